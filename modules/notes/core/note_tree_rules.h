#pragma once

// The note tree's rows: what each row is (its row kind) and the date sections the recent-notes
// filters group their notes in. Plain values in and out; the tree widget applies them.

#include "app/core/datetime.h"

#include <QString>

#include <array>
#include <vector>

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

// The caption of date section 0 … 14 seen from today: today, yesterday, day names for this week's
// days, the week and month texts, month names two and three months back, older. A folded section
// adds the number of rows under it; the caption is in capitals. Language tables: UI thread.
QString NoteSectionCaption(int Section, TDateTime Today, bool Folded, int RowsUnder);

// The remembered folded sections ("CollapsedSections", one bit per section).
bool NoteSectionCollapsed(int Mask, int Section);
int SetNoteSectionCollapsed(int Mask, int Section, bool Collapsed);

// Whether a parent row unfolds right after the fill adds a child under it: a section unless it is
// remembered folded, a note when the note is unfolded or a search shows its hits.
bool NoteParentExpandsOnFill(int ParentKind, int CollapsedMask, bool ParentNoteExpanded, bool HasSearch);
// Folding every top-level section (the context menu's two entries) goes last to first, unfolding
// first to last: the rows of the sections in the order to fold or unfold them.
std::vector<int> NoteSectionsFoldOrder(const std::vector<int> &TopRowKinds, bool Fold);
// Top-level section rows never stay selected.
bool NoteRowSelectable(int RowKind, bool TopLevel);

// ---- a note row's texts

// The title shown: a note still carrying the default title of a new note (text 410) shows the
// first line of its text while it is the note in the editor.
QString NoteRowTitle(const QString &Subject, const QString &TitleHTML, bool InEditor,
                     const QString &EditorFirstLine);
// The number right of the title ("ShowSubCount"): the rows below it, nothing for none.
QString NoteRowSubCount(bool ShowSubCount, int RowsBelow);

// ---- the recent-notes filters' tree

// The quick filter above the note tree ([Notes] "FilterType").
enum TNoteQuickFilter {
    nqfNotebooks = -1, // the notes of the chosen notebooks
    nqfAll = 0,
    nqfFavorites = 1,
    nqfViewed = 2,  // viewed in the last 30 days, in date sections
    nqfChanged = 3, // changed in the last 30 days, in date sections
};
inline constexpr int RecentNotesLimit = 25;

bool NoteFilterHasSections(int FilterType); // types 2 and 3

struct TNoteSectionRows
{
    int Section = 0;
    std::vector<int> Notes; // positions in the caller's list, most recent first
    bool operator==(const TNoteSectionRows &) const = default;
};
// The shown notes of a recent-notes filter grouped in their sections: Dates[i] is the viewed or
// changed time of shown note i. Sections come in order, the notes of each by their time, most
// recent first (equal times keep the list order); only the RecentNotesLimit most recent notes
// stay, and no section is left without notes.
std::vector<TNoteSectionRows> RecentNoteSections(const std::vector<TDateTime> &Dates,
                                                 const TNoteSectionStarts &Starts,
                                                 int Limit = RecentNotesLimit);

// ---- the row order

// One row of a filled note tree, for ordering: its parent row (-1 at the top level) and its kind.
// Key: the note's sort key, made once per rebuild (see NoteSortKeys); unused for other rows.
struct TNoteRowFacts
{
    int Parent = -1;
    int Kind = nrkNote;
    double Key = 0;
};

// The rows in tree order: depth first, each parent before its children; the quick-add row first
// among its siblings, sections by kind, notes by key (ascending; the recent-notes filters make
// keys that put the most recent first). Equal keys keep the fill order, as do rows after a
// section among notes (they compare equal, so they do not move).
std::vector<int> NoteTreeOrder(const std::vector<TNoteRowFacts> &Rows);

// The key of each note for the note list in its view order (position i in the sorted list) or,
// in the recent-notes filters, from the viewed or changed time, later first.
double NoteViewOrderKey(int PositionInSortedList);
double NoteRecentKey(TDateTime ViewedOrChanged);

} // namespace Notes
