// Link captions rewritten in tag text and in RTF bytes, without a database.

#include "items/core/link_captions.h"

#include "app/tagtext/text_tags.h"

#include <gtest/gtest.h>

namespace {

// The id 77 ends the URL, so a test can append "/5" for a page below the item, or a digit for a
// different item with a longer id.
const QString URL = QStringLiteral("qrvl:///data/mail.qrvl/contacts/77");

// The caption goes in as it is, so callers pass it already in its stored, escaped form.
QString Link(const QString &target, const QString &caption)
{
    return QStringLiteral("<a href=\"") + target + QStringLiteral("\">") + caption + QStringLiteral("</a>");
}

// Target and caption are raw RTF bytes that the caller has to encode. The blank after \plain ends
// that control word, so controls may be empty; if given, they need their own closing blank, or the
// caption would run into the last control word.
QByteArray Field(const QByteArray &target, const QByteArray &controls, const QByteArray &caption)
{
    return "{\\field{\\*\\fldinst HYPERLINK \"" + target + "\"}{\\fldrslt \\plain " + controls + caption +
           "}}";
}

// Both captions are plain text, not the escaped form found in the document. NotePage is left at
// its default.
TLinkCaptionChange Rename(const QString &oldCaption, const QString &newCaption)
{
    TLinkCaptionChange change;
    change.URL = URL;
    change.OldCaption = oldCaption;
    change.NewCaption = newCaption;
    return change;
}

} // namespace

TEST(LinkCaptions, TagTextRewriteFollowsOnlyUntouchedCaptionsOfTheItem)
{
    // A link to the item itself must carry exactly the old caption, line breaks aside: "A\r\nnn"
    // counts as "Ann". A link below the item must read "Ann (...)", and only the part before the
    // bracket changes. The target has to match whole ids, so contacts/778 is not below
    // contacts/77.
    const TLinkCaptionChange change = Rename(QStringLiteral("Ann"), QStringLiteral("Ann Smith"));
    struct Case
    {
        const char *name;
        QString text;
        QString expected;
    } cases[] = {
        {"old caption", Link(URL, "Ann"), Link(URL, "Ann Smith")},
        {"caption the user wrote", Link(URL, "my friend"), Link(URL, "my friend")},
        {"page below the item keeps its part", Link(URL + "/5", "Ann (Work)"),
         Link(URL + "/5", "Ann Smith (Work)")},
        {"page below the item, bare caption", Link(URL + "/5", "Ann"), Link(URL + "/5", "Ann")},
        {"another item whose id starts alike", Link(URL + "8", "Ann"), Link(URL + "8", "Ann")},
        {"web link", Link("https://example.org/contacts/77", "Ann"),
         Link("https://example.org/contacts/77", "Ann")},
        {"every link in formatted text",
         "<b>See</b> " + Link(URL, "Ann") + " and\r\n" + Link(URL, "Ann") + " <i>" + Link(URL, "Bob") +
             "</i>",
         "<b>See</b> " + Link(URL, "Ann Smith") + " and\r\n" + Link(URL, "Ann Smith") + " <i>" +
             Link(URL, "Bob") + "</i>"},
        {"caption broken over lines", Link(URL, "A\r\nnn"), Link(URL, "Ann Smith")},
        {"link never closed", "<a href=\"" + URL + "\">Ann", "<a href=\"" + URL + "\">Ann"},
        {"no links", "Ann", "Ann"},
    };
    for (const Case &c : cases) {
        // The rewrite works in place, so it gets a copy, and its result tells whether anything was
        // changed.
        QString text = c.text;
        EXPECT_EQ(RewriteTagTextCaptions(text, change), c.text != c.expected) << c.name;
        EXPECT_EQ(text, c.expected) << c.name;
    }
}

TEST(LinkCaptions, StoredLinkIdsResolveToTheItem)
{
    const TLinkCaptionChange change = Rename(QStringLiteral("Ann"), QStringLiteral("Ann Smith"));
    // Maps a stored id to the item's full URL and returns other targets unchanged. It serves the
    // comparison only: the rewritten link still has "1234" as its target.
    const TLinkTargetResolver resolve = [](const QString &target) {
        return target == QLatin1String("1234") ? URL : target;
    };
    QString text = Link("1234", "Ann") + Link("999", "Ann");
    EXPECT_TRUE(RewriteTagTextCaptions(text, change, resolve));
    EXPECT_EQ(text, Link("1234", "Ann Smith") + Link("999", "Ann"));
}

TEST(LinkCaptions, CaptionsAreEscapedForTagText)
{
    struct Case
    {
        QString oldCaption;
        QString storedOld;
        QString newCaption;
        QString storedNew;
    } cases[] = {
        {"R&D <draft>", "R&D &lt;draft&gt;", "Q&A <b>final</b>", "Q&A &lt;b&gt;final&lt;/b&gt;"},
        {"Plan", "Plan", "</a><a href=\"https://evil.example\">click",
         "&lt;/a&gt;&lt;a href=\"https://evil.example\"&gt;click"},
        {"Plan", "Plan", "Fish &lt;chips&gt;", "Fish &</m>lt;chips&</m>gt;"},
        {"Встреча", "Встреча", "会议 Café €", "会议 Café €"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CaptionToTagText(c.newCaption), c.storedNew);
        EXPECT_EQ(TagTextToPlainText(c.storedNew), c.newCaption);
        QString text = QStringLiteral("<b>x</b>") + Link(URL, c.storedOld);
        EXPECT_TRUE(RewriteTagTextCaptions(text, Rename(c.oldCaption, c.newCaption)))
            << c.oldCaption.toStdString();
        EXPECT_EQ(text, QStringLiteral("<b>x</b>") + Link(URL, c.storedNew));
        EXPECT_EQ(TagTextToPlainText(text), QStringLiteral("x") + c.newCaption);
    }
}

TEST(LinkCaptions, NotePageCaptionsChangeWhereverTheyTargetThePage)
{
    TLinkCaptionChange change;
    change.URL = QStringLiteral("qrvl:///data/mail.qrvl/notes/10/20");
    // With this flag the whole caption is compared and replaced below the target as well, so the
    // link ending in /30 changes like the link to the page. Page 21 of the same note has the same
    // caption but another target and stays.
    change.NotePage = true;
    change.OldCaption = NotePageCaption(QStringLiteral("Trip"), QStringLiteral("Draft"));
    change.NewCaption = NotePageCaption(QStringLiteral("Trip"), QStringLiteral("Final"));
    QString text = Link(change.URL, "Trip (Draft)") + Link(change.URL + "/30", "Trip (Draft)") +
                   Link("qrvl:///data/mail.qrvl/notes/10/21", "Trip (Draft)");
    EXPECT_TRUE(RewriteTagTextCaptions(text, change));
    EXPECT_EQ(text, Link(change.URL, "Trip (Final)") + Link(change.URL + "/30", "Trip (Final)") +
                        Link("qrvl:///data/mail.qrvl/notes/10/21", "Trip (Draft)"));
}

TEST(LinkCaptions, RTFEncoding)
{
    struct Case
    {
        QString text;
        QByteArray rtf;
    } cases[] = {
        {"Plain text 1", "Plain text 1"},
        {"{a}\\b", "\\{a\\}\\\\b"},
        {"Café €", "Caf\\u233\\'e9 \\u8364\\'80"},
        {"Ωμ", "\\u937?\\u956?"},
        {"会议", "\\u20250?\\u-29778?"},
        {"ÿ", "\\u255\\'ff"},
        {QString::fromUtf8("\xF0\x9F\x98\x80"), "\\u-10179?\\u-8704?"},
        {"tab\there\x01", "tab\\tab here\\'01"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RTFEncodeText(c.text), c.rtf) << c.text.toStdString();
}

TEST(LinkCaptions, RTFRewriteFollowsOnlyUntouchedCaptionsOfTheItem)
{
    const QByteArray url = URL.toUtf8();
    // These control words stand between \plain and the caption, and the rewrite has to leave them
    // as they are.
    const QByteArray ctl = "\\f0\\fs20\\cf2\\ul ";
    struct Case
    {
        const char *name;
        QString oldCaption, newCaption;
        // The caption's end depends on reading escapes in pairs. In "x\}}}" the first brace
        // belongs to the caption and the second closes the group, while in "C:\\}}" the backslash
        // before the brace is itself escaped, so that brace does close it.
        QByteArray rtf, expected;
    } cases[] = {
        {"old caption", "Ann", "Ann Smith", Field(url, ctl, "Ann"), Field(url, ctl, "Ann Smith")},
        {"no control words", "Ann", "Ann Smith", Field(url, "", "Ann"), Field(url, "", "Ann Smith")},
        {"caption the user wrote", "Ann", "Ann Smith", Field(url, ctl, "Annie"), Field(url, ctl, "Annie")},
        {"page below the item", "Ann", "Ann Smith", Field(url + "/5", ctl, "Ann (Work)"),
         Field(url + "/5", ctl, "Ann Smith (Work)")},
        {"another item whose id starts alike", "Ann", "Ann Smith", Field(url + "1", ctl, "Ann"),
         Field(url + "1", ctl, "Ann")},
        {"empty target", "Ann", "Ann Smith", Field("", ctl, "Ann"), Field("", ctl, "Ann")},
        {"non-Latin captions", "Встреча", "会议 Café",
         Field(url, ctl, "\\u1042?\\u1089?\\u1090?\\u1088?\\u1077?\\u1095?\\u1072?"),
         Field(url, ctl, "\\u20250?\\u-29778? Caf\\u233\\'e9")},
        {"escaped brace ends the caption", "x}", "y", Field(url, ctl, "x\\}"), Field(url, ctl, "y")},
        {"escaped backslash ends the caption", "C:\\", "D:\\", Field(url, ctl, "C:\\\\"),
         Field(url, ctl, "D:\\\\")},
        {"new caption cannot break out of the field", "Ann", "}}{\\rtf1 evil}", Field(url, ctl, "Ann"),
         Field(url, ctl, "\\}\\}\\{\\\\rtf1 evil\\}")},
    };
    for (const Case &c : cases) {
        // The field appears twice with text between, so a rewrite that stopped after the first
        // match, or lost its place when the caption's length changed, would fail.
        QByteArray rtf = "{\\rtf1\\ansi " + c.rtf + "\\par " + c.rtf + "}";
        const QByteArray expected = "{\\rtf1\\ansi " + c.expected + "\\par " + c.expected + "}";
        EXPECT_EQ(RewriteRTFCaptions(rtf, Rename(c.oldCaption, c.newCaption)), c.rtf != c.expected) << c.name;
        EXPECT_EQ(rtf, expected) << c.name;
    }
}
