/*
 * Merges password entries and password groups between two databases on top of the shared procedure
 * MergeItemLists. Field definitions are paired first because copying an entry looks up their
 * records; the records of the entries then translate the member ids of the groups. passType wraps
 * both copy routines in one callback that fills in the direction-dependent part of TPassCopy on
 * each call. Entries and groups are committed separately, so a cancel during the groups leaves the
 * merged entries in place.
 */
#include "exchange/merge/merge_passwords.h"

#include "exchange/merge/merge_attachments.h"
#include "exchange/merge/merge_procedure.h"
#include "exchange/merge/merge_view_settings.h"

#include "items/core/item_types.h"
#include "items/core/users.h"
#include "items/modules/pass_entries.h"
#include "items/modules/pass_groups.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "db/database.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

constexpr int PassStatusSteps = 28;
constexpr qint32 PassSecondFieldID = 802;
constexpr qint32 PassEntryViewNumber = 8;
constexpr qint32 PassGroupViewNumber = 9;
constexpr qint32 NoIcon = -1;
constexpr qint32 FirstBuiltInIcon = 0;

// An icon without a partner, or a call without icon records, gives the first built-in icon, so an
// id that could not be translated is not carried over.
qint32 partnerIcon(qint32 Icon, const TPassCopy &How)
{
    qint64 partner = 0;
    return How.IconRecords && How.IconRecords->FindID(Icon, partner) ? qint32(partner) : FirstBuiltInIcon;
}

void convertAccess(TQRVLItem &Source, TQRVLItem &Target, const TPassCopy &How)
{
    // The same bit can stand for different users in the two databases, so the mask is copied only
    // when both user lists are there to translate it. Otherwise Target keeps the mask it has.
    if (How.SourceUsers && How.TargetUsers)
        Target.SetAccess(ConvertAccessMask(Source.ReadAccess(), *How.SourceUsers, *How.TargetUsers));
    Target.SetStatusReadOnly(Source.StatusReadOnly());
}

// The returned type refers to Args and Users and must not outlive them, while How is copied into
// the callback. The callback is mutable because it rewrites the direction fields of that copy.
TItemMergeType passType(const TMergeArgs &Args, const TMergeUsers &Users, TPassCopy How)
{
    TItemMergeType type;
    type.Copy = [&Args, &Users, How](TQRVLItem &source, TQRVLItem &target, bool fromFirst) mutable {
        How.SourceUsers = fromFirst ? &Users.First() : &Users.Second();
        How.TargetUsers = fromFirst ? &Users.Second() : &Users.First();
        How.FromFirst = fromFirst;
        How.CopiedIds = fromFirst ? Args.CopiedFromFirst : Args.CopiedFromSecond;
        // The cast gives null for a group, which selects the other routine. Target is cast without
        // a check and relies on both lists holding the same kind of item.
        if (auto *entry = dynamic_cast<TPassEntry *>(&source))
            CopyPassEntryAcross(*entry, static_cast<TPassEntry &>(target), How);
        else
            CopyPassGroupAcross(static_cast<TPassGroup &>(source), static_cast<TPassGroup &>(target), How);
    };
    return type;
}

// A stored group that loses members: the group offers no way to drop one, so its member rows are
// rewritten here, in the running write transaction 1 of the merge.
void writeMembers(TPassGroup &Group, const QSet<QString> &Members)
{
    TDB &db = *Group.List()->DB();
    // The third argument passes on whether transaction 1 is already open, as it is when
    // MergeItemLists is running.
    TWriteTransaction transaction(db, 1, db.InTransaction(1));
    // Clearing the rows first makes the set replace the old members instead of adding to them. An
    // empty set leaves the group without rows.
    db.ExecWriteSQL(1, QStringLiteral("delete from Assignees where idTask=:P0"), Group.idItem(), true);
    TSQL *insert =
        db.PrepareWriteSQL(1, QStringLiteral("insert into Assignees (idTask,idContact) values(:P0,:P1)"));
    for (const QString &id : Members) {
        insert->Params()[0].SetAsInt64(Group.idItem());
        insert->Params()[1].SetAsInt64(id.toLongLong());
        insert->ExecQuery();
    }
    transaction.Commit();
}

} // namespace

bool PassEntriesMatch(TPassEntry &B, TPassEntry &A)
{
    return B.GetFieldByID(PassTitleFieldID) == A.GetFieldByID(PassTitleFieldID) &&
           B.GetFieldByID(PassSecondFieldID) == A.GetFieldByID(PassSecondFieldID);
}

void CopyPassEntryAcross(TPassEntry &Source, TPassEntry &Target, const TPassCopy &How)
{
    if (Target.ReadOnly()) {
        CountSkipped(itPassEntry);
        return;
    }
    // The values Target keeps where no field of Source pairs with its field.
    TPassEntryFieldList &targetFields = Target.Fields();
    // Has to be filled before Assign, which may overwrite these values. It is keyed by field id,
    // so the loop below can look a value up by the id of the target field.
    QHash<qint32, QString> kept;
    for (int i = 0; i < targetFields.EnabledCount(); ++i)
        kept.insert(targetFields.Get(i)->idField(), Target.GetFieldHTML(i));
    Target.Assign(Source, false);

    // The fields of Source by their partner ids in Target.
    QHash<qint32, int> fromSource;
    TPassEntryFieldList &sourceFields = Source.Fields();
    // MergePartner gives 0 for a field without a record, and the condition drops it. Example:
    // source field 900 at position 3 with partner 950 is stored as 950 -> 3, and the loop below
    // finds position 3 when it reaches target field 950.
    for (int i = 0; i < sourceFields.EnabledCount(); ++i)
        if (const qint64 partner =
                MergePartner(sourceFields.Get(i)->idField(), How.FieldRecords, How.FromFirst))
            fromSource.insert(qint32(partner), i);
    // Each enabled field of Target is set again, from its paired source field or from the kept
    // value, so what Assign may have put there does not decide the result.
    for (int i = 0; i < targetFields.EnabledCount(); ++i) {
        const qint32 id = targetFields.Get(i)->idField();
        if (const auto at = fromSource.constFind(id); at != fromSource.constEnd()) {
            if (sourceFields.Get(*at)->Masked() || targetFields.Get(i)->Masked())
                Target.SetField(i, Source.GetField(*at)); // a secret goes as typed
            else
                Target.SetFieldHTML(i, Source.GetFieldHTML(*at));
        } else {
            Target.SetFieldHTML(i, kept.value(id));
        }
    }
    convertAccess(Source, Target, How);
    // -1 is handled apart: partnerIcon would find no record for it and turn "no icon" into icon 0.
    Target.SetIconIndex(Source.IconIndex() == NoIcon ? NoIcon : partnerIcon(Source.IconIndex(), How));
    // Target is given the stamps of Source, not the time of the merge. MatchedPairCopy copies
    // nothing between items with equal stamps.
    Target.SetCreated(Source.Created());
    Target.SetLastChanged(Source.LastChanged());
    Target.SetModified(true);
    if (How.CopiedIds)
        How.CopiedIds->append(QString::number(Source.idItem()));
    CountMerged(itPassEntry);
}

void CopyPassGroupAcross(TPassGroup &Source, TPassGroup &Target, const TPassCopy &How)
{
    if (Target.ReadOnly())
        return;
    Target.SetTitle(Source.Subject());
    Target.SetIconIndex(partnerIcon(Source.IconIndex(), How));
    Target.SetExpanded(Source.Expanded());
    convertAccess(Source, Target, How);
    // The no-parent values are brought to 0, for which MergePartner gives 0 again; a parent
    // without a record ends as 0 too. A parent therefore needs its record before its children are
    // copied.
    const qint64 parent = IsNoParentID(Source.idParent()) ? 0 : Source.idParent();
    Target.SetidParent(MergePartner(parent, How.GroupRecords, How.FromFirst));

    QSet<QString> members;
    for (const QString &id : Source.PassEntries())
        if (const qint64 partner = MergePartner(id.toLongLong(), How.EntryRecords, How.FromFirst))
            members.insert(QString::number(partner));
    const QStringList old = Target.PassEntries();
    // Adding is enough while no old member drops out. Old 3, 5 with new 3, 5, 8 takes the first
    // branch; old 3, 5 with new 3, 8 loses 5 and takes the second. An empty old list passes the
    // test, so a group without members is also filled by adding.
    if (std::all_of(old.begin(), old.end(), [&members](const QString &id) { return members.contains(id); })) {
        for (const QString &id : members)
            Target.AddPassEntry(id);
    } else {
        writeMembers(Target, members);
    }
    Target.SetCreated(Source.Created());
    Target.SetLastChanged(Source.LastChanged());
    Target.SetModified(true);
    if (How.CopiedIds)
        How.CopiedIds->append(QString::number(Source.idItem()));
}

bool DbMergePassEntries(const TMergeArgs &Args, TMergeRecords &EntryRecords, TMergeRecords &GroupRecords,
                        const TMergeRecords *IconRecords)
{
    TDB &first = *Args.First;
    TDB &second = *Args.Second;
    SetStatusText(LangText(1036)); // "Merging passwords..."
    SetStatusStepCount(PassStatusSteps);
    // Has to live until the view settings are merged: how holds only a plain pointer to it, and it
    // is used again after the entry lists are gone.
    std::unique_ptr<TMergeRecords> fieldRecords =
        LoadMergeRecords(mkPassFields, first, second, Args.SyncType);
    const TMergeUsers users(Args);
    TPassCopy how;
    how.FieldRecords = fieldRecords.get();
    how.EntryRecords = &EntryRecords;
    how.GroupRecords = &GroupRecords;
    how.IconRecords = IconRecords;
    {
        TPassEntryList firstList(&first, false);
        TPassEntryList secondList(&second, false);
        DbMergeFieldDefinitions(first, second, firstList.Fields(), secondList.Fields(), *fieldRecords,
                                Args.Mode, Args.DeleteMissing);
        StatusStep();
        LoadMergeLists(firstList, secondList, Args.Filter);
        StatusStep();

        TItemMergeType type = passType(Args, users, how);
        type.CountedType = itPassEntry;
        // Equal keys do not prove a match, so Match still decides. Title "a\nb" with second text
        // "c" and title "a" with "b\nc" both give the key "a\nb\nc", yet the entries differ.
        type.MatchKey = [](TQRVLItem &item) {
            auto &entry = static_cast<TPassEntry &>(item);
            return entry.GetFieldByID(PassTitleFieldID) + u'\n' + entry.GetFieldByID(PassSecondFieldID);
        };
        type.Match = [](TQRVLItem &b, TQRVLItem &a) {
            return PassEntriesMatch(static_cast<TPassEntry &>(b), static_cast<TPassEntry &>(a));
        };
        type.AddNew = [](TQRVLItemList &list) -> TQRVLItem * {
            return static_cast<TPassEntryList &>(list).AddNew();
        };
        type.StoreList = [](TQRVLItemList &list) { static_cast<TPassEntryList &>(list).Store(true); };
        if (!MergeItemLists(Args, firstList, secondList, EntryRecords, type))
            return false;
    }
    if (!DbMergeAttachments(first, second, itPassEntry, EntryRecords, Args.Mode, Args.DeleteMissing,
                            Args.SyncType))
        return false;
    StatusStep();
    {
        TPassGroupList firstList(&first, false);
        TPassGroupList secondList(&second, false);
        LoadMergeLists(firstList, secondList, Args.Filter);
        // Parents come before children, so the record of a newly added parent exists when
        // CopyPassGroupAcross translates idParent of its children.
        firstList.SortByLevel(false);
        secondList.SortByLevel(false);
        StatusStep();

        // CountedType stays at -1 here, so unchanged group pairs do not reach the skipped
        // counters.
        TItemMergeType type = passType(Args, users, how);
        type.MatchKey = [](TQRVLItem &item) { return item.Subject(); };
        type.Match = [](TQRVLItem &b, TQRVLItem &a) { return b.Subject() == a.Subject(); };
        type.AddNew = [](TQRVLItemList &list) -> TQRVLItem * {
            return static_cast<TPassGroupList &>(list).AddNew();
        };
        type.StoreList = [](TQRVLItemList &list) { static_cast<TPassGroupList &>(list).Store(true); };
        if (!MergeItemLists(Args, firstList, secondList, GroupRecords, type))
            return false;
    }
    if (!DbMergeAttachments(first, second, itPassGroup, GroupRecords, Args.Mode, Args.DeleteMissing,
                            Args.SyncType))
        return false;
    // The view settings come last because they take the records of entries and groups, which are
    // complete only after both passes.
    DbMergeViewSettings(first, second, PassEntryViewNumber, fieldRecords.get(), &GroupRecords, &EntryRecords,
                        Args.Mode);
    DbMergeViewSettings(first, second, PassGroupViewNumber, nullptr, &GroupRecords, &GroupRecords, Args.Mode);
    return true;
}
