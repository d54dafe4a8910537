#!/usr/bin/python3
# What python3-icalendar reads in a calendar object resource: one line per fact, times as UTC
# "yyyymmddThhmmssZ" (dates as "yyyymmdd"), so a test compares them with its own model.
import datetime
import sys

from icalendar import Calendar


def label(value):
    if isinstance(value, datetime.datetime):
        if value.tzinfo is None:
            return value.strftime("%Y%m%dT%H%M%S")
        return value.astimezone(datetime.timezone.utc).strftime("%Y%m%dT%H%M%SZ")
    return value.strftime("%Y%m%d")


def dates(prop):
    values = prop if isinstance(prop, list) else [prop]
    return [label(d.dt) for v in values for d in v.dts]


def main():
    with open(sys.argv[1], "rb") as f:
        calendar = Calendar.from_ical(f.read())
    for event in calendar.walk("VEVENT"):
        who = "instance " + label(event["RECURRENCE-ID"].dt) if "RECURRENCE-ID" in event else "master"
        print(f"{who} DTSTART={label(event['DTSTART'].dt)}")
        print(f"{who} DTEND={label(event['DTEND'].dt)}")
        print(f"{who} SUMMARY={event.get('SUMMARY', '')}")
        if "RRULE" in event:
            print(f"{who} RRULE={event['RRULE'].to_ical().decode()}")
        if "EXDATE" in event:
            for d in dates(event["EXDATE"]):
                print(f"{who} EXDATE={d}")
        for alarm in event.walk("VALARM"):
            trigger = alarm["TRIGGER"].dt
            if isinstance(trigger, datetime.timedelta):
                print(f"{who} ALARM {alarm['ACTION']} {int(trigger.total_seconds())}")
            else:
                print(f"{who} ALARM {alarm['ACTION']} at {label(trigger)}")
        for name, value in event.property_items(recursive=False):
            if name.startswith("X-QRVL-"):
                print(f"{who} {name}={value}")


if __name__ == "__main__":
    main()
