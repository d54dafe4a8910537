// The commands that set values on the selected to-dos (priority, completion, category, status,
// read-only, show in schedule), their submenus, events made from to-dos, e-mail and print; the
// states of every value and view command. The view commands are in todos_form_values_view.cpp.

#include "modules/todos/todos_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "app/widgets/calendar_mail.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/list_header.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "db/db_connection.h"
#include "items/core/categories.h"
#include "items/core/item_rows_by_id.h"
#include "items/core/item_services.h"
#include "items/core/undo_database.h"
#include "items/modules/todo.h"
#include "items/modules/todo_completion.h"
#include "items/modules/todo_lists.h"
#include "items/views/todo_view.h"
#include "modules/calendar/editor/task_dialog.h"
#include "modules/todos/core/todo_value_rules.h"
#include "modules/todos/kanban_frame.h"
#include "modules/todos/todo_value_commands.h"
#include "modules/todos/todos_form_lists_pane.h"
#include "modules/todos/todos_services.h"
#include "ui/common/category_menu_infos.h"
#include "ui/common/calendar_logic.h"
#include "ui/common/category_dialog.h"
#include "ui/common/category_picker.h"
#include "ui/common/column_chooser.h"
#include "ui/common/table_pictures.h"
#include "ui/common/view_header_layout.h"
#include "ui/common/item_status_menu.h"

#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QSet>

namespace {

// Captions of the commands.
constexpr int valTextPriority = 1915;
constexpr int valTextCompletion = 1903;
constexpr int valTextCategory = 1916;
constexpr int valTextStatus = 242;
constexpr int valTextCategoryFilter = 1795;
constexpr int valTextChooseCategories = 1794;
constexpr int valTextHideCompleted = 1515;
constexpr int valTextExpandCollapse = 527;
constexpr int valTextShowInSchedule = 1941;
constexpr int valTextReadOnly = 3456;
constexpr int valTextSaveAsEvent = 1944;
constexpr int valTextSendMail = 8698;
constexpr int valTextPrint = 8900;
constexpr int valTextShowCount = 7201;
constexpr int valTextKeepWidths = 355;
constexpr int valTextResetColumns = 57;
constexpr int valTextCustomizeColumns = 350;
// The message after several events were made.
constexpr int valTextItemsStored = 1972;
constexpr int valTextItemsCreated = 1973;
constexpr int valTextInformation = 83;
constexpr int valCountKind = 4;

// Index into ModuleEnabled, which tells UpdateValueCommands whether the calendar is available.
constexpr int valCalendarModule = 1;
// The status menu's public, private and custom entries; the access dialog entry is not offered.
constexpr int valStatusEntries = 3;

// The value commands write by SQL and undo through copies of the loaded to-dos; the kind's copies
// are to-dos of a list of their own.
} // namespace

// Creates the menus and actions first, then gives them texts, then states. valuesLanguageChanged
// and UpdateValueCommands use these objects directly, so the order must stay.
void TToDosForm::setupValueCommands()
{
    auto makeMenu = [this](const char *Name) {
        auto *menu = new QMenu(this);
        menu->setObjectName(QLatin1String(Name));
        return menu;
    };
    PriorityMI = makeMenu("PriorityMI");
    CompletionMI = makeMenu("CompletionMI");
    CategoryMI = makeMenu("CategoryMI");
    StatusMI = makeMenu("StatusMI");
    ShowCatMI = makeMenu("ShowCatMI");
    FieldsPM = makeMenu("FieldsPM");
    // Built on every popup, from the to-do focused then.
    connect(PriorityMI, &QMenu::aboutToShow, this, [this] { priorityPopup(PriorityMI); });
    connect(CompletionMI, &QMenu::aboutToShow, this, [this] { completionPopup(CompletionMI); });
    connect(CategoryMI, &QMenu::aboutToShow, this, [this] { categoryPopup(CategoryMI); });
    connect(StatusMI, &QMenu::aboutToShow, this, [this] { statusPopup(StatusMI); });
    connect(ShowCatMI, &QMenu::aboutToShow, this, [this] { showCatPopup(ShowCatMI); });
    connect(FieldsPM, &QMenu::aboutToShow, this, [this] { FieldsPMPopup(); });
    // The category filter's builder keeps its last two entries: the separator and the chooser.
    ShowCatMI->addSeparator();
    // Has to remain the last entry of this menu, because valuesLanguageChanged finds it by that
    // position to set its caption.
    QAction *choose = ShowCatMI->addAction(QString());
    choose->setObjectName(QStringLiteral("ShowCatSelMI"));
    connect(choose, &QAction::triggered, this, [this] { ShowCatSelMIClick(); });

    // Makes an action whose trigger runs the given member function and then refreshes all command
    // states. The refresh also corrects the check that Qt flips on a click, for instance when the
    // handler returned early because nothing was selected.
    auto makeAction = [this](const char *Name, bool Checkable, void (TToDosForm::*Handler)()) {
        auto *action = new QAction(this);
        action->setObjectName(QLatin1String(Name));
        action->setCheckable(Checkable);
        addAction(action);
        connect(action, &QAction::triggered, this, [this, Handler] {
            (this->*Handler)();
            UpdateValueCommands();
        });
        return action;
    };
    HideCompl = makeAction("HideCompl", true, &TToDosForm::HideComplMIClick);
    ExpandCollapseAll = makeAction("ExpandCollapseAll", false, &TToDosForm::ExpandCollapseMIClick);
    ShowInSch = makeAction("ShowInSch", true, &TToDosForm::ShowInSchExecute);
    ReadOnly = makeAction("ReadOnly", true, &TToDosForm::ReadOnlyMIClick);
    SaveAsAppointment = makeAction("SaveAsAppointment", false, &TToDosForm::SaveAsAppointmentExecute);
    SendMail = makeAction("SendMail", false, &TToDosForm::SendMailMIClick);
    Print = makeAction("Print", false, &TToDosForm::PrintExecute);
    ShowNumber = makeAction("ShowNumber", true, &TToDosForm::ShowNumberExecute);

    FieldsPM->addSeparator();
    FieldsPreventMI = FieldsPM->addAction(QString());
    FieldsPreventMI->setObjectName(QStringLiteral("FieldsPreventMI"));
    FieldsPreventMI->setCheckable(true);
    FieldsResetMI = FieldsPM->addAction(QString());
    FieldsResetMI->setObjectName(QStringLiteral("FieldsResetMI"));
    FieldsCustMI = FieldsPM->addAction(QString());
    FieldsCustMI->setObjectName(QStringLiteral("FieldsCustMI"));
    connect(FieldsPreventMI, &QAction::triggered, this, [this] { FieldsPreventMIClick(); });
    connect(FieldsResetMI, &QAction::triggered, this, [this] { FieldsResetMIClick(); });
    connect(FieldsCustMI, &QAction::triggered, this, [this] { FieldsCustMIClick(); });
    QHeaderView *header = ToDosVT->header();
    // With this policy Qt emits the signal below instead of handling the right click itself. The
    // reported position is relative to the header's viewport, hence the mapping through the
    // viewport.
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::customContextMenuRequested, this,
            [this, header](const QPoint &Pos) { FieldsPM->popup(header->viewport()->mapToGlobal(Pos)); });

    valuesLanguageChanged();
    connect(this, &TToDosForm::treeRebuilt, this, [this] { UpdateValueCommands(); });
    // The model is reset by every rebuild; the selection model stays, so the connection holds.
    connect(ToDosVT->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { UpdateValueCommands(); });
    // The initial states have to be set by hand, since neither a rebuild nor a change of the
    // current row need have happened yet.
    UpdateValueCommands();
}

void TToDosForm::valuesLanguageChanged()
{
    PriorityMI->setTitle(LangText(valTextPriority));
    CompletionMI->setTitle(LangText(valTextCompletion));
    CategoryMI->setTitle(LangText(valTextCategory));
    StatusMI->setTitle(LangText(valTextStatus));
    ShowCatMI->setTitle(LangText(valTextCategoryFilter));
    // The last entry is the chooser even after the menu has been filled, since the filter's
    // builder keeps the two entries at its end.
    ShowCatMI->actions().constLast()->setText(LangText(valTextChooseCategories));
    HideCompl->setText(LangText(valTextHideCompleted));
    ExpandCollapseAll->setText(LangText(valTextExpandCollapse));
    ShowInSch->setText(LangText(valTextShowInSchedule));
    ReadOnly->setText(LangText(valTextReadOnly));
    SaveAsAppointment->setText(LangText(valTextSaveAsEvent));
    SendMail->setText(LangText(valTextSendMail));
    Print->setText(LangText(valTextPrint));
    ShowNumber->setText(LangText(valTextShowCount));
    FieldsPreventMI->setText(LangText(valTextKeepWidths));
    FieldsResetMI->setText(LangText(valTextResetColumns));
    FieldsCustMI->setText(LangText(valTextCustomizeColumns));
}

void TToDosForm::UpdateValueCommands()
{
    // HideCompl is the first action setupValueCommands makes, so while it is null there are no
    // actions to update.
    if (!HideCompl || !FView)
        return;
    TToDo *focused = valueFocusedToDo();
    ToDos::TValueCommandsInput in;
    in.BoardShown = BoardShown();
    in.ViewMode = FView->ViewMode();
    in.QuickFilter = Settings::ToDos.FilterType;
    in.HideCompleted = FView->HideCompleted();
    in.DisplayedToDos = DisplayedToDoCount(false);
    in.SomethingSelected = SomethingSelected();
    // The board counts its own selection. The tree counts rows that are selected across all
    // columns, so the number is one of rows, not of distinct to-dos.
    in.SelectedCount = in.BoardShown && KanbanFrame1 ? KanbanFrame1->SelectedCount()
                                                     : int(ToDosVT->selectionModel()->selectedRows().size());
    in.HasFocused = focused != nullptr;
    // Without a focused to-do these fields keep their initial values, and HasFocused tells the
    // rules that they say nothing.
    if (focused) {
        in.FocusedReadOnly = focused->ReadOnly();
        in.FocusedStatusReadOnly = focused->StatusReadOnly();
        in.FocusedNetworkReadOnly = focused->NetworkReadOnly();
        in.FocusedCategoryReadOnly = focused->Category().ReadOnly();
        // One of the two times is enough: a to-do with an end but a start of 0 counts as dated.
        in.FocusedHasDate = focused->StartTime() != 0 || focused->EndTime() != 0;
        in.FocusedShowInSchedule = focused->ShowInSchedule();
    }
    in.FocusedListReadOnly = FocusedListReadOnly();
    in.CalendarEnabled = ModuleEnabled[valCalendarModule];
    in.ShowCount = Settings::ToDos.ShowCount;
    // Printing is offered only if a print service has been set; PrintExecute tests the same
    // condition.
    in.CanPrint = bool(ToDosServices().PrintSelected);
    const ToDos::TValueCommandsState state = ToDos::ValueCommandsState(in);
    HideCompl->setEnabled(state.HideComplEnabled);
    HideCompl->setChecked(state.HideComplChecked);
    ExpandCollapseAll->setEnabled(state.ExpandCollapseEnabled);
    ShowInSch->setEnabled(state.ShowInSchEnabled);
    ShowInSch->setChecked(state.ShowInSchChecked);
    ReadOnly->setVisible(state.ReadOnlyVisible);
    ReadOnly->setEnabled(state.ReadOnlyEnabled);
    ReadOnly->setChecked(state.ReadOnlyChecked);
    SaveAsAppointment->setVisible(state.SaveAsAppointmentVisible);
    SaveAsAppointment->setEnabled(state.SaveAsAppointmentEnabled);
    SendMail->setEnabled(state.SendMailEnabled);
    Print->setEnabled(state.PrintEnabled);
    ShowNumber->setChecked(state.ShowNumberChecked);
    // Disabling the menu's own action greys out its entry in the parent menu.
    CategoryMI->menuAction()->setEnabled(state.CategoriesEnabled);
}

// ---- the selection

QString TToDosForm::valueSelection(bool ForEdit)
{
    // The board keeps a selection separate from the tree's, so the value commands ask here instead
    // of calling GetSelection directly. The result is a comma-separated list of ids, empty if
    // nothing qualifies.
    if (BoardShown() && KanbanFrame1)
        return KanbanFrame1->SelectedIDsText(ForEdit);
    return GetSelection(ForEdit);
}

// The to-do that supplies the current values for the submenus and toggles. It may be null: on the
// board a focused id of 0 means none, and an id that is not found or belongs to another kind of
// item gives null as well. Callers have to test it.
TToDo *TToDosForm::valueFocusedToDo() const
{
    if (BoardShown() && KanbanFrame1)
        return KanbanFrame1->FFocusedID == 0
                   ? nullptr
                   : dynamic_cast<TToDo *>(ToDos().FindItem(KanbanFrame1->FFocusedID));
    return FocusedToDo();
}

// A set hook takes the place of the message box and its result is returned as the user's answer.
int TToDosForm::valuesMessage(const QString &Text, int TitleID, unsigned Flags)
{
    const QString title = LangText(TitleID);
    return ToDosMessageHook ? ToDosMessageHook(Text, title, Flags)
                            : ShowWindowMessageBox(this, Text, title, Flags);
}

// ---- the invitation step

int TToDosForm::askInvitationUpdates(const QString &IDs)
{
    // Priority and completion ask this before they write and pass the answer to
    // sendInvitationUpdates afterwards. The question thus comes before any change, and the sending
    // follows the write.
    return AskToDosInvitationUpdates(ToDos(), IDs);
}

void TToDosForm::sendInvitationUpdates(const QString &IDs, int Answer)
{
    SendToDosInvitationUpdates(ToDos(), IDs, Answer);
}

// ---- values written by SQL

void TToDosForm::setSelectionValue(const QString &IDs, const QString &Statement, int Value)
{
    // An empty selection is ignored here, so callers such as CategoryMIClick can pass the
    // selection on without a test of their own.
    if (!FDB || IDs.isEmpty())
        return;
    // The write and the undo record belong together: if the loaded to-dos were refreshed between
    // these two calls, undo would keep the new value instead of the old one.
    StoreToDosValue(*FDB, IDs, Statement, Value);
    recordValueUndo(IDs);
}

// Meant to be called right after a write. Without an undo stack nothing is recorded and the write
// stands.
void TToDosForm::recordValueUndo(const QString &IDs)
{
    // The loaded to-dos are still as they were before the write: they are the state undo restores.
    if (auto *undo = static_cast<TItemUndoStack *>(ToDoUndoStack))
        undo->AddItems(IDs, ToDos(), iaModify);
}

// EntryIndex is the position in the menu, counted from 0, not the stored priority; PriorityOfEntry
// translates it.
void TToDosForm::PriorityMIClick(int EntryIndex)
{
    // Read once and kept, so that the question, the write and the sending all concern the same
    // to-dos, even if the selection changes while the user answers.
    const QString ids = valueSelection(true);
    if (ids.isEmpty())
        return;
    const int answer = askInvitationUpdates(ids);
    setSelectionValue(ids, ToDoPriorityStatement, ToDos::PriorityOfEntry(EntryIndex));
    sendInvitationUpdates(ids, answer);
}

void TToDosForm::CompletionMIClick(int Completion)
{
    const QString ids = valueSelection(true);
    // Tested before the question, so that the user is not asked about a change that can't be
    // written.
    if (!FDB || ids.isEmpty())
        return;
    const int answer = askInvitationUpdates(ids);
    // Completion has a write function of its own, which also takes the account of the focused
    // list, so it does not go through setSelectionValue.
    SetToDosCompletion(*FDB, ids, Completion, FocusedAccountID());
    sendInvitationUpdates(ids, answer);
}

void TToDosForm::CategoryMIClick(qint32 idCategory)
{
    setSelectionValue(valueSelection(true), ToDoCategoryStatement, idCategory);
}

void TToDosForm::EditCategorTBXMIClick()
{
    TToDo *focused = valueFocusedToDo();
    // The dialog starts from the focused to-do's category, or from 0 without a focus. The variable
    // also carries the choice back.
    qint32 chosen = focused ? qint32(focused->Category().idCategory()) : 0;
    QString selected;
    if (BoardShown() && KanbanFrame1) {
        selected = KanbanFrame1->SelectedCategoryIDs();
    } else {
        QStringList ids;
        // Gathers each category once, in row order: to-dos with the categories 4, 7 and 4 give
        // "4,7". Rows that hold no to-do are skipped.
        for (const QModelIndex &index : ToDosVT->selectionModel()->selectedRows())
            if (TToDo *toDo = NodeToDo(ToDosModel->nodeOf(index)))
                if (const QString id = QString::number(toDo->Category().idCategory()); !ids.contains(id))
                    ids << id;
        selected = ids.join(u',');
    }
    const bool ok = CategoriesDialogHook ? CategoriesDialogHook(chosen)
                                         : ShowCategoriesDialog(this, chosen, selected, false);
    // A cancelled dialog or a negative id changes nothing, while 0 is passed on like any other
    // category.
    if (ok && chosen >= 0)
        CategoryMIClick(chosen);
}

void TToDosForm::StatusMIClick(int Status)
{
    const QString ids = valueSelection(true);
    // The number is checked before it is cast to TItemStatus: with three entries, 0 to 2 pass and
    // 3 is refused.
    if (!FDB || ids.isEmpty() || Status < 0 || Status >= valStatusEntries)
        return;
    StoreItemsStatus(*FDB, itToDo, TItemStatus(Status), ids);
    recordValueUndo(ids);
}

// Gives all selected to-dos the opposite of the focused one's status flag instead of flipping
// each. If the focused one is not read-only, a mixed selection becomes read-only as a whole.
void TToDosForm::ReadOnlyMIClick()
{
    TToDo *focused = valueFocusedToDo();
    // Asks for the editable selection only in multi-user mode; otherwise valueSelection gets
    // false.
    const QString ids = valueSelection(ItemStatusValues().MultiUserMode());
    if (!FDB || !focused || ids.isEmpty())
        return;
    StoreItemsReadOnly(*FDB, itToDo, !focused->StatusReadOnly(), ids);
    recordValueUndo(ids);
}

// Works like the read-only toggle: the focused to-do decides, and the whole selection gets the
// same value. If it is shown in the schedule now, 0 is written for all, otherwise 1.
void TToDosForm::ShowInSchExecute()
{
    TToDo *focused = valueFocusedToDo();
    if (!focused)
        return;
    setSelectionValue(valueSelection(ItemStatusValues().MultiUserMode()), ToDoShowInScheduleStatement,
                      focused->ShowInSchedule() ? 0 : 1);
}

// ---- the value submenus

void TToDosForm::priorityPopup(QMenu *Menu)
{
    TToDo *focused = valueFocusedToDo();
    // The clicked entry's position in the menu becomes the index that PriorityMIClick translates,
    // so an extra entry placed above the priorities would shift the values. Without a focused
    // to-do the current priority is passed as nullopt, which differs from a real priority of 0.
    BuildPriorityMenu(
        Menu, [this, Menu](QAction *Entry) { PriorityMIClick(int(Menu->actions().indexOf(Entry))); },
        !valueSelection(true).isEmpty(), focused ? std::optional<int>(focused->Priority()) : std::nullopt,
        TablePriorityImages());
}

void TToDosForm::completionPopup(QMenu *Menu)
{
    TToDo *focused = valueFocusedToDo();
    // Here the value travels in the entry's tag, so the order of the entries does not matter,
    // unlike in the priority menu.
    BuildCompletionMenu(
        Menu, [this](QAction *Entry) { CompletionMIClick(int(MenuItemTag(Entry))); },
        !valueSelection(true).isEmpty(), focused ? std::optional<int>(focused->Completion()) : std::nullopt);
}

void TToDosForm::categoryPopup(QMenu *Menu)
{
    TToDo *focused = valueFocusedToDo();
    // Without a focused to-do, -1 is passed as the current category, because 0 can itself be a
    // chosen value.
    BuildCategoryMenu(
        Menu, [this](QAction *Entry) { CategoryMIClick(qint32(MenuItemTag(Entry))); }, CategoryMenuInfos(FDB),
        focused ? focused->Category().idCategory() : -1, !valueSelection(true).isEmpty(),
        [this] { EditCategorTBXMIClick(); }, true);
}

void TToDosForm::statusPopup(QMenu *Menu)
{
    // The focused to-do is passed on even if it is null; whether there is anything to change is
    // told separately by the test of the selection.
    BuildItemStatusSubmenu(Menu, valueFocusedToDo(), !valueSelection(true).isEmpty(),
                           [this](int Status) { StatusMIClick(Status); });
}

void TToDosForm::showCatPopup(QMenu *Menu)
{
    // Reads the view's category filter, not the selection, so this menu is the same whichever
    // to-do has the focus.
    BuildCategoryFilterMenu(
        Menu, [this](QAction *Entry) { ShowCatMIClick(Entry); }, CategoryMenuInfos(FDB),
        FView->ShowCategories());
}

// ---- events, e-mail and print

void TToDosForm::ConvertToDoToEvent(TToDo &ToDo, bool Silent)
{
    // The attachments and the to-do are passed by address, so the to-do has to stay alive until
    // the call returns.
    CreateTaskFromItem(ToDos::EventTitleLinkingTo(ToDo.Link(), ToDo.Subject()), ToDo.TextHTML(),
                       &ToDo.Attachments(), &ToDo, Silent);
}

void TToDosForm::SaveAsAppointmentExecute()
{
    convertSelectedToDos([this](TToDo &ToDo, bool Silent) { ConvertToDoToEvent(ToDo, Silent); });
}

// The shared loop for turning to-dos into something else; the caller supplies the conversion of a
// single to-do. It receives the to-do and whether it should work without an editor.
void TToDosForm::convertSelectedToDos(const std::function<void(TToDo &ToDo, bool Silent)> &Convert)
{
    SaveData();
    // Skipping empty parts matters for an empty selection: the split would otherwise return one
    // empty string, and the test below would not stop.
    const QStringList ids = valueSelection(false).split(u',', Qt::SkipEmptyParts);
    if (ids.isEmpty())
        return;
    const QSet<QString> wanted(ids.begin(), ids.end());
    // Several at once are made without their editors.
    const bool silent = ids.size() > 1;
    // Collected first: a shown editor's own message loop may merge the list meanwhile.
    QList<qint64> order;
    TToDoList &toDos = ToDos();
    // Takes the ids in the order of the loaded list, not of the selection: a selection of "9,4" is
    // converted as 4, 9 if the list holds them that way. Ids that are not in the list drop out.
    for (int i = 0; i < toDos.Count(); ++i)
        if (wanted.contains(QString::number(toDos.Get(i)->idItem())))
            order << toDos.Get(i)->idItem();
    int made = 0;
    // Each to-do is looked up again by id, since a pointer kept from the first loop might no
    // longer be valid after an editor was shown. One that has gone meanwhile is skipped and not
    // counted.
    for (qint64 id : order)
        if (auto *toDo = dynamic_cast<TToDo *>(ToDos().FindItem(id))) {
            Convert(*toDo, silent);
            ++made;
        }
    // Reports the number really converted: with four selected and one gone, it says three. A
    // single conversion gets no message.
    if (made > 1)
        valuesMessage(LangText(valTextItemsStored) + u'\n' + LangText(valTextItemsCreated) + u' ' +
                          ItemCountText(made, valCountKind),
                      valTextInformation, MB_OK | MB_ICONINFORMATION);
}

void TToDosForm::SendMailMIClick()
{
    // Mailing changes nothing in the to-dos, so the selection is asked for without the edit
    // restriction.
    const QString ids = valueSelection(false);
    if (!ids.isEmpty())
        MailCalendarItems(ids, QString(), false, nullptr, false);
}

void TToDosForm::PrintExecute()
{
    // Does nothing as long as no print service is set, which is also when UpdateValueCommands
    // reports CanPrint as false.
    if (ToDosServices().PrintSelected)
        ToDosServices().PrintSelected();
}
