#pragma once

// Small routines of the calendar model that windows and sync engines share: the default calendar
// of an account and the two built-in calendars (birthdays, to-dos), making sure an item account
// exists and reading its name, the history of recently used locations, the rows of given series,
// and the short text of an item's start and end.

#include "items/core/item_types.h"

#include <QString>
#include <QStringList>

#include <functional>

class TDB;

// The first writable ordinary calendar of the account (0: of any account), made when there is none.
qint32 EnsureDefaultCalendar(TDB &DB, qint32 idAccount, bool InTransaction);
// The built-in calendars of the local account, made once. The lookup runs in the write
// transaction, so two calls in one transaction also find the first one's calendar.
qint32 EnsureBirthdaysCalendar(TDB &DB, bool InTransaction);
qint32 EnsureToDosCalendar(TDB &DB, bool InTransaction);
// Adds the account with that name unless it exists; returns idAccount.
qint32 EnsureAccount(TDB &DB, qint32 idAccount, const QString &Name);
// The account's name as the module of ItemType shows it; empty for an unknown account.
QString AccountName(TDB &DB, qint32 ID, TItemType ItemType);

// The 20 most recently changed distinct locations (case-insensitive) of live events and to-dos.
void LoadLocationHistory(TDB &DB, QStringList &Strings);
// Writes the lines as the database parameter "Locations" (its own write transaction 1).
void SaveLocationList(TDB &DB, const QStringList &Strings);

// The rows of the series with the given head ids (comma list): the heads and their generated
// occurrences, with IncludeChanged also the changed ones. Ids that are no integers raise.
QString SeriesMemberIDs(TDB &DB, const QString &IDs, bool IncludeChanged);

// The start date alone for two midnights, else the date and the time period; with a time missing,
// the period of dates and times.
QString FormatItemPeriod(TDateTime StartTime, TDateTime EndTime);
