#pragma once

// The phone's events as the sync holds them during one run (TiPSEvent with its organizer and
// attendees, recurrence rules and alarms), their XML element "event", and the copies to and from
// local events (TTask) with the application of the change list's decisions.
//
// Times are local date-times. On the wire they are UTC except the start and end of an all-day
// event, which travel as the local clock reading. Notes hold CR LF line breaks here and travel
// with LF. Participants, the rule's weeks, year days and positions and the phone's codes are
// carried as the phone sent them and never interpreted.
//
// Records belong to the thread that runs the sync; they carry no locking.

#include "sync/iphone/iphone_calendars.h"

#include "app/core/datetime.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TSyncInfoList;
class TTask;
class TXMLNode;
struct TSyncItems;

struct TiPSEParticipant
{
    QString Name;
    quint8 Role = 0;
    quint8 Status = 0;
    quint8 TypeCode = 0;
    QString Url;
    // 0 when the phone gave none.
    qint32 ABRecordID = 0;
};

struct TiPSRecurrenceRule
{
    // 0 daily, 1 weekly, 2 monthly, 3 yearly.
    quint8 Frequency = 0;
    qint32 Interval = 0;
    // Each entry d, or d=n for the n-th such weekday; d is 1 Sunday ... 7 Saturday.
    QStringList Weekdays;
    QStringList MonthDays;
    QStringList Months;
    QStringList Weeks;
    QStringList YearDays;
    QStringList Positions;
    // A date without time; 0 none.
    TDateTime EndDate = 0;
    // Number of occurrences; 0 none.
    qint32 EndCount = 0;
};

struct TiPSAlarm
{
    // 0: the alarm is relative to the start.
    TDateTime AbsoluteDate = 0;
    // Seconds from the event's start, negative before it (the phone's own sign).
    qint32 RelativeOffset = 0;
};

class TiPSEvent
{
public:
    // No rules, attendees or alarms, availability -1, no calendar.
    explicit TiPSEvent(TiPSEventStore *AServer);
    ~TiPSEvent();
    TiPSEvent(const TiPSEvent &) = delete;
    TiPSEvent &operator=(const TiPSEvent &) = delete;

    TiPSEventStore *Server;
    // Empty until the phone acknowledges a new event.
    QString RecordId;
    QString Title;
    QString Location;
    // CR LF line breaks.
    QString Notes;
    bool AllDay = false;
    TDateTime Starts = 0;
    TDateTime Ends = 0;
    bool IsDetached = false;
    std::vector<std::unique_ptr<TiPSRecurrenceRule>> RecRules;
    // The phone's code; -1 when it never gave one.
    qint8 Availability = -1;
    std::unique_ptr<TiPSEParticipant> Organizer;
    quint8 Status = 0;
    qint32 BirthdayPersonID = 0;
    // The phone's zone name: carried, never used to convert.
    QString TimeZone;
    std::vector<std::unique_ptr<TiPSEParticipant>> Attendees;
    QString Url;
    QString Uuid;
    std::vector<std::unique_ptr<TiPSAlarm>> Alarms;
    // On the PC's clock.
    TDateTime DateCreated = 0;
    TDateTime DateModified = 0;
    bool Changed = false;
    bool Deleted = false;
    qint32 ErrorCode = 0;
    // One of the same store's calendars, not owned; null for none.
    TiPSCalendar *Calendar = nullptr;

    // Fills the record from an "event" element; Changed, Deleted and ErrorCode stay. A number or
    // date that does not parse raises EiPSXMLError with the fields read so far kept.
    void LoadFromXML(const TXMLNode *Element);
    // The "event" document as it goes to the phone, LF line ends. Read-only fields (organizer,
    // attendees, status, uuid, the stamps) are not written.
    QString SaveToXML() const;

    // Silent false sends at once. A deleted record stays deleted: SetChanged does nothing on it.
    void SetChanged(bool Silent);
    // An event the phone never had is dropped at once when not Silent; the record is freed then,
    // so the caller must not use it afterwards.
    void Delete(bool Silent);

    TiPSAlarm *AddAlarm();
    TiPSEParticipant *AddAttendee();
    TiPSRecurrenceRule *AddRecRule();
    TiPSAlarm *GetAlarm(int Index) const { return Alarms.at(size_t(Index)).get(); }
    TiPSRecurrenceRule *GetRecRule(int Index) const { return RecRules.at(size_t(Index)).get(); }
    int AlarmCount() const { return int(Alarms.size()); }
    int RecRuleCount() const { return int(RecRules.size()); }
    void ClearAlarms() { Alarms.clear(); }
    void ClearRecRules() { RecRules.clear(); }
};

// An all-day event ends on the phone at the start of its last day, here at the midnight after
// it; both sides count whole days, so a time within the phone's last day (an end written as its
// last minute) still counts that day only.
TDateTime iPSAllDayLocalEnd(TDateTime PhoneEnds);
// The phone's end of a local all-day event: never before its start.
TDateTime iPSAllDayPhoneEnd(TDateTime LocalStart, TDateTime LocalEnd);

// The phone's version into the local event. The category (CategoryMap given) or the calendar
// (else CalendarMap) comes from the mapping of the record's calendar; either map may be null. The
// event itself is not stored, only its recurrence rule when the record has one (inside the
// caller's write transaction 1). Reminders change only for events that start after Today's
// midnight; Today 0 is the current date. A rule entry that is no number raises EConvertError and
// the copy stops there.
void RecordToEvent(TiPSEvent &Record, TTask &Event, const TSyncInfoList *CategoryMap,
                   const TSyncInfoList *CalendarMap, TDateTime Today = 0);
// The local event into the phone's version, flagged changed (silently). The record's calendar
// follows the mapping of the event's category (CategoryMap given) or calendar; without a partner
// it stays. Url, time zone, availability and the read-only fields keep what the phone last sent.
void EventToRecord(TTask &Event, TiPSEvent &Record, TiPSEventStore &Server, const TSyncInfoList *CategoryMap,
                   const TSyncInfoList *CalendarMap);

// The user's decisions of the events pass: skipped entries and entries of events without a
// mapping in EventMap are passed over; the phone's version goes into the local event, or the
// local one into the phone record; then the mapping is flagged changed so that it is stored.
void ApplyEventDecisions(TSyncInfoList &EventMap, const TSyncInfoList *CategoryMap,
                         const TSyncInfoList *CalendarMap, std::vector<TSyncItems> &Entries,
                         TiPSEventStore &Server);
