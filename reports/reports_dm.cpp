/*
 * Feeds printed reports with events, days, weeks and months through the value callbacks of user
 * data sets. The constructor wires the callbacks; PrepareReport then registers the sets with a
 * report and resets the layout, so it has to run after the view and hours are set and before
 * printing. CurrentDay turns the record numbers of Days, Weeks, Months and Years into a date by
 * the view mode. DaysNext collects that day's events, and the event sets read them through
 * GetTaskValue or, for formatted texts, TaskRichText.
 */
#include "reports/reports_dm.h"

#include "app/core/colors.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "items/core/categories.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/todo.h"
#include "items/views/task_view.h"
#include "reports/layout_tags.h"
#include "reports/printed_rich_text.h"
#include "reports/report_cells.h"
#include "reports/report_pictures.h"
#include "reports/report_services.h"
#include "ui/richtext/document/html_import.h"
#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/document/rv_rtf.h"

#include <QDate>
#include <QHeaderView>
#include <QLocale>
#include <QTextDocument>
#include <QTreeView>

#include <algorithm>
#include <cmath>

QString ReportFontName;
int ReportFontSize = 0;
QTreeView *PrintedTree = nullptr;
TReportsDM *ReportsDM = nullptr;

namespace {

using qrvl::DateOf;
using qrvl::DateToDateTime;

struct DmCaption
{
    const char *field;
    int text; // 0: a picture or fixed text below
};

const DmCaption kDmCaptions[] = {
    {"Subject", 1902},       {"StartTime", 1918}, {"DueDate", 1901},   {"Location", 1938},
    {"Assignee", 1917},      {"EndTime", 833},    {"Shedule", 121},    {"ToDos", 122},
    {"Anniversaries", 2205}, {"Duration", 838},   {"Created", 2801},   {"LastChanged", 406},
    {"Completed", 1914},     {"Messages", 2206},  {"ShowInSch", 1953}, {"ListOfOrigin", 1948},
    {"Tags", 225},           {"Path", 1966},      {"Calendar", 121},   {"Category", 1916},
};

// Captions' pictures, on the window colour: kind 2 and the image index.
const struct
{
    const char *field;
    int index;
} kDmCaptionPictures[] = {{"Private.Img", 7},     {"Priority.Img", 1},  {"Category.Img", 2},
                          {"Attachments.Img", 6}, {"Reminder.Img", 21}, {"Repeating.Img", 22}};

// Indexed by column id minus 203, so the 17 entries stand for 203 to 219 and may not be reordered:
// 206 is the title. A null marks a column that has no report field.
const char *const kDmTaskFieldNames[] = {
    "Category.Name", "StartTime", "EndTime",  "Title",    "Completion", nullptr,
    nullptr,         nullptr,     "Location", "Duration", "Created",    "LastChanged",
    "Completed",     nullptr,     nullptr,    "Tags",     "Calendar"};

// Priority -3 ... 3 to its picture (normal has none).
int dmPriorityImage(int priority)
{
    // Zero is left out of the run of pictures: 3 gives 8, 1 gives 10, -1 gives 11 and -3 gives 13.
    // The -1 for a normal priority becomes an empty value in GetTaskValue.
    return priority == 0 ? -1 : (priority > 0 ? 11 - priority : 10 - priority);
}

QDate dmStartOfMonth(const QDate &d)
{
    return QDate(d.year(), d.month(), 1);
}

TDateTime dmMonthBlockStart(TDateTime startDate, int months)
{
    // The printed start can lie in the last days of the month before. Seven days on falls in the
    // month meant: a start on the 29th leads to the next month, whose first day is then moved back
    // to the start of its week.
    return WeekStartDate(DateToDateTime(dmStartOfMonth(DateOf(startDate + 7).addMonths(months))));
}

QString dmShortTime(TDateTime t)
{
    return QLocale().toString(qrvl::TimeOf(t), ProgramShortTimeFormat());
}

} // namespace

std::shared_ptr<QTextDocument> LoadReportRichText(const QByteArray &RTF)
{
    if (RTF.isEmpty())
        return nullptr;
    TRVDocument document;
    LoadRTFFromStream(document, RTF);
    // The local document ends with this function, so the caller gets a clone that it owns.
    return std::shared_ptr<QTextDocument>(document.Document()->clone());
}

QString TaskReportFieldName(int ColumnId)
{
    if (ColumnId < 203 || ColumnId > 219)
        return {};
    const char *name = kDmTaskFieldNames[ColumnId - 203];
    return name ? QString::fromLatin1(name) : QString();
}

TReportsDM::TReportsDM()
{
    Captions.RangeEndCount = 1;
    Captions.OnGetValue = [this](const QString &name) { return CaptionsGetValue(name); };
    Tasks.OnGetValue = [this](const QString &name) -> QVariant {
        if (!FTaskView || Tasks.RecNo() >= FTaskView->Tasks().Count())
            return {};
        return GetTaskValue(FTaskView->Tasks().TBaseTaskList::Get(Tasks.RecNo()), name);
    };
    // The events' formatted texts become documents without going through their RTF value.
    Tasks.OnGetRichText = [this](const QString &name, std::shared_ptr<QTextDocument> &document) {
        const bool row = FTaskView && Tasks.RecNo() < FTaskView->Tasks().Count();
        return TaskRichText(row ? FTaskView->Tasks().TBaseTaskList::Get(Tasks.RecNo()) : nullptr, name,
                            document);
    };
    DayTasks.OnGetRichText = [this](const QString &name, std::shared_ptr<QTextDocument> &document) {
        const bool row = DayTasks.RecNo() < int(FDayTasks.size());
        return TaskRichText(row ? FDayTasks[size_t(DayTasks.RecNo())] : nullptr, name, document);
    };
    AllDayTasks.OnGetRichText = [this](const QString &name, std::shared_ptr<QTextDocument> &document) {
        return TaskRichText(AllDayTask(), name, document);
    };
    NotTimeTasks.OnGetRichText = [this](const QString &name, std::shared_ptr<QTextDocument> &document) {
        return TaskRichText(NotTimeTask(), name, document);
    };
    DayTasks.OnCheckEOF = [this] { return DayTasks.RecNo() >= int(FDayTasks.size()); };
    DayTasks.OnGetValue = [this](const QString &name) -> QVariant {
        if (DayTasks.RecNo() >= int(FDayTasks.size()))
            return {};
        if (name.compare(QLatin1String("DontStrike"), Qt::CaseInsensitive) == 0)
            return Settings::Tasks.DontStrike ? 1 : 0;
        if (FViewMode == 0 || FViewMode == 1) {
            const TDateTime day = CurrentDay();
            // In these modes DaysNext fills FDayTasks in the order of the layout, so one record
            // number serves both. VisualTasks(day) must be called before FVisualTasks is used
            // directly, because it makes the layout cover the day.
            if (DayTasks.RecNo() < VisualTasks(day).TaskDrawInfoCount(day)) {
                const TTaskDrawInfo &info = FVisualTasks.TaskDrawInfo(day, DayTasks.RecNo());
                const struct
                {
                    const char *name;
                    QVariant value;
                } overrides[] = {{"StartLine", info.StartLine},
                                 {"EndLine", info.EndLine + 1},
                                 {"StartOffset", info.StartOffset},
                                 {"EndOffset", info.EndOffset},
                                 {"Level", info.Level},
                                 {"MaxLevel", info.MaxLevel},
                                 {"TimeStr", info.TimeStr}};
                for (const auto &o : overrides)
                    if (name.compare(QLatin1String(o.name), Qt::CaseInsensitive) == 0)
                        return o.value;
            }
        }
        return GetTaskValue(FDayTasks[size_t(DayTasks.RecNo())], name);
    };
    AllDayTasks.OnCheckEOF = [this] { return AllDayTasks.RecNo() >= AllDayRowCount(); };
    AllDayTasks.OnGetValue = [this](const QString &name) -> QVariant {
        if (name.compare(QLatin1String("RecordCount"), Qt::CaseInsensitive) == 0)
            return AllDayRowCount();
        return GetTaskValue(AllDayTask(), name);
    };
    NotTimeTasks.OnCheckEOF = [this] { return NotTimeTasks.RecNo() >= OutsideHoursCount(); };
    NotTimeTasks.OnGetValue = [this](const QString &name) -> QVariant {
        if (name.compare(QLatin1String("RecordCount"), Qt::CaseInsensitive) == 0)
            return OutsideHoursCount();
        return GetTaskValue(NotTimeTask(), name);
    };
    // With -1, DaysCheckEOF works out the number of days from the month; another value set for a
    // report is used as the end as it is.
    Days.RangeEndCount = -1;
    Days.OnCheckEOF = [this] { return DaysCheckEOF(); };
    Days.OnFirst = [this] { DaysNext(); };
    Days.OnNext = [this] { DaysNext(); };
    Days.OnGetValue = [this](const QString &name) { return DaysGetValue(name); };
    Weeks.OnGetValue = [this](const QString &name) { return WeeksGetValue(name); };
    Weeks.OnFirst = [this] { WeeksNext(); };
    Weeks.OnNext = [this] { WeeksNext(); };
    Months.OnGetValue = [this](const QString &name) { return MonthsGetValue(name); };
    SetCaptionDataSets(&Captions, &TableCaptions);
    InitItemDataSets();
    SetUpPasswordDataSets();
    SetUpQuickPrintDataSets();
    SetUpTableDataSets();
}

TReportsDM::~TReportsDM()
{
    PrintedTree = nullptr;
    SetCaptionDataSets(nullptr, nullptr);
}

void TReportsDM::PrepareReport(TReport &Report)
{
    for (TUserDataSet *set :
         {&Captions,   &Tasks,        &ToDos,        &Contacts,     &ContFields,      &Groups,
          &Notes,      &NoteTabs,     &Days,         &Weeks,        &Months,          &Years,
          &DayTasks,   &AllDayTasks,  &NotTimeTasks, &ContactDates, &Accounts,        &Folders,
          &Passwords,  &PassGroups,   &PassFields,   &ToDoFields,   &DueDateSections, &QPItems,
          &TableItems, &TableCaptions})
        Report.RegisterDataSet(set);
    // Rich-text values are RTF made by the HTML import; our reader turns them into a document.
    Report.RichTextLoader = [](const QVariant &Value, const QFont &) -> std::shared_ptr<QTextDocument> {
        return LoadReportRichText(Value.toByteArray());
    };
    FRichTexts.Clear();
    FLayoutSource.SetList(FTaskView ? &FTaskView->Tasks() : nullptr);
    FVisualTasks.SetTasks(&FLayoutSource);
    // A printed week asks about its days in turn, many times each; the window moving drops them.
    FVisualTasks.SetKeptDays(PrintedWindowDays);
    // The hours are copied into the layout here, so a change to the fields afterwards does not
    // reach it until the next call.
    FVisualTasks.SetFromHour(FFromHour);
    FVisualTasks.SetToHourIncl(FToHourIncl);
    FVisualTasks.SetFirstHour(FFirstHour);
    FVisualTasks.SetHoursCount(FHoursCount);
}

QVariant TReportsDM::CaptionsGetValue(const QString &VarName) const
{
    for (const DmCaption &c : kDmCaptions)
        if (VarName.compare(QLatin1String(c.field), Qt::CaseInsensitive) == 0)
            return LangText(c.text);
    for (const auto &p : kDmCaptionPictures)
        if (VarName.compare(QLatin1String(p.field), Qt::CaseInsensitive) == 0)
            return ReportPicture(2, p.index, clWindow);
    if (VarName.compare(QLatin1String("Completion"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("%");
    if (VarName.compare(QLatin1String("Floating"), Qt::CaseInsensitive) == 0)
        return LangText(1971).replace(LangText(1971).indexOf(QLatin1Char('&')), 1, QString());
    return {};
}

QString TReportsDM::TimeStr(TBaseTask *Task) const
{
    if (Task->AllDay())
        return LangText(Task->EndTime() - Task->StartTime() <= 1 ? 2203 : 2202);
    const int shown = Settings::Tasks.ShowTimesType;
    // ShowTimesType shortens the time only when the calendar itself is printing (mode 1); from
    // another module the whole period is written. In the calendar 1 gives the start, 2 the end
    // after a dash, 3 the period and other values nothing.
    if (shown == 3 || ReportMainViewMode() != 1)
        return FormatPeriod(Task->StartTime(), Task->EndTime(), ProgramShortTimeFormat());
    if (shown == 1)
        return dmShortTime(Task->StartTime());
    if (shown == 2)
        return QStringLiteral("–") + dmShortTime(Task->EndTime());
    return {};
}

// Looks a field up in two steps: first the column names, matched with exact case and mostly read
// from the view, then the names below, matched without regard to case. A null event or an unknown
// name gives an empty value, so rows without an event have nothing to print.
QVariant TReportsDM::GetTaskValue(TBaseTask *Task, const QString &Field)
{
    if (!Task)
        return {};
    // Compared with the names as they are: a printout asks thousands of values, and making each
    // column's name a string to compare was a third of their time. A column without a name is
    // taken for an empty field name, as its empty name was.
    for (int column = 203; column <= 219; ++column)
        if (const char *name = kDmTaskFieldNames[column - 203];
            name ? Field == QLatin1String(name) : Field.isEmpty()) {
            if (column == 206)
                return StripTagTextLinks(Task->TitleHTML());
            return FTaskView ? FTaskView->GetFieldText(Task, column, false) : QString();
        }
    const TColor background = EventPrintBackground(TColor(Task->Color()));
    const auto is = [&Field](const char *name) {
        return Field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    const auto picture = [&](int kind, int index) -> QVariant {
        return index < 0 ? QVariant() : QVariant(ReportPicture(kind, index, background));
    };
    if (is("TitlePlain"))
        return Task->Title();
    if (is("Subject"))
        return StripTagTextLinks(Task->SubjectHTML());
    if (is("Private.Img"))
        return Task->Status() == isPrivate ? picture(2, 14) : QVariant();
    if (is("Text"))
        return StripTagTextLinks(Task->TextHTML());
    if (is("Priority"))
        return int(Task->Priority());
    if (is("Priority.Img"))
        return picture(2, dmPriorityImage(Task->Priority()));
    if (is("Category.Color"))
        return Settings::Tasks.DisplCat != 0 ? QVariant(Task->Category().Color())
                                             : QVariant(Task->CalendarColor());
    // Integer division picks one of five pictures: 0 gives 24, 50 gives 26, 99 gives 27 and 100
    // gives 28. A negative completion has no picture.
    if (is("Completion.Img"))
        return Task->Completion() < 0 ? QVariant() : picture(2, 24 + Task->Completion() / 25);
    if (is("Attachments.Img"))
        return Task->AttachmentNames().isEmpty() ? QVariant() : picture(2, 5);
    if (is("AllDay"))
        return Task->AllDay();
    if (is("idTask"))
        return Task->idItem();
    if (is("TimeStr"))
        return TimeStr(Task);
    if (is("BackgroundColor"))
        return background;
    if (is("CompactTimeStr"))
        return Settings::Tasks.ShowTimesType == 2 || Settings::Tasks.ShowTimesType == 3
                   ? RemoveSpaces(FormatPeriod(Task->StartTime(), Task->EndTime(), ProgramShortTimeFormat()))
                   : dmShortTime(Task->StartTime());
    if (is("Completion.Img.2"))
        return picture(2, Task->Completion() == 100 ? 4 : 3);
    if (is("Reminder.Img"))
        return Task->Reminder().Time() != 0 ? picture(2, 19) : QVariant();
    if (is("Repeating.Img")) {
        // The calendar's list holds to-dos beside the events; a to-do's series has no occurrences.
        if (auto *todo = dynamic_cast<TToDo *>(Task))
            return todo->IsRepeating() ? picture(3, 8) : QVariant();
        const auto *event = dynamic_cast<const TTask *>(Task);
        const qint8 repeating = event ? event->Repeating() : qint8(0);
        return repeating == 1 ? picture(3, 8) : repeating == 2 ? picture(2, 20) : QVariant();
    }
    if (is("CalendarEndTime") || is("ET"))
        return Task->CalendarEndTime();
    if (is("ST"))
        return Task->CalendarStartTime();
    if (is("Position")) {
        // The equals sign belongs to the prefix so that id 1 does not match an entry of id 12 such
        // as 12=3. An event without an entry gives -1.
        const QString prefix = QString::number(Task->idItem()) + QLatin1Char('=');
        for (const QString &entry : FTaskPositions)
            if (entry.startsWith(prefix))
                return entry.mid(prefix.size()).toInt();
        return -1;
    }
    if (Field.startsWith(QLatin1String("Formatted"), Qt::CaseInsensitive))
        return FormattedText(Task, Field);
    return {};
}

QByteArray TReportsDM::FormattedText(TBaseTask *Task, const QString &Field)
{
    // Has to be made before the conversion reads ReportFontSize, because FormattedHtml can set it
    // to 9; as an argument of the same call the order would not be fixed.
    const QString html = FormattedHtml(Task, Field);
    QByteArray rtf;
    ConvertHtmlFragmentToRtf(html, rtf, ReportFontName, ReportFontSize);
    return rtf;
}

std::shared_ptr<QTextDocument> TReportsDM::FormattedDocument(TBaseTask *Task, const QString &Field)
{
    if (!Task)
        return nullptr;
    const QString html = FormattedHtml(Task, Field);
    return FRichTexts.Document(html, ReportFontName, ReportFontSize);
}

// The result says whether the field is a formatted one, not whether there is a document: for a
// null event it is true with a null Document.
bool TReportsDM::TaskRichText(TBaseTask *Task, const QString &Field, std::shared_ptr<QTextDocument> &Document)
{
    if (!Field.startsWith(QLatin1String("Formatted"), Qt::CaseInsensitive))
        return false;
    Document = FormattedDocument(Task, Field);
    return true;
}

// Joins subject, time, location and notes into one HTML text. FormattedSubjectAndNotes leaves out
// the subject or notes when the view does not show their column, 206 or 299; the other field names
// take them whatever the view shows.
QString TReportsDM::FormattedHtml(TBaseTask *Task, const QString &Field)
{
    const auto columnShown = [this](int id) {
        const TField *field = FTaskView ? FTaskView->Fields().FindField(id) : nullptr;
        return field && field->Visible();
    };
    const bool all = Field == QLatin1String("FormattedSubjectAndNotes");
    QString s;
    if ((!all || columnShown(206)) && !Task->Title().isEmpty())
        s = StripTagTextLinks(Task->SubjectHTML()) + QStringLiteral("<br>");
    if (!s.isEmpty())
        s = QStringLiteral("<b>") + s + QStringLiteral("</b>");
    if (Field == QLatin1String("FormattedSubjectAndNotesForTime") ||
        Field == QLatin1String("FormattedSubjectAndNotesForNotTime")) {
        // Plain texts put into the HTML are escaped: a time format or location may hold "<" or "&".
        const QString time = TimeStr(Task).toHtmlEscaped();
        if (!time.isEmpty())
            s = s.isEmpty() ? time + QStringLiteral("<br>") : time + QLatin1Char(' ') + s;
    }
    if (!Task->Location().isEmpty())
        s += QLatin1Char('(') + Task->Location().toHtmlEscaped() + QStringLiteral(")<br>");
    if ((!all || columnShown(299)) && !Task->Text().isEmpty()) {
        const QString t = StripTagTextLinks(Task->TextHTML());
        s += (!s.isEmpty() && all) ? QStringLiteral("<i>") + t + QStringLiteral("</i>") : t;
    }
    if (all) {
        if (Task->Completion() == 100) {
            if (Settings::Tasks.DontStrike)
                s.prepend(QStringLiteral("<!--dontstrike-->"));
            // Prepended last, so a completed event's text starts with the done mark and then the
            // dontstrike mark, if there is one. Both are HTML comments and show no text of their
            // own.
            s.prepend(QStringLiteral("<!--done-->"));
        }
        // Outlives this call: the conversion in the caller reads it, and later texts use 9 too
        // until it is set again.
        ReportFontSize = 9;
    }
    if (Field == QLatin1String("FormattedSubjectAndNotesForAllDay") && !Task->AllDay() &&
        Task->Text().trimmed().isEmpty() && !Task->Title().trimmed().isEmpty())
        s = QStringLiteral("<center>") + s + QStringLiteral("</center>");
    return s;
}

// Gives the distance in days from FromDate to printed day number Count, counted from 0; bit 0 of
// FPrintedDays is Monday. With no weekday set, or a negative Count, Count itself is the distance.
int TReportsDM::NthWorkDayOffset(int Count, TDateTime FromDate) const
{
    // Before the first day there is nothing to walk to (the search would never end).
    if ((FPrintedDays & 127) == 0 || Count < 0)
        return Count;
    // The printed days of the first week repeat every week: walk that week only.
    int inWeek[7];
    int printed = 0;
    for (int offset = 0; offset < 7; ++offset) {
        const int weekday = DateOf(FromDate + offset).dayOfWeek() - 1; // Monday 0
        if (FPrintedDays & (1u << weekday))
            inWeek[printed++] = offset;
    }
    // With Monday to Friday printed and a Wednesday start, inWeek is 0, 1, 2, 5, 6. Count 7 then
    // gives one full week plus inWeek[2], 9 days, which is the Friday of the next week. The mask
    // has a weekday bit here, so printed is at least 1 and the division holds.
    return 7 * (Count / printed) + inWeek[Count % printed];
}

// Counts how many of the first Count calendar days from FromDate are printed ones: 7 days with
// Monday to Friday printed give 5.
int TReportsDM::RealToVisibleCount(int Count, TDateTime FromDate) const
{
    // No printed weekday at all prints every day, as NthWorkDayOffset walks them.
    const quint32 mask = (FPrintedDays & 127) == 0 ? 127 : FPrintedDays;
    int visible = 0;
    for (int i = 0; i < Count; ++i)
        if (mask & (1u << (DateOf(FromDate + i).dayOfWeek() - 1)))
            ++visible;
    return visible;
}

// Turns the record numbers into the date being printed. Modes 1 and 2 and the default step over
// weekdays that are not printed; -1, 3 and 10 count calendar days.
TDateTime TReportsDM::CurrentDay() const
{
    const int w = std::clamp(Settings::Tasks.WeekViewDays, 1, 7);
    const auto offset = [this](int n) { return NthWorkDayOffset(n, FStartDate); };
    switch (FViewMode) {
    case -1:
        return std::floor(qrvl::QDateTimeToDateTime(QDateTime::currentDateTime())) + Days.RecNo() -
               Settings::Today.TasksPreviewPrior;
    case 1:
        // With 5 days per week, Monday to Friday printed and a Monday start, week record 1 and day
        // record 2 give printed day 7, which is 9 days on: the Wednesday of the second week.
        return FStartDate + offset(w * Weeks.RecNo() + Days.RecNo());
    case 2:
        // The day test holds when the first printed week contains the first of a month, as its
        // last day is then the 1st to the 7th. With six weeks a month record then starts with the
        // week of its own first day; otherwise records step by a fixed number of weeks.
        if (Settings::Tasks.MonthViewWeeks == 6 && DateOf(FStartDate + 6).day() <= 7)
            return dmMonthBlockStart(FStartDate, Months.RecNo()) + offset(Days.RecNo());
        return FStartDate + 7 * Settings::Tasks.MonthViewWeeks * Months.RecNo() + offset(Days.RecNo());
    case 3: {
        // Half a month on, the date lies in the month meant even when the start is in the last
        // days of the month before; Years then steps by whole blocks of months.
        const QDate m0 = DateOf(FStartDate + 15).addMonths(Years.RecNo() * Settings::Tasks.YearViewMonths);
        return WeekStartDate(DateToDateTime(dmStartOfMonth(m0.addMonths(Months.RecNo())))) + Days.RecNo();
    }
    case 10:
        return FStartDate + 7 * Weeks.RecNo() + Days.RecNo();
    default:
        return FStartDate + offset(Days.RecNo());
    }
}

bool TReportsDM::DaysCheckEOF() const
{
    if (Days.RangeEndCount != -1)
        return Days.RecNo() >= Days.RangeEndCount;
    const TDateTime x = dmMonthBlockStart(FStartDate, Months.RecNo());
    // The month needs a sixth week when x + 35 is still in it. With weeks from Monday and the 1st
    // on a Sunday, x + 35 is the 30th, so a month of 30 or 31 days takes 42 days; with the 1st on
    // a Monday it takes 35. Printing Monday to Friday leaves 30 or 25 of them.
    const int days = DateOf(x + 35).month() == DateOf(x + 7).month() ? 42 : 35;
    return Days.RecNo() >= RealToVisibleCount(days, FStartDate);
}

void TReportsDM::DaysNext()
{
    FDayTasks.clear();
    if (!FTaskView)
        return;
    const TDateTime d = CurrentDay();
    TTaskList &tasks = FTaskView->Tasks();
    // The day and week grids take the day's events from its layout, in its order. The layout's
    // own pointer is an event's only (a scheduled to-do has none): its list position serves both.
    if (FViewMode == 0 || FViewMode == 1) {
        for (int i = 0; i < VisualTasks(d).TaskDrawInfoCount(d); ++i) {
            const int index = FLayoutSource.ListIndex(FVisualTasks.TaskDrawInfo(d, i).TaskIndex);
            // A null entry keeps the place of a layout item that has no event in the list; leaving
            // it out would shift later records against the layout's indexes.
            FDayTasks.push_back(index < 0 ? nullptr : tasks.TBaseTaskList::Get(index));
        }
        return;
    }
    const auto collect = [this, d](TBaseTask *e) {
        const TDateTime start = e->CalendarStartTime(), end = e->CalendarEndTime();
        // Keeps an event that overlaps the day. One ending at midnight does not count for the day
        // then beginning, so 22:00 to 0:00 is listed once; an event of no length at midnight
        // belongs to the day it starts.
        if ((end > d || (end == d && end == start)) && start < d + 1)
            FDayTasks.push_back(e);
    };
    // Inside the span the last placement looked at, only its events can touch the day.
    if (FPlacedList == &tasks && FPlacedCount == tasks.Count() && d >= FTouchStart && d + 1 <= FTouchEnd) {
        for (TBaseTask *e : FTouching)
            collect(e);
    } else {
        for (int i = 0; i < tasks.Count(); ++i)
            collect(tasks.TBaseTaskList::Get(i));
    }
}

QVariant TReportsDM::DaysGetValue(const QString &VarName) const
{
    const auto is = [&VarName](const char *name) {
        return VarName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    if (is("Day"))
        return CurrentDay();
    if (is("Alternative"))
        return ReportLunarDateText(CurrentDay());
    // Relative to today: with 1 earlier day to preview, records 0, 1 and 2 give -1, 0 and 1. Date
    // has its own texts for -1 and 0 and the weekday's name for the others.
    const int d = Days.RecNo() - Settings::Today.TasksPreviewPrior;
    if (is("DayNo"))
        return d;
    if (is("Date")) {
        if (d == -1)
            return LangText(2204);
        if (d == 0)
            return LangText(803);
        return QLocale().toString(QDate::currentDate().addDays(d), QStringLiteral("dddd"));
    }
    return {};
}

QVariant TReportsDM::WeeksGetValue(const QString &VarName) const
{
    const bool first = VarName.compare(QLatin1String("FirstDay"), Qt::CaseInsensitive) == 0;
    if (!first && VarName.compare(QLatin1String("LastDay"), Qt::CaseInsensitive) != 0)
        return {};
    if (FViewMode == 10) {
        const TDateTime firstDay = FStartDate + 7 * Weeks.RecNo();
        return first ? firstDay : firstDay + 6;
    }
    const int w = std::clamp(Settings::Tasks.WeekViewDays, 1, 7);
    // The week ends on the printed day just before the next week's first: with 5 days, week 0 runs
    // from printed day 0 to 4 and week 1 from 5 to 9.
    return first ? FStartDate + NthWorkDayOffset(w * Weeks.RecNo(), FStartDate)
                 : FStartDate + NthWorkDayOffset(w * (Weeks.RecNo() + 1) - 1, FStartDate);
}

QVariant TReportsDM::MonthsGetValue(const QString &VarName) const
{
    const int yearMonths = Settings::Tasks.YearViewMonths;
    const QDate m0 = DateOf(FStartDate + 15).addMonths(Years.RecNo() * yearMonths);
    const QDate m = dmStartOfMonth(m0.addMonths(Months.RecNo()));
    const auto is = [&VarName](const char *name) {
        return VarName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    if (is("MName")) {
        QString name = QLocale().monthName(m.month(), QLocale::ShortFormat).toUpper();
        // Tells whether a block of months starting here runs into another year. Twelve months from
        // January end in December, so no year is added; from March they end in February and the
        // first heading gets one. A later January gets it in either case.
        const bool yearAhead = m.addMonths(yearMonths).addDays(-1).year() != m.year();
        if ((Months.RecNo() == 0 && yearAhead) || (Months.RecNo() > 0 && m.month() == 1))
            name += QLatin1Char('\n') + QString::number(m.year());
        return name;
    }
    if (is("FirstDayY"))
        return WeekStartDate(DateToDateTime(m));
    if (is("FirstDay")) {
        // For mode 2 this repeats the choice in CurrentDay; the two have to agree, or a month and
        // its day cells would start in different weeks.
        if ((Settings::Tasks.MonthViewWeeks == 6 && DateOf(FStartDate + 6).day() <= 7) || FViewMode != 2)
            return dmMonthBlockStart(FStartDate, Months.RecNo());
        return FStartDate + 7 * Settings::Tasks.MonthViewWeeks * Months.RecNo();
    }
    return {};
}

std::vector<TDateTime> TReportsDM::WeekModeDays() const
{
    std::vector<TDateTime> days;
    const int w = std::clamp(Settings::Tasks.WeekViewDays, 1, 7);
    for (int i = 0; i < RealToVisibleCount(w, FStartDate); ++i)
        days.push_back(FStartDate + NthWorkDayOffset(w * Weeks.RecNo() + i, FStartDate));
    return days;
}

// Takes the counting method as a member pointer. VisualTasks is asked again for each day of a
// week, since the layout has to cover that day before its count is read.
int TReportsDM::MostOverShownDays(int (TVisualTaskList::*Count)(TDateTime) const)
{
    if (FViewMode != 1)
        return (VisualTasks(CurrentDay()).*Count)(CurrentDay());
    // A week's lanes are as tall as the fullest of its printed days.
    int most = 0;
    for (const TDateTime day : WeekModeDays())
        most = std::max(most, (VisualTasks(day).*Count)(day));
    return most;
}

// Also the end of AllDayTasks, so in a week the days with fewer events get rows for which
// AllDayTask can be null.
int TReportsDM::AllDayRowCount()
{
    return MostOverShownDays(&TVisualTaskList::AllDayCount);
}

int TReportsDM::OutsideHoursCount()
{
    return MostOverShownDays(&TVisualTaskList::NotTimeCount);
}

int TReportsDM::TableColumnAtPosition(int Position) const
{
    // The user may have dragged the columns: the header maps where a column shows to which it is.
    return PrintedTree ? PrintedTree->header()->logicalIndex(Position) : -1;
}

// Mode 0 reads the layout of the day itself. Other modes use the rows in FRowIds, which do not
// depend on the day, so an event over several days stays in its row; FTasksById turns a row's ids
// into events, and one id can have several.
TBaseTask *TReportsDM::AllDayTask()
{
    if (!FTaskView)
        return nullptr;
    const TDateTime day = CurrentDay();
    if (FViewMode == 0) {
        const int index = FLayoutSource.ListIndex(VisualTasks(day).AllDay(day, AllDayTasks.RecNo()));
        return index < 0 ? nullptr : FTaskView->Tasks().TBaseTaskList::Get(index);
    }
    // Of the ids placed in the record's row, the last one with an event touching the day.
    const int row = AllDayTasks.RecNo();
    if (row < 0 || size_t(row) >= FRowIds.size())
        return nullptr;
    const std::vector<qint64> &placed = FRowIds[size_t(row)];
    for (auto it = placed.crbegin(); it != placed.crend(); ++it) {
        const auto found = FTasksById.constFind(*it);
        if (found == FTasksById.cend())
            continue;
        for (TBaseTask *task : *found)
            if (task->CalendarEndTime() > day && task->CalendarStartTime() < day + 1)
                return task;
    }
    return nullptr;
}

TBaseTask *TReportsDM::NotTimeTask()
{
    if (!FTaskView)
        return nullptr;
    const TDateTime day = CurrentDay();
    const int index = FLayoutSource.ListIndex(VisualTasks(day).NotTime(day, NotTimeTasks.RecNo()));
    return index < 0 ? nullptr : FTaskView->Tasks().TBaseTaskList::Get(index);
}

// Gives access to the layout for a day. The source may take other events to cover it, so an index
// from the layout should go through FLayoutSource.ListIndex before another day is asked for.
TVisualTaskList &TReportsDM::VisualTasks(TDateTime Day)
{
    if (FLayoutSource.Cover(Day)) {
        // The same source with other events: the layout's cached day must go.
        FVisualTasks.SetTasks(nullptr);
        FVisualTasks.SetTasks(&FLayoutSource);
    }
    return FVisualTasks;
}
