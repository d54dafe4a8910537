// The calendar page: day, week and month pages laid over an hour grid, or the table of the
// calendar list. Event boxes are positioned absolutely, so one running y offset follows the
// height of everything written before them in the file.

#include "exchange/importexport/notes_html/schedule_html.h"
#include "exchange/importexport/notes_html/schedule_html_parts.h"

#include "app/core/colors.h"
#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/start/settings.h"
#include "app/tagtext/text_tags.h"
#include "app/utils/date_texts.h"
#include "app/utils/text_utils.h"
#include "db/db_connection.h"
#include "exchange/importexport/contacts/contact_export.h"
#include "items/core/categories.h"
#include "items/modules/busy_counts.h"
#include "items/modules/day_layout.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/views/task_view.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <cmath>

using namespace schedule_html;

int WeekPageDays(int Setting)
{
    // The page divides its width by the day count: a setting below 1 would divide by zero.
    return std::max(1, Setting);
}

// Counts only characters outside tags and cuts right after the Nth: for abc inside a bold tag, N =
// 2 cuts after ab, at length 5 with the opening tag. An entity counts with each of its characters,
// five for an ampersand. The text goes through NormalizeTagText whether it was cut or not.
QString TruncateHTMLText(const QString &HTML, int N)
{
    QString text = HTML;
    bool inTag = false;
    int counted = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'<')
            inTag = true;
        if (!inTag && ++counted == N) {
            text = EllipsizeText(text, int(i + 1));
            break;
        }
        if (c == u'>')
            inTag = false;
    }
    return NormalizeTagText(text, true);
}

// On a 12-hour clock 0 reads 12 and 15 reads 3; a format with hh pads single digits, so 15 becomes
// 03. Suffix is what stands beside the label: the AM or PM text at 7 and 12 when there is one, 00
// at other hours and on a 24-hour clock.
QString HourLabel(int Hour, QString &Suffix)
{
    const QString format = ProgramShortTimeFormat();
    const bool twelve = format.contains(QLatin1String("AM")) || format.contains(QLatin1String("tt"));
    int h = Hour;
    if (twelve) {
        if (h == 0)
            h = 12;
        else if (h > 12)
            h -= 12;
    }
    QString label = QString::number(h);
    if (h < 10 && format.contains(QLatin1String("hh"), Qt::CaseInsensitive))
        label.prepend(u'0');
    const QString designator =
        twelve ? FormatDateTimePicture(QStringLiteral("AMPM"), qrvl::EncodeTime(Hour, 0)).trimmed()
               : QString();
    Suffix = (Hour == 7 || Hour == 12) && !designator.isEmpty() ? designator : QStringLiteral("00");
    return label;
}

namespace {

// Height in pixels of one half-hour row with its border: the cells are 30 high and the tables
// leave 1 between them. The positions of the event boxes are built on it, so it must change
// together with the row heights in the page templates.
constexpr int RowPitch = 31;
constexpr int DayAreaWidth = 648;
// On the week page this is the body margin of 5 plus the hour column of 54; both page kinds start
// their first lane here.
constexpr int DayAreaLeft = 59;
// The week table is 950 wide and its hour column 54, which leaves 896 for the days.
constexpr int WeekGridWidth = 896;

// The layout gives the last half-hour line an event touches (its end is taken a moment early);
// the box reaches to the end of that line. Counting from the line itself would draw a half-hour
// event -1 pixel high and every other one a line short.
int boxHeight(const TTaskDrawInfo &Info)
{
    const int endLine = int(std::ceil(Info.EndLine + Info.EndOffset));
    return (std::max(endLine, Info.StartLine + 1) - Info.StartLine) * RowPitch - 1;
}

QString dateText(TDateTime Date, const QString &QtFormat)
{
    return QLocale().toString(qrvl::DateOf(Date), QtFormat);
}

QString removeSpaces(QString Text)
{
    return Text.remove(u' ');
}

// Collects the page in Lines, which the caller opens with the document head and writes out at the
// end. The four page methods are alternatives, one per export. The layout reads the view's items
// through m_source, whose address it is given in the constructor, so m_source is declared before
// m_layout and the object has to stay where it was built.
class TCalendarPage
{
public:
    TCalendarPage(TTaskView &View, const QString &FileName, bool UseColors)
        : m_view(View), m_list(View.DataList()), m_file(FileName), m_useColors(UseColors), m_busy(View.DB()),
          m_source(&m_list)
    {
        m_layout.SetTasks(&m_source);
    }

    QStringList Lines;

    bool DayPages(TDateTime From, TDateTime To);
    bool WeekPages(TDateTime From, TDateTime To);
    bool MonthPages(TDateTime From, TDateTime To);
    bool TablePage();

private:
    // A negative index stands for an empty place, and an item of another class gives null as well;
    // callers skip a null or draw an empty cell.
    TBaseTask *task(int Index) const
    {
        return Index >= 0 ? dynamic_cast<TBaseTask *>(m_list.Get(Index)) : nullptr;
    }
    QString eventColor(TBaseTask &Task) const;
    QString eventIcons(TBaseTask &Task) const;
    QString eventBoxText(TBaseTask &Task, bool BoldTitle, int N);
    QString miniMonth(TDateTime Date);
    QString weekCell(TBaseTask *Task, int Width);
    QString monthCell(TDateTime Day, int Month);
    QString tableRow(TBaseTask &Task, bool ShowNotes);
    void hourRows(QStringView Template);

    TTaskView &m_view;
    TQRVLItemList &m_list;
    QString m_file;
    bool m_useColors;
    TDatabaseBusyDays m_busy;
    TItemListLayoutSource m_source;
    TVisualTaskList m_layout;
};

QString TCalendarPage::eventColor(TBaseTask &Task) const
{
    // White stands for an export without colours and for a category without one of its own. The
    // test comes before ResolveColor, because clWindow can be told from a real colour only in its
    // unresolved form.
    const TColor color = TColor(Task.Category().Color());
    if (!m_useColors || color == clWindow || color == clNone)
        return QStringLiteral("#ffffff");
    const TColor rgb = ResolveColor(color);
    return u'#' + Hex2(LightenChannel(GetRValue(rgb))) + Hex2(LightenChannel(GetGValue(rgb))) +
           Hex2(LightenChannel(GetBValue(rgb)));
}

QString TCalendarPage::eventIcons(TBaseTask &Task) const
{
    QString icons;
    if (Task.Reminder().Time() != 0)
        icons += IconImageHTML(1, 0, m_file);
    if (auto *event = dynamic_cast<TTask *>(&Task); event && event->Repeating() > 0)
        icons += IconImageHTML(1, 1, m_file);
    // The progress icon changes every 25 percent: 0 gives icon 2, 60 gives 4 and 100 gives 6. A
    // negative completion draws none.
    if (Task.Completion() >= 0)
        icons += IconImageHTML(1, Task.Completion() / 25 + 2, m_file);
    return icons;
}

QString TCalendarPage::eventBoxText(TBaseTask &Task, bool BoldTitle, int N)
{
    // Without a subject the notes take its place and get twice the length, 200 characters where N
    // is 100.
    if (Task.Subject().isEmpty())
        return TruncateHTMLText(Task.TextHTML(), 2 * N);
    QString text = BoldTitle ? QStringLiteral("<b>") + Task.SubjectHTML() + QStringLiteral("</b><br>")
                             : Task.SubjectHTML() + QStringLiteral("<br>");
    return text + TruncateHTMLText(Task.TextHTML(), N);
}

QString TCalendarPage::miniMonth(TDateTime Date)
{
    const QDate first = qrvl::DateOf(Date).addDays(1 - qrvl::DateOf(Date).day());
    QString html = QStringLiteral("<td bgcolor=#ffffff width=135><table border=0 cellspacing=2 cellpadding=0 "
                                  "class=calendar>\r\n<tr><td colspan=7>") +
                   QLocale().toString(first, QStringLiteral("MMMM yyyy")) + QStringLiteral("</td></tr>");
    for (int d = 1; d <= 7; ++d)
        html += QStringLiteral("<td>") + QLocale().dayName(d, QLocale::ShortFormat).left(2) +
                QStringLiteral("</td>");
    html += QStringLiteral("</tr>\r\n<tr><td colspan=7 height=1 bgcolor=#000000></td></tr>\r\n<tr>");
    // Steps back to the Monday on or before the 1st, as dayOfWeek() runs from 1 for Monday to 7: a
    // 1st on a Wednesday starts the grid two days earlier.
    const QDate start = first.addDays(1 - first.dayOfWeek());
    // Six weeks hold any month: at most 6 leading days and 31 of its own make 37 of the 42 cells.
    for (int i = 0; i < 42; ++i) {
        const QDate day = start.addDays(i);
        // Blanks the days of the neighbouring months without comparing months. A day above 7 in
        // the first week belongs to the month before; a day below 15 after the third week belongs
        // to the month after. The limit is 15 because a 28-day February that begins on a Monday
        // leaves two full weeks, 1 to 14 March, at the end.
        if ((i < 7 && day.day() > 7) || (i > 21 && day.day() < 15))
            html += QStringLiteral("<td></td>");
        else
            html += Fmt(u"<td%s>%d</td>", {DayBusyCount(m_busy, qrvl::DateToDateTime(day)) > 0
                                               ? QStringLiteral(" bgcolor=#D4D0C8")
                                               : QString(),
                                           QString::number(day.day())});
        if (i % 7 == 6)
            html += QStringLiteral("</tr>\r\n<tr>");
    }
    return html + QStringLiteral("</table></td>");
}

TDateTime nextMonth(TDateTime Date)
{
    // Goes by the first of the month, so 31 January gives 1 February and is not held back by the
    // length of the shorter month.
    const QDate d = qrvl::DateOf(Date);
    return qrvl::DateToDateTime(QDate(d.year(), d.month(), 1).addMonths(1));
}

// Template takes the hour and its suffix, in that order, and covers two half-hour rows. Its height
// must agree with RowPitch, as the boxes are placed by row number and not by the table.
void TCalendarPage::hourRows(QStringView Template)
{
    for (int h = m_layout.FirstHour(); h < m_layout.FirstHour() + m_layout.HoursCount(); ++h) {
        QString suffix;
        const QString label = HourLabel(h, suffix);
        Lines << Fmt(Template, {label, suffix});
    }
}

// Writes one page per day, both ends included. For each day the table comes first and the event
// boxes after it, placed over the hour grid by y, which runs on through all pages and is not reset
// between them.
bool TCalendarPage::DayPages(TDateTime From, TDateTime To)
{
    Lines << Fmt(
        uR"(\r\nh1{font-size:25px}\r\nh3{font-size:16px;font-weight: normal}\r\ntable.calendar td{text-align:center;font-size:9px}\r\ntable.time td{height:30px;font-size:10px;vertical-align:top}\r\n.time_l{text-align:right;font-size:18px;font-weight:bold}\r\n.task{font-size:10px;vertical-align:top}\r\n.pagebreak{page-break-after:always}\r\n</style></head>\r\n<body>)");
    const int days = int(std::trunc(To) - std::trunc(From)) + 1;
    int y = 0;
    for (int d = 0; d < days; ++d) {
        const TDateTime day = std::trunc(From) + d;
        if (d > 0)
            Lines << QStringLiteral(R"(<div class="pagebreak"><br></div>)");
        Lines << Fmt(
            uR"(<table border=0 cellspacing=0 cellpadding=0 width=700>\r\n<tr><td width=100%%><table border=0 cellspacing=1 cellpadding=0 width=100%% bgcolor=#000000>\r\n<tr><td><table border=0 cellspacing=0 cellpadding=2 width=100%% height=125>\r\n<tr><td bgcolor=#ffffff><h1>&nbsp;%s</h1><h3>&nbsp;&nbsp;%s</h3></td>\r\n%s\r\n%s\r\n</tr></table></td></tr></table></td></tr>\r\n<tr><td height=3></td></tr>\r\n<tr><div style="position:relative;z-index:3"><td><table border=0 cellspacing=1 cellpadding=3 width=100%% bgcolor=#000000 class=time>)",
            {dateText(day, QStringLiteral("d MMMM yyyy")), dateText(day, QStringLiteral("dddd")),
             miniMonth(day), miniMonth(nextMonth(day))});
        const int allDay = m_layout.AllDayCount(day);
        for (int r = 0; r < allDay; ++r)
            if (TBaseTask *t = task(m_layout.AllDay(day, r)))
                Lines << Fmt(u"<tr><td bgcolor=#ffffff></td><td bgcolor=%s><b>%s</b></td></tr>",
                             {eventColor(*t), HTMLEscape(t->Title())});
        // From here y is the top of the hour grid on this page, past the header and the all-day
        // rows. The boxes below use it, so it has to be advanced before them, and the rest of the
        // page is added only afterwards.
        y += RowPitch * allDay + 136;
        hourRows(
            uR"(<tr><td bgcolor=#ffffff width=46 rowspan=2><table border=0 cellspacing=0 cellpadding=0 width=100%%>\r\n<tr><td class=time_l><span class=time_l>%s</span></td><td>&nbsp;%s</td></tr></table></td><td bgcolor=#ffffff></td></tr><tr></td><td bgcolor=#ffffff></td></tr>)");
        // Events the layout keeps out of the hour grid follow as plain rows with their period
        // written out, since their place on the page does not show the time.
        const int offHours = m_layout.NotTimeCount(day);
        for (int r = 0; r < offHours; ++r)
            if (TBaseTask *t = task(m_layout.NotTime(day, r)))
                Lines << Fmt(u"<tr><td bgcolor=#ffffff></td><td bgcolor=%s>%s  %s</td></tr>",
                             {eventColor(*t),
                              FormatPeriod(t->StartTime(), t->EndTime(), ProgramShortTimeFormat()),
                              eventBoxText(*t, false, 100)});
        Lines << QStringLiteral("</table></td></div></tr></table>");
        const int boxes = m_layout.TaskDrawInfoCount(day);
        for (int i = 0; i < boxes; ++i) {
            const TTaskDrawInfo info = m_layout.TaskDrawInfo(day, i);
            TBaseTask *t = task(info.TaskIndex);
            if (!t)
                continue;
            // Keeps the divisions below from meeting a MaxLevel of 0.
            const int lanes = std::max(1, info.MaxLevel);
            // Overlapping events share the width in lanes numbered from 1. With three lanes, lane
            // 2 starts at 1 * 648 / 3 + 59 = 275 and is 648 / 3 - 3 = 213 wide, which leaves a gap
            // before lane 3.
            Lines << Fmt(
                uR"(<div style="position:absolute;top:%d;left:%d;z-index:5"><table border=0 cellspacing=1 cellpadding=3 width=%d bgcolor=#000000 height=%d>\r\n<tr><td bgcolor=%s class=task>%s%s</td></tr></table></div>)",
                {QString::number(info.StartLine * RowPitch + y),
                 QString::number((info.Level - 1) * DayAreaWidth / lanes + DayAreaLeft),
                 QString::number(DayAreaWidth / lanes - 3), QString::number(boxHeight(info)), eventColor(*t),
                 info.TimeStr, eventBoxText(*t, true, 100)});
        }
        // Moves y to the end of this page. The 136 above and the 755 here are fixed heights of the
        // page's own markup, so a change to the templates needs new values, or the boxes drift
        // further with every page.
        y += RowPitch * offHours + 755;
        SetStatusProgress(d + 1, days);
        // A cancelled export stops between pages and leaves Lines without its closing tags; the
        // caller then writes no file.
        if (StatusCancelled())
            return false;
    }
    Lines << QStringLiteral("</body></html>");
    return true;
}

QString TCalendarPage::weekCell(TBaseTask *Task, int Width)
{
    // An empty cell keeps the size of a filled one, so the rows stay in step with the hour column.
    // The same cell makes up the half-hour grid over which the boxes are laid.
    if (!Task)
        return Fmt(u"<td bgcolor=#ffffff width=%d height=30></td>", {QString::number(Width - 2)});
    const QString text =
        Task->AllDay()
            ? QStringLiteral("<b>") + TruncateHTMLText(Task->TitleHTML(), 36) + QStringLiteral("</b>")
            : TruncateHTMLText(FormatPeriod(Task->StartTime(), Task->EndTime(), ProgramShortTimeFormat()) +
                                   QStringLiteral("  ") + Task->TitleHTML(),
                               36);
    return Fmt(u"<td bgcolor=%s width=%d height=30>%s</td>",
               {eventColor(*Task), QString::number(Width - 2), text});
}

bool TCalendarPage::WeekPages(TDateTime From, TDateTime To)
{
    const int n = WeekPageDays(Settings::Tasks.WeekViewDays);
    // Whole pixels only: 7 days give 128 each, 5 days give 179 and leave one pixel unused.
    const int w = WeekGridWidth / n;
    Lines << Fmt(
        uR"(\r\nh1{font-size:25px}\r\ntable.calendar td{text-align:center;font-size:9px}\r\ntable.time td{font-size:10px;vertical-align:top}\r\n.time_l{text-align:right;font-size:18px;font-weight:bold}\r\n.task{font-size:10px;vertical-align:top}\r\n.pagebreak{page-break-after:always}\r\n</style></head>\r\n<body>)");
    // A remainder still needs a page: the 1st and the 14th are 13 days apart, and 13 / 7 + 1 = 2
    // pages of a week. Pages start at the day of From, whichever weekday that is.
    const int pages = int(std::trunc(To - From)) / n + 1;
    TDateTime first = std::trunc(From);
    int y = 0;
    for (int p = 0; p < pages; ++p, first += n) {
        if (p > 0)
            Lines << QStringLiteral(R"(<div class="pagebreak"><br></div>)");
        // All days of a page share the table rows, so the day with the most events sets the count;
        // the others are filled up with empty cells.
        int allDay = 0, offHours = 0;
        for (int k = 0; k < n; ++k) {
            allDay = std::max(allDay, m_layout.AllDayCount(first + k));
            offHours = std::max(offHours, m_layout.NotTimeCount(first + k));
        }
        // The hour column is a table of its own beside the days. Its top cell has to match the row
        // of day names and the all-day rows together: two all-day rows make it 2 * 31 + 16 = 78.
        Lines << Fmt(
            uR"(<table border=0 cellspacing=0 cellpadding=0 width=%d>\r\n<tr><td width=100%%><table border=0 cellspacing=1 cellpadding=0 width=100%% bgcolor=#000000>\r\n<tr><td><table border=0 cellspacing=0 cellpadding=2 width=100%% height=125>\r\n<tr><td bgcolor=#ffffff><h1>&nbsp;%s -<br>&nbsp;%s</h1></td>\r\n%s\r\n%s\r\n</tr></table></td></tr></table></td></tr>\r\n<tr><td height=3></td></tr>\r\n<div style="position:relative;z-index:3"><tr><td><table border=0 cellspacing=0 cellpadding=0 width=100%% class=time>\r\n<tr><td width=%d><table border=0 cellspacing=1 cellpadding=2 width=100%% bgcolor=#000000>\r\n<tr><td bgcolor=#ffffff><table border=0 cellspacing=0 cellpadding=0 width=100%% height=%d><tr><td class=time_l></td><td></td></tr></table></td></tr>)",
            {QStringLiteral("950"), dateText(first, QStringLiteral("d MMMM")),
             dateText(first + n - 1, QStringLiteral("d MMMM")), miniMonth(first), miniMonth(nextMonth(first)),
             QStringLiteral("54"), QString::number(allDay * RowPitch + 16)});
        // 57 and twice the cell padding of 2 make 61, the height of two 30-pixel rows and the line
        // between them.
        hourRows(
            uR"(<tr><td bgcolor=#ffffff><table border=0 cellspacing=0 cellpadding=0 width=100%% height=57>\r\n<tr><td class=time_l><span class=time_l>%s</span></td><td>&nbsp;%s</td></tr></table></td></tr>)");
        for (int r = 0; r < offHours; ++r)
            Lines << QStringLiteral(
                "<tr><td bgcolor=#ffffff><table border=0 cellspacing=0 cellpadding=0 width=100% "
                "height=26><tr><td class=time_l></td><td></td></tr></table></td></tr>");
        Lines << QStringLiteral("</table></td>\r\n<td><table border=0 cellspacing=1 cellpadding=2 width=100% "
                                "bgcolor=#000000><tr>");
        for (int k = 0; k < n; ++k)
            Lines << Fmt(u"<td bgcolor=#ffffff width=%d align=center height=20><b>%s</b></td>",
                         {QString::number(w - 2), dateText(first + k, QStringLiteral("d ddd"))});
        Lines << QStringLiteral("</tr>");
        for (int r = 0; r < allDay; ++r) {
            Lines << QStringLiteral("<tr>");
            for (int k = 0; k < n; ++k)
                Lines << weekCell(task(m_layout.AllDay(first + k, r)), w);
            Lines << QStringLiteral("</tr>");
        }
        y += allDay * RowPitch + 157;
        // Twenty-four half-hour rows stand beside twelve hour cells of double height, so this
        // number goes with the hours that hourRows writes.
        for (int r = 0; r < 24; ++r) {
            Lines << QStringLiteral("<tr>");
            for (int k = 0; k < n; ++k)
                Lines << weekCell(nullptr, w);
            Lines << QStringLiteral("</tr>");
        }
        for (int r = 0; r < offHours; ++r) {
            Lines << QStringLiteral("<tr>");
            for (int k = 0; k < n; ++k)
                Lines << weekCell(task(m_layout.NotTime(first + k, r)), w);
            Lines << QStringLiteral("</tr>");
        }
        Lines << QStringLiteral("</table></td></tr></table></td></tr></tr></table></div>");
        for (int k = 0; k < n; ++k) {
            const int boxes = m_layout.TaskDrawInfoCount(first + k);
            for (int i = 0; i < boxes; ++i) {
                const TTaskDrawInfo info = m_layout.TaskDrawInfo(first + k, i);
                TBaseTask *t = task(info.TaskIndex);
                if (!t)
                    continue;
                const int lanes = std::max(1, info.MaxLevel);
                // The day's column comes first, then the lane inside it. For seven days, the
                // second of two lanes on the third day starts at 128 * 2 + 64 + 59 = 379 and is 63
                // wide.
                Lines << Fmt(
                    uR"(<div style="position:absolute;top:%d;left:%d;z-index:5"><table border=0 cellspacing=1 cellpadding=2 width=%d bgcolor=#000000 height=%d>\r\n<tr><td bgcolor=%s class=task>%s%s</td></tr></table></div>)",
                    {QString::number(info.StartLine * RowPitch + y),
                     QString::number(w * k + (info.Level - 1) * w / lanes + DayAreaLeft),
                     QString::number(w / lanes - 1), QString::number(boxHeight(info)), eventColor(*t),
                     info.TimeStr, eventBoxText(*t, true, 20)});
            }
        }
        y += offHours * RowPitch + 755;
        SetStatusProgress(p + 1, pages);
        if (StatusCancelled())
            return false;
    }
    Lines << QStringLiteral("</body></html>");
    return true;
}

QString TCalendarPage::monthCell(TDateTime Day, int Month)
{
    // Days of the neighbouring months are grey and empty; their events stand on the page of their
    // own month, if that is exported.
    if (qrvl::DateOf(Day).month() != Month)
        return Fmt(u"<td bgcolor=%s width=135><table border=0 cellspacing=1 cellpadding=0 "
                   u"width=100%%>%s%s</table></td>",
                   {QStringLiteral("#eeeeee"), QString(), QString()});
    QStringList allDay, timed;
    for (int i = 0; i < m_list.Count(); ++i) {
        TBaseTask *t = task(i);
        // Both comparisons are strict, so an event from 22:00 to midnight stays out of the next
        // day, and one that starts at midnight stays out of the day before. An event over several
        // days appears in each of them.
        if (!t || !(Day < t->EndTime() && t->StartTime() < Day + 1))
            continue;
        if (t->AllDay())
            allDay << Fmt(
                uR"(<tr><td colspan=4><table border=0 cellspacing=1 cellpadding=0 width=100%% bgcolor=#000000>\r\n<tr><td bgcolor=%s align=center>%s</td></tr></table></td></tr>)",
                {eventColor(*t), TruncateHTMLText(t->TitleHTML(), 18)});
        else
            timed << Fmt(u"<tr><td bgcolor=%s>%s%s %s</td></tr>",
                         {eventColor(*t), eventIcons(*t),
                          removeSpaces(FormatPeriod(t->StartTime(), t->EndTime(), ProgramShortTimeFormat())),
                          TruncateHTMLText(t->TitleHTML(), 18)});
    }
    return Fmt(
        u"<td bgcolor=%s width=135><table border=0 cellspacing=1 cellpadding=0 width=100%%>%s%s</table></td>",
        {QStringLiteral("#ffffff"), allDay.join(QStringLiteral("\r\n")), timed.join(QStringLiteral("\r\n"))});
}

// Writes a page for each month the range touches, and always the whole month. Events are ordinary
// table rows here, so no y offset is needed.
bool TCalendarPage::MonthPages(TDateTime From, TDateTime To)
{
    Lines << Fmt(
        uR"(h1 {font-size:25px}\r\ntable.calendar td {text-align:center;font-size:9px}\r\ntable.time td {font-size:10px; vertical-align:top}\r\np.pagebreak {page-break-after:always}\r\n</style></head>\r\n<body>)");
    const QDate from = qrvl::DateOf(From), to = qrvl::DateOf(To);
    // November to February of the next year gives 12 + 2 - 11 + 1 = 4.
    const int months = (to.year() - from.year()) * 12 + to.month() - from.month() + 1;
    for (int m = 0; m < months; ++m) {
        const QDate first = QDate(from.year(), from.month(), 1).addMonths(m);
        const QDate last = first.addMonths(1).addDays(-1);
        const TDateTime firstDay = qrvl::DateToDateTime(first);
        if (m > 0)
            Lines << QStringLiteral("<p class=pagebreak></p>");
        Lines << Fmt(
            uR"(<table border=0 cellspacing=0 cellpadding=0 width=950>\r\n<tr><td width=100%%><table border=0 cellspacing=1 cellpadding=0 width=100%% bgcolor=#000000>\r\n<tr><td><table border=0 cellspacing=0 cellpadding=2 width=100%% height=125>\r\n<tr><td bgcolor=#ffffff><h1>&nbsp;%s</h1></td>\r\n%s\r\n%s\r\n</td></tr></table></td></tr></table></td></tr>\r\n<tr><td height=3></td></tr>\r\n<tr><td height=100%%><table border=0 cellspacing=0 cellpadding=0 width=100%% height=100%% class=time>\r\n<tr><td><table border=0 cellspacing=1 cellpadding=2 width=100%% bgcolor=#000000><tr height=20>)",
            {QLocale().toString(first, QStringLiteral("MMMM yyyy")), miniMonth(firstDay),
             miniMonth(nextMonth(firstDay))});
        for (int d = 1; d <= 7; ++d)
            Lines << Fmt(u"<td bgcolor=#ffffff width=135 align=center><b>%s</b></td>",
                         {QLocale().dayName(d, QLocale::LongFormat)});
        Lines << QStringLiteral("</tr>");
        const QDate gridStart = first.addDays(1 - first.dayOfWeek());
        // The grid runs from the Monday on or before the 1st to the week that holds the last day,
        // so a month takes four to six weeks.
        for (QDate week = gridStart; week <= last; week = week.addDays(7)) {
            Lines << QStringLiteral("<tr height=20>");
            for (int k = 0; k < 7; ++k) {
                const QDate day = week.addDays(k);
                // The first cell and each 1st carry the month name, which shows where one month
                // passes into the next.
                const QString label = day == gridStart || day.day() == 1
                                          ? QLocale().toString(day, QStringLiteral("d MMMM"))
                                          : QString::number(day.day());
                Lines << Fmt(u"<td bgcolor=#ffffff width=135 height=20><b>%s</b></td>", {label});
            }
            Lines << QStringLiteral("</tr><tr height=100>");
            for (int k = 0; k < 7; ++k)
                Lines << monthCell(qrvl::DateToDateTime(week.addDays(k)), first.month());
            Lines << QStringLiteral("</tr>");
        }
        Lines << QStringLiteral("</table></td></tr></table></td></tr></tr></table>");
        SetStatusProgress(m + 1, months);
        if (StatusCancelled())
            return false;
    }
    Lines << QStringLiteral("</body></html>");
    return true;
}

QString TCalendarPage::tableRow(TBaseTask &Task, bool ShowNotes)
{
    QStringList cells;
    for (int c = 0; c < m_view.Fields().Count(); ++c) {
        const TField *field = m_view.Fields().Get(c);
        // TablePage filters its headers by the same test; the two must stay alike, or the cells
        // would slip under the wrong captions.
        if (!field->Visible() || field->idField() % 100 == colNotes)
            continue;
        cells << Fmt(
            uR"(<td valign=top bgcolor=#ffffff><table cellspacing=1 cellpadding=2 width=100%% border=0 align=right>\r\n<tr>%s</tr></table></td>\r\n)",
            {ItemCellHTML(m_view, Task, field->idField(), ShowNotes, m_file)});
    }
    return QStringLiteral("<tr>") + ColumnSeparator() + cells.join(ColumnSeparator()) + ColumnSeparator() +
           QStringLiteral("</tr>\r\n") + RowSeparator();
}

QString eventHeaderCell(const TField &Field, const QString &FileName)
{
    const QString name = HTMLEscape(Field.Name());
    // Icon columns find their header picture by arithmetic on the field id: 201 to 203 give icons
    // 0 to 2, 209 and 210 give 6 and 7, 216 and 217 give 21 and 22.
    switch (Field.idField()) {
    case 201:
    case 202:
    case 203:
        return Fmt(u"<th width=18>%s</td>", {IconImageHTML(2, Field.idField() - 201, FileName)});
    case 204:
    case 205:
    case 212:
    case 213:
    case 214:
    case 215:
        return Fmt(u"<th width=120>%s</td>", {name});
    case 207:
        return Fmt(u"<th width=55>%s</td>", {HTMLEscape(LangText(1913))});
    case 209:
    case 210:
        return Fmt(u"<th width=18>%s</td>", {IconImageHTML(2, Field.idField() - 203, FileName)});
    case 216:
    case 217:
        return Fmt(u"<th width=18>%s</td>", {IconImageHTML(2, Field.idField() - 195, FileName)});
    default:
        // The title, the location and every column without a place of its own: a plain caption,
        // so that each row cell has its header above it.
        return Fmt(u"<th>%s</td>", {name});
    }
}

bool TCalendarPage::TablePage()
{
    QStringList header;
    for (int c = 0; c < m_view.Fields().Count(); ++c) {
        const TField *field = m_view.Fields().Get(c);
        if (field->Visible() && field->idField() % 100 != colNotes)
            header << eventHeaderCell(*field, m_file) + QStringLiteral("\r\n");
    }
    Lines << QStringLiteral(
                 "p {font-size:1px;text-align:center;margin:0px 1px}\r\ntable.main {background:#000000}\r\n"
                 "table.main th {background:#ECE9D8;text-align:center;font-size:12px;height:20px}\r\n"
                 "table.main td {font-size:11px}\r\n</style></head><body><table cellspacing=0 "
                 "cellpadding=0 width=100% border=0 class=main>\r\n<tr><td height=1 colspan=15 "
                 "bgcolor=#000000></td></tr><tr>") +
                 ColumnSeparator() + header.join(ColumnSeparator()) + ColumnSeparator() +
                 QStringLiteral("</tr>") + RowSeparator();
    const bool showNotes = TitleCellShowsNotes(m_view, 299);
    for (int i = 0; i < m_list.Count(); ++i) {
        if (TBaseTask *t = task(i))
            Lines << tableRow(*t, showNotes);
        SetStatusProgress(i + 1, m_list.Count());
        if (StatusCancelled())
            return false;
    }
    Lines << QStringLiteral("</table></body></html>");
    return true;
}

} // namespace

// Returns the number of items in the view's list, whether or not they fall in the range, or -1
// after a cancel. The page text is gathered in memory and written in one go at the end.
int ExportCalendarHTML(TTaskView &View, TDateTime FromDate, TDateTime ToDate, const QString &FileName,
                       int ViewKind, bool UseColors)
{
    SetStatusText(LangText(1022));
    // The mini calendars count from the database; counts kept from another moment may be old.
    MarkBusyCountsStale();
    TCalendarPage page(View, FileName, UseColors);
    // Ends inside the style block; each page method adds its own rules and closes the block, so
    // its lines have to follow directly.
    page.Lines << Fmt(
        uR"(<html><head><meta http-equiv="Content-Type" content="text/html; charset=UTF-8"><title>%s %s, %s</title><style>\r\nBODY{margin:5px 5px;font-family:Verdana;font-size:13px;text-align:left})",
        {QStringLiteral("Quorvantelix Mail"), HTMLEscape(LangText(121)),
         HTMLEscape(FormatPeriod(std::trunc(FromDate), std::trunc(ToDate), ProgramShortDateFormat()))});
    bool done = true;
    switch (ViewKind) {
    case chkDay:
        done = page.DayPages(FromDate, ToDate);
        break;
    case chkWeek:
        done = page.WeekPages(FromDate, ToDate);
        break;
    case chkMonth:
        done = page.MonthPages(FromDate, ToDate);
        break;
    case chkTable:
        done = page.TablePage();
        break;
    default:
        break;
    }
    // StatusCancelled() is asked again so that a cancel arriving after the last page also stops
    // the export before the file is written.
    if (!done || StatusCancelled())
        return -1;
    WriteLines(FileName, page.Lines);
    return View.DataList().Count();
}
