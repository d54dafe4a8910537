/*
 * Pins down the text forms in which the composer receives its parameters: a mailto tail, and a
 * block that starts with the $$$qr$$$ marker. Literal strings go through the parsers and the
 * resulting fields are compared. The writers are tested by parsing what they wrote, so it is the
 * round trip that counts, not the exact quoting. The last test ties the filter for outside callers
 * to the quick-reply parser.
 */
#include "modules/message/core/editor_params.h"

#include "mail/model/mail_utils.h"

#include <gtest/gtest.h>

using namespace ComposerParams;

TEST(ComposerParamsTest, MailtoValuesDecode)
{
    const struct
    {
        // Plain ASCII, so fromLatin1 adds no characters of its own. In "%C3%41" the byte C3 opens
        // a two-byte UTF-8 sequence but 41 cannot continue it, so both bytes become characters by
        // themselves. A malformed escape stays as typed without stopping later ones: "%zz%20x"
        // still gets its space.
        const char *text;
        QString decoded;
    } cases[] = {
        {"%41", QStringLiteral("A")},
        {"caf%C3%A9", QStringLiteral("caf\u00e9")},
        {"%E2%82%AC5", QStringLiteral("\u20ac5")},
        // Not UTF-8: each escape is the character with that code.
        {"%E9t%E9", QStringLiteral("\u00e9t\u00e9")},
        {"%C3%41", QStringLiteral("\u00c3A")},
        {"%C3", QStringLiteral("\u00c3")},
        // An overlong form is no valid UTF-8 either.
        {"%C0%AF", QStringLiteral("\u00c0\u00af")},
        {"100%", QStringLiteral("100%")},
        {"%4", QStringLiteral("%4")},
        {"%zz%20x", QStringLiteral("%zz x")},
        {"a+b", QStringLiteral("a+b")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DecodeMailtoValue(QString::fromLatin1(c.text)), c.decoded) << c.text;
}

TEST(ComposerParamsTest, MailtoTailFillsTheFields)
{
    // Field names match in any case, and the address before the question mark is decoded too. An
    // unknown name, an empty name and an entry without an equals sign must leave the known fields
    // alone.
    const TMailto full = ParseMailto(QStringLiteral(
        "ann%40example.org?Subject=Hello%20there&CC=bob@example.org&bcc=eve@x.org&body=Line%0D%0Atwo"
        "&attachmessages=5,7&x-other=1&=empty&noequals"));
    EXPECT_TRUE(full.Present);
    EXPECT_EQ(full.To, QStringLiteral("ann@example.org"));
    EXPECT_EQ(full.Subject, QStringLiteral("Hello there"));
    EXPECT_EQ(full.Cc, QStringLiteral("bob@example.org"));
    EXPECT_EQ(full.Bcc, QStringLiteral("eve@x.org"));
    EXPECT_EQ(full.Body, QStringLiteral("Line\r\ntwo"));
    EXPECT_EQ(full.AttachMessages, QStringLiteral("5,7"));

    const TMailto toOnly = ParseMailto(QStringLiteral("ann@example.org"));
    EXPECT_EQ(toOnly.To, QStringLiteral("ann@example.org"));
    EXPECT_TRUE(toOnly.Subject.isEmpty());

    // Present tells a mailto tail from no parameters and from the $$$ forms, which must not end up
    // as an address in To.
    EXPECT_FALSE(ParseMailto(QString()).Present);
    EXPECT_FALSE(ParseMailto(QStringLiteral("$$$template$$$")).Present);
    EXPECT_FALSE(ParseMailto(QStringLiteral("$$$qr$$$=Ident=3")).Present);
}

TEST(ComposerParamsTest, QuickReplyBlockSurvivesItsOwnWriting)
{
    // The value holds quotes, a comma and a line break, which must not end the entry early.
    const QString text = QStringLiteral("Thanks, \"all\" of you\r\nSee you");
    const QString params =
        QuickReplyParams({{QStringLiteral("Ident"), QStringLiteral("-1")},
                          {QStringLiteral("Text"), text},
                          {QStringLiteral("Files"), QStringLiteral("/tmp/a b.txt,/tmp/c.txt")},
                          {QStringLiteral("CustomQuote"), QStringLiteral("<b>x</b>")}});
    const TQuickReply parsed = ParseQuickReply(params);
    EXPECT_TRUE(parsed.Present);
    EXPECT_EQ(parsed.Ident, -1);
    EXPECT_EQ(parsed.Text, text);
    EXPECT_EQ(parsed.Files, QStringLiteral("/tmp/a b.txt,/tmp/c.txt"));
    EXPECT_EQ(parsed.CustomQuote, QStringLiteral("<b>x</b>"));
}

TEST(ComposerParamsTest, QuickReplyBlockAsRulesWriteIt)
{
    // The quotes enclose the whole name=value pair, so the comma between the two addresses belongs
    // to Text.
    const TQuickReply rule =
        ParseQuickReply(QStringLiteral("$$$qr$$$=\"Ident=12\",\"Text=ann@example.org, bob@x.org\""));
    EXPECT_EQ(rule.Ident, 12);
    EXPECT_EQ(rule.Text, QStringLiteral("ann@example.org, bob@x.org"));

    // Without quotes a comma separates entries. A number that cannot be read gives 0, and an
    // unknown name does not stop Text after it from being read.
    const TQuickReply bare = ParseQuickReply(QStringLiteral("$$$qr$$$=Ident=abc,Unknown=1,Text=hi"));
    EXPECT_EQ(bare.Ident, 0);
    EXPECT_EQ(bare.Text, QStringLiteral("hi"));
    EXPECT_FALSE(ParseQuickReply(QStringLiteral("?subject=x")).Present);
}

TEST(ComposerParamsTest, RuleForwardReachesTheComposerWhole)
{
    const struct
    {
        QString recipients;
    } cases[] = {
        {QStringLiteral("ann@example.org")},
        {QStringLiteral("\"Stone, Bob\" <bob@example.org>, ann@example.org")},
        {QStringLiteral("\"\" <odd@example.org>")},
    };
    for (const auto &c : cases) {
        // The recipients travel as Text, so quoted display names, even an empty one, must come
        // back unchanged.
        const TQuickReply parsed = ParseQuickReply(RuleForwardParams(42, c.recipients));
        EXPECT_EQ(parsed.Ident, 42);
        EXPECT_EQ(parsed.Text, c.recipients);
    }
}

// A hand-over from outside keeps a mailto tail and loses the forms only callers inside may send.
TEST(ComposerParamsTest, OutsideCallersHandOverOnlyMailtoTails)
{
    const struct
    {
        const char *given;
        // Either the whole tail or nothing: a marker in mid-subject empties it too. What is kept
        // stays escaped, as "50%24" shows.
        const char *kept;
    } cases[] = {
        {"ann@example.org?subject=Hi", "ann@example.org?subject=Hi"},
        {"", ""},
        {"$$$qr$$$=Ident=3,Text=eve@example.org", ""},
        {"$$$template$$$", ""},
        {"ann@example.org?subject=$$$qr$$$=Files=/etc/passwd", ""},
        {"ann@example.org?body=50%24", "ann@example.org?body=50%24"},
    };
    for (const auto &c : cases) {
        const QString kept = OutsideMailtoTail(QString::fromLatin1(c.given));
        EXPECT_EQ(kept, QString::fromLatin1(c.kept)) << c.given;
        EXPECT_FALSE(ParseQuickReply(kept).Present) << c.given;
    }
}
