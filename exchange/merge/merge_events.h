#pragma once

// The merge of the calendar module: the calendars, then the events with their series, participants,
// categories and reminders, then the calendar view settings and the event attachments. Categories
// and contacts are merged before; their records translate an event's category and participants.
// An event whose calendar has no partner lands in the target's default calendar, so no copy ever
// names a calendar of the other file.

#include "exchange/merge/merge_records.h"

#include <QSet>

class TCalendar;
class TTask;
class TUserList;

// Same name, and accounts that are both the local one or paired through the sync-profile records.
bool CalendarsMatch(TCalendar &B, TCalendar &A, const TMergeRecords *AccountRecords);
// Nothing when Target's own read-only flag is set.
void CopyCalendarAcross(TCalendar &Source, TCalendar &Target, const TMergeRecords *AccountRecords,
                        const TUserList &FromUsers, const TUserList &ToUsers);
// False when the user cancelled: nothing of the calendars was written.
bool DbMergeCalendars(const TMergeArgs &Args, TMergeRecords &CalendarRecords, const TMergeRecords *AccountRecords);

// The records an event is copied through; CategoryRecords and ContactRecords may be null (then no
// category and no contact has a partner).
struct TEventCopy
{
    const TMergeRecords *CalendarRecords = nullptr;
    const TMergeRecords *EventRecords = nullptr;
    const TMergeRecords *CategoryRecords = nullptr;
    const TMergeRecords *ContactRecords = nullptr;
    const TUserList *SourceUsers = nullptr;
    const TUserList *TargetUsers = nullptr;
    bool FromFirst = true;
    QStringList *CopiedIds = nullptr;
    // Targets that became the head of a series: an event cannot name itself as its parent before
    // it is stored, so the store of the merge writes that afterwards. May be null.
    QSet<TTask *> *NewHeads = nullptr;
};

// Same start, end and title (exact), calendars paired.
bool EventsMatch(TTask &B, TTask &A, const TMergeRecords &CalendarRecords);
// A read-only target is counted as skipped. Participants naming a contact without partner are left
// out; an occurrence hangs under the partner of its head; a series head carries its rule; an event
// that stopped repeating removes the rule of its partner. Single events and series heads are counted,
// occurrences are not.
void CopyEventAcross(TTask &Source, TTask &Target, const TEventCopy &How);

// CategoryRecords (8), ContactRecords (3) and AccountRecords (23) may be null. False when the user
// cancelled.
bool DbMergeEvents(const TMergeArgs &Args, TMergeRecords &EventRecords, const TMergeRecords *CategoryRecords,
                   const TMergeRecords *AccountRecords, const TMergeRecords *ContactRecords);
