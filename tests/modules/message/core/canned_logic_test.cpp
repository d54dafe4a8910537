/*
 * Checks the string work behind stored replies: a title taken from HTML, the stored form of a
 * plain body, the text inserted into an HTML or a plain message, and an emoji built from its name.
 * Each function is called on its own with fixed input, so the tests share no state and need no
 * order.
 */
#include "modules/message/core/canned_logic.h"

#include <gtest/gtest.h>

using namespace CannedResponses;

TEST(CannedLogicTest, TitleIsTheFirstLineCutAt27)
{
    // Blank lines are skipped and the chosen line is trimmed and has its entities decoded. A cut
    // title is 30 characters long, as the dots come on top of the 27. Content without text gives
    // an empty title.
    const struct
    {
        const char *html;
        const char *title;
    } cases[] = {
        {"<div>Thanks for your mail</div><div>Second line</div>", "Thanks for your mail"},
        {"<div>   </div><div>  Padded first  </div>", "Padded first"},
        {"<p>A &amp; B</p>", "A & B"},
        // 27 characters stay whole, 28 are cut to 27 and "...".
        {"<div>123456789012345678901234567</div>", "123456789012345678901234567"},
        {"<div>1234567890123456789012345678</div>", "123456789012345678901234567..."},
        {"<div><img src=\"cid:x\"></div>", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ResponseTitle(QString::fromUtf8(c.html)), QString::fromUtf8(c.title)) << c.html;
}

TEST(CannedLogicTest, PlainBodyBecomesOneDivInTheDefaultFont)
{
    EXPECT_EQ(PlainBodyAsResponse(QStringLiteral("Hi <you>"), 10, QStringLiteral("Arial")),
              QStringLiteral("<DIV style=\"COLOR:black;FONT-SIZE:10pt;FONT-FAMILY:arial, sans-serif\">") +
                  QStringLiteral("Hi &lt;you&gt;</DIV>"));
    // A face name cannot leave the style attribute.
    const QString odd = PlainBodyAsResponse(QStringLiteral("x"), 12, QStringLiteral("a\"><script>"));
    EXPECT_FALSE(odd.contains(QStringLiteral("<script>"))) << odd.toStdString();
    EXPECT_TRUE(odd.startsWith(QStringLiteral("<DIV style=\"COLOR:black;FONT-SIZE:12pt;FONT-FAMILY:")));
}

TEST(CannedLogicTest, ResponseTextForEitherBody)
{
    // Only blanks and breaks at the end are removed; a leading blank stays, and a body of nothing
    // but blanks becomes empty.
    EXPECT_EQ(ResponseForHTMLBody(QStringLiteral("<b>x</b> \r\n\t ")), QStringLiteral("<b>x</b>"));
    EXPECT_EQ(ResponseForHTMLBody(QStringLiteral(" <b>x</b>")), QStringLiteral(" <b>x</b>"));
    EXPECT_EQ(ResponseForHTMLBody(QStringLiteral(" \r\n")), QString());
    const QString plain = ResponseForPlainBody(QStringLiteral("<div>One</div><div>Two</div>"));
    EXPECT_FALSE(plain.contains(u'\r'));
    EXPECT_EQ(plain.trimmed(), QStringLiteral("One\nTwo"));
}

TEST(CannedLogicTest, EmojiFromItsName)
{
    // The digits are hexadecimal and the entity is decimal: 1f600 is 128512, and abc, read as
    // 0abc, is 2748. In x_1f601_2 the rest "1f601_2" is no number, and 110000 lies above the last
    // Unicode code point 10FFFF, so both give an empty string.
    const QString face = QStringLiteral("Noto Color Emoji");
    const struct
    {
        const char *name;
        const char *html;
    } cases[] = {
        {"0001_1f600", "<font face=\"Noto Color Emoji\">&#128512;</font>"},
        // An odd number of digits is read with a leading zero.
        {"0002_263a", "<font face=\"Noto Color Emoji\">&#9786;</font>"},
        {"0003_2a", "<font face=\"Noto Color Emoji\">&#42;</font>"},
        {"0004_abc", "<font face=\"Noto Color Emoji\">&#2748;</font>"},
        // Only the part after the first "_" counts.
        {"x_1f601_2", ""},
        {"nounderscore", ""},
        {"0005_", ""},
        {"0006_zz", ""},
        {"0007_110000", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EmojiHTML(QString::fromUtf8(c.name), face), QString::fromUtf8(c.html)) << c.name;
    EXPECT_EQ(EmojiHTML(QStringLiteral("1_1f600"), QStringLiteral("A\"B")),
              QStringLiteral("<font face=\"A&quot;B\">&#128512;</font>"));
}
