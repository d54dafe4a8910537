// Which notes the note tree shows: private hiding, the chosen notebooks and accounts, the quick
// filters, the search with the ancestors it shows as context, and the row parent of each note.

#include "modules/notes/core/note_tree_shown.h"

#include "modules/notes/core/note_tree_rules.h"

#include "tests/items/fresh_database.h"

#include "items/modules/notes.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace Notes;

namespace {

// The clock the tests share is fixed at 15:00 rather than midnight, so the 30-day limits below are
// checked against a time with a fraction of 0.625 and not against a whole day.
TDateTime today()
{
    return qrvl::EncodeDate(2026, 12, 17) + qrvl::EncodeTime(15, 0);
}

// Private, Favorite and the two dates keep the defaults of TNoteShownFacts, so a test sets them
// afterwards when it needs them. A Parent of 0 makes a top-level note.
TNoteShownFacts note(qint64 ID, qint64 Parent, qint32 Tree, qint32 Account = 1)
{
    TNoteShownFacts N;
    N.ID = ID;
    N.ParentID = Parent;
    N.TreeID = Tree;
    N.AccountID = Account;
    return N;
}

// Fill.Shown runs parallel to Notes and is read by position, so the IDs come out in the order of
// Notes and a test can compare the sequence as well as the content.
std::vector<qint64> shownIDs(const std::vector<TNoteShownFacts> &Notes, const TNoteFill &Fill)
{
    std::vector<qint64> IDs;
    for (size_t i = 0; i < Notes.size(); ++i)
        if (Fill.Shown[i])
            IDs.push_back(Notes[i].ID);
    return IDs;
}

} // namespace

TEST(NoteTreeShown, OneNoteTable)
{
    const TDateTime Today = today();
    // The limit goes by calendar days, not elapsed time. At 15:00 on 17 December, Day30 is 30.625
    // days old and still passes, while Day31 is 30.725 days old and fails. Comparing with Today
    // minus 30 without dropping the time of day would reject both.
    const double Day31 = qrvl::EncodeDate(2026, 11, 16) + 0.9; // 31 days back (late on that day)
    const double Day30 = qrvl::EncodeDate(2026, 11, 17);       // 30 days back, midnight
    struct Case
    {
        const char *Name;
        int FilterType;
        bool HidePrivate;
        bool Private;
        qint32 Tree;
        qint32 Account;
        bool Favorite;
        double Viewed;
        double Changed;
        bool Expected;
    };
    // The date cases put Today into the date the filter must not read: "viewed 31 days back" was
    // changed today and still stays out. "never viewed" is a favourite changed today, yet its view
    // date of 0 keeps it out.
    const Case Cases[] = {
        {"the focused notebook", nqfNotebooks, false, false, 7, 1, false, 0, 0, true},
        {"a selected notebook", nqfNotebooks, false, false, 8, 1, false, 0, 0, true},
        {"another notebook", nqfNotebooks, false, false, 9, 1, false, 0, 0, false},
        {"a notebook of a selected account", nqfNotebooks, false, false, 9, 3, false, 0, 0, true},
        {"account 7 is not notebook 7", nqfNotebooks, false, false, 10, 7, false, 0, 0, false},
        {"all notes, any notebook", nqfAll, false, false, 9, 1, false, 0, 0, true},
        {"private shown", nqfAll, false, true, 9, 1, false, 0, 0, true},
        {"private hidden", nqfAll, true, true, 9, 1, false, 0, 0, false},
        {"private hidden in its notebook", nqfNotebooks, true, true, 7, 1, false, 0, 0, false},
        {"favourite", nqfFavorites, false, false, 9, 1, true, 0, 0, true},
        {"not a favourite", nqfFavorites, false, false, 9, 1, false, 0, 0, false},
        {"viewed 30 days back", nqfViewed, false, false, 9, 1, false, Day30, 0, true},
        {"viewed 31 days back", nqfViewed, false, false, 9, 1, false, Day31, Today, false},
        {"changed 30 days back", nqfChanged, false, false, 9, 1, false, 0, Day30, true},
        {"changed 31 days back", nqfChanged, false, false, 9, 1, false, Today, Day31, false},
        {"never viewed", nqfViewed, false, false, 9, 1, true, 0, Today, false},
    };
    for (const Case &C : Cases) {
        TNoteShownState State;
        State.FilterType = C.FilterType;
        State.HidePrivate = C.HidePrivate;
        // Three ways to be chosen are set at once: notebook 7 by focus, notebook 8 by selection
        // and account 3 by selection. Notebook and account numbers are separate, so a note of
        // account 7 in notebook 10 matches none of them.
        State.FocusedTreeID = 7;
        State.SelectedTreeIDs = {8};
        State.SelectedAccountIDs = {3};
        State.Today = Today;
        TNoteShownFacts N = note(1, 0, C.Tree, C.Account);
        N.Private = C.Private;
        N.Favorite = C.Favorite;
        N.LastViewed = C.Viewed;
        N.LastChanged = C.Changed;
        EXPECT_EQ(NoteIsShown(State, N, false, false), C.Expected) << C.Name;
        // A note forced into the list by the selection shows whatever the rules say.
        State.ForceListed = true;
        // The 1 is the ID given to the note above. The override beats private hiding too: "private
        // hidden" turns from false to true here.
        State.SelectedIDs = {1};
        EXPECT_TRUE(NoteIsShown(State, N, true, false)) << C.Name;
    }
}

// A tree of notebook 7:  1 > 2 > 3 (the hit), 1 > 4;  5 > 6 (hit, its parent 5 also a hit);  8
// a private note with its child 9 (a hit). 10 lives in another notebook and matches too.
class NoteTreeSearch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Positions and IDs drift apart because no note has ID 7: positions 0 to 5 hold notes 1 to
        // 6, and positions 6, 7 and 8 hold notes 8, 9 and 10. The vectors expected from a fill are
        // indexed by position, while shownIDs gives IDs.
        Notes = {note(1, 0, 7), note(2, 1, 7), note(3, 2, 7), note(4, 1, 7),  note(5, 0, 7),
                 note(6, 5, 7), note(8, 0, 7), note(9, 8, 7), note(10, 0, 11)};
        // Position 6 is note 8, the parent of note 9.
        Notes[6].Private = true;
        State.FocusedTreeID = 7;
        State.HidePrivate = true;
        State.Today = today();
    }
    // The matcher receives a position and looks up the ID itself. It holds its own copy of IDs but
    // reaches Notes and Asked through the fixture, so it must not outlive the test. Asked counts
    // the calls for each note.
    std::function<bool(int)> matching(QSet<qint64> IDs)
    {
        return [this, IDs](int i) {
            ++Asked[Notes[i].ID];
            return IDs.contains(Notes[i].ID);
        };
    }
    std::vector<TNoteShownFacts> Notes;
    TNoteShownState State;
    QHash<qint64, int> Asked;
};

TEST_F(NoteTreeSearch, HitsShowTheirAncestorsAsContext)
{
    const TNoteFill Fill = FillNotes(State, Notes, QStringLiteral("x"), true, matching({3, 5, 6, 9, 10}));
    // 8 stays hidden (private), so 9 shows at the top level; 10 is outside the notebook.
    EXPECT_EQ(shownIDs(Notes, Fill), (std::vector<qint64>{1, 2, 3, 5, 6, 9}));
    // Entries are positions, not IDs: note 6 at position 5 has 4, the place of note 5. Note 4 at
    // position 3 gets -1 although its parent is shown, because it is not shown itself.
    EXPECT_EQ(Fill.ParentRow, (std::vector<int>{-1, 0, 1, -1, -1, 4, -1, -1, -1}));
    // The mark is for notes shown merely as context. Note 5 is the parent of hit 6 but is a hit as
    // well, so it stays 0.
    EXPECT_EQ(Fill.SearchParent, (std::vector<char>{1, 1, 0, 0, 0, 0, 0, 0, 0}));
    // The hidden notes (the private one, the other notebook's) are never asked to match.
    EXPECT_EQ(Asked.value(8), 0);
    EXPECT_EQ(Asked.value(10), 0);
    EXPECT_EQ(Asked.value(3), 1);
}

TEST_F(NoteTreeSearch, WithoutContextParentsAHitStandsAtTheTopLevel)
{
    const TNoteFill Fill = FillNotes(State, Notes, QStringLiteral("x"), false, matching({3, 5, 6}));
    EXPECT_EQ(shownIDs(Notes, Fill), (std::vector<qint64>{3, 5, 6}));
    // A hit keeps its parent row when that parent is shown in its own right. Note 6 stays under
    // hit 5, while note 3 loses note 2, which did not match.
    EXPECT_EQ(Fill.ParentRow, (std::vector<int>{-1, -1, -1, -1, -1, 4, -1, -1, -1}));
    EXPECT_EQ(Fill.SearchParent, std::vector<char>(Notes.size(), 0));
}

TEST_F(NoteTreeSearch, ContextAncestorsAreListedOnceInTheOrderMet)
{
    // These positions ignore what is shown: note 9 still points to position 6, the private note 8,
    // where the fills above give it -1.
    const std::vector<int> Parent = NoteParentPositions(Notes);
    EXPECT_EQ(Parent, (std::vector<int>{-1, 0, 1, 0, -1, 4, -1, 6, -1}));
    State.HidePrivate = false;
    // Hit 3 climbs through position 1 to position 0, hit 4 finds position 0 already listed, and
    // hit 9 adds position 6. With private hiding left on, note 8 could not serve as context.
    const TNoteSearchResult Result = NoteSearchPass(State, Notes, Parent, true, matching({3, 4, 9}));
    EXPECT_EQ(Result.Context, (std::vector<int>{1, 0, 6}));
}

TEST_F(NoteTreeSearch, AForcedSelectedNoteShowsBesideTheHits)
{
    State.ForceListed = true;
    State.SelectedIDs = {4};
    // Note 4 does not match but is forced in, and it brings its ancestor 1 along as context, just
    // as hit 6 brings 5. Note 4 itself is not marked as a search parent.
    const TNoteFill Fill = FillNotes(State, Notes, QStringLiteral("x"), true, matching({6}));
    EXPECT_EQ(shownIDs(Notes, Fill), (std::vector<qint64>{1, 4, 5, 6}));
    EXPECT_EQ(Fill.SearchParent, (std::vector<char>{1, 0, 0, 0, 1, 0, 0, 0, 0}));
}

TEST_F(NoteTreeSearch, NoSearchShowsTheNotebooksTree)
{
    // An empty search text means no search, so the matcher is not consulted, although it would
    // refuse every note.
    const TNoteFill Fill = FillNotes(State, Notes, QString(), true, matching({}));
    // 9's private parent is hidden, so 9 stands at the top level.
    EXPECT_EQ(shownIDs(Notes, Fill), (std::vector<qint64>{1, 2, 3, 4, 5, 6, 9}));
    EXPECT_EQ(Fill.ParentRow, (std::vector<int>{-1, 0, 1, 0, -1, 4, -1, -1, -1}));
    EXPECT_TRUE(Asked.isEmpty());
}

// The search pass runs only in the notebook and all-notes filters; in the others the search box
// leaves only the notes forced into the list.
TEST_F(NoteTreeSearch, SearchPassOnlyInTheNotebookAndAllFilters)
{
    EXPECT_TRUE(NoteSearchRuns(State, QStringLiteral("x")));
    EXPECT_FALSE(NoteSearchRuns(State, QString()));
    State.FilterType = nqfAll;
    EXPECT_TRUE(NoteSearchRuns(State, QStringLiteral("x")));
    State.FilterType = nqfFavorites;
    EXPECT_FALSE(NoteSearchRuns(State, QStringLiteral("x")));
    // With each note a favourite, the favourites filter would let the notes through, so the empty
    // result below comes from the search text.
    for (TNoteShownFacts &N : Notes)
        N.Favorite = true;
    const TNoteFill Fill = FillNotes(State, Notes, QStringLiteral("x"), true, matching({3}));
    EXPECT_TRUE(shownIDs(Notes, Fill).empty());
    EXPECT_TRUE(Asked.isEmpty());
}

// The facts of a real stored note.
class NoteShownFactsTest : public FreshDatabaseTest
{
};

TEST_F(NoteShownFactsTest, FactsOfAStoredNote)
{
    TNoteList List(fresh.get());
    TNote *Parent = List.AddNew();
    Parent->SetTitle(QStringLiteral("Parent"));
    Parent->Store(false);
    TNote *Child = List.AddNew();
    Child->SetTitle(QStringLiteral("Child"));
    // The parent is stored first, because the child needs its stored number here.
    Child->SetidParent(Parent->idItem());
    Child->SetFavorite(true);
    Child->SetStatus(isPrivate);
    Child->SetLastViewed(today());
    Child->Store(false);
    ASSERT_GT(Child->idItem(), 0);

    // A second list reads the child back, so the facts come from the database row and not from the
    // object filled above. The parent is not loaded, yet ParentID must still be known.
    TNoteList Loaded(fresh.get());
    Loaded.Load(QString::number(Child->idItem()));
    ASSERT_EQ(Loaded.Count(), 1);
    qint32 AskedTree = -1;
    // The account comes from the callback, which gets the note's notebook. The 42 belongs to no
    // account made here, so finding it in the facts proves that the answer was taken over.
    const TNoteShownFacts Facts = NoteShownFactsOf(*Loaded.Items(0), [&](qint32 Tree) {
        AskedTree = Tree;
        return 42;
    });
    EXPECT_EQ(Facts.ID, Child->idItem());
    EXPECT_EQ(Facts.ParentID, Parent->idItem());
    EXPECT_EQ(Facts.TreeID, Child->idTree());
    // The test gives the child no notebook, so the positive number must come from the item code.
    EXPECT_GT(Facts.TreeID, 0);
    EXPECT_EQ(AskedTree, Facts.TreeID);
    EXPECT_EQ(Facts.AccountID, 42);
    EXPECT_TRUE(Facts.Private);
    EXPECT_TRUE(Facts.Favorite);
    // Dates count in days, so 1.0 / 86400 allows one second of difference after the trip through
    // the database.
    EXPECT_NEAR(Facts.LastViewed, today(), 1.0 / 86400);
    EXPECT_GT(Facts.LastChanged, 0);
}
