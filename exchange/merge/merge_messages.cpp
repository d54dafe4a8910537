#include "exchange/merge/merge_messages.h"
#include "exchange/merge/merge_attachments.h"
#include "exchange/merge/merge_mail_folders.h"
#include "exchange/merge/merge_procedure.h"
#include "exchange/merge/merge_view_settings.h"

#include "mail/model/message.h"
#include "mail/model/message_list.h"

#include "items/core/categories.h"

#include "db/db_connection.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/core/progress_status.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <vector>

namespace {

// The message list view of the view settings.
constexpr qint32 MessageListViewNumber = 7;
// Steps of the progress bar: the folder merge, the loading, the deletion pass, the two walks and
// the attachment merge with its own three.
constexpr int MessageStatusSteps = 22;

QString millis(TDateTime Value)
{
    return QString::number(qint64(std::llround(Value * 86400000.0)));
}

// What two matching messages always share; the folder is given as the first database's id, so a
// message of the second database is looked up through its folder's partner.
QString matchKey(TMessage &M, qint64 FirstFolder)
{
    return QStringList{
        millis(M.Created()),         millis(M.Received()), M.MessageID(), M.Subject(), M.From(),
        QString::number(FirstFolder)}
        .join(QChar(0));
}

// Copies of the walk are written in batches of this many per write transaction: a commit of its
// own for every message made the merge of a large mailbox wait on the disk for each one, and each
// commit writes the index pages it touched again (5,000 was a fifth faster than 500 for 50,000
// messages).
constexpr int MessagesPerCommit = 5000;
// Finished rows are freed after this many handled messages: often enough to keep the peak low,
// seldom enough that the passes over the lists cost nothing next to the copies.
constexpr int RowsPerFree = 500;

// The running write transactions of the walk on both files. A cancel commits what was written;
// a failure rolls the unfinished batch back (its records were never stored, so the next merge
// simply copies those messages again).
class TMessageBatch
{
public:
    TMessageBatch(TDB &First, TDB &Second) : m_dbs{&First, &Second} { start(); }
    ~TMessageBatch()
    {
        for (TDB *db : m_dbs)
            if (db->InTransaction(1))
                db->RollbackTransaction(1);
    }
    TMessageBatch(const TMessageBatch &) = delete;
    TMessageBatch &operator=(const TMessageBatch &) = delete;

    void Written()
    {
        if (++m_pending < MessagesPerCommit)
            return;
        Commit();
        start();
    }
    void Commit()
    {
        for (TDB *db : m_dbs)
            if (db->InTransaction(1))
                db->CommitTransaction(1);
        m_pending = 0;
    }

private:
    void start()
    {
        for (TDB *db : m_dbs)
            if (!db->InTransaction(1))
                db->StartTransaction(1);
    }
    TDB *m_dbs[2];
    int m_pending = 0;
};

// Everything of CopyMessageAcross but the store.
void assignAcross(TMessage &Source, TMessage &Target, const TMessageMergeRecords &Records, bool FromFirst)
{
    Target.Assign(Source, false);
    const qint64 folder = MergePartner(Source.idFolder(), Records.Folders, FromFirst);
    if (folder == 0)
        throw Exception(QStringLiteral("Message sync error."));
    Target.SetidFolder(qint32(folder));
    Target.SetidAccount(qint32(MergePartner(Source.idAccount(), Records.Accounts, FromFirst)));
    const qint64 parent = Source.RawidParent();
    if (parent > 0) {
        const qint64 partner = MergePartner(parent, Records.Messages, FromFirst);
        Target.SetidParent(partner > 0 ? partner : -1);
    } else {
        Target.SetidParent(parent);
    }
    Target.Category().Assign(&Source.Category(), true);
    Target.Category().SetidCategory(
        qint32(MergePartner(Source.Category().idCategory(), Records.Categories, FromFirst)));
    Target.SetCreated(Source.Created());
    Target.SetLastChanged(Source.LastChanged());
}

// Inside the walk's running transaction when there is one, else in one of its own.
bool inWalkTransaction(TMessage &Target)
{
    TQRVLItemList *list = Target.List();
    return list && list->DB() && list->DB()->InTransaction(1);
}

// Copies Source into a new message of Target's database, written at once and freed; the new id.
// The copy's id was just made, so its store need not ask whether the row exists.
qint64 copyIntoNew(TMessage &Source, TDB &Target, const TMessageMergeRecords &Records, bool FromFirst)
{
    TMessageList list(&Target);
    TMessage *copy = list.AddNew();
    assignAcross(Source, *copy, Records, FromFirst);
    copy->StoreNew(inWalkTransaction(*copy));
    return copy->idItem();
}

// The rows of both lists that the walk has finished with. They are freed together now and then
// (freeing one at a time scans the whole list each time), so a large mailbox does not stay in
// memory row by row until the merge ends. Nothing refers to a finished row again: its record is
// visited once, the pool's key lists no longer hold it, and rows still to be deleted are never
// marked.
class TFinishedRows
{
public:
    TFinishedRows(TMessageList &First, TMessageList &Second) : m_lists{&First, &Second} {}
    void Mark(TMessage *Row) { m_rows.insert(Row); }
    // Counts one handled message and frees the marked rows every RowsPerFree.
    void Handled()
    {
        if (++m_handled % RowsPerFree == 0)
            Free();
    }
    void Free()
    {
        if (m_rows.isEmpty())
            return;
        for (TMessageList *list : m_lists) {
            if (list->DeleteWhere([this](TQRVLItem *Item) { return m_rows.contains(Item); }) > 0)
                list->InvalidateChilds();
        }
        m_rows.clear();
    }

private:
    TMessageList *m_lists[2];
    QSet<const TQRVLItem *> m_rows;
    int m_handled = 0;
};

void applyCopy(TMergeCopy Copy, TMessage &A, TMessage &B, const TMessageMergeRecords &Records)
{
    if (Copy == TMergeCopy::FirstToSecond)
        CopyMessageAcross(A, B, Records, true);
    else if (Copy == TMergeCopy::SecondToFirst)
        CopyMessageAcross(B, A, Records, false);
}

} // namespace

bool MessagesMatch(TMessage &B, TMessage &A, const TMergeRecords &FolderRecords)
{
    return millis(B.Created()) == millis(A.Created()) && millis(B.Received()) == millis(A.Received()) &&
           B.MessageID() == A.MessageID() && B.Subject() == A.Subject() && B.From() == A.From() &&
           FolderRecords.FindIDs(A.idFolder(), B.idFolder());
}

void CopyMessageAcross(TMessage &Source, TMessage &Target, const TMessageMergeRecords &Records,
                       bool FromFirst)
{
    assignAcross(Source, Target, Records, FromFirst);
    Target.Store(inWalkTransaction(Target), true, true);
}

void DbMergeMessages(TDB &First, TDB &Second, TMergeRecords &AccountRecords, TMergeRecords &MessageRecords,
                     const TMergeRecords *CategoryRecords, quint8 Mode, bool DeleteMissing,
                     TSyncType SyncType)
{
    SetStatusText(LangText(1035)); // "Merging mail..."
    SetStatusStepCount(MessageStatusSteps);
    std::unique_ptr<TMergeRecords> folderRecords = LoadMergeRecords(mkMailFolders, First, Second, SyncType);
    DbMergeMailFolders(First, Second, *folderRecords, AccountRecords, Mode, DeleteMissing, SyncType);
    DbMergeMailRules(First, Second, *folderRecords, Mode, DeleteMissing, SyncType);
    StatusStep();

    const TMessageMergeRecords records{folderRecords.get(), &AccountRecords, &MessageRecords,
                                       CategoryRecords};
    TMessageList firstList(&First);
    TMessageList secondList(&Second);
    firstList.LoadAll();
    secondList.LoadAll();
    // Parents first, so that a reply finds its parent's partner.
    firstList.SortByLevel(false);
    secondList.SortByLevel(false);
    StatusStep();

    TMergeDeleteLists deletes;
    {
        // Records of vanished messages are dropped only when the pass runs to its end.
        TWriteTransaction tr(*MessageRecords.List().DB(), 1);
        if (!DbMergeDeletions(MessageRecords, firstList, secondList, Mode, DeleteMissing, deletes))
            return;
        tr.Commit();
    }
    StatusStep();

    // The unpaired messages of the first database, by match key; each key's list keeps list order
    // and is searched from its end. Taken ones leave the key list and are remembered for the
    // walk over what stays.
    std::vector<TMessage *> pool;
    for (int i = 0; i < firstList.Count(); ++i)
        if (firstList.Get(i)->Tag() == 0)
            pool.push_back(firstList.Get(i));
    // The keys read every pooled message's stored headers, so they are made only when the first
    // unrecorded message of the second file needs a search: a merge into a new file or a repeat
    // never needs them.
    QHash<QString, std::vector<TMessage *>> byKey;
    bool keyed = false;
    const auto poolKeys = [&]() -> QHash<QString, std::vector<TMessage *>> & {
        if (!keyed) {
            keyed = true;
            for (TMessage *a : pool) {
                byKey[matchKey(*a, a->idFolder())].push_back(a);
                // The headers are read again only for a message that is copied.
                a->Reset();
            }
        }
        return byKey;
    };
    QSet<const TMessage *> taken;

    TMessageBatch batch(First, Second);
    TFinishedRows finished(firstList, secondList);
    // The walk frees finished rows as it goes, so it runs over the rows as they are now.
    std::vector<TMessage *> walk;
    walk.reserve(size_t(secondList.Count()));
    for (int i = 0; i < secondList.Count(); ++i)
        walk.push_back(secondList.Get(i));
    const int total = int(walk.size());
    for (int i = 0; i < total; ++i) {
        TMessage &b = *walk[size_t(i)];
        if (b.Tag() == MergeTagDeleting || b.Tag() == MergeTagLeftOut)
            continue;
        if (b.Tag() != 0) {
            auto *record = reinterpret_cast<TSyncInfo *>(b.Tag());
            auto *a = static_cast<TMessage *>(record->PLocalRecord);
            const TMergeCopy copy =
                RecordedPairCopy(a->LastChanged(), b.LastChanged(), record->LastChanged(), Mode);
            applyCopy(copy, *a, b, records);
            if (copy != TMergeCopy::None)
                record->SetChanged(true);
            // The pair is done: its record is not visited again.
            record->PLocalRecord = nullptr;
            record->PRecord = nullptr;
            finished.Mark(a);
            finished.Mark(&b);
        } else {
            TMessage *a = nullptr;
            const qint64 folder = MergePartner(b.idFolder(), folderRecords.get(), false);
            if (folder != 0) {
                auto &keys = poolKeys();
                auto found = keys.find(matchKey(b, folder));
                if (found != keys.end() && !found->empty()) {
                    a = found->back();
                    found->pop_back();
                }
            }
            if (a) {
                taken.insert(a);
                MessageRecords.Add(b.idItem(), a->idItem());
                if (a->LastChanged() != b.LastChanged())
                    applyCopy(MatchedPairCopy(a->LastChanged(), b.LastChanged(), Mode), *a, b, records);
                finished.Mark(a);
                finished.Mark(&b);
            } else if (Mode == MergeFirstToSecond && DeleteMissing) {
                // Deleted by id at the end; the row stays until then.
                deletes.Second.append(QString::number(b.idItem()));
                b.Reset();
            } else {
                if (ModeToFirst(Mode))
                    MessageRecords.Add(b.idItem(), copyIntoNew(b, First, records, false));
                finished.Mark(&b);
            }
        }
        batch.Written();
        finished.Handled();
        SetStatusProgress(i + 1, total);
        if (StatusCancelled()) {
            batch.Commit();
            return;
        }
    }
    StatusStep();

    // Only the rows the walk left are here now: the pool's unpaired messages and the ones kept
    // for deletion.
    for (size_t i = 0; i < pool.size(); ++i) {
        TMessage *a = pool[i];
        if (taken.contains(a))
            continue;
        if (Mode == MergeSecondToFirst && DeleteMissing) {
            deletes.First.append(QString::number(a->idItem()));
            a->Reset();
        } else {
            if (ModeToSecond(Mode))
                MessageRecords.Add(copyIntoNew(*a, Second, records, true), a->idItem());
            finished.Mark(a);
        }
        batch.Written();
        finished.Handled();
        SetStatusProgress(int(i + 1), int(pool.size()));
        if (StatusCancelled()) {
            batch.Commit();
            return;
        }
    }
    batch.Commit();
    finished.Free();

    if (!deletes.First.isEmpty())
        firstList.DeleteItems(deletes.First.join(QLatin1Char(',')), true, false);
    if (!deletes.Second.isEmpty())
        secondList.DeleteItems(deletes.Second.join(QLatin1Char(',')), true, false);
    MessageRecords.Store(false);
    DbMergeViewSettings(First, Second, MessageListViewNumber, nullptr, folderRecords.get(), &MessageRecords,
                        Mode);
    firstList.Clear();
    secondList.Clear();
    folderRecords.reset();

    // The attachments are rows of their own, taken out of the stored source when a message was
    // first written; they follow their messages through the message records.
    DbMergeAttachments(First, Second, itMessage, MessageRecords, Mode, DeleteMissing, SyncType);
}
