// The passwords window's group tree: its rows rebuilt from the groups (the all-entries row, the
// groups nested under it with their entry counts, the new-group line), its painter and the shared
// pane commands (the line's editor, renaming, folds, double clicks, drags), the group commands and
// menu, the sort order and the hiding of the tree.

#include "modules/passwords/passwords_form.h"

#include "modules/passwords/core/pass_group_rules.h"
#include "modules/passwords/pass_group_dialog.h"
#include "modules/passwords/pass_tree_rows.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/event_filter_function.h"
#include "app/widgets/language_form.h"
#include "app/widgets/list_header.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "db/database.h"
#include "items/core/categories.h"
#include "items/modules/pass_entries.h"
#include "items/modules/pass_groups.h"
#include "items/views/contact_views.h"
#include "items/views/tree_views.h"
#include "ui/common/containers_pane_commands.h"
#include "ui/common/containers_pane_delegate.h"
#include "ui/common/inplace_editors.h"
#include "ui/common/view_header_layout.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSplitter>

#include <algorithm>
#include <iterator>

using namespace Passwords;

namespace {

// Numbers of language texts, read through LangText. The menu commands also carry theirs negated as
// a tag, so GrEditMI gets -20.
enum : int {
    grpTxtEdit = 20, // "Edit": the shared 222 names the contacts menu
    grpTxtAddEntry = 6806,
    grpTxtAddGroup = 213, // "New group", as on the toolbar: beside the entries' add it says what it adds
    grpTxtDelete = 221,
    grpTxtSort = 404,
    grpTxtSortName = 405,
    grpTxtSortModif = 406,
    grpTxtSortCreat = 2801,
    grpTxtSortCustom = 533,
    grpTxtShowCount = 3267,
    grpTxtHideGroups = 10234,
    grpTxtGroups = 233,
};
// Read by menu position in fillGroupSortMenu. The object names there, GroupSortItems and the index
// given to GroupSortMark follow the same order, so a new or moved item has to change in all of
// them.
constexpr int grpSortTexts[4] = {grpTxtSortName, grpTxtSortModif, grpTxtSortCreat, grpTxtSortCustom};

// The all-entries row's fold lasts as long as the program and is never stored.
bool grpAllNodeExpanded = true;
// The tree's scroll offset, kept across rebuilds.
int grpTreeScroll = 0;

// Where rows dragged over a row would land: its top and bottom quarters put them between rows.
TPaneDropAt grpDropAt(int Y, const QRect &Row)
{
    // A pointer past the last row has no valid rectangle, and the drop then counts as coming
    // after.
    if (!Row.isValid())
        return TPaneDropAt::Below;
    // At least one pixel, so that a very low row still has edges. A row with top 100 and height 20
    // has an edge of 5 and a bottom() of 119: Y 100 to 104 is above, 105 to 113 on the row, 114
    // and more below.
    const int edge = std::max(1, Row.height() / 4);
    if (Y < Row.top() + edge)
        return TPaneDropAt::Above;
    if (Y >= Row.bottom() - edge)
        return TPaneDropAt::Below;
    return TPaneDropAt::On;
}

// Walks up the parents starting with the node itself, so a node counts as inside itself. PlanDrop
// relies on that to notice a group dragged onto its own row, not just onto one of its descendants.
bool grpIsInside(const TTreeNode *Node, const TTreeNode *Ancestor)
{
    for (const TTreeNode *n = Node; n; n = n->parent)
        if (n == Ancestor)
            return true;
    return false;
}

} // namespace

// What the shared pane commands ask of the passwords window's group tree.
class TPassGroupsHost : public TContainersPaneHost
{
public:
    // Both pointers are plain and not owned. The painter is kept because it alone can tell whether
    // the mouse is over a count.
    TPassGroupsHost(TPasswordsForm *Form, TContainersPaneDelegate *Painter) : m_form(Form), m_painter(Painter)
    {
    }

    // True while LoadGroups rebuilds the rows as well as while the window loads, so selection and
    // fold changes made by the code can be told from the user's.
    bool Filling() const override { return m_form->FFillingGroups || m_form->Loading(); }
    bool Renamable(const TTreeNode *Node) const override
    {
        // The new-group line has no group behind it but must open an editor, as typing into it is
        // how a group is added there. The all-entries row has no group either and falls through to
        // false.
        if (Node && Node->kind == gkNewGroupLine)
            return true;
        const TPassGroup *group = RowGroup(Node);
        return group && !group->ReadOnly();
    }
    QString RowText(const TTreeNode *Node) const override
    {
        const TPassGroup *group = RowGroup(Node);
        return group ? group->Subject() : QString();
    }
    void NewText(TTreeNode *Node, const QString &Text) override
    {
        // GroupRenamed writes to the focused group and takes no node, so a text for any other row
        // is dropped here; it would otherwise rename the wrong group.
        if (RowGroup(Node) && RowGroup(Node) == m_form->FocusedGroup())
            m_form->GroupRenamed(Text);
    }
    IVTEditLink *AddRowEditor(const QModelIndex &Node) override
    {
        TListTreeView *tree = m_form->GroupsVT;
        // The editor's callback can run after the form is gone. The guarded pointer turns null
        // then, and the typed text is ignored.
        QPointer<TPasswordsForm> form(m_form);
        auto *editor = new TVTTextEdit(
            QString(),
            [form](TListTreeView *, const QString &Value) {
                if (form)
                    form->NewGroupLineEdited(Value);
            },
            Settings::Options.CapitalizeFirstLetter, false, true);
        editor->FAddNewRow = true;
        // Inside the line's row, clear of its edges, on the line's lower part.
        const QRect row = tree->visualRect(Node);
        const int height = std::min(row.height(), tree->fontMetrics().height() + ScaleToDPI(8));
        // The width leaves the same 6 scaled units free on the right as on the left and does not
        // fall below 48, so the editor stays usable in a very narrow pane.
        editor->SetDisplayRect(
            QRect(row.left() + ScaleToDPI(6), row.bottom() + 1 - height - ScaleToDPI(4) + 4,
                  std::max(ScaleToDPI(48), tree->viewport()->width() - row.left() - ScaleToDPI(12)), height));
        return editor;
    }
    void PopupAddRowMenu(QPoint) override {}
    void UpdateRowsMenu() override { m_form->GroupPMPopup(); }
    void CountHint(QHelpEvent *Event) override
    {
        // An ignored event is left for others to handle, which is what should happen when the
        // mouse is not over a count with a hint.
        if (!m_painter->ShowCountHint(m_form->GroupsVT, Event))
            Event->ignore();
    }
    TPaneDropPlan PlanDrop(TPaneDragSource Source, TTreeNode *Target, int Y, const QRect &Row,
                           bool Ctrl) const override
    {
        const TPaneDropAt at = grpDropAt(Y, Row);
        if (Source == TPaneDragSource::Items) {
            // Entries are judged by whether the target row has a group and whether the pointer is
            // on its middle part. With no group focused the drag is a copy even without Ctrl,
            // since there is no group for the entries to leave.
            const bool accepted = EntriesDropAccepted(RowGroup(Target) != nullptr, at == TPaneDropAt::On);
            return {accepted, Ctrl || !m_form->FocusedGroup(), false, TPaneDropAt::On};
        }
        if (Source != TPaneDragSource::PaneRows)
            return {};
        TGroupDragIn in;
        in.TargetExists = Target != nullptr;
        in.TargetTopLevel = Target && Target->parent == m_form->GroupsModel->root();
        // Collects what GroupsDropAccepted needs from every selected row, not just the one under
        // the mouse. A selection that includes the all-entries row is reported separately from the
        // number of groups, and one dragged group that contains the target is enough to set
        // TargetInsideDragged.
        for (const QModelIndex &index : m_form->GroupsVT->selectionModel()->selectedRows()) {
            const TTreeNode *node = m_form->GroupsModel->nodeOf(index);
            if (!node)
                continue;
            if (node == m_form->AllEntriesNode())
                in.AllEntriesSelected = true;
            else if (RowGroup(node)) {
                ++in.SelectedGroups;
                if (Target && grpIsInside(Target, node))
                    in.TargetInsideDragged = true;
            }
        }
        return {GroupsDropAccepted(in), false, true, at};
    }
    void DropRows(TTreeNode *Target, TPaneDropAt At, bool) override
    {
        // The place travels as a number: DropGroupRows takes 0 as above, 2 as below and anything
        // else as on the row. Reordering TPaneDropAt would silently change where groups land.
        m_form->DropGroupRows(Target, int(At));
    }
    void DropItems(TTreeNode *Target, bool Copy) override { m_form->DropEntriesOnGroup(Target, Copy); }
    const QObject *ItemsTree() const override { return m_form->PassEntriesVT; }
    const QObject *DragSource(const QObject *EventSource) const override { return EventSource; }
    bool DeleteKey(int Key, Qt::KeyboardModifiers, bool Editing) const override
    {
        // While a name is being edited, Delete has to stay with the editor and remove a character,
        // not the group.
        return Key == Qt::Key_Delete && !Editing;
    }
    void Delete(bool) override { m_form->GrDeleteMIClick(); }
    void Add() override { m_form->AddGroupMIClick(); }
    void Rename() override
    {
        // Only a row with a group opens for renaming here; the all-entries row and the new-group
        // line are passed over.
        if (TTreeNode *node = m_form->GroupsModel->nodeOf(m_form->GroupsVT->currentIndex()); RowGroup(node))
            m_form->GroupsVT->EditNode(m_form->GroupsModel->indexOf(node));
    }
    void Move(int) override {}
    void Edit() override { m_form->GrEditMIClick(); }
    void FillColorMenu(QMenu *) override {}
    TPaneDblClick DblClickAction(qint64 NowMs, qint64 LastMs, bool OnRow) const override
    {
        // Converted by value between two separate enums, which the static_assert after the class
        // keeps in step.
        return TPaneDblClick(
            int(GroupDblClickAction(NowMs, LastMs, OnRow, m_form->FocusedGroup() != nullptr)));
    }
    bool StoreFolded(const TTreeNode *Node, bool Folded) override
    {
        // The pane speaks of folded and the form of expanded, hence the negation: Folded true
        // arrives as Expanded false.
        m_form->storeGroupFolded(Node, !Folded);
        return true;
    }

private:
    TPasswordsForm *m_form;
    TContainersPaneDelegate *m_painter;
};

// DblClickAction casts one enum to the other, so a value added or moved in just one of them has to
// stop the build here instead of turning an edit into an add.
static_assert(int(TGroupDblClick::Ignore) == int(TPaneDblClick::Ignore) &&
              int(TGroupDblClick::Add) == int(TPaneDblClick::Add) &&
              int(TGroupDblClick::Edit) == int(TPaneDblClick::Edit) &&
              int(TGroupDblClick::Nothing) == int(TPaneDblClick::Nothing));

// The order matters: the painter comes first because the host keeps a pointer to it, then the pane
// commands, whose menu becomes GroupPM, and only then the actions that fill that menu.
void TPasswordsForm::setupGroups()
{
    GroupsVT->setSelectionMode(QAbstractItemView::ExtendedSelection);
    GroupsVT->setRootIsDecorated(true);
    GroupsVT->setMouseTracking(true);
    // A double click is answered by DblClickAction, which may add or edit a group; the tree must
    // not fold the row on the same click.
    GroupsVT->setExpandsOnDoubleClick(false);
    GroupsVT->setDragEnabled(true);
    GroupsVT->setAcceptDrops(true);
    GroupsVT->setDropIndicatorShown(true);
    GroupsVT->setDragDropMode(QAbstractItemView::DragDrop);
    GroupsVT->setDefaultDropAction(Qt::MoveAction);
    // Entries leave the list for a group as well as for another place in the list.
    PassEntriesVT->setDragDropMode(QAbstractItemView::DragDrop);

    TContainersPaneSource source;
    // Sorts rows by what stands behind them: the line by its kind, then a row with a group by its
    // subject. A row with neither is the all-entries row and takes its name from the language
    // texts.
    source.RowOf = [this](const TTreeNode *Node) -> std::optional<TContainersPaneRow> {
        if (!Node)
            return std::nullopt;
        if (Node->kind == gkNewGroupLine)
            return TContainersPaneRow{ContainersPane::TRowKind::AddRow,
                                      QStringLiteral(" +  ") + LangText(gtxtNewGroup)};
        const TPassGroup *group = RowGroup(Node);
        return TContainersPaneRow{ContainersPane::TRowKind::Container,
                                  group ? group->Subject() : LangText(gtxtAllEntries)};
    };
    source.CountOf = [this](const TTreeNode *Node) { return GroupRowCount(Node); };
    // An empty text means no hint, which is the answer away from the count and whenever counts are
    // switched off.
    source.CountHint = [](bool OverCount) {
        return OverCount && Settings::Passwords.ShowCount ? LangText(gtxtCountHint) : QString();
    };
    auto *painter = new TContainersPaneDelegate(source, GroupsVT);
    painter->Install(GroupsVT);
    GroupsModel->setCellData([this](const TTreeNode &Node, int, int Role) -> QVariant {
        // Other roles get an empty value, since the look of a row comes from the delegate and not
        // from the model.
        if (Role != Qt::DisplayRole && Role != Qt::AccessibleTextRole && Role != Qt::EditRole)
            return {};
        if (Node.kind == gkNewGroupLine)
            return LangText(gtxtNewGroup);
        const TPassGroup *group = RowGroup(&Node);
        QString text = group ? group->Subject() : LangText(gtxtAllEntries);
        // A screen reader hears the count the row shows.
        const QString count = Role == Qt::AccessibleTextRole ? GroupRowCount(&Node) : QString();
        // Only the accessible text can have a count here. With a count text of 12, a group named
        // Mail is read out as "Mail (12)", while display and editing keep the bare name.
        return count.isEmpty() ? text : text + QStringLiteral(" (") + count + u')';
    });

    TContainersPaneSetup setup;
    setup.AddRowKind = gkNewGroupLine;
    setup.AddRowEditedInPlace = true;
    setup.PaneNameText = grpTxtGroups;
    // Positions matter: the names are copied in order into setup.Names, and std::copy does no
    // range check, so that array needs room for all eight.
    const char *names[] = {"GroupPM",   "GrPaneAddMI", "GrRenameMI",   "GrPaneDeleteMI",
                           "GrColorMI", "GrMoveUpMI",  "GrMoveDownMI", "GrPanePropMI"};
    std::copy(std::begin(names), std::end(names), setup.Names);
    setup.Clock = &GroupsClock;
    // The host passes into the commands' ownership with the unique_ptr; the form keeps no pointer
    // to it.
    FGroupCommands = new TContainersPaneCommands(GroupsVT, GroupsModel, this,
                                                 std::make_unique<TPassGroupsHost>(this, painter), setup);
    // The tree's own menu in place of the pane's.
    GroupPM = FGroupCommands->Menu;
    // The pane's commands built their own entries into this menu. They go first, so that only the
    // ones added below are offered.
    GroupPM->clear();
    const auto command = [this](const char *Name, int Text) {
        QAction *action = new QAction(LangText(Text), this);
        action->setObjectName(QString::fromLatin1(Name));
        SetTag(action, -Text);
        return action;
    };
    GrEditMI = command("GrEditMI", grpTxtEdit);
    GrAddPassMI = command("GrAddPassMI", grpTxtAddEntry);
    GrAddPassMI->setShortcut(QKeySequence(Qt::Key_Insert));
    // Limits Insert to the widgets that hold this action. It is added to GroupsVT further down for
    // that reason, so the key works when the tree has the focus and does not take Insert from the
    // rest of the window.
    GrAddPassMI->setShortcutContext(Qt::WidgetShortcut);
    AddGroup = AddWindowCommand(this, "AddGroup", grpTxtAddGroup);
    QAction *grDelete = command("GrDeleteMI", grpTxtDelete);
    GroupPM->addAction(GrEditMI);
    GroupPM->setDefaultAction(GrEditMI);
    GroupPM->addAction(GrAddPassMI);
    GroupPM->addAction(AddGroup);
    GroupPM->addAction(grDelete);
    GroupPM->addSeparator();
    GrSortMI = GroupPM->addMenu(LangText(grpTxtSort));
    GrSortMI->setObjectName(QStringLiteral("GrSortMI"));
    SetTag(GrSortMI->menuAction(), -grpTxtSort);
    fillGroupSortMenu(GrSortMI);
    GroupPM->addSeparator();
    ShowNumber = AddWindowCommand(this, "ShowNumber", grpTxtShowCount);
    ShowNumber->setCheckable(true);
    // Created together with the others but, unlike ShowNumber, not put into the tree's menu.
    HideGroup = AddWindowCommand(this, "HideGroup", grpTxtHideGroups);
    HideGroup->setCheckable(true);
    GroupPM->addAction(ShowNumber);
    GroupsVT->addAction(GrAddPassMI);

    connect(GrEditMI, &QAction::triggered, this, [this] { GrEditMIClick(); });
    connect(GrAddPassMI, &QAction::triggered, this, [this] { runAdd(); });
    connect(AddGroup, &QAction::triggered, this, [this] { AddGroupMIClick(); });
    connect(grDelete, &QAction::triggered, this, [this] { GrDeleteMIClick(); });
    connect(ShowNumber, &QAction::triggered, this, [this] { ShowNumberExecute(); });
    connect(HideGroup, &QAction::triggered, this, [this] { HideGrSBClick(true); });

    // Which tree was entered last decides what the shared commands act on.
    for (QWidget *tree : {static_cast<QWidget *>(GroupsVT), static_cast<QWidget *>(PassEntriesVT)})
        tree->installEventFilter(
            new TEventFilterFunction(tree, [this, tree, alive = FAlive](QObject *, QEvent *E) {
                // The flag is tested first and was copied into the lambda, so an event that
                // reaches a tree while the window is being taken down touches nothing of the form.
                if (*alive && E->type() == QEvent::FocusIn) {
                    // Entering one tree ends an edit still open in the other, so two in-place
                    // editors are not open at once and GroupsActive does not change under a
                    // running edit.
                    if (tree == GroupsVT && PassEntriesVT->IsEditing())
                        PassEntriesVT->EndEditNode();
                    if (tree == PassEntriesVT && GroupsVT->IsEditing())
                        GroupsVT->EndEditNode();
                    GroupsActive = tree == GroupsVT;
                    PassEntriesVT->viewport()->update();
                }
                // Returning false lets the tree handle the focus event as usual.
                return false;
            }));
}

// The four items share an action group, so one at most is checked. Each item captures its position
// and sorts by GroupSortItems at that position.
void TPasswordsForm::fillGroupSortMenu(QMenu *Menu)
{
    auto *radio = new QActionGroup(Menu);
    for (int i = 0; i < 4; ++i) {
        QAction *item = Menu->addAction(LangText(grpSortTexts[i]));
        static const char *const names[4] = {"SortNamePMI", "SortModifPMI", "SortCreatPMI", "SortCustomPMI"};
        item->setObjectName(QString::fromLatin1(names[i]));
        item->setCheckable(true);
        item->setActionGroup(radio);
        connect(item, &QAction::triggered, this, [this, i] { SortGroupsBy(GroupSortItems[i]); });
    }
    // Check marks and texts are set anew at each opening, because the sort can change elsewhere,
    // for instance when dropping groups between rows. The text is rebuilt from its number, so the
    // suffix of the former opening does not pile up.
    connect(Menu, &QMenu::aboutToShow, this, [this, Menu] {
        const QList<QAction *> items = Menu->actions();
        for (int i = 0; i < 4 && i < items.size(); ++i) {
            const TSortMark mark = GroupSortMark(GroupSortField(), i);
            items[i]->setChecked(mark.Checked);
            items[i]->setText(LangText(grpSortTexts[i]) + mark.Suffix);
        }
    });
}

// Shows a message and returns the button chosen. MessageHook, when set, answers in place of the
// box, so questions asked through here can run without a window. Caption is a text number, while
// Text is already worded.
int TPasswordsForm::ask(const QString &Text, int Caption, unsigned Flags)
{
    const QString caption = LangText(Caption);
    return MessageHook ? MessageHook(Text, caption, Flags) : ShowWindowMessageBox(this, Text, caption, Flags);
}

// Returns whether the dialog was accepted; GroupEditorHook can stand in for it. A caller that has
// just added the group has to take it out again on false, as AddGroupMIClick does.
bool TPasswordsForm::runGroupEditor(TPassGroup &Group)
{
    return GroupEditorHook ? GroupEditorHook(Group)
                           : ShowPassGroupEditor(Group, PasswordsUndoStack, nullptr, this);
}

// The all-entries row is the first one at the top level. The result is null on an empty tree or
// one that starts with the new-group line, so callers must allow for that.
TTreeNode *TPasswordsForm::AllEntriesNode() const
{
    TTreeNode *root = GroupsModel->root();
    return root->childCount() > 0 && root->child(0)->kind != gkNewGroupLine ? root->child(0) : nullptr;
}

// The line is looked for only in last place, which holds because LoadGroups adds it after
// everything else.
TTreeNode *TPasswordsForm::NewGroupLineNode() const
{
    TTreeNode *root = GroupsModel->root();
    TTreeNode *last = root->childCount() > 0 ? root->child(root->childCount() - 1) : nullptr;
    return last && last->kind == gkNewGroupLine ? last : nullptr;
}

// ID 0 stands for the all-entries row, as it does in the count cache.
TTreeNode *TPasswordsForm::GroupNode(qint64 ID) const
{
    return ID != 0 ? FindNodeByID(GroupsVT, ID) : AllEntriesNode();
}

// Counts are taken from the database when a row first asks for one and then kept by group id, with
// 0 for all entries. Repainting thus costs no query. Whatever changes membership has to clear
// FGroupCounts, as DropEntriesOnGroup does, or the old numbers stay on screen. With counts off or
// no connection the text is empty and nothing is cached.
QString TPasswordsForm::GroupRowCount(const TTreeNode *Node)
{
    if (!Settings::Passwords.ShowCount || !Node || Node->kind == gkNewGroupLine || !FDB || !FDB->Connected())
        return {};
    const TPassGroup *group = RowGroup(Node);
    const qint64 id = group ? group->idItem() : 0;
    auto found = FGroupCounts.constFind(id);
    if (found == FGroupCounts.constEnd())
        found = FGroupCounts.insert(id, CountPassEntriesOfGroup(*FDB, id));
    return GroupCountText(*found);
}

// Throws away all rows and builds them again from the groups. The selection is taken from
// FGroupSelection, so callers set that first; node pointers and model indexes held from before are
// no longer valid afterwards.
void TPasswordsForm::LoadGroups()
{
    FGroupCounts.clear();
    FFillingGroups = true;
    // Runs on every way out, so an exception cannot leave the tree marked as filling, which would
    // keep the pane and groupsFocusChanging ignoring the user.
    const auto done = qScopeGuard([this] {
        FFillingGroups = false;
        PassGroupsChanged = false;
    });
    // A filled tree has at least the all-entries row and the line. With fewer the scroll bar
    // stands at 0, and reading it would wipe the offset remembered from an earlier tree.
    if (GroupsModel->root()->childCount() > 1)
        grpTreeScroll = GroupsVT->verticalScrollBar()->value();
    GroupsVT->CancelEditNode();
    GroupsVT->setUpdatesEnabled(false);
    // The model's rows point at the items owned by FGroupRows, so the model is emptied before they
    // are freed.
    GroupsModel->clear();
    FGroupRows.clear();
    TTreeNode *all = GroupsModel->addRow(GroupsModel->root(), rkItem);
    std::vector<TTreeNode *> expand;
    try {
        TPassGroupList &groups = FGroupView->Groups();
        if (FDB && FDB->Connected()) {
            groups.LoadAll();
            FGroupView->Sort();
        }
        std::vector<TGroupTreeItem> items;
        items.reserve(size_t(groups.Count()));
        for (int i = 0; i < groups.Count(); ++i) {
            TPassGroup *group = groups.Get(i);
            items.push_back({group->idItem(), group->idParent(), group->Status() == isPrivate});
        }
        // Gives each group the index of its parent, -2 for no row at all, or another negative
        // number for a place directly under the all-entries row. With {-1, 0, -2} the first group
        // hangs under that row, the second under the first, and the third is left out.
        const std::vector<int> parents = PlanGroupTree(items, PrivateHiddenInModule[PasswordsModule]);
        std::vector<TTreeNode *> nodes(items.size(), nullptr);
        for (size_t i = 0; i < items.size(); ++i) {
            if (parents[i] == -2)
                continue;
            // Looks up a node made earlier in this loop, so a parent has to come before its
            // children in the list.
            TTreeNode *parent = parents[i] >= 0 ? nodes[size_t(parents[i])] : all;
            // The items sit behind unique_ptrs, so the address given to the model stays right when
            // the vector grows.
            FGroupRows.push_back(std::make_unique<TPassGroupRowItem>(groups.Get(int(i))));
            nodes[i] = GroupsModel->addItem(parent, FGroupRows.back().get());
            // Unfolding waits until all rows exist. A parent is noted once for each child, and
            // unfolding it again changes nothing.
            if (parents[i] >= 0 && groups.Get(parents[i])->Expanded())
                expand.push_back(parent);
        }
    } catch (const Exception &) {
        // The new-group line still comes, so a group can be made.
    }
    GroupsModel->addRow(GroupsModel->root(), gkNewGroupLine);
    GroupsVT->setExpanded(GroupsModel->indexOf(all), grpAllNodeExpanded);
    for (TTreeNode *node : expand)
        GroupsVT->setExpanded(GroupsModel->indexOf(node), true);
    SelectNodesByIDs(GroupsVT, FGroupSelection);
    const TTreeNode *current = GroupsModel->nodeOf(GroupsVT->currentIndex());
    // When none of the wanted groups has a row any more, the all-entries row is taken. The
    // new-group line must not stay current, as it stands for no group whose entries could be
    // listed.
    if (!current || current->kind == gkNewGroupLine)
        GroupsVT->selectionModel()->setCurrentIndex(
            GroupsModel->indexOf(all), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    RecalcNodeHeights(GroupsVT);
    GroupsVT->setUpdatesEnabled(true);
    // Comes last because a scroll bar cuts a value down to its present range, which is right only
    // once the rows, their folds and heights are in place.
    GroupsVT->verticalScrollBar()->setValue(grpTreeScroll);
}

// Has to run while the group being left is still focused, since it stores that group's selected
// entry and columns. Focus moves during loading or filling are skipped: they come from the
// rebuild.
void TPasswordsForm::groupsFocusChanging()
{
    if (Loading() || FFillingGroups)
        return;
    // Each group keeps its own columns: the ones of the group left are kept in its layout.
    TPassEntry *focused = FocusedEntry();
    FEntryView->SetSelectedID(focused ? focused->idItem() : 0);
    if (!FColumnFields.empty()) {
        TViewHeaderLayout layout(*FEntryView);
        try {
            SaveHeaderLayout(PassEntriesVT->header(), &layout);
        } catch (const EViewError &) {
            // More sort fields than the stored view holds: they stay in memory.
        }
    }
    PassFieldsChanged = true;
}

void TPasswordsForm::storeGroupFolded(const TTreeNode *Node, bool Expanded)
{
    if (Node == AllEntriesNode()) {
        grpAllNodeExpanded = Expanded;
        return;
    }
    // Stored only on a real change, so setting the fold a group already has costs no write.
    if (TPassGroup *group = RowGroup(Node); group && group->Expanded() != Expanded) {
        group->SetExpanded(Expanded);
        group->Store(false);
    }
}

void TPasswordsForm::EditNewGroupLine()
{
    FGroupCommands->EditAddRow();
}

// Makes a group from the text typed into the line. An empty text makes none. The parent is looked
// up by FPreviousGroupID, not by the focus, which is on the line itself; with 0 or an id that is
// not found the group goes to the top level.
void TPasswordsForm::NewGroupLineEdited(const QString &Text)
{
    if (Text.isEmpty() || !FDB || !FDB->Connected())
        return;
    TPassGroupList &groups = FGroupView->Groups();
    TPassGroup *group = groups.AddNew();
    group->SetTitle(Text);
    if (TPassGroup *parent =
            FPreviousGroupID ? static_cast<TPassGroup *>(groups.FindItem(FPreviousGroupID)) : nullptr) {
        // LoadGroups unfolds by this flag, so without it the new group would come up hidden inside
        // a folded parent.
        if (!parent->Expanded()) {
            parent->SetExpanded(true);
            parent->Store(false);
        }
        group->SetidParent(parent->idItem());
    }
    group->Store(false);
    const qint64 id = group->idItem();
    FGroupSelection = {QString::number(id)};
    FGroupView->SetSelectedID(id);
    // Not from inside the editor's own ending: the rebuild takes the editor down.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The groups come first, because the rebuild selects the new group and the entries are
            // then read for it. Queued with the form as context, the call is dropped if the form
            // is gone by then.
            LoadGroups();
            PassFieldsChanged = true;
            ReloadEntries(QString(), false);
        },
        Qt::QueuedConnection);
}

// The rows read their text from the group, so a repaint shows the new name and no rebuild is
// needed. An empty or unchanged name is ignored without a write.
void TPasswordsForm::GroupRenamed(const QString &Text)
{
    TPassGroup *group = FocusedGroup();
    if (!group || Text.isEmpty() || group->Subject() == Text)
        return;
    group->SetTitle(Text);
    group->Store(false);
    GroupsVT->viewport()->update();
    // The entries' group column names it anew.
    Entries().LoadGroupNames();
    ++FEntriesGeneration;
    PassEntriesVT->viewport()->update();
}

void TPasswordsForm::AddGroupMIClick()
{
    if (!FDB || !FDB->Connected())
        return;
    // The columns of the current group are stored now, because after a successful add the rebuild
    // moves the selection to the new group.
    groupsFocusChanging();
    TPassGroupList &groups = FGroupView->Groups();
    // The group joins the list before the dialog opens, as the dialog edits it in place. This is
    // why the cancelled path has to search for it and remove it.
    TPassGroup *group = groups.AddNew();
    if (TPassGroup *parent = FocusedGroup()) {
        GroupsVT->expand(GroupsVT->currentIndex());
        if (!parent->Expanded()) {
            parent->SetExpanded(true);
            parent->Store(false);
        }
        group->SetidParent(parent->idItem());
    }
    if (runGroupEditor(*group)) {
        FGroupSelection = {QString::number(group->idItem())};
        LoadGroups();
        ReloadEntries(QString(), false);
        return;
    }
    // A cancelled dialog leaves no group behind.
    for (int i = groups.Count() - 1; i >= 0; --i)
        if (groups.Get(i) == group) {
            groups.Delete(i);
            break;
        }
    GroupsVT->viewport()->update();
}

void TPasswordsForm::GrEditMIClick()
{
    TPassGroup *group = FocusedGroup();
    if (!group || !runGroupEditor(*group))
        return;
    // The rebuild loses the tree's selection, so the ids are read beforehand: "4,9" becomes two
    // entries. Skipping empty parts turns an empty text into an empty list, not a list with one
    // empty id.
    FGroupSelection = SelectedGroupIDs().split(u',', Qt::SkipEmptyParts);
    LoadGroups();
    Entries().LoadGroupNames();
    ++FEntriesGeneration;
    ReloadEntries(SelectedEntryIDs(false), false);
}

// Only groups that got a row are in FGroupRows, so groups left out by LoadGroups are not counted
// in. ForEdit narrows the result to the groups that may be changed.
QString TPasswordsForm::SelectedGroupIDsWithChildren(bool ForEdit)
{
    std::vector<TTreeItem *> items;
    items.reserve(FGroupRows.size());
    for (const auto &row : FGroupRows)
        items.push_back(row.get());
    return SelectedIDsWithChildren(GroupsVT, items, ForEdit ? 2 : 0);
}

void TPasswordsForm::GrDeleteMIClick()
{
    if (!FDB || !FDB->Connected() || !FocusedGroup())
        return;
    // Two lists are compared: everything selected with its children, and the part that may be
    // written. DeleteAsk chooses the question or the refusal from both, and only the writable list
    // is deleted.
    const QString all = SelectedGroupIDsWithChildren(false);
    const QString writable = SelectedGroupIDsWithChildren(true);
    if (all.isEmpty())
        return;
    const TDeleteAsk question = DeleteAsk(writable, all, gtxtDeleteGroups);
    if (question.Refuse) {
        ask(LangText(question.Text), 81, MB_OK | MB_ICONWARNING);
        return;
    }
    if (ask(LangText(question.Text), 82, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Found while the doomed rows are still in the tree, as it depends on what is selected. With 0
    // the selection becomes empty, and a rebuild then falls back to the all-entries row.
    const qint64 next = NextUnselectedItemID(GroupsVT);
    FGroupSelection = next ? QStringList{QString::number(next)} : QStringList();
    // Groups go for good whatever the trash says: their entries stay where they are.
    FGroupView->Groups().DeleteItems(writable, false, false);
    // No direct call of LoadGroups here, unlike in the other group commands: the groups are marked
    // as changed, and that mark is cleared by the next LoadGroups.
    PassGroupsChanged = true;
    PassFieldsChanged = true;
    ReloadEntries(SelectedEntryIDs(false), false);
}

int TPasswordsForm::GroupSortField() const
{
    return FGroupView->SortField();
}

void TPasswordsForm::SortGroupsBy(int Field)
{
    // NextGroupSortField sees the current field as well as the chosen one, so choosing the same
    // item again can give another result than the first time.
    FGroupView->SetSortField(NextGroupSortField(FGroupView->SortField(), Field));
    try {
        FGroupView->Store();
    } catch (const EViewError &) {
        // The sort holds for this window all the same.
    }
    FGroupSelection = SelectedGroupIDs().split(u',', Qt::SkipEmptyParts);
    LoadGroups();
}

void TPasswordsForm::ShowNumberExecute()
{
    Settings::Passwords.ShowCount = !Settings::Passwords.ShowCount;
    ShowNumber->setChecked(Settings::Passwords.ShowCount);
    // Numbers kept from before are dropped, so switching counts back on reads them afresh.
    FGroupCounts.clear();
    GroupsVT->viewport()->update();
}

// A user's click flips the setting; with false the current one is merely applied to the button and
// the tree. With the tree visible, a click turns HideGroups true, checks the command and hides the
// tree.
void TPasswordsForm::HideGrSBClick(bool FromUser)
{
    if (FromUser)
        Settings::Passwords.HideGroups = !Settings::Passwords.HideGroups;
    HideGroup->setChecked(Settings::Passwords.HideGroups);
    GroupsVT->setVisible(!Settings::Passwords.HideGroups);
}

void TPasswordsForm::GroupPMPopup()
{
    TPassGroup *group = FocusedGroup();
    // The all-entries row has no group to edit.
    GrEditMI->setEnabled(group != nullptr);
    ShowNumber->setChecked(Settings::Passwords.ShowCount);
}

void TPasswordsForm::DropEntriesOnGroup(TTreeNode *Target, bool Copy)
{
    TPassGroup *target = RowGroup(Target);
    if (!target)
        return;
    // No source means nothing is taken out: either a copy was asked for or the all-entries row is
    // focused. Moving entries 4 and 9 from one group to another removes both from the first and
    // adds both to the second; a copy only adds them.
    TPassGroup *source = Copy ? nullptr : FocusedGroup();
    const QStringList ids = SelectedEntryIDs(false).split(u',', Qt::SkipEmptyParts);
    if (ids.isEmpty() || source == target)
        return;
    for (const QString &id : ids) {
        if (source)
            source->DeletePassEntry(id);
        target->AddPassEntry(id);
    }
    // Membership is changed for all entries first and stored once per group, not once per entry.
    if (source)
        source->StorePassEntries(false);
    target->StorePassEntries(false);
    Entries().LoadGroupNames();
    ++FEntriesGeneration;
    FGroupCounts.clear();
    GroupsVT->viewport()->update();
    // Moved entries no longer belong to the focused group, so there is nothing to select again.
    // After a copy they are still listed and stay selected.
    ReloadEntries(source ? QString() : ids.join(u','), false);
}

// Moves the selected rows in the tree first and takes the new order from there. Dropping on a row
// only changes the parent and leaves the sort field as it was; dropping between rows also switches
// to the stored order.
void TPasswordsForm::DropGroupRows(TTreeNode *Target, int At)
{
    const TDropMode mode = At == 0 ? TDropMode::Above : (At == 2 ? TDropMode::Below : TDropMode::OnNode);
    TPassGroup *onto = mode == TDropMode::OnNode ? RowGroup(Target) : nullptr;
    MoveNodesOnDrop(GroupsVT, Target, mode, true);
    if (mode != TDropMode::OnNode) {
        // Rows put between rows stand where the user put them: the groups keep that order now.
        FGroupView->SetSortField(0);
        StoreNodeOrder(GroupsVT);
        try {
            FGroupView->Store();
        } catch (const EViewError &) {
            // The order holds for this window all the same.
        }
    }
    // Set before the groups are stored, so that the fold is written with them and the rebuild
    // shows the dropped groups under their new parent. Null for a drop between rows or on the
    // all-entries row.
    if (onto)
        onto->SetExpanded(true);
    FGroupView->Groups().Store(false);
    FGroupSelection = SelectedGroupIDs().split(u',', Qt::SkipEmptyParts);
    // The tree is still busy with the drop, and LoadGroups would delete the nodes under it, so the
    // rebuild waits for the event loop.
    QMetaObject::invokeMethod(
        this, [this] { LoadGroups(); }, Qt::QueuedConnection);
}
