// The IMAP client against scripted servers: tags, the reply engine and its line rules, LOGIN and
// SASL, STARTTLS, the mailbox commands and their parsers, modified UTF-7.

#include "mail/mime/imap4.h"
#include "mail/mime/imap4_utf7.h"
#include "mail/mime/sasl.h"
#include "platform/line_connection.h"
#include "tests/common/scripted_peer.h"
#include "tests/mail/mime/scripted_imap_client.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <QRandomGenerator>

namespace {

// Milliseconds, for reads of the client and for waiting until the peer has played its script.
constexpr int Wait = 20000;
const QByteArray Greeting = "* OK ready\r\n";

// A client connected (without logging in) to a peer playing Script after the greeting.
class ScriptedClient : public TScriptedIMAPClient<TIdIMAP4>
{
public:
    using TScriptedIMAPClient::TScriptedIMAPClient;
    // Logged in and selected without a conversation: the state checks are what the test is not about.
    void Select() { client.SetConnectionState(icsSelected); }
    // Logged in with no mailbox selected, which is the state that LIST, SELECT or CREATE need. No
    // command is sent, so the tags still start at C1.
    void Authenticated() { client.SetConnectionState(icsAuthenticated); }
};

// Pins the numbering: LOGIN is C1, the question for the capabilities C2, LOGOUT C3, and a new
// connection counts from C1 again. The scripts of the other tests depend on these numbers.
TEST(IMAPClient, LoginIsTaggedC1OnEveryConnectionAndCapabilityC2)
{
    TScriptedPeer peer;
    peer.Send(Greeting)
        .Expect("C1 LOGIN \"joe\" \"pw\"\r\n")
        .Send("C1 OK done\r\n")
        .Expect("C2 CAPABILITY\r\n")
        .Send("* CAPABILITY IMAP4rev1 IDLE MOVE\r\nC2 OK done\r\n")
        .Expect("C3 LOGOUT\r\n")
        .Send("* BYE bye\r\nC3 OK done\r\n");
    peer.Start();
    TIdIMAP4 client;
    client.Host = QStringLiteral("127.0.0.1");
    client.Port = peer.Port();
    client.Username = QStringLiteral("joe");
    client.Password = QStringLiteral("pw");
    client.SetReadTimeout(Wait);
    client.Connect(true);
    EXPECT_EQ(client.ConnectionState(), icsAuthenticated);
    EXPECT_EQ(client.Capabilities(), QStringList({"IMAP4rev1", "IDLE", "MOVE"}));
    // The banner is the greeting without its "* OK ".
    EXPECT_EQ(client.GreetingBanner(), QStringLiteral("ready"));
    // True makes the client say LOGOUT, the C3 of the script, before it closes.
    client.Disconnect(true);
    EXPECT_EQ(peer.Failure(), QString());
    // Capabilities belong to one connection. Kept past it, they could be taken for those of the
    // next server.
    EXPECT_TRUE(client.Capabilities().isEmpty());

    // The same client on a new connection starts again at C1.
    TScriptedPeer second;
    // This time the CAPABILITY command succeeds without an untagged line that lists anything.
    second.Send(Greeting)
        .Expect("C1 LOGIN \"joe\" \"pw\"\r\n")
        .Send("C1 OK done\r\n")
        .Expect("C2 CAPABILITY\r\n")
        .Send("C2 OK no capability line\r\n");
    second.Start();
    client.Port = second.Port();
    client.Connect(true);
    // The peer must have played its script to the end before its failure text tells anything.
    second.WaitDone(Wait);
    EXPECT_EQ(second.Failure(), QString());
    // Asked and answered with nothing is not the same as not asked: HasCapa is true although the
    // list is empty.
    EXPECT_TRUE(client.HasCapa());
    EXPECT_TRUE(client.Capabilities().isEmpty());
}

// Shows how user name and password are put on the wire without being able to change the command.
// Quotes and backslashes are escaped, while text outside ASCII or with a line break goes as a
// literal, whose byte count comes first.
TEST(IMAPClient, LoginArgumentsAreQuotedOrSentAsLiterals)
{
    struct Case
    {
        const char *User;
        const char *Password;
        QList<QByteArray> Steps; // what the client sends, and "+" before each literal's bytes
    };
    // "Grüße" has 5 characters but 7 bytes in UTF-8, hence {7}. The password with the line break
    // has 18 bytes; inside the counted literal its "C9 DELETE INBOX" stays data and does not
    // become a command. An empty password is left out altogether.
    const Case cases[] = {
        {"joe", "a\\b\"c", {"C1 LOGIN \"joe\" \"a\\\\b\\\"c\"\r\n"}},
        {"John Doe", "x", {"C1 LOGIN \"John Doe\" \"x\"\r\n"}},
        {"joe\" (x)", "y", {"C1 LOGIN \"joe\\\" (x)\" \"y\"\r\n"}},
        {"joe", "", {"C1 LOGIN \"joe\"\r\n"}},
        {"joe",
         "Grüße",
         {"C1 LOGIN \"joe\" {7}\r\n", "+",
          "Gr\xc3\xbc\xc3\x9f"
          "e\r\n"}},
        {"joe", "a\r\nC9 DELETE INBOX", {"C1 LOGIN \"joe\" {18}\r\n", "+", "a\r\nC9 DELETE INBOX\r\n"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.User + std::string(" / ") + c.Password);
        TScriptedPeer peer;
        peer.Send(Greeting);
        // The "+" is where the server allows the literal. The client must wait for it before it
        // sends the counted bytes.
        for (const QByteArray &step : c.Steps)
            if (step == "+")
                peer.Send("+ go on\r\n");
            else
                peer.Expect(step);
        peer.Send("C1 OK in\r\n").Expect("C2 CAPABILITY\r\n").Send("C2 OK\r\n");
        peer.Start();
        TIdIMAP4 client;
        client.Host = QStringLiteral("127.0.0.1");
        client.Port = peer.Port();
        client.Username = QString::fromUtf8(c.User);
        client.Password = QString::fromUtf8(c.Password);
        client.SetReadTimeout(Wait);
        client.Connect(true);
        EXPECT_EQ(client.ConnectionState(), icsAuthenticated);
        peer.WaitDone(Wait);
        EXPECT_EQ(peer.Failure(), QString());
    }
}

// A refused login must give the server's own words to the caller, and the client must take its
// leave with LOGOUT rather than leave a half-used connection open.
TEST(IMAPClient, RejectedLoginRaisesTheServerTextAndLogsOut)
{
    ScriptedClient s([](TScriptedPeer &p) {
        p.Expect("C1 LOGIN \"joe\" \"bad\"\r\n")
            .Send("C1 NO [AUTHENTICATIONFAILED] Authentication failed.\r\n")
            .Expect("C2 LOGOUT\r\n")
            .Send("* BYE\r\nC2 OK\r\n");
    });
    s.client.Username = QStringLiteral("joe");
    s.client.Password = QStringLiteral("bad");
    try {
        s.client.Login();
        FAIL() << "no exception";
    } catch (const EIdReplyIMAP4Error &e) {
        // The tag and the NO are taken off; the bracketed code stays part of the text.
        EXPECT_EQ(e.message(), QStringLiteral("[AUTHENTICATIONFAILED] Authentication failed."));
    }
    EXPECT_EQ(s.Finish(), QString());
    EXPECT_FALSE(s.client.Connected());
}

// With SASL the client first needs to know which mechanisms the server offers, so CAPABILITY comes
// before AUTHENTICATE. It asks again after the login, because a server may offer other things
// then.
TEST(IMAPClient, SASLLoginTagsCapabilityC1AuthenticateC2AndCapabilityC3)
{
    TMyOAuth2SASL oauth(QStringLiteral("joe@example.org"), QStringLiteral("tok"));
    // The literal is split after \x01 because a hex escape takes in the hex digits that follow it,
    // and the 'a' of "auth" is one.
    const QByteArray response = QByteArray("user=joe@example.org\x01"
                                           "auth=Bearer tok\x01\x01")
                                    .toBase64();
    // AUTHENTICATE goes out without the token. The token follows on a line of its own when the
    // server has sent its empty "+" prompt.
    ScriptedClient s([&](TScriptedPeer &p) {
        p.Expect("C1 CAPABILITY\r\n")
            .Send("* CAPABILITY IMAP4rev1 AUTH=PLAIN AUTH=XOAUTH2\r\nC1 OK\r\n")
            .Expect("C2 AUTHENTICATE XOAUTH2\r\n")
            .Send("+ \r\n")
            .Expect(response + "\r\n")
            .Send("C2 OK logged in\r\n")
            .Expect("C3 CAPABILITY\r\n")
            .Send("* CAPABILITY IMAP4rev1 IDLE\r\nC3 OK\r\n");
    });
    s.client.AuthType = iatSASL;
    // The entry holds a pointer to the mechanism, which must outlive the client. oauth is declared
    // before s and is therefore destroyed after it.
    s.client.SASLMechanisms().AddEntry()->SASL = &oauth;
    s.client.Login();
    EXPECT_EQ(s.client.ConnectionState(), icsAuthenticated);
    // These are the capabilities of the second answer; the AUTH= entries from before the login
    // must be gone.
    EXPECT_EQ(s.client.Capabilities(), QStringList({"IMAP4rev1", "IDLE"}));
    EXPECT_EQ(s.Finish(), QString());
}

// A refused XOAUTH2 token is not answered with NO at once: the server first sends details as
// another "+" line. The client has to reply with an empty line, and then gets the tagged NO.
TEST(IMAPClient, RejectedTokenEndsWithTheServersFailure)
{
    TMyOAuth2SASL oauth(QStringLiteral("joe"), QStringLiteral("old"));
    ScriptedClient s([&](TScriptedPeer &p) {
        p.Expect("C1 CAPABILITY\r\n")
            .Send("* CAPABILITY IMAP4rev1 AUTH=XOAUTH2\r\nC1 OK\r\n")
            .Expect("C2 AUTHENTICATE XOAUTH2\r\n")
            .Send("+ \r\n")
            .Expect(QByteArray("user=joe\x01"
                               "auth=Bearer old\x01\x01")
                        .toBase64() +
                    "\r\n")
            .Send("+ eyJzdGF0dXMiOiI0MDEifQ==\r\n")
            .Expect("\r\n")
            .Send("C2 NO [AUTHENTICATIONFAILED] token expired\r\n")
            .Expect("C3 LOGOUT\r\n")
            .Send("* BYE\r\nC3 OK\r\n");
    });
    s.client.AuthType = iatSASL;
    s.client.SASLMechanisms().AddEntry()->SASL = &oauth;
    try {
        s.client.Login();
        FAIL() << "no exception";
    } catch (const EIdReplyIMAP4Error &e) {
        // The caller sees the text of the tagged NO, not the encoded details of the prompt before
        // it.
        EXPECT_EQ(e.message(), QStringLiteral("[AUTHENTICATIONFAILED] token expired"));
    }
    EXPECT_EQ(s.Finish(), QString());
}

// Both modes must give up when TLS cannot be had, and neither may fall back to a login in clear
// text. Two modes with two server answers make four runs.
TEST(IMAPClient, StartTLSThatIsNotOfferedOrRefusedNeverSendsThePassword)
{
    struct Case
    {
        const char *Name;
        QByteArray Capabilities;
        // True: STARTTLS is offered but answered with BAD. False: it is missing from the
        // capabilities, so the client must not even try it.
        bool Refuse;
    };
    const Case cases[] = {
        {"not offered", "* CAPABILITY IMAP4rev1 LOGINDISABLED\r\n", false},
        {"refused", "* CAPABILITY IMAP4rev1 STARTTLS\r\n", true},
    };
    for (const TIdUseTLS mode : {utUseRequireTLS, utUseExplicitTLS})
        for (const Case &c : cases) {
            SCOPED_TRACE(c.Name);
            ScriptedClient s([&](TScriptedPeer &p) {
                p.Expect("C1 CAPABILITY\r\n").Send(c.Capabilities + "C1 OK\r\n");
                if (c.Refuse)
                    p.Expect("C2 STARTTLS\r\n").Send("C2 BAD no\r\n");
                // STARTTLS uses the tag C2 when it was tried, which moves the LOGOUT on to C3.
                const QByteArray logout = c.Refuse ? "C3" : "C2";
                p.Expect(logout + " LOGOUT\r\n").Send("* BYE\r\n" + logout + " OK\r\n");
            });
            s.client.UseTLS = mode;
            s.client.Username = QStringLiteral("joe");
            s.client.Password = QStringLiteral("secret");
            // The two failures have types of their own, so a caller can tell a server without TLS
            // from one that refused to start it.
            if (c.Refuse)
                EXPECT_THROW(s.client.Login(), EIdTLSNegotiationFailed);
            else
                EXPECT_THROW(s.client.Login(), EIdTLSNotAvailable);
            EXPECT_FALSE(s.client.Connected());
            EXPECT_FALSE(s.peer.Received().contains("secret"));
            // The commands expected here are CAPABILITY, STARTTLS and LOGOUT, none of which
            // contains this word, so a hit would be a login attempt. LOGINDISABLED comes from the
            // server and is not in what the peer received.
            EXPECT_FALSE(s.peer.Received().contains("LOGIN"));
            EXPECT_EQ(s.Finish(), QString());
        }
}

TEST(IMAPClient, PreauthenticatedConnectionCannotStartTLS)
{
    // STARTTLS is only allowed before the login, so TLS can no longer protect this connection.
    ScriptedClient s([](TScriptedPeer &p) { p.Expect("C1 LOGOUT\r\n").Send("* BYE\r\nC1 OK\r\n"); },
                     "* PREAUTH welcome back\r\n");
    // The LOGOUT is C1, so the client decides by the greeting alone and does not ask for the
    // capabilities first.
    s.client.UseTLS = utUseExplicitTLS;
    EXPECT_THROW(s.client.Login(), EIdTLSNotAvailable);
    EXPECT_FALSE(s.client.Connected());
    EXPECT_EQ(s.Finish(), QString());

    // Without a TLS mode set the same greeting is welcome: Login sends no credentials, asks for
    // the capabilities and ends in the authenticated state.
    ScriptedClient clear(
        [](TScriptedPeer &p) { p.Expect("C1 CAPABILITY\r\n").Send("* CAPABILITY IMAP4rev1\r\nC1 OK\r\n"); },
        "* PREAUTH welcome back\r\n");
    clear.client.Login();
    EXPECT_EQ(clear.client.ConnectionState(), icsAuthenticated);
    EXPECT_EQ(clear.Finish(), QString());
}

// Feeds reply lines to the parser without a connection. Only the last line is the response; the
// lines before it must start with a "*" and have at least one more word. The last line may start
// with a tag, a "*" or a "+".
TEST(IMAPReply, LineRulesGiveTheirTexts)
{
    struct Case
    {
        QStringList Lines;
        // Null marks the cases in which SetFormattedReply must throw.
        const char *Code;  // empty: an error
        const char *Error; // start of the error text
    };
    // A tag is C and digits, so "X1 OK done" is refused for its first word and "C12 MAYBE later"
    // for its second. An untagged "* OK" with nothing behind it does not count as a response
    // either.
    const Case cases[] = {
        {{"C1 OK"}, "OK", nullptr},
        {{"* 3 EXISTS", "C4 NO [TRYCREATE] no box"}, "NO", nullptr},
        {{"+ go ahead"}, "+", nullptr},
        {{}, nullptr, "Unexpected: Logic error, SetFormattedReply called with an empty list of parameters"},
        {{"*", "C1 OK"},
         nullptr,
         "Unexpected: Non-last response line (i.e. a data line) only contained one word, instead of a * "
         "followed by one or more words, offending line: *"},
        {{"junk here", "C1 OK"},
         nullptr,
         "Unexpected: Non-last response line (i.e. a data line) did not start with a *, offending line: junk "
         "here"},
        {{"* 1 EXISTS", ""},
         nullptr,
         "Unexpected: Response (last) line was empty instead of containing a line with a response code like "
         "OK, "
         "NO, BAD, etc"},
        {{"X1 OK done"},
         nullptr,
         "Unexpected: Line does not start with a command reference (like C41), a *, or a valid response like "
         "OK, "
         "BAD, etc, offending line: X1 OK done"},
        {{"C12"},
         nullptr,
         "Unexpected: Response (last) line started with a command reference (like C41) but nothing else, "
         "offending line: C12"},
        {{"C12 MAYBE later"},
         nullptr,
         "Unexpected: Line starts with a command reference (like C41) but next word was not a valid response "
         "like OK, BAD, etc, offending line: C12 MAYBE later"},
        {{"* OK"}, nullptr, "Unexpected: Response (last) line contained only a * (type 2)"},
        {{"* HELLO there"},
         nullptr,
         "Unexpected: Response (last) line started with a * but next word was not a valid response like OK, "
         "BAD, "
         "etc, offending line: * HELLO there"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Lines.join(QLatin1Char('|')).toStdString());
        TIdReplyIMAP4 reply;
        if (c.Code) {
            reply.SetFormattedReply(c.Lines);
            EXPECT_EQ(reply.Code, QLatin1String(c.Code));
            continue;
        }
        try {
            reply.SetFormattedReply(c.Lines);
            ADD_FAILURE() << "no error";
        } catch (const EIdReplyIMAP4Error &e) {
            // The message is compared as a whole, offending line included, so a change in the
            // wording shows up here.
            EXPECT_EQ(e.message(), QString::fromLatin1(c.Error));
        }
    }
    // A response without text after its code leaves no empty entry behind. With "C1 OK done" the
    // word "done" would be kept in FOtherLines.
    TIdReplyIMAP4 reply;
    reply.SetFormattedReply({QStringLiteral("C7 OK")});
    EXPECT_TRUE(reply.FOtherLines.isEmpty());
    EXPECT_EQ(reply.FTag, QStringLiteral("C7"));
}

// The line rules must also hold for what comes in over a connection: the error of the parser has
// to reach the caller of KeepAlive unchanged at its end.
TEST(IMAPClient, BrokenRepliesFailWithTheirTextsOverTheWire)
{
    ScriptedClient s([](TScriptedPeer &p) { p.Expect("C1 NOOP\r\n").Send("C1 HMM\r\n"); });
    s.Authenticated();
    try {
        s.client.KeepAlive();
        FAIL() << "no exception";
    } catch (const EIdReplyIMAP4Error &e) {
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("offending line: C1 HMM")));
    }
}

// The expected words are compared with the keyword, not with the number before it: "23 EXISTS" is
// kept for EXISTS. Lines nobody asked for go to FOtherLines, behind the text of the tagged line,
// so they are not lost.
TEST(IMAPClient, UntaggedLinesAreKeptWhenExpectedAndSetAsideOtherwise)
{
    for (const bool expect : {true, false}) {
        ScriptedClient s([](TScriptedPeer &p) {
            p.Expect("C1 NOOP\r\n").Send("* 23 EXISTS\r\n* 2 RECENT\r\nC1 OK done\r\n");
        });
        // An empty list means that the caller expects no untagged data, and then even EXISTS is
        // set aside.
        const QStringList expected = expect ? QStringList{QStringLiteral("EXISTS")} : QStringList{};
        EXPECT_EQ(s.client.SendTaggedCommand(s.client.NextTag(), QStringLiteral("NOOP"), expected),
                  QStringLiteral("OK"));
        const TIdReplyIMAP4 &reply = s.client.LastCmdResult();
        if (expect) {
            EXPECT_EQ(reply.Text, QStringList({"23 EXISTS"}));
            EXPECT_EQ(reply.FOtherLines, QStringList({"done", "2 RECENT"}));
        } else {
            EXPECT_TRUE(reply.Text.isEmpty());
            EXPECT_EQ(reply.FOtherLines, QStringList({"done", "23 EXISTS", "2 RECENT"}));
        }
    }
}

// The same BYE means two things. During SELECT it announces the end of the connection and must
// raise; after LOGOUT it is the regular farewell and must not.
TEST(IMAPClient, UnexpectedByeDuringSelectDisconnectsButIsNormalForLogout)
{
    ScriptedClient s([](TScriptedPeer &p) {
        // Stall holds the connection open after the BYE, so the client has to react to the line
        // and cannot simply notice a closed socket.
        p.Expect("C1 SELECT \"INBOX\"\r\n").Send("* 3 EXISTS\r\n* BYE shutting down\r\n").Stall();
    });
    s.Authenticated();
    EXPECT_THROW(s.client.SelectMailBox(QStringLiteral("INBOX")), EIdDisconnectedProbablyIdledOut);
    EXPECT_EQ(s.client.ConnectionState(), icsDisconnected);
    // The second SELECT fails at the check of the state, before it could be sent. For a
    // disconnected client the text names no state, which is why it ends in a colon and a dot.
    try {
        s.client.SelectMailBox(QStringLiteral("INBOX"));
        FAIL() << "no exception";
    } catch (const EIdConnectionStateError &e) {
        EXPECT_EQ(
            e.message(),
            QStringLiteral("Unable to execute command, wrong connection state;Current connection state: ."));
    }

    ScriptedClient logout(
        [](TScriptedPeer &p) { p.Expect("C1 LOGOUT\r\n").Send("* BYE see you\r\nC1 OK\r\n"); });
    logout.client.Disconnect(true);
    EXPECT_EQ(logout.Finish(), QString());
    // An orderly logout ends in the non-authenticated state, unlike the disconnected state after
    // the surprise above.
    EXPECT_EQ(logout.client.ConnectionState(), icsNonAuthenticated);
}

// SELECT collects its results from several untagged lines and from the bracketed code of the
// tagged one. The test follows each of them into its field of the mailbox.
TEST(IMAPClient, SelectReplyFillsTheMailbox)
{
    struct Case
    {
        QByteArray Reply;
        int Total;
        QString Validity;
        QString Next;
        bool ReadOnly;
        // One bit per flag, at the position of its mf value.
        TIdMessageFlagsSet Changeable;
    };
    // FLAGS names the five flags that exist in the mailbox. It must not fill ChangeableFlags, for
    // which PERMANENTFLAGS is the source.
    const QByteArray common = "* FLAGS (\\Answered \\Flagged \\Deleted \\Seen \\Draft)\r\n"
                              "* 172 EXISTS\r\n* 1 RECENT\r\n"
                              "* OK [UIDVALIDITY 1234] UIDs valid\r\n* OK [UIDNEXT 77] next\r\n";
    // Without PERMANENTFLAGS no flag counts as changeable, and "\*" gives no bit of its own. A
    // tagged OK that does not say READ-WRITE is taken as read-only, the more careful reading.
    const Case cases[] = {
        {common + "* OK [PERMANENTFLAGS (\\Deleted \\Seen \\*)] ok\r\nC1 OK [READ-WRITE] done\r\n", 172,
         "1234", "77", false, (1u << mfDeleted) | (1u << mfSeen)},
        {common + "C1 OK [READ-ONLY] done\r\n", 172, "1234", "77", true, 0},
        {common + "C1 OK done\r\n", 172, "1234", "77", true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Reply.toStdString());
        // On the wire the name is in modified UTF-7; the mailbox keeps the readable form it was
        // asked for.
        ScriptedClient s([&](TScriptedPeer &p) { p.Expect("C1 SELECT \"Entw&APw-rfe\"\r\n").Send(c.Reply); });
        s.Authenticated();
        ASSERT_TRUE(s.client.SelectMailBox(QStringLiteral("Entwürfe")));
        const TIdMailBox &box = s.client.MailBox();
        EXPECT_EQ(box.Name, QStringLiteral("Entwürfe"));
        EXPECT_EQ(box.TotalMsgs, c.Total);
        EXPECT_EQ(box.RecentMsgs, 1);
        EXPECT_EQ(box.UIDValidity, c.Validity);
        EXPECT_EQ(box.UIDNext, c.Next);
        EXPECT_EQ(box.ReadOnly, c.ReadOnly);
        EXPECT_EQ(box.ChangeableFlags, c.Changeable);
        EXPECT_EQ(s.client.ConnectionState(), icsSelected);
    }
    // A NO is an ordinary outcome here: SelectMailBox returns false, does not throw, and the
    // session stays logged in.
    ScriptedClient refused(
        [](TScriptedPeer &p) { p.Expect("C1 SELECT \"Nope\"\r\n").Send("C1 NO no such box\r\n"); });
    refused.Authenticated();
    EXPECT_FALSE(refused.client.SelectMailBox(QStringLiteral("Nope")));
    EXPECT_EQ(refused.client.ConnectionState(), icsAuthenticated);
}

// Names pass two steps: modified UTF-7 first, which turns "&" into "&-", then quoting, which
// escapes quotes and backslashes.
TEST(IMAPClient, MailboxCommandsQuoteEncodedNames)
{
    ScriptedClient s([](TScriptedPeer &p) {
        p.Expect("C1 CREATE \"A&-B\"\r\n")
            .Send("C1 OK\r\n")
            .Expect("C2 RENAME \"A&-B\" \"say \\\"hi\\\"\"\r\n")
            .Send("C2 OK\r\n")
            .Expect("C3 DELETE \"x\\\\y\"\r\n")
            .Send("C3 NO [NONEXISTENT] gone\r\n")
            .Expect("C4 EXPUNGE\r\n")
            .Send("* 3 EXPUNGE\r\nC4 OK\r\n");
    });
    s.Authenticated();
    EXPECT_TRUE(s.client.CreateMailBox(QStringLiteral("A&B")));
    EXPECT_TRUE(s.client.RenameMailBox(QStringLiteral("A&B"), QStringLiteral("say \"hi\"")));
    // The server's NO comes back as false, as with SELECT.
    EXPECT_FALSE(s.client.DeleteMailBox(QStringLiteral("x\\y")));
    // EXPUNGE without a selected mailbox is refused locally. It uses up no tag, since the one that
    // is sent afterwards is C4, right behind the C3 of DELETE.
    EXPECT_THROW(s.client.ExpungeMailBox(), EIdConnectionStateError);
    s.Select();
    EXPECT_TRUE(s.client.ExpungeMailBox());
    EXPECT_EQ(s.Finish(), QString());
}

// The names arrive quoted, as literals and in modified UTF-7 and must come out alike. The
// parentheses in the literal "My (Box)" are data and must not open a list of attributes.
TEST(IMAPClient, ListRepliesGiveNamesSeparatorsAndAttributes)
{
    ScriptedClient s([](TScriptedPeer &p) {
        p.Expect("C1 LIST \"\" *\r\n")
            .Send("* LIST (\\HasNoChildren) \"/\" \"INBOX/Sub\"\r\n"
                  "* LIST (\\HasNoChildren \\Sent) \"/\" {5}\r\nSent \r\n"
                  "* LIST () \"/\" {8}\r\nMy (Box)\r\n"
                  "* LIST () \"/\" \"Entw&APw-rfe\"\r\n"
                  "C1 OK done\r\n")
            .Expect("C2 LIST \"\" *\r\n")
            .Send("* LIST (\\Noselect) NIL \"Flat\"\r\nC2 OK\r\n");
    });
    s.Authenticated();
    QStringList names, attributes;
    ASSERT_TRUE(s.client.ListMailBoxes(names, &attributes));
    // The literal of 5 bytes is "Sent" with a blank behind it; the blank does not stay in the
    // name.
    EXPECT_EQ(names, QStringList({"INBOX/Sub", "Sent", "My (Box)", "Entwürfe"}));
    // The attributes run parallel to the names, so an entry without attributes still needs its
    // empty string.
    EXPECT_EQ(attributes, QStringList({"\\HasNoChildren", "\\HasNoChildren \\Sent", "", ""}));
    EXPECT_EQ(s.client.MailBoxSeparator, QLatin1Char('/'));
    // A second call replaces the names of the first. It also shows that the attributes may be left
    // out by passing a null pointer.
    ASSERT_TRUE(s.client.ListMailBoxes(names, nullptr));
    EXPECT_EQ(names, QStringList({"Flat"}));
    // NIL says that the server has no hierarchy, which is stored as the character 0. The "/" of
    // the reply before must not remain.
    EXPECT_EQ(s.client.MailBoxSeparator, QChar(0));
    EXPECT_EQ(s.Finish(), QString());
}

TEST(IMAPClient, LiteralsAreReadByTheirCountAndBounded)
{
    // A literal holding a line end and a fake tagged line stays inside the name.
    ScriptedClient s([](TScriptedPeer &p) {
        // The second list announces a literal of 999999999999 bytes and then sends none of it. The
        // client must refuse the announcement itself; waiting for the data would end in a
        // time-out.
        p.Expect("C1 LIST \"\" *\r\n")
            .Send("* LIST () \"/\" {12}\r\na\r\nC1 OK xy\r\nC1 OK done\r\n")
            .Expect("C2 LIST \"\" *\r\n")
            .Send("* LIST () \"/\" {999999999999}\r\n")
            .Stall();
    });
    s.Authenticated();
    QStringList names;
    // The call succeeds, so a name that cannot be used costs that entry and not the whole list.
    ASSERT_TRUE(s.client.ListMailBoxes(names));
    // The reply line holds the literal whole; the name itself is refused for its line break.
    EXPECT_TRUE(s.client.LastCmdResult().Text.value(0).contains(QStringLiteral("\"a\r\nC1 OK xy")));
    EXPECT_TRUE(names.isEmpty());
    try {
        s.client.ListMailBoxes(names);
        FAIL() << "no exception";
    } catch (const EIdReplyIMAP4Error &e) {
        // The announced size has to appear in the error, which shows that the number and not the
        // silence ended the command.
        EXPECT_TRUE(e.message().contains(QStringLiteral("999999999999"))) << e.message().toStdString();
    }
}

// A line of 1 MiB arrives in pieces of 64 KiB, so the client has to put it together from many
// reads before it finds the line end.
TEST(IMAPClient, LongLinesPass)
{
    const QByteArray big(1024 * 1024, 'x');
    ScriptedClient s([&](TScriptedPeer &p) {
        p.Expect("C1 NOOP\r\n").SendSplit("* OK " + big + "\r\nC1 OK\r\n", 64 * 1024);
    });
    s.Authenticated();
    // Naming OK as expected makes the client keep the untagged OK line in Text, where its length
    // can be checked.
    EXPECT_EQ(s.client.SendTaggedCommand(s.client.NextTag(), QStringLiteral("NOOP"), {QStringLiteral("OK")}),
              QStringLiteral("OK"));
    ASSERT_EQ(s.client.LastCmdResult().Text.size(), 1);
    // The three extra characters are the "OK " that stays in front of the text; the "* " is
    // removed.
    EXPECT_EQ(s.client.LastCmdResult().Text.first().size(), big.size() + 3);
}

// A quota line may list several resources, and the one wanted is STORAGE. In "(MESSAGE 5 100
// STORAGE 7 9)" the result is 7 of 9; with MESSAGE alone the call gives false and both numbers are
// 0.
TEST(IMAPClient, QuotaRoot)
{
    struct Case
    {
        QByteArray Line;
        bool Result;
        qint64 Used, Limit;
    };
    const Case cases[] = {
        {"* QUOTA \"\" (STORAGE 512 10240)", true, 512, 10240},
        {"* QUOTA \"\" (MESSAGE 5 100)", false, 0, 0},
        {"* QUOTA \"\" (MESSAGE 5 100 STORAGE 7 9)", true, 7, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Line.toStdString());
        ScriptedClient s([&](TScriptedPeer &p) {
            p.Expect("C1 GETQUOTAROOT \"INBOX\"\r\n")
                .Send("* QUOTAROOT \"INBOX\" \"\"\r\n" + c.Line + "\r\nC1 OK\r\n");
        });
        s.Authenticated();
        // Started at -1 so that the expected 0 proves that the call has set them even when it
        // returns false.
        qint64 used = -1, limit = -1;
        EXPECT_EQ(s.client.GetQuotaRoot(QStringLiteral("INBOX"), used, limit), c.Result);
        EXPECT_EQ(used, c.Used);
        EXPECT_EQ(limit, c.Limit);
    }
}

// Each criterion becomes its IMAP words in the order given. CHARSET UTF-8 appears when a text is
// not ASCII; the text is then a counted literal, and the rest of the command follows behind its
// bytes.
TEST(IMAPClient, SearchSendsCriteriaQuotedOrAsLiterals)
{
    struct Case
    {
        const char *Name;
        TIdIMAP4SearchRecArray Criteria;
        QList<QByteArray> Steps; // client lines; "+" marks the server's continuation
    };
    TIdIMAP4SearchRec subject;
    subject.SearchKey = skSubject;
    subject.Text = QStringLiteral("Rechnung");
    TIdIMAP4SearchRec greeting = subject;
    greeting.Text = QStringLiteral("Grüße");
    TIdIMAP4SearchRec since;
    since.SearchKey = skSince;
    // Expected on the wire as 5-MAR-2024: the day without a leading zero and the month as an
    // English abbreviation, whatever the locale.
    since.Date = qrvl::EncodeDate(2024, 3, 5);
    TIdIMAP4SearchRec unseen;
    unseen.SearchKey = skUnseen;
    TIdIMAP4SearchRec larger;
    larger.SearchKey = skLarger;
    larger.Size = 1000;
    TIdIMAP4SearchRec negate;
    // Carries no text of its own; it negates the criterion that comes next in the array.
    negate.SearchKey = skNot;
    TIdIMAP4SearchRec priority;
    priority.SearchKey = skHeader;
    // Split at the colon into the field name and the value, which are sent as two quoted words.
    priority.Text = QStringLiteral("X-Priority: 1");
    const Case cases[] = {
        {"quoted", {subject}, {"C1 UID SEARCH SUBJECT \"Rechnung\"\r\n"}},
        {"literal",
         {greeting, unseen},
         {"C1 UID SEARCH CHARSET UTF-8 SUBJECT {7}\r\n", "+",
          "Gr\xc3\xbc\xc3\x9f"
          "e UNSEEN\r\n"}},
        {"date and size", {since, larger}, {"C1 UID SEARCH SINCE 5-MAR-2024 LARGER 1000\r\n"}},
        {"negated header", {negate, priority}, {"C1 UID SEARCH NOT HEADER \"X-Priority\" \"1\"\r\n"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        ScriptedClient s([&](TScriptedPeer &p) {
            for (const QByteArray &step : c.Steps)
                if (step == "+")
                    p.Send("+ more\r\n");
                else
                    p.Expect(step);
            // The same answer for all cases: the test is about what the client sends, and a short
            // result shows that the conversation came to its end.
            p.Send("* SEARCH 4 9 12\r\nC1 OK done\r\n");
        });
        s.Select();
        ASSERT_TRUE(s.client.SearchMailBox(c.Criteria));
        EXPECT_EQ(s.client.MailBox().SearchResult, QList<qint64>({4, 9, 12}));
        EXPECT_EQ(s.Finish(), QString());
    }
}

// A keyword search without its keyword has no valid form on the wire. The whole search then fails,
// although the other criterion is in order; the same holds for an empty array.
TEST(IMAPClient, SearchWithoutCriteriaTextFailsAtOnce)
{
    TIdIMAP4SearchRec all;
    TIdIMAP4SearchRec keyword;
    keyword.SearchKey = skKeyword;
    ScriptedClient s([](TScriptedPeer &p) { p.Stall(); });
    s.Select();
    EXPECT_FALSE(s.client.SearchMailBox({all, keyword}));
    EXPECT_FALSE(s.client.SearchMailBox({}));
    // The refusal happens before anything is sent, so the peer, which only waits, has received
    // nothing.
    EXPECT_TRUE(s.peer.Received().isEmpty());
}

// The parser needs no connection; it fills LineStruct from the text alone. The line ends with
// {3456}, so the data of BODY[] comes after it and the parenthesis of the FETCH is still open,
// which is what Closed being false tells.
TEST(IMAPParser, FetchLineOfMessage12)
{
    TIdIMAP4 client;
    ASSERT_TRUE(client.ParseFetchResponse(QStringLiteral("* 12 FETCH (UID 500 FLAGS (\\Seen) BODY[] {3456}"),
                                          QStringLiteral("FETCH"), {}));
    const TIdIMAPLineStruct &ls = client.LineStruct();
    EXPECT_TRUE(ls.Untagged);
    EXPECT_EQ(ls.MsgNumber, QStringLiteral("12"));
    EXPECT_EQ(ls.UIDText, QStringLiteral("500"));
    EXPECT_EQ(ls.FlagSet, 1u << mfSeen);
    EXPECT_EQ(ls.FlagText, QStringLiteral("\\Seen"));
    EXPECT_EQ(ls.LiteralSize, 3456);
    EXPECT_EQ(ls.ItemName, QStringLiteral("BODY[]"));
    EXPECT_FALSE(ls.Closed);
}

// Shows when a line counts as the wanted one: it must be untagged, carry the verb, or any verb if
// none is named, and have one of the items if there are some in the list. The fields are checked
// in the refused cases too, as they are filled as far as the line was read.
TEST(IMAPParser, FetchLinesTable)
{
    struct Case
    {
        const char *Line;
        const char *Verb;
        QStringList Items;
        bool Result;
        const char *Uid;
        const char *ItemName;
        const char *ItemValue;
        // -1 means that no literal was announced, so 0 remains free for one without bytes, as
        // {NIL} gives.
        qint64 Literal;
        bool Closed;
    };
    // UID and flags have fields of their own and do not show up as ItemName. With two further
    // items the first keeps name and value: RFC822.SIZE stays 2048 while the size 310 belongs to
    // the RFC822.HEADER literal after it.
    const Case cases[] = {
        {"* 3 FETCH (FLAGS (\\Seen \\Deleted $Work) UID 17)",
         "FETCH",
         {"FLAGS"},
         true,
         "17",
         "",
         "",
         -1,
         true},
        {"* 3 FETCH (UID 17 RFC822.SIZE 2048 FLAGS () RFC822.HEADER {310}",
         "FETCH",
         {"RFC822.SIZE", "RFC822.HEADER"},
         true,
         "17",
         "RFC822.SIZE",
         "2048",
         310,
         false},
        // Broken before its literal: the last word is taken for the item announced before it.
        {"* 3 FETCH (UID 17 RFC822.SIZE 2048",
         "FETCH",
         {"RFC822.SIZE", "RFC822.HEADER"},
         true,
         "17",
         "RFC822.SIZE",
         "",
         -1,
         false},
        {"* 3 FETCH (UID 17 BODY {NIL}", "FETCH", {}, true, "17", "BODY", "", 0, false},
        {"* 3 FETCH (UID 17 X-GM 5)", "FETCH", {}, true, "17", "X-GM", "5", -1, true},
        {"* 3 EXPUNGE", "FETCH", {}, false, "", "", "", -1, true},
        {"* 3 EXPUNGE", "", {}, true, "", "", "", -1, true},
        {"* 3", "FETCH", {}, false, "", "", "", -1, true},
        {"FETCH", "", {}, false, "", "", "", -1, true},
        {"* 3 FETCH (UID 17)", "FETCH", {"RFC822.HEADER"}, false, "17", "", "", -1, true},
        {"* SEARCH 1 2", "SEARCH", {}, true, "", "", "1 2", -1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Line);
        // A new client for each line, so that no field can be left over from the line before.
        TIdIMAP4 client;
        EXPECT_EQ(
            client.ParseFetchResponse(QString::fromLatin1(c.Line), QString::fromLatin1(c.Verb), c.Items),
            c.Result);
        const TIdIMAPLineStruct &ls = client.LineStruct();
        EXPECT_EQ(ls.UIDText, QLatin1String(c.Uid));
        EXPECT_EQ(ls.ItemName, QLatin1String(c.ItemName));
        EXPECT_EQ(ls.ItemValue, QLatin1String(c.ItemValue));
        EXPECT_EQ(ls.LiteralSize, c.Literal);
        EXPECT_EQ(ls.Closed, c.Closed);
    }
    // ParseFetchItems takes the items without the "* 3 FETCH (" in front, the way a line looks
    // that goes on after a literal. A keyword such as $Label1 appears in the flag text but has no
    // bit in the set.
    TIdIMAP4 client;
    client.ParseFetchItems(QStringLiteral(" UID 44 FLAGS (\\Answered $Label1) RFC822.SIZE 99)"));
    EXPECT_EQ(client.LineStruct().UIDText, QStringLiteral("44"));
    EXPECT_EQ(client.LineStruct().FlagSet, 1u << mfAnswered);
    EXPECT_EQ(client.LineStruct().FlagText, QStringLiteral("\\Answered $Label1"));
    EXPECT_EQ(client.LineStruct().ItemName, QStringLiteral("RFC822.SIZE"));
    EXPECT_EQ(client.LineStruct().ItemValue, QStringLiteral("99"));
}

// \Recent is left out of the text because a client cannot set that flag. Reading ignores upper and
// lower case and passes over keywords such as $x, which have no bit.
TEST(IMAPParser, FlagSetText)
{
    EXPECT_EQ(FlagSetToIMAPText(0), QString());
    EXPECT_EQ(FlagSetToIMAPText((1u << mfSeen) | (1u << mfAnswered) | (1u << mfRecent)),
              QStringLiteral("\\Answered \\Seen"));
    EXPECT_EQ(IMAPTextToFlagSet(QStringLiteral("\\SEEN \\draft $x")), (1u << mfSeen) | (1u << mfDraft));
}

// A group in parentheses is one word, and a parenthesis inside quotes does not close it. The
// second argument keeps the outer parentheses when it is true. Quoted words lose their quotes and
// escapes, and a group or quote that is still open at the end runs to the end of the text.
TEST(IMAPParser, WordSplitting)
{
    EXPECT_EQ(SplitIMAPWords(QStringLiteral(" LIST (\\A (x) \"y)\") \"a \\\"b\" c "), false),
              QStringList({"LIST", "\\A (x) \"y)\"", "a \"b", "c"}));
    EXPECT_EQ(SplitIMAPWords(QStringLiteral("(a b) (c"), true), QStringList({"(a b)", "(c"}));
    EXPECT_EQ(SplitIMAPWords(QStringLiteral("\"open"), false), QStringList({"open"}));
}

// Converts with the C library as an independent second opinion on the code under test. ok is false
// when the pair of character sets is unknown or the input cannot be converted.
QByteArray iconvConvert(const char *to, const char *from, const QByteArray &input, bool &ok)
{
    iconv_t cd = iconv_open(to, from);
    // iconv_open reports failure by the value -1 cast to iconv_t, not by a null pointer.
    ok = cd != iconv_t(-1);
    if (!ok)
        return QByteArray();
    // iconv takes a pointer to writable characters, so it works on a copy.
    QByteArray in = input;
    // Room for eight bytes per input byte and a reserve of 16. A tab, for one, grows from one byte
    // to five, as &AAk-.
    QByteArray out(input.size() * 8 + 16, '\0');
    char *inp = in.data();
    char *outp = out.data();
    size_t inLeft = size_t(in.size()), outLeft = size_t(out.size());
    // The second call, without input, writes what the converter still holds back. A text that ends
    // in an encoded character would otherwise lack the end of its last run and the closing "-".
    ok = iconv(cd, &inp, &inLeft, &outp, &outLeft) != size_t(-1) &&
         iconv(cd, nullptr, nullptr, &outp, &outLeft) != size_t(-1);
    iconv_close(cd);
    // outLeft counts the bytes that were not used, so this cuts the buffer down to the result.
    out.resize(out.size() - qsizetype(outLeft));
    return out;
}

// "ü" is U+00FC: its 16 bits fill two groups of six and four bits of a third, which gives APw. The
// bad inputs lack the closing "-", have too few bits for a character, leave bits set in the unused
// rest, or hold a character that may not stand there.
TEST(ModifiedUTF7, KnownNames)
{
    EXPECT_EQ(EncodeMailBoxName(QStringLiteral("Entwürfe")), QStringLiteral("Entw&APw-rfe"));
    EXPECT_EQ(EncodeMailBoxName(QStringLiteral("A&B")), QStringLiteral("A&-B"));
    EXPECT_EQ(DecodeMailBoxName(QStringLiteral("Entw&APw-rfe")), QStringLiteral("Entwürfe"));
    for (const char *bad : {"&APw", "&AP-", "&A-", "&APx-", "a\tb", "&AP*-"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(DecodeModifiedUTF7(QString::fromLatin1(bad)), EmUTF7Decode);
        // DecodeMailBoxName does not throw where DecodeModifiedUTF7 does; it hands the name back
        // as it came, so a mailbox with an odd name can still be addressed.
        EXPECT_EQ(DecodeMailBoxName(QString::fromLatin1(bad)), QString::fromLatin1(bad));
    }
}

TEST(ModifiedUTF7, AgreesWithIconv)
{
    bool ok = false;
    // A trial run with one letter finds out whether the converter exists. Not every C library has
    // it, and then the test is skipped and does not fail.
    iconvConvert("UTF-7-IMAP", "UTF-8", "x", ok);
    if (!ok)
        GTEST_SKIP() << "this C library has no UTF-7-IMAP converter";
    QStringList samples = {QStringLiteral("Entwürfe"),      QStringLiteral("A&B"),
                           QStringLiteral("日本語/メール"), QStringLiteral("~peter/mail/台北/日本語"),
                           QStringLiteral("a\tb\r\nc"),     QStringLiteral("😀 & 😀"),
                           QStringLiteral("&&-&"),          QString()};
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    QRandomGenerator random(45);
    // Mixes characters that stand for themselves with those that have a meaning in the encoding,
    // "&", "-" and the comma, and with the emoji, which takes two UTF-16 units. Their
    // neighbourhood decides where an encoded run begins and ends.
    const char32_t pool[] = {U'a', U' ', U'&', U'-', U'~', U'ä', U'ß', U'€', U'日', U'😀', U'\t', U'+', U','};
    for (int i = 0; i < 300; ++i) {
        QString text;
        // bounded(12) gives 0 to 11, so empty texts are among the samples.
        for (int k = int(random.bounded(12)); k > 0; --k)
            text += QString::fromUcs4(&pool[random.bounded(int(std::size(pool)))], 1);
        samples.append(text);
    }
    for (const QString &text : samples) {
        SCOPED_TRACE(text.toStdString());
        const QByteArray expected = iconvConvert("UTF-7-IMAP", "UTF-8", text.toUtf8(), ok);
        // Without a valid result of iconv the comparisons below would mean nothing.
        ASSERT_TRUE(ok);
        // Both directions are compared, so an error that encoder and decoder share cannot cancel
        // itself out.
        EXPECT_EQ(EncodeModifiedUTF7(text).toLatin1(), expected);
        EXPECT_EQ(DecodeModifiedUTF7(QString::fromLatin1(expected)), text);
    }
}

} // namespace

namespace {

// The peer sends its blocks without waiting for a command, and the calls read them one after
// another from the same connection. Each reader must stop exactly at the end of its block, or the
// next one starts in the wrong place; the order of the calls is therefore fixed.
TEST(IMAPClient, MessageReadersOnTheConnection)
{
    ScriptedClient s([](TScriptedPeer &p) {
        p.Send("Subject: =?UTF-8?Q?Gr=C3=BC=C3=9Fe?=\r\nFrom: Anna <anna@example.org>\r\n\r\n")
            .Send("first\r\n..dotted\r\n FLAGS (\\Seen))\r\n")
            .Send("raw line\r\n.\r\n")
            .Send("Subject: x\r\n\r\nTo: y@example.org\r\n)\r\n");
    });
    TIdMessage msg;
    // Ends at the empty line behind the header fields, which is also what it returns.
    EXPECT_EQ(s.client.IMAPReceiveHeader(msg), QString());
    EXPECT_EQ(msg.Subject, QStringLiteral("Grüße"));
    EXPECT_EQ(msg.From().Address, QStringLiteral("anna@example.org"));
    // The body ends at the line " FLAGS (\Seen))", the rest of the FETCH reply behind the literal.
    // That line must not become part of the text.
    s.client.IMAPReceiveBody(msg, QStringLiteral("IMAP)"));
    // IMAP sends literal text: a leading ".." is content, and the message reader keeps it.
    EXPECT_EQ(msg.Body(), QStringList({"first", "..dotted"}));
    TIdMessage raw;
    // Stores the lines as they come. This read names no delimiter and ends at the line with the
    // single dot.
    raw.NoDecode = true;
    s.client.IMAPReceiveBody(raw);
    EXPECT_EQ(raw.Body(), QStringList({"raw line"}));
    // With a delimiter, empty lines inside the block are skipped.
    TIdMessage other;
    EXPECT_EQ(s.client.IMAPReceiveHeader(other, QStringLiteral(")")), QStringLiteral(")"));
    EXPECT_EQ(other.Subject, QStringLiteral("x"));
    // The To line stands behind an empty line, so a recipient is found only if the reader went on
    // past it to the ")".
    EXPECT_EQ(other.Recipients().Count(), 1);
}

} // namespace

namespace {

// INTERNALDATE values as servers write them; the zone counts, what is no date gives 0.
TEST(IMAPDateTime, InternalDatesReadWithTheirZone)
{
    // The reference the other texts are measured against, itself written with the zone +0000.
    const TDateTime utc = IMAPDateTimeToDateTime(QStringLiteral("17-Jul-1996 09:44:25 +0000"));
    // 0 is the answer for text that is no date, so a reference of 0 would make the comparisons
    // worthless.
    ASSERT_GT(utc, 0);
    const struct
    {
        const char *Text;
        // The distance from the reference once the zone is applied: 02:44:25 at -0700 is 09:44:25
        // in UTC, so 0, while the same clock time at +0000 lies 7 hours earlier.
        double HoursAfterUTC; // -100: no date
    } cases[] = {
        {"17-Jul-1996 02:44:25 -0700", 0},
        {"17-Jul-1996 11:44:25 +0200", 0},
        {" 17-jul-1996 09:44:25 +0000", 0},
        {"18-Jul-1996 09:44:25 +0000", 24},
        {"17-Jul-1996 02:44:25 +0000", -7},
        {"17 Jul 1996 09:44:25 +0000", -100},
        {"17-Jul", -100},
        {"yesterday", -100},
        {"", -100},
    };
    for (const auto &c : cases) {
        // TDateTime counts in days. The difference times 24 and 60 gives minutes, and rounding
        // them takes away the small errors of the floating-point fractions.
        const TDateTime value = IMAPDateTimeToDateTime(QString::fromLatin1(c.Text));
        if (c.HoursAfterUTC == -100)
            EXPECT_EQ(value, 0) << c.Text;
        else
            EXPECT_EQ(qRound64((value - utc) * 24 * 60), qRound64(c.HoursAfterUTC * 60)) << c.Text;
    }
}

} // namespace
