/*
 * Tests the conversions between HTML and plain text in both directions, and the guess whether a
 * text is HTML. Tables of small inputs fix single rules, a real documentation page checks them
 * together, and random texts are compared with a second, plain statement of the white space rules.
 * PlainTextToHTML can be redirected by a wrapper held outside the test, which therefore has to be
 * reset before the test ends.
 */
#include "app/utils/html_text.h"

#include "tests/common/time_bound.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QRandomGenerator>

#include <ostream>
#include <utility>

// gtest finds PrintTo through the namespace of the argument's type. QString lives in the global
// one, so this overload has to stay outside the unnamed namespace below.
static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

TEST(HtmlText, LooksLikeHTML)
{
    // A few marks decide, in either case: <BR>, <DIV>, a closing </B>, &amp; or &nbsp;. A lone
    // paragraph tag is not enough, and neither are loose comparison signs, so program text such as
    // "a < b" stays plain.
    const struct
    {
        const char *text;
        bool html;
    } cases[] = {
        {"Tom &amp; Jerry", true},
        {"if a < b and c > d then", false},
        {"line<BR>next", true},
        {"<DIV>x</DIV>", true},
        {"<p>paragraph only</p>", false},
        {"bold</B>", true},
        {"no html at all", false},
        {"&NBSP;", true},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LooksLikeHTML(c.text), c.html) << c.text;
}

TEST(HtmlText, VisibleText)
{
    // Hidden parts vanish with what they contain, such as the nested div with D, but an img has no
    // end tag, so hiding it must not swallow "after". A display:none counts inside a style
    // attribute, not in a title. With ie7 set, a <BR> gives a no-break space instead of a line
    // end.
    const struct
    {
        QString html;
        bool ie7;
        QString text;
    } cases[] = {
        {"", false, ""},
        {"<style>p{color:red}</style><p>A</p><script>var x='<p>B</p>';</script>"
         "<div style=\"color: red; DISPLAY : None\">C<div>D</div></div>",
         false, "A"},
        {"one<br>two", false, "one\r\ntwo"},
        {"one<BR>two", true, QString::fromUtf8("one\u00a0two")},
        {"<p>a</p><p>b</p>", false, "a\r\n\r\nb"},
        {"<div>a</div><div>b</div>", false, "a\r\nb"},
        {"word  \n\t spaced<br>", false, "word spaced"},
        {"trail <br>next", false, "trail\r\nnext"},
        {QString::fromUtf8("zero\u200bwidth"), false, "zerowidth"},
        {"&lt;tag&gt; &amp; &copy; &#8364; &#x1F600; &bogus; & alone", false,
         QString::fromUtf8("<tag> & © € 😀 &bogus; & alone")},
        {"<table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>", false, "a\tb\r\nc\td"},
        {"<pre>  keep\r\n   this</pre>", false, "  keep\r\n   this"},
        {"<html><head><title>T</title></head><body>B<!-- <p>hidden</p> --></body></html>", false, "B"},
        {"<P\nCLASS=\"x\"\n>multi line tags</P\n>", false, "multi line tags"},
        {"a < b", false, "a < b"},
        {"<img src=x style=\"display:none\">after", false, "after"},
        {"<span STYLE='Display:NONE'>x</span>y", false, "y"},
        {"<div title=\"display: none\">shown</div>", false, "shown"},
        {"<span data-display=none>kept</span>", false, "kept"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ConvertHTMLToPlainText(c.html, c.ie7), c.text) << c.html.toStdString();
}

// A DocBook page of Debian's documentation: upper-case tags broken over lines, a head with a
// title, entities and definition lists.
TEST(HtmlText, DebianDocumentationPage)
{
    QFile file("/usr/share/doc/base-passwd/users-and-groups.html");
    // The page comes from the installed base-passwd package; without it the test fails here and is
    // not skipped.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "base-passwd's documentation is missing";
    const QString text = ConvertHTMLToPlainText(QString::fromUtf8(file.readAll()));
    EXPECT_TRUE(text.startsWith("Users and Groups in the Debian System\r\n")) << text.left(80).toStdString();
    EXPECT_EQ(text.count("Users and Groups in the Debian System"), 1) << "the head's title is not shown";
    EXPECT_TRUE(text.contains(QString::fromUtf8("Copyright © 2001, 2002 Joey Hess\r\n")));
    EXPECT_TRUE(
        text.contains("This document is free; you can redistribute it and/or modify it under the terms"));
    EXPECT_FALSE(text.contains(QRegularExpression("</?[A-Za-z]+[\\s>]")));
    EXPECT_FALSE(text.contains("&copy;"));
    EXPECT_FALSE(text.contains(" \r"));
}

TEST(HtmlText, PlainTextToHTML)
{
    EXPECT_EQ(PlainTextToHTML("Mail <someone@example.com>"),
              "Mail &lt;<a href=\"mailto:someone@example.com\">someone@example.com</a>&gt;");
    EXPECT_EQ(PlainTextToHTML("Tom & Jerry\r\nsecond\nthird"), "Tom &amp; Jerry<br>second<br>third");
    EXPECT_EQ(PlainTextToHTML("See www.example.org/a?b=1&c=2."),
              "See <a href=\"http://www.example.org/a?b=1&amp;c=2\">www.example.org/a?b=1&amp;c=2</a>.");
    EXPECT_EQ(PlainTextToHTML("<script>alert(1)</script>"), "&lt;script&gt;alert(1)&lt;/script&gt;");
    EXPECT_EQ(TextToHTMLViaDocument(""), "");
    EXPECT_EQ(TextToHTMLViaDocument("a\nb"), "a<br>b");

    QString seen;
    // The wrapper receives escaped text in which the entities stand between " ^ " marks, and the
    // marks are removed again from what it returns: "<x>" goes in as " ^ &lt; ^ x ^ &gt; ^ " and
    // ends as "&lt;x&gt;". It refers to the local variable seen, so it must be removed before the
    // test returns.
    SetURLLinkWrapper([&seen](const QString &t) {
        seen = t;
        return t;
    });
    EXPECT_EQ(PlainTextToHTML("<x>"), "&lt;x&gt;");
    EXPECT_EQ(seen, " ^ &lt; ^ x ^ &gt; ^ ");
    SetURLLinkWrapper(nullptr);
    // Null brings the built-in link search back.
    EXPECT_TRUE(PlainTextToHTML("https://a.example").startsWith("<a href="));
}

} // namespace

namespace {

TEST(HtmlText, CharacterReferences)
{
    // A numeric reference may end without a semicolon, as "&#0068" does, and so may &amp before a
    // blank, but not before a letter. Zero, surrogates, values above 10FFFF and unknown names stay
    // exactly as written.
    const struct
    {
        const char *html;
        const char *text;
    } cases[] = {
        {"&#65;&#x42;&#X43;&#0068", "ABCD"},
        {"&amp &ampx &lt;", "& &ampx <"},
        {"&#12345678;", "&#12345678;"}, // seven digits are read, and that is beyond Unicode
        {"&#0; &#xD800; &#x110000;", "&#0; &#xD800; &#x110000;"},
        {"&a; &abcdefghi; &#; &#x;", "&a; &abcdefghi; &#; &#x;"},
        {"tail &", "tail &"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ConvertHTMLToPlainText(QString::fromUtf8(c.html)), QString::fromUtf8(c.text)) << c.html;
}

// Text between tags: outside <pre> every run of blanks, tabs, line ends and form feeds is one
// space (none at the ends); inside, blanks stay and each CR LF, CR or LF is one line break.
// Random texts of those characters and others, against that rule written out plainly.
TEST(HtmlText, TextRunsFollowTheWhiteSpaceRules)
{
    // The vertical tab is in the alphabet on purpose: it is not among the collapsed characters, so
    // it counts as part of a word.
    const QString alphabet = QString::fromUtf8("ab \t\r\n\f\v\u00e9x");
    const auto collapsed = [](const QString &text) {
        QStringList words;
        QString word;
        for (const QChar c : text) {
            if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f') {
                if (!word.isEmpty())
                    words << std::exchange(word, QString());
            } else {
                word += c;
            }
        }
        if (!word.isEmpty())
            words << word;
        return words.join(u' ');
    };
    const auto preformatted = [](const QString &text) {
        QString out;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c == u'\r' || c == u'\n') {
                out += QStringLiteral("\r\n");
                // Skipping the LF of a CR LF pair makes the two one line break; a lone CR or LF
                // gives one as well.
                if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                    ++i;
            } else {
                out += c;
            }
        }
        // The replacement does not look at its own result again, so one blank before a line break
        // goes and others stay: "a", two blanks and CR become "a", one blank and CR.
        out.replace(QStringLiteral(" \r"), QStringLiteral("\r"));
        // At the very end blanks and line breaks go completely, while tabs and form feeds stay.
        while (out.endsWith(u'\n') || out.endsWith(u'\r') || out.endsWith(u' '))
            out.chop(1);
        return out;
    };
    // A fixed seed gives the same 500 texts in each run, so a failure can be repeated.
    QRandomGenerator random(20261214);
    const auto next = [&random](quint32 bound) { return random.bounded(bound); };
    for (int round = 0; round < 500; ++round) {
        QString text;
        // Lengths run from 0 to 39, so the empty text is among the possible inputs.
        const quint32 length = next(40);
        for (quint32 k = 0; k < length; ++k)
            text += alphabet[qsizetype(next(quint32(alphabet.size())))];
        EXPECT_EQ(ConvertHTMLToPlainText(text), collapsed(text)) << text.toStdString();
        EXPECT_EQ(ConvertHTMLToPlainText(QStringLiteral("<pre>") + text + QStringLiteral("</pre>")),
                  preformatted(text))
            << text.toStdString();
    }
}

TEST(HtmlText, ManyReferencesConvertInLinearTime)
{
    // Two million characters of input: work that rescans or copies the rest of the text for each
    // reference would overrun the bound. The result is compared after the timing, so the
    // comparison does not count.
    const QString html = QStringLiteral("&amp;").repeated(400000);
    QString text;
    EXPECT_LT(qrvltest::timed([&] { text = ConvertHTMLToPlainText(html); }), qrvltest::LinearInputBound);
    EXPECT_EQ(text, QString(400000, u'&'));
}

} // namespace
