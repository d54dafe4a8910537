/*
 * Keeps the id pairs of a merge and the helpers the item types share: counters, id and access mask
 * translation, user lists and the paired transactions. TMergeRecords answers lookups from two hash
 * indexes built on first use. TranslateMergeId and MergePartner go through it by direction, while
 * FindID and FindIDs try both columns.
 */
#include "exchange/merge/merge_records.h"

#include "items/core/users.h"

#include "db/db_connection.h"

std::array<int, MergeCountTypes> MergedItemCounts{};
std::array<int, MergeCountTypes> SkippedItemCounts{};

void ClearMergeCounts()
{
    MergedItemCounts.fill(0);
    SkippedItemCounts.fill(0);
}

TMergeRecords::TMergeRecords(std::unique_ptr<TSyncInfoList> List) : m_list(std::move(List))
{
}

TMergeRecords::~TMergeRecords() = default;

void TMergeRecords::ensureIndex() const
{
    if (m_indexValid)
        return;
    m_local.clear();
    m_remote.clear();
    m_local.reserve(Count());
    m_remote.reserve(Count());
    // Later records overwrite earlier ones: lookups answer the last match.
    for (int i = 0; i < Count(); ++i) {
        // The indexes hold list positions, not pointers, so they hold good only while no entry is
        // removed.
        m_local.insert(Get(i)->idLocalRecord(), i);
        m_remote.insert(Get(i)->idRecord(), i);
    }
    m_indexValid = true;
}

TSyncInfo *TMergeRecords::Add(qint64 idRecord, qint64 idLocalRecord)
{
    const int index = m_list->Add(idRecord, idLocalRecord, 0, QString(), QString());
    // A valid index is extended in place, and the new record replaces an older one with the same
    // id, as a rebuild would do. Without a valid index, the next lookup picks the record up.
    if (m_indexValid) {
        m_local.insert(idLocalRecord, index);
        m_remote.insert(idRecord, index);
    }
    return Get(index);
}

void TMergeRecords::Delete(int Index)
{
    m_list->Delete(Index, true);
    // Positions after Index shift down, so both hashes are dropped. A run of deletions costs one
    // rebuild, at the next lookup.
    m_indexValid = false;
}

TSyncInfo *TMergeRecords::FindLocal(qint64 idLocalRecord) const
{
    ensureIndex();
    const auto it = m_local.constFind(idLocalRecord);
    return it == m_local.constEnd() ? nullptr : Get(*it);
}

TSyncInfo *TMergeRecords::FindRemote(qint64 idRecord) const
{
    ensureIndex();
    const auto it = m_remote.constFind(idRecord);
    return it == m_remote.constEnd() ? nullptr : Get(*it);
}

bool TMergeRecords::FindID(qint64 ID1, qint64 &ID2) const
{
    if (const TSyncInfo *info = FindLocal(ID1)) {
        ID2 = info->idRecord();
        return true;
    }
    if (const TSyncInfo *info = FindRemote(ID1)) {
        ID2 = info->idLocalRecord();
        return true;
    }
    return false;
}

// With a record of local 5 and remote 9, both (5, 9) and (9, 5) give true. (0, 9) needs a record
// that holds 0, since only two zeros pass at once.
bool TMergeRecords::FindIDs(qint64 ID1, qint64 ID2) const
{
    if (ID1 == 0 && ID2 == 0)
        return true;
    auto pairs = [this](qint64 local, qint64 remote) {
        const TSyncInfo *info = FindLocal(local);
        return info && info->idRecord() == remote;
    };
    return pairs(ID1, ID2) || pairs(ID2, ID1);
}

void TMergeRecords::Store(bool InTransaction)
{
    m_list->Store(true, InTransaction);
}

std::unique_ptr<TMergeRecords> LoadMergeRecords(qint32 Kind, TDB &First, TDB &Second, TSyncType SyncType)
{
    auto list = std::make_unique<TSyncInfoList>(&First, SyncType);
    list->Load(Second.idDB(), Kind);
    // If neither database has rows, the empty list of Second is kept and takes the new records.
    if (list->Count() == 0) {
        list = std::make_unique<TSyncInfoList>(&Second, SyncType);
        list->Load(First.idDB(), Kind);
    }
    return std::make_unique<TMergeRecords>(std::move(list));
}

// Example: bits 2 and 4 are set, the user of bit 2 has bit 8 in ToUsers and the user of bit 4 is
// missing there; mask 6 becomes 8. If no user is found the result is 0, which means private. The
// full mask returns early because bits without a user would be lost in the loop.
quint64 ConvertAccessMask(quint64 Mask, const TUserList &FromUsers, const TUserList &ToUsers)
{
    if (Mask == 0 || Mask == ~quint64(0))
        return Mask;
    quint64 result = 0;
    for (int bit = 0; bit < 64; ++bit) {
        const quint64 mask = quint64(1) << bit;
        if (!(Mask & mask))
            continue;
        const TUser *from = FromUsers.FindUserByMask(qint64(mask));
        const TUser *to = from ? ToUsers.FindUserByName(from->Name()) : nullptr;
        if (to)
            result |= quint64(to->Mask());
    }
    return result;
}

qint64 TranslateMergeId(qint64 Id, const TMergeRecords *Records, bool FromFirst)
{
    if (Id == 0 || !Records)
        return Id;
    const TSyncInfo *info = FromFirst ? Records->FindLocal(Id) : Records->FindRemote(Id);
    if (!info)
        return 0;
    return FromFirst ? info->idRecord() : info->idLocalRecord();
}

// Differs from TranslateMergeId only when Records is null: Id 7 gives 0 here, but 7 there.
qint64 MergePartner(qint64 Id, const TMergeRecords *Records, bool FromFirst)
{
    return Id == 0 || !Records ? 0 : TranslateMergeId(Id, Records, FromFirst);
}

TMergeTransactions::TMergeTransactions(TDB &First, TDB &Second) : m_first(First), m_second(Second)
{
    m_first.StartTransaction(1);
    try {
        m_second.StartTransaction(1);
    } catch (...) {
        // The destructor does not run for an object whose constructor threw, so the first
        // transaction is rolled back by hand.
        m_first.RollbackTransaction(1);
        throw;
    }
}

TMergeTransactions::~TMergeTransactions()
{
    if (!m_open)
        return;
    // Rolling back may fail on a broken connection; the error that brought us here matters more.
    for (TDB *db : {&m_first, &m_second}) {
        // Caught per database, so a failure in the first does not keep the second from being
        // rolled back, and no exception leaves the destructor.
        try {
            if (db->InTransaction(1))
                db->RollbackTransaction(1);
        } catch (...) {
        }
    }
}

void TMergeTransactions::Commit()
{
    m_first.CommitTransaction(1);
    m_second.CommitTransaction(1);
    // Cleared only after both commits. If one throws, the destructor still rolls back whichever
    // transaction is open.
    m_open = false;
}

namespace {

std::unique_ptr<TUserList> loadedUsers(TDB *DB, TUserList *Given)
{
    if (Given)
        return nullptr;
    auto users = std::make_unique<TUserList>(DB);
    users->Load();
    return users;
}

} // namespace

// A list given in Args is borrowed and must outlive this object; the own pointer is then null. The
// own members are declared before m_first and m_second, so they are set when those read them.
TMergeUsers::TMergeUsers(const TMergeArgs &Args)
    : m_ownFirst(loadedUsers(Args.First, Args.FirstUsers)), m_ownSecond(loadedUsers(Args.Second, Args.SecondUsers)),
      m_first(Args.FirstUsers ? Args.FirstUsers : m_ownFirst.get()),
      m_second(Args.SecondUsers ? Args.SecondUsers : m_ownSecond.get())
{
}

TMergeUsers::~TMergeUsers() = default;
