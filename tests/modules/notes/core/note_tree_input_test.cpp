// What the note tree does with clicks, double clicks, hints, drags and dropped files.

#include "modules/notes/core/note_tree_input.h"

#include "modules/notes/core/note_tree_rules.h"

#include <gtest/gtest.h>

using namespace Notes;

namespace {

constexpr int section0 = nrkSectionBase;

} // namespace

TEST(NoteTreeDoubleClick, AFoldKeepsTheNextSecondQuiet)
{
    qint64 Now = 50000;
    TNoteFoldClock Clock([&] { return Now; });
    // Nothing folded yet: a double click opens the selected notes at once.
    EXPECT_EQ(Clock.DoubleClick(nrkNote, false), ndcEditSelected);
    Now += 1000;
    Clock.Folded();
    Now += 999;
    EXPECT_EQ(Clock.DoubleClick(nrkNote, false), ndcNothing);
    // That double click counts as the last one: the quiet second starts again.
    Now += 999;
    EXPECT_EQ(Clock.DoubleClick(-1, false), ndcNothing);
    Now += 1000;
    EXPECT_EQ(Clock.DoubleClick(-1, false), ndcAddToRoot);
    Now += 1000;
    EXPECT_EQ(Clock.DoubleClick(-1, true), ndcNothing); // read-only notebook: no new note
    // A section row toggles whenever.
    Clock.Folded();
    EXPECT_EQ(Clock.DoubleClick(section0 + 3, false), ndcToggleSection);
    EXPECT_EQ(Clock.DoubleClick(nrkSectionOther2, false), ndcToggleSection);
}

TEST(NoteTreeClick, ActionByRowAndPoint)
{
    const QRect Row(0, 40, 300, 30);
    const QRect Glyph = NoteSectionGlyphRect(Row);
    EXPECT_EQ(Glyph, QRect(15, 49, 16, 16)); // 16 px up from 5 px above the row's bottom
    EXPECT_EQ(NoteSectionGlyphRect(Row, 2.0), QRect(30, 28, 32, 32));
    const QRect Star(250, 45, 16, 20);
    struct Case
    {
        int Kind;
        QPoint Point;
        bool OnButton;
        bool Focused;
        TNoteClick Expected;
    };
    const Case Cases[] = {
        {section0, QPoint(20, 55), false, false, nclToggleSection},
        {section0, QPoint(20, 55), true, false, nclNothing},  // the tree's own button folds
        {section0, QPoint(100, 55), false, true, nclNothing}, // beside the glyph
        {section0, QPoint(20, 66), false, false, nclNothing}, // below it
        {nrkNote, QPoint(255, 50), false, false, nclToggleFavorite},
        {nrkNote, QPoint(255, 50), false, true, nclToggleFavorite},
        {nrkNote, QPoint(100, 50), false, true, nclOpenLink},
        {nrkNote, QPoint(100, 50), false, false, nclNothing},
        {nrkAddNewIdle, QPoint(255, 50), false, true, nclNothing},
        {-1, QPoint(20, 55), false, false, nclNothing},
    };
    for (size_t c = 0; c < std::size(Cases); ++c)
        EXPECT_EQ(
            NoteClickAction(Cases[c].Kind, Row, Cases[c].Point, Cases[c].OnButton, Star, Cases[c].Focused),
            Cases[c].Expected)
            << c;
    // No star painted (the mouse is elsewhere): no favourite toggle.
    EXPECT_EQ(NoteClickAction(nrkNote, Row, QPoint(255, 50), false, QRect(), true), nclOpenLink);
    EXPECT_TRUE(NoteFavoriteToggleRebuilds(nqfFavorites));
    EXPECT_FALSE(NoteFavoriteToggleRebuilds(nqfAll));
    EXPECT_FALSE(NoteFavoriteToggleRebuilds(nqfNotebooks));
}

TEST(NoteTreeHints, HintByPlace)
{
    struct Case
    {
        int Kind;
        bool OverStatic, ShowSubCount, InStar, Favorite;
        TNoteHint Expected;
        int Text;
    };
    const Case Cases[] = {
        {-1, false, false, false, false, nhtNone, 0},
        {section0, true, true, true, false, nhtNone, 0},
        {nrkNote, true, true, true, false, nhtSubCount, 971},
        {nrkNote, true, false, true, false, nhtMakeFavorite, 6166},
        {nrkNote, false, true, true, true, nhtUnfavorite, 6167},
        {nrkNote, false, true, false, true, nhtTitle, 0},
    };
    for (size_t c = 0; c < std::size(Cases); ++c) {
        const Case &C = Cases[c];
        const TNoteHint Hint = NoteHintAt(C.Kind, C.OverStatic, C.ShowSubCount, C.InStar, C.Favorite);
        EXPECT_EQ(Hint, C.Expected) << c;
        EXPECT_EQ(NoteHintTextNumber(Hint), C.Text) << c;
    }
}

TEST(NoteTreeTitleEditor, LeastHeightByFontSize)
{
    const std::pair<int, int> Cases[] = {{8, 24}, {11, 24}, {12, 34}, {17, 34}, {18, 44}, {30, 44}};
    for (const auto &[Size, Height] : Cases)
        EXPECT_EQ(NoteTitleEditorMinHeight(Size), Height) << Size;
}

// Rows: 0 A (selected?), 1 A1 (child of A), 2 A1a (child of A1), 3 B, 4 B1 (child of B), 5 C.
class NoteTreeDrop : public ::testing::Test
{
protected:
    std::vector<TNoteDragRow> Rows = {{-1}, {0}, {1}, {-1}, {3}, {-1}};
    void select(std::initializer_list<int> Selected)
    {
        for (TNoteDragRow &R : Rows)
            R.Selected = false;
        for (int r : Selected)
            Rows[r].Selected = true;
    }
    bool accepted(int DropRow, TNoteDropMode Mode, int FilterType = nqfNotebooks, bool ReadOnly = false,
                  bool Copy = false)
    {
        return NoteDropAccepted(Rows, DropRow, Mode, FilterType, ReadOnly, Copy);
    }
};

TEST_F(NoteTreeDrop, OntoItselfOrItsDescendantsIsRefused)
{
    select({0});
    EXPECT_FALSE(accepted(0, ndmOn));
    EXPECT_FALSE(accepted(2, ndmOn));    // a grandchild
    EXPECT_FALSE(accepted(1, ndmBelow)); // beside its own child is still inside itself
    EXPECT_TRUE(accepted(3, ndmOn));
    EXPECT_TRUE(accepted(4, ndmAbove));
    EXPECT_TRUE(accepted(-1, ndmNowhere));
    // A copy goes anywhere.
    EXPECT_TRUE(accepted(2, ndmOn, nqfNotebooks, false, true));
}

TEST_F(NoteTreeDrop, ReadOnlyNotesMoveOnlyWithTheirParentOrKeepingIt)
{
    Rows[4].Writable = false; // B1
    select({4});
    EXPECT_FALSE(accepted(5, ndmOn));                           // a new parent
    EXPECT_FALSE(accepted(0, ndmBelow));                        // another level
    EXPECT_TRUE(accepted(3, ndmOn, nqfNotebooks, false, true)); // copying it is fine
    // Moved with its parent.
    select({3, 4});
    EXPECT_TRUE(accepted(5, ndmOn));
    // Among its own siblings it keeps its parent: a top-level read-only note between top rows.
    Rows[5].Writable = false;
    select({5});
    EXPECT_TRUE(accepted(0, ndmAbove));
    EXPECT_TRUE(accepted(-1, ndmNowhere)); // empty space: the top level, its own
    EXPECT_FALSE(accepted(3, ndmOn));      // onto a row changes the parent
}

TEST_F(NoteTreeDrop, SectionFiltersAndReadOnlyNotebooks)
{
    select({5});
    EXPECT_FALSE(accepted(0, ndmOn, nqfViewed));
    EXPECT_FALSE(accepted(0, ndmAbove, nqfChanged));
    EXPECT_TRUE(accepted(-1, ndmNowhere, nqfViewed));
    EXPECT_TRUE(accepted(0, ndmOn, nqfFavorites));
    EXPECT_FALSE(accepted(0, ndmOn, nqfNotebooks, true));
    EXPECT_FALSE(accepted(-1, ndmNowhere, nqfNotebooks, true, true));
}

TEST_F(NoteTreeDrop, PlaceOfTheDroppedNotes)
{
    EXPECT_EQ(NoteDropPlace(Rows, 4, ndmAbove), (TNoteDropPlace{3, natInsertBefore}));
    EXPECT_EQ(NoteDropPlace(Rows, 4, ndmBelow), (TNoteDropPlace{3, natInsertAfter}));
    EXPECT_EQ(NoteDropPlace(Rows, 4, ndmOn), (TNoteDropPlace{4, natAddChildLast}));
    EXPECT_EQ(NoteDropPlace(Rows, 0, ndmAbove), (TNoteDropPlace{-1, natInsertBefore}));
    EXPECT_EQ(NoteDropPlace(Rows, -1, ndmNowhere), (TNoteDropPlace{-1, natAddChildLast}));
}

TEST(NoteTreePageDrop, OntoItsOwnNoteOnlyAsACopy)
{
    EXPECT_FALSE(NotePageDropAccepted(nqfNotebooks, 5, 5, false));
    EXPECT_TRUE(NotePageDropAccepted(nqfNotebooks, 5, 5, true));
    EXPECT_TRUE(NotePageDropAccepted(nqfNotebooks, 6, 5, false));
    EXPECT_TRUE(NotePageDropAccepted(nqfViewed, 6, 5, false)); // onto a row, even with sections
    EXPECT_FALSE(NotePageDropAccepted(nqfViewed, 0, 5, false));
    EXPECT_TRUE(NotePageDropAccepted(nqfAll, 0, 5, false));
}

TEST(NoteTreeDragScroll, EdgesOfTheClient)
{
    // Row height 20 within a tall tree; a short tree takes a third of its height.
    const struct
    {
        int Y, Height, RowHeight, Expected;
    } Cases[] = {{0, 300, 20, 1},   {19, 300, 20, 1}, {20, 300, 20, 0}, {150, 300, 20, 0}, {280, 300, 20, 0},
                 {281, 300, 20, 2}, {9, 30, 20, 1},   {15, 30, 20, 0},  {21, 30, 20, 2}};
    for (const auto &C : Cases)
        EXPECT_EQ(NoteDragScrollDirection(C.Y, C.Height, C.RowHeight), C.Expected) << C.Y << " " << C.Height;
}

TEST(NoteTreeFileDrop, OnlyTextAndRichTextFiles)
{
    struct Case
    {
        QStringList Dropped;
        TNoteFileDrop Expected;
    };
    const Case Cases[] = {
        {{"/a/b.txt", "/a/C.RTF"}, {{"/a/b.txt", "/a/C.RTF"}, 0}},
        {{"/a/b.txt", "/a/c.docx", "/a/d.rtf.bak"}, {{"/a/b.txt"}, 2}},
        {{"/a/c.docx", "/a/txt"}, {{}, 1}},
        {{}, {{}, 1}},
    };
    for (size_t c = 0; c < std::size(Cases); ++c)
        EXPECT_EQ(NoteFileDrop(Cases[c].Dropped), Cases[c].Expected) << c;
}

TEST(NoteTreeFocus, WhatAFocusChangeDoes)
{
    EXPECT_EQ(NoteFocusChanged(nrkAddNewIdle, false, 0, 0), nfaStartQuickAdd);
    EXPECT_EQ(NoteFocusChanged(nrkAddNewIdle, true, 0, 0), nfaStartQuickAdd);
    EXPECT_EQ(NoteFocusChanged(nrkNote, false, 12, 0), nfaShowNote);
    EXPECT_EQ(NoteFocusChanged(nrkNote, false, 12, 12), nfaNothing);  // the note the rebuild selects
    EXPECT_EQ(NoteFocusChanged(nrkNote, true, 12, 0), nfaNothing);    // while loading
    EXPECT_EQ(NoteFocusChanged(section0, false, 0, 12), nfaShowNote); // empties the page area
    EXPECT_EQ(NoteFocusChanged(-1, false, 0, 0), nfaNothing);
}

// Dragged in this order: 10 (top), 11 (child of 10), 12 (read-only), 13 (with a read-only
// sub-note), 14 (child of 99, which is not dragged).
TEST(NoteTreeDropMoves, WhichNotesMoveAndTheirParents)
{
    const std::vector<TNoteDragged> Dragged = {
        {10, 0, true, false}, {11, 10, true, false}, {12, 0, false, false},
        {13, 0, true, true},  {14, 99, true, false},
    };
    EXPECT_EQ(NoteDropMoves(Dragged, 50), (std::vector<TNoteMove>{{0, 50}, {1, 10}, {4, 50}}));
    EXPECT_EQ(NoteDropMoves(Dragged, 0), (std::vector<TNoteMove>{{0, 0}, {1, 10}, {4, 0}}));
    EXPECT_TRUE(NoteDropMoves({}, 5).empty());
}

TEST(NoteTreeDropMoves, TheDropRowsIndexAfterwards)
{
    EXPECT_EQ(NoteDropRowNewIndex(ndmAbove, 3), 4);
    EXPECT_EQ(NoteDropRowNewIndex(ndmBelow, 0), 1);
    EXPECT_EQ(NoteDropRowNewIndex(ndmOn, 3), -1);
    EXPECT_EQ(NoteDropRowNewIndex(ndmNowhere, 3), -1);
    EXPECT_EQ(NoteDropRowNewIndex(ndmAbove, -1), -1);
}

// A parent with two sub-notes and a grandchild, and a note whose parent stays behind: the copies
// keep the dragged shape.
TEST(NoteTreeCopyDrop, CopiesKeepTheShape)
{
    const std::vector<TNoteCopySource> Copied = {{1, 0}, {2, 1}, {3, 1}, {4, 3}, {5, 77}};
    EXPECT_EQ(NoteCopyParents(Copied), (std::vector<int>{-1, 0, 0, 2, -1}));
    // A child listed before its parent (not the view's order) keeps its own parent.
    EXPECT_EQ(NoteCopyParents({{2, 1}, {1, 0}}), (std::vector<int>{-1, -1}));
}
