#!/usr/bin/python3
"""Expands calendar-standard recurrence rules for the rule tests.

Reads blocks of "DTSTART:yyyymmdd" and "RRULE:..." lines separated by blank lines on standard
input and prints, for each block, one line of its dates as yyyymmdd joined by commas.
"""
import sys

from dateutil.rrule import rrulestr


def main():
    blocks = [b.strip() for b in sys.stdin.read().split("\n\n") if b.strip()]
    for block in blocks:
        rule = rrulestr(block)
        print(",".join(d.strftime("%Y%m%d") for d in rule))


if __name__ == "__main__":
    main()
