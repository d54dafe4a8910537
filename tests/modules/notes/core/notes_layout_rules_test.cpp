// The notes window's arrangement: panes below or beside the notebooks, splitters, the toolbar's
// stored layout, the filter switch and the part colours.

#include "modules/notes/core/notes_layout_rules.h"

#include <gtest/gtest.h>

using namespace Notes;

// Checks the notes window's arrangement rules as plain calculations: rectangles, flags and numbers
// go in, and exact pixels, settings, colours or flags come out, with no window or database
// involved. Table cases run in a loop, where a trace names the failing case because the
// expectations share their lines. The two pane tests feed one input structure to both arrangements
// and check that a stored size is limited before anything is placed by it. The tests share no
// state, so their order does not matter.
TEST(NotesLayoutRules, SplitModeCommands)
{
    // A menu click comes with tag 0 and flips the state. The other clicks pick the mode their tag
    // names, so picking the current mode again changes nothing.
    const struct
    {
        bool fromMenu;
        int tag;
        bool before;
        bool after;
    } cases[] = {
        {true, 0, false, true},
        {true, 0, true, false},
        {false, notesSplitModeBelowTag, false, true},
        {false, notesSplitModeBelowTag, true, true},
        {false, notesSplitModeBesideTag, true, false},
        {false, notesSplitModeBesideTag, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.fromMenu << ' ' << c.tag << ' ' << c.before);
        EXPECT_EQ(BelowListsAfterSplitModeClick(c.fromMenu, c.tag, c.before), c.after);
    }
    EXPECT_TRUE(SplitModeChecked(notesSplitModeBelowTag, true));
    EXPECT_FALSE(SplitModeChecked(notesSplitModeBelowTag, false));
    EXPECT_TRUE(SplitModeChecked(notesSplitModeBesideTag, false));
    EXPECT_FALSE(SplitModeChecked(notesSplitModeBesideTag, true));
}

TEST(NotesLayoutRules, PanesBelowTheNotebooks)
{
    TNotesPanesInput input;
    input.BelowLists = true;
    input.TreesPan = QRect(0, 40, 250, 600);
    input.NotesPan = QRect(253, 0, 700, 640);
    // The pane is 600 high and the splitter takes 3 of it, so a stored height is held between 0
    // and 597: 2000 becomes 597 and -5 becomes 0.
    const struct
    {
        int stored;
        int treesHeight;
    } cases[] = {{280, 280}, {0, 0}, {597, 597}, {2000, 597}, {-5, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        input.NotesTreesHeight = c.stored;
        input.NotesWidth = 123; // not used in this arrangement
        const TNotesPanesLayout layout = NotesPanesLayout(input);
        EXPECT_EQ(layout.TreesVT, QRect(0, 40, 250, c.treesHeight));
        EXPECT_EQ(layout.Splitter1, QRect(0, 40 + c.treesHeight, 250, 3));
        // For 280 the notebooks take rows 40 to 319, the splitter 320 to 322, and the notes start
        // at 323 with 317 rows left; the three heights add up to 600 again.
        EXPECT_EQ(layout.Notes2Pan, QRect(0, 43 + c.treesHeight, 250, 597 - c.treesHeight));
        EXPECT_EQ(layout.PagesArea, input.NotesPan);
        EXPECT_TRUE(layout.Splitter1Horizontal);
        // The setting carries the limited height, not the stored one, so 2000 would be written
        // back as 597.
        EXPECT_EQ(NotesPaneSetting(true, layout),
                  (TNotesPaneSetting{QStringLiteral("NotesTreesHeight"), c.treesHeight}));
    }
}

TEST(NotesLayoutRules, PanesBesideTheNotebooks)
{
    TNotesPanesInput input;
    input.TreesPan = QRect(0, 40, 250, 600);
    input.NotesPan = QRect(253, 0, 700, 640);
    // The splitter's 3 come off the width of 700 here, which makes 697 the limit that 5000 is cut
    // to.
    const struct
    {
        int stored;
        int notesWidth;
    } cases[] = {{280, 280}, {0, 0}, {697, 697}, {5000, 697}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        input.NotesWidth = c.stored;
        input.NotesTreesHeight = 77; // not used in this arrangement
        const TNotesPanesLayout layout = NotesPanesLayout(input);
        EXPECT_EQ(layout.TreesVT, input.TreesPan);
        EXPECT_EQ(layout.Notes2Pan, QRect(253, 0, c.notesWidth, 640));
        EXPECT_EQ(layout.Splitter1, QRect(253 + c.notesWidth, 0, 3, 640));
        // For 280 the list ends at x 532, the splitter covers 533 to 535 and the pages start at
        // 536 with 417 left.
        EXPECT_EQ(layout.PagesArea, QRect(256 + c.notesWidth, 0, 697 - c.notesWidth, 640));
        EXPECT_FALSE(layout.Splitter1Horizontal);
        EXPECT_EQ(NotesPaneSetting(false, layout),
                  (TNotesPaneSetting{QStringLiteral("NotesWidth"), c.notesWidth}));
    }
}

TEST(NotesLayoutRules, SplitterLines)
{
    // QRect counts its right and bottom edges as inside, so this splitter ends at x 13 and y 119.
    const QRect splitter(10, 20, 4, 100);
    EXPECT_EQ(Splitter1Line(splitter, true), QLine(10, 20, 13, 20));
    EXPECT_EQ(Splitter1Line(splitter, false), QLine(13, 20, 13, 119));

    const TSplitter2Paint beside = Splitter2Paint(splitter, false, 60);
    EXPECT_EQ(beside.Lines, (std::vector<QLine>{QLine(10, 20, 13, 20), QLine(13, 20, 13, 119)}));
    EXPECT_TRUE(beside.WindowFill.isNull());

    // The pane ends at row 60, so the extra line lies on row 61 and the fill covers the 59 rows
    // from there to 119.
    const TSplitter2Paint below = Splitter2Paint(splitter, true, 60);
    EXPECT_EQ(below.Lines,
              (std::vector<QLine>{QLine(10, 20, 13, 20), QLine(13, 20, 13, 119), QLine(10, 61, 13, 61)}));
    EXPECT_EQ(below.WindowFill, QRect(10, 61, 4, 59));

    // After row 119 nothing of the splitter is left, so both the extra line and the fill drop out.
    const TSplitter2Paint paneFillsAll = Splitter2Paint(splitter, true, 119);
    EXPECT_EQ(paneFillsAll.Lines.size(), 2u);
    EXPECT_TRUE(paneFillsAll.WindowFill.isNull());

    EXPECT_EQ(Splitter2Left(253), 252);
}

TEST(NotesLayoutRules, ToolbarLayout)
{
    // The default layout is stored as an empty string; a changed one is stored as it is.
    EXPECT_EQ(StoredToolbarLayout(notesDefaultToolbarLayout), QString());
    EXPECT_EQ(StoredToolbarLayout(QStringLiteral("-413,-415")), QStringLiteral("-413,-415"));
    // Only the sign counts, and zero goes with the positive side.
    EXPECT_EQ(HiddenGroupIndex(-4), -999);
    EXPECT_EQ(HiddenGroupIndex(3), 999);
    EXPECT_EQ(HiddenGroupIndex(0), 999);
    const struct
    {
        int index;
        bool separator;
        bool removable;
    } cases[] = {{0, false, false}, {1, true, false}, {2, false, true},
                 {3, true, false},  {7, false, true}, {-1, false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(ToolbarItemRemovable(c.index, c.separator), c.removable);
    }
}

TEST(NotesLayoutRules, FilterSwitch)
{
    // Turning the filter on keeps a hidden value of 5 but resets 15 to 0; turning it off from 15
    // resets it too.
    const struct
    {
        TFilterSwitch before;
        TFilterSwitch after;
    } cases[] = {
        {{true, 0}, {false, 0}}, {{false, 0}, {true, 0}},  {{false, 15}, {true, 0}},
        {{false, 5}, {true, 5}}, {{true, 15}, {false, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.before.Filter << ' ' << c.before.FiltersHidden);
        EXPECT_EQ(ViewNotesFilterSwitch(c.before), c.after);
    }
}

TEST(NotesLayoutRules, PartColours)
{
    EXPECT_EQ(NotesPartColor(TNotesColorPart::PathFrame, true), clSystemColor);
    EXPECT_EQ(NotesPartColor(TNotesColorPart::PathFrame, false), TColor(0xE0E0E0));
    EXPECT_EQ(NotesPartColor(TNotesColorPart::CustomizedBar, true), TColor(0x67D0EE));
    EXPECT_EQ(NotesPartColor(TNotesColorPart::CustomizedBar, false), clSystemColor | 0x18);
    EXPECT_EQ(NotesPartColor(TNotesColorPart::NotebooksPane, true), TColor(0x141414));
    EXPECT_EQ(NotesPartColor(TNotesColorPart::NotebooksPane, false), TColor(0xF1F2F3));
}
