/*
 * Decides what mouse, focus and drop events in the note tree mean, and returns the answer as a
 * value for the caller to carry out. Most functions depend on their arguments alone;
 * TNoteFoldClock is the exception, as it remembers the last fold or double click. For a drop,
 * NoteDropAccepted judges the selection, NoteDropPlace finds the new parent row, and NoteDropMoves
 * lists the notes to move. Rows refer to their parents by index, with -1 for the root.
 */
#include "modules/notes/core/note_tree_input.h"

#include "modules/notes/core/note_tree_rules.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace Notes {

namespace {

qint64 foldClockMs()
{
    static QElapsedTimer Timer = [] {
        QElapsedTimer T;
        T.start();
        return T;
    }();
    return Timer.elapsed();
}

int scaled(int Pixels, double Scale)
{
    return static_cast<int>(std::lround(Pixels * Scale));
}

bool isAncestorOrSelf(const std::vector<TNoteDragRow> &Rows, int Row, int Of)
{
    const int Count = static_cast<int>(Rows.size());
    // Climbs from Of through the parents. The step count ends the walk even if the parent links
    // form a loop.
    for (int r = Of, Steps = 0; r >= 0 && r < Count && Steps <= Count; r = Rows[r].Parent, ++Steps)
        if (r == Row)
            return true;
    return false;
}

} // namespace

TNoteFoldClock::TNoteFoldClock(std::function<qint64()> Now) : FNow(Now ? std::move(Now) : foldClockMs)
{
}

void TNoteFoldClock::Folded()
{
    FLast = FNow();
    FHasLast = true;
}

TNoteDoubleClick TNoteFoldClock::DoubleClick(int RowKind, bool FocusedTreeReadOnly)
{
    // A section toggles at once and leaves the quiet time untouched.
    if (NoteRowIsSection(RowKind))
        return ndcToggleSection;
    const qint64 Now = FNow();
    TNoteDoubleClick Result = ndcNothing;
    // FHasLast lets the first double click through, whatever the clock shows.
    if (!FHasLast || Now - FLast >= QuietMs) {
        if (RowKind >= 0)
            Result = ndcEditSelected;
        else if (!FocusedTreeReadOnly)
            Result = ndcAddToRoot;
    }
    // A double click that was ignored also restarts the quiet time, so a quick series of them
    // gives at most one action.
    FLast = Now;
    FHasLast = true;
    return Result;
}

QRect NoteSectionGlyphRect(const QRect &Row, double Scale)
{
    const int Left = Row.left() + scaled(25 - 10, Scale);
    // Top plus height is used because QRect::bottom() lies one pixel higher. A row at 0, 0 with
    // height 40 and scale 1 gives a glyph at 15, 19 of size 16.
    const int Bottom = Row.top() + Row.height() - scaled(5, Scale);
    const int Size = scaled(16, Scale);
    return QRect(Left, Bottom - Size, Size, Size);
}

TNoteClick NoteClickAction(int RowKind, const QRect &Row, const QPoint &Point, bool OnExpandButton,
                           const QRect &FavoriteStar, bool RowIsFocused, double Scale)
{
    if (RowKind < 0)
        return nclNothing;
    if (NoteRowIsSection(RowKind))
        return !OnExpandButton && NoteSectionGlyphRect(Row, Scale).contains(Point) ? nclToggleSection
                                                                                   : nclNothing;
    if (NoteRowIsAddNew(RowKind))
        return nclNothing;
    // Tested before the focus, so a click on the star of the focused row doesn't open the link. A
    // row without a star can pass an invalid rectangle.
    if (FavoriteStar.isValid() && FavoriteStar.contains(Point))
        return nclToggleFavorite;
    return RowIsFocused ? nclOpenLink : nclNothing;
}

bool NoteFavoriteToggleRebuilds(int FilterType)
{
    return FilterType == nqfFavorites;
}

TNoteHint NoteHintAt(int RowKind, bool OverStaticText, bool ShowSubCount, bool InFavoriteStar, bool Favorite)
{
    if (RowKind < 0 || NoteRowIsSection(RowKind))
        return nhtNone;
    // The count hint wins over the star; static text without a count falls through to the star or
    // title hint.
    if (OverStaticText && ShowSubCount)
        return nhtSubCount;
    if (InFavoriteStar)
        return Favorite ? nhtUnfavorite : nhtMakeFavorite;
    return nhtTitle;
}

int NoteHintTextNumber(TNoteHint Hint)
{
    switch (Hint) {
    case nhtSubCount:
        return 971;
    case nhtMakeFavorite:
        return 6166;
    case nhtUnfavorite:
        return 6167;
    default:
        return 0;
    }
}

int NoteTitleEditorMinHeight(int FontSize)
{
    if (FontSize <= 11)
        return 24;
    if (FontSize <= 17)
        return 34;
    return 44;
}

bool NoteDropAccepted(const std::vector<TNoteDragRow> &Rows, int DropRow, TNoteDropMode Mode, int FilterType,
                      bool FocusedTreeReadOnly, bool Copy)
{
    const int Count = static_cast<int>(Rows.size());
    const bool OnEmptySpace = DropRow < 0 || DropRow >= Count || Mode == ndmNowhere;
    // With sections in the list, a drop is possible only on empty space.
    if (NoteFilterHasSections(FilterType) && !OnEmptySpace)
        return false;
    if (FocusedTreeReadOnly)
        return false;
    // A copy leaves the dragged notes where they are, so the checks on each selected row concern
    // moves only.
    if (Copy)
        return true;
    const bool OntoRow = !OnEmptySpace && Mode == ndmOn;
    const int DropParent = OnEmptySpace ? -1 : Rows[DropRow].Parent;
    for (int r = 0; r < Count; ++r) {
        const TNoteDragRow &Row = Rows[r];
        if (!Row.Selected)
            continue;
        // A note can't go onto, above or below itself or one of its descendants, since it could
        // become its own ancestor.
        if (!OnEmptySpace && isAncestorOrSelf(Rows, r, DropRow))
            return false;
        const bool ParentSelected = Row.Parent >= 0 && Row.Parent < Count && Rows[Row.Parent].Selected;
        const bool KeepsParent = !OntoRow && Row.Parent == DropParent;
        // A note without write access may come along when its parent is selected too, or change
        // its place under the same parent. At the root it can be dropped above another root row,
        // but not onto it.
        if (!Row.Writable && !ParentSelected && !KeepsParent)
            return false;
    }
    return true;
}

bool NotePageDropAccepted(int FilterType, qint64 DropRowNoteID, qint64 PageNoteID, bool Copy)
{
    // Id 0 means the drop hit no note. On a note, a page can't be moved to the note it already
    // belongs to, but it can be copied there.
    if (DropRowNoteID == 0)
        return !NoteFilterHasSections(FilterType);
    return DropRowNoteID != PageNoteID || Copy;
}

TNoteDropPlace NoteDropPlace(const std::vector<TNoteDragRow> &Rows, int DropRow, TNoteDropMode Mode)
{
    const int Count = static_cast<int>(Rows.size());
    if (DropRow < 0 || DropRow >= Count || Mode == ndmNowhere)
        return {-1, natAddChildLast};
    // For row 4 with parent 2, above and below give parent 2, while a drop onto the row gives 4
    // itself.
    switch (Mode) {
    case ndmAbove:
        return {Rows[DropRow].Parent, natInsertBefore};
    case ndmBelow:
        return {Rows[DropRow].Parent, natInsertAfter};
    default:
        return {DropRow, natAddChildLast};
    }
}

std::vector<TNoteMove> NoteDropMoves(const std::vector<TNoteDragged> &Dragged, qint64 NewParentID)
{
    // All ids are gathered first, because a child may stand before its parent in the list.
    QSet<qint64> IDs;
    for (const TNoteDragged &Note : Dragged)
        IDs.insert(Note.ID);
    std::vector<TNoteMove> Moves;
    for (int i = 0; i < static_cast<int>(Dragged.size()); ++i) {
        const TNoteDragged &Note = Dragged[i];
        if (!Note.Writable || Note.ReadOnlyDescendant)
            continue;
        // Keeps a dragged branch together: with new parent 5, note 7 goes under 5 and its dragged
        // child 9 stays under 7. The parent counts as dragged even if it is skipped for lack of
        // write access.
        const bool ParentDragged = Note.ParentID != 0 && IDs.contains(Note.ParentID);
        Moves.push_back({i, ParentDragged ? Note.ParentID : NewParentID});
    }
    return Moves;
}

int NoteDropRowNewIndex(TNoteDropMode Mode, int DropRowPosition)
{
    // Only a drop between rows gives an index; position 3 gives 4 for above and below alike.
    if (DropRowPosition < 0 || (Mode != ndmAbove && Mode != ndmBelow))
        return -1;
    return DropRowPosition + 1;
}

std::vector<int> NoteCopyParents(const std::vector<TNoteCopySource> &Copied)
{
    QHash<qint64, int> CopyOf;
    std::vector<int> Parents;
    Parents.reserve(Copied.size());
    for (int i = 0; i < static_cast<int>(Copied.size()); ++i) {
        // Looks only at copies listed earlier, so parents must come before their children. Ids 4
        // and 6, with 4 the parent of 6, give -1 and 0.
        Parents.push_back(Copied[i].ParentID != 0 ? CopyOf.value(Copied[i].ParentID, -1) : -1);
        CopyOf.insert(Copied[i].ID, i);
    }
    return Parents;
}

int NoteDragScrollDirection(int Y, int ClientHeight, int RowHeight)
{
    // The limit of a third keeps a middle zone without scrolling in a low window: height 90 with
    // rows of 60 gives an edge of 30, so Y from 30 to 60 returns 0.
    const int Edge = std::min(RowHeight, ClientHeight / 3);
    if (Y < Edge)
        return 1;
    if (Y > ClientHeight - Edge)
        return 2;
    return 0;
}

TNoteFileDrop NoteFileDrop(const QStringList &Dropped)
{
    TNoteFileDrop Drop;
    for (const QString &File : Dropped) {
        const QString Lower = File.toLower();
        if (Lower.endsWith(QStringLiteral(".rtf")) || Lower.endsWith(QStringLiteral(".txt")))
            Drop.Files << File;
    }
    // Notice 1 means no file was usable, which includes an empty drop; 2 means some were left out.
    if (Drop.Files.isEmpty())
        Drop.Notice = 1;
    else if (Drop.Files.size() < Dropped.size())
        Drop.Notice = 2;
    return Drop;
}

TNoteFocusAction NoteFocusChanged(int RowKind, bool Loading, qint64 RowNoteID, qint64 WaitingID)
{
    // Comes before the Loading test, so the quick-add row reacts during loading too.
    if (RowKind == nrkAddNewIdle)
        return nfaStartQuickAdd;
    // A section or no row has no note (id 0): showing it empties the page area.
    if (Loading || RowNoteID == WaitingID)
        return nfaNothing;
    return nfaShowNote;
}

} // namespace Notes
