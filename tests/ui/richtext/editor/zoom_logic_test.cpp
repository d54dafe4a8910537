/*
 * Checks the arithmetic behind zoom, page margins, picture fitting and PDF previews by calling
 * free functions with plain values, without creating an editor window. Most tests walk a table of
 * inputs and expected results and stream the input into the failure message, so a broken row can
 * be told from its neighbours. The tests share no state. Rounding and clamping are part of what is
 * pinned, so a changed rounding rule shows up here as a difference of one.
 */
#include "ui/richtext/editor/zoom_logic.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// A value between tens goes to the nearest ten in the direction asked, so 123 gives 130 or 120,
// while an exact ten moves a full step. The results stay within 10 and 500: 500 zooms in to 500
// and 10 zooms out to 10.
TEST(ZoomSteps, ButtonsMoveToTheNextMultipleOfTenWithinTheRange)
{
    const struct
    {
        int From, In, Out;
    } cases[] = {
        {95, 100, 90}, {100, 110, 90}, {495, 500, 490}, {500, 500, 490}, {15, 20, 10},
        {10, 20, 10},  {11, 20, 10},   {499, 500, 490}, {123, 130, 120},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ZoomInStep(c.From), c.In) << c.From;
        EXPECT_EQ(ZoomOutStep(c.From), c.Out) << c.From;
    }
}

// One notch is 120; up multiplies by 1.25 and down divides by it, rounded to a whole percent. Each
// result feeds the next call, so 125 becomes 156.25, kept as 156, and that becomes 195.
TEST(ZoomSteps, CtrlWheelMultipliesByAQuarter)
{
    int zoom = 100;
    for (int expected : {125, 156, 195}) {
        zoom = WheelZoom(zoom, 120);
        EXPECT_EQ(zoom, expected);
    }
    zoom = 100;
    for (int expected : {80, 64, 51}) {
        zoom = WheelZoom(zoom, -120);
        EXPECT_EQ(zoom, expected);
    }
    // Steps that would overshoot stop at the limit: 450 would become 562 and 11 would become 9.
    EXPECT_EQ(WheelZoom(450, 120), 500);
    EXPECT_EQ(WheelZoom(500, 120), 500);
    EXPECT_EQ(WheelZoom(11, -120), 10);
    EXPECT_EQ(WheelZoom(10, -120), 10);
}

// The scale has two straight halves meeting at position 500, which is 100 percent. The lower half
// spreads 90 percent over 500 positions, so 250 is 10 + 45 = 55; the upper spreads 400, so 625 is
// 100 + 100 = 200. One percent is thus always more than one position, which lets whole percents
// survive rounding.
TEST(ZoomSlider, PositionsAndPercentsMapBothWays)
{
    const struct
    {
        int Position, Percent;
    } cases[] = {{0, 10}, {500, 100}, {750, 300}, {1000, 500}, {250, 55}, {625, 200}};
    for (const auto &c : cases) {
        EXPECT_EQ(SliderFromZoom(c.Percent), c.Position) << c.Percent;
        EXPECT_EQ(ZoomFromSlider(c.Position), c.Percent) << c.Position;
    }
    // Every percent survives the trip through the slider.
    for (int percent = 10; percent <= 500; ++percent)
        EXPECT_EQ(ZoomFromSlider(SliderFromZoom(percent)), percent) << percent;
}

// With 11 pixels kept at either end, X = 104 is (104 - 11) * 5 = 465 and stays there, while 105
// gives 470 and jumps to 500. The pull reaches 30 positions to both sides, both ends included; X
// beyond the range is clamped to 0 or 1000.
TEST(ZoomSlider, MouseSnapsToTheMiddleNearIt)
{
    // A slider of 222 pixels leaves 200 for the range at 96 DPI: one pixel is five positions.
    const struct
    {
        int X;
        int Position;
        bool Snapped;
    } cases[] = {
        {11, 0, false},    {211, 1000, false}, {111, 500, true}, {105, 500, true},   {117, 500, true},
        {104, 465, false}, {118, 535, false},  {0, 0, false},    {400, 1000, false},
    };
    for (const auto &c : cases) {
        // Preset to the opposite of the expected value, so the check fails if the function leaves
        // the flag unwritten.
        bool snapped = !c.Snapped;
        EXPECT_EQ(SliderPositionAt(c.X, 222, 96, snapped), c.Position) << c.X;
        EXPECT_EQ(snapped, c.Snapped) << c.X;
    }
    // At 192 DPI the ends are twice as wide.
    bool snapped = false;
    EXPECT_EQ(SliderPositionAt(22, 244, 192, snapped), 0);
}

// PageWidth is the view width divided by the zoom, so 800 at 200% is 400. The right margin scales
// the same way after 15 is added: (10 + 15) at 50% is 50, and 15 at 200% rounds to 8. Without
// wrap, the text or ruler column plus 30 is compared with the view: 1000 gives 1030 and a scroll
// bar, while a column of 300 leaves 800 - 300 - 30 = 470 as right margin.
TEST(PageLayout, MarginsWidthAndScrollBar)
{
    const struct
    {
        const char *Name;
        int W, Zoom;
        bool Wrap, Ruler;
        int Left, Top, Right, DocWidth;
        TPageLayout Expected;
    } cases[] = {
        {"wrap at 100%", 800, 100, true, false, 0, 0, 0, 0, {800, 15, 0, 15, false, {}}},
        {"wrap at 200%", 800, 200, true, false, 0, 0, 0, 0, {400, 15, 0, 8, false, {}}},
        {"wrap with margins", 800, 100, true, true, 20, 30, 40, 0, {800, 35, 30, 55, false, {}}},
        {"wrap at 50%", 800, 50, true, false, 0, 0, 10, 0, {1600, 15, 0, 50, false, {}}},
        {"no wrap, short text", 800, 100, false, false, 0, 0, 0, 300, {800, 15, 0, 15, false, {}}},
        {"no wrap, long line", 800, 100, false, false, 0, 0, 0, 1000, {1030, 15, 0, 15, true, {}}},
        {"ruler column", 800, 100, false, true, 0, 0, 300, 5000, {800, 15, 0, 470, false, {}}},
        {"ruler column wider than view", 400, 100, false, true, 0, 0, 600, 0, {630, 15, 0, 15, true, {}}},
        {"ruler takes the text width", 800, 100, false, true, 0, 0, 0, 1000, {1030, 15, 0, 15, true, 1000}},
        {"negative width", -5, 100, true, false, 0, 0, 0, 0, {0, 15, 0, 15, false, {}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TPageLayoutInput in;
        in.VisibleWidth = c.W;
        in.Zoom = c.Zoom;
        in.WordWrap = c.Wrap;
        in.ShowRuler = c.Ruler;
        in.MarginLeft = c.Left;
        in.MarginTop = c.Top;
        in.MarginRight = c.Right;
        // Counts how often the layout calls back for the text width; the callback holds it by
        // reference, so it must outlive the ComputePageLayout call.
        int asked = 0;
        in.MinDocumentWidth = [&asked, &c] {
            ++asked;
            return c.DocWidth;
        };
        const TPageLayout out = ComputePageLayout(in);
        EXPECT_EQ(out.PageWidth, c.Expected.PageWidth);
        EXPECT_EQ(out.LeftMargin, c.Expected.LeftMargin);
        EXPECT_EQ(out.TopMargin, c.Expected.TopMargin);
        EXPECT_EQ(out.RightMargin, c.Expected.RightMargin);
        EXPECT_EQ(out.HScrollBar, c.Expected.HScrollBar);
        EXPECT_EQ(out.NewMarginRight, c.Expected.NewMarginRight);
        // Wrapped text never needs the costly measurement.
        if (c.Wrap)
            EXPECT_EQ(asked, 0);
    }
}

TEST(PageLayout, RulerMarginsBackIntoSettings)
{
    // Ruler on, wrap off: the right margin is the column width.
    TRulerMargins m = MarginsFromRuler(40, 12.4, 15, 1030, 100, false, true);
    // The allowance of 15 comes off the left: 40 - 15 = 25. The column is what remains of the
    // page, 1030 - 40 - 15 = 975.
    EXPECT_EQ(m.MarginLeft, 25);
    EXPECT_EQ(m.MarginTop, 12);
    EXPECT_EQ(m.MarginRight, 975);
    // Otherwise the right margin is screen pixels at the zoom, less the allowance.
    m = MarginsFromRuler(15, 0, 30, 800, 200, true, true);
    EXPECT_EQ(m.MarginLeft, 0);
    // 30 at 200% is 60 pixels, less 15 is 45.
    EXPECT_EQ(m.MarginRight, 45);
}

// An empty result means the picture keeps its current width; a Current of 0 stands for no width
// set yet. Height follows the width: 500 * 400 / 1000 = 200.
TEST(PictureFitting, WidePicturesShrinkToTheTextWidth)
{
    const struct
    {
        int W, H, Current, Max;
        std::optional<QSize> Expected;
    } cases[] = {
        {1000, 500, 0, 400, QSize(400, 200)},  // too wide: text width, proportions kept
        {300, 200, 0, 400, std::nullopt},      // narrow enough at its own size
        {300, 200, 150, 400, QSize(300, 200)}, // shrunk before, room now: its own size again
        {1000, 500, 400, 400, std::nullopt},   // already at the text width
        {1000, 500, 600, 400, QSize(400, 200)}, {0, 0, 0, 400, std::nullopt}, // no picture data
    };
    for (const auto &c : cases)
        EXPECT_EQ(FitPicture(c.W, c.H, c.Current, c.Max), c.Expected)
            << c.W << 'x' << c.H << ' ' << c.Current;
}

// Blanks around a number are accepted; words, empty entries and negative numbers are dropped
// without spoiling the rest of the list.
TEST(PictureFitting, OrdinalListsAndTags)
{
    EXPECT_EQ(ParseOrdinalList(QStringLiteral("0,3, 7")), (QSet<int>{0, 3, 7}));
    EXPECT_EQ(ParseOrdinalList(QStringLiteral("x,,2,-1")), (QSet<int>{2}));
    EXPECT_TRUE(ParseOrdinalList(QString()).isEmpty());
    // This value needs more than 32 bits, so the result type must stay 64-bit. Text that is no
    // number gives 0.
    EXPECT_EQ(PictureTagNumber(QStringLiteral("123456789012")), 123456789012);
    EXPECT_EQ(PictureTagNumber(QStringLiteral("abc")), 0);
    EXPECT_EQ(PictureTagNumber(QString()), 0);
}

// The extension is matched without regard to case and must come last. A bare name is shown without
// a file on disk, but a full path must exist. A CID, when present, has to carry the number passed
// in, here 42.
TEST(PdfPreviewRules, WhichAttachmentsShowOnAPage)
{
    QTemporaryDir dir;
    const QString present = dir.filePath(QStringLiteral("here.pdf"));
    QFile f(present);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const auto exists = [](const QString &Path) { return QFile::exists(Path); };
    const struct
    {
        QString Name, CID;
        bool Shown;
    } cases[] = {
        {QStringLiteral("a.pdf"), QString(), true},
        {QStringLiteral("A.PDF"), QString(), true},
        {QStringLiteral("a.pdf.txt"), QString(), false},
        {QStringLiteral("a.pdf"), QStringLiteral("cid:42"), true},
        {QStringLiteral("a.pdf"), QStringLiteral("cid:43"), false},
        {present, QString(), true},
        {dir.filePath(QStringLiteral("gone.pdf")), QString(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PdfPreviewedOnPage(c.Name, c.CID, 42, exists), c.Shown)
            << c.Name.toStdString() << c.CID.toStdString();
}

// Points become pixels and 80 is added per side: 612 * 96 / 72 + 80 = 896. The 80 does not grow
// with DPI, so 192 gives 1632 + 80 = 1712.
TEST(PdfPreviewRules, PaneSizesAndRoom)
{
    // Letter at 96 DPI; the same page turned.
    EXPECT_EQ(PdfPaneSize({QSizeF(612, 792)}, 96), QSize(896, 1136));
    EXPECT_EQ(PdfPaneSize({RotatedPageSize(QSizeF(612, 792), 90)}, 96), QSize(1136, 896));
    EXPECT_EQ(PdfPaneSize({RotatedPageSize(QSizeF(612, 792), 180)}, 96), QSize(896, 1136));
    EXPECT_EQ(PdfPaneSize({RotatedPageSize(QSizeF(612, 792), -90)}, 96), QSize(1136, 896));
    // The largest page sets each side; no pages: the bare 80.
    EXPECT_EQ(PdfPaneSize({QSizeF(612, 792), QSizeF(842, 300)}, 96), QSize(1203, 1136));
    EXPECT_EQ(PdfPaneSize({}, 96), QSize(80, 80));
    EXPECT_EQ(PdfPaneSize({QSizeF(612, 792)}, 192), QSize(1712, 2192));

    QList<int> offsets;
    EXPECT_EQ(PdfPreviewRoom({500}, 96, &offsets), 540);
    EXPECT_EQ(offsets, QList<int>{0});
    offsets.clear();
    // The second pane starts 10 below the first, at 510, and 40 follows the last: 510 + 300 + 40 =
    // 850. No panes need no room, not even the 40.
    EXPECT_EQ(PdfPreviewRoom({500, 300}, 96, &offsets), 850);
    EXPECT_EQ(offsets, (QList<int>{0, 510}));
    EXPECT_EQ(PdfPreviewRoom({}, 96), 0);
}

} // namespace
