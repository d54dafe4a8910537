/*
 * Merges the attachments of one owner type between two databases whose owners are already paired
 * in OwnerRecords. DbMergeAttachments drops records that lost an attachment, loads the unpaired
 * and changed rows, walks the second database's rows against a pool of unpaired ones from the
 * first, then handles what is left in the pool. In a merge record idRecord belongs to the second
 * database and idLocalRecord to the first, and Add takes them in that order. Deletions, copies and
 * records are written between the opening of the transactions and one Commit at the end.
 */
#include "exchange/merge/merge_attachments.h"

#include "exchange/merge/merge_pool.h"
#include "exchange/merge/merge_procedure.h"

#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/id_lists.h"
#include "items/core/item_info_list.h"

#include "app/core/exception.h"
#include "app/core/progress_status.h"
#include "db/db_connection.h"

#include <QHash>
#include <QSet>

namespace {

constexpr char ContentIdPrefix[] = "cid:";

// The attachments of one owner type in one database: all of them (for the deletion pass) and the
// stamps of those whose owner is live (the ones that take part).
struct TAttachmentStamps
{
    QSet<qint64> Existing;
    QHash<qint64, TQRVLItemInfo> Live;
    // The load order of the live ids, since a QHash has none. Drop leaves its id in here, so a
    // reader has to test Live as well.
    std::vector<qint64> LiveOrder;

    void Load(TDB &DB, TItemType OwnerType)
    {
        TQRVLItemInfoList all;
        all.Load(&DB, itAttachment, QStringLiteral("ItemType=%1").arg(int(OwnerType)), true);
        QSet<qint64> owners;
        // Attachments of mail identities are not checked against an owner list: they all count as
        // live.
        const bool allOwners = OwnerType == itMailIdentity;
        if (!allOwners) {
            TQRVLItemInfoList ownerList;
            // Messages are listed without the Status condition of the other owner types, so a
            // message's Status does not keep its attachments out.
            ownerList.Load(&DB, OwnerType, OwnerType == itMessage ? QString() : QStringLiteral("Status=0"),
                           false);
            for (int i = 0; i < ownerList.Count(); ++i)
                owners.insert(ownerList.Get(i)->idItem);
        }
        // An attachment whose owner is not listed lands in Existing alone: its record survives the
        // deletion pass, but it is neither paired nor copied.
        for (int i = 0; i < all.Count(); ++i) {
            const TQRVLItemInfo &info = *all.Get(i);
            Existing.insert(info.idItem);
            if (allOwners || owners.contains(info.idParent)) {
                Live.insert(info.idItem, info);
                LiveOrder.push_back(info.idItem);
            }
        }
    }
    void Drop(qint64 Id)
    {
        Existing.remove(Id);
        Live.remove(Id);
    }
};

bool hasFolder(const QString &FileName)
{
    return FileName.contains(u'/') || FileName.contains(u'\\');
}

// What two matching attachments share: the content id of a message's inline part, else the name.
QString matchName(const TAttachment &Attachment, TItemType OwnerType)
{
    // The prefix keeps content ids and file names apart: an inline part with content id "a.png"
    // yields "cid\na.png" and cannot match a plain attachment named "a.png".
    if (OwnerType == itMessage && !Attachment.CID().isEmpty())
        return QStringLiteral("cid\n") + Attachment.CID();
    return Attachment.FileName();
}

} // namespace

bool AttachmentsMatch(const TAttachment &B, const TAttachment *A, const TMergeRecords &OwnerRecords,
                      TItemType OwnerType)
{
    // No candidate (null) is no match. FindIDs takes the second database's owner first, then the
    // first's.
    return A && matchName(*A, OwnerType) == matchName(B, OwnerType) &&
           OwnerRecords.FindIDs(B.idParent(), A->idParent());
}

void CopyAttachmentAcross(const TAttachment &Source, TAttachment &Target, qint64 TargetOwner,
                          const TMergeRecords &OwnerRecords, TItemType OwnerType,
                          const TMergeRecords *ContentIdRecords)
{
    qint64 owner = TargetOwner;
    // Without a partner the attachment would hang on an id that means nothing in the target
    // database, hence the exception. DbMergeAttachments avoids it for new attachments by looking
    // the owner up first and skipping those without one.
    if (owner == 0 && !OwnerRecords.FindID(Source.idParent(), owner))
        throw Exception(QStringLiteral("Attachment sync error."));
    Target.SetidParent(owner);
    Target.Assign(Source, false);
    if (OwnerType == itNote && ContentIdRecords && Target.CID().startsWith(QLatin1String(ContentIdPrefix))) {
        bool ok = false;
        // The id starts after the four characters of the prefix: "cid:123" gives 123, and with
        // partner 456 the target gets "cid:456". An id that is no number or has no partner stays
        // as it was copied.
        const qint64 id = Target.CID().mid(4).toLongLong(&ok);
        qint64 partner = 0;
        if (ok && ContentIdRecords->FindID(id, partner))
            Target.SetCID(QLatin1String(ContentIdPrefix) + QString::number(partner));
    }
    // A name with a folder is a link to a file on disk: the file itself is not read.
    if (!hasFolder(Source.FileName()))
        StoreAttachmentDataTo(Source, Target);
    // The copy takes the source's change time, not the time of the merge, so both halves of the
    // pair carry equal stamps afterwards.
    Target.SetLastChanged(Source.LastChanged());
    Target.SetModified(true);
    StoreAttachment(Target, true);
}

void DeleteAttachmentRows(TDB &DB, const QString &IDs)
{
    const QString ids = ValidatedIDList(IDs);
    // Callers pass their joined lists without testing them, so an empty list has to end here.
    if (ids.isEmpty())
        return;
    DB.ExecSQLBatch(1, QStringLiteral("delete from AttachmentEditView where idAttachment=:P0"), ids, true);
}

bool DbMergeAttachments(TDB &First, TDB &Second, TItemType OwnerType, const TMergeRecords &OwnerRecords,
                        quint8 Mode, bool DeleteMissing, TSyncType SyncType,
                        const TMergeRecords *ContentIdRecords)
{
    std::unique_ptr<TMergeRecords> records =
        LoadMergeRecords(mkAttachments + qint32(OwnerType), First, Second, SyncType);
    TAttachmentStamps first, second;
    first.Load(First, OwnerType);
    second.Load(Second, OwnerType);

    // Opened before the first deletion. A cancelled walk returns before Commit is reached.
    TMergeTransactions transactions(First, Second);
    QStringList firstIds, secondIds;
    // Runs backward because Delete(i) moves the later records down.
    for (int i = records->Count() - 1; i >= 0; --i) {
        const TSyncInfo *record = records->Get(i);
        if (!second.Existing.contains(record->idRecord())) {
            // Gone from the second database: the deletion is repeated in the first if the mode
            // writes there. Drop must follow, or the id would be live without a record and be
            // taken for a new attachment below. When nothing is deleted, the record still goes and
            // the remaining attachment counts as unpaired from here on.
            if (first.Existing.contains(record->idLocalRecord()) && DeleteMissing && ModeToFirst(Mode)) {
                firstIds.append(QString::number(record->idLocalRecord()));
                first.Drop(record->idLocalRecord());
            }
            records->Delete(i);
        } else if (!first.Existing.contains(record->idLocalRecord())) {
            if (DeleteMissing && ModeToSecond(Mode)) {
                secondIds.append(QString::number(record->idRecord()));
                second.Drop(record->idRecord());
            }
            records->Delete(i);
        }
    }
    DeleteAttachmentRows(First, firstIds.join(u','));
    DeleteAttachmentRows(Second, secondIds.join(u','));
    StatusStep();
    firstIds.clear();
    secondIds.clear();

    // The work: unpaired attachments of either side and pairs changed since the last merge. A pair
    // whose owner is in the trash on either side takes no part and keeps its record.
    std::vector<qint64> poolIds;
    // Live is tested because LiveOrder still holds the ids dropped above.
    for (qint64 id : first.LiveOrder)
        if (first.Live.contains(id) && !records->FindLocal(id)) {
            poolIds.push_back(id);
            firstIds.append(QString::number(id));
        }
    for (qint64 id : second.LiveOrder)
        if (second.Live.contains(id) && !records->FindRemote(id))
            secondIds.append(QString::number(id));
    for (int i = 0; i < records->Count(); ++i) {
        const TSyncInfo *record = records->Get(i);
        const auto a = first.Live.constFind(record->idLocalRecord());
        const auto b = second.Live.constFind(record->idRecord());
        if (a == first.Live.constEnd() || b == second.Live.constEnd())
            continue;
        // One newer side is enough: with a record stamp of 10:00, changes at 09:00 and 11:00 load
        // the pair, while 09:00 and 10:00 leave it unloaded.
        if (b->LastChanged > record->LastChanged() || a->LastChanged > record->LastChanged()) {
            firstIds.append(QString::number(a->idItem));
            secondIds.append(QString::number(b->idItem));
        }
    }
    TAttachmentList firstList(&First, 0);
    TAttachmentList secondList(&Second, 0);
    LoadAttachmentsByID(firstList, firstIds.join(u','));
    LoadAttachmentsByID(secondList, secondIds.join(u','));
    StatusStep();
    firstIds.clear();
    secondIds.clear();

    // The lists search linearly; the walk looks the first file's attachments up once per pair.
    QHash<qint64, TAttachment *> firstById;
    for (int i = 0; i < firstList.Count(); ++i)
        firstById.insert(firstList.Get(i)->idAttachment(), firstList.Get(i));
    // The key has to be equal wherever AttachmentsMatch can be true, so both use matchName. The
    // owner is tested by the match alone, as its id differs between the databases.
    TMergePool<TAttachment> pool([OwnerType](TAttachment *a) { return matchName(*a, OwnerType); });
    for (qint64 id : poolIds)
        if (TAttachment *a = firstById.value(id))
            pool.Add(a);

    auto copy = [&](TMergeCopy direction, TAttachment &a, TAttachment &b) {
        if (direction == TMergeCopy::FirstToSecond)
            CopyAttachmentAcross(a, b, 0, OwnerRecords, OwnerType, ContentIdRecords);
        else if (direction == TMergeCopy::SecondToFirst)
            CopyAttachmentAcross(b, a, 0, OwnerRecords, OwnerType, ContentIdRecords);
        // Tells the caller whether anything was carried, so that a recorded pair is marked as
        // changed only after a real copy.
        return direction != TMergeCopy::None;
    };
    const int loaded = secondList.Count();
    for (int i = 0; i < loaded; ++i) {
        TAttachment *b = secondList.Get(i);
        if (TSyncInfo *record = records->FindRemote(b->idAttachment())) {
            if (TAttachment *a = firstById.value(record->idLocalRecord()))
                if (copy(RecordedPairCopy(a->LastChanged(), b->LastChanged(), record->LastChanged(), Mode),
                         *a, *b))
                    record->SetChanged(true);
        } else if (TAttachment *a = pool.Take(b, [&](TAttachment *candidate) {
                       return AttachmentsMatch(*b, candidate, OwnerRecords, OwnerType);
                   })) {
            // The pair is recorded even when MatchedPairCopy decides that nothing is to be copied,
            // so the next merge finds it by its record.
            records->Add(b->idAttachment(), a->idAttachment());
            copy(MatchedPairCopy(a->LastChanged(), b->LastChanged(), Mode), *a, *b);
        } else if (Mode == MergeFirstToSecond && DeleteMissing) {
            // The first database is the model here: what it lacks is collected for deletion
            // instead of being carried back.
            secondIds.append(QString::number(b->idAttachment()));
        } else if (qint64 owner = 0; ModeToFirst(Mode) && OwnerRecords.FindID(b->idParent(), owner)) {
            TAttachment *added = firstList.AddNew();
            CopyAttachmentAcross(*b, *added, owner, OwnerRecords, OwnerType, ContentIdRecords);
            // Recorded after the copy, which has stored the new row under its id.
            records->Add(b->idAttachment(), added->idAttachment());
        }
        // Only the stamps stay: the bytes of a handled attachment are not needed again.
        b->DropData();
        SetStatusProgress(i, loaded - 1);
        if (StatusCancelled())
            return false;
    }
    StatusStep();

    // What no attachment of the second database took exists in the first alone. The branches
    // mirror the walk above with the sides exchanged.
    const std::vector<TAttachment *> remaining = pool.Remaining();
    for (size_t i = 0; i < remaining.size(); ++i) {
        TAttachment *a = remaining[i];
        if (Mode == MergeSecondToFirst && DeleteMissing) {
            firstIds.append(QString::number(a->idAttachment()));
        } else if (qint64 owner = 0; ModeToSecond(Mode) && OwnerRecords.FindID(a->idParent(), owner)) {
            TAttachment *added = secondList.AddNew();
            CopyAttachmentAcross(*a, *added, owner, OwnerRecords, OwnerType, ContentIdRecords);
            records->Add(added->idAttachment(), a->idAttachment());
        }
        SetStatusProgress(int(i), int(remaining.size()));
        if (StatusCancelled())
            return false;
    }

    DeleteAttachmentRows(First, firstIds.join(u','));
    DeleteAttachmentRows(Second, secondIds.join(u','));
    // Stored before Commit, so the pairs are kept or lost together with the rows they name.
    records->Store(true);
    transactions.Commit();
    return true;
}
