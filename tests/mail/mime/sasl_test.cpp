// SASL: the XOAUTH2 response bytes, reading mechanism names from capabilities, the order the
// mechanisms are tried in and the exchange against a client that answers from a list.

#include "mail/mime/sasl.h"

#include "mail/mime/coders.h"
#include "print_qstring.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

// A type of its own lets the tests tell a refusal by the server from an EIdSASLException raised by
// the login code itself.
class EFakeReply : public Exception
{
public:
    using Exception::Exception;
};

// Answers each line with the next of its replies ("code text") and remembers what was sent.
class TFakeClient : public TIdSASLClient
{
public:
    explicit TFakeClient(std::initializer_list<const char *> replies)
    {
        for (const char *reply : replies)
            m_replies.push_back(QString::fromLatin1(reply));
    }
    QString SASLCommand(const QString &ALine) override
    {
        // The line is recorded before the check for replies, so Sent also shows a line that found
        // no answer.
        Sent.append(ALine);
        if (m_replies.empty())
            throw Exception(QStringLiteral("the fake server has no more replies"));
        const QString reply = m_replies.front();
        m_replies.pop_front();
        // The reply is cut at the first space only: "535 5.7.8 Username" gives the code "535" and
        // the text "5.7.8 Username". Blanks at the end of the text stay, which lets a case check
        // that the exchange trims them.
        m_code = reply.section(QLatin1Char(' '), 0, 0);
        m_text = reply.section(QLatin1Char(' '), 1);
        return m_code;
    }
    QString SASLReplyText() const override { return m_text; }
    std::exception_ptr SASLReplyError() const override
    {
        // The error is built from the latest reply and handed over without being thrown, so the
        // caller can keep it while it tries another mechanism.
        return std::make_exception_ptr(EFakeReply(m_code + QLatin1Char(' ') + m_text));
    }
    QStringList Sent;

private:
    std::deque<QString> m_replies;
    QString m_code, m_text;
};

// A mechanism with a name of its choice that counts its calls.
class TCountingSASL : public TIdSASL
{
public:
    explicit TCountingSASL(const QString &name, bool ready = true) : m_name(name), m_ready(ready) {}
    // The fixed answers show which method was asked: "first" goes out as "Zmlyc3Q=" and "next" as
    // "bmV4dA==" in base64. Both methods add to the same Challenges list, so it holds the decoded
    // challenges in the order they came.
    QString InitialResponse(const QString &AChallenge, const QString &, const QString &) override
    {
        Challenges.append(AChallenge);
        return QStringLiteral("first");
    }
    QString ChallengeResponse(const QString &AChallenge, const QString &, const QString &) override
    {
        Challenges.append(AChallenge);
        return QStringLiteral("next");
    }
    void AuthenticationDone() override { ++Done; }
    bool ReadyToStart() override { return m_ready; }
    QString MechanismName() const override { return m_name; }
    QStringList Challenges;
    int Done = 0;

private:
    QString m_name;
    bool m_ready;
};

QString b64(const QByteArray &bytes)
{
    return TIdEncoderMIME::EncodeBytes(bytes);
}

// These are the SMTP reply codes for a finished login and for a request to go on. A code in
// neither list ends the exchange as a failure.
const QStringList SmtpOk{QStringLiteral("235")};
const QStringList SmtpContinue{QStringLiteral("334")};

// The first "AUTH" is the command that is sent, the last one the keyword looked for in the
// capabilities. They are equal for SMTP but are separate arguments.
void login(const TIdSASLEntries &entries, TFakeClient &client, const QStringList &capabilities)
{
    entries.AuthenticateWith(QStringLiteral("AUTH"), QStringLiteral("mail.example"), QStringLiteral("smtp"),
                             SmtpOk, SmtpContinue, client, capabilities, QStringLiteral("AUTH"));
}

TEST(SaslTest, XOAuth2InitialResponseBytes)
{
    struct
    {
        const char *user, *token;
        // The expected literals are split after \x01 because a hex escape takes every hex digit
        // that follows, so the a of "auth" would become part of it. An empty user or token still
        // gives the full frame with all its separators.
        QByteArray expected;
    } const cases[] = {
        {"someone@example.com", "ya29.tok",
         QByteArray("user=someone@example.com\x01"
                    "auth=Bearer ya29.tok\x01\x01")},
        {"", "tok",
         QByteArray("user=\x01"
                    "auth=Bearer tok\x01\x01")},
        {"u", "",
         QByteArray("user=u\x01"
                    "auth=Bearer \x01\x01")},
    };
    for (const auto &c : cases) {
        TMyOAuth2SASL sasl(QString::fromLatin1(c.user), QString::fromLatin1(c.token));
        EXPECT_EQ(sasl.MechanismName(), QStringLiteral("XOAUTH2"));
        // The challenge, host and protocol passed here appear nowhere in the expected bytes, so
        // the response depends on the user and the token alone.
        const QString response =
            sasl.InitialResponse(QStringLiteral("ignored"), QStringLiteral("h"), QStringLiteral("imap"));
        EXPECT_EQ(TextToBytes(response, TIdTextEncoding::EightBit), c.expected) << c.user;
        // A further challenge carries the server's error, not a question, and the answer to it is
        // empty whatever it says.
        EXPECT_EQ(sasl.ChallengeResponse(QStringLiteral("{\"status\":\"401\"}"), QString(), QString()),
                  QString());
    }
}

TEST(SaslTest, AFreshTokenReplacesTheOldOne)
{
    TMyOAuth2SASL sasl(QStringLiteral("u"), QStringLiteral("old"));
    // The token is replaced after construction, so the response has to be built when it is asked
    // for and not kept from the constructor.
    sasl.SetAccessToken(QStringLiteral("new"));
    EXPECT_TRUE(sasl.InitialResponse({}, {}, {}).contains(QStringLiteral("Bearer new\x01")));
}

TEST(SaslTest, CollectMechanismsFromEachProtocolsCapabilities)
{
    struct
    {
        QStringList capabilities;
        const char *keyword;
        QStringList expected;
    } const cases[] = {
        // IMAP: one mechanism per capability
        {{"IMAP4rev1", "AUTH=PLAIN", "auth=xoauth2", "AUTH=PLAIN"}, "AUTH", {"PLAIN", "XOAUTH2"}},
        {{"IMAP4rev1", "IDLE", "AUTHENTICATE"}, "AUTH", {}},
        // POP3: one SASL line
        {{"TOP", "SASL PLAIN  XOAUTH2", "UIDL"}, "SASL", {"PLAIN", "XOAUTH2"}},
        // SMTP: one AUTH line, lower case upper-cased, a second line adds what is new
        {{"PIPELINING", "AUTH login plain", "AUTH=LOGIN XOAUTH2"}, "AUTH", {"LOGIN", "PLAIN", "XOAUTH2"}},
        // the keyword must be followed by a space or "="
        {{"AUTHX PLAIN", "AUTH", "SASLX LOGIN"}, "AUTH", {}},
    };
    for (const auto &c : cases) {
        QStringList names;
        // Names come out in upper case, in the order first met and without repeats. "AUTH login
        // plain" followed by "AUTH=LOGIN XOAUTH2" gives LOGIN, PLAIN, XOAUTH2. Two blanks between
        // names give no empty name, and "AUTHENTICATE" does not match because an E follows the
        // keyword.
        TIdSASLEntries::CollectMechanisms(c.capabilities, names, QString::fromLatin1(c.keyword));
        EXPECT_EQ(names, c.expected) << c.capabilities.join(QLatin1Char('|')).toStdString();
    }
}

TEST(SaslTest, CandidatesRunFromTheLastEntryAndEachOnce)
{
    TCountingSASL plain(QStringLiteral("PLAIN")), oauth(QStringLiteral("XOAUTH2")),
        other(QStringLiteral("CRAM-MD5"));
    TIdSASLEntries entries;
    entries.AddEntry()->SASL = &plain;
    entries.AddEntry()->SASL = &oauth;
    entries.AddEntry(); // empty: skipped
    entries.AddEntry()->SASL = &other;
    entries.AddEntry()->SASL = &plain;
    // The order comes from the entries and not from the capability list. Going back from the last
    // entry gives plain, then other, which is not offered, then the empty entry, then oauth, then
    // plain again, which is already in the result.
    const auto candidates = entries.Candidates({QStringLiteral("XOAUTH2"), QStringLiteral("PLAIN")});
    EXPECT_EQ(candidates, (std::vector<TIdSASL *>{&plain, &oauth}));
    EXPECT_EQ(entries.GetItem(1)->DisplayName(), QStringLiteral("XOAUTH2"));

    entries.RemoveMechanism(&plain);
    // Both entries that point to plain are gone, 5 - 2 = 3. The empty entry still counts, although
    // Candidates passes over it.
    EXPECT_EQ(entries.Count(), 3);
    TIdSASLEntries copy;
    copy.Assign(entries);
    EXPECT_EQ(copy.Count(), 3);
    // A copied entry points to the same mechanism object as the original, so that object has to
    // outlive both lists.
    EXPECT_EQ(copy.GetItem(0)->SASL, &oauth);
}

TEST(SaslTest, RefusalsBeforeAnythingIsSent)
{
    TCountingSASL oauth(QStringLiteral("XOAUTH2")), unready(QStringLiteral("PLAIN"), false);
    struct
    {
        // The refusals have an order: no mechanism at all, none that the server offers, and last
        // none that is ready. An entry holding a null pointer counts as no mechanism.
        std::vector<TIdSASL *> mechanisms;
        QStringList capabilities;
        const char *message;
    } const cases[] = {
        {{}, {"AUTH XOAUTH2"}, "Need SASL mechanisms to login with it!!"},
        {{nullptr}, {"AUTH XOAUTH2"}, "Need SASL mechanisms to login with it!!"},
        {{&oauth}, {"AUTH PLAIN LOGIN"}, "Doesn't support AUTH or the specified SASL handlers!!"},
        {{&oauth}, {"8BITMIME"}, "Doesn't support AUTH or the specified SASL handlers!!"},
        {{&unready}, {"AUTH PLAIN"}, "The specified SASL handlers are not ready!!"},
    };
    for (const auto &c : cases) {
        TIdSASLEntries entries;
        for (TIdSASL *mechanism : c.mechanisms)
            entries.AddEntry()->SASL = mechanism;
        // The client has no replies, so a line sent by mistake would raise a plain Exception,
        // which the catch below does not take, and the case would fail.
        TFakeClient client({});
        try {
            login(entries, client, c.capabilities);
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const EIdSASLException &e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(c.message));
        }
        EXPECT_TRUE(client.Sent.isEmpty());
    }
}

TEST(SaslTest, ExchangesEndAsTheServerSays)
{
    struct
    {
        // In the fourth case "334 " is an empty challenge answered with "first", "334 bW9yZQ=="
        // decodes to "more" and is answered with "next", and 235 ends the exchange. That makes
        // three sent lines, two challenges and one call of AuthenticationDone.
        std::initializer_list<const char *> replies;
        bool ok;
        QStringList sent;
        QStringList challenges;
        // AuthenticationDone is expected once as soon as a response was sent, whether the server
        // then accepts or refuses, and not at all when the command itself was answered finally.
        int done;
    } const cases[] = {
        // accepted at once: no challenge, AuthenticationDone not called
        {{"235 ok"}, true, {"AUTH TEST"}, {}, 0},
        // refused at once
        {{"504 no"}, false, {"AUTH TEST"}, {}, 0},
        // the challenge text is trimmed and decoded; the responses go base64-encoded
        {{"334 Y2hhbGxlbmdl  ", "235 ok"}, true, {"AUTH TEST", "Zmlyc3Q="}, {"challenge"}, 1},
        {{"334 ", "334 bW9yZQ==", "235 ok"}, true, {"AUTH TEST", "Zmlyc3Q=", "bmV4dA=="}, {"", "more"}, 1},
        // a refusal after the first response
        {{"334 ", "535 bad"}, false, {"AUTH TEST", "Zmlyc3Q="}, {""}, 1},
        // any code outside both lists after a response counts as failure
        {{"334 ", "250 odd"}, false, {"AUTH TEST", "Zmlyc3Q="}, {""}, 1},
    };
    for (const auto &c : cases) {
        TCountingSASL sasl(QStringLiteral("TEST"));
        TFakeClient client(c.replies);
        TIdEncoderMIME encoder;
        TIdDecoderMIME decoder;
        // A refusal is reported by the return value false and not by an exception, which leaves
        // the choice to go on with another mechanism to the caller.
        EXPECT_EQ(RunSASLExchange(sasl, QStringLiteral("AUTH"), QString(), QStringLiteral("smtp"), SmtpOk,
                                  SmtpContinue, client, encoder, decoder),
                  c.ok);
        EXPECT_EQ(client.Sent, c.sent);
        EXPECT_EQ(sasl.Challenges, c.challenges);
        EXPECT_EQ(sasl.Done, c.done);
    }
}

TEST(SaslTest, XOAuth2ErrorContinuationGetsAnEmptyLineThenTheServersRefusal)
{
    TMyOAuth2SASL oauth(QStringLiteral("me"), QStringLiteral("expired"));
    TIdSASLEntries entries;
    entries.AddEntry()->SASL = &oauth;
    // The second 334 is how a server reports a bad token in XOAUTH2. The real refusal, 535, only
    // comes after the client has answered, so the exchange must send one more line before it can
    // report it.
    TFakeClient client(
        {"334 ", "334 eyJzdGF0dXMiOiI0MDEifQ==", "535 5.7.8 Username and Password not accepted"});
    try {
        login(entries, client, {QStringLiteral("AUTH LOGIN XOAUTH2")});
        ADD_FAILURE() << "the refused token logged in";
    } catch (const EFakeReply &e) {
        EXPECT_EQ(e.message(), QStringLiteral("535 5.7.8 Username and Password not accepted"));
    }
    // The last line is an empty string: the empty response stays empty in base64 but still has to
    // be sent.
    EXPECT_EQ(client.Sent, (QStringList{QStringLiteral("AUTH XOAUTH2"),
                                        b64("user=me\x01"
                                            "auth=Bearer expired\x01\x01"),
                                        QString()}));
}

TEST(SaslTest, TheFirstFailureIsRaisedWhenEveryCandidateFails)
{
    TCountingSASL first(QStringLiteral("ONE")), second(QStringLiteral("TWO")),
        unready(QStringLiteral("THREE"), false);
    TIdSASLEntries entries;
    entries.AddEntry()->SASL = &second;
    entries.AddEntry()->SASL = &unready;
    entries.AddEntry()->SASL = &first;
    // One queue serves both attempts. ONE, the last entry, gets 535; THREE is skipped because it
    // is not ready; TWO gets 334 and, after its response, 454. The error raised is the one of ONE.
    TFakeClient client({"535 first refusal", "334 ", "454 second refusal"});
    try {
        login(entries, client, {QStringLiteral("AUTH ONE TWO THREE")});
        ADD_FAILURE() << "logged in";
    } catch (const EFakeReply &e) {
        EXPECT_EQ(e.message(), QStringLiteral("535 first refusal"));
    }
    EXPECT_EQ(client.Sent, (QStringList{QStringLiteral("AUTH ONE"), QStringLiteral("AUTH TWO"),
                                        QStringLiteral("Zmlyc3Q=")}));

    // A later candidate that succeeds ends the login without an error.
    TFakeClient second_try({"535 no", "235 yes"});
    // The same entries are used again: ONE is refused, TWO is accepted at once without a response,
    // and so two lines are sent.
    EXPECT_NO_THROW(login(entries, second_try, {QStringLiteral("AUTH ONE TWO")}));
    EXPECT_EQ(second_try.Sent.size(), 2);
}

TEST(SaslTest, AServerThatAsksForeverIsLeft)
{
    TCountingSASL sasl(QStringLiteral("TEST"));
    // There are 36 replies, more than the exchange may use. If it used them all, the client would
    // raise a plain Exception, and the check for EIdSASLException below would fail.
    std::initializer_list<const char *> endless = {
        "334 ", "334 ", "334 ", "334 ", "334 ", "334 ", "334 ", "334 ", "334 ", "334 ", "334 ", "334 ",
        "334 ", "334 ", "334 ", "334 ", "334 ", "334 ", "334 ", "334 ", "334 ", "334 ", "334 ", "334 ",
        "334 ", "334 ", "334 ", "334 ", "334 ", "334 ", "334 ", "334 ", "334 ", "334 ", "334 ", "334 "};
    TFakeClient client(endless);
    TIdEncoderMIME encoder;
    TIdDecoderMIME decoder;
    EXPECT_THROW(RunSASLExchange(sasl, QStringLiteral("AUTH"), QString(), QString(), SmtpOk, SmtpContinue,
                                 client, encoder, decoder),
                 EIdSASLException);
    // Giving up also ends the mechanism's part once, as a refusal does.
    EXPECT_EQ(sasl.Done, 1);
    EXPECT_LT(client.Sent.size(), 36);
}

} // namespace
