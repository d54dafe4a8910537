/*
 * Lets a test decide when the preview's timers fire: Start() notes a due time counted from the
 * hand-set clock, Stop() forgets it, and advance() moves the clock on and runs what falls due.
 */
#pragma once

// The preview's timers on a clock a test moves by hand: timers fire in the order they fall due.

#include "modules/mail/core/preview_logic.h"

#include <map>
#include <utility>

namespace mailviewtest {

class ManualPreviewClock : public TPreviewClock
{
public:
    qint64 now = 0;
    qint64 NowMs() const override { return now; }
    void Start(int Id, int Ms, std::function<void()> Fire) override
    {
        timers[Id] = {now + Ms, std::move(Fire)};
    }
    void Stop(int Id) override { timers.erase(Id); }
    bool Active(int Id) const override { return timers.count(Id) > 0; }
    void advance(qint64 ms)
    {
        const qint64 end = now + ms;
        for (;;) {
            auto next = timers.end();
            for (auto it = timers.begin(); it != timers.end(); ++it)
                if (it->second.first <= end &&
                    (next == timers.end() || it->second.first < next->second.first))
                    next = it;
            if (next == timers.end())
                break;
            now = next->second.first;
            // Moved out and erased before the call, so the callback may start the same id again: a
            // 40 ms timer that restarts itself fires at 40 and 80 during advance(100).
            auto fire = std::move(next->second.second);
            timers.erase(next);
            fire();
        }
        now = end;
    }
    std::map<int, std::pair<qint64, std::function<void()>>> timers;
};

} // namespace mailviewtest
