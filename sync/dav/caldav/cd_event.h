#pragma once

// A VEVENT calendar object: start and end with their zones, the all-day form, and the exceptions
// of a recurring event (excluded dates and changed occurrences, which travel inside the master's
// text as further VEVENT blocks with RECURRENCE-ID). A task is a VTODO with a due date, priority,
// completion and parent. Both are created by and belong to their calendar.

#include "sync/dav/caldav/cd_item.h"

class TCDEvent : public TCDItem
{
public:
    // A new event: the calendar's zone, today at the current whole hour, one hour long.
    explicit TCDEvent(TCDCalendar *calendar);
    ~TCDEvent() override;

    void SetICalText(const QString &text) override;
    void SetStartDate(TDateTime value) override;
    void SetTimeZone(const QTimeZone &zone) override;
    bool IsEvent() const override { return true; }

    void SetAllDay(bool value);
    void SetEnd(TDateTime value);
    void SetEndLocal(TDateTime value);
    void SetEndTimeZone(const QTimeZone &zone);
    TDateTime GetEnd() const { return EndValue; }
    TDateTime GetEndLocal() const;

    int GetExceptionCount() const { return int(Exceptions.size()); }
    // The changed occurrence of entry index, or null for an excluded date.
    TCDEvent *GetException(int index) const { return Exceptions.at(size_t(index)).event.get(); }
    QString GetExceptionKey(int index) const { return Exceptions.at(size_t(index)).key; }
    // The entry's key as a local date-time.
    TDateTime GetExceptionDate(int index) const;
    void DeleteException(int index);
    // A changed occurrence on the day of date (at the start's time of day); returns its index.
    // Raises on an occurrence itself and for a day that already has an entry (keys compare by
    // moment, so a UTC key and a zone-time key of one occurrence are one entry).
    int AddException(TDateTime date);
    int AddExceptionDate(TDateTime date);

    bool AllDay = false;
    TDateTime RecurrenceID = 0;

private:
    struct TException
    {
        QString key;
        std::unique_ptr<TCDEvent> event;
    };
    TCDEvent(TCDCalendar *calendar, bool skeleton);
    QString checkNewException(TDateTime date) const;
    QDateTime keyMoment(const QString &key) const;
    void readDateLine(const QString &line, TDateTime &value, QTimeZone &zone);
    void beforeCompose(bool componentOnly) override;
    bool writesZones() const override { return RecurrenceID == 0; }
    QStringList occurrenceTexts() override;
    QString zoneFormTail(TDateTime value, const QString &name) const;

    std::vector<TException> Exceptions;
};

class TCDTask : public TCDItem
{
public:
    explicit TCDTask(TCDCalendar *calendar);

    void SetICalText(const QString &text) override;
    void SetStartDate(TDateTime value) override;
    void SetTimeZone(const QTimeZone &zone) override;
    bool IsEvent() const override { return false; }

    void SetDue(TDateTime value);
    void SetDueLocal(TDateTime value);
    void SetDueTimeZone(const QTimeZone &zone);
    TDateTime GetDue() const { return EndValue; }
    TDateTime GetDueLocal() const;
    // Above 8 is stored as 9.
    void SetPriority(int value);
    void SetCompleted(bool value);
    void SetRelatedTo(const QString &value);

    bool Completed = false;
    quint8 Priority = 0;
    QString RelatedTo;

private:
    void writeDate(const QString &name, TDateTime value, QTimeZone &zone);
};

// The DTSTART/DTEND/DUE line's value and zone: UTC for a "Z" value, the TZID's zone (none when
// unknown), else none. Whether the line holds a date (VALUE=DATE, not DATE-TIME).
bool IsDateLine(const QString &line);
