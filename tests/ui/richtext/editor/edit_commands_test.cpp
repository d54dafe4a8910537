/*
 * Checks the editing commands of the rich text page: copying, pasting, changing case, inserting a
 * horizontal line and preparing the context menu. The first tests build bare TRVDocument objects
 * and pass them to the command functions with a QTextCursor, then read back the text, the items
 * and the undo steps. The later ones run in the frame of EditorFrameTest, with its actions, focus,
 * the clipboard and a note stored in the database. Settings and module flags outlive a test, so
 * the tests that change them put them back.
 */
#include "ui/richtext/editor/edit_commands.h"

#include "editor_fixture.h"
#include "test_pictures.h"
#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"

#include "ui/richtext/editor/page_anchors.h"
#include "ui/richtext/editor/rich_links.h"
#include "ui/richtext/editor/table_commands.h"
#include "ui/richtext/dialogs/table_dialogs.h"

#include "app/start/settings.h"
#include "app/widgets/clipboard.h"
#include "items/core/anchors.h"
#include "items/core/item_url.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// "Hello" with an anchor, a picture, a check box and "world", all selected.
void FillSample(TRVDocument &Doc, QTextCursor &Cursor)
{
    Cursor = QTextCursor(Doc.Document());
    // The last braces give this run its checkpoint. The name spotQ9 is unusual enough that finding
    // it in an output can only mean the anchor was written there.
    Doc.InsertText(Cursor, QStringLiteral("Hello "), 0, {}, {QStringLiteral("spotQ9"), QStringLiteral("7")});
    // The size of 4 by 3 lets the copy test recognise this picture after decoding it from the
    // HTML.
    Doc.InsertPicture(Cursor, ColouredPNG(Qt::red, QSize(4, 3)), "png", 0, 0);
    Doc.InsertCheckBox(Cursor, true);
    Doc.InsertText(Cursor, QStringLiteral(" world"), 0);
    Cursor.select(QTextCursor::Document);
}

// Counts the items that carry an anchor, which tells whether anchors survived a copy or a paste.
int Checkpoints(const TRVDocument &Doc)
{
    int n = 0;
    for (const TRVItem &item : Doc.Items())
        n += item.Checkpoint.IsEmpty() ? 0 : 1;
    return n;
}

} // namespace

TEST(CopyWithHTML, PicturesTravelInsideTheHTMLAndAnchorsOnlyWhereAsked)
{
    RegisterClipboardFormats();
    // The flag governs the anchor in the native stream and in the RTF. The HTML must lack it in
    // both passes.
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        TRVDocument doc(TRVStyle::NoteEditorStyle());
        QTextCursor sel;
        FillSample(doc, sel);
        // The caller owns the returned object, hence the unique_ptr.
        std::unique_ptr<QMimeData> mime(SelectionMimeData(doc, sel, keep));
        ASSERT_TRUE(mime);
        const QString html = mime->html();
        // The picture and the check box, both inside the HTML; no file of any kind is referred to.
        EXPECT_EQ(html.count(QStringLiteral("src=\"data:image/png;base64,")), 2) << html.toStdString();
        EXPECT_FALSE(html.contains(QStringLiteral("QRVLimg")));
        EXPECT_FALSE(html.contains(QStringLiteral("spotQ9")));
        EXPECT_TRUE(html.contains(QStringLiteral("Hello")));
        // The two spaces come from "Hello " and " world"; the picture and the check box between
        // them add nothing to the plain text.
        EXPECT_EQ(mime->text(), QStringLiteral("Hello  world"));
        // Loading the native stream into a fresh document shows what a paste would receive, not
        // merely that some bytes are there.
        TRVDocument back(TRVStyle::NoteEditorStyle());
        ASSERT_TRUE(LoadRVFFromStream(back, mime->data(RVFClipboardFormat())));
        EXPECT_EQ(Checkpoints(back), keep ? 1 : 0);
        EXPECT_EQ(mime->data(RTFClipboardFormat).contains("spotQ9"), keep);
        EXPECT_EQ(mime->data(RTFClipboardFormat), mime->data(RTFClipboardQRVLFormat));
        // The embedded picture is the copied one.
        const int at = html.indexOf(QStringLiteral("base64,")) + 7;
        // The first "base64," belongs to the picture, since it stands before the check box. Its
        // data starts 7 characters further on and ends at the closing quote of the src attribute.
        const QByteArray data = QByteArray::fromBase64(html.mid(at, html.indexOf(u'"', at) - at).toLatin1());
        const QImage image = QImage::fromData(data);
        EXPECT_EQ(image.size(), QSize(4, 3));
        EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::red));
    }
    TRVDocument doc(TRVStyle::NoteEditorStyle());
    QTextCursor none(doc.Document());
    // Without a selection the result is null rather than an empty object, so a caller has to test
    // the pointer.
    EXPECT_EQ(SelectionMimeData(doc, none, true), nullptr);
}

// Item links win over everything else. A picture takes the bitmap route only when neither text nor
// the native stream lies beside it, and HTML takes its own route only when the native stream is
// missing. The remaining mixtures go the general way.
TEST(PasteRoutes, ChosenByWhatTheClipboardHolds)
{
    RegisterClipboardFormats();
    struct Case
    {
        const char *Name;
        // The rows below fill these fields by position, so changing their order changes the
        // meaning of every case.
        bool Link, Image, Text, Html, Native;
        TPasteRoute Route;
    } cases[] = {
        {"item links first", true, true, true, true, true, prItemLinks},
        {"bare picture", false, true, false, false, false, prBitmap},
        {"picture and text", false, true, true, false, false, prGeneral},
        {"picture and our stream", false, true, false, false, true, prGeneral},
        {"html", false, false, true, true, false, prHTML},
        {"html beside our stream", false, false, true, true, true, prGeneral},
        {"plain text", false, false, true, false, false, prGeneral},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        QMimeData mime;
        // One byte is enough as content: the route is expected to follow from which formats are
        // present.
        if (c.Link)
            mime.setData(LinkClipboardFormat, "x");
        if (c.Image)
            mime.setImageData(QImage(2, 2, QImage::Format_RGB32));
        if (c.Text)
            mime.setText(QStringLiteral("t"));
        if (c.Html)
            mime.setHtml(QStringLiteral("<b>t</b>"));
        if (c.Native)
            mime.setData(RVFClipboardFormat(), "x");
        EXPECT_EQ(ChoosePasteRoute(mime), c.Route);
    }
}

TEST(PasteRoutes, ABarePictureArrivesOpaque)
{
    RegisterClipboardFormats();
    // This format does not premultiply, so the colour 10, 20, 30 is kept even at alpha 0 and can
    // be compared after the paste.
    QImage shot(3, 3, QImage::Format_ARGB32);
    shot.fill(QColor(10, 20, 30, 0)); // a screen copy with an empty alpha channel
    QMimeData mime;
    mime.setImageData(shot);
    TRVDocument doc(TRVStyle::NoteEditorStyle());
    QTextCursor c(doc.Document());
    ASSERT_TRUE(RichViewEditPaste(doc, c, mime));
    const QList<TRVItem> items = doc.Items();
    ASSERT_EQ(items.size(), 1);
    ASSERT_EQ(items[0].Kind, rvikPicture);
    QTextCursor probe(doc.Document());
    // charFormat() describes the character before the cursor, so position 1 reads the picture that
    // occupies position 0.
    probe.setPosition(1);
    const QImage image = PictureImage(probe.charFormat().property(rvpPictureData).toByteArray(), "png");
    EXPECT_EQ(image.pixelColor(1, 1), QColor(10, 20, 30, 255));
}

TEST(PasteLinkified, AnchorsDroppedProtectionClearedAddressesLinked)
{
    RegisterClipboardFormats();
    TRVDocument source(TRVStyle::NoteEditorStyle());
    // Works on a copy of style 0 and registers it as a style of its own, so that only the text
    // inserted with lockedNo is protected.
    TFontInfo locked = source.Style().TextStyles[0];
    locked.Protection = true;
    const int lockedNo = source.Style().TextStyles.FindOrAdd(locked, 0);
    QTextCursor s(source.Document());
    source.InsertText(s, QStringLiteral("see http://example.org/a now"), lockedNo, {}, {QStringLiteral("a1"), {}});
    s.select(QTextCursor::Document);
    // Anchors are kept in the copied data on purpose. If they are gone after the paste, the paste
    // removed them.
    std::unique_ptr<QMimeData> mime(SelectionMimeData(source, s, true));
    ASSERT_TRUE(mime);
    // Both values of the flag must give the same text, the same single link, no anchors and no
    // protection.
    for (const bool plain : {false, true}) {
        SCOPED_TRACE(plain);
        TRVDocument doc(TRVStyle::NoteEditorStyle());
        QTextCursor c(doc.Document());
        ASSERT_TRUE(PasteLinkified(doc, c, *mime, plain));
        EXPECT_EQ(doc.Document()->toPlainText(), QStringLiteral("see http://example.org/a now"));
        // Exactly one run is expected, so "see " and " now" must stay outside the link.
        EXPECT_EQ(LinkRuns(doc), QStringList{QStringLiteral("http://example.org/a>http://example.org/a")});
        EXPECT_EQ(Checkpoints(doc), 0);
        // Style numbers belong to a document, so the lookup uses the table of the target and not
        // that of the source.
        for (const TRVItem &item : doc.Items())
            EXPECT_FALSE(doc.Style().TextStyles[item.StyleNo].Protection) << item.Text.toStdString();
        // One undo takes the whole paste back.
        doc.Document()->undo();
        EXPECT_TRUE(doc.Document()->toPlainText().isEmpty());
    }
}

// The next case depends on the present text: all lower case becomes capitalised, all upper case
// becomes lower, and any other mixture becomes upper, so "hELLo" gives "HELLO". An apostrophe
// separates words here, which is why "don't" turns into "Don'T".
TEST(ChangeCase, ShiftF3Cycles)
{
    struct Case
    {
        const char *Before, *After;
    } cases[] = {
        {"hello big world", "Hello Big World"},
        {"Hello Big World", "HELLO BIG WORLD"},
        {"HELLO BIG WORLD", "hello big world"},
        {"hELLo", "HELLO"},
        {"don't stop", "Don'T Stop"},
        {"DON'T STOP", "don't stop"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Before);
        TRVDocument doc(TRVStyle::NoteEditorStyle());
        QTextCursor cur(doc.Document());
        // The prefix has style 0 and the sample style 1. Selecting from position 2 leaves the
        // prefix out, so a change that spills over the selection or loses the style shows up.
        doc.InsertText(cur, QStringLiteral("x "), 0);
        doc.InsertText(cur, QString::fromLatin1(c.Before), 1);
        cur.setPosition(2);
        cur.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        ChangeCaseExecute(doc, cur);
        EXPECT_EQ(doc.Document()->toPlainText(), QStringLiteral("x ") + QString::fromLatin1(c.After));
        EXPECT_EQ(cur.selectedText(), QString::fromLatin1(c.After)); // the selection stays
        EXPECT_EQ(doc.Items().last().StyleNo, 1);                      // and so does the style
        // A single undo has to restore the whole text, however many words were changed.
        doc.Document()->undo();
        EXPECT_EQ(doc.Document()->toPlainText(), QStringLiteral("x ") + QString::fromLatin1(c.Before));
    }
}

// Only the inside of a word selected: lower case turns upper, not capitalised; with the caret
// alone the word at it changes and the caret stays where it was, with no selection.
TEST(ChangeCase, InsideAWordAndAtTheCaret)
{
    const struct
    {
        // From is the anchor and To the caret; equal values mean no selection. In "x hello world"
        // the first word covers 2 to 7 and the second starts at 8. So 3 to 5 selects "el", which
        // becomes "EL", while 4 to 10 selects "llo wo", where only the w begins a word.
        int From, To;
        const char *After;
        int Caret;
        bool Selected;
    } cases[] = {
        {3, 5, "x hELlo world", 5, true},       // inside a word
        {4, 4, "x Hello world", 4, false},      // the caret in a word
        {4, 10, "x hello World", 10, true},     // from inside a word across the next: only that one starts
        {2, 13, "x Hello World", 13, true},     // whole words
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.After);
        TRVDocument doc(TRVStyle::NoteEditorStyle());
        QTextCursor cur(doc.Document());
        doc.InsertText(cur, QStringLiteral("x hello world"), 0);
        cur.setPosition(k.From);
        cur.setPosition(k.To, QTextCursor::KeepAnchor);
        ChangeCaseExecute(doc, cur);
        EXPECT_EQ(doc.Document()->toPlainText(), QString::fromLatin1(k.After));
        // The command replaces text, so the caret is checked as well: it must end where it was
        // placed, not behind the changed word.
        EXPECT_EQ(cur.position(), k.Caret);
        EXPECT_EQ(cur.hasSelection(), k.Selected);
    }
}

// The horizontal line stands in a paragraph of its own after a paragraph break at the caret, and
// the caret waits below it; one undo takes it all back.
TEST(HorizontalLine, StandsAloneWithTheCaretBelow)
{
    const struct
    {
        int Caret;
        // A caret in the middle splits "abcd" around the line. At either end an empty paragraph
        // remains on that side, so there are three blocks in each case.
        QStringList Blocks; // "-" for the line
        int CaretBlock;
    } cases[] = {
        {2, {"ab", "-", "cd"}, 2},
        {4, {"abcd", "-", ""}, 2},
        {0, {"", "-", "abcd"}, 2},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.Caret);
        TRVDocument doc(TRVStyle::NoteEditorStyle());
        QTextCursor cur(doc.Document());
        doc.InsertText(cur, QStringLiteral("abcd"), 0);
        cur.setPosition(k.Caret);
        InsHorLineExecute(doc, cur);
        QStringList blocks;
        // The ruler is a property of the block format and has no text of its own. It is shown as
        // "-" to tell it from an empty paragraph.
        for (QTextBlock b = doc.Document()->begin(); b.isValid(); b = b.next())
            blocks << (b.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth) ? QStringLiteral("-")
                                                                                                   : b.text());
        EXPECT_EQ(blocks, k.Blocks);
        EXPECT_EQ(cur.blockNumber(), k.CaretBlock);
        EXPECT_EQ(cur.positionInBlock(), 0);
        // Typing below the line must give ordinary text; a ruler property carried over into the
        // new block would draw a second line there.
        cur.insertText(QStringLiteral("x"));
        EXPECT_FALSE(cur.block().blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth));
        // The first undo takes back the typed x, the second the line together with its paragraph
        // breaks.
        doc.Document()->undo();
        doc.Document()->undo();
        EXPECT_EQ(doc.Document()->toPlainText(), QStringLiteral("abcd"));
    }
}

TEST_F(EditorFrameTest, ContextMenuOffersTheLinkEntriesOnlyOnALink)
{
    const qint64 id = makeNote(QStringLiteral("Menu"), {QStringLiteral("plain text here")});
    frame->LoadNote(loaded(id));
    TRVEditor *e = frame->ActiveEditor();
    QTextCursor c = e->textCursor();
    c.movePosition(QTextCursor::End);
    // "plain text here" has 15 characters, so the link covers positions 15 to 20. Caret 18 lies
    // inside it and caret 2 well before it.
    frame->Document().InsertText(c, QStringLiteral(" site"), GetLinkTextStyle(frame->Document(), true, 0),
                                 QStringLiteral("http://example.org"));
    const auto item = [this](const char *Name) {
        return frame->EditPM->findChild<QAction *>(QLatin1String(Name));
    };
    struct Case
    {
        int Caret;
        bool Link;
    } cases[] = {{2, false}, {18, true}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.Caret);
        QTextCursor at = e->textCursor();
        at.setPosition(k.Caret);
        e->setTextCursor(at);
        // The point is the same in both cases, so the differing link entries can only follow from
        // the caret.
        EditPMPopup(*frame, QPoint(1, 1));
        // One entry serves both purposes and changes its caption: 447 on a link, 426 elsewhere.
        EXPECT_EQ(item("InsertLinkMI")->text(), LangText(k.Link ? 447 : 426));
        EXPECT_EQ(item("RemoveLinkMI")->isVisible(), k.Link);
        EXPECT_EQ(item("FolowLinkMI")->isVisible(), k.Link);
        EXPECT_EQ(item("CopyLinkMI")->isVisible(), k.Link);
        EXPECT_FALSE(item("AnchorMI")->isVisible());
        EXPECT_EQ(e->textCursor().position(), k.Caret); // the lookup leaves the caret alone
    }
    frame->UpdateActions();
    frame->EditPM->popup(frame->mapToGlobal(QPoint(40, 80)));
    ASSERT_TRUE(qrvltest::waitUntil([this] { return frame->EditPM->isVisible(); }));
    qrvltest::saveScreenshot(frame->EditPM, QStringLiteral("editor_context_menu"));
    frame->EditPM->hide();
}

// The anchor entry shows only while the mouse rests within 8 pixels of the anchored item's corner
// (the item's, not that of the character under the mouse), and copies the anchor's link.
TEST_F(EditorFrameTest, ContextMenuOffersTheAnchorOnlyAtItsItemsCorner)
{
    const qint64 id =
        makeNote(QStringLiteral("Anchored"), {QStringLiteral("Intro\r\nLonger paragraph text")});
    frame->LoadNote(loaded(id));
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    TRVEditor *e = frame->ActiveEditor();
    TRVDocument &doc = frame->Document();
    // Blocks count from 0, so this is the start of the second paragraph, given as an offset in the
    // whole document.
    const int start = doc.Document()->findBlockByNumber(1).position();
    // The length 6 covers the word "Longer".
    SetCheckpointAt(doc, start, 6, QStringLiteral("longer"), QString());
    // Marks the page as changed, the state in which the link can be copied only after the page has
    // been stored.
    e->SetModified(true);
    QTextCursor at(e->document());
    at.setPosition(start);
    // The offsets below are added to this corner, which is in viewport coordinates as cursorRect()
    // gives them.
    const QPoint corner = e->cursorRect(at).topLeft();
    QAction *anchorMI = frame->EditPM->findChild<QAction *>(QStringLiteral("AnchorMI"));
    ASSERT_NE(anchorMI, nullptr);
    // Offset 8,8 still counts, so the limit is inclusive. 12,2 is too far to the side and 2,-40
    // too far above, although the other coordinate is close enough in both.
    struct Case
    {
        QPoint Offset;
        bool Shown;
    } cases[] = {{{2, 2}, true}, {{8, 8}, true}, {{12, 2}, false}, {{30, 4}, false}, {{2, -40}, false}};
    for (const Case &k : cases) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(k.Offset.x()).arg(k.Offset.y()).toStdString());
        EditPMPopup(*frame, corner + k.Offset);
        EXPECT_EQ(anchorMI->isVisible(), k.Shown);
    }
    // Known text goes in first, so a copy that does nothing leaves "before" and cannot pass by way
    // of an earlier clipboard content.
    PutTextOnClipboard(QStringLiteral("before"), true);
    EditPMPopup(*frame, corner + QPoint(2, 2));
    anchorMI->trigger();
    // The page was stored first, so the link names the anchor's stored id.
    const qint64 page = frame->CurrentPage()->idItem();
    // The rows are read from the database after the trigger, so finding one proves that the anchor
    // was really saved.
    TAnchorList rows(fresh.get(), page);
    rows.Load();
    ASSERT_EQ(rows.Count(), 1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              MakeItemURL(fresh.get(), itAnchor, rows.Get(0)->idAnchor(), page));
}

// Every paste into the page goes through the paste routes: addresses of the pasted text become
// links, and its hash tags are reported to the frame unless tag detection is off.
TEST_F(EditorFrameTest, PastedTextLinksItsAddressesAndReportsItsTags)
{
    const bool savedDontDetect = Settings::Tags.DontDetect;
    const qint64 id = makeNote(QStringLiteral("Pasted"), {QStringLiteral("start")});
    frame->LoadNote(loaded(id));
    TRVEditor *e = frame->ActiveEditor();
    QStringList reported;
    frame->OnHashTag = [&reported](const QString &Tag) { reported << Tag; };
    // The second pass pastes behind the first without reloading the note, so the final text holds
    // the pasted sentence twice.
    for (const bool dontDetect : {false, true}) {
        SCOPED_TRACE(dontDetect);
        Settings::Tags.DontDetect = dontDetect;
        reported.clear();
        QTextCursor c = e->textCursor();
        c.movePosition(QTextCursor::End);
        e->setTextCursor(c);
        PutTextOnClipboard(QStringLiteral(" see www.example.org for #milk, #eggs"), true);
        e->setFocus();
        // A real key press is sent, so the editor's own paste handling is tested and not just the
        // command behind it. The editor needs the focus for it.
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        // Tags arrive without their "#", in the order of the text, and the comma after "#milk" is
        // not part of the tag.
        EXPECT_EQ(reported, dontDetect ? QStringList() : QStringList({"milk", "eggs"}));
    }
    // The checks above do not leave the test when they fail, so this line is still reached and the
    // setting is put back.
    Settings::Tags.DontDetect = savedDontDetect;
    int links = 0;
    for (const TRVItem &item : frame->Document().Items())
        if (IsLinkItem(frame->Document(), item)) {
            ++links;
            EXPECT_EQ(item.Text, QStringLiteral("www.example.org"));
            // The scheme is added by the paste and absent from the text, so only the part after it
            // is compared.
            EXPECT_TRUE(item.Tag.endsWith(QStringLiteral("://www.example.org"))) << item.Tag.toStdString();
        }
    // One link for each pass: switching off tag detection does not switch off linking.
    EXPECT_EQ(links, 2);
    EXPECT_EQ(
        editorText(),
        QStringLiteral("start see www.example.org for #milk, #eggs see www.example.org for #milk, #eggs"));
}

// The context menu reads top to bottom in its groups: undo, clipboard, table rows, columns,
// deleting, cells, paragraph, picture, links, items from the text, spelling and line numbers. The
// table entries show only with the caret in a table.
TEST_F(EditorFrameTest, ContextMenuKeepsItsOrderAndOffersTableEntriesInTables)
{
    const qint64 id = makeNote(QStringLiteral("Order"), {QStringLiteral("one two")});
    frame->LoadNote(loaded(id));
    QStringList names;
    // A submenu is listed by the name of its QMenu, any other entry by the name of its action, and
    // a separator as "|".
    for (QAction *a : frame->EditPM->actions())
        names << (a->isSeparator() ? QStringLiteral("|")
                  : a->menu()      ? a->menu()->objectName()
                                   : a->objectName());
    const QStringList expected = {"Undo",
                                  "Redo",
                                  "|",
                                  "Cut",
                                  "Copy",
                                  "CopyLinkMI",
                                  "AnchorMI",
                                  "Paste",
                                  "PastePlain",
                                  "SelectAll",
                                  "|",
                                  "TableInsRow",
                                  "TableInsRowBelow",
                                  "|",
                                  "TableInsCol",
                                  "TableInsColRight",
                                  "|",
                                  "TableDelRow",
                                  "TableDelCol",
                                  "|",
                                  "TableSplitCells",
                                  "TableMergeCells",
                                  "TableSort",
                                  "TablePropertMI",
                                  "|",
                                  "ParagraphMI",
                                  "BulNumMI",
                                  "StyleSMI",
                                  "|",
                                  "ImageMI",
                                  "|",
                                  "FolowLinkMI",
                                  "InsertLinkMI",
                                  "RemoveLinkMI",
                                  "|",
                                  "CreateMI",
                                  "|",
                                  "SpellCheckSMI",
                                  "LineNumbers"};
    // Only the beginning is compared, so entries may follow LineNumbers without breaking the test.
    EXPECT_EQ(names.mid(0, expected.size()), expected) << names.join(u' ').toStdString();
    // Every entry has its words.
    for (QAction *a : frame->EditPM->actions()) {
        // Names and actions run in parallel, which lets the index of an action find its name for
        // the message.
        if (!a->isSeparator())
            EXPECT_FALSE(a->text().isEmpty()) << names.at(frame->EditPM->actions().indexOf(a)).toStdString();
    }
    QMenu *create = frame->EditPM->findChild<QMenu *>(QStringLiteral("CreateMI"));
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create->title(), LangText(6121));
    // Compares pointers: the submenu has to hold the frame's own actions, in this order and with
    // nothing else.
    EXPECT_EQ(create->actions(), QList<QAction *>({frame->Action(QStringLiteral("CreateEvent")),
                                                   frame->Action(QStringLiteral("CreateToDo"))}));

    // Visibility is worked out in UpdateActions(), so asking without that call would report the
    // state of an earlier caret position.
    const auto shown = [this](const char *Name) {
        frame->UpdateActions();
        return frame->Action(QLatin1String(Name))->isVisible();
    };
    TRVEditor *e = frame->ActiveEditor();
    e->setFocus();
    EXPECT_FALSE(shown("TableInsRow"));
    QTextCursor c = e->textCursor();
    c.movePosition(QTextCursor::End);
    QTextTable *t = InsertNewTable(c, 2, 2, twmAutosize, 0);
    ASSERT_NE(t, nullptr);
    // The cursor c is a copy, so the editor's caret is put into the first cell explicitly.
    e->setTextCursor(t->cellAt(0, 0).firstCursorPosition());
    for (const char *name : {"TableInsRow", "TableInsRowBelow", "TableInsCol", "TableInsColRight",
                             "TableSort", "TableSplitCells"})
        EXPECT_TRUE(shown(name)) << name;
    // As a right click opens it: prepared for the caret in the cell (no link there).
    EditPMPopup(*frame, e->cursorRect().center());
    EXPECT_FALSE(frame->EditPM->findChild<QAction *>(QStringLiteral("FolowLinkMI"))->isVisible());
    frame->EditPM->popup(frame->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(QTest::qWaitFor([this] { return frame->EditPM->isVisible(); }));
    qrvltest::saveScreenshot(frame->EditPM, QStringLiteral("editor_context_menu_table"));
    frame->EditPM->hide();
}

// Before the menu opens: "create from the text" needs the focus, a selection and the calendar or
// to-do module; the paragraph entries need a writable page.
TEST_F(EditorFrameTest, ContextMenuOffersCreateAndParagraphEntriesByTheState)
{
    const TModuleFlags saved = ModuleEnabled;
    // A destructor puts the flags back even when an ASSERT leaves the test early. It holds a
    // reference to saved, which is declared before it and therefore still exists at that moment.
    const struct Restore
    {
        const TModuleFlags &Flags;
        ~Restore() { ModuleEnabled = Flags; }
    } restore{saved};
    // An empty function is enough, since only the offer of the entry is checked and nothing is
    // created.
    EditorFrameServices().CreateTaskFromItem = [](TDB *, const QString &, const QString &) {};
    const qint64 id = makeNote(QStringLiteral("Create"), {QStringLiteral("one two three")});
    frame->LoadNote(loaded(id));
    frame->activateWindow();
    // A widget has the keyboard focus only in the active window, so the focus cases would fail
    // without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    TRVEditor *e = frame->ActiveEditor();
    // Searches the top level of the menu. Entries with a submenu are found by the name of that
    // submenu.
    const auto entry = [this](const char *Name) -> QAction * {
        for (QAction *a : frame->EditPM->actions())
            if (a->objectName() == QLatin1String(Name) || (a->menu() && a->menu()->objectName() == QLatin1String(Name)))
                return a;
        return nullptr;
    };
    ASSERT_NE(entry("CreateMI"), nullptr);
    ASSERT_NE(entry("ParagraphMI"), nullptr);
    ASSERT_NE(entry("BulNumMI"), nullptr);
    const struct
    {
        // The first row meets every condition. The next three each take one away, selection, focus
        // and calendar in turn, and lose the create entry. The last is read-only: creating stays
        // possible, but the paragraph entries are disabled.
        bool Focus, Selection, Calendar, ReadOnly;
        bool Create, Paragraph;
    } cases[] = {
        {true, true, true, false, true, true},   {true, false, true, false, false, true},
        {false, true, true, false, false, true}, {true, true, false, false, false, true},
        {true, true, true, true, true, false},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(testing::Message() << k.Focus << k.Selection << k.Calendar << k.ReadOnly);
        ModuleEnabled[1] = k.Calendar;
        ModuleEnabled[2] = false; // the to-do module, without a to-do service anyway
        e->setReadOnly(k.ReadOnly);
        if (k.Focus)
            e->setFocus();
        else
            frame->TBXToolbar1->setFocus();
        // The focus may change with a delay, so the menu is not prepared before it has arrived.
        ASSERT_TRUE(QTest::qWaitFor([&] { return e->hasFocus() == k.Focus; }));
        QTextCursor c = e->textCursor();
        c.setPosition(0);
        // Selects "one", or nothing when both ends are 0.
        c.setPosition(k.Selection ? 3 : 0, QTextCursor::KeepAnchor);
        e->setTextCursor(c);
        frame->UpdateActions();
        // Sending the signal by hand runs the preparation without opening the menu, which could
        // itself take the focus that is being tested.
        emit frame->EditPM->aboutToShow();
        // The create entry is hidden when it does not apply, while the paragraph entries stay in
        // view and are only disabled.
        EXPECT_EQ(entry("CreateMI")->isVisible(), k.Create);
        EXPECT_EQ(entry("ParagraphMI")->isEnabled(), k.Paragraph);
        EXPECT_EQ(entry("BulNumMI")->isEnabled(), k.Paragraph);
    }
}
