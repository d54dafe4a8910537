#pragma once

// One action row of the rule editor: the kind list and the one control the kind needs (folder
// button with its filterable drop-down, text box, tags text, priority list or category list). The
// row reports every change through OnChanged and asks the editor which kinds are still free.

#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QStandardItem;
class QStandardItemModel;
class QToolButton;
class QTreeView;
class TDB;
class TMailAccountList;
class TMailRuleAction;
class TTagsFrame;

// The folder drop-down: a filter box over a tree of accounts and their folders; a popup window.
class TFilterListForm : public QWidget
{
    Q_OBJECT
public:
    explicit TFilterListForm(QWidget *Parent);

    QLineEdit *FilterEd;
    QTreeView *ListVT;
    QStandardItemModel *Model;

signals:
    void closed();

protected:
    void keyPressEvent(QKeyEvent *Event) override;
    void hideEvent(QHideEvent *Event) override;

public:
    // Moves focus and selection to the next (Step 1) or previous (-1) folder row, skipping
    // account rows.
    void MoveFocus(int Step);
    std::function<void(QStandardItem *)> OnChoose;
};

// Removes, below Node, every row without rows left below it that is an account row or a folder row
// whose lower-cased text does not contain Filter (lower-cased); an account row is marked by
// FolderRowRole holding 0.
void RemoveUnmatchedFolders(QStandardItem *Node, const QString &Filter);
inline constexpr int FolderRowRole = Qt::UserRole + 10;

class TMailRuleActionFrame : public QWidget
{
    Q_OBJECT
public:
    // Accounts: every account with its folders (the editor's list, not owned).
    TMailRuleActionFrame(QWidget *Parent, TDB &DB, TMailAccountList &Accounts);
    ~TMailRuleActionFrame() override;

    void LoadAction(const TMailRuleAction &Action);
    void SaveAction(TMailRuleAction &Action) const;
    bool IsActionValid() const;
    void UpdateActionList();
    int Kind() const { return FKind; }

    // The editor's answers and callbacks.
    std::function<bool(int Kind, const TMailRuleActionFrame *Asking)> ActionUnused;
    std::function<void()> OnChanged;

    QComboBox *ActionsCB;
    QToolButton *AddBtn;
    QToolButton *DeleteBtn;
    QLineEdit *TextEd;
    // The tags of the set-tags action: a token field in tags mode inside its own panel.
    QWidget *RulesTagsPan;
    TTagsFrame *TagsTF;
    QToolButton *FoldersBT;
    QComboBox *PriorityCB;
    QComboBox *CategoryCB;

    // Opens the folder drop-down (kinds 0 and 1) or the folder browser (kind 10).
    void FoldersBTClick();
    TFilterListForm *DropDown() const { return FDropDown; }
    void FillFolderList();
    // The file-system folder browser; a test may replace it.
    static std::function<QString(QWidget *Parent, const QString &Caption)> SelectFolderDialog;

private:
    void ActionsCBChange();
    void Changed();
    void FillCategories();

    TDB &FDB;
    TMailAccountList &FAccounts;
    int FKind = 0;
    qint32 FFolderId = 0;
    qint32 FCategoryId = 0;
    bool FLoading = false;
    TFilterListForm *FDropDown = nullptr;
};
