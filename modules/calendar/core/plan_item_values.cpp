/*
 * Turns the facts of one event or to-do into the values a plan item shows, and orders such items.
 * PlanItemFromEventValues copies the facts across, picks at most one category band and collects
 * icon indexes in a fixed sequence. Ordering takes two steps: PlanItemOrderKey makes a key from
 * the forced order and the title, then PlanItemOrder compares two finished keys.
 */
#include "modules/calendar/core/plan_item_values.h"

#include "app/utils/tag_filter.h"

#include <QCollator>

#include <cmath>

namespace CalendarView {

namespace {

const int planIconSubscription = 38;
const int planIconToDo = 22;
const int planIconNotStarted = 37;
const int planIconReminder = 36;
const int planIconAttachment = 0;

QList<TPlanCategory> planCategoryEntry(const TEventPlanFacts &E, const TPlanItemSettings &Settings)
{
    const int displCat = E.IsToDo ? Settings.ToDoDisplCat : Settings.EventDisplCat;
    if (displCat == 0 && E.CalendarColor != PlanNoColor)
        return {{E.CalendarName, E.CalendarColor}};
    // "0" with an uncoloured calendar shows no band rather than the category's.
    if (displCat != 0 && E.idCategory != 0 && E.CategoryColor != PlanNoColor)
        return {{E.CategoryName, E.CategoryColor}};
    return {};
}

} // namespace

int CompletionIconIndex(int Completion)
{
    if (Completion < 0)
        return -1;
    if (Completion == 0)
        return planIconNotStarted;
    // Integer division makes the quarters: 1 … 24 give 16, 60 gives 60 / 25 + 16 = 18, and 100
    // gives 20, where larger values are capped.
    return std::min(Completion, 100) / 25 + 16;
}

TPlanItemValues PlanItemFromEventValues(const TEventPlanFacts &E, const TPlanItemSettings &Settings)
{
    TPlanItemValues p;
    p.Title = E.SubjectHTML;
    p.Location = E.Location;
    p.Notes = E.TextHTML;
    p.StartTime = E.CalendarStartTime;
    // A time without a fraction is midnight. An all-day item keeps its exact start, and the end
    // time is not shifted for either kind.
    if (!E.AllDay && E.CalendarStartTime - std::trunc(E.CalendarStartTime) == 0)
        p.StartTime += PlanMidnightShift;
    p.EndTime = E.CalendarEndTime;
    p.AllDayEvent = E.AllDay;
    p.Color = E.Color;
    p.BusyStatus = !E.IsToDo && E.Exclusive ? TPlanBusy::Busy : TPlanBusy::Free;
    p.Completion = E.Completion;
    p.IsToDo = E.IsToDo;
    p.Categories = planCategoryEntry(E, Settings);
    p.CornerButtonImageIndex = E.LocationForMap.isEmpty() ? -1 : 1;
    p.Hint = E.FullText;
    p.ReadOnly = E.ReadOnly;
    // With the same 0 for every item, PlanItemOrder falls through to the titles.
    p.ForcedOrder = Settings.AllDaySort ? 0 : E.Index;

    if (E.SubscriptionCalendar)
        p.Icons << planIconSubscription;
    if (E.IsToDo)
        p.Icons << planIconToDo;
    if (E.PriorityIcon > 0)
        p.Icons << E.PriorityIcon;
    if (E.Completion >= 0)
        p.Icons << CompletionIconIndex(E.Completion);
    if (E.ReminderTime != 0)
        p.Icons << planIconReminder;
    if (E.HasAttachments)
        p.Icons << planIconAttachment;
    if (E.AccessIcon > 0)
        p.Icons << E.AccessIcon;
    // Index 0 counts here, while the priority and access icons need an index above 0.
    if (E.RecurrenceIcon >= 0)
        p.Icons << E.RecurrenceIcon;
    return p;
}

TPlanOrderKey PlanItemOrderKey(int ForcedOrder, const QString &Title)
{
    return {ForcedOrder, qrvl::TextNoCaseCollator().sortKey(Title)};
}

int PlanItemOrder(const TPlanOrderKey &A, const TPlanOrderKey &B)
{
    if (A.ForcedOrder != B.ForcedOrder)
        return A.ForcedOrder < B.ForcedOrder ? -1 : 1;
    const int c = A.TitleKey.compare(B.TitleKey);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace CalendarView
