/*
 * Answers layout, caption and reminder questions from values alone: the functions take rows or
 * dates as arguments, keep no state between calls and change nothing they are given. Rows are
 * named by their position in the list passed in, so an index they return is good only while that
 * list keeps its order.
 */
#include "modules/contacts/dialogs/field_frame_rules.h"

#include <cmath>

namespace {

int fieldFrameRulesIndexOfID(const std::vector<TFieldFrameRow> &Rows, int ID)
{
    for (size_t i = 0; i < Rows.size(); ++i)
        if (Rows[i].ID == ID)
            return int(i);
    return -1;
}

TDateTime fieldFrameRulesAddYears(TDateTime Date, int Years)
{
    // Anniversaries of 29 February fall on 28 February in common years, as the stored rows do.
    return qrvl::DateToDateTime(qrvl::DateOf(Date).addMonths(12 * Years));
}

} // namespace

int FieldFrameVisibleCount(const std::vector<TFieldFrameRow> &Rows)
{
    int count = 0;
    for (const TFieldFrameRow &row : Rows)
        if (row.Shown && row.ParentID == 0)
            ++count;
    return count;
}

bool FieldFrameRowLaidOut(const std::vector<TFieldFrameRow> &Rows, int Index)
{
    // A bad index throws std::out_of_range here; a negative one becomes a huge size_t and throws
    // as well.
    const TFieldFrameRow &row = Rows.at(size_t(Index));
    if (!row.Shown)
        return false;
    if (row.ParentID == 0)
        return true;
    const int parent = fieldFrameRulesIndexOfID(Rows, row.ParentID);
    return parent >= 0 && Rows[size_t(parent)].Shown;
}

std::vector<int> FieldFrameLayoutOrder(const std::vector<TFieldFrameRow> &Rows)
{
    // Sub-rows are reached only through a shown top-level row, so one whose parent is hidden or
    // absent drops out. With three shown rows of IDs 1, 2 and 3, where 3 sits under 1, the result
    // is the indices 0, 2, 1.
    std::vector<int> order;
    for (size_t i = 0; i < Rows.size(); ++i) {
        if (!Rows[i].Shown || Rows[i].ParentID != 0)
            continue;
        order.push_back(int(i));
        for (size_t j = 0; j < Rows.size(); ++j)
            if (Rows[j].Shown && Rows[j].ParentID == Rows[i].ID && j != i)
                order.push_back(int(j));
    }
    return order;
}

bool FieldFrameRemoveButtonShown(const std::vector<TFieldFrameRow> &Rows, int Index, bool NoRemove)
{
    return !NoRemove && Rows.at(size_t(Index)).ParentID == 0 && FieldFrameVisibleCount(Rows) > 1;
}

bool FieldFrameAddStripShown(const std::vector<TFieldFrameRow> &Rows, bool CanAddNew)
{
    return CanAddNew || FieldFrameFirstHiddenRow(Rows) >= 0;
}

int FieldFrameCaptionColumnWidth(const TFieldFrameRow &Row, int CaptionWidth)
{
    return !Row.Caption.isEmpty() || Row.ParentID != 0 ? CaptionWidth : 0;
}

std::vector<int> FieldFrameCaptionEntries(const std::vector<TFieldFrameRow> &Rows, int Index)
{
    std::vector<int> entries;
    for (size_t i = 0; i < Rows.size(); ++i)
        if (int(i) == Index || (!Rows[i].Shown && Rows[i].ParentID == 0))
            entries.push_back(int(i));
    return entries;
}

int FieldFrameFirstHiddenRow(const std::vector<TFieldFrameRow> &Rows)
{
    for (size_t i = 0; i < Rows.size(); ++i)
        if (!Rows[i].Shown && Rows[i].ParentID == 0)
            return int(i);
    return -1;
}

int DateReminderDaysBefore(TDateTime Date, TDateTime ReminderTime)
{
    if (Date == 0 || ReminderTime == 0)
        return 0;
    // Whole days: a show time later in the day still falls on that day's anniversary.
    const TDateTime day = std::floor(ReminderTime);
    TDateTime anniversary = std::floor(Date);
    // Each candidate is counted from Date itself, not from the one before, so a 29 February
    // returns in leap years. For a Date of 10 May 2020 and a show time on 7 May 2023 the loop
    // stops at 10 May 2023 and the result is 3.
    for (int years = 1; anniversary < day; ++years)
        anniversary = fieldFrameRulesAddYears(std::floor(Date), years);
    return int(anniversary - day);
}

TDateReminderStore DateReminderStoreStep(bool ReminderOn, TDateTime Date, int Days, TDateTime StoredDate,
                                         int StoredDays, TDateTime ReminderTime)
{
    TDateReminderStore step;
    if (ReminderOn) {
        // An unchanged date and day count still set the time when the reminder had none, as when
        // its box has just been ticked.
        step.SetTime = Date != StoredDate || Days != StoredDays || ReminderTime == 0;
        step.NewTime = Date;
    } else {
        step.SetTime = true;
        step.NewTime = 0;
    }
    step.OnlyIfModified = Date == StoredDate && Days == StoredDays;
    return step;
}
