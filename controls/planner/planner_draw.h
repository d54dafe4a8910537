#pragma once

// What the planners share when they paint: colour arithmetic on 00BBGGRR values, the light and
// dark theme colours, caption capitalisation and the drawing operations each planner calls for
// busy bars, day backgrounds, grid lines, soft shadows, the glow strip, item icons and the
// more-items and bar arrows. The light look counts as the plain system style; the dark look is
// the style whose colours (grid, category buttons) come from DarkStyleColor. UI thread only.

#include "app/core/colors.h"
#include "controls/planner/plan_source.h"

#include <QRect>
#include <QString>

#include <functional>

class QImage;
class QPainter;

TColor MixColors(TColor C1, TColor C2);
TColor DarkerColor(TColor C, int Percent);
// 0 (black) .. 1 (white); clNone counts as the window colour.
double Brightness(TColor C);

// The colours of the dark look that the planners take from the style.
enum TSPStyleColor { scGrid, scCategoryButtonsGradientEnd };
TColor DarkStyleColor(TSPStyleColor Which);
// True while the light look (the plain system style) is shown.
bool PlainSystemStyle();
bool IsDarkTheme();
TColor SelectionColor();
TColor AccentColor();
TColor CaptionTextColor();

// Upper-cases the first character and every one after a separator (space and " ' ( , - . / < [ \ { |),
// lower-cases the rest.
QString UpCaseEveryFirst(const QString &S);
inline int IndexSign(int I)
{
    return I < 0 ? -1 : 1;
}
// Design pixels at 96 dpi to screen pixels; Qt scales for the screen, so this is n.
int Scale(int n);

// Rectangles are Qt rectangles; "Right" and "Bottom" below mean left + width and top + height.
void DrawGradient(QPainter &Canvas, const QRect &Rect, TColor Color1, TColor Color2, bool Horizontal);
void FillBusyBar(QPainter &Canvas, const QRect &Rect, TSPBusyStatus BusyStatus, TColor Color);
// The brush colour FillDayBackground and FillGridLine fill with.
TColor DayBackgroundColor(TColor Color, bool WorkDay);
TColor GridLineColor(TColor Color, bool Strong);
void FillDayBackground(QPainter &Canvas, const QRect &Rect, TColor Color, bool WorkDay);
void FillGridLine(QPainter &Canvas, const QRect &Rect, TColor Color, bool Strong);
// A soft shadow outside the rectangle, to its right and below it, 4 pixels deep.
void DrawShadow(QPainter &Canvas, const QRect &Rect);
// The glow strip over the bottom 3 pixels of the rectangle (nothing when it is lower than that).
void DrawGlow(QPainter &Canvas, const QRect &Rect);

using TSPIconDrawEvent = std::function<void(QObject *Sender, TImageList *AImages, int AIndex,
                                            QPainter &ACanvas, int ALeft, int ATop, int AWidth, int AHeight)>;
// Draws the icons at the leading edge of an item's text rectangle in columns and narrows Rect to
// the room left for the text. Indexes outside the image list are skipped.
void DrawIcons(QPainter &Canvas, QRect &Rect, TImageList *Images, const TSPPlanIcons *Icons, bool RightToLeft,
               const TSPIconDrawEvent &OnDrawIcon = {}, QObject *Sender = nullptr);
// The more-items arrow at the bottom left of Rect (left of it under right-to-left).
void DrawMoreMarker(QPainter &Canvas, const QRect &Rect, bool RightToLeft);
// Arrows telling that items lie above (Up) or below (Down) the rows shown.
void DrawBarArrows(QPainter &Canvas, const QRect &Rect, bool Up, bool Down, bool RightToLeft);

// The shared pictures: 0..4 the shadow tiles (top-right corner, right edge, bottom-right corner,
// bottom edge, bottom-left corner); the named bitmaps by their resource name ("SPGLOW", …).
const QImage &ShadowTile(int Index);
const QImage &PlannerBitmap(const char *Name);
