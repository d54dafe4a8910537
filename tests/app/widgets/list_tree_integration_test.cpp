// A module window's list as it is put together from the shared helpers: the tree view on our
// model, the sorting header, the tags column painted as chips, the id-text selection and moves.

#include "app/widgets/list_header.h"
#include "app/widgets/header_layout.h"
#include "app/widgets/tag_chips.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "tests/common/screenshot.h"
#include "tree_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

using namespace qrvltest;

namespace {

struct Note
{
    const char *subject, *tags;
};
// Item ids start at 1, so id n reads Notes[n - 1]: id 3 is "Flight to Oslo". The cell data and the
// comparison below both index this way, so the ids given to buildTree must stay within 1 to 5.
const Note Notes[] = {{"Quarterly report", "work,urgent"},
                      {"Groceries", "home"},
                      {"Flight to Oslo", "travel,work"},
                      {"Birthday gift", "home,later"},
                      {"Tax return", "urgent"}};

} // namespace

TEST(ListTree, SortsSelectsMovesAndPaintsChips)
{
    // Blue sits in the high byte and red in the low one: 0x00800000 is the QColor(0, 0, 0x80)
    // counted in the picture below.
    TagColorHook = [](const QString &tag) -> TColor {
        return tag == "work"     ? 0x00800000
               : tag == "urgent" ? 0x000000E0
               : tag == "home"   ? 0x0080FFFF
                                 : clNone;
    };
    TTreeModel model(2);
    FakeItemList list;
    // Model, list and layout are declared before the tree and so are destroyed after it, which
    // matters because the tree and its header work on them by pointer.
    THeaderLayout view;
    view.Fields = {{1, true, 180, 0, "Subject"}, {2, true, 200, 1, "Tags"}};
    TListTreeView tree;
    auto *header = new TListHeaderView;
    tree.setHeader(header);
    tree.setModel(&model);
    tree.setRootIsDecorated(false);
    tree.AlternateRows = true;
    tree.setItemDelegateForColumn(1, new TTagChipsDelegate(&tree));
    model.setHeaderTexts({"Subject", "Tags"});
    model.setCellData([](const TTreeNode &n, int column, int role) -> QVariant {
        // A node without an item has no id to look up, so this check has to come before the index
        // is computed.
        if (role != Qt::DisplayRole || !n.item)
            return {};
        const Note &note = Notes[n.item->idItem() - 1];
        return column == 0 ? note.subject : note.tags;
    });
    buildTree(model, list, "1,2,3,4,5");
    // The sign of the sort field carries the direction: 1 keeps the comparison's result, -1
    // negates it. Subjects alone are compared, whichever field leads.
    model.setCompare([&](const TTreeNode &a, const TTreeNode &b) {
        const int id = view.SortField();
        const int c =
            QString(Notes[a.item->idItem() - 1].subject).compare(Notes[b.item->idItem() - 1].subject);
        return id < 0 ? -c : c;
    });
    header->setView(&view);
    header->resizeSection(0, 180);
    header->resizeSection(1, 200);
    tree.resize(400, 160);
    tree.show();

    // A click on the Subject header sorts by it; a second click turns the order round.
    auto click = [&](int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPoint at(header->sectionViewportPosition(column) + 20, header->height() / 2);
        // A header section counts as clicked on the release that follows a press, so both events
        // are sent; the release reports no button as still held.
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, header->viewport()->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, modifiers);
            QApplication::sendEvent(header->viewport(), &event);
        }
    };
    click(0);
    EXPECT_EQ(AllNodeIDsText(&tree), "4,3,2,1,5");
    EXPECT_EQ(view.SortField(), 1);
    click(0);
    EXPECT_EQ(AllNodeIDsText(&tree), "5,1,2,3,4");
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    click(0);
    EXPECT_EQ(AllNodeIDsText(&tree), "4,3,2,1,5");
    click(1, Qt::ControlModifier); // a secondary sort field, no reorder: subjects differ
    EXPECT_EQ(view.SortFields.join(u','), "1,2");
    EXPECT_EQ(AllNodeIDsText(&tree), "4,3,2,1,5");
    ASSERT_TRUE(SelectNodesByIDText(&tree, "2,5"));
    MoveSelectionUp(&tree);
    // Each selected row changes places with the unselected one above it: in 4,3,2,1,5 item 2
    // passes 3 and item 5 passes 1, giving 4,2,3,5,1.
    EXPECT_EQ(AllNodeIDsText(&tree), "4,2,3,5,1");
    EXPECT_EQ(SelectedIDsText(&tree, false, true), "2,5");
    // The items are renumbered along with the nodes: item 2 now stands second, index 1 counted
    // from 0.
    EXPECT_EQ(list.find(2)->index(), 1);

    // The chips of "Flight to Oslo" (travel, work) show the work colour in its tags cell.
    const QImage image = tree.viewport()->grab().toImage();
    const QRect cell = tree.visualRect(model.indexOf(FindNodeByID(&tree, 3), 1));
    int navy = 0;
    for (int x = cell.left(); x <= cell.right(); ++x)
        navy += image.pixelColor(x, cell.center().y()) == QColor(0, 0, 0x80);
    EXPECT_GT(navy, 10);
    saveScreenshot(&tree, "list_tree_notes_with_chips");
    // The hook is global and outlives this test, so it goes back to giving no colours.
    TagColorHook = [](const QString &) { return clNone; };
}
