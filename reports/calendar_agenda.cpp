// The week agenda printout: a page per week, the seven days as boxes in two columns (the weekend
// sharing the last box), each event a line of text in the row the placement gave it.

#include "app/core/colors.h"
#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "app/widgets/colors.h"
#include "items/modules/event.h"
#include "reports/calendar_report.h"
#include "reports/engine/report.h"
#include "reports/engine/report_engine.h"
#include "reports/layout_tags.h"
#include "reports/page_setup.h"
#include "reports/report_cells.h"
#include "reports/report_services.h"
#include "reports/reports_dm.h"

#include <QDate>
#include <QFontMetricsF>
#include <QLocale>

#include <cmath>

namespace {

using qrvl::DateOf;

// One millisecond as a fraction of a day. Taken off an end time, it makes an event that ends at
// midnight belong to the day before.
constexpr TDateTime agOneMs = 1.0 / 86400000;

// State the print callbacks hand to one another: the date callback places the day's box, the day
// callback counts its lines, and the left text callback decides whether an event shows and in what
// colours. The right text and the shared line callbacks then reuse those results, so the values
// hold only for the day and event being printed.
struct AgendaScript : TEventLineState
{
    TCalendarScriptConstants c;
    bool ltr = true;
    double dayHeight = 0, viewTop = 0, dayTop = 0;
    // Number of event lines that fit in the current box; rows from this number on are not printed.
    int dayTaskCount = 0;
    TDateTime st = 0, et = 0;
};

QString agShortest(const TReportsDM &dm, TDateTime day)
{
    QVariant format;
    dm.CalendarReportGetValue(QStringLiteral("ShortestDateFormat"), format);
    return QLocale().toString(DateOf(day), format.toString());
}

// Measured on the report's own device so the result fits the printed font, with the memo's gap
// added on both sides.
double agTextWidth(const TMemoView &memo, const QString &text)
{
    return QFontMetricsF(memo.Font, ReportMeasureDevice()).horizontalAdvance(text) + 2 * memo.GapX;
}

} // namespace

// Maps day 1 to 7 of the week to its box. Left to right, days 1 and 2 share the top row, 3 and 4
// the middle one, and 5 stands beside the weekend. Otherwise days 1 to 3 fill the left column and
// 4 to 7 the right. In both layouts days 6 and 7 halve the bottom right box.
TAgendaBox AgendaDayBox(int Line, bool LeftToRight)
{
    TAgendaBox box;
    box.HalfHeight = Line >= 6;
    if (LeftToRight) {
        box.Row = (Line - 1) / 2;
        box.RightColumn = Line % 2 == 0 || Line == 7;
        // The formula gives (7 - 1) / 2 = 3, a fourth row that does not exist; the last day goes
        // below day 6 instead.
        if (Line == 7)
            box.Row = 2;
    } else {
        box.RightColumn = Line >= 4;
        // Day 7 would give 7 - 4 = 3, so the limit keeps it in row 2 with day 6.
        box.Row = Line <= 3 ? Line - 1 : std::min(Line - 4, 2);
    }
    box.LowerHalf = Line == 7;
    return box;
}

void TReportsDM::BuildWeekAgendaReport(TReport &Report, TDateTime FromDate, TDateTime ToDate,
                                       quint8 Organiser)
{
    const bool organiser = Organiser == 1 || Organiser == 2;
    // Shared ownership, because the callbacks registered below still use the state after this
    // function has returned.
    auto s = std::make_shared<AgendaScript>();
    s->c = CalendarScriptConstants(Organiser);
    s->ltr = Settings::Tasks.AgendaLeftToRight;
    FStartDate = FromDate;
    // Both ends count, so a range whose dates lie 6 apart has 7 days.
    const int days = int(std::trunc(ToDate - FromDate + 1));
    // A started week gets its own page: 10 days give 1 + 1 = 2 weeks. An empty or reversed range
    // still prints one.
    Weeks.RangeEndCount = std::max(1, days / 7 + (days % 7 ? 1 : 0));
    Days.RangeEndCount = 7;
    PrepareReport(Report);
    RegisterLayoutCallbacks(Report);

    TReportPage *page = Report.AddPage();
    SetupPortraitCalendarPage(*page, Organiser);

    TReportBand *title =
        AddCalendarTitleBand(*page, QStringLiteral("AgendaTitle"), Weeks, organiser ? 121 : 125, Organiser,
                             21, QStringLiteral("AgendaTitleAfterData"));
    TReportsDM *dm = this;
    // Read at each call, so the callbacks follow the week being printed rather than the first one.
    const auto firstDay = [dm] { return dm->Weeks.GetValue(QStringLiteral("FirstDay")).toDouble(); };
    const std::function<void()> restartMiniCalendars =
        AddMiniMonthCalendars(Report, *title, Organiser, false, [firstDay](TDateTime previous) -> TDateTime {
            // A previous date of 0 means the series starts over at the week's first day; after
            // that, each start lies 42 days past the one before.
            return previous == 0 ? firstDay() : previous + 42;
        });

    TReportBand *spacer = page->AddBand(TBandKind::DetailData);
    spacer->Height = organiser ? 0 : 5;
    TReportBand *dayBand = AddDayBoxBands(Report, *page, Organiser, s->c.CDayHeaderHeight, Days, DayTasks,
                                          organiser ? 2.6 : 4, *s);
    title->Details = {spacer, dayBand};

    const auto today = [dm] { return std::floor(dm->Days.GetValue(QStringLiteral("Day")).toDouble()); };
    Report.SetCallback(QStringLiteral("CalendarOnBeforePrint"),
                       [s, restartMiniCalendars](TReportCallbackArgs &a) {
                           // Without the restart, the small calendars would carry on from the
                           // dates of the previous page.
                           restartMiniCalendars();
                           s->dayWidth = a.Engine->PageWidth() / 2;
                       });
    Report.SetCallback(QStringLiteral("AgendaTitleAfterData"), [dm](TReportCallbackArgs &a) {
        const QLocale locale;
        const QDate first = DateOf(dm->Weeks.GetValue(QStringLiteral("FirstDay")).toDouble());
        const QDate last = DateOf(dm->Weeks.GetValue(QStringLiteral("LastDay")).toDouble());
        static_cast<TMemoView *>(a.Object)->PrintText = locale.toString(first, QStringLiteral("d MMMM")) +
                                                        QStringLiteral(" -\n") +
                                                        locale.toString(last, QStringLiteral("d MMMM"));
    });
    // Moves the print position back to the top of the day's box, since boxes in the right column
    // start higher than where the previous one ended.
    const auto placeDay = [s](TReportCallbackArgs &a, TDateTime day) {
        a.Engine->SetCurY(s->dayTop);
        a.Object->Left = s->dayLeft;
        a.Object->Width = s->dayWidth;
        static_cast<TMemoView *>(a.Object)->FontColor =
            Settings::Tasks.WorkDays & (1 << (DateOf(day).dayOfWeek() - 1)) ? Qt::black : Qt::red;
    };
    Report.SetCallback(QStringLiteral("DateOnBeforePrint"), [s, dm, today, placeDay](TReportCallbackArgs &a) {
        const int line = a.Engine->Line();
        const TDateTime day = today();
        dm->SortWeekTasks(day, false, 7);
        // Measured once per week, on its first day, when the print position is still just below
        // the title. The other six days reuse these values, as the position has moved by then.
        if (line == 1) {
            s->dayHeight = (a.Engine->PageHeight() - a.Engine->CurY()) / 3;
            s->viewTop = a.Engine->CurY();
        }
        const TAgendaBox place = AgendaDayBox(line, s->ltr);
        // With a top of 100 and rows of 300, day 7 starts at 100 + 2 * 300 + 150 = 850, half a row
        // below day 6.
        s->dayTop = s->viewTop + place.Row * s->dayHeight + (place.LowerHalf ? s->dayHeight / 2 : 0);
        s->dayLeft = place.RightColumn ? s->dayWidth : 0;
        placeDay(a, day);
        static_cast<TMemoView *>(a.Object)->Text =
            QLocale().toString(DateOf(day), QStringLiteral("dddd, MMMM d"));
    });
    Report.SetCallback(QStringLiteral("AlternativeOnBeforePrint"),
                       [today, placeDay](TReportCallbackArgs &a) { placeDay(a, today()); });
    Report.SetCallback(QStringLiteral("DayOnBeforePrint"), [s](TReportCallbackArgs &a) {
        a.Object->Left = s->dayLeft;
        a.Object->Width = s->dayWidth;
        const bool half = AgendaDayBox(a.Engine->Line(), s->ltr).HalfHeight;
        // Each half of the weekend box holds its own date line: halving the box under one date line
        // would run Saturday's box over Sunday's date and Sunday's past the page.
        a.Object->Height = (half ? s->dayHeight / 2 : s->dayHeight) - s->c.CDayHeaderHeight;
        // Rounded down so no line is cut: a box 100 high with lines of 18 holds 5. A box smaller
        // than its header gives 0 instead of a negative count.
        s->dayTaskCount = std::max(0, int(a.Object->Height) / s->c.CTaskHeight);
    });
    Report.SetCallback(
        QStringLiteral("LeftTextOnBeforePrint"), [s, dm, today, firstDay](TReportCallbackArgs &a) {
            const size_t record = size_t(dm->DayTasks.RecNo());
            // A record beyond the list yields null, which the visibility test below turns into a
            // hidden line.
            const TBaseTask *event = record < dm->DayTaskList().size() ? dm->DayTaskList()[record] : nullptr;
            const int position = dm->TaskPosition(event);
            s->lineVisible = event && position >= 0 && position < s->dayTaskCount;
            // Lines are placed by row, not by printing order: with a header of 20 and lines of 18,
            // row 2 starts 56 below the box's top. A hidden line returns to the top and so takes
            // no room.
            a.Engine->SetCurY(s->lineVisible ? s->dayTop + s->c.CDayHeaderHeight + s->c.CTaskHeight * position
                                             : s->dayTop);
            auto *memo = static_cast<TMemoView *>(a.Object);
            memo->Visible = s->lineVisible;
            if (!s->lineVisible)
                return;
            const TDateTime day = today();
            s->st = event->CalendarStartTime();
            s->et = event->CalendarEndTime();
            s->background = ToQColor(EventPrintBackground(TColor(event->Color())));
            s->hasPriority = event->Priority() != 0;
            s->hasCompletion = event->Completion() >= 0;
            // True for a timed event that spans several days. One from 20:00 to midnight stays a
            // single-day event thanks to the millisecond. The test for equal times is needed
            // because an event of no length at midnight would otherwise seem to end the day
            // before.
            s->asAllDay = !event->AllDay() && s->st != s->et && DateOf(s->st) != DateOf(s->et - agOneMs);
            s->allDayText = event->AllDay() || s->asAllDay;
            QString text = s->asAllDay ? FormatDateTimePicture(ProgramShortTimeFormat(), s->st) : QString();
            // An event begun before this day shows an up arrow in place of its start time. The
            // start date is added only on the week's first day, as the other days have the earlier
            // boxes beside them.
            if (s->st < day)
                text = day == std::floor(firstDay())
                           ? QString(QChar(0x2191)) + QLatin1Char(' ') + agShortest(*dm, s->st)
                           : QString(QChar(0x2191));
            memo->Text = text;
            memo->Color = s->background;
            const int pictures = (s->hasPriority ? 1 : 0) + (s->hasCompletion ? 1 : 0);
            // Leaves 11 for each picture after the text: an event with priority and completion but
            // no text gets 1 + 22 = 23.
            memo->Width = (text.isEmpty() ? 1 : agTextWidth(*memo, text)) + 11 * pictures;
            memo->Left = s->dayLeft + 2;
        });
    Report.SetCallback(
        QStringLiteral("RightTextOnBeforePrint"), [s, dm, today, firstDay](TReportCallbackArgs &a) {
            auto *memo = static_cast<TMemoView *>(a.Object);
            memo->Visible = s->lineVisible;
            if (!s->lineVisible)
                return;
            const TDateTime day = today();
            QString text = s->asAllDay ? FormatDateTimePicture(ProgramShortTimeFormat(), s->et) : QString();
            // An end exactly at the next midnight does not count as continuing. On the week's last
            // day the arrow comes with the end date, less a millisecond, so an event ending
            // Wednesday at 0:00 names Tuesday.
            if (s->et > day + 1)
                text = day == std::floor(firstDay()) + 6
                           ? agShortest(*dm, s->et - agOneMs) + QLatin1Char(' ') + QChar(0x2193)
                           : QString(QChar(0x2193));
            memo->Text = text;
            memo->Color = s->background;
            memo->Width = text.isEmpty() ? 1 : agTextWidth(*memo, text);
            // Needs the width set just above, as the text is aligned to the box's right edge.
            memo->Left = s->dayLeft + s->dayWidth - memo->Width - 2;
        });
    // Passes the same state object on, so the shared line callbacks see the visibility, colours
    // and flags set by the left text.
    SetEventLineCallbacks(Report, s, DayTasks, TEventLineOffsets{10, 15, 3});
}
