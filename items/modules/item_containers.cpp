#include "items/modules/item_containers.h"

#include "items/core/item_rows_by_id.h"
#include "items/core/item_services.h"
#include "items/modules/calendars.h"
#include "items/modules/notes.h"

#include "app/core/language.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

namespace {

// New containers are dated 1 January 2001 until they are changed.
const TDateTime NewContainerDate = qrvl::EncodeDate(2001, 1, 1);

} // namespace

// --- TTreeInfo ---

TTreeInfo::TTreeInfo(TTreeInfoList *List, TItemType ItemType)
    : TModuleItem(List, ItemType), FidAccount(List ? List->DefaultidAccount() : 1)
{
}

bool TTreeInfo::NetworkReadOnly() const
{
    return TModuleItem::NetworkReadOnly() || FSubs;
}

bool TTreeInfo::StatusReadOnly() const
{
    return TModuleItem::StatusReadOnly() || FSubs;
}

void TTreeInfo::SetidAccount(qint32 Value)
{
    if (Value == FidAccount)
        return;
    DoBeforeChange();
    FidAccount = Value;
    Touch();
}

void TTreeInfo::SetName(const QString &Value)
{
    SetStoredValue(FSubject, Value);
}

void TTreeInfo::SetColor(qint32 Value)
{
    if (NetworkReadOnly() || Value == FColor)
        return;
    FColor = Value;
    Touch();
}

void TTreeInfo::SetSelectedItem(qint64 Value)
{
    SetUserValue(FSelectedItem, Value);
}

void TTreeInfo::Assign(TQRVLItem &Item, bool FullCopy)
{
    if (NetworkReadOnly() && !FullCopy)
        return;
    auto &source = static_cast<TTreeInfo &>(Item);
    FSubject = source.FSubject;
    SetColor(source.FColor);
    TModuleItem::Assign(Item, FullCopy);
}

void TTreeInfo::LoadFromSQL(TIBSQL &Query)
{
    FidItem = Query.Fields(0).AsInteger();
    FLastChanged = Query.Fields(1).AsDateTime();
    QString name = Query.Fields(2).AsUTF8String();
    FSubs = name.startsWith(QLatin1String(SubscriptionPrefix));
    if (FSubs)
        name.remove(0, int(sizeof(SubscriptionPrefix)) - 1);
    LoadSubject(name, QString());
    FColor = Query.Fields(3).AsInteger();
    FSelectedItem = Query.Fields(4).AsInt64();
    FIndex = Query.Fields(5).AsInteger();
    LoadBaseFields(0, quint64(Query.Fields(7).AsInt64()), quint64(Query.Fields(8).AsInt64()),
                   Query.Fields(6).AsInteger());
    FidAccount = Query.Fields(9).AsInteger();
    FModified = FUserDataModified = false;
    FIsStored = true;
}

void TTreeInfo::BindStoreParams(TIBSQL &Query)
{
    Query.Params()[0].SetAsDateTime(FLastChanged);
    Query.Params()[1].SetAsUTF8String(FSubs ? QLatin1String(SubscriptionPrefix) + FSubject : FSubject);
    Query.Params()[2].SetAsInteger(FColor);
    Query.Params()[3].SetAsInt64(qint64(FReadAccess));
    Query.Params()[4].SetAsInt64(qint64(FWriteAccess));
    Query.Params()[5].SetAsInteger(FidAccount);
    Query.Params()[6].SetAsInt64(FidItem);
    Query.ExecQuery();
}

void TTreeInfo::BindUserDataParams(TIBSQL &Query)
{
    Query.Params()[0].SetAsInt64(FSelectedItem);
    Query.Params()[1].SetAsShort(qint16(FIndex));
    Query.Params()[2].SetAsInt64(FidItem);
    Query.ExecQuery();
}

void TTreeInfo::Store(bool InTransaction)
{
    if (!FModified && !FUserDataModified)
        return;
    TDB *db = FList->DB();
    TWriteTransaction transaction(*db, 1, InTransaction);
    if (FModified) {
        TSQL *sql = db->PrepareWriteSQL(1, FList->FStoreUpdSQL);
        BindStoreParams(*sql);
        if (sql->RowsAffected() == 0)
            BindStoreParams(*db->PrepareWriteSQL(1, FList->FStoreNewSQL));
        FModified = false;
        FIsStored = true;
    }
    if (FUserDataModified) {
        TSQL *sql = db->PrepareWriteSQL(1, FList->FUserDataUpdSQL);
        BindUserDataParams(*sql);
        if (sql->RowsAffected() == 0)
            BindUserDataParams(*db->PrepareWriteSQL(1, FList->FUserDataNewSQL));
        FUserDataModified = false;
    }
    transaction.Commit();
}

// --- TTreeInfoList ---

TTreeInfoList::TTreeInfoList(TDB *DB, TItemType ItemType) : TQRVLItemList(DB, ItemType)
{
}

TTreeInfo *TTreeInfoList::AddNew()
{
    QStringList names;
    for (int i = 0; i < Count(); ++i)
        names << Items(i)->Name();
    auto tree = std::make_unique<TTreeInfo>(this, ItemType());
    tree->LoadSubject(NextCalendarName(names, FNewName), QString());
    if (Count() > 0)
        tree->SetIndex(Items(Count() - 1)->Index() + 1);
    tree->FCreated = tree->FLastChanged = NewContainerDate;
    return static_cast<TTreeInfo *>(Add(std::move(tree)));
}

void TTreeInfoList::Load()
{
    LoadAll();
}

void TTreeInfoList::Load(const QString &IDs)
{
    const QList<qint64> ids = ParseIDList(IDs);
    if (ids.isEmpty())
        return;
    TSQL *sql = DB()->ExecReadSQL(
        QStringLiteral("select %1 from %2 where %3 in(%4)")
            .arg(FLoadFields, FLoadTable, QLatin1String(ItemIDFields[ItemType()]), IDListToText(ids)));
    LoadFromSQL(*sql);
}

void TTreeInfoList::LoadAccount(qint32 idAccount)
{
    FDefaultidAccount = idAccount;
    TSQL *sql = DB()->PrepareReadSQL(QStringLiteral("select %1 from %2 where idAccount=:P0 order by %3")
                                         .arg(FLoadFields, FLoadTable, FOrderBy));
    sql->Params()[0].SetAsInteger(idAccount);
    sql->ExecQuery();
    LoadFromSQL(*sql);
}

void TTreeInfoList::LoadFromSQL(TIBSQL &Query)
{
    Clear();
    while (!Query.Eof()) {
        // The whole mask: a container shared only with users of the upper bits is not private.
        if (LoadPrivate() || Query.Fields(7).AsInt64() != 0) {
            auto tree = std::make_unique<TTreeInfo>(this, ItemType());
            tree->LoadFromSQL(Query);
            Add(std::move(tree));
        }
        Query.Next();
    }
    Query.Close();
}

void TTreeInfoList::Store(bool InTransaction)
{
    StoreListItems(*this, InTransaction);
}

void TTreeInfoList::TrashContents(const QList<qint64> &Containers)
{
    std::unique_ptr<TQRVLItemList> contents = CreateContentList();
    if (!contents)
        return;
    if (OnBeforeChange)
        contents->OnBeforeChange = OnBeforeChange;
    if (OnStore)
        contents->OnStore = OnStore;
    if (OnDelete)
        contents->OnDelete = OnDelete;
    contents->LoadAll();
    const TItemType kind = contents->ItemType();
    TSQL *sql = DB()->PrepareWriteSQL(
        1, QStringLiteral("update %1 set Status=1,Deleted=current_timestamp,"
                          "Path=:P0 where %2=:P1")
               .arg(QLatin1String(ItemEditViews[kind]), QLatin1String(ItemIDFields[kind])));
    // From the last to the first; a deletion takes the item's loaded children along.
    for (int i = contents->Count() - 1; i >= 0; --i) {
        if (i >= contents->Count())
            continue;
        TQRVLItem *item = contents->Get(i);
        if (Containers.contains(ContainerOf(item)))
            contents->DeleteItem(item, true, true, sql);
    }
}

void TTreeInfoList::DeleteItem(TQRVLItem *Item, bool ToTrash, bool InTransaction, TSQL *ASQL)
{
    if (Item)
        DeleteItem(Item->idItem(), ToTrash, InTransaction, ASQL);
}

void TTreeInfoList::DeleteItem(qint64 idItem, bool ToTrash, bool InTransaction, TSQL *ASQL)
{
    const bool toTrash = ToTrash && ItemModelSettings().TrashEnabled;
    TQRVLItem *tree = FindItem(idItem);
    if (!tree || tree->ReadOnly())
        return;
    if (OnDelete)
        OnDelete(tree);
    TWriteTransaction transaction(*DB(), 1, InTransaction);
    if (toTrash)
        TrashContents({idItem});
    TSQL *sql = ASQL ? ASQL
                     : DB()->PrepareWriteSQL(1, QStringLiteral("delete from %1 where %2=:P0")
                                                    .arg(QLatin1String(ItemEditViews[ItemType()]),
                                                         QLatin1String(ItemIDFields[ItemType()])));
    sql->Params()[0].SetAsInt64(idItem);
    sql->ExecQuery();
    transaction.Commit();
    const int at = IndexOfItem(idItem);
    if (at >= 0)
        Delete(at);
}

void TTreeInfoList::DeleteItems(const QString &IDs, bool ToTrash, bool InTransaction)
{
    const bool toTrash = ToTrash && ItemModelSettings().TrashEnabled;
    const QStringList entries = SplitCommaText(IDs);
    QList<qint64> remaining;
    for (int i = entries.size() - 1; i >= 0; --i) {
        TQRVLItem *tree = FindItem(entries.at(i).trimmed().toInt());
        if (!tree || tree->ReadOnly())
            continue;
        if (OnDelete)
            OnDelete(tree);
        remaining.prepend(tree->idItem());
    }
    if (remaining.isEmpty())
        return;
    TWriteTransaction transaction(*DB(), 1, InTransaction);
    if (toTrash)
        TrashContents(remaining);
    TSQL *sql = DB()->PrepareWriteSQL(
        1, QStringLiteral("delete from %1 where %2=:P0")
               .arg(QLatin1String(ItemEditViews[ItemType()]), QLatin1String(ItemIDFields[ItemType()])));
    for (qint64 id : remaining) {
        sql->Params()[0].SetAsInt64(id);
        sql->ExecQuery();
    }
    transaction.Commit();
    for (qint64 id : remaining) {
        const int at = IndexOfItem(id);
        if (at >= 0)
            Delete(at);
    }
}

// --- TNoteTreeInfoList ---

TNoteTreeInfoList::TNoteTreeInfoList(TDB *DB) : TTreeInfoList(DB, itNoteTree)
{
    FLoadTable = QStringLiteral("NoteTreeFullView");
    FLoadFields = QStringLiteral(
        "idNoteTree,LastChanged,Name,Color,SelectedNote,TreeIndex,idEditor,ReadAccess,WriteAccess,idAccount");
    FNewName = LangText(1926) + u' ';
    FOrderBy = QStringLiteral("TreeIndex");
    FStoreUpdSQL =
        QStringLiteral("update NoteTreeEditView set LastChanged=:P0,Name=:P1,Color=:P2,ReadAccess=:P3,"
                       "WriteAccess=:P4,idAccount=:P5 where idNoteTree=:P6");
    FStoreNewSQL =
        QStringLiteral("insert into NoteTreeEditView (LastChanged,Name,Color,ReadAccess,WriteAccess,"
                       "idAccount,idNoteTree) values(:P0,:P1,:P2,:P3,:P4,:P5,:P6)");
    FUserDataUpdSQL =
        QStringLiteral("update NoteTreeUserDataView set SelectedNote=:P0,TreeIndex=:P1 where idNoteTree=:P2");
    FUserDataNewSQL = QStringLiteral(
        "insert into NoteTreeUserDataView (SelectedNote,TreeIndex,idNoteTree) values(:P0,:P1,:P2)");
}

std::unique_ptr<TQRVLItemList> TNoteTreeInfoList::CreateContentList()
{
    return std::make_unique<TNoteList>(DB(), false);
}

qint64 TNoteTreeInfoList::ContainerOf(TQRVLItem *Item) const
{
    return static_cast<TNote *>(Item)->idTree();
}

qint32 EnsureDefaultContainer(TTreeInfoList &List, qint32 idAccount, bool InTransaction)
{
    if (idAccount != 0)
        List.LoadAccount(idAccount);
    else
        List.Load();
    for (int i = 0; i < List.Count(); ++i)
        if (!List.Items(i)->ReadOnly())
            return qint32(List.Items(i)->idTree());
    TTreeInfo *container = List.AddNew();
    if (idAccount != 0)
        container->SetidAccount(idAccount);
    List.Store(InTransaction);
    return qint32(container->idTree());
}

qint32 EnsureDefaultNoteTree(TDB *DB, qint32 idAccount, bool InTransaction)
{
    TNoteTreeInfoList trees(DB);
    return EnsureDefaultContainer(trees, idAccount, InTransaction);
}
