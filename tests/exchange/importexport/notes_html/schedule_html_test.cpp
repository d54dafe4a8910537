// The calendar and to-do pages: the day, week, month and table layouts of one small fixed period
// against their golden files, the page counts and cell rules, and the to-do table in its flat and
// tree forms, all from events and to-dos stored in a real database.

#include "tests/exchange/importexport/contacts/contacts_fixture.h"

#include "app/core/colors.h"
#include "app/core/progress_status.h"
#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "exchange/importexport/contacts/contact_export.h"
#include "exchange/importexport/notes_html/schedule_html.h"
#include "items/core/categories.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/views/task_view.h"
#include "items/views/todo_view.h"
#include "items/views/view.h"

#include <QImage>
#include <QLocale>
#include <QRegularExpression>

using qrvl::EncodeDate;
using qrvl::EncodeTime;

namespace {

// Monday 2 March 2026.
const TDateTime Monday = EncodeDate(2026, 3, 2);

// Fixture for the calendar tests. SetUp replaces process-wide settings and TearDown puts them
// back, so a new setting changed here needs both halves. event() stores rows and collects their
// ids, and taskView() loads exactly those ids, so events have to be stored before the view is
// built.
class ScheduleHTML : public ContactsTest
{
protected:
    void SetUp() override
    {
        ContactsTest::SetUp();
        // Saved before the lines below overwrite them, because these globals outlive the test.
        m_formats = DisplayFormats;
        m_weekDays = Settings::Tasks.WeekViewDays;
        // The golden files and texts such as "January 2026" need one fixed language and date
        // pattern, whatever the machine's own settings are.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        DisplayFormats.ShortDateFormat = QStringLiteral("dd/MM/yyyy");
        DisplayFormats.ShortTimeFormat = QStringLiteral("H:mm");
        Settings::Tasks.WeekViewDays = 7;
        // Each icon is a plain 2 by 2 square whose colour comes from its list and index, for
        // example list 2 and index 18 give (80, 180, 0), so the pages need no real artwork.
        ExportIconImageHook() = [](int List, int Index) {
            QImage icon(2, 2, QImage::Format_RGB32);
            icon.fill(QColor(List * 40, Index * 10, 0));
            return icon;
        };
    }
    void TearDown() override
    {
        // The hook is global too, and left in place it would hand these squares to later tests.
        ExportIconImageHook() = nullptr;
        DisplayFormats = m_formats;
        Settings::Tasks.WeekViewDays = m_weekDays;
        // Unlike the other settings, the locale is not saved in SetUp; it goes to the C locale
        // whatever it was before.
        QLocale::setDefault(QLocale::c());
        // The cancel test leaves its cancelled status open; without this a later test on the same
        // thread could find it and stop early.
        ClearAllStatuses();
        ContactsTest::TearDown();
    }

    // A stored event; Change sets more of it before it is stored.
    void event(const QString &Title, TDateTime Start, TDateTime End, bool AllDay = false,
               const std::function<void(TTask &)> &Change = {})
    {
        TTaskList list(fresh.get(), false);
        TTask *e = list.AddNew();
        e->SetTitle(Title);
        e->SetStartTime(Start);
        e->SetEndTime(End);
        if (AllDay)
            e->SetAllDay(true);
        if (Change)
            Change(*e);
        e->Store(false);
        // Ids pile up over the calls within a test, so a test that wants only its latest event in
        // the view has to clear m_ids first.
        m_ids << QString::number(e->idItem());
    }
    // The stored events in a view with the given columns; Red marks which titles are red.
    std::unique_ptr<TTaskView> taskView(const QList<int> &Columns = {}, const QStringList &Red = {})
    {
        auto view = std::make_unique<TTaskView>(fresh.get());
        // Drops whatever columns the view starts with, so an empty list means no columns at all.
        view->Fields().Clear();
        for (int id : Columns)
            view->Fields().AddNew()->SetidField(id);
        view->Tasks().Load(m_ids.join(u','));
        for (int i = 0; i < view->Tasks().Count(); ++i) {
            TBaseTask *t = view->Tasks().Get(i);
            if (Red.contains(t->Title())) {
                // The colour is set on the loaded copy after Load and is not stored from here.
                // Matching is by title, so two events with the same title would both turn red.
                t->Category().SetidCategory(1);
                t->Category().SetColor(qint32(clRed));
            }
        }
        view->Sort();
        return view;
    }
    // The standard week: two overlapping morning events (one red, with a description), an evening
    // event outside the shown hours, an all-day event and one on Friday.
    void standardWeek()
    {
        // The text holds markup characters and a line break, so the golden files also pin how a
        // description is escaped. It overlaps Design from 9:30 to 10:30.
        event(QStringLiteral("Standup & review"), Monday + EncodeTime(9, 0), Monday + EncodeTime(10, 30),
              false, [](TTask &e) { e.SetText(QStringLiteral("Agenda <first>\nsecond line")); });
        event(QStringLiteral("Design"), Monday + EncodeTime(9, 30), Monday + EncodeTime(11, 0));
        event(QStringLiteral("Dinner"), Monday + EncodeTime(20, 0), Monday + EncodeTime(21, 0));
        // A TDateTime counts in days, so Monday + 1 is Tuesday 3 March and Monday + 4 below is
        // Friday 6 March.
        event(QStringLiteral("Holiday"), Monday + 1, Monday + 2, true);
        event(QStringLiteral("Release"), Monday + 4 + EncodeTime(14, 0), Monday + 4 + EncodeTime(15, 0),
              false, [](TTask &e) { e.SetCompletion(100); });
    }
    // Returns the written page as text without its three-byte UTF-8 mark, which it requires. The
    // checks are EXPECT because ASSERT cannot be used in a function that returns a value; if the
    // file fails to open, the test is marked failed and the caller gets an empty text.
    QString page(const QString &Name)
    {
        QFile f(tmp.filePath(Name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << Name.toStdString();
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
        return QString::fromUtf8(bytes.mid(3));
    }
    // Compares with the golden file; QRVL_UPDATE_GOLDEN=1 writes it instead.
    void expectGolden(const QString &Text, const QString &Name)
    {
        const QString path = qrvltest::sourceDir() + "/tests/exchange/importexport/notes_html/golden/" + Name;
        // In this mode the text is written into the source tree and nothing is compared, so the
        // test passes whatever the page holds. The file is written without the byte order mark, as
        // page() has already removed it.
        if (qEnvironmentVariableIntValue("QRVL_UPDATE_GOLDEN") == 1) {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(Text.toUtf8());
            return;
        }
        QFile f(path);
        // ASSERT leaves only this helper; the calling test carries on with its next line.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_EQ(Text.toStdString(), QString::fromUtf8(f.readAll()).toStdString()) << Name.toStdString();
    }

    // Ids of the events stored so far, in the order of creation.
    QStringList m_ids;
    TDisplayFormats m_formats;
    int m_weekDays = 7;
};

TEST_F(ScheduleHTML, LayoutsOfOneWeekMatchTheirGoldenFiles)
{
    standardWeek();
    struct Case
    {
        int kind;
        TDateTime from, to;
        const char *golden;
    } cases[] = {
        {chkDay, Monday, Monday, "calendar_day.html"},
        {chkWeek, Monday, Monday + 6, "calendar_week.html"},
        {chkMonth, Monday, Monday + 6, "calendar_month.html"},
        {chkTable, Monday, Monday + 6, "calendar_table.html"},
    };
    for (const Case &k : cases) {
        // A new view for each layout, so no case depends on what an earlier export left in the
        // view.
        auto view = taskView({201, 202, 203, 204, 205, 206, 207, 211}, {QStringLiteral("Standup & review")});
        const QString name = QString::fromLatin1(k.golden);
        // The result counts the events in the view, not those on the page: the day layout covers
        // only Monday, which has three events, and still returns 5.
        EXPECT_EQ(ExportCalendarHTML(*view, k.from, k.to, tmp.filePath(name), k.kind, true), 5);
        expectGolden(page(name), name);
    }
    // The icons used were written beside the page.
    EXPECT_TRUE(QFile::exists(tmp.filePath(QStringLiteral("img0218.bmp"))) ||
                QFile::exists(tmp.filePath(QStringLiteral("img022.bmp"))));
}

int count(const QString &Text, const QString &Part)
{
    return int(Text.count(Part));
}

TEST_F(ScheduleHTML, PageCounts)
{
    event(QStringLiteral("Any"), Monday + EncodeTime(9, 0), Monday + EncodeTime(10, 0));
    struct Case
    {
        int kind;
        TDateTime from, to;
        int weekDays;
        // Both ends of the period count. Monday to Monday + 7 is eight days, which takes two pages
        // of seven, and 15 January to 3 March touches three months and so takes three pages.
        int pages;
        QStringList titles;
    } cases[] = {
        {chkDay, Monday, Monday, 7, 1, {}},
        {chkDay, Monday, Monday + 2, 7, 3, {}},
        {chkWeek, Monday, Monday + 6, 7, 1, {}},
        {chkWeek, Monday, Monday + 7, 7, 2, {}},
        // A week of no days would divide by zero: it counts as one day per page.
        {chkWeek, Monday, Monday + 2, 0, 3, {}},
        {chkWeek, Monday, Monday + 2, -4, 3, {}},
        {chkMonth,
         EncodeDate(2026, 1, 15),
         EncodeDate(2026, 3, 3),
         7,
         3,
         {"January 2026", "February 2026", "March 2026"}},
    };
    for (const Case &k : cases) {
        // Set for each case before the export runs; TearDown restores the saved value, so the 0
        // and -4 do not reach other tests.
        Settings::Tasks.WeekViewDays = k.weekDays;
        auto view = taskView();
        ASSERT_EQ(
            ExportCalendarHTML(*view, k.from, k.to, tmp.filePath(QStringLiteral("p.htm")), k.kind, true), 1);
        const QString text = page(QStringLiteral("p.htm"));
        // Month pages are parted by a different tag than day and week pages. Breaks stand only
        // between pages, hence one fewer than the pages.
        const QString breakTag = k.kind == chkMonth ? QStringLiteral("<p class=pagebreak></p>")
                                                    : QStringLiteral("<div class=\"pagebreak\">");
        EXPECT_EQ(count(text, breakTag), k.pages - 1) << k.kind << " " << k.weekDays;
        EXPECT_TRUE(text.endsWith(QStringLiteral("</body></html>\r\n")));
        for (const QString &title : k.titles)
            EXPECT_TRUE(text.contains(QStringLiteral("<h1>&nbsp;") + title + QStringLiteral("</h1>")))
                << title.toStdString();
        if (k.kind == chkWeek) {
            // Applies the same lower limit as the page count. Seven days give columns of 896 / 7 -
            // 2 = 126 pixels, while 0 and -4 both give one column of 894.
            const int days = std::max(1, k.weekDays);
            EXPECT_TRUE(text.contains(
                QStringLiteral("<td bgcolor=#ffffff width=%1 align=center height=20>").arg(896 / days - 2)));
        }
    }
}

TEST_F(ScheduleHTML, MonthCellsListTheEventsTouchingTheirDay)
{
    // 10:00 to midnight touches only its day; one ending at midnight of the 3rd is not on the 3rd.
    event(QStringLiteral("Late"), EncodeDate(2026, 3, 10) + EncodeTime(10, 0), EncodeDate(2026, 3, 11));
    event(QStringLiteral("Overnight"), EncodeDate(2026, 3, 2) + EncodeTime(22, 0), EncodeDate(2026, 3, 3));
    // Falls on 1 April, which the March page shows in its last week as a day of another month.
    event(QStringLiteral("April"), EncodeDate(2026, 4, 1) + EncodeTime(9, 0),
          EncodeDate(2026, 4, 1) + EncodeTime(10, 0));
    auto view = taskView();
    // All three events are counted, even though the one on 1 April is not printed in its cell.
    ASSERT_EQ(ExportCalendarHTML(*view, EncodeDate(2026, 3, 1), EncodeDate(2026, 3, 31),
                                 tmp.filePath(QStringLiteral("m.htm")), chkMonth, true),
              3);
    const QString text = page(QStringLiteral("m.htm"));
    // The closing tag is part of the search, so only a title that ends a table cell is counted.
    EXPECT_EQ(count(text, QStringLiteral("Late</td>")), 1);
    EXPECT_EQ(count(text, QStringLiteral("Overnight</td>")), 1);
    EXPECT_EQ(count(text, QStringLiteral("April</td>")), 0);
    // The grid starts on Monday 23 February: six days of February, then 1 to 5 April, are grey.
    EXPECT_EQ(count(text, QStringLiteral("<td bgcolor=#eeeeee width=135>")), 6 + 5);
    // 1 March 2026 is a Sunday, so the grid needs the whole week before it: 6 days of February, 31
    // of March and 5 of April make 42 cells, or six weeks.
    EXPECT_TRUE(text.contains(QStringLiteral("<b>23 February</b>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<b>1 March</b>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<b>1 April</b>")));
    // The mini calendar marks the busy days from the database.
    EXPECT_TRUE(text.contains(QStringLiteral("<td bgcolor=#D4D0C8>10</td>")));
    // The late event ends at midnight as the 11th begins, so the 11th stays unmarked.
    EXPECT_TRUE(text.contains(QStringLiteral("<td>11</td>")));
}

TEST_F(ScheduleHTML, EventColoursFollowTheCategoryWhenAsked)
{
    event(QStringLiteral("Red one"), Monday + EncodeTime(9, 0), Monday + EncodeTime(10, 0));
    for (bool colours : {true, false}) {
        auto view = taskView({}, {QStringLiteral("Red one")});
        ASSERT_EQ(
            ExportCalendarHTML(*view, Monday, Monday, tmp.filePath(QStringLiteral("c.htm")), chkDay, colours),
            1);
        const QString text = page(QStringLiteral("c.htm"));
        // Red is (255, 0, 0). Lightened by channel it becomes FF, 7F, 7F, so the box is pale red
        // with colours on and white with them off, never both.
        EXPECT_EQ(text.contains(QStringLiteral("bgcolor=#FF7F7F class=task>")), colours);
        EXPECT_EQ(text.contains(QStringLiteral("bgcolor=#ffffff class=task>")), !colours);
    }
    // The pairs fit (in + 255) / 2 rounded down: 128 gives 383 / 2 = 191 and 1 gives 128. Full
    // channels stay full, and nothing gets darker than 127.
    const std::pair<int, int> channels[] = {{0, 0x7F}, {255, 0xFF}, {128, 191}, {1, 128}};
    for (auto [in, out] : channels)
        EXPECT_EQ(LightenChannel(in), out) << in;
}

TEST_F(ScheduleHTML, EventBoxesCoverTheirHalfHourRows)
{
    struct Case
    {
        // Hours of the day as fractions, so 13.25 is a quarter past one. The row is (from - 7) *
        // 2: 12.5 gives row 11, and its three quarters of an hour fill two rows, which makes 2 *
        // 31 - 1 = 61 pixels.
        double from, to;
        int top, height;
    } cases[] = {
        // The grid starts at 7:00, 136 pixels down the day page; each half hour is 31 pixels.
        {9, 9.5, 136 + 4 * 31, 30},
        {9, 10.5, 136 + 4 * 31, 3 * 31 - 1},
        {7, 19, 136, 24 * 31 - 1},
        {12.5, 13.25, 136 + 11 * 31, 2 * 31 - 1},
    };
    for (const Case &k : cases) {
        // Earlier boxes stay in the database, but their ids are dropped, so the view holds just
        // this case's event and the count stays 1.
        m_ids.clear();
        // Dividing by 24 turns hours into parts of a day. 9.5 / 24 has no exact binary form, so
        // the row calculation has to cope with times a rounding error away from the half hour.
        event(QStringLiteral("Box"), Monday + k.from / 24, Monday + k.to / 24);
        auto view = taskView();
        ASSERT_EQ(
            ExportCalendarHTML(*view, Monday, Monday, tmp.filePath(QStringLiteral("b.htm")), chkDay, false),
            1);
        const QString text = page(QStringLiteral("b.htm"));
        // The height pattern accepts a minus sign, so a negative height shows up as a wrong number
        // in the comparison and not as a missing box.
        const QRegularExpression box(
            QStringLiteral("top:(\\d+);left:59;z-index:5\"><table [^>]* height=(-?\\d+)>"));
        const QRegularExpressionMatch m = box.match(text);
        ASSERT_TRUE(m.hasMatch()) << k.from;
        EXPECT_EQ(m.captured(1).toInt(), k.top) << k.from;
        EXPECT_EQ(m.captured(2).toInt(), k.height) << k.from;
    }
}

TEST_F(ScheduleHTML, HourLabelsFollowTheTimeFormat)
{
    struct Case
    {
        const char *format;
        int hour;
        // With a 24-hour format the suffix is "00" in these cases. With AMPM, 7 and 12 carry AM
        // and PM while 0, 9 and 13 keep "00". Hour 0 is shown as 12 and 13 as 1, and a doubled
        // letter pads to two digits.
        const char *label, *suffix;
    } cases[] = {
        {"H:mm", 7, "7", "00"},       {"H:mm", 18, "18", "00"},      {"HH:mm", 7, "07", "00"},
        {"h:mm AMPM", 7, "7", "AM"},  {"h:mm AMPM", 12, "12", "PM"}, {"h:mm AMPM", 13, "1", "00"},
        {"h:mm AMPM", 0, "12", "00"}, {"hh:mm AMPM", 9, "09", "00"},
    };
    for (const Case &k : cases) {
        DisplayFormats.ShortTimeFormat = QString::fromLatin1(k.format);
        // Fresh for each case, so a suffix left by the previous call cannot make a check pass.
        QString suffix;
        EXPECT_EQ(HourLabel(k.hour, suffix), QString::fromLatin1(k.label)) << k.format << " " << k.hour;
        EXPECT_EQ(suffix, QString::fromLatin1(k.suffix)) << k.format << " " << k.hour;
    }
}

TEST_F(ScheduleHTML, TruncatedTagTextsCountOnlyVisibleCharacters)
{
    struct Case
    {
        const char *text;
        // The limit includes the three dots: twelve letters with a limit of 10 keep seven and add
        // "...", while exactly ten stay whole. Tags cost nothing and the closing tag survives the
        // cut.
        int n;
        const char *out;
    } cases[] = {
        {"short", 10, "short"},
        {"abcdefghij", 10, "abcdefghij"},
        {"abcdefghijkl", 10, "abcdefg..."},
        {"<b>abcdefghijkl</b>", 10, "<b>abcdefg...</b>"},
        {"one\r\ntwo", 20, "one<br>two"},
    };
    for (const Case &k : cases)
        EXPECT_EQ(TruncateHTMLText(QString::fromLatin1(k.text), k.n), QString::fromLatin1(k.out)) << k.text;
}

TEST_F(ScheduleHTML, TableRowsStrikeCompletedEventsAndEscapePlainCells)
{
    event(QStringLiteral("Done"), Monday + EncodeTime(9, 0), Monday + EncodeTime(10, 0), false, [](TTask &e) {
        e.SetCompletion(100);
        // Characters that mean something in HTML, so that an unescaped cell can be told from an
        // escaped one.
        e.SetLocation(QStringLiteral("Room <A&B>"));
    });
    auto view = taskView({206, 207, 211});
    ASSERT_EQ(
        ExportCalendarHTML(*view, Monday, Monday, tmp.filePath(QStringLiteral("t.htm")), chkTable, false), 1);
    const QString text = page(QStringLiteral("t.htm"));
    EXPECT_TRUE(text.contains(
        QStringLiteral("<td><font color=#808080><strike><b>Done</b><br></strike></font></td>")));
    EXPECT_TRUE(text.contains(
        QStringLiteral("<td valign=top align=right><font color=#808080><strike>100%</strike></font></td>")));
    EXPECT_TRUE(text.contains(QStringLiteral("Room &lt;A&amp;B&gt;")));
    EXPECT_FALSE(text.contains(QStringLiteral("<A&B>")));
    // Three columns, yet every separator row spans 15.
    EXPECT_EQ(count(text, QStringLiteral("<tr><td height=1 colspan=15 bgcolor=#000000></td></tr>")), 3);
    // The completion cell has to end in a single percent sign.
    EXPECT_FALSE(text.contains(QStringLiteral("%%")));
}

TEST_F(ScheduleHTML, ACancelledExportWritesNothing)
{
    event(QStringLiteral("Any"), Monday + EncodeTime(9, 0), Monday + EncodeTime(10, 0));
    auto view = taskView();
    const QString file = tmp.filePath(QStringLiteral("cancelled.htm"));
    // The status is opened and cancelled on this thread before the export starts, so the export
    // meets the request at its first check. -1 sets a cancelled run apart from one that exported
    // no events.
    OpenStatus(QString(), 1, true);
    FindThreadStatus(CurrentStatusThreadId())->Cancel = true;
    EXPECT_EQ(ExportCalendarHTML(*view, Monday, Monday + 3, file, chkDay, true), -1);
    // Not even a partly written page may remain.
    EXPECT_FALSE(QFile::exists(file));
}

class ToDoHTML : public ScheduleHTML
{
protected:
    // A stored to-do; its id.
    qint64 todo(const QString &Title, qint64 Parent = 0, int Completion = -1)
    {
        TToDoList list(fresh.get(), false);
        TToDo *t = list.AddNew();
        t->SetTitle(Title);
        // A Parent of 0 means a top-level to-do.
        if (Parent)
            t->SetidParent(Parent);
        // -1 leaves the completion untouched, whereas 0 would set it explicitly.
        if (Completion >= 0)
            t->SetCompletion(Completion);
        t->Store(false);
        m_todoIds << QString::number(t->idItem());
        return t->idItem();
    }
    // Mode 1 gives the tree form and 0 the flat form.
    std::unique_ptr<TToDoView> toDoView(int Mode, bool HideCompleted, const QList<int> &Columns = {306, 307})
    {
        auto view = std::make_unique<TToDoView>(fresh.get(), TToDoView::ModuleView);
        view->Fields().Clear();
        for (int id : Columns)
            view->Fields().AddNew()->SetidField(id);
        view->SetViewMode(Mode);
        view->SetHideCompleted(HideCompleted);
        // Completed to-dos are passed in as well, so leaving them out is the work of the tested
        // code and is not arranged here.
        view->ToDos().Load(m_todoIds.join(u','));
        view->Sort();
        return view;
    }
    // Kept apart from m_ids, because events and to-dos are loaded through different lists.
    QStringList m_todoIds;
};

TEST_F(ToDoHTML, TreeGroupsShareTheirHeightAndIndentDeeperTitles)
{
    const qint64 top = todo(QStringLiteral("Top"));
    const qint64 a = todo(QStringLiteral("Child A"), top);
    todo(QStringLiteral("Grandchild"), a);
    todo(QStringLiteral("Child B"), top, 100);
    todo(QStringLiteral("Alone"));
    auto view = toDoView(1, false);
    EXPECT_EQ(ExportToDosHTML(*view, tmp.filePath(QStringLiteral("tree.htm"))), 5);
    // The export leaves the view's list empty, so a view serves for one export and the flat case
    // below builds its own.
    EXPECT_EQ(view->ToDos().Count(), 0);
    const QString text = page(QStringLiteral("tree.htm"));
    expectGolden(text, QStringLiteral("todos_tree.html"));
    const QStringList lines =
        text.split(QStringLiteral("<tr><td height=1 colspan=15 bgcolor=#000000></td></tr>\r\n"));
    // Head, the group of four, the group of one (in the view's order), the end.
    ASSERT_EQ(lines.size(), 4);
    // The groups are pieces 1 and 2 in either order, so 3 - tree is always the other one.
    const int tree = lines[1].contains(QStringLiteral("<b>Top</b>")) ? 1 : 2;
    const QString &group = lines[tree];
    const QString &alone = lines[3 - tree];
    EXPECT_EQ(count(group, QStringLiteral("<tr><td width=1 bgcolor=#000000></td>")), 4);
    // Four rows share the group's height, 100 / 4 = 25 percent, and each row has two columns that
    // state it.
    EXPECT_EQ(count(group, QStringLiteral("height=25%")), 4 * 2);
    EXPECT_EQ(count(alone, QStringLiteral("height=100%")), 2);
    EXPECT_TRUE(alone.contains(QStringLiteral("<b>Alone</b>")));
    // Rows go depth first: a child's subtree before its next sibling.
    EXPECT_LT(group.indexOf(QStringLiteral("<b>Child A")), group.indexOf(QStringLiteral("<b>Grandchild")));
    // With the check above this fixes the order Child A, Grandchild, Child B; a level-by-level
    // walk would put Child B before Grandchild.
    EXPECT_LT(group.indexOf(QStringLiteral("<b>Grandchild")), group.indexOf(QStringLiteral("<b>Child B")));
    EXPECT_TRUE(group.contains(
        QStringLiteral("width=88% border=0 height=25% align=right>\r\n<tr><td><b>Grandchild")));
    EXPECT_TRUE(group.contains(QStringLiteral("<font color=#808080><strike><b>Child B</b>")));

    // Without the tree each to-do stands alone: five rows of two columns at full height, and
    // titles at full width whatever their depth.
    auto flat = toDoView(0, false);
    EXPECT_EQ(ExportToDosHTML(*flat, tmp.filePath(QStringLiteral("flat.htm"))), 5);
    const QString flatText = page(QStringLiteral("flat.htm"));
    EXPECT_EQ(count(flatText, QStringLiteral("height=100%")), 5 * 2);
    EXPECT_EQ(count(flatText, QStringLiteral("width=100% border=0 height=100%")), 5 * 2);
}

TEST_F(ToDoHTML, HiddenCompletedToDos)
{
    const qint64 parent = todo(QStringLiteral("Done parent"), 0, 100);
    todo(QStringLiteral("Open child"), parent);
    todo(QStringLiteral("Done alone"), 0, 100);
    todo(QStringLiteral("Open alone"));
    struct Case
    {
        int mode;
        bool hide;
        // Hiding in the tree keeps a completed parent that has an open child, so three remain:
        // Done parent, Open child and Open alone. The flat form has no such need and keeps the two
        // open ones.
        int count;
        bool parentShown;
    } cases[] = {{1, true, 3, true}, {0, true, 2, false}, {1, false, 4, true}};
    for (const Case &k : cases) {
        auto view = toDoView(k.mode, k.hide);
        EXPECT_EQ(ExportToDosHTML(*view, tmp.filePath(QStringLiteral("h.htm"))), k.count) << k.mode << k.hide;
        const QString text = page(QStringLiteral("h.htm"));
        EXPECT_EQ(text.contains(QStringLiteral("Done parent")), k.parentShown);
        // It is completed and has no children, so it follows the hide option alone in both forms.
        EXPECT_EQ(text.contains(QStringLiteral("Done alone")), !k.hide);
        EXPECT_TRUE(text.contains(QStringLiteral("Open alone")));
    }
}

TEST_F(ToDoHTML, DeepTitlesKeepATenthOfTheWidth)
{
    qint64 parent = 0;
    // Each to-do becomes the parent of the next, giving one chain of 17 levels in a single group,
    // and 100 / 17 rounds down to the 5% height checked below.
    for (int depth = 0; depth <= 16; ++depth)
        parent = todo(QStringLiteral("Level %1").arg(depth), parent);
    auto view = toDoView(1, false, {306});
    EXPECT_EQ(ExportToDosHTML(*view, tmp.filePath(QStringLiteral("deep.htm"))), 17);
    const QString text = page(QStringLiteral("deep.htm"));
    // Each level takes 6 percent off the title: depth 14 leaves 100 - 84 = 16 and depth 15 leaves
    // 10. Depth 16 would leave 4, so it is held at 10.
    for (auto [depth, width] : {std::pair{0, 100}, {14, 16}, {15, 10}, {16, 10}})
        EXPECT_TRUE(text.contains(
            QStringLiteral("width=%1% border=0 height=5% align=right>\r\n<tr><td><b>Level %2</b>")
                .arg(width)
                .arg(depth)))
            << depth;
}

} // namespace
