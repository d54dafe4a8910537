#pragma once

// The copies between a local event (TTask) and a VEVENT of a CalDAV collection, for the cloud
// events worker. What iCalendar has no property for travels in X-QRVL- lines of the VEVENT; a
// series travels as one VEVENT with an RRULE, its changed occurrences as exception instances and
// its deleted ones as excluded dates. The copies run on the worker's thread and connection; the
// mappings they need come in the context, so they know nothing of the run.

#include "app/core/datetime.h"

#include <QString>
#include <QStringList>

#include <functional>

class TCDCalendar;
class TCDEvent;
class TCDItem;
class TCategoryList;
class TDB;
class TSyncInfoList;
class TTask;

// A command or a file path of a reminder, as another device sends it. Anyone who can write the
// account can put these lines on the server, so the sync never plants a program to run or a file
// to open: the value coming down is taken only when it equals the local one, or when it is empty
// (a removal plants nothing). Otherwise the local value stays. Used by every kind that carries
// reminders.
QString SyncedCommandValue(const QString &Local, const QString &Remote);

// The name of reminder Index's property with Suffix ("-SOUNDFILE" and the like): "X-QRVL-REMINDER"
// for the first, then the index in decimal.
QString CloudReminderProperty(int Index, const QString &Suffix);

// The value of the X- line Name among the item's own lines; empty when it has none.
QString CloudItemProperty(const TCDItem &Item, const QString &Name);
bool HasCloudItemProperty(const TCDItem &Item, const QString &Name);
// Replaces the line of Name (appended when new); an empty value removes it.
void SetCloudItemProperty(TCDItem &Item, const QString &Name, const QString &Value);

// An item that carries no data (a placeholder of a mapping, an item the multiget answered without
// text) must never be copied into an event.
bool CloudItemHasData(const TCDItem &Item);

struct TCloudEventContext
{
    // The worker's connection: series rules are read and written on it.
    TDB *DB = nullptr;
    // Series are stored inside the worker's open write transaction.
    bool InTransaction = true;
    // Local calendar to collection id; null in the one-collection mode, where the calendar plays
    // no part.
    const TSyncInfoList *CalendarMappings = nullptr;
    // The collection id of the item being copied (of its collection's reference).
    qint64 CollectionID = 0;
    // Waits for the categories worker's mappings and gives them; null when the wait failed.
    std::function<const TSyncInfoList *()> CategoryMappings;
    // The ordinary categories, to find a category by name (made on first use by the worker).
    std::function<TCategoryList *()> Categories;
    // Events start after this (the start of today) before reminders come down.
    TDateTime Today = 0;
    // The collection that holds a local calendar's events; null when none. Unset: the item stays
    // in its collection.
    std::function<TCDCalendar *(qint32 idCalendar)> FindCollection;
    // Link rewriting of the HTML texts, item links to link numbers on the way up and back; unset
    // leaves the text as it is.
    std::function<QString(const QString &FileName, const QString &HTML)> LinksToNumbers;
    std::function<QString(const QString &FileName, const QString &HTML)> NumbersToLinks;
    // Ids of the events written from the server (decimal), when given.
    QStringList *CopiedIDs = nullptr;
};

// Whether a server item without mapping is the local event: same start, end (exact) and title;
// in the multi-collection mode also in the calendar mapped to the item's collection.
bool SameEvent(const TCDEvent &Item, TTask &Event, const TCloudEventContext &Context);

// The latest change time, in local time, of the item and its exception instances.
TDateTime EventChangeTime(const TCDEvent &Item);

// Server to local. False when nothing was copied (the item carries no data), or when the wait for
// the category mappings failed and the copy stopped there. The caller stores the event; a series
// is stored here.
bool CopyCDEventToTask(TCDEvent &Item, TTask &Event, const TCloudEventContext &Context);

// Local to server. Item may be replaced by a new VEVENT of the collection of the event's calendar
// (the old one flagged for deletion). False when nothing is to be written (a collection of
// contact birthdays) or the category mappings could not be had; the item is then not flagged
// for storing.
bool CopyTaskToCDEvent(TTask &Event, TCDEvent *&Item, const TCloudEventContext &Context);
