#include "modules/todos/core/todo_tree_rules.h"

#include "modules/todos/core/todo_date_sections.h"

#include "items/core/item.h"
#include "items/views/view.h"

#include "app/core/language.h"
#include "app/utils/date_texts.h"

#include <QHash>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace ToDos {

namespace {

// Ids handed to LangText, which supplies the actual words.
enum : int {
    treeTextColumnHint = 2320,
    treeTextQuickAddPrompt = 1900,
    treeTextBy = 188, // a stamp's user
};

constexpr int treeTitleIconRoom = 16;
constexpr int treeTitleMargin = 10;
constexpr int treeLevelIndent = 18;

bool treeModeKeepsLevels(int ViewMode)
{
    return ViewMode == 1 || ViewMode == 2;
}

// Reduces a 64-bit difference to an int sign; a plain cast to int could drop the high bits and
// change the result.
int treeSign(qint64 Value)
{
    return Value < 0 ? -1 : (Value > 0 ? 1 : 0);
}

// Floor keeps values on either side of zero apart: -0.5 gives day -1 and 0.5 gives day 0, where
// truncation would give 0 for both.
qint64 treeDayOf(TDateTime Value)
{
    return qint64(std::floor(Value));
}

} // namespace

bool ToDoTreeKeepsHierarchy(int ViewMode)
{
    return treeModeKeepsLevels(ViewMode);
}

// One forward pass, so a parent counts only if it was already given a row. With mode 1, Parent
// {-1, 0, 1} and Shown {1, 0, 1}, to-do 2 lands at the top level: its parent 1 is hidden, and the
// search does not go on to grandparent 0. Shown must be at least as long as Parent.
std::vector<int> ToDoRowParents(int ViewMode, const std::vector<int> &Parent, const std::vector<char> &Shown)
{
    const size_t count = Parent.size();
    std::vector<int> result(count, -1);
    std::vector<char> hasRow(count, 0);
    const bool keep = ToDoTreeKeepsHierarchy(ViewMode);
    for (size_t i = 0; i < count; ++i) {
        if (!Shown[i])
            continue;
        // Set before the parent test, which is why that test must also exclude a to-do named as
        // its own parent.
        hasRow[i] = 1;
        const int parent = Parent[i];
        // A parent whose row is not made yet (or never) leaves the to-do at the top level.
        if (keep && parent >= 0 && size_t(parent) < count && size_t(parent) != i && hasRow[size_t(parent)])
            result[i] = parent;
    }
    return result;
}

bool ToDoTreeShowsRootLines(int ViewMode)
{
    return ViewMode >= 1 && ViewMode <= 3;
}

int ToDoTreeIndent(int ViewMode, int DateMode)
{
    return ViewMode == 0 && DateMode != 0 ? 0 : treeLevelIndent;
}

int ToDoTitleTextLeft(int ViewMode, int DateMode, int RowLevel, int Indent, bool AddNew)
{
    if (ViewMode == 0)
        return treeTitleIconRoom + treeTitleMargin;
    // In a date mode the section row takes up one level, so RowLevel 2 becomes depth 1, and with
    // Indent 18 the text starts at 16 + 2 * 18 + 10 = 62. The lower bound of 0 covers a row at
    // level 0 in a date mode.
    const int depth = AddNew ? 0 : std::max(0, RowLevel - (DateMode != 0 ? 1 : 0));
    return treeTitleIconRoom + (depth + 1) * Indent + treeTitleMargin;
}

bool ToDoListColumnDropped(int SelectedListRows, bool FocusedRowIsList)
{
    return SelectedListRows <= 1 && FocusedRowIsList;
}

std::vector<qint64> ToDoRowKeys(TView &View, int ViewMode, const std::vector<void *> &Items)
{
    std::vector<qint64> keys(Items.size(), 0);
    // The manual position is read straight from the item, so in this mode each pointer must really
    // be a TQRVLItem.
    if (ViewMode == 3) {
        for (size_t i = 0; i < Items.size(); ++i)
            keys[i] = static_cast<TQRVLItem *>(Items[i])->Index();
        return keys;
    }
    // One sort of all items with their values made once; an item's key is its place there.
    std::vector<void *> sorted = Items;
    // Sorts the copy, because the keys returned must line up with the unsorted Items.
    View.SortItems(sorted);
    QHash<void *, qint64> place;
    place.reserve(qsizetype(sorted.size()));
    for (size_t i = 0; i < sorted.size(); ++i)
        place.insert(sorted[i], qint64(i));
    // If Items is {c, a, b} and the view's order is a, b, c, the keys become {2, 0, 1}.
    for (size_t i = 0; i < Items.size(); ++i)
        keys[i] = place.value(Items[i]);
    return keys;
}

TToDoRowOrder::TToDoRowOrder(int ViewMode, const std::vector<TToDoRow> &Rows, std::vector<qint64> Keys)
    : m_viewMode(ViewMode), m_rows(Rows), m_keys(std::move(Keys)), m_depth(Rows.size(), 0),
      m_toDoParent(Rows.size(), -1)
{
    // Parents are resolved before their children, so each link in m_toDoParent points to a smaller
    // index and the chain walks in Compare must end. A parent index at or after the row itself is
    // treated as none.
    for (size_t r = 0; r < m_rows.size(); ++r) {
        const int parent = m_rows[r].Parent;
        if (parent < 0 || size_t(parent) >= r)
            continue;
        // A section is skipped by taking its own to-do parent, already settled. For section 0,
        // to-do 1 under it and to-do 2 under 1, m_toDoParent is {-1, -1, 1} and m_depth is {0, 0,
        // 1}.
        const int above =
            ToDoRowIsSection(m_rows[size_t(parent)].Kind) ? m_toDoParent[size_t(parent)] : parent;
        m_toDoParent[r] = above;
        m_depth[r] = above < 0 ? 0 : m_depth[size_t(above)] + 1;
    }
}

int TToDoRowOrder::keyCompare(int RowA, int RowB) const
{
    const int a = m_rows[size_t(RowA)].Item;
    const int b = m_rows[size_t(RowB)].Item;
    // Rows without a to-do, or with an item that has no key, tie with everything and leave the
    // decision to the caller.
    if (a < 0 || b < 0 || size_t(a) >= m_keys.size() || size_t(b) >= m_keys.size())
        return 0;
    return treeSign(m_keys[size_t(a)] - m_keys[size_t(b)]);
}

int TToDoRowOrder::Compare(int RowA, int RowB) const
{
    if (RowA == RowB)
        return 0;
    const int kindA = m_rows[size_t(RowA)].Kind;
    const int kindB = m_rows[size_t(RowB)].Kind;
    const bool addA = ToDoRowIsAddNew(kindA), addB = ToDoRowIsAddNew(kindB);
    if (addA || addB)
        return addA == addB ? 0 : (addA ? -1 : 1);
    // Zero here does not mean equal rank: two to-dos can both tie with a section and still differ
    // from each other. That is no valid ordering for a sort, so SortedRows keeps sections out of
    // the ranges it sorts.
    if (ToDoRowIsSection(kindA) || ToDoRowIsSection(kindB))
        return 0;
    if (!treeModeKeepsLevels(m_viewMode))
        return keyCompare(RowA, RowB);

    // Both chains from the row up to the top; then compared level by level from the top.
    QVarLengthArray<int, 16> chainA, chainB;
    for (int r = RowA; r >= 0; r = m_toDoParent[size_t(r)])
        chainA.append(r);
    for (int r = RowB; r >= 0; r = m_toDoParent[size_t(r)])
        chainB.append(r);
    const qsizetype common = std::min(chainA.size(), chainB.size());
    for (qsizetype level = 0; level < common; ++level) {
        // The chains run from the row upwards, so they are read from the back. For {4, 2, 0} and
        // {3, 0}, the shared row 0 is skipped and then 2 is compared with 3.
        const int a = chainA[chainA.size() - 1 - level];
        const int b = chainB[chainB.size() - 1 - level];
        if (a == b)
            continue;
        if (const int r = keyCompare(a, b); r != 0)
            return r;
    }
    // Reached when one row is an ancestor of the other or all shared levels tie; an ancestor
    // therefore comes before its descendants.
    return treeSign(m_depth[size_t(RowA)] - m_depth[size_t(RowB)]);
}

std::vector<int> TToDoRowOrder::SortedRows() const
{
    const int count = int(m_rows.size());
    // Slot 0 holds the top level and slot r + 1 the children of row r, so parent -1 needs no
    // special case.
    std::vector<std::vector<int>> children(size_t(count) + 1);
    auto slot = [&](int Parent) -> std::vector<int> & { return children[size_t(Parent + 1)]; };
    for (int r = 0; r < count; ++r) {
        const int parent = m_rows[size_t(r)].Parent;
        // Uses the same test as the constructor, so a row with an unusable parent goes to the top
        // level instead of being lost.
        slot(parent >= 0 && parent < r ? parent : -1).push_back(r);
    }
    for (std::vector<int> &list : children) {
        std::stable_partition(list.begin(), list.end(),
                              [&](int r) { return ToDoRowIsAddNew(m_rows[size_t(r)].Kind); });
        auto runStart = std::find_if(list.begin(), list.end(),
                                     [&](int r) { return !ToDoRowIsAddNew(m_rows[size_t(r)].Kind); });
        // Each pass sorts the rows up to the next section and then steps over it. In {5, 4,
        // section, 3, 2} the pairs 5, 4 and 3, 2 may each swap, but nothing crosses the section.
        // Two adjacent sections just give an empty run.
        while (runStart != list.end()) {
            auto runEnd = std::find_if(runStart, list.end(),
                                       [&](int r) { return ToDoRowIsSection(m_rows[size_t(r)].Kind); });
            std::stable_sort(runStart, runEnd, [&](int a, int b) { return Compare(a, b) < 0; });
            runStart = runEnd == list.end() ? runEnd : runEnd + 1;
        }
    }
    std::vector<int> order;
    order.reserve(size_t(count));
    // Depth first, children in their sorted order.
    std::vector<std::pair<int, size_t>> stack{{-1, 0}};
    while (!stack.empty()) {
        // These are references into the stack, so next must be advanced before emplace_back, which
        // may reallocate and leave them dangling.
        auto &[parent, next] = stack.back();
        const std::vector<int> &list = slot(parent);
        if (next == list.size()) {
            stack.pop_back();
            continue;
        }
        const int row = list[next++];
        order.push_back(row);
        stack.emplace_back(row, 0);
    }
    return order;
}

std::vector<TToDoCheckState> ToDoCheckStates(const std::vector<TToDoCheckRow> &Rows)
{
    const size_t count = Rows.size();
    std::vector<TToDoCheckState> states(count);
    std::vector<char> marked(count, 0); // a direct child is checked or mixed
    // Children come after their parents, so going backwards settles every child first.
    for (size_t i = count; i-- > 0;) {
        const TToDoCheckRow &row = Rows[i];
        TToDoCheckState &state = states[i];
        // A row without a to-do neither becomes mixed nor passes a mark upwards, so marks from its
        // children stop here.
        if (!row.HasToDo) {
            state = {tcNone, row.Disabled};
            continue;
        }
        // Completion wins over the marks: a completed row stays checked even when rows below it
        // are open.
        if (marked[i] && !row.Completed) {
            state = {tcMixed, row.Disabled};
        } else {
            state = {row.Completed ? tcChecked : tcUnchecked, row.ReadOnly};
        }
        // Mixed rows mark their parent too, which carries the state up. With A open, B open under
        // A and C completed under B, C is checked and both B and A become mixed. The parent must
        // have a smaller index because the loop has yet to reach it.
        if (state.Check != tcUnchecked && row.Parent >= 0 && size_t(row.Parent) < i)
            marked[size_t(row.Parent)] = 1;
    }
    return states;
}

int ToDoHeaderImage(qint32 Field)
{
    switch (Field) {
    case tfPriority:
        return 5;
    case tfAttachments:
        return 0;
    case tfAccess:
        return 1;
    case tfReminder:
        return 14;
    case tfRecurrence:
        return 6;
    case tfFollowUp:
        return 46;
    default:
        return -1;
    }
}

bool ToDoCellShowsText(qint32 Field)
{
    return Field != tfPriority && Field != tfAttachments && Field != tfAccess && Field != tfRecurrence;
}

bool ToDoCellIsTagText(qint32 Field, bool CustomTextField)
{
    if (Field >= tfFirstCustom)
        return CustomTextField;
    return Field == tfTitle || Field == tfTags || Field == tfNotes;
}

QString ToDoCompletionText(int Completion)
{
    return Completion >= 0 ? QString::number(Completion) + u'%' : QString();
}

QString ToDoNotesCellText(const QString &Notes)
{
    QString text = Notes;
    // Notes written here end lines with a line feed alone, imported ones with both.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    // Must follow the replacement of the pair, or one "\r\n" would turn into two blanks. Separate
    // breaks are not merged: "a\n\nb" keeps two blanks.
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    return text;
}

QString ToDoTitleCellText(const QString &Title, bool ShowSubCount, bool AddNew)
{
    return ShowSubCount || AddNew ? QStringLiteral(" ") : Title;
}

QString ToDoQuickAddPrompt()
{
    return LangText(treeTextQuickAddPrompt);
}

int ToDoFollowUpImage(bool Completed)
{
    return Completed ? 45 : 44;
}

QString ToDoReminderTimesText(const std::vector<TDateTime> &Times)
{
    QStringList parts;
    for (size_t i = 0; i < Times.size(); ++i) {
        const QString time = FormatDateTimePicture(ProgramShortTimeFormat(), Times[i]);
        // Compares with the entry just before, and Times is used in the order given. Two times on
        // one day and a third on the next give "date time, time, date time".
        if (i > 0 && treeDayOf(Times[i]) == treeDayOf(Times[i - 1]))
            parts << time;
        else
            parts << FormatDateTimePicture(ProgramShortDateFormat(), Times[i]) + u' ' + time;
    }
    return parts.join(QStringLiteral(", "));
}

int ToDoCellContentWidth(qint32 Field, int TextWidth)
{
    switch (Field) {
    case 300:
    case tfPriority:
    case tfCategory:
    case tfAttachments:
    case tfAccess:
    case tfReminder:
    case tfRecurrence:
        return 20;
    default:
        return TextWidth + 6;
    }
}

bool ToDoCellMarksSearch(int FindField, qint32 Field, qint32 MenuEntryField)
{
    return FindField == 0 || FindField == Field || (FindField < 0 && MenuEntryField == Field);
}

QString ToDoStampCellText(const QString &Stamp, const QString &UserName, bool MultiUser, int CellWidth,
                          int StampWidth)
{
    // The comparison is strict: with a StampWidth of 100, a cell 105 wide shows the stamp alone
    // and one 106 wide adds the user.
    if (!MultiUser || UserName.isEmpty() || CellWidth <= StampWidth + 5)
        return Stamp;
    return Stamp + u' ' + LangText(treeTextBy) + u' ' + UserName;
}

bool ToDoAccessShowsReaders(bool MultiUser, int CellWidth, int ImageWidth)
{
    return MultiUser && CellWidth > 10 + ImageWidth;
}

int ToDoAccessReadersLeft(bool HasImage)
{
    return HasImage ? 25 : 6;
}

// The first matching case wins: completed, then highlighted, then overdue, then the contrast with
// the row's colour. With no match the default window text colour stays.
TToDoTextLook ToDoTextLook(const TToDoTextLookInput &In, bool DontStrike)
{
    TToDoTextLook look;
    // Returns early, so a completed to-do never takes the overdue colour, and striking out applies
    // whether or not it is highlighted.
    if (In.Completed) {
        look.StruckOut = !DontStrike;
        if (In.Highlighted)
            look.Kind = ttcHighlightText;
        else
            look = {ttcFixed, 0x808080, look.StruckOut};
        return look;
    }
    if (In.Highlighted) {
        look.Kind = ttcHighlightText;
    } else if (In.Overdue && In.OverdueColor != clNone) {
        look.Kind = ttcFixed;
        look.Color =
            In.OverdueColor != clDefault ? In.OverdueColor : (In.DarkTheme ? TColor(0x8E8EFF) : clRed);
    } else if (!In.CellSelected && In.DarkTheme && In.Luma >= 0.5f) {
        // A light row colour under the dark look would leave the light text unreadable.
        look = {ttcFixed, clBlack, false};
    } else if (!In.CellSelected && In.Luma < 0.5f) {
        look = {ttcFixed, clWhite, false};
    }
    return look;
}

TToDoCellFill ToDoCellFill(bool AddNew, TColor ItemColor, bool CellSelected, bool TitleCell, bool TreeFocused)
{
    // Tested first, so the quick-add row ignores colour and selection alike.
    if (AddNew)
        return tcfWindow;
    if (ItemColor != clNone && (!CellSelected || (TitleCell && !TreeFocused)))
        return tcfItemColor;
    return tcfKeep;
}

TColor ToDoSearchContextTitleColor(bool DarkTheme)
{
    return DarkTheme ? TColor(0x808080) : TColor(0xC0C0C0);
}

TToDoBadges ToDoTitleBadges(bool ShowSubCount, int DescendantRows, int CheckedRows, bool DateMode,
                            bool CompletedHidden, bool DarkTheme)
{
    TToDoBadges badges;
    if (!ShowSubCount || DescendantRows <= 0)
        return badges;
    badges.Shown = true;
    badges.Descendants = DescendantRows;
    // Counting completed rows is meaningless when they are hidden or scattered into sections.
    badges.Completed = DateMode || CompletedHidden ? -1 : CheckedRows;
    // A hidden count of -1 can't match, since DescendantRows is above 0 here. Four checked rows
    // out of four give the finished colour, but in a date mode the same branch keeps the neutral
    // one.
    const bool allDone = badges.Completed == DescendantRows;
    badges.Color = allDone ? (DarkTheme ? TColor(0x508D4D) : TColor(0x4B8F35))
                           : (DarkTheme ? TColor(0x505050) : TColor(0x747779));
    return badges;
}

std::vector<TToDoBranchCount> ToDoBranchCounts(const std::vector<int> &Parent,
                                               const std::vector<char> &Checked)
{
    std::vector<TToDoBranchCount> counts(Parent.size());
    // Going backwards, a row's own counts are complete before they are added to its parent. For
    // Parent {-1, 0, 1} with only row 2 checked, row 1 gets 1 descendant and 1 checked, and row 0
    // gets 2 and 1. A row never counts itself.
    for (size_t i = Parent.size(); i-- > 0;) {
        const int parent = Parent[i];
        if (parent < 0 || size_t(parent) >= i)
            continue;
        TToDoBranchCount &up = counts[size_t(parent)];
        up.Descendants += 1 + counts[i].Descendants;
        up.Checked += counts[i].Checked + (Checked[i] ? 1 : 0);
    }
    return counts;
}

TToDoHeaderClick ToDoHeaderClick(const TToDoHeaderClickInput &In)
{
    if (!In.LeftButton || !In.ColumnHit)
        return {};
    if (In.ColumnFiltering) {
        // ColumnRight is in content coordinates, so the scroll offset has to be added to the click
        // first. For a ColumnRight of 200 the button covers 183 to 199.
        const int x = In.ClickX + In.ScrollOffset;
        if (x >= In.ColumnRight - ToDoFilterButtonWidth && x < In.ColumnRight) {
            // Applies only to the field whose drop-down closed, so another column's button opens
            // at once. Exactly 500 ms still counts as just closed, and the click then does nothing
            // rather than sorting.
            const bool justClosed = In.PopupClosedAtMs >= 0 && In.PopupField == In.FieldID &&
                                    In.NowMs - In.PopupClosedAtMs <= ToDoFilterReopenGuardMs;
            return {justClosed ? TToDoHeaderClick::None : TToDoHeaderClick::FilterButton, false};
        }
    }
    // A negative sort field means descending: for field 305 in manual order, a SortField of -305
    // sets ResetSort, while 305 does not. The action is Sort either way.
    return {TToDoHeaderClick::Sort, In.ManualOrder && In.SortField == -In.FieldID};
}

QString ToDoViewModeCaption(int ViewMode)
{
    static constexpr int texts[] = {1946, 420, 1947, 1970};
    return ViewMode >= 0 && ViewMode < int(std::size(texts)) ? LangText(texts[ViewMode]) : QString();
}

QString ToDoGroupByCaption(const QString &Caption, const QStringList &Entries, int DateMode)
{
    // Integer division pairs the modes: 0 gives entry 0, 1 and 2 give entry 1, 3 and 4 give entry
    // 2. An entry outside the list leaves the caption ending in ": ".
    const int entry = (DateMode + 1) / 2;
    return Caption + QStringLiteral(": ") +
           (entry >= 0 && entry < Entries.size() ? Entries[entry] : QString());
}

TToDoSideActions ToDoSideActions(bool Board)
{
    TToDoSideActions actions;
    actions.LeftTag = Board ? -1968 : -1923;
    actions.RightTag = Board ? -1969 : -1922;
    // The caption is the text of minus the tag, the hint the text 10000 above that.
    actions.LeftCaption = LangText(-actions.LeftTag);
    // The tag is negative, so subtracting it adds: -1968 gives caption text 1968 and hint text
    // 11968.
    actions.LeftHint = LangText(10000 - actions.LeftTag);
    actions.RightCaption = LangText(-actions.RightTag);
    actions.RightHint = LangText(10000 - actions.RightTag);
    return actions;
}

QString ToDoColumnHint(const QString &FieldName)
{
    // Replaces every "%s" in the text; a text without one comes back unchanged.
    return LangText(treeTextColumnHint).replace(QLatin1String("%s"), FieldName);
}

} // namespace ToDos
