// The message object: header lines into properties and back, boundaries and the dates of other
// days and zones.

#include "mail/mime/message.h"

#include "app/core/datetime.h"
#include "print_qstring.h"
#include "tests/app/core/scoped_zone.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Loads a header block (lines joined by CR LF) and nothing else.
void loadHeaders(TIdMessage &msg, const QByteArray &headers)
{
    // The first CR LF ends the last header line, the second is the empty line that closes the
    // block, so the body is empty. Callers therefore pass their lines without a final break.
    msg.LoadFromBytes(headers + "\r\n\r\n");
}

// The charset is taken out of the type and kept in CharSet, while a parameter such as
// format=flowed stays in ContentType(). Text without a charset gets us-ascii; images and
// multiparts get an empty one. The boundary parameter moves out as well, into MIMEBoundary().
TEST(MessageTest, ContentTypeAndCharsetDefaults)
{
    struct Case
    {
        const char *header;
        const char *contentType;
        const char *charSet;
    } cases[] = {
        {"Subject: none", "text/plain", "us-ascii"},
        {"Content-Type: text/html", "text/html", "us-ascii"},
        {"Content-Type: image/png", "image/png", ""},
        {"Content-Type: text/plain; charset=\"ISO-8859-2\"; format=flowed", "text/plain; format=flowed",
         "ISO-8859-2"},
        {"Content-Type: multipart/mixed; boundary=\"b1\"", "multipart/mixed", ""},
    };
    for (const Case &c : cases) {
        TIdMessage msg;
        loadHeaders(msg, c.header);
        EXPECT_EQ(msg.ContentType(), QString::fromLatin1(c.contentType)) << c.header;
        EXPECT_EQ(msg.CharSet, QString::fromLatin1(c.charSet)) << c.header;
    }
    TIdMessage msg;
    loadHeaders(msg, "Content-Type: multipart/mixed; boundary=\"b1\"");
    EXPECT_EQ(msg.MIMEBoundary().Boundary(), QStringLiteral("b1"));
    // A parent of -1 marks the boundary as the message's own, not that of a nested container.
    EXPECT_EQ(msg.MIMEBoundary().ParentPart(), -1);
    EXPECT_EQ(msg.Encoding(), meMIME) << "a multipart is MIME even without MIME-Version";
    TIdMessage plain;
    loadHeaders(plain, "Content-Type: text/plain");
    // A Content-Type line by itself does not switch the message to MIME; the multipart above does
    // so by its type, and a MIME-Version header does it in AddressesSubjectAndIdsAreDecoded.
    EXPECT_EQ(plain.Encoding(), mePlainText);
}

// The leading number of X-Priority counts and the remark in brackets does not. A number outside
// the scale (9) or a word (high) falls back to mpNormal, as does a message with neither header. In
// the row with both headers the Priority line decides: its "normal" stands although X-Priority
// says 1.
TEST(MessageTest, PriorityForms)
{
    struct Case
    {
        const char *header;
        TIdMessagePriority priority;
    } cases[] = {
        {"X-Priority: 1 (Highest)", mpHighest},
        {"X-Priority: 2", mpHigh},
        {"X-Priority: 5 (Lowest)", mpLowest},
        {"X-Priority: 9", mpNormal},
        {"Priority: non-urgent", mpLow},
        {"Priority: urgent", mpHigh},
        {"Priority: normal\r\nX-Priority: 1", mpNormal},
        {"X-Priority: high", mpNormal},
        {"Subject: x", mpNormal},
    };
    for (const Case &c : cases) {
        TIdMessage msg;
        loadHeaders(msg, c.header);
        EXPECT_EQ(msg.Priority, c.priority) << c.header;
    }
}

// The two encoded words reach the same letter by different ways: =C3=BC is two UTF-8 bytes for one
// u umlaut, =FC is a single ISO-8859-1 byte.
TEST(MessageTest, AddressesSubjectAndIdsAreDecoded)
{
    TIdMessage msg;
    loadHeaders(msg, "From: =?UTF-8?Q?J=C3=BCrgen?= <j@example.org>\r\n"
                     "To: a@example.org, \"B, C\" <b@example.org>\r\n"
                     "Subject: =?ISO-8859-1?Q?Gr=FC=DFe?=\r\n"
                     "Message-Id: <id@host>\r\n"
                     "In-Reply-To: other@host\r\n"
                     "Newsgroups: a.b, c.d\r\n"
                     "Return-Receipt-To: r@example.org\r\n"
                     "MIME-Version: 1.0");
    EXPECT_EQ(msg.From().Name, QStringLiteral("J\u00FCrgen"));
    EXPECT_EQ(msg.From().Address, QStringLiteral("j@example.org"));
    // An assertion that stops the test, because the next check indexes the second recipient.
    ASSERT_EQ(msg.Recipients().Count(), 2);
    // The comma inside the quotes belongs to the name; splitting there would give three
    // recipients.
    EXPECT_EQ(msg.Recipients()[1]->Name, QStringLiteral("B, C"));
    EXPECT_EQ(msg.Subject, QStringLiteral("Gr\u00FC\u00DFe"));
    EXPECT_EQ(msg.MsgId(), QStringLiteral("<id@host>"));
    // The header came without angle brackets, so they are added on reading too, not just by the
    // setter.
    EXPECT_EQ(msg.InReplyTo(), QStringLiteral("<other@host>"));
    EXPECT_EQ(msg.NewsGroups(), (QStringList{QStringLiteral("a.b"), QStringLiteral("c.d")}));
    EXPECT_EQ(msg.ReceiptRecipient().Address, QStringLiteral("r@example.org"));
    EXPECT_EQ(msg.Encoding(), meMIME);
}

// Encoded words folded over several lines: a character split between two words of one run
// survives the fold, and the fold between two words is no text.
TEST(MessageTest, EncodedWordsAcrossFoldedLines)
{
    // In the first row =C3 ends one word and =A9 starts the next, so the bytes have to be joined
    // before the charset is applied. The base64 row does the same: w6nD is C3 A9 C3 and qQ== is
    // the missing A9. Words of different charsets are decoded each on its own, yet the fold
    // between them still vanishes, while the blanks next to plain x and y stay. In the address
    // rows an underscore is a blank, and the comma written as =2C must not split the list.
    const struct
    {
        const char *headers;
        const char16_t *subject;
        const char16_t *names; // the recipients' names, "|" between them
    } cases[] = {
        {"Subject: =?utf-8?q?caf=C3?=\r\n =?utf-8?q?=A9_au_lait?=", u"caf\u00e9 au lait", u""},
        {"Subject: =?utf-8?b?w6nD?=\r\n\t=?utf-8?b?qQ==?=", u"\u00e9\u00e9", u""},
        {"Subject: x =?iso-8859-1?q?=E9?=\r\n =?utf-8?q?=C3=A9?= y", u"x \u00e9\u00e9 y", u""},
        {"To: =?utf-8?q?J=C3=B6rg?=\r\n =?utf-8?q?_M=C3=BCller?= <j@x.org>,\r\n =?utf-8?b?w4Rs?= <a@x.org>",
         u"", u"J\u00f6rg M\u00fcller|\u00c4l"},
        {"To: \"=?utf-8?q?Doe=2C?=\r\n =?utf-8?q?_J=C3=BC?=\" <d@x.org>, plain <p@x.org>", u"",
         u"Doe, J\u00fc|plain"},
    };
    for (const auto &c : cases) {
        TIdMessage msg;
        loadHeaders(msg, c.headers);
        // Rows with no Subject line expect an empty subject, and rows with no To line an empty
        // list of names, so every row checks both.
        EXPECT_EQ(msg.Subject, QString::fromUtf16(c.subject)) << c.headers;
        QStringList names;
        for (qsizetype i = 0; i < msg.Recipients().Count(); ++i)
            names += msg.Recipients()[i]->Name;
        EXPECT_EQ(names.join(u'|'), QString::fromUtf16(c.names)) << c.headers;
    }
}

// Each side is completed separately: "<x" gets just its closing bracket. An empty id stays empty
// and does not become "<>", so it can still be told from a real one.
TEST(MessageTest, MessageIdGetsAngleBrackets)
{
    TIdMessage msg;
    const struct
    {
        const char *in;
        const char *out;
    } cases[] = {{"abc@host", "<abc@host>"}, {"<abc@host>", "<abc@host>"}, {"", ""}, {"<x", "<x>"}};
    for (const auto &c : cases) {
        msg.SetMsgId(QString::fromLatin1(c.in));
        EXPECT_EQ(msg.MsgId(), QString::fromLatin1(c.out));
        msg.SetInReplyTo(QString::fromLatin1(c.in));
        EXPECT_EQ(msg.InReplyTo(), QString::fromLatin1(c.out));
    }
}

// A boundary is 34 characters: the mark "=_" once and 32 letters or digits. Quoted-printable needs
// two hex digits or a line end after "=", and base64 has no underscore, so encoded content cannot
// contain the mark and cannot be taken for a delimiter.
TEST(MessageTest, GeneratedBoundaries)
{
    const QString a = TIdMIMEBoundaryStrings::GenerateBoundary();
    const QString b = TIdMIMEBoundaryStrings::GenerateBoundary();
    EXPECT_NE(a, b);
    // The value changes from call to call, so the shape is checked on many. The mark may stand at
    // any place but the first.
    for (int i = 0; i < 200; ++i) {
        const QString boundary = TIdMIMEBoundaryStrings::GenerateBoundary();
        ASSERT_EQ(boundary.size(), 34);
        ASSERT_EQ(boundary.count(QStringLiteral("=_")), 1) << boundary.toStdString();
        ASSERT_GT(boundary.indexOf(QStringLiteral("=_")), 0);
        ASSERT_TRUE(
            QRegularExpression(QStringLiteral("^[0-9A-Za-z]*=_[0-9A-Za-z]*$")).match(boundary).hasMatch());
    }
}

TEST(MessageTest, HeaderOrderOfANewMessage)
{
    // The Date property holds local time, so the +0100 expected below depends on this zone being
    // set before the header is generated.
    qrvltest::ScopedZone zone("Europe/Berlin");
    // The properties are set in an order unlike that of the header, for instance the content type
    // last although it is written seventh. The order checked below is therefore the generator's
    // own.
    TIdMessage msg;
    msg.From().Address = QStringLiteral("me@example.org");
    msg.Subject = QStringLiteral("Hi");
    msg.Recipients().Add()->Address = QStringLiteral("to@example.org");
    msg.CCList().Add()->Address = QStringLiteral("cc@example.org");
    msg.BccList().Add()->Address = QStringLiteral("bcc@example.org");
    msg.NewsGroups() = QStringList{QStringLiteral("a.b"), QStringLiteral("c.d")};
    msg.Sender().Address = QStringLiteral("s@example.org");
    msg.ReplyTo().Add()->Address = QStringLiteral("r@example.org");
    msg.Organization = QStringLiteral("Org");
    // This one address is written twice, as Disposition-Notification-To and as Return-Receipt-To.
    msg.ReceiptRecipient().Address = QStringLiteral("rr@example.org");
    msg.References = QStringLiteral("<ref@x>");
    msg.Date = qrvl::EncodeDate(2026, 12, 5) + qrvl::EncodeTime(14, 3, 9);
    msg.Priority = mpHighest;
    msg.SetMsgId(QStringLiteral("m@x"));
    // Extra headers go after Message-Id but before In-Reply-To, which closes the block.
    msg.ExtraHeaders().append(QStringLiteral("X-Mailer: test"));
    msg.SetInReplyTo(QStringLiteral("irt@x"));
    msg.Body() += QStringLiteral("text");
    msg.SetContentType(QStringLiteral("text/plain"));
    msg.GenerateHeader();
    QStringList names;
    // The text up to the first colon is the name; a value may hold colons of its own, as the time
    // in Date does.
    for (const QString &line : msg.LastGeneratedHeaders())
        names += line.section(u':', 0, 0);
    // No MIME-Version is expected: the message has no parts and stays mePlainText. Bcc is part of
    // the generated block, so whoever hands the text on has to know that it is there.
    EXPECT_EQ(names.join(u','),
              QStringLiteral("From,Subject,To,Cc,Bcc,Newsgroups,Content-Type,Sender,Reply-To,Organization,"
                             "Disposition-Notification-To,Return-Receipt-To,References,Date,X-Priority,"
                             "Message-Id,X-Mailer,In-Reply-To"));
    EXPECT_EQ(msg.Encoding(), mePlainText);
    // An address without a name is written with the address itself as the quoted name.
    EXPECT_EQ(msg.LastGeneratedHeaders().GetValue(QStringLiteral("From")),
              QStringLiteral("\"me@example.org\" <me@example.org>"));
    // The charset, kept apart from the type in CharSet, is joined to it again here.
    EXPECT_EQ(msg.LastGeneratedHeaders().GetValue(QStringLiteral("Content-Type")),
              QStringLiteral("text/plain; charset=us-ascii"));
    EXPECT_EQ(msg.LastGeneratedHeaders().GetValue(QStringLiteral("Date")),
              QStringLiteral("Sat, 5 Dec 2026 14:03:09 +0100"));
    EXPECT_EQ(msg.LastGeneratedHeaders().GetValue(QStringLiteral("X-Priority")), QStringLiteral("1"));
}

// With no type set by the caller, the type follows from the parts: two texts are alternatives of
// each other, an attachment beside text makes the message mixed, and a single part leaves the type
// to that part's own headers.
TEST(MessageTest, GeneratedContentHeaders)
{
    TIdMessage two;
    two.MessageParts().Add<TIdText>();
    two.MessageParts().Add<TIdText>();
    two.GenerateHeader();
    const QString type = two.LastGeneratedHeaders().GetValue(QStringLiteral("Content-Type"));
    EXPECT_TRUE(type.startsWith(QStringLiteral("multipart/alternative; boundary=\""))) << type.toStdString();
    // After GenerateHeader the boundary is still held by the message, ready for the body that
    // follows. A complete save takes it off again, see TwoAttachmentsWithoutText.
    EXPECT_TRUE(type.contains(two.MIMEBoundary().Boundary()));
    EXPECT_EQ(two.LastGeneratedHeaders().GetValue(QStringLiteral("MIME-Version")), QStringLiteral("1.0"));

    TIdMessage one;
    one.MessageParts().Add<TIdAttachmentMemory>();
    one.GenerateHeader();
    EXPECT_TRUE(one.IsMsgSinglePartMime);
    EXPECT_EQ(one.LastGeneratedHeaders().GetValue(QStringLiteral("MIME-Version")), QStringLiteral("1.0"));
    // The Content-Type is missing here because a one-part message takes it from the part when the
    // body is written; one at this level too would give two.
    EXPECT_EQ(one.LastGeneratedHeaders().IndexOfName(QStringLiteral("Content-Type")), -1);

    TIdMessage related;
    related.MessageParts().Add<TIdText>();
    related.MessageParts().Add<TIdAttachmentMemory>()->SetContentID(QStringLiteral("<img@x>"));
    related.Body() += QStringLiteral("x");
    related.GenerateHeader();
    // The message's own default comes first: a part with attachments is mixed.
    EXPECT_TRUE(related.ContentType().startsWith(QStringLiteral("multipart/mixed")));

    TIdMessage odd;
    TIdAttachmentMemory *att = odd.MessageParts().Add<TIdAttachmentMemory>();
    att->SetContentTransfer(QStringLiteral("x-gzip"));
    odd.ContentTransferEncoding = QStringLiteral("base64");
    odd.GenerateHeader();
    // A transfer encoding the writer does not take, x-gzip, is replaced by base64 in the part
    // itself. The message's own value is cleared, as the encoding is now a matter of the parts.
    EXPECT_EQ(att->ContentTransfer(), QStringLiteral("base64"));
    EXPECT_EQ(odd.ContentTransferEncoding, QString());
}

// A repeated Content-Type would take over from the generated one when the text is read again.
TEST(MessageTest, RepeatedContentHeadersAreWrittenOnce)
{
    TIdMessage msg;
    msg.LoadFromBytes("Content-Type: application/x-first\r\nMIME-Version: 1.0\r\n"
                      "Content-Type: multipart/mixed; boundary=b\r\n\r\nx\r\n");
    const QByteArray out = msg.SaveToBytes();
    // The count runs over the whole text, parts included, not just over the message's header
    // block.
    EXPECT_EQ(out.count("Content-Type:"), 1) << out.constData();
    EXPECT_EQ(out.count("MIME-Version:"), 1) << out.constData();
    TIdMessage back;
    back.LoadFromBytes(out);
    // Compared with the count after the save, not with a fixed number: saving may itself turn the
    // body into a part, see PreambleBecomesTheFirstPart.
    EXPECT_EQ(back.MessageParts().Count(), msg.MessageParts().Count());
}

TEST(MessageTest, ReadHeadersKeepTheirPlaces)
{
    TIdMessage msg;
    loadHeaders(
        msg, "Received: from a by b\r\nSubject: old\r\nX-Custom: 1\r\nDate: Sat, 5 Dec 2026 14:03:09 +0000");
    // An emptied property removes its line instead of leaving a bare "Subject:". X-Custom then
    // moves up from index 2 to 1, and Received keeps its place at the top.
    msg.Subject.clear();
    msg.GenerateHeader();
    const TIdHeaderList &h = msg.LastGeneratedHeaders();
    EXPECT_EQ(h.value(0), QStringLiteral("Received: from a by b"));
    EXPECT_EQ(h.IndexOfName(QStringLiteral("Subject")), -1);
    EXPECT_EQ(h.IndexOfName(QStringLiteral("X-Custom")), 1);
}

// A summer message read in winter keeps its own hour: the offset is the one of its own date.
TEST(MessageTest, DatesUseTheOffsetOfTheirOwnDay)
{
    qrvltest::ScopedZone zone("Europe/Berlin");
    // The expected values are Berlin time. 10:00 UTC is 12:00 in July (+2) and 11:00 in December
    // (+1); 06:00 -0400 and 03:00 PDT (-7) are both 10:00 UTC again. The weekday and the seconds
    // may be missing, a year of 26 means 2026, and a zone name in brackets is passed over.
    struct Case
    {
        const char *header;
        int year, month, day, hour, minute;
    } cases[] = {
        {"Wed, 15 Jul 2026 10:00:00 +0000", 2026, 7, 15, 12, 0},
        {"Tue, 15 Dec 2026 10:00:00 +0000", 2026, 12, 15, 11, 0},
        {"15 Jul 2026 06:00:00 -0400", 2026, 7, 15, 12, 0},
        {"Wed, 15 Jul 2026 03:00:00 PDT", 2026, 7, 15, 12, 0},
        {"Wed, 15 Jul 26 10:00 GMT", 2026, 7, 15, 12, 0},
        {"Wed, 15 Jul 2026 12:00:00 +0200 (CEST)", 2026, 7, 15, 12, 0},
    };
    for (const Case &c : cases) {
        TIdMessage msg;
        loadHeaders(msg, QByteArray("Date: ") + c.header);
        const TDateTime expected =
            qrvl::EncodeDate(c.year, c.month, c.day) + qrvl::EncodeTime(c.hour, c.minute);
        // Dates are fractions of days, so sums differ in the last digits; 1e-7 of a day is about 9
        // milliseconds.
        EXPECT_NEAR(msg.Date, expected, 1e-7) << c.header;
    }
    // A date that cannot be read gives 0.0 and not a partly filled value, whether it is empty, no
    // date at all, or has a day, month or hour out of range.
    for (const char *bad :
         {"", "yesterday", "Wed, 45 Foo 2026 10:00:00 +0000", "15 Jul 2026 25:00:00 +0000"}) {
        TIdMessage msg;
        loadHeaders(msg, QByteArray("Date: ") + bad);
        EXPECT_EQ(msg.Date, 0.0) << bad;
    }
    // The way back: local time is written with the offset valid on that day, +0200 in July and
    // +0100 in January. The day has no leading zero, the hour has one.
    EXPECT_EQ(DateTimeToInternetStr(qrvl::EncodeDate(2026, 7, 15) + qrvl::EncodeTime(12, 0)),
              QStringLiteral("Wed, 15 Jul 2026 12:00:00 +0200"));
    EXPECT_EQ(DateTimeToInternetStr(qrvl::EncodeDate(2027, 1, 2) + qrvl::EncodeTime(8, 5, 1)),
              QStringLiteral("Sat, 2 Jan 2027 08:05:01 +0100"));
    // A negative offset with a half hour: sign and minutes must both come out right. This object
    // is destroyed before the first zone, so the two end in nested order.
    qrvltest::ScopedZone west("America/St_Johns");
    EXPECT_EQ(DateTimeToInternetStr(qrvl::EncodeDate(2027, 1, 2) + qrvl::EncodeTime(8, 5, 1)),
              QStringLiteral("Sat, 2 Jan 2027 08:05:01 -0330"));
}

// Clear empties the content but keeps settings of the object: NoDecode, the attachment directory
// and also In-Reply-To. Code that reuses a message for another mail has to set In-Reply-To anew,
// or the old one goes along.
TEST(MessageTest, ClearKeepsWhatItShould)
{
    TIdMessage msg;
    msg.NoDecode = true;
    msg.SetInReplyTo(QStringLiteral("x@y"));
    msg.SetAttachmentTempDirectory(QStringLiteral("/tmp/att/"));
    msg.Subject = QStringLiteral("s");
    msg.Priority = mpLow;
    // Set against its default, so that the true expected after Clear shows a reset and not an
    // untouched value.
    msg.ConvertPreamble = false;
    msg.Clear();
    EXPECT_TRUE(msg.NoDecode);
    EXPECT_EQ(msg.InReplyTo(), QStringLiteral("<x@y>"));
    // The directory reads back without its final slash, so a path built from it needs its own
    // separator.
    EXPECT_EQ(msg.AttachmentTempDirectory(), QStringLiteral("/tmp/att"));
    EXPECT_TRUE(msg.Subject.isEmpty());
    EXPECT_EQ(msg.Priority, mpNormal);
    EXPECT_TRUE(msg.ConvertPreamble);
    EXPECT_TRUE(msg.UseNowForDate());
    msg.SetUseNowForDate(false);
    // Clear leaves a real date behind, not the 0.0 that stands for an unreadable one.
    EXPECT_GT(msg.Date, 0.0);
    EXPECT_FALSE(msg.From().Address.size());
    // The list keeps one empty entry after Clear, so From() still has an address to refer to.
    EXPECT_EQ(msg.FromList().Count(), 1);
}

} // namespace
