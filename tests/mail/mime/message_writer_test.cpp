// The message writer: the text it produces for each message shape, and that the reader takes it
// back to the same parts.

#include "mail/mime/coders.h"
#include "mail/mime/message.h"
#include "mail/mime/message_client.h"
#include "mail/mime/message_coders.h"
#include "print_qstring.h"
#include "python_oracle.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// Latin-1 turns each byte into one character, so line sizes are byte counts and no byte is lost,
// whatever charset the text is in.
QStringList linesOf(const QByteArray &text)
{
    QStringList lines = QString::fromLatin1(text).split(QStringLiteral("\r\n"));
    // The split leaves an empty string after the final CR LF, which is no line. Just one is
    // dropped: a real blank line at the end of the text stays in the list, and some tests check
    // for it.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Gives the index of the empty line between headers and body, not of the first body line, and -1
// if there is none. Callers count their offsets from the separator.
qsizetype bodyStart(const QStringList &lines)
{
    return lines.indexOf(QString());
}

// The attachment is added to the message's own list and the pointer is for further settings;
// callers do not delete it.
TIdAttachmentMemory *addAttachment(TIdMessage &msg, const QString &name, const QByteArray &bytes)
{
    TIdAttachmentMemory *att = msg.MessageParts().Add<TIdAttachmentMemory>();
    att->FileName = name;
    att->DataStream()->write(bytes);
    // Writing leaves the stream at its end. Without going back, a read from the current position
    // would find no content.
    att->DataStream()->seek(0);
    return att;
}

TEST(MessageWriterTest, TwoAttachmentsWithoutText)
{
    TIdMessage msg;
    msg.From().Address = QStringLiteral("a@example.org");
    addAttachment(msg, QStringLiteral("one.bin"), QByteArray(100, 'x'));
    addAttachment(msg, QStringLiteral("two.bin"), "2");
    // The save comes first, because it is what generates the headers and the boundary that the
    // next lines look up.
    const QStringList lines = linesOf(msg.SaveToBytes());
    const QString boundary = ExtractHeaderSubItem(
        msg.LastGeneratedHeaders().GetValue(QStringLiteral("Content-Type")), QStringLiteral("boundary"));
    EXPECT_TRUE(
        msg.LastGeneratedHeaders().GetValue(QStringLiteral("Content-Type")).startsWith(u"multipart/mixed;"));
    const QStringList expected = {
        QString(),
        QStringLiteral("This is a multi-part message in MIME format"),
        QString(),
        QStringLiteral("--") + boundary,
        QStringLiteral("Content-Type: application/octet-stream;"),
        QStringLiteral("\tname=\"one.bin\""),
        QStringLiteral("Content-Transfer-Encoding: base64"),
        QStringLiteral("Content-Disposition: attachment;"),
        QStringLiteral("\tfilename=\"one.bin\""),
        QString(),
    };
    const qsizetype start = bodyStart(lines);
    ASSERT_GE(start, 0);
    // The first entry is the separator itself, so offsets 0 to 9 cover the notice, the delimiter
    // and all headers of the first part. The content starts at offset 10.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(lines.value(start + i), expected[i]) << i;
    // 57 bytes make a line of 76 characters, here 19 times "eHh4", which is three x. The remaining
    // 43 bytes are 14 more groups and a single x, "eA==".
    EXPECT_EQ(lines.value(start + 10), QStringLiteral("eHh4").repeated(19)) << "lines of 76 characters";
    EXPECT_EQ(lines.value(start + 11), QStringLiteral("eHh4").repeated(14) + QStringLiteral("eA=="));
    EXPECT_EQ(lines.value(start + 12), QString());
    EXPECT_EQ(lines.value(start + 13), QStringLiteral("--") + boundary);
    // The closing delimiter is followed by one blank line, which linesOf keeps since it drops no
    // more than the last empty string.
    EXPECT_EQ(lines.mid(lines.size() - 2),
              (QStringList{QStringLiteral("--") + boundary + QStringLiteral("--"), QString()}));
    // The boundary put on the stack for the header has been taken off after the body, so the
    // message can be saved again.
    EXPECT_EQ(msg.MIMEBoundary().Count(), 0);
}

// Attachments are read and encoded in blocks of many lines: sizes around a block's end give the
// same lines of 76 characters as the whole content encoded at once and cut.
TEST(MessageWriterTest, LargeAttachmentLinesAcrossReadBlocks)
{
    // 57 bytes give one line, so a block is exactly 1024 lines and needs no padding at its end. A
    // size that is no multiple of 57 would leave a short line or "=" signs in the middle of the
    // content.
    constexpr qsizetype Block = 57 * 1024;
    // The sizes end one byte before, at and one byte after the block's end, and well inside a
    // third block. 57 and 58 do the same for a single line.
    for (const qsizetype size : {Block - 1, Block, Block + 1, 2 * Block + 30, qsizetype(57), qsizetype(58)}) {
        QByteArray bytes(size, Qt::Uninitialized);
        // The term i / 251 shifts the pattern as it goes on, so a block that is repeated, lost or
        // swapped does not look like its neighbour.
        for (qsizetype i = 0; i < size; ++i)
            bytes[i] = char((i * 7 + i / 251) & 0xFF);
        TIdMessage msg;
        msg.From().Address = QStringLiteral("a@example.org");
        addAttachment(msg, QStringLiteral("big.bin"), bytes);
        const QStringList lines = linesOf(msg.SaveToBytes());
        // The content begins two lines below the filename: past that line and the blank one. If
        // the filename is not found, -1 + 2 gives 1, which the check against 2 catches.
        const qsizetype first = lines.indexOf(QStringLiteral("\tfilename=\"big.bin\"")) + 2;
        ASSERT_GE(first, 2) << size;
        const QString whole = TIdEncoderMIME::EncodeBytes(bytes);
        // Rounded up to whole lines: 57 bytes are 76 characters and one line, 58 bytes are 80
        // characters and two.
        const qsizetype count = (whole.size() + 75) / 76;
        for (qsizetype i = 0; i < count; ++i)
            ASSERT_EQ(lines.value(first + i), whole.mid(i * 76, 76)) << size << " line " << i;
        EXPECT_EQ(lines.value(first + count), QString()) << size;
        TIdMessage back;
        // A second save of the same message, so the attachment's stream has to be readable again
        // after the first.
        back.LoadFromBytes(msg.SaveToBytes());
        ASSERT_EQ(back.MessageParts().Count(), 1) << size;
        EXPECT_EQ(dynamic_cast<TIdAttachmentMemory *>(back.MessageParts()[0])->DataBytes(), bytes) << size;
    }
}

// With ConvertPreamble at its default, the body becomes a text part ahead of the attachment. The
// part takes the message's charset, and for the accented letter it gets quoted-printable. The line
// with a leading dot has to come back with one dot.
TEST(MessageWriterTest, PreambleBecomesTheFirstPart)
{
    TIdMessage msg;
    msg.Body() << QStringLiteral("Hello \u00E9") << QStringLiteral(".dot");
    msg.CharSet = QStringLiteral("ISO-8859-1");
    addAttachment(msg, QStringLiteral("a.bin"), "abc");
    const QByteArray text = msg.SaveToBytes();
    // The save changes the message itself: it was given one part and has two now. Indexes of parts
    // kept from before the save are off by one.
    ASSERT_EQ(msg.MessageParts().Count(), 2);
    TIdMessage back;
    back.LoadFromBytes(text);
    ASSERT_EQ(back.MessageParts().Count(), 2);
    const auto *first = dynamic_cast<TIdText *>(back.MessageParts()[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->ContentType(), QStringLiteral("text/plain"));
    EXPECT_EQ(first->ContentTransfer(), QStringLiteral("quoted-printable"));
    EXPECT_EQ(first->CharSet, QStringLiteral("ISO-8859-1"));
    EXPECT_EQ(first->Body(), msg.Body());
    EXPECT_TRUE(text.contains("\r\nThis is a multi-part message in MIME format\r\n"));
}

// A message of one part is written without delimiters: the headers of the part follow in the
// message's own header block and its text is the body. Read back, the text is therefore in Body()
// and not in a part.
TEST(MessageWriterTest, OnePartMime)
{
    TIdMessage msg;
    TIdText *text = msg.MessageParts().Add<TIdText>();
    text->Body() << QStringLiteral("only");
    text->SetContentTransfer(QStringLiteral("7bit"));
    const QStringList lines = linesOf(msg.SaveToBytes());
    EXPECT_TRUE(msg.IsMsgSinglePartMime);
    // No line may hold a double hyphen, which would be the start of a delimiter.
    EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("--")));
    const qsizetype version = lines.indexOf(QStringLiteral("MIME-Version: 1.0"));
    ASSERT_GE(version, 0);
    // Cut from the part's type to the end of the text, so the comparison also fails if a line is
    // added after the content or a header comes between.
    const QStringList tail = lines.mid(lines.indexOf(QStringLiteral("Content-Type: text/plain")));
    EXPECT_EQ(tail, (QStringList{QStringLiteral("Content-Type: text/plain"),
                                 QStringLiteral("Content-Transfer-Encoding: 7bit"),
                                 QStringLiteral("Content-Disposition: inline"), QString(),
                                 QStringLiteral("only")}));
    TIdMessage back;
    back.LoadFromBytes(msg.SaveToBytes());
    EXPECT_EQ(back.Body(), QStringList{QStringLiteral("only")});
}

// A boundary parameter on a leaf's type means nothing; as the type of a one-part message it would
// have the reader look for parts in the attachment's bytes.
TEST(MessageWriterTest, OnePartAttachmentWithABoundaryParameterKeepsItsBytes)
{
    TIdMessage msg;
    // The content starts with "--x", just what a delimiter for the boundary x looks like. Were the
    // parameter written, the reader would cut the file there.
    TIdAttachmentMemory *att = addAttachment(msg, QStringLiteral("a.pdf"), "--x\r\nabc");
    att->SetContentType(QStringLiteral("application/pdf; boundary=x"));
    const QByteArray saved = msg.SaveToBytes();
    EXPECT_TRUE(msg.IsMsgSinglePartMime);
    TIdMessage back;
    back.LoadFromBytes(saved);
    ASSERT_EQ(back.MessageParts().Count(), 1) << saved.toStdString();
    const auto *backAtt = dynamic_cast<TIdAttachmentMemory *>(back.MessageParts()[0]);
    ASSERT_NE(backAtt, nullptr);
    EXPECT_EQ(backAtt->DataBytes(), QByteArray("--x\r\nabc"));
    // The type is compared without its parameters, as the file name may be among them.
    EXPECT_EQ(ExtractHeaderItem(backAtt->ContentType()), QStringLiteral("application/pdf"));
}

TEST(MessageWriterTest, TextTransferDefaults)
{
    // The encoding asked for is kept if it can carry the text: 7bit with an accented letter is
    // raised to 8bit, but stays for plain ASCII. With none given, the accented letter leads to
    // quoted-printable. base64 and binary are taken as they are.
    struct Case
    {
        const char *transfer;
        const char *line;
        const char *written;
    } cases[] = {
        {"7bit", "caf\u00E9", "8bit"},     {"7bit", "plain", "7bit"}, {"", "caf\u00E9", "quoted-printable"},
        {"base64", "caf\u00E9", "base64"}, {"binary", "x", "binary"},
    };
    for (const Case &c : cases) {
        TIdMessage msg;
        msg.Body() << QStringLiteral("body");
        // Keeps the body as a preamble outside the parts, so the part under test has index 0 and
        // the body can be checked separately at the end.
        msg.ConvertPreamble = false;
        TIdText *text = msg.MessageParts().Add<TIdText>();
        text->SetContentTransfer(QString::fromLatin1(c.transfer));
        text->Body() << QString::fromUtf8(c.line);
        const QByteArray out = msg.SaveToBytes();
        // The encoding really used is stored back into the part by the save, so it is read from
        // the original and not from the text.
        EXPECT_EQ(text->ContentTransfer(), QString::fromLatin1(c.written)) << c.transfer << c.line;
        TIdMessage back;
        back.LoadFromBytes(out);
        ASSERT_EQ(back.MessageParts().Count(), 1);
        EXPECT_EQ(dynamic_cast<TIdText *>(back.MessageParts()[0])->Body(), text->Body())
            << c.transfer << c.line;
        EXPECT_EQ(back.Body(), QStringList{QStringLiteral("body")});
    }
}

// File names go as RFC 2231 parameters (a plain quoted string where that is enough), never as
// encoded words inside quotes, which RFC 2047 forbids; long ones in numbered sections, every header
// line within 78 characters. Python's email and our reader take the same names back.
TEST(MessageWriterTest, FileNamesAreRfc2231ParametersThatOtherReadersTakeBack)
{
    // The names cover a plain one, blanks, non-ASCII letters, quotes with a percent sign and an
    // apostrophe, which have a meaning in the RFC 2231 form, and two names too long for one line,
    // with and without non-ASCII letters.
    const QStringList names = {
        QStringLiteral("plain.pdf"),
        QStringLiteral("two words.txt"),
        QString::fromUtf8("Grüße aus Köln.pdf"),
        QString::fromUtf8("日本語の資料.docx"),
        QStringLiteral("say \"hi\"; it's 100% done.txt"),
        QString::fromUtf8(
            "Überlange Bezeichnung eines Anhangs mit vielen Wörtern — Entwurf 2024 (endgültig) für alle.pdf"),
        QStringLiteral("a-plain-ascii-name-that-is-far-too-long-for-one-header-line-of-seventy-eight.txt"),
    };
    TIdMessage msg;
    msg.Body() << QStringLiteral("x");
    // Each name is given with a directory. It must not reach the recipient, so the check below
    // looks for it anywhere in the text.
    for (const QString &name : names)
        addAttachment(msg, QStringLiteral("/home/u/") + name, "data");
    const QByteArray out = msg.SaveToBytes();
    EXPECT_FALSE(out.contains("/home/u"));
    EXPECT_FALSE(out.contains("=?")) << out.constData();
    for (const QString &line : linesOf(out))
        EXPECT_LE(line.size(), 78) << line.toStdString();
    EXPECT_TRUE(out.contains("\tfilename=\"plain.pdf\"")) << out.constData();
    EXPECT_TRUE(out.contains("\tfilename=\"two words.txt\"")) << out.constData();
    // The form is charset, language (empty here) and value, with an apostrophe after each of the
    // first two. %C3%BC is the u umlaut in UTF-8, %C3%9F the sharp s and %20 the blank.
    EXPECT_TRUE(out.contains("\tfilename*=utf-8''Gr%C3%BC%C3%9Fe%20aus%20K%C3%B6ln.pdf")) << out.constData();
    // Section 1 is the second piece of a long name; the star after the number says that the piece
    // holds percent escapes.
    EXPECT_TRUE(out.contains("\tfilename*1*=")) << out.constData();

    // The script prints the file name from Content-Disposition and the name from Content-Type side
    // by side, so both headers have to carry the same complete name.
    const QByteArray python = mimetest::RunPython(
        QStringLiteral("import sys, email, email.policy\n"
                       "m = email.message_from_bytes(sys.stdin.buffer.read(), policy=email.policy.default)\n"
                       "for p in m.iter_attachments():\n"
                       "    sys.stdout.buffer.write((p.get_filename() + '|' + p.get_param('name', "
                       "header='content-type') + '\\n').encode())\n"),
        out);
    QStringList expected;
    for (const QString &name : names)
        expected += name + u'|' + name;
    // The text part is no attachment to iter_attachments, so the first printed line belongs to the
    // first name.
    EXPECT_EQ(QString::fromUtf8(python).split(u'\n', Qt::SkipEmptyParts), expected);

    TIdMessage back;
    back.LoadFromBytes(out);
    // One part more than there are names: the body has become part 0, hence the index i + 1 below.
    ASSERT_EQ(back.MessageParts().Count(), names.size() + 1);
    // The reader removes characters that do not suit a file name, so the expected names go through
    // the same function. Python gives them back unchanged.
    for (qsizetype i = 0; i < names.size(); ++i)
        EXPECT_EQ(back.MessageParts()[int(i) + 1]->FileName,
                  TIdMessageDecoderMIME::RemoveInvalidCharsFromFilename(names[i]));
}

// Names as other programs write them: encoded words inside quotes (older writers), RFC 2231 in
// one piece and in sections, with and without percent escapes, and the name of the type alone.
TEST(MessageReaderTest, FileNamesOfEveryFormAreRead)
{
    // In the row with sections the charset stands in section 0 alone and holds for the escapes in
    // section 1 as well, while section 2 is a plain quoted string without escapes. The pieces are
    // joined by number. In the Latin-1 row %F6 is the o umlaut, and the language "de" between the
    // apostrophes does not enter the name.
    struct
    {
        const char *name;
        const char *headers;
        const char *expected;
    } const cases[] = {
        {"encoded word in quotes",
         "Content-Type: application/pdf;\r\n\tname=\"=?UTF-8?B?R3LDvMOfZS5wZGY=?=\"\r\n"
         "Content-Disposition: attachment;\r\n\tfilename=\"=?UTF-8?B?R3LDvMOfZS5wZGY=?=\"\r\n",
         "Grüße.pdf"},
        {"RFC 2231 in one piece",
         "Content-Type: application/pdf\r\n"
         "Content-Disposition: attachment; filename*=utf-8''Gr%C3%BC%C3%9Fe.pdf\r\n",
         "Grüße.pdf"},
        {"RFC 2231 sections",
         "Content-Type: application/pdf\r\n"
         "Content-Disposition: attachment;\r\n\tfilename*0*=utf-8''%E6%97%A5%E6%9C%AC;\r\n"
         "\tfilename*1*=%E8%AA%9E%20;\r\n\tfilename*2=\"notes.txt\"\r\n",
         "日本語 notes.txt"},
        {"RFC 2231 in Latin-1",
         "Content-Type: application/pdf\r\n"
         "Content-Disposition: attachment; filename*=iso-8859-1'de'K%F6ln.pdf\r\n",
         "Köln.pdf"},
        {"only the name of the type", "Content-Type: application/pdf; name*=utf-8''caf%C3%A9.pdf\r\n",
         "café.pdf"},
    };
    for (const auto &c : cases) {
        // The headers of a row end with CR LF, so the transfer encoding can follow directly. The
        // text part comes first, which puts the attachment at index 1.
        const QByteArray source = QByteArray("From: a@example.com\r\nMIME-Version: 1.0\r\n"
                                             "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
                                             "--b\r\nContent-Type: text/plain\r\n\r\nx\r\n--b\r\n") +
                                  c.headers +
                                  "Content-Transfer-Encoding: base64\r\n\r\nZGF0YQ==\r\n--b--\r\n";
        TIdMessage back;
        back.LoadFromBytes(source);
        ASSERT_EQ(back.MessageParts().Count(), 2) << c.name;
        EXPECT_EQ(back.MessageParts()[1]->FileName, QString::fromUtf8(c.expected)) << c.name;
    }
    // Python's email as the outside writer: it cuts a long name into "filename*0*=" sections.
    const QString longName =
        QString::fromUtf8("Überlange Bezeichnung — 日本語の資料 mit vielen Wörtern, Entwurf für alle.pdf");
    // The name goes in through standard input as UTF-8, so it needs no quoting inside the script.
    // The SMTP policy makes Python write CR LF line ends.
    const QByteArray written =
        mimetest::RunPython(QStringLiteral("import sys, email.message, email.policy\n"
                                           "m = email.message.EmailMessage()\n"
                                           "m['From'] = 'a@example.com'\n"
                                           "m.set_content('x')\n"
                                           "m.add_attachment(b'data', maintype='application', subtype='pdf', "
                                           "filename=sys.stdin.buffer.read().decode())\n"
                                           "sys.stdout.buffer.write(m.as_bytes(policy=email.policy.SMTP))\n"),
                            longName.toUtf8());
    // Makes sure that Python did cut the name. Were it written in one piece, the check below would
    // say nothing about sections.
    ASSERT_TRUE(written.contains("filename*0*=")) << written.constData();
    TIdMessage back;
    back.LoadFromBytes(written);
    ASSERT_EQ(back.MessageParts().Count(), 2);
    EXPECT_EQ(back.MessageParts()[1]->FileName, longName);
}

// Dot-stuffing is for the SMTP data phase only: the client doubles leading dots on every level,
// the saved text (kept in the store, appended over IMAP) holds the lines as they are.
TEST(MessageWriterTest, LeadingDotsAreDoubledForTheWireOnly)
{
    // The body and the part both start with a dot line and hold a line of a single dot, so the
    // doubling is seen in the preamble as well as inside a part.
    TIdMessage msg;
    msg.Body() << QStringLiteral(".x") << QStringLiteral(".") << QStringLiteral("y");
    auto *part = msg.MessageParts().Add<TIdText>();
    part->SetContentTransfer(QStringLiteral("7bit"));
    part->Body() << QStringLiteral("..z") << QStringLiteral(".");
    msg.ConvertPreamble = false;

    QBuffer wire;
    wire.open(QIODevice::WriteOnly);
    TIdMessageClient().SendMsg(msg, wire);
    // The search starts at a blank line, so it matches the first body line and not some dot
    // further on: ".x" becomes "..x" and "." becomes "..".
    EXPECT_TRUE(wire.data().contains("\r\n\r\n..x\r\n..\r\ny\r\n")) << wire.data().constData();
    EXPECT_TRUE(wire.data().contains("\r\n\r\n...z\r\n..\r\n--")) << wire.data().constData();
    // A line of one dot ends the SMTP data phase, and the server would take the rest for commands.
    // SendMsg does not write that end mark itself either.
    EXPECT_FALSE(wire.data().contains("\r\n.\r\n"));

    // Saved after sending on purpose: the doubled dots went to the wire and were not stored in the
    // message.
    const QByteArray saved = msg.SaveToBytes();
    EXPECT_TRUE(saved.contains("\r\n\r\n.x\r\n.\r\ny\r\n")) << saved.constData();
    EXPECT_TRUE(saved.contains("\r\n\r\n..z\r\n.\r\n--")) << saved.constData();
    TIdMessage back;
    back.LoadFromBytes(saved);
    EXPECT_EQ(back.Body(), msg.Body());
    ASSERT_EQ(back.MessageParts().Count(), 1);
    EXPECT_EQ(dynamic_cast<TIdText *>(back.MessageParts()[0])->Body(), part->Body());
}

TEST(MessageWriterTest, PlainMessageWithUUAttachment)
{
    TIdMessage msg;
    // In a plain text message the attachment has no headers of its own; it follows the text as a
    // uuencoded block from "begin" to "end".
    msg.SetEncoding(mePlainText);
    msg.SetAttachmentEncoding(QStringLiteral("UUE"));
    msg.Body() << QStringLiteral("see file");
    addAttachment(msg, QStringLiteral("a.bin"), QByteArray(50, '\x01'));
    const QStringList lines = linesOf(msg.SaveToBytes());
    const qsizetype begin = lines.indexOf(QStringLiteral("begin 660 a.bin"));
    ASSERT_GE(begin, 0) << lines.join(u'\n').toStdString();
    // 45 bytes are 60 characters, and one more in front gives the length. The other 5 of the 50
    // bytes are on the next line, and the lone "`" is the line of length zero that closes the
    // data.
    EXPECT_EQ(lines.value(begin + 1).size(), 61) << "45 bytes a line";
    EXPECT_EQ(lines.value(begin + 3), QStringLiteral("`"));
    EXPECT_EQ(lines.value(begin + 4), QStringLiteral("end"));
    TIdMessage back;
    back.LoadFromBytes(msg.SaveToBytes());
    ASSERT_EQ(back.MessageParts().Count(), 1);
    EXPECT_EQ(dynamic_cast<TIdAttachmentMemory *>(back.MessageParts()[0])->DataBytes(),
              QByteArray(50, '\x01'));
    // The text ahead of the "begin" line comes back as the body, and the block itself as the
    // attachment.
    EXPECT_EQ(back.Body().value(0), QStringLiteral("see file"));
}

TEST(MessageWriterTest, EncodedMessageBodyRefusesParts)
{
    TIdMessage msg;
    msg.SetEncoding(meMIME);
    msg.Body() << QStringLiteral("x");
    msg.ContentTransferEncoding = QStringLiteral("base64");
    msg.MessageParts().Add<TIdText>();
    msg.MessageParts().Add<TIdText>();
    msg.SetContentType(QStringLiteral("text/plain"));
    msg.GenerateHeader();
    EXPECT_TRUE(msg.ContentTransferEncoding.isEmpty()) << "the header step drops it when parts exist";
    // Set again after the header step, which has just cleared it. SendBody is called without that
    // step, so it meets the conflict of parts and an encoding for the whole message and has to
    // refuse.
    msg.ContentTransferEncoding = QStringLiteral("base64");
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    TIdMessageClient client;
    client.SetDestination(&sink);
    // The text of the exception is compared too, so another error of the same class does not pass.
    // Without an exception FAIL ends the test.
    try {
        client.SendBody(msg);
        FAIL() << "written";
    } catch (const EIdMessageException &e) {
        EXPECT_EQ(
            e.message(),
            QStringLiteral(
                "Message parts cannot be used in a message which has a ContentTransferEncoding value."));
    }

    TIdMessage whole;
    whole.SetEncoding(meMIME);
    whole.SetContentType(QStringLiteral("text/plain"));
    whole.ContentTransferEncoding = QStringLiteral("base64");
    whole.Body() << QStringLiteral("caf\u00E9");
    const QByteArray out = whole.SaveToBytes();
    // The break after the line is encoded along with it: "Y2Fm" is caf, and "6Q0K" is the bytes E9
    // 0D 0A. The accented letter is a single byte here, not UTF-8.
    EXPECT_TRUE(out.contains("\r\n\r\nY2Fm6Q0K\r\n")) << out.constData();
    TIdMessage back;
    back.LoadFromBytes(out);
    EXPECT_EQ(back.Body(), whole.Body());
}

// One message with a container and attachments in four encodings, each with content that its
// encoding could spoil. ParentPart is the index of the container in the flat list of parts, -1 for
// the top level.
TEST(MessageWriterTest, NestedTreeRoundTrips)
{
    TIdMessage msg;
    msg.Body() << QStringLiteral("preamble");
    // Were the body turned into a part, it would take index 0, and the ParentPart values set below
    // would point to the wrong part.
    msg.ConvertPreamble = false;
    TIdText *alt = msg.MessageParts().Add<TIdText>();
    alt->SetContentType(QStringLiteral("multipart/alternative"));
    TIdText *plain = msg.MessageParts().Add<TIdText>();
    plain->ParentPart = 0;
    plain->Body() << QStringLiteral("plain");
    TIdText *html = msg.MessageParts().Add<TIdText>();
    html->ParentPart = 0;
    html->SetContentType(QStringLiteral("text/html"));
    html->Body() << QStringLiteral("<p>html</p>");
    // 0x90 is the mark for repeated bytes in BinHex and has to be escaped there. The length is
    // given because the content starts with a zero byte, at which a plain C string would end.
    TIdAttachmentMemory *bin = addAttachment(msg, QStringLiteral("b.hqx"), QByteArray("\x00\x90\xFF", 3));
    bin->SetContentTransfer(QStringLiteral("binhex40"));
    // The equals sign starts an escape in quoted-printable and must itself be written as one; the
    // final line break is part of the content.
    TIdAttachmentMemory *qp = addAttachment(msg, QStringLiteral("q.txt"), "a=b\r\n");
    qp->SetContentTransfer(QStringLiteral("quoted-printable"));
    // The counterpart to the file before it: the break that the writer needs ahead of the next
    // delimiter must not end up in the content.
    TIdAttachmentMemory *qpOpen = addAttachment(msg, QStringLiteral("open.txt"), "no final break");
    qpOpen->SetContentTransfer(QStringLiteral("quoted-printable"));
    TIdAttachmentMemory *sevenBit = addAttachment(msg, QStringLiteral("s.txt"), "line\r\n");
    sevenBit->SetContentTransfer(QStringLiteral("7bit"));
    const QByteArray out = msg.SaveToBytes();

    TIdMessage back;
    back.LoadFromBytes(out);
    // The container counts as a part: itself, its two texts and four attachments make seven.
    ASSERT_EQ(back.MessageParts().Count(), 7) << out.constData();
    const int parents[] = {-1, 0, 0, -1, -1, -1, -1};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(back.MessageParts()[i]->ParentPart, parents[i]) << i;
    EXPECT_EQ(dynamic_cast<TIdText *>(back.MessageParts()[2])->Body(), html->Body());
    EXPECT_EQ(back.MessageParts()[3]->ContentTransfer(), QStringLiteral("binhex40"));
    EXPECT_EQ(dynamic_cast<TIdAttachmentMemory *>(back.MessageParts()[3])->DataBytes(),
              QByteArray("\x00\x90\xFF", 3));
    EXPECT_EQ(dynamic_cast<TIdAttachmentMemory *>(back.MessageParts()[4])->DataBytes(),
              QByteArray("a=b\r\n"));
    EXPECT_EQ(dynamic_cast<TIdAttachmentMemory *>(back.MessageParts()[5])->DataBytes(),
              QByteArray("no final break"));
    EXPECT_EQ(dynamic_cast<TIdAttachmentMemory *>(back.MessageParts()[6])->DataBytes(),
              QByteArray("line\r\n"));
    EXPECT_EQ(back.Body(), QStringList{QStringLiteral("preamble")});
}

// A container after the children of another is its sibling, not its child.
TEST(MessageWriterTest, SiblingContainersStaySiblings)
{
    TIdMessage msg;
    msg.Body() << QStringLiteral("p");
    for (int i = 0; i < 2; ++i) {
        // The index the container is about to get, taken before it is added: 0 in the first round
        // and 3 in the second, after a container and two texts.
        const int container = msg.MessageParts().Count();
        msg.MessageParts().Add<TIdText>()->SetContentType(QStringLiteral("multipart/alternative"));
        for (const char *type : {"text/plain", "text/html"}) {
            TIdText *text = msg.MessageParts().Add<TIdText>();
            text->SetContentType(QString::fromLatin1(type));
            text->ParentPart = container;
            text->Body() << QString::fromLatin1(type);
        }
    }
    TIdMessage back;
    back.LoadFromBytes(msg.SaveToBytes());
    ASSERT_EQ(back.MessageParts().Count(), 6);
    // The second container, at index 3, has parent -1. Were the first one not closed ahead of it,
    // this would be 0. The six parts are the two containers with two texts each; the body "p" is
    // not among them.
    const int parents[] = {-1, 0, 0, -1, 3, 3};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(back.MessageParts()[i]->ParentPart, parents[i]) << i;
}

// A text typed multipart (a body that came without a boundary) holds lines of its own: it is
// written as a text, not as an empty container.
TEST(MessageWriterTest, TextTypedMultipartKeepsItsLines)
{
    TIdMessage msg;
    // The type alone would make this a container. What tells it apart is that it has lines and no
    // part names it as parent.
    TIdText *text = msg.MessageParts().Add<TIdText>();
    text->SetContentType(QStringLiteral("multipart/"));
    text->Body() << QStringLiteral("=") << QStringLiteral("second line");
    addAttachment(msg, QStringLiteral("a.bin"), "abc");
    TIdMessage back;
    back.LoadFromBytes(msg.SaveToBytes());
    ASSERT_EQ(back.MessageParts().Count(), 2);
    const auto *backText = dynamic_cast<TIdText *>(back.MessageParts()[0]);
    ASSERT_NE(backText, nullptr);
    EXPECT_EQ(backText->Body(), text->Body());
    // The attachment stays beside the text; it must not become a child of the part typed
    // multipart.
    EXPECT_EQ(back.MessageParts()[1]->ParentPart, -1);
}

// A container whose type is no clean token (a quote would take its boundary into itself) is
// written as mixed parts, and its part stays inside it.
TEST(MessageWriterTest, ContainerOfAnUnreadableTypeKeepsItsParts)
{
    // A quote, an empty subtype and a blank inside the subtype. In each case the reader has to
    // find the boundary again behind the type that is written.
    for (const char *type : {"multipart/\"", "multipart/", "multipart/a b"}) {
        TIdMessage msg;
        msg.Body() << QStringLiteral("p");
        msg.MessageParts().Add<TIdText>()->SetContentType(QString::fromLatin1(type));
        TIdText *inner = msg.MessageParts().Add<TIdText>();
        // Unlike the text in the test above, part 0 has no lines of its own but does have a child,
        // so it is written as a container.
        inner->ParentPart = 0;
        inner->Body() << QStringLiteral("inner");
        TIdMessage back;
        back.LoadFromBytes(msg.SaveToBytes());
        ASSERT_EQ(back.MessageParts().Count(), 2) << type;
        EXPECT_EQ(back.MessageParts()[1]->ParentPart, 0) << type;
        const auto *text = dynamic_cast<TIdText *>(back.MessageParts()[1]);
        ASSERT_NE(text, nullptr) << type;
        EXPECT_EQ(text->Body(), QStringList{QStringLiteral("inner")}) << type;
    }
}

// With NoEncode the lines of Headers() and Body() go out unchanged, each with CR LF: no generated
// header is added, and a leading dot stays single. The argument true stops after the blank line
// that ends the headers.
TEST(MessageWriterTest, NoEncodeWritesHeadersAndBodyAsTheyAre)
{
    TIdMessage msg;
    msg.NoEncode = true;
    msg.Headers() << QStringLiteral("Subject: raw") << QStringLiteral("X-A: b");
    msg.Body() << QStringLiteral(".line");
    EXPECT_EQ(msg.SaveToBytes(), QByteArray("Subject: raw\r\nX-A: b\r\n\r\n.line\r\n"));
    EXPECT_EQ(msg.SaveToBytes(true), QByteArray("Subject: raw\r\nX-A: b\r\n\r\n"));
}

} // namespace

// A container part read with a boundary of its own is written with the new one alone: the reader
// takes the first boundary parameter, and the old one names no line of the written message.
TEST(MessageWriterTest, ContainerPartKeepsItsPartsWhenReadWithABoundary)
{
    // The text has bare LF line ends, and the outer Content-Type has a boundary but no type. It is
    // still read as a container with a part inside, which is the shape needed here.
    TIdMessage msg;
    msg.LoadFromBytes("Content-Type:;boundary=\"outer\"\n\n--outer\nContent-Disposition:attachment\n"
                      "Content-Type:multipart/m;boundary=\"b1\"\n\n--b1\n\n");
    // The two are the container and the empty part after its delimiter "--b1".
    ASSERT_EQ(msg.MessageParts().Count(), 2);
    // Keeps the save from adding a part for the body, so the count read back can be compared with
    // the same two.
    msg.ConvertPreamble = false;
    const QByteArray saved = msg.SaveToBytes();
    // Neither the old parameter nor an old delimiter may be left. With two boundary parameters the
    // reader would look for "--b1", find no such line and lose the inner part.
    EXPECT_FALSE(saved.contains("b1")) << saved.toStdString();
    TIdMessage back;
    back.LoadFromBytes(saved);
    EXPECT_EQ(back.MessageParts().Count(), 2) << saved.toStdString();
}
