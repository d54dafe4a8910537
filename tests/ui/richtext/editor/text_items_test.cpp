#include "tests/ui/richtext/editor/editor_fixture.h"

#include "ui/richtext/editor/anchor_backlinks.h"
#include "ui/richtext/editor/item_pop_list.h"
#include "ui/richtext/editor/rich_links.h"
#include "ui/richtext/editor/text_items.h"

#include "ui/common/pop_list_form.h"

#include "tests/common/screenshot.h"

#include "app/widgets/link_opening.h"
#include "items/core/anchors.h"
#include "items/core/item_visibility.h"
#include "app/widgets/clipboard.h"
#include "ui/richtext/editor/page_anchors.h"
#include "items/core/item_url.h"
#include "items/core/links.h"
#include "items/modules/link_search.h"

#include <QAction>
#include <QListWidget>

#include <gtest/gtest.h>

namespace {

QStringList popLines(TPopListForm *List)
{
    QStringList lines;
    if (!List)
        return lines;
    for (const TPopListState::Entry &e : List->State().Items())
        lines << e.Text;
    return lines;
}

} // namespace

class TextItemsTest : public EditorFrameTest
{
protected:
    void SetUp() override
    {
        EditorFrameTest::SetUp();
        savedDontDetect = Settings::Tags.DontDetect;
        Settings::Tags.DontDetect = false;
        savedModules = ModuleEnabled;
        ModuleEnabled.fill(true);
    }
    void TearDown() override
    {
        Settings::Tags.DontDetect = savedDontDetect;
        ModuleEnabled = savedModules;
        EditorFrameTest::TearDown();
    }
    qint64 pageId(qint64 idNote, int Index)
    {
        auto note = storedNote(idNote);
        return note->Items(0)->Tabs().Items(Index)->idItem();
    }
    void caretToEnd()
    {
        QTextCursor c = frame->ActiveEditor()->textCursor();
        c.movePosition(QTextCursor::End);
        frame->ActiveEditor()->setTextCursor(c);
    }
    bool savedDontDetect = false;
    TModuleFlags savedModules{};
};

// "@" at a word start lists the items whose name begins with what follows; Enter puts a link to
// the chosen item in place of "@" and the typed text. The link is stored with the page, comes back
// when the page is read anew, and opens its item.
TEST_F(TextItemsTest, AtListInsertsAnItemLinkThatSurvivesSaveAndOpensTheItem)
{
    const qint64 shopping = makeNote(QStringLiteral("Shopping list"), {QStringLiteral("Milk")});
    makeNote(QStringLiteral("Garden plan"), {QStringLiteral("Roses")});
    const qint64 diary = makeNote(QStringLiteral("Diary"), {QStringLiteral("Today")});
    frame->LoadNote(loaded(diary));
    caretToEnd();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    type(QStringLiteral(" see @shop"));
    TPopListForm *list = frame->LinkPopList().PopList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }));
    EXPECT_EQ(popLines(list), QStringList{QStringLiteral("Shopping list")});
    // The list never takes the focus from the page.
    EXPECT_TRUE(frame->ActiveEditor()->hasFocus());
    // It opens under the line being typed.
    const QRect caret = frame->ActiveEditor()->cursorRect();
    const QPoint under = frame->ActiveEditor()->viewport()->mapToGlobal(caret.bottomLeft());
    EXPECT_EQ(list->State().Geometry().top(), under.y());
    EXPECT_LT(list->State().Geometry().left(), under.x());
    EXPECT_FALSE(qrvltest::saveScreenshot(frame.get(), QStringLiteral("item_pop_list_page")).isEmpty());
    EXPECT_FALSE(qrvltest::saveScreenshot(list, QStringLiteral("item_pop_list")).isEmpty());
    QTest::keyClick(frame->ActiveEditor(), Qt::Key_Return);

    const QString url = MakeItemURL(fresh.get(), itNote, shopping, 0);
    EXPECT_EQ(editorText(), QStringLiteral("Today see Shopping list"));
    EXPECT_EQ(LinkRuns(frame->Document()), QStringList{QStringLiteral("Shopping list>") + url});
    EXPECT_EQ(frame->LinkPopList().PopList(), nullptr);
    // Typing on is plain text again.
    type(QStringLiteral(" now"));
    EXPECT_EQ(LinkRuns(frame->Document()), QStringList{QStringLiteral("Shopping list>") + url});

    frame->SaveNote();
    frame->ReleaseNote();
    frame->LoadNote(loaded(diary), true);
    EXPECT_EQ(editorText(), QStringLiteral("Today see Shopping list now"));
    const QStringList links = LinkRuns(frame->Document());
    ASSERT_EQ(links, QStringList{QStringLiteral("Shopping list>") + url});

    // A click on it opens the note it names.
    TLinkOpeningServices services;
    services.MainWindowExists = [] { return true; };
    services.MainDatabase = [this] { return fresh.get(); };
    services.IsItemOfOpenDatabase = [this](const QString &URL) { return ItemURLMatchesDatabase(URL, fresh.get()); };
    QStringList opened;
    services.OpenItem = [&](const QString &URL, bool) { opened << URL; };
    SetLinkOpeningServices(services);
    EXPECT_EQ(LinkActionFor(url, false, false), TLinkAction::OpenItem);
    EXPECT_EQ(ItemURLItemID(url), shopping);
    EXPECT_EQ(ItemURLItemType(url), 2);
    SetLinkOpeningServices({});
}

// "@" inside a word (an e-mail address) is an ordinary character; Escape closes an open list and
// leaves the typed text as it is.
TEST_F(TextItemsTest, AtInsideAWordOpensNothingAndEscapeKeepsTheText)
{
    makeNote(QStringLiteral("Shopping list"), {QStringLiteral("Milk")});
    const qint64 diary = makeNote(QStringLiteral("Diary"), {QStringLiteral("Today"), QStringLiteral("Later")});
    frame->LoadNote(loaded(diary));
    caretToEnd();
    type(QStringLiteral(" mail@shop"));
    EXPECT_EQ(frame->LinkPopList().PopList(), nullptr);
    type(QStringLiteral(" @shop"));
    ASSERT_NE(frame->LinkPopList().PopList(), nullptr);
    QTest::keyClick(frame->ActiveEditor(), Qt::Key_Escape);
    EXPECT_EQ(frame->LinkPopList().PopList(), nullptr);
    EXPECT_EQ(editorText(), QStringLiteral("Today mail@shop @shop"));
    EXPECT_TRUE(LinkRuns(frame->Document()).isEmpty());
    // Leaving the page closes an open list.
    type(QStringLiteral(" @shop"));
    ASSERT_NE(frame->LinkPopList().PopList(), nullptr);
    frame->SelectTabByID(pageId(diary, 1));
    EXPECT_EQ(frame->LinkPopList().PopList(), nullptr);
    EXPECT_EQ(editorText(), QStringLiteral("Later"));
}

// Typing right after a link is plain text: a space or comma ends the link at the caret.
TEST_F(TextItemsTest, TypingAfterALinkDoesNotExtendIt)
{
    const qint64 id = makeNote(QStringLiteral("Links"), {QStringLiteral("Go")});
    frame->LoadNote(loaded(id));
    TRVDocument &doc = frame->Document();
    QTextCursor c = frame->ActiveEditor()->textCursor();
    c.movePosition(QTextCursor::End);
    InsertItemLinks(doc, c, QStringLiteral("home"), QStringLiteral("https://example.org"));
    // The caret comes back to the link's end as a user's arrow key brings it.
    c.movePosition(QTextCursor::Left);
    frame->ActiveEditor()->setTextCursor(c);
    QTest::keyClick(frame->ActiveEditor(), Qt::Key_Right);
    type(QStringLiteral(" page"));
    EXPECT_EQ(editorText(), QStringLiteral("Gohome page"));
    EXPECT_EQ(LinkRuns(doc), QStringList{QStringLiteral("home>https://example.org")});
}

// The anchors of the open page are offered by their bare name; the line chosen is always the hit
// linked, also when hits before it were left out.
TEST_F(TextItemsTest, AnchorsOfTheOpenPageAndLinesMatchTheirHits)
{
    const qint64 diary = makeNote(QStringLiteral("Diary"), {QStringLiteral("Today\r\nShopping notes")});
    makeNote(QStringLiteral("Shopping list"), {QStringLiteral("Milk")});
    // An anchor on this page.
    {
        auto stored = storedNote(diary);
        TNoteTab *page = stored->Items(0)->Tabs().Items(0);
        TAnchor *a = page->Anchors().AddNew();
        a->SetidParent(page->idItem());
        a->SetName(QStringLiteral("Shopping_notes"));
        page->SetText(page->Text() + u' '); // a page stores its anchors with its row
        page->Store(false);
    }
    frame->LoadNote(loaded(diary));
    caretToEnd();
    type(QStringLiteral(" @shop"));
    TPopListForm *list = frame->LinkPopList().PopList();
    ASSERT_NE(list, nullptr);
    const QStringList lines = popLines(list);
    ASSERT_TRUE(lines.contains(QStringLiteral("Shopping_notes"))) << lines.join(u'|').toStdString();
    ASSERT_TRUE(lines.contains(QStringLiteral("Shopping list")));
    const TQRVLSearchInfoList *hits = frame->LinkPopList().LinkSearchResults();
    ASSERT_EQ(hits->Count(), lines.size());
    for (int i = 0; i < hits->Count(); ++i)
        EXPECT_TRUE(lines[i].endsWith(hits->Get(i)->Subject)) << i;
}

// "#" at a word start offers the tag names in use; the chosen one replaces what was typed and is
// reported. With detection off only "##" opens the list.
TEST_F(TextItemsTest, HashListTypesTheChosenTagAndReportsIt)
{
    EditorFrameServices().KnownTagNames = [] {
        return QStringList{QStringLiteral("Garden"), QStringLiteral("Gallery"), QStringLiteral("Work")};
    };
    QStringList reported;
    frame->OnHashTag = [&](const QString &Tag) { reported << Tag; };
    const qint64 diary = makeNote(QStringLiteral("Diary"), {QStringLiteral("Today")});
    frame->LoadNote(loaded(diary));
    caretToEnd();
    type(QStringLiteral(" x#ga"));
    EXPECT_EQ(frame->LinkPopList().PopList(), nullptr);
    type(QStringLiteral(" #ga"));
    TPopListForm *list = frame->LinkPopList().PopList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(popLines(list), QStringList({QStringLiteral("Garden"), QStringLiteral("Gallery")}));
    QTest::keyClick(frame->ActiveEditor(), Qt::Key_Down);
    QTest::keyClick(frame->ActiveEditor(), Qt::Key_Return);
    EXPECT_EQ(editorText(), QStringLiteral("Today x#ga #Gallery"));
    EXPECT_EQ(reported, QStringList{QStringLiteral("Gallery")});

    Settings::Tags.DontDetect = true;
    type(QStringLiteral(" #w"));
    EXPECT_EQ(frame->LinkPopList().PopList(), nullptr);
    type(QStringLiteral(" ##w"));
    ASSERT_NE(frame->LinkPopList().PopList(), nullptr);
    EXPECT_EQ(popLines(frame->LinkPopList().PopList()), QStringList{QStringLiteral("Work")});
}

// A note whose two pages link to an anchor is listed once, beside another linking note, sorted by
// title; the note opens at the first linking page in page order. Deleted linking pages count not.
TEST_F(TextItemsTest, AnchorBacklinksListANoteOnceSortedByTitle)
{
    const qint64 target = makeNote(QStringLiteral("Handbook"), {QStringLiteral("Intro")});
    const qint64 targetPage = pageId(target, 0);
    const QString path = AnchorLinkPath(target, targetPage, QStringLiteral("4711"));
    // A page's links are those of its text.
    const QString url = MakeAnchorURL(fresh->DatabaseName(), target, targetPage, 4711);
    const auto linkingRTF = [](const QString &URL) {
        TRVDocument doc(TRVStyle::NoteEditorStyle());
        QTextCursor c(doc.Document());
        doc.InsertText(c, QStringLiteral("see "), 0);
        doc.InsertText(c, QStringLiteral("there"), GetLinkTextStyle(doc, true, 0), URL);
        return SaveRTFToStream(doc);
    };
    const qint64 beta = makeNote(QStringLiteral("Beta notes"), {QStringLiteral("one"), QStringLiteral("two"),
                                                                 QStringLiteral("three")});
    const qint64 alpha = makeNote(QStringLiteral("Alpha notes"), {QStringLiteral("x")});
    const qint64 gone = makeNote(QStringLiteral("Gone"), {QStringLiteral("y"), QStringLiteral("z")});
    {
        auto betaNote = storedNote(beta);
        for (int i : {2, 1}) {
            TNoteTab *page = betaNote->Items(0)->Tabs().Items(i);
            page->SetFormatedText(linkingRTF(url));
            page->Store(false);
        }
        auto alphaNote = storedNote(alpha);
        alphaNote->Items(0)->Links().AddNew()->SetLink(path);
        alphaNote->Items(0)->Store(false);
        auto goneNote = storedNote(gone);
        TNoteTab *page = goneNote->Items(0)->Tabs().Items(1);
        page->SetFormatedText(linkingRTF(url));
        page->Store(false);
        goneNote->Items(0)->Tabs().DeleteItem(page, true, false);
    }
    const QList<TAnchorBacklink> links = AnchorBacklinks(fresh.get(), path);
    QStringList titles;
    for (const TAnchorBacklink &l : links)
        titles << l.Title;
    EXPECT_EQ(titles, QStringList({QStringLiteral("Alpha notes"), QStringLiteral("Beta notes")}));
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links[0].idItem, alpha);
    EXPECT_TRUE(links[0].Params.isEmpty());
    EXPECT_EQ(links[1].idItem, beta);
    EXPECT_EQ(links[1].Params, QString::number(pageId(beta, 1)));
    EXPECT_TRUE(AnchorBacklinks(fresh.get(), AnchorLinkPath(target, targetPage, QStringLiteral("1"))).isEmpty());
}

// An event or to-do made from a selection gets the page link as title and the selected text,
// whichever direction the selection was made in; without the module the command is off.
TEST_F(TextItemsTest, EventAndToDoFromTheSelectionInBothDirections)
{
    QStringList made;
    EditorFrameServices().CreateTaskFromItem = [&](TDB *, const QString &Title, const QString &Text) {
        made << QStringLiteral("event|") + Title + u'|' + Text;
    };
    EditorFrameServices().CreateToDoFromItem = [&](TDB *, const QString &Title, const QString &Text) {
        made << QStringLiteral("todo|") + Title + u'|' + Text;
    };
    const qint64 id = makeNote(QStringLiteral("Plans"), {QStringLiteral("Call Anna\r\nabout the roof")});
    frame->LoadNote(loaded(id));
    TNoteTab *page = frame->CurrentPage();
    ASSERT_NE(page, nullptr);
    const QString title = QStringLiteral("<a href=\"") + page->Link() + QStringLiteral("\">Plans/Page 1</a>");
    QTextCursor c = frame->ActiveEditor()->textCursor();
    c.setPosition(5);
    c.setPosition(19, QTextCursor::KeepAnchor);
    frame->ActiveEditor()->setTextCursor(c);
    frame->UpdateActions();
    frame->Action(QStringLiteral("CreateEvent"))->trigger();
    c.setPosition(19);
    c.setPosition(5, QTextCursor::KeepAnchor);
    frame->ActiveEditor()->setTextCursor(c);
    frame->Action(QStringLiteral("CreateToDo"))->trigger();
    EXPECT_EQ(made.join(u'#').toStdString(), QStringList({QStringLiteral("event|") + title + QStringLiteral("|Anna\r\nabout the"),
                                 QStringLiteral("todo|") + title + QStringLiteral("|Anna\r\nabout the")}).join(u'#').toStdString());
    ModuleEnabled[2] = false;
    frame->UpdateActions();
    EXPECT_FALSE(frame->Action(QStringLiteral("CreateToDo"))->isEnabled());
    EXPECT_TRUE(frame->Action(QStringLiteral("CreateEvent"))->isEnabled());
}

// A page becomes a note of its own, titled by the page; a read-only page is copied and stays.
TEST_F(TextItemsTest, PageToNoteMovesAPageAndCopiesAReadOnlyOne)
{
    QList<qint64> selected;
    EditorFrameServices().SelectNote = [&](TDB *, qint64 ID) { selected << ID; };
    const qint64 id = makeNote(QStringLiteral("Trip"), {QStringLiteral("Plan"), QStringLiteral("Packing"),
                                                         QStringLiteral("Route")});
    frame->LoadNote(loaded(id));
    frame->UpdateActions();
    EXPECT_TRUE(frame->Action(QStringLiteral("ConvertToNote"))->isEnabled());
    frame->SelectTabByID(pageId(id, 1));
    const qint64 moved = ConvertToNoteExecute(*frame);
    ASSERT_NE(moved, 0);
    EXPECT_EQ(selected, QList<qint64>{moved});
    auto made = storedNote(moved);
    ASSERT_EQ(made->Count(), 1);
    EXPECT_EQ(made->Items(0)->Title(), QStringLiteral("Page 2"));
    ASSERT_EQ(made->Items(0)->Tabs().Count(), 1);
    EXPECT_EQ(made->Items(0)->Tabs().Items(0)->Text(), QStringLiteral("Packing"));
    auto source = storedNote(id);
    ASSERT_EQ(source->Items(0)->Tabs().Count(), 2);
    EXPECT_EQ(tabCaptions(), QStringList({QStringLiteral("Page 1"), QStringLiteral("Page 3")}));

    // A read-only page: copied, and left where it was.
    {
        auto stored = storedNote(id);
        TNoteTab *route = stored->Items(0)->Tabs().Items(1);
        route->SetStatusReadOnly(true);
        route->Store(false);
    }
    frame->ReleaseNote();
    frame->LoadNote(loaded(id), true);
    frame->SelectTabByID(pageId(id, 1));
    const qint64 copied = ConvertToNoteExecute(*frame);
    ASSERT_NE(copied, 0);
    EXPECT_EQ(storedNote(copied)->Items(0)->Tabs().Items(0)->Text(), QStringLiteral("Route"));
    EXPECT_EQ(storedNote(id)->Items(0)->Tabs().Count(), 2);

    // A note of one page cannot give it away.
    frame->ReleaseNote();
    frame->LoadNote(loaded(copied), true);
    frame->UpdateActions();
    EXPECT_FALSE(frame->Action(QStringLiteral("ConvertToNote"))->isEnabled());
    EXPECT_EQ(ConvertToNoteExecute(*frame), 0);
}

TEST(CharCounts, CarriageReturnsAndLineFeedsNeverCountBlanksOnlyInTheFirst)
{
    struct Case
    {
        const char16_t *Text;
        int Chars;
        int NoSpaces;
    } cases[] = {
        {u"", 0, 0},
        {u"ab c", 4, 3},
        {u"a\tb\r\nc", 4, 3},
        {u"  \r\n\r\n", 2, 0},
        {u"x\u2029y", 2, 2},
    };
    for (const Case &c : cases) {
        int chars = -1, noSpaces = -1;
        CountTextChars(QString::fromUtf16(c.Text), chars, noSpaces);
        EXPECT_EQ(chars, c.Chars) << QString::fromUtf16(c.Text).toStdString();
        EXPECT_EQ(noSpaces, c.NoSpaces) << QString::fromUtf16(c.Text).toStdString();
    }
}

TEST_F(TextItemsTest, WordAndCharCountsOfTextAndSelection)
{
    int reports = 0;
    frame->OnWordCount = [&](TRichEditFrame &) { ++reports; };
    const qint64 id = makeNote(QStringLiteral("Count"), {QStringLiteral("one two  three\r\nfour")});
    frame->LoadNote(loaded(id));
    frame->UpdateWordCount();
    EXPECT_EQ(frame->FWordCount, 4);
    EXPECT_EQ(frame->FSelWordCount, 0);
    EXPECT_GT(reports, 0);
    frame->UpdateCharCount();
    EXPECT_EQ(frame->FCharCount, 18);
    EXPECT_EQ(frame->FCharCountNoSpaces, 15);
    QTextCursor c = frame->ActiveEditor()->textCursor();
    c.setPosition(8);
    c.setPosition(4, QTextCursor::KeepAnchor);
    frame->ActiveEditor()->setTextCursor(c);
    frame->UpdateWordCount();
    frame->UpdateCharCount();
    EXPECT_EQ(frame->FSelWordCount, 1);
    EXPECT_EQ(frame->FCharCount, 4);
    EXPECT_EQ(frame->FCharCountNoSpaces, 3);
    // Typing reports the new count by itself.
    const int before = reports;
    caretToEnd();
    type(QStringLiteral(" five"));
    EXPECT_GT(reports, before);
    EXPECT_EQ(frame->FWordCount, 5);
}

// The context menu's anchor entry copies the anchor's link: stored first, so a new anchor has its id.
TEST_F(TextItemsTest, AnchorLinkIsCopiedWithItsNewId)
{
    const qint64 id = makeNote(QStringLiteral("Guide"), {QStringLiteral("Intro\r\nDetails")});
    const qint64 page = pageId(id, 0);
    frame->LoadNote(loaded(id));
    int at = -1, length = 0;
    for (const TRVItem &item : frame->Document().Items())
        if (item.Text == QStringLiteral("Details")) {
            at = item.Position;
            length = item.Length;
        }
    ASSERT_GE(at, 0);
    SetCheckpointAt(frame->Document(), at, length, QStringLiteral("details"), QString());
    frame->ActiveEditor()->SetModified(true);
    EXPECT_FALSE(AnchorMIClick(*frame, 1));
    ASSERT_TRUE(AnchorMIClick(*frame, at + 2));
    TAnchorList rows(fresh.get(), page);
    rows.Load();
    ASSERT_EQ(rows.Count(), 1);
    const QString url = MakeItemURL(fresh.get(), itAnchor, rows.Get(0)->idAnchor(), page);
    EXPECT_EQ(ItemURLItemID(url), id);
    QByteArray record;
    ASSERT_TRUE(GetClipboardStream(record, LinkClipboardFormat));
    EXPECT_EQ(record, LinkRecordStream(url, QStringLiteral("details")));
}

// Items of a locked module never appear in the "@" list.
TEST_F(TextItemsTest, AtListShowsNothingOfALockedModule)
{
    makeNote(QStringLiteral("Shopping list"), {QStringLiteral("Milk")});
    const qint64 diary = makeNote(QStringLiteral("Diary"), {QStringLiteral("Today")});
    frame->LoadNote(loaded(diary));
    SetItemVisibilityHooks({[](TItemType kind) { return kind == itNote || kind == itAnchor; }, {}});
    caretToEnd();
    type(QStringLiteral(" @shop"));
    TPopListForm *list = frame->LinkPopList().PopList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(popLines(list).isEmpty());
    EXPECT_FALSE(list->isVisible());
    SetItemVisibilityHooks({});
    type(QStringLiteral("p"));
    EXPECT_EQ(popLines(list), QStringList{QStringLiteral("Shopping list")});
}
