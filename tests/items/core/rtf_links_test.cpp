// Item links inside page RTF: the conversion between item URLs and link ids, and the rewriting of
// anchor link texts after a rename.

#include "items/core/rtf_links.h"

#include "tests/common/test_support.h"

#include <gtest/gtest.h>

#include <QMap>

namespace {

// Builds one hyperlink field as the tests expect it in a page: the target between the two
// constants, then formatting and the shown text. The blank after \fs20 ends that control word and
// is not part of the text. The two closing braces balance groups opened inside the constants, so a
// test can place the result in any RTF group.
QByteArray field(const QByteArray &target, const QByteArray &text = "link")
{
    return RTFHyperlinkStart + target + RTFHyperlinkResultStart + "\\f0\\fs20 " + text + "}}";
}

// A page's text links in memory: ids handed out from 100 on, one per distinct text.
struct LinkTable
{
    QMap<qint64, QString> links;
    // Takes a linear pass for an equal text first, so a repeated link gets its old id back. The
    // comparison is case-sensitive.
    qint64 add(const QString &link)
    {
        for (auto it = links.cbegin(); it != links.cend(); ++it)
            if (it.value() == link)
                return it.key();
        // Unique only because entries are never removed: the first text gets 100, the second 101.
        // Expected results elsewhere rely on these numbers.
        const qint64 id = 100 + links.size();
        links.insert(id, link);
        return id;
    }
    // An unknown id gives a null string, which is how the table says "no such link" to
    // RTFLinkIDsToURLs.
    QString get(qint64 id) const { return links.value(id); }
};

struct TargetCase
{
    const char *name;
    QByteArray target;
    // The text the callback must receive, with all escapes resolved.
    QString decoded;
};

TEST(RTFLinks, ItemTargetsAreDecodedAndReplacedByTheirLinkID)
{
    const TargetCase cases[] = {
        {"plain", "qrvl://db.qrvl/notes/5", QStringLiteral("qrvl://db.qrvl/notes/5")},
        {"upper-case scheme", "QRVL://db.qrvl/notes/5", QStringLiteral("QRVL://db.qrvl/notes/5")},
        {"escaped blank", "qrvl://my%20data.qrvl/notes/5", QStringLiteral("qrvl://my data.qrvl/notes/5")},
        {"skip count, hex fallback, blank fallback", "qrvl://\\uc1\\u1055 \\'3f\\u1088 ?.qrvl/notes/5",
         QStringLiteral("qrvl://Пр.qrvl/notes/5")},
        {"escapes without fallback", "qrvl://\\u1055\\u1088.qrvl/notes/5",
         QStringLiteral("qrvl://Пр.qrvl/notes/5")},
        {"five digits, surrogate pair", "qrvl://\\u55357\\u56832.qrvl/notes/5",
         QStringLiteral("qrvl://\U0001F600.qrvl/notes/5")},
        {"three digits before a letter", "qrvl://caf\\u233x.qrvl/notes/5",
         QStringLiteral("qrvl://caféx.qrvl/notes/5")},
        {"negative code is kept", "qrvl://a\\u-12b.qrvl/notes/5",
         QStringLiteral("qrvl://a\\u-12b.qrvl/notes/5")},
        {"Windows-1252 byte", "qrvl://caf\xe9.qrvl/notes/5", QStringLiteral("qrvl://café.qrvl/notes/5")},
        {"doubled backslashes", "qrvl://a\\\\b.qrvl/notes/5", QStringLiteral("qrvl://a\\b.qrvl/notes/5")},
        {"four backslashes", "qrvl://a\\\\\\\\b\\\\c.qrvl/notes/5",
         QStringLiteral("qrvl://a\\b\\\\c.qrvl/notes/5")},
    };
    for (const TargetCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh table per case, so the id is 100 each time.
        LinkTable table;
        QByteArray rtf = "{\\rtf1 before " + field(c.target) + " after}";
        ASSERT_TRUE(RTFURLsToLinkIDs(rtf, [&](const QString &l) { return table.add(l); }));
        // Has to be an ASSERT: first() on an empty map is not allowed.
        ASSERT_EQ(table.links.size(), 1);
        EXPECT_EQ(table.links.first(), c.decoded);
        // Only the target may change; the formatting, the shown text and the bytes around the
        // field stay.
        EXPECT_EQ(rtf, "{\\rtf1 before " + field("100") + " after}");
    }
}

TEST(RTFLinks, OtherTargetsAndBrokenFieldsStayByteForByte)
{
    const QByteArray inputs[] = {
        field("https://example.org/a%20b?x=\\u1055"),
        field("file:///home/user/notes.txt"),
        field("123"), // a number that no page link carries
        field(""),
        // No closing quote: the scan ends.
        QByteArray(RTFHyperlinkStart) + "qrvl://db.qrvl/notes/5 and no end",
        "{\\rtf1 no fields at all}",
    };
    for (const QByteArray &input : inputs) {
        SCOPED_TRACE(input.constData());
        LinkTable table;
        QByteArray rtf = input;
        EXPECT_FALSE(RTFURLsToLinkIDs(rtf, [&](const QString &l) { return table.add(l); }));
        // The table is still empty here, so the look-up for "123" yields a null string and the
        // number must stay as it is.
        EXPECT_FALSE(RTFLinkIDsToURLs(rtf, [&](qint64 id) { return table.get(id); }));
        EXPECT_EQ(rtf, input);
        EXPECT_TRUE(table.links.isEmpty());
    }
}

TEST(RTFLinks, LinkTextsSurviveTheRoundTrip)
{
    const QString links[] = {
        QStringLiteral("qrvl:///home/ann/Mail.qrvl/notes/72057594037927941"),
        QStringLiteral("qrvl:///home/иван/Заметки.qrvl/notes/5/6/285212671"),
        QStringLiteral("qrvl:///tmp/日本語 データ.qrvl/contacts/9"),
        QStringLiteral("qrvl:///srv/café €.qrvl/todos/3"),
        QStringLiteral("qrvl:///srv/\U0001F600.qrvl/notes/1"),
        QStringLiteral("qrvl://C:\\Data\\Mail.qrvl/notes/8"),
        // A network path: two backslashes in a row.
        QStringLiteral("qrvl://\\\\server\\share\\Mail.qrvl/notes/8"),
        // A blank or a digit right after an escaped character.
        QStringLiteral("qrvl:///home/Заметки 2024/П7 Ж 9.qrvl/notes/4"),
        // Braces, which would open or close a group, one before a digit.
        QStringLiteral("qrvl:///home/{ann}/{1}.qrvl/notes/4"),
        // A "%20" that is no blank.
        QStringLiteral("qrvl:///home/100%20off.qrvl/notes/4"),
    };
    // One table serves both directions; the ten distinct links get the ids 100 to 109.
    LinkTable table;
    QByteArray original = "{\\rtf1 ";
    for (const QString &link : links)
        original += field(EncodeRTFLinkText(EscapeRTFLinkBackslashes(link))) + ' ';
    // A web link among the item links, which has to pass through both conversions untouched.
    original += field("https://example.org/") + '}';

    QByteArray stored = original;
    ASSERT_TRUE(RTFURLsToLinkIDs(stored, [&](const QString &l) { return table.add(l); }));
    EXPECT_FALSE(stored.contains("qrvl://"));
    ASSERT_EQ(table.links.size(), int(std::size(links)));
    // Compares with the links before escaping, so decoding must have undone both the backslash
    // step and the encoding.
    for (const QString &link : links)
        EXPECT_TRUE(table.links.values().contains(link)) << link.toStdString();

    QByteArray loaded = stored;
    ASSERT_TRUE(RTFLinkIDsToURLs(loaded, [&](qint64 id) { return table.get(id); }));
    // Byte equality also requires the way back to escape exactly as the two calls that built the
    // original did.
    EXPECT_EQ(loaded, original);
}

TEST(RTFLinks, SameTargetTwiceIsOneLink)
{
    LinkTable table;
    QByteArray rtf =
        field("qrvl://db.qrvl/notes/5") + field("qrvl://db.qrvl/notes/5") + field("qrvl://db.qrvl/notes/6");
    RTFURLsToLinkIDs(rtf, [&](const QString &l) { return table.add(l); });
    EXPECT_EQ(table.links.size(), 2);
    // The ids also show that fields are handled from front to back: notes/5 is met first and gets
    // 100, notes/6 gets 101.
    EXPECT_EQ(rtf, field("100") + field("100") + field("101"));
}

TEST(RTFLinks, HyperlinksWrittenByAnotherProgramStayIntact)
{
    // Written by a document converter: its fields carry the instruction in a group of its own.
    const QByteArray outside = qrvltest::readFixture(QStringLiteral("rtf/hyperlinks.rtf"));
    // Without a hyperlink in the fixture the "unchanged" checks below would pass without testing
    // anything.
    ASSERT_TRUE(outside.contains("HYPERLINK"));
    LinkTable table;
    QByteArray rtf = outside;
    EXPECT_FALSE(RTFURLsToLinkIDs(rtf, [&](const QString &l) { return table.add(l); }));
    EXPECT_FALSE(RTFLinkIDsToURLs(rtf, [&](qint64 id) { return table.get(id); }));
    EXPECT_EQ(rtf, outside);

    // An item link pasted into that text converts, the outside links around it do not change.
    const qsizetype end = outside.lastIndexOf('}');
    const QByteArray item = field("qrvl:///home/ann/Mail.qrvl/notes/5");
    // Inserted before the last closing brace, so that the new field lies inside the document's
    // outermost group.
    rtf = outside.left(end) + item + outside.mid(end);
    ASSERT_TRUE(RTFURLsToLinkIDs(rtf, [&](const QString &l) { return table.add(l); }));
    EXPECT_EQ(rtf, outside.left(end) + field("100") + outside.mid(end));
    ASSERT_TRUE(RTFLinkIDsToURLs(rtf, [&](qint64 id) { return table.get(id); }));
    EXPECT_EQ(rtf, outside.left(end) + item + outside.mid(end));
}

TEST(RTFLinks, LinkTextEscaping)
{
    EXPECT_EQ(EncodeRTFLinkText(QStringLiteral("café/Пр")), "caf\xe9/\\u1055\\u1088");
    EXPECT_EQ(EncodeRTFLinkText(QStringLiteral("П 7")), "\\u1055 \\'3f 7");
    EXPECT_EQ(EncodeRTFLinkText(QStringLiteral("П7")), "\\u1055 \\'3f7");
    EXPECT_EQ(EncodeRTFLinkText(QStringLiteral("{a}")), "\\u123a\\u125");
    // A bare "%20" would decode to a blank, so its percent sign becomes code 37, with a fallback
    // because a digit follows. The "%2" at the end is no complete escape and stays.
    EXPECT_EQ(EncodeRTFLinkText(QStringLiteral("a%20b%2")), "a\\u037 \\'3f20b%2");
    EXPECT_EQ(DecodeRTFLinkTarget("a\\u037 \\'3f20b%2"), QStringLiteral("a%20b%2"));
}

TEST(RTFLinks, VisibleTextEscaping)
{
    EXPECT_EQ(EncodeRTFText(QStringLiteral("a\\b{c}")), "a\\\\b\\{c\\}");
    EXPECT_EQ(EncodeRTFText(QStringLiteral("café")), "caf\\'e9");
    EXPECT_EQ(EncodeRTFText(QStringLiteral("€")), "\\'80");
    EXPECT_EQ(EncodeRTFText(QStringLiteral("Пр")), "\\u1055?\\u1088?");
}

// Shared by the HTML and RTF tests; their "other" anchor differs from it in the last digit only,
// so a match on a mere prefix of the link would show.
const QString AnchorLink = QStringLiteral("qrvl:///home/ann/Mail.qrvl/notes/5/6/285212671");

struct HTMLCase
{
    const char *name;
    QString html;
    QString expected; // empty: unchanged
};

TEST(AnchorLinkTexts, HTMLTextsThatShowTheOldNameFollowTheRename)
{
    const QString a = QStringLiteral("<a href=\"") + AnchorLink + QStringLiteral("\">");
    const QString other = QStringLiteral("<a href=\"qrvl:///home/ann/Mail.qrvl/notes/5/6/285212672\">");
    // The text is replaced only if it is the old name as a whole. A line break inside it does not
    // count: "Al\r\npha" is still Alpha, and the break goes with the old text.
    const HTMLCase cases[] = {
        {"old name", QStringLiteral("x ") + a + QStringLiteral("Alpha</a> y"),
         QStringLiteral("x ") + a + QStringLiteral("Beta</a> y")},
        {"text written differently", a + QStringLiteral("see here</a>"), QString()},
        {"another anchor of the page", other + QStringLiteral("Alpha</a>"), QString()},
        {"across a line break", a + QStringLiteral("Al\r\npha</a>"), a + QStringLiteral("Beta</a>")},
        {"twice", a + QStringLiteral("Alpha</a>,") + a + QStringLiteral("Alpha</a>"),
         a + QStringLiteral("Beta</a>,") + a + QStringLiteral("Beta</a>")},
        {"no closing tag", a + QStringLiteral("Alpha"), QString()},
    };
    for (const HTMLCase &c : cases) {
        SCOPED_TRACE(c.name);
        QString html = c.html;
        // The result must be true exactly when the text was changed.
        EXPECT_EQ(
            ReplaceAnchorLinkTextsHTML(html, AnchorLink, QStringLiteral("Alpha"), QStringLiteral("Beta")),
            !c.expected.isEmpty());
        EXPECT_EQ(html, c.expected.isEmpty() ? c.html : c.expected);
    }
}

TEST(AnchorLinkTexts, RTFTextsThatShowTheOldNameFollowTheRename)
{
    // This link holds no backslash, so EscapeRTFLinkBackslashes is not needed before encoding.
    const QByteArray target = EncodeRTFLinkText(AnchorLink);
    const QByteArray otherTarget =
        EncodeRTFLinkText(QStringLiteral("qrvl:///home/ann/Mail.qrvl/notes/5/6/285212672"));
    // The new name is written as visible RTF text, so é arrives as \'e9, and the formatting before
    // the name survives. In the escaped brace case the shown text is "Alpha}", not the old name;
    // taking \} for the end of the group would cut it in the wrong place.
    struct Case
    {
        const char *name;
        QByteArray rtf;
        QByteArray expected; // empty: unchanged
    } cases[] = {
        {"old name", field(target, "Alpha"), field(target, "Beta \\'e9")},
        {"different text", field(target, "see here"), {}},
        {"other anchor", field(otherTarget, "Alpha"), {}},
        {"escaped brace before the end", field(target, "Alpha\\}"), {}},
        {"empty target", field("", "Alpha"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray rtf = c.rtf;
        EXPECT_EQ(
            ReplaceAnchorLinkTextsRTF(rtf, AnchorLink, QStringLiteral("Alpha"), QStringLiteral("Beta é")),
            !c.expected.isEmpty());
        EXPECT_EQ(rtf, c.expected.isEmpty() ? c.rtf : c.expected);
    }
}

} // namespace
