// Contacts, contact groups and contact field definitions merged between two real files.

#include "tests/exchange/merge/merge_fixture.h"

#include "items/core/item_services.h"
#include "items/core/item_types.h"
#include "items/modules/contact_fields.h"
#include "items/modules/reminders.h"

namespace {

// Runs the contact merge on two real database files, first and second, and checks what the second
// holds afterwards. A test fills lists, stores them, merges, and then reads through newly opened
// lists, so it compares what reached the file and not objects still in memory. mergeContacts(1)
// merges one way, from first to second; tests that need their own records, filter or type mask
// load the records themselves and call DbMergeContacts. Contacts are found again by name, because
// the test does not know the id a copy gets.
class MergeContacts : public MergeTest
{
protected:
    // Scans what List holds at the moment and returns its first match, so a test has to give its
    // contacts different first names. The result points to an item of List and is of no use once
    // that list is gone.
    TContact *byFirstName(TContactList &List, const QString &Name)
    {
        for (int i = 0; i < List.Count(); ++i)
            if (List.Get(i)->GetFieldByID(ContactField::FirstName) == Name)
                return List.Get(i);
        return nullptr;
    }
};

TEST_F(MergeContacts, AUserAddressGroupArrivesWithNewIdsAndItsPartsAtTheSameOffsets)
{
    // Kept outside the block because the list that knows the id is destroyed at the block's end,
    // while the id is compared after the merge.
    qint32 head = 0;
    {
        TContactList list(first.get(), false, false, false);
        // AddAddress returns an index into the definitions, not an id; the id that contacts use is
        // read from the definition at that index.
        const int at = list.Fields().AddAddress(QStringLiteral("Holiday home"), 0);
        ASSERT_GE(at, 0);
        head = list.Fields().Get(at)->idField();
        TContact *c = list.AddNew();
        c->SetFieldByID(ContactField::FirstName, QStringLiteral("Hal"));
        // A part of the address is named by the head's id plus its offset. Offsets 1 and 4 are the
        // two ends of the range checked below, so a shift of the parts would show at either end.
        c->SetFieldByID(head + 1, QStringLiteral("Beach Road 1"));
        c->SetFieldByID(head + 4, QStringLiteral("Portugal"));
        list.Store(false);
    }
    ASSERT_TRUE(mergeContacts(1));

    auto list = contacts(*second);
    TContactFieldList &fields = list->Fields();
    // The lookup goes by name and type, as the id in the second file is not known beforehand.
    const int at = fields.IndexOfField(QStringLiteral("Holiday home"), ftAddress, true);
    ASSERT_GE(at, 0);
    TContactField *newHead = fields.Get(at);
    ASSERT_TRUE(newHead->IsAddressHead());
    EXPECT_NE(newHead->idField(), head) << "user-defined ids never travel";
    // With a new head id of 2000, say, the parts must be 2001 to 2004, and each must name 2000 as
    // its parent.
    for (int part = 1; part <= 4; ++part) {
        // This lookup by id yields an index, negative when the id is absent, so it has to be
        // checked before Get uses it.
        const int index = fields.IndexOfField(newHead->idField() + part, true);
        ASSERT_GE(index, 0) << part;
        EXPECT_EQ(fields.Get(index)->idParent(), newHead->idField());
    }
    TContact *hal = byFirstName(*list, QStringLiteral("Hal"));
    ASSERT_NE(hal, nullptr);
    EXPECT_EQ(hal->GetFieldByID(newHead->idField() + 1), QStringLiteral("Beach Road 1"));
    EXPECT_EQ(hal->GetFieldByID(newHead->idField() + 4), QStringLiteral("Portugal"));

    // A second merge pairs the group through its records instead of making another one.
    ASSERT_TRUE(mergeContacts(1));
    // Opened anew, because the list above still holds the definitions as the first merge left
    // them.
    TContactList again(second.get(), false, false, false);
    // Each head with the name adds 1, so a group made again by the second merge would give 2.
    int groups = 0;
    for (int i = 0; i < again.Fields().EnabledCount(); ++i)
        groups += again.Fields().Get(i)->IsAddressHead() &&
                  again.Fields().Get(i)->AddressName() == QLatin1String("Holiday home");
    EXPECT_EQ(groups, 1);
}

TEST_F(MergeContacts, WithoutTheFieldRightUnpairedDefinitionsAreNeitherMadeNorDeleted)
{
    qint32 own = 0;
    {
        TContactList list(first.get(), false, false, false);
        // AddField returns an index as well; Get turns it into the definition, whose id then
        // carries the value in the contact.
        own = list.Fields().Get(list.Fields().AddField(QStringLiteral("Shoe size"), ftText))->idField();
        TContact *c = list.AddNew();
        c->SetFieldByID(ContactField::FirstName, QStringLiteral("Sam"));
        c->SetFieldByID(own, QStringLiteral("44"));
        list.Store(false);
        TContactList other(second.get(), false, false, false);
        // Hat size exists in the second file alone, so it has no partner that could keep it when
        // missing items are deleted.
        other.Fields().AddField(QStringLiteral("Hat size"), ftText);
        other.Store(false);
        // No contact is added to this list; its definitions are stored by a call of their own.
        other.Fields().Store(false);
    }
    // The order of the cases matters, since both run on the same two files. Without the right,
    // Shoe size is not made and Hat size stays; with it, the next round makes the first and
    // deletes the second, starting from what the round before left.
    struct Case
    {
        bool right;
        bool shoeInSecond;
        bool hatInSecond;
    } cases[] = {{false, false, true}, {true, true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.right);
        // The right is program-wide state that the merge consults, so it is switched for the merge
        // and given back before the results are read.
        ContactFieldsReadOnly = !c.right;
        // Mode 1 with DeleteMissing would delete the second file's own definition, given the right.
        ASSERT_TRUE(mergeContacts(1, true));
        ContactFieldsReadOnly = false;
        TContactList list(second.get(), false, false, false);
        list.LoadAll();
        EXPECT_EQ(list.Fields().IndexOfField(QStringLiteral("Shoe size"), ftText, true) >= 0, c.shoeInSecond);
        EXPECT_EQ(list.Fields().IndexOfField(QStringLiteral("Hat size"), ftText, true) >= 0, c.hatInSecond);
        // Sam has to arrive in both rounds: a definition that may not be made holds back its
        // value, not the contact.
        TContact *sam = byFirstName(list, QStringLiteral("Sam"));
        ASSERT_NE(sam, nullptr);
        const int shoe = list.Fields().IndexOfField(QStringLiteral("Shoe size"), ftText, true);
        // Without the definition there is no index to read from, so both sides become an empty
        // text; with it, the value must be 44.
        EXPECT_EQ(shoe >= 0 ? sam->GetField(shoe) : QString(),
                  c.shoeInSecond ? QStringLiteral("44") : QString());
        if (!c.right) {
            // Make Sam newer, so the merge with the right copies him again with the value.
            auto own1 = contacts(*first);
            byFirstName(*own1, QStringLiteral("Sam"))
                ->SetFieldByID(ContactField::Company, QStringLiteral("Shoes Inc"));
            own1->Store(false);
        }
    }
}

TEST_F(MergeContacts, GroupMembersWithoutPartnerAreLeftOut)
{
    // Collects the ids as texts, the form in which SetContacts takes the members.
    QStringList members;
    {
        TContactList list(first.get(), false, false, false);
        for (const char *name : {"M1", "M2", "M3", "M4", "M5"}) {
            TContact *c = list.AddNew();
            c->SetFieldByID(ContactField::FirstName, QLatin1String(name));
            // M2 and M4 are private and may not leave the file.
            if (QLatin1String(name) == QLatin1String("M2") || QLatin1String(name) == QLatin1String("M4"))
                c->SetAccess(0);
            // The id is taken before the list is stored, so it has to be final from AddNew on.
            members.append(QString::number(c->idItem()));
        }
        list.Store(false);
        // The second constructor argument opens the contact groups in place of the contacts; the
        // same switch is passed to contacts() further down.
        TContactList groups(first.get(), true, false, false);
        TContact *group = groups.AddNew();
        group->SetFieldByID(ContactField::GroupName, QStringLiteral("Team"));
        groups.Store(false);
        // No Store follows, so SetContacts itself has to write the members, and the group it
        // belongs to must already be in the file.
        static_cast<TContactGroup *>(group)->SetContacts(members);
    }
    ItemModelSettings().ExportPrivate = false;
    // The result is kept and asserted after ExportPrivate is back, because a failing ASSERT leaves
    // the test at once and would leave the setting off for the tests that follow.
    const bool merged = mergeContacts(1);
    ItemModelSettings().ExportPrivate = true;
    ASSERT_TRUE(merged);

    auto secondContacts = contacts(*second);
    auto groups = contacts(*second, true);
    ASSERT_EQ(groups->Count(), 1);
    EXPECT_EQ(groups->Get(0)->GetFieldByID(ContactField::GroupName), QStringLiteral("Team"));
    QStringList names;
    for (const QString &id : static_cast<TContactGroup *>(groups->Get(0))->Contacts())
        if (TQRVLItem *member = secondContacts->FindItem(id.toLongLong()))
            names.append(static_cast<TContact *>(member)->GetFieldByID(ContactField::FirstName));
    // The stored member list has no order of its own: compare the members.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("M1"), QStringLiteral("M3"), QStringLiteral("M5")}));
    // The loop above passes over ids that find no contact, so the names alone would not reveal an
    // id kept for M2 or M4. The size does: it would be 4 or 5.
    EXPECT_EQ(static_cast<TContactGroup *>(groups->Get(0))->Contacts().size(), 3);
}

TEST_F(MergeContacts, OnlyTheLocalAccountOrPairedAccountsMakeTwoContactsTheSame)
{
    // Both files get the same two people, one in account 1 and one in account 7, so the account
    // alone decides which of them pair.
    for (TDB *side : {first.get(), second.get()}) {
        addContact(*side, QStringLiteral("Loc"), QStringLiteral("Al"), 1);
        addContact(*side, QStringLiteral("Rem"), QStringLiteral("Ote"), 7);
    }
    ASSERT_TRUE(mergeContacts(1));
    // The local pair is paired; the pair in account 7 (no sync-profile records) is not, so the
    // first file's contact arrives as a new one.
    EXPECT_EQ(contactNames(*second),
              (QStringList{QStringLiteral("Loc Al"), QStringLiteral("Rem Ote"), QStringLiteral("Rem Ote")}));

    // With sync-profile records pairing account 7 with account 9, contacts of those accounts pair.
    SetUp();
    // The SetUp call above replaces both files, so the contacts of the first half are not counted
    // here.
    addContact(*first, QStringLiteral("Rem"), QStringLiteral("Ote"), 7);
    addContact(*second, QStringLiteral("Rem"), QStringLiteral("Ote"), 9);
    std::unique_ptr<TMergeRecords> profiles = LoadMergeRecords(mkSyncProfiles, *first, *second, stQRVLSync);
    // The second file's id comes first, then the first file's: account 9 there is account 7 here.
    profiles->Add(9, 7);
    std::unique_ptr<TMergeRecords> records = LoadMergeRecords(mkContacts, *first, *second, stQRVLSync);
    args.Mode = 1;
    ASSERT_TRUE(DbMergeContacts(args, *records, profiles.get(), false, 1));
    // One name means the contacts were paired. Had the copy been added as a new contact, the name
    // would be there twice, as in the first half.
    EXPECT_EQ(contactNames(*second), QStringList{QStringLiteral("Rem Ote")});
    EXPECT_EQ(records->Count(), 1);
}

TEST_F(MergeContacts, AccessMaskAndNotesTravelWithTheContact)
{
    TUserList users(first.get());
    users.Load();
    users.AddNew()->SetName(QStringLiteral("ZOE"));
    users.Store();
    // Loaded again after the store, so that the masks read below are those the file holds.
    users.Load();
    TUserList otherUsers(second.get());
    otherUsers.Load();
    // YAN is added before ZOE to move ZOE to another mask than in the first file. With equal
    // masks, a number copied without translation would pass unnoticed.
    otherUsers.AddNew()->SetName(QStringLiteral("YAN"));
    otherUsers.AddNew()->SetName(QStringLiteral("ZOE"));
    otherUsers.Store();
    otherUsers.Load();
    const quint64 zoeFirst = quint64(users.FindUserByName(QStringLiteral("ZOE"))->Mask());
    const quint64 zoeSecond = quint64(otherUsers.FindUserByName(QStringLiteral("ZOE"))->Mask());
    ASSERT_NE(zoeFirst, zoeSecond);
    {
        TContactList list(first.get(), false, false, false);
        TContact *c = list.AddNew();
        c->SetFieldByID(ContactField::FirstName, QStringLiteral("Pia"));
        c->SetNotesHTML(QStringLiteral("likes tea"));
        c->SetAccess(zoeFirst);
        list.Store(false);
    }
    ASSERT_TRUE(mergeContacts(1));
    auto list = contacts(*second);
    ASSERT_EQ(list->Count(), 1);
    // The contact was stored with zoeFirst. It must now carry the mask that the user of the same
    // name has in this file.
    EXPECT_EQ(list->Get(0)->ReadAccess(), zoeSecond);
    EXPECT_EQ(list->Get(0)->NotesHTML(), QStringLiteral("likes tea"));
}

TEST_F(MergeContacts, ABirthdayReminderIsRewrittenForThePartnerContact)
{
    qint64 source = 0;
    {
        TContactList list(first.get(), false, false, false);
        TContact *c = list.AddNew();
        c->SetFieldByID(ContactField::FirstName, QStringLiteral("Bea"));
        c->SetFieldByID(ContactField::Birthday, ContactDateToText(qrvl::EncodeDate(1980, 3, 15)));
        list.Store(false);
        source = c->idItem();
        // The reminder refers to its contact by id, so the copy has to be rewritten to the id of
        // the partner contact in order to be found there.
        TContFieldReminder reminder(*first, source, 15);
        reminder.SetTime(qrvl::EncodeDate(1980, 3, 15));
        reminder.Store(3, false, false);
    }
    ASSERT_TRUE(mergeContacts(1));
    auto list = contacts(*second);
    ASSERT_EQ(list->Count(), 1);
    const qint64 target = list->Get(0)->idItem();
    EXPECT_EQ(list->Get(0)->GetFieldByID(ContactField::Birthday),
              ContactDateToText(qrvl::EncodeDate(1980, 3, 15)));
    // Counting under the partner's id shows that the rows were moved to it; rows still naming the
    // first file's id would not be counted.
    EXPECT_EQ(
        second->ReadFieldAsInteger(QStringLiteral("select count(*) from Reminders where idTask=:P0"), target),
        20);
    TContFieldReminder copied(*second, target, 15);
    copied.Load();
    TContFieldReminder original(*first, source, 15);
    original.Load();
    // Rounding leaves whole numbers to compare, so a small difference in the fraction does not
    // matter: 100.1 and 100.3 are both 100.
    EXPECT_EQ(qRound(copied.Time()), qRound(original.Time())) << "due the same days before";
}

TEST_F(MergeContacts, TheCollectedBookKeepsItsOwnRecordsAndLeavesDefinitionsAlone)
{
    addContact(*first, QStringLiteral("Ann"), QStringLiteral("Ash"));
    // The ordinary book goes first and pairs the field definitions the collected book uses.
    ASSERT_TRUE(mergeContacts(1));
    {
        // The third constructor argument opens the collected book, which lives in the same file as
        // the ordinary one.
        TContactList collected(first.get(), false, true, false);
        collected.AddNew()->SetFieldByID(ContactField::FirstName, QStringLiteral("Collected"));
        // Added after the ordinary merge, so no record pairs this definition yet.
        collected.Fields().AddField(QStringLiteral("Late field"), ftText);
        collected.Store(false);
    }
    // The collected book has records of its own kind; with those of mkContacts the two books would
    // share one set of pairs.
    std::unique_ptr<TMergeRecords> records =
        LoadMergeRecords(mkCollectedContacts, *first, *second, stQRVLSync);
    ASSERT_TRUE(DbMergeContacts(args, *records, nullptr, true, 1 | 0x80));
    TContactList collected(second.get(), false, true, false);
    collected.LoadAll();
    ASSERT_EQ(collected.Count(), 1);
    EXPECT_EQ(collected.Get(0)->GetFieldByID(ContactField::FirstName), QStringLiteral("Collected"));
    EXPECT_EQ(contactNames(*second), QStringList{QStringLiteral("Ann Ash")})
        << "the ordinary book is untouched";
    // One record under each kind: the collected contact in its own set, Ann still in the ordinary
    // one.
    EXPECT_EQ(recordCount(*second, mkCollectedContacts), 1);
    EXPECT_EQ(recordCount(*second, mkContacts), 1);
    // A negative index means the definition is absent: merging the collected book must not create
    // Late field, although the first file has it.
    EXPECT_LT(collected.Fields().IndexOfField(QStringLiteral("Late field"), ftText, false), 0);
}

TEST_F(MergeContacts, SelectedToDosBringOnlyTheGroupsOfTheirAssignees)
{
    const qint64 kept = addContact(*first, QStringLiteral("Kai"), QStringLiteral("Kept"));
    // Later the filter gets just the first six digits of this id. For 12345678 it would hold
    // 123456, which a search for a part of the text would take for a match.
    const qint64 other = addContact(*first, QStringLiteral("Oli"), QStringLiteral("Other"));
    TContactList groups(first.get(), true, false, false);
    // Each group has a single member, so whether a group travels depends on whether that one
    // contact is chosen.
    for (const auto &[name, member] : {std::pair{"With", kept}, std::pair{"Without", other}}) {
        TContact *group = groups.AddNew();
        group->SetFieldByID(ContactField::GroupName, QLatin1String(name));
        groups.Store(false);
        static_cast<TContactGroup *>(group)->SetContacts({QString::number(member)});
    }
    // The other contact's id is named only as a part of its digits.
    args.Filter = QString::number(kept) + u',' + QString::number(other).left(6);
    std::unique_ptr<TMergeRecords> records = LoadMergeRecords(mkContacts, *first, *second, stQRVLSync);
    args.Mode = 1;
    // The mask names to-dos and not contacts, so the filter lists the assignees that come along.
    // Without has no member among them and stays behind.
    ASSERT_TRUE(DbMergeContacts(args, *records, nullptr, false, 1 << itToDo));
    EXPECT_EQ(contactNames(*second), QStringList{QStringLiteral("Kai Kept")});
    auto secondGroups = contacts(*second, true);
    ASSERT_EQ(secondGroups->Count(), 1);
    EXPECT_EQ(secondGroups->Get(0)->GetFieldByID(ContactField::GroupName), QStringLiteral("With"));
}

} // namespace
