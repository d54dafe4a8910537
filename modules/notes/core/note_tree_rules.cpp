#include "modules/notes/core/note_tree_rules.h"

#include "app/utils/date_texts.h"

#include <QDate>

#include <cmath>

namespace Notes {

namespace {

int wholeDay(TDateTime Value)
{
    return static_cast<int>(std::floor(Value));
}

} // namespace

bool NoteRowIsSection(int RowKind)
{
    return (RowKind >= nrkSectionBase && RowKind < nrkSectionBase + NoteSectionCount) ||
           RowKind == nrkSectionOther1 || RowKind == nrkSectionOther2;
}

bool NoteRowIsAddNew(int RowKind)
{
    return RowKind == nrkAddNewIdle || RowKind == nrkAddNewActive;
}

int NoteSectionRowKind(int Section)
{
    return nrkSectionBase + Section;
}

TNoteSectionStarts NoteSectionStartDays(TDateTime Today, TDateTime WeekStart)
{
    TNoteSectionStarts Starts{};
    const int T = wholeDay(Today);
    const int W = wholeDay(WeekStart);
    Starts[0] = T;
    Starts[1] = T - 1;
    // A day section whose day already lies in last week stays empty: the week sections take it.
    for (int i = 2; i <= 6; ++i)
        Starts[i] = T - i >= W ? T - i : NoteSectionNever;
    for (int i = 7; i <= 9; ++i)
        Starts[i] = W - 7 * (i - 6);
    const QDate Date = qrvl::DateOf(Today);
    const QDate MonthStart(Date.year(), Date.month(), 1);
    for (int i = 10; i <= 13; ++i)
        Starts[i] = wholeDay(qrvl::DateToDateTime(MonthStart.addMonths(-(i - 10))));
    return Starts;
}

TNoteSectionStarts NoteSectionStartDays(TDateTime Today)
{
    return NoteSectionStartDays(Today, WeekStartDate(Today));
}

int NoteDateSectionIndex(TDateTime Date, const TNoteSectionStarts &Starts)
{
    const int Day = wholeDay(Date);
    for (int i = 0; i < static_cast<int>(Starts.size()); ++i)
        if (Starts[i] != NoteSectionNever && Day >= Starts[i])
            return i;
    return NoteSectionCount - 1;
}

} // namespace Notes
