// Note trees and notes merged between two real files.

#include "tests/exchange/merge/merge_fixture.h"

#include "exchange/merge/merge_notes.h"

#include "items/core/anchors.h"
#include "items/core/item_types.h"
#include "items/modules/item_containers.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"

#include <QHash>

namespace {

// The helpers build notes in either file and read them back as titles and captions, because ids
// differ from file to file and cannot be compared across them. outline() shows where the notes
// stand, pages() what they hold, and stamps() whether anything was written. The merge options live
// in the fixture's args, which mergeNotes() fills in before each run.
class MergeNotes : public MergeTest
{
protected:
    qint64 addTree(TDB &DB, const QString &Name)
    {
        TNoteTreeInfoList list(&DB);
        TTreeInfo *tree = list.AddNew();
        tree->SetName(Name);
        list.Store(false);
        return tree->idTree();
    }

    // The pages are added to the unsaved note, and one Store of the list writes the note with its
    // pages. A page called "Goals" gets the text "Goals text", so pages() can tell whether a text
    // stayed with its caption.
    qint64 addNote(TDB &DB, qint64 Tree, const QString &Title, qint64 Parent = 0, qint32 Icon = 0,
                   const QStringList &Pages = {})
    {
        TNoteList list(&DB);
        TNote *note = list.AddNew();
        for (const QString &page : Pages) {
            TNoteTab *tab = note->Tabs().AddNew();
            tab->SetName(page);
            tab->SetText(page + QStringLiteral(" text"));
        }
        note->SetidTree(qint32(Tree));
        note->SetTitle(Title);
        note->SetIconIndex(Icon);
        // 0 stands for a note at the top of its tree, in which case the parent is not set at all.
        if (Parent)
            note->SetidParent(Parent);
        list.Store(false);
        return note->idItem();
    }

    // "tree/parent title/title" of every note, sorted.
    QStringList outline(TDB &DB)
    {
        TNoteTreeInfoList trees(&DB);
        trees.Load();
        QHash<qint64, QString> treeNames;
        for (int i = 0; i < trees.Count(); ++i)
            treeNames.insert(trees.Items(i)->idTree(), trees.Items(i)->Name());
        TNoteList notes(&DB);
        notes.LoadAll();
        // All titles are gathered before the rows are built, since a child may come before its
        // parent in the list.
        QHash<qint64, QString> titles;
        for (int i = 0; i < notes.Count(); ++i)
            titles.insert(notes.Items(i)->idItem(), notes.Items(i)->Title());
        QStringList out;
        for (int i = 0; i < notes.Count(); ++i) {
            TNote *n = notes.Items(i);
            // A note without a parent finds no title and leaves the middle part empty, as in
            // "Work//Plan"; its child reads "Work/Plan/Step". A note whose tree is not in the file
            // shows "?" instead of looking like a proper one.
            out.append(treeNames.value(n->idTree(), QStringLiteral("?")) + u'/' +
                       titles.value(n->idParent()) + u'/' + n->Title());
        }
        out.sort();
        return out;
    }

    // Id and stamp of every note and tree, to see that nothing was written.
    QStringList stamps(TDB &DB)
    {
        QStringList out;
        TNoteTreeInfoList trees(&DB);
        trees.Load();
        TNoteList notes(&DB);
        notes.LoadAll();
        notes.LoadTabs(false);
        // Trees, notes and pages are walked through one list of pointers to their common base. The
        // pointers refer to the local lists above, so they are good only within this function.
        std::vector<TQRVLItemList *> lists{&trees, &notes};
        for (int i = 0; i < notes.Count(); ++i)
            lists.push_back(&notes.Items(i)->Tabs());
        // The index stands in the row beside id and stamp, so pages that merely changed places are
        // noticed as well.
        for (TQRVLItemList *list : lists)
            for (int i = 0; i < list->Count(); ++i)
                out.append(QString::number(list->Get(i)->idItem()) + u'@' +
                           QString::number(list->Get(i)->LastChanged(), 'f', 8) + u'#' +
                           QString::number(list->Get(i)->Index()));
        out.sort();
        return out;
    }

    // "caption:text" of the pages of the note with that title, in page order.
    QStringList pages(TDB &DB, const QString &Title)
    {
        TNoteList notes(&DB);
        notes.LoadAll();
        notes.LoadTabs(false);
        QStringList out;
        TNote *note = byTitle(notes, Title);
        // Gives a readable row instead of following a null pointer. It also differs from the empty
        // list of a note that exists but has no pages.
        if (!note)
            return {QStringLiteral("no note")};
        for (int i = 0; i < note->Tabs().Count(); ++i)
            out.append(note->Tabs().Items(i)->Name() + u':' + note->Tabs().Items(i)->Text());
        return out;
    }

    bool mergeNotes(quint8 Mode, const QString &Filter = {})
    {
        // args outlives the call, so both fields are set every time; otherwise the filter of an
        // earlier merge would still hold in the next one. The filter is a note id as text, and the
        // empty default lets all notes through. The records are loaded anew, so a repeat relies on
        // what was stored.
        args.Mode = Mode;
        args.Filter = Filter;
        std::unique_ptr<TMergeRecords> records = LoadMergeRecords(mkNotes, *first, *second, stQRVLSync);
        return DbMergeNotes(args, *records, nullptr, nullptr);
    }

    // Returns the first match, or null when there is none. The pointer leads into List and must
    // not be used after that list is gone.
    TNote *byTitle(TNoteList &List, const QString &Title)
    {
        for (int i = 0; i < List.Count(); ++i)
            if (List.Items(i)->Title() == Title)
                return List.Items(i);
        return nullptr;
    }
};

TEST_F(MergeNotes, TreesAndNotesTravelByModeAndARepeatWritesNothing)
{
    // The first file holds "Plan" with "Step" below it, the second holds "Shop". Mode 1 therefore
    // copies 2 notes to the second file, mode 2 copies 1 to the first, and mode 3 does both, 2 + 1
    // = 3.
    struct Case
    {
        quint8 mode;
        QStringList firstAfter, secondAfter;
        int copied;
    } cases[] = {
        {1, {"Work//Plan", "Work/Plan/Step"}, {"Home//Shop", "Work//Plan", "Work/Plan/Step"}, 2},
        {2, {"Home//Shop", "Work//Plan", "Work/Plan/Step"}, {"Home//Shop"}, 1},
        {3,
         {"Home//Shop", "Work//Plan", "Work/Plan/Step"},
         {"Home//Shop", "Work//Plan", "Work/Plan/Step"},
         3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.mode));
        SetUp();
        const qint64 work = addTree(*first, QStringLiteral("Work"));
        const qint64 plan =
            addNote(*first, work, QStringLiteral("Plan"), 0, -1, {QStringLiteral("Goals"), QStringLiteral("Steps")});
        addNote(*first, work, QStringLiteral("Step"), plan, 7);
        addNote(*second, addTree(*second, QStringLiteral("Home")), QStringLiteral("Shop"));
        const QStringList firstBefore = outline(*first), secondBefore = outline(*second);
        ASSERT_TRUE(mergeNotes(c.mode));
        EXPECT_EQ(outline(*first), QStringList(c.firstAfter)) << firstBefore.join(u',').toStdString();
        EXPECT_EQ(outline(*second), QStringList(c.secondAfter)) << secondBefore.join(u',').toStdString();
        EXPECT_EQ(MergedItemCounts[itNote], c.copied);
        // The records are all kept in the second file, even when mode 2 has copied into the first
        // one. Hence the 0 for the first file.
        EXPECT_EQ(recordCount(*second, mkNotes), c.copied);
        EXPECT_EQ(recordCount(*first, mkNotes), 0);
        // In mode 2 nothing goes to the second file, so there would be no copy of "Plan" or "Step"
        // to look at.
        if (ModeToSecond(c.mode)) {
            // No icon stays no icon; an icon without a partner becomes the first built-in one.
            TNoteList copies(second.get());
            copies.LoadAll();
            ASSERT_NE(byTitle(copies, QStringLiteral("Plan")), nullptr);
            EXPECT_EQ(byTitle(copies, QStringLiteral("Plan"))->IconIndex(), -1);
            EXPECT_EQ(byTitle(copies, QStringLiteral("Step"))->IconIndex(), 0);
            EXPECT_EQ(pages(*second, QStringLiteral("Plan")),
                      (QStringList{QStringLiteral("Goals:Goals text"), QStringLiteral("Steps:Steps text")}));
            // The expected number is read from the first file, because "Step" was added without
            // naming pages and the test does not assume how many it has once stored.
            EXPECT_EQ(recordCount(*second, mkNoteTabs), pages(*first, QStringLiteral("Plan")).size() +
                                                          pages(*first, QStringLiteral("Step")).size());
        }

        // stamps() serves as the picture of each file here, not outline(): a repeat that rewrote
        // notes with the same titles would leave the outline as it was.
        expectRepeatWritesNothing([&] { return mergeNotes(c.mode); }, [this](TDB &DB) { return stamps(DB); }, itNote,
                                  c.copied);
        EXPECT_EQ(recordCount(*second, mkNotes), c.copied);
        TearDown();
    }
}

TEST_F(MergeNotes, NamesakesInPairedTreesUnderPairedParentsArePaired)
{
    const qint64 a = addTree(*first, QStringLiteral("Recipes"));
    const qint64 b = addTree(*second, QStringLiteral("Recipes"));
    // The inner call runs first and stores "Winter", whose id then becomes the parent of "Soup".
    // The second file is built the same way, which gives two pairs that have nothing in common but
    // their names and places.
    addNote(*first, a, QStringLiteral("Soup"), addNote(*first, a, QStringLiteral("Winter")));
    addNote(*second, b, QStringLiteral("Soup"), addNote(*second, b, QStringLiteral("Winter")));
    // The same title at the top of the tree is another note than the one under "Winter".
    addNote(*second, b, QStringLiteral("Soup"));
    ASSERT_TRUE(mergeNotes(MergeBothWays));
    const QStringList expected{"Recipes//Soup", "Recipes//Winter", "Recipes/Winter/Soup"};
    EXPECT_EQ(outline(*first), expected);
    EXPECT_EQ(outline(*second), expected);
    // The records are for "Winter", for the "Soup" below it and for the "Soup" at the top. Pairing
    // by title alone could have tied the wrong two soups together.
    EXPECT_EQ(recordCount(*second, mkNotes), 3);
    // The two pairs were stored at different instants, so the newer side of each is copied over
    // the older; the top-level "Soup" is the one new copy.
    EXPECT_EQ(MergedItemCounts[itNote], 3);
}

TEST_F(MergeNotes, ANoteMovedToAnotherTreeTakesItsPartnerAlong)
{
    const qint64 inbox = addTree(*first, QStringLiteral("Inbox"));
    const qint64 done = addTree(*first, QStringLiteral("Done"));
    const qint64 id = addNote(*first, inbox, QStringLiteral("Call the bank"));
    ASSERT_TRUE(mergeNotes(MergeFirstToSecond));
    EXPECT_TRUE(outline(*second).contains(QStringLiteral("Inbox//Call the bank")));
    {
        TNoteList list(first.get());
        list.Load(QString::number(id));
        ASSERT_EQ(list.Count(), 1);
        list.Items(0)->SetidTree(qint32(done));
        // The stamp is moved ahead by a whole unit, so the moved note is clearly the newer of the
        // pair and its new tree counts as the change to carry over.
        list.Items(0)->SetLastChanged(list.Items(0)->LastChanged() + 1);
        list.Store(false);
    }
    // The counts start again here, so the 1 expected at the end stands for the moved note in the
    // second merge and not for its first copy.
    ClearMergeCounts();
    ASSERT_TRUE(mergeNotes(MergeFirstToSecond));
    const QStringList after = outline(*second);
    EXPECT_TRUE(after.contains(QStringLiteral("Done//Call the bank"))) << after.join(u',').toStdString();
    // Finding the note under "Done" is not enough, since a second copy would pass that check. It
    // must also have left "Inbox".
    EXPECT_FALSE(after.contains(QStringLiteral("Inbox//Call the bank")));
    EXPECT_EQ(MergedItemCounts[itNote], 1);
}

TEST_F(MergeNotes, SelectedNotesBringOnlyTheirTreesAndAnUncopiedParentLeavesThemAtTheTop)
{
    const qint64 kept = addTree(*first, QStringLiteral("Projects"));
    addTree(*first, QStringLiteral("Diary"));
    const qint64 parent = addNote(*first, kept, QStringLiteral("Garden"));
    const qint64 child = addNote(*first, kept, QStringLiteral("Fence"), parent);
    ASSERT_TRUE(mergeNotes(MergeFirstToSecond, QString::number(child)));
    // The complete outline is compared. "Garden" was not selected and must not come along, so
    // "Fence" has no parent to stand under in the second file and its middle part is empty.
    EXPECT_EQ(outline(*second), QStringList{QStringLiteral("Projects//Fence")});
    TNoteTreeInfoList trees(second.get());
    trees.Load();
    QStringList names;
    for (int i = 0; i < trees.Count(); ++i)
        names.append(trees.Items(i)->Name());
    EXPECT_TRUE(names.contains(QStringLiteral("Projects")));
    // "Diary" holds no selected note, so its tree has no reason to travel, while "Projects" is
    // needed by "Fence".
    EXPECT_FALSE(names.contains(QStringLiteral("Diary")));
}

TEST_F(MergeNotes, ANoteWhoseTreeHasNoPartnerLandsInTheTargetsDefaultTree)
{
    const qint64 tree = addTree(*first, QStringLiteral("Unshared"));
    TNoteList source(first.get());
    source.Load(QString::number(addNote(*first, tree, QStringLiteral("Loose"))));
    ASSERT_EQ(source.Count(), 1);
    // Loaded before any merge, so no tree has a partner, and the copy cannot find one for
    // "Unshared".
    std::unique_ptr<TMergeRecords> noTrees = LoadMergeRecords(mkNoteTrees, *first, *second, stQRVLSync);
    TNoteList target(second.get());
    TNote *copy = target.AddNew();
    TNoteCopy how;
    how.TreeRecords = noTrees.get();
    // The copy is made without DbMergeNotes, so the test opens the transaction on the second file
    // itself, and Store gets true inside it.
    second->StartTransaction(1);
    CopyNoteAcross(*source.Items(0), *copy, how);
    target.Store(true);
    second->CommitTransaction(1);
    // Asked after the copy was stored, and it must name the same tree the copy went to. The next
    // check makes sure that the tree id of the first file was not simply taken over as a number.
    const qint32 fallback = EnsureDefaultNoteTree(second.get(), 0, false);
    EXPECT_EQ(copy->idTree(), fallback);
    EXPECT_NE(copy->idTree(), tree);
    // The count goes up although DbMergeNotes did not run, so it is kept on the path that copies a
    // single note.
    EXPECT_EQ(MergedItemCounts[itNote], 1);
}

TEST_F(MergeNotes, NewPagesOfTheSecondFileGoToTheFrontInTheirOrderAndNamesakesPair)
{
    for (quint8 mode : {MergeSecondToFirst, MergeBothWays}) {
        SCOPED_TRACE(int(mode));
        SetUp();
        const qint64 a = addTree(*first, QStringLiteral("Travel"));
        const qint64 b = addTree(*second, QStringLiteral("Travel"));
        addNote(*first, a, QStringLiteral("Trip"), 0, 0, {QStringLiteral("Route")});
        // "Route" exists on both sides and pairs by its caption. The three others are new to the
        // first file and go before it in their own order, so Hotel, Food, Route, Sights arrives as
        // Hotel, Food, Sights, Route.
        addNote(*second, b, QStringLiteral("Trip"), 0, 0,
                {QStringLiteral("Hotel"), QStringLiteral("Food"), QStringLiteral("Route"), QStringLiteral("Sights")});
        ASSERT_TRUE(mergeNotes(mode));
        const QStringList got = pages(*first, QStringLiteral("Trip"));
        // An assertion that stops the test, because the lines below read got[0] to got[3] and
        // would run past the end of a shorter list.
        ASSERT_EQ(got.size(), 4) << got.join(u',').toStdString();
        EXPECT_EQ(got[0], QStringLiteral("Hotel:Hotel text"));
        EXPECT_EQ(got[1], QStringLiteral("Food:Food text"));
        EXPECT_EQ(got[2], QStringLiteral("Sights:Sights text"));
        EXPECT_EQ(got[3], QStringLiteral("Route:Route text"));
        EXPECT_EQ(recordCount(*second, mkNoteTabs), 4);

        // The two files keep different page orders after the merge. The repeat must accept that
        // and not move pages again, which the index within stamps() would show.
        const QStringList firstStamps = stamps(*first), secondStamps = stamps(*second);
        ASSERT_TRUE(mergeNotes(mode));
        EXPECT_EQ(stamps(*first), firstStamps);
        EXPECT_EQ(stamps(*second), secondStamps);
        TearDown();
    }
}

TEST_F(MergeNotes, AnchorsTravelWithTheirPagePairedByPositionAndVanishedOnesLoseTheirRecords)
{
    const qint64 tree = addTree(*first, QStringLiteral("Manual"));
    const qint64 id = addNote(*first, tree, QStringLiteral("Chapter"), 0, 0, {QStringLiteral("Intro")});
    {
        TNoteList list(first.get());
        list.Load(QString::number(id));
        list.LoadTabs(false);
        ASSERT_EQ(list.Items(0)->Tabs().Count(), 1);
        TNoteTab *page = list.Items(0)->Tabs().Items(0);
        // The anchors are a list inside the page. After they are added the page itself is marked
        // as modified, so that storing the notes takes the page and its anchors along.
        page->Anchors().Load();
        page->Anchors().AddNew()->SetName(QStringLiteral("top"));
        page->Anchors().AddNew()->SetName(QStringLiteral("end"));
        page->SetModified(true);
        list.Store(false);
    }
    ASSERT_TRUE(mergeNotes(MergeFirstToSecond));
    // LoadAll brings in the anchors of the whole file, so the page id given here can be 0. Each
    // file holds the anchors of one page.
    TAnchorList firstAnchors(first.get(), 0), secondAnchors(second.get(), 0);
    firstAnchors.LoadAll();
    secondAnchors.LoadAll();
    ASSERT_EQ(firstAnchors.Count(), 2);
    ASSERT_EQ(secondAnchors.Count(), 2);
    TSyncInfoList records(second.get(), stQRVLSync);
    records.Load(first->idDB(), mkAnchors);
    ASSERT_EQ(records.Count(), 2);
    // The records are read from the second file, yet idLocalRecord is looked up among the anchors
    // of the first and idRecord among those of the second. The two are easily swapped. Equal names
    // show that "top" belongs to "top" and "end" to "end".
    for (int i = 0; i < records.Count(); ++i) {
        // A negative index means that the anchor was not found, so both are checked before they
        // are used with Get.
        const int a = firstAnchors.IndexOfAnchor(qint32(records.Get(i)->idLocalRecord()));
        const int b = secondAnchors.IndexOfAnchor(qint32(records.Get(i)->idRecord()));
        ASSERT_GE(a, 0);
        ASSERT_GE(b, 0);
        EXPECT_EQ(firstAnchors.Get(a)->Name(), secondAnchors.Get(b)->Name());
    }

    // An anchor removed in the first file leaves the record of its pair behind only until the end
    // of the next merge.
    const qint32 gone = firstAnchors.Get(firstAnchors.IndexOfAnchor(QStringLiteral("end")))->idAnchor();
    firstAnchors.DeleteAnchor(gone, false);
    ASSERT_TRUE(mergeNotes(MergeFirstToSecond));
    // Of the two records the one for "top" stays. The one for "end" has to go, because its anchor
    // in the first file no longer exists.
    EXPECT_EQ(recordCount(*second, mkAnchors), 1);
}

} // namespace
