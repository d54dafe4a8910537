/*
 * Pins down how web and mail addresses are found in text, through tables of input and expected
 * output. The first tests judge one whole text at a time: whether it is a web address, a mail
 * address or a mail address with a display name, and which link target it gets. The later ones run
 * WrapURLsInLinks over running text, where an address has to be cut out of the punctuation around
 * it. At the end the wrapped text goes through TTagsList, so the writer and the parser of the tags
 * are held to the same form.
 */
#include "app/tagtext/url_scan.h"

#include "app/tagtext/text_tags.h"

#include "tag_format.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <iterator>

TEST(UrlScan, Classifies)
{
    const struct
    {
        QString text;
        bool url;
        bool email;
        QString target;
    } cases[] = {
        {"www.example.org", true, false, "https://www.example.org"},
        {"  WWW.Example.org ", true, false, "https://WWW.Example.org"},
        {"http://example.org/a", true, false, "http://example.org/a"},
        {"HTTPS://example.org", true, false, "HTTPS://example.org"},
        {"ftp.example.org", true, false, "https://ftp.example.org"},
        {"sftp://host/file", true, false, "sftp://host/file"},
        {"qrvl://db/3/42", true, false, "qrvl://db/3/42"},
        {"telnet:host", true, false, "telnet:host"},
        {"example.com", true, false, "https://example.com"},
        {"example.org", false, false, ""},
        {"2.0", false, false, ""},
        {"mailto:a@b.org", true, false, "mailto:a@b.org"},
        {"a@b.org", false, true, "mailto:a@b.org"},
        {"Someone@Example.com", true, true, "mailto:Someone@Example.com"},
        {" a@b.c ", false, true, "mailto:a@b.c"},
        {"a@bc.", false, false, ""},
        {"ab@cd", false, false, ""},
        {"a.b@cd", false, false, ""},
        {"a@b.c@d", false, false, ""},
        {"a@b c.d", false, false, ""},
        {"@b.c", false, false, ""},
        {"a@b.c" + QString(195, u'w'), false, true, "mailto:a@b.c" + QString(195, u'w')},
        {"a@b.c" + QString(196, u'w'), false, false, ""},
    };
    // The last two rows mark the length limit of a mail address: 5 + 195 = 200 characters still
    // count, 201 do not.
    for (const auto &c : cases) {
        EXPECT_EQ(LooksLikeURL(c.text), c.url) << show(c.text);
        EXPECT_EQ(LooksLikeEmail(c.text), c.email) << show(c.text);
        EXPECT_EQ(AddressToURL(c.text), c.target) << show(c.text);
    }
}

TEST(UrlScan, EmailWithDisplayName)
{
    const struct
    {
        QString text;
        // A closing > has to end the text and needs its opening <, and what stands between them
        // must itself be a mail address, so "John Doe <john>" fails.
        bool email;
    } cases[] = {
        {"John Doe <john@example.org>", true},
        {"<john@example.org>", true},
        {"john@example.org", true},
        {"John Doe <john@example.org> x", false},
        {"John Doe <john>", false},
        {"John Doe john@example.org>", false},
        {"a <>", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LooksLikeEmailWithName(c.text), c.email) << show(c.text);
}

TEST(UrlScan, WrapsAddressesInLinks)
{
    const struct
    {
        QString text;
        // The visible text stays as typed and only the href gains a scheme. A closing bracket
        // stays in the link when it was opened inside the address, as in A_(b), but is left
        // outside in "x.com).".
        QString wrapped;
    } cases[] = {
        {"", ""},
        {"See www.example.org.", "See <a href=\"https://www.example.org\">www.example.org</a>."},
        {"(www.example.org)", "(<a href=\"https://www.example.org\">www.example.org</a>)"},
        {"https://example.org/A_(b)", "<a href=\"https://example.org/A_(b)\">https://example.org/A_(b)</a>"},
        {"www.example.org, next", "<a href=\"https://www.example.org\">www.example.org</a>, next"},
        {"mail a@b.org:", "mail <a href=\"mailto:a@b.org\">a@b.org</a>:"},
        {"mailto:a@b.org", "<a href=\"mailto:a@b.org\">mailto:a@b.org</a>"},
        {"\u201Cexample.com\u201D", "\u201C<a href=\"https://example.com\">example.com</a>\u201D"},
        {"'example.com'", "'<a href=\"https://example.com\">example.com</a>'"},
        {"a\texample.com\r\nb", "a\t<a href=\"https://example.com\">example.com</a>\r\nb"},
        {"version 2.0 of example.org", "version 2.0 of example.org"},
        {"{www.x.org}", "{<a href=\"https://www.x.org\">www.x.org</a>}"},
        {"<b>www.x.org</b>", "<b><a href=\"https://www.x.org\">www.x.org</a></b>"},
        {". : ) } x.com).", ". : ) } <a href=\"https://x.com\">x.com</a>)."},
        // An address without a "." is no link, whatever its scheme.
        {"mailto:ann http://localhost qrvl://12 www", "mailto:ann http://localhost qrvl://12 www"},
        {"qrvl://12 www.x.org ann@host", "qrvl://12 <a href=\"https://www.x.org\">www.x.org</a> ann@host"},
        {"Ann Smith, +1 555 0100", "Ann Smith, +1 555 0100"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WrapURLsInLinks(c.text), c.wrapped) << show(c.text);
}

// A text without a "." is handed back at once. The full scan gives the same: a text is scanned
// token by token, and a following " .." (a token that is never a link) puts the same tokens
// through the full scan.
TEST(UrlScan, TextsWithoutADotAgreeWithTheFullScan)
{
    // Holds no ".", so no random text can contain a link, yet it has the letters and delimiters
    // that addresses and token borders are made of.
    const char16_t alphabet[] = {u'a', u'w', u'@', u':',      u'/',  u' ',  u',', u'(', u')',
                                 u'<', u'>', u'"', u'\u201C', u'\t', u'\n', u'{', u'}', u'm'};
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    QRandomGenerator random(83);
    for (int n = 0; n < 20000; ++n) {
        QString text;
        // bounded(16) yields 0 to 15, so empty texts are tried too.
        for (int i = int(random.bounded(16)); i > 0; --i)
            text += QChar(alphabet[random.bounded(int(std::size(alphabet)))]);
        ASSERT_EQ(WrapURLsInLinks(text), text) << show(text);
        ASSERT_EQ(WrapURLsInLinks(text + QStringLiteral(" ..")), text + QStringLiteral(" ..")) << show(text);
    }
}

TEST(UrlScan, WrappedTextParsesToTheAddresses)
{
    TTagsList list;
    list.SetTagText(WrapURLsInLinks("x www.a.org y b@c.de"));
    EXPECT_EQ(list.Text(), "x www.a.org y b@c.de");
    EXPECT_EQ(list[0][0].URL, QString());
    EXPECT_EQ(list[0][2].URL, "https://www.a.org");
    // The mail address ends the text, so its piece is the last one however many come before it.
    EXPECT_EQ(list[0][list[0].Count() - 1].URL, "mailto:b@c.de");
}
