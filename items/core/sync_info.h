#pragma once

// Sync records: which local item corresponds to which record on the other side of a sync. Every
// engine (phones, DAV and cloud, mail folders, calendar feeds, the database merge) keeps one
// TSyncInfoList per sync kind, device (or profile) and remote database (or folder); what goes into
// the two remote ids and the hash is the engine's choice.
//
// Stored in SyncInfo through SyncInfoView, which shows and takes the current user's rows only. A
// local item has at most one mapping per user, kind, device and remote database (primary key).
//
// A list and its mappings belong to the thread of their connection.
//
// The look-ups by local id, remote id and IDStr go through hash indexes that every add, setter,
// load, delete and clear keeps current, so a merge of many items does not scan the list per item;
// their first-match and last-match rules are those of a scan in list order.

#include "app/core/datetime.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TDB;
class TIBSQL;
class TSyncInfoList;

// Stored as its number: never renumber. Any stored number may come back from a row, so the type
// holds every 32-bit value, not only the named ones.
enum TSyncType : qint32 {
    stUnknown,
    stOutlook,
    stPPC,
    stPalm,
    stImpiCal,
    stQRVLSync,
    stGoogle,
    stIMAP,
    stSyncML,
    stCalDav,
    stYahoo,
    stFunambol,
    stMobical,
    stAOL,
    stGoo,
    stToodledo,
    stMemotoo,
    stEgroupware,
    stHighRise,
    stBackPack,
    stiPhone,
    stAndroid,
    stiCloud,
    stCardDav,
    stOwnCloud,
    stQRVLCloud,
    stiCalFeed,
    stOutlookCom,
    stMSToDo,
    stQRVLServer,
    stExchange,
};

// The IDStr column: IDStr, then "," and ID2Str when there is a second id. Reading splits at the
// first ",", so an IDStr that itself holds a comma comes back cut there.
QString JoinSyncIDs(const QString &IDStr, const QString &ID2Str);
void SplitSyncIDs(const QString &Column, QString &IDStr, QString &ID2Str);

class TSyncInfo
{
public:
    explicit TSyncInfo(TSyncInfoList *List);

    TSyncInfoList *List() const { return FList; }
    qint64 idLocalRecord() const { return FidLocalRecord; }
    void SetidLocalRecord(qint64 Value);
    qint64 idRecord() const { return FidRecord; }
    void SetidRecord(qint64 Value);
    const QString &IDStr() const { return FIDStr; }
    // A new text id drops the second one.
    void SetIDStr(const QString &Value);
    const QString &ID2Str() const { return FID2Str; }
    void SetID2Str(const QString &Value);
    qint32 Hash() const { return FHash; }
    void SetHash(qint32 Value);
    TDateTime LastChanged() const { return FLastChanged; }
    bool IsNew() const { return FIsNew; }
    bool Changed() const { return FChanged; }
    void SetChanged(bool Value) { FChanged = Value; }
    // The next store stamps the mapping no earlier than Value: a run that wrote the local record
    // itself must not find that write later than its own mapping and take it for a user's edit.
    void SetStampNotBefore(TDateTime Value) { FStampNotBefore = Value; }

    // The engine's objects of this pair during one run; never stored, not owned.
    void *PLocalRecord = nullptr;
    void *PRecord = nullptr;

    // Writes this mapping alone in write transaction 1: inserted when new, updated when changed.
    // idDatabase not 0 moves the mapping to that remote database.
    void Store(qint32 idDatabase);

    void LoadFromSQL(TIBSQL &Query);
    // Binds and runs the list's insert (new mappings) or update (changed ones) statement; any other
    // mapping is passed over. False when nothing was written.
    bool StoreToSQL(TIBSQL &Query, bool Insert, qint32 idDatabase);

private:
    friend class TSyncInfoList;

    TSyncInfoList *FList;
    // The place in the list's order, growing with each append; 0 while the entry is in no list.
    quint64 m_seq = 0;
    bool FIsNew = true;
    bool FChanged = false;
    qint32 FHash = 0;
    TDateTime FLastChanged = 0;
    TDateTime FStampNotBefore = 0;
    QString FIDStr;
    QString FID2Str;
    qint64 FidRecord = 0;
    qint64 FidLocalRecord = 0;
};

class TSyncInfoList
{
public:
    TSyncInfoList(TDB *DB, TSyncType SyncType);
    virtual ~TSyncInfoList();
    TSyncInfoList(const TSyncInfoList &) = delete;
    TSyncInfoList &operator=(const TSyncInfoList &) = delete;

    TDB *DB() const { return FDB; }
    TSyncType SyncType() const { return FSyncType; }
    qint32 idDevice() const { return FidDevice; }
    qint32 idDatabase() const { return FidDatabase; }

    int Count() const { return int(m_items.size()); }
    TSyncInfo *Get(int Index) const { return m_items[size_t(Index)].get(); }
    virtual TSyncInfo *AddNew();
    void Clear();

    // A new mapping with its fields set directly (new, not Changed); its index.
    int Add(qint64 AidRecord, qint64 AidLocalRecord, qint32 AHash, const QString &AIDStr,
            const QString &AID2Str);
    int Add(qint64 AidRecord, qint64 AidLocalRecord, const QString &AIDStr, const QString &AID2Str);

    // Last match, or -1. Local: compare idLocalRecord, else idRecord.
    int IndexOfSyncInfo(qint64 idRecord, bool Local) const;
    int IndexOfSyncInfo(qint32 idRecord) const;
    int IndexOfSyncInfo(const QString &ID) const;
    // From the first mapping: idLocalRecord = ID1 gives its idRecord; unless OnlyLocal, idRecord =
    // ID1 gives its idLocalRecord. The first mapping that matches either way decides.
    bool FindID(qint64 ID1, qint64 &ID2, bool OnlyLocal) const;
    // The IDStr of the first mapping of local id ID1.
    bool FindID(qint64 ID1, QString &ID2) const;
    // True for (0, 0) and for any mapping that pairs the two ids in either order.
    bool FindIDs(qint64 ID1, qint64 ID2) const;

    void Load(qint32 AidDevice, qint32 AidDatabase);
    // New mappings inserted, then changed ones updated. Without InTransaction in write transaction
    // 1 of its own (opened and committed even when nothing changed, as long as the list has rows).
    void Store(bool ChangeStatus, bool InTransaction);

    // The mapping's row and the list entry; nothing for -1.
    void Delete(int Index, bool InTransaction);
    // Every row of this sync kind for the device and database, in a transaction of its own; the
    // list's entries stay.
    void Delete(qint32 AidDevice, qint32 AidDatabase);
    // The mappings of the local ids in the comma list; entries that are not ids are passed over.
    void Delete(const QString &ID, bool InTransaction);

    // The status window of a long store: one step when it starts, then (position, maximum).
    std::function<void()> OnStatusStep;
    std::function<void(int Position, int Maximum)> OnProgress;

protected:
    TSyncInfo *Append(std::unique_ptr<TSyncInfo> Info);

private:
    friend class TSyncInfo;
    struct KeyIndex;

    QString insertSQL() const;
    QString updateSQL(bool MoveDatabase) const;
    // An entry's keys, set with the index kept current; an entry in no list has no index to keep.
    void setLocal(TSyncInfo *Info, qint64 Value);
    void setRemote(TSyncInfo *Info, qint64 Value);
    void setText(TSyncInfo *Info, QString Value);
    int indexOf(const TSyncInfo *Info) const;

    TDB *FDB;
    TSyncType FSyncType;
    qint32 FidDevice = 0;
    qint32 FidDatabase = 0;
    std::vector<std::unique_ptr<TSyncInfo>> m_items;
    std::unique_ptr<KeyIndex> m_index;
    quint64 m_lastSeq = 0;
};
