/*
 * Draws the weather icons in code at 12, 16 and 20 pixels and maps forecast codes to image indexes
 * and back. For each entry of Codes, makeList parses the name into a Scene and paints it with the
 * SizeStyle of that size, so list position, code position and icon index are the same number.
 * Painting runs from back to front: sun or moon, cloud, falling marks, bolt. Clouds and bolts
 * first erase a ring around themselves, so the drawing order is part of the look. Each list is
 * built on first use and then kept.
 */
#include "modules/calendar/weather_icons.h"

#include "app/widgets/image_list.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace WeatherArt {
namespace {

// The order is the image index: forecasts name their icons by these codes. Six of them are
// spelled "lightss…", and are looked up as spelled.
constexpr std::array<const char *, WeatherIconCount> Codes = {
    "clearsky_day",
    "clearsky_night",
    "clearsky_polartwilight",
    "cloudy",
    "fair_day",
    "fair_night",
    "fair_polartwilight",
    "fog",
    "heavyrain",
    "heavyrainandthunder",
    "heavyrainshowers_day",
    "heavyrainshowers_night",
    "heavyrainshowers_polartwilight",
    "heavyrainshowersandthunder_day",
    "heavyrainshowersandthunder_night",
    "heavyrainshowersandthunder_polartwilight",
    "heavysleet",
    "heavysleetandthunder",
    "heavysleetshowers_day",
    "heavysleetshowers_night",
    "heavysleetshowers_polartwilight",
    "heavysleetshowersandthunder_day",
    "heavysleetshowersandthunder_night",
    "heavysleetshowersandthunder_polartwilight",
    "heavysnow",
    "heavysnowandthunder",
    "heavysnowshowers_day",
    "heavysnowshowers_night",
    "heavysnowshowers_polartwilight",
    "heavysnowshowersandthunder_day",
    "heavysnowshowersandthunder_night",
    "heavysnowshowersandthunder_polartwilight",
    "lightrain",
    "lightrainandthunder",
    "lightrainshowers_day",
    "lightrainshowers_night",
    "lightrainshowers_polartwilight",
    "lightrainshowersandthunder_day",
    "lightrainshowersandthunder_night",
    "lightrainshowersandthunder_polartwilight",
    "lightsleet",
    "lightsleetandthunder",
    "lightsleetshowers_day",
    "lightsleetshowers_night",
    "lightsleetshowers_polartwilight",
    "lightsnow",
    "lightsnowandthunder",
    "lightsnowshowers_day",
    "lightsnowshowers_night",
    "lightsnowshowers_polartwilight",
    "lightssleetshowersandthunder_day",
    "lightssleetshowersandthunder_night",
    "lightssleetshowersandthunder_polartwilight",
    "lightssnowshowersandthunder_day",
    "lightssnowshowersandthunder_night",
    "lightssnowshowersandthunder_polartwilight",
    "partlycloudy_day",
    "partlycloudy_night",
    "partlycloudy_polartwilight",
    "rain",
    "rainandthunder",
    "rainshowers_day",
    "rainshowers_night",
    "rainshowers_polartwilight",
    "rainshowersandthunder_day",
    "rainshowersandthunder_night",
    "rainshowersandthunder_polartwilight",
    "sleet",
    "sleetandthunder",
    "sleetshowers_day",
    "sleetshowers_night",
    "sleetshowers_polartwilight",
    "sleetshowersandthunder_day",
    "sleetshowersandthunder_night",
    "sleetshowersandthunder_polartwilight",
    "snow",
    "snowandthunder",
    "snowshowers_day",
    "snowshowers_night",
    "snowshowers_polartwilight",
    "snowshowersandthunder_day",
    "snowshowersandthunder_night",
    "snowshowersandthunder_polartwilight",
};

// None is the value for codes without a time suffix; the scenes those codes produce draw no sun or
// moon.
enum class Light { None, Day, Night, Twilight };
enum class Sky { Clear, Fair, PartlyCloudy, Cloudy, Fog, Falling };
enum class Fall { None, Rain, Sleet, Snow };

// What an icon shows, read from the words of its code.
struct Scene
{
    // Clear is also the fallback: "clearsky" matches none of the words sceneOf tests and simply
    // keeps this default.
    Sky sky = Sky::Clear;
    Fall fall = Fall::None;
    // Indexes the mark counts in SizeStyle, so it must stay within 0 to 2.
    int strength = 1; // 0 light, 1 moderate, 2 heavy
    bool showers = false;
    bool thunder = false;
    Light light = Light::None;
};

// Removes Word from the front of Rest and returns true, or leaves Rest untouched and returns
// false, so calls can be chained to read a code from left to right.
bool cutWord(QStringView &Rest, QLatin1String Word)
{
    if (!Rest.startsWith(Word))
        return false;
    Rest = Rest.mid(Word.size());
    return true;
}

// Reads a code by cutting words off its front. "heavyrainshowersandthunder_night" gives Night,
// then strength 2, Rain, showers and thunder.
Scene sceneOf(const QString &Code)
{
    Scene s;
    QStringView rest(Code);
    if (const qsizetype bar = Code.indexOf(QLatin1Char('_')); bar >= 0) {
        const QStringView time = rest.mid(bar + 1);
        // Any suffix other than day and night counts as twilight.
        s.light = time == QLatin1String("day")     ? Light::Day
                  : time == QLatin1String("night") ? Light::Night
                                                   : Light::Twilight;
        rest = rest.left(bar);
    }
    // Strength has to be cut before the kind of fall, because each cut only looks at the front of
    // what is left. Without either word the strength stays at 1.
    if (cutWord(rest, QLatin1String("heavy"))) {
        s.strength = 2;
    } else if (cutWord(rest, QLatin1String("light"))) {
        s.strength = 0;
        // Drops the doubled letter: "lightssleetshowersandthunder" is "ssleetshowersandthunder"
        // after the first cut and "sleetshowersandthunder" here, which the tests below can match.
        if (rest.startsWith(QLatin1String("ssleet")) || rest.startsWith(QLatin1String("ssnow")))
            rest = rest.mid(1);
    }
    if (cutWord(rest, QLatin1String("rain")))
        s.fall = Fall::Rain;
    else if (cutWord(rest, QLatin1String("sleet")))
        s.fall = Fall::Sleet;
    else if (cutWord(rest, QLatin1String("snow")))
        s.fall = Fall::Snow;
    // "showers" must be cut before "andthunder", the order in which the codes spell them; the
    // other way round, thunder would be missed in a shower code.
    if (s.fall != Fall::None) {
        s.sky = Sky::Falling;
        s.showers = cutWord(rest, QLatin1String("showers"));
        s.thunder = cutWord(rest, QLatin1String("andthunder"));
    } else if (rest == QLatin1String("fair")) {
        s.sky = Sky::Fair;
    } else if (rest == QLatin1String("partlycloudy")) {
        s.sky = Sky::PartlyCloudy;
    } else if (rest == QLatin1String("cloudy")) {
        s.sky = Sky::Cloudy;
    } else if (rest == QLatin1String("fog")) {
        s.sky = Sky::Fog;
    }
    return s;
}

// Where each element sits at one icon size. Small sizes get fewer and simpler marks: no rays on
// small suns, streaks for drops and dots for flakes at 12 pixels.
struct SizeStyle
{
    // Edge of the square image in pixels. All rectangles and lines below are in pixels from its
    // top left corner, and the designated initialisers of the styles must follow this field order.
    int size;
    // Visible edge width of a cloud; the other shapes scale their edges from it.
    qreal outline;
    qreal gap; // cleared ring around a cloud, so it stands off what lies behind it
    qreal rayWidth;
    qreal rayMinBody; // bodies narrower than this get no rays
    // The body rectangles are square in all three styles. The sun and moon take their radius from
    // the width alone, so a taller rectangle would not give a taller body.
    QRectF clearBody;
    QRectF fairBody, fairCloud;
    QRectF partlyBody, partlyCloud;
    QRectF cloudyBack, cloudyFront;
    // Steady fall uses fallCloud alone, while showers use showerBody with showerCloud over it. The
    // marks of both go into fallArea, which begins below either cloud.
    QRectF fallCloud, showerBody, showerCloud, fallArea;
    // Begins above the lower edge of the fall clouds, so the bolt seems to come out of the cloud.
    QRectF bolt;
    QRectF fogCloud;
    // Unused entries stay null lines, which drawScene skips.
    std::array<QLineF, 4> fogBands;
    qreal fogBandWidth;
    // Indexed by Scene::strength: light, moderate, heavy.
    std::array<int, 3> counts;      // marks per strength
    std::array<int, 3> sleetCounts; // a drop and a flake at least
    bool tearDrops;
    qreal flakeRadius; // 0: flakes are dots
};

// A partly cloudy sun is exactly 12 wide here and keeps its rays; the 10.5 wide shower sun falls
// below rayMinBody and is a plain disc.
const SizeStyle Style20 = {
    .size = 20,
    .outline = 1.0,
    .gap = 1.0,
    .rayWidth = 1.5,
    .rayMinBody = 12,
    .clearBody = QRectF(0.5, 0.5, 19, 19),
    .fairBody = QRectF(0, 0, 15, 15),
    .fairCloud = QRectF(7.5, 10.5, 12, 8.5),
    .partlyBody = QRectF(0, 0, 12, 12),
    .partlyCloud = QRectF(2.5, 6.5, 17, 12),
    .cloudyBack = QRectF(6.5, 2.5, 13, 9),
    .cloudyFront = QRectF(0.5, 6.5, 16, 11.5),
    .fallCloud = QRectF(0.5, 1, 19, 10.5),
    .showerBody = QRectF(0, 0, 10.5, 10.5),
    .showerCloud = QRectF(3.5, 3, 16, 9),
    .fallArea = QRectF(2, 12.5, 16, 7.5),
    .bolt = QRectF(8, 9, 5.5, 11),
    .fogCloud = QRectF(2.5, 0.5, 15, 9),
    .fogBands = {QLineF(1.5, 12.5, 14.5, 12.5), QLineF(4.5, 15.5, 18.5, 15.5), QLineF(2, 18.5, 16, 18.5),
                 QLineF()},
    .fogBandWidth = 1.8,
    .counts = {2, 3, 4},
    .sleetCounts = {2, 3, 4},
    .tearDrops = true,
    .flakeRadius = 2.1,
};

// At this size the fair sun, 12 wide, still has rays, but the partly cloudy one at 9.5 does not.
const SizeStyle Style16 = {
    .size = 16,
    .outline = 1.0,
    .gap = 1.0,
    .rayWidth = 1.3,
    .rayMinBody = 12,
    .clearBody = QRectF(0.5, 0.5, 15, 15),
    .fairBody = QRectF(0, 0, 12, 12),
    .fairCloud = QRectF(6, 8.5, 9.5, 7),
    .partlyBody = QRectF(0, 0, 9.5, 9.5),
    .partlyCloud = QRectF(1.5, 5.5, 14, 10),
    .cloudyBack = QRectF(5.5, 1.5, 10, 7.5),
    .cloudyFront = QRectF(0.5, 5.5, 13, 9.5),
    .fallCloud = QRectF(0.5, 0.5, 15, 8.5),
    .showerBody = QRectF(0, 0, 8.5, 8.5),
    .showerCloud = QRectF(2.5, 2, 13, 7.5),
    .fallArea = QRectF(1.5, 10, 13, 6),
    .bolt = QRectF(6.5, 7.5, 4.5, 8.5),
    .fogCloud = QRectF(2.5, 0.5, 11, 7),
    .fogBands = {QLineF(1, 9.5, 11.5, 9.5), QLineF(3.5, 12, 15, 12), QLineF(1.5, 14.5, 12.5, 14.5), QLineF()},
    .fogBandWidth = 1.5,
    .counts = {2, 3, 4},
    .sleetCounts = {2, 3, 4},
    .tearDrops = true,
    .flakeRadius = 1.7,
};

// Light rain has a single mark here, but light sleet keeps two, since one mark could not show both
// a drop and a flake.
const SizeStyle Style12 = {
    .size = 12,
    .outline = 0.9,
    .gap = 0.8,
    .rayWidth = 1.1,
    .rayMinBody = 10,
    .clearBody = QRectF(0, 0, 12, 12),
    .fairBody = QRectF(0, 0, 9, 9),
    .fairCloud = QRectF(4, 6, 8, 5.5),
    .partlyBody = QRectF(0, 0, 7.5, 7.5),
    .partlyCloud = QRectF(1, 4, 11, 7.5),
    .cloudyBack = QRectF(4, 1.5, 8, 5.5),
    .cloudyFront = QRectF(0, 4, 10, 7),
    .fallCloud = QRectF(0.5, 0.5, 11, 7),
    .showerBody = QRectF(0, 0, 6, 6),
    .showerCloud = QRectF(2, 2, 10, 6),
    .fallArea = QRectF(1, 8, 10, 4),
    .bolt = QRectF(4.5, 5, 3.5, 7),
    .fogCloud = QRectF(2.5, 0, 7.5, 5.5),
    .fogBands = {QLineF(0.7, 7, 9, 7), QLineF(3, 9.2, 11.3, 9.2), QLineF(1, 11.3, 9.8, 11.3), QLineF()},
    .fogBandWidth = 1.3,
    .counts = {1, 2, 3},
    .sleetCounts = {2, 3, 4},
    .tearDrops = false,
    .flakeRadius = 0,
};

// SunFill also colours the rays, TwilightEdge the horizon line and MoonEdge the star, so changing
// one of these alters more than its own shape.
const QColor SunFill(0xFF, 0xB3, 0x1A);
const QColor SunEdge(0xE0, 0x86, 0x00);
const QColor TwilightFill(0xFF, 0x84, 0x3C);
const QColor TwilightEdge(0xC8, 0x50, 0x22);
const QColor MoonFill(0xF1, 0xE4, 0xA8);
const QColor MoonEdge(0x9C, 0x86, 0x3E);
const QColor RainColour(0x24, 0x74, 0xE0);
const QColor SnowColour(0x4B, 0xA8, 0xEC);
const QColor BoltFill(0xFF, 0xCC, 0x1F);
const QColor BoltEdge(0xB0, 0x74, 0x00);
const QColor FogColour(0x8C, 0x97, 0xA3);

struct CloudShade
{
    QColor fill;
    QColor edge;
};

// Heavier weather darkens the cloud.
const CloudShade CloudLight{QColor(0xF4, 0xF6, 0xF8), QColor(0x84, 0x90, 0x9D)};
const CloudShade CloudModerate{QColor(0xD6, 0xDC, 0xE3), QColor(0x6A, 0x76, 0x83)};
const CloudShade CloudHeavy{QColor(0xA9, 0xB3, 0xBE), QColor(0x4F, 0x59, 0x64)};
// A darker fill than CloudModerate, with the same edge, so that the rear cloud of a cloudy sky
// recedes behind the front one.
const CloudShade CloudBack{QColor(0xB9, 0xC2, 0xCC), QColor(0x6A, 0x76, 0x83)};

// A cloud as overlapping shapes: a flat base and two bumps. Its outline comes from stroking the
// shapes wide and filling them over the stroke, which leaves no seams where the shapes meet.
QPainterPath cloudShapes(const QRectF &R)
{
    const qreal h = R.height();
    const qreal w = R.width();
    const qreal baseTop = R.top() + h * 0.45;
    const qreal baseHeight = R.bottom() - baseTop;
    QPainterPath shapes;
    // With the default odd-even rule the areas where the shapes overlap would turn into holes.
    shapes.setFillRule(Qt::WindingFill);
    shapes.addRoundedRect(QRectF(R.left(), baseTop, w, baseHeight), baseHeight / 2, baseHeight / 2);
    // The smaller of the two limits keeps the bumps in proportion: a 15 by 10 cloud gets min(4.7,
    // 4.5) = 4.5, so the width decides; in a flatter cloud the height does.
    const qreal big = std::min(h * 0.47, w * 0.3);
    const qreal small = std::min(h * 0.34, w * 0.22);
    // The centre lies one radius below the top, so the large bump just touches the upper edge of
    // the rectangle.
    shapes.addEllipse(QPointF(R.left() + w * 0.6, R.top() + big), big, big);
    shapes.addEllipse(QPointF(R.left() + w * 0.3, R.bottom() - baseHeight / 2 - small * 0.55), small, small);
    return shapes;
}

// Paints three layers over the same shapes: an erasing stroke, the edge colour, then the fill.
// Whatever should show behind the cloud must already be drawn.
void drawCloud(QPainter &P, const SizeStyle &S, const QRectF &R, const CloudShade &Shade)
{
    const qreal e = S.outline;
    // Inset by the edge width, because the edge stroke reaches that far outside the shapes and
    // would otherwise leave R.
    const QPainterPath shapes = cloudShapes(R.adjusted(e, e, -e, -e));
    P.save();
    P.setCompositionMode(QPainter::CompositionMode_Clear);
    // Half of a stroke lies outside its path. With an outline and gap of 1, erasing reaches 2
    // pixels out and the edge stroke below covers 1, leaving a clear ring 1 pixel wide.
    P.setPen(QPen(Qt::black, 2 * (e + S.gap), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    P.setBrush(Qt::black);
    P.drawPath(shapes);
    // Brings back normal composition; without it the edge and fill would erase too.
    P.restore();
    P.setPen(QPen(Shade.edge, 2 * e, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    P.setBrush(Shade.edge);
    P.drawPath(shapes);
    P.setPen(Qt::NoPen);
    P.setBrush(Shade.fill);
    P.drawPath(shapes);
}

// Bodies narrower than this are drawn without an edge.
constexpr qreal SmallBody = 9.5;

// Draws rays from distance From to distance To around C, at angles counted counter-clockwise from
// the right. LastDegrees is included, so a full circle in steps of 45 ends at 315 to avoid drawing
// the first ray twice.
void drawRays(QPainter &P, const SizeStyle &S, QPointF C, qreal From, qreal To, const QColor &Colour,
              int FirstDegrees, int LastDegrees, int Step)
{
    P.setPen(QPen(Colour, S.rayWidth, Qt::SolidLine, Qt::RoundCap));
    for (int a = FirstDegrees; a <= LastDegrees; a += Step) {
        const qreal rad = qDegreesToRadians(qreal(a));
        // The sine is negated because y grows downwards in the image.
        const QPointF d(std::cos(rad), -std::sin(rad));
        P.drawLine(C + d * From, C + d * To);
    }
}

// Fits the disc and its rays into R. A 19 pixel body with 1.5 pixel rays has an outer reach of
// 8.75 and a disc radius of 4.9, with rays from 6.3 outwards; without rays the disc takes the
// whole reach.
void drawSun(QPainter &P, const SizeStyle &S, const QRectF &R)
{
    const QPointF c = R.center();
    // Half the ray width is held back so that the round caps stay inside R.
    const qreal outer = R.width() / 2 - S.rayWidth / 2;
    const bool rays = R.width() >= S.rayMinBody;
    const qreal r = rays ? outer * 0.56 : outer;
    if (rays)
        drawRays(P, S, c, r + std::max(1.0, outer * 0.16), outer, SunFill, 0, 315, 45);
    // Small discs stay plain: an edge would eat most of their colour.
    P.setPen(R.width() >= SmallBody ? QPen(SunEdge, S.outline * 0.8) : QPen(Qt::NoPen));
    P.setBrush(SunFill);
    // The radius shrinks by half the edge pen, which puts the outer rim of the edge at r.
    P.drawEllipse(c, r - S.outline * 0.4, r - S.outline * 0.4);
}

// Cuts a second circle out of the upper right of a disc to leave a crescent. With a star the moon
// is slightly smaller and shifted down and left, making room on the side of the bite.
void drawMoon(QPainter &P, const SizeStyle &S, const QRectF &R, bool Star)
{
    const qreal r = R.width() / 2 - S.outline / 2 - (Star ? R.width() * 0.04 : 0);
    const QPointF c = R.center() + (Star ? QPointF(-R.width() * 0.04, R.width() * 0.04) : QPointF());
    QPainterPath disc;
    disc.addEllipse(c, r, r);
    QPainterPath bite;
    bite.addEllipse(c + QPointF(r * 0.6, -r * 0.5), r * 0.76, r * 0.76);
    P.setPen(QPen(MoonEdge, S.outline * 0.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    P.setBrush(MoonFill);
    P.drawPath(disc.subtracted(bite));
    if (Star) {
        // A small four-pointed star in the bite.
        const QPointF s = c + QPointF(r * 0.75, -r * 0.55);
        const qreal k = R.width() * 0.12;
        QPainterPath star;
        star.moveTo(s + QPointF(0, -k));
        // Using the centre as the control point of each curve pulls the sides inwards and gives
        // the star its thin points.
        star.quadTo(s, s + QPointF(k, 0));
        star.quadTo(s, s + QPointF(0, k));
        star.quadTo(s, s + QPointF(-k, 0));
        star.quadTo(s, s + QPointF(0, -k));
        P.setPen(Qt::NoPen);
        P.setBrush(MoonEdge);
        P.drawPath(star);
    }
}

// The sun low on the horizon: half a disc over a horizon line, rays only upwards.
void drawTwilight(QPainter &P, const SizeStyle &S, const QRectF &R)
{
    // Placed below the middle, since only the upper half of the disc is drawn.
    const qreal horizon = R.top() + R.height() * 0.66;
    const QPointF c(R.center().x(), horizon);
    const qreal outer = R.width() / 2 - S.rayWidth / 2;
    const bool rays = R.width() >= S.rayMinBody;
    const qreal r = rays ? outer * 0.56 : outer * 0.85;
    if (rays)
        drawRays(P, S, c, r + std::max(1.0, outer * 0.16), outer * 0.95, TwilightFill, 0, 180, 45);
    QPainterPath half;
    half.moveTo(c + QPointF(r, 0));
    // Positive angles run counter-clockwise in Qt, so this is the upper half, starting at the
    // point moveTo has set. Closing the path adds the flat side.
    half.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 0, 180);
    half.closeSubpath();
    P.setPen(R.width() >= SmallBody ? QPen(TwilightEdge, S.outline * 0.8) : QPen(Qt::NoPen));
    P.setBrush(TwilightFill);
    P.drawPath(half);
    P.setPen(QPen(TwilightEdge, S.outline * 1.2, Qt::SolidLine, Qt::RoundCap));
    // The pen is 1.2 outlines wide, so moving it down by 0.6 lets its upper side meet the flat
    // side of the disc.
    const qreal y = horizon + S.outline * 0.6;
    P.drawLine(QPointF(R.left() + S.outline, y), QPointF(R.right() - S.outline, y));
}

// Picks the body for the time of day. Day and None both draw the sun, and Star matters only at
// night.
void drawBody(QPainter &P, const SizeStyle &S, const QRectF &R, Light L, bool Star = false)
{
    switch (L) {
    case Light::Night:
        drawMoon(P, S, R, Star);
        break;
    case Light::Twilight:
        drawTwilight(P, S, R);
        break;
    default:
        drawSun(P, S, R);
    }
}

void drawBolt(QPainter &P, const SizeStyle &S, const QRectF &R)
{
    // Corners as fractions of the rectangle, in order around the zigzag, so the bolt scales with
    // any R.
    static const QPointF corners[] = {{0.62, 0.0},  {0.08, 0.58}, {0.44, 0.58}, {0.26, 1.0},
                                      {0.94, 0.38}, {0.56, 0.38}, {0.82, 0.0}};
    QPolygonF bolt;
    for (const QPointF &p : corners)
        bolt << QPointF(R.left() + p.x() * R.width(), R.top() + p.y() * R.height());
    // Erases a ring like drawCloud does, here out of the cloud and the marks already painted, so
    // the bolt has to come last.
    P.save();
    P.setCompositionMode(QPainter::CompositionMode_Clear);
    P.setPen(QPen(Qt::black, S.outline + S.gap * 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    P.setBrush(Qt::black);
    P.drawPolygon(bolt);
    P.restore();
    P.setPen(
        QPen(BoltEdge, R.width() < 4 ? 0.5 : S.outline * 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    P.setBrush(BoltFill);
    P.drawPolygon(bolt);
}

// Draws one raindrop Height tall, either a slanted streak or a tear whose tip is at Top.
void drawDrop(QPainter &P, const SizeStyle &S, qreal Cx, qreal Top, qreal Height)
{
    if (!S.tearDrops) {
        P.setPen(QPen(RainColour, 1.3, Qt::SolidLine, Qt::RoundCap));
        // The 0.6 inset is about half the pen width, which keeps the round caps within the height
        // of the mark.
        P.drawLine(QPointF(Cx + Height * 0.25, Top + 0.6), QPointF(Cx - Height * 0.25, Top + Height - 0.6));
        return;
    }
    // The width follows from the height: a 5.85 pixel drop gets a radius of about 1.9.
    const qreal r = Height / 3.1;
    const qreal cy = Top + Height - r;
    const QPointF tip(Cx, Top);
    QPainterPath drop;
    drop.moveTo(tip);
    drop.cubicTo(QPointF(Cx + r * 0.2, Top + r * 0.9), QPointF(Cx + r, cy - r * 0.7), QPointF(Cx + r, cy));
    // The negative sweep goes clockwise from the right side through the bottom to the left,
    // forming the round belly.
    drop.arcTo(QRectF(Cx - r, cy - r, 2 * r, 2 * r), 0, -180);
    drop.cubicTo(QPointF(Cx - r, cy - r * 0.7), QPointF(Cx - r * 0.2, Top + r * 0.9), tip);
    P.setPen(Qt::NoPen);
    P.setBrush(RainColour);
    P.drawPath(drop);
}

void drawFlake(QPainter &P, const SizeStyle &S, qreal Cx, qreal Cy)
{
    if (S.flakeRadius <= 0) {
        P.setPen(Qt::NoPen);
        P.setBrush(SnowColour);
        P.drawEllipse(QPointF(Cx, Cy), 1.25, 1.25);
        return;
    }
    P.setPen(QPen(SnowColour, 1.0, Qt::SolidLine, Qt::RoundCap));
    // Three lines through the centre, at 90, 150 and 210 degrees, make six arms; 270 would repeat
    // the first line.
    for (int a = 90; a < 270; a += 60) {
        const qreal rad = qDegreesToRadians(qreal(a));
        const QPointF d(std::cos(rad) * S.flakeRadius, std::sin(rad) * S.flakeRadius);
        P.drawLine(QPointF(Cx, Cy) + d, QPointF(Cx, Cy) - d);
    }
}

// Rain, sleet or snow under a cloud, in staggered columns; with thunder the bolt takes the
// middle and the marks go to either side of it.
void drawFall(QPainter &P, const SizeStyle &S, const Scene &Sc)
{
    const QRectF &a = S.fallArea;
    const int count = (Sc.fall == Fall::Sleet ? S.sleetCounts : S.counts)[Sc.strength];
    // Odd marks start lower by this much and all marks are shortened by it, so the lower ones
    // still end at the bottom of the area. Streaks have no stagger and use the full height.
    const qreal stagger = a.height() * (S.tearDrops ? 0.22 : 0.0);
    const qreal markHeight = a.height() - stagger;
    struct Span
    {
        qreal left, right;
        int marks;
    };
    std::array<Span, 2> spans{Span{a.left(), a.right(), count}, Span{0, 0, 0}};
    if (Sc.thunder) {
        // The left side takes the odd mark: 3 marks split into 2 and 1. A single mark leaves the
        // right span with none, which the step calculation below guards against dividing by.
        const int leftMarks = (count + 1) / 2;
        spans[0] = Span{a.left() - 0.5, S.bolt.left() + S.bolt.width() * 0.2, leftMarks};
        spans[1] = Span{S.bolt.right() - S.bolt.width() * 0.1, a.right() + 0.5, count - leftMarks};
    }
    // Runs on across both spans, so the alternation continues past the bolt: light sleet with
    // thunder has its drop on the left and its flake on the right.
    int mark = 0;
    for (const Span &span : spans) {
        // Heavy rain at 20 pixels puts 4 marks over 16 pixels: step 4, centres at 4.5, 8.5, 12.5
        // and 16.5.
        const qreal step = span.marks > 0 ? (span.right - span.left) / span.marks : 0;
        for (int i = 0; i < span.marks; ++i, ++mark) {
            // Centred on a pixel, so small marks stay crisp.
            const qreal cx = std::floor(span.left + step * (i + 0.5)) + 0.5;
            const qreal top = a.top() + ((mark % 2) ? stagger : 0);
            const bool flake = Sc.fall == Fall::Snow || (Sc.fall == Fall::Sleet && mark % 2 == 1);
            if (flake) {
                // Flakes are wider than drops: they zigzag over the whole height so that
                // neighbours do not merge into a band.
                const qreal r = std::max(S.flakeRadius, 1.25);
                // At 20 pixels the rows come out at 14.8 and 17.7, which the rounding below moves
                // to 14.5 and 17.5.
                const qreal cy = (mark % 2) ? a.bottom() - r - 0.2 : a.top() + r + 0.2;
                drawFlake(P, S, cx, std::round(cy - 0.5) + 0.5);
            } else {
                drawDrop(P, S, cx, top, markHeight);
            }
        }
    }
}

const CloudShade &fallShade(int Strength)
{
    // Anything other than 0 and 1 gets the heavy shade.
    return Strength == 0 ? CloudLight : Strength == 1 ? CloudModerate : CloudHeavy;
}

// Paints the elements from back to front. Clouds and bolts erase what lies beneath their ring, so
// a changed order would cut into the wrong shapes.
void drawScene(QPainter &P, const SizeStyle &S, const Scene &Sc)
{
    switch (Sc.sky) {
    case Sky::Clear:
        // Only a clear sky asks for the star, and only from 16 pixels up.
        drawBody(P, S, S.clearBody, Sc.light, S.size >= 16);
        break;
    case Sky::Fair:
        drawBody(P, S, S.fairBody, Sc.light);
        drawCloud(P, S, S.fairCloud, CloudLight);
        break;
    case Sky::PartlyCloudy:
        drawBody(P, S, S.partlyBody, Sc.light);
        drawCloud(P, S, S.partlyCloud, CloudLight);
        break;
    case Sky::Cloudy:
        drawCloud(P, S, S.cloudyBack, CloudBack);
        drawCloud(P, S, S.cloudyFront, CloudModerate);
        break;
    case Sky::Fog:
        drawCloud(P, S, S.fogCloud, CloudModerate);
        P.setPen(QPen(FogColour, S.fogBandWidth, Qt::SolidLine, Qt::RoundCap));
        for (const QLineF &band : S.fogBands)
            if (!band.isNull())
                P.drawLine(band);
        break;
    case Sky::Falling:
        if (Sc.showers) {
            drawBody(P, S, S.showerBody, Sc.light);
            drawCloud(P, S, S.showerCloud, fallShade(Sc.strength));
        } else {
            drawCloud(P, S, S.fallCloud, fallShade(Sc.strength));
        }
        // Drawn after the cloud, whose erasing ring could otherwise cut the tops of the marks, and
        // before the bolt.
        drawFall(P, S, Sc);
        if (Sc.thunder)
            drawBolt(P, S, S.bolt);
        break;
    }
}

// Renders one image per code, in the order of Codes; that order is what makes WeatherIconIndex
// valid for every list.
std::unique_ptr<TImageList> makeList(const SizeStyle &S, const char *Name)
{
    auto list = std::make_unique<TImageList>(S.size, S.size);
    list->setObjectName(QLatin1String(Name));
    for (const char *code : Codes) {
        // The erasing strokes need an alpha channel, and the fill is needed because a new QImage
        // holds undefined pixels.
        QImage image(S.size, S.size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        drawScene(painter, S, sceneOf(QLatin1String(code)));
        // Ends painting before the image is handed to the list.
        painter.end();
        list->Add(image);
    }
    return list;
}

} // namespace
} // namespace WeatherArt

// Matches the whole code exactly, including case and suffix, and returns -1 for an unknown one.
// The table is built on the first call.
int WeatherIconIndex(const QString &Code)
{
    static const QHash<QString, int> positions = [] {
        QHash<QString, int> h;
        for (int i = 0; i < WeatherIconCount; ++i)
            h.insert(QLatin1String(WeatherArt::Codes[i]), i);
        return h;
    }();
    return positions.value(Code, -1);
}

// The reverse of WeatherIconIndex; an index out of range, including its -1, gives an empty string.
QString WeatherIconCode(int Index)
{
    return Index >= 0 && Index < WeatherIconCount ? QLatin1String(WeatherArt::Codes[Index]) : QString();
}

// Renders all icons on the first call, which makes that call the slow one; later calls return the
// same list.
const TImageList &WeatherIcons12IL()
{
    static const std::unique_ptr<TImageList> list =
        WeatherArt::makeList(WeatherArt::Style12, "WeatherIcons12IL");
    return *list;
}

const TImageList &WeatherIcons16IL()
{
    static const std::unique_ptr<TImageList> list =
        WeatherArt::makeList(WeatherArt::Style16, "WeatherIcons16IL");
    return *list;
}

const TImageList &WeatherIcons20IL()
{
    static const std::unique_ptr<TImageList> list =
        WeatherArt::makeList(WeatherArt::Style20, "WeatherIcons20IL");
    return *list;
}
