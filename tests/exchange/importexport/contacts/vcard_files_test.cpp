// vCard files into a real database and out again: duplicates and the three choices, cancel and
// errors leaving nothing behind, exports read back by python3-vobject.

#include "tests/exchange/importexport/contacts/contacts_fixture.h"

#include "app/core/progress_status.h"
#include "app/utils/date_texts.h"
#include "exchange/importexport/contacts/contact_exchange.h"
#include "exchange/importexport/contacts/vcard_files.h"
#include "exchange/importexport/contacts/vcard_mapping.h"
#include "app/vcard/vcard.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/item_list.h"
#include "items/core/item_types.h"
#include "items/modules/contact_events.h"
#include "items/modules/contact_fields.h"
#include "items/modules/reminders.h"
#include "items/views/contact_views.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

namespace {

// Wraps the property lines as one 3.0 card. The lines are joined by CRLF inside the argument and
// must not end with one, since it is added before END:VCARD. The result ends with CRLF too, so
// cards can be put together with a plain +.
QByteArray card(const char *lines)
{
    return QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\n") + lines + "\r\nEND:VCARD\r\n";
}

// Base of these tests: the import's question about duplicates is answered by a hook instead of a
// dialog. A test sets answer before it imports and reads asked, askedText and options afterwards.
class VCardFiles : public ContactsTest
{
protected:
    void SetUp() override
    {
        ContactsTest::SetUp();
        // The hooks are one object shared by the whole program, so they are emptied before the one
        // hook these tests need is set.
        ContactExchangeHooks() = {};
        // The call is counted and its text kept before the answer is looked at, so a cancelled
        // question counts as asked too. A negative answer returns false, which is the cancel; any
        // other value is handed back as the index of the chosen option.
        ContactExchangeHooks().ChooseRadioOption = [this](const QString &, const QString &Text,
                                                          const QString &, const QStringList &Options,
                                                          int &Index) {
            ++asked;
            askedText = Text;
            options = Options;
            if (answer < 0)
                return false;
            Index = answer;
            return true;
        };
    }
    void TearDown() override
    {
        // The hook holds a pointer to this test object, so it has to go before the object does.
        ContactExchangeHooks() = {};
        ContactsTest::TearDown();
    }

    // Stores one contact in a list of its own. The pointer returned belongs to that list, which is
    // why the list is moved into keep and not destroyed here. Tests mostly use the pointer for its
    // idItem(), to find the same contact in a list loaded later.
    TContact *stored(const QString &first, const QString &last, const QString &company = QString())
    {
        auto list = contacts();
        TContact *c = list->AddNew();
        c->SetFieldByID(ContactField::FirstName, first);
        c->SetFieldByID(ContactField::LastName, last);
        c->SetFieldByID(ContactField::Company, company);
        list->Store(false);
        // Moving the unique_ptr does not move the list itself, so c still points to the contact.
        keep.push_back(std::move(list));
        return c;
    }
    // Reads the contacts of account 1 afresh, so that a check sees what reached the database and
    // not objects still in memory. The caller must hold the list while it uses contacts from it.
    std::unique_ptr<TContactList> loaded()
    {
        auto list = contacts();
        list->LoadAccount(1);
        return list;
    }
    // Finds the first contact in list order whose two names match exactly, or nullptr. Two empty
    // names are a valid search: they find a contact that has no name, such as one with a company
    // only.
    TContact *byName(TContactList &list, const QString &first, const QString &last)
    {
        for (int i = 0; i < list.Count(); ++i)
            if (list.Get(i)->GetFieldByID(ContactField::FirstName) == first &&
                list.Get(i)->GetFieldByID(ContactField::LastName) == last)
                return list.Get(i);
        return nullptr;
    }
    // Counts the contacts in the trash of account 1, chosen by the last constructor flag. A merge
    // is expected to leave a copy there, so this tells a merge from a card that was dropped.
    int trashCount()
    {
        TContactList trash(fresh.get(), false, false, true);
        trash.LoadAccount(1);
        return trash.Count();
    }

    // Option the hook picks: 0 skips the duplicates, 1 imports every card as new, 2 merges, and a
    // negative value cancels.
    int answer = 0;
    // Counts the questions across the whole test; SetUp does not reset it.
    int asked = 0;
    QString askedText;
    QStringList options;
    // Owns the lists behind the pointers stored() has returned, for as long as the test object
    // lives.
    std::vector<std::unique_ptr<TContactList>> keep;
};

TEST_F(VCardFiles, CardsOfAnotherProgramImportIntoTheDatabase)
{
    const QString file = qrvltest::fixturePath(QStringLiteral("vcard/import_cards.vcf"));
    // The third argument is the id of the target group, with 0 for none, and the result is the
    // number of cards imported.
    EXPECT_EQ(ImportVCardFiles(*fresh, {file}, 0, 1), 3);
    // The database held no contacts, so there is no duplicate to ask about.
    EXPECT_EQ(asked, 0);
    auto list = loaded();
    ASSERT_EQ(list->Count(), 3);
    TContact *ann = byName(*list, QStringLiteral("Ann"), QStringLiteral("Lee"));
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->GetFieldByID(ContactField::MiddleName), u"Marie");
    EXPECT_EQ(ann->GetFieldByID(ContactField::MobilePhone), u"+1 555 0101");
    EXPECT_EQ(ann->GetFieldByID(ContactField::HomePhone), u"+1 555 0102");
    EXPECT_EQ(ann->GetFieldByID(ContactField::BusinessPhone), u"+1 555 0103");
    EXPECT_EQ(ann->GetFieldByID(ContactField::BusinessFax), u"+1 555 0104");
    EXPECT_EQ(ann->GetFieldByID(ContactField::EMail), u"ann@home.example");
    EXPECT_EQ(ann->GetFieldByID(ContactField::BusinessEMail), u"ann@work.example");
    EXPECT_EQ(ann->GetFieldByID(ContactField::HomeStreet), u"1 Elm Street");
    EXPECT_EQ(ann->GetFieldByID(ContactField::HomeCountry), u"USA");
    EXPECT_EQ(ann->GetFieldByID(ContactField::Company), u"Lee and Co");
    EXPECT_EQ(ann->GetFieldByID(ContactField::Department), u"Sales");
    // Dates are kept as text in a contact, so the expected value goes through the same conversion.
    // The leap day would show a date that shifts by one on the way.
    EXPECT_EQ(ann->GetFieldByID(ContactField::Birthday), ContactDateToText(qrvl::EncodeDate(1980, 2, 29)));
    EXPECT_EQ(ann->GetFieldByID(ContactField::BusinessWebPage), u"https://ann.example");
    EXPECT_TRUE(ann->GetFieldByID(ContactNotesFieldID).contains(u"likes tea; and cake"));
    EXPECT_TRUE(ann->HasPicture());
    // CATEGORIES put the contact into no group.
    TContactList groups(fresh.get(), true, false, false);
    groups.LoadAccount(1);
    EXPECT_EQ(groups.Count(), 0);
    TContact *bob = byName(*list, QStringLiteral("Bob"), QStringLiteral("Stone"));
    ASSERT_NE(bob, nullptr);
    EXPECT_EQ(bob->GetFieldByID(ContactField::BusinessPhone), u"+44 20 7946 0000");
    EXPECT_EQ(bob->GetFieldByID(ContactField::BusinessMobilePhone), u"+44 20 7946 0001");
    // This card has a company but no name. Searching for two empty names finds it because the
    // other two contacts have names.
    TContact *acme = byName(*list, QString(), QString());
    ASSERT_NE(acme, nullptr);
    EXPECT_EQ(acme->GetFieldByID(ContactField::Company), u"Acme Corporation");
}

TEST_F(VCardFiles, CardsEndAtEveryEndLineAndAnUnfinishedLastCardIsDropped)
{
    // The byte order mark stands directly before the first BEGIN:VCARD, so a reader that does not
    // skip it would lose card One. The third card has its name but no END:VCARD.
    const QString path =
        writeFile(QStringLiteral("three.vcf"), "\xEF\xBB\xBF" + card("N:One;A;;;") + card("N:Two;B;;;") +
                                                   "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Three;C;;;\r\n");
    EXPECT_EQ(ImportVCardFiles(*fresh, {path}, 0, 1), 2);
    auto list = loaded();
    EXPECT_EQ(list->Count(), 2);
    // Finding A One shows the mark did no harm; the absence of C Three shows that the two counted
    // cards are the finished ones.
    EXPECT_NE(byName(*list, QStringLiteral("A"), QStringLiteral("One")), nullptr);
    EXPECT_EQ(byName(*list, QStringLiteral("C"), QStringLiteral("Three")), nullptr);
}

TEST_F(VCardFiles, TheTargetGroupReceivesTheNewContacts)
{
    TContactList groups(fresh.get(), true, false, false);
    // A list made with the groups flag creates groups in AddNew, which is what allows the cast to
    // TContactGroup.
    auto *group = static_cast<TContactGroup *>(groups.AddNew());
    group->SetFieldByID(ContactField::GroupName, QStringLiteral("Imported"));
    // The group must be in the database before the import, which is given nothing but its id.
    groups.Store(false);
    // The category has another name than the target group, so membership can come from the id
    // alone.
    const QString path = writeFile(QStringLiteral("g.vcf"), card("N:One;A;;;\r\nCATEGORIES:Other"));
    EXPECT_EQ(ImportVCardFiles(*fresh, {path}, group->idItem(), 1), 1);
    // A new list reads the group back from the database; the object made above would not show what
    // the import stored.
    TContactList again(fresh.get(), true, false, false);
    again.Load(QString::number(group->idItem()));
    ASSERT_EQ(again.Count(), 1);
    EXPECT_EQ(static_cast<TContactGroup *>(again.Get(0))->Contacts().size(), 1);
}

TEST_F(VCardFiles, DuplicatesAreHandledByTheChosenOption)
{
    // One row for each way to answer: the answer, the import's expected result, then the contacts
    // and the trashed contacts in the database afterwards. Two contacts are stored first and the
    // file has three cards. For answer 2 the result is 2, the merged Ann and the new Cy, while the
    // equal Bob is not counted, so 2 stored and 1 new make 3 contacts.
    struct Case
    {
        int answer;
        int result;
        int contacts;
        int trash;
    } cases[] = {
        {0, 1, 3, 0},  // skip both duplicates, import the new card
        {1, 3, 5, 0},  // every card becomes a new contact
        {2, 2, 3, 1},  // the equal one dropped; the similar one merged (a copy in the trash)
        {-1, -1, 2, 0} // cancel stores nothing
    };
    for (const Case &k : cases) {
        // Each row needs a database without the contacts of the row before. GoogleTest has already
        // called SetUp once and will call TearDown once at the end, so this order keeps the calls
        // in pairs.
        TearDown();
        SetUp();
        // The counter outlives the SetUp above, and the check below expects exactly one question
        // for each row.
        asked = 0;
        answer = k.answer;
        TContact *ann = stored(QStringLiteral("Ann"), QStringLiteral("Lee"));
        stored(QStringLiteral("Bob"), QStringLiteral("Stone"));
        // Ann adds a phone (similar), Bob repeats himself (equal), Cy is new.
        const QString path =
            writeFile(QStringLiteral("d.vcf"), card("N:Lee;Ann;;;\r\nTEL;TYPE=CELL:123") +
                                                   card("N:Stone;Bob;;;") + card("N:Day;Cy;;;"));
        EXPECT_EQ(ImportVCardFiles(*fresh, {path}, 0, 1), k.result) << k.answer;
        // One question covers the whole import, not one for each duplicate; its text must give
        // their number, which is 2 here.
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(askedText.contains(u'2')) << askedText.toStdString();
        EXPECT_EQ(options.size(), 3);
        auto list = loaded();
        EXPECT_EQ(list->Count(), k.contacts) << k.answer;
        EXPECT_EQ(trashCount(), k.trash) << k.answer;
        if (k.answer == 2) {
            // The merge must change the stored contact itself, so it is looked up by its old id
            // and should now have the phone number from the card.
            TContact *merged = list->Get(list->IndexOfItem(ann->idItem()));
            EXPECT_EQ(merged->GetFieldByID(ContactField::MobilePhone), u"123");
        }
    }
}

TEST_F(VCardFiles, ASkippedDuplicateStoredEarlyForItsReminderLeavesNoRow)
{
    stored(QStringLiteral("Eve"), QStringLiteral("Early"));
    answer = 0;
    // The card equals no stored contact in full but is similar to Eve, so answer 0 skips it. Its
    // reminder line makes the import store the contact before that decision is carried out.
    const QString path = writeFile(QStringLiteral("early.vcf"),
                                   card("N:Early;Eve;;;\r\nBDAY:19700101\r\nX-QRVL-REMINDER.15:1;1;;0;;"));
    EXPECT_EQ(ImportVCardFiles(*fresh, {path}, 0, 1), 0);
    // The one contact left is the Eve stored at the start; the early row of the skipped card has
    // been taken back, and its reminder with it.
    EXPECT_EQ(storedContactCount(), 1);
    EXPECT_EQ(fresh->ReadFieldAsInteger(QStringLiteral("select count(*) from ReminderEditView")), 0);
}

TEST_F(VCardFiles, OnlyTheFirstOfTwoSimilarCardsIsPaired)
{
    stored(QStringLiteral("Ann"), QStringLiteral("Lee"));
    answer = 0;
    const QString path = writeFile(QStringLiteral("two.vcf"), card("N:Lee;Ann;;;\r\nTEL;TYPE=CELL:1") +
                                                                  card("N:Lee;Ann;;;\r\nTEL;TYPE=CELL:2"));
    // The first card takes the stored Ann and is skipped by answer 0. The second is just as
    // similar, but no free contact is left for it, so it is imported and the result is 1.
    EXPECT_EQ(ImportVCardFiles(*fresh, {path}, 0, 1), 1);
    auto list = loaded();
    ASSERT_EQ(list->Count(), 2);
    // Counting the phone shows which card came in: the stored Ann has no mobile number, and the
    // number 1 belongs to the skipped card.
    int withPhone2 = 0;
    for (int i = 0; i < list->Count(); ++i)
        withPhone2 += list->Get(i)->GetFieldByID(ContactField::MobilePhone) == u"2";
    EXPECT_EQ(withPhone2, 1) << "the second card is imported as new";
}

// The comparer reads positions it looked up once per pair of lists; it must agree with reading
// each field by id, also when the two lists order their definitions apart, one has a definition
// the other lacks, and a pseudo field (the tags) is compared.
TEST_F(VCardFiles, TheFieldComparerAgreesWithReadingEachFieldById)
{
    auto left = contacts();
    auto right = contacts();
    // Hidden in the right list only: it moves behind the enabled part there, and the right list
    // gains a definition of the user's that the left one lacks.
    right->Fields().DeleteField(3, false, false);
    // No contact gets a value for this field. It is there so that the two sets of definitions
    // differ in content as well as in order.
    right->Fields().AddField(QStringLiteral("Locker"), 0);
    // With equal positions a comparer that used the left list's positions for both contacts would
    // pass unnoticed, so the test stops if the setup did not move the field.
    ASSERT_NE(left->Fields().IndexOfField(ContactField::EMail, false),
              right->Fields().IndexOfField(ContactField::EMail, false))
        << "the lists must place a field apart for this test";
    const std::vector<qint32> compared{
        ContactField::FirstName, ContactField::LastName, ContactField::MobilePhone, ContactField::EMail,
        ContactField::Company,   ContactNotesFieldID,    ContactField::Tags};
    // The fixed seed gives the same values in every run, so a disagreement can be repeated.
    QRandomGenerator random(4711);
    // Made without a list of ids, this comparer is checked against all field definitions of the
    // left list; the next one is checked against the ids in compared only.
    TContactFieldComparer every;
    TContactFieldComparer some(compared);
    // Values first, comparisons after: a value set for a hidden field would enable it again.
    std::vector<std::pair<TContact *, TContact *>> pairs;
    const QString values[] = {QString(), QStringLiteral("x"), QStringLiteral("y")};
    // All 400 pairs are filled before the first comparison, because the comparers keep positions
    // that a later change to the definitions could make wrong.
    for (int round = 0; round < 400; ++round) {
        TContact *a = left->AddNew();
        TContact *b = right->AddNew();
        for (qint32 id : compared) {
            // In nine of ten draws both sides get the same text. In the tenth the right side draws
            // again and still matches one time in three, so a field differs in about 7 of 100
            // pairs.
            const QString value = values[random.bounded(3)];
            // Mostly the same text on both sides, so that whole pairs come out equal too.
            const QString other = random.bounded(10) < 9 ? value : values[random.bounded(3)];
            // Tags have their own setter. The mobile phone is written on the left contact only, so
            // the right one stays empty and a pair can be equal only when the left side drew the
            // empty text.
            for (auto [c, text] : {std::pair{a, value}, std::pair{b, other}}) {
                if (id == ContactField::Tags)
                    c->SetTags(text);
                else if (id != ContactField::MobilePhone || c == a)
                    c->SetFieldByID(id, text);
            }
        }
        pairs.emplace_back(a, b);
    }
    int equal = 0;
    // Builds the expected answers the slow way, one GetFieldByID for each field and side, and
    // holds both comparers to them.
    for (const auto &[a, b] : pairs) {
        bool byIdEvery = true;
        // Walks the definitions of the left list, so the field that exists on the right alone is
        // not part of the expected answer.
        for (int i = 0; i < left->Fields().Count(); ++i) {
            const qint32 id = left->Fields().Get(i)->idField();
            byIdEvery = byIdEvery && a->GetFieldByID(id) == b->GetFieldByID(id);
        }
        bool byIdSome = true;
        for (qint32 id : compared)
            byIdSome = byIdSome && a->GetFieldByID(id) == b->GetFieldByID(id);
        ASSERT_EQ(every.Equal(*a, *b), byIdEvery) << a->ShortText().toStdString();
        ASSERT_EQ(some.Equal(*a, *b), byIdSome) << a->ShortText().toStdString();
        equal += byIdSome;
    }
    // Six fields match with about 0.93 each and the phone with one in three, which gives some 88
    // equal pairs out of 400. Both limits are far from that; they catch a change to the value mix
    // that would leave one outcome hardly tested.
    EXPECT_GT(equal, 20) << "too few equal pairs to show the comparer finds them";
    EXPECT_LT(equal, 380) << "too few unequal pairs to show the comparer tells them apart";
}

// Pairing against the rule written out plainly: each new contact in order takes the first
// existing one, in load order, that is similar and not yet taken; with keys made beforehand too.
// Few texts make long runs of contacts with one key; many texts make many keys, which share
// places in the pairing's table.
TEST_F(VCardFiles, PairingTakesTheFirstFreeSimilarContact)
{
    // Texts is the number of different values a field can take, the empty one included; New and
    // Old are the sizes of the two lists.
    struct Case
    {
        int Texts, New, Old;
    };
    // With 3 texts in four fields there are 81 combinations for 420 contacts, so many share one.
    // With 7 texts there are 2401, so the 1200 contacts are spread over many.
    for (const Case c : {Case{3, 300, 120}, Case{7, 700, 500}}) {
        // These locals hide the fixture's database and its stored() helper inside the loop.
        // Neither list is stored: pairing works on the objects in memory.
        auto fresh = contacts();
        auto stored = contacts();
        QRandomGenerator random(1600);
        // The first text is empty, so empty fields are paired as well; the others are single
        // letters, b and c for three texts and b to g for seven.
        QStringList texts{QString()};
        for (int t = 1; t < c.Texts; ++t)
            texts << QString(QChar(u'a' + t));
        // Returns the contacts in the order they were made. That order matters, since pairs are
        // given as positions in these vectors. The pointers stay owned by the list.
        const auto fill = [&](TContactList &list, int count) {
            std::vector<TContact *> made;
            for (int i = 0; i < count; ++i) {
                TContact *contact = list.AddNew();
                for (qint32 id : {1, 2, 21, 3})
                    contact->SetFieldByID(id, texts[random.bounded(c.Texts)]);
                made.push_back(contact);
            }
            return made;
        };
        // Both calls draw from one generator, so swapping them would change the data behind the
        // seed.
        const std::vector<TContact *> newContacts = fill(*fresh, c.New);
        const std::vector<TContact *> oldContacts = fill(*stored, c.Old);
        // The expected pairs come from a plain double loop: for each new contact the search starts
        // at the first existing one, passes over those taken, and stops at the first similar one.
        // The pair then goes to Equal or Similar, never to both, as (position of the new one,
        // position of the existing one).
        TVCardPairs expected;
        std::vector<bool> taken(oldContacts.size());
        for (size_t n = 0; n < newContacts.size(); ++n)
            for (size_t e = 0; e < oldContacts.size(); ++e)
                if (!taken[e] && ContactsAreSimilar(*newContacts[n], *oldContacts[e])) {
                    taken[e] = true;
                    (VCardContactsEqual(*newContacts[n], *oldContacts[e]) ? expected.Equal : expected.Similar)
                        .emplace_back(int(n), int(e));
                    break;
                }
        // Makes sure the random data holds enough pairs of both kinds; two empty results would
        // agree without showing anything.
        ASSERT_GT(expected.Equal.size(), 10u) << c.Texts;
        ASSERT_GT(expected.Similar.size(), 10u) << c.Texts;
        // The vectors are compared whole, so the order of the pairs counts and not just which
        // pairs there are.
        const TVCardPairs plain = PairVCardContacts(newContacts, oldContacts);
        EXPECT_EQ(plain.Equal, expected.Equal) << c.Texts;
        EXPECT_EQ(plain.Similar, expected.Similar) << c.Texts;
        // One object makes the keys of all new contacts, and keys[i] must belong to
        // newContacts[i], because the overload takes the two vectors side by side.
        TContactSimilarityKeys similarity;
        std::vector<TContactSimilarity> keys;
        for (TContact *contact : newContacts)
            keys.push_back(similarity(*contact));
        const TVCardPairs keyed = PairVCardContacts(keys, newContacts, oldContacts);
        EXPECT_EQ(keyed.Equal, expected.Equal) << c.Texts;
        EXPECT_EQ(keyed.Similar, expected.Similar) << c.Texts;
    }
}

// A key that shares its hash with a stored contact's but not its texts finds no pair; one with the
// same texts does.
TEST_F(VCardFiles, PairingComparesTheTextsBehindAnEqualHash)
{
    auto fresh = contacts();
    auto stored = contacts();
    TContact *old = stored->AddNew();
    old->SetFieldByID(ContactField::FirstName, QStringLiteral("Ann"));
    TContact *other = fresh->AddNew();
    other->SetFieldByID(ContactField::FirstName, QStringLiteral("Bea"));
    TContact *same = fresh->AddNew();
    same->SetFieldByID(ContactField::FirstName, QStringLiteral("Ann"));
    TContactSimilarityKeys similarity;
    const TContactSimilarity oldKey = similarity(*old);
    TContactSimilarity otherKey = similarity(*other);
    // Forces a collision that real names would hardly give: the key now has Ann's hash while its
    // texts are still Bea's.
    otherKey.Hash = oldKey.Hash;
    // Bea comes first, so a pairing that trusted the hash would give her the only stored contact
    // and leave none for the real match. The right result is the one pair (1, 0), the second new
    // contact with the first stored one.
    const TVCardPairs pairs = PairVCardContacts({otherKey, similarity(*same)}, {other, same}, {old});
    EXPECT_EQ(pairs.Equal, (std::vector<std::pair<int, int>>{{1, 0}}));
    EXPECT_TRUE(pairs.Similar.empty());
}

TEST_F(VCardFiles, MergingOnlyKnownValuesChangesNothing)
{
    TContact *ann = stored(QStringLiteral("Ann"), QStringLiteral("Lee"));
    {
        // Changes go through a freshly loaded copy, found by id. The block ends the list's life,
        // so the next step loads the stored state again.
        auto list = loaded();
        TContact *c = list->Get(list->IndexOfItem(ann->idItem()));
        c->SetFieldByID(ContactField::MobilePhone, QStringLiteral("555"));
        c->SetFieldByID(ContactNotesFieldID, QStringLiteral("note"));
        list->Store(false);
    }
    answer = 2;
    // Similar (not equal: the e-mail is compared as field 5) but bringing nothing the contact lacks
    // would still count when newer; a card older than the contact changes nothing.
    const QString path = writeFile(QStringLiteral("m.vcf"), card("N:Lee;Ann;;;\r\nTEL;TYPE=CELL:555"));
    // The imported contact is made now, after the stored one: give the stored one a later change.
    {
        // Sets the contact's last change ahead of the present time, so the card read below counts
        // as the older side. Without this the newer card would count as a change even though it
        // brings no new value.
        auto list = loaded();
        TContact *c = list->Get(list->IndexOfItem(ann->idItem()));
        c->SetFieldByID(ContactField::JobTitle, QStringLiteral("Boss"));
        c->SetLastChanged(NowDateTime() + 1);
        list->Store(false);
    }
    // The question is answered with merge, yet nothing is merged or added, so the result is 0 and
    // no copy goes to the trash.
    EXPECT_EQ(ImportVCardFiles(*fresh, {path}, 0, 1), 0);
    EXPECT_EQ(trashCount(), 0);
    EXPECT_EQ(loaded()->Count(), 1);
}

TEST_F(VCardFiles, ACancelOrAnOversizedFileLeavesNothingStored)
{
    const QString good = writeFile(QStringLiteral("good.vcf"), card("N:Good;A;;;"));

    // A reminder entry stores its contact early; a cancel afterwards takes it back as well.
    const QString early = writeFile(QStringLiteral("early.vcf"),
                                    card("N:Early;E;;;\r\nBDAY:19700101\r\nX-QRVL-REMINDER.15:1;1;;0;;"));
    TStatus *status = nullptr;
    // The test opens the status for its own thread before the import does any work, so that it can
    // set the cancel flag without a second thread.
    OpenStatus(QString(), 1, true);
    status = FindThreadStatus(CurrentStatusThreadId());
    ASSERT_NE(status, nullptr);
    // The flag is set before the import starts; the import finds it while it runs and returns -1,
    // the same result as a cancelled question.
    status->Cancel = true;
    EXPECT_EQ(ImportVCardFiles(*fresh, {early}, 0, 1), -1);
    // The cancelled status is closed before the next import, which has to fail because of the file
    // size and not because of this flag.
    CloseStatus();
    EXPECT_EQ(storedContactCount(), 0);
    EXPECT_EQ(fresh->ReadFieldAsInteger(QStringLiteral("select count(*) from ReminderEditView")), 0);

    QFile big(tmp.filePath(QStringLiteral("big.vcf")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // Resizing gives the file its length without writing any content; one byte over the limit is
    // the smallest size that must be refused.
    ASSERT_TRUE(big.resize(MaxImportFileSize + 1));
    big.close();
    try {
        // The good file comes first, so an import that stored file by file would leave its contact
        // behind when the second one is refused.
        ImportVCardFiles(*fresh, {good, big.fileName()}, 0, 1);
        // Reached only when nothing was thrown. A try block is used because the message is checked
        // as well: it has to name the file that was too large.
        FAIL() << "an oversized file is refused";
    } catch (const EImportFileTooLarge &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("big.vcf"))) << e.message().toStdString();
    }
    EXPECT_EQ(storedContactCount(), 0);
}

TEST_F(VCardFiles, AskedImportAnsweredNoImportsNothing)
{
    const QString path = writeFile(QStringLiteral("ask.vcf"), card("N:Ask;A;;;"));
    int shown = 0;
    ContactExchangeHooks().ShowInformation = [&](const QString &, const QString &) { ++shown; };
    // Says no just to a question that names the file and yes to any other, so the import can stop
    // here only if the question tells the user which file it is about.
    ContactExchangeHooks().AskYesNo = [](const QString &Text, const QString &) {
        return !Text.contains(u"ask.vcf");
    };
    ImportVcfFileAsk(*fresh, path);
    // After a no there is no message either, not even one about zero contacts.
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(storedContactCount(), 0);

    bool switched = false;
    QString info;
    // Second half: every question gets a yes, the last message is kept for the checks, and the
    // switch to the contacts module is noted.
    ContactExchangeHooks().AskYesNo = [](const QString &, const QString &) { return true; };
    ContactExchangeHooks().ShowInformation = [&](const QString &Text, const QString &) { info = Text; };
    ContactExchangeHooks().ShowContactsModule = [&] { switched = true; };
    ImportVcfFileAsk(*fresh, path);
    EXPECT_EQ(storedContactCount(), 1);
    EXPECT_TRUE(info.contains(LangText(1704))) << info.toStdString();
    EXPECT_TRUE(switched);

    // A card that fails is named in the same message; the one beside it is imported.
    const QString mixed =
        writeFile(QStringLiteral("mixed.vcf"), card("N:Bad;Bea;;;\r\nX-QRVL.x:y") + card("N:Good;Gil;;;"));
    ImportVcfFileAsk(*fresh, mixed);
    // One contact from the import above and one from this file; the failing card adds none.
    EXPECT_EQ(storedContactCount(), 2);
    // The message gives the count of imported contacts, a blank line, the count of failed cards,
    // and then a line for each with its number in the file, the file name and the contact's name.
    // The number starts at 1. The reason after the colon is left open.
    EXPECT_TRUE(info.contains(ItemCountText(1, itContact) + QStringLiteral("\r\n\r\n") +
                              LangText(19812).arg(1) + QStringLiteral("\r\n") +
                              LangText(19813).arg(1).arg(QStringLiteral("mixed.vcf")) +
                              QStringLiteral(" (Bea Bad): ")))
        << info.toStdString();
}

TEST_F(VCardFiles, ExportsWriteOneFileOrAFilePerContactInViewOrder)
{
    // Two contacts with the same name make the export into a folder find a second file name; the
    // third name has letters outside ASCII.
    stored(QStringLiteral("Ann"), QStringLiteral("Lee"));
    stored(QStringLiteral("Ann"), QStringLiteral("Lee"));
    stored(QStringLiteral("Zoë"), QStringLiteral("Ängström"));
    TContactView view(fresh.get(), false, false);
    view.Load(0);
    view.Contacts().LoadAccount(1);
    ASSERT_EQ(view.Contacts().Count(), 3);
    const QString one = tmp.filePath(QStringLiteral("all.vcf"));
    // The target exists already. Its old text must be gone afterwards, not kept in front of the
    // cards or left behind them.
    writeFile(QStringLiteral("all.vcf"), "old content that is replaced");
    EXPECT_EQ(ExportContactsToVCard(view, QString(), one), 3);
    // The order is read from the view and not written down here, so the test holds whatever way
    // the view sorts.
    QStringList order;
    for (int i = 0; i < 3; ++i)
        order << view.Contacts().Get(i)->GetFieldByID(ContactField::FirstName);

    // The script refuses a byte order mark at the start, fails on bytes that are not valid UTF-8,
    // and prints the given names in file order as a JSON array.
    const QString script = QStringLiteral(R"(
import json, sys, vobject
data = open(sys.argv[1], 'rb').read()
assert not data.startswith(b'\xef\xbb\xbf')
print(json.dumps([c.n.value.given for c in vobject.readComponents(data.decode('utf-8'))]))
)");
    bool skipped = false;
    const QByteArray json = runVobject(script, {one}, skipped);
    // When the script could not be run, this comparison is left out and the rest of the test still
    // counts.
    if (!skipped) {
        QStringList given;
        for (const QJsonValue &v : QJsonDocument::fromJson(json).array())
            given << v.toString();
        EXPECT_EQ(given, order);
    }

    QDir folder(tmp.filePath(QStringLiteral("out")));
    // The export is given a folder that exists, so it is created first; the dot stands for the
    // folder itself.
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    // With a folder and no file name each contact gets its own file, the reverse of the call
    // above.
    EXPECT_EQ(ExportContactsToVCard(view, folder.path(), QString()), 3);
    EXPECT_EQ(folder.entryList(QDir::Files).size(), 3)
        << folder.entryList(QDir::Files).join(u' ').toStdString();
    // The first contact takes the plain name and the second a number after it; without that the
    // second would overwrite the first and two files would be left.
    EXPECT_TRUE(folder.exists(QStringLiteral("Ann Lee.vcf")));
    EXPECT_TRUE(folder.exists(QStringLiteral("Ann Lee-1.vcf")));

    // Our export imports back as the same contacts (every one a duplicate of itself).
    answer = 1;
    // Answer 1 imports all three as new contacts, and the single question shows that they were
    // recognised as duplicates of the stored ones.
    EXPECT_EQ(ImportVCardFiles(*fresh, {one}, 0, 1), 3);
    EXPECT_EQ(asked, 1);
}

// A JPEG photo arrives from a 4.0 card (a data URI) and a 3.0 card (base64); the file export
// (3.0) and a 4.0 card written back from the contact carry it in their version's form, and
// python3-vobject reads the same bytes from both.
TEST_F(VCardFiles, PhotosOfBothVersionsImportAndGoOutInTheFormOfTheirVersion)
{
    const QByteArray jpeg = samplePicture("JPG", 6, 4);
    // Checks the sample itself: these are the first bytes of a JPEG, so a picture in some other
    // format cannot slip into the test.
    ASSERT_TRUE(jpeg.startsWith("\xFF\xD8\xFF"));
    const QByteArray b64 = jpeg.toBase64();
    // Folded at 75 octets, as writers of both versions fold.
    const auto folded = [](const QByteArray &Line) {
        QByteArray out = Line.left(75);
        for (qsizetype at = 75; at < Line.size(); at += 74)
            out += "\r\n " + Line.mid(at, 74);
        return out;
    };
    // Version 4.0 puts the media type and the data into a URI, while 3.0 names both in parameters
    // and leaves the bare base64 as the value.
    const QByteArray four = "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Four Photo\r\nN:Photo;Four;;;\r\n" +
                            folded("PHOTO:data:image/jpeg;base64," + b64) + "\r\nEND:VCARD\r\n";
    const QByteArray three = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Three Photo\r\nN:Photo;Three;;;\r\n" +
                             folded("PHOTO;ENCODING=b;TYPE=JPEG:" + b64) + "\r\nEND:VCARD\r\n";
    // Both cards are in one file, so the version has to be taken from each card and not once for
    // the whole file.
    const QString path = writeFile(QStringLiteral("photos.vcf"), four + three);
    ASSERT_EQ(ImportVCardFiles(*fresh, {path}, 0, 1), 2);
    {
        auto list = loaded();
        for (const char *first : {"Four", "Three"}) {
            TContact *c = byName(*list, QLatin1String(first), QStringLiteral("Photo"));
            ASSERT_NE(c, nullptr) << first;
            EXPECT_TRUE(c->HasPicture()) << first;
            // Compares the bytes, so a picture that was decoded and compressed again on import
            // would fail.
            EXPECT_EQ(c->Picture(), jpeg) << first;
        }
    }

    TContactView view(fresh.get(), false, false);
    view.Load(0);
    view.Contacts().LoadAccount(1);
    ASSERT_EQ(view.Contacts().Count(), 2);
    const QString exported = tmp.filePath(QStringLiteral("exported.vcf"));
    ASSERT_EQ(ExportContactsToVCard(view, QString(), exported), 2);
    // The contact read from the 4.0 card, written onto that card again as an address book does.
    TCDContact server;
    // The card already holds the 4.0 text, so writing the contact onto it has to keep that version
    // and its form of the photo.
    server.SetVCardText(QString::fromUtf8(four));
    ContactToVCard(*byName(view.Contacts(), QStringLiteral("Four"), QStringLiteral("Photo")), server,
                   stUnknown);
    const QString written = writeFile(QStringLiteral("four-again.vcf"), server.GetVCardText().toUtf8());

    QFile reader(qrvltest::fixturePath(QStringLiteral("vcard/read_photos.py")));
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    bool skipped = false;
    // The order of the files matters: the two exported cards are read first and the rewritten one
    // last, which the list of versions at the end relies on.
    const QByteArray json = runVobject(QString::fromUtf8(reader.readAll()), {exported, written}, skipped);
    // The script must run here, because without it nothing checks the form of the photos.
    ASSERT_FALSE(skipped);
    const QJsonArray seen = QJsonDocument::fromJson(json).array();
    ASSERT_EQ(seen.size(), 3) << json.toStdString();
    QStringList versions;
    for (const QJsonValue &card : seen) {
        // Each element is a pair, the card's version and its photo in base64.
        versions << card.toArray()[0].toString();
        EXPECT_EQ(QByteArray::fromBase64(card.toArray()[1].toString().toLatin1()), jpeg);
    }
    EXPECT_EQ(versions, (QStringList{"3.0", "3.0", "4.0"}));
}

TEST_F(VCardFiles, ContactsBecomeMailAttachments)
{
    TContact *ann = stored(QStringLiteral("Ann"), QStringLiteral("Lee"));
    {
        auto list = loaded();
        TContact *c = list->Get(list->IndexOfItem(ann->idItem()));
        // The attachment is stored by its own call; the contact itself does not change.
        TAttachment *a = c->Attachments().AddNew();
        a->SetFileName(QStringLiteral("cv.pdf"));
        a->SetData("%PDF-1.4");
        StoreAttachments(c->Attachments(), false);
    }
    TContactView view(fresh.get(), false, false);
    view.Load(0);
    view.Contacts().LoadAccount(1);
    // This list stands for the mail's attachments and starts empty.
    TAttachmentList out(fresh.get(), 0);
    // The result counts the contacts, while the list also receives their own attachments: one
    // contact with one attachment gives 1 here and two entries.
    EXPECT_EQ(ContactsToVcfAttachments(view, out), 1);
    ASSERT_EQ(out.Count(), 2);
    EXPECT_EQ(out.Get(0)->FileName(), u"Ann Lee.vcf");
    EXPECT_TRUE(out.Get(0)->Data().startsWith("BEGIN:VCARD"));
    EXPECT_TRUE(out.Get(0)->Data().contains("N:Lee;Ann;"));
    EXPECT_EQ(out.Get(1)->FileName(), u"cv.pdf");
}

// The contacts' date fields are mirrored as events, as the program installs it.
class VCardBirthdays : public VCardFiles
{
protected:
    void SetUp() override
    {
        VCardFiles::SetUp();
        // Installed after the base SetUp, so the events are kept for the database that was just
        // made.
        InstallContactEventHooks();
    }
    void TearDown() override
    {
        // These hooks are shared by the program as well, so they are removed for the tests that
        // expect no events.
        ContactEventHooks() = {};
        VCardFiles::TearDown();
    }
    // The yearly events of the contact's date field, as month and day of their rule.
    std::vector<std::pair<int, int>> dateEvents(qint64 idContact, qint32 idField)
    {
        std::vector<std::pair<int, int>> events;
        TSQL *sql = fresh->PrepareReadSQL(QStringLiteral(
            "select r.NMonth,r.NDay from TaskEditView t join RepeatInfo r on r.idTask=t.idTask "
            "where t.idContact=:P0 and t.idField=:P1 and t.idTask=t.idParent"));
        sql->Params()[0].SetAsInt64(idContact);
        sql->Params()[1].SetAsInteger(idField);
        sql->ExecQuery();
        while (!sql->Eof()) {
            events.emplace_back(sql->Fields(0).AsInteger(), sql->Fields(1).AsInteger());
            sql->Next();
        }
        sql->Close();
        return events;
    }
    // Counts the main tasks tied to any contact, without looking at their rule. It finds events
    // left behind by a contact that is gone, which dateEvents would need an id for.
    int eventCount()
    {
        return fresh->ReadFieldAsInteger(
            QStringLiteral("select count(*) from TaskEditView where idContact<>0 and idTask=idParent"));
    }
};

TEST_F(VCardBirthdays, CardsWithBirthdaysOfAnotherProgramImportWithTheirEvents)
{
    const QString file = tmp.filePath(QStringLiteral("birthdays.vcf"));
    // The cards come from another library, with birthdays both as 1980-02-29 and as 19750423. Two
    // of the four people also have an anniversary, written under two property names.
    const QString script = QStringLiteral(R"(
import sys, vobject
people = [('Lee', 'Ann', '1980-02-29', None), ('Stone', 'Bob', '19750423', '2001-06-12'),
          ('Müller', 'Jürgen', '1990-01-15', '2010-09-01'), ('Ng', 'Cho', '2000-12-31', None)]
out = []
for family, given, bday, anniversary in people:
    c = vobject.vCard()
    c.add('n').value = vobject.vcard.Name(family=family, given=given)
    c.add('fn').value = given + ' ' + family
    c.add('bday').value = bday
    if anniversary:
        c.add('anniversary').value = anniversary
        c.add('x-anniversary').value = anniversary
    out.append(c.serialize())
open(sys.argv[1], 'w', encoding='utf-8', newline='').write(''.join(out))
)");
    bool skipped = false;
    runVobject(script, {file}, skipped);
    // The script makes the file under test, so without it there is nothing to import.
    ASSERT_FALSE(skipped) << "python3-vobject writes the cards";
    QStringList notImported;
    ASSERT_EQ(ImportVCardFiles(*fresh, {file}, 0, 1, &notImported), 4);
    EXPECT_TRUE(notImported.isEmpty()) << notImported.join(u'\n').toStdString();
    auto list = loaded();
    const struct
    {
        const char16_t *First, *Last;
        int Year, Month, Day;
    } people[] = {{u"Ann", u"Lee", 1980, 2, 29},
                  {u"Bob", u"Stone", 1975, 4, 23},
                  {u"Jürgen", u"Müller", 1990, 1, 15},
                  {u"Cho", u"Ng", 2000, 12, 31}};
    for (const auto &p : people) {
        TContact *c = byName(*list, QString::fromUtf16(p.First), QString::fromUtf16(p.Last));
        ASSERT_NE(c, nullptr) << QString::fromUtf16(p.First).toStdString();
        EXPECT_EQ(c->GetFieldByID(ContactField::Birthday),
                  ContactDateToText(qrvl::EncodeDate(p.Year, p.Month, p.Day)));
        // The whole vector is compared: exactly one event, with the month and day of the birthday.
        EXPECT_EQ(dateEvents(c->idItem(), ContactField::Birthday),
                  (std::vector<std::pair<int, int>>{{p.Month, p.Day}}))
            << QString::fromUtf16(p.First).toStdString();
    }
    // Four people give four events, although two of the cards also have an anniversary: in this
    // import the birthdays alone make events.
    EXPECT_EQ(eventCount(), 4);
}

TEST_F(VCardBirthdays, ABrokenCardIsReportedAndTheCardsAroundItImport)
{
    // The database refuses the event of one contact, as it would refuse a clashing id.
    fresh->ExecWriteSQL(1, QStringLiteral("create exception QRVL_TEST_REFUSED 'refused by the test'"), false);
    fresh->ExecWriteSQL(1,
                        QStringLiteral("create trigger QRVL_TEST_REFUSE for Tasks active before insert "
                                       "position 99 as begin if (NEW.Title containing 'Refused') then "
                                       "exception QRVL_TEST_REFUSED; end"),
                        false);
    // Why is the text shown when a check fails, Lines is the body of the broken card, and Name is
    // how the report has to name the contact, given name first.
    const struct
    {
        const char *Why;
        const char *Lines;
        const char *Name;
    } cases[] = {
        {"a field id that is no number", "N:Bad;Bea;;;\r\nBDAY:19850505\r\nX-QRVL.notanumber:x", "Bea Bad"},
        // The reminder stores the contact with its event before the card fails.
        {"a failure after an early store",
         "N:Late;Lou;;;\r\nBDAY:19850505\r\nX-QRVL-REMINDER.15:1;1;;0;;\r\nX-QRVL.bad:x", "Lou Late"},
        {"the database refuses its birthday event", "N:Refused;Rita;;;\r\nBDAY:19850505", "Rita Refused"},
    };
    // The database is not emptied between the cases, so the expected totals grow by two in each
    // round.
    int round = 0;
    for (const auto &k : cases) {
        ++round;
        // The round number makes the names new each time. With the same names again the cards
        // would be duplicates, and answer 0 would skip them.
        const QByteArray before = "N:Before" + QByteArray::number(round) + ";Al;;;\r\nBDAY:19700101";
        const QByteArray after = "N:After" + QByteArray::number(round) + ";Zoe;;;\r\nBDAY:19711231";
        const QString name = QStringLiteral("mixed%1.vcf").arg(round);
        // The broken card is in the middle: the one before it must survive the failure and the one
        // after it must still be read.
        const QString path = writeFile(name, card(before) + card(k.Lines) + card(after));
        QStringList notImported;
        EXPECT_EQ(ImportVCardFiles(*fresh, {path}, 0, 1, &notImported), 2) << k.Why;
        ASSERT_EQ(notImported.size(), 1) << k.Why;
        // The report gives the place of the card in its file, 2 here, then the file and the
        // contact. The reason after the colon differs between the cases and is not compared.
        EXPECT_TRUE(notImported[0].startsWith(LangText(19813).arg(2).arg(name) + QStringLiteral(" (") +
                                              QLatin1String(k.Name) + QStringLiteral("): ")))
            << notImported[0].toStdString();
        auto list = loaded();
        EXPECT_EQ(list->Count(), 2 * round) << k.Why;
        for (const QString &last :
             {QStringLiteral("Before%1").arg(round), QStringLiteral("After%1").arg(round)}) {
            // The given name follows from the first letter of the family name: Al for Before, Zoe
            // for After.
            TContact *c =
                byName(*list, last.startsWith(u'B') ? QStringLiteral("Al") : QStringLiteral("Zoe"), last);
            ASSERT_NE(c, nullptr) << k.Why << " " << last.toStdString();
            // Taking back the broken card must not take the events of its neighbours along.
            EXPECT_EQ(dateEvents(c->idItem(), ContactField::Birthday).size(), 1u) << k.Why;
        }
        // Nothing of the broken card stays: no contact, no event, no reminder rows.
        EXPECT_EQ(eventCount(), 2 * round) << k.Why;
        EXPECT_EQ(fresh->ReadFieldAsInteger(QStringLiteral("select count(*) from ReminderEditView")), 0)
            << k.Why;
    }
}

TEST_F(VCardFiles, TheSummaryNamesTheSkippedCardsAndCountsThoseItCannotShow)
{
    // With no skipped cards the text is empty, so it can be added to a message without leaving
    // blank lines.
    EXPECT_EQ(SkippedCardsText({}), QString());
    QStringList lines;
    for (int i = 1; i <= 12; ++i)
        lines << QStringLiteral("card %1: why").arg(i);
    const QStringList shown = SkippedCardsText(lines).split(QStringLiteral("\r\n"));
    // The text starts with two line breaks, which split into two empty parts. Then come the count,
    // ten cards and the line for the rest: 2 + 1 + 10 + 1 = 14.
    ASSERT_EQ(shown.size(), 2 + 1 + 10 + 1) << shown.join(u'|').toStdString();
    EXPECT_EQ(shown[0], QString()) << "a blank line after the count";
    EXPECT_EQ(shown[2], LangText(19812).arg(12));
    EXPECT_EQ(shown.mid(3, 10), lines.mid(0, 10));
    // Twelve cards less the ten shown leave 2 for the last line.
    EXPECT_EQ(shown.last(), LangText(19814).arg(2));
    // One card is within the limit, so the text ends with that card and has no line for the rest.
    EXPECT_EQ(SkippedCardsText(lines.mid(0, 1)).split(QStringLiteral("\r\n")).mid(2),
              (QStringList{LangText(19812).arg(1), lines[0]}));
}

TEST_F(VCardBirthdays, OurOwnExportOfContactsWithBirthdaysImportsBack)
{
    // A zero in AnniversaryMonth means the person has no anniversary. The birthday is placed in
    // 1980, a leap year, so that Ann's 29 February is a valid date.
    const struct
    {
        const char *First, *Last;
        int Month, Day, AnniversaryMonth, AnniversaryDay;
    } people[] = {{"Ann", "Lee", 2, 29, 0, 0}, {"Bob", "Stone", 4, 23, 6, 12}, {"Cy", "Vance", 12, 31, 1, 1}};
    {
        auto list = contacts();
        for (const auto &p : people) {
            TContact *c = list->AddNew();
            c->SetFieldByID(ContactField::FirstName, QString::fromLatin1(p.First));
            c->SetFieldByID(ContactField::LastName, QString::fromLatin1(p.Last));
            c->SetFieldByID(ContactField::Birthday,
                            ContactDateToText(qrvl::EncodeDate(1980, p.Month, p.Day)));
            if (p.AnniversaryMonth)
                c->SetFieldByID(ContactField::Anniversary, ContactDateToText(qrvl::EncodeDate(
                                                               2005, p.AnniversaryMonth, p.AnniversaryDay)));
        }
        // Stored before the reminder is made, because the reminder refers to the contact by its
        // id.
        list->Store(false);
        // A reminder three days before Bob's birthday travels in the card and is read back.
        TContFieldReminder reminder(*fresh, list->Get(1)->idItem(), ContactField::Birthday);
        reminder.SetTime(qrvl::EncodeDate(1980, 4, 23));
        reminder.SetMessageText(QStringLiteral("Cake"));
        reminder.SetModified(true);
        reminder.Store(3, false, false);
    }
    TContactView view(fresh.get(), false, false);
    view.Load(0);
    view.Contacts().LoadAccount(1);
    const QString file = tmp.filePath(QStringLiteral("own.vcf"));
    ASSERT_EQ(ExportContactsToVCard(view, QString(), file), 3);
    ASSERT_TRUE(QFile(file).size() > 0);
    // The state before the import is the measure: every event and reminder should exist twice
    // afterwards, however many the program makes for one date.
    const int eventsBefore = eventCount();
    const int remindersBefore =
        fresh->ReadFieldAsInteger(QStringLiteral("select count(*) from ReminderEditView"));
    // With no reminders at all the doubled count at the end would hold too, as twice zero is zero.
    ASSERT_GT(remindersBefore, 0);

    answer = 1; // every card is a duplicate of its contact: import them as new ones
    QStringList notImported;
    ASSERT_EQ(ImportVCardFiles(*fresh, {file}, 0, 1, &notImported), 3);
    EXPECT_TRUE(notImported.isEmpty()) << notImported.join(u'\n').toStdString();
    auto list = loaded();
    ASSERT_EQ(list->Count(), 6);
    // Each person must now exist twice, the original and the imported copy. Both are checked
    // alike, so the import must neither lose the copy's events nor add a second one to the
    // original.
    for (const auto &p : people) {
        int copies = 0;
        for (int i = 0; i < list->Count(); ++i) {
            TContact *c = list->Get(i);
            if (c->GetFieldByID(ContactField::FirstName) != QLatin1String(p.First))
                continue;
            ++copies;
            EXPECT_EQ(dateEvents(c->idItem(), ContactField::Birthday),
                      (std::vector<std::pair<int, int>>{{p.Month, p.Day}}))
                << p.First;
            const auto anniversaries = dateEvents(c->idItem(), ContactField::Anniversary);
            if (p.AnniversaryMonth)
                EXPECT_EQ(anniversaries,
                          (std::vector<std::pair<int, int>>{{p.AnniversaryMonth, p.AnniversaryDay}}))
                    << p.First;
            else
                EXPECT_TRUE(anniversaries.empty()) << p.First;
        }
        EXPECT_EQ(copies, 2) << p.First;
    }
    // The totals also find events or reminders that belong to none of the six contacts.
    EXPECT_EQ(eventCount(), 2 * eventsBefore);
    EXPECT_EQ(fresh->ReadFieldAsInteger(QStringLiteral("select count(*) from ReminderEditView")),
              2 * remindersBefore);
}

} // namespace
