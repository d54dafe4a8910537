// Hostile sources: each ends in a defined result or a clear error, never a crash, and what was
// read before a failure stays in the message. The samples are in tests/fixtures/mail/mime/message.

#include "mail/mime/message.h"
#include "print_qstring.h"

#include "tests/common/test_support.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

QByteArray fixture(const char *name)
{
    return qrvltest::readFixture(QStringLiteral("mail/mime/message/") + QLatin1String(name));
}

// A part that is no attachment in memory gives an empty array, so a part of the wrong kind shows
// up as a failed comparison and not as a null pointer in the test.
QByteArray contentOf(const TIdMessagePart *part)
{
    const auto *att = dynamic_cast<const TIdAttachmentMemory *>(part);
    return att ? att->DataBytes() : QByteArray();
}

// The same for text: a part that is not a TIdText gives no lines.
QStringList bodyOf(const TIdMessagePart *part)
{
    const auto *text = dynamic_cast<const TIdText *>(part);
    return text ? text->Body() : QStringList();
}

TEST(MessageHostileTest, BoundaryThatNeverCloses)
{
    TIdMessage msg;
    msg.LoadFromBytes(fixture("unclosed_boundary.eml"));
    // The end of the source closes the part that is still open, so the second part counts and
    // keeps its content.
    ASSERT_EQ(msg.MessageParts().Count(), 2);
    EXPECT_EQ(bodyOf(msg.MessageParts()[0]), QStringList{QStringLiteral("first part")});
    // The length is given because the content starts with a zero byte, at which a plain C string
    // would end with nothing in it.
    EXPECT_EQ(contentOf(msg.MessageParts()[1]), QByteArray("\x00\x01\x02\x03\x04\x05", 6));
    EXPECT_EQ(msg.Body(), QStringList{QStringLiteral("preamble")});
}

TEST(MessageHostileTest, Base64WithGarbageDecodesTheAlphabetOnly)
{
    TIdMessage msg;
    msg.LoadFromBytes(fixture("bad_base64.eml"));
    ASSERT_EQ(msg.MessageParts().Count(), 1);
    // Stray characters are skipped; what is left is still decoded in groups of four.
    EXPECT_FALSE(contentOf(msg.MessageParts()[0]).isEmpty());
}

TEST(MessageHostileTest, LoneEqualsInQuotedPrintable)
{
    TIdMessage msg;
    msg.LoadFromBytes(fixture("lone_equals_qp.eml"));
    ASSERT_EQ(msg.MessageParts().Count(), 1);
    const QStringList body = bodyOf(msg.MessageParts()[0]);
    // Fatal, because first() may not be called on an empty list.
    ASSERT_FALSE(body.isEmpty());
    EXPECT_TRUE(body.first().startsWith(QStringLiteral("end with "))) << body.join(u'|').toStdString();
}

TEST(MessageHostileTest, BadUUFirstLineFailsClearlyAndKeepsWhatWasRead)
{
    TIdMessage msg;
    // Written out in place of EXPECT_THROW because the text of the error is checked too. FAIL()
    // leaves the test when no exception comes, so the checks below run only after the failed load.
    try {
        msg.LoadFromBytes(fixture("bad_uu_first_line.eml"));
        FAIL() << "loaded";
    } catch (const EIdMessageException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unrecognized UUE encoding scheme."));
    }
    // The message is still usable after the exception: the header, the body line and the
    // attachment that came before the bad block are all there.
    EXPECT_EQ(msg.Subject, QStringLiteral("uu"));
    ASSERT_GE(msg.MessageParts().Count(), 1);
    EXPECT_EQ(msg.MessageParts()[0]->FileName, QStringLiteral("good.bin"));
    EXPECT_EQ(contentOf(msg.MessageParts()[0]), QByteArray("hello\n"));
    EXPECT_EQ(msg.Body().value(0), QStringLiteral("body text"));
}

TEST(MessageHostileTest, BinHexWithoutColonsFailsClearly)
{
    TIdMessage msg;
    // Names the base class, so a descendant of Exception passes as well; which one it is does not
    // matter to this test.
    EXPECT_THROW(msg.LoadFromBytes(fixture("binhex_without_colons.eml")), Exception);
    ASSERT_GE(msg.MessageParts().Count(), 1);
    EXPECT_EQ(bodyOf(msg.MessageParts()[0]), QStringList{QStringLiteral("before")});
}

TEST(MessageHostileTest, StreamWithoutFinalLineBreak)
{
    TIdMessage msg;
    msg.LoadFromBytes(fixture("no_final_line_break.eml"));
    ASSERT_EQ(msg.MessageParts().Count(), 1);
    EXPECT_EQ(bodyOf(msg.MessageParts()[0]), QStringList{QStringLiteral("last words")});
    TIdMessage cr;
    // The source stops between CR and LF. The lone CR at the end counts as a line end and does not
    // become part of the text.
    cr.LoadFromBytes("Subject: s\r\n\r\nends in CR\r");
    EXPECT_EQ(cr.Body(), QStringList{QStringLiteral("ends in CR")});
}

TEST(MessageHostileTest, HeaderLinesWithoutColons)
{
    TIdMessage msg;
    msg.LoadFromBytes(fixture("header_without_colon.eml"));
    EXPECT_EQ(msg.Subject, QStringLiteral("s"));
    // The line without a colon must not be taken for the end of the header, or it would show up
    // here in front of "body".
    EXPECT_EQ(msg.Body(), QStringList{QStringLiteral("body")});
}

// 10,000 nested multiparts: the first levels become containers, the rest stays text of one part.
TEST(MessageHostileTest, NestingIsBounded)
{
    constexpr int levels = 10000;
    QByteArray source = "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b0\"\r\n\r\n";
    // Level i opens boundary "b<i>" and announces "b<i+1>", so every level stands inside the one
    // before: "--b0" declares b1, "--b1" declares b2. None of them is closed, which leaves that to
    // the end of the source.
    for (int i = 0; i < levels; ++i)
        source += "--b" + QByteArray::number(i) + "\r\nContent-Type: multipart/mixed; boundary=\"b" +
                  QByteArray::number(i + 1) + "\"\r\n\r\n";
    source += "--b" + QByteArray::number(levels) + "\r\nContent-Type: text/plain\r\n\r\ninnermost\r\n";
    TIdMessage msg;
    msg.LoadFromBytes(source);
    const TIdMessageParts &parts = msg.MessageParts();
    ASSERT_EQ(parts.Count(), MaxMIMENesting);
    // Each part stands in the one just before it and part 0 at the top with -1, so the tree is one
    // chain without side branches.
    for (int i = 0; i < parts.Count(); ++i)
        ASSERT_EQ(parts[i]->ParentPart, i - 1) << i;
    const TIdMessagePart *deepest = parts[parts.Count() - 1];
    // The reader gives the part at the limit the type text/plain, since it no longer splits it.
    // Its lines therefore run on through the deeper boundary lines down to "innermost".
    EXPECT_EQ(deepest->ContentType(), QStringLiteral("text/plain"));
    EXPECT_EQ(bodyOf(deepest).last(), QStringLiteral("innermost"));

    // Written and read again, the bounded tree stays as it is.
    TIdMessage back;
    back.LoadFromBytes(msg.SaveToBytes());
    // The deepest text still contains boundary lines of the levels that were not split. An
    // unchanged count shows that the second reading made no parts of them.
    ASSERT_EQ(back.MessageParts().Count(), MaxMIMENesting);
    EXPECT_EQ(bodyOf(back.MessageParts()[MaxMIMENesting - 1]).last(), QStringLiteral("innermost"));
}

TEST(MessageHostileTest, MegabyteHeaderLines)
{
    const QByteArray longValue(1 << 20, 'x');
    QByteArray folded;
    // Each line starts with a blank and so continues X-Folded. The last one is " word19999", which
    // the check below looks for to see that no line was dropped.
    for (int i = 0; i < 20000; ++i)
        folded += " word" + QByteArray::number(i) + "\r\n";
    const QByteArray source = "Subject: " + longValue + "\r\nX-Folded: start\r\n" + folded +
                              "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n"
                              "Content-Type: text/plain; name=\"" +
                              longValue + "\"\r\n\r\nbody\r\n--b--\r\n";
    TIdMessage msg;
    msg.LoadFromBytes(source);
    EXPECT_EQ(msg.Subject.size(), longValue.size());
    EXPECT_TRUE(msg.Headers().GetValue(QStringLiteral("X-Folded")).endsWith(QStringLiteral("word19999")));
    ASSERT_EQ(msg.MessageParts().Count(), 1);
    // This part has no Content-Disposition, so its file name comes from the name parameter of the
    // type.
    EXPECT_EQ(msg.MessageParts()[0]->FileName.size(), longValue.size());
    EXPECT_EQ(bodyOf(msg.MessageParts()[0]), QStringList{QStringLiteral("body")});
}

TEST(MessageHostileTest, PartsNamingContainersThatAreNotOpenStillWrite)
{
    TIdMessage msg;
    msg.Body() << QStringLiteral("b");
    TIdText *alt = msg.MessageParts().Add<TIdText>();
    alt->SetContentType(QStringLiteral("multipart/alternative"));
    TIdText *stray = msg.MessageParts().Add<TIdText>();
    stray->ParentPart = 7; // no such container
    stray->Body() << QStringLiteral("stray");
    TIdMessage back;
    back.LoadFromBytes(msg.SaveToBytes());
    // The writer must not lose a part over a wrong index: the container without children and the
    // stray text both come back, in the same order.
    ASSERT_EQ(back.MessageParts().Count(), 2);
    EXPECT_EQ(bodyOf(back.MessageParts()[1]), QStringList{QStringLiteral("stray")});
}

} // namespace
