/*
 * Checks the conversion of CSS declarations, editor XHTML and HTML pages into tag text, mostly by
 * comparing exact strings. Some results are also read back with TagTextToPlainText or TTagsList,
 * so that escaping is judged by what a reader gets and not only by its spelling. Whole fixture
 * pages then go through the HTML path, and the plain words found in their source are looked up in
 * the shown text. Those words come from regular expressions and not from the converter, which
 * keeps the two sides of the check independent.
 */
#include "app/core/xml_document.h"
#include "app/tagtext/html_to_tag_text.h"
#include "app/tagtext/text_tags.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace {

// Messages of gtest are streamed to a std::ostream, which takes a std::string but no QString.
std::string s(const QString &text)
{
    return text.toStdString();
}

QString readFixture(const QString &name)
{
    // The path is joined at compile time, so QRVL_FIXTURES_DIR has to be a string literal.
    QFile file(QStringLiteral(QRVL_FIXTURES_DIR "/tagtext/") + name);
    // A fatal assertion needs a function returning void, so this one only records the failure. A
    // missing page then gives an empty string, and the test stops at its own check for empty plain
    // text.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << s(name);
    return QString::fromUtf8(file.readAll());
}

// The plain text as the drawing shows it: every list item on a line of its own.
QString shownText(const QString &tagText)
{
    QString text = tagText;
    // The plain text drops list tags without a trace, so items "one" and "two" would read
    // "onetwo". The match ignores case because the HTML path writes LI and the XHTML path li.
    text.replace(QRegularExpression(QStringLiteral("</li>"), QRegularExpression::CaseInsensitiveOption),
                 QStringLiteral("\r\n</li>"));
    return TagTextToPlainText(text);
}

// The words of an HTML page, found without an HTML parser: hidden blocks and tags removed, the
// common entities decoded. Only plain letter-and-digit words, so that the check is independent of
// how the converter treats punctuation.
QSet<QString> wordsOfHtml(QString html)
{
    using RE = QRegularExpression;
    const auto options = RE::CaseInsensitiveOption | RE::DotMatchesEverythingOption;
    // Comments go first: stripping single tags would end a comment at the first closing bracket
    // inside it and leave the rest behind as words.
    html.remove(RE(QStringLiteral("<!--.*?-->"), options));
    // The back reference ends a block only at the closing tag of the same name, so a style block
    // within the head does not end the head. The word boundary keeps "head" from matching a header
    // element.
    html.remove(RE(QStringLiteral("<(script|style|head)\\b.*?</\\1\\s*>"), options));
    // A blank in place of each tag keeps the words of neighbouring cells apart. A word with a tag
    // in its middle falls into two parts, each still found in the converted text.
    html.replace(RE(QStringLiteral("<[^>]*>"), options), QStringLiteral(" "));
    html.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    QSet<QString> words;
    for (const QString &word : html.split(RE(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        // A piece with punctuation or an undecoded entity fails this pattern and is left out, so
        // "Anna," is not looked up at all.
        if (RE(QStringLiteral("^[A-Za-z0-9]+$")).match(word).hasMatch())
            words.insert(word);
    }
    return words;
}

} // namespace

// An rgb() value becomes six upper-case hex digits, so 255, 0, 128 gives #FF0080, while names and
// hex values pass through as written. With both colours present the fb tag encloses the font tag,
// although color comes first in the style.
TEST(CssStyleToTagText, Colours)
{
    struct Case
    {
        QString style, expected;
    } cases[] = {
        {"color: rgb(255, 0, 128)", "<font color=\"#FF0080\">x</font>"},
        {"background-color: #FFFF00", "<fb color=\"#FFFF00\">x</fb>"},
        {"color:red;background-color:rgb(0,0,0)", "<fb color=\"#000000\"><font color=\"red\">x</font></fb>"},
        {"font-weight: bold", "x"},
        {"", "x"},
        // A value cannot end the tag early.
        {"color: a\"><b>", "<font color=\"a\"\"&gt;&lt;b&gt;\">x</font>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CssStyleToTagText("x", c.style), c.expected) << s(c.style);
}

// The form &20; keeps a blank between two elements, where the XML reader would drop it. A
// paragraph break appears between paragraphs but not after the last one. The flag removes colours
// given by span styles and by font tags alike, and leaves bold and links alone.
TEST(XhtmlToTagText, EditorExamples)
{
    struct Case
    {
        QString xhtml;
        bool noColors;
        QString expected;
    } cases[] = {
        {"no markup & here", false, "no markup & here"},
        {"<body><p><b>word</b></p></body>", false, "<b>word</b>"},
        {"<body><p>a</p><p>b</p></body>", false, "a\r\nb"},
        // The XML reader drops blank-only text, so an empty or blank bold element leaves no tags.
        {"<body><p>a<b> </b>b<i></i></p></body>", false, "ab"},
        {"<body><p><span style=\"color: rgb(255, 0, 128)\">red</span></p></body>", false,
         "<font color=\"#FF0080\">red</font>"},
        {"<body><p><span style=\"color: rgb(255, 0, 128)\">red</span>&20;<font color=\"#00FF00\">g</font>&20;"
         "<b>b</b>&20;<a href=\"x\">t</a></p></body>",
         true, "red g <b>b</b> <a href=\"x\">t</a>"},
        {"<body><p><a href=\"x\">t</a></p></body>", false, "<a href=\"x\">t</a>"},
        {"<body><p>a<br>b</p></body>", false, "a\r\nb"},
        {"<body><ul><li>one</li><li>two</li></ul></body>", false, "<ul><li>one</li><li>two</li></ul>"},
        {"<body><p>Tom &amp; Jerry</p></body>", false, "Tom & Jerry"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(XhtmlToTagText(c.xhtml, c.noColors), c.expected) << s(c.xhtml);
}

// Text the user typed survives: markup-like text stays text, and the percent forms and "&09;" that
// the editor's own markers once used are left as typed.
TEST(XhtmlToTagText, TypedTextSurvivesUnchanged)
{
    struct Case
    {
        QString xhtml, expected;
    } cases[] = {
        {"<body><p>&lt;b&gt;not bold&lt;/b&gt;</p></body>", "&lt;b&gt;not bold&lt;/b&gt;"},
        {"<body><p>50%26 and 100%20 off</p></body>", "50%26 and 100%20 off"},
        {"<body><p>literal &amp;09; here</p></body>", "literal &09; here"},
        {"<body><p>a&09;b</p></body>", "a\tb"},               // the editor's tab
        {"<body><p><b>x</b>&20;y</p></body>", "<b>x</b> y"},  // the editor's kept blank
        {"<body><p><a href=\"a?q=%20&amp;r=1\">l</a></p></body>", "<a href=\"a?q=%20&r=1\">l</a>"},
        {"<body><p>say &quot;hi&quot; &#65;&#x3c;</p></body>", "say \"hi\" A&lt;"},
    };
    for (const Case &c : cases) {
        // Angle brackets have to stay entities here, while an escaped ampersand is written bare,
        // since tag text decodes only the two bracket entities. So the character references 65 and
        // x3c come out as a plain A and as &lt;.
        const QString tagText = XhtmlToTagText(c.xhtml);
        EXPECT_EQ(tagText, c.expected) << s(c.xhtml);
    }
    // Reading back shows that the entities stand for the typed characters: the result is four
    // literal characters, not a bold x.
    EXPECT_EQ(TagTextToPlainText(XhtmlToTagText("<body><p>&lt;b&gt;x</p></body>")), "<b>x");
    // A paragraph that is still open when the body ends makes the conversion throw instead of
    // returning part of the text.
    EXPECT_THROW(XhtmlToTagText("<body><p>open</body>"), EXMLException);
}

// White space collapses as on a page, so a line feed and two blanks become one blank, but inside
// pre the line feed becomes CR LF and the blank after it stays. A bold element holding just a
// blank leaves the blank without tags, and a link without text leaves nothing. Table cells are
// each followed by a blank.
TEST(HtmlDomToTagText, ElementsAndEscaping)
{
    struct Case
    {
        QString html;
        bool noColors;
        QString expected;
    } cases[] = {
        {"", false, ""},
        {"<b>bold</b> and <strong>strong</strong>", false, "<B>bold</B> and <B>strong</B>"},
        {"<i>a</i><em>b</em><u>c</u><s>d</s><strike>e</strike>", false, "<I>a</I><I>b</I><U>c</U><S>d</S><S>e</S>"},
        {"<b> </b>x", false, " x"},
        {"<font color=red>r</font>", false, "<font color=\"red\">r</font>"},
        {"<font style=\"color: rgb(0, 128, 0)\">g</font>", false, "<font color=\"#008000\">g</font>"},
        {"<font color=red>r</font>", true, "r"},
        {"<span style=\"color: rgb(255, 0, 128)\">red</span>", false, "<font color=\"#FF0080\">red</font>"},
        {"a <span style=\"color:#00FF00; background-color: yellow\">g</span>", false,
         "a <fb color=\"yellow\"><font color=\"#00FF00\">g</font></fb>"},
        {"<span style=\"color: red\"><b>x</b></span>", false, "<font color=\"red\"><B>x</B></font>"},
        {"<span style=\"color: red\">r</span>", true, "r"},
        {"<span>plain</span>", false, "plain"},
        {"<fb color=\"#FFFF00\">y</fb>", false, "<fb color=\"#FFFF00\">y</fb>"},
        {"<a href=\"x\">t</a>", true, "<a href=\"x\">t</a>"},
        {"<a href='say \"hi\"'>t</a>", false, "<a href=\"say \"\"hi\"\"\">t</a>"},
        {"<a href=\"x\"></a>", false, ""},
        {"<table><tr><td>a</td><td>b</td></tr></table>", false, "a b "},
        {"<ul><li>a</li><li>b</li></ul>", false, "<UL><LI>a</LI><LI>b</LI></UL>"},
        {"<p>a</p><p>b</p>", false, "a\r\nb"},
        {"a<br>b<hr>c", false, "a\r\nb\r\nc"},
        {"x &lt;b&gt;y&lt;/b&gt;", false, "x &lt;b&gt;y&lt;/b&gt;"},
        {"one\n  two", false, "one two"},
        {"<pre>a\n b</pre>", false, "a\r\n b"},
        {"<h1>Title</h1><h2>Sub</h2>", false, "Title\r\nSub"},
        {"<script>alert(1)</script><style>b{}</style>ok<!-- hidden -->", false, "ok"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HtmlDomToTagText(c.html, c.noColors), c.expected) << s(c.html);
    // Text that looks like markup stays text after parsing back.
    EXPECT_EQ(TagTextToPlainText(HtmlDomToTagText("x &lt;b&gt;y&lt;/b&gt;")), "x <b>y</b>");
    // A link target with a quote keeps its whole value.
    TTagsList tags;
    tags.SetTagText(HtmlDomToTagText("<a href='say \"hi\"'>t</a>"));
    // Fatal, because the next line indexes the first line of the list.
    ASSERT_GT(tags.Count(), 0);
    EXPECT_EQ(tags[0][0].URL, "say \"hi\"");
}

TEST(HtmlDomToTagText, FixturesKeepEveryWord)
{
    for (const QString name : {"users-and-groups.html", "fontconfig-user.html", "styled_mail.html"}) {
        const QString html = readFixture(name);
        const QString tagText = HtmlDomToTagText(html);
        const QString plain = shownText(tagText);
        ASSERT_FALSE(plain.isEmpty()) << s(name);
        const QSet<QString> words = wordsOfHtml(html);
        // A nearly empty word set would let the loop below pass without having tested much.
        ASSERT_GT(words.size(), 20) << s(name);
        for (const QString &word : words)
            EXPECT_TRUE(plain.contains(word)) << s(name) << ": " << s(word);
        // The tag text parses back to the same plain text.
        TTagsList tags;
        tags.SetTagText(tagText);
        EXPECT_EQ(tags.Text(), TagTextToPlainText(tagText));
    }
    const QString mail = HtmlDomToTagText(readFixture("styled_mail.html"));
    const QString plain = shownText(mail);
    EXPECT_FALSE(plain.contains("never shown"));
    EXPECT_FALSE(plain.contains("Ignored title"));
    EXPECT_FALSE(plain.contains("comment"));
    EXPECT_TRUE(plain.contains("a < b && c > d")) << s(plain);
    // These literal tags reach the plain text only if the tag text holds them as entities; written
    // bare they would be read as bold and vanish.
    EXPECT_TRUE(plain.contains("<b>this</b>")) << s(plain);
    EXPECT_TRUE(plain.contains("Sales 1200")) << s(plain);
    EXPECT_TRUE(plain.contains("Hello Anna,")) << s(plain);
    EXPECT_TRUE(plain.contains("\r\nthe quarterly report is ready.")) << s(plain);
    // The blank in the name may arrive as a no-break space or as a plain one, and both are
    // accepted.
    EXPECT_TRUE(plain.contains("Regards,\r\nBert\u00A0Miller") || plain.contains("Regards,\r\nBert Miller"))
        << s(plain);
    // Looked up in the tag text, because the plain text no longer has link targets. The ampersand
    // in the target stands bare, not as an entity.
    EXPECT_TRUE(mail.contains("<a href=\"https://example.invalid/report?id=7&view=full\">")) << s(mail);
    EXPECT_TRUE(mail.contains("<font color=\"#0000CC\">figures</font>")) << s(mail);
    EXPECT_TRUE(mail.contains("<B>Friday</B>"));
    // The search covers the whole tag text, words and link targets included, so the fixture must
    // not use "color" in either.
    EXPECT_FALSE(HtmlDomToTagText(readFixture("styled_mail.html"), true).contains("color"));
}
