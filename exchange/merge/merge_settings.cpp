/*
 * Merges users, sync profiles, templates and OpenPGP keys between two databases. Each merge
 * function loads both lists, wraps them as two sides, describes the type through small callbacks,
 * lets MergeSettingsLists pair, copy and delete, then stores the lists and after them the records.
 * The records hold the id pairs by which a later run recognises the same object on both sides.
 * Users need extra work at the end, because a new user's id is only known after a reload.
 */
#include "exchange/merge/merge_settings.h"

#include "exchange/merge/merge_settings_lists.h"

#include "items/core/sync_profiles.h"
#include "items/core/templates.h"
#include "items/core/users.h"
#include "mail/pgp/pgp_store.h"

#include "db/db_connection.h"

using namespace settings_merge;

// --- users ---

void CopyUserAcross(const TUser &Source, TUser &Target)
{
    // The source's mask counts only as yes or no, since its bit belongs to the other database.
    // With source write mask 8 and target read mask 2 the target gets 2; with source mask 0 it
    // gets 0.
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
    // The sides hold bare pointers to the list's objects, so both lists have to be loaded first
    // and must not be reloaded until MergeSettingsLists has returned.
    TSettingsSide<TUser> first{allOf<TUser>(FirstUsers), [&] { return FirstUsers.AddNew(); },
                               [&](qint64 Id) { FirstUsers.DeleteUser(qint32(Id)); }};
    TSettingsSide<TUser> second{allOf<TUser>(SecondUsers), [&] { return SecondUsers.AddNew(); },
                                [&](qint64 Id) { SecondUsers.DeleteUser(qint32(Id)); }};
    TSettingsType<TUser> type;
    type.Id = [](const TUser &U) { return qint64(U.idUser()); };
    type.Changed = [](const TUser &U) { return U.LastChanged(); };
    type.Match = [](const TUser &B, const TUser &A) { return B.Name() == A.Name(); };
    type.Copy = [](const TUser &Source, TUser &Target, bool) { CopyUserAcross(Source, Target); };
    // Matching by name still adds a record with these off; only writes into the first database are
    // held back. Copies from first to second, new users included, go on as the mode allows.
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
    // With user 1 on neither side nothing is stored here, the records included.
    if (!firstAdmin && !secondAdmin)
        return;
    // A user just created has id 0 when its record is added, so the id is filled in here by name.
    // Example: first user 7 copied to the second database gives the record (0, 7) flagged
    // UserMissingInSecond; if the stored and reloaded copy has id 12, the record becomes (12, 7).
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
        // Removed before the sides are built, these profiles are neither matched nor copied. To
        // the record check they count as absent, so a record naming one is dropped.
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
    // A copy from second to first stops in applyCopy before the record is marked changed, so the
    // first list serves only for pairing and as a source.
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
                // Category ids are valid only in their own database. With category 12 paired to 5,
                // "Category=12" becomes "Category=5"; a value that is no number reads as 0. Only
                // the first such line is translated.
                const qint64 id = line.mid(key.size()).toLongLong();
                line = key + QString::number(MergePartner(id, CategoryRecords, FromFirst));
                break;
            }
    }
    Target.SetText(text);
    Target.SetIndex(Source.Index());
    Target.SetDefault(Source.Default());
    // Unlike users and sync profiles, templates take the source's stamp along. If the two are
    // later matched by name, equal stamps mean that no copy is made.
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
    // The switches for the first database keep their default of true here, so templates can be
    // created, changed and deleted on both sides.
    TSettingsType<TTemplate> type;
    type.Id = [](const TTemplate &T) { return qint64(T.idTemplate()); };
    type.Changed = [](const TTemplate &T) { return T.LastChanged(); };
    type.Match = TemplatesMatch;
    // The callback only looks category pairs up, so CategoryRecords must already hold them when
    // templates are merged.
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
    // The id has to be copied with the data: MergeSettingsLists gets a fresh key from Add and
    // reads its id for the record only after this copy has run.
    Target.idKey = Source.idKey;
    Target.PublicData = Source.PublicData;
    Target.PrivateData = Source.PrivateData;
    Target.SetEmails(Source.Emails());
    // The data fields are assigned directly, so the change is flagged by hand.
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
