#pragma once

// TToDo as the schedule lists need it: a TBaseTask that belongs to a to-do list, may show in the
// calendar views, may float and may follow up a message. Its row is read and written through
// ToDoEditView and its per-user state through ToDoUserDataView.

#include "items/modules/base_task.h"

class TToDo : public TBaseTask
{
public:
    explicit TToDo(TBaseTaskList *List);

    qint32 idList() const { return FidList; }
    void SetidList(qint32 Value);
    bool Expanded() const { return FExpanded; }
    void SetExpanded(bool Value);
    bool ShowInSchedule() const { return FShowInSchedule; }
    // Refused while the to-do has neither start nor end.
    void SetShowInSchedule(bool Value);
    bool Floating() const { return FFloating; }
    qint64 FollowUpID() const { return FFollowUpID; }
    // The day a whole-date end stands for (the end is exclusive).
    TDateTime DueDate() const;

    // Both times are whole dates (0 counts as one).
    bool AllDay() const override;
    // To-dos take their all-day state from their times.
    void SetAllDay(bool) override {}
    TDateTime CalendarStartTime() const override;
    TDateTime CalendarEndTime() const override;
    void SetidCalendar(qint32 Value) override { FidCalendar = Value; }

    QString FullText() override;
    // Columns of the to-do list (ToDoFullView), the first reminder in the last seven.
    void LoadFromSQL(TIBSQL &Query) override;
    // The row, the per-user row, reminders and participants.
    void Store(bool InTransaction) override;

private:
    qint32 FidList = 0;
    bool FExpanded = true;
    bool FShowInSchedule = false;
    bool FFloating = false;
    qint64 FFollowUpID = 0;
};
