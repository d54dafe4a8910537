#pragma once

// The date/time formats of the date insert: the stored syntax (letters d … dddddd, m … mmmm, yy,
// yyyy, h, hh, n, nn, s, ss, z, zzz, am/pm, a/p, ampm, t, tt, c; text in quotes; "/" and ":" the
// locale's separators), our formatter for it, the display syntax the dialog edits and the two
// converters between them. The shorthands (t, tt, ddddd, dddddd, c) take the locale's formats.
// Pure functions; any thread.

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

// What a locale gives the stored syntax: its four formats (already in the stored syntax), its
// separators and its names.
struct TDateFormatLocale
{
    QLocale Locale;
    QString ShortDate, LongDate, ShortTime, LongTime;
    QChar DateSeparator = u'/';
    QChar TimeSeparator = u':';
};
TDateFormatLocale DateFormatLocale(const QLocale &Locale = QLocale());

// A locale's date or time format (Qt's letters) in the stored syntax; time zones are dropped.
QString StoredFormatFromQt(const QString &QtFormat);

// The moment written by a stored format.
QString FormatDateTimeStored(const QString &Format, const QDateTime &Moment, const TDateFormatLocale &Locale);

// Stored → display syntax (months M, minutes m, am/pm tt, a/p t, separators as the locale's).
QString DateFormatToDisplay(const QString &Stored, const TDateFormatLocale &Locale);
// Display → stored syntax: everything but the letters M d h m s t y is quoted text.
QString DateFormatFromDisplay(const QString &Display);

// The formats of a new database, in order.
QStringList DefaultDateTimeFormats();
// Entries that are exactly a shorthand become the locale's explicit format (what is stored).
void ExpandDateTimeShorthands(QStringList &Formats, const TDateFormatLocale &Locale);
