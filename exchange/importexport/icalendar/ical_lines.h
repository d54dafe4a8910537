#pragma once

// Single iCalendar and vCalendar content lines and their values: the property name, the parameter
// list and single parameters, text values with escaping and the old quoted-printable form, and the
// date, date-time and duration forms. Every subsystem that reads or writes these forms (the
// document model, the DAV clients, the cloud sync's index files, the invitation buttons) goes
// through these functions, so their edge cases are part of the contract: 0 for a date that cannot
// be read, a magnitude below 365 days written as a duration, local midnight written as a date.
//
// Date-time values are TDateTime, local time unless a function says otherwise; 0 means no date.
// Stateless free functions, safe on any thread.

#include "app/core/datetime.h"

#include <QList>
#include <QString>

// Parameters are read as the standard writes them: ";" separates them and ":" ends them only
// outside double quotes, so CN="Doe: John" or TZID="A;B" stay whole. A line whose quotes never
// close is cut at its first ":" instead.

// The property name, upper case, group prefix dropped (item1.TEL gives TEL); empty without a colon.
QString iCalLineName(const QString &Line);
// The parameter list: the text between the first ";" and the ":" that ends the parameters.
QString iCalLineParams(const QString &Line);
// Everything after the ":" that ends the name and parameters; the whole line when it has none.
QString iCalLineValue(const QString &Line);
// The first parameter of that name (ignoring case) in a parameter list, as written: quotes stay.
QString iCalParamValue(const QString &Params, const QString &Name);
// The list with Name=Value set in place of a part of that name, or appended; no quotes added.
QString ReplaceiCalParam(const QString &Params, const QString &Name, const QString &Value);

// One parameter of a line: its name as written and its value with the delimiting quotes removed.
struct TiCalParam
{
    QString Name;
    QString Value;
};
QList<TiCalParam> iCalLineParamList(const QString &Line);
// The value of the line's first parameter of that name (ignoring case), quotes removed; empty
// when the line has none.
QString iCalLineParam(const QString &Line, const QString &Name);
// Whether the line has that parameter with that value, both compared ignoring case (VALUE=DATE is
// not VALUE=DATE-TIME).
bool iCalLineParamIs(const QString &Line, const QString &Name, const QString &Value);
// A parameter value as the standard allows it: double quotes and control characters dropped (a
// quoted value cannot hold them and has no escapes), quoted when it holds ";", ":" or "," or when
// AlwaysQuote. No backslashes are added: inside parameters they are plain characters.
QString iCalParamText(const QString &Text, bool AlwaysQuote = false);

// The three value parts; they raise EConvertError on malformed digits or impossible values.
TDateTime ParseiCalDate(const QString &Text);
TDateTime ParseiCalTime(const QString &Text);
// Text is what follows the "P".
TDateTime ParseiCalDuration(const QString &Text);

// A date, date-time, time or duration text; 0 on any error. ConvertUTC: a value with "Z" is
// converted from UTC to local time. Durations are lengths in days, never converted.
TDateTime ParseiCalDateTime(const QString &Text, bool ConvertUTC);
QString FormatiCalDuration(TDateTime Value);
// Below 365 days in magnitude a duration; with a time of day UTC "yyyymmddThhmmssZ"; exactly at
// local midnight the local date "yyyymmdd".
QString FormatiCalDateTime(TDateTime Value);
// The UTC date-time form whatever the time of day, for values whose type is DATE-TIME although
// they fall on midnight.
QString formatiCalUtcDateTime(TDateTime Value);
// The UTC form of a moment something happened (DTSTAMP, LAST-MODIFIED): the second it falls in,
// never the next one, so that a copy made later in the same second is not older than the stamp.
QString formatiCalUtcStamp(TDateTime Value);
// The clock reading "yyyymmddThhmmss" of a local value, no zone change, for a value written with
// the TZID of this computer's zone.
QString formatiCalLocalDateTime(TDateTime Value);
// Whether FormatiCalDateTime writes Value as a plain date.
bool isiCalDateOnly(TDateTime Value);

TDateTime iCalLineDateTime(const QString &Line, bool ConvertUTC);
// The value as local time, honouring a TZID parameter (looked up ignoring case, Windows zone names
// too; an unknown zone leaves the value as read). Dates (VALUE=DATE) and UTC values ("Z") get no
// zone conversion.
TDateTime iCalLineLocalDateTime(const QString &Line);
// The value unescaped; with ENCODING=QUOTED-PRINTABLE decoded, as UTF-8 with CHARSET=UTF-8, else in
// the ANSI code page. A lone backslash at the end of the value is kept as it is.
QString iCalLineText(const QString &Line);
// Backslashes before , ; \ and "\n" for each line break, as the standard writes a text (a double
// quote stays as it is).
QString EscapeiCalText(const QString &Text);
// ";CHARSET=UTF-8" when Text holds a character outside US-ASCII.
QString iCalCharsetParam(const QString &Text);
QString FormatiCalTextLine(const QString &Name, const QString &Text);

// The unescaping step of iCalLineText alone (a CN parameter is unescaped this way).
QString unescapeiCalText(const QString &Value);
