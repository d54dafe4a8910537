// What the pane's trees do with the mouse and the keys: ticking to-dos off (stored in one write
// transaction, old completed to-dos purged), folding rows and sections (remembered), the typing
// row above the tree that stores a new to-do, the title edited in place, links and the
// follow-up icon in the rows, the count badges' hints, and the clicks a toggle swallows.

#include "modules/todos/todos_sub_form.h"
#include "modules/todos/todo_tree_input.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/calendar_mail.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/event_filter_function.h"
#include "app/widgets/link_opening.h"
#include "app/widgets/tag_text_draw.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "db/db_connection.h"
#include "items/core/categories.h"
#include "items/core/item_url.h"
#include "items/core/undo_database.h"
#include "items/modules/item_texts.h"
#include "items/modules/meeting_notices.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/views/todo_view.h"
#include "modules/todos/core/todo_date_sections.h"
#include "modules/todos/core/todo_input_rules.h"
#include "modules/todos/core/todo_pane_rows.h"
#include "modules/todos/todo_pane_delegate.h"
#include "modules/todos/todo_tree_rows.h"
#include "ui/common/popup_hints.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/tagedit/tag_text_inplace_edit.h"
#include "ui/common/view_load_threads.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QFocusEvent>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Takes the mouse, key and edit events of the to-do tree and the typing row's tree and turns them
// into changes of to-dos. One event filter watches both trees and keeps the check boxes to itself;
// the handlers collect facts, let rule functions choose an action and carry it out. The typing row
// edits a blank to-do, which a commit stores, copies into the loaded list and shows by a rebuild.
// Questions run message loops in which the pane or a to-do may go, so handlers keep ids and
// guarded pointers and look again afterwards. Toggles are reported to a click gate that the click
// rules consult.
constexpr int inputBadgeCountHint = 971;
constexpr int inputBadgeDoneHint = 972;
constexpr int inputSpellBit = 16; // the to-do module's bit of the live-spelling modules
// linkAt lays titles out with these flags. The wrapping must match the painted rows, or a link on
// a title's second line would be looked for in the wrong place.
constexpr int inputTagTextFlags = DT_NOPREFIX | DT_WORDBREAK;

// The title editor; the typing row learns how its edit ended.
class TPaneTitleEdit : public TVTTagTextEdit
{
public:
    using TVTTagTextEdit::TVTTagTextEdit;
    // Called after the base class has handled Escape or Enter. It stays empty for titles edited in
    // the to-do tree.
    std::function<void(QKeyEvent *Key)> After;

protected:
    bool EditKeyDown(QWidget *Control, QKeyEvent *Key) override
    {
        // The editor may go while it handles the key.
        const std::function<void(QKeyEvent *)> after = After;
        const int key = Key->key();
        // Keeps the key and modifiers for After, so Key itself is not needed once the base class
        // has handled it.
        QKeyEvent copy(QEvent::KeyPress, key, Key->modifiers());
        const bool done = TVTTagTextEdit::EditKeyDown(Control, Key);
        // Keys the base class did not take are left out, as they have not ended the edit.
        if (done && after && (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter))
            after(&copy);
        return done;
    }
};

// A null tree is passed through as a null model.
TTreeModel *inputModelOf(const TListTreeView *Tree)
{
    return Tree ? TreeModelOf(Tree) : nullptr;
}

} // namespace

// Connects straight to the to-do tree, its model and its selection model, so all three must exist
// by now. The typing row's tree and model are optional, hence the tests.
void TToDosSubForm::setupInput()
{
    EditAddNewTimer = new QTimer(this);
    EditAddNewTimer->setObjectName(QStringLiteral("EditAddNewTimer"));
    EditAddNewTimer->setSingleShot(true);
    // A double click on the typing row starts this timer, so its editor opens 100 ms later and not
    // in the middle of the mouse event.
    EditAddNewTimer->setInterval(100);
    connect(EditAddNewTimer, &QTimer::timeout, this, [this] { EditAddNewTimerTimer(); });

    // Only the title is edited in place; the typing row opens its editor itself.
    ToDosVT->OnCreateEditor = [this](const QModelIndex &Index, int) {
        return ToDosVTCreateEditor(ToDosVT, Index);
    };
    ToDosVT->CanEditCell = [this](const QModelIndex &Index) { return ToDosVTEditing(ToDosVT, Index); };
    ToDosVT->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    ToDosVT->setExpandsOnDoubleClick(false);
    if (ToDosAddNewVT) {
        ToDosAddNewVT->OnCreateEditor = [this](const QModelIndex &Index, int) {
            return ToDosVTCreateEditor(ToDosAddNewVT, Index);
        };
        ToDosAddNewVT->setEditTriggers(QAbstractItemView::NoEditTriggers);
        ToDosAddNewVT->setExpandsOnDoubleClick(false);
    }

    ToDosModel->setChecking([this](TTreeNode &Node, bool Checked) { return ToDosVTChecking(Node, Checked); });
    connect(ToDosModel, &TTreeModel::nodeChecked, this,
            [this](TTreeNode *Node) { ToDosVTChecked(ToDosVT, Node); });
    if (AddNewModel)
        connect(AddNewModel, &TTreeModel::nodeChecked, this,
                [this](TTreeNode *Node) { ToDosVTChecked(ToDosAddNewVT, Node); });
    // Both signals also come when code folds a row, not just from the mouse, which is why the
    // handler leaves early while the pane is loading.
    connect(ToDosVT, &QTreeView::expanded, this,
            [this](const QModelIndex &Index) { ToDosVTExpanded(Index, true); });
    connect(ToDosVT, &QTreeView::collapsed, this,
            [this](const QModelIndex &Index) { ToDosVTExpanded(Index, false); });
    // The model is reset by every rebuild; the selection model stays, so the connection holds.
    // Only a move from a row leads to the typing row: a tree without a current row makes its
    // first row (the typing row's hidden twin) current as it gets the focus, which must not open
    // the typing row unasked.
    connect(ToDosVT->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &, const QModelIndex &Previous) {
                if (Previous.isValid())
                    ToDosVTFocusChanged();
            });

    // Check boxes are toggled here for both trees: a click on a box neither selects the row nor
    // starts an edit, and the box sits on the row's first line, not where the style would look.
    auto pressedOnBox = std::make_shared<QPersistentModelIndex>();
    // Once a viewport is destroyed its guarded pointer is null, so a late event from it matches
    // neither tree.
    const QPointer<QWidget> treeViewport = ToDosVT->viewport();
    const QPointer<QWidget> addNewViewport = ToDosAddNewVT ? ToDosAddNewVT->viewport() : nullptr;
    auto *filter = new TEventFilterFunction(this, [=, this](QObject *Watched, QEvent *Event) {
        TListTreeView *tree = nullptr;
        if (Watched == treeViewport.data() || Watched == ToDosVT)
            tree = ToDosVT;
        else if (ToDosAddNewVT && (Watched == addNewViewport.data() || Watched == ToDosAddNewVT))
            tree = ToDosAddNewVT;
        if (!tree)
            return false;
        // Mouse events are taken from the viewport, keys and focus from the tree itself. The flag
        // keeps one from being handled at both places.
        const bool onViewport = Watched == tree->viewport();
        switch (Event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto *mouse = static_cast<QMouseEvent *>(Event);
            if (!onViewport || mouse->button() != Qt::LeftButton)
                return false;
            const QPoint pos = mouse->position().toPoint();
            const QModelIndex index = tree->indexAt(pos);
            *pressedOnBox = TToDoPaneDelegate::CheckBoxRect(this, tree, index).contains(pos)
                                ? QPersistentModelIndex(index.siblingAtColumn(0))
                                : QPersistentModelIndex();
            // The press just arms the box and the toggle waits for the release. The second press
            // of a double click arms it again, so two quick clicks toggle twice.
            if (pressedOnBox->isValid())
                return true;
            if (Event->type() == QEvent::MouseButtonDblClick)
                return ToDosVTDblClick(tree, pos);
            if (tree == ToDosVT)
                ToDosVTMouseDown(pos);
            return false;
        }
        case QEvent::MouseButtonRelease: {
            auto *mouse = static_cast<QMouseEvent *>(Event);
            if (!onViewport || mouse->button() != Qt::LeftButton)
                return false;
            const QPoint pos = mouse->position().toPoint();
            // Taken and cleared before the toggle, which may ask a question: events arriving
            // during that question must not find the box still armed.
            const QPersistentModelIndex pressed = *pressedOnBox;
            *pressedOnBox = QPersistentModelIndex();
            if (pressed.isValid()) {
                const QModelIndex now = tree->indexAt(pos);
                // The release counts if it falls on the box of the same row, so sliding off before
                // letting go cancels the toggle.
                if (now.siblingAtColumn(0) == pressed &&
                    TToDoPaneDelegate::CheckBoxRect(this, tree, now).contains(pos)) {
                    if (tree == ToDosVT)
                        CommitNewToDo();
                    toggleCheckAt(tree, pressed);
                }
                return true;
            }
            // Once the tree has taken the click (and its current row), the click acts on the row.
            const Qt::KeyboardModifiers modifiers = mouse->modifiers();
            // The call is queued, and the tree may be gone by the time it runs.
            const QPointer<TListTreeView> clicked(tree);
            QMetaObject::invokeMethod(
                this,
                [this, clicked, pos, modifiers] {
                    if (clicked)
                        ToDosVTClick(clicked, pos, modifiers);
                },
                Qt::QueuedConnection);
            return false;
        }
        case QEvent::MouseMove:
            if (onViewport && tree == ToDosVT)
                ToDosVTMouseMove(static_cast<QMouseEvent *>(Event)->position().toPoint());
            return false;
        case QEvent::Leave:
            if (onViewport)
                showHint(QPoint(), QString());
            return false;
        case QEvent::KeyPress:
            if (onViewport)
                return false;
            return tree == ToDosVT ? ToDosVTKeyDown(static_cast<QKeyEvent *>(Event))
                                   : ToDosAddNewVTKeyDown(static_cast<QKeyEvent *>(Event));
        case QEvent::FocusIn:
            if (!onViewport && tree == ToDosVT)
                ToDosVTEnter();
            return false;
        default:
            return false;
        }
    });
    for (TListTreeView *tree : {ToDosVT, ToDosAddNewVT}) {
        if (!tree)
            continue;
        tree->installEventFilter(filter);
        tree->viewport()->installEventFilter(filter);
        // Without tracking, Qt reports moves only while a button is held, and hints and the link
        // cursor would not appear on plain hovering.
        tree->viewport()->setMouseTracking(true);
    }
}

// Null while there is no typing row or its model is still empty; the callers test for it.
TTreeNode *TToDosSubForm::addNewRow() const
{
    TTreeNode *root = AddNewModel ? AddNewModel->root() : nullptr;
    return root && root->childCount() > 0 ? root->child(0) : nullptr;
}

// Callers pass an empty text to take the hint away.
void TToDosSubForm::showHint(QPoint Global, const QString &Text)
{
    ShowOrHidePopupHint(PopupHintHook, Global, Text);
}

void TToDosSubForm::refreshLater()
{
    // The rows are made again once the tree's event is over; the selection stays.
    const QPointer<TToDosSubForm> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                self->RebuildTree(SelectedIDsText(self->ToDosVT, false, true));
        },
        Qt::QueuedConnection);
}

void TToDosSubForm::runCommand(const QString &Name)
{
    // The commands' states follow the selection the click or key has just changed.
    UpdateCommands();
    // Looks the action up by its object name; an unknown name does nothing. A disabled action
    // ignores trigger, so outdated states could block the command.
    if (auto *command = findChild<QAction *>(Name)) {
        command->trigger();
    }
}

// The hook, when set, replaces the direct call, so one of the two handles the mail and not both.
void TToDosSubForm::mailUpdate(qint64 ToDoID, const QString &Recipients)
{
    const QString id = QString::number(ToDoID);
    if (MeetingNoticeHooks().MailCalendarItems)
        MeetingNoticeHooks().MailCalendarItems(id, Recipients, false, nullptr, false, false);
    else
        MailCalendarItems(id, Recipients, true, nullptr, false);
}

// ---- check boxes

bool TToDosSubForm::toggleCheckAt(TListTreeView *Tree, const QModelIndex &Index)
{
    return ToggleRowCheckBox(inputModelOf(Tree), Index);
}

bool TToDosSubForm::ToDosVTChecking(TTreeNode &Node, bool Checked)
{
    Q_UNUSED(Checked);
    // While the pane loads, boxes are set from the data and must not be refused, not even for
    // read-only to-dos. Afterwards a row without a to-do refuses the tick.
    if (Loading())
        return true;
    const TToDo *toDo = NodeToDo(&Node);
    return toDo && !toDo->ReadOnly();
}

// The box already shows its new state when this runs. Questions come first, then the completion of
// the to-do and its ancestors, then mail and storing, and the rebuild last. For the typing row the
// tick goes to the blank to-do alone and nothing is stored yet.
void TToDosSubForm::ToDosVTChecked(TListTreeView *Tree, TTreeNode *Node)
{
    if (Loading() || !Tree || !Node)
        return;
    const bool addNew = Tree == ToDosAddNewVT;
    TToDo *toDo = addNew ? BlankToDo() : NodeToDo(Node);
    if (!toDo)
        return;
    const bool ticked = Node->checked;
    // The id is what the lookups after the questions go by; the pointer may be stale by then.
    const qint64 id = toDo->idItem();
    const QPointer<TToDosSubForm> self(this);
    int answer = -1;
    if (!addNew && ToDos::ParentCompletionToAsk(Settings::ToDos.CalcParentCompletion)) {
        // Asked once, as the to-do window asks: do parents follow their sub-to-dos?
        const bool yes = Ask(ToDos::ParentCompletionQuestionText, ToDos::ToDoQuestionTitleText,
                             MB_YESNO | MB_ICONQUESTION) == IDYES;
        if (!self)
            return;
        Settings::ToDos.CalcParentCompletion = ToDos::CalcParentCompletionAfterAnswer(yes);
        // The answer goes into both settings objects, so that they do not disagree.
        ToDoSettings().CalcParentCompletion = Settings::ToDos.CalcParentCompletion;
        toDo = dynamic_cast<TToDo *>(ToDos().FindItem(id));
        if (!toDo)
            return;
    }
    if (!addNew) {
        answer = AskSendInviteUpdates(toDo, false);
        // The question waited in a message loop of its own: a merge may have replaced the to-do.
        if (!self)
            return;
        toDo = dynamic_cast<TToDo *>(ToDos().FindItem(id));
        if (!toDo)
            return;
    }
    const ToDos::TCompletionToggle toggle =
        ToDos::CompletionAfterToggle(ticked, toDo->Completion(), Settings::ToDos.CalcParentCompletion);
    if (toggle.Changed)
        toDo->SetCompletion(toggle.Completion);
    if (addNew)
        return;
    if (toggle.ReopenAncestors) {
        QList<qint64> seen;
        // Climbs from parent to parent until the top, a missing ancestor or an id already seen.
        // The list of seen ids ends a circle: if A lies under B and B under A, reopening A visits
        // B, then A, and stops as B comes up again.
        for (qint64 parent = toDo->idParent(); parent != 0 && !seen.contains(parent);) {
            seen << parent;
            auto *ancestor = dynamic_cast<TToDo *>(ToDos().FindItem(parent));
            if (!ancestor)
                break;
            const int reopened = ToDos::AncestorCompletionAfterReopen(ancestor->Completion());
            if (reopened != ancestor->Completion())
                ancestor->SetCompletion(reopened);
            parent = ancestor->idParent();
        }
    }
    const bool completed = toDo->Completion() == 100;
    try {
        if (answer == NoticeYes) {
            const QString recipients = InviteRecipientList(toDo, false);
            if (!recipients.isEmpty()) {
                // Stored before the mail is made, because the mail names the to-do by id and
                // should carry the new completion.
                toDo->Store(false);
                mailUpdate(id, recipients);
            }
        }
        // The completion and the purge of old to-dos share one transaction; an exception from
        // either skips the commit.
        TWriteTransaction transaction(*FDB, 1);
        ToDos().Store(true);
        // The purge runs when the to-do has ended up completed; reopening one deletes nothing.
        const bool purged = completed && ToDos().DeleteCompletedToDos(true);
        transaction.Commit();
        // Cannot wait for the rebuild, which comes after this event: a repaint in between would
        // meet rows whose to-dos have been freed.
        if (purged)
            dropRowsOfFreedToDos();
    } catch (...) {
        // The exception must not pass through Qt's signal code, which called this, so it is raised
        // again later from the event loop. The gate is told here as well, because the box has been
        // clicked all the same.
        ClickGate().Toggled();
        QMetaObject::invokeMethod(
            this, [error = std::current_exception()] { std::rethrow_exception(error); },
            Qt::QueuedConnection);
        return;
    }
    // Reported so that the rules for clicks and double clicks can tell that this click has been
    // used up.
    ClickGate().Toggled();
    refreshLater();
}

void TToDosSubForm::dropRowsOfFreedToDos()
{
    // Rows must never name a freed to-do.
    DropRowsOfFreedToDos(ToDos(), BlankToDo(), FRowItems, FRowItemByID, *ToDosModel);
}

// ---- folding

void TToDosSubForm::ToDosVTExpanded(const QModelIndex &Index, bool Expanded)
{
    // A rebuild folds rows according to the saved state; without this test that would be written
    // back as if the user had done it.
    if (Loading())
        return;
    TTreeNode *node = ToDosModel->nodeOf(Index);
    if (!node)
        return;
    // Where the rebuild reads them.
    int &kinds = Settings::ToDos.CollapsedSections;
    QStringList &days = Settings::ToDos.CollapsedDateSections;
    // Date sections come first because they are remembered by their day, other sections by their
    // kind. A to-do keeps its fold state itself.
    if (node->kind == ToDos::rkDateSection) {
        // Skipping empty parts keeps an empty list empty; splitting an empty string would
        // otherwise give one empty entry.
        days = ToDos::SetDateSectionCollapsed(days.join(u','), SectionDay(node), !Expanded)
                   .split(u',', Qt::SkipEmptyParts);
    } else if (ToDos::ToDoRowIsSection(node->kind)) {
        kinds = ToDos::SetSectionKindCollapsed(kinds, ToDos::ToDoSectionKindOfRow(node->kind), !Expanded);
    } else if (TToDo *toDo = NodeToDo(node)) {
        toDo->SetExpanded(Expanded);
        try {
            toDo->Store(false);
        } catch (...) {
            QMetaObject::invokeMethod(
                this, [error = std::current_exception()] { std::rethrow_exception(error); },
                Qt::QueuedConnection);
        }
    }
    // Tells the gate about the fold, so that the rest of the same click does not fold the row
    // back.
    ClickGate().Toggled();
}

void TToDosSubForm::CollapseAllSections(bool Collapse)
{
    // The sections are gathered before any is folded, so folding does not interfere with walking
    // the rows.
    TTreeNode *root = ToDosModel->root();
    std::vector<TTreeNode *> sections;
    for (int i = 0; i < root->childCount(); ++i)
        if (ToDos::ToDoRowIsSection(root->child(i)->kind))
            sections.push_back(root->child(i));
    if (Collapse)
        std::reverse(sections.begin(), sections.end());
    ToDosVT->setUpdatesEnabled(false);
    for (TTreeNode *section : sections)
        ToDosVT->setExpanded(ToDosModel->indexOf(section), !Collapse);
    ToDosVT->setUpdatesEnabled(true);
}

// ---- clicks

QString TToDosSubForm::linkAt(TListTreeView *Tree, const TTreeNode *Node, QPoint Pos) const
{
    // Section and typing rows have no to-do and therefore no link to find.
    if (!NodeToDo(Node))
        return QString();
    // The search needs a painter to measure text with. One pixel is enough, as nothing drawn on it
    // is shown.
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter canvas(&scratch);
    // Must be the tree's font: other letter widths would shift the links away from where they are
    // painted.
    canvas.setFont(Tree->font());
    // The rows lay their text out in this rectangle as they paint it, so the point needs no shift.
    return FindTagTextLink(canvas, RowText(Node, Tree), RowTextRect(Node, Tree), inputTagTextFlags, Pos.x(),
                           Pos.y(), 2);
}

// Takes the id, not the to-do, since the object may have been replaced by the time the link's
// target returns.
void TToDosSubForm::openLinkOf(qint64 ToDoID, const QString &Link)
{
    const QPointer<TToDosSubForm> self(this);
    try {
        OpenLinkTarget(Link, QString(), true);
    } catch (const Exception &E) {
        // The link's target is gone and the user chose to take the link out of the title.
        if (!self || E.message() != QLatin1String("remove"))
            return;
        auto *toDo = dynamic_cast<TToDo *>(ToDos().FindItem(ToDoID));
        if (!toDo)
            return;
        QString text = toDo->TitleHTML();
        // False means that the link was not taken out of the title, so there is nothing to store
        // or rebuild.
        if (!StripLinkFromTagText(Link, text))
            return;
        toDo->SetTitleHTML(text);
        toDo->Store(false);
        RebuildTree(QString());
    }
}

void TToDosSubForm::removeFollowUp(TTreeNode *Node)
{
    TToDo *toDo = NodeToDo(Node);
    if (!toDo)
        return;
    // A follow-up is the mail's reminder: done with it, it goes at once, unasked, but to the trash
    // (while there is one), as the to-do window sends it, so that a slip of the mouse loses nothing.
    ToDosVT->CancelEditNode();
    try {
        ToDos().DeleteItem(toDo, true, false);
    } catch (...) {
        QMetaObject::invokeMethod(
            this, [error = std::current_exception()] { std::rethrow_exception(error); },
            Qt::QueuedConnection);
    }
    // Runs after a failed deletion too, so the rows are matched with whatever is left in the list.
    dropRowsOfFreedToDos();
}

// Runs from the event loop once the tree has handled the release, so the row is looked up from the
// position again. The facts go into one struct, PaneClickAction picks the action, and this method
// just carries it out.
void TToDosSubForm::ToDosVTClick(TListTreeView *Tree, QPoint Pos, Qt::KeyboardModifiers Modifiers)
{
    if (Loading())
        return;
    TTreeModel *model = inputModelOf(Tree);
    TTreeNode *node = model ? model->nodeOf(Tree->indexAt(Pos)) : nullptr;
    const QRect row = node ? RowRect(node, Tree) : QRect();

    ToDos::TPaneClickInput in;
    in.OnAddNewRowOfItsTree = Tree == ToDosAddNewVT && node && ToDos::ToDoRowIsAddNew(node->kind);
    in.Alt = Modifiers & Qt::AltModifier;
    in.Row = RowKind(node);
    if (node && ToDos::ToDoRowIsSection(node->kind))
        in.InFoldBox = ToDos::PaneFoldBox(row, 96).contains(Pos);
    // Only a to-do with a follow-up id can have the icon, so clicks on other rows do not reach the
    // removal.
    if (TToDo *toDo = NodeToDo(node); toDo && toDo->FollowUpID() != 0) {
        in.FollowUp = true;
        in.InFollowUpIcon = ToDos::PaneFollowUpIconBox(row, RowTreeIndent(node, Tree) + 16, 4, FTextTop,
                                                       RowIsFirst(node), QSize(16, 16))
                                .contains(Pos);
    }
    if (!in.OnAddNewRowOfItsTree)
        CommitNewToDo();
    switch (ToDos::PaneClickAction(in, ClickGate())) {
    case ToDos::TPaneClickAction::ActivateAddNew:
        ActivateAddNew();
        return;
    case ToDos::TPaneClickAction::CommitOnly:
    case ToDos::TPaneClickAction::Nothing:
        return;
    case ToDos::TPaneClickAction::GoToItem: {
        // The typing row's tree shows no stored to-dos, so for a click there the to-do tree's row
        // under the mouse is used, if there is one.
        TTreeNode *under =
            Tree == ToDosVT
                ? node
                : ToDosModel->nodeOf(ToDosVT->indexAt(ToDosVT->viewport()->mapFromGlobal(QCursor::pos())));
        if (!NodeToDo(under))
            return;
        const QModelIndex index = ToDosModel->indexOf(under);
        ToDosVT->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        // Lets work queued by the new selection finish before the command acts on the current row.
        QCoreApplication::processEvents();
        GoToItemMIClick();
        return;
    }
    case ToDos::TPaneClickAction::Fold: {
        const QModelIndex index = model->indexOf(node);
        Tree->setExpanded(index, !Tree->isExpanded(index));
        return;
    }
    case ToDos::TPaneClickAction::RemoveFollowUp:
        removeFollowUp(node);
        return;
    case ToDos::TPaneClickAction::OpenLink: {
        // Links are followed in the to-do tree alone; the typing row's title is still being
        // written.
        if (Tree != ToDosVT)
            return;
        const QString link = linkAt(Tree, node, Pos);
        if (link.isEmpty())
            return;
        if (TToDo *toDo = NodeToDo(node))
            openLinkOf(toDo->idItem(), link);
        return;
    }
    }
}

bool TToDosSubForm::ToDosVTDblClick(TListTreeView *Tree, QPoint Pos)
{
    TTreeModel *model = inputModelOf(Tree);
    const QModelIndex index = Tree->indexAt(Pos);
    const TTreeNode *node = model ? model->nodeOf(index) : nullptr;
    const bool onBox = TToDoPaneDelegate::CheckBoxRect(this, Tree, index).contains(Pos);
    // The box and the gate are part of the question, because the two clicks may already have
    // toggled something and must not open the editor as well.
    const ToDos::TPaneDblClickAction action =
        ToDos::PaneDblClickAction(RowKind(node), ClickGate(), onBox, CurrentListReadOnly());
    switch (action) {
    case ToDos::TPaneDblClickAction::OpenAddNewEditor:
        EditAddNewTimer->start();
        break;
    case ToDos::TPaneDblClickAction::Fold:
        // A QTreeView keeps its fold state on the first column, while the mouse may be over
        // another.
        Tree->setExpanded(index.siblingAtColumn(0), !Tree->isExpanded(index.siblingAtColumn(0)));
        break;
    case ToDos::TPaneDblClickAction::Edit:
    case ToDos::TPaneDblClickAction::Add:
        if (Tree == ToDosVT) {
            // Ends an in-place edit first, so that the title editor and the command do not work on
            // the same to-do at once.
            ToDosVT->CancelEditNode();
            runCommand(action == ToDos::TPaneDblClickAction::Edit ? QStringLiteral("Edit")
                                                                  : QStringLiteral("Add"));
        }
        break;
    case ToDos::TPaneDblClickAction::Nothing:
        break;
    }
    // The to-do tree still sees the double click, which drops the in-place edit its first click
    // started (it folds nothing itself); the typing row's tree has nothing to do with it.
    return Tree != ToDosVT;
}

void TToDosSubForm::ToDosVTMouseDown(QPoint Pos)
{
    // A press on the empty area drops the remembered ids along with the visible selection.
    if (!ToDosVT->indexAt(Pos).isValid())
        FSelectIDs.clear();
}

// Goes from the smallest spot to the largest: the done badge, the count badge, a link, then the
// rest of the row. A badge returns early and leaves the cursor as it was.
void TToDosSubForm::ToDosVTMouseMove(QPoint Pos)
{
    TTreeNode *node = ToDosModel->nodeOf(ToDosVT->indexAt(Pos));
    TToDo *toDo = NodeToDo(node);
    // Sits 8 pixels right of and 16 below the mouse, so that the hint does not cover the spot it
    // explains.
    const QPoint hintAt = ToDosVT->viewport()->mapToGlobal(Pos + QPoint(8, 16));
    if (!toDo) {
        ToDosVT->viewport()->unsetCursor();
        showHint(hintAt, QString());
        return;
    }
    const QRect text = RowTextRect(node, ToDosVT);
    const TToDoPaneDelegate::TBadgeBoxes boxes = TToDoPaneDelegate::RowBadgeBoxes(this, ToDosVT, node);
    if (!boxes.Done.isNull() && boxes.Done.contains(Pos)) {
        showHint(hintAt, LangText(inputBadgeDoneHint));
        return;
    }
    if (!boxes.Count.isNull() && boxes.Count.contains(Pos)) {
        showHint(hintAt, LangText(inputBadgeCountHint));
        return;
    }
    const QString link = linkAt(ToDosVT, node, Pos);
    if (!link.isEmpty())
        ToDosVT->viewport()->setCursor(Qt::PointingHandCursor);
    else if (Pos.x() < text.left())
        ToDosVT->viewport()->unsetCursor();
    else
        ToDosVT->viewport()->setCursor(GetCellCursor(ToDosVT, ToDosModel->indexOf(node)));
    // Tested this late on purpose: with tooltips off, the badges still explain themselves and
    // links still change the cursor.
    if (Settings::Options.DisableTooltips) {
        showHint(hintAt, QString());
        return;
    }
    QString hint;
    // A link to an item of the open database shows that item's text. Database names are compared
    // without regard to case; for other links the hint is the to-do's own text.
    if (!link.isEmpty() && IsItemURL(link) && FDB &&
        ItemURLDatabaseName(link).compare(FDB->DatabaseName(), Qt::CaseInsensitive) == 0)
        hint = ItemFullTextByURL(*FDB, link);
    else
        hint = toDo->FullText();
    showHint(hintAt, hint);
}

// ---- keys and focus

bool TToDosSubForm::ToDosVTKeyDown(QKeyEvent *Key)
{
    // True keeps a key from the tree and false lets it through. During an edit all keys pass.
    if (ToDosVT->IsEditing())
        return false;
    const QModelIndex current = ToDosVT->currentIndex();
    TTreeNode *node = ToDosModel->nodeOf(current);
    switch (Key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on the number pad carries the keypad flag, which is masked out so that it counts
        // as a plain Enter. Ctrl+Enter leaves a flag standing and goes on to the tree.
        if (!NodeToDo(node) || (Key->modifiers() & ~Qt::KeypadModifier))
            return false;
        runCommand(QStringLiteral("Edit"));
        return true;
    case Qt::Key_Space:
        // Ctrl and Alt leave the key to the tree, while Shift+Space still ticks the to-do.
        if (!NodeToDo(node) || (Key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        CommitNewToDo();
        toggleCheckAt(ToDosVT, current);
        return true;
    default:
        return false;
    }
}

bool TToDosSubForm::ToDosAddNewVTKeyDown(QKeyEvent *Key)
{
    if (Key->key() != Qt::Key_Down || !ToDosAddNewVT->currentIndex().isValid() || ToDosVT->IsEditing())
        return false;
    ToDosVT->setFocus(Qt::OtherFocusReason);
    // A point just inside the top edge finds the first visible row, so a scrolled tree is entered
    // where the user is looking and not at row 0.
    QModelIndex target = ToDosVT->indexAt(QPoint(10, 1));
    const TTreeNode *node = ToDosModel->nodeOf(target);
    if (!target.isValid() || (node && ToDos::ToDoRowIsAddNew(node->kind))) {
        // The tree's hidden typing row is no place to land on.
        target = target.isValid() ? ToDosVT->indexBelow(target)
                                  : (ToDosModel->rowCount() > 0 ? ToDosModel->index(0, 0) : QModelIndex());
        // The row found may still be the hidden typing row, for instance when row 0 was taken for
        // want of a row at that point; then it is one further down.
        if (const TTreeNode *first = ToDosModel->nodeOf(target); first && ToDos::ToDoRowIsAddNew(first->kind))
            target = ToDosVT->indexBelow(target);
    }
    // If no row is left to land on, the tree has the focus with nothing selected.
    ToDosVT->selectionModel()->clearSelection();
    if (target.isValid())
        ToDosVT->selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    return true;
}

void TToDosSubForm::ToDosVTFocusChanged()
{
    // FActivationQueued lets one call wait at a time, so several moves in quick succession open
    // the typing row once.
    if (Loading() || !ToDosAddNewVT || !ToDosAddNewVT->isVisible() || FActivationQueued)
        return;
    const TTreeNode *current = ToDosModel->nodeOf(ToDosVT->currentIndex());
    if (!current || !ToDos::ToDoRowIsAddNew(current->kind))
        return;
    // Moving up from the first to-do lands on the tree's hidden typing row: the typing row above
    // takes over once the tree has finished moving.
    FActivationQueued = true;
    const QPointer<TToDosSubForm> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self)
                return;
            // Reset before the tests below; a call that gives up would otherwise block the later
            // ones.
            self->FActivationQueued = false;
            // Looked up again, as the current row may have changed while the call was waiting.
            const TTreeNode *now = self->ToDosModel->nodeOf(self->ToDosVT->currentIndex());
            if (!now || !ToDos::ToDoRowIsAddNew(now->kind))
                return;
            // Clears the current row too, not just the selection, so the hidden row is no longer
            // current and a later move onto it is noticed.
            self->ToDosVT->selectionModel()->clear();
            self->ActivateAddNew();
        },
        Qt::QueuedConnection);
}

void TToDosSubForm::ToDosVTEnter()
{
    // The typing row gives up its mark as the to-do tree takes the focus, so the two trees do not
    // both show a current row.
    if (ToDosAddNewVT && ToDosAddNewVT->selectionModel())
        ToDosAddNewVT->selectionModel()->clear();
}

void TToDosSubForm::ActivateAddNew()
{
    if (!ToDosAddNewVT || Loading())
        return;
    TTreeNode *row = addNewRow();
    TToDo *blank = BlankToDo();
    if (!row || !blank)
        return;
    if (row->kind != ToDos::rkAddNewActive) {
        row->kind = ToDos::rkAddNewActive;
        row->checked = blank->Completion() == 100;
        // The kind decides the check box.
        const QModelIndex index = AddNewModel->indexOf(row);
        emit AddNewModel->dataChanged(index, index);
    }
    // A blank filled from a template counts as modified, so CommitNewToDo stores it even if
    // nothing is typed. Without the mark it would be treated as untouched.
    if (FNewToDoTemplated)
        blank->SetModified(true);
    const QModelIndex cell = AddNewModel->indexOf(row);
    ToDosAddNewVT->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
    ToDosAddNewVT->setFocus(Qt::OtherFocusReason);
    ToDosAddNewVT->viewport()->update();
    // A second activation leaves the open editor and the text in it alone.
    if (ToDosAddNewVT->IsEditing())
        return;
    ToDosAddNewVT->EditNode(cell);
}

void TToDosSubForm::EditAddNewTimerTimer()
{
    EditAddNewTimer->stop();
    ActivateAddNew();
}

// ---- editing the title in place

bool TToDosSubForm::ToDosVTEditing(TListTreeView *Tree, const QModelIndex &Index) const
{
    const TTreeModel *model = inputModelOf(Tree);
    const TTreeNode *node = model ? model->nodeOf(Index) : nullptr;
    if (!node || ToDos::ToDoRowIsSection(node->kind))
        return false;
    // The to-do tree's hidden twin of the typing row is not editable.
    if (ToDos::ToDoRowIsAddNew(node->kind))
        return Tree == ToDosAddNewVT;
    // Editing is limited to the focused to-do because TitleEdited writes the text to that one and
    // is not told which row was edited.
    const TToDo *toDo = FocusedToDo();
    return toDo && toDo == NodeToDo(node) && !toDo->ReadOnly();
}

IVTEditLink *TToDosSubForm::ToDosVTCreateEditor(TListTreeView *Tree, const QModelIndex &Index)
{
    TTreeModel *model = inputModelOf(Tree);
    TTreeNode *node = model ? model->nodeOf(Index) : nullptr;
    const bool addNew = Tree == ToDosAddNewVT;
    // Asked again here, since the typing row's tree has no CanEditCell check and opens its editor
    // from code.
    if (!node || !ToDosVTEditing(Tree, Index))
        return nullptr;
    // An idle row gets no editor; ActivateAddNew switches the kind first.
    if (addNew && node->kind != ToDos::rkAddNewActive)
        return nullptr;
    TToDo *toDo = addNew ? BlankToDo() : NodeToDo(node);
    if (!toDo)
        return nullptr;

    QRect rect = RowTextRect(node, Tree);
    const QRect row = RowRect(node, Tree);
    // A tall row with tags shows them below the title, so the editor ends above that line: with a
    // font height of 16, 23 pixels are taken off.
    if (row.height() > FDefaultRowHeight + 2 && !toDo->Tags().trimmed().isEmpty())
        rect.setBottom(rect.bottom() - (QFontMetrics(Tree->font()).height() + 7));
    rect.adjust(-3, -3, 3, 0);
    if (addNew)
        rect.setBottom(rect.bottom() - 3);
    // The editor's border stays inside the tree, above the line under the typing row.
    rect.setBottom(std::min(rect.bottom(), Tree->viewport()->height() - (addNew ? 4 : 1)));

    const QPointer<TToDosSubForm> self(this);
    const bool spell = Settings::Options.SpellCheckModules & inputSpellBit;
    auto *editor = new TPaneTitleEdit(
        toDo->TitleHTML(), TVTChangeEvent<const QString &>([self](TListTreeView *T, const QString &Text) {
            // The pane may be gone when the editor reports its text; the text is then dropped.
            if (self)
                self->TitleEdited(T, Text);
        }),
        spell);
    editor->FAddNewRow = addNew;
    editor->SetDisplayRect(rect);
    if (addNew) {
        // Escape, or Enter on an untouched title, reports nothing: the row ends all the same.
        editor->After = [self](QKeyEvent *) {
            if (!self)
                return;
            QMetaObject::invokeMethod(
                self,
                [self] {
                    if (!self)
                        return;
                    // By the time this runs, TitleEdited may have ended the row already or a new
                    // edit may have begun. The row is ended here only if it is still active and
                    // without an editor.
                    const TTreeNode *now = self->addNewRow();
                    if (now && now->kind == ToDos::rkAddNewActive && !self->ToDosAddNewVT->IsEditing())
                        self->CommitNewToDo();
                },
                Qt::QueuedConnection);
        };
    }
    return editor;
}

void TToDosSubForm::TitleEdited(TListTreeView *Tree, const QString &Text)
{
    if (Tree == ToDosAddNewVT) {
        TToDo *blank = BlankToDo();
        if (!blank)
            return;
        // Just the blank is changed now; storing it is left to the commit queued below.
        blank->SetTitleHTML(Text);
        // The editor is still closing: the row ends once it has.
        const QPointer<TToDosSubForm> self(this);
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (self)
                    self->CommitNewToDo();
            },
            Qt::QueuedConnection);
        return;
    }
    TToDo *toDo = FocusedToDo();
    if (!toDo)
        return;
    const qint64 id = toDo->idItem();
    const QPointer<TToDosSubForm> self(this);
    const int answer = AskSendInviteUpdates(toDo, false);
    if (!self)
        return;
    // The text goes to the to-do found after the question. Set before it, the title would be lost
    // if the object had been replaced meanwhile.
    toDo = dynamic_cast<TToDo *>(ToDos().FindItem(id));
    if (!toDo)
        return;
    toDo->SetTitleHTML(Text);
    try {
        const QString recipients = answer == NoticeYes ? InviteRecipientList(toDo, false) : QString();
        // Stored ahead of the mail, so that the update goes out with the new title.
        toDo->Store(false);
        if (!recipients.isEmpty())
            mailUpdate(id, recipients);
    } catch (...) {
        QMetaObject::invokeMethod(
            this, [error = std::current_exception()] { std::rethrow_exception(error); },
            Qt::QueuedConnection);
    }
    // Reached after a failed store as well, so that the row shows what the to-do now holds.
    refreshLater();
}

// Ends the typing row in one of two ways. An untouched blank just turns the row idle; a modified
// one is stored, copied into the loaded list, recorded for undo and shown by a rebuild.
void TToDosSubForm::CommitNewToDo()
{
    if (!ToDosAddNewVT)
        return;
    TToDo *blank = BlankToDo();
    TTreeNode *row = addNewRow();
    if (!blank || !row)
        return;
    // Many handlers call this in passing, mostly with nothing typed, and such a call must not
    // create an empty to-do.
    if (!blank->Modified()) {
        if (ToDosAddNewVT->IsEditing())
            ToDosAddNewVT->CancelEditNode();
        // Rows are told to repaint only if the kind changes, so repeated calls on an idle row stay
        // quiet.
        if (row->kind != ToDos::rkAddNewIdle) {
            row->kind = ToDos::rkAddNewIdle;
            row->checked = false;
            const QModelIndex index = AddNewModel->indexOf(row);
            emit AddNewModel->dataChanged(index, index);
        }
        ToDosAddNewVT->viewport()->update();
        return;
    }
    if (ToDosAddNewVT->IsEditing())
        ToDosAddNewVT->CancelEditNode();
    // Remembered in a member because the blank is used again for the next to-do; the undo entry
    // below goes by this id.
    FAddedToDoID = blank->idItem();
    // The list is chosen at the commit, so it is the one in effect now and not when typing began.
    blank->SetidList(ListForNewToDo());
    blank->Store(false);
    TToDoList &toDos = ToDos();
    {
        // The copy in the loaded list is no edit of its own: the addition is recorded below.
        TMergeHandlerGuard quiet(toDos);
        toDos.AddNew()->Assign(*blank, true);
    }
    if (auto *undo = static_cast<TItemUndoStack *>(FUndoStack))
        undo->AddItems(QString::number(FAddedToDoID), toDos, iaAdd);
    row->kind = ToDos::rkAddNewIdle;
    row->checked = false;
    // Cleared before the rebuild: a commit still waiting in the event queue then finds an
    // untouched blank and does not store the to-do twice.
    blank->SetModified(false);
    RebuildTree(QString());
}
