/*
 * Tests a label widget that shows tagged text: the cursor over links, clicks on them, the height
 * for a given width, and its look in a light and a dark palette. The fixture swaps the handlers
 * that open links and ask about them for ones that write the link into a list, so clicking opens
 * nothing on the machine running the tests. Click positions come from the label's font metrics, as
 * the width of the text before the target plus a few pixels.
 */
#include "app/widgets/colors.h"
#include "app/widgets/link_opening.h"
#include "app/widgets/tag_text_label.h"

#include "tests/common/screenshot.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>

namespace {

const char *const kLinkText = "See <a href=\"https://example.invalid/help\">the help</a> for more.";

class TagTextLabelWidget : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(12);
        label.setFont(font);
        label.resize(300, 120);
        // The handlers are set outside the label and these lambdas hold a pointer to the fixture,
        // so TearDown has to reset them before the fixture is destroyed.
        SetDesktopOpenHandler([this](const QString &link) {
            desktop << link;
            return true;
        });
        // Returning false stands for a user who says no, so a link that is asked about must not
        // reach the desktop list.
        SetOpenLinkQuestionHandler([this](const QString &link) {
            asked << link;
            return false;
        });
    }
    void TearDown() override
    {
        SetDesktopOpenHandler(nullptr);
        SetOpenLinkQuestionHandler(nullptr);
    }
    // A point in the middle of the first line, this many pixels from the left.
    QPoint firstLine(int x) const { return QPoint(x, QFontMetrics(label.font()).height() / 2 + 1); }
    int widthOf(const QString &text) const { return QFontMetrics(label.font()).horizontalAdvance(text); }

    TTagText label;
    QStringList desktop, asked;
};

} // namespace

TEST_F(TagTextLabelWidget, CursorOnlyOverLinks)
{
    label.setTagText(kLinkText);
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    // Tags take up no width, so the link starts right after "See ".
    const QPoint overLink = firstLine(widthOf("See ") + 5);
    EXPECT_EQ(label.LinkAt(overLink), "https://example.invalid/help");
    QTest::mouseMove(&label, overLink);
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(&label, firstLine(2));
    EXPECT_EQ(label.cursor().shape(), Qt::ArrowCursor);
    // Beyond the end of the line there is no link.
    EXPECT_EQ(label.LinkAt(firstLine(290)), QString());
}

TEST_F(TagTextLabelWidget, AnyButtonReportsTheLinkToTheHandler)
{
    label.setTagText(kLinkText);
    // The spy's connection takes the part of the handler, which is why the desktop list stays
    // empty below.
    QSignalSpy spy(&label, &TTagText::OnURLClick);
    const QPoint overLink = firstLine(widthOf("See the") + 2);
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        QTest::mouseClick(&label, button, {}, overLink);
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy[0][1].toString(), "https://example.invalid/help");
    QTest::mouseClick(&label, Qt::LeftButton, {}, firstLine(2));
    EXPECT_EQ(spy.count(), 3); // not on a link
    EXPECT_TRUE(desktop.isEmpty());
}

TEST_F(TagTextLabelWidget, WithoutHandlerLinksOpenTheCarefulWay)
{
    label.setTagText("<a href=\"https://example.invalid/\">web</a> and <a href=\"/etc/hosts\">file</a>");
    QTest::mouseClick(&label, Qt::LeftButton, {}, firstLine(3));
    EXPECT_EQ(desktop, QStringList({"https://example.invalid/"}));
    EXPECT_TRUE(asked.isEmpty());
    // A local file is asked about first; answered no, nothing opens.
    QTest::mouseClick(&label, Qt::LeftButton, {}, firstLine(widthOf("web and ") + 3));
    EXPECT_EQ(asked, QStringList({"/etc/hosts"}));
    EXPECT_EQ(desktop.size(), 1);
}

TEST_F(TagTextLabelWidget, HeightFollowsTheWrappedText)
{
    label.setTagText("short");
    const int one = label.heightForWidth(300);
    EXPECT_EQ(one, QFontMetrics(label.font()).height() + 2);
    label.setTagText("a longer text that certainly needs more than one line at this narrow width");
    EXPECT_GE(label.heightForWidth(120), 3 * one);
    label.setLineSpacing(6);
    EXPECT_EQ(label.LineSpacing(), 6);
    label.setTagText("short");
    // The new spacing of 6 replaces the default 2 rather than adding to it, so a font height of 14
    // gives 20 instead of 16.
    EXPECT_EQ(label.heightForWidth(300), one + 4);
}

TEST_F(TagTextLabelWidget, ScreenshotsLightAndDark)
{
    const QString text = "A label with <b>bold</b>, <font color=#C00000>red</font> and a "
                         "<a href=\"https://example.invalid\">link</a>:\n"
                         "<ul><li>first point</li><li><i>second</i> point</li></ul>"
                         "<ol><li>one</li><li>two</li></ol>";
    for (bool dark : {false, true}) {
        TTagText shown;
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(12);
        shown.setFont(font);
        QPalette palette = shown.palette();
        palette.setColor(QPalette::Window, dark ? QColor(32, 32, 36) : QColor(Qt::white));
        palette.setColor(QPalette::WindowText, dark ? QColor(230, 230, 230) : QColor(Qt::black));
        shown.setPalette(palette);
        // Filling the background gives untouched pixels the palette's window colour, which the
        // count below relies on.
        shown.setAutoFillBackground(true);
        shown.setURLColor(dark ? ColorFromRGB(120, 170, 255) : clBlue);
        shown.setTagText(text);
        // The height is asked for at the same 320 pixels the label gets, so the wrapped text has
        // room.
        shown.resize(320, shown.heightForWidth(320));
        shown.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
        qrvltest::saveScreenshot(&shown, dark ? "tag_text_label_dark" : "tag_text_label_light");
        const QImage image = shown.grab().toImage();
        // Something other than the background was drawn in the link colour's neighbourhood.
        int inked = 0;
        // Each comparison adds 1 for a pixel that differs from the window colour. More than 200 of
        // them rule out an empty label without tying the test to exact glyph shapes.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                inked += image.pixelColor(x, y) != palette.color(QPalette::Window);
        EXPECT_GT(inked, 200);
        EXPECT_GE(shown.height(), 6 * QFontMetrics(font).height());
    }
}
