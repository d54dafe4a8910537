// Text and RTF files into notes, and notes out to HTML, RTF, DOCX and text files, on a real database.

#include "tests/exchange/importexport/contacts/contacts_fixture.h"
#include "tests/exchange/importexport/notes_html/docx_read_back.h"
#include "tests/common/test_support.h"

#include "app/core/progress_status.h"
#include "exchange/importexport/notes_html/note_export.h"
#include "exchange/importexport/notes_html/note_import.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/modules/item_containers.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/document/rv_rtf.h"

#include <QDir>
#include <QFile>
#include <QTextBlock>
#include <QTextCursor>

namespace {

// Runs note imports and exports against a real database and reads the results back. Each test
// starts with one empty tree; makeNote fills it, or an import does, and treeNotes loads it anew so
// that the checks see what was stored and not what is still in memory. Imports run in mode 0, 1 or
// 2, for new notes, child notes or pages of an existing note. Exports are checked through the
// written file: its bytes, the document read back from it, or a second import.
class NoteIO : public ContactsTest
{
protected:
    void SetUp() override
    {
        // The base setup comes first because the tree is stored through its database. The stored
        // tree's id is kept for imports that name their tree and for treeNotes.
        ContactsTest::SetUp();
        TNoteTreeInfoList trees(fresh.get());
        TTreeInfo *tree = trees.AddNew();
        tree->SetName(QStringLiteral("Tree"));
        trees.Store(false);
        idTree = qint32(tree->idTree());
    }
    void TearDown() override
    {
        // The cancel test leaves a status with its Cancel flag set; clearing it here keeps it from
        // outliving that test.
        ClearAllStatuses();
        ContactsTest::TearDown();
    }

    // The notes of the tree, each with its pages and their formatted text.
    std::unique_ptr<TNoteList> treeNotes()
    {
        // The caller holds the list for as long as it uses notes taken from it, since noteTitled
        // and Items hand out plain pointers.
        auto notes = std::make_unique<TNoteList>(fresh.get());
        notes->LoadTree(idTree);
        notes->LoadTabs(true);
        return notes;
    }
    QStringList pageNames(TNote *Note)
    {
        QStringList names;
        for (int i = 0; i < Note->Tabs().Count(); ++i)
            names << Note->Tabs().Items(i)->Name();
        return names;
    }
    // Answers the first note with the title, or null when there is none, so tests assert the
    // pointer before using it.
    TNote *noteTitled(TNoteList &Notes, const QString &Title)
    {
        for (int i = 0; i < Notes.Count(); ++i)
            if (Notes.Items(i)->Title() == Title)
                return Notes.Items(i);
        return nullptr;
    }
    // Makes a note in the tree with pages of plain text (name, text pairs).
    TNote *makeNote(TNoteList &Notes, const QString &Title, const QStringList &Pages, qint64 Parent = 0)
    {
        // The default tree is set before AddNew so that the new note belongs to the test's tree.
        // The returned note stays with Notes, and its id can be read once Store has run.
        Notes.SetDefaultidTree(idTree);
        TNote *note = Notes.AddNew();
        note->SetTitle(Title);
        if (Parent)
            note->SetidParent(Parent);
        // Pages is read in steps of two, and a name without a text after it is ignored: {"A1",
        // "one", "A2"} makes one page.
        for (int i = 0; i + 1 < Pages.size(); i += 2) {
            TNoteTab *page = note->Tabs().AddNew();
            page->SetName(Pages.at(i));
            page->SetText(Pages.at(i + 1));
        }
        Notes.Store(false);
        return note;
    }

    // Exports Notes to the file Name in the test's folder and answers the file's bytes.
    QByteArray exportTo(TNoteList &Notes, const QString &Name, bool WithHeaders)
    {
        // ExportNotesToFile answers the number of notes written. These are EXPECT checks because a
        // fatal ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(ExportNotesToFile(Notes, tmp.filePath(Name), WithHeaders), Notes.Count());
        QFile f(tmp.filePath(Name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    qint32 idTree = 0;
};

// Shared by two tests: alone this file splits into the pages One and Two and the line "Before" is
// dropped, while next to a second file it stays one page with its title lines as text.
const QByteArray twoPagesRTF = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Before\\par <|>One:\\par "
                               "first text\\par <|>Two:\\par second {\\b bold} text\\par}";

TEST_F(NoteIO, TextAndRTFFilesBecomeNotesInMode0)
{
    // The upper-case extension checks that RTF files are recognised whatever the case of their
    // name. The text file starts with a UTF-8 BOM and ends with a line break, and neither shows up
    // in the page's text.
    QStringList files{writeFile("a.txt", "\xEF\xBB\xBFline \xC3\xA9 one\r\nline two\r\n"),
                      writeFile("b.RTF", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hello {\\b RTF}\\par}")};
    // The list goes in with file names and comes back with the ids of the new notes as text, which
    // the checks below look up. The titles are the file names without their extension.
    ASSERT_EQ(ImportNoteTextFiles(fresh.get(), files, 0, 0, idTree), 2);
    ASSERT_EQ(files.size(), 2);
    auto notes = treeNotes();
    ASSERT_EQ(notes->Count(), 2);
    TNote *a = noteTitled(*notes, "a");
    TNote *b = noteTitled(*notes, "b");
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(files.contains(QString::number(a->idItem())));
    EXPECT_TRUE(files.contains(QString::number(b->idItem())));
    ASSERT_EQ(a->Tabs().Count(), 1);
    EXPECT_EQ(a->Tabs().Items(0)->Text(), u"line \u00e9 one\r\nline two");
    ASSERT_EQ(b->Tabs().Count(), 1);
    EXPECT_EQ(b->Tabs().Items(0)->Text(), u"Hello RTF");
    EXPECT_TRUE(b->Tabs().Items(0)->FormatedText().startsWith("{\\rtf1"));
}

// Text files without a BOM: UTF-8 when their bytes are UTF-8, else the Windows code page (whose
// bytes 0x80 to 0x9F are no Latin-1); a BOM decides by itself.
TEST_F(NoteIO, TextFilesReadAsUTF8OrTheWindowsCodePage)
{
    const struct
    {
        const char *Name;
        // The UTF-16 case passes its length because the bytes contain a zero. Its literal is split
        // after \xFE since the A that follows is a hex digit and would be taken into the escape.
        // The six bytes are the BOM, then 41 00 for "A" and AC 20 for U+20AC.
        QByteArray Bytes;
        // The encoding the caller suggests. "ansi.txt" passes UTF-8 and is still read as
        // Windows-1252, because its \xE9 followed by a space is not valid UTF-8.
        const char *Fallback;
        QString Line;
    } cases[] = {
        {"utf8.txt", "Caf\xC3\xA9 cr\xC3\xA8me", "UTF-8", QString::fromUtf8("Caf\u00e9 cr\u00e8me")},
        {"ansi.txt", "Caf\xE9 cr\xE8me \x80 \x93quoted\x94", "UTF-8",
         QString::fromUtf8("Caf\u00e9 cr\u00e8me \u20ac \u201cquoted\u201d")},
        {"ansi-only.txt", "\x80 \x93", "Windows-1252", QString::fromUtf8("\u20ac \u201c")},
        {"bom16.txt",
         QByteArray("\xFF\xFE"
                    "A\0\xAC\x20",
                    6),
         "Windows-1252", QString::fromUtf8("A\u20ac")},
    };
    for (const auto &c : cases) {
        const QStringList lines = ReadTextFileLines(writeFile(c.Name, c.Bytes), c.Fallback);
        ASSERT_EQ(lines.size(), 1) << c.Name;
        EXPECT_EQ(lines.first(), c.Line) << c.Name;
    }
}

TEST_F(NoteIO, Mode1MakesChildrenAndMode2AddsNamedPages)
{
    TNoteList made(fresh.get());
    TNote *parent = makeNote(made, "Parent", {"Old", "old text"});
    const qint64 idParent = parent->idItem();
    QStringList files{writeFile("child.txt", "child text")};
    // The tree is given as 0 here, yet the child is found by treeNotes, so it lands in its
    // parent's tree.
    ASSERT_EQ(ImportNoteTextFiles(fresh.get(), files, idParent, 1, 0), 1);
    auto notes = treeNotes();
    TNote *child = noteTitled(*notes, "child");
    ASSERT_TRUE(child);
    EXPECT_EQ(child->idParent(), idParent);

    // Mode 2: text without a BOM is Windows-1252.
    QStringList pages{writeFile("p1.txt", "caf\xE9"), writeFile("p2.rtf", twoPagesRTF)};
    // Mode 2 makes no notes, so the list comes back empty where mode 0 fills it with ids. The
    // result still counts the files, and the new pages follow the existing one in file order,
    // named after their files.
    ASSERT_EQ(ImportNoteTextFiles(fresh.get(), pages, idParent, 2, 0), 2);
    EXPECT_TRUE(pages.isEmpty());
    notes = treeNotes();
    TNote *p = noteTitled(*notes, "Parent");
    ASSERT_TRUE(p);
    EXPECT_EQ(pageNames(p), (QStringList{"Old", "p1", "p2"}));
    EXPECT_EQ(p->Tabs().Items(1)->Text(), u"caf\u00e9");
    // Two files: the title lines stay text of the one page.
    EXPECT_TRUE(p->Tabs().Items(2)->Text().contains(u"<|>One:"));

    // A current note that is gone ends the import with nothing stored.
    QStringList gone{writeFile("x.txt", "x")};
    // The answer is 1 even though nothing is stored; -1 is what a cancelled import gives. The two
    // notes counted next are "Parent" and "child" from above.
    EXPECT_EQ(ImportNoteTextFiles(fresh.get(), gone, 987654321, 2, 0), 1);
    EXPECT_EQ(treeNotes()->Count(), 2);
}

TEST_F(NoteIO, ASingleRTFFileSplitsAtItsPageTitleLines)
{
    // In the second case "x" stands before the first real title line and is dropped with it,
    // leaving one page with an empty name. In the third the "<|>" is in the middle of a line and
    // splits nothing.
    struct Case
    {
        QByteArray body;
        QStringList pages;
        QStringList texts;
    } cases[] = {
        {twoPagesRTF, {"One", "Two"}, {"first text", "second bold text"}},
        // "<|>:" is a title line with an empty name; "<|>" alone is not.
        {"{\\rtf1\\ansi <|>\\par x\\par <|>:\\par y\\par}", {""}, {"y"}},
        // No title line at all: the whole document is the one page.
        {"{\\rtf1\\ansi a <|> b\\par}", {"Page"}, {"a <|> b"}},
    };
    int n = 0;
    for (const Case &k : cases) {
        // Notes of earlier cases stay in the tree, so a number in the file name gives each case a
        // title of its own to search for.
        QStringList files{writeFile(QStringLiteral("s%1.rtf").arg(++n), k.body)};
        ASSERT_EQ(ImportNoteTextFiles(fresh.get(), files, 0, 0, idTree), 1);
        auto notes = treeNotes();
        TNote *note = noteTitled(*notes, QStringLiteral("s%1").arg(n));
        ASSERT_TRUE(note) << n;
        // "Page" in the table means that the name is not checked, only the number of pages and
        // their texts.
        if (k.pages.first() != u"Page") {
            EXPECT_EQ(pageNames(note), k.pages) << n;
        }
        ASSERT_EQ(note->Tabs().Count(), k.texts.size()) << n;
        for (int i = 0; i < k.texts.size(); ++i)
            EXPECT_EQ(note->Tabs().Items(i)->Text(), k.texts.at(i)) << n << " page " << i;
    }
}

// A file in the form word processors write (font and colour tables, paragraph settings, a
// Windows-1252 byte in a title line, a \u escape, a hyperlink field; tests/fixtures/rtf/README.md)
// splits at its title lines into pages that keep their formatting.
TEST_F(NoteIO, AWordProcessorRTFFileSplitsIntoFormattedPages)
{
    const QString file = tmp.filePath(QStringLiteral("week.rtf"));
    // The fixture is copied under a new name because the note takes its title from the file, here
    // "week".
    ASSERT_TRUE(QFile::copy(qrvltest::fixturePath(QStringLiteral("rtf/note_pages.rtf")), file));
    QStringList files{file};
    ASSERT_EQ(ImportNoteTextFiles(fresh.get(), files, 0, 0, idTree), 1);
    auto notes = treeNotes();
    TNote *note = noteTitled(*notes, "week");
    ASSERT_TRUE(note);
    EXPECT_EQ(pageNames(note), (QStringList{"Shopping list", QStringLiteral("Caf\u00e9 plans")}));
    ASSERT_EQ(note->Tabs().Count(), 2);
    EXPECT_EQ(note->Tabs().Items(0)->Text(), u"Bread\r\nMilk two litres");
    EXPECT_EQ(note->Tabs().Items(1)->Text(), QStringLiteral("meet at 10 \u2014 bring the map\r\nexample"));
    // Each page's stored document keeps its runs' looks.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        TRVDocument page;
        ASSERT_EQ(LoadRTFFromStream(page, note->Tabs().Items(i)->FormatedText()), rvrtfOK);
        // Neighbouring text of equal format forms one fragment. A run that lost its look would
        // merge with the words around it, its exact text would not be found, and marked would stay
        // false.
        bool marked = false;
        for (QTextBlock b = page.Document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat f = it.fragment().charFormat();
                if (i == 0 && it.fragment().text() == u"two litres")
                    marked = f.fontWeight() == QFont::Bold && f.foreground().color() == QColor(192, 0, 0);
                if (i == 1 && it.fragment().text() == u"map")
                    marked = f.fontItalic();
            }
        EXPECT_TRUE(marked) << "the formatted run lost its look";
    }
}

TEST_F(NoteIO, ACancelledImportLeavesNothing)
{
    OpenStatus(QStringLiteral("Import"), 0, true);
    // The flag is up before the first file is read, so the import answers -1, stores neither note
    // and leaves no transaction open.
    FindThreadStatus(CurrentStatusThreadId())->Cancel = true;
    QStringList files{writeFile("a.txt", "a"), writeFile("b.txt", "b")};
    EXPECT_EQ(ImportNoteTextFiles(fresh.get(), files, 0, 0, idTree), -1);
    EXPECT_EQ(treeNotes()->Count(), 0);
    EXPECT_FALSE(fresh->InTransaction(1));
}

TEST_F(NoteIO, AMissingTextFileInMode2RaisesAndRollsBack)
{
    TNoteList made(fresh.get());
    const qint64 id = makeNote(made, "N", {"Old", "t"})->idItem();
    // The good file comes first, so the failure strikes when the import is already under way. The
    // note must still have just its old page afterwards, which shows that the import is undone as
    // a whole.
    QStringList files{writeFile("ok.txt", "ok"), tmp.filePath("missing.txt")};
    EXPECT_THROW(ImportNoteTextFiles(fresh.get(), files, id, 2, 0), std::exception);
    EXPECT_FALSE(fresh->InTransaction(1));
    auto notes = treeNotes();
    EXPECT_EQ(pageNames(noteTitled(*notes, "N")), QStringList{"Old"});
}

TEST_F(NoteIO, AnRTFExportWithHeadersImportsBackIntoThePages)
{
    TNoteList made(fresh.get());
    TNote *a = makeNote(made, "Alpha", {"A1", "alpha one", "A2", "alpha two"});
    makeNote(made, "Beta", {"B1", "beta one"}, a->idItem());
    auto notes = treeNotes();
    const QByteArray rtf = exportTo(*notes, "x.rtf", true);
    const QString file = tmp.filePath("x.rtf");
    // Each note gets a bookmark numbered by its place in the exported list, and the contents at
    // the top link to it. A backslash is doubled in RTF, so the field's \l switch appears in the
    // file with two.
    EXPECT_TRUE(rtf.contains("\\bkmkstart Note0")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("\\bkmkstart Note1"));
    EXPECT_TRUE(rtf.contains("\\\\l \"Note1\""));
    // The export leaves the pages' formatted text empty.
    EXPECT_TRUE(notes->Items(0)->Tabs().Items(0)->FormatedText().isEmpty());

    TRVDocument read;
    ASSERT_EQ(LoadRTFFromStream(read, rtf), rvrtfOK);
    const QStringList lines = read.SaveText().split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 4);
    // The contents come first, one line per note, with a child indented by four spaces. With
    // headers, a page in an RTF file starts with a "<|>" title line, the form that the import
    // splits at.
    EXPECT_EQ(lines.at(0), u"Alpha");
    EXPECT_EQ(lines.at(1), u"    Beta");
    EXPECT_TRUE(lines.contains(u"<|>A1:"));
    // The child's information line ends with its path.
    EXPECT_TRUE(read.SaveText().contains(LangText(1966) + QStringLiteral(": \\Alpha\\)")));

    QStringList files{file};
    // Read as a single file, the export splits at its title lines and becomes one note. The pages
    // of both notes end up in "x", and the contents before the first title line are dropped.
    ASSERT_EQ(ImportNoteTextFiles(fresh.get(), files, 0, 0, idTree), 1);
    auto after = treeNotes();
    TNote *x = noteTitled(*after, "x");
    ASSERT_TRUE(x);
    EXPECT_EQ(pageNames(x), (QStringList{"A1", "A2", "B1"}));
    // Only the first line is compared because a page runs on to the next title line. Page A2 thus
    // also takes in the heading and information line of the note "Beta".
    EXPECT_EQ(x->Tabs().Items(0)->Text().split(QStringLiteral("\r\n")).first(), u"alpha one");
    EXPECT_EQ(x->Tabs().Items(1)->Text().split(QStringLiteral("\r\n")).first(), u"alpha two");
    EXPECT_TRUE(x->Tabs().Items(2)->Text().startsWith(u"beta one"));
}

TEST_F(NoteIO, TextAndHTMLExports)
{
    TNoteList made(fresh.get());
    TNote *a = makeNote(made, "Alpha <&>", {"P1", "\u0416 line one\r\nline two"});
    makeNote(made, "Beta", {"P2", "beta"}, a->idItem());
    auto notes = treeNotes();

    // Without headers: only the page contents, each followed by one empty paragraph, each note by one more.
    const QByteArray bytes = exportTo(*notes, "n.txt", false);
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // The first three bytes are the BOM. Paragraphs are joined by line breaks and the last one
    // gets none: "line two" is followed by two empty paragraphs and so by three breaks, while
    // "beta" at the end has its two empty paragraphs after just two.
    EXPECT_EQ(QString::fromUtf8(bytes.mid(3)), u"\u0416 line one\r\nline two\r\n\r\n\r\nbeta\r\n\r\n");
    // ".rtf" anywhere in the name gives "<|>" title lines, and the file is still text.
    const QString rtfTxt = tmp.filePath("x.rtf.txt");
    // An export empties the pages' formatted text, as the RTF and DOCX tests check, so the notes
    // are loaded again before the next export.
    notes = treeNotes();
    ASSERT_EQ(ExportNotesToFile(*notes, rtfTxt, true), 2);
    QStringList back = ReadTextFileLines(rtfTxt, "Windows-1252");
    EXPECT_TRUE(back.contains(u"<|>P1:"));
    EXPECT_TRUE(back.contains(u"\u0416 line one"));
    EXPECT_TRUE(back.contains(u"<|>P2:"));

    notes = treeNotes();
    const QString page = QString::fromUtf8(exportTo(*notes, "n.html", true));
    EXPECT_TRUE(page.contains(u"<meta charset=\"utf-8\">"));
    // The contents link to #Note0 and #Note1, and each heading carries the anchor of the same
    // name. The title's markup characters must be escaped wherever it is written, in the path of
    // the child note as well.
    EXPECT_TRUE(page.contains(u"<a href=\"#Note0\">")) << page.toStdString();
    EXPECT_TRUE(page.contains(u"<a href=\"#Note1\">"));
    EXPECT_TRUE(page.contains(u"<a name=\"Note0\"></a>"));
    EXPECT_TRUE(page.contains(u"<a name=\"Note1\"></a>"));
    EXPECT_TRUE(page.contains(u"Alpha &lt;&amp;&gt;"));
    EXPECT_FALSE(page.contains(u"Alpha <&>"));
    EXPECT_TRUE(page.contains(u"\u0416 line one"));
    EXPECT_TRUE(page.contains(u"P1:"));
    // The child's path names its parent.
    EXPECT_TRUE(page.contains(LangText(1966) + QStringLiteral(": \\Alpha &lt;&amp;&gt;\\)")));
}

TEST_F(NoteIO, HTMLExportWritesPicturesBesideThePage)
{
    TRVDocument doc;
    QTextCursor c(doc.Document());
    doc.InsertText(c, QStringLiteral("pic: "), 0);
    doc.InsertPicture(c, samplePng(), "png", 0, 0);
    TNoteList made(fresh.get());
    TNote *note = makeNote(made, "Pic", {"P", "x"});
    // Setting the plain text drops the formatted text, so it comes first.
    note->Tabs().Items(0)->SetText(doc.SaveText());
    note->Tabs().Items(0)->SetFormatedText(SaveRTFToStream(doc));
    made.Store(false);
    auto notes = treeNotes();
    QDir dir(tmp.path());
    // A folder of its own keeps other files of the test out of the search for pictures.
    ASSERT_TRUE(dir.mkdir("out"));
    const QString html = dir.filePath("out/p.htm");
    ASSERT_EQ(ExportNotesToFile(*notes, html, false), 1);
    const QStringList images = QDir(dir.filePath("out")).entryList({"Img*"}, QDir::Files);
    ASSERT_EQ(images.size(), 1);
    QFile h(html);
    ASSERT_TRUE(h.open(QIODevice::ReadOnly));
    // The page names the picture by its bare file name, so the two have to stay in the same
    // folder. The picture's bytes are written unchanged.
    EXPECT_TRUE(
        QString::fromUtf8(h.readAll()).contains(QStringLiteral("<img src=\"") + images.first() + u'"'));
    QFile img(dir.filePath("out/" + images.first()));
    ASSERT_TRUE(img.open(QIODevice::ReadOnly));
    EXPECT_EQ(img.readAll(), samplePng());
}

TEST_F(NoteIO, AnHTMLMailBodyCarriesItsPicturesAsInlineAttachments)
{
    TRVDocument doc;
    QTextCursor c(doc.Document());
    doc.InsertText(c, QStringLiteral("two pictures "), 0);
    // The two pictures differ in size so that their data tells them apart, which the check of
    // their order below needs.
    doc.InsertPicture(c, samplePng(3, 3), "png", 0, 0);
    doc.InsertPicture(c, samplePng(6, 2), "png", 0, 0);
    TNoteList made(fresh.get());
    TNote *note = makeNote(made, "Mail", {"Pics", "x", "Other", "other text"});
    note->Tabs().Items(0)->SetText(doc.SaveText());
    note->Tabs().Items(0)->SetFormatedText(SaveRTFToStream(doc));
    made.Store(false);
    // This list belongs to the note by its id, unlike the list with id 0 further down, which just
    // collects what the mail will carry.
    TAttachmentList own(fresh.get(), note->idItem());
    TAttachment *file = own.AddNew();
    file->SetFileName(QStringLiteral("a.bin"));
    file->SetData("file bytes");
    StoreAttachments(own, false);

    // Only the first page: its id, not a number that merely contains it.
    const qint64 first = note->Tabs().Items(0)->idItem();
    const qint64 second = note->Tabs().Items(1)->idItem();
    // With page ids 5 and 6 this gives "5,96". The 6 is part of 96 but is not itself listed, so
    // the second page has to stay out of the mail.
    const QString pages = QStringLiteral("%1,9%2").arg(first).arg(second);
    TAttachmentList attachments(fresh.get(), 0);
    const QString html =
        NotesToMailBody(fresh.get(), QString::number(note->idItem()), pages, true, attachments, false);
    EXPECT_TRUE(html.contains(u"Pics:"));
    EXPECT_FALSE(html.contains(u"other text"));
    // One file of the note plus two pictures of the chosen page.
    ASSERT_EQ(attachments.Count(), 3);
    // The pictures follow the note's file, each named in the HTML by exactly its own CID.
    for (int i = 1; i <= 2; ++i) {
        const QString cid = attachments.Get(i)->CID();
        EXPECT_EQ(cid, QStringLiteral("cid:%1").arg(attachments.Get(i)->idAttachment()));
        // The closing quote belongs to the search: without it "cid:1" would also be counted inside
        // "cid:12".
        EXPECT_EQ(html.count(QStringLiteral("src=\"") + cid + u'"'), 1) << html.toStdString();
    }
    EXPECT_EQ(html.count(u"src=\""), 2);
    // The note's own file comes along without a content id.
    EXPECT_EQ(attachments.Get(0)->FileName(), u"a.bin");
    EXPECT_TRUE(attachments.Get(0)->CID().isEmpty());
    EXPECT_EQ(attachments.Get(0)->Data(), QByteArray("file bytes"));
    EXPECT_EQ(attachments.Get(1)->Data(), samplePng(3, 3));

    TAttachmentList none(fresh.get(), 0);
    const QString text =
        NotesToMailBody(fresh.get(), QString::number(note->idItem()), QString(), false, none, false);
    EXPECT_TRUE(text.startsWith(u"Mail\r\nPics:\r\ntwo pictures "));
    EXPECT_TRUE(text.contains(u"other text"));
}

TEST_F(NoteIO, AFileThatCannotBeWrittenRaises)
{
    TNoteList made(fresh.get());
    makeNote(made, "N", {"P", "x"});
    auto notes = treeNotes();
    // The folder does not exist, so opening the target fails. RTF and DOCX are both tried, and
    // both have to raise instead of answering a count.
    EXPECT_THROW(ExportNotesToFile(*notes, tmp.filePath("no/such/dir/n.rtf"), false), std::exception);
    EXPECT_THROW(ExportNotesToFile(*notes, tmp.filePath("no/such/dir/n.docx"), false), std::exception);
    EXPECT_FALSE(QFile::exists(tmp.filePath("no/such/dir/n.docx")));
}

TEST_F(NoteIO, ADOCXExportWithHeadersReadsBack)
{
    TRVDocument doc;
    QTextCursor c(doc.Document());
    doc.InsertText(c, QStringLiteral("pic: "), 0);
    doc.InsertPicture(c, samplePng(), "png", 0, 0);
    TNoteList made(fresh.get());
    TNote *a = makeNote(made, "Alpha <&>", {"A1", "\u0416 alpha\r\nsecond line", "A2", "x"});
    // The second page's plain "x" is replaced by a document with a picture, so the export covers
    // one plain and one formatted page.
    a->Tabs().Items(1)->SetText(doc.SaveText());
    a->Tabs().Items(1)->SetFormatedText(SaveRTFToStream(doc));
    made.Store(false);
    makeNote(made, "Beta", {"B1", "beta one"}, a->idItem());
    auto notes = treeNotes();
    ASSERT_EQ(ExportNotesToFile(*notes, tmp.filePath("n.docx"), true), 2);
    EXPECT_TRUE(notes->Items(0)->Tabs().Items(0)->FormatedText().isEmpty());
    const QJsonObject back = ReadDocxBack(tmp.filePath("n.docx"));
    const QStringList texts = DocxParagraphTexts(back);
    ASSERT_GE(texts.size(), 10);
    // The contents, then per note a listed title with its anchor, the information line and the pages.
    EXPECT_EQ(texts.mid(0, 2), QStringList({"Alpha <&>", "    Beta"}));
    const QJsonArray paragraphs = back.value("paragraphs").toArray();
    // The search starts at 1 to pass over the contents line at 0. Index 1 is the contents line of
    // "Beta", so the heading has to lie beyond it, and a result of -1 fails here as well.
    const int title = texts.indexOf("Alpha <&>", 1);
    ASSERT_GT(title, 1);
    // The heading is a list item and carries the bookmark, while the contents line with the same
    // text is not in a list.
    EXPECT_FALSE(paragraphs[title]["list"].isNull());
    EXPECT_EQ(paragraphs[title]["bookmarks"].toArray(), QJsonArray({"Note0"}));
    EXPECT_TRUE(paragraphs[0]["list"].isNull());
    // DOCX contents entries carry no target.
    for (const QJsonValue &r : paragraphs[0]["runs"].toArray())
        EXPECT_EQ(r["link"].toString(), "");
    const QJsonArray info = paragraphs[title + 1]["runs"].toArray();
    ASSERT_FALSE(info.isEmpty());
    EXPECT_EQ(info[0]["size"].toDouble(), 8);
    // The path of a top note is a single backslash; a child's path names its parent between two.
    EXPECT_TRUE(texts[title + 1].endsWith(LangText(1966) + QStringLiteral(": \\)")));
    // A line break inside a page's text starts a new paragraph, so the page gives its name and
    // then two paragraphs. The name has no "<|>" in front, since that form belongs to file names
    // containing ".rtf".
    EXPECT_EQ(texts.mid(title + 2, 3), QStringList({"A1:", "\u0416 alpha", "second line"}));
    EXPECT_TRUE(texts.contains("A2:"));
    EXPECT_TRUE(texts.contains("pic: "));
    EXPECT_FALSE(texts.contains("<|>A1:"));
    EXPECT_TRUE(texts.contains("B1:"));
    EXPECT_TRUE(texts.contains("beta one"));
    const QJsonArray pictures = back.value("pictures").toArray();
    // One picture was inserted, and one must come back with its type kept as PNG.
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_EQ(pictures[0]["content_type"].toString(), "image/png");
    EXPECT_EQ(pictures[0]["width"].toInt(), 5 * 9525);
}

} // namespace
