/*
 * Computes the notes window's geometry, splitter lines, stored settings and colours from its
 * arguments alone and keeps no state. NotesPanesLayout does the main work, and NotesPaneSetting
 * reads the size to store back from its result, so a stored size is the one that really fitted.
 * QRect's right() and bottom() name the last pixel inside, which is why edges are computed with +1
 * and -1 throughout.
 */
#include "modules/notes/core/notes_layout_rules.h"

#include <algorithm>

namespace Notes {

namespace {

constexpr int hiddenGroupMark = 999;
constexpr int allFilterKindsHidden = 15;
// Desktop colour scheme entries (the high byte marks a system colour).
constexpr TColor scrollBarColor = clSystemColor | 0x00;
constexpr TColor infoBackgroundColor = clSystemColor | 0x18;

int clamped(int Size, int Room)
{
    // std::clamp is undefined when its upper bound is below the lower one, so a negative room is
    // raised to 0 first. A size of 280 gives 200 in a room of 200, and 0 in a room of -3.
    return std::clamp(Size, 0, std::max(Room, 0));
}

} // namespace

const QString notesDefaultToolbarLayout =
    QStringLiteral("-413,-415,-1922,-1923,-1936,-1937,2,-4000,-527,-469,-6042");

bool BelowListsAfterSplitModeClick(bool FromMenu, int ActionTag, bool BelowLists)
{
    if (FromMenu)
        return !BelowLists;
    return ActionTag == notesSplitModeBelowTag;
}

bool SplitModeChecked(int ActionTag, bool BelowLists)
{
    // Works because the two tags are neighbours: -3264 gives 0 (beside) and -3263 gives 1 (below).
    // Any other tag matches neither state.
    return int(BelowLists) == ActionTag - notesSplitModeBesideTag;
}

TNotesPanesLayout NotesPanesLayout(const TNotesPanesInput &Input)
{
    TNotesPanesLayout layout;
    const int splitter = Input.SplitterSize;
    if (Input.BelowLists) {
        const QRect &column = Input.TreesPan;
        // Room for the splitter is taken off first. In a column 600 high with a stored height of
        // 700, the pane gets 597, the splitter the last 3 pixels, and the notes 0.
        const int height = clamped(Input.NotesTreesHeight, column.height() - splitter);
        layout.TreesVT = QRect(column.left(), column.top(), column.width(), height);
        layout.Splitter1 = QRect(column.left(), column.top() + height, column.width(), splitter);
        const int notesTop = layout.Splitter1.bottom() + 1;
        layout.Notes2Pan =
            QRect(column.left(), notesTop, column.width(), std::max(0, column.bottom() + 1 - notesTop));
        layout.PagesArea = Input.NotesPan;
        layout.Splitter1Horizontal = true;
    } else {
        const QRect &area = Input.NotesPan;
        const int width = clamped(Input.NotesWidth, area.width() - splitter);
        layout.TreesVT = Input.TreesPan;
        layout.Notes2Pan = QRect(area.left(), area.top(), width, area.height());
        layout.Splitter1 = QRect(area.left() + width, area.top(), splitter, area.height());
        // With the area at left 200 and 800 wide and a stored width of 280, the splitter covers
        // 480 to 482, and the pages start at 483 with a width of 517. The maximum with 0 matters
        // when the area is narrower than the splitter.
        const int pagesLeft = layout.Splitter1.right() + 1;
        layout.PagesArea =
            QRect(pagesLeft, area.top(), std::max(0, area.right() + 1 - pagesLeft), area.height());
    }
    return layout;
}

TNotesPaneSetting NotesPaneSetting(bool BelowLists, const TNotesPanesLayout &Layout)
{
    // Only the size the user can drag in this arrangement is returned. The other one merely
    // follows its column or area, and storing it would overwrite the size kept for the other
    // arrangement.
    if (BelowLists)
        return {QStringLiteral("NotesTreesHeight"), Layout.TreesVT.height()};
    return {QStringLiteral("NotesWidth"), Layout.Notes2Pan.width()};
}

QLine Splitter1Line(const QRect &Splitter, bool BelowLists)
{
    if (BelowLists)
        return QLine(Splitter.left(), Splitter.top(), Splitter.right(), Splitter.top());
    const int x = Splitter.left() + Splitter.width() - 1;
    return QLine(x, Splitter.top(), x, Splitter.bottom());
}

TSplitter2Paint Splitter2Paint(const QRect &Splitter, bool BelowLists, int PaneBottom)
{
    TSplitter2Paint paint;
    const int right = Splitter.left() + Splitter.width() - 1;
    paint.Lines.push_back(QLine(Splitter.left(), Splitter.top(), right, Splitter.top()));
    paint.Lines.push_back(QLine(right, Splitter.top(), right, Splitter.bottom()));
    if (BelowLists && PaneBottom + 1 <= Splitter.bottom()) {
        // Below the notebooks pane the splitter borders the note tree, which has the window colour.
        const int top = PaneBottom + 1;
        // For a splitter from 0 to 599 and a pane bottom of 399, the fill starts at 400 and is 200
        // high. A pane that reaches the splitter's end gets no fill and no third line.
        paint.WindowFill = QRect(Splitter.left(), top, Splitter.width(), Splitter.bottom() + 1 - top);
        paint.Lines.push_back(QLine(Splitter.left(), top, right, top));
    }
    return paint;
}

int Splitter2Left(int NotesPanLeft)
{
    return NotesPanLeft - 1;
}

QString StoredToolbarLayout(const QString &Layout)
{
    // The comparison is on the exact text, so a layout that is merely equivalent is stored in
    // full.
    return Layout == notesDefaultToolbarLayout ? QString() : Layout;
}

int HiddenGroupIndex(int GroupIndex)
{
    // 0 counts as positive: 0 gives 999 and -4 gives -999.
    return GroupIndex < 0 ? -hiddenGroupMark : hiddenGroupMark;
}

bool ToolbarItemRemovable(int ItemIndex, bool Separator)
{
    // An index of -1, for no item, is refused by the same test as the first two items.
    return ItemIndex >= 2 && !Separator;
}

TFilterSwitch ViewNotesFilterSwitch(const TFilterSwitch &Current)
{
    TFilterSwitch next = Current;
    next.Filter = !Current.Filter;
    // Only this exact value is reset: off with 15 becomes on with 0, while off with 7 becomes on
    // with 7.
    if (Current.FiltersHidden == allFilterKindsHidden)
        next.FiltersHidden = 0;
    return next;
}

TColor NotesPartColor(TNotesColorPart Part, bool Dark)
{
    switch (Part) {
    case TNotesColorPart::PathFrame:
        return Dark ? scrollBarColor : TColor(0xE0E0E0);
    case TNotesColorPart::CustomizedBar:
        return Dark ? TColor(0x67D0EE) : infoBackgroundColor;
    case TNotesColorPart::NotebooksPane:
        return Dark ? TColor(0x141414) : TColor(0xF1F2F3);
    }
    // Reached only by a value outside the enumeration; a new part needs its own case above, or it
    // gets clNone.
    return clNone;
}

} // namespace Notes
