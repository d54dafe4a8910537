// The merge of a large file into a new one, a repeated merge and one after a few changes, against
// the restore of a backup of the merged file by the engine's own tool. The mailbox part also shows
// the memory the merge needed at its peak.

#include "bench/common/bench_database.h"

#include "exchange/merge/merge_driver.h"
#include "exchange/merge/merge_records.h"

#include "items/modules/calendar_list.h"
#include "items/modules/contacts.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/item_containers.h"
#include "items/modules/notes.h"

#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"

#include "db/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <sys/resource.h>

#include <cstdio>
#include <numeric>

namespace {

// Fills a source database, merges it three times into a newly created one and sets the speed of
// the first merge against a gbak restore of the merged file. runMerge times each merge and hands
// back the number of items; the first number serves both rates at the end. The order in main
// matters: the source is changed only after the repeated merge, and the target is closed before
// gbak reads it.
int mergedTotal()
{
    // The counters are shared state outside this function, so the total belongs to one merge only
    // because runMerge clears them first.
    return std::accumulate(MergedItemCounts.begin(), MergedItemCounts.end(), 0);
}

// Parents are stored before what refers to them: the tree before notes that take its idTree, the
// calendar before events that take its idCalendar. Each kind has its own block, so its lists are
// gone before the next kind is built.
void fill(TDB &DB, int Contacts, int Notes, int Events)
{
    {
        TContactList list(&DB, false, false, false);
        for (int i = 0; i < Contacts; ++i) {
            TContact *c = list.AddNew();
            c->SetFieldByID(ContactField::FirstName, QStringLiteral("First%1").arg(i));
            c->SetFieldByID(ContactField::LastName, QStringLiteral("Last%1").arg(i));
        }
        list.Store(false);
    }
    {
        TNoteTreeInfoList trees(&DB);
        TTreeInfo *tree = trees.AddNew();
        tree->SetName(QStringLiteral("Bench"));
        trees.Store(false);
        TNoteList list(&DB);
        for (int i = 0; i < Notes; ++i) {
            TNote *note = list.AddNew();
            note->SetidTree(qint32(tree->idTree()));
            note->SetTitle(QStringLiteral("Note %1").arg(i));
        }
        list.Store(false);
    }
    {
        TCalendarList calendars(&DB);
        calendars.LoadAll();
        TCalendar *calendar = calendars.AddNew();
        calendar->SetName(QStringLiteral("Bench"));
        calendars.Store(false);
        TTaskList list(&DB, false);
        for (int i = 0; i < Events; ++i) {
            TTask *event = list.AddNew();
            event->SetTitle(QStringLiteral("Event %1").arg(i));
            event->SetidCalendar(calendar->idCalendar());
            // i / 10 is a whole-number division, so ten events share a start: events 0 to 9 get
            // 46000.4, events 10 to 19 get 46001.4. Each ends 0.05 later.
            event->SetStartTime(46000 + i / 10 + 0.4);
            event->SetEndTime(46000 + i / 10 + 0.45);
        }
        list.Store(false);
    }
}

// Messages of a few kilobytes each in the Inbox of one account, written in batches the way a
// download writes them.
void fillMessages(TDB &DB, int Messages)
{
    TMailAccountList accounts(&DB);
    TMailAccount *account = accounts.AddNew();
    account->SetName(QStringLiteral("Bench"));
    account->CreateDefaultFolders();
    {
        // Account and folders are committed together before the first message is stored, since
        // every message carries the account's id and the Inbox id read below.
        TWriteTransaction tr(DB, 1);
        account->Store(true);
        account->StoreFolders(true);
        tr.Commit();
    }
    const qint32 inbox = account->GetSpecialFolders(mftInbox);
    // 41 bytes repeated 60 times make a body of 2,460 bytes, the same for all messages.
    const QByteArray body = QByteArray("Some words of a message body, repeated.\r\n").repeated(60);
    constexpr int Batch = 1000;
    // A new list per batch keeps at most 1,000 messages in a list at once, whatever the size of
    // the mailbox. std::min shortens the last batch: 2,500 messages are stored as 1,000, 1,000 and
    // 500.
    for (int from = 0; from < Messages; from += Batch) {
        TMessageList list(&DB);
        for (int i = from; i < std::min(Messages, from + Batch); ++i) {
            TMessage *m = list.AddNew();
            m->SetidFolder(inbox);
            m->SetidAccount(account->idAccount());
            // The number goes into sender, subject and Message-ID, so no two messages have the
            // same source although body and date are equal.
            const QByteArray n = QByteArray::number(i);
            m->SetSourceText("From: sender" + n +
                             "@example.org\r\nTo: bench@example.org\r\nSubject: Message " + n +
                             "\r\nMessage-ID: <" + n +
                             "@bench.example.org>\r\n"
                             "Date: Mon, 7 Dec 2026 10:00:00 +0000\r\n\r\n" +
                             body);
            // Steps of 0.001 tell the messages apart where the Date header does not: message 1,500
            // gets 46001.5.
            m->SetCreated(46000 + i / 1000.0);
        }
        list.Store(false);
    }
}

int messageCount(TDB &DB)
{
    return DB.ReadFieldAsInteger(QStringLiteral("select count(*) from MessageView"));
}

// Every hundredth contact renamed and every hundredth message flagged.
void change(TDB &DB)
{
    TContactList list(&DB, false, false, false);
    list.LoadAll();
    // i is the position in the loaded list, and the new name is built from it. A list of 250
    // contacts changes at 0, 100 and 200.
    for (int i = 0; i < list.Count(); i += 100)
        list.Get(i)->SetFieldByID(ContactField::LastName, QStringLiteral("Changed%1").arg(i));
    list.Store(false);
    TMessageList messages(&DB);
    messages.LoadAll();
    for (int i = 0; i < messages.Count(); i += 100) {
        messages.Get(i)->SetFlagged(true);
        // Each flagged message is stored by its own call, while the contacts above wait for the
        // list's Store. Both change the source only, which leaves the differences for the next
        // merge to find.
        messages.Get(i)->Store(false);
    }
}

// Messages are not among the counted types: the copies are the new rows of the target.
double runMerge(TDB &First, TDB &Second, const char *Label, int &Merged)
{
    // Clearing and the first message count come before the timer starts, and the second count
    // after it is read, so neither is part of the merge time.
    ClearMergeCounts();
    const int messagesBefore = messageCount(Second);
    QElapsedTimer timer;
    timer.start();
    MergeDatabases(First, Second, MergeFirstToSecond,
                   MergeContactsBit | MergeNotesBit | MergeEventsBit | MergeMailBit, false, QString(),
                   QString(), stQRVLSync);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    // Counters adding up to 40,000 and a target growing from 0 to 50,000 messages give 90,000. A
    // message that is only updated in the target adds no row and so is not included.
    Merged = mergedTotal() + messageCount(Second) - messagesBefore;
    std::printf("%s: %d items merged in %.2f s\n", Label, Merged, seconds);
    return seconds;
}

long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in kilobytes, so 204,800 becomes 200 MB. It is the highest value so
    // far and does not fall when memory is released.
    return usage.ru_maxrss / 1024;
}

bool runTool(const QString &EngineRoot, const QStringList &Args)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points gbak at the engine folder of the benchmark. The variable is added to a copy of the
    // current environment, so PATH stays and gbak can be found.
    env.insert(QStringLiteral("FIREBIRD"), EngineRoot);
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral("gbak"), Args);
    // -1 waits without a limit. The wait also fails when gbak could not be started, and main then
    // returns 1.
    if (!tool.waitForFinished(-1) || tool.exitCode() != 0) {
        std::fprintf(stderr, "gbak failed: %s\n", tool.readAllStandardError().constData());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The argument is a percentage of the full size: 10 gives 2,000 contacts, 1,000 notes, 1,000
    // events and 5,000 messages. Zero, negative numbers and text become 1.
    const int percent = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    TBenchDatabase source;
    const QString folder = QFileInfo(source.Path()).absolutePath();
    const QString engineRoot = folder + QStringLiteral("/firebird");
    fill(source.DB(), 20000 * percent / 100, 10000 * percent / 100, 10000 * percent / 100);
    fillMessages(source.DB(), 50000 * percent / 100);
    std::printf("filled: peak memory %ld MB\n", peakMegabytes());

    const QString targetPath = folder + QStringLiteral("/merged.qrvl");
    {
        // maker exists only in this block and is destroyed before target opens the same file.
        TDatabase maker;
        maker.CreateDatabase(targetPath);
    }
    double firstSeconds = 0;
    int merged = 0;
    {
        TDB target;
        target.SetDBParams({QStringLiteral("user_name=SYSDBA")});
        target.Open(targetPath);
        firstSeconds = runMerge(source.DB(), target, "new file", merged);
        std::printf("merged: peak memory %ld MB\n", peakMegabytes());
        // Later merges report into count, so merged keeps the number of the first one for the
        // rates below.
        int count = 0;
        runMerge(source.DB(), target, "repeated", count);
        change(source.DB());
        runMerge(source.DB(), target, "after 1 % changes", count);
        target.Close();
    }

    const QString backup = folder + QStringLiteral("/merged.fbk");
    const QString restored = folder + QStringLiteral("/restored.qrvl");
    if (!runTool(engineRoot, {QStringLiteral("-b"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                              targetPath, backup}))
        return 1;
    // Started after the backup, so only the restore is timed.
    QElapsedTimer timer;
    timer.start();
    if (!runTool(engineRoot,
                 {QStringLiteral("-c"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), backup, restored}))
        return 1;
    const double restoreSeconds = double(timer.nsecsElapsed()) / 1e9;
    // Both rates use the same number of items, so the ratio is restore time over merge time:
    // 90,000 items in 30 s against 15 s give 3,000, 6,000 and 0.500. Above 1 the merge is faster.
    const double ours = merged / firstSeconds, theirs = merged / restoreSeconds;
    std::printf("merge: ours %.0f items/s, gbak %.0f items/s, ratio %.3f\n", ours, theirs, ours / theirs);
    return 0;
}
