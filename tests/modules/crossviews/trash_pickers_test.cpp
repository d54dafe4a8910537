// The restore-target pickers and the date-range box offscreen on a real database, driven through
// their entry functions as a user would: typing a name, clicking lines, OK and Esc.

#include "modules/crossviews/trash_pickers.h"

#include "tests/common/modal_drive.h"
#include "tests/common/screenshot.h"
#include "tests/modules/crossviews/core/picker_database.h"
#include "tests/items/core/bookkeeping_rows.h"
#include "tests/items/modules/todo_rows.h"

#include "app/core/language.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "db/database.h"
#include "items/core/accounts.h"
#include "items/core/trash.h"
#include "items/modules/calendar_list.h"
#include "items/modules/default_calendars.h"
#include "items/modules/item_containers.h"
#include "items/modules/notes.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test puts rows into a real database, then calls driveModal with two lambdas: the second
// calls the entry function, which opens the dialog, and the first works that dialog as a user
// would. The entry function's answer and the id or dates it hands back are captured by reference
// and checked once the dialog has closed, mostly against fresh reads of the database. The helpers
// make the note trees and notes the pickers list, and click a list line through the viewport.
class TrashPickersTest : public PickerDatabaseTest
{
protected:
    qint32 noteTree(const QString &Name)
    {
        // The id is read after Store and narrowed to 32 bits, the width PickNoteTree hands back.
        TNoteTreeInfoList trees(db.get());
        trees.Load();
        TTreeInfo *tree = trees.AddNew();
        tree->SetName(Name);
        tree->Store(false);
        return qint32(tree->idTree());
    }
    qint64 note(qint32 Tree, const QString &Title, qint64 Parent = 0)
    {
        TNoteList notes(db.get());
        TNote *n = notes.AddNew();
        n->SetTitle(Title);
        n->SetidTree(Tree);
        // A Parent of 0 leaves the parent unset, which makes a note at the top level of its tree.
        if (Parent)
            n->SetidParent(Parent);
        n->Store(false);
        return n->idItem();
    }
    static void clickLine(QListWidget *List, int Row)
    {
        // Scrolling comes first because the rectangle is relative to the viewport: a line outside
        // it would give a point where the click misses. Row must be an existing line, as item()
        // gives null for others.
        List->scrollToItem(List->item(Row));
        const QRect rect = List->visualItemRect(List->item(Row));
        QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, rect.center());
    }
};

// The user types a new tree's name over the selected line and presses OK; the tree is stored with
// that name and its id comes back. Esc answers false and 0.
TEST_F(TrashPickersTest, ATypedTreeNameWinsAndEscCancels)
{
    const qint32 garden = noteTree(QStringLiteral("Garden"));
    noteTree(QStringLiteral("Kitchen"));
    qint32 id = -1;
    bool ok = false;
    ASSERT_TRUE(qrvltest::driveModal<TSelTreeDialog>(
        [&](TSelTreeDialog &d) {
            QStringList lines;
            for (int i = 0; i < d.TreesLB()->count(); ++i)
                lines << d.TreesLB()->item(i)->text();
            // Compares the two positions with each other rather than with fixed rows, so other
            // trees listed before them do no harm.
            EXPECT_EQ(lines.indexOf("Garden"), lines.indexOf("Kitchen") - 1)
                << lines.join(u',').toStdString();
            // The first line is selected from the start and OK is on, so the typed name below has
            // a selection to win over.
            EXPECT_EQ(d.TreesLB()->currentRow(), 0);
            EXPECT_TRUE(d.OKBtn->isEnabled());
            qrvltest::saveScreenshot(&d, "trash_picker_note_tree");
            d.NameEd->setFocus();
            QTest::keyClicks(d.NameEd, QStringLiteral("Rescued"));
            QTest::mouseClick(d.OKBtn, Qt::LeftButton);
        },
        [&] { ok = PickNoteTree(*db, id); }));
    EXPECT_TRUE(ok);
    EXPECT_NE(id, garden);
    EXPECT_EQ(db->ReadFieldAsUTF8String("select Name from NoteTrees where idNoteTree=:P0", id), "Rescued");

    // id still holds the tree made by the first run, so the 0 expected below shows that Esc resets
    // it.
    ASSERT_TRUE(
        qrvltest::driveModal<TSelTreeDialog>([&](TSelTreeDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); },
                                             [&] { ok = PickNoteTree(*db, id); }));
    EXPECT_FALSE(ok);
    EXPECT_EQ(id, 0);
}

TEST_F(TrashPickersTest, AListLineChosenWithoutANameIsTheResult)
{
    AddTestToDoList(*db, QStringLiteral("Home"));
    const qint64 errands = AddTestToDoList(*db, QStringLiteral("Errands"));
    qint32 id = 0;
    bool ok = false;
    ASSERT_TRUE(qrvltest::driveModal<TSelListDialog>(
        [&](TSelListDialog &d) {
            const QList<QListWidgetItem *> found = d.ListsLB()->findItems("Errands", Qt::MatchExactly);
            // A failed ASSERT in here leaves the lambda, not the whole test.
            ASSERT_EQ(found.size(), 1);
            qrvltest::saveScreenshot(&d, "trash_picker_todo_list");
            // No name is typed, so the clicked line decides. Errands was added second, and its row
            // is looked up by text rather than assumed.
            clickLine(d.ListsLB(), d.ListsLB()->row(found[0]));
            QTest::mouseClick(d.OKBtn, Qt::LeftButton);
        },
        [&] { ok = PickToDoList(*db, id); }));
    EXPECT_TRUE(ok);
    EXPECT_EQ(id, errands);
}

// Without a writable ordinary calendar one is made and pre-selected; a click on an account header
// lands on the account's first calendar, which OK hands back.
TEST_F(TrashPickersTest, TheCalendarPickerSkipsHeadersToTheirFirstCalendar)
{
    EnsureAccount(*db, 5, QStringLiteral("Work"));
    const qint32 team = calendar(5, QStringLiteral("Team"));
    qint32 id = 0;
    bool ok = false;
    ASSERT_TRUE(qrvltest::driveModal<TSelCalendarDialog>(
        [&](TSelCalendarDialog &d) {
            QListWidget *list = d.CalendarsLB();
            ASSERT_GE(list->currentRow(), 0) << "a calendar is pre-selected";
            // A line's user data holds its calendar id, so a value other than 0 means that the
            // selection stands on a calendar and not on a header.
            EXPECT_NE(list->currentItem()->data(Qt::UserRole).toLongLong(), 0);
            const QList<QListWidgetItem *> work = list->findItems("Work", Qt::MatchExactly);
            ASSERT_EQ(work.size(), 1);
            qrvltest::saveScreenshot(&d, "trash_picker_calendar");
            clickLine(list, list->row(work[0]));
            // The click went to the "Work" line, yet the current line is already Team before OK is
            // pressed: the selection moves on at the click.
            EXPECT_EQ(list->currentItem()->data(Qt::UserRole).toLongLong(), team);
            QTest::mouseClick(d.OKBtn, Qt::LeftButton);
        },
        [&] { ok = PickCalendar(*db, id); }));
    EXPECT_TRUE(ok);
    EXPECT_EQ(id, team);
}

TEST_F(TrashPickersTest, TheCalendarPickerMakesADefaultCalendarWhenThereIsNone)
{
    TCalendarList before(db.get());
    before.LoadAll();
    // Checks the starting point: each calendar present is read-only or of a type other than
    // ctTasks. Without this, the count below could not be put down to a missing default calendar.
    for (int i = 0; i < before.Count(); ++i)
        ASSERT_TRUE(before.Get(i)->IsReadOnly() || before.Get(i)->CalendarType() != ctTasks)
            << "the new database has no writable ordinary calendar";
    qint32 id = 0;
    ASSERT_TRUE(qrvltest::driveModal<TSelCalendarDialog>(
        [&](TSelCalendarDialog &d) {
            ASSERT_NE(d.CalendarsLB()->currentItem(), nullptr);
            QTest::mouseClick(d.OKBtn, Qt::LeftButton);
        },
        [&] { EXPECT_TRUE(PickCalendar(*db, id)); }));
    // A second list is loaded because the first one keeps the count from before the picker ran.
    TCalendarList after(db.get());
    after.LoadAll();
    EXPECT_EQ(after.Count(), before.Count() + 1);
    // Comes after the count on purpose: EnsureDefaultCalendar may itself make a calendar, which
    // would hide that the picker had made none. Getting the same id shows that the picker returned
    // the default calendar.
    EXPECT_EQ(id, EnsureDefaultCalendar(*db, 0, false));
}

// The notes of the chosen tab's tree, children under their parents; OK stays off until a note is
// focused or a title typed; a typed title makes a note in the selected tab's tree.
TEST_F(TrashPickersTest, TheNotePickerListsATreesNotesAndMakesANoteFromATitle)
{
    const qint32 home = noteTree(QStringLiteral("Home"));
    const qint32 work = noteTree(QStringLiteral("Work"));
    const qint64 recipes = note(home, QStringLiteral("Recipes"));
    note(home, QStringLiteral("Soup"), recipes);
    const qint64 meetings = note(work, QStringLiteral("Meetings"));
    qint64 id = 0;
    bool ok = false;
    ASSERT_TRUE(qrvltest::driveModal<TSelNoteDialog>(
        [&](TSelNoteDialog &d) {
            // The tab order is not assumed. Home is looked for at 0 and otherwise taken to be 1,
            // so 1 - homeTab below is the Work tab.
            const int homeTab = d.TreesTC->tabText(0) == "Home" ? 0 : 1;
            d.TreesTC->setCurrentIndex(homeTab);
            TTreeNode *root = d.model()->root();
            ASSERT_EQ(root->children.size(), 1u);
            EXPECT_EQ(d.NoteOfNode(root->children[0].get()), recipes);
            ASSERT_EQ(root->children[0]->children.size(), 1u) << "the child stands under its parent";
            // Clears the current note to get the state with neither a note nor a title, whatever
            // the tab change had focused.
            d.NotesVT->setCurrentIndex(QModelIndex());
            EXPECT_FALSE(d.OKBtn->isEnabled()) << "no note focused, no title typed";
            const QModelIndex soup = d.model()->indexOf(root->children[0]->children[0].get());
            // The parent has to be expanded first: a row under a collapsed parent has an empty
            // visual rectangle, and the click would not reach Soup.
            d.NotesVT->expand(soup.parent());
            QTest::mouseClick(d.NotesVT->viewport(), Qt::LeftButton, {},
                              d.NotesVT->visualRect(soup).center());
            EXPECT_TRUE(d.OKBtn->isEnabled());
            qrvltest::saveScreenshot(&d, "trash_picker_note");

            d.TreesTC->setCurrentIndex(1 - homeTab);
            // The root is fetched again after the tab change instead of using the earlier pointer,
            // since the model now holds the other tree's notes.
            ASSERT_EQ(d.model()->root()->children.size(), 1u);
            EXPECT_EQ(d.NoteOfNode(d.model()->root()->children[0].get()), meetings);
            QTest::keyClicks(d.NameEd, QStringLiteral("Lost pages"));
            EXPECT_TRUE(d.OKBtn->isEnabled());
            QTest::mouseClick(d.OKBtn, Qt::LeftButton);
        },
        [&] { ok = PickNote(*db, id); }));
    EXPECT_TRUE(ok);
    ASSERT_NE(id, 0);
    // The title wins over the listed note, and the new note's tree is the tab selected at OK:
    // Work, not Home where Soup was clicked before.
    EXPECT_NE(id, meetings);
    EXPECT_EQ(db->ReadFieldAsInt64("select idNoteTree from Notes where idNote=:P0", id), work);
}

// A restore of a contact, a note whose tree is gone and a to-do through the real pickers: Esc in
// the tree picker leaves the note and the to-do in the trash with the contact back; a typed tree
// name then makes the tree, the note goes into it and the to-do back to its own list.
TEST_F(TrashPickersTest, ARestoreAsksForAGoneTreeThroughThePicker)
{
    const qint64 contact = bookkeeping::contact(*db, QStringLiteral("Clara"));
    const qint64 lost = bookkeeping::note(*db, QStringLiteral("Recipes"));
    const qint64 list = AddTestToDoList(*db, QStringLiteral("Errands"));
    const qint64 toDo = AddTestToDo(*db, list, QStringLiteral("Post office"));
    // Read while the note's tree still exists; the id is needed to delete that tree's row below.
    const qint64 goneTree = db->ReadFieldAsInt64("select idNoteTree from Notes where idNote=:P0", lost);
    for (qint64 id : {contact, lost, toDo})
        bookkeeping::trash(*db, id);
    // Deleting the row after the note went to the trash leaves the note naming a tree that is
    // gone, which is what makes the restore ask.
    bookkeeping::exec(*db, QStringLiteral("delete from NoteTrees where idNoteTree=:P0"), {goneTree});
    // Loads the trash anew at each call, so the second restore gets what the first one left there
    // and not the contact again.
    const auto selection = [this] {
        TDeletedItemList trash(db.get());
        trash.LoadAll();
        QList<TrashCmd::TTrashEntry> entries;
        for (int i = 0; i < trash.Count(); ++i)
            entries.append(TrashCmd::EntryOf(*trash.Get(i)));
        return entries;
    };
    const auto inTrash = [this](qint64 ID) {
        return db->ReadFieldAsInt64("select count(*) from TrashView where idItem=:P0", ID) > 0;
    };

    TrashCmd::TRestoreResult result;
    ASSERT_TRUE(qrvltest::driveModal<TSelTreeDialog>(
        [&](TSelTreeDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [&] { result = TrashCmd::RestoreTrashEntries(*db, selection(), RestoreTargetDialogs()); }));
    EXPECT_FALSE(result.Completed);
    EXPECT_FALSE(inTrash(contact));
    EXPECT_TRUE(inTrash(lost));
    // The to-do's own list still exists, so it stays in the trash because Esc ended the run at the
    // note, not for want of a target.
    EXPECT_TRUE(inTrash(toDo));

    ASSERT_TRUE(qrvltest::driveModal<TSelTreeDialog>(
        [&](TSelTreeDialog &d) {
            QTest::keyClicks(d.NameEd, QStringLiteral("Rescued"));
            // Return in the name box confirms the dialog here, in place of a click on OK.
            QTest::keyClick(d.NameEd, Qt::Key_Return);
        },
        [&] { result = TrashCmd::RestoreTrashEntries(*db, selection(), RestoreTargetDialogs()); }));
    EXPECT_TRUE(result.Completed);
    const qint64 tree = db->ReadFieldAsInt64("select idNoteTree from Notes where idNote=:P0", lost);
    EXPECT_EQ(db->ReadFieldAsUTF8String("select Name from NoteTrees where idNoteTree=:P0", tree), "Rescued");
    EXPECT_FALSE(inTrash(lost));
    EXPECT_FALSE(inTrash(toDo));
    // The to-do returns to Errands with no picker of its own: this run handles one dialog, the
    // tree picker.
    EXPECT_EQ(db->ReadFieldAsInt64("select idList from ToDos where idToDo=:P0", toDo), list);
}

// Moving the first date past the second moves the second to the day after; OK returns whole days,
// Cancel leaves the range.
TEST_F(TrashPickersTest, TheDateRangeKeepsADayBetweenItsDates)
{
    // The fractions are times of day, 0.5 being noon and 0.25 six in the morning. They show below
    // that OK hands back dates without a time.
    TDateTime from = qrvl::EncodeDate(2030, 3, 1) + 0.5;
    TDateTime to = qrvl::EncodeDate(2030, 3, 10) + 0.25;
    ASSERT_TRUE(qrvltest::driveModal<TDateRangeDialog>(
        [&](TDateRangeDialog &d) {
            EXPECT_EQ(d.AfterDTP->date(), QDate(2030, 3, 1));
            EXPECT_EQ(d.BeforeDTP->date(), QDate(2030, 3, 10));
            qrvltest::saveScreenshot(&d, "trash_date_range");
            // The rule works both ways. The 15th passes the second date, the 10th, and pushes it
            // to the 16th; setting the second to the 12th then pulls the first back to the 11th.
            d.AfterDTP->setDate(QDate(2030, 3, 15));
            EXPECT_EQ(d.BeforeDTP->date(), QDate(2030, 3, 16));
            d.BeforeDTP->setDate(QDate(2030, 3, 12));
            EXPECT_EQ(d.AfterDTP->date(), QDate(2030, 3, 11));
            QTest::mouseClick(d.OKBtn, Qt::LeftButton);
        },
        [&] { EXPECT_TRUE(AskDateRange(from, to)); }));
    EXPECT_EQ(from, qrvl::EncodeDate(2030, 3, 11));
    EXPECT_EQ(to, qrvl::EncodeDate(2030, 3, 12));

    ASSERT_TRUE(qrvltest::driveModal<TDateRangeDialog>(
        [&](TDateRangeDialog &d) {
            // This would change the range if it were accepted, so the unchanged values below show
            // that Cancel writes nothing back.
            d.AfterDTP->setDate(QDate(2031, 1, 1));
            QTest::mouseClick(d.CancelBtn, Qt::LeftButton);
        },
        [&] { EXPECT_FALSE(AskDateRange(from, to)); }));
    EXPECT_EQ(from, qrvl::EncodeDate(2030, 3, 11));
    EXPECT_EQ(to, qrvl::EncodeDate(2030, 3, 12));
}

} // namespace
