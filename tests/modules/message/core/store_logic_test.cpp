/*
 * Checks the steps around storing and sending a composed message: cleaning its HTML, finding a
 * mentioned but forgotten attachment, proposing a send time, deriving IDs and deciding which
 * picture sources count. CleanHTMLForStore joins two HTML steps that are first tested singly, and
 * FindAttachmentKeyword runs on what AttachmentSearchText has left of the body. Values go in and
 * come out, so no test needs a message store.
 */
#include "modules/message/core/store_logic.h"

#include "app/core/datetime.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace ComposerStore;
using qrvl::EncodeDate;
using qrvl::EncodeTime;

namespace {

// Fills the aggregate by position, so the argument order must follow the members of
// TAttachmentSearch. Subject and forward line default to empty, and rows name them only where they
// matter.
TAttachmentSearch storeSearch(const QString &Body, bool PlainText, int Mode, const QString &Subject = {},
                              const QString &ForwardLine = {})
{
    return {Body, PlainText, Mode, Subject, ForwardLine};
}

} // namespace

TEST(ComposerStoreLogicTest, HTMLLinesBreakBeforeDivsAndFonts)
{
    // The break goes between a closing ">" and the tag after it, and the tag keeps its own
    // spelling. The match is on the beginning "<div" without regard to case, which is why
    // <divider> starts a line as well.
    const struct
    {
        const char *html;
        const char *stored;
    } cases[] = {
        {"<p>a</p><div>b</div>", "<p>a</p>\r\n<div>b</div>"},
        {"<P>a</P><DIV class=x>b</DIV><Div>c</Div>", "<P>a</P>\r\n<DIV class=x>b</DIV>\r\n<Div>c</Div>"},
        {"<b>x</b><font face=\"Arial\">y</font>", "<b>x</b>\r\n<font face=\"Arial\">y</font>"},
        {"<b>x</b><FONT FACE=Arial>y</FONT>", "<b>x</b>\r\n<FONT FACE=Arial>y</FONT>"},
        // Only a font with a face starts a line, and only right after a tag.
        {"<b>x</b><font color=red>y</font>", "<b>x</b><font color=red>y</font>"},
        {"x <div>y</div>", "x <div>y</div>"},
        {"<span></span><divider>", "<span></span>\r\n<divider>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BreakHTMLLines(QString::fromUtf8(c.html)), QString::fromUtf8(c.stored)) << c.html;
}

// No zero-width space reaches the message: an empty paragraph of older text keeps its line as a
// line break, and one between words or tags just goes.
TEST(ComposerStoreLogicTest, NoZeroWidthSpaceIsStored)
{
    const struct
    {
        const char *html;
        const char *stored;
    } cases[] = {
        {"<p>\u200B</p>", "<p><br></p>"},
        {"<DIV style=\"FONT-SIZE:10pt\">&#8203;</DIV>", "<DIV style=\"FONT-SIZE:10pt\"><br></DIV>"},
        {"<div>&#x200B;\u200B</div>", "<div><br></div>"},
        {"<p>a\u200Bb</p>", "<p>ab</p>"},
        {"<p>\u200Bab</p>", "<p>ab</p>"},
        {"<p>ab&#8203;</p>", "<p>ab</p>"},
        {"<p>\u200B\u200B</p>", "<p><br></p>"},
        {"\u200B<p>x</p>\u200B", "<p>x</p>"},
        {"<p>x</p>\u200B<p>y</p>", "<p>x</p><p>y</p>"},
        {"<b>x</b>\u200B<i>y</i>", "<b>x</b><i>y</i>"},
        {"<p> \u200B</p>", "<p> </p>"},
        {"<div><p>\u200B</p></div>", "<div><p><br></p></div>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RemoveZeroWidthSpaces(QString::fromUtf8(c.html)), QString::fromUtf8(c.stored)) << c.html;
    // Both steps together.
    EXPECT_EQ(CleanHTMLForStore(QString::fromUtf8("<p>\u200B</p><div>a\u200B</div>")),
              QString::fromUtf8("<p><br></p>\r\n<div>a</div>"));
}

TEST(ComposerStoreLogicTest, BlockquotesCutWithTheirNesting)
{
    // Quotes are cut by depth, not up to the first closing tag. In
    // "a<blockquote>q<blockquote>r</blockquote>no end" the one closing tag only leads from depth
    // two back to one, so the cut runs to the end and "a" remains. A closing tag without an
    // opening one is left alone.
    const struct
    {
        const char *html;
        const char *rest;
    } cases[] = {
        {"a<blockquote>q</blockquote>b", "ab"},
        {"a<BLOCKQUOTE type=cite>q<blockquote>r</blockquote>s</BLOCKQUOTE>b", "ab"},
        {"a<blockquote>q</blockquote>b<blockquote>r</blockquote>c", "abc"},
        {"a<blockquote>q<blockquote>r</blockquote>no end", "a"},
        {"a<blockquote>q", "a"},
        {"a<blockquotes>q</blockquotes>b", "a<blockquotes>q</blockquotes>b"},
        {"a</blockquote>b", "a</blockquote>b"},
        {"no quote", "no quote"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CutBlockquotes(QString::fromUtf8(c.html)), QString::fromUtf8(c.rest)) << c.html;
}

TEST(ComposerStoreLogicTest, ForgottenAttachmentSearchesOnlyOwnText)
{
    // The answer is an index into this list, -1 for no hit, so reordering the keywords changes the
    // expected numbers. The order of the list also decides between several hits: "my cv and the
    // file" gives 0 for "file", though "cv" comes first in the text.
    const QStringList keywords{QStringLiteral("file"), QStringLiteral("attach"), QStringLiteral("CV"),
                               QStringLiteral("application letter")};
    const QString forwardLine = QStringLiteral("----- Forwarded message -----");
    const struct
    {
        const char *name;
        // The mode decides which text counts. In these rows 0 adds the subject, 3 and 5 drop
        // everything from the forward line on, and 1 does neither.
        TAttachmentSearch search;
        int hit;
    } cases[] = {
        {"plain own text", storeSearch(QStringLiteral("Please see the Attached list"), true, 1), 1},
        {"plain quoted line", storeSearch(QStringLiteral("Thanks\r\n  > the file is here\r\nBye"), true, 1),
         -1},
        {"plain keyword order", storeSearch(QStringLiteral("my cv and the file"), true, 1), 0},
        {"phrase", storeSearch(QStringLiteral("my Application\u00a0letter"), true, 1), -1},
        {"html own text", storeSearch(QStringLiteral("<p>Here is my <b>CV</b></p>"), false, 1), 2},
        {"html nested quote",
         storeSearch(QStringLiteral("<p>ok</p><blockquote>x<blockquote>file</blockquote>attach</blockquote>"),
                     false, 1),
         -1},
        {"html after quote",
         storeSearch(QStringLiteral("<blockquote>x</blockquote><p>application letter</p>"), false, 1), 3},
        {"forward quote dropped",
         storeSearch(QStringLiteral("See below\r\n----- Forwarded message -----\r\nthe file"), true, 3, {},
                     forwardLine),
         -1},
        {"rule forward quote dropped",
         storeSearch(QStringLiteral("<p>fyi</p><p>----- FORWARDED MESSAGE -----</p><p>attached</p>"), false,
                     5, {}, forwardLine),
         -1},
        {"forward line kept in a reply",
         storeSearch(QStringLiteral("----- Forwarded message -----\r\nthe file"), true, 1, {}, forwardLine),
         0},
        {"subject of a new message", storeSearch(QStringLiteral("Hello"), true, 0, QStringLiteral("My CV")),
         2},
        {"subject of a reply ignored", storeSearch(QStringLiteral("Hello"), true, 1, QStringLiteral("My CV")),
         -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FindAttachmentKeyword(AttachmentSearchText(c.search), keywords), c.hit) << c.name;
    // An empty keyword must be skipped, since an empty string is contained in every text and would
    // hit at index 0.
    EXPECT_EQ(FindAttachmentKeyword(QStringLiteral("FILE"), {QString(), QStringLiteral("x")}), -1);
}

TEST(ComposerStoreLogicTest, SendLaterProposal)
{
    // A TDateTime counts in days, so day + 1 is the next midnight and half an hour is 1/48.
    const TDateTime day = EncodeDate(2026, 12, 16);
    // The results are those of counting half hours, adding a half and rounding to the nearest
    // whole, ties to even. 10:01 is 20.03 half hours, plus 0.5 is 20.53, giving 21 or 10:30; 10:00
    // is 20.5 and falls to 20, while 10:30 is 21.5 and rises to 22 or 11:00. A created time after
    // now wins and is taken unrounded, as 15:10 shows.
    const struct
    {
        TDateTime now, created, proposed;
        const char *name;
    } cases[] = {
        {day + EncodeTime(10, 1), 0, day + EncodeTime(10, 30), "just after a full hour"},
        {day + EncodeTime(10, 29, 59), 0, day + EncodeTime(10, 30), "just before a half hour"},
        {day + EncodeTime(10, 31), 0, day + EncodeTime(11, 0), "just after a half hour"},
        {day + EncodeTime(23, 45), 0, day + 1, "into the next day"},
        // Exactly on a boundary the half goes to the even count of half hours.
        {day + EncodeTime(10, 0), 0, day + EncodeTime(10, 0), "an even boundary"},
        {day + EncodeTime(10, 30), 0, day + EncodeTime(11, 0), "an odd boundary"},
        {day + EncodeTime(9, 0), day + EncodeTime(15, 10), day + EncodeTime(15, 10), "scheduled later"},
        {day + EncodeTime(9, 5), day - 1, day + EncodeTime(9, 30), "created earlier"},
    };
    // The sums of day fractions are not exact in floating point; 1e-9 days is less than a tenth of
    // a millisecond.
    for (const auto &c : cases)
        EXPECT_NEAR(ProposeSendLaterTime(c.now, c.created), c.proposed, 1e-9) << c.name;
}

TEST(ComposerStoreLogicTest, SourceStatusFollowsTheSubject)
{
    // Status 2 needs exactly "Fw:" at the very start, with or without a blank after it. Other
    // capitals, a leading blank, "Fwd:" or an empty subject give 1.
    const struct
    {
        const char *subject;
        int status;
    } cases[] = {
        {"Fw: Hello", 2},     {"Fw:Hello", 2},   {"FW: Hello", 1},  {"fw: Hello", 1},
        {"Re: Fw: Hello", 1}, {" Fw: Hello", 1}, {"Fwd: Hello", 1}, {"", 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SourceStatusForSubject(QString::fromUtf8(c.subject)), c.status) << c.subject;
}

TEST(ComposerStoreLogicTest, MessageIDFromItemAndSenderDomain)
{
    const struct
    {
        const char *from;
        const char *id;
    } cases[] = {
        {"Test <test@example.org>", "123@example.org"},
        {"test@Mail.Example.org", "123@Mail.Example.org"},
        {"\"a@b\" <x@c.net>", "123@c.net"},
        {"<x@c.net", "123@c.net"},
        {"nobody", "123@"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MessageIDFor(123, QString::fromUtf8(c.from)), QString::fromUtf8(c.id)) << c.from;
}

TEST(ComposerStoreLogicTest, InlineContentIDsAndNames)
{
    // The number is written as sixteen upper-case hexadecimal digits, so the eight digits of
    // 0x1234ABCD get eight zeros in front. The next check uses the largest signed 64-bit value,
    // which fills all sixteen.
    EXPECT_EQ(InlineContentID(0x1234ABCD), QStringLiteral("cid:000000001234ABCD"));
    EXPECT_EQ(InlineContentID(0x7FFFFFFFFFFFFFFF), QStringLiteral("cid:7FFFFFFFFFFFFFFF"));
    const QRegularExpression form(QStringLiteral("^cid:[0-9A-F]{16}$"));
    const QString first = NewInlineContentID(), second = NewInlineContentID();
    EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
    // Two calls in a row must differ, or two pictures in one message would answer to the same ID.
    EXPECT_NE(first, second);
    // The file name is the ID without its "cid:" prefix, plus the extension.
    EXPECT_EQ(InlineImageFileName(QStringLiteral("cid:000000001234ABCD"), QStringLiteral("png")),
              QStringLiteral("000000001234ABCD.png"));
}

TEST(ComposerStoreLogicTest, DataURIPictures)
{
    // A valid source needs an image type with a subtype, the base64 mark, a comma and data that
    // decodes to something. The prefix is matched without regard to case and the subtype comes out
    // in lower case, so "IMAGE/GIF" gives "gif".
    const struct
    {
        const char *src;
        bool valid;
        const char *subType;
        QByteArray data;
    } cases[] = {
        {"data:image/png;base64,iVBORw0K", true, "png", QByteArray::fromBase64("iVBORw0K")},
        {"DATA:IMAGE/GIF;BASE64,R0lGODlh", true, "gif", QByteArray("GIF89a")},
        {"data:image/svg+xml;base64,PHN2Zy8+", true, "svg+xml", QByteArray("<svg/>")},
        {"data:image/png,raw", false, "", {}},
        {"data:text/plain;base64,aGk=", false, "", {}},
        {"data:image/png;charset=x;base64", false, "", {}},
        {"data:image/;base64,aGk=", false, "", {}},
        {"data:image/png;base64,@@@", false, "", {}},
        {"https://example.org/a.png", false, "", {}},
    };
    for (const auto &c : cases) {
        const TDataURIImage image = ParseImageDataURI(QString::fromUtf8(c.src));
        EXPECT_EQ(image.Valid, c.valid) << c.src;
        // Subtype and data count only for a valid result; what an invalid one holds is left open
        // here.
        if (c.valid) {
            EXPECT_EQ(image.SubType, QString::fromUtf8(c.subType)) << c.src;
            EXPECT_EQ(image.Data, c.data) << c.src;
        }
    }
}

TEST(ComposerStoreLogicTest, OnlyInsertedLocalPicturesMayBeAttached)
{
    // An empty path means that the source is no local file. Only a file URL or an absolute path
    // gives one, with percent codes decoded and "." parts removed; relative names and "//server"
    // paths are refused.
    const struct
    {
        const char *src;
        const char *path;
    } paths[] = {
        {"file:///home/ann/a%20b.png", "/home/ann/a b.png"},
        {"/home/ann/./pic.png", "/home/ann/pic.png"},
        {"https://example.org/a.png", ""},
        {"cid:0000000000000001", ""},
        {"pic.png", ""},
        {"//server/share/a.png", ""},
    };
    for (const auto &c : paths)
        EXPECT_EQ(LocalImagePath(QString::fromUtf8(c.src)), QString::fromUtf8(c.path)) << c.src;

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The picture is never written to disk, so the answer must not depend on the file being there.
    const QString inserted = dir.filePath(QStringLiteral("inserted.png"));
    const QStringList insertedFiles{inserted};
    EXPECT_TRUE(MayAttachLocalImage(inserted, insertedFiles));
    // Both sides have to be compared as cleaned paths, since as a bare string this one differs
    // from the listed entry.
    EXPECT_TRUE(MayAttachLocalImage(dir.path() + QStringLiteral("/sub/../inserted.png"), insertedFiles));
    EXPECT_FALSE(MayAttachLocalImage(QDir::homePath() + QStringLiteral("/.ssh/id_rsa"), insertedFiles));
    // The list decides, not the folder: a neighbour of an inserted picture is refused as well.
    EXPECT_FALSE(MayAttachLocalImage(dir.filePath(QStringLiteral("other.png")), insertedFiles));
    // An empty path is refused even against a list with an empty entry, which a mere lookup would
    // find.
    EXPECT_FALSE(MayAttachLocalImage(QString(), {QString()}));
}
