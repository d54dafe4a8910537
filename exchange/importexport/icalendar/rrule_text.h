#pragma once

// Recurrence rules between TRepeatInfo and rule text: the RRULE value of iCalendar 2.0 and the
// vCalendar 1.0 rule form. The export writes rules with it, the import and the cloud sync read
// them back; what FormatICalRecurrence writes reads back to the same settings in every time zone.
// Conversion errors (an UNTIL that is not a date, a vCalendar month that is not a number) reach
// the caller as EConvertError; a vCalendar rule with a missing word as EListError.

#include "app/core/datetime.h"

#include <QString>

class TDB;
class TRepeatInfo;

// A text with FREQ is read as iCalendar 2.0, any other non-empty text as vCalendar 1.0.
void ParseVCalendarRecurrence(const QString &Text, TRepeatInfo &RepeatInfo);
// Reloads the rule of its owner from DB first, then writes the iCalendar 2.0 form (the vCalendar
// output form has no caller and is not written).
QString FormatVCalendarRecurrence(TRepeatInfo &RepeatInfo, TDB &DB, bool VCal10 = false,
                                  TDateTime UntilOffset = 0, bool DateUntil = false);

void ParseICalRecurrence(const QString &Text, TRepeatInfo &RepeatInfo);
// UNTIL is the end of the local end date (23:59:59 plus UntilOffset) as a UTC time; with
// DateUntil (a series whose start is a date, which the standard gives an UNTIL of the same type)
// the end date itself.
QString FormatICalRecurrence(const TRepeatInfo &RepeatInfo, TDateTime UntilOffset = 0,
                             bool DateUntil = false);

// The text before the first comma.
QString FirstCommaValue(const QString &Text);
// 1 to 7 for MO ... SU, -1 for anything else.
int RRuleDayNumber(const QString &Name);
// Default below 8 characters, else the date of the first 8 as yyyymmdd.
TDateTime RRuleDateDef(const QString &Text, TDateTime Default);
