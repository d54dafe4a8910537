#include "bench/common/window_bench.h"

#include "app/widgets/base_forms.h"
#include "ui/common/view_load_threads.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

namespace {

bool prepared(const QString &Home)
{
    PrepareWindowProcess(Home);
    return true;
}

} // namespace

TWindowBench::TWindowBench(int &argc, char **argv, int DefaultRounds)
    : m_prepared(prepared(m_home.path())), m_app(argc, argv),
      m_rounds(argc > 1 ? std::max(3, std::atoi(argv[1])) : DefaultRounds)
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

bool ShowLoaded(TSyncForm &Window, const std::function<bool()> &Merged)
{
    Window.resize(1200, 800);
    Window.UpdateData();
    Window.show();
    return WaitUntil([&] { return Merged() && ViewLoadThreadCount() == 0 && !Window.Loading(); });
}

bool LoadThreadsEnded()
{
    const bool ended = WaitViewLoadThreadsIdle(60000);
    QCoreApplication::processEvents();
    return ended;
}
