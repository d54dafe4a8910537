// Outlook items copied into program items and stored in a real database, read from an in-memory
// store behind the same interface as the file reader.
#include "exchange/importexport/outlook/outlook_items.h"
#include "exchange/importexport/outlook/outlook_recurrence.h"
#include "tests/exchange/importexport/outlook/import_fixture.h"
#include "tests/exchange/importexport/outlook/memory_store.h"

#include "app/core/datetime_format.h"
#include "db/database.h"
#include "items/core/categories.h"
#include "items/modules/contacts.h"
#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/event_series.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "items/modules/reminders.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "tests/items/fresh_database.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Turns a local time into the UTC that the store holds; the import converts it back, so expected
// values can be written in local time.
QDateTime Utc(TDateTime Local)
{
    return qrvl::DateTimeToQDateTime(Local).toUTC();
}

TDateTime Day(int y, int m, int d, int hh = 0, int mm = 0)
{
    return qrvl::DateTimeFromParts(QDate(y, m, d), QTime(hh, mm));
}

QByteArray WeeklyMondayFridayBlob(TDateTime Start)
{
    TRecurrenceRecord Rec;
    Rec.Kind = 1;
    Rec.Interval = 1;
    // Bits count from Sunday here: 0x22 has bits 1 and 5 set, Monday and Friday. The program's own
    // mask counts from Monday, so the tests expect 0x11, bits 0 and 4.
    Rec.DayOrMask = 0x22;
    // Ends after Count occurrences, read back below as retOccurrence with 6.
    Rec.EndKind = 1;
    Rec.Count = 6;
    Rec.Start = Start;
    QByteArray Blob;
    WriteRecurrenceBlob(Rec, Blob);
    return Blob;
}

class OutlookItemImport : public OutlookImportTest
{
protected:
    TDB &DB() { return *fresh; }
    // A date in the coming year keeps a reminder in the future; reminders that have passed are not
    // imported. The day must exist in each year, so 29 February will not do.
    TDateTime NextYear(int m, int d, int hh = 0, int mm = 0)
    {
        return Day(QDate::currentDate().year() + 1, m, d, hh, mm);
    }
};

TEST_F(OutlookItemImport, RecurringAppointmentWithReminderCategoryAndPrivacy)
{
    // A Monday of next year, so the event stays in the future and falls on a day of its pattern.
    TDateTime Start = NextYear(3, 2, 9, 30);
    // Moves on by six days at most: if 2 March is a Wednesday, five steps lead to Monday 7 March.
    // The time of day is unchanged.
    while (qrvl::DateOf(Start).dayOfWeek() != 1)
        Start += 1;
    MemoryMessage Message;
    // Half an hour long (0.5 / 24 of a day), with two categories of which one can be used, and a
    // line break after the body that must not reach the event's text.
    Message.Set(PR_SUBJECT_W, TOutlookValue::Text("Stand-up"))
        .Set(PR_BODY_W, TOutlookValue::Text("Agenda\r\n"))
        .Set(PR_IMPORTANCE, TOutlookValue::Long(2))
        .Set(npAppointmentStart, TOutlookValue::Time(Utc(Start)))
        .Set(npAppointmentEnd, TOutlookValue::Time(Utc(Start + 0.5 / 24)))
        .Set(npAppLocation, TOutlookValue::Text("Room 4"))
        .Set(npPrivate, TOutlookValue::Flag(true))
        .Set(npCategories, TOutlookValue::TextList({"Outlook work", "second"}))
        .Set(npReminderSet, TOutlookValue::Flag(true))
        .Set(npReminderMinBefore, TOutlookValue::Long(15))
        .Set(npReminderPlaySound, TOutlookValue::Flag(true))
        .Set(npReminderSoundFile, TOutlookValue::Text("/tmp/bell.wav"))
        .Set(npAppIsRecurring, TOutlookValue::Flag(true))
        .Set(npAppRecurrenceState, TOutlookValue::Binary(WeeklyMondayFridayBlob(Start)));

    qint64 Id = 0;
    {
        // The lists live only in this block. Everything checked after it comes from newly loaded
        // objects, so from the database and not from memory.
        TTaskList Events(&DB(), false);
        TCategoryList Categories(&DB());
        Categories.Load();
        DB().StartTransaction(1);
        TTask *Event = Events.AddNew();
        Event->SetidCalendar(EnsureDefaultCalendar(DB(), 1, true));
        // Only fills the objects in memory. The caller opens the transaction and stores the event,
        // its repeat rule and the categories.
        ImportOutlookAppointment(Message, *Event, Categories);
        // The id is already there before Categories.Store, so the event can be stored with it
        // first.
        EXPECT_GE(Event->Category().idCategory(), 100) << "a new category";
        Event->Store(true);
        Event->RepeatInfo().Store(DB(), true);
        Categories.Store(true);
        DB().CommitTransaction(1);
        Id = Event->idItem();
    }
    ASSERT_NE(Id, 0);
    TTaskList Loaded(&DB(), false);
    Loaded.Load(QString::number(Id));
    ASSERT_EQ(Loaded.Count(), 1);
    TTask &Event = *static_cast<TTask *>(Loaded.Get(0));
    EXPECT_EQ(Event.Title(), QStringLiteral("Stand-up"));
    EXPECT_EQ(Event.Text(), QStringLiteral("Agenda"));
    EXPECT_EQ(Event.Location(), QStringLiteral("Room 4"));
    EXPECT_EQ(Event.Priority(), 2);
    EXPECT_EQ(Event.Status(), isPrivate);
    // Times are days in floating point; 1e-6 of a day is less than a tenth of a second.
    EXPECT_NEAR(Event.StartTime(), Start, 1e-6);
    TCategoryList Categories(&DB());
    Categories.Load();
    const qint32 Work = Categories.FindCategory(QStringLiteral("Outlook work"), false);
    EXPECT_NE(Work, 0);
    // Of the two names in the file the first one is the event's category.
    EXPECT_EQ(Event.Category().idCategory(), Work);
    ASSERT_EQ(Event.Reminders().Count(), 1);
    // 15 minutes are 15 / 1440 of a day, so a 09:30 start gives a reminder at 09:15.
    EXPECT_NEAR(Event.Reminders().Get(0)->Time(), Start - 15.0 / 1440, 1e-6);
    EXPECT_EQ(Event.Reminders().Get(0)->SoundType(), 2);
    EXPECT_EQ(Event.Reminders().Get(0)->SoundFile(), QStringLiteral("/tmp/bell.wav"));
    // The repeat rule is loaded by a call of its own, just as it was stored by one.
    Event.RepeatInfo().Load(DB());
    // The rule keeps the date without the time, hence the floor.
    EXPECT_EQ(Event.RepeatInfo().StartDate(), std::floor(Start));
    EXPECT_EQ(Event.RepeatInfo().RepeatType(), rtWeekly);
    EXPECT_EQ(Event.RepeatInfo().WeekMask(), 0x11);
    EXPECT_EQ(Event.RepeatInfo().RepeatEndType(), retOccurrence);
    EXPECT_EQ(Event.RepeatInfo().OccurCount(), 6);
}

TEST_F(OutlookItemImport, PastReminderAndUnreadablePatternLeaveThemOut)
{
    const TDateTime Start = Day(2020, 1, 6, 10, 0);
    MemoryMessage Message;
    // The reminder would be due at 09:45 on 6 January 2020, long past. Only the first 30 bytes of
    // the pattern are given, so it cannot be read to its end.
    Message.Set(PR_SUBJECT_W, TOutlookValue::Text("Old"))
        .Set(npAppointmentStart, TOutlookValue::Time(Utc(Start)))
        .Set(npAppointmentEnd, TOutlookValue::Time(Utc(Start + 1.0 / 24)))
        .Set(npReminderSet, TOutlookValue::Flag(true))
        .Set(npReminderMinBefore, TOutlookValue::Long(15))
        .Set(npAppIsRecurring, TOutlookValue::Flag(true))
        .Set(npAppRecurrenceState, TOutlookValue::Binary(WeeklyMondayFridayBlob(Start).left(30)))
        .Set(PR_IMPORTANCE, TOutlookValue::Long(0));
    TTaskList Events(&DB(), false);
    TCategoryList Categories(&DB());
    TTask *Event = Events.AddNew();
    // Set beforehand to show that the import overwrites the category and does not merely leave it
    // unset.
    Event->Category().SetidCategory(3);
    ImportOutlookAppointment(Message, *Event, Categories);
    EXPECT_EQ(Event->Reminders().Count(), 0);
    // A start date of 0 means there is no repeat rule. The event itself is still imported, as its
    // title shows.
    EXPECT_EQ(Event->RepeatInfo().StartDate(), 0.0) << "a cut pattern must not give a rule";
    EXPECT_EQ(Event->Priority(), -1);
    EXPECT_EQ(Event->Category().idCategory(), 0) << "no category in the file clears it";
    EXPECT_EQ(Event->Title(), QStringLiteral("Old"));
}

TEST(OutlookPriorities, ImportanceToPriority)
{
    // The scale has a gap: low, normal and high become -1, 0 and 2, and nothing maps to 1.
    EXPECT_EQ(PriorityOfImportance(0), -1);
    EXPECT_EQ(PriorityOfImportance(1), 0);
    EXPECT_EQ(PriorityOfImportance(2), 2);
}

TEST_F(OutlookItemImport, TaskDatesCompletionAndRecurrenceCreatedFlag)
{
    // Task dates are stored as midnight UTC of the date.
    const QDateTime DueUtc(QDate(2026, 7, 9), QTime(0, 0), Qt::UTC);
    MemoryMessage Message;
    // Starts three days before it is due, on 6 July, and is half done, stored as the fraction 0.5
    // and expected as 50 percent. The reminder of 2001 is past and must be dropped.
    Message.Set(PR_SUBJECT_W, TOutlookValue::Text("Report"))
        .Set(npTaskDueDate, TOutlookValue::Time(DueUtc))
        .Set(npTaskStartDate, TOutlookValue::Time(DueUtc.addDays(-3)))
        .Set(npTaskPercentCompl, TOutlookValue::Double(0.5))
        .Set(npReminderSet, TOutlookValue::Flag(true))
        .Set(npReminderTime, TOutlookValue::Time(QDateTime(QDate(2001, 1, 1), QTime(8, 0), Qt::UTC)))
        .Set(npTaskIsRecurring, TOutlookValue::Flag(true))
        .Set(npTaskRecurrCreated, TOutlookValue::Flag(true))
        .Set(npTaskRecurrenceState, TOutlookValue::Binary(WeeklyMondayFridayBlob(Day(2026, 7, 6))));
    TToDoList ToDos(&DB(), false);
    TCategoryList Categories(&DB());
    TToDo *ToDo = ToDos.AddNew();
    ImportOutlookTask(Message, *ToDo, Categories, DB());
    EXPECT_EQ(ToDo->DueDate(), Day(2026, 7, 9));
    // Only the day of the start is compared; a time of day in it would not matter.
    EXPECT_EQ(std::floor(ToDo->StartTime()), Day(2026, 7, 6));
    EXPECT_EQ(ToDo->Completion(), 50);
    EXPECT_EQ(ToDo->Reminders().Count(), 0);
    EXPECT_EQ(ToDo->RepeatInfo().StartDate(), 0.0) << "an occurrence made from a series carries no rule";

    // The same message with this one flag turned round: now it is the series itself, so the rule
    // must be imported.
    Message.Set(npTaskRecurrCreated, TOutlookValue::Flag(false));
    DB().StartTransaction(1);
    TToDo *Recurring = ToDos.AddNew();
    ImportOutlookTask(Message, *Recurring, Categories, DB());
    Recurring->Store(true);
    Recurring->RepeatInfo().Store(DB(), true);
    DB().CommitTransaction(1);
    // Without an id the Load below would have nothing to find.
    ASSERT_NE(Recurring->idItem(), 0);
    TToDoList Loaded(&DB(), false);
    Loaded.Load(QString::number(Recurring->idItem()));
    ASSERT_EQ(Loaded.Count(), 1);
    TToDo &Back = *static_cast<TToDo *>(Loaded.Get(0));
    Back.RepeatInfo().Load(DB());
    EXPECT_EQ(Back.RepeatInfo().RepeatType(), rtWeekly);
    // The same mask conversion as for appointments, from 0x22 to 0x11.
    EXPECT_EQ(Back.RepeatInfo().WeekMask(), 0x11);
    EXPECT_EQ(Back.Title(), QStringLiteral("Report"));
}

TEST_F(OutlookItemImport, NoteTitleAndFirstPage)
{
    MemoryMessage Message;
    // The first line becomes the title and the rest the page, with its own line breaks kept.
    Message.Set(PR_BODY_W, TOutlookValue::Text("Shopping\r\n- milk\r\n- bread"))
        .Set(PR_CREATION_TIME, TOutlookValue::Time(QDateTime(QDate(2025, 2, 3), QTime(4, 5), Qt::UTC)))
        .Set(npPrivate, TOutlookValue::Flag(false));
    TNoteList Notes(&DB());
    TNote *Note = Notes.AddNew();
    // The opposite of what the file says, so the check below proves that the import sets the
    // status in both directions.
    Note->SetStatus(isPrivate);
    ImportOutlookNote(Message, *Note);
    EXPECT_EQ(Note->Title(), QStringLiteral("Shopping"));
    ASSERT_EQ(Note->Tabs().Count(), 1);
    EXPECT_EQ(Note->Tabs().Items(0)->Text(), QStringLiteral("- milk\r\n- bread"));
    EXPECT_EQ(Note->Status(), isPublic) << "a private note made public in the file comes back public";
    // The file holds UTC, the note local time.
    EXPECT_NEAR(Note->Created(),
                qrvl::QDateTimeToDateTime(QDateTime(QDate(2025, 2, 3), QTime(4, 5), Qt::UTC).toLocalTime()),
                1e-6);
}

// The page is what follows the title's line break, whichever break the file used.
TEST_F(OutlookItemImport, NotePageAfterAnyLineBreak)
{
    const struct
    {
        // Exactly one break is taken away after the title, with \r\n counting as one.
        // "Plan\n\nafter a blank line" therefore leaves a page that begins with \n, and breaks
        // within the page are not changed.
        const char *Body, *Title, *Page;
    } Cases[] = {
        {"Plan\r\nfirst\r\nsecond", "Plan", "first\r\nsecond"},
        {"Plan\nfirst\nsecond", "Plan", "first\nsecond"},
        {"Plan\rfirst", "Plan", "first"},
        {"Plan\n\nafter a blank line", "Plan", "\nafter a blank line"},
        {"Only a title", "Only a title", ""},
        {"", "", ""},
    };
    for (const auto &c : Cases) {
        MemoryMessage Message;
        Message.Set(PR_BODY_W, TOutlookValue::Text(c.Body));
        TNoteList Notes(&DB());
        TNote *Note = Notes.AddNew();
        ImportOutlookNote(Message, *Note);
        EXPECT_EQ(Note->Title(), QString::fromUtf8(c.Title)) << c.Body;
        // Reading the first page without a check on the count relies on the import making one even
        // for an empty body.
        EXPECT_EQ(Note->Tabs().Items(0)->Text(), QString::fromUtf8(c.Page)) << c.Body;
    }
}

TEST_F(OutlookItemImport, ContactFieldsPhotoAndGroups)
{
    // The same bytes go into the attachment and are compared with the stored picture, so the
    // import may not re-encode them.
    const QByteArray Photo = QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");
    MemoryMessage Message;
    // The birthday is given at noon UTC, which falls on 10 December in local zones from twelve
    // hours behind to just under twelve ahead. A text file is attached before the picture, so
    // taking the first attachment would give the wrong one.
    Message.Set(0x3A06001F, TOutlookValue::Text("Ada"))
        .Set(0x3A11001F, TOutlookValue::Text("Lovelace"))
        .Set(npContactEmail, TOutlookValue::Text("ada@example.org"))
        .Set(npBusinessAddrCity, TOutlookValue::Text("London"))
        .Set(0x3A420040, TOutlookValue::Time(QDateTime(QDate(1815, 12, 10), QTime(12, 0), Qt::UTC)))
        .Set(npCategories, TOutlookValue::TextList({"Mathematicians"}))
        .Set(PR_HASATTACH, TOutlookValue::Flag(true))
        .Attach({QStringLiteral("notes.txt"), {}, {}, false, QByteArray("text")})
        .Attach({QStringLiteral("ContactPicture.jpg"), {}, {}, true, Photo});
    TContactList Contacts(&DB(), false, false, false);
    // The second argument makes this the list of groups. The import looks up the contact's
    // categories in it and adds those it lacks.
    TContactList Groups(&DB(), true, false, false);
    Groups.LoadAll();
    DB().StartTransaction(1);
    TContact *Contact = Contacts.AddNew();
    // The message has no fax number, and this old value shows whether an absent one clears the
    // field.
    Contact->SetFieldByID(ContactField::BusinessFax, QStringLiteral("old fax"));
    ImportOutlookContact(Message, *Contact, Groups);
    Contact->Store(true);
    // The import adds the new group in memory only; it has to be stored as well for its name to be
    // found after loading.
    Groups.Store(true);
    DB().CommitTransaction(1);

    TContactList Loaded(&DB(), false, false, false);
    Loaded.Load(QString::number(Contact->idItem()));
    ASSERT_EQ(Loaded.Count(), 1);
    TContact &Back = *Loaded.Get(0);
    EXPECT_EQ(Back.GetFieldByID(ContactField::FirstName), QStringLiteral("Ada"));
    EXPECT_EQ(Back.GetFieldByID(ContactField::LastName), QStringLiteral("Lovelace"));
    EXPECT_EQ(Back.GetFieldByID(ContactField::EMail), QStringLiteral("ada@example.org"));
    EXPECT_EQ(Back.GetFieldByID(ContactField::BusinessCity), QStringLiteral("London"));
    EXPECT_EQ(Back.GetFieldByID(ContactField::BusinessFax), QString())
        << "an empty Outlook value clears the field";
    // The birthday is kept as text in the program's date format, so the expected value is
    // formatted with the same settings.
    EXPECT_EQ(Back.GetFieldByID(ContactField::Birthday),
              qrvl::FormatDateText(QDate(1815, 12, 10), qrvl::GlobalFormatSettings()));
    EXPECT_TRUE(Back.HasPicture());
    EXPECT_EQ(Back.Picture(), Photo);
    // Group names are filled in by this separate call, which has to come before GroupNames is
    // read.
    Loaded.LoadGroupNames();
    EXPECT_EQ(Back.GroupNames(), QStringLiteral("Mathematicians"));
}

} // namespace
