// The values the to-do pane's commands set on the selected to-dos (by SQL: the engine events they
// cause reload the pane), their submenus, tags, and moving and copying to another list.

#include "modules/todos/todos_sub_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/undo_stack.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/menu_sources.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "db/db_connection.h"
#include "items/core/accounts.h"
#include "items/core/categories.h"
#include "items/core/item_rows_by_id.h"
#include "items/core/item_services.h"
#include "items/core/tags.h"
#include "items/core/undo_database.h"
#include "items/modules/item_containers.h"
#include "items/modules/todo.h"
#include "items/modules/todo_completion.h"
#include "items/modules/todo_lists.h"
#include "items/views/todo_view.h"
#include "items/views/view.h"
#include "modules/todos/core/todo_lists_rules.h"
#include "modules/todos/core/todo_pane_commands.h"
#include "modules/todos/core/todo_value_rules.h"
#include "modules/todos/todo_value_commands.h"
#include "modules/todos/todos_services.h"
#include "ui/common/calendar_dialog.h"
#include "ui/common/calendar_logic.h"
#include "ui/common/category_dialog.h"
#include "ui/common/category_menu_infos.h"
#include "ui/common/table_pictures.h"
#include "ui/common/item_status_menu.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QItemSelectionModel>
#include <QMenu>

namespace {

// The status menu's public, private and custom entries; the access dialog entry is not offered.
constexpr int pmvStatusEntries = 3;

// Empty parts are dropped: "12,,15," gives "12" and "15", and an empty selection gives an empty
// list, so loops over it do nothing.
QStringList pmvIDs(const QString &IDs)
{
    return IDs.split(u',', Qt::SkipEmptyParts);
}

// A to-do as the tags menu asks about it.
class TPmvTaggedToDo : public TTaggedItem
{
public:
    // Keeps a bare pointer and owns nothing, so an object of this class may be used only while the
    // list still holds that to-do.
    explicit TPmvTaggedToDo(const TToDo *ToDo) : m_toDo(ToDo) {}
    qint64 idItem() const override { return m_toDo->idItem(); }
    bool HasTag(const QString &Tag) const override { return m_toDo->HasTag(Tag); }

private:
    const TToDo *m_toDo;
};

// The pane's lists under their accounts, for the move and copy submenus.
class TPmvListsSource : public TContainerSource
{
public:
    // Both references must outlive the source. ListsMIPopup therefore makes it on the stack for a
    // single menu build and keeps it out of the click handler.
    TPmvListsSource(TDB &DB, TToDoListInfoList &Lists) : m_db(DB), m_lists(Lists) {}

    // The accounts are read from the database at each call, while containers() takes the lists
    // already loaded in the pane. The two results are tied together by idAccount.
    std::vector<TAccountInfo> accounts() override
    {
        std::vector<TAccountInfo> result;
        TAccountList accounts(&m_db, itToDo);
        accounts.Load();
        for (int i = 0; i < accounts.Count(); ++i)
            result.push_back({accounts.Get(i)->idAccount(), accounts.Get(i)->Name()});
        return result;
    }
    std::vector<TContainerInfo> containers() override
    {
        std::vector<TContainerInfo> result;
        for (int i = 0; i < m_lists.Count(); ++i) {
            TTreeInfo &list = *m_lists.Items(i);
            TContainerInfo info;
            info.id = list.idTree();
            info.Name = list.Name();
            info.Color = TColor(list.Color());
            info.ReadOnly = list.ReadOnly();
            info.idAccount = list.idAccount();
            result.push_back(info);
        }
        return result;
    }
    // Only the id and the account are filled in; the name, colour and read-only flag keep the
    // defaults of TContainerInfo.
    TContainerInfo addNewStored() override
    {
        // The pane always has its lists; a database without one gets its default list.
        const qint32 id = EnsureDefaultToDoList(&m_db, LocalAccountID, false);
        TContainerInfo info;
        info.id = id;
        info.idAccount = LocalAccountID;
        return info;
    }

private:
    TDB &m_db;
    TToDoListInfoList &m_lists;
};

} // namespace

// ---- helpers

void TToDosSubForm::recordUndo(const QString &IDs, int Action)
{
    // The loaded to-dos are still as they were before the write: they are the state undo restores.
    if (auto *undo = static_cast<TItemUndoStack *>(FUndoStack); undo && !IDs.isEmpty())
        undo->AddItems(IDs, ToDos(), TItemAction(Action));
}

// An empty id list ends here before anything is written, so callers may pass GetSelection straight
// in without testing it. The undo entry is added after the write and covers the same ids.
void TToDosSubForm::setSelectionValue(const QString &IDs, const QString &Statement, int Value)
{
    if (!FDB || IDs.isEmpty())
        return;
    StoreToDosValue(*FDB, IDs, Statement, Value);
    recordUndo(IDs, iaModify);
}

// ---- values

void TToDosSubForm::ShowInSchExecute()
{
    // The focused to-do decides the value for the whole selection, so a mixed selection ends up
    // uniform: if the focused one is shown, all the ids get 0, including those that were 0
    // already.
    TToDo *focused = FocusedToDo();
    if (!focused)
        return;
    setSelectionValue(GetSelection(ItemStatusValues().MultiUserMode()), ToDoShowInScheduleStatement,
                      focused->ShowInSchedule() ? 0 : 1);
}

// In multi-user mode only the writable part of the selection is taken. Otherwise read-only to-dos
// are included too, which is what lets this command clear the flag again. The new state is the
// opposite of the focused to-do's own flag and is applied to all the ids.
void TToDosSubForm::ReadOnlyMIClick()
{
    TToDo *focused = FocusedToDo();
    const QString ids = GetSelection(ItemStatusValues().MultiUserMode());
    if (!FDB || !focused || ids.isEmpty())
        return;
    StoreItemsReadOnly(*FDB, itToDo, !focused->StatusReadOnly(), ids);
    recordUndo(ids, iaModify);
}

void TToDosSubForm::HideComplExecute()
{
    View().SetHideCompleted(!View().HideCompleted());
    try {
        View().Store();
    } catch (const EViewError &) {
        // The pane keeps the choice until the view can be stored.
    }
    // Reached whether or not the view could be stored, so the tree follows the flipped setting in
    // both cases.
    RebuildTree(QString());
}

void TToDosSubForm::PriorityMIPopup(QMenu *Menu)
{
    TToDo *focused = FocusedToDo();
    const bool enabled = commandTreeFocused() && !GetSelection(true).isEmpty();
    // The handler passes on the entry's position in the menu, not a priority; PriorityMIClick
    // translates it with PriorityOfEntry. An entry that isn't found gives -1, which is rejected
    // there. Without a focused to-do no current priority is passed.
    BuildPriorityMenu(
        Menu, [this, Menu](QAction *Entry) { PriorityMIClick(int(Menu->actions().indexOf(Entry))); }, enabled,
        focused ? std::optional<int>(focused->Priority()) : std::nullopt, TablePriorityImages());
}

void TToDosSubForm::PriorityMIClick(int EntryIndex)
{
    const QString ids = GetSelection(true);
    if (ids.isEmpty() || EntryIndex < 0)
        return;
    // The question comes before the write and the sending after it, with the answer and the same
    // ids carried across. The answer is not tested here: whatever it is, the priority is still
    // stored.
    const int answer = AskToDosInvitationUpdates(ToDos(), ids);
    setSelectionValue(ids, ToDoPriorityStatement, ToDos::PriorityOfEntry(EntryIndex));
    SendToDosInvitationUpdates(ToDos(), ids, answer);
}

void TToDosSubForm::CompletionMIPopup(QMenu *Menu)
{
    // The entries are made only at the first opening. Later openings find them in place and
    // refresh just the checks and the enabled state, so the click handlers are connected once.
    if (Menu->actions().isEmpty())
        for (const ToDos::TPaneCompletionEntry &each : ToDos::PaneCompletionEntries) {
            QAction *entry =
                Menu->addAction(each.TextID != 0 ? LangText(each.TextID) : QString::fromLatin1(each.Caption));
            // The entry is already in the menu when its name is looked up, hence the minus one:
            // the first entry makes the size 1 and takes names[0]. The names must stay in step
            // with PaneCompletionEntries in both order and number.
            static const char *const names[] = {"ComplNoneMI", "Compl0MI",  "Compl25MI",
                                                "Compl50MI",   "Compl75MI", "Compl100MI"};
            entry->setObjectName(QLatin1String(names[Menu->actions().size() - 1]));
            SetMenuItemTag(entry, each.Value);
            entry->setCheckable(true);
            const int value = each.Value;
            connect(entry, &QAction::triggered, this, [this, value] { CompletionMIClick(value); });
        }
    const QList<QAction *> entries = Menu->actions();
    // The menu is reused, so the check left by the previous opening has to go first. Without a
    // focused to-do no entry is checked.
    for (QAction *entry : entries)
        entry->setChecked(false);
    EnableMenuTree(Menu, commandTreeFocused() && !GetSelection(true).isEmpty());
    // An index outside the menu yields a null entry from value(), and then nothing is checked.
    if (TToDo *focused = FocusedToDo())
        if (QAction *entry = entries.value(ToDos::PaneCompletionEntryChecked(focused->Completion())))
            entry->setChecked(true);
}

void TToDosSubForm::CompletionMIClick(int Completion)
{
    const QString ids = GetSelection(true);
    if (!FDB || ids.isEmpty())
        return;
    // Same order as for the priority: ask, write, then send with the answer.
    const int answer = AskToDosInvitationUpdates(ToDos(), ids);
    SetToDosCompletion(*FDB, ids, Completion, 0);
    SendToDosInvitationUpdates(ToDos(), ids, answer);
}

void TToDosSubForm::CategoryMIPopup(QMenu *Menu)
{
    const bool enabled = commandTreeFocused() && !GetSelection(true).isEmpty();
    TToDo *focused = FocusedToDo();
    // Each entry carries its category id as the tag, which the handler hands to CategoryMIClick.
    // When the menu is disabled or nothing is focused, -1 is passed as the current category.
    BuildCategoryMenu(
        Menu, [this](QAction *Entry) { CategoryMIClick(qint32(MenuItemTag(Entry))); }, CategoryMenuInfos(FDB),
        enabled && focused ? focused->Category().idCategory() : -1, enabled,
        [this] { EditCategorTBXMIClick(); }, true);
}

void TToDosSubForm::CategoryMIClick(qint32 idCategory)
{
    setSelectionValue(GetSelection(true), ToDoCategoryStatement, idCategory);
}

void TToDosSubForm::EditCategorTBXMIClick()
{
    // The dialog starts on the focused to-do's category, or on 0 without one, and puts its result
    // in the same variable. The distinct categories of the selected rows go along as a list: rows
    // with 5, 2 and 5 give "5,2".
    TToDo *focused = FocusedToDo();
    qint32 chosen = focused ? qint32(focused->Category().idCategory()) : 0;
    QStringList selected;
    for (const QModelIndex &index : ToDosVT->selectionModel()->selectedRows())
        if (TToDo *toDo = NodeToDo(ToDosModel->nodeOf(index)))
            if (const QString id = QString::number(toDo->Category().idCategory()); !selected.contains(id))
                selected << id;
    const bool ok = CategoriesDialogHook ? CategoriesDialogHook(chosen)
                                         : ShowCategoriesDialog(this, chosen, selected.join(u','), false);
    // Category 0 is a valid choice and is stored like the others; only a negative result is
    // ignored.
    if (ok && chosen >= 0)
        CategoryMIClick(chosen);
}

void TToDosSubForm::EditCategoryMIClick()
{
    EditCategorTBXMIClick();
}

void TToDosSubForm::StatusMIPopup(QMenu *Menu)
{
    BuildItemStatusSubmenu(Menu, FocusedToDo(), !GetSelection(true).isEmpty(),
                           [this](int Status) { StatusMIClick(Status); });
}

void TToDosSubForm::StatusMIClick(int Status)
{
    const QString ids = GetSelection(true);
    // Accepts 0 to 2; a status of 3 or more, or a negative one, changes nothing.
    if (!FDB || ids.isEmpty() || Status < 0 || Status >= pmvStatusEntries)
        return;
    StoreItemsStatus(*FDB, itToDo, TItemStatus(Status), ids);
    recordUndo(ids, iaModify);
}

void TToDosSubForm::AccessToggleExecute()
{
    // The focused to-do both permits the command and sets its direction, but the result goes to
    // the whole writable selection. A focused private to-do makes them public; any other status,
    // custom included, makes them private.
    TToDo *focused = FocusedToDo();
    if (!focused || focused->ReadOnly())
        return;
    StatusMIClick(focused->Status() == isPrivate ? isPublic : isPrivate);
}

// ---- tags

void TToDosSubForm::storeTags()
{
    // Tag commands change the loaded to-dos themselves instead of writing by SQL, so the list has
    // to be stored here. A repaint then shows the new tags without rebuilding the tree.
    ToDos().Store(false);
    ToDosVT->viewport()->update();
}

void TToDosSubForm::TagsMIPopup()
{
    const QString selection = GetSelection(false);
    std::vector<TPmvTaggedToDo> toDos;
    for (const QString &id : pmvIDs(selection))
        if (auto *toDo = dynamic_cast<TToDo *>(ToDos().FindItem(id.toLongLong())))
            toDos.emplace_back(toDo);
    // The pointers are collected only once the vector is complete, because growing it could move
    // its elements. The wrappers end with this method, so the click handler reads the selection
    // afresh.
    std::vector<const TTaggedItem *> items;
    for (const TPmvTaggedToDo &toDo : toDos)
        items.push_back(&toDo);
    BuildTagsMenu(
        TagsMI, [this](QAction *Entry) { TagMenuItemClick(Entry); }, TagTables().KnownTags, items, selection);
    // Counts the to-dos actually found in the list, not the ids in the selection. Adding and
    // choosing also need a hook or a service to call.
    const bool any = !toDos.empty();
    TagsAddMI->setEnabled(any && bool(TagsAddHook ? TagsAddHook : ToDosServices().NewTag));
    TagsEditMI->setEnabled(any && bool(TagsChooseHook ? TagsChooseHook : ToDosServices().ChooseTags));
    TagsRemoveAllMI->setEnabled(any);
}

void TToDosSubForm::TagMenuItemClick(QAction *Entry)
{
    const QString selection = GetSelection(false);
    // Never an empty selection: the list would take every to-do.
    if (selection.isEmpty())
        return;
    // The check has flipped already: an entry no longer checked was checked before.
    if (Entry->isChecked())
        ToDos().AddTag(Entry->text(), selection);
    else
        ToDos().RemoveTag(Entry->text(), selection);
    storeTags();
}

void TToDosSubForm::TagsAddMIClick()
{
    const auto &newTag = TagsAddHook ? TagsAddHook : ToDosServices().NewTag;
    QString tag;
    if (!newTag || !newTag(tag) || tag.trimmed().isEmpty())
        return;
    // The dialog closes before the list changes under it.
    QCoreApplication::processEvents();
    // Read after the pending events have run, since they may have changed the selection.
    const QString selection = GetSelection(false);
    if (selection.isEmpty())
        return;
    ToDos().AddTag(tag.trimmed(), selection);
    storeTags();
}

void TToDosSubForm::TagsEditMIClick()
{
    const auto &choose = TagsChooseHook ? TagsChooseHook : ToDosServices().ChooseTags;
    if (!choose)
        return;
    // The dialog gets the focused to-do's tags and edits this list in place. Tags are trimmed and
    // blank ones dropped: "home, work," becomes "home" and "work".
    QStringList tags;
    if (TToDo *focused = FocusedToDo())
        for (const QString &tag : focused->Tags().split(u','))
            if (!tag.trimmed().isEmpty())
                tags << tag.trimmed();
    if (!choose(QCursor::pos(), tags))
        return;
    const QString selection = GetSelection(false);
    if (selection.isEmpty())
        return;
    // The chosen tags are set on the whole selection, not just on the focused to-do they came
    // from. Clearing them all in the dialog passes an empty text, the same as removing all tags.
    ToDos().SetTags(tags.join(QStringLiteral(", ")), selection);
    storeTags();
}

void TToDosSubForm::TagsRemoveAllMIClick()
{
    const QString selection = GetSelection(false);
    if (selection.isEmpty())
        return;
    ToDos().SetTags(QString(), selection);
    storeTags();
}

// ---- moving and copying to another list

void TToDosSubForm::ListsMIPopup(QMenu *Menu)
{
    if (!FDB)
        return;
    TToDo *focused = FocusedToDo();
    TPmvListsSource source(*FDB, Lists());
    // The move and copy submenus share this method, so the handler passes the menu along for
    // MoveListMIClick to tell them apart. Without a focused to-do, -1 stands for the current list.
    BuildToDoListMenu(
        Menu, [this, Menu](QAction *Entry) { MoveListMIClick(Menu, MenuItemTag(Entry)); }, source,
        focused ? focused->idList() : -1, true);
}

void TToDosSubForm::MoveListMIClick(QMenu *Menu, qint64 ListTag)
{
    if (!FDB)
        return;
    // A tag of 7 means the existing list 7; zero or less asks for a new list, whose id replaces it
    // below.
    qint64 list = ListTag;
    if (list <= 0) {
        // The new list lives in a list object of its own while its dialog is open: a reload of
        // the pane meanwhile replaces the pane's lists.
        TToDoListInfoList lists(FDB);
        lists.Load();
        // The new list joins the account of the current list, or the local account when there is
        // none. The object belongs to the local lists, so only its id is carried out of this
        // block.
        TTreeInfo *made =
            ToDoListsPane::AddNewList(lists, CurrentList() ? CurrentList()->idAccount() : LocalAccountID);
        const bool stored =
            ListPropertiesHook ? ListPropertiesHook(made) : ShowCalendarProperties(this, made);
        if (!stored) {
            // A cancelled dialog ends the command before the view's selected list or a to-do is
            // touched.
            ToDoListsPane::DiscardNewList(lists, made);
            return;
        }
        list = made->idTree();
        View().SetSelectedID(list);
    }
    // Read after the dialog, whose message loop may have changed the selection. If it is empty, a
    // newly made list still stays and is shown.
    const QString ids = GetSelection(true);
    if (Menu == MoveToListMI) {
        setSelectionValue(ids, ToDoListStatement, int(list));
    } else if (Menu == CopyToListMI) {
        // Top-level copies without their sub-to-dos; collected first, the copies join the list.
        std::vector<TToDo *> sources;
        // Ids no longer in the list and read-only to-dos are passed over.
        for (const QString &id : pmvIDs(ids))
            if (auto *toDo = dynamic_cast<TToDo *>(ToDos().FindItem(id.toLongLong()));
                toDo && !toDo->ReadOnly())
                sources.push_back(toDo);
        for (TToDo *source : sources) {
            TToDo *copy = ToDos().AddNew();
            copy->Assign(*source, false);
            // Set after Assign, so the target list stands whatever Assign has copied.
            copy->SetidList(qint32(list));
        }
        if (!sources.empty())
            ToDos().Store(false);
    }
    // Tests the original tag, not the final id: an existing list is opened through ListMIClick,
    // while a new one must first be loaded into the pane, with the view already pointing at it.
    if (ListTag > 0)
        ListMIClick(list);
    else
        RefreshLists();
}
