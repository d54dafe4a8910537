// The message reader: sources of every shape into a message's body lines and part tree.

#include "mail/mime/message.h"
#include "mail/mime/message_coders.h"
#include "print_qstring.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Expects plain LF line ends. Text that has CR LF already would come out with CR CR LF. The
// argument is a copy, so the caller's text is not changed.
QByteArray crlf(QByteArray text)
{
    return text.replace("\n", "\r\n");
}

QByteArray contentOf(const TIdMessagePart *part)
{
    const auto *att = dynamic_cast<const TIdAttachmentMemory *>(part);
    return att ? att->DataBytes() : QByteArray();
}

// The marker keeps an attachment from passing where a test expects a text part without lines.
QStringList bodyOf(const TIdMessagePart *part)
{
    const auto *text = dynamic_cast<const TIdText *>(part);
    return text ? text->Body() : QStringList{QStringLiteral("<not a text part>")};
}

TEST(MessageReaderTest, PlainMessageWithUUBlock)
{
    TIdMessage msg;
    // "&" is the length sign of the data line: 38 - 32 = 6 bytes, which the eight characters after
    // it decode to. The "`" line has length zero and comes before "end".
    msg.LoadFromBytes(crlf("From: a@example.org\nSubject: files\n\nBefore\n\nbegin 644 a.bin\n"
                           "&:&5L;&\\*\n`\nend\nAfter\n"));
    EXPECT_EQ(msg.Encoding(), mePlainText);
    // The empty line in front of the block is not kept, and the text after "end" goes on in the
    // same body.
    EXPECT_EQ(msg.Body(), (QStringList{QStringLiteral("Before"), QStringLiteral("After")}));
    ASSERT_EQ(msg.MessageParts().Count(), 1);
    TIdMessagePart *part = msg.MessageParts()[0];
    EXPECT_EQ(part->FileName, QStringLiteral("a.bin"));
    EXPECT_EQ(part->ContentTransfer(), QStringLiteral("UUE"));
    EXPECT_EQ(contentOf(part), QByteArray("hello\n"));
}

TEST(MessageReaderTest, XXBlock)
{
    TIdMessage msg;
    msg.LoadFromBytes(crlf("Subject: xx\n\nbegin 600 x.txt\nhNL-jQm-kAE++\n+\nend\n"));
    ASSERT_EQ(msg.MessageParts().Count(), 1);
    // The begin line has the same form as that of a UU block, so the two kinds are told apart by
    // the lines after it.
    EXPECT_EQ(msg.MessageParts()[0]->ContentTransfer(), QStringLiteral("XXE"));
    EXPECT_EQ(msg.MessageParts()[0]->FileName, QStringLiteral("x.txt"));
}

const QByteArray fivePartMessage =
    crlf("From: a@example.org\n"
         "MIME-Version: 1.0\n"
         "Content-Type: multipart/mixed; boundary=\"outer\"\n"
         "\n"
         "Preamble line\n"
         "\n"
         "--outer\n"
         "Content-Type: text/plain; charset=ISO-8859-1; format=flowed\n"
         "Content-Transfer-Encoding: quoted-printable\n"
         "\n"
         "Gr=FC=DFe, soft=\n"
         " break\n"
         "\n"
         "--outer\n"
         "Content-Type: multipart/alternative; boundary=inner\n"
         "\n"
         "--inner\n"
         "Content-Type: text/plain\n"
         "\n"
         "plain\n"
         "--inner\n"
         "Content-Type: text/html; charset=utf-8\n"
         "Content-Transfer-Encoding: base64\n"
         "\n"
         "PGI+\n"
         "\n"
         "aGk8L2I+\n"
         "--inner--\n"
         "\n"
         "--outer\n"
         "Content-Type: application/pdf; name=\"type name.pdf\"\n"
         "Content-Transfer-Encoding: base64\n"
         "Content-Disposition: attachment; filename*0*=UTF-8''r%C3%A9; filename*1=sum.pdf\n"
         "X-Extra: kept\n"
         "\n"
         "JVBERi0=\n"
         "--outer--\n"
         "Epilogue\n");

TEST(MessageReaderTest, FivePartTree)
{
    TIdMessage msg;
    msg.LoadFromBytes(fivePartMessage);
    const TIdMessageParts &parts = msg.MessageParts();
    ASSERT_EQ(parts.Count(), 5);
    // Parts are numbered in the order in which they start in the source. The alternative container
    // is 1 and its two children follow as 2 and 3 with parent 1, before the PDF returns to the top
    // level as 4.
    const int parents[] = {-1, -1, 1, 1, -1};
    const char *types[] = {"text/plain", "multipart/alternative", "text/plain", "text/html",
                           "application/pdf"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(parts[i]->ParentPart, parents[i]) << i;
        EXPECT_EQ(ExtractHeaderItem(parts[i]->ContentType()), QString::fromLatin1(types[i])) << i;
    }
    // Text before the first boundary and after the last one lands in the same body. The empty
    // lines around the boundaries at this level leave no trace, unlike the one inside the first
    // part.
    EXPECT_EQ(msg.Body(), (QStringList{QStringLiteral("Preamble line"), QStringLiteral("Epilogue")}));
    EXPECT_EQ(parts[0]->ContentType(), QStringLiteral("text/plain"));
    EXPECT_EQ(parts[0]->CharSet, QStringLiteral("ISO-8859-1"));
    // The empty line before the boundary is content: the text ends in a line break.
    EXPECT_EQ(bodyOf(parts[0]), (QStringList{QStringLiteral("Gr\u00FC\u00DFe, soft break"), QString()}));
    EXPECT_EQ(bodyOf(parts[2]), QStringList{QStringLiteral("plain")});
    // The two base64 lines are "<b>" and "hi</b>". The empty line between them does not end the
    // data.
    EXPECT_EQ(bodyOf(parts[3]), QStringList{QStringLiteral("<b>hi</b>")});
    // FileName comes from the disposition, whose first section is percent encoded and whose second
    // is plain, and Name from the type. Neither overwrites the other.
    EXPECT_EQ(parts[4]->FileName, QStringLiteral("r\u00E9sum.pdf"));
    EXPECT_EQ(parts[4]->Name, QStringLiteral("type name.pdf"));
    EXPECT_EQ(contentOf(parts[4]), QByteArray("%PDF-"));
    // A header that has no property of its own on the part is kept here as a whole line.
    EXPECT_EQ(parts[4]->ExtraHeaders(), QStringList{QStringLiteral("X-Extra: kept")});
    // No boundary may be left over once the inner and the outer multipart are closed.
    EXPECT_EQ(msg.MIMEBoundary().Count(), 0);
}

TEST(MessageReaderTest, MultipartWithoutMimeVersionIsSplit)
{
    TIdMessage msg;
    msg.LoadFromBytes(
        crlf("Content-Type: multipart/mixed; boundary=b\n\n--b\nContent-Type: text/plain\n\none\n"
             "--b\nContent-Type: text/plain\n\ntwo\n--b--\n"));
    // The multipart type is enough to make this a MIME message, even though no MIME-Version header
    // says so.
    EXPECT_EQ(msg.Encoding(), meMIME);
    ASSERT_EQ(msg.MessageParts().Count(), 2);
    EXPECT_EQ(bodyOf(msg.MessageParts()[1]), QStringList{QStringLiteral("two")});
    // Saved again, it stays a multipart.
    TIdMessage back;
    back.LoadFromBytes(msg.SaveToBytes());
    ASSERT_EQ(back.MessageParts().Count(), 2);
    EXPECT_EQ(bodyOf(back.MessageParts()[0]), QStringList{QStringLiteral("one")});
}

// A source is read as stored: dot lines are content on every level, and a lone "." ends nothing.
TEST(MessageReaderTest, DotLinesOnBothLevels)
{
    TIdMessage msg;
    msg.LoadFromBytes(crlf("MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b\n\n..x\n..\n.\n"
                           "--b\nContent-Type: text/plain\nContent-Transfer-Encoding: 7bit\n\n..x\n..\n.\ny\n"
                           "--b\nContent-Type: text/plain\n\n...and so on\n--b--\n"));
    EXPECT_EQ(msg.Body(), (QStringList{QStringLiteral("..x"), QStringLiteral(".."), QStringLiteral(".")}));
    ASSERT_EQ(msg.MessageParts().Count(), 2);
    EXPECT_EQ(bodyOf(msg.MessageParts()[0]), (QStringList{QStringLiteral("..x"), QStringLiteral(".."),
                                                          QStringLiteral("."), QStringLiteral("y")}));
    EXPECT_EQ(bodyOf(msg.MessageParts()[1]), QStringList{QStringLiteral("...and so on")});

    // A message that is not MIME is read in another way than a multipart, so the dot line is tried
    // there too, with text after it that must still arrive.
    TIdMessage plain;
    plain.LoadFromBytes(crlf("Subject: s\n\nkept\n.\nkept too\n"));
    EXPECT_EQ(plain.Body(),
              (QStringList{QStringLiteral("kept"), QStringLiteral("."), QStringLiteral("kept too")}));
}

TEST(MessageReaderTest, OnePartBodies)
{
    TIdMessage pdf;
    pdf.LoadFromBytes(
        crlf("MIME-Version: 1.0\nContent-Type: application/pdf\nContent-Transfer-Encoding: base64\n"
             "Content-Disposition: attachment; filename=x.pdf\n\nJVBERi0=\n"));
    // The flag says that the message itself is the one part, not where its content went. A PDF
    // becomes an attachment with the message's type and file name, while the text message below
    // has the flag as well and no parts.
    EXPECT_TRUE(pdf.IsMsgSinglePartMime);
    ASSERT_EQ(pdf.MessageParts().Count(), 1);
    EXPECT_EQ(pdf.MessageParts()[0]->ContentType(), QStringLiteral("application/pdf"));
    EXPECT_EQ(pdf.MessageParts()[0]->FileName, QStringLiteral("x.pdf"));
    EXPECT_EQ(contentOf(pdf.MessageParts()[0]), QByteArray("%PDF-"));

    TIdMessage text;
    text.LoadFromBytes(crlf("MIME-Version: 1.0\nContent-Type: text/plain; charset=utf-8\n"
                            "Content-Transfer-Encoding: quoted-printable\n\nl=C3=A4uft\n\nend\n"));
    EXPECT_TRUE(text.IsMsgSinglePartMime);
    EXPECT_EQ(text.MessageParts().Count(), 0);
    // Body lines hold one character per byte, in the charset of the message. The two UTF-8 bytes
    // C3 A4 therefore stay two characters and do not become one U+00E4.
    EXPECT_EQ(text.Body(),
              (QStringList{QStringLiteral("l\u00C3\u00A4uft"), QString(), QStringLiteral("end")}));

    TIdMessage empty;
    // No bytes at all are a valid source and give an empty message, not an error.
    empty.LoadFromBytes(QByteArray());
    EXPECT_TRUE(empty.Headers().isEmpty());
    EXPECT_TRUE(empty.Body().isEmpty());
    EXPECT_EQ(empty.MessageParts().Count(), 0);

    TIdMessage noBreak;
    noBreak.LoadFromBytes("Subject: s\r\n\r\nlast line");
    EXPECT_EQ(noBreak.Body(), QStringList{QStringLiteral("last line")});
    TIdMessage headersOnly;
    // The source ends within the header, without the empty line and even without a line end. The
    // last header still counts.
    headersOnly.LoadFromBytes("Subject: s\r\nFrom: a@b");
    EXPECT_EQ(headersOnly.Subject, QStringLiteral("s"));
    EXPECT_EQ(headersOnly.From().Address, QStringLiteral("a@b"));
    EXPECT_TRUE(headersOnly.Body().isEmpty());
}

// A boundary parameter on a type that holds no parts splits nothing when no part comes: the message
// reads as it would without the parameter, its disposition and transfer coding included, so that
// it reads the same again once written (the writer gives a boundary to containers alone). A
// container keeps its lines as the body.
TEST(MessageReaderTest, BoundaryWithoutPartsReadsAsOnePart)
{
    struct Case
    {
        const char *name;
        QByteArray headers; // with "%B" where the boundary parameter goes
        // The body without the empty line in front of it; the test puts that in.
        QByteArray body;
        bool onePart;
        // Null and empty differ here: a null array says that no part is expected, while an empty
        // one would stand for an attachment without bytes.
        QByteArray attachment; // the one attachment's content, or null for a body of lines
        QStringList lines;
        // False where the parameter makes a difference by itself. In the row that ends in "--b"
        // that line is a boundary with the parameter and plain content without it.
        bool alikeWithout; // reads the same without the parameter
    };
    // The type is empty: "%B" directly after the colon gives "Content-Type:;boundary=b", or a
    // header without any value when it is taken out.
    const QByteArray attachmentHeaders =
        "MIME-Version: 1.0\nContent-Type:%B\nContent-Disposition:attachment\n";
    const Case cases[] = {
        {"empty type, attachment", attachmentHeaders, "E", true, "E", {}, true},
        {"base64 attachment",
         "MIME-Version: 1.0\nContent-Type: application/pdf%B\nContent-Transfer-Encoding: base64\n"
         "Content-Disposition: attachment; filename=x.pdf\n",
         "JVBERi0=\n",
         true,
         "%PDF-",
         {},
         true},
        {"quoted-printable text",
         "MIME-Version: 1.0\nContent-Type: text/plain%B\nContent-Transfer-Encoding: quoted-printable\n",
         "l=C3=A4uft\n\nend\n",
         true,
         QByteArray(),
         {QStringLiteral("l\u00C3\u00A4uft"), QString(), QStringLiteral("end")},
         true},
        {"boundary line at the very end", attachmentHeaders, "f\n--b", true, "f", {}, false},
        {"container", "MIME-Version: 1.0\nContent-Type: multipart/mixed%B\n", "preamble\n", false,
         QByteArray(), QStringList{QStringLiteral("preamble")}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TIdMessage withBoundary;
        // replace() works in place, so each of the two messages starts from a copy of the row's
        // headers. These end in a line end of their own, and the "\n" added here makes the empty
        // line that ends the header.
        withBoundary.LoadFromBytes(crlf(QByteArray(c.headers).replace("%B", ";boundary=b") + "\n" + c.body));
        TIdMessage without;
        without.LoadFromBytes(crlf(QByteArray(c.headers).replace("%B", "") + "\n" + c.body));
        // Both readings go through the same checks, but the one without the parameter only where
        // the row says that it is alike.
        std::vector<const TIdMessage *> checked{&withBoundary};
        if (c.alikeWithout)
            checked.push_back(&without);
        for (const TIdMessage *msg : checked) {
            SCOPED_TRACE(msg == &without ? "without the parameter" : "with the parameter");
            EXPECT_EQ(msg->IsMsgSinglePartMime, c.onePart);
            // With no part, the content has to be in the body; with an attachment, the body has to
            // be empty. Content in both places at once fails either way.
            if (c.attachment.isNull()) {
                EXPECT_EQ(msg->MessageParts().Count(), 0);
                EXPECT_EQ(msg->Body(), c.lines);
            } else {
                ASSERT_EQ(msg->MessageParts().Count(), 1);
                EXPECT_EQ(contentOf(msg->MessageParts()[0]), c.attachment);
                EXPECT_TRUE(msg->Body().isEmpty());
            }
        }
    }
}

// A container typed message marked as an attachment holds no parts when no boundary splits it:
// its lines are the body with a boundary that never shows and without any boundary alike, and so
// again once it is written (without a boundary, having no parts) and read back.
TEST(MessageReaderTest, ContainerWithoutPartsKeepsItsLinesWhateverItsDisposition)
{
    // A boundary that never shows, no parameter at all, and a value that is a single opening quote
    // without an end. The result has to be the same for the three.
    const char *const boundaries[] = {"; boundary=b", "", ";boundary=\""};
    for (const char *boundary : boundaries) {
        SCOPED_TRACE(boundary);
        TIdMessage msg;
        msg.LoadFromBytes(crlf(QByteArray("Content-Disposition: attachment\nContent-Type: multipart/mixed") +
                               boundary + "\n\npreamble\n"));
        EXPECT_EQ(msg.MessageParts().Count(), 0);
        EXPECT_EQ(msg.Body(), QStringList{QStringLiteral("preamble")});
        // Set only for the writing; the first reading above is checked before it.
        msg.ConvertPreamble = false;
        TIdMessage back;
        back.LoadFromBytes(msg.SaveToBytes());
        // The second reading starts from what the writer made of a container without parts. It
        // must neither invent a part nor add lines of its own.
        EXPECT_EQ(back.MessageParts().Count(), 0);
        EXPECT_EQ(back.Body(), QStringList{QStringLiteral("preamble")});
    }
}

// A part with the given headers and body lines inside a one-boundary multipart.
TIdMessage *loadPart(TIdMessage &msg, const QByteArray &partHeaders, const QByteArray &body)
{
    // Give partHeaders without a final line end: the two added here end the last header and make
    // the empty line, and one more would become the first line of the body. The CR LF after body
    // belongs to the closing boundary, so a body ends exactly where the argument does.
    msg.LoadFromBytes("MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n" +
                      partHeaders + "\r\n\r\n" + body + "\r\n--b--\r\n");
    // This is the address of the caller's own message, so nothing has to be deleted.
    return &msg;
}

TEST(MessageReaderTest, PartDecoderEdges)
{
    struct Case
    {
        const char *name;
        QByteArray headers;
        QByteArray body;
        // Decides how content is compared. The disposition has a say in it: text/html marked as an
        // attachment is an attachment, while a part without a type is text.
        TIdMessageCoderPartType type;
        QByteArray content; // attachment bytes, or the text lines joined by "|"
        // What is left of the name from the header once folders are cut off and a colon is
        // replaced: "C:\dir\a:b.txt" gives "a_b.txt" and "../../.profile" gives ".profile". Empty
        // where the part names no file.
        const char *fileName;
        const char *contentType;
    } cases[] = {
        {"8bit keeps a bare LF", "Content-Type: application/x-a\r\nContent-Transfer-Encoding: 8bit",
         "a\nb\r\nc", mcptAttachment, "a\nb\r\nc", "", "application/x-a"},
        {"no transfer encoding reads alike", "Content-Type: application/x-a", "a\nb\r\nc", mcptAttachment,
         "a\nb\r\nc", "", "application/x-a"},
        {"7bit switches to 8bit", "Content-Type: application/x-a\r\nContent-Transfer-Encoding: 7bit",
         "one\r\ntwo\r\nth\xE9ree\r\nfour", mcptAttachment, "one\r\ntwo\r\nth\xE9ree\r\nfour", "",
         "application/x-a"},
        {"7bit ends every line", "Content-Type: application/x-a\r\nContent-Transfer-Encoding: 7bit",
         "one\r\ntwo", mcptAttachment, "one\r\ntwo", "", "application/x-a"},
        {"base64 with blank lines", "Content-Type: image/gif\r\nContent-Transfer-Encoding: base64",
         "R0lG\r\n\r\nODlh\r\n", mcptAttachment, "GIF89a", "", "image/gif"},
        {"quoted-printable soft break",
         "Content-Type: application/x-q\r\nContent-Transfer-Encoding: quoted-printable", "ab=\r\ncd=3D",
         mcptAttachment, "abcd=", "", "application/x-q"},
        {"no Content-Type: RFC 2046 default", "Content-Disposition: inline", "x", mcptText, "x", "",
         "text/plain"},
        {"html attachment", "Content-Type: text/html\r\nContent-Disposition: attachment", "<p>",
         mcptAttachment, "<p>", "", "text/html"},
        {"path and colon in the name",
         "Content-Type: application/x-a\r\nContent-Disposition: attachment; "
         "filename=\"C:\\\\dir\\\\a:b.txt\"",
         "x", mcptAttachment, "x", "a_b.txt", "application/x-a"},
        {"a name that climbs folders",
         "Content-Type: application/x-a; name=\"..\"\r\nContent-Disposition: attachment; "
         "filename=\"../../.profile\"",
         "x", mcptAttachment, "x", ".profile", "application/x-a"},
        {"boundary in another case is text", "Content-Type: text/plain", "a\r\n--B\r\nc", mcptText, "a|--B|c",
         "", "text/plain"},
        {"quoted-printable text with a dot line",
         "Content-Type: text/plain\r\nContent-Transfer-Encoding: quoted-printable", "a=\r\n..\r\nb=3D",
         mcptText, "a..|b=", "", "text/plain"},
        {"base64 text with blanks around", "Content-Type: text/plain\r\nContent-Transfer-Encoding: base64",
         "  aGk=  \r\n", mcptText, "hi", "", "text/plain"},
        {"7bit text turns 8bit and keeps its bare LF",
         "Content-Type: text/plain\r\nContent-Transfer-Encoding: 7bit", "one\r\nt\xE9o\r\nx\ny", mcptText,
         "one|t\xE9o|x|y", "", "text/plain"},
        {"binhex by type", "Content-Type: application/mac-binhex40",
         "(This file must be converted with BinHex 4.0)\r\n:#'0[G5\"YC'&bEQ0KG'8J-Mi3!!!!!!!!!!!\"1P+Ai!!!!:",
         mcptAttachment, "", "", "application/mac-binhex40"},
    };
    for (const Case &c : cases) {
        TIdMessage msg;
        // The headers and the body are put into a new message for each row, so that a failure in
        // one leaves nothing behind for the next.
        loadPart(msg, c.headers, c.body);
        ASSERT_EQ(msg.MessageParts().Count(), 1) << c.name;
        const TIdMessagePart *part = msg.MessageParts()[0];
        EXPECT_EQ(part->PartType(), c.type) << c.name;
        EXPECT_EQ(part->ContentType(), QString::fromLatin1(c.contentType)) << c.name;
        // A text has one character per byte, so toLatin1() gives back the source bytes, "\xE9"
        // included. For an attachment an empty content means that the bytes are not compared, as
        // in the BinHex row, where only kind, type and name count.
        if (c.type == mcptText)
            EXPECT_EQ(bodyOf(part).join(u'|').toLatin1(), c.content) << c.name;
        else if (!c.content.isEmpty())
            EXPECT_EQ(contentOf(part), c.content) << c.name;
        EXPECT_EQ(part->FileName, QString::fromLatin1(c.fileName)) << c.name;
    }
}

// Unencoded and quoted-printable content of several of the reader's write pieces, its lines
// ending in every way: the lines come out joined by CR LF, a bare LF kept only once a "7bit" part
// turned out to be 8-bit, wherever the reader's stretches of source and its pieces end.
TEST(MessageReaderTest, LongContentKeepsItsLineEnds)
{
    constexpr int Lines = 6000;  // about 260 KB
    constexpr int Switch = 3000; // the line with the byte above 127
    // The lengths grow by one from line to line and start again after 70, so line ends fall at
    // ever new distances and are likely to meet the edges of the reader's pieces.
    const auto lineAt = [](int i) { return "line " + QByteArray::number(i) + QByteArray(i % 70, 'x'); };
    // The line end the source has before line i: now and then a bare LF, in runs and alone.
    const auto sourceBreak = [](int i) -> QByteArray { return i % 7 == 0 || i % 500 < 3 ? "\n" : "\r\n"; };
    // Each body is built along with what the reader should make of it, line by line, so the rules
    // for the expected content stand next to the input they belong to.
    QByteArray crlfBody, mixedBody, mixedExpected, switchBody, switchExpected, qpBody, qpExpected;
    for (int i = 0; i < Lines; ++i) {
        const QByteArray line = lineAt(i);
        const QByteArray eight = i == Switch ? line + "\xE9" : line;
        // Every fifth line ends in "=", a soft line break that joins it to the next. The others
        // end in " =3D=41", which decodes to " =A".
        const QByteArray qpLine = i % 5 == 0 ? line + "=" : line + " =3D=41";
        // The break is put in front of each line but the first, so the bodies have no line end
        // after the last one.
        if (i > 0) {
            crlfBody += "\r\n";
            mixedBody += sourceBreak(i);
            mixedExpected += "\r\n";
            switchBody += sourceBreak(i);
            switchExpected += i > Switch + 1 ? sourceBreak(i) : QByteArray("\r\n");
            qpBody += sourceBreak(i);
            if (i % 5 != 1)
                qpExpected += "\r\n";
        }
        crlfBody += line;
        mixedBody += line;
        mixedExpected += line;
        switchBody += eight;
        switchExpected += eight;
        qpBody += qpLine;
        qpExpected += i % 5 == 0 ? line : line + " =A";
    }
    // Attachments and texts share these rows. The pairs with the same body must give the same
    // content, although one is kept as bytes and the other as a list of lines.
    const struct
    {
        const char *Name;
        QByteArray Headers;
        QByteArray Body;
        QByteArray Expected;
    } cases[] = {
        {"7bit, CR LF throughout", "Content-Type: application/x-a\r\nContent-Transfer-Encoding: 7bit",
         crlfBody, crlfBody},
        {"7bit with bare LFs", "Content-Type: application/x-a\r\nContent-Transfer-Encoding: 7bit", mixedBody,
         mixedExpected},
        {"7bit turning 8bit halfway", "Content-Type: application/x-a\r\nContent-Transfer-Encoding: 7bit",
         switchBody, switchExpected},
        {"quoted-printable with bare LFs",
         "Content-Type: application/x-q\r\nContent-Transfer-Encoding: quoted-printable", qpBody, qpExpected},
        {"text, CR LF throughout", "Content-Type: text/plain\r\nContent-Transfer-Encoding: 7bit", crlfBody,
         crlfBody},
        {"text with bare LFs", "Content-Type: text/plain", mixedBody, mixedExpected},
        {"quoted-printable text", "Content-Type: text/plain\r\nContent-Transfer-Encoding: quoted-printable",
         qpBody, qpExpected},
    };
    for (const auto &c : cases) {
        TIdMessage msg;
        loadPart(msg, c.Headers, c.Body);
        ASSERT_EQ(msg.MessageParts().Count(), 1) << c.Name;
        const TIdMessagePart *part = msg.MessageParts()[0];
        // Joining the lines by CR LF brings a text into the form of the expected bytes, without a
        // line end after the last line.
        const QByteArray content =
            part->PartType() == mcptText ? bodyOf(part).join(u"\r\n").toLatin1() : contentOf(part);
        // The sizes are compared on their own, as a difference there tells more than the next
        // check, which only says true or false and so keeps some hundred kilobytes out of the
        // test's output.
        EXPECT_EQ(content.size(), c.Expected.size()) << c.Name;
        EXPECT_TRUE(content == c.Expected) << c.Name;
    }

    // A part whose first line was read ahead (after the closing boundary of an encoded leaf)
    // joins it to the lines that follow it in the source.
    TIdMessage msg;
    msg.LoadFromBytes("MIME-Version: 1.0\r\nContent-Type: text/plain; boundary=b\r\n"
                      "Content-Transfer-Encoding: quoted-printable\r\n\r\n--b--\r\nfirst=3D\r\nsecond=\r\n"
                      "third\nfourth\r\n");
    ASSERT_EQ(msg.MessageParts().Count(), 1);
    // "=3D" decodes to "=", the soft break joins "second" and "third", and the bare LF ends a line
    // like CR LF. The text becomes a part here and not the body, unlike that of a message without
    // the closing boundary line.
    EXPECT_EQ(bodyOf(msg.MessageParts()[0]), QStringList({"first=", "secondthird", "fourth"}));
}

TEST(MessageReaderTest, DigestPartsDefaultToMessages)
{
    TIdMessage msg;
    // The empty line straight after "--d" ends the header of the inner part, which therefore has
    // no type of its own. "Subject: inner" already belongs to its content.
    msg.LoadFromBytes(
        crlf("MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=o\n\n--o\n"
             "Content-Type: multipart/digest; boundary=d\n\n--d\n\nSubject: inner\n\nhi\n--d--\n--o--\n"));
    ASSERT_EQ(msg.MessageParts().Count(), 2);
    EXPECT_EQ(msg.MessageParts()[1]->ContentType(), QStringLiteral("message/rfc822"));
    // Part 0 is the digest itself, so the default comes from the container and not from the
    // message, whose type is multipart/mixed.
    EXPECT_EQ(msg.MessageParts()[1]->ParentPart, 0);
}

TEST(MessageReaderTest, UUStarts)
{
    TIdMessage msg;
    // A start needs the word in either case, a mode of exactly three digits other than 000, and a
    // blank after it. The name may be empty, as in the last row, but the blank before it may not
    // be left out, as "begin 644" shows.
    const struct
    {
        const char *line;
        bool starts;
    } cases[] = {{"begin 644 a.bin", true},  {"BEGIN 600 b c", true}, {"begin abc a.bin", false},
                 {"begin 000 a.bin", false}, {"begin 644", false},    {"begin 6444 a", false},
                 {"begin 660 ", true}};
    for (const auto &c : cases) {
        auto decoder = TIdMessageDecoderList::CheckForStart(msg, c.line);
        EXPECT_EQ(decoder != nullptr, c.starts) << c.line;
        // "begin 644 " has ten characters, and all that follows is the name, blanks included:
        // "BEGIN 600 b c" gives "b c". A decoder that is null has already failed the check above
        // and must not be used here.
        if (decoder && c.starts)
            EXPECT_EQ(decoder->Filename(), QString::fromLatin1(c.line).mid(10));
    }
}

TEST(MessageReaderTest, CreateAttachmentEvent)
{
    TIdMessage msg;
    int calls = 0;
    // The handler gets the attachment pointer by reference and answers by setting it to a part
    // that it has added to the message itself.
    msg.OnCreateAttachment = [&](TIdMessage &m, const QStringList &headers, TIdAttachment *&att) {
        ++calls;
        // The headers come as "Name=value" and not as they stand in the source, with a colon and a
        // blank.
        EXPECT_TRUE(headers.contains(QStringLiteral("Content-Type=image/gif")));
        att = m.MessageParts().Add<TIdAttachmentMemory>();
        att->Name = QStringLiteral("from the event");
    };
    loadPart(msg, "Content-Type: image/gif", "x");
    EXPECT_EQ(calls, 1);
    // One part and no second: the reader goes on with the handler's part and adds none of its own.
    // The name set in the handler is still there after the load.
    ASSERT_EQ(msg.MessageParts().Count(), 1);
    EXPECT_EQ(msg.MessageParts()[0]->Name, QStringLiteral("from the event"));
}

} // namespace

// A boundary line matches the boundary exactly as written, blanks after it allowed, and nothing
// longer, shorter or in another case: near misses stay lines of the part they stand in.
TEST(MessageReaderTest, BoundaryLinesMatchExactly)
{
    TIdMessage msg;
    // The near misses all stand in the first part. Only the line with a blank and a tab after the
    // boundary starts the second one, and "--Mix.B-- " with its trailing blank closes the
    // multipart.
    msg.LoadFromBytes(crlf("MIME-Version: 1.0\n"
                           "Content-Type: multipart/mixed; boundary=\"Mix.B\"\n"
                           "\n"
                           "--Mix.B\n"
                           "Content-Type: text/plain\n"
                           "\n"
                           "one\n"
                           "--Mix.Bx\n"
                           "--Mix.\n"
                           "--Mix.B-\n"
                           "--Mix.B---\n"
                           "--mix.b\n"
                           "--MIX.B\n"
                           "-Mix.B\n"
                           "--Mix.B \t\n"
                           "Content-Type: text/html\n"
                           "\n"
                           "two\n"
                           "--Mix.B-- \n"
                           "Epilogue\n"));
    ASSERT_EQ(msg.MessageParts().Count(), 2);
    // One more or one less character, one or three dashes at the end, another case or a single
    // dash in front: each such line stays in the text, in its place and unchanged.
    EXPECT_EQ(bodyOf(msg.MessageParts()[0]),
              (QStringList{QStringLiteral("one"), QStringLiteral("--Mix.Bx"), QStringLiteral("--Mix."),
                           QStringLiteral("--Mix.B-"), QStringLiteral("--Mix.B---"),
                           QStringLiteral("--mix.b"), QStringLiteral("--MIX.B"), QStringLiteral("-Mix.B")}));
    // "Epilogue" is missing here because the closing line was recognised in spite of its blank.
    // Otherwise both lines would have ended up in this text.
    EXPECT_EQ(bodyOf(msg.MessageParts()[1]), QStringList{QStringLiteral("two")});
    // The boundary was taken off again by that closing line.
    EXPECT_EQ(msg.MIMEBoundary().Count(), 0);
}
