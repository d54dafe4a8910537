// The copies between the app's contact, group and field-type records and local contacts, groups
// and field definitions on a real database: the standard-field tables, matching and copying field
// definitions (choice fields keep their type, an address part with no known head starts a group of
// its own), contacts with entries in every section both ways (dates without a year, the notes
// before and from sync version 10, the picture, fields the app never had), and group members and
// parents through the mappings.

#include "sync/android/android_qrvl_contacts.h"

#include "app/core/datetime_zone.h"
#include "db/database.h"
#include "items/core/item_types.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "tests/items/fresh_database.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace android_contact_copies {

using qrvl::EncodeDate;

// The standard-field table is checked in both directions: position and section give a field id,
// and that id with the same section gives the position back. A change to one direction alone fails
// here. Both lookups answer 0 when they find nothing.
TEST(AndroidContactTables, StandardFieldsByPositionAndSection)
{
    struct TCase
    {
        qint32 Position;
        quint8 Section;
        // 0 means that the position names no standard field. The rows with 0 probe the edges:
        // position 0, a negative position, the first position past the end of a section, and the
        // sections 0 and 5, which have no table.
        qint32 FieldID;
    };
    const TCase cases[] = {
        {1, 1, 3}, {2, 1, 24},  {15, 1, 40}, {16, 1, 0}, {0, 1, 0},  {-1, 2, 0},
        {1, 2, 5}, {20, 2, 63}, {21, 2, 0},  {1, 3, 6},  {2, 3, 27}, {3, 3, 44},
        {4, 3, 0}, {1, 4, 15},  {7, 4, 17},  {8, 4, 0},  {1, 0, 0},  {1, 5, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Position << " in " << int(c.Section));
        EXPECT_EQ(StandardContFieldID(c.Position, c.Section), c.FieldID);
        // Rows without a field are left out of the reverse check, because many positions share the
        // answer 0 and no single position could come back for it.
        if (c.FieldID != 0) {
            EXPECT_EQ(PhonePositionOfID(c.FieldID, c.Section), c.Position);
        }
    }
    // Field 5 does stand in a table, at position 1 of section 2, so the result shows that the
    // reverse lookup keeps to the section it is given.
    EXPECT_EQ(PhonePositionOfID(5, ansPhones), 0) << "an e-mail has no phone position";
    EXPECT_EQ(PhonePositionOfID(1, ansOther), 0) << "names travel as elements of their own";
    // The section goes into the bits above the lower 32 and the phone's id into the lower ones: 2
    // * 4294967296 + 77 = 8589934669. Equal ids in different sections therefore get different
    // keys.
    EXPECT_EQ(ContFieldRemoteID(ansInternet, 77), 8589934669);
    TAnSQRVLContFieldType record(nullptr, nullptr);
    record.ID = 2;
    record.Section = ansAddresses;
    EXPECT_EQ(StandardIDOfFieldType(record), 27);
    // The shift binds tighter than the or, so the id is 4294967298, whose lower 32 bits are 2. If
    // the id were cut to 32 bits before the range check, it would pass for position 2 and give
    // field 27 again.
    record.ID = qint64(1) << 32 | 2;
    EXPECT_EQ(StandardIDOfFieldType(record), 0) << "an id beyond 32 bits is no position";
}

// The tests share one pattern: definitions and contacts are written through one list and looked at
// through another, so that the expectations see what reached the database. The maps take the place
// of the stored pairings between phone and local ids, and ids() turns them into the callbacks that
// the copy functions expect.
class AndroidContactCopies : public FreshDatabaseTest
{
protected:
    // ContactFieldsReadOnly outlives the fixture, so a test that sets it would otherwise change
    // the tests that run after it. The lists were built on fresh.get() and therefore have to go
    // before the base class tears down.
    void TearDown() override
    {
        ContactFieldsReadOnly = false;
        lists.clear();
        FreshDatabaseTest::TearDown();
    }
    // The list is owned by lists and the reference stays good until TearDown. Further calls may
    // make the vector grow, but that moves the unique_ptr objects and not the lists they point to,
    // so several lists can be in use at once.
    TContactList &newList(bool Groups = false)
    {
        lists.push_back(std::make_unique<TContactList>(fresh.get(), Groups, false, false));
        return *lists.back();
    }
    // Loads the item into a list of its own, so the values come from the database and not from the
    // object that was just changed. Without exactly one hit it records a failure and gives null;
    // callers have to check for that before they use the result, since EXPECT_EQ does not end the
    // test.
    TContact *reread(qint64 Id, bool Group = false)
    {
        TContactList &list = newList(Group);
        list.Load(QString::number(Id));
        EXPECT_EQ(list.Count(), 1);
        return list.Count() == 1 ? list.Get(0) : nullptr;
    }
    // A definition of the user's own, enabled and stored.
    qint32 customField(const QString &Name, TFieldType Type)
    {
        TContactFieldList &fields = newList().Fields();
        // An address is a whole group of fields, not a single one, so it has its own way in. The
        // index then leads to the head of the group, and its id is what callers get and use as the
        // group's id.
        const int index = Type == ftAddress ? fields.AddAddress(Name, 0) : fields.AddField(Name, Type);
        EXPECT_GE(index, 0);
        fields.Store(false);
        // A negative index is no place in the list, so a failed addition gives the id 0 here. The
        // EXPECT_GE above has already recorded the failure.
        return index < 0 ? 0 : fields.Get(index)->idField();
    }
    void enable(std::initializer_list<qint32> Ids)
    {
        TContactFieldList &fields = newList().Fields();
        // The qualified call goes to the base class's AddField with a field id as its second
        // argument, whereas customField passes a TFieldType to AddField. Without the qualification
        // the id could be taken for a type.
        for (const qint32 id : Ids)
            fields.TBaseFieldList::AddField(QString(), id);
        fields.Store(false);
    }
    // The callbacks refer to the fixture's maps and do not copy them. A pairing added after this
    // call is therefore seen by callbacks handed out before, and the result must not outlive the
    // fixture. On a miss they return false and leave the output argument alone.
    TAnSContactIds ids()
    {
        TAnSContactIds result;
        result.LocalField = [this](qint64 Remote, qint32 &Local) {
            const auto found = fieldMap.find(Remote);
            if (found == fieldMap.end())
                return false;
            Local = found->second;
            return true;
        };
        // The map is keyed by the remote id, so the way back is a search by value. If two remote
        // ids were paired with one local field, the smaller remote id would win. The id handed out
        // is the full key with the section in its upper bits.
        result.PhoneField = [this](qint32 Local, qint64 &Remote) {
            for (const auto &[remote, local] : fieldMap)
                if (local == Local) {
                    Remote = remote;
                    return true;
                }
            return false;
        };
        // Builds either direction from one map. With 70 paired to a local group, FromPhone true
        // looks for the key 70 and gives the local id; FromPhone false looks for the local id and
        // gives 70. The inner lambda holds a reference to the fixture's map, so it still works
        // after pair has returned.
        const auto pair = [](std::map<qint64, qint64> &Map, bool FromPhone) {
            return [&Map, FromPhone](qint64 Id, qint64 &Other) {
                for (const auto &[phone, local] : Map)
                    if ((FromPhone ? phone : local) == Id) {
                        Other = FromPhone ? local : phone;
                        return true;
                    }
                return false;
            };
        };
        result.LocalGroup = pair(groupMap, true);
        result.PhoneGroup = pair(groupMap, false);
        result.LocalContact = pair(contactMap, true);
        result.PhoneContact = pair(contactMap, false);
        return result;
    }

    std::vector<std::unique_ptr<TContactList>> lists;
    // Remote id to local id.
    std::map<qint64, qint32> fieldMap;
    // The phone's id is the key here as well, but it is the plain id: groups and contacts have no
    // section that would have to be mixed in.
    std::map<qint64, qint64> groupMap, contactMap;
};

TEST_F(AndroidContactCopies, FieldTypesMatchByPositionOrByKindAndName)
{
    // Three fields share the name Boat and differ in their type, so a row that expects a match
    // with one and none with another proves that the kind counts along with the name.
    const qint32 boatPhone = customField(QStringLiteral("Boat"), ftPhone);
    const qint32 boatText = customField(QStringLiteral("Boat"), ftText);
    const qint32 boatChoice = customField(QStringLiteral("Boat"), ftComboBox);
    const qint32 holiday = customField(QStringLiteral("Ferienhaus"), ftAddress);
    TContactFieldList &fields = newList().Fields();
    struct TCase
    {
        const char *Name;
        qint64 ID;
        quint8 Section;
        QString Title;
        qint32 FieldID;
        bool Matches;
    };
    // An id that is a position in its section's table decides alone: 2 among the phones is field
    // 24, whatever the title says. An id such as 4001 is no position, so there the section must
    // fit the field's type and the title must equal the name. The row with id 1 shows that the two
    // ways do not mix: an equal name does not help a record that has a standard id.
    const TCase cases[] = {
        {"standard phone at position 2", 2, ansPhones, "Anything", 24, true},
        {"standard position of another field", 2, ansPhones, "Anything", 3, false},
        {"same position, other section", 2, ansInternet, "Anything", 24, false},
        {"standard address head", 3, ansAddresses, "", 44, true},
        {"custom phone by name", 4001, ansPhones, "Boat", boatPhone, true},
        {"a phone record never matches a text field", 4001, ansPhones, "Boat", boatText, false},
        {"names are compared with their case", 4001, ansPhones, "boat", boatPhone, false},
        {"an other field matches text", 4001, ansOther, "Boat", boatText, true},
        {"an other field matches a choice field", 4001, ansOther, "Boat", boatChoice, true},
        {"an other field never matches a phone", 4001, ansOther, "Boat", boatPhone, false},
        {"a standard id never matches a custom field", 1, ansPhones, "Boat", boatPhone, false},
        {"an address head by its group's name", 4002, ansAddresses, "Ferienhaus", holiday, true},
        {"an address record never matches text", 4002, ansAddresses, "Boat", boatText, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TAnSQRVLContFieldType record(nullptr, nullptr);
        record.ID = c.ID;
        record.Section = c.Section;
        record.Title = c.Title;
        const TContactField *field = fields.FindField(c.FieldID);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(FieldTypeMatches(record, *field), c.Matches);
    }
}

TEST_F(AndroidContactCopies, FieldTypesComeInWithTheKindsTheAppHas)
{
    struct TCase
    {
        const char *Name;
        TFieldType Before;
        quint8 Section;
        bool IsDate;
        TFieldType After;
    };
    // For a field of the user's own, the phones and internet sections settle the type. In the
    // section for other fields a record says no more than date or no date, so the choice types
    // must survive a record that is simply no date; otherwise a sync would turn a combo box into a
    // text field.
    const TCase cases[] = {
        {"a date from the app", ftText, ansOther, true, ftDate},
        {"no longer a date", ftDate, ansOther, false, ftText},
        {"a combo box stays one", ftComboBox, ansOther, false, ftComboBox},
        {"a yes/no field stays one", ftYesNo, ansOther, false, ftYesNo},
        {"a check box stays one", ftCheckBox, ansOther, false, ftCheckBox},
        {"a check list stays one", ftCheckList, ansOther, false, ftCheckList},
        {"a phone", ftText, ansPhones, false, ftPhone},
        {"an internet field", ftText, ansInternet, false, ftInternet},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // The fields are looked up by id from here on. After the first row the stored definitions
        // include fields that all bear the name given by the phone, so a search by name could find
        // the wrong one.
        const qint32 id = customField(QStringLiteral("Field %1").arg(int(c.Before)), c.Before);
        // A list made after customField has stored its field, so that the new definition is in it.
        // The lists made earlier do not serve for this.
        TContactFieldList &fields = newList().Fields();
        TContactField *field = fields.FindField(id);
        ASSERT_NE(field, nullptr);
        TAnSQRVLContFieldType record(nullptr, nullptr);
        record.Title = QStringLiteral("Renamed on the phone");
        record.Section = c.Section;
        record.IsDate = c.IsDate;
        FieldTypeFromPhone(record, *field);
        fields.Store(false);
        // Read through yet another list, which shows that the new type and name were stored and
        // not just set in memory.
        const TContactField *stored = newList().Fields().FindField(id);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->FieldType(), c.After);
        EXPECT_EQ(stored->Name(), "Renamed on the phone");
    }

    // An address record names the group.
    const qint32 head = customField(QStringLiteral("Ferienhaus"), ftAddress);
    TContactFieldList &fields = newList().Fields();
    TAnSQRVLContFieldType address(nullptr, nullptr);
    address.Section = ansAddresses;
    address.ParentID = 4002;
    // The id equals the parent id, which makes this the record of the group's head. Its title
    // becomes the name of the address group, and the type stays ftAddress.
    address.ID = 4002;
    address.Title = QStringLiteral("Strandhaus");
    FieldTypeFromPhone(address, *fields.FindField(head));
    EXPECT_EQ(fields.FindField(head)->AddressName(), "Strandhaus");
    EXPECT_EQ(fields.FindField(head)->FieldType(), ftAddress);

    // A standard field keeps the program's type; without the right to edit fields nothing changes.
    TContactField *birthday = fields.FindField(ContactField::Birthday);
    ASSERT_NE(birthday, nullptr);
    // IsDate is not set on this record. In the table above, a date field of the user's own turns
    // into text when the record says it is no date; the birthday has to stay ftDate.
    TAnSQRVLContFieldType plain(nullptr, nullptr);
    plain.ID = 1;
    plain.Title = QStringLiteral("Geburtstag");
    FieldTypeFromPhone(plain, *birthday);
    EXPECT_EQ(birthday->FieldType(), ftDate);
    ContactFieldsReadOnly = true;
    // The title has to differ from the current name, or the test could not tell a refused change
    // from one that was made.
    address.Title = QStringLiteral("Not taken");
    FieldTypeFromPhone(address, *fields.FindField(head));
    EXPECT_EQ(fields.FindField(head)->AddressName(), "Strandhaus");
}

TEST_F(AndroidContactCopies, FieldTypesGoOutOnlyWhenTheNameDiffers)
{
    const qint32 date = customField(QStringLiteral("Jubilee"), ftDate);
    const qint32 head = customField(QStringLiteral("Ferienhaus"), ftAddress);
    TContactFieldList &fields = newList().Fields();
    struct TCase
    {
        const char *Name;
        qint32 FieldID;
        QString Before;
        bool BeforeDate;
        QString Title;
        bool IsDate;
        bool Changed;
    };
    // The name alone decides whether anything is written. In the second row the field is a date
    // and the record says it is not, but the names agree, so the flag stays false and Changed
    // stays unset. Once the names differ, the flag is written too: the address row starts with
    // true and ends with false.
    const TCase cases[] = {
        {"a new name and the date flag", date, "Old", false, "Jubilee", true, true},
        {"the same name leaves the date flag", date, "Jubilee", false, "Jubilee", false, false},
        {"an address group by its name", head, "Old", true, "Ferienhaus", false, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TAnSQRVLContFieldType record(nullptr, nullptr);
        record.Title = c.Before;
        record.IsDate = c.BeforeDate;
        FieldTypeToPhone(*fields.FindField(c.FieldID), record);
        EXPECT_EQ(record.Title, c.Title);
        EXPECT_EQ(record.IsDate, c.IsDate);
        EXPECT_EQ(record.Changed, c.Changed);
    }
}

TEST_F(AndroidContactCopies, AnAddressPartWithoutAKnownHeadStartsAGroupOfItsOwn)
{
    const qint32 holiday = customField(QStringLiteral("Ferienhaus"), ftAddress);
    const qint32 hobby = customField(QStringLiteral("Hobby"), ftText);
    fieldMap[ContFieldRemoteID(ansAddresses, 5001)] = holiday;
    // This pairing is found, but it leads to a text field. A lookup that succeeds is thus not
    // enough; the field must also be the head of an address.
    fieldMap[ContFieldRemoteID(ansAddresses, 5002)] = hobby;
    struct TCase
    {
        const char *Name;
        qint64 ParentID;
        // 0: a new group.
        qint32 Head;
    };
    // The parent id is tried as a position and through the pairings. 2 is a position of the
    // address table, and 5001 is found in the map. 9 lies past the last position, which is 3, and
    // is not in the map either, so it ends like 7777 with a new group.
    const TCase cases[] = {
        {"a standard head by position", 2, ContactField::BusinessAddress},
        {"a mapped head", 5001, holiday},
        {"a position beyond the table", 9, 0},
        {"a head nobody mapped", 7777, 0},
        {"mapped to a field that is no head", 5002, 0},
    };
    const TAnSContactIds mapped = ids();
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Each row gets a list of its own, and the loop does not store it, so the counts below are
        // taken from the same list that the function works on.
        TContactFieldList &fields = newList().Fields();
        // Counts the address fields whose parent is the given head. Comparing the counts from
        // before and after the call shows whether a part was hung onto a group that it does not
        // belong to.
        const auto membersOf = [&fields](qint32 Head) {
            int count = 0;
            for (int i = 0; i < fields.Count(); ++i)
                count += fields.Get(i)->FieldType() == ftAddress && fields.Get(i)->idParent() == Head ? 1 : 0;
            return count;
        };
        const int holidayParts = membersOf(holiday);
        const int businessParts = membersOf(ContactField::BusinessAddress);
        TAnSQRVLContFieldType record(nullptr, nullptr);
        record.ID = 6000;
        record.Section = ansAddresses;
        record.ParentID = c.ParentID;
        record.Title = QStringLiteral("Bootssteg");
        const qint32 head = AddressHeadForPart(record, fields, mapped.LocalField);
        ASSERT_GT(head, 0);
        // Where the head is known, its id is the whole answer. The checks further down concern a
        // newly made group.
        if (c.Head != 0) {
            EXPECT_EQ(head, c.Head);
            continue;
        }
        EXPECT_NE(head, holiday);
        ASSERT_NE(fields.FindField(head), nullptr);
        EXPECT_TRUE(fields.FindField(head)->IsAddressHead());
        // The head the part asked for is unknown, so there is no name to take from it; the new
        // group is named after the part's own title.
        EXPECT_EQ(fields.FindField(head)->AddressName(), "Bootssteg");
        // A whole group is made, not just the part at hand. The count fits the five parts that an
        // address entry carries: street, city, state, zip and country.
        EXPECT_EQ(membersOf(head), 5);
        EXPECT_EQ(membersOf(holiday), holidayParts) << "existing groups stay as they were";
        EXPECT_EQ(membersOf(ContactField::BusinessAddress), businessParts);
    }
}

// A contact's fields as the test sets and reads them.
struct TContactFixture
{
    // These are field ids, 0 until customField has made the field. Holiday is the id of the
    // address head, which holds the street; the city has the next id, which the test reads as
    // Holiday + 1.
    qint32 Boat = 0, Hobby = 0, Jubilee = 0, Holiday = 0, Secret = 0;
};

TEST_F(AndroidContactCopies, ContactsGoToTheDatabaseAndBackFieldByField)
{
    enable({ContactField::MobilePhone, ContactField::BusinessPhone, ContactField::EMail,
            ContactField::HomeAddress, ContactField::Birthday, ContactField::JobTitle, ContactField::Spouse,
            ContactField::MiddleName});
    TContactFixture f;
    f.Boat = customField(QStringLiteral("Boat"), ftPhone);
    f.Hobby = customField(QStringLiteral("Hobby"), ftText);
    f.Jubilee = customField(QStringLiteral("Jubilee"), ftDate);
    f.Holiday = customField(QStringLiteral("Ferienhaus"), ftAddress);
    // Never paired with a field type: it has never been on the phone.
    f.Secret = customField(QStringLiteral("Secret"), ftText);
    fieldMap[ContFieldRemoteID(ansPhones, 4001)] = f.Boat;
    fieldMap[ContFieldRemoteID(ansOther, 4002)] = f.Hobby;
    fieldMap[ContFieldRemoteID(ansOther, 4003)] = f.Jubilee;
    fieldMap[ContFieldRemoteID(ansAddresses, 4004)] = f.Holiday;
    // The length is given because these are raw bytes and not text: 8 for the PNG signature and 10
    // for the words after it, 18 in all. A wrong length would cut the data or read past it.
    const QByteArray picture("\x89PNG\r\n\x1a\nphone face", 18);

    struct TCase
    {
        const char *Name;
        int SyncVersion;
        bool Thumbnail;
    };
    // The rows cross two cases: the version decides how notes and order are treated, and the
    // thumbnail decides whether the picture is replaced or cleared.
    const TCase cases[] = {
        {"sync version 9 with a picture", 9, true},
        {"sync version 10, no picture", 10, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TContact *contact = newList().AddNew();
        // The local contact starts with old values, so that a value the sync clears can be told
        // from one it never touched. The business phone, the job title and the home city are to be
        // emptied, while Secret must stay.
        contact->SetFieldByID(f.Secret, QStringLiteral("keep me"));
        contact->SetFieldByID(ContactField::BusinessPhone, QStringLiteral("old business"));
        contact->SetFieldByID(ContactField::JobTitle, QStringLiteral("CEO"));
        contact->SetFieldByID(ContactField::HomeCity, QStringLiteral("old city"));
        contact->SetPicture(QByteArray("\x89PNG\r\n\x1a\nold face", 16));
        contact->SetIndex(2);
        contact->Store(false);
        // The id is read after Store, because reread needs the id under which the contact is in
        // the database.
        const qint64 id = contact->idItem();

        TAnSQRVLContact record(nullptr, nullptr);
        record.FirstName = QStringLiteral("Zoë");
        record.LastName = QStringLiteral("Nguyen");
        record.MiddleName = QStringLiteral("T");
        record.NickName = QStringLiteral("Zo");
        record.Company = QStringLiteral("Acme");
        // The same kind of markup is used for both versions. Version 9 sends plain text, so the b
        // tags are characters to be kept as they are; version 10 sends HTML, which is compared as
        // HTML further down.
        record.Notes = c.SyncVersion < 10 ? QStringLiteral("plain <b>notes</b>")
                                          : QStringLiteral("<p>bold <b>notes</b></p>");
        record.Index = 7;
        const auto entry = [](TAnSQRVLField *Entry, qint64 Type, const QString &Value) {
            Entry->TypeID = Type;
            Entry->Value = Value;
        };
        entry(record.AddPhone(), 1, QStringLiteral("+49 170 1"));
        entry(record.AddPhone(), 4001, QStringLiteral("Kanal 16"));
        // 99 is neither a position in the phone table nor paired in fieldMap. Such an entry is
        // passed over, and the copy as a whole must still succeed.
        entry(record.AddPhone(), 99, QStringLiteral("names no field"));
        entry(record.AddInternetField(), 1, QStringLiteral("zoe@example.org"));
        // City and State are left empty on purpose: an address entry replaces the whole group, so
        // the old city has to vanish although the record does not mention it.
        TAnSQRVLAddressField *home = record.AddAddress();
        home->TypeID = 1;
        home->Street = QStringLiteral("Main St 1");
        home->Zip = QStringLiteral("50667");
        home->Country = QStringLiteral("DE");
        TAnSQRVLAddressField *holiday = record.AddAddress();
        holiday->TypeID = 4004;
        holiday->Street = QStringLiteral("Strandweg 2");
        holiday->City = QStringLiteral("Sylt");
        // Two dashes in place of the year stand for a date without one. It is stored with the year
        // 1900, and on the way back 1900 turns into the dashes again, so 5 March makes the round
        // trip as --03-05.
        entry(record.AddAdditionalField(), 1, QStringLiteral("--03-05"));
        entry(record.AddAdditionalField(), 4003, QStringLiteral("1990-07-14"));
        entry(record.AddAdditionalField(), 4002, QStringLiteral("chess"));
        if (c.Thumbnail)
            record.Thumbnail = picture;
        record.Tags = QStringLiteral("friends");

        // ids() supplies the pairings, without which 4001 to 4004 would name no field. The result
        // is true when the contact could be written; nothing is in the database until Store is
        // called.
        ASSERT_TRUE(ContactFromPhone(record, *contact, ids(), c.SyncVersion));
        EXPECT_EQ(contact->Index(), c.SyncVersion < 10 ? 2 : 7)
            << "the phone's order is taken from version 10 on";
        contact->Store(false);
        TContact *stored = reread(id);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->GetFieldByID(ContactField::FirstName), "Zoë");
        EXPECT_EQ(stored->GetFieldByID(ContactField::LastName), "Nguyen");
        EXPECT_EQ(stored->GetFieldByID(ContactField::MiddleName), "T");
        EXPECT_EQ(stored->GetFieldByID(ContactField::Spouse), "Zo");
        EXPECT_EQ(stored->GetFieldByID(ContactField::Company), "Acme");
        if (c.SyncVersion < 10)
            EXPECT_EQ(stored->GetFieldByID(ContactNotesFieldID), "plain <b>notes</b>")
                << "taken as plain text";
        else
            EXPECT_EQ(stored->GetFieldByIDHTML(ContactNotesFieldID), record.Notes);
        EXPECT_EQ(stored->GetFieldByID(ContactField::MobilePhone), "+49 170 1");
        EXPECT_EQ(stored->GetFieldByID(f.Boat), "Kanal 16");
        EXPECT_EQ(stored->GetFieldByID(ContactField::EMail), "zoe@example.org");
        EXPECT_EQ(stored->GetFieldByID(ContactField::HomeStreet), "Main St 1");
        EXPECT_EQ(stored->GetFieldByID(ContactField::HomeCity), "") << "the part the phone left empty";
        EXPECT_EQ(stored->GetFieldByID(ContactField::HomeZIP), "50667");
        EXPECT_EQ(stored->GetFieldByID(ContactField::HomeCountry), "DE");
        EXPECT_EQ(stored->GetFieldByID(f.Holiday), "Strandweg 2");
        // The parts of an address follow its head by id, so the city of the holiday house is one
        // above the street.
        EXPECT_EQ(stored->GetFieldByID(f.Holiday + 1), "Sylt");
        EXPECT_EQ(TextToContactDate(stored->GetFieldByID(ContactField::Birthday)), EncodeDate(1900, 3, 5));
        EXPECT_EQ(TextToContactDate(stored->GetFieldByID(f.Jubilee)), EncodeDate(1990, 7, 14));
        EXPECT_EQ(stored->GetFieldByID(f.Hobby), "chess");
        EXPECT_EQ(stored->GetFieldByID(ContactField::BusinessPhone), "")
            << "known to the app, not sent by it";
        EXPECT_EQ(stored->GetFieldByID(ContactField::JobTitle), "");
        EXPECT_EQ(stored->GetFieldByID(f.Secret), "keep me") << "a field the app never had keeps its value";
        EXPECT_EQ(stored->HasPicture(), c.Thumbnail) << "an empty thumbnail clears the picture";
        if (c.Thumbnail) {
            EXPECT_EQ(stored->Picture(), picture);
        }
        EXPECT_EQ(stored->Tags(), "friends");

        // And back: a record that has two entries of one type, and one the program emptied.
        TAnSQRVLContact back(nullptr, nullptr);
        // The record already holds entries, as one that was synced before would. The copy has to
        // update what is there and must not simply add to it.
        entry(back.AddPhone(), 1, QStringLiteral("first copy"));
        entry(back.AddPhone(), 1, QStringLiteral("second copy"));
        entry(back.AddAdditionalField(), 3, QStringLiteral("Chief"));
        stored->SetIndex(3);
        ContactToPhone(*stored, back, ids(), c.SyncVersion);
        EXPECT_TRUE(back.Changed);
        // The order goes out under both versions, unlike on the way in, where version 9 leaves the
        // local index alone.
        EXPECT_EQ(back.Index, 3);
        EXPECT_EQ(back.FirstName, "Zoë");
        EXPECT_EQ(back.NickName, "Zo");
        EXPECT_EQ(back.Company, "Acme");
        EXPECT_EQ(back.Notes, record.Notes);
        QStringList phones;
        for (int i = 0; i < back.PhoneCount(); ++i)
            phones << QStringLiteral("%1=%2").arg(back.GetPhone(i)->TypeID).arg(back.GetPhone(i)->Value);
        // The list is not sorted, so the order counts too. The first entry of type 1 takes the
        // local number, the second one of that type is left as it was, and Boat, which had no
        // entry yet, is added at the end.
        EXPECT_EQ(phones, (QStringList{"1=+49 170 1", "1=second copy", "4001=Kanal 16"}));
        ASSERT_EQ(back.InternetFieldCount(), 1);
        EXPECT_EQ(back.GetInternetField(0)->TypeID, 1);
        QStringList addresses;
        for (int i = 0; i < back.AddressCount(); ++i) {
            const TAnSQRVLAddressField *a = back.GetAddress(i);
            addresses
                << QStringList{QString::number(a->TypeID), a->Street, a->City, a->State, a->Zip, a->Country}
                       .join(u'|');
        }
        // Sorted because the order of the addresses is not part of what is checked. The joined
        // text keeps empty parts visible: in 1|Main St 1|||50667|DE, city and state are empty.
        addresses.sort();
        EXPECT_EQ(addresses, (QStringList{"1|Main St 1|||50667|DE", "4004|Strandweg 2|Sylt|||"}));
        QStringList additional;
        for (int i = 0; i < back.AdditionalFieldCount(); ++i)
            additional << QStringLiteral("%1=%2")
                              .arg(back.GetAdditionalField(i)->TypeID)
                              .arg(back.GetAdditionalField(i)->Value);
        additional.sort();
        EXPECT_EQ(additional, (QStringList{"1=--03-05", "4002=chess", "4003=1990-07-14"}))
            << "the emptied job title left, the secret field never goes";
        EXPECT_EQ(back.Thumbnail, c.Thumbnail ? picture : QByteArray());
        EXPECT_EQ(back.Tags, "friends");
    }
}

// A refused write shows in two ways: the function returns false, and the old value is still in
// place. Both are checked, since a caller that gets false must be able to count on an untouched
// item.
TEST_F(AndroidContactCopies, ContactsAndGroupsTheUserMayNotWriteTakeNothing)
{
    TContact *contact = newList().AddNew();
    contact->SetFieldByID(ContactField::FirstName, QStringLiteral("Own"));
    contact->SetStatusReadOnly(true);
    ASSERT_TRUE(contact->StatusReadOnly());
    TAnSQRVLContact record(nullptr, nullptr);
    record.FirstName = QStringLiteral("Phone");
    EXPECT_FALSE(ContactFromPhone(record, *contact, ids(), 10));
    EXPECT_EQ(contact->GetFieldByID(ContactField::FirstName), "Own");

    // static_cast does not check the type. The cast holds because the list was made with Groups
    // set to true; on a list of contacts it would be wrong.
    auto *group = static_cast<TContactGroup *>(newList(true).AddNew());
    group->SetFieldByID(ContactField::GroupName, QStringLiteral("Own group"));
    group->SetStatusReadOnly(true);
    TAnSQRVLContGroup phoneGroup(nullptr, nullptr);
    phoneGroup.Title = QStringLiteral("Phone group");
    EXPECT_FALSE(ContGroupFromPhone(phoneGroup, *group, ids(), 10));
    EXPECT_EQ(group->GetFieldByID(ContactField::GroupName), "Own group");
}

TEST_F(AndroidContactCopies, UnpairedContactsAreTheSameByNamesFirstEMailAndCompany)
{
    enable({ContactField::MiddleName, ContactField::EMail, ContactField::BusinessEMail});
    TContact *contact = newList().AddNew();
    contact->SetFieldByID(ContactField::FirstName, QStringLiteral("Ada"));
    contact->SetFieldByID(ContactField::LastName, QStringLiteral("Lovelace"));
    contact->SetFieldByID(ContactField::MiddleName, QStringLiteral("K"));
    contact->SetFieldByID(ContactField::EMail, QStringLiteral("ada@example.org"));
    contact->SetFieldByID(ContactField::Company, QStringLiteral("Engines"));
    contact->SetFieldByID(ContactField::BusinessEMail, QStringLiteral("work@example.org"));
    struct TCase
    {
        const char *Name;
        std::function<void(TAnSQRVLContact &)> Change;
        bool Same;
    };
    // The e-mail that counts is the first entry of type 1, not the first entry of the list. The
    // work address under type 3 stands before it and is skipped, and an entry of type 1 added
    // behind it changes nothing. DeleteInternetField(1) removes the second entry, the one of type
    // 1; the work address that remains cannot stand in for it.
    const TCase cases[] = {
        {"all agree", [](TAnSQRVLContact &) {}, true},
        {"the first name's case", [](TAnSQRVLContact &R) { R.FirstName = QStringLiteral("ada"); }, false},
        {"the middle name", [](TAnSQRVLContact &R) { R.MiddleName.clear(); }, false},
        {"the company", [](TAnSQRVLContact &R) { R.Company = QStringLiteral("Mills"); }, false},
        {"no e-mail", [](TAnSQRVLContact &R) { R.DeleteInternetField(1); }, false},
        {"another e-mail first, the e-mail after it",
         [](TAnSQRVLContact &R) {
             TAnSQRVLField *other = R.AddInternetField();
             other->TypeID = 1;
             other->Value = QStringLiteral("late@example.org");
         },
         true},
        {"the nickname does not count", [](TAnSQRVLContact &R) { R.NickName = QStringLiteral("Countess"); },
         true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // The record is built anew for each row, so that each change is judged against full
        // agreement and not on top of the changes before it.
        TAnSQRVLContact record(nullptr, nullptr);
        record.FirstName = QStringLiteral("Ada");
        record.LastName = QStringLiteral("Lovelace");
        record.MiddleName = QStringLiteral("K");
        record.Company = QStringLiteral("Engines");
        TAnSQRVLField *work = record.AddInternetField();
        work->TypeID = 3;
        work->Value = QStringLiteral("work@example.org");
        TAnSQRVLField *mail = record.AddInternetField();
        mail->TypeID = 1;
        mail->Value = QStringLiteral("ada@example.org");
        c.Change(record);
        EXPECT_EQ(SameContact(record, *contact), c.Same);
    }
}

TEST_F(AndroidContactCopies, GroupsKeepOnlyTheMembersBothSidesHave)
{
    std::vector<qint64> people;
    for (int i = 0; i < 3; ++i) {
        TContact *person = newList().AddNew();
        person->SetFieldByID(ContactField::FirstName, QStringLiteral("Person %1").arg(i));
        person->Store(false);
        people.push_back(person->idItem());
    }
    // Person 2 was not paired by the contacts.
    contactMap[900] = people[0];
    // The third person is stored locally but has no entry here, which makes it a member that the
    // phone cannot name.
    contactMap[901] = people[1];
    TContact *parent = newList(true).AddNew();
    parent->SetFieldByID(ContactField::GroupName, QStringLiteral("Parent"));
    parent->Store(false);
    groupMap[70] = parent->idItem();

    struct TCase
    {
        const char *Name;
        int SyncVersion;
    };
    for (const TCase &c : {TCase{"version 9", 9}, TCase{"version 10", 10}}) {
        SCOPED_TRACE(c.Name);
        auto *group = static_cast<TContactGroup *>(newList(true).AddNew());
        group->SetFieldByID(ContactField::GroupName, QStringLiteral("before"));
        group->SetIndex(1);
        group->Store(false);
        TAnSQRVLContGroup record(nullptr, nullptr);
        record.Title = QStringLiteral("Familie");
        record.Notes = QStringLiteral("all of us");
        record.ParentID = 70;
        record.Index = 5;
        // 900 and 901 are paired, 999 is not. The expected local members are therefore the first
        // two people, and the unknown id must not make the copy fail.
        record.SetContactIDs({"900", "901", "999"});
        ASSERT_TRUE(ContGroupFromPhone(record, *group, ids(), c.SyncVersion));
        group->Store(false);

        auto *stored = static_cast<TContactGroup *>(reread(group->idItem(), true));
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->GetFieldByID(ContactField::GroupName), "Familie");
        EXPECT_EQ(stored->GetFieldByID(ContactNotesFieldID), "all of us");
        EXPECT_EQ(stored->idParent(), parent->idItem());
        EXPECT_EQ(stored->Index(), c.SyncVersion < 10 ? 1 : 5);
        QStringList members = stored->Contacts();
        members.sort();
        QStringList expected{QString::number(people[0]), QString::number(people[1])};
        // Both lists are sorted as text, where 10 comes before 9. The expected ids need the same
        // sorting, even though they were created in rising order.
        expected.sort();
        EXPECT_EQ(members, expected) << "a member the contacts did not pair is dropped";

        // Back with a member the phone does not know.
        stored->AddContact(QString::number(people[2]));
        TAnSQRVLContGroup back(nullptr, nullptr);
        ContGroupToPhone(*stored, back, ids(), c.SyncVersion);
        EXPECT_TRUE(back.Changed);
        EXPECT_EQ(back.Title, "Familie");
        EXPECT_EQ(back.ParentID, 70);
        QStringList phoneMembers = back.ContactIDs();
        phoneMembers.sort();
        EXPECT_EQ(phoneMembers, (QStringList{"900", "901"}));
        // Nothing differs the second time.
        back.Changed = false;
        // The local group still has three members and the phone's record two. The comparison must
        // be made after the unpaired member has been dropped, or the group would count as changed
        // on each sync.
        ContGroupToPhone(*stored, back, ids(), c.SyncVersion);
        EXPECT_FALSE(back.Changed);
    }
}

} // namespace android_contact_copies
