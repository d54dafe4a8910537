/*
 * Restores a mixed selection one kind at a time and deletes a selection for good in a single call.
 * A fixed table gives each kind its restore service and, where its entries live in a container,
 * the picker that asks for a new one. RestoreTrashEntries walks that table, compares the entries'
 * parents with the containers the database shows now, and calls the picker only when one is
 * missing. Nothing is kept between calls except the table, which is built once.
 */
#include "modules/crossviews/core/trash_restore.h"

#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/id_lists.h"
#include "items/core/trash.h"
#include "items/modules/contacts.h"
#include "items/modules/event_delete.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "items/modules/pass_entries.h"
#include "items/modules/pass_groups.h"
#include "items/modules/todo_lists.h"

#include <QSet>

namespace TrashCmd {

namespace {

// The containers a kind's entries may still belong to, read from the views the user sees. A
// container another user made private is gone for this user, so the picker asks.
const char *trRestoreContainerSelect(TItemType Kind)
{
    switch (Kind) {
    case itNote:
        return "select idNoteTree from NoteTreeEditView";
    case itNoteTab:
        return "select idNote from NoteEditView where Status=0";
    case itTask:
        return "select idCalendar from CalendarEditView";
    case itToDo:
        return "select idToDoList from ToDoListEditView";
    default:
        return nullptr;
    }
}

QSet<qint64> trRestoreReadIDs(TDB &DB, const char *Select)
{
    QSet<qint64> ids;
    TSQL *sql = DB.ExecReadSQL(QLatin1String(Select));
    while (!sql->Eof()) {
        ids.insert(sql->Fields(0).AsInt64());
        sql->Next();
    }
    sql->Close();
    return ids;
}

QString trRestoreIDsOfKind(const QList<TTrashEntry> &Entries, TItemType Kind)
{
    QList<qint64> ids;
    for (const TTrashEntry &e : Entries)
        if (e.ItemType == Kind)
            ids.append(e.idItem);
    return IDListToText(ids);
}

// One kind of the restore order: its picker (none for kinds without containers) and its service,
// which gets the kind's ids and the picked container (0: keep the old ones).
struct TrRestoreKind
{
    TItemType kind;
    std::function<bool(TDB &, const TRestoreTargetPickers &, qint64 &)> pick;
    std::function<void(TDB &, const QString &, qint64)> restore;
};

// Adapts a picker with a 32-bit or 64-bit id to the one signature the table uses. The lambda holds
// only the member pointer and gets the pickers at the call, so the static table does not depend on
// who restores.
template <class Id>
std::function<bool(TDB &, const TRestoreTargetPickers &, qint64 &)>
trRestorePicker(std::function<bool(TDB &, Id &)> TRestoreTargetPickers::*Picker)
{
    return [Picker](TDB &DB, const TRestoreTargetPickers &Pickers, qint64 &Target) {
        Id id = 0;
        // A picker that was not set acts like Cancel: ok is false and Target becomes 0.
        const bool ok = (Pickers.*Picker) && (Pickers.*Picker)(DB, id);
        Target = id;
        return ok;
    };
}

// The order of the rows is the order of the restore. Notes stand before note pages, so when the
// pages' containers are checked, the notes of the same selection have already been through their
// own restore.
const std::vector<TrRestoreKind> &trRestoreKinds()
{
    static const std::vector<TrRestoreKind> kinds = {
        {itContact, nullptr,
         [](TDB &DB, const QString &IDs, qint64) { TContactList::RestoreContacts(DB, IDs); }},
        {itContGroup, nullptr,
         [](TDB &DB, const QString &IDs, qint64) { TContactList::RestoreContactGroups(DB, IDs); }},
        {itNote, trRestorePicker(&TRestoreTargetPickers::PickNoteTree),
         [](TDB &DB, const QString &IDs, qint64 Target) { RestoreNotes(&DB, IDs, qint32(Target)); }},
        {itNoteTab, trRestorePicker(&TRestoreTargetPickers::PickNote),
         [](TDB &DB, const QString &IDs, qint64 Target) { RestoreNoteTabs(&DB, IDs, Target); }},
        {itTask, trRestorePicker(&TRestoreTargetPickers::PickCalendar),
         [](TDB &DB, const QString &IDs, qint64 Target) { RestoreTasks(DB, IDs, qint32(Target)); }},
        {itToDo, trRestorePicker(&TRestoreTargetPickers::PickToDoList),
         [](TDB &DB, const QString &IDs, qint64 Target) { RestoreToDos(&DB, IDs, qint32(Target)); }},
        {itPassEntry, nullptr,
         [](TDB &DB, const QString &IDs, qint64) { TPassEntryList::RestorePassEntries(DB, IDs); }},
        {itPassGroup, nullptr,
         [](TDB &DB, const QString &IDs, qint64) { TPassGroupList::RestorePassGroups(DB, IDs); }},
    };
    return kinds;
}

} // namespace

TTrashEntry EntryOf(const TDeletedItem &Item)
{
    return {Item.idItem(), Item.ItemType(), Item.idParent()};
}

QString SelectionIDs(const QList<TTrashEntry> &Entries)
{
    QList<qint64> ids;
    ids.reserve(Entries.size());
    for (const TTrashEntry &e : Entries)
        ids.append(e.idItem);
    return IDListToText(ids);
}

TItemTypes SelectedTypeMask(const QList<TTrashEntry> &Entries)
{
    TItemTypes kinds;
    for (const TTrashEntry &e : Entries)
        kinds.insert(e.ItemType);
    return kinds;
}

bool SelectedEntriesHaveContainer(TDB &DB, const QList<TTrashEntry> &Entries, TItemType Kind)
{
    const char *select = trRestoreContainerSelect(Kind);
    if (!select)
        return true;
    // Read anew at each call, because a kind restored just before can have added containers.
    const QSet<qint64> containers = trRestoreReadIDs(DB, select);
    // One missing container is enough for false; entries of other kinds are skipped. Parents 4 and
    // 9 against the containers 4 and 7 give false because of 9.
    for (const TTrashEntry &e : Entries)
        if (e.ItemType == Kind && !containers.contains(e.idParent))
            return false;
    return true;
}

TRestoreResult RestoreTrashEntries(TDB &DB, const QList<TTrashEntry> &Entries,
                                   const TRestoreTargetPickers &Pickers)
{
    const TItemTypes selected = SelectedTypeMask(Entries);
    for (const TrRestoreKind &k : trRestoreKinds()) {
        if (!selected.contains(k.kind))
            continue;
        // Stays 0 unless a picker ran. A picked container is handed over with all ids of the kind,
        // also those whose own container still exists.
        qint64 target = 0;
        if (k.pick && !SelectedEntriesHaveContainer(DB, Entries, k.kind) && !k.pick(DB, Pickers, target))
            return {false, k.kind};
        try {
            k.restore(DB, trRestoreIDsOfKind(Entries, k.kind), target);
        } catch (...) {
            // A refused statement (the schema's rights check) undoes its kind's transaction, so
            // the connection is usable again; the kinds before stay restored.
            if (DB.InTransaction(1))
                DB.RollbackTransaction(1);
            throw;
        }
    }
    // The defaults mean completed; an empty selection gets here without running a query.
    return {};
}

void PurgeTrashEntries(TDB &DB, const QList<TTrashEntry> &Entries)
{
    // Ids and kinds come from the same entries, so the mask covers every id in the list.
    DeleteRowsStillInTrash(&DB, SelectionIDs(Entries), SelectedTypeMask(Entries), false);
}

} // namespace TrashCmd
