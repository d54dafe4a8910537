#pragma once

// The rule editor: name, direction, all-or-any, the spam-filter pass, condition rows and action
// rows of one mail rule; OK stores the rule and, when asked, runs it on a folder at once.

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSplitter;
class QToolButton;
class QVBoxLayout;
class TDB;
class TMailAccountList;
class TMailRule;
class TMailRuleActionFrame;
class TMailRuleAction;
class TMailRuleCondition;
class TMailRuleList;

class TMailRuleEditDialog : public QDialog
{
    Q_OBJECT
public:
    // Rule belongs to the caller's list (or to OwnedList, which the editor then frees). RunFolder:
    // 0 hides the run choice, -1 proposes the default account's Inbox, else that folder.
    TMailRuleEditDialog(QWidget *Owner, TDB &DB, TMailRule *Rule, bool ConditionsInMemory, qint32 RunFolder,
                        std::unique_ptr<TMailRuleList> OwnedList = nullptr);
    ~TMailRuleEditDialog() override;

    struct TConditionRow
    {
        QWidget *Panel = nullptr;
        QComboBox *Field = nullptr;
        QComboBox *Check = nullptr;
        QLineEdit *Text = nullptr;
        QToolButton *Add = nullptr;
        QToolButton *Delete = nullptr;
        QComboBox *Account = nullptr;
        // Holds the row's width when neither the text box nor the account list shows.
        QWidget *Filler = nullptr;
    };

    QLineEdit *NameEd;
    QComboBox *ApplyToCB;
    QScrollArea *ConditionsSB;
    QSplitter *Splitter1;
    QWidget *Panel1;
    QRadioButton *ApplyAllRB;
    QRadioButton *ApplyAnyRB;
    QScrollArea *ActionsSB;
    QCheckBox *NotApplySpamFilterCB;
    QCheckBox *RunNowCB;
    QComboBox *FoldersCB;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    const std::vector<TConditionRow> &ConditionRows() const { return FConditionRows; }
    const std::vector<TMailRuleActionFrame *> &ActionRows() const { return FActionRows; }

    void OnChange();
    // Stores the rule; false (and nothing stored) when an attachment size is no whole number >= 0.
    bool OKBtnClick();
    bool AnyConditionFilled() const;
    bool AnyActionValid() const;
    bool ActionUnused(int Kind, const TMailRuleActionFrame *Asking = nullptr) const;
    int FirstUnusedAction() const;
    void AddConditionClick();
    void AddActionClick();
    void DeleteConditionRow(int Row);
    void DeleteActionRow(int Row);
    // Runs the stored rule on the folder (see RunMailRuleOnFolder).
    int RunOnFolder(qint32 idFolder, qint32 idRule);

    // The error box of a bad attachment size and the header-name editor; tests replace them.
    static std::function<void(QWidget *Parent, const QString &Text)> ShowError;
    static std::function<bool(QWidget *Parent, QStringList &Names, int &Index)> EditHeaderNames;

private:
    void FormShow();
    void AddConditionRow(const TMailRuleCondition &Condition);
    void AddActionRow(const TMailRuleAction &Action);
    void FillFieldList(QComboBox *Field, int FieldCode, const QString &Header);
    void FillCheckList(TConditionRow &Row, int Check);
    void ConditionComboChange(QComboBox *Sender, bool FieldChanged);
    void HeaderListChosen(TConditionRow &Row);
    void FillFoldersCombo(qint32 Selected);

    TDB &FDB;
    TMailRule *FRule;
    bool FConditionsInMemory;
    std::unique_ptr<TMailRuleList> FOwnedList;
    std::unique_ptr<TMailAccountList> FAccounts;
    std::vector<TConditionRow> FConditionRows;
    std::vector<TMailRuleActionFrame *> FActionRows;
    QVBoxLayout *FConditionsLayout;
    QVBoxLayout *FActionsLayout;
    bool FNameTyped = false;
    bool FLoading = false;
};

// Modal over the rules window; true when closed with OK (the rule is then stored, and run on the
// chosen folder when that was asked).
bool ShowMailRuleEditorModal(TMailRule *Rule, QWidget *Owner, bool ConditionsInMemory, qint32 RunFolder);
// An independent window for a prepared rule; it frees itself and List when closed.
TMailRuleEditDialog *ShowMailRuleEditor(TMailRule *Rule, std::unique_ptr<TMailRuleList> List,
                                        qint32 RunFolder);
