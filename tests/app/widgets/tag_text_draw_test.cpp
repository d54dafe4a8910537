/*
 * Checks the drawing, measuring and hit testing of text with HTML-like tags. The fixture supplies
 * a white image in memory and a painter with a fixed 12-pixel font, and many expected sizes are
 * computed from that same font rather than written as pixel counts. Tests about layout run a
 * TDrawText and then read back its lines, its per-character entries and its positions. Tests about
 * colours or clipping draw on a small canvas of their own, end the painter and look at single
 * pixels.
 */
#include "app/widgets/colors.h"
#include "app/widgets/tag_text_draw.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

// A fixed font, so that widths in the tables below do not depend on the desktop's font choice.
QFont fixedFont(int pixels = 12)
{
    // With kerning off, a character's advance does not depend on its neighbour, so the width of a
    // part such as "ab " also holds inside a longer text.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    font.setKerning(false);
    return font;
}

class TagTextDraw : public ::testing::Test
{
protected:
    TagTextDraw() : image(400, 300, QImage::Format_RGB32), painter(&image)
    {
        // A new RGB32 image has undefined pixels, so without this fill the comparison with a blank
        // image in EmptyTexts would mean nothing.
        image.fill(Qt::white);
        painter.setFont(fixedFont());
        painter.setPen(Qt::black);
    }
    // Width of a single line as the layout measures it.
    int widthOf(const QString &text)
    {
        // The rectangle is 10000 pixels wide and word breaking is off, so the text stays on one
        // line. DT_CALCRECT measures without drawing.
        TDrawText draw;
        draw.DrawText(painter, text, QRect(0, 0, 10000, 100), DT_CALCRECT, false);
        return draw.FLastWidth;
    }
    int lineHeight() const { return QFontMetrics(fixedFont()).height() + 2; }

    // The image must stay declared before the painter: members are destroyed in reverse order, and
    // a QPainter has to end before the device it paints on goes away.
    QImage image;
    QPainter painter;
};

} // namespace

TEST_F(TagTextDraw, EmptyTexts)
{
    // Rendered empty text still takes up one line, and the 5 passed to the label variant replaces
    // the default spacing of 2: a font height of 14 gives 16 and 19. Measuring empty text gives 0
    // instead.
    EXPECT_EQ(RenderTagText(painter, QString(), QRect(0, 0, 100, 20), DT_WORDBREAK), lineHeight());
    EXPECT_EQ(RenderLabelTagText(painter, QString(), QRect(0, 0, 100, 20), DT_WORDBREAK, clBlue, 5),
              lineHeight() - 2 + 5);
    EXPECT_EQ(MeasureTagText(painter, QString(), QRect(0, 0, 100, 20), DT_CALCRECT), 0);
    EXPECT_EQ(FindTagTextLink(painter, QString(), QRect(0, 0, 100, 20), 0, 1, 1), QString());
    QImage blank(400, 300, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_EQ(image, blank);
}

TEST_F(TagTextDraw, WrapsAtTheRectangleWidth)
{
    const QString text = QStringLiteral("alpha beta gamma");
    const int full = widthOf(text);
    ASSERT_GT(full, 50);
    struct Case
    {
        int width;
        int format;
        QStringList lines;
    } cases[] = {
        {full, DT_WORDBREAK, {text}},                                      // exactly as wide: one line
        {full - 1, DT_WORDBREAK, {"alpha beta", "gamma"}},                 // a pixel less: wraps at the blank
        {widthOf("gamma"), DT_WORDBREAK, {"alpha", "beta", "gamma"}},      // one word per line
        {full - 1, 0, {text}},                                             // no word break: never wrapped
    };
    for (const Case &c : cases) {
        TDrawText draw;
        const int height = draw.DrawText(painter, text, QRect(0, 0, c.width, 200), c.format, false);
        EXPECT_EQ(draw.Lines(), c.lines) << c.width;
        EXPECT_EQ(height, int(c.lines.size()) * lineHeight());
        // The blank at a break stays behind as the last character of the finished line.
        if (c.lines.size() > 1) {
            // With "alpha beta" as the first line, Lines() shows 10 characters while the line
            // holds 11 entries.
            EXPECT_EQ(draw.Tags()[0].Count(), c.lines[0].size() + 1);
        }
    }
}

TEST_F(TagTextDraw, LongWordsAndWideCharacters)
{
    TDrawText words;
    const int w = widthOf("abc");
    words.DrawText(painter, "abcdefghij", QRect(0, 0, w, 200), DT_WORDBREAK, false);
    // Joining the lines gives back the word, so breaking inside it neither loses nor repeats a
    // character.
    EXPECT_EQ(words.Lines().join(QString()), "abcdefghij");
    ASSERT_GT(words.Lines().size(), 2);
    // Width takes the first and the last index, both included, hence the Count() - 1.
    for (int i = 0; i < words.Tags().Count(); ++i)
        EXPECT_LE(words.Tags()[i].Width(0, words.Tags()[i].Count() - 1), w) << i;

    // A character wider than the rectangle stands alone; a single one is never wrapped.
    TDrawText wide;
    wide.DrawText(painter, "WW", QRect(0, 0, 3, 200), DT_WORDBREAK, false);
    EXPECT_EQ(wide.Lines(), QStringList({"W", "W"}));
    TDrawText single;
    single.DrawText(painter, "W", QRect(0, 0, 3, 200), DT_WORDBREAK, false);
    EXPECT_EQ(single.Lines(), QStringList({"W"}));

    // A blank at the very end of a paragraph does not start another line.
    TDrawText trailing;
    // The rectangle has room for "alpha beta" but not for the final blank, which may stick out
    // beyond it.
    trailing.DrawText(painter, "alpha beta ", QRect(0, 0, widthOf("alpha beta"), 200), DT_WORDBREAK, false);
    EXPECT_EQ(trailing.Lines(), QStringList({"alpha beta "}));
}

TEST_F(TagTextDraw, ParagraphsAndSurrogatePairs)
{
    TDrawText draw;
    // Both kinds of line ending close a paragraph, and the one at the very end adds no empty
    // fourth line.
    draw.DrawText(painter, "one\r\ntwo\nthree\r\n", QRect(0, 0, 300, 200), 0, false);
    EXPECT_EQ(draw.Lines(), QStringList({"one", "two", "three"}));

    TDrawText emoji;
    emoji.DrawText(painter, QStringLiteral("a\U0001F600b"), QRect(0, 0, 300, 200), 0, false);
    // The emoji takes two UTF-16 units, so the entries are a, high surrogate, low surrogate and b.
    // The whole advance sits on the first half; a width on the second would count the character
    // twice.
    ASSERT_EQ(emoji.Tags()[0].Count(), 4);
    EXPECT_GT(emoji.Tags()[0][1].CharSpace, 0);
    EXPECT_EQ(emoji.Tags()[0][2].CharSpace, 0);
}

TEST_F(TagTextDraw, ListsGetBulletsNumbersAndTabStops)
{
    struct Case
    {
        QString text;
        QString first, second;
    } cases[] = {
        {"<ul><li>a</li><li>b</li></ul>", QStringLiteral("\u25CF\ta"), QStringLiteral("\u25CF\tb")},
        {"<ol><li>a</li><li><b>b</b></li></ol>", "1.\ta", "2.\tb"},
    };
    for (const Case &c : cases) {
        TDrawText draw;
        draw.DrawText(painter, c.text, QRect(0, 0, 300, 200), DT_WORDBREAK, false);
        ASSERT_GE(draw.Lines().size(), 2) << c.text.toStdString();
        EXPECT_EQ(draw.Lines()[0], c.first);
        EXPECT_EQ(draw.Lines()[1], c.second);
        for (int row = 0; row < 2; ++row) {
            const TTags &line = draw.Tags()[row];
            // The tab is at index 1 after a bullet and at index 2 after "1.", and Width(0, tab)
            // includes the tab itself, so both kinds of list must come to the same 24 pixels.
            const int tab = int(draw.Lines()[row].indexOf(u'\t'));
            // The item text begins at the next multiple of 24 pixels.
            EXPECT_EQ(line.Width(0, tab), 24) << c.text.toStdString() << row;
            EXPECT_NE(line[tab + 1].ListItemID, 0);
        }
    }
    // The number goes behind opening tags right after the item, so it takes the item's format.
    TDrawText bold;
    bold.DrawText(painter, "<ol><li><b>x</b></li></ol>", QRect(0, 0, 300, 200), 0, false);
    EXPECT_EQ(bold.Lines()[0], "1.\tx");
    // Entry 0 is the digit and entry 3 the x, behind the full stop and the tab; both have to be
    // bold.
    EXPECT_TRUE(bold.Tags()[0][0].Style & fsBold);
    EXPECT_TRUE(bold.Tags()[0][3].Style & fsBold);
}

TEST_F(TagTextDraw, MaxLinesWithEllipsis)
{
    const QString text = "one two three\nfour five six\nseven\neight";
    const int width = 300;
    TDrawText draw;
    draw.FMaxLines = 2;
    const int height = draw.DrawText(painter, text, QRect(0, 0, width, 200), DT_WORDBREAK | DT_END_ELLIPSIS, false);
    EXPECT_EQ(height, 2 * lineHeight());
    // The word "six" gives way to the dots although the rectangle has room for it, because further
    // lines were dropped.
    EXPECT_EQ(draw.Lines(), QStringList({"one two three", "four five..."}));
    ASSERT_EQ(draw.Tags().Count(), 2);
    // The dots are entries like other characters, so "four five..." has 12 of them.
    EXPECT_EQ(draw.Tags()[1].Count(), draw.Lines()[1].size());
    EXPECT_LE(draw.Tags()[1].Width(0, draw.Tags()[1].Count() - 1), width);

    // A line without blanks loses characters until the dots fit.
    TDrawText narrow;
    narrow.FMaxLines = 1;
    const int narrowWidth = widthOf("abcdef");
    narrow.DrawText(painter, "abcdefghijkl\nx", QRect(0, 0, narrowWidth, 200), DT_END_ELLIPSIS, false);
    ASSERT_EQ(narrow.Lines().size(), 1);
    EXPECT_TRUE(narrow.Lines()[0].endsWith("...")) << narrow.Lines()[0].toStdString();
    EXPECT_LE(narrow.Tags()[0].Width(0, narrow.Tags()[0].Count() - 1), narrowWidth);

    // Without the ellipsis flag the kept lines stay whole.
    TDrawText plain;
    plain.FMaxLines = 2;
    plain.DrawText(painter, text, QRect(0, 0, 300, 200), 0, false);
    EXPECT_EQ(plain.Lines(), QStringList({"one two three", "four five six"}));
}

TEST_F(TagTextDraw, AlignmentAndHitTesting)
{
    const QString text = "ab <a href=\"https://example.invalid/x\">link</a> cd";
    const QRect rect(10, 20, 300, 100);
    const int lead = widthOf("ab ");
    const int y = 20 + lineHeight() / 2;
    // The first point is 3 pixels into the link. The others are on plain text, right of the line's
    // end, below the only line and above the rectangle's top at 20, and give an empty string.
    EXPECT_EQ(FindTagTextLink(painter, text, rect, 0, 10 + lead + 3, y), "https://example.invalid/x");
    EXPECT_EQ(FindTagTextLink(painter, text, rect, 0, 10 + 2, y), QString());
    EXPECT_EQ(FindTagTextLink(painter, text, rect, 0, 10 + widthOf("ab link cd") + 5, y), QString());
    EXPECT_EQ(FindTagTextLink(painter, text, rect, 0, 10 + lead + 3, 20 + 3 * lineHeight()), QString());
    EXPECT_EQ(FindTagTextLink(painter, text, rect, 0, 10 + lead + 3, 5), QString());

    TDrawText right;
    right.DrawText(painter, "abc", rect, DT_RIGHT | DT_CALCRECT, false);
    // 310 is the left edge 10 plus the width 300, one more than QRect::right() returns.
    EXPECT_EQ(right.Tags()[0].FPosX, 310 - widthOf("abc"));
    TDrawText centre;
    centre.DrawText(painter, "abc", rect, DT_CENTER | DT_CALCRECT, false);
    EXPECT_NEAR(centre.Tags()[0].FPosX, 10 + (300 - widthOf("abc")) / 2, 1);
    ASSERT_NE(centre.TagAt(centre.Tags()[0].FPosX + 1, 22), nullptr);
    // One pixel left of the text is still inside the rectangle, yet TagAt returns null there, so
    // callers have to test its result.
    EXPECT_EQ(centre.TagAt(centre.Tags()[0].FPosX - 1, 22), nullptr);
}

TEST_F(TagTextDraw, ContrastRules)
{
    // A full block fills its cell, so the middle pixel shows the text colour drawn.
    const QString block = QStringLiteral("\u2588");
    const TColor dark = ColorFromRGB(30, 30, 30);
    // Each row gives a background, a pen and the colour that must come out. A colour too close to
    // the background is replaced: #101010 on 30, 30, 30 differs by 14 per channel and turns white,
    // while #00C000 on white stays. The web link takes the pen's colour, but the link to a file
    // that does not exist stays red.
    struct Case
    {
        const char *name;
        QString text;
        TColor background;
        QColor pen;
        TColor expected;
    } cases[] = {
        {"highlight", block, ColorToRGB(clHighlight), Qt::black, ColorToRGB(clHighlightText)},
        {"default text on dark", block, dark, QColor(ToQColor(ColorToRGB(clWindowText))), clWhite},
        {"link like its background", "<a href=\"https://e.invalid\">" + block + "</a>", ColorFromRGB(10, 10, 60),
         QColor(200, 0, 0), ColorFromRGB(200, 0, 0)},
        {"missing file link keeps red", "<a href=\"C:\\nowhere\\gone.txt\">" + block + "</a>",
         ColorFromRGB(10, 10, 60), QColor(200, 0, 0), clRed},
        {"plain colour", "<font color=#00C000>" + block + "</font>", clWhite, Qt::black, ColorFromRGB(0, 0xC0, 0)},
        {"colour like background", "<font color=#101010>" + block + "</font>", dark, Qt::black, clWhite},
    };
    for (const Case &c : cases) {
        QImage canvas(60, 60, QImage::Format_RGB32);
        canvas.fill(ToQColor(ColorToRGB(c.background)));
        QPainter p(&canvas);
        p.setFont(fixedFont(40));
        p.setPen(c.pen);
        RenderTagText(p, c.text, QRect(0, 0, 60, 60), 0, false, 0, c.background);
        p.end();
        const QFontMetrics fm(fixedFont(40));
        const int blockWidth = fm.horizontalAdvance(block);
        EXPECT_EQ(canvas.pixelColor(blockWidth / 2, fm.ascent() / 2).rgb(), ToQColor(c.expected).rgb()) << c.name;
    }
}

TEST_F(TagTextDraw, BackgroundFillAndClipping)
{
    QImage canvas(100, 40, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    p.setFont(fixedFont());
    p.setPen(Qt::black);
    // Without DT_WORDBREAK the text stays one line much wider than 50 pixels, so clipping has to
    // cut it. The column at x = 60 is outside the rectangle but still on the 100-pixel canvas.
    RenderTagText(p, "<fb color=#0000FF>wwwwwwwwwwwwwwwwwwwwwwwwwwww</fb>", QRect(0, 0, 50, 40), 0);
    p.end();
    EXPECT_EQ(canvas.pixelColor(1, 1).rgb(), QColor(0, 0, 255).rgb());
    // Nothing is drawn outside the rectangle.
    for (int y = 0; y < 40; ++y)
        EXPECT_EQ(canvas.pixelColor(60, y).rgb(), QColor(Qt::white).rgb()) << y;
}

TEST_F(TagTextDraw, SearchWordHighlighting)
{
    // Matches ignore case but keep the spelling of the text, and a comma behind the search word is
    // not looked for. An escaped character counts as the one it stands for, and the mark goes
    // around the whole entity. An empty text or search changes nothing.
    struct Case
    {
        QString text, search, expected;
    } cases[] = {
        {"<b>abc</b>", "ab", "<b><m>ab</m>c"},
        {"<b>abc</b>", "ab,", "<b><m>ab</m>c"},
        {"Abc abc", "ab", "<m>Ab</m>c <m>ab</m>c"},
        {"a&lt;b", "<b", "a<m>&lt;b</m>"},
        {"xyz", "ab", "xyz"},
        {"abc", "", "abc"},
        {"", "ab", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HighlightSearchWords(c.text, c.search), c.expected) << c.text.toStdString() << " / "
                                                                        << c.search.toStdString();
    // Two words both highlight.
    const QString both = HighlightSearchWords("red green blue", "red || blue");
    EXPECT_TRUE(both.contains("<m>red</m>")) << both.toStdString();
    EXPECT_TRUE(both.contains("<m>blue</m>")) << both.toStdString();
}

TEST(ColorsAlikeTest, SumOfDifferencesBelowFour)
{
    // The differences add up over the three channels: 1 + 1 + 1 = 3 is alike, 2 + 1 + 1 = 4 is
    // not.
    EXPECT_TRUE(ColorsAlike(ColorFromRGB(10, 10, 10), ColorFromRGB(11, 11, 11)));
    EXPECT_FALSE(ColorsAlike(ColorFromRGB(10, 10, 10), ColorFromRGB(12, 11, 11)));
    EXPECT_TRUE(ColorsAlike(clWhite, clWhite));
}

TEST_F(TagTextDraw, VerticalPlacementTabsAndSemibold)
{
    const QRect rect(0, 10, 200, 100);
    const int cell = QFontMetrics(fixedFont()).height();
    // The rectangle runs from y = 10 to 110. Bottom alignment takes off both lines, so lines of 16
    // start at 78. Vertical centring counts one font height without spacing, even for two lines: a
    // height of 14 gives 10 + 43 = 53.
    struct Case
    {
        int format;
        int top;
    } cases[] = {
        {0, 10},
        {DT_BOTTOM, 110 - 2 * lineHeight()},
        {DT_VCENTER, 10 + int(std::nearbyint((100 - cell) / 2.0))},
    };
    for (const Case &c : cases) {
        TDrawText draw;
        draw.DrawText(painter, "one\ntwo", rect, c.format | DT_CALCRECT, false);
        EXPECT_EQ(draw.Tags().FPosY, c.top) << c.format;
        // The second line is found one line height further down.
        const TTag *second = draw.TagAt(2, c.top + lineHeight() + 3);
        ASSERT_NE(second, nullptr) << c.format;
    }

    // Outside lists a tab stops at multiples of 48 pixels with DT_EXPANDTABS only.
    TDrawText tabs;
    tabs.DrawText(painter, "a\tb", rect, DT_EXPANDTABS | DT_CALCRECT, false);
    EXPECT_EQ(tabs.Tags()[0].Width(0, 1), 48);
    TDrawText plainTab;
    plainTab.DrawText(painter, "a\tb", rect, DT_CALCRECT, false);
    EXPECT_NE(plainTab.Tags()[0].Width(0, 1), 48);

    // Semibold never makes bold text wider than bold.
    TDrawText bold, semibold;
    bold.DrawText(painter, "<b>Heading text</b>", rect, DT_CALCRECT, false);
    semibold.DrawText(painter, "<b>Heading text</b>", rect, DT_CALCRECT, true);
    EXPECT_LE(semibold.FLastWidth, bold.FLastWidth);
    EXPECT_GT(semibold.FLastWidth, widthOf("Heading tex"));
}
