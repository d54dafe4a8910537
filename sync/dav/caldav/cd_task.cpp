/*
 * Keeps a VTODO in two forms side by side: parsed fields and the raw text in Lines. SetICalText
 * fills the fields from the text; the setters change a field and rewrite its own property in
 * Lines. Dates are clock times read in the zone stored beside them, and 0 means no date. Midnight
 * stands for a whole day, which is written without a zone. SetDue measures against the start held
 * at that moment, so set the start first.
 */
#include "sync/dav/caldav/cd_calendar.h"
#include "sync/dav/caldav/cd_event.h"
#include "sync/dav/caldav/cd_lines.h"

#include "app/core/datetime_zone.h"
#include "exchange/importexport/icalendar/ical_lines.h"

namespace {

// A value with neither "Z" nor a TZID leaves the zone as the caller had it. The clock time is
// never converted: DUE;TZID=Europe/Paris:20240105T090000 gives 09:00, and the zone tells where.
void cdtReadDate(const QString &line, TDateTime &value, QTimeZone &zone)
{
    value = ICalLineRawDateTime(line);
    if (ICalLineValue(line).contains(u'Z'))
        zone = QTimeZone::utc();
    else if (ICalLineParams(line).contains(QLatin1StringView("TZID=")))
        zone = LookupZone(LineTZID(line));
}

} // namespace

TCDTask::TCDTask(TCDCalendar *calendar) : TCDItem(calendar)
{
    makeSkeleton(QStringLiteral("VTODO"));
    StartTimeZone = calendar->TimeZone();
    EndTimeZone = calendar->TimeZone();
}

void TCDTask::SetICalText(const QString &text)
{
    TCDItem::SetICalText(text);
    Priority = 0;
    Completed = false;
    for (int i = ComponentIndex + 1; i < Lines.size(); ++i) {
        const QString &line = Lines[i];
        const QString name = iCalLineName(line);
        const QString value = ICalLineValue(line);
        if (name == QLatin1StringView("END") && value == QLatin1StringView("VTODO"))
            break;
        if (name == QLatin1StringView("DTSTART")) {
            cdtReadDate(line, StartValue, StartTimeZone);
        } else if (name == QLatin1StringView("DUE")) {
            cdtReadDate(line, EndValue, EndTimeZone);
        } else if (name == QLatin1StringView("RELATED-TO")) {
            RelatedTo = value;
        } else if (name == QLatin1StringView("PRIORITY")) {
            bool ok = false;
            const int priority = value.trimmed().toInt(&ok);
            // Text that is no number, or one outside 0 to 255, counts as 0; 300 would otherwise
            // wrap to 44 in the quint8.
            Priority = ok && priority >= 0 && priority <= 255 ? quint8(priority) : 0;
        } else if (name == QLatin1StringView("STATUS")) {
            // One sign of completion is enough, whatever the order of the lines:
            // STATUS:NEEDS-ACTION after a COMPLETED line does not undo it.
            Completed = Completed || value == QLatin1StringView("COMPLETED");
        } else if (name == QLatin1StringView("COMPLETED")) {
            Completed = true;
        } else if (name == QLatin1StringView("PERCENT-COMPLETE")) {
            Completed = Completed || value == QLatin1StringView("100");
        }
    }
}

// Remove the old property before calling, as the date branch inserts a line and replaces none. The
// zone is the caller's own field and midnight clears it: 5 January 2024 00:00 becomes
// DTSTART;VALUE=DATE:20240105.
void TCDTask::writeDate(const QString &name, TDateTime value, QTimeZone &zone)
{
    if (qrvl::TimeOf(value) != QTime(0, 0)) {
        SetDateProperty(name, zone, value);
    } else {
        zone = QTimeZone();
        Lines.insert(ComponentIndex + 1, name + QStringLiteral(";VALUE=DATE:") + FormatICalDate(value));
    }
}

void TCDTask::SetStartDate(TDateTime value)
{
    if (value == StartValue)
        return;
    RemoveProperty(QStringLiteral("DTSTART"));
    StartValue = value;
    if (value == 0)
        StartTimeZone = QTimeZone();
    else
        writeDate(QStringLiteral("DTSTART"), value, StartTimeZone);
}

void TCDTask::SetDue(TDateTime value)
{
    if (value == EndValue)
        return;
    RemoveProperty(QStringLiteral("DUE"));
    if (value == 0) {
        EndValue = 0;
        EndTimeZone = QTimeZone();
        return;
    }
    // A due date before the start is raised to it: start 10:00 and due 09:00 on the same day store
    // 10:00.
    EndValue = qMax(StartValue, value);
    writeDate(QStringLiteral("DUE"), EndValue, EndTimeZone);
}

void TCDTask::SetTimeZone(const QTimeZone &zone)
{
    if (SameZone(zone, StartTimeZone))
        return;
    // The clock time stays while the zone changes, so the moment shifts. With a start at midnight,
    // writeDate clears the zone again.
    StartTimeZone = zone;
    if (StartValue != 0) {
        RemoveProperty(QStringLiteral("DTSTART"));
        writeDate(QStringLiteral("DTSTART"), StartValue, StartTimeZone);
    }
}

void TCDTask::SetDueTimeZone(const QTimeZone &zone)
{
    if (SameZone(zone, EndTimeZone))
        return;
    EndTimeZone = zone;
    if (EndValue != 0) {
        RemoveProperty(QStringLiteral("DUE"));
        writeDate(QStringLiteral("DUE"), EndValue, EndTimeZone);
    }
}

void TCDTask::SetDueLocal(TDateTime value)
{
    // From the computer's zone through UTC into the due zone; GetDueLocal goes the same way back.
    // Without a valid due zone the clock time is taken as it is, and 0 must skip the conversion to
    // keep meaning "no date".
    if (EndTimeZone.isValid() && value != 0)
        value = UTCToZoneTime(qrvl::LocalTimeToUTC(value), EndTimeZone);
    SetDue(value);
}

TDateTime TCDTask::GetDueLocal() const
{
    if (EndTimeZone.isValid() && EndValue != 0)
        return qrvl::UTCToLocalTime(ZoneTimeToUTC(EndValue, EndTimeZone));
    return EndValue;
}

void TCDTask::SetPriority(int value)
{
    Priority = quint8(qBound(0, value, 9));
    SetProperty(QStringLiteral("PRIORITY"), QString::number(Priority));
}

void TCDTask::SetCompleted(bool value)
{
    // SetICalText reads any of three properties as completion, so they change together; one left
    // behind would complete the task again at the next parse.
    Completed = value;
    if (!value) {
        SetProperty(QStringLiteral("STATUS"), QStringLiteral("NEEDS-ACTION"));
        RemoveProperty(QStringLiteral("COMPLETED"));
        RemoveProperty(QStringLiteral("PERCENT-COMPLETE"));
        return;
    }
    SetProperty(QStringLiteral("STATUS"), QStringLiteral("COMPLETED"));
    SetProperty(QStringLiteral("PERCENT-COMPLETE"), QStringLiteral("100"));
    // FormatICalDateTime writes no zone suffix, so the "Z" that marks UTC is added here.
    SetProperty(QStringLiteral("COMPLETED"), FormatICalDateTime(NowUTC()) + u'Z');
}

void TCDTask::SetRelatedTo(const QString &value)
{
    if (value == RelatedTo)
        return;
    RelatedTo = value;
    if (value.isEmpty())
        RemoveProperty(QStringLiteral("RELATED-TO"));
    else
        SetProperty(QStringLiteral("RELATED-TO"), value);
}
