// The IMAP, POP3 and SMTP clients against hostile servers: answers that never end, that drip, that
// chain literals. Each case must end in a clean error within the command's bounds, with the
// connection closed and the process's memory grown by far less than what the server sent.

#include "mail/mime/imap4.h"
#include "mail/mime/message.h"
#include "mail/mime/pop3.h"
#include "mail/mime/sasl.h"
#include "mail/mime/smtp.h"
#include "platform/line_connection.h"
#include "tests/common/memory_peak.h"
#include "tests/common/scripted_peer.h"
#include "tests/common/time_bound.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QElapsedTimer>

#include <functional>

namespace {

// Milliseconds. It serves as the read and connect time-out of the cases that do not drip, and as
// the time a test allows the peer to finish its script.
constexpr int Wait = 20000;
// The budget the cases give the clients, and what a client without bounds would take in before
// the peer gives up: the memory bound lies far between the two.
constexpr qint64 SmallBudget = 4 * 1024 * 1024;
// 1 GiB, 256 times the 4 MiB budget, so a client that kept what it read would miss the memory
// bound by a wide margin.
constexpr qint64 FloodLimit = qint64(1024) * 1024 * 1024;
// 131072 KB, which is 128 MiB: 32 times the budget, to leave room for buffers and copies, and an
// eighth of the flood.
constexpr qint64 GrowthBoundKB = 128 * 1024;
// Drip cases: a line every DripEvery ms keeps every read within the read time-out; only the
// command's deadline ends them. The peer gives up after a minute.
constexpr int DripEvery = 100;
// 600 lines at 100 ms make 60 seconds, four times TimeBoundMs, so a client that sits out the drip
// fails the time check.
constexpr int DripCount = 600;
// About 15 drip lines arrive before this deadline. It has to stay below the 5000 ms read time-out
// of the drip cases.
constexpr int ShortDeadline = 1500;
// Lies between the 1.5 s deadline and the 60 s drip. It is also shorter than Wait, so a flood case
// that ended by a 20 s read time-out would fail here.
constexpr int TimeBoundMs = 15000;

using ErrorCheck = bool (*)(const std::exception_ptr &);

// An exception_ptr does not show its type, so the exception is thrown again and sorted by the
// catch clauses; classes derived from E match too. As a template without captures, an instance
// such as raises<EDeadlineExceeded> fits the plain function pointer ErrorCheck.
template <class E> bool raises(const std::exception_ptr &AError)
{
    try {
        std::rethrow_exception(AError);
    } catch (const E &) {
        return true;
    } catch (...) {
        return false;
    }
}

// Text for the failure message of a case. Exception comes first so that its own message is shown;
// for other standard exceptions what() is read as UTF-8.
QString describe(const std::exception_ptr &AError)
{
    // A null pointer must not be rethrown, so a run that ended without an error is answered here.
    if (!AError)
        return QStringLiteral("no error");
    try {
        std::rethrow_exception(AError);
    } catch (const Exception &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

// One server script with the client action that meets it and the error that must come out. Drip
// stands last and has a default, so the flood cases can leave it out of their braces.
template <class Client> struct HostileCase
{
    const char *Name;
    // The server's side, greeting included.
    std::function<void(TScriptedPeer &)> Script;
    // Connects and runs the command the case is about.
    std::function<void(Client &)> Run;
    // One of the raises instances. It is asked about the exception that left Run.
    ErrorCheck Expected;
    // Runs under the short deadline (the drip cases).
    bool Drip = false;
};

// Plays each case against a fresh client that Prepare points at the peer.
template <class Client>
void playCases(const std::vector<HostileCase<Client>> &ACases,
               const std::function<void(Client &, quint16, bool)> &APrepare)
{
    // Peer and client are new for each case: the scripts expect the tag C1, and unread bytes of
    // one flood must not reach the next case.
    for (const HostileCase<Client> &c : ACases) {
        SCOPED_TRACE(c.Name);
        TScriptedPeer peer;
        c.Script(peer);
        peer.Start();
        Client client;
        // The client gets its bounds before Run connects, because the greeting itself is what some
        // cases are about.
        APrepare(client, peer.Port(), c.Drip);
        std::exception_ptr error;
        QElapsedTimer clock;
        clock.start();
        // Yields the growth of the memory peak in KB while the lambda runs; a negative value means
        // that it could not be read.
        const qint64 growth = qrvltest::peakGrowthKB([&] {
            try {
                c.Run(client);
            } catch (...) {
                // The exception is kept rather than let through, so that growth and time are still
                // measured and the type can be checked afterwards.
                error = std::current_exception();
            }
        });
        const qint64 ms = clock.elapsed();
        EXPECT_TRUE(c.Expected(error)) << describe(error).toStdString();
        // ASSERT returns from playCases, so the remaining cases are not played once the peak
        // cannot be read.
        ASSERT_GE(growth, 0) << "the memory peak could not be read";
        EXPECT_LT(growth, GrowthBoundKB);
        EXPECT_LT(ms, TimeBoundMs);
        // After such an error the stream still holds the rest of an unfinished answer. On an open
        // connection the next command would read it as its own reply.
        EXPECT_FALSE(client.Connected());
    }
}

// ---- IMAP

const QByteArray ImapGreeting = "* OK ready\r\n";

// Sets the bounds so that one of them can end a case. A drip case gets a 1.5 s deadline under a 5
// s read time-out; a flood case gets a 60 s deadline, far behind the moment at which 4 MiB have
// been read.
void prepareImap(TIdIMAP4 &AClient, quint16 APort, bool ADrip)
{
    AClient.Host = QStringLiteral("127.0.0.1");
    AClient.Port = APort;
    // Drip lines come 100 ms apart, so a 5 s read time-out cannot expire between two of them and
    // be mistaken for the deadline.
    AClient.SetReadTimeout(ADrip ? 5000 : Wait);
    AClient.ReplyBudget = SmallBudget;
    AClient.CommandTimeout = ADrip ? ShortDeadline : 60000;
}

// Connects without logging in and sets the state by hand. SELECT is then the first command and
// carries the tag C1 that the scripts wait for.
void connectSelect(TIdIMAP4 &AClient)
{
    AClient.Connect(false);
    AClient.SetConnectionState(icsAuthenticated);
    AClient.SelectMailBox(QStringLiteral("INBOX"));
}

// A reply line whose literals never end: each literal is followed by the announcement of the next.
QByteArray chainedLiteral(int ASize)
{
    // For a size of 3 this gives "aaa {3}" and a line end: the three bytes fill the literal
    // announced before, and the rest of the same reply line announces the next one. Repeating the
    // piece therefore never completes the line.
    return QByteArray(ASize, 'a') + " {" + QByteArray::number(ASize) + "}\r\n";
}

// The scripts use well-formed untagged lines and hold back the tagged answer, so no syntax error
// can end the command early. Two floods start without an Expect: one follows the greeting at once,
// the other replaces it, and the client has to bound what it did not ask for.
TEST(HostileServers, ImapAnswersThatNeverEndMeetTheBudgetOrTheDeadline)
{
    // The tag is C1 because connectSelect sends no LOGIN before it.
    const QByteArray select = "C1 SELECT \"INBOX\"\r\n";
    const std::vector<HostileCase<TIdIMAP4>> cases = {
        {"untagged OK lines during SELECT",
         [&](TScriptedPeer &p) {
             p.Send(ImapGreeting).Expect(select).Flood("* OK still here\r\n", FloodLimit);
         },
         connectSelect, raises<EIdReplyTooLong>},
        {"EXISTS lines during SELECT",
         [&](TScriptedPeer &p) { p.Send(ImapGreeting).Expect(select).Flood("* 1 EXISTS\r\n", FloodLimit); },
         connectSelect, raises<EIdReplyTooLong>},
        {"literals chained in one reply line",
         [&](TScriptedPeer &p) {
             // A 64 KiB literal is small on its own and no line ever ends here, so a limit per
             // literal or per finished line would not help. Counted together, about 64 literals
             // use up the 4 MiB budget.
             p.Send(ImapGreeting)
                 .Expect(select)
                 .Send("* LIST () \"/\" {65536}\r\n")
                 .Flood(chainedLiteral(65536), FloodLimit);
         },
         connectSelect, raises<EIdReplyTooLong>},
        {"untagged lines between commands that never stop",
         [&](TScriptedPeer &p) { p.Send(ImapGreeting).Flood("* 1 EXISTS\r\n", FloodLimit); }, connectSelect,
         raises<EIdReplyTooLong>},
        {"a greeting that never ends",
         [&](TScriptedPeer &p) { p.Flood("* CAPABILITY IMAP4rev1\r\n", FloodLimit); }, connectSelect,
         raises<EIdReplyTooLong>},
        {"a line every 100 ms during SELECT",
         [&](TScriptedPeer &p) {
             // The whole drip is 600 lines of 17 bytes, some 10 KB. That is far below the budget,
             // which leaves the deadline to end the command.
             p.Send(ImapGreeting).Expect(select).Drip("* OK still here\r\n", DripEvery, DripCount);
         },
         connectSelect, raises<EDeadlineExceeded>, true},
        {"a greeting that drips",
         [&](TScriptedPeer &p) { p.Drip("* CAPABILITY IMAP4rev1\r\n", DripEvery, DripCount); }, connectSelect,
         raises<EDeadlineExceeded>, true},
    };
    // The client type is named because the compiler cannot deduce it through the std::function
    // parameter from a plain function.
    playCases<TIdIMAP4>(cases, prepareImap);
}

TEST(HostileServers, ImapChainedLiteralsAreJoinedInLinearTime)
{
    // Thousands of small literals in one line: copying the line again for each of them would take
    // minutes here.
    constexpr int Count = 4000;
    // 4000 literals of 8192 bytes are about 31 MiB. Copying the joined line again for each of them
    // would move roughly 65 GB.
    constexpr int Size = 8192;
    // Announces the first literal. The loop then adds 3999 literals that each announce a
    // successor, and the run of 'z' is the last one, which makes 4000.
    QByteArray reply = "* LIST () \"/\" {" + QByteArray::number(Size) + "}\r\n";
    for (int i = 1; i < Count; ++i)
        reply += QByteArray(Size, char('a' + i % 26)) + " {" + QByteArray::number(Size) + "}\r\n";
    // The last literal has no announcement behind it, so its line end closes the reply line and
    // the tagged answer can follow.
    reply += QByteArray(Size, 'z') + "\r\nC1 OK done\r\n";
    TScriptedPeer peer;
    peer.Send(ImapGreeting).Expect("C1 LIST \"\" *\r\n").Send(reply);
    peer.Start();
    TIdIMAP4 client;
    prepareImap(client, peer.Port(), false);
    // prepareImap has set 4 MiB, which this reply of about 31 MiB would exceed. The test is about
    // time, so it takes the larger bound.
    client.ReplyBudget = MailCommandBounds::ReplyBytes;
    client.Connect(false);
    QString code;
    // Only the command is timed; building the reply and connecting stay outside.
    const auto cpu = qrvltest::timed(
        [&] { code = client.SendTaggedCommand(client.NextTag(), QStringLiteral("LIST \"\" *"), {"LIST"}); });
    EXPECT_LT(cpu, qrvltest::LinearInputBound);
    ASSERT_EQ(code, QStringLiteral("OK"));
    // The literals belong to one reply line, whatever line ends the wire shows. ASSERT guards the
    // call of first() below, which needs a non-empty list.
    ASSERT_EQ(client.LastCmdResult().Text.size(), 1);
    // The leading "* " is not kept. The prefix has 12 characters; 4000 words of 8195, less the
    // blank after the last one, bring the length to 32,780,011.
    const QString line = client.LastCmdResult().Text.first();
    // Every literal became one quoted word: its bytes and two quotes, a blank between them.
    EXPECT_EQ(line.size(), QStringLiteral("LIST () \"/\" ").size() + qsizetype(Count) * (Size + 3) - 1);
    // The length alone would not show the order; the 'z' literal must come last, whole and in
    // quotes.
    EXPECT_TRUE(line.endsWith(QLatin1Char('"') + QString(Size, QLatin1Char('z')) + QLatin1Char('"')));
    EXPECT_EQ(peer.Failure(), QString());
}

// The counterpart to the floods: a long but finite and correct answer must pass under the bounds
// the client has by itself.
TEST(HostileServers, ImapMillionFolderListStillWorks)
{
    constexpr int Count = 1000000;
    QByteArray reply;
    reply.reserve(Count * 40);
    // A line has about 47 bytes, so the reply is some 47 MB, more than ten times SmallBudget.
    for (int i = 0; i < Count; ++i)
        reply += "* LIST (\\HasNoChildren) \"/\" \"Archive/f" + QByteArray::number(i) + "\"\r\n";
    reply += "C1 OK done\r\n";
    TScriptedPeer peer;
    peer.Send(ImapGreeting).Expect("C1 LIST \"\" *\r\n").Send(reply);
    peer.Start();
    TIdIMAP4 client;
    // The settings are made by hand because prepareImap would lower the reply budget to 4 MiB and
    // the list would be refused.
    client.Host = QStringLiteral("127.0.0.1");
    client.Port = peer.Port();
    client.SetReadTimeout(Wait);
    client.Connect(false);
    client.SetConnectionState(icsAuthenticated);
    QStringList names;
    ASSERT_TRUE(client.ListMailBoxes(names));
    // The names differ in their number, so a line that was lost, or dropped as a duplicate, would
    // show in the count.
    ASSERT_EQ(names.size(), Count);
    EXPECT_EQ(names.first(), QStringLiteral("Archive/f0"));
    EXPECT_EQ(names.last(), QStringLiteral("Archive/f999999"));
}

// A connected client, logged in, whose peer plays AScript after the greeting.
struct AskedImap
{
    // The greeting is queued first, then the steps of AScript, and the peer starts before the
    // client connects. No command goes out here, so the first one a test sends is tagged C1.
    explicit AskedImap(const std::function<void(TScriptedPeer &)> &AScript)
    {
        peer.Send(ImapGreeting);
        AScript(peer);
        peer.Start();
        prepareImap(client, peer.Port(), false);
        client.Connect(false);
        client.SetConnectionState(icsAuthenticated);
    }
    // Declared before the client, so it is destroyed after it: the client's end of the connection
    // goes first.
    TScriptedPeer peer;
    TIdIMAP4 client;
};

// The IMAP numbers concerned are unsigned 32-bit values, so 4294967295 passes and 4294967296 does
// not. A number out of range must fail the whole SELECT, although the tagged answer says OK.
TEST(HostileServers, ImapSelectNumbersOutsideTheirRangeFailTheSelect)
{
    struct Case
    {
        const char *Line;
        qint64 Total;         // -1: the select fails
        const char *Validity; // the stored UIDVALIDITY
    };
    // In 32 bits 4294967297 would wrap to 1 and pass for a valid UIDVALIDITY, and 3000000000 would
    // turn negative in a signed int. UIDVALIDITY 0 is refused because the value must not be zero.
    const Case cases[] = {
        {"* 3000000000 EXISTS", 3000000000, "7"},
        {"* 4294967295 EXISTS", 4294967295, "7"},
        {"* 4294967296 EXISTS", -1, ""},
        {"* -1 EXISTS", -1, ""},
        {"* OK [UIDVALIDITY 4294967295] ids", 0, "4294967295"},
        {"* OK [UIDVALIDITY 4294967297] ids", -1, ""},
        {"* OK [UIDVALIDITY 0] ids", -1, ""},
        {"* OK [UIDVALIDITY -3] ids", -1, ""},
        {"* OK [UIDNEXT 99999999999] next", -1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Line);
        // The reply first gives UIDVALIDITY 7 and then the line of the case. The EXISTS cases must
        // keep the 7, and a second valid UIDVALIDITY replaces it.
        AskedImap s([&](TScriptedPeer &p) {
            p.Expect("C1 SELECT \"INBOX\"\r\n")
                .Send("* OK [UIDVALIDITY 7] ids\r\n" + QByteArray(c.Line) +
                      "\r\nC1 OK [READ-WRITE] done\r\n");
        });
        if (c.Total < 0) {
            EXPECT_THROW(s.client.SelectMailBox(QStringLiteral("INBOX")), EIdReplyIMAP4Error);
            // A caller that catches the error must not find a mailbox selected whose numbers were
            // refused.
            EXPECT_NE(s.client.ConnectionState(), icsSelected);
            continue;
        }
        ASSERT_TRUE(s.client.SelectMailBox(QStringLiteral("INBOX")));
        EXPECT_EQ(s.client.MailBox().TotalMsgs, c.Total);
        EXPECT_EQ(s.client.MailBox().UIDValidity, QLatin1String(c.Validity));
    }
}

// One bad number spoils the whole result: "3 4294967296" must not come back as a list with just
// the 3 in it.
TEST(HostileServers, ImapSearchNumbersOutsideTheirRangeFailTheSearch)
{
    struct Case
    {
        const char *Line;
        QList<qint64> Result; // empty: the search fails
    };
    // Covers the top of the 32-bit range and the first value beyond it, a number too long for 64
    // bits, a sign, zero, which is no valid UID, and a digit followed by a letter.
    const Case cases[] = {
        {"* SEARCH 3 4294967295", {3, 4294967295}},
        {"* SEARCH 3 4294967296", {}},
        {"* SEARCH 99999999999999999999", {}},
        {"* SEARCH -5", {}},
        {"* SEARCH 0", {}},
        {"* SEARCH 7x", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Line);
        AskedImap s([&](TScriptedPeer &p) {
            p.Expect("C1 UID SEARCH UID 1:*\r\n").Send(QByteArray(c.Line) + "\r\nC1 OK done\r\n");
        });
        // SEARCH needs a selected mailbox. Setting the state spares a SELECT, which would have
        // used up the tag C1.
        s.client.SetConnectionState(icsSelected);
        TIdIMAP4SearchRec uids;
        uids.SearchKey = skUID;
        uids.Text = QStringLiteral("1:*");
        const TIdIMAP4SearchRecArray all = {uids};
        if (c.Result.isEmpty()) {
            EXPECT_THROW(s.client.SearchMailBox(all), EIdReplyIMAP4Error);
            continue;
        }
        ASSERT_TRUE(s.client.SearchMailBox(all));
        EXPECT_EQ(s.client.MailBox().SearchResult, c.Result);
    }
}

TEST(HostileServers, ImapLoginNeedsOurTaggedOkAndAByeGreetingFailsAtOnce)
{
    // An OK without the command's tag does not log in.
    {
        // The client gives up after the untagged "OK welcome" and says LOGOUT as C2, so the script
        // goes on with that command.
        TScriptedPeer peer;
        peer.Send(ImapGreeting)
            .Expect("C1 LOGIN \"joe\" \"pw\"\r\n")
            .Send("OK welcome\r\n")
            .Expect("C2 LOGOUT\r\n")
            .Send("* BYE\r\nC2 OK\r\n");
        peer.Start();
        TIdIMAP4 client;
        prepareImap(client, peer.Port(), false);
        client.Username = QStringLiteral("joe");
        client.Password = QStringLiteral("pw");
        try {
            client.Connect(true);
            // ADD_FAILURE does not leave the test, so the state is still checked below.
            ADD_FAILURE() << "logged in";
        } catch (const EIdReplyIMAP4Error &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("without its tag"))) << e.message().toStdString();
        }
        EXPECT_NE(client.ConnectionState(), icsAuthenticated);
        // A client that believes it is logged in asks for the capabilities next. That no such
        // command arrived shows that the OK was not accepted.
        EXPECT_FALSE(peer.Received().contains("CAPABILITY"));
    }
    // A server that says BYE at once: the connection fails before any command.
    TScriptedPeer peer;
    // Stall keeps the peer silent after the BYE instead of closing, so the client has to end the
    // connection by itself.
    peer.Send("* BYE too many connections\r\n").Stall();
    peer.Start();
    TIdIMAP4 client;
    prepareImap(client, peer.Port(), false);
    try {
        client.Connect(true);
        ADD_FAILURE() << "connected";
    } catch (const EIdReplyIMAP4Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("too many connections")))
            << e.message().toStdString();
    }
    EXPECT_FALSE(client.Connected());
    EXPECT_TRUE(peer.WaitDone(Wait));
    // Nothing at all was sent, so neither the user name nor the password reached a server that had
    // refused the connection.
    EXPECT_EQ(peer.Received(), QByteArray());
}

TEST(HostileServers, ImapMailboxNamesThatCannotBeStoredAreLeftOut)
{
    AskedImap s([](TScriptedPeer &p) {
        // Bad names are skipped one by one and the list as a whole succeeds. "../x" holds a parent
        // level, "a//b" and "Work..x" an empty level by their own separators, "inbox" is INBOX in
        // another case, and the second "Sent" is a duplicate.
        p.Expect("C1 LIST \"\" *\r\n")
            .Send("* LIST () \"/\" INBOX\r\n"
                  "* LIST () \"/\" \"&2AA-\"\r\n"   // a lone high surrogate
                  "* LIST () \"/\" \"a&AAA-b\"\r\n" // NUL
                  "* LIST () \"/\" \"../x\"\r\n"
                  "* LIST () \"/\" \"a//b\"\r\n"
                  "* LIST () \".\" \"Work..x\"\r\n"
                  "* LIST () \"/\" \"inbox\"\r\n"
                  "* LIST () \"/\" \"Sent\"\r\n"
                  "* LIST () \"/\" \"Sent\"\r\n"
                  "* LIST () \"/\" \"Gr&APw-&AN8-e/Notes\"\r\n"
                  "C1 OK done\r\n");
    });
    QStringList names;
    ASSERT_TRUE(s.client.ListMailBoxes(names));
    EXPECT_EQ(names, QStringList({"INBOX", "Sent", QStringLiteral("Grüße/Notes")}));
    // The same rules directly, for what a decoder might give.
    EXPECT_TRUE(
        IsUnsafeMailBoxName(QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"), QLatin1Char('/')));
    // A low surrogate without its high half is refused as well.
    EXPECT_TRUE(IsUnsafeMailBoxName(QString(QChar(0xDC00)), QLatin1Char('/')));
    // The emoji is two UTF-16 units, a high and a low surrogate. As a proper pair it must pass.
    EXPECT_FALSE(IsUnsafeMailBoxName(QStringLiteral("😀"), QLatin1Char('/')));
    // The separator decides what a level is: with the backslash as separator, ".." is a level of
    // its own here.
    EXPECT_TRUE(IsUnsafeMailBoxName(QStringLiteral("x\\.."), QLatin1Char('\\')));
    // A dot inside a level is harmless as long as the dot is not the separator.
    EXPECT_FALSE(IsUnsafeMailBoxName(QStringLiteral("x.y"), QLatin1Char('/')));
}

// ---- POP3

const QByteArray PopGreeting = "+OK ready\r\n";

// The bounds of the POP3 and SMTP clients.
void prepareLineClient(TMailLineClient &AClient, bool ADrip)
{
    AClient.Host = QStringLiteral("127.0.0.1");
    AClient.ConnectTimeout = Wait;
    // As with IMAP, the read time-out of a drip case lies above its deadline, so the deadline
    // comes first.
    AClient.ReadTimeout = ADrip ? 5000 : Wait;
    AClient.ReplyBudget = SmallBudget;
    // Equal to the reply budget, so the endless message meets a bound of 4 MiB whichever of the
    // two applies to it.
    AClient.MaxMessageSize = SmallBudget;
    AClient.CommandTimeout = ADrip ? ShortDeadline : 60000;
}

void preparePop(TIdPOP3 &AClient, quint16 APort, bool ADrip)
{
    prepareLineClient(AClient, ADrip);
    AClient.Port = APort;
    // Without the automatic login the client sends no USER or PASS, and the scripts can go from
    // CAPA straight to the command under test.
    AClient.AutoLogin = false;
}

// The opening that the list and message cases share: Connect reads the greeting and asks for CAPA.
// Its answer offers UIDL and ends with the dot line.
void popScript(TScriptedPeer &APeer)
{
    APeer.Send(PopGreeting).Expect("CAPA\r\n").Send("+OK\r\nUIDL\r\n.\r\n");
}

void listUIDs(TIdPOP3 &AClient)
{
    AClient.Connect();
    QStringList uids;
    AClient.ListUIDs(uids);
}

// Fetches message 1 into memory, so what is stored before a bound strikes is part of the measured
// growth.
void retrieve(TIdPOP3 &AClient)
{
    AClient.Connect();
    QBuffer message;
    // A QBuffer accepts writes once it is open for writing; unopened, it would refuse the message.
    message.open(QIODevice::WriteOnly);
    AClient.RetrieveRaw(1, message);
}

// A POP3 list or message ends with a line holding a single dot, which these scripts leave out. The
// dripping greeting goes further: it repeats "+OK" without a line end, so bytes keep arriving but
// not even one line is complete.
TEST(HostileServers, Pop3ListsAndMessagesThatNeverEndMeetTheBudgetOrTheDeadline)
{
    const std::vector<HostileCase<TIdPOP3>> cases = {
        {"a UIDL list without end",
         [](TScriptedPeer &p) {
             popScript(p);
             p.Expect("UIDL\r\n").Send("+OK\r\n").Flood("1 uid-a\r\n", FloodLimit);
         },
         listUIDs, raises<EIdReplyTooLong>},
        {"a message without end",
         [](TScriptedPeer &p) {
             popScript(p);
             p.Expect("RETR 1\r\n").Send("+OK\r\n").Flood(QByteArray(70, 'x') + "\r\n", FloodLimit);
         },
         retrieve, raises<EIdReplyTooLong>},
        {"a message that drips",
         [](TScriptedPeer &p) {
             popScript(p);
             // 600 short lines stay far below the 4 MiB, so the deadline has to stop the transfer.
             p.Expect("RETR 1\r\n").Send("+OK\r\n").Drip("Subject: x\r\n", DripEvery, DripCount);
         },
         retrieve, raises<EDeadlineExceeded>, true},
        {"a greeting that drips", [](TScriptedPeer &p) { p.Drip("+OK", DripEvery, DripCount); }, listUIDs,
         raises<EDeadlineExceeded>, true},
    };
    playCases<TIdPOP3>(cases, preparePop);
}

// A server may list messages in an order of its own, so values are placed by the number in front
// of them: the value of message n stands at index n - 1. "2 uid-b" before "1 uid-a" still gives
// uid-a, uid-b.
TEST(HostileServers, Pop3ListLinesAreMatchedByNumber)
{
    struct Case
    {
        const char *Name;
        QList<QByteArray> Lines;
        // True for the values of LIST, which must be numbers; false for those of UIDL, which may
        // be other text.
        bool Sizes;
        QStringList Values; // empty: an error naming the list
    };
    // The count passed below is 2. A message without a line gets an empty value, while a doubtful
    // line fails the whole list. In " 1   uid a " the blanks around number and value go, and the
    // one inside the value stays.
    const Case cases[] = {
        {"in order", {"1 uid-a", "2 uid-b"}, false, {"uid-a", "uid-b"}},
        {"in another order", {"2 uid-b", "1 uid-a"}, false, {"uid-a", "uid-b"}},
        {"a missing message stays empty", {"2 100"}, true, {"", "100"}},
        {"blanks around", {" 1   uid a "}, false, {"uid a", ""}},
        {"an empty line", {"1 uid-a", "", "2 uid-b"}, false, {}},
        {"no value", {"1"}, false, {}},
        {"no number", {"uid-a"}, false, {}},
        {"a signed number", {"+1 uid-a"}, false, {}},
        {"message 0", {"0 uid-a"}, false, {}},
        {"beyond the count", {"3 uid-c"}, false, {}},
        {"a number too large for any count", {"99999999999 uid-c"}, false, {}},
        {"twice", {"1 uid-a", "1 uid-b"}, false, {}},
        {"a control character", {"1 uid\x01z"}, false, {}},
        {"an 8-bit byte", {"1 uid\xe4"}, false, {}},
        {"a value too long", {"1 " + QByteArray(256, 'u')}, false, {}},
        {"a size that is no number", {"1 12k"}, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString what = c.Sizes ? QStringLiteral("LIST") : QStringLiteral("UIDL");
        if (c.Values.isEmpty()) {
            try {
                POP3ValuesByNumber(c.Lines, 2, c.Sizes, what);
                ADD_FAILURE() << "no error";
            } catch (const EIdPOP3Exception &e) {
                // The name of the list has to appear in the error, so that the reader knows which
                // command the server answered badly.
                EXPECT_TRUE(e.message().contains(what)) << e.message().toStdString();
            }
        } else {
            EXPECT_EQ(POP3ValuesByNumber(c.Lines, 2, c.Sizes, what), c.Values);
        }
    }
}

// ---- SMTP

void prepareSmtp(TIdSMTP &AClient, quint16 APort, bool ADrip)
{
    prepareLineClient(AClient, ADrip);
    AClient.Port = APort;
    // The scripts expect exactly "EHLO client.test", so the name must not depend on the machine.
    AClient.HeloName = QStringLiteral("client.test");
}

// In SMTP a hyphen after the code says that more lines follow. The scripts send "250-" lines
// without the closing "250 " line, so the reply stays open. Connect is enough to run into it,
// since it sends the EHLO.
TEST(HostileServers, SmtpRepliesThatNeverEndMeetTheirCapOrTheDeadline)
{
    const std::vector<HostileCase<TIdSMTP>> cases = {
        {"EHLO lines every 100 ms",
         [](TScriptedPeer &p) {
             p.Send("220 ready\r\n")
                 .Expect("EHLO client.test\r\n")
                 .Drip("250-PIPELINING\r\n", DripEvery, DripCount);
         },
         [](TIdSMTP &c) { c.Connect(); }, raises<EDeadlineExceeded>, true},
        {"EHLO lines without end",
         [](TScriptedPeer &p) {
             p.Send("220 ready\r\n").Expect("EHLO client.test\r\n").Flood("250-PIPELINING\r\n", FloodLimit);
         },
         [](TIdSMTP &c) { c.Connect(); }, raises<EIdReplyTooLong>},
    };
    playCases<TIdSMTP>(cases, prepareSmtp);
}

// A reply counts when its lines carry the same code and the last one has a blank, or nothing,
// after it. "250-2.0.0 queued" followed by "550 5.7.1 rejected" says both yes and no, and is
// refused in either order.
TEST(HostileServers, SmtpRepliesAreDecidedByTheirLastLineAndMixedCodesFail)
{
    struct Case
    {
        QList<QByteArray> Lines;
        int Code; // 0: the reply is refused
    };
    // "25" is too short for a code, and "250xb" has neither blank nor hyphen after it. A bare
    // "250" is a complete reply.
    const Case cases[] = {
        {{"250-2.0.0 queued", "250 2.0.0 ok"}, 250},
        {{"550-5.7.1 no", "550 5.7.1 rejected"}, 550},
        {{"250-2.0.0 queued", "550 5.7.1 rejected"}, 0},
        {{"550-5.7.1 rejected", "250 2.0.0 queued"}, 0},
        {{"250-a", "251-b", "250 c"}, 0},
        {{"250-a", "25"}, 0},
        {{"250-a", "250xb"}, 0},
        {{"250"}, 250},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Lines.join('|').toStdString());
        TIdReplySMTP reply;
        if (c.Code == 0) {
            EXPECT_THROW(reply.SetFormattedReply(c.Lines), EIdSMTPReply);
            continue;
        }
        reply.SetFormattedReply(c.Lines);
        EXPECT_EQ(reply.NumericCode, c.Code);
    }
    // Over the wire: the answer to the final dot whose first line says queued and whose last line
    // refuses is no success; the connection is closed.
    TScriptedPeer peer;
    // The 354 and the contradictory reply go out in one piece, so the verdict already waits when
    // the client has sent its final dot. Stall then leaves the closing to the client.
    peer.Send("220 ready\r\n")
        .Expect("EHLO client.test\r\n")
        .Send("250 hello\r\n")
        .Expect("MAIL FROM:<a@example.com>\r\n")
        .Send("250 ok\r\n")
        .Expect("RCPT TO:<b@example.com>\r\n")
        .Send("250 ok\r\n")
        .Expect("DATA\r\n")
        .Send("354 go on\r\n250-2.0.0 queued\r\n550 5.7.1 rejected\r\n")
        .Stall();
    peer.Start();
    TIdSMTP client;
    prepareSmtp(client, peer.Port(), false);
    // With no authentication MAIL FROM follows the EHLO directly, as the script expects.
    client.AuthType = satNone;
    client.Connect();
    TIdMessage message;
    message.From().SetText(QStringLiteral("A <a@example.com>"));
    message.Recipients().SetEMailAddresses(QStringLiteral("b@example.com"));
    message.Subject = QStringLiteral("test");
    message.Body().append(QStringLiteral("hello"));
    EXPECT_THROW(client.SendMail(message), EIdSMTPReply);
    EXPECT_FALSE(client.Connected());
    // The closed connection ends the peer's wait.
    EXPECT_TRUE(peer.WaitDone(Wait));
    // The message went out completely, final dot included, and no further command followed it on
    // the broken conversation.
    EXPECT_TRUE(peer.Received().endsWith("\r\n.\r\n"));
}

// ---- credentials echoed back

TEST(HostileServers, EchoedCredentialsNeverReachAnErrorOnAnyProtocol)
{
    const QString password = QStringLiteral("s3cret-pw");
    // The length is given because the text starts with a NUL byte, at which a plain C string would
    // end: 1 + 3 + 1 + 9 bytes make 14.
    const QByteArray plain = QByteArray("\0joe\0s3cret-pw", 14).toBase64();
    const QByteArray loginPassword = QByteArray("s3cret-pw").toBase64();
    struct Case
    {
        const char *Name;
        QString Password;
        std::function<void(TScriptedPeer &)> Script;
        // Connects, logs in and gives the error's message and the reply texts the client kept.
        std::function<QString(quint16, const QString &)> Run;
        QList<QByteArray> Secrets; // none of them may show
    };
    // Joins the error text and the stored lines with a bar. FOtherLines is the list to look at, as
    // the untagged "* OK you said" line was not asked for by LOGIN.
    const auto imapLogin = [](quint16 APort, const QString &APassword) {
        TIdIMAP4 client;
        prepareImap(client, APort, false);
        client.Username = QStringLiteral("joe");
        client.Password = APassword;
        try {
            client.Connect(true);
        } catch (const EIdReplyIMAP4Error &e) {
            return e.message() + QLatin1Char('|') + client.LastCmdResult().FOtherLines.join(QLatin1Char('|'));
        }
        return QStringLiteral("logged in");
    };
    const auto popLogin = [](quint16 APort, const QString &APassword) {
        TIdPOP3 client;
        preparePop(client, APort, false);
        // preparePop has turned the automatic login off. Here Connect itself must send USER and
        // PASS.
        client.AutoLogin = true;
        client.Username = QStringLiteral("joe");
        client.Password = APassword;
        try {
            client.Connect();
        } catch (const EIdReplyPOP3Error &e) {
            return e.message() + QLatin1Char('|') + client.LastCmdResult().Text.join(QLatin1Char('|'));
        }
        return QStringLiteral("logged in");
    };
    const auto smtpLogin = [](quint16 APort, const QString &APassword) {
        TIdSMTP client;
        prepareSmtp(client, APort, false);
        client.Username = QStringLiteral("joe");
        client.Password = APassword;
        try {
            client.Connect();
            // Connect alone does not log in with this client, so the refusal arises in this second
            // step.
            client.Authenticate();
        } catch (const EIdSMTPReplyError &e) {
            return e.message() + QLatin1Char('|') + client.LastCmdResult().Text.join(QLatin1Char('|'));
        }
        return QStringLiteral("logged in");
    };
    const Case cases[] = {
        {"IMAP LOGIN",
         password,
         [](TScriptedPeer &p) {
             // The password comes back twice: in an untagged line before the verdict and in the
             // text of the tagged NO.
             p.Send(ImapGreeting)
                 .Expect("C1 LOGIN \"joe\" \"s3cret-pw\"\r\n")
                 .Send("* OK you said s3cret-pw\r\nC1 NO [AUTHENTICATIONFAILED] LOGIN joe \"s3cret-pw\" "
                       "refused\r\n")
                 .Expect("C2 LOGOUT\r\n")
                 .Send("* BYE\r\nC2 OK\r\n");
         },
         imapLogin,
         {"s3cret-pw"}},
        {"IMAP LOGIN with a short password",
         QStringLiteral("pw"),
         [](TScriptedPeer &p) {
             // Two letters may well be part of an ordinary word, so the case looks for the
             // password as it was sent, quotes included.
             p.Send(ImapGreeting)
                 .Expect("C1 LOGIN \"joe\" \"pw\"\r\n")
                 .Send("C1 NO LOGIN joe \"pw\" refused\r\n")
                 .Expect("C2 LOGOUT\r\n")
                 .Send("* BYE\r\nC2 OK\r\n");
         },
         imapLogin,
         {"\"pw\""}},
        {"POP3 PASS",
         password,
         [](TScriptedPeer &p) {
             // Refusing CAPA leaves the client without a list of mechanisms, and it falls back to
             // USER and PASS.
             p.Send(PopGreeting)
                 .Expect("CAPA\r\n")
                 .Send("-ERR\r\n")
                 .Expect("USER joe\r\n")
                 .Send("+OK\r\n")
                 .Expect("PASS s3cret-pw\r\n")
                 .Send("-ERR [AUTH] PASS s3cret-pw is wrong\r\n");
         },
         popLogin,
         {"s3cret-pw"}},
        {"POP3 PASS with a short password",
         QStringLiteral("pw"),
         [](TScriptedPeer &p) {
             // As with the short IMAP password, the secret is checked together with its command
             // word.
             p.Send(PopGreeting)
                 .Expect("CAPA\r\n")
                 .Send("-ERR\r\n")
                 .Expect("USER joe\r\n")
                 .Send("+OK\r\n")
                 .Expect("PASS pw\r\n")
                 .Send("-ERR PASS pw is wrong\r\n");
         },
         popLogin,
         {"PASS pw"}},
        {"SMTP AUTH PLAIN",
         password,
         [plain](TScriptedPeer &p) {
             // The encoded response comes back in the first reply line and the clear password in
             // the last, so a scrubber that knew one form would leave the other.
             p.Send("220 ready\r\n")
                 .Expect("EHLO client.test\r\n")
                 .Send("250-hello\r\n250 AUTH PLAIN\r\n")
                 .Expect("AUTH PLAIN " + plain + "\r\n")
                 .Send("535-5.7.8 AUTH PLAIN " + plain + "\r\n535 5.7.8 that is joe/s3cret-pw\r\n");
         },
         smtpLogin,
         {plain, "s3cret-pw"}},
        {"SMTP AUTH LOGIN",
         password,
         [loginPassword](TScriptedPeer &p) {
             // User name and password travel on lines of their own after a 334. The line with the
             // password has no command word that would mark it as a secret.
             p.Send("220 ready\r\n")
                 .Expect("EHLO client.test\r\n")
                 .Send("250-hello\r\n250 AUTH LOGIN\r\n")
                 .Expect("AUTH LOGIN\r\n")
                 .Send("334 VXNlcm5hbWU6\r\n")
                 .Expect("am9l\r\n")
                 .Send("334 UGFzc3dvcmQ6\r\n")
                 .Expect(loginPassword + "\r\n")
                 .Send("535 5.7.8 " + loginPassword + " is wrong\r\n");
         },
         smtpLogin,
         {loginPassword, "s3cret-pw"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TScriptedPeer peer;
        c.Script(peer);
        peer.Start();
        const QString shown = c.Run(peer.Port(), c.Password);
        // Guards against a script that lets the client in, since the text "logged in" holds no
        // secret either.
        EXPECT_NE(shown, QStringLiteral("logged in"));
        // The mask must be visible. An empty or missing message would pass the check for secrets
        // without any scrubbing having happened.
        EXPECT_TRUE(shown.contains(TSecretScrubber::Mask)) << shown.toStdString();
        for (const QByteArray &secret : c.Secrets)
            EXPECT_FALSE(shown.contains(QString::fromLatin1(secret))) << shown.toStdString();
    }
}

// SASLSecretOf returns the response that follows AUTH or AUTHENTICATE and the mechanism. A line
// without such a command is itself the response. "*" cancels an exchange and "=" stands for an
// empty response, so neither holds a secret.
TEST(HostileServers, SaslLinesGiveTheirSecretPart)
{
    EXPECT_EQ(SASLSecretOf(QStringLiteral("AUTH PLAIN AGpvZQBwdw==")), QStringLiteral("AGpvZQBwdw=="));
    EXPECT_EQ(SASLSecretOf(QStringLiteral("AUTHENTICATE XOAUTH2 dXNlcj1h")), QStringLiteral("dXNlcj1h"));
    EXPECT_EQ(SASLSecretOf(QStringLiteral("AUTH LOGIN")), QString());
    EXPECT_EQ(SASLSecretOf(QStringLiteral("cHc=")), QStringLiteral("cHc="));
    EXPECT_EQ(SASLSecretOf(QStringLiteral("*")), QString());
    EXPECT_EQ(SASLSecretOf(QStringLiteral("=")), QString());
}

} // namespace
