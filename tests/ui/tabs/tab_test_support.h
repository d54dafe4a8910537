#pragma once

// Shared pieces of the tab interaction tests: timers driven tick by tick, a fixed text measure
// and an event log.

#include "ui/tabs/tab_control.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tabtest {

class FakeTimer : public TabTimer
{
public:
    void Start(int ms) override
    {
        interval = ms;
        active = true;
        ++starts;
    }
    void Stop() override { active = false; }
    bool Active() const override { return active; }
    int Interval() const override { return interval; }
    void SetInterval(int ms) override { interval = ms; }
    void Tick()
    {
        if (active && OnTimer)
            OnTimer();
    }
    bool active = false;
    int interval = 0;
    int starts = 0;
};

// Installs the fake factory for its lifetime; made timers are kept in order of creation.
class FakeTimers
{
public:
    FakeTimers()
    {
        SetTabTimerFactory([this] {
            auto timer = std::make_unique<FakeTimer>();
            made.push_back(timer.get());
            return timer;
        });
    }
    ~FakeTimers() { SetTabTimerFactory(nullptr); }
    std::vector<FakeTimer *> made;
};

// 7 pixels per character, 13 high: captions of equal length give tabs of equal width.
inline void InstallFixedMetrics(TabStripLayout &layout)
{
    TabTextMetrics metrics;
    metrics.lineSize = [](const QString &line, bool) { return QSize(int(line.size()) * 7, 13); };
    metrics.fontHeight = [] { return 13; };
    layout.SetTextMetrics(metrics);
}

// Records the strip's events as short words, in order.
inline void LogEvents(TQRVLCustomTabControl &c, QStringList &log)
{
    c.OnChanging = [&log](auto, int index, bool &) { log << QStringLiteral("changing %1").arg(index); };
    c.OnChange = [&log](auto s) { log << QStringLiteral("change %1").arg(s->TabIndex()); };
    c.OnPageChange = [&log](auto) { log << QStringLiteral("pagechange"); };
    c.OnTabClick = [&log](auto) { log << QStringLiteral("tabclick"); };
    c.OnScrolledTabs = [&log](auto) { log << QStringLiteral("scrolled"); };
    c.OnTabOrderChange = [&log](auto, int from, int to) { log << QStringLiteral("order %1>%2").arg(from).arg(to); };
    c.OnAddButtonClick = [&log](auto) { log << QStringLiteral("add"); };
    c.OnMaxLinesChanged = [&log](auto s) { log << QStringLiteral("maxlines %1").arg(s->MaxLines()); };
}

inline QPoint TabCentre(TabStripLayout &layout, int index)
{
    layout.UpdateLayout();
    const EdgeRect r = layout.TabClientRect(index);
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

} // namespace tabtest
