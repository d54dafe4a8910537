// The engine's IMAP commands against scripted servers: the exact command lines, the replies
// dovecot never sends, and IDLE's endings.

#include "mail/engine/imap4_commands.h"

#include "app/core/datetime.h"
#include "app/core/program_folders.h"
#include "mail/mime/message.h"
#include "tests/mail/engine/scripted_imap.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QDateTime>
#include <QTimeZone>
#include <QElapsedTimer>

#include <cstdlib>
#include <ctime>

namespace {

// Each test builds a ScriptedIMAP whose script lists the bytes the client must send and the
// replies it gets, then calls the client and compares its results. The tags C1, C2 and so on are
// part of the expected lines, so they also fix how many commands went out before. A call that must
// be refused locally has no line in the script, and the test checks that nothing unexpected was
// sent through Finish(), which has to come back empty, or through the bytes in Received(). The
// limits a test needs, such as IdleTimeout, SpoolThreshold and ReplyBudget, are set on the client
// before the command they bear on. Tests that depend on the time zone or on TempFolder change
// process-wide state and put it back on leaving the scope.
constexpr int Wait = 20000;

// Runs the test's body with the local zone set to Zone.
class LocalZone
{
public:
    // Both members are read before the body overwrites TZ. The flag is needed because qgetenv
    // gives an empty array for an unset variable as well as for an empty one.
    explicit LocalZone(const char *AZone) : m_old(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", AZone);
        // The C library keeps the zone it has worked out, so a changed TZ is taken up reliably
        // only after tzset.
        tzset();
    }
    // Objects of this class may nest: the inner one saves the outer one's zone and, being
    // destroyed first, puts it back before the outer one restores the original.
    ~LocalZone()
    {
        // A TZ that was not set has to be removed, not set to empty: the C library can read an
        // empty TZ as UTC, while an unset one means the system's zone.
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_old;
    bool m_had;
};

// The offset must come from the formatted date, not from today's: Berlin gives +0100 in March and
// December but +0200 in July. A day below ten is padded with a space, so the text has the same
// length for every date.
TEST(IMAPDates, FormatCarriesTheOffsetValidAtThatDate)
{
    LocalZone zone("Europe/Berlin");
    struct Case
    {
        TDateTime Date;
        const char *Text;
    };
    const Case cases[] = {
        {qrvl::EncodeDate(2024, 3, 5) + qrvl::EncodeTime(14, 3, 9), " 5-Mar-2024 14:03:09 +0100"},
        {qrvl::EncodeDate(2024, 7, 15) + qrvl::EncodeTime(8, 0, 0), "15-Jul-2024 08:00:00 +0200"},
        {qrvl::EncodeDate(1999, 12, 31) + qrvl::EncodeTime(23, 59, 59), "31-Dec-1999 23:59:59 +0100"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatImapDateTime(c.Date), QLatin1String(c.Text));
    // A zone west of Greenwich with a half hour checks the sign and the minutes: three and a half
    // hours behind UTC is -0330, neither -0350 nor -0430.
    LocalZone west("America/St_Johns");
    EXPECT_EQ(FormatImapDateTime(qrvl::EncodeDate(2024, 1, 10) + qrvl::EncodeTime(12, 0, 0)),
              QStringLiteral("10-Jan-2024 12:00:00 -0330"));
}

// Only the end is trimmed, and control characters such as \x01 go along with blanks and line ends.
// Leading and inner blanks stay, and input made up of line ends alone becomes empty.
TEST(IMAPDates, TrimRawRight)
{
    EXPECT_EQ(TrimRawRight("Subject: x\r\n\r\n\t \x01"), QByteArray("Subject: x"));
    EXPECT_EQ(TrimRawRight("\r\n"), QByteArray());
    EXPECT_EQ(TrimRawRight(" a b"), QByteArray(" a b"));
}

TEST(IMAPCommands, AppendWithAndWithoutFlagsAndDate)
{
    LocalZone zone("UTC");
    const TDateTime date = qrvl::EncodeDate(2024, 3, 5) + qrvl::EncodeTime(9, 30, 0);
    // An empty flag text leaves out the parentheses and a date of 0 leaves out the date, so the
    // four cases cover each combination of the two optional parts. The {5} is the byte count of
    // "hello".
    struct Case
    {
        const char *Flags;
        TDateTime Date;
        QByteArray Line;
    };
    const Case cases[] = {
        {"", 0, "C1 APPEND \"box\" {5}\r\n"},
        {"\\Seen $Work", 0, "C1 APPEND \"box\" (\\Seen $Work) {5}\r\n"},
        {"", date, "C1 APPEND \"box\" \" 5-Mar-2024 09:30:00 +0000\" {5}\r\n"},
        {"\\Seen Büro", date, "C1 APPEND \"box\" (\\Seen B&APw-ro) \" 5-Mar-2024 09:30:00 +0000\" {5}\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Line.toStdString());
        ScriptedIMAP s([&](TScriptedPeer &p) {
            // The literal may follow only after the server's "+" line. The CRLF behind "hello" is
            // not counted in {5}; it ends the APPEND command itself.
            p.Expect(c.Line).Send("+ OK\r\n").Expect("hello\r\n").Send("C1 OK [APPENDUID 9 4] done\r\n");
        });
        QBuffer stream;
        stream.setData("hello");
        stream.open(QIODevice::ReadOnly);
        // The stream stands at offset 3, yet the script expects all five bytes, so AppendStream
        // has to send from the start and not from the current position.
        stream.seek(3);
        EXPECT_TRUE(s.client.AppendStream(QStringLiteral("box"), stream, QString::fromUtf8(c.Flags), c.Date));
        EXPECT_EQ(s.Finish(), QString());
    }
    // Refused before the bytes: no literal goes out.
    ScriptedIMAP refused([](TScriptedPeer &p) {
        // The tagged NO comes in place of the "+" line. A client that sent the literal regardless
        // would have its bytes read as a new command.
        p.Expect("C1 APPEND \"full\" {5}\r\n").Send("C1 NO [OVERQUOTA] quota exceeded\r\n");
    });
    QBuffer stream;
    stream.setData("hello");
    stream.open(QIODevice::ReadOnly);
    EXPECT_FALSE(refused.client.AppendStream(QStringLiteral("full"), stream, QString(), 0));
    // An empty mailbox name fails without a command; the script has no second line to match one.
    EXPECT_FALSE(refused.client.AppendStream(QString(), stream, QString(), 0));
    EXPECT_EQ(refused.Finish(), QString());
    EXPECT_FALSE(refused.peer.Received().contains("hello"));
}

TEST(IMAPCommands, FlagTextsMustBeAtoms)
{
    // Each text holds something an IMAP flag cannot carry: a parenthesis, a quote, a wildcard, a
    // brace, a bracket, or a backslash with no name after it. Sent as they are, they would break
    // the command's syntax, so they have to be refused before anything is written.
    const char *refusedTexts[] = {"a(b", "say\"hi\"", "50%", "{5}", "\\", "a]"};
    for (const char *text : refusedTexts) {
        SCOPED_TRACE(text);
        ScriptedIMAP s([](TScriptedPeer &p) { p.Stall(); });
        EXPECT_FALSE(s.client.StoreFlags(QStringLiteral("1:3"), QString::fromLatin1(text), true));
        EXPECT_FALSE(s.client.ReplaceFlags(QStringLiteral("1"), QString::fromLatin1(text)));
        // The stream is open but empty, which leaves the flag text as the reason for the refusal.
        QBuffer stream;
        stream.open(QIODevice::ReadOnly);
        EXPECT_FALSE(s.client.AppendStream(QStringLiteral("box"), stream, QString::fromLatin1(text), 0));
        EXPECT_TRUE(s.peer.Received().isEmpty());
    }
    ScriptedIMAP s([](TScriptedPeer &p) {
        // Line ends and other non-printable characters are encoded like any non-ASCII text.
        p.Expect("C1 UID STORE 1:3,7 +FLAGS.SILENT (\\Flagged Rechnung B&APw-ro x&AA0ACg-C9 LOGOUT)\r\n")
            .Send("C1 OK\r\n")
            .Expect("C2 UID STORE 4 -FLAGS.SILENT (\\Seen)\r\n")
            .Send("C2 NO no\r\n")
            .Expect("C3 UID STORE 5 FLAGS.SILENT ()\r\n")
            .Send("C3 OK\r\n");
    });
    // The CR LF inside the text becomes &AA0ACg-, the modified UTF-7 form of the two characters
    // 000D and 000A. So "x", the line end and "C9" stay one flag, LOGOUT becomes a flag of its
    // own, and the command remains a single line.
    EXPECT_TRUE(s.client.StoreFlags(QStringLiteral("1:3,7"),
                                    QStringLiteral("\\Flagged Rechnung Büro x\r\nC9 LOGOUT"), true));
    EXPECT_FALSE(s.client.StoreFlags(QStringLiteral("4"), QStringLiteral("\\Seen"), false));
    // Replacing with an empty text is a real command: FLAGS.SILENT () takes all flags off the
    // message.
    EXPECT_TRUE(s.client.ReplaceFlags(QStringLiteral("5"), QString()));
    // An empty UID set means there is nothing to do and counts as success, while the malformed set
    // "1 2" on the next line is a failure. Neither sends a command, as the script ends with C3.
    EXPECT_TRUE(s.client.StoreFlags(QString(), QStringLiteral("\\Seen"), true));
    EXPECT_FALSE(s.client.StoreFlags(QStringLiteral("1 2"), QStringLiteral("\\Seen"), true));
    EXPECT_EQ(s.Finish(), QString());
}

// With the MOVE capability one command does the work; without it the client copies and then marks
// the originals \Deleted. The mark depends on the copy's success: after a refused COPY no STORE
// may follow, or messages would be marked deleted that exist nowhere else.
TEST(IMAPCommands, MoveUsesMoveOrCopyAndDeleted)
{
    struct Case
    {
        const char *Name;
        bool HasMove;
        QList<QByteArray> Conversation; // client line, server reply, …
        bool Result;
    };
    const Case cases[] = {
        {"move",
         true,
         {"C3 UID MOVE 4:6 \"Archiv&AOQ-\"\r\n", "* OK [COPYUID 77 4:6 100:102] Moved\r\n* 1 EXPUNGE\r\n* 1 "
                                                 "EXPUNGE\r\n* 1 EXPUNGE\r\nC3 OK done\r\n"},
         true},
        {"copy and delete",
         false,
         {"C3 UID COPY 4:6 \"Archiv&AOQ-\"\r\n", "* OK [COPYUID 77 4:6 100:102] copied\r\nC3 OK done\r\n",
          "C4 UID STORE 4:6 +FLAGS.SILENT (\\Deleted)\r\n", "C4 OK\r\n"},
         true},
        {"copy refused",
         false,
         {"C3 UID COPY 4:6 \"Archiv&AOQ-\"\r\n", "C3 NO [TRYCREATE] no box\r\n"},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        ScriptedIMAP s([&](TScriptedPeer &p) {
            p.Expect("C1 CAPABILITY\r\n")
                .Send(c.HasMove ? "* CAPABILITY IMAP4rev1 MOVE\r\nC1 OK\r\n"
                                : "* CAPABILITY IMAP4rev1\r\nC1 OK\r\n");
            p.Expect("C2 NOOP\r\n").Send("C2 OK\r\n");
            // Conversation holds pairs of a client line and its reply, so its length must be even.
            for (qsizetype i = 0; i < c.Conversation.size(); i += 2)
                p.Expect(c.Conversation.at(i)).Send(c.Conversation.at(i + 1));
        });
        // The answer to CAPABILITY tells the client whether MOVE may be used, so it has to be read
        // before MoveMessages. The NOOP after it uses up C2, which is why the conversations start
        // at C3.
        s.client.Capability();
        s.client.KeepAlive();
        EXPECT_EQ(s.client.MoveMessages(QStringLiteral("4:6"), QStringLiteral("Archivä")), c.Result);
        // Unlike StoreFlags, which accepts an empty UID set, a move with an empty set or an empty
        // target reports failure, again without a command.
        EXPECT_FALSE(s.client.MoveMessages(QString(), QStringLiteral("x")));
        EXPECT_FALSE(s.client.MoveMessages(QStringLiteral("4"), QString()));
        EXPECT_EQ(s.Finish(), QString());
        // The client must not send EXPUNGE after the fallback: a plain EXPUNGE removes every
        // message marked \Deleted in the mailbox, not only those just copied.
        EXPECT_FALSE(s.peer.Received().contains("EXPUNGE"));
    }
}

TEST(IMAPCommands, FlagListDropsDuplicatesAndDeleted)
{
    // UID 10 is reported twice and must be listed once, message 3 gives its UID after the flags,
    // and the EXISTS line is unrelated news that may come in the middle of an answer.
    const QByteArray reply = "* 1 FETCH (UID 10 FLAGS (\\Seen))\r\n"
                             "* 2 FETCH (UID 11 FLAGS (\\Deleted \\Seen))\r\n"
                             "* 1 FETCH (UID 10 FLAGS (\\Seen))\r\n"
                             "* 3 FETCH (FLAGS (\\Answered $Work) UID 12)\r\n"
                             "* 4 EXISTS\r\n"
                             "C1 OK done\r\n";
    for (const bool includeDeleted : {false, true}) {
        ScriptedIMAP s([&](TScriptedPeer &p) { p.Expect("C1 UID FETCH 1:* (FLAGS)\r\n").Send(reply); });
        TMessageInfoList list;
        // Both calls lead to the same command line. FetchAllFlags leaves out messages marked
        // \Deleted, while the last argument of FetchMessageInfos keeps them; the argument before
        // it asks for headers.
        ASSERT_TRUE(includeDeleted ? s.client.FetchMessageInfos(QStringLiteral("1:*"), list, false, true)
                                   : s.client.FetchAllFlags(list));
        QStringList seen;
        for (const auto &info : list)
            seen.append(QStringLiteral("%1:%2:%3").arg(info->MessageNumber).arg(info->UID).arg(info->Flags));
        if (includeDeleted)
            EXPECT_EQ(seen, QStringList({"1:10:\\Seen", "2:11:\\Deleted \\Seen", "3:12:\\Answered $Work"}));
        else
            EXPECT_EQ(seen, QStringList({"1:10:\\Seen", "3:12:\\Answered $Work"}));
    }
}

TEST(IMAPCommands, MessageInfosWithHeaders)
{
    const QByteArray header1 = "Subject: one\r\nFrom: a@b\r\n\r\n";
    const QByteArray header2 = "Subject: two\r\n\r\n";
    const QByteArray header3 = "Subject: three\r\n\r\n";
    // The four answers differ in shape: a regular one, one with a line break in front of its
    // header item, one marked \Deleted that has to be left out, and one whose size, flags and date
    // follow the literal. The client must go on reading attributes after the literal's bytes to
    // get the last one right.
    ScriptedIMAP s([&](TScriptedPeer &p) {
        p.Expect("C1 UID FETCH 5:9 (FLAGS RFC822.SIZE INTERNALDATE RFC822.HEADER)\r\n")
            .Send("* 1 FETCH (UID 5 RFC822.SIZE 2048 INTERNALDATE \"17-Jul-1996 02:44:25 -0700\" FLAGS "
                  "(\\Seen) RFC822.HEADER {" +
                  QByteArray::number(header1.size()) + "}\r\n" + header1 + ")\r\n")
            // Broken before its literal.
            .Send("* 2 FETCH (UID 6 RFC822.SIZE 300 FLAGS ()\r\n RFC822.HEADER {" +
                  QByteArray::number(header2.size()) + "}\r\n" + header2 + ")\r\n")
            .Send("* 3 FETCH (UID 7 RFC822.SIZE 10 FLAGS (\\Deleted) RFC822.HEADER {" +
                  QByteArray::number(header3.size()) + "}\r\n" + header3 + ")\r\n")
            .Send("* 4 FETCH (UID 8 RFC822.HEADER {" + QByteArray::number(header3.size()) + "}\r\n" +
                  header3 +
                  " RFC822.SIZE 77 FLAGS (\\Flagged) INTERNALDATE \" 5-Mar-2024 14:03:09 +0100\")\r\n")
            .Send("C1 OK done\r\n")
            .Expect("C2 UID FETCH 100:200 (FLAGS RFC822.SIZE INTERNALDATE RFC822.HEADER)\r\n")
            .Send("C2 OK nothing\r\n");
    });
    TMessageInfoList list;
    ASSERT_TRUE(s.client.FetchMessageInfos(QStringLiteral("5:9"), list, true, false));
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Get(0)->UID, 5u);
    EXPECT_EQ(list.Get(0)->Size, 2048);
    EXPECT_EQ(list.Get(0)->Flags, QStringLiteral("\\Seen"));
    // The blank line that ends the header block is trimmed off the stored header, while the line
    // break between the fields stays.
    EXPECT_EQ(list.Get(0)->Header, QByteArray("Subject: one\r\nFrom: a@b"));
    EXPECT_EQ(list.Get(1)->UID, 6u);
    EXPECT_EQ(list.Get(1)->Size, 300);
    EXPECT_EQ(list.Get(1)->Header, QByteArray("Subject: two"));
    EXPECT_EQ(list.Get(2)->UID, 8u);
    EXPECT_EQ(list.Get(2)->MessageNumber, 4);
    EXPECT_EQ(list.Get(2)->Size, 77);
    EXPECT_EQ(list.Get(2)->Flags, QStringLiteral("\\Flagged"));
    // The server's dates of arrival, before or after the literal; none where it gave none.
    const auto local = [](QDate ADate, QTime ATime, int AOffsetHours) {
        return qrvl::QDateTimeToDateTime(
            QDateTime(ADate, ATime, QTimeZone(AOffsetHours * 3600)).toLocalTime());
    };
    EXPECT_DOUBLE_EQ(list.Get(0)->InternalDate, local(QDate(1996, 7, 17), QTime(2, 44, 25), -7));
    EXPECT_EQ(list.Get(1)->InternalDate, 0);
    EXPECT_DOUBLE_EQ(list.Get(2)->InternalDate, local(QDate(2024, 3, 5), QTime(14, 3, 9), 1));
    // An OK without any message counts as failure, and the list filled by the first call must be
    // emptied so that no old entries pass for this answer.
    EXPECT_FALSE(s.client.FetchMessageInfos(QStringLiteral("100:200"), list, true, false));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(s.client.FetchMessageInfos(QString(), list, true, false));
    EXPECT_EQ(s.Finish(), QString());
}

TEST(IMAPCommands, FetchMessageAndBody)
{
    const QByteArray source = "Subject: hi\r\n\r\nbody\r\n";
    const QByteArray literal = "{" + QByteArray::number(source.size()) + "}\r\n";
    // FetchMessage asks for flags and date along with the source, FetchBody for the source alone.
    // UID 43 gets an OK without data, UID 44 gets data followed by a tagged NO, and UID 45 gets a
    // literal of 999999999999 bytes that never arrives.
    ScriptedIMAP s([&](TScriptedPeer &p) {
        p.Expect("C1 UID FETCH 42 (FLAGS INTERNALDATE BODY.PEEK[])\r\n")
            .Send("* 3 FETCH (UID 42 BODY[] " + literal + source +
                  " INTERNALDATE \"01-Jun-2021 09:30:00 +0200\" FLAGS (\\Seen \\Answered))\r\nC1 OK\r\n")
            .Expect("C2 UID FETCH 42 (BODY.PEEK[])\r\n")
            .Send("* 3 FETCH (UID 42 BODY[] " + literal + source + ")\r\nC2 OK\r\n")
            .Expect("C3 UID FETCH 43 (BODY.PEEK[])\r\n")
            .Send("C3 OK no such message\r\n")
            .Expect("C4 UID FETCH 44 (BODY.PEEK[])\r\n")
            .Send("* 3 FETCH (UID 44 BODY[] " + literal + source + ")\r\nC4 NO gone meanwhile\r\n")
            .Expect("C5 UID FETCH 45 (BODY.PEEK[])\r\n")
            .Send("* 3 FETCH (UID 45 BODY[] {999999999999}\r\n")
            .Stall();
    });
    QString uid, flags;
    QByteArray got;
    int calls = 0;
    ASSERT_TRUE(s.client.FetchMessage(QStringLiteral("42"), [&](const QString &AUID,
                                                                const QByteArray &ASource,
                                                                const QString &AFlags, bool &, qint32 ASize) {
        ++calls;
        uid = AUID;
        got = ASource;
        flags = AFlags;
        // The command did not ask for RFC822.SIZE, so the size handed on is 0 and not the length
        // of the source.
        EXPECT_EQ(ASize, 0);
        // The date is no argument of the handler; it is read from the client, so it has to be set
        // before the handler is called, even though the server sent it after the literal.
        EXPECT_DOUBLE_EQ(s.client.LastInternalDate(),
                         qrvl::QDateTimeToDateTime(
                             QDateTime(QDate(2021, 6, 1), QTime(9, 30), QTimeZone(2 * 3600)).toLocalTime()));
    }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(uid, QStringLiteral("42"));
    EXPECT_EQ(got, source);
    EXPECT_EQ(flags, QStringLiteral("\\Seen \\Answered"));
    EXPECT_EQ(s.client.FetchBody(QStringLiteral("42")), source);
    EXPECT_EQ(s.client.FetchBody(QStringLiteral("43")), QByteArray());
    // The body did arrive, but the tagged NO makes the whole command fail, so it must not be
    // returned.
    EXPECT_EQ(s.client.FetchBody(QStringLiteral("44")), QByteArray());
    EXPECT_EQ(s.client.FetchBody(QString()), QByteArray());
    // The announced length alone has to raise the error. The peer stalls after it, so a client
    // that tried to read the literal would just wait.
    EXPECT_THROW(s.client.FetchBody(QStringLiteral("45")), EIdReplyIMAP4Error);
}

// A source above the spool threshold goes through a file in TempFolder; the file goes with the
// handler's return and with a connection lost in the middle of the literal.
TEST(IMAPCommands, SpooledSourceFileIsGoneAfterUseAndAfterALostConnection)
{
    QTemporaryDir temp;
    const QString savedTemp = TempFolder;
    TempFolder = temp.path() + QStringLiteral("/");
    // A failed ASSERT returns from the test at once, and the guard restores the global TempFolder
    // on that path too. It is declared after the temporary directory and so runs before that
    // directory is removed.
    const auto restore = qScopeGuard([&] { TempFolder = savedTemp; });
    const auto files = [] { return QDir(TempFolder).entryList(QDir::Files | QDir::Hidden); };

    // The source has 16 + 200 + 2 = 218 bytes, above the threshold of 64 set below, while the
    // second message's four bytes stay in memory. In the second command the literal announces 218
    // bytes, but only 100 come before the connection closes.
    const QByteArray source = "Subject: big\r\n\r\n" + QByteArray(200, 'x') + "\r\n";
    const QByteArray literal = "{" + QByteArray::number(source.size()) + "}\r\n";
    ScriptedIMAP s([&](TScriptedPeer &p) {
        p.Expect("C1 UID FETCH 1:2 (UID FLAGS INTERNALDATE BODY.PEEK[])\r\n")
            .Send("* 1 FETCH (UID 1 BODY[] " + literal + source +
                  ")\r\n* 2 FETCH (UID 2 BODY[] {4}\r\nabcd)\r\n"
                  "C1 OK\r\n")
            .Expect("C2 UID FETCH 3 (FLAGS INTERNALDATE BODY.PEEK[])\r\n")
            .Send("* 3 FETCH (UID 3 BODY[] " + literal + source.left(100))
            .Close();
    });
    s.client.SpoolThreshold = 64;
    QList<QByteArray> got;
    QList<bool> spooled;
    QStringList names;
    ASSERT_TRUE(s.client.FetchMessageSources(
        QStringLiteral("1:2"), [&](const QString &, const TSpooledSource &ASource, const QString &, bool &) {
            // Everything needed is copied inside the handler, because the file behind ASource is
            // gone once it returns.
            spooled.append(ASource.IsSpooled());
            names.append(QFileInfo(ASource.FileName()).fileName());
            got.append(ASource.Bytes());
        }));
    EXPECT_EQ(got, QList<QByteArray>({source, "abcd"}));
    EXPECT_EQ(spooled, QList<bool>({true, false}));
    EXPECT_TRUE(names.value(0).startsWith(QStringLiteral("tmp"))) << names.value(0).toStdString();
    EXPECT_EQ(files(), QStringList()) << "the file goes once the handler returned";

    // The handler must not see a partial source, so the flag has to stay false when the connection
    // breaks.
    bool called = false;
    EXPECT_ANY_THROW(
        s.client.FetchMessageSource(QStringLiteral("3"), [&](const QString &, const TSpooledSource &,
                                                             const QString &, bool &) { called = true; }));
    EXPECT_FALSE(called);
    EXPECT_EQ(files(), QStringList()) << "a source cut off leaves no file";
}

// A message source handed on through a file is not part of what the reply keeps: one above the
// reply budget arrives (a 512 MB message with a 256 MB budget), while answers about messages nobody
// asked for still end at the budget.
TEST(IMAPCommands, SpooledSourcesAboveTheReplyBudgetArriveButUnaskedOnesEndAtIt)
{
    QTemporaryDir temp;
    const QString savedTemp = TempFolder;
    TempFolder = temp.path() + QStringLiteral("/");
    const auto restore = qScopeGuard([&] { TempFolder = savedTemp; });

    // The source has 16 + 3000 + 2 = 3018 bytes, about three times the reply budget of 1000 set
    // below. It arrives only if the spooled bytes are not counted; the second command even brings
    // two of them in one reply.
    const QByteArray source = "Subject: big\r\n\r\n" + QByteArray(3000, 'x') + "\r\n";
    const QByteArray literal = "{" + QByteArray::number(source.size()) + "}\r\n";
    ScriptedIMAP s([&](TScriptedPeer &p) {
        p.Expect("C1 UID FETCH 1 (FLAGS INTERNALDATE BODY.PEEK[])\r\n")
            .Send("* 1 FETCH (UID 1 FLAGS () BODY[] " + literal + source + ")\r\nC1 OK\r\n")
            .Expect("C2 UID FETCH 1:2 (UID FLAGS INTERNALDATE BODY.PEEK[])\r\n")
            .Send("* 1 FETCH (UID 1 BODY[] " + literal + source + ")\r\n* 2 FETCH (UID 2 BODY[] " + literal +
                  source + ")\r\nC2 OK\r\n")
            .Expect("C3 UID FETCH 3 (FLAGS INTERNALDATE BODY.PEEK[])\r\n")
            .Send("* 1 FETCH (UID 1 BODY[] " + literal + source + ")\r\n* 2 FETCH (UID 2 BODY[] " + literal +
                  source + ")\r\n");
    });
    s.client.SpoolThreshold = 64;
    s.client.ReplyBudget = 1000;
    QList<QByteArray> got;
    const auto take = [&](const QString &, const TSpooledSource &ASource, const QString &, bool &) {
        got.append(ASource.Bytes());
    };
    ASSERT_TRUE(s.client.FetchMessageSource(QStringLiteral("1"), take));
    ASSERT_TRUE(s.client.FetchMessageSources(QStringLiteral("1:2"), take));
    EXPECT_EQ(got, QList<QByteArray>({source, source, source}));
    // UID 3 was asked for, but the answers are for 1 and 2. Their bytes count against the budget,
    // and the first alone exceeds it, so the call ends with an error although no tagged line ever
    // comes.
    EXPECT_THROW(s.client.FetchMessageSource(QStringLiteral("3"), take), EIdReplyTooLong);
    // The handler was not called for the unasked messages, and the next check shows that they left
    // no file either.
    EXPECT_EQ(got.size(), 3);
    EXPECT_EQ(QDir(TempFolder).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST(IMAPCommands, FetchAnswersForUIDsNotAskedForAreNotTaken)
{
    const QByteArray header = "Subject: hi\r\n\r\n";
    const QByteArray literal = "{" + QByteArray::number(header.size()) + "}\r\n";
    // AUID is the whole attribute with its trailing blank, such as "UID 7 ", or empty for an
    // answer that names no UID.
    const auto headers = [&](const QByteArray &AUID) {
        return "* 1 FETCH (" + AUID + "FLAGS () RFC822.SIZE 10 RFC822.HEADER " + literal + header + ")\r\n";
    };
    // The UIDs 9, 0 and 8 lie outside 5:7, and some answers carry none. 4294967302 is 2^32 + 6 and
    // would turn into 6 if cut to 32 bits; -7 would match if its sign were dropped. UID 6 comes
    // twice with different flags.
    ScriptedIMAP s([&](TScriptedPeer &p) {
        p.Expect("C1 UID FETCH 5:7 (FLAGS)\r\n")
            .Send("* 1 FETCH (UID 5 FLAGS (\\Seen))\r\n* 2 FETCH (UID 9 FLAGS ())\r\n* 3 FETCH (FLAGS ())\r\n"
                  "* 4 FETCH (UID 0 FLAGS ())\r\n* 5 FETCH (UID 4294967302 FLAGS ())\r\n"
                  "* 6 FETCH (UID 6 FLAGS ())\r\n* 7 FETCH (UID 6 FLAGS (\\Seen))\r\nC1 OK\r\n")
            .Expect("C2 UID FETCH 5:7 (FLAGS RFC822.SIZE INTERNALDATE RFC822.HEADER)\r\n")
            .Send(headers("UID 7 ") + headers("UID 8 ") + headers("") + headers("UID -7 ") + "C2 OK\r\n");
    });
    TMessageInfoList list;
    ASSERT_TRUE(s.client.FetchMessageInfos(QStringLiteral("5:7"), list, false, true));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Get(0)->UID, 5u);
    EXPECT_EQ(list.Get(1)->UID, 6u);
    EXPECT_EQ(list.Get(1)->Flags, QString()) << "the first answer for a UID counts";
    ASSERT_TRUE(s.client.FetchMessageInfos(QStringLiteral("5:7"), list, true, true));
    // One entry, not three: the second call replaces what the first one left in the list.
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Get(0)->UID, 7u);
    EXPECT_EQ(s.Finish(), QString());
}

TEST(IMAPCommands, BodyOfAnotherUIDIsNotTakenForTheOneAskedFor)
{
    const QByteArray other = "Subject: other\r\n\r\nnot asked for\r\n";
    const QByteArray source = "Subject: hi\r\n\r\nbody\r\n";
    // AAfter closes the answer; passing " UID 42)" puts the UID behind the literal, where the
    // client learns whose body it was only after reading it.
    const auto fetch = [](const QByteArray &AUID, const QByteArray &ASource, const QByteArray &AAfter = ")") {
        return "* 3 FETCH (" + AUID + "BODY[] {" + QByteArray::number(ASource.size()) + "}\r\n" + ASource +
               AAfter + "\r\n";
    };
    ScriptedIMAP s([&](TScriptedPeer &p) {
        p.Expect("C1 UID FETCH 42 (BODY.PEEK[])\r\n")
            .Send(fetch("UID 43 ", other) + "C1 OK\r\n")
            .Expect("C2 UID FETCH 42 (BODY.PEEK[])\r\n")
            .Send(fetch("", other) + "C2 OK\r\n")
            .Expect("C3 UID FETCH 42 (BODY.PEEK[])\r\n")
            .Send(fetch("UID 43 ", other) + fetch("", source, " UID 42)") + "C3 OK\r\n");
    });
    EXPECT_EQ(s.client.FetchBody(QStringLiteral("42")), QByteArray()) << "another UID's body";
    EXPECT_EQ(s.client.FetchBody(QStringLiteral("42")), QByteArray()) << "a body without UID";
    // The first answer in this reply belongs to UID 43. It must be dropped without ending the
    // search, so that the right body behind it is still found.
    EXPECT_EQ(s.client.FetchBody(QStringLiteral("42")), source) << "the UID after the literal";
    EXPECT_EQ(s.Finish(), QString());
}

TEST(IMAPCommands, UIDSetMembership)
{
    struct Case
    {
        const char *Set;
        qint64 UID;
        bool In;
    };
    // A range may be written backwards, so 9:4 contains 6. The largest UID, 4294967295, needs more
    // than a signed 32-bit number. Zero is never a UID, not even in 1:*. An unreadable part such
    // as "x" is skipped and the rest of the set still counts.
    const Case cases[] = {
        {"5", 5, true},      {"5", 6, false},   {"1:4,9", 4, true},         {"1:4,9", 9, true},
        {"1:4,9", 5, false}, {"9:4", 6, true},  {"10:*", 4294967295, true}, {"10:*", 9, false},
        {"*", 77, true},     {"1:*", 0, false}, {"x,3", 3, true},           {"", 1, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IMAPUIDSetContains(QString::fromLatin1(c.Set), c.UID), c.In) << c.Set << " " << c.UID;
}

TEST(IMAPCommands, IdleOnceEndings)
{
    struct Case
    {
        const char *Name;
        std::function<void(TScriptedPeer &)> Script;
        bool Result;
        TIMAPClientState State;
    };
    // IdleOnce returns true only where the server reported news. The time-out, the tagged end, the
    // refusal and the BYE all return false, and of these only the BYE leaves the client
    // disconnected.
    const Case cases[] = {
        {"news",
         [](TScriptedPeer &p) {
             p.Expect("C1 IDLE\r\n")
                 .Send("+ idling\r\n* 5 EXISTS\r\n")
                 .Expect("DONE\r\n")
                 .Send("C1 OK Idle completed\r\n");
         },
         true, icsSelected},
        {"time-out",
         [](TScriptedPeer &p) {
             p.Expect("C1 IDLE\r\n").Send("+ idling\r\n").Expect("DONE\r\n").Send("C1 OK Idle completed\r\n");
         },
         false, icsSelected},
        // Another thread wrote DONE: the server's tagged answer ends the wait, no second DONE.
        {"ended by the server",
         [](TScriptedPeer &p) {
             p.Expect("C1 IDLE\r\n")
                 .Send("+ idling\r\n")
                 .Pause(50)
                 .Send("C1 OK Idle completed\r\n")
                 .Expect("C2 NOOP\r\n")
                 .Send("C2 OK\r\n");
         },
         false, icsSelected},
        {"refused",
         [](TScriptedPeer &p) {
             p.Expect("C1 IDLE\r\n")
                 .Send("C1 BAD unknown command\r\n")
                 .Expect("C2 NOOP\r\n")
                 .Send("C2 OK\r\n");
         },
         false, icsSelected},
        {"bye",
         [](TScriptedPeer &p) { p.Expect("C1 IDLE\r\n").Send("+ idling\r\n* BYE server going down\r\n"); },
         false, icsDisconnected},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        ScriptedIMAP s(c.Script);
        // Only the time-out case waits for the time-out; the others must end by the server's lines.
        s.client.IdleTimeout = QLatin1String(c.Name) == QLatin1String("time-out") ? 300 : Wait;
        EXPECT_EQ(s.client.IdleOnce(), c.Result);
        EXPECT_EQ(s.client.ConnectionState(), c.State);
        // IdleOnce has its own, possibly much shorter or longer, time-out; however it ends, the
        // usual read time-out must be in force again for the next command. The test does not set
        // it, so Wait has to equal the value ScriptedIMAP gives its client.
        EXPECT_EQ(s.client.ReadTimeout(), Wait);
        // This holds for the cases ended by the server and refused, whose scripts go on with C2
        // NOOP. After a BYE there is no connection left to send it on.
        if (c.State == icsSelected && !s.peer.Received().contains("DONE"))
            s.client.KeepAlive(); // the next command is read in step, after the tagged end
        EXPECT_EQ(s.Finish(), QString());
    }
}

TEST(IMAPCommands, IdleWaitsTheReadTimeOutForTheAnswerToDone)
{
    // The server reports news, then never answers DONE: the long IDLE wait is over, so the
    // answer is waited for as long as any other, not for another IDLE time-out.
    ScriptedIMAP s([](TScriptedPeer &p) {
        p.Expect("C1 IDLE\r\n").Send("+ idling\r\n* 5 EXISTS\r\n").Expect("DONE\r\n").Stall();
    });
    // The two waits lie far apart, 500 ms against 120000 ms, and the 60000 ms limit below
    // separates them even on a slow machine: a second IDLE wait would take at least twice that
    // limit.
    s.client.SetReadTimeout(500);
    s.client.IdleTimeout = 120000;
    QElapsedTimer clock;
    clock.start();
    // The news came before the missing answer, so the result is still true.
    EXPECT_TRUE(s.client.IdleOnce());
    EXPECT_LT(clock.elapsed(), 60000);
    EXPECT_EQ(s.client.ReadTimeout(), 500);
}

TEST(IMAPCommands, IdleAnswerThatNeverEndsMeetsTheBudget)
{
    ScriptedIMAP s([](TScriptedPeer &p) {
        p.Expect("C1 IDLE\r\n")
            .Send("+ idling\r\n* 5 EXISTS\r\n")
            .Expect("DONE\r\n")
            .Flood("* 6 EXISTS\r\n", qint64(1024) * 1024 * 1024);
    });
    // The flood is 1 GiB of complete, valid lines against a budget of 1 MiB. Data keeps arriving,
    // so no read time-out would end the wait; only the count of bytes does.
    s.client.ReplyBudget = 1024 * 1024;
    EXPECT_THROW(s.client.IdleOnce(), EIdReplyTooLong);
    // The rest of the flood would be taken for the answer to the next command, so the connection
    // must not stay open after this error.
    EXPECT_FALSE(s.client.Connected());
}

TEST(IMAPCommands, WrongStateRaises)
{
    ScriptedIMAP s([](TScriptedPeer &p) { p.Stall(); });
    // Only the client's own record of the state is changed; the server is told nothing. These
    // commands need a selected mailbox, so being logged in is not enough.
    s.client.SetConnectionState(icsAuthenticated);
    TMessageInfoList list;
    EXPECT_THROW(s.client.StoreFlags(QStringLiteral("1"), QStringLiteral("\\Seen"), true),
                 EIdConnectionStateError);
    EXPECT_THROW(s.client.MoveMessages(QStringLiteral("1"), QStringLiteral("x")), EIdConnectionStateError);
    EXPECT_THROW(s.client.FetchMessageInfos(QStringLiteral("1"), list, false, false),
                 EIdConnectionStateError);
    EXPECT_THROW(s.client.FetchBody(QStringLiteral("1")), EIdConnectionStateError);
    // APPEND names its mailbox and is allowed without a selected one, so the state has to go down
    // to not logged in before it raises.
    s.client.SetConnectionState(icsNonAuthenticated);
    QBuffer stream;
    EXPECT_THROW(s.client.AppendStream(QStringLiteral("x"), stream, QString(), 0), EIdConnectionStateError);
    EXPECT_TRUE(s.peer.Received().isEmpty());
}

} // namespace
