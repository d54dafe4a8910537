#include "exchange/merge/merge_driver.h"

#include "exchange/merge/merge_categories.h"
#include "exchange/merge/merge_contacts.h"
#include "exchange/merge/merge_events.h"
#include "exchange/merge/merge_links.h"
#include "exchange/merge/merge_messages.h"
#include "exchange/merge/merge_note_icons.h"
#include "exchange/merge/merge_notes.h"
#include "exchange/merge/merge_passwords.h"
#include "exchange/merge/merge_records.h"
#include "exchange/merge/merge_settings.h"
#include "exchange/merge/merge_todos.h"

#include "items/core/database_params.h"
#include "items/core/item_types.h"
#include "items/core/users.h"

#include "app/core/exception.h"
#include "app/core/progress_status.h"
#include "db/db_connection.h"

#include <QStringList>

#include <map>
#include <memory>

namespace {

// The record lists of one run, each loaded at most once; a kind no step asked for stays absent
// and is never read.
class TDriverRecords
{
public:
    TDriverRecords(TDB &First, TDB &Second, TSyncType SyncType) : m_first(First), m_second(Second), m_type(SyncType) {}

    TMergeRecords &Load(qint32 Kind)
    {
        std::unique_ptr<TMergeRecords> &slot = m_lists[Kind];
        if (!slot)
            slot = LoadMergeRecords(Kind, m_first, m_second, m_type);
        return *slot;
    }
    TMergeRecords *Loaded(qint32 Kind) const
    {
        const auto it = m_lists.find(Kind);
        return it == m_lists.end() ? nullptr : it->second.get();
    }
    void Free(qint32 Kind) { m_lists.erase(Kind); }

    // The lists the link pass translates through, those at hand lent to it.
    void LendTo(TItemLinkRecords &Links) const
    {
        for (qint32 kind : {mkContacts, mkNotes, mkNoteTabs, mkEvents, mkToDos, mkMessages, mkPassEntries,
                            mkPassGroups, mkAnchors})
            if (TMergeRecords *list = Loaded(kind))
                Links.Lists[kind] = list;
    }

private:
    TDB &m_first;
    TDB &m_second;
    TSyncType m_type;
    std::map<qint32, std::unique_ptr<TMergeRecords>> m_lists;
};

// One of the files is a copy of the other: records naming that id describe the wrong pairs.
void SettleIdClash(TDB &First, TDB &Second, TSyncType SyncType)
{
    const int id = First.idDB();
    if (id != Second.idDB())
        return;
    const QString drop =
        QStringLiteral("delete from SyncInfoView where SyncType=%1 and idDevice=%2").arg(int(SyncType)).arg(id);
    First.ExecWriteSQL(1, drop, false);
    Second.ExecWriteSQL(1, drop, false);
    int newId = RandomIntNotBelow(1);
    while (newId == id)
        newId = RandomIntNotBelow(1);
    First.ExecWriteSQL(1, QStringLiteral("update DBParams set ID=:P0"), newId, false);
    First.SetidDB(newId);
}

} // namespace

void MergeDatabaseParam(TDB &First, TDB &Second, quint8 Mode, const QString &Name)
{
    if (Mode == MergeFirstToSecond)
        WriteDatabaseParam(Second, Name, ReadDatabaseParam(First, Name));
    else if (Mode == MergeSecondToFirst)
        WriteDatabaseParam(First, Name, ReadDatabaseParam(Second, Name));
}

bool SelectionInSyncAccounts(TDB &First, TDB &Second, quint8 Mode, int ItemTypes, const QString &Filter)
{
    TDB &source = Mode == MergeFirstToSecond ? First : Second;
    const QStringList ids = Filter.split(u',', Qt::SkipEmptyParts);
    for (const QString &text : ids) {
        bool ok = false;
        const qint64 id = text.trimmed().toLongLong(&ok);
        if (!ok)
            continue;
        if ((ItemTypes & MergeEventsBit) &&
            source.ReadFieldAsInteger(QStringLiteral("select idAccount from CalendarEditView where idCalendar="
                                                     "(select Calendar from TaskEditView where idTask=:P0)"),
                                      id) > 1)
            return true;
        if ((ItemTypes & MergeToDosBit) &&
            source.ReadFieldAsInteger(QStringLiteral("select idAccount from ToDoListEditView where idToDoList="
                                                     "(select idList from ToDoEditView where idToDo=:P0)"),
                                      id) > 1)
            return true;
    }
    return false;
}

void MergeDatabases(TDB &First, TDB &Second, quint8 Mode, int ItemTypes, bool DeleteMissing, const QString &Filter,
                    const QString &CategoryFilter, TSyncType SyncType)
{
    SettleIdClash(First, Second, SyncType);

    TDriverRecords records(First, Second, SyncType);
    TUserList firstUsers(&First), secondUsers(&Second);
    QStringList copiedFromFirst, copiedFromSecond;
    TMergeArgs args;
    args.First = &First;
    args.Second = &Second;
    args.Mode = Mode;
    args.DeleteMissing = DeleteMissing;
    args.SyncType = SyncType;
    args.FirstUsers = &firstUsers;
    args.SecondUsers = &secondUsers;
    args.CopiedFromFirst = &copiedFromFirst;
    args.CopiedFromSecond = &copiedFromSecond;
    args.Filter = Filter;

    DbMergeUsers(First, Second, records.Load(mkUsers), firstUsers, secondUsers, Mode, DeleteMissing);

    if (ItemTypes & MergeCategoryGroups)
        DbMergeCategories(First, Second, records.Load(mkCategories), Mode, DeleteMissing, CategoryFilter);

    if (Filter.isEmpty() ||
        ((ItemTypes & MergeProfileGroups) && SelectionInSyncAccounts(First, Second, Mode, ItemTypes, Filter))) {
        TMergeRecords &profiles = records.Load(mkSyncProfiles);
        DbMergeSyncProfiles(First, Second, profiles, Mode, DeleteMissing);
        DbMergeAccounts(First, Second, &profiles, Mode, SyncType);
    }
    const TMergeRecords *profiles = records.Loaded(mkSyncProfiles);

    if (ItemTypes & MergeMailBit) {
        DbMergeMessages(First, Second, records.Load(mkMailAccounts), records.Load(mkMessages),
                        records.Loaded(mkCategories), Mode, DeleteMissing, SyncType);
        MergeDatabaseParam(First, Second, Mode, QStringLiteral("SpamFilterMessages"));
        MergeDatabaseParam(First, Second, Mode, QStringLiteral("SpamFilterWords"));
        if (StatusCancelled())
            return;
    }

    // A to-do export names the assignees in its Filter: they travel as contacts.
    if ((ItemTypes & MergeContactsBit) || ((ItemTypes & MergeToDosBit) && !Filter.isEmpty())) {
        if (!DbMergeContacts(args, records.Load(mkContacts), profiles, false, ItemTypes))
            return;
        if (ItemTypes & MergeMailBit) {
            const bool done = DbMergeContacts(args, records.Load(mkCollectedContacts), profiles, true, ItemTypes,
                                              records.Loaded(mkMailAccounts));
            records.Free(mkCollectedContacts);
            if (!done)
                return;
        }
        if (StatusCancelled())
            return;
    }

    if (ItemTypes & MergeNotesBit) {
        TMergeRecords &icons = records.Load(mkNoteIcons);
        records.Load(mkNoteTabs);
        records.Load(mkAnchors);
        DbMergeNoteIcons(First, Second, icons, Mode, DeleteMissing);
        if (!DbMergeNotes(args, records.Load(mkNotes), &icons, profiles))
            return;
        MergeDatabaseParam(First, Second, Mode, QStringLiteral("NoteStickSleepFor"));
        if (StatusCancelled())
            return;
    }

    if (ItemTypes & (MergeEventsBit | MergeToDosBit)) {
        TMergeRecords &contacts = records.Load(mkContacts);
        if (ItemTypes & MergeEventsBit) {
            if (!DbMergeEvents(args, records.Load(mkEvents), records.Loaded(mkCategories), profiles, &contacts) ||
                StatusCancelled())
                return;
        }
        if (ItemTypes & MergeToDosBit) {
            TMergeRecords &messages = records.Load(mkMessages);
            if (!DbMergeToDos(args, records.Load(mkToDos), records.Loaded(mkCategories), &contacts, profiles,
                              &messages) ||
                StatusCancelled())
                return;
        }
        MergeDatabaseParam(First, Second, Mode, QStringLiteral("Locations"));
    }

    if (ItemTypes & MergePassEntriesBit) {
        TMergeRecords &entries = records.Load(mkPassEntries);
        TMergeRecords &groups = records.Load(mkPassGroups);
        TMergeRecords *icons = records.Loaded(mkNoteIcons);
        if (!icons) {
            icons = &records.Load(mkNoteIcons);
            DbMergeNoteIcons(First, Second, *icons, Mode, DeleteMissing);
        }
        if (!DbMergePassEntries(args, entries, groups, icons) || StatusCancelled())
            return;
    }

    {
        TItemLinkRecords links;
        records.LendTo(links);
        DbMergeItemLinks(First, Second, copiedFromFirst, copiedFromSecond, links, Mode, SyncType);
    }

    if (Filter.isEmpty()) {
        DbMergeTemplates(First, Second, &records.Load(mkCategories), Mode, DeleteMissing, SyncType);
        DbMergePGPKeys(First, Second, Mode, DeleteMissing, SyncType);
        MergeDatabaseParam(First, Second, Mode, QStringLiteral("OfflineMode"));
        MergeDatabaseParam(First, Second, Mode, QStringLiteral("Tags"));
        MergeDatabaseParam(First, Second, Mode, QStringLiteral("TagsShortcuts"));
    }
}
