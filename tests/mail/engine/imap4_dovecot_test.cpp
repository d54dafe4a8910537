// The IMAP client and the engine's commands against a private dovecot on 127.0.0.1: every TLS
// mode, LOGIN and XOAUTH2, the mailbox commands, the UID commands with and without MOVE, and IDLE
// ended by a delivery from another client.

#include "app/core/program_folders.h"
#include "mail/engine/imap4_commands.h"
#include "mail/mime/message.h"
#include "mail/mime/sasl.h"
#include "platform/line_connection.h"
#include "tests/common/memory_peak.h"
#include "tests/common/peer_process.h"
#include "tests/common/test_certificates.h"
#include "tests/common/test_support.h"
#include "tests/mail/mime/print_qstring.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <memory>
#include <thread>

namespace {

// Milliseconds, used for the client's connect and read time-outs, for a delivery process and for
// the wait until IDLE goes out.
constexpr int Wait = 30000;

// A flag text with its words sorted and without \Recent, which the server adds in its first session.
QString Flags(const QString &AText)
{
    // Sorting makes the order in which the server lists flags irrelevant. It goes by character
    // code, where a backslash follows the capitals, so "\Seen Büro" and "Büro \Seen" both become
    // "Büro \Seen". Expected texts have to be written in that order; an empty text stays empty.
    QStringList words = AText.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    words.removeAll(QStringLiteral("\\Recent"));
    words.sort();
    return words.join(QLatin1Char(' '));
}

// The certificates and both peers are started once and shared by the tests, so mailboxes and
// messages outlive the test that made them. Tests therefore work in mailboxes with names of their
// own, and the IDLE test compares the INBOX count with an earlier one instead of a fixed number.
class DovecotTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The order matters: the certificates are written below the folder, and both peers get the
        // paths of the server certificate and key on their command line.
        folder = std::make_unique<QTemporaryDir>();
        certificates = std::make_unique<TTestCertificates>(folder->path());
        // A setting shared by all connections: it lets the clients accept the test certificate's
        // issuer. TearDownTestSuite sets it back to an empty path.
        TLineConnection::SetExtraCAFileForTests(certificates->CAFile());
        const TTestCertificate server = certificates->Localhost();
        const QString script = qrvltest::sourceDir() + QStringLiteral("/tests/servers/dovecot_imap_peer.py");
        dovecot = std::make_unique<TPeerProcess>(
            SystemPython(), QStringList{script, server.Certificate, server.Key, QStringLiteral("--oauth2")});
        noMove = std::make_unique<TPeerProcess>(
            SystemPython(), QStringList{script, server.Certificate, server.Key, QStringLiteral("--no-move")});
    }
    static void TearDownTestSuite()
    {
        // Reverse order of the start: the peers end before the certificates they were given, and
        // the folder goes last because destroying a QTemporaryDir deletes its contents.
        noMove.reset();
        dovecot.reset();
        TLineConnection::SetExtraCAFileForTests(QString());
        certificates.reset();
        folder.reset();
    }
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so a peer that did not start is
        // reported with its own error output and not as a connection failure.
        ASSERT_TRUE(certificates->Ok());
        ASSERT_TRUE(dovecot->Started()) << dovecot->Errors().toStdString();
        ASSERT_TRUE(noMove->Started()) << noMove->Errors().toStdString();
    }

    static void Prepare(TIMAP4 &AClient, TPeerProcess &APeer, TIdUseTLS AMode = utUseExplicitTLS)
    {
        AClient.Host = QStringLiteral("127.0.0.1");
        AClient.UseTLS = AMode;
        // Implicit TLS has a port of its own. The other three modes share the plain port, where a
        // connection begins unencrypted and STARTTLS may follow.
        AClient.Port =
            APeer.Port(AMode == utUseImplicitTLS ? QStringLiteral("imaps") : QStringLiteral("imap"));
        AClient.Username = APeer.Text(QStringLiteral("user"));
        AClient.Password = APeer.Text(QStringLiteral("password"));
        AClient.SetReadTimeout(Wait);
        AClient.SetConnectTimeout(Wait);
    }
    // Delivers a message the way another client or the local delivery would.
    static bool Deliver(TPeerProcess &APeer, const QByteArray &ASource)
    {
        // The peer reports the complete delivery command as a JSON array, program first. The array
        // must not be empty, since takeFirst needs an element.
        QStringList command;
        for (const QJsonValue &word : APeer.Facts().value(QStringLiteral("doveadm")).toArray())
            command.append(word.toString());
        QProcess process;
        // The list is passed by reference, so start sees it after takeFirst has removed the
        // program, whichever argument is evaluated first.
        process.start(command.takeFirst(), command);
        process.write(ASource);
        // End of input tells the delivery that the message is complete; without it the process
        // would go on reading until the wait below runs out.
        process.closeWriteChannel();
        return process.waitForFinished(Wait) && process.exitCode() == 0;
    }
    static QByteArray Source(const QString &ASubject)
    {
        TIdMessage msg;
        msg.Subject = ASubject;
        msg.From().SetText(QStringLiteral("Anna <anna@example.org>"));
        msg.Recipients().Add()->SetText(QStringLiteral("test@example.org"));
        // The search by sent date in MailboxCommandsAndUIDCommands relies on this fixed day.
        msg.Date = qrvl::EncodeDate(2024, 3, 5) + qrvl::EncodeTime(10, 0, 0);
        msg.Body() = QStringList{QStringLiteral("Hello,"), QStringLiteral("a line.")};
        return msg.SaveToBytes();
    }
    // The flag lists of every message of the selected mailbox, with deleted ones.
    static QStringList FlagsOf(TIMAP4 &AClient)
    {
        TMessageInfoList list;
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this method
        // returns a list. After a failed fetch the caller still gets whatever was collected.
        EXPECT_TRUE(AClient.FetchMessageInfos(QStringLiteral("1:*"), list, false, true));
        QStringList flags;
        for (const auto &info : list)
            flags.append(Flags(info->Flags));
        return flags;
    }

    static std::unique_ptr<QTemporaryDir> folder;
    static std::unique_ptr<TTestCertificates> certificates;
    static std::unique_ptr<TPeerProcess> dovecot;
    static std::unique_ptr<TPeerProcess> noMove;
};
std::unique_ptr<QTemporaryDir> DovecotTest::folder;
std::unique_ptr<TTestCertificates> DovecotTest::certificates;
std::unique_ptr<TPeerProcess> DovecotTest::dovecot;
std::unique_ptr<TPeerProcess> DovecotTest::noMove;

TEST_F(DovecotTest, LoginInEveryTLSMode)
{
    struct Case
    {
        TIdUseTLS Mode;
        bool TLS;
    };
    // The flag tells whether the session must be encrypted after login. Explicit TLS counts as
    // encrypted because this peer offers STARTTLS; it is the mode Prepare uses by default.
    const Case cases[] = {
        {utNoTLSSupport, false},
        {utUseExplicitTLS, true},
        {utUseRequireTLS, true},
        {utUseImplicitTLS, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.Mode));
        TIMAP4 client;
        Prepare(client, *dovecot, c.Mode);
        ASSERT_TRUE(client.Connect(true));
        EXPECT_EQ(client.ConnectionState(), icsAuthenticated);
        EXPECT_EQ(client.Connection().IsTLS(), c.TLS);
        EXPECT_TRUE(client.HasCapability(QStringLiteral("IDLE")));
        EXPECT_TRUE(client.HasCapability(QStringLiteral("MOVE")));
        // Expected in all four modes, the unencrypted one included, so the capabilities asked here
        // have to be those of the logged-in session. A list kept from before the login could still
        // name STARTTLS.
        EXPECT_FALSE(client.HasCapability(QStringLiteral("STARTTLS")));
        client.Disconnect(true);
        EXPECT_FALSE(client.Connected());
        // The same client again: tags start over and the login works as before.
        ASSERT_TRUE(client.Connect(true));
        // The two STARTTLS modes use three more tags up to this point than plain and implicit TLS.
        // The first session already used tags, so a counter that was not reset would stand higher.
        // A command added to the login sequence changes these numbers.
        EXPECT_EQ(client.CurrentTag(), c.Mode == utUseExplicitTLS || c.Mode == utUseRequireTLS ? "C5" : "C2");
    }
}

TEST_F(DovecotTest, WrongPasswordIsRefusedWithTheServersText)
{
    TIMAP4 client;
    Prepare(client, *dovecot);
    // The quotes and the final backslash test the escaping: sent raw, the backslash would swallow
    // the closing quote and the server would complain about syntax instead of refusing the
    // password.
    client.Password = QStringLiteral("wrong \"one\" \\");
    try {
        client.Connect(true);
        FAIL() << "no exception";
    } catch (const EIdReplyIMAP4Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("AUTHENTICATIONFAILED")))
            << e.message().toStdString();
    }
    // A refused login must not leave a half-open session behind.
    EXPECT_FALSE(client.Connected());
}

TEST_F(DovecotTest, XOAuth2)
{
    struct Case
    {
        const char *Token;
        bool Ok;
    };
    for (const Case &c : {Case{"good-token", true}, Case{"expired-token", false}}) {
        SCOPED_TRACE(c.Token);
        // Declared before the client, which gets a plain pointer to it below, so it is destroyed
        // after the client.
        TMyOAuth2SASL oauth(QStringLiteral("test"), QString::fromLatin1(c.Token));
        TIMAP4 client;
        Prepare(client, *dovecot);
        // With no password set, the good-token case can succeed through the token alone.
        client.Password.clear();
        client.AuthType = iatSASL;
        client.SASLMechanisms().AddEntry()->SASL = &oauth;
        if (c.Ok) {
            ASSERT_TRUE(client.Connect(true));
            EXPECT_EQ(client.ConnectionState(), icsAuthenticated);
            EXPECT_TRUE(client.Connection().IsTLS());
            EXPECT_TRUE(client.SelectMailBox(QStringLiteral("INBOX")));
        } else {
            EXPECT_THROW(client.Connect(true), EIdReplyIMAP4Error);
            EXPECT_FALSE(client.Connected());
        }
    }
}

TEST_F(DovecotTest, MailboxCommandsAndUIDCommands)
{
    TIMAP4 client;
    Prepare(client, *dovecot);
    ASSERT_TRUE(client.Connect(true));
    // Blank and quotes need a quoted and escaped name, while "ü" and "&" need IMAP's modified
    // UTF-7, in which "&" starts an encoded run. The name has to come back from the listing
    // unchanged.
    const QString box = QStringLiteral("Entwürfe \"A&B\"");
    const QString renamed = QStringLiteral("Ablage Rechnungen 2024");
    ASSERT_TRUE(client.CreateMailBox(box));
    // A refusal by the server comes back as false, not as an exception, and the connection stays
    // usable for the commands that follow.
    EXPECT_FALSE(client.CreateMailBox(box));
    QStringList names, attributes;
    ASSERT_TRUE(client.ListMailBoxes(names, &attributes));
    EXPECT_TRUE(names.contains(box)) << names.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(client.MailBoxSeparator, QLatin1Char('.'));
    ASSERT_TRUE(client.RenameMailBox(box, renamed));
    ASSERT_TRUE(client.ListMailBoxes(names));
    EXPECT_TRUE(names.contains(renamed));
    EXPECT_FALSE(names.contains(box));

    const QByteArray first = Source(QStringLiteral("Grüße aus Berlin"));
    const QByteArray second = Source(QStringLiteral("Rechnung 5"));
    QBuffer stream;
    // QBuffer ignores setData while it is open, so the data has to be set first.
    stream.setData(first);
    stream.open(QIODevice::ReadOnly);
    ASSERT_TRUE(client.AppendStream(renamed, stream, QStringLiteral("\\Seen Büro"),
                                    qrvl::EncodeDate(2024, 3, 5) + qrvl::EncodeTime(9, 0, 0)));
    TIdMessage msg;
    msg.LoadFromBytes(second);
    ASSERT_TRUE(client.AppendMessage(renamed, msg, QString(), 0));
    EXPECT_FALSE(client.AppendStream(QStringLiteral("No such box"), stream, QString(), 0));

    ASSERT_TRUE(client.SelectMailBox(renamed));
    EXPECT_EQ(client.MailBox().TotalMsgs, 2);
    EXPECT_FALSE(client.MailBox().ReadOnly);
    EXPECT_FALSE(client.MailBox().UIDValidity.isEmpty());
    // Both appends went into a new mailbox and got UIDs 1 and 2, which makes 3 the next one. The
    // UIDs used further down rest on this.
    EXPECT_EQ(client.MailBox().UIDNext, QStringLiteral("3"));

    TMessageInfoList infos;
    ASSERT_TRUE(client.FetchMessageInfos(QStringLiteral("1:*"), infos, true, false));
    ASSERT_EQ(infos.Count(), 2);
    EXPECT_EQ(infos.Get(0)->UID, 1u);
    EXPECT_EQ(Flags(infos.Get(0)->Flags), QStringLiteral("Büro \\Seen"));
    EXPECT_EQ(infos.Get(0)->Size, first.size());
    // The expected header is the source up to the blank line, without the line end that closes its
    // last field.
    EXPECT_EQ(infos.Get(0)->Header, TrimRawRight(first.left(first.indexOf("\r\n\r\n"))));
    EXPECT_EQ(Flags(infos.Get(1)->Flags), QString());
    // A range that matches no message gives false, not success with an empty list.
    EXPECT_FALSE(client.FetchMessageInfos(QStringLiteral("100:200"), infos, true, false));

    TIdIMAP4SearchRec subject;
    subject.SearchKey = skSubject;
    subject.Text = QStringLiteral("Grüße");
    // The subject is stored in encoded form because of its umlauts, so a match needs both the
    // search text's charset and the server's decoding. UID 1 alone has this subject.
    ASSERT_TRUE(client.SearchMailBox({subject}));
    EXPECT_EQ(client.MailBox().SearchResult, QList<qint64>({1}));
    TIdIMAP4SearchRec on;
    on.SearchKey = skSentOn;
    on.Date = qrvl::EncodeDate(2024, 3, 5);
    TIdIMAP4SearchRec unseen;
    unseen.SearchKey = skUnseen;
    // The criteria are combined with AND: both messages were sent on 5 March 2024, but UID 1 was
    // appended with \Seen, which leaves UID 2.
    ASSERT_TRUE(client.SearchMailBox({on, unseen}));
    EXPECT_EQ(client.MailBox().SearchResult, QList<qint64>({2}));

    QByteArray fetched;
    QString flags;
    ASSERT_TRUE(client.FetchMessage(QStringLiteral("1"), [&](const QString &, const QByteArray &ASource,
                                                             const QString &AFlags, bool &, qint32) {
        fetched = ASource;
        flags = AFlags;
    }));
    EXPECT_EQ(fetched, first);
    EXPECT_EQ(Flags(flags), QStringLiteral("Büro \\Seen"));
    EXPECT_TRUE(client.FetchBody(QStringLiteral("2")).contains("Subject: Rechnung 5\r\n"));
    // A UID that does not exist gives an empty body and no exception.
    EXPECT_EQ(client.FetchBody(QStringLiteral("99")), QByteArray());

    // UID 1 starts with Büro and \Seen, gains \Flagged and loses \Seen. UID 2 starts empty and
    // gains \Flagged, which ReplaceFlags then drops because it sets the whole list. The last
    // argument of StoreFlags chooses between adding and removing.
    ASSERT_TRUE(client.StoreFlags(QStringLiteral("1:2"), QStringLiteral("\\Flagged"), true));
    ASSERT_TRUE(client.StoreFlags(QStringLiteral("1"), QStringLiteral("\\Seen"), false));
    ASSERT_TRUE(client.ReplaceFlags(QStringLiteral("2"), QStringLiteral("\\Answered Rechnung")));
    EXPECT_EQ(FlagsOf(client), QStringList({"Büro \\Flagged", "Rechnung \\Answered"}));

    // Neither check below accepts -1, so a value the call leaves unset is noticed.
    qint64 used = -1, limit = -1;
    ASSERT_TRUE(client.GetQuotaRoot(QStringLiteral("INBOX"), used, limit));
    EXPECT_EQ(limit, 10240);
    EXPECT_GT(used, 0);

    ASSERT_TRUE(client.CreateMailBox(QStringLiteral("Archiv")));
    ASSERT_TRUE(client.MoveMessages(QStringLiteral("1"), QStringLiteral("Archiv")));
    // With MOVE the message leaves the source mailbox at once; no copy flagged \Deleted stays
    // behind, although FlagsOf would list one.
    EXPECT_EQ(FlagsOf(client), QStringList({"Rechnung \\Answered"}));
    // Selecting another mailbox also means that the one deleted next is no longer the selected
    // one.
    ASSERT_TRUE(client.SelectMailBox(QStringLiteral("Archiv")));
    EXPECT_EQ(client.MailBox().TotalMsgs, 1);
    EXPECT_TRUE(client.DeleteMailBox(renamed));
    EXPECT_FALSE(client.DeleteMailBox(renamed));
}

TEST_F(DovecotTest, MoveWithoutMoveCopiesAndFlagsDeleted)
{
    TIMAP4 client;
    Prepare(client, *noMove);
    ASSERT_TRUE(client.Connect(true));
    EXPECT_FALSE(client.HasCapability(QStringLiteral("MOVE")));
    ASSERT_TRUE(client.CreateMailBox(QStringLiteral("From")));
    ASSERT_TRUE(client.CreateMailBox(QStringLiteral("To")));
    for (const char *subject : {"one", "two"}) {
        QBuffer stream;
        stream.setData(Source(QString::fromLatin1(subject)));
        stream.open(QIODevice::ReadOnly);
        ASSERT_TRUE(client.AppendStream(QStringLiteral("From"), stream, QStringLiteral("\\Seen"), 0));
    }
    ASSERT_TRUE(client.SelectMailBox(QStringLiteral("From")));
    // The copy has to succeed before anything is flagged. Were \Deleted set first, a missing
    // target would leave messages marked for removal that exist nowhere else, which the unchanged
    // flags below rule out.
    EXPECT_FALSE(client.MoveMessages(QStringLiteral("1:2"), QStringLiteral("Nowhere")));
    EXPECT_EQ(FlagsOf(client), QStringList({"\\Seen", "\\Seen"}));
    ASSERT_TRUE(client.MoveMessages(QStringLiteral("1:2"), QStringLiteral("To")));
    EXPECT_EQ(FlagsOf(client), QStringList({"\\Deleted \\Seen", "\\Deleted \\Seen"}));
    TMessageInfoList list;
    // Deleted messages are left out here, so the fetch succeeds with an empty list although both
    // are still in the mailbox and FlagsOf has just shown them.
    ASSERT_TRUE(client.FetchAllFlags(list));
    EXPECT_EQ(list.Count(), 0);
    ASSERT_TRUE(client.SelectMailBox(QStringLiteral("To")));
    EXPECT_EQ(client.MailBox().TotalMsgs, 2);
}

// One UID FETCH for a range: every message left in it comes once with its flags, a large one
// whole, an expunged one not at all, and nothing is marked \Seen by the download.
TEST_F(DovecotTest, RangeFetchStreamsEveryMessageOnceAndLeavesThemUnread)
{
    TIMAP4 client;
    Prepare(client, *dovecot);
    ASSERT_TRUE(client.Connect(true));
    const QString box = QStringLiteral("Bereich");
    ASSERT_TRUE(client.CreateMailBox(box));
    // 4,000 lines of 78 bytes make 312,000 bytes, so this one message is far larger than its
    // neighbours in the same answer.
    QByteArray lines;
    for (int i = 0; i < 4000; ++i)
        lines += QByteArray(76, char('a' + i % 26)) + "\r\n";
    const QList<QByteArray> sources = {Source(QStringLiteral("eins")), Source(QStringLiteral("zwei")),
                                       Source(QStringLiteral("drei")) + lines,
                                       Source(QStringLiteral("vier"))};
    // Runs parallel to the sources by index; index i becomes UID i + 1 in the new mailbox.
    const QStringList flags = {QStringLiteral("Büro"), QString(), QStringLiteral("\\Flagged"), QString()};
    for (int i = 0; i < sources.size(); ++i) {
        QBuffer stream;
        stream.setData(sources[i]);
        stream.open(QIODevice::ReadOnly);
        ASSERT_TRUE(client.AppendStream(box, stream, flags[i], 0));
    }
    ASSERT_TRUE(client.SelectMailBox(box));
    ASSERT_TRUE(client.StoreFlags(QStringLiteral("2"), QStringLiteral("\\Deleted"), true));
    // Leaves UIDs 1, 3 and 4 with the sequence numbers 1, 2 and 3. From here the two kinds of
    // number differ, so a mix-up would show in the UIDs expected below.
    ASSERT_TRUE(client.ExpungeMailBox());

    QStringList uids;
    QList<QByteArray> got;
    QStringList gotFlags;
    int delivered = 0;
    ASSERT_TRUE(client.FetchMessages(
        QStringLiteral("1:4"),
        [&](const QString &AUID, const QByteArray &ASource, const QString &AFlags, bool &, qint32) {
            uids.append(AUID);
            got.append(ASource);
            gotFlags.append(Flags(AFlags));
        },
        &delivered));
    EXPECT_EQ(delivered, 3);
    EXPECT_EQ(uids, QStringList({"1", "3", "4"}));
    EXPECT_EQ(got, QList<QByteArray>({sources[0], sources[2], sources[3]}));
    EXPECT_EQ(gotFlags, QStringList({"Büro", "\\Flagged", ""}));
    EXPECT_EQ(FlagsOf(client), QStringList({"Büro", "\\Flagged", ""})) << "the download marks nothing read";

    // A cancel after the first message: the rest of the answer is read, the next command works.
    uids.clear();
    ASSERT_TRUE(client.FetchMessages(QStringLiteral("1:*"), [&](const QString &AUID, const QByteArray &,
                                                                const QString &, bool &ACancel, qint32) {
        uids.append(AUID);
        ACancel = true;
    }));
    EXPECT_EQ(uids, QStringList({"1"}));
    // If the cancelled answer had not been read to its end, its remaining messages would be taken
    // for the reply to this command.
    EXPECT_EQ(client.FetchBody(QStringLiteral("4")), sources[3]);
    EXPECT_TRUE(client.DeleteMailBox(box));
}

// The SHA-256 of a device's bytes from its start, read in blocks.
QByteArray StreamHash(QIODevice &ADevice)
{
    // One buffer for all blocks: a fresh block per read would make a heap that keeps freed blocks
    // a while (the sanitizers') look as if the source were held.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray block(1 << 16, Qt::Uninitialized);
    qint64 got = 0;
    // The read gives 0 at the end and -1 on an error. Both end the loop, so a failed read shows up
    // as a hash that does not match.
    while ((got = ADevice.read(block.data(), block.size())) > 0)
        hash.addData(QByteArrayView(block.constData(), got));
    return hash.result();
}

// A source of about AMegabytes written to a file line by line, so the test holds none of it.
QByteArray WriteBigSource(const QString &AFileName, const QByteArray &AHead, int AMegabytes)
{
    QFile file(AFileName);
    // The caller takes an empty hash as the sign that the file could not be created.
    if (!file.open(QIODevice::WriteOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // File and hash get the same bytes, so the result can be compared with what later comes back
    // from the server.
    const auto put = [&](const QByteArray &ABytes) {
        file.write(ABytes);
        hash.addData(ABytes);
    };
    put(AHead);
    // Lines that differ from each other, so a block read twice or skipped changes the hash.
    const qint64 lines = qint64(AMegabytes) * 1024 * 1024 / 78;
    for (qint64 i = 0; i < lines; ++i)
        put(QByteArray::number(i).rightJustified(12, '0') + QByteArray(64, char('a' + i % 26)) + "\r\n");
    return hash.result();
}

TEST_F(DovecotTest, BigSourcesArriveThroughAFileThatIsGoneAfterwards)
{
    QTemporaryDir temp;
    const QString savedTemp = TempFolder;
    TempFolder = temp.path() + QStringLiteral("/Temp/");
    ASSERT_TRUE(QDir().mkpath(TempFolder));
    // Locals go in reverse order: client, peer, this guard, then the directory. The global path is
    // therefore set back before the folder it points to is deleted.
    const auto restore = qScopeGuard([&] { TempFolder = savedTemp; });

    // The usual peer's quota is smaller than the message.
    const QString script = qrvltest::sourceDir() + QStringLiteral("/tests/servers/dovecot_imap_peer.py");
    const TTestCertificate server = certificates->Localhost();
    TPeerProcess roomy(SystemPython(),
                       QStringList{script, server.Certificate, server.Key, QStringLiteral("--roomy")});
    ASSERT_TRUE(roomy.Started()) << roomy.Errors().toStdString();
    TIMAP4 client;
    Prepare(client, roomy);
    // Has to follow Prepare, which sets the shorter time-out.
    client.SetReadTimeout(120000);
    ASSERT_TRUE(client.Connect(true));
    const QString box = QStringLiteral("Gross");
    ASSERT_TRUE(client.CreateMailBox(box));
    const QString bigFile = temp.path() + QStringLiteral("/big.eml");
    const QByteArray bigHash = WriteBigSource(bigFile, Source(QStringLiteral("gross")), 40);
    ASSERT_FALSE(bigHash.isEmpty());
    const QByteArray small = Source(QStringLiteral("klein"));
    {
        QFile stream(bigFile);
        ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
        // Appended first, so the big message gets UID 1 and the small one UID 2.
        ASSERT_TRUE(client.AppendStream(box, stream, QString(), 0));
        QBuffer smallStream;
        smallStream.setData(small);
        smallStream.open(QIODevice::ReadOnly);
        ASSERT_TRUE(client.AppendStream(box, smallStream, QString(), 0));
    }
    const qint64 bigSize = QFileInfo(bigFile).size();
    ASSERT_TRUE(client.SelectMailBox(box));

    // What a handler saw of one source. It is recorded during the call because the file no longer
    // exists once the fetch has returned.
    struct Seen
    {
        QString UID;
        bool Spooled = false;
        bool InTempFolder = false;
        bool OwnerOnly = false;
        qint64 Size = 0;
        QByteArray Hash;
    };
    // Builds a handler that appends to the given list. It holds a reference, so the list must
    // outlive the fetch.
    const auto take = [&](QList<Seen> &AList) {
        return [&AList](const QString &AUID, const TSpooledSource &ASource, const QString &, bool &) {
            Seen seen;
            seen.UID = AUID;
            seen.Spooled = ASource.IsSpooled();
            // absolutePath has no slash at its end while TempFolder has one, hence the added
            // character.
            seen.InTempFolder = QFileInfo(ASource.FileName()).absolutePath() + QLatin1Char('/') == TempFolder;
            // Qt reports the owner's rights and the current user's rights separately, so a file
            // this user owns shows both pairs. Any right for the group or others breaks the
            // equality.
            seen.OwnerOnly =
                QFile::permissions(ASource.FileName()) == (QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                           QFileDevice::ReadUser | QFileDevice::WriteUser);
            seen.Size = ASource.Size();
            const std::unique_ptr<QIODevice> device = ASource.OpenRead();
            if (device)
                seen.Hash = StreamHash(*device);
            AList.append(seen);
        };
    };
    const QByteArray smallHash = QCryptographicHash::hash(small, QCryptographicHash::Sha256);
    struct Case
    {
        const char *Name;
        std::function<bool(QList<Seen> &)> Fetch;
    };
    // Both ways of fetching have to produce the same two entries in the same order, so one set of
    // checks serves them.
    const Case cases[] = {
        {"range fetch",
         [&](QList<Seen> &AList) { return client.FetchMessageSources(QStringLiteral("1:*"), take(AList)); }},
        {"single fetch",
         [&](QList<Seen> &AList) {
             return client.FetchMessageSource(QStringLiteral("1"), take(AList)) &&
                    client.FetchMessageSource(QStringLiteral("2"), take(AList));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        QList<Seen> seen;
        bool ok = false;
        // The measurement covers the fetch and its handlers, not the writing or the upload of the
        // big file.
        const qint64 growthKB = qrvltest::peakGrowthKB([&] { ok = c.Fetch(seen); });
        ASSERT_TRUE(ok);
        ASSERT_EQ(seen.size(), 2);
        EXPECT_EQ(seen[0].UID, QStringLiteral("1"));
        EXPECT_TRUE(seen[0].Spooled);
        EXPECT_TRUE(seen[0].InTempFolder);
        EXPECT_TRUE(seen[0].OwnerOnly) << "a received message is this user's alone";
        EXPECT_EQ(seen[0].Size, bigSize);
        EXPECT_EQ(seen[0].Hash.toHex(), bigHash.toHex()) << "the big source arrives byte for byte";
        EXPECT_FALSE(seen[1].Spooled) << "a small source stays in memory";
        EXPECT_EQ(seen[1].Hash.toHex(), smallHash.toHex());
        // Hidden files are listed too, so a leftover with a leading dot would be found.
        EXPECT_EQ(QDir(TempFolder).entryList(QDir::Files | QDir::Hidden), QStringList())
            << "the file is deleted";
        // 40 MB went through; what the file path needs is a few read buffers.
        ASSERT_GE(growthKB, 0) << "the peak memory could not be read";
        if (qrvltest::ResidentMemoryIsOurs) {
            // 16 MB lies well below the 40 MB of the source, so holding it even once would exceed
            // the limit, while read buffers fit easily.
            EXPECT_LT(growthKB, 16 * 1024) << "the source was held in memory";
        }
    }
    EXPECT_TRUE(client.DeleteMailBox(box));
}

TEST_F(DovecotTest, IdleEndsWhenAnotherClientDelivers)
{
    TIMAP4 client;
    Prepare(client, *dovecot);
    ASSERT_TRUE(client.Connect(true));
    ASSERT_TRUE(client.SelectMailBox(QStringLiteral("INBOX")));
    const int before = client.MailBox().TotalMsgs;
    // The other thread waits at most 30 seconds for the command and 30 for the delivery, so the
    // message falls within these 120 seconds even on a slow machine.
    client.IdleTimeout = 120000;
    // Read before the thread starts and before IDLE is sent; a later value could already include
    // the command, and the thread would wait for a change that has passed.
    const qint64 sent = client.Connection().BytesSent();
    bool delivered = false;
    // Delivers once the IDLE command has gone out.
    std::thread other([&] {
        QElapsedTimer timer;
        timer.start();
        // The limit ends the loop if no IDLE ever goes out. The delivery is then still tried, so
        // the main thread gets its news or its time-out.
        while (client.Connection().BytesSent() == sent && timer.elapsed() < Wait)
            std::this_thread::yield();
        delivered = Deliver(*dovecot, Source(QStringLiteral("news")));
    });
    QElapsedTimer timer;
    timer.start();
    const bool news = client.IdleOnce();
    // The join comes before the assertions: a failing ASSERT returns, and destroying a thread that
    // was not joined ends the whole program. It also makes the thread's write to the delivered
    // flag visible here.
    other.join();
    ASSERT_TRUE(delivered);
    EXPECT_TRUE(news);
    // Distinguishes a wait ended by the delivery from one that ran into the time-out.
    EXPECT_LT(timer.elapsed(), client.IdleTimeout);
    // Selecting again fetches the current count from the server, so the check does not depend on
    // what IDLE did to the old one.
    ASSERT_TRUE(client.SelectMailBox(QStringLiteral("INBOX")));
    EXPECT_EQ(client.MailBox().TotalMsgs, before + 1);

    // Nothing arrives: the wait ends by the time-out, DONE goes out and the client stays usable.
    client.IdleTimeout = 300;
    EXPECT_FALSE(client.IdleOnce());
    // The short idle time must not remain as the connection's read time-out, or later commands
    // would give up after 300 milliseconds.
    EXPECT_EQ(client.ReadTimeout(), Wait);
    EXPECT_TRUE(client.SelectMailBox(QStringLiteral("INBOX")));
}

} // namespace
