/*
 * Holds one mail account's settings in memory, maps them to and from a row of MailAccountView, and
 * leads to the account's identities, outgoing servers and folder counters. LoadFromSQL fills the
 * fields and clears both change flags, setters raise FModified when a value really differs, and
 * Store writes only while that flag is up and lowers it after the commit. The identity and server
 * lists are built on first request, so a plain lookup may query the database or even create an
 * identity or a server. Calls that reach the database need an owning list, because DB() is null
 * without one.
 */
#include "mail/model/mail_account.h"

#include "app/core/language.h"
#include "db/database.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/row_store.h"
#include "items/core/sync_profiles.h"
#include "mail/mime/email_address.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/message_list.h"

const char *const SpecialFolderColumns[MailFolderTypeCount] = {
    "InboxFolder",  "OutboxFolder",    "SentFolder", "DelFolder",
    "DraftsFolder", "TemplatesFolder", "SpamFolder", "ArchiveFolder"};

// The random id starts at 100 to stay clear of the built-in accounts 1 and 2. FModified starts
// true in the header, so the first Store of a new account is not skipped.
TMailAccount::TMailAccount(TMailAccountList *List)
    : FList(List), FidAccount(RandomIntNotBelow(100)), FLastChanged(NowDateTime()),
      FFolders(std::make_unique<TMailFolderList>(List ? List->DB() : nullptr, this))
{
}

TMailAccount::~TMailAccount() = default;

TDB *TMailAccount::DB() const
{
    return FList ? FList->DB() : nullptr;
}

// For changes that count as an edit of the account. The expansion setters raise FModified
// themselves instead, so opening a branch in a tree does not make the account look newly changed.
void TMailAccount::touch()
{
    FLastChanged = NowDateTime();
    FModified = true;
}

QString TMailAccount::Name() const
{
    // A stored name wins even for the built-in accounts. The language texts are fetched on each
    // call and never put into FName, so they follow the current language.
    if (!FName.isEmpty())
        return FName;
    if (FidAccount == GlobalFoldersAccountID)
        return LangText(6068);
    if (FidAccount == AllInboxesAccountID)
        return LangText(6093);
    return FName;
}

void TMailAccount::SetName(const QString &Value)
{
    // Compares with the shown name, not with FName: writing back the displayed text of an unnamed
    // built-in account must not freeze one language's text into the stored name.
    if (Name() == Value)
        return;
    FName = Value;
    touch();
}

#define QRVL_ACCOUNT_SETTER(Setter, Type, Field)                                                             \
    void TMailAccount::Setter(Type Value)                                                                    \
    {                                                                                                        \
        if (Field == Value)                                                                                  \
            return;                                                                                          \
        Field = Value;                                                                                       \
        touch();                                                                                             \
    }
// An equal value returns early, so writing back unchanged settings neither moves FLastChanged nor
// leads to a database write.
QRVL_ACCOUNT_SETTER(SetidIdentity, qint32, FidIdentity)
QRVL_ACCOUNT_SETTER(SetInProtocol, qint8, FInProtocol)
QRVL_ACCOUNT_SETTER(SetInServer, const QString &, FInServer)
QRVL_ACCOUNT_SETTER(SetInPort, quint16, FInPort)
QRVL_ACCOUNT_SETTER(SetInSSL, qint8, FInSSL)
QRVL_ACCOUNT_SETTER(SetInLogin, const QString &, FInLogin)
QRVL_ACCOUNT_SETTER(SetInPass, const QString &, FInPass)
QRVL_ACCOUNT_SETTER(SetidOutServer, qint32, FidOutServer)
QRVL_ACCOUNT_SETTER(SetCheckStartup, bool, FCheckStartup)
QRVL_ACCOUNT_SETTER(SetCheckEvery, int, FCheckEvery)
QRVL_ACCOUNT_SETTER(SetLeaveMsg, int, FLeaveMsg)
QRVL_ACCOUNT_SETTER(SetUseGlobalFolders, bool, FUseGlobalFolders)
QRVL_ACCOUNT_SETTER(SetInReceivingAll, bool, FInReceivingAll)
QRVL_ACCOUNT_SETTER(SetEmptyTrashOnExit, bool, FEmptyTrashOnExit)
QRVL_ACCOUNT_SETTER(SetIndex, int, FIndex)
QRVL_ACCOUNT_SETTER(SetSpamFilter, bool, FSpamFilter)
QRVL_ACCOUNT_SETTER(SetSpamDeleteDays, int, FSpamDeleteDays)
QRVL_ACCOUNT_SETTER(SetUseIdle, bool, FUseIdle)
#undef QRVL_ACCOUNT_SETTER

void TMailAccount::SetExpanded(bool Value)
{
    if (FExpanded != Value) {
        FExpanded = Value;
        // The state is saved by the next Store, together with the old change stamp.
        FModified = true;
    }
}

void TMailAccount::SetExpandedInFav(bool Value)
{
    if (FExpandedInFav != Value) {
        FExpandedInFav = Value;
        FModified = true;
    }
}

qint32 TMailAccount::GetSpecialFolders(int Type) const
{
    // A type out of range answers 0, the same as an empty slot, so callers need no range check of
    // their own.
    return Type >= 0 && Type < MailFolderTypeCount ? FSpecialFolders[size_t(Type)] : 0;
}

void TMailAccount::SetSpecialFolders(int Type, qint32 idFolder)
{
    if (Type < 0 || Type >= MailFolderTypeCount || FSpecialFolders[size_t(Type)] == idFolder)
        return;
    FSpecialFolders[size_t(Type)] = idFolder;
    touch();
    // Raised besides FModified, because Store leaves the eight slot columns out of its update
    // unless this flag is set.
    FSpecialFoldersModified = true;
}

TMailSMTPServerList &TMailAccount::SMTPServers()
{
    // Unlike Identities, this loads nothing; OutServer fetches a single server by id when it is
    // missing from the list.
    if (!FSMTPServers)
        FSMTPServers = std::make_unique<TMailSMTPServerList>(DB());
    return *FSMTPServers;
}

TMailSMTPServer *TMailAccount::OutServer()
{
    TMailSMTPServerList &servers = SMTPServers();
    if (FidOutServer == 0) {
        TMailSMTPServer *server = servers.AddNew();
        // Written straight to the field, so asking for the server changes neither the stamp nor
        // FModified.
        FidOutServer = server->idServer();
        return server;
    }
    if (TMailSMTPServer *server = servers.FindServer(FidOutServer))
        return server;
    // Not listed yet: one attempt to load it, then a second lookup, which gives null when the load
    // brought nothing.
    servers.Load(FidOutServer);
    return servers.FindServer(FidOutServer);
}

TMailIdentityList &TMailAccount::Identities()
{
    if (!FIdentities) {
        // The list is bound to the account id at this moment, which is why LoadFromSQL drops it
        // after reading another id.
        FIdentities = std::make_unique<TMailIdentityList>(DB(), FidAccount);
        FIdentities->LoadAll();
    }
    return *FIdentities;
}

// Tries the listed identity, then loads it by id, then adds a new one. An id that leads nowhere is
// therefore replaced by the id of the new identity.
TMailIdentity *TMailAccount::DefIdentity()
{
    TMailIdentityList &identities = Identities();
    if (FidIdentity != 0) {
        if (TMailIdentity *identity = identities.FindIdentity(FidIdentity))
            return identity;
        identities.Load(FidIdentity);
        if (TMailIdentity *identity = identities.FindIdentity(FidIdentity))
            return identity;
    }
    TMailIdentity *identity = identities.AddNew();
    FidIdentity = identity->idIdentity();
    return identity;
}

// Goes from the narrowest match to the widest: the default identity's full From text, then its
// address or user name, then the whole identity list. Since it starts with DefIdentity, the call
// can create an identity when the account has none.
qint32 TMailAccount::FindIdentityID(const QString &Text)
{
    TMailIdentity *def = DefIdentity();
    if (def->FromText() == Text)
        return def->idIdentity();
    TIdEMailAddressList addresses;
    addresses.SetEMailAddresses(Text.toLower());
    if (addresses.Count() > 0) {
        // Only the first address of the text is looked at. The check for an empty name matters: a
        // bare address has no display name and would otherwise match a default identity whose user
        // name is empty too.
        const TIdEMailAddressItem &first = *addresses[0];
        if (def->Email() == first.Address || (!first.Name.isEmpty() && def->UserName() == first.Name))
            return def->idIdentity();
    }
    const int i = Identities().IndexOfIdentity(Text);
    return i >= 0 ? Identities().Get(i)->idIdentity() : 0;
}

TMailFolder *TMailAccount::FindFolder(qint64 idFolder)
{
    // 0 is the value of an empty slot, so no search is made for it.
    return idFolder == 0 ? nullptr : FFolders->FindFolder(idFolder);
}

int TMailAccount::FavoritesCount()
{
    int count = 0;
    for (int i = 0; i < FFolders->Count(); ++i)
        if (FFolders->Get(i)->Favorite())
            ++count;
    return count;
}

void TMailAccount::LoadFolders()
{
    FFolders->Load(FidAccount);
}

void TMailAccount::StoreFolders(bool InTransaction)
{
    FFolders->Store(InTransaction);
}

void TMailAccount::UpdateUnreadCount(qint64 idFolder)
{
    TDB &db = *DB();
    if (idFolder != 0) {
        TMailFolder *folder = FindFolder(idFolder);
        if (!folder)
            return;
        // Both counts from one pass over the folder's rows: a folder changes with every arriving
        // message, and a large one costs a scan per count.
        TSQL *sql = db.PrepareReadSQL(QStringLiteral("select count(idMessage),sum(case when Unread=1 then 1 "
                                                     "else 0 end) from MessageView where idFolder=:P0"));
        sql->Params()[0].SetAsInt64(idFolder);
        sql->ExecQuery();
        // The values have to be read before Close. The query has no group by, so it yields one row
        // even for a folder without messages.
        const int total = sql->Eof() ? 0 : sql->Fields(0).AsInteger();
        const int unread = sql->Eof() ? 0 : sql->Fields(1).AsInteger();
        sql->Close();
        folder->SetTotalCount(total);
        // A folder that does not show unread mail gets 0 here, whatever was counted, while its
        // total stays real. The account-wide query below filters on InToday instead.
        folder->SetUnreadCount(folder->ShowUnread() ? unread : 0);
        return;
    }
    // Everything is zeroed first because the unread query returns no row for a folder without
    // unread messages: its condition Unread=1 also drops the empty rows of the left join. A folder
    // that went from 3 unread to none would otherwise keep showing 3.
    for (int i = 0; i < FFolders->Count(); ++i) {
        FFolders->Get(i)->SetTotalCount(0);
        FFolders->Get(i)->SetUnreadCount(0);
    }
    // Runs a query giving folder id and count, and passes each count to the given setter. Rows of
    // folders that are not in the loaded list are skipped.
    const auto readCounts = [&](const QString &Text, void (TMailFolder::*Set)(int)) {
        TSQL *sql = db.PrepareReadSQL(Text);
        sql->Params()[0].SetAsInteger(FidAccount);
        sql->ExecQuery();
        while (!sql->Eof()) {
            if (TMailFolder *folder = FFolders->FindFolder(sql->Fields(0).AsInt64()))
                (folder->*Set)(sql->Fields(1).AsInteger());
            sql->Next();
        }
        sql->Close();
    };
    // Here the left join keeps empty folders, and count(idMessage) gives 0 for them because it
    // does not count nulls.
    readCounts(
        QStringLiteral("select F.idFolder,count(idMessage) from MailFolderView F left join MessageView M on "
                       "F.idFolder=M.idFolder where F.idAccount=:P0 group by F.idFolder"),
        &TMailFolder::SetTotalCount);
    readCounts(
        QStringLiteral("select F.idFolder,count(idMessage) from MailFolderView F left join MessageView M on "
                       "F.idFolder=M.idFolder where F.idAccount=:P0 and BIN_AND(InToday,2)=0 and Unread=1 "
                       "group by F.idFolder"),
        &TMailFolder::SetUnreadCount);
}

bool TMailAccount::IsOutboxEmpty()
{
    const qint32 outbox = GetSpecialFolders(mftOutbox);
    // Without an Outbox slot nothing can be waiting.
    if (outbox == 0)
        return true;
    TMessageList messages(DB());
    messages.LoadFromFolder(outbox, false);
    // With global folders several accounts can share one Outbox, so messages from addresses that
    // are not among this account's identities do not count.
    for (int i = 0; i < messages.Count(); ++i)
        if (Identities().IndexOfIdentity(messages.Get(i)->FromFull()) >= 0)
            return false;
    return true;
}

// Reads columns by position, so the order of the select list is part of the contract: 0 is the id,
// 1 the change stamp, 15 to 22 the special-folder slots, and the rest continues at 23.
void TMailAccount::LoadFromSQL(TIBSQL &Query)
{
    FidAccount = Query.Fields(0).AsInteger();
    FName = Query.Fields(2).AsUTF8String();
    FidIdentity = Query.Fields(3).AsInteger();
    FInProtocol = qint8(Query.Fields(4).AsInteger());
    FInServer = Query.Fields(5).AsString();
    FInPort = quint16(Query.Fields(6).AsInteger());
    FInSSL = qint8(Query.Fields(7).AsInteger());
    // A column without "|" is no login at all.
    FInLogin.clear();
    FInPass.clear();
    SplitSyncLogin(Query.Fields(8).AsString(), FInLogin, FInPass);
    FidOutServer = Query.Fields(9).AsInteger();
    FCheckStartup = Query.Fields(11).AsInteger() == 1;
    const int checkEvery = Query.Fields(12).AsInteger();
    // The sign carries the IDLE switch: 15 means IDLE on with 15, and -16 means IDLE off with 15,
    // since ~(-16) is 15. The complement is used rather than a minus because it can also mark 0,
    // as -1.
    FUseIdle = checkEvery >= 0;
    FCheckEvery = FUseIdle ? checkEvery : ~checkEvery;
    FLeaveMsg = Query.Fields(13).AsInteger();
    FUseGlobalFolders = Query.Fields(14).AsInteger() == 1;
    for (int t = 0; t < MailFolderTypeCount; ++t)
        FSpecialFolders[size_t(t)] = Query.Fields(15 + t).AsInteger();
    const int expanded = Query.Fields(23).AsInteger();
    // Bit 1 is the ordinary tree and bit 2 the favorites: 3 opens both, 2 only the favorites.
    FExpanded = expanded & 1;
    FExpandedInFav = expanded & 2;
    FIndex = Query.Fields(24).AsInteger();
    FInReceivingAll = Query.Fields(25).AsInteger() == 1;
    FEmptyTrashOnExit = Query.Fields(26).AsInteger() == 1;
    const int spamFilter = Query.Fields(27).AsInteger();
    // Here a negative value means on, the reverse of CheckEvery: -31 is filter on with 30 days, 30
    // is filter off with the 30 days remembered.
    FSpamFilter = spamFilter < 0;
    if (FSpamFilter)
        FSpamDeleteDays = ~spamFilter;
    else
        FSpamDeleteDays = spamFilter;
    FLastChanged = Query.Fields(1).AsDateTime();
    // The fields now equal the row, so both flags go down; a new object starts with FModified true
    // and would otherwise be written straight back.
    FModified = false;
    FSpecialFoldersModified = false;
    // Lists of another account's id would answer for the wrong account.
    FIdentities.reset();
}

void TMailAccount::bindParams(TIBSQL &Query, bool WithFolders) const
{
    TIBXSQLDA &params = Query.Params();
    // Found by name because positions differ between the statements: in the update without folder
    // columns P27 is the twentieth parameter, in the insert the twenty-eighth.
    const auto p = [&params](int n) -> TIBXSQLVAR & { return *params.ByName(QStringLiteral("P%1").arg(n)); };
    p(0).SetAsDateTime(FLastChanged);
    p(1).SetAsUTF8String(FName);
    p(2).SetAsInteger(FidIdentity);
    p(3).SetAsShort(FInProtocol);
    p(4).SetAsString(FInServer);
    p(5).SetAsInteger(FInPort);
    p(6).SetAsShort(FInSSL);
    p(7).SetAsString(JoinSyncLogin(FInLogin, FInPass));
    p(8).SetAsInteger(FidOutServer);
    p(9).SetAsShort(short(FTimeout));
    p(10).SetAsShort(FCheckStartup ? 1 : 0);
    // Exact reverse of the reading in LoadFromSQL: 15 with IDLE off is bound as -16. Change the
    // two together, as with Expanded and SpamFilter below.
    p(11).SetAsShort(short(FUseIdle ? FCheckEvery : ~FCheckEvery));
    p(12).SetAsShort(short(FLeaveMsg));
    p(13).SetAsShort(FUseGlobalFolders ? 1 : 0);
    p(14).SetAsShort(short((FExpandedInFav ? 2 : 0) + (FExpanded ? 1 : 0)));
    p(15).SetAsShort(short(FIndex));
    p(16).SetAsShort(FInReceivingAll ? 1 : 0);
    p(17).SetAsShort(FEmptyTrashOnExit ? 1 : 0);
    p(18).SetAsShort(short(FSpamFilter ? ~FSpamDeleteDays : FSpamDeleteDays));
    // Must agree with the statement text. The short update has no P19 to P26, and the lookup
    // result is dereferenced at once.
    if (WithFolders)
        for (int t = 0; t < MailFolderTypeCount; ++t)
            p(19 + t).SetAsInteger(FSpecialFolders[size_t(t)]);
    p(27).SetAsInteger(FidAccount);
}

void TMailAccount::Store(bool InTransaction)
{
    if (!FModified)
        return;
    TDB &db = *DB();
    TWriteTransaction transaction(db, 1, InTransaction);
    const QString folders =
        FSpecialFoldersModified
            ? QStringLiteral(",InboxFolder=:P19,OutboxFolder=:P20,SentFolder=:P21,DelFolder=:P22,"
                             "DraftsFolder=:P23,TemplatesFolder=:P24,SpamFolder=:P25,"
                             "ArchiveFolder=:P26")
            : QString();
    TSQL *update = db.PrepareWriteSQL(
        1,
        QStringLiteral("update MailAccountView set LastChanged=:P0,Name=:P1,idIdentity=:P2,InProtocol=:P3,"
                       "InServer=:P4,InPort=:P5,InSSL=:P6,InLogin=:P7,idOutServer=:P8,Timeout=:P9,"
                       "CheckStartup=:P10,CheckEvery=:P11,LeaveMsg=:P12,UseGlobalFolders=:P13,Expanded=:P14,"
                       "AccountIndex=:P15,InReceivingAll=:P16,EmptyTrashOnExit=:P17,SpamFilter=:P18%1 "
                       "where idAccount=:P27")
            .arg(folders));
    // The same flag chose the text above, so the names bound and the names in the statement agree.
    bindParams(*update, FSpecialFoldersModified);
    update->ExecQuery();
    // No row with this id yet, as for a new account: insert it instead.
    if (update->RowsAffected() == 0) {
        TSQL *insert = db.PrepareWriteSQL(
            1, QStringLiteral(
                   "insert into MailAccountView (LastChanged,Name,idIdentity,InProtocol,InServer,InPort,"
                   "InSSL,InLogin,idOutServer,Timeout,CheckStartup,CheckEvery,LeaveMsg,UseGlobalFolders,"
                   "Expanded,AccountIndex,InReceivingAll,EmptyTrashOnExit,SpamFilter,InboxFolder,"
                   "OutboxFolder,SentFolder,DelFolder,DraftsFolder,TemplatesFolder,SpamFolder,"
                   "ArchiveFolder,idAccount) values(:P0,:P1,:P2,:P3,:P4,:P5,:P6,:P7,:P8,:P9,:P10,:P11,"
                   ":P12,:P13,:P14,:P15,:P16,:P17,:P18,:P19,:P20,:P21,:P22,:P23,:P24,:P25,:P26,:P27)"));
        // The insert names all columns, so the slots are bound even if none of them was set.
        bindParams(*insert, true);
        insert->ExecQuery();
    }
    transaction.Commit();
    // Lowered only after the commit: if a statement raises, the account stays modified and a later
    // Store tries again.
    FModified = false;
    FSpecialFoldersModified = false;
}
