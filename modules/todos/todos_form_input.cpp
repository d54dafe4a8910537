// What the to-do tree does with the user's ticks and the quick-add row: completing and reopening
// to-dos with their check boxes (mouse and Space), typing a new to-do into the quick-add row and
// storing it in the focused list, and the date-mode commands with the one-time question about the
// scope of view options.

#include "modules/todos/todos_form.h"
#include "modules/todos/todo_tree_input.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/calendar_mail.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/event_filter_function.h"
#include "app/widgets/language_form.h"
#include "app/widgets/list_header.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "db/db_connection.h"
#include "items/core/undo_database.h"
#include "items/modules/meeting_notices.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/views/todo_view.h"
#include "modules/todos/core/todo_date_sections.h"
#include "modules/todos/core/todo_edit_rules.h"
#include "modules/todos/core/todo_input_rules.h"
#include "modules/todos/core/todo_tree_rules.h"
#include "modules/todos/kanban_frame.h"
#include "modules/todos/todo_tree_rows.h"
#include "ui/common/inplace_editors.h"
#include "ui/common/view_header_layout.h"
#include "ui/common/view_load_threads.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QFocusEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace {

// Captions of the date-mode commands: none, by due date, by start date, one section per day.
constexpr int inputTxtByNone = 899;
// Text numbers for LangText; setupInput also puts them, negated, on the actions as their tag.
constexpr int inputTxtByDueDate = 934;
constexpr int inputTxtByStartDate = 8553;
constexpr int inputTxtByDetailed = 1958;

} // namespace

// A failure thrown through the tree would leave it half way through its event.
void TToDosForm::raiseCurrentLater()
{
    // Call this only from inside a catch block, as elsewhere there is no current exception to
    // keep. The captured pointer holds the exception until the event loop runs the queued call and
    // throws it there.
    QMetaObject::invokeMethod(
        this, [Error = std::current_exception()] { std::rethrow_exception(Error); }, Qt::QueuedConnection);
}

// A hook that is set takes over the mailing completely; otherwise the program's own routine does
// it. Both get the to-do by its id, not as an object.
void TToDosForm::mailUpdate(TToDo &ToDo, const QString &Recipients)
{
    const QString id = QString::number(ToDo.idItem());
    if (MeetingNoticeHooks().MailCalendarItems)
        MeetingNoticeHooks().MailCalendarItems(id, Recipients, false, nullptr, false, false);
    else
        MailCalendarItems(id, Recipients, true, nullptr, false);
}

// Milliseconds since the epoch, unless InputClock supplies a time of its own.
qint64 TToDosForm::inputNow() const
{
    return InputClock ? InputClock() : QDateTime::currentMSecsSinceEpoch();
}

// Wires up everything the user can tick, click or type here. Both trees, their models and FView
// must exist already, as they are used at once.
void TToDosForm::setupInput()
{
    const struct
    {
        QAction *TToDosForm::*Member;
        const char *Name;
        int Tag;
        int Text;
    } dateModes[] = {
        {&TToDosForm::ByNone, "ByNone", ToDos::tagByNone, inputTxtByNone},
        {&TToDosForm::ByDueDate, "ByDueDate", ToDos::tagByDueDate, inputTxtByDueDate},
        {&TToDosForm::ByStartDate, "ByStartDate", ToDos::tagByStartDate, inputTxtByStartDate},
        {&TToDosForm::ByDetailed, "ByDetailed", ToDos::tagByDetailed, inputTxtByDetailed},
    };
    for (const auto &d : dateModes) {
        auto *action = new QAction(LangText(d.Text), this);
        action->setObjectName(QString::fromLatin1(d.Name));
        // The mode number travels with the action: DateModeExecute and DateModeUpdate read it back
        // from the data.
        action->setData(d.Tag);
        action->setCheckable(true);
        // The window's translation gives it the caption again when the language changes.
        SetTag(action, -d.Text);
        connect(action, &QAction::triggered, this, [this, action] { DateModeExecute(action); });
        this->*d.Member = action;
    }
    // Comes after the loop because it goes through all four actions.
    DateModeUpdate();

    EditAddNewTimer = new QTimer(this);
    EditAddNewTimer->setObjectName(QStringLiteral("EditAddNewTimer"));
    EditAddNewTimer->setSingleShot(true);
    EditAddNewTimer->setInterval(100);
    connect(EditAddNewTimer, &QTimer::timeout, this, [this] { EditAddNewTimerTimer(); });

    // The quick-add row opens its editor itself (its click, the focus, a double click's timer).
    ToDosAddNewVT->OnCreateEditor = [this](const QModelIndex &Node, int Column) {
        return ToDosVTCreateEditor(ToDosAddNewVT, Node, Column);
    };
    ToDosAddNewVT->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // Asked before a box changes, while nodeChecked below reports a change already made. A refusal
    // here therefore keeps the completion code from running.
    ToDosModel->setChecking([this](TTreeNode &Node, bool Checked) { return ToDosVTChecking(Node, Checked); });
    connect(ToDosModel, &TTreeModel::nodeChecked, this,
            [this](TTreeNode *Node) { ToDoCheckToggled(ToDosVT, Node); });
    connect(AddNewModel, &TTreeModel::nodeChecked, this,
            [this](TTreeNode *Node) { ToDosAddNewVTChecked(Node); });

    // The check boxes are toggled here, by mouse and by Space, for both trees alike: a tree with
    // in-place editors would otherwise keep their clicks from the row's box. A click on a box
    // neither selects nor focuses its row.
    auto pressedOnBox = std::make_shared<QPersistentModelIndex>();
    // The viewports are compared by address only: while the window goes, a tree may be half
    // destroyed when its last events arrive.
    QWidget *treeViewport = ToDosVT->viewport();
    QWidget *addNewViewport = ToDosAddNewVT->viewport();
    // One filter serves both trees and their viewports. The index of the pressed box is shared
    // between the press and the release, and being persistent it follows its row or becomes
    // invalid when the row goes.
    auto *filter = new TEventFilterFunction(
        this, [=, this, alive = FMembersAlive.Alive](QObject *Watched, QEvent *Event) {
            // Tested before any member is touched, since events can still arrive while the form's
            // members are being destroyed.
            if (!*alive)
                return false;
            TListTreeView *tree = nullptr;
            if (Watched == treeViewport || Watched == ToDosVT)
                tree = ToDosVT;
            else if (Watched == addNewViewport || Watched == ToDosAddNewVT)
                tree = ToDosAddNewVT;
            if (!tree)
                return false;
            // Mouse events are taken from the viewport, keys and focus from the tree itself; the
            // flag keeps one from being handled in the place of the other.
            const bool onViewport = Watched == treeViewport || Watched == addNewViewport;
            switch (Event->type()) {
            case QEvent::MouseButtonPress:
            // Qt sends a double click in place of the second press, so it has to arm the box too.
            // Two quick clicks on a box then toggle it twice.
            case QEvent::MouseButtonDblClick: {
                auto *mouse = static_cast<QMouseEvent *>(Event);
                if (!onViewport || mouse->button() != Qt::LeftButton)
                    return false;
                const QPoint pos = mouse->position().toPoint();
                const QModelIndex index = tree->indexAt(pos);
                *pressedOnBox = index.isValid() && IsPointOnCheckbox(tree, pos)
                                    ? QPersistentModelIndex(index.siblingAtColumn(0))
                                    : QPersistentModelIndex();
                // Consuming the press is what keeps the row from being selected or focused.
                if (pressedOnBox->isValid())
                    return true;
                if (Event->type() != QEvent::MouseButtonDblClick)
                    return false;
                return ToDosVTDblClick(tree, pos);
            }
            case QEvent::FocusIn:
                // Tabbing onto the quick-add row opens it for typing.
                if (tree == ToDosAddNewVT && !onViewport) {
                    const Qt::FocusReason reason = static_cast<QFocusEvent *>(Event)->reason();
                    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
                        // The editor is opened only after the focus event is over. By then the
                        // form may be gone or the focus elsewhere, so both are checked again.
                        const QPointer<TToDosForm> self(this);
                        QMetaObject::invokeMethod(
                            this,
                            [self] {
                                if (self && self->ToDosAddNewVT->hasFocus())
                                    self->activateQuickAdd(false);
                            },
                            Qt::QueuedConnection);
                    }
                }
                return false;
            case QEvent::MouseButtonRelease: {
                auto *mouse = static_cast<QMouseEvent *>(Event);
                if (!onViewport || mouse->button() != Qt::LeftButton)
                    return false;
                const QPoint pos = mouse->position().toPoint();
                // Taken out and reset before the toggle, because toggling can open a question
                // whose message loop delivers further mouse events.
                const QPersistentModelIndex pressed = *pressedOnBox;
                *pressedOnBox = QPersistentModelIndex();
                if (pressed.isValid()) {
                    // The box changes only if the button is released on the box where it was
                    // pressed; moving off it first calls the click off.
                    if (IsPointOnCheckbox(tree, pos) && tree->indexAt(pos).siblingAtColumn(0) == pressed) {
                        // A to-do still open in the quick-add row is stored before another one is
                        // ticked.
                        if (tree == ToDosVT)
                            CommitQuickAdd(false);
                        toggleCheckAt(tree, pressed);
                    }
                    // The press was kept from the tree, so the release is kept from it as well,
                    // even when nothing was toggled.
                    return true;
                }
                inputClick(tree, pos);
                return false;
            }
            case QEvent::KeyPress: {
                auto *key = static_cast<QKeyEvent *>(Event);
                if (onViewport)
                    return false;
                if (tree == ToDosAddNewVT)
                    return ToDosAddNewVTKeyDown(key);
                // With an editor open the space belongs to the text being typed, and with Ctrl or
                // Alt held the key is left to the tree.
                if (key->key() == Qt::Key_Space &&
                    !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !ToDosVT->IsEditing() &&
                    ToDosVT->currentIndex().isValid()) {
                    toggleCheckAt(ToDosVT, ToDosVT->currentIndex());
                    return true;
                }
                return false;
            }
            default:
                return false;
            }
        });
    // Trees and viewports each need the filter, as Qt delivers keys to the one and mouse events to
    // the other.
    for (TListTreeView *tree : {ToDosVT, ToDosAddNewVT}) {
        tree->installEventFilter(filter);
        tree->viewport()->installEventFilter(filter);
    }
    // The model is reset by every rebuild; the selection model stays, so the connection holds.
    connect(ToDosVT->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { quickAddFocusChanged(); });
}

// Returns the button's code, such as IDYES. While the box is open a message loop runs, so callers
// must look up rows and to-dos again afterwards.
int TToDosForm::askInput(int TextID, int TitleID, unsigned Flags)
{
    const QString text = LangText(TextID);
    const QString title = LangText(TitleID);
    return ToDosMessageHook ? ToDosMessageHook(text, title, Flags)
                            : ShowWindowMessageBox(this, text, title, Flags);
}

// Null while the model is missing or empty. Ask again after any step that can rebuild the row
// instead of keeping the pointer.
TTreeNode *TToDosForm::quickAddRow() const
{
    TTreeNode *root = AddNewModel ? AddNewModel->root() : nullptr;
    return root && root->childCount() > 0 ? root->child(0) : nullptr;
}

// ---- completion check boxes

bool TToDosForm::toggleCheckAt(TListTreeView *Tree, const QModelIndex &Index)
{
    return ToggleRowCheckBox(qobject_cast<TTreeModel *>(Tree->model()), Index);
}

bool TToDosForm::ToDosVTChecking(TTreeNode &Node, bool Checked)
{
    Q_UNUSED(Checked);
    // While loading, the boxes are set from the to-dos themselves, so even read-only ones must be
    // let through.
    if (Loading())
        return true;
    const TToDo *toDo = NodeToDo(&Node);
    // Rows without a to-do, such as section rows, and read-only to-dos refuse the tick.
    return toDo && !toDo->ReadOnly();
}

// Carries a tick that has already been made over to the to-do. The questions come first, then the
// change to it and its ancestors, then mail and storing, and last a queued refresh. Tree may also
// be a column of the board, so steps that concern the to-do tree alone depend on onTree.
void TToDosForm::ToDosVTChecked(TListTreeView *Tree, TTreeNode *Node)
{
    if (Loading() || !Node || !Tree)
        return;
    TToDo *toDo = NodeToDo(Node);
    if (!toDo)
        return;
    const bool onTree = Tree == ToDosVT;
    // A question's message loop lets a merge rebuild the tree (or refill the board): the row and
    // even the to-do object may be gone afterwards, so both are found again by id in the same tree
    // and the box's new state is kept.
    const QPointer<TListTreeView> tree(Tree);
    const qint64 id = toDo->idItem();
    const bool ticked = Node->checked;
    const auto findAgain = [&]() -> bool {
        auto *model = tree ? qobject_cast<TTreeModel *>(tree->model()) : nullptr;
        toDo = dynamic_cast<TToDo *>(ToDos().FindItem(id));
        Node = model ? FindNodeByID(tree, id) : nullptr;
        if (!toDo || !Node)
            return false;
        if (Node->checked != ticked)
            model->setNodeChecked(Node, ticked);
        return true;
    };
    NotesMemExit(Tree);
    if (!tree || !findAgain())
        return;
    if (ToDos::ParentCompletionToAsk(Settings::ToDos.CalcParentCompletion)) {
        const bool yes = askInput(ToDos::ParentCompletionQuestionText, ToDos::ToDoQuestionTitleText,
                                  MB_YESNO | MB_ICONQUESTION) == IDYES;
        Settings::ToDos.CalcParentCompletion = ToDos::CalcParentCompletionAfterAnswer(yes);
        // Two settings objects hold this value, so the answer is written to both.
        ToDoSettings().CalcParentCompletion = Settings::ToDos.CalcParentCompletion;
        if (!findAgain())
            return;
    }
    const int answer = AskSendInviteUpdates(toDo, false);
    // The invitation question waited in its own message loop too.
    if ((answer == NoticeYes || answer == NoticeNo) && !findAgain())
        return;
    // Fetched only now, as the tree is known to have survived the questions.
    auto *model = qobject_cast<TTreeModel *>(tree->model());
    if (onTree) {
        // The rebuild that follows lays the columns out from the view again.
        TViewHeaderLayout layout(*FView);
        SaveHeaderLayout(ToDosVT->header(), &layout);
    }

    const ToDos::TCompletionToggle toggle =
        ToDos::CompletionAfterToggle(Node->checked, toDo->Completion(), Settings::ToDos.CalcParentCompletion);
    // Reached when the tick does not alter the completion; nothing is stored then.
    if (!toggle.Changed) {
        // Unticking a to-do that was only partly done: the box shows what the to-do is.
        model->setNodeChecked(Node, toDo->Completion() == 100);
        return;
    }
    TToDoList &toDos = ToDos();
    toDo->SetCompletion(toggle.Completion);
    // A reopened to-do cannot stay below a finished parent, so the change climbs from parent to
    // parent.
    if (toggle.ReopenAncestors) {
        QList<qint64> seen;
        // Stops at a to-do without a parent, at a parent that is not loaded, or at an id met
        // before. If A and B name each other as parent, the climb from A visits B and A and ends
        // when B comes up again.
        for (qint64 parent = toDo->idParent(); parent != 0 && !seen.contains(parent);) {
            seen << parent;
            auto *ancestor = dynamic_cast<TToDo *>(toDos.FindItem(parent));
            if (!ancestor)
                break;
            const int reopened = ToDos::AncestorCompletionAfterReopen(ancestor->Completion());
            if (reopened != ancestor->Completion())
                ancestor->SetCompletion(reopened);
            parent = ancestor->idParent();
        }
    }
    const bool completed = toggle.Completion == 100;
    // Determined before the storing below, while the row and the current cell still belong
    // together.
    const bool focused = onTree && ToDosModel->nodeOf(ToDosVT->currentIndex()) == Node;
    if (completed && focused &&
        ToDos::CompletedToDoLeavesTree(FView->HideCompleted(), Settings::ToDos.FilterType,
                                       Settings::ToDos.DeleteCompletedDaysAfter)) {
        // The row is about to leave the tree, so its neighbour is selected while the order of rows
        // is still known. 0 means there is none, and the selection stays.
        if (const qint64 next = NextUnselectedItemID(ToDosVT); next != 0) {
            SelectNodesByIDText(ToDosVT, QString::number(next));
            FSelectedIDs = {QString::number(next)};
        }
    }
    if (answer == NoticeYes) {
        const QString recipients = InviteRecipientList(toDo, false);
        if (!recipients.isEmpty()) {
            try {
                // Stored first because the mail is requested by id. A failure of either is raised
                // later, and the storing of the whole list below still goes on.
                toDo->Store(false);
                mailUpdate(*toDo, recipients);
            } catch (...) {
                raiseCurrentLater();
            }
        }
    }

    try {
        // Storing the list and deleting old completed to-dos form one transaction; an exception
        // from either leaves the block before Commit.
        TWriteTransaction transaction(*FDB, 1);
        toDos.Store(true);
        // A negative number of days turns the deletion off, while 0 still deletes. It runs only
        // after a to-do was completed, not after one was reopened.
        if (completed && ToDoSettings().DeleteCompletedDaysAfter >= 0 && toDos.DeleteCompletedToDos(true))
            dropRowsOfFreedToDos();
        transaction.Commit();
    } catch (...) {
        raiseCurrentLater();
    }
    LastCheckToggleTick = inputNow();
    // Queued, since the tree is still in the midst of handling the click and its rows must not be
    // rebuilt under it.
    QMetaObject::invokeMethod(
        this, [this] { WMRefreshView(); }, Qt::QueuedConnection);
}

// Has to follow directly after a deletion, before anything paints or looks up a row.
void TToDosForm::dropRowsOfFreedToDos()
{
    // Rows must never name a freed to-do.
    const QSet<const TToDo *> live =
        DropRowsOfFreedToDos(ToDos(), blankToDo(), FRowItems, FRowItemByID, *ToDosModel);
    // The board's cards name the same to-dos (their pointers are compared, never followed).
    for (TListTreeView *column : KanbanFrame1->Columns()) {
        auto *model = static_cast<TTreeModel *>(column->model());
        // The cards are collected first and deleted afterwards, so the list of nodes is not
        // changed while it is being walked.
        std::vector<TTreeNode *> cards;
        for (TTreeNode *node : model->allNodes())
            if (const TToDo *toDo = TKanbanFrame::CardToDo(node); toDo && !live.contains(toDo))
                cards.push_back(node);
        for (TTreeNode *card : cards)
            model->deleteNode(card);
    }
}

// ---- clicks

void TToDosForm::inputClick(TListTreeView *Tree, QPoint Pos)
{
    if (Tree != ToDosAddNewVT) {
        // Any other click ends the quick-add row first; once the tree has taken the click (and its
        // current cell), the click acts on the cell.
        CommitQuickAdd(false);
        // Guards the queued call: the form may be destroyed before the event loop gets to it.
        const QPointer<TToDosForm> self(this);
        QMetaObject::invokeMethod(
            this,
            [self, Pos] {
                if (self)
                    self->ToDosVTClick(Pos);
            },
            Qt::QueuedConnection);
        return;
    }
    // A click beside the quick-add row hits no node and opens nothing.
    if (!AddNewModel->nodeOf(ToDosAddNewVT->indexAt(Pos)))
        return;
    // Once the tree has taken the click (and its current cell), the row opens its editor there.
    const QPointer<TToDosForm> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                self->activateQuickAdd(false);
        },
        Qt::QueuedConnection);
}

// ---- the quick-add row

void TToDosForm::quickAddFocusChanged()
{
    // FQuickAddLeaving is up while the code itself moves the focus from the quick-add row to the
    // tree; without this test the row would open again at once.
    if (Loading() || FQuickAddLeaving || !ToDosAddNewVT->isVisible())
        return;
    const TTreeNode *current = ToDosModel->nodeOf(ToDosVT->currentIndex());
    // One queued activation is enough, however often the current row changes before it runs.
    if (!current || !ToDos::ToDoRowIsAddNew(current->kind) || FQuickAddActivationQueued)
        return;
    // The focus is still on its way into the tree: the quick-add row takes it once it arrived.
    FQuickAddActivationQueued = true;
    QPointer<TToDosForm> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self)
                return;
            // Lowered before the tests, so that a later arrival on the row can be queued even if
            // this one comes to nothing.
            self->FQuickAddActivationQueued = false;
            // The user may have moved on in the meantime, so row and focus are looked at afresh.
            const TTreeNode *now = self->ToDosModel->nodeOf(self->ToDosVT->currentIndex());
            if (now && ToDos::ToDoRowIsAddNew(now->kind) && self->ToDosVT->hasFocus())
                self->activateQuickAdd(true);
        },
        Qt::QueuedConnection);
}

// Turns the idle row into the active one and opens an editor in it. ByFocus says that the focus
// came through the to-do tree, which then supplies the column. It may quietly do nothing, so
// callers that need the editor must check IsEditing afterwards.
void TToDosForm::activateQuickAdd(bool ByFocus)
{
    if (!ToDosAddNewVT->isVisible() || Loading() || FQuickAddLeaving)
        return;
    TTreeNode *row = quickAddRow();
    TToDo *toDo = blankToDo();
    if (!row || !toDo)
        return;
    const auto title = std::find(FColumnFields.begin(), FColumnFields.end(), ToDos::tfTitle);
    // -1 when the view has no title column.
    const int titleColumn = title == FColumnFields.end() ? -1 : int(title - FColumnFields.begin());
    const int focusedColumn =
        ByFocus ? ToDosVT->currentIndex().column() : ToDosAddNewVT->currentIndex().column();
    // A column without an editor (pictures, stamps) opens the title instead.
    const bool editable =
        focusedColumn >= 0 && !ToDosAddNewVT->isColumnHidden(focusedColumn) &&
        ToDos::ToDoCellEditor(ColumnField(focusedColumn), CustomFieldType(toDo, ColumnField(focusedColumn)),
                              true) != ToDos::ceNone;
    const int column = ToDos::QuickAddEditColumn(focusedColumn, editable, titleColumn);
    // No column can be edited, so the row stays idle.
    if (column < 0)
        return;
    if (ByFocus)
        ToDosVT->selectionModel()->clearSelection();
    // Skipped for a row that is active already, so a second click only moves the editor to another
    // cell.
    if (row->kind != ToDos::rkAddNewActive) {
        row->kind = ToDos::rkAddNewActive;
        row->checked = toDo->Completion() == 100;
        // The kind decides the check box and the cell texts.
        emit AddNewModel->dataChanged(AddNewModel->indexOf(row, 0),
                                      AddNewModel->indexOf(row, AddNewModel->columnCount() - 1));
    }
    const QModelIndex cell = AddNewModel->indexOf(row, column);
    if (ToDosAddNewVT->currentIndex() != cell)
        ToDosAddNewVT->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
    ToDosAddNewVT->setFocus(ByFocus ? Qt::TabFocusReason : Qt::MouseFocusReason);
    ToDosAddNewVT->viewport()->update();
    // An editor still open reports its value first; that may end the row.
    if (!ToDosAddNewVT->EndEditNode())
        return;
    // Ending the old editor may have stored the to-do and made the row idle, so the row is fetched
    // again before a new editor opens.
    row = quickAddRow();
    if (!row || row->kind != ToDos::rkAddNewActive || ToDosAddNewVT->IsEditing())
        return;
    ToDosAddNewVT->EditNode(AddNewModel->indexOf(row, column));
}

// Ends the quick-add row in one of three ways: back to idle when there is nothing to keep, stored
// as a new to-do, or discarded. Does nothing while the row is hidden or the form is loading, so it
// can be called ahead of any other action.
void TToDosForm::CommitQuickAdd(bool Discard)
{
    if (!ToDosAddNewVT->isVisible() || Loading())
        return;
    TToDo *blank = blankToDo();
    TTreeNode *row = quickAddRow();
    switch (
        ToDos::QuickAddCommitAction(row != nullptr, blank != nullptr, blank && blank->Modified(), Discard)) {
    case ToDos::qacNothing:
        return;
    case ToDos::qacToIdle:
        if (ToDosAddNewVT->IsEditing())
            ToDosAddNewVT->CancelEditNode();
        // No cell is being edited any more; each way of ending the row resets this.
        FEditColumn = -1;
        if (row->kind != ToDos::rkAddNewIdle) {
            row->kind = ToDos::rkAddNewIdle;
            // The idle row shows no tick, whatever the blank to-do held.
            row->checked = false;
            emit AddNewModel->dataChanged(AddNewModel->indexOf(row, 0),
                                          AddNewModel->indexOf(row, AddNewModel->columnCount() - 1));
        }
        ToDosAddNewVT->viewport()->update();
        return;
    case ToDos::qacStore: {
        if (ToDosAddNewVT->IsEditing())
            ToDosAddNewVT->CancelEditNode();
        FEditColumn = -1;
        // Kept because the blank to-do gives way to a fresh one, while the undo record below still
        // needs the id.
        FAddedToDoID = blank->idItem();
        // 0 means that no list was set in the row itself; only then is the list for new items
        // used.
        if (blank->idList() == 0)
            blank->SetidList(ListForNewItem());
        blank->Store(false);
        TToDoList &toDos = ToDos();
        {
            // The copy in the loaded list is no edit of its own: the addition is recorded below.
            TMergeHandlerGuard quiet(toDos);
            toDos.AddNew()->Assign(*blank, true);
        }
        // Must come after the copy is in the loaded list, since the undo step is recorded from the
        // id and that list.
        if (auto *undo = static_cast<TItemUndoStack *>(ToDoUndoStack))
            undo->AddItems(QString::number(FAddedToDoID), toDos, iaAdd);
        break;
    }
    case ToDos::qacDiscard:
        if (ToDosAddNewVT->IsEditing())
            ToDosAddNewVT->CancelEditNode();
        FEditColumn = -1;
        break;
    }
    // The row's to-do goes; a rebuild makes a fresh one.
    row->kind = ToDos::rkAddNewIdle;
    row->checked = false;
    // With the mark cleared, a second commit before the queued rebuild no longer sees a modified
    // to-do and does not store it twice.
    if (TToDo *gone = blankToDo())
        gone->SetModified(false);
    QMetaObject::invokeMethod(
        this, [this] { WMRefreshView(); }, Qt::QueuedConnection);
}

// Throws away what was entered and gives the focus back to the tree.
void TToDosForm::QuickAddEditCancelled()
{
    FEditColumn = -1;
    CommitQuickAdd(true);
    if (!ToDosVT->isVisible())
        return;
    // The tree's current row may be its own add-new row; without the flag, the returning focus
    // could open the quick-add row again.
    FQuickAddLeaving = true;
    ToDosVT->setFocus(Qt::OtherFocusReason);
    FQuickAddLeaving = false;
}

// Runs once the 100 ms have passed and opens the row in its own current column.
void TToDosForm::EditAddNewTimerTimer()
{
    EditAddNewTimer->stop();
    activateQuickAdd(false);
}

// The tick goes into the blank to-do only; nothing is stored until CommitQuickAdd.
void TToDosForm::ToDosAddNewVTChecked(TTreeNode *Node)
{
    TToDo *toDo = blankToDo();
    if (!toDo || !Node || !ToDos::ToDoRowIsAddNew(Node->kind))
        return;
    const int completion =
        ToDos::QuickAddCompletionAfterCheck(Node->checked ? Qt::Checked : Qt::Unchecked, toDo->Completion());
    if (completion != toDo->Completion())
        toDo->SetCompletion(completion);
}

void TToDosForm::ToDosAddNewVTEdited()
{
    FEditColumn = -1;
}

// Returns true for a key that is used up here; false passes it on to the row's tree.
bool TToDosForm::ToDosAddNewVTKeyDown(QKeyEvent *Key)
{
    const TTreeNode *row = quickAddRow();
    if (!row)
        return false;
    switch (Key->key()) {
    case Qt::Key_Down: {
        // A hidden header takes no room, so it counts as 0 when the point to look for a row is
        // worked out.
        const int headerHeight = ToDosVT->header()->isVisible() ? ToDosVT->header()->height() : 0;
        const ToDos::TQuickAddDownKey down =
            ToDos::QuickAddDownKey(Key->key(), ToDosAddNewVT->currentIndex().isValid(), ToDosVT->IsEditing(),
                                   headerHeight, ToDosAddNewVT->height());
        if (!down.MoveFocus)
            return false;
        // The probe is in the tree's own coordinates; rows are looked up in its viewport's.
        const QPoint probe = ToDosVT->viewport()->mapFrom(ToDosVT, QPoint(down.ProbeX, down.ProbeY));
        QModelIndex below = ToDosVT->indexAt(probe);
        // The row found may be one that cannot take the focus from here; the next one below is
        // tried then.
        if (below.isValid() && ToDos::QuickAddProbeSkipsRow(ToDosModel->nodeOf(below)->kind))
            below = ToDosVT->indexBelow(below.siblingAtColumn(0));
        // Nothing lies below: the key is used up and the quick-add row stays open.
        if (!below.isValid())
            return true;
        // The commit only queues its refresh, so the row found above can still be made current
        // here.
        CommitQuickAdd(false);
        FQuickAddLeaving = true;
        ToDosVT->selectionModel()->setCurrentIndex(below, QItemSelectionModel::ClearAndSelect |
                                                              QItemSelectionModel::Rows);
        ToDosVT->setFocus(Qt::OtherFocusReason);
        FQuickAddLeaving = false;
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // An open editor gets the key itself.
        if (ToDosAddNewVT->IsEditing())
            return false;
        // Enter stores an active row and opens an idle one.
        if (row->kind == ToDos::rkAddNewActive)
            CommitQuickAdd(false);
        else
            activateQuickAdd(false);
        return true;
    case Qt::Key_Escape:
        // Escape means something only for an active row; otherwise it is left to others.
        if (row->kind == ToDos::rkAddNewActive) {
            QuickAddEditCancelled();
            return true;
        }
        return false;
    case Qt::Key_Space:
        // In an open editor the space is text; on the active row without an editor it ticks the
        // box.
        if (row->kind == ToDos::rkAddNewActive && !ToDosAddNewVT->IsEditing()) {
            toggleCheckAt(ToDosAddNewVT, AddNewModel->indexOf(quickAddRow()));
            return true;
        }
        return false;
    case Qt::Key_F2:
        if (ToDosAddNewVT->IsEditing())
            return false;
        activateQuickAdd(false);
        return true;
    default:
        break;
    }
    // Typing on the row starts its editor with what was typed.
    const QString text = Key->text();
    // Codes up to 32 are control characters and the blank: Backspace gives 8 and Tab 9, so neither
    // starts an editor. Keys held with Ctrl, Alt or Meta are commands, not text.
    if (text.isEmpty() || text.at(0).unicode() <= 32 || ToDosAddNewVT->IsEditing() ||
        (Key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    activateQuickAdd(false);
    // The activation can decline, for instance when no column can be edited; the key is then
    // passed on.
    if (!ToDosAddNewVT->IsEditing())
        return false;
    // The editor did not exist when the key was pressed, so the key is sent to it once more;
    // otherwise the first letter would be lost.
    if (QWidget *editor = QApplication::focusWidget(); editor && editor != ToDosAddNewVT) {
        QKeyEvent typed(QEvent::KeyPress, Key->key(), Key->modifiers(), text);
        QCoreApplication::sendEvent(editor, &typed);
    }
    return true;
}

// ---- date modes

void TToDosForm::AskViewOptionsScope()
{
    // Asked only while the setting still holds no answer; the reply is written to it below.
    if (!ToDos::ViewOptionsScopeAsked(Settings::ToDos.ViewOptionsList))
        return;
    const bool yes = askInput(ToDos::ViewOptionsScopeQuestionText, ToDos::ViewOptionsScopeTitleText,
                              MB_YESNO | MB_ICONQUESTION) == IDYES;
    Settings::ToDos.ViewOptionsList = ToDos::ViewOptionsListAfterAnswer(yes);
}

void TToDosForm::DateModeExecute(QAction *Action)
{
    if (!Action)
        return;
    // The question comes before the mode changes, because its answer settles the scope in which
    // the view's options are kept.
    AskViewOptionsScope();
    // The result depends on the chosen action and on the mode in force, so the current mode has to
    // be read before it is set.
    const int mode = ToDos::DateModeAfterAction(Action->data().toInt(), FView->DateMode());
    FView->SetDateMode(mode);
    // The new mode is saved before the to-dos are brought up to date with it.
    SaveData();
    UpdateData();
    // The click has flipped the action's check by itself; this sets all four to match the mode
    // that really applies.
    DateModeUpdate();
}

// Derives the state of every action from the view's mode. setChecked emits no triggered signal, so
// DateModeExecute is not started from here.
void TToDosForm::DateModeUpdate()
{
    const int mode = FView->DateMode();
    for (QAction *action : {ByNone, ByDueDate, ByStartDate, ByDetailed}) {
        if (!action)
            continue;
        const ToDos::TDateModeActionState state = ToDos::DateModeActionState(action->data().toInt(), mode);
        action->setEnabled(state.Enabled);
        action->setChecked(state.Checked);
    }
}
