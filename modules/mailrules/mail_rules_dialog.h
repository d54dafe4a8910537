#pragma once

// The rules window: every mail rule of the open database in its order of execution, switched on
// and off, added, edited, copied, deleted, reordered, filtered by name, run on a folder, exported
// to and imported from ".qmr" files. Order, ticks and deletions are stored on OK; the editor stores
// added and edited rules itself.

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDB;
class TMailAccountList;
class TMailRule;
class TMailRuleList;
class TMySearchEdit;

class TMailRulesDialog : public QDialog
{
    Q_OBJECT
public:
    TMailRulesDialog(QWidget *Owner, TDB &DB);
    ~TMailRulesDialog() override;

    TMySearchEdit *FindCB;
    QTreeWidget *MailRulesVT;
    QPushButton *AddBtn, *EditBtn, *CopyBtn, *DeleteBtn, *MoveUpBtn, *MoveDownBtn;
    QLabel *Label2;
    QComboBox *FoldersCB;
    QPushButton *RunBtn, *ExportBtn, *ImportBtn, *OKBtn, *CancelBtn;
    QMenu *FieldsPM;

    TMailRuleList &Rules() const { return *FRules; }
    int SortCode() const { return FSortCode; }
    // The rule of the focused row; null without one.
    TMailRule *FocusedRule() const;
    bool IsTicked(const TMailRule *Rule) const;
    void SetTicked(const TMailRule *Rule, bool Ticked);
    void Focus(const TMailRule *Rule);
    bool DateColumnShown() const;

    void FillRuleTree();
    void ApplySort();
    void MailRulesVTHeaderClick(int Column);
    void MailRulesVTFocusChanged();
    // Stores deletions, ticks and the shown order; Close also closes the window.
    void OKBtnClick(bool Close);
    void AddBtnClick();
    void EditBtnClick();
    void CopyBtnClick();
    void DeleteBtnClick();
    void MoveUpBtnClick() { moveFocused(-1); }
    void MoveDownBtnClick() { moveFocused(1); }
    // Runs the focused rule on the chosen folder; the number of matching messages, -1 for none run.
    int RunBtnClick();
    void ImportBtnClick();
    void ExportBtnClick();
    void LastChangedMIClick();

    // Seams for tests: the rule editor, the file dialogs and the message boxes.
    static std::function<bool(TMailRule *Rule, QWidget *Owner, bool ConditionsInMemory)> EditRule;
    static std::function<QString(QWidget *Parent, bool Save)> ChooseRuleFile;
    static std::function<void(QWidget *Parent, const QString &Text, bool Error)> ShowMessage;

protected:
    void closeEvent(QCloseEvent *Event) override;

private:
    void moveFocused(int Step);
    // A new rule after the others; editNewRule keeps it when the editor's OK stored it.
    TMailRule *newRule();
    void editNewRule(TMailRule *Rule, bool ConditionsInMemory);
    void renumberRules();
    void loadRules();
    void writeViewSettings();
    void selectRunFolder();
    QTreeWidgetItem *itemOf(const TMailRule *Rule) const;
    void paintItem(QTreeWidgetItem *Item);

    TDB &FDB;
    std::unique_ptr<TMailRuleList> FRules;
    std::unique_ptr<TMailAccountList> FAccounts;
    // The rules in their list order (their Index is the position here).
    std::vector<TMailRule *> FOrder;
    int FSortCode = 0;
    bool FWidthsChanged = false;
    int FDateWidth = 110;
    bool FFilling = false;
    bool FSettingsWritten = false;
};

// Opens the rules window of the database; it frees itself when closed.
TMailRulesDialog *ShowMailRulesDialog(TDB &DB);
