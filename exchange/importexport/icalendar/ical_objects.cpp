/*
 * Reads and writes whole iCalendar documents as a tree of component objects. TCalendar::Load
 * decodes the bytes, unfolds the lines and hands each VEVENT or VTODO to a new object, whose
 * LoadFromLines copies its block into FStrings and calls DecodeLines to fill the fields. Storing
 * runs the other way: BuildLines has every component rebuild FStrings in EncodeLines, add BEGIN
 * and END and fold the result. Since FStrings is rebuilt from the fields, a property with no field
 * of its own is not carried over. On reading, one index passed by reference walks the nested
 * blocks.
 */
#include "exchange/importexport/icalendar/ical_objects.h"

#include "exchange/importexport/icalendar/ical_lines.h"
#include "exchange/importexport/icalendar/ical_zones.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>

namespace iCalObj {

namespace {

// The properties the components read, looked up once per line.
enum class Prop {
    Other,
    Begin,
    UID,
    LastModified,
    DTStart,
    DTEnd,
    Due,
    Duration,
    Summary,
    Description,
    Location,
    Attach,
    Class,
    DTStamp,
    Categories,
    RRule,
    Attendee,
    Organizer,
    RecurrenceID,
    ExDate,
    RelatedTo,
    PercentComplete,
    Priority,
    Trigger,
    Repeat,
    Action
};

// Expects the upper-case name without group prefix that iCalLineName returns, as the lookup is
// exact. The table is built on the first call and only read afterwards.
Prop propOf(const QString &Name)
{
    static const QHash<QString, Prop> props = {
        {QStringLiteral("BEGIN"), Prop::Begin},
        {QStringLiteral("UID"), Prop::UID},
        {QStringLiteral("LAST-MODIFIED"), Prop::LastModified},
        {QStringLiteral("DTSTART"), Prop::DTStart},
        {QStringLiteral("DTEND"), Prop::DTEnd},
        {QStringLiteral("DUE"), Prop::Due},
        {QStringLiteral("DURATION"), Prop::Duration},
        {QStringLiteral("SUMMARY"), Prop::Summary},
        {QStringLiteral("DESCRIPTION"), Prop::Description},
        {QStringLiteral("LOCATION"), Prop::Location},
        {QStringLiteral("ATTACH"), Prop::Attach},
        {QStringLiteral("CLASS"), Prop::Class},
        {QStringLiteral("DTSTAMP"), Prop::DTStamp},
        {QStringLiteral("CATEGORIES"), Prop::Categories},
        {QStringLiteral("RRULE"), Prop::RRule},
        {QStringLiteral("ATTENDEE"), Prop::Attendee},
        {QStringLiteral("ORGANIZER"), Prop::Organizer},
        {QStringLiteral("RECURRENCE-ID"), Prop::RecurrenceID},
        {QStringLiteral("EXDATE"), Prop::ExDate},
        {QStringLiteral("RELATED-TO"), Prop::RelatedTo},
        {QStringLiteral("PERCENT-COMPLETE"), Prop::PercentComplete},
        {QStringLiteral("PRIORITY"), Prop::Priority},
        {QStringLiteral("TRIGGER"), Prop::Trigger},
        {QStringLiteral("REPEAT"), Prop::Repeat},
        {QStringLiteral("ACTION"), Prop::Action},
    };
    return props.value(Name, Prop::Other);
}

// Unlike a malformed date, which reads as 0, a malformed number throws EConvertError, and nothing
// between here and TCalendar::Load catches it, so one bad PRIORITY ends the loading.
int integerValue(const QString &Line)
{
    bool ok = false;
    const int value = iCalLineValue(Line).trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(iCalLineValue(Line)));
    return value;
}

// A name read from a file keeps its double quotes; iCalParamText drops them, so quoting again on
// writing adds no pair on a round trip.
QString quotedName(const QString &Name)
{
    return iCalParamText(Name, true);
}

// The comma list of CATEGORIES: commas and unquoted blanks separate items, an item in double
// quotes may hold both (two quotes inside stand for one).
QStringList splitCommaText(const QString &Text)
{
    // Work,"Big deal" Home gives the items Work, Big deal and Home. Two commas in a row enclose an
    // empty item, while a comma at the end adds none. A quote that never closes takes the rest of
    // the text.
    QStringList items;
    const qsizetype n = Text.size();
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < n && Text[i] <= u' ')
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString item;
        if (Text[i] == u'"') {
            ++i;
            while (i < n) {
                if (Text[i] == u'"') {
                    if (i + 1 < n && Text[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += Text[i++];
            }
        } else {
            while (i < n && Text[i] > u' ' && Text[i] != u',')
                item += Text[i++];
        }
        items << item;
        skipBlanks();
        if (i < n && Text[i] == u',') {
            ++i;
            skipBlanks();
        }
    }
    return items;
}

// Quotes what splitCommaText would otherwise split: Big deal for its blank, and a quote inside is
// doubled. An empty item needs its pair of quotes, since after a bare final comma it would not be
// read back.
QString joinCommaText(const QStringList &Items)
{
    QStringList parts;
    for (const QString &item : Items) {
        if (item.contains(u' ') || item.contains(u',') || item.contains(u'"') || item.isEmpty())
            parts << u'"' + QString(item).replace(u'"', QLatin1String("\"\"")) + u'"';
        else
            parts << item;
    }
    return parts.join(u',');
}

// Stamps are moments, whose only value type is the UTC date-time: one that falls on local midnight
// must not turn into a date.
QString stampText(TDateTime Value)
{
    return formatiCalUtcStamp(Value);
}

// The number of UTF-8 bytes of the character at I, with Units telling how many UTF-16 units it
// covers. A surrogate pair is 2 units and 4 bytes and so is never cut in half by the caller; the
// euro sign is 1 unit and 3 bytes.
int octetsAt(const QString &Line, qsizetype I, int &Units)
{
    const char16_t c = Line[I].unicode();
    Units = 1;
    if (QChar::isHighSurrogate(c) && I + 1 < Line.size() && QChar::isLowSurrogate(Line[I + 1].unicode())) {
        Units = 2;
        return 4;
    }
    return c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
}

} // namespace

// Folds the lines from From on and leaves earlier ones alone. Folding again changes nothing, which
// nested alarms rely on: their pieces are already at most 75 octets when the enclosing component
// folds its block.
void foldiCalLines(QStringList &Lines, qsizetype From)
{
    constexpr int MaxOctets = 75;
    QStringList folded;
    folded.reserve(Lines.size() - From);
    for (qsizetype l = From; l < Lines.size(); ++l) {
        const QString &line = Lines[l];
        // ASCII lines, the common case, are measured by their length.
        if (line.size() <= MaxOctets && line.toUtf8().size() <= MaxOctets) {
            folded << line;
            continue;
        }
        QString piece;
        int octets = 0;
        int limit = MaxOctets;
        for (qsizetype i = 0; i < line.size();) {
            int units = 0;
            const int size = octetsAt(line, i, units);
            // The leading blank of a continuation counts toward its 75 octets, hence octets
            // restarts at 1. A line of 100 ASCII characters becomes a piece of 75 and one of 26,
            // the blank plus the remaining 25.
            if (octets + size > limit) {
                folded << piece;
                piece = QStringLiteral(" ");
                octets = 1;
            }
            piece += line.mid(i, units);
            octets += size;
            i += units;
        }
        folded << piece;
    }
    Lines.resize(From);
    Lines += folded;
}

// A continuation loses just its first blank; further blanks belong to the value. Blank lines are
// dropped in a second pass, after joining, because a continuation of blanks alone is still part of
// its value. The first line is kept even when blank.
QStringList unfoldiCalLines(const QStringList &Lines)
{
    QStringList joined;
    joined.reserve(Lines.size());
    for (const QString &line : Lines) {
        if (!joined.isEmpty() && !line.isEmpty() && (line[0] == u' ' || line[0] == u'\t'))
            joined.last() += QStringView(line).mid(1);
        else
            joined << line;
    }
    QStringList kept;
    kept.reserve(joined.size());
    for (qsizetype i = 0; i < joined.size(); ++i) {
        const QString &line = joined[i];
        bool blank = true;
        for (const QChar c : line)
            if (c > u' ') {
                blank = false;
                break;
            }
        if (!blank || i == 0)
            kept << line;
    }
    return kept;
}

// TParticipant

TParticipant::TParticipant()
{
    // Goes through SetiCalStr so that a new participant starts with the same defaults as a line
    // without parameters: required role and needs-action state.
    SetiCalStr(QStringLiteral("ATTENDEE:mailto:"));
}

// The whole parameter list is kept in FParams, where iCalStr later replaces single entries, so
// parameters without a field, such as CUTYPE, survive a round trip.
void TParticipant::SetiCalStr(const QString &Line)
{
    FParams = iCalLineParams(Line);
    FMailTo = iCalLineValue(Line);
    if (FMailTo.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        FMailTo.remove(0, 7);
    FCommonName = unescapeiCalText(iCalParamValue(FParams, QStringLiteral("CN")));

    static const QHash<QString, TPartRole> roles = {{QStringLiteral("OPT-PARTICIPANT"), cprOptional},
                                                    {QStringLiteral("CHAIR"), cprChair},
                                                    {QStringLiteral("NON-PARTICIPANT"), cprNone}};
    // An absent or unknown ROLE counts as required, just as an absent or unknown PARTSTAT below
    // counts as needing action.
    FPartRole = roles.value(iCalParamValue(FParams, QStringLiteral("ROLE")).toUpper(), cprRequired);
    static const QHash<QString, TPartStat> stats = {
        {QStringLiteral("ACCEPTED"), cpsAccepted},   {QStringLiteral("DECLINED"), cpsDeclined},
        {QStringLiteral("TENTATIVE"), cpsTentative}, {QStringLiteral("DELEGATED"), cpsDelegated},
        {QStringLiteral("COMPLETED"), cpsCompleted}, {QStringLiteral("IN-PROCESS"), cpsInProcess}};
    FPartStat = stats.value(iCalParamValue(FParams, QStringLiteral("PARTSTAT")).toUpper(), cpsNeedsAction);
}

// Changes the object: FParams is updated before the line is built from it, and calling again gives
// the same line. With the name Doe, the chair role and an accepted state, an empty list becomes
// CN="Doe";ROLE=CHAIR;PARTSTAT=ACCEPTED.
QString TParticipant::iCalStr()
{
    // Both arrays are indexed by the enum values, so their order must follow TPartRole and
    // TPartStat.
    static const char *const roleNames[] = {"REQ-PARTICIPANT", "OPT-PARTICIPANT", "CHAIR", "NON-PARTICIPANT"};
    static const char *const statNames[] = {"NEEDS-ACTION", "ACCEPTED",  "DECLINED",  "TENTATIVE",
                                            "DELEGATED",    "COMPLETED", "IN-PROCESS"};
    if (!FCommonName.isEmpty())
        FParams = ReplaceiCalParam(FParams, QStringLiteral("CN"), quotedName(FCommonName));
    FParams = ReplaceiCalParam(FParams, QStringLiteral("ROLE"), QLatin1String(roleNames[FPartRole]));
    FParams = ReplaceiCalParam(FParams, QStringLiteral("PARTSTAT"), QLatin1String(statNames[FPartStat]));
    // RSVP is set only while the attendee has not answered; in other states one already in the
    // list stays as it is.
    if (FPartStat == cpsNeedsAction)
        FParams = ReplaceiCalParam(FParams, QStringLiteral("RSVP"), QStringLiteral("TRUE"));
    QString line = QStringLiteral("ATTENDEE");
    if (!FParams.isEmpty())
        line += u';' + FParams;
    return line + QLatin1String(":mailto:") + EscapeiCalText(FMailTo);
}

QString TParticipant::FullString() const
{
    return FCommonName.isEmpty() ? FMailTo : FCommonName + QLatin1String(" <") + FMailTo + u'>';
}

// TCalendarAttachment

QString TCalendarAttachment::URL() const
{
    // The value of a binary attachment is its encoded content and not an address. FileName relies
    // on the empty result to stop there.
    if (iCalLineParamIs(FStr, QStringLiteral("VALUE"), QStringLiteral("BINARY")))
        return {};
    return iCalLineValue(FStr);
}

QString TCalendarAttachment::FmtType() const
{
    const QString type = iCalLineParam(FStr, QStringLiteral("FMTTYPE"));
    return type.isEmpty() ? QStringLiteral("text/plain") : type;
}

QString TCalendarAttachment::FileName() const
{
    const QString name = iCalLineParam(FStr, QStringLiteral("FILENAME"));
    if (!name.isEmpty())
        return name;
    // Without a FILENAME the last path segment serves. Query and fragment are cut off first, as a
    // slash inside them would mislead the search: files/plan.pdf?from=a/b gives plan.pdf.
    QString url = URL();
    if (url.isEmpty())
        return {};
    url.truncate(url.indexOf(u'?') >= 0 ? url.indexOf(u'?') : url.size());
    url.truncate(url.indexOf(u'#') >= 0 ? url.indexOf(u'#') : url.size());
    return url.mid(url.lastIndexOf(u'/') + 1);
}

// Replaces the whole line, earlier parameters included. A seekable stream is read from its start,
// a sequential one from where it stands. iCalParamText quotes a name such as a;b.txt, so its
// semicolon does not end the parameter.
void TCalendarAttachment::LoadFromStream(QIODevice &Stream, const QString &FileName)
{
    if (!Stream.isSequential())
        Stream.seek(0);
    const QByteArray data = Stream.readAll();
    FStr = QStringLiteral("ATTACH;VALUE=BINARY;ENCODING=BASE64;FMTTYPE=application/octet-stream;FILENAME=") +
           iCalParamText(FileName) + u':' + QString::fromLatin1(data.toBase64());
}

void TCalendarAttachment::SaveToStream(QIODevice &Stream) const
{
    // The target is emptied first, as a shorter attachment would otherwise leave the tail of older
    // content behind. Other device types are written from their current position.
    if (auto *buffer = qobject_cast<QBuffer *>(&Stream)) {
        buffer->buffer().clear();
        buffer->seek(0);
    } else if (auto *file = qobject_cast<QFileDevice *>(&Stream)) {
        file->resize(0);
        file->seek(0);
    }
    if (iCalLineParamIs(FStr, QStringLiteral("ENCODING"), QStringLiteral("BASE64")))
        Stream.write(QByteArray::fromBase64(iCalLineValue(FStr).toLatin1()));
    else
        Stream.write(iCalLineValue(FStr).toUtf8());
    if (!Stream.isSequential())
        Stream.seek(0);
}

// TCalendarObject

TCalendarObject::TCalendarObject(const QString &Name, TCalendar *Calendar) : FName(Name), FCalendar(Calendar)
{
}

TCalendarObject::~TCalendarObject() = default;

// A stored end wins over the duration. With a start of 45000.375 and a duration of 0.0625 the end
// is 45000.4375, that is 09:00 plus one and a half hours.
TDateTime TCalendarObject::EndTime() const
{
    return FEndTime != 0 ? FEndTime : FStartTime + FDuration;
}

// The calendar object keeps ownership. Each participant has its own allocation, so the returned
// reference stays valid when the list grows; AddAlarm, AddEvent and AddToDo work alike.
TParticipant &TCalendarObject::AddParticipant()
{
    FParticipants.push_back(std::make_unique<TParticipant>());
    return *FParticipants.back();
}

QString TCalendarObject::PartList() const
{
    QStringList parts;
    for (const auto &participant : FParticipants)
        parts << participant->FullString();
    return parts.join(QLatin1String(", "));
}

QString TCalendarObject::Organizer() const
{
    return FOrganizer.isEmpty() ? FOrganizerEMail : FOrganizer;
}

// Index enters on the BEGIN line and leaves on the matching END, so the caller's own increment
// moves past the block. Only an END naming this component stops the loop, which leaves a nested
// VALARM complete in FStrings for DecodeLines. Without a matching END the remaining lines are
// taken.
void TCalendarObject::LoadFromLines(const QStringList &Lines, qsizetype &Index)
{
    FStrings.clear();
    for (++Index; Index < Lines.size(); ++Index) {
        const QString &line = Lines[Index];
        if (line.startsWith(QLatin1String("END"), Qt::CaseInsensitive) &&
            iCalLineName(line) == QLatin1String("END") && iCalLineValue(line) == FName)
            break;
        FStrings << line;
    }
    DecodeLines();
}

// An encoder that leaves FStrings empty, as for an alarm with no field set, gets no BEGIN and END
// either. For an alarm, Lines is the FStrings of the enclosing component.
void TCalendarObject::StoreToLines(QStringList &Lines)
{
    EncodeLines();
    if (FStrings.isEmpty())
        return;
    const qsizetype from = Lines.size();
    Lines << QStringLiteral("BEGIN:") + FName;
    Lines += FStrings;
    Lines << QStringLiteral("END:") + FName;
    foldiCalLines(Lines, from);
}

QString TCalendarObject::organizerLine() const
{
    if (FOrganizer.isEmpty())
        return QStringLiteral("ORGANIZER:mailto:") + FOrganizerEMail;
    return QStringLiteral("ORGANIZER;CN=") + quotedName(FOrganizer) + QLatin1String(":mailto:") +
           FOrganizerEMail;
}

void TCalendarObject::decodeOrganizer(const QString &Line)
{
    // The name as written (quotes stay, as for attendees); a ";" or ":" inside them is part of it.
    FOrganizer = iCalParamValue(iCalLineParams(Line), QStringLiteral("CN"));
    FOrganizerEMail = iCalLineValue(Line).trimmed();
    if (FOrganizerEMail.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        FOrganizerEMail.remove(0, 7);
}

bool TCalendarObject::WritesDates() const
{
    // A side that is not set has no say, so with neither start nor end the answer is true. A
    // duration counts as an end.
    const bool hasStart = FStartTime != 0;
    const bool hasEnd = FEndTime != 0 || FDuration != 0;
    // Both carry the same value type: a timed end after an all-day start is not a valid pair.
    return (!hasStart || isiCalDateOnly(FStartTime)) && (!hasEnd || isiCalDateOnly(EndTime()));
}

// No DURATION is written here: a component read with one gets its computed end under EndName. The
// date form is tried before the zone, because a date carries no TZID. With a ZoneID the local
// clock reading is written unconverted.
void TCalendarObject::encodeStartAndEnd(const QString &EndName, const QByteArray &ZoneID)
{
    const bool hasStart = FStartTime != 0;
    const bool hasEnd = FEndTime != 0 || FDuration != 0;
    const TDateTime end = EndTime();
    const bool dates = WritesDates();
    const auto line = [&](const QString &Name, TDateTime Value) {
        if (dates)
            return Name + QLatin1String(";VALUE=DATE:") + FormatiCalDateTime(Value);
        if (!ZoneID.isEmpty())
            return Name + QLatin1String(";TZID=") + QString::fromLatin1(ZoneID) + u':' +
                   formatiCalLocalDateTime(Value);
        return Name + u':' + formatiCalUtcDateTime(Value);
    };
    if (hasStart)
        FStrings << line(QStringLiteral("DTSTART"), FStartTime);
    if (hasEnd)
        FStrings << line(EndName, end);
}

// The alarm reads its block out of this component's FStrings and moves Index to END:VALARM, so the
// alarm's DESCRIPTION or DURATION is not taken for the component's own.
void TCalendarObject::decodeAlarm(std::vector<std::unique_ptr<TCalendarAlarm>> &Alarms, qsizetype &Index)
{
    auto alarm = std::make_unique<TCalendarAlarm>();
    alarm->LoadFromLines(FStrings, Index);
    Alarms.push_back(std::move(alarm));
}

void TCalendarObject::encodeAlarms(std::vector<std::unique_ptr<TCalendarAlarm>> &Alarms)
{
    for (const auto &alarm : Alarms)
        alarm->StoreToLines(FStrings);
}

// TCalendarAlarm

TCalendarAlarm::TCalendarAlarm() : TCalendarObject(QStringLiteral("VALARM"), nullptr)
{
}

void TCalendarAlarm::DecodeLines()
{
    for (const QString &line : std::as_const(FStrings)) {
        switch (propOf(iCalLineName(line))) {
        case Prop::Trigger:
            // Serves both kinds of trigger: -PT15M comes back as about -0.0104 days, an absolute
            // time as local time. EncodeLines tells them apart by their magnitude.
            FTrigger = iCalLineLocalDateTime(line);
            break;
        case Prop::Duration:
            FDuration = iCalLineLocalDateTime(line);
            break;
        case Prop::Repeat:
            FRepeat = integerValue(line);
            break;
        case Prop::Action:
            FAction = iCalLineValue(line);
            break;
        case Prop::Description:
            FDescription = iCalLineText(line);
            break;
        case Prop::Attach:
            FAttach = iCalLineValue(line);
            break;
        default:
            break;
        }
    }
}

// A field at 0 or empty counts as unset and is left out, so an alarm with nothing set yields no
// lines.
void TCalendarAlarm::EncodeLines()
{
    FStrings.clear();
    if (FTrigger != 0) {
        // A small value is an offset from the start, whose type is DURATION; an absolute time is
        // always written as a UTC date-time, midnight included, so the value matches VALUE=DATE-TIME.
        if (FTrigger > -365 && FTrigger < 365)
            FStrings << QStringLiteral("TRIGGER:") + FormatiCalDuration(FTrigger);
        else
            FStrings << QStringLiteral("TRIGGER;VALUE=DATE-TIME:") + formatiCalUtcDateTime(FTrigger);
    }
    if (FDuration != 0)
        FStrings << QStringLiteral("DURATION:") + FormatiCalDuration(FDuration);
    if (FRepeat != 0)
        FStrings << QStringLiteral("REPEAT:") + QString::number(FRepeat);
    if (!FAction.isEmpty())
        FStrings << QStringLiteral("ACTION:") + FAction;
    if (!FDescription.isEmpty())
        FStrings << FormatiCalTextLine(QStringLiteral("DESCRIPTION"), FDescription);
    if (!FAttach.isEmpty())
        FStrings << QStringLiteral("ATTACH:") + FAttach;
}

// TCalendarItem

TCalendarItem::TCalendarItem(const QString &Name, TCalendar *Calendar)
    : TCalendarObject(Name, Calendar), FDTStamp(qrvl::QDateTimeToDateTime(QDateTime::currentDateTime()))
{
}

TCalendarAlarm &TCalendarItem::AddAlarm()
{
    FAlarms.push_back(std::make_unique<TCalendarAlarm>());
    return *FAlarms.back();
}

// True means the line is used up and the subclass must not look at it. Index moves only for a
// VALARM. Line refers into FStrings, so that list must not change while a line is being decoded.
bool TCalendarItem::decodeCommonLine(const QString &Name, const QString &Line, qsizetype &Index)
{
    switch (propOf(Name)) {
    case Prop::Begin:
        // Other nested components are read as if their lines were this component's own.
        if (iCalLineValue(Line) == QLatin1String("VALARM"))
            decodeAlarm(FAlarms, Index);
        return true;
    case Prop::UID:
        FUID = iCalLineValue(Line);
        return true;
    case Prop::LastModified:
        FLastModified = iCalLineLocalDateTime(Line);
        return true;
    case Prop::DTStart:
        FStartTime = iCalLineLocalDateTime(Line);
        return true;
    case Prop::DTEnd:
        FEndTime = iCalLineLocalDateTime(Line);
        return true;
    case Prop::Duration:
        FDuration = iCalLineLocalDateTime(Line);
        return true;
    case Prop::Summary:
        FSummary = iCalLineText(Line);
        return true;
    case Prop::Description:
        FDescription = iCalLineText(Line);
        return true;
    case Prop::Location:
        FLocation = iCalLineText(Line);
        return true;
    case Prop::Attach:
        FAttachments.push_back(std::make_unique<TCalendarAttachment>(Line));
        return true;
    case Prop::Class: {
        const QString level = iCalLineText(Line);
        // Only the exact upper-case words count; PUBLIC, an unknown word and an empty value all
        // give 0. classLine uses the same numbers as indexes.
        FPrivate = level == QLatin1String("CONFIDENTIAL") ? 2 : level == QLatin1String("PRIVATE") ? 1 : 0;
        return true;
    }
    case Prop::DTStamp:
        FDTStamp = iCalLineLocalDateTime(Line);
        return true;
    case Prop::Categories:
        FCategories = splitCommaText(iCalLineText(Line));
        return true;
    case Prop::RRule:
        FRepeatRule = iCalLineValue(Line);
        return true;
    case Prop::Attendee:
        AddParticipant().SetiCalStr(Line);
        return true;
    case Prop::Organizer:
        decodeOrganizer(Line);
        return true;
    default:
        return false;
    }
}

QString TCalendarItem::classLine() const
{
    static const char *const levels[] = {"PUBLIC", "PRIVATE", "CONFIDENTIAL"};
    // A level outside 0 to 2 is written as PUBLIC, which keeps the index inside the array.
    return QStringLiteral("CLASS:") + QLatin1String(levels[FPrivate >= 0 && FPrivate <= 2 ? FPrivate : 0]);
}

QString TCalendarItem::categoriesLine() const
{
    return FormatiCalTextLine(QStringLiteral("CATEGORIES"), joinCommaText(FCategories));
}

// TCalendarEvent

TCalendarEvent::TCalendarEvent(TCalendar *ACalendar) : TCalendarItem(QStringLiteral("VEVENT"), ACalendar)
{
}

// The text is kept even when it cannot be read, in which case the time is 0. The zone is cleared
// because EncodeLines would otherwise write the old TZID in front of the new text.
void TCalendarEvent::SetRecurrenceID(const QString &Value)
{
    FRecurrenceID = Value;
    FRecurrenceIDZone.clear();
    FRecurrenceIDTime = ParseiCalDateTime(Value, true);
}

// With AllDay the time of day is cut off, so 45000.5 is written as the date of day 45000, while
// FRecurrenceIDTime still holds the full value.
void TCalendarEvent::SetRecurrenceIDAsDateTime(TDateTime Value, bool AllDay)
{
    FRecurrenceIDZone.clear();
    FRecurrenceIDTime = Value;
    if (Value == 0)
        FRecurrenceID.clear();
    else
        FRecurrenceID = AllDay ? FormatiCalDateTime(std::floor(Value)) : formatiCalUtcDateTime(Value);
}

// Takes effect on writing: EncodeLines uses ZoneID for start and end, and addTimeZones stretches
// the zone's span to Until when that lies after the end.
void TCalendarEvent::SetTimeZone(const QByteArray &ZoneID, TDateTime Until)
{
    FTimeZone = ZoneID;
    FTimeZoneUntil = Until;
}

// The shared properties go first, and the switch sees what is left. Participants, alarms and
// excluded dates are added to the lists already there, so a block has to be read into a new
// object, as TCalendar::Load does.
void TCalendarEvent::DecodeLines()
{
    FAttachments.clear();
    for (qsizetype i = 0; i < FStrings.size(); ++i) {
        const QString &line = FStrings[i];
        const QString name = iCalLineName(line);
        if (decodeCommonLine(name, line, i))
            continue;
        switch (propOf(name)) {
        case Prop::RecurrenceID:
            FRecurrenceID = iCalLineText(line);
            FRecurrenceIDZone = iCalLineParam(line, QStringLiteral("TZID"));
            FRecurrenceIDTime = iCalLineLocalDateTime(line);
            break;
        case Prop::ExDate: {
            // Several values may share one line, and all of them its parameters.
            const QString head = line.left(line.size() - iCalLineValue(line).size());
            // Each value is put behind the shared head and parsed as a line of its own:
            // EXDATE;TZID=Europe/Berlin:20240506T090000,20240513T090000 gives two lines with the
            // same TZID. Values that read as 0 are skipped.
            for (const QString &value : iCalLineValue(line).split(u',', Qt::SkipEmptyParts)) {
                const TDateTime date = iCalLineLocalDateTime(head + value.trimmed());
                if (date != 0)
                    FExDates << date;
            }
            break;
        }
        default:
            break;
        }
    }
}

// DESCRIPTION and SUMMARY are written even when empty, LOCATION and CATEGORIES only when set.
void TCalendarEvent::EncodeLines()
{
    FStrings.clear();
    if (!FOrganizerEMail.isEmpty())
        FStrings << organizerLine();
    for (const auto &participant : FParticipants)
        FStrings << participant->iCalStr();
    FStrings << FormatiCalTextLine(QStringLiteral("DESCRIPTION"), FDescription);
    if (!FUID.isEmpty())
        FStrings << QStringLiteral("UID:") + FUID;
    FStrings << FormatiCalTextLine(QStringLiteral("SUMMARY"), FSummary);
    encodeStartAndEnd(QStringLiteral("DTEND"), FTimeZone);
    FStrings << classLine();
    if (FDTStamp != 0)
        FStrings << QStringLiteral("DTSTAMP:") + stampText(FDTStamp);
    if (!FLocation.isEmpty())
        FStrings << FormatiCalTextLine(QStringLiteral("LOCATION"), FLocation);
    if (FLastModified != 0)
        FStrings << QStringLiteral("LAST-MODIFIED:") + stampText(FLastModified);
    if (!FRecurrenceID.isEmpty()) {
        // Its value type is that of the start it names: a date needs saying so.
        if (!FRecurrenceIDZone.isEmpty())
            FStrings << QStringLiteral("RECURRENCE-ID;TZID=") + iCalParamText(FRecurrenceIDZone) + u':' +
                            FRecurrenceID;
        else if (FRecurrenceID.size() == 8 && !FRecurrenceID.contains(u'T'))
            FStrings << QStringLiteral("RECURRENCE-ID;VALUE=DATE:") + FRecurrenceID;
        else
            FStrings << QStringLiteral("RECURRENCE-ID:") + FRecurrenceID;
    }
    if (!FCategories.isEmpty())
        FStrings << categoriesLine();
    if (!FRepeatRule.isEmpty())
        FStrings << QStringLiteral("RRULE:") + FRepeatRule;
    if (!FExDates.isEmpty()) {
        // The excluded dates take the value type that WritesDates chooses for start and end. For
        // an all-day event floor drops any time of day; for a timed one they are in UTC even when
        // the start carries a TZID.
        const bool dates = WritesDates();
        QStringList values;
        for (const TDateTime date : std::as_const(FExDates))
            values << (dates ? FormatiCalDateTime(std::floor(date)) : formatiCalUtcDateTime(date));
        FStrings << (dates ? QStringLiteral("EXDATE;VALUE=DATE:") : QStringLiteral("EXDATE:")) +
                        values.join(u',');
    }
    encodeAlarms(FAlarms);
    for (const auto &attachment : FAttachments)
        FStrings << attachment->Str();
}

// TCalendarToDo

TCalendarToDo::TCalendarToDo(TCalendar *ACalendar) : TCalendarItem(QStringLiteral("VTODO"), ACalendar)
{
}

void TCalendarToDo::DecodeLines()
{
    FAttachments.clear();
    for (qsizetype i = 0; i < FStrings.size(); ++i) {
        const QString &line = FStrings[i];
        const QString name = iCalLineName(line);
        if (decodeCommonLine(name, line, i))
            continue;
        switch (propOf(name)) {
        // The standard names a to-do's end DUE; DTEND is read too, as older files wrote it.
        case Prop::Due:
            // Shares FEndTime with the DTEND read by decodeCommonLine; when a to-do has both, the
            // later line wins.
            FEndTime = iCalLineLocalDateTime(line);
            break;
        case Prop::RelatedTo:
            FParentUID = iCalLineValue(line);
            break;
        case Prop::PercentComplete:
            FPercentComplete = integerValue(line);
            break;
        case Prop::Priority:
            FPriority = integerValue(line);
            break;
        default:
            break;
        }
    }
}

// Unlike an event, a to-do leaves out an empty SUMMARY or DESCRIPTION, and it gives
// encodeStartAndEnd no zone.
void TCalendarToDo::EncodeLines()
{
    FStrings.clear();
    if (!FUID.isEmpty())
        FStrings << QStringLiteral("UID:") + FUID;
    if (!FParentUID.isEmpty())
        FStrings << QStringLiteral("RELATED-TO:") + FParentUID;
    if (FLastModified != 0)
        FStrings << QStringLiteral("LAST-MODIFIED:") + stampText(FLastModified);
    // A VTODO may not carry DTEND: its end is DUE.
    encodeStartAndEnd(QStringLiteral("DUE"));
    if (!FOrganizerEMail.isEmpty())
        FStrings << organizerLine();
    for (const auto &participant : FParticipants)
        FStrings << participant->iCalStr();
    if (!FSummary.isEmpty())
        FStrings << FormatiCalTextLine(QStringLiteral("SUMMARY"), FSummary);
    if (!FDescription.isEmpty())
        FStrings << FormatiCalTextLine(QStringLiteral("DESCRIPTION"), FDescription);
    if (FPercentComplete != 0)
        FStrings << QStringLiteral("PERCENT-COMPLETE:") + QString::number(FPercentComplete);
    if (FPriority != 0)
        FStrings << QStringLiteral("PRIORITY:") + QString::number(FPriority);
    FStrings << classLine();
    if (!FLocation.isEmpty())
        FStrings << FormatiCalTextLine(QStringLiteral("LOCATION"), FLocation);
    if (FDTStamp != 0)
        FStrings << QStringLiteral("DTSTAMP:") + stampText(FDTStamp);
    if (!FCategories.isEmpty())
        FStrings << categoriesLine();
    if (!FRepeatRule.isEmpty())
        FStrings << QStringLiteral("RRULE:") + FRepeatRule;
    encodeAlarms(FAlarms);
    for (const auto &attachment : FAttachments)
        FStrings << attachment->Str();
}

// TCalendar

TCalendar::TCalendar() = default;
TCalendar::~TCalendar() = default;

TCalendarEvent &TCalendar::AddEvent()
{
    FEvents.push_back(std::make_unique<TCalendarEvent>(this));
    return *FEvents.back();
}

TCalendarToDo &TCalendar::AddToDo()
{
    FToDos.push_back(std::make_unique<TCalendarToDo>(this));
    return *FToDos.back();
}

// Drops the events and to-dos held so far. Each LoadFromLines moves i to the end of its block.
// Other components are walked line by line without effect, so a VTIMEZONE is passed over and TZID
// names are resolved through the system's zones.
void TCalendar::Load(const QStringList &Lines)
{
    FEvents.clear();
    FToDos.clear();
    FStrings = unfoldiCalLines(Lines);
    for (qsizetype i = 0; i < FStrings.size(); ++i) {
        const QString &line = FStrings[i];
        const QString name = iCalLineName(line);
        if (name == QLatin1String("PRODID")) {
            FProdID = iCalLineValue(line);
        } else if (name == QLatin1String("BEGIN")) {
            const QString value = iCalLineValue(line);
            if (value == QLatin1String("VEVENT")) {
                FEvents.push_back(std::make_unique<TCalendarEvent>(this));
                FEvents.back()->LoadFromLines(FStrings, i);
            } else if (value == QLatin1String("VTODO")) {
                FToDos.push_back(std::make_unique<TCalendarToDo>(this));
                FToDos.back()->LoadFromLines(FStrings, i);
            }
        }
    }
}

namespace {

// CR LF, a lone CR and a lone LF each end one line. A final line end adds no empty line after it,
// and text without one still yields its last line.
QStringList splitTextLines(const QString &Text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines << Text.mid(start, i - start);
        if (c == u'\r' && i + 1 < n && Text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << Text.mid(start);
    return lines;
}

} // namespace

// Reads from the current position to the end. A device that knows its size is refused before
// anything is read; a sequential one is checked as the pieces arrive.
void TCalendar::Load(QIODevice &Stream, qint64 MaxSize)
{
    if (!Stream.isReadable())
        throw EiCalStreamError(QStringLiteral("The calendar stream cannot be read"));
    if (!Stream.isSequential() && Stream.size() - Stream.pos() > MaxSize)
        throw EiCalDocumentTooLarge(QStringLiteral("The calendar of %1 bytes is larger than %2 bytes")
                                        .arg(Stream.size())
                                        .arg(MaxSize));
    // Read in pieces: asking the device for MaxSize bytes at once would reserve that much memory
    // for every small invitation.
    QByteArray bytes;
    if (!Stream.isSequential())
        bytes.reserve(Stream.size() - Stream.pos());
    while (true) {
        // Asks for at most one byte beyond the limit, enough to notice an oversized stream. With
        // MaxSize 100 and 100 bytes read it still asks for 1; a request for 0 would look like the
        // end and let a longer stream through cut off.
        const QByteArray piece = Stream.read(std::min<qint64>(1 << 16, MaxSize + 1 - bytes.size()));
        if (piece.isEmpty())
            break;
        bytes += piece;
        if (bytes.size() > MaxSize)
            throw EiCalDocumentTooLarge(QStringLiteral("The calendar is larger than %1 bytes").arg(MaxSize));
    }
    QString text;
    // A byte order mark for another encoding, such as UTF-16, selects that decoder. Without a mark
    // the bytes are taken as UTF-8, whose own mark of three bytes is cut off.
    const auto bom = QStringConverter::encodingForData(bytes);
    if (bom && *bom != QStringConverter::Utf8) {
        QStringDecoder decoder(*bom);
        text = decoder.decode(bytes);
    } else {
        text = QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    }
    Load(splitTextLines(text));
}

void TCalendar::Load(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EiCalStreamError(
            QStringLiteral("Cannot open file \"%1\": %2").arg(FileName, file.errorString()));
    Load(file);
}

// Rebuilds the whole document from the objects, so it can be called repeatedly. At most one METHOD
// is written, with reply before cancel before request; AsFile only suppresses the PUBLISH that is
// written when none of them is set.
void TCalendar::BuildLines()
{
    FStrings.clear();
    FStrings << QStringLiteral("BEGIN:VCALENDAR");
    if (!FProdID.isEmpty())
        FStrings << QStringLiteral("PRODID:") + FProdID;
    FStrings << QStringLiteral("VERSION:2.0") << QStringLiteral("CALSCALE:GREGORIAN");
    if (AsReply)
        FStrings << QStringLiteral("METHOD:REPLY");
    else if (AsCancel)
        FStrings << QStringLiteral("METHOD:CANCEL");
    else if (AsRequest)
        FStrings << QStringLiteral("METHOD:REQUEST");
    else if (!AsFile)
        FStrings << QStringLiteral("METHOD:PUBLISH");
    addTimeZones();
    for (const auto &event : FEvents)
        event->StoreToLines(FStrings);
    for (const auto &todo : FToDos)
        todo->StoreToLines(FStrings);
    FStrings << QStringLiteral("END:VCALENDAR");
}

void TCalendar::addTimeZones()
{
    // The span of local times each zone has to cover, over all the events written in it.
    QList<QByteArray> zones;
    // Runs parallel to zones: spans[i] belongs to zones[i].
    QList<QPair<TDateTime, TDateTime>> spans;
    for (const auto &event : FEvents) {
        // An event written as dates carries no TZID, so it needs no zone definition.
        if (event->TimeZone().isEmpty() || event->WritesDates())
            continue;
        const TDateTime from = event->StartTime();
        // TimeZoneUntil can extend the span beyond the event's own end. Two events in one zone,
        // from 45000 to 45001 and from 45100 to 45101, merge into the span 45000 to 45101.
        const TDateTime to = std::max(event->EndTime(), event->TimeZoneUntil());
        const qsizetype known = zones.indexOf(event->TimeZone());
        if (known < 0) {
            zones << event->TimeZone();
            spans << qMakePair(from, to);
        } else {
            spans[known].first = std::min(spans[known].first, from);
            spans[known].second = std::max(spans[known].second, to);
        }
    }
    const qsizetype from = FStrings.size();
    for (qsizetype i = 0; i < zones.size(); ++i)
        FStrings += iCalTimeZoneLines(zones[i], spans[i].first, spans[i].second);
    foldiCalLines(FStrings, from);
}

// Each line, the last included, ends in CR LF. Everything goes out in one write, so a count short
// of the total is taken as a failure and throws. The stream is neither emptied nor rewound.
void TCalendar::StoreToStream(QIODevice &Stream)
{
    BuildLines();
    QByteArray bytes;
    for (const QString &line : std::as_const(FStrings)) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    if (Stream.write(bytes) != bytes.size())
        throw EiCalStreamError(
            QStringLiteral("The calendar could not be written: %1").arg(Stream.errorString()));
}

void TCalendar::Store(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EiCalStreamError(
            QStringLiteral("Cannot create file \"%1\": %2").arg(FileName, file.errorString()));
    StoreToStream(file);
}

} // namespace iCalObj
