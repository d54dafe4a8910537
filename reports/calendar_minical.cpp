// The two small month calendars in the title of the calendar printouts: one page of their own,
// shown twice side by side at the band's right edge, the second run showing the month after.

#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "reports/calendar_report.h"
#include "reports/engine/report.h"
#include "reports/engine/report_engine.h"
#include "reports/reports_dm.h"

#include <QDate>
#include <QLocale>

#include <array>

namespace {

using qrvl::DateOf;
using qrvl::DateToDateTime;

// Width of one weekday column. Seven of them make 119, the width given to the month's name above
// the grid, so the two have to change together.
constexpr double kMiniColumn = 17;

// Shared by the callbacks of both runs: the first day of the grid shown and its days' counts.
struct MiniCalendarScript
{
    // Zero means that no calendar has been printed yet for the current title. ReferenceDate
    // receives this value and can tell the first run from the second by it.
    TDateTime calendarStartDate = 0;
    // Six weeks of seven days, indexed by the engine's line less one.
    std::array<int, 42> busy{};
};

// Makes a centred memo with no gaps and no wrapping, so that a day's number or a short weekday
// name has the full 17 of its column.
TMemoView *miniMemo(TReportBand &band, double width, double height, const QFont &font)
{
    auto *memo = band.Add<TMemoView>();
    memo->Name = band.Page->Report->UniqueName(QStringLiteral("Memo"));
    memo->Width = width;
    memo->Height = height;
    memo->Font = font;
    memo->Alignment = Qt::AlignCenter;
    memo->WordWrap = false;
    memo->GapX = 0;
    memo->GapY = 0;
    return memo;
}

// Seven records to a row: every record but a row's first goes back up to the row's line.
void miniPlaceInColumns(TReportCallbackArgs &a, double rowHeight)
{
    const int line = a.Engine->Line();
    if ((line - 1) % 7 != 0)
        a.Engine->SetCurY(a.Engine->CurY() - rowHeight);
    a.Object->Left = ((line - 1) % 7) * kMiniColumn;
}

} // namespace

// Builds one subreport page and places it twice in the title band. Both runs share one state, so
// the second sees the first one's grid start. The caller has to call the returned function before
// each title prints, or the first calendar of the next page would be taken for a follow-up run.
std::function<void()>
TReportsDM::AddMiniMonthCalendars(TReport &Report, TReportBand &TitleBand, quint8 Organiser, bool MonthLayout,
                                  std::function<TDateTime(TDateTime PreviousStart)> ReferenceDate)
{
    // Held by the callbacks and by the returned function, so the state lives on after this method
    // returns.
    auto s = std::make_shared<MiniCalendarScript>();
    const bool organiser = Organiser == 1 || Organiser == 2;
    QFont title, rest;
    if (organiser) {
        title.setPixelSize(11);
        rest.setPixelSize(9);
    } else {
        title.setPointSize(8);
        rest.setPointSize(7);
    }
    MiniWeekDays.RangeEndCount = 7;
    MiniDays.RangeEndCount = 42;
    Report.RegisterDataSet(&MiniWeekDays);
    Report.RegisterDataSet(&MiniDays);

    TReportPage *page = Report.AddSubreportPage();
    TReportBand *header = page->AddBand(TBandKind::MasterData);
    header->Height = 15;
    header->Events.OnBeforePrint = QStringLiteral("CalHeaderOnBeforePrint");
    TMemoView *month = miniMemo(*header, 119, 14, title);
    month->Events.OnBeforePrint = QStringLiteral("CalMonthOnBeforePrint");
    TReportBand *names = page->AddBand(TBandKind::MasterData);
    names->DataSet = &MiniWeekDays;
    names->Height = 15;
    TMemoView *name = miniMemo(*names, kMiniColumn, 13, rest);
    name->Frame.Sides = fsBottom;
    name->Events.OnBeforePrint = QStringLiteral("CalWeekDayOnBeforePrint");
    TReportBand *days = page->AddBand(TBandKind::MasterData);
    days->DataSet = &MiniDays;
    days->Height = 13;
    TMemoView *day = miniMemo(*days, kMiniColumn, 13, rest);
    day->Events.OnBeforePrint = QStringLiteral("CalDayOnBeforePrint");
    day->Events.OnAfterData = QStringLiteral("CalDayOnAfterData");

    // Sizes by organiser layout, the month's organiser pages placing them higher.
    double width = 140, height = 115, top = 6;
    if (Organiser == 1)
        std::tie(width, height, top) =
            MonthLayout ? std::tuple{140.0, 115.0, 2.0} : std::tuple{140.0, 103.0, 14.0};
    else if (Organiser == 2)
        std::tie(width, height, top) =
            MonthLayout ? std::tuple{140.0, 115.0, 2.0} : std::tuple{130.0, 115.0, 14.0};
    // A band without a page gives 0, which puts the calendars at negative positions.
    const double right = TitleBand.Page ? TitleBand.Page->PrintableWidth() : 0;
    for (int i = 0; i < 2; ++i) {
        auto *sub = TitleBand.Add<TSubreportView>();
        sub->Name = Report.UniqueName(QStringLiteral("Subreport"));
        sub->Page = page;
        sub->Width = width;
        sub->Height = height;
        sub->Top = top;
        // Counts back from the right edge: with 700 and a width of 140 the calendars stand at 420
        // and 560.
        sub->Left = right - (2 - i) * width;
    }

    TReportsDM *dm = this;
    Report.SetCallback(
        QStringLiteral("CalHeaderOnBeforePrint"), [s, dm, ReferenceDate](TReportCallbackArgs &) {
            // ReferenceDate may return any day of the wanted month, as only its year and month are
            // used.
            const QDate first = DateOf(ReferenceDate(s->calendarStartDate));
            const TDateTime firstOfMonth = DateToDateTime(QDate(first.year(), first.month(), 1));
            // The grid starts on the first day of the week that holds the 1st, at most six days
            // earlier. Start + 7 therefore falls on the 2nd to 8th of the month shown, which is
            // how the callbacks below find that month again.
            s->calendarStartDate = WeekStartDate(firstOfMonth);
            // The busy days are counted once for the month shown, not once per cell.
            for (int i = 0; i < 42; ++i)
                s->busy[size_t(i)] =
                    dm->ReportUserFunction(QStringLiteral("TaskCount"), {s->calendarStartDate + i}).toInt();
        });
    Report.SetCallback(QStringLiteral("CalMonthOnBeforePrint"), [s](TReportCallbackArgs &a) {
        static_cast<TMemoView *>(a.Object)->Text =
            QLocale().toString(DateOf(s->calendarStartDate + 7), QStringLiteral("MMMM yyyy"));
    });
    Report.SetCallback(QStringLiteral("CalWeekDayOnBeforePrint"), [s](TReportCallbackArgs &a) {
        // This 15 and the 13 passed for the days repeat the heights of their bands.
        miniPlaceInColumns(a, 15);
        static_cast<TMemoView *>(a.Object)->Text =
            QLocale().toString(DateOf(s->calendarStartDate + a.Engine->Line() - 1), QStringLiteral("ddd"));
    });
    Report.SetCallback(QStringLiteral("CalDayOnBeforePrint"),
                       [](TReportCallbackArgs &a) { miniPlaceInColumns(a, 13); });
    // Writes the cell after the data step, straight into PrintText. One memo serves all 42 cells,
    // so each branch sets the colour anew; otherwise the grey of a busy day would carry over to
    // the next cell.
    Report.SetCallback(QStringLiteral("CalDayOnAfterData"), [s](TReportCallbackArgs &a) {
        auto *memo = static_cast<TMemoView *>(a.Object);
        const int index = a.Engine->Line() - 1;
        const QDate d = DateOf(s->calendarStartDate + index);
        if (d.month() != DateOf(s->calendarStartDate + 7).month()) {
            memo->PrintText.clear();
            memo->Color = QColor();
            return;
        }
        memo->PrintText = QString::number(d.day());
        // Bit 0 is Monday, as dayOfWeek counts from 1. A WorkDays value of 31 covers Monday to
        // Friday, and Saturday tests bit 5, value 32, and prints red.
        memo->FontColor = Settings::Tasks.WorkDays & (1 << (d.dayOfWeek() - 1)) ? Qt::black : Qt::red;
        memo->Color = s->busy[size_t(index)] > 0 ? QColor(0xD0, 0xD0, 0xD0) : QColor();
    });
    // Back to zero, so that the next run counts as the first one again.
    return [s] { s->calendarStartDate = 0; };
}
