// Events filled from templates, copied through the item stream (alone and in a list), stored with
// their attachments and described in full text, against a database made from the schema script.

#include "items/modules/calendar_list.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/event_series.h"
#include "tests/items/modules/module_database.h"

#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/categories.h"
#include "items/core/item_stream.h"
#include "items/core/templates.h"

#include "app/utils/date_texts.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <functional>
#include <memory>

namespace {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

// Times count in days, so Today + EncodeTime(9, 0) is nine o'clock and Today + 1 the next
// midnight. The full-text test spells this date out as 2037-10-21, so the two must change
// together.
const TDateTime Today = EncodeDate(2037, 10, 21);
// One minute as a fraction of a day, which has no exact binary form. Times reckoned with it are
// therefore compared within 1e-6 of a day, about a tenth of a second.
constexpr double Minute = 1.0 / 1440;

// The event exists in memory only and has no row until it or its list is stored. Its times are
// left to the caller.
TTask *AddEvent(TTaskList &List, qint32 idCalendar, const QString &Title)
{
    TTask *event = List.AddNew();
    event->SetidCalendar(idCalendar);
    event->SetTitle(Title);
    return event;
}

// Today and the display formats are program-wide: each test leaves them as it found them.
class EventItems : public ModuleDatabaseTest
{
protected:
    // The clock is replaced after the base has set up and put back before the base tears down, so
    // both base steps run under the program's usual clock.
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        m_clock = std::make_unique<ScopedScheduleClock>(Today);
    }
    void TearDown() override
    {
        // Reset by hand because the member would otherwise live until the fixture is destroyed,
        // which happens after the base's TearDown.
        m_clock.reset();
        ModuleDatabaseTest::TearDown();
    }

    // Each line is one "Key=value" pair of the template. The template is not stored and goes away
    // with its list on return, so whatever Assign takes over must not point back into it.
    void apply(TTask &Event, const QStringList &Lines)
    {
        TTemplateList templates(db.get());
        TTemplate *t = templates.AddNew();
        t->SetTemplateType(ttTask);
        t->SetText(Lines);
        Event.Assign(*t);
    }

    // A calendar of its own, so that tests on the shared file do not meet each other's events.
    qint32 calendar(const QString &Name, quint64 Access = AccessEverybody)
    {
        TCalendarList list(db.get());
        TCalendar *made = list.AddNew();
        made->SetName(Name);
        made->SetAccess(Access);
        list.Store(false);
        // The id is read while the list that made the calendar is still alive, and after the store
        // that gives the calendar its row.
        return made->idCalendar();
    }

    // The event as a new list reads it from its row.
    std::unique_ptr<TTaskList> reload(qint64 id)
    {
        // The list is returned rather than the event, because the caller has to keep the list
        // alive for as long as it uses an event from it. Callers check Count() before Get(0), as
        // an id without a row has no event to give.
        auto list = std::make_unique<TTaskList>(db.get(), false);
        list->Load(QString::number(id));
        return list;
    }

private:
    std::unique_ptr<ScopedScheduleClock> m_clock;
};

// --- templates ---

struct TemplateTimes
{
    const char *name;
    QStringList lines;
    TDateTime start;
    // For an all-day event this is the midnight after its last day: Today + 1 for one day, Today +
    // 2 for two.
    TDateTime end;
    bool allDay;
    QList<int> reminderLeads; // minutes before the start
};

// Each case starts from an event that already has times and a reminder, so the test shows what a
// template replaces as well as what it fills in.
TEST_F(EventItems, TemplateTimesAllDayAndReminders)
{
    // Three days off the clock's date, so that times wrongly kept from the event cannot pass for
    // times taken from the template.
    const TDateTime before = Today - 3 + EncodeTime(10, 0);
    // StartTime and Duration count minutes: 540 is 9:00, and 540 + 90 = 630 gives an end at 10:30.
    // Without an AllDay key, an event is all-day when it runs from midnight to midnight; 1320 +
    // 120 = 1440 also ends at midnight but starts at 22:00, so it stays timed. An AllDay key
    // decides over the times. In the reminder case Reminder2 is missing, so Reminder3 is not
    // reached. Without StartTime, Duration is ignored too and the old hour stays.
    const TemplateTimes cases[] = {
        {"start and duration",
         {"StartTime=540", "Duration=90"},
         Today + EncodeTime(9, 0),
         Today + EncodeTime(10, 30),
         false,
         {}},
        {"midnight to midnight is all-day", {"StartTime=0", "Duration=1440"}, Today, Today + 1, true, {}},
        {"two whole days stay two days", {"StartTime=0", "Duration=2880"}, Today, Today + 2, true, {}},
        {"all-day asked for", {"StartTime=540", "Duration=60", "AllDay=1"}, Today, Today + 1, true, {}},
        {"all-day refused", {"StartTime=0", "Duration=1440", "AllDay=0"}, Today, Today + 1, false, {}},
        {"a timed span up to midnight",
         {"StartTime=1320", "Duration=120"},
         Today + EncodeTime(22, 0),
         Today + 1,
         false,
         {}},
        {"reminders until the first missing key",
         {"StartTime=600", "Duration=30", "Reminder=15", "Reminder1=60", "Reminder3=5"},
         Today + EncodeTime(10, 0),
         Today + EncodeTime(10, 30),
         false,
         {15, 60}},
        {"without a start the times stay",
         {"Duration=90", "Reminder=15"},
         before,
         before + EncodeTime(1, 0),
         false,
         {15}},
    };
    for (const TemplateTimes &c : cases) {
        SCOPED_TRACE(c.name);
        TTaskList list(db.get(), false);
        TTask *event = list.AddNew();
        event->SetStartTime(before);
        event->SetEndTime(before + EncodeTime(1, 0));
        // This reminder has to go in each case, even where the template names none: those cases
        // expect a count of 0, not 1.
        event->Reminders().AddNew()->SetTime(before - 1);
        apply(*event, c.lines);
        EXPECT_DOUBLE_EQ(event->StartTime(), c.start);
        // The end may be reached by a different sum than the expected one, so a rounding
        // difference of 1e-9 of a day, under a tenth of a millisecond, is let through.
        EXPECT_NEAR(event->EndTime(), c.end, 1e-9);
        EXPECT_EQ(event->AllDay(), c.allDay);
        // Stops the test on a wrong count, since the loop below would otherwise ask for reminders
        // that are not there.
        ASSERT_EQ(event->Reminders().Count(), c.reminderLeads.size()) << "the earlier reminder is gone";
        for (int i = 0; i < c.reminderLeads.size(); ++i)
            EXPECT_NEAR(event->Reminders().Get(i)->Time(), event->StartTime() - c.reminderLeads[i] * Minute,
                        1e-6);
    }
}

// Each check gets both events but looks at one: the two rule cases read the assigned event, the
// others the stored one, which proves the template and the row together.
struct TemplateField
{
    const char *name;
    QStringList lines;
    // The event as the template left it, and the same event read back from its row.
    std::function<void(TTask &assigned, TTask &stored)> check;
};

TEST_F(EventItems, TemplateFieldsCarriedAndNotCarried)
{
    // Two calendars tell the outcomes apart: the event starts in home, so finding it in team means
    // that the template's calendar won.
    const qint32 home = calendar(QStringLiteral("Home"));
    const qint32 team = calendar(QStringLiteral("Team"));
    TCategoryList categories(db.get());
    categories.Load(TCategoryTypes{ctCategory});
    // The category case needs an id that exists in the database, in contrast to the 99999 of the
    // unknown one, and Get(0) needs a list that is not empty.
    ASSERT_GT(categories.Count(), 0);
    const qint32 idCategory = categories.Get(0)->idCategory();

    // The lambdas that capture by reference use home, team and idCategory, which outlive the table
    // because they are declared before it.
    const TemplateField cases[] = {
        {"texts, priority clamp, location, busy",
         {"Title=Review", "Text=one<br>two", "Priority=7", "Location=Room 4", "Exclusive=1"},
         [](TTask &, TTask &e) {
             EXPECT_EQ(e.Title(), QStringLiteral("Review"));
             EXPECT_EQ(e.Text(), QStringLiteral("one\r\ntwo"));
             // The template asks for 7, which is cut to the highest priority, 3, instead of being
             // refused or dropped.
             EXPECT_EQ(e.Priority(), 3);
             EXPECT_EQ(e.Location(), QStringLiteral("Room 4"));
             EXPECT_TRUE(e.Exclusive());
         }},
        {"private and read-only",
         {"Title=Secret", "Status=1", "StatusReadOnly=1"},
         [](TTask &, TTask &e) {
             EXPECT_EQ(e.Status(), isPrivate);
             EXPECT_TRUE(e.StatusReadOnly());
         }},
        {"private in the template's calendar",
         {"Title=Hidden", "Status=1", QStringLiteral("Calendar=%1").arg(team)},
         [&](TTask &, TTask &e) {
             EXPECT_EQ(e.Status(), isPrivate);
             EXPECT_EQ(e.idCalendar(), team);
         }},
        {"no calendar in the template keeps the event's",
         {"Title=Stays"},
         [&](TTask &, TTask &e) { EXPECT_EQ(e.idCalendar(), home); }},
        {"status 2 is no status, a completion that is no number is none",
         {"Title=Plain", "Status=2", "Completion=x"},
         [](TTask &, TTask &e) {
             // The loop below makes the event public first, so an unknown status leaves that value
             // as it was.
             EXPECT_EQ(e.Status(), isPublic);
             // -1 means that there is no completion. It differs from 0, which the full text shows
             // as "Completion: 0%".
             EXPECT_EQ(e.Completion(), -1);
             EXPECT_FALSE(e.Exclusive());
         }},
        {"category, completion, calendar and tags",
         {"Title=Filed", QStringLiteral("Category=%1").arg(idCategory), "Completion=40",
          QStringLiteral("Calendar=%1").arg(team), "Tags=work,review"},
         [&](TTask &, TTask &e) {
             EXPECT_EQ(e.Category().idCategory(), idCategory);
             EXPECT_EQ(e.Completion(), 40);
             EXPECT_EQ(e.idCalendar(), team);
             EXPECT_TRUE(e.HasTag(QStringLiteral("work")));
             EXPECT_TRUE(e.HasTag(QStringLiteral("review")));
         }},
        {"an unknown category leaves none",
         {"Title=Loose", "Category=99999"},
         [](TTask &, TTask &e) { EXPECT_EQ(e.Category().idCategory(), 0); }},
        {"reminder sound and message",
         {"StartTime=600", "Reminder=30", "Reminder.SoundType=2", "Reminder.SoundFile=bell.wav",
          "Reminder.MessageType=1", "Reminder.MessageText=Go"},
         [](TTask &, TTask &e) {
             ASSERT_EQ(e.Reminders().Count(), 1);
             const TReminder *r = e.Reminders().Get(0);
             // StartTime=600 is 10:00, and a lead of 30 minutes puts the reminder at 9:30.
             EXPECT_NEAR(r->Time(), Today + EncodeTime(9, 30), 1e-6);
             EXPECT_EQ(r->SoundType(), 2);
             EXPECT_EQ(r->SoundFile(), QStringLiteral("bell.wav"));
             EXPECT_EQ(r->MessageType(), 1);
             EXPECT_EQ(r->MessageText(), QStringLiteral("Go"));
         }},
        {"weekly rule",
         {"StartTime=600", "RepeatInfo.RepeatType=1",
          QStringLiteral("RepeatInfo.StartDate=%1").arg(qint64(Today)), "RepeatInfo.RepeatEndType=0",
          "RepeatInfo.OccurCount=6", "RepeatInfo.Number=2", "RepeatInfo.WeekMask=5"},
         [](TTask &a, TTask &) {
             TTaskRepeatInfo &rule = a.RepeatInfo();
             EXPECT_EQ(rule.RepeatType(), rtWeekly);
             EXPECT_DOUBLE_EQ(rule.StartDate(), Today);
             EXPECT_EQ(rule.RepeatEndType(), retOccurrence);
             EXPECT_EQ(rule.OccurCount(), 6);
             EXPECT_EQ(rule.Number(), 2);
             EXPECT_EQ(rule.WeekMask(), 5);
             // The count is of dates, not of weeks: it equals OccurCount although the mask 5 has
             // two bits set and Number is 2.
             EXPECT_EQ(rule.DateCount(), 6);
         }},
        {"rule keys without a type leave no rule",
         {"StartTime=600", "RepeatInfo.StartDate=62000", "RepeatInfo.Number=3"},
         [](TTask &a, TTask &) {
             // Without RepeatInfo.RepeatType the other rule keys are not read: the start date
             // stays 0 instead of 62000, and Number stays at its default of 1 instead of 3.
             EXPECT_EQ(a.RepeatInfo().StartDate(), 0);
             EXPECT_EQ(a.RepeatInfo().Number(), 1);
         }},
    };
    for (const TemplateField &c : cases) {
        SCOPED_TRACE(c.name);
        TTaskList list(db.get(), false);
        TTask *event = list.AddNew();
        event->SetidCalendar(home);
        // A known starting status lets the private cases show a change and the status 2 case show
        // that there was none.
        event->SetStatus(isPublic);
        event->SetStartTime(Today + EncodeTime(8, 0));
        event->SetEndTime(Today + EncodeTime(9, 0));
        apply(*event, c.lines);
        // Stored after the template is applied, so that the second event given to the check has
        // been through the row.
        event->Store(false);
        auto stored = reload(event->idItem());
        ASSERT_EQ(stored->Count(), 1);
        c.check(*event, *stored->Get(0));
    }
}

// --- stream ---

// An event with every field of its own set, a reminder, a participant and a file.
TTask *FullEvent(TTaskList &List, qint32 idCalendar)
{
    TTask *event = AddEvent(List, idCalendar, QStringLiteral("Planning"));
    event->SetTextHTML(QStringLiteral("Agenda"));
    event->SetStartTime(Today + EncodeTime(13, 0));
    event->SetEndTime(Today + EncodeTime(14, 0));
    event->SetExclusive(true);
    // The stream test writes this 7 again by hand when it builds the expected bytes, so the two
    // must be changed together.
    event->SetContactField(NewItemID(itContact), 7);
    event->SetGoogleMeeting(QStringLiteral("{\"room\":\"a-b-c\"}"));
    event->SetLocation(QStringLiteral("Hall"));
    // Reckoned from StartTime(), so the start has to be set first; the reminder falls at 12:50.
    event->Reminders().AddNew()->SetTime(event->StartTime() - 10 * Minute);
    TParticipant *guest = event->Participants().AddNew();
    guest->SetName(QStringLiteral("Ann"));
    guest->SetEmail(QStringLiteral("ann@example.org"));
    TAttachment *file = event->Attachments().AddNew();
    file->SetFileName(QStringLiteral("agenda.txt"));
    file->SetData(QByteArray("1. budget\n2. dates\n"));
    // The rule is filled but not stored as a series here. The stream test relies on that: it
    // expects the series flag to be 0 next to a filled rule record.
    TTaskRepeatInfo &rule = event->RepeatInfo();
    rule.SetStartDate(Today);
    rule.SetRepeatType(rtMonthly2);
    rule.SetOccurCount(3);
    return event;
}

// Suits copies of FullEvent's event, as it expects exactly one reminder and one attachment, named
// agenda.txt. A failed ASSERT in here leaves this helper only; the calling test goes on.
void ExpectSameEvent(TTask &Copy, TTask &Source)
{
    EXPECT_EQ(Copy.Title(), Source.Title());
    EXPECT_EQ(Copy.TextHTML(), Source.TextHTML());
    EXPECT_DOUBLE_EQ(Copy.StartTime(), Source.StartTime());
    EXPECT_DOUBLE_EQ(Copy.EndTime(), Source.EndTime());
    EXPECT_EQ(Copy.Exclusive(), Source.Exclusive());
    EXPECT_EQ(Copy.AllDay(), Source.AllDay());
    EXPECT_EQ(Copy.idContact(), Source.idContact());
    EXPECT_EQ(Copy.idField(), Source.idField());
    EXPECT_EQ(Copy.GoogleMeeting(), Source.GoogleMeeting());
    EXPECT_EQ(Copy.idCalendar(), Source.idCalendar());
    EXPECT_EQ(Copy.Location(), Source.Location());
    // Compares the whole rule at once as its stream bytes, so a rule field that the record carries
    // needs no line of its own.
    EXPECT_EQ(Copy.RepeatInfo().StreamRecord(), Source.RepeatInfo().StreamRecord());
    ASSERT_EQ(Copy.Reminders().Count(), 1);
    EXPECT_DOUBLE_EQ(Copy.Reminders().Get(0)->Time(), Source.Reminders().Get(0)->Time());
    EXPECT_EQ(Copy.Participants().AsTextList(false), Source.Participants().AsTextList(false));
    ASSERT_EQ(Copy.Attachments().Count(), 1);
    EXPECT_EQ(Copy.Attachments().Get(0)->FileName(), QStringLiteral("agenda.txt"));
    EXPECT_EQ(Copy.Attachments().Get(0)->Data(), Source.Attachments().Get(0)->Data());
    // A copy just loaded from a stream counts as changed. Call this helper before the copy is
    // stored, because a store clears the mark.
    EXPECT_TRUE(Copy.Modified());
}

// The buffer writes straight into bytes, so the array is complete as soon as StoreToStream
// returns.
QByteArray Streamed(TQRVLItem &Item)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Item.StoreToStream(buffer);
    return bytes;
}

// The expected end of the record is built by hand from the source's getters and compared with the
// real bytes. What comes before it is checked only through the round trip.
TEST_F(EventItems, StreamRoundTripKeepsTheCopysOwnIdAndWritesTheEventPartLast)
{
    const qint32 idCalendar = calendar(QStringLiteral("Stream"));
    TTaskList list(db.get(), false);
    TTask *source = FullEvent(list, idCalendar);
    const QByteArray bytes = Streamed(*source);

    // The event's own part closes the record, in this order and width (little-endian).
    QByteArray tail;
    {
        QBuffer buffer(&tail);
        buffer.open(QIODevice::WriteOnly);
        const char flags[] = {1, 0, 0}; // busy, not in a series, not all-day
        buffer.write(flags, 3);
        WriteStreamInt64(buffer, source->idContact());
        WriteStreamInt32(buffer, 7);
        buffer.write(source->RepeatInfo().StreamRecord());
        WriteStreamInt32(buffer, idCalendar);
        WriteStreamString(buffer, source->GoogleMeeting());
    }
    // The tail is made with stream writers like those the record may use, so a changed width could
    // slip through the comparison below; this sum pins the widths. The meeting text has 16
    // characters of 2 bytes each, which gives 3 + 8 + 4 + 32 + 4 + 4 + 32 = 87 bytes.
    ASSERT_EQ(tail.size(), 3 + 8 + 4 + 32 + 4 + 4 + 2 * source->GoogleMeeting().size());
    EXPECT_TRUE(bytes.endsWith(tail));

    TTaskList other(db.get(), false);
    TTask *copy = other.AddNew();
    const qint64 own = copy->idItem();
    // QBuffer takes a pointer to a non-const array. Opening it read-only keeps bytes unchanged,
    // and bytes is needed again for the cut copy.
    QBuffer in(const_cast<QByteArray *>(&bytes));
    in.open(QIODevice::ReadOnly);
    copy->LoadFromStream(in);
    // The load must use up exactly its own record: in a list's stream the next event begins where
    // this one ends.
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(copy->idItem(), own) << "the event keeps its own id";
    ExpectSameEvent(*copy, *source);

    // Damaged data is refused, not read on.
    QByteArray cut = bytes.left(bytes.size() - 3);
    // The three missing bytes come from the meeting text, the last 32 bytes of the record. The
    // load finds 29 of them and must throw instead of returning a shortened text.
    QBuffer damaged(&cut);
    damaged.open(QIODevice::ReadOnly);
    TTask *broken = other.AddNew();
    EXPECT_THROW(broken->LoadFromStream(damaged), EItemStreamError);
}

TEST_F(EventItems, ListStreamCarriesEventsAndTheCopyStoresWithItsFile)
{
    const qint32 idCalendar = calendar(QStringLiteral("Clipboard"));
    TTaskList list(db.get(), false);
    TTask *source = FullEvent(list, idCalendar);
    TTask *allDay = AddEvent(list, idCalendar, QStringLiteral("Holiday"));
    // Only the start is given. The end at Today + 3, checked on the pasted copy, follows from the
    // event being all-day.
    allDay->SetStartTime(Today + 2);
    allDay->SetAllDay(true);

    // Stored first: pasting into the same database must leave the original's rows alone.
    list.Store(false);
    QByteArray bytes;
    {
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        list.StoreToStream(out);
    }
    TTaskList pasted(db.get(), false);
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    pasted.LoadFromStream(in);
    ASSERT_EQ(pasted.Count(), 2);
    auto *copy = static_cast<TTask *>(pasted.Get(0));
    ExpectSameEvent(*copy, *source);
    auto *holiday = static_cast<TTask *>(pasted.Get(1));
    EXPECT_TRUE(holiday->AllDay());
    EXPECT_DOUBLE_EQ(holiday->StartTime(), Today + 2);
    EXPECT_DOUBLE_EQ(holiday->EndTime(), Today + 3);
    EXPECT_NE(copy->idItem(), source->idItem()) << "a pasted event is a new event";

    // Comes after ExpectSameEvent, which needs the copy still marked as changed.
    pasted.Store(false);
    auto stored = reload(copy->idItem());
    ASSERT_EQ(stored->Count(), 1);
    TTask *back = stored->Get(0);
    EXPECT_EQ(back->GoogleMeeting(), source->GoogleMeeting());
    EXPECT_EQ(back->idContact(), source->idContact());
    EXPECT_TRUE(back->Exclusive());
    // The files are asked for separately, as reload itself only calls Load.
    LoadAttachments(back->Attachments(), true);
    ASSERT_EQ(back->Attachments().Count(), 1);
    EXPECT_EQ(back->Attachments().Get(0)->FileName(), QStringLiteral("agenda.txt"));
    EXPECT_EQ(back->Attachments().Get(0)->Data(), QByteArray("1. budget\n2. dates\n"));

    // Each event has its own reminder, participant and file rows.
    for (const qint64 id : {source->idItem(), copy->idItem()}) {
        SCOPED_TRACE(id == source->idItem() ? "original" : "copy");
        // Each entry joins a view with its key column, because the views name that column
        // differently; the query then ends in "where idTask=:P0", for example. Counts of 2 for the
        // original and 0 for the copy would mean that the copy's rows went in under the wrong id.
        for (const char *view : {"ReminderEditView where idTask", "ParticipantView where idItem",
                                 "AttachmentNameView where idParent"})
            EXPECT_EQ(db->ReadFieldAsInteger(
                          QStringLiteral("select count(*) from %1=:P0").arg(QLatin1String(view)), id),
                      1)
                << view;
    }
}

// --- attachments ---

TEST_F(EventItems, AttachmentsAreStoredAndLoadedWithTheEvent)
{
    const qint32 idCalendar = calendar(QStringLiteral("Files"));
    TTaskList list(db.get(), false);
    TTask *event = AddEvent(list, idCalendar, QStringLiteral("Contract"));
    event->SetStartTime(Today + EncodeTime(9, 0));
    event->SetEndTime(Today + EncodeTime(10, 0));
    const QByteArray draft(5000, 'd');
    TAttachment *first = event->Attachments().AddNew();
    first->SetFileName(QStringLiteral("draft.pdf"));
    first->SetData(draft);
    event->Store(false);
    // The store clears the file's own mark as well as the event's, so the second store below has
    // only the new file to write.
    EXPECT_FALSE(first->Modified());

    // A second file on the stored, otherwise unchanged event is stored all the same.
    ASSERT_FALSE(event->Modified());
    // Adding a file does not go through the event's own fields, so Store has to look at the
    // attachments even when the event itself has nothing to write.
    TAttachment *second = event->Attachments().AddNew();
    second->SetFileName(QStringLiteral("signed.pdf"));
    second->SetData(QByteArray("signed"));
    event->Store(false);

    auto stored = reload(event->idItem());
    ASSERT_EQ(stored->Count(), 1);
    TAttachmentList &files = stored->Get(0)->Attachments();
    LoadAttachments(files, true);
    ASSERT_EQ(files.Count(), 2);
    // Looked up by name, so the test does not depend on the order in which the files are loaded.
    QMap<QString, QByteArray> byName;
    for (int i = 0; i < files.Count(); ++i)
        byName[files.Get(i)->FileName()] = files.Get(i)->Data();
    EXPECT_EQ(byName.value(QStringLiteral("draft.pdf")), draft);
    EXPECT_EQ(byName.value(QStringLiteral("signed.pdf")), QByteArray("signed"));
    // The names come as one text joined by ", ". Neither name contains a comma, so two parts mean
    // two files.
    EXPECT_EQ(stored->Get(0)->AttachmentNames().split(QStringLiteral(", ")).size(), 2);
}

// The row is deleted behind the event's back between two stores. The second must fail as a whole
// and leave no attachment under an id that has no event.
TEST_F(EventItems, AFailedStoreLeavesNeitherRowNorFile)
{
    const qint32 idCalendar = calendar(QStringLiteral("Vanishing"));
    TTaskList list(db.get(), false);
    TTask *event = AddEvent(list, idCalendar, QStringLiteral("Gone"));
    // This store creates the row and makes the event count as stored; without it the later store
    // would insert a row and succeed.
    event->Store(false);
    db->ExecWriteSQL(1, QStringLiteral("delete from Tasks where idTask=:P0"), event->idItem(), false);

    // Stored once, so the next store is an update that finds no row.
    event->SetTitle(QStringLiteral("Edited"));
    TAttachment *file = event->Attachments().AddNew();
    file->SetFileName(QStringLiteral("lost.txt"));
    file->SetData(QByteArray("x"));
    EXPECT_THROW(event->Store(false), EItemVanished);
    // The exception alone does not show this: a file written ahead of the failing update has to be
    // undone with it.
    EXPECT_EQ(
        db->ReadFieldAsInteger(QStringLiteral("select count(*) from AttachmentNameView where idParent=:P0"),
                               event->idItem()),
        0);
}

// --- path and full text ---

TEST_F(EventItems, PathIsTheCalendarName)
{
    const qint32 idCalendar = calendar(QStringLiteral("Family"));
    TCalendarList calendars(db.get());
    calendars.Load(QString::number(idCalendar));
    TTaskList list(db.get(), false);
    // The list is handed the address of a local calendar list, from which the event's path takes
    // the name.
    list.SetCalendars(&calendars);
    TTask *event = list.AddNew();
    EXPECT_EQ(event->Path(), QString()) << "no calendar yet";
    event->SetidCalendar(idCalendar);
    EXPECT_EQ(event->Path(), QStringLiteral("Family"));
    // Lets go of the calendars while both lists are still alive.
    list.SetCalendars(nullptr);
}

// The function gets an event that already has its title, times, text and tags, and adds only what
// the case's details should show.
struct FullTextCase
{
    const char *name;
    std::function<void(TTask &)> setUp;
    // The lines between the times and the description.
    QStringList details;
};

TEST_F(EventItems, FullTextLinesInTheirOrder)
{
    TCategoryList categories(db.get());
    categories.Load(TCategoryTypes{ctCategory});
    ASSERT_GT(categories.Count(), 0);
    TCategory *category = categories.Get(0);
    const TDateTime start = Today + EncodeTime(13, 0);

    // The details have a fixed order that does not follow the order of the setters: the organizer
    // is set after the participant but told before it. Reminders are told as leads in hours and
    // minutes, so 15 and 60 minutes become "0:15, 1:00". Priority 2 reads "Very high" and -3
    // "Lowest". A completion of 0 is told, while one that was not set has no line, as the first
    // case shows.
    const FullTextCase cases[] = {
        {"nothing to tell", [](TTask &) {}, {}},
        {"every line",
         [&](TTask &e) {
             e.SetLocation(QStringLiteral("Hall"));
             e.SetPriority(2);
             e.SetCompletion(30);
             e.Category().Assign(category, true);
             e.Reminders().AddNew()->SetTime(start - 15 * Minute);
             e.Reminders().AddNew()->SetTime(start - 60 * Minute);
             TParticipant *p = e.Participants().AddNew();
             p->SetName(QStringLiteral("Ann"));
             p->SetEmail(QStringLiteral("ann@example.org"));
             e.SetOrganizerName(QStringLiteral("Bob"));
         },
         {"Location: Hall", "Priority: Very high", "Completion: 30%",
          QStringLiteral("Category: ") + category->Name(), "Reminder: 0:15, 1:00", "Organizer: Bob",
          "Participants: Ann <ann@example.org>"}},
        {"low priority and no completion yet",
         [](TTask &e) {
             e.SetPriority(-3);
             e.SetCompletion(0);
         },
         {"Priority: Lowest", "Completion: 0%"}},
        {"a reminder without time tells nothing", [](TTask &e) { e.Reminders().AddNew(); }, {}},
    };
    for (const FullTextCase &c : cases) {
        SCOPED_TRACE(c.name);
        TTaskList list(db.get(), false);
        TTask *event = list.AddNew();
        event->SetTitle(QStringLiteral("Meeting"));
        event->SetStartTime(start);
        event->SetEndTime(start + EncodeTime(1, 30));
        event->SetText(QStringLiteral("Bring slides"));
        event->SetTags(QStringLiteral("work"));
        c.setUp(*event);
        QString expected = QStringLiteral("Meeting\r\n\r\nStart: 2037-10-21 13:00\r\nEnd: 2037-10-21 14:30");
        // The blank line before the details belongs to them: with no details, a single blank line
        // separates the times from the description.
        if (!c.details.isEmpty())
            expected += QStringLiteral("\r\n\r\n") + c.details.join(QStringLiteral("\r\n"));
        expected += QStringLiteral("\r\n\r\nBring slides\r\nwork");
        EXPECT_EQ(event->FullText(), expected);
    }
}

TEST_F(EventItems, FullTextOfSeriesMembersNamesTheRuleAndAllDayEndsOnItsLastDay)
{
    const qint32 idCalendar = calendar(QStringLiteral("Series text"));
    TTaskList list(db.get(), false);
    TTask *head = AddEvent(list, idCalendar, QStringLiteral("Gym"));
    head->SetStartTime(Today);
    head->SetAllDay(true);
    TTaskRepeatInfo &rule = head->RepeatInfo();
    rule.SetStartDate(Today);
    rule.SetRepeatType(rtDaily);
    rule.SetOccurCount(3);
    // Storing the rule is enough to write the series: the head is not stored separately, yet
    // LoadSerie finds all three members below.
    rule.Store(*db, false);
    const QString ruleLine = rule.ToString();
    // An empty rule line would match the blank line after the title, and the contains() check
    // below would then prove nothing.
    ASSERT_FALSE(ruleLine.isEmpty());

    // The head, an occurrence read beside its head, and one read alone: each names the rule.
    TTaskList serie(db.get(), false);
    serie.LoadSerie(head->idItem());
    ASSERT_EQ(serie.Count(), 3);
    TTaskList alone(db.get(), false);
    // The third member is loaded by its id without its head in the list, so its rule text cannot
    // come from a head beside it.
    alone.Load(QString::number(serie.Get(2)->idItem()));
    ASSERT_EQ(alone.Count(), 1);
    for (TTask *member : {serie.Get(0), serie.Get(1), alone.Get(0)}) {
        SCOPED_TRACE(member->StartTime());
        const QStringList lines = member->FullText().split(QStringLiteral("\r\n"));
        EXPECT_TRUE(lines.contains(ruleLine));
        const QString day = FormatDateTimePicture(QStringLiteral("yyyy-MM-dd"), member->StartTime());
        EXPECT_EQ(lines.value(3), QStringLiteral("End: ") + day + QStringLiteral(" 00:00"))
            << "an all-day event ends on its own day";
    }

    // A changed occurrence is no longer told as the rule.
    TTask *changed = serie.Get(1);
    // The loop above has just found the rule in this member's text, so its absence now is due to
    // the new title. The change takes effect in memory, without a store.
    changed->SetTitle(QStringLiteral("Gym, later"));
    EXPECT_EQ(changed->Repeating(), 2);
    EXPECT_FALSE(changed->FullText().split(QStringLiteral("\r\n")).contains(ruleLine));
}

} // namespace
