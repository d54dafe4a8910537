// The year printout: its labels and page count as tables, then events from a real database
// printed to PDF, each in the cell of its day in the row of its month.

#include "reports/calendar_report.h"

#include "tests/reports/calendar_print_fixture.h"

namespace {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

} // namespace

TEST(YearPages, BlocksAndTheirYearLabels)
{
    const Settings::TTasksSection saved = Settings::Tasks;
    const struct
    {
        TDateTime from, to;
        int months;
        int blocks;
        const char *firstLabel;
    } cases[] = {
        {EncodeDate(2026, 1, 1), EncodeDate(2026, 12, 31), 12, 1, "2026"},
        {EncodeDate(2026, 1, 1), EncodeDate(2027, 12, 31), 12, 2, "2026"},
        {EncodeDate(2024, 7, 1), EncodeDate(2025, 6, 30), 12, 1, "24 - 25"},
        {EncodeDate(2026, 1, 1), EncodeDate(2026, 1, 20), 12, 0, "2026"}, // less than a month
        {EncodeDate(2026, 1, 1), EncodeDate(2026, 12, 31), 6, 2, "2026"},
    };
    for (const auto &c : cases) {
        Settings::Tasks.YearViewMonths = c.months;
        EXPECT_EQ(YearBlockCount(c.from, c.to, c.months), c.blocks) << c.firstLabel;
        TReportsDM dm;
        dm.FStartDate = c.from;
        dm.Years.RangeEndCount = 2;
        dm.Years.First();
        EXPECT_EQ(dm.YearsGetValue(QStringLiteral("YearText")).toString(), QLatin1String(c.firstLabel));
        EXPECT_EQ(qrvl::DateOf(dm.YearsGetValue(QStringLiteral("FirstDay")).toDouble()),
                  qrvl::DateOf(c.from));
    }
    // The second block of a two-year range is labelled with the following year.
    Settings::Tasks.YearViewMonths = 12;
    TReportsDM dm;
    dm.FStartDate = EncodeDate(2026, 1, 1);
    dm.Years.RangeEndCount = 2;
    dm.Years.First();
    dm.Years.Next();
    EXPECT_EQ(dm.YearsGetValue(QStringLiteral("YearText")).toString(), QStringLiteral("2027"));
    Settings::Tasks = saved;
}

TEST_F(CalendarPrintTest, YearCellsHoldThreeEventsAndTwoOnOrganiserPages)
{
    Settings::Tasks.YearViewMonths = 12;
    const TDateTime day = EncodeDate(2026, 3, 10);
    std::vector<Event> events;
    for (int i = 1; i <= 4; ++i)
        events.push_back(
            {QStringLiteral("Q%1").arg(i), day + EncodeTime(8 + i, 0), day + EncodeTime(9 + i, 0), false});
    events.push_back({QStringLiteral("Z9"), EncodeDate(2026, 11, 2) + EncodeTime(9, 0),
                      EncodeDate(2026, 11, 2) + EncodeTime(10, 0), false});
    load(events);
    const QString pdf = print(3, EncodeDate(2026, 1, 1), EncodeDate(2026, 12, 31), 0, QStringLiteral("year"));
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(qrvltest::pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_TRUE(qrvltest::pdfInfo(pdf, QStringLiteral("Page size")).startsWith(QLatin1String("842 x 595")));
    // Plain landscape A4, 10 mm margins: 40-unit month names at both ends, 37 day columns, twelve
    // rows under the 20-unit year row. 10 March lies 15 days after the week start of March's grid.
    const double unit = 0.75, margin = 10 * 72 / 25.4;
    const double dayWidth = (277 * 3.77953 - 80) / 37, dayHeight = (190 * 3.77953 - 20) / 12;
    const auto cell = [&](int column, int monthRow) {
        return QRectF(margin + (40 + column * dayWidth) * unit, margin + (20 + monthRow * dayHeight) * unit,
                      dayWidth * unit, dayHeight * unit)
            .adjusted(-1, -1, 1, 1);
    };
    for (int i = 1; i <= 3; ++i) {
        const auto words = wordsOf(pdf, QStringLiteral("Q%1").arg(i));
        ASSERT_EQ(words.size(), 1u) << i;
        EXPECT_TRUE(cell(15, 2).contains(words[0].box))
            << i << ": " << words[0].box.x() << "," << words[0].box.y();
    }
    EXPECT_TRUE(wordsOf(pdf, QStringLiteral("Q4")).empty()); // a fourth event has no line
    // 2 November 2026 is a Monday: the week start of November's grid is 26 October.
    const auto z = wordsOf(pdf, QStringLiteral("Z9"));
    ASSERT_EQ(z.size(), 1u);
    EXPECT_TRUE(cell(7, 10).contains(z[0].box)) << z[0].box.x() << "," << z[0].box.y();
    EXPECT_EQ(wordsOf(pdf, QStringLiteral("2026")).size(), 2u); // the year at both ends
    EXPECT_FALSE(keepFirstPage(pdf, QStringLiteral("reports_calendar_year")).isNull());

    for (int organiser : {1, 2}) {
        const QString name = QStringLiteral("reports_calendar_year_organiser%1").arg(organiser);
        const QString org = print(3, EncodeDate(2026, 1, 1), EncodeDate(2026, 12, 31), organiser, name);
        ASSERT_FALSE(org.isEmpty());
        EXPECT_EQ(wordsOf(org, QStringLiteral("Q2")).size(), 1u) << organiser;
        EXPECT_TRUE(wordsOf(org, QStringLiteral("Q3")).empty()) << organiser;
        EXPECT_FALSE(keepFirstPage(org, name).isNull());
    }
}
