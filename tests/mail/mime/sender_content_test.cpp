// What the sender sent comes back: each table holds the smallest messages that show one way
// content used to be altered or lost, and every leaf's decoded bytes (length and SHA-256) are
// compared with the bytes the case put in, once as read and once after save and load.

#include "mail/mime/charsets.h"
#include "mail/mime/message.h"
#include "message_leaves.h"
#include "print_qstring.h"

#include <gtest/gtest.h>

namespace {

// One message and the decoded content of its leaves, in the order they stand in it. The leaves are
// written with CR LF even where the source has bare LF.
struct LeafCase
{
    const char *name;
    QByteArray source; // "\n" line ends, turned into CR LF unless lfOnly
    QList<QByteArray> leaves;
    bool lfOnly = false;
};

// Every LF gets a CR, so the text must not hold CR LF already, or it would become CR CR LF. The
// parameter is a copy, so the caller's bytes stay as they are.
QByteArray crlf(QByteArray text)
{
    return text.replace("\n", "\r\n");
}

void expectLeaves(const LeafCase &c)
{
    const QByteArray source = c.lfOnly ? c.source : crlf(c.source);
    TIdMessage msg;
    msg.LoadFromBytes(source);
    EXPECT_EQ(LeafDigests(LeafContents(msg)), LeafDigests(c.leaves)) << c.name;

    // This is set after loading, so it touches only the save. The message is then read from its
    // own output and must give the same leaves as the first time.
    msg.ConvertPreamble = false;
    TIdMessage back;
    back.LoadFromBytes(msg.SaveToBytes());
    EXPECT_EQ(LeafDigests(LeafContents(back)), LeafDigests(c.leaves)) << c.name << " after save and load";
}

// The blank line that ends the header is included, so a case goes on directly with its first "--b"
// line.
const QByteArray mixedHead = "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b\n\n";

// The line break before a boundary line is the boundary's; every other one is the part's.
TEST(SenderContentTest, TextPartsKeepFinalLineBreaks)
{
    // For "hello\n\n--b--" the second line break goes to the boundary and "hello\r\n" stays. The
    // empty part has just that one break after its header and so no content. In the base64 case
    // the breaks are inside the encoded data, and the one before the boundary adds nothing. The
    // last row is read with bare LF ends and still gives CR LF content.
    const LeafCase cases[] = {
        {"one final line break",
         mixedHead + "--b\nContent-Type: text/plain\n\nhello\n\n--b--\n",
         {"hello\r\n"}},
        {"trailing blank lines",
         mixedHead + "--b\nContent-Type: text/plain\n\nhello\n\n\n\n--b--\n",
         {"hello\r\n\r\n\r\n"}},
        {"no final line break", mixedHead + "--b\nContent-Type: text/plain\n\nhello\n--b--\n", {"hello"}},
        {"an empty part", mixedHead + "--b\nContent-Type: text/plain\n\n\n--b--\n", {""}},
        {"only a line break", mixedHead + "--b\nContent-Type: text/plain\n\n\n\n--b--\n", {"\r\n"}},
        {"quoted-printable",
         mixedHead + "--b\nContent-Type: text/plain\nContent-Transfer-Encoding: quoted-printable\n\n"
                     "a=3D\n\n--b--\n",
         {"a=\r\n"}},
        {"base64 text",
         mixedHead + "--b\nContent-Type: text/plain\nContent-Transfer-Encoding: base64\n\n"
                     "aGVsbG8NCg0K\n--b--\n",
         {"hello\r\n\r\n"}},
        {"an inline diff among parts",
         mixedHead + "--b\nContent-Type: text/plain\n\nsee below\n--b\nContent-Type: text/x-diff\n"
                     "Content-Disposition: inline; filename=fix.diff\n\n--- a\n+++ b\n\n\n--b--\n",
         {"see below", "--- a\r\n+++ b\r\n\r\n"}},
        {"a file with LF line ends",
         mixedHead + "--b\nContent-Type: text/plain\n\nline\n\n--b\nContent-Type: text/plain\n\nx\n--b--\n",
         {"line\r\n", "x"},
         true},
    };
    for (const LeafCase &c : cases)
        expectLeaves(c);
}

// Dot-stuffing belongs to the mail protocols; a stored source holds the lines as sent.
TEST(SenderContentTest, DotLinesAreContent)
{
    // A lone dot would end a message in SMTP or POP3, and a doubled one would lose a dot; here
    // neither may happen. In the quoted-printable case "=" at the line end joins ".." with the "."
    // below it, which gives "...", and the next dot stays on a line of its own.
    const LeafCase cases[] = {
        {"a lone dot ends nothing",
         mixedHead + "--b\nContent-Type: text/plain\n\nabove\n.\nbelow\n--b\nContent-Type: text/plain\n\n"
                     "later part\n--b--\n",
         {"above\r\n.\r\nbelow", "later part"}},
        {"an ellipsis keeps its dots",
         mixedHead + "--b\nContent-Type: text/plain\n\n...and so on\n..\n--b--\n",
         {"...and so on\r\n.."}},
        {"a 7bit attachment keeps every byte",
         mixedHead + "--b\nContent-Type: application/x-a\nContent-Transfer-Encoding: 7bit\n"
                     "Content-Disposition: attachment; filename=a.txt\n\n..\n.x\n.\n--b--\n",
         {"..\r\n.x\r\n."}},
        {"a plain message", "Subject: s\n\nfirst\n.\n..\nlast", {"first\r\n.\r\n..\r\nlast"}},
        {"a one-part quoted-printable message",
         "MIME-Version: 1.0\nContent-Type: text/plain\nContent-Transfer-Encoding: quoted-printable\n\n"
         "..=\n.\n.\nend",
         {"...\r\n.\r\nend"}},
    };
    for (const LeafCase &c : cases)
        expectLeaves(c);
}

// A part without Content-Type is US-ASCII text (a message inside a digest): it is read as the
// body text it is, not as a nameless attachment.
TEST(SenderContentTest, PartsWithoutContentTypeAreText)
{
    // The default type depends on the parent: text/plain inside multipart/mixed, message/rfc822
    // inside multipart/digest. A disposition of attachment makes the part an attachment but leaves
    // the type at text/plain.
    struct Case
    {
        const char *name;
        QByteArray source;
        TIdMessageCoderPartType kind;
        const char *type;
        const char *charset;
        QByteArray content;
    } cases[] = {
        {"no header at all", mixedHead + "--b\n\nplain words\n--b--\n", mcptText, "text/plain", "us-ascii",
         "plain words"},
        {"only an inline disposition", mixedHead + "--b\nContent-Disposition: inline\n\nwords\n\n--b--\n",
         mcptText, "text/plain", "us-ascii", "words\r\n"},
        {"only a transfer encoding",
         mixedHead + "--b\nContent-Transfer-Encoding: quoted-printable\n\na=3Db\n--b--\n", mcptText,
         "text/plain", "us-ascii", "a=b"},
        {"an attachment keeps its disposition",
         mixedHead + "--b\nContent-Disposition: attachment; filename=n.txt\n\nnote\n--b--\n", mcptAttachment,
         "text/plain", "", "note"},
        {"a digest entry is a message",
         "MIME-Version: 1.0\nContent-Type: multipart/digest; boundary=d\n\n--d\n\nSubject: "
         "inner\n\nhi\n--d--\n",
         mcptAttachment, "message/rfc822", "", "Subject: inner\r\n\r\nhi"},
    };
    for (const Case &c : cases) {
        TIdMessage msg;
        msg.LoadFromBytes(crlf(c.source));
        // A fatal check, because the line below reads part 0.
        ASSERT_EQ(msg.MessageParts().Count(), 1) << c.name;
        const TIdMessagePart *part = msg.MessageParts()[0];
        EXPECT_EQ(part->PartType(), c.kind) << c.name;
        // ExtractHeaderItem leaves out the parameters, so the comparison holds whether or not a
        // charset stands after the type.
        EXPECT_EQ(ExtractHeaderItem(part->ContentType()), QLatin1String(c.type)) << c.name;
        // Only text parts have their charset compared; the empty strings in the attachment rows
        // are not looked at.
        if (c.kind == mcptText)
            EXPECT_EQ(part->CharSet, QLatin1String(c.charset)) << c.name;
        EXPECT_EQ(LeafDigests(LeafContents(msg)), LeafDigests({c.content})) << c.name;
    }
}

// Boundary lines as senders and relays write them: padded with blanks, the parameter followed by a
// comment, in a case of their own, or an inner multipart that never closes.
TEST(SenderContentTest, BoundariesAreFoundAsWritten)
{
    // Blanks after a boundary line and a comment after the parameter do not belong to the
    // boundary: "b(x)" means b. Letter case does count, so "--ABC" stays in the text when the
    // boundary is abc. A line of the outer boundary ends an inner part that is still open, and the
    // parts after it belong to the outer multipart again. Text after the closing line is no leaf.
    const LeafCase cases[] = {
        {"blanks after boundary lines",
         mixedHead +
             "--b  \nContent-Type: text/plain\n\none\n--b\t\nContent-Type: text/plain\n\ntwo\n--b-- \n",
         {"one", "two"}},
        {"a comment after the parameter",
         "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"b\" (made by hand)\n\n"
         "--b\nContent-Type: text/plain\n\none\n--b\nContent-Type: text/plain\n\ntwo\n--b--\n",
         {"one", "two"}},
        {"an unquoted boundary and a comment",
         "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b(x); charset=us-ascii\n\n"
         "--b\nContent-Type: text/plain\n\none\n--b--\n",
         {"one"}},
        {"boundaries are case-sensitive",
         "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=abc\n\n"
         "--abc\nContent-Type: text/plain\n\n--ABC\nstill text\n--abc--\n",
         {"--ABC\r\nstill text"}},
        {"an outer boundary ends an unclosed inner multipart",
         mixedHead +
             "--b\nContent-Type: multipart/alternative; boundary=in\n\n--in\nContent-Type: text/plain\n\n"
             "inner\n--b\nContent-Type: application/x-a\nContent-Transfer-Encoding: base64\n\naGk=\n"
             "--b\nContent-Type: text/plain\n\nlast\n--b--\n",
         {"inner", "hi", "last"}},
        {"an outer closing line ends both",
         mixedHead +
             "--b\nContent-Type: multipart/alternative; boundary=in\n\n--in\nContent-Type: text/plain\n\n"
             "inner\n--b--\nepilogue\n",
         {"inner"}},
    };
    for (const LeafCase &c : cases)
        expectLeaves(c);
}

// Charsets the table lacks are read through the system's converter under any IANA name or alias;
// the bytes stay as sent, and the text they stand for is the sender's.
TEST(SenderContentTest, EveryCharsetDecodes)
{
    const QString japanese = QStringLiteral("日本語のメール");
    // Each row is checked twice: the leaf must hold the bytes unchanged, and decoding them with
    // the part's charset must give the text. Several rows share one text, so different names for a
    // charset must lead to the same result.
    struct Case
    {
        const char *charset;
        // Most rows give the bytes in hex, so they do not depend on the encoding of the source
        // file. The Latin-1 literal is split after \xdf because the e that follows would be read
        // as another hex digit.
        QByteArray bytes;
        // In the fallback rows 0xE9 reads as é and 0x80 as the euro sign, as in Windows-1252.
        // "UTF-8//TRANSLIT" must not be taken for UTF-8, where a single 0xE9 at the end would be
        // invalid.
        QString text;
    } cases[] = {
        {"Shift_JIS", QByteArray::fromHex("93fa967b8cea82cc8381815b838b"), japanese},
        {"shift-jis", QByteArray::fromHex("93fa967b8cea82cc8381815b838b"), japanese},
        {"x-sjis", QByteArray::fromHex("93fa967b8cea82cc8381815b838b"), japanese},
        {"EUC-JP", QByteArray::fromHex("c6fccbdcb8eca4cea5e1a1bca5eb"), japanese},
        {"csEUCPkdFmtJapanese", QByteArray::fromHex("c6fccbdcb8eca4cea5e1a1bca5eb"), japanese},
        {"ISO-2022-JP-2", QByteArray::fromHex("1b2442467c4b5c386c244e2561213c256b1b2842"), japanese},
        {"windows-874", QByteArray::fromHex("cac7d1cab4d5"), QStringLiteral("สวัสดี")},
        {"IBM850", QByteArray::fromHex("477281e165"), QStringLiteral("Grüße")},
        // The table's own rows read as before.
        {"iso-8859-1",
         "Gr\xfc\xdf"
         "e",
         QStringLiteral("Grüße")},
        {"koi8-r", QByteArray::fromHex("f0d2c9d7c5d4"), QStringLiteral("Привет")},
        // Labelled ASCII but 8-bit, or unknown: the default code page, as always.
        {"us-ascii", "caf\xe9 \x80", QStringLiteral("café €")},
        {"x-unknown", "caf\xe9", QStringLiteral("café")},
        {"UTF-8//TRANSLIT", "caf\xe9", QStringLiteral("café")},
    };
    for (const Case &c : cases) {
        // The source is written with CR LF from the start, so no replacement of line ends runs
        // over the charset bytes. The charset is quoted because a name such as "UTF-8//TRANSLIT"
        // holds slashes, which a bare parameter value may not.
        const QByteArray source =
            "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n"
            "Content-Type: text/plain; charset=\"" +
            QByteArray(c.charset) + "\"\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" + c.bytes +
            "\r\n--b--\r\n";
        TIdMessage msg;
        msg.LoadFromBytes(source);
        ASSERT_EQ(msg.MessageParts().Count(), 1) << c.charset;
        const TIdMessagePart *part = msg.MessageParts()[0];
        EXPECT_EQ(LeafDigests(LeafContents(msg)), LeafDigests({c.bytes})) << c.charset;
        // value(0) gives an empty array if there is no leaf, so a missing one shows as a failed
        // comparison and not as a read out of range.
        EXPECT_EQ(DecodeFromCharSet(part->CharSet, LeafContents(msg).value(0)), c.text) << c.charset;
    }

    // Header words in such charsets, and the language tag an encoded word may carry.
    const struct
    {
        // The part from "*" on, as in "UTF-8*de", is a language tag and has to be cut off before
        // the charset is looked up. Plain text after an encoded word keeps the blank before it, as
        // in the EUC-JP row.
        const char *subject;
        QString text;
    } subjects[] = {
        {"=?Shift_JIS?B?k/qWe4zqgsyDgYFbg4s=?=", japanese},
        {"=?EUC-JP?Q?=C6=FC=CB=DC=B8=EC?= mail", QStringLiteral("日本語 mail")},
        {"=?UTF-8*de?Q?Gr=C3=BC=C3=9Fe?=", QStringLiteral("Grüße")},
        {"=?iso-8859-1*en-us?Q?caf=E9?=", QStringLiteral("café")},
    };
    for (const auto &c : subjects) {
        TIdMessage msg;
        msg.LoadFromBytes("Subject: " + QByteArray(c.subject) + "\r\n\r\nbody\r\n");
        EXPECT_EQ(msg.Subject, c.text) << c.subject;
    }
}

// Attachment names and other parameters as RFC 2231 and plain quoting give them.
TEST(SenderContentTest, ParametersReadAsWritten)
{
    // Only a name with "*" at its end is extended, with charset, language and percent codes. So
    // the apostrophes in "Bob's cat's photo.jpg" and the "%20" in a plain section stay as they
    // are.
    struct Case
    {
        const char *name;
        QByteArray headers;
        // Sections are joined by number, not by position: "filename*1" stands first in its header,
        // yet the result is the decoded section 0, "été", followed by " notes.txt". Without a
        // disposition the name comes from the Content-Type, where "long" and "name.bin" are
        // joined.
        QString fileName;
    } cases[] = {
        {"apostrophes in a plain name",
         "Content-Type: image/jpeg\nContent-Disposition: attachment; "
         "filename=\"Bob's cat's photo.jpg\"",
         QStringLiteral("Bob's cat's photo.jpg")},
        {"an extended name in Latin-1",
         "Content-Type: text/plain\nContent-Disposition: attachment; filename*=iso-8859-1'de'caf%E9.txt",
         QStringLiteral("café.txt")},
        {"an extended name in Shift_JIS",
         "Content-Type: application/pdf\nContent-Disposition: attachment; "
         "filename*=Shift_JIS''%93%FA%96%7B.pdf",
         QStringLiteral("日本.pdf")},
        {"plain sections are not percent-decoded",
         "Content-Type: application/x-a\nContent-Disposition: attachment; filename*0=\"a%20b\"; "
         "filename*1=\".txt\"",
         QStringLiteral("a%20b.txt")},
        {"extended and plain sections",
         "Content-Type: application/x-a\nContent-Disposition: attachment;\n filename*1=\" notes.txt\";\n"
         " filename*0*=UTF-8''%C3%A9t%C3%A9",
         QStringLiteral("été notes.txt")},
        {"the extended name wins over the plain one",
         "Content-Type: application/x-a\nContent-Disposition: attachment; filename=\"fallback.txt\"; "
         "filename*=UTF-8''r%C3%A9sum%C3%A9.txt",
         QStringLiteral("résumé.txt")},
        {"a sectioned type name", "Content-Type: application/x-a; name*0=\"long\"; name*1=\"name.bin\"",
         QStringLiteral("longname.bin")},
        {"an encoded word with a language",
         "Content-Type: text/plain\nContent-Disposition: attachment; "
         "filename=\"=?UTF-8*de?Q?Gr=C3=BC=C3=9Fe.txt?=\"",
         QStringLiteral("Grüße.txt")},
    };
    for (const Case &c : cases) {
        TIdMessage msg;
        // The line ends are converted after the headers are put in, so a header folded over
        // several lines in a row also gets CR LF.
        msg.LoadFromBytes(crlf(mixedHead + "--b\n" + c.headers + "\n\ncontent\n--b--\n"));
        ASSERT_EQ(msg.MessageParts().Count(), 1) << c.name;
        EXPECT_EQ(msg.MessageParts()[0]->FileName, c.fileName) << c.name;
        // The content is compared too, so a header with unusual parameters must not shift the
        // place where the body begins.
        EXPECT_EQ(LeafDigests(LeafContents(msg)), LeafDigests({"content"})) << c.name;
    }

    // Extended boundary and charset parameters.
    const LeafCase extended[] = {
        {"an extended boundary",
         "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary*=us-ascii'en'b%2D1\n\n"
         "--b-1\nContent-Type: text/plain\n\none\n--b-1--\n",
         {"one"}},
        {"a sectioned boundary",
         "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary*0=\"b\"; boundary*1=\"-2\"\n\n"
         "--b-2\nContent-Type: text/plain\n\none\n--b-2--\n",
         {"one"}},
    };
    // "b%2D1" decodes to b-1, and the sections "b" and "-2" join to b-2. If either were taken as
    // written, no boundary line would match and the leaf would not be found.
    for (const LeafCase &c : extended)
        expectLeaves(c);
    // Two charsets meet in this header: us-ascii says how the parameter value is written, and
    // koi8-r is the value, the charset of the body.
    TIdMessage latin;
    latin.LoadFromBytes(
        crlf(mixedHead + "--b\nContent-Type: text/plain; charset*=us-ascii''koi8-r\n\n\xf0\n--b--\n"));
    ASSERT_EQ(latin.MessageParts().Count(), 1);
    // Lower case on one side keeps the check free of how the name is spelled after reading.
    EXPECT_EQ(latin.MessageParts()[0]->CharSet.toLower(), QStringLiteral("koi8-r"));
}

// Binary content is bytes, not lines: zero bytes and a lone CR or LF are content.
TEST(SenderContentTest, BinaryPartsKeepEveryByte)
{
    // This has its CR LF written out because crlf() would also change the lone LFs in the contents
    // that follow it.
    const QByteArray head = "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n"
                            "Content-Type: application/octet-stream\r\nContent-Transfer-Encoding: binary\r\n"
                            "Content-Disposition: attachment; filename=x.bin\r\n\r\n";
    // The arrays with zero bytes give their lengths, 3 and 9, since a plain literal would end at
    // its first NUL. The last content is nothing but line breaks, and only the one added before
    // the boundary may be removed from it.
    const QByteArray contents[] = {
        QByteArray("a\0b", 3),
        "line\nlone LF\rlone CR\r\n",
        QByteArray("\0\r\n\0\n\r\r\n\n", 9),
        "ends without a line break",
        "\r\n\r\n",
    };
    for (const QByteArray &content : contents) {
        // The text part after the binary one shows that the boundary is still found behind content
        // with zero bytes and lone line ends, and that nothing of it is taken into the next part.
        const QByteArray source =
            head + content + "\r\n--b\r\nContent-Type: text/plain\r\n\r\nafter\r\n--b--\r\n";
        TIdMessage msg;
        msg.LoadFromBytes(source);
        EXPECT_EQ(LeafDigests(LeafContents(msg)), LeafDigests({content, "after"}))
            << content.toHex().constData();
        TIdMessage back;
        // Saving has to keep the bytes without turning them into lines, or a lone CR or LF would
        // come back as CR LF and change both length and digest.
        back.LoadFromBytes(msg.SaveToBytes());
        EXPECT_EQ(LeafDigests(LeafContents(back)), LeafDigests({content, "after"}))
            << "after save and load: " << content.toHex().constData();
    }
}

} // namespace
