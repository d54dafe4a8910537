#pragma once

// The rows of a CSV table into contacts or password entries, applied column by column by each
// column's caption (a field name, or text 226 notes, 225 tags, 220 contact groups).
//
// Everything is stored in one write transaction: a cancel or an error leaves the database as it
// was. Duplicate contacts (same first name, last name and company as a stored one) are put to the
// user through ContactExchangeHooks().ChooseRadioOption; group memberships are recorded for the
// contacts that are finally stored, under their final ids. User-interface thread.

#include <QHash>
#include <QString>
#include <QStringList>

class TDB;
struct TCSVTable;

// A caption that names no enabled field asks for a new or re-enabled field definition, which a
// user without the right to edit fields may not make; such a column would store nothing. The
// captions of those columns of Table (contacts, or password entries), in column order; empty when
// the user holds the right or every caption names an enabled field, notes, tags or (contacts)
// groups.
QStringList CSVCaptionsNeedingNewFields(TDB &DB, const TCSVTable &Table, bool ForPasswords);

// The number of contacts stored, -1 when the user cancelled the duplicate question. idGroup
// (0: none) receives all of them; idAccount above 0 is the account of new contacts and groups.
int ImportContactsFromCSVTable(TDB &DB, const TCSVTable &Table, qint64 idGroup, qint32 idAccount);
// The number of password entries stored; idGroup (0: none) receives them.
int ImportPassEntriesFromCSVTable(TDB &DB, const TCSVTable &Table, qint64 idGroup);

// One event per row in calendar idCalendar, the start and end from the date columns read with the
// format of DateFormats under each column's caption. A row whose date cell does not read makes no
// event. Without an all-day column, events starting and ending at midnight are all-day events.
// The number of events stored (one transaction, categories included).
int ImportEventsFromCSVTable(TDB &DB, const TCSVTable &Table, const QHash<QString, QString> &DateFormats,
                             qint32 idCalendar);

// The names a to-do column may take: the built-in ones (the first twelve are the date, location,
// category, priority, completion, title and notes columns), the to-do fields of the user, tags.
QStringList ToDoCSVFieldNames(TDB &DB);
// The captions of Table's columns that would make a new to-do field (no built-in name, no field of
// the user of that name) while the user may not edit fields; such a column would store nothing.
QStringList ToDoCSVCaptionsNeedingNewFields(TDB &DB, const TCSVTable &Table);
// One to-do per row in to-do list idList; start and due from the date columns read with the format
// of DateFormats under each column's caption (a cell that does not read leaves that date empty).
// Any other caption names a to-do field of the user, made when there is none of that name; the
// names of built-in columns take no values. The number of to-dos stored (one transaction, new
// fields and categories included).
int ImportToDosFromCSVTable(TDB &DB, const TCSVTable &Table, const QHash<QString, QString> &DateFormats,
                            qint32 idList);
