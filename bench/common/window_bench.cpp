/*
 * Sets up a window benchmark's process and drives its event loop from the calling thread.
 * ShowLoaded rests on WaitUntil, which keeps events running while load threads work;
 * LoadThreadsEnded instead waits for the threads first and handles events afterwards.
 */
#include "bench/common/window_bench.h"

#include "app/widgets/base_forms.h"
#include "ui/common/view_load_threads.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Returns a value only so that the constructor can run it as a member initializer, between m_home
// and m_app.
bool prepared(const QString &Home)
{
    PrepareWindowProcess(Home);
    return true;
}

QtMessageHandler windowBenchPreviousHandler = nullptr;

void windowBenchDropSizeHints(QtMsgType Type, const QMessageLogContext &Context, const QString &Message)
{
    if (Message.contains(QLatin1String("propagateSizeHints")))
        return;
    if (windowBenchPreviousHandler)
        windowBenchPreviousHandler(Type, Context, Message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(Type, Context, Message)));
}

} // namespace

// QApplication has already taken its own options out of argv when m_rounds is set. With MinRounds
// 3, "8" gives 8, while "1" or a non-number gives 3.
TWindowBench::TWindowBench(int &argc, char **argv, int DefaultRounds, int MinRounds)
    : m_prepared(prepared(m_home.path())), m_app(argc, argv),
      m_rounds(argc > 1 ? std::max(MinRounds, std::atoi(argv[1])) : DefaultRounds)
{
    UseEnglishTexts();
}

bool WaitUntil(const std::function<bool()> &Done, int Milliseconds)
{
    QTimer heartbeat;
    heartbeat.start(20);
    QElapsedTimer deadline;
    deadline.start();
    while (!Done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (deadline.elapsed() > Milliseconds)
            return false;
    }
    return true;
}

bool ShowLoaded(TSyncForm &Window, const std::function<bool()> &Merged, QSize Size)
{
    Window.resize(Size);
    Window.UpdateData();
    Window.show();
    return WaitUntil([&] { return Merged() && ViewLoadThreadCount() == 0 && !Window.Loading(); });
}

void DropSizeHintWarnings()
{
    // Call once per process: a second call would store the filter as its own predecessor, and it
    // would recurse.
    windowBenchPreviousHandler = qInstallMessageHandler(windowBenchDropSizeHints);
}

bool LoadThreadsEnded()
{
    const bool ended = WaitViewLoadThreadsIdle(60000);
    // Delivers what the threads queued for this thread, even after a timeout.
    QCoreApplication::processEvents();
    return ended;
}
