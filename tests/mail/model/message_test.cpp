// The message object built from raw source: decoded headers, dates, flags, thread ids, read
// receipts, parent rules and the source-change rewrite that must never touch attachment bytes.

#include "mail/model/message.h"

#include "mail/model/message_list.h"
#include "tests/mail/model/message_fixture.h"
#include "tests/common/memory_peak.h"

#include "app/core/datetime.h"
#include "items/core/item_types.h"
#include "mail/mime/email_address.h"
#include "mail/mime/message_parts.h"
#include "tests/app/core/scoped_zone.h"
#include "tests/items/english_texts.h"
#include "tests/mail/mime/python_oracle.h"
#include "items/core/attachments.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <vector>

namespace {

using mailmodeltest::crlf;

// Adds nothing to MessageFixture. Its list hands out new messages through AddNew(), and
// fromSource() builds a message from raw text. The tests write plain "\n" line ends, while the
// stored source counts and returns "\r\n".
class MessageTest : public mailmodeltest::MessageFixture
{
};

TEST_F(MessageTest, NewMessageIsAnEmptyDraft)
{
    // AddNew() returns a pointer that these tests use by reference and never delete.
    TMessage &message = *list.AddNew();
    EXPECT_EQ(message.Status(), msDraft);
    // The item type can be read back from the id alone, so a new message must have a typed id
    // before anything is stored.
    EXPECT_EQ(ItemTypeOfID(message.idItem()), itMessage);
    EXPECT_TRUE(message.Source().IsEmpty());
    EXPECT_EQ(message.Msg().MessageParts().Count(), 0);
    EXPECT_EQ(message.BodyText(), QString());
}

TEST_F(MessageTest, DotLinesReadAsStored)
{
    // A stored source is never dot-stuffed: a lone "." ends nothing and ".." stays two dots.
    TMessage &message = fromSource("Subject: dots\n\nfirst\n.\n..\n...and so on\nlast\n");
    // Msg() parses the source, so this message is checked again below with a parse already in
    // place. The two other messages are asked for BodyText() straight after they are built.
    const QStringList body = message.Msg().Body();
    EXPECT_EQ(body, (QStringList{"first", ".", "..", "...and so on", "last"}));
    // The body text reads the same lines, with or without a parse made first, and also when the
    // lone dot is the first line of the body.
    EXPECT_EQ(fromSource("Subject: dots\n\nfirst\n.\n..\nlast\n").BodyText(),
              QStringLiteral("first\r\n.\r\n..\r\nlast"));
    EXPECT_EQ(fromSource("Subject: dots\n\n.\nend\n").BodyText(), QStringLiteral(".\r\nend"));
    // The line end after "last" is not part of the body text: lines are joined with "\r\n", with
    // none at the end.
    EXPECT_EQ(message.BodyText(), QStringLiteral("first\r\n.\r\n..\r\n...and so on\r\nlast"));
}

TEST_F(MessageTest, DecodedHeaderValues)
{
    // Covers both charsets in Q form, where "_" stands for a blank: ü is the two bytes C3 BC in
    // UTF-8 but the single byte FC in ISO-8859-1. The subject goes on with plain text after the
    // encoded word, and the blank between them must survive.
    TMessage &message = fromSource("From: =?UTF-8?Q?J=C3=BCrgen_M=C3=BCller?= <jm@example.org>\n"
                                   "To: Ann <ann@x.org>, bob@y.org\n"
                                   "Cc: carl@z.org\n"
                                   "Subject: =?ISO-8859-1?Q?Gr=FC=DFe?= aus Berlin\n"
                                   "Message-ID: <abc@host>\n"
                                   "\n"
                                   "Hi\n");
    EXPECT_EQ(message.Subject(), QStringLiteral("Grüße aus Berlin"));
    EXPECT_EQ(message.From(), QStringLiteral("Jürgen Müller"));
    EXPECT_EQ(message.FromAddress(), QStringLiteral("jm@example.org"));
    EXPECT_EQ(message.Recipient(), QStringLiteral("Ann, bob@y.org"));
    EXPECT_EQ(message.RecipientAddresses(), QStringLiteral("ann@x.org,bob@y.org"));
    EXPECT_EQ(message.CC(), QStringLiteral("carl@z.org"));
    EXPECT_EQ(message.BCC(), QString());
    // MessageID() drops the angle brackets, while HeaderValue() returns the header as written.
    // Code that compares the two has to strip them first.
    EXPECT_EQ(message.MessageID(), QStringLiteral("abc@host"));
    const auto first = message.FirstRecipient();
    // An ASSERT, because the next lines read through the pointer, and FirstRecipient() is null for
    // a message without a To header.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Name, QStringLiteral("Ann"));
    EXPECT_EQ(first->Address, QStringLiteral("ann@x.org"));
    // Header names match without regard to case: "message-id" finds "Message-ID".
    EXPECT_TRUE(message.HeaderValue(QStringLiteral("message-id")) == QStringLiteral("<abc@host>"));
}

// A word that does not decode (base64 that is none, a charset nobody knows, a character cut off)
// stays as written, and the address beside it stays the sender's or recipient's; a name that
// decodes to list marks ("<", ",", "@") cannot move the address either.
TEST_F(MessageTest, BrokenEncodedWordsKeepTheirTextAndTheAddress)
{
    // The first four words fail to decode and must come back unchanged. The next two decode into
    // characters that mean something in an address list: =3C, =40 and =3E are "<", "@" and ">",
    // and =2C is the comma. The last one is the plain good case.
    const struct
    {
        const char *Name;
        const char *Word;
        // UTF-16 text ending in a zero, as QString::fromUtf16() reads it when no length is given.
        const char16_t *Shown;
    } cases[] = {
        {"bad base64", "=?UTF-8?B?w6k=x!?=", u"=?UTF-8?B?w6k=x!?="},
        {"unknown charset", "=?x-nowhere?Q?Gr=FC=DFe?=", u"=?x-nowhere?Q?Gr=FC=DFe?="},
        {"character cut off", "=?UTF-8?B?8J+Y?=", u"=?UTF-8?B?8J+Y?="},
        {"cut in Q", "=?UTF-8?Q?J=C3?=", u"=?UTF-8?Q?J=C3?="},
        {"decodes to angle brackets", "=?UTF-8?Q?=3Cboss=40x.org=3E?=", u"<boss@x.org>"},
        {"decodes to a comma", "=?UTF-8?Q?M=C3=BCller=2C_J?=", u"M\u00fcller, J"},
        {"good word", "=?UTF-8?B?w6lyaWM=?=", u"\u00e9ric"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray word(c.Word);
        const QString shown = QString::fromUtf16(c.Shown);
        // The same word stands as the sender's name, as the first recipient's name and in the
        // middle of the subject, so each case covers address lists as well as free text.
        TMessage &message = fromSource("From: " + word +
                                       " <jm@example.org>\n"
                                       "To: " +
                                       word +
                                       " <ann@x.org>, bob@y.org\n"
                                       "Subject: Re: " +
                                       word + " today\n\nHi\n");
        EXPECT_EQ(message.From().toStdString(), shown.toStdString());
        EXPECT_EQ(message.FromAddress().toStdString(), "jm@example.org");
        EXPECT_EQ(message.Recipient().toStdString(), (shown + QStringLiteral(", bob@y.org")).toStdString());
        EXPECT_EQ(message.RecipientAddresses().toStdString(), "ann@x.org,bob@y.org");
        EXPECT_EQ(message.Subject().toStdString(),
                  (QStringLiteral("Re: ") + shown + QStringLiteral(" today")).toStdString());
        // The full header as the preview splits it into addresses again.
        TIdEMailAddressList from;
        from.SetEMailAddresses(message.FromFull());
        ASSERT_EQ(from.Count(), 1);
        EXPECT_EQ(from[0]->Name.toStdString(), shown.toStdString());
        EXPECT_EQ(from[0]->Address.toStdString(), "jm@example.org");
    }
    // A name of letters shows without quotes, whatever its alphabet; one with a comma keeps them.
    TMessage &message = fromSource("From: =?UTF-8?B?w6lyaWM=?= <jm@example.org>\n"
                                   "Cc: =?UTF-8?Q?D=C3=B6ra_Sm=C3=ADth?= <dora@x.org>, "
                                   "=?UTF-8?Q?M=C3=BCller=2C_J?= <jm@y.org>\nSubject: s\n\nHi\n");
    EXPECT_EQ(message.FromFull().toStdString(), "\u00e9ric <jm@example.org>");
    EXPECT_EQ(message.CC().toStdString(), "D\u00f6ra Sm\u00edth <dora@x.org>, \"M\u00fcller, J\" <jm@y.org>");
}

TEST_F(MessageTest, RawEightBitHeadersReadInTheMessageCharset)
{
    // "Łódź" in UTF-8 holds the byte 0x81, which the 8-bit code page leaves unassigned.
    TMessage &message = fromSource("Subject: \xC5\x81\xC3\xB3\x64\xC5\xBA\n"
                                   "Content-Type: text/plain; charset=utf-8\n\nx\n");
    // The charset given for the body also decides how raw header bytes are read: seven bytes
    // become four characters here. The "d" is written \x64 because a plain d after \xB3 would be
    // taken as another hex digit of that escape.
    EXPECT_EQ(message.Subject(), QStringLiteral("Łódź"));
}

TEST_F(MessageTest, MessageWithoutToHasNoRecipientEntries)
{
    TMessage &message = fromSource("Subject: x\n\nbody\n");
    // Without a To header this is a single blank, not an empty string. A caller that wants to know
    // whether there is a recipient should ask RecipientAddresses() or FirstRecipient(), which do
    // come back empty and null.
    EXPECT_EQ(message.Recipient(), QStringLiteral(" "));
    EXPECT_EQ(message.RecipientAddresses(), QString());
    EXPECT_EQ(message.FirstRecipient(), nullptr);
    // Without a Message-ID header the item id stands in.
    EXPECT_EQ(message.MessageID(), QString::number(message.idItem()));
}

TEST_F(MessageTest, DatesFromDateAndReceivedHeaders)
{
    // The expected times are local ones, so the zone is pinned: Berlin is one hour ahead of UTC in
    // January and two in July. That is why 10:00 +0000 is expected as 11:00 in the winter case and
    // as 12:00 in the summer one.
    qrvltest::ScopedZone zone("Europe/Berlin");
    // A TDateTime counts days, with the time of day as the fraction, so a date and a time can
    // simply be added.
    const auto at = [](int y, int mo, int d, int h, int mi) {
        return qrvl::EncodeDate(y, mo, d) + qrvl::EncodeTime(h, mi);
    };
    struct Case
    {
        const char *Name;
        const char *Headers;
        TDateTime Created; // -1: about now
        TDateTime Sent;
        // Received headers stand newest first. In "three hops" the top one, 09:00 UTC, gives
        // Received at 10:00 local time, and the bottom one, 07:00 UTC, gives Sent and Created at
        // 08:00. A Date header alone fills Created and leaves Sent and Received at 0. The 1970
        // date gives way to the Received date.
        TDateTime Received;
    } cases[] = {
        {"date only", "Date: Mon, 15 Jan 2024 10:00:00 +0000\n", at(2024, 1, 15, 11, 0), 0, 0},
        {"summer date", "Date: Mon, 15 Jul 2024 10:00:00 +0000\n", at(2024, 7, 15, 12, 0), 0, 0},
        {"nothing", "Subject: x\n", -1, 0, 0},
        {"three hops",
         "Received: from c by d; Tue, 16 Jan 2024 09:00:00 +0000\n"
         "Received: from b by c; Tue, 16 Jan 2024 08:00:00 +0000\n"
         "Received: from a by b\n\tfor <x@y>; Tue, 16 Jan 2024 07:00:00 +0000 (UTC)\n",
         at(2024, 1, 16, 8, 0), at(2024, 1, 16, 8, 0), at(2024, 1, 16, 10, 0)},
        {"month name without semicolon", "Received: from a by b id 17 Tue, 16 Jul 2024 07:00:00 +0000\n",
         at(2024, 7, 16, 9, 0), at(2024, 7, 16, 9, 0), at(2024, 7, 16, 9, 0)},
        {"old date replaced",
         "Date: Thu, 1 Jan 1970 00:00:00 +0000\nReceived: by b; 2 Feb 2024 12:00:00 +0100\n",
         at(2024, 2, 2, 12, 0), at(2024, 2, 2, 12, 0), at(2024, 2, 2, 12, 0)},
    };
    for (const Case &c : cases) {
        // Taken before the message is built, so that "about now" has a lower bound. The window is
        // widened by one second at both ends to absorb rounding.
        const TDateTime before = NowDateTime();
        TMessage &message = fromSource(QByteArray(c.Headers) + "\nbody\n");
        // Times of day such as 11/24 have no exact value in a double, so the times are compared as
        // whole minutes.
        const auto minutes = [](TDateTime v) { return qRound64(v * qrvl::MinutesPerDay); };
        // A negative Created is the table's mark for "no date in the headers", where the time of
        // building is expected instead.
        if (c.Created < 0) {
            EXPECT_GE(message.Created(), before - 1.0 / qrvl::SecondsPerDay) << c.Name;
            EXPECT_LE(message.Created(), NowDateTime() + 1.0 / qrvl::SecondsPerDay) << c.Name;
        } else {
            EXPECT_EQ(minutes(message.Created()), minutes(c.Created)) << c.Name;
        }
        EXPECT_EQ(minutes(message.Sent()), minutes(c.Sent)) << c.Name;
        EXPECT_EQ(minutes(message.Received()), minutes(c.Received)) << c.Name;
    }
}

TEST_F(MessageTest, SizeAndBodyLengthFollowTheSource)
{
    TMessage &message = fromSource("Subject: x\n\n\nabc\nde\n");
    EXPECT_EQ(message.Size(), 10 + 2 + 2 + 2 + 5 + 4);
    // The letters of "abc" and "de", 3 + 2. Neither the empty first body line nor any line end
    // counts.
    EXPECT_EQ(message.BodyLength(), 5);
    // Building from source text counts as a change, so tests that look at Modified() later clear
    // it first.
    EXPECT_TRUE(message.Modified());
    ASSERT_EQ(message.Headers().Count(), 1);
    // The header lines stop at the first empty line. The second one belongs to the body.
    EXPECT_EQ(message.Headers()[0], QByteArray("Subject: x"));
}

TEST_F(MessageTest, PriorityValues)
{
    // The leading digit decides and text after it is ignored. The scale is not even: 1 to 5 become
    // 3, 2, 0, -1 and -2, so 1 is no result here. A digit out of range or a missing header gives
    // 0. A plain "Priority" header has no effect, not even when it comes before X-Priority.
    const struct
    {
        const char *Header;
        int Priority;
    } cases[] = {
        {"X-Priority: 1 (Highest)\n", 3},
        {"X-Priority: 2\n", 2},
        {"X-Priority:    3\n", 0},
        {"X-Priority: 4\n", -1},
        {"X-Priority: 5 (Lowest)\n", -2},
        {"Priority: urgent\n", 0},
        {"", 0},
        {"X-Priority: 9\n", 0},
        {"Priority: 1\nX-Priority: 5\n", -2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fromSource(QByteArray(c.Header) + "Subject: p\n\nx\n").Priority(), c.Priority) << c.Header;
}

TEST_F(MessageTest, ReferencesAndThreadID)
{
    // An id that is also in In-Reply-To is left out of References, so the first case keeps A@x and
    // B@x and drops C@x. The thread id is the first reference left, or else the In-Reply-To id, or
    // else empty. In the fourth case the sole reference is dropped this way, and the thread id
    // still comes out as A@x. Ids may be split by blanks, commas or folded lines, and a quoted
    // text stays one entry with its quotes.
    const struct
    {
        const char *Headers;
        QStringList References;
        const char *InReplyTo;
        const char *ThreadID;
    } cases[] = {
        {"References: <A@x> <B@x>\n <C@x>\nIn-Reply-To: <C@x>\n", {"A@x", "B@x"}, "C@x", "A@x"},
        {"In-Reply-To: <C@x>\n", {}, "C@x", "C@x"},
        {"References: <A@x>,<B@x>, \"q d\"\n", {"A@x", "B@x", "\"q d\""}, "", "A@x"},
        {"References: <A@x>\nIn-Reply-To: <A@x>\n", {}, "A@x", "A@x"},
        {"Subject: none\n", {}, "", ""},
    };
    for (const auto &c : cases) {
        TMessage &message = fromSource(QByteArray(c.Headers) + "\nx\n");
        EXPECT_EQ(message.References(), c.References) << c.Headers;
        EXPECT_EQ(message.InReplyTo(), QString::fromUtf8(c.InReplyTo)) << c.Headers;
        EXPECT_EQ(message.ThreadID(), QString::fromUtf8(c.ThreadID)) << c.Headers;
    }
}

TEST_F(MessageTest, HeaderLookupsOnReadHeaderLinesHoldNothingMore)
{
    // Header lines as the list's reads hand them over (the stored blob), for as many messages as
    // a painted and searched folder has read: a look-up must find its value in the kept text, not
    // leave a copy of every line behind in each message.
    const QByteArray header = crlf("From: Ann Example <ann@example.org>\n"
                                   "To: Bob Example <bob@example.org>,\n Carl Example <carl@example.org>\n"
                                   "Subject: Quarterly numbers\n"
                                   "Date: Tue, 15 Dec 2026 10:11:12 +0100\n"
                                   "Message-ID: <m1@example.org>\n"
                                   "References: <a@example.org>\n <b@example.org>\n"
                                   "Received: from mail.example.org\n\tby mx.example.org\n"
                                   "X-Mailer: Some mailer 1.0\n"
                                   "MIME-Version: 1.0\n"
                                   "Content-Type: text/plain; charset=utf-8\n");
    const QByteArray stored = qCompress(header).mid(4); // the zlib stream without Qt's length
    constexpr int Count = 500;
    std::vector<TMessage *> messages;
    // Runs to Count inclusive, so there are 501 messages. The extra one is used for the first
    // look-up and then taken out.
    for (int i = 0; i <= Count; ++i) {
        TMessage *message = list.AddNew();
        // Fails if the compressed bytes are not accepted. The later checks would mean nothing on
        // messages without headers.
        ASSERT_TRUE(message->SetStoredHeaders(stored, false));
        messages.push_back(message);
    }
    // One look-up in the header's own spelling, one in another case on a folded header, whose line
    // break and tab read as one blank, and one for a name that is absent and so has to pass over
    // every line.
    const auto lookUp = [](TMessage &Message) {
        EXPECT_EQ(Message.HeaderValue(QStringLiteral("Subject")), QStringLiteral("Quarterly numbers"));
        EXPECT_EQ(Message.HeaderValue(QStringLiteral("received")),
                  QStringLiteral("from mail.example.org by mx.example.org"));
        EXPECT_EQ(Message.HeaderValue(QStringLiteral("X-Missing")), QString());
    };
    // The first look-up of the process sets its converters up once.
    lookUp(*messages.back());
    // Its look-ups ran before the first measurement, so it must not count among the 500 that share
    // the growth.
    messages.pop_back();
    const size_t before = qrvltest::heapInUseBytes();
    for (TMessage *message : messages)
        lookUp(*message);
    // Converted before subtracting: the sizes are unsigned, and if the heap had shrunk, the
    // difference would wrap to a huge number instead of going below zero.
    const double held = double(qrvltest::heapInUseBytes()) - double(before);
    // Nothing is cached by these look-ups; a copy of the lines would hold more than the header's
    // 500 bytes again in every message.
    EXPECT_LT(held / Count, 64) << "bytes held a message after its look-ups";
    // Lists of values read in place as well.
    for (TMessage *message : messages)
        EXPECT_EQ(message->References(), (QStringList{"a@example.org", "b@example.org"}));
    // The header text must come back byte for byte, folds included, so the reads in place have not
    // altered the kept lines.
    for (TMessage *message : messages)
        EXPECT_EQ(message->Headers().Text(), header);
}

TEST_F(MessageTest, SourceChangeClearsCachedValues)
{
    // The reads that follow are part of the setup: they fill the values that the new source has to
    // clear. Without them the second round would pass even if nothing were ever dropped.
    TMessage &message = fromSource("Subject: one\nFrom: a@b.c\nMessage-ID: <1@x>\n\nfirst body\n");
    EXPECT_EQ(message.Subject(), QStringLiteral("one"));
    EXPECT_EQ(message.From(), QStringLiteral("a@b.c"));
    EXPECT_EQ(message.BodyText(), QStringLiteral("first body"));
    // Msg() is called here so that a parse of the old source exists when the source changes.
    EXPECT_EQ(message.Msg().Subject, QStringLiteral("one"));
    // SetSourceText() is given finished "\r\n" text, so the conversion is done here.
    message.SetSourceText(crlf("Subject: two\nFrom: c@d.e\nMessage-ID: <2@x>\n\nsecond body\n"));
    EXPECT_EQ(message.Subject(), QStringLiteral("two"));
    EXPECT_EQ(message.From(), QStringLiteral("c@d.e"));
    EXPECT_EQ(message.MessageID(), QStringLiteral("2@x"));
    EXPECT_EQ(message.BodyText(), QStringLiteral("second body"));
    // The parsed message follows the new source too.
    EXPECT_EQ(message.Msg().Subject, QStringLiteral("two"));
}

TEST_F(MessageTest, FlagsStrRoundTrip)
{
    // Tags are split by commas in the tag list and by blanks in the flag text. A blank inside a
    // tag is therefore written as "_": "My tag,Work" becomes "My_tag Work", and reading it back
    // turns the "_" into a blank again.
    TMessage &message = *list.AddNew();
    message.SetStatus(msReply);
    message.SetUnread(false);
    message.SetFlagged(true);
    message.LoadTags(QStringLiteral("My tag,Work"));
    EXPECT_EQ(message.FlagsStr(), QStringLiteral("\\Answered \\Flagged \\Seen My_tag Work"));

    TMessage &copy = *list.AddNew();
    // Set to the opposite of what is expected, so that the false below can come from nothing but
    // the \Seen in the text.
    copy.SetUnread(true);
    copy.SetFlagsStr(message.FlagsStr());
    EXPECT_EQ(copy.Status(), msReply);
    EXPECT_FALSE(copy.Unread());
    EXPECT_TRUE(copy.Flagged());
    EXPECT_EQ(copy.TagsRaw(), QStringLiteral("My tag,Work"));
    EXPECT_EQ(copy.FlagsStr(), message.FlagsStr());
}

TEST_F(MessageTest, FlagsStrKeywordCases)
{
    // Flag names match in any case, and \Answered wins over \Draft. Unread is the absence of
    // \Seen, so an empty text means new and unread. "$Forwarded", "encrypted", "DTAGx" and
    // "system_hamon" do not become tags, while "Junk" does. Quotes hold a tag with a blank
    // together, a tab separates like a blank, and the control character after "a" is dropped.
    const struct
    {
        const char *Text;
        TMessageStatus Status;
        bool Unread;
        bool Flagged;
        const char *Tags;
    } cases[] = {
        {"\\Seen $Forwarded encrypted Junk", msNew, false, false, "Junk"},
        {"\\DRAFT \\flagged", msDraft, true, true, ""},
        {"\\Answered \\Draft", msReply, true, false, ""},
        {"\\Recent \\Deleted \"two words\" DTAGx system_hamon", msNew, true, false, "two words"},
        {"\\Seen\ta\x01 b", msNew, false, false, "a,b"},
        {"", msNew, true, false, ""},
    };
    for (const auto &c : cases) {
        TMessage &message = *list.AddNew();
        // No case expects this tag, so each one also shows that SetFlagsStr() replaces the tags
        // rather than adding to them. The status is replaced too: a new message starts as msDraft,
        // yet a text without a status flag gives msNew.
        message.LoadTags(QStringLiteral("old"));
        message.SetFlagsStr(QString::fromUtf8(c.Text));
        EXPECT_EQ(message.Status(), c.Status) << c.Text;
        EXPECT_EQ(message.Unread(), c.Unread) << c.Text;
        EXPECT_EQ(message.Flagged(), c.Flagged) << c.Text;
        EXPECT_EQ(message.TagsRaw(), QString::fromUtf8(c.Tags)) << c.Text;
    }
}

TEST_F(MessageTest, ForwardedReportsAnsweredAndComesBackAsReply)
{
    TMessage &message = *list.AddNew();
    message.SetStatus(msForward);
    message.SetUnread(true);
    // A forwarded message reports the same bit as an answered one, and being unread it has no
    // other bit set. The flags cannot tell the two apart, so a round trip turns msForward into
    // msReply.
    EXPECT_EQ(message.Flags(), 1u << mfAnswered);
    message.SetFlags(message.Flags());
    EXPECT_EQ(message.Status(), msReply);
    EXPECT_TRUE(message.Unread());
}

TEST_F(MessageTest, SettersFollowTheChangeRule)
{
    TMessage &message = *list.AddNew();
    message.SetLastChanged(1000);
    // Cleared after the other setup, so that a true below can only come from the setters under
    // test.
    message.SetModified(false);
    // These three calls pass the values a new message already has: draft, not flagged, folder 0.
    // Setting an equal value must touch neither the modified mark nor the change time.
    message.SetStatus(msDraft); // unchanged
    message.SetFlagged(false);
    message.SetidFolder(0);
    EXPECT_FALSE(message.Modified());
    EXPECT_EQ(message.LastChanged(), 1000);
    message.SetidFolder(12);
    EXPECT_TRUE(message.Modified());
    // A real change also moves the change time forward from the value set above.
    EXPECT_GT(message.LastChanged(), 1000);
}

TEST_F(MessageTest, AccountChangeMarksParentForLookUp)
{
    // A change of account replaces the stored parent id with -1, whether it was 0, a real id or -1
    // already. Only -2 is kept as it is.
    const struct
    {
        qint64 Before;
        qint64 After;
    } cases[] = {{-2, -2}, {0, -1}, {42, -1}, {-1, -1}};
    for (const auto &c : cases) {
        TMessage &message = *list.AddNew();
        // Puts the parent id in directly, without SetidParent() and its check of which message is
        // later.
        message.LoadBaseFields(c.Before, AccessEverybody, AccessEverybody, 0);
        message.SetidAccount(100);
        // Reads the stored value as it stands, because the mark itself is what is checked here.
        EXPECT_EQ(message.RawidParent(), c.After) << c.Before;
        // The same account again changes nothing.
        message.LoadBaseFields(7, AccessEverybody, AccessEverybody, 0);
        // The account is already 100, so the parent 7 loaded just before must survive.
        message.SetidAccount(100);
        EXPECT_EQ(message.RawidParent(), 7);
    }
}

TEST_F(MessageTest, ReadReceiptRequestFiresOnce)
{
    int fired = 0;
    TMessage *firedFor = nullptr;
    list.OnMDNToBeSent = [&](TMessage *m) {
        ++fired;
        firedFor = m;
    };
    // The Received header matters here: it gives the message its Sent date, and without one no
    // receipt is asked for.
    const QByteArray withDNT = "Disposition-Notification-To: a@b.c\n"
                               "Received: by x; Mon, 15 Jan 2024 10:00:00 +0000\n\nbody\n";
    TMessage &message = fromSource(withDNT);
    // The request hangs on the change from unread to read. This line makes the first false a
    // change, and the second false is none, so the count stays at 1.
    message.SetUnread(true);
    message.SetUnread(false);
    message.SetUnread(false);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(firedFor, &message);

    // Already sent, no Sent date, no request: never.
    TMessage &sent = fromSource(withDNT);
    sent.SetMDNSent(true);
    // Without Date and Received headers Sent stays 0, so the request header alone is not enough.
    TMessage &undated = fromSource("Disposition-Notification-To: a@b.c\n\nbody\n");
    TMessage &plain = fromSource("Received: by x; Mon, 15 Jan 2024 10:00:00 +0000\n\nbody\n");
    // Each of the three lacks exactly one condition and goes through the same change from unread
    // to read that fired above.
    for (TMessage *m : {&sent, &undated, &plain}) {
        m->SetUnread(true);
        m->SetUnread(false);
    }
    EXPECT_EQ(fired, 1);
}

TEST_F(MessageTest, ParentRules)
{
    TMessage &older = *list.AddNew();
    TMessage &newer = *list.AddNew();
    // Created counts days, so the two messages are one day apart. The parent rule compares these
    // dates.
    older.SetCreated(45000);
    newer.SetCreated(45001);
    older.SetidParent(newer.idItem());
    EXPECT_EQ(older.idParent(), 0); // a later message cannot be the parent
    newer.SetidParent(older.idItem());
    EXPECT_EQ(newer.idParent(), older.idItem());
    newer.SetidParent(12345); // not loaded: taken as it is
    EXPECT_EQ(newer.idParent(), 12345);

    // Newest replies first orders the replies, never turns who answers whom around: the message
    // answered stays above its reply.
    list.ReverseThreads = true;
    // Names the newer message as first child of the older one. With reversed threads neither side
    // may be relinked: the older stays without a parent, and the newer keeps the 12345 set above.
    older.SetFirstChild(&newer);
    EXPECT_EQ(older.idParent(), 0);
    EXPECT_EQ(newer.idParent(), 12345);
}

TEST_F(MessageTest, FullLoadedAndFromInRecipients)
{
    // Header lines without the empty line that ends them count as headers only.
    EXPECT_FALSE(fromSource("Subject: headers only\nFrom: a@b.c\n").FullLoaded());
    EXPECT_TRUE(fromSource("Subject: x\n\nbody\n").FullLoaded());
    TMessage &stored = *list.AddNew();
    // This message has no source text, so the body length decides: 0 means the body is not loaded,
    // and 11 makes it full.
    EXPECT_FALSE(stored.FullLoaded());
    stored.SetBodyLength(11);
    EXPECT_TRUE(stored.FullLoaded());

    EXPECT_TRUE(fromSource("From: A <A@x.org>\nTo: b@y.org\nCc: a@X.ORG\n\nx\n").FromInRecipients());
    EXPECT_FALSE(fromSource("From: a@x.org\nTo: b@y.org\n\nx\n").FromInRecipients());
}

TEST_F(MessageTest, NoBreakRunsLeaveAttachmentBytesAlone)
{
    // Four no-break spaces, each the bytes C2 A0 in UTF-8. A run of exactly these eight bytes is
    // what the rewrite turns into a single blank.
    const QByteArray run = "\xC2\xA0\xC2\xA0\xC2\xA0\xC2\xA0";
    const QByteArray binary = "bin" + run + "ary\x00\xFF" + run + "end";
    // The run stands in a header, in a text part and in an attachment sent without base64. The
    // first two are to be rewritten and the third is not, so the rewrite has to follow the part
    // boundaries and types.
    const QByteArray source = "Subject: a" + run +
                              "b\n"
                              "Content-Type: multipart/mixed; boundary=\"XX\"\n\n"
                              "--XX\n"
                              "Content-Type: text/plain; charset=utf-8\n"
                              "Content-Transfer-Encoding: 8bit\n\n"
                              "one" +
                              run +
                              "two\n"
                              "--XX\n"
                              "Content-Type: application/octet-stream; name=\"b.bin\"\n"
                              "Content-Transfer-Encoding: binary\n\n" +
                              binary +
                              "\n"
                              "--XX--\n";
    TMessage &message = fromSource(source);
    EXPECT_EQ(message.Subject(), QStringLiteral("a b"));
    EXPECT_EQ(message.BodyText(), QStringLiteral("one two"));
    TIdMessage &msg = message.Msg();
    // The parts include the text part as well, so the attachment is found by its class. If there
    // were several, the last would win.
    TIdAttachmentMemory *attachment = nullptr;
    for (int i = 0; i < msg.MessageParts().Count(); ++i)
        if (auto *a = dynamic_cast<TIdAttachmentMemory *>(msg.MessageParts()[i]))
            attachment = a;
    ASSERT_NE(attachment, nullptr);
    // A NUL byte in a raw line is kept as a blank by the line list; everything else byte for byte.
    QByteArray expected = binary;
    expected.replace('\0', ' ');
    EXPECT_EQ(attachment->DataBytes(), expected);
}

TEST_F(MessageTest, NoBreakRunsAreFoundWhereverTheyStartInALine)
{
    // Lines where a search that looks for the run's first byte first could miss a run or find
    // one that is not there: a lone first byte before the run, the run at either end, a run cut
    // short by the line end, and runs longer than one.
    const QByteArray run = "\xC2\xA0\xC2\xA0\xC2\xA0\xC2\xA0";
    // Among the less obvious ones: five no-break spaces give one blank and leave the fifth in
    // place, while two full runs in a row give two blanks. Three spaces, or two and two with a
    // blank between, stay as they are. The last line holds characters that share the first byte C2
    // but not the second.
    const QList<QByteArray> lines = {
        run,
        run + "tail",
        "head" + run,
        "\xC2" + run + "x",
        "\xC2\xC2\xA0\xC2\xA0\xC2\xA0\xC2\xA0",
        "x\xC2\xA0\xC2\xA0\xC2\xA0\xC2",
        "x\xC2\xA0\xC2\xA0\xC2\xA0",
        "\xC2\xA0\xC2\xA0 \xC2\xA0\xC2\xA0",
        "a" + run +
            "\xC2\xA0"
            "b" +
            run + run,
        "plain \xC2\xAB text \xC2\xBB",
    };
    QByteArray source = "Subject: s\nContent-Type: text/plain; charset=utf-8\n\n";
    for (const QByteArray &line : lines)
        source += line + "\n";
    TMessage &message = fromSource(source);
    const QList<QByteArray> items = message.Source().Items();
    // QByteArray::replace() serves as the yardstick: it goes from left to right and does not look
    // again at bytes it has replaced, and the rewrite must agree with it on every line.
    for (const QByteArray &line : lines)
        EXPECT_TRUE(items.contains(QByteArray(line).replace(run, " "))) << line.toHex().toStdString();
}

TEST_F(MessageTest, NoBreakRunsInsideAnEnclosedMessageFollowItsParts)
{
    const QByteArray run = "\xC2\xA0\xC2\xA0\xC2\xA0\xC2\xA0";
    // An enclosed message brings its own headers, boundary and parts. The rewrite has to go down
    // into it: the inner subject and text part change, the inner image does not, and the inner
    // boundary must not be mixed up with the outer one.
    const QByteArray source = "Content-Type: multipart/mixed; boundary=\"O\"\n\n"
                              "--O\nContent-Type: message/rfc822\n\n"
                              "Subject: inner" +
                              run +
                              "x\n"
                              "Content-Type: multipart/mixed; boundary=\"I\"\n\n"
                              "--I\nContent-Type: image/png\nContent-Transfer-Encoding: 8bit\n\n"
                              "png" +
                              run +
                              "\n"
                              "--I\nContent-Type: text/plain\n\nt" +
                              run +
                              "t\n"
                              "--I--\n--O--\n";
    TMessage &message = fromSource(source);
    // Checked on the source lines rather than on a parse, since the source itself is what gets
    // rewritten.
    const QList<QByteArray> lines = message.Source().Items();
    EXPECT_TRUE(lines.contains("Subject: inner x"));
    EXPECT_TRUE(lines.contains("png" + run));
    EXPECT_TRUE(lines.contains("t t"));
}

TEST_F(MessageTest, NoBreakRunsByContentType)
{
    const QByteArray run = "\xC2\xA0\xC2\xA0\xC2\xA0\xC2\xA0";
    // A body with no content type is treated as text. A multipart body that contains no boundary
    // line has no text part, so its lines stay as they are.
    const struct
    {
        const char *ContentType;
        bool Rewritten;
    } cases[] = {
        {"", true},
        {"Content-Type: text/plain; charset=utf-8\n", true},
        {"Content-Type: text/html\n", true},
        {"Content-Type: application/octet-stream\nContent-Transfer-Encoding: binary\n", false},
        {"Content-Type: image/jpeg\nContent-Transfer-Encoding: 8bit\n", false},
        {"Content-Type: multipart/mixed; boundary=Q\n", false}, // preamble without parts
    };
    for (const auto &c : cases) {
        TMessage &message =
            fromSource("Subject: s" + run + "\n" + QByteArray(c.ContentType) + "\nx" + run + "y\n");
        const QList<QByteArray> lines = message.Source().Items();
        // The header is rewritten whatever the type of the body. The run ends the line, so its
        // blank is left as the last character.
        EXPECT_EQ(lines.first(), QByteArray("Subject: s ")) << c.ContentType;
        EXPECT_EQ(lines.last(), c.Rewritten ? QByteArray("x y") : "x" + run + "y") << c.ContentType;
    }
}

TEST_F(MessageTest, NoBreakRunsInAPartWithoutHeaderEnd)
{
    // The attachment's headers run straight into its bytes, with no empty line between.
    const QByteArray run = "\xC2\xA0\xC2\xA0\xC2\xA0\xC2\xA0";
    TMessage &message = fromSource("Content-Type: multipart/mixed; boundary=Z\n\n"
                                   "--Z\nContent-Type: application/octet-stream\nbin" +
                                   run +
                                   "\n"
                                   "--Z\nContent-Type: text/plain\n\nt" +
                                   run + "t\n--Z--\n");
    // The type is already known from the Content-Type line, so the bytes after it are left alone
    // even though the headers never end. The text part after the next boundary is still found and
    // rewritten.
    const QList<QByteArray> lines = message.Source().Items();
    EXPECT_TRUE(lines.contains("bin" + run));
    EXPECT_TRUE(lines.contains("t t"));
}

// A subject edited here replaces the Subject header's own lines and nothing else: other headers
// keep their spelling and folding, the body (with a "Subject:" line in it) stays.
TEST_F(MessageTest, ASubjectEditReplacesOnlyTheSubjectHeader)
{
    // Shared by all cases, with lines that a careless search or rewrite would hit: a header whose
    // name ends in "Subject", a folded address list with a comma inside quotes, and a body line
    // that looks like a subject header.
    const QByteArray rest = "Message-ID: <s@example.org>\n"
                            "X-Subject: not this one\n"
                            "To: a@example.org,\n \"B, C\" <bc@example.org>\n"
                            "\n"
                            "Subject: in the body\n";
    // The new line takes the place of the old one, with all its folded lines, and is spelled
    // "Subject" even where the old name was in lower case. With no old line it goes to the end of
    // the headers, before the empty line. Text outside ASCII is written as an encoded word, and an
    // empty subject removes the header.
    const struct
    {
        const char *Name;
        QByteArray Source;
        QString Subject;
        QByteArray Expected;
    } cases[] = {
        {"folded", "From: a@x.org\nSubject: an old\n\tfolded subject\n" + rest, QStringLiteral("new one"),
         "From: a@x.org\nSubject: new one\n" + rest},
        {"lower case name", "subject: old\nFrom: a@x.org\n" + rest, QStringLiteral("new"),
         "Subject: new\nFrom: a@x.org\n" + rest},
        {"none yet", "From: a@x.org\n" + rest, QStringLiteral("added"),
         "From: a@x.org\nMessage-ID: <s@example.org>\nX-Subject: not this one\n"
         "To: a@example.org,\n \"B, C\" <bc@example.org>\nSubject: added\n\nSubject: in the body\n"},
        {"not ASCII", "Subject: old\n" + rest, QStringLiteral("Gr\u00FC\u00DFe"),
         "Subject: =?UTF-8?B?R3LDvMOfZQ==?=\n" + rest},
        {"emptied", "Subject: old\nFrom: a@x.org\n" + rest, QString(), "From: a@x.org\n" + rest},
    };
    for (const auto &c : cases) {
        TMessage &message = fromSource(c.Source);
        // Building from source has already marked the message modified. Without this the check at
        // the end of the loop would hold even if SetSubject() marked nothing.
        message.SetModified(false);
        message.SetSubject(c.Subject);
        // Compares the complete source, so any other header that was refolded, moved or respelled
        // shows up as well.
        EXPECT_EQ(message.Source().Text().toStdString(), crlf(c.Expected).toStdString()) << c.Name;
        EXPECT_EQ(message.Subject(), c.Subject) << c.Name;
        EXPECT_TRUE(message.ChangedHere()) << c.Name;
        EXPECT_TRUE(message.Modified()) << c.Name;
    }
    // The same subject again changes nothing and marks nothing.
    TMessage &same = fromSource("Subject: same\n" + rest);
    same.SetSubject(QStringLiteral("same"));
    EXPECT_FALSE(same.ChangedHere());
}

// An attached file goes out with the type the system's MIME database gives its name and bytes, as
// the recipient's mail program reads it; only what the database does not know is octet-stream.
TEST_F(MessageTest, AttachedFilesGoOutWithTheirMediaType)
{
    // "scan" has no extension and is known by its bytes alone. "letter.docx" begins with the same
    // four bytes as the zip file, so its name has to decide. Data with zero bytes is given with
    // its length, because a QByteArray made from a bare literal would end at the first zero.
    struct
    {
        const char *name;
        QByteArray data;
        const char *type;
    } const cases[] = {
        {"report.pdf", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<<>>\nendobj\n", "application/pdf"},
        {"scan", "%PDF-1.7\n1 0 obj\n<<>>\nendobj\n", "application/pdf"},
        {"photos.zip", QByteArray("PK\x03\x04\x14\x00\x00\x00\x08\x00", 10) + QByteArray(20, '\0'),
         "application/zip"},
        {"logo.png", QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR", 16) + QByteArray(13, '\0'),
         "image/png"},
        {"notes.txt", "meeting at ten\n", "text/plain"},
        {"letter.docx", QByteArray("PK\x03\x04\x14\x00\x06\x00", 8) + QByteArray(22, '\0'),
         "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {"data.qqq9", QByteArray("\x00\x01\x02\xff\xfe", 5), "application/octet-stream"},
    };
    TMessage &message = *list.AddNew();
    message.SetBodyText(QStringLiteral("see attached"));
    for (const auto &c : cases) {
        TAttachment *a = message.Attachments().AddNew();
        a->SetFileName(QString::fromLatin1(c.name));
        a->SetData(c.data);
    }
    // Has to run before Msg() is saved: it carries the attachments added above over into the
    // parsed message.
    message.LoadAttachmentsToMessage();
    const QByteArray text = message.Msg().SaveToBytes();
    // A second, independent reader: Python's email package parses the bytes and prints name, type
    // and decoded size of each attachment in message order.
    const QByteArray python = mimetest::RunPython(
        QStringLiteral("import sys, email, email.policy\n"
                       "m = email.message_from_bytes(sys.stdin.buffer.read(), policy=email.policy.default)\n"
                       "for p in m.iter_attachments():\n"
                       "    print(p.get_filename(), p.get_content_type(), len(p.get_content()))\n"),
        text);
    QStringList expected;
    // For the text file Python counts characters, not bytes. "meeting at ten\n" is 15 of either,
    // but a text with other than ASCII letters would need a different expected number.
    for (const auto &c : cases)
        expected +=
            QStringLiteral("%1 %2 %3").arg(QLatin1String(c.name), QLatin1String(c.type)).arg(c.data.size());
    // Python's output ends in a line end, which would otherwise add an empty entry at the end of
    // the list.
    EXPECT_EQ(QString::fromUtf8(python).split(u'\n', Qt::SkipEmptyParts), expected);
}

TEST_F(MessageTest, AssignCopiesTheMessage)
{
    TMessage &source =
        fromSource("Subject: s\nMessage-ID: <m@x>\nReceived: by x; Mon, 15 Jan 2024 10:00:00 +0000\n"
                   "\nbody\n");
    source.SetidFolder(5);
    source.SetidAccount(101);
    // Set to forwarded on purpose of the check below, where the copy comes out as msReply.
    source.SetStatus(msForward);
    source.SetFlagged(true);
    source.SetUnread(false);
    source.SetCharSet(QStringLiteral("ISO-8859-2"));
    source.SetPGPFlags(3);
    source.LoadTags(QStringLiteral("A,B"));
    TMessage &copy = *list.AddNew();
    // Set to the opposite of the source's value, so that the later false must have been copied.
    copy.SetUnread(true);
    copy.Assign(source);
    // Assign() copies the content but leaves the copy its own id, so the two remain separate
    // items.
    EXPECT_NE(copy.idItem(), source.idItem());
    EXPECT_EQ(copy.idFolder(), 5);
    EXPECT_EQ(copy.idAccount(), 101);
    EXPECT_EQ(copy.Source().Text(), source.Source().Text());
    EXPECT_EQ(copy.Subject(), QStringLiteral("s"));
    EXPECT_EQ(copy.Status(), msReply); // through the flag text
    EXPECT_TRUE(copy.Flagged());
    EXPECT_FALSE(copy.Unread());
    // Charset and PGP flags have no place in the flag text that the status goes through, so they
    // are checked on their own.
    EXPECT_EQ(copy.CharSet(), QStringLiteral("ISO-8859-2"));
    EXPECT_EQ(copy.PGPFlags(), 3u);
    EXPECT_EQ(copy.TagsRaw(), QStringLiteral("A,B"));
    EXPECT_EQ(copy.Sent(), source.Sent());
    EXPECT_EQ(copy.MessageID(), QStringLiteral("m@x"));
}

TEST_F(MessageTest, ResetDropsSourceAndBody)
{
    TMessage &message = fromSource("Subject: s\n\nbody\n");
    // Reading the body text first gives Reset() something to drop. The last check of the test asks
    // for it again.
    EXPECT_EQ(message.BodyText(), QStringLiteral("body"));
    // Cleared so that the later check shows that neither Reset() nor the reads after it mark the
    // message as changed.
    message.SetModified(false);
    message.Reset();
    EXPECT_FALSE(message.HasMsg());
    // The message has a size, so its header lines are looked for in storage again (none here:
    // one empty line marks the read as done) and no source can be rebuilt.
    ASSERT_EQ(message.Headers().Count(), 1);
    EXPECT_TRUE(message.Headers()[0].isEmpty());
    EXPECT_TRUE(message.Source().IsEmpty());
    EXPECT_FALSE(message.Modified());
    EXPECT_EQ(message.BodyText(), QString());
}

TEST_F(MessageTest, FullTextLines)
{
    // The labels compared below, such as "From: " and "Sent: ", are English, so the English texts
    // must be in place before FullText() is called.
    EnglishTexts texts;
    TMessage &message = fromSource("From: a@b.c\nTo: d@e.f\nCc: g@h.i\nSubject: Topic\n"
                                   "Received: by x; Mon, 15 Jan 2024 10:00:00 +0000\n\nThe body\n");
    const QStringList lines = message.FullText().split(QStringLiteral("\r\n"));
    // Four address and date lines, the subject, an empty line and the body. The order is that of
    // FullText(), not of the source, where the subject stands before the date. The count is
    // asserted because the lines are then read by index.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], QStringLiteral("From: a@b.c"));
    EXPECT_EQ(lines[1], QStringLiteral("To: d@e.f"));
    EXPECT_EQ(lines[2], QStringLiteral("Cc: g@h.i"));
    // Only the label is compared, not the way the date is written.
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("Sent: "))) << lines[3].toStdString();
    EXPECT_EQ(lines[4], QStringLiteral("Subject: Topic"));
    EXPECT_EQ(lines[5], QString());
    EXPECT_EQ(lines[6], QStringLiteral("The body"));

    TMessage &draft = fromSource("From: a@b.c\nSubject: Draft\n\nx\n");
    // With no send date the line shows the creation date under another label. It is at index 2
    // here, one earlier than above, because the message has no Cc line.
    draft.SetSent(0);
    EXPECT_TRUE(draft.FullText().split(QStringLiteral("\r\n"))[2].startsWith(QStringLiteral("Created: ")));
    // Scheduled for later: the text of a pending send and the send time.
    draft.SetSent(NowDateTime() + 2);
    const QString scheduled = draft.FullText().split(QStringLiteral("\r\n"))[2];
    EXPECT_TRUE(scheduled.startsWith(LangText(6240) + u' ')) << scheduled.toStdString();
    // If the text were missing, the prefix checked above would shrink to a single blank, so it is
    // checked to be there.
    EXPECT_FALSE(LangText(6240).isEmpty());
}

// A stored message whose blobs are given by the test, for the lazy reads behind Headers, Source
// and BodyText.
class BlobMessage : public TMessage
{
public:
    using TMessage::TMessage;
    QByteArray Headers_;
    QByteArray Body_;
    QByteArray BodyText_;
    // The column names in the order they were asked for. Tests use it to prove that a blob was not
    // read, or was read just once.
    QStringList Reads;

protected:
    QByteArray ReadBlob(const QString &Column) override
    {
        // Noted before the value is chosen, so a read that returns an empty blob counts too.
        Reads += Column;
        if (Column == QLatin1String("Headers"))
            return Headers_;
        if (Column == QLatin1String("Body"))
            return Body_;
        // Any column other than the two above gets the body text.
        return BodyText_;
    }
};

TEST_F(MessageTest, StoredBlobsAreReadOnFirstUse)
{
    // Made directly with the list as its argument instead of through AddNew(), because the list
    // would create a plain TMessage without these blobs.
    BlobMessage message(&list);
    message.Headers_ = "Subject: stored\r\nFrom: a@b.c\r\n";
    message.Body_ = "stored body\r\n";
    // Without a size there is nothing stored to read.
    EXPECT_TRUE(message.Headers().IsEmpty());
    // Asking for the headers must not even try a read while the size is 0.
    EXPECT_TRUE(message.Reads.isEmpty());

    // A size above 0 tells the message that something is stored, and the same call to Headers()
    // now reads it.
    message.SetSize(100);
    message.SetModified(false);
    EXPECT_EQ(message.Headers().Count(), 2);
    // The empty line between headers and body is in neither blob. It is put in when the source is
    // joined.
    EXPECT_EQ(message.Source().Text(), QByteArray("Subject: stored\r\nFrom: a@b.c\r\n\r\nstored body\r\n"));
    EXPECT_FALSE(message.Modified()); // filling from storage is no change
    EXPECT_EQ(message.Subject(), QStringLiteral("stored"));
    EXPECT_EQ(message.BodyText(), QStringLiteral("stored body"));

    BlobMessage missing(&list);
    missing.SetSize(5);
    EXPECT_EQ(missing.Headers().Count(), 1); // one empty line: not read again
    EXPECT_EQ(missing.Headers().Count(), 1);
    // Headers() was called twice, but the empty blob was asked for once: the one empty line stands
    // for "already looked".
    EXPECT_EQ(missing.Reads.count(QStringLiteral("Headers")), 1);
    EXPECT_TRUE(missing.Source().IsEmpty());

    BlobMessage withText(&list);
    // No size is set, yet the stored body text is still read and decoded as UTF-8. The last letter
    // is a literal of its own because an "e" right after \x9F would be taken as part of the
    // escape.
    withText.BodyText_ = "Gr\xC3\xBC\xC3\x9F"
                         "e";
    EXPECT_EQ(withText.BodyText(), QStringLiteral("Grüße"));
}

TEST_F(MessageTest, StorageIsRefusedUntilItExists)
{
    TMessage &message = *list.AddNew();
    // A refused store is reported by an exception, not by a return value, so callers have to be
    // ready to catch it.
    EXPECT_THROW(message.Store(false), EMessageStorage);
}

} // namespace
