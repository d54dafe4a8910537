// What the folder synchronisation leaves of the user's mail on the server. Messages come from
// another client (Python's imaplib) and are read back by it, byte for byte, with their UIDs and
// the mailbox's UIDNEXT: a message nobody changed here is never uploaded again, whatever its date
// says, through many receives and restarts; a change made here goes up once, with nothing else of
// the message changed, and its old copy is flagged \Deleted (not expunged).

#include "tests/mail/engine/imap_worker_fixture.h"

#include "app/core/datetime.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTimeZone>

#include <atomic>
#include <map>
#include <vector>

namespace {

// One message as another client sees it.
struct TServerCopy
{
    qint64 UID = 0;
    QString Flags;
    QByteArray Source;
};

struct TServerMailbox
{
    bool Exists = false;
    qint64 UIDValidity = 0;
    qint64 UIDNext = 0;
    std::vector<TServerCopy> Copies;

    const TServerCopy *Find(qint64 UID) const
    {
        for (const TServerCopy &copy : Copies)
            if (copy.UID == UID)
                return &copy;
        return nullptr;
    }
};

// A message another client puts on the server.
struct TOutsideMessage
{
    QString Mailbox;
    QString Flags;
    QByteArray Source;
};

// An RFC 5322 date of a local time, in the local zone's offset.
QByteArray rfcDate(const QDateTime &At)
{
    const int offset = At.offsetFromUtc() / 60;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? QStringLiteral("-") : QStringLiteral("+"))
                             .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
                             .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'));
    return (QLocale::c().toString(At, QStringLiteral("ddd, d MMM yyyy hh:mm:ss ")) + zone).toLatin1();
}

QByteArray dateFromNow(qint64 Seconds)
{
    return rfcDate(QDateTime::currentDateTime().addSecs(Seconds));
}

QByteArray crlfLines(const QByteArray &Text)
{
    QByteArray out = Text;
    return out.replace("\r\n", "\n").replace("\n", "\r\n");
}

// The Message-ID of a raw source, without its brackets.
QString messageIdOf(const QByteArray &Source)
{
    for (const QByteArray &line : Source.split('\n')) {
        if (line.trimmed().isEmpty())
            break;
        if (line.toLower().startsWith("message-id:"))
            return QString::fromLatin1(line.mid(11).trimmed()).remove(u'<').remove(u'>');
    }
    return QString();
}

class IMAPSyncFidelityTest : public IMAPWorkerTest
{
protected:
    void SetUp() override
    {
        IMAPWorkerTest::SetUp();
        // Later runs happen minutes after the messages came; a clock that runs ahead says so. A
        // fixed time instead makes "today" of the intake a day the test chose.
        clock = [this] {
            const double fixed = fixedNow.load();
            return fixed != 0 ? fixed : NowDateTime() + ahead.load();
        };
    }

    // Python's imaplib, another program on the same mailboxes; its JSON answer.
    QJsonObject outsideClient(const QStringList &Arguments, const QByteArray &Input = QByteArray())
    {
        QProcess process;
        process.start(
            SystemPython(),
            QStringList{qrvltest::sourceDir() + QStringLiteral("/tests/mail/engine/imap_outside_client.py"),
                        QString::number(dovecot->Port(QStringLiteral("imap"))),
                        dovecot->Text(QStringLiteral("user")), dovecot->Text(QStringLiteral("password"))} +
                Arguments);
        if (!process.waitForStarted(ImapWorkerWait)) {
            ADD_FAILURE() << "the outside client did not start";
            return {};
        }
        process.write(Input);
        process.closeWriteChannel();
        const bool ok = process.waitForFinished(ImapWorkerWait) && process.exitCode() == 0;
        if (!ok) {
            ADD_FAILURE() << "outside client " << Arguments.join(u' ').toStdString() << ": "
                          << process.readAllStandardError().toStdString();
            return {};
        }
        return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    }
    // Puts the messages on the server in order; their UIDs.
    std::vector<qint64> putFromOutside(const std::vector<TOutsideMessage> &Messages)
    {
        QJsonArray entries;
        for (const TOutsideMessage &m : Messages)
            entries.append(QJsonObject{{QStringLiteral("mailbox"), m.Mailbox},
                                       {QStringLiteral("flags"), m.Flags},
                                       {QStringLiteral("source"), QString::fromLatin1(m.Source.toBase64())}});
        const QJsonObject answer =
            outsideClient({QStringLiteral("put")}, QJsonDocument(entries).toJson(QJsonDocument::Compact));
        std::vector<qint64> uids;
        for (const QJsonValue &uid : answer.value(QStringLiteral("uids")).toArray())
            uids.push_back(qint64(uid.toDouble()));
        EXPECT_EQ(uids.size(), Messages.size());
        return uids;
    }
    std::map<QString, TServerMailbox> readFromOutside(const QStringList &Mailboxes)
    {
        const QJsonObject answer = outsideClient(QStringList{QStringLiteral("read")} + Mailboxes);
        std::map<QString, TServerMailbox> result;
        for (const QString &name : Mailboxes) {
            const QJsonObject box = answer.value(name).toObject();
            TServerMailbox &mailbox = result[name];
            mailbox.Exists = !box.isEmpty();
            mailbox.UIDValidity = qint64(box.value(QStringLiteral("uidvalidity")).toDouble());
            mailbox.UIDNext = qint64(box.value(QStringLiteral("uidnext")).toDouble());
            for (const QJsonValue &value : box.value(QStringLiteral("messages")).toArray()) {
                const QJsonObject m = value.toObject();
                QStringList flags;
                for (const QJsonValue &flag : m.value(QStringLiteral("flags")).toArray())
                    flags.append(flag.toString());
                mailbox.Copies.push_back(
                    {qint64(m.value(QStringLiteral("uid")).toDouble()), flags.join(u' '),
                     QByteArray::fromBase64(m.value(QStringLiteral("source")).toString().toLatin1())});
            }
        }
        return result;
    }
    // What "check mail" does for an IMAP account: the folder list, then every synchronised folder.
    void receive()
    {
        run(iaSyncFolders, 0);
        reloadAccount();
    }
    // The program ends and starts again: the engine stops, the database closes and opens anew.
    void restart()
    {
        manager.reset();
        FreeSpamFilter();
        loaded.reset();
        const qint32 id = account->idAccount();
        const QString path = fresh->DatabaseName();
        account = nullptr;
        accounts.reset();
        fresh = openAsSysdba(path);
        accounts = std::make_unique<TMailAccountList>(fresh.get());
        accounts->Load(id, true);
        account = accounts->FindAccount(id);
        ASSERT_TRUE(account);
        account->LoadFolders();
    }
    // The stored message of a folder with this Message-ID; nullptr when none.
    TMessage *loadByMessageId(qint32 idFolder, const QString &Id)
    {
        loaded = std::make_unique<TMessageList>(fresh.get());
        loaded->LoadFromFolder(idFolder, false);
        for (int i = 0; i < loaded->Count(); ++i)
            if (QString(loaded->Get(i)->MessageID()).remove(u'<').remove(u'>') == Id)
                return loaded->Get(i);
        return nullptr;
    }
    // The UID the message's sync row links it to; 0 without a row.
    qint64 rowUID(qint32 idFolder, qint64 idMessage)
    {
        TSyncInfoList rows(fresh.get(), stIMAP);
        rows.Load(account->idAccount(), idFolder);
        qint64 uid = 0;
        return rows.FindID(idMessage, uid, true) ? uid : 0;
    }
    // Every copy of Before is on the server as it was (UID, flags, bytes), and no message came or
    // went: UIDNEXT and UIDVALIDITY are those of Before.
    void expectUnchanged(const std::map<QString, TServerMailbox> &Before,
                         const std::map<QString, TServerMailbox> &After, const std::string &When)
    {
        for (const auto &[name, before] : Before) {
            const TServerMailbox &after = After.at(name);
            EXPECT_EQ(after.UIDValidity, before.UIDValidity) << name.toStdString() << " " << When;
            EXPECT_EQ(after.UIDNext, before.UIDNext) << name.toStdString() << ": an APPEND " << When;
            EXPECT_EQ(after.Copies.size(), before.Copies.size()) << name.toStdString() << " " << When;
            for (const TServerCopy &copy : before.Copies) {
                const TServerCopy *now = after.Find(copy.UID);
                ASSERT_TRUE(now) << name.toStdString() << " UID " << copy.UID << " expunged " << When;
                EXPECT_EQ(now->Flags.toStdString(), copy.Flags.toStdString())
                    << name.toStdString() << " UID " << copy.UID << " " << When;
                EXPECT_EQ(now->Source.toStdString(), copy.Source.toStdString())
                    << name.toStdString() << " UID " << copy.UID << " " << When;
            }
        }
    }

    std::atomic<double> ahead{0};
    std::atomic<double> fixedNow{0};
};

// A DKIM-signed message with folded headers, a quoted and an encoded display name, parameters in
// an order of their own and no MIME-Version: each of these a writer would spell otherwise.
QByteArray signedMessage(const QByteArray &Date)
{
    return crlfLines("DKIM-Signature: v=1; a=rsa-sha256; c=relaxed/relaxed; d=example.org; s=mail;\n"
                     "\th=from:to:subject:date:message-id:content-type;\n"
                     "\tbh=2jUSOH9NhtVGCQWNr9BrIAPreKQjO6Sn7XIkfJVOzv8=;\n"
                     "\tb=dGVzdHNpZ25hdHVyZXRoYXRpc25vdHJlYWxidXRsb25nZW5vdWdodG9mb2xk\n"
                     "\t bW9yZWJ5dGVzb2ZzaWduYXR1cmU=\n"
                     "From: =?utf-8?q?Bj=C3=B6rn_Ek?= <bjorn@example.org>\n"
                     "To: test@example.org,\n"
                     " \"Other, Person\" <other@example.org>\n"
                     "Subject: a subject folded\n"
                     " over two lines\n"
                     "Date: " +
                     Date +
                     "\n"
                     "Message-ID: <signed@example.org>\n"
                     "Content-Type: text/plain; format=flowed; charset=\"utf-8\"; delsp=yes\n"
                     "Content-Transfer-Encoding: 8bit\n"
                     "\n"
                     "Gr\xC3\xBC\xC3\x9F"
                     "e, with 8-bit text and a line that ends in a space \n"
                     "-- \n"
                     "Bj\xC3\xB6rn\n");
}

TEST_F(IMAPSyncFidelityTest, MessagesNobodyChangedHereStayOnTheServerAsTheyCame)
{
    struct TCase
    {
        const char *Name;
        TOutsideMessage Message;
        // Kept whole locally, without an attachment taken out: the stored source is the server's.
        bool StoredAsIs;
    };
    // A read message of today comes whole: the first receive's day is the one of this date.
    const QDateTime sentAt = QDateTime::currentDateTime().addSecs(45);
    const TCase cases[] = {
        {"45 s ahead",
         {QStringLiteral("INBOX"), QString(),
          crlfLines("From: Anna Berg <anna@example.org>\nTo: test@example.org\nSubject: clock 45 s ahead\n"
                    "Message-ID: <ahead45@example.org>\nDate: " +
                    dateFromNow(45) +
                    "\nContent-Type: text/plain; charset=utf-8\n\nA clock running fast.\n")},
         true},
        {"90 s ahead, with an attachment",
         {QStringLiteral("INBOX"), QString(),
          crlfLines("From: anna@example.org\nTo: test@example.org\nSubject: clock 90 s ahead\n"
                    "Message-ID: <ahead90@example.org>\nDate: " +
                    dateFromNow(90) +
                    "\nMIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"b1\"\n\n"
                    "--b1\nContent-Type: text/plain; charset=us-ascii\n\nSee the file.\n"
                    "--b1\nContent-Type: application/octet-stream; name=\"notes.bin\"\n"
                    "Content-Disposition: attachment; filename=\"notes.bin\"\n"
                    "Content-Transfer-Encoding: base64\n\nAAECAwQFBgcICQ==\n--b1--\n")},
         false},
        {"no Date, read",
         {QStringLiteral("INBOX"), QStringLiteral("\\Seen"),
          crlfLines("From: \"Doe, John\" <john@example.org>\nTo: test@example.org\nSubject: no date\n"
                    "Message-ID: <nodate@example.org>\n\nNo Date header at all.\n")},
         true},
        {"-0000",
         {QStringLiteral("INBOX"), QString(),
          crlfLines("From: carl@example.org\nTo: test@example.org\nSubject: zone unknown\n"
                    "Message-ID: <minuszero@example.org>\nDate: Tue, 5 Mar 2024 10:00:00 -0000\n\n"
                    "A date in an unknown zone.\n")},
         true},
        {"signed, folded headers",
         {QStringLiteral("INBOX"), QString(), signedMessage(dateFromNow(30))},
         true},
        {"in Sent",
         {QStringLiteral("Sent"), QStringLiteral("\\Seen"),
          crlfLines("From: Test <test@example.org>\nTo: anna@example.org\nSubject: sent from another device\n"
                    "Message-ID: <sent1@example.org>\nDate: " +
                    rfcDate(sentAt) + "\nMIME-Version: 1.0\nContent-Type: text/plain\n\nSent elsewhere.\n")},
         true},
    };
    std::vector<TOutsideMessage> messages;
    for (const TCase &c : cases)
        messages.push_back(c.Message);
    const std::vector<qint64> uids = putFromOutside(messages);
    ASSERT_EQ(uids.size(), std::size(cases));
    const QStringList mailboxes{QStringLiteral("INBOX"), QStringLiteral("Sent")};
    const std::map<QString, TServerMailbox> before = readFromOutside(mailboxes);
    ASSERT_EQ(before.at(QStringLiteral("INBOX")).Copies.size(), 5u);
    ASSERT_EQ(before.at(QStringLiteral("Sent")).Copies.size(), 1u);

    // Ten receives; the clock runs on, the user opens the message that came as its header only, and
    // the program is closed and started again between some of them.
    for (int round = 0; round < 10; ++round) {
        if (round == 3 || round == 6 || round == 8)
            restart();
        ahead = round * 10.0 / (24 * 60);
        fixedNow = round == 0 ? qrvl::QDateTimeToDateTime(sentAt) : 0;
        receive();
        if (round == 0)
            ASSERT_NE(folderNamed(QStringLiteral("Sent")), 0);
        if (round == 1) {
            const qint32 inbox = account->GetSpecialFolders(mftInbox);
            TMessage *dateless = loadByMessageId(inbox, QStringLiteral("nodate@example.org"));
            ASSERT_TRUE(dateless);
            EXPECT_FALSE(dateless->FullLoaded()) << "a read message without a date comes as its header";
            runAction(iaLoadBody, inbox, QString::number(dateless->idItem()));
        }
        if (round == 5)
            run(iaSyncFolder, folderNamed(QStringLiteral("Sent")));
        expectUnchanged(before, readFromOutside(mailboxes), "after receive " + std::to_string(round + 1));
        if (HasFailure())
            return;
    }

    // Each message is linked to its UID and was stored as it came.
    const std::map<QString, qint32> folders{{QStringLiteral("INBOX"), account->GetSpecialFolders(mftInbox)},
                                            {QStringLiteral("Sent"), folderNamed(QStringLiteral("Sent"))}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const TCase &c = cases[i];
        const qint32 folder = folders.at(c.Message.Mailbox);
        TMessage *local = loadByMessageId(folder, messageIdOf(c.Message.Source));
        ASSERT_TRUE(local) << c.Name;
        EXPECT_FALSE(local->ChangedHere()) << c.Name;
        EXPECT_EQ(rowUID(folder, local->idItem()), uids[i]) << c.Name;
        if (c.StoredAsIs) {
            EXPECT_TRUE(local->FullLoaded()) << c.Name;
            EXPECT_EQ(local->Source().Text().toStdString(),
                      before.at(c.Message.Mailbox).Find(uids[i])->Source.toStdString())
                << c.Name;
        }
    }
}

TEST_F(IMAPSyncFidelityTest, AChangeMadeHereGoesUpOnceWithNothingElseChanged)
{
    const QByteArray received = signedMessage(dateFromNow(0));
    const QByteArray draft =
        crlfLines("From: Test <test@example.org>\nTo: \"Berg, Anna\" <anna@example.org>\n"
                  "Subject: plans\nMessage-ID: <draft1@example.org>\nDate: " +
                  dateFromNow(0) +
                  "\nX-Draft-Note: kept\nContent-Type: text/plain; charset=utf-8\n\n"
                  "First version.\n");
    const std::vector<qint64> uids =
        putFromOutside({{QStringLiteral("INBOX"), QString(), received},
                        {QStringLiteral("Drafts"), QStringLiteral("\\Draft"), draft}});
    ASSERT_EQ(uids.size(), 2u);
    const QStringList mailboxes{QStringLiteral("INBOX"), QStringLiteral("Drafts")};
    const std::map<QString, TServerMailbox> first = readFromOutside(mailboxes);
    receive();
    const qint32 inbox = account->GetSpecialFolders(mftInbox);
    const qint32 drafts = account->GetSpecialFolders(mftDrafts);
    ASSERT_EQ(drafts, folderNamed(QStringLiteral("Drafts")));
    expectUnchanged(first, readFromOutside(mailboxes), "after the first receive");

    // The subject edited in the message list; the program is closed before the upload it queued ran.
    {
        TMessage *message = loadByMessageId(inbox, QStringLiteral("signed@example.org"));
        ASSERT_TRUE(message);
        ASSERT_TRUE(message->FullLoaded());
        message->SetSubject(QStringLiteral("edited here"));
        message->Store(false, true, false);
    }
    restart();
    // The draft saved again from the composer, which queues its upload itself; a synchronisation
    // of Drafts comes first and finds the change already on its way.
    QByteArray savedDraft;
    {
        TMessage *message = loadByMessageId(drafts, QStringLiteral("draft1@example.org"));
        ASSERT_TRUE(message);
        message->SetBodyText(QStringLiteral("Second version."));
        message->Store(false, true, false);
        savedDraft = message->SourceFull();
        startManager(false);
        manager->AddAction(iaAppend, drafts, QString::number(message->idItem()), QStringLiteral("0"));
        manager->AddAction(iaSyncFolder, drafts);
        manager->start();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !manager->IsWorking(); }, ImapWorkerWait));
    }
    receive();
    const std::map<QString, TServerMailbox> edited = readFromOutside(mailboxes);

    // One new copy each, under the next UID; the old one keeps its bytes and is flagged \Deleted.
    QByteArray expected = received;
    expected.replace("Subject: a subject folded\r\n over two lines\r\n", "Subject: edited here\r\n");
    ASSERT_NE(expected, received);
    const struct
    {
        QString Mailbox;
        qint64 OldUID;
        QString OldFlags;
        QByteArray Old;
        QString NewFlags;
        QByteArray New;
    } uploads[] = {
        {QStringLiteral("INBOX"), uids[0], QStringLiteral("\\Deleted"), received, QString(), expected},
        // A draft's old copy loses \Draft too, so other programs do not offer it.
        {QStringLiteral("Drafts"), uids[1], QStringLiteral("\\Deleted"), draft, QStringLiteral("\\Draft"),
         savedDraft},
    };
    for (const auto &u : uploads) {
        const TServerMailbox &box = edited.at(u.Mailbox);
        const qint64 next = first.at(u.Mailbox).UIDNext;
        EXPECT_EQ(box.UIDNext, next + 1) << u.Mailbox.toStdString() << ": exactly one APPEND";
        ASSERT_EQ(box.Copies.size(), 2u) << u.Mailbox.toStdString() << ": the old copy is not expunged";
        const TServerCopy *old = box.Find(u.OldUID);
        const TServerCopy *now = box.Find(next);
        ASSERT_TRUE(old && now) << u.Mailbox.toStdString();
        EXPECT_EQ(old->Flags.toStdString(), u.OldFlags.toStdString()) << u.Mailbox.toStdString();
        EXPECT_EQ(old->Source.toStdString(), u.Old.toStdString()) << u.Mailbox.toStdString();
        EXPECT_EQ(now->Flags.toStdString(), u.NewFlags.toStdString()) << u.Mailbox.toStdString();
        EXPECT_EQ(now->Source.toStdString(), u.New.toStdString()) << u.Mailbox.toStdString();
    }
    EXPECT_TRUE(edited.at(QStringLiteral("Drafts")).Find(first.at(QStringLiteral("Drafts")).UIDNext) &&
                edited.at(QStringLiteral("Drafts"))
                    .Find(first.at(QStringLiteral("Drafts")).UIDNext)
                    ->Source.contains("Second version."));

    // Linked to the new copies, the marks gone: later receives upload nothing more.
    for (const auto &[folder, id] : {std::pair{inbox, QStringLiteral("signed@example.org")},
                                     std::pair{drafts, QStringLiteral("draft1@example.org")}}) {
        TMessage *message = loadByMessageId(folder, id);
        ASSERT_TRUE(message);
        EXPECT_FALSE(message->ChangedHere()) << id.toStdString();
        EXPECT_EQ(rowUID(folder, message->idItem()),
                  first.at(folder == inbox ? QStringLiteral("INBOX") : QStringLiteral("Drafts")).UIDNext);
    }
    for (int round = 0; round < 3; ++round) {
        if (round == 1)
            restart();
        ahead = (round + 1) * 10.0 / (24 * 60);
        receive();
        expectUnchanged(edited, readFromOutside(mailboxes),
                        "after edit and receive " + std::to_string(round + 1));
    }
}

// The server refuses the upload (the mailbox is over its quota): its copy stays as it was, not
// flagged \Deleted for a successor that never came, the row keeps it, the user is told, and the
// mark stays so that a later synchronisation sends the change once the server takes it.
TEST_F(IMAPSyncFidelityTest, ARefusedUploadKeepsTheServerCopyAndTriesAgain)
{
    const QByteArray draft = crlfLines("From: test@example.org\nTo: anna@example.org\nSubject: big plans\n"
                                       "Message-ID: <draft2@example.org>\nDate: " +
                                       dateFromNow(0) + "\n\nShort.\n");
    const std::vector<qint64> uids =
        putFromOutside({{QStringLiteral("Drafts"), QStringLiteral("\\Draft"), draft}});
    ASSERT_EQ(uids.size(), 1u);
    receive();
    const qint32 drafts = account->GetSpecialFolders(mftDrafts);
    const std::map<QString, TServerMailbox> before = readFromOutside({QStringLiteral("Drafts")});

    // More text than the mailbox may hold (its quota is 10 MiB).
    qint64 id = 0;
    {
        TMessage *message = loadByMessageId(drafts, QStringLiteral("draft2@example.org"));
        ASSERT_TRUE(message);
        id = message->idItem();
        const QString line = QString(70, u'x') + u'\n';
        message->SetBodyText(line.repeated(11 * 1024 * 1024 / 71));
        message->Store(false, true, false);
    }
    manager->AddAction(iaAppend, drafts, QString::number(id), QStringLiteral("0"));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !manager->IsWorking(); }, ImapWorkerWait));
    bool told = false;
    for (int i = 0; i < manager->WorkerCount(); ++i)
        told = told || manager->Worker(i).Error().contains(QStringLiteral("AppendMsg"));
    EXPECT_TRUE(told) << "the refusal reaches the activity window";
    expectUnchanged(before, readFromOutside({QStringLiteral("Drafts")}), "after the refused upload");
    EXPECT_EQ(rowUID(drafts, id), uids[0]);
    ASSERT_TRUE(loadByMessageId(drafts, QStringLiteral("draft2@example.org")));
    EXPECT_TRUE(loaded->Get(0)->ChangedHere());

    // Cut down again: the next receive sends it, and the old copy goes only now.
    {
        TMessage *message = loadByMessageId(drafts, QStringLiteral("draft2@example.org"));
        message->SetBodyText(QStringLiteral("Short again."));
        message->Store(false, true, false);
    }
    receive();
    const TServerMailbox after = readFromOutside({QStringLiteral("Drafts")}).at(QStringLiteral("Drafts"));
    const qint64 next = before.at(QStringLiteral("Drafts")).UIDNext;
    EXPECT_EQ(after.UIDNext, next + 1);
    ASSERT_TRUE(after.Find(uids[0]) && after.Find(next));
    EXPECT_EQ(after.Find(uids[0])->Flags, QStringLiteral("\\Deleted"));
    EXPECT_TRUE(after.Find(next)->Source.contains("Short again."));
    EXPECT_EQ(rowUID(drafts, id), next);
}

} // namespace
