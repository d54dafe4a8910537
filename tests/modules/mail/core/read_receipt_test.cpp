// Read receipts: who answers (the shown account, else the identity the read message was written
// to, else the default account), the wording with its six values in order and its line length,
// and the receipt's form read back by the message reader and after a store.

#include "modules/mail/core/read_receipt.h"

#include "tests/modules/mail/mail_view_fixture.h"

#include "app/core/language.h"
#include "mail/mime/charsets.h"
#include "mail/mime/message.h"
#include "mail/mime/message_parts.h"
#include "mail/model/mail_identities.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace MailReceipt;

namespace {

// The message being answered. The encoded subject shows whether the receipt decodes it, and the
// body line must not turn up in the receipt's headers part. Lines end in CR LF, which
// rcptWithSubject relies on to find the end of a header.
const QByteArray rcptTestSource = "Received: from relay.example.org by mx.example.net; Mon, 14 Dec 2026 "
                                  "09:30:00 +0000\r\n"
                                  "From: Ann Sender <ann@example.org>\r\n"
                                  "To: Bob Reader <Bob@B.example>\r\n"
                                  "Subject: =?utf-8?q?Quarterly_numbers_=C3=BC?=\r\n"
                                  "Date: Mon, 14 Dec 2026 09:29:00 +0000\r\n"
                                  "Message-ID: <orig-42@example.org>\r\n"
                                  "Disposition-Notification-To: Ann Sender <ann@example.org>\r\n"
                                  "\r\n"
                                  "Please read me.\r\n";

// Works on a copy, replacing everything from the subject's name up to its line end. Subject goes
// in as raw header bytes, so text beyond ASCII has to be passed already encoded.
QByteArray rcptWithSubject(const QByteArray &Subject)
{
    QByteArray source = rcptTestSource;
    const qsizetype at = source.indexOf("Subject: ");
    const qsizetype end = source.indexOf("\r\n", at);
    return source.replace(at, end - at, "Subject: " + Subject);
}

// Gives each test stored accounts and identities, a fixed clock and helpers to read a receipt
// back. Rows go into the database first and the account list is loaded afterwards, because the
// sender choice works on that loaded list. Receipts are checked both as bytes, for exact header
// spelling, and as a parsed message, for their content.
class ReadReceiptTest : public mailviewtest::MailViewDatabaseTest
{
protected:
    // A stored identity of the account; Default makes it the account's own.
    qint32 identity(TMailAccount &Account, const QString &Name, const QString &Email, bool Default)
    {
        // The list is local to this call, so callers get the identity's id and not the object.
        TMailIdentityList list(fresh.get(), Account.idAccount());
        TMailIdentity *id = list.AddNew();
        id->SetUserName(Name);
        id->SetEmail(Email);
        id->Store(false);
        // The identity is stored before the account refers to it, so the stored account does not
        // name a row that is still to be written.
        if (Default) {
            Account.SetidIdentity(id->idIdentity());
            Account.Store(false);
        }
        return id->idIdentity();
    }
    // The identity of a new account "B" as the account's own, through the sender choice.
    TMailIdentity &ownIdentity(const QString &Name, const QString &Email)
    {
        TMailAccount &b = storedAccount(QStringLiteral("B"));
        identity(b, Name, Email, true);
        // Loaded only now, after the identity has been stored, so that the list contains it.
        m_senders = std::make_unique<TMailAccountList>(fresh.get());
        m_senders->LoadAll();
        // With B as the shown account the first rule decides, so an empty To and no default
        // account are enough. The reference points into m_senders: it ends with the test, and a
        // second call in the same test would replace the list behind it.
        return *ChooseReceiptSender(*m_senders, b.idAccount(), QString(), 0).Identity;
    }
    void TearDown() override
    {
        // The list was built on the fixture's database, so it has to go before the base class
        // cleans up.
        m_senders.reset();
        MailViewDatabaseTest::TearDown();
    }
    // The message comes from List, so List has to outlive the returned pointer.
    TMessage *readMessage(TMessageList &List, const QByteArray &Source = rcptTestSource)
    {
        TMessage *message = List.AddNew();
        message->SetSourceText(Source);
        return message;
    }
    // The receipt as its bytes, read back by the message reader.
    void parse(TMessage &Receipt, TIdMessage &Parsed, QByteArray &Bytes)
    {
        Bytes = Receipt.Msg().SaveToBytes();
        Parsed.LoadFromBytes(Bytes);
    }
    // A part's content as text: the reader keeps types it does not know as files.
    static QString partText(TIdMessagePart *Part)
    {
        // The body lines are joined again and turned back into bytes before they are decoded as
        // UTF-8. A null part or one of another type gives an empty string.
        if (auto *text = dynamic_cast<TIdText *>(Part))
            return QString::fromUtf8(NarrowToRawBytes(text->Body().join(QStringLiteral("\r\n"))));
        if (auto *file = dynamic_cast<TIdAttachmentMemory *>(Part))
            return QString::fromUtf8(file->DataBytes());
        return QString();
    }
    std::unique_ptr<TMailAccountList> m_senders;
    // A fixed time and zone keep the expected texts independent of the machine. The time lies two
    // days after the message's date, so a mix-up of sent and read time shows.
    const TReceiptClock clock{qrvl::EncodeDate(2026, 12, 16) + qrvl::EncodeTime(15, 4, 5),
                              QStringLiteral("CET")};
};

TEST_F(ReadReceiptTest, TheShownAccountAnswersElseTheIdentityWrittenToElseTheDefaultAccount)
{
    TMailAccount &a = storedAccount(QStringLiteral("A"));
    TMailAccount &b = storedAccount(QStringLiteral("B"));
    TMailAccount &c = storedAccount(QStringLiteral("C")); // no identity at all
    const qint32 ownA = identity(a, QStringLiteral("Al"), QStringLiteral("al@a.example"), true);
    const qint32 ownB = identity(b, QStringLiteral("Bea"), QStringLiteral("bea@b.example"), true);
    // B's second identity is not its default. A result of bob therefore proves a match by address,
    // while ownB proves the fallback to the account's own identity.
    const qint32 bob = identity(b, QStringLiteral("Bob Reader"), QStringLiteral("bob@b.example"), false);
    const struct
    {
        const char *Name;
        qint32 Current, Default;
        const char *To;
        qint32 Account, Identity; // -1: the new, unstored default identity
    } cases[] = {
        {"shown account, though the To names B", a.idAccount(), c.idAccount(), "Bob Reader <Bob@B.example>",
         a.idAccount(), ownA},
        {"global folders: the identity written to", GlobalFoldersAccountID, a.idAccount(),
         "Bob Reader <Bob@B.example>", b.idAccount(), bob},
        {"no account shown", 0, a.idAccount(), "bob@b.example, someone@else.example", b.idAccount(), bob},
        {"All Inboxes is no account of its own", AllInboxesAccountID, a.idAccount(), "BOB@b.example",
         b.idAccount(), bob},
        {"nothing matches: the default account", GlobalFoldersAccountID, b.idAccount(),
         "Nobody <nobody@else.example>", b.idAccount(), ownB},
        {"an empty To matches no empty identity", 0, c.idAccount(), "", c.idAccount(), -1},
        {"a default account without identity gets one", GlobalFoldersAccountID, c.idAccount(), "x@y.example",
         c.idAccount(), -1},
        {"no default account: the first real one", 0, 0, "x@y.example", a.idAccount(), ownA},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.Name);
        // Loaded anew for each row, because choosing C creates an identity in memory that a later
        // row must not find.
        TMailAccountList list(fresh.get());
        list.LoadAll();
        const TReceiptSender sender =
            ChooseReceiptSender(list, t.Current, QString::fromLatin1(t.To), t.Default);
        ASSERT_TRUE(sender.Account && sender.Identity);
        EXPECT_EQ(sender.Account->idAccount(), t.Account);
        if (t.Identity > 0) {
            EXPECT_EQ(sender.Identity->idIdentity(), t.Identity);
        } else {
            // The new identity has no address yet but already belongs to C. This is also why an
            // empty To must not be matched against an empty address.
            EXPECT_EQ(sender.Identity->Email(), QString());
            EXPECT_EQ(sender.Identity->idAccount(), c.idAccount());
        }
    }
    // With no account at all the result holds a null account, which callers have to expect.
    TMailAccountList empty(fresh.get());
    EXPECT_EQ(ChooseReceiptSender(empty, 0, QStringLiteral("x@y.example"), 0).Account, nullptr);
}

TEST_F(ReadReceiptTest, TheTextTakesItsSixValuesInOrderAndNeverFillsAValueAgain)
{
    const TDateTime sent = qrvl::EncodeDate(2026, 12, 14) + qrvl::EncodeTime(9, 30);
    // The carriage return and the line feed each become a blank, hence the two blanks in the
    // expected subject. The %s stays in the value as ordinary text.
    const QStringList values = ReceiptTextValues(QStringLiteral("Costs %s\r\nBcc: x"), sent,
                                                 QStringLiteral("Bea <bea@b.example>"), clock);
    ASSERT_EQ(values, QStringList({QStringLiteral("Costs %s  Bcc: x"), ReceiptDateTimeText(sent),
                                   QStringLiteral("CET"), QStringLiteral("Bea <bea@b.example>"),
                                   ReceiptDateTimeText(clock.Now), QStringLiteral("CET")}));
    // If both times gave the same text, the comparison above could not tell the second value from
    // the fifth.
    EXPECT_NE(ReceiptDateTimeText(sent), ReceiptDateTimeText(clock.Now));

    // The first value contains a marker itself; filling the text by repeated search and replace
    // would put V2 into it.
    const QStringList marked = {QStringLiteral("V1 %s"), QStringLiteral("V2"), QStringLiteral("V3"),
                                QStringLiteral("V4"),    QStringLiteral("V5"), QStringLiteral("V6")};
    // Builds the expected text one marker at a time. Each value's % is hidden as # so that the
    // next search cannot hit it, and is restored at the end. This needs a language text with six
    // markers and no # of its own.
    QString expected = LangText(6661);
    for (const QString &value : marked)
        expected.replace(expected.indexOf(QLatin1String("%s")), 2, QString(value).replace(u'%', u'#'));
    expected.replace(u'#', u'%');
    const QString text = ReceiptText(marked);
    EXPECT_EQ(text, WrapReceiptLines(expected));
    qsizetype at = 0;
    for (const QString &value : marked) {
        // The search starts behind the previous value, so a value in the wrong place fails as well
        // as a missing one, for which indexOf gives -1.
        const qsizetype next = text.indexOf(value, at);
        ASSERT_GE(next, at) << value.toStdString();
        at = next + value.size();
    }
    // The one marker left is the one inside the first value; the six of the language text are used
    // up.
    EXPECT_EQ(text.count(QLatin1String("%s")), 1);
}

TEST_F(ReadReceiptTest, NoLineIsLongerThanTheLimit)
{
    const QString longWord(120, u'x');
    // This pictograph takes two UTF-16 units, so a cut at a fixed position could fall between the
    // two halves.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const struct
    {
        const char *Name;
        QString Text;
    } cases[] = {
        {"words", QStringLiteral("word ").repeated(60)},
        {"one long word", longWord},
        {"a long word after a short one", QStringLiteral("a ") + longWord + QStringLiteral(" b")},
        {"pictographs", emoji.repeated(100)},
        {"breaks of every kind", QStringLiteral("one\rtwo\nthree\r\n") + QStringLiteral("ab ").repeated(40)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString wrapped = WrapReceiptLines(c.Text);
        QString joined;
        for (const QString &line : wrapped.split(QStringLiteral("\r\n"))) {
            // The limit counts UTF-16 units, not visible characters.
            EXPECT_LE(line.size(), ReceiptLineLength) << line.toStdString();
            // A line ending in a high surrogate would mean that a pair was torn apart, leaving two
            // broken characters.
            ASSERT_FALSE(!line.isEmpty() && line.back().isHighSurrogate());
            joined += line;
        }
        // Wrapping may move or drop blanks and line breaks but no other character, so both sides
        // are compared without them.
        QString plain = c.Text;
        plain.remove(u' ').remove(u'\r').remove(u'\n');
        EXPECT_EQ(joined.remove(u' '), plain);
        // Finds a carriage return without a line feed or the reverse; single breaks in the input
        // must have become full CR LF pairs.
        EXPECT_FALSE(wrapped.contains(QRegularExpression(QStringLiteral("\r(?!\n)|(?<!\r)\n"))));
    }

    // Through the whole receipt: a long subject and long names.
    const TMailIdentity &own = ownIdentity(
        QStringLiteral("Bartholomew Maximilian Reader-Featherstonehaugh of the Long Names Department"),
        QStringLiteral("bartholomew.featherstonehaugh@long-department.example"));
    TMessageList messages(fresh.get());
    // The subject has 160 characters of short words, then a word of 100 letters, then an encoded
    // ü, so wrapping at blanks and cutting inside a word are both put to work.
    TMessage *read = readMessage(messages, rcptWithSubject(QByteArray("Minutes ").repeated(20) +
                                                           QByteArray(100, 'z') + " =?utf-8?q?=C3=BC?= end"));
    TMessage *receipt = messages.AddNew();
    BuildReadReceipt(*receipt, *read, own, clock);
    TIdMessage parsed;
    QByteArray bytes;
    parse(*receipt, parsed, bytes);
    ASSERT_EQ(parsed.MessageParts().Count(), 3);
    const QString human = partText(parsed.MessageParts()[0]);
    EXPECT_TRUE(human.contains(QString::fromUtf8("\xC3\xBC end"))) << human.toStdString();
    // The long word may have been cut by the wrapping, so the line breaks are taken out before it
    // is looked for.
    EXPECT_TRUE(QString(human).remove(QStringLiteral("\r\n")).contains(QString(100, u'z')));
    EXPECT_TRUE(human.contains(QStringLiteral("Featherstonehaugh")));
    for (const QString &line : human.split(QStringLiteral("\r\n")))
        EXPECT_LE(line.size(), ReceiptLineLength) << line.toStdString();
}

TEST_F(ReadReceiptTest, TheReceiptIsAReportOfThreePartsThatStaysWholeWhenStored)
{
    const TMailIdentity &own = ownIdentity(QStringLiteral("Bob Reader"), QStringLiteral("bob@b.example"));
    TMessageList messages(fresh.get());
    TMessage *read = readMessage(messages);
    TMessage *receipt = messages.AddNew();
    // Fills the receipt in memory only; it reaches the database with the Store call further down.
    BuildReadReceipt(*receipt, *read, own, clock);

    TIdMessage parsed;
    QByteArray bytes;
    parse(*receipt, parsed, bytes);
    EXPECT_TRUE(bytes.contains("Content-Type: multipart/report; report-type=disposition-notification;"))
        << bytes.toStdString();
    EXPECT_EQ(parsed.From().Text(), QStringLiteral("Bob Reader <bob@b.example>"));
    ASSERT_EQ(parsed.Recipients().Count(), 1);
    EXPECT_EQ(parsed.Recipients()[0]->Address, QStringLiteral("ann@example.org"));
    EXPECT_EQ(parsed.Subject, QString::fromUtf8("Read - Quarterly numbers \xC3\xBC"));
    // The Message-ID joins the receipt's item id with the domain of the answering address, so the
    // receipt must have its id before it is built.
    EXPECT_EQ(parsed.MsgId(), QStringLiteral("<%1@b.example>").arg(receipt->idItem()));
    // Naming the original's Message-ID lets mail programs put the receipt into the same thread.
    EXPECT_EQ(parsed.References, QStringLiteral("<orig-42@example.org>"));
    EXPECT_TRUE(bytes.contains("Date: " + DateTimeToInternetStr(clock.Now).toLatin1()));

    ASSERT_EQ(parsed.MessageParts().Count(), 3);
    TIdMessagePart *human = parsed.MessageParts()[0];
    EXPECT_EQ(human->ContentType(), QStringLiteral("text/plain"));
    EXPECT_EQ(human->CharSet.toUpper(), QStringLiteral("UTF-8"));
    EXPECT_EQ(human->ContentTransfer(), QStringLiteral("8bit"));
    const QString words = partText(human);
    EXPECT_TRUE(words.contains(QString::fromUtf8("Subject: Quarterly numbers \xC3\xBC")))
        << words.toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("Bob Reader <bob@b.example> on ") +
                               ReceiptDateTimeText(clock.Now) + QStringLiteral(" (CET)")))
        << words.toStdString();

    EXPECT_TRUE(bytes.contains("Content-Type: message/disposition-notification;name=\"MDNPart2.txt\"\r\n"));
    EXPECT_TRUE(bytes.contains("Content-Type: text/rfc822-headers;name=\"MDNPart3.txt\"\r\n"));
    TIdMessagePart *notification = parsed.MessageParts()[1];
    EXPECT_EQ(notification->ContentTransfer(), QStringLiteral("7bit"));
    EXPECT_TRUE(notification->ContentDisposition().startsWith(QLatin1String("inline")));
    // Empty lines around the fields are ignored, but the whole list is compared, so an additional
    // or reordered field fails.
    QStringList lines = partText(notification).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_EQ(lines,
              QStringList({QStringLiteral("Final-Recipient: rfc822;bob@b.example"),
                           QStringLiteral("Original-Message-ID: <orig-42@example.org>"),
                           QStringLiteral("Disposition: manual-action/MDN-sent-manually; displayed")}));
    const QString headers = partText(parsed.MessageParts()[2]);
    EXPECT_TRUE(
        headers.contains(QStringLiteral("Disposition-Notification-To: Ann Sender <ann@example.org>")));
    EXPECT_TRUE(headers.contains(QStringLiteral("Message-ID: <orig-42@example.org>")));
    // The third part gives back the original's headers only, not its body.
    EXPECT_FALSE(headers.contains(QStringLiteral("Please read me")));

    // Stored in an Outbox and loaded again: no part is taken out as a file.
    TMailAccount &b = *m_senders->FindAccount(own.idAccount());
    receipt->SetidAccount(b.idAccount());
    receipt->SetidFolder(b.GetSpecialFolders(mftOutbox));
    receipt->Store(false, true, false);
    // A second list reads the message from the database, so the checks below do not see the object
    // still in memory.
    TMessageList again(fresh.get());
    again.Load(QString::number(receipt->idItem()));
    ASSERT_EQ(again.Count(), 1);
    TMessage &stored = *again.Get(0);
    EXPECT_TRUE(stored.IsReadReport());
    EXPECT_EQ(stored.Subject(), QString::fromUtf8("Read - Quarterly numbers \xC3\xBC"));
    EXPECT_EQ(stored.Msg().MessageParts().Count(), 3);
    EXPECT_TRUE(stored.SourceFull().contains("Disposition: manual-action/MDN-sent-manually; displayed"));
}

TEST_F(ReadReceiptTest, AnEmptySubjectLeavesTheSeparatorAndHeaderTextCannotAddHeaders)
{
    const TMailIdentity &own = ownIdentity(QStringLiteral("Bob"), QStringLiteral("bob@b.example"));
    const struct
    {
        const char *Name;
        QByteArray Subject, Expected;
    } cases[] = {
        {"empty", "", "Read - "},
        {"a line break decoded",
         "=?utf-8?q?Hi=0D=0ABcc:_eve@evil.example?=", "Read - Hi  Bcc: eve@evil.example"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TMessageList messages(fresh.get());
        TMessage *read = readMessage(messages, rcptWithSubject(c.Subject));
        TMessage *receipt = messages.AddNew();
        BuildReadReceipt(*receipt, *read, own, clock);
        EXPECT_EQ(receipt->Msg().Subject, QString::fromLatin1(c.Expected));
        TIdMessage parsed;
        QByteArray bytes;
        parse(*receipt, parsed, bytes);
        // Only the bytes before the first empty line are searched, because the body quotes the
        // subject too.
        const QByteArray head = bytes.left(bytes.indexOf("\r\n\r\n"));
        EXPECT_FALSE(head.contains("\nBcc:")) << head.toStdString();
        EXPECT_EQ(parsed.BccList().Count(), 0);
        // Compared without the final blank, since a blank at the end of a header line need not
        // survive being read back.
        EXPECT_TRUE(parsed.Subject.startsWith(QLatin1String("Read -"))) << parsed.Subject.toStdString();
    }
}

TEST_F(ReadReceiptTest, TheRecipientsAreTheAddressesTheRequestNames)
{
    const struct
    {
        const char *Name;
        QByteArray Header;
        // Names are expected decoded, and a bare address has an empty one. For "<>" both lists are
        // empty, so there is no recipient with an empty address.
        QStringList Names, Addresses;
    } cases[] = {
        {"one", "Ann <ann@example.org>", {"Ann"}, {"ann@example.org"}},
        {"encoded name", "=?utf-8?q?J=C3=BCrgen?= <j@example.org>", {"J\u00fcrgen"}, {"j@example.org"}},
        {"two", "a@example.org, b@example.org", {"", ""}, {"a@example.org", "b@example.org"}},
        {"nothing usable", "<>", {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TMessageList messages(fresh.get());
        QByteArray source = rcptTestSource;
        source.replace("Disposition-Notification-To: Ann Sender <ann@example.org>",
                       "Disposition-Notification-To: " + c.Header);
        TMessage *read = readMessage(messages, source);
        TIdEMailAddressList list;
        // The recipients come as one text, which the address list splits again; that way names and
        // addresses can be compared separately.
        list.SetEMailAddresses(ReceiptRecipients(*read));
        QStringList names, addresses;
        for (qsizetype i = 0; i < list.Count(); ++i) {
            names << list[i]->Name;
            addresses << list[i]->Address;
        }
        EXPECT_EQ(names, c.Names);
        EXPECT_EQ(addresses, c.Addresses);
    }
}

} // namespace
