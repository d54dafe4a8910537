/*
 * Runs the notebooks pane of the notes window: its menu, in-place editors, colours, ordering,
 * deleting and drops. TContainersPaneCommands drives the pane and asks TBooksPaneHost, which
 * forwards to TNotesForm methods or to the rule functions in NotebooksPane. A change that alters
 * the set or order of rows is written to storage first and then shown by reloadTreesPaneChoosing,
 * which refills the pane and names the rows to choose by ID. Renaming and colouring only repaint.
 * Rows point at objects a refill replaces, so methods carry IDs or row keys, not pointers, across
 * one.
 */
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
#include "ui/common/containers_pane_commands.h"
#include "ui/common/inplace_editors.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QAction>
#include <QActionGroup>
#include <QHelpEvent>
#include <QMenu>

#include <algorithm>
#include <iterator>
#include <memory>

using namespace NotebooksPane;

namespace {

const int textShowCount = 7201;
const int textNotebooks = 3959;

// PlanDrop, DropRows and TreesDropRows cast between these enums by value, so a reordered or
// inserted enumerator has to stop the build instead of turning, say, Above into On at run time.
static_assert(int(TDropPos::Above) == int(TPaneDropAt::Above) && int(TDropPos::On) == int(TPaneDropAt::On) &&
              int(TDropPos::Below) == int(TPaneDropAt::Below));
static_assert(int(TNotesForm::TTreesDropAt::Above) == int(TPaneDropAt::Above) &&
              int(TNotesForm::TTreesDropAt::On) == int(TPaneDropAt::On) &&
              int(TNotesForm::TTreesDropAt::Below) == int(TPaneDropAt::Below));
// The pane's general Items source is the note tree here; the names differ but the values have to
// match for the cast in PlanDrop.
static_assert(int(TDragSource::PaneRows) == int(TPaneDragSource::PaneRows) &&
              int(TDragSource::NoteTree) == int(TPaneDragSource::Items) &&
              int(TDragSource::Other) == int(TPaneDragSource::Other));

// DblClickAction returns the pane's own result cast to TPaneDblClick, which holds only while these
// values agree.
static_assert(int(TDblClickAction::Ignore) == int(TPaneDblClick::Ignore) &&
              int(TDblClickAction::AddNotebook) == int(TPaneDblClick::Add) &&
              int(TDblClickAction::EditNotebook) == int(TPaneDblClick::Edit) &&
              int(TDblClickAction::Nothing) == int(TPaneDblClick::Nothing));

} // namespace

// What the notebooks pane's shared commands ask of the notes window.
class TBooksPaneHost : public TContainersPaneHost
{
public:
    // The form is borrowed, not owned; every answer is read from it at the moment of the call, so
    // the host keeps no state that a refill could make stale.
    explicit TBooksPaneHost(TNotesForm *Form) : m_form(Form) {}

    bool Filling() const override { return m_form->FUpdatingTrees || m_form->FLoadingTrees; }
    bool Renamable(const TTreeNode *Node) const override
    {
        // A node without a notebooks row yields null, which counts as not renamable.
        const TNotebooksRow *row = NotebooksPaneRow(Node);
        return row && RowEditable(*row);
    }
    QString RowText(const TTreeNode *Node) const override
    {
        const TNotebooksRow *row = NotebooksPaneRow(Node);
        return row ? NotebooksPane::RowText(*row) : QString();
    }
    void NewText(TTreeNode *Node, const QString &Text) override { m_form->treesNewText(Node, Text); }
    IVTEditLink *AddRowEditor(const QModelIndex &Node) override
    {
        // The editor is seeded from a fresh read of the notebooks, used only to work out the
        // offered name. The text entered comes back through TreesVTNewData, which adds the
        // notebook.
        TListTreeView *tree = m_form->TreesVT;
        // The editor starts with the name a new notebook would get; any name but an empty one adds a
        // notebook, the offered one too.
        TNoteTreeInfoList names(m_form->FDB);
        names.Load();
        auto *editor = new TVTTextEdit(
            NewNotebookName(names),
            [form = m_form](TListTreeView *, const QString &Value) { form->TreesVTNewData(Value); },
            Settings::Options.CapitalizeFirstLetter, false, true);
        editor->FAddNewRow = true;
        const QRect cell = tree->visualRect(Node);
        const int left = cell.left() + ScaleToDPI(3);
        const int height = ListRowHeight > 0 ? ListRowHeight : tree->fontMetrics().height() + ScaleToDPI(6);
        // The editor is slightly taller than the row so its frame fits around the text. Unscaled,
        // a row at top 40 with height 20 gives an editor from 38 to 62, two pixels over on either
        // side. The width reaches the viewport's right edge but never drops below 48, even in a
        // very narrow pane.
        editor->SetDisplayRect(QRect(left, cell.top() - ScaleToDPI(4) + ScaleToDPI(2),
                                     std::max(ScaleToDPI(48), tree->viewport()->width() - left),
                                     height + ScaleToDPI(4)));
        return editor;
    }
    void PopupAddRowMenu(QPoint) override {}
    void UpdateRowsMenu() override { m_form->TreePMPopup(); }
    void CountHint(QHelpEvent *Event) override { m_form->treesCountHint(Event); }
    TPaneDropPlan PlanDrop(TPaneDragSource Source, TTreeNode *Target, int Y, const QRect &Row,
                           bool Ctrl) const override
    {
        // An invalid rectangle means there is no row to measure the pointer against, so the
        // position is taken as Below.
        const TDropPos pos = Row.isValid() ? DropPosInRow(Y, Row.top(), Row.height()) : TDropPos::Below;
        const TDropPlan plan = NotebooksPane::PlanDrop(
            TDragSource(Source), m_form->TreesFill().Selection().Rows, NotebooksPaneRow(Target), pos, Ctrl);
        return {plan.Accept, plan.Copy, plan.ShowPosition, TPaneDropAt(plan.Pos)};
    }
    void DropRows(TTreeNode *Target, TPaneDropAt At, bool Copy) override
    {
        m_form->TreesDropRows(Target, TNotesForm::TTreesDropAt(At), Copy);
    }
    void DropItems(TTreeNode *Target, bool Copy) override
    {
        // Any row's notebook ID is passed on; TreesDropNotes looks it up among the notebook rows
        // and decides whether notes may land there.
        if (const TNotebooksRow *row = NotebooksPaneRow(Target))
            m_form->TreesDropNotes(Copy, row->idNotebook(),
                                   TContainersPaneCommands::IDsOf(m_form->GetSelection(false)));
    }
    const QObject *ItemsTree() const override { return m_form->NotesVT; }
    const QObject *DragSource(const QObject *EventSource) const override
    {
        // The hook, when set, replaces the event's real source, so a drag can be simulated without
        // one.
        return m_form->TreesDragSource ? m_form->TreesDragSource() : EventSource;
    }
    bool DeleteKey(int Key, Qt::KeyboardModifiers Modifiers, bool Editing) const override
    {
        return NotebooksPane::DeleteKey(Key, Modifiers, Editing);
    }
    void Delete(bool Shift) override { m_form->TreeDeleteMIClick(Shift); }
    void Add() override { m_form->TreeAddMIClick(); }
    void Rename() override { m_form->TreeRenameMIClick(); }
    void Move(int Step) override { m_form->TreeMoveMIClick(Step); }
    void Edit() override { m_form->TreeEditMIClick(); }
    void FillColorMenu(QMenu *Menu) override
    {
        Menu->clear();
        // clear() removes the actions but not the QActionGroup parented to the menu, so without
        // this one more group would pile up at each opening. Only direct children are deleted,
        // leaving groups that belong to submenus alone.
        qDeleteAll(Menu->findChildren<QActionGroup *>(QString(), Qt::FindDirectChildrenOnly));
        const TTreeInfo *tree = m_form->FocusedTree();
        const qint32 current = tree ? tree->Color() : NoColor;
        auto *group = new QActionGroup(Menu);
        int entry = 0;
        for (const TColorMenuEntry &item : NotebookColorMenu(current)) {
            QAction *action = Menu->addAction(item.Text);
            // The tag is the entry's position, counted from 0; SetTreeColor reads it back through
            // ColorOfMenuEntry, so the numbering must follow the order of NotebookColorMenu.
            SetMenuItemTag(action, entry);
            action->setCheckable(true);
            action->setChecked(item.Checked);
            action->setActionGroup(group);
            // The no-colour entry is its text alone; the last shows the notebook's own colour.
            if (item.Color != NoColor || entry == MoreColorsEntry) {
                const QColor fill = ToQColor(TColor(item.Color));
                action->setIcon(
                    TContainersPaneCommands::ColorSwatch(Menu, item.Color == NoColor ? nullptr : &fill));
            }
            QObject::connect(action, &QAction::triggered, m_form,
                             [form = m_form, action] { form->SetTreeColor(action); });
            ++entry;
        }
    }
    TPaneDblClick DblClickAction(qint64 NowMs, qint64 LastMs, bool OnRow) const override
    {
        return TPaneDblClick(NotebooksDblClickAction(NowMs, LastMs, OnRow, m_form->FTreesFill->FocusedRow()));
    }
    bool StoreFolded(const TTreeNode *Node, bool Folded) override
    {
        const TNotebooksRow *row = NotebooksPaneRow(Node);
        // Only account rows keep their folded state here; false tells the caller that nothing was
        // stored.
        if (!row || row->Kind != TRowKind::Account || !row->Account)
            return false;
        StoreAccountFolded(*row->Account, Folded);
        return true;
    }

private:
    TNotesForm *m_form;
};

void TNotesForm::setupBooks()
{
    setupBooksPaint();
    TContainersPaneSetup setup;
    setup.AddRowKind = AddRowKind;
    setup.AddRowEditedInPlace = true;
    setup.PaneNameText = textNotebooks;
    const char *names[] = {"TreePM",      "TreeAddMI",    "TreeRenameMI",   "TreeDelete",
                           "TreeColorMI", "TreeMoveUpMI", "TreeMoveDownMI", "TreeEditMI"};
    // Copied by position, so the order of the names matters, and setup.Names must have room for
    // all eight.
    std::copy(std::begin(names), std::end(names), setup.Names);
    setup.Clock = &TreesClock;
    FBooksCommands =
        new TContainersPaneCommands(TreesVT, TreesModel, this, std::make_unique<TBooksPaneHost>(this), setup);
    // The form's pointers are aliases of actions the shared commands created, so they can be used
    // only after FBooksCommands exists.
    TreePM = FBooksCommands->Menu;
    TreeAddMI = FBooksCommands->AddMI;
    TreeRenameMI = FBooksCommands->RenameMI;
    TreeDelete = FBooksCommands->DeleteMI;
    TreeColorMI = FBooksCommands->ColorMI;
    TreeMoveUpMI = FBooksCommands->MoveUpMI;
    TreeMoveDownMI = FBooksCommands->MoveDownMI;
    TreeEditMI = FBooksCommands->EditMI;
    ShowNumber = new QAction(this);
    ShowNumber->setObjectName(QStringLiteral("ShowNumber"));
    ShowNumber->setCheckable(true);
    // triggered is emitted for a user's click but not by setChecked, so ShowNumberExecute can set
    // the check mark without calling itself again.
    connect(ShowNumber, &QAction::triggered, this, [this] { ShowNumberExecute(); });
    // Must come last: it uses both FBooksCommands and ShowNumber.
    booksMenuTexts();
}

void TNotesForm::booksMenuTexts()
{
    FBooksCommands->MenuTexts();
    ShowNumber->setText(LangText(textShowCount));
    ShowNumber->setChecked(Settings::Notes.ShowCount);
}

void TNotesForm::TreePMPopup()
{
    // Texts and the count check mark are refreshed at each popup, so a changed language or setting
    // shows without rebuilding the menu.
    booksMenuTexts();
    const TNotebookMenuStates states = NotebookMenuStates(*FTreesFill);
    // The states are matched by position; swapping two would enable the wrong commands without a
    // build error.
    FBooksCommands->ApplyMenuStates(
        {states.Edit, states.Color, states.Rename, states.MoveUp, states.MoveDown,
         NotebookDeleteEnabled(*FTreesFill, TreesVT->IsEditing(), WritableNotebookCount(*FTrees))});
}

int TNotesForm::treesAsk(const QString &Text, const QString &Caption, unsigned Flags)
{
    // A set hook answers in place of the message box, so callers must treat its result like a
    // button code such as IDYES.
    return TreesMessageHook ? TreesMessageHook(Text, Caption, Flags)
                            : ShowWindowMessageBox(this, Text, Caption, Flags);
}

void TNotesForm::reloadTreesPaneChoosing(const QList<qint64> &TreeIDs, const QList<qint64> &AccountIDs)
{
    // The rows point at the notebook objects the refill replaces: nothing may read them meanwhile.
    FTreesFill->Focused = -1;
    FTreesFill->Selected.clear();
    // The choice travels as ID texts because IDs stay valid when the objects go. Two empty lists
    // ask for no particular row, as after a delete.
    FSelectedTreeIDs = TContainersPaneCommands::IDTexts(TreeIDs);
    FSelectedAccountIDs = TContainersPaneCommands::IDTexts(AccountIDs);
    LoadTreesPane(QString());
}

void TNotesForm::EditTreesAddRow()
{
    FBooksCommands->EditAddRow();
}

void TNotesForm::TreesVTNewData(const QString &Text)
{
    const QString name = Text.trimmed();
    // A name of spaces only counts as empty and ends here, before the open note is saved or
    // anything is added.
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
    // Copied out now: the list and its notebook are gone by the time the queued call runs.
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
    // A cancelled dialog takes the new notebook out again and leaves the pane as it was, without a
    // refill.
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
    // The add row is excluded even if editable, since its editor creates a notebook instead of
    // renaming one; EditTreesAddRow opens that.
    if (row && row->Kind != TRowKind::AddRow && RowEditable(*row))
        TreesVT->EditNode(current.siblingAtColumn(0));
}

void TNotesForm::treesNewText(TTreeNode *Node, const QString &Text)
{
    const TNotebooksRow *row = NotebooksPaneRow(Node);
    // An empty or blank name leaves the old one in place.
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
    // The refusal comes before the enabled check, so the user is told why even when the command
    // would be disabled.
    if (question.Refuse) {
        treesAsk(question.Text, question.Title, MB_OK | MB_ICONWARNING);
        return;
    }
    if (!NotebookDeleteEnabled(*FTreesFill, TreesVT->IsEditing(), WritableNotebookCount(*FTrees)))
        return;
    if (treesAsk(question.Text, question.Title, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The selection is copied before it is cleared below; the delete works from this copy while
    // the pane no longer refers to rows whose notebooks are going away.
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
    // An entry without a fixed colour gives no value, and the colour dialog supplies one;
    // cancelling it changes nothing.
    std::optional<qint32> color = ColorOfMenuEntry(int(MenuItemTag(Entry)));
    if (!color) {
        qint32 picked = NoColor;
        if (!TContainersPaneCommands::PickColor(this, TreeChooseColorHook, picked))
            return;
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
    // The sign of Step picks which menu state must allow the move: -1 needs MoveUp, 1 needs
    // MoveDown. Keyboard moves are thus held to the same limits as the menu.
    if (!row || Step == 0 || !(Step < 0 ? states.MoveUp : states.MoveDown))
        return;
    // The key is a copy, so it still identifies the moved row once the refill has replaced the
    // rows.
    const TRowKey key = row->Key();
    TPaneOrder order = PaneOrder(*FTreesFill);
    if (!MoveRow(order, key, Step))
        return;
    // The order is written before the reload, which would otherwise bring back the old positions.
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
    // Anything but exactly one match, such as a notebook deleted meanwhile, ends the edit without
    // a dialog.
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
    // Counts gathered so far are dropped at each switch, so old numbers are not shown when
    // counting is turned on again.
    FTreeCounts->Clear();
    TreesVT->viewport()->update();
}

void TNotesForm::StoreAccountOrder()
{
    const TPaneOrder order = PaneOrder(*FTreesFill);
    // The index is the position among all groups, including those without an account, so gaps can
    // occur: account, no account, account stores 0 and 2.
    for (int a = 0; a < int(order.size()); ++a)
        if (order[size_t(a)].Account)
            order[size_t(a)].Account->SetIndex(a);
    FAccounts->StoreIndex();
}

bool TNotesForm::TreesDropRows(TTreeNode *Target, TTreesDropAt At, bool Copy)
{
    const TNotebooksRow *target = NotebooksPaneRow(Target);
    const QList<TRowKey> dragged = FTreesFill->Selection().Rows;
    // A missing target, the add row or a forbidden combination is refused before any order is
    // built; false always means that nothing was stored.
    if (!target || target->Kind == TRowKind::AddRow || !RowsDropAllowed(dragged, target->Key(), TDropPos(At)))
        return false;
    TPaneOrder order = PaneOrder(*FTreesFill);
    if (!DropRows(order, *FTrees, dragged, target->Key(), TDropPos(At), Copy))
        return false;
    StorePaneOrder(order, *FTrees, *FAccounts);
    QList<qint64> trees, accounts;
    // Account and notebook IDs are kept apart because the refill chooses them from separate lists.
    // The dragged rows are chosen again, also after a copying drop.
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
    // The target stays null when no notebook row has this ID, and the rule function is asked about
    // that case too.
    if (!NotesDropAllowed(target))
        return {};
    // The shown note's typing goes with it.
    RichEditFrame1->SaveNote();
    const QList<qint64> landed = DropNotesOnNotebook(Notes(), IDs, qint32(idTree), Copy);
    // The note tree is rebuilt only if at least one note landed; an empty result tells the caller
    // that nothing changed.
    if (!landed.isEmpty())
        RebuildNoteTree(false, GetSelection(false));
    return landed;
}
