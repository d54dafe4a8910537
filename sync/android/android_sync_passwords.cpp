// The passwords kind of an Android run: the custom fields' pass, the entries' two passes with the
// request by ids between them, the change list, the groups' pass and the sends.

#include "sync/android/android_sync_passwords.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "db/database.h"
#include "db/db_connection.h"
#include "items/modules/pass_groups.h"
#include "sync/android/android_server_ext.h"
#include "sync/android/android_sync.h"
#include "sync/android/android_sync_attachments.h"

namespace {

enum : int {
    txtMergingPasswords = 1036,
    txtPassConflictsText = 1204,
    txtPassConflictsCaption = 1208,
};

// Deletions a single pass asks for, carried out once it is through: the lists free what they
// delete, and the pass still walks its items after deciding.
template <class Local> struct TDeferredDeletes
{
    std::vector<Local *> Items;
    void operator()(Local &Item) { Items.push_back(&Item); }
};

} // namespace

TAnSPasswordRun::TAnSPasswordRun(TAndroidSync &ASync, const TAnSRules &ARules)
    : Sync(ASync), Rules(ARules), FieldMap(&ASync.DB(), stAndroid), EntryMap(&ASync.DB(), stAndroid),
      GroupMap(&ASync.DB(), stAndroid)
{
    Ids.LocalGroup = [this](qint64 Phone, qint64 &Local) { return AnSMappedLocal(&GroupMap, Phone, Local); };
    Ids.PhoneGroup = [this](qint64 Local, qint64 &Phone) { return AnSMappedPhone(&GroupMap, Local, Phone); };
    Ids.LocalEntry = [this](qint64 Phone, qint64 &Local) { return AnSMappedLocal(&EntryMap, Phone, Local); };
    Ids.PhoneEntry = [this](qint64 Local, qint64 &Phone) { return AnSMappedPhone(&EntryMap, Local, Phone); };
    Ids.PhoneFieldType = [this](qint32 Local, qint64 &Phone) {
        return AnSMappedPhone(&FieldMap, Local, Phone);
    };

    TAnSPasswordStore *store = &Sync.Passwords();
    const int *version = &Sync.Server().SyncVersion;
    TAnSItemKind<TPassEntry, TAnSPassword> &kind = Kind;
    kind.Word = QStringLiteral("PassEntries");
    kind.PhoneWord = QStringLiteral("Passwords");
    kind.Id = [](const TPassEntry &Entry) { return Entry.idItem(); };
    kind.LastChanged = [](const TPassEntry &Entry) { return Entry.LastChanged(); };
    kind.CanExport = [](const TPassEntry &Entry) { return Entry.CanExport(); };
    // Entries know no range: every one that may go to the phone takes part.
    kind.InRange = [](const TPassEntry &) { return true; };
    kind.PhoneInRange = [](const TAnSPassword &) { return true; };
    kind.Same = [](const TAnSPassword &Record, const TPassEntry &Entry) {
        return SamePassEntry(Record, const_cast<TPassEntry &>(Entry));
    };
    kind.FromPhone = [this, version](const TAnSPassword &Record, TPassEntry &Entry) {
        return PassEntryFromPhone(Record, Entry, Ids, *version);
    };
    kind.ToPhone = [this, version](TPassEntry &Entry, TAnSPassword &Record) {
        PassEntryToPhone(Entry, Record, Ids, *version);
    };
    kind.AddLocal = [this] { return Entries->AddNew(); };
    kind.AddPhone = [store] { return store->AddPassword(); };
    kind.FindPhone = [store](qint64 Id) { return store->FindPassword(Id); };
    kind.DeleteLocal = [this](TPassEntry &Entry, bool) { Entries->DeleteItem(&Entry, true, true); };
    kind.PhoneTexts = [this, version](const TAnSPassword &Record, QString &Short, QString &Full) {
        // A temporary entry shows the phone's version as this program would; it is never stored.
        TPassEntry *shown = Entries->AddNew();
        TAnSPasswordIds ids = Ids;
        PassEntryFromPhone(Record, *shown, ids, *version);
        Short = shown->ShortText();
        Full = shown->FullText();
        Entries->Delete(Entries->IndexOfItem(shown));
    };
    AnSFillAttachmentHooks(kind, Sync);
}

bool TAnSPasswordRun::SyncPassFields()
{
    TAndroidServerExt &server = Sync.Server();
    TAnSPasswordStore &store = Sync.Passwords();
    server.Log(QStringLiteral("Sync PassFields"));
    TPassEntryFieldList fields(&Sync.DB());
    fields.LoadAll();
    FieldMap.Load(server.ClientID, AnSMapPasswordFieldTypes);
    // The built-in definitions never travel.
    std::vector<TBaseField *> items;
    for (int i = 0; i < fields.Count(); ++i)
        if (fields.Get(i)->idField() >= AnSFirstCustomPassField)
            items.push_back(fields.Get(i));
    std::vector<TAnSPassFieldType *> phone;
    for (int i = 0; i < store.PassFieldTypeCount(); ++i)
        phone.push_back(store.GetPassFieldTypes(i));
    server.Log(QStringLiteral("FieldsCount=%1").arg(fields.Count()));
    server.Log(QStringLiteral("SyncInfoCount=%1").arg(FieldMap.Count()));
    server.Log(QStringLiteral("PassFieldsCount=%1").arg(phone.size()));
    server.Log(QStringLiteral("ItemInfoCount=%1").arg(phone.size()));

    // A user without the right to edit field definitions makes, renames and deletes none.
    const bool mayEdit = !ContactFieldsReadOnly;
    TAnSRules rules = Rules;
    rules.DeleteItems = Rules.DeleteItems && mayEdit;
    TDeferredDeletes<TBaseField> deletes;
    TAnSSmallKind<TBaseField, TAnSPassFieldType> kind;
    kind.DeleteWord = QStringLiteral("Fields.Delete ");
    kind.PhoneDeleteWord = QStringLiteral("PassField.Delete ");
    kind.Id = [](const TBaseField &Field) { return qint64(Field.idField()); };
    kind.LastChanged = [](const TBaseField &Field) { return Field.LastChanged(); };
    kind.Same = [](const TAnSPassFieldType &Record, const TBaseField &Field) {
        return Field.Name() == Record.Title;
    };
    kind.FromPhone = [mayEdit](const TAnSPassFieldType &Record, TBaseField &Field) {
        if (mayEdit)
            PassFieldFromPhone(Record, Field);
    };
    kind.ToPhone = [](TBaseField &Field, TAnSPassFieldType &Record) { PassFieldToPhone(Field, Record); };
    kind.AddLocalFor = [&fields, mayEdit](const TAnSPassFieldType &Record) -> TBaseField * {
        if (!mayEdit || Record.Title.isEmpty() || fields.IndexOfFieldByName(Record.Title) >= 0)
            return nullptr;
        const int at = fields.AddField(Record.Title, 0);
        return at < 0 ? nullptr : fields.Get(at);
    };
    kind.DeleteLocal = std::ref(deletes);
    kind.AddPhone = [&store] { return store.AddFieldType(); };

    TDB &db = Sync.DB();
    db.StartTransaction(1);
    NewFields.clear();
    if (!AnSSinglePass(FieldMap, items, phone, kind, rules, NewFields)) {
        db.RollbackTransaction(1);
        return false;
    }
    for (TBaseField *field : deletes.Items)
        fields.DeleteField(field->idField(), true, true);
    server.Log(QStringLiteral("FieldStore"));
    fields.Store(true);
    db.CommitTransaction(1);
    server.Log(QStringLiteral("Sync PassFields OK"));
    return true;
}

bool TAnSPasswordRun::PassEntriesSync1(QStringList &Ask)
{
    EntryMap.Load(Sync.Server().ClientID, AnSMapPasswords);
    Entries->LoadAll();
    std::vector<TPassEntry *> items;
    items.reserve(size_t(Entries->Count()));
    for (int i = 0; i < Entries->Count(); ++i)
        items.push_back(Entries->Get(i));
    Merge->SetLocal(items);
    TAnSPasswordStore &store = Sync.Passwords();
    std::vector<TAnSPassword *> phone;
    phone.reserve(size_t(store.PasswordCount()));
    for (int i = 0; i < store.PasswordCount(); ++i)
        phone.push_back(store.GetPassword(i));
    return Merge->Pass1(phone, Ask);
}

bool TAnSPasswordRun::PassEntriesSync2()
{
    if (!Merge->Pass2(Conflicts, ConflictRecords))
        return false;
    Entries->Store(true);
    return true;
}

void TAnSPasswordRun::ApplyPassEntryChoices()
{
    Merge->ApplyConflicts(Conflicts, ConflictRecords);
}

bool TAnSPasswordRun::SyncPassGroups()
{
    TAndroidServerExt &server = Sync.Server();
    TAnSPasswordStore &store = Sync.Passwords();
    server.Log(QStringLiteral("SyncPassGroups"));
    TPassGroupList groups(&Sync.DB(), false);
    groups.LoadAll();
    GroupMap.Load(server.ClientID, AnSMapPasswordGroups);
    // Only groups that may go to the phone take part; one that may not but is paired still stands,
    // or its phone group would count as deleted here.
    std::vector<TPassGroup *> items;
    for (int i = 0; i < groups.Count(); ++i) {
        TPassGroup *group = groups.Get(i);
        if (group->CanExport() || GroupMap.IndexOfSyncInfo(group->idItem(), true) >= 0)
            items.push_back(group);
    }
    std::vector<TAnSPassGroup *> phone;
    for (int i = 0; i < store.PassGroupCount(); ++i)
        phone.push_back(store.GetPassGroup(i));
    server.Log(QStringLiteral("GroupsCount=%1").arg(groups.Count()));
    server.Log(QStringLiteral("SyncInfoCount=%1").arg(GroupMap.Count()));
    server.Log(QStringLiteral("PassGroupsCount=%1").arg(phone.size()));

    const int version = server.SyncVersion;
    TDeferredDeletes<TPassGroup> deletes;
    TAnSSmallKind<TPassGroup, TAnSPassGroup> kind;
    kind.DeleteWord = QStringLiteral("Groups.DeleteItem ");
    kind.PhoneDeleteWord = QStringLiteral("PassGroup.Delete ");
    kind.Id = [](const TPassGroup &Group) { return Group.idItem(); };
    kind.LastChanged = [](const TPassGroup &Group) { return Group.LastChanged(); };
    kind.Same = [](const TAnSPassGroup &Record, const TPassGroup &Group) {
        return const_cast<TPassGroup &>(Group).Subject() == Record.Title;
    };
    kind.FromPhone = [this, version](const TAnSPassGroup &Record, TPassGroup &Group) {
        if (!Group.CanExport())
            return;
        // A group the user may not write keeps its own version, and the phone gets it back:
        // a renewed pair over the phone's dropped change would never bring that change again.
        if (!PassGroupFromPhone(Record, Group, Ids, version))
            PassGroupToPhone(Group, const_cast<TAnSPassGroup &>(Record), Ids);
    };
    kind.ToPhone = [this](TPassGroup &Group, TAnSPassGroup &Record) {
        if (Group.CanExport())
            PassGroupToPhone(Group, Record, Ids);
    };
    kind.AddLocal = [&groups] { return groups.AddNew(); };
    kind.DeleteLocal = [&deletes](TPassGroup &Group) {
        if (Group.CanExport())
            deletes(Group);
    };
    kind.AddPhone = [&store] { return store.AddGroup(); };
    kind.SitsOut = [](const TPassGroup &Group) { return !Group.CanExport(); };

    NewGroups.clear();
    if (!AnSSinglePass(GroupMap, items, phone, kind, Rules, NewGroups))
        return false;
    // Password groups never go to the trash.
    for (TPassGroup *group : deletes.Items)
        groups.DeleteItem(group, false, true);
    server.Log(QStringLiteral("GroupStore"));
    groups.Store(true);
    server.Log(QStringLiteral("SyncPassGroups OK"));
    return true;
}

void TAnSPasswordRun::abandon()
{
    TDB &db = Sync.DB();
    if (db.Connected() && db.InTransaction(1))
        db.RollbackTransaction(1);
}

void TAnSPasswordRun::PasswordsReceived()
{
    TAndroidServerExt &server = Sync.Server();
    if (Sync.ListStage) {
        if (!SyncPassFields())
            return;
        // The fields' pass is committed: its pairs are kept with it.
        FieldMap.Store(true, false);
        Entries = std::make_unique<TPassEntryList>(&Sync.DB(), false);
        Merge = std::make_unique<TAnSItemMerge<TPassEntry, TAnSPassword>>(EntryMap, Kind, Rules);
        AnSBeginAttachments(Sync, itPassEntry);
        Sync.DB().StartTransaction(1);
        QStringList ask;
        if (!PassEntriesSync1(ask)) {
            abandon();
            return;
        }
        if (!ask.isEmpty()) {
            Sync.ListStage = false;
            server.RequestIds(TAndroidServerExt::kiPasswords, ask.join(QLatin1Char(',')));
            return;
        }
    }
    if (!Merge)
        return;
    Sync.ListStage = true;
    secondStage();
}

void TAnSPasswordRun::secondStage()
{
    TAndroidServerExt &server = Sync.Server();
    if (!PassEntriesSync2()) {
        abandon();
        return;
    }
    if (!Conflicts.empty()) {
        const QString caption =
            LangText(txtPassConflictsCaption).replace(QLatin1String("%s"), Sync.Param().Name());
        if (Sync.Thread().ShowSyncChanges(Conflicts, caption, LangText(txtPassConflictsText))) {
            SetStatusText(LangText(txtMergingPasswords));
            ApplyPassEntryChoices();
            Entries->Store(true);
        }
    }
    if (Sync.Stopped()) {
        abandon();
        return;
    }
    Conflicts.clear();
    ConflictRecords.clear();
    if (!SyncPassGroups()) {
        abandon();
        return;
    }
    AnSSendKindAttachments(Sync, EntryMap);
    if (Sync.Stopped()) {
        abandon();
        return;
    }
    server.Log(QStringLiteral("PasswordsStore"));
    Sync.Passwords().SendPasswords(true);
    // An app that left meanwhile closed the database, and with it the transaction.
    if (Sync.Stopped()) {
        abandon();
        return;
    }
    AnSTakeSentIds(NewFields);
    AnSTakeSentIds(NewGroups);
    Merge->TakeSentIds();
    FieldMap.Store(true, true);
    GroupMap.Store(true, true);
    EntryMap.Store(true, true);
    Sync.DB().CommitTransaction(1);
    // The run (this object) lives on in the driver while the attachment data come.
    TAndroidSync &sync = Sync;
    std::shared_ptr<TAnSPasswordRun> kept(std::move(sync.PasswordRun));
    if (AnSRequestKindAttachments(sync, *kept->Entries, kept, itPassEntry))
        return;
    sync.KindDone(itPassEntry);
}

void InstallAndroidPasswordPasses()
{
    TAndroidKindPass &passwords = AndroidKindPasses()[itPassEntry];
    passwords.Start = [](TAndroidSync &Sync) {
        Sync.PasswordRun = std::make_unique<TAnSPasswordRun>(Sync, AnSRunRules(Sync));
        Sync.Server().RequestAllPasswords();
    };
    passwords.Received = [](TAndroidSync &Sync) {
        if (Sync.PasswordRun)
            Sync.PasswordRun->PasswordsReceived();
    };
}
