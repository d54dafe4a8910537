// What the note editor window decides without widgets: where its note came from and what of it is
// stored, read-only state and the Delete button, what Delete and closing do, the dates panel's mode
// cycle, the anchor and the title line, and the tag bar beside the title.

#include "modules/notes/core/note_edit_rules.h"

#include <gtest/gtest.h>

using namespace Notes;

namespace {

int sixPerChar(const QString &Text)
{
    return 6 * int(Text.size());
}

QString keep(const QString &Tag)
{
    return Tag;
}

TEST(NoteEditRules, SourceAndWhatIsStored)
{
    struct Case
    {
        TNoteLoadFacts Facts;
        bool ReadOnly;
        TEditedNoteSource Source;
        bool LastViewed, Record, Text, Title, Delete;
    };
    const Case cases[] = {
        // live note: everything, LastViewed included
        {{false, false, true, false, false}, false, TEditedNoteSource::Live, true, true, true, true, true},
        // live but read-only: LastViewed is not stored, nothing can be edited or deleted
        {{false, false, true, false, false}, true, TEditedNoteSource::Live, false, true, true, false, false},
        // history version: nothing is ever written
        {{true, false, true, false, false},
         false,
         TEditedNoteSource::History,
         false,
         false,
         false,
         false,
         false},
        // trashed note: edits are kept, opening it stores nothing
        {{false, true, true, false, false}, false, TEditedNoteSource::Trashed, false, true, true, true, true},
        // trashed page with its live note: only the page may be written, Delete restores it
        {{false, true, false, true, true},
         false,
         TEditedNoteSource::TrashedPageCopy,
         false,
         false,
         true,
         false,
         true},
        // trashed page whose note is gone: nothing is written, nothing to restore into
        {{false, true, false, true, false},
         false,
         TEditedNoteSource::PageWithoutNote,
         false,
         false,
         false,
         false,
         false},
        // an id that is not stored: an empty note carrying it, written only by OK
        {{false, false, false, false, false},
         false,
         TEditedNoteSource::NotStored,
         false,
         true,
         true,
         true,
         true},
        // a page alone outside the trash is not a trashed-page copy
        {{false, false, false, true, true},
         false,
         TEditedNoteSource::NotStored,
         false,
         true,
         true,
         true,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.Source));
        const TEditedNoteSource source = EditedNoteSource(c.Facts);
        EXPECT_EQ(source, c.Source);
        const bool readOnly = NoteEditorReadOnly(source, c.ReadOnly);
        EXPECT_EQ(StoresLastViewed(source, readOnly), c.LastViewed);
        EXPECT_EQ(StoresNoteRecord(source), c.Record);
        EXPECT_EQ(StoresText(source), c.Text);
        EXPECT_EQ(TitleEditable(source, readOnly), c.Title);
        EXPECT_EQ(DeleteEnabled(source, readOnly, false), c.Delete);
    }
    // A note just made from an item can always be thrown away, read-only or not.
    EXPECT_TRUE(DeleteEnabled(TEditedNoteSource::Live, true, true));
    EXPECT_TRUE(NoteEditorReadOnly(TEditedNoteSource::History, false));
    EXPECT_TRUE(NoteEditorReadOnly(TEditedNoteSource::PageWithoutNote, false));
}

TEST(NoteEditRules, DeleteAction)
{
    struct Case
    {
        bool FromItem, Deleted, PageAlone, Shift;
        TNoteDeleteAction Action;
    };
    const Case cases[] = {
        {true, false, false, false, TNoteDeleteAction::DiscardNew},
        {true, false, false, true, TNoteDeleteAction::DiscardNew},
        {false, true, false, false, TNoteDeleteAction::RestoreNote},
        {false, true, false, true, TNoteDeleteAction::RestoreNote},
        {false, true, true, false, TNoteDeleteAction::RestorePage},
        {false, false, false, false, TNoteDeleteAction::ToTrash},
        {false, false, false, true, TNoteDeleteAction::ForGood},
        {false, false, true, true, TNoteDeleteAction::ForGood},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NoteDeleteAction(c.FromItem, c.Deleted, c.PageAlone, c.Shift), c.Action)
            << c.FromItem << c.Deleted << c.PageAlone << c.Shift;
}

TEST(NoteEditRules, CloseQuestion)
{
    struct Case
    {
        bool Modal;
        TNoteCloseResult Result;
        bool Modified;
        bool Asks;
    };
    const Case cases[] = {
        {true, TNoteCloseResult::None, true, true},   {true, TNoteCloseResult::Cancel, true, true},
        {true, TNoteCloseResult::None, false, false}, {true, TNoteCloseResult::OK, true, false},
        {true, TNoteCloseResult::No, true, false},    {true, TNoteCloseResult::Abort, true, false},
        {false, TNoteCloseResult::None, true, false}, {false, TNoteCloseResult::Cancel, true, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AsksBeforeClose(c.Modal, c.Result, c.Modified), c.Asks)
            << c.Modal << int(c.Result) << c.Modified;
}

TEST(NoteEditRules, StatusModeCycle)
{
    const int cases[][2] = {{0, 1}, {1, 2}, {2, 0}, {-1, 1}, {3, 1}, {57, 1}};
    for (const auto &c : cases)
        EXPECT_EQ(NextStatusMode(c[0]), c[1]) << c[0];
    // Three clicks come back to where they started.
    int mode = 1;
    for (int i = 0; i < 3; ++i)
        mode = NextStatusMode(mode);
    EXPECT_EQ(mode, 1);
}

TEST(NoteEditRules, AnchorAndTitle)
{
    const std::pair<const char *, int> anchors[] = {{"12", 12}, {" 7 ", 7}, {"", 0},
                                                    {"x12", 0}, {"-3", 0},  {"4/5", 0}};
    for (const auto &[text, id] : anchors)
        EXPECT_EQ(NoteAnchorID(QString::fromLatin1(text)), id) << text;
    EXPECT_EQ(ShownTitleHTML(QStringLiteral("New note"), QStringLiteral("<b>New note</b>"),
                             QStringLiteral("New note")),
              QString());
    EXPECT_EQ(
        ShownTitleHTML(QStringLiteral("Plans"), QStringLiteral("<b>Plans</b>"), QStringLiteral("New note")),
        QStringLiteral("<b>Plans</b>"));
}

TEST(NoteEditRules, TagBarShrinksToTheTitlesRoomButNotBelowItsFloor)
{
    struct Case
    {
        int Header;
        int Title;
        bool ReadOnly;
        bool CanChoose;
        bool Shrunk;
        int Width; // the bar's width, -1: not checked
    };
    // Tags "alpha", "beta", "gamma": captions 30 + 24 + 30 = 84 px; chips + 12 (+ 15 remove).
    // Writable with add (height 20 -> 25): 42+15 + 36+15 + 42+15 + 25 + 10 = 200.
    const Case cases[] = {
        {1000, 100, false, true, false, 200},
        // room = 400 - 120 = 280: it fits
        {400, 100, false, true, false, 200},
        // room = 300 - 120 = 180: shrunk to the room
        {300, 100, false, true, true, 180},
        // the title takes everything: even empty captions do not fit, the chips keep their frames
        {300, 1000, false, true, true, 116},
        // read-only: no remove buttons, no add, 15 px end: 42 + 36 + 42 + 15 = 135
        {1000, 100, true, true, false, 135},
        // no tag picker: no add button, the bar ends after the last tag
        {1000, 100, false, false, false, 175},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Header * 10000 + c.Title);
        TEditorTagBarInput input;
        input.Strip.HasNote = true;
        input.Strip.ReadOnly = c.ReadOnly;
        input.Strip.Tags = QStringLiteral("gamma, alpha, beta");
        input.Strip.SortTags = true;
        input.Strip.HeaderWidth = c.Header;
        input.Strip.TitleWidth = c.Title;
        input.Strip.AddButtonHeight = 20;
        input.CanChooseTags = c.CanChoose;
        const TTagStripLayout bar = EditorTagBarLayout(input, sixPerChar, keep);
        ASSERT_TRUE(bar.Shown);
        ASSERT_EQ(bar.Chips.size(), 3u);
        EXPECT_EQ(bar.Chips[0].Tag, QStringLiteral("alpha"));
        EXPECT_EQ(bar.Chips[2].Tag, QStringLiteral("gamma"));
        EXPECT_EQ(bar.Shrunk, c.Shrunk);
        EXPECT_EQ(bar.HasAddButton, !c.ReadOnly && c.CanChoose);
        if (c.Width >= 0)
            EXPECT_NEAR(bar.Width, c.Width, 3); // floor() of each shrunk chip loses at most a pixel
        EXPECT_EQ(bar.Left, c.Header - bar.Width);
        if (c.Shrunk) {
            // Every chip gave up the same share of its caption: the longer never get shorter.
            EXPECT_EQ(bar.Chips[0].Width, bar.Chips[2].Width);
            EXPECT_LE(bar.Chips[1].Width, bar.Chips[0].Width);
        }
    }
    // One long tag on a read-only note (120 px caption, chip 132, bar 147): the title would leave
    // 70 px, the floor gives the bar 100, and the chip shrinks to fill exactly that.
    {
        TEditorTagBarInput input;
        input.Strip.HasNote = true;
        input.Strip.ReadOnly = true;
        input.Strip.Tags = QStringLiteral("alphabetic");
        input.Strip.HeaderWidth = 150;
        input.Strip.TitleWidth = 60;
        const TTagStripLayout bar = EditorTagBarLayout(
            input, [](const QString &Text) { return 12 * int(Text.size()); }, keep);
        ASSERT_EQ(bar.Chips.size(), 1u);
        EXPECT_TRUE(bar.Shrunk);
        EXPECT_EQ(bar.Width, 100);
        EXPECT_EQ(bar.Chips[0].Width, 85);
        EXPECT_EQ(bar.Left, 50);
    }
    // A read-only note without tags shows no bar; nor does a writable one without a picker.
    TEditorTagBarInput empty;
    empty.Strip.HasNote = true;
    empty.Strip.ReadOnly = true;
    empty.Strip.HeaderWidth = 500;
    EXPECT_FALSE(EditorTagBarLayout(empty, sixPerChar, keep).Shown);
    empty.Strip.ReadOnly = false;
    EXPECT_FALSE(EditorTagBarLayout(empty, sixPerChar, keep).Shown);
    empty.CanChooseTags = true;
    EXPECT_TRUE(EditorTagBarLayout(empty, sixPerChar, keep).HasAddButton);
}

} // namespace
