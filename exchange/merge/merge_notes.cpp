#include "exchange/merge/merge_notes.h"

#include "exchange/merge/merge_attachments.h"
#include "exchange/merge/merge_procedure.h"

#include "items/core/accounts.h"
#include "items/core/id_lists.h"
#include "items/core/item_types.h"
#include "items/core/users.h"
#include "items/modules/item_containers.h"
#include "items/modules/notes.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "db/database.h"

#include <QSet>

namespace {

constexpr int NoteStatusSteps = 20;
constexpr qint32 NoIcon = -1;
constexpr qint32 FirstBuiltInIcon = 0;

qint64 parentOf(const TQRVLItem &Item)
{
    return IsNoParentID(Item.idParent()) ? 0 : Item.idParent();
}

bool accountsAgree(qint32 B, qint32 A, const TMergeRecords *AccountRecords)
{
    if (B == LocalAccountID && A == LocalAccountID)
        return true;
    return AccountRecords && AccountRecords->FindIDs(A, B);
}

// The id of the first database that Id of the second stands for, as key text; an unpaired id gets a
// text no first-database item has, so it never shares a bucket.
QString pairedKey(qint64 Id, const TMergeRecords &Records)
{
    if (Id == 0)
        return QStringLiteral("0");
    qint64 partner = 0;
    return Records.FindID(Id, partner) ? QString::number(partner) : QStringLiteral("unpaired");
}

void keepOnly(TQRVLItemList &List, const QString &IdFilter)
{
    QSet<qint64> wanted;
    for (qint64 id : ParseIDList(IdFilter))
        wanted.insert(id);
    for (int i = List.Count() - 1; i >= 0; --i)
        if (!wanted.contains(List.Get(i)->idItem()))
            List.Delete(i);
}

} // namespace

bool TreeInfosMatch(TTreeInfo &B, TTreeInfo &A, const TMergeRecords *AccountRecords)
{
    return B.Name() == A.Name() && accountsAgree(B.idAccount(), A.idAccount(), AccountRecords);
}

void CopyTreeInfoAcross(TTreeInfo &Source, TTreeInfo &Target, const TMergeRecords *AccountRecords,
                        const TUserList &FromUsers, const TUserList &ToUsers)
{
    if (Target.ReadOnly())
        return;
    const qint32 keptAccount = Target.idAccount();
    Target.Assign(Source, false);
    if (Source.idAccount() == LocalAccountID) {
        Target.SetidAccount(LocalAccountID);
    } else if (qint64 account = 0; AccountRecords && AccountRecords->FindID(Source.idAccount(), account)) {
        Target.SetidAccount(qint32(account));
    } else {
        // An account of the other file names nothing here.
        Target.SetidAccount(keptAccount ? keptAccount : LocalAccountID);
    }
    Target.SetAccess(ConvertAccessMask(Source.ReadAccess(), FromUsers, ToUsers));
    Target.SetStatusReadOnly(Source.StatusReadOnly());
    Target.SetCreated(Source.Created());
    Target.SetLastChanged(Source.LastChanged());
    Target.SetModified(true);
}

bool DbMergeTreeInfos(const TMergeArgs &Args, TMergeRecords &Records, const TMergeRecords *AccountRecords,
                      TTreeInfoList &FirstList, TTreeInfoList &SecondList, const QString &IdFilter)
{
    FirstList.Load();
    if (!IdFilter.trimmed().isEmpty())
        keepOnly(FirstList, IdFilter);
    SecondList.Load();
    const TMergeUsers users(Args);
    TItemMergeType type;
    type.MatchKey = [](TQRVLItem &item) { return static_cast<TTreeInfo &>(item).Name(); };
    type.Match = [AccountRecords](TQRVLItem &b, TQRVLItem &a) {
        return TreeInfosMatch(static_cast<TTreeInfo &>(b), static_cast<TTreeInfo &>(a), AccountRecords);
    };
    type.Copy = [&](TQRVLItem &source, TQRVLItem &target, bool fromFirst) {
        CopyTreeInfoAcross(static_cast<TTreeInfo &>(source), static_cast<TTreeInfo &>(target), AccountRecords,
                           fromFirst ? users.First() : users.Second(), fromFirst ? users.Second() : users.First());
    };
    type.AddNew = [](TQRVLItemList &list) -> TQRVLItem * { return static_cast<TTreeInfoList &>(list).AddNew(); };
    type.StoreList = [](TQRVLItemList &list) { static_cast<TTreeInfoList &>(list).Store(true); };
    return MergeItemLists(Args, FirstList, SecondList, Records, type);
}

bool DbMergeNoteTrees(const TMergeArgs &Args, TMergeRecords &TreeRecords, const TMergeRecords *AccountRecords,
                      const QString &TreeFilter)
{
    TNoteTreeInfoList firstList(Args.First);
    TNoteTreeInfoList secondList(Args.Second);
    return DbMergeTreeInfos(Args, TreeRecords, AccountRecords, firstList, secondList, TreeFilter);
}

bool NotesMatch(TNote &B, TNote &A, const TMergeRecords &TreeRecords, const TMergeRecords &NoteRecords)
{
    return B.Title() == A.Title() && TreeRecords.FindIDs(A.idTree(), B.idTree()) &&
           NoteRecords.FindIDs(parentOf(A), parentOf(B));
}

void CopyNoteAcross(TNote &Source, TNote &Target, const TNoteCopy &How)
{
    if (Target.ReadOnly()) {
        CountSkipped(itNote);
        return;
    }
    Target.Assign(Source, false);
    qint64 tree = 0;
    if (!How.TreeRecords || !How.TreeRecords->FindID(Source.idTree(), tree) || tree == 0)
        tree = EnsureDefaultNoteTree(Target.List()->DB(), 0, true);
    Target.SetidTree(qint32(tree));
    qint64 parent = 0;
    if (parentOf(Source) != 0 && How.NoteRecords)
        How.NoteRecords->FindID(parentOf(Source), parent);
    Target.SetidParent(parent);
    if (How.SourceUsers && How.TargetUsers)
        Target.SetAccess(ConvertAccessMask(Source.ReadAccess(), *How.SourceUsers, *How.TargetUsers));
    Target.SetStatusReadOnly(Source.StatusReadOnly());
    qint32 icon = NoIcon;
    if (Source.IconIndex() != NoIcon) {
        qint64 partner = 0;
        icon = How.IconRecords && How.IconRecords->FindID(Source.IconIndex(), partner) ? qint32(partner)
                                                                                         : FirstBuiltInIcon;
    }
    Target.SetIconIndex(icon);
    Target.SetCreated(Source.Created());
    Target.SetLastChanged(Source.LastChanged());
    Target.SetModified(true);
    if (How.CopiedIds)
        How.CopiedIds->append(QString::number(Source.idItem()));
    CountMerged(itNote);
}

bool DbMergeNotes(const TMergeArgs &Args, TMergeRecords &NoteRecords, const TMergeRecords *IconRecords,
                  const TMergeRecords *AccountRecords)
{
    TDB &first = *Args.First;
    TDB &second = *Args.Second;
    SetStatusText(LangText(1031)); // "Merging notes..."
    SetStatusStepCount(NoteStatusSteps);
    std::unique_ptr<TMergeRecords> treeRecords = LoadMergeRecords(mkNoteTrees, first, second, Args.SyncType);
    const TMergeUsers users(Args);
    {
        TNoteList firstList(&first);
        TNoteList secondList(&second);
        QString treeFilter;
        if (Args.Filter.isEmpty()) {
            firstList.LoadAll();
        } else {
            firstList.Load(Args.Filter);
            QStringList trees;
            for (int i = 0; i < firstList.Count(); ++i) {
                const QString tree = QString::number(firstList.Items(i)->idTree());
                if (!trees.contains(tree))
                    trees.append(tree);
            }
            // No listed note: no tree of the first file takes part.
            treeFilter = trees.isEmpty() ? QStringLiteral("0") : trees.join(u',');
        }
        if (!DbMergeNoteTrees(Args, *treeRecords, AccountRecords, treeFilter))
            return false;
        StatusStep();
        firstList.SortByLevel(false);
        secondList.LoadAll();
        secondList.SortByLevel(false);
        StatusStep();

        TItemMergeType type;
        type.CountedType = itNote;
        const TMergeRecords &trees = *treeRecords;
        type.MatchKey = [&first, &trees, &NoteRecords](TQRVLItem &item) {
            auto &note = static_cast<TNote &>(item);
            if (item.List()->DB() == &first)
                return note.Title() + u'\n' + QString::number(note.idTree()) + u'\n' +
                       QString::number(parentOf(note));
            return note.Title() + u'\n' + pairedKey(note.idTree(), trees) + u'\n' +
                   pairedKey(parentOf(note), NoteRecords);
        };
        type.Match = [&trees, &NoteRecords](TQRVLItem &b, TQRVLItem &a) {
            return NotesMatch(static_cast<TNote &>(b), static_cast<TNote &>(a), trees, NoteRecords);
        };
        type.Copy = [&](TQRVLItem &source, TQRVLItem &target, bool fromFirst) {
            TNoteCopy how;
            how.TreeRecords = &trees;
            how.NoteRecords = &NoteRecords;
            how.IconRecords = IconRecords;
            how.SourceUsers = fromFirst ? &users.First() : &users.Second();
            how.TargetUsers = fromFirst ? &users.Second() : &users.First();
            how.FromFirst = fromFirst;
            how.CopiedIds = fromFirst ? Args.CopiedFromFirst : Args.CopiedFromSecond;
            CopyNoteAcross(static_cast<TNote &>(source), static_cast<TNote &>(target), how);
        };
        type.AddNew = [](TQRVLItemList &list) -> TQRVLItem * { return static_cast<TNoteList &>(list).AddNew(); };
        type.StoreList = [](TQRVLItemList &list) { static_cast<TNoteList &>(list).Store(true); };
        if (!MergeItemLists(Args, firstList, secondList, NoteRecords, type))
            return false;
    }
    return DbMergeAttachments(first, second, itNote, NoteRecords, Args.Mode, Args.DeleteMissing, Args.SyncType);
}
