#pragma once

// What a plan item shows of an event or of a to-do scheduled in the calendar, and the order of
// plan items. The window reads the item's values into TEventPlanFacts (the icon indexes of
// priority, access and recurrence already looked up) and copies the answer into the source's
// item. QtCore only.

#include "app/core/datetime.h"

#include <QCollatorSortKey>
#include <QList>
#include <QString>

namespace CalendarView {

inline constexpr quint32 PlanNoColor = 0x1FFFFFFF;
// An event starting exactly at midnight is drawn this much later, so it is not taken for an
// all-day item (0.25 ms).
inline constexpr TDateTime PlanMidnightShift = 2.8935185185185185e-9;

struct TEventPlanFacts
{
    bool IsToDo = false;
    bool Exclusive = false; // events only
    bool AllDay = false;
    TDateTime CalendarStartTime = 0;
    TDateTime CalendarEndTime = 0;
    int Completion = -1; // -1 none, 0 … 100
    QString SubjectHTML;
    QString Location;
    QString LocationForMap;
    QString TextHTML;
    QString FullText; // may be left empty for a hint made later
    bool ReadOnly = false;
    int Index = 0; // the user's manual order
    quint32 Color = PlanNoColor;
    QString CalendarName;
    quint32 CalendarColor = PlanNoColor;
    bool SubscriptionCalendar = false;
    qint64 idCategory = 0;
    QString CategoryName;
    quint32 CategoryColor = PlanNoColor;
    int PriorityIcon = -1; // PriorityIconIndex of the priority
    TDateTime ReminderTime = 0;
    bool HasAttachments = false;
    int AccessIcon = -1;     // AccessIconIndex(E, true)
    int RecurrenceIcon = -1; // RecurrenceIconIndex(E)
};

// Tasks/"DisplCat" for events and ToDos/"DisplCat" for to-dos, Tasks/"AllDaySort".
struct TPlanItemSettings
{
    int EventDisplCat = 1;
    int ToDoDisplCat = 1;
    bool AllDaySort = true;
};

struct TPlanCategory
{
    QString Name;
    quint32 Color = PlanNoColor;
    bool operator==(const TPlanCategory &) const = default;
};

enum class TPlanBusy { Free, Busy };

struct TPlanItemValues
{
    QString Title;
    QString Location;
    QString Notes;
    TDateTime StartTime = 0;
    TDateTime EndTime = 0;
    bool AllDayEvent = false;
    quint32 Color = PlanNoColor;
    TPlanBusy BusyStatus = TPlanBusy::Free;
    int Completion = -1;
    bool IsToDo = false;
    QList<TPlanCategory> Categories; // at most one entry
    int CornerButtonImageIndex = -1;
    QString Hint;
    bool ReadOnly = false;
    int ForcedOrder = 0;
    QList<int> Icons;
};

TPlanItemValues PlanItemFromEventValues(const TEventPlanFacts &E, const TPlanItemSettings &Settings);

// The completion icon: 37 for 0, 16 … 20 for 1 … 100 by quarters, -1 for none.
int CompletionIconIndex(int Completion);

// PlanItemOrder over keys built once per rebuild: ForcedOrder first, then the titles as
// CompareTextNoCase orders them.
struct TPlanOrderKey
{
    int ForcedOrder;
    QCollatorSortKey TitleKey;
};
TPlanOrderKey PlanItemOrderKey(int ForcedOrder, const QString &Title);
int PlanItemOrder(const TPlanOrderKey &A, const TPlanOrderKey &B);

} // namespace CalendarView
