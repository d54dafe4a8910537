/*
 * Exercises the path from stored contacts and typed letters to a list of address suggestions.
 * SortIndex or BuildAddressLists makes a sorted index of texts with contact ids; Suggestions then
 * reads that index, a list of ordinary contact texts and a set of collected ids, and joins its
 * stages into one list without repeats. The index has to be sorted before it is searched, because
 * the expected order inside a stage is the index order. The plain tests use hand-made entries, the
 * fixture at the end stores contacts in a database first.
 */
#include "modules/message/core/address_complete.h"

#include "tests/items/fresh_database.h"

#include "items/modules/contacts.h"

#include <gtest/gtest.h>

using namespace ComposerAddresses;

namespace {

// Takes a copy, so a test can pass a braced list and get the sorted result back. The result can be
// shorter than the input, since SortIndex also drops repeated texts.
std::vector<TAddressEntry> addrSortedIndex(std::vector<TAddressEntry> Entries)
{
    SortIndex(Entries);
    return Entries;
}

// Entries named "<Prefix> <n>" with their own contact ids from First on.
void addrAddNumbered(std::vector<TAddressEntry> &Index, const QString &Prefix, int Count, qint64 First)
{
    // The name counts from 0, while First + i goes into both the address and the id: with First
    // 1000 the first entry is number 0 with id 1000.
    for (int i = 0; i < Count; ++i)
        Index.push_back(
            {QStringLiteral("%1 %2 <p%3@example.org>").arg(Prefix).arg(i).arg(First + i), First + i});
}

} // namespace

// Typed text may run across a blank, as JOHN SM does, so the comparison does not stop at the end
// of a word. Case is folded beyond ASCII: a capital É finds the small é. Typed text longer than
// the entry, such as JOHNNY against John, fails.
TEST(AddressCompleteTest, WordStartMatches)
{
    const struct
    {
        const char *typed; // upper case, as the caller hands it
        QString entry;
        bool matches;
    } cases[] = {
        {"JO", QStringLiteral("John Smith <john@example.org>"), true},
        {"SM", QStringLiteral("John Smith <john@example.org>"), true},
        {"OHN", QStringLiteral("John Smith <john@example.org>"), false},
        {"JOHN SM", QStringLiteral("John Smith <john@example.org>"), true},
        // Behind a quote, a bracket or an angle bracket a word begins too.
        {"JA", QStringLiteral("\"Jane\" <j@example.org>"), true},
        {"JA", QStringLiteral("Ann (Jack) <a@example.org>"), true},
        {"ANN@", QStringLiteral("Smith <ann@example.org>"), true},
        {"BR", QStringLiteral("'Brien <b@example.org>"), true},
        // Only after a blank: letters behind "@", "." or an apostrophe inside a word do not count.
        {"EXAMPLE", QStringLiteral("ann@example.org"), false},
        {"BR", QStringLiteral("O'Brien"), false},
        {"J", QStringLiteral("   John"), true},
        {"\u00c9M", QStringLiteral("\u00e9mile Zola"), true},
        {"JOHNNY", QStringLiteral("John"), false},
        {"J", QString(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MatchesWordStart(QString::fromUtf8(c.typed), c.entry), c.matches)
            << c.typed << " in " << c.entry.toStdString();
}

TEST(AddressCompleteTest, StagesComeInOrderWithoutRepeats)
{
    // Sorted, the order is Andrea, Ann, Bob, Dan, Hannah, Zed. For "an" the first three match at a
    // word start (Bob by his surname), Dan and Hannah only inside a word, Zed not at all.
    const std::vector<TAddressEntry> index = addrSortedIndex({
        {QStringLiteral("Bob Anders <bob@example.org>"), 2},
        {QStringLiteral("Hannah Coll <hannah@c.org>"), 4},
        {QStringLiteral("Andrea Coll <andrea@c.org>"), 1},
        {QStringLiteral("Dan Brown <dan@example.org>"), 3},
        {QStringLiteral("Ann Zeta <zeta@example.org>"), 6},
        {QStringLiteral("Zed <zed@example.org>"), 5},
    });
    // Bob and Dan repeat index texts and Anna stands here twice, so the contacts add just Anna and
    // Joanne to the five matching index entries.
    const QStringList contacts = {
        QStringLiteral("Joanne Only <jo@y.org>"), QStringLiteral("Bob Anders <bob@example.org>"),
        QStringLiteral("Anna Only <anna@y.org>"), QStringLiteral("Anna Only <anna@y.org>"),
        QStringLiteral("Dan Brown <dan@example.org>")};
    const QSet<qint64> collected = {1, 4};
    const QStringList expected = {
        QStringLiteral("Andrea Coll <andrea@c.org>"),   // collected, word start
        QStringLiteral("Ann Zeta <zeta@example.org>"),  // every contact, word start, index order
        QStringLiteral("Bob Anders <bob@example.org>"), //
        QStringLiteral("Anna Only <anna@y.org>"),       // ordinary contact, word start, once
        QStringLiteral("Hannah Coll <hannah@c.org>"),   // collected, inside a word
        QStringLiteral("Dan Brown <dan@example.org>"),  // every contact, inside a word
        QStringLiteral("Joanne Only <jo@y.org>"),       // ordinary contact, inside a word
    };
    // Suggestions accepts lower case, unlike MatchesWordStart, which is handed upper case. Hannah
    // precedes Dan although Dan sorts first, because ids in the collected set get their own stage
    // ahead of the whole index.
    EXPECT_EQ(Suggestions(QStringLiteral("an"), index, contacts, collected), expected);

    // Without a collected group the first stage adds nothing and the index order rules.
    const QStringList plain = Suggestions(QStringLiteral("AN"), index, contacts, {});
    EXPECT_EQ(plain.mid(0, 3), (QStringList{QStringLiteral("Andrea Coll <andrea@c.org>"),
                                            QStringLiteral("Ann Zeta <zeta@example.org>"),
                                            QStringLiteral("Bob Anders <bob@example.org>")}));
    // Position 3 is left out of these checks: Anna Only sits there, between the word-start and the
    // inside-word matches. Dan now precedes Hannah, as in the index.
    EXPECT_EQ(plain.mid(4, 2), (QStringList{QStringLiteral("Dan Brown <dan@example.org>"),
                                            QStringLiteral("Hannah Coll <hannah@c.org>")}));
    EXPECT_TRUE(Suggestions(QStringLiteral("qq"), index, contacts, collected).isEmpty());
}

TEST(AddressCompleteTest, LimitIsTestedOnlyBetweenGroupsOfStages)
{
    // The stages go on at 40 results and stop at 41. With 39 word-start entries the contact makes
    // 40, so the inside-word index stage runs and adds one; at 41 the inside-word contacts are
    // skipped. With 30 and 8 the count is 31, then 40, and every stage runs; with 9 instead of 8
    // it reaches 41 and the last stage is skipped.
    const struct
    {
        int wordStart;    // index entries matching "XY" at a word start
        int inside;       // index entries holding "xy" inside a word
        bool insideShown; // the inside-word index stages ran
        bool contactShown;
    } cases[] = {
        // The word-start contact makes one more before the first test.
        {39, 0, true, false}, {40, 0, false, false}, {5, 3, true, true},
        {30, 8, true, true},  {30, 9, true, false},  {45, 3, false, false},
    };
    for (const auto &c : cases) {
        std::vector<TAddressEntry> index;
        addrAddNumbered(index, QStringLiteral("Xy"), c.wordStart, 1000);
        addrAddNumbered(index, QStringLiteral("Axyz"), c.inside, 5000);
        index.push_back({QStringLiteral("Only Inside <mixy@example.org>"), 9000});
        index = addrSortedIndex(index);
        // One ordinary contact matching at a word start (never cut short) and one inside a word.
        const QStringList contacts = {QStringLiteral("Xylophone Player <x@example.org>"),
                                      QStringLiteral("Remixer <rmx@y.org>"),
                                      QStringLiteral("Prixy <p@y.org>")};
        // Remixer has no "xy" in a row and matches nowhere, so the contacts can add two results at
        // most, Xylophone and Prixy.
        const QStringList list = Suggestions(QStringLiteral("xy"), index, contacts, {});
        const int insideCount = c.inside + 1;
        EXPECT_EQ(list.size(), c.wordStart + 1 + (c.insideShown ? insideCount : 0) + (c.contactShown ? 1 : 0))
            << c.wordStart << "/" << c.inside;
        EXPECT_TRUE(list.contains(QStringLiteral("Xylophone Player <x@example.org>")));
        EXPECT_EQ(list.contains(QStringLiteral("Only Inside <mixy@example.org>")), c.insideShown)
            << c.wordStart << "/" << c.inside;
        EXPECT_EQ(list.contains(QStringLiteral("Prixy <p@y.org>")), c.contactShown)
            << c.wordStart << "/" << c.inside;
    }
}

TEST(AddressCompleteTest, SortIndexKeepsTheFirstOfEqualTexts)
{
    // Texts that differ in case are different entries, so Bea and bea both stay. Of the two equal
    // ones, id 3 comes first in the input and survives; equal texts must keep their input order
    // until the repeats are dropped.
    const std::vector<TAddressEntry> index = addrSortedIndex({{QStringLiteral("bea <b@x.org>"), 3},
                                                              {QStringLiteral("Adam <a@x.org>"), 1},
                                                              {QStringLiteral("bea <b@x.org>"), 7},
                                                              {QStringLiteral("Bea <b@x.org>"), 2}});
    ASSERT_EQ(index.size(), 3u);
    EXPECT_EQ(index[0].Text, QStringLiteral("Adam <a@x.org>"));
    EXPECT_EQ(index[1].Text, QStringLiteral("Bea <b@x.org>"));
    EXPECT_EQ(index[2].Text, QStringLiteral("bea <b@x.org>"));
    EXPECT_EQ(index[2].idContact, 3);
    // The contact list's copy of an index text is not listed a second time.
    EXPECT_EQ(Suggestions(QStringLiteral("be"), index, {QStringLiteral("bea <b@x.org>")}, {}).size(), 2);
}

TEST(AddressCompleteTest, InvalidAddressesByAddressElseByName)
{
    // Comma and semicolon both separate entries, but not the comma inside a quoted name. An
    // invalid entry is reported by its address, or by its name when the brackets are empty, and
    // several are joined by a comma and a blank in input order.
    const struct
    {
        QString text;
        QString invalid;
    } cases[] = {
        {QStringLiteral("ann@example.org, Bob <bob@example.org>"), QString()},
        {QStringLiteral("Ann <ann@example>"), QStringLiteral("ann@example")},
        {QStringLiteral("\"Smith, Ann\" <ann.example.org>"), QStringLiteral("ann.example.org")},
        {QStringLiteral("\"Bob Jones\" <>"), QStringLiteral("Bob Jones")},
        {QStringLiteral("ann@example.org; carl@x; \"Dee\" <dee@example.org>"), QStringLiteral("carl@x")},
        {QStringLiteral("a@b, Eve <eve@>"), QStringLiteral("a@b, eve@")},
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(InvalidAddresses(c.text), c.invalid) << c.text.toStdString();
}

TEST(AddressCompleteTest, ParsedAddressesCarryANameAndShownContactsAreFound)
{
    const std::vector<TNamedAddress> parsed =
        ParseAddresses(QStringLiteral("\"Smith, Ann\" <ann@example.org>; bob@example.org"));
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed[0].Name, QStringLiteral("Smith, Ann"));
    EXPECT_EQ(parsed[0].Address, QStringLiteral("ann@example.org"));
    EXPECT_EQ(parsed[1].Name, QStringLiteral("bob@example.org"));

    const QStringList contacts = {QStringLiteral("Ann Smith <Ann@Example.org>")};
    EXPECT_TRUE(ShownByContact(contacts, QStringLiteral("ann@example.org")));
    // This text is contained in the contact's entry and still must not be found: the whole address
    // is compared, though without regard to case.
    EXPECT_FALSE(ShownByContact(contacts, QStringLiteral("nn@example.org")));
    EXPECT_FALSE(ShownByContact(contacts, QStringLiteral("bob@example.org")));
}

namespace {

// The base fixture's fresh holds the database. Contacts are written through one list and read back
// through others, so the tests see what was really stored.
class AddressListsTest : public FreshDatabaseTest
{
protected:
    // A stored contact of the ordinary (or collected) address book with these values by field id.
    qint64 addrStoredContact(bool Collected, const std::vector<std::pair<qint32, QString>> &Values)
    {
        TContactList list(fresh.get(), false, Collected, false);
        TContact *contact = list.AddNew();
        for (const auto &[id, value] : Values)
            contact->SetFieldByID(id, value);
        list.Store(false);
        return contact->idItem();
    }
};

} // namespace

TEST_F(AddressListsTest, OrdinaryContactsGiveBothListsAndCollectedOnlyTheIndex)
{
    // Zoe's phone number holds no "@" and gives no address, so she counts once. Al counts twice: a
    // phone field holding an address is used too, and the blanks around his e-mail are trimmed.
    const qint64 zoe = addrStoredContact(false, {{ContactField::FirstName, QStringLiteral("Zoe")},
                                                 {ContactField::LastName, QStringLiteral("Adams")},
                                                 {ContactField::EMail, QStringLiteral("zoe@example.org")},
                                                 {ContactField::MobilePhone, QStringLiteral("+1 555 0100")}});
    const qint64 al =
        addrStoredContact(false, {{ContactField::FirstName, QStringLiteral("Al")},
                                  {ContactField::HomePhone, QStringLiteral("al@work.example.org")},
                                  {ContactField::EMail, QStringLiteral(" al@home.example.org ")}});
    // No name: nothing to show the address with.
    addrStoredContact(false, {{ContactField::EMail, QStringLiteral("nobody@example.org")}});
    // A value with "@" that is no address.
    addrStoredContact(false, {{ContactField::FirstName, QStringLiteral("Handle")},
                              {ContactField::EMail, QStringLiteral("@handle")}});
    const qint64 kept = addrStoredContact(true, {{ContactField::FirstName, QStringLiteral("Kept")},
                                                 {ContactField::EMail, QStringLiteral("kept@x.org")}});

    // The collected contacts are handed over already loaded, so LoadAll must come first;
    // BuildAddressLists gets the ordinary ones through the database.
    TContactList collected(fresh.get(), false, true, false);
    collected.LoadAll();
    QStringList contactAddresses;
    std::vector<TAddressEntry> index;
    BuildAddressLists(*fresh, collected, contactAddresses, index);

    EXPECT_EQ(contactAddresses.size(), 3) << contactAddresses.join(u'|').toStdString();
    EXPECT_TRUE(contactAddresses.contains(QStringLiteral("Zoe Adams <zoe@example.org>")));
    // One contact's addresses stay together in field order.
    const qsizetype work = contactAddresses.indexOf(QStringLiteral("Al <al@work.example.org>"));
    // A text that is not found gives -1, and work + 1 would then read the first entry.
    ASSERT_GE(work, 0);
    EXPECT_EQ(contactAddresses.value(work + 1), QStringLiteral("Al <al@home.example.org>"));

    std::vector<std::pair<QString, qint64>> entries;
    for (const TAddressEntry &entry : index)
        entries.emplace_back(entry.Text, entry.idContact);
    // The home address now stands before the work address, because the index is sorted by text and
    // not by field.
    const std::vector<std::pair<QString, qint64>> expected = {
        {QStringLiteral("Al <al@home.example.org>"), al},
        {QStringLiteral("Al <al@work.example.org>"), al},
        {QStringLiteral("Kept <kept@x.org>"), kept},
        {QStringLiteral("Zoe Adams <zoe@example.org>"), zoe},
    };
    EXPECT_EQ(entries, expected);

    // A contact collected later joins the index in its place.
    const qint64 bea = addrStoredContact(true, {{ContactField::FirstName, QStringLiteral("Bea")},
                                                {ContactField::EMail, QStringLiteral("bea@x.org")}});
    // A new list loads just this contact by its id, given as text. AddToIndex must insert at the
    // sorted place: behind Al's two entries and before Kept, which is position 2.
    TContactList later(fresh.get(), false, true, false);
    later.Load(QString::number(bea));
    ASSERT_EQ(later.Count(), 1);
    AddToIndex(*later.Get(0), index);
    ASSERT_EQ(index.size(), 5u);
    EXPECT_EQ(index[2].Text, QStringLiteral("Bea <bea@x.org>"));
    EXPECT_EQ(index[2].idContact, bea);
}
