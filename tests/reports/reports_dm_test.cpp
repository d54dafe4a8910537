// The report data module against events stored in a real database: the event fields the reports
// read (names, time texts, pictures, the formatted text with its markers), the captions, and the
// calendar frame's days, weeks and months; then a report prepared on its data sets.

#include "reports/reports_dm.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/todo.h"
#include "items/views/task_view.h"
#include "items/views/view.h"
#include "reports/engine/report_engine.h"
#include "reports/report_pictures.h"
#include "reports/report_services.h"
#include "tests/items/fresh_database.h"
#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/document/rv_rtf.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTreeView>
#include <QLocale>
#include <QTextBlock>
#include <QTextDocument>

namespace {

using qrvl::DateToDateTime;
using qrvl::EncodeDate;
using qrvl::EncodeTime;

// The plain text of an RTF value and whether any of its text is struck out.
struct DmRtfText
{
    QString text;
    // Becomes true at the first struck fragment that holds more than spaces and stays true, so one
    // struck word is enough and a struck blank does not count.
    bool struck = false;
};

// Loads the value with LoadRTFFromStream, then walks the document's blocks and their fragments. A
// fragment is a run of text with one character format, so its strike-out flag is tested once for
// the whole run.
DmRtfText dmReadRtf(const QVariant &value)
{
    TRVDocument document;
    LoadRTFFromStream(document, value.toByteArray());
    DmRtfText out;
    out.text = document.Document()->toPlainText();
    for (QTextBlock block = document.Document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().fontStrikeOut() && !it.fragment().text().trimmed().isEmpty())
                out.struck = true;
    return out;
}

// Each test gets four events that were stored in its own database and loaded back through a task
// view, with the data module reading from that view. The tests change global settings and
// services, so the fixture keeps copies of them and puts them back afterwards.
class ReportsDataModule : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the lists and the view below are built on the
        // database handle in fresh.
        FreshDatabaseTest::SetUp();
        ASSERT_TRUE(fresh);
        m_tasks = Settings::Tasks;
        m_today = Settings::Today;
        // The callbacks are copied as a whole, so tests may replace single ones, such as
        // MainViewMode or LunarDateText, without undoing it themselves.
        m_services = ReportServices();
        m_firstDay = DisplayFormats.FirstDay;
        DisplayFormats.FirstDay = 0; // weeks start on Monday

        // This list only fills the database. The view loads its own items from the stored ids, so
        // the tests read what came back from storage and not the objects made here.
        TTaskList list(fresh.get(), false);
        // For an all-day event the end is the midnight after its last day: from 5 March to 6 March
        // is one day, from 5 March to 7 March is two.
        const auto add = [&](const char *title, TDateTime start, TDateTime end, bool allDay) {
            TTask *task = list.AddNew();
            task->SetTitle(QString::fromUtf8(title));
            task->SetAllDay(allDay);
            task->SetStartTime(start);
            task->SetEndTime(end);
            return task;
        };
        TTask *standup = add("Standup", EncodeDate(2026, 3, 4) + EncodeTime(9, 30),
                             EncodeDate(2026, 3, 4) + EncodeTime(11, 0), false);
        // The angle brackets and the ampersand would be taken for markup if the location went
        // unescaped into the formatted text; a later test looks for them unchanged.
        standup->SetLocation(QStringLiteral("Room <1> & Co"));
        standup->SetText(QStringLiteral("Bring the slides"));
        add("Holiday", EncodeDate(2026, 3, 5), EncodeDate(2026, 3, 6), true);
        add("Trip", EncodeDate(2026, 3, 5), EncodeDate(2026, 3, 7), true);
        // Starts at 21:00 so that it falls outside the 8:00 to 18:00 grid used by the day and week
        // tests, while still belonging to the same day as Standup.
        add("Late call", EncodeDate(2026, 3, 4) + EncodeTime(21, 0),
            EncodeDate(2026, 3, 4) + EncodeTime(22, 0), false);
        list.Store(false);

        view = std::make_unique<TTaskView>(fresh.get());
        // The list's ids are read after Store and passed as text; that text is comma-separated
        // when there are several.
        view->Tasks().Load(list.GetID());
        // The tests below count on exactly these four events, so a failed store or load stops the
        // test here and does not show up later as a puzzling difference.
        ASSERT_EQ(view->Tasks().Count(), 4);
        // The columns the formatted text asks after: the subject shown, the notes hidden.
        view->Fields().AddNew()->SetidField(206);
        view->Fields().AddNew()->SetidField(299);
        view->Fields().FindField(299)->SetVisible(false);
        dm = std::make_unique<TReportsDM>();
        // The module is given a plain pointer to a view that the fixture owns, so the view has to
        // outlive the module's use of it.
        dm->FTaskView = view.get();
    }
    void TearDown() override
    {
        // The module goes before the view it points to, and the view before the base class tears
        // down the database it was built on.
        dm.reset();
        view.reset();
        Settings::Tasks = m_tasks;
        Settings::Today = m_today;
        ReportServices() = m_services;
        DisplayFormats.FirstDay = m_firstDay;
        FreshDatabaseTest::TearDown();
    }

    // Finds an event by its exact title and answers null when there is none. It is meant for a
    // list of events alone: Get answers null for a to-do, so the to-do test looks its items up
    // through TBaseTaskList::Get.
    TTask *event(const char *title) const
    {
        for (int i = 0; i < view->Tasks().Count(); ++i)
            if (view->Tasks().Get(i)->Title() == QLatin1String(title))
                return view->Tasks().Get(i);
        return nullptr;
    }
    // Makes the module number the reports ask for a fixed one. The number is captured by value, so
    // the callback stays valid after this function returns, and TearDown puts the old callback
    // back.
    static void printedFrom(int module)
    {
        ReportServices().MainViewMode = [module] { return module; };
    }
    // Expected times are built with the program's own short format and the default locale, so the
    // tests hold under a 12-hour as well as a 24-hour clock.
    static QString shortTime(int hour, int minute)
    {
        return QLocale().toString(QTime(hour, minute), ProgramShortTimeFormat());
    }
    // Rows of a data set until its end, from the first.
    static int rowsOf(TUserDataSet &set)
    {
        int rows = 0;
        // The limit of 100 ends the loop for a data set that does not reach its end, turning a
        // hang into a wrong count. The set is left at its end, so callers that read a row
        // afterwards call First again.
        for (set.First(); !set.Eof() && rows < 100; set.Next())
            ++rows;
        return rows;
    }

    // Declared before dm, so that members destroyed in reverse order would also release the module
    // before the view.
    std::unique_ptr<TTaskView> view;
    std::unique_ptr<TReportsDM> dm;

private:
    Settings::TTasksSection m_tasks;
    Settings::TTodaySection m_today;
    TReportServices m_services;
    int m_firstDay = 0;
};

} // namespace

// Subject is found in any letter case, while the other names in the table need their exact
// spelling. A name that is not known must give an invalid value, not an empty text.
TEST_F(ReportsDataModule, EventFieldNamesCompareAsTheReportsSpellThem)
{
    TTask *standup = event("Standup");
    ASSERT_TRUE(standup);
    const struct
    {
        const char *field;
        const char *expected; // nullptr: no value at all
    } cases[] = {
        {"Subject", "Standup"},
        {"subject", "Standup"},
        {"SUBJECT", "Standup"},
        // the column names compare exactly: only "Title" is the column
        {"Title", "Standup"},
        {"title", nullptr},
        {"TitlePlain", "Standup"},
        {"Location", "Room <1> & Co"},
        {"location", nullptr},
        {"Text", "Bring the slides"},
        {"NoSuchField", nullptr},
    };
    for (const auto &c : cases) {
        // The two outcomes are checked differently because toString on an invalid value gives an
        // empty string, which would hide the difference between no value and an empty one.
        const QVariant value = dm->GetTaskValue(standup, QString::fromLatin1(c.field));
        if (c.expected)
            EXPECT_EQ(value.toString(), QString::fromUtf8(c.expected)) << c.field;
        else
            EXPECT_FALSE(value.isValid()) << c.field;
    }
    EXPECT_EQ(dm->GetTaskValue(standup, QStringLiteral("idTask")).toLongLong(), standup->idItem());
    // StartTime is the text the view shows for column 204, while ST and ET below are the numeric
    // calendar times.
    EXPECT_EQ(dm->GetTaskValue(standup, QStringLiteral("StartTime")).toString(),
              view->GetFieldText(standup, 204, false));
    EXPECT_DOUBLE_EQ(dm->GetTaskValue(standup, QStringLiteral("ST")).toDouble(),
                     standup->CalendarStartTime());
    EXPECT_DOUBLE_EQ(dm->GetTaskValue(standup, QStringLiteral("ET")).toDouble(), standup->CalendarEndTime());
    EXPECT_FALSE(dm->GetTaskValue(nullptr, QStringLiteral("Subject")).isValid());

    // Each entry reads id=position. The first one carries another id, so the lookup has to match
    // the id and cannot just take the first entry; Trip has no entry and therefore answers -1.
    dm->FTaskPositions = {QString::number(standup->idItem() + 1000) + QStringLiteral("=1"),
                          QString::number(standup->idItem()) + QStringLiteral("=3")};
    EXPECT_EQ(dm->GetTaskValue(standup, QStringLiteral("Position")).toInt(), 3);
    EXPECT_EQ(dm->GetTaskValue(event("Trip"), QStringLiteral("Position")).toInt(), -1);
}

// The setting decides the text only for module 1: 1 gives the start, 2 the end with a dash before
// it, 3 the whole period, and 0 and 4 nothing.
TEST_F(ReportsDataModule, TimeTextsFollowTheSettingAndTheModuleTheReportComesFrom)
{
    TTask *standup = event("Standup");
    const QString start = shortTime(9, 30), end = shortTime(11, 0);
    const QString period = FormatPeriod(standup->StartTime(), standup->EndTime(), ProgramShortTimeFormat());
    // The en dash must be in the period, since the end-only case below is expected to begin with
    // the same character.
    ASSERT_TRUE(period.contains(QStringLiteral("–")));
    const struct
    {
        int module, showTimes;
        QString expected;
    } cases[] = {
        {1, 0, QString()},
        {1, 4, QString()},
        {1, 1, start},
        {1, 2, QStringLiteral("–") + end},
        {1, 3, period},
        // from any other module (or none) the whole period, whatever the setting
        {2, 0, period},
        {-1, 1, period},
    };
    for (const auto &c : cases) {
        // Both the module and the setting are set anew for each row, so no case depends on the one
        // before it.
        printedFrom(c.module);
        Settings::Tasks.ShowTimesType = c.showTimes;
        EXPECT_EQ(dm->GetTaskValue(standup, QStringLiteral("TimeStr")).toString(), c.expected)
            << "module " << c.module << ", setting " << c.showTimes;
    }
    // The module is still -1 from the last row. The compact text has its own reading of the
    // setting: with 2 it holds both start and end without spaces, with 0 only the start, although
    // TimeStr gives the whole period here.
    Settings::Tasks.ShowTimesType = 2;
    const QString compact = dm->GetTaskValue(standup, QStringLiteral("CompactTimeStr")).toString();
    EXPECT_FALSE(compact.contains(QLatin1Char(' '))) << compact.toStdString();
    EXPECT_TRUE(compact.contains(start) && compact.contains(end)) << compact.toStdString();
    Settings::Tasks.ShowTimesType = 0;
    EXPECT_EQ(dm->GetTaskValue(standup, QStringLiteral("CompactTimeStr")).toString(), start);

    // All-day events name their length, whatever the setting.
    ASSERT_NE(LangText(2203), LangText(2202));
    // Holiday covers one day and Trip two, so they take different texts. The check above that the
    // texts differ keeps a swapped pair from passing.
    EXPECT_EQ(dm->GetTaskValue(event("Holiday"), QStringLiteral("TimeStr")).toString(), LangText(2203));
    EXPECT_EQ(dm->GetTaskValue(event("Trip"), QStringLiteral("TimeStr")).toString(), LangText(2202));
}

TEST_F(ReportsDataModule, PictureFieldsPickTheirImageOnTheEventsBackground)
{
    TTask *standup = event("Standup");
    printedFrom(2);
    // The expected pictures are drawn on the same print background as the event's own, so a
    // picture made for another background fails the comparison.
    const TColor background = EventPrintBackground(TColor(standup->Color()));
    // An invalid value turns into a null image here, which is why the cases without a picture test
    // isValid on the value itself.
    const auto image = [&](const char *field) {
        return dm->GetTaskValue(standup, QString::fromLatin1(field)).value<QImage>();
    };
    const struct
    {
        // The picture number steps once for each full quarter, 24 + completion / 25 in whole
        // numbers: 24 stays at 24, 25 gives 25, 99 gives 27 and only 100 reaches 28.
        int completion, picture;
    } completions[] = {{0, 24}, {24, 24}, {25, 25}, {99, 27}, {100, 28}};
    for (const auto &c : completions) {
        standup->SetCompletion(c.completion);
        ASSERT_EQ(standup->Completion(), c.completion);
        EXPECT_EQ(image("Completion.Img"), ReportPicture(2, c.picture, background)) << c.completion;
        EXPECT_EQ(image("Completion.Img.2"), ReportPicture(2, c.completion == 100 ? 4 : 3, background));
    }
    // A completion of -1 stands apart from 0: it yields no picture, where 0 yields the first one.
    standup->SetCompletion(-1);
    ASSERT_EQ(standup->Completion(), -1);
    EXPECT_FALSE(dm->GetTaskValue(standup, QStringLiteral("Completion.Img")).isValid());

    // Nothing for what the event does not have.
    for (const char *field :
         {"Private.Img", "Attachments.Img", "Reminder.Img", "Repeating.Img", "Priority.Img"})
        EXPECT_FALSE(dm->GetTaskValue(standup, QString::fromLatin1(field)).isValid()) << field;
    standup->SetStatus(isPrivate);
    EXPECT_EQ(image("Private.Img"), ReportPicture(2, 14, background));
    const struct
    {
        // Higher priorities have lower picture numbers, without a gap at zero: a positive p maps
        // to 11 - p (3 gives 8) and a negative one to 10 - p (-3 gives 13).
        int priority, picture;
    } priorities[] = {{1, 10}, {3, 8}, {-1, 11}, {-3, 13}};
    for (const auto &p : priorities) {
        standup->SetPriority(p.priority);
        EXPECT_EQ(image("Priority.Img"), ReportPicture(2, p.picture, background)) << p.priority;
    }
    EXPECT_EQ(dm->GetTaskValue(standup, QStringLiteral("BackgroundColor")).value<TColor>(), background);
}

// The two rich text fields differ: FormattedSubjectAndNotes obeys the view's column visibility and
// strikes finished events, while FormattedSubjectAndNotesForTime puts the time text first, shows
// the notes although their column is hidden, and does not strike.
TEST_F(ReportsDataModule, FormattedTextHonoursHiddenColumnsEscapesPlainValuesAndMarksDoneEvents)
{
    TTask *standup = event("Standup");
    printedFrom(2);
    const DmRtfText all = dmReadRtf(dm->GetTaskValue(standup, QStringLiteral("FormattedSubjectAndNotes")));
    EXPECT_TRUE(all.text.contains(QLatin1String("Standup"))) << all.text.toStdString();
    // the notes column is hidden in the view
    EXPECT_FALSE(all.text.contains(QLatin1String("Bring the slides"))) << all.text.toStdString();
    // a location is text, not markup
    EXPECT_TRUE(all.text.contains(QLatin1String("(Room <1> & Co)"))) << all.text.toStdString();
    // The event is not finished yet; this is the baseline for the strike-out checks further down.
    EXPECT_FALSE(all.struck);
    EXPECT_EQ(ReportFontSize, 9);

    const DmRtfText timed =
        dmReadRtf(dm->GetTaskValue(standup, QStringLiteral("FormattedSubjectAndNotesForTime")));
    EXPECT_TRUE(timed.text.contains(QLatin1String("Bring the slides"))) << timed.text.toStdString();
    EXPECT_TRUE(timed.text.startsWith(dm->GetTaskValue(standup, QStringLiteral("TimeStr")).toString()))
        << timed.text.toStdString();

    // The subject column is hidden for this one reading and shown again right after, so that the
    // strike-out checks below have a subject to look at.
    view->Fields().FindField(206)->SetVisible(false);
    const DmRtfText noSubject =
        dmReadRtf(dm->GetTaskValue(standup, QStringLiteral("FormattedSubjectAndNotes")));
    EXPECT_FALSE(noSubject.text.contains(QLatin1String("Standup"))) << noSubject.text.toStdString();
    view->Fields().FindField(206)->SetVisible(true);

    // A finished event is struck out unless the setting keeps it legible.
    standup->SetCompletion(100);
    Settings::Tasks.DontStrike = false;
    EXPECT_TRUE(dmReadRtf(dm->GetTaskValue(standup, QStringLiteral("FormattedSubjectAndNotes"))).struck);
    Settings::Tasks.DontStrike = true;
    EXPECT_FALSE(dmReadRtf(dm->GetTaskValue(standup, QStringLiteral("FormattedSubjectAndNotes"))).struck);
    // only the plain list text marks it
    Settings::Tasks.DontStrike = false;
    // The event is still at 100 percent and striking is switched on, so only the choice of field
    // keeps this text unstruck.
    EXPECT_FALSE(
        dmReadRtf(dm->GetTaskValue(standup, QStringLiteral("FormattedSubjectAndNotesForTime"))).struck);
}

// Captions take their names in looser spelling than the event fields do: "location" in lower case
// is answered here, but gives no value for an event.
TEST_F(ReportsDataModule, CaptionsAnswerTheirTextsAndPictures)
{
    const struct
    {
        const char *field;
        int text;
    } texts[] = {
        {"Subject", 1902}, {"location", 1938}, {"EndTime", 833}, {"ShowInSch", 1953}, {"Calendar", 121}};
    for (const auto &t : texts)
        EXPECT_EQ(dm->Captions.GetValue(QString::fromLatin1(t.field)).toString(), LangText(t.text))
            << t.field;
    EXPECT_EQ(dm->Captions.GetValue(QStringLiteral("Completion")).toString(), QStringLiteral("%"));
    // The text carries an ampersand as a menu shortcut mark, and the caption is that text with the
    // first ampersand taken out. The assertion makes sure there is one to remove.
    QString floating = LangText(1971);
    ASSERT_TRUE(floating.contains(QLatin1Char('&')));
    floating.remove(floating.indexOf(QLatin1Char('&')), 1);
    EXPECT_EQ(dm->Captions.GetValue(QStringLiteral("Floating")).toString(), floating);
    // A caption belongs to no event, so its picture is drawn on the window colour and not on an
    // event's background.
    EXPECT_EQ(dm->Captions.GetValue(QStringLiteral("Reminder.Img")).value<QImage>(),
              ReportPicture(2, 21, clWindow));
    EXPECT_TRUE(dm->Captions.GetValue(QStringLiteral("Text")).toString().isEmpty());
    // A name without a caption gives an invalid value, unlike Text above, which is only checked to
    // read as empty.
    EXPECT_FALSE(dm->Captions.GetValue(QStringLiteral("Today")).isValid());
}

TEST_F(ReportsDataModule, MonthBlocksHaveFiveOrSixWeeksOfPrintedDays)
{
    dm->FViewMode = 2;
    Settings::Tasks.MonthViewWeeks = 6;
    // With -1 the test sets no row count, so the module has to work it out from the month and the
    // printed days.
    dm->Days.RangeEndCount = -1;
    const struct
    {
        // This can lie in the month before the one shown: the block from 23 February is the grid
        // of March.
        QDate start; // the first shown day
        // One bit for each weekday, Monday lowest: 127 sets seven bits, 31 the five from Monday to
        // Friday. Rows are weeks times set bits, so six weeks give 42 or 30 and five weeks give 35
        // or 25.
        quint32 printedDays;
        int rows;
    } cases[] = {
        // March 2026 begins on a Sunday: its grid needs a sixth week
        {QDate(2026, 2, 23), 127, 42},
        // June 2026 begins on a Monday: five weeks hold it
        {QDate(2026, 6, 1), 127, 35},
        // Monday to Friday only
        {QDate(2026, 2, 23), 31, 30},
        {QDate(2026, 6, 1), 31, 25},
    };
    for (const auto &c : cases) {
        dm->FStartDate = DateToDateTime(c.start);
        dm->FPrintedDays = c.printedDays;
        EXPECT_EQ(rowsOf(dm->Days), c.rows)
            << c.start.toString(Qt::ISODate).toStdString() << " " << c.printedDays;
    }
    // The days run from the block's Monday; with weekends off Friday is followed by Monday.
    dm->FStartDate = DateToDateTime(QDate(2026, 2, 23));
    dm->Days.First();
    EXPECT_EQ(qrvl::DateOf(dm->Days.GetValue(QStringLiteral("Day")).toDouble()), QDate(2026, 2, 23));
    // The mask is still 31 from the last case. Five steps from Monday 23 February pass the 24th to
    // the 27th and then skip the weekend to 2 March.
    for (int i = 0; i < 5; ++i)
        dm->Days.Next();
    EXPECT_EQ(qrvl::DateOf(dm->Days.GetValue(QStringLiteral("Day")).toDouble()), QDate(2026, 3, 2));
}

TEST_F(ReportsDataModule, DaysCollectTheirEventsAndWeeksTheirSpan)
{
    dm->FViewMode = 4;
    dm->FPrintedDays = 127;
    dm->FStartDate = EncodeDate(2026, 3, 4);
    dm->Days.RangeEndCount = 3;
    TReport scratch;
    // The days' event lists are read after PrepareReport, which is called again below once the
    // mode, the hours and the range have changed. The report itself is not used otherwise.
    dm->PrepareReport(scratch);
    QStringList seen;
    for (dm->Days.First(); !dm->Days.Eof(); dm->Days.Next()) {
        QStringList titles;
        for (TBaseTask *task : dm->DayTaskList())
            titles << task->Title();
        seen << titles.join(QLatin1Char(','));
    }
    // An event is listed on each day it covers: Trip, from the 5th up to the midnight that begins
    // the 7th, is found on both Thursday and Friday, Holiday only on Thursday.
    EXPECT_EQ(seen, QStringList({"Standup,Late call", "Holiday,Trip", "Trip"}));

    // Day mode: the day's laid-out events, with their lane and the time text of the layout.
    dm->FViewMode = 0;
    dm->FFirstHour = 8;
    dm->FHoursCount = 10; // 8:00 to 18:00: the late call lies outside
    dm->Days.RangeEndCount = 1;
    // The layout depends on the mode and hours set just above, so it is prepared anew before its
    // rows are read.
    dm->PrepareReport(scratch);
    dm->Days.First();
    ASSERT_EQ(dm->DayTaskList().size(), 1u);
    EXPECT_EQ(dm->DayTaskList()[0]->Title(), QStringLiteral("Standup"));
    dm->DayTasks.First();
    EXPECT_FALSE(dm->DayTasks.Eof());
    EXPECT_EQ(dm->DayTasks.GetValue(QStringLiteral("Level")).toInt(), 1);
    EXPECT_EQ(dm->DayTasks.GetValue(QStringLiteral("StartLine")).toInt(), 3); // 9:30 from 8:00
    EXPECT_EQ(dm->DayTasks.GetValue(QStringLiteral("EndLine")).toInt(), 6);
    EXPECT_EQ(dm->DayTasks.GetValue(QStringLiteral("Subject")).toString(), QStringLiteral("Standup"));
    dm->DayTasks.Next();
    EXPECT_TRUE(dm->DayTasks.Eof());
    EXPECT_EQ(dm->OutsideHoursCount(), 1);
    // What the hour grid cannot show is not lost: the late call at 21:00 is counted as outside and
    // becomes a row of NotTimeTasks.
    EXPECT_EQ(rowsOf(dm->NotTimeTasks), 1);
    dm->NotTimeTasks.First();
    EXPECT_EQ(dm->NotTimeTasks.GetValue(QStringLiteral("Subject")).toString(), QStringLiteral("Late call"));
    EXPECT_EQ(dm->NotTimeTasks.GetValue(QStringLiteral("RecordCount")).toInt(), 1);

    // Week mode of five days: the span of each week and the widest all-day lane of its days.
    dm->FViewMode = 1;
    // Weeks advance by this number of days and not by seven: the first runs from 2 to 6 March and
    // the second starts on Saturday the 7th.
    Settings::Tasks.WeekViewDays = 5;
    dm->FStartDate = EncodeDate(2026, 3, 2);
    dm->FPrintedDays = 127;
    dm->Weeks.RangeEndCount = 2;
    dm->Weeks.First();
    EXPECT_EQ(qrvl::DateOf(dm->Weeks.GetValue(QStringLiteral("FirstDay")).toDouble()), QDate(2026, 3, 2));
    EXPECT_EQ(qrvl::DateOf(dm->Weeks.GetValue(QStringLiteral("LastDay")).toDouble()), QDate(2026, 3, 6));
    // The count is the largest of any day in the week: Thursday has two all-day events and Friday
    // one, so the answer is 2.
    EXPECT_EQ(dm->AllDayRowCount(), 2); // Thursday holds the holiday and the trip
    dm->Weeks.Next();
    EXPECT_EQ(qrvl::DateOf(dm->Weeks.GetValue(QStringLiteral("FirstDay")).toDouble()), QDate(2026, 3, 7));
    EXPECT_EQ(dm->AllDayRowCount(), 0); // the trip ended on Friday
}

// The year is added on a new line to the first month of a page and to a January inside it, but not
// to a January that opens the page.
TEST_F(ReportsDataModule, MonthNamesCarryTheirYearWhereAYearPageTurns)
{
    dm->FViewMode = 3;
    Settings::Tasks.YearViewMonths = 12;
    dm->FStartDate = EncodeDate(2026, 7, 1);
    dm->Months.RangeEndCount = 12;
    const auto name = [](int month) { return QLocale().monthName(month, QLocale::ShortFormat).toUpper(); };
    QStringList names;
    for (dm->Months.First(); !dm->Months.Eof(); dm->Months.Next())
        names << dm->Months.GetValue(QStringLiteral("MName")).toString();
    ASSERT_EQ(names.size(), 12);
    EXPECT_EQ(names[0], name(7) + QStringLiteral("\n2026"));
    EXPECT_EQ(names[1], name(8));
    // Index 6 counted from July 2026 is January 2027, the only later month here at which the year
    // changes.
    EXPECT_EQ(names[6], name(1) + QStringLiteral("\n2027"));
    EXPECT_EQ(names[11], name(6));

    // A page from January names no year on its first month.
    dm->FStartDate = EncodeDate(2026, 1, 1);
    dm->Months.First();
    EXPECT_EQ(dm->Months.GetValue(QStringLiteral("MName")).toString(), name(1));
    // 1 January 2026 is a Thursday, so the month's grid starts on the Monday before it, 29
    // December, in the previous year.
    EXPECT_EQ(qrvl::DateOf(dm->Months.GetValue(QStringLiteral("FirstDayY")).toDouble()), QDate(2025, 12, 29));
}

TEST_F(ReportsDataModule, TodayDaysAreNamedFromYesterdayAndCarryTheAlternativeDate)
{
    dm->FViewMode = -1;
    // One earlier day moves the first row to yesterday, so the three rows are yesterday, today and
    // tomorrow, and DayNo starts at -1.
    Settings::Today.TasksPreviewPrior = 1;
    dm->Days.RangeEndCount = 3;
    const QDate today = QDate::currentDate();
    ReportServices().LunarDateText = [](TDateTime date) {
        return QStringLiteral("lunar ") + qrvl::DateOf(date).toString(Qt::ISODate);
    };
    dm->Days.First();
    EXPECT_EQ(dm->Days.GetValue(QStringLiteral("Date")).toString(), LangText(2204));
    EXPECT_EQ(dm->Days.GetValue(QStringLiteral("DayNo")).toInt(), -1);
    EXPECT_EQ(qrvl::DateOf(dm->Days.GetValue(QStringLiteral("Day")).toDouble()), today.addDays(-1));
    EXPECT_EQ(dm->Days.GetValue(QStringLiteral("Alternative")).toString(),
              QStringLiteral("lunar ") + today.addDays(-1).toString(Qt::ISODate));
    dm->Days.Next();
    EXPECT_EQ(dm->Days.GetValue(QStringLiteral("Date")).toString(), LangText(803));
    dm->Days.Next();
    // Yesterday and today have texts of their own; tomorrow goes by its weekday name.
    EXPECT_EQ(dm->Days.GetValue(QStringLiteral("Date")).toString(),
              QLocale().toString(today.addDays(1), QStringLiteral("dddd")));
    dm->Days.Next();
    EXPECT_TRUE(dm->Days.Eof());

    // Without the calendar module the alternative date is empty.
    ReportServices().LunarDateText = nullptr;
    dm->Days.First();
    EXPECT_TRUE(dm->Days.GetValue(QStringLiteral("Alternative")).toString().isEmpty());
}

// Runs the whole path: PrepareReport makes the data sets known to the report by name, the bands
// and views refer to them, and the engine turns each event into a memo and a rich text document.
TEST_F(ReportsDataModule, AReportOnTheDataSetsPrintsTheEventsAndTheirRichText)
{
    printedFrom(2);
    TReport report;
    dm->FViewMode = 4;
    // The row range is set by the caller; here it takes in each event of the view, so the data
    // band repeats four times.
    dm->Tasks.RangeEndCount = view->Tasks().Count();
    dm->PrepareReport(report);
    ASSERT_EQ(report.FindDataSet(QStringLiteral("Tasks")), &dm->Tasks);
    ASSERT_EQ(report.FindDataSet(QStringLiteral("Captions")), &dm->Captions);
    TReportPage *page = report.AddPage();
    TReportBand *header = page->AddBand(TBandKind::Header);
    header->Height = 20;
    auto *caption = header->Add<TMemoView>();
    caption->Width = 200;
    caption->Height = 20;
    caption->Text = QStringLiteral("[Captions.\"Subject\"]");
    TReportBand *data = page->AddBand(TBandKind::MasterData);
    data->DataSet = &dm->Tasks;
    data->HeaderBand = header;
    data->Height = 20;
    // Lets the band grow with its content; together with StretchToText on the rich text view this
    // makes room for texts higher than the 20 units given.
    data->Stretched = true;
    auto *title = data->Add<TMemoView>();
    title->Width = 200;
    title->Height = 20;
    title->Text = QStringLiteral("[Tasks.\"Title\"]");
    auto *rich = data->Add<TRichTextView>();
    rich->Left = 220;
    rich->Width = 400;
    rich->Height = 20;
    rich->StretchToText = true;
    // The rich text view is bound by data set and field name, where the memos name theirs inside a
    // bracketed expression in the text.
    rich->DataSet = &dm->Tasks;
    rich->DataField = QStringLiteral("FormattedSubjectAndNotesForTime");

    TReportEngine engine(report);
    engine.Prepare();
    ASSERT_EQ(engine.Pages().size(), 1u);
    QStringList memos, documents;
    // Items are collected by kind in the order they were prepared. Rich text items without a
    // document are passed over, so the count of four below also proves that each event got one.
    for (const TPreparedItem &item : engine.Pages()[0].Items) {
        if (item.Kind == TObjectKind::Memo)
            memos << item.Lines.join(QLatin1Char(' '));
        else if (item.Kind == TObjectKind::RichText && item.Document)
            documents << item.Document->toPlainText();
    }
    // The header's caption comes once, then one title for each event in the order in which the
    // events were added.
    EXPECT_EQ(memos, QStringList({LangText(1902), "Standup", "Holiday", "Trip", "Late call"}));
    ASSERT_EQ(documents.size(), 4);
    EXPECT_TRUE(documents[0].contains(QLatin1String("Bring the slides"))) << documents[0].toStdString();
    EXPECT_TRUE(documents[1].startsWith(LangText(2203))) << documents[1].toStdString();
}

TEST(ReportsTable, ColumnAtPositionFollowsTheColumnsTheUserMoved)
{
    TReportsDM dm;
    EXPECT_EQ(dm.TableColumnAtPosition(0), -1); // no tree printed
    QStandardItemModel model(2, 3);
    QTreeView tree;
    // The model is declared before the tree and so outlives it, as the tree only refers to the
    // model.
    tree.setModel(&model);
    // The third column dragged to the front.
    tree.header()->moveSection(2, 0);
    // A global pointer to a local tree: it is cleared at the end of the test, before the tree is
    // destroyed, so that no later test meets a dangling pointer.
    PrintedTree = &tree;
    // Moving section 2 to the front gives the visual order 2, 0, 1. Position 3 is past the last
    // column and answers -1, as a negative position does.
    const int expected[] = {2, 0, 1, -1};
    for (int position = 0; position < 4; ++position)
        EXPECT_EQ(dm.TableColumnAtPosition(position), expected[position]) << position;
    EXPECT_EQ(dm.TableColumnAtPosition(-1), -1);
    PrintedTree = nullptr;
}

// CurrentDay follows the positions of two data sets together: the week or month that is current
// sets the base and the current row of Days the offset from it.
TEST_F(ReportsDataModule, TheCurrentDayOfAgendaAndYearPages)
{
    const auto day = [&] { return qrvl::DateOf(dm->CurrentDay()); };
    // Week agenda: whole weeks of seven days from the first date.
    dm->FViewMode = 10;
    dm->FStartDate = EncodeDate(2026, 3, 2);
    dm->Weeks.RangeEndCount = 3;
    dm->Days.RangeEndCount = 7;
    dm->Weeks.First();
    dm->Weeks.Next();
    EXPECT_EQ(qrvl::DateOf(dm->Weeks.GetValue(QStringLiteral("FirstDay")).toDouble()), QDate(2026, 3, 9));
    EXPECT_EQ(qrvl::DateOf(dm->Weeks.GetValue(QStringLiteral("LastDay")).toDouble()), QDate(2026, 3, 15));
    dm->Days.First();
    dm->Days.Next();
    dm->Days.Next();
    // The second week starts on 9 March and Days stands on its third row, two days on.
    EXPECT_EQ(day(), QDate(2026, 3, 11));

    // Year page from July: the third month's grid starts on the Monday before September 1st.
    dm->FViewMode = 3;
    Settings::Tasks.YearViewMonths = 12;
    dm->FStartDate = EncodeDate(2026, 7, 1);
    dm->Months.RangeEndCount = 12;
    dm->Months.First();
    dm->Months.Next();
    dm->Months.Next();
    dm->Days.First();
    // 1 September 2026 is a Tuesday, so the grid starts one day earlier; three steps more lead
    // from 31 August to 3 September.
    EXPECT_EQ(day(), QDate(2026, 8, 31));
    for (int i = 0; i < 3; ++i)
        dm->Days.Next();
    EXPECT_EQ(day(), QDate(2026, 9, 3));

    // Week pages of seven printed days with the weekend left out run on into the next week.
    dm->FViewMode = 1;
    Settings::Tasks.WeekViewDays = 7;
    dm->FPrintedDays = 31;
    dm->FStartDate = EncodeDate(2026, 3, 2);
    dm->Weeks.First();
    dm->Days.First();
    // Monday to Friday take the first five rows, so the fifth step leaves the weekend out and
    // lands on Monday 9 March.
    for (int i = 0; i < 5; ++i)
        dm->Days.Next();
    EXPECT_EQ(day(), QDate(2026, 3, 9));
}

// The calendar window's list holds its to-dos beside the events: the reports print them as the
// items they are, and ask only events for what events alone have.
TEST_F(ReportsDataModule, ToDosOfTheCalendarListArePrintedBesideTheEvents)
{
    // The ids of the four events are kept before the list is cleared, to be joined with those of
    // the to-dos for the new load.
    QStringList ids = view->Tasks().GetID().split(u',');
    {
        TTaskList list(fresh.get(), false);
        const auto add = [&](const char *title, TDateTime day, TDateTime time, bool weekly) {
            const TDateTime start = day + time;
            // AddNew answers with the base item type for a given kind, so the to-do's own setters
            // need the cast.
            auto *todo = dynamic_cast<TToDo *>(list.AddNew(itToDo));
            EXPECT_NE(todo, nullptr);
            todo->SetTitle(QString::fromUtf8(title));
            todo->SetStartTime(start);
            todo->SetEndTime(start + EncodeTime(0, 30));
            todo->SetShowInSchedule(true);
            // Only the weekly to-do gets a repeat rule, starting on its own day; the other stays a
            // single item for the series picture check.
            if (weekly) {
                todo->RepeatInfo().SetStartDate(day);
                todo->RepeatInfo().SetRepeatType(rtWeekly);
            }
        };
        add("Weekly review", EncodeDate(2026, 3, 4), EncodeTime(10, 0), true);
        add("Pay rent", EncodeDate(2026, 3, 5), EncodeTime(12, 0), false);
        list.Store(false);
        ids += list.GetID().split(u',');
    }
    // As the calendar window loads with its to-dos shown.
    view->Tasks().Clear();
    // Both item types are named, so the one list holds four events and two to-dos.
    view->Tasks().Load(ids.join(u','), TItemTypes{itTask, itToDo});
    ASSERT_EQ(view->Tasks().Count(), 6);

    dm->FViewMode = 4;
    dm->FPrintedDays = 127;
    dm->FStartDate = EncodeDate(2026, 3, 4);
    dm->Days.RangeEndCount = 3;
    TReport scratch;
    dm->PrepareReport(scratch);
    QStringList seen;
    for (dm->Days.First(); !dm->Days.Eof(); dm->Days.Next()) {
        QStringList titles;
        for (TBaseTask *task : dm->DayTaskList())
            titles << task->Title();
        seen << titles.join(QLatin1Char(','));
    }
    // Within a day the to-dos come after the events whatever their time: the review at 10:00
    // follows the late call at 21:00.
    EXPECT_EQ(seen, QStringList({"Standup,Late call,Weekly review", "Holiday,Trip,Pay rent", "Trip"}));

    // The day and week grids print a timed to-do where the calendar's day view shows it, with its
    // own texts: the layout lays it out like an event.
    dm->FFirstHour = 8;
    dm->FHoursCount = 10;
    // Day and week mode must give the same rows for the same single day, so each pass sets its
    // start and range and prepares the layout again.
    for (const int mode : {0, 1}) {
        dm->FViewMode = mode;
        dm->FStartDate = EncodeDate(2026, 3, 4);
        dm->Days.RangeEndCount = 1;
        dm->PrepareReport(scratch);
        dm->Days.First();
        QStringList laidOut;
        // An item that does not come through as a task is written as "(none)", so the test fails
        // with a readable list and not with a crash.
        for (TBaseTask *task : dm->DayTaskList())
            laidOut << (task ? task->Title() : QStringLiteral("(none)"));
        EXPECT_EQ(laidOut, QStringList({"Standup", "Weekly review"})) << "mode " << mode;
        QStringList subjects;
        // The limit of 10 keeps a data set that does not end from looping forever.
        for (dm->DayTasks.First(); !dm->DayTasks.Eof() && subjects.size() < 10; dm->DayTasks.Next())
            subjects << dm->DayTasks.GetValue(QStringLiteral("Subject")).toString();
        EXPECT_EQ(subjects, QStringList({"Standup", "Weekly review"})) << "mode " << mode;
    }

    // The series picture: a to-do's own series, nothing for a single one or a single event.
    printedFrom(2);
    const struct
    {
        const char *title;
        bool repeating;
    } cases[] = {{"Weekly review", true}, {"Pay rent", false}, {"Standup", false}};
    for (const auto &c : cases) {
        TBaseTask *item = nullptr;
        // Looks through the base list's Get, which answers to-dos as well; the list's own Get
        // would be null for them.
        for (int i = 0; i < view->Tasks().Count(); ++i)
            if (view->Tasks().TBaseTaskList::Get(i)->Title() == QLatin1String(c.title))
                item = view->Tasks().TBaseTaskList::Get(i);
        ASSERT_NE(item, nullptr) << c.title;
        const QVariant picture = dm->GetTaskValue(item, QStringLiteral("Repeating.Img"));
        EXPECT_EQ(picture.isValid(), c.repeating) << c.title;
        const QImage series = ReportPicture(3, 8, EventPrintBackground(TColor(item->Color())));
        // A missing picture reads as a null image, so the same comparison covers both outcomes;
        // isValid above tells a missing value from an empty picture.
        EXPECT_TRUE(picture.value<QImage>() == (c.repeating ? series : QImage())) << c.title;
    }
    // Only events answer as events; the list's to-dos are no event.
    for (int i = 0; i < view->Tasks().Count(); ++i)
        EXPECT_EQ(view->Tasks().Get(i) != nullptr, view->Tasks().TBaseTaskList::Get(i)->ItemType() == itTask)
            << view->Tasks().TBaseTaskList::Get(i)->Title().toStdString();
}
