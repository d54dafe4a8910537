#pragma once

// The note tree's rows: what each row is (its row kind) and the date sections the recent-notes
// filters group their notes in. Plain values in and out; the tree widget applies them.

#include "app/core/datetime.h"

#include <array>

namespace Notes {

// ---- row kinds (the byte each row of the note tree carries)

inline constexpr int nrkNote = 0;
inline constexpr int nrkAddNewIdle = 1;    // the hidden quick-add row of the note tree
inline constexpr int nrkAddNewActive = 2;  // the quick-add row while it is typed into
inline constexpr int nrkSectionBase = 100; // + date section 0 … 14
inline constexpr int nrkSectionOther1 = 200;
inline constexpr int nrkSectionOther2 = 222;
inline constexpr int NoteSectionCount = 15;

// 100 … 114, 200 and 222; 115 is not a section.
bool NoteRowIsSection(int RowKind);
bool NoteRowIsAddNew(int RowKind);
// The row kind of date section 0 … 14.
int NoteSectionRowKind(int Section);

// ---- date sections of the recent-notes filters (viewed / changed in the last 30 days)

// The first day of sections 0 … 13 (whole day numbers); a section that can hold nothing starts
// at NoteSectionNever. Section 14 takes everything older.
inline constexpr int NoteSectionNever = 2147483647;
using TNoteSectionStarts = std::array<int, NoteSectionCount - 1>;

// Today: today's date; WeekStart: the first day of today's week (by the configured first day).
TNoteSectionStarts NoteSectionStartDays(TDateTime Today, TDateTime WeekStart);
// The same, with the week start from the program's first day of the week.
TNoteSectionStarts NoteSectionStartDays(TDateTime Today);
// The first section whose first day the date's day reaches; 14 when none does.
int NoteDateSectionIndex(TDateTime Date, const TNoteSectionStarts &Starts);

} // namespace Notes
