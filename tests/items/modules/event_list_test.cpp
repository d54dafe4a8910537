// Event lists and event setters against a database made from the schema script.

#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/event_series.h"
#include "items/modules/todo.h"
#include "tests/items/fresh_database.h"

#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

// TDateTime counts days, with the time of day as the fraction, so Day + 1 is the next midnight and
// Day + EncodeTime(9, 0) is nine o'clock on Day.
const TDateTime Day = EncodeDate(2032, 9, 6);

// Events go into the database through store(), each with a list of its own, and the tests then
// load them through other lists. What they check has therefore been through the tables and is not
// left over from the object that was edited.
class EventLists : public FreshDatabaseTest
{
protected:
    // Hands back the id and not the event, because the list that made the event ends with this
    // method. A calendar of 0 leaves the one that AddNew chose.
    qint64 store(const char *title, TDateTime start, TDateTime end, qint32 calendar = 0)
    {
        TTaskList list(fresh.get(), false);
        TTask *event = list.AddNew();
        if (calendar)
            event->SetidCalendar(calendar);
        // Titles should be plain ASCII here: fromLatin1 makes one character of each byte, so an
        // accented UTF-8 literal would come out garbled.
        event->SetTitle(QString::fromLatin1(title));
        // The start goes in before the end, because SetEndTime corrects an end that lies before
        // the start.
        event->SetStartTime(start);
        event->SetEndTime(end);
        event->Store(false);
        return event->idItem();
    }
    // Makes head and members one series the way the series writer leaves it.
    void series(qint64 head, std::initializer_list<std::pair<qint64, int>> members)
    {
        // One prepared statement runs once per row, all inside write transaction 1, so the series
        // is committed as a whole.
        fresh->StartTransaction(1);
        TSQL *sql = fresh->PrepareWriteSQL(
            1, QStringLiteral("update TaskEditView set idParent=:P0,Repeating=:P1 where idTask=:P2"));
        // Gives the row the head as its parent. The head gets its own id there too, which is how a
        // head is told from its occurrences: idTask equals idParent.
        const auto set = [&](qint64 id, int repeating) {
            // Parameters are reached by their position in the statement: 0 is idParent, 1 is
            // Repeating, 2 is idTask.
            sql->Params()[0].SetAsInt64(head);
            sql->Params()[1].SetAsShort(qint16(repeating));
            sql->Params()[2].SetAsInt64(id);
            sql->ExecQuery();
        };
        set(head, 1);
        // The number beside each id is its Repeating value: 1 for an occurrence that follows the
        // series, 2 for one that was changed by itself.
        for (const auto &[id, repeating] : members)
            set(id, repeating);
        fresh->CommitTransaction(1);
    }
    // A set forgets order and duplicates, so a comparison with it cannot notice an event that was
    // loaded twice. Where that matters, check Count() as well.
    static QSet<QString> titles(const TTaskList &list)
    {
        QSet<QString> result;
        for (int i = 0; i < list.Count(); ++i)
            result << list.Get(i)->Title();
        return result;
    }
};

TEST_F(EventLists, NewEventsGetTheDefaultCalendarAndToDosTheToDosCalendar)
{
    const qint64 id = store("plain", Day + EncodeTime(9, 0), Day + EncodeTime(10, 0));
    TTaskList list(fresh.get(), false);
    // A period of 0 to 0 sets no bounds, so the event is found whatever date Day stands for.
    list.LoadAccount(1, 0, 0);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Get(0)->idItem(), id);
    EXPECT_EQ(list.Get(0)->idCalendar(), list.DefaultidCalendar());
    EXPECT_EQ(list.Get(0)->ReadAccess(), list.CalendarAccess(list.DefaultidCalendar()));

    // This to-do is not stored: AddNew must already have given it its kind and its calendar.
    TBaseTask *toDo = list.AddNew(itToDo);
    EXPECT_EQ(toDo->ItemType(), itToDo);
    // Asked after AddNew, so this must return the calendar that AddNew picked and not a second
    // one.
    EXPECT_EQ(toDo->idCalendar(), EnsureToDosCalendar(*fresh, false));
}

TEST_F(EventLists, AccountPeriodAndSeriesLoads)
{
    // The same moment serves as the start of the period and as the end of one event, which puts
    // both edge cases exactly on the boundary.
    const TDateTime from = Day + EncodeTime(10, 0);
    // An event without length at 10:00 belongs to a period that starts at 10:00, while the next
    // one, 9:00 to 10:00, merely touches it and stays out.
    store("point at the start", from, from);
    store("ends at the start", Day + EncodeTime(9, 0), from);
    store("inside", Day + EncodeTime(11, 0), Day + EncodeTime(12, 0));
    // The head starts at 8:00 on Day + 1, after the period loaded first has ended at midnight, so
    // no row of the series shows up in that load.
    const qint64 head = store("head", Day + 1 + EncodeTime(8, 0), Day + 1 + EncodeTime(9, 0));
    const qint64 first = store("occurrence 1", Day + 2 + EncodeTime(8, 0), Day + 2 + EncodeTime(9, 0));
    const qint64 second = store("occurrence 2", Day + 3 + EncodeTime(8, 0), Day + 3 + EncodeTime(9, 0));
    const qint64 changed = store("changed", Day + 4 + EncodeTime(8, 0), Day + 4 + EncodeTime(9, 0));
    // Three single events and these four rows make the seven that the load without a period must
    // find.
    series(head, {{first, 1}, {second, 1}, {changed, 2}});

    TTaskList list(fresh.get(), false);
    list.LoadAccount(1, from, Day + 1);
    EXPECT_EQ(titles(list), (QSet<QString>{QStringLiteral("point at the start"), QStringLiteral("inside")}));
    list.LoadAccount(1, 0, 0);
    EXPECT_EQ(list.Count(), 7) << "no period: every event of the account's calendars";
    // Nothing was stored for account 2. The list held seven events before this call, so a count of
    // 0 also shows that LoadAccount replaces the old content.
    list.LoadAccount(2, 0, 0);
    EXPECT_EQ(list.Count(), 0);

    // Two occurrences without their head bring the head once.
    list.Clear();
    // Load takes ids as one comma-separated text.
    list.Load(QStringLiteral("%1,%2").arg(first).arg(second));
    // With false the missing heads are added: two occurrences and one shared head make 3, where
    // one head per occurrence would make 4.
    list.LoadRepeating(false);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_NE(list.FindItem(head), nullptr);

    // Head and its occurrences: only the head remains.
    TTaskList serie(fresh.get(), false);
    serie.LoadSerie(head);
    ASSERT_EQ(serie.Count(), 4);
    EXPECT_EQ(serie.Get(0)->idItem(), head) << "in time order, the head first";
    // With true the occurrences are dropped in favour of their head, and the changed one with
    // Repeating 2 goes as well: 4 events become 1.
    serie.LoadRepeating(true);
    ASSERT_EQ(serie.Count(), 1);
    EXPECT_EQ(serie.Get(0)->idItem(), head);

    // The ids come back as one comma-separated text. Splitting an empty text still gives one empty
    // part, so a size of 1 would not prove that there is a member.
    EXPECT_EQ(SeriesMemberIDs(*fresh, QString::number(head), false).split(u',').size(), 3);
    EXPECT_EQ(SeriesMemberIDs(*fresh, QString::number(head), true).split(u',').size(), 4);
}

TEST_F(EventLists, ContactFieldAndBusyEvents)
{
    const qint64 busy = store("busy", Day + EncodeTime(8, 0), Day + EncodeTime(9, 0));
    const qint64 birthday = store("birthday", Day, Day + 1);
    // Both columns are set by SQL after the events were stored, so the loads below have to select
    // by what the rows hold.
    fresh->ExecWriteSQL(1, QStringLiteral("update TaskEditView set Exclusive=1 where idTask=:P0"), busy,
                        false);
    fresh->ExecWriteSQL(1, QStringLiteral("update TaskEditView set idContact=77,idField=5 where idTask=:P0"),
                        birthday, false);
    TTaskList list(fresh.get(), false);
    list.LoadExclusive(list.DefaultidCalendar());
    EXPECT_EQ(titles(list), QSet<QString>{QStringLiteral("busy")});
    list.LoadForContactField(77, 5);
    EXPECT_EQ(titles(list), QSet<QString>{QStringLiteral("birthday")});
    // Contact and field must both match: contact 77 has a row for field 5, so asking for field 6
    // finds nothing.
    list.LoadForContactField(77, 6);
    EXPECT_EQ(list.Count(), 0);
    // Loading by calendar looks at neither the busy flag nor the contact link and brings both
    // events.
    list.LoadCalendar(list.DefaultidCalendar());
    EXPECT_EQ(list.Count(), 2);
}

TEST_F(EventLists, EventTimesFollowTheAllDayRules)
{
    // The setters apply these rules in memory; no event is stored in this test.
    TTaskList list(fresh.get(), false);
    TTask *event = list.AddNew();
    event->SetStartTime(Day + EncodeTime(10, 0));
    event->SetEndTime(Day + EncodeTime(11, 0));
    // Switching to all-day widens the event to whole days: 10:00 goes back to midnight of Day, and
    // 11:00 goes on to the next midnight, since the end is the first moment after the event.
    event->SetAllDay(true);
    EXPECT_EQ(event->StartTime(), Day);
    EXPECT_EQ(event->EndTime(), Day + 1);
    event->SetEndTime(Day);
    EXPECT_EQ(event->EndTime(), Day + 1) << "an all-day event lasts at least its day";

    TTask *timed = list.AddNew();
    timed->SetStartTime(Day + EncodeTime(10, 0));
    // A timed event gets no minimum length: an end of 9:00 before a start of 10:00 is raised to
    // 10:00, which leaves an event of zero length.
    timed->SetEndTime(Day + EncodeTime(9, 0));
    EXPECT_EQ(timed->EndTime(), timed->StartTime());
}

TEST_F(EventLists, ChangingAnOccurrenceMarksItChangedAndTouchesItsHead)
{
    const qint64 head = store("head", Day + EncodeTime(8, 0), Day + EncodeTime(9, 0));
    const qint64 member = store("member", Day + 1 + EncodeTime(8, 0), Day + 1 + EncodeTime(9, 0));
    const qint64 single = store("single", Day + 2 + EncodeTime(8, 0), Day + 2 + EncodeTime(9, 0));
    series(head, {{member, 1}});
    // Read after series() has written its rows, so that a later value comes from the Store below
    // and not from the setup.
    const TDateTime before = fresh->ReadFieldAsDateTime(
        QStringLiteral("select LastChanged from TaskEditView where idTask=:P0"), head);

    TTaskList list(fresh.get(), false);
    // The head is left out of the list on purpose of the check: its row must be touched although
    // no object for it is loaded.
    list.Load(QStringLiteral("%1,%2").arg(member).arg(single));
    auto *occurrence = static_cast<TTask *>(list.FindItem(member));
    auto *alone = static_cast<TTask *>(list.FindItem(single));
    ASSERT_TRUE(occurrence && alone);
    ASSERT_EQ(occurrence->Repeating(), 1);
    fresh->StartTransaction(1);
    occurrence->SetTitle(QStringLiteral("moved"));
    alone->SetTitle(QStringLiteral("renamed"));
    // Store(true) runs inside the transaction opened above, whereas the Store(false) calls in
    // these tests are made without one.
    list.Store(true);
    fresh->CommitTransaction(1);
    EXPECT_EQ(occurrence->Repeating(), 2);
    // An event outside any series keeps 0 when it is edited; the step to 2 is for occurrences.
    EXPECT_EQ(alone->Repeating(), 0);
    EXPECT_GT(fresh->ReadFieldAsDateTime(
                  QStringLiteral("select LastChanged from TaskEditView where idTask=:P0"), head),
              before);
    // The object already says 2; this makes sure that the row does too.
    EXPECT_EQ(fresh->ReadFieldAsInteger(QStringLiteral("select Repeating from TaskEditView where idTask=:P0"),
                                        member),
              2);
}

struct SeriesRow
{
    TDateTime start;
    int repeating;
};

// Here the rows come from TTaskRepeatInfo itself and not from series(), so the tests cover the
// writer, its reminders and its exceptions.
class EventSeries : public EventLists
{
protected:
    // Reads the occurrences without the head, which the query leaves out because its idParent is
    // its own id. They are sorted by their present start, so a moved occurrence stands where its
    // new time puts it.
    std::vector<SeriesRow> rows(qint64 head)
    {
        TSQL *sql =
            fresh->PrepareReadSQL(QStringLiteral("select StartTime,Repeating from TaskEditView where "
                                                 "idParent=:P0 and idTask<>idParent order by StartTime"));
        sql->Params()[0].SetAsInt64(head);
        sql->ExecQuery();
        std::vector<SeriesRow> result;
        while (!sql->Eof()) {
            result.push_back({sql->Fields(0).AsDateTime(), sql->Fields(1).AsInteger()});
            sql->Next();
        }
        sql->Close();
        return result;
    }
    // A daily series of four from Day 09:00 to 10:00 with a reminder 15 minutes before.
    TTask *makeSeries(TTaskList &list)
    {
        // The head is made in the caller's list, which must therefore outlive the returned
        // pointer.
        TTask *head = list.AddNew();
        head->SetTitle(QStringLiteral("standup"));
        head->SetStartTime(Day + EncodeTime(9, 0));
        head->SetEndTime(Day + EncodeTime(10, 0));
        // A day has 1440 minutes, so 09:00 becomes 08:45. The 15.0 matters: in whole numbers 15 /
        // 1440 would be 0.
        head->Reminders().AddNew()->SetTime(head->StartTime() - 15.0 / 1440);
        TTaskRepeatInfo &rule = head->RepeatInfo();
        rule.SetStartDate(Day);
        rule.SetRepeatType(rtDaily);
        // The count includes the head: 4 gives the head on Day and occurrences on the three days
        // after it.
        rule.SetOccurCount(4);
        // Storing the rule writes the head's own row too, which is why no separate Store of the
        // head is needed.
        rule.Store(*fresh, false);
        return head;
    }
};

TEST_F(EventSeries, StoringWritesHeadRuleAndOccurrencesWithTheirOwnReminders)
{
    TTaskList list(fresh.get(), false);
    TTask *head = makeSeries(list);
    const std::vector<SeriesRow> stored = rows(head->idItem());
    ASSERT_EQ(stored.size(), 3u);
    for (size_t i = 0; i < stored.size(); ++i) {
        // Row 0 is the day after the head, so index i belongs to Day + i + 1.
        EXPECT_EQ(stored[i].start, Day + int(i) + 1 + EncodeTime(9, 0)) << i;
        EXPECT_EQ(stored[i].repeating, 1);
    }
    EXPECT_EQ(fresh->ReadFieldAsInt64(QStringLiteral("select idParent from TaskEditView where idTask=:P0"),
                                      head->idItem()),
              head->idItem());
    EXPECT_EQ(fresh->ReadFieldAsInteger(QStringLiteral("select count(*) from RepeatInfo where idTask=:P0"),
                                        head->idItem()),
              1);
    // Each occurrence reminds 15 minutes before itself, under a reminder row of its own.
    TTaskList serie(fresh.get(), false);
    serie.LoadSerie(head->idItem());
    ASSERT_EQ(serie.Count(), 4);
    QSet<qint64> ids;
    for (int i = 0; i < serie.Count(); ++i) {
        // The tolerance of 1e-6 day is about 0.09 seconds, enough for rounding but far less than a
        // minute.
        EXPECT_NEAR(serie.Get(i)->Reminder().Time(), serie.Get(i)->StartTime() - 15.0 / 1440, 1e-6) << i;
        ids << serie.Get(i)->Reminder().idReminder();
    }
    // If occurrences shared a reminder row, the set would hold fewer than four ids.
    EXPECT_EQ(ids.size(), 4);

    TTaskList again(fresh.get(), false);
    again.Load(QString::number(head->idItem()));
    ASSERT_EQ(again.Count(), 1);
    // Loading the event does not bring its rule along, so the rule has to be read by a call of its
    // own.
    again.Get(0)->RepeatInfo().Load(*fresh);
    EXPECT_EQ(again.Get(0)->RepeatInfo().OccurCount(), 4);
    EXPECT_EQ(again.Get(0)->RepeatInfo().DateCount(), 4);
}

TEST_F(EventSeries, ExceptionsSurviveStoringTheSeriesAgain)
{
    TTaskList list(fresh.get(), false);
    TTask *head = makeSeries(list);
    TTaskList serie(fresh.get(), false);
    serie.LoadSerie(head->idItem());
    ASSERT_EQ(serie.Count(), 4);
    // The second occurrence is moved by an hour, the third deleted.
    TTask *moved = serie.Get(2);
    // The list is in time order, so index 0 is the head on Day and index 2 is the occurrence on
    // Day + 2; it moves from 09:00 to 10:00.
    moved->SetStartTime(moved->StartTime() + EncodeTime(1, 0));
    ASSERT_NO_THROW(moved->Store(false));
    ASSERT_EQ(moved->Repeating(), 2);
    ASSERT_NO_THROW(serie.DeleteItem(serie.Get(3), false, false));

    TTaskList fresh2(fresh.get(), false);
    fresh2.Load(QString::number(head->idItem()));
    auto *reloaded = static_cast<TTask *>(fresh2.Get(0));
    TTaskRepeatInfo &rule = reloaded->RepeatInfo();
    // The head comes from a new list, so the exceptions must be found from the database alone.
    ASSERT_NO_THROW(rule.LoadToExceptions());
    ASSERT_EQ(rule.Exceptions().size(), 2u);
    // The key is the date of the exception. A Task beside it means a changed occurrence; a null
    // Task means that the date was deleted.
    EXPECT_EQ(rule.Exceptions()[0].Key, RepeatDateKey(Day + 2));
    ASSERT_NE(rule.Exceptions()[0].Task, nullptr);
    EXPECT_EQ(rule.Exceptions()[1].Key, RepeatDateKey(Day + 3));
    EXPECT_EQ(rule.Exceptions()[1].Task, nullptr);

    // Writes the series again around its exceptions. A count of 4 would give three occurrences;
    // Day + 3 is left out as deleted, and Day + 2 keeps its 10:00.
    ASSERT_NO_THROW(rule.StoreFromExceptions(false));
    const std::vector<SeriesRow> stored = rows(head->idItem());
    ASSERT_EQ(stored.size(), 2u) << "the deleted date stays deleted";
    EXPECT_EQ(stored[0].start, Day + 1 + EncodeTime(9, 0));
    EXPECT_EQ(stored[0].repeating, 1);
    EXPECT_EQ(stored[1].start, Day + 2 + EncodeTime(10, 0));
    EXPECT_EQ(stored[1].repeating, 2);

    // Deleting the rule removes the unchanged occurrence on Day + 1 and leaves the changed one. A
    // StartDate of 0 means that the event has no rule.
    rule.Delete(*fresh, false);
    EXPECT_EQ(rule.StartDate(), 0);
    EXPECT_EQ(rows(head->idItem()).size(), 1u) << "the changed occurrence stays with the head";
}

} // namespace
