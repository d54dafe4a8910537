// The merge every kind of the Android sync follows, on the events kind and a real database: the
// rules of a mapped pair (direction, deletions, which side changed and by how much, an item the
// user may not write), the change list's choices, and the work records' look-up by id.

#include "sync/android/android_sync_events.h"

#include "app/core/language.h"
#include "items/core/item_rows_by_id.h"
#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "sync/android/android_server_ext.h"
#include "tests/common/test_support.h"
#include "tests/items/schema_database.h"
#include "tests/sync/android/android_event_fixtures.h"

#include <gtest/gtest.h>

#include <QSet>

#include <memory>
#include <set>

namespace {

using namespace androidevents;

// TDateTime counts in days, so a second is 1/86400 of one. The tests write their time offsets as
// multiples of this.
constexpr TDateTime Second = 1.0 / 86400.0;

TEST(AndroidPhoneItemListTest, TheLastLiveRecordOfAnIdIsFound)
{
    // With no records at all the look-up answers -1, the same as for an id that isn't there.
    TPhoneItemList empty;
    EXPECT_EQ(IndexOfPhoneItem(empty, 7), -1);

    TPhoneItemList one;
    one.Add(7, nullptr, psMapped);
    EXPECT_EQ(IndexOfPhoneItem(one, 7), 0);
    EXPECT_EQ(IndexOfPhoneItem(one, 8), -1);
    // Dropping a record takes it out of the look-up and the live count, so an id whose one record
    // is dropped reads as missing.
    one.Drop(one.Get(0));
    EXPECT_EQ(IndexOfPhoneItem(one, 7), -1);
    EXPECT_EQ(one.LiveCount(), 0);

    // Twice the same id: the last one, and the one before once the last is dropped.
    TPhoneItemList list;
    // The keys land at indexes 0 to 4, so id 3 sits at 0, 2 and 4, and id 9 at 3.
    for (const qint64 key : {3, 5, 3, 9, 3})
        list.Add(key, nullptr, psMapped);
    EXPECT_EQ(IndexOfPhoneItem(list, 3), 4);
    EXPECT_EQ(IndexOfPhoneItem(list, 9), 3);
    // A dropped record keeps its slot: with index 2 dropped, the last 3 is still found at 4 and
    // not at 3. Indexes taken before a drop therefore stay valid.
    list.Drop(list.Get(2));
    EXPECT_EQ(IndexOfPhoneItem(list, 3), 4);
    list.Drop(list.Get(4));
    EXPECT_EQ(IndexOfPhoneItem(list, 3), 0);
    // Index 4 was already dropped, and a second drop must not count twice: five records less the
    // two at 2 and 4 leave three live.
    list.Drop(list.Get(4));
    EXPECT_EQ(list.LiveCount(), 3);
}

TEST(AndroidChangeTestTest, APhoneChangeCountsBeyondFiveSeconds)
{
    const TDateTime map = 46000.5;
    // The phone's time must lie more than five seconds past the mapping's. Exactly five is still
    // no change, so the limit itself belongs to the tolerance.
    EXPECT_FALSE(AnSChangedOnPhone(map + 4 * Second, map));
    EXPECT_FALSE(AnSChangedOnPhone(map + 5 * Second, map));
    EXPECT_TRUE(AnSChangedOnPhone(map + 6 * Second, map));
    // The program's side has no such tolerance: an equal time is no change, but a tenth of a
    // second later already is one.
    EXPECT_FALSE(AnSChangedInProgram(map, map));
    EXPECT_TRUE(AnSChangedInProgram(map + Second / 10, map));
}

TEST(AndroidDateRangeTest, AnEventLiesInTheRangeByItsEndAndStart)
{
    TStringList_ params;
    TDateTime from = 0, to = 0;
    // With neither parameter set, both ends fall back to 9125 days from the given day.
    AnSDateRange(params, 50000, from, to);
    EXPECT_EQ(from, 50000 - 9125);
    EXPECT_EQ(to, 50000 + 9125);
    params.SetValue(QStringLiteral("DateRangeFrom"), QStringLiteral("30"));
    // A value that is no number falls back to the default for its own end, while the other end
    // still uses its 30 days.
    params.SetValue(QStringLiteral("DateRangeTo"), QStringLiteral("x"));
    AnSDateRange(params, 50000, from, to);
    EXPECT_EQ(from, 50000 - 30);
    EXPECT_EQ(to, 50000 + 9125);

    // Against the range 100 to 200, an event counts when it ends after 100 and starts before 200.
    // One ending exactly at 100 is out and so is one starting at 200, yet an event without length
    // at 100 is in. The last row has its end before its start and still counts, by its start of
    // 101.
    const struct
    {
        TDateTime Start, End;
        bool In;
    } cases[] = {{99, 100.5, true},  {99, 100, false},  {100, 100, true},  {150, 150.5, true},
                 {199.5, 201, true}, {200, 201, false}, {101, 100.5, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Start << ".." << c.End);
        EXPECT_EQ(AnSInDateRange(c.Start, c.End, 100, 200), c.In);
    }
}

// Gives each test a schema database with a default calendar, and a phone store that lives in
// memory. Tests that loop over cases share all of it between rounds, which is why they take a new
// device id and clear the store each time.
class AndroidSchemeTest : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        ActivateLanguage(RegisterLanguageFile(qrvltest::sourceDir() + "/resources/languages/English.lng"));
        calendar = EnsureDefaultCalendar(*db, 1, false);
        // A fatal failure in SetUp keeps the test body from running, so no test works with an
        // invalid calendar id.
        ASSERT_GT(calendar, 0);
    }

    qint64 addEvent(const QString &Title, TDateTime Start) { return storeEvent(*db, calendar, Title, Start); }

    // ConflictReplace keeps its default here, and a test that wants the later change to win sets
    // it on the returned copy. The log callback holds the fixture's pointer, so the rules must not
    // outlive the test.
    TAnSRules rules(TSyncDirection Direction, bool DeleteItems)
    {
        TAnSRules r;
        r.Direction = Direction;
        r.DeleteItems = DeleteItems;
        r.Log = [this](const QString &Text) { logged << Text; };
        return r;
    }

    qint32 calendar = 0;
    QStringList logged;
    // Must stay declared before the store: members are built in this order, and the store is
    // constructed with the server.
    TAndroidServerExt server;
    TAnSQRVLEventStore store{server};
    int version = 10;
};

// One mapped pair, or one whose side is gone, through both passes: what happens to either side.
TEST_F(AndroidSchemeTest, AMappedPairFollowsTheProfilesRules)
{
    // Says which side differs from the mapping. The two Gone values keep the mapping but leave out
    // the item or the phone record it points to.
    enum TSide { Neither, Phone, Program, Both, GoneOnPhone, GoneInProgram };
    struct TCase
    {
        TSyncDirection Direction;
        bool DeleteItems;
        TSide Side;
        int PhoneSeconds; // the phone's change after the mapping's store
        bool ReadOnly;
        bool OutOfRange;
        // Compared with all the outcomes found, joined by commas, so a row also fails when
        // something happens in addition to what it expects.
        const char *Expected;
    };
    // Some rows turn on one value. Both sides changed but the phone by only 4 seconds is within
    // the tolerance, so just the program's change counts and it goes "to phone" unasked; at 6
    // seconds the user is asked. When the phone's data win, a change in the program alone is
    // overwritten "from phone", unless the item is read-only. A missing item on the losing side is
    // restored whatever DeleteItems says.
    const TCase cases[] = {
        {sd2Way, true, Neither, -3600, false, false, "nothing"},
        {sd2Way, true, Phone, 4, false, false, "nothing"},
        {sd2Way, true, Phone, 6, false, false, "from phone"},
        {sd2Way, true, Program, -3600, false, false, "to phone"},
        {sd2Way, true, Both, 6, false, false, "asked"},
        {sd2Way, true, Both, 4, false, false, "to phone"},
        {sd2Way, true, Phone, 6, true, false, "to phone"},
        {sd2Way, true, GoneOnPhone, 0, false, false, "deleted here"},
        {sd2Way, false, GoneOnPhone, 0, false, false, "nothing"},
        {sd2Way, true, GoneOnPhone, 0, false, true, "nothing"},
        {sd2Way, true, GoneInProgram, 0, false, false, "deleted on phone"},
        {sd2Way, false, GoneInProgram, 0, false, false, "nothing"},
        {sdFromQRVL, true, Phone, 6, false, false, "to phone"},
        {sdFromQRVL, true, Program, -3600, false, false, "to phone"},
        {sdFromQRVL, true, Both, 6, false, false, "to phone"},
        {sdFromQRVL, true, GoneOnPhone, 0, false, false, "sent again"},
        {sdFromQRVL, false, GoneOnPhone, 0, false, false, "sent again"},
        {sdFromQRVL, true, GoneInProgram, 0, false, false, "deleted on phone"},
        {sdFromQRVL, false, GoneInProgram, 0, false, false, "nothing"},
        {sdToQRVL, true, Phone, 6, false, false, "from phone"},
        {sdToQRVL, true, Program, -3600, false, false, "from phone"},
        {sdToQRVL, true, Both, 6, false, false, "from phone"},
        {sdToQRVL, true, Phone, 4, false, false, "nothing"},
        {sdToQRVL, true, Program, -3600, true, false, "to phone"},
        {sdToQRVL, true, GoneOnPhone, 0, false, false, "deleted here"},
        {sdToQRVL, false, GoneOnPhone, 0, false, false, "nothing"},
        {sdToQRVL, true, GoneInProgram, 0, false, false, "made again"},
        {sdToQRVL, false, GoneInProgram, 0, false, false, "made again"},
    };
    // Ten and a half days ahead lies well inside the 30 days either way that the run covers, while
    // 400 days earlier lies far outside.
    const TDateTime start = qrvl::DateToDateTime(QDate::currentDate()) + 10.5;
    qint32 device = 100;
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << int(c.Direction) << ", delete " << c.DeleteItems
                                        << ", side " << int(c.Side) << ", phone +" << c.PhoneSeconds << " s"
                                        << (c.ReadOnly ? ", read-only" : "")
                                        << (c.OutOfRange ? ", out of range" : "") << ": " << c.Expected);
        // A device id of its own keeps the mappings that earlier rows stored out of this row's
        // Load, which must find exactly one. The first row gets device 101 and phone id 9101.
        ++device;
        const qint64 phoneId = 9000 + device;
        const TDateTime when = c.OutOfRange ? start - 400 : start;
        // For an item gone from the program, the mapping points to an id under which no event was
        // stored. The check after FindItem confirms that it really is missing.
        const qint64 local =
            c.Side == GoneInProgram ? 777000 + device : addEvent(QStringLiteral("Program"), when);
        storeEventMapping(*db, device, phoneId, local);

        TAnSEventRun run(
            db.get(), store, version, [] { return nullptr; }, rules(c.Direction, c.DeleteItems));
        run.From = qrvl::DateToDateTime(QDate::currentDate()) - 30;
        run.To = qrvl::DateToDateTime(QDate::currentDate()) + 30;
        run.Map.Load(device, AnSMapEvents);
        ASSERT_EQ(run.Map.Count(), 1);
        // The zero point for both sides' change times. It is read back from the stored mapping, so
        // that the offsets below are measured from the very value the merge compares with.
        const TDateTime mapTime = run.Map.Get(0)->LastChanged();
        // Stored a minute ago: renewing it now gives a later time.
        ASSERT_LT(mapTime, NowDateTime() - 30 * Second);
        run.Events.LoadCalendar(calendar);
        run.Events.SetDefaultidCalendar(calendar);
        auto *event = dynamic_cast<TTask *>(run.Events.FindItem(local));
        ASSERT_EQ(event != nullptr, c.Side != GoneInProgram);
        // Holds this row's event alone. The calendar can also contain events that earlier rows
        // stored, and those must not take part as unmapped items.
        std::vector<TTask *> mine;
        if (event) {
            const bool programChanged = c.Side == Program || c.Side == Both;
            if (c.ReadOnly)
                event->SetStatusReadOnly(true);
            // An hour before the mapping counts as unchanged and a minute after it as changed.
            event->SetLastChanged(mapTime + (programChanged ? 60 : -3600) * Second);
            mine.push_back(event);
        }
        // Records of the row before are dropped first, so that the search through the store
        // further down sees this row's records only.
        store.Clear();
        TAnSQRVLEvent *record = nullptr;
        if (c.Side != GoneOnPhone) {
            record = addPhoneEvent(store, phoneId, QStringLiteral("Phone"), when,
                                   mapTime + c.PhoneSeconds * Second);
        }
        // An empty list is how the merge learns that the phone no longer has the mapped event.
        std::vector<TAnSQRVLEvent *> phone;
        if (record)
            phone.push_back(record);

        // The ids present before the passes. An item found afterwards under another id must have
        // been made by the merge, which is how "made again" is told apart.
        QSet<qint64> loaded;
        for (int i = 0; i < run.Events.Count(); ++i)
            loaded.insert(run.Events.TQRVLItemList::Get(i)->idItem());
        run.Merge.SetLocal(mine);
        // Items, sent ids and mappings are written in this order within one transaction. The
        // checks below then load new lists from the database, so they see what was stored and not
        // just what is in memory.
        db->StartTransaction(1);
        QStringList ask;
        ASSERT_TRUE(run.Merge.Pass1(phone, ask));
        // The conflicts found are not applied in this test, so a pair that is "asked" about stays
        // as it was on both sides and keeps its mapping.
        ASSERT_TRUE(run.Merge.Pass2(run.Conflicts, run.ConflictRecords));
        run.Events.Store(true);
        run.Merge.TakeSentIds();
        run.Map.Store(true, true);
        db->CommitTransaction(1);

        QStringList outcome;
        if (!run.Conflicts.empty())
            outcome << "asked";
        // Deletion is looked at first, so a deleted record is not also reported as sent. The
        // record starts out titled "Phone", so the title "Program" together with Changed shows
        // that the program's version was copied onto it.
        if (record && record->Deleted)
            outcome << "deleted on phone";
        else if (record && record->Changed && record->Title == QLatin1String("Program"))
            outcome << "to phone";
        // Read back through a new list: the title "Phone" can have reached the stored event only
        // from the phone's record. Read-only items are left out, since the rows expect them to go
        // to the phone instead.
        if (event && !c.ReadOnly && c.Side != GoneOnPhone) {
            TTaskList stored(db.get(), false);
            stored.Load(QString::number(local));
            const auto *again = stored.Count() ? dynamic_cast<TTask *>(stored.FindItem(local)) : nullptr;
            if (again && again->Title() == QLatin1String("Phone"))
                outcome << "from phone";
        }
        if (event && c.Side == GoneOnPhone) {
            TTaskList stored(db.get(), false);
            stored.Load(QString::number(local));
            if (!stored.FindItem(local))
                outcome << "deleted here";
        }
        // The phone's own record is missing in these rows, so the event sent again shows up as
        // another record, marked changed and carrying the program's title.
        for (int i = 0; i < store.QRVLEventCount(); ++i)
            if (store.GetQRVLEvents(i) != record && store.GetQRVLEvents(i)->Changed &&
                store.GetQRVLEvents(i)->Title == QLatin1String("Program"))
                outcome << "sent again";
        for (int i = 0; i < run.Events.Count(); ++i)
            if (TTask *made = run.Events.Get(i); made && !loaded.contains(made->idItem()))
                outcome << "made again";
        if (outcome.isEmpty())
            outcome << "nothing";
        EXPECT_EQ(outcome.join(", ").toStdString(), c.Expected);

        // A pair left alone keeps its stored mapping; a deleted side takes it along.
        TSyncInfoList after(db.get(), stAndroid);
        after.Load(device, AnSMapEvents);
        const QString expected = QString::fromLatin1(c.Expected);
        // The mapping also stays when one side is gone but deletions are off. With sd2Way and
        // DeleteItems false, an event gone on the phone remains here and its mapping still counts
        // one.
        if (expected == "deleted here" || expected == "deleted on phone")
            EXPECT_EQ(after.IndexOfSyncInfo(phoneId, false), -1);
        else if (expected == "nothing" || expected == "asked")
            EXPECT_EQ(after.Count(), 1);
        // Nothing that was left alone is renewed.
        if (expected == "nothing" && after.Count() == 1)
            EXPECT_EQ(after.Get(0)->LastChanged(), mapTime);
    }
}

// The change list's three choices on a pair changed on both sides.
TEST_F(AndroidSchemeTest, TheUsersChoiceDecidesAConflict)
{
    const TDateTime start = qrvl::DateToDateTime(QDate::currentDate()) + 3.5;
    qint32 device = 500;
    for (const int choice : {saKeepLocal, saTakePhone, saSkip}) {
        SCOPED_TRACE(choice);
        ++device;
        const qint64 local = addEvent(QStringLiteral("Program"), start);
        storeEventMapping(*db, device, 42, local);
        TAnSEventRun run(
            db.get(), store, version, [] { return nullptr; }, rules(sd2Way, true));
        run.From = start - 10;
        run.To = start + 10;
        run.Map.Load(device, AnSMapEvents);
        const TDateTime mapTime = run.Map.Get(0)->LastChanged();
        // Stored a minute ago: renewing it now gives a later time.
        ASSERT_LT(mapTime, NowDateTime() - 30 * Second);
        run.Events.LoadCalendar(calendar);
        auto *event = dynamic_cast<TTask *>(run.Events.FindItem(local));
        ASSERT_NE(event, nullptr);
        // The program's change comes 60 seconds after the mapping and the phone's 120 seconds
        // after, so both count as changes and the phone's is the later.
        event->SetLastChanged(mapTime + 60 * Second);
        store.Clear();
        TAnSQRVLEvent *record =
            addPhoneEvent(store, 42, QStringLiteral("Phone"), start, mapTime + 120 * Second);

        const int loadedCount = run.Events.Count();
        run.Merge.SetLocal({event});
        db->StartTransaction(1);
        QStringList ask;
        ASSERT_TRUE(run.Merge.Pass1({record}, ask));
        // The first pass names the phone id of the pair in question, as text. The conflict itself
        // is looked at after the second pass.
        EXPECT_EQ(ask, QStringList{"42"});
        ASSERT_TRUE(run.Merge.Pass2(run.Conflicts, run.ConflictRecords));
        // Fatal on purpose, because the lines below read the first entry.
        ASSERT_EQ(run.Conflicts.size(), 1u);
        // The phone's change is the later one: the list offers it.
        EXPECT_EQ(run.Conflicts[0].Action, saTakePhone);
        EXPECT_TRUE(run.Conflicts[0].ShortText.contains(QStringLiteral("Phone")))
            << run.Conflicts[0].ShortText.toStdString();
        // The temporary event that showed the phone's version is gone again.
        EXPECT_EQ(run.Events.Count(), loadedCount);
        // Replaces the proposed action as the user would in the list, before ApplyConflicts
        // carries it out. The stores come afterwards, so that they write the result of the choice.
        run.Conflicts[0].Action = choice;
        run.Merge.ApplyConflicts(run.Conflicts, run.ConflictRecords);
        run.Events.Store(true);
        run.Map.Store(true, true);
        db->CommitTransaction(1);

        // Keeping the local version copies it to the record and marks that changed. Taking the
        // phone's changes the event and leaves the record unmarked. Skipping leaves both titles as
        // they were.
        EXPECT_EQ(event->Title(),
                  choice == saTakePhone ? QStringLiteral("Phone") : QStringLiteral("Program"));
        EXPECT_EQ(record->Changed, choice == saKeepLocal);
        EXPECT_EQ(record->Title, choice == saKeepLocal ? QStringLiteral("Program") : QStringLiteral("Phone"));
        TSyncInfoList after(db.get(), stAndroid);
        after.Load(device, AnSMapEvents);
        ASSERT_EQ(after.Count(), 1);
        // A skipped pair keeps its old time, so both changes still lie after the mapping and count
        // as changes in a later run. The other two choices settle the pair and move the time
        // forward.
        if (choice == saSkip)
            EXPECT_EQ(after.Get(0)->LastChanged(), mapTime);
        else
            EXPECT_GT(after.Get(0)->LastChanged(), mapTime);
    }
}

// Both sides changed with the later change winning unasked: that side's version goes over, and
// the pair counts as synced from then on.
TEST_F(AndroidSchemeTest, WithConflictReplaceTheLaterChangeWinsAndThePairIsSynced)
{
    const TDateTime start = qrvl::DateToDateTime(QDate::currentDate()) + 4.5;
    qint32 device = 700;
    for (const bool programLater : {true, false}) {
        SCOPED_TRACE(programLater ? "the program's change is later" : "the phone's change is later");
        ++device;
        const qint64 local = addEvent(QStringLiteral("Program"), start);
        storeEventMapping(*db, device, 43, local);
        TAnSRules replace = rules(sd2Way, true);
        // The one rule that differs from the test before: conflicts are decided by the later time
        // and do not reach the change list.
        replace.ConflictReplace = true;
        TAnSEventRun run(
            db.get(), store, version, [] { return nullptr; }, replace);
        run.From = start - 10;
        run.To = start + 10;
        run.Map.Load(device, AnSMapEvents);
        const TDateTime mapTime = run.Map.Get(0)->LastChanged();
        // Stored a minute ago: renewing it now gives a later time.
        ASSERT_LT(mapTime, NowDateTime() - 30 * Second);
        run.Events.LoadCalendar(calendar);
        auto *event = dynamic_cast<TTask *>(run.Events.FindItem(local));
        ASSERT_NE(event, nullptr);
        // The two sides get 120 and 60 seconds, or the reverse. Both values are past the phone's
        // five seconds, so each round is a true conflict and not a change on one side.
        event->SetLastChanged(mapTime + (programLater ? 120 : 60) * Second);
        store.Clear();
        TAnSQRVLEvent *record = addPhoneEvent(store, 43, QStringLiteral("Phone"), start,
                                              mapTime + (programLater ? 60 : 120) * Second);

        run.Merge.SetLocal({event});
        db->StartTransaction(1);
        QStringList ask;
        ASSERT_TRUE(run.Merge.Pass1({record}, ask));
        ASSERT_TRUE(run.Merge.Pass2(run.Conflicts, run.ConflictRecords));
        EXPECT_TRUE(run.Conflicts.empty());
        run.Events.Store(true);
        run.Map.Store(true, true);
        db->CommitTransaction(1);
        const QString winner = programLater ? QStringLiteral("Program") : QStringLiteral("Phone");
        EXPECT_EQ(event->Title(), winner);
        EXPECT_EQ(record->Title, winner);
        // The record is marked for the phone only when the program's version won. If the phone's
        // won, the record already holds the right content.
        EXPECT_EQ(record->Changed, programLater);
        TSyncInfoList after(db.get(), stAndroid);
        after.Load(device, AnSMapEvents);
        ASSERT_EQ(after.Count(), 1);
        EXPECT_GT(after.Get(0)->LastChanged(), mapTime);
    }
}

// Two stored mappings of one phone id (an old pair and the renewed one): the renewed pair is
// synced, and the item of the old one is neither deleted nor lost.
TEST_F(AndroidSchemeTest, AMappingListWithAnOldAndARenewedPairKeepsBothItems)
{
    const TDateTime start = qrvl::DateToDateTime(QDate::currentDate()) + 2.5;
    const qint64 old = addEvent(QStringLiteral("Old"), start);
    const qint64 renewed = addEvent(QStringLiteral("Renewed"), start + 1);
    // Both mappings carry phone id 77 for device 600 and differ in the local item. The renewed one
    // is stored second and is read at index 1 below.
    storeEventMapping(*db, 600, 77, old);
    storeEventMapping(*db, 600, 77, renewed);
    TAnSEventRun run(
        db.get(), store, version, [] { return nullptr; }, rules(sd2Way, true));
    run.From = start - 10;
    run.To = start + 10;
    run.Map.Load(600, AnSMapEvents);
    ASSERT_EQ(run.Map.Count(), 2);
    const TDateTime mapTime = run.Map.Get(1)->LastChanged();
    run.Events.LoadCalendar(calendar);
    std::vector<TTask *> mine;
    for (const qint64 id : {old, renewed}) {
        auto *event = dynamic_cast<TTask *>(run.Events.FindItem(id));
        ASSERT_NE(event, nullptr);
        // Both items and the phone's record are dated an hour before the mapping, so neither side
        // counts as changed. Whatever the merge does here comes from the doubled mapping alone.
        event->SetLastChanged(mapTime - 3600 * Second);
        mine.push_back(event);
    }
    store.Clear();
    // Title and start match the renewed item and not the old one, which starts a day earlier.
    TAnSQRVLEvent *record =
        addPhoneEvent(store, 77, QStringLiteral("Renewed"), start + 1, mapTime - 3600 * Second);

    run.Merge.SetLocal(mine);
    db->StartTransaction(1);
    QStringList ask;
    ASSERT_TRUE(run.Merge.Pass1({record}, ask));
    ASSERT_TRUE(run.Merge.Pass2(run.Conflicts, run.ConflictRecords));
    run.Events.Store(true);
    run.Map.Store(true, true);
    db->CommitTransaction(1);

    EXPECT_TRUE(ItemExistsInDB(*db, old));
    EXPECT_TRUE(ItemExistsInDB(*db, renewed));
    // The one phone event belongs to the renewed pair, so clearing up the old pair must not delete
    // it.
    EXPECT_FALSE(record->Deleted);
    // The old item goes to the phone as a new event of its own.
    int sent = 0;
    for (int i = 0; i < store.QRVLEventCount(); ++i)
        sent +=
            store.GetQRVLEvents(i)->Changed && store.GetQRVLEvents(i)->Title == QLatin1String("Old") ? 1 : 0;
    EXPECT_EQ(sent, 1);
    TSyncInfoList after(db.get(), stAndroid);
    after.Load(600, AnSMapEvents);
    EXPECT_EQ(after.Count(), 2);
    // Looked up by phone id, 77 must lead to the renewed item, so that a later run does not pair
    // the event with the old one again.
    const int pair = after.IndexOfSyncInfo(77, false);
    ASSERT_GE(pair, 0);
    EXPECT_EQ(after.Get(pair)->idLocalRecord(), renewed);
}

} // namespace

namespace {

// A small kind whose deletion frees the program's item, as the lists of groups and field
// definitions do: once deleted, nothing of the pass may look at the item again.
struct TFreedItem
{
    qint64 Id = 0;
    QString Name;
};

} // namespace

TEST_F(AndroidSchemeTest, TheSinglePassNeverLooksAtAnItemItDeleted)
{
    struct TCase
    {
        const char *Name;
        TSyncDirection Direction;
        // The program items 1 and 2; 1 is mapped to a phone record the phone no longer has.
        bool PhoneHasTheNewOne;
        // The names in the order in which they are deleted, as the lists are compared whole.
        QStringList Deleted;
    };
    // Item 1 is mapped to record 701, which the phone lacks, so it is deleted in both rows. Item 2
    // has no mapping: in the first row it survives because record 702 has the same title, and in
    // the second the phone is empty and its data win, so it goes too.
    const TCase cases[] = {
        {"gone on the phone, both ways", sd2Way, true, {"one"}},
        {"gone on the phone, the phone's data win, the unmapped one deleted too",
         sdToQRVL,
         false,
         {"one", "two"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // The addresses of the items that still exist. The pass gets the raw pointers in items,
        // which are not cleared on deletion, so a pass that goes back to a deleted item hands its
        // old address to a callback.
        std::set<const TFreedItem *> live;
        std::vector<std::unique_ptr<TFreedItem>> owned;
        std::vector<TFreedItem *> items;
        for (const auto &[id, name] : {std::pair{qint64(1), "one"}, std::pair{qint64(2), "two"}}) {
            owned.push_back(std::make_unique<TFreedItem>(TFreedItem{id, QString::fromLatin1(name)}));
            items.push_back(owned.back().get());
            live.insert(owned.back().get());
        }
        int touchedDead = 0;
        // Compares the address and reads nothing from the item, so a call with a deleted item is
        // counted instead of running into freed memory. For the same reason Id and Same check the
        // set before they read a field.
        const auto alive = [&](const TFreedItem &Item) {
            if (!live.count(&Item))
                ++touchedDead;
        };
        QStringList deleted;
        TAnSSmallKind<TFreedItem, TAnSQRVLCategory> kind;
        kind.DeleteWord = QStringLiteral("DeleteCategory ");
        kind.Id = [&](const TFreedItem &Item) {
            alive(Item);
            return live.count(&Item) ? Item.Id : qint64(-1);
        };
        // Time 0 keeps the program's side from counting as changed, so only the missing record and
        // the direction decide.
        kind.LastChanged = [&](const TFreedItem &Item) {
            alive(Item);
            return TDateTime(0);
        };
        kind.Same = [&](const TAnSQRVLCategory &Record, const TFreedItem &Item) {
            alive(Item);
            return live.count(&Item) && Record.Title == Item.Name;
        };
        kind.FromPhone = [&](const TAnSQRVLCategory &, TFreedItem &Item) { alive(Item); };
        kind.ToPhone = [&](TFreedItem &Item, TAnSQRVLCategory &) { alive(Item); };
        // The name is copied and the address taken out of the set before the reset, which destroys
        // the item that the reference points to. The slot stays behind as null, so the vector does
        // not shift while it is being walked.
        kind.DeleteLocal = [&](TFreedItem &Item) {
            alive(Item);
            deleted << Item.Name;
            live.erase(&Item);
            for (auto &slot : owned)
                if (slot.get() == &Item)
                    slot.reset();
        };
        std::vector<std::unique_ptr<TAnSQRVLCategory>> records;
        std::vector<TAnSQRVLCategory *> phone;
        if (c.PhoneHasTheNewOne) {
            records.push_back(std::make_unique<TAnSQRVLCategory>(&server, &store));
            records.back()->ID = 702;
            records.back()->Title = QStringLiteral("two");
            phone.push_back(records.back().get());
        }
        TSyncInfoList map(db.get(), stAndroid);
        map.Load(4711, AnSMapCategories);
        // The pair is added in memory only: phone id 701 to item 1. No record with the id 701 is
        // ever put in the phone's list.
        map.Add(701, 1, QString(), QString());
        TAnSMadeRecords<TAnSQRVLCategory> made;
        db->StartTransaction(1);
        EXPECT_TRUE(AnSSinglePass(map, items, phone, kind, rules(c.Direction, true), made));
        // The checks look at the callbacks' counts and names alone, so the database work is undone
        // and the next row starts without it.
        db->RollbackTransaction(1);
        EXPECT_EQ(touchedDead, 0);
        EXPECT_EQ(deleted, c.Deleted);
    }
}

// A paired item that sits the run out (a private one while private items stay home) takes nothing
// from the phone and keeps its mapping's time, so the phone's change is still there to take
// once the item may travel again; any other paired item takes the change and renews its pair.
TEST_F(AndroidSchemeTest, APairThatSitsTheRunOutKeepsThePhonesChangeForLater)
{
    for (const bool sitsOut : {true, false}) {
        SCOPED_TRACE(sitsOut ? "sits out" : "takes part");
        TFreedItem item{1, QStringLiteral("one")};
        int copiedIn = 0, copiedOut = 0;
        TAnSSmallKind<TFreedItem, TAnSQRVLCategory> kind;
        kind.Id = [](const TFreedItem &Item) { return Item.Id; };
        kind.LastChanged = [](const TFreedItem &) { return TDateTime(0); };
        // Says that the contents differ, so the pair cannot be passed over as equal and the
        // phone's change has to be dealt with.
        kind.Same = [](const TAnSQRVLCategory &, const TFreedItem &) { return false; };
        kind.FromPhone = [&](const TAnSQRVLCategory &, TFreedItem &) { ++copiedIn; };
        kind.ToPhone = [&](TFreedItem &, TAnSQRVLCategory &) { ++copiedOut; };
        // Left unset in the other round, which also shows that a kind without this callback lets
        // its items take part.
        if (sitsOut)
            kind.SitsOut = [](const TFreedItem &) { return true; };
        TSyncInfoList map(db.get(), stAndroid);
        map.Load(4800 + int(sitsOut), AnSMapCategories);
        map.Add(801, 1, QString(), QString());
        // Storing first clears the new mapping's changed mark. Without that, the last check could
        // not tell a pair renewed by the pass from one just added.
        map.Store(true, false);
        ASSERT_EQ(map.Count(), 1);
        TAnSQRVLCategory record(&server, &store);
        record.ID = 801;
        // A minute after the mapping is well past the five seconds, while the item's own time is
        // 0, so the phone's side alone has changed.
        record.LastChanged = map.Get(0)->LastChanged() + 60 * Second;
        TAnSMadeRecords<TAnSQRVLCategory> made;
        std::vector<TFreedItem *> items{&item};
        db->StartTransaction(1);
        EXPECT_TRUE(AnSSinglePass(map, items, {&record}, kind, rules(sd2Way, true), made));
        db->RollbackTransaction(1);
        EXPECT_EQ(copiedIn, sitsOut ? 0 : 1);
        EXPECT_EQ(copiedOut, 0);
        // The changed mark stands for a renewed time. An item sitting out must leave it unset:
        // with a renewed time, the phone's change would no longer lie after the mapping and would
        // be lost to later runs.
        EXPECT_EQ(map.Get(0)->Changed(), !sitsOut);
    }
}
