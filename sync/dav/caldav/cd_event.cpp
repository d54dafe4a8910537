/*
 * Keeps an event in two forms at once: fields for its dates, zones and exceptions, and the
 * iCalendar text in Lines. Reading fills the fields from the master VEVENT and moves later VEVENT
 * blocks out of Lines into events of their own, held in Exceptions. Date setters rewrite their
 * line at once, and a new start passes through SetEnd and the exception keys as well.
 * RECURRENCE-ID and EXDATE lines are instead rebuilt from the fields by beforeCompose, and
 * occurrenceTexts supplies the changed occurrences, so edits to those lines alone do not last.
 */
#include "sync/dav/caldav/cd_event.h"

#include "sync/dav/caldav/cd_calendar.h"
#include "sync/dav/caldav/cd_lines.h"

#include "app/core/datetime_zone.h"
#include "exchange/importexport/icalendar/ical_lines.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// A TDateTime counts days with the time as fraction: 45000.75 gives 45000 here and 0.75 in
// cdeTimeOfDay. Rounding down keeps that fraction from going negative.
TDateTime cdeDay(TDateTime value)
{
    return std::floor(value);
}

TDateTime cdeTimeOfDay(TDateTime value)
{
    return value - std::floor(value);
}

bool cdeIsEventLine(const QString &line, const QLatin1StringView name)
{
    return iCalLineName(line) == name && ICalLineValue(line) == QLatin1StringView("VEVENT");
}

} // namespace

bool IsDateLine(const QString &line)
{
    static const QRegularExpression DateValue(QStringLiteral(";VALUE=DATE(?!-TIME)"));
    return DateValue.match(line).hasMatch();
}

TCDEvent::TCDEvent(TCDCalendar *calendar) : TCDEvent(calendar, true)
{
}

// Without the skeleton the event stays bare, ready for SetICalText to fill it from existing text.
TCDEvent::TCDEvent(TCDCalendar *calendar, bool skeleton) : TCDItem(calendar)
{
    if (!skeleton)
        return;
    makeSkeleton(QStringLiteral("VEVENT"));
    SetTimeZone(calendar->TimeZone());
    SetEndTimeZone(calendar->TimeZone());
    const QDateTime now = QDateTime::currentDateTime();
    const TDateTime start = qrvl::DateTimeFromParts(now.date(), QTime(now.time().hour(), 0));
    SetStartDate(start);
    SetEnd(start + 60 / qrvl::MinutesPerDay);
}

TCDEvent::~TCDEvent() = default;

// The value is kept as written, not converted; the zone says how to read it. A line with neither
// "Z" nor TZID leaves the zone as it was.
void TCDEvent::readDateLine(const QString &line, TDateTime &value, QTimeZone &zone)
{
    value = ICalLineRawDateTime(line);
    if (ICalLineValue(line).contains(u'Z'))
        zone = QTimeZone::utc();
    else if (ICalLineParams(line).contains(QLatin1StringView("TZID=")))
        zone = LookupZone(LineTZID(line));
}

void TCDEvent::SetICalText(const QString &text)
{
    TCDItem::SetICalText(text);
    Exceptions.clear();
    RecurrenceID = 0;
    bool tracker = false;
    int end = ComponentIndex;
    int depth = 0;
    for (int i = ComponentIndex + 1; i < Lines.size(); ++i) {
        const QString &line = Lines[i];
        const QString name = iCalLineName(line);
        if (name == QLatin1StringView("END") && depth == 0 &&
            ICalLineValue(line) == QLatin1StringView("VEVENT")) {
            end = i;
            break;
        }
        // Depth counts nested components such as VALARM. Their lines are skipped, so an alarm's
        // DURATION cannot change the event's end.
        if (name == QLatin1StringView("BEGIN")) {
            ++depth;
        } else if (name == QLatin1StringView("END")) {
            --depth;
        } else if (depth != 0) {
            continue;
        } else if (name == QLatin1StringView("DTSTART")) {
            readDateLine(line, StartValue, StartTimeZone);
            // The tracker remembers whether the previous date line held a bare date, so AllDay
            // turns true only at the second of two: DTSTART;VALUE=DATE followed by
            // DTEND;VALUE=DATE.
            AllDay = tracker && IsDateLine(line);
            tracker = IsDateLine(line);
        } else if (name == QLatin1StringView("DTEND")) {
            readDateLine(line, EndValue, EndTimeZone);
            AllDay = tracker && IsDateLine(line);
            tracker = IsDateLine(line);
        } else if (name == QLatin1StringView("RECURRENCE-ID")) {
            RecurrenceID = ICalLineRawDateTime(line);
        } else if (name == QLatin1StringView("DURATION")) {
            EndValue = StartValue + ICalLineRawDateTime(line);
            AllDay = tracker;
        } else if (name == QLatin1StringView("EXDATE")) {
            const QStringList items =
                ICalLineValue(line).split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts);
            // An entry without an event is an excluded date; "20240305T090000,20240312T090000"
            // gives two.
            for (const QString &item : items)
                Exceptions.push_back({QString(item).remove(u'"'), nullptr});
        }
    }
    if (AllDay) {
        StartTimeZone = QTimeZone();
        EndTimeZone = QTimeZone();
    }
    if (end == ComponentIndex)
        return;
    for (int i = end + 1; i < Lines.size();) {
        if (!cdeIsEventLine(Lines[i], QLatin1StringView("BEGIN"))) {
            ++i;
            continue;
        }
        int last = i;
        while (last < Lines.size() && !cdeIsEventLine(Lines[last], QLatin1StringView("END")))
            ++last;
        const QStringList block = Lines.mid(i, last - i + 1);
        // The block leaves Lines because occurrenceTexts supplies it again when composing. The
        // next line slides into index i, so i must not advance; qMin covers a block that has no
        // END line.
        Lines.erase(Lines.begin() + i, Lines.begin() + qMin<qsizetype>(last + 1, Lines.size()));
        // The constructor is private, which rules out std::make_unique.
        auto occurrence = std::unique_ptr<TCDEvent>(new TCDEvent(Calendar, false));
        occurrence->SetICalText(block.join(QLatin1StringView("\r\n")));
        if (occurrence->RecurrenceID == 0)
            continue;
        QString key = FormatICalDateTime(occurrence->RecurrenceID);
        // The key follows the same rule as zoneFormTail: "Z" unless the start has a zone other
        // than UTC.
        if (!(occurrence->StartTimeZone.isValid() && !IsUTCZone(occurrence->StartTimeZone)))
            key += u'Z';
        Exceptions.push_back({key, std::move(occurrence)});
    }
}

// The end never precedes the start, and an all-day event lasts at least one day because its DTEND
// is exclusive: with start 45000, a value of 45000.5 is cut to 45000 and stored as 45001.
void TCDEvent::SetEnd(TDateTime value)
{
    if (AllDay)
        value = cdeDay(value);
    RemoveProperty(QStringLiteral("DTEND"));
    if (!AllDay) {
        EndValue = qMax(StartValue, value);
        SetDateProperty(QStringLiteral("DTEND"), EndTimeZone, EndValue);
    } else {
        EndValue = qMax(StartValue + 1, value);
        EndTimeZone = QTimeZone();
        Lines.insert(ComponentIndex + 1, QStringLiteral("DTEND;VALUE=DATE:") + FormatICalDate(EndValue));
    }
}

void TCDEvent::SetStartDate(TDateTime value)
{
    if (AllDay)
        value = cdeDay(value);
    StartValue = value;
    // StartValue must be set before this, as SetEnd clamps against it. The end is not shifted:
    // moving the start of a 10:00 to 11:00 event to 12:00 leaves both at 12:00.
    SetEnd(EndValue);
    RemoveProperty(QStringLiteral("DTSTART"));
    if (AllDay) {
        StartTimeZone = QTimeZone();
        Lines.insert(ComponentIndex + 1, QStringLiteral("DTSTART;VALUE=DATE:") + FormatICalDate(StartValue));
    } else {
        SetDateProperty(QStringLiteral("DTSTART"), StartTimeZone, StartValue);
    }
    // Exceptions keep their day but follow the start's time of day, so that they still match the
    // series: after a move to 10:30, key 20240305T090000 becomes 20240305T103000.
    for (int i = 0; i < int(Exceptions.size()); ++i) {
        TException &entry = Exceptions[size_t(i)];
        const TDateTime moved = cdeDay(GetExceptionDate(i)) + cdeTimeOfDay(StartValue);
        entry.key = FormatICalDateTime(moved) + (entry.key.contains(u'Z') ? QStringLiteral("Z") : QString());
        if (entry.event)
            entry.event->RecurrenceID = moved;
    }
}

// Switching on cuts the times to whole days and clears both zones; switching off does not bring
// them back.
void TCDEvent::SetAllDay(bool value)
{
    if (value == AllDay)
        return;
    AllDay = value;
    SetStartDate(StartValue);
    SetEnd(EndValue);
}

// The clock time stays and only its zone changes, so the event moves to another moment: 09:00
// remains 09:00.
void TCDEvent::SetTimeZone(const QTimeZone &zone)
{
    if (SameZone(zone, StartTimeZone))
        return;
    StartTimeZone = zone;
    SetStartDate(StartValue);
}

void TCDEvent::SetEndTimeZone(const QTimeZone &zone)
{
    if (SameZone(zone, EndTimeZone))
        return;
    EndTimeZone = zone;
    SetEnd(EndValue);
}

// Goes through UTC into the end's own zone; on a machine at UTC+1, 10:00 is stored as 09:00 for a
// UTC end. Without a zone the value is taken unchanged.
void TCDEvent::SetEndLocal(TDateTime value)
{
    if (EndTimeZone.isValid())
        value = UTCToZoneTime(qrvl::LocalTimeToUTC(value), EndTimeZone);
    SetEnd(value);
}

TDateTime TCDEvent::GetEndLocal() const
{
    if (EndTimeZone.isValid())
        return qrvl::UTCToLocalTime(ZoneTimeToUTC(EndValue, EndTimeZone));
    return EndValue;
}

TDateTime TCDEvent::GetExceptionDate(int index) const
{
    return ParseiCalDateTime(Exceptions.at(size_t(index)).key, true);
}

// Also frees the changed occurrence, and later entries move down one index. The index must be
// valid, as erase does not check it.
void TCDEvent::DeleteException(int index)
{
    Exceptions.erase(Exceptions.begin() + index);
}

// Turns a key into a UTC moment so that different spellings compare equal: with a Europe/Berlin
// start, 20240305T090000 and 20240305T080000Z are the same. Without a start zone, the system's
// local time applies.
QDateTime TCDEvent::keyMoment(const QString &key) const
{
    const TDateTime value = ParseiCalDateTime(QString(key).remove(u'Z'), false);
    const QDate date = qrvl::DateOf(value);
    const QTime time = qrvl::TimeOf(value);
    if (key.contains(u'Z'))
        return QDateTime(date, time, Qt::UTC);
    if (StartTimeZone.isValid())
        return QDateTime(date, time, StartTimeZone).toUTC();
    return QDateTime(date, time, Qt::LocalTime).toUTC();
}

// Only the day of the date counts; the time comes from the start. It throws before either caller
// has changed the list.
QString TCDEvent::checkNewException(TDateTime date) const
{
    if (RecurrenceID != 0)
        throw Exception(QStringLiteral("Can not add exception to occurrence instance"));
    const QString key = FormatICalDateTime(cdeDay(date) + cdeTimeOfDay(StartValue));
    const QDateTime moment = keyMoment(key);
    for (const TException &entry : Exceptions)
        if (keyMoment(entry.key) == moment)
            throw Exception(QStringLiteral("Exception for date \"%1\" already exists").arg(key));
    return key;
}

int TCDEvent::AddException(TDateTime date)
{
    const QString key = checkNewException(date);
    auto occurrence = std::unique_ptr<TCDEvent>(new TCDEvent(Calendar, false));
    // The copy starts from the master's component alone, then moves by whole days: from 5 March to
    // 12 March adds 7 to both start and end.
    occurrence->SetICalText(ComposeICalText(true));
    const TDateTime days = cdeDay(date) - cdeDay(StartValue);
    occurrence->SetStartDate(StartValue + days);
    // Has to follow SetStartDate, which may have pushed the old end up to the new start; this
    // restores the length.
    occurrence->SetEnd(EndValue + days);
    occurrence->Sequence = 1;
    occurrence->SetProperty(QStringLiteral("SEQUENCE"), QStringLiteral("1"));
    occurrence->SetRRule(QString());
    occurrence->RemoveProperty(QStringLiteral("RRULE"));
    occurrence->RecurrenceID = ParseiCalDateTime(key, false);
    Exceptions.push_back({key, std::move(occurrence)});
    return int(Exceptions.size()) - 1;
}

int TCDEvent::AddExceptionDate(TDateTime date)
{
    const QString key = checkNewException(date);
    Exceptions.push_back({key, nullptr});
    return int(Exceptions.size()) - 1;
}

QString TCDEvent::zoneFormTail(TDateTime value, const QString &name) const
{
    if (StartTimeZone.isValid() && !IsUTCZone(StartTimeZone))
        return name + QStringLiteral(";TZID=") + QString::fromUtf8(StartTimeZone.id()) + u':' +
               FormatICalDateTime(value);
    return name + u':' + FormatICalDateTime(value) + u'Z';
}

void TCDEvent::beforeCompose(bool componentOnly)
{
    // Removes matching lines inside this component only. The end index shrinks with each removal,
    // and i stays put to test the line that moved up.
    auto dropBeforeEnd = [this](const QLatin1StringView prefix) {
        int end = GetEndIndex();
        for (int i = ComponentIndex; i < end;) {
            if (Lines[i].startsWith(prefix)) {
                Lines.removeAt(i);
                --end;
            } else {
                ++i;
            }
        }
    };
    dropBeforeEnd(QLatin1StringView("RECURRENCE-ID"));
    if (RecurrenceID != 0) {
        Lines.insert(GetEndIndex(), zoneFormTail(RecurrenceID, QStringLiteral("RECURRENCE-ID")));
        // A changed occurrence stands for one date, so it must not carry the series' rule.
        dropBeforeEnd(QLatin1StringView("RRULE"));
    }
    dropBeforeEnd(QLatin1StringView("EXDATE"));
    if (componentOnly)
        return;
    for (int i = 0; i < int(Exceptions.size()); ++i) {
        // Changed occurrences are written by occurrenceTexts instead. Entries on days before the
        // start are left out of the text but stay in Exceptions.
        if (Exceptions[size_t(i)].event || cdeDay(GetExceptionDate(i)) < cdeDay(StartValue))
            continue;
        const TDateTime moment = cdeDay(GetExceptionDate(i)) + cdeTimeOfDay(StartValue);
        Lines.insert(GetEndIndex(), zoneFormTail(moment, QStringLiteral("EXDATE")));
    }
}

QStringList TCDEvent::occurrenceTexts()
{
    QStringList texts;
    for (int i = 0; i < int(Exceptions.size()); ++i) {
        TCDEvent *occurrence = Exceptions[size_t(i)].event.get();
        if (!occurrence || cdeDay(GetExceptionDate(i)) < cdeDay(StartValue))
            continue;
        // Set before composing, since the occurrence's own beforeCompose writes RECURRENCE-ID from
        // this field, and a nonzero value also turns off its zone output.
        occurrence->RecurrenceID = cdeDay(GetExceptionDate(i)) + cdeTimeOfDay(StartValue);
        // Its lines begin with its own BEGIN line: no header, no zones.
        texts += UnfoldICalLines(occurrence->GetICalText());
    }
    return texts;
}
