/*
 * Runs the page commands of the tab strip: add, rename, colour, delete, read-only, status, drag,
 * paste and the right-click menu. The tests mostly call the frame's handlers directly, which also
 * shows that a command refuses by itself when its menu entry is disabled. After a command they
 * compare the tabs and editor with the stored note, loaded again through storedNote, so a change
 * that only reached memory is noticed. Where a page's row may have gone to the trash or been
 * removed, they query its Status instead.
 */
#include "tests/ui/richtext/editor/editor_fixture.h"

#include "app/widgets/clipboard.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QBuffer>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>

namespace {
// Status of a page row: 0 live, 1 in the trash, -1 gone.
int pageRowStatus(TDB &DB, qint64 idPage)
{
    // The row is looked up by id, so the answer does not depend on which pages a note list would
    // load. The -1 stands for a query that finds no row.
    return DB.ReadFieldAsInteger(QStringLiteral("select Status from NoteTabEditView where idNoteTab=:P0"),
                                 idPage);
}
} // namespace

TEST_F(EditorFrameTest, AddRenameAndColourAPage)
{
    const qint64 id = makeNote(QStringLiteral("pages"), {QStringLiteral("first")});
    frame->LoadNote(loaded(id));
    // Left unsaved on purpose: adding a page has to store the current one first, and the stored
    // text is checked below.
    type(QStringLiteral("edited "));
    frame->TabAddMIClick();
    EXPECT_EQ(tabCaptions(), QStringList({"Page 1", "Page 2"}));
    EXPECT_EQ(frame->TabsTC->TabIndex(), 1);
    EXPECT_TRUE(editorText().isEmpty());
    auto stored = storedNote(id);
    ASSERT_EQ(stored->Items(0)->Tabs().Count(), 2);
    EXPECT_EQ(stored->Items(0)->Tabs().Items(0)->Text(), QStringLiteral("edited first"));
    EXPECT_FALSE(stored->Items(0)->Tabs().Items(1)->StatusReadOnly());

    // The new caption is put into the strip first; TabEditDone then carries it over to the page's
    // name and stores it.
    frame->TabsTC->Tabs().Items(1)->SetCaption(QStringLiteral("Ideas"));
    frame->TabEditDone();
    frame->SetTabColor(0x0000FF);
    stored = storedNote(id);
    EXPECT_EQ(stored->Items(0)->Tabs().Items(1)->Name(), QStringLiteral("Ideas"));
    EXPECT_EQ(stored->Items(0)->Tabs().Items(1)->Color(), 0x0000FF);
    EXPECT_EQ(frame->TabsTC->Tabs().Items(1)->Color(), TColor(0x0000FF));
    // "More..." with a cancelled colour dialog changes nothing.
    EditorFrameServices().ChooseColor = [](QWidget *, TColor &) { return false; };
    // Here -1 is no colour but the request for the dialog. The replaced ChooseColor returns false,
    // so the page keeps 0x0000FF.
    frame->SetTabColor(TColor(-1));
    EXPECT_EQ(storedNote(id)->Items(0)->Tabs().Items(1)->Color(), 0x0000FF);
    // The strip's "no colour" is clNone and the stored one is NoColor; the frame has to translate
    // between them.
    frame->SetTabColor(clNone);
    EXPECT_EQ(storedNote(id)->Items(0)->Tabs().Items(1)->Color(), NoColor);
}

TEST_F(EditorFrameTest, DeletingAsksOnlyWithTextAndShiftDeletesForGood)
{
    // One row per way a deletion can go. For "text, answered no" one question is asked, the row
    // stays at 0, both tabs remain and the editor still shows "words".
    const struct
    {
        const char *name;
        QString text;
        bool shift;
        int answer;
        int questions;
        int status; // of the page's row afterwards
    } cases[] = {
        {"empty page, no question", QString(), false, IDYES, 0, 1},
        {"text, answered yes", QStringLiteral("words"), false, IDYES, 1, 1},
        {"text, answered no", QStringLiteral("words"), false, IDNO, 1, 0},
        {"Shift: for good", QStringLiteral("words"), true, IDYES, 1, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The "keep" page is needed because a note's only page cannot be deleted.
        const qint64 id = makeNote(QString::fromLatin1(c.name), {QStringLiteral("keep"), c.text});
        frame->LoadNote(loaded(id));
        frame->TabsTC->SetTabIndex(1);
        const qint64 page = frame->CurrentPage()->idItem();
        questions.clear();
        answer = c.answer;
        // Questions, answer and Shift state are set anew in each round, before the command reads
        // them, so nothing carries over from the previous case.
        shift = c.shift;
        frame->TabDeleteMIClick();
        EXPECT_EQ(questions.size(), c.questions);
        // A failed count does not stop the test, and first() must not be called on an empty list.
        if (!questions.isEmpty()) {
            EXPECT_EQ(questions.first(), LangText(422) + u'|' + LangText(82));
        }
        EXPECT_EQ(pageRowStatus(*fresh, page), c.status);
        // Only a refused deletion leaves two tabs; trashed and removed pages both leave the strip.
        EXPECT_EQ(frame->TabsTC->Tabs().Count(), c.status == 0 ? 2 : 1);
        EXPECT_EQ(editorText(), c.status == 0 ? c.text : QStringLiteral("keep"));
    }
}

TEST_F(EditorFrameTest, TheTabMenuCountsStoredPagesWhileSearching)
{
    const qint64 id = makeNote(QStringLiteral("search"), {QStringLiteral("apple"), QStringLiteral("pear")});
    // The filter and the search words are set before the note is loaded, as loading decides which
    // pages get a tab. Of "apple" and "pear" only the first does.
    frame->FFilterTabs = true;
    frame->SetSearchWords(QStringLiteral("apple"));
    frame->LoadNote(loaded(id));
    ASSERT_EQ(frame->TabsTC->Tabs().Count(), 1);
    frame->TabPMPopup();
    EXPECT_TRUE(frame->TabDeleteMI->isEnabled()); // two pages in the database
    frame->SetSearchWords(QString());
    // The search has ended, so loading the note again brings back the tab for "pear", which is
    // then picked and deleted.
    frame->LoadNote(loaded(id), true);
    frame->TabsTC->SetTabIndex(1);
    frame->TabDeleteMIClick();
    frame->TabPMPopup();
    EXPECT_FALSE(frame->TabDeleteMI->isEnabled()); // the only page left
    // The entry is disabled, but the handler is called all the same and must keep the last page.
    frame->TabDeleteMIClick();
    EXPECT_EQ(frame->TabsTC->Tabs().Count(), 1);
}

TEST_F(EditorFrameTest, ReadOnlyAndStatusFollowTheUsersRights)
{
    const qint64 id = makeNote(QStringLiteral("rights"), {QStringLiteral("shared")});
    frame->LoadNote(loaded(id));
    frame->TabPMPopup();
    ASSERT_TRUE(frame->ReadOnlyMI->isEnabled());
    // The handler is a toggle: this click sets the flag, and the same call further down clears it.
    // It therefore has to keep working on a page that is read-only, unlike renaming.
    frame->ReadOnlyMIClick();
    EXPECT_TRUE(storedNote(id)->Items(0)->Tabs().Items(0)->StatusReadOnly());
    EXPECT_TRUE(frame->ActiveEditor()->isReadOnly());
    frame->TabPMPopup();
    EXPECT_TRUE(frame->ReadOnlyMI->isChecked());
    EXPECT_FALSE(frame->TabRenameMI->isEnabled());
    frame->ReadOnlyMIClick();
    EXPECT_FALSE(storedNote(id)->Items(0)->Tabs().Items(0)->StatusReadOnly());
    EXPECT_FALSE(frame->ActiveEditor()->isReadOnly());

    // The argument picks the status: 1 stores isPrivate, 0 stores isPublic.
    frame->TabStatusMIClick(1);
    EXPECT_EQ(storedNote(id)->Items(0)->Tabs().Items(0)->Status(), isPrivate);
    frame->TabStatusMIClick(0);
    EXPECT_EQ(storedNote(id)->Items(0)->Tabs().Items(0)->Status(), isPublic);

    // In a shared database a page another user made read-only keeps its flags.
    {
        const qint64 page = frame->CurrentPage()->idItem();
        // The store's own trigger would make this user the editor again.
        fresh->ExecSQLStrings(1, QStringLiteral("ALTER TRIGGER NOTETABS_BU0 INACTIVE;"), false, false);
        // The update is committed before the trigger is switched on again. It names 4242 as the
        // editor, a different user from the 999 set below, and WriteAccess 0 makes the page
        // read-only.
        fresh->StartTransaction(1);
        TSQL *sql = fresh->PrepareWriteSQL(1, QStringLiteral("update NoteTabs set idEditor=:P0,WriteAccess=0 "
                                                             "where idNoteTab=:P1"));
        sql->Params()[0].SetAsInteger(4242);
        sql->Params()[1].SetAsInt64(page);
        sql->ExecQuery();
        fresh->CommitTransaction(1);
        fresh->ExecSQLStrings(1, QStringLiteral("ALTER TRIGGER NOTETABS_BU0 ACTIVE;"), false, false);
    }
    // A reference to the rights the whole program uses, so these assignments take effect at once
    // and the defaults are put back further down.
    TItemUserRights &rights = ItemUserRights();
    rights.NetworkMode = true;
    rights.FullAccess = false;
    rights.WriteMask = 2;
    rights.UserID = 999;
    // The row was changed behind the frame's back, so the note has to be loaded again for the page
    // to carry the other user's flags.
    frame->LoadNote(loaded(id), true);
    ASSERT_TRUE(frame->CurrentPage()->NetworkReadOnly());
    frame->TabPMPopup();
    EXPECT_FALSE(frame->ReadOnlyMI->isEnabled());
    EXPECT_FALSE(frame->TabStatusMI->menuAction()->isEnabled());
    // Both handlers are called although their entries are disabled. Had they worked, the page
    // would now be writable and private; the checks below find it still read-only and public.
    frame->ReadOnlyMIClick();
    frame->TabStatusMIClick(1);
    rights = TItemUserRights();
    auto stored = storedNote(id);
    EXPECT_TRUE(stored->Items(0)->Tabs().Items(0)->StatusReadOnly());
    EXPECT_EQ(stored->Items(0)->Tabs().Items(0)->Status(), isPublic);
}

TEST_F(EditorFrameTest, DraggingTabsReordersAndCopiesPages)
{
    const qint64 id = makeNote(QStringLiteral("order"),
                               {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    frame->LoadNote(loaded(id));
    frame->TabsTC->SetTabIndex(2);
    // Onto itself without Ctrl: refused; with Ctrl: a copy.
    EXPECT_FALSE(frame->TabsTCDragOver(true, 2, false, false));
    // A refused drag shows no mark; -1 means there is none, and an accepted one gives the position
    // of the target tab.
    EXPECT_EQ(frame->TabsTC->DragIndicatorPos(), -1);
    EXPECT_TRUE(frame->TabsTCDragOver(true, 0, false, false));
    EXPECT_EQ(frame->TabsTC->DragIndicatorPos(), 0);
    // The strip moves the third tab to the front.
    frame->TabsTC->MoveSelectedTab(0);
    // The strip has already moved its tab; the drop then brings the pages and their stored order
    // into line with it. The selection travels with the tab, from 2 to 0.
    frame->TabsTCDragDrop(false);
    EXPECT_EQ(frame->TabsTC->DragIndicatorPos(), -1);
    EXPECT_EQ(tabCaptions(), QStringList({"Page 3", "Page 1", "Page 2"}));
    EXPECT_EQ(frame->TabsTC->TabIndex(), 0);
    EXPECT_EQ(editorText(), QStringLiteral("three"));
    auto stored = storedNote(id);
    TNoteTabList &pages = stored->Items(0)->Tabs();
    ASSERT_EQ(pages.Count(), 3);
    EXPECT_EQ(pages.Items(0)->Name(), QStringLiteral("Page 3"));
    // The stored Index counts from 1 while list positions count from 0, and the move renumbers all
    // three pages.
    EXPECT_EQ(pages.Items(0)->Index(), 1);
    EXPECT_EQ(pages.Items(1)->Index(), 2);
    EXPECT_EQ(pages.Items(2)->Index(), 3);

    EXPECT_TRUE(frame->TabsTCDragOver(true, 0, true, false));
    frame->TabsTCDragDrop(true);
    EXPECT_EQ(frame->TabsTC->Tabs().Count(), 4);
    // The copy is added at the end, position 3, even though the drag pointed at 0, and it becomes
    // the current page.
    EXPECT_EQ(frame->TabsTC->TabIndex(), 3);
    EXPECT_EQ(editorText(), QStringLiteral("three"));
    // This frees the list that pages refers to, so pages must not be used from here on.
    stored = storedNote(id);
    ASSERT_EQ(stored->Items(0)->Tabs().Count(), 4);
    EXPECT_EQ(stored->Items(0)->Tabs().Items(3)->Text(), QStringLiteral("three"));
    // The copy is a row of its own with a new id, not a second tab for the same page.
    EXPECT_NE(stored->Items(0)->Tabs().Items(3)->idItem(), stored->Items(0)->Tabs().Items(0)->idItem());
}

TEST_F(EditorFrameTest, PastingPagesTakesOnlyWholeStreams)
{
    RegisterClipboardFormats();
    const qint64 source =
        makeNote(QStringLiteral("source"), {QStringLiteral("pasted a"), QStringLiteral("pasted b")});
    QByteArray stream;
    {
        // Writes the whole source note, both pages, in the format the paste command reads.
        auto notes = storedNote(source);
        QBuffer buffer(&stream);
        buffer.open(QIODevice::WriteOnly);
        notes->StoreToStream(buffer);
    }
    const qint64 id = makeNote(QStringLiteral("target"), {QStringLiteral("own")});
    frame->LoadNote(loaded(id));

    const auto putNotes = [](const QByteArray &bytes) {
        auto *data = new QMimeData;
        data->setData(NoteClipboardFormat, bytes);
        // The clipboard takes ownership of the data object, so it is not deleted here.
        QApplication::clipboard()->setMimeData(data);
    };
    // Another program's truncated or oversized stream adds nothing.
    for (const QByteArray &bad : {stream.left(stream.size() / 2), stream + QByteArray(64, '\x7f'),
                                  QByteArray("\xff\xff\xff\x7f", 4)}) {
        // Pasting is all or nothing. The second stream starts with a complete valid one followed
        // by 64 extra bytes, so pages that could be read must still not be added before the end
        // has been checked.
        putNotes(bad);
        frame->TabPasteMIClick();
        EXPECT_EQ(frame->TabsTC->Tabs().Count(), 1);
        EXPECT_EQ(storedNote(id)->Items(0)->Tabs().Count(), 1);
    }
    putNotes(stream);
    frame->TabPMPopup();
    EXPECT_TRUE(frame->TabPasteMI->isEnabled());
    frame->TabPasteMIClick();
    // One page of its own and two pasted make three; the last one pasted, at position 2, becomes
    // current.
    EXPECT_EQ(frame->TabsTC->Tabs().Count(), 3);
    EXPECT_EQ(frame->TabsTC->TabIndex(), 2);
    EXPECT_EQ(editorText(), QStringLiteral("pasted b"));
    EXPECT_EQ(storedNote(id)->Items(0)->Tabs().Count(), 3);
    EXPECT_EQ(storedNote(source)->Items(0)->Tabs().Count(), 2);
    QApplication::clipboard()->clear();
}

TEST_F(EditorFrameTest, ARightClickOpensTheMenuOnlyOverTabRows)
{
    const qint64 id = makeNote(QStringLiteral("menu"), {QStringLiteral("a"), QStringLiteral("b")});
    frame->LoadNote(loaded(id));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    const QRect tab = frame->TabsTC->TabClientRect(0).ToQRect();
    // Five pixels from the right edge and on the lowest row, a spot that two short tabs at the
    // left do not reach.
    QTest::mouseClick(frame->TabsTC, Qt::RightButton, {},
                      QPoint(frame->TabsTC->width() - 5, frame->TabsTC->height() - 1));
    EXPECT_FALSE(frame->TabPM->isVisible());
    QTest::mouseClick(frame->TabsTC, Qt::RightButton, {}, tab.center());
    // The menu may open a little after the click, so its appearance is waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->TabPM->isVisible(); }, 5000));
    frame->TabPM->hide();
}
