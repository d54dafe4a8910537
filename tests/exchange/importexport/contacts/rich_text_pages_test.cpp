// Rich-text documents stored as note pages, and the hyperlink handlers of the note exchange.

#include "tests/exchange/importexport/contacts/contacts_fixture.h"

#include "exchange/importexport/contacts/rich_text_pages.h"
#include "items/modules/item_containers.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/document/rv_rtf.h"
#include "ui/richtext/document/rv_style.h"

#include <QTextCursor>

namespace {

// Supplies a stored note with one page to write into; tests that only convert between documents
// and RTF do without it.
class RichTextPages : public ContactsTest
{
protected:
    // The order matters: the tree is stored first because its id becomes the default tree of the
    // list the note is added to, and the note gets its page before Store() writes them. The note
    // comes from the caller's list, so that list has to outlive its use.
    TNote *newNote(TNoteList &Notes)
    {
        TNoteTreeInfoList trees(fresh.get());
        TTreeInfo *tree = trees.AddNew();
        tree->SetName(QStringLiteral("Tree"));
        trees.Store(false);
        Notes.SetDefaultidTree(qint32(tree->idTree()));
        TNote *note = Notes.AddNew();
        note->SetTitle(QStringLiteral("Note"));
        note->Tabs().AddNew()->SetName(QStringLiteral("Page"));
        Notes.Store(false);
        return note;
    }
};

TEST_F(RichTextPages, TheDocumentOrItsSelectionBecomesThePage)
{
    TRVDocument editor;
    // The result is an index into this editor's style table, passed below as the style number of
    // the linked text.
    const int link = LinkTextStyle(editor.Style(), 0, true);
    // AddNL() starts a paragraph and AddText() continues it, which is why the expected text has a
    // single line break, before "Second paragraph".
    editor.AddNL(QStringLiteral("First paragraph "), 0, 0);
    editor.AddText(QStringLiteral("a link"), link, QStringLiteral("https://example.com/"));
    editor.AddNL(QStringLiteral("Second paragraph"), 0, 0);
    // An unused style goes before the page is written.
    TFontInfo unused;
    // An unusual size keeps this style distinct from those in use, so the search after storing can
    // find no other in its place.
    unused.Size = 31;
    editor.Style().TextStyles.append(unused);

    TNoteList notes(fresh.get());
    TNote *note = newNote(notes);
    TNoteTab *page = note->Tabs().Items(0);
    // Both calls of StoreEditorAsPage() in this test run inside a transaction opened and committed
    // by the caller.
    fresh->StartTransaction(1);
    StoreEditorAsPage(editor, *page);
    fresh->CommitTransaction(1);
    EXPECT_EQ(page->Text(), u"First paragraph a link\r\nSecond paragraph");
    EXPECT_EQ(editor.Style().TextStyles.FindSuchStyle(unused), -1);
    // A second list loads the page by its id, so the comparison is with what the database holds
    // and not with the object just written.
    TNoteTabList tabs(fresh.get(), note);
    tabs.Load(page->idItem());
    ASSERT_EQ(tabs.Count(), 1);
    EXPECT_EQ(tabs.Items(0)->Text(), page->Text());
    TRVDocument read;
    ASSERT_EQ(LoadRTFFromStream(read, page->FormatedText()), rvrtfOK);
    EXPECT_EQ(read.SaveText(), page->Text());
    // The plain text would look the same if the link had lost its target, so text and tag are
    // checked together on one item.
    bool linked = false;
    for (const TRVItem &item : read.Items())
        linked = linked || (item.Text == u"a link" && item.Tag == u"https://example.com/");
    EXPECT_TRUE(linked);

    QTextCursor selection(editor.Document());
    selection.setPosition(0);
    // Positions 0 to 5 cover "First". The page then holds just that, so storing a selection
    // replaces the earlier contents and does not add to them.
    selection.setPosition(5, QTextCursor::KeepAnchor);
    fresh->StartTransaction(1);
    StoreEditorAsPage(editor, *page, &selection);
    fresh->CommitTransaction(1);
    EXPECT_EQ(page->Text(), u"First");
}

TEST_F(RichTextPages, HyperlinksKeepTheirTargetsInTagsBothWays)
{
    TRVDocument editor;
    THyperlinkConverter converter(&editor);
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Go {\\field{\\*\\fldinst HYPERLINK "
                           "\"https://example.com/x\"}{\\fldrslt here}} now.\\par}";
    TRVDocument read;
    ASSERT_EQ(LoadRTFFromStream(read, rtf, converter.ReadOptions()), rvrtfOK);
    bool found = false;
    for (const TRVItem &item : read.Items())
        if (item.Text == u"here") {
            found = true;
            EXPECT_EQ(item.Tag, u"https://example.com/x");
        }
    EXPECT_TRUE(found);
    // The link style the converter asks for lives in the export editor's table.
    int style = 0;
    QString tag;
    // Style and tag are both in and out: they start as 0 and empty, and come back as the index of
    // a link style and the target.
    converter.ReadHyperlink(QStringLiteral("t"), style, tag);
    // An ASSERT, since the next line uses the value as an index.
    ASSERT_GE(style, 0);
    EXPECT_TRUE(editor.Style().TextStyles.at(style).Jump);
    EXPECT_EQ(tag, u"t");

    struct Case
    {
        const char *tag;
        THyperlinkFormat format;
        const char *target;
        const char *extras;
    } cases[] = {
        {"https://a.example", THyperlinkFormat::RTF, "https://a.example", ""},
        {"", THyperlinkFormat::HTML, "#Note7", ""},
        {"", THyperlinkFormat::RTF, " ", "\\l \"Note7\""},
        {"", THyperlinkFormat::Other, "", ""},
    };
    // A tag is written as the target unchanged. Without one, the number passed in makes a local
    // anchor in the way of each format: 7 becomes "#Note7" in HTML, a blank target plus an \l
    // switch in RTF, and nothing for other formats.
    for (const Case &k : cases) {
        QString target, extras;
        converter.WriteHyperlink(7, QString::fromLatin1(k.tag), k.format, target, extras);
        EXPECT_EQ(target, QString::fromLatin1(k.target)) << k.tag;
        EXPECT_EQ(extras, QString::fromLatin1(k.extras)) << k.tag;
    }
}

TEST_F(RichTextPages, LinksWithoutTagBecomeLocalLinksInRTF)
{
    TRVDocument editor;
    const int link = LinkTextStyle(editor.Style(), 0, true);
    editor.AddNL(QStringLiteral("Contents: "), 0, 0);
    editor.AddText(QStringLiteral("Note A"), link, QString());
    editor.AddText(QStringLiteral(", "), 0, QString());
    editor.AddText(QStringLiteral("Note B"), link, QString());
    editor.AddText(QStringLiteral(", "), 0, QString());
    editor.AddText(QStringLiteral("site"), link, QStringLiteral("https://example.com/"));
    THyperlinkConverter converter(&editor);
    const QByteArray rtf = SaveRTFToStream(editor, converter.WriteOptions());
    // The first link without a tag is numbered 0 and the second 1. The backslash of the switch is
    // itself escaped in RTF, so the file holds two of them, written as four in this literal.
    EXPECT_TRUE(rtf.contains("HYPERLINK \" \" \\\\l \"Note0\"}")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("HYPERLINK \" \" \\\\l \"Note1\"}"));
    EXPECT_TRUE(rtf.contains("HYPERLINK \"https://example.com/\"}"));

    // Read back through the converter: every link is a link again, the local ones to their anchors.
    TRVDocument read;
    // Built on the document being read, unlike in the test above, so that the link style numbers
    // it hands out belong to the table searched below.
    THyperlinkConverter reader(&read);
    ASSERT_EQ(LoadRTFFromStream(read, rtf, reader.ReadOptions()), rvrtfOK);
    EXPECT_EQ(read.SaveText(), editor.SaveText());
    QStringList links;
    for (const TRVItem &item : read.Items())
        if (read.Style().TextStyles.at(item.StyleNo).Jump)
            links << item.Text + u'=' + item.Tag;
    // The tags of the two notes were empty before saving and now name their anchors: \l "Note0" is
    // read as "#Note0". The text survives the round trip unchanged, but an empty tag does not stay
    // empty.
    EXPECT_EQ(links, (QStringList{"Note A=#Note0", "Note B=#Note1", "site=https://example.com/"}));
}

} // namespace
