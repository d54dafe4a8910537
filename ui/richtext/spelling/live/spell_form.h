#pragma once

// The spelling form: shows a misspelt word with the suggestions and asks what to do with it.

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The form's answers, one per button.
enum TSpellFormResult {
    mrCancel = 2,
    mrOk = 1,        // add to the user words
    mrYes = 6,       // change
    mrNo = 7,        // ignore
    mrYesToAll = 14, // change all
    mrNoToAll = 13,  // ignore all
};

class TQRVLSpellFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TQRVLSpellFrm(QWidget *AParent = nullptr);

    // Fills the form for one word; the first suggestion becomes the replacement.
    void SetWord(const QString &AWord, const QStringList &ASuggestions);
    // The replacement: the suggestion chosen or what the user typed.
    QString CmbText() const;

    // Runs when the dictionaries button is pressed (the options dialog on its spelling page).
    std::function<void()> OnDictionaries;

    QLabel *lblTxt;
    QLineEdit *txtWrongWord;
    QLabel *lblCmb;
    QLineEdit *cmbEdit;
    QListWidget *cmbList;
    QPushButton *btnIgnore;
    QPushButton *btnIgnoreAll;
    QPushButton *btnChange;
    QPushButton *btnChangeAll;
    QPushButton *btnAdd;
    QPushButton *btnCancel;
    QPushButton *btnDicts;

    void reject() override;

protected:
    void showEvent(QShowEvent *AEvent) override;
    void hideEvent(QHideEvent *AEvent) override;
};
