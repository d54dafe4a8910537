#pragma once

// The Chinese lunar dates of the calendar window's planners, switched by the [Tasks] setting
// AlternativeCalendar. UI thread only. Kept in this header: two small functions that only the
// window and its tests include.

#include "app/start/settings.h"
#include "controls/planner/base_planner.h"
#include "modules/calendar/core/lunar_dates.h"

#include <initializer_list>
#include <memory>

// With AlternativeCalendar 1 the shared lunar dates instance answers the planners' alternative-date
// event; otherwise the event is cleared on every planner and the instance freed. The window calls it
// at each data reload, so a changed setting shows at the next one. Null planners are skipped.
inline void ApplyAlternativeCalendar(std::initializer_list<TSPBasePlanner *> Planners)
{
    if (Settings::Tasks.AlternativeCalendar != 1) {
        for (TSPBasePlanner *planner : Planners)
            if (planner)
                planner->SetOnGetAlternativeCalendarDate(nullptr);
        FreeSharedLunarDates();
        return;
    }
    // Weak: a look-up after the instance was freed (the setting switched off through the printed
    // reports' path before the next reload) shows nothing instead of reading freed memory.
    const std::weak_ptr<TChineseLunarDates> dates = SharedLunarDates();
    for (TSPBasePlanner *planner : Planners)
        if (planner)
            planner->SetOnGetAlternativeCalendarDate(
                [dates](TSPBasePlanner *Sender, TDateTime Date, QString &Text) {
                    if (const std::shared_ptr<TChineseLunarDates> table = dates.lock())
                        table->GetDateText(Sender, Date, Text);
                    else
                        Text.clear();
                });
}

// The lunar text of Date by the current setting (empty, and the shared instance freed, unless it is 1).
inline QString LunarDateText(TDateTime Date)
{
    return LunarDateText(Date, Settings::Tasks.AlternativeCalendar);
}
