// The frame around the focused note: the tag strip, the path bar, the history buttons, the search
// label, the customized-view bar and the status bar panels. Texts come from a small language file
// written here, so the expected texts do not depend on the shipped wording.

#include "modules/notes/core/note_header_rules.h"

#include "app/core/language.h"
#include "app/utils/date_texts.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

using namespace Notes;

namespace {

// Six pixels a character: widths follow the text that is measured, not its source.
int textWidth(const QString &Text)
{
    // A fixed width makes every expected position something to work out by hand, independent of
    // installed fonts: "alpha" is 30 px on any machine.
    return 6 * int(Text.size());
}

// Tags longer than six characters keep three and get "...".
QString shortTag(const QString &Tag)
{
    // The shortened form is six characters long itself, so "holidays" becomes "hol..." and
    // measures 36 px, while a six-letter tag such as "gammas" stays whole.
    return Tag.size() > 6 ? Tag.left(3) + QStringLiteral("...") : Tag;
}

// Each test gets its own language file and starts from the same texts. The directory is a member,
// so it outlives TearDown and the file still exists when the languages are reset.
class NoteHeaderRules : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test compares texts
        // against a language that was never loaded.
        ASSERT_TRUE(m_dir.isValid());
        const QString path = m_dir.filePath(QStringLiteral("NoteHeaderTest.lng"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The number before each = is the id under which a text is looked up, and %s and %d take
        // the values. A test that needs another text has to add its id here, and a changed wording
        // must be changed in the expected texts too.
        file.write("[Info]\nLanguageName=NoteHeaderTest\nLanguageID=0409\n\n[Texts]\n"
                   "410=Untitled page\n485=Back to %s\n486=Forward to %s\n209=Find\n244=%d notes\n"
                   "1747=Hits\n1725=Chosen\n518=%d words\n519=%d of %d words\n185=Made\n186=Edited\n"
                   "8841=Nothing\n8842=%d hits\n2004=Narrowed view\n2006=private notes hidden\n");
        // Closing writes out the buffered text; registering the file before that could read it
        // incomplete.
        file.close();
        ActivateLanguage(RegisterLanguageFile(path));
    }
    // The active language is shared by the whole test program, so it must not leak into the tests
    // that run next.
    void TearDown() override { ResetLanguages(); }

private:
    QTemporaryDir m_dir;
};

// A writable note has a remove button on each chip and an add button after them. The default
// widths leave the strip 600 - 100 - 20 = 480 px, far more than the short tag lists need, so a
// test that wants shrinking must narrow the header or widen the title.
TTagStripInput tagInput(const QString &Tags, bool ReadOnly = false)
{
    TTagStripInput input;
    input.HasNote = true;
    input.ReadOnly = ReadOnly;
    input.Tags = Tags;
    input.HeaderWidth = 600;
    input.TitleWidth = 100;
    input.AddButtonHeight = 20;
    return input;
}

// This and the next two helpers pull one property out of all chips, so that a single comparison
// covers number, order and values and a failure prints the whole row.
std::vector<int> chipLefts(const TTagStripLayout &Strip)
{
    std::vector<int> lefts;
    for (const TTagChip &chip : Strip.Chips)
        lefts.push_back(chip.Left);
    return lefts;
}

std::vector<int> chipWidths(const TTagStripLayout &Strip)
{
    std::vector<int> widths;
    for (const TTagChip &chip : Strip.Chips)
        widths.push_back(chip.Width);
    return widths;
}

QStringList chipCaptions(const TTagStripLayout &Strip)
{
    QStringList captions;
    for (const TTagChip &chip : Strip.Chips)
        captions << chip.Caption;
    return captions;
}

} // namespace

TEST_F(NoteHeaderRules, TagStripWithoutShrinking)
{
    // The note has a tag, so only the missing focus can be the reason for an empty strip.
    TTagStripInput noNote = tagInput(QStringLiteral("a"));
    noNote.HasNote = false;
    TTagStripInput sorted = tagInput(QStringLiteral("b, a,, c"));
    sorted.SortTags = true;
    const struct
    {
        const char *name;
        TTagStripInput input;
        bool shown;
        QStringList captions;
        std::vector<int> lefts;
        // "b" gives 6 + 12 + 15 = 33, and each chip starts where the previous one ends: 0, 33, 66,
        // with the add button at 99. In a read-only note "work" is 24 + 12 = 36.
        std::vector<int> widths; // caption + 12, + 15 for the remove button of writable notes
        bool addButton;
        int addLeft;
        // With the 25 px add button at 99 the strip is 99 + 25 + 10 = 134 wide; the read-only pair
        // ends at 72 and makes 72 + 15 = 87.
        int width; // + 10 after the add button, + 15 after a read-only note's last chip
    } cases[] = {
        {"no focused note", noNote, false, {}, {}, {}, false, 0, 0},
        {"read-only without tags: no strip",
         tagInput(QStringLiteral(" , "), true),
         false,
         {},
         {},
         {},
         false,
         0,
         0},
        {"writable without tags: the add button", tagInput(QString()), true, {}, {}, {}, true, 0, 35},
        {"blank parts dropped, order kept",
         tagInput(QStringLiteral("b, a,, c")),
         true,
         {"b", "a", "c"},
         {0, 33, 66},
         {33, 33, 33},
         true,
         99,
         134},
        {"sorted on request", sorted, true, {"a", "b", "c"}, {0, 33, 66}, {33, 33, 33}, true, 99, 134},
        {"read-only: no remove buttons, no add button",
         tagInput(QStringLiteral("work,home"), true),
         true,
         {"work", "home"},
         {0, 36},
         {36, 36},
         false,
         0,
         87},
        {"long tags measured shortened",
         tagInput(QStringLiteral("holidays")),
         true,
         {"hol..."},
         {0},
         {63},
         true,
         63,
         98},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Measuring and shortening are passed in, so the layout needs no window or font. The order
        // matters: "holidays" is shortened first and gives 36 + 27 = 63, where the full tag would
        // give 75.
        const TTagStripLayout strip = TagStripLayout(c.input, textWidth, shortTag);
        EXPECT_EQ(strip.Shown, c.shown);
        EXPECT_EQ(chipCaptions(strip), c.captions);
        EXPECT_EQ(chipLefts(strip), c.lefts);
        EXPECT_EQ(chipWidths(strip), c.widths);
        EXPECT_EQ(strip.HasAddButton, c.addButton);
        // Without an add button its position and width mean nothing, so they are not compared.
        if (c.addButton) {
            EXPECT_EQ(strip.AddLeft, c.addLeft);
            EXPECT_EQ(strip.AddWidth, 25);
        }
        EXPECT_EQ(strip.Width, c.width);
        EXPECT_FALSE(strip.Shrunk);
        // The strip sits against the right edge of the header, so a wider strip starts further
        // left.
        EXPECT_EQ(strip.Left, c.input.HeaderWidth - c.width);
        for (const TTagChip &chip : strip.Chips)
            EXPECT_EQ(chip.Removable, !c.input.ReadOnly) << chip.Tag.toStdString();
    }
}

// Unshrunk, the chips are 30 + 27 = 57 and 24 + 27 = 51, the add button ends at 133 and the strip
// at 143. Only the caption parts, 30 + 24 = 54, are scaled, and each result is rounded down: with
// factor 11 / 54 they become 6 and 4, so the chips are 33 and 31.
TEST_F(NoteHeaderRules, TagStripShrinksToLeaveTheTitleItsRoom)
{
    const struct
    {
        const char *name;
        int headerWidth;
        int titleWidth;
        QString tags;
        bool shrunk;
        std::vector<int> widths;
        int width;
    } cases[] = {
        // Room 480: 143 px fit.
        {"fits beside a short title", 600, 100, QStringLiteral("alpha,beta"), false, {57, 51}, 143},
        // Title needs 270, room is the minimum 100: factor (100 + 54 - 143) / 54.
        {"a long title leaves 100 px", 300, 250, QStringLiteral("alpha,beta"), true, {33, 31}, 99},
        // Room 600 - 470 = 130: factor (130 + 54 - 143) / 54 keeps most of the captions.
        {"room above the minimum", 600, 450, QStringLiteral("alpha,beta"), true, {49, 45}, 129},
        // The add button ends exactly at the room (153 - 20): nothing changes.
        {"exactly at the room's edge", 153, 0, QStringLiteral("alpha,beta"), false, {57, 51}, 143},
        {"one pixel over", 152, 0, QStringLiteral("alpha,beta"), true, {50, 46}, 131},
        // Ten one-letter chips cannot fit in 100 px even without captions: frames only.
        {"captions shrink to nothing, never below", 120, 500, QStringLiteral("a,b,c,d,e,f,g,h,i,j"), true,
         std::vector<int>(10, 27), 305},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TTagStripInput input = tagInput(c.tags);
        input.HeaderWidth = c.headerWidth;
        input.TitleWidth = c.titleWidth;
        // Whether to shrink is decided by the end of the add button, 133, but the factor is taken
        // from the full 143. So one pixel too little gives (132 + 54 - 143) / 54 and takes 12 px
        // off the strip, from 143 to 131. With ten chips the factor would be negative and counts
        // as 0, which leaves 10 * 27 + 35 = 305, wider than the room.
        const TTagStripLayout strip = TagStripLayout(input, textWidth, shortTag);
        EXPECT_EQ(strip.Shrunk, c.shrunk);
        EXPECT_EQ(chipWidths(strip), c.widths);
        EXPECT_EQ(strip.Width, c.width);
        EXPECT_EQ(strip.AddLeft, strip.Width - 10 - 25) << "the add button stays last, never shrunk";
        EXPECT_EQ(strip.AddWidth, 25);
        // This holds for shrunk strips as well: the position follows from the final width, not
        // from the width before shrinking.
        EXPECT_EQ(strip.Left, c.headerWidth - c.width);
    }
}

// Without remove buttons the fixed part of a chip is 12 px instead of 27, and the last chip's end
// decides whether the strip fits.
TEST_F(NoteHeaderRules, TagStripOfAReadOnlyNoteShrinksWithoutAddButton)
{
    TTagStripInput input = tagInput(QStringLiteral("alpha,beta"), true);
    input.HeaderWidth = 300;
    input.TitleWidth = 250;
    // Chips 42 + 36 end at 78, inside the room of 100; a third tag ends at 126.
    EXPECT_FALSE(TagStripLayout(input, textWidth, shortTag).Shrunk);
    // "gammas" adds 36 + 12 = 48 to the 78, and the whole strip would be 126 + 15 = 141, the
    // number in the factor below.
    input.Tags = QStringLiteral("alpha,beta,gammas");
    const TTagStripLayout strip = TagStripLayout(input, textWidth, shortTag);
    EXPECT_TRUE(strip.Shrunk);
    // Factor (100 + 90 - 141) / 90 = 49 / 90.
    EXPECT_EQ(chipWidths(strip), (std::vector<int>{28, 25, 31}));
    // The positions are laid out anew from the rounded widths, so no gaps appear between shrunk
    // chips: 28, then 28 + 25 = 53.
    EXPECT_EQ(chipLefts(strip), (std::vector<int>{0, 28, 53}));
    EXPECT_EQ(strip.Width, 99);
    EXPECT_FALSE(strip.HasAddButton);
}

// The chain is built by following parents upwards and is returned with the topmost note first.
TEST_F(NoteHeaderRules, PathChainFromTheLoadedNotes)
{
    // Each entry holds the note's id, its parent's id and its title. Parents 99 and -5 are not in
    // the table, and notes 5 and 6 are each other's parent, which would never end if the walk did
    // not notice a note it has already visited.
    const QHash<qint64, TPathNote> loaded = {
        {1, {1, 0, QStringLiteral("Root")}},   {2, {2, 1, QStringLiteral("Middle")}},
        {3, {3, 2, QStringLiteral("Leaf")}},   {4, {4, 99, QStringLiteral("Orphan child")}},
        {5, {5, 6, QStringLiteral("Loop A")}}, {6, {6, 5, QStringLiteral("Loop B")}},
        {7, {7, -5, QStringLiteral("Top")}},
    };
    // An empty result stands for a note that is not loaded. The chain stops there: note 4 stands
    // alone, and for 42, itself unknown, the chain is empty.
    const auto lookup = [&loaded](qint64 ID) -> std::optional<TPathNote> {
        const auto it = loaded.constFind(ID);
        return it == loaded.constEnd() ? std::nullopt : std::optional<TPathNote>(*it);
    };
    const struct
    {
        // Starting at 5 the walk takes 5, then its parent 6, and stops as 5 comes round again;
        // topmost first, that is 6, 5.
        qint64 note;
        std::vector<qint64> expected;
    } cases[] = {
        {3, {1, 2, 3}}, {1, {1}}, {7, {7}}, {4, {4}}, {5, {6, 5}}, {42, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.note);
        std::vector<qint64> ids;
        for (const TPathNote &note : NotePathChain(c.note, lookup))
            ids.push_back(note.ID);
        EXPECT_EQ(ids, c.expected);
    }
}

TEST_F(NoteHeaderRules, FirstLineCaption)
{
    // The limit of 30 characters includes the dots: 30 characters stay as they are, while 31 are
    // cut to 27 plus "...". Both kinds of line break end the first line, and spaces around it are
    // removed.
    const struct
    {
        QString text;
        QString expected;
    } cases[] = {
        {QStringLiteral("Shopping\r\nmilk"), QStringLiteral("Shopping")},
        {QStringLiteral("  padded  \nnext"), QStringLiteral("padded")},
        {QStringLiteral("abcdefghijklmnopqrstuvwxyz0123"), QStringLiteral("abcdefghijklmnopqrstuvwxyz0123")},
        {QStringLiteral("abcdefghijklmnopqrstuvwxyz01234"), QStringLiteral("abcdefghijklmnopqrstuvwxyz0...")},
        {QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString caption = NoteFirstLineCaption(c.text);
        EXPECT_EQ(caption, c.expected);
        EXPECT_LE(caption.size(), 30);
    }
}

// A note's button is its caption plus 8 px, and a 16 px arrow with id 0 and no caption stands
// between two notes. A, BB and C thus take 14 + 16 + 20 + 16 + 14 = 80 px.
TEST_F(NoteHeaderRules, PathBarButtonsAndScrolling)
{
    TPathBarInput input;
    input.Chain = {{1, 0, QStringLiteral("A")}, {2, 1, QStringLiteral("BB")}, {3, 2, QStringLiteral("C")}};
    input.EditorNoteID = 3;
    input.BarHeight = 22;
    input.PanelWidth = 200;
    input.ScrollButtonsWidth = 30;

    TPathBarLayout bar = PathBarLayout(input, textWidth);
    const std::vector<TPathButton> expected = {
        {1, false, QStringLiteral("A"), QRect(0, 0, 14, 22)},   {0, true, QString(), QRect(14, 0, 16, 22)},
        {2, false, QStringLiteral("BB"), QRect(30, 0, 20, 22)}, {0, true, QString(), QRect(50, 0, 16, 22)},
        {3, false, QStringLiteral("C"), QRect(66, 0, 14, 22)},
    };
    EXPECT_EQ(bar.Buttons, expected);
    EXPECT_FALSE(bar.ScrollButtonsShown);
    EXPECT_EQ(bar.ScrollX, 0);

    // Exactly 80 px still fits. Below that the 30 px of scroll buttons come off the panel first,
    // and the view starts at the end of the path: 80 - (79 - 30) = 31, and 80 - (50 - 30) = 60.
    const struct
    {
        int panelWidth;
        bool scrolls;
        int scrollX;
    } widths[] = {{80, false, 0}, {79, true, 31}, {50, true, 60}};
    for (const auto &w : widths) {
        SCOPED_TRACE(w.panelWidth);
        input.PanelWidth = w.panelWidth;
        bar = PathBarLayout(input, textWidth);
        EXPECT_EQ(bar.ScrollButtonsShown, w.scrolls);
        EXPECT_EQ(bar.ScrollX, w.scrollX);
        EXPECT_EQ(bar.LeftEnabled, w.scrolls);
        // The bar opens on the last note, so there is nothing further right; going left is
        // possible whenever it scrolls.
        EXPECT_FALSE(bar.RightEnabled);
    }

    // The chain is still filled here, so the switch alone must empty the bar. It is set back
    // before the chain is cleared, so that the second check has only the empty chain as its
    // reason.
    input.Navigation = false;
    EXPECT_TRUE(PathBarLayout(input, textWidth).Buttons.empty());
    input.Navigation = true;
    input.Chain.clear();
    EXPECT_TRUE(PathBarLayout(input, textWidth).Buttons.empty());
}

TEST_F(NoteHeaderRules, PathBarScrollsByWholeButtons)
{
    // A [0,14) > [14,30) BB [30,50) > [50,66) C [66,80) in a 50 px panel with 15 px scroll buttons:
    // the box sees 35 px and starts scrolled to 60, the focused note clear of the right button.
    TPathBarInput input;
    input.Chain = {{1, 0, QStringLiteral("A")}, {2, 1, QStringLiteral("BB")}, {3, 2, QStringLiteral("C")}};
    input.PanelWidth = 50;
    input.ScrollButtonsWidth = 30;
    const TPathBarLayout bar = PathBarLayout(input, textWidth);
    // Scrolling works on a small state of position and two enabled flags, which each step takes
    // and returns anew; the buttons themselves do not move.
    const TPathScrollState start{bar.ScrollX, bar.LeftEnabled, bar.RightEnabled};
    ASSERT_EQ(start, (TPathScrollState{60, true, false}));

    // The steps land on left edges. From 60 the view goes back to the arrow at 50, then to 14, the
    // arrow before BB, so that BB comes in together with its arrow, and then to 0. The repeated
    // last entry shows that a step at the start changes nothing.
    const std::vector<TPathScrollState> leftSteps = {
        {50, true, true}, {14, true, true}, {0, false, true}, {0, false, true}};
    TPathScrollState state = start;
    for (size_t i = 0; i < leftSteps.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "left step " << i);
        state = PathBarScrollLeft(bar.Buttons, state);
        EXPECT_EQ(state, leftSteps[i]);
    }
    // Steps to the right bring the next note that is cut off or hidden fully into view. BB ends at
    // 50, so 50 - 35 = 15; C is the last and ends at 80, so 80 - 35 + 15 = 60, the same position
    // the layout opened with. Arrows are never a target of their own.
    const std::vector<TPathScrollState> rightSteps = {{15, true, true}, {60, true, false}, {60, true, false}};
    for (size_t i = 0; i < rightSteps.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "right step " << i);
        // The state carries on from the last left step, position 0. The 35 is the visible width
        // and the 15 is one scroll button.
        state = PathBarScrollRight(bar.Buttons, state, 35, 15);
        EXPECT_EQ(state, rightSteps[i]);
    }
}

TEST_F(NoteHeaderRules, PathBarNamesANewNoteByItsFirstLine)
{
    // The first line stands in only when three things hold together: the title is the default one,
    // the editor shows this very note, and its first line is not empty. Each of the last three
    // cases breaks exactly one of them.
    const struct
    {
        const char *name;
        QString subject;
        qint64 editorNote;
        QString firstLine;
        QString expected;
    } cases[] = {
        {"default title in the editor", QStringLiteral("Untitled page"), 2, QStringLiteral("Groceries"),
         QStringLiteral("Groceries")},
        {"editor has no text yet", QStringLiteral("Untitled page"), 2, QString(),
         QStringLiteral("Untitled page")},
        {"named note keeps its name", QStringLiteral("Plans"), 2, QStringLiteral("Groceries"),
         QStringLiteral("Plans")},
        {"the editor shows another note", QStringLiteral("Untitled page"), 9, QStringLiteral("Groceries"),
         QStringLiteral("Untitled page")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TPathBarInput input;
        input.Chain = {{1, 0, QStringLiteral("Root")}, {2, 1, c.subject}};
        input.EditorNoteID = c.editorNote;
        input.EditorFirstLine = c.firstLine;
        // Wide enough for the longest caption.
        input.PanelWidth = 500;
        const TPathBarLayout bar = PathBarLayout(input, textWidth);
        ASSERT_EQ(bar.Buttons.size(), 3u);
        // Index 2, because the arrow between the two notes takes index 1.
        EXPECT_EQ(bar.Buttons[2].Caption, c.expected);
        // The width must be measured after the caption is replaced: "Groceries" needs 54 + 8 = 62
        // px, not the 86 px of "Untitled page".
        EXPECT_EQ(bar.Buttons[2].Geometry.width(), textWidth(c.expected) + 8);
    }
}

// The width is the caption plus 20 px, 24 + 20 = 44 for "Text", and it does not depend on the two
// flags.
TEST_F(NoteHeaderRules, TabButtons)
{
    EXPECT_EQ(TabButtonState(QStringLiteral("Text"), true, true, textWidth),
              (TTabButtonState{44, true, true}));
    EXPECT_EQ(TabButtonState(QStringLiteral("Files"), false, false, textWidth),
              (TTabButtonState{50, false, false}));
}

TEST_F(NoteHeaderRules, HistoryButtonsSkipNotesThatCannotShow)
{
    // The ids are all different, which lets the lambda below find an entry's facts by its position
    // in this list.
    const QStringList history = {QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12"),
                                 QStringLiteral("13"), QStringLiteral("14")};
    const THistoryEntryFacts shown10{true, false, QStringLiteral("Ten")};
    const THistoryEntryFacts shown14{true, false, QStringLiteral("Fourteen")};
    // The first flag tells whether the note still exists, the second whether it is hidden. An
    // entry counts as a target only with true and false, so each of these two fails for a
    // different reason.
    const THistoryEntryFacts deleted{false, false, QStringLiteral("Gone")};
    const THistoryEntryFacts hidden{true, true, QStringLiteral("Secret")};
    const THistoryEntryFacts shown{true, false, QStringLiteral("Here")};
    // The entry at the index itself is never a target. An index of 9 acts like 4, so back finds
    // entry 3. An index of -3 is not moved to 0: forward then finds entry 0, "Ten", which would be
    // skipped if it were the current one.
    const struct
    {
        const char *name;
        int index;
        std::vector<THistoryEntryFacts> facts; // by position
        QString back;
        QString forward;
    } cases[] = {
        {"nearest neighbours", 2, {shown10, shown, shown, shown, shown14}, "Back to Here", "Forward to Here"},
        {"skips deleted and hidden",
         2,
         {shown10, deleted, shown, hidden, shown14},
         "Back to Ten",
         "Forward to Fourteen"},
        {"every earlier entry gone",
         2,
         {deleted, hidden, shown, shown, shown14},
         QString(),
         "Forward to Here"},
        {"at the start", 0, {shown10, shown, shown, shown, shown14}, QString(), "Forward to Here"},
        {"at the end", 4, {shown10, shown, shown, shown, shown14}, "Back to Here", QString()},
        {"nothing either way", 2, {deleted, hidden, shown, deleted, hidden}, QString(), QString()},
        {"a position past the end counts as the last",
         9,
         {shown10, shown, shown, shown, shown14},
         "Back to Here",
         QString()},
        {"a position before the start",
         -3,
         {shown10, shown, shown, shown, shown14},
         QString(),
         "Forward to Ten"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The at call throws for an id that is not in the history, so a wrong question ends the
        // test instead of reading outside the vector.
        const auto facts = [&](const QString &ID) { return c.facts.at(size_t(history.indexOf(ID))); };
        const TNavButtonsState state = NavButtonsState(history, c.index, facts);
        EXPECT_EQ(state.BackHint, c.back);
        EXPECT_EQ(state.ForwardHint, c.forward);
        EXPECT_EQ(state.BackEnabled, !c.back.isEmpty());
        EXPECT_EQ(state.ForwardEnabled, !c.forward.isEmpty());
        // The drop-down serves both directions, so one reachable note on either side is enough.
        EXPECT_EQ(state.DropEnabled, !c.back.isEmpty() || !c.forward.isEmpty());
    }
    // The callback fails the test when called, which proves that an empty history is answered
    // without looking anything up.
    const auto never = [](const QString &) -> THistoryEntryFacts {
        ADD_FAILURE() << "an empty history has no entries to ask about";
        return {};
    };
    EXPECT_EQ(NavButtonsState({}, -1, never), TNavButtonsState{});
}

TEST_F(NoteHeaderRules, SearchLabelAndBox)
{
    const struct
    {
        const char *name;
        QString search;
        bool loading;
        bool showsNote;
        int count;
        // In order: whether the label shows, its text, and whether nothing was found. Text and
        // last flag follow the count even while the label is hidden.
        TFindLabelState expected;
        // The box and the label follow different rules. The box turns red for a count of 0 even
        // while notes load, but not for a search of spaces; the label waits until loading is done
        // or a note shows, and spaces are enough for it to appear.
        bool boxRed;
    } cases[] = {
        {"no search", QString(), false, true, 5, {false, "5 hits", false}, false},
        {"hits", QStringLiteral("x"), false, true, 5, {true, "5 hits", false}, false},
        {"nothing found", QStringLiteral("x"), false, false, 0, {true, "Nothing", true}, true},
        {"loading an empty tree", QStringLiteral("x"), true, false, 0, {false, "Nothing", true}, true},
        {"loading with notes shown", QStringLiteral("x"), true, true, 2, {true, "2 hits", false}, false},
        {"blank search does not turn red",
         QStringLiteral("  "),
         false,
         false,
         0,
         {true, "Nothing", true},
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindLabelState(c.search, c.loading, c.showsNote, c.count), c.expected);
        EXPECT_EQ(SearchBoxRed(c.search, c.count), c.boxRed);
    }
    // Every & is removed from the caption, also both of a doubled one, which is why two spaces
    // remain between "Tags" and "more". The shortcut is added in angle brackets only when there is
    // one.
    EXPECT_EQ(SearchBoxPrompt(QStringLiteral("&Titles"), QString()), QStringLiteral("Find Titles"));
    EXPECT_EQ(SearchBoxPrompt(QStringLiteral("T&ags && more"), QStringLiteral("Ctrl+E")),
              QStringLiteral("Find Tags  more  <Ctrl+E>"));
    EXPECT_EQ(AddButtonWidth(QStringLiteral("New"), 16, textWidth), 18 + 48 + 16);
}

TEST_F(NoteHeaderRules, CustomizedBar)
{
    // The bar needs the first argument off and the second on. The third only adds the link, and it
    // does not make the bar visible by itself, as the last two checks show.
    EXPECT_EQ(CustomizedBarState(false, true, false), (TCustomizedBarState{true, "Narrowed view: "}));
    EXPECT_EQ(CustomizedBarState(false, true, true),
              (TCustomizedBarState{true, "Narrowed view:  <a href=\"private\">private notes hidden</a>"}));
    EXPECT_FALSE(CustomizedBarState(true, true, true).Visible);
    EXPECT_FALSE(CustomizedBarState(false, false, false).Visible);
}

TEST_F(NoteHeaderRules, StatusTextOfTheShownNotes)
{
    const struct
    {
        const char *name;
        // The values are the switch for the counts, the switch for the selection, the number of
        // notes, how many of them are only parents of hits, and the number selected. Hits are the
        // difference, 12 - 3 = 9.
        TStatusCountsInput input;
        QString expected;
    } cases[] = {
        {"count", {true, true, 12, 0, 1}, "12 notes"},
        {"search parents", {true, true, 12, 3, 0}, "12 notes      Hits: 9"},
        {"selection", {true, true, 12, 0, 4}, "12 notes      Chosen: 4"},
        {"all", {true, true, 12, 3, 4}, "12 notes      Hits: 9      Chosen: 4"},
        {"counts off", {false, true, 12, 0, 4}, "Chosen: 4"},
        {"counts off, search parents still told", {false, true, 12, 3, 4}, "Hits: 9      Chosen: 4"},
        {"selection off", {true, false, 12, 0, 4}, "12 notes"},
        {"both off", {false, false, 12, 0, 4}, QString()},
    };
    // A selection of one note is not mentioned, and hits are told only when there are search
    // parents, whatever the first switch says. Six spaces stand only between parts, so a missing
    // part leaves no gap at the start or end.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NotesStatusText(c.input), c.expected);
    }
}

// The two parts add up: 157 px and 46 px make 203 with both shown, and with neither the panel is
// hidden and takes no width.
TEST_F(NoteHeaderRules, ZoomPanel)
{
    EXPECT_EQ(ZoomPanelState(true, true), (TZoomPanelState{true, true, true, 203}));
    EXPECT_EQ(ZoomPanelState(true, false), (TZoomPanelState{true, true, false, 157}));
    EXPECT_EQ(ZoomPanelState(false, true), (TZoomPanelState{true, false, true, 46}));
    EXPECT_EQ(ZoomPanelState(false, false), (TZoomPanelState{false, false, false, 0}));
}

// The width follows the text, 6 * 9 + 20 for "120 words". A selection of 0 words gives the plain
// total, and with the panel off the selection does not matter.
TEST_F(NoteHeaderRules, WordCountPanel)
{
    EXPECT_EQ(WordCountPanel(true, 120, 0, textWidth), (TStatusPanelText{"120 words", 54 + 20}));
    EXPECT_EQ(WordCountPanel(true, 120, 5, textWidth), (TStatusPanelText{"5 of 120 words", 84 + 20}));
    EXPECT_EQ(WordCountPanel(false, 120, 5, textWidth), TStatusPanelText{});
}

TEST_F(NoteHeaderRules, DatesPanel)
{
    // The formats are global, so they are saved here and put back at the end. The checks in
    // between are EXPECT and not ASSERT, because an ASSERT would leave the function before the
    // formats are restored.
    const TDisplayFormats saved = DisplayFormats;
    DisplayFormats.ShortDateFormat = QStringLiteral("yyyy-MM-dd");
    DisplayFormats.ShortTimeFormat = QStringLiteral("HH:mm");
    // One date has a time and the other does not, which covers both forms: a date without a time
    // of day is shown without "00:00".
    const TDateTime created = qrvl::EncodeDate(2026, 3, 4) + qrvl::EncodeTime(9, 30);
    const TDateTime changed = qrvl::EncodeDate(2026, 5, 6);
    const struct
    {
        const char *name;
        // The third value chooses the dates: 0 the changed one, 1 the created one, 2 both. The two
        // flags before it must both be on, or the panel stays empty.
        TNoteDatesInput input;
        QString expected;
    } cases[] = {
        {"changed", {true, true, 0, created, changed}, " Edited 2026-05-06"},
        {"created", {true, true, 1, created, changed}, " Made 2026-03-04 09:30"},
        {"both", {true, true, 2, created, changed}, " Made 2026-03-04 09:30      Edited 2026-05-06"},
        {"no note", {true, false, 2, created, changed}, QString()},
        {"setting off", {false, true, 2, created, changed}, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TStatusPanelText panel = NoteDatesPanel(c.input, textWidth);
        EXPECT_EQ(panel.Text, c.expected);
        // The 18 px of padding apply only when there is text, so an empty panel takes no room. The
        // leading space is measured too: " Edited 2026-05-06" has 18 characters and gives 108 + 18
        // = 126.
        EXPECT_EQ(panel.Width, c.expected.isEmpty() ? 0 : textWidth(c.expected) + 18);
    }
    DisplayFormats = saved;
}
