/*
 * Turns parsed iCalendar events and to-dos into the program's own items. ApplyICalEvent and
 * ApplyICalToDo fill an item from its component through shared steps for texts, people, category,
 * reminders and attachments. Events are also tested against a list of busy events, and the answer
 * travels in the caller's Answer variable from one component to the next. A series is written
 * here, head row first and then its exceptions, which run through ApplyICalEvent again; an item
 * without a rule is filled but not stored. Dialogs are reached through replaceable hooks, so the
 * import also runs without a user interface.
 */
#include "exchange/importexport/icalendar/ical_import.h"

#include "exchange/importexport/icalendar/ical_objects.h"
#include "exchange/importexport/icalendar/rrule_text.h"

#include "items/modules/calendar_list.h"
#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/event_delete.h"
#include "items/modules/event_list.h"
#include "items/modules/event_series.h"
#include "items/modules/participants.h"
#include "items/modules/reminders.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"

#include "items/core/attachments.h"
#include "items/core/categories.h"
#include "items/core/item_types.h"
#include "items/core/sync_info.h"
#include "items/core/sync_profiles.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/utils/digests.h"
#include "app/utils/html_text.h"

#include "db/db_connection.h"

#include <QBuffer>
#include <QMimeDatabase>
#include <QSet>

#include <cmath>

using namespace iCalObj;

// The function-local static is built on first use, so a hook can be read or replaced at any point
// of start-up. The returned reference is the hook itself: assigning to it changes the behaviour
// for every later call. Until then a conflicting event is skipped.
TBusyConflictQuestion &BusyConflictQuestion()
{
    static TBusyConflictQuestion hook = [](TTask &, const std::vector<TTask *> &) { return int(bcaSkip); };
    return hook;
}

TiCalMessageHook &iCalImportMessage()
{
    static TiCalMessageHook hook = [](TiCalNotice, const QString &, int) { return false; };
    return hook;
}

TItemEditorHook &ShowTaskEditorModalHook()
{
    // Without a registered editor the call reports success, so code that goes on only after a
    // confirmed edit is not held up.
    static TItemEditorHook hook = [](TDB &, qint64, int) { return true; };
    return hook;
}

TItemEditorHook &ShowToDoEditorModalHook()
{
    static TItemEditorHook hook = [](TDB &, qint64, int) { return true; };
    return hook;
}

bool ShowTaskEditorModal(TDB &DB, qint64 idItem, int Options)
{
    return ShowTaskEditorModalHook()(DB, idItem, Options);
}

bool ShowToDoEditorModal(TDB &DB, qint64 idItem, int Options)
{
    return ShowToDoEditorModalHook()(DB, idItem, Options);
}

namespace {

QString withoutQuotes(QString Text)
{
    // Removes every quote, not just an enclosing pair: "Lee, Ann" in quotes becomes Lee, Ann.
    return Text.remove(u'"');
}

TParticipantStatus statusOf(TPartStat Stat)
{
    switch (Stat) {
    case cpsAccepted:
        return tpsAccepted;
    case cpsDeclined:
        return tpsDeclined;
    case cpsTentative:
        return tpsTentative;
    // States without a counterpart here, such as a delegated one, count as unanswered.
    default:
        return tpsNeedsAction;
    }
}

// Steps the events and to-dos share: title and text, location, organizer and attendees.
void applyTexts(TCalendarItem &Component, TBaseTask &Item)
{
    const iCalObj::TCalendar *document = Component.Calendar();
    // Only a document marked AsAccept has its texts taken as HTML. Plain text is converted first,
    // so that characters like < show up as text instead of being read as tags.
    if (document && document->AsAccept) {
        const auto html = [](const QString &Text) {
            return LooksLikeHTML(Text) ? Text : PlainTextToHTML(Text);
        };
        Item.SetTitleHTML(html(Component.Summary()));
        Item.SetTextHTML(html(Component.Description()));
    } else {
        Item.SetTitle(Component.Summary());
        Item.SetText(Component.Description());
    }
}

void applyPeople(TCalendarItem &Component, TBaseTask &Item)
{
    Item.SetLocation(Component.Location());
    Item.SetOrganizerName(withoutQuotes(Component.Organizer()));
    Item.SetOrganizerEMail(Component.OrganizerEMail());
    TParticipantList &people = Item.Participants();
    // The list is rebuilt from the component, so attendees kept from an earlier import, along with
    // their answers, do not survive.
    people.Clear();
    for (const auto &attendee : Component.Participants()) {
        ::TParticipant *person = people.AddNew();
        person->SetName(withoutQuotes(attendee->CommonName()));
        person->SetEmail(attendee->MailTo());
        // Every role other than required and chair makes the person optional, non-participants
        // included.
        person->SetOptional(attendee->PartRole() != cprRequired && attendee->PartRole() != cprChair);
        person->SetStatus(statusOf(attendee->PartStat()));
    }
}

void applyCategory(TCalendarItem &Component, TBaseTask &Item, TCategoryList &Categories, bool AddCategories)
{
    // A component without categories leaves the item's category as it is. With several, only the
    // first counts, since an item holds one.
    if (Component.Categories().isEmpty())
        return;
    Item.Category().SetidCategory(Categories.FindCategory(Component.Categories().first(), AddCategories));
}

// Only DISPLAY alarms become reminders: the program has no use for sounds or mails sent by a
// calendar file. The codec gives a trigger below 365 days in magnitude as an offset from the start.
void applyReminders(TCalendarItem &Component, TBaseTask &Item, bool NoReminders, TDateTime PastBefore)
{
    // The item's start time must be set before this runs, because relative triggers are added to
    // it: a start of 45000.5 (noon) and a trigger of -0.25 (six hours before) give 45000.25, 6:00.
    // A trigger of 365 or more is taken as a moment of its own.
    TReminderList &reminders = Item.Reminders();
    reminders.Clear();
    if (NoReminders)
        return;
    for (const auto &alarm : Component.Alarms()) {
        if (alarm->Action() != QLatin1String("DISPLAY"))
            continue;
        const TDateTime trigger = alarm->Trigger();
        const TDateTime time = std::fabs(trigger) < 365 ? Item.StartTime() + trigger : trigger;
        TReminder *reminder = reminders.AddNew();
        // A to-do reminder that is already due stays as an entry without time or message.
        if (PastBefore != 0 && time < PastBefore)
            continue;
        reminder->SetTime(time);
        reminder->SetMessageText(alarm->Description());
    }
}

QString defaultExtension(const QString &FmtType)
{
    if (FmtType.isEmpty())
        return QString();
    // An unknown MIME type has no preferred suffix, and the name then stays without extension.
    const QString suffix = QMimeDatabase().mimeTypeForName(FmtType).preferredSuffix();
    return suffix.isEmpty() ? QString() : u'.' + suffix;
}

void applyAttachments(TCalendarItem &Component, TBaseTask &Item, TDB &DB, QStringList *URLList)
{
    // The stored rows go at once, not when the item is stored, so call this only when the item is
    // sure to be kept.
    DB.ExecWriteSQL(1, QStringLiteral("delete from AttachmentEditView where idParent=:P0"), Item.idItem(),
                    DB.InTransaction(1));
    TAttachmentList &list = Item.Attachments();
    list.Clear();
    for (const auto &source : Component.ObjectAttachments()) {
        const QString url = source->URL();
        // A linked attachment is not fetched and does not enter the item's list. It is only noted
        // as item id, equals sign and URL, and is dropped if the caller passes no list.
        if (!url.isEmpty()) {
            if (URLList)
                URLList->append(QString::number(Item.idItem()) + u'=' + url);
            continue;
        }
        TAttachment *attachment = list.AddNew();
        QString name = source->FileName();
        // The new entry is already counted, so a nameless first PDF becomes Attachment0001.pdf.
        if (name.isEmpty())
            name = QString::asprintf("Attachment%.4d", list.Count()) + defaultExtension(source->FmtType());
        attachment->SetFileName(name);
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadWrite);
        source->SaveToStream(buffer);
        attachment->SetData(data);
    }
}

// The rule's own date list is bounded; its last entry stands for the last occurrence.
TDateTime lastRuleDate(const TRepeatInfo &Rule)
{
    // A rule without dates gives 0, which lies before any real FromDate.
    return Rule.DateCount() > 0 ? Rule.Dates(Rule.DateCount() - 1) : 0;
}

bool overlaps(TDateTime Start, TDateTime End, const TTask &Busy)
{
    // Both comparisons are strict, so events that merely touch do not overlap: 10:00 to 11:00 and
    // 11:00 to 12:00 go together.
    return Busy.EndTime() > Start && Busy.StartTime() < End;
}

// The deleted occurrences (EXDATE) and the changed ones (the document's components for this UID
// with a RECURRENCE-ID) become the series' exceptions. Dates the rule does not give are passed
// over, and so is the first one: its row is the series' own.
void applySeriesExceptions(TCalendarEvent &Component, TTask &Item, TDB &DB, TCategoryList &Categories,
                           bool NoReminders, bool AddCategories)
{
    TTaskRepeatInfo &rule = Item.RepeatInfo();
    // Holds the days still free for an exception, starting at index 1 to leave out the first date.
    QSet<QString> open;
    for (int i = 1; i < rule.DateCount(); ++i)
        open.insert(RepeatDateKey(rule.Dates(i)));
    // Matches by day, ignoring the time, and uses up the day. Deletions run first, so with an
    // EXDATE and a changed component for the same day the deletion wins; a repeated EXDATE or a
    // second change for that day is ignored.
    const auto take = [&](TDateTime Moment) {
        return Moment != 0 && open.remove(RepeatDateKey(std::floor(Moment)));
    };
    for (const TDateTime date : Component.ExDates())
        if (take(date))
            rule.AddDeletedException(std::floor(date));
    for (TCalendarEvent *changed : SeriesOverrides(Component)) {
        const TDateTime date = changed->RecurrenceIDAsDateTime();
        if (!take(date))
            continue;
        const int index = rule.AddChangingException(std::floor(date));
        // A changed occurrence gets no conflict check and no date range: the series as a whole has
        // passed both. The local answer keeps the caller's Answer untouched.
        int answer = bcaNoConflict;
        ApplyICalEvent(*changed, *rule.Exceptions()[size_t(index)].Task, DB, Categories, nullptr, answer, 0,
                       0, NoReminders, nullptr, AddCategories);
    }
}

} // namespace

// Gives an empty list for anything but a series head with a UID. The pointers belong to the
// document and are valid only as long as it keeps its events.
std::vector<TCalendarEvent *> SeriesOverrides(const TCalendarEvent &Series)
{
    std::vector<TCalendarEvent *> changed;
    iCalObj::TCalendar *document = Series.Calendar();
    if (!document || Series.RepeatRule().isEmpty() || !Series.RecurrenceID().isEmpty() ||
        Series.UID().isEmpty())
        return changed;
    for (const auto &event : document->Events())
        if (event.get() != &Series && event->UID() == Series.UID() && !event->RecurrenceID().isEmpty())
            changed.push_back(event.get());
    return changed;
}

// The counterpart of SeriesOverrides: true when the series head is in the same document, so the
// component is applied together with it. A changed occurrence sent on its own gives false.
bool OverridesSeriesInDocument(const TCalendarEvent &Component)
{
    iCalObj::TCalendar *document = Component.Calendar();
    if (!document || Component.RecurrenceID().isEmpty() || Component.UID().isEmpty())
        return false;
    for (const auto &event : document->Events())
        if (event->UID() == Component.UID() && event->RecurrenceID().isEmpty() &&
            !event->RepeatRule().isEmpty())
            return true;
    return false;
}

int ToDoPriorityOfICal(int Priority)
{
    // iCalendar counts downwards from 1 as the most urgent, while the result rises with urgency: 1
    // gives 3, 5 gives 1 and 9 gives -2. 0, which means undefined, and values outside 1 to 9 give
    // 0.
    switch (Priority) {
    case 1:
    case 2:
        return 3;
    case 3:
    case 4:
        return 2;
    case 5:
        return 1;
    case 6:
    case 7:
        return -1;
    case 8:
    case 9:
        return -2;
    default:
        return 0;
    }
}

bool MatchesICalEvent(const TCalendarEvent &Component, const TTask &Item)
{
    // The times must be equal to the last bit and the title must be identical; a different text or
    // location does not matter.
    return Component.StartTime() == Item.StartTime() && Component.EndTime() == Item.EndTime() &&
           Component.Summary() == Item.Title();
}

bool MatchesICalToDo(const TCalendarToDo &Component, const TToDo &Item)
{
    // A to-do's end is its due date, as in ApplyICalToDo.
    return Component.StartTime() == Item.StartTime() && Component.EndTime() == Item.DueDate() &&
           Component.Summary() == Item.Title();
}

// Collects the busy events that Event overlaps, asks once for all of them and returns the
// decision. Importing changes the database and BusyList right away, before Event itself is stored.
int CheckBusyConflicts(TDB &DB, TTask &Event, TTaskList &BusyList, int Answer)
{
    std::vector<TTask *> conflicts;
    const auto consider = [&](TTask &Busy, TDateTime Start, TDateTime End) {
        // An all-day event collides only with other all-day events, whereas a timed one collides
        // with both kinds.
        if (Event.AllDay() && !Busy.AllDay())
            return;
        // Several occurrences may hit the same busy event; it must be listed once, because the
        // pointers are later used to remove it from BusyList.
        if (overlaps(Start, End, Busy) &&
            std::find(conflicts.begin(), conflicts.end(), &Busy) == conflicts.end())
            conflicts.push_back(&Busy);
    };
    // A component with a rule is checked as the series it becomes; its head row is written later.
    const qint64 series = Event.idParent() != 0 ? Event.idParent() : Event.idItem();
    // A new series has no parent id yet and is recognised by its rule's start date, which
    // ApplyICalEvent therefore sets before the check.
    if (Event.idParent() != 0 || Event.RepeatInfo().StartDate() != 0) {
        TTaskRepeatInfo &rule = Event.RepeatInfo();
        // Rule dates are whole days, so the head's time is added to each. A head from 45000.375 to
        // 45000.5 has time 0.375 and length 0.125; the date 45007 is then checked from 45007.375
        // to 45007.5.
        const TDateTime timeOfDay = Event.StartTime() - std::floor(Event.StartTime());
        const TDateTime length = Event.EndTime() - Event.StartTime();
        // The rule's date list is bounded; a COUNT from outside may be up to 2^31 - 1.
        for (int i = 0; i < rule.DateCount(); ++i) {
            const TDateTime start = rule.Dates(i) + timeOfDay;
            for (int b = 0; b < BusyList.Count(); ++b) {
                TTask &busy = *BusyList.Get(b);
                // Rows of this same series are left out, or importing it again would collide with
                // its earlier occurrences.
                if (busy.idParent() != series)
                    consider(busy, start, start + length);
            }
        }
    } else {
        for (int b = 0; b < BusyList.Count(); ++b) {
            TTask &busy = *BusyList.Get(b);
            if (busy.idItem() != Event.idItem())
                consider(busy, Event.StartTime(), Event.EndTime());
        }
    }
    if (conflicts.empty())
        return bcaNoConflict;
    // An answer given for all conflicts stands without asking again; any other is asked for anew.
    if (Answer != bcaSkipAll && Answer != bcaImportAll)
        Answer = BusyConflictQuestion()(Event, conflicts);
    // The events in the way lose their exclusive mark in the database and leave BusyList, so that
    // later components no longer collide with them. Their ids are read before the list lets go of
    // them.
    if (Answer == bcaImport || Answer == bcaImportAll) {
        QStringList ids;
        for (TTask *busy : conflicts)
            ids << QString::number(busy->idItem());
        DB.ExecSQLBatch(1, QStringLiteral("update TaskEditView set Exclusive=0 where idTask=:P0"),
                        ids.join(u','), DB.InTransaction(1));
        for (TTask *busy : conflicts)
            BusyList.Delete(BusyList.IndexOfItem(busy));
    }
    return Answer;
}

// Returns false when the event is not to be imported. Item has then already been changed in
// memory, so the caller must not store it.
bool ApplyICalEvent(TCalendarEvent &Component, TTask &Item, TDB &DB, TCategoryList &Categories,
                    TTaskList *BusyList, int &Answer, TDateTime FromDate, TDateTime ToDate, bool NoReminders,
                    QStringList *URLList, bool AddCategories)
{
    const TDateTime start = Component.StartTime();
    const TDateTime end = Component.EndTime();
    // All-day means that both ends fall on midnight: 45000 to 45001 is, 45000 to 45000.5 is not.
    Item.SetAllDay(start == std::floor(start) && end == std::floor(end));
    Item.SetStartTime(start);
    Item.SetEndTime(end);
    applyTexts(Component, Item);
    // 0 only takes back a private status, so other statuses survive; values besides 0, 1 and 2
    // change nothing.
    if (Component.Private() == 1 || Component.Private() == 2)
        Item.SetStatus(isPrivate);
    else if (Component.Private() == 0 && Item.Status() == isPrivate)
        Item.SetStatus(isPublic);
    applyPeople(Component, Item);
    applyCategory(Component, Item, Categories, AddCategories);
    applyReminders(Component, Item, NoReminders, 0);
    // The stored attachments are replaced only once the item is known to be kept: a skipped
    // conflict must leave an existing event as it is stored.
    const auto check = [&] {
        if (BusyList)
            Answer = CheckBusyConflicts(DB, Item, *BusyList, Answer);
        // This also runs without a BusyList, so a skip or cancel answer passed in by the caller
        // stops the event too.
        if (Answer == bcaCancel || Answer == bcaSkip || Answer == bcaSkipAll)
            return false;
        applyAttachments(Component, Item, DB, URLList);
        return true;
    };
    // The date range below concerns series only; a single event is not measured against it.
    if (Component.RepeatRule().isEmpty())
        return check();
    TTaskRepeatInfo &rule = Item.RepeatInfo();
    rule.SetStartDate(std::floor(Item.StartTime()));
    ParseVCalendarRecurrence(Component.RepeatRule(), rule);
    // Series outside the range drop out before the conflict check, so nobody is asked about them
    // and no stored attachments are deleted.
    if (FromDate != 0 && lastRuleDate(rule) < FromDate)
        return false;
    // ToDate is included: with 45010, a series starting on 45010 is taken and one starting on
    // 45011 is not.
    if (ToDate != 0 && rule.Dates(0) >= ToDate + 1)
        return false;
    if (!check())
        return false;
    // The series rows hang off the head's row, so the head is written first. Every occurrence row
    // is written anew: rows kept from an earlier import would stand beside the new ones.
    Item.Store(true);
    applySeriesExceptions(Component, Item, DB, Categories, NoReminders, AddCategories);
    // Comes last, since the occurrence rows are written from the exceptions gathered just before.
    rule.StoreFromExceptions(true);
    return true;
}

void ApplyICalToDo(TCalendarToDo &Component, TToDo &Item, TDB &DB, TCategoryList &Categories,
                   bool NoReminders, QStringList *URLList, const TSyncInfoList *SyncList, bool AddCategories)
{
    // With a SyncList the parent is looked up by its hashed UID, so it must have been recorded
    // before its children arrive. A missing or unknown parent gives 0. Without a list the item
    // keeps its parent.
    if (SyncList) {
        qint64 parent = 0;
        if (!Component.ParentUID().isEmpty()) {
            const int index = SyncList->IndexOfSyncInfo(TextHashID(Component.ParentUID()), false);
            if (index >= 0)
                parent = SyncList->Get(index)->idLocalRecord();
        }
        Item.LoadidParent(parent);
    }
    Item.SetStartTime(Component.StartTime());
    Item.SetDueDate(Component.EndTime());
    applyTexts(Component, Item);
    applyPeople(Component, Item);
    Item.SetCompletion(Component.PercentComplete());
    Item.SetPriority(ToDoPriorityOfICal(Component.Priority()));
    if (Component.Private() > 0)
        Item.SetStatus(isPrivate);
    else if (Component.Private() == 0 && Item.Status() == isPrivate)
        Item.SetStatus(isPublic);
    applyCategory(Component, Item, Categories, AddCategories);
    // The limit is today's midnight, not the present moment: at 45000.6 a reminder for 45000.3
    // keeps its time, while one for 44999.9 becomes an empty entry.
    applyReminders(Component, Item, NoReminders, std::floor(NowDateTime()));
    applyAttachments(Component, Item, DB, URLList);
    if (!Component.RepeatRule().isEmpty()) {
        // A to-do may lack a start; its rule then counts from the due date.
        const TDateTime anchor = Item.StartTime() != 0 ? Item.StartTime() : Item.DueDate();
        Item.RepeatInfo().SetStartDate(std::floor(anchor));
        ParseVCalendarRecurrence(Component.RepeatRule(), Item.RepeatInfo());
        // The to-do is written before its rule. One without a rule is not stored here, though its
        // old attachment rows are already deleted.
        Item.Store(true);
        Item.RepeatInfo().Store(DB, true);
    }
}
