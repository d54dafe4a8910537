/*
 * Merges the mail setup of two databases: identities, outgoing servers, accounts, the lists of
 * already received messages and the identities' attachments. Accounts refer to identities and
 * servers, so those two are paired first and their records translate the references while accounts
 * are copied. Identities refer back to accounts, so they stay unstored until the accounts are
 * paired and the links can be filled in. Each settings list goes through the shared
 * MergeSettingsLists, which is given callbacks for id, change stamp, matching and copying.
 * Received messages and attachments come last, because they rely on the finished account and
 * identity records.
 */
#include "exchange/merge/merge_mail_accounts.h"

#include "exchange/merge/merge_attachments.h"
#include "exchange/merge/merge_settings_lists.h"
#include "exchange/merge/merge_stamps.h"

#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_identities.h"

#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include "app/core/exception.h"

#include <QStringList>

namespace {

// One bound statement per id: a server id is any printable text, commas included, so it never
// goes into the statement text or a comma list.
void deleteReceived(TDB &DB, const QStringList &ServerIds)
{
    // Returns early so that no write transaction is started when there is nothing to delete.
    if (ServerIds.isEmpty())
        return;
    TWriteTransaction tr(DB, 1);
    TSQL *sql = DB.PrepareWriteSQL(1, QStringLiteral("delete from ReceivedMessageView where idMessage=:P0"));
    for (const QString &id : ServerIds) {
        // The prepared statement is reused with a new value for each id, and the single commit
        // below covers the whole list.
        sql->Params()[0].SetAsString(id);
        sql->ExecQuery();
    }
    tr.Commit();
}

using namespace settings_merge;

// The setters stamp the present; a copy must carry its source's stamp instead, or the next merge
// would take it for a change made since. Written after the list is stored, each in a transaction
// of its own.
void writeStamps(const std::vector<TChangeStamp> &Stamps, const QString &UpdateSQL)
{
    for (const TChangeStamp &stamp : Stamps) {
        TWriteTransaction tr(*stamp.DB, 1);
        WriteChangeStamps(UpdateSQL, {stamp});
        tr.Commit();
    }
}

// Raised when an identity record and the lists disagree: the paired identity is gone, or its
// account has no partner. Being noreturn, it lets callers use the pointer they tested without a
// further branch.
[[noreturn]] void identitySyncError()
{
    throw Exception(QStringLiteral("Identity sync error."));
}

} // namespace

// --- outgoing servers ---

void CopySMTPServerAcross(const TMailSMTPServer &Source, TMailSMTPServer &Target)
{
    // Anything not set here stays as the target has it. The setters also change the target's
    // stamp, which DbMergeSMTPServers puts right after storing.
    Target.SetServer(Source.Server());
    Target.SetPort(Source.Port());
    Target.SetSSL(Source.SSL());
    Target.SetLogin(Source.Login());
}

bool SMTPServersMatch(const TMailSMTPServer &B, const TMailSMTPServer &A)
{
    // Port and SSL are left out on purpose of pairing: entries with the same server and login but
    // ports 25 and 587 are one server, and copying then carries the port over. The comparison is
    // exact, including case.
    return B.Server() == A.Server() && B.Login() == A.Login();
}

void DbMergeSMTPServers(TDB &First, TDB &Second, TMergeRecords &Records, quint8 Mode, bool DeleteMissing)
{
    TMailSMTPServerList firstList(&First), secondList(&Second);
    firstList.LoadAll();
    secondList.LoadAll();
    // The callbacks hold the lists by reference, so both lists have to outlive the merge call.
    TSettingsSide<TMailSMTPServer> first{allOf<TMailSMTPServer>(firstList),
                                         [&] { return firstList.AddNew(); },
                                         [&](qint64 Id) { firstList.DeleteServer(qint32(Id)); }};
    TSettingsSide<TMailSMTPServer> second{allOf<TMailSMTPServer>(secondList),
                                          [&] { return secondList.AddNew(); },
                                          [&](qint64 Id) { secondList.DeleteServer(qint32(Id)); }};
    std::vector<TChangeStamp> stamps;
    TSettingsType<TMailSMTPServer> type;
    type.Id = [](const TMailSMTPServer &S) { return qint64(S.idServer()); };
    type.Changed = [](const TMailSMTPServer &S) { return S.LastChanged(); };
    type.Match = SMTPServersMatch;
    type.Copy = [&](const TMailSMTPServer &Source, TMailSMTPServer &Target, bool FromFirst) {
        CopySMTPServerAcross(Source, Target);
        // The stamp belongs to the target, hence the second database when copying from the first.
        // The target's id is read during the copy, so a newly added server must already carry its
        // final id here.
        stamps.push_back({FromFirst ? &Second : &First, Target.idServer(), Source.LastChanged()});
    };
    MergeSettingsLists(first, second, Records, type, Mode, DeleteMissing);
    // The lists are stored before the stamps are written: the update finds its row by id, and
    // storing afterwards could overwrite the stamp with the present time.
    firstList.Store(false);
    secondList.Store(false);
    writeStamps(stamps, QStringLiteral("update MailSMTPServerView set LastChanged=:P0 where idServer=:P1"));
    Records.Store(false);
}

// --- identities ---

void CopyMailIdentityAcross(const TMailIdentity &Source, TMailIdentity &Target)
{
    // The source's account id means nothing in the other database. The 0 marks the identity as not
    // yet linked, and DbMergeMailAccounts replaces it once the accounts are paired; this also
    // happens to an existing identity that is overwritten.
    Target.SetidAccount(0);
    Target.SetUserName(Source.UserName());
    Target.SetOrganization(Source.Organization());
    Target.SetEmail(Source.Email());
    Target.SetReply(Source.Reply());
    Target.SetSignature(Source.Signature());
    Target.SetSignatureHTML(Source.SignatureHTML());
}

bool MailIdentitiesMatch(const TMailIdentity &B, const TMailIdentity &A)
{
    // Both the user name and the address have to agree exactly; a different organization, reply
    // address or signature does not stop two identities from pairing.
    return B.UserName() == A.UserName() && B.Email() == A.Email();
}

void DbMergeMailIdentities(TDB &First, TDB &Second, TMergeRecords &Records,
                           TMailIdentityList &FirstIdentities, TMailIdentityList &SecondIdentities,
                           quint8 Mode, bool DeleteMissing)
{
    Q_UNUSED(First);
    Q_UNUSED(Second);
    // The lists belong to the caller and are filled here but not stored, nor are the records. The
    // caller still has to set the account ids of the copies, and does the storing after that.
    FirstIdentities.LoadAll();
    SecondIdentities.LoadAll();
    TSettingsSide<TMailIdentity> first{allOf<TMailIdentity>(FirstIdentities),
                                       [&] { return FirstIdentities.AddNew(); },
                                       [&](qint64 Id) { FirstIdentities.DeleteIdentity(qint32(Id)); }};
    TSettingsSide<TMailIdentity> second{allOf<TMailIdentity>(SecondIdentities),
                                        [&] { return SecondIdentities.AddNew(); },
                                        [&](qint64 Id) { SecondIdentities.DeleteIdentity(qint32(Id)); }};
    TSettingsType<TMailIdentity> type;
    type.Id = [](const TMailIdentity &I) { return qint64(I.idIdentity()); };
    type.Changed = [](const TMailIdentity &I) { return I.LastChanged(); };
    type.Match = MailIdentitiesMatch;
    type.Copy = [](const TMailIdentity &Source, TMailIdentity &Target, bool) {
        CopyMailIdentityAcross(Source, Target);
    };
    MergeSettingsLists(first, second, Records, type, Mode, DeleteMissing);
}

// --- accounts ---

void CopyMailAccountAcross(const TMailAccount &Source, TMailAccount &Target,
                           const TMergeRecords &IdentityRecords, const TMergeRecords &ServerRecords,
                           bool FromFirst)
{
    Target.SetName(Source.Name());
    // Ids are private to each database, so the identity here and the outgoing server below are
    // translated through their records. Both record lists therefore have to be complete before the
    // first account is copied.
    Target.SetidIdentity(qint32(MergePartner(Source.idIdentity(), &IdentityRecords, FromFirst)));
    Target.SetInProtocol(Source.InProtocol());
    Target.SetInServer(Source.InServer());
    Target.SetInPort(Source.InPort());
    Target.SetInSSL(Source.InSSL());
    Target.SetInLogin(Source.InLogin());
    Target.SetidOutServer(qint32(MergePartner(Source.idOutServer(), &ServerRecords, FromFirst)));
    Target.SetCheckStartup(Source.CheckStartup());
    Target.SetCheckEvery(Source.CheckEvery());
    Target.SetLeaveMsg(Source.LeaveMsg());
    Target.SetUseGlobalFolders(Source.UseGlobalFolders());
    Target.SetInReceivingAll(Source.InReceivingAll());
    Target.SetExpanded(Source.Expanded());
    // Tests the target's flag, which has just been taken over from the source, so this has to stay
    // behind SetUseGlobalFolders.
    if (Target.UseGlobalFolders())
        Target.CreateDefaultFolders();
    Target.SetEmptyTrashOnExit(Source.EmptyTrashOnExit());
    Target.SetSpamFilter(Source.SpamFilter());
    Target.SetSpamDeleteDays(Source.SpamDeleteDays());
}

void DbMergeMailAccounts(TDB &First, TDB &Second, TMergeRecords &AccountRecords,
                         TMailAccountList &FirstAccounts, TMailAccountList &SecondAccounts, quint8 Mode,
                         bool DeleteMissing, TSyncType SyncType)
{
    // The identity lists are kept here rather than in DbMergeMailIdentities because the loop after
    // the account merge still changes and stores them.
    TMailIdentityList firstIdentities(&First, 0), secondIdentities(&Second, 0);
    std::unique_ptr<TMergeRecords> identityRecords =
        LoadMergeRecords(mkMailIdentities, First, Second, SyncType);
    std::unique_ptr<TMergeRecords> serverRecords = LoadMergeRecords(mkSMTPServers, First, Second, SyncType);

    // Both have to run before the account merge, whose copy callback reads identityRecords and
    // serverRecords.
    DbMergeMailIdentities(First, Second, *identityRecords, firstIdentities, secondIdentities, Mode,
                          DeleteMissing);
    DbMergeSMTPServers(First, Second, *serverRecords, Mode, DeleteMissing);

    FirstAccounts.LoadAll();
    SecondAccounts.LoadAll();
    TSettingsSide<TMailAccount> first{allOf<TMailAccount>(FirstAccounts),
                                      [&] { return FirstAccounts.AddNew(); },
                                      [&](qint64 Id) { FirstAccounts.DeleteAccount(qint32(Id)); }};
    TSettingsSide<TMailAccount> second{allOf<TMailAccount>(SecondAccounts),
                                       [&] { return SecondAccounts.AddNew(); },
                                       [&](qint64 Id) { SecondAccounts.DeleteAccount(qint32(Id)); }};
    std::vector<TChangeStamp> stamps;
    TSettingsType<TMailAccount> type;
    type.Id = [](const TMailAccount &A) { return qint64(A.idAccount()); };
    type.Changed = [](const TMailAccount &A) { return A.LastChanged(); };
    // The name alone pairs two accounts, so accounts with equal names and different servers are
    // treated as one.
    type.Match = [](const TMailAccount &B, const TMailAccount &A) { return B.Name() == A.Name(); };
    type.Copy = [&](const TMailAccount &Source, TMailAccount &Target, bool FromFirst) {
        CopyMailAccountAcross(Source, Target, *identityRecords, *serverRecords, FromFirst);
        stamps.push_back({FromFirst ? &Second : &First, Target.idAccount(), Source.LastChanged()});
    };
    // The global folders exist once per database: an unpaired account 1 lands on the other's
    // account 1, never on a copy, and that pair is recorded once.
    type.NewFor = [&](const TMailAccount &Source, bool InFirst) -> TMailAccount * {
        // InFirst tells which database needs the account, so the existing global one is taken from
        // that side's list. Other accounts get null here, as they have no fixed counterpart.
        if (Source.idAccount() != GlobalFoldersAccountID)
            return nullptr;
        return (InFirst ? FirstAccounts : SecondAccounts).GlobalFolders();
    };
    type.HasRecord = [&](qint64 idRecord, qint64 idLocalRecord) {
        // True for just the one pair of global accounts, and only once the records hold it; this
        // keeps the pair from being entered a second time.
        return idRecord == GlobalFoldersAccountID && idLocalRecord == GlobalFoldersAccountID &&
               AccountRecords.FindIDs(GlobalFoldersAccountID, GlobalFoldersAccountID);
    };
    MergeSettingsLists(first, second, AccountRecords, type, Mode, DeleteMissing);
    // Same order as for the servers: rows first, then their stamps, then the records that name
    // them.
    FirstAccounts.Store();
    SecondAccounts.Store();
    writeStamps(stamps, QStringLiteral("update MailAccountView set LastChanged=:P0 where idAccount=:P1"));
    AccountRecords.Store(false);

    // An identity just copied has no account yet: it takes the partner of its pair's account. An
    // identity the merge's direction left unpaired (one-way merges copy one way only) has nothing
    // to link.
    for (int i = 0; i < firstIdentities.Count(); ++i) {
        TMailIdentity *a = firstIdentities.Get(i);
        const TSyncInfo *record = identityRecords->FindLocal(a->idIdentity());
        if (!record)
            continue;
        // FindLocal looked up the first database's id; idRecord is the id of the same identity in
        // the second.
        TMailIdentity *b = secondIdentities.FindIdentity(qint32(record->idRecord()));
        if (!b)
            identitySyncError();
        // If the first identity has account 0, its pair has account 7 and the records pair account
        // 3 with 7, the first identity gets 3. The other branch does the same in the opposite
        // direction. When both have an account already, neither is touched.
        if (a->idAccount() == 0) {
            const qint64 account = MergePartner(b->idAccount(), &AccountRecords, false);
            if (account == 0)
                identitySyncError();
            a->SetidAccount(qint32(account));
        } else if (b->idAccount() == 0) {
            const qint64 account = MergePartner(a->idAccount(), &AccountRecords, true);
            if (account == 0)
                identitySyncError();
            b->SetidAccount(qint32(account));
        }
    }
    // Stored only after the links are filled in, so a copied identity is not written with account
    // 0 by this step.
    firstIdentities.Store(false);
    secondIdentities.Store(false);
    identityRecords->Store(false);

    DbMergeReceivedMessageInfo(First, Second, AccountRecords, FirstAccounts, Mode, DeleteMissing);
    DbMergeAttachments(First, Second, itMailIdentity, *identityRecords, Mode, DeleteMissing, SyncType);
}

int ReceivedInfoIndex(const TRetrievedMessageList &List, const QString &ServerId)
{
    // Exact comparison, searched from the end; for a repeated id the last index is returned, and
    // -1 when there is none.
    for (int i = int(List.size()) - 1; i >= 0; --i)
        if (List[size_t(i)].ID == ServerId)
            return i;
    return -1;
}

void DbMergeReceivedMessageInfo(TDB &First, TDB &Second, const TMergeRecords &AccountRecords,
                                const TMailAccountList &FirstAccounts, quint8 Mode, bool DeleteMissing)
{
    QStringList deleteFromFirst, deleteFromSecond;
    TRetrievedMessageList listA, listB;
    for (int i = 0; i < FirstAccounts.Count(); ++i) {
        const qint32 idA = FirstAccounts.Get(i)->idAccount();
        // Accounts without a partner are skipped, so their received messages stay as they are on
        // both sides.
        const TSyncInfo *record = AccountRecords.FindLocal(idA);
        if (!record)
            continue;
        const qint32 idB = qint32(record->idRecord());
        LoadReceivedUIDList(First, idA, listA);
        LoadReceivedUIDList(Second, idB, listB);
        // Say the first database knows x and y, the second y and z. A two-way merge stores x in
        // the second and z in the first. Second to first with DeleteMissing queues x for deletion
        // from the first and stores z there; without DeleteMissing x simply stays.
        for (const TRetrievedMessageInfo &e : listA) {
            if (ReceivedInfoIndex(listB, e.ID) >= 0)
                continue;
            if (Mode == MergeSecondToFirst && DeleteMissing)
                deleteFromFirst.append(e.ID);
            else if (ModeToSecond(Mode))
                StoreReceivedUID(Second, idB, e.ID, e.Date);
        }
        for (const TRetrievedMessageInfo &f : listB) {
            if (ReceivedInfoIndex(listA, f.ID) >= 0)
                continue;
            // The mirror case. The test is for the exact one-way mode, so DeleteMissing removes
            // nothing in a two-way merge, where a missing entry is added instead.
            if (Mode == MergeFirstToSecond && DeleteMissing)
                deleteFromSecond.append(f.ID);
            else if (ModeToFirst(Mode))
                StoreReceivedUID(First, idA, f.ID, f.Date);
        }
        // The same two lists serve the next pair of accounts, so they are emptied before it.
        ClearReceivedUIDList(listA);
        ClearReceivedUIDList(listB);
    }
    // Deletions are gathered over all account pairs and done at the end, in one transaction per
    // database.
    deleteReceived(First, deleteFromFirst);
    deleteReceived(Second, deleteFromSecond);
}
