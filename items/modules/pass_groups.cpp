/*
 * Keeps password groups in memory and moves them between the database and item streams. A group is
 * saved in three parts, each behind its own flag: the shared row (FModified), the per-user row
 * (FUserDataModified) and the member ids (FPassEntriesModified). Store writes the two rows and
 * StorePassEntries the members, so saving a whole group takes both calls, as TPassGroupList::Store
 * makes them. Members are read from the database on first use, so a group fresh from LoadFromSQL
 * has not fetched them yet.
 */
#include "items/modules/pass_groups.h"

#include "items/core/attachment_store.h"
#include "items/core/item_stream.h"

#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QIODevice>

TPassGroup::TPassGroup(TPassGroupList *List) : TQRVLItem(List, itPassGroup)
{
    // Edits reported by FMembers land here, so the methods that add, remove or assign ids do not
    // raise the flag themselves. The lambda holds this, so a group must stay at its address; the
    // list keeps it through a unique_ptr.
    FMembers.OnChange = [this] {
        FLastChanged = NowDateTime();
        FPassEntriesModified = true;
    };
}

void TPassGroup::SetTitle(const QString &Value)
{
    if (NetworkReadOnly() || Value == FSubject)
        return;
    // Runs while FSubject still has the old title, so that the state before the change can still
    // be seen. SetIconIndex keeps the same order.
    DoBeforeChange();
    FSubject = Value;
    Touch();
}

void TPassGroup::SetIconIndex(qint32 Value)
{
    if (Value == FIconIndex)
        return;
    DoBeforeChange();
    FIconIndex = Value;
    Touch();
}

void TPassGroup::SetExpanded(bool Value)
{
    if (Value == FExpanded)
        return;
    // The expanded state is per-user data: without Touch, folding a group leaves its LastChanged
    // alone and Store has only the user data row to write.
    FExpanded = Value;
    FUserDataModified = true;
}

void TPassGroup::ensureLoaded()
{
    if (!FMembers.Loaded())
        LoadPassEntries();
}

const QStringList &TPassGroup::PassEntries()
{
    ensureLoaded();
    return FMembers.Ids();
}

void TPassGroup::SetPassEntries(const QStringList &Ids)
{
    if (NetworkReadOnly())
        return;
    // The old members need not be read, since the whole list is replaced. Writing depends on
    // OnChange raising FPassEntriesModified during Assign; with the flag down, StorePassEntries
    // returns without touching the database.
    FMembers.Assign(Ids);
    StorePassEntries(false);
}

void TPassGroup::AddPassEntry(const QString &ID)
{
    if (ID.isEmpty())
        return;
    // The stored ids must be in memory first, or the list would hold the new id without the old
    // ones. The addition is not written until StorePassEntries runs.
    ensureLoaded();
    FMembers.Add(ID);
}

void TPassGroup::AddPassEntries(const QString &IDs)
{
    if (IDs.isEmpty())
        return;
    ensureLoaded();
    // Empty parts are skipped: "3,,7," adds 3 and 7.
    for (const QString &id : IDs.split(u',', Qt::SkipEmptyParts))
        FMembers.Add(id);
}

void TPassGroup::DeletePassEntry(const QString &ID)
{
    ensureLoaded();
    FMembers.Remove(ID);
}

void TPassGroup::LoadPassEntries()
{
    FMembers.Load(*FList->DB(), FidItem);
    // Cleared after the read, so that ids coming from the database do not count as an edit.
    FPassEntriesModified = false;
}

void TPassGroup::StorePassEntries(bool InTransaction)
{
    if (!FPassEntriesModified)
        return;
    TDB &db = *FList->DB();
    // The member rows and the group's LastChanged share one transaction, so they are written
    // together or not at all.
    TWriteTransaction transaction(db, 1, InTransaction);
    FMembers.Store(db, FidItem, true);
    TSQL *sql = db.PrepareWriteSQL(
        1, QStringLiteral("update PassGroupEditView set LastChanged=:P0 where idPassGroup=:P1"));
    sql->Params()[0].SetAsDateTime(FLastChanged);
    sql->Params()[1].SetAsInt64(FidItem);
    sql->ExecQuery();
    transaction.Commit();
    // Comes last so that the flag stays set when a statement or the commit throws, and a later
    // call writes the members again.
    FPassEntriesModified = false;
}

void TPassGroup::Assign(TQRVLItem &Item, bool FullCopy)
{
    if (NetworkReadOnly() && !FullCopy)
        return;
    // An item of another type fails the cast and passes on only what the base Assign copies.
    // Expanded state and icon go through their setters, so an equal value raises no flag.
    if (auto *source = dynamic_cast<TPassGroup *>(&Item)) {
        FSubject = source->FSubject;
        SetExpanded(source->FExpanded);
        SetIconIndex(source->FIconIndex);
    }
    TQRVLItem::Assign(Item, FullCopy);
}

void TPassGroup::LoadFromSQL(TIBSQL &Query)
{
    // Fields are read by position, so this order has to match ItemLoadFields[itPassGroup]. The
    // flags are cleared after the fields are filled, which makes a loaded group count as
    // unchanged.
    FidItem = Query.Fields(0).AsInt64();
    FidParent = Query.Fields(1).AsInt64();
    FCreated = Query.Fields(2).AsDateTime();
    FLastChanged = Query.Fields(3).AsDateTime();
    LoadSubject(Query.Fields(4).AsUTF8String(), QString());
    FIconIndex = Query.Fields(5).AsInteger();
    FExpanded = Query.Fields(6).AsInteger() == 1;
    FIndex = Query.Fields(7).AsInteger();
    FidEditor = Query.Fields(8).AsInteger();
    FReadAccess = quint64(Query.Fields(9).AsInt64());
    FWriteAccess = quint64(Query.Fields(10).AsInt64());
    FModified = false;
    FUserDataModified = false;
    FIsStored = true;
}

void TPassGroup::Store(bool InTransaction)
{
    if (!FModified && !FUserDataModified)
        return;
    DoStore();
    TDB &db = *FList->DB();
    TWriteTransaction transaction(db, 1, InTransaction);
    if (FModified) {
        // The same lambda fills the update and the insert, so both must number their parameters
        // alike; that is why the insert names idPassGroup last, as :P7. The insert runs only when
        // the update has met no row.
        auto bind = [this](TSQL *sql) {
            auto &params = sql->Params();
            params[0].SetAsInt64(FidParent);
            params[1].SetAsDateTime(FCreated);
            params[2].SetAsDateTime(FLastChanged);
            params[3].SetAsUTF8String(FSubject);
            params[4].SetAsInteger(FIconIndex);
            params[5].SetAsInt64(qint64(FReadAccess));
            params[6].SetAsInt64(qint64(FWriteAccess));
            params[7].SetAsInt64(FidItem);
            sql->ExecQuery();
        };
        TSQL *update = db.PrepareWriteSQL(
            1, QStringLiteral(
                   "update PassGroupEditView set idParent=:P0,Created=:P1,LastChanged=:P2,Subject=:P3,"
                   "IconIndex=:P4,ReadAccess=:P5,WriteAccess=:P6 where idPassGroup=:P7"));
        bind(update);
        if (update->RowsAffected() == 0)
            bind(db.PrepareWriteSQL(
                1, QStringLiteral(
                       "insert into PassGroupEditView (idParent,Created,LastChanged,Subject,IconIndex,"
                       "ReadAccess,WriteAccess,idPassGroup) values(:P0,:P1,:P2,:P3,:P4,:P5,:P6,:P7)")));
        FModified = false;
    }
    if (FUserDataModified) {
        // Update, then insert, as above, but decided separately: a group can have its shared row
        // and still lack this one.
        auto bind = [this](TSQL *sql) {
            sql->Params()[0].SetAsInteger(FExpanded ? 1 : 0);
            sql->Params()[1].SetAsInteger(FIndex);
            sql->Params()[2].SetAsInt64(FidItem);
            sql->ExecQuery();
        };
        TSQL *update = db.PrepareWriteSQL(
            1, QStringLiteral(
                   "update PassGroupUserDataView set Expanded=:P0,GroupIndex=:P1 where idPassGroup=:P2"));
        bind(update);
        if (update->RowsAffected() == 0)
            bind(
                db.PrepareWriteSQL(1, QStringLiteral("insert into PassGroupUserDataView (Expanded,GroupIndex,"
                                                     "idPassGroup) values(:P0,:P1,:P2)")));
        FUserDataModified = false;
    }
    if (HasAttachments())
        StoreAttachments(Attachments(), true);
    transaction.Commit();
}

void TPassGroup::StoreToStream(QIODevice &Stream)
{
    TQRVLItem::StoreToStream(Stream);
    WriteStreamBool(Stream, FExpanded);
    WriteStreamInt32(Stream, FIconIndex);
    // Goes through PassEntries() so that members not read yet are fetched first instead of going
    // out as an empty list.
    WriteStreamString(Stream, PassEntries().join(u','));
}

void TPassGroup::LoadFromStream(QIODevice &Stream)
{
    TQRVLItem::LoadFromStream(Stream);
    // The order must stay that of StoreToStream, because the stream is read purely by position.
    FExpanded = ReadStreamBool(Stream);
    FIconIndex = ReadStreamInt32(Stream);
    FMembers.Assign(ReadStreamString(Stream).split(u',', Qt::SkipEmptyParts));
}

TPassGroupList::TPassGroupList(TDB *DB, bool Deleted) : TQRVLItemList(DB, itPassGroup)
{
    FLoadTable = QLatin1String(ItemFullViews[itPassGroup]);
    FLoadFields = QLatin1String(ItemLoadFields[itPassGroup]);
    FSelectStr = Deleted ? QStringLiteral("Status=1") : QStringLiteral("Status=0");
}

TPassGroup *TPassGroupList::AddNew()
{
    return static_cast<TPassGroup *>(Add(std::make_unique<TPassGroup>(this)));
}

void TPassGroupList::LoadFromSQL(TIBSQL &Query)
{
    Clear();
    while (!Query.Eof()) {
        // Field 9 is the read access mask. A row with mask 0 is left out unless LoadPrivate()
        // allows it, but Next still runs for it, or the loop would stay on that row.
        if (LoadPrivate() || Query.Fields(9).AsInt64() != 0) {
            auto group = std::make_unique<TPassGroup>(this);
            group->LoadFromSQL(Query);
            Add(std::move(group));
        }
        Query.Next();
    }
    Query.Close();
}

void TPassGroupList::Load(const QString &ID)
{
    // Cleared before the check, so an ID text without a valid number leaves an empty list and not
    // the previous groups.
    Clear();
    // Only numbers reach the statement text.
    const QString ids = ValidIDListText(ID);
    if (ids.isEmpty())
        return;
    LoadFromSQL(*DB()->ExecReadSQL(QStringLiteral("select %1 from %2 where %3 and idPassGroup in(%4)")
                                       .arg(FLoadFields, FLoadTable, FSelectStr, ids)));
}

void TPassGroupList::Store(bool InTransaction)
{
    if (Count() == 0)
        return;
    TWriteTransaction transaction(*DB(), 1, InTransaction);
    for (int i = 0; i < Count(); ++i) {
        // The row goes first: StorePassEntries updates LastChanged in it, and for a new group that
        // update would find nothing. Both calls join the transaction opened above.
        Get(i)->Store(true);
        Get(i)->StorePassEntries(true);
    }
    transaction.Commit();
}

void TPassGroupList::LoadFromStream(QIODevice &Stream)
{
    Clear();
    const qint32 count = ReadStreamCount(Stream, TQRVLItem::MinStreamRecordSize + 9);
    for (qint32 i = 0; i < count; ++i)
        AddNew()->LoadFromStream(Stream);
    for (int i = 0; i < Count(); ++i) {
        TPassGroup *group = Get(i);
        if (!group->IsStored())
            continue;
        // Children are pointed to the new id before the group itself takes it. Say group 12 has
        // child 15: 12 becomes 40 and the child's parent becomes 40; when 15 later becomes 41, its
        // parent stays 40. LoadBaseFields gets the child's other values back unchanged.
        const qint64 oldID = group->idItem();
        const qint64 newID = NewItemID(itPassGroup);
        for (int j = 0; j < Count(); ++j)
            if (Get(j)->idParent() == oldID)
                Get(j)->LoadBaseFields(newID, Get(j)->ReadAccess(), Get(j)->WriteAccess(),
                                       Get(j)->idEditor());
        group->SetidItem(newID);
        group->SetModified(true);
    }
    // Has to follow the renumbering, since FindItem must compare final ids with final parents.
    // Parent 0 is the top level and needs no lookup.
    for (int i = 0; i < Count(); ++i) {
        TPassGroup *group = Get(i);
        if (group->idParent() > 0 && !FindItem(group->idParent()))
            group->LoadBaseFields(0, group->ReadAccess(), group->WriteAccess(), group->idEditor());
    }
}

// The second statement takes no id and looks at all groups with Status=0. If child 15 is restored
// while its parent 12 keeps Status=1, the child's idParent becomes 0; with both restored, the link
// stays.
void TPassGroupList::RestorePassGroups(TDB &DB, const QString &IDs)
{
    // Groups whose parent is still in the trash come back at the top level.
    RunForIDs(
        DB, QStringLiteral("update PassGroupEditView set Status=0 where idPassGroup=:P0"), IDs,
        QStringLiteral("update PassGroupEditView set idParent=0 where idParent<>0 and Status=0 and idParent "
                       "not in(select idPassGroup from PassGroupEditView where Status=0)"));
}
