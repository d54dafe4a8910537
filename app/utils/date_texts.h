#pragma once

// Dates, spans and counts written the one way the whole program writes them: calendar captions,
// event periods with an en dash, durations in words and counts with the item kind's noun. Unit
// words come from the language texts; date pictures use the desktop's picture notation
// (d M y g for dates, h H m s tt for times, text in single quotes), so that the formats stored in
// the settings keep their meaning. UI-thread formats, but the routines themselves only read them.

#include "app/core/datetime.h"

#include <QString>

class QLocale;

// The program's display formats. Start-up fills them from the settings (or the locale) once the
// settings are read and again after the options dialog; empty pictures fall back to the locale.
struct TDisplayFormats
{
    QString ShortDateFormat;
    QString LongDateFormat;
    QString ShortTimeFormat; // "tt" already replaced by "AMPM"
    QString TimeFormat;      // the time picture without seconds
    bool UseSystem = true;   // Formats/UseSystem
    int FirstDay = 0;        // Tasks/FirstDay: 0 Monday … 6 Sunday
};
extern TDisplayFormats DisplayFormats;

// The pictures in effect: the program's own, else the default locale's (converted to the picture
// notation above).
QString ProgramShortDateFormat();
QString ProgramLongDateFormat();
QString ProgramShortTimeFormat();
QString ProgramTimeFormat();
// A Qt date or time format written in the picture notation ("AP" becomes "tt").
QString PictureFromQtFormat(const QString &qtFormat);
// The locale's short date picture with its first "ddd, " removed (date pickers show no weekday).
QString LocaleShortDatePickerFormat(const QLocale &locale);

// A picture as a Qt date-time format (for date and time edit fields).
QString QtFormatFromPicture(const QString &picture);

// Reminder times set as an absolute date and time are told from lead times by their seconds
// ending in 1 (a multiple of ten seconds plus one).
bool SecondsEndInOne(TDateTime value);
// The seconds cut down to a multiple of ten, milliseconds 0.
TDateTime TruncateToTenSeconds(TDateTime value);

// The date-time written with a picture in the default locale's names (months, weekdays, AM/PM).
QString FormatDateTimePicture(const QString &picture, TDateTime value);
QString LocaleDateText(TDateTime date, const QString &picture);

// "12 January 2024", "5–12 January 2024", "5 January–3 February 2024", or two full dates across
// a year end; weekday names are left out whatever the long date format holds.
QString CalendarPeriodTitle(TDateTime startDate, TDateTime endDate);
// Start and end joined by an en dash, the end's date left out when both lie on one day.
QString FormatPeriod(TDateTime start, TDateTime end, const QString &dateTimeFormat);
// "2 days 3 hours 5 minutes"; compactTime writes the part below a day as "3:05".
QString DurationToText(TDateTime span, bool compactTime);
QString IntervalToText(TDateTime start, TDateTime end, bool compact);
// A reminder of an all-day item, offset in days before its start (time of day as the fraction).
QString AllDayReminderText(TDateTime offset);
// "1 note", "3 notes" (0 takes the singular too); kind is the item kind number.
QString ItemCountText(int count, int kind);
QString CountWithLabel(int count, int kind);
// The first day of the week holding the date, by DisplayFormats.FirstDay.
TDateTime WeekStartDate(TDateTime date);
