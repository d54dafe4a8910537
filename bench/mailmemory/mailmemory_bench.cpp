// qrvl_bench_mailmemory [messages]: the resident memory of the mail window with an open Inbox of
// 20,000 messages (default), against a budget of 300 MB. The filling process stores the corpus and
// hands the database to a fresh process of its own, which opens the mail window, then the Inbox,
// and reads /proc/self/status around each step, so that nothing the filling held counts.

#include "bench/common/bench_database.h"
#include "bench/common/mail_folder_fill.h"
#include "bench/common/window_bench.h"
#include "modules/mail/mail_form.h"
#include "modules/mail/message_list_delegate.h"
#include "tests/common/memory_peak.h"
#include "ui/common/search_edit.h"

#include "app/core/exception.h"
#include "app/core/program_folders.h"
#include "app/start/settings.h"
#include "app/widgets/tree_model.h"
#include "db/engine/gds_library.h"
#include "mail/model/mail_services.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

using MailFolderFill::InboxFolder;

constexpr double BudgetMB = 300;

double seconds(const QElapsedTimer &Clock)
{
    return double(Clock.nsecsElapsed()) / 1e9;
}

double residentMB()
{
    return double(qrvltest::processStatusKB("VmRSS")) / 1024;
}

double peakMB()
{
    return double(qrvltest::processStatusKB("VmHWM")) / 1024;
}

double heapMB()
{
    return double(qrvltest::heapInUseBytes()) / (1024 * 1024);
}

// Bytes the arenas keep free: taken from the system, not in use, not given back.
double heapFreeMB()
{
    return double(mallinfo2().fordblks) / (1024 * 1024);
}

void paint(QAbstractItemView &List)
{
    QImage image(List.viewport()->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    List.viewport()->render(&painter);
}

struct TMemoryPoint
{
    double Resident = 0;
    double Heap = 0;
};

TMemoryPoint memoryNow()
{
    return {residentMB(), heapMB()};
}

// The fresh process: the mail window on the database, then the Inbox opened in it as a person
// opens it (the folder clicked, the list loaded and its first screen painted).
int openFolder(const QString &EngineRoot, const QString &Path, int Count)
{
    QTemporaryDir home;
    PrepareWindowProcess(home.path());
    int argc = 1;
    char name[] = "qrvl_bench_mailmemory";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    UseEnglishTexts();
    DropSizeHintWarnings();
    const TMemoryPoint started = memoryNow();
    if (!PrepareEmbeddedEngine(EngineRoot))
        throw Exception(QStringLiteral("the engine was loaded already"));
    LogsFolder = home.path() + QStringLiteral("/Logs/");
    TDB db;
    db.SetDBParams({QStringLiteral("user_name=SYSDBA")});
    db.Open(Path);

    ResetSettings();
    MailServices::OfflineMode = true;
    TMailForm form(&db, nullptr);
    auto loads = std::make_shared<int>(0);
    QObject::connect(&form, &TMailForm::listLoaded, [loads] { ++*loads; });
    form.resize(1000, 800);
    form.show();
    form.UpdateData();
    if (!WaitUntil([&] { return !form.Loading() && !form.FillRunning(); }))
        throw Exception(QStringLiteral("the mail window did not load"));
    // A folder clicked in the tree, its list loaded.
    const auto focusFolder = [&](qint32 Folder) {
        TTreeNode *node = form.FindFolderNode(Folder);
        if (!node)
            throw Exception(QStringLiteral("folder %1 is not in the folder tree").arg(Folder));
        const int loaded = *loads;
        form.FoldersVT->setCurrentIndex(form.FolderModel->indexOf(node));
        if (!WaitUntil([&] { return *loads > loaded && !form.Loading() && !form.FillRunning(); }))
            throw Exception(QStringLiteral("folder %1 did not load").arg(Folder));
    };
    paint(*form.FoldersVT);
    const TMemoryPoint before = memoryNow();
    std::printf("before the folder opens: VmRSS %.1f MB, heap in use %.1f MB (%.1f MB and %.1f MB with "
                "the texts loaded, before the engine and the window)\n",
                before.Resident, before.Heap, started.Resident, started.Heap);

    QElapsedTimer clock;
    clock.start();
    focusFolder(InboxFolder);
    auto *list = static_cast<TMessageListView *>(form.MessagesVT);
    paint(*list);
    const double opened = seconds(clock);
    const TMemoryPoint open = memoryNow();
    const int rows = form.MessageNodeCount();
    if (rows != Count)
        throw Exception(QStringLiteral("the Inbox shows %1 rows, not %2").arg(rows).arg(Count));
    const double share = open.Resident - before.Resident;
    std::printf(
        "open Inbox (view mode %d): %d rows in %.2f s; VmRSS %.1f MB, the folder's share %.1f MB "
        "(%.0f bytes a message), heap in use %.1f MB (+%.1f MB, %.0f bytes a message; %.1f MB free in its "
        "arenas), peak VmHWM %.1f MB\n",
        Settings::Mail.View, rows, opened, open.Resident, share, share * 1024 * 1024 / rows, open.Heap,
        open.Heap - before.Heap, (open.Heap - before.Heap) * 1024 * 1024 / rows, heapFreeMB(), peakMB());

    // What reading the whole list adds: every page painted once, then a keystroke in the find box,
    // which reads the header lines of every row.
    QScrollBar *bar = list->verticalScrollBar();
    clock.restart();
    int pages = 0;
    for (int value = 0;; value += std::max(1, bar->pageStep())) {
        bar->setValue(value);
        paint(*list);
        ++pages;
        if (value >= bar->maximum())
            break;
    }
    const double scrolled = seconds(clock);
    const TMemoryPoint afterScroll = memoryNow();
    std::printf("scrolled through %d pages in %.2f s: VmRSS %.1f MB, heap in use %.1f MB\n", pages, scrolled,
                afterScroll.Resident, afterScroll.Heap);

    form.FindCB->setFocus();
    clock.restart();
    const int beforeFind = *loads;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
    QApplication::sendEvent(form.FindCB, &key);
    if (!WaitUntil([&] { return *loads > beforeFind && !form.Loading() && !form.FillRunning(); }))
        throw Exception(QStringLiteral("the find did not finish"));
    const double found = seconds(clock);
    const TMemoryPoint afterFind = memoryNow();
    std::printf("find \"q\" over the Inbox (%d rows match) in %.2f s: VmRSS %.1f MB, heap in use %.1f MB, "
                "peak VmHWM %.1f MB\n",
                form.MessageNodeCount(), found, afterFind.Resident, afterFind.Heap, peakMB());

    // Another folder: what the Inbox's list held goes with it.
    focusFolder(MailFolderFill::ArchiveFolder);
    paint(*list);
    const TMemoryPoint archive = memoryNow();
    std::printf("then the Archive opened (%d rows): VmRSS %.1f MB, heap in use %.1f MB\n",
                form.MessageNodeCount(), archive.Resident, archive.Heap);

    std::printf("mailmemory: ours %.1f MB, budget %.0f MB, ratio %.2f\n", open.Resident, BudgetMB,
                BudgetMB / open.Resident);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    try {
        if (argc == 5 && QByteArray(argv[1]) == "--open")
            return openFolder(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                              std::atoi(argv[4]));
        QTemporaryDir home;
        PrepareWindowProcess(home.path());
        QCoreApplication app(argc, argv);
        UseEnglishTexts();
        const int count = argc > 1 ? std::max(100, std::atoi(argv[1])) : 20000;
        TBenchDatabase bench;
        TDB &db = bench.DB();
        PrepareMailFolders(db);
        QElapsedTimer clock;
        clock.start();
        FillMailFolders(db, {.Count = count, .WholeMessages = true});
        const int attached = db.ReadFieldAsInteger(
            QStringLiteral(
                "select count(distinct A.idParent) from AttachmentNameView A join MessageView M on "
                "M.idMessage=A.idParent where M.idFolder=:P0"),
            InboxFolder);
        const double stored = seconds(clock);
        const qint64 bytes = db.ReadFieldAsInt64(
            QStringLiteral("select sum(MsgSize) from MessageView where idFolder=:P0"), InboxFolder);
        std::printf(
            "set-up: %d messages in the Inbox (%d with attachments, %.1f MB of mail), stored in %.1f s; "
            "this process afterwards: VmRSS %.1f MB, heap in use %.1f MB (%.1f MB free in its arenas), peak "
            "VmHWM "
            "%.1f MB\n",
            count, attached, double(bytes) / (1024 * 1024), stored, residentMB(), heapMB(), heapFreeMB(),
            peakMB());
        db.CloseDataBase();

        // The Inbox opened in a fresh process on the same file and engine root.
        // QRVL_BENCH_WRAP puts a tool in front of it ("heaptrack --record-only").
        QStringList command = qEnvironmentVariable("QRVL_BENCH_WRAP").split(u' ', Qt::SkipEmptyParts);
        command << QCoreApplication::applicationFilePath() << QStringLiteral("--open")
                << QFileInfo(bench.Path()).path() + QStringLiteral("/firebird") << bench.Path()
                << QString::number(count);
        QProcess opener;
        opener.setProcessChannelMode(QProcess::ForwardedChannels);
        opener.start(command.takeFirst(), command);
        if (!opener.waitForFinished(-1) || opener.exitStatus() != QProcess::NormalExit)
            throw Exception(QStringLiteral("the opening process did not finish"));
        return opener.exitCode();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "qrvl_bench_mailmemory: %s\n", e.what());
        return 1;
    }
}
