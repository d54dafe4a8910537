// Outline files (tree files and tabbed outline files) read and imported into note trees.

#include "tests/exchange/importexport/contacts/contacts_fixture.h"

#include "app/core/progress_status.h"
#include "exchange/importexport/notes_html/note_files.h"
#include "exchange/importexport/notes_html/note_import.h"
#include "items/views/tree_views.h"
#include "items/modules/item_containers.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"

namespace {

// Writes small outline files, reads them with the list classes and imports them into the database,
// then compares the resulting notes and trees. The noteShapes helper turns the database into plain
// lines of title, parent and text, so a whole import is checked with one list comparison. The last
// test sets the thread's cancel flag before importing, and TearDown clears that status again.
class OutlineFiles : public ContactsTest
{
protected:
    void TearDown() override
    {
        ClearAllStatuses();
        ContactsTest::TearDown();
    }
    // Every note of the database as "title<parent title" lines, in id order.
    QStringList noteShapes()
    {
        // A line ends with the text of the note's first page, or "-" when it has no page. A top
        // note has nothing between "<" and "|", as in "a<|body a".
        TNoteList notes(fresh.get());
        notes.LoadAccount(1);
        notes.LoadTabs(false);
        QStringList out;
        for (int i = 0; i < notes.Count(); ++i) {
            TNote *n = notes.Items(i);
            QString parent;
            for (int j = 0; j < notes.Count(); ++j)
                if (notes.Items(j)->idItem() == n->idParent())
                    parent = notes.Items(j)->Title();
            out << n->Title() + u'<' + parent + u'|' +
                       (n->Tabs().Count() ? n->Tabs().Items(0)->Text() : QStringLiteral("-"));
        }
        return out;
    }
    // The second half of a pair is the raw level line, kept as text so that a case can pass "x" or
    // "-3".
    QString treePad(const QList<QPair<QString, QString>> &Nodes)
    {
        QByteArray text = "<Treepad version 2.7>\r\n";
        for (const auto &n : Nodes)
            text += "dt=Text\r\n<node>\r\n" + n.first.toUtf8() + "\r\n" + n.second.toUtf8() +
                    "\r\nbody " + n.first.toUtf8() + "\r\n<end node> 5P9i0s8y19Z\r\n";
        return writeFile("t.hjt", text);
    }
};

TEST_F(OutlineFiles, TreeFileLevelsPlaceNotesUnderTheMostRecentNoteAbove)
{
    // A note goes under the latest note one level above its own, even across a later top note:
    // with levels 0, 1, 2, 0, 2 the last note "e" lands under "b" and not under "d". With levels
    // 0, 2 there is no note of level 1 yet, so "b" becomes a top note.
    struct Case
    {
        QList<QPair<QString, QString>> nodes;
        QStringList shapes;
    } cases[] = {
        {{{"a", "0"}, {"b", "2"}}, {"a<|body a", "b<|body b"}},
        {{{"a", "0"}, {"b", "1"}, {"c", "2"}, {"d", "0"}, {"e", "2"}},
         {"a<|body a", "b<a|body b", "c<b|body c", "d<|body d", "e<b|body e"}},
        // Not a number, a negative level: both count as 0.
        {{{"a", "x"}, {"b", "-3"}, {"c", "1"}}, {"a<|body a", "b<|body b", "c<b|body c"}},
    };
    for (const Case &k : cases) {
        // The shapes cover the whole database, so notes of the previous case have to go first.
        fresh->ExecWriteSQL(1, QStringLiteral("DELETE FROM NOTES"), false);
        const QString file = treePad(k.nodes);
        EXPECT_EQ(ImportTreePadFile(fresh.get(), file), k.nodes.size());
        QStringList shapes = noteShapes();
        shapes.sort();
        EXPECT_EQ(shapes, k.shapes);
    }
}

TEST_F(OutlineFiles, TreeFileEdgeCases)
{
    TTPNodeList nodes;
    // The lines before the first node are skipped, and a node without an end line runs to the end
    // of the file. Its blank line stays and the line breaks become CR LF.
    nodes.LoadFile(writeFile("e.hjt", "header\n<node>\nOnly\n1\nline one\n\nline three"));
    ASSERT_EQ(nodes.size(), 1);
    EXPECT_EQ(nodes.Get(0).Title, u"Only");
    EXPECT_EQ(nodes.Get(0).Level, 1);
    EXPECT_EQ(nodes.Get(0).Text, u"line one\r\n\r\nline three\r\n");
    nodes.LoadFile(writeFile("f.hjt", "<node>"));
    ASSERT_EQ(nodes.size(), 1);
    EXPECT_EQ(nodes.Get(0).Title, u"");
    EXPECT_EQ(nodes.Get(0).Level, 0);
    // The number does not fit in 32 bits and is held at the maximum instead of wrapping or falling
    // back to 0.
    EXPECT_EQ(OutlineLevel(QStringLiteral("99999999999")), MaxOutlineLevel);
    // A file without nodes is a normal import of 0 notes, while a file that cannot be opened
    // throws.
    EXPECT_EQ(ImportTreePadFile(fresh.get(), writeFile("g.hjt", "no nodes\n")), 0);
    EXPECT_THROW(ImportTreePadFile(fresh.get(), tmp.filePath("missing.hjt")), std::exception);
}

TEST_F(OutlineFiles, TabbedOutlineFileBecomesTreesOfNotes)
{
    // "%+" opens a tab, "%-" a node in it and "%:" the text of whichever was opened last. The
    // second tab has no node, so its text belongs to the tab itself, and its unknown XX line is
    // skipped.
    const QByteArray knt = "#!GFKNT 2.0\n#header\n"
                           "%+\nNN=First tab\n%-\nLV=0\nND=Top\n%:\nline 1\n\nline 3\n"
                           "%-\nLV=1\nND=Child\n%:\nchild text\n%%\n"
                           "%+\nNN=Second tab\nXX=ignored\n%:\nown text\n";
    TKNNoteList list;
    list.LoadFile(writeFile("k.knt", knt));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.Get(0).Name, u"First tab");
    ASSERT_EQ(list.Get(0).size(), 2);
    EXPECT_EQ(list.Get(0).Get(0).Text, u"line 1\r\n\r\nline 3\r\n");
    EXPECT_EQ(list.Get(0).Get(1).Level, 1);
    EXPECT_EQ(list.Get(0).Get(1).Text, u"child text\r\n");
    EXPECT_TRUE(list.Get(1).isEmpty());
    EXPECT_EQ(list.Get(1).Text, u"own text\r\n");

    EXPECT_EQ(ImportKeyNoteFile(fresh.get(), tmp.filePath("k.knt")), 3);
    QStringList shapes = noteShapes();
    shapes.sort();
    EXPECT_EQ(shapes, (QStringList{"Child<Top|child text", "Second tab<|own text",
                                   "Top<|line 1\r\n\r\nline 3"}));
    TNoteTreeInfoList trees(fresh.get());
    trees.Load();
    QStringList names;
    for (int i = 0; i < trees.Count(); ++i)
        names << trees.Items(i)->Name();
    EXPECT_TRUE(names.contains(u"First tab"));
    EXPECT_TRUE(names.contains(u"Second tab"));
    // The notes view now remembers the first new tree, so the module opens there.
    qint64 first = 0;
    for (int i = 0; i < trees.Count(); ++i)
        if (trees.Items(i)->Name() == u"First tab")
            first = trees.Items(i)->idTree();
    ASSERT_NE(first, 0);
    TNoteView view(fresh.get(), false);
    view.Load(0);
    EXPECT_EQ(view.SelectedID(), first);
}

TEST_F(OutlineFiles, CancelledOutlineImportsLeaveNothing)
{
    OpenStatus(QStringLiteral("Import"), 0, true);
    // The status has to be open before it can be found, and the flag is set before the import
    // starts. A cancelled import answers -1, which keeps it apart from the 0 of a file without
    // nodes.
    FindThreadStatus(CurrentStatusThreadId())->Cancel = true;
    const QStringList before = noteShapes();
    EXPECT_EQ(ImportTreePadFile(fresh.get(), treePad({{"a", "0"}, {"b", "1"}})), -1);
    EXPECT_EQ(ImportKeyNoteFile(fresh.get(), writeFile("c.knt", "%+\nNN=T\n%:\nx\n")), -1);
    EXPECT_EQ(noteShapes(), before);
    EXPECT_FALSE(fresh->InTransaction(1));
}

} // namespace
