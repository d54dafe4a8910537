#pragma once

// The timers of the tab strip (hot tracking, scroll-button repeat, drag scrolling) go through this
// small interface so that tests drive them tick by tick instead of waiting for real time.

#include <functional>
#include <memory>

class TabTimer
{
public:
    virtual ~TabTimer() = default;
    virtual void Start(int intervalMs) = 0; // (re)starts with this interval
    virtual void Stop() = 0;
    virtual bool Active() const = 0;
    virtual int Interval() const = 0;
    virtual void SetInterval(int intervalMs) = 0;
    std::function<void()> OnTimer;
};

using TabTimerFactory = std::function<std::unique_ptr<TabTimer>()>;

// A new timer from the installed factory, else one running on the Qt event loop.
std::unique_ptr<TabTimer> MakeTabTimer();
// Installs the factory for every timer made from now on; an empty one restores the Qt timer.
void SetTabTimerFactory(TabTimerFactory factory);
