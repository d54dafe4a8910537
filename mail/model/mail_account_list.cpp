/*
 * Fills a list with accounts from the database and answers lookups, sums and default-account
 * questions over it. LoadAll and Load both end in loadRows, which appends one account per row;
 * LoadFolders comes after them, because it hands folder rows only to accounts already listed. The
 * list owns its accounts through unique_ptr, so a returned pointer survives growth and reordering
 * of the vector but not Clear or DeleteAccount. Batch writes share one transaction and one commit.
 */
#include "mail/model/mail_account_list.h"

#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/kind_enabled.h"
#include "items/core/row_store.h"

#include <algorithm>
#include <numeric>

namespace {

const QString AccountLoadFields = QStringLiteral(
    "idAccount,LastChanged,Name,idIdentity,InProtocol,InServer,InPort,InSSL,InLogin,idOutServer,Timeout,"
    "CheckStartup,CheckEvery,LeaveMsg,UseGlobalFolders,InboxFolder,OutboxFolder,SentFolder,DelFolder,"
    "DraftsFolder,TemplatesFolder,SpamFolder,ArchiveFolder,Expanded,AccountIndex,InReceivingAll,"
    "EmptyTrashOnExit,SpamFilter");

// Goes through MailAccountView instead of reading the parameter alone, so a stored choice whose
// account has been deleted yields no row.
const QString StoredDefaultAccountSQL = QStringLiteral(
    "select idAccount from MailAccountView where idAccount=(select MailDefAccount from ParamView)");

} // namespace

TMailAccountList::~TMailAccountList() = default;

int TMailAccountList::IndexOfAccount(qint32 idAccount) const
{
    // The direction matters when Load has appended an id that was already listed: the later copy
    // is found, not the older one.
    for (int i = Count() - 1; i >= 0; --i)
        if (Get(i)->idAccount() == idAccount)
            return i;
    return -1;
}

TMailAccount *TMailAccountList::FindAccount(qint32 idAccount) const
{
    const int i = IndexOfAccount(idAccount);
    return i < 0 ? nullptr : Get(i);
}

TMailAccount *TMailAccountList::AddNew()
{
    auto account = std::make_unique<TMailAccount>(this);
    account->SetIndex(Count());
    m_items.push_back(std::move(account));
    // The local pointer is empty after the move, so the result has to come from the vector.
    return m_items.back().get();
}

void TMailAccountList::loadRows(TIBSQL &Query)
{
    while (!Query.Eof()) {
        AddNew()->LoadFromSQL(Query);
        Query.Next();
    }
    Query.Close();
}

void TMailAccountList::LoadAll()
{
    Clear();
    loadRows(
        *FDB->ExecReadSQL(QStringLiteral("select %1 from MailAccountView order by AccountIndex,idAccount")
                              .arg(AccountLoadFields)));
}

// With ClearList false an id already listed is added a second time, which is why GlobalFolders and
// DefAccount call FindAccount first.
void TMailAccountList::Load(qint32 idAccount, bool ClearList)
{
    if (ClearList)
        Clear();
    TSQL *sql = FDB->PrepareReadSQL(
        QStringLiteral("select %1 from MailAccountView where idAccount=:P0").arg(AccountLoadFields));
    sql->Params()[0].SetAsInteger(idAccount);
    sql->ExecQuery();
    loadRows(*sql);
}

void TMailAccountList::LoadFolders()
{
    if (m_items.empty())
        return;
    for (const auto &account : m_items)
        account->Folders().Clear();
    const QString &fields = TMailFolderList::LoadFieldList();
    TSQL *sql = FDB->ExecReadSQL(QStringLiteral("select %1,idAccount from MailFolderView").arg(fields));
    // idAccount follows the shared field list, so its position comes from counting commas: ten
    // fields have nine commas, and 9 + 1 = 10 is the zero-based index of the eleventh column. The
    // result stays right when LoadFieldList grows.
    const int accountColumn = int(fields.count(u',')) + 1;
    while (!sql->Eof()) {
        if (TMailAccount *account = FindAccount(sql->Fields(accountColumn).AsInteger()))
            account->Folders().AddFromSQL(*sql);
        sql->Next();
    }
    sql->Close();
}

void TMailAccountList::Store()
{
    if (m_items.empty())
        return;
    // Passing true tells each account that a transaction is already open. The commit comes after
    // the last account, so an exception on the way leaves no part of the batch committed.
    TWriteTransaction tr(*FDB, 1);
    for (const auto &account : m_items)
        account->Store(true);
    tr.Commit();
}

void TMailAccountList::StoreFolders()
{
    TWriteTransaction tr(*FDB, 1);
    for (const auto &account : m_items)
        account->StoreFolders(true);
    tr.Commit();
}

void TMailAccountList::DeleteAccount(qint32 idAccount)
{
    // The row goes first: if that write throws, the entry stays in the list. Erasing the entry
    // destroys the account, so pointers to it are invalid afterwards.
    FDB->ExecWriteSQL(1, QStringLiteral("delete from MailAccountView where idAccount=:P0"), idAccount, false);
    const int i = IndexOfAccount(idAccount);
    if (i >= 0)
        m_items.erase(m_items.begin() + i);
}

TMailAccount *TMailAccountList::GlobalFolders()
{
    if (TMailAccount *account = FindAccount(GlobalFoldersAccountID))
        return account;
    Load(GlobalFoldersAccountID, false);
    if (TMailAccount *account = FindAccount(GlobalFoldersAccountID))
        return account;
    // Reached when neither the list nor the database has the account. The id is set before
    // anything is stored, because each folder row carries its account's id.
    TMailAccount *account = AddNew();
    account->LoadidAccount(GlobalFoldersAccountID);
    account->CreateDefaultFolders();
    TWriteTransaction tr(*FDB, 1);
    account->Store(true);
    account->StoreFolders(true);
    tr.Commit();
    return account;
}

TMailAccount *TMailAccountList::DefAccount()
{
    const qint32 id = FDB->ReadFieldAsInteger(StoredDefaultAccountSQL);
    if (id != 0) {
        if (TMailAccount *account = FindAccount(id))
            return account;
        Load(id, false);
        if (TMailAccount *account = FindAccount(id))
            return account;
    }
    if (m_items.empty())
        return nullptr;
    // Ids 1 and 2 are built in, so the first id above 2 is a real account. With ids 2, 1, 7, 9 the
    // result is 7; with only 2 and 1 the fallback below returns 1, the last entry.
    for (const auto &account : m_items)
        if (account->idAccount() > AllInboxesAccountID)
            return account.get();
    return m_items.back().get();
}

TMailFolder *TMailAccountList::FindFolder(qint64 idFolder) const
{
    for (const auto &account : m_items)
        if (TMailFolder *folder = account->FindFolder(idFolder))
            return folder;
    return nullptr;
}

int TMailAccountList::AllInboxesTotalCount() const
{
    int total = 0;
    for (const auto &account : m_items)
        for (int i = 0; i < account->Folders().Count(); ++i)
            if (account->Folders().Get(i)->FolderType() == mftInbox)
                total += account->Folders().Get(i)->TotalCount();
    return total;
}

int TMailAccountList::AllInboxesUnreadCount() const
{
    int unread = 0;
    for (const auto &account : m_items)
        for (int i = 0; i < account->Folders().Count(); ++i)
            if (account->Folders().Get(i)->FolderType() == mftInbox)
                unread += account->Folders().Get(i)->UnreadCount();
    return unread;
}

TMailAccount *TMailAccountList::AddAllInboxes()
{
    TMailAccount *account = AddNew();
    account->LoadidAccount(AllInboxesAccountID);
    account->SetInReceivingAll(false);
    // Moves the entry just appended to the front: A, B, X becomes X, A, B. The Index values of the
    // accounts are not renumbered by this.
    std::rotate(m_items.begin(), m_items.end() - 1, m_items.end());
    return account;
}

QString TMailAccountList::GetPartEMails()
{
    QStringList addresses;
    for (const auto &account : m_items) {
        TMailIdentityList &identities = account->Identities();
        for (int i = 0; i < identities.Count(); ++i)
            addresses << identities.Get(i)->Email().toLower();
    }
    return addresses.join(u',');
}

// --- TMailFolderView ---

TMailFolderView::TMailFolderView(TDB *DB)
    : TView(DB, MailFolderViewID), FAccounts(std::make_unique<TMailAccountList>(DB))
{
}

TMailFolderView::~TMailFolderView() = default;

int TMailFolderView::FavoritesCount() const
{
    int count = 0;
    for (int i = 0; i < FAccounts->Count(); ++i)
        count += FAccounts->Get(i)->FavoritesCount();
    return count;
}

int CompareMailFoldersByIndex(TMailFolder *A, TMailFolder *B)
{
    // Level decides first: a folder at level 0, Index 9 against one at level 1, Index 0 gives 0 -
    // 1 = -1 and sorts before it.
    const int levels = A->Level() - B->Level();
    return levels != 0 ? levels : A->Index() - B->Index();
}

void TMailFolderView::Sort()
{
    for (int a = 0; a < FAccounts->Count(); ++a) {
        TMailFolderList &folders = FAccounts->Get(a)->Folders();
        // Sorts positions, not folders, so folders.Get keeps addressing an unchanged list until
        // Reorder applies the finished order. Folders equal in level and Index keep their
        // sequence.
        std::vector<int> order(size_t(folders.Count()));
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&folders](int x, int y) {
            return CompareMailFoldersByIndex(folders.Get(x), folders.Get(y)) < 0;
        });
        folders.Reorder(order);
    }
}

QString TMailFolderView::GetFieldName(qint32 idField)
{
    Q_UNUSED(idField);
    return QString();
}

void *TMailFolderView::DataItem(int Index) const
{
    Q_UNUSED(Index);
    return nullptr;
}

void TMailFolderView::ReorderData(const std::vector<int> &Order)
{
    Q_UNUSED(Order);
}

// --- default account ---

qint32 ReadDefaultMailAccountId(TDB *DB)
{
    if (!DB || !ItemKindEnabled(itMessage) || !DB->Connected())
        return 0;
    const qint32 stored = DB->ReadFieldAsInteger(StoredDefaultAccountSQL);
    if (stored != 0)
        return stored;
    TMailAccountList accounts(DB);
    accounts.LoadAll();
    if (accounts.Count() == 0)
        return 0;
    qint32 id = accounts.Get(0)->idAccount();
    // The global folders are passed over only if another account exists: ids 1, 5 give 5, while 1
    // alone gives 1.
    if (id == GlobalFoldersAccountID && accounts.Count() > 1)
        id = accounts.Get(1)->idAccount();
    if (id != 0) {
        // A user who never opened the mail module has no parameter row yet: the choice would
        // otherwise be lost and made again on every call.
        TWriteTransaction tr(*DB, 1);
        UpdateElseInsert(*DB, QStringLiteral("update ParamView set MailDefAccount=:P0"),
                         QStringLiteral("insert into ParamView (MailDefAccount) values(:P0)"),
                         [id](TSQL &Query) { Query.Params()[0].SetAsInteger(id); });
        tr.Commit();
    }
    return id;
}

bool HasMailAccount(TDB *DB, bool CanSend)
{
    if (!DB || !ItemKindEnabled(itMessage))
        return false;
    // This call may store a first choice, so even this yes-or-no question can write to the
    // database.
    const qint32 id = ReadDefaultMailAccountId(DB);
    TMailAccountList accounts(DB);
    accounts.Load(id, true);
    TMailAccount *account = accounts.FindAccount(id);
    if (!account)
        return false;
    // InProtocol 0 passes without an Outbox; any other protocol needs its Outbox slot filled,
    // since 0 there means none.
    return !CanSend || account->InProtocol() == 0 || account->GetSpecialFolders(mftOutbox) != 0;
}

bool IsAccountOutboxEmpty(TDB *DB, qint32 idAccount)
{
    TMailAccountList accounts(DB);
    accounts.Load(idAccount, true);
    TMailAccount *account = accounts.FindAccount(idAccount);
    // A missing account also gives false, so false does not prove that messages are waiting.
    return account && account->IsOutboxEmpty();
}
