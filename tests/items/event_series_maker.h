#pragma once

// The weekly series the event tests share: "Planning" on six Mondays at 9:30 from FirstMonday, the
// second occurrence moved a day and two hours later and renamed "Planning (moved)", the third
// deleted. Fill sets more of the head before it is stored.

#include "items/modules/event.h"
#include "items/modules/event_delete.h"
#include "items/modules/event_list.h"
#include "items/modules/event_series.h"

#include <gtest/gtest.h>

#include <functional>

inline qint64 MakePlanningSeries(TDB &DB, qint32 idCalendar, TDateTime FirstMonday,
                                 const std::function<void(TTask &)> &Fill = {})
{
    TTaskList list(&DB, false);
    TTask *head = list.AddNew();
    head->SetidCalendar(idCalendar);
    head->SetTitle(QStringLiteral("Planning"));
    head->SetText(QStringLiteral("Agenda; items\r\nsecond line"));
    head->SetStartTime(FirstMonday + 9.5 / 24);
    head->SetEndTime(FirstMonday + 10.5 / 24);
    if (Fill)
        Fill(*head);
    head->Store(false);
    TTaskRepeatInfo &rule = head->RepeatInfo();
    rule.SetStartDate(FirstMonday);
    rule.SetRepeatType(rtWeekly);
    rule.SetNumber(1);
    rule.SetWeekMask(1);
    rule.SetRepeatEndType(retOccurrence);
    rule.SetOccurCount(6);
    rule.Store(DB, false);
    TTaskList serie(&DB, false);
    serie.LoadSerie(head->idItem());
    EXPECT_EQ(serie.Count(), 6);
    TTask *moved = serie.Get(1);
    moved->SetStartTime(moved->StartTime() + 1 + 2.0 / 24);
    moved->SetEndTime(moved->StartTime() + 1.0 / 24);
    moved->SetTitle(QStringLiteral("Planning (moved)"));
    moved->Store(false);
    DeleteTaskByMode(serie.Get(2), tdmThisEvent, true, false);
    return head->idItem();
}
