// The year printout: one landscape page per block of months, each month a row of up to 37 day
// cells (the week start before its 1st and on) with up to three events each.

#include "app/core/colors.h"
#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "app/widgets/colors.h"
#include "items/modules/event.h"
#include "reports/calendar_report.h"
#include "reports/engine/report.h"
#include "reports/engine/report_engine.h"
#include "reports/layout_tags.h"
#include "reports/report_services.h"
#include "reports/reports_dm.h"

#include <QDate>
#include <QLocale>

#include <cmath>

namespace {

using qrvl::DateOf;
using qrvl::DateToDateTime;

// The geometry the year's callbacks share for the page being printed.
struct YearScript
{
    bool organiser = false;
    int monthsCount = 12;
    double yearsWidth = 40, yearsHeight = 20;
    // Top of the first event line in a day cell, leaving the space above it for the day number.
    double task1Top = 14;
    // A week start, used for its weekdays alone: month rows also begin on a week start, so column
    // n has the same weekday in all of them.
    TDateTime calendarStartDate = 0;
    // dayWidth, dayHeight and taskHeight are set when a year row begins. dayLeft belongs to the
    // day cell being printed: the day number's callback writes it and the event texts read it.
    double dayWidth = 0, dayHeight = 0, taskHeight = 0, dayLeft = 0;
};

QDate yrMonthOfRow(const TReportsDM &dm)
{
    // The row may begin up to six days before the 1st, so 15 days are added to land inside the
    // month: 30 March 2026 gives 14 April, hence 1 April.
    const QDate d = DateOf(dm.Months.GetValue(QStringLiteral("FirstDayY")).toDouble() + 15);
    return QDate(d.year(), d.month(), 1);
}

TMemoView *yrMemo(TReportBand &band, double width, double height, const QFont &font)
{
    auto *memo = band.Add<TMemoView>();
    // The event texts later replace this generated name, because their callbacks read the row out
    // of it.
    memo->Name = band.Page->Report->UniqueName(QStringLiteral("Memo"));
    memo->Width = width;
    memo->Height = height;
    memo->Font = font;
    memo->Alignment = Qt::AlignCenter;
    memo->Frame.Sides = fsAll;
    memo->WordWrap = false;
    return memo;
}

} // namespace

QVariant TReportsDM::YearsGetValue(const QString &VarName) const
{
    const int months = Settings::Tasks.YearViewMonths;
    // RecNo counts from 0. With 12 months from January 2026, record 1 starts in January 2027.
    const QDate m = DateOf(FStartDate).addMonths(months * Years.RecNo());
    if (VarName.compare(QLatin1String("FirstDay"), Qt::CaseInsensitive) == 0)
        return DateToDateTime(m);
    if (VarName.compare(QLatin1String("YearText"), Qt::CaseInsensitive) == 0) {
        const QDate first = DateOf(DateToDateTime(m) + 15);
        // The first month counts as part of the block, hence one less. Twelve months from January
        // 2026 end in December and give "2026"; from April 2026 they end in March 2027 and give
        // "26 - 27".
        const QDate last = first.addMonths(months - 1);
        if (last.year() == first.year())
            return QStringLiteral("%1").arg(first.year(), 4, 10, QLatin1Char('0'));
        return QStringLiteral("%1 - %2")
            .arg(first.year() % 100, 2, 10, QLatin1Char('0'))
            .arg(last.year() % 100, 2, 10, QLatin1Char('0'));
    }
    return {};
}

int YearBlockCount(TDateTime FromDate, TDateTime ToDate, int YearViewMonths)
{
    // Rounds up to whole blocks: 13 whole months at 12 to a page give (13 + 11) / 12 = 2.
    // YearViewMonths must be at least 1, since it is the divisor. A reversed range truncates to
    // zero or less and yields 0.
    const int whole = int(std::trunc((ToDate - FromDate) / 30.4375));
    return whole <= 0 ? 0 : (whole + YearViewMonths - 1) / YearViewMonths;
}

void TReportsDM::BuildYearReport(TReport &Report, TDateTime FromDate, TDateTime ToDate, quint8 Organiser)
{
    // The clamped value is written back because YearsGetValue reads the setting itself. Both must
    // agree on the block length, and YearBlockCount must not divide by zero.
    Settings::Tasks.YearViewMonths = std::clamp(Settings::Tasks.YearViewMonths, 1, 48);
    // Shared because the callbacks keep copies of the pointer and run after this method has
    // returned.
    auto s = std::make_shared<YearScript>();
    s->organiser = Organiser == 1 || Organiser == 2;
    s->monthsCount = Settings::Tasks.YearViewMonths;
    const QDate from = DateOf(FromDate);
    FStartDate = DateToDateTime(QDate(from.year(), from.month(), 1));
    Years.RangeEndCount = YearBlockCount(FromDate, ToDate, s->monthsCount);
    Months.RangeEndCount = s->monthsCount;
    // The longest row: a month of 31 days whose 1st is the last day of its week has 6 days before
    // it, and 6 + 31 = 37.
    Days.RangeEndCount = 37;
    PrepareReport(Report);
    Years.OnGetValue = [this](const QString &name) { return YearsGetValue(name); };
    RegisterLayoutCallbacks(Report);

    TReportPage *page = Report.AddPage();
    SetupLandscapeCalendarPage(*page, Organiser);
    QFont font;
    if (s->organiser)
        font.setPixelSize(8);
    else
        font.setPointSize(8);
    s->yearsWidth = s->organiser ? 30 : 40;
    s->yearsHeight = s->organiser ? 16 : 20;
    s->task1Top = s->organiser ? 10 : 14;

    TReportBand *yearRow = page->AddBand(TBandKind::MasterData);
    yearRow->DataSet = &Years;
    yearRow->StartNewPage = true;
    yearRow->Height = s->yearsHeight;
    yearRow->Events.OnBeforePrint = QStringLiteral("CalendarOnBeforePrint");
    // The year is printed at both ends of the line. The first text stays at the left edge; the
    // second is moved behind the last day column by its callback.
    for (const char *procedure : {"", "YearsMemo2OnBeforePrint"}) {
        TMemoView *memo = yrMemo(*yearRow, s->yearsWidth, s->yearsHeight, font);
        memo->Text = QStringLiteral("[Years.\"YearText\"]");
        memo->Events.OnBeforePrint = QString::fromLatin1(procedure);
    }
    TReportBand *letters = page->AddBand(TBandKind::DetailData);
    letters->DataSet = &Days;
    letters->Height = s->yearsHeight;
    yrMemo(*letters, 10, s->yearsHeight, font)->Events.OnBeforePrint = QStringLiteral("WeekDayOnBeforePrint");
    TReportBand *monthRows = page->AddBand(TBandKind::DetailData);
    monthRows->DataSet = &Months;
    monthRows->Stretched = true;
    // Both titles show the month's name, but the first one's callback also sorts the month's
    // events, which the day cells below depend on.
    for (const char *procedure : {"MonthTitleOnBeforePrint", "MonthTitle2OnBeforePrint"}) {
        TMemoView *memo = yrMemo(*monthRows, s->yearsWidth, 20, font);
        memo->Text = QStringLiteral("[Months.\"MName\"]");
        memo->WordWrap = true;
        memo->Events.OnBeforePrint = QString::fromLatin1(procedure);
    }
    TReportBand *cells = page->AddBand(TBandKind::SubdetailData);
    cells->DataSet = &Days;
    cells->Stretched = true;
    // The day number comes before the event texts because its callback sets dayLeft, from which
    // they take their position.
    TMemoView *dayNumber = yrMemo(*cells, 10, 20, font);
    dayNumber->Alignment = Qt::AlignLeft | Qt::AlignTop;
    dayNumber->GapX = 2;
    dayNumber->GapY = 0;
    dayNumber->Events.OnBeforePrint = QStringLiteral("MonthDayOnBeforePrint");
    dayNumber->Events.OnAfterData = QStringLiteral("MonthDayOnAfterData");
    std::vector<TMemoView *> taskMemos;
    for (int n = 0; n < 3; ++n) {
        QFont taskFont = font;
        // The organiser layouts print two event lines, so the third keeps the small font and is
        // never shown there.
        if (s->organiser && n < 2)
            taskFont.setPixelSize(10);
        TMemoView *memo = yrMemo(*cells, 10, 10, taskFont);
        // TaskOnBeforePrint takes the row from the fifth character of this name, so the pattern
        // must stay as it is.
        memo->Name = QStringLiteral("Task%1Memo").arg(n + 1);
        memo->HtmlTags = true;
        memo->GapX = 0;
        memo->GapY = 0;
        memo->Alignment = Qt::AlignLeft | Qt::AlignVCenter;
        memo->TagStr = QString();
        memo->Events.OnBeforePrint = QStringLiteral("TaskOnBeforePrint");
        taskMemos.push_back(memo);
    }
    // After all three texts, so each picture finds its own item again by the row in its name.
    for (const char *kind : {"Priority", "Completion"}) {
        for (int n = 0; n < 3; ++n) {
            auto *picture = cells->Add<TPictureView>();
            // pictureOfRow reads the digit just before "Pic", the fourth character from the end:
            // "Priority2Pic" belongs to row 1, counted from 0.
            picture->Name = QStringLiteral("%1%2Pic").arg(QLatin1String(kind)).arg(n + 1);
            picture->Width = 8;
            picture->Height = 8;
            picture->Center = false;
            picture->Stretched = true;
            picture->KeepAspectRatio = false;
            picture->FileLink = QStringLiteral("[DayTasks.\"%1.Img\"]").arg(QLatin1String(kind));
            picture->Events.OnBeforePrint = QStringLiteral("%1ImgOnBeforePrint").arg(QLatin1String(kind));
        }
    }
    // The weekday letters come first, then the month rows, whose own detail is the line of day
    // cells.
    yearRow->Details = {letters, monthRows};
    monthRows->Details = {cells};

    TReportsDM *dm = this;
    // A day that takes no visible column is left out, and the columns after it close up.
    const auto printed = [dm](TDateTime day) { return dm->RealToVisibleCount(1, day) > 0; };
    Report.SetCallback(QStringLiteral("CalendarOnBeforePrint"), [s, dm](TReportCallbackArgs &a) {
        s->calendarStartDate = WeekStartDate(dm->FStartDate);
        // The visible columns share the width between the two titles: a page 1000 wide with titles
        // of 40 and all 37 days shown gives 920 / 37, about 24.9. The lower bound of 1 prevents a
        // division by zero when no day is visible.
        s->dayWidth = (a.Engine->PageWidth() - 2 * s->yearsWidth) /
                      std::max(1, dm->RealToVisibleCount(37, s->calendarStartDate));
        // The 0.001 keeps the sum of the rows just under the page height, so rounding cannot push
        // the last month onto another page.
        s->dayHeight = (a.Engine->PageHeight() - s->yearsHeight - 0.001) / s->monthsCount;
        // The space under the day number is shared by two or three lines, with 2 units kept
        // between them. A cell 60 high with task1Top 14 gives 46 / 3 - 2, about 13.3.
        s->taskHeight = (s->dayHeight - s->task1Top) / (s->organiser ? 2 : 3) - 2;
    });
    Report.SetCallback(QStringLiteral("YearsMemo2OnBeforePrint"), [s, dm](TReportCallbackArgs &a) {
        a.Object->Left = s->yearsWidth + dm->RealToVisibleCount(37, s->calendarStartDate) * s->dayWidth;
    });
    Report.SetCallback(QStringLiteral("WeekDayOnBeforePrint"), [s, dm, printed](TReportCallbackArgs &a) {
        const int line = a.Engine->Line();
        const TDateTime day = s->calendarStartDate + line - 1;
        a.Object->Visible = printed(day);
        a.Object->Height = s->yearsHeight;
        // Each record of the band would start a new line. Going back up by the band's height puts
        // all the letters side by side.
        a.Engine->SetCurY(a.Engine->CurY() - s->yearsHeight);
        // Line counts from 1, so line - 1 days precede this one, and the visible ones among them
        // give the column.
        a.Object->Left = s->yearsWidth + dm->RealToVisibleCount(line - 1, s->calendarStartDate) * s->dayWidth;
        a.Object->Width = s->dayWidth;
        static_cast<TMemoView *>(a.Object)->Text =
            QLocale().toString(DateOf(day), QStringLiteral("ddd")).left(1);
    });
    Report.SetCallback(QStringLiteral("MonthTitleOnBeforePrint"), [s, dm](TReportCallbackArgs &a) {
        a.Object->Width = s->yearsWidth;
        a.Object->Height = s->dayHeight;
        const QDate month = yrMonthOfRow(*dm);
        // Sorted once per month row, before its day cells look up their events with FindTaskAtPos.
        dm->SortMonthTasks(DateToDateTime(month), month.daysInMonth());
    });
    Report.SetCallback(QStringLiteral("MonthTitle2OnBeforePrint"), [s, dm](TReportCallbackArgs &a) {
        a.Object->Width = s->yearsWidth;
        a.Object->Height = s->dayHeight;
        a.Object->Left = s->yearsWidth + dm->RealToVisibleCount(37, s->calendarStartDate) * s->dayWidth;
    });
    Report.SetCallback(QStringLiteral("MonthDayOnBeforePrint"), [s, dm, printed](TReportCallbackArgs &a) {
        const int line = a.Engine->Line();
        a.Object->Height = s->dayHeight;
        a.Object->Width = s->dayWidth;
        a.Object->Visible = printed(s->calendarStartDate + line - 1);
        // As with the weekday letters, going back up keeps the month's days on one line.
        a.Engine->SetCurY(a.Engine->CurY() - s->dayHeight);
        s->dayLeft = s->yearsWidth + dm->RealToVisibleCount(line - 1, s->calendarStartDate) * s->dayWidth;
        a.Object->Left = s->dayLeft;
    });
    Report.SetCallback(QStringLiteral("MonthDayOnAfterData"), [dm](TReportCallbackArgs &a) {
        auto *memo = static_cast<TMemoView *>(a.Object);
        const TDateTime day = dm->Days.GetValue(QStringLiteral("Day")).toDouble();
        const QDate month = yrMonthOfRow(*dm);
        // Comparing month numbers is enough: 37 days never reach the same month of another year.
        // Cells outside the month stay as grey, empty boxes.
        if (DateOf(day).month() != month.month()) {
            memo->PrintText.clear();
            memo->Color = QColor(0xF0, 0xF0, 0xF0);
        } else {
            memo->PrintText = QString::number(DateOf(day).day());
            // Bit 0 of WorkDays is Monday, as Qt numbers Monday 1. Saturday is day 6 and tests bit
            // 5; a day whose bit is not set is printed in red.
            memo->FontColor =
                Settings::Tasks.WorkDays & (1 << (DateOf(day).dayOfWeek() - 1)) ? Qt::black : Qt::red;
            // The same memo serves all cells, so the grey of a cell outside the month has to be
            // taken off again.
            memo->Color = QColor();
        }
    });
    Report.SetCallback(QStringLiteral("TaskOnBeforePrint"), [s, dm, printed](TReportCallbackArgs &a) {
        auto *memo = static_cast<TMemoView *>(a.Object);
        const int row = memo->Name.mid(4, 1).toInt() - 1;
        const TDateTime day = std::floor(dm->Days.GetValue(QStringLiteral("Day")).toDouble());
        const QDate month = yrMonthOfRow(*dm);
        // Hidden and emptied first, so that each early return leaves nothing of the previous day,
        // and the row's pictures see that there is no event.
        memo->Visible = false;
        memo->Text.clear();
        if ((s->organiser && row == 2) || !printed(day) || DateOf(day).month() != month.month())
            return;
        // On success DayTasks stands on the event of this row; the title expression and the list
        // lookup below both use that record.
        if (!dm->FindTaskAtPos(row))
            return;
        const TBaseTask *event = dm->DayTaskList()[size_t(dm->DayTasks.RecNo())];
        memo->Visible = true;
        memo->Height = s->taskHeight;
        memo->Top = s->task1Top + row * (s->taskHeight + 2);
        memo->Left = s->dayLeft + 1;
        memo->Width = s->dayWidth - 2;
        const TDateTime st = event->CalendarStartTime();
        if (event->AllDay() || EventAsAllDay(false, st, event->CalendarEndTime())) {
            // An all-day event is stretched left over the days it has already covered, no further
            // than the month's 1st. One that began on the 10th is, in the cell of the 12th, two
            // visible columns wider and forms one bar.
            const TDateTime from = std::max(std::floor(st), DateToDateTime(month));
            // Limits the stretch to the first day column, so the bar does not run over the month's
            // title.
            const double xpand = std::min(s->dayLeft - s->yearsWidth,
                                          s->dayWidth * dm->RealToVisibleCount(int(day - from), st));
            memo->Left -= xpand;
            memo->Width += xpand;
        }
        memo->Color = ToQColor(EventPrintBackground(TColor(event->Color())));
        memo->Text = QStringLiteral("[DayTasks.\"Title\"]");
        // Indents the title past its pictures. At height 14 with both present the gap is 1 + 12 +
        // 13 = 26, while the pictures take up 1 to 25. Priority 0 and a negative completion mean
        // no picture.
        memo->ParagraphGap = 1 + (event->Priority() != 0 ? memo->Height - 2 : 0) +
                             (event->Completion() >= 0 ? memo->Height - 1 : 0);
    });
    // A picture stands on its text's row: a square of the text's height less two, centred on it.
    const auto pictureOfRow = [dm, taskMemos](TReportCallbackArgs &a, bool completion) -> const TBaseTask * {
        const int row = a.Object->Name.right(4).left(1).toInt() - 1;
        a.Object->Visible = false;
        // A name without a digit in that place gives -1 and is turned away here.
        if (row < 0 || row >= int(taskMemos.size()))
            return nullptr;
        const TMemoView *memo = taskMemos[size_t(row)];
        // The text's visibility already covers hidden days, other months and the organiser's
        // missing third line. The search is repeated because the later texts have moved DayTasks
        // on, and the picture's FileLink reads its current record.
        if (!memo->Visible || !dm->FindTaskAtPos(row))
            return nullptr;
        const TBaseTask *event = dm->DayTaskList()[size_t(dm->DayTasks.RecNo())];
        if (completion ? event->Completion() < 0 : event->Priority() == 0)
            return nullptr;
        const double size = std::max(1.0, memo->Height - 2);
        a.Object->Visible = true;
        a.Object->Width = size;
        a.Object->Height = size;
        a.Object->Top = memo->Top + (memo->Height - size) / 2;
        // The completion picture moves one square to the right when a priority picture stands
        // before it.
        a.Object->Left = memo->Left + 1 + (completion && event->Priority() != 0 ? size : 0);
        a.Object->Color = memo->Color;
        return event;
    };
    Report.SetCallback(QStringLiteral("PriorityImgOnBeforePrint"),
                       [pictureOfRow](TReportCallbackArgs &a) { pictureOfRow(a, false); });
    Report.SetCallback(QStringLiteral("CompletionImgOnBeforePrint"),
                       [pictureOfRow](TReportCallbackArgs &a) { pictureOfRow(a, true); });
}
