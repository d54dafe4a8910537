// The month printout: one landscape page per calendar month (or per block of weeks), week rows of
// day boxes under the weekday headings, each event a line of text in the row the placement gave it.

#include "app/core/colors.h"
#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "app/widgets/colors.h"
#include "items/views/task_view.h"
#include "reports/calendar_report.h"
#include "reports/engine/report.h"
#include "reports/engine/report_engine.h"
#include "reports/layout_tags.h"
#include "reports/page_setup.h"
#include "reports/report_cells.h"
#include "reports/report_services.h"
#include "items/modules/event.h"
#include "reports/reports_dm.h"

#include <QDate>
#include <QFontMetricsF>
#include <QLocale>

#include <cmath>

namespace {

using qrvl::DateOf;
using qrvl::DateToDateTime;

// One millisecond as a fraction of a day. Taken off an event's end, it makes an end at exactly
// midnight belong to the day before.
constexpr TDateTime mnOneMs = 1.0 / 86400000;

// Indexed by the organiser value through CalendarScriptConstants, which maps values outside 0 to 2
// to the first row.
const TCalendarScriptConstants kScriptConstants[] = {{150, 20, 18}, {135, 20, 13}, {140, 17, 12}};

// The landscape organiser pages: the organiser area turned by a quarter (millimetres).
const struct
{
    // Rows for organiser 1 and 2, read with Organiser - 1.
    double left, top, right, bottom;
} kTurnedOrganiserMargins[] = {{0, 15, 87, 62}, {0, 15, 81, 70}};

// What the month's callbacks share while the pages are made: the geometry of the page being
// printed and of the day and line at hand.
struct MonthScript : TEventLineState
{
    TCalendarScriptConstants c;
    // True for one page per calendar month, false for one page per block of weeks.
    bool byMonths = false;
    int n = 7;    // printed weekdays
    int rows = 6; // week rows on the page
    // The height of one week row and the top of the row being printed. The weekday headings set
    // dayTop, and the date callback moves it down at each new week.
    double dayHeight = 0, dayTop = 0;
    // How many event lines fit into one day box. Events placed at this position or beyond are not
    // printed.
    int dayTaskCount = 0;
    TDateTime calendarStartDate = 0;
    // Start and end of the event at hand, set by the left text's callback. The right text's
    // callback reads the end from here.
    TDateTime st = 0, et = 0;
};

// The width a memo needs for a text on one line, with the gap on both sides. It uses the same
// measuring device as the ellipsis in TaskOnAfterData, so both agree on what fits.
double mnTextWidth(const TMemoView &memo, const QString &text)
{
    return QFontMetricsF(memo.Font, ReportMeasureDevice()).horizontalAdvance(text) + 2 * memo.GapX;
}

// Monday is bit 0, so Saturday, day 6, tests bit 5.
bool mnWorkDay(TDateTime day)
{
    return Settings::Tasks.WorkDays & (1 << (DateOf(day).dayOfWeek() - 1));
}

QString mnDate(TDateTime day, const QString &format)
{
    return QLocale().toString(DateOf(day), format);
}

QString mnShortest(const TReportsDM &dm, TDateTime day)
{
    QVariant format;
    dm.CalendarReportGetValue(QStringLiteral("ShortestDateFormat"), format);
    return mnDate(day, format.toString());
}

QString mnTime(TDateTime t)
{
    return QLocale().toString(qrvl::TimeOf(t), ProgramShortTimeFormat());
}

} // namespace

// Any value outside 0 to 2 gets the constants of layout 0, so the table isn't read beyond its
// ends.
TCalendarScriptConstants CalendarScriptConstants(int Organiser)
{
    return kScriptConstants[Organiser >= 0 && Organiser <= 2 ? Organiser : 0];
}

// Chooses the layout by calendar month: six weeks must be set, and the first week of the range
// must contain the 1st. From 29 April the seventh day is 5 May, so it holds; from 8 May it is the
// 14th, so it doesn't.
bool MonthLayoutByMonths(TDateTime FromDate)
{
    return Settings::Tasks.MonthViewWeeks == 6 && DateOf(FromDate + 6).day() <= 7;
}

// Names the page's month or span of months. Four weeks from 16 December 2024 end on 12 January
// 2025 and give "December 2024 - January 2025"; within one year the year appears once, at the end,
// and within one month the month does too.
QString MonthPageTitle(TDateTime FirstDay, bool ByMonthsSixWeeks, int Weeks)
{
    const QLocale locale;
    // In the layout by months FirstDay is the start of the grid and may lie in the month before. A
    // week later is inside the month itself.
    const QDate first = DateOf(FirstDay + (ByMonthsSixWeeks ? 7 : 0));
    if (ByMonthsSixWeeks)
        return locale.toString(first, QStringLiteral("MMMM yyyy"));
    const QDate last = DateOf(FirstDay + 7 * Weeks - 1);
    QString title = locale.toString(first, QStringLiteral("MMMM"));
    if (last.year() != first.year())
        title += locale.toString(first, QStringLiteral(" yyyy"));
    if (last.month() != first.month() || last.year() != first.year())
        title += QStringLiteral(" - ") + locale.toString(last, QStringLiteral("MMMM"));
    return title + locale.toString(last, QStringLiteral(" yyyy"));
}

// Prints cutting lines and margin text around the turned organiser area. The band has no height
// and takes no room on the page; the negative tops place its objects in the margin above it.
void AddTurnedOrganiserHeader(TReportPage &Page)
{
    TReportBand *band = Page.AddBand(TBandKind::PageHeader);
    band->Name = QStringLiteral("PageHeader1");
    band->Height = 0;
    for (auto [top, tag] : {std::pair{0.0, QStringLiteral("T=100%+1;W=100%")},
                            std::pair{-56.0, QStringLiteral("L=100%+1;H=100%+56")}}) {
        auto *line = band->Add<TLineView>();
        line->Name = Page.Report->UniqueName(QStringLiteral("Line"));
        line->Top = top;
        line->TagStr = tag;
        line->Frame.Width = 0.5;
        line->Frame.Dashed = true;
        // The sizes in the tags are worked out by the callback of this name while printing, so it
        // has to be registered in each report that uses this header.
        line->Events.OnAfterData = QStringLiteral("OnAfterData");
    }
    for (auto [top, text, underline] : {std::tuple{-34.0, QStringLiteral("Quorvantelix Printout"), false},
                                        std::tuple{-22.0, OrganiserMarginAddress, true}}) {
        auto *memo = band->Add<TMemoView>();
        memo->Name = Page.Report->UniqueName(QStringLiteral("Memo"));
        memo->Top = top;
        memo->Height = 16;
        memo->TagStr = QStringLiteral("W=100%");
        memo->Text = text;
        memo->Font.setPointSize(8);
        memo->Font.setUnderline(underline);
        memo->FontColor = QColor(0x80, 0x80, 0x80);
        memo->Alignment = Qt::AlignHCenter | Qt::AlignTop;
        memo->WordWrap = false;
        memo->Events.OnAfterData = QStringLiteral("OnAfterData");
    }
}

// Orientation and margins come after ApplyPageSettings so that they override what it set. Call
// this before adding bands whose widths depend on the page.
void SetupLandscapeCalendarPage(TReportPage &Page, int Organiser)
{
    ApplyPageSettings(Page, Organiser);
    Page.Orientation = QPageLayout::Landscape;
    if (Organiser == 1 || Organiser == 2) {
        const auto &m = kTurnedOrganiserMargins[Organiser - 1];
        Page.LeftMargin = m.left;
        Page.TopMargin = m.top;
        Page.RightMargin = m.right;
        Page.BottomMargin = m.bottom;
        AddTurnedOrganiserHeader(Page);
    }
}

// Adds the band that starts each page: one record of DataSet, one page. The caller registers
// CalendarOnBeforePrint and the callback named by TitleAfterData.
TReportBand *AddCalendarTitleBand(TReportPage &Page, const QString &Name, TUserDataSet &DataSet,
                                  double Height, int Organiser, int OrganiserPixels,
                                  const QString &TitleAfterData)
{
    TReportBand *title = Page.AddBand(TBandKind::MasterData);
    title->Name = Name;
    title->DataSet = &DataSet;
    title->StartNewPage = true;
    title->Height = Height;
    title->Events.OnBeforePrint = QStringLiteral("CalendarOnBeforePrint");
    // This memo has to stay the band's first object, as BuildMonthReport takes the front object to
    // be the title text and casts it to a memo.
    auto *titleText = title->Add<TMemoView>();
    titleText->Name = Page.Report->UniqueName(QStringLiteral("Memo"));
    // Taken from the page as it is now, so orientation and margins must already be set.
    titleText->Width = Page.PrintableWidth();
    titleText->Height = Height;
    titleText->GapX = 15;
    titleText->GapY = 30;
    titleText->Font.setBold(true);
    if (Organiser == 1 || Organiser == 2)
        titleText->Font.setPixelSize(OrganiserPixels);
    else
        titleText->Font.setPointSize(20);
    titleText->Frame.Sides = fsAll;
    titleText->Events.OnAfterData = TitleAfterData;
    return title;
}

// Adds the objects of one day box: date, optional alternative date and body. Their widths of 100
// are placeholders for the print callbacks. The date has to come first, since its callback works
// out the row and column that the other two read.
void AddDayBoxObjects(TReport &Report, TReportBand &Band, int Organiser, double HeaderHeight,
                      TUserDataSet &DaySet)
{
    const bool organiser = Organiser == 1 || Organiser == 2;
    const auto dayText = [&](const QString &procedure, Qt::Alignment alignment, const QString &field) {
        auto *memo = Band.Add<TMemoView>();
        memo->Name = Report.UniqueName(QStringLiteral("Memo"));
        memo->Width = 100;
        memo->Height = HeaderHeight;
        memo->Alignment = alignment | Qt::AlignVCenter;
        memo->GapX = 4;
        memo->Font.setBold(true);
        if (organiser)
            memo->Font.setPixelSize(11);
        else
            memo->Font.setPointSize(8);
        memo->Frame.Sides = fsAll;
        memo->WordWrap = false;
        // The date has no field because its callback writes the text; the alternative date is read
        // from the day's record.
        if (!field.isEmpty()) {
            memo->DataSet = &DaySet;
            memo->DataField = field;
        }
        memo->Events.OnBeforePrint = procedure;
        return memo;
    };
    dayText(QStringLiteral("DateOnBeforePrint"), Qt::AlignRight, QString());
    if (Settings::Tasks.AlternativeCalendar == 1)
        dayText(QStringLiteral("AlternativeOnBeforePrint"), Qt::AlignLeft, QStringLiteral("Alternative"));
    auto *box = Band.Add<TMemoView>();
    box->Name = Report.UniqueName(QStringLiteral("Memo"));
    box->Top = HeaderHeight;
    box->Width = 100;
    box->Height = 60 - HeaderHeight;
    box->Frame.Sides = fsAll;
    box->Events.OnBeforePrint = QStringLiteral("DayOnBeforePrint");
}

// Only the organiser layouts force portrait here. Otherwise the orientation from the page settings
// stands.
void SetupPortraitCalendarPage(TReportPage &Page, int Organiser)
{
    ApplyPageSettings(Page, Organiser);
    if (Organiser == 1 || Organiser == 2) {
        Page.Orientation = QPageLayout::Portrait;
        AddCalendarOrganiserPageHeader(Page);
    }
}

// Adds the objects of one event line in the order in which their callbacks depend on each other:
// the left text decides whether the line shows and fills the shared state, the right text takes
// its width, the title fills what is left between them, and the category square and pictures align
// with those.
TEventLineObjects AddEventLineObjects(TReport &Report, TReportBand &Lines, int Organiser,
                                      double CompletionTop)
{
    const bool organiser = Organiser == 1 || Organiser == 2;
    TEventLineObjects out;
    const auto lineText = [&](const QString &procedure, Qt::Alignment alignment, unsigned frame) {
        auto *memo = Lines.Add<TMemoView>();
        memo->Name = Report.UniqueName(QStringLiteral("Memo"));
        memo->Left = 2;
        memo->Top = 2;
        memo->Width = 96;
        memo->Height = organiser ? 11 : 16;
        memo->GapX = 3;
        memo->GapY = 0;
        if (organiser)
            memo->Font.setPixelSize(8);
        else
            memo->Font.setPointSize(8);
        memo->Alignment = alignment | Qt::AlignVCenter;
        memo->Frame.Sides = frame;
        memo->WordWrap = false;
        memo->Events.OnBeforePrint = procedure;
        return memo;
    };
    out.LeftText =
        lineText(QStringLiteral("LeftTextOnBeforePrint"), Qt::AlignRight, fsLeft | fsTop | fsBottom);
    // Replaces the generated name from lineText with a fixed one.
    out.LeftText->Name = QStringLiteral("LeftTextMM");
    out.RightText =
        lineText(QStringLiteral("RightTextOnBeforePrint"), Qt::AlignHCenter, fsRight | fsTop | fsBottom);
    out.RightText->Name = QStringLiteral("RightTextMM");
    out.ItemText = lineText(QStringLiteral("TaskOnBeforePrint"), Qt::AlignLeft, fsTop | fsBottom);
    out.ItemText->HtmlTags = true;
    out.ItemText->Events.OnAfterData = QStringLiteral("TaskOnAfterData");
    auto *category = Lines.Add<TShapeView>();
    category->Name = QStringLiteral("Category");
    category->Left = 1;
    category->Top = 1;
    category->Width = 12;
    category->Height = 12;
    category->Events.OnBeforePrint = QStringLiteral("CategoryOnBeforePrint");
    // Makes an icon that keeps its own size and is centred in its square. Left is just a starting
    // value, as the callbacks move the icon along with the left text.
    const auto linePicture = [&](const QString &procedure, const QString &link, double left, double top,
                                 double size) {
        auto *picture = Lines.Add<TPictureView>();
        picture->Name = Report.UniqueName(QStringLiteral("Picture"));
        picture->Left = left;
        picture->Top = top;
        picture->Width = size;
        picture->Height = size;
        picture->FileLink = link;
        picture->Center = true;
        picture->Stretched = false;
        picture->Events.OnBeforePrint = procedure;
        return picture;
    };
    linePicture(QStringLiteral("PriorityImgOnBeforePrint"), QStringLiteral("[DayTasks.\"Priority.Img\"]"), 4,
                organiser ? 2 : 5, organiser ? 8 : 12);
    linePicture(QStringLiteral("CompletionImgOnBeforePrint"), QStringLiteral("[DayTasks.\"Completion.Img\"]"),
                18, CompletionTop, organiser ? 10 : 8);

    return out;
}

// Builds the month printout: first the page and day ranges, then the bands, then the callbacks
// that place everything by hand. The callbacks pass positions on through the shared MonthScript,
// so the order of bands and objects is part of the layout.
void TReportsDM::BuildMonthReport(TReport &Report, TDateTime FromDate, TDateTime ToDate, quint8 Organiser)
{
    const bool organiser = Organiser == 1 || Organiser == 2;
    auto s = std::make_shared<MonthScript>();
    s->c = CalendarScriptConstants(Organiser);
    s->byMonths = MonthLayoutByMonths(FromDate);
    const int weeks = std::max(1, Settings::Tasks.MonthViewWeeks);
    if (s->byMonths) {
        const QDate from = DateOf(FromDate), to = DateOf(ToDate);
        FStartDate = WeekStartDate(DateToDateTime(QDate(from.year(), from.month(), 1)));
        // Counts both end months, across years too: November 2024 to February 2025 gives 12 + 2 -
        // 11 + 1 = 4 pages.
        Months.RangeEndCount = std::max(1, (to.year() - from.year()) * 12 + to.month() - from.month() + 1);
        Days.RangeEndCount = -1;
    } else {
        FStartDate = FromDate;
        // The + 1 counts the last day as well. With blocks of four weeks, 30 days need 30 / 28 = 1
        // page plus one for the remaining 2 days.
        const int days = int(std::trunc(ToDate - FromDate + 1));
        Months.RangeEndCount = std::max(1, days / (7 * weeks) + (days % (7 * weeks) ? 1 : 0));
        // Hidden weekdays have no day record, so the count covers only the visible days of a
        // block.
        Days.RangeEndCount = RealToVisibleCount(7 * weeks, FStartDate);
    }
    WeekDayRows.RangeEndCount = 7;
    PrepareReport(Report);
    Report.RegisterDataSet(&WeekDayRows);
    RegisterLayoutCallbacks(Report);

    TReportPage *page = Report.AddPage();
    SetupLandscapeCalendarPage(*page, Organiser);

    TReportBand *title =
        AddCalendarTitleBand(*page, QStringLiteral("MonthTitle"), Months, organiser ? 115 : 125, Organiser,
                             27, QStringLiteral("MonthTitleAfterData"));
    static_cast<TMemoView *>(title->Objects().front().get())->WordWrap = false;

    // Evaluated while printing, when Months stands on the record of the page at hand.
    const auto firstDayOfPage = [this] { return Months.GetValue(QStringLiteral("FirstDay")).toDouble(); };
    const std::function<void()> restartMiniCalendars = AddMiniMonthCalendars(
        Report, *title, Organiser, true, [s, weeks, firstDayOfPage](TDateTime previous) -> TDateTime {
            const TDateTime first = firstDayOfPage();
            // Shows the months before and after the page's own. For May 2024 with a grid from 29
            // April, minus 15 days falls on 14 April; that calendar's grid starts on 1 April, and
            // 84 days later is 24 June.
            if (s->byMonths)
                return previous == 0 ? first - 15 : previous + 84;
            if (previous == 0)
                return first;
            // In the layout by weeks the first calendar shows the month in which the page starts.
            // The second shows the month in which it ends or, if that is the same one, the month
            // after: 1 March plus 45 days is 15 April.
            const QDate start = DateOf(first), last = DateOf(first + 7 * weeks - 1);
            // Year times 12 plus month keeps the comparison right over New Year: December 2024
            // gives 24300, January 2025 gives 24301.
            if (last.year() * 12 + last.month() > start.year() * 12 + start.month())
                return DateToDateTime(last);
            return DateToDateTime(QDate(start.year(), start.month(), 1)) + 45;
        });

    TReportBand *spacer = page->AddBand(TBandKind::DetailData);
    spacer->Height = organiser ? 0 : 5;
    TReportBand *headings = page->AddBand(TBandKind::DetailData);
    headings->DataSet = &WeekDayRows;
    headings->Height = 20;
    auto *heading = headings->Add<TMemoView>();
    heading->Name = Report.UniqueName(QStringLiteral("Memo"));
    heading->Width = 100;
    heading->Height = 20;
    heading->Alignment = Qt::AlignCenter;
    heading->Font.setBold(true);
    if (organiser)
        heading->Font.setPixelSize(11);
    else
        heading->Font.setPointSize(8);
    heading->Frame.Sides = fsAll;
    heading->WordWrap = false;
    heading->Events.OnBeforePrint = QStringLiteral("WeekDayOnBeforePrint");

    // Also stores the three line memos in *s, which the callbacks set at the end of this method
    // rely on.
    TReportBand *days = AddDayBoxBands(Report, *page, Organiser, s->c.CDayHeaderHeight, Days, DayTasks,
                                       organiser ? 2.6 : 4.2, *s);
    // The headings must come before the days, because the first heading sets the dayTop from which
    // the day rows start.
    title->Details = {spacer, headings, days};

    // The callbacks: the month's own script.
    TReportsDM *dm = this;
    const auto firstDay = [dm] { return dm->Months.GetValue(QStringLiteral("FirstDay")).toDouble(); };
    // The time of day is dropped, so that differences between days are whole numbers.
    const auto today = [dm] { return std::floor(dm->Days.GetValue(QStringLiteral("Day")).toDouble()); };
    const auto task = [dm](const char *name) { return dm->DayTasks.GetValue(QString::fromLatin1(name)); };
    // Runs at the start of each page and works out its geometry. Everything printed below the
    // title reads these values.
    Report.SetCallback(QStringLiteral("CalendarOnBeforePrint"),
                       [s, dm, firstDay, restartMiniCalendars](TReportCallbackArgs &a) {
                           // Comes first so that the small calendars in this title start over for
                           // the new page.
                           restartMiniCalendars();
                           QVariant n;
                           dm->CalendarReportGetValue(QStringLiteral("TasksWeekViewDays"), n);
                           // At least one column, because the page width is divided by it.
                           s->n = std::max(1, n.toInt());
                           s->calendarStartDate = 0;
                           s->dayWidth = a.Engine->PageWidth() / s->n;
                           const TDateTime first = firstDay();
                           // A sixth row is needed only if its first day still lies in the month.
                           // For May 2024 the grid starts on 29 April and 35 days later is 3 June,
                           // so five rows do; for September 2024, from 26 August, it is 30
                           // September, so six are needed.
                           if (s->byMonths)
                               s->rows = DateOf(first + 35).month() != DateOf(first + 7).month() ? 5 : 6;
                           else
                               s->rows = std::max(1, Settings::Tasks.MonthViewWeeks);
                           s->dayHeight = (a.Engine->PageHeight() - s->c.CPageMargin) / s->rows;
                           // Whole lines only: a box of 100 with a header of 20 and lines of 18
                           // holds 80 / 18 = 4. A box lower than its header holds none.
                           s->dayTaskCount =
                               std::max(0, int(s->dayHeight - s->c.CDayHeaderHeight) / s->c.CTaskHeight);
                       });
    Report.SetCallback(QStringLiteral("MonthTitleAfterData"), [s, firstDay](TReportCallbackArgs &a) {
        if (auto *memo = dynamic_cast<TMemoView *>(a.Object))
            memo->PrintText =
                MonthPageTitle(firstDay(), s->byMonths, std::max(1, Settings::Tasks.MonthViewWeeks));
    });
    Report.SetCallback(QStringLiteral("WeekDayOnBeforePrint"), [s, dm, firstDay](TReportCallbackArgs &a) {
        const int line = a.Engine->Line();
        // Only the weekdays matter for the headings, so the week holding the 1st of the month
        // serves for both layouts.
        const QDate first = DateOf(firstDay() + 7);
        s->calendarStartDate = WeekStartDate(DateToDateTime(QDate(first.year(), first.month(), 1)));
        const TDateTime day = s->calendarStartDate + (line - 1);
        // The band always runs through seven weekdays; hidden ones are made invisible, not left
        // out.
        a.Object->Visible = dm->RealToVisibleCount(1, day) > 0;
        // The first heading fixes the top of the day rows just below itself, and the other six go
        // back up to the same line. The 20 is the height of the headings band and has to match it.
        if (line == 1)
            s->dayTop = a.Engine->CurY() + 20;
        else
            a.Engine->SetCurY(s->dayTop - 20);
        a.Object->Left = dm->RealToVisibleCount((line - 1) % 7, s->calendarStartDate) * s->dayWidth;
        a.Object->Width = s->dayWidth;
        static_cast<TMemoView *>(a.Object)->Text = mnDate(day, QStringLiteral("dddd"));
    });
    // Puts a day's header text into its box, red on days off. It relies on dayTop and dayLeft as
    // DateOnBeforePrint left them.
    const auto placeDay = [s](TReportCallbackArgs &a, TDateTime day) {
        a.Engine->SetCurY(s->dayTop);
        a.Object->Left = s->dayLeft;
        a.Object->Width = s->dayWidth;
        static_cast<TMemoView *>(a.Object)->FontColor = mnWorkDay(day) ? Qt::black : Qt::red;
    };
    Report.SetCallback(QStringLiteral("DateOnBeforePrint"), [s, dm, today, placeDay](TReportCallbackArgs &a) {
        const int line = a.Engine->Line();
        const TDateTime day = today();
        if (s->n == 1 || line % s->n == 1) {
            dm->SortWeekTasks(day, false, 7);
            // The first row keeps the top that the headings gave it.
            if (line > 1)
                s->dayTop += s->dayHeight;
        }
        s->dayLeft = ((line - 1) % s->n) * s->dayWidth;
        placeDay(a, day);
        // The month's name goes with the first box of the page and with each 1st, where the reader
        // would otherwise lose track of the month.
        const bool long_ = line == 1 || DateOf(day).day() == 1;
        static_cast<TMemoView *>(a.Object)->Text =
            mnDate(day, long_ ? QStringLiteral("d MMMM") : QStringLiteral("d"));
    });
    Report.SetCallback(QStringLiteral("AlternativeOnBeforePrint"),
                       [today, placeDay](TReportCallbackArgs &a) { placeDay(a, today()); });
    Report.SetCallback(QStringLiteral("DayOnBeforePrint"), [s, today, firstDay](TReportCallbackArgs &a) {
        a.Object->Left = s->dayLeft;
        a.Object->Width = s->dayWidth;
        a.Object->Height = s->dayHeight - s->c.CDayHeaderHeight;
        // A week after the start of the grid is always inside the page's month, so days of another
        // month can be told from it. They are greyed only in the layout by months.
        const bool otherMonth = DateOf(today()).month() != DateOf(firstDay() + 7).month();
        a.Object->Color = s->byMonths && otherMonth ? QColor(0xEE, 0xEE, 0xEE) : QColor();
    });
    // Leads each event line: it finds the event and its place, then fills the state that the
    // callbacks of the other line objects read. They run after it for the same record.
    Report.SetCallback(QStringLiteral("LeftTextOnBeforePrint"), [s, dm, today, task,
                                                                 firstDay](TReportCallbackArgs &a) {
        const size_t record = size_t(dm->DayTasks.RecNo());
        const TBaseTask *event = record < dm->DayTaskList().size() ? dm->DayTaskList()[record] : nullptr;
        const int position = dm->TaskPosition(event);
        s->lineVisible = position >= 0 && position < s->dayTaskCount;
        // A visible line is placed by its position, not by the flow of the bands: position 2 under
        // a header of 20 with lines of 18 stands 56 below the row's top. A line that doesn't show
        // returns to the row's top.
        a.Engine->SetCurY(s->lineVisible ? s->dayTop + s->c.CDayHeaderHeight + s->c.CTaskHeight * position
                                         : s->dayTop);
        auto *memo = static_cast<TMemoView *>(a.Object);
        memo->Visible = s->lineVisible;
        if (!s->lineVisible)
            return;
        const TDateTime day = today(), st = event->CalendarStartTime(), et = event->CalendarEndTime();
        const bool allDay = event->AllDay();
        s->st = st;
        s->et = et;
        s->background = ToQColor(EventPrintBackground(TColor(event->Color())));
        s->hasPriority = event->Priority() != 0;
        s->hasCompletion = event->Completion() >= 0;
        // A timed event that runs past midnight is drawn as a bar, like an all-day one. 22:00 to
        // 24:00 is not such an event, thanks to the millisecond. The test st != et keeps out an
        // event without length at midnight, whose end would otherwise fall on the day before.
        s->asAllDay = !allDay && st != et && DateOf(st) != DateOf(et - mnOneMs);
        s->allDayText = allDay || s->asAllDay;
        s->xpand = 0;
        // How far the bar reaches left of this box: the visible days since the start, but not
        // beyond the row's left edge. With boxes of 100, an event in the third column that began
        // yesterday gives 100; one begun last week gives 200.
        if (s->allDayText)
            s->xpand = std::min(
                s->dayLeft, s->dayWidth * dm->RealToVisibleCount(int(day - std::floor(st)), std::floor(st)));
        QString text;
        if (s->asAllDay)
            text = mnTime(st);
        if (s->allDayText) {
            const bool hidden = dm->RealToVisibleCount(1, std::floor(st)) == 0;
            // An arrow shows that the event began before this row or on a hidden day. In the third
            // column dayLeft / dayWidth is 2, so a start three days back lies off the row. The
            // small tolerance absorbs rounding in the division.
            if (hidden || day - std::floor(st) > s->dayLeft / s->dayWidth + 1e-9) {
                // The start date joins the arrow only in the page's first week and only if the bar
                // spans more than this one box.
                const bool arrowOnly = s->xpand == 0 || day >= firstDay() + 7;
                text = arrowOnly ? QString(QChar(0x2190))
                                 : QString(QChar(0x2190)) + QLatin1Char(' ') + mnShortest(*dm, st);
            }
        }
        memo->Text = text;
        memo->Color = s->background;
        const int pictures = (s->hasPriority ? 1 : 0) + (s->hasCompletion ? 1 : 0);
        // Without text the memo keeps a width of 1, and each picture adds 11 because the icons are
        // drawn over this memo's area.
        memo->Width = (text.isEmpty() ? 1 : mnTextWidth(*memo, text)) + 11 * pictures;
        memo->Left = s->dayLeft + 2 - s->xpand;
    });
    // The counterpart at the right end of the line. It reads the state left by
    // LeftTextOnBeforePrint and has to run before the title, which subtracts this memo's width.
    Report.SetCallback(QStringLiteral("RightTextOnBeforePrint"),
                       [s, dm, today, task, firstDay](TReportCallbackArgs &a) {
                           auto *memo = static_cast<TMemoView *>(a.Object);
                           memo->Visible = s->lineVisible;
                           if (!s->lineVisible)
                               return;
                           const TDateTime day = today(), et = s->et;
                           QString text;
                           if (s->asAllDay)
                               text = mnTime(et);
                           if (s->allDayText) {
                               // An event ending on 3 May at 00:00 has 2 May as its last day.
                               const TDateTime lastDay = std::floor(et - mnOneMs);
                               const bool hidden = dm->RealToVisibleCount(1, lastDay) == 0;
                               // From the third of seven columns five are left, this one included,
                               // so an event whose last day is five or more days ahead goes on
                               // beyond the row.
                               if (hidden || lastDay - day >= s->n - s->dayLeft / s->dayWidth - 1e-9) {
                                   const bool pageEnd = day == std::floor(firstDay() + 7 * s->rows - 1);
                                   // A bar confined to one box gets just the arrow to save room,
                                   // except on the page's last day, where the end date is given as
                                   // well.
                                   text = s->xpand == 0 && !pageEnd
                                              ? QString(QChar(0x2192))
                                              : mnShortest(*dm, lastDay) + QLatin1Char(' ') + QChar(0x2192);
                               }
                           }
                           memo->Text = text;
                           memo->Color = s->background;
                           memo->Width = text.isEmpty() ? 1 : mnTextWidth(*memo, text);
                           // Set by its own width so that it ends 2 short of the box's right edge.
                           memo->Left = s->dayLeft + s->dayWidth - memo->Width - 2;
                       });
    SetEventLineCallbacks(Report, s, DayTasks, TEventLineOffsets{12, 13, 1.5});
}

// Registers the callbacks for the title, category square and icons of an event line. The caller
// has to register one for the left text that sets lineVisible and the other flags, and has to fill
// the three memo pointers in State before printing. DayTasks is held by reference and must outlive
// the printing.
void SetEventLineCallbacks(TReport &Report, std::shared_ptr<TEventLineState> State, TUserDataSet &DayTasks,
                           const TEventLineOffsets &Offsets)
{
    const auto task = [&DayTasks](const char *name) { return DayTasks.GetValue(QString::fromLatin1(name)); };
    const std::shared_ptr<TEventLineState> s = std::move(State);
    Report.SetCallback(QStringLiteral("TaskOnBeforePrint"), [s, task](TReportCallbackArgs &a) {
        auto *memo = static_cast<TMemoView *>(a.Object);
        memo->Visible = s->lineVisible;
        if (!s->lineVisible)
            return;
        memo->Left = s->leftText->Left + s->leftText->Width;
        // Fills the space between the two end texts. In a box of 100 with both ends 1 wide and a
        // bar reaching 100 to the left, it gets 100 - 4 - 1 - 1 + 100 = 194. The lower limit of 1
        // covers boxes too narrow for their end texts.
        memo->Width = std::max(1.0, s->dayWidth - 4 - s->leftText->Width - s->rightText->Width + s->xpand);
        memo->Color = s->background;
        memo->WordWrap = s->asAllDay;
        memo->Alignment = Qt::AlignLeft | Qt::AlignVCenter;
        const QString title = task("Title").toString();
        // A title without markup prints as plain lines, without a document of its own.
        memo->HtmlTags = title.contains(QLatin1Char('<')) || title.contains(QLatin1Char('&'));
        if (s->allDayText) {
            // The text is an expression to be filled in later, so the width is measured with the
            // plain title from the record instead. A title that fits with room to spare is centred
            // on its bar.
            memo->Text = QStringLiteral("[DayTasks.\"Title\"]");
            if (mnTextWidth(*memo, task("TitlePlain").toString()) < memo->Width - 4)
                memo->Alignment = Qt::AlignHCenter | Qt::AlignVCenter;
        } else {
            memo->Text = QStringLiteral("[DayTasks.\"CompactTimeStr\"] [DayTasks.\"Title\"]");
        }
    });
    // A title longer than its line ends in an ellipsis at the line's end, so that the reader sees it
    // goes on instead of letters cut through.
    Report.SetCallback(QStringLiteral("TaskOnAfterData"), [](TReportCallbackArgs &a) {
        auto *memo = static_cast<TMemoView *>(a.Object);
        // Titles with markup are left alone, since cutting the string could split a tag or an
        // entity. Wrapped ones go on to a further line instead.
        if (!memo->WordWrap && !memo->HtmlTags)
            memo->PrintText = QFontMetricsF(memo->Font, ReportMeasureDevice())
                                  .elidedText(memo->PrintText, Qt::ElideRight, memo->Width - 2 * memo->GapX);
    });
    const double categoryBefore = Offsets.CategoryBeforeRight;
    Report.SetCallback(QStringLiteral("CategoryOnBeforePrint"),
                       [s, task, categoryBefore](TReportCallbackArgs &a) {
                           const TColor color = TColor(task("Category.Color").toUInt());
                           // The colour clWindow means no category colour, so no square is drawn.
                           a.Object->Visible = s->lineVisible && color != clWindow;
                           // Aligned with the title's right end and bottom, so the title's
                           // callback has to have placed that memo for this record already.
                           a.Object->Left = s->itemText->Left + s->itemText->Width - categoryBefore;
                           a.Object->Top = s->itemText->Top + s->itemText->Height - 13;
                           a.Object->Color = ToQColor(color);
                       });
    Report.SetCallback(QStringLiteral("PriorityImgOnBeforePrint"), [s](TReportCallbackArgs &a) {
        a.Object->Visible = s->lineVisible && s->hasPriority;
        a.Object->Left = s->leftText->Left + 2;
        a.Object->Color = s->background;
    });
    Report.SetCallback(QStringLiteral("CompletionImgOnBeforePrint"), [s, Offsets](TReportCallbackArgs &a) {
        a.Object->Visible = s->lineVisible && s->hasCompletion;
        // The completion icon moves right to make room if the priority icon is drawn too.
        a.Object->Left =
            s->leftText->Left + (s->hasPriority ? Offsets.CompletionWithPriority : Offsets.CompletionAlone);
        a.Object->Color = s->background;
    });
}

// Adds the day band with the event lines as its detail, so each day prints its boxes first and
// then its events over them. It also hands the line memos to State, where they stay valid only as
// long as the lines band keeps them.
TReportBand *AddDayBoxBands(TReport &Report, TReportPage &Page, int Organiser, double HeaderHeight,
                            TUserDataSet &Days, TUserDataSet &DayTasks, double CompletionTop,
                            TEventLineState &State)
{
    const bool organiser = Organiser == 1 || Organiser == 2;
    TReportBand *days = Page.AddBand(TBandKind::DetailData);
    days->DataSet = &Days;
    // No height, as the day boxes are placed through SetCurY and may reach beyond their band. A
    // band height would push the flow down between days of the same row.
    days->Height = 0;
    AddDayBoxObjects(Report, *days, Organiser, HeaderHeight, Days);
    TReportBand *lines = Page.AddBand(TBandKind::SubdetailData);
    lines->DataSet = &DayTasks;
    lines->Height = organiser ? 12 : 18;
    const TEventLineObjects objects = AddEventLineObjects(Report, *lines, Organiser, CompletionTop);
    State.leftText = objects.LeftText;
    State.rightText = objects.RightText;
    State.itemText = objects.ItemText;
    days->Details = {lines};
    return days;
}
