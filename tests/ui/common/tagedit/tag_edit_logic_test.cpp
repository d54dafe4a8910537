/*
 * Checks the text rules behind the tag editor as plain functions, with no window or frame.
 * Strings, rectangles and points go in, and the results are compared with exact values, mostly
 * through tables of cases. The tests share no state, so they can run in any order.
 */
#include "ui/common/tagedit/tag_edit_logic.h"

#include "app/core/language.h"

#include "tests/ui/common/tagedit/qstring_print.h"

#include <gtest/gtest.h>

#include <QStringList>

// A "#" starts a tag at the start of the text or after a separator, so "a#b" gives nothing, while
// in "#a#b" the second "#" belongs to the tag. A "." ends a tag, and a lone "#" is reported as an
// empty one.
TEST(TagEditLogic, TagsTypedInPastedTextAreReportedAtWordStartsOnly)
{
    const struct
    {
        const char *Text;
        QStringList Tags;
    } cases[] = {
        {"#one, #two", {"one", "two"}},
        {"see a#b here", {}},
        {"#start.end;#next", {"start", "next"}},
        {"lone # here", {""}},
        {"line\r\n#tag\tafter", {"tag"}},
        {"#a#b", {"a#b"}},
        {"plain text", {}},
    };
    for (const auto &c : cases) {
        QStringList got;
        ScanTypedTags(QString::fromUtf8(c.Text), false, [&](const QString &Tag) { got << Tag; });
        EXPECT_EQ(got, c.Tags) << c.Text;
        QStringList off;
        // With the flag set, the same texts must report nothing.
        ScanTypedTags(QString::fromUtf8(c.Text), true, [&](const QString &Tag) { off << Tag; });
        EXPECT_TRUE(off.isEmpty()) << c.Text;
    }
}

// The target is replaced if it was the old text, with or without its scheme. "Home page" was not
// its own target, so that link stays. New text that is no address, or is empty, leaves an empty
// target.
TEST(TagEditLogic, LinkTargetFollowsItsTextOnlyWhereItWasTheText)
{
    const struct
    {
        const char *OldText, *OldTarget, *NewText, *Expected;
    } cases[] = {
        {"www.a.com", "https://www.a.com", "www.b.com", "https://www.b.com"},
        {"www.a.com", "www.a.com", "www.b.com", "https://www.b.com"},
        {"a@b.com", "mailto:a@b.com", "c@d.com", "mailto:c@d.com"},
        {"www.a.com", "https://www.a.com", "my site", ""},
        {"Home page", "http://www.a.com", "Start page", "http://www.a.com"},
        {"www.a.com", "http://elsewhere.org", "www.b.com", "http://elsewhere.org"},
        {"www.a.com", "https://www.a.com", "", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FollowedLinkTarget(QString::fromUtf8(c.OldText), QString::fromUtf8(c.OldTarget),
                                     QString::fromUtf8(c.NewText)),
                  QString::fromUtf8(c.Expected))
            << c.OldText << " -> " << c.NewText;
}

TEST(TagEditLogic, DropZonesSplitTheEditorAndDecideCopiesLinksOrAsking)
{
    // The height is shared out as gap, zone, gap, zone, gap: 20 + 100 + 20 + 100 + 20 = 260. At
    // scale 2.0 the gaps are 40, which leaves (260 - 3 * 40) / 2 = 70 for a zone.
    const QRect client(0, 0, 400, 260);
    const TDropZoneRects two = TagDropZoneRects(client, false, 1.0);
    EXPECT_EQ(two.Zone1, QRect(20, 20, 360, 100));
    EXPECT_EQ(two.Zone2, QRect(20, 140, 360, 100));
    const TDropZoneRects scaled = TagDropZoneRects(client, false, 2.0);
    EXPECT_EQ(scaled.Zone1, QRect(20, 40, 360, 70)); // vertical amounts scale, the side insets not
    EXPECT_EQ(scaled.Zone2, QRect(20, 150, 360, 70));
    const TDropZoneRects simple = TagDropZoneRects(client, true, 1.0);
    EXPECT_EQ(simple.Zone1, QRect(20, 20, 360, 220));
    EXPECT_TRUE(simple.Zone2.isEmpty());

    // 0 is the first zone, 1 the second and -1 a point in neither, such as y 130 in the gap
    // between 120 and 139. In simple mode even a point outside the zone, {5, 250}, gives 0.
    const struct
    {
        QPoint At;
        bool Simple;
        int ForceLink;
    } drops[] = {{{200, 60}, false, 0}, {{200, 200}, false, 1},  {{200, 130}, false, -1},
                 {{5, 60}, false, -1},  {{200, 250}, false, -1}, {{5, 250}, true, 0}};
    for (const auto &d : drops)
        EXPECT_EQ(DropForceLinkAt(d.Simple ? simple : two, d.At, d.Simple), d.ForceLink)
            << d.At.x() << "," << d.At.y() << " simple " << d.Simple;
}

TEST(TagEditLogic, PastedTextLosesLinksAndLineBreaksWhereTheFrameAsks)
{
    EXPECT_EQ(RemoveLinkTags(QStringLiteral("<a href=\"http://a.com\">A</a> and <A HREF=\"x\">B</A>")),
              QStringLiteral("A and B"));
    EXPECT_EQ(BreaksToBlanks(QStringLiteral("a<br>b<BR/>c<br />d")), QStringLiteral("a b c d"));
}

TEST(TagEditLogic, ReplaceAllAnswersWithTheCountOrNothingFound)
{
    EXPECT_EQ(ReplaceAllResultText(3), LangText(512).arg(3));
    EXPECT_TRUE(ReplaceAllResultText(3).contains(QStringLiteral("3")));
    EXPECT_EQ(ReplaceAllResultText(0), LangText(411));
    EXPECT_FALSE(LangText(411).isEmpty());
}

TEST(TagEditLogic, CannedResponsesLoseZeroWidthSpacesAndTrailingBlanks)
{
    // The paragraph tags go too, and the bold tags come back in upper case.
    EXPECT_EQ(CannedResponseTagText(QStringLiteral("<p>Thanks,\u200B <b>Ann</b></p>  \n")),
              QStringLiteral("Thanks, <B>Ann</B>"));
    // The pair "\r\n" must become one break, not two.
    const QString html = ResponseHtmlOf(QStringLiteral("a\r\nb"), QStringLiteral("Sans"), 9);
    EXPECT_EQ(html, QStringLiteral("<DIV style=\"font-family: Sans; font-size: 9pt\">a<br>b</DIV>"));
}

TEST(TagEditLogic, PastedHtmlBecomesTagTextWithBreaks)
{
    const QString html = QStringLiteral("<b>bold</b> <font color=\"#FF0000\">red</font><br>"
                                        "<a href=\"http://a.com\">A</a>");
    // Canonical: the break goes out inside the colour of the word before it.
    EXPECT_EQ(
        PastedHtmlToTagText(html, false),
        QStringLiteral("<b>bold</b> <font color=\"#FF0000\">red<br></font><a href=\"http://a.com\">A</a>"));
    // With the flag set the colour is dropped, but bold, the break and the link stay.
    EXPECT_EQ(PastedHtmlToTagText(html, true),
              QStringLiteral("<b>bold</b> red<br><a href=\"http://a.com\">A</a>"));
}
