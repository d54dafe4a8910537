/*
 * Pins how one address item turns into text and back, and how a list splits a whole address header
 * into items. Most tests walk a table of inputs and expected results. For lists, `parsed` loads
 * the text and copies out the name and address pairs, and `describe` flattens them into one
 * string, so a single comparison covers count, order and content. One test takes its expected
 * pairs from Python's `email.utils.getaddresses` instead of a table.
 */
#include "mail/mime/email_address.h"

#include "python_oracle.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using mimetest::RunPython;

namespace {

struct Pair
{
    QString name;
    QString address;
};

// The pairs are copied by value because the list is local and its items are reached through
// pointers into it.
QList<Pair> parsed(const QString &text)
{
    TIdEMailAddressList list;
    list.SetEMailAddresses(text);
    QList<Pair> out;
    for (qsizetype i = 0; i < list.Count(); ++i)
        out.append({list[i]->Name, list[i]->Address});
    return out;
}

// An empty list gives an empty string, while one item with neither name nor address gives "[|]".
// The list cases rely on that difference to tell "" from "<>".
QString describe(const QList<Pair> &pairs)
{
    QStringList parts;
    for (const Pair &p : pairs)
        parts += u'[' + p.name + QStringLiteral("|") + p.address + u']';
    return parts.join(u' ');
}

// A comma, quote, backslash, dot or non-ASCII letter puts the name in quotes; an apostrophe,
// hyphen, underscore or braces do not. A name that equals the address apart from case is dropped
// but the brackets stay, so "U@h" with "u@h" gives "<u@h>", while an empty name gives the bare
// address.
TEST(EMailAddressTest, ItemTextFormats)
{
    const struct
    {
        const char16_t *name;
        const char16_t *address;
        const char16_t *text;
    } cases[] = {
        {u"Full Name", u"u@h", u"Full Name <u@h>"},
        {u"Last, First", u"u@h", u"\"Last, First\" <u@h>"},
        {u"Say \"hi\"", u"u@h", u"\"Say \\\"hi\\\"\" <u@h>"},
        {u"back\\slash", u"u@h", u"\"back\\\\slash\" <u@h>"},
        {u"U@h", u"u@h", u"<u@h>"},
        {u"", u"u@h", u"u@h"},
        {u"Only Name", u"", u"Only Name <>"},
        {u"", u"", u""},
        {u"J. Doe", u"u@h", u"\"J. Doe\" <u@h>"},
        {u"O'Brien-Smith_{x}", u"u@h", u"O'Brien-Smith_{x} <u@h>"},
        {u"J\u00f6rg", u"u@h", u"\"J\u00f6rg\" <u@h>"},
    };
    for (const auto &c : cases) {
        TIdEMailAddressItem item;
        item.Name = QString::fromUtf16(c.name);
        item.Address = QString::fromUtf16(c.address);
        EXPECT_EQ(item.Text(), QString::fromUtf16(c.text));
    }
}

TEST(EMailAddressTest, ItemTextParses)
{
    const struct
    {
        const char16_t *text;
        const char16_t *name;
        const char16_t *address;
    } cases[] = {
        {u"Full Name <u@h>", u"Full Name", u"u@h"},
        {u"u@h (Full Name)", u"", u"u@h"},
        {u"\"Full Name\" u@h", u"Full Name", u"u@h"},
        {u"\"Last, First\" <u@h>", u"Last, First", u"u@h"},
        {u"\"Say \"\"hi\"\"\" <u@h>", u"Say \"hi\"", u"u@h"},
        // Mended: the backslash escapes the formatter writes read back.
        {u"\"Say \\\"hi\\\"\" <u@h>", u"Say \"hi\"", u"u@h"},
        {u"\"open <u@h>", u"\"open", u"u@h"},
        {u"  <u@h>  ", u"", u"u@h"},
        {u"u@h", u"", u"u@h"},
        {u"plain", u"", u"plain"},
        {u"", u"", u""},
        {u"John Smith u@h.example.org", u"John Smith", u"u@h.example.org"},
        {u"(comment) u@h", u"", u"u@h"},
        {u"u@h (a (nested) comment)", u"", u"u@h"},
        {u"a@b@c", u"", u"a@b@c"},
    };
    for (const auto &c : cases) {
        const TIdEMailAddressItem item{QString::fromUtf16(c.text)};
        EXPECT_EQ(item.Name, QString::fromUtf16(c.name)) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(item.Address, QString::fromUtf16(c.address)) << QString::fromUtf16(c.text).toStdString();
    }
}

TEST(EMailAddressTest, FormattedItemsReadBack)
{
    // Mended: a quoted name may hold angle brackets; the address is the bracket outside the quotes.
    const char16_t *names[] = {u"Full Name", u"Last, First", u"Say \"hi\"", u"a\\b",
                               u"J. (Doe)",  u"x@y",         u"Stone <B>",  u"a <b@c.org> \"d\""};
    for (const char16_t *name : names) {
        TIdEMailAddressItem item;
        item.Name = QString::fromUtf16(name);
        item.Address = QStringLiteral("u@h.org");
        const TIdEMailAddressItem back{item.Text()};
        EXPECT_EQ(back.Name, item.Name) << item.Text().toStdString();
        EXPECT_EQ(back.Address, item.Address);
    }
}

// With two "@" signs the getters split at the last one, but the setters cut at the first: "a@b@c"
// reads as user "a@b", yet setting the domain to "x" leaves "a@x".
TEST(EMailAddressTest, UserAndDomain)
{
    TIdEMailAddressItem item;
    item.Address = QStringLiteral("a@b@c");
    EXPECT_EQ(item.User(), QStringLiteral("a@b"));
    EXPECT_EQ(item.Domain(), QStringLiteral("c"));
    item.SetDomain(QStringLiteral("x"));
    EXPECT_EQ(item.Address, QStringLiteral("a@x"));
    // Set again because `SetDomain` has just rewritten the address.
    item.Address = QStringLiteral("a@b@c");
    item.SetUser(QStringLiteral("z"));
    EXPECT_EQ(item.Address, QStringLiteral("z@b@c"));

    // Without an "@" both getters return nothing, while each setter takes the existing text as the
    // other half: "local" becomes the user when a domain is set, and the domain when a user is
    // set.
    item.Address = QStringLiteral("local");
    EXPECT_EQ(item.User(), QString());
    EXPECT_EQ(item.Domain(), QString());
    item.SetDomain(QStringLiteral("d"));
    EXPECT_EQ(item.Address, QStringLiteral("local@d"));
    item.Address = QStringLiteral("local");
    item.SetUser(QStringLiteral("u"));
    EXPECT_EQ(item.Address, QStringLiteral("u@local"));
}

// Commas and semicolons both separate addresses, but a comma in an unquoted name before a
// bracketed address stays in the name, so "Last, First <a@b>" is one item. Group labels vanish,
// and a group without members gives no item. "<>" alone gives one empty item, yet after another
// address it adds none.
TEST(EMailAddressTest, ListForms)
{
    const struct
    {
        const char16_t *text;
        const char16_t *expected;
    } cases[] = {
        {u"a@b, \"Doe, John\" <j@d>; c@d", u"[|a@b] [Doe, John|j@d] [|c@d]"},
        {u"Team: a@b, c@d;", u"[|a@b] [|c@d]"},
        {u"Last, First <a@b>", u"[Last, First|a@b]"},
        {u"<>", u"[|]"},
        {u"a@b, <>", u"[|a@b]"},
        {u"a@b,", u"[|a@b]"},
        {u"   ", u""},
        {u"", u""},
        {u"one@x", u"[|one@x]"},
        {u"a@b (x, y), c@d", u"[|a@b] [|c@d]"},
        {u"\"a\\\"b\" <q@r>, s@t", u"[a\"b|q@r] [|s@t]"},
        {u"x;y", u"[|x] [|y]"},
        {u"Undisclosed recipients:;", u""},
        // Each address is read where it stands: commas, escapes, comments and groups around it.
        {u"Doe, John <j@d>, (c, d) e@f", u"[Doe, John|j@d] [|e@f]"},
        {u"\"a\\,b\" <x@y>, z@w", u"[a,b|x@y] [|z@w]"},
        {u"G: a@b; H: \"N\" <c@d>;", u"[|a@b] [N|c@d]"},
        {u" ;Name <a@b>", u"[Name|a@b]"},
        // What stands before a ";" that ends no address stays with the next one.
        {u"\u00a0;x@y", u"[|\u00a0x@y]"},
        {u"  J\u00f6rg  M\u00fcller   <u1@x.org>,\tA <u2@x.org>  ",
         u"[J\u00f6rg  M\u00fcller|u1@x.org] [A|u2@x.org]"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(describe(parsed(QString::fromUtf16(c.text))), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.text).toStdString();
}

// Where the lenient rules agree with the standard library's reading of an address header.
TEST(EMailAddressTest, ListAgreesWithPythonGetaddresses)
{
    // Only forms that both readers take alike belong here. A trailing comment does not: Python
    // uses the one in "u@h (Full Name)" as the name, where this parser leaves the name empty.
    const QStringList texts = {
        QStringLiteral("a@b.org"),
        QStringLiteral("Full Name <u@h.org>"),
        QStringLiteral("\"Doe, John\" <j@d.org>, x@y.org"),
        QStringLiteral("Team: a@b.org, c@d.org;"),
        QStringLiteral("\"Quoted\" <q@r.org>, Plain Name <p@n.org>, bare@x.org"),
        QStringLiteral("\"a\\\"b\" <q@r.org>"),
    };
    QJsonArray input;
    for (const QString &text : texts)
        input.append(text);
    // One Python run handles all texts. Each is wrapped in a list of its own, so the result holds
    // one list of pairs per text, at the same index.
    const QByteArray output = RunPython(
        QStringLiteral("import json,sys,email.utils\n"
                       "print(json.dumps([email.utils.getaddresses([t]) for t in json.load(sys.stdin)]))"),
        QJsonDocument(input).toJson());
    const QJsonArray python = QJsonDocument::fromJson(output).array();
    // Output that is not valid JSON reads as an empty array, so a failed script stops here, before
    // the loop indexes into it.
    ASSERT_EQ(python.size(), texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i) {
        QList<Pair> expected;
        // JSON has no tuples, so each pair arrives as a two-element array, name first.
        for (const QJsonValue &pair : python[i].toArray())
            expected.append({pair.toArray()[0].toString(), pair.toArray()[1].toString()});
        EXPECT_EQ(describe(parsed(texts[i])), describe(expected)) << texts[i].toStdString();
    }
}

TEST(EMailAddressTest, ListWritesWithCommaAndSpace)
{
    TIdEMailAddressList list;
    EXPECT_EQ(list.EMailAddresses(), QString());
    // `Add` returns a pointer to the item in the list, so setting fields through it changes what
    // the list writes.
    list.Add()->Address = QStringLiteral("a@b");
    TIdEMailAddressItem *second = list.Add();
    second->Name = QStringLiteral("N");
    second->Address = QStringLiteral("n@b");
    EXPECT_EQ(list.EMailAddresses(), QStringLiteral("a@b, N <n@b>"));

    TIdEMailAddressList copy;
    copy.AddItems(&list);
    // A null source adds nothing, and the copy still has just its two items.
    copy.AddItems(nullptr);
    EXPECT_EQ(copy.EMailAddresses(), list.EMailAddresses());
    // Index 2 is the first one past the end.
    EXPECT_THROW(copy.GetItem(2), std::out_of_range);
}

} // namespace
