// The notes window's quick filters and search-box menu: which mode a filter command leaves, the
// counts of each kind (private notes, the 30-day reach, the cap of the recent-notes lists), the
// rows the panel lists, its menu's effect on the settings, the search fields and the recent
// searches. Captions come from a small language file written here.

#include "modules/notes/core/note_filter_rules.h"

#include "modules/notes/core/note_tree_rules.h"

#include "app/core/language.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace Notes;

namespace {

constexpr TDateTime today = 46000; // a day number; the filters reach back 30 days from it

// A date of 0 lies far before the 30-day reach, so a note made with the defaults counts only among
// all notes.
TNoteShownFacts note(bool Favorite = false, TDateTime Viewed = 0, TDateTime Changed = 0, bool Private = false)
{
    TNoteShownFacts f;
    f.Favorite = Favorite;
    f.LastViewed = Viewed;
    f.LastChanged = Changed;
    f.Private = Private;
    return f;
}

TEST(NoteFilterRules, FilterCommandTogglesTheActiveFilterOff)
{
    // Only a command for the kind already active switches it off. The two ways differ: a filter
    // goes back to all notes, while all notes goes back to the notebooks.
    const struct
    {
        int Kind;
        int FilterType;
        int Expected;
    } cases[] = {
        {nqfAll, nqfAll, nqfNotebooks},       // all notes again: back to the notebooks
        {nqfFavorites, nqfFavorites, nqfAll}, // favourites again: all notes
        {nqfViewed, nqfViewed, nqfAll},
        {nqfChanged, nqfChanged, nqfAll},
        {nqfAll, nqfNotebooks, nqfAll}, // a new choice takes its kind
        {nqfFavorites, nqfNotebooks, nqfFavorites},
        {nqfViewed, nqfFavorites, nqfViewed},
        {nqfAll, nqfChanged, nqfAll},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NoteFilterTypeAfterCommand(c.Kind, c.FilterType), c.Expected)
            << "kind " << c.Kind << " in mode " << c.FilterType;
}

TEST(NoteFilterRules, CountsEachKindWithinThirtyDays)
{
    // The counts run all, favourites, viewed, changed. Three notes were viewed in reach, the one
    // at today - 30 just inside, and two were changed, as today - 31 is out. Leaving out private
    // notes drops the last one, which takes one off the first two counts and nothing off the
    // others, since its dates are 0. If the time of day counted, today + 0.75 would move the limit
    // to 45970.75 and lose the note viewed at 45970.
    const std::vector<TNoteShownFacts> notes = {
        note(true, today, today),            // favourite, viewed and changed today
        note(false, today - 30, today - 31), // viewed on the first day reached, changed the day before
        note(false, today - 0.5, today - 29.9), note(true, 0, 0, true), // private favourite
    };
    EXPECT_EQ(NoteFilterCounts(notes, false, today), (TNoteFilterCounts{4, 2, 3, 2}));
    EXPECT_EQ(NoteFilterCounts(notes, true, today), (TNoteFilterCounts{3, 1, 3, 2}));
    // A time of day in Today does not move the reach.
    EXPECT_EQ(NoteFilterCounts(notes, false, today + 0.75), (TNoteFilterCounts{4, 2, 3, 2}));
}

// Both recent lists end at 25 entries, so 26 viewed notes count as 25 while 24 stay 24. A higher
// number on the panel would promise notes that the list does not show.
TEST(NoteFilterRules, RecentKindsCountNoMoreThanTheirListsShow)
{
    const struct
    {
        int Viewed;
        int Changed;
        int ViewedCount;
        int ChangedCount;
    } cases[] = {
        {0, 40, 0, 25},
        {24, 25, 24, 25},
        {26, 10, 25, 10},
    };
    for (const auto &c : cases) {
        // The remainder keeps each date 0 to 29 days back, inside the reach, so that only the cap
        // can lower a count.
        std::vector<TNoteShownFacts> notes;
        for (int i = 0; i < c.Viewed; ++i)
            notes.push_back(note(false, today - i % 30, 0));
        for (int i = 0; i < c.Changed; ++i)
            notes.push_back(note(false, 0, today - i % 30));
        const TNoteFilterCounts counts = NoteFilterCounts(notes, false, today);
        EXPECT_EQ(counts[nqfAll], c.Viewed + c.Changed) << "all notes are never capped";
        EXPECT_EQ(counts[nqfViewed], c.ViewedCount) << c.Viewed << " viewed";
        EXPECT_EQ(counts[nqfChanged], c.ChangedCount) << c.Changed << " changed";
    }
}

TEST(NoteFilterRules, RowsLeaveOutHiddenAndWithAutoHideEmptyKinds)
{
    // Each row is a kind with its count, in the order of the kinds. Bit n of Hidden hides kind n:
    // 0b1010 hides kinds 1 and 3. A hidden kind stays out even with notes in it, and an empty one
    // goes only with auto-hide, all notes included.
    const struct
    {
        const char *Name;
        TNoteFilterCounts Counts;
        int Hidden;
        bool AutoHide;
        std::vector<TNoteFilterRow> Rows;
    } cases[] = {
        {"all listed, empty ones too", {5, 0, 2, 0}, 0, false, {{0, 5}, {1, 0}, {2, 2}, {3, 0}}},
        {"auto-hide drops the favourites without any", {5, 0, 2, 1}, 0, true, {{0, 5}, {2, 2}, {3, 1}}},
        {"hidden bits", {5, 1, 2, 1}, 0b1010, false, {{0, 5}, {2, 2}}},
        {"hidden and empty", {0, 1, 0, 3}, 0b1000, true, {{1, 1}}},
        {"all hidden", {5, 1, 2, 1}, AllNoteFiltersHidden, false, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NoteFilterRows(c.Counts, c.Hidden, c.AutoHide), c.Rows) << c.Name;
}

TEST(NoteFilterRules, PanelHeightFollowsTheRowsWhenExpanded)
{
    // The heading takes one row height of its own: 20 * (4 + 1) = 100. Collapsed, only the heading
    // is left, whatever the number of rows.
    EXPECT_EQ(NoteFilterPanelHeight(20, 4, true), 100);
    EXPECT_EQ(NoteFilterPanelHeight(20, 2, true), 60);
    EXPECT_EQ(NoteFilterPanelHeight(20, 4, false), 20);
}

TEST(NoteFilterRules, HidingTheLastKindSwitchesThePanelOff)
{
    // The command flips the bit of its kind. From 0b0111, kind 3 makes 0b1111, nothing is left to
    // list, and the panel is switched off too. A kind outside 0 to 3 must change nothing, as it
    // would otherwise set a bit that belongs to no row.
    const struct
    {
        TNoteFilterPanel Before;
        int Kind;
        TNoteFilterPanel After;
    } cases[] = {
        {{true, 0}, 1, {true, 0b0010}},
        {{true, 0b0010}, 1, {true, 0}}, // shown again
        {{true, 0b0111}, 3, {false, AllNoteFiltersHidden}},
        {{true, 0b1110}, 0, {false, AllNoteFiltersHidden}},
        {{true, 0b0100}, 4, {true, 0b0100}}, // no such kind
        {{true, 0b0100}, -1, {true, 0b0100}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ToggleNoteFilterHidden(c.Before, c.Kind), c.After)
            << "hidden " << c.Before.Hidden << " kind " << c.Kind;
}

TEST(NoteFilterRules, SearchFieldOfEachMenuEntry)
{
    // Fields are stored as zero or negative numbers, each the negated position of its menu entry.
    // The loop checks both directions, so a stored field marks the entry that set it.
    const int fields[] = {0, -1, -2, -3};
    for (int entry = 0; entry < NoteSearchFieldEntries; ++entry) {
        EXPECT_EQ(NoteFindFieldOfEntry(entry), fields[entry]);
        EXPECT_EQ(NoteSearchFieldEntry(fields[entry]), entry);
    }
    // Stored values this window does not know search all fields.
    for (int stored : {-4, 1, 306})
        EXPECT_EQ(NoteSearchFieldEntry(stored), 0) << stored;
    // An entry past the end of the menu also falls back to field 0, all fields.
    EXPECT_EQ(NoteFindFieldOfEntry(4), 0);
}

TEST(NoteFilterRules, SearchesKeptFromTwoCharacters)
{
    // Blanks at the ends do not count: "  a " is four characters long but has only one to search
    // for. A blank inside counts.
    const struct
    {
        const char *Text;
        bool Kept;
    } cases[] = {{"", false}, {"a", false}, {"  a ", false}, {"ab", true}, {" ab", true}, {"a b", true}};
    for (const auto &c : cases)
        EXPECT_EQ(NoteSearchKept(QString::fromUtf8(c.Text)), c.Kept) << '"' << c.Text << '"';
}

TEST(NoteFilterRules, RecentSearchesListFifteenNewestFirst)
{
    QStringList recent;
    for (int i = 0; i < 20; ++i)
        recent << QStringLiteral("search %1").arg(i);
    // The stored list already has the newest first, so its first fifteen are shown in unchanged
    // order.
    const QStringList shown = NoteRecentSearchesShown(recent);
    ASSERT_EQ(shown.size(), NoteRecentSearchesListed);
    EXPECT_EQ(shown, recent.mid(0, 15));
    // A list shorter than the limit comes back whole, without padding.
    EXPECT_EQ(NoteRecentSearchesShown(recent.mid(0, 3)), recent.mid(0, 3));
    EXPECT_TRUE(NoteRecentSearchesShown({}).isEmpty());
}

// The active language is shared by the whole process, so each test sets up its own and TearDown
// puts the default state back. Otherwise later tests would see these captions.
class NoteFilterTexts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, which would otherwise compare captions of
        // whatever language is active.
        ASSERT_TRUE(m_dir.isValid());
        const QString path = m_dir.filePath(QStringLiteral("NoteFilterTest.lng"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Text 996 holds the captions of all four kinds, parted by bars in the order of the kinds.
        // The fields have a text each, and the ampersand marks the menu's access key.
        file.write("[Info]\nLanguageName=NoteFilterTest\nLanguageID=0409\n\n[Texts]\n"
                   "996=Every|Starred|Seen|Edited\n3258=Quick\n208=&Anywhere\n1902=&Heading\n"
                   "19727=&Body\n225=&Labels\n");
        // Closing writes out the buffered text. Registered earlier, the file could be read empty.
        file.close();
        ActivateLanguage(RegisterLanguageFile(path));
    }
    void TearDown() override { ResetLanguages(); }

private:
    // Destroyed after TearDown, so the language file exists for as long as the language is
    // registered.
    QTemporaryDir m_dir;
};

TEST_F(NoteFilterTexts, CaptionsAndPicturesOfTheKindsAndFields)
{
    const QString kinds[] = {"Every", "Starred", "Seen", "Edited"};
    const int images[] = {71, 57, 73, 72};
    for (int kind = 0; kind < NoteFilterKinds; ++kind) {
        EXPECT_EQ(NoteFilterCaption(kind), kinds[kind]);
        EXPECT_EQ(NoteFilterImage(kind), images[kind]);
    }
    // A kind outside the four has no picture.
    EXPECT_EQ(NoteFilterImage(4), -1);
    EXPECT_EQ(NoteFilterHeading(), QStringLiteral("Quick"));
    // The captions keep their ampersands, as they go into a menu.
    const QString fields[] = {"&Anywhere", "&Heading", "&Body", "&Labels"};
    for (int entry = 0; entry < NoteSearchFieldEntries; ++entry)
        EXPECT_EQ(NoteSearchFieldCaption(entry), fields[entry]);
}

} // namespace
