/*
 * Checks the note editor's decision functions as plain input and output, without a frame or a
 * database. Most tests hold a table of cases and loop over it with EXPECT, so a failing row is
 * reported and the rows after it still run. The tests share nothing but the length of a
 * millisecond and can run in any order. They go from how stored bytes are read, through when a
 * note is taken or saved, to the tab commands, drops, page numbers, colours and search words that
 * result.
 */
#include "ui/richtext/editor/editor_logic.h"

#include "ui/richtext/document/rv_style.h"

#include "app/core/colors.h"

#include <gtest/gtest.h>

namespace {
// Times are counted in days here, so a millisecond is one part in 24 * 60 * 60 * 1000 = 86400000.
constexpr double Ms = 1.0 / 86400000.0;
}

TEST(PageContentKindTest, TheStoredBytesDecideHowAPageIsRead)
{
    // The prefix alone decides: two bytes are needed to count as formatted, and "{\rtf1" makes it
    // RTF even when the rest is damaged. Another digit, as in "{\rtf2", falls back to native.
    const struct
    {
        QByteArray bytes;
        TPageContentKind kind;
    } cases[] = {
        {"", pckPlainText},
        {"{", pckPlainText}, // one byte: no formatted text
        {"{\\", pckNative},
        {"{\\rtf1", pckRTF},
        {"{\\rtf1\\ansi{{{ damaged", pckRTF},
        {"{\\rtf2 not ours", pckNative},
        {"-8\n\x01\x02", pckNative},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PageContentKind(c.bytes), c.kind) << c.bytes.constData();
}

TEST(ChangedLaterTest, OnlyMoreThanOneMillisecondCounts)
{
    // Near 46000 neighbouring doubles lie about 7e-12 days apart, less than a microsecond, so half
    // a millisecond survives the addition and the tolerance is really tested.
    const double base = 46000.5;
    EXPECT_FALSE(ChangedLaterThan(base + 0.5 * Ms, base));
    EXPECT_FALSE(ChangedLaterThan(base, base));
    EXPECT_TRUE(ChangedLaterThan(base + 2 * Ms, base));
    EXPECT_FALSE(ChangedLaterThan(base - 2 * Ms, base));
}

TEST(MustTakeNoteTest, ANoteIsTakenAnewOnlyWhenSomethingChanged)
{
    // The note on show has ID 7. The rows after the first two change one thing at a time against
    // it, so a failing row points to the condition that broke.
    const TShownNote shown{true, 7, 46000.5};
    const struct
    {
        const char *name;
        TShownNote current;
        bool handedIn;
        qint64 id;
        double changed;
        bool force;
        int anchor;
        bool take;
    } cases[] = {
        {"nothing shown", {}, true, 7, 46000.5, false, 0, true},
        {"none handed in", shown, false, 0, 0, false, 0, true},
        {"another note", shown, true, 8, 46000.5, false, 0, true},
        {"same note, unchanged", shown, true, 7, 46000.5, false, 0, false},
        {"same note, 0.5 ms later", shown, true, 7, 46000.5 + 0.5 * Ms, false, 0, false},
        {"same note, 2 ms later", shown, true, 7, 46000.5 + 2 * Ms, false, 0, true},
        {"forced", shown, true, 7, 46000.5, true, 0, true},
        {"an anchor to reveal", shown, true, 7, 46000.5, false, 3, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MustTakeNote(c.current, c.handedIn, c.id, c.changed, c.force, c.anchor), c.take) << c.name;
}

TEST(SaveNoteNeededTest, TableOfStates)
{
    // Fills the fields by name, so the rows below depend on this parameter order and not on the
    // order of the members in TSaveNoteState.
    const auto state = [](bool shown, bool noteMod, int pages, bool editorMod, int tab, bool searchEmpty,
                          qint64 noteSel, qint64 pageSel) {
        TSaveNoteState s;
        s.NoteShown = shown;
        s.NoteModified = noteMod;
        s.PageCount = pages;
        s.EditorModified = editorMod;
        s.TabIndex = tab;
        s.SearchEmpty = searchEmpty;
        s.NoteSelectedTab = noteSel;
        s.SelectedPageID = pageSel;
        return s;
    };
    // A newly selected page counts only with a note shown, more than one page, a valid tab and no
    // search running. Then its ID is stored, as 6 in place of 5; in the other rows 0 stands for no
    // selection to store. Typing needs a save too but leaves the selection at 0, because both IDs
    // are 5.
    const struct
    {
        const char *name;
        TSaveNoteState s;
        bool needed;
        qint64 selected;
    } cases[] = {
        {"no note", state(false, true, 1, true, 0, true, 1, 1), false, 0},
        {"note modified", state(true, true, 0, false, -1, true, 0, 0), true, 0},
        {"nothing changed", state(true, false, 1, false, 0, true, 5, 5), false, 0},
        {"typing", state(true, false, 1, true, 0, true, 5, 5), true, 0},
        {"another page selected", state(true, false, 2, false, 1, true, 5, 6), true, 6},
        {"one page only", state(true, false, 1, false, 0, true, 5, 6), false, 0},
        {"while searching", state(true, false, 2, false, 1, false, 5, 6), false, 0},
        {"no tab", state(true, false, 2, false, -1, true, 5, 6), false, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SaveNoteNeeded(c.s), c.needed) << c.name;
        EXPECT_EQ(SelectedTabToStore(c.s), c.selected) << c.name;
    }
}

TEST(NoteTitleFromTextTest, FirstLineCutAtThirtyCharacters)
{
    // Up to 30 characters stay whole. A longer line keeps its first 27, loses a blank at the cut
    // and gets three dots, so the title never exceeds 30. With 31 characters, "thirty-one
    // characters long text" is cut after the blank behind "long", which leaves 26 characters and
    // the dots. Only the first line counts, even when it is empty.
    const struct
    {
        QString text;
        QString title;
    } cases[] = {
        {"Shopping\r\nmilk", "Shopping"},
        {"  padded line  \nrest", "padded line"},
        {"", ""},
        {"\r\nsecond line", ""},
        {"exactly thirty characters long", "exactly thirty characters long"},
        {"thirty-one characters long text", "thirty-one characters long..."},
        {"a line whose 27th char is a blank here", "a line whose 27th char is a..."},
        {"word word word word word wor d", "word word word word word wor d"},
        {"word word word word word wo  rd more", "word word word word word wo..."},
        {"word word word word word w   d more", "word word word word word w..."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NoteTitleFromText(c.text), c.title) << c.text.toStdString();
}

TEST(NormalizeLoadedStylesTest, SizesAbove200PointsTakeTheBaseSize)
{
    TRVStyle style;
    // Style 0 is the base whose size replaces the oversized ones. A new TRVStyle must hold just
    // this one text style for the two added below to get the indexes 1 and 2.
    style.TextStyles[0].Size = 11;
    TFontInfo big;
    big.Size = 201;
    big.Protection = true;
    TFontInfo limit;
    // 200 is the largest size that is kept; 201 already becomes 11.
    limit.Size = 200;
    style.TextStyles << big << limit;
    NormalizeLoadedStyles(style);
    EXPECT_EQ(style.TextStyles[1].Size, 11);
    EXPECT_EQ(style.TextStyles[2].Size, 200);
    for (const TFontInfo &font : style.TextStyles)
        EXPECT_FALSE(font.Protection);
}

TEST(TabMenuStateTest, CommandsFollowTheRightsAndThePageCount)
{
    // The inputs below are copies of this one with a few fields changed, so each check shows the
    // effect of those fields alone.
    TTabMenuInput writable;
    writable.HasPage = true;
    writable.PageCount = 3;
    const TTabMenuState w = TabMenuState(writable);
    EXPECT_TRUE(w.RenameEnabled && w.ColorEnabled && w.DeleteEnabled && w.CutEnabled);
    EXPECT_TRUE(w.StatusVisible && w.StatusEnabled && w.ReadOnlyEnabled);
    EXPECT_FALSE(w.PasteEnabled);
    EXPECT_FALSE(w.ReadOnlyChecked);

    // The only page of a note can be neither deleted nor cut, as the note would be left without
    // pages.
    TTabMenuInput single = writable;
    single.PageCount = 1;
    EXPECT_FALSE(TabMenuState(single).DeleteEnabled);
    EXPECT_FALSE(TabMenuState(single).CutEnabled);

    // Either source is enough for Paste: notes on the clipboard, or content the editor itself can
    // take.
    TTabMenuInput paste = writable;
    paste.ClipboardHasNotes = true;
    EXPECT_TRUE(TabMenuState(paste).PasteEnabled);
    paste.ClipboardHasNotes = false;
    paste.EditorCanPaste = true;
    EXPECT_TRUE(TabMenuState(paste).PasteEnabled);

    TTabMenuInput own = writable;
    own.PageReadOnly = own.StatusReadOnly = true;
    const TTabMenuState o = TabMenuState(own);
    EXPECT_FALSE(o.RenameEnabled || o.DeleteEnabled || o.StatusVisible || o.PasteEnabled);
    EXPECT_TRUE(o.ReadOnlyEnabled); // the user's own flag can be switched off again
    EXPECT_TRUE(o.ReadOnlyChecked);

    // Unlike the user's own flag, a network lock cannot be lifted from this menu, so the command
    // is disabled as well.
    TTabMenuInput network = writable;
    network.PageReadOnly = network.NetworkReadOnly = true;
    const TTabMenuState n = TabMenuState(network);
    EXPECT_FALSE(n.ReadOnlyEnabled);
    EXPECT_FALSE(n.StatusEnabled);

    // Without a page there is nothing to switch, although no read-only flag is set.
    EXPECT_FALSE(TabMenuState(TTabMenuInput()).ReadOnlyEnabled);
}

TEST(ControlStateTest, LockedPagesAndFramesWithoutPages)
{
    // The inputs are filled by position, so a member added to TControlInput anywhere but at the
    // end shifts the meaning of the rows. The override lifts a page's own read-only flag but not
    // the network's. A frame without a page is locked, yet its editor is not reported as
    // read-only. A read-only note only loses the button for adding pages.
    const struct
    {
        const char *name;
        TControlInput in;
        bool frameEnabled, locked, editorReadOnly, addButton, scale;
    } cases[] = {
        {"no note", {}, false, true, false, false, false},
        {"note without page", {true, false}, false, true, false, true, true},
        {"writable page", {true, true}, true, false, false, true, true},
        {"read-only page", {true, true, true}, true, true, true, true, true},
        {"read-only page, override on", {true, true, true, true}, true, false, false, true, true},
        {"network read-only", {true, true, true, true, true}, true, true, true, true, true},
        {"read-only note", {true, true, false, false, false, true}, true, false, false, false, true},
        {"unreadable content", {true, true, false, false, false, false, true}, true, true, true, true, true},
    };
    for (const auto &c : cases) {
        const TControlState s = ControlState(c.in);
        EXPECT_EQ(s.FrameEnabled, c.frameEnabled) << c.name;
        EXPECT_EQ(s.Locked, c.locked) << c.name;
        EXPECT_EQ(s.EditorReadOnly, c.editorReadOnly) << c.name;
        EXPECT_EQ(s.AddButton, c.addButton) << c.name;
        EXPECT_EQ(s.ScaleEnabled, c.scale) << c.name;
    }
}

TEST(TabDragOverTest, IndicatorAndAcceptance)
{
    // The indicator is the gap between tabs where the page would land, and -1 hides it. Going
    // forward from 0 to 2 it stands behind the target, at 3; going backward from 2 to 0 it stands
    // before it, at 0. Past the tabs with Ctrl it is the tab count, 3. Leaving hides the indicator
    // but still accepts.
    const struct
    {
        const char *name;
        bool own;
        int target, selected, count;
        bool ctrl, leaving;
        bool accept;
        int indicator;
    } cases[] = {
        {"onto itself", true, 1, 1, 3, false, false, false, -1},
        {"onto itself with Ctrl", true, 1, 1, 3, true, false, true, 1},
        {"forward", true, 2, 0, 3, false, false, true, 3},
        {"backward", true, 0, 2, 3, false, false, true, 0},
        {"past the tabs", true, -1, 0, 3, false, false, false, -1},
        {"past the tabs with Ctrl", true, -1, 0, 3, true, false, true, 3},
        {"from elsewhere", false, 1, 0, 3, true, false, false, -1},
        {"leaving", true, 2, 0, 3, false, true, true, -1},
    };
    for (const auto &c : cases) {
        const TTabDragOver s = TabDragOverState(c.own, c.target, c.selected, c.count, c.ctrl, c.leaving);
        EXPECT_EQ(s.Accept, c.accept) << c.name;
        EXPECT_EQ(s.IndicatorPos, c.indicator) << c.name;
    }
}

TEST(RenumberedPageIndexesTest, PagesFromTheMovedOneAreNumberedOn)
{
    // Pages before the given position keep their numbers, and each one from there on gets its
    // predecessor's number plus one. In {4, 7, 1} from position 1 the 4 stays, and 5 and 6 follow.
    // With no predecessor the count starts at 1, and a position past the end changes nothing.
    EXPECT_EQ(RenumberedPageIndexes({5, 0, 1, 2}, 0), QList<int>({1, 2, 3, 4}));
    EXPECT_EQ(RenumberedPageIndexes({0, 1, 3, 2}, 2), QList<int>({0, 1, 2, 3}));
    EXPECT_EQ(RenumberedPageIndexes({4, 7, 1}, 1), QList<int>({4, 5, 6}));
    EXPECT_EQ(RenumberedPageIndexes({4, 7}, 5), QList<int>({4, 7}));
}

TEST(PageColorShownTest, PageThenDefaultThenWindow)
{
    EXPECT_EQ(PageColorShown(0x00FF00, 0x0000FF), 0x00FF00);
    EXPECT_EQ(PageColorShown(clNone, 0x0000FF), 0x0000FF);
    // With neither colour set, clNone itself comes back and no substitute is chosen here.
    EXPECT_EQ(PageColorShown(clNone, clNone), clNone);
}

TEST(SearchWords, TermsOfTheQueryWithAndOrAndNot)
{
    struct Case
    {
        const char *query;
        QStringList words;
    };
    // Words come back in upper case and in query order, without the operators. A quoted phrase
    // stays one entry, and a word after NOT is listed like the others.
    const Case cases[] = {
        {"apple", {"APPLE"}},
        {"apple pear", {"APPLE", "PEAR"}},
        {"apple AND pear", {"APPLE", "PEAR"}},
        {"apple OR pear", {"APPLE", "PEAR"}},
        {"apple NOT pear", {"APPLE", "PEAR"}},
        {"NOT pear", {"PEAR"}},
        {"\"red apple\" pie", {"RED APPLE", "PIE"}},
        {"", {}},
    };
    for (const Case &t : cases)
        EXPECT_EQ(SearchWordsFromQuery(QString::fromUtf8(t.query)), t.words) << t.query;
}
