// The undo stack on a connection: copies of items, and the statements that take an undo or redo
// step back into the database.

#include "items/core/undo_database.h"

#include "items/core/attachment_store.h"

#include "items/core/attachments.h"
#include "items/core/item.h"
#include "items/core/item_list.h"

#include "app/core/exception.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QStringList>

#include <limits>
#include <map>

namespace {

// The kinds that get copies, in the order they are written back: containers before their contents.
constexpr TItemType SnapshotKinds[] = {itContact,  itContGroup, itTask,      itToDoList, itToDo,
                                       itNoteTree, itNote,      itPassEntry, itPassGroup};
// Containers are copied without their attachments.
constexpr TItemTypes NoAttachmentKinds{itToDoList, itNoteTree};

// Kinds whose rows carry a trash state (Status 1 in the trash).
constexpr TItemTypes TrashKinds{itContact, itContGroup, itNote,      itNoteTab,
                                itTask,    itToDo,      itPassEntry, itPassGroup};

bool isSnapshotKind(TItemType kind)
{
    for (TItemType k : SnapshotKinds)
        if (k == kind)
            return true;
    return false;
}

std::map<TItemType, TUndoKind> &undoKinds()
{
    static std::map<TItemType, TUndoKind> kinds;
    return kinds;
}

TUndoServices &undoServices()
{
    static TUndoServices services = [] {
        TUndoServices defaults;
        defaults.LoadAttachments = [](TAttachmentList &List, qint32 MaxSize, bool LoadData) {
            LoadAttachments(List, MaxSize, LoadData);
        };
        return defaults;
    }();
    return services;
}

// The ids come from the stack's own records; anything else in the text is a programmer's error and
// never reaches a statement.
QList<qint64> parseIDs(const QString &IDs)
{
    QList<qint64> ids;
    for (const QString &part : IDs.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = part.trimmed().toLongLong(&ok);
        if (!ok)
            throw Exception(QStringLiteral("Invalid item id in undo step: ") + part.left(40));
        ids << id;
    }
    return ids;
}

// Runs Text with each id as P0 in write transaction 1, which the caller has started.
void execForEach(TDB *db, const QString &Text, const QString &IDs)
{
    const QList<qint64> ids = parseIDs(IDs);
    if (ids.isEmpty())
        return;
    TSQL *sql = db->PrepareWriteSQL(1, Text);
    for (qint64 id : ids) {
        sql->Params()[0].SetAsInt64(id);
        sql->ExecQuery();
    }
}

// Fills the kind's edit view and id column into Text ("%1", "%2").
QString kindSQL(const char *Text, int Kind)
{
    return QLatin1String(Text).arg(QLatin1String(ItemEditViews[Kind]), QLatin1String(ItemIDFields[Kind]));
}

bool hasTrash(int Kind)
{
    return Kind >= 0 && Kind < ItemTypeCount && TrashKinds.contains(TItemType(Kind));
}

class TItemUndoSnapshots : public TUndoSnapshots
{
public:
    explicit TItemUndoSnapshots(TDB *DB) : FDB(DB) {}

    void Add(void *Item, TItemAction Action) override;
    void ApplyRecurrenceRules(const QList<TUndoEntry> &Entries, bool Undo) override;
    void StoreAll(bool Undo) override;

    void Adopt(TItemType Kind, std::unique_ptr<TQRVLItemList> List) { FLists[Kind] = std::move(List); }

private:
    TQRVLItemList &listOf(TItemType Kind, const TUndoKind &Part);
    void prepareRewrite(TQRVLItemList &List, const TUndoKind &Part, bool Undo);

    TDB *FDB;
    std::map<TItemType, std::unique_ptr<TQRVLItemList>> FLists;
};

TQRVLItemList &TItemUndoSnapshots::listOf(TItemType Kind, const TUndoKind &Part)
{
    std::unique_ptr<TQRVLItemList> &list = FLists[Kind];
    if (!list)
        list = Part.NewList(FDB);
    return *list;
}

void TItemUndoSnapshots::Add(void *Item, TItemAction Action)
{
    auto *item = static_cast<TQRVLItem *>(Item);
    const TItemType kind = item->ItemType();
    const TUndoKind *part = FindUndoKind(kind);
    if (!part || !isSnapshotKind(kind))
        return;
    // A plain addition is undone by deleting the row; only a series master needs its rule kept.
    if (Action == iaAdd && !(part->IsSeriesMaster && part->IsSeriesMaster(item)))
        return;
    if (part->BeforeCopy)
        part->BeforeCopy(item);
    TQRVLItemList &list = listOf(kind, *part);
    if (const int at = list.IndexOfItem(item->idItem()); at >= 0)
        list.Delete(at);
    TQRVLItem *copy = part->AddNew(list);
    copy->Assign(*item, true);
    const TUndoServices &services = UndoServices();
    if (!NoAttachmentKinds.contains(kind) && services.LoadAttachments) {
        services.LoadAttachments(copy->Attachments(), UndoAttachmentMaxSize, true);
    }
}

void TItemUndoSnapshots::ApplyRecurrenceRules(const QList<TUndoEntry> &Entries, bool Undo)
{
    for (auto &[kind, list] : FLists) {
        const TUndoKind *part = FindUndoKind(kind);
        if (!part || !part->ApplyRule || !part->IsSeriesMaster)
            continue;
        for (int i = list->Count() - 1; i >= 0; --i) {
            TQRVLItem *item = list->Get(i);
            if (!part->IsSeriesMaster(item))
                continue;
            for (const TUndoEntry &e : Entries)
                if (e.ID == item->idItem()) {
                    part->ApplyRule(item, e.Action, Undo);
                    break;
                }
        }
    }
}

void TItemUndoSnapshots::prepareRewrite(TQRVLItemList &List, const TUndoKind &Part, bool Undo)
{
    // Half a second ahead, so the rows written back are newer than the edit being reverted.
    const TDateTime stamp = NowDateTime() + 0.5 / 86400.0;
    for (int i = 0; i < List.Count(); ++i) {
        TQRVLItem *item = List.Get(i);
        if (Part.PrepareRewrite && !Part.PrepareRewrite(item, Undo, stamp)) {
            item->SetModified(false);
            continue;
        }
        item->SetLastChanged(stamp);
        item->SetModified(true);
        // Asked again: a row that is gone is inserted, one that is there updated.
        item->SetIsStored(false);
        if (item->HasAttachments()) {
            TAttachmentList &attachments = item->Attachments();
            for (int a = 0; a < attachments.Count(); ++a)
                attachments.Get(a)->SetModified(true);
        }
    }
}

void TItemUndoSnapshots::StoreAll(bool Undo)
{
    for (TItemType kind : SnapshotKinds) {
        const auto it = FLists.find(kind);
        const TUndoKind *part = FindUndoKind(kind);
        if (it == FLists.end() || !part)
            continue;
        TQRVLItemList &list = *it->second;
        prepareRewrite(list, *part, Undo);
        if (part->StoreList) {
            part->StoreList(list);
            continue;
        }
        if (TreeItemTypes.contains(kind))
            list.SortByLevel(false);
        for (int i = 0; i < list.Count(); ++i)
            list.Get(i)->Store(true);
    }
}

} // namespace

void RegisterUndoKind(TItemType ItemType, TUndoKind Kind)
{
    if (Kind.NewList && Kind.AddNew)
        undoKinds()[ItemType] = std::move(Kind);
    else
        undoKinds().erase(ItemType);
}

const TUndoKind *FindUndoKind(TItemType ItemType)
{
    const auto it = undoKinds().find(ItemType);
    return it == undoKinds().end() ? nullptr : &it->second;
}

void SetUndoServices(TUndoServices Services)
{
    undoServices() = std::move(Services);
}

const TUndoServices &UndoServices()
{
    return undoServices();
}

TUndoItemInfo UndoItemInfo(TQRVLItem *Item)
{
    TUndoItemInfo info;
    const bool tab = Item->ItemType() == itNoteTab;
    TQRVLItem *recorded = Item;
    if (tab && Item->IsStored() && UndoServices().NoteOfTab)
        if (TQRVLItem *note = UndoServices().NoteOfTab(Item))
            recorded = note;
    info.ID = recorded->idItem();
    info.ItemType = recorded->ItemType();
    info.IsStored = recorded->IsStored();
    info.Modified = Item->Modified();
    info.IsNoteTab = tab;
    info.IsTaskOrToDo = info.ItemType == itTask || info.ItemType == itToDo;
    info.Item = recorded;
    return info;
}

// --- TItemUndoDatabase ---

TItemUndoDatabase::TItemUndoDatabase(TDB *DB) : FDB(DB)
{
}

// Installed as the connection's commit hook; holds nothing but the database object, so the
// connection can tell whose hook it carries.
struct UndoCommitForwarder
{
    TItemUndoDatabase *self;
    void operator()(TDB *) const
    {
        // Copied before the call: the hook closes the group, which clears it.
        TItemUndoDatabase *db = self;
        const std::function<void()> hook = db->FCommitHook;
        if (!hook)
            return;
        db->FInCommit = true;
        try {
            hook();
        } catch (...) {
            db->FInCommit = false;
            throw;
        }
        db->FInCommit = false;
    }
};

TItemUndoDatabase::~TItemUndoDatabase()
{
    if (hooked())
        FDB->OnCommitTransaction = nullptr;
}

bool TItemUndoDatabase::hooked() const
{
    const auto *forwarder = FDB->OnCommitTransaction.target<UndoCommitForwarder>();
    return forwarder && forwarder->self == this;
}

void TItemUndoDatabase::SetCommitHook(std::function<void()> Hook)
{
    FCommitHook = std::move(Hook);
    if (FCommitHook)
        FDB->OnCommitTransaction = UndoCommitForwarder{this};
    // Only this stack's own hook is cleared, and not while it runs: the connection is calling it
    // then, and it finds nothing to call the next time.
    else if (!FInCommit && hooked())
        FDB->OnCommitTransaction = nullptr;
}

void TItemUndoDatabase::StartTransaction()
{
    FDB->StartTransaction(1);
}

void TItemUndoDatabase::CommitTransaction()
{
    FDB->CommitTransaction(1);
}

void TItemUndoDatabase::RollbackTransaction()
{
    FDB->RollbackTransaction(1);
}

void TItemUndoDatabase::HardDeleteItems(const QString &IDs, int ItemType)
{
    if (*ItemEditViews[ItemType])
        execForEach(FDB, kindSQL("delete from %1 where %2=:P0", ItemType), IDs);
}

void TItemUndoDatabase::RestoreItemsFromTrash(const QString &IDs, int ItemType)
{
    if (hasTrash(ItemType))
        execForEach(FDB, kindSQL("update %1 set Status=0 where %2=:P0", ItemType), IDs);
}

void TItemUndoDatabase::MoveItemsToTrash(const QString &IDs, int ItemType)
{
    // The location text the row kept from its first trip to the trash stays.
    if (hasTrash(ItemType))
        execForEach(FDB, kindSQL("update %1 set Status=1,Deleted=current_timestamp where %2=:P0", ItemType),
                    IDs);
}

bool TItemUndoDatabase::DeletedToTrash(const TUndoEntry &Entry)
{
    return hasTrash(Entry.ItemType) &&
           FDB->ReadFieldAsInt64(kindSQL("select %2 from %1 where %2=:P0 and Status=1", Entry.ItemType),
                                 Entry.ID) != -1;
}

std::unique_ptr<TUndoSnapshots> TItemUndoDatabase::NewSnapshots()
{
    return std::make_unique<TItemUndoSnapshots>(FDB);
}

std::unique_ptr<TUndoSnapshots> TItemUndoDatabase::LoadCurrent(const QList<TUndoEntry> &Entries)
{
    auto snapshots = std::make_unique<TItemUndoSnapshots>(FDB);
    const TUndoServices &services = UndoServices();
    for (TItemType kind : SnapshotKinds) {
        const TUndoKind *part = FindUndoKind(kind);
        if (!part)
            continue;
        QStringList ids;
        for (const TUndoEntry &e : Entries)
            if (e.ItemType == kind && (e.Action == iaAdd || e.Action == iaModify))
                ids << QString::number(e.ID);
        if (ids.isEmpty())
            continue;
        std::unique_ptr<TQRVLItemList> list = part->NewList(FDB);
        list->Load(ids.join(u','));
        for (int i = 0; i < list->Count(); ++i) {
            TQRVLItem *item = list->Get(i);
            if (part->AfterLoad)
                part->AfterLoad(item);
            if (!NoAttachmentKinds.contains(kind) && services.LoadAttachments) {
                services.LoadAttachments(item->Attachments(), std::numeric_limits<qint32>::max(), true);
            }
        }
        snapshots->Adopt(kind, std::move(list));
    }
    return snapshots;
}

// --- TItemUndoStack ---

TItemUndoStack::TItemUndoStack(TDB *DB) : TItemUndoStack(std::make_unique<TItemUndoDatabase>(DB))
{
}

TItemUndoStack::TItemUndoStack(std::unique_ptr<TItemUndoDatabase> Database)
    : TUndoStack(Database.get()), FDatabase(std::move(Database))
{
}

TItemUndoStack::~TItemUndoStack()
{
    // The base's destructor would reach the database after it is gone.
    EndUndoGroup();
}

void TItemUndoStack::RegisterList(TQRVLItemList &List)
{
    List.OnBeforeChange = [this](TQRVLItem *Item) { ItemBeforeChange(UndoItemInfo(Item)); };
    List.OnStore = [this](TQRVLItem *Item) { ItemStore(UndoItemInfo(Item)); };
    List.OnDelete = [this](TQRVLItem *Item) { ItemDelete(UndoItemInfo(Item)); };
}

void TItemUndoStack::AddItems(const QString &ID, TQRVLItemList &Items, TItemAction Action)
{
    TUndoStack::AddItems(
        ID,
        [&Items](qint64 id, TUndoItemInfo &Info) {
            TQRVLItem *item = Items.FindItem(id);
            if (!item)
                return false;
            Info = UndoItemInfo(item);
            return true;
        },
        Action);
}
