// The POP3 client: reply parsing, scripted conversations for what real servers rarely say, and the
// private dovecot for logins and byte-exact messages.

#include "mail/mime/pop3.h"

#include "app/core/program_folders.h"
#include "mail/mime/coders.h"
#include "mail/mime/spooled_source.h"
#include "mail_peers.h"
#include "print_qstring.h"
#include "tests/common/memory_peak.h"
#include "tests/common/scripted_peer.h"
#include "tests/common/test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QScopeGuard>

namespace {

// ---- replies

TEST(Pop3ReplyTest, ParsingLines)
{
    // Each row gives one reply and what it must parse to. The text has one entry per reply line,
    // so a bare "+OK" gives a list with one empty string, not an empty list, and "continued"
    // followed by "+OK later" gives two entries.
    struct
    {
        QList<QByteArray> lines;
        const char *code;
        QStringList text;
        const char *enhanced;
    } const cases[] = {
        {{"+OK fine"}, "+OK", {"fine"}, ""},
        {{"+ok lower case"}, "+OK", {"lower case"}, ""},
        {{"+OK"}, "+OK", {""}, ""},
        {{"-ERR [AUTH] Invalid login"}, "-ERR", {"Invalid login"}, "[AUTH]"},
        {{"-ERR [in-use] busy"}, "-ERR", {"busy"}, "[IN-USE]"},
        {{"-ERR [SYS/TEMP] later"}, "-ERR", {"later"}, "[SYS/TEMP]"},
        // not one of the codes POP3 servers send: the server's words
        {{"-ERR [SYS/TEMP/X] odd"}, "-ERR", {"[SYS/TEMP/X] odd"}, ""},
        {{"-ERR [AUTH]"}, "-ERR", {""}, "[AUTH]"},
        // only error replies carry one
        {{"+OK [AUTH] fine"}, "+OK", {"[AUTH] fine"}, ""},
        {{"+ Y2hhbGxlbmdl"}, "+", {"Y2hhbGxlbmdl"}, ""},
        // a line without a code takes the code of a later one; without any the reply is an error
        {{"continued", "+OK later"}, "+OK", {"continued", "later"}, ""},
        {{"no code here"}, "-ERR", {"no code here"}, ""},
        {{"+OKAY"}, "-ERR", {"+OKAY"}, ""},
    };
    for (const auto &c : cases) {
        // A fresh reply per row, so a code or text left by the row before can't make the next one
        // pass.
        TIdReplyPOP3 reply;
        reply.SetFormattedReply(c.lines);
        EXPECT_EQ(reply.Code, QString::fromLatin1(c.code)) << c.lines.first().constData();
        EXPECT_EQ(reply.Text, c.text) << c.lines.first().constData();
        EXPECT_EQ(reply.EnhancedCode(), QString::fromLatin1(c.enhanced)) << c.lines.first().constData();
    }
}

TEST(Pop3ReplyTest, SettingTheEnhancedCode)
{
    // The setter accepts a known code in either case and with one or both brackets missing, and
    // stores it in capitals with both: "[sys/perm" becomes "[SYS/PERM]". An empty value clears the
    // code, while an unknown code or anything after the closing bracket is refused.
    struct
    {
        const char *value;
        const char *stored; // nullptr: refused
    } const cases[] = {
        {"auth", "[AUTH]"}, {"[sys/perm", "[SYS/PERM]"}, {"LOGIN-DELAY]", "[LOGIN-DELAY]"},
        {"", ""},           {"BOGUS", nullptr},          {"[AUTH]X", nullptr},
    };
    for (const auto &c : cases) {
        TIdReplyPOP3 reply;
        // Starts from a valid code so that both outcomes show: the empty value has something to
        // clear, and a refused value must leave [IN-USE] in place.
        reply.SetEnhancedCode(QStringLiteral("IN-USE"));
        if (c.stored) {
            reply.SetEnhancedCode(QString::fromLatin1(c.value));
            EXPECT_EQ(reply.EnhancedCode(), QString::fromLatin1(c.stored));
        } else {
            try {
                reply.SetEnhancedCode(QString::fromLatin1(c.value));
                ADD_FAILURE() << c.value << " was taken";
            } catch (const EIdPOP3ReplyInvalidEnhancedCode &e) {
                EXPECT_EQ(e.message(),
                          QStringLiteral("Invalid Enhanced Code: ") + QString::fromLatin1(c.value));
                EXPECT_EQ(reply.EnhancedCode(), QStringLiteral("[IN-USE]"));
            }
        }
    }
}

TEST(Pop3ReplyTest, WrittenBackAsLinesAndCopied)
{
    TIdReplyPOP3 reply;
    reply.SetFormattedReply({"-ERR [AUTH] no such user"});
    EXPECT_EQ(reply.FormattedReply(), QStringList{QStringLiteral("-ERR [AUTH] no such user")});
    TIdReplyPOP3 copy;
    copy.Assign(reply);
    EXPECT_EQ(copy.FormattedReply(), reply.FormattedReply());
    // Changing the copy must not reach the original, which is raised as an error below and still
    // has its own text. With two lines, the first has a hyphen after the code and the last a
    // space. The [AUTH] copied from the original isn't written, since the code is now "+OK".
    copy.Text = QStringList{QStringLiteral("one"), QStringLiteral("two")};
    copy.Code = QStringLiteral("+OK");
    EXPECT_EQ(copy.FormattedReply(), (QStringList{QStringLiteral("+OK-one"), QStringLiteral("+OK two")}));
    try {
        reply.RaiseReplyError();
        ADD_FAILURE();
    } catch (const EIdReplyPOP3Error &e) {
        // The message is the server's text alone; the reply code and the enhanced code travel in
        // their own fields, so callers needn't pick them out of the text.
        EXPECT_EQ(e.message(), QStringLiteral("no such user"));
        EXPECT_EQ(e.ReplyCode, QStringLiteral("-ERR"));
        EXPECT_EQ(e.EnhancedCode, QStringLiteral("[AUTH]"));
    }
}

// ---- scripted conversations

void pointAt(TIdPOP3 &pop, const TScriptedPeer &peer)
{
    // The port is read from the peer, so the peer must be started before this is called.
    pop.Host = QStringLiteral("127.0.0.1");
    pop.Port = peer.Port();
    pop.ConnectTimeout = PeerWait;
    pop.ReadTimeout = PeerWait;
}

class Pop3ScriptTest : public ::testing::Test
{
protected:
    // Members are destroyed in reverse order, so the client goes away before the peer it talks to.
    // Tests that walk a table create a peer and a client of their own for each row.
    TScriptedPeer peer;
    TIdPOP3 client;

    void SetUp() override
    {
        // The port is left out here because it is known only once the peer has started; start()
        // fills it in.
        client.Host = QStringLiteral("127.0.0.1");
        client.ConnectTimeout = PeerWait;
        client.ReadTimeout = PeerWait;
        client.Username = QStringLiteral("mrose");
        client.Password = QStringLiteral("tanstaaf");
    }
    void start()
    {
        // Called after the test has put its script together and before the client connects.
        peer.Start();
        ASSERT_NE(peer.Port(), 0);
        client.Port = peer.Port();
    }
    void expectPlayed()
    {
        // Waits for the peer to finish its script before reading the failure text, as a mismatch
        // could still come up in the last steps. Tests whose script ends in Stall() look at
        // Received() or at the client's results instead.
        EXPECT_TRUE(peer.WaitDone(PeerWait));
        EXPECT_EQ(peer.Failure(), QString());
    }
};

TEST_F(Pop3ScriptTest, ACompleteSession)
{
    // A message whose lines the server stuffed, with 8-bit bytes and a bare CR inside a line.
    const QByteArray message = "Subject: caf\xe9\r\n\r\n.\r\n..two\r\n.x\r\n\xff\xfe\rz\r\nend\r\n";
    QByteArray stuffed;
    // Builds the wire form by doubling the dot of each line that starts with one: "." becomes ".."
    // and "..two" becomes "...two". Splitting at the line feed alone keeps the bare CR inside its
    // line.
    for (QByteArray line : message.split('\n')) {
        // Only the piece after the final line feed is empty and skipped. The blank line between
        // header and body still holds its CR, so it stays.
        if (line.isEmpty())
            continue;
        if (line.startsWith('.'))
            line.prepend('.');
        stuffed += line + "\n";
    }
    // The reply to RETR 1 announces 120 octets although the message has 42, so the client has to
    // go by the line with the single dot and not by the announced size.
    peer.Send("+OK POP3 server ready\r\n")
        .Expect("CAPA\r\n")
        .Send("+OK\r\nUSER\r\nUIDL\r\n.\r\n")
        .Expect("USER mrose\r\n")
        .Send("+OK\r\n")
        .Expect("PASS tanstaaf\r\n")
        .Send("+OK maildrop locked\r\n")
        .Expect("STAT\r\n")
        .Send("+OK 3 1234\r\n")
        .Expect("UIDL\r\n")
        .Send("+OK\r\n1 whqtswO00WBw418f9t5JxYwZ\r\n2 QhdPYR:00WBw1Ph7x7\r\n3 caf\xe9\r\n.\r\n")
        .Expect("UIDL 2\r\n")
        .Send("+OK 2 QhdPYR:00WBw1Ph7x7\r\n")
        .Expect("RETR 1\r\n")
        .SendSplit("+OK 120 octets\r\n" + stuffed + ".\r\n", 7)
        .Expect("RETR 9\r\n")
        .Send("-ERR no such message\r\n")
        .Expect("DELE 1\r\n")
        .Send("+OK deleted\r\n")
        .Expect("DELE 1\r\n")
        .Send("-ERR already deleted\r\n")
        .Expect("QUIT\r\n")
        .Send("+OK bye\r\n");
    start();
    // Connect() takes in the greeting, asks for the capabilities and logs in with USER and PASS,
    // so the script is at STAT when it returns.
    client.Connect();
    EXPECT_EQ(client.Capabilities(), (QStringList{QStringLiteral("USER"), QStringLiteral("UIDL")}));
    EXPECT_TRUE(client.HasCAPA());
    EXPECT_FALSE(client.HasAPOP());
    EXPECT_EQ(client.StatCount(), 3);

    QStringList uids;
    // Without a number the reply is a list ended by a dot, and each entry keeps its message number
    // in front of the identifier. The 8-bit byte in the third one must come through as the Latin-1
    // character.
    EXPECT_TRUE(client.ListUIDs(uids));
    EXPECT_EQ(uids, (QStringList{QStringLiteral("1 whqtswO00WBw418f9t5JxYwZ"),
                                 QStringLiteral("2 QhdPYR:00WBw1Ph7x7"), QString::fromLatin1("3 caf\xe9")}));
    // With a number the server answers in a single line without a closing dot. The result replaces
    // the three entries from before.
    EXPECT_TRUE(client.ListUIDs(uids, 2));
    EXPECT_EQ(uids, QStringList{QStringLiteral("2 QhdPYR:00WBw1Ph7x7")});

    QBuffer retrieved;
    retrieved.open(QIODevice::WriteOnly);
    EXPECT_TRUE(client.RetrieveRaw(1, retrieved));
    EXPECT_EQ(retrieved.data(), message);
    // A refused RETR returns false rather than throwing and writes nothing to the device, so the
    // buffer still holds just the first message.
    EXPECT_FALSE(client.RetrieveRaw(9, retrieved));
    EXPECT_EQ(retrieved.data(), message);

    EXPECT_TRUE(client.DeleteMessage(1));
    // The second DELE gets -ERR, which is also reported through the return value, and the session
    // goes on.
    EXPECT_FALSE(client.DeleteMessage(1));
    // Disconnecting sends the QUIT that the script waits for; without it expectPlayed() would
    // fail.
    client.Disconnect();
    EXPECT_FALSE(client.Connected());
    expectPlayed();
}

// The expected digest is the MD5 of the timestamp, angle brackets included, followed directly by
// the password "tanstaaf". A refused CAPA must not stop the login: support for APOP is taken from
// the greeting, not from the capability list.
TEST_F(Pop3ScriptTest, ApopSendsTheDigestOfTimestampAndPassword)
{
    // The example of the POP3 standard.
    peer.Send("+OK POP3 server ready <1896.697170952@dbc.mtview.ca.us> (more)\r\n")
        .Expect("CAPA\r\n")
        .Send("-ERR unknown command\r\n")
        .Expect("APOP mrose c4c9334bac560ecc979e58001b3e22fb\r\n")
        .Send("+OK maildrop has 1 message (369 octets)\r\n");
    start();
    client.AuthType = patAPOP;
    client.Connect();
    // The token runs from the opening to the closing angle bracket; the words before it and the
    // "(more)" after it are left out.
    EXPECT_EQ(client.APOPToken(), QStringLiteral("<1896.697170952@dbc.mtview.ca.us>"));
    EXPECT_TRUE(client.HasAPOP());
    EXPECT_FALSE(client.HasCAPA());
    EXPECT_TRUE(client.Capabilities().isEmpty());
    expectPlayed();
}

TEST_F(Pop3ScriptTest, ApopWithoutTimestampSendsNoLogin)
{
    // The greeting opens an angle bracket but doesn't close it, so there is no timestamp to build
    // a digest from. The server does offer USER, yet the client must not fall back to sending the
    // password in clear text.
    peer.Send("+OK ready <no end\r\n").Expect("CAPA\r\n").Send("+OK\r\nUSER\r\n.\r\n").Stall();
    start();
    client.AuthType = patAPOP;
    try {
        client.Connect();
        ADD_FAILURE() << "logged in";
    } catch (const EIdDoesNotSupportAPOP &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Server do not support APOP (no timestamp)"));
    }
    EXPECT_FALSE(client.Connected());
    // CAPA is all that was sent: neither APOP nor USER went out.
    EXPECT_EQ(peer.Received(), "CAPA\r\n");
}

TEST_F(Pop3ScriptTest, StatCounts)
{
    // The count is the first word after "+OK". The size may be missing, as in "+OK 12", and a
    // reply with no words at all counts as 0. A first word that isn't a number is refused, even
    // when a number follows it.
    struct
    {
        QByteArray reply;
        int count; // -1: refused
    } const cases[] = {
        {"+OK 3 1234", 3}, {"+OK 0 0", 0}, {"+OK", 0}, {"+OK ", 0}, {"+OK 12", 12}, {"+OK many 12", -1},
    };
    for (const auto &c : cases) {
        TScriptedPeer statPeer;
        statPeer.Send("+OK\r\n")
            .Expect("CAPA\r\n")
            .Send("-ERR\r\n")
            .Expect("STAT\r\n")
            .Send(c.reply + "\r\n")
            .Stall();
        statPeer.Start();
        TIdPOP3 pop;
        pointAt(pop, statPeer);
        // Without the automatic login Connect() stops after CAPA, which is why the script goes
        // straight to STAT.
        pop.AutoLogin = false;
        pop.Connect();
        if (c.count >= 0)
            EXPECT_EQ(pop.StatCount(), c.count) << c.reply.constData();
        else
            EXPECT_THROW(pop.StatCount(), EIdPOP3Exception) << c.reply.constData();
    }
}

TEST_F(Pop3ScriptTest, RefusalsCarryTheServersTextAndCloseTheConnection)
{
    struct
    {
        // The replies are separated by "|". The first is the greeting, the next ones answer CAPA,
        // USER and PASS in that order, so a script can have four parts at most.
        QByteArray script; // what the server says, line by line, after the client's line
        const char *message;
        const char *enhanced;
        // Everything the client sent up to the refusal. It is empty in the first row, where the
        // greeting itself is an error and not even CAPA may follow.
        QByteArray received;
    } const cases[] = {
        {"-ERR [SYS/TEMP] overloaded\r\n", "overloaded", "[SYS/TEMP]", ""},
        {"+OK\r\n|-ERR\r\n|+OK\r\n|-ERR [AUTH] Invalid login\r\n", "Invalid login", "[AUTH]",
         "CAPA\r\nUSER mrose\r\nPASS tanstaaf\r\n"},
        {"+OK\r\n|-ERR\r\n|-ERR no such user\r\n", "no such user", "", "CAPA\r\nUSER mrose\r\n"},
        // a reply line without a code is a refusal with the line as text
        {"+OK\r\n|-ERR\r\n|Welcome\r\n", "Welcome", "", "CAPA\r\nUSER mrose\r\n"},
    };
    for (const auto &c : cases) {
        TScriptedPeer refusing;
        const QList<QByteArray> replies = c.script.split('|');
        refusing.Send(replies.first());
        const char *lines[] = {"CAPA\r\n", "USER mrose\r\n", "PASS tanstaaf\r\n"};
        // Reply number i answers client line i - 1, because the greeting answers nothing. In the
        // second row reply 3, the -ERR with [AUTH], goes out after PASS.
        for (qsizetype i = 1; i < replies.size(); ++i)
            refusing.Expect(lines[i - 1]).Send(replies.at(i));
        refusing.Stall();
        refusing.Start();
        TIdPOP3 pop;
        pointAt(pop, refusing);
        pop.Username = client.Username;
        pop.Password = client.Password;
        try {
            pop.Connect();
            ADD_FAILURE() << c.message;
        } catch (const EIdReplyPOP3Error &e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(c.message));
            EXPECT_EQ(e.EnhancedCode, QString::fromLatin1(c.enhanced));
        }
        EXPECT_FALSE(pop.Connected());
        // Also shows that the client stops at the refusal: no PASS after a refused USER, and no
        // QUIT.
        EXPECT_EQ(refusing.Received(), c.received) << c.message;
    }
}

TEST_F(Pop3ScriptTest, StartTlsAskedButNotOfferedSendsNoLogin)
{
    // Both modes must give up when STLS isn't in the capability list, whether the list lacks it or
    // the server refuses CAPA altogether.
    struct
    {
        TIdUseTLS mode;
        QByteArray capa;
    } const cases[] = {
        {utUseExplicitTLS, "+OK\r\nUSER\r\nUIDL\r\n.\r\n"},
        {utUseRequireTLS, "+OK\r\nUSER\r\n.\r\n"},
        // CAPA refused: nothing is known to be offered
        {utUseRequireTLS, "-ERR what?\r\n"},
        {utUseExplicitTLS, "-ERR what?\r\n"},
    };
    for (const auto &c : cases) {
        TScriptedPeer clear;
        clear.Send("+OK ready\r\n").Expect("CAPA\r\n").Send(c.capa).Stall();
        clear.Start();
        TIdPOP3 pop;
        pointAt(pop, clear);
        pop.SetUseTLS(c.mode);
        pop.Username = QStringLiteral("u");
        pop.Password = QStringLiteral("secret");
        EXPECT_THROW(pop.Connect(), EIdTLSNotAvailable) << c.capa.constData();
        EXPECT_FALSE(pop.Connected());
        // The user name and password must not have gone over the unencrypted connection.
        EXPECT_EQ(clear.Received(), "CAPA\r\n");
    }
}

TEST_F(Pop3ScriptTest, StlsRefusedByTheServer)
{
    peer.Send("+OK\r\n")
        .Expect("CAPA\r\n")
        .Send("+OK\r\nSTLS\r\n.\r\n")
        .Expect("STLS\r\n")
        .Send("-ERR not now\r\n")
        .Stall();
    start();
    client.SetUseTLS(utUseExplicitTLS);
    // Here STLS is offered but then refused, which is a different exception from the one for a
    // server without it. The server's own words must be part of the message.
    try {
        client.Connect();
        ADD_FAILURE();
    } catch (const EIdTLSNegotiationFailed &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("not now")));
    }
    EXPECT_EQ(peer.Received(), "CAPA\r\nSTLS\r\n");
}

TEST_F(Pop3ScriptTest, ImplicitTlsMovesTheDefaultPort)
{
    // No connection is made; only the port property is looked at. Changing the mode moves the port
    // between 110 and 995 as long as it holds a standard value, while a port the user chose, here
    // 1110, stays.
    TIdPOP3 pop;
    EXPECT_EQ(pop.Port, 110);
    pop.SetUseTLS(utUseImplicitTLS);
    EXPECT_EQ(pop.Port, 995);
    pop.SetUseTLS(utUseExplicitTLS);
    EXPECT_EQ(pop.Port, 110);
    pop.Port = 1110;
    pop.SetUseTLS(utUseImplicitTLS);
    EXPECT_EQ(pop.Port, 1110);
}

TEST_F(Pop3ScriptTest, XOAuth2Logins)
{
    // The literal is split before "auth" because a hex escape takes in all hex digits that follow:
    // "\x01a" would be read as one character.
    const QByteArray response = TIdEncoderMIME::EncodeBytes("user=me@example.com\x01"
                                                            "auth=Bearer tok\x01\x01")
                                    .toLatin1();
    struct
    {
        QByteArray afterResponse;
        QByteArray rest;
        const char *error; // nullptr: logged in
    } const cases[] = {
        {"+OK welcome\r\n", "", nullptr},
        {"+ eyJzdGF0dXMiOiI0MDAifQ==\r\n", "\r\n", "[AUTH] Authentication failed"},
    };
    for (const auto &c : cases) {
        TScriptedPeer oauth;
        oauth.Send("+OK\r\n")
            .Expect("CAPA\r\n")
            .Send("+OK\r\nSASL PLAIN XOAUTH2\r\n.\r\n")
            .Expect("AUTH XOAUTH2\r\n")
            .Send("+ \r\n")
            .Expect(response + "\r\n")
            .Send(c.afterResponse);
        // After a failed token the server first sends a "+" line with details. The client has to
        // answer it with an empty line, and only then does the server send the final -ERR that
        // becomes the exception.
        if (!c.rest.isEmpty())
            oauth.Expect(c.rest).Send("-ERR [AUTH] Authentication failed\r\n");
        oauth.Stall();
        oauth.Start();
        // Declared ahead of the client so that it outlives it, since the client's list of
        // mechanisms is given its address.
        TMyOAuth2SASL sasl(QStringLiteral("me@example.com"), QStringLiteral("tok"));
        TIdPOP3 pop;
        pointAt(pop, oauth);
        pop.AuthType = patSASL;
        pop.SASLMechanisms().AddEntry()->SASL = &sasl;
        if (!c.error) {
            EXPECT_NO_THROW(pop.Connect());
            EXPECT_TRUE(pop.Connected());
        } else {
            try {
                pop.Connect();
                ADD_FAILURE() << "logged in";
            } catch (const EIdReplyPOP3Error &e) {
                EXPECT_EQ(e.message(), QStringLiteral("Authentication failed"));
                EXPECT_EQ(e.EnhancedCode, QStringLiteral("[AUTH]"));
            }
        }
    }
}

TEST_F(Pop3ScriptTest, HostileRepliesEndWithAClearError)
{
    const QByteArray longLine(1024 * 1024, 'x');
    QByteArray endlessCapa = "+OK\r\n";
    // Goes five lines beyond the limit and never sends the closing dot, so the client has to stop
    // by counting.
    for (int i = 0; i < TMailLineClient::MaxReplyLines + 5; ++i)
        endlessCapa += "X-CAP" + QByteArray::number(i) + "\r\n";
    struct
    {
        const char *name;
        QByteArray capa;
        bool close;
    } const cases[] = {
        {"a 1 MB reply line", "+OK " + longLine + "\r\n", false},
        {"a capability list without end", endlessCapa, false},
        {"a list cut off without its dot", "+OK\r\nUSER\r\n", true},
    };
    for (const auto &c : cases) {
        TScriptedPeer hostile;
        hostile.Send("+OK\r\n").Expect("CAPA\r\n").Send(c.capa);
        // The cut-off list needs the server to hang up in the middle. In the other rows it stalls
        // instead, so the error has to come from the client and not from a closed connection.
        if (c.close)
            hostile.Close();
        else
            hostile.Stall();
        hostile.Start();
        TIdPOP3 pop;
        pointAt(pop, hostile);
        EXPECT_THROW(pop.Connect(), ENetworkError) << c.name;
        EXPECT_FALSE(pop.Connected()) << c.name;
    }
}

TEST_F(Pop3ScriptTest, UidlShorterThanStatGivesOnlyWhatTheServerListed)
{
    peer.Send("+OK\r\n")
        .Expect("CAPA\r\n")
        .Send("-ERR\r\n")
        .Expect("STAT\r\n")
        .Send("+OK 3 300\r\n")
        .Expect("UIDL\r\n")
        .Send("+OK\r\n1 a\r\n3 c\r\n.\r\n")
        .Stall();
    start();
    client.AutoLogin = false;
    client.Connect();
    EXPECT_EQ(client.StatCount(), 3);
    // The old entry must be gone afterwards, so the list is replaced and not appended to.
    QStringList uids{QStringLiteral("left over")};
    EXPECT_TRUE(client.ListUIDs(uids));
    // The server skipped message 2, and the client neither fills the gap nor complains. A position
    // in this list is therefore no message number: the second entry belongs to message 3.
    EXPECT_EQ(uids, (QStringList{QStringLiteral("1 a"), QStringLiteral("3 c")}));
}

// ---- the private dovecot

class Pop3DovecotTest : public MailPeerSuite
{
protected:
    // The server is started once and shared by the tests of this suite, so messages delivered by
    // one test can still be there in another.
    static void SetUpTestSuite() { startPeers(true, false); }
    static void TearDownTestSuite() { stopPeers(); }

    void configure(TIdPOP3 &pop, TIdUseTLS mode)
    {
        pop.Host = QStringLiteral("localhost");
        // The mode is set before the port because setting it can move a port that has a standard
        // value. Only implicit TLS has a port of its own; the other modes start in clear text on
        // the plain one.
        pop.SetUseTLS(mode);
        pop.Port = dovecot->Port(mode == utUseImplicitTLS ? QStringLiteral("pop3s") : QStringLiteral("pop3"));
        pop.ConnectTimeout = PeerWait;
        pop.ReadTimeout = PeerWait;
        pop.Username = dovecot->Text(QStringLiteral("user"));
        pop.Password = dovecot->Text(QStringLiteral("password"));
    }
    // Delivers a message with doveadm, as a mail server would.
    void deliver(const QByteArray &bytes)
    {
        QProcess doveadm;
        doveadm.start(QStringLiteral("doveadm"),
                      {QStringLiteral("-c"), dovecot->Text(QStringLiteral("config")), QStringLiteral("save"),
                       QStringLiteral("-u"), dovecot->Text(QStringLiteral("user"))});
        ASSERT_TRUE(doveadm.waitForStarted(PeerWait));
        doveadm.write(bytes);
        // Ends the standard input; doveadm reads the message up to there and would otherwise keep
        // waiting.
        doveadm.closeWriteChannel();
        ASSERT_TRUE(doveadm.waitForFinished(PeerWait));
        ASSERT_EQ(doveadm.exitCode(), 0) << doveadm.readAllStandardError().toStdString();
    }
};

TEST_F(Pop3DovecotTest, LogsInEveryWay)
{
    TMyOAuth2SASL good(QStringLiteral("test"), QStringLiteral("good-token"));
    TMyOAuth2SASL stale(QStringLiteral("test"), QStringLiteral("stale-token"));
    struct
    {
        TIdUseTLS mode;
        TIdPOP3AuthenticationType auth;
        bool tls;
        bool tryWrongSecret; // the server waits after a failed login, so only a few
    } const cases[] = {
        {utNoTLSSupport, patUserPass, false, false}, {utUseExplicitTLS, patUserPass, true, true},
        {utUseRequireTLS, patUserPass, true, false}, {utUseImplicitTLS, patUserPass, true, false},
        {utNoTLSSupport, patAPOP, false, true},      {utUseImplicitTLS, patAPOP, true, false},
        {utUseExplicitTLS, patSASL, true, true},     {utUseImplicitTLS, patSASL, true, false},
    };
    for (const auto &c : cases) {
        const std::string name = std::to_string(c.mode) + "/" + std::to_string(c.auth);
        TIdPOP3 pop;
        configure(pop, c.mode);
        pop.AuthType = c.auth;
        // Added in all rows to keep the loop simple; the authentication type decides how the
        // client logs in.
        pop.SASLMechanisms().AddEntry()->SASL = &good;
        pop.Connect();
        EXPECT_EQ(pop.IOHandler().IsTLS(), c.tls) << name;
        // After STLS the list is read again, and the server no longer offers STLS.
        EXPECT_EQ(pop.Capabilities().contains(QStringLiteral("STLS")), !c.tls) << name;
        EXPECT_GE(pop.StatCount(), 0);
        pop.Disconnect();
        if (!c.tryWrongSecret)
            continue;
        TIdPOP3 wrong;
        configure(wrong, c.mode);
        wrong.AuthType = c.auth;
        // The wrong password covers the USER/PASS and APOP rows, the stale token the SASL rows, so
        // one block tests the refusal for each type.
        wrong.Password = QStringLiteral("not the password");
        wrong.SASLMechanisms().AddEntry()->SASL = &stale;
        try {
            wrong.Connect();
            ADD_FAILURE() << name << ": logged in";
        } catch (const EIdReplyPOP3Error &e) {
            EXPECT_EQ(e.ReplyCode, QStringLiteral("-ERR")) << name;
            EXPECT_EQ(e.EnhancedCode, QStringLiteral("[AUTH]")) << name;
            EXPECT_FALSE(e.message().isEmpty()) << name;
        }
        EXPECT_FALSE(wrong.Connected());
    }
}

TEST_F(Pop3DovecotTest, MessagesComeBackByteForByteAndDeleteOnQuit)
{
    // Mixes lines that need dot stuffing with bytes that aren't valid UTF-8, so any conversion to
    // text on the way would show. The literal is split before the "e" because that letter would
    // otherwise become part of the hex escape.
    QByteArray message =
        "From: =?utf-8?q?J=C3=B6rg?= <j@example.com>\r\nSubject: bytes\r\n"
        "Content-Type: text/plain; charset=iso-8859-1\r\nContent-Transfer-Encoding: 8bit\r\n\r\n"
        ".\r\n..two\r\n.x\r\nGr\xfc\xdf"
        "e \xa4\x80\xff\r\n\r\n\tend\r\n";
    // The number of "y" characters goes from 0 to 96 and starts over, so line ends fall at ever
    // different places in the blocks that are read.
    for (int i = 0; i < 2000; ++i)
        message += "line " + QByteArray::number(i) + " " + QByteArray(i % 97, 'y') + "\r\n";
    deliver(message);
    deliver("Subject: second\r\n\r\nsecond\r\n");

    TIdPOP3 pop;
    configure(pop, utUseExplicitTLS);
    pop.Connect();
    const int count = pop.StatCount();
    // At least two, not exactly two: the mailbox is shared with the other tests. For the same
    // reason the message is looked up by its subject rather than by a fixed number.
    ASSERT_GE(count, 2);
    QStringList uids;
    ASSERT_TRUE(pop.ListUIDs(uids));
    EXPECT_EQ(uids.size(), count);
    QByteArray found;
    int number = 0;
    for (int i = 1; i <= count && number == 0; ++i) {
        QBuffer retrieved;
        retrieved.open(QIODevice::WriteOnly);
        ASSERT_TRUE(pop.RetrieveRaw(i, retrieved));
        if (retrieved.data().contains("Subject: bytes")) {
            found = retrieved.data();
            number = i;
        }
    }
    EXPECT_EQ(found, message);
    ASSERT_TRUE(pop.DeleteMessage(number));
    QBuffer none;
    none.open(QIODevice::WriteOnly);
    // Within the same session a message marked as deleted can no longer be fetched, and the
    // refusal leaves the device empty.
    EXPECT_FALSE(pop.RetrieveRaw(number, none));
    EXPECT_TRUE(none.data().isEmpty());
    // The server removes marked messages only when the session ends with QUIT, so the count is
    // checked in a new session.
    pop.Disconnect();

    TIdPOP3 again;
    configure(again, utUseImplicitTLS);
    again.Connect();
    EXPECT_EQ(again.StatCount(), count - 1);
    again.Disconnect();
}

TEST_F(Pop3DovecotTest, BigMessageGoesThroughAFileInBoundedMemory)
{
    // A folder of its own lets the check at the end see just the files this test made. The guard
    // is declared after it and so runs first: the global path is put back before the folder is
    // deleted.
    QTemporaryDir temp;
    const QString savedTemp = TempFolder;
    TempFolder = temp.path() + QStringLiteral("/");
    const auto restore = qScopeGuard([&] { TempFolder = savedTemp; });
    // The suite's server has a quota smaller than the message.
    const TTestCertificate server = certificates->Localhost();
    TPeerProcess roomy(SystemPython(),
                       {qrvltest::sourceDir() + QStringLiteral("/tests/servers/dovecot_imap_peer.py"),
                        server.Certificate, server.Key, QStringLiteral("--roomy")});
    ASSERT_TRUE(roomy.Started()) << roomy.Errors().toStdString();

    // About 40 MB of lines that all differ, some dot-stuffed on the wire.
    QCryptographicHash expected(QCryptographicHash::Sha256);
    qint64 size = 0;
    {
        QStringList command;
        for (const QJsonValue &word : roomy.Facts().value(QStringLiteral("doveadm")).toArray())
            command.append(word.toString());
        QProcess doveadm;
        // The list is passed by reference, so start() sees it after takeFirst() has removed the
        // program's name from it.
        doveadm.start(command.takeFirst(), command);
        ASSERT_TRUE(doveadm.waitForStarted(PeerWait));
        const auto put = [&](const QByteArray &ABytes) {
            expected.addData(ABytes);
            size += ABytes.size();
            doveadm.write(ABytes);
            // Holds back once more than 4 MB are waiting for doveadm; otherwise write() would
            // queue up the whole message in this process.
            if (doveadm.bytesToWrite() > (4 << 20))
                doveadm.waitForBytesWritten(PeerWait);
        };
        put("Subject: big\r\nFrom: a@example.org\r\n\r\n");
        // A line has 12 digits, 64 letters and CRLF, 78 bytes in all, and every thousandth one a
        // dot in front. For i = 1000 that is ".000000001000" followed by 64 times "m". The loop
        // ends with the first line that reaches 40 MB.
        for (qint64 i = 0; size < (qint64(40) << 20); ++i)
            put((i % 1000 == 0 ? "." : "") + QByteArray::number(i).rightJustified(12, '0') +
                QByteArray(64, char('a' + i % 26)) + "\r\n");
        doveadm.closeWriteChannel();
        ASSERT_TRUE(doveadm.waitForFinished(120000));
        ASSERT_EQ(doveadm.exitCode(), 0) << doveadm.readAllStandardError().toStdString();
    }

    TIdPOP3 pop;
    configure(pop, utUseExplicitTLS);
    // Port, user and password from configure() belong to the suite's server and are replaced by
    // those of the roomy one.
    pop.Port = roomy.Port(QStringLiteral("pop3"));
    pop.Username = roomy.Text(QStringLiteral("user"));
    pop.Password = roomy.Text(QStringLiteral("password"));
    pop.ReadTimeout = 120000;
    pop.Connect();
    ASSERT_EQ(pop.StatCount(), 1);
    TSpooledSource source;
    // Only the download is measured. The device is destroyed when the lambda returns, while the
    // source taken from Finish() lives on for the checks below.
    const qint64 growthKB = qrvltest::peakGrowthKB([&] {
        TSpoolDevice device;
        if (pop.RetrieveRaw(1, device))
            source = device.Finish();
    });
    pop.Disconnect();
    EXPECT_TRUE(source.IsSpooled());
    EXPECT_EQ(source.Size(), size);
    QCryptographicHash got(QCryptographicHash::Sha256);
    {
        const std::unique_ptr<QIODevice> reader = source.OpenRead();
        ASSERT_TRUE(reader);
        QByteArray block(1 << 16, Qt::Uninitialized);
        qint64 read = 0;
        // The last block is usually shorter, so only the bytes actually read go into the digest.
        while ((read = reader->read(block.data(), block.size())) > 0)
            got.addData(QByteArrayView(block.constData(), read));
    }
    EXPECT_EQ(got.result().toHex(), expected.result().toHex()) << "the message arrives byte for byte";
    ASSERT_GE(growthKB, 0) << "the peak memory could not be read";
    if (qrvltest::ResidentMemoryIsOurs) {
        // The limit is 16 MB for a message of about 40 MB, so holding it in memory even once would
        // exceed it.
        EXPECT_LT(growthKB, 16 * 1024) << "the message was held in memory";
    }
    // The reader is closed by now, and releasing the source must delete the spool file. Hidden
    // files are listed too, so a leftover can't go unnoticed.
    source.Release();
    EXPECT_EQ(QDir(TempFolder).entryList(QDir::Files | QDir::Hidden), QStringList());
}

} // namespace
