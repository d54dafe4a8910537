// Item links of copied items rewritten to the partner items, between two real files.

#include "tests/exchange/merge/merge_fixture.h"

#include "exchange/merge/merge_links.h"
#include "exchange/merge/merge_notes.h"

#include "items/core/anchors.h"
#include "items/core/item_types.h"
#include "items/core/item_url.h"
#include "items/core/links.h"
#include "items/modules/item_containers.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"

namespace {

// Merges notes between two real files and checks that links inside copied notes point at the
// partner items in the target file, while foreign, web and unpaired links keep their text. One
// test runs the whole merge through mergeNotesAndLinks and reads pairs with partner(), which has
// an answer once a merge has filled records. The other two put pairs in by hand and call the
// carrying and rewriting steps directly. The add helpers store items in one file, and linksOf
// reads the result back from the file.
class MergeLinks : public MergeTest
{
protected:
    // A note with one page holding one anchor; its ids.
    struct TNoteIds
    {
        qint64 note = 0, page = 0, anchor = 0;
    };

    // Stores in two rounds. The note and its page go to the file first; then the anchor is added
    // to the stored page, which is marked modified before the second store. The ids are read at
    // the end, when all three items are stored.
    TNoteIds addNoteWithAnchor(TDB &DB, qint64 Tree, const QString &Title)
    {
        TNoteList list(&DB);
        TNote *note = list.AddNew();
        note->SetidTree(qint32(Tree));
        note->SetTitle(Title);
        TNoteTab *page = note->Tabs().AddNew();
        page->SetName(QStringLiteral("Body"));
        page->SetText(QStringLiteral("text"));
        list.Store(false);
        page->Anchors().Load();
        page->Anchors().AddNew()->SetName(QStringLiteral("here"));
        page->SetModified(true);
        list.Store(false);
        return {note->idItem(), page->idItem(), page->Anchors().Get(0)->idAnchor()};
    }

    // The links go into the NonTextLinks list, so linksOf must be asked with NonText true to see
    // them. An empty Links gives a note without any link.
    qint64 addNoteWithLinks(TDB &DB, qint64 Tree, const QString &Title, const QStringList &Links)
    {
        TNoteList list(&DB);
        TNote *note = list.AddNew();
        note->SetidTree(qint32(Tree));
        note->SetTitle(Title);
        for (const QString &link : Links)
            note->NonTextLinks().AddNew()->SetLink(link);
        list.Store(false);
        return note->idItem();
    }

    // Takes the first note with that title, so a test must not use a title twice in one file. A
    // missing note gives the marker "no note", which keeps it apart from a note that has no links
    // and gives an empty list.
    QStringList linksOf(TDB &DB, const QString &Title, bool NonText)
    {
        TNoteList notes(&DB);
        notes.LoadAll();
        for (int i = 0; i < notes.Count(); ++i)
            if (notes.Items(i)->Title() == Title) {
                TLinkList links(notes.Items(i), NonText);
                links.Load();
                QStringList out;
                for (int l = 0; l < links.Count(); ++l)
                    out.append(links.Get(l)->Link());
                return out;
            }
        return {QStringLiteral("no note")};
    }

    // Holds plain pointers to record lists. The note list belongs to noteRecords, which therefore
    // has to stay alive for as long as partner() is used.
    TItemLinkRecords records;
    std::unique_ptr<TMergeRecords> noteRecords;

    bool mergeNotesAndLinks(quint8 Mode, const QString &Filter = {})
    {
        args.Mode = Mode;
        args.Filter = Filter;
        // Loaded anew for each merge, so a repeated merge starts from the pairs the files hold and
        // not from those left in memory.
        noteRecords = LoadMergeRecords(mkNotes, *first, *second, stQRVLSync);
        if (!DbMergeNotes(args, *noteRecords, nullptr, nullptr))
            return false;
        // Starts empty so that nothing of an earlier merge is looked up. Just the note pairs are
        // put in here; the page and anchor pairs are expected to be found in records after
        // DbMergeItemLinks.
        records = {};
        records.Lists[mkNotes] = noteRecords.get();
        DbMergeItemLinks(*first, *second, copiedFromFirst, copiedFromSecond, records, Mode, stQRVLSync);
        return true;
    }

    // Takes an id of the first file and gives the one in the second. The result is 0 both when
    // there is no list of that kind and when the id has no pair.
    qint64 partner(qint32 Kind, qint64 Id)
    {
        qint64 out = 0;
        return records.Get(Kind) && records.Get(Kind)->FindID(Id, out) ? out : 0;
    }
};

TEST_F(MergeLinks, LinksOfCopiesNameThePartnerNotePageAndAnchorAndOthersStayAsTheyWere)
{
    const qint64 tree = [&] {
        TNoteTreeInfoList trees(first.get());
        TTreeInfo *t = trees.AddNew();
        t->SetName(QStringLiteral("Docs"));
        trees.Store(false);
        return t->idTree();
    }();
    const TNoteIds target = addNoteWithAnchor(*first, tree, QStringLiteral("Target"));
    // An id without a stored note, so it can have no partner and its link must arrive unchanged.
    const qint64 uncopied = NewItemID(itNote);
    // Carries the same note id as the target but names another database, so a rewrite that looked
    // at the id alone would show up here.
    const QString otherFile = QStringLiteral("qrvl:///srv/other.qrvl/notes/%1").arg(target.note);
    const QString anchorLink = QStringLiteral("/notes/%1/%2/%3").arg(target.note).arg(target.page).arg(target.anchor);
    const QString toUncopied = QStringLiteral("/notes/%1").arg(uncopied);
    const QString web = QStringLiteral("https://example.org/notes/1");
    addNoteWithLinks(*first, tree, QStringLiteral("Source"), {anchorLink, otherFile, toUncopied, web});
    ASSERT_EQ(second->ReadFieldAsInteger(QStringLiteral("select count(*) from Links")), 0)
        << "a new file has no link rows: the links must still arrive";

    ASSERT_TRUE(mergeNotesAndLinks(MergeFirstToSecond));
    const qint64 note = partner(mkNotes, target.note);
    const qint64 page = partner(mkNoteTabs, target.page);
    const qint64 anchor = partner(mkAnchors, target.anchor);
    ASSERT_NE(note, 0);
    ASSERT_NE(page, 0);
    ASSERT_NE(anchor, 0);
    EXPECT_EQ(linksOf(*second, QStringLiteral("Source"), true),
              (QStringList{QStringLiteral("/notes/%1/%2/%3").arg(note).arg(page).arg(anchor), otherFile, toUncopied,
                           web}));
    // The source file is untouched.
    EXPECT_EQ(linksOf(*first, QStringLiteral("Source"), true), (QStringList{anchorLink, otherFile, toUncopied, web}));

    // A repeated merge copies nothing, so it carries nothing.
    const QStringList before = linksOf(*second, QStringLiteral("Source"), true);
    // Emptied so that the check after the repeat sees what that merge copied and nothing from the
    // first one.
    copiedFromFirst.clear();
    ASSERT_TRUE(mergeNotesAndLinks(MergeFirstToSecond));
    EXPECT_TRUE(copiedFromFirst.isEmpty());
    EXPECT_EQ(linksOf(*second, QStringLiteral("Source"), true), before);
}

TEST_F(MergeLinks, AFileWithoutAnyLinkRowStillReceivesTheLinksOfItsCopies)
{
    const qint64 linked = NewItemID(itNote);
    const qint64 source = addNoteWithLinks(*first, 0, QStringLiteral("Source"), {QStringLiteral("/notes/%1").arg(linked)});
    // The partner as a copy without links would stand in a fresh export file.
    const qint64 copy = addNoteWithLinks(*second, 0, QStringLiteral("Source"), {});
    ASSERT_EQ(second->ReadFieldAsInteger(QStringLiteral("select count(*) from Links")), 0);
    std::unique_ptr<TMergeRecords> notes = LoadMergeRecords(mkNotes, *first, *second, stQRVLSync);
    // The second file's id comes first, then the first file's. The pair is made by hand because no
    // note merge runs in this test.
    notes->Add(copy, source);
    TItemLinkRecords with;
    with.Lists[mkNotes] = notes.get();
    CarryItemLinks(*first, *second, {QString::number(source)}, with, true);
    // The linked note has no partner: the link is carried as it was.
    EXPECT_EQ(linksOf(*second, QStringLiteral("Source"), true), QStringList{QStringLiteral("/notes/%1").arg(linked)});
}

// The ids are invented and no stored item stands behind them: note 101 pairs with 202 and page 103
// with 204. There is no anchor list at all, so anchor 105 cannot be paired.
TEST_F(MergeLinks, RewritingTakesAbsoluteLinksOfTheSourceFileByExactPathAndDropsUnpairedPageParts)
{
    std::unique_ptr<TMergeRecords> notes = LoadMergeRecords(mkNotes, *first, *second, stQRVLSync);
    std::unique_ptr<TMergeRecords> pages = LoadMergeRecords(mkNoteTabs, *first, *second, stQRVLSync);
    notes->Add(202, 101);
    pages->Add(204, 103);
    TItemLinkRecords with;
    with.Lists[mkNotes] = notes.get();
    with.Lists[mkNoteTabs] = pages.get();
    // The real path of the source file. Its lower-case extension makes sure that the upper-case
    // variant below is a different text.
    const QString name = first->DatabaseName();
    struct Case
    {
        QString link, expected;
    } cases[] = {
        {MakeItemURL(name, itNote, 101, 0), "/notes/202"},
        // A page with a partner, an anchor without: the anchor part goes.
        {"qrvl://" + name + "/notes/101/103/105", "/notes/202/204"},
        // A page without a partner: only the note is kept.
        {"/notes/101/999/105", "/notes/202"},
        {"/notes/555", "/notes/555"},
        // The database part is a path and compared exactly.
        {"qrvl://" + name.toUpper() + "/notes/101", "qrvl://" + name.toUpper() + "/notes/101"},
        {"/home/me/notes/101", "/home/me/notes/101"},
        {"", ""},
    };
    // The note only gives the links an owner. Neither is stored, and the results are read from
    // memory.
    TNoteList holderList(second.get());
    TNote *holder = holderList.AddNew();
    TLinkList links(holder, false);
    for (const Case &c : cases)
        links.Append()->SetLink(c.link);
    // For "/notes/101/103/105" the note becomes 202, the page 204, and the unpaired anchor is cut,
    // which leaves "/notes/202/204". With page 999 the cut comes earlier and takes the anchor
    // along. The list keeps its order, so link i answers case i.
    RewriteItemLinks(*first, links, with, true);
    for (int i = 0; i < links.Count(); ++i)
        EXPECT_EQ(links.Get(i)->Link(), cases[i].expected) << cases[i].link.toStdString();
}

} // namespace
