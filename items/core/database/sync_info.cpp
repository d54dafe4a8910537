#include "items/core/sync_info.h"

#include "items/core/id_lists.h"
#include "items/core/item_types.h"
#include "items/core/last_index.h"

#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <algorithm>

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

// --- TSyncInfo ---

TSyncInfo::TSyncInfo(TSyncInfoList *List) : FList(List)
{
}

void TSyncInfo::SetidLocalRecord(qint64 Value)
{
    if (Value != FidLocalRecord) {
        FidLocalRecord = Value;
        FChanged = true;
    }
}

void TSyncInfo::SetidRecord(qint64 Value)
{
    if (Value != FidRecord) {
        FidRecord = Value;
        FChanged = true;
    }
}

void TSyncInfo::SetIDStr(const QString &Value)
{
    if (Value != FIDStr) {
        FIDStr = Value;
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
    FidRecord = Query.Fields(0).AsInt64();
    FHash = Query.Fields(1).AsInteger();
    FidLocalRecord = Query.Fields(2).AsInt64();
    FLastChanged = Query.Fields(3).AsDateTime();
    SplitSyncIDs(Query.Fields(4).AsUTF8String(), FIDStr, FID2Str);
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

TSyncInfoList::TSyncInfoList(TDB *DB, TSyncType SyncType) : FDB(DB), FSyncType(SyncType)
{
}

TSyncInfoList::~TSyncInfoList() = default;

TSyncInfo *TSyncInfoList::Append(std::unique_ptr<TSyncInfo> Info)
{
    m_items.push_back(std::move(Info));
    return m_items.back().get();
}

TSyncInfo *TSyncInfoList::AddNew()
{
    return Append(std::make_unique<TSyncInfo>(this));
}

int TSyncInfoList::Add(qint64 AidRecord, qint64 AidLocalRecord, qint32 AHash, const QString &AIDStr,
                       const QString &AID2Str)
{
    TSyncInfo *info = AddNew();
    info->FidRecord = AidRecord;
    info->FidLocalRecord = AidLocalRecord;
    info->FHash = AHash;
    info->FIDStr = AIDStr;
    info->FID2Str = AID2Str;
    return Count() - 1;
}

int TSyncInfoList::Add(qint64 AidRecord, qint64 AidLocalRecord, const QString &AIDStr, const QString &AID2Str)
{
    return Add(AidRecord, AidLocalRecord, 0, AIDStr, AID2Str);
}

int TSyncInfoList::IndexOfSyncInfo(qint64 idRecord, bool Local) const
{
    return LastIndexWhere(m_items, [=](const TSyncInfo &info) {
        return (Local ? info.FidLocalRecord : info.FidRecord) == idRecord;
    });
}

int TSyncInfoList::IndexOfSyncInfo(qint32 idRecord) const
{
    return IndexOfSyncInfo(qint64(idRecord), false);
}

int TSyncInfoList::IndexOfSyncInfo(const QString &ID) const
{
    return LastIndexWhere(m_items, [&ID](const TSyncInfo &info) { return info.FIDStr == ID; });
}

bool TSyncInfoList::FindID(qint64 ID1, qint64 &ID2, bool OnlyLocal) const
{
    for (const auto &info : m_items) {
        if (info->FidLocalRecord == ID1) {
            ID2 = info->FidRecord;
            return true;
        }
        if (!OnlyLocal && info->FidRecord == ID1) {
            ID2 = info->FidLocalRecord;
            return true;
        }
    }
    return false;
}

bool TSyncInfoList::FindID(qint64 ID1, QString &ID2) const
{
    for (const auto &info : m_items)
        if (info->FidLocalRecord == ID1) {
            ID2 = info->FIDStr;
            return true;
        }
    return false;
}

bool TSyncInfoList::FindIDs(qint64 ID1, qint64 ID2) const
{
    if (ID1 == 0 && ID2 == 0)
        return true;
    for (const auto &info : m_items)
        if ((info->FidLocalRecord == ID1 && info->FidRecord == ID2) ||
            (info->FidRecord == ID1 && info->FidLocalRecord == ID2))
            return true;
    return false;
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
