// The next occurrence of a repeating to-do: only one open to-do of a rule exists at a time, so
// completing it hands the rule, the reminders, the attachments and the sub-to-dos on to a new one.

#include "items/modules/base_task_list.h"
#include "items/modules/todo.h"

#include "items/core/attachments.h"

#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QDate>

#include <cmath>

namespace {

// The fraction of a date is its time of day, so 45000.0 is whole and 45000.5, noon, is not.
bool isWholeDate(TDateTime Value)
{
    return Value == std::floor(Value);
}

// The time of day is dropped: 31 January 15:00 plus 1 month gives midnight of 28 February, or of
// the 29th in a leap year.
TDateTime addMonths(TDateTime Day, int Months)
{
    // Months keep the day where the month has it, else take its last day.
    return qrvl::DateToDateTime(qrvl::DateOf(Day).addMonths(Months));
}

// The day Regenerate units of the rule's type after Day.
TDateTime regenerated(const TRepeatInfo &Rule, TDateTime Day)
{
    // The caller makes sure this is at least 1. A weekly rule with 2 adds 14 days, a yearly one
    // with 1 adds 12 months.
    const int n = Rule.Regenerate();
    switch (Rule.RepeatType()) {
    case rtDaily:
        return Day + n;
    case rtWeekly:
    case rtWorkDays:
        return Day + 7.0 * n;
    case rtMonthly1:
    case rtMonthly2:
        return addMonths(Day, n);
    case rtYearly1:
    case rtYearly2:
        return addMonths(Day, 12 * n);
    }
    return Day + n;
}

} // namespace

// Must run inside the caller's write transaction 1: the writes here join it and nothing is
// committed.
void TToDo::CreateNextOccurrence()
{
    TDB *db = FList->DB();
    if (!FRepeatInfo) {
        RepeatInfo().Load(*db);
    }
    TToDoRepeatInfo &rule = *FRepeatInfo;
    // Without any date there is nothing to count from; the to-do keeps its rule.
    if (rule.StartDate() == 0 && FStartTime == 0 && FEndTime == 0)
        return;
    TDateTime day = rule.StartDate();
    // A whole-date end is exclusive: due on 10 May is stored as 11 May 00:00, so a day is taken
    // off.
    if (day == 0)
        day = FStartTime != 0 ? FStartTime : (isWholeDate(FEndTime) ? FEndTime - 1 : FEndTime);

    if (rule.OccurCount() > 0) {
        auto *next = static_cast<TToDo *>(TaskList()->AddNew(itToDo));
        next->Assign(*this, false);
        next->RepeatInfo().Assign(rule);
        next->SetidParent(FidParent);

        // Regeneration counts from the completion day, not the due date: completed on the 9th with
        // 3 daily units gives the 12th.
        if (rule.Regenerate() >= 1) {
            day = regenerated(rule, std::floor(next->Completed()));
        } else {
            // The first date may be the current occurrence itself. For day 10, dates 10 and 17
            // give 17, while a first date of 12 is taken as it is.
            const TDateTime first = rule.Dates(0);
            day = first > day ? first : rule.Dates(1);
        }
        day = std::floor(day);

        TDateTime shift = 0;
        if (FStartTime != 0) {
            // The time of day and the duration carry over: 3 May 09:00 to 11:00 moved to 10 May
            // stays 09:00 to 11:00, with a shift of 7.
            next->SetStartTime(day + (FStartTime - std::floor(FStartTime)));
            if (FEndTime != 0)
                next->SetEndTime(next->StartTime() + (FEndTime - FStartTime));
            next->RepeatInfo().SetStartDate(std::floor(next->StartTime()));
            shift = next->StartTime() - FStartTime;
        } else {
            if (isWholeDate(FEndTime)) {
                next->SetEndTime(day + 1);
                next->RepeatInfo().SetStartDate(day);
            } else {
                next->SetEndTime(day + (FEndTime - std::floor(FEndTime)));
                next->RepeatInfo().SetStartDate(std::floor(next->EndTime()));
            }
            shift = next->EndTime() - FEndTime;
        }
        next->RepeatInfo().RebuildDates();
        // Done before the sub-to-dos move over, since -1 would pass down to them.
        next->SetCompletion(-1);
        next->FSetCompleted = false;

        TReminderList reminders(this);
        reminders.Assign(next->Reminders(), false);
        if (reminders.Count() == 0)
            reminders.Load(*db, FidItem, true);
        if (reminders.Count() > 0) {
            next->Reminders().Assign(reminders, false);
            next->Reminders().ChangeTime(shift);
        }

        // A count of 3 hands on 2. A count of 2 hands on 1, so the new to-do is the last and
        // carries no rule.
        if (rule.RepeatEndType() == retOccurrence) {
            next->RepeatInfo().SetOccurCount(rule.OccurCount() - 1);
            if (next->RepeatInfo().OccurCount() <= 1)
                next->FRepeatInfo.reset();
        }
        // Stored before attachments and sub-to-dos are pointed at its id.
        next->Store(true);

        TSQL *attachments = db->PrepareWriteSQL(
            1, QStringLiteral("update AttachmentEditView set idParent=:P0 where idParent=:P1"));
        attachments->Params()[0].SetAsInt64(next->idItem());
        attachments->Params()[1].SetAsInt64(FidItem);
        attachments->ExecQuery();
        if (HasAttachments())
            Attachments().Clear();
        FAttNamesLoaded = false;
        next->FAttNamesLoaded = false;

        // This to-do and the new one make two. With more loaded, sub-to-dos move as objects so
        // that memory and database agree; otherwise their rows are updated directly.
        if (FList->Count() > 2) {
            // Collected first, because SetidParent changes what Get(i) finds.
            QList<TToDo *> children;
            for (int i = 0; TToDo *child = Get(i); ++i)
                children << child;
            for (TToDo *child : children) {
                child->SetidParent(next->idItem());
                child->Store(true);
            }
        } else {
            TSQL *children = db->PrepareWriteSQL(
                1, QStringLiteral("update ToDoEditView set LastChanged=current_timestamp,idParent=:P0 where "
                                  "idParent=:P1"));
            children->Params()[0].SetAsInt64(next->idItem());
            children->Params()[1].SetAsInt64(FidItem);
            children->ExecQuery();
        }
    }

    // Also reached when no occurrence is left. Delete comes before the reset, which destroys the
    // object that rule refers to.
    rule.Delete(*db, true);
    FRepeatInfo.reset();
    FIsRepeating = false;
    // Remembers the negative answer, so IsRepeating need not look for the deleted row.
    FIsRepeatingLoaded = NowDateTime();
}
