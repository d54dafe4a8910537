#pragma once

// One calendar object resource of a CalDAV calendar, held as its unfolded content lines. The item
// reads its main properties from the text and changes single lines when a property is set, so
// that whatever the program does not handle itself (alarm details, attendees, other clients' X-
// lines, the calendar's header lines) goes back to the server as it came.
//
// An item belongs to its calendar and is used by one thread at a time. Zones are QTimeZone; an
// invalid zone means none (floating time).

#include "app/core/datetime.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <memory>
#include <vector>

class TCDCalendar;
class TIdWebDAV;
class TStoreThread;

// One VALARM block of an item.
class TCDReminder
{
public:
    explicit TCDReminder(TCDCalendar *calendar = nullptr) : Calendar(calendar) {}
    // Time as local time; 0 stays 0.
    TDateTime GetTimeLocal() const;
    void SetTimeLocal(TDateTime value);

    bool Email = false;
    // 0 minutes, 1 hours, 2 days, 3 weeks before the start; 4 absolute (Time).
    quint8 Kind = 0;
    // Units; written, a negative count is before the start; read, see ParseTrigger.
    int Count = 0;
    TDateTime Time = 0; // UTC, kind 4 only
    TCDCalendar *Calendar = nullptr;
};

class TCDItem
{
public:
    explicit TCDItem(TCDCalendar *calendar);
    virtual ~TCDItem();
    TCDItem(const TCDItem &) = delete;
    TCDItem &operator=(const TCDItem &) = delete;

    // Raises when the text holds no VEVENT or VTODO; the item is then unchanged.
    virtual void SetICalText(const QString &text);
    virtual void SetStartDate(TDateTime value) = 0;
    virtual void SetTimeZone(const QTimeZone &zone) = 0;
    virtual bool IsEvent() const = 0;

    // The full text to store, and the component-only form (from the BEGIN line of the component).
    QString GetICalText() { return ComposeICalText(false); }
    QString ComposeICalText(bool componentOnly);

    // Index of the first top-level line of that name in the component, or -1.
    int FindProperty(const QString &name) const;
    // The value is written as given; head is the name with parameters (the name when empty).
    void SetProperty(const QString &name, const QString &value, const QString &head = QString());
    void RemoveProperty(const QString &name);
    void SetDateProperty(const QString &name, const QTimeZone &zone, TDateTime value);
    // The first line that begins with END:VEVENT or END:VTODO; Lines.size() when there is none.
    int GetEndIndex() const;

    void SetSummary(const QString &value);
    void SetDescription(const QString &value);
    void SetLocation(const QString &value);
    void SetCategories(const QString &value);
    void SetRRule(const QString &value);
    void SetItemClass(quint8 value);

    TDateTime GetStartLocal() const;
    void SetStartLocal(TDateTime value);
    TDateTime GetRevision() const;
    QString GetFileName() const;
    void SetHref(const QString &url);
    void AssignServerInfo(const TCDItem &other);

    int GetReminderCount() const { return int(Reminders.size()); }
    // A bad index throws std::out_of_range.
    TCDReminder &GetReminder(int index) const;
    void AddReminder(std::unique_ptr<TCDReminder> reminder);
    void SetReminder(int index, std::unique_ptr<TCDReminder> reminder);
    void DeleteReminder(int index);

    // Deferred: only marks the item for the store pool. Immediate: PUT with If-None-Match for a
    // new item and If-Match with the known entity tag for one read from the server, so another
    // client's change is refused (412) instead of overwritten; the answer's entity tag is kept.
    void Store(bool deferred);
    // Immediate: DELETE (If-Match as above; 404 counts as gone), then the calendar frees the item.
    void Delete(bool deferred);
    // The requests of Store and Delete on a given client (a store worker's own); Delete's request
    // leaves the item in its list.
    void PutOn(TIdWebDAV &http);
    void DeleteOn(TIdWebDAV &http);

    TCDCalendar *Calendar;
    QStringList Lines;
    QString Href;
    QString Summary, Description, Location, Categories;
    TDateTime StartValue = 0;
    TDateTime EndValue = 0;
    quint8 ItemClass = 2;
    QString RRule;
    int ComponentIndex = 4;
    int Sequence = 0;
    TDateTime LastModified = 0;
    TDateTime DTStamp = 0;
    std::vector<std::unique_ptr<TCDReminder>> Reminders;
    QTimeZone StartTimeZone, EndTimeZone;
    QString ETag;
    QStringList OtherProperties;
    bool DataMissing = false, NeedsMultiget = false, Loaded = false;
    bool ToDelete = false, Modified = false;
    QString StoreResult;
    // The worker of the running store run that has the item; null when none.
    TStoreThread *StoreThread = nullptr;
    bool ExistsOnServer = false;
    QString UID;

protected:
    // Fills Lines with the skeleton of a new item for component ("VEVENT" or "VTODO").
    void makeSkeleton(const QString &component);
    // Index of the I-th BEGIN:VALARM line before the end line, or -1.
    int alarmLine(int index) const;
    void setTextProperty(QString &field, const QString &name, const QString &value, const QString &written);

    // Composing hooks of the event: lines it rewrites before the end line, whether the calendar's
    // zones are written, and the full texts of its changed occurrences.
    virtual void beforeCompose(bool componentOnly) { Q_UNUSED(componentOnly); }
    virtual bool writesZones() const { return true; }
    virtual QStringList occurrenceTexts() { return {}; }

private:
    void readReminder(int &index);
};

// A zone's clock reading as UTC, and back.
TDateTime ZoneTimeToUTC(TDateTime value, const QTimeZone &zone);
TDateTime UTCToZoneTime(TDateTime value, const QTimeZone &zone);
bool IsUTCZone(const QTimeZone &zone);
// Both none, or both the same zone.
bool SameZone(const QTimeZone &a, const QTimeZone &b);
// The zone named after "TZID=" in a line's parameters, quotes removed; empty when none.
QString LineTZID(const QString &line);
// The zone of an id: an IANA id, or the "/origin/revision/zone" form the program writes itself
// (so its own texts read back with their zones); invalid when unknown.
QTimeZone LookupZone(const QString &id);
// A moment now: the local clock and UTC, as date-times.
TDateTime NowLocal();
TDateTime NowUTC();
