#pragma once

// The settings-list procedure, written once for every list of plain objects with an id and a
// stamp: record check, pool, the walk over the second list and the copies of what is left in the
// pool. Storing is each caller's own.

#include "exchange/merge/merge_procedure.h"

#include "db/db_connection.h"

#include <QHash>

#include <algorithm>
#include <functional>
#include <vector>

namespace settings_merge {

// Hash flags of a user record whose new side has no id until its list is stored.
inline constexpr qint32 UserMissingInFirst = 1;
inline constexpr qint32 UserMissingInSecond = 2;

// One database's side of a settings list: its objects in list order and how they are made and
// deleted (deleting writes at once, in the list's own transaction).
template <class T> struct TSettingsSide
{
    std::vector<T *> Objects;
    std::function<T *()> AddNew;
    std::function<void(qint64 Id)> Delete;
};

template <class T> struct TSettingsType
{
    std::function<qint64(const T &)> Id;
    std::function<TDateTime(const T &)> Changed;
    std::function<bool(const T &B, const T &A)> Match;
    // FromFirst: Source lies in the first database.
    std::function<void(const T &Source, T &Target, bool FromFirst)> Copy;
    // What may be written into the first database, the open one.
    bool CreateInFirst = true;
    bool ChangeInFirst = true;
    bool DeleteInFirst = true;
    // Where set, the object a new copy of Source goes into (InFirst: in the first database); null
    // for a plain new one.
    std::function<T *(const T &Source, bool InFirst)> NewFor;
    // Where set and true, the pair (second id, first id) of a new copy gets no record: it has one.
    std::function<bool(qint64 idRecord, qint64 idLocalRecord)> HasRecord;
};

template <class T>
T *newCopy(TSettingsSide<T> &Side, const TSettingsType<T> &Type, const T &Source, bool InFirst)
{
    T *copy = Type.NewFor ? Type.NewFor(Source, InFirst) : nullptr;
    if (!copy) {
        copy = Side.AddNew();
        Side.Objects.push_back(copy);
    }
    return copy;
}

template <class T>
TSyncInfo *addRecord(TMergeRecords &Records, const TSettingsType<T> &Type, qint64 idRecord,
                     qint64 idLocalRecord)
{
    if (Type.HasRecord && Type.HasRecord(idRecord, idLocalRecord))
        return nullptr;
    return Records.Add(idRecord, idLocalRecord);
}

template <class T> QHash<qint64, T *> byId(const TSettingsSide<T> &Side, const TSettingsType<T> &Type)
{
    QHash<qint64, T *> out;
    for (T *object : Side.Objects)
        out.insert(Type.Id(*object), object);
    return out;
}

template <class T> void deleteObject(TSettingsSide<T> &Side, T *Object, qint64 Id)
{
    Side.Objects.erase(std::find(Side.Objects.begin(), Side.Objects.end(), Object));
    Side.Delete(Id);
}

template <class T>
void applyCopy(TMergeCopy Copy, T &A, T &B, const TSettingsType<T> &Type, TSyncInfo *Record)
{
    if (Copy == TMergeCopy::FirstToSecond)
        Type.Copy(A, B, true);
    else if (Copy == TMergeCopy::SecondToFirst && Type.ChangeInFirst)
        Type.Copy(B, A, false);
    else
        return;
    if (Record)
        Record->SetChanged(true);
}

// The settings-list procedure up to storing: record check, pool, the walk over the second list and
// the copies of what is left in the pool. Storing is the caller's: users store differently.
template <class T>
void MergeSettingsLists(TSettingsSide<T> &First, TSettingsSide<T> &Second, TMergeRecords &Records,
                        const TSettingsType<T> &Type, quint8 Mode, bool DeleteMissing)
{
    // Record check: a record whose object is gone on one side is dropped; the survivor is unpaired.
    {
        QHash<qint64, T *> firstById = byId(First, Type), secondById = byId(Second, Type);
        std::vector<int> dropped;
        for (int i = Records.Count() - 1; i >= 0; --i) {
            const TSyncInfo *record = Records.Get(i);
            T *a = firstById.value(record->idLocalRecord());
            T *b = secondById.value(record->idRecord());
            if (a && b)
                continue;
            if (!b && a && DeleteMissing && ModeToFirst(Mode) && Type.DeleteInFirst) {
                deleteObject(First, a, record->idLocalRecord());
                firstById.remove(record->idLocalRecord());
            } else if (b && !a && DeleteMissing && ModeToSecond(Mode)) {
                deleteObject(Second, b, record->idRecord());
                secondById.remove(record->idRecord());
            }
            dropped.push_back(i);
        }
        if (!dropped.empty()) {
            TDB &db = *Records.List().DB();
            db.StartTransaction(1);
            try {
                for (int i : dropped)
                    Records.Delete(i);
                db.CommitTransaction(1);
            } catch (...) {
                db.RollbackTransaction(1);
                throw;
            }
        }
    }

    const QHash<qint64, T *> firstById = byId(First, Type);
    std::vector<T *> pool;
    for (T *a : First.Objects)
        if (!Records.FindLocal(Type.Id(*a)))
            pool.push_back(a);

    for (int i = int(Second.Objects.size()) - 1; i >= 0; --i) {
        T *b = Second.Objects[size_t(i)];
        const qint64 idB = Type.Id(*b);
        if (TSyncInfo *record = Records.FindRemote(idB)) {
            if (T *a = firstById.value(record->idLocalRecord()))
                applyCopy(RecordedPairCopy(Type.Changed(*a), Type.Changed(*b), record->LastChanged(), Mode),
                          *a, *b, Type, record);
            continue;
        }
        auto found = std::find_if(pool.rbegin(), pool.rend(), [&](T *a) { return Type.Match(*b, *a); });
        if (found != pool.rend()) {
            T *a = *found;
            pool.erase(std::next(found).base());
            TSyncInfo *record = Records.Add(idB, Type.Id(*a));
            if (Type.Changed(*a) != Type.Changed(*b))
                applyCopy(MatchedPairCopy(Type.Changed(*a), Type.Changed(*b), Mode), *a, *b, Type, record);
            continue;
        }
        if (Mode == MergeFirstToSecond && DeleteMissing) {
            deleteObject(Second, b, idB);
        } else if (ModeToFirst(Mode) && Type.CreateInFirst) {
            T *copy = newCopy(First, Type, *b, true);
            Type.Copy(*b, *copy, false);
            TSyncInfo *record = addRecord(Records, Type, idB, Type.Id(*copy));
            if (record && Type.Id(*copy) == 0)
                record->SetHash(UserMissingInFirst);
        }
    }

    for (T *a : pool) {
        if (Mode == MergeSecondToFirst && DeleteMissing) {
            if (Type.DeleteInFirst)
                deleteObject(First, a, Type.Id(*a));
        } else if (ModeToSecond(Mode)) {
            T *copy = newCopy(Second, Type, *a, false);
            Type.Copy(*a, *copy, true);
            TSyncInfo *record = addRecord(Records, Type, Type.Id(*copy), Type.Id(*a));
            if (record && Type.Id(*copy) == 0)
                record->SetHash(UserMissingInSecond);
        }
    }
}

template <class T, class TList> std::vector<T *> allOf(const TList &List)
{
    std::vector<T *> out;
    for (int i = 0; i < List.Count(); ++i)
        out.push_back(List.Get(i));
    return out;
}

} // namespace settings_merge
