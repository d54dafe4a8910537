// What the sender sent comes back: each table holds the smallest messages that show one way
// content used to be altered or lost, and every leaf's decoded bytes (length and SHA-256) are
// compared with the bytes the case put in, once as read and once after save and load.

#include "mail/mime/message.h"
#include "message_leaves.h"
#include "print_qstring.h"

#include <gtest/gtest.h>

namespace {

struct LeafCase
{
    const char *name;
    QByteArray source; // "\n" line ends, turned into CR LF unless lfOnly
    QList<QByteArray> leaves;
    bool lfOnly = false;
};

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

    msg.ConvertPreamble = false;
    TIdMessage back;
    back.LoadFromBytes(msg.SaveToBytes());
    EXPECT_EQ(LeafDigests(LeafContents(back)), LeafDigests(c.leaves)) << c.name << " after save and load";
}

const QByteArray mixedHead = "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b\n\n";

// The line break before a boundary line is the boundary's; every other one is the part's.
TEST(SenderContentTest, TextPartsKeepFinalLineBreaks)
{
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

} // namespace
