#include "items/core/sync_info.h"

#include "items/core/id_lists.h"
#include "items/core/item_types.h"

#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QHashFunctions>

#include <algorithm>
#include <set>
#include <unordered_map>

QString JoinSyncIDs(const QString &IDStr, const QString &ID2Str)
{
    return ID2Str.isEmpty() ? IDStr : IDStr + u',' + ID2Str;
}

void SplitSyncIDs(const QString &Column, QString &IDStr, QString &ID2Str)
{
    const qsizetype comma = Column.indexOf(u',');
    IDStr = comma < 0 ? Column : Column.left(comma);
    ID2Str = comma < 0 ? QString() : Column.mid(comma + 1);
}

// --- the index ---

namespace {

struct SyiTextHash
{
    size_t operator()(const QString &Text) const { return qHash(Text); }
};

} // namespace

struct TSyncInfoList::KeyIndex
{
    static bool before(const TSyncInfo *a, const TSyncInfo *b) { return a->m_seq < b->m_seq; }
    struct Before
    {
        bool operator()(const TSyncInfo *a, const TSyncInfo *b) const { return before(a, b); }
    };
    // The entries of one key in list order: the first is the first match of a scan, the last the
    // last. Ordered sets, as a key may hold most of the list (remote id 0 before the first upload)
    // and its entries leave it in any order.
    using Bucket = std::set<TSyncInfo *, Before>;

    std::unordered_map<qint64, Bucket> local, remote;
    std::unordered_map<QString, Bucket, SyiTextHash> text;

    static TSyncInfo *first(const Bucket &bucket) { return *bucket.begin(); }
    static TSyncInfo *last(const Bucket &bucket) { return *bucket.rbegin(); }

    template <class Map, class Key> static void add(Map &map, const Key &key, TSyncInfo *info)
    {
        map[key].insert(info);
    }

    template <class Map, class Key> static void remove(Map &map, const Key &key, TSyncInfo *info)
    {
        const auto found = map.find(key);
        if (found == map.end())
            return;
        found->second.erase(info);
        if (found->second.empty())
            map.erase(found);
    }

    template <class Map, class Key> static const Bucket *find(const Map &map, const Key &key)
    {
        const auto found = map.find(key);
        return found == map.end() ? nullptr : &found->second;
    }

    // One key of an entry set anew, its bucket changed with it while the entry is in the list.
    template <class Map, class Key> static void assign(Map &map, Key &field, Key value, TSyncInfo *info)
    {
        if (info->m_seq != 0)
            remove(map, field, info);
        field = std::move(value);
        if (info->m_seq != 0)
            add(map, field, info);
    }

    void addAll(TSyncInfo *info)
    {
        add(local, info->FidLocalRecord, info);
        add(remote, info->FidRecord, info);
        add(text, info->FIDStr, info);
    }

    void removeAll(TSyncInfo *info)
    {
        remove(local, info->FidLocalRecord, info);
        remove(remote, info->FidRecord, info);
        remove(text, info->FIDStr, info);
    }

    void clear()
    {
        local.clear();
        remote.clear();
        text.clear();
    }
};

void TSyncInfoList::setLocal(TSyncInfo *Info, qint64 Value)
{
    KeyIndex::assign(m_index->local, Info->FidLocalRecord, Value, Info);
}

void TSyncInfoList::setRemote(TSyncInfo *Info, qint64 Value)
{
    KeyIndex::assign(m_index->remote, Info->FidRecord, Value, Info);
}

void TSyncInfoList::setText(TSyncInfo *Info, QString Value)
{
    KeyIndex::assign(m_index->text, Info->FIDStr, std::move(Value), Info);
}

// The list keeps its entries in sequence order, so the place is found by halving.
int TSyncInfoList::indexOf(const TSyncInfo *Info) const
{
    const auto it = std::lower_bound(
        m_items.begin(), m_items.end(), Info->m_seq,
        [](const std::unique_ptr<TSyncInfo> &item, quint64 seq) { return item->m_seq < seq; });
    return it != m_items.end() && it->get() == Info ? int(it - m_items.begin()) : -1;
}

// --- TSyncInfo ---

TSyncInfo::TSyncInfo(TSyncInfoList *List) : FList(List)
{
}

void TSyncInfo::SetidLocalRecord(qint64 Value)
{
    if (Value != FidLocalRecord) {
        FList->setLocal(this, Value);
        FChanged = true;
    }
}

void TSyncInfo::SetidRecord(qint64 Value)
{
    if (Value != FidRecord) {
        FList->setRemote(this, Value);
        FChanged = true;
    }
}

void TSyncInfo::SetIDStr(const QString &Value)
{
    if (Value != FIDStr) {
        FList->setText(this, Value);
        FID2Str.clear();
        FChanged = true;
    }
}

void TSyncInfo::SetID2Str(const QString &Value)
{
    if (Value != FID2Str) {
        FID2Str = Value;
        FChanged = true;
    }
}

void TSyncInfo::SetHash(qint32 Value)
{
    if (Value != FHash) {
        FHash = Value;
        FChanged = true;
    }
}

void TSyncInfo::LoadFromSQL(TIBSQL &Query)
{
    FList->setRemote(this, Query.Fields(0).AsInt64());
    FHash = Query.Fields(1).AsInteger();
    FList->setLocal(this, Query.Fields(2).AsInt64());
    FLastChanged = Query.Fields(3).AsDateTime();
    QString idStr;
    SplitSyncIDs(Query.Fields(4).AsUTF8String(), idStr, FID2Str);
    FList->setText(this, std::move(idStr));
    FIsNew = false;
    FChanged = false;
}

bool TSyncInfo::StoreToSQL(TIBSQL &Query, bool Insert, qint32 idDatabase)
{
    TIBXSQLDA &p = Query.Params();
    const TDateTime now = std::max(NowDateTime(), FStampNotBefore);
    if (Insert) {
        if (!FIsNew)
            return false;
        p[0].SetAsShort(short(FList->FSyncType));
        p[1].SetAsInteger(FList->FidDevice);
        p[2].SetAsInteger(idDatabase != 0 ? idDatabase : FList->FidDatabase);
        p[3].SetAsInt64(FidRecord);
        p[4].SetAsInteger(FHash);
        p[5].SetAsInt64(FidLocalRecord);
        p[6].SetAsDateTime(now);
        p[7].SetAsUTF8String(JoinSyncIDs(FIDStr, FID2Str));
        Query.ExecQuery();
        FIsNew = false;
    } else {
        if (!FChanged)
            return false;
        int i = 0;
        p[i++].SetAsInteger(FHash);
        p[i++].SetAsInt64(FidRecord);
        p[i++].SetAsDateTime(now);
        p[i++].SetAsUTF8String(JoinSyncIDs(FIDStr, FID2Str));
        if (idDatabase != 0)
            p[i++].SetAsInteger(idDatabase);
        p[i++].SetAsShort(short(FList->FSyncType));
        p[i++].SetAsInteger(FList->FidDevice);
        p[i++].SetAsInteger(FList->FidDatabase);
        p[i++].SetAsInt64(FidLocalRecord);
        Query.ExecQuery();
    }
    FChanged = false;
    FLastChanged = now;
    return true;
}

void TSyncInfo::Store(qint32 idDatabase)
{
    TDB *db = FList->DB();
    TWriteTransaction transaction(*db, 1);
    if (FIsNew)
        StoreToSQL(*db->PrepareWriteSQL(1, FList->insertSQL()), true, idDatabase);
    else if (FChanged)
        StoreToSQL(*db->PrepareWriteSQL(1, FList->updateSQL(idDatabase != 0)), false, idDatabase);
    transaction.Commit();
}

// --- TSyncInfoList ---

TSyncInfoList::TSyncInfoList(TDB *DB, TSyncType SyncType)
    : FDB(DB), FSyncType(SyncType), m_index(std::make_unique<KeyIndex>())
{
}

TSyncInfoList::~TSyncInfoList() = default;

TSyncInfo *TSyncInfoList::Append(std::unique_ptr<TSyncInfo> Info)
{
    TSyncInfo *info = Info.get();
    info->m_seq = ++m_lastSeq;
    m_items.push_back(std::move(Info));
    m_index->addAll(info);
    return info;
}

void TSyncInfoList::Clear()
{
    m_index->clear();
    m_items.clear();
}

TSyncInfo *TSyncInfoList::AddNew()
{
    return Append(std::make_unique<TSyncInfo>(this));
}

int TSyncInfoList::Add(qint64 AidRecord, qint64 AidLocalRecord, qint32 AHash, const QString &AIDStr,
                       const QString &AID2Str)
{
    TSyncInfo *info = AddNew();
    setRemote(info, AidRecord);
    setLocal(info, AidLocalRecord);
    info->FHash = AHash;
    setText(info, AIDStr);
    info->FID2Str = AID2Str;
    return Count() - 1;
}

int TSyncInfoList::Add(qint64 AidRecord, qint64 AidLocalRecord, const QString &AIDStr, const QString &AID2Str)
{
    return Add(AidRecord, AidLocalRecord, 0, AIDStr, AID2Str);
}

int TSyncInfoList::IndexOfSyncInfo(qint64 idRecord, bool Local) const
{
    const KeyIndex::Bucket *bucket = KeyIndex::find(Local ? m_index->local : m_index->remote, idRecord);
    return bucket ? indexOf(KeyIndex::last(*bucket)) : -1;
}

int TSyncInfoList::IndexOfSyncInfo(qint32 idRecord) const
{
    return IndexOfSyncInfo(qint64(idRecord), false);
}

int TSyncInfoList::IndexOfSyncInfo(const QString &ID) const
{
    const KeyIndex::Bucket *bucket = KeyIndex::find(m_index->text, ID);
    return bucket ? indexOf(KeyIndex::last(*bucket)) : -1;
}

bool TSyncInfoList::FindID(qint64 ID1, qint64 &ID2, bool OnlyLocal) const
{
    const KeyIndex::Bucket *local = KeyIndex::find(m_index->local, ID1);
    const KeyIndex::Bucket *remote = OnlyLocal ? nullptr : KeyIndex::find(m_index->remote, ID1);
    // The earlier of the two first matches; one entry that matches both ways is a local match.
    if (local && (!remote || !KeyIndex::before(KeyIndex::first(*remote), KeyIndex::first(*local)))) {
        ID2 = KeyIndex::first(*local)->FidRecord;
        return true;
    }
    if (remote) {
        ID2 = KeyIndex::first(*remote)->FidLocalRecord;
        return true;
    }
    return false;
}

bool TSyncInfoList::FindID(qint64 ID1, QString &ID2) const
{
    const KeyIndex::Bucket *bucket = KeyIndex::find(m_index->local, ID1);
    if (!bucket)
        return false;
    ID2 = KeyIndex::first(*bucket)->FIDStr;
    return true;
}

bool TSyncInfoList::FindIDs(qint64 ID1, qint64 ID2) const
{
    if (ID1 == 0 && ID2 == 0)
        return true;
    // A mapping of local id L and remote id R: the shorter of the two buckets is searched.
    auto pairs = [this](qint64 local, qint64 remote) {
        const KeyIndex::Bucket *byLocal = KeyIndex::find(m_index->local, local);
        const KeyIndex::Bucket *byRemote = KeyIndex::find(m_index->remote, remote);
        if (!byLocal || !byRemote)
            return false;
        if (byLocal->size() <= byRemote->size())
            return std::any_of(byLocal->begin(), byLocal->end(),
                               [remote](const TSyncInfo *info) { return info->FidRecord == remote; });
        return std::any_of(byRemote->begin(), byRemote->end(),
                           [local](const TSyncInfo *info) { return info->FidLocalRecord == local; });
    };
    return pairs(ID1, ID2) || pairs(ID2, ID1);
}

QString TSyncInfoList::insertSQL() const
{
    return QStringLiteral(
        "insert into SyncInfoView (SyncType,idDevice,idDatabase,idRecord,Hash,idLocalRecord,"
        "LastChanged,IDStr) values(:P0,:P1,:P2,:P3,:P4,:P5,:P6,:P7)");
}

QString TSyncInfoList::updateSQL(bool MoveDatabase) const
{
    return MoveDatabase
               ? QStringLiteral("update SyncInfoView set Hash=:P0,idRecord=:P1,LastChanged=:P2,IDStr=:P3,"
                                "idDatabase=:P4 where SyncType=:P5 and idDevice=:P6 and idDatabase=:P7 "
                                "and idLocalRecord=:P8")
               : QStringLiteral("update SyncInfoView set Hash=:P0,idRecord=:P1,LastChanged=:P2,IDStr=:P3 "
                                "where SyncType=:P4 and idDevice=:P5 and idDatabase=:P6 and "
                                "idLocalRecord=:P7");
}

void TSyncInfoList::Load(qint32 AidDevice, qint32 AidDatabase)
{
    Clear();
    FidDevice = AidDevice;
    FidDatabase = AidDatabase;
    TSQL *sql =
        FDB->PrepareReadSQL(QStringLiteral("select idRecord,Hash,idLocalRecord,LastChanged,IDStr from "
                                           "SyncInfoView where SyncType=:P0 and idDevice=:P1 and "
                                           "idDatabase=:P2"));
    sql->Params()[0].SetAsShort(short(FSyncType));
    sql->Params()[1].SetAsInteger(FidDevice);
    sql->Params()[2].SetAsInteger(FidDatabase);
    sql->ExecQuery();
    while (!sql->Eof()) {
        AddNew()->LoadFromSQL(*sql);
        sql->Next();
    }
    sql->Close();
}

void TSyncInfoList::Store(bool ChangeStatus, bool InTransaction)
{
    if (ChangeStatus && OnStatusStep)
        OnStatusStep();
    if (m_items.empty())
        return;
    TWriteTransaction transaction(*FDB, 1, InTransaction);
    const int count = Count();
    const int maximum = 2 * count - 1;
    TSQL *sql = FDB->PrepareWriteSQL(1, insertSQL());
    for (int i = 0; i < count; ++i) {
        m_items[size_t(i)]->StoreToSQL(*sql, true, 0);
        if (ChangeStatus && OnProgress)
            OnProgress(i + 1, maximum);
    }
    sql = FDB->PrepareWriteSQL(1, updateSQL(false));
    for (int i = 0; i < count; ++i) {
        m_items[size_t(i)]->StoreToSQL(*sql, false, 0);
        if (ChangeStatus && OnProgress)
            OnProgress(i + count, maximum);
    }
    transaction.Commit();
}

void TSyncInfoList::Delete(int Index, bool InTransaction)
{
    if (Index < 0 || Index >= Count())
        return;
    TWriteTransaction transaction(*FDB, 1, InTransaction);
    TSQL *sql =
        FDB->PrepareWriteSQL(1, QStringLiteral("delete from SyncInfoView where SyncType=:P0 and "
                                               "idDevice=:P1 and idDatabase=:P2 and idLocalRecord=:P3"));
    sql->Params()[0].SetAsShort(short(FSyncType));
    sql->Params()[1].SetAsInteger(FidDevice);
    sql->Params()[2].SetAsInteger(FidDatabase);
    sql->Params()[3].SetAsInt64(m_items[size_t(Index)]->FidLocalRecord);
    sql->ExecQuery();
    transaction.Commit();
    m_index->removeAll(m_items[size_t(Index)].get());
    m_items.erase(m_items.begin() + Index);
}

void TSyncInfoList::Delete(qint32 AidDevice, qint32 AidDatabase)
{
    TWriteTransaction transaction(*FDB, 1);
    TSQL *sql = FDB->PrepareWriteSQL(
        1, QStringLiteral("delete from SyncInfoView where SyncType=:P0 and idDevice=:P1 and idDatabase=:P2"));
    sql->Params()[0].SetAsShort(short(FSyncType));
    sql->Params()[1].SetAsInteger(AidDevice);
    sql->Params()[2].SetAsInteger(AidDatabase);
    sql->ExecQuery();
    transaction.Commit();
}

void TSyncInfoList::Delete(const QString &ID, bool InTransaction)
{
    const QList<qint64> ids = ParseIDList(ID);
    TWriteTransaction transaction(*FDB, 1, InTransaction);
    for (qint64 id : ids)
        Delete(IndexOfSyncInfo(id, true), true);
    transaction.Commit();
}
