// The merge of a large file into a new one, a repeated merge and one after a few changes, against
// the restore of a backup of the merged file by the engine's own tool.

#include "bench/common/bench_database.h"

#include "exchange/merge/merge_driver.h"
#include "exchange/merge/merge_records.h"

#include "items/modules/calendar_list.h"
#include "items/modules/contacts.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/item_containers.h"
#include "items/modules/notes.h"

#include "db/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>
#include <numeric>

namespace {

int mergedTotal()
{
    return std::accumulate(MergedItemCounts.begin(), MergedItemCounts.end(), 0);
}

void fill(TDB &DB, int Contacts, int Notes, int Events)
{
    {
        TContactList list(&DB, false, false, false);
        for (int i = 0; i < Contacts; ++i) {
            TContact *c = list.AddNew();
            c->SetFieldByID(1, QStringLiteral("First%1").arg(i));
            c->SetFieldByID(2, QStringLiteral("Last%1").arg(i));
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
            event->SetStartTime(46000 + i / 10 + 0.4);
            event->SetEndTime(46000 + i / 10 + 0.45);
        }
        list.Store(false);
    }
}

// Every hundredth contact renamed.
void change(TDB &DB)
{
    TContactList list(&DB, false, false, false);
    list.LoadAll();
    for (int i = 0; i < list.Count(); i += 100)
        list.Get(i)->SetFieldByID(2, QStringLiteral("Changed%1").arg(i));
    list.Store(false);
}

double runMerge(TDB &First, TDB &Second, const char *Label)
{
    ClearMergeCounts();
    QElapsedTimer timer;
    timer.start();
    MergeDatabases(First, Second, MergeFirstToSecond, MergeContactsBit | MergeNotesBit | MergeEventsBit, false,
                   QString(), QString(), stQRVLSync);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    std::printf("%s: %d items merged in %.2f s\n", Label, mergedTotal(), seconds);
    return seconds;
}

bool runTool(const QString &EngineRoot, const QStringList &Args)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), EngineRoot);
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral("gbak"), Args);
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
    const int percent = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    TBenchDatabase source;
    const QString folder = QFileInfo(source.Path()).absolutePath();
    const QString engineRoot = folder + QStringLiteral("/firebird");
    fill(source.DB(), 20000 * percent / 100, 10000 * percent / 100, 10000 * percent / 100);

    const QString targetPath = folder + QStringLiteral("/merged.qrvl");
    {
        TDatabase maker;
        maker.CreateDatabase(targetPath);
    }
    double firstSeconds = 0;
    int merged = 0;
    {
        TDB target;
        target.SetDBParams({QStringLiteral("user_name=SYSDBA")});
        target.Open(targetPath);
        firstSeconds = runMerge(source.DB(), target, "new file");
        merged = mergedTotal();
        runMerge(source.DB(), target, "repeated");
        change(source.DB());
        runMerge(source.DB(), target, "after 1 % changes");
        target.Close();
    }

    const QString backup = folder + QStringLiteral("/merged.fbk");
    const QString restored = folder + QStringLiteral("/restored.qrvl");
    if (!runTool(engineRoot, {QStringLiteral("-b"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), targetPath,
                              backup}))
        return 1;
    QElapsedTimer timer;
    timer.start();
    if (!runTool(engineRoot, {QStringLiteral("-c"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), backup,
                              restored}))
        return 1;
    const double restoreSeconds = double(timer.nsecsElapsed()) / 1e9;
    const double ours = merged / firstSeconds, theirs = merged / restoreSeconds;
    std::printf("merge: ours %.0f items/s, gbak %.0f items/s, ratio %.3f\n", ours, theirs, ours / theirs);
    return 0;
}
