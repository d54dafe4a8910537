/*
 * Merges the mail folder trees and the mail rules of two databases, pairing rows of the two sides
 * through merge records that hold one id from each. DbMergeMailFolders runs the account merge
 * first, loads the folders into the resulting accounts, drops records that lost a side, then walks
 * the second database's folders and finally the unpaired ones left in the first. Each new pair is
 * recorded at once, because folders handled later look up their parent's partner in the same
 * records. DbMergeMailRules relies on the finished folder records to translate the folder in each
 * rule action, so it has to run after the folder merge.
 */
#include "exchange/merge/merge_mail_folders.h"

#include "exchange/merge/merge_mail_accounts.h"
#include "exchange/merge/merge_settings_lists.h"

#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_rules.h"

#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <algorithm>
#include <vector>

namespace {

// A flat list in account order, and in list order within each account. It holds plain pointers
// into the accounts' lists, so it must not be used across a folder deletion.
std::vector<TMailFolder *> foldersOf(const TMailAccountList &Accounts)
{
    std::vector<TMailFolder *> out;
    for (int i = 0; i < Accounts.Count(); ++i) {
        TMailFolderList &folders = Accounts.Get(i)->Folders();
        for (int j = 0; j < folders.Count(); ++j)
            out.push_back(folders.Get(j));
    }
    return out;
}

// Takes the folder out of its account's list in memory only: it stays in its database and is not
// copied back in this run.
void forget(TMailFolder *Folder)
{
    TMailFolderList *list = Folder->FolderList();
    list->Delete(list->IndexOfItem(Folder));
}

void deleteFolder(TMailFolder *Folder)
{
    Folder->FolderList()->DeleteFolder(Folder->idItem());
}

void applyCopy(TMergeCopy Copy, TMailFolder &A, TMailFolder &B, const TMergeRecords &FolderRecords,
               TSyncInfo *Record)
{
    if (Copy == TMergeCopy::FirstToSecond)
        CopyMailFolderAcross(A, B, FolderRecords, true);
    else if (Copy == TMergeCopy::SecondToFirst)
        CopyMailFolderAcross(B, A, FolderRecords, false);
    else
        return;
    // Reached only when something was copied; a pair left alone keeps its record unmarked.
    if (Record)
        Record->SetChanged(true);
}

TMailFolder *newFolderIn(TMailAccountList &Accounts, qint64 idAccount)
{
    // Null when no account has that id, as when the source's account was never paired; both
    // callers then skip the folder.
    TMailAccount *account = Accounts.FindAccount(qint32(idAccount));
    return account ? account->Folders().AddNew() : nullptr;
}

} // namespace

TMailFolder *FindMailFolderInAccounts(const TMailAccountList &Accounts, qint64 ID)
{
    for (int i = 0; i < Accounts.Count(); ++i)
        if (TMailFolder *folder = Accounts.Get(i)->Folders().FindFolder(ID))
            return folder;
    return nullptr;
}

bool MailFoldersMatch(TMailFolder &B, TMailFolder &A, const TMergeRecords &FolderRecords,
                      const TMergeRecords &AccountRecords)
{
    // The record lookups take the first database's id first, though B comes first in the
    // parameters. The parent test only succeeds once the parents are recorded, which is why the
    // walk needs parents before children.
    return B.Name() == A.Name() && B.FolderType() == A.FolderType() &&
           AccountRecords.FindIDs(A.Account()->idAccount(), B.Account()->idAccount()) &&
           FolderRecords.FindIDs(A.idParent(), B.idParent());
}

void CopyMailFolderAcross(TMailFolder &Source, TMailFolder &Target, const TMergeRecords &FolderRecords,
                          bool FromFirst)
{
    Target.SetidParent(MergePartner(Source.idParent(), &FolderRecords, FromFirst));
    // This is the stored name, while MailFoldersMatch compares the shown one.
    if (Source.Subject() != Target.Subject())
        Target.SetName(Source.Subject());
    Target.SetExpanded(Source.Expanded());
    Target.SetSyncType(Source.SyncType());
    Target.SetInToday(Source.InToday());
    Target.SetDeleteDays(Source.DeleteDays());
    Target.SetIndex(Source.Index());
    const int type = Source.FolderType();
    // A negative type has no special-folder slot. For the others the slot takes the target's own
    // id, since the source's id means nothing in the other database.
    if (type >= 0 && Target.Account()) {
        Target.Account()->SetSpecialFolders(type, qint32(Target.idItem()));
        Target.Account()->Store(false);
    }
    // Both sides end with equal stamps.
    Target.SetCreated(Source.Created());
    Target.SetLastChanged(Source.LastChanged());
}

void DbMergeMailFolders(TDB &First, TDB &Second, TMergeRecords &FolderRecords, TMergeRecords &AccountRecords,
                        quint8 Mode, bool DeleteMissing, TSyncType SyncType)
{
    TMailAccountList firstAccounts(&First), secondAccounts(&Second);
    DbMergeMailAccounts(First, Second, AccountRecords, firstAccounts, secondAccounts, Mode, DeleteMissing,
                        SyncType);
    for (TMailAccountList *accounts : {&firstAccounts, &secondAccounts}) {
        // Loaded only after the account merge, so that accounts it has just created can receive
        // folders too.
        accounts->LoadFolders();
        for (int i = 0; i < accounts->Count(); ++i)
            accounts->Get(i)->Folders().SortByLevel(false);
    }

    // A record whose folder is gone on one side: the survivor is deleted or forgotten for this run.
    std::vector<int> dropped;
    // Walked from the end so that dropped holds falling indexes: with records 2 and 5 to go it is
    // 5, 2, and deleting 5 does not move 2.
    for (int i = FolderRecords.Count() - 1; i >= 0; --i) {
        const TSyncInfo *record = FolderRecords.Get(i);
        TMailFolder *a = FindMailFolderInAccounts(firstAccounts, record->idLocalRecord());
        TMailFolder *b = FindMailFolderInAccounts(secondAccounts, record->idRecord());
        if (a && b)
            continue;
        // A survivor on a side this mode does not write into stays in its list. With its record
        // gone it counts as unpaired below and can be matched or copied again.
        if (b && ModeToSecond(Mode))
            DeleteMissing ? deleteFolder(b) : forget(b);
        else if (a && ModeToFirst(Mode))
            DeleteMissing ? deleteFolder(a) : forget(a);
        dropped.push_back(i);
    }
    if (!dropped.empty()) {
        TWriteTransaction tr(*FolderRecords.List().DB(), 1);
        for (int i : dropped)
            FolderRecords.Delete(i);
        tr.Commit();
    }

    // Built after the records were dropped; otherwise a folder whose record has just gone would
    // still look paired and be left out.
    std::vector<TMailFolder *> pool = foldersOf(firstAccounts);
    std::erase_if(pool, [&](TMailFolder *A) { return FolderRecords.FindLocal(A->idItem()) != nullptr; });

    // Parents before children, so that a child's parent has its partner when the child is copied.
    std::vector<qint64> secondIds;
    for (TMailFolder *b : foldersOf(secondAccounts))
        secondIds.push_back(b->idItem());
    for (qint64 idB : secondIds) {
        // Looked up afresh, because deleting an earlier folder may have removed this one.
        TMailFolder *b = FindMailFolderInAccounts(secondAccounts, idB);
        if (!b)
            continue;
        if (TSyncInfo *record = FolderRecords.FindRemote(idB)) {
            if (TMailFolder *a = FindMailFolderInAccounts(firstAccounts, record->idLocalRecord()))
                applyCopy(RecordedPairCopy(a->LastChanged(), b->LastChanged(), record->LastChanged(), Mode),
                          *a, *b, FolderRecords, record);
            continue;
        }
        // Searched from the end, so of several equal candidates the last one is taken.
        auto found = std::find_if(pool.rbegin(), pool.rend(), [&](TMailFolder *A) {
            return MailFoldersMatch(*b, *A, FolderRecords, AccountRecords);
        });
        if (found != pool.rend()) {
            TMailFolder *a = *found;
            // Turns the reverse iterator into a forward one on the same element: for the last of
            // three, found.base() is position 3 and std::next(found).base() is position 2. Erasing
            // it keeps a folder from being paired twice.
            pool.erase(std::next(found).base());
            // Recorded even when equal stamps or the mode mean that nothing is copied.
            TSyncInfo *record = FolderRecords.Add(idB, a->idItem());
            if (a->LastChanged() != b->LastChanged())
                applyCopy(MatchedPairCopy(a->LastChanged(), b->LastChanged(), Mode), *a, *b, FolderRecords,
                          record);
            continue;
        }
        // Only a one-way merge deletes an unrecorded folder; in the other modes it is copied or
        // left alone.
        if (Mode == MergeFirstToSecond && DeleteMissing) {
            deleteFolder(b);
        } else if (ModeToFirst(Mode)) {
            TMailFolder *copy =
                newFolderIn(firstAccounts, MergePartner(b->Account()->idAccount(), &AccountRecords, false));
            if (!copy)
                continue;
            CopyMailFolderAcross(*b, *copy, FolderRecords, false);
            // Must be recorded before the walk reaches the subfolders, or their copies would land
            // at top level.
            FolderRecords.Add(idB, copy->idItem());
        }
    }

    // By id: deleting a folder may take its subfolders out of the list with it.
    std::vector<qint64> poolIds;
    for (TMailFolder *a : pool)
        poolIds.push_back(a->idItem());
    // The mirror of the walk above, for folders of the first database that found no match.
    for (qint64 idA : poolIds) {
        TMailFolder *a = FindMailFolderInAccounts(firstAccounts, idA);
        if (!a)
            continue;
        if (Mode == MergeSecondToFirst && DeleteMissing) {
            deleteFolder(a);
        } else if (ModeToSecond(Mode)) {
            TMailFolder *copy =
                newFolderIn(secondAccounts, MergePartner(a->Account()->idAccount(), &AccountRecords, true));
            if (!copy)
                continue;
            CopyMailFolderAcross(*a, *copy, FolderRecords, true);
            FolderRecords.Add(copy->idItem(), a->idItem());
        }
    }

    firstAccounts.StoreFolders();
    secondAccounts.StoreFolders();
    // The records go last, after the folders whose ids they hold.
    FolderRecords.Store(false);
}

void CopyMailRuleAcross(const TMailRule &Source, TMailRule &Target, const TMergeRecords &FolderRecords,
                        bool FromFirst)
{
    Target.SetName(Source.Name());
    Target.SetEnabled(Source.Enabled());
    Target.SetApplyAll(Source.ApplyAll());
    Target.SetApplyToOutMessages(Source.ApplyToOutMessages());
    Target.SetIndex(Source.Index());
    // Conditions and actions are rebuilt from nothing instead of being paired one by one, so
    // whatever the target had is lost.
    Target.ConditionsClear();
    for (int i = 0; i < Source.ConditionsCount(); ++i) {
        const TMailRuleCondition &from = *Source.GetCondition(i);
        TMailRuleCondition &to = *Target.AddNewCondition();
        to.Field = from.Field;
        to.Check = from.Check;
        to.Text = from.Text;
    }
    Target.ActionsClear();
    for (int i = 0; i < Source.ActionsCount(); ++i) {
        const TMailRuleAction &from = *Source.GetAction(i);
        TMailRuleAction &to = *Target.AddNewAction();
        to.Action = from.Action;
        to.idFolder = qint32(MergePartner(from.idFolder, &FolderRecords, FromFirst));
        to.Text = from.Text;
    }
    // The conditions and actions are filled in through their own fields, so the rule is marked
    // modified explicitly.
    Target.SetModified(true);
}

void DbMergeMailRules(TDB &First, TDB &Second, const TMergeRecords &FolderRecords, quint8 Mode,
                      bool DeleteMissing, TSyncType SyncType)
{
    using namespace settings_merge;
    std::unique_ptr<TMergeRecords> records = LoadMergeRecords(mkMailRules, First, Second, SyncType);
    TMailRuleList firstList(&First), secondList(&Second);
    for (TMailRuleList *list : {&firstList, &secondList}) {
        list->LoadAll();
        // Needed before the merge, since copying a rule reads its conditions and actions.
        list->LoadCondActions();
    }
    TSettingsSide<TMailRule> first{allOf<TMailRule>(firstList), [&] { return firstList.AddNew(); },
                                   [&](qint64 Id) { firstList.DeleteRule(qint32(Id), false); }};
    TSettingsSide<TMailRule> second{allOf<TMailRule>(secondList), [&] { return secondList.AddNew(); },
                                    [&](qint64 Id) { secondList.DeleteRule(qint32(Id), false); }};
    // Target database, rule id and source stamp of each copy, collected during the merge and
    // written after the lists are stored.
    std::vector<std::pair<TDB *, std::pair<qint32, TDateTime>>> stamps;
    TSettingsType<TMailRule> type;
    type.Id = [](const TMailRule &R) { return qint64(R.idRule()); };
    type.Changed = [](const TMailRule &R) { return R.LastChanged(); };
    type.Match = [](const TMailRule &B, const TMailRule &A) { return B.Name() == A.Name(); };
    type.Copy = [&](const TMailRule &Source, TMailRule &Target, bool FromFirst) {
        CopyMailRuleAcross(Source, Target, FolderRecords, FromFirst);
        // The stamp belongs to the target's database, so a source from the first side is noted
        // under the second.
        stamps.push_back({FromFirst ? &Second : &First, {Target.idRule(), Source.LastChanged()}});
    };
    MergeSettingsLists(first, second, *records, type, Mode, DeleteMissing);
    // Stored before the stamps are written: the update finds a rule by its id and would change
    // nothing for a new rule without a row.
    for (TMailRuleList *list : {&firstList, &secondList}) {
        list->Store(false);
        list->StoreCondActions(false);
    }
    // A copy keeps its source's stamp, so the next merge does not take it for a change.
    for (const auto &[db, stamp] : stamps) {
        TWriteTransaction tr(*db, 1);
        TSQL *sql = db->PrepareWriteSQL(
            1, QStringLiteral("update MailRuleView set LastChanged=:P0 where idRule=:P1"));
        sql->Params()[0].SetAsDateTime(stamp.second);
        sql->Params()[1].SetAsInteger(stamp.first);
        sql->ExecQuery();
        tr.Commit();
    }
    records->Store(false);
}
