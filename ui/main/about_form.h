#pragma once

// The About box: the program's name, version and build, a link to the maker's site and, for a
// translated user interface, the translator of the current language. User-interface thread only.

#include <QDialog>

class QLabel;
class QPushButton;

// The translator line shows for every language but English (primary language id 9).
bool AboutShowsTranslator(int LanguageId);

class TAboutForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAboutForm(QWidget *owner = nullptr);

    QLabel *Image1;
    QLabel *NameLab;
    QLabel *BuildLab;
    QLabel *Label3;
    QLabel *Label1;
    QLabel *TranslatorLab;
    QPushButton *OKBtn;

    void FormShow();
    void OKBtnClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

void ShowAboutBox(QWidget *Owner = nullptr);
