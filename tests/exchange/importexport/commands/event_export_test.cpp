// The event exports and the to-do page from the File menu's commands: the period and layout the
// calendar module suggests, the calendar and selection filters, and the files they write, against
// a real database.

#include "tests/exchange/importexport/commands/commands_fixture.h"
#include "tests/exchange/importexport/icalendar/outside_readers.h"

#include "app/core/language.h"
#include "app/utils/date_texts.h"
#include "exchange/importexport/commands/impexp_commands.h"
#include "exchange/importexport/dialogs/container_rows.h"
#include "exchange/importexport/dialogs/event_period_dialogs.h"
#include "exchange/importexport/notes_html/schedule_html.h"
#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/event_series.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "db/database.h"
#include "items/core/categories.h"
#include "items/views/view.h"

#include <QLocale>
#include <QSet>

using qrvl::EncodeDate;
using qrvl::EncodeTime;

namespace {

// Wednesday 4 March 2026; its week (from Monday) runs 2 to 8 March.
const TDateTime Wednesday = EncodeDate(2026, 3, 4);

// Runs the export commands without real dialogs. SetUp replaces the host's calendar queries and
// the two period questions with lambdas that read the members below when they are called, so a
// test can set its answers at any time before the click. The same lambdas log what the command
// proposed, and the test then compares these logs, the written file and the messages.
class EventExport : public CommandsTest
{
protected:
    void SetUp() override
    {
        // The base goes first, because the lines below already use fresh.
        CommandsTest::SetUp();
        // The first weekday is a global setting, so its value is kept for TearDown. With 0 the
        // week starts on Monday, which the expected 2 to 8 March depends on.
        m_firstDay = DisplayFormats.FirstDay;
        DisplayFormats.FirstDay = 0;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        // Mode 1 stands for the calendar module in these tests; its selection is read from
        // forms[1]. A test that plays another module changes this value.
        viewMode = 1;
        calendar = EnsureDefaultCalendar(*fresh, 0, false);
        TImpExpHost &host = ImpExpHost();
        host.CalendarViewKind = [this](TSyncForm *) { return viewKind; };
        host.CalendarCurrentDate = [](TSyncForm *) { return Wednesday; };
        host.CalendarTableDates = [this](TSyncForm *, TDateTime &From, TDateTime &To) {
            From = tableFrom;
            To = tableTo;
        };
        // The period question answered as the dialog would: the preset layout's period around the
        // date, only the selected ones when asked for and offered.
        ImpExpDialogs().ChooseEventViewPeriod = [this](QWidget *, TDB *, int &Mode, TDateTime &Date,
                                                       TDateTime &EndDate, QStringList *, qint32 &Calendar,
                                                       bool &SelectedOnly) {
            // The three proposals are logged before anything is overwritten, so the lists hold
            // what the command suggested and not what the answer made of it.
            presetLayouts << Mode;
            offeredSelected << SelectedOnly;
            presetCalendars << Calendar;
            // Date goes in as the reference day and comes back as the first day of the period. For
            // the week layout, 4 March turns into 2 March, with 8 March as the end.
            EventViewPeriod(Mode, Date, Date, EndDate);
            // Stays true when the command offered the option and the test wants it; a test cannot
            // switch on an option that was not offered.
            SelectedOnly = SelectedOnly && chooseSelected;
            // Zero keeps the calendar that the command proposed.
            if (chosenCalendar)
                Calendar = chosenCalendar;
            // A false answer plays Cancel. The proposals are logged by then, so a cancelled run
            // can still be checked.
            return answerOK;
        };
        // This question has no layout, so presetLayouts stays untouched when a command asks it.
        // The proposed dates are replaced by the test's range and are not logged.
        ImpExpDialogs().ChooseEventRange = [this](QWidget *, TDB *, TDateTime &From, TDateTime &To,
                                                  QStringList *, qint32 &Calendar, bool &SelectedOnly) {
            offeredSelected << SelectedOnly;
            From = rangeFrom;
            To = rangeTo;
            SelectedOnly = SelectedOnly && chooseSelected;
            if (chosenCalendar)
                Calendar = chosenCalendar;
            return answerOK;
        };
    }
    void TearDown() override
    {
        // Both settings are process-wide and would otherwise carry over into the tests that run
        // later.
        DisplayFormats.FirstDay = m_firstDay;
        QLocale::setDefault(QLocale::c());
        CommandsTest::TearDown();
    }
    // Stores one event in the test database and returns its id. A Calendar of 0 means the default
    // calendar made in SetUp, so a test passes an id just for events that belong elsewhere.
    qint64 event(const QString &Title, TDateTime Start, TDateTime End, qint64 Calendar = 0,
                 bool Private = false)
    {
        TTaskList list(fresh.get(), false);
        TTask *e = list.AddNew();
        e->SetTitle(Title);
        e->SetStartTime(Start);
        e->SetEndTime(End);
        e->SetidCalendar(qint32(Calendar ? Calendar : calendar));
        if (Private)
            e->SetStatus(isPrivate);
        e->Store(false);
        return e->idItem();
    }
    // Reads the file that saveAnswer names at the moment of the call. Call it after the command,
    // and again once saveAnswer has changed.
    QString written() { return QString::fromUtf8(readFile(saveAnswer)); }

    qint64 calendar = 0;
    int viewKind = 1;
    // The dates that the table view and the range question give back. They stay 0 unless a test
    // sets them.
    TDateTime tableFrom = 0, tableTo = 0, rangeFrom = 0, rangeTo = 0;
    bool answerOK = true;
    bool chooseSelected = false;
    qint32 chosenCalendar = 0;
    // The logs grow with each question asked within a test. They start empty, since googletest
    // builds a new fixture object for each test.
    QList<int> presetLayouts;
    QList<bool> offeredSelected;
    QList<qint32> presetCalendars;

private:
    int m_firstDay = 0;
};

TEST_F(EventExport, HtmlFromTheWeekViewWritesTheWeekOfTheCalendarsDay)
{
    const qint64 other = AddStoredContainer(*fresh, false).id;
    // The first two events sit on the edges of the week, Monday 2 and Sunday 8 March; the third is
    // on Monday 9 March, the first day past it.
    event(QStringLiteral("Monday meeting"), EncodeDate(2026, 3, 2) + EncodeTime(9, 0),
          EncodeDate(2026, 3, 2) + EncodeTime(10, 0));
    event(QStringLiteral("Sunday walk"), EncodeDate(2026, 3, 8) + EncodeTime(9, 0),
          EncodeDate(2026, 3, 8) + EncodeTime(10, 0));
    event(QStringLiteral("Next week"), EncodeDate(2026, 3, 9) + EncodeTime(9, 0),
          EncodeDate(2026, 3, 9) + EncodeTime(10, 0));
    event(QStringLiteral("Other calendar"), EncodeDate(2026, 3, 3) + EncodeTime(9, 0),
          EncodeDate(2026, 3, 3) + EncodeTime(10, 0), other);
    event(QStringLiteral("Secret"), EncodeDate(2026, 3, 4) + EncodeTime(9, 0),
          EncodeDate(2026, 3, 4) + EncodeTime(10, 0), 0, true);
    // The private event lies on the Wednesday in the default calendar, so neither the period nor
    // the calendar filter would drop it. This setting is what has to keep it out.
    Settings::Options.ExportPrivate = false;
    Settings::Tasks.WeekViewDays = 7;
    saveAnswer = tmp.filePath(QStringLiteral("week.htm"));
    FileExpTasksHTMLMIClick(nullptr);
    EXPECT_EQ(presetLayouts, QList<int>({chkWeek}));
    EXPECT_EQ(presetCalendars, QList<qint32>({qint32(calendar)}));
    const QString page = written();
    // Single-digit days are preceded by a non-breaking space in the heading.
    EXPECT_TRUE(page.contains(QStringLiteral("<h1>&nbsp;2 March -<br>&nbsp;8 March</h1>")));
    EXPECT_TRUE(page.contains(QStringLiteral("Monday meeting")));
    EXPECT_TRUE(page.contains(QStringLiteral("Sunday walk")));
    EXPECT_FALSE(page.contains(QStringLiteral("Next week")));
    EXPECT_FALSE(page.contains(QStringLiteral("Other calendar")));
    EXPECT_FALSE(page.contains(QStringLiteral("Secret")));
    EXPECT_EQ(Settings::Files.LastExportDir, tmp.path() + u'/');
    ASSERT_EQ(messages.size(), 1);
    // Two events are counted, the Monday meeting and the Sunday walk; those filtered out do not
    // add to the number.
    EXPECT_TRUE(messages[0].contains(ItemCountText(2, itTask))) << messages[0].toStdString();
}

TEST_F(EventExport, LayoutPresetFollowsTheCalendarView)
{
    // Day, week, month; the year view and the week agenda preset the month.
    const std::pair<int, int> kinds[] = {
        {0, chkDay}, {1, chkWeek}, {2, chkMonth}, {3, chkMonth}, {5, chkMonth}};
    // Each run ends at the period question, yet the preset is already logged by then, so no file
    // is needed to check it.
    answerOK = false;
    for (auto [kind, preset] : kinds) {
        viewKind = kind;
        FileExpTasksHTMLMIClick(nullptr);
        EXPECT_EQ(presetLayouts.last(), preset) << kind;
    }
    // Cancelled: nothing was asked after the period and nothing reported.
    EXPECT_TRUE(proposedNames.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(EventExport, TheTableViewExportsTheDatesItShows)
{
    // The range covers the whole year on purpose. The event of 20 March lies inside that range but
    // outside the 10 to 12 March that the table shows, so its absence proves that the page took
    // the table's dates.
    viewKind = chkTable;
    tableFrom = EncodeDate(2026, 3, 10);
    tableTo = EncodeDate(2026, 3, 12);
    rangeFrom = EncodeDate(2026, 1, 1);
    rangeTo = EncodeDate(2026, 12, 31);
    event(QStringLiteral("Inside"), EncodeDate(2026, 3, 11) + EncodeTime(9, 0),
          EncodeDate(2026, 3, 11) + EncodeTime(10, 0));
    event(QStringLiteral("Outside"), EncodeDate(2026, 3, 20) + EncodeTime(9, 0),
          EncodeDate(2026, 3, 20) + EncodeTime(10, 0));
    saveAnswer = tmp.filePath(QStringLiteral("table.htm"));
    FileExpTasksHTMLMIClick(nullptr);
    // Still empty, so the question about layout and period was not asked.
    EXPECT_TRUE(presetLayouts.isEmpty());
    const QString page = written();
    EXPECT_TRUE(page.contains(QStringLiteral("table.main th")));
    EXPECT_TRUE(page.contains(QStringLiteral("<b>Inside</b>")));
    EXPECT_FALSE(page.contains(QStringLiteral("Outside")));
}

TEST_F(EventExport, SelectedEventsOutsideTheWeekStayOutOfThePageOnly)
{
    const qint64 inWeek = event(QStringLiteral("In week"), EncodeDate(2026, 3, 3) + EncodeTime(9, 0),
                                EncodeDate(2026, 3, 3) + EncodeTime(10, 0));
    const qint64 later = event(QStringLiteral("Much later"), EncodeDate(2026, 5, 3) + EncodeTime(9, 0),
                               EncodeDate(2026, 5, 3) + EncodeTime(10, 0));
    event(QStringLiteral("Not selected"), EncodeDate(2026, 3, 4) + EncodeTime(9, 0),
          EncodeDate(2026, 3, 4) + EncodeTime(10, 0));
    // The selection is a comma-separated list of ids. The event left out of it lies within the
    // week, so the period alone would let it through.
    forms[1].Selection = QStringLiteral("%1,%2").arg(inWeek).arg(later);
    chooseSelected = true;
    saveAnswer = tmp.filePath(QStringLiteral("selected.htm"));
    FileExpTasksHTMLMIClick(nullptr);
    QString page = written();
    EXPECT_TRUE(page.contains(QStringLiteral("In week")));
    EXPECT_FALSE(page.contains(QStringLiteral("Much later")));
    EXPECT_FALSE(page.contains(QStringLiteral("Not selected")));

    saveAnswer = tmp.filePath(QStringLiteral("selected.ics"));
    // The range dates are still 0 here, yet both selected events are expected in the file: for
    // this export the selection decides, and not the period.
    FileExpTasksiCalMIClick(nullptr);
    page = written();
    EXPECT_TRUE(page.contains(QStringLiteral("SUMMARY:In week")));
    EXPECT_TRUE(page.contains(QStringLiteral("SUMMARY:Much later")));
    EXPECT_FALSE(page.contains(QStringLiteral("Not selected")));
    // One entry for each export, the page through the period question and the iCalendar file
    // through the range question.
    EXPECT_EQ(offeredSelected, QList<bool>({true, true}));

    // From another module nothing is selected in the calendar: the option is not offered.
    viewMode = 4;
    // The ids in forms[1] are still set, so it is the changed view mode that has to withdraw the
    // offer. Cancelling is enough, because the offer is logged before the answer is returned.
    answerOK = false;
    FileExpTasksCSVMIClick(nullptr);
    EXPECT_FALSE(offeredSelected.last());
}

// The count told after an iCalendar export is what the file holds: a series once (its changed
// occurrence with it), however many of its occurrences the period covers.
TEST_F(EventExport, ICalendarCountIsWhatTheFileHolds)
{
    // March covers 30 of the 40 daily occurrences, as the series runs from 2 March to 10 April.
    // Counting occurrences would give 32 with the two single events, where 3 is expected.
    rangeFrom = EncodeDate(2026, 3, 1);
    rangeTo = EncodeDate(2026, 3, 31);
    const qint64 head = event(QStringLiteral("Stand-up"), EncodeDate(2026, 3, 2) + EncodeTime(9, 0),
                              EncodeDate(2026, 3, 2) + EncodeTime(9, 15));
    {
        TTaskList list(fresh.get(), false);
        list.Load(QString::number(head));
        ASSERT_EQ(list.Count(), 1);
        TTaskRepeatInfo &rule = list.Get(0)->RepeatInfo();
        rule.SetStartDate(EncodeDate(2026, 3, 2));
        rule.SetRepeatType(rtDaily);
        rule.SetOccurCount(40);
        // Storing the rule is what creates the occurrences: the series loaded right after it holds
        // all 40.
        rule.Store(*fresh, false);
        TTaskList serie(fresh.get(), false);
        serie.LoadSerie(head);
        ASSERT_EQ(serie.Count(), 40);
        // A title of its own makes this occurrence differ from the series, so the file needs a
        // separate component for it.
        serie.Get(5)->SetTitle(QStringLiteral("Stand-up with the board"));
        serie.Get(5)->Store(false);
    }
    event(QStringLiteral("Dentist"), EncodeDate(2026, 3, 4) + EncodeTime(8, 0),
          EncodeDate(2026, 3, 4) + EncodeTime(9, 0));
    event(QStringLiteral("Review"), EncodeDate(2026, 3, 20) + EncodeTime(14, 0),
          EncodeDate(2026, 3, 20) + EncodeTime(15, 0));

    saveAnswer = tmp.filePath(QStringLiteral("march.ics"));
    FileExpTasksiCalMIClick(nullptr);
    QSet<QString> uids;
    int components = 0;
    for (const QString &line : qrvltest::RunIcalOracle({QStringLiteral("show"), saveAnswer})) {
        ++components;
        // The first two fields, component type and UID, form the key. The changed occurrence
        // shares its UID with the series, so four lines give three keys.
        uids.insert(line.section(u'|', 0, 1));
    }
    EXPECT_EQ(components, 4) << "the series, its changed occurrence and two events";
    EXPECT_TRUE(uids.contains(QStringLiteral("VEVENT|%1").arg(head)));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(uids.size(), 3);
    // The size was checked against 3 just above, so this compares the message with a known number
    // and not merely with whatever the file holds.
    EXPECT_TRUE(messages[0].contains(ItemCountText(int(uids.size()), itTask))) << messages[0].toStdString();
}

TEST_F(EventExport, CsvWritesTheRangeOfTheChosenCalendar)
{
    const qint64 other = AddStoredContainer(*fresh, false).id;
    rangeFrom = EncodeDate(2026, 3, 1);
    rangeTo = EncodeDate(2026, 3, 31);
    // Makes the range question answer with the second calendar in place of the proposed one.
    chosenCalendar = qint32(other);
    event(QStringLiteral("Mine"), EncodeDate(2026, 3, 3) + EncodeTime(9, 0),
          EncodeDate(2026, 3, 3) + EncodeTime(10, 0), other);
    event(QStringLiteral("Default"), EncodeDate(2026, 3, 3) + EncodeTime(11, 0),
          EncodeDate(2026, 3, 3) + EncodeTime(12, 0));
    // One day past the end of the range but in the chosen calendar, so the date alone has to
    // exclude it. The event before it is the reverse: the right date in the wrong calendar.
    event(QStringLiteral("April"), EncodeDate(2026, 4, 1) + EncodeTime(11, 0),
          EncodeDate(2026, 4, 1) + EncodeTime(12, 0), other);
    saveAnswer = tmp.filePath(QStringLiteral("events.csv"));
    FileExpTasksCSVMIClick(nullptr);
    const QString rows = written();
    EXPECT_TRUE(rows.contains(QStringLiteral("Mine")));
    EXPECT_FALSE(rows.contains(QStringLiteral("Default")));
    EXPECT_FALSE(rows.contains(QStringLiteral("April")));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(ItemCountText(1, itTask)));
}

TEST_F(EventExport, ToDoPageFromTheMenuOffersThreeLinesAndWritesTheTree)
{
    TToDoList list(fresh.get(), false);
    TToDo *parent = list.AddNew();
    parent->SetTitle(QStringLiteral("Plan trip"));
    // The parent is stored before the child is made, and its id then links the child to it.
    parent->Store(false);
    TToDo *child = list.AddNew();
    child->SetTitle(QStringLiteral("Book train"));
    child->SetidParent(parent->idItem());
    child->Store(false);
    saveAnswer = tmp.filePath(QStringLiteral("todos.htm"));
    FileExpToDosHTMLMIClick(nullptr);
    ASSERT_EQ(offeredLines.size(), 1);
    EXPECT_EQ(offeredLines[0].size(), 3);
    const QString page = written();
    EXPECT_TRUE(page.contains(QStringLiteral("<b>Plan trip</b>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<b>Book train</b>")));
    ASSERT_EQ(messages.size(), 1);
    // Parent and child both count, so a nested to-do is not hidden behind its parent in the total.
    EXPECT_TRUE(messages[0].contains(ItemCountText(2, itToDo)));
}

// The to-do, password and vCard exports ask with the shared selection window, each with what it
// may offer: to-dos their columns (not for iCalendar) and categories, passwords their columns and
// the line kept, vCard nothing.
TEST_F(EventExport, ListExportsAskWithTheSharedSelectionWindow)
{
    // One row per command: how to run it, the text number of the window's caption, and the three
    // options that the window is expected to receive.
    struct TCase
    {
        const char *Name;
        std::function<void()> Run;
        int Caption;
        bool Keep;
        bool Fields;
        bool Categories;
    };
    const TCase cases[] = {
        {"to-do page", [] { FileExpToDosHTMLMIClick(nullptr); }, 1758, false, true, true},
        {"to-do CSV", [] { FileExpToDosCSVMIClick(nullptr); }, 1758, false, true, true},
        {"to-do iCalendar", [] { FileExpToDosiCalMIClick(nullptr); }, 1758, false, false, true},
        {"passwords CSV", [] { FileExpPassCSVMIClick(nullptr); }, 6813, true, true, false},
        {"vCard", [] { FileExpContvCardMIClick(nullptr); }, 1756, false, false, false},
    };
    // Answers the selection window with Cancel, so each command stops there and no export follows.
    lineAnswer = -1;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Emptied for each case, so that the size check and selectCalls[0] refer to the command
        // just run.
        selectCalls.clear();
        c.Run();
        ASSERT_EQ(selectCalls.size(), 1u);
        EXPECT_EQ(selectCalls[0].Caption, LangText(c.Caption));
        EXPECT_EQ(selectCalls[0].KeepIndex, c.Keep);
        EXPECT_EQ(selectCalls[0].WithFields, c.Fields);
        EXPECT_EQ(selectCalls[0].WithCategories, c.Categories);
    }
    EXPECT_TRUE(messages.isEmpty()) << "Cancel ends each command silently";
}

TEST_F(EventExport, ToDoCSVTakesTheColumnsAndCategoriesChosenInTheWindow)
{
    // The flag is global. It is lifted just long enough to store the new category and is put back
    // before the export runs.
    const bool readOnly = CategoriesReadOnly;
    CategoriesReadOnly = false;
    TCategoryList categories(fresh.get());
    categories.Load();
    const qint32 travel = categories.FindCategory(QStringLiteral("Travel"), true);
    categories.Store(false);
    CategoriesReadOnly = readOnly;
    // The id serves both as the category of a to-do and as the filter, so the test stops if no
    // valid one came back.
    ASSERT_GT(travel, 0);
    TToDoList list(fresh.get(), false);
    TToDo *pack = list.AddNew();
    pack->SetTitle(QStringLiteral("Pack bags"));
    pack->SetLocation(QStringLiteral("Hall"));
    pack->Category().SetidCategory(travel);
    pack->Store(false);
    // This to-do gets no category, so the filter on Travel has to drop it.
    TToDo *rent = list.AddNew();
    rent->SetTitle(QStringLiteral("Pay rent"));
    rent->SetLocation(QStringLiteral("Bank"));
    rent->Store(false);

    QString hidden;
    // Stands in for the user's choices in the window and edits the offered lists in place through
    // the pointers. A failed ASSERT leaves just this lambda and not the test, which is why the
    // result is checked again through hidden.
    onSelect = [&](TFieldList *Fields, QStringList *Categories) {
        ASSERT_NE(Fields, nullptr);
        ASSERT_NE(Categories, nullptr);
        // The location column goes off; only the travel category stays.
        for (int i = 0; i < Fields->Count(); ++i)
            if (Fields->Get(i)->Visible() && Fields->Get(i)->Name() == LangText(1938)) {
                // The name is kept for two later checks: that the column was offered at all, and
                // that it is missing from the header line.
                hidden = Fields->Get(i)->Name();
                Fields->Get(i)->SetVisible(false);
            }
        *Categories = {QString::number(travel)};
    };
    saveAnswer = tmp.filePath(QStringLiteral("todos.csv"));
    FileExpToDosCSVMIClick(nullptr);
    ASSERT_FALSE(hidden.isEmpty()) << "the location column was offered";
    const QString csv = written();
    EXPECT_TRUE(csv.contains(u"Pack bags")) << csv.toStdString();
    EXPECT_FALSE(csv.contains(u"Pay rent")) << "another category";
    // Hall belongs to the row that is exported, so it can be missing only because its column is
    // hidden. Bank would prove nothing, as its whole row is dropped.
    EXPECT_FALSE(csv.contains(u"Hall")) << "the location column was left out";
    EXPECT_FALSE(csv.section(u'\n', 0, 0).contains(hidden));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(ItemCountText(1, itToDo)));
}

} // namespace
