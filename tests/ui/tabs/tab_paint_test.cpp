// Painting the strip offscreen, in the classic and the flat look, light and dark, and the
// screenshots a person looks at.

#include "app/widgets/colors.h"
#include "app/widgets/image_list.h"
#include "app/widgets/window_look.h"
#include "tests/common/screenshot.h"
#include "ui/tabs/tab_colors.h"
#include "ui/tabs/tab_control.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Hot tracking comes from the mouse, which a later step adds; tests set the hot tab directly.
class ProbeTabControl : public TQRVLCustomTabControl
{
public:
    using TQRVLCustomTabControl::TQRVLCustomTabControl;
    // Writes the hot index straight into the control's field, so a test sets it before `render`,
    // which then paints that tab as if the mouse were over it.
    void setHot(int index) { FHotTrackIndex = index; }
};

// Fixture whose parameter is the dark flag: a `TEST_P` body runs once in light and once in dark
// and passes `GetParam()` to `ApplyProgramLook`. A plain `TEST_F` on this fixture has no
// parameter, so it must not call `GetParam()` and has to choose the look itself.
class TabPaint : public ::testing::TestWithParam<bool>
{
protected:
    // Starts from the light look whatever ran before. The look is not tied to an object of the
    // test, so `TearDown` puts it back to light as well, or a dark run would colour the tests that
    // follow.
    void SetUp() override
    {
        InstallPaletteSystemColors();
        ApplyProgramLook(false);
    }
    void TearDown() override { ApplyProgramLook(false); }

    // Paints the widget into an image of its own size, so widget coordinates can be used directly
    // as pixel coordinates. The default fill is magenta, a colour no test gives the strip, which
    // makes pixels that were left unpainted recognisable.
    static QImage render(QWidget &widget, QColor under = QColor(255, 0, 255))
    {
        QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(under);
        // Only `DrawChildren` is passed. With Qt's default flags the widget's window background
        // would be drawn first and would cover the fill, and unpainted areas could no longer be
        // told apart.
        widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
    static QColor rgb(TColor color) { return ToQColor(color); }
    // Whether a glyph core of the colour lies inside the rectangle (anti-aliased edges blend).
    static bool hasColor(const QImage &image, const EdgeRect &r, const QColor &color)
    {
        // Right and bottom are exclusive, and the rectangle is clipped to the image because
        // `pixelColor` needs valid coordinates. An empty rectangle finds nothing and gives false.
        for (int y = std::max(0, r.Top); y < std::min(image.height(), r.Bottom); ++y)
            for (int x = std::max(0, r.Left); x < std::min(image.width(), r.Right); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The three channel differences are added up. Against pure red, (245,10,5) differs
                // by 10 + 10 + 5 = 25 and matches, while (240,10,5) reaches 30 and does not.
                if (std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) +
                        std::abs(c.blue() - color.blue()) <
                    30)
                    return true;
            }
        return false;
    }
    // The brightest pixel inside a rectangle: where light text lies on a darker face.
    static int brightest(const QImage &image, const EdgeRect &r)
    {
        int best = 0;
        for (int y = std::max(0, r.Top); y < std::min(image.height(), r.Bottom); ++y)
            for (int x = std::max(0, r.Left); x < std::min(image.width(), r.Right); ++x) {
                const QColor c = image.pixelColor(x, y);
                // A pixel counts by its weakest channel, so only near-white scores high: white
                // gives 255, but the strong orange (240,155,20) gives just 20. An empty rectangle
                // yields 0.
                best = std::max(best, std::min({c.red(), c.green(), c.blue()}));
            }
        return best;
    }
};

// Builds a control with the given captions. The caller owns it even when it has a parent, so the
// parent must be declared before the strip: locals die in reverse order, and the strip then leaves
// its parent before the parent deletes its children. The other order would delete the strip twice.
std::unique_ptr<ProbeTabControl> strip(QWidget *parent, std::initializer_list<const char *> captions,
                                       int width = 300, int height = 100)
{
    auto control = std::make_unique<ProbeTabControl>(parent);
    control->resize(width, height);
    for (const char *caption : captions)
        control->AddTab(QString::fromUtf8(caption));
    return control;
}

// Add button handler shared by several tests. It fills the whole rectangle with the control's
// colour, draws a plus whose arms reach 4 pixels from the centre, and sets `handled` so that the
// control does not paint its own button.
void paintPlus(TQRVLCustomTabControl *control, QPainter &canvas, int, const QRect &rect, bool &handled)
{
    canvas.fillRect(rect, ToQColor(control->Color()));
    canvas.setPen(ToQColor(clBtnText));
    const QPoint c = rect.center();
    canvas.drawLine(c.x() - 4, c.y(), c.x() + 4, c.y());
    canvas.drawLine(c.x(), c.y() - 4, c.x(), c.y() + 4);
    handled = true;
}

TEST_P(TabPaint, SelectedBottomTabCarriesTheThemesHighlightBar)
{
    const bool dark = GetParam();
    ApplyProgramLook(dark);
    auto c = strip(nullptr, {"Notes", "Pages", "Links"});
    c->SetNewLook(true);
    c->SetTabOrientation(toBottom);
    c->HighlightSelectedTab = true;
    c->SetTabIndex(1);
    const QImage image = render(*c);
    const EdgeRect r = c->TabClientRect(1);
    // The tab's rectangle may reach below the client area, so its bottom is limited to what is
    // really painted. Bottom is exclusive, which makes `bottom - 1` the last visible pixel row;
    // the bar must cover that row and the one above it.
    const int bottom = std::min(r.Bottom, c->ClientHeight());
    const QColor expected = dark ? QColor(70, 160, 225) : QColor(30, 139, 205);
    EXPECT_EQ(image.pixelColor((r.Left + r.Right) / 2, bottom - 1), expected);
    EXPECT_EQ(image.pixelColor((r.Left + r.Right) / 2, bottom - 2), expected);
    // An unselected tab has no bar.
    const EdgeRect other = c->TabClientRect(0);
    EXPECT_NE(image.pixelColor((other.Left + other.Right) / 2, std::min(other.Bottom, c->ClientHeight()) - 1),
              expected);
}

TEST_P(TabPaint, ClassicTextOnADarkTabTurnsToHighlightText)
{
    ApplyProgramLook(GetParam());
    // A red unselected text colour tells the rule's text from the ordinary one.
    const QColor red(255, 0, 0);
    // The two faces lie on either side of the rule. With the weights 0.299, 0.587 and 0.114, navy
    // has a luminance of about 0.057 and (200,200,120) about 0.749. Only navy may replace the red
    // text with the highlight text colour.
    for (TColor face : {ColorFromRGB(0, 0, 128), ColorFromRGB(200, 200, 120)}) {
        auto c = strip(nullptr, {"Navy", "Other"});
        c->SetUseColoredTabs(true);
        c->TextColors().SetUnselected(ColorFromRGB(255, 0, 0));
        c->Tabs().Items(0)->Color = face;
        // Selecting the second tab keeps the coloured one unselected, so the unselected text
        // colour applies to it.
        c->SetTabIndex(1);
        const QImage image = render(*c);
        EdgeRect r = c->TabClientRect(0);
        // Shrinks the search to the inside of the tab, so that frame lines cannot be mistaken for
        // text.
        r.Inflate(-3, -3);
        const bool navy = face == ColorFromRGB(0, 0, 128);
        EXPECT_EQ(hasColor(image, r, red), !navy) << (navy ? "navy" : "light") << " tab";
        EXPECT_EQ(hasColor(image, r, rgb(clHighlightText)), navy) << (navy ? "navy" : "light") << " tab";
    }
}

TEST_P(TabPaint, HotTextAsBrightAsItsTabTurnsWhite)
{
    ApplyProgramLook(GetParam());
    // The default hot colour (240,155,20) has luminance 0.647; the blue face 0.298.
    for (TColor face : {ColorFromRGB(240, 155, 20), ColorFromRGB(60, 60, 200)}) {
        auto c = strip(nullptr, {"Hot", "Selected"});
        c->SetUseColoredTabs(true);
        c->SetHotTrackStyle(htsText);
        c->Tabs().Items(0)->Color = face;
        c->SetTabIndex(1);
        c->setHot(0);
        const QImage image = render(*c);
        EdgeRect r = c->TabClientRect(0);
        r.Inflate(-3, -3);
        // White text lifts the score to 255, hence the limit of 240. In the other case the orange
        // text scores 20 and the blue face 60, so even blended edges stay far below 200.
        if (face == c->HotTrackColor())
            EXPECT_GE(brightest(image, r), 240) << "hot colour equals the face";
        else
            EXPECT_LT(brightest(image, r), 200) << "hot colour differs from the face";
    }
}

TEST_P(TabPaint, TabBarStyleMarksTheSelectedTabAndNewLookColoursHotText)
{
    ApplyProgramLook(GetParam());
    auto c = strip(nullptr, {"One", "Two"});
    c->SetHotTrackStyle(htsTabBar);
    c->TabColors().SetHighlightBar(ColorFromRGB(0, 160, 0));
    c->SetTabIndex(0);
    QImage image = render(*c);
    const EdgeRect r = c->TabClientRect(0);
    // Samples the bar just under the tab's top edge and again 8 pixels down, where it must have
    // ended. The second check tells a bar from a tab filled entirely with the bar's colour.
    EXPECT_EQ(image.pixelColor((r.Left + r.Right) / 2, r.Top + 2), QColor(0, 160, 0));
    EXPECT_NE(image.pixelColor((r.Left + r.Right) / 2, r.Top + 8), QColor(0, 160, 0));

    auto flat = strip(nullptr, {"Hot one", "Two"});
    flat->SetNewLook(true);
    flat->SetTabIndex(1);
    flat->setHot(0);
    image = render(*flat);
    // In the new look the hot caption takes a fixed blue of its own. The selected tab is searched
    // for it too, to show that the colour goes to the hot tab alone.
    EXPECT_TRUE(hasColor(image, flat->TabClientRect(0), QColor(49, 157, 213)));
    EXPECT_FALSE(hasColor(image, flat->TabClientRect(1), QColor(49, 157, 213)));
}

TEST_P(TabPaint, TransparentWithoutHandlerLeavesTheBackgroundUnpainted)
{
    ApplyProgramLook(GetParam());
    QWidget parent;
    auto c = strip(&parent, {"One", "Two"});
    const QPoint empty(c->width() - 10, 5); // strip area beyond the last tab

    // The same point is read in three states: opaque shows the background colour, transparent
    // without a handler shows the magenta of `render`, and transparent with a handler shows what
    // the handler painted.
    QImage image = render(*c);
    EXPECT_EQ(image.pixelColor(empty), rgb(c->BackgroundColor()));

    c->SetTransparent(true);
    image = render(*c);
    EXPECT_EQ(image.pixelColor(empty), QColor(255, 0, 255));

    c->OnPaintBackground = [](TQRVLCustomTabControl *, QPainter &canvas, const QRect &rect, bool &handled) {
        canvas.fillRect(rect, QColor(1, 2, 3));
        handled = true;
    };
    image = render(*c);
    EXPECT_EQ(image.pixelColor(empty), QColor(1, 2, 3));
}

TEST_P(TabPaint, DragIndicatorPastTheLastTabSitsAtItsRightEdge)
{
    const bool dark = GetParam();
    ApplyProgramLook(dark);
    auto c = strip(nullptr, {"One", "Two", "Three"});
    // Positions count the gaps between tabs. With three tabs, 3 is the gap after the last one,
    // where no tab with that index exists, so the indicator has to use the right edge of tab 2.
    c->SetDragIndicatorPos(3);
    const QImage image = render(*c);
    const EdgeRect last = c->TabClientRect(2);
    const QRect indicator = c->DragIndicatorRect();
    // The indicator is 16 pixels wide and centred on the tab's right edge. For a tab with its
    // right edge at 120 and its top at 2, it would be the rectangle (112, 0, 16, 8).
    EXPECT_EQ(indicator, QRect(last.Right - 8, last.Top - 2, 16, 8));
    // The triangle points down at the strip: its fill just below the top edge, in the middle.
    const QColor fill = dark ? QColor(254, 255, 255) : QColor(Qt::black);
    EXPECT_EQ(image.pixelColor(indicator.left() + 8, indicator.top() + 2), fill);

    // A position of -1 hides the indicator, so the same pixel must lose the fill colour.
    c->SetDragIndicatorPos(-1);
    EXPECT_NE(render(*c).pixelColor(indicator.left() + 8, indicator.top() + 2), fill);
}

TEST_P(TabPaint, CardsAndSelectedTabTakeTheControlColour)
{
    ApplyProgramLook(GetParam());
    auto c = strip(nullptr, {"One", "Two", "Three"});
    c->SetColor(ColorFromRGB(220, 230, 240));
    c->SetTabIndex(0);
    const QImage image = render(*c);
    // The card's centre and a point just inside the selected tab's corner must show the same
    // colour, so that the tab and its card look like one surface. The tab point is near the corner
    // to stay clear of the caption.
    const EdgeRect card = c->CardRect(0);
    EXPECT_EQ(image.pixelColor((card.Left + card.Right) / 2, (card.Top + card.Bottom) / 2),
              QColor(220, 230, 240));
    const EdgeRect tab = c->TabClientRect(0);
    EXPECT_EQ(image.pixelColor(tab.Left + 2, tab.Top + 3), QColor(220, 230, 240));
    // The card's frame: one line in the frame colour at the card's left edge.
    EXPECT_EQ(image.pixelColor(card.Left, (card.Top + card.Bottom) / 2), rgb(c->FlatColor()));
}

TEST_P(TabPaint, AddButtonIsPaintedByItsHandlerOrInGrey)
{
    ApplyProgramLook(GetParam());
    auto c = strip(nullptr, {"One", "Two"});
    c->SetNewLook(true);
    c->SetTabOrientation(toBottom);
    int codes = 0;
    // This handler counts its call but leaves `handled` alone, so the control still paints its
    // grey button afterwards. The count shows that the handler was asked before the default
    // painting took over.
    c->SetOnPaintAddButton([&codes](TQRVLCustomTabControl *, QPainter &, int code, const QRect &, bool &) {
        EXPECT_EQ(code, -1); // both tabs are in view
        ++codes;
    });
    QImage image = render(*c);
    EXPECT_EQ(codes, 1);
    const EdgeRect button = c->AddButtonClientRect();
    // An assertion, because the pixel checks below need a real rectangle to take their coordinates
    // from.
    ASSERT_FALSE(button.IsEmpty());
    EXPECT_EQ(image.pixelColor((button.Left + button.Right) / 2, (button.Top + button.Bottom) / 2),
              QColor(128, 128, 128));

    c->SetOnPaintAddButton(paintPlus);
    image = render(*c);
    // The point lies 6 pixels below the centre, beyond the 4-pixel arms of the plus, so it shows
    // the handler's fill and not one of its lines.
    EXPECT_NE(image.pixelColor((button.Left + button.Right) / 2 + 2, (button.Top + button.Bottom) / 2 + 6),
              QColor(128, 128, 128));
}

TEST_P(TabPaint, ScrollerAppearsWhenTheRowIsTooLong)
{
    ApplyProgramLook(GetParam());
    // Twelve captions cannot fit into 200 pixels, which forces the scroller to appear.
    auto c = strip(nullptr, {}, 200, 80);
    for (int i = 0; i < 12; ++i)
        c->AddTab(QStringLiteral("Folder %1").arg(i));
    render(*c);
    ASSERT_TRUE(c->ScrollerNeeded());
    ASSERT_NE(c->Scroller(), nullptr);
    EXPECT_EQ(c->Scroller()->geometry(), c->ScrollerGeometry());
    // At the start the first tab is in view, so there is nothing to scroll back to and only the
    // up/right button is enabled.
    EXPECT_FALSE(c->Scroller()->ButtonEnabled(sbDownLeft));
    EXPECT_TRUE(c->Scroller()->ButtonEnabled(sbUpRight));
    int scrolled = 0;
    c->OnScrolledTabs = [&scrolled](TQRVLCustomTabControl *) { ++scrolled; };
    // Calls the button's click action directly. One click moves the view by one tab and raises the
    // event once, and with tab 0 out of view the way back opens.
    c->Scroller()->OnUpRightClick();
    EXPECT_EQ(c->FirstInView(), 1);
    EXPECT_EQ(scrolled, 1);
    EXPECT_TRUE(c->Scroller()->ButtonEnabled(sbDownLeft));
}

TEST_P(TabPaint, PaintEventsReplaceTheirParts)
{
    ApplyProgramLook(GetParam());
    auto c = strip(nullptr, {"One", "Two"});
    c->SetTabIndex(0);
    std::vector<int> cardRows, tabs;
    c->OnPaintCardBackground = [&cardRows](TQRVLCustomTabControl *, QPainter &canvas, int row,
                                           const QRect &rect, bool &handled) {
        canvas.fillRect(rect, QColor(0, 200, 0));
        cardRows.push_back(row);
        handled = true;
    };
    c->OnPaintTabBackground = [&tabs](TQRVLCustomTabControl *, QPainter &canvas, int index, const QRect &rect,
                                      bool &handled) {
        canvas.fillRect(rect, QColor(0, 0, 200));
        tabs.push_back(index);
        // Both tabs are filled with blue here, but only tab 1 is reported as handled. Tab 0
        // therefore gets the control's normal painting on top, and one render covers both
        // outcomes.
        handled = index == 1;
    };
    const QImage image = render(*c);
    EXPECT_EQ(cardRows, (std::vector<int>{0}));
    EXPECT_EQ(tabs, (std::vector<int>{1, 0})); // the selected tab is painted last
    const EdgeRect card = c->CardRect(0);
    EXPECT_EQ(image.pixelColor((card.Left + card.Right) / 2, (card.Top + card.Bottom) / 2),
              QColor(0, 200, 0));
    // A handled tab keeps the handler's face and gets no outline; the other is painted over.
    const EdgeRect handledTab = c->TabClientRect(1);
    // (Its left pixels lie under the enlarged selected tab, painted after it.)
    EXPECT_EQ(image.pixelColor(handledTab.Right - 3, handledTab.Top + 3), QColor(0, 0, 200));
    // The tab's top pixel row is where an outline would run. It is still blue here, while the same
    // row of tab 0 below shows the frame colour.
    EXPECT_EQ(image.pixelColor(handledTab.Right - 3, handledTab.Top), QColor(0, 0, 200));
    const EdgeRect painted = c->TabClientRect(0);
    EXPECT_NE(image.pixelColor(painted.Left + 3, painted.Top + 3), QColor(0, 0, 200));
    EXPECT_EQ(image.pixelColor(painted.Left + 3, painted.Top), rgb(c->FlatColor()));
}

TEST_P(TabPaint, ClassicCardCastsAShadowOnTheBuffer)
{
    ApplyProgramLook(GetParam());
    auto c = strip(nullptr, {"One", "Two"});
    c->SetColor(ColorFromRGB(200, 200, 200));
    c->SetTabIndex(0);
    const QImage image = render(*c);
    const EdgeRect card = c->CardRect(0); // (0,24,299,99): frame 2 pixels in, shadow outside it
    const int y = (card.Top + card.Bottom) / 2;
    EXPECT_EQ(image.pixelColor(card.Right - 2, y), rgb(c->FlatColor()));
    // The shadow is black blended over the card colour: 200 × (255 - 30) / 255 = 176 in the column
    // next to the frame, and 200 × (255 - 15) / 255 = 188 in the outermost one.
    EXPECT_EQ(image.pixelColor(card.Right - 1, y), QColor(176, 176, 176)); // 200 darkened by weight 30
    EXPECT_EQ(image.pixelColor(card.Right, y), QColor(188, 188, 188));     // weight 15
    EXPECT_EQ(image.pixelColor(card.Right - 10, card.Bottom - 1), QColor(176, 176, 176));

    c->SetShowShadow(false);
    // Without the shadow, the column that was darkened to 176 shows the plain card colour again.
    EXPECT_EQ(render(*c).pixelColor(card.Right - 1, y), QColor(200, 200, 200));
}

TEST_P(TabPaint, TabPicturesSitBesideTheCaptionAndGreyWhenDisabled)
{
    ApplyProgramLook(GetParam());
    TImageList images(16, 16);
    QImage red(16, 16, QImage::Format_ARGB32_Premultiplied);
    red.fill(QColor(255, 0, 0));
    QImage blue(16, 16, QImage::Format_ARGB32_Premultiplied);
    blue.fill(QColor(0, 0, 255));
    images.Add(red);
    images.Add(blue);
    auto c = strip(nullptr, {});
    c->AddTab(QStringLiteral("Picture"), clBtnFace, 0);
    c->AddTab(QStringLiteral("Greyed"), clBtnFace, 0);
    c->AddTab(QStringLiteral("Own"), clBtnFace, 0);
    // Tabs 1 and 2 are both disabled and use the red picture. Tab 1 has no picture for the
    // disabled state, so the red one is shown in grey; tab 2 names picture 1, so the blue one is
    // shown with its colour unchanged.
    c->Tabs().Items(1)->Enabled = false;
    c->Tabs().Items(2)->Enabled = false;
    c->Tabs().Items(2)->DisabledIndex = 1;
    c->SetImages(&images);
    c->SetTabIndex(0);
    const QImage image = render(*c);
    auto pictureCentre = [&](int index) {
        EdgeRect f = c->TabClientRect(index);
        f.Inflate(-5, -3); // the face less the focus frame's pixel
        // Half of the 16-pixel picture is added to its left and top edges. Vertically the picture
        // is centred in the face, which gives the (height - 16) / 2 in front.
        return QPoint(f.Left + 8, f.Top + (f.Height() - 16) / 2 + 8);
    };
    EXPECT_EQ(image.pixelColor(pictureCentre(0)), QColor(255, 0, 0));
    const QColor grey = image.pixelColor(pictureCentre(1));
    // Equal channels are all that is asked for, so the exact shade may differ between the looks.
    EXPECT_TRUE(grey.red() == grey.green() && grey.green() == grey.blue()) << grey.name().toStdString();
    EXPECT_EQ(image.pixelColor(pictureCentre(2)), QColor(0, 0, 255));
    // The picture and its margin widen the face: 16 + 2 + the measured text.
    EXPECT_EQ(c->Tabs().Items(0)->TabFaceExtent.width(),
              16 + 2 + c->MeasureText(QStringLiteral("Picture"), true).width());

    // Freeing the list takes it out of the control.
    auto owned = std::make_unique<TImageList>(16, 16);
    c->SetImages(owned.get());
    // The list is destroyed while the control still uses it. `Images()` must then be null, and the
    // render that follows must work without the pictures.
    owned.reset();
    EXPECT_EQ(c->Images(), nullptr);
    render(*c);
    c->SetImages(nullptr);
}

TEST_P(TabPaint, NewLookColouredTabIsFilledBelowItsTopLine)
{
    ApplyProgramLook(GetParam());
    auto c = strip(nullptr, {"Red", "Plain"});
    c->SetNewLook(true);
    c->SetTabOrientation(toBottom);
    // The tab's own colour shows in the new look although `SetUseColoredTabs` is not called here;
    // the classic tests above call it first.
    c->Tabs().Items(0)->Color = ColorFromRGB(250, 200, 200);
    c->SetTabIndex(1);
    const QImage image = render(*c);
    const EdgeRect r = c->TabClientRect(0);
    EXPECT_EQ(image.pixelColor(r.Left + 2, r.Top + 2), QColor(250, 200, 200));
}

TEST_P(TabPaint, RowScrollBarFollowsTheRowLimit)
{
    ApplyProgramLook(GetParam());
    auto c = strip(nullptr, {}, 400, 200);
    c->SetNewLook(true);
    c->SetTabOrientation(toBottom);
    c->SetMultiLine(true);
    for (int i = 0; i < 24; ++i)
        c->AddTab(QStringLiteral("Tab %1").arg(i % 10));
    c->SetMaxLines(2);
    render(*c);
    ASSERT_NE(c->VScrollbar(), nullptr);
    // Uses `isHidden` and not `isVisible`: the strip itself is never shown on screen, and a child
    // of an unshown widget always reports that it is not visible.
    EXPECT_FALSE(c->VScrollbar()->isHidden());
    // The bar counts first rows, not pixels. With two rows in view, the last useful position is
    // the row count less 2; five rows, for example, would give the range 0 to 3.
    EXPECT_EQ(c->VScrollbar()->maximum(), c->RowExtent() - 2);
    EXPECT_EQ(c->VScrollbar()->geometry(), c->RowScrollBar().geometry);
    c->VScrollbar()->setValue(1);
    EXPECT_EQ(c->VScrollBarPos(), 1);
    EXPECT_EQ(c->FirstRowInView(), 1);

    // A limit of 0 means no limit. All rows show again, so the bar goes away and the view must
    // return from row 1 to row 0.
    c->SetMaxLines(0);
    render(*c);
    EXPECT_TRUE(c->VScrollbar()->isHidden());
    EXPECT_EQ(c->FirstRowInView(), 0);
}

TEST_P(TabPaint, ScrollerButtonEventGetsItsCodes)
{
    ApplyProgramLook(GetParam());
    auto c = strip(nullptr, {}, 200, 80);
    for (int i = 0; i < 12; ++i)
        c->AddTab(QStringLiteral("Folder %1").arg(i));
    std::vector<int> codes;
    c->OnPaintScrollerButton = [&codes](TQRVLCustomTabControl *, QPainter &, int code, const QRect &,
                                        bool &handled) {
        codes.push_back(code);
        handled = true;
    };
    // One render asks the handler for the two buttons, once per button, with down/left first; the
    // expected vector fixes that order too.
    render(*c);
    // Down/left disabled at the start, up/right enabled (1 + 2).
    EXPECT_EQ(codes, (std::vector<int>{0, 3}));
}

TEST_P(TabPaint, BackgroundFollowsTheParentUntilSetExplicitly)
{
    ApplyProgramLook(GetParam());
    QWidget parent;
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, QColor(10, 20, 30));
    parent.setPalette(palette);
    auto c = strip(&parent, {"One"});
    EXPECT_EQ(c->BackgroundColor(), ColorFromRGB(10, 20, 30));
    palette.setColor(QPalette::Window, QColor(40, 50, 60));
    // Qt passes a palette change on to the children at once, so the new colour can be read without
    // a render in between.
    parent.setPalette(palette);
    EXPECT_EQ(c->BackgroundColor(), ColorFromRGB(40, 50, 60));
    EXPECT_TRUE(c->ParentBackgroundColor());

    // Setting a colour ends the link to the parent. The flag turns false, and the palette change
    // that follows must leave the strip's colour as it is.
    c->SetBackgroundColor(ColorFromRGB(1, 1, 1));
    EXPECT_FALSE(c->ParentBackgroundColor());
    palette.setColor(QPalette::Window, QColor(70, 80, 90));
    parent.setPalette(palette);
    EXPECT_EQ(c->BackgroundColor(), ColorFromRGB(1, 1, 1));
}

TEST_P(TabPaint, NewLookTakesTheMenuFontsSize)
{
    ApplyProgramLook(GetParam());
    const QFont original = QApplication::font("QMenu");
    QFont menu = original;
    menu.setPointSize(15);
    // This font belongs to the whole application, so the last line of the test puts the original
    // back. The checks between are `EXPECT`s because they let the test run on to that line; a
    // failing `ASSERT` would return early and leave size 15 for later tests.
    QApplication::setFont(menu, "QMenu");
    auto c = strip(nullptr, {"One"});
    c->SetNewLook(true);
    EXPECT_EQ(c->TextFont().pointSize(), 15);
    EXPECT_EQ(c->TabHeight(), 24);
    QApplication::setFont(original, "QMenu");
}

TEST_F(TabPaint, PaintColorScopeResolvesEachSystemColourOnce)
{
    ApplyProgramLook(false);
    const TColor light = ResolveTabColor(clWindow);
    {
        const PaintColorScope outer;
        // This lookup comes before the look changes to dark. As long as the outer scope lives,
        // later lookups must repeat its answer, so one painting never mixes the colours of two
        // looks.
        EXPECT_EQ(ResolveTabColor(clWindow), light);
        ApplyProgramLook(true);
        const PaintColorScope inner; // nested scopes share the outer one's colours
        EXPECT_EQ(ResolveTabColor(clWindow), light);
        // An explicit RGB value is no system colour and comes back unchanged, inside a scope as
        // well.
        EXPECT_EQ(ResolveTabColor(ColorFromRGB(1, 2, 3)), ColorFromRGB(1, 2, 3));
    }
    EXPECT_NE(ResolveTabColor(clWindow), light); // outside a paint the palette is read again
}

// Runs the parameterised tests for both looks and names the runs, so a failure reads as ending in
// `/Light` or `/Dark` and not in a bare number.
INSTANTIATE_TEST_SUITE_P(LightAndDark, TabPaint, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Dark" : "Light"; });

// --- screenshots --------------------------------------------------------------------------------

class TabScreenshots : public TabPaint
{
protected:
    // Goes into the screenshot's file name, so the dark run does not overwrite the picture of the
    // light one.
    QString theme() const { return GetParam() ? QStringLiteral("dark") : QStringLiteral("light"); }
};

TEST_P(TabScreenshots, TopStrip)
{
    ApplyProgramLook(GetParam());
    QWidget window;
    window.resize(420, 160);
    auto c = strip(&window, {"&General", "Addresses", "Notes", "Pictures", "Links"}, 400, 140);
    c->move(10, 10);
    c->SetUseColoredTabs(true);
    c->Tabs().Items(3)->Color = ColorFromRGB(255, 230, 150);
    c->Tabs().Items(4)->Enabled = false;
    c->SetTabIndex(1);
    // The label is placed from the card's interior before anything has been painted, so the layout
    // has to be brought up to date by hand.
    c->UpdateLayout();
    auto label = new QLabel(QStringLiteral("Card contents"), c.get());
    const EdgeRect inner = c->CardInteriorRect();
    label->setGeometry(inner.Left + 18, inner.Top + 18, 200, 20);
    const QString path = qrvltest::saveScreenshot(&window, "tabs_top_" + theme());
    const QImage shot(path);
    ASSERT_FALSE(shot.isNull());
    const EdgeRect card = c->CardRect(0);
    // The picture shows the whole window, and the strip sits at (10, 10) in it, so 10 is added to
    // the strip's own coordinates. Staying 20 pixels inside the corner avoids the frame and the
    // shadow.
    EXPECT_EQ(shot.pixelColor(10 + card.Right - 20, 10 + card.Bottom - 20), rgb(c->Color()));
}

TEST_P(TabScreenshots, NewLookBottomStripOfThreeRowsWithAddButton)
{
    ApplyProgramLook(GetParam());
    QWidget window;
    window.resize(440, 200);
    auto c = strip(&window, {}, 420, 180);
    c->move(10, 10);
    c->SetNewLook(true);
    c->SetTabOrientation(toBottom);
    c->SetMultiLine(true);
    c->HighlightSelectedTab = true;
    c->SetOnPaintAddButton(paintPlus);
    const char *names[] = {"Inbox",    "Drafts",   "Sent",        "Archive", "Receipts", "Travel", "Family",
                           "Projects", "Invoices", "Newsletters", "Spam",    "Trash",    "Later"};
    for (const char *name : names)
        c->AddTab(QString::fromUtf8(name));
    c->Tabs().Items(6)->Color = ColorFromRGB(250, 210, 210);
    c->SetTabIndex(4);
    const QString path = qrvltest::saveScreenshot(&window, "tabs_newlook_bottom_" + theme());
    // Thirteen captions in 420 pixels must wrap into exactly three rows, and the add button must
    // have been given one of the rows.
    EXPECT_EQ(c->RowExtent(), 3);
    EXPECT_GE(c->AddButtonRow(), 0);
    const QImage shot(path);
    const EdgeRect selected = c->TabClientRect(4);
    const QColor bar = GetParam() ? QColor(70, 160, 225) : QColor(30, 139, 205);
    EXPECT_EQ(
        shot.pixelColor(10 + (selected.Left + selected.Right) / 2, 10 + std::min(selected.Bottom, 180) - 1),
        bar);
}

TEST_P(TabScreenshots, RowLimitedStripScrolledToItsLastRows)
{
    ApplyProgramLook(GetParam());
    QWidget window;
    window.resize(420, 200);
    auto c = strip(&window, {}, 400, 180);
    c->move(10, 10);
    c->SetNewLook(true);
    c->SetTabOrientation(toBottom);
    c->SetMultiLine(true);
    c->HighlightSelectedTab = true;
    c->SetFlatColor(clBtnShadow); // visible frame lines
    for (int i = 0; i < 24; ++i)
        c->AddTab(QStringLiteral("Folder %1").arg(i));
    c->SetMaxLines(2);
    c->SetTabIndex(23);
    const QString path = qrvltest::saveScreenshot(&window, "tabs_row_limit_" + theme());
    ASSERT_NE(c->VScrollbar(), nullptr);
    // Selecting the last tab must have scrolled the rows as far as they go: the first row in view
    // is then the row count less the two visible ones.
    EXPECT_EQ(c->VScrollBarPos(), c->RowExtent() - 2);
    const QImage shot(path);
    // The last row is in view and its tab text is drawn.
    EdgeRect r = c->TabClientRect(23);
    EXPECT_TRUE(c->IsTabInView(23, false));
    // The tab strip fills the lowest `TabAreaDepth()` pixels of the control, so a tab that is
    // really in view cannot start above that band.
    EXPECT_GE(r.Top, c->ClientHeight() - c->TabAreaDepth());
}

TEST_P(TabScreenshots, LeftStrip)
{
    ApplyProgramLook(GetParam());
    QWidget window;
    window.resize(320, 260);
    auto c = strip(&window, {"Today", "Calendar", "To-dos", "Notes"}, 300, 240);
    c->move(10, 10);
    c->SetTabOrientation(toLeft);
    c->SetTextOrientation(orVertical);
    c->SetTabIndex(2);
    const QString path = qrvltest::saveScreenshot(&window, "tabs_left_" + theme());
    const QImage shot(path);
    // Vertical text leaves text-coloured pixels inside the selected tab.
    EdgeRect r = c->TabClientRect(2);
    // Moves the rectangle from strip to window coordinates; the inset after it drops the frame, so
    // a pixel that differs from the face colour must come from the text.
    r.Offset(10, 10);
    r.Inflate(-4, -6);
    bool text = false;
    for (int y = r.Top; y < r.Bottom && !text; ++y)
        for (int x = r.Left; x < r.Right && !text; ++x)
            text = shot.pixelColor(x, y) != rgb(c->Color());
    EXPECT_TRUE(text);
}

// Strips on all four sides in both looks, as a form would place them.
TEST_P(TabScreenshots, AllSidesBothLooks)
{
    ApplyProgramLook(GetParam());
    QWidget window;
    auto grid = new QGridLayout(&window);
    std::vector<TQRVLCustomTabControl *> strips;
    for (int look = 0; look < 2; ++look)
        for (TQRVLTabOrientation side : {toTop, toBottom, toLeft, toRight}) {
            // `release` hands the strip over to the window, its parent, which deletes it at the
            // end. The plain pointers in `strips` are therefore valid only while the window lives.
            auto c = strip(&window, {"Mail", "Calendar", "Contacts"}, 230, 150).release();
            c->setMinimumSize(230, 150);
            c->SetNewLook(look == 1);
            c->SetTabOrientation(side);
            if (side == toLeft || side == toRight) {
                c->SetTabHeight(0); // vertical rows measure their own length
                c->SetTextOrientation(orVertical);
            }
            c->SetTabIndex(1);
            // The look picks the row, and the number of strips made so far picks the column: the
            // fifth strip, the first in the new look, gets 4 % 4 = 0 and starts the second row.
            grid->addWidget(c, look, int(strips.size()) % 4);
            strips.push_back(c);
        }
    window.resize(4 * 240, 2 * 160);
    const QString path = qrvltest::saveScreenshot(&window, "tabs_all_sides_" + theme());
    ASSERT_FALSE(QImage(path).isNull());
    for (TQRVLCustomTabControl *c : strips) {
        const EdgeRect card = c->CardRect(0);
        EXPECT_FALSE(card.IsEmpty());
        EXPECT_FALSE(c->TabClientRect(1).IsEmpty());
    }
}

// The derived fixture is a test suite of its own and needs its own instantiation; the one for
// `TabPaint` does not cover it.
INSTANTIATE_TEST_SUITE_P(LightAndDark, TabScreenshots, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Dark" : "Light"; });

} // namespace
