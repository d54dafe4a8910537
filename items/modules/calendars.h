#pragma once

// Calendars: the kinds of calendar and how a calendar's kind and read-only flag share one stored
// column, the numbering of new calendars and the names of unnamed built-in ones. The calendar
// item and its list join when the item kernel is in the build.

#include "app/core/calendar_type.h"

#include <QString>
#include <QStringList>

inline constexpr int LocalCalendarAccount = 1;
inline constexpr qint32 CalendarNoColor = 0x1FFFFFFF;

// The ReadOnly column. Local calendars (account 1) hold their kind (0 ... 3), or a negative value
// when read-only: -1 for an ordinary calendar, as every stored file has it, and -(kind + 1) for a
// read-only calendar of another kind, so that a read-only birthdays or to-dos calendar is still
// found as such instead of being made again. Calendars of other accounts hold 1 (read-only) or 0
// and are always ordinary calendars.
qint16 EncodeCalendarReadOnly(int idAccount, bool ReadOnly, TCalendarType Type);
void DecodeCalendarReadOnly(int idAccount, int Column, bool &ReadOnly, TCalendarType &Type);

// The built-in calendars of the local account, read-only or not.
QString BuiltInCalendarSQL(TCalendarType Type);

// The name of a new calendar: Prefix and one more than the highest number that follows Prefix in
// Names (a name whose rest is not a number counts as 0).
QString NextCalendarName(const QStringList &Names, const QString &Prefix);

// The name shown: the stored one, else the kind's default name for built-in kinds.
QString CalendarDisplayName(const QString &Subject, TCalendarType Type);
