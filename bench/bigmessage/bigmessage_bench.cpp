// One big message (512 MB unless the first argument gives other megabytes) received through IMAP
// from a private dovecot into a new database by the real account, manager and worker, with the
// process's peak resident memory meanwhile against a budget of 128 MB; then read back from the
// store and compared byte for byte.

#include "bench/common/bench_database.h"
#include "bench/common/bench_dovecot.h"
#include "bench/common/imap_manager_wait.h"
#include "app/core/program_folders.h"
#include "app/start/settings.h"
#include "mail/engine/imap_thread.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/model/spam_filter.h"
#include "platform/line_connection.h"
#include "tests/common/memory_peak.h"
#include "tests/common/peer_process.h"
#include "tests/common/test_certificates.h"
#include "tests/mail/big_source.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

// Measures the memory needed to receive one message far larger than the budget. The manager first
// syncs the folder list and an empty Inbox, and only then is the message placed on the server, so
// the measured step covers this one message. The source is written and read back as a stream, with
// its length and hash kept for the comparison, so the benchmark itself never holds the whole
// message. The exit code is 0 for an intact message and an empty temporary folder, 1 if either
// check fails and 2 for an error; the budget affects only the printed ratio.
constexpr int Long = 3600000;
constexpr double BudgetMB = 128;

// The limit is one hour in milliseconds, shared by the short preparing steps and the big transfer.
void waitIdle(TIMAPThreadManager &Manager)
{
    WaitIMAPManagerIdle(Manager, Long);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Text that is not a number reads as 0 and is refused just below.
    const qint64 megabytes = argc > 1 ? std::atoll(argv[1]) : 512;
    try {
        if (megabytes <= 0)
            throw std::runtime_error("the size is a number of megabytes");
        // Made first: the database engine is prepared before anything else uses it.
        TBenchDatabase database;
        QTemporaryDir folder;
        // The folder is fresh and private to this run, so whatever is left in it at the end came
        // from this process.
        TempFolder = folder.path() + QStringLiteral("/Temp/");
        QDir().mkpath(TempFolder);
        TTestCertificates certificates(folder.path());
        if (!certificates.Ok())
            throw std::runtime_error("could not make test certificates");
        // The server's certificate comes from this test authority, so the client must know it
        // before the first encrypted connection.
        TLineConnection::SetExtraCAFileForTests(certificates.CAFile());
        const std::unique_ptr<TPeerProcess> peer = StartBenchIMAPDovecot(certificates);
        TPeerProcess &dovecot = *peer;
        Settings::Sync.FullLogs = false;
        // The function refers to the local database and may be called only while that exists; it
        // is cleared again after the read back.
        SpamFilterConnection = [&database] { return &database.DB(); };

        TMailAccountList accounts(&database.DB());
        TMailAccount *account = accounts.AddNew();
        account->SetName(QStringLiteral("Bench"));
        account->SetInProtocol(1);
        account->SetInServer(QStringLiteral("localhost"));
        account->SetInPort(dovecot.Port(QStringLiteral("imap")));
        account->SetInSSL(1);
        account->SetInLogin(dovecot.Text(QStringLiteral("user")));
        account->SetInPass(dovecot.Text(QStringLiteral("password")));
        account->SetUseIdle(false);
        account->Store(false);
        // Kept as a number because the account object is looked up anew after the list is reloaded
        // below.
        const qint32 idAccount = account->idAccount();
        // Declared after the database, so it is destroyed before it. The function passed in makes
        // the workers, here the real IMAP thread for the manager's account.
        TIMAPThreadManager manager(
            database.DB(), idAccount, false, QStringLiteral("test@example.org"),
            [](TIMAPThreadManager &m, const TDB &db, int) -> std::unique_ptr<TSyncThread> {
                return std::make_unique<TIMAPThread>(m, db, m.idAccount());
            });
        manager.start();
        // The folder list and an empty Inbox first, so the measured run holds the message alone.
        manager.AddAction(iaSyncFolders, -1);
        waitIdle(manager);
        // The manager wrote the folders to the database, so the account is reloaded to see them.
        // Without this the Inbox id could not be found.
        accounts.Load(idAccount, true);
        account = accounts.FindAccount(idAccount);
        account->LoadFolders();
        const qint32 inbox = account->GetSpecialFolders(mftInbox);
        if (inbox == 0)
            throw std::runtime_error("no Inbox after the folder list");

        // Placed straight into the maildir: the peer's quota is far smaller.
        QTemporaryDir sourceFolder;
        const QString sourceFile = sourceFolder.path() + QStringLiteral("/big.eml");
        qrvltest::TBigSource sent;
        {
            QFile out(sourceFile);
            if (!out.open(QIODevice::WriteOnly))
                throw std::runtime_error("could not write the message");
            // The headers end with an empty line, and the size is passed in bytes: 512 megabytes
            // shifted by 20 bits are 536,870,912. The result keeps the real length and the hash
            // for the later comparison.
            sent = qrvltest::WriteBigSource(out,
                                            "From: Anna <anna@example.org>\r\nTo: test@example.org\r\n"
                                            "Subject: big\r\nMessage-ID: <big@example.org>\r\n"
                                            "Date: Tue, 5 Mar 2024 10:00:00 +0000\r\n\r\n",
                                            megabytes << 20);
            // Flushing here brings out a write error, such as a full disk, before the file is
            // handed to the server.
            if (sent.Hash.isEmpty() || !out.flush())
                throw std::runtime_error("could not write the message");
        }
        FillBenchInbox(dovecot, {sourceFile}, QString());
        QFile::remove(sourceFile);

        const qint64 before = qrvltest::processStatusKB("VmRSS");
        QElapsedTimer timer;
        qint64 peakKB = -1;
        // The action is only queued, so the wait belongs inside the measured function; without it
        // the growth would be read before the message arrived. VmHWM is the highest resident size,
        // read before the checks below can raise it.
        const qint64 growthKB = qrvltest::peakGrowthKB([&] {
            timer.start();
            manager.AddAction(iaSyncFolder, inbox);
            waitIdle(manager);
            peakKB = qrvltest::processStatusKB("VmHWM");
        });
        const double seconds = timer.nsecsElapsed() / 1e9;
        // Negative values mean that the memory could not be read, and they must not pass for a
        // small peak.
        if (growthKB < 0 || peakKB < 0)
            throw std::runtime_error("the peak memory could not be read");
        // Hidden files are counted too, so a leftover with a leading dot does not go unnoticed.
        const qint64 leftInTemp = QDir(TempFolder).entryList(QDir::Files | QDir::Hidden).size();

        TMessageList list(&database.DB());
        list.LoadFromFolder(inbox, false);
        if (list.Count() != 1)
            throw std::runtime_error("the message was not stored");
        // Takes the message as a stream and keeps only its length and hash, so reading back does
        // not add the message's size to the memory.
        qrvltest::THashingDevice back;
        QElapsedTimer readTimer;
        readTimer.start();
        const qint64 readGrowthKB = qrvltest::peakGrowthKB([&] { list.Get(0)->SaveSourceToStream(back); });
        const double readSeconds = readTimer.nsecsElapsed() / 1e9;
        const bool identical = back.Written() == sent.Size && back.Result() == sent.Hash;
        SpamFilterConnection = nullptr;

        const double sizeMB = double(sent.Size) / (1 << 20);
        const double peakMB = double(peakKB) / 1024;
        std::printf("message: %.1f MB (%lld bytes), received and stored in %.1f s (%.1f MB/s)\n", sizeMB,
                    static_cast<long long>(sent.Size), seconds, sizeMB / seconds);
        std::printf("resident memory: %.1f MB before, peak %.1f MB, growth %.1f MB; %lld files left in "
                    "the temporary folder\n",
                    double(before) / 1024, peakMB, double(growthKB) / 1024,
                    static_cast<long long>(leftInTemp));
        std::printf("read back: %s in %.1f s, memory growth %.1f MB\n",
                    identical ? "byte for byte the same" : "DIFFERENT", readSeconds,
                    double(readGrowthKB) / 1024);
        // The budget is divided by the peak, so a ratio above 1 is within it: a peak of 64 MB
        // gives 2.00. The peak is that of the whole process, not just the growth.
        std::printf("bigmessage: ours %.1f MB, budget %.0f MB, ratio %.2f\n", peakMB, BudgetMB,
                    BudgetMB / peakMB);
        return identical && leftInTemp == 0 ? 0 : 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bigmessage: %s\n", e.what());
        return 2;
    }
}
