/*
 * Watches the pane's tree and its viewport and turns mouse, key, fold and drag events into calls
 * on a TContainersPaneHost, which decides what they do. Menu entries take the same way: an
 * action's signal ends in one host call. Every drag move and the drop ask the host for a fresh
 * plan through planAt, so the mark shown and the drop itself follow one rule. The add row is kept
 * out of selection and focus by three parts together: the row flags, focusRule and the press
 * handling in viewportEvent. Folds and double clicks share m_toggleMs, which lets the host tell a
 * double click that just folded a row from one that did not. MenuTexts has to run after
 * construction, since the menu is built without texts.
 */
#include "ui/common/containers_pane_commands.h"

#include "app/core/language.h"
#include "app/widgets/colors.h"
#include "items/core/item_services.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "ui/common/inplace_editors.h"

#include <QAction>
#include <QColor>
#include <QColorDialog>
#include <QDateTime>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

namespace {

// Numbers for LangText, looked up again at each MenuTexts call, so a change of language needs no
// more than another call.
const int textAdd = 801;
const int textRename = 421;
const int textDelete = 34;
const int textColor = 2001;
const int textMoveUp = 1936;
const int textMoveDown = 1937;
const int textProperties = 184;

// The move entries carry their step's text number, negated, as their tag.
const qint64 moveUpTag = -1936;
// Written out as literals, not derived: a change of textMoveUp or textMoveDown has to be repeated
// here by hand.
const qint64 moveDownTag = -1937;

// Never gives Nowhere: a plan has a position even when it is refused, so viewportEvent passes
// Nowhere itself when no mark is to show.
TDropMode treeDropMode(TPaneDropAt At)
{
    switch (At) {
    case TPaneDropAt::Above:
        return TDropMode::Above;
    case TPaneDropAt::Below:
        return TDropMode::Below;
    case TPaneDropAt::On:
        break;
    }
    return TDropMode::OnNode;
}

} // namespace

// The model must already be set on Tree: the focus rule connects to the selection model the tree
// has now, and a later setModel would bring another one that nobody listens to. Setup is copied,
// but Clock inside it stays a pointer and is read for as long as this object lives.
TContainersPaneCommands::TContainersPaneCommands(TListTreeView *Tree, TTreeModel *Model, QWidget *Window,
                                                 std::unique_ptr<TContainersPaneHost> Host,
                                                 const TContainersPaneSetup &Setup)
    : QObject(Tree), m_tree(Tree), m_model(Model), m_host(std::move(Host)), m_setup(Setup)
{
    // The add row is neither selected nor dragged, nor a drop target.
    m_model->setRowFlags([kind = m_setup.AddRowKind](const TTreeNode &Node, Qt::ItemFlags Flags) {
        // Enabled alone means not selectable, but the row can still become the current one, which
        // is why focusRule exists as well. The lambda takes the kind by value and not this object,
        // so the model can go on calling it on its own.
        return Node.kind == kind ? Qt::ItemFlags(Qt::ItemIsEnabled) : Flags;
    });
    connect(
        m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex &Current, const QModelIndex &Previous) { focusRule(Current, Previous); });
    // A click on a row already selected, or the edit key, starts renaming. Double clicks are left
    // out because dblClick gives them another meaning.
    m_tree->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    m_tree->CanEditCell = [this](const QModelIndex &Cell) {
        return m_host->Renamable(m_model->nodeOf(Cell));
    };
    // Null refuses the edit. The add row must pass Renamable too before it gets the host's own
    // editor.
    m_tree->OnCreateEditor = [this](const QModelIndex &Node, int Column) -> IVTEditLink * {
        TTreeNode *node = m_model->nodeOf(Node);
        if (Column != 0 || !m_host->Renamable(node))
            return nullptr;
        if (IsAddRow(node))
            return m_host->AddRowEditor(Node);
        // Rows may be moved or rebuilt while the editor is open. The persistent index follows its
        // row or turns invalid, and then the typed name is dropped instead of landing on another
        // row.
        const QPersistentModelIndex edited(Node);
        return new TVTTextEdit(m_host->RowText(node), [this, edited](TListTreeView *, const QString &Value) {
            if (edited.isValid())
                m_host->NewText(m_model->nodeOf(edited), Value);
        });
    };
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Pos is in viewport coordinates, as for any scroll area, hence the mapping through the
    // viewport. The host refreshes the entries before the popup, because their states depend on
    // what is selected at that moment.
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](QPoint Pos) {
        const QPoint global = m_tree->viewport()->mapToGlobal(Pos);
        if (IsAddRow(NodeAt(Pos))) {
            m_host->PopupAddRowMenu(global);
            return;
        }
        m_host->UpdateRowsMenu();
        Menu->popup(global);
    });
    connect(m_tree, &QTreeView::expanded, this, [this](const QModelIndex &Row) { folded(Row, true); });
    connect(m_tree, &QTreeView::collapsed, this, [this](const QModelIndex &Row) { folded(Row, false); });
    // Mouse, tooltip and drag events arrive at the viewport, keys at the tree itself, so both need
    // the filter; eventFilter tells them apart.
    m_tree->viewport()->installEventFilter(this);
    m_tree->installEventFilter(this);
    buildMenu(Window);
}

TContainersPaneCommands::~TContainersPaneCommands() = default;

// Window owns the menu and its actions, while the connections have this object as context and end
// with it. The indexes into Names follow the order given in the setup, not the order of creation:
// the colour menu is number 4 although it is made after number 7.
void TContainersPaneCommands::buildMenu(QWidget *Window)
{
    const auto named = [this](QObject *Object, int Name) {
        Object->setObjectName(QString::fromLatin1(m_setup.Names[Name]));
    };
    Menu = new QMenu(Window);
    named(Menu, 0);
    AddMI = new QAction(Window);
    named(AddMI, 1);
    connect(AddMI, &QAction::triggered, this, [this] { m_host->Add(); });
    RenameMI = new QAction(Window);
    named(RenameMI, 2);
    connect(RenameMI, &QAction::triggered, this, [this] { m_host->Rename(); });
    DeleteMI = new QAction(Window);
    named(DeleteMI, 3);
    connect(DeleteMI, &QAction::triggered, this, [this] {
        // The triggered signal carries no modifiers, so Shift is read from the keyboard at the
        // moment the entry is chosen.
        m_host->Delete(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier));
    });
    MoveUpMI = new QAction(Window);
    named(MoveUpMI, 5);
    SetMenuItemTag(MoveUpMI, moveUpTag);
    connect(MoveUpMI, &QAction::triggered, this, [this] { m_host->Move(-1); });
    MoveDownMI = new QAction(Window);
    named(MoveDownMI, 6);
    SetMenuItemTag(MoveDownMI, moveDownTag);
    connect(MoveDownMI, &QAction::triggered, this, [this] { m_host->Move(1); });
    EditMI = new QAction(Window);
    named(EditMI, 7);
    connect(EditMI, &QAction::triggered, this, [this] { m_host->Edit(); });

    Menu->addAction(AddMI);
    Menu->addAction(RenameMI);
    Menu->addAction(DeleteMI);
    Menu->addSeparator();
    ColorMI = Menu->addMenu(QString());
    named(ColorMI, 4);
    // Filled at each showing, so the entries match the current rows. Nothing here empties the menu
    // first: FillColorMenu meets whatever an earlier call left in it.
    connect(ColorMI, &QMenu::aboutToShow, this, [this] { m_host->FillColorMenu(ColorMI); });
    Menu->addSeparator();
    Menu->addAction(MoveUpMI);
    Menu->addAction(MoveDownMI);
    Menu->addSeparator();
    Menu->addAction(EditMI);
}

void TContainersPaneCommands::MenuTexts()
{
    Menu->setAccessibleName(LangText(m_setup.PaneNameText));
    AddMI->setText(LangText(textAdd));
    RenameMI->setText(LangText(textRename));
    // The part after the tab is shown in the menu's shortcut column. It is only text: the action
    // gets no real shortcut, and the key itself is handled in treeEvent.
    DeleteMI->setText(LangText(textDelete) + QLatin1Char('\t') +
                      QKeySequence(Qt::Key_Delete).toString(QKeySequence::NativeText));
    ColorMI->setTitle(LangText(textColor));
    ColorMI->setAccessibleName(LangText(textColor));
    MoveUpMI->setText(LangText(textMoveUp));
    MoveDownMI->setText(LangText(textMoveDown));
    EditMI->setText(LangText(textProperties));
}

// The add entry has no state and is left as it is.
void TContainersPaneCommands::ApplyMenuStates(const TPaneMenuStates &States)
{
    EditMI->setEnabled(States.Edit);
    // A submenu is greyed in its parent through its menuAction.
    ColorMI->menuAction()->setEnabled(States.Color);
    RenameMI->setEnabled(States.Rename);
    MoveUpMI->setEnabled(States.MoveUp);
    MoveDownMI->setEnabled(States.MoveDown);
    DeleteMI->setEnabled(States.Delete);
}

// Null gives false, so callers can pass on what a lookup gave them. The kind in the setup must
// belong to the add row alone, or other rows would lose selection and focus too.
bool TContainersPaneCommands::IsAddRow(const TTreeNode *Node) const
{
    return Node && Node->kind == m_setup.AddRowKind;
}

TTreeNode *TContainersPaneCommands::NodeAt(QPoint Pos) const
{
    return m_model->nodeOf(m_tree->indexAt(Pos));
}

// Empty parts are skipped and a part that is no number becomes 0: "12,,7" gives 12 and 7, "12,x"
// gives 12 and 0. Order and duplicates are kept.
QList<qint64> TContainersPaneCommands::IDsOf(const QString &Text)
{
    QList<qint64> ids;
    for (const QString &id : Text.split(u',', Qt::SkipEmptyParts))
        ids << id.toLongLong();
    return ids;
}

// Color is overwritten at once, so after a cancelled dialog it holds NoColor and not the caller's
// earlier value. An empty Hook leads to the dialog.
bool TContainersPaneCommands::PickColor(QWidget *Window, const std::function<bool(qint32 &Color)> &Hook,
                                        qint32 &Color)
{
    Color = NoColor;
    if (Hook)
        return Hook(Color);
    const QColor picked = QColorDialog::getColor(QColor(), Window);
    if (!picked.isValid())
        return false;
    Color = qint32(FromQColor(picked));
    return true;
}

QStringList TContainersPaneCommands::IDTexts(const QList<qint64> &IDs)
{
    QStringList texts;
    texts.reserve(IDs.size());
    for (qint64 id : IDs)
        texts << QString::number(id);
    return texts;
}

// A pen one pixel wide draws a rectangle one pixel larger than its size: 11 from position 2 covers
// pixels 2 to 13, which leaves two transparent pixels on every side of the 16.
QIcon TContainersPaneCommands::ColorSwatch(const QWidget *Menu, const QColor *Fill)
{
    QPixmap square(16, 16);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.setPen(Menu->palette().color(QPalette::Text));
    painter.setBrush(Fill ? *Fill : Menu->palette().color(QPalette::Base));
    painter.drawRect(QRect(2, 2, 11, 11));
    return QIcon(square);
}

void TContainersPaneCommands::EditAddRow()
{
    const TTreeNode *root = m_model->root();
    // The add row is looked for only as the last top-level row. If another row is last, or there
    // is none, the call does nothing.
    const TTreeNode *addRow = root->childCount() > 0 ? root->child(root->childCount() - 1) : nullptr;
    if (!IsAddRow(addRow))
        return;
    const QPersistentModelIndex back(m_tree->currentIndex());
    m_addRowEditing = true;
    // Opening the editor can make the add row current at once, and focusRule runs inside that
    // change. The flag must therefore be up during the call, and down again right after it so that
    // later keyboard moves are still turned back.
    const bool editing = m_tree->EditNode(m_model->indexOf(addRow));
    m_addRowEditing = false;
    IVTEditLink *link = m_tree->EditLink();
    if (!editing || !link)
        return;
    // An edit that adds nothing gives the focus back to the row that had it.
    // The editor also goes when the window closes: the tree and its rows may be gone by then.
    connect(link, &QObject::destroyed, this,
            [this, back, tree = QPointer<TListTreeView>(m_tree), model = QPointer<TTreeModel>(m_model)] {
                if (!tree || !model)
                    return;
                // Runs when the editor is gone. If the user has gone to another row meanwhile, or
                // a new container has taken the focus, the add row is no longer current and
                // nothing is moved. The earlier row may also have vanished in a rebuild.
                if (IsAddRow(m_model->nodeOf(m_tree->currentIndex())) && back.isValid())
                    m_tree->selectionModel()->setCurrentIndex(back, QItemSelectionModel::ClearAndSelect |
                                                                        QItemSelectionModel::Rows);
            });
}

void TContainersPaneCommands::focusRule(const QModelIndex &Current, const QModelIndex &Previous)
{
    // A handler of the same change may have rebuilt the rows before this one: the index then names
    // a row that is gone.
    if (Current != m_tree->selectionModel()->currentIndex())
        return;
    // Nor does the add row take the focus from the keyboard: the focus goes back to where it came
    // from, once the selection model has finished its own change. Where the add row names a new
    // container in place, a click, which opens its name editor, may focus it.
    const bool inPlace = m_setup.AddRowEditedInPlace;
    // The signal does not say what caused the change, so the button state of this moment stands in
    // for it. Without in-place editing a click gets no exception.
    const bool mouse =
        inPlace && (m_addRowEditing || QGuiApplication::mouseButtons().testFlag(Qt::LeftButton));
    if (m_host->Filling() || !IsAddRow(m_model->nodeOf(Current)) || mouse)
        return;
    // Pressing Down on the last container makes the add row current with that container as
    // Previous; the queued call then makes the container current again. By the time it runs the
    // focus may have moved on or an editor may have opened, so both are checked anew.
    QMetaObject::invokeMethod(
        this,
        [this, inPlace, back = QPersistentModelIndex(Previous)] {
            if (IsAddRow(m_model->nodeOf(m_tree->currentIndex())) && !(inPlace && m_tree->IsEditing()))
                m_tree->selectionModel()->setCurrentIndex(back, QItemSelectionModel::ClearAndSelect |
                                                                    QItemSelectionModel::Rows);
        },
        Qt::QueuedConnection);
}

// Both the pointer and the function behind it may be unset; either case falls back to the system
// clock. Times are in milliseconds and are compared with m_toggleMs, so both must come from the
// same clock.
qint64 TContainersPaneCommands::now() const
{
    return m_setup.Clock && *m_setup.Clock ? (*m_setup.Clock)() : QDateTime::currentMSecsSinceEpoch();
}

void TContainersPaneCommands::dblClick(QPoint Pos)
{
    const bool onRow = m_tree->indexAt(Pos).isValid();
    // The host gets the present time and that of the last stored fold or handled double click, -1
    // before the first. An ignored click returns without touching m_toggleMs, so repeated clicks
    // do not prolong the wait.
    switch (m_host->DblClickAction(now(), m_toggleMs, onRow)) {
    case TPaneDblClick::Ignore:
        return;
    case TPaneDblClick::Add:
        m_host->Add();
        break;
    case TPaneDblClick::Edit:
        m_host->Edit();
        break;
    case TPaneDblClick::Nothing:
        break;
    }
    // Read anew and not taken from the call above: however long Add or Edit took, the span counts
    // from their end.
    m_toggleMs = now();
}

// Folds made by a refill are not the user's and are neither stored nor timed. The host is told
// Folded, the opposite of Expanded.
void TContainersPaneCommands::folded(const QModelIndex &Row, bool Expanded)
{
    if (m_host->Filling())
        return;
    if (m_host->StoreFolded(m_model->nodeOf(Row), !Expanded))
        m_toggleMs = now();
}

// Compared by identity, so DragSource has to give the tree objects themselves for a drag to be
// recognised.
TPaneDragSource TContainersPaneCommands::sourceOf(const QDropEvent *Event) const
{
    const QObject *source = m_host->DragSource(Event->source());
    if (source == m_tree)
        return TPaneDragSource::PaneRows;
    if (source == m_host->ItemsTree())
        return TPaneDragSource::Items;
    return TPaneDragSource::Other;
}

// Y and the row's rectangle are both in viewport coordinates, so the host can compare them: Y 25
// in a row from 20 to 39 lies near its top. Over empty space the rectangle is empty.
TPaneDropPlan TContainersPaneCommands::planAt(const QDropEvent *Event, QPoint Pos) const
{
    const QModelIndex index = m_tree->indexAt(Pos);
    return m_host->PlanDrop(sourceOf(Event), m_model->nodeOf(index), Pos.y(),
                            index.isValid() ? m_tree->visualRect(index) : QRect(),
                            Event->modifiers().testFlag(Qt::ControlModifier));
}

bool TContainersPaneCommands::eventFilter(QObject *Watched, QEvent *Event)
{
    return Watched == m_tree ? treeEvent(Event) : viewportEvent(Event);
}

// True keeps the event from the tree. Presses on ordinary rows give false, so the tree still
// selects, folds and starts drags by itself.
bool TContainersPaneCommands::viewportEvent(QEvent *Event)
{
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(Event);
        const QPoint pos = mouse->position().toPoint();
        const bool press = Event->type() == QEvent::MouseButtonPress;
        const bool left = mouse->button() == Qt::LeftButton;
        // With in-place editing every button and the double click end here. With a menu only the
        // left press does; a double click goes on to dblClick like one on any other row.
        if (IsAddRow(NodeAt(pos))) {
            if (m_setup.AddRowEditedInPlace) {
                // A click on the add row names a new container in place; it never selects the row.
                if (press && left)
                    EditAddRow();
                return true;
            }
            if (press && left) {
                m_host->PopupAddRowMenu(m_tree->viewport()->mapToGlobal(pos));
                return true;
            }
        }
        // The fold has then already gone through folded, and a stored one has set the time the
        // host compares. The position is kept rather than an index, since folding may shift the
        // rows.
        if (!press)
            // After the tree's own handling: an account row folds first.
            QTimer::singleShot(0, this, [this, pos] { dblClick(pos); });
        break;
    }
    case QEvent::MouseMove: {
        const QPoint pos = static_cast<QMouseEvent *>(Event)->position().toPoint();
        m_tree->viewport()->setCursor(IsAddRow(NodeAt(pos)) ? Qt::PointingHandCursor : Qt::ArrowCursor);
        break;
    }
    // Qt sends this once the child is fully built; when a child is merely added, the cast to
    // QLineEdit could still fail.
    case QEvent::ChildPolished:
        // The name editor of a row is made by the tree: it still gets a name a reader can say.
        if (auto *editor = qobject_cast<QLineEdit *>(static_cast<QChildEvent *>(Event)->child()))
            editor->setAccessibleName(LangText(textRename));
        break;
    case QEvent::ToolTip:
        // Answered here even when no hint appears, so the tree shows no tooltip of its own.
        m_host->CountHint(static_cast<QHelpEvent *>(Event));
        return true;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(Event);
        const QPoint pos = drag->position().toPoint();
        const TPaneDropPlan plan = planAt(drag, pos);
        // A drag that enters refused would get no moves at all: rows or items come in and every
        // move tells whether the row under the mouse takes them.
        if ((Event->type() == QEvent::DragEnter && sourceOf(drag) != TPaneDragSource::Other) || plan.Accept) {
            // The plan picks the action, not the one the drag proposes.
            drag->setDropAction(plan.Copy ? Qt::CopyAction : Qt::MoveAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        // Items land on a container: only rows of the pane show where they land.
        const bool shown = plan.Accept && plan.ShowPosition;
        // A refused position passes an invalid index and Nowhere, which also wipes the mark left
        // by the move before.
        m_tree->setDropState(shown ? m_tree->indexAt(pos) : QModelIndex(),
                             shown ? treeDropMode(plan.At) : TDropMode::Nowhere, !plan.Copy);
        return true;
    }
    case QEvent::DragLeave:
        m_tree->setDropState({}, TDropMode::Nowhere, false);
        return true;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(Event);
        const QPoint pos = drop->position().toPoint();
        // Planned again from the drop's own position and modifiers: Ctrl may have changed since
        // the last move.
        const TPaneDropPlan plan = planAt(drop, pos);
        // The mark goes before the host acts, because a drop may rebuild the rows it points at.
        m_tree->setDropState({}, TDropMode::Nowhere, false);
        if (!plan.Accept) {
            drop->ignore();
            return true;
        }
        TTreeNode *target = NodeAt(pos);
        if (sourceOf(drop) == TPaneDragSource::PaneRows)
            m_host->DropRows(target, plan.At, plan.Copy);
        else
            m_host->DropItems(target, plan.Copy);
        // The rows were handled here; the drag's source must not take them away again.
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        return true;
    }
    default:
        break;
    }
    return false;
}

bool TContainersPaneCommands::treeEvent(QEvent *Event)
{
    if (Event->type() != QEvent::ShortcutOverride && Event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(Event);
    // The host learns whether a name is being edited, so that it can leave the key to the editor.
    if (!m_host->DeleteKey(key->key(), key->modifiers(), m_tree->IsEditing()))
        return false;
    // The window's own Delete has the same key: in the pane it deletes containers.
    Event->accept();
    // One key stroke can arrive twice, first as ShortcutOverride. Accepting that one makes Qt
    // deliver the key as a normal press instead of firing the shortcut; deleting only on the press
    // keeps it to one deletion.
    if (Event->type() == QEvent::KeyPress)
        m_host->Delete(key->modifiers().testFlag(Qt::ShiftModifier));
    return true;
}
