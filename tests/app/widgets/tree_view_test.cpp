/*
 * Checks how the list tree highlights, shades and outlines its rows, which cursor it shows, how it
 * keeps room under the header and how it orders its columns. The colour tests grab the viewport as
 * an image and compare single pixels, so PaintFixture fixes the view size and column widths and
 * leaves all but the first column empty. Focus, hover and drop state are set directly instead of
 * being acted out with the mouse. The colour options are global, and the test that changes them
 * puts the old values back.
 */
#include "app/widgets/tree_view.h"

#include "app/start/settings.h"

#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "tests/common/screenshot.h"
#include "tree_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>

#include <cstdlib>

using namespace qrvltest;

namespace {

struct PaintFixture
{
    explicit PaintFixture(const QString &notation)
    {
        tree.setModel(&model);
        model.setHeaderTexts({"Subject", "Due", "Owner"});
        model.setCellData([](const TTreeNode &n, int column, int role) -> QVariant {
            // Only text is supplied. The other roles stay empty, so the colours measured by the
            // tests come from the view and not from the data.
            if (role != Qt::DisplayRole)
                return {};
            if (!n.item)
                return column == 0 ? QVariant(QStringLiteral("Section %1").arg(n.kind)) : QVariant();
            return column == 0 ? QVariant(QStringLiteral("Item %1").arg(n.item->idItem())) : QVariant();
        });
        buildTree(model, list, notation);
        tree.expandAll();
        // A stretched last section would run to the edge of the viewport instead of keeping the
        // 100 pixels set below.
        tree.header()->setStretchLastSection(false);
        for (int c = 0; c < 3; ++c)
            tree.header()->resizeSection(c, 100);
        tree.resize(340, 220);
        tree.show();
    }
    QModelIndex cell(qint64 id, int column = 0) { return model.indexOf(FindNodeByID(&tree, id), column); }
    // The ASSERT leaves only this helper: a failure is recorded, but the calling test goes on.
    void focus()
    {
        QApplication::setActiveWindow(&tree);
        tree.setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(tree.hasFocus());
    }
    // The colour in the middle of the empty right part of a row's last column.
    QColor rowColor(qint64 id)
    {
        // grab() renders the viewport anew, so a property changed just before is already in the
        // image. The pixel lies 20 left of the column's right edge and at half height, clear of
        // the grid lines at the right and bottom edges.
        const QImage image = tree.viewport()->grab().toImage();
        const QRect r = tree.visualRect(cell(id, 2));
        return image.pixelColor(r.right() - 20, r.center().y());
    }

    TTreeModel model{3};
    FakeItemList list;
    TListTreeView tree;
};

} // namespace

// Cell 1,0 is the current one in every case. It loses the highlight of its selected row only when
// the tree both has the focus and can edit; with either condition missing it is highlighted like
// its neighbours.
TEST(TreeRowPainting, HighlightedCells)
{
    struct Case
    {
        const char *name;
        bool focused, editable;
        const char *selected;
        qint64 row;
        int column;
        bool expected;
    } cases[] = {
        {"selected row", false, false, "1", 1, 1, true},
        {"unselected row", false, false, "1", 2, 0, false},
        {"new-entry row is never shown selected", false, false, "#1", 0, 0, false},
        {"focused cell of a focused editable tree", true, true, "1", 1, 0, false},
        {"other cells of that row", true, true, "1", 1, 1, true},
        {"focused cell when the tree cannot edit", true, false, "1", 1, 0, true},
        {"focused cell of an unfocused editable tree", false, true, "1", 1, 0, true},
    };
    for (const Case &c : cases) {
        PaintFixture f("1,2,#1");
        if (c.editable)
            f.tree.setEditTriggers(QAbstractItemView::DoubleClicked);
        selectIds(&f.tree, c.selected, "");
        // This has to follow selectIds, which clears the current cell as well. NoUpdate keeps the
        // selection just made.
        f.tree.selectionModel()->setCurrentIndex(f.cell(1, 0), QItemSelectionModel::NoUpdate);
        if (c.focused)
            f.focus();
        // Row 0 is not an id. It stands for the "#1" row, which has no item to look up and is the
        // third child of the root, hence child(2).
        const QModelIndex cell =
            c.row ? f.cell(c.row, c.column) : f.model.indexOf(f.model.root()->child(2), c.column);
        EXPECT_EQ(IsCellHighlighted(&f.tree, cell), c.expected) << c.name;
    }
}

// Nothing is selected, so any highlight comes from the drop state. It takes both OnNode and a true
// last argument, and it covers the whole row: the state is set on column 0 and read on column 1.
TEST(TreeRowPainting, DropTargetHighlightedOnlyForAMoveDrag)
{
    PaintFixture f("1,2");
    f.tree.setDropState(f.cell(2), TDropMode::OnNode, false);
    EXPECT_FALSE(IsCellHighlighted(&f.tree, f.cell(2)));
    f.tree.setDropState(f.cell(2), TDropMode::Above, true);
    EXPECT_FALSE(IsCellHighlighted(&f.tree, f.cell(2)));
    f.tree.setDropState(f.cell(2), TDropMode::OnNode, true);
    EXPECT_TRUE(IsCellHighlighted(&f.tree, f.cell(2, 1)));
    EXPECT_FALSE(IsCellHighlighted(&f.tree, f.cell(1)));
}

TEST(TreeRowPainting, AlternateShadingRestartsAfterEverySection)
{
    PaintFixture f("#100[1,2,3],#101[4,5],6");
    f.tree.AlternateRows = true;
    f.tree.AlternateLinesColor = 0x00C0FFC0; // light green
    struct Case
    {
        qint64 id;
        int index;
    } cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 0}, {5, 1}, {6, 2}};
    // Odd indexes are shaded, here 2 and 5. Row 6 stands outside #101 yet gets index 2, because
    // the count restarts only at a section row and runs on past its children: 4, 5 and 6 get 0, 1
    // and 2.
    for (const Case &c : cases) {
        EXPECT_EQ(VisibleIndexInSection(&f.tree, f.cell(c.id)), c.index) << c.id;
        EXPECT_EQ(f.rowColor(c.id) == QColor(0xC0, 0xFF, 0xC0), c.index % 2 == 1) << c.id;
    }
    // Without sections the second, fourth … rows are shaded.
    PaintFixture plain("1,2,3,4");
    EXPECT_EQ(VisibleIndexInSection(&plain.tree, plain.cell(4)), 3);
    // Collapsed rows are not visible and do not count.
    PaintFixture nested("1[2,3],4");
    nested.tree.collapseAll();
    // Rows 2 and 3 are hidden, so 4 directly follows 1 and has index 1.
    EXPECT_EQ(VisibleIndexInSection(&nested.tree, nested.cell(4)), 1);
}

// The states pile up on one fixture, so the order of the steps matters: each colour must win over
// the one before it, from plain to hot to selected to selected with focus.
TEST(TreeRowPainting, BackgroundColoursBySelectionHotRowAndTheme)
{
    PaintFixture f("1,2,3");
    const QColor base = f.tree.palette().color(QPalette::Base);
    EXPECT_EQ(f.rowColor(2), base);
    // The hot cell is in column 1 while rowColor reads column 2, so the hover colour has to fill
    // the whole row.
    f.tree.setHotIndex(f.cell(2, 1));
    EXPECT_EQ(f.rowColor(2), QColor(230, 241, 250));
    f.tree.DarkTheme = true;
    EXPECT_EQ(f.rowColor(2), QColor(56, 56, 56));
    selectIds(&f.tree, "2", "");
    EXPECT_EQ(f.rowColor(2), f.tree.unfocusedSelectionColor()); // selection wins over hot
    f.focus();
    EXPECT_EQ(f.rowColor(2), f.tree.palette().color(QPalette::Active, QPalette::Highlight));
}

TEST(TreeRowPainting, GridLinesInTheirColour)
{
    PaintFixture f("1,2,3");
    f.tree.HorizontalGridLines = true;
    f.tree.VerticalGridLines = true;
    // Colours are numbers with red in the lowest byte and blue in the third: 0x000000FF is red and
    // 0x00FF0000 is blue, the reverse of the usual web order.
    f.tree.GridLinesColor = 0x000000FF; // red
    const QImage image = f.tree.viewport()->grab().toImage();
    const QRect second = f.tree.visualRect(f.cell(2, 1));
    const QColor red(255, 0, 0);
    // The horizontal line is the lowest pixel row of a cell and the vertical one its rightmost
    // pixel column.
    EXPECT_EQ(image.pixelColor(second.center().x(), second.bottom()), red);
    EXPECT_EQ(image.pixelColor(second.right(), second.center().y()), red);
    // Not right of the last column.
    const QRect last = f.tree.visualRect(f.cell(2, 2));
    EXPECT_NE(image.pixelColor(last.right(), last.center().y() - 3), red);
    saveScreenshot(&f.tree, "tree_row_grid_lines");
}

// The conditions are met one at a time: first focus, then a handler, then the right cell. Each
// check for an arrow thus shows one more condition that is not enough alone.
TEST(TreeRowPainting, IBeamOnlyOverTheEditableFocusedCell)
{
    PaintFixture f("1,2");
    f.tree.selectionModel()->setCurrentIndex(f.cell(1, 1), QItemSelectionModel::NoUpdate);
    EXPECT_EQ(GetCellCursor(&f.tree, f.cell(1, 1)), Qt::ArrowCursor); // not focused
    f.focus();
    EXPECT_EQ(GetCellCursor(&f.tree, f.cell(1, 1)), Qt::ArrowCursor); // no editing handler
    // The handler accepts column 1 in every row. The arrow over row 2 therefore comes from that
    // cell not being the current one, and the arrow in the last check from the handler.
    f.tree.CanEditCell = [](const QModelIndex &cell) { return cell.column() == 1; };
    EXPECT_EQ(GetCellCursor(&f.tree, f.cell(1, 1)), Qt::IBeamCursor);
    EXPECT_EQ(GetCellCursor(&f.tree, f.cell(1, 0)), Qt::ArrowCursor); // not the focused cell
    EXPECT_EQ(GetCellCursor(&f.tree, f.cell(2, 1)), Qt::ArrowCursor);
    EXPECT_EQ(GetCellCursor(&f.tree, QModelIndex()), Qt::ArrowCursor);
    f.tree.selectionModel()->setCurrentIndex(f.cell(1, 0), QItemSelectionModel::NoUpdate);
    EXPECT_EQ(GetCellCursor(&f.tree, f.cell(1, 0)), Qt::ArrowCursor); // the handler refuses
}

TEST(TreeRowPainting, HitTestsAtTheMouseCursor)
{
    PaintFixture f("1,2,3");
    f.model.setCheckable(true);
    const QRect second = f.tree.visualRect(f.cell(2, 1));
    // Both functions are given only the tree and go by the real mouse position, so the cursor is
    // moved, in screen coordinates.
    QCursor::setPos(f.tree.viewport()->mapToGlobal(second.center()));
    EXPECT_EQ(NodeAtCursor(&f.tree).row(), 1);
    EXPECT_FALSE(IsCursorOnCheckbox(&f.tree));
    const QRect first = f.tree.visualRect(f.cell(1, 0));
    bool found = false;
    // The place of the box depends on the style, so the first 30 pixels of the cell are tried at
    // half height until one hits.
    for (int x = first.left(); x < first.left() + 30 && !found; ++x) {
        QCursor::setPos(f.tree.viewport()->mapToGlobal(QPoint(x, first.center().y())));
        found = IsCursorOnCheckbox(&f.tree);
    }
    EXPECT_TRUE(found);
}

TEST(TreeRowPainting, PaintedTreeWithSectionsSelectionAndShading)
{
    PaintFixture f("#100[1,2,3],#101[4[5,6]],7");
    f.tree.AlternateRows = true;
    f.tree.HorizontalGridLines = true;
    f.tree.resize(340, 260);
    selectIds(&f.tree, "2,5", "5");
    f.focus();
    f.tree.setHotIndex(f.cell(7));
    saveScreenshot(&f.tree, "tree_rows_sections");
    // The selected rows in one colour, the others not; the section row's caption inside its text
    // rectangle.
    // Alternate shading tints the selection a little, so colours are compared with a tolerance.
    const auto distance = [](const QColor &a, const QColor &b) {
        // The sum of the differences in red, green and blue, from 0 for equal colours to 765 for
        // black against white. Selected rows must stay below 16 and the others above 60, which
        // leaves a wide gap between the two groups.
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    const QColor selected = f.rowColor(2);
    EXPECT_LT(distance(f.rowColor(5), selected), 16);
    for (qint64 other : {1, 3, 6})
        EXPECT_GT(distance(f.rowColor(other), selected), 60) << other;
    const QImage image = f.tree.viewport()->grab().toImage();
    const QRect caption = f.tree.visualRect(f.model.index(0, 0));
    ASSERT_TRUE(caption.isValid());
    // A pixel near the right end of the section row serves as its background. Pixels in the first
    // 80 columns that differ from it count as ink, and more than 20 of them mean that a caption
    // was drawn.
    const QColor background = image.pixelColor(caption.right() - 2, caption.center().y());
    int ink = 0;
    for (int y = caption.top(); y <= caption.bottom(); ++y)
        for (int x = caption.left(); x < caption.left() + 80; ++x)
            ink += image.pixelColor(x, y) != background;
    EXPECT_GT(ink, 20) << "the section caption is painted";
}

TEST(TreeRowPainting, ColoursComeFromTheSettingsUnlessOverridden)
{
    // The options are shared by the whole program, so the old values are kept here and restored at
    // the end; later tests would otherwise paint in these colours.
    const int savedGrid = Settings::Options.GridLinesColor;
    const int savedAlternate = Settings::Options.AlternateLinesColor;
    Settings::Options.GridLinesColor = 0x00FF0000;      // blue
    Settings::Options.AlternateLinesColor = 0x0000FFFF; // yellow
    PaintFixture f("1,2,3");
    f.tree.HorizontalGridLines = true;
    f.tree.AlternateRows = true;
    EXPECT_EQ(f.rowColor(2), QColor(255, 255, 0));
    // Row 1 has index 0 and is not shaded, but its bottom edge carries the grid line.
    const QRect second = f.tree.visualRect(f.cell(1, 1));
    EXPECT_EQ(f.tree.viewport()->grab().toImage().pixelColor(second.center().x(), second.bottom()),
              QColor(0, 0, 255));
    // The options dialog changes them while the list is open.
    Settings::Options.AlternateLinesColor = 0x00FF00FF;
    // The tree is not told of the change, so the option must be read while painting and not copied
    // when the tree is made.
    EXPECT_EQ(f.rowColor(2), QColor(255, 0, 255));
    // From here the tree's own value wins over the option.
    f.tree.AlternateLinesColor = 0x00C0C0C0;
    EXPECT_EQ(f.rowColor(2), QColor(0xC0, 0xC0, 0xC0));
    Settings::Options.GridLinesColor = savedGrid;
    Settings::Options.AlternateLinesColor = savedAlternate;
}

namespace {

// A flat list of plain rows (no items) with a header, shown.
struct MarginFixture
{
    // The tree is not shown here, because one test has to set the margin before the first show.
    explicit MarginFixture(int Rows)
    {
        tree.setModel(&model);
        model.setHeaderTexts({"Name"});
        model.setCellData([](const TTreeNode &n, int, int role) -> QVariant {
            return role == Qt::DisplayRole ? QVariant(QStringLiteral("Row %1").arg(n.row())) : QVariant();
        });
        // The nodes are pushed into the root's children directly, so each one must also get its
        // parent pointer by hand.
        model.rebuildRows([Rows](TTreeNode &root) {
            for (int i = 0; i < Rows; ++i) {
                auto node = std::make_unique<TTreeNode>();
                node->parent = &root;
                root.children.push_back(std::move(node));
            }
        });
        tree.resize(300, 240);
    }
    // The bottom of a QRect is its last pixel inside, so the first free line under the header is
    // this value plus 1.
    int headerBottom() const { return tree.header()->geometry().bottom(); }
    // The last row lies wholly inside the viewport once the list is scrolled to its end.
    void expectLastRowReachable()
    {
        // Scrolls as far as the bar allows. If its range did not account for the room taken by the
        // margin, the last row would end below the viewport.
        tree.verticalScrollBar()->setValue(tree.verticalScrollBar()->maximum());
        QApplication::processEvents();
        const QModelIndex last = model.index(model.rowCount() - 1, 0);
        const QRect rect = tree.visualRect(last);
        EXPECT_TRUE(rect.isValid());
        EXPECT_LE(rect.bottom(), tree.viewport()->height() - 1) << "the last row shows whole";
        EXPECT_GE(rect.top(), 0);
    }

    TTreeModel model{1};
    TListTreeView tree;
};

} // namespace

TEST(TreeTopMargin, TheRowsStartBelowTheMarginUnderTheHeaderAndTheLastRowStaysReachable)
{
    MarginFixture f(50000);
    f.tree.show();
    QApplication::processEvents();
    const int header = f.tree.header()->height();
    ASSERT_GT(header, 0);
    // The place of the viewport without a margin, which the later positions are measured against.
    // The header's height is already included in it.
    const int plainTop = f.tree.viewport()->geometry().top();
    f.tree.setTopMargin(30);
    QApplication::processEvents();
    EXPECT_EQ(f.tree.viewport()->geometry().top(), plainTop + 30);
    EXPECT_EQ(f.headerBottom() + 1 + 30, f.tree.viewport()->geometry().top())
        << "the room lies under the header";
    EXPECT_EQ(f.tree.header()->geometry().top(), plainTop - header)
        << "the header keeps its place at the top";
    // Viewport coordinates start below the room, so a point at y 1 must already hit row 0.
    EXPECT_EQ(f.tree.indexAt(QPoint(5, 1)).row(), 0) << "the first row starts right below the room";
    EXPECT_TRUE(f.tree.uniformRowHeights());
    f.expectLastRowReachable();

    // A resize and a hidden header keep the room.
    f.tree.resize(320, 300);
    QApplication::processEvents();
    EXPECT_EQ(f.tree.viewport()->geometry().top(), plainTop + 30);
    f.expectLastRowReachable();
    f.tree.setHeaderHidden(true);
    QApplication::processEvents();
    // Without the header the viewport moves up by the header's height but keeps the 30 pixels of
    // room.
    EXPECT_EQ(f.tree.viewport()->geometry().top(), plainTop - header + 30);
    f.expectLastRowReachable();
    f.tree.setHeaderHidden(false);
    // With the header back and the margin at 0, the viewport must return to exactly its first
    // place, so repeated changes do not add up.
    f.tree.setTopMargin(0);
    QApplication::processEvents();
    EXPECT_EQ(f.tree.viewport()->geometry().top(), plainTop) << "no room without a margin";
}

TEST(TreeTopMargin, AMarginSetWhileHiddenHoldsOnceShown)
{
    MarginFixture f(300);
    // The header gets its final geometry only when the view is shown, so the margin must survive
    // the layout that showing brings.
    f.tree.setTopMargin(24);
    f.tree.show();
    QApplication::processEvents();
    EXPECT_EQ(f.headerBottom() + 1 + 24, f.tree.viewport()->geometry().top());
    f.expectLastRowReachable();
}

TEST(TreeColumns, TheVisibleColumnsInTheHeadersOrder)
{
    TTreeModel model{4};
    TListTreeView tree;
    tree.setModel(&model);
    // Moving section 3 to the front gives the order 3,0,1,2, and hiding 1 leaves 3,0,2. The
    // functions return the model's column numbers in the order seen on screen, so the first is 3
    // and the last is 2. The model must be set before, since the header has no sections to move
    // without it.
    tree.header()->moveSection(3, 0);
    tree.setColumnHidden(1, true);
    EXPECT_EQ(VisibleColumns(tree.header()), (QList<int>{3, 0, 2}));
    EXPECT_EQ(FirstVisibleColumn(tree.header()), 3);
    EXPECT_EQ(LastVisibleColumn(tree.header()), 2);
}
