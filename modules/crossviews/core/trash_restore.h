#pragma once

// Bringing trash entries back and removing them for good, for the trash window and whoever else
// holds a selection of trash rows. A restore goes kind by kind in a fixed order (contacts, contact
// groups, notes, note pages, events, to-dos, password entries, password groups); a kind whose
// entries all still have their container (note tree, note, calendar, to-do list) goes back there,
// otherwise the kind's picker asks for one. Cancel in a picker ends the restore at that kind: the
// kinds before it stay restored, it and those after it stay in the trash. A database error (the
// schema's rights check) raises from the kind it hit, with the same effect; that kind's own
// transaction is rolled back first.
//
// Threading: the thread that owns the connection; the pickers run there too.

#include "items/core/item_types.h"

#include <QList>
#include <QString>

#include <functional>

class TDB;
class TDeletedItem;

namespace TrashCmd {

// One selected trash row: what the trash view says of it.
struct TTrashEntry
{
    qint64 idItem = 0;
    TItemType ItemType = itContact;
    // The note tree, note, calendar or to-do list it belonged to; 0 for kinds without one.
    qint64 idParent = 0;
};
TTrashEntry EntryOf(const TDeletedItem &Item);

// The comma list of the entries' ids in their order, and the set of their kinds.
QString SelectionIDs(const QList<TTrashEntry> &Entries);
TItemTypes SelectedTypeMask(const QList<TTrashEntry> &Entries);

// Each asks the user for a container; false on Cancel. The id is written in every case (0 on
// Cancel).
struct TRestoreTargetPickers
{
    std::function<bool(TDB &DB, qint32 &ID)> PickNoteTree;
    std::function<bool(TDB &DB, qint64 &ID)> PickNote;
    std::function<bool(TDB &DB, qint32 &ID)> PickCalendar;
    std::function<bool(TDB &DB, qint32 &ID)> PickToDoList;
};

// Whether every selected entry of the kind names a container that still exists (and the user can
// see): note trees for notes, live notes for note pages, calendars for events, to-do lists for
// to-dos. Kinds without containers always pass.
bool SelectedEntriesHaveContainer(TDB &DB, const QList<TTrashEntry> &Entries, TItemType Kind);

struct TRestoreResult
{
    // Every selected kind was handled.
    bool Completed = true;
    // The kind whose picker was cancelled, when not Completed.
    TItemType CancelledAt = itContact;
};
TRestoreResult RestoreTrashEntries(TDB &DB, const QList<TTrashEntry> &Entries,
                                   const TRestoreTargetPickers &Pickers);

// Removes the entries for good, each only while it is still in the trash: a row restored since the
// selection was read survives. The schema's delete triggers take the dependent rows.
void PurgeTrashEntries(TDB &DB, const QList<TTrashEntry> &Entries);

} // namespace TrashCmd
