// The copies between the app's category and event records and local categories and events on a
// real database: every field both ways, all-day and timed events in a zone ahead of UTC, a series
// head with its rule, reminders trimmed and capped, and an event the user may not write.

#include "sync/android/android_qrvl_events.h"

#include "db/database.h"
#include "items/core/categories.h"
#include "items/modules/calendar_list.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/event_series.h"
#include "items/modules/reminders.h"
#include "tests/app/core/scoped_zone.h"
#include "tests/items/fresh_database.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace android_event_copies {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

// Each event a test works with sits in its own TTaskList held by `events`, so the raw TTask
// pointers from newEvent() and reread() stay usable to the end of the test. A test fills a phone
// record, copies it into an event from newEvent(), and where storage matters loads it again
// through reread() into a separate object before copying it back out.
class AndroidEventCopies : public FreshDatabaseTest
{
protected:
    TTask *newEvent()
    {
        events.push_back(std::make_unique<TTaskList>(fresh.get(), false));
        TTask *event = events.back()->AddNew();
        event->SetidCalendar(calendar());
        return event;
    }
    // Loads the event into a list of its own, so the checks see what the database holds and not
    // what the stored object still has in memory. A wrong count is only an EXPECT, because ASSERT
    // macros cannot be used in a function that returns a value; the caller therefore has to check
    // for nullptr before using the result.
    TTask *reread(qint64 Id)
    {
        events.push_back(std::make_unique<TTaskList>(fresh.get(), false));
        events.back()->Load(QString::number(Id));
        EXPECT_EQ(events.back()->Count(), 1);
        return events.back()->Count() == 1 ? events.back()->Get(0) : nullptr;
    }
    qint32 calendar()
    {
        // Zero means no calendar has been made yet. The first call stores one and keeps only its
        // id, read after Store(); the list itself ends with this block, and later events share
        // that calendar.
        if (!m_calendar) {
            TCalendarList list(fresh.get());
            ::TCalendar *c = list.AddNew();
            c->SetName(QStringLiteral("Phone"));
            c->Store(false);
            m_calendar = c->idCalendar();
        }
        return m_calendar;
    }

    // Held by pointer, so a growing vector moves the pointers and not the lists that earlier
    // events belong to.
    std::vector<std::unique_ptr<TTaskList>> events;

private:
    qint32 m_calendar = 0;
};

TEST_F(AndroidEventCopies, EventsGoToTheDatabaseAndBackFieldByField)
{
    // In a zone ahead of UTC a local midnight falls on the day before in UTC: 1 March 00:00 in
    // Berlin is 28 February 23:00. An all-day date that was converted like a timed one would show
    // up as a shifted day.
    qrvltest::ScopedZone zone("Europe/Berlin");
    struct TCase
    {
        const char *Name;
        bool AllDay;
        TDateTime Starts, Ends;
        int Reminders;
        quint8 RecType;
        int SyncVersion;
    };
    const TCase cases[] = {
        {"timed, three reminders", false, EncodeDate(2030, 6, 3) + EncodeTime(9, 15),
         EncodeDate(2030, 6, 3) + EncodeTime(10, 0), 3, TAnSQRVLEvent::NoRule, 9},
        {"all-day, seven reminders", true, EncodeDate(2030, 3, 1), EncodeDate(2030, 3, 4), 7,
         TAnSQRVLEvent::NoRule, 9},
        {"weekly series head", false, EncodeDate(2030, 1, 7) + EncodeTime(8, 0),
         EncodeDate(2030, 1, 7) + EncodeTime(8, 30), 1, rtWeekly, 10},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TAnSQRVLEvent record(nullptr, nullptr);
        record.ID = 4242;
        record.Title = QStringLiteral("Zoë's review");
        record.Location = QStringLiteral("Room 7");
        record.Notes = QStringLiteral("agenda");
        record.AllDay = c.AllDay;
        record.Starts = c.Starts;
        record.Ends = c.Ends;
        record.Priority = 3;
        record.Completion = 25;
        record.Exclusive = true;
        record.Tags = QStringLiteral("alpha");
        record.Index = 6;
        // The times rise with i, which the comparison by index further down relies on. Three
        // reminders for a 09:15 start lie at 08:45, 08:55 and 09:05.
        for (int i = 0; i < c.Reminders; ++i)
            record.Reminders.push_back(
                std::make_unique<TAnSQRVLReminder>(c.Starts - EncodeTime(0, 10 * (c.Reminders - i))));
        // A series head is marked by being its own parent. Its start date is the whole part of
        // Starts, since a TDateTime counts days and keeps the time of day in the fraction.
        if (c.RecType != TAnSQRVLEvent::NoRule) {
            record.Repeating = 1;
            record.idParent = record.ID;
            record.RecType = c.RecType;
            record.RecStartDate = std::floor(c.Starts);
            record.RecRange = retOccurrence;
            record.RecOccurrences = 8;
            record.RecNumber = 2;
            record.RecWeekMask = 1;
        }

        TTask *event = newEvent();
        // What the event held before; the stored order is by time, so the record's is too.
        for (int i = 0; i < 4; ++i)
            event->Reminders().AddNew()->SetTime(c.Starts - EncodeTime(5, 0));
        // The empty braces pass no id mappings. A head needs none for its parent, because the copy
        // can point the event at itself.
        ASSERT_TRUE(EventFromPhone(record, *event, {}, c.SyncVersion));
        event->Store(false);
        // The rule is stored by a call of its own, and it has to be loaded by one as well before
        // the reread event can be checked for it.
        if (c.RecType != TAnSQRVLEvent::NoRule)
            event->RepeatInfo().Store(*fresh, false);

        TTask *stored = reread(event->idItem());
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->Title(), record.Title);
        EXPECT_EQ(stored->Location(), record.Location);
        EXPECT_EQ(stored->AllDay(), c.AllDay);
        // The tolerance is in days: 1e-6 is a little under a tenth of a second, enough for
        // rounding but not for a wrong minute.
        EXPECT_NEAR(stored->StartTime(), c.Starts, 1e-6);
        EXPECT_NEAR(stored->EndTime(), c.Ends, 1e-6);
        EXPECT_EQ(stored->Priority(), -3) << "the app's highest";
        EXPECT_EQ(stored->Completion(), 25);
        EXPECT_TRUE(stored->Exclusive());
        EXPECT_EQ(stored->TagsRaw(), record.Tags);
        const int kept = std::min(c.Reminders, AnSMaxReminders);
        // Four reminders were there before. With three in the record one old reminder has to go,
        // and with one in the record three have to go; with seven the count is the capped number,
        // but not below the four that existed.
        ASSERT_EQ(stored->Reminders().Count(), std::max(kept, std::min(4, c.Reminders)));
        for (int i = 0; i < kept; ++i)
            EXPECT_NEAR(stored->Reminders().Get(i)->Time(), record.Reminders[size_t(i)]->Time, 1e-6) << i;
        if (c.RecType != TAnSQRVLEvent::NoRule) {
            stored->RepeatInfo().Load(*fresh);
            EXPECT_EQ(stored->idParent(), stored->idItem()) << "the head of its own series";
            EXPECT_EQ(stored->RepeatInfo().RepeatType(), c.RecType);
            EXPECT_EQ(stored->RepeatInfo().OccurCount(), 8);
            EXPECT_EQ(stored->RepeatInfo().Number(), 2);
            EXPECT_EQ(stored->RepeatInfo().WeekMask(), 1);
        }

        // The target starts with nine reminders at time 0, so the copy has to overwrite the ones
        // it needs and remove the rest: three stored reminders must leave exactly three. Its id
        // differs from the first record's 4242, so a parent equal to back.ID can only come from
        // this record itself.
        TAnSQRVLEvent back(nullptr, nullptr);
        back.ID = 777;
        for (int i = 0; i < 9; ++i)
            back.Reminders.push_back(std::make_unique<TAnSQRVLReminder>(0));
        EventToPhone(*stored, back, {}, c.SyncVersion);
        EXPECT_TRUE(back.Changed);
        EXPECT_EQ(back.Title, record.Title);
        EXPECT_EQ(back.Location, record.Location);
        EXPECT_EQ(back.AllDay, c.AllDay);
        EXPECT_NEAR(back.Starts, c.Starts, 1e-6);
        EXPECT_NEAR(back.Ends, c.Ends, 1e-6);
        EXPECT_EQ(back.Priority, 3) << "the program's -3 goes up as it came";
        EXPECT_EQ(back.Completion, 25);
        EXPECT_TRUE(back.Exclusive);
        EXPECT_EQ(back.CategoryID, 0) << "no category";
        EXPECT_EQ(back.Tags, record.Tags);
        ASSERT_EQ(int(back.Reminders.size()), std::min(stored->Reminders().Count(), 9));
        for (int i = 0; i < std::min(stored->Reminders().Count(), AnSMaxReminders); ++i)
            EXPECT_NEAR(back.Reminders[size_t(i)]->Time, stored->Reminders().Get(i)->Time(), 1e-6) << i;
        if (c.RecType != TAnSQRVLEvent::NoRule) {
            EXPECT_EQ(back.Repeating, 1);
            EXPECT_EQ(back.idParent, back.ID);
            EXPECT_EQ(back.RecType, c.RecType);
            EXPECT_EQ(back.RecRange, retOccurrence);
            EXPECT_EQ(back.RecOccurrences, 8);
            EXPECT_EQ(back.RecStartDate, std::floor(c.Starts));
        } else {
            EXPECT_EQ(back.Repeating, 0);
            EXPECT_EQ(back.RecType, TAnSQRVLEvent::NoRule);
        }
    }
}

TEST_F(AndroidEventCopies, CategoriesAndTheirIdsGoBothWays)
{
    // A user who may edit categories, for this test only.
    struct TRestoreRights
    {
        bool ReadOnly;
        // Runs on an early return from a failed ASSERT too, so the flag, which outlives this test,
        // gets its old value back in either case. std::exchange hands over that old value while it
        // sets the flag to false.
        ~TRestoreRights() { CategoriesReadOnly = ReadOnly; }
    } restore{std::exchange(CategoriesReadOnly, false)};
    TCategoryList categories(fresh.get());
    TCategory *category = categories.AddNew();
    TAnSQRVLCategory record(nullptr, nullptr);
    record.Title = QStringLiteral("Urlaub");
    record.Color = 0x00102030;
    record.Index = 4;
    CategoryFromPhone(record, *category);
    categories.Store(false);
    // A second list is loaded, so the name and colour compared below come from the database and
    // not from the object that was just filled.
    TCategoryList reread(fresh.get());
    reread.Load();
    const qint32 id = category->idCategory();
    TCategory *stored = reread.FindCategory(id);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Name(), "Urlaub");
    EXPECT_EQ(stored->Color(), 0x00102030);
    TAnSQRVLCategory back(nullptr, nullptr);
    CategoryToPhone(*stored, back);
    EXPECT_EQ(back.Title, "Urlaub");
    EXPECT_EQ(back.Color, 0x00102030u);
    EXPECT_TRUE(back.Changed);

    // An event takes the mapped category, and goes up with the phone's id of it.
    TAnSEventIds ids;
    // The return value says whether the id is known; the out parameter is filled either way and
    // counts only when the result is true. Phone id 5 and the stored category are the one pair
    // both directions know.
    ids.LocalCategory = [id](qint64 Phone, qint32 &Local) {
        Local = id;
        return Phone == 5;
    };
    ids.PhoneCategory = [id](qint32 Local, qint64 &Phone) {
        Phone = 5;
        return Local == id;
    };
    TAnSQRVLEvent event(nullptr, nullptr);
    event.CategoryID = 5;
    event.Starts = EncodeDate(2030, 2, 2);
    event.Ends = EncodeDate(2030, 2, 3);
    TTask *local = newEvent();
    ASSERT_TRUE(EventFromPhone(event, *local, ids, 10));
    EXPECT_EQ(local->Category().idCategory(), id);
    TAnSQRVLEvent up(nullptr, nullptr);
    EventToPhone(*local, up, ids, 10);
    EXPECT_EQ(up.CategoryID, 5);
    // A phone id the mappings do not know leaves the event's category as it was.
    event.CategoryID = 99;
    ASSERT_TRUE(EventFromPhone(event, *local, ids, 10));
    EXPECT_EQ(local->Category().idCategory(), id);
    // Zero is a statement of its own, the phone saying the event has no category, so it clears
    // what the unknown id 99 had left in place.
    event.CategoryID = 0;
    ASSERT_TRUE(EventFromPhone(event, *local, ids, 10));
    EXPECT_EQ(local->Category().idCategory(), 0);
}

TEST_F(AndroidEventCopies, AMovedOccurrenceKeepsItsSeriesBothWays)
{
    TTask *head = newEvent();
    head->SetTitle(QStringLiteral("Stand-up"));
    head->SetStartTime(EncodeDate(2030, 1, 7) + EncodeTime(8, 0));
    head->SetEndTime(EncodeDate(2030, 1, 7) + EncodeTime(8, 15));
    // The head must be stored first, because the mappings below capture its database id.
    head->Store(false);
    const qint64 headId = head->idItem();
    TAnSEventIds ids;
    ids.LocalEvent = [headId](qint64 Phone, qint64 &Local) {
        Local = headId;
        return Phone == 30;
    };
    ids.PhoneEvent = [headId](qint64 Local, qint64 &Phone) {
        Phone = 30;
        return Local == headId;
    };
    TAnSQRVLEvent record(nullptr, nullptr);
    record.ID = 31;
    record.idParent = 30;
    // Repeating 2 together with a parent other than the record itself describes a moved
    // occurrence; the head of a series carries 1 and its own id.
    record.Repeating = 2;
    record.Title = QStringLiteral("Stand-up, later");
    record.Starts = EncodeDate(2030, 1, 9) + EncodeTime(10, 0);
    record.Ends = EncodeDate(2030, 1, 9) + EncodeTime(10, 15);
    TTask *moved = newEvent();
    ASSERT_TRUE(EventFromPhone(record, *moved, ids, 10));
    // The phone's parent 30 has been translated to the local id of the head, and on the way back
    // the local id becomes 30 again.
    EXPECT_EQ(moved->idParent(), headId);
    EXPECT_EQ(moved->Repeating(), 2);

    TAnSQRVLEvent back(nullptr, nullptr);
    back.RecType = rtDaily; // what the record held before goes
    EventToPhone(*moved, back, ids, 10);
    EXPECT_EQ(back.idParent, 30);
    EXPECT_EQ(back.Repeating, 2);
    EXPECT_EQ(back.RecType, TAnSQRVLEvent::NoRule) << "an occurrence has no rule of its own";
    // Without a mapping of its head the occurrence keeps what it had.
    TAnSQRVLEvent unmapped(nullptr, nullptr);
    unmapped.idParent = 77;
    EventToPhone(*moved, unmapped, {}, 10);
    EXPECT_EQ(unmapped.idParent, 77);
}

TEST_F(AndroidEventCopies, AnEventTheUserMayNotWriteTakesNothing)
{
    TTask *event = newEvent();
    event->SetTitle(QStringLiteral("Mine"));
    event->SetStartTime(EncodeDate(2030, 4, 4) + EncodeTime(9, 0));
    event->SetEndTime(EncodeDate(2030, 4, 4) + EncodeTime(10, 0));
    event->SetStatusReadOnly(true);
    // Makes sure the read-only state took hold; without it the refusal below would prove nothing.
    ASSERT_TRUE(event->StatusReadOnly());
    TAnSQRVLEvent record(nullptr, nullptr);
    record.Title = QStringLiteral("Phone's");
    record.Starts = EncodeDate(2030, 4, 5);
    record.Ends = EncodeDate(2030, 4, 6);
    // The refusal comes as the return value, and it has to come before the first field is written:
    // title and start are both still the event's own afterwards.
    EXPECT_FALSE(EventFromPhone(record, *event, {}, 10));
    EXPECT_EQ(event->Title(), "Mine");
    EXPECT_NEAR(event->StartTime(), EncodeDate(2030, 4, 4) + EncodeTime(9, 0), 1e-6);
}

} // namespace android_event_copies
