/*
 * Fills a database with sample contacts, groups, notes, events and to-dos whose texts come from
 * the language tables by number. Each create function builds its own list on the database, adds
 * items with AddNew, sets their fields and stores the list at the end. CreateSampleData reads the
 * date once and passes it to those that place items in time. Nothing looks for earlier samples, so
 * a second call adds another set.
 */
#include "ui/main/sample_data.h"

#include "app/core/datetime.h"
#include "app/core/language.h"
#include "app/start/environment.h"
#include "items/core/categories.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/event_series.h"
#include "items/modules/item_containers.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "items/modules/recurrence.h"
#include "items/modules/reminders.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/views/todo_view.h"

#include <QDate>

using qrvl::DateToDateTime;
using qrvl::EncodeTime;

namespace {

enum : int {
    txtContactParts = 3120,
    txtCompanyParts = 3121,
    txtContactNote = 3122,
    txtGroupA = 3123,
    txtGroupANote = 3124,
    txtGroupB = 3125,
    txtNoteA = 3160,
    txtNoteAPage = 3161,
    txtNoteB = 3163,
};

const char *const SampleWebPage = "https://www.example.com/";
const char *const SampleCompanyPage = "https://www.example.org/";

// The events of today: start and end as hours and minutes (all-day: -1), category (0: none),
// priority, completion, and the text's number; Html: the text is tag text.
struct TSampleEvent
{
    // StartH alone marks an all-day event; when it is negative the other three times are ignored.
    int StartH, StartM, EndH, EndM;
    int Category;
    int Priority;
    int Completion;
    int Text;
    bool Html;
};
// The second row reads: 14:30 to 16:30, category 3, default priority, 100 percent done, text 3110
// as tag text. RepeatingEvent is an index into this table, so a row added before the fifth moves
// the repetition to another event.
const TSampleEvent SampleEvents[] = {
    {-1, 0, -1, 0, 4, 0, 0, 3100, false},    {14, 30, 16, 30, 3, 0, 100, 3110, true},
    {17, 0, 19, 0, 5, 2, 0, 3106, false},    {12, 30, 14, 30, 1, 0, 0, 3111, true},
    {8, 30, 9, 45, 0, -1, 0, 3112, true},    {8, 30, 9, 30, 2, 0, 0, 3101, false},
    {10, 0, 12, 0, 0, 2, 0, 3102, false},    {10, 0, 12, 0, 0, -1, 0, 3103, false},
    {15, 0, 15, 45, 0, 0, 100, 3105, false},
};
// Event 5 repeats every third day up to today + 20.
constexpr int RepeatingEvent = 4;
constexpr int RepeatEveryDays = 3;
// The end date is a limit and need not be an occurrence: steps of 3 within 20 days fall on days 0,
// 3, 6 and so on to 18, seven in all.
constexpr int RepeatUntilDays = 20;
// In days, the unit of TDateTime.
constexpr int AllDayLength = 2;

// The fields that take the parts of the sample contact's texts, in the parts' order.
constexpr qint32 ContactPartFields[] = {
    ContactField::FirstName, ContactField::LastName,    ContactField::EMail,    ContactField::MobilePhone,
    ContactField::HomePhone, ContactField::HomeStreet,  ContactField::HomeCity, ContactField::HomeState,
    ContactField::HomeZIP,   ContactField::HomeCountry,
};
constexpr qint32 CompanyPartFields[] = {
    ContactField::Company,       ContactField::JobTitle,      ContactField::Department,
    ContactField::BusinessPhone, ContactField::BusinessEMail,
};

// N comes from the array, so the loop cannot run past it. Part i of the text goes into Fields[i];
// adding or moving a field therefore needs the same change in the parts of every language's text.
template <size_t N> void setTextParts(TContact &Contact, int Text, const qint32 (&Fields)[N])
{
    for (size_t i = 0; i < N; ++i)
        Contact.SetFieldByID(Fields[i], LangTextPart(Text, int(i)));
}

void createContacts(TDB &Db, const QDate &Today)
{
    TContactList contacts(&Db, false, false, false);
    TContact *c = contacts.AddNew();
    setTextParts(*c, txtContactParts, ContactPartFields);
    c->SetFieldByID(ContactField::WebPage, QLatin1String(SampleWebPage));
    // 240 months make the contact 20 years old today. The field takes text, so the date is written
    // in the short date format in use.
    c->SetFieldByID(ContactField::Birthday, Today.addMonths(-240).toString(DateTimeFormats.ShortDateFormat));
    setTextParts(*c, txtCompanyParts, CompanyPartFields);
    c->SetFieldByID(ContactField::BusinessWebPage, QLatin1String(SampleCompanyPage));
    c->SetFieldByID(ContactNotesFieldID, LangText(txtContactNote));
    contacts.Store(false);

    // Groups are TContact items as well, held in a list built with true as its second argument,
    // and named through GroupName.
    TContactList groups(&Db, true, false, false);
    TContact *a = groups.AddNew();
    a->SetFieldByID(ContactField::GroupName, LangText(txtGroupA));
    a->SetFieldByID(ContactNotesFieldID, LangText(txtGroupANote));
    TContact *b = groups.AddNew();
    // Makes the second group a child of the first. The id is read before Store, so this relies on
    // AddNew having assigned it.
    b->SetidParent(a->idItem());
    b->SetFieldByID(ContactField::GroupName, LangText(txtGroupB));
    groups.Store(false);
}

void createNotes(TDB &Db)
{
    TNoteList notes(&Db);
    TNote *a = notes.AddNew();
    a->SetTitle(LangText(txtNoteA));
    a->SetExpanded(true);
    a->Tabs().AddNew()->SetText(LangText(txtNoteAPage));
    TNote *b = notes.AddNew();
    b->SetidParent(a->idItem());
    b->SetTitle(LangText(txtNoteB));
    notes.Store(false);

    TNoteTreeInfoList trees(&Db);
    trees.Load();
    // Runs after the notes are stored, so the selection points to a note already written. With no
    // tree loaded there is nothing to select and the step is skipped.
    if (trees.Count() > 0) {
        trees.Items(0)->SetSelectedItem(a->idItem());
        trees.Store(false);
    }
}

void createEvents(TDB &Db, const QDate &Today)
{
    const TDateTime today = DateToDateTime(Today);
    TTaskList events(&Db, false);
    for (int i = 0; i < int(std::size(SampleEvents)); ++i) {
        const TSampleEvent &s = SampleEvents[i];
        TTask *e = events.AddNew();
        if (s.StartH < 0) {
            e->SetAllDay(true);
            e->SetStartTime(today);
            e->SetEndTime(today + AllDayLength);
        } else {
            // Times are fractions of a day added to midnight: 14:30 adds about 0.604.
            e->SetStartTime(today + EncodeTime(s.StartH, s.StartM));
            e->SetEndTime(today + EncodeTime(s.EndH, s.EndM));
        }
        // A zero in the table leaves the new event's own default in place. The tests are for
        // non-zero, not positive, so a priority of -1 is set too.
        if (s.Category)
            e->Category().SetidCategory(s.Category);
        if (s.Priority)
            e->SetPriority(s.Priority);
        if (s.Completion)
            e->SetCompletion(s.Completion);
        if (s.Html)
            e->SetTextHTML(LangText(s.Text));
        else
            e->SetText(LangText(s.Text));
        // The rule has a Store call of its own, made here inside the loop, before the event list
        // is stored.
        if (i == RepeatingEvent) {
            TRepeatInfo &rule = e->RepeatInfo();
            rule.SetStartDate(today);
            rule.SetRepeatType(rtDaily);
            rule.SetRepeatEndType(retDate);
            rule.SetEndDate(today + RepeatUntilDays);
            rule.SetNumber(RepeatEveryDays);
            rule.Store(Db, false);
        }
    }
    events.Store(false);
}

void createToDos(TDB &Db, const QDate &Today)
{
    const TDateTime today = DateToDateTime(Today);
    TToDoList todos(&Db, false);
    TToDo *first = todos.AddNew();
    // Due three days from today, at midnight.
    first->SetEndTime(today + 3);
    first->SetTitleHTML(LangText(3145));
    first->SetPriority(2);
    first->SetStatus(isPrivate);
    first->SetText(LangText(3141));
    TToDo *second = todos.AddNew();
    second->SetTitle(LangText(3142));
    second->SetCompletion(100);
    second->Category().SetidCategory(3);
    TToDo *third = todos.AddNew();
    third->SetTitleHTML(LangText(3146));
    // One day after today's midnight, so the reminder is set for 0:00 tomorrow.
    third->Reminder().SetTime(today + 1);
    todos.Store(false);

    TToDoView view(&Db, TToDoView::ModuleView);
    // Loaded before the change, so that Store writes the other settings back as they were read and
    // only the view mode differs.
    view.Load(0);
    view.SetViewMode(1);
    view.Store();
}

} // namespace

void CreateSampleData(TDB &Db)
{
    // One date for all the samples: reading the clock in each function could split them over two
    // days around midnight.
    const QDate today = QDate::currentDate();
    createContacts(Db, today);
    createNotes(Db);
    createEvents(Db, today);
    createToDos(Db, today);
}
