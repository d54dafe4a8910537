// The month printout: its page titles as a table, then events from a real database printed to
// PDF, each title read back inside the day box of its day and row, and long titles kept inside it
// on the page's picture.

#include "reports/calendar_report.h"

#include "tests/reports/calendar_print_fixture.h"

namespace {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

// A plain landscape A4 page with 10 mm margins, in points from the paper's corner: the day box of
// column col and week row row when the page has cols columns and rows rows.
QRectF monthDayBox(int col, int row, int cols, int rows)
{
    const double unit = 0.75, margin = 10 * 72 / 25.4;
    const double width = 277 * 3.77953, height = 190 * 3.77953;
    const double dayWidth = width / cols, dayHeight = (height - 150) / rows;
    return QRectF(margin + col * dayWidth * unit, margin + (150 + row * dayHeight) * unit, dayWidth * unit,
                  dayHeight * unit);
}

} // namespace

TEST(MonthPageTitle, NamesTheMonthsAndYearsTheRowsSpan)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    const struct
    {
        TDateTime firstDay;
        bool byMonths;
        int weeks;
        const char *title;
    } cases[] = {
        {EncodeDate(2026, 1, 26), true, 6, "February 2026"},
        {EncodeDate(2026, 3, 23), false, 4, "March - April 2026"},
        {EncodeDate(2024, 3, 4), false, 3, "March 2024"},
        {EncodeDate(2023, 12, 18), false, 4, "December 2023 - January 2024"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MonthPageTitle(c.firstDay, c.byMonths, c.weeks), QLatin1String(c.title)) << c.title;
    QLocale::setDefault(saved);
}

TEST_F(CalendarPrintTest, MonthPagesPutEachEventInItsDayBox)
{
    const TDateTime feb = EncodeDate(2026, 2, 1);
    load({{QStringLiteral("Dentist"), EncodeDate(2026, 2, 16) + EncodeTime(10, 0),
           EncodeDate(2026, 2, 16) + EncodeTime(11, 0), false},
          {QStringLiteral("Conference"), EncodeDate(2026, 2, 10), EncodeDate(2026, 2, 13), true},
          {QStringLiteral("Overnight"), EncodeDate(2026, 2, 26) + EncodeTime(20, 0),
           EncodeDate(2026, 2, 27) + EncodeTime(8, 0), false},
          {QStringLiteral("Outside"), EncodeDate(2026, 4, 20) + EncodeTime(9, 0),
           EncodeDate(2026, 4, 20) + EncodeTime(10, 0), false},
          {QStringLiteral("Before"), EncodeDate(2026, 1, 20) + EncodeTime(9, 0),
           EncodeDate(2026, 1, 20) + EncodeTime(10, 0), false}});
    // February 2026 starts on a Sunday: the grid starts on Monday 26 January and has five rows.
    const QString pdf = print(2, feb, EncodeDate(2026, 3, 31), 0, QStringLiteral("month"));
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(qrvltest::pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("2"));
    EXPECT_TRUE(qrvltest::pdfInfo(pdf, QStringLiteral("Page size")).startsWith(QLatin1String("842 x 595")))
        << qrvltest::pdfInfo(pdf, QStringLiteral("Page size")).toStdString();

    const auto inBox = [](const qrvltest::PdfWord &w, const QRectF &box) {
        return box.adjusted(-1, -1, 1, 1).contains(w.box);
    };
    const auto dentist = wordsOf(pdf, QStringLiteral("Dentist"));
    ASSERT_EQ(dentist.size(), 1u);
    EXPECT_EQ(dentist[0].page, 1);
    EXPECT_TRUE(inBox(dentist[0], monthDayBox(0, 3, 7, 5)))
        << dentist[0].box.x() << "," << dentist[0].box.y();
    // The all-day run prints on each of its days widened back to its first, so the reader finds
    // its title over the run, in the row of the week of 9 February.
    const auto conference = wordsOf(pdf, QStringLiteral("Conference"));
    ASSERT_GE(conference.size(), 1u);
    const QRectF run = monthDayBox(1, 2, 7, 5).united(monthDayBox(3, 2, 7, 5));
    for (const auto &w : conference) {
        EXPECT_EQ(w.page, 1);
        EXPECT_TRUE(inBox(w, run)) << w.box.x() << "," << w.box.y();
    }
    // A timed event over midnight is drawn as all-day text on both its days.
    const auto overnight = wordsOf(pdf, QStringLiteral("Overnight"));
    ASSERT_GE(overnight.size(), 2u);
    for (const auto &w : overnight) {
        // Page 1 in the last week row of February; page 2 (March) in its first row.
        const int row = w.page == 1 ? 4 : 0, rows = w.page == 1 ? 5 : 6;
        EXPECT_TRUE(inBox(w, monthDayBox(3, row, 7, rows).united(monthDayBox(4, row, 7, rows))))
            << w.page << ": " << w.box.x() << "," << w.box.y();
    }
    EXPECT_TRUE(wordsOf(pdf, QStringLiteral("Outside")).empty());
    int titles = 0;
    QStringList small;
    for (const auto &w : qrvltest::pdfWords(pdf)) {
        if (w.box.top() > 100)
            continue;
        if ((w.text == QLatin1String("February") || w.text == QLatin1String("March")) && w.box.left() < 300)
            ++titles;
        else if (w.box.left() > 600 &&
                 w.text.startsWith(QLatin1Char('J')) + w.text.startsWith(QLatin1Char('F')) +
                     w.text.startsWith(QLatin1Char('M')) + w.text.startsWith(QLatin1Char('A')))
            small << QString::number(w.page) + w.text;
    }
    EXPECT_EQ(titles, 2); // one title per page, at its top
    // The small calendars at the right: the months before and after the page's.
    EXPECT_TRUE(small.contains(QStringLiteral("1January"))) << small.join(' ').toStdString();
    EXPECT_TRUE(small.contains(QStringLiteral("1March"))) << small.join(' ').toStdString();
    EXPECT_TRUE(small.contains(QStringLiteral("2February"))) << small.join(' ').toStdString();
    EXPECT_TRUE(small.contains(QStringLiteral("2April"))) << small.join(' ').toStdString();
    EXPECT_FALSE(keepFirstPage(pdf, QStringLiteral("reports_calendar_month")).isNull());
    // The small calendars shade the busy days: 20 January has an event, 21 January none.
    EXPECT_GT(dm->ReportUserFunction(QStringLiteral("TaskCount"), {EncodeDate(2026, 1, 20)}).toInt(), 0);
    EXPECT_EQ(dm->ReportUserFunction(QStringLiteral("TaskCount"), {EncodeDate(2026, 1, 21)}).toInt(), 0);
}

TEST_F(CalendarPrintTest, MonthWithWorkDaysOnlyHasFiveColumns)
{
    Settings::Tasks.ShowOnlyWorkDays = true;
    load({{QStringLiteral("Review"), EncodeDate(2026, 3, 6) + EncodeTime(10, 0),
           EncodeDate(2026, 3, 6) + EncodeTime(11, 0), false},
          {QStringLiteral("Hike"), EncodeDate(2026, 3, 7) + EncodeTime(10, 0),
           EncodeDate(2026, 3, 7) + EncodeTime(11, 0), false}});
    // March 2026 begins on a Sunday: the grid from 23 February, six rows, no weekend columns.
    const QString pdf =
        print(2, EncodeDate(2026, 3, 1), EncodeDate(2026, 3, 31), 0, QStringLiteral("month5"));
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(qrvltest::pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_TRUE(wordsOf(pdf, QStringLiteral("Saturday")).empty());
    EXPECT_TRUE(wordsOf(pdf, QStringLiteral("Hike")).empty());
    const auto friday = wordsOf(pdf, QStringLiteral("Friday"));
    ASSERT_EQ(friday.size(), 1u);
    EXPECT_GT(friday[0].box.left(), monthDayBox(4, 0, 5, 6).left());
    const auto review = wordsOf(pdf, QStringLiteral("Review"));
    ASSERT_EQ(review.size(), 1u);
    EXPECT_TRUE(monthDayBox(4, 1, 5, 6).adjusted(-1, -1, 1, 1).contains(review[0].box))
        << review[0].box.x() << "," << review[0].box.y();

    // No work day set at all prints every day rather than searching for one forever.
    Settings::Tasks.WorkDays = 0;
    const QString all =
        print(2, EncodeDate(2026, 3, 1), EncodeDate(2026, 3, 31), 0, QStringLiteral("month0"));
    ASSERT_FALSE(all.isEmpty());
    EXPECT_EQ(qrvltest::pdfInfo(all, QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_EQ(wordsOf(all, QStringLiteral("Saturday")).size(), 1u);
    const auto hike = wordsOf(all, QStringLiteral("Hike"));
    ASSERT_EQ(hike.size(), 1u);
    EXPECT_TRUE(monthDayBox(5, 1, 7, 6).adjusted(-1, -1, 1, 1).contains(hike[0].box));
}

TEST_F(CalendarPrintTest, MonthOnOrganiserPagesAndByWeeks)
{
    load({{QStringLiteral("Planning"), EncodeDate(2026, 3, 24) + EncodeTime(9, 0),
           EncodeDate(2026, 3, 24) + EncodeTime(10, 0), false}});
    for (int organiser : {1, 2}) {
        const QString name = QStringLiteral("reports_calendar_month_organiser%1").arg(organiser);
        const QString pdf = print(2, EncodeDate(2026, 3, 1), EncodeDate(2026, 3, 31), organiser, name);
        ASSERT_FALSE(pdf.isEmpty());
        EXPECT_EQ(qrvltest::pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1")) << organiser;
        EXPECT_EQ(wordsOf(pdf, QStringLiteral("Planning")).size(), 1u) << organiser;
        EXPECT_EQ(wordsOf(pdf, QStringLiteral("Printout")).size(), 1u) << organiser;
        EXPECT_FALSE(keepFirstPage(pdf, name).isNull());
    }
    // Four weeks from 23 March: one page over March and April.
    Settings::Tasks.MonthViewWeeks = 4;
    const QString pdf =
        print(2, EncodeDate(2026, 3, 23), EncodeDate(2026, 4, 19), 0, QStringLiteral("weeks"));
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(qrvltest::pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
    const auto planning = wordsOf(pdf, QStringLiteral("Planning"));
    ASSERT_EQ(planning.size(), 1u);
    EXPECT_TRUE(monthDayBox(1, 0, 7, 4).adjusted(-1, -1, 1, 1).contains(planning[0].box));
    // The title, 1 April and the second small calendar, which shows the month of the last day.
    EXPECT_EQ(wordsOf(pdf, QStringLiteral("April")).size(), 3u);
}

TEST_F(CalendarPrintTest, MonthTitlesStayInsideTheirDayBoxes)
{
    const struct
    {
        const char *title;
        int day; // of February 2026, in the week of the 2nd: column day - 2
        bool allDay;
        bool ellipsis;
    } events[] = {
        {"Quarterly planning meeting with the whole regional sales team", 2, false, true},
        {"Companywide inventory of every warehouse shelf and cabinet", 4, true, true},
        {"Tea & biscuits with the visiting delegation from the northern office", 6, false, false},
    };
    std::vector<Event> loaded;
    for (const auto &e : events) {
        const TDateTime day = EncodeDate(2026, 2, e.day);
        loaded.push_back({QString::fromLatin1(e.title), e.allDay ? day : day + EncodeTime(10, 0),
                          e.allDay ? day + 1 : day + EncodeTime(11, 0), e.allDay});
    }
    load(loaded);
    const QString pdf =
        print(2, EncodeDate(2026, 2, 1), EncodeDate(2026, 2, 28), 0, QStringLiteral("titles"));
    ASSERT_FALSE(pdf.isEmpty());
    const QImage page = qrvltest::keepFirstPage(pdf, QStringLiteral("reports_calendar_month_titles"), 72);
    ASSERT_FALSE(page.isNull());
    const std::vector<qrvltest::PdfWord> words = qrvltest::pdfWords(pdf);
    for (const auto &e : events) {
        SCOPED_TRACE(e.title);
        const QRectF box = monthDayBox(e.day - 2, 1, 7, 5);
        const QString first = QString::fromLatin1(e.title).section(QLatin1Char(' '), 0, 0);
        const auto start = std::find_if(words.begin(), words.end(),
                                        [&](const qrvltest::PdfWord &w) { return w.text == first; });
        ASSERT_NE(start, words.end());
        EXPECT_TRUE(box.adjusted(-1, -1, 1, 1).contains(start->box)) << start->box.x();
        EXPECT_GT(qrvltest::inkInside(page, start->box, 72), 20);
        // The line's band in the next day's box, which has no event: nothing but its frame.
        const QRectF next(box.right() + 2, start->box.top(), box.width() - 4, start->box.height());
        EXPECT_EQ(qrvltest::inkInside(page, next, 72), 0) << "title ink in the next day's box";
        // A plain title that does not fit ends in an ellipsis inside its box.
        bool ellipsis = false;
        for (const qrvltest::PdfWord &w : words)
            if (w.text.endsWith(QChar(0x2026)) && box.adjusted(-1, -1, 1, 1).contains(w.box))
                ellipsis = true;
        EXPECT_EQ(ellipsis, e.ellipsis);
    }
}
