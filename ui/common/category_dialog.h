#pragma once

// The editor of short lists the user picks one entry of: event and to-do locations, the header
// names of mail-rule conditions, and the event and to-do categories with their colours. Names are
// edited in place; entries are added, deleted and (except header names) moved; the ticked entry is
// the one chosen. Only OK hands the list back or, for categories, writes the database.
//
// User-interface thread only.

#include "app/widgets/base_forms.h"
#include "ui/common/list_editor_logic.h"

#include <memory>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TAccountList;
class TCategoryList;
class TDB;
class TToDoListInfoList;
class TTreeInfo;

class TCategoryDialog : public TParentModalForm
{
    Q_OBJECT
public:
    TCategoryDialog(TListEditorMode Mode, QWidget *owner = nullptr);
    ~TCategoryDialog() override;

    QTreeWidget *CategoriesVT;
    QPushButton *AddBtn, *DeleteBtn, *MoveUpBtn, *MoveDownBtn, *ColorBtn;
    QPushButton *OKBtn, *CancelBtn;

    // In: the index to preselect; after showing -1, 0 once a tick changed.
    int FSelected = -1;
    // The rows as they stand.
    TListEditorRows Rows() const;
    void SetList(const QStringList &List);

    // Categories mode: the categories of the items being edited (comma text of ids; two or more
    // show the named ones mixed) and whether a new category starts ticked.
    QString FItemCategoryIds;
    bool FCheckNew = false;
    // Categories whose items go with them on OK.
    QList<qint32> FDeleteItemsOf;
    TCategoryList *Categories() const { return FCategories.get(); }
    // Loads the ordinary categories of the database into rows (categories mode).
    void LoadCategories(TDB *DB);
    // Writes names, colours, order and deletions; FSelected becomes the ticked category's id.
    void StoreCategories();
    // To-do lists mode: the lists under their accounts (private ones left out while hidden).
    void LoadToDoLists(TDB *DB);
    // Writes names, colours, accounts, order and deletions; FSelected becomes the focused list's id.
    void StoreToDoLists();
    TToDoListInfoList *ToDoLists() const { return FToDoLists.get(); }

public slots:
    void AddBtnClick();
    void DeleteBtnClick();
    void MoveBtnClick();
    void UpdateControls();
    void ColorBtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void itemChanged(QTreeWidgetItem *item);
    void focusChanged();
    QTreeWidgetItem *newRow(const QString &Text, int At);
    void editFocused();
    // Ends a change of rows: loading off, the focused name in editing, the buttons updated.
    void afterRowChange();

    QTreeWidgetItem *newCategoryRow(qint32 ID, int At);
    void showCategoryColor(QTreeWidgetItem *item);
    void addCategory();
    // False when the user cancelled the deletion.
    bool askDeleteCategory(QTreeWidgetItem *item);

    TListEditorMode m_mode;
    bool FLoading = false;
    // To-do lists mode.
    TTreeInfo *rowList(const QTreeWidgetItem *item) const;
    bool isAccountRow(const QTreeWidgetItem *item) const;
    bool rowReadOnly(const QTreeWidgetItem *item) const;
    QTreeWidgetItem *newListRow(QTreeWidgetItem *account, TTreeInfo *list);
    void showListColor(QTreeWidgetItem *item);
    void addToDoList();
    void chooseListColor();
    void updateToDoControls();

    std::unique_ptr<TCategoryList> FCategories;
    std::unique_ptr<TAccountList> FAccounts;
    std::unique_ptr<TToDoListInfoList> FToDoLists;
};

// True on OK: Locations is then the edited list and Index the ticked entry's position (-1: no tick
// changed, 0: the tick was taken off).
bool ShowLocationsDialog(QWidget *Owner, QStringList &Locations, int &Index);
// The same for header names; Index is -1 when none is ticked.
bool ShowMailHeadersDialog(QWidget *Owner, QStringList &HeaderNames, int &Index);
// Edits the categories of the open database; true on OK, with idCategory -1 when no tick changed,
// 0 when the tick was taken off, else the ticked category. ItemCategoryIds: the comma text of the
// edited items' category ids (may be empty).
bool ShowCategoriesDialog(QWidget *Owner, qint32 &idCategory, const QString &ItemCategoryIds, bool CheckNew);
// Edits the to-do lists of the open database; true on OK, with idList the focused list.
bool ShowToDoListsDialog(QWidget *Owner, qint32 &idList);
