// The to-do window's commands: the actions with their keys and states, the tool bar's entries,
// the rows' and cards' menu and the window's Edit menu. What they do is in
// todos_form_commands_run.cpp.

#include "modules/todos/todos_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/undo_stack.h"
#include "app/widgets/command_update_timer.h"
#include "app/widgets/active_edit.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/language_form.h"
#include "app/widgets/menu_shortcuts.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "items/core/categories.h"
#include "items/modules/meeting_notices.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/views/todo_view.h"
#include "modules/todos/core/todo_command_rules.h"
#include "modules/todos/core/todo_date_sections.h"
#include "modules/todos/kanban_frame.h"
#include "modules/todos/todo_tree_rows.h"
#include "ui/common/calendar_logic.h"
#include "ui/common/main_window_services.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>

namespace {

using ToDos::TToDoMove;

// The actions of the window: name, caption, the user's short-cut command (0: none).
const struct TCommandRow
{
    // The name CommandAction looks the action up by; the code below refers to actions only through
    // it.
    const char *Name;
    int Text;
    // A command with a number gets its key from the user's settings in commandsLanguageChanged.
    // One with 0 keeps what setupCommands or setupClipboard gives it, if anything.
    int Shortcut;
} commandRows[] = {
    {"AddToRoot", ToDos::AddToRootText, 411},
    {"AddAsChild", ToDos::AddAsChildText, 413},
    {"AddAsSibling", ToDos::AddAsSiblingText, 414},
    {"Edit", ToDos::EditToDoText, 0},
    {"Delete", ToDos::DeleteToDoText, 0},
    {"DeleteTB", ToDos::DeleteToDoText, 0},
    {"Right", 1922, 405},
    {"Left", 1923, 406},
    {"Up", 1936, 407},
    {"Down", 1937, 408},
    {"Undo", ToDos::UndoText, 0},
    {"Redo", ToDos::RedoText, 0},
    {"SelectAll", ToDos::SelectAllText, 0},
};

// The move of each move action.
const struct TMoveRow
{
    // One action serves both views: updateMoveCommands asks the tree's rule with Move or the
    // board's with BoardMove, depending on which is shown.
    const char *Name;
    TToDoMove Move;
    TToDosForm::TBoardMove BoardMove;
} moveRows[] = {
    {"Right", TToDoMove::Right, TToDosForm::TBoardMove::Right},
    {"Left", TToDoMove::Left, TToDosForm::TBoardMove::Left},
    {"Up", TToDoMove::Up, TToDosForm::TBoardMove::Up},
    {"Down", TToDoMove::Down, TToDosForm::TBoardMove::Down},
};

// The main window merges a module's menus by group: (module + 1) × 256 + the menu's position. The
// Edit menu stands after Go (position 3) and before the main window's own later menus.
const int commandsEditMenuGroup = (2 + 1) * 256 + 4;
const int commandsCalendarModule = 1;

// The caption, and the name screen readers read on the tool bar's button.
void setCommandText(QToolBar *Bar, QAction *Action, const QString &Text)
{
    if (Action->text() != Text)
        Action->setText(Text);
    Action->setToolTip(Text);
    // widgetForAction gives null for an action that is not on the bar, such as Undo. The ampersand
    // marks the access key and would be read out, so "&Delete" becomes "Delete".
    if (Bar)
        if (QWidget *button = Bar->widgetForAction(Action))
            button->setAccessibleName(QString(Text).remove(u'&'));
}

} // namespace

// Finds the action by object name among the window's direct children, so an action of the same
// name inside a frame is not taken. An unknown name gives null, and the callers here use the
// result unchecked: a name passed in must belong to an action already created.
QAction *TToDosForm::CommandAction(const char *Name) const
{
    return findChild<QAction *>(QLatin1String(Name), Qt::FindDirectChildrenOnly);
}

// The order matters. The actions come first, since the tool bar and both menus are built from
// them; then the menus, since commandsLanguageChanged writes their captions and ends in
// UpdateCommands, which reads DeleteMI. The timer and its signals come last.
void TToDosForm::setupCommands()
{
    // Held as a replaceable function: CutMIClick swaps in one that reports no keys while it
    // deletes, so that a held Shift does not make the cut final.
    CommandModifiers = [] { return QGuiApplication::queryKeyboardModifiers(); };
    for (const TCommandRow &row : commandRows)
        AddWindowCommand(this, row.Name, row.Text);
    // Shift+Del deletes for good: the command reads the keys held.
    CommandAction("Delete")->setShortcuts(
        {QKeySequence(Qt::Key_Delete), QKeySequence(Qt::SHIFT | Qt::Key_Delete)});
    CommandAction("Undo")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    CommandAction("Redo")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    CommandAction("SelectAll")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));

    connect(CommandAction("AddToRoot"), &QAction::triggered, this, [this] { AddSBClick(this); });
    connect(CommandAction("AddAsChild"), &QAction::triggered, this, [this] { AddChildSBClick(); });
    connect(CommandAction("AddAsSibling"), &QAction::triggered, this, [this] { AddAsSiblingExecute(); });
    connect(CommandAction("Edit"), &QAction::triggered, this, [this] { EditSBClick(); });
    // Two actions with one handler, which is told which of them was used. Only Delete has keys,
    // and only DeleteTB changes its caption with the selected to-do.
    for (const char *name : {"Delete", "DeleteTB"}) {
        QAction *action = CommandAction(name);
        connect(action, &QAction::triggered, this, [this, action] { DeleteSBClick(action); });
    }
    connect(CommandAction("Right"), &QAction::triggered, this, [this] { RightSBClick(); });
    connect(CommandAction("Left"), &QAction::triggered, this, [this] { LeftSBClick(); });
    connect(CommandAction("Up"), &QAction::triggered, this, [this] { UpSBClick(); });
    connect(CommandAction("Down"), &QAction::triggered, this, [this] { DownSBClick(); });
    connect(CommandAction("Undo"), &QAction::triggered, this, [this] { UndoExecute(); });
    connect(CommandAction("Redo"), &QAction::triggered, this, [this] { RedoExecute(); });
    connect(CommandAction("SelectAll"), &QAction::triggered, this, [this] { SelectAllExecute(); });

    if (TopTB) {
        TopTB->addSeparator();
        for (const char *name : {"AddToRoot", "Edit", "DeleteTB", "Right", "Left", "Up", "Down"})
            TopTB->addAction(CommandAction(name));
        // The bar makes the button when the action is added, so it can be named only after the
        // loop.
        TopTB->widgetForAction(CommandAction("AddToRoot"))->setObjectName(QStringLiteral("AddBtn"));
    }
    fillToDoPM();
    fillEditMenu();
    commandsLanguageChanged();

    ToDosVT->setContextMenuPolicy(Qt::CustomContextMenu);
    // The states are set first and the menu opened second, so it never shows those of an earlier
    // row. A scroll area reports the position in its viewport's coordinates, hence the mapping
    // through the viewport.
    connect(ToDosVT, &QWidget::customContextMenuRequested, this, [this](const QPoint &Pos) {
        ToDoPMPopup(ToDosVT, Pos);
        ToDoPM->popup(ToDosVT->viewport()->mapToGlobal(Pos));
    });
    if (KanbanFrame1)
        for (TListTreeView *column : KanbanFrame1->Columns()) {
            column->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(column, &QWidget::customContextMenuRequested, this, [this, column](const QPoint &Pos) {
                ToDoPMPopup(column, Pos);
                ToDoPM->popup(column->viewport()->mapToGlobal(Pos));
            });
        }
    // A row the menu was opened on goes with the rows.
    connect(ToDosModel, &QAbstractItemModel::modelAboutToBeReset, this, [this] { FPopupNode = nullptr; });
    connect(ToDosModel, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { FPopupNode = nullptr; });
    connect(ToDosModel, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { FPopupNode = nullptr; });

    // The states follow the focus, the selection and the rebuilds once the events of a change have
    // run, so that a key finds its command enabled or not as the menus show it.
    FCommandUpdateTimer = NewCommandUpdateTimer(this, [this] { UpdateCommands(); });
    QTimer *timer = FCommandUpdateTimer;
    // Starting a running timer begins its wait again, so signals that come close together, such as
    // a rebuild that also moves the selection, share one update. The timer is also the
    // connections' context: they end with it.
    const auto later = [timer] { timer->start(); };
    connect(this, &TToDosForm::treeRebuilt, timer, later);
    connect(ToDosVT->selectionModel(), &QItemSelectionModel::selectionChanged, timer, later);
    connect(ToDosVT->selectionModel(), &QItemSelectionModel::currentChanged, timer, later);
    if (KanbanFrame1)
        for (TListTreeView *column : KanbanFrame1->Columns()) {
            connect(column->selectionModel(), &QItemSelectionModel::selectionChanged, timer, later);
            connect(column->selectionModel(), &QItemSelectionModel::currentChanged, timer, later);
        }
    UpdateCommands();
}

void TToDosForm::fillToDoPM()
{
    ToDoPM = new QMenu(this);
    ToDoPM->setObjectName(QStringLiteral("ToDoPM"));
    // The menu's own entries: the properties of the focused to-do, and Delete, which from the menu on
    // a section row takes the whole section.
    PropMI = ToDoPM->addAction(QString());
    PropMI->setObjectName(QStringLiteral("PropMI"));
    connect(PropMI, &QAction::triggered, this, [this] { PropMIClick(); });
    ToDoPM->addAction(CommandAction("AddToRoot"));
    ToDoPM->addAction(CommandAction("AddAsChild"));
    ToDoPM->addAction(CommandAction("AddAsSibling"));
    ToDoPM->addSeparator();
    // An action of its own, not the Delete command, so that DeleteSBClick can tell a deletion
    // asked for in this menu from the key or the tool bar. setupClipboard also uses it as the
    // place to insert Cut, Copy, Paste and CopyLink.
    DeleteMI = ToDoPM->addAction(QString());
    DeleteMI->setObjectName(QStringLiteral("DeleteMI"));
    connect(DeleteMI, &QAction::triggered, this, [this] { DeleteSBClick(DeleteMI); });
    ToDoPM->addSeparator();
    GrCollapseMI = ToDoPM->addAction(QString());
    GrCollapseMI->setObjectName(QStringLiteral("GrCollapseMI"));
    GrExpandMI = ToDoPM->addAction(QString());
    GrExpandMI->setObjectName(QStringLiteral("GrExpandMI"));
    // Looks only at the root's children and passes over those that are not sections, so to-dos
    // keep their own folding. Each connection below holds its own copy of the lambda.
    const auto foldSections = [this](bool Expand) {
        const TTreeNode *root = ToDosModel->root();
        for (int r = 0; r < root->childCount(); ++r)
            if (ToDos::ToDoRowIsSection(root->child(r)->kind))
                ToDosVT->setExpanded(ToDosModel->indexOf(root->child(r)), Expand);
    };
    connect(GrCollapseMI, &QAction::triggered, this, [foldSections] { foldSections(false); });
    connect(GrExpandMI, &QAction::triggered, this, [foldSections] { foldSections(true); });
    ToDoPM->addSeparator();
    for (QMenu *values : {PriorityMI, CompletionMI, CategoryMI, StatusMI})
        if (values)
            ToDoPM->addMenu(values);
    for (QAction *action : {ShowInSch, ReadOnly, ExpandCollapseAll})
        if (action)
            ToDoPM->addAction(action);
    ToDoPM->addSeparator();
    ConvertToSMI = ToDoPM->addMenu(QString());
    ConvertToSMI->setObjectName(QStringLiteral("ConvertToSMI"));
    if (SaveAsAppointment)
        ConvertToSMI->addAction(SaveAsAppointment);
    for (QAction *action : {SendMail, Print})
        if (action)
            ToDoPM->addAction(action);
}

void TToDosForm::fillEditMenu()
{
    // A menu bar of the window's own, never shown: the main window takes its menus into its bar.
    ToDosTBX = new QMenuBar(this);
    ToDosTBX->setObjectName(QStringLiteral("ToDosTBX"));
    // On macOS a native menu bar would go to the system's bar at the top of the screen instead of
    // staying a hidden source of menus.
    ToDosTBX->setNativeMenuBar(false);
    ToDosTBX->hide();
    ToDoEditMI = ToDosTBX->addMenu(QString());
    ToDoEditMI->setObjectName(QStringLiteral("ToDoEditMI"));
    // The group works out as 3 × 256 + 4 = 772.
    ToDoEditMI->menuAction()->setProperty("groupIndex", commandsEditMenuGroup);
    ToDoEditMI->addAction(CommandAction("Undo"));
    ToDoEditMI->addAction(CommandAction("Redo"));
    ToDoEditMI->addSeparator();
    ToDoEditMI->addAction(CommandAction("Delete"));
    ToDoEditMI->addAction(CommandAction("SelectAll"));
    ToDoEditMI->addSeparator();
    for (QMenu *values : {PriorityMI, CompletionMI, CategoryMI, StatusMI})
        if (values)
            ToDoEditMI->addMenu(values);
    ToDoEditMI->addSeparator();
    for (QAction *action : {HideCompl, ShowNumber})
        if (action)
            ToDoEditMI->addAction(action);
    if (ShowCatMI)
        ToDoEditMI->addMenu(ShowCatMI);
    // Separators get the group as well. An entry added later has to set it itself, as
    // setupClipboard does with the value it reads from Delete.
    for (QAction *action : ToDoEditMI->actions())
        action->setProperty("groupIndex", commandsEditMenuGroup);
    // The timer may still be waiting when the menu opens, so the states are brought up to date
    // here directly.
    connect(ToDoEditMI, &QMenu::aboutToShow, this, [this] {
        UpdateValueCommands();
        UpdateCommands();
    });
}

// Also gives the first captions, called from setupCommands. The user's short-cuts are read again
// with each call.
void TToDosForm::commandsLanguageChanged()
{
    for (const TCommandRow &row : commandRows) {
        QAction *action = CommandAction(row.Name);
        setCommandText(TopTB, action, LangText(row.Text));
        // Setting a key replaces all keys of an action, so the test for 0 keeps, for example, both
        // Del and Shift+Del on Delete.
        if (row.Shortcut != 0)
            action->setShortcut(ShortCutToKeySequence(LookupShortcut(row.Shortcut, true)));
    }
    GrCollapseMI->setText(LangText(ToDos::CollapseSectionsText));
    GrExpandMI->setText(LangText(ToDos::ExpandSectionsText));
    ConvertToSMI->setTitle(LangText(ToDos::ConvertToText));
    ToDoEditMI->setTitle(LangText(ToDos::EditMenuText));
    // Cut is null until setupClipboard has run, and the first call from setupCommands may come
    // before that; clipboardLanguageChanged would then go through null pointers.
    if (Cut)
        clipboardLanguageChanged();
    // Has to come last: the loop gave DeleteTB and the four moves their table captions, and this
    // puts back those that fit the selection and the view shown.
    UpdateCommands();
}

// A widget inside the tree, such as an editor open in a row, counts as the tree's focus. It is
// false when no widget of the application has the focus, and while the board is shown.
bool TToDosForm::treeFocused() const
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && !BoardShown() && (focus == ToDosVT || ToDosVT->isAncestorOf(focus));
}

bool TToDosForm::boardFocused() const
{
    return KanbanFrame1 && BoardShown() && KanbanFrame1->ColumnFocused();
}

int TToDosForm::selectedCount() const
{
    if (BoardShown())
        return KanbanFrame1 ? KanbanFrame1->SelectedCount() : 0;
    return DisplayedToDoCount(true);
}

// The board keeps only the ID of its focused card, with 0 for none, so the to-do is looked up in
// the list. Callers must expect null: it also comes back when the ID leads to no to-do.
TToDo *TToDosForm::commandFocusedToDo() const
{
    if (!BoardShown())
        return FocusedToDo();
    if (!KanbanFrame1 || KanbanFrame1->FFocusedID == 0)
        return nullptr;
    return dynamic_cast<TToDo *>(ToDos().FindItem(KanbanFrame1->FFocusedID));
}

// Needs both a focused to-do and a selection, since either can exist without the other: the
// current row may be deselected.
bool TToDosForm::SomethingSelected() const
{
    if (BoardShown())
        return KanbanFrame1 && KanbanFrame1->FFocusedID != 0 && KanbanFrame1->SelectedCount() > 0;
    return FocusedToDo() && !ToDosVT->selectionModel()->selectedRows().isEmpty();
}

// Sets the states from the focus, the selection and the view shown. It runs from the timer, before
// either menu opens and after a language change, so it has to work with nothing focused or
// selected.
void TToDosForm::UpdateCommands()
{
    const bool board = BoardShown();
    const int selected = selectedCount();
    TToDo *focused = commandFocusedToDo();
    const bool view = treeFocused() || boardFocused();

    // On the board the number of selected cards decides alone; the tree must also have a focused
    // to-do.
    CommandAction("Edit")->setEnabled(ToDos::ToDoEditEnabled(selected) && (board || focused));
    // Adding beside a to-do is for the tree only. FocusedToDo is tested before its category is
    // read, as it may be null.
    const bool beside =
        !board && ToDos::ToDoAddBesideEnabled(FocusedListReadOnly(), FocusedToDo() != nullptr,
                                              int(ToDosVT->selectionModel()->selectedRows().size()),
                                              FocusedToDo() && FocusedToDo()->Category().ReadOnly());
    CommandAction("AddAsChild")->setEnabled(beside);
    CommandAction("AddAsSibling")->setEnabled(beside);
    updateDeleteCommands();
    updateMoveCommands();

    const auto &sidebarFocused = MainWindowServices().SidebarFocused;
    // The service may not be set, and calling an empty function would throw, so it is tested
    // first.
    const bool sidebar = sidebarFocused && sidebarFocused();
    CommandAction("Undo")->setEnabled(ToDos::ToDoUndoEnabled(
        view, sidebar, ToDoUndoStack && ToDoUndoStack->CanUndo(), ActiveEditCanUndo()));
    CommandAction("Redo")->setEnabled(ToDos::ToDoUndoEnabled(
        view, sidebar, ToDoUndoStack && ToDoUndoStack->CanRedo(), ActiveEditCanRedo()));
    CommandAction("SelectAll")->setEnabled(ToDos::ToDoSelectAllEnabled(view, ActiveEditCanSelectAll()));
    UpdateMoreCommands();
    // Must follow updateDeleteCommands: Cut is enabled by whether Delete is, and would otherwise
    // go by the state before this change.
    UpdateClipboardCommands();
}

// Gathers the facts, leaves the decision to the delete rules and then applies it to the three
// delete entries. The read-only checks that go through the selection are made only for the view
// that has the focus.
void TToDosForm::updateDeleteCommands()
{
    const int selected = selectedCount();
    TToDo *focused = commandFocusedToDo();
    ToDos::TDeleteEnableInput in;
    in.TreeFocused = treeFocused();
    in.BoardFocused = boardFocused();
    in.HasFocusedToDo = focused != nullptr;
    in.Selected = selected;
    in.ListReadOnly = FocusedListReadOnly();
    in.MultiUser = ItemStatusValues().MultiUserMode();
    if (in.TreeFocused && in.MultiUser)
        in.SelectionHasReadOnly = SelectionHasReadOnly(ToDosVT);
    if (in.BoardFocused && selected > 0) {
        // The rows own the items, and the second vector only borrows pointers to them, so the rows
        // have to live until both calls below are done.
        std::vector<std::unique_ptr<TToDoRowItem>> rows = loadedToDoItems();
        std::vector<TTreeItem *> items;
        for (const auto &row : rows)
            items.push_back(row.get());
        // Compares two lists of the same selection. They are equal only if mode 2 leaves out
        // nothing that mode 0 gives: with to-dos 5 and 6 in one and only 5 in the other, the
        // selection does not count as all writable.
        in.BoardAllWritable = KanbanFrame1->SelectedIDsWithChildren(items, 2) ==
                              KanbanFrame1->SelectedIDsWithChildren(items, 0);
    }
    in.EditCanDelete = ActiveEditCanDelete();
    in.MenuOnSection = FPopupNode != nullptr;

    // The special captions need exactly one selected to-do in a focused view. The flag also guards
    // the calls below: where it is false, focused may be null and is not read.
    const bool one = selected == 1 && (in.TreeFocused || in.BoardFocused) && focused;
    const int caption = ToDos::ToDoDeleteCaption(one, one && focused->OrganizerCancelled(),
                                                 one && HasActiveInvitees(focused, true));
    setCommandText(TopTB, CommandAction("DeleteTB"), LangText(caption));
    CommandAction("DeleteTB")->setEnabled(ToDos::ToDoDeleteTBEnabled(in));
    CommandAction("Delete")->setEnabled(ToDos::ToDoDeleteEnabled(in));
    // Copied only after Delete has its new state. The menu entry takes Delete's general caption,
    // not the one chosen for the tool bar.
    DeleteMI->setText(CommandAction("Delete")->text());
    DeleteMI->setEnabled(CommandAction("Delete")->isEnabled());
}

// For the board the tree's input keeps its defaults, and BoardMoveEnabled decides from the board's
// side. The captions are set again each time, as they depend on which view is shown.
void TToDosForm::updateMoveCommands()
{
    const bool board = BoardShown();
    ToDos::TTreeMoveInput in;
    if (!board) {
        in.TreeFocused = treeFocused();
        in.ListReadOnly = FocusedListReadOnly();
        in.ViewMode = FView->ViewMode();
        in.HasFocusedToDo = FocusedToDo() != nullptr;
        in.CanIndent = in.TreeFocused && CanIndentSelection(ToDosVT);
        in.CanOutdent = in.TreeFocused && CanOutdentSelection(ToDosVT);
        const QModelIndex current = ToDosVT->currentIndex();
        if (current.isValid()) {
            in.FirstAmongSiblings = current.row() == 0;
            // Rows count from 0: the last of three siblings is row 2, and 2 + 1 < 3 is false, so
            // it has no next one.
            in.HasNextSibling = current.row() + 1 < ToDosModel->rowCount(current.parent());
            // The row above on the screen, which may be the parent or a row deep in the branch
            // before, not necessarily a sibling. The flag below is also true when there is no row
            // above at all.
            const QModelIndex above = ToDosVT->indexAbove(current);
            in.RowAboveIsFirstRow = !above.isValid() || above == ToDosModel->index(0, 0);
        }
    }
    for (const TMoveRow &row : moveRows) {
        QAction *action = CommandAction(row.Name);
        const int caption = ToDos::ToDoMoveCaption(row.Move, board);
        SetTag(action, -caption);
        setCommandText(TopTB, action, LangText(caption));
        action->setEnabled(board ? BoardMoveEnabled(row.BoardMove) : ToDos::TreeMoveEnabled(row.Move, in));
    }
}

// Prepares the menu for the place it was asked for; the caller opens it afterwards. The clicked
// row has to be noted before UpdateCommands, which takes it as the sign that Delete is meant for a
// section.
void TToDosForm::ToDoPMPopup(QWidget *Control, const QPoint &Pos)
{
    // Cleared first, so that a menu opened on a card, a to-do or empty space does not keep the
    // section of an earlier one.
    FPopupNode = nullptr;
    if (Control == ToDosVT && !BoardShown()) {
        // Below the last row indexAt gives an invalid index, so the node is tested before its kind
        // is read.
        TTreeNode *row = ToDosModel->nodeOf(ToDosVT->indexAt(Pos));
        if (row && ToDos::ToDoRowIsSection(row->kind))
            FPopupNode = row;
    }
    UpdateValueCommands();
    UpdateCommands();
    TToDo *focused = commandFocusedToDo();
    ToDos::TToDoMenuInput in;
    in.SomethingSelected = SomethingSelected();
    in.FocusedReadOnly = focused && focused->ReadOnly();
    in.HasFocused = focused != nullptr;
    in.OnSection = FPopupNode != nullptr;
    in.CalendarEnabled = ModuleEnabled[commandsCalendarModule];
    in.Selected = selectedCount();
    const ToDos::TToDoMenuState state = ToDos::ToDoMenuStateOf(in);
    PropMI->setVisible(state.Properties);
    GrCollapseMI->setVisible(state.Sections);
    GrExpandMI->setVisible(state.Sections);
    // A submenu's entry is hidden through its menuAction; setVisible on the QMenu itself would act
    // on the pop-up window.
    for (QMenu *values : {PriorityMI, CompletionMI, CategoryMI, StatusMI})
        if (values)
            values->menuAction()->setVisible(state.Values);
    ConvertToSMI->menuAction()->setVisible(state.ConvertVisible);
    ConvertToSMI->menuAction()->setEnabled(state.ConvertEnabled);
    // The convert-to submenu also shows for notes made from to-dos.
    UpdateMoreCommands();
}
