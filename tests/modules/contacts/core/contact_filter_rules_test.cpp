// Which contacts the contact list lets through, on contacts stored in a real database and read
// back as the window holds them: private hiding, each quick filter, the focused group and account,
// the search over all fields or one, and the column filters in keep and hide mode.

#include "tests/modules/contacts/core/contacts_core_fixture.h"

#include "items/modules/contact_field_ids.h"
#include "modules/contacts/core/contact_filter_rules.h"

#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/views/contact_views.h"

#include <gtest/gtest.h>

namespace {

using namespace Contacts;

// Adds a contact view and a search text cache to the database of the base class. The test
// framework builds a new fixture object for each test, so no cached text passes from one test to
// the next.
class ContactFilterRulesTest : public ContactsCoreTest
{
protected:
    void SetUp() override
    {
        // A fatal failure leaves just the function it happens in. The macro makes this SetUp
        // return too, so the view is not built on a database that failed to open.
        ASSERT_NO_FATAL_FAILURE(ContactsCoreTest::SetUp());
        view = std::make_unique<TContactView>(db.get(), false, false);
    }
    void TearDown() override
    {
        // The view was given a bare pointer to the database, so it goes before the base class
        // tears down.
        view.reset();
        ContactsCoreTest::TearDown();
    }

    // The test as the window runs it for one contact: the search text from the cache, the column
    // texts from the contact view.
    bool passes(TContact &Contact, const TContactPassInput &In, qint32 Excluded = 0, qint32 SearchField = 0)
    {
        // Both texts are handed over as callbacks, so a text is made when a rule asks for it and
        // not for every call. Excluded is the column whose filter lines are ignored; SearchField 0
        // searches the whole contact, another value that one field.
        return ContactPasses(
            Contact, In, Excluded,
            [&]() -> const QString & {
                // The return type is spelled out on the callback around this call because a
                // deduced one would drop the reference and copy the text.
                return cache.UpperText(Contact, SearchField, [&] {
                    return SearchField == 0 ? Contact.FullText()
                                            : view->GetFieldText(&Contact, SearchField, false);
                });
            },
            [&](qint32 Field) { return view->GetFieldText(&Contact, Field, false); });
    }

    std::unique_ptr<TContactView> view;
    TSearchTextCache cache;
};

// Every rule runs against both contacts, and apart from the first and the combined case each one
// separates them, so a rule that lets everything or nothing through is noticed.
TEST_F(ContactFilterRulesTest, EachRuleLetsThroughOnlyTheContactsItNames)
{
    TContact *anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")},
                                 {ContactField::LastName, QStringLiteral("Berg")},
                                 {ContactField::EMail, QStringLiteral("Anna Berg <anna@example.com>")},
                                 {ContactField::MobilePhone, QStringLiteral("+49 30 1234")}});
    anna->SetTags(QStringLiteral("family"));
    anna->Store(false);
    // The e-mail and phone fields are filled on purpose, one with text that holds no address and
    // one with blanks: the quick filters have to look at the content, not just at whether the
    // field is empty. The 7 is the account that the "of account 7" case asks for.
    TContact *carl = addContact({{ContactField::FirstName, QStringLiteral("Carl")},
                                 {ContactField::EMail, QStringLiteral("no address here")},
                                 {ContactField::MobilePhone, QStringLiteral("   ")},
                                 {ContactField::HomeStreet, QStringLiteral("Main Street 1")}},
                                7);
    carl->SetStatus(isPrivate);
    carl->Store(false);
    // The attachment hangs on the contact's id, so the contact is stored first. The names on the
    // contact are updated after the file is stored, as they describe the stored files.
    TAttachmentList files(db.get(), carl->idItem());
    TAttachment *file = files.AddNew();
    file->SetFileName(QStringLiteral("card.txt"));
    file->SetData(QByteArray("hello"));
    StoreAttachment(*file, false);
    carl->UpdateAttachmentNames();

    TContactGroup *friends = addGroup(QStringLiteral("Friends"));
    // The group takes the id as text, whereas the member set made from it holds numbers.
    friends->AddContact(QString::number(carl->idItem()));
    friends->StoreContacts(false);
    const QSet<qint64> members = GroupMemberSet(*friends);
    // The queries are in upper case because the cache hands out upper-case text. The input keeps
    // pointers to them and to the member set, so all three have to outlive the loop.
    const qrvl::TSearchQuery annaSearch(QStringLiteral("ANNA"));
    const qrvl::TSearchQuery streetSearch(QStringLiteral("STREET"));

    struct Case
    {
        const char *rule;
        std::function<void(TContactPassInput &)> set;
        bool anna, carl;
    };
    // Quick filters are joined by "and": Anna has tags but no address, Carl an address but no
    // tags, so the two together let neither through. STREET reaches Carl through his home street
    // "Main Street 1".
    const Case cases[] = {
        {"nothing asked", [](TContactPassInput &) {}, true, true},
        {"private hidden", [](TContactPassInput &In) { In.HidePrivate = true; }, true, false},
        {"with tags", [](TContactPassInput &In) { In.Quick.Tags = true; }, true, false},
        {"with attachments", [](TContactPassInput &In) { In.Quick.Attachment = true; }, false, true},
        {"a phone that is not blank", [](TContactPassInput &In) { In.Quick.Phones = true; }, true, false},
        {"an e-mail address, also with a name", [](TContactPassInput &In) { In.Quick.EMails = true; }, true,
         false},
        {"an address", [](TContactPassInput &In) { In.Quick.Addresses = true; }, false, true},
        {"two quick filters together",
         [](TContactPassInput &In) { In.Quick.Tags = In.Quick.Addresses = true; }, false, false},
        {"a member of the group", [&](TContactPassInput &In) { In.GroupMembers = &members; }, false, true},
        {"of account 7", [](TContactPassInput &In) { In.idAccount = 7; }, false, true},
        {"found in any field", [&](TContactPassInput &In) { In.Search = &annaSearch; }, true, false},
        {"found in the address", [&](TContactPassInput &In) { In.Search = &streetSearch; }, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        // A fresh input for each case, so that a switch set by one rule does not carry over to the
        // next.
        TContactPassInput in;
        c.set(in);
        EXPECT_EQ(passes(*anna, in), c.anna);
        EXPECT_EQ(passes(*carl, in), c.carl);
    }
}

TEST_F(ContactFilterRulesTest, ASearchInOneFieldLooksOnlyThere)
{
    TContact *anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")},
                                 {ContactField::LastName, QStringLiteral("Berg")},
                                 {ContactField::Company, QStringLiteral("Annex Ltd")}});
    // The word shares its first three letters with the first name, but "ANNA" does not contain
    // "ANNEX"; the company "Annex Ltd" does.
    const qrvl::TSearchQuery annex(QStringLiteral("ANNEX"));
    TContactPassInput in;
    in.Search = &annex;
    EXPECT_TRUE(passes(*anna, in, 0, 0)) << "all fields hold the company";
    // The cache has just held the full text of this contact. Were it not renewed for field 1, the
    // company would still be found and the contact would pass.
    EXPECT_FALSE(passes(*anna, in, 0, 1)) << "the first name does not";
    EXPECT_TRUE(passes(*anna, in, 0, 21));
}

TEST_F(ContactFilterRulesTest, TheSearchTextIsMadeAgainOnlyWhenTheContactOrTheFieldChanged)
{
    TContact *anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")}});
    int made = 0;
    // Counts how often the cache really asks for the text, which the returned strings alone would
    // not show.
    auto text = [&] {
        ++made;
        return anna->FullText();
    };
    EXPECT_EQ(cache.UpperText(*anna, 0, text), QStringLiteral("ANNA"));
    EXPECT_EQ(cache.UpperText(*anna, 0, text), QStringLiteral("ANNA"));
    // Two equal requests and one call: the second answer came from the cache.
    EXPECT_EQ(made, 1);
    anna->SetFieldByID(ContactField::FirstName, QStringLiteral("Annika"));
    // Moves the time of the last change on by 1/86400 of a day, one second, so that it differs
    // however fast the test runs. The 1.0 matters: the integer division 1 / 86400 would give 0.
    anna->SetLastChanged(anna->LastChanged() + 1.0 / 86400);
    EXPECT_EQ(cache.UpperText(*anna, 0, text), QStringLiteral("ANNIKA")) << "a changed contact is read again";
    // Same contact, unchanged since the last request, but field 1 in place of 0. That brings the
    // third call after the first text and the one for "ANNIKA".
    cache.UpperText(*anna, 1, [&] {
        ++made;
        return QStringLiteral("first");
    });
    EXPECT_EQ(made, 3) << "another searched field is read again";
}

TEST_F(ContactFilterRulesTest, ColumnFiltersKeepIgnoringCaseAndHideOnlyTheExactText)
{
    TContact *anna = addContact(
        {{ContactField::FirstName, QStringLiteral("Anna")}, {ContactField::Company, QStringLiteral("ACME")}});
    anna->SetTags(QStringLiteral("family,work"));
    anna->Store(false);
    TContact *carl = addContact({{ContactField::FirstName, QStringLiteral("Carl")},
                                 {ContactField::Company, QStringLiteral("Other")}});
    carl->SetTags(QStringLiteral("work"));
    carl->Store(false);
    TContact *dora = addContact({{ContactField::FirstName, QStringLiteral("Dora")}});

    struct Case
    {
        const char *filter;
        // Each line is a field id, "=" and a value. A column's lines hide the named values unless
        // ~INCLUDE~ switches it to keeping them; ~AND~ then asks for every named value instead of
        // one of them. A line such as "21=" names the empty value, which is how Dora, who has no
        // company, is kept.
        QStringList lines;
        qint32 excluded;
        bool anna, carl, dora;
    };
    // Several columns have to agree. In "two columns" the tag "work" keeps Anna and Carl and drops
    // Dora, who has no tags; the second column then hides Carl for his company "Other", which
    // leaves Anna.
    const Case cases[] = {
        {"keep a company named in another case", {"21=~INCLUDE~", "21=acme"}, 0, true, false, false},
        {"keep the empty value too", {"21=~INCLUDE~", "21=acme", "21="}, 0, true, false, true},
        {"hide the exact text", {"21=ACME"}, 0, false, true, true},
        {"hide mode is case-sensitive", {"21=acme"}, 0, true, true, true},
        {"a keep column without values filters nothing", {"21=~INCLUDE~"}, 0, true, true, true},
        {"the excluded column's own lines are left out", {"21=~INCLUDE~", "21=acme"}, 21, true, true, true},
        {"any of the tags", {"95=~INCLUDE~", "95=family", "95=work"}, 0, true, true, false},
        {"all of the tags", {"95=~INCLUDE~", "95=~AND~", "95=family", "95=work"}, 0, true, false, false},
        {"the tags column excluded", {"95=~INCLUDE~", "95=family"}, 95, true, true, true},
        {"two columns", {"95=~INCLUDE~", "95=work", "21=Other"}, 0, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter);
        // The input points to the index, so it has to live through the three calls below.
        const TColumnFilterIndex filter(c.lines);
        TContactPassInput in;
        in.Filter = &filter;
        EXPECT_EQ(passes(*anna, in, c.excluded), c.anna);
        EXPECT_EQ(passes(*carl, in, c.excluded), c.carl);
        EXPECT_EQ(passes(*dora, in, c.excluded), c.dora);
    }
}

// Works on a bare struct and therefore does without the database fixture.
TEST(ContactQuickFilters, ANewGroupSwitchesThemOffUnlessPinned)
{
    TQuickFilters filters;
    filters.Tags = filters.Phones = true;
    // While pinned, a change of group leaves the filters as they are; once Pinned is cleared, the
    // same call switches both off.
    filters.Pinned = true;
    filters.GroupChanged();
    EXPECT_TRUE(filters.Tags && filters.Phones);
    filters.Pinned = false;
    filters.GroupChanged();
    EXPECT_FALSE(filters.Tags || filters.Phones);
}

} // namespace
