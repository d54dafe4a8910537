/*
 * Merges note trees, notes, note pages with their anchors, and attachments between two databases,
 * in that order, because later stages translate ids through records that earlier ones filled.
 * Trees and notes go through the generic MergeItemLists with callbacks for matching, copying and
 * storing; pages have their own walk in DbMergeNoteTabs, since they live inside their notes and
 * have an order to keep. A record's local id belongs to the first database and its other id to the
 * second. Records are added as (second id, first id) but queried with FindIDs as (first id, second
 * id). A cancelled stage returns false and the later stages do not start.
 */
#include "exchange/merge/merge_notes.h"

#include "exchange/merge/merge_attachments.h"
#include "exchange/merge/merge_keys.h"
#include "exchange/merge/merge_pool.h"
#include "exchange/merge/merge_procedure.h"

#include "items/core/accounts.h"
#include "items/core/anchors.h"
#include "items/core/id_lists.h"
#include "items/core/item_types.h"
#include "items/core/users.h"
#include "items/modules/item_containers.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "db/database.h"

#include <QSet>

namespace {

constexpr int NoteStatusSteps = 20;
constexpr qint32 NoIcon = -1;
// Stands in for an icon that has no partner in the target, so the note still shows that it had
// one.
constexpr qint32 FirstBuiltInIcon = 0;

void keepOnly(TQRVLItemList &List, const QString &IdFilter)
{
    QSet<qint64> wanted;
    for (qint64 id : ParseIDList(IdFilter))
        wanted.insert(id);
    // Runs from the end so that a deletion does not shift the entries still to be visited.
    for (int i = List.Count() - 1; i >= 0; --i)
        if (!wanted.contains(List.Get(i)->idItem()))
            List.Delete(i);
}

} // namespace

bool TreeInfosMatch(TTreeInfo &B, TTreeInfo &A, const TMergeRecords *AccountRecords)
{
    return B.Name() == A.Name() && MergeAccountsAgree(B.idAccount(), A.idAccount(), AccountRecords);
}

void CopyTreeInfoAcross(TTreeInfo &Source, TTreeInfo &Target, const TMergeRecords *AccountRecords,
                        const TUserList &FromUsers, const TUserList &ToUsers)
{
    if (Target.ReadOnly())
        return;
    CopyMergeContainer(Source, Target, AccountRecords, FromUsers, ToUsers);
}

bool DbMergeTreeInfos(const TMergeArgs &Args, TMergeRecords &Records, const TMergeRecords *AccountRecords,
                      TTreeInfoList &FirstList, TTreeInfoList &SecondList, const QString &IdFilter)
{
    FirstList.Load();
    // Only the first list is narrowed; the second stays whole so that a chosen container can still
    // find its partner. A filter of blanks counts as no filter.
    if (!IdFilter.trimmed().isEmpty())
        keepOnly(FirstList, IdFilter);
    SecondList.Load();
    const TMergeUsers users(Args);
    TItemMergeType type;
    // The key holds the name alone, so containers with equal names but different accounts share a
    // key and are told apart by Match.
    type.MatchKey = [](TQRVLItem &item) { return static_cast<TTreeInfo &>(item).Name(); };
    type.Match = [AccountRecords](TQRVLItem &b, TQRVLItem &a) {
        return TreeInfosMatch(static_cast<TTreeInfo &>(b), static_cast<TTreeInfo &>(a), AccountRecords);
    };
    // The user lists swap with the direction, since access rights are translated from the source's
    // users to the target's.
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
    // A's ids come first because FindIDs takes the id of the first database before that of the
    // second.
    return B.Title() == A.Title() && TreeRecords.FindIDs(A.idTree(), B.idTree()) &&
           NoteRecords.FindIDs(MergeParentOf(A), MergeParentOf(B));
}

void CopyNoteAcross(TNote &Source, TNote &Target, const TNoteCopy &How)
{
    if (Target.ReadOnly()) {
        CountSkipped(itNote);
        return;
    }
    // Assign comes first because it brings over values that are valid only in the source database;
    // the tree, parent, access and icon set below replace them with the target's own.
    Target.Assign(Source, false);
    qint64 tree = 0;
    // A missing record list, a missing record and a partner id of 0 all lead to the default tree
    // of the target's database.
    if (!How.TreeRecords || !How.TreeRecords->FindID(Source.idTree(), tree) || tree == 0)
        tree = EnsureDefaultNoteTree(Target.List()->DB(), 0, true);
    Target.SetidTree(qint32(tree));
    // Stays 0 for a top-level note and also for a child whose parent has no partner, which then
    // becomes a top-level note in the target.
    qint64 parent = 0;
    if (MergeParentOf(Source) != 0 && How.NoteRecords)
        How.NoteRecords->FindID(MergeParentOf(Source), parent);
    Target.SetidParent(parent);
    // Without both user lists no translation is possible, and the access is left as Assign set it.
    if (How.SourceUsers && How.TargetUsers)
        Target.SetAccess(ConvertAccessMask(Source.ReadAccess(), *How.SourceUsers, *How.TargetUsers));
    Target.SetStatusReadOnly(Source.StatusReadOnly());
    qint32 icon = NoIcon;
    // With a record pairing icon 7 with 12, a source icon 7 becomes 12; without that record it
    // becomes 0, and -1 stays -1.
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

bool NoteTabsMatch(TNoteTab &B, TNoteTab &A, const TMergeRecords &NoteRecords)
{
    return B.Name() == A.Name() && NoteRecords.FindIDs(A.idParent(), B.idParent());
}

void CopyNoteTabAcross(TNoteTab &Source, TNoteTab &Target, bool Filtered, bool FromFirst,
                       const TUserList &FromUsers, const TUserList &ToUsers, QStringList *CopiedIds,
                       TMergeRecords *AnchorRecords)
{
    // A page just added by the merge is not stored yet, so it is filled even if it reports itself
    // read-only.
    if (Target.ReadOnly() && Target.IsStored() && !Filtered)
        return;
    // Text and anchors are loaded on demand and must be in memory before Assign, which copies from
    // the Source object.
    if (Source.FormatedText().isEmpty())
        Source.LoadFormatedText();
    if (!Source.HasAnchors())
        Source.Anchors().Load();
    Target.Assign(Source, false);
    // Relies on Assign having given Target its anchors in Source's order. The loop stops at the
    // shorter list, so a surplus anchor on either side gets no record.
    if (AnchorRecords && Target.HasAnchors())
        for (int i = 0; i < Target.Anchors().Count() && i < Source.Anchors().Count(); ++i) {
            const qint64 source = Source.Anchors().Get(i)->idAnchor();
            const qint64 target = Target.Anchors().Get(i)->idAnchor();
            // The second database's id goes first in either direction: source anchor 4 and target
            // anchor 21 give Add(21, 4) when copying from the first file and Add(4, 21) when
            // copying from the second.
            AnchorRecords->Add(FromFirst ? target : source, FromFirst ? source : target);
        }
    Target.SetAccess(ConvertAccessMask(Source.ReadAccess(), FromUsers, ToUsers));
    Target.SetStatusReadOnly(Source.StatusReadOnly());
    // Taking over the source's times leaves both pages with the same LastChanged, the value the
    // next merge compares to decide on a copy.
    Target.SetCreated(Source.Created());
    Target.SetLastChanged(Source.LastChanged());
    Target.SetModified(true);
    if (CopiedIds)
        CopiedIds->append(QString::number(Source.idItem()));
}

namespace {

// The pages of one side by id, and which of them take no part in the walk.
struct TTabSide
{
    explicit TTabSide(TNoteList &Notes) : notes(Notes)
    {
        Notes.LoadTabs(false);
        for (int i = 0; i < Notes.Count(); ++i)
            for (int t = 0; t < Notes.Items(i)->Tabs().Count(); ++t)
                byId.insert(Notes.Items(i)->Tabs().Items(t)->idItem(), Notes.Items(i)->Tabs().Items(t));
    }
    // Null for an unknown id and for a page already taken out by remove.
    TNoteTab *find(qint64 Id) const { return byId.value(Id); }
    void remove(TNoteTab *Tab, bool Delete)
    {
        TNoteTabList &tabs = *Tab->TabList();
        // Done before the page is deleted, because the id is read from the page itself.
        byId.remove(Tab->idItem());
        if (Delete) {
            tabs.DeleteItem(Tab, true, true);
        } else {
            const int at = tabs.IndexOfItem(Tab);
            if (at >= 0)
                taken.push_back(tabs.Extract(at));
        }
    }
    TNoteList &notes;
    QHash<qint64, TNoteTab *> byId;
    // Pages whose record still finds both partners; they skip the search by caption and go by
    // their record's change time.
    QSet<TNoteTab *> paired;
    // Pages taken out of their note so that storing leaves them alone.
    std::vector<std::unique_ptr<TQRVLItem>> taken;
};

// Null when the note has no record or its partner is not in the other list; callers then leave the
// page uncopied.
TNote *partnerNote(qint64 idNote, const TMergeRecords &NoteRecords, TNoteList &Other)
{
    qint64 partner = 0;
    return NoteRecords.FindID(idNote, partner) ? static_cast<TNote *>(Other.FindItem(partner)) : nullptr;
}

} // namespace

// Works in four passes: settle the existing records, pool the unpaired pages of the first file,
// walk the second file's pages against records and pool, then handle what is left in the pool. The
// lists are changed in memory along the way and stored at the end.
bool DbMergeNoteTabs(const TMergeArgs &Args, TNoteList &FirstNotes, TNoteList &SecondNotes,
                     const TMergeRecords &NoteRecords, TMergeRecords &TabRecords, TMergeRecords &AnchorRecords)
{
    // Committed only after the last store; each cancelled return leaves before the stores and the
    // commit.
    TMergeTransactions transactions(*Args.First, *Args.Second);
    const TMergeUsers users(Args);
    TTabSide first(FirstNotes);
    TTabSide second(SecondNotes);
    StatusStep();

    // Taken before records are deleted, so the progress total stays fixed; with 5 records the loop
    // reports 1 to 5.
    const int total = TabRecords.Count();
    for (int i = TabRecords.Count() - 1; i >= 0; --i) {
        TSyncInfo *record = TabRecords.Get(i);
        TNoteTab *a = first.find(record->idLocalRecord());
        TNoteTab *b = second.find(record->idRecord());
        if (a && b) {
            first.paired.insert(a);
            second.paired.insert(b);
            // The walk over the second file reads the partner back from PLocalRecord, so both
            // pointers must be set for every page put into paired.
            record->PLocalRecord = a;
            record->PRecord = b;
        } else if (a || b) {
            // Only one page of the pair is left, so its partner was removed since the record was
            // made. The survivor leaves its note's list in each case below, which keeps this run
            // from taking it for a new page and copying it back.
            TNoteTab *survivor = a ? a : b;
            TTabSide &side = a ? first : second;
            // A deletion may reach the survivor only if the mode writes to the survivor's own
            // side.
            const bool towardsSurvivor = a ? ModeToFirst(Args.Mode) : ModeToSecond(Args.Mode);
            if (survivor->CanExport()) {
                side.remove(survivor, towardsSurvivor && Args.DeleteMissing);
                TabRecords.Delete(i);
            } else {
                // A page that may not be exported is set aside unchanged and its record is kept.
                side.remove(survivor, false);
            }
        } else {
            TabRecords.Delete(i);
        }
        SetStatusProgress(total - i, total);
        if (StatusCancelled())
            return false;
    }
    StatusStep();

    TMergePool<TNoteTab> pool([&first, &NoteRecords](TNoteTab *tab) {
        // Compares the pointer and not just the id, because both databases can use the same id for
        // different pages.
        const bool inFirst = first.find(tab->idItem()) == tab;
        // Parent ids of the two files are not comparable, so a second-file page has its parent
        // translated through the note records. If notes 12 and 30 are paired, a page "Plan" in
        // first-file note 12 has the key "Plan", line break, "12", and a page "Plan" in
        // second-file note 30 has to reach the same key to be found.
        return tab->Name() + u'\n' +
               (inFirst ? QString::number(tab->idParent()) : PairedMergeKey(tab->idParent(), NoteRecords));
    });
    for (int i = 0; i < FirstNotes.Count(); ++i)
        for (int t = 0; t < FirstNotes.Items(i)->Tabs().Count(); ++t)
            if (TNoteTab *a = FirstNotes.Items(i)->Tabs().Items(t); !first.paired.contains(a))
                pool.Add(a);

    const bool filtered = !Args.Filter.isEmpty();
    // Carries out a copy decision and returns whether there was one to carry out, which tells the
    // caller if the record needs marking as changed.
    auto copy = [&](TMergeCopy how, TNoteTab *a, TNoteTab *b) {
        if (how == TMergeCopy::FirstToSecond)
            CopyNoteTabAcross(*a, *b, filtered, true, users.First(), users.Second(), Args.CopiedFromFirst,
                              &AnchorRecords);
        else if (how == TMergeCopy::SecondToFirst)
            CopyNoteTabAcross(*b, *a, filtered, false, users.Second(), users.First(), Args.CopiedFromSecond,
                              &AnchorRecords);
        return how != TMergeCopy::None;
    };
    const int secondNotes = SecondNotes.Count();
    for (int n = 0; n < secondNotes; ++n) {
        TNoteTabList &tabs = SecondNotes.Items(n)->Tabs();
        // A separate list of pointers, so that removing a page from tabs does not disturb the
        // walk.
        std::vector<TNoteTab *> walk;
        for (int t = tabs.Count() - 1; t >= 0; --t)
            walk.push_back(tabs.Items(t));
        for (TNoteTab *b : walk) {
            if (second.paired.contains(b)) {
                // The lookup succeeds because a page enters paired only through a record that was
                // kept.
                TSyncInfo *record = TabRecords.FindRemote(b->idItem());
                auto *a = static_cast<TNoteTab *>(record->PLocalRecord);
                if (copy(RecordedPairCopy(a->LastChanged(), b->LastChanged(), record->LastChanged(), Args.Mode), a,
                         b))
                    record->SetChanged(true);
                continue;
            }
            // Take hands out a first-file page that passes the full match; what nobody takes is
            // left for the last pass.
            if (TNoteTab *a = pool.Empty() ? nullptr : pool.Take(b, [&](TNoteTab *candidate) {
                    return NoteTabsMatch(*b, *candidate, NoteRecords);
                })) {
                TabRecords.Add(b->idItem(), a->idItem());
                copy(MatchedPairCopy(a->LastChanged(), b->LastChanged(), Args.Mode), a, b);
                continue;
            }
            // From here on the page exists only in the second file. If it may not be exported, it
            // is neither deleted nor copied.
            if (!b->CanExport())
                continue;
            // Mirroring the first file with DeleteMissing removes the extra page; a mode that
            // writes to the first file copies it there; otherwise it stays as it is.
            if (Args.Mode == MergeFirstToSecond && Args.DeleteMissing) {
                second.remove(b, true);
            } else if (ModeToFirst(Args.Mode)) {
                TNote *partner = partnerNote(b->idParent(), NoteRecords, FirstNotes);
                if (!partner)
                    continue;
                TNoteTabList &target = partner->Tabs();
                TNoteTab *added = target.AddNew();
                // Walked from the last page to the first, so the new pages keep their order.
                std::vector<int> order{target.Count() - 1};
                // Builds the order with the new last page in front. With pages P and Q plus the
                // new X the order is 2, 0, 1, giving X, P, Q; the next page W, which stood before
                // X, then gives W, X, P, Q.
                for (int t = 0; t + 1 < target.Count(); ++t)
                    order.push_back(t);
                target.Reorder(order);
                // Index is a stored value of the page, so every page is renumbered from 0 to
                // follow the new positions.
                for (int t = 0; t < target.Count(); ++t)
                    target.Items(t)->SetIndex(t);
                CopyNoteTabAcross(*b, *added, filtered, false, users.Second(), users.First(), Args.CopiedFromSecond,
                                  &AnchorRecords);
                TabRecords.Add(b->idItem(), added->idItem());
            }
        }
        SetStatusProgress(n, secondNotes);
        if (StatusCancelled())
            return false;
    }
    StatusStep();

    // First-file pages with neither a valid record nor a match in the second file.
    const std::vector<TNoteTab *> remaining = pool.Remaining();
    for (TNoteTab *a : remaining) {
        if (!a->CanExport())
            continue;
        // The mirror image of the rule above: here the second file is the model, so a page it
        // lacks is deleted from the first.
        if (Args.Mode == MergeSecondToFirst && Args.DeleteMissing) {
            first.remove(a, true);
        } else if (ModeToSecond(Args.Mode)) {
            TNote *partner = partnerNote(a->idParent(), NoteRecords, SecondNotes);
            if (!partner)
                continue;
            // AddNew puts the page at the end, which is where it belongs in this direction, so no
            // reordering follows.
            TNoteTab *added = partner->Tabs().AddNew();
            CopyNoteTabAcross(*a, *added, filtered, true, users.First(), users.Second(), Args.CopiedFromFirst,
                              &AnchorRecords);
            // The new page is the second-file one here, so its id comes first.
            TabRecords.Add(added->idItem(), a->idItem());
        }
        if (StatusCancelled())
            return false;
    }
    StatusStep();

    // Pages that were set aside are no longer in these lists and are therefore not stored. The
    // records follow in the same transactions, so pages and pairings are committed together.
    for (TNoteList *notes : {&FirstNotes, &SecondNotes})
        for (int i = 0; i < notes->Count(); ++i)
            notes->Items(i)->Tabs().Store(true);
    TabRecords.Store(true);
    AnchorRecords.Store(true);
    transactions.Commit();
    return true;
}

void DropVanishedAnchorRecords(TDB &First, TDB &Second, TMergeRecords &AnchorRecords)
{
    // Collects the ids once into a set, so that checking a record below needs no search through
    // the anchor list.
    auto idsOf = [](TDB &DB) {
        TAnchorList all(&DB, 0);
        all.LoadAll();
        QSet<qint64> ids;
        for (int i = 0; i < all.Count(); ++i)
            ids.insert(all.Get(i)->idAnchor());
        return ids;
    };
    const QSet<qint64> first = idsOf(First);
    const QSet<qint64> second = idsOf(Second);
    TMergeTransactions transactions(First, Second);
    for (int i = AnchorRecords.Count() - 1; i >= 0; --i) {
        const TSyncInfo *record = AnchorRecords.Get(i);
        // One missing end is enough to drop the record, as it can no longer translate a link in
        // either direction.
        if (!first.contains(record->idLocalRecord()) || !second.contains(record->idRecord()))
            AnchorRecords.Delete(i);
    }
    AnchorRecords.Store(true);
    transactions.Commit();
}

bool DbMergeNotes(const TMergeArgs &Args, TMergeRecords &NoteRecords, const TMergeRecords *IconRecords,
                  const TMergeRecords *AccountRecords)
{
    TDB &first = *Args.First;
    TDB &second = *Args.Second;
    SetStatusText(LangText(1031)); // "Merging notes..."
    SetStatusStepCount(NoteStatusSteps);
    // Filled by the tree merge and then used by the note callbacks to compare and translate tree
    // ids.
    std::unique_ptr<TMergeRecords> treeRecords = LoadMergeRecords(mkNoteTrees, first, second, Args.SyncType);
    const TMergeUsers users(Args);
    {
        TNoteList firstList(&first);
        TNoteList secondList(&second);
        // The callback gives the tree of each loaded note, so that with a filter only the trees of
        // the chosen notes take part in the tree merge.
        const QString treeFilter = LoadMergeFirstList(
            firstList, Args.Filter, [](TNoteList &list, int i) { return list.Items(i)->idTree(); });
        if (!DbMergeNoteTrees(Args, *treeRecords, AccountRecords, treeFilter))
            return false;
        StatusStep();
        // A note's key and its copied parent depend on the parent's record, so the order of levels
        // matters; both lists are sorted the same way before they are merged.
        firstList.SortByLevel(false);
        secondList.LoadAll();
        secondList.SortByLevel(false);
        StatusStep();

        TItemMergeType type;
        type.CountedType = itNote;
        const TMergeRecords &trees = *treeRecords;
        type.MatchKey = [&first, &trees, &NoteRecords](TQRVLItem &item) {
            auto &note = static_cast<TNote &>(item);
            // The side is told by the list's database. First-file notes use their own ids,
            // second-file notes the ids translated through the records, so that paired notes meet
            // under one key.
            if (item.List()->DB() == &first)
                return note.Title() + u'\n' + QString::number(note.idTree()) + u'\n' +
                       QString::number(MergeParentOf(note));
            return note.Title() + u'\n' + PairedMergeKey(note.idTree(), trees) + u'\n' +
                   PairedMergeKey(MergeParentOf(note), NoteRecords);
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
        // Pages come after the notes because the note records decide which note a page belongs to,
        // and newly added notes must already have theirs.
        std::unique_ptr<TMergeRecords> tabRecords = LoadMergeRecords(mkNoteTabs, first, second, Args.SyncType);
        std::unique_ptr<TMergeRecords> anchorRecords = LoadMergeRecords(mkAnchors, first, second, Args.SyncType);
        if (!DbMergeNoteTabs(Args, firstList, secondList, NoteRecords, *tabRecords, *anchorRecords))
            return false;
        // Must follow the page merge: the check reads the anchors from the databases, so those of
        // copied pages have to be stored first or their new records would be dropped.
        DropVanishedAnchorRecords(first, second, *anchorRecords);
    }
    // Runs after the block has released both note lists and works from the finished note records
    // alone.
    return DbMergeAttachments(first, second, itNote, NoteRecords, Args.Mode, Args.DeleteMissing, Args.SyncType);
}
