/*
 * Computes the planners' theme colours and paints the shared parts of their items through the
 * QPainter the caller passes in. Colours go as TColor values through MixColors and DarkerColor,
 * and the fill helpers resolve them to RGB just before painting. The light or dark choice is
 * derived from the brightness of the window colour on every call, so no theme flag is stored here.
 * The only lasting state is two function-local picture caches, the shadow tiles and the named
 * bitmaps, filled on first use. Rectangle edges are taken as exclusive throughout, through rightOf
 * and bottomOf.
 */
#include "controls/planner/planner_draw.h"

#include "app/widgets/colors.h"
#include "app/widgets/image_list.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <array>
#include <cmath>
#include <map>
#include <string>

namespace {

// Halves go to the even neighbour under the default rounding mode, so 2.5 gives 2 and 3.5 gives 4.
int nearest(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

// Windows-style right and bottom edges (exclusive) of a Qt rectangle.
int rightOf(const QRect &r)
{
    return r.left() + r.width();
}
int bottomOf(const QRect &r)
{
    return r.top() + r.height();
}

void fill(QPainter &canvas, const QRect &rect, TColor color)
{
    canvas.fillRect(rect, ToQColor(ColorToRGB(color)));
}

struct StyleColorRow
{
    TSPStyleColor which;
    TColor color;
};
// The dark look's grid and category-button colours, matched to its palette (window 2B2B2B).
constexpr StyleColorRow darkStyleColors[] = {
    {scGrid, ColorFromRGB(0x45, 0x45, 0x45)},
    {scCategoryButtonsGradientEnd, ColorFromRGB(0x33, 0x33, 0x33)},
};

constexpr TColor faceColor = clBtnFace;

} // namespace

// Averages each channel by halving both values before adding, so no channel can overflow into its
// neighbour; FF with 00 gives 7F. Halving drops the odd bit, so two different colours that share a
// channel of FF get FE there. Equal arguments come back unchanged, which also means a system
// colour is returned unresolved.
TColor MixColors(TColor C1, TColor C2)
{
    if (C1 == C2)
        return C1;
    const TColor a = ColorToRGB(C1), b = ColorToRGB(C2);
    // The mask clears the bit that the shift moves from one channel into the top of the next lower
    // one.
    return ((a >> 1) & 0x7F7F7F7F) + ((b >> 1) & 0x7F7F7F7F);
}

// Percent is the share that remains: 80 turns a channel of 200 into 160. The channels are read
// from C directly, so a system colour must go through ColorToRGB first.
TColor DarkerColor(TColor C, int Percent)
{
    auto channel = [Percent](int value) { return nearest(value * Percent / 100.0); };
    return ColorFromRGB(channel(GetRValue(C)), channel(GetGValue(C)), channel(GetBValue(C)));
}

double Brightness(TColor C)
{
    const TColor c = ColorToRGB(C == clNone ? clWindow : C);
    return (0.299 * GetRValue(c) + 0.587 * GetGValue(c) + 0.114 * GetBValue(c)) / 255.0;
}

TColor DarkStyleColor(TSPStyleColor Which)
{
    for (const auto &row : darkStyleColors)
        if (row.which == Which)
            return row.color;
    // A colour without a row in the table comes out black.
    return clBlack;
}

bool PlainSystemStyle()
{
    // The dark look is the program's only styled look, and the only one with a dark window colour.
    return Brightness(clWindow) >= 0.5;
}

bool IsDarkTheme()
{
    return !PlainSystemStyle() && Brightness(clWindow) < 0.5;
}

TColor SelectionColor()
{
    // The literals here and in the next functions are 00BBGGRR: 0x9D5B26 is red 26, green 5B, blue
    // 9D.
    return IsDarkTheme() ? 0x9D5B26 : 0xF9ECE0;
}

TColor AccentColor()
{
    return IsDarkTheme() ? 0xE4AF78 : 0xD37935;
}

TColor CaptionTextColor()
{
    return IsDarkTheme() ? 0xF4F4F4 : 0x5C5E60;
}

// The flag starts true and is then set by the character just passed, so "new-york CITY" becomes
// "New-York City". A digit also uses it up: "3RD" becomes "3rd".
QString UpCaseEveryFirst(const QString &S)
{
    static const QString separators = QStringLiteral(" \"'(,-./<[\\{|");
    QString result = S;
    bool first = true;
    for (QChar &c : result) {
        c = first ? c.toUpper() : c.toLower();
        first = separators.contains(c);
    }
    return result;
}

int Scale(int n)
{
    return nearest(96.0 * n / 96.0);
}

// The end point lies on the exclusive edge, so the last pixel row or column is just short of
// Color2.
void DrawGradient(QPainter &Canvas, const QRect &Rect, TColor Color1, TColor Color2, bool Horizontal)
{
    QLinearGradient gradient(Rect.topLeft(), Horizontal ? QPoint(rightOf(Rect), Rect.top())
                                                        : QPoint(Rect.left(), bottomOf(Rect)));
    gradient.setColorAt(0, ToQColor(ColorToRGB(Color1)));
    gradient.setColorAt(1, ToQColor(ColorToRGB(Color2)));
    Canvas.fillRect(Rect, gradient);
}

// Tentative and busy share the last branch: the item's colour at 80 percent, or green when it has
// none. Free and out of office ignore Color.
void FillBusyBar(QPainter &Canvas, const QRect &Rect, TSPBusyStatus BusyStatus, TColor Color)
{
    TColor color;
    if (BusyStatus == bsFree)
        color = clWhite;
    else if (BusyStatus == bsOutOfOffice)
        color = 0x0000FF;
    else
        color = Color == clNone ? 0x008000 : DarkerColor(ColorToRGB(Color), 80);
    fill(Canvas, Rect, color);
}

// Tints the colour towards the theme's background, with the work day always the brighter of the
// two. In the dark look a channel of FF becomes 3F on a work day and 1F otherwise; in the light
// look a channel of 00 becomes DE and BE. Pure black (dark) and pure white (light) bypass the
// mixing and get fixed backgrounds.
TColor DayBackgroundColor(TColor Color, bool WorkDay)
{
    // Resolved first, so a system colour that stands for black or white also matches the tests
    // below.
    const TColor rgb = ColorToRGB(Color);
    if (IsDarkTheme()) {
        if (rgb == clBlack)
            return ColorToRGB(WorkDay ? clWindow : faceColor);
        TColor c = MixColors(MixColors(rgb, clBlack), clBlack);
        return WorkDay ? c : MixColors(c, clBlack);
    }
    if (rgb == clWhite)
        return WorkDay ? clWhite : 0xF1F1F1;
    TColor c = MixColors(MixColors(rgb, clWhite), clWhite);
    return WorkDay ? MixColors(c, clWhite) : c;
}

// In the light look a colour channel of 00 gives BF for a normal line and 8F for a strong one. In
// the dark look Strong has no effect.
TColor GridLineColor(TColor Color, bool Strong)
{
    if (PlainSystemStyle()) {
        TColor c = MixColors(MixColors(Color, clWhite), clWhite);
        if (Strong)
            c = MixColors(Color, c);
        return MixColors(c, 0xC0C0C0);
    }
    const TColor grid = DarkStyleColor(scGrid);
    if (IsDarkTheme())
        return ColorToRGB(Color) == clBlack ? grid : MixColors(MixColors(Color, grid), clBlack);
    return MixColors(Color, grid);
}

void FillDayBackground(QPainter &Canvas, const QRect &Rect, TColor Color, bool WorkDay)
{
    fill(Canvas, Rect, DayBackgroundColor(Color, WorkDay));
}

void FillGridLine(QPainter &Canvas, const QRect &Rect, TColor Color, bool Strong)
{
    fill(Canvas, Rect, GridLineColor(Color, Strong));
}

// The tiles are built once, on the first call, and the returned reference stays valid until the
// program ends. An Index outside 0..4 throws std::out_of_range.
const QImage &ShadowTile(int Index)
{
    static const std::array<QImage, 5> tiles = [] {
        // Alpha by row, four values per row, left to right; the colour is black.
        static const int alpha[5][4][4] = {
            {{10, 7, 4, 1}, {30, 22, 11, 4}, {60, 45, 22, 7}, {80, 60, 30, 10}},
            {{90, 68, 34, 11}, {90, 68, 34, 11}, {90, 68, 34, 11}, {90, 68, 34, 11}},
            {{80, 60, 30, 10}, {60, 45, 22, 7}, {30, 22, 11, 4}, {10, 7, 4, 1}},
            {{90, 90, 90, 90}, {68, 68, 68, 68}, {34, 34, 34, 34}, {11, 11, 11, 11}},
            {{10, 30, 60, 80}, {7, 22, 45, 60}, {4, 11, 22, 30}, {1, 4, 7, 10}},
        };
        std::array<QImage, 5> made;
        for (int p = 0; p < 5; ++p) {
            made[p] = QImage(4, 4, QImage::Format_ARGB32);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                    made[p].setPixel(x, y, qRgba(0, 0, 0, alpha[p][y][x]));
        }
        return made;
    }();
    return tiles.at(Index);
}

// Loads a picture on first request and keeps it; "SPGLOW" is read from :/planner/spglow.png. A
// file that fails to load is cached as a null image and not tried again. References stay valid as
// more pictures are added, because std::map does not move its entries.
const QImage &PlannerBitmap(const char *Name)
{
    static std::map<std::string, QImage> loaded;
    auto it = loaded.find(Name);
    if (it == loaded.end()) {
        const QString file = QStringLiteral(":/planner/%1.png").arg(QString::fromLatin1(Name).toLower());
        it = loaded.emplace(Name, QImage(file).convertToFormat(QImage::Format_ARGB32)).first;
    }
    return it->second;
}

// Three corner tiles keep their size while the two edge tiles are stretched between them; a height
// of 10 leaves 6 pixels of right edge. Each edge tile is uniform along its stretched direction, so
// the fade keeps its shape.
void DrawShadow(QPainter &Canvas, const QRect &Rect)
{
    const int L = Rect.left(), T = Rect.top(), R = rightOf(Rect), B = bottomOf(Rect);
    const QPainter::CompositionMode mode = Canvas.compositionMode();
    // The tiles are translucent black and must blend with what is already painted; the caller's
    // mode is put back at the end.
    Canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
    Canvas.drawImage(QRect(R, T, 4, 4), ShadowTile(0));
    if (B - T - 4 > 0)
        Canvas.drawImage(QRect(R, T + 4, 4, B - T - 4), ShadowTile(1));
    Canvas.drawImage(QRect(R, B, 4, 4), ShadowTile(2));
    if (R - L - 4 > 0)
        Canvas.drawImage(QRect(L + 4, B, R - L - 4, 4), ShadowTile(3));
    Canvas.drawImage(QRect(L, B, 4, 4), ShadowTile(4));
    Canvas.setCompositionMode(mode);
}

void DrawGlow(QPainter &Canvas, const QRect &Rect)
{
    const QImage &glow = PlannerBitmap("SPGLOW");
    if (Rect.height() < glow.height())
        return;
    Canvas.drawImage(QRect(Rect.left(), bottomOf(Rect) - glow.height(), Rect.width(), glow.height()), glow);
}

// Stacks icons downwards and opens a new column towards the text when the next one would cross the
// bottom. With 16-pixel icons in a height of 40, the tops are 0 and 18; a third would end at 52,
// so it starts the next column at 0.
void DrawIcons(QPainter &Canvas, QRect &Rect, TImageList *Images, const TSPPlanIcons *Icons, bool RightToLeft,
               const TSPIconDrawEvent &OnDrawIcon, QObject *Sender)
{
    if (!Images || !Icons || Images->Count() == 0)
        return;
    const int W = Images->Width(), H = Images->Height();
    const int left = Rect.left(), top = Rect.top(), right = rightOf(Rect), bottom = bottomOf(Rect);
    // Below two icon heights each column holds one icon, centred: height 20 with 16-pixel icons
    // gives an offset of 2.
    const int firstTop = Rect.height() >= 2 * H ? top : (top + bottom - H + 1) / 2;
    int edge = RightToLeft ? right : left;
    int boxLeft = RightToLeft ? right - W : left;
    int boxBottom = top;
    bool first = true;
    for (int i = 0; i < Icons->Count(); ++i) {
        const int index = Icons->GetItem(i);
        if (index < 0 || index >= Images->Count())
            continue;
        int boxTop = first ? firstTop : boxBottom + Scale(6) - 4;
        if (!first && boxTop + H > bottom) {
            boxTop = firstTop;
            boxLeft += RightToLeft ? -W : W;
        }
        first = false;
        boxBottom = boxTop + H;
        // The room kept free for the text lies behind the icons: on the right, or on the left
        // under right-to-left (checking the right there would skip every icon).
        const bool noRoom = RightToLeft ? boxLeft < left + Scale(12) || boxLeft + W > right
                                        : boxLeft + W > right - Scale(12) || boxLeft < left;
        // Columns only move further from the leading edge, so once one icon lacks room the later
        // ones do too, and edge stays at the last icon drawn.
        if (noRoom)
            continue;
        edge = RightToLeft ? boxLeft : boxLeft + W;
        // The handler gets a height cut off at the rectangle's bottom.
        const int shownBottom = std::min(boxBottom, bottom);
        if (OnDrawIcon)
            OnDrawIcon(Sender, Images, index, Canvas, boxLeft, boxTop, W, shownBottom - boxTop);
        else
            Images->Draw(Canvas, boxLeft, boxTop, index);
    }
    if (RightToLeft) {
        const int newRight = std::max(edge - Scale(1), left);
        // QRect's right edge is inclusive, hence the minus one; when newRight equals left the
        // width becomes 0.
        Rect.setRight(newRight - 1);
    } else {
        const int newLeft = std::min(edge + Scale(2), right);
        Rect.setLeft(newLeft);
    }
}

void DrawMoreMarker(QPainter &Canvas, const QRect &Rect, bool RightToLeft)
{
    const QImage &arrow = PlannerBitmap("SPMORELTR");
    const int W = Scale(arrow.width()), H = Scale(arrow.height());
    const int x = RightToLeft ? Rect.left() - W : Rect.left();
    Canvas.drawImage(QRect(x, bottomOf(Rect) - H - 2, W, H), arrow);
}

// Both pictures are drawn at their own size. The offsets 21 and 8 are fixed distances from the
// right and bottom edges, so pictures of another size need them adjusted.
void DrawBarArrows(QPainter &Canvas, const QRect &Rect, bool Up, bool Down, bool RightToLeft)
{
    const int x = RightToLeft ? Rect.left() : rightOf(Rect) - 21;
    if (Up)
        Canvas.drawImage(x, Rect.top(), PlannerBitmap(RightToLeft ? "SPBARUPRIGHT" : "SPBARUPLEFT"));
    if (Down)
        Canvas.drawImage(x, bottomOf(Rect) - 8,
                         PlannerBitmap(RightToLeft ? "SPBARDOWNRIGHT" : "SPBARDOWNLEFT"));
}
