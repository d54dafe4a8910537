/*
 * Drives a real editor frame over a database and checks that three views of a page's anchors stay
 * in step: the checkpoints in its text, its stored anchor rows, and the rows of the anchors
 * dialog. Most tests make a note, load it into the frame, mark a paragraph and call SaveNote,
 * which is when a checkpoint gets its row and id. The results are then read back through new lists
 * and newly read notes, so that they show what was stored and not what the frame still holds.
 * Settings and user rights are shared by the whole program, so the tests that change them put them
 * back.
 */
#include "tests/ui/richtext/editor/editor_fixture.h"

#include "ui/richtext/editor/anchors_dialog.h"
#include "ui/richtext/editor/page_anchors.h"
#include "ui/richtext/editor/rich_links.h"

#include "tests/common/screenshot.h"

#include "app/start/settings.h"
#include "app/widgets/clipboard.h"
#include "items/core/anchors.h"
#include "items/core/database_params.h"
#include "items/core/item_url.h"
#include "items/modules/item_containers.h"

#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTextTable>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <tuple>

namespace {

// The stored anchors of a page, as "name=id" in name order.
QStringList storedAnchors(TDB *DB, qint64 idPage)
{
    // A new list on each call, filled by Load, so the result shows the rows as they are at that
    // moment and not as an earlier call saw them.
    TAnchorList list(DB, idPage);
    list.Load();
    QStringList result;
    for (int i = 0; i < list.Count(); ++i)
        result << list.Get(i)->Name() + u'=' + QString::number(list.Get(i)->idAnchor());
    // The tests index into this order: with faq and setup_steps stored, entry 0 is faq whichever
    // was marked first.
    result.sort();
    return result;
}

// The text of the first item whose text starts with Start.
int positionOf(TRVDocument &Doc, const QString &Start, int &Length)
{
    // Without a match the result is -1 and Length keeps the caller's value, so check the position
    // before using the length.
    for (const TRVItem &item : Doc.Items())
        if (item.Kind == rvikText && item.Text.startsWith(Start)) {
            Length = item.Length;
            return item.Position;
        }
    return -1;
}

} // namespace

// Helpers over the editor fixture: they turn a paragraph's opening words into a checkpoint and
// read the shown page's checkpoints in the same "name=id" form that storedAnchors gives for rows,
// so the two can be compared directly.
class AnchorsTest : public EditorFrameTest
{
protected:
    // Index counts from 0 among the tabs of the note's first item. The note is read from storage,
    // so it must already be stored.
    qint64 pageId(qint64 idNote, int Index)
    {
        auto note = storedNote(idNote);
        return note->Items(0)->Tabs().Items(Index)->idItem();
    }
    // Puts a checkpoint on the paragraph starting with Start of the page shown.
    void mark(const QString &Start, const QString &Name, const QString &Tag = {})
    {
        int length = 0;
        const int at = positionOf(frame->Document(), Start, length);
        // A failed ASSERT leaves only this helper, not the calling test, which goes on without the
        // checkpoint; the message names the text that was not found.
        ASSERT_GE(at, 0) << Start.toStdString();
        SetCheckpointAt(frame->Document(), at, length, Name, Tag);
        // The checkpoint is set on the document directly, not by typing in the editor, so the page
        // is flagged as changed by hand before the caller saves.
        frame->ActiveEditor()->SetModified(true);
    }
    // The order is the one PageCheckpoints gives and is not sorted, unlike storedAnchors. The tag
    // holds the anchor's id once the page has been saved.
    QStringList checkpoints()
    {
        QStringList result;
        for (const TPageCheckpoint &cp : PageCheckpoints(frame->Document()))
            result << cp.Name + u'=' + cp.Tag;
        return result;
    }
};

TEST_F(AnchorsTest, CheckpointsAndRowsAgreeThroughSaveAndLoad)
{
    const qint64 id = makeNote(QStringLiteral("Handbook"),
                               {QStringLiteral("Intro\r\nSetup steps\r\nFaq"), QStringLiteral("Other\r\nMore")});
    // Ids are taken before anything is marked; both pages belong to one note, so SelectTabByID can
    // switch between them without loading again.
    const qint64 page1 = pageId(id, 0), page2 = pageId(id, 1);
    frame->LoadNote(loaded(id));
    mark(QStringLiteral("Setup"), QStringLiteral("setup steps"));
    frame->SaveNote();
    const QStringList rows = storedAnchors(fresh.get(), page1);
    ASSERT_EQ(rows.size(), 1);
    // The name was given with a space; the save turns it into setup_steps, in the row and in the
    // page's own checkpoint alike.
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("setup_steps=")));
    // Everything after the first equals sign, which is the id as text.
    const QString firstId = rows[0].section(u'=', 1);
    EXPECT_EQ(checkpoints(), QStringList{QStringLiteral("setup_steps=") + firstId});

    // Two checkpoints holding one id (a copied paragraph): the second gets an id of its own.
    mark(QStringLiteral("Faq"), QStringLiteral("faq"), firstId);
    frame->SaveNote();
    QStringList twice = storedAnchors(fresh.get(), page1);
    ASSERT_EQ(twice.size(), 2);
    // The checkpoint that held the id first keeps it, so links to setup_steps still lead there;
    // only the newcomer faq is renumbered.
    EXPECT_EQ(twice[1], QStringLiteral("setup_steps=") + firstId);
    EXPECT_TRUE(twice[0].startsWith(QStringLiteral("faq=")));
    EXPECT_NE(twice[0].section(u'=', 1), firstId);

    // An id copied from another page does not move that page's anchor here.
    frame->SelectTabByID(page2);
    mark(QStringLiteral("More"), QStringLiteral("more"), firstId);
    frame->SaveNote();
    const QStringList other = storedAnchors(fresh.get(), page2);
    ASSERT_EQ(other.size(), 1);
    EXPECT_NE(other[0].section(u'=', 1), firstId);
    // Compares names and ids together, so a row that had moved to page 2 or been renumbered would
    // show up here.
    EXPECT_EQ(storedAnchors(fresh.get(), page1), twice);

    // Read anew: RTF keeps only names, the ids come back from the rows; a checkpoint without a row
    // goes.
    frame->ReleaseNote();
    // The last argument is the id of the anchor to go to. The page is loaded from storage again,
    // so the ids compared below cannot be left over from the earlier session.
    frame->LoadNote(loaded(id), true, false, firstId.toInt());
    frame->SelectTabByID(page1);
    // Text order, not name order: Setup stands before Faq on the page, so setup_steps comes first
    // although it is the second entry of twice.
    EXPECT_EQ(checkpoints(), QStringList({QStringLiteral("setup_steps=") + firstId, twice[0]}));
    // The anchor asked for is where the caret stands.
    int length = 0;
    EXPECT_EQ(frame->ActiveEditor()->textCursor().position(), positionOf(frame->Document(), QStringLiteral("Setup"), length));
}

// Renames an anchor with no editor open on its page: RenameStoredAnchor has to change both the
// stored RTF and the row, because a later load matches the two by name to give the checkpoint its
// id.
TEST_F(AnchorsTest, RenamingAnotherPagesAnchorRewritesItsTextAndRow)
{
    const qint64 id = makeNote(QStringLiteral("Recipes"), {QStringLiteral("Soup\r\nBread")});
    const qint64 page = pageId(id, 0);
    frame->LoadNote(loaded(id));
    mark(QStringLiteral("Bread"), QStringLiteral("bread"));
    frame->SaveNote();
    // The frame lets go of the note first, so the rename below works on the stored page alone and
    // the later LoadNote has to read its result.
    frame->ReleaseNote();

    // The tab pointer below is reached through this note, so the note stays in a local variable
    // for as long as the tab is used.
    auto note = storedNote(id);
    TNoteTab *stored = note->Items(0)->Tabs().Items(0);
    TAnchorList anchors(fresh.get(), page);
    anchors.Load();
    ASSERT_EQ(anchors.Count(), 1);
    // Kept from before the rename: the checks below expect the new name with this same id, since a
    // rename must not break links that carry the id.
    const qint32 anchorId = anchors.Get(0)->idAnchor();
    ASSERT_TRUE(RenameStoredAnchor(*stored, *anchors.Get(0), QStringLiteral("fresh bread")));

    EXPECT_EQ(storedAnchors(fresh.get(), page), QStringList{QStringLiteral("fresh_bread=%1").arg(anchorId)});
    // Read again, so the RTF checked is the stored one and not the copy the rename worked on.
    auto again = storedNote(id);
    const QByteArray rtf = again->Items(0)->Tabs().Items(0)->FormatedText();
    EXPECT_TRUE(rtf.contains("bkmkstart fresh_bread")) << rtf.toStdString();
    // The old name is looked for together with its keyword, because bread alone is also part of
    // fresh_bread and would be found after a correct rename.
    EXPECT_FALSE(rtf.contains("bkmkstart bread"));
    frame->LoadNote(loaded(id));
    EXPECT_EQ(checkpoints(), QStringList{QStringLiteral("fresh_bread=%1").arg(anchorId)});
}

TEST_F(AnchorsTest, APageThatIsNotRTFIsNeverRewritten)
{
    const qint64 id = makeNote(QStringLiteral("Plain"), {QStringLiteral("just text")}, false);
    auto note = storedNote(id);
    TNoteTab *page = note->Items(0)->Tabs().Items(0);
    // Changes only the page in memory; nothing here stores it. The rename must return false and
    // leave these bytes alone, and the note read anew must still have its first text.
    page->SetFormatedText(QByteArray("not rich text at all"));
    EXPECT_FALSE(RenameAnchorInStoredPage(*page, QStringLiteral("a"), QStringLiteral("b")));
    EXPECT_EQ(page->FormatedText(), QByteArray("not rich text at all"));
    auto stored = storedNote(id);
    EXPECT_EQ(stored->Items(0)->Tabs().Items(0)->Text(), QStringLiteral("just text"));
}

TEST(BookmarkNames, OnlyLettersDigitsAndUnderscores)
{
    // Each character that is not allowed becomes one underscore, without merging: the space and
    // the # before 2 give two in a row.
    EXPECT_EQ(MakeRTFBookmarkNameStr(QStringLiteral("Setup steps #2")), QStringLiteral("Setup_steps__2"));
    // Letters outside ASCII count as letters and are kept.
    EXPECT_EQ(MakeRTFBookmarkNameStr(QStringLiteral("Grüße_1")), QStringLiteral("Grüße_1"));
}

// The dialog's check refuses a bad name where MakeRTFBookmarkNameStr would replace its characters.
// Spaces are allowed, being turned into underscores later, but a name of nothing but spaces is
// refused like an empty one.
TEST(AnchorsDialogNames, OnlyLettersDigitsUnderscoresAndSpaces)
{
    struct Case
    {
        const char *name;
        bool valid;
    };
    const Case cases[] = {{"Intro 2", true}, {"a_b", true}, {"", false}, {"  ", false}, {"x-y", false}, {"why?", false}};
    for (const Case &t : cases)
        EXPECT_EQ(TAnchorsDialog::ValidAnchorName(QString::fromUtf8(t.name)), t.valid) << t.name;
}

// The dialog over a real database: this page's anchors from its text, other pages' from their
// rows; renaming and deleting another page's anchor change its stored text and rows at once.
TEST_F(AnchorsTest, TheAnchorsDialogListsAddsRenamesDeletesAndGoesTo)
{
    // The notes layer tells where another page's anchors are.
    RegisterNoteAnchorServices();
    const qint64 id = makeNote(QStringLiteral("Manual"), {QStringLiteral("Intro\r\nBody"), QStringLiteral("Local\r\nMore")});
    const qint64 page1 = pageId(id, 0), page2 = pageId(id, 1);
    frame->LoadNote(loaded(id));
    mark(QStringLiteral("Intro"), QStringLiteral("intro"));
    mark(QStringLiteral("Body"), QStringLiteral("body"));
    frame->SaveNote();
    frame->SelectTabByID(page2);
    mark(QStringLiteral("More"), QStringLiteral("more"));
    frame->SaveNote();

    // Sorted here, so these checks do not depend on the order in which the dialog shows its rows.
    auto rows = [](TAnchorsDialog &d) {
        QStringList names;
        for (int i = 0; i < d.AnchorsVT->topLevelItemCount(); ++i)
            names << d.AnchorsVT->topLevelItem(i)->text(0);
        names.sort();
        return names;
    };
    {
        // The dialog is told that page 2 is the page shown, which makes more its own anchor and
        // intro and body another page's.
        TAnchorsDialog d(frame.get(), frame.get(), page2);
        d.show();
        EXPECT_EQ(rows(d), QStringList({"body", "intro", "more"}));
        // This page's anchors need no location; another page's show its note and page.
        for (int i = 0; i < d.AnchorsVT->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *row = d.AnchorsVT->topLevelItem(i);
            if (row->text(0) == QStringLiteral("more"))
                EXPECT_TRUE(row->text(1).isEmpty());
            else
                EXPECT_TRUE(row->text(1).contains(QStringLiteral("Manual\\Page 1"))) << row->text(1).toStdString();
        }
        // The window has to be on screen before it is captured and before keys are sent to it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        const QString path = qrvltest::saveScreenshot(&d, QStringLiteral("anchors_dialog"));
        EXPECT_FALSE(QImage(path).isNull());
        // The filter ignores case and matches anywhere in the name: O is found in body, intro and
        // more. With the d typed next it becomes Od, which only body contains.
        QTest::keyClicks(d.FindCB, QStringLiteral("O"));
        EXPECT_EQ(rows(d), QStringList({"body", "intro", "more"}));
        QTest::keyClicks(d.FindCB, QStringLiteral("d"));
        EXPECT_EQ(rows(d), QStringList({"body"}));
        d.FindCB->clear();
        d.OnlyNoteCB->setChecked(true);
        // The switch narrows the list to the page and not to the note: intro and body belong to
        // the same note but to its other page, and they go too.
        EXPECT_EQ(rows(d), QStringList({"more"}));
        // Switched off again, because the rows selected below belong to the other page and would
        // not be listed.
        d.OnlyNoteCB->setChecked(false);

        // Rename another page's anchor.
        for (int i = 0; i < d.AnchorsVT->topLevelItemCount(); ++i)
            if (d.AnchorsVT->topLevelItem(i)->text(0) == QStringLiteral("intro"))
                d.AnchorsVT->setCurrentItem(d.AnchorsVT->topLevelItem(i));
        EXPECT_EQ(d.NameEd->text(), QStringLiteral("intro"));
        EXPECT_TRUE(d.RenameBtn->isEnabled());
        // Stands in for the question to the user, so no prompt waits for input: it fills in the
        // new name, and true means it was confirmed.
        d.AskName = [](QWidget *, QString &name) {
            name = QStringLiteral("opening");
            return true;
        };
        QTest::mouseClick(d.RenameBtn, Qt::LeftButton);
        EXPECT_EQ(rows(d), QStringList({"body", "more", "opening"}));
        QStringList stored = storedAnchors(fresh.get(), page1);
        // Entry 1 is the renamed anchor, since body sorts before opening.
        ASSERT_EQ(stored.size(), 2);
        EXPECT_TRUE(stored[1].startsWith(QStringLiteral("opening=")));
        auto note = storedNote(id);
        EXPECT_TRUE(note->Items(0)->Tabs().Items(0)->FormatedText().contains("bkmkstart opening"));

        // Delete another page's anchor: gone from the database at once.
        for (int i = 0; i < d.AnchorsVT->topLevelItemCount(); ++i)
            if (d.AnchorsVT->topLevelItem(i)->text(0) == QStringLiteral("body"))
                d.AnchorsVT->setCurrentItem(d.AnchorsVT->topLevelItem(i));
        QTest::mouseClick(d.DeleteBtn, Qt::LeftButton);
        EXPECT_EQ(storedAnchors(fresh.get(), page1).size(), 1);
        EXPECT_EQ(d.CancelBtn->text(), LangText(41));
        EXPECT_EQ(rows(d), QStringList({"more", "opening"}));
    }
    {
        // Add at the caret, then the command stores the page: the new anchor gets its row.
        QTextCursor c = frame->ActiveEditor()->textCursor();
        // Position 2 lies inside the first word of page 2. The caret must be set before the dialog
        // is made, because the dialog already offers the text there, Local, as the name when it
        // opens.
        c.setPosition(2);
        frame->ActiveEditor()->setTextCursor(c);
        TAnchorsDialog d(frame.get(), frame.get(), page2);
        EXPECT_EQ(d.NameEd->text(), QStringLiteral("Local"));
        d.NameEd->setText(QStringLiteral("top mark"));
        ASSERT_TRUE(d.AddBtn->isEnabled());
        QTest::mouseClick(d.AddBtn, Qt::LeftButton);
        // Adding does not end the dialog with OK. Rejected is also the result a QDialog has before
        // it is closed.
        EXPECT_EQ(d.result(), QDialog::Rejected);
        // Until this save the new anchor exists only in the page's text; the save gives it a row
        // and turns top mark into top_mark.
        frame->SaveNote();
        QStringList stored = storedAnchors(fresh.get(), page2);
        ASSERT_EQ(stored.size(), 2);
        EXPECT_TRUE(stored[1].startsWith(QStringLiteral("top_mark=")));
    }
    {
        // Go to this page's anchor: the caret stands on it and the dialog closes with OK.
        TAnchorsDialog d(frame.get(), frame.get(), page2);
        for (int i = 0; i < d.AnchorsVT->topLevelItemCount(); ++i)
            if (d.AnchorsVT->topLevelItem(i)->text(0) == QStringLiteral("more"))
                d.AnchorsVT->setCurrentItem(d.AnchorsVT->topLevelItem(i));
        QTest::mouseClick(d.GoToBtn, Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        int length = 0;
        EXPECT_EQ(frame->ActiveEditor()->textCursor().position(),
                  positionOf(frame->Document(), QStringLiteral("More"), length));
    }
}

// Another user's page that this user may not write keeps its anchors: no rename, no delete.
TEST_F(AnchorsTest, AnotherPagesAnchorNeedsThatPagesWriteRight)
{
    const qint64 id = makeNote(QStringLiteral("Shared"), {QStringLiteral("Theirs"), QStringLiteral("Mine")});
    const qint64 page1 = pageId(id, 0), page2 = pageId(id, 1);
    frame->LoadNote(loaded(id));
    mark(QStringLiteral("Theirs"), QStringLiteral("theirs"));
    frame->SaveNote();
    frame->SelectTabByID(page2);
    // The trigger is off only while the page's editor and write access are set directly, and is on
    // again before the dialog does any work.
    fresh->ExecSQLStrings(1, QStringLiteral("ALTER TRIGGER NOTETABS_BU0 INACTIVE;"), false, false);
    fresh->StartTransaction(1);
    TSQL *sql = fresh->PrepareWriteSQL(1, QStringLiteral("update NoteTabs set idEditor=4242,WriteAccess=0 where idNoteTab=:P0"));
    sql->Params()[0].SetAsInt64(page1);
    sql->ExecQuery();
    fresh->CommitTransaction(1);
    fresh->ExecSQLStrings(1, QStringLiteral("ALTER TRIGGER NOTETABS_BU0 ACTIVE;"), false, false);
    // Taken after the update and before the rights change, so any later difference comes from the
    // dialog.
    const QStringList before = storedAnchors(fresh.get(), page1);
    const QByteArray textBefore = storedNote(id)->Items(0)->Tabs().Items(0)->FormatedText();
    // A reference to the rights the whole program uses, so these values hold for the dialog below
    // until they are reset. User 999 is not the page's editor, 4242.
    TItemUserRights &rights = ItemUserRights();
    rights.NetworkMode = true;
    rights.FullAccess = false;
    rights.WriteMask = 2;
    rights.UserID = 999;

    TAnchorsDialog d(frame.get(), frame.get(), page2);
    ASSERT_EQ(d.AnchorsVT->topLevelItemCount(), 1);
    d.AnchorsVT->setCurrentItem(d.AnchorsVT->topLevelItem(0));
    // Confirms the rename, so if the name stays as it was, that is due to the missing right and
    // not to a cancelled prompt.
    d.AskName = [](QWidget *, QString &name) {
        name = QStringLiteral("renamed");
        return true;
    };
    QTest::mouseClick(d.RenameBtn, Qt::LeftButton);
    // Selected again, so that Delete has a row to act on whatever the rename attempt did to the
    // selection.
    d.AnchorsVT->setCurrentItem(d.AnchorsVT->topLevelItem(0));
    QTest::mouseClick(d.DeleteBtn, Qt::LeftButton);
    // Back to default rights before storage is read for the comparison.
    rights = TItemUserRights();
    EXPECT_EQ(storedAnchors(fresh.get(), page1), before);
    EXPECT_EQ(storedNote(id)->Items(0)->Tabs().Items(0)->FormatedText(), textBefore);
}

// An anchor inside a table cell is counted in its cell: its row keeps the item number within the
// cell, and after the page is read anew the checkpoint in the cell has its id again.
TEST_F(AnchorsTest, AnAnchorInATableCellIsResolvedInItsCell)
{
    const qint64 id = makeNote(QStringLiteral("Sheet"), {QStringLiteral("Before the table")});
    const qint64 page = pageId(id, 0);
    frame->LoadNote(loaded(id));
    TRVDocument &doc = frame->Document();
    // A copy of the first text style made bold. The other style keeps Target an item of its own
    // beside the plain "see ", which is what gives it item number 1.
    TFontInfo bold = doc.Style().TextStyles[0];
    bold.Style = fsBold;
    const int boldNo = doc.Style().TextStyles.FindOrAdd(bold, 0);
    QTextCursor c(doc.Document());
    c.movePosition(QTextCursor::End);
    doc.InsertParagraph(c, 0);
    QTextTable *table = c.insertTable(2, 2);
    // Rows and columns count from 0, so this is the last cell of the 2 by 2 table.
    QTextCursor cell = table->cellAt(1, 1).firstCursorPosition();
    doc.InsertText(cell, QStringLiteral("see "), 0);
    doc.InsertText(cell, QStringLiteral("Target"), boldNo);
    int at = -1;
    for (const TRVItem &item : doc.CellItems(table->cellAt(1, 1)))
        if (item.Text == QStringLiteral("Target"))
            at = item.Position;
    ASSERT_GE(at, 0);
    // 6 is the length of Target. The tag is empty because a new anchor has no id before it is
    // saved.
    SetCheckpointAt(doc, at, 6, QStringLiteral("target"), QString());
    frame->ActiveEditor()->SetModified(true);
    frame->SaveNote();

    TAnchorList rows(fresh.get(), page);
    rows.Load();
    ASSERT_EQ(rows.Count(), 1);
    EXPECT_EQ(rows.Get(0)->Name(), QStringLiteral("target"));
    // Counted from the start of the cell: "see " is item 0 and Target is item 1. The paragraph
    // before the table does not count.
    EXPECT_EQ(rows.Get(0)->ItemNo(), 1);
    const QString anchorId = QString::number(rows.Get(0)->idAnchor());

    frame->ReleaseNote();
    frame->LoadNote(loaded(id), true);
    EXPECT_EQ(checkpoints(), QStringList{QStringLiteral("target=") + anchorId});
    const QList<TPageCheckpoint> cps = PageCheckpoints(frame->Document());
    ASSERT_EQ(cps.size(), 1);
    EXPECT_EQ(cps[0].ItemNo, 1);
    QTextCursor inCell(frame->Document().Document());
    inCell.setPosition(cps[0].Position);
    // currentTable is null for a cursor outside a table, so this proves that the checkpoint came
    // back inside one and not merely with the right number.
    EXPECT_NE(inCell.currentTable(), nullptr);
}

// The dialog's view outlives it: the sort and the path column are kept for the database, the
// bounds and the switch for the program, and the next opening shows them again.
TEST_F(AnchorsTest, TheDialogKeepsItsSortPathColumnAndBoundsBetweenOpenings)
{
    RegisterNoteAnchorServices();
    // These settings belong to the whole program, so they are copied here and put back at the end.
    // Clearing them makes the first opening start from its default size with the switch off.
    const Settings::TMainFormSection savedLayout = Settings::MainForm;
    const bool savedOnlyNote = Settings::Notes.AnchorsOnlyInCurrent;
    Settings::MainForm.Anchors = QRect();
    Settings::MainForm.AnchorsMaximized = false;
    Settings::Notes.AnchorsOnlyInCurrent = false;
    // Note names and anchor names run in opposite order: apple is in Zulu and mango in Alpha.
    // Sorting by name and sorting by path therefore give different lists and cannot be confused.
    const qint64 zulu = makeNote(QStringLiteral("Zulu"), {QStringLiteral("Apple pie")});
    const qint64 alpha = makeNote(QStringLiteral("Alpha"), {QStringLiteral("Mango juice")});
    const qint64 home = makeNote(QStringLiteral("Home"), {QStringLiteral("Kiwi tart")});
    for (const auto &[note, start, name] :
         {std::tuple{zulu, "Apple", "apple"}, std::tuple{alpha, "Mango", "mango"}}) {
        frame->LoadNote(loaded(note));
        mark(QString::fromLatin1(start), QString::fromLatin1(name));
        frame->SaveNote();
        frame->ReleaseNote();
    }
    frame->LoadNote(loaded(home));
    // Marked but not saved: kiwi has no row yet and is listed because the shown page's anchors are
    // read from its text.
    mark(QStringLiteral("Kiwi"), QStringLiteral("kiwi"));
    const qint64 page = pageId(home, 0);
    // Not sorted here, since the order of the rows is what this test checks.
    const auto rows = [](TAnchorsDialog &d) {
        QStringList names;
        for (int i = 0; i < d.AnchorsVT->topLevelItemCount(); ++i)
            names << d.AnchorsVT->topLevelItem(i)->text(0);
        return names;
    };
    const auto param = [this](const char *Name) { return ReadDatabaseParam(*fresh, QLatin1String(Name)); };
    // Clicks 10 pixels inside the section, clear of its left border, where a press could take hold
    // of the border for resizing instead of sorting.
    const auto clickHeader = [](TAnchorsDialog &d, int Column) {
        QHeaderView *h = d.AnchorsVT->header();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(Column) + 10, h->height() / 2));
    };
    {
        TAnchorsDialog d(frame.get(), frame.get(), page);
        // Called before show so that the window opens with its kept bounds; with none kept it gets
        // 600 by 450.
        d.PlaceOnScreen();
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        EXPECT_EQ(d.SortColumn(), 0);
        EXPECT_EQ(d.size(), QSize(600, 450));
        // The name column takes the row the path column leaves.
        const int row = d.AnchorsVT->viewport()->width();
        EXPECT_EQ(d.AnchorsVT->columnWidth(1), d.PathWidth());
        EXPECT_EQ(d.AnchorsVT->columnWidth(0) + d.AnchorsVT->columnWidth(1), row);
        // By path ascending (this page's own anchor has none), then descending.
        clickHeader(d, 1);
        // The sort is the column number plus one, negative when descending, and 0 for none. Column
        // 1, the path, gives 2 and after a second click -2; column 0 gives 1.
        EXPECT_EQ(d.SortColumn(), 2);
        // An empty path sorts first, so kiwi leads, then mango under Alpha and apple under Zulu.
        EXPECT_EQ(rows(d), QStringList({"kiwi", "mango", "apple"}));
        clickHeader(d, 1);
        EXPECT_EQ(d.SortColumn(), -2);
        EXPECT_EQ(rows(d), QStringList({"apple", "mango", "kiwi"}));
        // The filter keeps the order.
        QTest::keyClicks(d.FindCB, QStringLiteral("p"));
        // Only names are searched: mango's path, with Alpha and Page in it, contains a p as well,
        // yet its row goes.
        EXPECT_EQ(rows(d), QStringList({"apple"}));
        d.FindCB->clear();
        EXPECT_EQ(rows(d), QStringList({"apple", "mango", "kiwi"}));
        const QString shot = qrvltest::saveScreenshot(&d, QStringLiteral("anchors_dialog_sorted"));
        EXPECT_FALSE(QImage(shot).isNull());
        // The header's menu hides the path column; the names fill the row.
        ASSERT_TRUE(d.PathMI->isChecked());
        d.PathMI->trigger();
        EXPECT_TRUE(d.AnchorsVT->isColumnHidden(1));
        EXPECT_EQ(d.AnchorsVT->columnWidth(0), row);
        d.OnlyNoteCB->setChecked(true);
        d.resize(700, 520);
        // The view is kept even when the dialog is left by cancelling, as the checks after this
        // block show.
        d.reject();
    }
    EXPECT_EQ(param("AnchorsSort"), QStringLiteral("-2"));
    EXPECT_EQ(param("AnchorsHidePath"), QStringLiteral("1"));
    // The width is kept although the column is hidden, so it can come back as wide as it was.
    EXPECT_EQ(param("AnchorsPathWidth"), QStringLiteral("220"));
    EXPECT_TRUE(Settings::Notes.AnchorsOnlyInCurrent);
    EXPECT_EQ(Settings::MainForm.Anchors.size(), QSize(700, 520));
    // Switched off again, or the next opening would list only kiwi and the order of the three rows
    // could not be checked.
    Settings::Notes.AnchorsOnlyInCurrent = false;
    {
        TAnchorsDialog d(frame.get(), frame.get(), page);
        d.PlaceOnScreen();
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        EXPECT_EQ(d.size(), QSize(700, 520));
        EXPECT_EQ(d.SortColumn(), -2);
        EXPECT_EQ(rows(d), QStringList({"apple", "mango", "kiwi"}));
        EXPECT_FALSE(d.PathMI->isChecked());
        EXPECT_TRUE(d.AnchorsVT->isColumnHidden(1));
        // Shown again and narrowed by dragging the border between the columns.
        d.PathMI->trigger();
        EXPECT_FALSE(d.AnchorsVT->isColumnHidden(1));
        const int row = d.AnchorsVT->viewport()->width();
        // The two columns fill the row between them, so narrowing the name column to row - 150
        // leaves the path column 150.
        d.AnchorsVT->header()->resizeSection(0, row - 150);
        EXPECT_EQ(d.AnchorsVT->columnWidth(1), 150);
        // Sorting by name.
        clickHeader(d, 0);
        EXPECT_EQ(rows(d), QStringList({"apple", "kiwi", "mango"}));
        d.reject();
    }
    EXPECT_EQ(param("AnchorsSort"), QStringLiteral("1"));
    // A visible path column is kept as an empty value and not as 0.
    EXPECT_EQ(param("AnchorsHidePath"), QString());
    EXPECT_EQ(param("AnchorsPathWidth"), QStringLiteral("150"));
    {
        TAnchorsDialog d(frame.get(), frame.get(), page);
        // PlaceOnScreen is left out here: the column widths come from the database and do not
        // depend on the kept bounds.
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        EXPECT_EQ(d.AnchorsVT->columnWidth(1), 150);
        EXPECT_EQ(d.AnchorsVT->columnWidth(0), d.AnchorsVT->viewport()->width() - 150);
        d.reject();
    }
    Settings::MainForm = savedLayout;
    Settings::Notes.AnchorsOnlyInCurrent = savedOnlyNote;
}

// With a single note tree a location is the note path and page; with several it begins with the
// tree's name.
TEST_F(AnchorsTest, WithSeveralNoteTreesALocationBeginsWithItsTree)
{
    RegisterNoteAnchorServices();
    const qint64 other = makeNote(QStringLiteral("Garden"), {QStringLiteral("Roses")});
    const qint64 home = makeNote(QStringLiteral("Home"), {QStringLiteral("Hall")});
    frame->LoadNote(loaded(other));
    mark(QStringLiteral("Roses"), QStringLiteral("roses"));
    frame->SaveNote();
    frame->ReleaseNote();
    frame->LoadNote(loaded(home));
    // Builds a new dialog on each call, so the second call sees the tree added in between. Any
    // number of rows other than one gives an empty string, which fails the comparison below.
    const auto location = [this, home] {
        TAnchorsDialog d(frame.get(), frame.get(), pageId(home, 0));
        return d.AnchorsVT->topLevelItemCount() == 1 ? d.AnchorsVT->topLevelItem(0)->text(1) : QString();
    };
    const QString path = location();
    // With one tree the location starts and ends with a backslash, so a tree name can be put
    // straight in front of it.
    EXPECT_EQ(path, QStringLiteral("\\Garden\\Page 1\\"));
    TNoteTreeInfoList trees(fresh.get());
    trees.Load();
    ASSERT_EQ(trees.Count(), 1);
    const QString treeName = trees.Items(0)->Name();
    trees.AddNew()->SetName(QStringLiteral("Archive"));
    // The second tree must be stored before location is called again, as the dialog gets the frame
    // and a page id but not this list.
    trees.Store(false);
    EXPECT_EQ(location(), treeName + path);
}

// Copy link puts the anchor's link record (its link, then its name) and the link as text on the
// clipboard.
TEST_F(AnchorsTest, CopyLinkPutsTheAnchorsRecordAndLinkOnTheClipboard)
{
    RegisterNoteAnchorServices();
    const qint64 other = makeNote(QStringLiteral("Atlas"), {QStringLiteral("North\r\nSouth")});
    const qint64 home = makeNote(QStringLiteral("Home"), {QStringLiteral("Hall")});
    frame->LoadNote(loaded(other));
    mark(QStringLiteral("South"), QStringLiteral("south"));
    frame->SaveNote();
    frame->ReleaseNote();
    frame->LoadNote(loaded(home));
    TAnchorList rows(fresh.get(), pageId(other, 0));
    rows.Load();
    ASSERT_EQ(rows.Count(), 1);
    // Taken from the stored row, so the clipboard is checked against the anchor's own link and not
    // against something the dialog supplied.
    const QString link = rows.Get(0)->Link();

    TAnchorsDialog d(frame.get(), frame.get(), pageId(home, 0));
    ASSERT_EQ(d.AnchorsVT->topLevelItemCount(), 1);
    // Nothing is selected when the dialog opens, so there is no link to copy until a row is
    // chosen.
    EXPECT_FALSE(d.CopyLinkBtn->isEnabled());
    d.AnchorsVT->setCurrentItem(d.AnchorsVT->topLevelItem(0));
    ASSERT_TRUE(d.CopyLinkBtn->isEnabled());
    QTest::mouseClick(d.CopyLinkBtn, Qt::LeftButton);
    QByteArray record;
    ASSERT_TRUE(GetClipboardStream(record, LinkClipboardFormat));
    // The record has its own clipboard format beside the plain text, and is compared byte for byte
    // with one built from the same link and name.
    EXPECT_EQ(record, LinkRecordStream(link, QStringLiteral("south")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), link);
    // The item id in an anchor's link is that of the note, not of the page the anchor is on.
    EXPECT_EQ(ItemURLItemID(link), other);
}
