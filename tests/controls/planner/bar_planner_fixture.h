#pragma once

// Shared pieces of the month and week planner tests: a fixed clock (Wednesday 15 May 2024,
// 12:00), dates in that May, a shown planner of a given size and items added to a real source.

#include "app/widgets/window_look.h"
#include "controls/planner/bar_planner.h"

#include <QTest>

inline TDateTime May(int day, int hour = 0, int minute = 0)
{
    return qrvl::EncodeDate(2024, 5, day) + qrvl::EncodeTime(hour, minute);
}

struct FixedClock
{
    explicit FixedClock(TDateTime now = May(15, 12))
    {
        SetPlannerClock([now] { return now; });
    }
    ~FixedClock() { SetPlannerClock({}); }
};

// The light or dark program look for one test, the light one again afterwards.
struct LookScope
{
    explicit LookScope(bool dark) { ApplyProgramLook(dark); }
    ~LookScope() { ApplyProgramLook(false); }
};

template <class Planner> struct BarPlannerFixture
{
    explicit BarPlannerFixture(QSize size = QSize(900, 700))
    {
        planner.SetSource(&source);
        planner.resize(size);
        planner.show();
        (void)QTest::qWaitForWindowExposed(&planner);
    }
    TSPPlanItem *add(TDateTime start, TDateTime end, const QString &title, bool allDay = false,
                     TColor color = clNone)
    {
        return source.AddItem(QString(), title, QString(), QString(), start, end, allDay, false, color,
                              bsBusy, -1, QString());
    }
    // The display item of Item in list L, nullptr when the list does not hold it.
    TSPDisplayItem *inList(int L, TSPPlanItem *item)
    {
        TSPDisplayItems *list = planner.ItemLists(L);
        for (int i = 0; i < list->Count(); ++i)
            if (list->Items(i)->Item() == item)
                return list->Items(i);
        return nullptr;
    }
    FixedClock clock;
    TSPPlannerSource source;
    Planner planner;
};
