/*
 * Checks the coloured tag chips painted into cells and the tag buttons built from a laid out
 * strip. Painting is judged by counting pixels of known colours on a white canvas, so the tests
 * depend on which colour lands where rather than on exact glyph shapes. Tag colours come from a
 * global hook that the fixture sets for two tags and later returns to "no colour". The strip test
 * needs no colours and checks geometry, names and callbacks instead.
 */
#include "app/widgets/tag_chips.h"

#include "app/utils/tag_strip_rules.h"
#include "tests/common/screenshot.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr TColor Navy = 0x00800000;  // 0x00BBGGRR
constexpr TColor Lemon = 0x0080FFFF; // light yellow

// Tag colours as the tag colour list would give them.
class TagColours : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TagColorHook = [](const QString &tag) {
            if (tag == "work")
                return Navy;
            if (tag == "home")
                return Lemon;
            return clNone;
        };
    }
    // Puts back a callable hook rather than an empty one, so tags painted in later tests simply
    // get no colour.
    void TearDown() override
    {
        TagColorHook = [](const QString &) { return clNone; };
    }
    static QImage canvas(int w = 300, int h = 24)
    {
        QImage image(w, h, QImage::Format_ARGB32);
        image.fill(Qt::white);
        return image;
    }
    // Counts exact matches only. Blended edge pixels of anti-aliased text and corners are left
    // out, so the tests ask for a minimum and not for an exact number of coloured pixels.
    static int count(const QImage &image, const QRect &area, const QColor &color)
    {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += image.pixelColor(x, y) == color;
        return n;
    }
};

} // namespace

TEST(TagChips, LongNamesAreShortened)
{
    struct Case
    {
        QString name, shown;
    } cases[] = {
        {"", ""},
        {"exactly18character", "exactly18character"},
        {"nineteen-characters", "nineteen-charac..."},
        {"a very long tag name indeed", "a very long tag..."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ShortenTagName(c.name).toStdString(), c.shown.toStdString());
}

TEST_F(TagColours, MeasuringGivesThePaintedWidthAndLeavesTheCanvas)
{
    QImage image = canvas();
    const QImage before = image;
    QPainter p(&image);
    // The last argument asks for the width alone. Both modes must agree, or a cell sized by
    // measuring would not fit what is painted later.
    const int measured = PaintTagChips(p, QRect(0, 0, 300, 24), "work, home ,,x", false, "", true);
    p.end();
    EXPECT_EQ(image, before);
    EXPECT_GT(measured, 0);
    QPainter q(&image);
    // Names are trimmed and blank parts dropped, so "work, home ,,x" comes out as wide as
    // "work,home,x".
    EXPECT_EQ(PaintTagChips(q, QRect(0, 0, 300, 24), "work, home ,,x", false, "", false), measured);
    // Empty parts make no chips.
    EXPECT_EQ(PaintTagChips(q, QRect(0, 0, 300, 24), "work,home,x", false, "", true), measured);
    EXPECT_LT(PaintTagChips(q, QRect(0, 0, 300, 24), "work,home", false, "", true), measured);
    EXPECT_EQ(PaintTagChips(q, QRect(0, 0, 300, 24), "", false, "", false), 0);
    EXPECT_EQ(PaintTagChips(q, QRect(0, 0, 0, 24), "work", false, "", false), 0);
    EXPECT_EQ(PaintTagChips(q, QRect(0, 0, 300, 24), " , ", false, "", false), 0);
    q.end();
    EXPECT_NE(image, before);
}

TEST_F(TagColours, TextIsWhiteOnDarkAndBlackOnLightChips)
{
    struct Case
    {
        QString tag;
        QColor fill;
        bool whiteText;
    } cases[] = {
        {"work", ToQColor(Navy), true},
        {"home", ToQColor(Lemon), false},
        {"plain", QColor(0xF2, 0xF2, 0xF2), false},
    };
    for (const Case &c : cases) {
        QImage image = canvas(200, 30);
        QPainter p(&image);
        const int width = PaintTagChips(p, QRect(0, 0, 200, 30), c.tag, false, "", false);
        p.end();
        // A band across the middle of the chip: fill and (anti-aliased) text only.
        const QRect band(6, 12, width - 14, 6);
        EXPECT_GT(count(image, band, c.fill), 20) << c.tag.toStdString();
        int lightest = 0, darkest = 255;
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = band.left(); x <= band.right(); ++x) {
                lightest = std::max(lightest, image.pixelColor(x, y).lightness());
                darkest = std::min(darkest, image.pixelColor(x, y).lightness());
            }
        // The navy fill has a lightness of 64, so a pixel above 200 can only come from white text.
        // The light fills are at 191 and 242, so one below 90 can only come from dark text.
        if (c.whiteText)
            EXPECT_GT(lightest, 200) << c.tag.toStdString();
        else
            EXPECT_LT(darkest, 90) << c.tag.toStdString();
    }
}

TEST_F(TagColours, RightAlignedChipsEndAtTheRightEdgeAndAreCutAtTheLeft)
{
    QImage image = canvas(300, 24);
    QPainter p(&image);
    const QRect cell(100, 0, 60, 24); // narrower than the chips
    // The returned width is that of all chips, even when the cell is narrower and cuts them. A
    // caller can compare it with the cell to see whether something is hidden.
    const int width = PaintTagChips(p, cell, "work,home,work", true, "", false);
    p.end();
    EXPECT_GT(width, cell.width());
    const QColor white(Qt::white);
    EXPECT_EQ(count(image, QRect(0, 0, 100, 24), white), 100 * 24);   // left of the cell untouched
    EXPECT_EQ(count(image, QRect(160, 0, 140, 24), white), 140 * 24); // right of it too
    // The last tag ("work", navy) sits at the right edge; the cut one at the left is "home".
    EXPECT_GT(count(image, QRect(140, 0, 16, 24), ToQColor(Navy)), 20);
    EXPECT_GT(count(image, QRect(100, 0, 6, 24), ToQColor(Navy)) +
                  count(image, QRect(100, 0, 6, 24), ToQColor(Lemon)),
              5);
}

TEST_F(TagColours, SearchTermsAreHighlighted)
{
    QImage plain = canvas();
    QImage found = canvas();
    QPainter p(&plain);
    PaintTagChips(p, QRect(0, 0, 300, 24), "project,home", false, "", false);
    p.end();
    QPainter q(&found);
    // The term is in capitals and matches the middle of "project", so the search ignores case and
    // finds parts of a name. "home" has no match and stays unmarked.
    PaintTagChips(q, QRect(0, 0, 300, 24), "project,home", false, "JECT", false);
    q.end();
    EXPECT_EQ(count(plain, plain.rect(), QColor(255, 235, 59)), 0);
    EXPECT_GT(count(found, found.rect(), QColor(255, 235, 59)), 10);
}

TEST_F(TagColours, TagButtonsShortenTheirCaptionUntilItFits)
{
    QWidget bar;
    TTagButton longName("a-rather-long-tag", &bar);
    TTagButton dots("...", &bar);
    for (TTagButton *b : {&longName, &dots})
        b->resize(14, 26); // narrower than "..." itself
    // When nothing fits, the caption ends up as bare dots. Neither name has a tag colour, so the
    // pictures can differ by caption alone and must be equal here.
    EXPECT_EQ(longName.grab().toImage(), dots.grab().toImage());
    // Wide enough, the full caption differs from a shortened one.
    longName.resize(300, 26);
    dots.resize(300, 26);
    EXPECT_NE(longName.grab().toImage(), dots.grab().toImage());
}

TEST_F(TagColours, TagButtonColours)
{
    QWidget bar;
    TTagButton work("work", &bar);
    work.resize(80, 26);
    const QImage image = work.grab().toImage();
    // The point is in the middle across but just 4 pixels down, above the caption, so it shows the
    // background.
    EXPECT_EQ(image.pixelColor(40, 4), ToQColor(Navy));
    QImage hovered(80, 26, QImage::Format_ARGB32);
    hovered.fill(Qt::white);
    QPainter p(&hovered);
    // Under the mouse the button takes one fixed colour in place of the tag's own navy.
    PaintTagButtonBack(&work, p, true, QRect(0, 0, 80, 26), 4, false);
    p.end();
    EXPECT_EQ(hovered.pixelColor(40, 4), ToQColor(0xE29C36));
}

TEST_F(TagColours, ChipsAndButtonsOnScreen)
{
    class Cells : public QWidget
    {
    public:
        void paintEvent(QPaintEvent *) override
        {
            QPainter p(this);
            p.fillRect(rect(), Qt::white);
            // Three rows of 22 pixels start at 4, 30 and 56, so the last one ends at 78, inside
            // the minimum height of 84. The checks below use the same rectangles and must change
            // with them.
            PaintTagChips(p, QRect(4, 4, 380, 22), "work,home,plain,a very long tag name indeed", false, "",
                          false);
            PaintTagChips(p, QRect(4, 30, 380, 22), "work,home", true, "", false);
            PaintTagChips(p, QRect(4, 56, 380, 22), "project,home", false, "ome", false);
        }
    };
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *cells = new Cells;
    cells->setMinimumSize(390, 84);
    layout->addWidget(cells);
    auto *bar = new QHBoxLayout;
    for (const char *tag : {"work", "home", "plain", "a-rather-long-tag"})
        bar->addWidget(new TTagButton(tag));
    layout->addLayout(bar);
    window.resize(420, 150);
    window.show();
    qrvltest::saveScreenshot(&window, "tag_chips_and_buttons");
    // Coloured tags show their colours in their own rows only.
    const QImage shown = cells->grab().toImage();
    const QRect first(4, 4, 380, 22), third(4, 56, 380, 22);
    EXPECT_GT(count(shown, first, ToQColor(Navy)), 20);
    EXPECT_GT(count(shown, first, ToQColor(Lemon)), 20);
    // The third row has no "work" tag, so navy there would mean that another row had painted
    // outside its own area.
    EXPECT_EQ(count(shown, third, ToQColor(Navy)), 0);
    EXPECT_GT(count(shown, third, ToQColor(Lemon)), 20);
}

TEST(TagChips, FillTagChipsBuildsTheStripsButtons)
{
    // A fixed 6 pixels per character and names left as they are make the layout independent of the
    // fonts on the machine.
    const auto width = [](const QString &Text) { return 6 * int(Text.size()); };
    const auto keep = [](const QString &Tag) { return Tag; };
    QStringList clicked, removed;
    int added = 0;
    TTagChipActions actions;
    // The callbacks just record. They do not refill the strip, so the chip and cross pointers stay
    // valid through both clicks.
    actions.Click = [&clicked](const QString &Tag) { clicked << Tag; };
    actions.Remove = [&removed](const QString &Tag) { removed << Tag; };
    actions.Add = [&added] { ++added; };

    QWidget writable;
    const TTagStripLayout strip = LayTagStrip({"work", "home"}, false, 20, 1000, width, keep);
    FillTagChips(&writable, strip, writable.font(), 22, actions);
    EXPECT_EQ(writable.width(), strip.Width);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Buttons are found by name and position in the strip, starting from 0, so the numbering
        // is something other code can rely on.
        auto *chip = writable.findChild<TTagButton *>(QStringLiteral("TagBtn%1").arg(i));
        ASSERT_NE(chip, nullptr);
        const TTagStripChip &laid = strip.Chips[size_t(i)];
        // A 4-pixel gap before each button.
        EXPECT_EQ(chip->geometry(), QRect(laid.Left + 4, 2, laid.Width - 4, 22));
        EXPECT_EQ(chip->toolTip(), laid.Tag);
        auto *cross = chip->findChild<QToolButton *>(QStringLiteral("TagDelBtn%1").arg(i));
        ASSERT_NE(cross, nullptr);
        EXPECT_TRUE(cross->isEnabled());
        // The cross is a child of the chip, so its position is relative to it. QRect::right() is
        // the last column inside, so width - 4 leaves three columns free.
        EXPECT_EQ(cross->geometry().right(), chip->width() - 4) << "3 px inside the chip's right edge";
        chip->click();
        cross->click();
    }
    auto *add = writable.findChild<QToolButton *>(QStringLiteral("AddTagBtn"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->geometry(), QRect(strip.AddLeft + 4, 2, strip.AddWidth - 4, 22));
    // The cross and the plus are drawn: ink where their strokes meet, clear where only one would pass.
    const QImage crossGlyph =
        writable.findChild<QToolButton *>(QStringLiteral("TagDelBtn0"))->icon().pixmap(12, 12).toImage();
    const QImage plusGlyph = add->icon().pixmap(12, 12).toImage();
    EXPECT_GT(crossGlyph.pixelColor(6, 6).alpha(), 0);
    EXPECT_EQ(crossGlyph.pixelColor(6, 1).alpha(), 0);
    EXPECT_GT(plusGlyph.pixelColor(6, 6).alpha(), 0);
    EXPECT_EQ(plusGlyph.pixelColor(3, 3).alpha(), 0);
    add->click();
    // Each tag appears once, although both the chip and its cross were clicked: a cross reports a
    // removal and not a click on the chip.
    EXPECT_EQ(clicked, QStringList({"work", "home"}));
    EXPECT_EQ(removed, QStringList({"work", "home"}));
    EXPECT_EQ(added, 1);

    // Read-only: chips without crosses and no add button; without a remove action the crosses are off.
    QWidget readOnly;
    FillTagChips(&readOnly, LayTagStrip({"work"}, true, 20, 1000, width, keep), readOnly.font(), 22, {});
    EXPECT_NE(readOnly.findChild<TTagButton *>(QStringLiteral("TagBtn0")), nullptr);
    EXPECT_EQ(readOnly.findChild<QToolButton *>(QStringLiteral("TagDelBtn0")), nullptr);
    EXPECT_EQ(readOnly.findChild<QToolButton *>(QStringLiteral("AddTagBtn")), nullptr);
    QWidget noRemove;
    // The layout is plain data and can fill a second widget. It was made as writable, so the
    // crosses exist, but with no remove action they are disabled instead of left out.
    FillTagChips(&noRemove, strip, noRemove.font(), 22, {});
    auto *cross = noRemove.findChild<QToolButton *>(QStringLiteral("TagDelBtn0"));
    ASSERT_NE(cross, nullptr);
    EXPECT_FALSE(cross->isEnabled());
}
