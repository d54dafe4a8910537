#include "exchange/merge/merge_settings.h"

#include "exchange/merge/merge_procedure.h"

#include "items/core/sync_profiles.h"
#include "items/core/templates.h"
#include "items/core/users.h"
#include "mail/pgp/pgp_store.h"

#include "db/db_connection.h"

#include <QHash>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Hash flags of a user record whose new side has no id until its list is stored.
constexpr qint32 UserMissingInFirst = 1;
constexpr qint32 UserMissingInSecond = 2;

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
};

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
                applyCopy(RecordedPairCopy(Type.Changed(*a), Type.Changed(*b), record->LastChanged(), Mode), *a, *b,
                          Type, record);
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
            T *copy = First.AddNew();
            First.Objects.push_back(copy);
            Type.Copy(*b, *copy, false);
            TSyncInfo *record = Records.Add(idB, Type.Id(*copy));
            if (Type.Id(*copy) == 0)
                record->SetHash(UserMissingInFirst);
        }
    }

    for (T *a : pool) {
        if (Mode == MergeSecondToFirst && DeleteMissing) {
            if (Type.DeleteInFirst)
                deleteObject(First, a, Type.Id(*a));
        } else if (ModeToSecond(Mode)) {
            T *copy = Second.AddNew();
            Second.Objects.push_back(copy);
            Type.Copy(*a, *copy, true);
            TSyncInfo *record = Records.Add(Type.Id(*copy), Type.Id(*a));
            if (Type.Id(*copy) == 0)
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

} // namespace

// --- users ---

void CopyUserAcross(const TUser &Source, TUser &Target)
{
    Target.SetWriteAccessMask(Source.WriteAccessMask() != 0 ? Target.ReadAccessMask() : 0);
    Target.SetName(Source.Name());
    Target.SetEditCategory(Source.EditCategory());
    Target.SetEditContField(Source.EditContField());
    Target.SetEditNoteIcon(Source.EditNoteIcon());
    Target.SetFullAccess(Source.FullAccess());
    Target.SetActive(Source.Active());
    Target.SetFullName(Source.FullName());
}

void DbMergeUsers(TDB &First, TDB &Second, TMergeRecords &Records, TUserList &FirstUsers, TUserList &SecondUsers,
                  quint8 Mode, bool DeleteMissing)
{
    FirstUsers.Load();
    SecondUsers.Load();
    TSettingsSide<TUser> first{allOf<TUser>(FirstUsers), [&] { return FirstUsers.AddNew(); },
                               [&](qint64 Id) { FirstUsers.DeleteUser(qint32(Id)); }};
    TSettingsSide<TUser> second{allOf<TUser>(SecondUsers), [&] { return SecondUsers.AddNew(); },
                                [&](qint64 Id) { SecondUsers.DeleteUser(qint32(Id)); }};
    TSettingsType<TUser> type;
    type.Id = [](const TUser &U) { return qint64(U.idUser()); };
    type.Changed = [](const TUser &U) { return U.LastChanged(); };
    type.Match = [](const TUser &B, const TUser &A) { return B.Name() == A.Name(); };
    type.Copy = [](const TUser &Source, TUser &Target, bool) { CopyUserAcross(Source, Target); };
    type.CreateInFirst = type.ChangeInFirst = type.DeleteInFirst = false;
    MergeSettingsLists(first, second, Records, type, Mode, DeleteMissing);

    // Only user 1 may write the user table; a new user's id is known after storing and reloading.
    const bool firstAdmin = First.UserID() == 1, secondAdmin = Second.UserID() == 1;
    if (firstAdmin) {
        FirstUsers.Store();
        FirstUsers.Load();
    }
    if (secondAdmin) {
        SecondUsers.Store();
        SecondUsers.Load();
    }
    if (!firstAdmin && !secondAdmin)
        return;
    for (int i = 0; i < Records.Count(); ++i) {
        TSyncInfo *record = Records.Get(i);
        if (record->Hash() == UserMissingInFirst) {
            const TUser *b = SecondUsers.FindUser(qint32(record->idRecord()));
            const TUser *a = b ? FirstUsers.FindUserByName(b->Name()) : nullptr;
            record->SetHash(0);
            record->SetidLocalRecord(a ? a->idUser() : 0);
        } else if (record->Hash() == UserMissingInSecond) {
            const TUser *a = FirstUsers.FindUser(qint32(record->idLocalRecord()));
            const TUser *b = a ? SecondUsers.FindUserByName(a->Name()) : nullptr;
            record->SetHash(0);
            record->SetidRecord(b ? b->idUser() : 0);
        }
    }
    Records.Store(false);
}

// --- sync profiles ---

void CopySyncProfileAcross(const TThreadParam &Source, TThreadParam &Target)
{
    Target.SetSyncType(Source.SyncType());
    Target.SetName(Source.Name());
    Target.SetURL(Source.URL());
    Target.SetItemTypes(Source.ItemTypes());
    Target.Params().SetText(Source.Params().Text());
    Target.SetRun(Source.Run());
    Target.SetRunEvery(Source.RunEvery());
    Target.SetDirection(Source.Direction());
    Target.SetDeleteItems(Source.DeleteItems());
}

void DbMergeSyncProfiles(TDB &First, TDB &Second, TMergeRecords &Records, quint8 Mode, bool DeleteMissing)
{
    TThreadParamList firstList(&First), secondList(&Second);
    firstList.LoadAll();
    secondList.LoadAll();
    const auto taking = [](const TThreadParamList &List) {
        std::vector<TThreadParam *> out = allOf<TThreadParam>(List);
        std::erase_if(out, [](const TThreadParam *P) { return P->SyncType() == stQRVLServer; });
        return out;
    };
    TSettingsSide<TThreadParam> first{taking(firstList), [&] { return firstList.AddNew(); },
                                      [&](qint64 Id) { firstList.DeleteParam(qint32(Id)); }};
    TSettingsSide<TThreadParam> second{taking(secondList), [&] { return secondList.AddNew(); },
                                       [&](qint64 Id) { secondList.DeleteParam(qint32(Id)); }};
    TSettingsType<TThreadParam> type;
    type.Id = [](const TThreadParam &P) { return qint64(P.idThreadParam()); };
    type.Changed = [](const TThreadParam &P) { return P.LastChanged(); };
    type.Match = [](const TThreadParam &B, const TThreadParam &A) { return B.Name() == A.Name(); };
    type.Copy = [](const TThreadParam &Source, TThreadParam &Target, bool) { CopySyncProfileAcross(Source, Target); };
    type.CreateInFirst = type.ChangeInFirst = type.DeleteInFirst = false;
    MergeSettingsLists(first, second, Records, type, Mode, DeleteMissing);
    firstList.Store(false);
    secondList.Store(false);
    Records.Store(false);
}

// --- templates ---

bool TemplatesMatch(const TTemplate &B, const TTemplate &A)
{
    return B.TemplateType() == A.TemplateType() && B.Name() == A.Name();
}

void CopyTemplateAcross(const TTemplate &Source, TTemplate &Target, const TMergeRecords *CategoryRecords,
                        bool FromFirst)
{
    Target.SetTemplateType(Source.TemplateType());
    Target.SetName(Source.Name());
    QStringList text = Source.Text();
    if (Source.TemplateType() == ttToDo || Source.TemplateType() == ttTask) {
        static const QString key = QStringLiteral("Category=");
        for (QString &line : text)
            if (line.startsWith(key)) {
                const qint64 id = line.mid(key.size()).toLongLong();
                line = key + QString::number(MergePartner(id, CategoryRecords, FromFirst));
                break;
            }
    }
    Target.SetText(text);
    Target.SetIndex(Source.Index());
    Target.SetDefault(Source.Default());
    Target.SetLastChanged(Source.LastChanged());
}

void DbMergeTemplates(TDB &First, TDB &Second, const TMergeRecords *CategoryRecords, quint8 Mode,
                      bool DeleteMissing, TSyncType SyncType)
{
    std::unique_ptr<TMergeRecords> records = LoadMergeRecords(mkTemplates, First, Second, SyncType);
    TTemplateList firstList(&First), secondList(&Second);
    firstList.LoadAll();
    secondList.LoadAll();
    TSettingsSide<TTemplate> first{allOf<TTemplate>(firstList), [&] { return firstList.AddNew(); },
                                   [&](qint64 Id) { firstList.DeleteTemplate(qint32(Id), false); }};
    TSettingsSide<TTemplate> second{allOf<TTemplate>(secondList), [&] { return secondList.AddNew(); },
                                    [&](qint64 Id) { secondList.DeleteTemplate(qint32(Id), false); }};
    TSettingsType<TTemplate> type;
    type.Id = [](const TTemplate &T) { return qint64(T.idTemplate()); };
    type.Changed = [](const TTemplate &T) { return T.LastChanged(); };
    type.Match = TemplatesMatch;
    type.Copy = [CategoryRecords](const TTemplate &Source, TTemplate &Target, bool FromFirst) {
        CopyTemplateAcross(Source, Target, CategoryRecords, FromFirst);
    };
    MergeSettingsLists(first, second, *records, type, Mode, DeleteMissing);
    firstList.Store(false);
    secondList.Store(false);
    records->Store(false);
}

// --- OpenPGP keys ---

void CopyPGPKeyAcross(const TPGPKey &Source, TPGPKey &Target)
{
    Target.idKey = Source.idKey;
    Target.PublicData = Source.PublicData;
    Target.PrivateData = Source.PrivateData;
    Target.SetEmails(Source.Emails());
    Target.Modified = true;
}

void DbMergePGPKeys(TDB &First, TDB &Second, quint8 Mode, bool DeleteMissing, TSyncType SyncType)
{
    std::unique_ptr<TMergeRecords> records = LoadMergeRecords(mkPGPKeys, First, Second, SyncType);
    TPGPKeyList firstList(&First), secondList(&Second);
    firstList.LoadAll();
    secondList.LoadAll();
    TSettingsSide<TPGPKey> first{allOf<TPGPKey>(firstList), [&] { return firstList.Add(); },
                                 [&](qint64 Id) { firstList.DeleteKey(Id, false); }};
    TSettingsSide<TPGPKey> second{allOf<TPGPKey>(secondList), [&] { return secondList.Add(); },
                                  [&](qint64 Id) { secondList.DeleteKey(Id, false); }};
    TSettingsType<TPGPKey> type;
    type.Id = [](const TPGPKey &K) { return K.idKey; };
    type.Changed = [](const TPGPKey &K) { return K.LastChanged; };
    type.Match = [](const TPGPKey &B, const TPGPKey &A) { return B.idKey == A.idKey; };
    type.Copy = [](const TPGPKey &Source, TPGPKey &Target, bool) { CopyPGPKeyAcross(Source, Target); };
    // A key new to the open database may come in; a stored one is never replaced or removed.
    type.ChangeInFirst = type.DeleteInFirst = false;
    MergeSettingsLists(first, second, *records, type, Mode, DeleteMissing);
    firstList.StoreAll(false);
    secondList.StoreAll(false);
    records->Store(false);
}
