// The import of events and to-dos into a real database: re-imports that update instead of
// duplicating, local edits against LAST-MODIFIED, all-day detection, alarms, priorities, feeds with
// their own calendar, busy conflicts answered by a script, cancels that leave nothing, opened
// streams with the editor hooks, and outside files.

#include "exchange/importexport/icalendar/ical_import.h"

#include "exchange/importexport/icalendar/ical_objects.h"

#include "items/modules/calendar_list.h"
#include "items/modules/calendars.h"
#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/participants.h"
#include "items/modules/reminders.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "tests/app/core/scoped_zone.h"
#include "tests/exchange/importexport/icalendar/outside_readers.h"
#include "tests/items/english_texts.h"
#include "tests/items/fresh_database.h"

#include "items/core/attachments.h"
#include "items/core/sync_info.h"
#include "items/core/sync_profiles.h"

#include "app/core/datetime_zone.h"
#include "app/core/language.h"
#include "app/core/progress_status.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

QString vevent(const QString &uid, const QString &start, const QString &end, const QString &summary,
               const QString &extra = {})
{
    QString text = QStringLiteral("BEGIN:VEVENT\r\n");
    // An empty uid leaves the property out altogether, which is how a test gets a component that
    // can only be matched by its times and title.
    if (!uid.isEmpty())
        text += QStringLiteral("UID:") + uid + QStringLiteral("\r\n");
    // The start and end bring their own separator, so that a caller can add parameters:
    // ":20310407T100000" or ";VALUE=DATE:20310407". The extra text is inserted as it is and has to
    // end with a line break, or END:VEVENT would be glued to it.
    text += QStringLiteral("DTSTART") + start + QStringLiteral("\r\nDTEND") + end +
            QStringLiteral("\r\nSUMMARY:") + summary + QStringLiteral("\r\n") + extra +
            QStringLiteral("END:VEVENT\r\n");
    return text;
}

// Has no times of its own; a test that needs DUE or an alarm passes complete lines, each with its
// line break, in extra.
QString vtodo(const QString &uid, const QString &summary, const QString &extra = {})
{
    return QStringLiteral("BEGIN:VTODO\r\nUID:") + uid + QStringLiteral("\r\nSUMMARY:") + summary +
           QStringLiteral("\r\n") + extra + QStringLiteral("END:VTODO\r\n");
}

// The body follows directly after the header lines, so it can also begin with a property of the
// calendar itself, as the invitation test does with METHOD:REQUEST.
QString wrap(const QString &body)
{
    return QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n") + body +
           QStringLiteral("END:VCALENDAR\r\n");
}

void load(iCalObj::TCalendar &doc, const QString &text)
{
    // The parser is given lines without their breaks. A text without any CRLF, such as an error
    // page, arrives as a single line.
    doc.Load(text.split(QStringLiteral("\r\n")));
}

// Replaces the message hook by one that collects the texts, so no test waits for a user. All four
// hooks are process-wide and are saved before the first of them is changed.
class iCalImport : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        m_question = BusyConflictQuestion();
        m_message = iCalImportMessage();
        m_taskEditor = ShowTaskEditorModalHook();
        m_todoEditor = ShowToDoEditorModalHook();
        // Only a question can be answered with yes, and only while answerYes is set; for other
        // notices the text is kept and false returned. The lambda holds a pointer to the fixture,
        // so it must not stay installed after TearDown.
        iCalImportMessage() = [this](TiCalNotice kind, const QString &text, int) {
            messages << text;
            return kind == TiCalNotice::Question && answerYes;
        };
    }
    void TearDown() override
    {
        BusyConflictQuestion() = m_question;
        iCalImportMessage() = m_message;
        ShowTaskEditorModalHook() = m_taskEditor;
        ShowToDoEditorModalHook() = m_todoEditor;
        FreshDatabaseTest::TearDown();
    }

    // Makes an ordinary calendar of the database, which is a different class from the parsed
    // iCalObj::TCalendar. The id is read after Store.
    qint32 calendar(const QString &name)
    {
        TCalendarList list(fresh.get());
        ::TCalendar *c = list.AddNew();
        c->SetName(name);
        c->Store(false);
        return c->idCalendar();
    }

    // A feed run passes 0 as the calendar, since the feed makes and remembers its own;
    // feedCalendar finds it afterwards. The document is parsed anew in each call, so nothing of an
    // earlier run is carried along in memory.
    int importEvents(const QString &body, qint32 idCalendar, TThreadParam *feed = nullptr, TDateTime from = 0,
                     TDateTime to = 0)
    {
        iCalObj::TCalendar doc;
        load(doc, wrap(body));
        return ImportiCalEvents(*fresh, doc, from, to, feed, nullptr, idCalendar);
    }
    int importToDos(const QString &body, qint32 idList, TThreadParam *feed = nullptr)
    {
        iCalObj::TCalendar doc;
        load(doc, wrap(body));
        return ImportiCalToDos(*fresh, doc, 0, 0, feed, nullptr, idList);
    }

    // Each call reads the calendar from the database into a new list. Keep the returned list in a
    // variable while working with its items, because they are reached through it.
    std::unique_ptr<TTaskList> events(qint32 idCalendar)
    {
        auto list = std::make_unique<TTaskList>(fresh.get(), false);
        list->LoadCalendar(idCalendar);
        return list;
    }
    std::unique_ptr<TToDoList> todos(qint32 idList)
    {
        auto list = std::make_unique<TToDoList>(fresh.get(), false);
        list->LoadList(idList);
        return list;
    }
    // The import writes the id of the calendar it has made into the parameters of the feed object,
    // so this works without loading the feed again.
    static qint32 feedCalendar(const TThreadParam &feed)
    {
        return feed.Params().Value(QStringLiteral("idCalendar")).toInt();
    }
    int count(const QString &sql) { return fresh->ReadFieldAsInteger(sql); }

    // A busy event in the calendar.
    qint64 busy(qint32 idCalendar, const QString &title, TDateTime start, TDateTime end)
    {
        TTaskList list(fresh.get(), false);
        TTask *e = list.AddNew();
        e->SetidCalendar(idCalendar);
        e->SetTitle(title);
        e->SetStartTime(start);
        e->SetEndTime(end);
        // The exclusive flag is what makes the event count as busy. The conflict tests look at the
        // same flag later to see whether an answer has cleared it.
        e->SetExclusive(true);
        e->Store(false);
        return e->idItem();
    }

    // Fixes the language of the program's texts while a test runs, so that messages can be
    // compared with English sentences.
    EnglishTexts english;
    QStringList messages;
    // Each test gets its own fixture object, so a test that sets this to false does not influence
    // the next one.
    bool answerYes = true;

private:
    TBusyConflictQuestion m_question;
    TiCalMessageHook m_message;
    TItemEditorHook m_taskEditor;
    TItemEditorHook m_todoEditor;
};

// Times written in these tests without Z or TZID are readings of the local clock. They can
// therefore be compared with Day plus a time of day whatever zone the machine is in.
const TDateTime Day = EncodeDate(2031, 4, 7);

// Imports the same three events twice. Two have a UID and a LAST-MODIFIED, the third has neither,
// so both ways of finding an existing event are used.
TEST_F(iCalImport, SecondImportUpdatesInsteadOfDuplicating)
{
    const qint32 cal = calendar(QStringLiteral("Work"));
    const QString body =
        vevent("a@x", ":20310407T100000", ":20310407T110000", "Review",
               "LAST-MODIFIED:20200101T000000Z\r\n") +
        vevent("b@x", ":20310408T100000", ":20310408T110000", "Lunch", "LAST-MODIFIED:20200101T000000Z\r\n") +
        vevent("", ":20310409T100000", ":20310409T110000", "No uid");
    EXPECT_EQ(importEvents(body, cal), 3);
    auto first = events(cal);
    ASSERT_EQ(first->Count(), 3);
    // The unchanged components are left alone; the one without UID matches by start, end and title.
    EXPECT_EQ(importEvents(body, cal), 1);
    auto second = events(cal);
    ASSERT_EQ(second->Count(), 3);
    // An equal count would also result from deleting and adding again; finding the old ids shows
    // that the events themselves were kept.
    for (int i = 0; i < 3; ++i)
        EXPECT_GE(second->IndexOfItem(first->Get(i)->idItem()), 0);
    // A retitled component without UID is another event.
    importEvents(vevent("", ":20310409T100000", ":20310409T110000", "Renamed"), cal);
    EXPECT_EQ(events(cal)->Count(), 4);
    TSyncInfoList records(fresh.get(), stImpiCal);
    records.Load(1, 1);
    // Only a and b have a record. The events without UID leave none, which is why they have to be
    // matched by their content.
    EXPECT_EQ(records.Count(), 2);
}

// An event is imported, edited here and then offered again with three different stamps. The cases
// build on one another in the same database: the last one overwrites the local edit, so it has to
// stay last.
TEST_F(iCalImport, LocalEditWinsUntilANewerLastModified)
{
    const qint32 cal = calendar(QStringLiteral("Work"));
    const auto body = [](const char *modified, const char *title) {
        return vevent("a@x", ":20310407T100000", ":20310407T110000", title,
                      QStringLiteral("LAST-MODIFIED:") + modified + QStringLiteral("\r\n"));
    };
    ASSERT_EQ(importEvents(body("20200101T000000Z", "From file"), cal), 1);
    {
        // The block ends before the next import, so the loaded list and its objects are gone by
        // the time the import changes the event.
        auto list = events(cal);
        list->Get(0)->SetTitle(QStringLiteral("Edited here"));
        list->Get(0)->Store(false);
    }
    struct Case
    {
        const char *modified;
        int imported;
        const char *title;
    } cases[] = {
        {"20200101T000000Z", 0, "Edited here"}, // unchanged file
        {"20200601T000000Z", 0, "Edited here"}, // changed in the file, but before the import and the edit
        {"20991231T000000Z", 1, "Newer file"},  // newer than both
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.modified);
        // The offered title differs from the stored one in every case. Should the import write an
        // event it has to leave alone, "Older file" would show up as the title.
        EXPECT_EQ(importEvents(body(c.modified, c.imported ? "Newer file" : "Older file"), cal), c.imported);
        auto list = events(cal);
        ASSERT_EQ(list->Count(), 1);
        EXPECT_EQ(list->Get(0)->Title(), QLatin1String(c.title));
    }
}

// Besides plain dates, a span from midnight to midnight counts as all-day. One midnight is not
// enough: neither 00:00 to 12:00 nor 09:00 to 00:00 qualifies.
TEST_F(iCalImport, AllDayDetection)
{
    const qint32 cal = calendar(QStringLiteral("Days"));
    struct Case
    {
        const char *start;
        const char *end;
        bool allDay;
    } cases[] = {
        {";VALUE=DATE:20310407", ";VALUE=DATE:20310408", true},
        {":20310407T000000", ":20310408T000000", true},
        {":20310407T000000", ":20310407T120000", false},
        {":20310407T090000", ":20310408T000000", false},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start + std::string(" ") + c.end);
        // The running number serves as UID and title, so each case becomes an event of its own and
        // can be found in the calendar that all cases share.
        const QString title = QStringLiteral("Case %1").arg(++n);
        ASSERT_EQ(importEvents(vevent(title, c.start, c.end, title), cal), 1);
        auto list = events(cal);
        const int index = list->IndexOfItemBySubject(title);
        ASSERT_GE(index, 0);
        EXPECT_EQ(list->Get(index)->AllDay(), c.allDay);
    }
}

// Offers the same two alarms to an ordinary import and to a feed. The first keeps the DISPLAY
// alarm and passes over the AUDIO one, the feed ends up with no reminder at all.
TEST_F(iCalImport, DisplayAlarmsBecomeRemindersUnlessTheFeedRemovesThem)
{
    const qint32 cal = calendar(QStringLiteral("Alarms"));
    const QString alarms =
        QStringLiteral("BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nDESCRIPTION:Soon\r\n"
                       "END:VALARM\r\nBEGIN:VALARM\r\nACTION:AUDIO\r\nTRIGGER:-PT5M\r\nEND:VALARM\r\n");
    ASSERT_EQ(importEvents(vevent("r@x", ":20310407T100000", ":20310407T110000", "Alarmed", alarms), cal), 1);
    auto list = events(cal);
    ASSERT_EQ(list->Count(), 1);
    TReminderList &reminders = list->Get(0)->Reminders();
    ASSERT_EQ(reminders.Count(), 1);
    // Fifteen minutes before 10:00 is 09:45. Times are fractions of a day held in floating point,
    // so a difference of up to one second, 1 / 86400 of a day, is allowed.
    EXPECT_NEAR(reminders.Get(0)->Time(), Day + EncodeTime(9, 45), 1.0 / 86400);
    EXPECT_EQ(reminders.Get(0)->MessageText(), QLatin1String("Soon"));

    TThreadParamList profiles(fresh.get());
    TThreadParam *feed = profiles.AddNew();
    feed->SetSyncType(stiCalFeed);
    feed->SetName(QStringLiteral("Feed"));
    feed->Store(false);
    // The calendar passed is 0 because the feed makes one; its id is taken from the feed in the
    // next step.
    ASSERT_EQ(importEvents(vevent("f@x", ":20310407T100000", ":20310407T110000", "Fed", alarms), 0, feed), 1);
    auto fed = events(feedCalendar(*feed));
    ASSERT_EQ(fed->Count(), 1);
    EXPECT_EQ(fed->Get(0)->Reminders().Count(), 0);
}

TEST_F(iCalImport, ToDoPriorityAndPastReminders)
{
    const qint32 list = EnsureDefaultToDoList(fresh.get(), 1, false);
    // Each pair is the priority in the file and the one expected in the item. The values run in
    // opposite directions: 1 and 2 become 3, 5 becomes 1, 8 and 9 become -2. No priority, 0, stays
    // 0, and so does 12, which lies outside the range of iCalendar.
    struct Case
    {
        int ical;
        int priority;
    } cases[] = {{1, 3}, {2, 3}, {3, 2}, {4, 2}, {5, 1}, {6, -1}, {7, -1}, {8, -2}, {9, -2}, {0, 0}, {12, 0}};
    QString body;
    for (const Case &c : cases)
        body += vtodo(QStringLiteral("p%1").arg(c.ical), QStringLiteral("Priority %1").arg(c.ical),
                      QStringLiteral("PRIORITY:%1\r\n").arg(c.ical));
    // Both the due time and the alarm lie in the past, and the trigger is a fixed moment and not
    // an offset from the due time.
    body += vtodo(
        "old", "Past reminder",
        "DUE:20200101T100000\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER;VALUE=DATE-TIME:20191231T090000\r\n"
        "DESCRIPTION:Late\r\nEND:VALARM\r\n");
    // Eleven priorities and the old to-do make twelve, the same number that has to remain after
    // the second import at the end.
    ASSERT_EQ(importToDos(body, list), int(std::size(cases)) + 1);
    auto loaded = todos(list);
    for (const Case &c : cases) {
        const int index = loaded->IndexOfItemBySubject(QStringLiteral("Priority %1").arg(c.ical));
        ASSERT_GE(index, 0) << c.ical;
        EXPECT_EQ(loaded->Get(index)->Priority(), c.priority) << c.ical;
    }
    const int old = loaded->IndexOfItemBySubject(QStringLiteral("Past reminder"));
    ASSERT_GE(old, 0);
    TReminderList &reminders = loaded->Get(old)->Reminders();
    // Both outcomes are accepted: no reminder at all, or one that is blank, with the time 0 and no
    // text. What must not survive is the moment in 2019 or the word "Late".
    for (int i = 0; i < reminders.Count(); ++i) {
        EXPECT_EQ(reminders.Get(i)->Time(), 0);
        EXPECT_TRUE(reminders.Get(i)->MessageText().isEmpty());
    }
    // The to-dos come once, however often they are imported.
    importToDos(body, list);
    EXPECT_EQ(todos(list)->Count(), int(std::size(cases)) + 1);
}

// A feed makes its calendar once, deletes what it no longer lists (also events added by hand) and
// deletes nothing when the body was no calendar at all (a cut or failed download).
TEST_F(iCalImport, FeedKeepsItsCalendarInStepWithTheDocument)
{
    TThreadParamList profiles(fresh.get());
    TThreadParam *feed = profiles.AddNew();
    feed->SetSyncType(stiCalFeed);
    feed->SetName(QStringLiteral("Holidays"));
    feed->Params().SetValue(QStringLiteral("Color"), QStringLiteral("255"));
    feed->Store(false);
    // Neither event has a LAST-MODIFIED, so there is nothing to tell the feed that they are
    // unchanged. That is why the second run over the same text counts 2 again.
    const QString two = vevent("h1", ";VALUE=DATE:20310101", ";VALUE=DATE:20310102", "New year") +
                        vevent("h2", ";VALUE=DATE:20311225", ";VALUE=DATE:20311226", "Christmas");
    ASSERT_EQ(importEvents(two, 0, feed), 2);
    const qint32 cal = feedCalendar(*feed);
    ASSERT_NE(cal, 0);
    TCalendarList calendars(fresh.get());
    calendars.Load(QString::number(cal));
    ASSERT_EQ(calendars.Count(), 1);
    EXPECT_EQ(calendars.Get(0)->Name(), QLatin1String("Holidays"));
    EXPECT_EQ(calendars.Get(0)->CalendarType(), ctSubscription);
    // Puts a third event into the calendar of the feed. The next run does not find it in the
    // document and has to delete it, which the count of 2 after that run confirms.
    busy(cal, QStringLiteral("Added by hand"), Day, Day + 0.5);

    ASSERT_EQ(importEvents(two, 0, feed), 2);
    EXPECT_EQ(feedCalendar(*feed), cal);
    // The run's own writes are never later than its mappings, or the next run would take them
    // for edits made here and pass the feed's changes over.
    const QString laterThanMapping =
        QStringLiteral("select count(*) from SyncInfoView S join TaskEditView T on T.idTask=S.idLocalRecord "
                       "where S.idDevice=%1 and T.LastChanged>S.LastChanged")
            .arg(feed->idThreadParam());
    // One mapping for each event of the document, also after two runs; a second set would mean
    // that the repeated import had not recognised its own events.
    EXPECT_EQ(
        count(
            QStringLiteral("select count(*) from SyncInfoView where idDevice=%1").arg(feed->idThreadParam())),
        2);
    EXPECT_EQ(count(laterThanMapping), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TaskEditView where Calendar=%1").arg(cal)), 2);

    iCalObj::TCalendar empty;
    // This is not even an empty calendar, and the difference matters: taking it for a calendar
    // without events would delete everything the feed has brought so far.
    load(empty, QStringLiteral("<html>502 Bad Gateway</html>"));
    EXPECT_EQ(ImportiCalEvents(*fresh, empty, 0, 0, feed, nullptr, 0), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TaskEditView where Calendar=%1").arg(cal)), 2);

    // This time the document is a proper calendar in which h1 is missing, so h1 is deleted and
    // only the event it still lists remains.
    ASSERT_EQ(
        importEvents(vevent("h2", ";VALUE=DATE:20311225", ";VALUE=DATE:20311226", "Christmas"), 0, feed), 1);
    auto left = events(cal);
    ASSERT_EQ(left->Count(), 1);
    EXPECT_EQ(left->Get(0)->Title(), QLatin1String("Christmas"));
}

// To-dos of a feed follow the same course as its events, except that the id of their list is kept
// in the parameter TreeID. The list has to stay the same one over all runs.
TEST_F(iCalImport, FeedToDosGetTheirOwnListAndVanishWithTheFeed)
{
    TThreadParamList profiles(fresh.get());
    TThreadParam *feed = profiles.AddNew();
    feed->SetSyncType(stiCalFeed);
    feed->SetName(QStringLiteral("Chores"));
    feed->Store(false);
    const QString two = vtodo("c1", "Dishes") + vtodo("c2", "Laundry");
    ASSERT_EQ(importToDos(two, 0, feed), 2);
    const qint32 list = feed->Params().Value(QStringLiteral("TreeID")).toInt();
    ASSERT_NE(list, 0);
    // Without LAST-MODIFIED an unchanged to-do is written again, not added again.
    ASSERT_EQ(importToDos(two, 0, feed), 2);
    EXPECT_EQ(feed->Params().Value(QStringLiteral("TreeID")).toInt(), list);
    EXPECT_EQ(todos(list)->Count(), 2);
    // Dishes is no longer listed and has to go, while Laundry is written again and counted as 1.
    ASSERT_EQ(importToDos(vtodo("c2", "Laundry"), 0, feed), 1);
    auto left = todos(list);
    ASSERT_EQ(left->Count(), 1);
    EXPECT_EQ(left->Get(0)->Title(), QLatin1String("Laundry"));
}

// Conflicts with busy events, answered by a script: Skip all asks once and skips the rest, Import
// all asks once and clears the busy flags, Cancel rolls back the whole run.
TEST_F(iCalImport, BusyConflictsFollowTheAnswers)
{
    // Each case has three clashing events and a free one. Skipping leaves only the free one,
    // result 1; importing all gives 4 and clears the three busy flags; cancelling gives -1. Skip
    // differs from skip all just in the number of questions, three against one.
    struct Case
    {
        const char *name;
        int answer;
        int result;
        int asked;
        int busyLeft;
    } cases[] = {
        {"skip all", bcaSkipAll, 1, 1, 3},
        {"import all", bcaImportAll, 4, 1, 0},
        {"skip", bcaSkip, 1, 3, 3},
        {"cancel", bcaCancel, -1, 1, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qint32 cal = calendar(QString::fromLatin1(c.name));
        QString body;
        for (int d = 0; d < 3; ++d) {
            busy(cal, QStringLiteral("Busy %1").arg(d), Day + d + EncodeTime(10, 0),
                 Day + d + EncodeTime(11, 0));
            // Works for the three days used, 7 to 9 April, because the zero before the digit is
            // part of the text.
            const QString date = QStringLiteral("2031040%1").arg(7 + d);
            // The database is shared by all cases, and records are found by UID. The name of the
            // case in the UID keeps the events of one case from being taken for those of the one
            // before. From 10:30 to 11:30 each event overlaps the busy one, 10:00 to 11:00, by
            // half an hour.
            body += vevent(QStringLiteral("%1 c%2").arg(QLatin1String(c.name)).arg(d), ":" + date + "T103000",
                           ":" + date + "T113000", QStringLiteral("Clash %1").arg(d));
        }
        body += vevent(QLatin1String(c.name) + QStringLiteral(" free"), ":20310420T100000",
                       ":20310420T110000", "Free");
        int asked = 0;
        // Counts the questions and expects exactly one conflicting event in each, since every
        // clash has its own day.
        BusyConflictQuestion() = [&](TTask &, const std::vector<TTask *> &conflicts) {
            ++asked;
            EXPECT_EQ(conflicts.size(), 1u);
            return c.answer;
        };
        EXPECT_EQ(importEvents(body, cal), c.result);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(count(QStringLiteral("select count(*) from TaskEditView where Calendar=%1 and Exclusive>0")
                            .arg(cal)),
                  c.busyLeft);
        // The three busy events are always there, and the imported ones are added to them: 4, 7, 4
        // and 3. The -1 of a cancel counts as 0, so it must not leave behind the free event
        // either.
        EXPECT_EQ(count(QStringLiteral("select count(*) from TaskEditView where Calendar=%1").arg(cal)),
                  3 + qMax(c.result, 0));
    }
    TSyncInfoList records(fresh.get(), stImpiCal);
    records.Load(1, 1);
    // One record for each imported event: 1 from skip all, 4 from import all and 1 from skip. The
    // cancelled case adds none, which shows that its records were rolled back as well.
    EXPECT_EQ(records.Count(), 1 + 4 + 1);
}

// A cancel from the progress display has to undo the run just as one from the conflict question
// does, for events and sync records alike.
TEST_F(iCalImport, ProgressCancelLeavesNothing)
{
    const qint32 cal = calendar(QStringLiteral("Cancelled"));
    OpenStatus(QStringLiteral("Import"), 2, true);
    // The status has to be opened first, as it is looked up by the current thread. The flag is set
    // before the import starts, so the import meets it at its first look.
    FindThreadStatus(CurrentStatusThreadId())->Cancel = true;
    EXPECT_EQ(importEvents(vevent("a", ":20310407T100000", ":20310407T110000", "A"), cal), -1);
    CloseStatus();
    EXPECT_EQ(count(QStringLiteral("select count(*) from TaskEditView where Calendar=%1").arg(cal)), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from SyncInfoView")), 0);
}

// A rule with a COUNT from outside walks only the rule's own bounded date list.
TEST_F(iCalImport, HugeCountImportsInBoundedTime)
{
    const qint32 cal = calendar(QStringLiteral("Daily"));
    // Lies on the fourth day of the daily series, 10 April from 9:00. The one expected question
    // shows that later occurrences are compared too, and not just the first.
    busy(cal, QStringLiteral("Busy"), Day + 3 + EncodeTime(9, 0), Day + 3 + EncodeTime(10, 0));
    int asked = 0;
    BusyConflictQuestion() = [&](TTask &, const std::vector<TTask *> &) {
        ++asked;
        return int(bcaImport);
    };
    QElapsedTimer timer;
    timer.start();
    // The count is the largest signed 32-bit number. Walking that many days one by one would take
    // far too long.
    EXPECT_EQ(importEvents(vevent("d", ":20310407T090000", ":20310407T093000", "Stand-up",
                                  "RRULE:FREQ=DAILY;COUNT=2147483647\r\n"),
                           cal),
              1);
    // The limit is one minute, counted in milliseconds. It is not there to measure speed but to
    // tell a bounded walk from one that follows the count.
    EXPECT_LT(timer.elapsed(), 60000);
    EXPECT_EQ(asked, 1);
}

// A stream with more than one item is imported only after a question that names the numbers.
// Declining it has to leave the database untouched.
TEST_F(iCalImport, StreamWithSeveralItemsAsksWithTheCounts)
{
    const QString body = vevent("e1", ":20310407T100000", ":20310407T110000", "One") +
                         vevent("e2", ":20310408T100000", ":20310408T110000", "Two") +
                         vevent("e3", ":20310409T100000", ":20310409T110000", "Three") + vtodo("t1", "Do") +
                         vtodo("t2", "Do more");
    QByteArray bytes = wrap(body).toUtf8();
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    answerYes = false;
    EXPECT_FALSE(ImportIcsStream(*fresh, stream, false, {}, {}));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("The calendar file holds 3 events and 2 to-dos. Import them all?"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TaskEditView")), 0);
    answerYes = true;
    messages.clear();
    // The same buffer is passed again without going back to its start, so the import must not
    // depend on where the first call left it.
    EXPECT_TRUE(ImportIcsStream(*fresh, stream, false, {}, {}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TaskEditView")), 3);
    EXPECT_EQ(count(QStringLiteral("select count(*) from ToDoEditView")), 2);
    // The question comes first, then the notice that the import has finished.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].startsWith(LangText(txtImportFinished)));
}

// Two failures with different texts: a valid calendar that holds nothing, and one that cannot be
// read because a number is expected where "lots" stands. Neither may end in silence.
TEST_F(iCalImport, UnreadableOrEmptyStreamsSayWhy)
{
    QByteArray empty = wrap(QString()).toUtf8();
    QBuffer stream(&empty);
    stream.open(QIODevice::ReadOnly);
    EXPECT_FALSE(ImportIcsStream(*fresh, stream, false, {}, {}));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], LangText(txtNothingToImport));
    messages.clear();
    QByteArray bad = wrap(vtodo("x", "Bad", "PERCENT-COMPLETE:lots\r\n")).toUtf8();
    QBuffer badStream(&bad);
    badStream.open(QIODevice::ReadOnly);
    EXPECT_FALSE(ImportIcsStream(*fresh, badStream, false, {}, {}));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], LangText(txtCannotReadCalendar));
}

// An invitation accepted from a mail: the user's own attendee entry says accepted before the
// editor opens; Cancel in the editor puts the event back as it was, or removes a new one.
TEST_F(iCalImport, InvitationAcceptedThenEditorCancelled)
{
    const QString invitation = QStringLiteral("METHOD:REQUEST\r\n") +
                               vevent("inv@x", ":20310407T100000", ":20310407T110000", "Planning",
                                      "ORGANIZER;CN=\"Boss\":mailto:boss@example.org\r\n"
                                      "ATTENDEE;CN=Me;PARTSTAT=NEEDS-ACTION:mailto:ME@example.org\r\n");
    QByteArray bytes = wrap(invitation).toUtf8();
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    TParticipantStatus seen = tpsNeedsAction;
    QString organizer;
    // The hook loads the event by its id from the database, as an editor would. So the import has
    // to store the event with the accepted status before it opens the editor. The address in the
    // mail is written ME@, the one looked up me@, so case must not matter. Returning true stands
    // for an editor that was saved.
    ShowTaskEditorModalHook() = [&](TDB &db, qint64 id, int) {
        TTaskList list(&db, false);
        list.Load(QString::number(id));
        EXPECT_EQ(list.Count(), 1);
        // A failed EXPECT lets the hook go on, so the access to the first item needs this test of
        // its own.
        if (list.Count() == 1) {
            TParticipant *me = list.Get(0)->Participants().FindByAddress(QStringLiteral("me@example.org"));
            seen = me ? me->Status() : tpsNeedsAction;
            organizer = list.Get(0)->OrganizerName();
        }
        return true;
    };
    ASSERT_TRUE(
        ImportIcsStream(*fresh, stream, true, QStringLiteral("me@example.org"), QStringLiteral("Me")));
    EXPECT_EQ(seen, tpsAccepted);
    EXPECT_EQ(organizer, QLatin1String("Boss"));
    ASSERT_EQ(count(QStringLiteral("select count(*) from TaskEditView")), 1);
    const qint64 id = fresh->ReadFieldAsInt64(QStringLiteral("select idTask from TaskEditView"));

    // The organizer moves the meeting; the user opens it, then cancels the editor.
    QByteArray moved = wrap(QString(invitation)
                                .replace(QStringLiteral("T10"), QStringLiteral("T14"))
                                .replace(QStringLiteral("T11"), QStringLiteral("T15")))
                           .toUtf8();
    // The moved text has the same UID, so it meets the event stored above; only its hours have
    // changed, from 10 and 11 to 14 and 15.
    QBuffer movedStream(&moved);
    movedStream.open(QIODevice::ReadOnly);
    // Returning false stands for Cancel in the editor.
    ShowTaskEditorModalHook() = [](TDB &, qint64, int) { return false; };
    EXPECT_FALSE(ImportIcsStream(*fresh, movedStream, false, QStringLiteral("me@example.org"), QString()));
    TTaskList list(fresh.get(), false);
    list.Load(QString::number(id));
    ASSERT_EQ(list.Count(), 1);
    // The start is back at 10:00 and not at the 14:00 of the message: cancelling undoes the update
    // but keeps the event, which existed before.
    EXPECT_DOUBLE_EQ(list.Get(0)->StartTime(), Day + EncodeTime(10, 0));

    // A new invitation cancelled in the editor leaves nothing behind.
    QByteArray other = wrap(vevent("new@x", ":20310409T100000", ":20310409T110000", "Other")).toUtf8();
    QBuffer otherStream(&other);
    otherStream.open(QIODevice::ReadOnly);
    // This UID is new to the database, so there is no earlier state to go back to. The event has
    // to be removed, and the count stays at the one from the first invitation.
    EXPECT_FALSE(ImportIcsStream(*fresh, otherStream, true, {}, {}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TaskEditView")), 1);
}

// A file python3-icalendar writes with New York clock times (TZID before VALUE=DATE-TIME) lands on
// the same moments here, in a computer east of UTC; UTC, floating and all-day values beside them.
TEST_F(iCalImport, ZonedTimesOfAnOutsideWriterLandAtTheirMoments)
{
    // A zone that differs from both New York and UTC lets a mix-up of the three show up as a shift
    // of hours.
    const qrvltest::ScopedZone zone("Europe/Berlin");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("zoned.ics"));
    qrvltest::RunIcalOracle({QStringLiteral("zoned"), file});
    // The outside program writes the file. If that step has already reported a failure, the checks
    // below would only add confusing follow-up errors.
    ASSERT_FALSE(::testing::Test::HasFailure());

    const qint32 cal = calendar(QStringLiteral("Zoned"));
    iCalObj::TCalendar doc;
    doc.Load(file);
    ASSERT_EQ(ImportiCalEvents(*fresh, doc, 0, 0, nullptr, nullptr, cal), 5);
    struct Case
    {
        const char *title;
        bool utc; // the times are UTC moments, else readings of this computer's clock
        TDateTime start, end;
        bool allDay;
    };
    // The two New York cases differ in their offset: 12:30 UTC is 08:30 there in summer time, and
    // 13:30 UTC is 08:30 in winter. Mid-March is chosen well, because summer time has already
    // begun in New York but not yet in Berlin.
    const Case cases[] = {
        {"ny-summer", true, EncodeDate(2024, 3, 15) + EncodeTime(12, 30),
         EncodeDate(2024, 3, 15) + EncodeTime(13, 45), false},
        {"ny-winter", true, EncodeDate(2024, 1, 15) + EncodeTime(13, 30),
         EncodeDate(2024, 1, 15) + EncodeTime(14, 0), false},
        {"utc", true, EncodeDate(2024, 3, 15) + EncodeTime(8, 30), EncodeDate(2024, 3, 15) + EncodeTime(9, 0),
         false},
        {"floating", false, EncodeDate(2024, 3, 15) + EncodeTime(8, 30),
         EncodeDate(2024, 3, 15) + EncodeTime(9, 0), false},
        {"all-day", false, EncodeDate(2024, 3, 15), EncodeDate(2024, 3, 16), true},
    };
    const auto list = events(cal);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        const int index = list->IndexOfItemBySubject(QString::fromLatin1(c.title));
        ASSERT_GE(index, 0);
        const TTask &event = *list->Get(index);
        // Stored times are local, so those listed as UTC are converted before the comparison.
        // Floating and all-day values are compared as they are, since they name a clock reading
        // and not a moment.
        const auto moment = [&](TDateTime Local) { return c.utc ? qrvl::LocalTimeToUTC(Local) : Local; };
        EXPECT_NEAR(moment(event.StartTime()), c.start, 0.5 / 86400) << event.StartTime();
        EXPECT_NEAR(moment(event.EndTime()), c.end, 0.5 / 86400) << event.EndTime();
        EXPECT_EQ(event.AllDay(), c.allDay);
    }
}

// Runs the sample files that come with python3-icalendar through both imports. Nothing is said
// about the resulting items; what counts is that no file raises an exception or ends with a
// negative result.
TEST_F(iCalImport, OutsideCalendarsImportWithoutError)
{
    const QDir shipped(QStringLiteral("/usr/lib/python3/dist-packages/icalendar/tests"));
    ASSERT_TRUE(shipped.exists()) << "python3-icalendar is needed: tools/install-deps.sh";
    const qint32 cal = calendar(QStringLiteral("Outside"));
    const qint32 list = EnsureDefaultToDoList(fresh.get(), 1, false);
    int files = 0;
    for (const QString &name : shipped.entryList({QStringLiteral("*.ics")})) {
        SCOPED_TRACE(name.toStdString());
        iCalObj::TCalendar doc;
        try {
            doc.Load(shipped.filePath(name));
        } catch (const Exception &) {
            continue; // refused by the reader already; the import never sees it
        }
        // Counts only files that the reader accepted, so the check at the end sees how many really
        // reached the import.
        ++files;
        EXPECT_NO_THROW({
            EXPECT_GE(ImportiCalEvents(*fresh, doc, 0, 0, nullptr, nullptr, cal), 0);
            EXPECT_GE(ImportiCalToDos(*fresh, doc, 0, 0, nullptr, nullptr, list), 0);
        });
    }
    // Without this the test would also pass if the directory held no calendars or the reader
    // refused nearly all of them.
    EXPECT_GT(files, 5);
}

} // namespace
