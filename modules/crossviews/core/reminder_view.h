#pragma once

// TReminderView: the column layout of the reminders window's two lists, the stored views 11
// (active reminders) and 17 (snoozed reminders). A column's kind is its id modulo 100: 1 the
// item's icon, 2 the period, 3 the text, 4 the user's show time, 5 the due text. The data list is
// the rows the window shows, records of the scheduler's list (not owned).

#include "modules/crossviews/core/reminder_scheduler.h"

#include "items/views/view.h"

#include <vector>

namespace RemSched {

inline constexpr int ActiveRemindersViewID = 11;
inline constexpr int SnoozedRemindersViewID = 17;

class TReminderView : public TView
{
public:
    TReminderView(TDB *DB, int idView);

    QString GetFieldName(qint32 idField) override;
    // The sort keys in order, each by its kind (negative reverses); StartTime ascending decides last.
    int CompareItem(void *Item1, void *Item2) override;

    std::vector<TReminder *> &Rows() { return FRows; }
    int DataCount() const override { return static_cast<int>(FRows.size()); }
    void *DataItem(int Index) const override { return FRows[Index]; }
    void ReorderData(const std::vector<int> &Order) override;
    void Sort() override;

private:
    std::vector<TReminder *> FRows;
};

// One comparison of two records by column kind: <0, 0, >0.
int CompareRemindersByField(const TReminder &A, const TReminder &B, int Kind);

} // namespace RemSched
