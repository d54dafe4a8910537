// The tag dialogs' decisions as tables: name cleaning, the colour list, hot-key holders and the
// picker's tag states from opening to closing.

#include "modules/crossviews/core/tag_dialog_rules.h"

#include "app/start/settings.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Calls the tag dialogs' free functions with strings, lists and case tables and compares what
// comes back, with no window or database involved. For the picker the tests follow one tag list
// through its life: it is built from the known tags and the opener's text, its states are set from
// item counts, and at the end it is split into kept and dropped tags. Many inputs differ from the
// stored names in case alone, because tags are matched without regard to case. Each test builds
// its own data, so their order does not matter.
TEST(TagDialogRules, CleanTagNameDropsBlanksAndCommas)
{
    struct Case
    {
        const char *Typed;
        const char *Kept;
    };
    // Blanks and commas go wherever they stand, so " ,a , b, " becomes "ab" and ",,," becomes an
    // empty name. Accented letters must survive, which is why both columns are read as UTF-8.
    const Case cases[] = {
        {"work", "work"}, {"my work", "mywork"},   {"a,b", "ab"}, {" ,a , b, ", "ab"}, {",,,", ""},
        {"", ""},         {"Ünï cödé", "Ünïcödé"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CleanTagName(QString::fromUtf8(c.Typed)), QString::fromUtf8(c.Kept)) << c.Typed;
}

// The list has 24 entries: no colour at index 0, the fixed colours up to index 22 and the custom
// slot at 23. A colour found among the fixed ones leaves the custom slot at 0; 0x123456 is not
// found, so it fills slot 23 and is selected there. Black is also 0, yet it must select index 1
// and not the unused custom slot.
TEST(TagDialogRules, ColorListSelectsTheFirstEqualEntryOrTheCustomOne)
{
    struct Case
    {
        TColor Color;
        int Selected;
        TColor Custom;
    };
    // Grey and silver stand twice in the list; the first one is chosen.
    const Case cases[] = {
        {clNone, 0, 0},   {0x000000, 1, 0},  {0x808080, 8, 0},
        {0xC0C0C0, 9, 0}, {0xA4A0A0, 22, 0}, {0x123456, 23, 0x123456},
    };
    for (const Case &c : cases) {
        const TTagColorList list = FillTagColorList(c.Color);
        // Stops the test on a wrong size, because the lines below index the list.
        ASSERT_EQ(list.Colors.size(), 24);
        EXPECT_EQ(list.Colors.front(), clNone);
        EXPECT_EQ(list.Selected, c.Selected) << std::hex << c.Color;
        EXPECT_EQ(list.Colors.back(), c.Custom) << std::hex << c.Color;
        EXPECT_EQ(list.Colors[list.Selected], c.Color == clNone ? clNone : c.Color);
    }
}

TEST(TagDialogRules, RenameOntoAnotherTagAsksFirst)
{
    const QStringList known{QStringLiteral("home"), QStringLiteral("work")};
    struct Case
    {
        const char *Name, *Start;
        bool Asks;
    };
    // The question comes only when the new name is already known and is not the start name, both
    // compared without case. "Home" from "home" is the same tag respelled, so it does not ask;
    // "WORK" from an empty start meets the known "work" and does.
    const Case cases[] = {
        {"home", "home", false}, {"Home", "home", false},   {"work", "home", true},
        {"WORK", "", true},      {"travel", "home", false}, {"travel", "", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RenameNeedsMergeQuestion(QString::fromUtf8(c.Name), QString::fromUtf8(c.Start), known),
                  c.Asks)
            << c.Name << " from " << c.Start;
}

TEST(TagDialogRules, ShortcutConflictsListCommandsInOrderThenOneTag)
{
    // A row with command 0 is a group heading, and its text id belongs to the command rows after
    // it until the next heading. Command 12 therefore reports group 700 and command 21 group 800.
    const std::array<TShortcutRow, 5> table{{
        {0, 0, 700, 0},
        {11, 0, 701, 0},
        {12, 0, 702, 0},
        {0, 0, 800, 0},
        {21, 0, 801, 0},
    }};
    const int ctrlK = 0x4000 + 'K'; // Ctrl+K as stored
    const auto commandKeys = [ctrlK](int Command) { return Command == 12 || Command == 21 ? ctrlK : 0; };
    TTagValueList tags;
    // Tags keep their hot key as decimal text, here "16459" (0x4000 + 75). All three hold the same
    // key, so the result shows which holders are left out.
    tags.SetValue(QStringLiteral("mine"), QString::number(ctrlK));
    tags.SetValue(QStringLiteral("other"), QString::number(ctrlK));
    tags.SetValue(QStringLiteral("third"), QString::number(ctrlK));

    const QList<TShortcutConflict> conflicts =
        FindShortcutConflicts(ctrlK, QStringLiteral("MINE"), table, commandKeys, tags);
    // Two commands and one tag: "mine" is the tag being edited and is skipped although it is
    // passed as "MINE", and the search ends at "other", so "third" is not reported.
    ASSERT_EQ(conflicts.size(), 3);
    EXPECT_EQ(conflicts[0].Command, 12);
    EXPECT_EQ(conflicts[0].GroupTextId, 700);
    EXPECT_EQ(conflicts[0].CommandTextId, 702);
    EXPECT_EQ(conflicts[1].Command, 21);
    EXPECT_EQ(conflicts[1].GroupTextId, 800);
    EXPECT_EQ(conflicts[2].Command, 0);
    EXPECT_EQ(conflicts[2].Tag, QStringLiteral("other"));

    // Key 0 means no hot key. Every command here returns 0 too, and that must not count as a
    // conflict.
    EXPECT_TRUE(FindShortcutConflicts(
                    0, QStringLiteral("x"), table, [](int) { return 0; }, tags)
                    .isEmpty());
    EXPECT_TRUE(FindShortcutConflicts(ctrlK + 1, QStringLiteral("x"), table, commandKeys, tags).isEmpty());
}

TEST(TagDialogRules, PickerStartsWithKnownTagsAndAppendsUnknownOnesUnchecked)
{
    // "Work" checks the known "work" instead of adding a second entry. "new" is not known, so it
    // is appended behind the known tags and stays unchecked although the text names it.
    const TPickerTagList tags =
        StartPickerTags({QStringLiteral("home"), QStringLiteral("work")}, QStringLiteral("Work,new"));
    ASSERT_EQ(tags.size(), 3);
    EXPECT_EQ(tags[0].State, ptsUnchecked);
    EXPECT_EQ(tags[1].State, ptsChecked);
    EXPECT_EQ(tags[2].Name, QStringLiteral("new"));
    EXPECT_EQ(tags[2].State, ptsUnchecked);
}

TEST(TagDialogRules, CountsOverThreeItemsGiveCheckedMixedAndUnchecked)
{
    struct Case
    {
        int Count, Found, State;
    };
    // A tag is checked when its count equals the number of items found, mixed when it is lower but
    // above zero, and unchecked at zero. The equality wins over the zero, so 0 of 0 gives checked.
    const Case cases[] = {
        {3, 3, ptsChecked}, {2, 3, ptsMixed}, {1, 3, ptsMixed}, {0, 3, ptsUnchecked}, {0, 0, ptsChecked},
    };
    for (const Case &c : cases) {
        TPickerTagList tags{{QStringLiteral("a"), ptsChecked}, {QStringLiteral("gone"), ptsDeleted}};
        // The count comes under "A" while the picker holds "a", so the lookup must ignore case.
        // "gone" has no count, and its deleted state must survive instead of turning into
        // unchecked.
        ApplyTagCounts(tags, {{QStringLiteral("A"), c.Count}}, c.Found);
        EXPECT_EQ(tags[0].State, c.State) << c.Count << " of " << c.Found;
        EXPECT_EQ(tags[1].State, ptsDeleted);
    }
}

TEST(TagDialogRules, PickerResultsJudgeEveryTagWhateverTheFilter)
{
    const TPickerTagList tags{
        {QStringLiteral("zeta"), ptsChecked},   {QStringLiteral("alpha"), ptsChecked},
        {QStringLiteral("mid"), ptsMixed},      {QStringLiteral("old"), ptsReplaced},
        {QStringLiteral("bin"), ptsDeleted},    {QStringLiteral("Alphabet"), ptsUnchecked},
        {QStringLiteral("ZETA"), ptsUnchecked},
    };
    // The filter returns indexes into the full list. Without filter text the replaced "old" (3)
    // and the deleted "bin" (4) still stay out.
    EXPECT_EQ(VisiblePickerTags(tags, QStringLiteral("ALPH")), (QList<int>{1, 5}));
    EXPECT_EQ(VisiblePickerTags(tags, {}), (QList<int>{0, 1, 2, 5, 6}));
    // The text keeps the list order, "zeta" first, while the lists below come sorted without case.
    EXPECT_EQ(CheckedTagsText(tags), QStringLiteral("zeta,alpha"));
    EXPECT_EQ(PickerTagsInState(tags, ptsChecked), (QStringList{"alpha", "zeta"}));
    EXPECT_EQ(PickerTagsInState(tags, ptsMixed), (QStringList{"mid"}));
    EXPECT_EQ(DroppedPickerTags(tags), (QStringList{"bin", "old"}));
    // Kept means neither deleted nor replaced, so unchecked and mixed tags count as well. "zeta"
    // and "ZETA" are one tag, and the first spelling stays.
    EXPECT_EQ(KeptPickerTags(tags), (QStringList{"alpha", "Alphabet", "mid", "zeta"}));
}

TEST(TagDialogRules, ARenameInCaseOnlyKeepsTheTagOnItsItems)
{
    // The old spelling is marked replaced and the new one checked. Dropping "work" would also take
    // "Work" off the items, so a name that is still kept in another case must not be listed as
    // dropped.
    const TPickerTagList tags{{QStringLiteral("work"), ptsReplaced}, {QStringLiteral("Work"), ptsChecked}};
    EXPECT_TRUE(DroppedPickerTags(tags).isEmpty());
    EXPECT_EQ(KeptPickerTags(tags), (QStringList{"Work"}));
}

TEST(TagDialogRules, ItemTagsAndPickerTextConvertBothWays)
{
    struct Case
    {
        const char *Item, *Picker;
    };
    const Case cases[] = {{"", ""}, {"a", "a"}, {"a, b", "a,b"}, {"a, b, c", "a,b,c"}};
    for (const Case &c : cases) {
        EXPECT_EQ(ItemTagsToPickerText(QString::fromUtf8(c.Item)), QString::fromUtf8(c.Picker));
        EXPECT_EQ(PickerTextToItemTags(QString::fromUtf8(c.Picker)), QString::fromUtf8(c.Item));
    }
    // Checked in one direction only: stray blanks and empty pieces are lost on the way to the
    // picker and cannot be restored.
    EXPECT_EQ(ItemTagsToPickerText(QStringLiteral(" a ,, b ")), QStringLiteral("a,b"));
}

} // namespace
