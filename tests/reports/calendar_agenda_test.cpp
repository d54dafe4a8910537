// The week agenda printout: where each day's box goes, then events from a real database printed to
// PDF and read back inside the boxes of their days, with the arrows of a run over several days.

#include "reports/calendar_report.h"

#include "tests/reports/calendar_print_fixture.h"

namespace {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

// A day box of the plain portrait A4 agenda page in points from the paper's corner.
QRectF agendaBox(int line, bool leftToRight)
{
    // Report units are 1/96 inch, so one is 0.75 points and 3.77953 make a millimetre; the margin
    // is 10 mm, already in points.
    const double unit = 0.75, margin = 10 * 72 / 25.4;
    // A4 less 10 mm on each side leaves 190 by 277 mm. The three rows of boxes share what remains
    // below the first 130 units, about 305.6 units each.
    const double width = 190 * 3.77953, height = 277 * 3.77953, top = 130;
    const double dayHeight = (height - top) / 3;
    const TAgendaBox b = AgendaDayBox(line, leftToRight);
    const double y = top + b.Row * dayHeight + (b.LowerHalf ? dayHeight / 2 : 0);
    return QRectF(margin + (b.RightColumn ? width / 2 : 0) * unit, margin + y * unit, width / 2 * unit,
                  (b.HalfHeight ? dayHeight / 2 : dayHeight) * unit);
}

} // namespace

TEST(AgendaDayBox, DaysFillTwoColumnsWithTheWeekendSharingTheLastBox)
{
    const struct
    {
        // Lines count from 1, which is Monday in the printed tests below.
        int line;
        bool ltr;
        int row;
        bool right, half, lower;
    } cases[] = {
        {1, true, 0, false, false, false},  {2, true, 0, true, false, false},
        {3, true, 1, false, false, false},  {5, true, 2, false, false, false},
        {6, true, 2, true, true, false},    {7, true, 2, true, true, true},
        {1, false, 0, false, false, false}, {3, false, 2, false, false, false},
        {4, false, 0, true, false, false},  {5, false, 1, true, false, false},
        {6, false, 2, true, true, false},   {7, false, 2, true, true, true},
    };
    for (const auto &c : cases) {
        const TAgendaBox b = AgendaDayBox(c.line, c.ltr);
        EXPECT_EQ(b.Row, c.row) << c.line << " " << c.ltr;
        EXPECT_EQ(b.RightColumn, c.right) << c.line << " " << c.ltr;
        EXPECT_EQ(b.HalfHeight, c.half) << c.line << " " << c.ltr;
        EXPECT_EQ(b.LowerHalf, c.lower) << c.line << " " << c.ltr;
    }
}

TEST_F(CalendarPrintTest, WeekAgendaPutsEventsInTheirDayBoxes)
{
    const TDateTime monday = EncodeDate(2026, 2, 2);
    // An all-day end is exclusive: monday + 1 to monday + 4 covers Tuesday, Wednesday and
    // Thursday.
    load({{QStringLiteral("Dentist"), monday + EncodeTime(10, 0), monday + EncodeTime(11, 0), false},
          {QStringLiteral("Conference"), monday + 1, monday + 4, true},
          {QStringLiteral("Party"), monday + 6 + EncodeTime(19, 0), monday + 6 + EncodeTime(23, 0), false}});
    for (bool ltr : {true, false}) {
        Settings::Tasks.AgendaLeftToRight = ltr;
        const QString pdf = print(10, monday, monday + 6, 0, QStringLiteral("agenda%1").arg(ltr));
        ASSERT_FALSE(pdf.isEmpty());
        EXPECT_EQ(qrvltest::pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
        if (ltr)
            keepFirstPage(pdf, QStringLiteral("calendar_week_agenda"));
        // The whole word must lie in the box, with one point of slack on each side for rounding.
        const auto inBox = [](const qrvltest::PdfWord &w, const QRectF &box) {
            return box.adjusted(-1, -1, 1, 1).contains(w.box);
        };
        const auto dentist = wordsOf(pdf, QStringLiteral("Dentist"));
        // An ASSERT, because the next line indexes the list; exactly one also rules out a second
        // copy in another day's box.
        ASSERT_EQ(dentist.size(), 1u);
        EXPECT_TRUE(inBox(dentist[0], agendaBox(1, ltr))) << dentist[0].box.x() << "," << dentist[0].box.y();
        const auto party = wordsOf(pdf, QStringLiteral("Party"));
        ASSERT_EQ(party.size(), 1u);
        EXPECT_TRUE(inBox(party[0], agendaBox(7, ltr))) << party[0].box.x() << "," << party[0].box.y();
        // The run prints on each of its three days; Tuesday and Wednesday point down to the next
        // day, Wednesday and Thursday up to the one before.
        const auto conference = wordsOf(pdf, QStringLiteral("Conference"));
        ASSERT_EQ(conference.size(), 3u);
        // With the days running down the columns, Wednesday ends the left column and Thursday
        // starts the right one, so this run also crosses from one column to the other.
        for (int day = 2; day <= 4; ++day)
            EXPECT_EQ(std::count_if(conference.begin(), conference.end(),
                                    [&](const auto &w) { return inBox(w, agendaBox(day, ltr)); }),
                      1)
                << day;
        const auto down = wordsOf(pdf, QString(QChar(0x2193)));
        const auto up = wordsOf(pdf, QString(QChar(0x2191)));
        ASSERT_EQ(down.size(), 2u);
        ASSERT_EQ(up.size(), 2u);
        // Either arrow may be Tuesday's, so the test doesn't depend on the order the words are
        // read in. The counts of two above account for Wednesday's own pair.
        EXPECT_TRUE(inBox(down[0], agendaBox(2, ltr)) || inBox(down[1], agendaBox(2, ltr)));
        EXPECT_TRUE(inBox(up[0], agendaBox(4, ltr)) || inBox(up[1], agendaBox(4, ltr)));
        // The comma belongs to the word as the date line prints it.
        const auto sunday = wordsOf(pdf, QStringLiteral("Sunday,"));
        ASSERT_EQ(sunday.size(), 1u);
        EXPECT_TRUE(inBox(sunday[0], agendaBox(7, ltr)));
    }
}

// Measures the prepared items directly instead of reading a PDF, so frames count as well as text.
TEST_F(CalendarPrintTest, WeekAgendaWeekendBoxesStayInsideTheirHalves)
{
    const TDateTime monday = EncodeDate(2026, 2, 2);
    // With no events, the items measured are those the page prints for an empty week.
    load({});
    TReport report;
    dm->BuildCalendarReport(report, view.get(), monday, monday + 6, 10, -1, -1, 0);
    TReportEngine engine(report);
    engine.Prepare();
    ASSERT_EQ(engine.Pages().size(), 1u);
    // Report units from the paper's top: the printable area ends 10 mm above the bottom of A4, and
    // Sunday's date line starts half a box below Saturday's.
    const double bottom = 287 * ReportUnitsPerMm, top = 10 * ReportUnitsPerMm + 130;
    const double dayHeight = (277 * ReportUnitsPerMm - 130) / 3, sundayTop = top + 2.5 * dayHeight;
    int boxesEndingAtSunday = 0;
    for (const TPreparedItem &item : engine.Pages()[0].Items) {
        EXPECT_LE(item.Rect.bottom(), bottom + 0.5) << item.Rect.top();
        // The left bound picks the right column, which starts near 397 units. The box beside the
        // weekend is full height and rightly passes this line. Items that only touch the line pass
        // too, thanks to the one unit of slack.
        if (item.Rect.top() < sundayTop - 1 && item.Rect.bottom() > sundayTop + 1 && item.Rect.left() > 300)
            ADD_FAILURE() << "crosses Sunday's date line: " << item.Rect.top() << " - " << item.Rect.bottom();
        if (std::abs(item.Rect.bottom() - sundayTop) < 0.5)
            ++boxesEndingAtSunday;
    }
    // Without an item ending on the line, the crossing check above could pass simply because
    // Saturday's box was missing or too short.
    EXPECT_GE(boxesEndingAtSunday, 1);
}

TEST_F(CalendarPrintTest, WeekAgendaOrganiserPagesArePortrait)
{
    const TDateTime monday = EncodeDate(2026, 2, 2);
    load({{QStringLiteral("Dentist"), monday + EncodeTime(10, 0), monday + EncodeTime(11, 0), false}});
    // Landscape, which the plain page follows and the organiser pages must ignore.
    Settings::PageSetup.PageOrientation = 1;
    for (int organiser : {0, 1, 2}) {
        // Fourteen days make two weeks, one page each.
        const QString pdf =
            print(10, monday, monday + 13, organiser, QStringLiteral("agenda-o%1").arg(organiser));
        ASSERT_FALSE(pdf.isEmpty());
        EXPECT_EQ(qrvltest::pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("2"));
        // Portrait A4 is 595 points wide and the width comes first in the size, so only the
        // organiser pages may start with it; the plain page has to fail the match.
        EXPECT_EQ(qrvltest::pdfInfo(pdf, QStringLiteral("Page size")).startsWith(QLatin1String("595")),
                  organiser != 0)
            << organiser;
        // Counted over both pages, so the second week must not repeat the first week's event.
        EXPECT_EQ(wordsOf(pdf, QStringLiteral("Dentist")).size(), 1u) << organiser;
        if (organiser)
            keepFirstPage(pdf, QStringLiteral("calendar_week_agenda_organiser%1").arg(organiser));
    }
}
