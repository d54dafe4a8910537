// Events, to-dos, their reminders and participants, calendars and the built-in calendars against
// a database made from the schema script: the views, joins and triggers decide what a period loads.

#include "items/core/database_params.h"
#include "items/modules/base_task_list.h"
#include "items/modules/calendar_list.h"
#include "items/core/item_services.h"
#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/todo.h"
#include "tests/items/fresh_database.h"

#include "items/core/categories.h"
#include "items/core/item_stream.h"
#include "items/core/task_fields.h"

#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QSet>

#include <cmath>

namespace {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

// A day far from anything else the shared database holds.
const TDateTime D = EncodeDate(2031, 5, 14);

// Date-times are counted in days, so the offset is added as whole days and the time of day as a
// fraction: at(-1, 23) is 23:00 on 13 May 2031, and at(0, 0, 30) is 00:30 on 14 May.
TDateTime at(int dayOffset, int hour, int minute = 0)
{
    return D + dayOffset + EncodeTime(hour, minute);
}

// Shared ground for the tests that work on one lasting database: rows written by one test are
// still there for the next. The period and stream tests compare exact contents around D, so a test
// that stores something visible near D changes what they see. That is why the other events sit on
// days 3, 5 and 6.
class Schedule : public SchemaDatabaseTest
{
protected:
    // The base set-up comes first because db is used right after it. If no calendar can be had,
    // the fatal assertion ends the set-up before fill() runs, and gtest then skips the test body.
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        calendar = EnsureDefaultCalendar(*db, LocalCalendarAccount, false);
        ASSERT_GT(calendar, 0);
        if (!s_filled) {
            fill();
            s_filled = true;
        }
    }

    // Can be called as often as needed: -1 from the read is taken as "no such row", and only then
    // is the list inserted under its fixed id. The access masks of -1 have all bits set.
    qint32 toDoList()
    {
        const qint32 id = 0x0D000077;
        if (db->ReadFieldAsInteger(
                QStringLiteral("select idToDoList from ToDoListEditView where idToDoList=:P0"), id) == -1)
            db->ExecWriteSQL(
                1,
                QStringLiteral("insert into ToDoListEditView (idToDoList,idAccount,Name,ReadAccess,"
                               "WriteAccess) values(:P0,1,'Home',-1,-1)"),
                id, false);
        return id;
    }

    // Puts the event into the list in memory only. Nothing reaches the database until Store is
    // called, so callers can still add reminders, participants or a category first.
    TTask *event(TBaseTaskList &list, const char *title, TDateTime start, TDateTime end)
    {
        auto *task = static_cast<TTask *>(list.AddNew(itTask));
        task->SetidCalendar(calendar);
        task->SetTitle(QString::fromLatin1(title));
        task->SetStartTime(start);
        task->SetEndTime(end);
        return task;
    }

    // A start or end of 0 means that the to-do has no such date. The shown flag decides whether a
    // period load may return the item at all.
    TToDo *toDo(TBaseTaskList &list, const char *title, TDateTime start, TDateTime end, bool shown)
    {
        auto *item = static_cast<TToDo *>(list.AddNew(itToDo));
        item->SetidList(toDoList());
        item->SetTitle(QString::fromLatin1(title));
        item->SetStartTime(start);
        item->SetEndTime(end);
        item->SetShowInSchedule(shown);
        return item;
    }

    // The rows every period case reads, stored once through the kinds' own stores.
    void fill()
    {
        TBaseTaskList list(db.get(), itTask);
        // The first five events probe the edges of the period [D, D+1). One that ends exactly at D
        // is outside, one without duration at D is inside, one that runs from 23:00 to 00:30
        // reaches in, and one that starts at D+1 belongs to the next day.
        event(list, "ends at the start", at(-1, 10), at(0, 0));
        event(list, "no duration at the start", at(0, 0), at(0, 0));
        TTask *meeting = event(list, "reaches in", at(-1, 23), at(0, 0, 30));
        event(list, "into the next day", at(0, 23), at(1, 1));
        event(list, "next day", at(1, 0), at(1, 1));
        // The to-dos do the same for missing dates. Without an end this one is in every tested
        // period after its start on day -5, so it appears in [1,2) but not in [-10,-6).
        toDo(list, "open end", at(-5, 9), 0, true);
        toDo(list, "due tomorrow", at(0, 9), D + 1, true);
        toDo(list, "not in the schedule", at(0, 9), D + 1, false);
        toDo(list, "due long ago", 0, D - 1, true);

        // The meeting carries two reminders (the later one added first) and two participants with
        // an organizer.
        TReminder *later = meeting->Reminders().AddNew();
        later->SetTime(at(-1, 22));
        later->SetRunProgram(QStringLiteral("notify-send"));
        later->SetEmail(QStringLiteral("me@example.org"));
        // Added second but due first. After a load 20:00 must stand at index 0 and 22:00 at index
        // 1, which a list kept in the order of adding would fail.
        meeting->Reminders().AddNew()->SetTime(at(-1, 20));
        TParticipant *ann = meeting->Participants().AddNew();
        ann->SetName(QStringLiteral("Ann"));
        ann->SetEmail(QStringLiteral("ann@example.org"));
        // Has no name on purpose: the text form must then be the bare address, while Ann's is
        // written as name and address.
        meeting->Participants().AddNew()->SetEmail(QStringLiteral("bob@example.org"));
        meeting->SetOrganizerName(QStringLiteral("Olga"));
        meeting->SetOrganizerEMail(QStringLiteral("olga@example.org"));

        // All items are stored in one transaction, and each Store is told so with true. The tests
        // that store single items outside a transaction pass false.
        db->StartTransaction(1);
        for (int i = 0; i < list.Count(); ++i)
            list.Get(i)->Store(true);
        db->CommitTransaction(1);
    }

    // A set drops order and duplicates, so a title loaded twice goes unnoticed here; tests that
    // care about the number of items check Count as well.
    static QSet<QString> titles(const TBaseTaskList &list)
    {
        QSet<QString> result;
        for (int i = 0; i < list.Count(); ++i)
            result << list.Get(i)->Title();
        return result;
    }

    // Found anew for each test, because gtest builds a new fixture object every time.
    qint32 calendar = 0;
    // Static, since it must outlive the fixture objects just as the stored rows do. A second fill
    // would store each item twice, and the stream test would then find ten items where it expects
    // five.
    static inline bool s_filled = false;
};

// Days are offsets from D, and the period is half open: fromDay belongs to it, toDay does not.
struct PeriodCase
{
    int fromDay;
    int toDay;
    TItemTypes kinds;
    // The list does not own its strings. Its backing array lives as long as the table entry that
    // was initialised with braces, so an entry must not be copied to outlive the table.
    std::initializer_list<const char *> expected;
};

TEST_F(Schedule, PeriodLoadsTheEventsAndToDosThatFallInIt)
{
    // As an example, "due tomorrow" runs from 09:00 on day 0 to D+1. It is therefore in [0,1) but
    // no longer in [1,2), where "open end" is the only to-do left.
    const PeriodCase cases[] = {
        {0, 1, ScheduleEvents, {"no duration at the start", "reaches in", "into the next day"}},
        {0, 1, ScheduleToDos, {"open end", "due tomorrow"}},
        {0,
         1,
         ScheduleItems,
         {"no duration at the start", "reaches in", "into the next day", "open end", "due tomorrow"}},
        {1, 2, ScheduleItems, {"into the next day", "next day", "open end"}},
        {-1, 0, ScheduleEvents, {"ends at the start", "reaches in"}},
        // Without a start a to-do stands in every period before its end.
        {-10, -6, ScheduleItems, {"due long ago"}},
        {-3, -2, ScheduleToDos, {"open end", "due long ago"}},
    };
    for (const PeriodCase &c : cases) {
        SCOPED_TRACE(
            QStringLiteral("[%1,%2) kinds %3").arg(c.fromDay).arg(c.toDay).arg(c.kinds.bits()).toStdString());
        TBaseTaskList list(db.get(), itTask);
        list.LoadTimeInterval(D + c.fromDay, D + c.toDay, c.kinds);
        QSet<QString> expected;
        for (const char *title : c.expected)
            expected << QString::fromLatin1(title);
        // The whole sets are compared, so a title too many fails just as a missing one does.
        EXPECT_EQ(titles(list), expected);
        for (int i = 0; i < list.Count(); ++i)
            EXPECT_EQ(list.Get(i)->ItemType(), ItemTypeOfID(list.Get(i)->idItem()))
                << "each row gets its own class";
    }
}

TEST_F(Schedule, PeriodItemsComeWithTheirRemindersAndParticipants)
{
    TBaseTaskList list(db.get(), itTask);
    list.LoadTimeInterval(D, D + 1, ScheduleEvents);
    auto *meeting = static_cast<TBaseTask *>(list.FindItemBySubject(QStringLiteral("reaches in")));
    ASSERT_NE(meeting, nullptr);
    // Read before Reminders() is touched: this single reminder comes with the period row itself,
    // while the full list is looked at only further down.
    EXPECT_EQ(meeting->Reminder().Time(), at(-1, 20)) << "the row carries the earliest active reminder";
    EXPECT_FALSE(meeting->Modified());

    TReminderList &reminders = meeting->Reminders();
    ASSERT_EQ(reminders.Count(), 2);
    EXPECT_EQ(reminders.Get(0)->Time(), at(-1, 20));
    EXPECT_EQ(reminders.Get(1)->Time(), at(-1, 22));
    EXPECT_EQ(reminders.Get(1)->RunProgram(), QStringLiteral("notify-send"));
    EXPECT_EQ(reminders.Get(1)->Email(), QStringLiteral("me@example.org"));
    EXPECT_FALSE(reminders.Get(1)->RunProgramSetByUser())
        << "a stored program is nobody's choice in this session";
    EXPECT_FALSE(meeting->Modified()) << "loading the reminders changes nothing";

    ASSERT_EQ(meeting->Participants().Count(), 2);
    EXPECT_EQ(meeting->OrganizerName(), QStringLiteral("Olga"));
    EXPECT_EQ(meeting->OrganizerEMail(), QStringLiteral("olga@example.org"));
    // The organizer was stored along with the participants, in a row with status 4, yet must not
    // show up in this text.
    EXPECT_EQ(meeting->Participants().AsText(), QStringLiteral("Ann <ann@example.org>,bob@example.org"));
    EXPECT_EQ(db->ReadFieldAsInteger(
                  QStringLiteral("select count(*) from ParticipantView where idItem=:P0 and status=4"),
                  meeting->idItem()),
              1);

    // Storing the unchanged list again keeps one organizer row.
    meeting->SetLocation(QStringLiteral("Room 2"));
    meeting->Store(false);
    EXPECT_EQ(meeting->Participants().Count(), 2) << "the organizer never stays in the list";
    // Ann, Bob and the organizer make three rows. If the second store had added the organizer once
    // more, there would be four.
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select count(*) from ParticipantView where idItem=:P0"),
                                     meeting->idItem()),
              3);
}

// One change to the same event, followed by what must be in the table after it. The steps build on
// each other, so they cannot be reordered or run alone.
struct ReminderStep
{
    const char *what;
    std::function<void(TTask &)> change;
    std::initializer_list<int> minutesBefore; // stored reminders, in time order
};

TEST_F(Schedule, ReminderRowsFollowTheItem)
{
    TBaseTaskList list(db.get(), itTask);
    TTask *task = event(list, "reminded", at(3, 10), at(3, 11));
    // Turns minutes into a fraction of a day: 15 minutes are 15/1440, so with a start at 10:00 the
    // reminder is due at 09:45.
    const auto before = [&](int minutes) { return task->StartTime() - minutes / 1440.0; };
    // In memory the reminders stay in the order of adding, whereas the expected minutes follow the
    // time. After the third step index 0 is the 30-minute reminder and index 1 the 60-minute one,
    // though the table reads {60, 30}. Delete(0) thus removes the 30 and leaves {60}.
    const ReminderStep steps[] = {
        {"single reminder", [&](TTask &t) { t.Reminder().SetTime(before(15)); }, {15}},
        {"moved single reminder", [&](TTask &t) { t.Reminder().SetTime(before(30)); }, {30}},
        {"second one in the list", [&](TTask &t) { t.Reminders().AddNew()->SetTime(before(60)); }, {60, 30}},
        {"one text changed",
         [&](TTask &t) { t.Reminders().Get(1)->SetMessageText(QStringLiteral("Go")); },
         {60, 30}},
        {"one deleted", [&](TTask &t) { t.Reminders().Delete(0); }, {60}},
        {"all without time", [&](TTask &t) { t.Reminders().Get(0)->SetTime(0); }, {}},
    };
    for (const ReminderStep &step : steps) {
        SCOPED_TRACE(step.what);
        step.change(*task);
        task->Store(false);
        TSQL *sql = db->PrepareReadSQL(
            QStringLiteral("select ShowTime from ReminderEditView where idTask=:P0 order by ShowTime"));
        sql->Params()[0].SetAsInt64(task->idItem());
        sql->ExecQuery();
        std::vector<int> stored;
        while (!sql->Eof()) {
            // Rounding is needed because the difference of two floating-point dates can come out
            // just below the whole minute; a plain cast would then make 14 out of 15. Rows sorted
            // by rising time give falling minutes.
            stored.push_back(int(std::lround((task->StartTime() - sql->Fields(0).AsDateTime()) * 1440)));
            sql->Next();
        }
        sql->Close();
        EXPECT_EQ(stored, std::vector<int>(step.minutesBefore));
    }
    // A reminder without a time vanishes from the list in memory too, not only from the table.
    EXPECT_EQ(task->Reminders().Count(), 0);
}

TEST_F(Schedule, ContactDateReminderStoresTwentyYearlyRowsAndLoadsTheEarliest)
{
    const qint64 contact = 0x0000000000AB0001;
    db->ExecWriteSQL(
        1,
        QStringLiteral("insert into ContactEditView (idContact,Subject,ReadAccess,WriteAccess,idAccount) "
                       "values(:P0,'Eve',-1,-1,1)"),
        contact, false);
    TContFieldReminder reminder(*db, contact, 42);
    reminder.SetTime(EncodeDate(1980, 3, 15));
    // Kept for comparison, since Store writes twenty rows through this one object and must give it
    // back its own id at the end.
    const qint64 own = reminder.idReminder();
    // The 3 is the lead in days: the row for 15 March is due on 12 March. The checks below add the
    // three days again to get back to the anniversary.
    reminder.Store(3, true, false);
    EXPECT_EQ(reminder.Time(), EncodeDate(1980, 3, 15)) << "back to the field's date";
    EXPECT_EQ(reminder.idReminder(), own) << "not the id of the last yearly row";
    EXPECT_EQ(
        db->ReadFieldAsInteger(QStringLiteral("select count(*) from Reminders where idTask=:P0"), contact),
        20);
    TSQL *sql = db->PrepareReadSQL(
        QStringLiteral("select ShowTime,MessageText from Reminders where idTask=:P0 order by ShowTime"));
    sql->Params()[0].SetAsInt64(contact);
    sql->ExecQuery();
    const QDate today = QDate::currentDate();
    QDate previous;
    while (!sql->Eof()) {
        const QDate due = qrvl::DateOf(sql->Fields(0).AsDateTime());
        const QDate anniversary = due.addDays(3);
        EXPECT_EQ(anniversary.month(), 3);
        EXPECT_EQ(anniversary.day(), 15);
        // The generated text ends with the date of the anniversary, not with the due date: the row
        // due on 12 March 2040 ends in 20400315.
        EXPECT_TRUE(sql->Fields(1).AsString().endsWith(anniversary.toString(QStringLiteral("yyyyMMdd"))));
        // The first row has no predecessor and is measured against today; each later one must lie
        // exactly one year after the row before it, so no year is skipped or doubled.
        if (previous.isValid())
            EXPECT_EQ(anniversary.year(), previous.year() + 1);
        else
            EXPECT_GE(anniversary, today) << "the first row is the next anniversary";
        previous = anniversary;
        sql->Next();
    }
    sql->Close();

    TContFieldReminder loaded(*db, contact, 42);
    loaded.Load();
    // Load leaves the due date of a yearly row in the object, three days ahead of the anniversary,
    // and not the date in 1980 that Store goes back to.
    EXPECT_GE(qrvl::DateOf(loaded.Time()).addDays(3), today);
    EXPECT_TRUE(loaded.MessageText().isEmpty()) << "a generated text reads as none";
}

TEST_F(Schedule, CalendarListKeepsKindsAndLoadsRowsWithHighAccessBits)
{
    TCalendarList list(db.get());
    TCalendar *birthdays = list.AddNew();
    birthdays->SetReadOnly(true);
    TCalendar *shared = list.AddNew();
    // Bit 40 lies outside the low 32 bits, so code that cuts the mask to 32 bits would see 0. The
    // cast is needed because shifting a plain int that far is undefined.
    shared->SetAccess(quint64(1) << 40);
    shared->SetColor(0x00FF00);
    shared->SetSelected(false);
    shared->SetReminderMinutesBefore(10);
    list.Store(false);
    // A read-only birthdays calendar as the birthday sync leaves it.
    db->ExecWriteSQL(1,
                     QStringLiteral("update CalendarEditView set ReadOnly=:P0 where idCalendar=") +
                         QString::number(birthdays->idCalendar()),
                     EncodeCalendarReadOnly(LocalCalendarAccount, true, ctBirthdays), false);

    // A second list makes sure that the values compared below come from the database and not from
    // the objects that were just set.
    TCalendarList loaded(db.get());
    loaded.SetLoadPrivate(false);
    loaded.Load(QStringLiteral("%1,%2").arg(birthdays->idCalendar()).arg(shared->idCalendar()));
    ASSERT_EQ(loaded.Count(), 2) << "a mask with only high bits is no private calendar";
    auto *b = static_cast<TCalendar *>(loaded.FindItem(birthdays->idCalendar()));
    auto *s = static_cast<TCalendar *>(loaded.FindItem(shared->idCalendar()));
    ASSERT_TRUE(b && s);
    EXPECT_TRUE(b->IsReadOnly());
    // The ReadOnly column carries more than a flag: the calendar kind is encoded in the same
    // number, and both must be recovered from it.
    EXPECT_EQ(b->CalendarType(), ctBirthdays);
    EXPECT_EQ(s->ReadAccess(), quint64(1) << 40);
    EXPECT_EQ(s->Color(), 0x00FF00);
    EXPECT_FALSE(s->Selected());
    EXPECT_EQ(s->ReminderMinutesBefore(), 10);
    EXPECT_FALSE(s->Modified() || s->UserDataModified());
    EXPECT_EQ(BuiltInCalendarSQL(ctBirthdays).isEmpty(), false);

    // The ids are passed as text, so a text that closes a bracket and adds a condition of its own
    // has to be refused with EConvertError.
    EXPECT_THROW(loaded.Load(QStringLiteral("1,2) or (1=1")), EConvertError);
}

// Works on a database that starts without calendars, which lets the test count rows from 0 and
// notice any calendar made too many.
class BuiltInCalendars : public FreshDatabaseTest
{
protected:
    int calendarRows()
    {
        return fresh->ReadFieldAsInteger(QStringLiteral("select count(*) from CalendarEditView"));
    }
};

TEST_F(BuiltInCalendars, AreMadeExactlyOnceAlsoWithinOneTransaction)
{
    ASSERT_EQ(calendarRows(), 0);
    const qint32 birthdays = EnsureBirthdaysCalendar(*fresh, false);
    EXPECT_EQ(EnsureBirthdaysCalendar(*fresh, false), birthdays);
    // Inside the open transaction the first call's row is not yet committed. The second call must
    // still find it, or the calendar would be made twice.
    fresh->StartTransaction(1);
    const qint32 toDos = EnsureToDosCalendar(*fresh, true);
    EXPECT_EQ(EnsureToDosCalendar(*fresh, true), toDos) << "found again before the commit";
    fresh->CommitTransaction(1);
    EXPECT_EQ(EnsureToDosCalendar(*fresh, false), toDos);
    EXPECT_EQ(calendarRows(), 2);
    EXPECT_EQ(fresh->ReadFieldAsInteger(QStringLiteral("select CalendarIndex from CalendarUserDataView where "
                                                       "idCalendar=:P0"),
                                        toDos),
              99);

    // Two calendars exist by now, but birthdays and to-dos are built-in kinds and no place for
    // ordinary events, so a third one is made. Asking again returns that one.
    const qint32 general = EnsureDefaultCalendar(*fresh, 0, false);
    EXPECT_NE(general, birthdays);
    EXPECT_NE(general, toDos);
    EXPECT_EQ(EnsureDefaultCalendar(*fresh, 0, false), general);
    EXPECT_EQ(calendarRows(), 3);

    TCalendarList list(fresh.get());
    list.LoadAll();
    ASSERT_EQ(list.Count(), 3);
    auto *b = static_cast<TCalendar *>(list.FindItem(birthdays));
    auto *g = static_cast<TCalendar *>(list.FindItem(general));
    ASSERT_TRUE(b && g);
    EXPECT_EQ(b->CalendarType(), ctBirthdays);
    EXPECT_EQ(g->Name(), list.NewName() + u'1');

    // Every writable ordinary calendar gone read-only: the next call makes a new one.
    g->SetReadOnly(true);
    list.Store(false);
    const qint32 another = EnsureDefaultCalendar(*fresh, 0, false);
    EXPECT_NE(another, general);
    EXPECT_EQ(calendarRows(), 4);

    // On a shared database, a calendar that another user made read-only for the others is no
    // default for this user's new events.
    {
        TCalendarList mine(fresh.get());
        mine.LoadAll();
        auto *shared = static_cast<TCalendar *>(mine.FindItem(another));
        ASSERT_NE(shared, nullptr);
        shared->SetStatusReadOnly(true);
        mine.Store(false);
    }
    // Kept by another user.
    fresh->ExecWriteSQL(1,
                        QStringLiteral("update Calendars set idEditor=%1 where idCalendar=%2")
                            .arg(fresh->UserID() + 1)
                            .arg(another),
                        false);
    // The rights are shared state changed through a reference, so a copy is kept and put back
    // right after the one call that needs them changed. Otherwise later tests would run with
    // restricted rights.
    const TItemUserRights saved = ItemUserRights();
    ItemUserRights().NetworkMode = true;
    ItemUserRights().FullAccess = false;
    ItemUserRights().WriteMask = 2;
    const qint32 own = EnsureDefaultCalendar(*fresh, 0, false);
    ItemUserRights() = saved;
    EXPECT_NE(own, another);
    EXPECT_EQ(calendarRows(), 5);
}

TEST_F(BuiltInCalendars, AccountsAndSeriesAndLocations)
{
    // An account that exists keeps its name: the second call returns the same id and "Other" is
    // not taken over.
    EXPECT_EQ(EnsureAccount(*fresh, 3, QStringLiteral("Sync")), 3);
    EXPECT_EQ(EnsureAccount(*fresh, 3, QStringLiteral("Other")), 3);
    EXPECT_EQ(AccountName(*fresh, 3, itTask), QStringLiteral("Sync"));
    EXPECT_TRUE(AccountName(*fresh, 9, itTask).isEmpty());
    EXPECT_TRUE(SeriesMemberIDs(*fresh, QStringLiteral("12345"), true).isEmpty());
    EXPECT_THROW(SeriesMemberIDs(*fresh, QStringLiteral("1) or (1=1"), true), EConvertError);

    const qint32 calendar = EnsureDefaultCalendar(*fresh, 3, false);
    TBaseTaskList list(fresh.get(), itTask);
    // Four places give two entries: "Berlin" and "berlin" differ only in case and count as one,
    // and the empty place is left out. Which spelling of Berlin survives is left open.
    const char *places[] = {"Berlin", "berlin", "Hamburg", ""};
    for (int i = 0; i < 4; ++i) {
        auto *task = static_cast<TTask *>(list.AddNew(itTask));
        task->SetidCalendar(calendar);
        task->SetStartTime(D + i);
        task->SetEndTime(D + i + 0.5);
        task->SetLocation(QString::fromLatin1(places[i]));
        task->Store(false);
    }
    QStringList history;
    LoadLocationHistory(*fresh, history);
    ASSERT_EQ(history.size(), 2) << history.join(u',').toStdString();
    EXPECT_EQ(history.count(QStringLiteral("Hamburg")), 1);
    SaveLocationList(*fresh, history);
    // The list is kept as a single parameter with its entries joined by CR LF; splitting it must
    // return the same entries in the same order.
    EXPECT_EQ(ReadDatabaseParam(*fresh, QStringLiteral("Locations")).split(QStringLiteral("\r\n")), history);
}

TEST_F(Schedule, AnUpdateThatFindsNoRowIsNoSuccess)
{
    TBaseTaskList list(db.get(), itTask);
    TTask *task = event(list, "vanishing", at(5, 9), at(5, 10));
    task->Store(false);
    // Deleted by another user meanwhile.
    db->ExecWriteSQL(1, QStringLiteral("delete from TaskEditView where idTask=:P0"), task->idItem(), false);
    task->SetTitle(QStringLiteral("edited"));
    // The item was stored before, so this is an update, and it matches no row. Without the
    // exception the user's edit would be lost unnoticed.
    EXPECT_THROW(task->Store(false), EItemVanished);
    EXPECT_TRUE(task->Modified()) << "the edit is still there to save elsewhere";
    // The failed store must not leave its transaction open, since this connection goes on to serve
    // the next tests.
    EXPECT_FALSE(db->InTransaction(1));
}

TEST_F(Schedule, ReadOnlyItemsRefuseTheOrganizerToo)
{
    TBaseTaskList list(db.get(), itTask);
    TTask *task = event(list, "subscribed", at(6, 9), at(6, 10));
    TCategory shared(nullptr);
    shared.SetidCategory(555);
    shared.SetCategoryType(ctGoogleShared);
    task->Category().Assign(&shared, true);
    ASSERT_TRUE(task->NetworkReadOnly());
    // Creating and filling the event has marked it as changed. Clearing the mark here lets the
    // last check speak only for the two setters that follow.
    task->SetModified(false);
    // The setters raise nothing on a read-only item; they just leave the old value in place. The
    // event is never stored, so it leaves no row behind.
    task->SetOrganizerEMail(QStringLiteral("boss@example.org"));
    task->SetTitle(QStringLiteral("changed"));
    EXPECT_TRUE(task->OrganizerEMail().isEmpty());
    EXPECT_EQ(task->Title(), QStringLiteral("subscribed"));
    EXPECT_FALSE(task->Modified());
}

TEST_F(Schedule, StreamOfACombinedListRestoresEachKindWithItsParts)
{
    TBaseTaskList source(db.get(), itTask);
    source.LoadTimeInterval(D, D + 1, ScheduleItems);
    // Three events and two to-dos fall on day 0, as in the period cases.
    ASSERT_EQ(source.Count(), 5);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    source.StoreToStream(buffer);
    // Writing leaves the position at the end of the buffer, so it has to go back to the start
    // before reading.
    buffer.seek(0);
    TBaseTaskList copy(db.get(), itTask);
    copy.LoadFromStream(buffer);
    ASSERT_EQ(copy.Count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(copy.Get(i)->ItemType(), source.Get(i)->ItemType());
        EXPECT_EQ(copy.Get(i)->Title(), source.Get(i)->Title());
        EXPECT_EQ(copy.Get(i)->StartTime(), source.Get(i)->StartTime());
        EXPECT_EQ(copy.Get(i)->Reminders().Count(), source.Get(i)->Reminders().Count());
        EXPECT_EQ(copy.Get(i)->Participants().AsText(), source.Get(i)->Participants().AsText());
        EXPECT_EQ(copy.Get(i)->OrganizerEMail(), source.Get(i)->OrganizerEMail());
        // Items from a stream count as changed, unlike those loaded from the database, which start
        // out unmodified.
        EXPECT_TRUE(copy.Get(i)->Modified());
    }
    // Without its last three bytes the stream ends too early, and that must be reported instead of
    // yielding a shortened list.
    buffer.buffer().chop(3);
    buffer.seek(0);
    TBaseTaskList broken(db.get(), itTask);
    EXPECT_THROW(broken.LoadFromStream(buffer), EItemStreamError);
}

TEST_F(Schedule, ItemsForgetCalendarsTheirCalendarListDrops)
{
    {
        // This event stays in the database on day 0, where it would be a sixth item for the stream
        // test and an extra title for the period cases. Those tests stand above this one and so
        // run first in gtest's default order.
        TBaseTaskList own(db.get(), itTask);
        event(own, "calendar link", at(0, 8), at(0, 9))->Store(false);
    }
    // Declared before the task list that links to it, so it is destroyed after that list.
    TCalendarList calendars(db.get());
    calendars.LoadAll();
    TBaseTaskList list(db.get(), itTask);
    list.SetCalendars(&calendars);
    list.LoadTimeInterval(D, D + 1, ScheduleEvents);
    // Other tests of the shared file leave events on that day, in other calendars too.
    TBaseTask *item = nullptr;
    for (int i = 0; i < list.Count(); ++i)
        if (list.Get(i)->Title() == QStringLiteral("calendar link"))
            item = list.Get(i);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->Calendar(), nullptr);
    EXPECT_EQ(item->Calendar()->idCalendar(), calendar);
    // Clearing frees the calendars while the items live on. The list hears of it through the
    // OnClear handler and has its items let go of their pointers.
    calendars.Clear();
    EXPECT_EQ(item->Calendar(), nullptr) << "no pointer to a freed calendar stays behind";
    list.SetCalendars(nullptr);
    EXPECT_FALSE(calendars.OnClear) << "unlinked lists leave no handler behind";
}

// The index is the position among the list's field definitions, not the field's id.
struct FieldCase
{
    int index;
    const char *given;
    const char *stored;
    const char *shown;
};

TEST_F(Schedule, ToDoFieldValuesAreNormalisedStoredAndReadBack)
{
    // Definitions of to-do fields: a yes/no, a check list and a text.
    struct Definition
    {
        const char *name;
        int type;
        const char *values;
    };
    const Definition definitions[] = {
        {"Billable", 3, "yes\r\nno"}, {"Tools", 8, "a\r\nb\r\nc"}, {"Note", 0, ""}};
    // The definitions stay in the shared database, so they are inserted only when no to-do field
    // exists yet.
    if (db->ReadFieldAsInteger(QStringLiteral("select count(*) from TaskFields where ItemType=4")) == 0) {
        db->StartTransaction(1);
        TSQL *sql =
            db->PrepareWriteSQL(1, QStringLiteral("insert into TaskFields (idField,ItemType,Name,FieldType,"
                                                  "FieldValues) values(:P0,4,:P1,:P2,:P3)"));
        for (int i = 0; i < 3; ++i) {
            sql->Params()[0].SetAsInteger(20001 + i);
            sql->Params()[1].SetAsUTF8String(QString::fromLatin1(definitions[i].name));
            sql->Params()[2].SetAsShort(qint16(definitions[i].type));
            sql->Params()[3].SetAsUTF8String(QString::fromLatin1(definitions[i].values));
            sql->ExecQuery();
        }
        db->CommitTransaction(1);
    }

    // Created after the commit above, so that the list finds the three definitions.
    TBaseTaskList list(db.get(), itToDo);
    ASSERT_EQ(list.Fields().Count(), 3);
    const auto index = [&](qint32 id) { return list.Fields().IndexOfField(id, false); };
    auto *item = static_cast<TToDo *>(list.AddNew(itToDo));
    item->SetidList(toDoList());
    item->SetTitle(QStringLiteral("with fields"));
    EXPECT_EQ(item->GetField(index(20001)), QStringLiteral("no")) << "no value reads as the second choice";
    // The check list " b, x , a" becomes "b, a": blanks around entries go, x is not among the
    // choices a, b and c and is dropped, and the given order stays. In the text field the tab
    // turns into a space.
    const FieldCase cases[] = {
        {index(20001), "yes", "yes", "yes"},
        {index(20002), " b, x , a", "b, a", "b, a"},
        {index(20003), "line\tone", "line one", "line one"},
    };
    for (const FieldCase &c : cases)
        item->SetField(c.index, QString::fromLatin1(c.given));
    // Three fields have the indexes 0 to 2, so 3 is the first one out of range.
    EXPECT_THROW(item->SetField(3, QStringLiteral("beyond")), EListError);
    item->Store(false);

    TBaseTaskList loaded(db.get(), itToDo);
    // With the schedule kinds given, even a load by id leaves out a to-do that is not shown in the
    // schedule; the same load without them returns it.
    loaded.Load(QString::number(item->idItem()), ScheduleToDos);
    ASSERT_EQ(loaded.Count(), 0) << "not shown in the schedule";
    loaded.Load(QString::number(item->idItem()));
    ASSERT_EQ(loaded.Count(), 1);
    for (const FieldCase &c : cases) {
        EXPECT_EQ(loaded.Get(0)->GetField(c.index), QString::fromLatin1(c.shown)) << c.given;
        // Reading by id must agree with reading by position, also after the values have been
        // through the database.
        EXPECT_EQ(loaded.Get(0)->GetFieldByID(loaded.Fields().Get(c.index)->idField()),
                  QString::fromLatin1(c.shown));
    }
}

} // namespace
