// The SMTP client: replies and enhanced codes, scripted conversations for what real servers rarely
// say, and the SMTP sink for logins and messages that arrive as the writer produced them.

#include "mail/mime/smtp.h"

#include "mail/mime/coders.h"
#include "mail/mime/email_address.h"
#include "mail/mime/message.h"
#include "mail_peers.h"
#include "print_qstring.h"
#include "python_oracle.h"
#include "tests/common/scripted_peer.h"
#include "tests/common/test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// ---- replies and enhanced codes

TEST(SmtpReplyTest, ParsingLines)
{
    struct
    {
        QList<QByteArray> lines;
        int code;
        QStringList text;
        // The empty string means that no enhanced code was recognised; the reply itself is still
        // accepted.
        const char *enhanced;
    } const cases[] = {
        {{"250 OK"}, 250, {"OK"}, ""},
        {{"250-mail.example", "250-PIPELINING", "250 AUTH LOGIN PLAIN"},
         250,
         {"mail.example", "PIPELINING", "AUTH LOGIN PLAIN"},
         ""},
        {{"550 5.1.1 <x@example.com>: Recipient address rejected"},
         550,
         {"5.1.1 <x@example.com>: Recipient address rejected"},
         "5.1.1"},
        {{"451-4.7.1 try", "451 4.7.1 later"}, 451, {"4.7.1 try", "4.7.1 later"}, "4.7.1"},
        {{"250 2.0.0"}, 250, {"2.0.0"}, "2.0.0"},
        {{"354"}, 354, {""}, ""},
        // not enhanced codes: class 3, a missing part, too many digits, letters
        {{"250 3.0.0 odd"}, 250, {"3.0.0 odd"}, ""},
        {{"250 2.0 short"}, 250, {"2.0 short"}, ""},
        {{"250 2.1234.0 long"}, 250, {"2.1234.0 long"}, ""},
        {{"250 2.a.0 letters"}, 250, {"2.a.0 letters"}, ""},
    };
    for (const auto &c : cases) {
        TIdReplySMTP reply;
        reply.SetFormattedReply(c.lines);
        EXPECT_EQ(reply.NumericCode, c.code) << c.lines.first().constData();
        EXPECT_EQ(reply.Text, c.text) << c.lines.first().constData();
        EXPECT_EQ(reply.EnhancedCode.ReplyAsStr(), QString::fromLatin1(c.enhanced))
            << c.lines.first().constData();
    }
    // No digits, too few digits, an empty line and a letter within the number. Unlike a malformed
    // enhanced code, which is left as text, a malformed reply code throws.
    for (const QByteArray &bad :
         {QByteArray("hello there"), QByteArray("25"), QByteArray(""), QByteArray("2x0 no")}) {
        TIdReplySMTP reply;
        EXPECT_THROW(reply.SetFormattedReply({bad}), EIdSMTPReply) << bad.constData();
    }
}

TEST(SmtpReplyTest, TheErrorCarriesCodeEnhancedCodeAndText)
{
    TIdReplySMTP reply;
    reply.SetFormattedReply({"550 5.1.1 User unknown"});
    try {
        // Must not return: the line after it records a failure if it does.
        reply.RaiseReplyError();
        ADD_FAILURE();
    } catch (const EIdSMTPReplyError &e) {
        EXPECT_EQ(e.ErrorCode, 550);
        EXPECT_EQ(e.EnhancedCode.ReplyAsStr(), QStringLiteral("5.1.1"));
        EXPECT_EQ(e.message(), QStringLiteral("5.1.1 User unknown"));
    }
    // The enhanced code was parsed out of the text and is still part of it, so formatting must not
    // write it a second time.
    EXPECT_EQ(reply.FormattedReply(), QStringList{QStringLiteral("550 5.1.1 User unknown")});
    reply.SetFormattedReply({"250-first", "250 second"});
    // Here the text has no enhanced code, so formatting puts the assigned one into each of the two
    // lines, after the separator: "250-first" becomes "250-2.1.5 first".
    reply.EnhancedCode.SetReplyAsStr(QStringLiteral("2.1.5"));
    EXPECT_EQ(reply.FormattedReply(),
              (QStringList{QStringLiteral("250-2.1.5 first"), QStringLiteral("250 2.1.5 second")}));
}

TEST(SmtpReplyTest, EnhancedCodeForms)
{
    struct
    {
        // The accepted forms have class 2, 4 or 5 and three parts of one to three digits, with
        // words allowed after a space. The empty string is accepted too and clears the code.
        const char *text;
        const char *stored; // nullptr: "Invalid Reply String."
    } const cases[] = {
        {"5.1.1", "5.1.1"},         {"4.7.0 and words", "4.7.0"},
        {"2.123.456", "2.123.456"}, {"", ""},
        {"6.1.1", nullptr},         {"5.1", nullptr},
        {"5.1.1.1", nullptr},       {"x", nullptr},
        {"5.1234.1", nullptr},      {"5..1", nullptr},
    };
    for (const auto &c : cases) {
        TIdSMTPEnhancedCode code;
        // A known starting value shows both effects: the empty string must remove it, and a
        // refused string must leave it as it was.
        code.SetReplyAsStr(QStringLiteral("4.4.4"));
        if (c.stored) {
            code.SetReplyAsStr(QString::fromLatin1(c.text));
            EXPECT_EQ(code.ReplyAsStr(), QString::fromLatin1(c.stored)) << c.text;
            // An empty expected string means the code is no longer available, so both accessors
            // have to agree.
            EXPECT_EQ(code.Available(), *c.stored != 0) << c.text;
        } else {
            try {
                code.SetReplyAsStr(QString::fromLatin1(c.text));
                ADD_FAILURE() << c.text << " was taken";
            } catch (const EIdSMTPReplyInvalidReplyString &e) {
                EXPECT_EQ(e.message(), QStringLiteral("Invalid Reply String."));
                EXPECT_EQ(code.ReplyAsStr(), QStringLiteral("4.4.4"));
            }
        }
    }
}

TEST(SmtpReplyTest, StatusClassAndAvailability)
{
    TIdSMTPEnhancedCode code;
    EXPECT_FALSE(code.Available());
    EXPECT_EQ(code.ReplyAsStr(), QString());
    for (unsigned good : {2u, 4u, 5u}) {
        code.SetStatusClass(good);
        EXPECT_EQ(code.StatusClass(), good);
    }
    // 25 begins with a valid digit and is refused all the same, since the class is compared as a
    // number.
    for (unsigned bad : {0u, 1u, 3u, 6u, 25u}) {
        try {
            code.SetStatusClass(bad);
            ADD_FAILURE() << bad;
        } catch (const EIdSMTPReplyInvalidClass &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Invalid Reply Class."));
        }
    }
    code.Subject = 7;
    // Switching availability on starts over at 2.0.0: neither the class 5 set last in the loop
    // above nor the subject 7 survives, so fields have to be filled in after this call.
    code.SetAvailable(true);
    EXPECT_EQ(code.ReplyAsStr(), QStringLiteral("2.0.0"));
    code.SetStatusClass(5);
    // ReplyAsStr writes no more than three digits of a part, so 1234 comes out as 123 and the
    // result keeps the enhanced code form.
    code.Subject = 1234;
    code.Details = 5;
    EXPECT_EQ(code.ReplyAsStr(), QStringLiteral("5.123.5"));
}

TEST(SmtpReplyTest, SettingsThatFollowEachOther)
{
    TIdSMTP smtp;
    EXPECT_TRUE(smtp.UseEhlo());
    EXPECT_EQ(smtp.Port, 25);
    smtp.SetPipeLine(true);
    smtp.AuthType = satSASL;
    // Pipelining and AUTH are announced in the answer to EHLO, so giving up EHLO also takes back
    // the pipelining and SASL settings.
    smtp.SetUseEhlo(false);
    EXPECT_FALSE(smtp.PipeLine());
    EXPECT_EQ(smtp.AuthType, satDefault);
    // The dependency works the other way as well: asking for pipelining turns EHLO back on.
    smtp.SetPipeLine(true);
    EXPECT_TRUE(smtp.UseEhlo());
    smtp.SetUseEhlo(false);
    // STARTTLS is another extension announced by EHLO, so asking for it brings EHLO back.
    smtp.SetUseTLS(utUseExplicitTLS);
    EXPECT_TRUE(smtp.UseEhlo());
    // Turning EHLO off leaves STARTTLS asked: the send stops rather than going on in clear.
    smtp.SetUseEhlo(false);
    EXPECT_EQ(smtp.UseTLS(), utUseExplicitTLS);
    // The port follows the TLS mode, 465 for implicit TLS and 25 without TLS. A caller with a port
    // of its own has to set it after the mode.
    smtp.SetUseTLS(utUseImplicitTLS);
    EXPECT_EQ(smtp.Port, 465);
    smtp.SetUseTLS(utNoTLSSupport);
    EXPECT_EQ(smtp.Port, 25);

    TIdSASLEntries entries;
    TMyOAuth2SASL sasl(QStringLiteral("u"), QStringLiteral("t"));
    smtp.SASLMechanisms().AddEntry()->SASL = &sasl;
    smtp.Host = QStringLiteral("smtp.example");
    smtp.Username = QStringLiteral("u");
    smtp.Password = QStringLiteral("p");
    smtp.MailAgent = QStringLiteral("agent");
    smtp.HeloName = QStringLiteral("helo");
    smtp.SetPipeLine(true);
    TIdSMTP copy;
    copy.Assign(smtp);
    EXPECT_EQ(copy.Host, smtp.Host);
    EXPECT_EQ(copy.Username, smtp.Username);
    EXPECT_EQ(copy.Password, smtp.Password);
    EXPECT_EQ(copy.MailAgent, smtp.MailAgent);
    EXPECT_EQ(copy.HeloName, smtp.HeloName);
    EXPECT_TRUE(copy.PipeLine());
    // Assign takes over the pointer, so both clients refer to one mechanism object, which the
    // entries do not duplicate.
    EXPECT_EQ(copy.SASLMechanisms().GetItem(0)->SASL, &sasl);
}

// ---- scripted conversations

const QByteArray Greeting = "220 mail.example ESMTP\r\nEHLO client.test\r\n";

void pointAt(TIdSMTP &smtp, const TScriptedPeer &peer)
{
    // The peer must be started before this is called, because its port is read here.
    smtp.Host = QStringLiteral("127.0.0.1");
    smtp.Port = peer.Port();
    // Bounds the waits, so a conversation that goes wrong ends in an error instead of hanging the
    // test run.
    smtp.ConnectTimeout = PeerWait;
    smtp.ReadTimeout = PeerWait;
    // A fixed name lets the scripts expect "EHLO client.test" literally, whatever the machine is
    // called.
    smtp.HeloName = QStringLiteral("client.test");
}

// A message from a@example.com to the given To addresses with a short body.
void makeMessage(TIdMessage &msg, const QString &to)
{
    msg.From().SetText(QStringLiteral("A <a@example.com>"));
    msg.Recipients().SetEMailAddresses(to);
    msg.Subject = QStringLiteral("test");
    // A fixed date keeps the header the same between the text computed for the script and the text
    // sent later.
    msg.Date = 45000.5;
    msg.Body().append(QStringLiteral("hello"));
}

// The message text as the writer makes it.
QByteArray writerBytes(TIdMessage &msg)
{
    QBuffer text;
    text.open(QIODevice::WriteOnly);
    // Call this after the last change to the message: scripts compare the bytes sent with this
    // result, so a header changed afterwards makes them differ.
    TIdMessageClient().SendMsg(msg, text);
    return text.data();
}

// Sends and expects success (AErrorCode 0) or the server's refusal with that code.
void expectSendEnds(TIdSMTP &client, TIdMessage &message, int errorCode, const char *name)
{
    // In the refusal branch only EIdSMTPReplyError is caught, so a network error or a refused
    // address is not mistaken for the server's answer.
    if (errorCode == 0) {
        EXPECT_NO_THROW(client.SendMail(message)) << name;
        return;
    }
    try {
        client.SendMail(message);
        ADD_FAILURE() << name << ": sent";
    } catch (const EIdSMTPReplyError &e) {
        EXPECT_EQ(e.ErrorCode, errorCode) << name;
    }
}

// For tests with a single conversation: the script is queued on peer first, then start() runs it
// and points smtp at it. Tests that loop over cases build their own server and client per case, so
// no login or connection state passes from one to the next.
class SmtpScriptTest : public ::testing::Test
{
protected:
    // Declared before smtp, so the client is destroyed first, while the peer still exists.
    TScriptedPeer peer;
    TIdSMTP smtp;
    TIdMessage msg;

    void start()
    {
        // The port is only asked for after starting. A failed assertion leaves this helper but not
        // the test that called it.
        peer.Start();
        ASSERT_NE(peer.Port(), 0);
        pointAt(smtp, peer);
    }
    void expectPlayed()
    {
        // For scripts that run to their end, such as those closing with QUIT and 221. Scripts
        // ending in Stall check a mark or the failure text instead.
        EXPECT_TRUE(peer.WaitDone(PeerWait));
        EXPECT_EQ(peer.Failure(), QString());
    }
    // Expects the message text as the writer makes it, then the final dot.
    TScriptedPeer &expectMessage(TScriptedPeer &script)
    {
        // The writer's output stops before the terminating dot, so the dot is expected separately.
        // The message must be complete when this is called, as its bytes are computed here.
        return script.Expect(writerBytes(msg)).Expect(".\r\n");
    }
};

TEST_F(SmtpScriptTest, EhloRefusedFallsBackToHeloAndStartTlsCountsAsNotOffered)
{
    // The answer to HELO lists no extensions, so the client has no offer of STARTTLS to act on.
    // With explicit TLS asked for, the next thing it may say is QUIT.
    peer.Send("220 old server\r\n")
        .Expect("EHLO client.test\r\n")
        .Send("502 5.5.1 command not implemented\r\n")
        .Expect("HELO client.test\r\n")
        .Send("250 hello\r\n")
        .Expect("QUIT\r\n")
        .Send("221 bye\r\n");
    start();
    smtp.SetUseTLS(utUseExplicitTLS);
    smtp.Username = QStringLiteral("u");
    smtp.Password = QStringLiteral("secret");
    // Connecting succeeds in spite of the missing STARTTLS; the error comes only with the send.
    smtp.Connect();
    EXPECT_TRUE(smtp.Capabilities().isEmpty());
    makeMessage(msg, QStringLiteral("b@example.com"));
    EXPECT_THROW(smtp.SendMail(msg), EIdTLSNotAvailable);
    EXPECT_FALSE(smtp.Connected());
    expectPlayed();
    // Neither the envelope nor the login went out over the unencrypted connection.
    EXPECT_FALSE(peer.Received().contains("MAIL"));
    EXPECT_FALSE(peer.Received().contains("AUTH"));
}

TEST_F(SmtpScriptTest, DefaultLoginForms)
{
    const QByteArray user = TIdEncoderMIME::EncodeBytes("me").toLatin1();
    const QByteArray pass = TIdEncoderMIME::EncodeBytes("pw\xe9").toLatin1();
    // The length has to be given because the data starts with a NUL, at which a plain C string
    // would end. The 7 bytes are NUL, "me", NUL and the three of the password, whose last is a
    // Latin-1 byte.
    const QByteArray plain = TIdEncoderMIME::EncodeBytes(QByteArray("\0me\0pw\xe9", 7)).toLatin1();
    struct
    {
        const char *name;
        QByteArray capabilities; // EHLO lines after the first
        QByteArray exchange;     // client line|server line|...
        const char *username;
        // When true, Authenticate returns false without sending anything if neither LOGIN nor
        // PLAIN is offered. When false, it tries LOGIN even though the server named no mechanism.
        bool validate;
        bool result;
    } const cases[] = {
        {"LOGIN and PLAIN on one line", "250 AUTH LOGIN PLAIN\r\n",
         "AUTH LOGIN|334 VXNlcm5hbWU6|" + user + "|334 UGFzc3dvcmQ6|" + pass + "|235 2.7.0 ok", "me", true,
         true},
        {"PLAIN on its own line", "250-AUTH PLAIN\r\n250 AUTH=LOGIN\r\n", "AUTH PLAIN " + plain + "|235 ok",
         "me", true, true},
        {"the user name alone is enough", "250 AUTH LOGIN\r\n", "AUTH LOGIN|334 |" + user + "|235 ok", "me",
         true, true},
        {"neither LOGIN nor PLAIN offered", "250 AUTH CRAM-MD5\r\n", "", "me", true, false},
        {"no AUTH at all, not checked", "250 SIZE 100\r\n",
         "AUTH LOGIN|334 |" + user + "|334 |" + pass + "|235 ok", "me", false, true},
        {"no user name", "250 AUTH LOGIN PLAIN\r\n", "", "", true, false},
    };
    for (const auto &c : cases) {
        TScriptedPeer server;
        server.Send(Greeting.left(Greeting.indexOf('\n') + 1))
            .Expect("EHLO client.test\r\n")
            .Send("250-mail.example\r\n" + c.capabilities);
        // Even positions are client lines and odd ones the answers. "AUTH LOGIN|334 |bWU=|235 ok"
        // makes two pairs, and the 235 directly after the user name means that no password may
        // follow.
        const QList<QByteArray> steps = c.exchange.isEmpty() ? QList<QByteArray>() : c.exchange.split('|');
        for (qsizetype i = 0; i + 1 < steps.size(); i += 2)
            server.Expect(steps.at(i) + "\r\n").Send(steps.at(i + 1) + "\r\n");
        // Reaching the mark shows that the steps before it were played. For cases with an empty
        // exchange that is just the greeting and EHLO.
        server.Mark().Stall();
        server.Start();
        TIdSMTP client;
        pointAt(client, server);
        client.Username = QString::fromLatin1(c.username);
        // Latin-1 maps the byte e9 to one character, and the expected base64 above holds that same
        // single byte, not its UTF-8 form.
        client.Password = QString::fromLatin1("pw\xe9");
        client.ValidateAuthLoginCapability = c.validate;
        client.Connect();
        EXPECT_EQ(client.Authenticate(), c.result) << c.name;
        EXPECT_TRUE(server.WaitForMark(PeerWait)) << c.name;
        EXPECT_EQ(server.Failure(), QString()) << c.name;
        // The script has no answers left, so a second true can only come from the login being
        // remembered, not from another exchange.
        EXPECT_EQ(client.Authenticate(), c.result) << c.name << ": asked again";
    }
}

TEST_F(SmtpScriptTest, RefusedLoginStepsRaiseTheServersReply)
{
    // Greeting also holds the client's EHLO line, so only the part up to and including its first
    // line feed is sent. PLAIN is listed first in the answer to EHLO, and the client still chooses
    // LOGIN.
    peer.Send(Greeting.left(Greeting.indexOf('\n') + 1))
        .Expect("EHLO client.test\r\n")
        .Send("250-mail.example\r\n250 AUTH PLAIN LOGIN\r\n")
        .Expect("AUTH LOGIN\r\n")
        .Send("334 VXNlcm5hbWU6\r\n")
        .Expect("bWU=\r\n")
        .Send("334 UGFzc3dvcmQ6\r\n")
        .Expect("d3Jvbmc=\r\n")
        .Send("535 5.7.8 Authentication credentials invalid\r\n")
        .Stall();
    start();
    smtp.Username = QStringLiteral("me");
    smtp.Password = QStringLiteral("wrong");
    smtp.Connect();
    try {
        // The two base64 lines in the script are the user name and password set just above; the
        // refusal comes after the second.
        smtp.Authenticate();
        ADD_FAILURE();
    } catch (const EIdSMTPReplyError &e) {
        EXPECT_EQ(e.ErrorCode, 535);
        EXPECT_EQ(e.EnhancedCode.ReplyAsStr(), QStringLiteral("5.7.8"));
        EXPECT_EQ(e.message(), QStringLiteral("5.7.8 Authentication credentials invalid"));
    }
    // A refusal must not count as a login, or a later send would go on without one.
    EXPECT_FALSE(smtp.DidAuthenticate());
}

TEST_F(SmtpScriptTest, XOAuth2Logins)
{
    // The literal is split after \x01 because the a of "auth" is a hex digit and would otherwise
    // become part of the escape.
    const QByteArray response = TIdEncoderMIME::EncodeBytes("user=me@example.com\x01"
                                                            "auth=Bearer tok\x01\x01")
                                    .toLatin1();
    struct
    {
        const char *name;
        // Client and server lines alternate, separated by bars. Two bars in a row stand for an
        // empty client line, which is how the client answers an error continuation before the
        // server gives its final refusal.
        QByteArray exchange;
        int errorCode; // 0: logged in
    } const cases[] = {
        {"accepted at once", "AUTH XOAUTH2|235 2.7.0 Accepted", 0},
        {"empty challenge", "AUTH XOAUTH2|334 |" + response + "|235 2.7.0 Accepted", 0},
        {"an error continuation, then the refusal",
         "AUTH XOAUTH2|334 |" + response +
             "|334 eyJzdGF0dXMiOiI0MDEifQ==||535 5.7.3 Authentication unsuccessful",
         535},
        {"refused at once", "AUTH XOAUTH2|504 5.7.4 Unrecognized authentication type", 504},
    };
    for (const auto &c : cases) {
        TScriptedPeer server;
        server.Send("220 hi\r\n").Expect("EHLO client.test\r\n").Send("250-hi\r\n250 AUTH LOGIN XOAUTH2\r\n");
        const QList<QByteArray> steps = c.exchange.split('|');
        for (qsizetype i = 0; i + 1 < steps.size(); i += 2)
            server.Expect(steps.at(i) + "\r\n").Send(steps.at(i + 1) + "\r\n");
        server.Stall();
        server.Start();
        // Declared before the client, whose entry points at it, so it is destroyed after the
        // client.
        TMyOAuth2SASL sasl(QStringLiteral("me@example.com"), QStringLiteral("tok"));
        TIdSMTP client;
        pointAt(client, server);
        client.AuthType = satSASL;
        client.SASLMechanisms().AddEntry()->SASL = &sasl;
        client.Connect();
        if (c.errorCode == 0) {
            EXPECT_TRUE(client.Authenticate()) << c.name;
        } else {
            try {
                client.Authenticate();
                ADD_FAILURE() << c.name;
            } catch (const EIdSMTPReplyError &e) {
                EXPECT_EQ(e.ErrorCode, c.errorCode) << c.name;
                // The last step is the server's refusal. Cutting four characters removes the code
                // and the space, so "504 5.7.4 Unrecognized..." must arrive as "5.7.4
                // Unrecognized...".
                EXPECT_EQ(e.message(), QString::fromLatin1(steps.last().mid(4))) << c.name;
            }
        }
        EXPECT_EQ(server.Failure(), QString()) << c.name;
    }
}

TEST_F(SmtpScriptTest, TheSenderComesFromSenderBeforeFrom)
{
    // An empty Sender falls back to From. Display names are dropped from the envelope, and so are
    // the spaces around an address, as in the third case.
    struct
    {
        const char *sender;
        const char *from;
        QByteArray mailFrom;
    } const cases[] = {
        {"S <s@example.com>", "F <f@example.com>", "MAIL FROM:<s@example.com>"},
        {"", "F <f@example.com>", "MAIL FROM:<f@example.com>"},
        {" s2@example.com ", "f@example.com", "MAIL FROM:<s2@example.com>"},
    };
    for (const auto &c : cases) {
        TIdMessage message;
        makeMessage(message, QStringLiteral("b@example.com"));
        message.From().SetText(QString::fromLatin1(c.from));
        message.Sender().SetText(QString::fromLatin1(c.sender));
        // Computed after From and Sender are set, since both appear in the headers being compared.
        const QByteArray text = writerBytes(message);
        TScriptedPeer server;
        server.Send("220 hi\r\n")
            .Expect("EHLO client.test\r\n")
            .Send("250 hi\r\n")
            .Expect(c.mailFrom + "\r\n")
            .Send("250 ok\r\n")
            .Expect("RCPT TO:<b@example.com>\r\n")
            .Send("250 ok\r\n")
            .Expect("DATA\r\n")
            .Send("354 go\r\n")
            .Expect(text)
            .Expect(".\r\n")
            .Send("250 queued\r\n")
            .Stall();
        server.Start();
        TIdSMTP client;
        pointAt(client, server);
        client.Connect();
        client.SendMail(message);
        EXPECT_EQ(server.Failure(), QString()) << c.mailFrom.constData();
    }
}

// RFC 5321 4.1.1.2: "MAIL FROM:<path>", no space after the colon, and BODY=8BITMIME exactly when
// the server offers it and the text holds 8-bit bytes.
TEST_F(SmtpScriptTest, TheEnvelopeLinesAreSentAsRfc5321WritesThem)
{
    struct
    {
        const char *name;
        QByteArray capabilities;
        // One character per byte: c3 a9 are the two UTF-8 bytes of é, so the text counts as 8-bit
        // although the string holds no character above 255.
        QString body;
        bool verp;
        QByteArray mailFrom;
    } const cases[] = {
        {"ASCII text", "250 8BITMIME\r\n", QStringLiteral("hello"), false, "MAIL FROM:<a@example.com>"},
        {"8-bit text, offered", "250 8BITMIME\r\n", QString::fromLatin1("caf\xc3\xa9"), false,
         "MAIL FROM:<a@example.com> BODY=8BITMIME"},
        {"8-bit text, not offered", "250 SIZE 1000\r\n", QString::fromLatin1("caf\xc3\xa9"), false,
         "MAIL FROM:<a@example.com>"},
        {"VERP after the body", "250-8BITMIME\r\n250 VERP\r\n", QString::fromLatin1("caf\xc3\xa9"), true,
         "MAIL FROM:<a@example.com> BODY=8BITMIME VERP"},
    };
    for (const auto &c : cases) {
        TIdMessage message;
        makeMessage(message, QStringLiteral("b@example.com"));
        message.Body() = QStringList{c.body};
        message.CharSet = QStringLiteral("utf-8");
        TScriptedPeer server;
        // The final 250 is sent together with the 354, so the script reaches its mark without
        // reading the message. This test looks at the envelope lines only, not at how the text was
        // encoded.
        server.Send("220 hi\r\n")
            .Expect("EHLO client.test\r\n")
            .Send("250-hi\r\n" + c.capabilities)
            .Expect(c.mailFrom + "\r\n")
            .Send("250 ok\r\n")
            .Expect("RCPT TO:<b@example.com>\r\n")
            .Send("250 ok\r\n")
            .Expect("DATA\r\n")
            .Send("354 go\r\n250 queued\r\n")
            .Mark()
            .Stall();
        server.Start();
        TIdSMTP client;
        pointAt(client, server);
        client.UseVerp = c.verp;
        client.Connect();
        EXPECT_NO_THROW(client.SendMail(message)) << c.name;
        EXPECT_TRUE(server.WaitForMark(PeerWait)) << c.name;
        EXPECT_EQ(server.Failure(), QString()) << c.name;
    }
}

TEST_F(SmtpScriptTest, ARefusedRecipientWithoutHandlerStopsAndResets)
{
    // The refusal is for the second of three, so the script can show that the first was accepted
    // and the third never asked.
    makeMessage(msg, QStringLiteral("one@example.com, two@example.com, three@example.com"));
    peer.Send("220 hi\r\n")
        .Expect("EHLO client.test\r\n")
        .Send("250 hi\r\n")
        .Expect("MAIL FROM:<a@example.com>\r\n")
        .Send("250 2.1.0 ok\r\n")
        .Expect("RCPT TO:<one@example.com>\r\n")
        .Send("250 2.1.5 ok\r\n")
        .Expect("RCPT TO:<two@example.com>\r\n")
        .Send("550 5.1.1 <two@example.com>: Recipient address rejected\r\n")
        .Expect("RSET\r\n")
        .Send("250 2.0.0 ok\r\n")
        .Mark()
        .Stall();
    start();
    smtp.Connect();
    try {
        // RSET drops the half-built envelope on the server, so the first recipient gets no
        // message. The error raised is still the 550 for the recipient, not the later 250 for
        // RSET.
        smtp.SendMail(msg);
        ADD_FAILURE();
    } catch (const EIdSMTPReplyError &e) {
        EXPECT_EQ(e.ErrorCode, 550);
        EXPECT_EQ(e.EnhancedCode.ReplyAsStr(), QStringLiteral("5.1.1"));
        EXPECT_EQ(e.message(), QStringLiteral("5.1.1 <two@example.com>: Recipient address rejected"));
    }
    EXPECT_TRUE(peer.WaitForMark(PeerWait));
    EXPECT_EQ(peer.Failure(), QString());
    EXPECT_FALSE(peer.Received().contains("three"));
}

TEST_F(SmtpScriptTest, RecipientFailuresWithAHandler)
{
    struct
    {
        const char *name;
        // May be shorter than the recipient list: with a handler that stops at the second address,
        // the third must not be offered, so the script has no RCPT for it.
        QList<QByteArray> replies; // to the three recipients
        bool stopAtFirst;
        // With every recipient refused, the last refusal is the one raised, 552 here. A pipelined
        // send raises the first instead.
        int errorCode; // 0: sent
        QStringList failures;
    } const cases[] = {
        {"second refused, go on",
         {"250 ok", "550 5.1.1 unknown", "251 forward"},
         false,
         0,
         {"two@example.com 550 5.1.1 unknown"}},
        {"all refused",
         {"550 a", "551 b", "552 c"},
         false,
         552,
         {"one@example.com 550 a", "two@example.com 551 b", "three@example.com 552 c"}},
        {"the handler stops", {"250 ok", "450 4.2.0 busy"}, true, 450, {"two@example.com 450 4.2.0 busy"}},
    };
    for (const auto &c : cases) {
        TIdMessage message;
        makeMessage(message, QStringLiteral("one@example.com, two@example.com, three@example.com"));
        TScriptedPeer server;
        server.Send("220 hi\r\n")
            .Expect("EHLO client.test\r\n")
            .Send("250 hi\r\n")
            .Expect("MAIL FROM:<a@example.com>\r\n")
            .Send("250 ok\r\n");
        const char *addresses[] = {"one@example.com", "two@example.com", "three@example.com"};
        // Runs over the replies, not the addresses, so the case with two replies expects two RCPT
        // lines and then RSET.
        for (qsizetype i = 0; i < c.replies.size(); ++i)
            server.Expect(QByteArray("RCPT TO:<") + addresses[i] + ">\r\n").Send(c.replies.at(i) + "\r\n");
        if (c.errorCode == 0) {
            const QByteArray text = writerBytes(message);
            server.Expect("DATA\r\n").Send("354 go\r\n").Expect(text).Expect(".\r\n").Send("250 queued\r\n");
        } else {
            server.Expect("RSET\r\n").Send("250 ok\r\n");
        }
        server.Mark().Stall();
        server.Start();
        TIdSMTP client;
        pointAt(client, server);
        QStringList failures;
        // The handler touches goOn only to stop, so carrying on is the value it receives. It runs
        // once per refused address, and the list it fills shows the order and the exact reply
        // text.
        client.OnFailedRecipient = [&](const QString &address, int code, const QString &text, bool &goOn) {
            failures.append(address + QLatin1Char(' ') + QString::number(code) + QLatin1Char(' ') + text);
            if (c.stopAtFirst)
                goOn = false;
        };
        client.Connect();
        expectSendEnds(client, message, c.errorCode, c.name);
        EXPECT_TRUE(server.WaitForMark(PeerWait)) << c.name;
        EXPECT_EQ(server.Failure(), QString()) << c.name;
        EXPECT_EQ(failures, c.failures) << c.name;
    }
}

TEST_F(SmtpScriptTest, PipelinedEnvelopes)
{
    struct
    {
        const char *name;
        QByteArray capabilities;
        // Sent as one block after the client's whole command block, so the client has to match the
        // answers to its commands by order alone.
        QList<QByteArray> replies; // RSET, MAIL, RCPT x3, DATA
        int errorCode;             // 0: sent
        bool dataSent;
    } const cases[] = {
        {"all accepted",
         "250 PIPELINING\r\n",
         {"250 ok", "250 ok", "250 ok", "251 ok", "250 ok", "354 go"},
         0,
         true},
        // the first error is the one raised, even when later ones follow
        {"sender and a recipient refused",
         "250 PIPELINING\r\n",
         {"250 ok", "553 5.1.8 bad sender", "250 ok", "550 5.1.1 no", "250 ok", "503 5.5.1 no mail"},
         553,
         false},
        // the server waits for the text after a refused recipient: the client leaves without
        // sending it, so the accepted recipients get nothing
        {"second refused, DATA still open",
         "250 PIPELINING\r\n",
         {"250 ok", "250 ok", "250 ok", "550 5.1.1 no", "250 ok", "354 go"},
         550,
         false},
        {"all recipients refused",
         "250 PIPELINING\r\n",
         {"250 ok", "250 ok", "550 a", "550 b", "550 c", "554 5.5.1 no valid recipients"},
         550,
         false},
    };
    for (const auto &c : cases) {
        TIdMessage message;
        makeMessage(message, QStringLiteral("one@example.com, two@example.com, three@example.com"));
        const QByteArray text = writerBytes(message);
        TScriptedPeer server;
        // The six commands are one expectation and get no answer in between. A client that waited
        // for a reply after RSET would get no further. The leading RSET clears what an earlier
        // send may have left open.
        server.Send("220 hi\r\n")
            .Expect("EHLO client.test\r\n")
            .Send("250-hi\r\n" + c.capabilities)
            .Expect("RSET\r\nMAIL FROM:<a@example.com>\r\nRCPT TO:<one@example.com>\r\n"
                    "RCPT TO:<two@example.com>\r\nRCPT TO:<three@example.com>\r\nDATA\r\n")
            .Send(c.replies.join("\r\n") + "\r\n");
        // After a 354 the server takes whatever follows as message text, so RSET would be read as
        // text too. Closing the connection is then the only way to give up; without the 354, RSET
        // works and the connection stays.
        const bool leaves = c.errorCode != 0 && c.replies.last().startsWith("354");
        if (c.errorCode == 0)
            server.Expect(text).Expect(".\r\n").Send("250 queued\r\n");
        else if (!leaves)
            server.Expect("RSET\r\n").Send("250 ok\r\n");
        server.Mark().Stall();
        server.Start();
        TIdSMTP client;
        pointAt(client, server);
        // Set before Connect, but the pipelined form is used only if the server's EHLO answer also
        // offers PIPELINING.
        client.SetPipeLine(true);
        client.Connect();
        expectSendEnds(client, message, c.errorCode, c.name);
        EXPECT_TRUE(server.WaitForMark(PeerWait)) << c.name;
        EXPECT_EQ(server.Failure(), QString()) << c.name;
        // With a refusal after DATA was opened, the message must not have gone out even in part of
        // the replies' favour: the text is absent from what the server received.
        EXPECT_EQ(server.Received().contains(text), c.dataSent) << c.name;
        EXPECT_EQ(client.Connected(), !leaves) << c.name;
    }
}

TEST_F(SmtpScriptTest, PipeLineWithoutTheCapabilityGoesStepByStep)
{
    makeMessage(msg, QStringLiteral("b@example.com"));
    peer.Send("220 hi\r\n")
        .Expect("EHLO client.test\r\n")
        .Send("250-hi\r\n250 8BITMIME\r\n")
        .Expect("MAIL FROM:<a@example.com>\r\n")
        .Send("250 ok\r\n")
        .Expect("RCPT TO:<b@example.com>\r\n")
        .Send("250 ok\r\n")
        .Expect("DATA\r\n")
        .Send("354 go\r\n");
    // The text is computed here, so makeMessage has to come first.
    expectMessage(peer).Send("250 queued\r\n").Expect("QUIT\r\n").Send("221 bye\r\n");
    start();
    smtp.SetPipeLine(true);
    // A mail agent would show up as an X-Mailer header, which the text computed above does not
    // contain.
    smtp.MailAgent = QString();
    smtp.Connect();
    smtp.SendMail(msg);
    // Sends the QUIT the script still waits for; without it expectPlayed would not see the script
    // finish.
    smtp.Disconnect();
    expectPlayed();
}

TEST_F(SmtpScriptTest, AddressesThatWouldInjectCommandsAreRefusedBeforeAnythingIsSent)
{
    // A line break would end the command and begin another, an angle bracket would disturb the
    // path around the address, and a NUL has no place in a command line.
    const QString bad[] = {QStringLiteral("a@example.com>\r\nRCPT TO:<evil@example.com"),
                           QStringLiteral("a@example.com\nDATA"), QStringLiteral("a@exa<mple.com"),
                           QStringLiteral("a@example.com") + QChar(0)};
    peer.Send("220 hi\r\n").Expect("EHLO client.test\r\n").Send("250 hi\r\n").Stall();
    start();
    smtp.Connect();
    for (const QString &address : bad) {
        TIdMessage asRecipient;
        makeMessage(asRecipient, QStringLiteral("ok@example.com"));
        // Assigned straight to the field, so the string reaches the send unchanged instead of
        // being parsed as an address list first.
        asRecipient.BccList().Add()->Address = address;
        EXPECT_THROW(smtp.SendMail(asRecipient), EIdSMTPInvalidAddress);
        TIdMessage asSender;
        makeMessage(asSender, QStringLiteral("ok@example.com"));
        // The second argument is the envelope sender, so the address is tested in MAIL FROM here
        // and in RCPT TO above.
        EXPECT_THROW(smtp.SendMail(asSender, address), EIdSMTPInvalidAddress);
    }
    // No recipient at all is refused in the same way, before MAIL FROM.
    TIdMessage nobody;
    makeMessage(nobody, QString());
    EXPECT_THROW(smtp.SendMail(nobody), EIdSMTPInvalidAddress);
    EXPECT_THROW(smtp.VerifyAddress(QStringLiteral("x\r\nQUIT")), EIdSMTPInvalidAddress);
    // Each message with a bad recipient also had a good one, and still no MAIL or RCPT was sent:
    // the addresses are checked before the first command, so the connection needs no RSET and
    // stays open.
    EXPECT_EQ(peer.Received(), "EHLO client.test\r\n");
    EXPECT_TRUE(smtp.Connected());
}

TEST_F(SmtpScriptTest, ExpandAndVerify)
{
    // Both calls return the reply text without the code. A list gives one entry per reply line,
    // and a refusal such as the 550 for "nobody" is raised as an error, not returned.
    peer.Send("220 hi\r\n")
        .Expect("EHLO client.test\r\n")
        .Send("250 hi\r\n")
        .Expect("VRFY bob\r\n")
        .Send("250 Bob <bob@example.com>\r\n")
        .Expect("EXPN staff\r\n")
        .Send("250-Ann <ann@example.com>\r\n250 Bob <bob@example.com>\r\n")
        .Expect("VRFY nobody\r\n")
        .Send("550 5.1.1 no such user\r\n")
        .Stall();
    start();
    smtp.Connect();
    EXPECT_EQ(smtp.VerifyAddress(QStringLiteral("bob")), QStringLiteral("Bob <bob@example.com>"));
    EXPECT_EQ(
        smtp.ExpandList(QStringLiteral("staff")),
        (QStringList{QStringLiteral("Ann <ann@example.com>"), QStringLiteral("Bob <bob@example.com>")}));
    EXPECT_THROW(smtp.VerifyAddress(QStringLiteral("nobody")), EIdSMTPReplyError);
}

TEST_F(SmtpScriptTest, HostileRepliesEndWithAClearError)
{
    // More continuation lines than the client accepts and no final line, so it has to give up by
    // counting instead of reading until the server stops.
    QByteArray endless;
    for (int i = 0; i < TMailLineClient::MaxReplyLines + 5; ++i)
        endless += "250-line " + QByteArray::number(i) + "\r\n";
    struct
    {
        const char *name;
        QByteArray greeting;
        // Closes the connection after continuation lines only. The client must treat this as a
        // failure, not take the lines so far for a full reply.
        bool close;
    } const cases[] = {
        {"endless 250- lines", "220-hi\r\n" + endless, false},
        {"a 1 MB line", "220 " + QByteArray(1024 * 1024, 'x') + "\r\n", false},
        {"a line without code", "Welcome to the server\r\n", false},
        {"a multi-line reply cut off", "220-hi\r\n220-more\r\n", true},
        {"a refusing greeting", "554 5.3.2 go away\r\n", false},
    };
    for (const auto &c : cases) {
        TScriptedPeer server;
        server.Send(c.greeting);
        if (c.close)
            server.Close();
        else
            server.Stall();
        server.Start();
        TIdSMTP client;
        pointAt(client, server);
        // Only the well-formed 554 may come as a reply error with a code and text. The other cases
        // may end as a network error or a malformed reply; an exception of a different type fails
        // the test.
        try {
            client.Connect();
            ADD_FAILURE() << c.name;
        } catch (const EIdSMTPReplyError &e) {
            EXPECT_EQ(e.ErrorCode, 554) << c.name;
            EXPECT_EQ(e.message(), QStringLiteral("5.3.2 go away"));
        } catch (const ENetworkError &) {
        } catch (const EIdSMTPReply &) {
        }
        // A failed greeting must leave the client disconnected, or a later call would go on
        // talking to that server.
        EXPECT_FALSE(client.Connected()) << c.name;
    }
}

// ---- the SMTP sink

// The text and envelope of the last message a sink saved in Folder.
void lastSavedIn(const QString &Folder, QByteArray &Eml, QJsonObject &Envelope)
{
    const QDir dir(Folder);
    // Names are compared as numbers, since in text order "10" comes before "9". With no saved
    // message the number stays 0, and opening "0.eml" fails the assertion below.
    int last = 0;
    for (const QString &name : dir.entryList({QStringLiteral("*.json")}))
        last = std::max(last, name.section(QLatin1Char('.'), 0, 0).toInt());
    QFile eml(dir.filePath(QString::number(last) + QStringLiteral(".eml")));
    QFile envelope(dir.filePath(QString::number(last) + QStringLiteral(".json")));
    // A failed assertion returns from this helper only; the caller goes on with the values it
    // passed in.
    ASSERT_TRUE(eml.open(QIODevice::ReadOnly));
    ASSERT_TRUE(envelope.open(QIODevice::ReadOnly));
    Eml = eml.readAll();
    Envelope = QJsonDocument::fromJson(envelope.readAll()).object();
}

// The peers are started once for the suite, and its tests share one folder. "Last saved" therefore
// means the newest message of any test, so each reads it straight after its own send.
class SmtpSinkTest : public MailPeerSuite
{
protected:
    static void SetUpTestSuite() { startPeers(false, true); }
    static void TearDownTestSuite() { stopPeers(); }

    void configure(TIdSMTP &client, TIdUseTLS mode)
    {
        client.Host = QStringLiteral("localhost");
        // Has to come before the port: setting the mode can change the port to its default, which
        // would overwrite the sink's.
        client.SetUseTLS(mode);
        client.Port = smtp->Port(mode == utUseImplicitTLS ? QStringLiteral("smtps") : QStringLiteral("smtp"));
        client.ConnectTimeout = PeerWait;
        client.ReadTimeout = PeerWait;
    }
    // The files the sink saved for its last message.
    static void lastSaved(QByteArray &eml, QJsonObject &envelope)
    {
        lastSavedIn(smtpFolder->path(), eml, envelope);
    }
};

TEST_F(SmtpSinkTest, LogsInEveryWayAndDelivers)
{
    // Declared outside the loop, so it outlives the clients that point at it.
    TMyOAuth2SASL good(QStringLiteral("test"), QStringLiteral("good-token"));
    struct
    {
        const char *name;
        TIdUseTLS mode;
        TIdSMTPAuthenticationType auth;
        bool tls;
    } const cases[] = {
        {"in clear", utNoTLSSupport, satDefault, false},
        {"STARTTLS", utUseExplicitTLS, satDefault, true},
        {"STARTTLS required", utUseRequireTLS, satDefault, true},
        {"TLS from the first byte", utUseImplicitTLS, satDefault, true},
        {"XOAUTH2 after STARTTLS", utUseExplicitTLS, satSASL, true},
    };
    for (const auto &c : cases) {
        TIdSMTP client;
        configure(client, c.mode);
        client.AuthType = c.auth;
        client.Username = QStringLiteral("test");
        client.Password = QStringLiteral("testpw");
        client.SASLMechanisms().AddEntry()->SASL = &good;
        client.Connect();
        EXPECT_TRUE(client.Authenticate()) << c.name;
        // Checked after the login, by which time STARTTLS must have been done: the user name and
        // password may not precede it.
        EXPECT_EQ(client.IOHandler().IsTLS(), c.tls) << c.name;
        TIdMessage message;
        makeMessage(message, QStringLiteral("b@example.com"));
        // The case name as subject ties the saved file to this send, so a file left by the
        // previous case cannot pass.
        message.Subject = QString::fromLatin1(c.name);
        client.SendMail(message);
        client.Disconnect();
        QByteArray eml;
        QJsonObject envelope;
        lastSaved(eml, envelope);
        EXPECT_TRUE(eml.contains("Subject: " + QByteArray(c.name))) << c.name;
        EXPECT_EQ(envelope.value(QStringLiteral("login")).toString(), QStringLiteral("test")) << c.name;
        // The server's own record, checked next to the client's IsTLS, so both ends have to agree
        // on encryption.
        EXPECT_EQ(envelope.value(QStringLiteral("tls")).toBool(), c.tls) << c.name;
    }
}

TEST_F(SmtpSinkTest, RefusedLoginsCarryTheServersReply)
{
    // The token and the password below are both wrong, so the login fails by either method.
    TMyOAuth2SASL stale(QStringLiteral("test"), QStringLiteral("stale-token"));
    struct
    {
        const char *name;
        TIdSMTPAuthenticationType auth;
    } const cases[] = {{"wrong password", satDefault}, {"stale token", satSASL}};
    for (const auto &c : cases) {
        TIdSMTP client;
        configure(client, utUseExplicitTLS);
        client.AuthType = c.auth;
        client.Username = QStringLiteral("test");
        client.Password = QStringLiteral("wrong");
        client.SASLMechanisms().AddEntry()->SASL = &stale;
        client.Connect();
        try {
            client.Authenticate();
            ADD_FAILURE() << c.name;
        } catch (const EIdSMTPReplyError &e) {
            EXPECT_EQ(e.ErrorCode, 535) << c.name;
            // The wording belongs to the sink, so only its presence is checked, together with the
            // code 535.
            EXPECT_FALSE(e.message().isEmpty()) << c.name;
        }
    }
}

TEST_F(SmtpSinkTest, EveryEnvelopeRecipientGetsTheWritersBytes)
{
    TIdMessage message;
    message.From().SetText(QStringLiteral("Sender <from@example.com>"));
    message.Recipients().SetEMailAddresses(QStringLiteral("To One <to1@example.com>, to2@example.com"));
    message.CCList().SetEMailAddresses(QStringLiteral("cc@example.com"));
    message.BccList().SetEMailAddresses(QStringLiteral("hidden@example.com"));
    message.Subject = QString::fromUtf8("Grüße");
    message.Date = 45000.25;
    message.CharSet = QStringLiteral("iso-8859-1");
    message.ContentTransferEncoding = QStringLiteral("8bit");
    // A line with a single dot would end the message early if it were not stuffed, and ".dot"
    // would lose its dot. The first line holds Latin-1 bytes that must arrive unconverted.
    message.Body() =
        QStringList{QString::fromLatin1("Gr\xfc\xdf"
                                        "e"),
                    QStringLiteral("."), QStringLiteral(".dot"), QString(), QStringLiteral("end")};
    TIdSMTP client;
    configure(client, utUseExplicitTLS);
    client.Username = QStringLiteral("test");
    client.Password = QStringLiteral("testpw");
    client.MailAgent = QStringLiteral("Quorvantelix test");
    client.SetPipeLine(true);
    client.Connect();
    client.SendMail(message);
    client.Disconnect();

    // The writer's bytes, as the server keeps them once the dots it stuffed are gone.
    QBuffer written;
    written.open(QIODevice::WriteOnly);
    // Written after the send, from the same message, so that it includes the X-Mailer header
    // checked below.
    TIdMessageClient().SendMsg(message, written);
    QByteArray expected;
    // Splitting at LF leaves the CR on each line, so a blank line is "\r" and not empty. Only the
    // piece after the last LF is empty, and skipping it avoids an extra line break. "..dot" loses
    // one dot and becomes ".dot".
    for (const QByteArray &line : written.data().split('\n')) {
        if (line.isEmpty())
            continue;
        expected += (line.startsWith("..") ? line.mid(1) : line) + "\n";
    }
    QByteArray eml;
    QJsonObject envelope;
    lastSaved(eml, envelope);
    EXPECT_EQ(eml, expected);
    EXPECT_TRUE(eml.contains("X-Mailer: Quorvantelix test\r\n"));
    EXPECT_TRUE(eml.contains("\r\n.\r\n.dot\r\n"));
    EXPECT_EQ(envelope.value(QStringLiteral("from")).toString(), QStringLiteral("from@example.com"));
    // The envelope order is To, CC, then Bcc, and display names are left out. The Bcc address has
    // to be here, since the envelope is what the server delivers by.
    EXPECT_EQ(envelope.value(QStringLiteral("to")).toArray(),
              (QJsonArray{QStringLiteral("to1@example.com"), QStringLiteral("to2@example.com"),
                          QStringLiteral("cc@example.com"), QStringLiteral("hidden@example.com")}));
}

// Servers with and without 8BITMIME: raw 8-bit text goes as "8bit" with BODY=8BITMIME where the
// server takes it and as quoted-printable where it does not, every text part says which, and
// Python's email reads the same words back either way.
class SmtpEightBitTest : public MailPeerSuite
{
protected:
    static void SetUpTestSuite()
    {
        // The usual sink is started first; the second server below reuses the suite's
        // certificates.
        startPeers(false, true);
        // A folder of its own, because lastSavedIn picks the highest number in a folder and could
        // not tell the two servers' messages apart.
        sevenBitFolder = std::make_unique<QTemporaryDir>();
        const TTestCertificate server = certificates->Localhost();
        sevenBit = std::make_unique<TPeerProcess>(
            SystemPython(), QStringList{qrvltest::sourceDir() + QStringLiteral("/tests/servers/smtp_peer.py"),
                                        QStringLiteral("--no-8bitmime"), sevenBitFolder->path(),
                                        server.Certificate, server.Key});
    }
    static void TearDownTestSuite()
    {
        // The process is stopped before its folder is removed, so it cannot be writing there any
        // more. The shared peers go last.
        sevenBit.reset();
        sevenBitFolder.reset();
        stopPeers();
    }
    void SetUp() override
    {
        MailPeerSuite::SetUp();
        // Checked before each test, so a server that did not start is reported with its own error
        // output and not as a connection failure later.
        ASSERT_TRUE(sevenBit->Started()) << sevenBit->Errors().toStdString();
    }
    static inline std::unique_ptr<QTemporaryDir> sevenBitFolder;
    static inline std::unique_ptr<TPeerProcess> sevenBit;
};

// The leaves of a message as Python's email reads them: "transfer encoding|text" per line.
QStringList pythonLeaves(const QByteArray &Eml)
{
    // Containers are skipped, a missing transfer encoding is printed as "-", and line breaks
    // inside a text become "/", so one output line is exactly one leaf. The last line break would
    // give an empty entry, which the split drops.
    const QByteArray out = mimetest::RunPython(
        QStringLiteral("import sys, email, email.policy\n"
                       "m = email.message_from_bytes(sys.stdin.buffer.read(), policy=email.policy.default)\n"
                       "for p in m.walk():\n"
                       "    if p.is_multipart(): continue\n"
                       "    text = p.get_content().strip().replace('\\r', '').replace('\\n', '/')\n"
                       "    sys.stdout.buffer.write(((p.get('Content-Transfer-Encoding') or '-') + '|' + "
                       "text + '\\n').encode())\n"),
        Eml);
    return QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
}

TEST_F(SmtpEightBitTest, EightBitTextIsDeclaredOrEncodedAndEveryTextPartSaysHow)
{
    const QString greeting = QString::fromUtf8("Grüße aus Köln");
    const QString html = QString::fromUtf8("<p>Grüße — Ann</p>");
    // Text as the composer stores it: one character per byte of its UTF-8.
    const auto raw = [](const QString &Text) { return QString::fromLatin1(Text.toUtf8()); };
    struct
    {
        const char *name;
        bool multipart;
    } const shapes[] = {{"a plain reply without a transfer encoding", false}, {"HTML in 8bit parts", true}};
    for (const auto &shape : shapes)
        for (const bool offered : {true, false}) {
            const std::string name = std::string(shape.name) + (offered ? ", 8BITMIME" : ", 7-bit server");
            // Built anew for each server, so that an encoding chosen while sending to one cannot
            // influence the other.
            TIdMessage message;
            message.From().SetText(QStringLiteral("Ann <ann@example.com>"));
            message.Recipients().SetEMailAddresses(QStringLiteral("bob@example.com"));
            message.Subject = greeting;
            message.Date = 45000.5;
            if (shape.multipart) {
                message.SetContentType(QStringLiteral("multipart/alternative"));
                for (const auto &[type, text] :
                     {std::pair{"text/plain", greeting}, std::pair{"text/html", html}}) {
                    TIdText *part = message.MessageParts().Add<TIdText>();
                    part->SetContentType(QLatin1String(type));
                    // The parts ask for 8bit in both runs. The server without 8BITMIME must still
                    // get quoted-printable, so the declared value has to give way to what the
                    // server offers.
                    part->SetContentTransfer(QStringLiteral("8bit"));
                    part->CharSet = QStringLiteral("utf-8");
                    part->Body() = QStringList{raw(text)};
                }
            } else {
                message.SetContentType(QStringLiteral("text/plain"));
                // No transfer encoding is set for this shape, so the one found in the saved
                // message was chosen by the send.
                message.Body() = QStringList{raw(greeting)};
            }
            message.CharSet = QStringLiteral("utf-8");
            TIdSMTP client;
            client.Host = QStringLiteral("localhost");
            // Neither a user name nor a TLS mode is set, so the message goes out in clear and
            // without a login.
            client.Port = (offered ? smtp : sevenBit)->Port(QStringLiteral("smtp"));
            client.ConnectTimeout = PeerWait;
            client.ReadTimeout = PeerWait;
            client.Connect();
            client.SendMail(message);
            client.Disconnect();

            QByteArray eml;
            QJsonObject envelope;
            lastSavedIn(offered ? smtpFolder->path() : sevenBitFolder->path(), eml, envelope);
            // LastMessageText has to be the text as it went out, after any re-encoding for this
            // server, and not as the message was composed.
            EXPECT_EQ(client.LastMessageText(), eml) << name;
            EXPECT_EQ(envelope.value(QStringLiteral("mail_options")).toArray(),
                      offered ? QJsonArray{QStringLiteral("BODY=8BITMIME")} : QJsonArray())
                << name;
            // The cast matters where char is signed: the byte c3 would be negative there and slip
            // past the comparison with 127.
            if (!offered)
                EXPECT_FALSE(std::any_of(eml.cbegin(), eml.cend(), [](char c) { return uchar(c) > 127; }))
                    << name;
            const QString transfer = offered ? QStringLiteral("8bit") : QStringLiteral("quoted-printable");
            // A multipart must show the same encoding on both of its parts. For the plain shape
            // with 8BITMIME the one expected line is "8bit|Grüße aus Köln".
            const QStringList expected = shape.multipart
                                             ? QStringList{transfer + u'|' + greeting, transfer + u'|' + html}
                                             : QStringList{transfer + u'|' + greeting};
            EXPECT_EQ(pythonLeaves(eml), expected) << name;
        }
}

} // namespace
