// The mail, e-mail, conversion and dialling decisions as tables over contacts stored in a real
// database: which e-mail fields the selection uses and in which order, the recipients text (read
// back by Python's mail header parser), the submenu entries, and the conversion texts.

#include "tests/modules/contacts/core/contacts_core_fixture.h"

#include "modules/contacts/core/contact_send_rules.h"

#include "app/core/language.h"
#include "items/modules/contact_fields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Contacts;

// The tests store contacts through addContact and hand the returned pointers, as a selection,
// straight to the rule functions. What those return depends on the field definitions of the test's
// own database, so a test first asserts which fields are enabled there and derives the expected
// order from position.
class ContactSendRulesTest : public ContactsCoreTest
{
protected:
    // The position of an enabled definition: the fields' order the rules follow.
    int position(qint32 idField) const { return contacts->Fields().IndexOfField(idField, true); }
    // FindField's result is used without a check, so the id must belong to a field the list
    // defines.
    QString fieldName(qint32 idField) const { return contacts->Fields().FindField(idField)->Name(); }

    // The (name, address) pairs Python's email.utils.getaddresses reads from a header value.
    static QJsonArray pythonAddresses(const QString &Header)
    {
        static const char script[] = R"(
import json, sys
from email.utils import getaddresses
print(json.dumps(getaddresses([sys.stdin.read()])))
)";
        QProcess python;
        // The script goes to the interpreter as one argument with no shell between, so it needs no
        // quoting, and its leading line break is harmless to Python.
        python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script)});
        if (!python.waitForStarted(30000))
            return {QStringLiteral("python3 did not start")};
        python.write(Header.toUtf8());
        // The script reads until the end of its input. Without closing the channel it would wait
        // for more, and the wait below would run into its 60 seconds.
        python.closeWriteChannel();
        if (!python.waitForFinished(60000) || python.exitCode() != 0)
            return {QString::fromUtf8(python.readAllStandardError())};
        // Python's json module writes each tuple as an array, so every element here is itself a
        // two-element array of name and address.
        return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    }
};

// The result is a comma-separated text of field ids. The order of the selected contacts decides
// first, and the order of the field definitions decides only within one contact.
TEST_F(ContactSendRulesTest, EMailFieldsInTheOrderFirstMetEachOnce)
{
    // The cases below count on these two fields being enabled, so a schema that hides either of
    // them stops the test here rather than in a confusing comparison.
    ASSERT_GE(position(ContactField::EMail), 0);
    ASSERT_GE(position(ContactField::WebPage), 0);
    ASSERT_LT(position(ContactField::ICQ), 0) << "a fresh database keeps this e-mail field hidden";
    // Within one contact the fields' order decides; which of the two comes first there.
    const bool emailFirst = position(ContactField::EMail) < position(ContactField::WebPage);
    // The expected text is taken from the definitions, so the case of one contact with both fields
    // holds whichever of the two stands first.
    const QString bothInFieldOrder = emailFirst ? QStringLiteral("5,14") : QStringLiteral("14,5");

    TContact *onlySecond =
        addContact({{ContactField::FirstName, "Ann"}, {ContactField::WebPage, "ann@example.org"}});
    TContact *both = addContact({{ContactField::FirstName, "Bo"},
                                 {ContactField::EMail, "bo@example.org"},
                                 {ContactField::WebPage, "bo@work.example"}});
    // The blanks around the address are part of the stored value. The field must count all the
    // same, as the single-field case expects 5 for this contact.
    TContact *onlyFirst =
        addContact({{ContactField::FirstName, "Cy"}, {ContactField::EMail, " cy@example.org "}});
    // This contact has text in two internet fields, but neither value is an e-mail address, so it
    // must add no id. A rule that only looked for non-empty values would fail here.
    TContact *notAnAddress = addContact({{ContactField::FirstName, "Di"},
                                         {ContactField::EMail, "call me"},
                                         {ContactField::Skype, "www.example.org"}});
    TContact *web = addContact({{ContactField::FirstName, "Ed"}, {ContactField::Skype, "ed@example.org"}});
    TContact *none =
        addContact({{ContactField::FirstName, "Fay"}, {ContactField::MobilePhone, "+1 555 0100"}});

    struct Case
    {
        const char *what;
        std::vector<TContact *> selection;
        QString ids;
    };
    // Ann holds only field 14 and Cy only field 5, so selecting Ann and then Cy gives 14,5
    // whatever the order of the definitions. The last case shows that a field outside the usual
    // two, here 36, is found by its value.
    const Case cases[] = {
        {"nothing selected", {}, ""},
        {"no internet value", {none}, ""},
        {"values that are no addresses", {notAnAddress, none}, ""},
        {"a single field", {onlyFirst}, "5"},
        {"two fields of one contact: the fields' order", {both}, bothInFieldOrder},
        {"the first contact's field comes first", {onlySecond, onlyFirst}, "14,5"},
        {"each id once", {onlyFirst, both, onlySecond, onlyFirst}, bothInFieldOrder},
        {"an e-mail address in the web page field counts: it is an internet field", {web}, "36"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EMailFieldIDs(c.selection), c.ids) << c.what;
}

// The contact keeps its value in the field throughout. Only the definition changes, so the test
// separates what a contact holds from what the rules may offer.
TEST_F(ContactSendRulesTest, ADisabledFieldIsNotOffered)
{
    // This is a second list of definitions on the same database, not the one the contacts list
    // uses. The change reaches other lists through what Store writes.
    TContactFieldList fields(db.get(), false);
    const int index = fields.IndexOfField(ContactField::WebPage, true);
    ASSERT_GE(index, 0);
    TContact *both = addContact({{ContactField::FirstName, "Bo"},
                                 {ContactField::EMail, "bo@example.org"},
                                 {ContactField::WebPage, "bo@work.example"}});
    // The check before the change proves that both fields counted, so the single 5 further down is
    // the effect of removing the definition. Splitting an empty text still gives one part, so 2
    // means exactly one comma.
    ASSERT_EQ(EMailFieldIDs({both}).split(u',').size(), 2);
    fields.DeleteField(ContactField::WebPage, false, false);
    fields.Store(false);
    // This list is built after the definitions were stored, so the contact read through it follows
    // the changed fields. The pointer in both came from a list made before the change.
    TContactList reloaded(db.get(), false, false, false);
    reloaded.Load(QString::number(both->idItem()));
    ASSERT_EQ(reloaded.Count(), 1);
    auto *again = static_cast<TContact *>(reloaded.Get(0));
    EXPECT_EQ(EMailFieldIDs({again}), QStringLiteral("5"));
    EXPECT_EQ(EMailRecipients({again}, ContactField::WebPage), QString())
        << "no recipients from a hidden field";
}

// The check is a round trip: the header is built from names full of header syntax, and an
// independent parser must give back the same names and addresses. That leaves the exact quoting
// style open.
TEST_F(ContactSendRulesTest, RecipientsSurviveAMailHeaderParser)
{
    struct Case
    {
        QString first;
        QString address;
    };
    // Each name attacks one rule of the header syntax. Unquoted, the comma in "Berg, Anna" would
    // end a recipient and the angle brackets would pass for an address, while quotes and
    // backslashes need escaping inside a quoted name.
    const Case cases[] = {
        {"Anna Berg", "anna@example.org"},
        {"Berg, Anna", "berg@example.org"},
        {"Anna \"Ace\" Berg", "ace@example.org"},
        {"Anna <boss> Berg", "boss@example.org"},
        {"Zoë Müller-Łukasz", "zoe@example.org"},
        {"back\\slash; semi", "slash@example.org"},
        {"", "noname@example.org"},
    };
    // The contacts are added in table order and the header keeps the selection's order, which is
    // what lets pair i be compared with case i below.
    std::vector<TContact *> selection;
    for (const Case &c : cases)
        selection.push_back(
            addContact({{ContactField::FirstName, c.first}, {ContactField::EMail, c.address}}));
    const QString header = EMailRecipients(selection, ContactField::EMail);
    const QJsonArray parsed = pythonAddresses(header);
    // This has to be an assertion that stops the test, because the loop runs over the parsed pairs
    // and uses the same index in cases. A name split in two would give more pairs than cases and
    // read past the table.
    ASSERT_EQ(parsed.size(), qsizetype(std::size(cases))) << qPrintable(header) << "\n"
                                                          << QJsonDocument(parsed).toJson().constData();
    for (qsizetype i = 0; i < parsed.size(); ++i) {
        const QJsonArray pair = parsed[i].toArray();
        EXPECT_EQ(pair[0].toString(), cases[i].first) << qPrintable(header);
        EXPECT_EQ(pair[1].toString(), cases[i].address) << qPrintable(header);
    }
    // A plain name is written as before, unquoted.
    EXPECT_TRUE(header.startsWith(QStringLiteral("Anna Berg <anna@example.org>, "))) << qPrintable(header);
    // A contact without a name is written as the bare address, with no brackets and no empty
    // quotes, and no separator follows the last recipient.
    EXPECT_TRUE(header.endsWith(QStringLiteral(", noname@example.org"))) << qPrintable(header);
}

// A contact without a usable address in the asked field is dropped whole, with no empty place or
// stray comma left in the text. Its address in another field does not stand in for it.
TEST_F(ContactSendRulesTest, RecipientsTakeOnlyAddressesOfTheField)
{
    TContact *ann = addContact({{ContactField::FirstName, "Ann"},
                                {ContactField::LastName, "Lee"},
                                {ContactField::EMail, "  ann@example.org  "}});
    TContact *bo = addContact({{ContactField::FirstName, "Bo"},
                               {ContactField::EMail, "not an address"},
                               {ContactField::WebPage, "bo@work.example"}});
    TContact *cy = addContact({{ContactField::FirstName, "Cy"}, {ContactField::WebPage, "cy@work.example"}});
    struct Case
    {
        const char *what;
        std::vector<TContact *> selection;
        qint32 field;
        QString recipients;
    };
    // In the first case Ann has no value in the web page field, so Cy and Bo end up side by side.
    // In the second, Bo's web page address is ignored because the e-mail field was asked for.
    // Field id 0 gives an empty text.
    const Case cases[] = {
        {"the field's addresses in selection order",
         {cy, ann, bo},
         ContactField::WebPage,
         "Cy <cy@work.example>, Bo <bo@work.example>"},
        {"a value that is no address is left out, blanks trimmed",
         {bo, ann},
         ContactField::EMail,
         "Ann Lee <ann@example.org>"},
        {"no field", {ann, bo}, 0, ""},
        {"a field none holds", {ann}, ContactField::WebPage, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EMailRecipients(c.selection, c.field), c.recipients) << c.what;
}

// An entry is a caption and the field id to send to. The rule gets the field names through a
// callback, so it needs no access to the definitions itself.
TEST_F(ContactSendRulesTest, SendMailEntriesNameTheFieldAndTheSingleContactsValue)
{
    TContact *bo = addContact({{ContactField::FirstName, "Bo"},
                               {ContactField::EMail, "bo@example.org"},
                               {ContactField::WebPage, "bo@work.example"}});
    const auto name = [this](qint32 id) { return fieldName(id); };
    // The entries must keep the order of this text, so the web page field comes first in both
    // lists below.
    const QString ids = QStringLiteral("14,5");
    EXPECT_EQ(SendMailFieldEntries(ids, name, bo, true),
              (std::vector<TFieldEntry>{
                  {fieldName(ContactField::WebPage) + ": bo@work.example", ContactField::WebPage},
                  {fieldName(ContactField::EMail) + ": bo@example.org", ContactField::EMail}}));
    // With the last argument false the caption is the bare field name, even though a contact is
    // passed.
    EXPECT_EQ(SendMailFieldEntries(ids, name, bo, false),
              (std::vector<TFieldEntry>{{fieldName(ContactField::WebPage), ContactField::WebPage},
                                        {fieldName(ContactField::EMail), ContactField::EMail}}));
    EXPECT_TRUE(SendMailFieldEntries(QString(), name, bo, true).empty());
}

// Dial entries come straight from one contact, and HasPhoneNumber must agree with whether that
// list is empty.
TEST_F(ContactSendRulesTest, DialEntriesAreTheEnabledPhoneFieldsWithAValue)
{
    ASSERT_GE(position(ContactField::MobilePhone), 0);
    ASSERT_GE(position(ContactField::HomePhone), 0);
    ASSERT_LT(position(ContactField::GroupFax), 0) << "a fresh database keeps this phone field hidden";
    const bool phoneFirst = position(ContactField::MobilePhone) < position(ContactField::HomePhone);
    // Four values, two entries: the fax number sits in a hidden field and the e-mail address is no
    // phone field. The blanks around the home number are stored but must not reach the caption.
    TContact *two = addContact({{ContactField::FirstName, "Ann"},
                                {ContactField::MobilePhone, "+1 555 0100"},
                                {ContactField::HomePhone, " 030 1234 "},
                                {ContactField::GroupFax, "999"},
                                {ContactField::EMail, "ann@example.org"}});
    TContact *blank = addContact({{ContactField::FirstName, "Bo"},
                                  {ContactField::MobilePhone, "   "},
                                  {ContactField::GroupFax, "999"}});
    TContact *none = addContact({{ContactField::FirstName, "Cy"}, {ContactField::EMail, "cy@example.org"}});

    std::vector<TFieldEntry> expected{
        {fieldName(ContactField::MobilePhone) + ": +1 555 0100", ContactField::MobilePhone},
        {fieldName(ContactField::HomePhone) + ": 030 1234", ContactField::HomePhone}};
    // Entries follow the order of the definitions, not the order in which the values were set, so
    // the expected list is turned round when the home phone stands first.
    if (!phoneFirst)
        std::swap(expected[0], expected[1]);
    EXPECT_EQ(DialEntries(*two), expected);
    EXPECT_TRUE(HasPhoneNumber(*two));
    EXPECT_TRUE(DialEntries(*blank).empty()) << "blanks are no number, a hidden field is not offered";
    EXPECT_FALSE(HasPhoneNumber(*blank));
    EXPECT_FALSE(HasPhoneNumber(*none));
}

// The title becomes a link whose address and text are both escaped, and the summary joins two
// language texts with a count and a noun.
TEST_F(ContactSendRulesTest, ConversionTitleAndSummary)
{
    EXPECT_EQ(ConvertTitleHTML("qrvl://item/12", "Ann & <Bo>"),
              QStringLiteral("<a href=\"qrvl://item/12\">Ann &amp; &lt;Bo&gt;</a>"));
    // A quote in the address must not end the href attribute early. The title %2 must survive as
    // text: filling a template with one QString arg call after another would take it for a
    // placeholder.
    EXPECT_EQ(ConvertTitleHTML("x\"y", "%2"), QStringLiteral("<a href=\"x&quot;y\">%2</a>"));
    struct Case
    {
        int count;
        int kind;
        const char *words;
    };
    const Case cases[] = {
        {3, ConvertedEventKind, "3 events"},
        {2, ConvertedToDoKind, "2 to-dos"},
        {21, ConvertedNoteKind, "21 notes"},
    };
    // For the first case the whole text is "The new items were stored.", a line break, and
    // "Created: 3 events".
    for (const Case &c : cases)
        EXPECT_EQ(ConvertSummaryText(c.count, c.kind),
                  LangText(1972) + u'\n' + LangText(1973) + u' ' + QString::fromUtf8(c.words));
    // The loop builds its expectation from the same two texts and would pass with any wording, so
    // the wording itself is pinned here.
    EXPECT_EQ(LangText(1972), QStringLiteral("The new items were stored."));
    EXPECT_EQ(LangText(1973), QStringLiteral("Created:"));
}

} // namespace
