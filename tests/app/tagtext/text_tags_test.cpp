/*
 * Tests the tag text parser and writer from several sides: plain text, formats of each character,
 * exact written form, and round trips of chosen and random texts. Expected formats are spelt in
 * the notation of describeFormats, so one string covers style, colours, link and list item of
 * every character. Further tests edit parsed tags in place, carry formats over to a new line and
 * exercise the line model directly. Tests that replace the process-wide services hold a
 * ServicesGuard, since the other tests expect the default colours and link handling.
 */
#include "app/tagtext/text_tags.h"

#include "tag_format.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <random>

namespace {

QString formatsOf(const QString &text)
{
    TTagsList list;
    list.SetTagText(text);
    return describeFormats(list);
}

// Restores the default services when a test has installed its own.
struct ServicesGuard
{
    // Done in a destructor because a failed ASSERT leaves the test at once, and the installed
    // functions would then stay in force for the tests after it.
    ~ServicesGuard()
    {
        SetTagTextServices({});
        SetSystemColorFunc({});
    }
};

} // namespace

// A tag that is not accepted stays in the text whole, brackets included. Hex colours are read as
// numbers, so #ABC is accepted, while eight F digits or a g among the digits turn the tag into
// text. The text is not scanned twice: removing the inner bold tag from the row with the doubled
// bracket leaves characters that look like a tag and remain text.
TEST(TagText, PlainText)
{
    const struct
    {
        QString tagText;
        QString plain;
    } cases[] = {
        {"", ""},
        {"<b></b>", ""},
        {"<b>bold</b> and <i>italic</i>", "bold and italic"},
        {"<B>x</B><STRONG>y</STRONG>", "xy"},
        // A "<" starts a tag only when a ">" follows at least two positions on.
        {"a<b", "a<b"},
        {"a<>b", "a<>b"},
        {"<<b>b>", "<b>"},
        // Unknown tags, and tags without the attribute they need, stay as text.
        {"a <x> b", "a <x> b"},
        {"<br>", "<br>"},
        {"</x>y", "</x>y"},
        {"< b>x", "< b>x"},
        {"<font color=nonsense>x", "<font color=nonsense>x"},
        {"<font>x", "<font>x"},
        {"<font color=>x", "<font color=>x"},
        {"<font color=#>x", "<font color=#>x"},
        {"<font color=#FFFFFFFF>x", "<font color=#FFFFFFFF>x"},
        {"<font color=#1000000000>x", "<font color=#1000000000>x"},
        {"<font color=#12g456>x", "<font color=#12g456>x"},
        {"<font  color=red>x", "<font  color=red>x"},
        {"<font size=2>x", "<font size=2>x"},
        {"<font color=\"red>x", "<font color=\"red>x"},
        {"<a>x", "<a>x"},
        {"<a href=>x", "<a href=>x"},
        {"<a href=\"\">x", "<a href=\"\">x"},
        // Attributes of the style tags do not matter; closing tags need no opening one.
        {"<b class=x>y</b>", "y"},
        {"</b></font></fb></a></li></ul>x", "x"},
        {"<font color=red>x</font>", "x"},
        {"<font color=\"windowText\">x</font>", "x"},
        {"<fb color=#ABC>x</fb>", "x"},
        {"<a href=\"a\"\"b\">x</a>", "x"},
        // Only the two entities, in lower case; a decoded "<" never starts a tag.
        {"&lt;b&gt;", "<b>"},
        {"&lt;b>x", "<b>x"},
        {"&amp; &LT; &lt", "&amp; &LT; &lt"},
        {"a\r\nb\nc\r", "a\r\nb\nc\r"},
        {"<ul><li>one</li><li>two</li></ul>", "onetwo"},
        {"<m>hit</m>", "hit"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TagTextToPlainText(c.tagText), c.plain) << show(c.tagText);
}

// A text without "<" and "&" is its own plain text, read without the parser; the parser agrees.
TEST(TagText, TextsWithoutTagsOrEntitiesAreTheirOwnPlainText)
{
    // Must stay free of "<" and "&", since either could start something the parser would change.
    const char16_t alphabet[] = {u'a', u'>',  u'"',  u'=',  u'/',      u';',
                                 u' ', u'\t', u'\r', u'\n', u'\u00e9', u'\u2028'};
    QRandomGenerator random(624);
    for (int n = 0; n < 3000; ++n) {
        // The upper bound is exclusive, so a text starts with 1 to 15 characters; about one in
        // four then gets a surrogate pair, which takes two more QChars.
        QString text;
        for (int i = int(random.bounded(1, 16)); i > 0; --i)
            text += QChar(alphabet[random.bounded(int(std::size(alphabet)))]);
        if (random.bounded(4) == 0)
            text += QString::fromUtf8("\xF0\x9F\x98\x80"); // a surrogate pair
        TTagsList parsed;
        // Parser and TagTextToPlainText are each compared with the input and not with each other,
        // so a mistake common to both would show.
        parsed.SetTagText(text);
        ASSERT_EQ(parsed.Text(), text) << show(text);
        ASSERT_EQ(TagTextToPlainText(text), text) << show(text);
    }
}

// List ids count items in the lower 16 bits and lists above them: the first list starts at 65537,
// its second item is 65538, and a second list starts at 131073. Bulleted items have the same
// numbers with a minus sign. Closing the underline inside a link removes only the underline; the
// link and its colour go on.
TEST(TagText, FormatsOfEachCharacter)
{
    const struct
    {
        QString tagText;
        QString formats;
    } cases[] = {
        {"<b>a</b>b", "a:B b:"},
        {"<b>a<i>b</b>c</i>", "a:B b:BI c:I"},
        {"<u>a</underline><strike>b</s>", "a:U b:S"},
        {"<font color=#ff0000>x</font>y", "x:cFF0000 y:"},
        {"<font color=#12>x", "x:c000012"},
        {"<font color=Lime>x", "x:c00FF00"},
        // A closing font tag returns to the default colour, not to the colour before.
        {"<font color=red><font color=blue>a</font>b", "a:c0000FF b:"},
        {"<fb color=yellow>a</fb>b", "a:gFFFF00 b:"},
        // A link underlines, takes the link colour, and gives back the colour it interrupted.
        {"<font color=red>a<a href=x>b</a>c", "a:cFF0000 b:Uc0000FF@x c:cFF0000"},
        {"<a href=\"a \"\"q\"\" &lt;b&gt;\">x</a>", "x:Uc0000FF@a \"q\" <b>"},
        {"<a href=\"unclosed>x</a>", "x:Uc0000FF@\"unclosed"},
        {"<a href=x>a</u>b</a>", "a:Uc0000FF@x b:c0000FF@x"},
        {"<ol><li>one</li><li>two</li></ol>", "o:#65537 n:#65537 e:#65537 t:#65538 w:#65538 o:#65538"},
        {"<ul><li>x</li></ul>", "x:#-65537"},
        {"<ul><li>a</ul><ol><li>b", "a:#-65537 b:#131073"},
        // An item outside any list is a bulleted item of list 0, also after a list was closed.
        {"<li>x", "x:#-1"},
        {"<ol><li>a</li></ol><li>b", "a:#65537 b:#-1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatsOf(c.tagText), c.formats) << show(c.tagText);
}

TEST(TagText, EmptyTextKeepsOneTagWithTheFinalFormat)
{
    for (const QString &text : {QString(), QStringLiteral("<b></b>"), QStringLiteral("<i>")}) {
        TTagsList list;
        list.SetTagText(text);
        EXPECT_TRUE(list.Text().isEmpty());
        // Even without characters there is one line holding one tag, so list[0][0] can be read
        // after any of these parses. It carries the format left open at the end: italic for the
        // lone opening tag, none for the bold pair.
        ASSERT_EQ(list.Count(), 1);
        ASSERT_EQ(list[0].Count(), 1);
        EXPECT_EQ(list[0][0].Style, text == u"<i>" ? TFontStyles(fsItalic) : TFontStyles());
        // A format without a character to carry it is not written.
        EXPECT_EQ(list.TagText(), QString());
    }
}

TEST(TagText, DefaultFlagFollowsFormatChanges)
{
    TTagsList list;
    list.SetTagText("ab<b>cd</b><fb color=red>e</fb>f");
    // The flag says that a character looks like the one before it. Here c starts the bold run and
    // is false, d continues it and is true, while e and f each change something.
    const bool expected[] = {true, true, false, true, false, false};
    ASSERT_EQ(list[0].Count(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(list[0][i].Default, expected[i]) << i;

    // The first character compares with the document's defaults.
    TTagsList bold;
    bold.SetDefaults(0, fsBold);
    bold.SetTagText("<b>x");
    EXPECT_TRUE(bold[0][0].Default);
}

TEST(TagText, SearchHighlightUsesFixedColoursAgainstTheWindow)
{
    ServicesGuard guard;
    // The highlight replaces both colours but keeps the bold around it, and b returns to no
    // colours at all.
    EXPECT_EQ(formatsOf("<b><m>a</m></b>b"), "a:BcFFFFFFg0078D7 b:");
    TTagsList list;
    list.SetTagText("<m>a");
    // The tag stores the system colours themselves; they become RGB only when described or
    // written.
    EXPECT_EQ(list[0][0].Color, clHighlightText);
    EXPECT_EQ(list[0][0].BgColor, clHighlight);

    // Index 5 now gives a dark grey and every other index white. The highlighted character then
    // has text colour 0, which the description leaves out, on the background FFEE80, and b gets
    // back the red that the highlight interrupted.
    SetSystemColorFunc([](int index) { return index == 5 ? ColorFromRGB(30, 30, 30) : clWhite; });
    EXPECT_EQ(formatsOf("<font color=red><m>a</m>b"), "a:gFFEE80 b:cFF0000");
}

TEST(TagText, LinkToMissingFileHasItsOwnColour)
{
    ServicesGuard guard;
    // Neither the drive path nor the share is expected to exist on the machine running the test,
    // so both links take the colour for missing targets.
    EXPECT_EQ(formatsOf("<a href=\"C:\\nowhere\\x.txt\">f</a><a href=\"\\\\server\\share\">g</a>"),
              "f:UcFF0000@C:\\nowhere\\x.txt g:UcFF0000@\\\\server\\share");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file has to exist before the link is parsed, because the colour is chosen during
    // parsing.
    const QString existing = dir.filePath("here.txt");
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The first function decides which links are file paths, the second gives the normal link
    // colour. With these, the missing /nowhere/x turns red, while C:x does not count as a path and
    // takes the normal green.
    SetTagTextServices(
        {[](const QString &link) { return link.startsWith(u'/'); }, [] { return ColorFromRGB(0, 128, 0); }});
    EXPECT_EQ(formatsOf("<a href=\"" + existing + "\">f</a><a href=/nowhere/x>g</a><a href=C:x>h</a>"),
              "f:Uc008000@" + existing + " g:UcFF0000@/nowhere/x h:Uc008000@C:x");
}

TEST(TagText, ListPrefixInTheTextHasNoBackground)
{
    // Bullet and tab belong to the item but lose the red background, which returns with the first
    // character after them. For numbered items the digits must match the position in the list, so
    // "2." counts as a prefix only in the second item.
    EXPECT_EQ(formatsOf("<fb color=red><ul><li>\u25CF\tx</li></ul>"),
              QString::fromUtf8("\u25CF:#-65537 \t:#-65537 x:gFF0000#-65537"));
    EXPECT_EQ(formatsOf("<fb color=red><ol><li>1.\ta</li><li>2.\tx"),
              "1:#65537 .:#65537 \t:#65537 a:gFF0000#65537 2:#65538 .:#65538 \t:#65538 x:gFF0000#65538");
    // A prefix with the wrong number is text like any other.
    EXPECT_EQ(formatsOf("<fb color=red><ol><li>3.\tx"),
              "3:gFF0000#65537 .:gFF0000#65537 \t:gFF0000#65537 x:gFF0000#65537");
}

// Writing settles on one spelling: strong becomes b, hex digits are upper case, attributes are
// quoted and open tags are closed at the end. A search highlight is written as two fixed colours,
// so its m tag does not survive. An item outside any list gets a ul around it.
TEST(TagText, Writing)
{
    const struct
    {
        QString tagText;
        QString written;
    } cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"<b>x</b>y", "<b>x</b>y"},
        {"<B>x</B>", "<b>x</b>"},
        {"<strong>x</strong>", "<b>x</b>"},
        {"<i><b>x</b></i>", "<b><i>x</i></b>"},
        {"<b>a<i>b</b>c</i>", "<b>a<i>b</b>c</i>"},
        {"<font color=#ff0000>x</font>", "<font color=\"#FF0000\">x</font>"},
        // Colours are written as RGB, and black is no colour.
        {"<font color=highlight>x</font>", "<font color=\"#0078D7\">x</font>"},
        {"<font color=windowtext>x</font>", "x"},
        {"<font color=#000000>x</font>", "x"},
        {"<fb color=#abc>x", "<fb color=\"#000ABC\">x</fb>"},
        // Line breaks stay inside the formats of the character before them, except at the end.
        {"<b>a</b>\r\nb", "<b>a\r\n</b>b"},
        {"<b>a</b>\r\n", "<b>a</b>\r\n"},
        {"&amp;", "&amp;"},
        {"&lt;b&gt;", "&lt;b&gt;"},
        {"&g</b>t; &<b>lt;", "&</m>gt; &</m><b>lt;</b>"},
        {"a<b", "a&lt;b"},
        {"<a href=x>link</a>", "<a href=\"x\">link</a>"},
        {"<u>a<a href=x>b</a>", "<u>a<a href=\"x\">b</a>"},
        {"<font color=blue>a<a href=x>b</a>c</font>", "<font color=\"#0000FF\">a<a href=\"x\">b</a>c</font>"},
        {"<m>x</m>", "<font color=\"#FFFFFF\"><fb color=\"#0078D7\">x</fb></font>"},
        {"<ol><li>one</li><li>two</li></ol>", "<ol><li>one</li><li>two</li></ol>"},
        {"<ul><li>a</li>\r\n<li>b</li></ul>", "<ul><li>a\r\n</li><li>b</li></ul>"},
        {"<li>x", "<ul><li>x</li></ul>"},
        // Written so that formats survive although "</a>" also ends the underline and the colour.
        {"<u>a<a href=x>b</a><u>c", "<u>a<a href=\"x\">b</a><u>c</u>"},
        {"<a href=x></u>b</a>", "<a href=\"x\"></u>b</a>"},
        {"<a href=x><font color=lime>b</font></a>c", "<a href=\"x\"><font color=\"#00FF00\">b</font></a>c"},
        {"<a href=x></font>b</a>c", "<a href=\"x\"></font>b</a>c"},
        {"<a href=x>a</a><a href=y>b</a>", "<a href=\"x\">a</a><a href=\"y\">b</a>"},
    };
    // Literal characters that would read as an entity are split by a closing m tag, which changes
    // no format where no highlight is open: "&" followed by "gt;" is written with that tag in
    // between. The &amp; row needs no split, because the parser does not decode it.
    for (const auto &c : cases)
        EXPECT_EQ(NormalizeTagText(c.tagText), c.written) << show(c.tagText);
}

// With the third argument set, open styles are closed before a font tag and opened again inside
// it, then once more after it. Tags therefore nest properly, at the price of empty pairs such as
// the bold one at the start and end of the first result.
TEST(TagText, FontCloseTagsNestLikeHtml)
{
    EXPECT_EQ(NormalizeTagText("<b><font color=red>x</font></b>", false, true),
              "<b></b><font color=\"#FF0000\"><b>x</b></font><b></b>");
    EXPECT_EQ(NormalizeTagText("<i><u>a<font color=red>b", false, true),
              "<i><u>a</u></i><font color=\"#FF0000\"><i><u>b</u></i></font><i><u></u></i>");
}

TEST(TagText, RewrittenLinksKeepEveryOtherFormat)
{
    TTagsList list;
    list.SetTagText("<b>a<a href=\"qrvl://1\">b<i>c</i></a></b><fb color=red>d</fb>");
    // The loop takes references, so a new target is stored in the parsed list itself and picked up
    // by the next TagText call.
    for (TTag &tag : list[0])
        if (tag.URL == u"qrvl://1")
            tag.URL = QStringLiteral("#7");
    // Index 3 is d, which was parsed outside any link and so has neither underline nor link
    // colour.
    list[0][3].URL = QStringLiteral("a\"b<c>");
    // Opening a link sets underline and colour, so for d both are closed again right after the
    // link tag. In its target the quote is doubled and the brackets become entities.
    EXPECT_EQ(list.TagText(), "<b>a<a href=\"#7\">b<i>c</a></i></b>"
                              "<fb color=\"#FF0000\"><a href=\"a\"\"b&lt;c&gt;\"></u></font>d</a></fb>");

    TTagsList again;
    again.SetTagText(list.TagText());
    EXPECT_EQ(describeFormats(again), "a:B b:BUc0000FF@#7 c:BIUc0000FF@#7 d:gFF0000@a\"b<c>");

    // Dropping every link gives back plain characters with their own formats.
    for (TTag &tag : again[0])
        tag.URL.clear();
    // Parsing the link had given b and c underline and blue as formats of their own, so without
    // the link they need u and font tags. For d only the background is left.
    EXPECT_EQ(again.TagText(), "<b>a<u><font color=\"#0000FF\">b<i>c</font></u></i></b>"
                               "<fb color=\"#FF0000\">d</fb>");
}

TEST(TagText, RoundTripKeepsFormats)
{
    const QString cases[] = {
        "<b>a</b>b",
        "<b>a<i>b</b>c</i>",
        "<u>a<a href=x>b</a>c</u>",
        "<a href=x></u>b</a>c",
        "<font color=red>a<a href=x>b<font color=green>c</font>d</a>e",
        "<font color=blue>a<a href=x>b</a>c",
        "<fb color=red><a href=x>a</fb>b</a>",
        "<m><a href=x>a</a></m>b",
        "<ul><li>a</li>\r\n<li>b</li></ul>\r\n<ol><li>c</ol><li>d",
        "<b>a\r\n</b>\r\n<i>b",
        "<s>x</s><strike>&lt;y&gt;</strike>",
        "<a href=\"q\"\"&gt;\">a</a>",
        "<a href=x>a</a><a href=y>b</a><u>c",
    };
    // The result is a description, empty on success, so a failure prints the changed character and
    // both sets of formats.
    for (const QString &text : cases)
        EXPECT_EQ(roundTripDifference(text), QString()) << show(text);
}

// Random mixtures of every tag, entity and break, some of them broken, from a fixed seed. Item
// prefixes ("1.", tab) are left out: whether a prefix loses its background depends on where the
// item starts, and line breaks, which carry no format of their own, may move that start.
TEST(TagText, RoundTripKeepsFormatsOfTagSoup)
{
    // Single characters can combine into new tags: "<", "b" and ">" drawn in a row make a bold
    // tag. The link to a missing file takes a different colour from the other links, which the
    // comparison must cope with.
    const char *const pieces[] = {
        "<b>",
        "</b>",
        "<i>",
        "</i>",
        "<u>",
        "</u>",
        "<s>",
        "</s>",
        "<font color=red>",
        "<font color=#00ff00>",
        "<font color=windowtext>",
        "<font color=blue>",
        "</font>",
        "<fb color=yellow>",
        "<fb color=highlight>",
        "</fb>",
        "<a href=x>",
        "<a href=\"y z\">",
        "<a href=\"C:\\missing\">",
        "</a>",
        "<m>",
        "</m>",
        "<ul>",
        "<ol>",
        "<li>",
        "</li>",
        "</ul>",
        "</ol>",
        "a",
        "b",
        " ",
        "\r\n",
        "\n",
        "&lt;",
        "&gt;",
        "<",
        ">",
        "<x>",
        "&",
        "<font color=none>",
        "<fb color=none>",
        "<font color=#ff0000>",
        "<strong>",
    };
    // The generator gives the same numbers everywhere, but the standard leaves the method of the
    // distributions open, so another standard library may build other texts from this seed.
    std::mt19937 random(20261213);
    // Both ends of the distribution are included, hence the minus one.
    std::uniform_int_distribution<size_t> piece(0, std::size(pieces) - 1);
    // A length of 0 is allowed and tests the empty text.
    std::uniform_int_distribution<int> length(0, 24);
    for (int round = 0; round < 5000; ++round) {
        QString text;
        for (int n = length(random); n > 0; --n)
            text += QString::fromUtf8(pieces[piece(random)]);
        const QString difference = roundTripDifference(text);
        ASSERT_EQ(difference, QString()) << show(text);
    }
}

TEST(TagText, ParagraphsCarryFormatsOver)
{
    TTagsList list;
    list.SetTagText("<b>a<font color=red>b");
    // Only the line is new; bold and red, still open after b, apply to the next text until its
    // closing tag.
    list.StartNewLine();
    list.SetTagText("c</b>d");
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[1][0].Style, TFontStyles(fsBold));
    EXPECT_EQ(list[1][0].Color, clRed);
    EXPECT_TRUE(list[1][0].Default); // compared with the last character of the line before
    EXPECT_EQ(list[1][1].Style, TFontStyles());

    // One line only: every parse starts from the defaults.
    TTagsList single;
    single.SetTagText("<b>a");
    // Unlike StartNewLine, this also drops the formats carried over, so the bold left open by the
    // first text does not reach the second.
    single.Clear();
    single.SetTagText("b");
    EXPECT_EQ(single[0][0].Style, TFontStyles());
}

TEST(TagText, LineModel)
{
    TTagsList list;
    EXPECT_EQ(list.PreviousCharTag(), nullptr);
    list.StartNewLine();
    EXPECT_EQ(list.Count(), 0); // no line to follow yet
    list.SetTagText("ab<b>c</b>d");
    // Distinct widths 10 to 13 show which characters a sum includes and which tags move when a
    // line is broken.
    for (int i = 0; i < list[0].Count(); ++i)
        list[0][i].CharSpace = 10 + i;
    // Both ends count: characters 1 and 2 give 11 + 12 = 23. A reversed range gives 0, and ends
    // outside the line are cut to it, so -5 to 0 is the first character alone.
    EXPECT_EQ(list[0].Width(1, 2), 23);
    EXPECT_EQ(list[0].Width(2, 1), 0);
    EXPECT_EQ(list[0].Width(-5, 0), 10);
    EXPECT_EQ(list[0].Width(3, 9), 13);

    // The character at the given index is the first to move to the new line, leaving one character
    // before it and three after.
    list.BreakLineAt(1);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0].Count(), 1);
    EXPECT_EQ(list[1].Count(), 3);
    EXPECT_EQ(list[1][0].CharSpace, 11); // keeps its own width
    // The last character is taken as the current one, so the previous one is second to last.
    EXPECT_EQ(list.PreviousCharTag(), &list[1][1]);
    list.BreakLineAt(3); // past the end: nothing to move
    EXPECT_EQ(list.Count(), 2);

    list.StartNewLine();
    TTag &tag = list.AppendCharTag();
    EXPECT_EQ(tag.BgColor, clNone);
    // The appended tag is alone on its line, so the search goes back to the last character of the
    // line before.
    EXPECT_EQ(list.PreviousCharTag(), &list[1][2]);

    // New defaults discard all lines. Afterwards a closing font tag returns to the default red and
    // not to black.
    list.SetDefaults(clRed, fsItalic);
    EXPECT_EQ(list.Count(), 0);
    list.SetTagText("x</font>y");
    EXPECT_EQ(describeFormats(list), "x:IcFF0000 y:IcFF0000");
}

// Only CR followed by LF counts as one break; in the reverse order each is a break of its own.
TEST(TagText, LineBreaksToBR)
{
    const struct
    {
        QString text;
        QString html;
    } cases[] = {
        {"", ""},
        {"a\r\nb", "a<br>b"},
        {"a\rb\nc", "a<br>b<br>c"},
        {"a\n\rb", "a<br><br>b"},
        {"a\n\nb", "a<br><br>b"},
        {"a\r\n\r\n", "a<br><br>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LineBreaksToBR(c.text), c.html) << show(c.text);
}

TEST(TagText, NormalizeLeavesTextWithoutTagsAlone)
{
    // Without a tag the entity and the break stay exactly as typed; the second argument then
    // changes breaks alone.
    EXPECT_EQ(NormalizeTagText("a &lt; b\r\nc"), "a &lt; b\r\nc");
    EXPECT_EQ(NormalizeTagText("a &lt; b\r\nc", true), "a &lt; b<br>c");
    // The break was moved into the bold run by writing, so its br also stands before the closing
    // tag.
    EXPECT_EQ(NormalizeTagText("<B>a</B>\r\nb", true), "<b>a<br></b>b");
}

// Brightness is a weighted sum from 0 to 1, in which red alone counts 0.299 and blue 0.114.
// clWindow is resolved through the system colour function, so this check needs the default one
// back in place after tests that replaced it.
TEST(TagText, ColorBrightness)
{
    EXPECT_FLOAT_EQ(ColorBrightness(clWhite), 1.0f);
    EXPECT_FLOAT_EQ(ColorBrightness(clBlack), 0.0f);
    EXPECT_NEAR(ColorBrightness(clRed), 0.299f, 1e-6);
    EXPECT_NEAR(ColorBrightness(clBlue), 0.114f, 1e-6);
    EXPECT_FLOAT_EQ(ColorBrightness(clWindow), 1.0f);
}
