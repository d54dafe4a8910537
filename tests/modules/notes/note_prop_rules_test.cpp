// The note properties dialog's decisions as tables: the access entries, the lock of a read-only or
// foreign note, the notebooks offered and where a click on an account lands, the parent kept or
// dropped with its caption, the values OK gives the note, and tags typed in the title.

#include "modules/notes/core/note_prop_rules.h"

#include <gtest/gtest.h>

using namespace Notes;

namespace {

// All 64 bits set. As a remembered access mask it behaves like 0 in the cases below: by itself it
// brings up no custom entry, while a partial mask such as 0x6 or 0x2 does.
constexpr quint64 everybody = ~quint64(0);

TEST(NotePropRulesTest, StatusEntries)
{
    struct Case
    {
        const char *name;
        // Filled by position: the note's current status, the remembered access mask, multi-user
        // mode, and whether the note belongs to someone else.
        TNoteStatusInput in;
        std::vector<int> entries;
        // A position in entries, not an nse value: a custom note in multi-user mode expects 2, the
        // third of its four rows.
        int selected;
    };
    // Public and private open the list in each case. Custom follows when the note is custom
    // already or the mask is partial, and change access closes the list when multi-user is set and
    // the note is not foreign. So {nseCustom, 0x2, true, false} gives all four entries.
    const Case cases[] = {
        {"public note, nothing remembered", {nsePublic, everybody, false, false}, {nsePublic, nsePrivate}, 0},
        {"private note, private remembered", {nsePrivate, 0, false, false}, {nsePublic, nsePrivate}, 1},
        {"custom note keeps its entry",
         {nseCustom, everybody, false, false},
         {nsePublic, nsePrivate, nseCustom},
         2},
        {"a remembered mask offers custom",
         {nsePublic, 0x6, false, false},
         {nsePublic, nsePrivate, nseCustom},
         0},
        {"multi-user, writable: change access last",
         {nsePrivate, everybody, true, false},
         {nsePublic, nsePrivate, nseChangeAccess},
         1},
        {"multi-user, custom, writable",
         {nseCustom, 0x2, true, false},
         {nsePublic, nsePrivate, nseCustom, nseChangeAccess},
         2},
        {"multi-user, foreign note: no change access",
         {nsePublic, everybody, true, true},
         {nsePublic, nsePrivate},
         0},
        {"single user never offers change access",
         {nsePublic, 0x2, false, false},
         {nsePublic, nsePrivate, nseCustom},
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TNoteStatusEntries got = NoteStatusEntries(c.in);
        EXPECT_EQ(got.Entries, c.entries);
        EXPECT_EQ(got.Selected, c.selected);
    }
    // Custom is the one entry answered with true. Public and private give false although
    // NotePropStoreOf does store a status for them, so the two functions answer different
    // questions.
    EXPECT_TRUE(NoteStatusChoiceSetsAccess(nseCustom));
    for (const int entry : {nsePublic, nsePrivate, nseChangeAccess, nseNone})
        EXPECT_FALSE(NoteStatusChoiceSetsAccess(entry)) << entry;
}

TEST(NotePropRulesTest, Lock)
{
    struct Case
    {
        bool ticked, multiUser, networkReadOnly;
        // Three flags by position, true meaning usable. The middle one is the read-only box
        // itself: it stays on for a ticked single-user note, or the tick could not be taken back.
        TNotePropLock lock;
    };
    // networkReadOnly outranks the other two inputs: with it all three flags are false, whatever
    // the tick. Without it a tick locks in single-user mode alone.
    const Case cases[] = {
        {false, false, false, {true, true, true}},
        {true, false, false, {false, true, false}}, // locked, but the box can switch it off again
        {true, true, false, {true, true, true}},    // a mark for the others in multi-user mode
        {false, true, true, {false, false, false}}, // someone else's note
        {true, true, true, {false, false, false}},
        {false, false, true, {false, false, false}}, // a history version
    };
    for (const Case &c : cases) {
        // These rows have no name, so the trace runs the three inputs together; the second row
        // reads "truefalsefalse".
        SCOPED_TRACE(testing::Message() << c.ticked << c.multiUser << c.networkReadOnly);
        EXPECT_EQ(NotePropLockOf(c.ticked, c.multiUser, c.networkReadOnly), c.lock);
    }
}

TEST(NotePropRulesTest, NotebooksOffered)
{
    // Account 9 has no notebook, so its header must not appear in any result.
    const std::vector<TNotePropAccount> accounts = {{1, "Local"}, {7, "Cloud"}, {9, "Empty"}};
    // The order is mixed on purpose: notebook 10 of account 7 stands first, yet Local's notebooks
    // must lead the result because the account list decides. Notebook 15 names account 42, which
    // is not in the list, and is left out.
    const std::vector<TNotePropNotebook> notebooks = {
        {10, 7, "Shared", 0xFF, false}, {11, 1, "Home", 0, false}, {12, 1, "Locked", 0, true},
        {13, 7, "Foreign", 0, true},    {14, 1, "Work", 5, false}, {15, 42, "Orphan", 0, false},
    };
    struct Case
    {
        const char *name;
        qint64 current;
        std::vector<TNotePropListEntry> entries;
        // Header rows count too: notebook 14 sits behind "Local" and "Home", so its index is 2.
        int selected;
    };
    // An entry with id 0 is an account header. The third value is the notebook's colour, handed
    // through unchanged (0xFF, 5), and 0 for a header.
    const std::vector<TNotePropListEntry> writable = {
        {0, "Local", 0}, {11, "Home", 0}, {14, "Work", 5}, {0, "Cloud", 0}, {10, "Shared", 0xFF}};
    // A read-only notebook is offered when the note already lives in it: with current 12 "Locked"
    // appears at index 2 while 13, "Foreign", stays out. An id that is not found falls back to
    // index 1, since index 0 is a header and cannot hold a note.
    const Case cases[] = {
        {"writable ones in account order", 14, writable, 2},
        {"the note's read-only notebook is offered too",
         12,
         {{0, "Local", 0},
          {11, "Home", 0},
          {12, "Locked", 0},
          {14, "Work", 5},
          {0, "Cloud", 0},
          {10, "Shared", 0xFF}},
         2},
        {"unknown notebook: the first one", 99, writable, 1},
        {"new note without notebook: the first one", 0, writable, 1},
        {"a notebook of another account", 10, writable, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TNotePropNotebookList got = NotePropNotebookEntries(accounts, notebooks, c.current);
        EXPECT_EQ(got.Entries, c.entries);
        EXPECT_EQ(got.Selected, c.selected);
    }
    // Without notebooks no header is listed either, so the result equals a default-constructed
    // list.
    EXPECT_EQ(NotePropNotebookEntries(accounts, {}, 3), TNotePropNotebookList{});
}

TEST(NotePropRulesTest, NotebookRowChosen)
{
    // Rows 0, 2 and 4 are headers (id 0); rows 1 and 3 are the notebooks that may be chosen.
    const std::vector<TNotePropListEntry> entries = {
        {0, "Local", 0}, {11, "Home", 0}, {0, "Cloud", 0}, {10, "Shared", 0}, {0, "Trailing", 0}};
    struct Case
    {
        int row, previous, chosen;
    };
    // Traced: a click on row 2, "Cloud", lands on 3 below it. Row 4 has nothing after it, so the
    // previous 3 stays. Rows -1 and 9 lie outside the list and must not be used as an index.
    const Case cases[] = {
        {1, 3, 1},  {3, 1, 3}, // a notebook row stays
        {0, 3, 1},  {2, 1, 3}, // an account header passes to the notebook below
        {4, 3, 3},             // a header with nothing below keeps the previous choice
        {-1, 1, 1}, {9, 3, 3}, // no row
    };
    for (const Case &c : cases)
        EXPECT_EQ(NotePropNotebookRowChosen(entries, c.row, c.previous), c.chosen)
            << c.row << " " << c.previous;
}

TEST(NotePropRulesTest, ParentCaption)
{
    struct Case
    {
        const char *name;
        // Filled by position: the parent's id, whether it was found, its notebook and its title,
        // then the notebook chosen in the dialog and whether the note is stored already.
        TNoteParentInput in;
        TNoteParentCaption caption;
    };
    // The caption is either a text id or the parent's own title, never both. A parent survives
    // when it was found and its notebook equals the chosen one: 5 and 5 keeps 77, 5 and 6 drops it
    // to 0. The text for a new note appears just when there was no parent to begin with; a dropped
    // one gives the "no parent" text even on a new note.
    const Case cases[] = {
        {"new note without parent", {0, false, 0, {}, 5, false}, {0, notePropTextParentNew, {}}},
        {"stored note without parent", {0, false, 0, {}, 5, true}, {0, notePropTextNoParent, {}}},
        {"parent in the chosen notebook", {77, true, 5, "Projects", 5, true}, {77, 0, "Projects"}},
        {"parent in the chosen notebook, new note", {77, true, 5, "Projects", 5, false}, {77, 0, "Projects"}},
        {"notebook changed: parent dropped",
         {77, true, 5, "Projects", 6, true},
         {0, notePropTextNoParent, {}}},
        {"dropped on a new note too", {77, true, 5, "Projects", 6, false}, {0, notePropTextNoParent, {}}},
        {"parent gone", {77, false, 0, {}, 5, true}, {0, notePropTextNoParent, {}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NoteParentCaption(c.in), c.caption);
    }
}

TEST(NotePropRulesTest, WhatOkStores)
{
    struct Case
    {
        const char *name;
        TNotePropOkInput in;
        TNotePropStore store;
    };
    // Public and private are stored as a status; custom, change access and no entry give nullopt,
    // so OK leaves the stored access alone. The remember flag is set for the private note on a
    // server. Tags are joined with commas, and one with a blank in it is quoted: x y becomes "x y"
    // with its quotes.
    const Case cases[] = {
        {"public on a local file",
         {"<b>T</b>", 3, nsePublic, false, false, 5, 0, {"a", "b"}},
         {"<b>T</b>", 3, nsePublic, false, 5, 0, false, "a,b"}},
        {"private on a server is remembered for new items",
         {"T", -1, nsePrivate, true, true, 5, 8, {}},
         {"T", -1, nsePrivate, true, 5, 8, true, ""}},
        {"custom keeps the access chosen in the box",
         {"T", 101, nseCustom, true, false, 6, 0, {"x y"}},
         {"T", 101, std::nullopt, false, 6, 0, false, "\"x y\""}},
        {"change access changes nothing",
         {"T", 0, nseChangeAccess, true, false, 6, 2, {}},
         {"T", 0, std::nullopt, false, 6, 2, false, ""}},
        {"no entry chosen",
         {"T", 0, nseNone, false, true, 0, 0, {}},
         {"T", 0, std::nullopt, false, 0, 0, true, ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NotePropStoreOf(c.in), c.store);
    }
}

TEST(NotePropRulesTest, TagsTypedInTheTitle)
{
    // NotePropAddTag returns the tag's index in the list, whether it was found or appended.
    QStringList tags = {"Work", "home"};
    EXPECT_EQ(NotePropAddTag(tags, "work"), 0); // there already, in another case
    EXPECT_EQ(NotePropAddTag(tags, "HOME"), 1);
    // Blanks around the tag are cut before it is stored; the new tag goes to the end, index 2.
    EXPECT_EQ(NotePropAddTag(tags, " travel "), 2);
    // Nothing is left to add, so the answer is -1 and the list stays as it was.
    EXPECT_EQ(NotePropAddTag(tags, ""), -1);
    EXPECT_EQ(NotePropAddTag(tags, "  "), -1);
    // Earlier hits in another case did not replace the spelling: "Work" and "home" are unchanged.
    EXPECT_EQ(tags, (QStringList{"Work", "home", "travel"}));
}

} // namespace
