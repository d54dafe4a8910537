#include "modules/notes/notes_form.h"
#include "modules/notes/notes_form_books_pane.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/row_metrics.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/core/accounts.h"
#include "items/core/item_services.h"
#include "items/modules/item_containers.h"
#include "items/modules/notes.h"
#include "modules/notes/core/notebooks_drop_plan.h"
#include "modules/notes/core/notebooks_rules.h"
#include "modules/notes/note_tree_rows.h"
#include "ui/common/calendar_dialog.h"
#include "ui/common/inplace_editors.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QAction>
#include <QActionGroup>
#include <QColorDialog>
#include <QDateTime>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

using namespace NotebooksPane;

namespace {

const int textAdd = 801;
const int textRename = 421;
const int textDelete = 34;
const int textColor = 2001;
const int textMoveUp = 1936;
const int textMoveDown = 1937;
const int textProperties = 184;
const int textShowCount = 7201;
const int textNotebooks = 3959;

TDropPos dropPosOf(TNotesForm::TTreesDropAt At)
{
    switch (At) {
    case TNotesForm::TTreesDropAt::Above:
        return TDropPos::Above;
    case TNotesForm::TTreesDropAt::Below:
        return TDropPos::Below;
    case TNotesForm::TTreesDropAt::On:
        break;
    }
    return TDropPos::On;
}

TNotesForm::TTreesDropAt dropAtOf(TDropPos Pos)
{
    switch (Pos) {
    case TDropPos::Above:
        return TNotesForm::TTreesDropAt::Above;
    case TDropPos::Below:
        return TNotesForm::TTreesDropAt::Below;
    case TDropPos::On:
        break;
    }
    return TNotesForm::TTreesDropAt::On;
}

TDropMode treeDropMode(TDropPos Pos)
{
    switch (Pos) {
    case TDropPos::Above:
        return TDropMode::Above;
    case TDropPos::Below:
        return TDropMode::Below;
    case TDropPos::On:
        break;
    }
    return TDropMode::OnNode;
}

QList<qint64> idsOf(const QString &Text)
{
    QList<qint64> ids;
    for (const QString &id : Text.split(u',', Qt::SkipEmptyParts))
        ids << id.toLongLong();
    return ids;
}

QIcon swatchIcon(const QColor &Fill, const QColor &Frame)
{
    QPixmap square(16, 16);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.setPen(Frame);
    painter.setBrush(Fill);
    painter.drawRect(QRect(2, 2, 11, 11));
    return QIcon(square);
}

} // namespace

// The mouse, the drags and the Del key of the notebooks pane.
class TBooksPaneInput : public QObject
{
public:
    explicit TBooksPaneInput(TNotesForm *Form) : QObject(Form->TreesVT), m_form(Form) {}

    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Watched == m_form->TreesVT)
            return treeEvent(Event);
        switch (Event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto *mouse = static_cast<QMouseEvent *>(Event);
            const QPoint pos = mouse->position().toPoint();
            const TNotebooksRow *row = rowAt(pos);
            if (row && row->Kind == TRowKind::AddRow) {
                // A click on the add row names a new notebook in place; it never selects the row.
                if (Event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
                    m_form->EditTreesAddRow();
                return true;
            }
            if (Event->type() == QEvent::MouseButtonDblClick)
                // After the tree's own handling: an account row folds first.
                QTimer::singleShot(0, m_form, [form = m_form, pos] { form->treesDblClick(pos); });
            break;
        }
        case QEvent::MouseMove: {
            const TNotebooksRow *row = rowAt(static_cast<QMouseEvent *>(Event)->position().toPoint());
            m_form->TreesVT->viewport()->setCursor(PaneCursor(row) == AddRowCursor ? Qt::PointingHandCursor
                                                                                   : Qt::ArrowCursor);
            break;
        }
        case QEvent::ChildPolished:
            // The name editor of a row is made by the tree: it still gets a name a reader can say.
            if (auto *editor = qobject_cast<QLineEdit *>(static_cast<QChildEvent *>(Event)->child()))
                editor->setAccessibleName(LangText(textRename));
            break;
        case QEvent::ToolTip:
            m_form->treesCountHint(static_cast<QHelpEvent *>(Event));
            return true;
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDragMoveEvent *>(Event);
            const QPoint pos = drag->position().toPoint();
            const TDropPlan plan = planAt(drag, pos);
            // A drag that enters refused would get no moves at all: rows or notes come in and every
            // move tells whether the row under the mouse takes them.
            if ((Event->type() == QEvent::DragEnter && sourceOf(drag) != TDragSource::Other) || plan.Accept) {
                drag->setDropAction(plan.Copy ? Qt::CopyAction : Qt::MoveAction);
                drag->accept();
            } else {
                drag->ignore();
            }
            m_form->TreesVT->setDropState(
                plan.Accept && plan.ShowPosition ? m_form->TreesVT->indexAt(pos) : QModelIndex(),
                plan.Accept && plan.ShowPosition ? treeDropMode(plan.Pos) : TDropMode::Nowhere, !plan.Copy);
            return true;
        }
        case QEvent::DragLeave:
            m_form->TreesVT->setDropState({}, TDropMode::Nowhere, false);
            return true;
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(Event);
            const QPoint pos = drop->position().toPoint();
            const TDropPlan plan = planAt(drop, pos);
            m_form->TreesVT->setDropState({}, TDropMode::Nowhere, false);
            if (!plan.Accept) {
                drop->ignore();
                return true;
            }
            TTreeNode *target = m_form->TreesModel->nodeOf(m_form->TreesVT->indexAt(pos));
            if (sourceOf(drop) == TDragSource::PaneRows) {
                m_form->TreesDropRows(target, dropAtOf(plan.Pos), plan.Copy);
            } else if (const TNotebooksRow *row = NotebooksPaneRow(target)) {
                m_form->TreesDropNotes(plan.Copy, row->idNotebook(), idsOf(m_form->GetSelection(false)));
            }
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

private:
    const TNotebooksRow *rowAt(QPoint Pos) const
    {
        return NotebooksPaneRow(m_form->TreesModel->nodeOf(m_form->TreesVT->indexAt(Pos)));
    }

    TDragSource sourceOf(const QDropEvent *Event) const
    {
        const QObject *source = m_form->TreesDragSource ? m_form->TreesDragSource() : Event->source();
        if (source == m_form->TreesVT)
            return TDragSource::PaneRows;
        if (source == m_form->NotesVT)
            return TDragSource::NoteTree;
        return TDragSource::Other;
    }

    TDropPlan planAt(const QDropEvent *Event, QPoint Pos) const
    {
        const QModelIndex index = m_form->TreesVT->indexAt(Pos);
        const QRect rect = m_form->TreesVT->visualRect(index);
        const TDropPos pos =
            index.isValid() ? DropPosInRow(Pos.y(), rect.top(), rect.height()) : TDropPos::Below;
        return PlanDrop(sourceOf(Event), m_form->TreesFill().Selection().Rows, rowAt(Pos), pos,
                        Event->modifiers().testFlag(Qt::ControlModifier));
    }

    bool treeEvent(QEvent *Event)
    {
        if (Event->type() != QEvent::ShortcutOverride && Event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(Event);
        if (!DeleteKey(key->key(), key->modifiers(), m_form->TreesVT->IsEditing()))
            return false;
        // The window's own Delete has the same key: in the pane it deletes notebooks.
        Event->accept();
        if (Event->type() == QEvent::KeyPress)
            m_form->TreeDeleteMIClick(key->modifiers().testFlag(Qt::ShiftModifier));
        return true;
    }

    TNotesForm *m_form;
};

void TNotesForm::setupBooks()
{
    setupBooksPaint();
    // The add row is neither selected nor dragged, nor a drop target.
    TreesModel->setRowFlags([](const TTreeNode &Node, Qt::ItemFlags Flags) {
        return Node.kind == AddRowKind ? Qt::ItemFlags(Qt::ItemIsEnabled) : Flags;
    });
    // Nor does the keyboard focus it: the focus goes back to where it came from, once the selection
    // model has finished its own change. Only a click, which opens its name editor, may.
    connect(TreesVT->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &Current, const QModelIndex &Previous) {
                const TNotebooksRow *row = NotebooksPaneRow(TreesModel->nodeOf(Current));
                const bool mouse = FAddRowEditing || QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
                if (FUpdatingTrees || FLoadingTrees || !row || RowFocusable(*row, mouse))
                    return;
                QMetaObject::invokeMethod(
                    this,
                    [this, back = QPersistentModelIndex(Previous)] {
                        const TNotebooksRow *now =
                            NotebooksPaneRow(TreesModel->nodeOf(TreesVT->currentIndex()));
                        if (now && now->Kind == TRowKind::AddRow && !TreesVT->IsEditing())
                            TreesVT->selectionModel()->setCurrentIndex(
                                back, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                    },
                    Qt::QueuedConnection);
            });
    TreesVT->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    TreesVT->CanEditCell = [this](const QModelIndex &Cell) {
        const TNotebooksRow *row = NotebooksPaneRow(TreesModel->nodeOf(Cell));
        return row && RowEditable(*row);
    };
    TreesVT->OnCreateEditor = [this](const QModelIndex &Node, int Column) -> IVTEditLink * {
        const TNotebooksRow *row = NotebooksPaneRow(TreesModel->nodeOf(Node));
        if (Column != 0 || !row || !RowEditable(*row))
            return nullptr;
        if (row->Kind == TRowKind::AddRow) {
            // The editor starts with the name a new notebook would get; any name but an empty one
            // adds a notebook, the offered one too.
            TNoteTreeInfoList names(FDB);
            names.Load();
            auto *editor = new TVTTextEdit(
                NewNotebookName(names),
                [this](TListTreeView *, const QString &Value) { TreesVTNewData(Value); },
                Settings::Options.CapitalizeFirstLetter, false, true);
            editor->FAddNewRow = true;
            const QRect cell = TreesVT->visualRect(Node);
            const int left = cell.left() + ScaleToDPI(3);
            const int height =
                ListRowHeight > 0 ? ListRowHeight : TreesVT->fontMetrics().height() + ScaleToDPI(6);
            editor->SetDisplayRect(QRect(left, cell.top() - ScaleToDPI(4) + ScaleToDPI(2),
                                         std::max(ScaleToDPI(48), TreesVT->viewport()->width() - left),
                                         height + ScaleToDPI(4)));
            return editor;
        }
        const QPersistentModelIndex edited(Node);
        return new TVTTextEdit(RowText(*row), [this, edited](TListTreeView *, const QString &Value) {
            if (edited.isValid())
                treesNewText(TreesModel->nodeOf(edited), Value);
        });
    };
    TreesVT->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TreesVT, &QWidget::customContextMenuRequested, this, [this](QPoint Pos) {
        const TNotebooksRow *row = NotebooksPaneRow(TreesModel->nodeOf(TreesVT->indexAt(Pos)));
        if (row && row->Kind == TRowKind::AddRow)
            return;
        TreePMPopup();
        TreePM->popup(TreesVT->viewport()->mapToGlobal(Pos));
    });
    connect(TreesVT, &QTreeView::expanded, this, [this](const QModelIndex &Row) { treesFolded(Row, true); });
    connect(TreesVT, &QTreeView::collapsed, this,
            [this](const QModelIndex &Row) { treesFolded(Row, false); });
    auto *input = new TBooksPaneInput(this);
    TreesVT->viewport()->installEventFilter(input);
    TreesVT->installEventFilter(input);

    TreePM = new QMenu(this);
    TreePM->setObjectName(QStringLiteral("TreePM"));
    TreeAddMI = new QAction(this);
    TreeAddMI->setObjectName(QStringLiteral("TreeAddMI"));
    connect(TreeAddMI, &QAction::triggered, this, [this] { TreeAddMIClick(); });
    TreeRenameMI = new QAction(this);
    TreeRenameMI->setObjectName(QStringLiteral("TreeRenameMI"));
    connect(TreeRenameMI, &QAction::triggered, this, [this] { TreeRenameMIClick(); });
    TreeDelete = new QAction(this);
    TreeDelete->setObjectName(QStringLiteral("TreeDelete"));
    connect(TreeDelete, &QAction::triggered, this, [this] {
        TreeDeleteMIClick(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier));
    });
    TreeMoveUpMI = new QAction(this);
    TreeMoveUpMI->setObjectName(QStringLiteral("TreeMoveUpMI"));
    SetMenuItemTag(TreeMoveUpMI, MoveUpTag);
    TreeMoveDownMI = new QAction(this);
    TreeMoveDownMI->setObjectName(QStringLiteral("TreeMoveDownMI"));
    SetMenuItemTag(TreeMoveDownMI, MoveDownTag);
    for (QAction *move : {TreeMoveUpMI, TreeMoveDownMI})
        connect(move, &QAction::triggered, this,
                [this, move] { TreeMoveMIClick(MoveStepOfTag(MenuItemTag(move))); });
    TreeEditMI = new QAction(this);
    TreeEditMI->setObjectName(QStringLiteral("TreeEditMI"));
    connect(TreeEditMI, &QAction::triggered, this, [this] { TreeEditMIClick(); });
    ShowNumber = new QAction(this);
    ShowNumber->setObjectName(QStringLiteral("ShowNumber"));
    ShowNumber->setCheckable(true);
    connect(ShowNumber, &QAction::triggered, this, [this] { ShowNumberExecute(); });

    TreePM->addAction(TreeAddMI);
    TreePM->addAction(TreeRenameMI);
    TreePM->addAction(TreeDelete);
    TreePM->addSeparator();
    TreeColorMI = TreePM->addMenu(QString());
    TreeColorMI->setObjectName(QStringLiteral("TreeColorMI"));
    connect(TreeColorMI, &QMenu::aboutToShow, this, [this] {
        TreeColorMI->clear();
        qDeleteAll(TreeColorMI->findChildren<QActionGroup *>(QString(), Qt::FindDirectChildrenOnly));
        const TTreeInfo *tree = FocusedTree();
        const qint32 current = tree ? tree->Color() : NoColor;
        const QColor frame = TreeColorMI->palette().color(QPalette::Text);
        auto *group = new QActionGroup(TreeColorMI);
        int entry = 0;
        for (const TColorMenuEntry &item : NotebookColorMenu(current)) {
            QAction *action = TreeColorMI->addAction(item.Text);
            SetMenuItemTag(action, entry);
            action->setCheckable(true);
            action->setChecked(item.Checked);
            action->setActionGroup(group);
            // The no-colour entry is its text alone; the last shows the notebook's own colour.
            if (item.Color != NoColor || entry == MoreColorsEntry)
                action->setIcon(swatchIcon(item.Color == NoColor
                                               ? TreeColorMI->palette().color(QPalette::Base)
                                               : ToQColor(TColor(item.Color)),
                                           frame));
            connect(action, &QAction::triggered, this, [this, action] { SetTreeColor(action); });
            ++entry;
        }
    });
    TreePM->addSeparator();
    TreePM->addAction(TreeMoveUpMI);
    TreePM->addAction(TreeMoveDownMI);
    TreePM->addSeparator();
    TreePM->addAction(TreeEditMI);
    booksMenuTexts();
}

void TNotesForm::booksMenuTexts()
{
    TreePM->setAccessibleName(LangText(textNotebooks));
    TreeAddMI->setText(LangText(textAdd));
    TreeRenameMI->setText(LangText(textRename));
    TreeDelete->setText(LangText(textDelete) + QLatin1Char('\t') +
                        QKeySequence(Qt::Key_Delete).toString(QKeySequence::NativeText));
    TreeColorMI->setTitle(LangText(textColor));
    TreeColorMI->setAccessibleName(LangText(textColor));
    TreeMoveUpMI->setText(LangText(textMoveUp));
    TreeMoveDownMI->setText(LangText(textMoveDown));
    TreeEditMI->setText(LangText(textProperties));
    ShowNumber->setText(LangText(textShowCount));
    ShowNumber->setChecked(Settings::Notes.ShowCount);
}

void TNotesForm::TreePMPopup()
{
    booksMenuTexts();
    const TNotebookMenuStates states = NotebookMenuStates(*FTreesFill);
    TreeEditMI->setEnabled(states.Edit);
    TreeColorMI->menuAction()->setEnabled(states.Color);
    TreeRenameMI->setEnabled(states.Rename);
    TreeMoveUpMI->setEnabled(states.MoveUp);
    TreeMoveDownMI->setEnabled(states.MoveDown);
    TreeDelete->setEnabled(
        NotebookDeleteEnabled(*FTreesFill, TreesVT->IsEditing(), WritableNotebookCount(*FTrees)));
}

int TNotesForm::treesAsk(const QString &Text, const QString &Caption, unsigned Flags)
{
    return TreesMessageHook ? TreesMessageHook(Text, Caption, Flags)
                            : ShowWindowMessageBox(this, Text, Caption, Flags);
}

void TNotesForm::reloadTreesPaneChoosing(const QList<qint64> &TreeIDs, const QList<qint64> &AccountIDs)
{
    // The rows point at the notebook objects the refill replaces: nothing may read them meanwhile.
    FTreesFill->Focused = -1;
    FTreesFill->Selected.clear();
    FSelectedTreeIDs.clear();
    FSelectedAccountIDs.clear();
    for (qint64 id : TreeIDs)
        FSelectedTreeIDs << QString::number(id);
    for (qint64 id : AccountIDs)
        FSelectedAccountIDs << QString::number(id);
    LoadTreesPane(QString());
}

void TNotesForm::EditTreesAddRow()
{
    const TTreeNode *root = TreesModel->root();
    const TTreeNode *addRow = root->childCount() > 0 ? root->child(root->childCount() - 1) : nullptr;
    if (!addRow || addRow->kind != AddRowKind)
        return;
    const QPersistentModelIndex back(TreesVT->currentIndex());
    FAddRowEditing = true;
    const bool editing = TreesVT->EditNode(TreesModel->indexOf(addRow));
    FAddRowEditing = false;
    IVTEditLink *link = TreesVT->EditLink();
    if (!editing || !link)
        return;
    // An edit that adds nothing gives the focus back to the row that had it.
    // The editor also goes when the window closes: the tree and its rows may be gone by then.
    connect(link, &QObject::destroyed, this,
            [this, back, tree = QPointer<TListTreeView>(TreesVT), model = QPointer<TTreeModel>(TreesModel)] {
                if (!tree || !model)
                    return;
                const TNotebooksRow *now = NotebooksPaneRow(TreesModel->nodeOf(TreesVT->currentIndex()));
                if (now && now->Kind == TRowKind::AddRow && back.isValid())
                    TreesVT->selectionModel()->setCurrentIndex(back, QItemSelectionModel::ClearAndSelect |
                                                                         QItemSelectionModel::Rows);
            });
}

void TNotesForm::TreesVTNewData(const QString &Text)
{
    const QString name = Text.trimmed();
    if (name.isEmpty())
        return;
    RichEditFrame1->SaveNote();
    RememberFocusedNote();
    // A list of its own: the pane's objects are replaced by the refill that shows the notebook.
    TNoteTreeInfoList trees(FDB);
    trees.Load();
    TTreeInfo *tree = AddNotebookFromAddRow(trees, name);
    if (!tree)
        return;
    const qint64 id = tree->idTree();
    // Not from inside the editor's own ending: the refill takes the editor down.
    QMetaObject::invokeMethod(
        this, [this, id] { reloadTreesPaneChoosing({id}, {}); }, Qt::QueuedConnection);
}

void TNotesForm::TreeAddMIClick()
{
    TreesVT->EndEditNode();
    RichEditFrame1->SaveNote();
    RememberFocusedNote();
    // The new notebook lives in a list of its own while its dialog is open: a refill of the pane
    // meanwhile (another connection's change) replaces the pane's objects.
    TNoteTreeInfoList trees(FDB);
    trees.Load();
    TTreeInfo *tree = AddNewNotebook(trees, FocusedAccountID());
    const bool stored = TreePropertiesHook ? TreePropertiesHook(tree) : ShowCalendarProperties(this, tree);
    if (!stored) {
        DiscardNewNotebook(trees, tree);
        return;
    }
    FTrees->Store(false);
    reloadTreesPaneChoosing({tree->idTree()}, {});
}

void TNotesForm::TreeRenameMIClick()
{
    const QModelIndex current = TreesVT->currentIndex();
    const TNotebooksRow *row = NotebooksPaneRow(TreesModel->nodeOf(current));
    if (row && row->Kind != TRowKind::AddRow && RowEditable(*row))
        TreesVT->EditNode(current.siblingAtColumn(0));
}

void TNotesForm::treesNewText(TTreeNode *Node, const QString &Text)
{
    const TNotebooksRow *row = NotebooksPaneRow(Node);
    if (!row || row->Kind == TRowKind::AddRow || Text.trimmed().isEmpty())
        return;
    RenameRow(*row, Text.trimmed());
    TreesVT->viewport()->update();
}

void TNotesForm::TreeDeleteMIClick(bool Shift)
{
    TTreeInfo *tree = FocusedTree();
    if (!tree)
        return;
    const TDeleteQuestion question = NotebookDeleteQuestion(*tree);
    if (question.Refuse) {
        treesAsk(question.Text, question.Title, MB_OK | MB_ICONWARNING);
        return;
    }
    if (!NotebookDeleteEnabled(*FTreesFill, TreesVT->IsEditing(), WritableNotebookCount(*FTrees)))
        return;
    if (treesAsk(question.Text, question.Title, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const TNotebooksSelection chosen = FTreesFill->Selection();
    RichEditFrame1->SaveNote();
    FTreesFill->Focused = -1;
    FTreesFill->Selected.clear();
    DeleteChosenNotebooks(*FTrees, chosen, Shift);
    reloadTreesPaneChoosing({}, {});
}

void TNotesForm::SetTreeColor(QAction *Entry)
{
    TTreeInfo *tree = FocusedTree();
    if (!tree || !Entry || tree->ReadOnly())
        return;
    std::optional<qint32> color = ColorOfMenuEntry(int(MenuItemTag(Entry)));
    if (!color) {
        qint32 picked = NoColor;
        if (TreeChooseColorHook) {
            if (!TreeChooseColorHook(picked))
                return;
        } else {
            const QColor chosen = QColorDialog::getColor(QColor(), this);
            if (!chosen.isValid())
                return;
            picked = qint32(FromQColor(chosen));
        }
        color = picked;
    }
    // The dialog lets events run: the pane may have been refilled with new objects meanwhile.
    const qint64 id = tree->idTree();
    tree = FocusedTree();
    if (!tree || tree->idTree() != id)
        return;
    SetNotebookColor(*tree, *color);
    TreesVT->viewport()->update();
}

void TNotesForm::TreeMoveMIClick(int Step)
{
    const TNotebookMenuStates states = NotebookMenuStates(*FTreesFill);
    const TNotebooksRow *row = FTreesFill->FocusedRow();
    if (!row || Step == 0 || !(Step < 0 ? states.MoveUp : states.MoveDown))
        return;
    const TRowKey key = row->Key();
    TPaneOrder order = PaneOrder(*FTreesFill);
    if (!MoveRow(order, key, Step))
        return;
    StorePaneOrder(order, *FTrees, *FAccounts);
    if (key.Kind == TRowKind::Account)
        reloadTreesPaneChoosing({}, {key.ID});
    else
        reloadTreesPaneChoosing({key.ID}, {});
}

void TNotesForm::TreeEditMIClick()
{
    const TTreeInfo *focused = FocusedTree();
    if (!focused)
        return;
    const qint64 id = focused->idTree();
    RichEditFrame1->SaveNote();
    RememberFocusedNote();
    // Edited on an object of its own, for the same reason as a new notebook.
    TNoteTreeInfoList trees(FDB);
    trees.Load(QString::number(id));
    if (trees.Count() != 1)
        return;
    TTreeInfo *tree = trees.Items(0);
    const bool stored = TreePropertiesHook ? TreePropertiesHook(tree) : ShowCalendarProperties(this, tree);
    // The pane's own object of the notebook is stale now: it is read again, never stored over the
    // dialog's change.
    if (stored)
        reloadTreesPaneChoosing({id}, {});
}

void TNotesForm::ShowNumberExecute()
{
    Settings::Notes.ShowCount = !Settings::Notes.ShowCount;
    ShowNumber->setChecked(Settings::Notes.ShowCount);
    FTreeCounts->Clear();
    TreesVT->viewport()->update();
}

void TNotesForm::StoreAccountOrder()
{
    const TPaneOrder order = PaneOrder(*FTreesFill);
    for (int a = 0; a < int(order.size()); ++a)
        if (order[size_t(a)].Account)
            order[size_t(a)].Account->SetIndex(a);
    FAccounts->StoreIndex();
}

bool TNotesForm::TreesDropRows(TTreeNode *Target, TTreesDropAt At, bool Copy)
{
    const TNotebooksRow *target = NotebooksPaneRow(Target);
    const QList<TRowKey> dragged = FTreesFill->Selection().Rows;
    if (!target || target->Kind == TRowKind::AddRow ||
        !RowsDropAllowed(dragged, target->Key(), dropPosOf(At)))
        return false;
    TPaneOrder order = PaneOrder(*FTreesFill);
    if (!DropRows(order, *FTrees, dragged, target->Key(), dropPosOf(At), Copy))
        return false;
    StorePaneOrder(order, *FTrees, *FAccounts);
    QList<qint64> trees, accounts;
    for (const TRowKey &key : dragged)
        (key.Kind == TRowKind::Account ? accounts : trees) << key.ID;
    reloadTreesPaneChoosing(trees, accounts);
    return true;
}

QList<qint64> TNotesForm::TreesDropNotes(bool Copy, qint64 idTree, const QList<qint64> &IDs)
{
    const TNotebooksRow *target = nullptr;
    for (const TNotebooksRow &row : FTreesFill->Rows)
        if (row.Kind == TRowKind::Notebook && row.idNotebook() == idTree)
            target = &row;
    if (!NotesDropAllowed(target))
        return {};
    // The shown note's typing goes with it.
    RichEditFrame1->SaveNote();
    const QList<qint64> landed = DropNotesOnNotebook(Notes(), IDs, qint32(idTree), Copy);
    if (!landed.isEmpty())
        RebuildNoteTree(false, GetSelection(false));
    return landed;
}

qint64 TNotesForm::treesNow() const
{
    return TreesClock ? TreesClock() : QDateTime::currentMSecsSinceEpoch();
}

void TNotesForm::treesDblClick(QPoint Pos)
{
    const bool onRow = TreesVT->indexAt(Pos).isValid();
    switch (NotebooksDblClickAction(treesNow(), FTreesToggleMs, onRow, FTreesFill->FocusedRow())) {
    case TDblClickAction::Ignore:
        return;
    case TDblClickAction::AddNotebook:
        TreeAddMIClick();
        break;
    case TDblClickAction::EditNotebook:
        TreeEditMIClick();
        break;
    case TDblClickAction::Nothing:
        break;
    }
    FTreesToggleMs = treesNow();
}

void TNotesForm::treesFolded(const QModelIndex &Row, bool Expanded)
{
    if (FUpdatingTrees || FLoadingTrees)
        return;
    const TNotebooksRow *row = NotebooksPaneRow(TreesModel->nodeOf(Row));
    if (!row || row->Kind != TRowKind::Account || !row->Account)
        return;
    StoreAccountFolded(*row->Account, !Expanded);
    FTreesToggleMs = treesNow();
}
