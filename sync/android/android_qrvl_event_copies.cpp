// The copies between the app's category and event records and local categories and events.

#include "sync/android/android_qrvl_events.h"

#include "items/core/categories.h"
#include "items/modules/event.h"
#include "items/modules/event_series.h"
#include "items/modules/reminders.h"
#include "sync/android/android_reminder_copies.h"

#include <algorithm>
#include <cmath>

// Ids below 100 pair by number alone and the titles are not looked at: record 7 matches local
// category 7 even after one of them was renamed. From 100 on the number says nothing about the
// local id, so record 250 pairs with whatever category has exactly the same name, upper and lower
// case included.
bool SameCategory(const TAnSQRVLCategory &Record, const TCategory &Category)
{
    if (Record.ID < 100)
        return Record.ID == Category.idCategory();
    return Record.Title == Category.Name();
}

// Pairs by content, without looking at ids: start, end and title must all agree. The title has to
// be equal to the letter, while the times may lie less than half a second apart.
bool SameEvent(const TAnSQRVLEvent &Record, const TTask &Event)
{
    // A stored time may differ from the travelled one below the second.
    const auto same = [](TDateTime A, TDateTime B) { return std::fabs(A - B) < 0.5 / qrvl::SecondsPerDay; };
    return same(Record.Starts, Event.StartTime()) && same(Record.Ends, Event.EndTime()) &&
           Record.Title == Event.Title();
}

void CategoryFromPhone(const TAnSQRVLCategory &Record, TCategory &Category, int SyncVersion)
{
    Category.SetName(Record.Title);
    Category.SetColor(qint32(Record.Color));
    // Before version 10 the local position is left as it is.
    if (SyncVersion >= 10)
        Category.SetIndex(Record.Index);
}

void CategoryToPhone(const TCategory &Category, TAnSQRVLCategory &Record)
{
    Record.Title = Category.Name();
    Record.Color = quint32(Category.Color());
    Record.SetIndex(Category.Index());
    Record.Change(true);
}

// Returns false before the first write when the event is read-only, so a refused event is never
// half copied. Category and series head go through the lookups in Ids; an empty or failing lookup
// leaves the local value as it was.
bool EventFromPhone(const TAnSQRVLEvent &Record, TTask &Event, const TAnSEventIds &Ids, int SyncVersion)
{
    if (Event.StatusReadOnly())
        return false;
    if (Record.CategoryID < 1) {
        Event.Category().SetidCategory(0);
    } else {
        // Without a mapping the event keeps its present category; only a record value below 1
        // clears it.
        qint32 local = 0;
        if (Ids.LocalCategory && Ids.LocalCategory(Record.CategoryID, local))
            Event.Category().SetidCategory(local);
    }
    Event.SetAllDay(Record.AllDay);
    Event.SetStartTime(Record.Starts);
    Event.SetEndTime(Record.Ends);
    Event.SetTitle(Record.Title);
    if (SyncVersion < 10) {
        Event.SetText(Record.Notes);
    } else {
        Event.SetTextHTML(Record.Notes);
        Event.SetIndex(Record.Index);
    }
    Event.SetLocation(Record.Location);
    // The present priority goes in as well, so a program value the app cannot express survives
    // when the app did not change it.
    Event.SetPriority(AnSProgramPriorityFromPhone(Record.Priority, Event.Priority()));
    Event.SetExclusive(Record.Exclusive);
    AnSRemindersFromPhone(Record.Reminders, Event.Reminders());
    // A local completion below zero means none, and a record's 0 must not turn that into a real 0.
    // With -1 here and 0 in the record nothing is written; with 40 here and 0 in the record the
    // event goes back to 0.
    if (Record.Completion != 0 || Event.Completion() > 0)
        Event.SetCompletion(Record.Completion);
    if (Record.Repeating != 0) {
        // A record that is its own parent is the head of a series. The local head is marked the
        // same way with its own local id, since the app's id means nothing here.
        if (Record.idParent == Record.ID) {
            Event.SetidParent(Event.idItem());
            if (Record.Repeating == 1 && Record.RecType != TAnSQRVLEvent::NoRule) {
                TTaskRepeatInfo &rule = Event.RepeatInfo();
                rule.SetStartDate(Record.RecStartDate);
                rule.SetRepeatType(TRepeatType(Record.RecType));
                rule.SetRepeatEndType(TRepeatEndType(Record.RecRange));
                // Only the value that belongs to the chosen kind of end is written, the count or
                // the last date; the other one stays as it was in the rule.
                if (Record.RecRange == retOccurrence)
                    rule.SetOccurCount(Record.RecOccurrences);
                else if (Record.RecRange == retDate)
                    rule.SetEndDate(Record.RecEndDate);
                rule.SetNumber(Record.RecNumber);
                rule.SetDay(Record.RecDay);
                rule.SetWeekMask(Record.RecWeekMask);
                rule.SetWeekNumber(Record.RecWeekNumber);
                rule.SetWeekDay(Record.RecWeekDay);
                rule.SetMonth(Record.RecMonth);
            }
        } else {
            // An occurrence is tied to the local head only when that head is already mapped, so
            // heads have to be paired before their occurrences. Otherwise the parent stays
            // unchanged, though the repeating flag below is still taken.
            qint64 head = 0;
            if (Ids.LocalEvent && Ids.LocalEvent(Record.idParent, head))
                Event.SetidParent(head);
        }
    }
    Event.SetTags(Record.Tags);
    Event.SetRepeating(qint8(Record.Repeating));
    return true;
}

// The reverse of EventFromPhone. Ids without a mapping leave the record's old reference in place,
// and the record ends up flagged as changed without a send being asked for.
void EventToPhone(TTask &Event, TAnSQRVLEvent &Record, const TAnSEventIds &Ids, int SyncVersion)
{
    const qint32 category = Event.Category().idCategory();
    if (category == 0) {
        Record.CategoryID = 0;
    } else {
        qint64 phone = 0;
        if (Ids.PhoneCategory && Ids.PhoneCategory(category, phone))
            Record.CategoryID = phone;
    }
    Record.AllDay = Event.AllDay();
    Record.Starts = Event.StartTime();
    Record.Ends = Event.EndTime();
    Record.Title = Event.Title();
    Record.Notes = SyncVersion >= 10 ? Event.TextHTML() : Event.Text();
    Record.Location = Event.Location();
    // No completion here (-1) is none for the app too, not 255.
    Record.Completion = quint8(std::clamp(int(Event.Completion()), 0, 100));
    Record.Priority = qint8(AnSPriorityFromProgram(Event.Priority()));
    Record.Exclusive = Event.Exclusive();
    AnSRemindersToPhone(Event.Reminders(), Record.Reminders);
    Record.Repeating = quint8(Event.Repeating());
    // Only a series head carries a rule: whatever the record held before must not go up with an
    // occurrence or a single event.
    Record.RecType = TAnSQRVLEvent::NoRule;
    if (Record.Repeating == 0) {
        // A single event.
    } else if (Event.idParent() == Event.idItem()) {
        // The head refers to itself by the record's own id. When the app answers with another id,
        // takeAppsId in the store moves both ID and idParent, so the two stay equal.
        Record.idParent = Record.ID;
        if (Record.Repeating == 1) {
            TTaskRepeatInfo &rule = Event.RepeatInfo();
            Record.RecStartDate = rule.StartDate();
            Record.RecType = rule.RepeatType();
            Record.RecOccurrences = rule.OccurCount();
            Record.RecEndDate = rule.EndDate();
            Record.RecRange = rule.RepeatEndType();
            Record.RecNumber = rule.Number();
            Record.RecDay = rule.Day();
            Record.RecWeekMask = rule.WeekMask();
            Record.RecWeekNumber = rule.WeekNumber();
            Record.RecWeekDay = rule.WeekDay();
            Record.RecMonth = rule.Month();
        }
    } else {
        qint64 head = 0;
        if (Ids.PhoneEvent && Ids.PhoneEvent(Event.idParent(), head))
            Record.idParent = head;
    }
    Record.Tags = Event.TagsRaw();
    Record.SetIndex(Event.Index());
    // True only flags the record; the page goes out when the store is told to send.
    Record.Change(true);
}
