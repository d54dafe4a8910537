/*
 * Checks the weather icon table and the three image lists drawn from it. Two tests cover the
 * lookup between codes and indexes. A parameterized suite then runs each pixel test on the 12, 16
 * and 20 pixel lists, counting pixels that match a colour predicate within an area of an icon. A
 * last test draws all icons on a light and a dark sheet, measures their contrast with the ground
 * and saves both as screenshots. An icon's index is the same in the table and in all three lists,
 * so a code found once serves every size.
 */
#include "modules/calendar/weather_icons.h"

#include "tests/common/screenshot.h"

#include "app/widgets/control_routines.h"
#include "app/widgets/image_list.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include <cstdlib>
#include <functional>
#include <set>

namespace calendartest {
namespace {

TEST(WeatherIconIndexTest, FindsCodesByTheirExactSpelling)
{
    // The expected indexes are fixed numbers, so inserting or reordering a code in the table shows
    // up here. -1 means not found: a part of a code, a suffix the code does not take, a leading
    // space and the empty string must all give it.
    const struct
    {
        const char *code;
        int index;
    } cases[] = {
        {"clearsky_day", 0},
        {"clearsky_night", 1},
        {"cloudy", 3},
        {"fog", 7},
        {"heavyrainandthunder", 9},
        {"lightsleetshowers_polartwilight", 44},
        {"lightssleetshowersandthunder_day", 50},
        {"lightssleetshowersandthunder_night", 51},
        {"lightssleetshowersandthunder_polartwilight", 52},
        {"lightssnowshowersandthunder_day", 53},
        {"lightssnowshowersandthunder_night", 54},
        {"lightssnowshowersandthunder_polartwilight", 55},
        {"partlycloudy_day", 56},
        {"partlycloudy_night", 57},
        {"rain", 59},
        {"snowshowersandthunder_polartwilight", 82},
        // Letter case counts, and the double s is not corrected either way.
        {"ClearSky_day", -1},
        {"CLOUDY", -1},
        {"lightsleetshowersandthunder_day", -1},
        {"lightssnow", -1},
        {"partlycloudy", -1},
        {"cloudy_day", -1},
        {" fog", -1},
        {"", -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WeatherIconIndex(QString::fromLatin1(c.code)), c.index) << c.code;
}

TEST(WeatherIconIndexTest, CodesAndIndexesMatchBothWays)
{
    // The set keeps each code once, so its size equals the count only when all codes differ.
    std::set<QString> seen;
    for (int i = 0; i < WeatherIconCount; ++i) {
        const QString code = WeatherIconCode(i);
        ASSERT_FALSE(code.isEmpty()) << i;
        EXPECT_EQ(WeatherIconIndex(code), i) << code.toStdString();
        seen.insert(code);
    }
    EXPECT_EQ(int(seen.size()), WeatherIconCount);
    // One step outside the range at either end must give an empty code.
    EXPECT_TRUE(WeatherIconCode(-1).isEmpty());
    EXPECT_TRUE(WeatherIconCode(WeatherIconCount).isEmpty());
}

// One parameter of the suite. It holds the address of the list's function and not the list, so
// setting up the static table below calls none of them.
struct ListCase
{
    const char *name;
    const TImageList &(*list)();
    int size;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ListCase. Without it a failing parameter is printed as raw bytes.
void PrintTo(const ListCase &c, std::ostream *os)
{
    *os << c.name;
}

const ListCase listCases[] = {
    {"12", &WeatherIcons12IL, 12},
    {"16", &WeatherIcons16IL, 16},
    {"20", &WeatherIcons20IL, 20},
};

// Area must lie inside Image. QRect's bottom() and right() are the last row and column inside the
// rectangle, hence the <= in both loops.
int countPixels(const QImage &Image, const QRect &Area, const std::function<bool(QRgb)> &Match)
{
    int n = 0;
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x)
            if (Match(Image.pixel(x, y)))
                ++n;
    return n;
}

// Mostly covered: at these sizes few pixels lie wholly inside a shape.
bool opaque(QRgb P)
{
    return qAlpha(P) >= 192;
}

// The sun's amber, the low sun's orange and the bolt's yellow.
bool sunColoured(QRgb P)
{
    return opaque(P) && qRed(P) > 220 && qGreen(P) >= 160 && qGreen(P) <= 195 && qBlue(P) < 80;
}

// The green range of 115 to 150 lies wholly below the sun's 160 to 195, so no pixel counts as
// both.
bool twilightColoured(QRgb P)
{
    return opaque(P) && qRed(P) > 235 && qGreen(P) >= 115 && qGreen(P) <= 150 && qBlue(P) >= 45 &&
           qBlue(P) <= 80;
}

// This overlaps the sun's range slightly (green 191 to 195). The tests keep the two apart by area:
// the bolt is counted in the lower half, the sun in the upper left quarter.
bool boltColoured(QRgb P)
{
    return opaque(P) && qRed(P) > 230 && qGreen(P) > 190 && qBlue(P) < 90;
}

class WeatherIconListTest : public ::testing::TestWithParam<ListCase>
{
protected:
    const TImageList &list() const { return GetParam().list(); }
    int size() const { return GetParam().size; }
    const QImage &icon(const char *Code) const
    {
        const int index = WeatherIconIndex(QString::fromLatin1(Code));
        // ASSERT_GE cannot be used in a function that returns a value. An unknown code is
        // therefore recorded as a failure, and the max turns its -1 into 0 so that the call still
        // gets a valid index.
        EXPECT_GE(index, 0) << Code;
        return list().Image(std::max(index, 0));
    }
};

TEST_P(WeatherIconListTest, HoldsEveryIconAtItsSizeOnATransparentGround)
{
    const TImageList &l = list();
    EXPECT_EQ(&l, &list()) << "the list is made once and shared";
    ASSERT_EQ(l.Count(), WeatherIconCount);
    EXPECT_EQ(l.Width(), size());
    EXPECT_EQ(l.Height(), size());
    const int area = size() * size();
    for (int i = 0; i < l.Count(); ++i) {
        const QImage &image = l.Image(i);
        ASSERT_EQ(image.size(), QSize(size(), size())) << WeatherIconCode(i).toStdString();
        EXPECT_TRUE(image.hasAlphaChannel());
        // Pixels with an alpha from 1 to 191 count as neither covered nor clear. At size 12 the
        // area is 144, so at least 18 covered and 14 clear pixels are needed.
        const int covered = countPixels(image, image.rect(), opaque);
        const int clear = countPixels(image, image.rect(), [](QRgb P) { return qAlpha(P) == 0; });
        EXPECT_GE(covered, area / 8) << WeatherIconCode(i).toStdString() << " is nearly empty";
        EXPECT_GE(clear, area / 10) << WeatherIconCode(i).toStdString() << " has no transparent ground";
    }
}

TEST_P(WeatherIconListTest, NoTwoCodesShareAnIcon)
{
    const TImageList &l = list();
    // Starting j after i compares each pair once and never an icon with itself. QImage compares
    // contents, so two separate images with the same drawing fail.
    for (int i = 0; i < l.Count(); ++i)
        for (int j = i + 1; j < l.Count(); ++j)
            EXPECT_NE(l.Image(i), l.Image(j))
                << WeatherIconCode(i).toStdString() << " looks like " << WeatherIconCode(j).toStdString();
}

TEST_P(WeatherIconListTest, ThunderAddsABoltBelowTheCloud)
{
    const QRect lowerHalf(0, size() / 2, size(), size() - size() / 2);
    int pairs = 0;
    for (int i = 0; i < WeatherIconCount; ++i) {
        const QString code = WeatherIconCode(i);
        if (!code.contains(QLatin1String("andthunder")))
            continue;
        // Derives the code of the same weather without thunder. The table spells some thunder
        // codes with a double s that their plain forms lack: "lightssleetshowersandthunder_day"
        // first becomes "lightssleetshowers_day", then "lightsleetshowers_day".
        QString plain = code;
        plain.remove(QLatin1String("andthunder")).replace(QLatin1String("lightss"), QLatin1String("lights"));
        const int plainIndex = WeatherIconIndex(plain);
        ASSERT_GE(plainIndex, 0) << plain.toStdString();
        const QImage &stormy = list().Image(i);
        const QImage &calm = list().Image(plainIndex);
        EXPECT_NE(stormy, calm) << code.toStdString();
        EXPECT_GT(countPixels(stormy, lowerHalf, boltColoured), 0) << code.toStdString() << " shows no bolt";
        EXPECT_EQ(countPixels(calm, lowerHalf, boltColoured), 0) << plain.toStdString() << " shows a bolt";
        ++pairs;
    }
    // The exact number keeps the test from passing with nothing compared, should the search for
    // "andthunder" stop matching.
    EXPECT_EQ(pairs, 36);
}

TEST_P(WeatherIconListTest, DayNightAndTwilightShowTheirOwnSky)
{
    const QRect upperLeft(0, 0, size() / 2, size() / 2);
    int triples = 0;
    for (int i = 0; i < WeatherIconCount; ++i) {
        const QString code = WeatherIconCode(i);
        if (!code.endsWith(QLatin1String("_day")))
            continue;
        // Drops the four characters of "_day": "clearsky_day" gives "clearsky", from which the
        // night and twilight codes are built.
        const QString stem = code.chopped(4);
        const QImage &day = list().Image(i);
        const int nightIndex = WeatherIconIndex(stem + QLatin1String("_night"));
        const int twilightIndex = WeatherIconIndex(stem + QLatin1String("_polartwilight"));
        ASSERT_GE(nightIndex, 0) << stem.toStdString();
        ASSERT_GE(twilightIndex, 0) << stem.toStdString();
        const QImage &night = list().Image(nightIndex);
        const QImage &twilight = list().Image(twilightIndex);
        EXPECT_NE(day, night) << stem.toStdString();
        EXPECT_NE(day, twilight) << stem.toStdString();
        EXPECT_NE(night, twilight) << stem.toStdString();
        EXPECT_GT(countPixels(day, upperLeft, sunColoured), 0) << code.toStdString() << " has no sun";
        EXPECT_EQ(countPixels(day, upperLeft, twilightColoured), 0) << code.toStdString();
        EXPECT_GT(countPixels(twilight, upperLeft, twilightColoured), 0) << stem.toStdString() << " twilight";
        EXPECT_EQ(countPixels(twilight, upperLeft, sunColoured), 0) << stem.toStdString() << " twilight";
        EXPECT_EQ(countPixels(night, upperLeft, sunColoured), 0) << stem.toStdString() << " night";
        EXPECT_EQ(countPixels(night, upperLeft, twilightColoured), 0) << stem.toStdString() << " night";
        ++triples;
    }
    EXPECT_EQ(triples, 21);
}

TEST_P(WeatherIconListTest, HeavierFallingWeatherDrawsMoreMarks)
{
    // Marks are the rain and snow blues, which nothing else in an icon uses; light < moderate < heavy.
    const auto marks = [this](const char *Code) {
        const QImage &image = icon(Code);
        // The alpha limit is lower than in opaque(), so thinner, partly covered strokes count as
        // well.
        return countPixels(image, image.rect(),
                           [](QRgb P) { return qAlpha(P) > 128 && qBlue(P) > 180 && qRed(P) < 120; });
    };
    const char *const rows[][3] = {
        {"lightrain", "rain", "heavyrain"},
        {"lightsnow", "snow", "heavysnow"},
        {"lightsleet", "sleet", "heavysleet"},
        {"lightrainshowers_day", "rainshowers_day", "heavyrainshowers_day"},
        {"lightsnowshowers_night", "snowshowers_night", "heavysnowshowers_night"},
    };
    // The strict comparisons of neighbours also put the first code below the third.
    for (const auto &row : rows) {
        EXPECT_LT(marks(row[0]), marks(row[1])) << row[0];
        EXPECT_LT(marks(row[1]), marks(row[2])) << row[1];
    }
}

// The names end in Px12, Px16 and Px20. GoogleTest requires them to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sizes, WeatherIconListTest, ::testing::ValuesIn(listCases),
                         [](const auto &Info) { return std::string("Px") + Info.param.name; });

// The sheet of all icons: four columns of cells, each with the three sizes and the code.
constexpr int sheetColumns = 4;
constexpr int sheetCellWidth = 340;
constexpr int sheetCellHeight = 28;

struct SheetIcon
{
    const TImageList &(*list)();
    QPoint offset; // in the cell, so that the three sizes share a middle line
};

// Each y offset plus half the size gives 10: 4 + 6, 2 + 8 and 0 + 10. The largest icon ends at x
// 61, before the text that starts at 68.
const SheetIcon sheetIcons[] = {
    {&WeatherIcons12IL, {2, 4}},
    {&WeatherIcons16IL, {20, 2}},
    {&WeatherIcons20IL, {42, 0}},
};

// Cells fill row by row after a margin of 4 pixels. Index 5 is column 1, row 1, so its corner is
// (344, 32).
QPoint sheetCell(int Index)
{
    return {4 + (Index % sheetColumns) * sheetCellWidth, 4 + (Index / sheetColumns) * sheetCellHeight};
}

// All icons in the three sizes, drawn as the planners draw them (adaptively on the caption's
// ground), for a person to look at.
QImage weatherSheet(const QColor &Ground, const QColor &Ink)
{
    // Rounds up so that a partly filled last row gets its space: 9 icons would need (9 + 3) / 4 =
    // 3 rows.
    const int rows = (WeatherIconCount + sheetColumns - 1) / sheetColumns;
    QImage sheet(sheetColumns * sheetCellWidth + 8, rows * sheetCellHeight + 8,
                 QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialized pixels, and the fill must come before the icons or it would
    // cover them.
    sheet.fill(Ground);
    QPainter p(&sheet);
    QFont font = p.font();
    font.setPixelSize(11);
    p.setFont(font);
    p.setPen(Ink);
    for (int i = 0; i < WeatherIconCount; ++i) {
        const QPoint cell = sheetCell(i);
        for (const SheetIcon &icon : sheetIcons)
            DrawImageAdaptive(p, icon.list(), i, cell.x() + icon.offset.x(), cell.y() + icon.offset.y(),
                              false);
        p.drawText(QRect(cell.x() + 68, cell.y(), sheetCellWidth - 70, 20), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("%1 %2").arg(i).arg(WeatherIconCode(i)));
    }
    return sheet;
}

TEST(WeatherIconSheetTest, EveryIconStandsOutOnLightAndDarkCaptions)
{
    const struct
    {
        QColor ground, ink;
        const char *screenshot;
    } looks[] = {
        {QColor(0xFA, 0xFA, 0xFA), QColor(0x33, 0x33, 0x33), "calendar_weather_icons"},
        {QColor(0x2B, 0x2D, 0x30), QColor(0xDD, 0xDD, 0xDD), "calendar_weather_icons_dark"},
    };
    for (const auto &look : looks) {
        const QImage sheet = weatherSheet(look.ground, look.ink);
        const QRgb ground = look.ground.rgb();
        // Enough of each icon contrasts clearly with the ground, whether drawn in colour or white.
        const auto contrasting = [ground](QRgb P) {
            // Sums the differences of the three channels. White on the light ground gives 5 + 5 +
            // 5 = 15 and does not count, while on the dark ground it gives 212 + 210 + 207 = 629.
            return std::abs(qRed(P) - qRed(ground)) + std::abs(qGreen(P) - qGreen(ground)) +
                       std::abs(qBlue(P) - qBlue(ground)) >
                   150;
        };
        for (int i = 0; i < WeatherIconCount; ++i)
            for (const SheetIcon &icon : sheetIcons) {
                const int size = icon.list().Width();
                // This must be the same position that weatherSheet draws at. Both take it from
                // sheetCell and sheetIcons, so a change of layout there moves the drawing and the
                // measured area together.
                const QRect place(sheetCell(i) + icon.offset, QSize(size, size));
                EXPECT_GE(countPixels(sheet, place, contrasting), size * size / 10)
                    << WeatherIconCode(i).toStdString() << " at " << size << " on " << look.screenshot;
            }
        // The screenshot is taken of a widget, so a label of the sheet's full size carries the
        // image. The checks above do not stop the test, so the picture is saved even when an icon
        // fails.
        QLabel label;
        label.setPixmap(QPixmap::fromImage(sheet));
        label.resize(sheet.size());
        qrvltest::saveScreenshot(&label, QString::fromLatin1(look.screenshot));
    }
}

} // namespace
} // namespace calendartest
