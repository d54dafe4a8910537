/*
 * Runs the tree operations on small trees written as text and compares the resulting shape, parent
 * ids, order, selection or clipboard contents with literal expectations. Most tests build a
 * TreeFixture, select rows through selectIds, call an operation on the view and read the result
 * back from the rows, from the item list, or from both, since the two can disagree. The table
 * tests build a fresh fixture per case, so no case sees what another left behind. The check box
 * and focus tests also show the view, because they depend on real mouse events and keyboard focus.
 */
#include "app/widgets/tree_operations.h"

#include "app/widgets/clipboard.h"
#include "app/widgets/tree_model.h"
#include "tree_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeView>

using namespace qrvltest;

namespace {

// Members are destroyed in reverse order, so the view goes before the model it displays. The rows
// hold plain pointers to items that list owns, so removing an item from list leaves its row
// pointing at nothing valid.
struct TreeFixture
{
    explicit TreeFixture(const QString &notation)
    {
        // setModel also gives the view its selection model, which selectIds works on, so it has to
        // come before the first selection.
        view.setModel(&model);
        view.setSelectionMode(QAbstractItemView::ExtendedSelection);
        buildTree(model, list, notation);
    }
    QString tree() const { return describeTree(model); }

    TTreeModel model;
    FakeItemList list;
    QTreeView view;
};

enum class Op { Indent, Outdent, Up, Down, DropAbove, DropOn, DropBelow, DropOnNoParentChange };

struct MoveCase
{
    const char *name;
    const char *before;
    const char *selected;
    Op op;
    // Empty where the operation takes no target. A leading "a" names an account row.
    const char *target; // drop target id
    const char *after;
    const char *parents; // "id:parent,…" after the operation, empty to skip
};

} // namespace

// Each case checks three results: the shape of the rows, the parent ids in the items and the
// number of ids still selected. With "1,2,3" and 2,3 indented, the tree becomes 1[2,3] and both
// items get parent 1; row 3 does not slip under 2, although 2 stood right before it.
TEST(TreeOperations, MovesRowsAndKeepsParentIdsInStep)
{
    // Two cases rest on less obvious rules. In "1[5],4,3" the indented 4 comes out before the
    // existing child 5, in line with the id order that buildTree gives the model. When 1 and its
    // child 2 are both dropped on 3, item 2 keeps parent 1, because it moves inside the branch of
    // 1 and not as a row of its own.
    const MoveCase cases[] = {
        {"indent under previous sibling", "1,2,3", "2", Op::Indent, "", "1[2],3", "2:1,3:0"},
        {"indent two rows keeps both under one", "1,2,3", "2,3", Op::Indent, "", "1[2,3]", "2:1,3:1"},
        {"indent joins existing children in order", "1[5],4,3", "4", Op::Indent, "", "1[4,5],3", "4:1"},
        {"first row cannot indent", "1,2", "1", Op::Indent, "", "1,2", "1:0"},
        {"a section row stops the search", "1,#100,2", "2", Op::Indent, "", "1,#100,2", "2:0"},
        {"read-only row stays", "1,2!", "2", Op::Indent, "", "1,2!", "2:0"},
        {"row above a read-only child stays", "1,2[3!]", "2", Op::Indent, "", "1,2[3!]", "2:0"},
        {"outdent lands after its parent", "1[2,3],4", "2", Op::Outdent, "", "1[3],2,4", "2:0,3:1"},
        {"outdent from the second level", "1[2[3]]", "3", Op::Outdent, "", "1[2,3]", "3:1"},
        {"top-level row cannot outdent", "1,2", "2", Op::Outdent, "", "1,2", "2:0"},
        {"up", "1,2,3", "3", Op::Up, "", "1,3,2", ""},
        {"up keeps a block in order", "1,2,3", "2,3", Op::Up, "", "2,3,1", ""},
        {"block at the top stays", "1,2,3", "1,2", Op::Up, "", "1,2,3", ""},
        {"down", "1,2,3", "1", Op::Down, "", "2,1,3", ""},
        {"down keeps a block in order", "1,2,3", "1,2", Op::Down, "", "3,1,2", ""},
        {"block at the bottom stays", "1,2,3", "2,3", Op::Down, "", "1,2,3", ""},
        {"moves stay among siblings", "1[2,3],4", "3", Op::Down, "", "1[2,3],4", ""},
        {"drop below keeps order", "1,2,3,4", "1,2", Op::DropBelow, "4", "3,4,1,2", "1:0,2:0"},
        {"drop above keeps order", "1,2,3,4", "3,4", Op::DropAbove, "1", "3,4,1,2", ""},
        {"drop into another branch", "1[2],3[4]", "2", Op::DropBelow, "4", "1,3[4,2]", "2:3"},
        {"children travel with their parent", "1[2],3", "1,2", Op::DropOn, "3", "3[1[2]]", "1:3,2:1"},
        {"several on one node", "1,2,3", "1,2", Op::DropOn, "3", "3[1,2]", "1:3,2:3"},
        {"drop into own branch is refused", "1[2],3", "1", Op::DropOn, "2", "1[2],3", "1:0"},
        {"without parent change ids stay", "1[2],3", "2", Op::DropOnNoParentChange, "3", "1,3[2]", "2:1"},
        {"account target gives the account id", "a7,1", "1", Op::DropOn, "a7", "a7[1]", "1:7"},
    };
    for (const MoveCase &c : cases) {
        TreeFixture f(c.before);
        // The first selected id also becomes the current row: "2,3" puts the focus on 2.
        selectIds(&f.view, c.selected, QString(c.selected).section(u',', 0, 0));
        // An account target loses its "a" before the lookup, so "a7" searches for 7. Items and
        // accounts share one range of numbers here, and a case must not use the same number for
        // both.
        TTreeNode *target = QString(c.target).isEmpty()
                                ? nullptr
                                : (QString(c.target).startsWith(u'a')
                                       ? FindNodeByID(&f.view, QString(c.target).mid(1).toLongLong())
                                       : FindNodeByID(&f.view, QString(c.target).toLongLong()));
        switch (c.op) {
        case Op::Indent:
            IndentSelection(&f.view);
            break;
        case Op::Outdent:
            OutdentSelection(&f.view);
            break;
        case Op::Up:
            MoveSelectionUp(&f.view);
            break;
        case Op::Down:
            MoveSelectionDown(&f.view);
            break;
        case Op::DropAbove:
            MoveNodesOnDrop(&f.view, target, TDropMode::Above, true);
            break;
        case Op::DropOn:
            MoveNodesOnDrop(&f.view, target, TDropMode::OnNode, true);
            break;
        case Op::DropBelow:
            MoveNodesOnDrop(&f.view, target, TDropMode::Below, true);
            break;
        case Op::DropOnNoParentChange:
            // With false the row still moves under 3, but item 2 keeps parent id 1. This is the
            // case where rows and ids are meant to differ.
            MoveNodesOnDrop(&f.view, target, TDropMode::OnNode, false);
            break;
        }
        EXPECT_EQ(f.tree().toStdString(), c.after) << c.name;
        // The plain up and down cases leave this text empty, since a move among siblings changes
        // no parent.
        if (*c.parents) {
            // Cutting the parents out of the expectation leaves the ids to ask for: "2:1,3:0"
            // becomes "2,3". parents() answers in the same id:parent form, so the two texts
            // compare directly.
            const QString ids = QString(c.parents).replace(QRegularExpression(":\\d+"), "");
            EXPECT_EQ(f.list.parents(ids).toStdString(), c.parents) << c.name;
        }
        // The selection travels with the rows.
        EXPECT_EQ(SelectedIDsText(&f.view, false, false).split(u',').size(),
                  QString(c.selected).split(u',').size())
            << c.name;
    }
}

// The order number is the position among the siblings, counted from 0. After 4 moves above 3 the
// tree reads 1,2,4,3, so item 4 has index 2 and item 3 has index 3.
TEST(TreeOperations, MovedRowsTakeTheirPositionAsOrder)
{
    TreeFixture f("1,2,3,4");
    selectIds(&f.view, "4", "4");
    MoveSelectionUp(&f.view);
    EXPECT_EQ(f.list.find(4)->index(), 2);
    EXPECT_EQ(f.list.find(3)->index(), 3);
    selectIds(&f.view, "1", "1");
    // Dropping 1 below 3 turns 1,2,4,3 into 2,4,3,1. Every row shifts, so the items that were not
    // dragged need new numbers as well.
    MoveNodesOnDrop(&f.view, FindNodeByID(&f.view, 3), TDropMode::Below, true);
    EXPECT_EQ(f.tree(), "2,4,3,1");
    // The place of an id in the text equals its index only because this tree is flat; brackets
    // would break the comparison.
    for (int id : {2, 4, 3, 1})
        EXPECT_EQ(f.list.find(id)->index(), f.tree().split(u',').indexOf(QString::number(id))) << id;
}

TEST(TreeOperations, ContactGroupDroppedOnAnAccountBecomesTopLevel)
{
    TreeFixture f("a7[1[2]],3");
    selectIds(&f.view, "2", "2");
    // Only contact groups may be parents of contact groups; accounts are not.
    const auto groupsOnly = [&](qint64 id) { return f.list.find(id) != nullptr; };
    // find() searches items and not accounts, so groupsOnly answers false for 7. The row still
    // goes under the account, but the item gets parent id 0 instead of 7.
    MoveNodesOnDrop(&f.view, FindNodeByID(&f.view, 7), TDropMode::OnNode, true, groupsOnly);
    EXPECT_EQ(f.tree(), "a7[1,2],3");
    EXPECT_EQ(f.list.find(2)->idParent(), 0);
    // Item 1 passes groupsOnly, so the same kind of drop now does store the target as parent.
    selectIds(&f.view, "3", "3");
    MoveNodesOnDrop(&f.view, FindNodeByID(&f.view, 1), TDropMode::OnNode, true, groupsOnly);
    EXPECT_EQ(f.list.find(3)->idParent(), 1);
}

// The ids come in tree order, not in the order of selecting: "#100,a9,3" gives 3,9. With
// focusedFirst the focused id moves to the front and the rest keep their order. The read-only
// filter also applies to the focused row that stands in for an empty selection, so focus on 2
// gives an empty text.
TEST(TreeOperations, SelectedIdTexts)
{
    struct Case
    {
        const char *selected, *focused;
        bool skipReadOnly, focusedFirst;
        const char *expected;
    } cases[] = {
        {"1,3,4", "3", false, false, "1,3,4"},
        {"1,3,4", "3", false, true, "3,1,4"},
        {"1,2,3", "", true, false, "1,3"},      // 2 is read-only
        {"#100,a9,3", "", false, false, "3,9"}, // sections give no id, accounts their own
        {"", "4", false, false, "4"},           // nothing selected: the focused row
        {"", "2", true, false, ""},
        {"", "", false, true, ""},
    };
    for (const Case &c : cases) {
        TreeFixture f("1,2!,#100[3,4],a9");
        selectIds(&f.view, c.selected, c.focused);
        EXPECT_EQ(SelectedIDsText(&f.view, c.skipReadOnly, c.focusedFirst).toStdString(), c.expected)
            << c.selected << " focus " << c.focused;
    }
}

// The last argument picks the rule. In these results 1 gives the selected ids alone, 0 adds all
// their descendants, and 2 adds the descendants but leaves out read-only items and items with a
// read-only one below them.
TEST(TreeOperations, SelectedIdsWithChildrenByMode)
{
    // 10 holds a read-only child 12 and a writable 11 with a writable grandchild 13.
    TreeFixture f("10[11[13],12!],20[21]");
    selectIds(&f.view, "11,20", "11");
    // The vector holds plain pointers into the list. It can serve all calls below because the test
    // removes no item.
    const auto items = f.list.items();
    EXPECT_EQ(SelectedIDsWithChildren(&f.view, items, 1), "11,20");
    EXPECT_EQ(SelectedIDsWithChildren(&f.view, items, 0), "11,13,20,21");
    selectIds(&f.view, "10", "10");
    EXPECT_EQ(SelectedIDsWithChildren(&f.view, items, 0), "10,11,12,13");
    // 10 sits above a read-only item and 12 is one: both left out; 11 and its grandchild stay.
    EXPECT_EQ(SelectedIDsWithChildren(&f.view, items, 2), "11,13");
    // Only 10 is selected and it is writable itself, so the answer comes from the read-only 12
    // below it.
    EXPECT_TRUE(SelectionHasReadOnly(&f.view));
    EXPECT_TRUE(AnySelectedHasChildren(&f.view));
    selectIds(&f.view, "21", "21");
    EXPECT_FALSE(SelectionHasReadOnly(&f.view));
    EXPECT_FALSE(AnySelectedHasChildren(&f.view));
}

TEST(TreeOperations, SelectByIdTextRestoresSelectionAndFocus)
{
    TreeFixture f("1[2,3],4,5");
    // With everything collapsed, row 3 is hidden under 1 when it is asked for, and it must be
    // selected and made current all the same.
    f.view.collapseAll();
    // The result is true only where the first id was found and something changed. It is false for
    // the repeated call, for the missing 99 in front, for the empty text and for the unknown 77.
    EXPECT_TRUE(SelectNodesByIDText(&f.view, "3,5"));
    EXPECT_EQ(SelectedIDsText(&f.view, false, true), "3,5");
    EXPECT_EQ(f.model.nodeOf(f.view.currentIndex())->item->idItem(), 3);
    // The same ids again, focused first: nothing to do.
    EXPECT_FALSE(SelectNodesByIDText(&f.view, "3,5"));
    // A missing first id: the first row found is focused, but not from the first id.
    EXPECT_FALSE(SelectNodesByIDText(&f.view, "99,x,4"));
    EXPECT_EQ(SelectedIDsText(&f.view, false, true), "4");
    // The first id in the list gets the focus, not the topmost row: 5 leads here although row 1
    // stands above it.
    EXPECT_TRUE(SelectNodesByIDs(&f.view, {"5", "1"}));
    EXPECT_EQ(SelectedIDsText(&f.view, false, true), "5,1");
    EXPECT_FALSE(SelectNodesByIDText(&f.view, ""));
    EXPECT_FALSE(SelectNodesByIDText(&f.view, "77"));
    // SelectedIDsText falls back on the focused row when nothing is selected. An empty text
    // therefore shows that neither a selection nor a current item row was left over from 5,1.
    EXPECT_EQ(SelectedIDsText(&f.view, false, false), "");
}

// An expected 0 means that there is no row to go to. A preceding sibling counts only below a
// parent row: with 2,3 selected, #100[1,2,3] leads to 1, while the same three rows at top level
// lead to 0. A parent also comes before rows further on, so 1[2,3],4 gives 1 and not 4.
TEST(TreeOperations, NextRowToFocusAfterTheSelectionGoes)
{
    struct Case
    {
        const char *tree, *selected, *focused;
        qint64 expected;
    } cases[] = {
        {"1,2,3", "2", "2", 3},                 // following sibling
        {"1,2,3", "2,3", "2", 0},               // top level: no parent to fall back on
        {"#100[1,2,3]", "2,3", "2", 1},         // preceding sibling
        {"1[2,3],4", "2,3", "3", 1},            // parent
        {"#100[1,2],#101[3,4]", "1,2", "2", 3}, // first row of the next section
        {"#100[1,2],#101[3,4]", "3,4", "3", 2}, // last row of the previous section
        {"#100[1],#101[2!]", "1", "1", 2},      // read-only rows are rows too
        {"1", "1", "1", 0},
        {"1,2", "", "", 0},
    };
    for (const Case &c : cases) {
        TreeFixture f(c.tree);
        selectIds(&f.view, c.selected, c.focused);
        EXPECT_EQ(NextUnselectedItemID(&f.view), c.expected) << c.tree << " / " << c.selected;
    }
}

// Ids are handled from left to right. The unknown 77 is passed over and 4 is still deleted, while
// "x" throws after 1 is already gone and before 3 is reached.
TEST(TreeOperations, DeleteByIdsStopsAtTheFirstNonNumber)
{
    TreeFixture f("1[2],3,4");
    DeleteNodesByIDText(&f.view, "2,77,4");
    EXPECT_EQ(f.tree(), "1,3");
    EXPECT_THROW(DeleteNodesByIDText(&f.view, "1,x,3"), ETreeIdConvertError);
    EXPECT_EQ(f.tree(), "3");
    // Asked after the throw, because painting must be on again even when a deletion ends early;
    // otherwise the list would stay frozen on screen.
    EXPECT_TRUE(f.view.updatesEnabled());
}

TEST(TreeOperations, DeleteSelectedHandsEveryItemToTheList)
{
    TreeFixture f("1[2],3,4");
    // Child 2 is selected together with its parent 1. The single item left in the list at the end
    // shows that 2 reached the callback too and did not just vanish with the row of its parent.
    selectIds(&f.view, "1,2,4", "1");
    EXPECT_EQ(NextUnselectedItemID(&f.view), 3);
    // remove() destroys the item at once, so the pointer is dead as soon as the callback returns.
    DeleteSelectedFromList(&f.view, [&](TTreeItem *item) { f.list.remove(item); });
    EXPECT_EQ(f.tree(), "3");
    EXPECT_EQ(f.list.items().size(), 1u);
    EXPECT_EQ(AllNodeIDsText(&f.view), "3");
}

TEST(TreeOperations, WholeTreeTextsCountsAndOrder)
{
    TreeFixture f("5[6[7]],#100[8],a3[9]");
    // The account row a3 gives no id here, whereas SelectedIDsText does give the number of a
    // selected account.
    EXPECT_EQ(AllNodeIDsText(&f.view), "5,6,7,8,9");
    // Positions count from 0 inside each parent, so 8 under the section and 6 under 5 both get 0.
    // A new FakeItem starts at -1, so the 0 shows that the index was written.
    StoreNodeOrder(&f.view);
    EXPECT_EQ(f.list.find(8)->index(), 0);
    EXPECT_EQ(f.list.find(6)->index(), 0);
    f.model.setCheckable(true);
    TTreeNode *five = FindNodeByID(&f.view, 5);
    // The starting row is not counted itself: below 5 there are 6 and 7, hence 2.
    EXPECT_EQ(CountBranchNodes(&f.view, five, false), 2);
    FindNodeByID(&f.view, 7)->checked = true;
    EXPECT_EQ(CountBranchNodes(&f.view, five, true), 1); // 6 unchecked, its child still counts
    EXPECT_EQ(FindNodeByData(&f.view, f.list.find(9)), FindNodeByID(&f.view, 9));
    EXPECT_EQ(FindNodeByID(&f.view, 3)->account->idAccount(), 3);
    // An id of 0 stands for "none" and must not match the section row, which has neither item nor
    // account.
    EXPECT_EQ(FindNodeByID(&f.view, 0), nullptr);
    EXPECT_EQ(NodeItemID(&f.view, f.model.root(), false), 0);
}

struct CheckBoxCase
{
    const char *name;
    Qt::CheckState before;
    bool disabled;
    Qt::CheckState afterClick; // what a click on the box leaves
    bool reported;             // nodeChecked heard of it
};

// A click on the row's box through the view, as the user makes it.
void clickCheckBox(QTreeView &view, const QModelIndex &cell)
{
    // The place of the box depends on the style, so the style is asked for it. The option needs
    // the row's rectangle and HasCheckIndicator, without which the style lays out no box to click.
    QStyleOptionViewItem opt;
    opt.initFrom(&view);
    opt.rect = view.visualRect(cell);
    opt.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, &view);
    // The click goes to the viewport, since that is the widget that receives the mouse and whose
    // coordinates visualRect uses.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, box.center());
}

TEST(TreeOperations, CheckBoxesWithAMixedStateAndAGreyedBox)
{
    const CheckBoxCase cases[] = {
        {"unchecked", Qt::Unchecked, false, Qt::Checked, true},
        {"checked", Qt::Checked, false, Qt::Unchecked, true},
        {"mixed is checked by a click", Qt::PartiallyChecked, false, Qt::Checked, true},
        {"greyed keeps unchecked", Qt::Unchecked, true, Qt::Unchecked, false},
        {"greyed keeps checked", Qt::Checked, true, Qt::Checked, false},
        {"greyed keeps mixed", Qt::PartiallyChecked, true, Qt::PartiallyChecked, false},
    };
    for (const CheckBoxCase &c : cases) {
        SCOPED_TRACE(c.name);
        TreeFixture f("1[2]");
        f.model.setCheckable(true);
        f.view.expandAll();
        // The row needs a place on screen before its box can be clicked, so the view gets a size
        // and is shown first.
        f.view.resize(300, 200);
        f.view.show();
        TTreeNode *one = FindNodeByID(&f.view, 1);
        f.model.setNodeCheckState(one, c.before);
        f.model.setNodeCheckDisabled(one, c.disabled);
        const QModelIndex cell = f.model.indexOf(one);
        EXPECT_EQ(cell.data(Qt::CheckStateRole).value<Qt::CheckState>(), c.before);
        EXPECT_EQ(bool(f.model.flags(cell) & Qt::ItemIsUserCheckable), !c.disabled);
        // Created after the preparing calls, so it counts only from the click on.
        QSignalSpy reported(&f.model, &TTreeModel::nodeChecked);
        clickCheckBox(f.view, cell);
        EXPECT_EQ(one->checkState(), c.afterClick);
        // checked is the plain yes or no beside the three-valued state, and a mixed box counts as
        // not checked.
        EXPECT_EQ(one->checked, c.afterClick == Qt::Checked);
        EXPECT_EQ(reported.size(), c.reported ? 1 : 0);
        // The program still sets a greyed box, and a plain set clears the mixed state.
        f.model.setNodeCheckState(one, Qt::PartiallyChecked);
        EXPECT_EQ(one->checkState(), Qt::PartiallyChecked);
        f.model.setNodeChecked(one, false);
        EXPECT_EQ(one->checkState(), Qt::Unchecked);
        // The count is the same as right after the click: states set by the program are not
        // reported.
        EXPECT_EQ(reported.size(), c.reported ? 1 : 0);
        EXPECT_EQ(FindNodeByID(&f.view, 2)->checkState(), Qt::Unchecked);
    }
}

TEST(TreeOperations, IndentAndOutdentNeedAFocusedTree)
{
    TreeFixture f("1,2[3]");
    selectIds(&f.view, "2", "2");
    // Row 2 could go under 1, as the check after focusing shows, so the refusal here comes from
    // the missing focus alone.
    EXPECT_FALSE(CanIndentSelection(&f.view));
    f.view.show();
    QApplication::setActiveWindow(&f.view);
    f.view.setFocus();
    // Activation and focus arrive as events, so they must be handled before hasFocus() can be
    // asked. Without focus the later checks would mean nothing, hence the ASSERT.
    QApplication::processEvents();
    ASSERT_TRUE(f.view.hasFocus());
    EXPECT_TRUE(CanIndentSelection(&f.view));
    EXPECT_FALSE(CanOutdentSelection(&f.view));
    selectIds(&f.view, "3", "3");
    EXPECT_TRUE(CanOutdentSelection(&f.view));
    // 3 is the only child of 2 and has no previous sibling to go under.
    EXPECT_FALSE(CanIndentSelection(&f.view));
}

TEST(TreeOperations, CopiedLinksCarryStreamAndText)
{
    TreeFixture f("1,2,3");
    selectIds(&f.view, "1,3", "1");
    CopySelectedItemLinks(&f.view, true);
    const QMimeData *data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->text(), "qrvl://notes/1, qrvl://notes/3");
    // Each item appends its own link and a line break in StoreLinkToStream, so the last link ends
    // with one too, while the plain text puts ", " only between links.
    EXPECT_EQ(data->data(LinkClipboardFormat), QByteArray("qrvl://notes/1\nqrvl://notes/3\n"));
}
