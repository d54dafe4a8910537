// Calendars and events merged between two real files.

#include "tests/exchange/merge/merge_fixture.h"

#include "exchange/merge/merge_events.h"

#include "items/core/item_types.h"
#include "items/modules/calendar_list.h"
#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/event_series.h"
#include "items/modules/participants.h"

#include <QHash>

namespace {

// 2026-03-10, a Tuesday.
constexpr TDateTime Day = 46091;
constexpr TDateTime Hour = 1.0 / 24;

class MergeEvents : public MergeTest
{
protected:
    qint32 addCalendar(TDB &DB, const QString &Name)
    {
        TCalendarList list(&DB);
        list.LoadAll();
        TCalendar *calendar = list.AddNew();
        calendar->SetName(Name);
        list.Store(false);
        return calendar->idCalendar();
    }

    qint64 addEvent(TDB &DB, qint32 Calendar, const QString &Title, const std::function<void(TTask &)> &More = {})
    {
        TTaskList list(&DB, false);
        TTask *event = list.AddNew();
        event->SetTitle(Title);
        event->SetidCalendar(Calendar);
        event->SetStartTime(Day + 9 * Hour);
        event->SetEndTime(Day + 10 * Hour);
        if (More)
            More(*event);
        list.Store(false);
        return event->idItem();
    }

    // A weekly series of four from Day 09:00; the head's id.
    qint64 addSeries(TDB &DB, qint32 Calendar, const QString &Title)
    {
        TTaskList list(&DB, false);
        TTask *head = list.AddNew();
        head->SetTitle(Title);
        head->SetidCalendar(Calendar);
        head->SetStartTime(Day + 9 * Hour);
        head->SetEndTime(Day + 10 * Hour);
        TTaskRepeatInfo &rule = head->RepeatInfo();
        rule.SetStartDate(Day);
        rule.SetRepeatType(rtWeekly);
        rule.SetOccurCount(4);
        rule.Store(DB, false);
        return head->idItem();
    }

    // "calendar/title@day offset:repeating:is head" of every event, sorted.
    QStringList outline(TDB &DB)
    {
        TCalendarList calendars(&DB);
        calendars.LoadAll();
        QHash<qint64, QString> names;
        for (int i = 0; i < calendars.Count(); ++i)
            names.insert(calendars.Get(i)->idCalendar(), calendars.Get(i)->Name());
        TTaskList events(&DB, false);
        events.LoadAll();
        QStringList out;
        for (int i = 0; i < events.Count(); ++i) {
            TTask *e = events.Get(i);
            out.append(names.value(e->idCalendar(), QStringLiteral("?")) + u'/' + e->Title() + u'@' +
                       QString::number(qRound(e->StartTime() - Day)) + u':' + QString::number(e->Repeating()) +
                       (e->Repeating() && e->idParent() == e->idItem() ? QStringLiteral(":head") : QString()));
        }
        out.sort();
        return out;
    }

    QStringList stamps(TDB &DB)
    {
        QStringList out;
        TCalendarList calendars(&DB);
        calendars.LoadAll();
        TTaskList events(&DB, false);
        events.LoadAll();
        for (TQRVLItemList *list : std::initializer_list<TQRVLItemList *>{&calendars, &events})
            for (int i = 0; i < list->Count(); ++i)
                out.append(QString::number(list->Get(i)->idItem()) + u'@' +
                           QString::number(list->Get(i)->LastChanged(), 'f', 8));
        out.sort();
        return out;
    }

    bool mergeEvents(quint8 Mode, const QString &Filter = {}, const TMergeRecords *ContactRecords = nullptr)
    {
        args.Mode = Mode;
        args.Filter = Filter;
        std::unique_ptr<TMergeRecords> records = LoadMergeRecords(mkEvents, *first, *second, stQRVLSync);
        return DbMergeEvents(args, *records, nullptr, nullptr, ContactRecords);
    }
};

TEST_F(MergeEvents, CalendarsAndEventsTravelByModeAndARepeatWritesNothing)
{
    struct Case
    {
        quint8 mode;
        QStringList firstAfter, secondAfter;
        int copied;
    } cases[] = {
        {1, {"Work/Dentist@0:0"}, {"Home/Gym@0:0", "Work/Dentist@0:0"}, 1},
        {2, {"Home/Gym@0:0", "Work/Dentist@0:0"}, {"Home/Gym@0:0"}, 1},
        {3, {"Home/Gym@0:0", "Work/Dentist@0:0"}, {"Home/Gym@0:0", "Work/Dentist@0:0"}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.mode));
        SetUp();
        addEvent(*first, addCalendar(*first, QStringLiteral("Work")), QStringLiteral("Dentist"));
        addEvent(*second, addCalendar(*second, QStringLiteral("Home")), QStringLiteral("Gym"));
        ASSERT_TRUE(mergeEvents(c.mode));
        EXPECT_EQ(outline(*first), c.firstAfter);
        EXPECT_EQ(outline(*second), c.secondAfter);
        EXPECT_EQ(MergedItemCounts[itTask], c.copied);
        EXPECT_EQ(recordCount(*second, mkEvents), c.copied);

        expectRepeatWritesNothing([&] { return mergeEvents(c.mode); }, [this](TDB &DB) { return stamps(DB); }, itTask,
                                  c.copied);
        TearDown();
    }
}

TEST_F(MergeEvents, AWeeklySeriesArrivesAsOneHeadWithItsRuleAndOccurrences)
{
    const qint64 head = addSeries(*first, addCalendar(*first, QStringLiteral("Team")), QStringLiteral("Standup"));
    const QStringList expected{"Team/Standup@0:1:head", "Team/Standup@14:1", "Team/Standup@21:1",
                               "Team/Standup@7:1"};
    ASSERT_EQ(outline(*first), expected);
    ASSERT_TRUE(mergeEvents(MergeFirstToSecond, QString::number(head)));
    EXPECT_EQ(outline(*second), expected);
    EXPECT_EQ(MergedItemCounts[itTask], 1);
    EXPECT_EQ(recordCount(*second, mkEvents), 4);

    // The new head has a rule of its own and the occurrences hang under it.
    TTaskList copies(second.get(), false);
    copies.LoadAll();
    qint64 newHead = 0;
    for (int i = 0; i < copies.Count(); ++i)
        if (copies.Get(i)->idParent() == copies.Get(i)->idItem())
            newHead = copies.Get(i)->idItem();
    ASSERT_NE(newHead, 0);
    for (int i = 0; i < copies.Count(); ++i)
        EXPECT_EQ(copies.Get(i)->idParent(), newHead);
    EXPECT_EQ(second->ReadFieldAsInteger(QStringLiteral("select count(*) from RepeatInfo where idTask=:P0"), newHead),
              1);
    EXPECT_EQ(second->ReadFieldAsInteger(QStringLiteral("select count(*) from RepeatInfo")), 1);

    const QStringList secondStamps = stamps(*second);
    ClearMergeCounts();
    ASSERT_TRUE(mergeEvents(MergeFirstToSecond));
    EXPECT_EQ(stamps(*second), secondStamps);
    EXPECT_EQ(outline(*second), expected);
    EXPECT_EQ(MergedItemCounts[itTask], 0);
}

TEST_F(MergeEvents, ParticipantsOfUnexportedContactsAreLeftOut)
{
    const qint64 ann = addContact(*first, QStringLiteral("Ann"), QStringLiteral("A"));
    const qint64 bob = addContact(*first, QStringLiteral("Bob"), QStringLiteral("B"));
    args.Filter = QString::number(ann);
    ASSERT_TRUE(mergeContacts(MergeFirstToSecond));
    args.Filter.clear();
    addEvent(*first, addCalendar(*first, QStringLiteral("Meetings")), QStringLiteral("Kick-off"), [&](TTask &e) {
        for (const auto &[name, contact] : std::initializer_list<std::pair<const char *, qint64>>{
                 {"Ann", ann}, {"Bob", bob}, {"Guest", 0}}) {
            TParticipant *p = e.Participants().AddNew();
            p->SetName(QString::fromLatin1(name));
            p->SetEmail(QString::fromLatin1(name).toLower() + QStringLiteral("@example.org"));
            p->SetidContact(contact);
        }
    });
    std::unique_ptr<TMergeRecords> contactRecords = LoadMergeRecords(mkContacts, *first, *second, stQRVLSync);
    ASSERT_TRUE(mergeEvents(MergeFirstToSecond, {}, contactRecords.get()));

    TTaskList copies(second.get(), false);
    copies.LoadAll();
    ASSERT_EQ(copies.Count(), 1);
    qint64 annCopy = 0;
    ASSERT_TRUE(contactRecords->FindID(ann, annCopy));
    QStringList seen;
    for (int i = 0; i < copies.Get(0)->Participants().Count(); ++i) {
        const TParticipant *p = copies.Get(0)->Participants().Items(i);
        seen.append(p->Name() + u':' + (p->idContact() == annCopy ? QStringLiteral("partner")
                                                                   : QString::number(p->idContact())));
    }
    seen.sort();
    EXPECT_EQ(seen, (QStringList{"Ann:partner", "Guest:0"}));
}

TEST_F(MergeEvents, AnEventWhoseCalendarHasNoPartnerLandsInTheDefaultCalendar)
{
    const qint64 id = addEvent(*first, addCalendar(*first, QStringLiteral("Private")), QStringLiteral("Walk"));
    TTaskList from(first.get(), false);
    from.Load(QString::number(id));
    ASSERT_EQ(from.Count(), 1);
    TTaskList to(second.get(), false);
    TTask *added = to.AddNew();
    std::unique_ptr<TMergeRecords> calendars = LoadMergeRecords(mkCalendars, *first, *second, stQRVLSync);
    TEventCopy how;
    how.CalendarRecords = calendars.get();
    second->StartTransaction(1);
    CopyEventAcross(*from.Get(0), *added, how);
    to.Store(true);
    second->CommitTransaction(1);
    EXPECT_EQ(added->idCalendar(), EnsureDefaultCalendar(*second, LocalCalendarAccount, false));
    EXPECT_NE(added->idCalendar(), from.Get(0)->idCalendar());
}

TEST_F(MergeEvents, ASeriesThatStoppedRepeatingRemovesThePartnersRule)
{
    const qint64 head = addSeries(*first, addCalendar(*first, QStringLiteral("Team")), QStringLiteral("Sync"));
    ASSERT_TRUE(mergeEvents(MergeFirstToSecond));
    ASSERT_EQ(second->ReadFieldAsInteger(QStringLiteral("select count(*) from RepeatInfo")), 1);
    {
        TTaskList list(first.get(), false);
        list.Load(QString::number(head));
        ASSERT_EQ(list.Count(), 1);
        list.Get(0)->RepeatInfo().Delete(*first, false);
        list.Get(0)->SetRepeating(0);
        list.Get(0)->SetLastChanged(list.Get(0)->LastChanged() + 1);
        list.Store(false);
    }
    ClearMergeCounts();
    ASSERT_TRUE(mergeEvents(MergeFirstToSecond));
    EXPECT_EQ(second->ReadFieldAsInteger(QStringLiteral("select count(*) from RepeatInfo")), 0);
    EXPECT_TRUE(outline(*second).contains(QStringLiteral("Team/Sync@0:0"))) << outline(*second).join(u',').toStdString();
}

TEST_F(MergeEvents, EqualEventsInPairedCalendarsPairAndAReadOnlyCalendarIsNotOverwritten)
{
    constexpr TDateTime Stamp = Day - 30;
    auto calendarColor = [](TDB &DB, const QString &Name) {
        TCalendarList list(&DB);
        list.LoadAll();
        for (int i = 0; i < list.Count(); ++i)
            if (list.Get(i)->Name() == Name)
                return list.Get(i)->Color();
        return -1;
    };
    for (TDB *db : {first.get(), second.get()}) {
        TCalendarList list(db);
        list.LoadAll();
        TCalendar *calendar = list.AddNew();
        calendar->SetName(QStringLiteral("Work"));
        calendar->SetColor(db == first.get() ? 0xFF0000 : 0x00FF00);
        calendar->SetReadOnly(db == second.get());
        list.Store(false);
        addEvent(*db, calendar->idCalendar(), QStringLiteral("Dentist"), [](TTask &e) { e.SetLastChanged(Stamp); });
    }
    ASSERT_TRUE(mergeEvents(MergeFirstToSecond));
    EXPECT_EQ(outline(*second), QStringList{QStringLiteral("Work/Dentist@0:0")});
    EXPECT_EQ(MergedItemCounts[itTask], 0);
    EXPECT_EQ(SkippedItemCounts[itTask], 1);
    EXPECT_EQ(recordCount(*second, mkEvents), 1);
    EXPECT_EQ(recordCount(*second, mkCalendars), 1) << "the read-only calendar is still paired";
    EXPECT_EQ(calendarColor(*second, QStringLiteral("Work")), 0x00FF00);
}

TEST_F(MergeEvents, CancelOrErrorInTheEventWalkLeavesNoneOfItsWrites)
{
    for (const auto action : {InterruptingWindow::Cancel, InterruptingWindow::Fail}) {
        SCOPED_TRACE(int(action));
        SetUp();
        const qint32 work = addCalendar(*first, QStringLiteral("Work"));
        addSeries(*first, work, QStringLiteral("Standup"));
        addEvent(*first, work, QStringLiteral("Dentist"));
        const qint32 home = addCalendar(*second, QStringLiteral("Home"));
        for (const char *title : {"Gym", "Pool", "Run", "Yoga", "Bike"})
            addEvent(*second, home, QLatin1String(title));
        // The calendars are merged (and kept) before the events.
        ASSERT_TRUE(mergeEvents(MergeFirstToSecond, QStringLiteral("0")));
        const QStringList firstBefore = outline(*first), secondBefore = outline(*second);
        const int recordsBefore = recordCount(*second, mkEvents);

        // The walk over the five events of the second file stops at the third.
        StatusWindowFactory = [&] { return std::make_unique<InterruptingWindow>(2, 5, action); };
        OpenStatus(QStringLiteral("Merge"), 0, true);
        if (action == InterruptingWindow::Fail)
            EXPECT_THROW(mergeEvents(MergeBothWays), Exception);
        else
            EXPECT_FALSE(mergeEvents(MergeBothWays));
        CloseStatus();
        StatusWindowFactory = nullptr;
        EXPECT_FALSE(first->InTransaction(1));
        EXPECT_FALSE(second->InTransaction(1));
        EXPECT_EQ(outline(*first), firstBefore);
        EXPECT_EQ(outline(*second), secondBefore);
        EXPECT_EQ(recordCount(*second, mkEvents), recordsBefore);

        ASSERT_TRUE(mergeEvents(MergeBothWays));
        EXPECT_EQ(outline(*first), outline(*second));
        EXPECT_EQ(outline(*first).size(), 4 + 1 + 5);
        TearDown();
    }
}

} // namespace
