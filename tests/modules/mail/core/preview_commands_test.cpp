/*
 * Runs the preview's decision functions over tables: a row holds inputs and expected results, and
 * the loop adds the row's name or key value to the failure text. Zoom, search colours, picture
 * sizes, keys, menu contents and the active-window rule get what the rows vary as plain arguments.
 * The density test is the exception, because it works through the global ScreenMetricsProvider and
 * Settings and must leave both as later tests expect them. Expected values are written out rather
 * than computed, so a changed rounding or limit shows up as a failing row.
 */
#include "modules/mail/core/preview_commands.h"

#include "app/start/settings.h"

#include <gtest/gtest.h>

namespace {

// A step in multiplies by 1.25 and a step out by 0.8; the result is rounded and held between 10
// and 1000. The row for 50 pins the rounding: 62.5 must give 62, where rounding halves up would
// give 63.
TEST(PreviewCommandsTest, ZoomStepsRoundHalvesToEvenAndStayInRange)
{
    const struct
    {
        // The start may itself lie outside the range: from 1, both 1.25 and 0.8 end at 10.
        int From;
        int In;
        int Out;
    } cases[] = {
        {100, 125, 80},    {10, 12, 10}, // 12.5 → 12; 8 → the floor of 10
        {12, 15, 10},                    // 9.6 → 10
        {900, 1000, 720},                // 1125 → the ceiling of 1000
        {1000, 1000, 800}, {50, 62, 40}, // 62.5 → 62
        {54, 68, 43},                    // 67.5 → 68, 43.2 → 43
        {1, 10, 10},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(PreviewZoomIn(c.From), c.In) << c.From;
        EXPECT_EQ(PreviewZoomOut(c.From), c.Out) << c.From;
    }
}

// A fresh settings file on a screen of that density: where the zoom and the text view start, and
// what a step from there gives. The settings are put back to the 96-dpi defaults afterwards.
TEST(PreviewCommandsTest, TheTextViewZoomStartsAtTheScreensDensityAndStepsFromThere)
{
    // The step applies to the start zoom of that density, not to 100: 125 × 1.25 = 156.25 → 156.
    const struct
    {
        int PixelsPerInch;
        int Key;
        bool Shift;
        // Letters are base size × zoom / 100 with halves to even; lines are the letters plus a
        // tenth, fraction dropped, so 14 gives 15 but 9 stays 9. The base depends on the density
        // too: the 96 row needs 10 points to start at 10, while the 120 row needs 9 (11.25 → 11,
        // where 10 would give 12).
        int StartZoom, StartLetters, StartLines;
        int Zoom; // after the key
        int Letters, Lines;
        double Factor;
    } cases[] = {
        // 100 × 144 / 96 = 150 %, 9-point base: 13.5 → 14 points, lines of 15.
        {144, Qt::Key_Minus, false, 150, 14, 15, 120, 11, 12, 1.2},
        {96, Qt::Key_Equal, false, 100, 10, 11, 125, 12, 13, 1.25},
        {144, Qt::Key_0, true, 150, 14, 15, 100, 9, 9, 1.0}, // reset: factor 1
        {120, Qt::Key_Equal, false, 125, 11, 12, 156, 14, 15, 1.56},
    };
    for (const auto &c : cases) {
        // The lambda refers to an element of the local table, so the provider has to be cleared
        // before this function returns.
        ScreenMetricsProvider = [&c] {
            TScreenMetrics metrics;
            metrics.pixelsPerInch = c.PixelsPerInch;
            return metrics;
        };
        // The reset must come after the provider is installed, since the default zoom and font
        // size read next are derived from the density it reports.
        ResetSettings();
        const int start = Settings::MainForm.MailZoomScale, base = Settings::MainForm.FontSize;
        EXPECT_EQ(start, c.StartZoom) << c.PixelsPerInch;
        EXPECT_EQ(RichViewZoomFor(start, base).FontSize, c.StartLetters) << c.PixelsPerInch;
        EXPECT_EQ(RichViewZoomFor(start, base).LineSpacing, c.StartLines) << c.PixelsPerInch;
        // Ctrl is held in all rows here; Shift is set just for the reset, which needs it.
        const int zoom = PreviewZoomForKey(start, c.Key, true, c.Shift);
        EXPECT_EQ(zoom, c.Zoom) << c.PixelsPerInch;
        EXPECT_EQ(RichViewZoomFor(zoom, base).FontSize, c.Letters) << c.PixelsPerInch;
        EXPECT_EQ(RichViewZoomFor(zoom, base).LineSpacing, c.Lines) << c.PixelsPerInch;
        EXPECT_DOUBLE_EQ(PreviewZoomFactor(zoom), c.Factor) << c.PixelsPerInch;
    }
    // The provider goes first: a reset with it still installed would leave the last row's 120-dpi
    // defaults behind. EXPECT does not leave the function on failure, so these two lines run after
    // a failed row as well; an ASSERT above would skip them.
    ScreenMetricsProvider = nullptr;
    ResetSettings();
    // At the edges of the range the letters still have a size.
    EXPECT_EQ(RichViewZoomFor(PreviewZoomMin, 9).FontSize, 1);
    // 1000 % of 10 points. The text view has no cap of its own below the zoom range, unlike the
    // browser factor checked next.
    EXPECT_EQ(RichViewZoomFor(PreviewZoomMax, 10).FontSize, 100);
    EXPECT_EQ(RichViewZoomFor(PreviewZoomMax, 10).LineSpacing, 110);
    // The browser takes no factor outside 0.25 to 5.
    EXPECT_DOUBLE_EQ(PreviewZoomFactor(PreviewZoomMin), 0.25);
    // Zoom 1000 would be a factor of 10 and zoom 10 a factor of 0.1, so both ends are clamped
    // while the zoom number itself keeps its value.
    EXPECT_DOUBLE_EQ(PreviewZoomFactor(PreviewZoomMax), 5.0);
}

TEST(PreviewCommandsTest, SearchHitColoursTable)
{
    // Colours are 0xAARRGGBB with full alpha. Blue and white also serve as the selection's
    // background and text in the calls below.
    const quint32 white = 0xFFFFFFFFu, black = 0xFF000000u, blue = 0xFF3399FFu, dark = 0xFF202020u;
    const struct
    {
        const char *Name;
        bool Dark;
        quint32 Background, Text;
        // A hit normally takes the selection colours in the light look and yellow with black in
        // the dark one. On text that already has the selection colours it would be invisible, or
        // look selected, so the pair is swapped; that case comes before the dark look's yellow.
        quint32 HitBackground, HitText;
    } cases[] = {
        {"light look", false, white, black, blue, white},
        {"dark look", true, dark, white, 0xFFFFEE80u, black},
        {"text already in selection colours, light", false, blue, white, white, blue},
        {"text already in selection colours, dark", true, blue, white, white, blue},
    };
    for (const auto &c : cases) {
        const TSearchHitColours hit = SearchHitColours(c.Dark, c.Background, c.Text, blue, white);
        EXPECT_EQ(hit.Background, c.HitBackground) << c.Name;
        EXPECT_EQ(hit.Text, c.HitText) << c.Name;
    }
}

TEST(PreviewCommandsTest, TextViewPicturesFitAndGrowTable)
{
    const struct
    {
        const char *Name;
        TTextPictureFit Fit;
        // Room is the width available in the view; 0 means it is not known yet, and the picture
        // then keeps its own width and offers no zoom cursor.
        int Shown, Width, Height, Room;
        // ZoomIn needs a fitted picture shown below its own width, ZoomOut a natural one wider
        // than the room. A picture that fits whole gets no cursor in either mode, as a click would
        // change nothing.
        TTextPictureCursor Cursor;
        int Fitted;      // FittedPictureWidth
        // Height follows the shown width in proportion: 600 × 200 / 900 = 133.3 → 133, and 5 × 5 /
        // 10 = 2.5 → 2. A width of 0 must give 0 instead of dividing by it.
        int ShownHeight; // RichViewImageHeight at Shown
    } cases[] = {
        {"fitted, shown smaller", TTextPictureFit::Fitted, 600, 900, 200, 600, TTextPictureCursor::ZoomIn,
         600, 133},
        {"fitted, fits whole", TTextPictureFit::Fitted, 300, 300, 100, 600, TTextPictureCursor::None, 300,
         100},
        {"natural, wider than the view", TTextPictureFit::Natural, 900, 900, 200, 600,
         TTextPictureCursor::ZoomOut, 600, 200},
        {"natural, fits", TTextPictureFit::Natural, 300, 300, 100, 600, TTextPictureCursor::None, 300, 100},
        {"no room yet", TTextPictureFit::Natural, 900, 900, 200, 0, TTextPictureCursor::None, 900, 200},
        {"halves to even", TTextPictureFit::Fitted, 5, 10, 5, 5, TTextPictureCursor::ZoomIn, 5, 2},
        {"empty picture", TTextPictureFit::Fitted, 0, 0, 0, 600, TTextPictureCursor::None, 0, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TextPictureCursor(c.Fit, c.Shown, c.Width, c.Room), c.Cursor) << c.Name;
        EXPECT_EQ(FittedPictureWidth(c.Width, c.Room), c.Fitted) << c.Name;
        EXPECT_EQ(RichViewImageHeight(c.Shown, c.Width, c.Height), c.ShownHeight) << c.Name;
    }
}

TEST(PreviewCommandsTest, ZoomKeysTable)
{
    const struct
    {
        int Key;
        bool Ctrl;
        bool Shift;
        // The new zoom when starting from 200, or -1 when the key is no zoom command; -1 lies
        // outside the zoom range, so the two cannot be confused. Shift+0 is also listed as a right
        // parenthesis, because Qt reports the shifted character on layouts that have it there.
        int Expected;
    } cases[] = {
        {Qt::Key_Equal, true, false, 250},     {Qt::Key_Plus, true, true, 250},
        {Qt::Key_Minus, true, false, 160},     {Qt::Key_0, true, true, 100},
        {Qt::Key_ParenRight, true, true, 100}, {Qt::Key_0, true, false, -1},
        {Qt::Key_Equal, false, false, -1},     {Qt::Key_Minus, false, false, -1},
        {Qt::Key_Minus, true, true, -1},       {Qt::Key_A, true, false, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PreviewZoomForKey(200, c.Key, c.Ctrl, c.Shift), c.Expected)
            << c.Key << " ctrl " << c.Ctrl << " shift " << c.Shift;
}

TEST(PreviewCommandsTest, PictureKeysNameAPartByIdContentIdOrName)
{
    const QStringList keys{QStringLiteral("17"), QStringLiteral("<logo@x>"), QStringLiteral("photo.png")};
    const struct
    {
        const char *Picture;
        // The key as spelled in the list, not as the picture wrote it: case and angle brackets are
        // ignored in the match, but <logo@x> comes back unchanged. Empty means no part matched; a
        // web address that merely ends in photo.png must not match.
        const char *Expected;
    } cases[] = {
        {"att:17", "17"},
        {"cid:17", "17"},
        {"cid:logo@x", "<logo@x>"},
        {"CID:<LOGO@X>", "<logo@x>"},
        {"photo.png", "photo.png"},
        {"att:18", ""},
        {"https://example.org/photo.png", ""},
        {"cid:", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PreviewPictureKey(QString::fromLatin1(c.Picture), keys), QString::fromLatin1(c.Expected))
            << c.Picture;
}

TEST(PreviewCommandsTest, WhatAContextMenuOffersTable)
{
    // A cid: or att: picture can be copied only if it names one of these parts, which is why
    // cid:other@x offers nothing.
    const QStringList parts{QStringLiteral("17"), QStringLiteral("<logo@x>"), QStringLiteral("photo.png")};
    const struct
    {
        const char *Name;
        const char *Link;
        const char *Image;
        bool TextView;
        bool Hidden;
        bool Selection;
        // Expected: the link as kept, then Copy, CopyLink, address commands, CopyImage/Save,
        // ShowImage, ShowAllImages.
        const char *MenuLink;
        // Address stands for three commands that go together, and CopyImage also covers saving. A
        // mailto: link loses its prefix and gets the address commands in place of CopyLink.
        bool Copy, CopyLink, Address, CopyImage, ShowImage, ShowAll;
    } cases[] = {
        {"mail link", "mailto:Friend@Example.org", "", false, false, false, "Friend@Example.org", false,
         false, true, false, false, false},
        {"MAILTO in capitals", "MAILTO:a.b@example.org", "", false, false, false, "a.b@example.org", false,
         false, true, false, false, false},
        {"web link", "https://example.org/x", "", false, false, false, "https://example.org/x", false, true,
         false, false, false, false},
        {"blocked picture", "", "about:disabled_https://example.org/p.png", false, true, false, "", false,
         false, false, false, true, true},
        {"blocked in capitals", "", "ABOUT:DISABLED_http://e.org/p.png", false, true, false, "", false, false,
         false, false, true, true},
        {"web picture", "", "http://example.org/p.png", false, false, true, "", true, false, false, true,
         false, false},
        {"inline part", "", "cid:logo@x", false, false, false, "", false, false, false, true, false, false},
        {"unknown part", "", "cid:other@x", false, false, false, "", false, false, false, false, false,
         false},
        {"text view picture", "", "att:17", true, false, false, "", false, false, false, true, false, false},
        {"text view hides the page's picture commands", "", "", true, true, true, "", true, false, false,
         false, false, false},
        {"nothing under the click", "", "", false, false, false, "", false, false, false, false, false,
         false},
    };
    for (const auto &c : cases) {
        // A fresh input for each row, as just one of the two picture fields is filled and the
        // other has to stay empty.
        TPreviewMenuInput input;
        input.HoverLink = QString::fromLatin1(c.Link);
        (c.TextView ? input.TextPicture : input.ImageSource) = QString::fromLatin1(c.Image);
        input.TextView = c.TextView;
        input.HasHiddenImages = c.Hidden;
        input.HasSelection = c.Selection;
        input.AttachmentKeys = parts;
        const TPreviewMenuState s = PreviewMenuFor(input);
        EXPECT_EQ(s.MenuLink, QString::fromLatin1(c.MenuLink)) << c.Name;
        EXPECT_EQ(s.Copy, c.Copy) << c.Name;
        EXPECT_EQ(s.CopyLink, c.CopyLink) << c.Name;
        EXPECT_EQ(s.CopyAddress, c.Address) << c.Name;
        EXPECT_EQ(s.AddAddress, c.Address) << c.Name;
        EXPECT_EQ(s.Compose, c.Address) << c.Name;
        EXPECT_EQ(s.CopyImage, c.CopyImage) << c.Name;
        EXPECT_EQ(s.SavePicture, c.CopyImage) << c.Name;
        EXPECT_EQ(s.ShowImage, c.ShowImage) << c.Name;
        EXPECT_EQ(s.ShowAllImages, c.ShowAll) << c.Name;
        // The picture is kept as given, capitals and blocking prefix included, even where no
        // command is offered for it.
        EXPECT_EQ(s.MenuPicture, QString::fromLatin1(c.Image)) << c.Name;
    }
}

TEST(PreviewCommandsTest, TheMainWindowCountsActiveTable)
{
    const struct
    {
        bool WindowActive;
        // Inactivity counts only once some window has been active; without that, a screen that
        // never reports activation would look permanently in the background.
        bool EverActive;
        bool Expected;
    } cases[] = {
        {true, true, true},
        {false, true, false}, // another application (or a dialog) in front
        {false, false, true}, // a screen whose windows never become active
        {true, false, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PreviewMainWindowActive(c.WindowActive, c.EverActive), c.Expected)
            << c.WindowActive << c.EverActive;
}

} // namespace
