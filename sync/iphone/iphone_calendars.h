#pragma once

// The phone's calendars as the sync holds them during one run (TiPSCalendar), their XML element
// "calendar", and TiPSEventStore, which owns them with the run's event records (the phone server
// derives from it).
//
// The phone's colour is kept in the layout of local colours (0x00BBGGRR: red in the low byte), so
// the copies to and from local categories and calendars take it as it is.
//
// Records belong to the thread that runs the sync; they carry no locking.

#include "app/core/datetime.h"

#include <QString>

#include <memory>
#include <vector>

class TCalendar;
class TCategory;
class TiPSCalendar;
class TiPSEvent;
class TXMLNode;

// The calendar and event records of one run, in the order the phone sent them or the passes added
// them. The phone server adds its connection: it sends what is due through SendCalendarsAndEvents.
// Removing a record frees it.
class TiPSEventStore
{
public:
    TiPSEventStore();
    virtual ~TiPSEventStore();
    TiPSEventStore(const TiPSEventStore &) = delete;
    TiPSEventStore &operator=(const TiPSEventStore &) = delete;

    int CalendarCount() const { return int(m_calendars.size()); }
    TiPSCalendar *GetCalendar(int Index) const { return m_calendars.at(size_t(Index)).get(); }
    TiPSCalendar *AddCalendar();
    // The first calendar whose RecordId is Id exactly (case-sensitive); null when none has it.
    TiPSCalendar *FindCalendar(const QString &Id) const;
    // Frees the record; DefaultCalendar and events that pointed at it lose it.
    void RemoveCalendar(TiPSCalendar *Calendar);

    int EventCount() const { return int(m_events.size()); }
    TiPSEvent *GetEvent(int Index) const { return m_events.at(size_t(Index)).get(); }
    // A new event record in DefaultCalendar.
    TiPSEvent *AddEvent();
    void RemoveEvent(TiPSEvent *Event);

    void Clear();

    // The phone's default calendar, or null.
    TiPSCalendar *DefaultCalendar = nullptr;
    // The PC's local time minus the phone's clock, in days; added to the phone's time stamps.
    TDateTime ClockOffset = 0;

    // Sends the changed and deleted records that are due. Without a connected phone there is
    // nobody to send to: the store alone raises "No client connected".
    virtual void SendCalendarsAndEvents(bool First);

private:
    std::vector<std::unique_ptr<TiPSCalendar>> m_calendars;
    std::vector<std::unique_ptr<TiPSEvent>> m_events;
};

class TiPSCalendar
{
public:
    explicit TiPSCalendar(TiPSEventStore *AServer);

    TiPSEventStore *Server;
    // Empty for a calendar made here that the phone has not acknowledged yet.
    QString RecordId;
    QString Title;
    // The phone's kind of calendar: read and held only.
    quint8 TypeCode = 0;
    bool Immutable = false;
    // The phone refuses changes of the calendar's events.
    bool ReadOnly = false;
    bool Changed = false;
    bool Deleted = false;
    // 0x00BBGGRR.
    quint32 Color = 0;
    // The phone's error for the last operation sent; 0 none.
    qint32 ErrorCode = 0;

    // Fills the record from a "calendar" element; ErrorCode stays. A number that does not parse
    // raises EiPSXMLError with the fields read so far kept.
    void LoadFromXML(const TXMLNode *Element);
    // The "calendar" document as it goes to the phone, LF line ends.
    QString SaveToXML() const;

    // Silent false sends at once (the copies always pass true and the passes send at the end).
    void SetChanged(bool Silent);
    // A calendar the phone never had is dropped at once with its events when not Silent; the
    // record is freed then, so the caller must not use it afterwards.
    void Delete(bool Silent);
};

// The copies between a phone calendar and a local category or calendar.
void RecordToCategory(const TiPSCalendar &Record, TCategory &Category);
void CategoryToRecord(TCategory &Category, TiPSCalendar &Record);
void RecordToCalendar(const TiPSCalendar &Record, TCalendar &Calendar);
// An immutable phone calendar is never overwritten from here, not even flagged.
void CalendarToRecord(TCalendar &Calendar, TiPSCalendar &Record);
