#!/usr/bin/python3
"""Writes resources/calendar/GregCLC, the lunar dates table of the calendar views.

One ASCII line "YYYY-MM-DD=MM-DD" CR LF per Gregorian day from 1901-01-01 to 2100-12-31 with the
Chinese lunar month and day of that day, zlib-compressed at the best level. A leap month repeats
the number of the month it follows: the program's reader knows a leap flag (month + 50), but this
table does not use it.

The days come from python3-lunardate's month table, which follows the observatories' published
calendar, up to the end of the lunar year 2099 (2100-02-08); ICU's Chinese calendar (python3-icu)
gives the rest of 2100. ICU computes its new moons and solar terms itself and, in ICU 72, puts
several new moons that fall within minutes of midnight in China on the neighbouring day (the lunar
new year of 2027 on 7 February, of 2030 on 2 February) and places three leap months differently,
so it serves only where the table ends; the months where the two disagree are listed on stderr.

Usage: make_greg_clc.py [output file] [--text plain copy]
"""

import argparse
import datetime
import os
import sys
import zlib

import icu
import lunardate

FIRST = datetime.date(1901, 1, 1)
LAST = datetime.date(2100, 12, 31)
# ICU's calendar field number of the leap-month flag (UCAL_IS_LEAP_MONTH); PyICU has no name for it.
UCAL_IS_LEAP_MONTH = 22
# The rows a reader can check by eye: the first and last day, the fifth month of 1903 and its leap
# month, two new years.
TELLING_ROWS = ["1901-01-01=11-11", "2100-12-31=12-01", "1903-05-27=05-01", "1903-06-25=05-01",
                "2000-02-05=01-01", "2024-02-10=01-01"]
LINE_COUNT = 73049
LEAP_MONTHS = 73


class IcuLunar:
    def __init__(self):
        gmt = icu.TimeZone.getGMT()
        self.lunar = icu.Calendar.createInstance(gmt, icu.Locale("en@calendar=chinese"))
        self.gregorian = icu.GregorianCalendar(gmt)

    def __call__(self, day):
        """(month, day, leap) of the lunar day that covers the Gregorian day."""
        self.gregorian.clear()
        self.gregorian.set(day.year, day.month - 1, day.day, 12, 0, 0)
        self.lunar.setTime(self.gregorian.getTime())
        return (self.lunar.get(icu.UCalendarDateFields.MONTH) + 1,
                self.lunar.get(icu.UCalendarDateFields.DATE),
                self.lunar.get(UCAL_IS_LEAP_MONTH) != 0)


def table_end():
    """The last Gregorian day python3-lunardate's table reaches."""
    year = lunardate.LunarDate(2099, 1, 1).year
    for last_day in (30, 29):
        try:
            return lunardate.LunarDate(year, 12, last_day).toSolarDate()
        except ValueError:
            pass
    raise SystemExit("make_greg_clc: python3-lunardate does not reach the end of 2099")


def build():
    icu_lunar = IcuLunar()
    end = table_end()
    lines = []
    leap_months = 0
    previous_leap = False
    disagreements = []
    day = FIRST
    while day <= LAST:
        icu_date = icu_lunar(day)
        if day <= end:
            ld = lunardate.LunarDate.fromSolarDate(day.year, day.month, day.day)
            month, lunar_day, leap = ld.month, ld.day, bool(ld.isLeapMonth)
            if (month, lunar_day) != icu_date[:2]:
                disagreements.append((day, (month, lunar_day), icu_date[:2]))
        else:
            month, lunar_day, leap = icu_date
        if leap and not previous_leap:
            leap_months += 1
        previous_leap = leap
        lines.append("%04d-%02d-%02d=%02d-%02d\r\n" % (day.year, day.month, day.day, month, lunar_day))
        day += datetime.timedelta(days=1)
    return "".join(lines), leap_months, disagreements


def report_disagreements(disagreements):
    run_start = previous = None
    for day, table, other in disagreements + [(None, None, None)]:
        if run_start and (day is None or day - previous[0] != datetime.timedelta(days=1)):
            print("ICU differs %s … %s: table %02d-%02d, ICU %02d-%02d on the first day"
                  % (run_start[0], previous[0], run_start[1][0], run_start[1][1], run_start[2][0],
                     run_start[2][1]), file=sys.stderr)
            run_start = None
        if day is not None and run_start is None:
            run_start = (day, table, other)
        previous = (day, table, other)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.join(here, "..", "..", "resources", "calendar", "GregCLC")
    parser = argparse.ArgumentParser(description="Writes the compressed lunar dates table.")
    parser.add_argument("output", nargs="?", default=os.path.normpath(default_out))
    parser.add_argument("--text", help="also write the plain text to this file")
    args = parser.parse_args()

    text, leap_months, disagreements = build()
    report_disagreements(disagreements)
    rows = text.split("\r\n")[:-1]
    problems = []
    if len(rows) != LINE_COUNT:
        problems.append("%d lines, expected %d" % (len(rows), LINE_COUNT))
    if leap_months != LEAP_MONTHS:
        problems.append("%d leap months, expected %d" % (leap_months, LEAP_MONTHS))
    known = set(rows)
    problems += ["missing row " + row for row in TELLING_ROWS if row not in known]
    if problems:
        raise SystemExit("make_greg_clc: " + "; ".join(problems))

    data = text.encode("ascii")
    packed = zlib.compress(data, 9)
    with open(args.output, "wb") as f:
        f.write(packed)
    if args.text:
        with open(args.text, "wb") as f:
            f.write(data)
    print("%d lines, %d leap months, %d bytes of text, %d bytes packed -> %s"
          % (len(rows), leap_months, len(data), len(packed), args.output))


if __name__ == "__main__":
    main()
