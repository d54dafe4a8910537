#!/usr/bin/python3
"""python3-icalendar as an outside reader for the calendar tests.

count FILE...: for each file one line "<events> <to-dos>", or "unreadable" when it does not parse.
show FILE: one line per event or to-do: kind|UID|SUMMARY|DTSTART|DTEND or DUE|RRULE|alarms|attendees,
dates in ISO form (UTC date-times with +00:00), and exit 1 when the file does not parse.
"""
import sys

from icalendar import Calendar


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


def main():
    if sys.argv[1] == "count":
        count(sys.argv[2:])
    else:
        show(sys.argv[2])


if __name__ == "__main__":
    main()
