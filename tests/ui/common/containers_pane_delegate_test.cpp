// The shared painter of the panes of accounts and their containers, over a small pane whose rows
// the test gives: a chosen row's highlight joins the indent, colour bars only before coloured
// containers, the count at the right edge with a name that stops short of it, and the count's hint.

#include "ui/common/containers_pane_delegate.h"

#include "app/widgets/colors.h"
#include "app/widgets/tree_model.h"
#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QTest>

#include <map>

namespace {

using ContainersPane::TRowKind;

const QColor g_red(Qt::red);

// The layout rules' library is not linked here: plain stand-ins of the same shape.
ContainersPane::TRowMetrics fakeMetrics(int DefaultHeight, bool FirstVisible, bool AddRow)
{
    // With a default height of 20 the first row is 22 high and the add row 28; the height test
    // counts on these differences of 2 and 8.
    return {DefaultHeight + (FirstVisible ? 2 : 0) + (AddRow ? 8 : 0), DefaultHeight / 2};
}

QRect fakeColorBar(const QRect &TextRect)
{
    // For a text rectangle at left 40, top 0 and height 20 this gives x 23, y 3 + 1 = 4 and a bar
    // of 6 by 13. That is 78 pixels, well over the 40 the colour test asks for.
    return {TextRect.left() - 17, TextRect.top() + (TextRect.height() - 13) / 2 + 1, 6, 13};
}

class ContainersPaneDelegateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tree.setModel(&model);
        tree.setHeaderHidden(true);
        tree.setSelectionMode(QAbstractItemView::ExtendedSelection);
        delegate = new TContainersPaneDelegate(
            TContainersPaneSource{
                .RowOf = [this](const TTreeNode *Node) -> std::optional<TContainersPaneRow> {
                    // The lambdas look the node up in the maps at each call, so a test can change
                    // a row after SetUp. A node that is in the model but not yet in the map gives
                    // nullopt.
                    const auto found = rows.find(Node);
                    return found == rows.end() ? std::nullopt : std::optional(found->second);
                },
                .CountOf =
                    [this](const TTreeNode *Node) {
                        // An empty string stands for no count; CountRect is expected to be empty
                        // for such a row.
                        const auto found = counts.find(Node);
                        return found == counts.end() ? QString() : found->second;
                    },
                .CountHint = [](bool OverCount) { return OverCount ? QStringLiteral("hint") : QString(); },
                .RowMetrics = &fakeMetrics,
                .ColorBar = &fakeColorBar},
            &tree);
        delegate->Install(&tree);

        // The order matters: Work must come first and the add row last, because the height test
        // relies on both places. Other has a colour although it is an account, which gives the bar
        // test a colour that must not be drawn.
        work = row(model.root(), {TRowKind::Account, QStringLiteral("Work")});
        home = row(work, {TRowKind::Container, QStringLiteral("Home")});
        garden = row(work, {TRowKind::Container, QStringLiteral("Garden"), qint32(0x0000FF)});
        books = row(work, {TRowKind::Container,
                           QStringLiteral("A notebook whose name is far too long for the pane")});
        other = row(model.root(), {TRowKind::Account, QStringLiteral("Other"), qint32(0x0000FF)});
        row(other, {TRowKind::Container, QStringLiteral("Projects")});
        row(model.root(), {TRowKind::AddRow, QStringLiteral(" +  New")}, ContainersPane::AddRowKind);
        counts[work] = QStringLiteral("15");
        counts[books] = QStringLiteral("12");
        tree.expandAll();
        // Narrow enough that the long name does not fit. The rows have to lie within this height,
        // since the grabs cover just the viewport.
        tree.resize(200, 260);
        tree.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    }

    TTreeNode *row(TTreeNode *Parent, const TContainersPaneRow &Row, quint8 Kind = 10)
    {
        TTreeNode *node = model.addRow(Parent, Kind);
        rows[node] = Row;
        return node;
    }
    QModelIndex indexOf(const TTreeNode *Node) const { return model.indexOf(Node); }
    QRect rectOf(const TTreeNode *Node) const { return tree.visualRect(indexOf(Node)); }
    QImage grab() { return tree.viewport()->grab().toImage(); }
    int pixelsIn(const QImage &Image, const QRect &Rect, const std::function<bool(const QColor &)> &Test)
    {
        int n = 0;
        // Clipping keeps pixelColor() within the image; a rectangle wholly outside it counts 0.
        const QRect inside = Rect.intersected(Image.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                n += Test(Image.pixelColor(x, y)) ? 1 : 0;
        return n;
    }

    TTreeModel model;
    TListTreeView tree;
    TContainersPaneDelegate *delegate = nullptr;
    std::map<const TTreeNode *, TContainersPaneRow> rows;
    std::map<const TTreeNode *, QString> counts;
    TTreeNode *work = nullptr, *home = nullptr, *garden = nullptr, *books = nullptr, *other = nullptr;
};

TEST_F(ContainersPaneDelegateTest, AChosenRowIsOneBandFromTheIndentIntoItsCell)
{
    // A pane that renames in place is an editable tree: its focused row is still one band, with a
    // name drawn to be read on it.
    const struct
    {
        bool Editable, Focused;
    } modes[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const auto &mode : modes) {
        tree.setEditTriggers(mode.Editable ? QAbstractItemView::EditKeyPressed
                                           : QAbstractItemView::NoEditTriggers);
        if (mode.Focused) {
            // Keyboard focus goes to a widget in the active window and may arrive later through
            // events, so the window is activated first and the focus is waited for.
            QApplication::setActiveWindow(&tree);
            tree.setFocus();
            ASSERT_TRUE(qrvltest::waitUntil([&] { return tree.hasFocus(); }));
        } else {
            tree.clearFocus();
            ASSERT_TRUE(qrvltest::waitUntil([&] { return !tree.hasFocus(); }));
        }
        for (TTreeNode *chosen : {home, other}) {
            SCOPED_TRACE(rows[chosen].Text.toStdString() + (mode.Editable ? " editable" : "") +
                         (mode.Focused ? " focused" : ""));
            // Makes the row current and the sole selection, so the row chosen in the pass before
            // is no longer highlighted.
            tree.selectionModel()->setCurrentIndex(indexOf(chosen), QItemSelectionModel::ClearAndSelect);
            const QImage image = grab();
            const QRect cell = rectOf(chosen);
            // Above the text: the band runs on from the indent into the cell with no gap of the base.
            const int y = cell.top() + 1;
            const QColor band = image.pixelColor(cell.left() + 8, y);
            // Guards the loop below: without it a row with no highlight at all would compare equal
            // to itself. The loop covers 15 pixels, six of them in the indent left of the cell.
            ASSERT_NE(band, tree.palette().color(QPalette::Base));
            for (int x = cell.left() - 6; x <= cell.left() + 8; ++x)
                EXPECT_EQ(image.pixelColor(x, y), band) << "x " << x;
            EXPECT_GT(
                qrvltest::inkedPixels(image, QRect(cell.left() + 2, y, cell.width() / 2, cell.height() - 2)),
                20)
                << "the name shows on the band";
        }
    }
    qrvltest::saveScreenshot(&tree, QStringLiteral("containers_pane_delegate"));
}

TEST_F(ContainersPaneDelegateTest, OnlyColouredContainersShowAColourBarBeforeTheirName)
{
    const QImage image = grab();
    const QColor bar = ToQColor(TColor(0x0000FF));
    // The colour value keeps red in its low byte, so 0x0000FF must come out as red, not blue.
    ASSERT_EQ(bar, g_red);
    const struct
    {
        TTreeNode *Row;
        bool Bar;
    } cases[] = {{garden, true}, {home, false}, {other, false}}; // an account never shows one
    for (const auto &c : cases) {
        SCOPED_TRACE(rows[c.Row].Text.toStdString());
        // The whole width is searched, indent included, so a bar drawn anywhere in the row is
        // counted.
        const QRect row(0, rectOf(c.Row).top(), image.width(), rectOf(c.Row).height());
        const int barPixels = pixelsIn(image, row, [&](const QColor &C) { return C == bar; });
        if (c.Bar)
            EXPECT_GT(barPixels, 40);
        else
            EXPECT_EQ(barPixels, 0);
    }
}

TEST_F(ContainersPaneDelegateTest, TheCountSitsAtTheRightEdgeAndTheNameStopsShortOfIt)
{
    const QImage image = grab();
    const QColor base = tree.palette().color(QPalette::Base);
    const int width = tree.viewport()->width();
    EXPECT_TRUE(delegate->CountRect(&tree, indexOf(home)).isEmpty());
    for (TTreeNode *counted : {work, books}) {
        SCOPED_TRACE(rows[counted].Text.toStdString());
        const QRect count = delegate->CountRect(&tree, indexOf(counted));
        ASSERT_FALSE(count.isEmpty());
        // QRect::right() is left + width - 1, so in a viewport 200 wide the last pixel column is
        // 199.
        EXPECT_EQ(count.right(), width - 1);
        EXPECT_EQ(count.top(), rectOf(counted).top());
        EXPECT_GT(pixelsIn(image, count, [&](const QColor &C) { return C != base; }), 5);
    }
    // The long name is cut short of the count: the count's place looks as it does beside a short
    // name.
    const QRect count = delegate->CountRect(&tree, indexOf(books));
    // image was grabbed with the long name. Changing the map is enough for the next grab to draw
    // the short one, and the two copies would differ if the long name had run into the count's
    // place.
    rows[books].Text = QStringLiteral("Books");
    EXPECT_EQ(grab().copy(count), image.copy(count));
}

TEST_F(ContainersPaneDelegateTest, TheHintShowsOnlyOverACount)
{
    const QRect count = delegate->CountRect(&tree, indexOf(books));
    ASSERT_FALSE(count.isEmpty());
    // The second point is on the same row but over the name, the third at the same x on a row with
    // no count, so both the place in the row and the row itself have to match.
    const struct
    {
        QPoint At;
        bool Shown;
    } cases[] = {{count.center(), true},
                 {QPoint(rectOf(books).left() + 4, count.center().y()), false},
                 {QPoint(count.center().x(), rectOf(home).center().y()), false}}; // a row without one
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Shown);
        QHelpEvent event(QEvent::ToolTip, c.At, tree.viewport()->mapToGlobal(c.At));
        // Accepted beforehand, so that the false cases show ShowCountHint clearing the flag rather
        // than leaving it as it was.
        event.accept();
        EXPECT_EQ(delegate->ShowCountHint(&tree, &event), c.Shown);
        EXPECT_EQ(event.isAccepted(), c.Shown);
    }
}

TEST_F(ContainersPaneDelegateTest, TheAddRowAndTheFirstRowAreTaller)
{
    TTreeNode *addRow = model.root()->child(model.root()->childCount() - 1);
    // Neither of these two is the first row, so the add row's 8 is the whole difference.
    EXPECT_EQ(rectOf(addRow).height(), rectOf(home).height() + 8);
    EXPECT_EQ(rectOf(work).height(), rectOf(home).height() + 2); // the first row
}

} // namespace
