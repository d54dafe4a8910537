// Finding across notes: the match test, the order of the match list, the current match, the step
// with its wrap-around question and replacing in titles.

#include "modules/notes/core/note_find_rules.h"

#include <gtest/gtest.h>

using namespace Notes;

namespace {

TEST(NoteFindRules, MatchTestHonoursCaseAndWholeWords)
{
    // In "budgets and budget" the occurrence at 0 fails because an s follows it, and the search
    // goes on to the one at 12. Empty find text matches nothing; otherwise it would be found at
    // every position.
    const struct
    {
        const char *Text;
        const char *Find;
        bool MatchCase;
        bool WholeWord;
        bool Expected;
    } cases[] = {
        {"Plan the Budget", "budget", false, false, true},
        {"Plan the Budget", "budget", true, false, false},
        {"Plan the Budget", "Budget", true, false, true},
        // Whole words: a part of a longer word is no match, delimiters and the text's ends are.
        {"budgetary plans", "budget", false, true, false},
        {"budget", "budget", false, true, true},
        {"(budget)", "budget", false, true, true},
        {"x\tbudget\ny", "budget", false, true, true},
        {"one,budget;two", "budget", false, true, true},
        {"prebudget", "budget", false, true, false},
        // A failing occurrence is skipped and a later one still found.
        {"budgets and budget", "budget", false, true, true},
        {"budgets and budgetary", "budget", false, true, false},
        {"", "budget", false, false, false},
        {"budget", "", false, false, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            TextHasFindMatch(QString::fromUtf8(c.Text), QString::fromUtf8(c.Find), c.MatchCase, c.WholeWord),
            c.Expected)
            << c.Text << " / " << c.Find << " case " << c.MatchCase << " word " << c.WholeWord;
}

TEST(NoteFindRules, MatchPositionGoesOnAfterFailedWordTest)
{
    // The texts are given in capitals, the form that a search without case compares. The last
    // argument is where the search begins: from 1, whole words skip the AB of "ABC" at 3 and stop
    // at 7, while without the word test 3 is the answer.
    EXPECT_EQ(FindTextMatch(u"AB ABC AB", u"AB", true), 0);
    EXPECT_EQ(FindTextMatch(u"ABC AB", u"AB", true), 4);
    EXPECT_EQ(FindTextMatch(u"AB ABC AB", u"AB", true, 1), 7);
    EXPECT_EQ(FindTextMatch(u"AB ABC AB", u"AB", false, 1), 3);
}

// Each page carries its text as written and in capitals, so a search without case need not convert
// the pages each time.
std::vector<TFindPageText> pages(std::initializer_list<std::pair<qint64, const char *>> Texts)
{
    std::vector<TFindPageText> out;
    for (const auto &[id, text] : Texts)
        out.push_back({id, QString::fromUtf8(text), QString::fromUtf8(text).toUpper()});
    return out;
}

// Takes the same two steps as a real search: each note appends its matches with their sort keys to
// one list, and sorting that list drops the keys. The order in which notes are visited must not
// matter.
std::vector<TFindMatch> collectAll(const std::vector<TFindNote> &Notes, const TFindCollect &How)
{
    std::vector<TKeyedFindMatch> keyed;
    for (const TFindNote &n : Notes)
        CollectNoteMatches(n, How, keyed);
    return SortFindMatches(std::move(keyed));
}

TFindCollect collect(const char *Find, int Area = fndTitlesAndPages, bool Replacing = false)
{
    TFindCollect how;
    // Find text has to be brought into the same form as the capitals in the page texts, or nothing
    // would match.
    how.Find = FindComparable(QString::fromUtf8(Find), false);
    how.Area = Area;
    how.Replacing = Replacing;
    return how;
}

TEST(NoteFindRules, MatchesRunByNotebookNoteTitleThenPages)
{
    // The notes below hold pointers to these lists, which therefore have to live until the matches
    // are collected.
    const auto p1 = pages({{11, "alpha"}, {12, "beta"}, {13, "alpha again"}});
    const auto p2 = pages({{21, "alpha"}});
    const auto p3 = pages({{31, "alpha"}});
    // Visited out of order: the keys put them right.
    const std::vector<TFindNote> notes = {
        {3, 1, 0, "alpha three", false, &p3}, // second notebook
        {2, 0, 1, "no hit", false, &p2},
        {1, 0, 0, "Alpha one", false, &p1},
    };
    // Page -1 stands for the title and comes before the pages of its note. Note 3 is visited first
    // but belongs to the second notebook, so its matches come last.
    const struct
    {
        int Area;
        std::vector<TFindMatch> Expected;
    } cases[] = {
        {fndTitlesAndPages, {{1, -1}, {1, 11}, {1, 13}, {2, 21}, {3, -1}, {3, 31}}},
        {fndPagesOnly, {{1, 11}, {1, 13}, {2, 21}, {3, 31}}},
        {fndTitlesOnly, {{1, -1}, {3, -1}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(collectAll(notes, collect("alpha", c.Area)), c.Expected) << "area " << c.Area;
}

TEST(NoteFindRules, OrderHoldsBeyondThreeAndFourDigitPositions)
{
    // Formatted keys ("%3d%4d%3d") compared as text put notebook 1000, note 10000 or page 1000
    // before smaller ones; the integers do not.
    const auto one = pages({{1, "x"}});
    // Only the pages at positions 999 and 1000 contain the text, with IDs 1999 and 2000. They lie
    // on both sides of the step to four digits, where an order by text would swap them.
    std::vector<TFindPageText> many;
    for (int i = 0; i < 1001; ++i)
        many.push_back({1000 + i, i == 999 || i == 1000 ? QStringLiteral("x") : QStringLiteral("-"),
                        i == 999 || i == 1000 ? QStringLiteral("X") : QStringLiteral("-")});
    // Listed in exactly the reverse of the expected order, with notes 9999 and 10000 and notebooks
    // 999 and 1000 as the other two steps to one more digit.
    const std::vector<TFindNote> notes = {
        {5, 1000, 0, "", false, &one}, {4, 999, 0, "", false, &one}, {3, 0, 10000, "", false, &one},
        {2, 0, 9999, "", false, &one}, {1, 0, 0, "", false, &many},
    };
    const std::vector<TFindMatch> expected = {{1, 1999}, {1, 2000}, {2, 1}, {3, 1}, {4, 1}, {5, 1}};
    EXPECT_EQ(collectAll(notes, collect("x", fndPagesOnly)), expected);
}

TEST(NoteFindRules, ReplacingSkipsReadOnlyNotes)
{
    const auto p = pages({{11, "word"}});
    // The first note is read-only. A plain search still finds it, but when replacing both its
    // title and its page drop out, so no step leads to a match that cannot be changed.
    const std::vector<TFindNote> notes = {{1, 0, 0, "word", true, &p}, {2, 0, 1, "word", false, &p}};
    EXPECT_EQ(collectAll(notes, collect("word", fndTitlesAndPages, false)),
              (std::vector<TFindMatch>{{1, -1}, {1, 11}, {2, -1}, {2, 11}}));
    EXPECT_EQ(collectAll(notes, collect("word", fndTitlesAndPages, true)),
              (std::vector<TFindMatch>{{2, -1}, {2, 11}}));
}

TEST(NoteFindRules, CurrentMatchIsWhereTheEditorStands)
{
    // Page 21 has two matches. A position tells only the page, not the place in it, so the search
    // from the end settles on the later one, index 4. Page -1 without a pending title counts as no
    // selected page and must not be taken for the title entry at index 0.
    const std::vector<TFindMatch> m = {{1, -1}, {1, 11}, {1, 12}, {2, 21}, {2, 21}};
    const struct
    {
        TFindPosition At;
        int Expected;
    } cases[] = {
        {{1, 11, false}, 1},  {{1, 12, false}, 2},
        {{1, 11, true}, 0},                        // a pending title match stands on the title
        {{1, 0, false}, 2},                        // no selected page: the last page match of the note
        {{1, -1, false}, 2},  {{2, 21, false}, 4}, // searched from the end
        {{2, 0, true}, -1},                        // no title match of that note
        {{1, 13, false}, -1},                      // a page without a match
        {{9, 0, false}, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CurrentFindMatch(m, c.At), c.Expected)
            << c.At.NoteID << "/" << c.At.SelectedPage << "/" << c.At.TitlePending;
}

// When AskWrap is set, Index is where to go if the user agrees. With a single match, forward
// therefore asks and offers the same match again.
TEST(NoteFindRules, StepAsksBeforeLeavingTheList)
{
    const struct
    {
        int Current;
        int Count;
        bool Forward;
        TFindStep Expected;
    } cases[] = {
        {0, 3, true, {1, false}},
        {2, 3, true, {0, true}},
        {1, 3, false, {0, false}},
        {0, 3, false, {2, true}},
        // No current match: forward starts at the first; back asks at once and offers the last.
        {-1, 3, true, {0, false}},
        {-1, 3, false, {2, true}},
        {0, 1, true, {0, true}},
    };
    for (const auto &c : cases) {
        const TFindStep step = NextFindMatch(c.Current, c.Count, c.Forward);
        EXPECT_EQ(step.Index, c.Expected.Index) << c.Current << " of " << c.Count << " fwd " << c.Forward;
        EXPECT_EQ(step.AskWrap, c.Expected.AskWrap) << c.Current << " of " << c.Count << " fwd " << c.Forward;
    }
}

TEST(NoteFindRules, PageScopeAndSelectionRules)
{
    // The first condition is required in each case, and the second and third rule the search out
    // only when both hold.
    EXPECT_TRUE(PageScopeSearchable(true, false, true));
    EXPECT_FALSE(PageScopeSearchable(true, true, true));
    EXPECT_TRUE(PageScopeSearchable(true, true, false));
    EXPECT_FALSE(PageScopeSearchable(false, false, false));

    EXPECT_TRUE(SelectionIsFindText("Word", "word", false));
    EXPECT_FALSE(SelectionIsFindText("Word", "word", true));
    EXPECT_TRUE(SelectionIsFindText("word", "word", true));
    // The selection has to be the find text as a whole; containing it is not enough. An empty
    // selection does not count even for an empty find text, so there is nothing to replace.
    EXPECT_FALSE(SelectionIsFindText("words", "word", false));
    EXPECT_FALSE(SelectionIsFindText("", "", false));
}

TEST(NoteFindRules, TitleReplacingCountsEveryMatch)
{
    // In "aa" each a becomes "aa", and the search goes on behind the inserted text; starting
    // inside it would never end. In capitals "Straße" grows from 6 to 7 letters, so "cat" stands
    // at 8 there but at 7 in the title. Replacing at 8 would leave the c and cut in the wrong
    // place.
    const struct
    {
        const char *Title;
        const char *Find;
        const char *Replacement;
        bool MatchCase;
        bool WholeWord;
        const char *Expected;
        int Count;
    } cases[] = {
        {"cat and Cat", "cat", "dog", false, false, "dog and dog", 2},
        {"cat and Cat", "cat", "dog", true, false, "dog and Cat", 1},
        {"cat catalog", "cat", "dog", false, true, "dog catalog", 1},
        // The inserted text is not searched again.
        {"aa", "a", "aa", false, false, "aaaa", 2},
        {"nothing", "cat", "dog", false, false, "nothing", 0},
        // Upper-casing changes the length of some texts: positions stay those of the title.
        {"Straße cat", "cat", "dog", false, false, "Straße dog", 1},
    };
    for (const auto &c : cases) {
        // Title and count are checked together: a title without a match comes back unchanged with
        // a count of 0.
        const TTitleReplace r = ReplaceInTitle(QString::fromUtf8(c.Title), QString::fromUtf8(c.Find),
                                               QString::fromUtf8(c.Replacement), c.MatchCase, c.WholeWord);
        EXPECT_EQ(r.Title, QString::fromUtf8(c.Expected)) << c.Title;
        EXPECT_EQ(r.Count, c.Count) << c.Title;
    }
}

TEST(NoteFindRules, MessagesTakeTheirValues)
{
    // The message text is passed in by the caller, so these need no language file. %1 takes the
    // find text in one and the number in the other.
    EXPECT_EQ(FindWrapQuestion("Go on with \"%1\"?", "tax"), "Go on with \"tax\"?");
    EXPECT_EQ(FindReplacedMessage("%1 occurrences were replaced.", 7), "7 occurrences were replaced.");
}

} // namespace
