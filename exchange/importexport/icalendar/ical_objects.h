#pragma once

// The in-memory iCalendar document: iCalObj::TCalendar with its events, to-dos, alarms, attachments
// and attendees. Close to the text on purpose: each component keeps its own content lines, decodes
// the properties it knows into fields, and writes fresh lines from its fields; properties it does
// not know, VTIMEZONE components and the source's METHOD are dropped on writing.
//
// The namespace keeps TCalendar and TParticipant apart from the item model's classes of those
// names. A document is used by one thread at a time; different documents may live on different
// threads (the DAV clients load them on workers).

#include "app/core/datetime.h"
#include "app/core/exception.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QIODevice;

// Documents larger than this are refused before they are read: a calendar feed is outside input.
inline constexpr qint64 iCalMaxDocumentSize = 128 * 1024 * 1024;

// A document over the size limit.
class EiCalDocumentTooLarge : public Exception
{
public:
    using Exception::Exception;
};

namespace iCalObj {

enum TPartRole { cprRequired, cprOptional, cprChair, cprNone };
enum TPartStat {
    cpsNeedsAction,
    cpsAccepted,
    cpsDeclined,
    cpsTentative,
    cpsDelegated,
    cpsCompleted,
    cpsInProcess
};

class TCalendar;
class TCalendarAlarm;

// One attendee; the parameters the model does not read survive in FParams.
class TParticipant
{
public:
    TParticipant();

    const QString &MailTo() const { return FMailTo; }
    void SetMailTo(const QString &Value) { FMailTo = Value; }
    // As read: double quotes around the CN value stay.
    const QString &CommonName() const { return FCommonName; }
    void SetCommonName(const QString &Value) { FCommonName = Value; }
    TPartRole PartRole() const { return FPartRole; }
    void SetPartRole(TPartRole Value) { FPartRole = Value; }
    TPartStat PartStat() const { return FPartStat; }
    void SetPartStat(TPartStat Value) { FPartStat = Value; }

    // The ATTENDEE line from the fields; rewrites CN, ROLE and PARTSTAT (and RSVP for an attendee
    // who has not answered) in the kept parameters.
    QString iCalStr();
    void SetiCalStr(const QString &Line);
    // "Name <address>", or the address alone.
    QString FullString() const;

private:
    QString FParams;
    QString FCommonName;
    QString FMailTo;
    TPartRole FPartRole = cprRequired;
    TPartStat FPartStat = cpsNeedsAction;
};

// One ATTACH line, kept verbatim: a link or inline Base64 data.
class TCalendarAttachment
{
public:
    explicit TCalendarAttachment(const QString &Str = {}) : FStr(Str) {}

    const QString &Str() const { return FStr; }
    // Empty for inline data.
    QString URL() const;
    QString FmtType() const;
    QString FileName() const;
    // The whole stream, from its start, as inline Base64 data named FileName.
    void LoadFromStream(QIODevice &Stream, const QString &FileName);
    // Inline data decoded (the stream is emptied first and left at position 0), else the URL text.
    void SaveToStream(QIODevice &Stream) const;

private:
    QString FStr;
};

// The base of one component (VEVENT, VTODO, VALARM).
class TCalendarObject
{
public:
    virtual ~TCalendarObject();
    TCalendarObject(const TCalendarObject &) = delete;
    TCalendarObject &operator=(const TCalendarObject &) = delete;

    const QString &Name() const { return FName; }
    // The component's own content lines, without its BEGIN and END.
    const QStringList &Strings() const { return FStrings; }

    const QString &Summary() const { return FSummary; }
    void SetSummary(const QString &Value) { FSummary = Value; }
    const QString &Location() const { return FLocation; }
    void SetLocation(const QString &Value) { FLocation = Value; }
    TDateTime StartTime() const { return FStartTime; }
    void SetStartTime(TDateTime Value) { FStartTime = Value; }
    // The end, else start plus duration.
    virtual TDateTime EndTime() const;
    void SetEndTime(TDateTime Value) { FEndTime = Value; }
    TDateTime Duration() const { return FDuration; }
    void SetDuration(TDateTime Value) { FDuration = Value; }
    std::vector<std::unique_ptr<TParticipant>> &Participants() { return FParticipants; }
    const std::vector<std::unique_ptr<TParticipant>> &Participants() const { return FParticipants; }
    TParticipant &AddParticipant();
    // Every participant's FullString joined with ", ".
    QString PartList() const;
    // The name, else the address.
    QString Organizer() const;
    void SetOrganizer(const QString &Value) { FOrganizer = Value; }
    const QString &OrganizerEMail() const { return FOrganizerEMail; }
    void SetOrganizerEMail(const QString &Value) { FOrganizerEMail = Value; }
    const QString &Description() const { return FDescription; }
    void SetDescription(const QString &Value) { FDescription = Value; }
    std::vector<std::unique_ptr<TCalendarAttachment>> &ObjectAttachments() { return FAttachments; }
    TCalendar *Calendar() const { return FCalendar; }

    // Reads the lines after Index up to this component's END into the fields; Index is left on
    // the END line (or at the end of Lines).
    void LoadFromLines(const QStringList &Lines, qsizetype &Index);
    // Appends BEGIN, the freshly encoded lines and END, folded; nothing when there are no lines.
    void StoreToLines(QStringList &Lines);
    // Whether the start and the end are written as dates: both fall on local midnight (an absent
    // one counts as such). Both always share one value type.
    bool WritesDates() const;

protected:
    TCalendarObject(const QString &Name, TCalendar *Calendar);
    virtual void DecodeLines() = 0;
    virtual void EncodeLines() = 0;
    // The ORGANIZER line and its reading, shared by events and to-dos.
    QString organizerLine() const;
    void decodeOrganizer(const QString &Line);
    // DTSTART and the end property (DTEND, or DUE for to-dos) with one value type for both; date-times
    // as clock times of ZoneID when given, else as UTC moments.
    void encodeStartAndEnd(const QString &EndName, const QByteArray &ZoneID = {});
    // The alarms, read from and written into this component's lines.
    void decodeAlarm(std::vector<std::unique_ptr<TCalendarAlarm>> &Alarms, qsizetype &Index);
    void encodeAlarms(std::vector<std::unique_ptr<TCalendarAlarm>> &Alarms);

    QString FName;
    QStringList FStrings;
    QString FSummary;
    QString FLocation;
    TDateTime FStartTime = 0;
    TDateTime FEndTime = 0;
    TDateTime FDuration = 0;
    std::vector<std::unique_ptr<TParticipant>> FParticipants;
    QString FOrganizer;
    QString FOrganizerEMail;
    QString FDescription;
    std::vector<std::unique_ptr<TCalendarAttachment>> FAttachments;
    TCalendar *FCalendar = nullptr;
};

class TCalendarAlarm : public TCalendarObject
{
public:
    TCalendarAlarm();

    // An absolute date-time, or below 365 in magnitude a signed offset in days.
    TDateTime Trigger() const { return FTrigger; }
    void SetTrigger(TDateTime Value) { FTrigger = Value; }
    int Repeat() const { return FRepeat; }
    void SetRepeat(int Value) { FRepeat = Value; }
    const QString &Action() const { return FAction; }
    void SetAction(const QString &Value) { FAction = Value; }
    const QString &Attach() const { return FAttach; }

protected:
    void DecodeLines() override;
    void EncodeLines() override;

private:
    TDateTime FTrigger = 0;
    int FRepeat = 0;
    QString FAction;
    QString FAttach;
};

// What events and to-dos share beyond the base: identity, stamps, class, categories, rule, alarms.
class TCalendarItem : public TCalendarObject
{
public:
    const QString &UID() const { return FUID; }
    void SetUID(const QString &Value) { FUID = Value; }
    TDateTime LastModified() const { return FLastModified; }
    void SetLastModified(TDateTime Value) { FLastModified = Value; }
    // 0 public, 1 private, 2 confidential.
    int Private() const { return FPrivate; }
    void SetPrivate(int Value) { FPrivate = Value; }
    TDateTime DTStamp() const { return FDTStamp; }
    void SetDTStamp(TDateTime Value) { FDTStamp = Value; }
    QStringList &Categories() { return FCategories; }
    const QString &RepeatRule() const { return FRepeatRule; }
    void SetRepeatRule(const QString &Value) { FRepeatRule = Value; }
    std::vector<std::unique_ptr<TCalendarAlarm>> &Alarms() { return FAlarms; }
    TCalendarAlarm &AddAlarm();

protected:
    TCalendarItem(const QString &Name, TCalendar *Calendar);
    // The lines both kinds read the same way; false for a line that is not one of them.
    bool decodeCommonLine(const QString &Name, const QString &Line, qsizetype &Index);
    QString classLine() const;
    QString categoriesLine() const;

    QString FUID;
    TDateTime FLastModified = 0;
    int FPrivate = 0;
    TDateTime FDTStamp = 0;
    QStringList FCategories;
    QString FRepeatRule;
    std::vector<std::unique_ptr<TCalendarAlarm>> FAlarms;
};

class TCalendarEvent : public TCalendarItem
{
public:
    explicit TCalendarEvent(TCalendar *ACalendar);

    // The RECURRENCE-ID value as text: with the UID it names an occurrence in sync records.
    const QString &RecurrenceID() const { return FRecurrenceID; }
    void SetRecurrenceID(const QString &Value);
    // The occurrence it names as local time (its line's TZID honoured); 0 without one.
    TDateTime RecurrenceIDAsDateTime() const { return FRecurrenceIDTime; }
    // 0 clears it. An all-day occurrence is named by its date (written with VALUE=DATE), a timed one
    // by its UTC moment, midnight included.
    void SetRecurrenceIDAsDateTime(TDateTime Value, bool AllDay = false);

    // EXDATE: the deleted occurrences of the series, as local times; written as dates when the
    // event's start and end are, else as UTC moments.
    QList<TDateTime> &ExDates() { return FExDates; }
    const QList<TDateTime> &ExDates() const { return FExDates; }

    // A series keeps its clock time when the clocks change only if its start is a clock time of a
    // named zone: DTSTART and DTEND are then written with ZoneID's TZID, and the document adds the
    // zone's VTIMEZONE for the times up to Until. Dates are written as dates all the same.
    void SetTimeZone(const QByteArray &ZoneID, TDateTime Until);
    const QByteArray &TimeZone() const { return FTimeZone; }
    TDateTime TimeZoneUntil() const { return FTimeZoneUntil; }

protected:
    void DecodeLines() override;
    void EncodeLines() override;

private:
    QString FRecurrenceID;
    // The TZID of a RECURRENCE-ID read from a file, written with it again.
    QString FRecurrenceIDZone;
    TDateTime FRecurrenceIDTime = 0;
    QList<TDateTime> FExDates;
    QByteArray FTimeZone;
    TDateTime FTimeZoneUntil = 0;
};

class TCalendarToDo : public TCalendarItem
{
public:
    explicit TCalendarToDo(TCalendar *ACalendar);

    // RELATED-TO.
    const QString &ParentUID() const { return FParentUID; }
    void SetParentUID(const QString &Value) { FParentUID = Value; }
    int PercentComplete() const { return FPercentComplete; }
    void SetPercentComplete(int Value) { FPercentComplete = Value; }
    // The iCalendar scale: 1 highest ... 9 lowest, 0 undefined.
    int Priority() const { return FPriority; }
    void SetPriority(int Value) { FPriority = Value; }

protected:
    void DecodeLines() override;
    void EncodeLines() override;

private:
    QString FParentUID;
    int FPercentComplete = 0;
    int FPriority = 0;
};

// The document. The flags choose the METHOD written; AsOccurrence is read by the export only.
class TCalendar
{
public:
    TCalendar();
    ~TCalendar();
    TCalendar(const TCalendar &) = delete;
    TCalendar &operator=(const TCalendar &) = delete;

    const QString &ProdID() const { return FProdID; }
    void SetProdID(const QString &Value) { FProdID = Value; }
    std::vector<std::unique_ptr<TCalendarEvent>> &Events() { return FEvents; }
    std::vector<std::unique_ptr<TCalendarToDo>> &ToDos() { return FToDos; }
    TCalendarEvent &AddEvent();
    TCalendarToDo &AddToDo();

    bool AsRequest = false;
    bool AsCancel = false;
    bool AsOccurrence = false;
    bool AsAccept = false;
    bool AsReply = false;
    // A calendar file, not a message: no METHOD line, so none of the scheduling rules of a method
    // apply (a published message may not name attendees; a file keeps them).
    bool AsFile = false;

    // Replaces the events and to-dos with those of the text. A PERCENT-COMPLETE, PRIORITY or
    // REPEAT that is not a number raises EConvertError.
    void Load(const QStringList &Lines);
    // From the current position to the end; UTF-8 unless a byte-order mark says otherwise. More
    // than MaxSize bytes raise EiCalDocumentTooLarge; a read failure raises EStreamError.
    void Load(QIODevice &Stream, qint64 MaxSize = iCalMaxDocumentSize);
    void Load(const QString &FileName);
    // UTF-8 without byte-order mark, every line ended by CR LF.
    void Store(const QString &FileName);
    void StoreToStream(QIODevice &Stream);
    // The document's text lines as last built or loaded (unfolded after a load).
    const QStringList &Strings() const { return FStrings; }
    void BuildLines();

private:
    // The VTIMEZONE of every zone the events' times are written in.
    void addTimeZones();

    QString FProdID;
    QStringList FStrings;
    std::vector<std::unique_ptr<TCalendarEvent>> FEvents;
    std::vector<std::unique_ptr<TCalendarToDo>> FToDos;
};

// Folds Lines from index From on: at most 75 octets of UTF-8 a line, continuation lines made of a
// space and at most 74 octets, never cutting inside a character. Lines already short enough stay.
void foldiCalLines(QStringList &Lines, qsizetype From = 0);
// Joins continuation lines and drops blank lines (the first line excepted).
QStringList unfoldiCalLines(const QStringList &Lines);

} // namespace iCalObj

// A stream or file that cannot be read or written.
class EiCalStreamError : public Exception
{
public:
    using Exception::Exception;
};
