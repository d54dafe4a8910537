#pragma once

// What the benchmarks that open a module window share: the process made ready for windows with its
// database, waiting on the event loop with a deadline, a window shown until its background load
// was merged, and a window closed with the load threads it started.

#include "bench/common/bench_database.h"
#include "bench/common/bench_times.h"

#include <QApplication>
#include <QObject>
#include <QSize>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

class TSyncForm;

// The process of such a benchmark: a home of its own, the offscreen screen unless one is set, the
// application with the English texts, the rounds the first argument asks for (at least
// MinRounds), and a new database.
class TWindowBench
{
public:
    TWindowBench(int &argc, char **argv, int DefaultRounds = 10, int MinRounds = 3);
    int Rounds() const { return m_rounds; }
    TBenchDatabase &Database() { return m_database; }
    TDB &DB() { return m_database.DB(); }

private:
    QTemporaryDir m_home;             // before the application: it must not read the user's settings
    [[maybe_unused]] bool m_prepared; // the process was made ready before m_app
    QApplication m_app;
    int m_rounds;
    TBenchDatabase m_database; // closed before the application ends
};

// Runs the event loop until Done holds; false when Milliseconds pass first. A timer wakes the wait
// so that the deadline is checked while nothing else happens.
bool WaitUntil(const std::function<bool()> &Done, int Milliseconds = 120000);

// Sizes Window as the main window does (1200×800 unless Size says otherwise), runs UpdateData, shows
// it and waits until Merged holds, no load thread runs any more and the window is not loading;
// false after two minutes.
bool ShowLoaded(TSyncForm &Window, const std::function<bool()> &Merged, QSize Size = QSize(1200, 800));

// Drops the offscreen screen's warning, at every window shown, that it keeps no size hints: the
// lines would bury the results. Other messages go where they went before.
void DropSizeHintWarnings();

// A window on Db shown until its first background load was merged (MergedSignal emitted); null
// when that took over two minutes.
template <class TWindow> std::unique_ptr<TWindow> OpenLoaded(TDB &Db, void (TWindow::*MergedSignal)())
{
    auto window = std::make_unique<TWindow>(&Db);
    int merges = 0;
    QObject counting; // its end cuts the connection before merges goes
    QObject::connect(window.get(), MergedSignal, &counting, [&merges] { ++merges; });
    if (!ShowLoaded(*window, [&merges] { return merges > 0; }))
        return nullptr;
    return window;
}

// Waits for the load threads a closed window left; false when one did not end within a minute.
bool LoadThreadsEnded();

// Destroys Window, then waits for its load threads as LoadThreadsEnded.
template <class TWindow> bool CloseWindow(std::unique_ptr<TWindow> &Window)
{
    Window.reset();
    return LoadThreadsEnded();
}

// The seconds of Rounds opens by Open, which returns the window as a std::unique_ptr; Last gets the
// last window before it closes, Close closes each.
template <class TOpen, class TLast, class TClose>
std::vector<double> TimedOpens(int Rounds, const TOpen &Open, const TLast &Last, const TClose &Close)
{
    std::vector<double> times;
    for (int round = 0; round < Rounds; ++round) {
        decltype(Open()) window;
        times.push_back(SecondsOf([&] { window = Open(); }));
        if (round == Rounds - 1)
            Last(*window);
        Close(window);
    }
    return times;
}
