#!/usr/bin/python3
"""python3-icalendar as an outside reader for the calendar tests.

count FILE...: for each file one line "<events> <to-dos>", or "unreadable" when it does not parse.
show FILE: one line per event or to-do: kind|UID|SUMMARY|DTSTART|DTEND or DUE|RRULE|alarms|attendees,
dates in ISO form (UTC date-times with +00:00), and exit 1 when the file does not parse.
people FILE: one line per ORGANIZER or ATTENDEE: UID|property|address|CN|PARTSTAT|ROLE|RSVP.
occurrences FILE END: every occurrence of every event that starts before END (yyyymmddThhmmssZ), one
line each: series|start|end|SUMMARY|DESCRIPTION, sorted; series is the SUMMARY of the component that
carries the rule (or of the single event). A rule is expanded by python3-dateutil from DTSTART (its
TZID zone's rules), with RDATE added, EXDATE taken away and each RECURRENCE-ID component in place of
the occurrence it names. Timed values are UTC (yyyymmddThhmmssZ), dates yyyymmdd; line breaks in
texts are written as \\n.
zoned FILE: writes FILE with python3-icalendar: events whose times are New York clock times (TZID with
VALUE=DATE-TIME, as this library writes them), a UTC one, a floating one and an all-day one.
"""
import sys
from datetime import date, datetime, time, timezone

import dateutil.tz
import pytz
from dateutil.rrule import rruleset, rrulestr
from icalendar import Calendar, Event


def components(data):
    # A file may hold several calendars one after the other.
    return [c for calendar in Calendar.from_ical(data, multiple=True) for c in calendar.walk()
            if c.name in ("VEVENT", "VTODO")]


def count(files):
    for name in files:
        try:
            with open(name, "rb") as f:
                found = components(f.read())
            events = sum(1 for c in found if c.name == "VEVENT")
            print(events, len(found) - events)
        except Exception:
            print("unreadable")


def text(component, name):
    value = component.get(name)
    if value is None:
        return ""
    if name in ("DTSTART", "DTEND", "DUE"):
        return component.decoded(name).isoformat()
    if name == "RRULE":
        return value.to_ical().decode()
    return str(value)


def show(name):
    with open(name, "rb") as f:
        found = components(f.read())
    for c in found:
        end = "DUE" if c.name == "VTODO" else "DTEND"
        alarms = ",".join(str(a.get("TRIGGER").to_ical().decode()) for a in c.walk("VALARM"))
        attendees = c.get("ATTENDEE", [])
        if not isinstance(attendees, list):
            attendees = [attendees]
        people = ",".join(str(a) + "/" + a.params.get("PARTSTAT", "") for a in attendees)
        print("|".join([c.name, text(c, "UID"), text(c, "SUMMARY"), text(c, "DTSTART"), text(c, end),
                        text(c, "RRULE"), alarms, people]))


def people(name):
    with open(name, "rb") as f:
        found = components(f.read())
    for c in found:
        for prop in ("ORGANIZER", "ATTENDEE"):
            values = c.get(prop, [])
            if not isinstance(values, list):
                values = [values]
            for value in values:
                print("|".join([str(c.get("UID", "")), prop, str(value)] +
                               [str(value.params.get(p, "")) for p in ("CN", "PARTSTAT", "ROLE", "RSVP")]))


def moment(value, zone=None):
    """A decoded date or date-time as what it names: a date, or an aware UTC date-time."""
    if not isinstance(value, datetime):
        return value
    if value.tzinfo is None:
        value = value.replace(tzinfo=zone) if zone else value
    return value.astimezone(timezone.utc) if value.tzinfo else value


def label(value):
    if isinstance(value, datetime):
        return value.strftime("%Y%m%dT%H%M%SZ")
    return value.strftime("%Y%m%d")


def texts(c):
    return [str(c.get(name, "")).replace("\r\n", "\n").replace("\n", "\\n") for name in ("SUMMARY", "DESCRIPTION")]


def listed(c, name):
    """The values of every line of a list property (EXDATE, RDATE)."""
    values = c.get(name, [])
    if not isinstance(values, list):
        values = [values]
    return [v.dt for line in values for v in line.dts]


def occurrences(name, end_text):
    end = datetime.strptime(end_text, "%Y%m%dT%H%M%SZ").replace(tzinfo=timezone.utc)
    with open(name, "rb") as f:
        found = [c for c in components(f.read()) if c.name == "VEVENT"]
    changed = {}
    for c in found:
        if c.get("RECURRENCE-ID") is not None:
            changed[(str(c["UID"]), moment(c.decoded("RECURRENCE-ID")))] = c
    lines = []
    for c in found:
        if c.get("RECURRENCE-ID") is not None:
            continue
        start, finish = c.decoded("DTSTART"), c.decoded("DTEND")
        length = finish - start
        series = texts(c)[0]
        if c.get("RRULE") is None:
            lines.append([series, label(moment(start)), label(moment(finish))] + texts(c))
            continue
        # pytz's zones carry one fixed offset; the rule needs the zone's own rules to keep the clock time.
        tzid = c["DTSTART"].params.get("TZID")
        zone = dateutil.tz.gettz(tzid) if tzid else None
        all_day = not isinstance(start, datetime)
        first = datetime.combine(start, time()) if all_day else start.replace(tzinfo=None).replace(tzinfo=zone or start.tzinfo)
        dates = rruleset()
        dates.rrule(rrulestr(c["RRULE"].to_ical().decode(), dtstart=first))
        as_first = (lambda v: datetime.combine(v, time())) if all_day else (lambda v: moment(v, zone))
        for value in listed(c, "RDATE"):
            dates.rdate(as_first(value))
        for value in listed(c, "EXDATE"):
            dates.exdate(as_first(value))
        limit = end.date() if all_day else end
        for occurrence in dates:
            key = occurrence.date() if all_day else moment(occurrence)
            if key >= limit:
                break
            other = changed.get((str(c["UID"]), key))
            if other is not None:
                lines.append([series, label(moment(other.decoded("DTSTART"))),
                              label(moment(other.decoded("DTEND")))] + texts(other))
            elif all_day:
                lines.append([series, label(key), label(key + length)] + texts(c))
            else:
                lines.append([series, label(key), label(moment(occurrence + length))] + texts(c))
    for line in sorted(lines):
        print("|".join(line))


def zoned(name):
    new_york = pytz.timezone("America/New_York")
    calendar = Calendar()
    calendar.add("prodid", "-//python3-icalendar test writer//EN")
    calendar.add("version", "2.0")
    events = [
        ("ny-summer", new_york.localize(datetime(2024, 3, 15, 8, 30)), new_york.localize(datetime(2024, 3, 15, 9, 45))),
        ("ny-winter", new_york.localize(datetime(2024, 1, 15, 8, 30)), new_york.localize(datetime(2024, 1, 15, 9, 0))),
        ("utc", datetime(2024, 3, 15, 8, 30, tzinfo=pytz.utc), datetime(2024, 3, 15, 9, 0, tzinfo=pytz.utc)),
        ("floating", datetime(2024, 3, 15, 8, 30), datetime(2024, 3, 15, 9, 0)),
        ("all-day", date(2024, 3, 15), date(2024, 3, 16)),
    ]
    for uid, start, end in events:
        event = Event()
        event.add("uid", uid)
        event.add("summary", uid)
        event.add("dtstart", start)
        event.add("dtend", end)
        calendar.add_component(event)
    with open(name, "wb") as f:
        f.write(calendar.to_ical())


def main():
    if sys.argv[1] == "count":
        count(sys.argv[2:])
    elif sys.argv[1] == "occurrences":
        occurrences(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "people":
        people(sys.argv[2])
    elif sys.argv[1] == "zoned":
        zoned(sys.argv[2])
    else:
        show(sys.argv[2])


if __name__ == "__main__":
    main()
