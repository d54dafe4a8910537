/*
 * Copies, cuts, pastes and links pages through the frame's tab menu and the system clipboard. A
 * test stores a note, loads it into the frame, picks a page and runs the command. It then compares
 * what the tabs and editor show, what the clipboard holds and what a new load from the database
 * returns. The replies to a question and the Shift state are set in answer and shift before the
 * command runs, and the questions asked are read from questions afterwards. The clipboard outlives
 * a single test, so it is cleared before and after each one.
 */
#include "editor_fixture.h"

#include "ui/richtext/editor/page_copy.h"

#include "app/core/language.h"
#include "app/widgets/clipboard.h"
#include "items/core/anchors.h"
#include "items/core/item_services.h"

#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>

namespace {

class PageCopyTest : public EditorFrameTest
{
protected:
    void SetUp() override
    {
        EditorFrameTest::SetUp();
        RegisterClipboardFormats();
        QApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        QApplication::clipboard()->clear();
        EditorFrameTest::TearDown();
    }
    // Finds a menu entry by its object name. findChild gives null for an unknown name, and the
    // tests use the result unchecked, so renaming an action means changing the names here too.
    QAction *tabAction(const char *Name) { return frame->TabPM->findChild<QAction *>(QLatin1String(Name)); }
};

} // namespace

TEST_F(PageCopyTest, ACopiedPagePastesAsThatPageWithItsAnchors)
{
    // With three pages, the copied one has a neighbour on either side that must not come along.
    const qint64 source = makeNote(QStringLiteral("Trip"),
                                   {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    {
        auto stored = storedNote(source);
        TNoteTab *page = stored->Items(0)->Tabs().Items(1);
        TAnchor *a = page->Anchors().AddNew();
        a->SetidParent(page->idItem());
        a->SetName(QStringLiteral("Middle"));
        // The page text becomes "two " with a trailing space. The editor checks below expect that
        // space, while the clipboard text is trimmed before it is compared.
        page->SetText(page->Text() + u' ');
        page->Store(false);
    }
    frame->LoadNote(loaded(source));
    frame->TabsTC->SetTabIndex(1);
    frame->TabsTCChange();
    ASSERT_EQ(editorText(), QStringLiteral("two "));
    frame->TabPM->popup(QPoint(0, 0));
    ASSERT_TRUE(tabAction("TabCopyMI")->isEnabled());
    // Fails only when Cut is offered for a read-only page; a disabled Cut passes whatever the
    // reason.
    EXPECT_FALSE(tabAction("TabCutMI")->isEnabled() && frame->CurrentPage()->ReadOnly());
    tabAction("TabCopyMI")->trigger();
    frame->TabPM->hide();
    // The text is the note's with only that page.
    const QString text = GetClipboardText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Trip"))) << text.toStdString();
    EXPECT_TRUE(text.trimmed().endsWith(QStringLiteral("Page 2:\r\ntwo"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("one")) || text.contains(QStringLiteral("three")));

    const qint64 target = makeNote(QStringLiteral("Other"), {QStringLiteral("own")});
    frame->LoadNote(loaded(target));
    frame->TabPasteMIClick();
    // The copied page was already called "Page 2" in its own note, so this caption fits both a
    // name that was kept and one given by position.
    EXPECT_EQ(tabCaptions(), (QStringList{"Page 1", "Page 2"}));
    EXPECT_EQ(editorText(), QStringLiteral("two "));
    auto stored = storedNote(target);
    ASSERT_EQ(stored->Items(0)->Tabs().Count(), 2);
    TNoteTab *pasted = stored->Items(0)->Tabs().Items(1);
    // The anchors are loaded by a call of their own before they are counted.
    pasted->Anchors().Load();
    ASSERT_EQ(pasted->Anchors().Count(), 1);
    EXPECT_EQ(pasted->Anchors().Get(0)->Name(), QStringLiteral("Middle"));
    // The source keeps its three pages.
    EXPECT_EQ(storedNote(source)->Items(0)->Tabs().Count(), 3);
}

TEST_F(PageCopyTest, CutOnTheOnlyPageCopiesAndKeepsThePage)
{
    const qint64 id = makeNote(QStringLiteral("Single"), {QStringLiteral("alone")});
    frame->LoadNote(loaded(id));
    // The command must not remove a note's last page, so here it amounts to a plain copy.
    TabCutMIClick(*frame);
    QByteArray stream;
    EXPECT_TRUE(GetClipboardStream(stream, NoteClipboardFormat));
    EXPECT_FALSE(stream.isEmpty());
    EXPECT_EQ(storedNote(id)->Items(0)->Tabs().Count(), 1);
    // With two pages the cut page goes.
    const qint64 two = makeNote(QStringLiteral("Pair"), {QStringLiteral("first"), QStringLiteral("second")});
    frame->LoadNote(loaded(two));
    // The page has text, so deleting it asks first; this is the reply.
    answer = IDYES;
    TabCutMIClick(*frame);
    // The page left over keeps its name "Page 2" although it is now the first; names are not
    // renumbered.
    EXPECT_EQ(tabCaptions(), QStringList{"Page 2"});
    EXPECT_TRUE(GetClipboardText().trimmed().endsWith(QStringLiteral("Page 1:\r\nfirst")));
    EXPECT_FALSE(GetClipboardText().contains(QStringLiteral("second")));
}

// Cut only ever trashes: Shift held makes no difference, and with the trash off the command is
// disabled and leaves page and clipboard alone.
TEST_F(PageCopyTest, CutMovesThePageToTheTrashOnlyAndNeedsTheTrash)
{
    const bool trashWas = ItemModelSettings().TrashEnabled;
    // The setting is shared by the whole program, so the guard puts the old value back however the
    // test ends.
    const auto restore = qScopeGuard([trashWas] { ItemModelSettings().TrashEnabled = trashWas; });
    const struct
    {
        const char *Name;
        bool Trash, Shift;
        bool Enabled;
        int Status; // of the cut page's row afterwards: 1 in the trash, 0 kept
    } cases[] = {
        {"trash on", true, false, true, 1},
        {"trash on, Shift held", true, true, true, 1},
        {"trash off", false, false, false, 0},
        {"trash off, Shift held", false, true, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ItemModelSettings().TrashEnabled = c.Trash;
        // Without this, the stream from a "trash on" round would still be there in a "trash off"
        // round, and the check that nothing was copied would fail.
        QApplication::clipboard()->clear();
        const qint64 id =
            makeNote(QString::fromLatin1(c.Name), {QStringLiteral("keep"), QStringLiteral("cut me")});
        frame->LoadNote(loaded(id));
        frame->TabsTC->SetTabIndex(1);
        frame->TabsTCChange();
        // The id is noted before the cut, since the row is looked up by it after the page has left
        // the frame.
        const qint64 page = frame->CurrentPage()->idItem();
        frame->TabPM->popup(QPoint(0, 0));
        EXPECT_EQ(tabAction("TabCutMI")->isEnabled(), c.Enabled);
        EXPECT_TRUE(tabAction("TabCopyMI")->isEnabled());
        frame->TabPM->hide();
        questions.clear();
        answer = IDYES;
        shift = c.Shift;
        // Called directly and not through the menu, so with the trash off the command itself has
        // to refuse, not just its disabled entry.
        TabCutMIClick(*frame);
        EXPECT_EQ(frame->TabsTC->Tabs().Count(), c.Status == 1 ? 1 : 2);
        // Shift makes the delete command remove a row for good. A Status of 1 in the Shift round
        // shows that Cut does not pass that on.
        EXPECT_EQ(fresh->ReadFieldAsInteger(
                      QStringLiteral("select Status from NoteTabEditView where idNoteTab=:P0"), page),
                  c.Status);
        QByteArray stream;
        EXPECT_EQ(GetClipboardStream(stream, NoteClipboardFormat), c.Trash);
        // The delete command's own question for a page with text.
        EXPECT_EQ(questions, c.Trash ? QStringList{LangText(422) + u'|' + LangText(82)} : QStringList());
    }
}

TEST_F(PageCopyTest, APageLinkCarriesTheNoteAndPageNames)
{
    const qint64 id = makeNote(QStringLiteral("Recipes"), {QStringLiteral("soup"), QStringLiteral("bread")});
    frame->LoadNote(loaded(id));
    frame->TabsTC->SetTabIndex(1);
    frame->TabsTCChange();
    tabAction("TabCopyLink")->trigger();
    // The expected target is built from the same note and page; it ends in a slash and the page's
    // id.
    const QString target = PageLinkTarget(*frame->Note(), *frame->CurrentPage());
    EXPECT_TRUE(target.endsWith(u'/' + QString::number(frame->CurrentPage()->idItem())));
    EXPECT_EQ(GetClipboardText(), target);
    QByteArray record;
    // The same copy also puts a link record on the clipboard, next to the plain text. It is read
    // back by inserting it into an empty document.
    ASSERT_TRUE(GetClipboardStream(record, LinkClipboardFormat));
    TRVDocument doc;
    QTextCursor c(doc.Document());
    ASSERT_TRUE(InsertItemLinksFromStream(doc, c, record));
    // The link's caption joins the note's title and the page's name, here "Recipes" and "Page 2";
    // in the LinkRuns result a ">" separates it from the target.
    EXPECT_EQ(LinkRuns(doc), QStringList{QStringLiteral("Recipes (Page 2)>") + target});
}
