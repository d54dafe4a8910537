#pragma once

// The content-line functions of the CalDAV items. They differ on purpose from the general
// iCalendar ones of exchange/importexport/icalendar/ical_lines.h (quotes around ":", escaping that
// keeps ";" and ",", date-times read without zone conversion), which is why both exist; the
// property name comes from there (iCalLineName). Stateless, safe on any thread.

#include "app/core/datetime.h"

#include <QString>
#include <QStringList>

class TCDReminder;

// The text after the first ":" outside double or single quotes (each quote character switches);
// the whole line when there is none. Only when the parameters say ENCODING=QUOTED-PRINTABLE is it
// decoded from quoted-printable, the bytes read as UTF-8. Then VCardUnescape.
QString ICalLineValue(const QString &Line);
// The text between the first ";" and the first ":"; empty when there is no ";" or ":" comes first.
QString ICalLineParams(const QString &Line);
// The value as a date, date-time or duration, the clock time as written ("Z" is not converted);
// 0 when unreadable.
TDateTime ICalLineRawDateTime(const QString &Line);
// "yyyymmddThhnnss", no zone suffix.
QString FormatICalDateTime(TDateTime Value);
// "yyyymmdd".
QString FormatICalDate(TDateTime Value);
// Line breaks as "\n", backslashes doubled; ";" and "," stay. One pass over the text, so any
// text survives the way back through VCardUnescape.
QString VCardEscape(const QString &Text);
// VCardEscape, and "\;" and "\," as a TEXT value needs them: servers that read "," and ";" as
// value separators would cut a summary at its first comma.
QString ICalTextEscape(const QString &Text);
// "\\" gives "\", "\n" and "\N" a CR LF, any other "\" is dropped ("\;" gives ";").
QString VCardUnescape(const QString &Text);

// Kind 0 minutes, 1 hours, 2 days, 3 weeks; a negative count is before the start ("-P...").
QString FormatTrigger(int Kind, int Count);
// A relative TRIGGER line into Kind and Count. The count is the number of units before the start,
// so a trigger after the start reads with a negative count: a caller that subtracts the units
// from the start lands on the right side of it.
void ParseTrigger(const QString &Line, TCDReminder &Reminder);

// Splits at CR LF, CR or LF and joins continuation lines (a leading space or tab) to the line
// before, without that character. Trailing empty lines go.
QStringList UnfoldICalLines(const QString &Text);
// The line as written on the wire: cut into pieces of at most 75 octets of UTF-8 (never inside a
// character), each continuation beginning with a space, joined by CR LF.
QString FoldICalLine(const QString &Line);
