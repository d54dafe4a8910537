#pragma once

// TToDo as the schedule lists need it: a TBaseTask that belongs to a to-do list, may show in the
// calendar views, may float and may follow up a message. Its row is read and written through
// ToDoEditView and its per-user state through ToDoUserDataView.

#include "items/modules/base_task.h"
#include "items/modules/recurrence.h"

class TTemplate;
class TToDoList;

// What to-dos read of the settings; the start-up code fills it on the user-interface thread.
struct TToDoSettings
{
    // 1: a to-do's completion follows its sub-to-dos ("ToDos", "CalcParentCompletion").
    int CalcParentCompletion = -1;
    // Completed to-dos are removed after that many days, never below 0 ("ToDos", "DeleteCompletedDaysAfter").
    int DeleteCompletedDaysAfter = -1;
    // Assignees are contacts: without the contacts module there are none to read.
    bool ContactsEnabled = true;
};
TToDoSettings &ToDoSettings();
// Today's date as floating to-dos see it (the rule environment's day when set).
TDateTime ToDoToday();

class TToDo : public TBaseTask, public TRepeatInfoOwner
{
public:
    explicit TToDo(TBaseTaskList *List);
    ~TToDo() override;

    qint32 idList() const { return FidList; }
    void SetidList(qint32 Value);
    bool Expanded() const { return FExpanded; }
    void SetExpanded(bool Value);
    bool ShowInSchedule() const { return FShowInSchedule; }
    // Refused while the to-do has neither start nor end.
    void SetShowInSchedule(bool Value);
    bool Floating() const { return FFloating; }
    // Refused while the to-do has no end; a due date in the past moves to today at once.
    void SetFloating(bool Value);
    qint64 FollowUpID() const { return FFollowUpID; }
    void SetFollowUpID(qint64 Value);
    // The day a whole-date end stands for (the end is exclusive).
    TDateTime DueDate() const;
    void SetDueDate(TDateTime Value);

    // A whole-date end stays after the start's day; a timed end stays at or after the start.
    void SetStartTime(TDateTime Value) override;
    void SetEndTime(TDateTime Value) override;
    // 100, 0 and -1 go down the whole subtree; with CalcParentCompletion 1 the parent follows.
    void SetCompletion(int Value) override;
    // The to-do takes the list of its new parent.
    void SetidParent(qint64 ID) override;
    // The parent as given, without the rules of SetidParent (pasted trees keep their shape).
    void LoadidParent(qint64 ID) { FidParent = ID; }
    // The mean completion of the sub-to-dos in the owning list (-1 counted as 0), when any tracks it.
    void RecalcCompletion();
    // A floating open to-do due before today moves to today (start and end by the same days).
    void AdvanceFloating();

    // The sub-to-dos in the owning list, in list order.
    int ItemCount() const;
    TToDo *Get(int Index) const;

    // Contact ids (decimal text), read on first use.
    const QStringList &Assignees();
    const QString &AssignedNames();
    void SetAssignees(const QStringList &Value);
    void LoadAssignees();
    // The next read of the assignees goes to the database again (unless they were changed here).
    void ClearAssigneesLoaded();
    // Rewrites the assignee rows when they changed, inside the caller's write transaction 1.
    void StoreAssignees();

    // The rule, made empty on first use.
    TToDoRepeatInfo &RepeatInfo();
    bool HasRepeatInfo() const { return FRepeatInfo != nullptr; }
    // Whether a rule row exists, cached until the to-do changes.
    bool IsRepeating();
    // On completion of a repeating to-do: the to-do for the next date takes over the rule, the
    // reminders, the attachments and the sub-to-dos; this one loses its rule.
    void CreateNextOccurrence();

    // Both times are whole dates (0 counts as one).
    bool AllDay() const override;
    // To-dos take their all-day state from their times.
    void SetAllDay(bool) override {}
    TDateTime CalendarStartTime() const override;
    TDateTime CalendarEndTime() const override;
    void SetidCalendar(qint32 Value) override { FidCalendar = Value; }

    void Assign(TQRVLItem &Item, bool FullCopy) override;
    // Fills the to-do from a to-do template (key=value lines) through the setters; not stored.
    void Assign(const TTemplate &Template);
    void StoreToStream(QIODevice &Stream) override;
    void LoadFromStream(QIODevice &Stream) override;

    QString FullText() override;
    // Columns of the to-do list (ToDoFullView), the first reminder in the last seven.
    void LoadFromSQL(TIBSQL &Query) override;
    // The row, the per-user row, reminders and participants.
    void Store(bool InTransaction) override;

    // TRepeatInfoOwner
    qint64 RepeatOwnerId() const override { return FidItem; }
    TDateTime RepeatOwnerStartTime() const override { return FStartTime; }
    TDateTime RepeatOwnerEndTime() const override { return FEndTime; }
    void RepeatOwnerChanged() override;

private:
    TToDoList *ownerToDoList() const;
    TToDo *parentInList() const;
    void assigneesChanged();
    // The read mask of a to-do list (everybody when it has no row).
    quint64 listAccess(qint32 idList) const;

    qint32 FidList = 0;
    bool FExpanded = true;
    bool FShowInSchedule = false;
    bool FFloating = false;
    qint64 FFollowUpID = 0;
    QStringList FAssignees;
    QString FAssignedNames;
    bool FAssigneesChanged = false;
    bool FAssigneesLoaded = false;
    std::unique_ptr<TToDoRepeatInfo> FRepeatInfo;
    bool FSetCompleted = false;
    bool FIsRepeating = false;
    TDateTime FIsRepeatingLoaded = 0;
};
