/*
 * Works out the sections, texts and order of the note tree's rows. Dates go through
 * NoteSectionStartDays, which builds the first day of each section, then NoteDateSectionIndex,
 * which picks the first section a date reaches; RecentNoteSections groups and cuts the notes by
 * that result. NoteTreeOrder takes rows that already carry a parent, kind and sort key and
 * flattens them depth first. No state is kept here: the folded sections travel as a bit mask that
 * the caller passes in and stores.
 */
#include "modules/notes/core/note_tree_rules.h"

#include "app/core/datetime_format.h"
#include "app/core/language.h"
#include "app/utils/date_texts.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Notes {

namespace {

// Floor drops the time of day, so 45000.9 and 45000.1 both give 45000, and dates can be compared
// as whole days.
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

// Example with Today on day 1003 and WeekStart on 1000: sections 0 to 3 start at 1003, 1002, 1001
// and 1000, sections 4 to 6 hold nothing, and weeks 7 to 9 start at 993, 986 and 979.
TNoteSectionStarts NoteSectionStartDays(TDateTime Today, TDateTime WeekStart)
{
    TNoteSectionStarts Starts{};
    const int T = wholeDay(Today);
    const int W = wholeDay(WeekStart);
    Starts[0] = T;
    // Yesterday is not tested against the week start, so it keeps its own section even on the
    // first day of a week.
    Starts[1] = T - 1;
    // A day section whose day already lies in last week stays empty: the week sections take it.
    for (int i = 2; i <= 6; ++i)
        Starts[i] = T - i >= W ? T - i : NoteSectionNever;
    for (int i = 7; i <= 9; ++i)
        Starts[i] = W - 7 * (i - 6);
    // Sections 10 to 13 start on the first of this month and of the three before it. Their starts
    // may lie after those of the week sections.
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

// Order decides, not the closest start: a section whose start lies after an earlier section's
// start gets no notes, as the earlier one has already matched. A date in the future lands in
// section 0.
int NoteDateSectionIndex(TDateTime Date, const TNoteSectionStarts &Starts)
{
    const int Day = wholeDay(Date);
    for (int i = 0; i < static_cast<int>(Starts.size()); ++i)
        if (Starts[i] != NoteSectionNever && Day >= Starts[i])
            return i;
    return NoteSectionCount - 1;
}

QString NoteSectionCaption(int Section, TDateTime Today, bool Folded, int RowsUnder)
{
    constexpr int sectionTexts = 6242;
    const QDate Date = qrvl::DateOf(Today);
    const qrvl::TFormatSettings &Names = qrvl::GlobalFormatSettings();
    QString Caption;
    if (Section == 0 || Section == 1)
        Caption = LangTextPart(sectionTexts, Section);
    else if (Section >= 2 && Section <= 6)
        Caption = Names.LongDayNames.value(Date.addDays(-Section).dayOfWeek() - 1);
    else if (Section >= 7 && Section <= 11)
        Caption = LangTextPart(sectionTexts, Section - 5);
    else if (Section == 12 || Section == 13)
        Caption = Names.LongMonthNames.value(Date.addMonths(-(Section - 10)).month() - 1);
    else if (Section == 14)
        Caption = LangTextPart(sectionTexts, 7);
    if (Folded)
        Caption += QStringLiteral(" (") + QString::number(RowsUnder) + QLatin1Char(')');
    return Caption.toUpper();
}

// Bits 0 to 30 are usable; the range test comes first so that the shift never leaves the int or
// touches its sign bit. Mask 5 means that sections 0 and 2 are folded.
bool NoteSectionCollapsed(int Mask, int Section)
{
    return Section >= 0 && Section < 31 && (Mask & (1 << Section)) != 0;
}

// Returns the new mask and leaves storing it to the caller. Unfolding section 2 in mask 5 gives 1;
// a section out of range gives the mask back unchanged.
int SetNoteSectionCollapsed(int Mask, int Section, bool Collapsed)
{
    if (Section < 0 || Section >= 31)
        return Mask;
    return Collapsed ? (Mask | (1 << Section)) : (Mask & ~(1 << Section));
}

bool NoteParentExpandsOnFill(int ParentKind, int CollapsedMask, bool ParentNoteExpanded, bool HasSearch)
{
    // Kinds 200 and 222 have no bit in the mask, so they unfold every time; kind 102 looks at bit
    // 2.
    if (NoteRowIsSection(ParentKind))
        return ParentKind >= nrkSectionBase + NoteSectionCount ||
               !NoteSectionCollapsed(CollapsedMask, ParentKind - nrkSectionBase);
    return ParentNoteExpanded || HasSearch;
}

// The result holds positions in TopRowKinds, not kinds: {1, 100, 0, 101} gives {1, 3} to unfold
// and {3, 1} to fold.
std::vector<int> NoteSectionsFoldOrder(const std::vector<int> &TopRowKinds, bool Fold)
{
    std::vector<int> Rows;
    for (int i = 0; i < static_cast<int>(TopRowKinds.size()); ++i)
        if (NoteRowIsSection(TopRowKinds[i]))
            Rows.push_back(i);
    if (Fold)
        std::reverse(Rows.begin(), Rows.end());
    return Rows;
}

bool NoteRowSelectable(int RowKind, bool TopLevel)
{
    return !(TopLevel && NoteRowIsSection(RowKind));
}

QString NoteRowTitle(const QString &Subject, const QString &TitleHTML, bool InEditor,
                     const QString &EditorFirstLine)
{
    constexpr int newNoteTitle = 410;
    // All three conditions must hold. While the editor's first line is empty, the default title
    // stays visible instead of a blank row.
    if (InEditor && !EditorFirstLine.isEmpty() && Subject == LangText(newNoteTitle))
        return EditorFirstLine;
    return TitleHTML;
}

QString NoteRowSubCount(bool ShowSubCount, int RowsBelow)
{
    return ShowSubCount && RowsBelow != 0 ? QString::number(RowsBelow) : QString();
}

bool NoteFilterHasSections(int FilterType)
{
    return FilterType == nqfViewed || FilterType == nqfChanged;
}

std::vector<TNoteSectionRows> RecentNoteSections(const std::vector<TDateTime> &Dates,
                                                 const TNoteSectionStarts &Starts, int Limit)
{
    std::vector<int> Order(Dates.size());
    std::iota(Order.begin(), Order.end(), 0);
    std::vector<int> Sections(Dates.size());
    for (size_t i = 0; i < Dates.size(); ++i)
        Sections[i] = NoteDateSectionIndex(Dates[i], Starts);
    // Sections first: a clock set back can leave a later time in an older section, and the tree
    // sorts the section rows apart from the notes under them.
    std::stable_sort(Order.begin(), Order.end(), [&](int A, int B) {
        if (Sections[A] != Sections[B])
            return Sections[A] < Sections[B];
        return Dates[A] > Dates[B];
    });
    // The cut comes after the sort, so it drops notes from the oldest sections first. A negative
    // limit leaves no notes at all.
    if (static_cast<int>(Order.size()) > Limit)
        Order.resize(std::max(Limit, 0));
    std::vector<TNoteSectionRows> Result;
    for (int Note : Order) {
        // The sort has put notes of one section side by side, so comparing with the last group is
        // enough to start a new one, and a group is made only when a note goes into it.
        if (Result.empty() || Result.back().Section != Sections[Note])
            Result.push_back({Sections[Note], {}});
        Result.back().Notes.push_back(Note);
    }
    return Result;
}

// Example: parents {-1, 0, -1, 0} with keys {2, 5, 1, 3} give {2, 0, 3, 1}. The walk starts at the
// top level, so rows whose parents form a loop are not reached and the result can be shorter than
// Rows.
std::vector<int> NoteTreeOrder(const std::vector<TNoteRowFacts> &Rows)
{
    const int Count = static_cast<int>(Rows.size());
    std::vector<std::vector<int>> Children(Count + 1); // the last entry: the top level
    for (int i = 0; i < Count; ++i) {
        const int Parent = Rows[i].Parent;
        // A parent outside the list puts the row at the top level instead of losing it.
        Children[Parent >= 0 && Parent < Count ? Parent : Count].push_back(i);
    }
    // A rank per row: the quick-add row pinned, sections among themselves by kind; a note keeps
    // its key. Sections and notes never meet as siblings in one fill, and where they would, the
    // stable sort leaves them where the fill put them.
    auto Less = [&](int A, int B) {
        const TNoteRowFacts &RA = Rows[A];
        const TNoteRowFacts &RB = Rows[B];
        const bool AddA = NoteRowIsAddNew(RA.Kind), AddB = NoteRowIsAddNew(RB.Kind);
        if (AddA || AddB)
            return AddA && !AddB;
        const bool SecA = NoteRowIsSection(RA.Kind), SecB = NoteRowIsSection(RB.Kind);
        if (SecA && SecB)
            return RA.Kind < RB.Kind;
        if (SecA || SecB)
            return false;
        return RA.Key < RB.Key;
    };
    for (std::vector<int> &Group : Children) {
        // Sections and notes mixed in one group compare equal across the kinds, which is no
        // ordering a sort may rely on: sort each run of one sort class on its own.
        auto RunStart = Group.begin();
        while (RunStart != Group.end()) {
            const bool Section = NoteRowIsSection(Rows[*RunStart].Kind);
            // The quick-add row never ends a run, and Less moves it to the front of the run it is
            // in. The first row of a run never matches this test, so each pass takes at least one
            // row.
            auto RunEnd = std::find_if(RunStart, Group.end(), [&](int Row) {
                return !NoteRowIsAddNew(Rows[Row].Kind) && NoteRowIsSection(Rows[Row].Kind) != Section;
            });
            std::stable_sort(RunStart, RunEnd, Less);
            RunStart = RunEnd;
        }
    }
    std::vector<int> Result;
    Result.reserve(Count);
    // An explicit stack of node and next child replaces recursion, so deep nesting does not use up
    // the call stack.
    std::vector<std::pair<int, size_t>> Stack{{Count, 0}};
    std::vector<char> Seen(Count, 0);
    while (!Stack.empty()) {
        // Node and Next refer into the stack's last entry. The push below may move the entries, so
        // Next is advanced before it and neither is used after it.
        auto &[Node, Next] = Stack.back();
        if (Next >= Children[Node].size()) {
            Stack.pop_back();
            continue;
        }
        const int Row = Children[Node][Next++];
        if (Seen[Row])
            continue; // a parent cycle in broken data
        Seen[Row] = 1;
        Result.push_back(Row);
        Stack.push_back({Row, 0});
    }
    return Result;
}

double NoteViewOrderKey(int PositionInSortedList)
{
    return PositionInSortedList;
}

// The sort is ascending, so the time is negated: 45000.5 becomes -45000.5 and comes before
// -45000.25.
double NoteRecentKey(TDateTime ViewedOrChanged)
{
    return -ViewedOrChanged;
}

} // namespace Notes
