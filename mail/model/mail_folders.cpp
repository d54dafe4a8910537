/*
 * Keeps an account's mail folders as a flat list, in which idParent alone forms the tree, and
 * moves them between memory and MailFolderView. A folder's role is not stored with it: FolderType
 * compares its id with the account's special-folder slots, and Name, DeleteDays and HighFolderType
 * build on that. Setters mark a folder as changed, Store writes only marked ones, and LoadFromSQL
 * clears the marks. DeleteFolder writes to the database first and then brings the list into line.
 */
#include "mail/model/mail_folders.h"

#include "app/core/language.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/row_store.h"
#include "mail/model/mail_account.h"

namespace {

// Bounds every walk up the tree: a chain this long is broken data (a cycle).
constexpr int MaxFolderDepth = 1000;

// Three flags share the InToday column and two share NoInferiors. HideUnreadBit is stored
// inverted: InToday 5 = 1 + 4 loads as in Today, favorite and FShowUnread true, while 6 = 2 + 4
// loads as favorite with FShowUnread false.
constexpr int InTodayBit = 1;
constexpr int HideUnreadBit = 2;
constexpr int FavoriteBit = 4;
constexpr int NoInferiorsBit = 1;
constexpr int SystemFolderBit = 2;

bool isGmailContainerName(const QString &Subject)
{
    return Subject == QLatin1String("[Gmail]") || Subject == QLatin1String("[Google Mail]");
}

} // namespace

QString SpecialFolderName(int Type)
{
    return LangTextPart(6000, Type);
}

QString ShownFolderName(const QString &Name)
{
    return Name == QLatin1String("INBOX") ? QStringLiteral("Inbox") : Name;
}

// --- TMailFolder ---

TMailFolder::TMailFolder(TMailFolderList *List) : TQRVLItem(List, itMailFolder)
{
}

TMailFolderList *TMailFolder::FolderList() const
{
    return static_cast<TMailFolderList *>(FList);
}

TMailAccount *TMailFolder::Account() const
{
    return FList ? FolderList()->Account() : nullptr;
}

template <class T> void TMailFolder::change(T &Field, const T &Value)
{
    if (Field == Value)
        return;
    Field = Value;
    Touch();
}

TMailFolder *TMailFolder::parentFolder()
{
    // This is the stored parent, Gmail containers included; ParentFolder, with a capital P, is the
    // one that skips them.
    return static_cast<TMailFolder *>(Parent());
}

QString TMailFolder::Name()
{
    const int type = FolderType();
    return type >= 0 ? SpecialFolderName(type) : FSubject;
}

void TMailFolder::SetName(const QString &Value)
{
    // Both names are compared: writing the shown name of a special folder back unchanged would
    // otherwise put the translated text over FSubject.
    if (Name() == Value || FSubject == Value)
        return;
    FSubject = Value;
    Touch();
}

int TMailFolder::FolderType()
{
    if (IsGmailFolder())
        return GmailFolderType;
    if (TMailAccount *account = Account())
        for (int t = 0; t < MailFolderTypeCount; ++t)
            if (account->GetSpecialFolders(t) == FidItem)
                return t;
    return OrdinaryFolderType;
}

int TMailFolder::HighFolderType()
{
    // Climbs from the folder itself to the nearest one with a role: for Inbox/Bills/Paid the third
    // step returns mftInbox. Without one, the type of the last folder visited is returned.
    TMailFolder *folder = this;
    int type = OrdinaryFolderType;
    for (int step = 0; folder && step < MaxFolderDepth; ++step) {
        type = folder->FolderType();
        if (type >= 0)
            return type;
        folder = folder->parentFolder();
    }
    return type;
}

bool TMailFolder::IsGmailFolder()
{
    // Works on FSubject and must not call Name: Name asks FolderType, which asks this method, and
    // the calls would never end.
    if (isGmailContainerName(FSubject))
        return true;
    if (FSubject != QLatin1String("INBOX"))
        return false;
    TMailFolder *parent = parentFolder();
    return parent && parent != this && isGmailContainerName(parent->Subject());
}

TMailFolder *TMailFolder::ParentFolder()
{
    TMailFolder *parent = parentFolder();
    if (!parent || !parent->IsGmailFolder())
        return parent;
    // A folder below [Gmail]/INBOX is treated as a child of the account's Inbox; one directly
    // below [Gmail] counts as top level, hence null.
    TMailAccount *account = Account();
    if (account && parent->Name() == QLatin1String("INBOX"))
        return account->FindFolder(account->GetSpecialFolders(mftInbox));
    return nullptr;
}

int TMailFolder::Level()
{
    int level = 0;
    TMailFolder *folder = this;
    // Stops at a container, so [Gmail]/Work has level 0 and [Gmail]/Work/Bills level 1. A cycle is
    // cut off after 1000 steps and reported as level 0.
    for (TMailFolder *parent = parentFolder(); parent && !parent->IsGmailFolder();
         parent = folder->parentFolder()) {
        if (++level >= MaxFolderDepth)
            return 0;
        folder = parent;
    }
    return level;
}

QString TMailFolder::Path()
{
    // Gives the folder's place without its own name: C in B in A yields \A\B\, a top-level folder
    // just \. A missing parent or a cycle yields an empty string, which differs from the top
    // level.
    QString path = QStringLiteral("\\");
    QStringList names;
    TMailFolder *folder = this;
    while (!IsNoParentID(folder->idParent())) {
        TMailFolder *parent = folder->parentFolder();
        if (!parent || names.size() >= MaxFolderDepth)
            return QString();
        names.prepend(parent->Name());
        folder = parent;
    }
    for (const QString &name : names)
        path += name + u'\\';
    return path;
}

QString TMailFolder::ShownPath()
{
    // Unlike Path, this ends with the folder's own name, leaves containers out and, when a parent
    // is missing, returns what it has so far. [Gmail]/Work becomes Work.
    QString path = ShownFolderName(Name());
    TMailFolder *folder = this;
    for (int depth = 0; depth < MaxFolderDepth && !IsNoParentID(folder->idParent()); ++depth) {
        folder = folder->parentFolder();
        if (!folder)
            break;
        if (!folder->IsGmailFolder())
            path = ShownFolderName(folder->Name()) + u'/' + path;
    }
    return path;
}

std::vector<TMailFolder *> TMailFolder::Children()
{
    std::vector<TMailFolder *> children;
    if (!FList)
        return children;
    for (int i = 0; i < FList->Count(); ++i) {
        auto *folder = static_cast<TMailFolder *>(FList->Get(i));
        // Leaving itself out keeps a folder that is its own parent from recursing without end in
        // SetShowUnread and HasFavSubFolder.
        if (folder != this && folder->idParent() == FidItem)
            children.push_back(folder);
    }
    return children;
}

void TMailFolder::SetExpanded(bool Value)
{
    change(FExpanded, Value);
}

void TMailFolder::SetInToday(bool Value)
{
    change(FInToday, Value);
}

void TMailFolder::SetNoInferiors(bool Value)
{
    change(FNoInferiors, Value);
}

void TMailFolder::SetAutoArchive(bool Value)
{
    change(FAutoArchive, Value);
}

void TMailFolder::SetFavorite(bool Value)
{
    change(FFavorite, Value);
}

void TMailFolder::SetSystemFolder(bool Value)
{
    change(FSystemFolder, Value);
}

int TMailFolder::DeleteDays()
{
    // The spam folder's limit belongs to the account; FDeleteDays answers for the others and for a
    // folder without an account.
    TMailAccount *account = Account();
    if (account && FolderType() == mftSpam)
        return account->SpamDeleteDays();
    return FDeleteDays;
}

void TMailFolder::SetDeleteDays(int Value)
{
    TMailAccount *account = Account();
    if (account && FolderType() == mftSpam)
        account->SetSpamDeleteDays(Value);
    change(FDeleteDays, Value);
}

void TMailFolder::SetSyncType(int Value)
{
    if (FSyncType == Value)
        return;
    // Keeps a non-negative folder from sitting under a negative parent. With A/B/C all at -1,
    // setting C to 2 first raises B to 0, which in turn raises A to 0. Setting A back to -1 takes
    // B and C down with it. Changes between non-negative values leave relatives alone.
    if (FSyncType < 0) {
        TMailFolder *parent = parentFolder();
        if (parent && parent != this && parent->SyncType() < 0)
            parent->SetSyncType(0);
    } else if (Value < 0) {
        for (TMailFolder *child : Children())
            child->SetSyncType(-1);
    }
    FSyncType = Value;
    Touch();
}

void TMailFolder::SetShowUnread(bool Value)
{
    // The value is passed on even if this folder already has it, as its children may differ.
    change(FShowUnread, Value);
    for (TMailFolder *child : Children())
        child->SetShowUnread(Value);
}

bool TMailFolder::HasFavSubFolder()
{
    for (TMailFolder *child : Children())
        if (child->Favorite() || child->HasFavSubFolder())
            return true;
    return false;
}

void TMailFolder::LoadFromSQL(TIBSQL &Query)
{
    // Columns are read by position, in the order of LoadFieldList. The fields are assigned
    // directly, since setters would mark the folder as changed and SetDeleteDays could alter the
    // account.
    SetidItem(Query.Fields(0).AsInt64());
    FidParent = Query.Fields(1).AsInt64();
    FLastChanged = Query.Fields(2).AsDateTime();
    FSubject = FSubjectOrig = Query.Fields(3).AsUTF8String();
    FIndex = Query.Fields(4).AsInteger();
    FExpanded = Query.Fields(5).AsInteger() == 1;
    FSyncType = Query.Fields(6).AsInteger();
    const int inToday = Query.Fields(7).AsInteger();
    FInToday = inToday & InTodayBit;
    FShowUnread = !(inToday & HideUnreadBit);
    FFavorite = inToday & FavoriteBit;
    const int noInferiors = Query.Fields(8).AsInteger();
    FNoInferiors = noInferiors & NoInferiorsBit;
    FSystemFolder = noInferiors & SystemFolderBit;
    const int deleteDays = Query.Fields(9).AsInteger();
    // The sign carries the auto-archive flag: -30 means on with 30 days, 30 means off with 30
    // days. Store puts the sign back.
    FAutoArchive = deleteDays <= 0;
    FDeleteDays = qAbs(deleteDays);
    FModified = false;
    FUserDataModified = false;
    FIsStored = true;
}

void TMailFolder::Store(bool InTransaction)
{
    if (!FModified && !FUserDataModified)
        return;
    TDB &db = *FList->DB();
    TWriteTransaction tr(db, 1, InTransaction);
    const qint32 idAccount = Account() ? Account()->idAccount() : 0;
    UpdateElseInsert(
        db,
        QStringLiteral("update MailFolderView set idParent=:P0,idAccount=:P1,LastChanged=:P2,Name=:P3,"
                       "FolderIndex=:P4,Expanded=:P5,SyncType=:P6,InToday=:P7,NoInferiors=:P8,DeleteDays=:P9 "
                       "where idFolder=:P10"),
        QStringLiteral("insert into MailFolderView (idParent,idAccount,LastChanged,Name,FolderIndex,Expanded,"
                       "SyncType,InToday,NoInferiors,DeleteDays,idFolder) "
                       "values(:P0,:P1,:P2,:P3,:P4,:P5,:P6,:P7,:P8,:P9,:P10)"),
        [&](TSQL &Query) {
            TIBXSQLDA &p = Query.Params();
            p[0].SetAsInt64(FidParent);
            p[1].SetAsInteger(idAccount);
            p[2].SetAsDateTime(FLastChanged);
            p[3].SetAsUTF8String(FSubject);
            p[4].SetAsShort(short(FIndex));
            p[5].SetAsShort(FExpanded ? 1 : 0);
            p[6].SetAsShort(short(FSyncType));
            p[7].SetAsShort(short((FInToday ? InTodayBit : 0) | (FShowUnread ? 0 : HideUnreadBit) |
                                  (FFavorite ? FavoriteBit : 0)));
            p[8].SetAsShort(
                short((FNoInferiors ? NoInferiorsBit : 0) | (FSystemFolder ? SystemFolderBit : 0)));
            p[9].SetAsShort(short(FAutoArchive ? -FDeleteDays : FDeleteDays));
            p[10].SetAsInt64(FidItem);
        });
    tr.Commit();
    // Comes after the commit, so a write that throws leaves the folder marked for another try.
    FSubjectOrig = FSubject;
    FModified = false;
    FUserDataModified = false;
    FIsStored = true;
}

// --- TMailFolderList ---

TMailFolderList::TMailFolderList(TDB *DB, TMailAccount *Account)
    : TQRVLItemList(DB, itMailFolder), FAccount(Account)
{
}

const QString &TMailFolderList::LoadFieldList()
{
    // Adding a field means adding its read in TMailFolder::LoadFromSQL at the same position; the
    // existing numbers stay valid only if it goes at the end.
    static const QString fields = QStringLiteral(
        "idFolder,idParent,LastChanged,Name,FolderIndex,Expanded,SyncType,InToday,NoInferiors,DeleteDays");
    return fields;
}

TMailFolder *TMailFolderList::AddNew()
{
    return static_cast<TMailFolder *>(Add(std::make_unique<TMailFolder>(this)));
}

TMailFolder *TMailFolderList::AddFromSQL(TIBSQL &Query)
{
    TMailFolder *folder = AddNew();
    folder->LoadFromSQL(Query);
    return folder;
}

void TMailFolderList::LoadFromSQL(TIBSQL &Query)
{
    while (!Query.Eof()) {
        AddFromSQL(Query);
        Query.Next();
    }
    Query.Close();
}

void TMailFolderList::Load(qint32 idAccount)
{
    Clear();
    TSQL *sql = DB()->PrepareReadSQL(
        QStringLiteral("select %1 from MailFolderView where idAccount=:P0").arg(LoadFieldList()));
    sql->Params()[0].SetAsInteger(idAccount);
    sql->ExecQuery();
    LoadFromSQL(*sql);
}

void TMailFolderList::Store(bool InTransaction)
{
    if (Count() == 0)
        return;
    TWriteTransaction tr(*DB(), 1, InTransaction);
    for (int i = 0; i < Count(); ++i)
        Get(i)->Store(true);
    tr.Commit();
}

void TMailFolderList::DeleteFolder(qint64 idFolder)
{
    const int index = IndexOfItem(idFolder);
    if (index < 0)
        return;
    TMailFolder *folder = Get(index);
    const qint32 deleted = FAccount ? FAccount->GetSpecialFolders(mftDeletedItems) : 0;
    TDB &db = *DB();
    // The folder is deleted for good if the account has no Deleted Items folder or the folder
    // already lies in it; otherwise it is only moved there. Without an account deleted is 0, so
    // FAccount is not null beyond this branch.
    if (deleted == 0 || folder->HasParent(deleted)) {
        db.ExecWriteSQL(1, QStringLiteral("delete from MailFolderView where idFolder=:P0"), idFolder, false);
        // The database took the subtree with it; no caller may keep the folder after this call.
        RemoveChildren(idFolder);
        // The index is looked up again because removing children can shift positions: with one
        // child at 2, a folder at 5 is now at 4.
        Delete(IndexOfItem(idFolder));
        return;
    }
    const int type = folder->FolderType();
    if (type == mftTemplates || type == mftArchive) {
        // The shown name depends on the slot, so it is fetched now and written into the row; once
        // the slot is 0, the folder would fall back to its old subject. Other folders keep their
        // slot and name when moved.
        const QString name = SpecialFolderName(type);
        TWriteTransaction tr(db, 1);
        TSQL *account = db.PrepareWriteSQL(
            1, QStringLiteral(
                   "update MailAccountView set LastChanged=current_timestamp,%1=0 where idAccount=:P0")
                   .arg(QLatin1String(SpecialFolderColumns[type])));
        account->Params()[0].SetAsInteger(FAccount->idAccount());
        account->ExecQuery();
        TSQL *move = db.PrepareWriteSQL(
            1, QStringLiteral("update MailFolderView set idParent=:P0,"
                              "LastChanged=current_timestamp,Name=:P1 where idFolder=:P2"));
        move->Params()[0].SetAsInteger(deleted);
        move->Params()[1].SetAsUTF8String(name);
        move->Params()[2].SetAsInt64(idFolder);
        move->ExecQuery();
        // One commit covers both updates, so the slot is not cleared in the database without the
        // move.
        tr.Commit();
        FAccount->ClearStoredSpecialFolder(type);
        folder->LoadStoredSubject(name);
    } else {
        TWriteTransaction tr(db, 1);
        TSQL *move = db.PrepareWriteSQL(
            1,
            QStringLiteral(
                "update MailFolderView set idParent=:P0,LastChanged=current_timestamp where idFolder=:P1"));
        move->Params()[0].SetAsInteger(deleted);
        move->Params()[1].SetAsInt64(idFolder);
        move->ExecQuery();
        tr.Commit();
    }
    // Both kinds of move end here, after their commit, so a write that throws leaves the folder at
    // its old place in the list.
    folder->LoadStoredParent(deleted);
}
