// What the to-do pane's commands do: new to-dos and editors, deleting with its questions, the
// clipboard, events and notes made from to-dos, mail and print. The values set on the selection,
// tags and the list submenus are in todos_sub_form_commands_values.cpp.

#include "modules/todos/todos_sub_form.h"
#include "modules/todos/todo_tree_input.h"

#include "app/core/language.h"
#include "app/utils/date_texts.h"
#include "app/utils/undo_stack.h"
#include "app/widgets/calendar_mail.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "db/db_connection.h"
#include "items/core/categories.h"
#include "items/core/item_services.h"
#include "items/core/item_stream.h"
#include "items/core/item_types.h"
#include "items/modules/meeting_notices.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/views/todo_view.h"
#include "modules/calendar/editor/task_dialog.h"
#include "modules/todos/core/todo_command_rules.h"
#include "modules/todos/core/todo_date_sections.h"
#include "modules/todos/core/todo_pane_commands.h"
#include "modules/todos/editor/todo_dialog.h"
#include "modules/todos/todo_clipboard.h"
#include "modules/todos/todo_tree_rows.h"
#include "modules/todos/todos_services.h"
#include "ui/common/main_window_services.h"
#include "ui/common/properties_dialog.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QScopeGuard>

namespace {

constexpr int pmrTxtItemsStored = 1972;
constexpr int pmrTxtItemsCreated = 1973;
constexpr int pmrTxtInformation = 83;
constexpr int pmrCountKindItems = 4;
constexpr int pmrModuleToDos = 2;
QStringList pmrIDs(const QString &IDs)
{
    return IDs.split(u',', Qt::SkipEmptyParts);
}

} // namespace

// ---- helpers

QString TToDosSubForm::selectedIDsWithChildren(int Mode) const
{
    std::vector<std::unique_ptr<TToDoRowItem>> rows;
    std::vector<TTreeItem *> items;
    TToDoList &toDos = ToDos();
    rows.reserve(size_t(toDos.Count()));
    for (int i = 0; i < toDos.Count(); ++i) {
        rows.push_back(std::make_unique<TToDoRowItem>(toDos.Get(i)));
        items.push_back(rows.back().get());
    }
    return SelectedIDsWithChildren(ToDosVT, items, Mode);
}

int TToDosSubForm::tell(const QString &Text, int TitleID, unsigned Flags)
{
    const QString title = LangText(TitleID);
    return MessageHook ? MessageHook(Text, title, Flags) : ShowWindowMessageBox(this, Text, title, Flags);
}

// ---- adding and editing

void TToDosSubForm::AddMIClick()
{
    ShowNewToDoEditor(0, ListForNewToDo(), FUndoStack, -1);
}

void TToDosSubForm::AddChildMIClick()
{
    if (TToDo *focused = FocusedToDo())
        ShowNewToDoEditor(focused->idItem(), ListForNewToDo(), FUndoStack, -1);
}

void TToDosSubForm::AddAsSiblingExecute()
{
    // The new to-do goes right after the focused one: the rows' order is the to-dos' order first.
    StoreNodeOrder(ToDosVT);
    TToDo *focused = FocusedToDo();
    ShowNewToDoEditor(focused ? focused->idParent() : 0, ListForNewToDo(), FUndoStack,
                      ToDos::ToDoSiblingPosition(focused != nullptr, focused ? focused->Index() : 0));
}

void TToDosSubForm::EditMIClick()
{
    const auto &edit = MainWindowServices().EditItem;
    if (!edit)
        return;
    for (const QString &id : pmrIDs(GetSelection(false)))
        edit(id.toLongLong(), itToDo, false, QString(), FUndoStack);
}

// ---- deleting

void TToDosSubForm::selectSectionRows(TTreeNode *Section)
{
    SelectSectionRows(ToDosVT, ToDosModel, Section);
}

void TToDosSubForm::DeleteMIClick(QObject *Sender)
{
    const bool toTrash = !(CommandModifiers && (CommandModifiers() & Qt::ShiftModifier));
    ToDosVT->EndEditNode();
    const bool wholeSection = FPopupNode && Sender == DeleteMI;
    if (wholeSection) {
        if (Ask(ToDos::PaneDeleteSectionQuestion, ToDos::PaneQuestionTitle, MB_ICONQUESTION | MB_YESNO) !=
            IDYES)
            return;
        // The answer's message loop may have rebuilt the tree.
        if (!FPopupNode)
            return;
        selectSectionRows(FPopupNode);
    }
    const QString all = GetSelection(false);
    const QString writable = GetSelection(true);
    if (all.isEmpty())
        return;
    const QList<ToDos::TPaneDeleteMessage> messages = ToDos::PaneDeleteMessages(
        wholeSection, writable != all, writable.isEmpty(), AnySelectedHasChildren(ToDosVT));
    // The section's question was asked before its rows were selected.
    for (qsizetype i = wholeSection ? 1 : 0; i < messages.size(); ++i) {
        const ToDos::TPaneDeleteMessage &message = messages.at(i);
        if (message.Warning) {
            Ask(message.TextID, ToDos::PaneWarningTitle, MB_ICONWARNING | MB_OK);
            return;
        }
        if (Ask(message.TextID, ToDos::PaneQuestionTitle, MB_ICONQUESTION | MB_YESNO) != IDYES)
            return;
    }
    const QString doomed = selectedIDsWithChildren(2);
    if (doomed.isEmpty() || !FDB || !CancelMeetingsByIDs(*FDB, doomed))
        return;
    // Taken while the deleted rows still show.
    const qint64 next = NextUnselectedItemID(ToDosVT);
    ToDos().DeleteItems(doomed, toTrash, false);
    dropRowsOfFreedToDos();
    RebuildTree(next != 0 ? QString::number(next) : QString());
}

// ---- the clipboard

bool TToDosSubForm::copySelectedToDos()
{
    const QString text = GetSelection(false);
    if (text.isEmpty() || !FDB)
        return false;
    const QString stream = selectedIDsWithChildren(0);
    return CopyToDosToClipboard(FDB, text, stream.isEmpty() ? text : stream);
}

void TToDosSubForm::CopyMIClick()
{
    copySelectedToDos();
}

void TToDosSubForm::CutMIClick()
{
    // The cut to-dos wait in the trash, from where the paste brings them back under their ids; a
    // cleared clipboard then loses nothing.
    if (!ItemModelSettings().TrashEnabled || !copySelectedToDos())
        return;
    // The pane's own delete with its questions; Shift held must not make it final.
    const auto modifiers = CommandModifiers;
    const auto restore = qScopeGuard([this, modifiers] { CommandModifiers = modifiers; });
    CommandModifiers = [] { return Qt::KeyboardModifiers(); };
    DeleteMIClick(Cut);
}

void TToDosSubForm::CopyLinkMIClick()
{
    CopySelectedItemLinks(ToDosVT, true);
}

void TToDosSubForm::PasteMIClick()
{
    // A write of the program (an import, a sync) holds the main connection's transaction: a paste
    // now would be committed or rolled back with it.
    if (!FDB || FDB->InTransaction(1))
        return;
    TTreeNode *row = ToDosModel->nodeOf(ToDosVT->currentIndex());
    TToDo *focused = FocusedToDo();
    const ToDos::TPanePastePlace place =
        ToDos::PanePastePlace(row != nullptr, focused ? focused->idItem() : 0,
                              row ? TDateTime(SectionDay(TopLevelRow(row))) : 0, View().DateMode());
    TCategoryList categories(FDB);
    QStringList ids;
    try {
        ids = PasteToDosFromClipboard(ListForNewToDo(), place.ParentID, place.Date, place.ByStart, categories,
                                      FUndoStack);
    } catch (const EItemStreamError &) {
        // Damaged data on the clipboard: nothing was stored.
        QApplication::beep();
        return;
    }
    RebuildTree(ids.join(u','));
}

// ---- events, notes, mail and print

void TToDosSubForm::convertSelectedToDos(const std::function<void(TToDo &ToDo, bool Silent)> &Convert)
{
    SaveData();
    // Tree order, collected first: an editor's own message loop may merge the list meanwhile.
    QList<qint64> order;
    for (TTreeNode *node : ToDosModel->allNodes())
        if (TToDo *toDo = NodeToDo(node))
            if (ToDosVT->selectionModel()->isSelected(ToDosModel->indexOf(node)))
                order << toDo->idItem();
    if (order.isEmpty())
        return;
    // Several at once are made without their editors.
    const bool silent = order.size() > 1;
    for (qint64 id : order)
        if (auto *toDo = dynamic_cast<TToDo *>(ToDos().FindItem(id)))
            Convert(*toDo, silent);
    if (silent)
        tell(LangText(pmrTxtItemsStored) + u'\n' + LangText(pmrTxtItemsCreated) + u' ' +
                 ItemCountText(int(order.size()), pmrCountKindItems),
             pmrTxtInformation, MB_OK | MB_ICONINFORMATION);
}

void TToDosSubForm::SaveAsAppointmentExecute()
{
    convertSelectedToDos([this](TToDo &ToDo, bool Silent) {
        // Neither the address nor the title can add markup of its own.
        const QString title = ToDos::PaneDroppedItemTitle(ToDo.Link(), ToDo.Subject());
        if (CreateEventHook)
            CreateEventHook(title, ToDo, Silent);
        else
            CreateTaskFromItem(title, ToDo.TextHTML(), &ToDo.Attachments(), &ToDo, Silent);
    });
}

void TToDosSubForm::SaveToDoAsNote(TToDo &ToDo, bool Silent)
{
    const auto &create = ToDosServices().CreateNoteFromItem;
    if (!create || !FDB)
        return;
    create(*FDB, ToDos::PaneDroppedItemTitle(ToDo.Link(), ToDo.Subject()), ToDo.TextHTML(),
           &ToDo.Attachments(), &ToDo, Silent);
}

void TToDosSubForm::SaveNoteExecute()
{
    if (!ToDosServices().CreateNoteFromItem)
        return;
    convertSelectedToDos([this](TToDo &ToDo, bool Silent) { SaveToDoAsNote(ToDo, Silent); });
}

void TToDosSubForm::AdjustDatesExecute()
{
    const auto &move = ToDosServices().MoveItemsDates;
    if (!move)
        return;
    SaveData();
    const QString ids = GetSelection(true);
    if (ids.isEmpty() || !move(&ToDos(), ids, this))
        return;
    ToDos().Store(false);
    UpdateData();
}

void TToDosSubForm::SendMailExecute()
{
    const QString ids = GetSelection(false);
    if (!ids.isEmpty())
        MailCalendarItems(ids, QString(), false, nullptr, false);
}

void TToDosSubForm::PrintExecute()
{
    if (ToDosServices().PrintSelected)
        ToDosServices().PrintSelected();
}

// ---- smaller commands

void TToDosSubForm::GoToItemMIClick()
{
    TToDo *focused = FocusedToDo();
    const auto &select = MainWindowServices().SelectRecord;
    if (!focused || !select)
        return;
    // The pane lists to-dos only, whose module is the to-do window.
    const qint64 id = focused->idItem();
    if (ItemTypeOfID(id) == itToDo)
        select(pmrModuleToDos, id, QString());
}

void TToDosSubForm::PropMIClick()
{
    TToDo *focused = FocusedToDo();
    if (!focused)
        return;
    if (ItemPropertiesHook)
        ItemPropertiesHook(focused);
    else
        ShowItemProperties(this, focused);
}
