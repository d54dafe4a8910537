// The to-do lists mode of the list editor: the lists of the open database under their accounts,
// with colours; the database is written on OK.

#include "ui/common/category_dialog.h"

#include "app/start/environment.h"
#include "app/widgets/colors.h"
#include "db/db_connection.h"
#include "items/core/accounts.h"
#include "items/core/id_lists.h"
#include "items/core/item_services.h"
#include "items/modules/todo_lists.h"
#include "ui/common/main_window_services.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// A list row's list id; an account row carries its account id instead.
constexpr int ListIdRole = Qt::UserRole + 1;
constexpr int AccountRole = Qt::UserRole + 2;

} // namespace

// The presence of the account value decides, not the value itself, so an account id of 0 would
// still mark an account row. Outside the to-do lists mode and for a null item the answer is false.
bool TCategoryDialog::isAccountRow(const QTreeWidgetItem *item) const
{
    return item && m_mode == TListEditorMode::ToDoLists && item->data(0, AccountRole).isValid();
}

// Rows carry ids, not pointers, so the list is looked up in FToDoLists on each call. Null comes
// back for a null item, an account row, an id that is not found and before the lists are loaded;
// callers have to test the result.
TTreeInfo *TCategoryDialog::rowList(const QTreeWidgetItem *item) const
{
    if (!item || !FToDoLists || isAccountRow(item))
        return nullptr;
    const qint64 id = item->data(0, ListIdRole).toLongLong();
    for (int i = 0; i < FToDoLists->Count(); ++i)
        if (FToDoLists->Items(i)->idTree() == id)
            return FToDoLists->Items(i);
    return nullptr;
}

// Account rows and null items have no list and so count as not read-only.
bool TCategoryDialog::rowReadOnly(const QTreeWidgetItem *item) const
{
    const TTreeInfo *list = rowList(item);
    return list && (list->NetworkReadOnly() || list->StatusReadOnly());
}

// Appends the row at the end of the account's rows. A read-only list stays selectable but cannot
// be renamed in place. The id goes in before showListColor, which finds the list through it.
QTreeWidgetItem *TCategoryDialog::newListRow(QTreeWidgetItem *account, TTreeInfo *list)
{
    auto *item = new QTreeWidgetItem(account, QStringList{list->Name()});
    item->setData(0, ListIdRole, list->idTree());
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!list->NetworkReadOnly() && !list->StatusReadOnly())
        flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    showListColor(item);
    return item;
}

void TCategoryDialog::showListColor(QTreeWidgetItem *item)
{
    const TTreeInfo *list = rowList(item);
    if (!list)
        return;
    // A rounded swatch in the list's colour; lists of the default colour show none, but keep the
    // room so that names line up.
    QPixmap swatch(12, 15);
    swatch.fill(Qt::transparent);
    if (list->Color() != NoColor) {
        // Lives in this block only, so painting has ended when the icon takes the pixmap.
        QPainter painter(&swatch);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor c = ToQColor(TColor(list->Color()));
        painter.setPen(c);
        painter.setBrush(c);
        painter.drawRoundedRect(QRectF(3, 1.5, 6, 13), 2.5, 2.5);
    }
    item->setIcon(0, QIcon(swatch));
}

// Walks the accounts in order and picks out the lists of each. Lists hidden as private are
// skipped, and StoreToDoLists tests the same condition to keep them from being deleted.
void TCategoryDialog::LoadToDoLists(TDB *DB)
{
    FAccounts = std::make_unique<TAccountList>(DB, itToDo);
    FAccounts->Load();
    FToDoLists = std::make_unique<TToDoListInfoList>(DB);
    FToDoLists->Load();
    const bool hidePrivate = PrivateHiddenForType(itToDo);
    FLoading = true;
    CategoriesVT->clear();
    CategoriesVT->setRootIsDecorated(true);
    for (int a = 0; a < FAccounts->Count(); ++a) {
        const TAccount *account = FAccounts->Get(a);
        QTreeWidgetItem *accountRow = nullptr;
        for (int i = 0; i < FToDoLists->Count(); ++i) {
            TTreeInfo *list = FToDoLists->Items(i);
            if (list->idAccount() != account->idAccount() || (hidePrivate && list->Status() == isPrivate))
                continue;
            // The account row is made at its first visible list, so an account with no list to
            // show gets no row.
            if (!accountRow) {
                accountRow = new QTreeWidgetItem(CategoriesVT, QStringList{account->Name()});
                accountRow->setData(0, AccountRole, account->idAccount());
                // Enabled but neither selectable nor editable: the row heads its lists, and its
                // name cannot be changed here.
                accountRow->setFlags(Qt::ItemIsEnabled);
                QFont bold = CategoriesVT->font();
                bold.setBold(true);
                accountRow->setFont(0, bold);
            }
            QTreeWidgetItem *row = newListRow(accountRow, list);
            if (list->idTree() == FSelected)
                CategoriesVT->setCurrentItem(row);
        }
    }
    CategoriesVT->expandAll();
    // Account rows never fold away.
    CategoriesVT->setItemsExpandable(false);
    FLoading = false;
}

// Places the new list by the current row: under that row if it is an account, otherwise under the
// account of the current list. With no current row the first account row is taken, and with an
// empty tree a row is made for the first account. Without accounts nothing is added.
void TCategoryDialog::addToDoList()
{
    QTreeWidgetItem *current = CategoriesVT->currentItem();
    QTreeWidgetItem *accountRow =
        current ? (isAccountRow(current) ? current : current->parent()) : CategoriesVT->topLevelItem(0);
    qint32 idAccount = accountRow ? accountRow->data(0, AccountRole).toInt() : 0;
    if (!accountRow) {
        // No list is shown at all: the first account takes the new one.
        if (!FAccounts || FAccounts->Count() == 0)
            return;
        idAccount = FAccounts->Get(0)->idAccount();
        accountRow = new QTreeWidgetItem(CategoriesVT, QStringList{FAccounts->Get(0)->Name()});
        accountRow->setData(0, AccountRole, idAccount);
        accountRow->setFlags(Qt::ItemIsEnabled);
    }
    TTreeInfo *list = FToDoLists->AddNew();
    list->SetidAccount(idAccount);
    FLoading = true;
    QTreeWidgetItem *row = newListRow(accountRow, list);
    accountRow->setExpanded(true);
    CategoriesVT->setCurrentItem(row);
    afterRowChange();
}

void TCategoryDialog::chooseListColor()
{
    QTreeWidgetItem *item = CategoriesVT->currentItem();
    TTreeInfo *list = rowList(item);
    // rowList gives null for no row and for an account row, so both end here along with read-only
    // lists.
    if (!list || rowReadOnly(item))
        return;
    const QColor start = list->Color() == NoColor ? QColor(192, 192, 192) : ToQColor(TColor(list->Color()));
    const QColor picked = QColorDialog::getColor(start, this);
    if (!picked.isValid())
        return;
    list->SetColor(qint32(FromQColor(picked)));
    showListColor(item);
}

// Position and count are taken among the lists of the same account: the second of three gives 1
// and 3. With no list row current they are -1 and 0.
void TCategoryDialog::updateToDoControls()
{
    QTreeWidgetItem *item = CategoriesVT->currentItem();
    const bool isList = item && !isAccountRow(item) && item->parent();
    const TListEditorButtons b =
        ToDoListButtonStates(isList ? item->parent()->indexOfChild(item) : -1,
                             isList ? item->parent()->childCount() : 0, rowReadOnly(item));
    AddBtn->setEnabled(b.Add);
    DeleteBtn->setEnabled(b.Delete);
    MoveUpBtn->setEnabled(b.MoveUp);
    MoveDownBtn->setEnabled(b.MoveDown);
    ColorBtn->setEnabled(b.Color);
    OKBtn->setEnabled(b.OK);
}

// The tree decides: a list takes its account from the row above it and its index from its place
// there, counting from 0 in each account. The edits, the deletion and the store lie in one
// transaction, which is rolled back on any exception.
void TCategoryDialog::StoreToDoLists()
{
    if (!FToDoLists || !FToDoLists->DB())
        return;
    TDB &db = *FToDoLists->DB();
    QList<qint64> shown, gone;
    db.StartTransaction(1);
    try {
        for (int a = 0; a < CategoriesVT->topLevelItemCount(); ++a) {
            const QTreeWidgetItem *accountRow = CategoriesVT->topLevelItem(a);
            const qint32 idAccount = accountRow->data(0, AccountRole).toInt();
            for (int i = 0; i < accountRow->childCount(); ++i) {
                const QTreeWidgetItem *row = accountRow->child(i);
                TTreeInfo *list = rowList(row);
                if (!list)
                    continue;
                shown << list->idTree();
                list->SetidAccount(idAccount);
                list->SetIndex(i);
                // A read-only list keeps its name, though its account and index are still set
                // above.
                if (!rowReadOnly(row) && list->Name() != row->text(0))
                    list->SetName(row->text(0));
            }
        }
        // Lists without a row are candidates for deletion. With lists 4, 5 and 6 and rows for 4
        // and 6, list 5 lands in gone; if private lists are hidden and 5 is private, the next step
        // takes it out again.
        for (int i = 0; i < FToDoLists->Count(); ++i)
            if (!shown.contains(FToDoLists->Items(i)->idTree()))
                gone << FToDoLists->Items(i)->idTree();
        // Lists hidden as private have no row but are not deleted.
        if (PrivateHiddenForType(itToDo))
            gone.removeIf([this](qint64 id) {
                for (int i = 0; i < FToDoLists->Count(); ++i)
                    if (FToDoLists->Items(i)->idTree() == id)
                        return FToDoLists->Items(i)->Status() == isPrivate;
                return false;
            });
        if (!gone.isEmpty())
            FToDoLists->DeleteItems(IDListToText(gone), ItemModelSettings().TrashEnabled, true);
        // With an account row or nothing focused, FSelected keeps its former value.
        if (const TTreeInfo *focused = rowList(CategoriesVT->currentItem()))
            FSelected = qint32(focused->idTree());
        FToDoLists->Store(true);
        db.CommitTransaction(1);
    } catch (...) {
        db.RollbackTransaction(1);
        throw;
    }
}

// idList is written only after OK and a completed store; a missing database or a cancelled dialog
// leaves it as it was.
bool ShowToDoListsDialog(QWidget *Owner, qint32 &idList)
{
    TDB *db = MainWindowServices().Database ? MainWindowServices().Database() : nullptr;
    if (!db)
        return false;
    TCategoryDialog dialog(TListEditorMode::ToDoLists, Owner);
    dialog.FSelected = idList;
    dialog.LoadToDoLists(db);
    if (dialog.ShowParentModal() != QDialog::Accepted)
        return false;
    // An edit still open counts as typed; the focused list is the answer.
    QTreeWidgetItem *focused = dialog.CategoriesVT->currentItem();
    dialog.CategoriesVT->setCurrentItem(nullptr);
    // The focus is put back because StoreToDoLists reads the current row for FSelected.
    dialog.CategoriesVT->setCurrentItem(focused);
    dialog.StoreToDoLists();
    idList = dialog.FSelected;
    return true;
}
