/*
 * Paints small widgets through the shared tag button functions and compares single pixels, then
 * asks HeaderHintAt for the hints of a tree's column headers. The tag colours come from
 * TagColorHook, a global function that the fixture replaces for the length of a test. The header
 * test needs no such hook: it fixes the column widths and computes the expected screen points from
 * the header's height.
 */
#include "ui/main/tag_button_paint.h"

#include "app/core/colors.h"
#include "app/widgets/colors.h"
#include "app/widgets/tag_chips.h"
#include "tests/common/screenshot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStandardItemModel>
#include <QTreeView>

#include <QTest>

#include <gtest/gtest.h>

namespace {

// A tag button of some window, painted through the shared handler.
class TSharedTagButton : public QAbstractButton
{
public:
    explicit TSharedTagButton(const QString &tag) { setText(tag); }
    // Set by the test itself, so the hover look does not depend on where the mouse pointer is.
    bool hovered = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        PaintTagBtnBack(this, p, hovered);
    }
};

// Its delete cross: the shared background, then a cross.
class TDeleteCross : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        PaintTagDelBtnBack(this, p);
        // The strokes start 3 pixels inside the edges, so the outermost pixels show nothing but
        // the shared background. The test reads its samples there.
        p.setPen(Qt::black);
        p.drawLine(3, 3, width() - 4, height() - 4);
        p.drawLine(width() - 4, 3, 3, height() - 4);
    }
};

// Gives "work" and "home" two clearly different colours and any other tag none. The hook is
// global, so the previous one is put back for the tests that follow.
class TagButtonPaint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = TagColorHook;
        TagColorHook = [](const QString &tag) {
            if (tag == "work")
                return ColorFromRGB(40, 160, 60);
            if (tag == "home")
                return ColorFromRGB(200, 60, 200);
            return clNone;
        };
    }
    void TearDown() override { TagColorHook = saved; }
    std::function<TColor(const QString &)> saved;
};

// Grabs the widget with its children, painting it anew, so a changed hovered flag takes effect
// without an update. The fixed RGB32 format makes pixels of different grabs comparable.
QImage rendered(QWidget *w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST_F(TagButtonPaint, ButtonTakesItsTagColourAndTheCrossBlendsIntoIt)
{
    for (const char *tag : {"work", "home"}) {
        TSharedTagButton button(QString::fromLatin1(tag));
        button.resize(110, 22);
        auto *cross = new TDeleteCross(&button);
        cross->setGeometry(90, 5, 12, 12);
        button.show();
        const QImage face = rendered(&button);
        const QColor tagColor = ToQColor(TagColorHook(button.text()));
        // Left of the caption, inside the rounded border.
        EXPECT_EQ(face.pixelColor(10, 11), tagColor) << tag;
        // The cross's background is the button's pixel at (5, 2), whatever the tag's colour.
        const QImage crossFace = rendered(cross);
        // The cross is 12 by 12 and its strokes run from 3 to 8, so (0, 6) and (11, 0) lie clear
        // of them.
        EXPECT_EQ(crossFace.pixelColor(0, 6), face.pixelColor(5, 2)) << tag;
        EXPECT_EQ(crossFace.pixelColor(11, 0), face.pixelColor(5, 2)) << tag;
        button.hovered = true;
        EXPECT_NE(rendered(&button).pixelColor(10, 11), tagColor) << tag;
        if (QString(tag) == "work") {
            button.hovered = false;
            qrvltest::saveScreenshot(&button, "tag_button_shared_paint");
        }
    }
}

TEST(HeaderHint, ShowsTheColumnHintAtItsPointOnlyOverAHintedColumn)
{
    QStandardItemModel model(1, 3);
    auto *subject = new QStandardItem("Subject");
    subject->setToolTip("The message's subject");
    model.setHorizontalHeaderItem(0, subject);
    model.setHorizontalHeaderItem(1, new QStandardItem("Date")); // no hint
    auto *size = new QStandardItem("Size");
    size->setToolTip("Size in kB");
    model.setHorizontalHeaderItem(2, size);
    QTreeView tree;
    tree.setModel(&model);
    // Otherwise the last column would stretch to the window's edge and x = 300 would lie over it.
    // The columns now cover 0 to 99, 100 to 179 and 180 to 239.
    tree.header()->setStretchLastSection(false);
    tree.setColumnWidth(0, 100);
    tree.setColumnWidth(1, 80);
    tree.setColumnWidth(2, 60);
    tree.resize(400, 200);
    tree.move(30, 40);
    tree.show();
    // The header's height and the global position are read below, so the window has to be on the
    // screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    const int h = tree.header()->height();
    ASSERT_GT(h, 0);

    const auto first = HeaderHintAt(&tree, 20, 3);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Text, "The message's subject");
    // The hint stands 8 to the right of the point and 16 below it. The viewport begins under the
    // header, so the header's height comes off y: (20, 3) becomes (28, 3 - h + 16).
    EXPECT_EQ(first->ScreenPoint, tree.viewport()->mapToGlobal(QPoint(28, 3 - h + 16)));
    const auto third = HeaderHintAt(&tree, 185, h - 1);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->Text, "Size in kB");
    // In the header's last row y is h - 1, and h - 1 - h + 16 = 15; x is 185 + 8 = 193.
    EXPECT_EQ(third->ScreenPoint, tree.viewport()->mapToGlobal(QPoint(193, 15)));

    EXPECT_FALSE(HeaderHintAt(&tree, 120, 3)) << "a column without a hint";
    EXPECT_FALSE(HeaderHintAt(&tree, 300, 3)) << "beside the columns";
    EXPECT_FALSE(HeaderHintAt(&tree, 20, h)) << "below the header";
}
