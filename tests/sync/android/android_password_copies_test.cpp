// The copies between the app's password records and local password entries, groups and field
// definitions on a real database: every field both ways under both note formats, custom fields
// through their mappings, the group tree and members through theirs, what the user may not
// write, and members written inside the sync's own transaction.

#include "sync/android/android_passwords.h"
#include "sync/android/android_server_ext.h"

#include "db/database.h"
#include "db/db_connection.h"
#include "items/modules/pass_entries.h"
#include "items/modules/pass_groups.h"
#include "tests/items/fresh_database.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace android_password_copies {

// Mappings phone id <-> local id, each way.
struct TMappings
{
    std::map<qint64, qint64> Groups, Entries, Fields;

    static bool find(const std::map<qint64, qint64> &Map, qint64 Key, qint64 &Value, bool PhoneToLocal)
    {
        for (const auto &[phone, local] : Map)
            if ((PhoneToLocal ? phone : local) == Key) {
                Value = PhoneToLocal ? local : phone;
                return true;
            }
        return false;
    }
    TAnSPasswordIds Ids() const
    {
        TAnSPasswordIds ids;
        ids.LocalGroup = [this](qint64 Phone, qint64 &Local) { return find(Groups, Phone, Local, true); };
        ids.PhoneGroup = [this](qint64 Local, qint64 &Phone) { return find(Groups, Local, Phone, false); };
        ids.LocalEntry = [this](qint64 Phone, qint64 &Local) { return find(Entries, Phone, Local, true); };
        ids.PhoneEntry = [this](qint64 Local, qint64 &Phone) { return find(Entries, Local, Phone, false); };
        ids.PhoneFieldType = [this](qint32 Local, qint64 &Phone) {
            return find(Fields, Local, Phone, false);
        };
        return ids;
    }
};

class AndroidPasswordCopies : public FreshDatabaseTest
{
protected:
    void TearDown() override
    {
        ContactFieldsReadOnly = false;
        records.reset();
        entryLists.clear();
        groupLists.clear();
        FreshDatabaseTest::TearDown();
    }
    TPassEntryList &entries()
    {
        entryLists.push_back(std::make_unique<TPassEntryList>(fresh.get(), false));
        return *entryLists.back();
    }
    TPassEntry *reread(qint64 Id)
    {
        TPassEntryList &list = entries();
        list.Load(QString::number(Id));
        EXPECT_EQ(list.Count(), 1);
        return list.Count() == 1 ? list.Get(0) : nullptr;
    }
    TPassGroupList &groups()
    {
        groupLists.push_back(std::make_unique<TPassGroupList>(fresh.get(), false));
        return *groupLists.back();
    }
    TPassGroup *rereadGroup(qint64 Id)
    {
        TPassGroupList &list = groups();
        list.Load(QString::number(Id));
        EXPECT_EQ(list.Count(), 1);
        return list.Count() == 1 ? list.Get(0) : nullptr;
    }
    // A custom field definition of the entries; its id.
    qint32 customField(const QString &Name)
    {
        TPassEntryList &list = entries();
        const int position = list.Fields().AddField(Name, 0);
        EXPECT_GE(position, 0);
        list.Fields().Store(false);
        return position >= 0 ? list.Fields().Get(position)->idField() : 0;
    }

    TAndroidServerExt server;
    std::unique_ptr<TAnSPasswordStore> records = std::make_unique<TAnSPasswordStore>(server);
    std::vector<std::unique_ptr<TPassEntryList>> entryLists;
    std::vector<std::unique_ptr<TPassGroupList>> groupLists;
};

TEST_F(AndroidPasswordCopies, EntriesGoToTheDatabaseAndBackFieldByField)
{
    struct TCase
    {
        const char *Name;
        int SyncVersion;
        // The notes as the phone holds them, and as the program then shows them in plain text.
        QString PhoneNotes;
        QString PlainNotes;
        // The phone's order is taken only from version 10 on.
        bool TakesIndex;
    };
    const TCase cases[] = {
        {"plain notes", 9, QStringLiteral("<b>not markup</b>\r\nline 2"),
         QStringLiteral("<b>not markup</b>\r\nline 2"), false},
        {"notes as HTML", 10, QStringLiteral("<b>bold</b> text"), QStringLiteral("bold text"), true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TAnSPassword *phone = records->AddPassword();
        phone->Title = QStringLiteral("Bank 東京");
        phone->UserName = QStringLiteral("zoë");
        phone->Password = QStringLiteral("pä<ss> & wörd");
        phone->URL = QStringLiteral("https://bank.example/login");
        phone->Notes = c.PhoneNotes;
        phone->Tags = QStringLiteral("money");
        phone->Index = 17;
        TPassEntry *entry = entries().AddNew();
        ASSERT_TRUE(PassEntryFromPhone(*phone, *entry, TMappings().Ids(), c.SyncVersion));
        entry->Store(false);

        TPassEntry *stored = reread(entry->idItem());
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->GetFieldByID(PassTitleFieldID), phone->Title);
        EXPECT_EQ(stored->GetFieldByID(AnSPassUserNameField), phone->UserName);
        EXPECT_EQ(stored->GetFieldByID(PassPasswordFieldID), phone->Password);
        EXPECT_EQ(stored->GetFieldByID(AnSPassURLField), phone->URL);
        EXPECT_EQ(stored->GetFieldByID(PassNotesFieldID).remove(u'\r'), QString(c.PlainNotes).remove(u'\r'));
        EXPECT_EQ(stored->TagsRaw(), QStringLiteral("money"));
        EXPECT_EQ(entry->Index() == 17, c.TakesIndex);
        EXPECT_TRUE(SamePassEntry(*phone, *stored));

        TAnSPassword *back = records->AddPassword();
        back->Changed = false;
        PassEntryToPhone(*stored, *back, TMappings().Ids(), c.SyncVersion);
        EXPECT_TRUE(back->Changed);
        EXPECT_EQ(back->Title, phone->Title);
        EXPECT_EQ(back->UserName, phone->UserName);
        EXPECT_EQ(back->Password, phone->Password);
        EXPECT_EQ(back->URL, phone->URL);
        EXPECT_EQ(back->Tags, phone->Tags);
        EXPECT_EQ(back->Index, stored->Index());
        if (c.SyncVersion < 10)
            EXPECT_EQ(back->Notes.remove(u'\r'), QString(c.PhoneNotes).remove(u'\r'));
        else
            EXPECT_TRUE(back->Notes.contains(QStringLiteral("bold"))) << back->Notes.toStdString();
    }
}

TEST_F(AndroidPasswordCopies, TheSameEntryIsTheSameTitleAndUserNameExactly)
{
    TPassEntry *entry = entries().AddNew();
    entry->SetFieldByID(PassTitleFieldID, QStringLiteral("Mail"));
    entry->SetFieldByID(AnSPassUserNameField, QStringLiteral("ada"));
    const struct
    {
        const char *Title;
        const char *UserName;
        bool Same;
    } cases[] = {{"Mail", "ada", true}, {"mail", "ada", false}, {"Mail", "ada ", false}, {"Mail", "", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Title) + "/" + c.UserName);
        TAnSPassword record(&server, records.get());
        record.Title = QString::fromUtf8(c.Title);
        record.UserName = QString::fromUtf8(c.UserName);
        EXPECT_EQ(SamePassEntry(record, *entry), c.Same);
    }
}

TEST_F(AndroidPasswordCopies, CustomFieldsTravelOnlyThroughTheirMappings)
{
    const qint32 pin = customField(QStringLiteral("PIN"));
    const qint32 unmapped = customField(QStringLiteral("Hint"));
    TMappings maps;
    maps.Fields[501] = pin;
    // A built-in field mapped by mistake still never travels.
    maps.Fields[502] = AnSPassUserNameField;

    TPassEntry *entry = entries().AddNew();
    entry->SetFieldByID(unmapped, QStringLiteral("local hint"));
    TAnSPassword *phone = records->AddPassword();
    phone->UserName = QStringLiteral("ada");
    for (const auto &[type, value] :
         {std::pair{501, "1234"}, std::pair{777, "other"}, std::pair{502, "not me"}}) {
        TAnSQRVLField &field = phone->AddAdditionalField();
        field.TypeID = type;
        field.Value = QString::fromUtf8(value);
    }
    ASSERT_TRUE(PassEntryFromPhone(*phone, *entry, maps.Ids(), 10));
    entry->Store(false);
    TPassEntry *stored = reread(entry->idItem());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetFieldByID(pin), QStringLiteral("1234"));
    EXPECT_EQ(stored->GetFieldByID(unmapped), QStringLiteral("local hint")) << "not mapped: left alone";
    EXPECT_EQ(stored->GetFieldByID(AnSPassUserNameField), QStringLiteral("ada"));

    // Back to a phone entry that holds the mapped field: emptied in the program, it leaves.
    TAnSPassword *back = records->AddPassword();
    TAnSQRVLField &old = back->AddAdditionalField();
    old.TypeID = 501;
    old.Value = QStringLiteral("old");
    PassEntryToPhone(*stored, *back, maps.Ids(), 10);
    ASSERT_EQ(back->AdditionalFieldCount(), 1) << "only the mapped custom field";
    EXPECT_EQ(back->GetAdditionalField(0).TypeID, 501);
    EXPECT_EQ(back->GetAdditionalField(0).Value, QStringLiteral("1234"));
    stored->SetFieldByID(pin, QString());
    PassEntryToPhone(*stored, *back, maps.Ids(), 10);
    EXPECT_EQ(back->AdditionalFieldCount(), 0) << "an emptied field is removed from the phone entry";

    // A phone entry without the field: the program's value joins it; the phone's missing value
    // empties the program's.
    stored->SetFieldByID(pin, QStringLiteral("9876"));
    TAnSPassword *fresh = records->AddPassword();
    PassEntryToPhone(*stored, *fresh, maps.Ids(), 10);
    ASSERT_EQ(fresh->AdditionalFieldCount(), 1);
    EXPECT_EQ(fresh->GetAdditionalField(0).Value, QStringLiteral("9876"));
    TAnSPassword none(&server, records.get());
    ASSERT_TRUE(PassEntryFromPhone(none, *stored, maps.Ids(), 10));
    EXPECT_TRUE(stored->GetFieldByID(pin).isEmpty());
}

TEST_F(AndroidPasswordCopies, NothingIsWrittenIntoWhatTheUserMayNotWrite)
{
    TPassEntry *entry = entries().AddNew();
    entry->SetFieldByID(PassTitleFieldID, QStringLiteral("Mine"));
    entry->SetStatusReadOnly(true);
    TAnSPassword *phone = records->AddPassword();
    phone->Title = QStringLiteral("Theirs");
    EXPECT_FALSE(PassEntryFromPhone(*phone, *entry, TMappings().Ids(), 10));
    EXPECT_EQ(entry->GetFieldByID(PassTitleFieldID), QStringLiteral("Mine"));

    TPassGroup *group = groups().AddNew();
    group->SetTitle(QStringLiteral("Mine"));
    group->SetStatusReadOnly(true);
    TAnSPassGroup *phoneGroup = records->AddGroup();
    phoneGroup->Title = QStringLiteral("Theirs");
    EXPECT_FALSE(PassGroupFromPhone(*phoneGroup, *group, TMappings().Ids(), 10));
    EXPECT_EQ(group->Subject(), QStringLiteral("Mine"));
}

TEST_F(AndroidPasswordCopies, FieldNamesFollowUnlessTheUserMayNotEditFields)
{
    const qint32 id = customField(QStringLiteral("PIN"));
    TPassEntryList &list = entries();
    TBaseField *field = list.Fields().FindField(id);
    ASSERT_NE(field, nullptr);
    TAnSPassFieldType *type = records->AddFieldType();
    type->Title = QStringLiteral("PIN code");
    type->Changed = false;

    ContactFieldsReadOnly = true;
    PassFieldFromPhone(*type, *field);
    EXPECT_EQ(field->Name(), QStringLiteral("PIN")) << "no right to edit fields";
    ContactFieldsReadOnly = false;
    PassFieldFromPhone(*type, *field);
    EXPECT_EQ(field->Name(), QStringLiteral("PIN code"));

    PassFieldToPhone(*field, *type);
    EXPECT_FALSE(type->Changed) << "the same name";
    field->SetName(QStringLiteral("Card PIN"));
    PassFieldToPhone(*field, *type);
    EXPECT_EQ(type->Title, QStringLiteral("Card PIN"));
    EXPECT_TRUE(type->Changed);
}

TEST_F(AndroidPasswordCopies, GroupsTakeTheirParentsAndMembersThroughTheMappings)
{
    TPassEntryList &list = entries();
    std::vector<qint64> local;
    for (int i = 0; i < 3; ++i) {
        TPassEntry *entry = list.AddNew();
        entry->SetFieldByID(PassTitleFieldID, QStringLiteral("Entry %1").arg(i));
        local.push_back(entry->idItem());
    }
    list.Store(false);
    TPassGroupList &tree = groups();
    TPassGroup *parent = tree.AddNew();
    parent->SetTitle(QStringLiteral("Top"));
    TPassGroup *group = tree.AddNew();
    group->SetTitle(QStringLiteral("Old"));
    tree.Store(false);

    TMappings maps;
    maps.Groups[900] = parent->idItem();
    maps.Entries[71] = local[0];
    maps.Entries[72] = local[1];
    TAnSPassGroup *phone = records->AddGroup();
    phone->Title = QStringLiteral("Cards");
    phone->ParentID = 900;
    phone->Index = 4;
    // 79 has no mapping: it stays on the phone only.
    phone->SetPasswordIDs({QStringLiteral("72"), QStringLiteral("79"), QStringLiteral("71")});

    // Inside the sync's transaction, and nothing of it committed on its own.
    fresh->StartTransaction(1);
    ASSERT_TRUE(PassGroupFromPhone(*phone, *group, maps.Ids(), 10));
    tree.Store(true);
    fresh->RollbackTransaction(1);
    TPassGroup *untouched = rereadGroup(group->idItem());
    ASSERT_NE(untouched, nullptr);
    EXPECT_EQ(untouched->Subject(), QStringLiteral("Old"));
    EXPECT_TRUE(untouched->PassEntries().isEmpty()) << "the members waited for the transaction";

    TPassGroupList &again = groups();
    again.Load(QString::number(group->idItem()));
    ASSERT_EQ(again.Count(), 1);
    fresh->StartTransaction(1);
    ASSERT_TRUE(PassGroupFromPhone(*phone, *again.Get(0), maps.Ids(), 10));
    again.Store(true);
    fresh->CommitTransaction(1);
    TPassGroup *stored = rereadGroup(group->idItem());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Subject(), QStringLiteral("Cards"));
    EXPECT_EQ(stored->idParent(), parent->idItem());
    QStringList members = stored->PassEntries();
    members.sort();
    QStringList expected{QString::number(local[1]), QString::number(local[0])};
    expected.sort();
    EXPECT_EQ(members, expected);

    // Back to the phone: the parent and the mapped members; the unmapped program member stays home.
    stored->AddPassEntry(QString::number(local[2]));
    TAnSPassGroup *back = records->AddGroup();
    back->Changed = false;
    PassGroupToPhone(*stored, *back, maps.Ids());
    EXPECT_TRUE(back->Changed);
    EXPECT_EQ(back->Title, QStringLiteral("Cards"));
    EXPECT_EQ(back->ParentID, 900);
    QStringList phoneMembers = back->PasswordIDs();
    phoneMembers.sort();
    EXPECT_EQ(phoneMembers, (QStringList{"71", "72"}));
    // The same members in the phone's own order are no change on either side.
    back->SetPasswordIDs({QStringLiteral("72"), QStringLiteral("71")});
    back->Changed = false;
    PassGroupToPhone(*stored, *back, maps.Ids());
    EXPECT_FALSE(back->Changed) << "nothing differs";
    EXPECT_EQ(back->PasswordIDs(), (QStringList{"72", "71"}));
    // The phone's members in its own order are no change to the program's either.
    TPassGroup *same = rereadGroup(group->idItem());
    ASSERT_NE(same, nullptr);
    const TDateTime stamped = same->LastChanged();
    ASSERT_TRUE(PassGroupFromPhone(*phone, *same, maps.Ids(), 10));
    EXPECT_FALSE(same->PassEntriesModified()) << "the same members in another order";
    EXPECT_EQ(same->LastChanged(), stamped);

    // A parent without a mapping: the top level on either side.
    maps.Groups.clear();
    ASSERT_TRUE(PassGroupFromPhone(*phone, *stored, maps.Ids(), 9));
    EXPECT_EQ(stored->idParent(), 0);
    PassGroupToPhone(*stored, *back, maps.Ids());
    EXPECT_EQ(back->ParentID, 0);
}

} // namespace android_password_copies
