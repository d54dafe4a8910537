// Mail of a data file: items rebuilt as internet messages (headers as received or made from the
// item, recipients, plain, HTML and RTF bodies, attachments, inline pictures), the two
// "Received:" lines and the date rule, and whole runs into a real database's mail account.
#include "exchange/importexport/outlook/outlook_import_run.h"
#include "exchange/importexport/outlook/outlook_mail.h"
#include "tests/exchange/importexport/outlook/cancelling_window.h"
#include "tests/exchange/importexport/outlook/memory_store.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "db/database.h"
#include "items/modules/contacts.h"
#include "mail/mime/message.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_utils.h"
#include "mail/model/message_list.h"
#include "tests/items/english_texts.h"
#include "tests/items/fresh_database.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// The parts are UTC as they stand. Use Local for the program's own time values, which are in local
// time.
QDateTime Utc(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0)
{
    return QDateTime(QDate(y, m, d), QTime(hh, mm, ss), Qt::UTC);
}

TDateTime Local(const QDateTime &Utc)
{
    return qrvl::QDateTimeToDateTime(Utc.toLocalTime());
}

// A compressed body that holds only literals, as a writer may store it.
QByteArray LiteralRtf(const QByteArray &Rtf)
{
    QByteArray Body;
    // Each group of up to eight bytes is led by a flag byte; zero says that all of the group are
    // literals. 20 bytes of RTF make groups of 8, 8 and 4, so 23 bytes.
    for (qsizetype i = 0; i < Rtf.size(); i += 8)
        Body += char(0) + Rtf.mid(i, 8);
    QByteArray H(16, '\0');
    // The first field counts what follows it: the body and the other 12 bytes of the 16-byte
    // header. For a body of 23 bytes that is 35. The second field is the size before packing, and
    // the last four bytes stay zero.
    qToLittleEndian<quint32>(quint32(Body.size() + 12), H.data());
    qToLittleEndian<quint32>(quint32(Rtf.size()), H.data() + 4);
    memcpy(H.data() + 8, "LZFu", 4);
    return H + Body;
}

// The content fields describe the message as it once travelled, a single us-ascii text, and do not
// fit the rebuilt body, so the export has to replace them. There is no blind copy here either; it
// exists only in the item's recipients.
const char ReceivedHeaders[] =
    "Received: from mx.example.org by in.example.net; Mon, 3 Mar 2031 09:00:00 +0000\r\n"
    "From: Ada Lovelace <ada@example.org>\r\n"
    "To: Bob <bob@example.net>\r\n"
    "Subject: Engine notes\r\n"
    "Date: Mon, 3 Mar 2031 08:59:00 +0000\r\n"
    "Message-ID: <notes-1@example.org>\r\n"
    "MIME-Version: 1.0\r\n"
    "Content-Type: text/plain; charset=us-ascii\r\n"
    "\r\n";

// Received mail: plain and HTML bodies, a picture the HTML shows, a document, a blind copy.
std::shared_ptr<MemoryMessage> ReceivedMail()
{
    auto M = std::make_shared<MemoryMessage>();
    // The plain body is Unicode text while the HTML is bytes in code page 1252, where \xe9 is the
    // accented e. One line starts with a dot, which mail transport treats specially. The PDF bytes
    // contain a zero, so their length of 11 is given; without it they would end there.
    M->Set(PR_MESSAGE_CLASS_W, TOutlookValue::Text("IPM.Note"))
        .Set(PR_SUBJECT_W, TOutlookValue::Text("Engine notes"))
        .Set(PR_TRANSPORT_MESSAGE_HEADERS_W, TOutlookValue::Text(QString::fromLatin1(ReceivedHeaders)))
        .Set(PR_BODY_W, TOutlookValue::Text(QStringLiteral("Plain caf\u00e9\r\n.dot line\r\n")))
        .Set(PR_HTML, TOutlookValue::Binary("<p>HTML caf\xe9<img src=\"cid:pic1@x\"></p>"))
        .Set(PR_INTERNET_CPID, TOutlookValue::Long(1252))
        .Set(PR_MESSAGE_DELIVERY_TIME, TOutlookValue::Time(Utc(2031, 3, 3, 9, 0, 5)))
        .Set(PR_CLIENT_SUBMIT_TIME, TOutlookValue::Time(Utc(2031, 3, 3, 8, 59)))
        .Set(PR_LAST_MODIFICATION_TIME, TOutlookValue::Time(Utc(2031, 3, 4)))
        .Recipient(TOutlookRecipient::To, "Bob", "bob@example.net")
        .Recipient(TOutlookRecipient::Bcc, "Hidden", "hidden@example.net")
        .Attach({"pic.png", "image/png", "pic1@x", false, QByteArray("\x89PNG\r\n\x1a\n", 8)})
        .Attach({"plan.pdf", "application/pdf", {}, false, QByteArray("%PDF-1.4 \x00\xff", 11)});
    return M;
}

// Mail sent from the file: headers from the item, To/Cc/Bcc, an RTF body only.
std::shared_ptr<MemoryMessage> SentMail()
{
    auto M = std::make_shared<MemoryMessage>();
    // There are no transport headers, so the header has to be built from these properties. The
    // sender has a directory address and an internet address, one recipient has no name, and
    // submission lies one second before delivery so that the two times can be told apart.
    M->Set(PR_MESSAGE_CLASS_W, TOutlookValue::Text("IPM.Note"))
        .Set(PR_SUBJECT_W, TOutlookValue::Text(QStringLiteral("Gr\u00fc\u00dfe")))
        .Set(PR_SENT_REPRESENTING_NAME_W, TOutlookValue::Text("Ann Owner"))
        .Set(PR_SENT_REPRESENTING_EMAIL_ADDRESS_W, TOutlookValue::Text("/O=EXCHANGE/CN=ANN"))
        .Set(PR_SENT_REPRESENTING_SMTP_ADDRESS_W, TOutlookValue::Text("ann@example.org"))
        .Set(PR_INTERNET_MESSAGE_ID_W, TOutlookValue::Text("<sent-2@example.org>"))
        .Set(PR_IN_REPLY_TO_ID_W, TOutlookValue::Text("<notes-1@example.org>"))
        .Set(PR_IMPORTANCE, TOutlookValue::Long(2))
        .Set(PR_RTF_COMPRESSED,
             TOutlookValue::Binary(LiteralRtf("{\\rtf1\\ansi Line one\\par Line caf\\'e9}")))
        .Set(PR_MESSAGE_DELIVERY_TIME, TOutlookValue::Time(Utc(2031, 3, 5, 10, 0, 1)))
        .Set(PR_CLIENT_SUBMIT_TIME, TOutlookValue::Time(Utc(2031, 3, 5, 10, 0, 0)))
        .Set(PR_LAST_MODIFICATION_TIME, TOutlookValue::Time(Utc(2031, 3, 6)))
        .Recipient(TOutlookRecipient::To, "Bob", "bob@example.net")
        .Recipient(TOutlookRecipient::To, "", "carol@example.net")
        .Recipient(TOutlookRecipient::Cc, QStringLiteral("D\u00f6ra"), "dora@example.net")
        .Recipient(TOutlookRecipient::Bcc, "Eve", "eve@example.net");
    return M;
}

// A draft: no submit time and so no date of its own; an HTML body only.
std::shared_ptr<MemoryMessage> Draft(const QString &Subject)
{
    auto M = std::make_shared<MemoryMessage>();
    // The delivery time (7 March) and the last change (8 March) differ, so a test can see which of
    // them became the message's date.
    M->Set(PR_MESSAGE_CLASS_W, TOutlookValue::Text("IPM.Note"))
        .Set(PR_SUBJECT_W, TOutlookValue::Text(Subject))
        .Set(PR_HTML, TOutlookValue::Binary("<b>draft</b>"))
        .Set(PR_MESSAGE_DELIVERY_TIME, TOutlookValue::Time(Utc(2031, 3, 7, 12)))
        .Set(PR_LAST_MODIFICATION_TIME, TOutlookValue::Time(Utc(2031, 3, 8, 14, 30)))
        .Recipient(TOutlookRecipient::To, "Bob", "bob@example.net");
    return M;
}

// Returns the first text part whose type begins with Type; parameters such as a charset may follow
// it. Null is also the result for a message with a single body, which may have no parts. The part
// belongs to M, so it must not be used after M is gone.
const TIdText *TextPart(const TIdMessage &M, const QString &Type)
{
    for (int i = 0; i < M.MessageParts().Count(); ++i)
        if (auto *T = dynamic_cast<const TIdText *>(M.MessageParts()[i]);
            T && T->ContentType().startsWith(Type))
            return T;
    return nullptr;
}

// Compares the whole file name, case included. As with TextPart, the result belongs to M and is
// null when nothing fits.
const TIdAttachmentMemory *AttachmentPart(const TIdMessage &M, const QString &FileName)
{
    for (int i = 0; i < M.MessageParts().Count(); ++i)
        if (auto *A = dynamic_cast<const TIdAttachmentMemory *>(M.MessageParts()[i]);
            A && A->FileName == FileName)
            return A;
    return nullptr;
}

// "name <address>" entries joined by "; ", the name left out when empty.
QString Addresses(TIdEMailAddressList &List)
{
    QStringList Out;
    for (int i = 0; i < List.Count(); ++i)
        Out << (List[i]->Name.isEmpty() ? QString() : List[i]->Name + u' ') + u'<' + List[i]->Address + u'>';
    return Out.join(QStringLiteral("; "));
}

TEST(OutlookMailMime, ReceivedMailKeepsItsHeadersAndGetsTheRebuiltBody)
{
    const QByteArray Mime = OutlookMailToMime(*ReceivedMail());
    EXPECT_TRUE(Mime.startsWith("Received: from mx.example.org")) << Mime.constData();
    EXPECT_EQ(Mime.count("Content-Type: text/plain; charset=us-ascii"), 0) << "the old body field is gone";
    // Searching with the line break in front counts header lines only. One is left, although the
    // received headers brought one of their own.
    EXPECT_EQ(Mime.count("\r\nMIME-Version:"), 1);
    TIdMessage Back;
    // Parsing the result with the program's own reader checks its structure without fixing the
    // exact bytes, such as the boundaries between parts.
    Back.LoadFromBytes(Mime);
    EXPECT_EQ(Back.Subject, QStringLiteral("Engine notes"));
    EXPECT_EQ(Back.From().Address, QStringLiteral("ada@example.org"));
    EXPECT_EQ(Addresses(Back.Recipients()), QStringLiteral("Bob <bob@example.net>"));
    EXPECT_EQ(Addresses(Back.BccList()), QStringLiteral("Hidden <hidden@example.net>"))
        << "blind copies are kept";
    EXPECT_EQ(Back.MsgId(), QStringLiteral("<notes-1@example.org>"));
    EXPECT_TRUE(Back.ContentType().startsWith(u"multipart/mixed")) << Back.ContentType().toStdString();

    // mixed: related (alternative (plain, html), picture), document.
    const struct
    {
        const char *type;
        // Index of the enclosing part in the same flat list, or -1 at the top level. The picture
        // has parent 0, so it sits in the related part beside the HTML that shows it, while the
        // PDF sits outside.
        int parent;
    } Tree[] = {{"multipart/related", -1}, {"multipart/alternative", 0}, {"text/plain", 1}, {"text/html", 1},
                {"image/png", 0},          {"application/pdf", -1}};
    // Must hold before the loop, which indexes Tree by the number of parts actually found.
    ASSERT_EQ(Back.MessageParts().Count(), int(std::size(Tree))) << Mime.constData();
    for (int i = 0; i < Back.MessageParts().Count(); ++i) {
        EXPECT_TRUE(Back.MessageParts()[i]->ContentType().startsWith(QLatin1String(Tree[i].type))) << i;
        EXPECT_EQ(Back.MessageParts()[i]->ParentPart, Tree[i].parent) << i;
    }
    const TIdText *Plain = TextPart(Back, "text/plain");
    ASSERT_NE(Plain, nullptr);
    EXPECT_EQ(Plain->CharSet.toLower(), QStringLiteral("utf-8"));
    // The body lines are undecoded, with one character for each byte, so the accented e appears as
    // the two UTF-8 bytes c3 a9. The leading dot must come back single.
    EXPECT_EQ(Plain->Body(), (QStringList{QString::fromLatin1("Plain caf\xc3\xa9"), ".dot line"}));
    const TIdText *Html = TextPart(Back, "text/html");
    ASSERT_NE(Html, nullptr);
    // The HTML keeps its own code page and its bytes; it is not converted to UTF-8 like the plain
    // text.
    EXPECT_EQ(Html->CharSet.toLower(), QStringLiteral("windows-1252"));
    EXPECT_EQ(Html->Body().join(""), QString::fromLatin1("<p>HTML caf\xe9<img src=\"cid:pic1@x\"></p>"));
    const TIdAttachmentMemory *Picture = AttachmentPart(Back, "pic.png");
    ASSERT_NE(Picture, nullptr);
    // The item holds the id bare, the mail header puts it in angle brackets. Since the HTML refers
    // to that id, the picture is marked inline, unlike the PDF below.
    EXPECT_EQ(Picture->ContentID(), QStringLiteral("<pic1@x>"));
    EXPECT_TRUE(Picture->ContentDisposition().startsWith(u"inline"));
    EXPECT_EQ(Picture->DataBytes(), QByteArray("\x89PNG\r\n\x1a\n", 8));
    const TIdAttachmentMemory *Document = AttachmentPart(Back, "plan.pdf");
    ASSERT_NE(Document, nullptr);
    EXPECT_TRUE(Document->ContentDisposition().startsWith(u"attachment"));
    EXPECT_EQ(Document->DataBytes(), QByteArray("%PDF-1.4 \x00\xff", 11));
}

TEST(OutlookMailMime, ReceivedMailWithOneBodyGetsOneSetOfBodyFields)
{
    auto Mail = std::make_shared<MemoryMessage>();
    Mail->Set(PR_TRANSPORT_MESSAGE_HEADERS_W, TOutlookValue::Text(QString::fromLatin1(ReceivedHeaders)))
        .Set(PR_BODY_W, TOutlookValue::Text(QStringLiteral("Gr\u00fc\u00dfe")));
    const QByteArray Mime = OutlookMailToMime(*Mail);
    const qsizetype HeaderEnd = Mime.indexOf("\r\n\r\n");
    ASSERT_GT(HeaderEnd, 0);
    // Two bytes more than the position found, so that the last header line keeps its line break
    // and can match the patterns below.
    const QByteArray Header = Mime.left(HeaderEnd + 2);
    EXPECT_EQ(Header.count("\r\nMIME-Version: 1.0\r\n"), 1) << Mime.constData();
    EXPECT_EQ(Header.count("\r\nContent-Type: "), 1) << Mime.constData();
    EXPECT_EQ(Header.count("us-ascii"), 0) << Mime.constData();
    TIdMessage Back;
    Back.LoadFromBytes(Mime);
    EXPECT_EQ(Back.Subject, QStringLiteral("Engine notes"));
    const TIdText *Plain = TextPart(Back, "text/plain");
    // With only one body the message may have no separate parts; the text is then in the message
    // itself.
    const QStringList Body = Plain ? Plain->Body() : Back.Body();
    // The literal is split because a hex escape takes all hex digits that follow: \x9f directly
    // before the e would be read as \x9fe.
    EXPECT_EQ(Body, QStringList{QString::fromLatin1("Gr\xc3\xbc\xc3\x9f"
                                                    "e")})
        << Mime.constData();
}

TEST(OutlookMailMime, AttachedMailBecomesAMessageFileAndDeepNestingStops)
{
    auto Inner = std::make_shared<MemoryMessage>();
    // No delivery time, headers or message class: an attached mail has to be written from what
    // little it holds. Both body lines start with dots, which must be neither doubled nor lost.
    Inner->Set(PR_SUBJECT_W, TOutlookValue::Text("Forwarded"))
        .Set(PR_SENDER_NAME_W, TOutlookValue::Text("Carol"))
        .Set(PR_SENDER_EMAIL_ADDRESS_W, TOutlookValue::Text("carol@example.net"))
        .Set(PR_BODY_W, TOutlookValue::Text(".starts with a dot\r\n.."))
        .Recipient(TOutlookRecipient::To, "Bob", "bob@example.net");
    auto Outer = SentMail();
    Outer->AttachMessage(Inner);
    TIdMessage Back;
    Back.LoadFromBytes(OutlookMailToMime(*Outer));
    // The file name is made from the subject of the attached mail.
    const TIdAttachmentMemory *Attached = AttachmentPart(Back, "Forwarded.eml");
    ASSERT_NE(Attached, nullptr);
    EXPECT_TRUE(Attached->ContentType().startsWith(u"message/rfc822"));
    TIdMessage Mail;
    // The attachment's data is itself a whole message, so the same reader can open it.
    Mail.LoadFromBytes(Attached->DataBytes());
    EXPECT_EQ(Mail.Subject, QStringLiteral("Forwarded"));
    EXPECT_EQ(Mail.From().Address, QStringLiteral("carol@example.net"));
    EXPECT_EQ(Mail.Body(), (QStringList{".starts with a dot", ".."})) << Attached->DataBytes().constData();

    // Mail in mail, twenty deep: the levels below the limit are written, the rest stay empty.
    auto Chain = std::make_shared<MemoryMessage>();
    Chain->Set(PR_SUBJECT_W, TOutlookValue::Text("level 20"));
    // Built from the inside out: each round wraps the chain in a new message. At the end Chain is
    // level 0, holding level 1 and so on down to level 20.
    for (int Level = 19; Level >= 0; --Level) {
        auto Up = std::make_shared<MemoryMessage>();
        Up->Set(PR_SUBJECT_W, TOutlookValue::Text(QStringLiteral("level %1").arg(Level)))
            .AttachMessage(Chain);
        Chain = Up;
    }
    QByteArray Text = OutlookMailToMime(*Chain);
    int Depth = 0;
    for (;;) {
        TIdMessage Level;
        Level.LoadFromBytes(Text);
        // Each message must be the one expected at this depth, so a skipped level would show here
        // and not only in the final count.
        EXPECT_EQ(Level.Subject, QStringLiteral("level %1").arg(Depth));
        const TIdAttachmentMemory *Next =
            AttachmentPart(Level, QStringLiteral("level %1.eml").arg(Depth + 1));
        // Past the limit the attachment may be missing or present without data; either ends the
        // walk.
        if (!Next || Next->DataBytes().isEmpty())
            break;
        // Taken before the round ends, because Next points into Level, which is destroyed then.
        Text = Next->DataBytes();
        ++Depth;
    }
    // Eight steps down from level 0, so levels 0 to 8 have content and level 9 has none.
    EXPECT_EQ(Depth, 8);
}

TEST(OutlookMailMime, SentMailTakesItsHeadersFromTheItem)
{
    TIdMessage Back;
    Back.LoadFromBytes(OutlookMailToMime(*SentMail()));
    EXPECT_EQ(Back.Subject, QStringLiteral("Gr\u00fc\u00dfe"));
    EXPECT_EQ(Back.From().Name, QStringLiteral("Ann Owner"));
    EXPECT_EQ(Back.From().Address, QStringLiteral("ann@example.org"))
        << "the internet address, not the directory's";
    EXPECT_EQ(Addresses(Back.Recipients()), QStringLiteral("Bob <bob@example.net>; <carol@example.net>"));
    EXPECT_EQ(Addresses(Back.CCList()), QStringLiteral("D\u00f6ra <dora@example.net>"));
    EXPECT_EQ(Addresses(Back.BccList()), QStringLiteral("Eve <eve@example.net>"));
    EXPECT_EQ(Back.MsgId(), QStringLiteral("<sent-2@example.org>"));
    EXPECT_EQ(Back.InReplyTo(), QStringLiteral("<notes-1@example.org>"));
    EXPECT_EQ(Back.Priority, mpHigh);
    // The submit time, 10:00:00, and not the delivery one second later.
    EXPECT_EQ(qrvl::DateTimeToQDateTime(Back.Date).toUTC(), Utc(2031, 3, 5, 10, 0, 0));
    // The item has only RTF, which is turned into plain text with \par as the line break; no
    // multipart is needed for one body without attachments.
    EXPECT_TRUE(Back.ContentType().startsWith(u"text/plain")) << Back.ContentType().toStdString();
    EXPECT_EQ(Back.CharSet.toLower(), QStringLiteral("utf-8"));
    EXPECT_EQ(Back.Body(), (QStringList{"Line one", QString::fromLatin1("Line caf\xc3\xa9")}));
}

TEST(OutlookMailMime, ReceivedLinesAndTheDateRule)
{
    auto Unsent = Draft("never delivered");
    // An empty value stands in for a removed property: Prop then returns the same as if it had
    // never been set.
    Unsent->Set(PR_MESSAGE_DELIVERY_TIME, TOutlookValue());
    const struct
    {
        const char *name;
        std::shared_ptr<MemoryMessage> item;
        QDateTime delivered, submitted; // invalid: the item has no such time
        QString date;                   // the Date line put in front; empty: the message has its own
    } Cases[] = {
        {"received", ReceivedMail(), Utc(2031, 3, 3, 9, 0, 5), Utc(2031, 3, 3, 8, 59), {}},
        {"sent", SentMail(), Utc(2031, 3, 5, 10, 0, 1), Utc(2031, 3, 5, 10), {}},
        {"draft", Draft("d"), Utc(2031, 3, 7, 12), {}, OutlookInternetDate(Local(Utc(2031, 3, 8, 14, 30)))},
        {"undelivered", Unsent, {}, {}, OutlookInternetDate(Local(Utc(2031, 3, 8, 14, 30)))},
    };
    for (const auto &C : Cases) {
        const QByteArray Source = OutlookMailSource(*C.item);
        QList<QByteArray> Front;
        // Delivery comes first because the newest Received line stands on top, and readers take
        // the topmost one as the arrival.
        for (const QDateTime &Time : {C.delivered, C.submitted})
            if (Time.isValid())
                Front << "Received: " + OutlookInternetDate(Local(Time)).toLatin1();
        // Only the two items without a submit time get this line. Its value is their last change,
        // 8 March 14:30, even for the draft that has a delivery time.
        if (!C.date.isEmpty())
            Front << "Date: " + C.date.toLatin1();
        // Splitting at \n leaves the \r on each line, hence the "\r" added in the comparison.
        const QList<QByteArray> Lines = Source.split('\n');
        // Strictly greater, since the line after the front ones is read below as well.
        ASSERT_GT(Lines.size(), Front.size()) << C.name;
        for (qsizetype i = 0; i < Front.size(); ++i)
            EXPECT_EQ(Lines[i], Front[i] + "\r") << C.name << " line " << i;
        // Matches the lines that the export puts in front, with a weekday right after the colon
        // and a two-digit day. The mail's own "Received: from ..." does not match, so it may
        // follow.
        const QRegularExpression OurLine(QStringLiteral("^(Received|Date): [A-Z][a-z]{2}, \\d\\d "));
        EXPECT_FALSE(OurLine.match(QString::fromLatin1(Lines[Front.size()])).hasMatch())
            << C.name << ": nothing more in front";
        EXPECT_FALSE(FindRawHeaderValueInText("Date", Source).isEmpty()) << C.name;
        // The search for "\nDate:" misses a Date on the very first line, which is what the
        // undelivered item has, so that place is counted separately.
        EXPECT_EQ(Source.count("\nDate:") + int(Source.startsWith("Date:")), 1) << C.name << " one date only";
    }
}

TEST(OutlookMailMime, InternetDateHasTwoDigitDaysAndTheOffsetOfItsDate)
{
    // One date in winter and one in summer: in a zone with daylight saving time their offsets
    // differ, and each must be written with its own.
    for (const QDateTime &When : {Utc(2031, 1, 5, 7, 8, 9), Utc(2031, 7, 5, 23, 59, 59)}) {
        const TDateTime L = Local(When);
        const QString Text = OutlookInternetDate(L);
        EXPECT_TRUE(
            QRegularExpression("^[A-Z][a-z]{2}, \\d\\d [A-Z][a-z]{2} \\d{4} \\d\\d:\\d\\d:\\d\\d [+-]\\d{4}$")
                .match(Text)
                .hasMatch())
            << Text.toStdString();
        // Reading the text back must give the same instant to the second, which fails if the
        // offset does not belong to the date.
        EXPECT_EQ(qrvl::DateTimeToQDateTime(InternetDateToLocal(Text)).toUTC(), When) << Text.toStdString();
    }
    // The day is padded to 05. Noon UTC keeps the date the same in most time zones.
    EXPECT_TRUE(OutlookInternetDate(Local(Utc(2031, 1, 5, 12))).startsWith("Sun, 05 Jan 2031"));
}

class OutlookMailImport : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        // Kept so that TearDown can put the global factory back after a test has replaced it.
        m_factory = StatusWindowFactory;
        TMailAccountList Accounts(fresh.get());
        TMailAccount *Account = Accounts.AddNew();
        Account->SetName("Home");
        // The default folders let the import find places for Inbox, Sent Items and Drafts, while
        // Projects has to be made.
        Account->CreateDefaultFolders();
        Account->Store(false);
        Account->StoreFolders(false);
        // Read after Store, once the account has been written.
        idAccount = Account->idAccount();
    }
    void TearDown() override
    {
        StatusWindowFactory = m_factory;
        FreshDatabaseTest::TearDown();
    }

    // Top (a mail that stays out), Inbox, Sent Items, Drafts, Projects\2024 (new folders).
    std::shared_ptr<MemoryFolder> Tree()
    {
        auto Top = std::make_shared<MemoryFolder>("Top of Personal Folders");
        auto Deleted = std::make_shared<MemoryFolder>("Deleted Items");
        auto Inbox = std::make_shared<MemoryFolder>("Inbox");
        Inbox->Add(ReceivedMail());
        auto Sent = std::make_shared<MemoryFolder>("Sent Items");
        Sent->Add(SentMail());
        auto Drafts = std::make_shared<MemoryFolder>("Drafts");
        Drafts->Add(Draft("Draft one"));
        auto Projects = std::make_shared<MemoryFolder>("Projects");
        auto Year = std::make_shared<MemoryFolder>("2024");
        Year->Add(Draft("Project mail"));
        Projects->AddFolder(Year);
        auto Contacts = std::make_shared<MemoryFolder>("Contacts");
        // Lies beside the mail so that a run for contacts and mail together has something of both
        // kinds to store and to take back.
        auto Person = std::make_shared<MemoryMessage>();
        Person->Set(PR_MESSAGE_CLASS_W, TOutlookValue::Text("IPM.Contact"))
            .Set(0x3A11001F, TOutlookValue::Text("Hopper"));
        Contacts->Add(Person);
        // Directly in the top folder, which has no counterpart among the account's folders; this
        // one mail is not imported.
        Top->Add(Draft("In the top folder"));
        Top->AddFolder(Deleted)
            .AddFolder(Inbox)
            .AddFolder(Sent)
            .AddFolder(Drafts)
            .AddFolder(Projects)
            .AddFolder(Contacts);
        return Top;
    }

    // The account's folders as stored, by path.
    std::unique_ptr<TMailAccountList> Reload(qint32 id)
    {
        // A new list each time, so that folders come from the database and not from objects a test
        // has changed.
        auto List = std::make_unique<TMailAccountList>(fresh.get());
        List->Load(id, true);
        List->LoadFolders();
        return List;
    }
    // Zero when either the account or the folder is missing. Only the id is handed out, because
    // the folder found belongs to the list, which ends with this call.
    qint64 FolderId(qint32 Account, const QString &Path)
    {
        auto List = Reload(Account);
        if (List->Count() == 0)
            return 0;
        TMailFolder *F = List->Get(0)->FindFolder(Path, u'\\', false, QString(), nullptr);
        return F ? F->idItem() : 0;
    }
    int MessageCount()
    {
        // Counts over all accounts, so mail put under a wrong account would show as well.
        return fresh->ReadFieldAsInteger(QStringLiteral("select count(*) from MessageView"));
    }
    int FolderCount()
    {
        return fresh->ReadFieldAsInteger(QStringLiteral("select count(*) from MailFolderView"));
    }
    int ContactCount()
    {
        TContactList Contacts(fresh.get(), false, false, false);
        Contacts.LoadAll();
        return Contacts.Count();
    }

    EnglishTexts english;
    qint32 idAccount = 0;
    std::function<std::unique_ptr<IStatusWindow>()> m_factory;
};

TEST_F(OutlookMailImport, StoresEachFolderIntoTheAccountFolderOfItsPath)
{
    const int Before = MessageCount();
    MemoryStore Store(Tree());
    // The date range 0 to 0 would leave nothing over if it applied to mail; these messages of 2031
    // are stored all the same.
    ASSERT_TRUE(RunOutlookImport(Store, *fresh, OutlookMail, 0, 0, idAccount));
    // One mail each from Inbox, Sent Items, Drafts and 2024. The contact does not count, as only
    // mail was asked for.
    EXPECT_EQ(MessageCount(), Before + 4) << "the top folder's mail stays out";

    const struct
    {
        const char *path;
        QStringList subjects;
    } Folders[] = {{"\\Inbox", {"Engine notes"}},
                   {"\\Sent Items", {QStringLiteral("Gr\u00fc\u00dfe")}},
                   {"\\Drafts", {"Draft one"}},
                   {"\\Projects\\2024", {"Project mail"}},
                   {"\\Deleted Items", {}}};
    for (const auto &F : Folders) {
        const qint64 id = FolderId(idAccount, QLatin1String(F.path));
        // Ends the test here, because with id 0 the list below would not be the folder's.
        ASSERT_NE(id, 0) << F.path;
        TMessageList Messages(fresh.get());
        Messages.LoadFromFolder(qint32(id), false);
        QStringList Subjects;
        for (int i = 0; i < Messages.Count(); ++i) {
            Subjects << Messages.Get(i)->Subject();
            EXPECT_EQ(Messages.Get(i)->idAccount(), idAccount);
            EXPECT_EQ(Messages.Get(i)->Status(), msNew);
        }
        EXPECT_EQ(Subjects, F.subjects) << F.path;
    }
    // Projects holds no mail of its own and was made only as the parent of 2024.
    EXPECT_NE(FolderId(idAccount, "\\Projects"), 0) << "missing levels are made";
}

TEST_F(OutlookMailImport, ReadBackHeadersRecipientsBodiesAttachmentsAndDates)
{
    MemoryStore Store(Tree());
    ASSERT_TRUE(RunOutlookImport(Store, *fresh, OutlookMail, 0, 0, idAccount));
    // Hands back the whole list because it owns its messages; the references taken below are valid
    // only as long as it lives.
    const auto Load = [&](const char *Path) {
        auto Messages = std::make_unique<TMessageList>(fresh.get());
        Messages->LoadFromFolder(qint32(FolderId(idAccount, QLatin1String(Path))), false);
        // An ASSERT cannot stand in a lambda that returns a value, so the callers check the count
        // again before they use the first message.
        EXPECT_EQ(Messages->Count(), 1) << Path;
        return Messages;
    };

    auto Inbox = Load("\\Inbox");
    ASSERT_EQ(Inbox->Count(), 1);
    TMessage &Received = *Inbox->Get(0);
    EXPECT_EQ(Received.FromAddress(), QStringLiteral("ada@example.org"));
    EXPECT_EQ(Received.RecipientAddresses(), QStringLiteral("bob@example.net"));
    // Survives the whole way although the received headers did not mention it.
    EXPECT_EQ(Received.BCC(), QStringLiteral("\"Hidden\" <hidden@example.net>"));
    // Stored without the angle brackets that the mail header has.
    EXPECT_EQ(Received.MessageID(), QStringLiteral("notes-1@example.org"));
    // The newest Received line is the delivery; the message keeps its own date.
    EXPECT_EQ(qrvl::DateTimeToQDateTime(Received.Received()).toUTC(), Utc(2031, 3, 3, 9, 0, 5));
    // From the message's own Date line at 08:59, which the added Received lines must not replace.
    EXPECT_EQ(qrvl::DateTimeToQDateTime(Received.Created()).toUTC(), Utc(2031, 3, 3, 8, 59));
    EXPECT_TRUE(Received.BodyHTML().contains(QStringLiteral("HTML caf\u00e9")));
    TIdMessage Full;
    // The stored source is parsed once more to see that parts and attachment bytes went through
    // the database unchanged.
    Full.LoadFromBytes(Received.SourceFull());
    const TIdText *Plain = TextPart(Full, "text/plain");
    ASSERT_NE(Plain, nullptr);
    // Undecoded bytes again, whereas BodyHTML above returns decoded text.
    EXPECT_EQ(Plain->Body().value(0), QString::fromLatin1("Plain caf\xc3\xa9"));
    const TIdAttachmentMemory *Picture = AttachmentPart(Full, "pic.png");
    ASSERT_NE(Picture, nullptr);
    EXPECT_EQ(Picture->ContentID(), QStringLiteral("<pic1@x>"));
    EXPECT_EQ(Picture->DataBytes(), QByteArray("\x89PNG\r\n\x1a\n", 8));
    const TIdAttachmentMemory *Document = AttachmentPart(Full, "plan.pdf");
    ASSERT_NE(Document, nullptr);
    EXPECT_EQ(Document->DataBytes(), QByteArray("%PDF-1.4 \x00\xff", 11));

    auto Sent = Load("\\Sent Items");
    ASSERT_EQ(Sent->Count(), 1);
    TMessage &Mine = *Sent->Get(0);
    EXPECT_EQ(Mine.FromFull(), QStringLiteral("\"Ann Owner\" <ann@example.org>"));
    // Both recipients of the To field joined by a bare comma; Cc and Bcc are kept in fields of
    // their own.
    EXPECT_EQ(Mine.RecipientAddresses(), QStringLiteral("bob@example.net,carol@example.net"));
    EXPECT_EQ(Mine.CC(), QStringLiteral("D\u00f6ra <dora@example.net>"));
    EXPECT_EQ(Mine.BCC(), QStringLiteral("\"Eve\" <eve@example.net>"));
    EXPECT_EQ(Mine.BodyText().trimmed(), QStringLiteral("Line one\r\nLine caf\u00e9"));
    EXPECT_EQ(qrvl::DateTimeToQDateTime(Mine.Sent()).toUTC(), Utc(2031, 3, 5, 10));

    auto Drafts = Load("\\Drafts");
    ASSERT_EQ(Drafts->Count(), 1);
    // Hides the helper function Draft from here to the end of the test.
    TMessage &Draft = *Drafts->Get(0);
    EXPECT_EQ(qrvl::DateTimeToQDateTime(Draft.Created()).toUTC(), Utc(2031, 3, 8, 14, 30))
        << "undated mail is dated by its last change";
    // Without a submit time the delivery time stands in for it. An empty time value would
    // otherwise show as the zero day of TDateTime, in 1899.
    EXPECT_EQ(qrvl::DateTimeToQDateTime(Draft.Sent()).toUTC(), Utc(2031, 3, 7, 12))
        << "a draft that was never submitted is not sent in 1899";
    EXPECT_TRUE(Draft.BodyHTML().contains(QStringLiteral("<b>draft</b>")));
}

TEST_F(OutlookMailImport, GlobalFoldersAccountAndMissingAccount)
{
    {
        // In a block of its own so that this list is gone before the run, which reads the changed
        // setting from the database.
        TMailAccountList Accounts(fresh.get());
        Accounts.Load(idAccount, true);
        Accounts.Get(0)->SetUseGlobalFolders(true);
        Accounts.Get(0)->Store(false);
    }
    TMailAccountList Global(fresh.get());
    ASSERT_NE(Global.GlobalFolders(), nullptr); // made with its folders when missing
    // Taken after the global folders have been made, so it measures the import alone.
    const int Before = MessageCount();
    MemoryStore Store(Tree());
    ASSERT_TRUE(RunOutlookImport(Store, *fresh, OutlookMail, 0, 0, idAccount));
    EXPECT_EQ(MessageCount(), Before + 4);
    // Looked up under the global account, since the mail goes there and not to the account named
    // in the call.
    const qint64 Inbox = FolderId(GlobalFoldersAccountID, "\\Inbox");
    ASSERT_NE(Inbox, 0);
    TMessageList Messages(fresh.get());
    Messages.LoadFromFolder(qint32(Inbox), false);
    ASSERT_EQ(Messages.Count(), 1);
    EXPECT_EQ(Messages.Get(0)->idAccount(), GlobalFoldersAccountID);

    // No such account: nothing is stored and the run still completes.
    const int Folders = FolderCount();
    EXPECT_TRUE(RunOutlookImport(Store, *fresh, OutlookMail, 0, 0, 987654));
    // Still the four from the first run.
    EXPECT_EQ(MessageCount(), Before + 4);
    EXPECT_EQ(FolderCount(), Folders);
}

TEST_F(OutlookMailImport, CancelOrFailureDuringMailLeavesNothing)
{
    // Folders are counted too, because a run creates Projects and 2024 before it is stopped.
    const int Messages = MessageCount(), Folders = FolderCount(), Contacts = ContactCount();
    MemoryStore Store(Tree());
    StatusWindowFactory = [] { return std::make_unique<CancellingWindow>(LangText(1014)); };
    // Contacts are asked for as well, so the check below shows that stopping during the mail also
    // takes back what another kind has stored.
    EXPECT_FALSE(RunOutlookImport(Store, *fresh, OutlookContacts | OutlookMail, 0, 0, idAccount));
    EXPECT_EQ(MessageCount(), Messages);
    EXPECT_EQ(FolderCount(), Folders) << "no folder of the run is left";
    EXPECT_EQ(ContactCount(), Contacts);
    EXPECT_FALSE(fresh->InTransaction(1));

    StatusWindowFactory = m_factory;
    auto Damaged = Tree();
    auto Broken = std::make_shared<BrokenMessage>();
    // The class makes it count as mail; reading its other tagged properties then throws.
    Broken->Set(PR_MESSAGE_CLASS_W, TOutlookValue::Text("IPM.Note"));
    auto Last = std::make_shared<MemoryFolder>("Zed");
    Last->Add(Broken);
    // Added behind the other folders, so that good mail comes before the damaged one in folder
    // order.
    Damaged->AddFolder(Last);
    MemoryStore BrokenStore(Damaged);
    // The file error must reach the caller unchanged in type after the run has been rolled back.
    EXPECT_THROW(RunOutlookImport(BrokenStore, *fresh, OutlookContacts | OutlookMail, 0, 0, idAccount),
                 EOutlookFileError);
    EXPECT_EQ(MessageCount(), Messages);
    EXPECT_EQ(FolderCount(), Folders);
    EXPECT_EQ(ContactCount(), Contacts);
    // As after the cancelled run, no transaction may be left open once the exception is out.
    EXPECT_FALSE(fresh->InTransaction(1));
}

} // namespace
