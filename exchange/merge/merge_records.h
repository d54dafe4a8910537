#pragma once

// The bookkeeping of the database merge. A merge record remembers that an item of the first
// database (idLocalRecord) and an item of the second (idRecord) are one thing, so that the next merge
// of the same two files updates the partner instead of making a duplicate. Records are sync records
// of the merge's sync type; idDevice is the other file's database id and idDatabase the record kind
// (TMergeKind), which keeps the record sets of the item types apart.
//
// The first merge of two files writes its records into the second file; a later merge in the same
// order finds them there. The column roles never swap: idLocalRecord is always the first database's
// id, whichever file holds the rows.
//
// Everything here runs on the thread of both connections (the merge runs on the main thread).

#include "items/core/sync_info.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

class TDB;
class TUserList;

// Record kinds (the idDatabase column). Stored numbers: never renumber.
enum TMergeKind : qint32 {
    mkContactFields = 1,
    mkGroupFields = 2,
    mkContacts = 3,
    mkContactGroups = 4,
    mkNoteTrees = 5,
    mkNotes = 6,
    mkNoteTabs = 7,
    mkCategories = 8,
    mkEvents = 9,
    mkToDos = 10,
    mkToDoLists = 11,
    mkMailAccounts = 12,
    mkMailFolders = 13,
    mkMessages = 14,
    mkMailRules = 15,
    mkNoteIcons = 16,
    mkCollectedContacts = 17,
    mkCollectedGroups = 18,
    mkUsers = 19,
    mkPassFields = 20,
    mkPassEntries = 21,
    mkPassGroups = 22,
    mkSyncProfiles = 23,
    mkToDoFields = 24,
    mkMailIdentities = 25,
    mkSMTPServers = 26,
    mkTemplates = 27,
    mkPGPKeys = 28,
    mkAnchors = 29,
    mkAccounts = 30,
    mkCalendars = 31,
    // Attachments: this plus the owner's item type.
    mkAttachments = 100,
};

// Directions of a merge: 1 first to second (the first is the master), 2 second to first, 3 both.
inline constexpr quint8 MergeFirstToSecond = 1;
inline constexpr quint8 MergeSecondToFirst = 2;
inline constexpr quint8 MergeBothWays = 3;
inline bool ModeToSecond(quint8 Mode)
{
    return (Mode & MergeFirstToSecond) != 0;
}
inline bool ModeToFirst(quint8 Mode)
{
    return (Mode & MergeSecondToFirst) != 0;
}

// Items written into the other database and items passed over (target read-only, or both sides
// unchanged), per item type. The callers zero them before a merge and report them after it.
inline constexpr int MergeCountTypes = 18;
extern std::array<int, MergeCountTypes> MergedItemCounts;
extern std::array<int, MergeCountTypes> SkippedItemCounts;
void ClearMergeCounts();

// The records of one kind between two databases, with hash indexes on both id columns (a merge of
// tens of thousands of items looks records up once per item). The list writes into the database it
// was loaded from.
class TMergeRecords
{
public:
    explicit TMergeRecords(std::unique_ptr<TSyncInfoList> List);
    ~TMergeRecords();
    TMergeRecords(const TMergeRecords &) = delete;
    TMergeRecords &operator=(const TMergeRecords &) = delete;

    TSyncInfoList &List() const { return *m_list; }
    int Count() const { return m_list->Count(); }
    TSyncInfo *Get(int Index) const { return m_list->Get(Index); }

    // A new record of a pair (hash 0, no text ids); written by Store.
    TSyncInfo *Add(qint64 idRecord, qint64 idLocalRecord);
    // Deletes the row inside the caller's write transaction 1 of the list's database, and the entry.
    void Delete(int Index);

    // The last record with that id in its column; null when none.
    TSyncInfo *FindLocal(qint64 idLocalRecord) const;
    TSyncInfo *FindRemote(qint64 idRecord) const;
    // The partner of ID1 in either column (first database's id first); false when unpaired.
    bool FindID(qint64 ID1, qint64 &ID2) const;
    // True for (0, 0) and for two ids that a record pairs, in either order.
    bool FindIDs(qint64 ID1, qint64 ID2) const;

    // New and changed records (changed ones get a new LastChanged), in write transaction 1 of the
    // list's database: the caller's with InTransaction.
    void Store(bool InTransaction);

private:
    void ensureIndex() const;

    std::unique_ptr<TSyncInfoList> m_list;
    mutable QHash<qint64, int> m_local;
    mutable QHash<qint64, int> m_remote;
    mutable bool m_indexValid = false;
};

// The records of Kind between the two files: those kept in the first (device = the second's id),
// else those kept in the second (device = the first's id), which is also where new records go.
std::unique_ptr<TMergeRecords> LoadMergeRecords(qint32 Kind, TDB &First, TDB &Second, TSyncType SyncType);

// An access mask of one database in the user bits of the other: users are matched by login name,
// bits of users the other database lacks are dropped. 0 (private) and all bits (public) stay.
quint64 ConvertAccessMask(quint64 Mask, const TUserList &FromUsers, const TUserList &ToUsers);

// Id translated from one database into the other through Records: FromFirst looks Id up among the
// first database's ids. 0 and a missing list give Id back; an id without a record gives 0.
qint64 TranslateMergeId(qint64 Id, const TMergeRecords *Records, bool FromFirst);
// The partner of Id through Records, by direction as above; 0 for Id 0, for no list and for an id
// without a record, so that an id of one file never reaches the other.
qint64 MergePartner(qint64 Id, const TMergeRecords *Records, bool FromFirst);

// Write transaction 1 of both databases for one type's merge. Whatever is not committed when the
// object goes (a cancel, an exception) is rolled back in both, so a type never leaves copies
// without their records.
class TMergeTransactions
{
public:
    TMergeTransactions(TDB &First, TDB &Second);
    ~TMergeTransactions();
    TMergeTransactions(const TMergeTransactions &) = delete;
    TMergeTransactions &operator=(const TMergeTransactions &) = delete;
    void Commit();

private:
    TDB &m_first;
    TDB &m_second;
    bool m_open = true;
};

// What every per-type merge receives besides its record lists.
struct TMergeArgs
{
    TDB *First = nullptr;
    TDB *Second = nullptr;
    quint8 Mode = MergeFirstToSecond;
    bool DeleteMissing = false;
    TSyncType SyncType = stQRVLSync;
    // The users of both databases, for the access masks.
    TUserList *FirstUsers = nullptr;
    TUserList *SecondUsers = nullptr;
    // Every copy appends the decimal id of its source to the list of the side it copied from; the
    // link pass reads them. May be null.
    QStringList *CopiedFromFirst = nullptr;
    QStringList *CopiedFromSecond = nullptr;
    // Empty, or a comma list of ids of the first database: only these items take part.
    QString Filter;
};

// The users of both databases for the access masks: the caller's lists, else loaded here.
class TMergeUsers
{
public:
    explicit TMergeUsers(const TMergeArgs &Args);
    ~TMergeUsers();
    TMergeUsers(const TMergeUsers &) = delete;
    TMergeUsers &operator=(const TMergeUsers &) = delete;

    const TUserList &First() const { return *m_first; }
    const TUserList &Second() const { return *m_second; }

private:
    std::unique_ptr<TUserList> m_ownFirst;
    std::unique_ptr<TUserList> m_ownSecond;
    const TUserList *m_first;
    const TUserList *m_second;
};
