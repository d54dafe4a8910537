// The day and week printouts: the grid's arithmetic as tables (row heights, working half hours,
// shading, hour labels, the two parts of a box cut at the page border), then events from a real
// database printed to PDF and read back in their hour rows and day columns.

#include "reports/calendar_report.h"
#include "reports/engine/report.h"

#include "tests/reports/calendar_print_fixture.h"

namespace {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

constexpr double kPt = 0.75;                     // points per report unit
constexpr double kMargin = 10 * 72 / 25.4;       // 10 mm in points
constexpr double kWidth = 190 * 3.77953;         // printable width of portrait A4, report units
constexpr double kDayWidth7 = (kWidth - 56) / 7; // a day column of a seven-day week

// The hour labels of a page: the words left of the label separator, by their text.
std::vector<qrvltest::PdfWord> gridHourLabels(const std::vector<qrvltest::PdfWord> &words, int page,
                                              const QString &text)
{
    std::vector<qrvltest::PdfWord> out;
    for (const auto &w : words)
        if (w.page == page && w.text == text && w.box.right() < kMargin + 56 * kPt)
            out.push_back(w);
    return out;
}

} // namespace

TEST(CalendarGrid, HourRowHeightByLayoutAndOrientation)
{
    const struct
    {
        int organiser;
        bool landscape;
        int height;
    } cases[] = {{1, false, 44}, {1, true, 44}, {2, false, 46}, {0, true, 47}, {0, false, 57}};
    for (const auto &c : cases)
        EXPECT_EQ(HourRowHeight(c.organiser, c.landscape), c.height) << c.organiser << " " << c.landscape;
}

TEST(CalendarGrid, WorkingDayInHalfHours)
{
    const struct
    {
        TDateTime start, end;
        int first, last;
    } cases[] = {{EncodeTime(8, 0), EncodeTime(17, 0), 16, 34},
                 {EncodeTime(8, 30), EncodeTime(17, 0), 17, 34},
                 {EncodeTime(9, 0), EncodeTime(16, 30), 18, 33},
                 {0, 1, 0, 48}};
    for (const auto &c : cases) {
        const auto [first, last] = WorkHalfHours(c.start, c.end);
        EXPECT_EQ(first, c.first) << c.start;
        EXPECT_EQ(last, c.last) << c.end;
    }
}

TEST(CalendarGrid, ShadingOfHourRows)
{
    // Work from 8:30 to 17:00 (half hours 17 and 34), and from 9:00 to 16:30 (18 and 33).
    const struct
    {
        int hour;
        bool workDay;
        int start, end;
        GrayPart part;
    } cases[] = {
        {7, true, 17, 34, GrayPart::Whole},  {8, true, 17, 34, GrayPart::Upper},
        {9, true, 17, 34, GrayPart::None},   {16, true, 17, 34, GrayPart::None},
        {17, true, 17, 34, GrayPart::Whole}, {12, false, 17, 34, GrayPart::Whole},
        {8, true, 18, 33, GrayPart::Whole},  {9, true, 18, 33, GrayPart::None},
        {15, true, 18, 33, GrayPart::None},  {16, true, 18, 33, GrayPart::Lower},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HourRowShading(c.hour, c.workDay, c.start, c.end), c.part)
            << c.hour << " " << c.workDay << " " << c.start << "-" << c.end;
}

TEST(CalendarGrid, HourLabelsFollowTheTimeFormat)
{
    const QString saved = DisplayFormats.ShortTimeFormat;
    const struct
    {
        const char *format;
        int hour;
        const char *label;
    } cases[] = {{"h:mm AMPM", 0, "12"}, {"h:mm AMPM", 11, "11"}, {"h:mm AMPM", 12, "12"},
                 {"h:mm AMPM", 13, "1"}, {"hh:mm", 7, "07"},      {"hh:mm", 13, "13"},
                 {"h:mm", 7, "7"},       {"h:mm", 0, "0"}};
    for (const auto &c : cases) {
        DisplayFormats.ShortTimeFormat = QString::fromLatin1(c.format);
        EXPECT_EQ(HourRowLabel(c.hour), QLatin1String(c.label)) << c.format << " " << c.hour;
    }
    DisplayFormats.ShortTimeFormat = saved;
}

TEST(CalendarGrid, BoxesCutAtThePageBorderJoinOnTheNext)
{
    const double h = 57, half = h / 2;
    // 10:00 to 20:00 from a grid starting at 0:00, 16 rows on the first page of 24.
    const TTimedBox first = FirstPartBox(h, 20, 40, 0, 1, 16);
    EXPECT_DOUBLE_EQ(first.Top, 20 * half + 1);
    EXPECT_DOUBLE_EQ(first.Height, 12 * half);
    EXPECT_EQ(first.Frame, unsigned(fsLeft | fsRight | fsTop));
    EXPECT_TRUE(first.Cut);
    const TTimedBox second = SecondPartBox(h, 20, 40, 0, 1, 16, 24);
    EXPECT_DOUBLE_EQ(second.Top, -1);
    EXPECT_DOUBLE_EQ(second.Height, 8 * half);
    EXPECT_EQ(second.Frame, unsigned(fsLeft | fsRight | fsBottom));
    // One hour within the first page: a closed box there, nothing on the next.
    const TTimedBox hour = FirstPartBox(h, 4, 6, 0, 1, 16);
    EXPECT_DOUBLE_EQ(hour.Top, 4 * half + 1);
    EXPECT_DOUBLE_EQ(hour.Height, 2 * half - 2);
    EXPECT_EQ(hour.Frame, unsigned(fsAll));
    EXPECT_EQ(SecondPartBox(h, 4, 6, 0, 1, 16, 24).Height, 0);
    // Starting on the next page: hidden on the first, placed from the top of the rest there.
    EXPECT_EQ(FirstPartBox(h, 34, 36, 0, 1, 16).Height, 0);
    const TTimedBox later = SecondPartBox(h, 34, 36, 0, 1, 16, 24);
    EXPECT_DOUBLE_EQ(later.Top, 2 * half + 1);
    EXPECT_EQ(later.Frame, unsigned(fsAll));
    // A short event in the last half hour of the page is raised to half a row and kept on it.
    const TTimedBox last = FirstPartBox(h, 31, 32, 0, 0.2, 16);
    EXPECT_DOUBLE_EQ(last.Height, half - 2);
    EXPECT_LE(last.Top + last.Height, 16 * h);
    // A page without room for a row puts every event on the next.
    EXPECT_EQ(FirstPartBox(h, 0, 2, 0, 1, 0).Height, 0);
    EXPECT_DOUBLE_EQ(SecondPartBox(h, 0, 2, 0, 1, 0, 12).Top, 1);
}

TEST_F(CalendarPrintTest, DayPageWithAllHoursContinuesTheGridOnTheNextPage)
{
    DisplayFormats.ShortTimeFormat = QStringLiteral("hh:mm");
    const TDateTime day = EncodeDate(2026, 2, 17);
    load({{QStringLiteral("Meeting"), day + EncodeTime(10, 0), day + EncodeTime(20, 0), false},
          {QStringLiteral("Breakfast"), day + EncodeTime(7, 0), day + EncodeTime(8, 0), false}});
    const QString pdf = print(0, day, day, 0, QStringLiteral("day"), 0, 23);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(qrvltest::pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("2"));
    EXPECT_TRUE(qrvltest::pdfInfo(pdf, QStringLiteral("Page size")).startsWith(QLatin1String("595")));
    const auto words = qrvltest::pdfWords(pdf);
    keepFirstPage(pdf, QStringLiteral("calendar_day_grid"));

    // 24 rows of 57 do not fit: the first page ends after 15:00, the second starts with 16:00.
    const auto ten = gridHourLabels(words, 1, QStringLiteral("10"));
    const auto seven = gridHourLabels(words, 1, QStringLiteral("07"));
    ASSERT_EQ(ten.size(), 1u);
    ASSERT_EQ(seven.size(), 1u);
    EXPECT_EQ(gridHourLabels(words, 1, QStringLiteral("16")).size(), 0u);
    const auto sixteen = gridHourLabels(words, 2, QStringLiteral("16"));
    ASSERT_EQ(sixteen.size(), 1u);
    EXPECT_EQ(gridHourLabels(words, 2, QStringLiteral("23")).size(), 1u);

    const auto rowTop = [](const qrvltest::PdfWord &label) { return label.box.top() - 16 * kPt; };
    const auto meeting = wordsOf(pdf, QStringLiteral("Meeting"));
    ASSERT_EQ(meeting.size(), 2u);
    // First part: in the 10 o'clock row, right of the labels.
    EXPECT_EQ(meeting[0].page, 1);
    EXPECT_NEAR(meeting[0].box.top(), rowTop(ten[0]) + 3, 6) << meeting[0].box.top();
    EXPECT_GT(meeting[0].box.left(), kMargin + 56 * kPt);
    // Second part: at the top of the rest of the grid on the next page.
    EXPECT_EQ(meeting[1].page, 2);
    EXPECT_NEAR(meeting[1].box.top(), rowTop(sixteen[0]) + 3, 6) << meeting[1].box.top();
    const auto breakfast = wordsOf(pdf, QStringLiteral("Breakfast"));
    ASSERT_EQ(breakfast.size(), 1u);
    EXPECT_EQ(breakfast[0].page, 1);
    EXPECT_NEAR(breakfast[0].box.top(), rowTop(seven[0]) + 3, 6);
}

TEST_F(CalendarPrintTest, WeekPagePutsEventsInTheirDayColumnAndRow)
{
    DisplayFormats.ShortTimeFormat = QStringLiteral("hh:mm");
    Settings::Tasks.WeekViewDays = 7;
    Settings::Tasks.WorkStart = EncodeTime(8, 0);
    Settings::Tasks.WorkEnd = EncodeTime(17, 0);
    const TDateTime monday = EncodeDate(2026, 2, 2);
    load({{QStringLiteral("Dentist"), monday + 2 + EncodeTime(10, 0), monday + 2 + EncodeTime(11, 0), false},
          {QStringLiteral("Conference"), monday + 1, monday + 4, true},
          {QStringLiteral("Early"), monday + 5 + EncodeTime(5, 0), monday + 5 + EncodeTime(6, 0), false}});
    const QString pdf = print(1, monday, monday + 13, 0, QStringLiteral("week"));
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(qrvltest::pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("2"));
    keepFirstPage(pdf, QStringLiteral("calendar_week_grid"));
    const auto words = qrvltest::pdfWords(pdf);
    const auto column = [](int day) {
        return std::pair{kMargin + (56 + day * kDayWidth7) * kPt,
                         kMargin + (56 + (day + 1) * kDayWidth7) * kPt};
    };

    const auto ten = gridHourLabels(words, 1, QStringLiteral("10"));
    const auto seven = gridHourLabels(words, 1, QStringLiteral("07"));
    ASSERT_EQ(ten.size(), 1u);
    ASSERT_EQ(seven.size(), 1u);
    const auto dentist = wordsOf(pdf, QStringLiteral("Dentist"));
    ASSERT_EQ(dentist.size(), 1u);
    EXPECT_EQ(dentist[0].page, 1);
    // The second week gets a page of its own with its own grid.
    EXPECT_EQ(gridHourLabels(words, 2, QStringLiteral("07")).size(), 1u);
    const auto [wedLeft, wedRight] = column(2);
    EXPECT_GE(dentist[0].box.left(), wedLeft);
    EXPECT_LE(dentist[0].box.right(), wedRight + 1);
    // The box starts at the top of the 10 o'clock row and holds the time line and the title.
    const double tenTop = ten[0].box.top() - 16 * kPt;
    EXPECT_GT(dentist[0].box.top(), tenTop);
    EXPECT_LT(dentist[0].box.bottom(), tenTop + 57 * kPt);

    // The all-day run lies in the lane above the grid, over Tuesday to Thursday.
    const auto conference = wordsOf(pdf, QStringLiteral("Conference"));
    ASSERT_GE(conference.size(), 1u);
    for (const auto &w : conference) {
        EXPECT_EQ(w.page, 1);
        EXPECT_LT(w.box.bottom(), seven[0].box.top() - 16 * kPt + 1);
        EXPECT_GE(w.box.left(), column(1).first - 1);
        EXPECT_LE(w.box.right(), column(3).second + 1);
    }
    // Before the printed hours: listed below the grid in Saturday's column.
    const auto early = wordsOf(pdf, QStringLiteral("Early"));
    ASSERT_EQ(early.size(), 1u);
    const auto six = gridHourLabels(words, 1, QStringLiteral("18"));
    ASSERT_EQ(six.size(), 1u);
    EXPECT_GT(early[0].box.top(), six[0].box.top());
    EXPECT_GE(early[0].box.left(), column(5).first - 1);
    EXPECT_LE(early[0].box.right(), column(5).second + 1);
}

TEST_F(CalendarPrintTest, OrganiserGridsArePortrait)
{
    const TDateTime monday = EncodeDate(2026, 2, 2);
    load({{QStringLiteral("Dentist"), monday + EncodeTime(10, 0), monday + EncodeTime(11, 0), false}});
    Settings::PageSetup.PageOrientation = 1;
    // No week length configured still prints one day a week, without walking the calendar forever.
    Settings::Tasks.WeekViewDays = 0;
    for (int mode : {0, 1})
        for (int organiser : {0, 1, 2}) {
            const QString name = QStringLiteral("grid-%1-%2").arg(mode).arg(organiser);
            const QString pdf = print(mode, monday, monday, organiser, name);
            ASSERT_FALSE(pdf.isEmpty()) << name.toStdString();
            const QString size = qrvltest::pdfInfo(pdf, QStringLiteral("Page size"));
            EXPECT_EQ(size.startsWith(QLatin1String("595")), organiser != 0)
                << name.toStdString() << size.toStdString();
            EXPECT_EQ(wordsOf(pdf, QStringLiteral("Dentist")).size(), 1u) << name.toStdString();
            if (organiser != 0)
                keepFirstPage(
                    pdf, QStringLiteral("calendar_%1_organiser%2").arg(mode ? "week" : "day").arg(organiser));
        }
}

TEST_F(CalendarPrintTest, TwelveHourLabelsMarkTheFirstRowAndNoon)
{
    DisplayFormats.ShortTimeFormat = QStringLiteral("h:mm AMPM");
    const TDateTime day = EncodeDate(2026, 2, 17);
    load({{QStringLiteral("Lunch"), day + EncodeTime(12, 0), day + EncodeTime(13, 0), false}});
    const QString pdf = print(0, day, day, 0, QStringLiteral("ampm"), 8, 15);
    ASSERT_FALSE(pdf.isEmpty());
    const auto words = qrvltest::pdfWords(pdf);
    const QString am = QLocale().amText(), pm = QLocale().pmText();
    // Rows 8 to 15: "8" with the morning mark, "12" with the afternoon one, then 1 to 3.
    for (const char *label : {"8", "11", "12", "1", "3"})
        EXPECT_EQ(gridHourLabels(words, 1, QLatin1String(label)).size(), 1u) << label;
    EXPECT_EQ(gridHourLabels(words, 1, QStringLiteral("13")).size(), 0u);
    const auto marks = [&](const QString &text) {
        int n = 0;
        for (const auto &w : words)
            if (w.text == text && w.box.left() > kMargin + 30 * kPt && w.box.left() < kMargin + 60 * kPt)
                ++n;
        return n;
    };
    EXPECT_EQ(marks(am), 1);
    EXPECT_EQ(marks(pm), 1);
}

TEST_F(CalendarPrintTest, WeekLaneShowsWhereAnEarlierStartingEventBegan)
{
    DisplayFormats.ShortTimeFormat = QStringLiteral("hh:mm");
    Settings::Tasks.WeekViewDays = 7;
    const TDateTime monday = EncodeDate(2026, 2, 2);
    load({{QStringLiteral("Trip"), monday - 2 + EncodeTime(20, 0), monday + 1 + EncodeTime(8, 0), false}});
    const QString pdf = print(1, monday, monday + 6, 0, QStringLiteral("lane"));
    ASSERT_FALSE(pdf.isEmpty());
    const auto words = qrvltest::pdfWords(pdf);
    const auto columnOf = [](const qrvltest::PdfWord &w) {
        return int(std::floor(((w.box.center().x() - kMargin) / kPt - 56) / kDayWidth7));
    };
    std::vector<int> arrows, dates, ends;
    for (const auto &w : words) {
        if (w.box.top() < kMargin + 125 * kPt) // the title and its small calendars
            continue;
        if (w.text == QString(QChar(0x2190)))
            arrows.push_back(columnOf(w));
        if (w.text == QStringLiteral("31"))
            dates.push_back(columnOf(w));
        if (w.text == QStringLiteral("08:00"))
            ends.push_back(columnOf(w));
    }
    // Tuesday's box reaches back to the grid's left edge, where it names the first day; Monday's
    // cannot reach back before the week and shows the arrow only, at the same edge. Both end with
    // the end time, Tuesday being shown.
    EXPECT_EQ(arrows, (std::vector<int>{0}));
    EXPECT_EQ(dates, (std::vector<int>{0}));
    EXPECT_EQ(ends, (std::vector<int>{0, 1}));
}
