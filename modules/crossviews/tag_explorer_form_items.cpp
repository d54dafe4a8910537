// The item side of the tag explorer: the item list filled for the selected tags, its columns and
// the item commands.

#include "modules/crossviews/tag_explorer_form.h"

#include "app/core/language.h"
#include "app/widgets/tree_model.h"
#include "items/core/item.h"
#include "items/views/trash_views.h"
#include "mail/model/mail_events.h"
#include "modules/crossviews/core/crossmodule_columns.h"
#include "modules/crossviews/crossmodule_item_list.h"
#include "modules/crossviews/crossviews_print_services.h"
#include "ui/common/main_window_services.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QComboBox>
#include <QTimer>

namespace {

// Ids of the language texts that LangText looks up for the menu entries, the message boxes and the
// label over an empty item list.
enum : int {
    tfiDetails = 37,
    tfiGoTo = 8508,
    tfiDelete = 34,
    tfiAdd = 46,
    tfiEdit = 21,
    tfiNothingMatches = 8840,
    tfiReadOnly = 215,
    tfiWarning = 81,
    tfiConfirm = 82,
    tfiDeleteItems = 2807,
    tfiPrintList = 8604,
};

// Gives one tree its own keys. The widget context lets the action fire only while that tree itself
// has the focus, so Del can mean "delete tag" in one tree and "delete items" in the other without
// the two clashing. The tree is parent of the action and context of the connection, so both end
// with it.
template <class TSlot> void tfiKeyAction(QWidget *Tree, const QList<QKeySequence> &Keys, TSlot Slot)
{
    auto *action = new QAction(Tree);
    action->setShortcuts(Keys);
    action->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(action, &QAction::triggered, Tree, Slot);
    Tree->addAction(action);
}

} // namespace

// Needs TagsVT and ItemsVT to exist already, because the key actions are attached to them here.
// The object names give code outside this method a way to find the entries, as only PrintMI is
// kept in a field.
void TTagExplorerForm::buildMenus()
{
    m_tagsMenu = new QMenu(this);
    QAction *add = m_tagsMenu->addAction(LangText(tfiAdd), this, &TTagExplorerForm::TagAddMIClick);
    QAction *edit = m_tagsMenu->addAction(LangText(tfiEdit), this, &TTagExplorerForm::TagPropMIClick);
    QAction *remove = m_tagsMenu->addAction(LangText(tfiDelete), this, &TTagExplorerForm::TagDeleteMIClick);
    add->setObjectName(QStringLiteral("TagAddMI"));
    edit->setObjectName(QStringLiteral("TagPropMI"));
    remove->setObjectName(QStringLiteral("TagDeleteMI"));
    // Enter and Del act on the tree that has the focus.
    const QList<QKeySequence> enter = {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)};
    tfiKeyAction(TagsVT, enter, [this] { TagPropMIClick(); });
    tfiKeyAction(TagsVT, {QKeySequence(QKeySequence::Delete)}, [this] { TagDeleteMIClick(); });

    m_itemsMenu = new QMenu(this);
    QAction *details = m_itemsMenu->addAction(LangText(tfiDetails), this, &TTagExplorerForm::DetailsMIClick);
    QAction *goTo = m_itemsMenu->addAction(LangText(tfiGoTo), this, &TTagExplorerForm::GoToItemMIClick);
    // A lambda rather than the method itself: triggered carries a checked flag, which a direct
    // connection would hand to DeleteMIClick as ToTrash. Shift is read at the moment of the click;
    // holding it gives ToTrash = false.
    QAction *del = m_itemsMenu->addAction(LangText(tfiDelete), this, [this] {
        DeleteMIClick(!(QApplication::keyboardModifiers() & Qt::ShiftModifier));
    });
    details->setObjectName(QStringLiteral("DetailsMI"));
    goTo->setObjectName(QStringLiteral("GoToItemMI"));
    del->setObjectName(QStringLiteral("DeleteMI"));
    QFont bold = m_itemsMenu->font();
    bold.setBold(true);
    details->setFont(bold);
    m_itemsMenu->addSeparator();
    PrintMI = m_itemsMenu->addAction(LangText(tfiPrintList), this, &TTagExplorerForm::PrintMIClick);
    PrintMI->setObjectName(QStringLiteral("PrintMI"));
    // The entry only shows the key: Ctrl+P anywhere in the window recomputes the state first, which
    // a disabled entry's own shortcut would never get to.
    PrintMI->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    // Kept to the menu widget so that it does not compete with printKey below. Two active actions
    // with the same key in one window are ambiguous to Qt, and then neither is triggered.
    PrintMI->setShortcutContext(Qt::WidgetShortcut);
    auto *printKey = new QAction(this);
    printKey->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    printKey->setShortcutContext(Qt::WindowShortcut);
    connect(printKey, &QAction::triggered, this, &TTagExplorerForm::PrintMIClick);
    addAction(printKey);
    tfiKeyAction(ItemsVT, enter, [this] { DetailsMIClick(); });
    // Shift+Del has to be listed as a key of its own, since the plain Delete sequence does not
    // match while Shift is down. Both run the same slot, which tells them apart by the modifier.
    tfiKeyAction(ItemsVT, {QKeySequence(QKeySequence::Delete), QKeySequence(Qt::SHIFT | Qt::Key_Delete)},
                 [this] { DeleteMIClick(!(QApplication::keyboardModifiers() & Qt::ShiftModifier)); });
}

// The order matters: the loop sets every entry by whether an item is focused, PrintMI included,
// and the line after it then overrules PrintMI, which depends on the list having rows and on a
// print service being installed, not on the focus.
void TTagExplorerForm::itemsMenuPopup()
{
    const bool focused = focusedItem() != nullptr;
    for (QAction *action : m_itemsMenu->actions())
        action->setEnabled(focused);
    PrintMI->setEnabled(ItemsVT->Model().root()->childCount() > 0 &&
                        bool(CrossViewsPrintServices().PrintList));
}

void TTagExplorerForm::showItemsMenu(const QPoint &At)
{
    itemsMenuPopup();
    m_itemsMenu->popup(ItemsVT->viewport()->mapToGlobal(At));
}

// Reached from the menu and from Ctrl+P. With the key no menu was opened, so the enabled state may
// be stale; it is worked out again and then serves as the test for whether printing is possible.
void TTagExplorerForm::PrintMIClick()
{
    itemsMenuPopup();
    if (!PrintMI->isEnabled())
        return;
    PrintShownList(this, *ItemsVT);
}

// The layout is applied to the view's fields before the columns are built from them. The view is
// stored only when ApplyTagExplorerLayout returns true.
void TTagExplorerForm::setupItemColumns()
{
    TSearchView &view = m_columns->AllItemsView();
    if (ApplyTagExplorerLayout(view.Fields()))
        view.Store();
    ItemsVT->SetupColumns(view, cmGeneral);
}

// Empties the item tree and fills it again in one pass: remember the focus, fetch ids if asked,
// filter, add rows, sort, expand, restore the focus. Callers that only change the filter or the
// module can pass ReloadLists = false, and the ids set last time are used again.
void TTagExplorerForm::FillItems(bool ReloadLists, bool KeepFocused)
{
    // A call that comes in while a fill is running must not clear the rows being built, so it
    // leaves at once.
    if (m_busy) {
        m_again = true;
        return;
    }
    m_busy = true;
    QElapsedTimer started;
    started.start();
    // The focus is remembered by id, taken before ClearRows, because the rows and possibly the
    // item objects do not outlive the refill. Id 0 stands for no focused item.
    const TQRVLItem *focused = focusedItem();
    const qint64 focusedID = focused ? focused->idItem() : 0;
    ItemsVT->ClearRows();
    if (ReloadLists)
        m_items.SetIDs(TagExplorerIDs(m_db, SelectedTags()));
    const TItemTypes kinds = ModuleItemTypes(ModulesCB->currentData().toInt());
    // The filter box serves the items only while m_searchIn is 1; otherwise the filter is empty
    // and lets every item through. Text of blanks alone counts as empty too.
    const QString filter = m_searchIn == 1 ? TagFilterEd->text().trimmed().toUpper() : QString();
    m_again = false;
    const std::vector<TTagExplorerRow> rows = TagExplorerRows(m_items.Items(kinds), [&](TQRVLItem &Item) {
        return filter.isEmpty() || MatchesFilterText(Item, filter) ||
               (KeepFocused && Item.idItem() == focusedID);
    });
    std::vector<TTreeNode *> nodes;
    nodes.reserve(rows.size());
    // Parent is an index into rows, negative for a top row, and a parent has to come before its
    // children because its node is looked up in nodes. With Parent values -1, 0, 0 the first row
    // goes to the top and the next two are put under nodes[0].
    for (const TTagExplorerRow &row : rows)
        nodes.push_back(ItemsVT->AddRow(row.Item, row.Parent < 0 ? nullptr : nodes[size_t(row.Parent)]));
    ItemsVT->SortRows();
    // The list indents the subject itself; the tree's own indent would squeeze the kind pictures.
    ItemsVT->setRootIsDecorated(false);
    ItemsVT->expandAll();
    for (int i = ItemsVT->Model().root()->childCount() - 1; focusedID != 0 && i >= 0; --i) {
        TTreeNode *node = ItemsVT->Model().root()->child(i);
        if (const TQRVLItem *item = ItemsVT->NodeItem(node); item && item->idItem() == focusedID) {
            ItemsVT->setCurrentIndex(ItemsVT->Model().indexOf(node));
            break;
        }
    }
    // The message is for a filter that leaves nothing. A list that is empty with no filter text,
    // for example because no tag is selected, stays blank.
    const bool nothing = rows.empty() && m_searchIn == 1 && !TagFilterEd->text().trimmed().isEmpty();
    ItemsNothingLbl->setText(LangText(tfiNothingMatches).replace(QStringLiteral("%s"), TagFilterEd->text()));
    ItemsNothingLbl->adjustSize();
    ItemsNothingLbl->setVisible(nothing);
    LoadingLbl->hide();
    m_busy = false;
}

TQRVLItem *TTagExplorerForm::focusedItem() const
{
    const QModelIndex current = ItemsVT->currentIndex();
    return current.isValid() ? ItemsVT->ItemAt(current) : nullptr;
}

// selectedRows gives one index per selected row, so an item is not repeated for each column. The
// focused item is added when the selection lacks it, so a command also works on a row that has
// only the focus.
std::vector<TQRVLItem *> TTagExplorerForm::selectedItems() const
{
    std::vector<TQRVLItem *> items;
    for (const QModelIndex &index : ItemsVT->selectionModel()->selectedRows())
        if (TQRVLItem *item = ItemsVT->ItemAt(index))
            items.push_back(item);
    if (TQRVLItem *focused = focusedItem();
        focused && std::find(items.begin(), items.end(), focused) == items.end())
        items.push_back(focused);
    return items;
}

// Does nothing without a focused item or while no EditItem service is installed.
void TTagExplorerForm::DetailsMIClick()
{
    TQRVLItem *item = focusedItem();
    if (item && MainWindowServices().EditItem)
        MainWindowServices().EditItem(item->idItem(), int(item->ItemType()), false, QString(), nullptr);
}

void TTagExplorerForm::GoToItemMIClick()
{
    TQRVLItem *item = focusedItem();
    if (!item || !MainWindowServices().SelectRecord)
        return;
    MainWindowServices().SelectRecord(ItemColumnModule(*item), item->idItem(), QString());
    // The explorer has no owner: the main window is the program's one main window.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(window) && window->isVisible()) {
            window->raise();
            window->activateWindow();
        }
}

// All or nothing: a single read-only item among the selected ones refuses the whole command,
// before the user is asked to confirm.
void TTagExplorerForm::DeleteMIClick(bool ToTrash)
{
    const std::vector<TQRVLItem *> items = selectedItems();
    if (items.empty())
        return;
    if (std::any_of(items.begin(), items.end(), [](TQRVLItem *Item) { return Item->StatusReadOnly(); })) {
        QMessageBox::warning(this, LangText(tfiWarning), LangText(tfiReadOnly));
        return;
    }
    if (QMessageBox::question(this, LangText(tfiConfirm), LangText(tfiDeleteItems),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // The rows refer to the items, so they go before DeleteItems works on them; the local vector
    // still holds the pointers it needs. Each folder id returned is then announced to the mail
    // views.
    ItemsVT->ClearRows();
    for (const qint32 folder : m_items.DeleteItems(items, ToTrash))
        TMailEvents::Instance().PostFolderChanged(folder, 0);
    // Deleting changes the counts beside the tags, so the tag rows are rebuilt first; the items
    // are then read anew for the tags selected after that.
    FillTags();
    FillItems(true, true);
}
