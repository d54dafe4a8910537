/*
 * Carries out the commands of the lists pane: adding, renaming, deleting, moving, colouring and
 * editing lists, and drops of rows or to-dos. TListsPaneHost answers the shared
 * TContainersPaneCommands from the form's state and passes its requests on to the form's handlers.
 * A handler checks FListsFill or the focused list, changes the stored data and then either
 * repaints or refills the pane through reloadListsPaneChoosing. A refill replaces the rows and
 * list objects, so handlers carry IDs and copied keys across it, not pointers.
 */
#include "modules/todos/todos_form.h"
#include "modules/todos/todos_form_lists_pane.h"

#include "app/core/language.h"
#include "app/widgets/colors.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "items/core/accounts.h"
#include "items/core/item_services.h"
#include "items/core/item_types.h"
#include "items/modules/item_containers.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/views/todo_view.h"
#include "modules/todos/core/todo_lists_commands.h"
#include "modules/todos/core/todo_lists_rules.h"
#include "modules/todos/todo_tree_rows.h"
#include "modules/todos/todos_services.h"
#include "ui/common/calendar_dialog.h"
#include "ui/common/containers_pane_commands.h"
#include "ui/common/inplace_editors.h"

#include <QAction>
#include <QHelpEvent>
#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>

using namespace ToDoListsPane;

namespace {

// TListsPaneHost converts between these enums with plain casts, so their values have to agree. An
// enum reordered on one side stops the build here instead of turning a drop on a row into a drop
// above it.
static_assert(int(TDropPos::Above) == int(TPaneDropAt::Above) && int(TDropPos::On) == int(TPaneDropAt::On) &&
              int(TDropPos::Below) == int(TPaneDropAt::Below));
static_assert(int(TToDosForm::TListsDropAt::Above) == int(TPaneDropAt::Above) &&
              int(TToDosForm::TListsDropAt::On) == int(TPaneDropAt::On) &&
              int(TToDosForm::TListsDropAt::Below) == int(TPaneDropAt::Below));
static_assert(int(TListsDragSource::PaneRows) == int(TPaneDragSource::PaneRows) &&
              int(TListsDragSource::ToDoTree) == int(TPaneDragSource::Items) &&
              int(TListsDragSource::Other) == int(TPaneDragSource::Other));

static_assert(int(TDblClickAction::Ignore) == int(TPaneDblClick::Ignore) &&
              int(TDblClickAction::AddList) == int(TPaneDblClick::Add) &&
              int(TDblClickAction::EditList) == int(TPaneDblClick::Edit) &&
              int(TDblClickAction::Nothing) == int(TPaneDblClick::Nothing));

} // namespace

// What the lists pane's shared commands ask of the to-do window.
class TListsPaneHost : public TContainersPaneHost
{
public:
    explicit TListsPaneHost(TToDosForm *Form) : m_form(Form) {}

    bool Filling() const override { return m_form->FUpdatingLists; }
    bool Renamable(const TTreeNode *Node) const override
    {
        const TListsRow *row = ListsPaneRow(Node);
        return row && RowRenamable(*row);
    }
    QString RowText(const TTreeNode *Node) const override
    {
        const TListsRow *row = ListsPaneRow(Node);
        return row ? ToDoListsPane::RowText(*row) : QString();
    }
    void NewText(TTreeNode *Node, const QString &Text) override { m_form->listsNewText(Node, Text); }
    // The add row has no in-place editor in this pane; PopupAddRowMenu offers a menu for it
    // instead.
    IVTEditLink *AddRowEditor(const QModelIndex &) override { return nullptr; }
    void PopupAddRowMenu(QPoint Global) override
    {
        // Texts and enabled states are brought up to date before the menu opens.
        m_form->AddNewListPMPopup();
        m_form->AddNewListPM->popup(Global);
    }
    void UpdateRowsMenu() override { m_form->ListPMPopup(); }
    void CountHint(QHelpEvent *Event) override { m_form->listsCountHint(Event); }
    TPaneDropPlan PlanDrop(TPaneDragSource Source, TTreeNode *Target, int Y, const QRect &Row,
                           bool Ctrl) const override
    {
        // Without a valid row rectangle there is no height to measure Y against, so the position
        // counts as Below.
        const TDropPos pos = Row.isValid() ? DropPosInRow(Y, Row.top(), Row.height()) : TDropPos::Below;
        const TListsDropPlan plan = PlanListsDrop(
            TListsDragSource(Source), m_form->FListsFill->Selection().Rows, ListsPaneRow(Target), pos, Ctrl);
        return {plan.Accept, plan.Copy, plan.ShowPosition, TPaneDropAt(plan.Pos)};
    }
    void DropRows(TTreeNode *Target, TPaneDropAt At, bool Copy) override
    {
        m_form->ListsDropRows(Target, TToDosForm::TListsDropAt(At), Copy);
    }
    void DropItems(TTreeNode *Target, bool Copy) override
    {
        if (const TListsRow *row = ListsPaneRow(Target))
            m_form->ListsDropToDos(
                Copy ? Qt::CopyAction : Qt::MoveAction, row->idList(),
                TContainersPaneCommands::IDsOf(SelectedIDsText(m_form->ToDosVT, false, true)));
    }
    const QObject *ItemsTree() const override { return m_form->ToDosVT; }
    const QObject *DragSource(const QObject *EventSource) const override { return EventSource; }
    bool DeleteKey(int Key, Qt::KeyboardModifiers Modifiers, bool Editing) const override
    {
        return ListsKeyCommand(Key, Modifiers, Editing) == TListsKey::Delete;
    }
    void Delete(bool Shift) override { m_form->ListDeleteMIClick(Shift); }
    void Add() override { m_form->ListAddMIClick(); }
    void Rename() override { m_form->ListRenameMIClick(); }
    void Move(int Step) override { m_form->ListMoveMIClick(Step); }
    void Edit() override { m_form->ListEditMIClick(); }
    void FillColorMenu(QMenu *Menu) override
    {
        const TTreeInfo *list = m_form->FocusedList();
        const TColor current = list ? TColor(list->Color()) : clNone;
        BuildItemColorMenu(
            Menu, [form = m_form](QAction *Entry) { form->SetListColor(Entry); }, current, ItemColorTable);
        // The last entry shows the list's own colour, the window colour when it has none.
        if (QAction *custom = Menu->actions().value(Menu->actions().size() - 1)) {
            const QColor fill = ToQColor(current);
            custom->setIcon(TContainersPaneCommands::ColorSwatch(Menu, current == clNone ? nullptr : &fill));
        }
    }
    TPaneDblClick DblClickAction(qint64 NowMs, qint64 LastMs, bool OnRow) const override
    {
        return TPaneDblClick(ListsDblClickAction(NowMs, LastMs, OnRow, m_form->FListsFill->FocusedRow()));
    }
    bool StoreFolded(const TTreeNode *Node, bool Folded) override
    {
        // Only accounts have a fold state to store; false tells the caller that nothing was
        // stored.
        const TListsRow *row = ListsPaneRow(Node);
        if (!row || row->Kind != TRowKind::Account || !row->Account)
            return false;
        StoreAccountFolded(*row->Account, Folded);
        return true;
    }

private:
    // Not owned. The form creates the host in setupListsCommands and hands it over to the commands
    // object.
    TToDosForm *m_form;
};

void TToDosForm::setupListsCommands()
{
    setupListsPaint();
    ListsVT->setAccessibleName(LangText(3960));
    TContainersPaneSetup setup;
    setup.AddRowKind = AddRowKind;
    setup.PaneNameText = 3960;
    const char *names[] = {"ListPM",      "ListAdd",      "ListRenameMI",   "ListDelete",
                           "ListColorMI", "ListMoveUpMI", "ListMoveDownMI", "ListEditMI"};
    // The names are copied by position, so their order has to match the order of setup.Names, and
    // the array there must have room for all eight.
    std::copy(std::begin(names), std::end(names), setup.Names);
    setup.Clock = &ListsClock;
    FListsCommands =
        new TContainersPaneCommands(ListsVT, ListsModel, this, std::make_unique<TListsPaneHost>(this), setup);
    // The form's own members are second pointers to the actions the commands object made, so other
    // code of the form, such as ListPMPopup, can reach them directly.
    ListPM = FListsCommands->Menu;
    ListAdd = FListsCommands->AddMI;
    ListRenameMI = FListsCommands->RenameMI;
    ListDelete = FListsCommands->DeleteMI;
    ListColorMI = FListsCommands->ColorMI;
    ListMoveUpMI = FListsCommands->MoveUpMI;
    ListMoveDownMI = FListsCommands->MoveDownMI;
    ListEditMI = FListsCommands->EditMI;

    AddNewListPM = new QMenu(this);
    AddNewListPM->setObjectName(QStringLiteral("AddNewListPM"));
    AC1 = AddNewListPM->addAction(QString(), this, [this] { ListAddMIClick(); });
    AC1->setObjectName(QStringLiteral("AC1"));
    AC2 = AddNewListPM->addAction(QString(), this, [this] { AC2Click(); });
    AC2->setObjectName(QStringLiteral("AC2"));
    // Comes last because it writes to FListsCommands, AddNewListPM, AC1 and AC2, which must all
    // exist by then.
    listsMenuTexts();
}

// Runs at setup and again each time one of the two menus is prepared, so a menu shows what
// LangText gives at that moment.
void TToDosForm::listsMenuTexts()
{
    FListsCommands->MenuTexts();
    AddNewListPM->setAccessibleName(LangText(3955));
    AC1->setText(LangText(3955));
    AC2->setText(LangText(1091));
}

void TToDosForm::ListPMPopup()
{
    listsMenuTexts();
    const TListMenuStates states = ListMenuStates(*FListsFill);
    // The states are passed by position: edit, colour, rename, up, down, delete. Delete is worked
    // out apart from ListMenuStates because it also depends on an open edit and on the number of
    // writable lists.
    FListsCommands->ApplyMenuStates(
        {states.Edit, states.Color, states.Rename, states.MoveUp, states.MoveDown,
         ListDeleteEnabled(*FListsFill, ListsVT->IsEditing(), WritableListCount(*FLists))});
    ListAdd->setEnabled(ListAddEnabled(FView->ViewMode()));
}

void TToDosForm::AddNewListPMPopup()
{
    listsMenuTexts();
    AC1->setEnabled(ListAddEnabled(FView->ViewMode()));
    // The entry is hidden, not greyed, according to whether the services supply an account dialog.
    AC2->setVisible(AddAccountEntryShown(bool(ToDosServices().ShowAddAccountDialog)));
}

int TToDosForm::listsAsk(const QString &Text, const QString &Caption, unsigned Flags)
{
    // When a hook is set no box is shown and its result counts as the button pressed, so a hook
    // has to return IDYES for a deletion to go ahead.
    return ListsMessageHook ? ListsMessageHook(Text, Caption, Flags)
                            : ShowWindowMessageBox(this, Text, Caption, Flags);
}

void TToDosForm::reloadListsPaneChoosing(const QList<qint64> &ListIDs, const QList<qint64> &AccountIDs)
{
    // The rows point at the list objects the refill replaces: nothing may read them meanwhile.
    FListsFill->Focused = -1;
    FListsFill->Selected.clear();
    FSelectedListIDs = TContainersPaneCommands::IDTexts(ListIDs);
    FSelectedAccountIDs = TContainersPaneCommands::IDTexts(AccountIDs);
    // The empty argument makes LoadListsPane use the two members set above. Passing the list IDs
    // instead would clear the chosen accounts.
    LoadListsPane(QString());
}

void TToDosForm::ListAddMIClick()
{
    if (!ListAddEnabled(FView->ViewMode()))
        return;
    // An edit still open would make LoadListsPane put off the refill at the end of this command.
    ListsVT->EndEditNode();
    // The focused to-do is the one its list shows again.
    if (TTreeInfo *focused = FocusedList())
        if (TToDo *toDo = FocusedToDo())
            focused->SetSelectedItem(toDo->idItem());
    // The new list lives in a list object of its own while its dialog is open: a refill of the
    // pane meanwhile (another connection's change) replaces the pane's objects.
    TToDoListInfoList lists(FDB);
    lists.Load();
    TTreeInfo *list = AddNewList(lists, FocusedAccountID());
    const bool stored = ListPropertiesHook ? ListPropertiesHook(list) : ShowCalendarProperties(this, list);
    if (!stored) {
        // AddNewList has already put the list into lists before the dialog opens, so a cancelled
        // dialog has to take it out again.
        DiscardNewList(lists, list);
        return;
    }
    // This stores the pane's own FLists, not the separate lists object: the selected item set
    // above would otherwise be lost when the refill loads the lists anew.
    FLists->Store(false);
    reloadListsPaneChoosing({list->idTree()}, {});
}

void TToDosForm::ListRenameMIClick()
{
    const QModelIndex current = ListsVT->currentIndex();
    // The name is edited in column 0 whichever column is current. The typed text comes back
    // through the host's NewText to listsNewText.
    if (current.isValid())
        ListsVT->EditNode(current.siblingAtColumn(0));
}

void TToDosForm::listsNewText(TTreeNode *Node, const QString &Text)
{
    const TListsRow *row = ListsPaneRow(Node);
    // Text made only of blanks is ignored and the old name stays. Trimming serves this test alone:
    // " Home " is passed on with its blanks.
    if (!row || !RowRenamable(*row) || Text.trimmed().isEmpty())
        return;
    RenameRow(*FDB, *row, Text);
    if (row->Kind == TRowKind::List && row->List && row->List->IsSubscription()) {
        // The subscription's profiles carry the name: the list is read again from them once the
        // edit has ended.
        const qint64 id = row->idList();
        // Only the ID is captured, since the row may be gone when the timer fires. With the form
        // as context, the call is dropped if the form is destroyed first.
        QTimer::singleShot(0, this, [this, id] { reloadListsPaneChoosing({id}, {}); });
    }
    ListsVT->viewport()->update();
}

void TToDosForm::ListDeleteMIClick(bool Shift)
{
    TTreeInfo *list = FocusedList();
    // Checked here as well as in ListPMPopup, because the command can also arrive by key, without
    // the menu having been opened.
    if (!list || !ListDeleteEnabled(*FListsFill, ListsVT->IsEditing(), WritableListCount(*FLists)))
        return;
    const TDeleteQuestion question = ListDeleteQuestion(*list);
    if (question.Refuse) {
        listsAsk(question.Text, question.Title, MB_OK | MB_ICONWARNING);
        return;
    }
    if (listsAsk(question.Text, question.Title, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Both values are worked out while the fill is still whole. A next of 0 means there is no list
    // to go to, and the reload then gets an empty choice.
    const TListsSelection chosen = FListsFill->Selection();
    const qint64 next = ListToFocusAfterDelete(*FListsFill, chosen);
    // Cleared before the deletion and not left to reloadListsPaneChoosing, because
    // DeleteChosenLists already changes the lists that the rows refer to.
    FListsFill->Focused = -1;
    FListsFill->Selected.clear();
    DeleteChosenLists(*FLists, chosen, Shift);
    reloadListsPaneChoosing(next ? QList<qint64>{next} : QList<qint64>{}, {});
}

void TToDosForm::ListMoveMIClick(int Step)
{
    const TListMenuStates states = ListMenuStates(*FListsFill);
    const TListsRow *row = FListsFill->FocusedRow();
    // A negative Step moves up and a positive one down, each only when the menu would allow it; 0
    // does nothing.
    if (!row || Step == 0 || !(Step < 0 ? states.MoveUp : states.MoveDown))
        return;
    // The key is a copy: the row itself does not survive the refill that chooses it again.
    const TRowKey key = row->Key();
    TPaneOrder order = PaneOrder(*FListsFill);
    // MoveRow works on the local order, so when it refuses, nothing has been stored and the pane
    // stays as it was.
    if (!MoveRow(order, key, Step))
        return;
    StorePaneOrder(order, *FLists, *FAccounts);
    if (key.Kind == TRowKind::Account)
        reloadListsPaneChoosing({}, {key.ID});
    else
        reloadListsPaneChoosing({key.ID}, {});
}

void TToDosForm::ListEditMIClick()
{
    const TTreeInfo *focused = FocusedList();
    if (!focused)
        return;
    const qint64 id = focused->idTree();
    // Edited on an object of its own, for the same reason as a new list.
    TToDoListInfoList lists(FDB);
    lists.Load(QString::number(id));
    // No list is loaded if it has been deleted elsewhere since the pane was filled; the command
    // then ends without a dialog.
    if (lists.Count() != 1)
        return;
    TTreeInfo *list = lists.Items(0);
    const bool stored = ListPropertiesHook ? ListPropertiesHook(list) : ShowCalendarProperties(this, list);
    // The pane's own object of the list is stale now: it is read again, never stored over the
    // dialog's change.
    if (stored)
        reloadListsPaneChoosing({id}, {});
}

void TToDosForm::SetListColor(QAction *Entry)
{
    TTreeInfo *list = FocusedList();
    if (!list || !Entry || list->ReadOnly())
        return;
    const TListColorChoice choice = ListColorChoice(MenuItemTag(Entry));
    qint32 color = choice.Color;
    if (choice.AskDialog && !TContainersPaneCommands::PickColor(this, ListChooseColorHook, color))
        return;
    // The dialog lets events run: the pane may have been refilled with new objects meanwhile.
    const qint64 id = list->idTree();
    list = FocusedList();
    if (!list || list->idTree() != id)
        return;
    // Read before the colour is stored, as it decides what follows: a subscription is loaded
    // again, while for any other list a repaint is enough.
    const bool subscription = list->IsSubscription();
    // Without the qualifier the name would find this class's own SetListColor, which takes an
    // action.
    ToDoListsPane::SetListColor(*FDB, *list, color);
    if (subscription)
        reloadListsPaneChoosing({id}, {});
    else
        ListsVT->viewport()->update();
}

void TToDosForm::AC2Click()
{
    SaveData();
    if (ToDosServices().ShowAddAccountDialog)
        ToDosServices().ShowAddAccountDialog(itToDo);
}

void TToDosForm::StoreAccountOrder()
{
    const TPaneOrder order = PaneOrder(*FListsFill);
    // The index is the position in the whole pane order. A group without an account gets no index
    // but still uses up its number: if it stands first, the accounts after it get 1 and 2.
    for (int a = 0; a < int(order.size()); ++a)
        if (order[size_t(a)].Account)
            order[size_t(a)].Account->SetIndex(a);
    FAccounts->StoreIndex();
}

bool TToDosForm::ListsDropRows(TTreeNode *Target, TListsDropAt At, bool Copy)
{
    const TListsRow *target = ListsPaneRow(Target);
    // A copy of the keys, still needed after the refill to choose the dragged rows again.
    const QList<TRowKey> dragged = FListsFill->Selection().Rows;
    // The rules are checked again here, so a direct call is held to them too.
    if (!target || !RowsDropAllowed(dragged, target->Key(), TDropPos(At)))
        return false;
    TPaneOrder order = PaneOrder(*FListsFill);
    if (!DropRows(order, *FLists, dragged, target->Key(), TDropPos(At), Copy))
        return false;
    // The order must be stored before the reload, which loads lists and accounts anew and would
    // otherwise bring back the old order.
    StorePaneOrder(order, *FLists, *FAccounts);
    QList<qint64> lists, accounts;
    for (const TRowKey &key : dragged)
        (key.Kind == TRowKind::Account ? accounts : lists) << key.ID;
    reloadListsPaneChoosing(lists, accounts);
    return true;
}

// Returns the IDs that landed on the list, or an empty list when the target refuses them. The pane
// itself is not refilled; only the tree is rebuilt, and only if something landed.
QList<qint64> TToDosForm::ListsDropToDos(Qt::DropAction Mode, qint64 idList, const QList<qint64> &IDs)
{
    const TListsRow *target = nullptr;
    for (const TListsRow &row : FListsFill->Rows)
        if (row.Kind == TRowKind::List && row.idList() == idList)
            target = &row;
    if (!ToDosDropAllowed(target))
        return {};
    const QList<qint64> landed = DropToDosOnList(ToDos(), IDs, qint32(idList), Mode == Qt::CopyAction);
    if (!landed.isEmpty())
        RebuildTree(false, QString());
    return landed;
}

// Returns true when the fill must wait, and LoadListsPane then stops. Requests made during an edit
// share one queued fill, which calls LoadListsPane again after 250 ms and is queued once more if
// the edit is still open.
bool TToDosForm::listsFillWaitsForEdit(const QString &ListIDs)
{
    if (!ListsVT->IsEditing())
        return false;
    // The refill would take the edited row away under the user's typing.
    if (!ListIDs.isEmpty() || !FListsFillQueued)
        FListsFillIDs = ListIDs;
    if (!FListsFillQueued) {
        FListsFillQueued = true;
        QTimer::singleShot(250, this, [this] {
            // Cleared before the call, so that LoadListsPane can queue another round. The exchange
            // likewise empties FListsFillIDs first, leaving old IDs out of that round.
            FListsFillQueued = false;
            LoadListsPane(std::exchange(FListsFillIDs, QString()));
        });
    }
    return true;
}
