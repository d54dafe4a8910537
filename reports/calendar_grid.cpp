// The day and week printouts: a title with the date and the small calendars, a lane of all-day
// events, a grid of hour rows with the timed events drawn as boxes at their times, and the events
// outside the printed hours below it. Rows that do not fit continue on the next page, and the boxes
// are cut at the page border there.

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

// One millisecond as a fraction of a day. It nudges times off exact boundaries, so an end at
// midnight counts as the previous day and rounding noise cannot shift a half hour.
constexpr TDateTime grOneMs = 1.0 / 86400000;
// Width of the hour label column at the left. The tag "W=100%-56" in AddHourRowsBand repeats this
// number as text, so the two must change together.
constexpr double grLabelWidth = 56;

// What the grid's callbacks share while the pages are made.
struct GridScript
{
    bool week = false;
    double hght = 57;
    int firstHour = 7, rowsCount = 12;
    // Counted in half hours from midnight: 16 is 8:00 and 34 is 17:00.
    int workStartHalfHour = 16, workEndHalfHour = 34;
    int days = 1; // day columns
    // dayLeft is the left edge of the day column being printed. The callbacks of the day headings,
    // the all-day cells and the second part's days move it on, and the cell callbacks read it.
    double dayWidth = 0, dayLeft = grLabelWidth;
    // Vertical positions on the current page: where the day headings start, where the hour rows
    // start, and where the events outside the printed hours start.
    double allDayTop = 0, timeTop = 0, notTimeTop = 0;
    // How many hour rows go on the first page. TimeBand1BeforePrint sets it at the first row; the
    // later bands and both box functions split the grid by it.
    int timeBand1Count = 0;
    TUserDataSet hourRows1{QStringLiteral("HourRows1")}, hourRows2{QStringLiteral("HourRows2")};
    // The all-day line being printed.
    double xpand = 0;
    bool emptySlot = true, allDay = false;
    QColor background;
    // Owned by the all-day band and kept here because the text between the two side texts is sized
    // from their widths.
    TMemoView *leftText = nullptr, *rightText = nullptr;
    TShapeView *allDayCategory = nullptr;
};

// WorkDays is a bit mask with Monday in bit 0 and Sunday in bit 6, since Qt numbers the days from
// 1 for Monday. A Wednesday tests bit 2.
bool grWorkDay(TDateTime day)
{
    return Settings::Tasks.WorkDays & (1 << (DateOf(day).dayOfWeek() - 1));
}

// Measures against the report's measure device rather than the screen, so the width suits the
// printout. GapX is added once, for the indent before the text.
double grTextWidth(const TMemoView &memo, const QString &text)
{
    return QFontMetricsF(memo.Font, ReportMeasureDevice()).horizontalAdvance(text) + memo.GapX;
}

QString grShortest(const TReportsDM &dm, TDateTime day)
{
    QVariant format;
    dm.CalendarReportGetValue(QStringLiteral("ShortestDateFormat"), format);
    return QLocale().toString(DateOf(day), format.toString());
}

QString grTime(TDateTime t)
{
    return FormatDateTimePicture(ProgramShortTimeFormat(), t);
}

// The organiser layouts size their fonts in pixels, the others in points. A QFont holds one of the
// two and returns -1 for the other, so code that reads the size back has to make the same choice.
void grSetFont(QFont &font, bool organiser, int points, int pixels)
{
    if (organiser)
        font.setPixelSize(pixels);
    else
        font.setPointSize(points);
}

// The band owns the memo; the pointer returned is a borrowed one. The unique name is a default
// that some callers replace with a fixed name.
TMemoView *grMemo(TReport &Report, TReportBand &Band)
{
    auto *memo = Band.Add<TMemoView>();
    memo->Name = Report.UniqueName(QStringLiteral("Memo"));
    memo->WordWrap = false;
    return memo;
}

// The position set here is provisional, as grSetTaskCategory moves the square for each event
// printed. The callbacks for timed and outside-hours events find the square as the last object of
// its band, so add nothing to those bands after it.
TShapeView *grCategory(TReportBand &Band, const QString &Name)
{
    auto *square = Band.Add<TShapeView>();
    square->Name = Name;
    square->Left = 1;
    square->Top = 1;
    square->Width = 12;
    square->Height = 12;
    return square;
}

// The category square at the bottom right of an event's box; hidden without a box or a colour.
void grSetTaskCategory(TReportObject &Box, TReportObject *Square, TColor Color)
{
    if (!Square)
        return;
    Square->Left = Box.Left + Box.Width - 14;
    Square->Top = Box.Top + Box.Height - 14;
    Square->Color = ToQColor(Color);
    // A colour of 0 or clWindow means there is no category to show; callers pass clWindow on
    // purpose to hide the square for an empty slot.
    Square->Visible = Box.Visible && Box.Height > 0 && Color != clWindow && Color != 0;
    Square->Width = Square->Visible ? 12 : 0;
}

} // namespace

// The orientation matters just for the layouts other than 1 and 2. The bands, the boxes and the
// page break sums all build on this height, so they must take it from here.
int HourRowHeight(int Organiser, bool Landscape)
{
    if (Organiser == 1)
        return 44;
    if (Organiser == 2)
        return 46;
    return Landscape ? 47 : 57;
}

// Turns day fractions into half hours, the start rounded down and the end rounded up, so a partly
// worked half hour counts as worked: 8:10 to 17:10 gives 16 and 35. The millisecond keeps exact
// times exact: 17:00 may come out a hair above 34, and without it the ceiling would make that 35.
std::pair<int, int> WorkHalfHours(double WorkStart, double WorkEnd)
{
    return {int(std::floor((WorkStart + grOneMs) * 48)), int(std::ceil((WorkEnd - grOneMs) * 48))};
}

// Builds one hour row; the engine repeats it for each record of the data set. The number of day
// columns follows FViewMode here, not the builder's Week argument, so FViewMode must be 1 before a
// week report is built, or the row gets a single gray shape and no day lines.
TReportBand *TReportsDM::AddHourRowsBand(TReportPage &Page, double Top, const QString &OnBeforePrint,
                                         quint8 Organiser)
{
    // The band's rows come from the data set the builder put in the script state; the builder
    // sets DataSet on the band returned.
    const bool organiser = Organiser == 1 || Organiser == 2;
    const bool landscape = Page.Orientation == QPageLayout::Landscape;
    const double hght = HourRowHeight(Organiser, landscape);
    const bool week = FViewMode == 1;
    TReport &report = *Page.Report;
    TReportBand *band = Page.AddBand(TBandKind::DetailData);
    band->Name = report.UniqueName(QStringLiteral("HourRows"));
    band->Height = hght;
    band->Events.OnBeforePrint = OnBeforePrint;
    // Bands flow one after the other; the design top only orders them on the page.
    Q_UNUSED(Top);
    // A week row has seven gray shapes whatever the number of days shown. The tag is the index of
    // the day column; GrayOnBeforePrint places the shape by it and hides those from s->days on.
    for (int tag = 0; tag < (week ? 7 : 1); ++tag) {
        auto *gray = band->Add<TShapeView>();
        gray->Name = report.UniqueName(QStringLiteral("Gray"));
        gray->Left = grLabelWidth;
        gray->Width = 0;
        gray->Height = hght;
        gray->Color = QColor(0xF0, 0xF0, 0xF0);
        gray->Frame.Sides = fsNone;
        gray->Frame.Color = QColor();
        gray->TagStr = QString::number(tag);
        gray->Events.OnBeforePrint = QStringLiteral("GrayOnBeforePrint");
    }
    auto *ampm = grMemo(report, *band);
    ampm->Width = Page.PrintableWidth();
    ampm->Height = hght;
    // The hour number ends at 36 (left 2, width 34), so the am/pm mark starts just to the right of
    // it. This memo also draws the frame of the whole row.
    ampm->GapX = 37;
    ampm->GapY = organiser ? 14 : (landscape ? 13 : 17);
    grSetFont(ampm->Font, organiser, 7, 9);
    ampm->Frame.Sides = fsAll;
    ampm->Events.OnBeforePrint = QStringLiteral("TimeOnBeforePrint");
    auto *hour = grMemo(report, *band);
    hour->Left = 2;
    hour->Top = organiser ? 14 : (landscape ? 12 : 16);
    hour->Width = 34;
    hour->Height = 30;
    hour->GapY = 0;
    hour->Alignment = Qt::AlignRight | Qt::AlignTop;
    grSetFont(hour->Font, organiser, 15, 16);
    hour->Events.OnBeforePrint = QStringLiteral("HourOnBeforePrint");
    auto *separator = band->Add<TLineView>();
    separator->Name = report.UniqueName(QStringLiteral("Line"));
    separator->Left = grLabelWidth;
    separator->Height = hght;
    auto *half = band->Add<TLineView>();
    half->Name = report.UniqueName(QStringLiteral("Line"));
    half->Left = grLabelWidth;
    // The line at the half hour. The timed boxes are laid out in the same steps of half a row.
    half->Top = hght / 2;
    half->Width = Page.PrintableWidth() - grLabelWidth;
    half->TagStr = QStringLiteral("W=100%-56");
    half->Frame.Color = QColor(0xA0, 0xA0, 0xA0);
    half->Events.OnAfterData = QStringLiteral("OnAfterData");
    // The six inner borders between days start at a provisional spacing of 100.
    // TimeLineOnAfterData moves them to the real column width and hides those whose tag is not
    // below the number of days.
    if (week)
        for (int tag = 1; tag <= 6; ++tag) {
            auto *line = band->Add<TLineView>();
            line->Name = report.UniqueName(QStringLiteral("Line"));
            line->Left = grLabelWidth + 100 * tag;
            line->Height = hght;
            line->TagStr = QString::number(tag);
            line->Events.OnAfterData = QStringLiteral("TimeLineOnAfterData");
        }
    return band;
}

void TReportsDM::BuildDayReport(TReport &Report, TDateTime FromDate, TDateTime ToDate, quint8 Organiser)
{
    BuildTimeGridReport(Report, FromDate, ToDate, Organiser, false);
}

void TReportsDM::BuildWeekReport(TReport &Report, TDateTime FromDate, TDateTime ToDate, quint8 Organiser)
{
    BuildTimeGridReport(Report, FromDate, ToDate, Organiser, true);
}

// Builds the bands for both reports first, then registers the callbacks that fill them while the
// pages are made. The bands name their callbacks by string, so a name changed in one place must be
// changed in the other. The callbacks also capture this object as a plain pointer, so it must
// outlive the making of the pages.
void TReportsDM::BuildTimeGridReport(TReport &Report, TDateTime FromDate, TDateTime ToDate, quint8 Organiser,
                                     bool Week)
{
    const bool organiser = Organiser == 1 || Organiser == 2;
    auto s = std::make_shared<GridScript>();
    s->week = Week;
    s->firstHour = FFirstHour;
    s->rowsCount = FHoursCount;
    const auto [workStart, workEnd] = WorkHalfHours(Settings::Tasks.WorkStart, Settings::Tasks.WorkEnd);
    s->workStartHalfHour = workStart;
    s->workEndHalfHour = workEnd;
    FStartDate = FromDate;
    // Day columns on a week page, from 1 to 7, so the divisions below never divide by zero.
    const int n = std::max(1, std::clamp(Settings::Tasks.WeekViewDays, 1, 7));
    if (Week) {
        const int days = int(std::trunc(ToDate - FromDate + 1));
        // Rounds up, so a partly filled last page still prints: 8 days in columns of 7 give 2
        // pages. Days then counts the columns of one page rather than the whole range.
        Weeks.RangeEndCount = std::max(1, days / n + (days % n ? 1 : 0));
        Days.RangeEndCount = n;
    } else {
        // Both ends of the range are included: the same start and end date give 1 day.
        Days.RangeEndCount = std::max(1, int(std::trunc(ToDate - FromDate)) + 1);
    }
    s->days = Week ? n : 1;
    s->hourRows1.RangeEndCount = FHoursCount;
    s->hourRows2.RangeEndCount = FHoursCount;
    PrepareReport(Report);
    Report.RegisterDataSet(&s->hourRows1);
    Report.RegisterDataSet(&s->hourRows2);
    RegisterLayoutCallbacks(Report);

    TReportPage *page = Report.AddPage();
    SetupPortraitCalendarPage(*page, Organiser);
    // Read after the page setup, because the orientation decides the height.
    s->hght = HourRowHeight(Organiser, page->Orientation == QPageLayout::Landscape);
    const double hght = s->hght;

    TReportBand *title = AddCalendarTitleBand(
        *page, Week ? QStringLiteral("WeekTitle") : QStringLiteral("DayTitle"), Week ? Weeks : Days,
        organiser ? 121 : 125, Organiser, 21, QStringLiteral("GridTitleAfterData"));
    // The day page has two more title lines. GridDayLineAfterData tells them apart by the end of
    // the memo's name, so the names built here must keep their "Weekday" and "Alternative"
    // endings.
    if (!Week)
        for (auto [top, field] :
             {std::pair{65.0, QStringLiteral("Weekday")}, std::pair{95.0, QStringLiteral("Alternative")}}) {
            auto *memo = grMemo(Report, *title);
            memo->Name = QStringLiteral("Day") + field;
            memo->Left = 15;
            memo->Top = top;
            memo->Width = 300;
            memo->Height = 25;
            grSetFont(memo->Font, organiser, 14, 16);
            memo->Events.OnAfterData = QStringLiteral("GridDayLineAfterData");
        }
    TReportsDM *dm = this;
    // Supplies the start date of each small calendar: the page's first day for the first one, then
    // 42 days after the previous one. The function returned starts the sequence again, and
    // CalendarOnBeforePrint calls it so that the next title does not carry on from the last one's
    // dates.
    const std::function<void()> restartMiniCalendars =
        AddMiniMonthCalendars(Report, *title, Organiser, false, [dm, Week](TDateTime previous) -> TDateTime {
            const TDateTime first =
                Week ? dm->Weeks.GetValue(QStringLiteral("FirstDay")).toDouble() : dm->CurrentDay();
            return previous == 0 ? first : previous + 42;
        });

    // Comes first under the title even where its height is 0, because its OnAfterPrint callback
    // resets the shared state for the new day or week and records where the grid starts.
    TReportBand *spacer = page->AddBand(TBandKind::DetailData);
    spacer->Name = QStringLiteral("Spacer");
    spacer->Height = organiser ? 0 : 5;
    spacer->Events.OnAfterPrint = QStringLiteral("OnAfterPrint");

    TReportBand *headings = nullptr;
    if (Week) {
        headings = page->AddBand(TBandKind::DetailData);
        headings->Name = QStringLiteral("DayHeadings");
        headings->DataSet = &Days;
        headings->Height = 20;
        headings->Events.OnBeforePrint = QStringLiteral("AllDaysOnBeforePrint");
        auto *heading = grMemo(Report, *headings);
        heading->Width = 100;
        heading->Height = 20;
        heading->GapX = organiser ? 4 : 5;
        // With the alternative calendar on, a second memo covers the same cell and is aligned
        // right, so this one moves from the centre to the left to leave room for it.
        heading->Alignment =
            (Settings::Tasks.AlternativeCalendar == 1 ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter;
        heading->Font.setBold(true);
        grSetFont(heading->Font, organiser, 8, 9);
        heading->Frame.Sides = fsAll;
        heading->Text = QStringLiteral("[Days.\"Day\"]");
        heading->Events.OnBeforePrint = QStringLiteral("TableCellOnBeforePrint");
        heading->Events.OnAfterData = QStringLiteral("HeadingAfterData");
        if (Settings::Tasks.AlternativeCalendar == 1) {
            auto *alternative = grMemo(Report, *headings);
            alternative->Width = 100;
            alternative->Height = 20;
            alternative->GapX = Organiser == 2 ? 2 : 3;
            alternative->Alignment = Qt::AlignRight | Qt::AlignVCenter;
            alternative->Font.setBold(true);
            grSetFont(alternative->Font, organiser, 8, 8);
            alternative->Frame.Sides = fsAll;
            alternative->DataSet = &Days;
            alternative->DataField = QStringLiteral("Alternative");
            alternative->Events.OnBeforePrint = QStringLiteral("TableCellOnBeforePrint");
        }
    }

    // The all-day lane: one line per all-day row, in the week a cell per day on each line.
    TReportBand *allDayRows = page->AddBand(TBandKind::DetailData);
    allDayRows->Name = QStringLiteral("AllDayRows");
    allDayRows->DataSet = &AllDayTasks;
    // In the week the lines get their height from the cell band below, so this band takes none
    // itself.
    allDayRows->Height = Week ? 0 : hght / 2;
    TReportBand *allDayCells = allDayRows;
    if (Week) {
        allDayCells = page->AddBand(TBandKind::SubdetailData);
        allDayCells->Name = QStringLiteral("AllDayCells");
        allDayCells->DataSet = &Days;
        // AllDayCellOnBeforePrint moves back up by exactly this height to put the days side by
        // side; change both together.
        allDayCells->Height = hght / 2;
        allDayCells->Events.OnBeforePrint = QStringLiteral("AllDayCellOnBeforePrint");
        allDayRows->Details = {allDayCells};
    }
    const auto sideText = [&](const QString &name, const QString &procedure, unsigned frame) {
        auto *memo = grMemo(Report, *allDayCells);
        memo->Name = name;
        memo->Width = 20;
        memo->Height = hght / 2;
        memo->GapX = 3;
        memo->Alignment = Qt::AlignCenter;
        grSetFont(memo->Font, organiser, 8, 9);
        memo->Frame.Sides = frame;
        memo->Events.OnBeforePrint = procedure;
        return memo;
    };
    s->leftText = sideText(QStringLiteral("LeftTextMM"), QStringLiteral("LeftTextOnBeforePrint"),
                           fsLeft | fsTop | fsBottom);
    auto *allDayText = allDayCells->Add<TRichTextView>();
    allDayText->Name = QStringLiteral("AllDayRV");
    allDayText->Width = 100;
    allDayText->Height = hght / 2;
    allDayText->GapX = Week ? 2 : 3;
    allDayText->DataSet = &AllDayTasks;
    allDayText->DataField = QStringLiteral("FormattedSubjectAndNotesForAllDay");
    allDayText->Frame.Sides = fsTop | fsBottom;
    allDayText->Events.OnBeforePrint = QStringLiteral("AllDayRVOnBeforePrint");
    s->rightText = sideText(QStringLiteral("RightTextMM"), QStringLiteral("RightTextOnBeforePrint"),
                            fsRight | fsTop | fsBottom);
    s->allDayCategory = grCategory(*allDayCells, QStringLiteral("AllDayCategory"));
    // The font settings for formatted text follow the side texts, so both look alike on the line.
    // The size is wanted in points: the organiser's 9 pixels times 0.75 is 6.75, rounded to 7.
    ReportFontName = s->rightText->Font.family();
    ReportFontSize =
        organiser ? int(std::lround(s->rightText->Font.pixelSize() * 0.75)) : s->rightText->Font.pointSize();

    // The grid in two parts: the rows that fit on the page, and after the page break check the rest.
    std::vector<TReportBand *> order = {spacer};
    if (headings)
        order.push_back(headings);
    order.push_back(allDayRows);
    std::vector<TShapeView *> categories;
    // Both parts run through the full set of hours and the TimeBand callbacks hide the rows of the
    // other part. Likewise both go through all timed events, and the box functions return height 0
    // for an event with nothing in that part.
    for (int part = 1; part <= 2; ++part) {
        const QString p = QString::number(part);
        TReportBand *hours =
            AddHourRowsBand(*page, 0, QStringLiteral("TimeBand%1BeforePrint").arg(p), Organiser);
        hours->DataSet = part == 1 ? &s->hourRows1 : &s->hourRows2;
        TReportBand *data = page->AddBand(TBandKind::DetailData);
        data->Name = QStringLiteral("Tasks%1DetailData").arg(p);
        TReportBand *items = data;
        if (Week) {
            data->DataSet = &Days;
            // The events outside the hours print under this band and take their left edge from
            // s->dayLeft, so the second part has to set it for each day. The timed boxes work out
            // their own from the Days record.
            if (part == 2)
                data->Events.OnBeforePrint = QStringLiteral("DaysOnBeforePrint");
            items = page->AddBand(TBandKind::SubdetailData);
            items->Name = QStringLiteral("Tasks%1").arg(p);
            data->Details = {items};
        }
        // In the day report this is the band itself; in the week it is the detail that runs once
        // for each day column.
        items->DataSet = &DayTasks;
        items->Height = hght / 2;
        auto *box = items->Add<TRichTextView>();
        box->Name = QStringLiteral("Task%1RV").arg(p);
        box->Top = 1;
        box->Width = 300;
        box->Height = hght / 2 - 1;
        box->GapX = 4;
        box->Color = Qt::white;
        box->TagStr = Week ? QStringLiteral("1") : QStringLiteral("0");
        box->DataSet = &DayTasks;
        box->DataField = QStringLiteral("FormattedSubjectAndNotesForTime");
        box->Events.OnBeforePrint = QStringLiteral("Task%1RVOnBeforePrint").arg(p);
        grCategory(*items, QStringLiteral("Task%1Category").arg(p));
        order.push_back(hours);
        order.push_back(data);
        if (part == 1) {
            // A band without height, there for its callback: it runs after the first part's boxes
            // and before the second part's rows, which is the moment to change the page.
            TReportBand *check = page->AddBand(TBandKind::DetailData);
            check->Name = QStringLiteral("PageBreakCheck");
            check->Height = 0;
            check->Events.OnBeforePrint = QStringLiteral("OnBeforePrint");
            order.push_back(check);
        } else {
            TReportBand *notTime = page->AddBand(TBandKind::SubdetailData);
            notTime->Name = QStringLiteral("NotTimeTasks");
            notTime->DataSet = &NotTimeTasks;
            notTime->Height = hght / 2;
            auto *text = notTime->Add<TRichTextView>();
            text->Name = QStringLiteral("NotTimeRV");
            text->Width = 100;
            text->Height = hght / 2;
            text->GapX = 3;
            text->Frame.Sides = fsAll;
            text->DataSet = &NotTimeTasks;
            text->DataField = QStringLiteral("FormattedSubjectAndNotesForNotTime");
            text->Events.OnBeforePrint = QStringLiteral("NotTimeRVOnBeforePrint");
            grCategory(*notTime, QStringLiteral("NotTimeCategory"));
            // In the week the list is printed for each day, after that day's boxes; in the day
            // report it follows the grid as a band of its own.
            if (Week)
                data->Details.push_back(notTime);
            else
                order.push_back(notTime);
        }
    }
    // Makes the whole sequence repeat for each record of the title's data set, thus for each week
    // or day.
    title->Details = order;

    // The callbacks: the grid's own script.
    const auto dayByIndex = [dm, Week, n](int index) -> TDateTime {
        if (!Week)
            return dm->CurrentDay();
        return dm->FStartDate + dm->NthWorkDayOffset(n * dm->Weeks.RecNo() + index, dm->FStartDate);
    };
    // Compares whole dates by cutting off the time of day, so it takes a point in time and tells
    // whether its day has a column on this page.
    const auto isDateVisible = [s, dayByIndex](TDateTime date) {
        for (int i = 0; i < s->days; ++i)
            if (std::floor(dayByIndex(i)) == std::floor(date))
                return true;
        return false;
    };
    // Null when the data set stands on a record beyond the day's list, so callers have to check.
    const auto dayTask = [dm]() -> TBaseTask * {
        const size_t record = size_t(dm->DayTasks.RecNo());
        return record < dm->DayTaskList().size() ? dm->DayTaskList()[record] : nullptr;
    };
    const auto taskColor = [](const TBaseTask *task) {
        return ToQColor(EventPrintBackground(TColor(task->Color())));
    };
    Report.SetCallback(QStringLiteral("CalendarOnBeforePrint"),
                       [restartMiniCalendars](TReportCallbackArgs &) { restartMiniCalendars(); });
    Report.SetCallback(QStringLiteral("GridTitleAfterData"), [dm, Week](TReportCallbackArgs &a) {
        auto *memo = static_cast<TMemoView *>(a.Object);
        const QLocale locale;
        if (Week) {
            const QDate first = DateOf(dm->Weeks.GetValue(QStringLiteral("FirstDay")).toDouble());
            const QDate last = DateOf(dm->Weeks.GetValue(QStringLiteral("LastDay")).toDouble());
            memo->PrintText = locale.toString(first, QStringLiteral("d MMMM")) + QStringLiteral(" -\n") +
                              locale.toString(last, QStringLiteral("d MMMM"));
        } else {
            memo->PrintText = locale.toString(DateOf(dm->CurrentDay()), QStringLiteral("d MMMM yyyy"));
        }
    });
    Report.SetCallback(QStringLiteral("GridDayLineAfterData"), [dm](TReportCallbackArgs &a) {
        auto *memo = static_cast<TMemoView *>(a.Object);
        memo->PrintText = memo->Name.endsWith(QLatin1String("Weekday"))
                              ? QLocale().toString(DateOf(dm->CurrentDay()), QStringLiteral("dddd"))
                              : dm->Days.GetValue(QStringLiteral("Alternative")).toString();
    });
    Report.SetCallback(QStringLiteral("HeadingAfterData"), [dm](TReportCallbackArgs &a) {
        static_cast<TMemoView *>(a.Object)->PrintText =
            QLocale().toString(DateOf(dm->CurrentDay()), QStringLiteral("d ddd"));
    });
    // Runs before the headings and the grid of each title. The day report leaves dayLeft and
    // dayWidth as set here; with a page width of 756 and 7 days, each column is 100 wide.
    Report.SetCallback(QStringLiteral("OnAfterPrint"), [s](TReportCallbackArgs &a) {
        s->dayLeft = grLabelWidth;
        s->dayWidth = (a.Engine->PageWidth() - grLabelWidth) / s->days;
        s->allDayTop = a.Engine->CurY();
        s->timeBand1Count = 0;
    });
    // Each day is a band of its own, so the position is put back to the same height and the
    // headings land next to each other instead of below each other.
    Report.SetCallback(QStringLiteral("AllDaysOnBeforePrint"), [s](TReportCallbackArgs &a) {
        s->dayLeft = grLabelWidth + (a.Engine->Line() - 1) * s->dayWidth;
        a.Engine->SetCurY(s->allDayTop);
    });
    Report.SetCallback(QStringLiteral("TableCellOnBeforePrint"), [s, dm](TReportCallbackArgs &a) {
        a.Object->Left = s->dayLeft;
        a.Object->Width = s->dayWidth;
        // The bold memos are the heading cells; they turn red on days that are not working days.
        auto *memo = static_cast<TMemoView *>(a.Object);
        memo->FontColor =
            memo->Font.bold() && !grWorkDay(dm->CurrentDay()) ? QColor(Qt::red) : QColor(Qt::black);
    });
    Report.SetCallback(QStringLiteral("AllDayCellOnBeforePrint"), [s](TReportCallbackArgs &a) {
        const int line = a.Engine->Line();
        s->dayLeft = grLabelWidth + (line - 1) * s->dayWidth;
        // The first day opens a new line and the later ones go back up onto it.
        if (line > 1)
            a.Engine->SetCurY(a.Engine->CurY() - s->hght / 2);
    });
    Report.SetCallback(QStringLiteral("DaysOnBeforePrint"), [s](TReportCallbackArgs &a) {
        s->dayLeft = grLabelWidth + (a.Engine->Line() - 1) * s->dayWidth;
    });
    const auto allDayTask = [dm]() -> TBaseTask * { return dm->CurrentAllDayTask(); };
    // The side texts run first: they settle whether the line is an empty slot and how far its box
    // reaches back.
    Report.SetCallback(QStringLiteral("LeftTextOnBeforePrint"), [s, dm, allDayTask, isDateVisible,
                                                                 taskColor](TReportCallbackArgs &a) {
        auto *memo = static_cast<TMemoView *>(a.Object);
        memo->Left = s->dayLeft;
        memo->Width = s->dayWidth;
        memo->FontColor = Qt::black;
        const TBaseTask *task = allDayTask();
        s->emptySlot = task == nullptr;
        s->xpand = 0;
        // No event at this place of the lane: a gray strip of width 1 keeps the line closed at its
        // left end.
        if (!task) {
            s->allDay = false;
            memo->Color = QColor(0xD0, 0xD0, 0xD0);
            memo->Text.clear();
            memo->Width = 1;
            return;
        }
        s->allDay = task->AllDay();
        s->background = taskColor(task);
        memo->Color = s->background;
        const TDateTime day = dm->CurrentDay(), st = task->CalendarStartTime();
        // Stretches the box back to the event's first day, but no further than the first column.
        // With columns of 100 in the third column (left 256), 5 visible days since the start would
        // ask for 500; the limit of 200 leaves the box starting at 56.
        if (s->days > 1)
            s->xpand =
                std::min(s->dayLeft - grLabelWidth,
                         s->dayWidth * dm->RealToVisibleCount(int(day - std::floor(st)), std::floor(st)));
        // An all-day event has no times to show, so the side text shrinks to a strip that just
        // draws the box's left border.
        if (s->allDay) {
            memo->Text.clear();
            memo->Width = 1;
            memo->Left = s->dayLeft - s->xpand;
            return;
        }
        QString text = grTime(st);
        // The start lies on another page or outside the range: an arrow replaces the time. The
        // date joins it if there is room, so not in a week cell that is a single column wide.
        if (!isDateVisible(st))
            text = s->days > 1 && s->xpand == 0
                       ? QString(QChar(0x2190))
                       : QString(QChar(0x2190)) + QLatin1Char(' ') + grShortest(*dm, st);
        memo->Text = text;
        memo->Left = s->dayLeft - s->xpand;
        memo->Width = grTextWidth(*memo, text);
    });
    Report.SetCallback(QStringLiteral("RightTextOnBeforePrint"),
                       [s, dm, allDayTask, isDateVisible](TReportCallbackArgs &a) {
                           auto *memo = static_cast<TMemoView *>(a.Object);
                           memo->FontColor = Qt::black;
                           const TBaseTask *task = allDayTask();
                           if (!task || s->allDay) {
                               memo->Color = task ? s->background : QColor(0xD0, 0xD0, 0xD0);
                               memo->Text.clear();
                               memo->Width = 1;
                               memo->Left = s->dayLeft + s->dayWidth - 1;
                               return;
                           }
                           const TDateTime et = task->CalendarEndTime();
                           QString text = grTime(et);
                           // Tests the last millisecond of the event: one that ends at midnight on
                           // Friday ends on Thursday for the reader, and shows its time if
                           // Thursday has a column.
                           if (!isDateVisible(et - grOneMs))
                               text = s->days > 1 && s->xpand == 0
                                          ? QString(QChar(0x2192))
                                          : grShortest(*dm, et - grOneMs) + QLatin1Char(' ') + QChar(0x2192);
                           memo->Text = text;
                           memo->Color = s->background;
                           memo->Width = grTextWidth(*memo, text);
                           // Placed from the right edge by its own width, so the width has to be
                           // set first.
                           memo->Left = s->dayLeft + s->dayWidth - memo->Width;
                       });
    Report.SetCallback(QStringLiteral("AllDayRVOnBeforePrint"), [s, dm, allDayTask](TReportCallbackArgs &a) {
        auto *rich = static_cast<TRichTextView *>(a.Object);
        rich->Left = s->dayLeft;
        rich->Width = s->dayWidth;
        rich->GapX = 2;
        const TBaseTask *task = allDayTask();
        if (!task) {
            rich->Color = QColor(0xD0, 0xD0, 0xD0);
            // The memo is reused for each cell, so the other branch has to set the field again
            // after an empty one.
            rich->DataField.clear();
        } else {
            rich->DataField = QStringLiteral("FormattedSubjectAndNotesForAllDay");
            rich->Color = s->background;
            rich->Left -= s->xpand;
            rich->Width += s->xpand;
            if (!task->AllDay())
                rich->GapX = 0;
        }
        // What the side texts leave over goes to the subject. The width is kept at 1 or more, as
        // two long side texts can be wider than a narrow column.
        rich->Left += s->leftText->Width;
        rich->Width = std::max(1.0, rich->Width - s->leftText->Width - s->rightText->Width);
        grSetTaskCategory(*rich, s->allDayCategory,
                          task ? TColor(dm->AllDayTasks.GetValue(QStringLiteral("Category.Color")).toUInt())
                               : clWindow);
    });
    Report.SetCallback(QStringLiteral("NotTimeRVOnBeforePrint"), [s, dm](TReportCallbackArgs &a) {
        // The first event of each day goes back to the common top below the grid; the following
        // ones flow under it.
        if (a.Engine->Line() == 1)
            a.Engine->SetCurY(s->notTimeTop);
        a.Object->Left = s->dayLeft;
        a.Object->Width = s->dayWidth;
        const QVariant color = dm->NotTimeTasks.GetValue(QStringLiteral("Color"));
        const TColor category = TColor(dm->NotTimeTasks.GetValue(QStringLiteral("Category.Color")).toUInt());
        // A record without a title is an empty slot: it prints with no fill and no category
        // square.
        const bool empty = !dm->NotTimeTasks.GetValue(QStringLiteral("Title")).isValid();
        a.Object->Color = empty ? QColor() : ToQColor(EventPrintBackground(TColor(color.toUInt())));
        grSetTaskCategory(*a.Object, a.Band->Objects().back().get(), empty ? clWindow : category);
    });
    // The rows that fit are counted once, before the first one prints, and the count then holds
    // for the whole grid. A free space of 500 with rows of 57 gives 8.
    Report.SetCallback(QStringLiteral("TimeBand1BeforePrint"), [s, dm](TReportCallbackArgs &a) {
        if (a.Engine->Line() == 1) {
            s->timeTop = a.Engine->CurY();
            s->timeBand1Count = std::max(0, int(std::trunc(a.Engine->FreeSpace() / s->hght)));
            // If the grid fits exactly, the events below it would not. Giving up one row forces
            // the page change, even for a single such event, which the whole-number division in
            // the page check would count as 0 rows.
            if (s->timeBand1Count == s->rowsCount && dm->OutsideHoursCount() > 0)
                --s->timeBand1Count;
        }
        a.Band->Visible = a.Engine->Line() <= s->timeBand1Count;
    });
    Report.SetCallback(QStringLiteral("TimeBand2BeforePrint"), [s](TReportCallbackArgs &a) {
        a.Band->Visible = a.Engine->Line() > s->timeBand1Count;
    });
    Report.SetCallback(QStringLiteral("OnBeforePrint"), [s, dm](TReportCallbackArgs &a) {
        // The events outside the hours are half a row high, hence the division by 2. With 8 of 12
        // rows on the first page the check starts a new one.
        if (s->timeBand1Count < s->rowsCount + dm->OutsideHoursCount() / 2) {
            a.Engine->NewPage();
            // The boxes of the second part are measured from the top of the new page. With 4 rows
            // of 57 left over, the events outside the hours start 228 below it.
            s->timeTop = s->allDayTop = a.Engine->CurY();
            s->notTimeTop = s->timeTop + (s->rowsCount - s->timeBand1Count) * s->hght;
        } else {
            s->notTimeTop = s->timeTop + s->rowsCount * s->hght;
        }
    });
    Report.SetCallback(QStringLiteral("TimeLineOnAfterData"), [s](TReportCallbackArgs &a) {
        const int tag = a.Object->TagStr.toInt();
        a.Object->Visible = tag < s->days;
        a.Object->Left = grLabelWidth + tag * s->dayWidth;
    });
    Report.SetCallback(QStringLiteral("TimeOnBeforePrint"), [s](TReportCallbackArgs &a) {
        const int line = a.Engine->Line(), h = line + s->firstHour - 1;
        auto *memo = static_cast<TMemoView *>(a.Object);
        const bool twelve = ProgramShortTimeFormat().contains(QLatin1String("AM"));
        // Marks the first row and noon: with a first hour of 7, row 1 gets the am text and row 6
        // (12 o'clock) the pm text.
        memo->Text = twelve && (line == 1 || h == 12) ? (h < 12 ? QLocale().amText() : QLocale().pmText())
                                                      : QStringLiteral("  ");
    });
    Report.SetCallback(QStringLiteral("HourOnBeforePrint"), [s](TReportCallbackArgs &a) {
        static_cast<TMemoView *>(a.Object)->Text = HourRowLabel(a.Engine->Line() + s->firstHour - 1);
    });
    Report.SetCallback(QStringLiteral("GrayOnBeforePrint"), [s, dayByIndex](TReportCallbackArgs &a) {
        const int tag = a.Object->TagStr.toInt();
        a.Object->Visible = tag < s->days;
        // A hidden shape has no column, so its date must not be looked up.
        if (!a.Object->Visible)
            return;
        a.Object->Left = grLabelWidth + tag * s->dayWidth;
        a.Object->Width = s->dayWidth;
        const int h = a.Engine->Line() + s->firstHour - 1;
        const GrayPart part =
            HourRowShading(h, grWorkDay(dayByIndex(tag)), s->workStartHalfHour, s->workEndHalfHour);
        a.Object->Visible = part != GrayPart::None;
        a.Object->Top = part == GrayPart::Lower ? s->hght / 2 : 0;
        a.Object->Height = part == GrayPart::Whole ? s->hght : s->hght / 2;
    });
    // A timed event: its place across the day from its lane, down the grid from its half hours.
    const auto horizontal = [s, dm](TReportCallbackArgs &a, const TTaskDrawInfo &info) {
        const double levels = std::max(1, info.MaxLevel);
        if (!s->week) {
            a.Object->Left = 57 + (a.Engine->PageWidth() - grLabelWidth) * (info.Level - 1) / levels;
            a.Object->Width = (a.Engine->PageWidth() - grLabelWidth) / levels - 2;
        } else {
            a.Object->Left = 57 + dm->Days.RecNo() * s->dayWidth + s->dayWidth * (info.Level - 1) / levels;
            a.Object->Width = s->dayWidth / levels - 2;
        }
    };
    // Takes the DayTasks record number as the index into the day's drawing data, so both must list
    // the events in the same order. The result is null past the end; it is used within the
    // callback and not kept.
    const auto drawInfo = [dm]() -> const TTaskDrawInfo * {
        const TDateTime day = dm->CurrentDay();
        const int record = dm->DayTasks.RecNo();
        return record < dm->VisualTasks(day).TaskDrawInfoCount(day)
                   ? &dm->VisualTasks(day).TaskDrawInfo(day, record)
                   : nullptr;
    };
    // Call it last: the category square follows the box's final size and visibility.
    const auto finish = [dm, dayTask, taskColor](TReportCallbackArgs &a) {
        const TBaseTask *task = dayTask();
        if (task)
            a.Object->Color = taskColor(task);
        grSetTaskCategory(*a.Object, a.Band->Objects().back().get(),
                          TColor(dm->DayTasks.GetValue(QStringLiteral("Category.Color")).toUInt()));
    };
    // An event's box before and after the page's hour break: the same placing, another part.
    const auto partOnBeforePrint = [s, horizontal, drawInfo, finish](bool second) {
        return [s, horizontal, drawInfo, finish, second](TReportCallbackArgs &a) {
            // Each event is a band of its own that would flow below the one before. Going back to
            // the top of the rows lets the box's Top alone decide its height on the grid.
            a.Engine->SetCurY(s->timeTop);
            const TTaskDrawInfo *info = drawInfo();
            a.Object->Visible = info != nullptr;
            if (!info)
                return;
            horizontal(a, *info);
            // EndLine in the drawing data is the last half hour the event touches, while the box
            // functions expect the one after it, hence the + 1.
            const TTimedBox box =
                second ? SecondPartBox(s->hght, info->StartLine, info->EndLine + 1, info->StartOffset,
                                       info->EndOffset, s->timeBand1Count, s->rowsCount)
                       : FirstPartBox(s->hght, info->StartLine, info->EndLine + 1, info->StartOffset,
                                      info->EndOffset, s->timeBand1Count);
            a.Object->Top = box.Top;
            a.Object->Height = box.Height;
            a.Object->Frame.Sides = box.Frame;
            // Height 0 is how the box functions say that the event has nothing in this part.
            a.Object->Visible = box.Height > 0;
            finish(a);
        };
    };
    Report.SetCallback(QStringLiteral("Task1RVOnBeforePrint"), partOnBeforePrint(false));
    Report.SetCallback(QStringLiteral("Task2RVOnBeforePrint"), partOnBeforePrint(true));
}

// Follows the program's short time format. In a 12-hour format 0 becomes 12 and 13 becomes 1; with
// "hh" a single digit gets a leading zero, so 13 prints as 01 there and 7 as 07.
QString HourRowLabel(int Hour)
{
    const QString format = ProgramShortTimeFormat();
    int h = Hour;
    if (format.contains(QLatin1String("AM"))) {
        if (h == 0)
            h = 12;
        else if (h > 12)
            h -= 12;
    }
    QString text = QString::number(h);
    if (format.contains(QLatin1String("hh")) && h < 10)
        text.prepend(QLatin1Char('0'));
    return text;
}

// Chooses the part of an hour row to shade as time off. With work from 16 to 34 (8:00 to 17:00),
// hours up to 7 and from 17 on are gray. With a start of 17 (8:30), hour 8 gets its upper half;
// with an end of 35 (17:30), hour 17 gets its lower half.
GrayPart HourRowShading(int Hour, bool WorkDay, int WorkStartHalfHour, int WorkEndHalfHour)
{
    if (!WorkDay)
        return GrayPart::Whole;
    if (Hour <= (WorkStartHalfHour - 1) / 2 || Hour >= WorkEndHalfHour / 2) {
        // A working day starting at half past keeps the starting hour's upper half shaded, one
        // ending at half past the ending hour's lower half.
        if (WorkStartHalfHour % 2 == 1 && Hour == WorkStartHalfHour / 2)
            return GrayPart::Upper;
        if (WorkEndHalfHour % 2 == 1 && Hour == WorkEndHalfHour / 2)
            return GrayPart::Lower;
        return GrayPart::Whole;
    }
    return GrayPart::None;
}

TTimedBox FirstPartBox(double Hght, int StartLine, int EndLine, double StartOffset, double EndOffset,
                       int Band1Count)
{
    TTimedBox box;
    const double half = Hght / 2;
    const double s = StartOffset * (half - 1);
    box.Top = StartLine * half + s + 1;
    const int limit = 2 * Band1Count;
    if (StartLine >= limit)
        return {box.Top, 0, fsNone, false};
    bool cut = false;
    // The event goes on after the page's last row: the box runs to the border and its bottom side
    // stays open. SecondPartBox draws the rest without a top side.
    if (EndLine > limit) {
        box.Height = (limit - StartLine) * half - s;
        box.Frame = fsLeft | fsRight | fsTop;
        cut = true;
    } else {
        const double e = (1 - EndOffset) * (half - 1);
        box.Height = (EndLine - StartLine) * half - 2 - s - e;
        box.Frame = fsAll;
    }
    // Short events get at least the height of a half hour, so their text can be read. If that
    // would pass the last row, the box moves up: with 4 rows of 44, a box at 165.5 raised to
    // height 20 would end at 185.5, so its top becomes 155 and it ends at 175.
    if (box.Height < half - 2) {
        box.Height = half - 2;
        if (box.Top + box.Height > Band1Count * Hght - 1) {
            box.Top = Hght * (Band1Count - 0.5) + 1;
            // A cut box ends 2 lower than a closed one, so its open side still reaches the page
            // border after the move.
            if (cut)
                box.Height += 2;
        }
    }
    box.Cut = cut;
    return box;
}

// The counterpart for the next page, with the lines counted from the first row there. It takes the
// same Band1Count as FirstPartBox, so the two pieces of a cut event meet at the same half hour.
TTimedBox SecondPartBox(double Hght, int StartLine, int EndLine, double StartOffset, double EndOffset,
                        int Band1Count, int RowsCount)
{
    TTimedBox box;
    const double half = Hght / 2;
    const int limit = 2 * Band1Count;
    // The event ended on the first page. This also covers a grid that fitted completely, where the
    // limit lies at or past the last line.
    if (EndLine <= limit)
        return {0, 0, fsNone, false};
    const double s = StartOffset * (half - 1);
    const double e = (1 - EndOffset) * (half - 1);
    if (StartLine < limit) {
        box.Top = -1;
        box.Height = (EndLine - limit) * half - e;
        box.Frame = fsLeft | fsRight | fsBottom;
        box.Cut = true;
        return box;
    }
    box.Top = (StartLine - limit) * half + s + 1;
    box.Height = (EndLine - StartLine) * half - 2 - s - e;
    box.Frame = fsAll;
    // The same least height as on the first page, limited by the rows left for this one: with 8
    // rows of 44 a raised box ends at 351 at the lowest.
    if (box.Height < half - 2) {
        box.Height = half - 2;
        if (box.Top + box.Height > (RowsCount - Band1Count) * Hght - 1)
            box.Top = Hght * (RowsCount - Band1Count - 0.5) + 1;
    }
    return box;
}
