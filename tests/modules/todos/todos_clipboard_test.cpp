// Copy, cut and paste of to-dos in the to-do window on a real database: a branch pasted into
// another list, a cut sent to the trash and pasted back under its ids, dates moved to a date
// section, damaged clipboard data, and the paste as one undo step.

#include "tests/modules/todos/todos_window_fixture.h"

#include "app/core/datetime.h"
#include "app/utils/undo_stack.h"
#include "app/widgets/clipboard.h"
#include "db/db_connection.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/item_services.h"
#include "items/core/item_stream.h"
#include "modules/todos/core/todo_date_sections.h"
#include "modules/todos/core/kanban_rules.h"
#include "modules/todos/core/todo_shown_rules.h"
#include "modules/todos/kanban_frame.h"
#include "modules/todos/todo_clipboard.h"
#include "tests/common/screenshot.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>

#include <cmath>

namespace {

// Runs copy, cut and paste of to-dos against a real database, partly through the window's commands
// and partly by handing streams straight to PasteToDosStream. The usual path stores to-dos in a
// list, opens the tree, selects rows, copies them to the clipboard, picks a target and pastes,
// then reads the result back from the database instead of from the window. The order matters: the
// selection decides what a copy takes, and the row that is current at the paste decides where it
// lands. The trash setting and the system clipboard are shared by the tests, so the fixture sets
// both at the start and puts the setting back at the end.
class ToDosClipboardTest : public ToDosWindowTest
{
protected:
    // The base set-up comes first because it provides the database and the window's surroundings.
    // If it fails, this method returns at once and the test body is skipped, but TearDown still
    // runs.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ToDosWindowTest::SetUp());
        RegisterClipboardFormats();
        // What an earlier test left on the clipboard could otherwise be what a paste here reads.
        QApplication::clipboard()->clear();
        // The old value must be read before the next line overwrites it, or TearDown would restore
        // the test's own value.
        m_savedTrash = ItemModelSettings().TrashEnabled;
        ItemModelSettings().TrashEnabled = true;
    }
    // The setting lives outside the test object, so a test that switched the trash off would
    // change the tests after it if this were not put back.
    void TearDown() override
    {
        ItemModelSettings().TrashEnabled = m_savedTrash;
        ToDosWindowTest::TearDown();
    }
    // Settles view mode, date mode and completed to-dos first, then rebuilds once so that the rows
    // reflect the three together. A failed assertion in here leaves just this helper, so callers
    // wrap it in ASSERT_NO_FATAL_FAILURE.
    void openTree(qint64 List, int DateMode = ToDos::dmNone)
    {
        ASSERT_NO_FATAL_FAILURE(open(List));
        form->View().SetViewMode(1);
        form->View().SetDateMode(DateMode);
        form->View().SetHideCompleted(false);
        form->RebuildTree(false, QString());
    }
    // Counts over the whole database, not one list, so a before and after comparison also notices
    // a to-do that was stored in the wrong list. Rows in the trash are still in this view, as
    // status() reads them through it.
    int toDoCount() { return db->ReadFieldAsInteger(QStringLiteral("select count(*) from ToDoEditView")); }
    // Reads 0 for a to-do in its list and 1 once a cut has sent it to the trash.
    int status(qint64 ID)
    {
        return db->ReadFieldAsInteger(QStringLiteral("select Status from ToDoEditView where idToDo=:P0"), ID);
    }
    // Uses EXPECT because a fatal assertion cannot stand in a function that returns a value. If
    // the format is missing, the test is marked failed and the caller still gets the stream, which
    // its own checks then judge.
    QByteArray clipboardToDos()
    {
        QByteArray stream;
        EXPECT_TRUE(GetClipboardStream(stream, ToDoClipboardFormat));
        return stream;
    }
    // Pastes Stream into List at the top level, as the window's paste does.
    QStringList pasteStream(const QByteArray &Stream, qint64 List)
    {
        TCategoryList categories(db.get());
        // The result holds the ids of the stored to-dos. An EItemStreamError passes through to the
        // caller, which the tests of damaged data rely on.
        return PasteToDosStream(Stream, qint32(List), 0, 0, false, categories, nullptr);
    }
    // Starts as true so that TearDown has a defined value to write back when SetUp stops before
    // saving the real one.
    bool m_savedTrash = true;
};

QList<qint64> idsOf(const QStringList &IDs)
{
    QList<qint64> ids;
    for (const QString &id : IDs)
        ids << id.toLongLong();
    return ids;
}

// The branch has three levels: the driver under the van, the van and the keys under the move. That
// depth shows whether parents are mapped to the new ids at each level or just below the root.
TEST_F(ToDosClipboardTest, ACopiedBranchPastesIntoAnotherListWithFreshIdsInItsShape)
{
    const qint64 home = makeList("Home");
    const qint64 work = makeList("Work");
    const qint32 red = storeCategory("Urgent", TColor(0x0000FF));
    const qint64 move = storeToDo(home, "Move house", -1, 0, [red](TToDo &T) {
        T.Category().SetidCategory(red);
        TAttachment *file = T.Attachments().AddNew();
        file->SetFileName("plan.txt");
        file->SetData("pack the boxes");
    });
    const qint64 van = storeToDo(home, "Book the van", -1, move);
    const qint64 driver = storeToDo(home, "Find a driver", -1, van);
    const qint64 keys = storeToDo(home, "Hand over the keys", -1, move);
    ASSERT_NO_FATAL_FAILURE(openTree(home));
    ASSERT_NO_FATAL_FAILURE(selectRows({move}));
    form->UpdateCommands();
    // Triggering a disabled action does nothing, so this check tells a command that is off from a
    // copy that failed.
    ASSERT_TRUE(form->Copy->isEnabled());
    form->Copy->trigger();

    // Other programs get the chosen to-do as text; the branch travels in the stream.
    const QString text = QApplication::clipboard()->text();
    EXPECT_TRUE(text.contains(QStringLiteral("Move house"))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("Book the van"))) << qPrintable(text);

    ASSERT_NO_FATAL_FAILURE(chooseList(work));
    form->ToDosVT->setFocus();
    form->UpdateCommands();
    ASSERT_TRUE(form->Paste->isEnabled());
    const int before = toDoCount();
    form->Paste->trigger();
    // One row was selected, yet four to-dos arrive: the chosen one and its three descendants.
    EXPECT_EQ(toDoCount(), before + 4);

    std::unique_ptr<TToDoList> pasted = reload(work);
    ASSERT_EQ(pasted->Count(), 4);
    // The copies have new ids, so their titles are the key to find them by; two equal titles would
    // overwrite each other here. The pointers belong to the list in pasted, which must outlive
    // this table.
    QHash<QString, TToDo *> byTitle;
    for (int i = 0; i < pasted->Count(); ++i)
        byTitle.insert(pasted->Get(i)->Title(), pasted->Get(i));
    // None of the source ids may turn up in the target list; otherwise the paste would have moved
    // the to-dos instead of copying them.
    for (qint64 source : {move, van, driver, keys})
        EXPECT_EQ(pasted->FindItem(source), nullptr) << source;
    TToDo *moveCopy = byTitle.value(QStringLiteral("Move house"));
    ASSERT_NE(moveCopy, nullptr);
    EXPECT_EQ(moveCopy->idParent(), 0);
    EXPECT_EQ(moveCopy->Category().idCategory(), red);
    EXPECT_EQ(byTitle.value(QStringLiteral("Book the van"))->idParent(), moveCopy->idItem());
    EXPECT_EQ(byTitle.value(QStringLiteral("Hand over the keys"))->idParent(), moveCopy->idItem());
    // The deepest to-do must hang under the copied van. A flattened branch, or a parent id left
    // over from the source, fails here.
    EXPECT_EQ(byTitle.value(QStringLiteral("Find a driver"))->idParent(),
              byTitle.value(QStringLiteral("Book the van"))->idItem());
    // The attachments are looked up under the copy's own id, so the file must have been stored
    // again for the copy and not just for the source.
    TAttachmentList files(db.get(), moveCopy->idItem());
    LoadAttachments(files, true);
    ASSERT_EQ(files.Count(), 1);
    EXPECT_EQ(AttachmentData(*files.Get(0)), QByteArray("pack the boxes"));
    // The originals stay as they were.
    EXPECT_EQ(reload(home)->Count(), 4);
    EXPECT_EQ(storedToDo(home, van)->idParent(), move);
}

// Follows both to-dos through the status values 0, 1 and 0 again, and from one list to the other,
// under unchanged ids.
TEST_F(ToDosClipboardTest, CutSendsToTheTrashAndThePasteBringsTheSameIdsBack)
{
    const qint64 home = makeList("Home");
    const qint64 work = makeList("Work");
    const qint64 move = storeToDo(home, "Move house");
    const qint64 van = storeToDo(home, "Book the van", -1, move);
    ASSERT_NO_FATAL_FAILURE(openTree(home));
    ASSERT_NO_FATAL_FAILURE(selectRows({move}));
    // Shift held must not turn the cut into a delete for good.
    form->CommandModifiers = [] { return Qt::KeyboardModifiers(Qt::ShiftModifier); };
    form->UpdateCommands();
    ASSERT_TRUE(form->Cut->isEnabled());
    // Set before the trigger, because the statuses are checked straight after it: a question
    // raised by the cut has to be answered within that call.
    answer = IDYES;
    form->Cut->trigger();
    EXPECT_EQ(status(move), 1);
    // The sub-to-do was not selected itself; it goes to the trash along with its parent.
    EXPECT_EQ(status(van), 1);
    ASSERT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(ToDoClipboardFormat));

    ASSERT_NO_FATAL_FAILURE(chooseList(work));
    form->ToDosVT->setFocus();
    form->PasteMIClick();
    EXPECT_EQ(status(move), 0);
    EXPECT_EQ(status(van), 0);
    // Looking it up in the new list by the old id proves two things at once: the id was kept and
    // the to-do changed its list.
    TToDo *back = storedToDo(work, move);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->idParent(), 0);
    EXPECT_EQ(storedToDo(work, van)->idParent(), move);
    // Still two rows in total, so the paste brought the trashed rows back instead of adding copies
    // beside them.
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select count(*) from ToDoEditView")), 2);
}

TEST_F(ToDosClipboardTest, CutIsOffWithoutTheTrashAndDeletesNothing)
{
    const qint64 home = makeList("Home");
    const qint64 move = storeToDo(home, "Move house");
    ASSERT_NO_FATAL_FAILURE(openTree(home));
    ASSERT_NO_FATAL_FAILURE(selectRows({move}));
    form->UpdateCommands();
    // Checked with the trash on first, so that the change to disabled below can come from nothing
    // but the setting.
    EXPECT_TRUE(form->Cut->isEnabled());
    ItemModelSettings().TrashEnabled = false;
    form->UpdateCommands();
    EXPECT_FALSE(form->Cut->isEnabled());
    // Calls the handler directly, since triggering the disabled action would not reach it. The
    // handler itself must refuse, without a question and without touching the to-do.
    form->CutMIClick();
    EXPECT_EQ(status(move), 0);
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(ToDosClipboardTest, PlainTextSeparatesToDosByHyphenLinesAndCopyLinkPutsTheLinks)
{
    const qint64 home = makeList("Home");
    const qint64 a = storeToDo(home, "Alpha");
    const qint64 b = storeToDo(home, "Beta");
    const qint64 c = storeToDo(home, "Gamma");
    ASSERT_NO_FATAL_FAILURE(openTree(home));
    ASSERT_NO_FATAL_FAILURE(selectRows({a, b, c}));
    form->CopyMIClick();
    const QString text = QApplication::clipboard()->text();
    // Three to-dos need two separators, between them and not after the last. The next check looks
    // for a longer run of hyphens, which pins the length of the line.
    EXPECT_EQ(text.count(QStringLiteral("\r\n-------------------------\r\n")), 2) << qPrintable(text);
    EXPECT_EQ(text.count(QStringLiteral("--------------------------")), 0) << qPrintable(text);

    form->UpdateCommands();
    ASSERT_TRUE(form->CopyLink->isEnabled());
    form->CopyLink->trigger();
    // Fetched after the trigger, because putting new data on the clipboard replaces the old
    // object. The to-do format from the copy above must be gone and the link format there instead.
    const QMimeData *data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat(LinkClipboardFormat));
    EXPECT_FALSE(data->hasFormat(ToDoClipboardFormat));
}

// Three to-dos are pasted and a single Undo has to remove them together. One undo step per to-do
// would leave two behind.
TEST_F(ToDosClipboardTest, APasteIsOneUndoStep)
{
    const qint64 home = makeList("Home");
    const qint64 work = makeList("Work");
    const qint64 move = storeToDo(home, "Move house");
    storeToDo(home, "Book the van", -1, move);
    storeToDo(home, "Hand over the keys", -1, move);
    ASSERT_NO_FATAL_FAILURE(openTree(home));
    ASSERT_NO_FATAL_FAILURE(selectRows({move}));
    form->CopyMIClick();
    ASSERT_NO_FATAL_FAILURE(chooseList(work));
    form->ToDosVT->setFocus();
    form->PasteMIClick();
    ASSERT_EQ(reload(work)->Count(), 3);
    ASSERT_TRUE(ToDoUndoStack->CanUndo());
    ToDoUndoStack->Undo();
    EXPECT_EQ(reload(work)->Count(), 0);
    EXPECT_EQ(reload(home)->Count(), 3);
}

TEST_F(ToDosClipboardTest, PasteDoesNothingWhileTheDatabaseIsInATransaction)
{
    const qint64 home = makeList("Home");
    const qint64 move = storeToDo(home, "Move house");
    ASSERT_NO_FATAL_FAILURE(openTree(home));
    ASSERT_NO_FATAL_FAILURE(selectRows({move}));
    form->CopyMIClick();
    const int before = toDoCount();
    // Opened by the test to stand for work already under way on the connection, and rolled back
    // after the paste so that the count and the teardown find it closed.
    db->StartTransaction(1);
    form->PasteMIClick();
    db->RollbackTransaction(1);
    EXPECT_EQ(toDoCount(), before);
}

TEST_F(ToDosClipboardTest, AWholeDayToDoPastedUnderADateSectionEndsAtTheMidnightAfterIt)
{
    const qint64 home = makeList("Home");
    const TDateTime today = std::floor(NowDateTime());
    // The anchor stored next is due on this day, which gives the tree a date section for it to
    // paste under.
    const TDateTime sectionDay = today + 20;
    // Due whole-day on the section's day: stored as the midnight that ends it.
    storeToDo(home, "Anchor", -1, 0, [&](TToDo &T) { T.SetEndTime(sectionDay + 1); });
    // Due at midnight of today + 5, so the last day it covers is today + 4; with its start at
    // today + 2 it spans three whole days.
    const qint64 pay = storeToDo(home, "Pay rent", -1, 0, [&](TToDo &T) {
        T.SetStartTime(today + 2);
        T.SetEndTime(today + 5);
    });
    ASSERT_NO_FATAL_FAILURE(openTree(home, ToDos::dmByDueDetailed));
    ASSERT_NO_FATAL_FAILURE(selectRows({pay}));
    form->CopyMIClick();

    // Searches the tree's nodes by kind and day, as a date section has no to-do id to find it by.
    TTreeNode *section = nullptr;
    for (TTreeNode *node : form->ToDosModel->allNodes())
        if (node->kind == ToDos::rkDateSection && form->SectionDay(node) == int(sectionDay))
            section = node;
    ASSERT_NE(section, nullptr);
    form->ToDosVT->setFocus();
    // ClearAndSelect also drops the selection of the copied row, so the section alone is the
    // target of the paste.
    form->ToDosVT->selectionModel()->setCurrentIndex(form->ToDosModel->indexOf(section),
                                                     QItemSelectionModel::ClearAndSelect);
    const int before = reload(home)->Count();
    form->PasteMIClick();
    stored = reload(home);
    ASSERT_EQ(stored->Count(), before + 1);
    TToDo *copy = nullptr;
    // Source and copy share the title, so the id tells them apart. The fixture's stored list owns
    // the to-dos and keeps the found pointer valid for the checks below.
    for (int i = 0; i < stored->Count(); ++i)
        if (stored->Get(i)->Title() == QStringLiteral("Pay rent") && stored->Get(i)->idItem() != pay)
            copy = stored->Get(i);
    ASSERT_NE(copy, nullptr);
    // A section is a heading and not a to-do, so the copy stays at the top level.
    EXPECT_EQ(copy->idParent(), 0);
    // The due moves from today + 5 to today + 21, a shift of 16 days. The start shifts by the same
    // 16, from today + 2 to today + 18, which is sectionDay - 2.
    EXPECT_DOUBLE_EQ(copy->EndTime(), sectionDay + 1);
    EXPECT_DOUBLE_EQ(copy->StartTime(), sectionDay - 2);
}

// Dates are day numbers with the time of day as the fraction, and 0 means the date is not set.
// ByStart chooses which of the two dates is put on the target day; the other follows by the same
// shift.
struct DateMoveCase
{
    const char *Name;
    TDateTime Start, End;
    bool ByStart;
    TDateTime WantStart, WantEnd;
};

// Needs neither window nor database, so it is a plain TEST without the fixture.
TEST(ToDoClipboardDates, PastedDatesMoveToTheDay)
{
    const TDateTime day = 46000;
    // Times as fractions of a day: 9:00 is 0.375 and 17:00 about 0.708.
    const TDateTime h9 = 9.0 / 24, h17 = 17.0 / 24;
    // Two cases traced. A due of 45000 at 17:00 with a start on 44998 moves by 1000 days, so the
    // start lands on 45998, which is day - 2. A whole-day due of 45001 is the midnight that ends
    // 45000, so it becomes 46001 and not 46000. If the date that ByStart picks is missing, both
    // stay as they were.
    const DateMoveCase cases[] = {
        {"due moment keeps its time", 0, 45000 + h17, false, 0, day + h17},
        {"whole-day due ends after the day", 0, 45001, false, 0, day + 1},
        {"due with start keeps the span", 44998 + h9, 45000 + h17, false, day - 2 + h9, day + h17},
        {"whole-day span by due", 44998, 45001, false, day - 2, day + 1},
        {"by start keeps time and span", 44998 + h9, 45000 + h17, true, day + h9, day + 2 + h17},
        {"by start without due", 44998 + h9, 0, true, day + h9, 0},
        {"by start without start", 0, 45000 + h17, true, 0, 45000 + h17},
        {"by due without due", 44998 + h9, 0, false, 44998 + h9, 0},
    };
    for (const DateMoveCase &c : cases) {
        TDateTime start = c.Start, end = c.End;
        // Changes the two dates in place, hence the local copies of the constant case.
        MovePastedToDoDates(start, end, day, c.ByStart);
        // Fractions such as 17/24 are not exact in binary, so the comparison allows 1e-9 of a day,
        // less than a tenth of a millisecond.
        EXPECT_NEAR(start, c.WantStart, 1e-9) << c.Name;
        EXPECT_NEAR(end, c.WantEnd, 1e-9) << c.Name;
    }
}

// A stream another program might write: one to-do with the given base fields, already naming the
// list it will be pasted into.
QByteArray craftedStream(TDB *DB, qint64 ID, quint64 ReadAccess, quint64 WriteAccess, qint32 Category,
                         qint64 List = 0)
{
    // The to-do lives in memory alone and goes straight into the stream; nothing here saves it to
    // the database, so the paste is what first stores it.
    TToDoList list(DB, false);
    TToDo *toDo = list.AddNew();
    toDo->SetTitle(QStringLiteral("Crafted"));
    toDo->SetidItem(ID);
    toDo->SetidList(qint32(List));
    toDo->Category().SetidCategory(Category);
    toDo->LoadBaseFields(0, ReadAccess, WriteAccess, 77);
    QBuffer out;
    // A QBuffer accepts writes only once it is open, so this must come before StoreToStream.
    out.open(QIODevice::WriteOnly);
    list.StoreToStream(out);
    return out.data();
}

// The access masks in the stream come from whoever wrote it, so the paste has to replace them with
// those of the target list, whether they grant too little or too much.
TEST_F(ToDosClipboardTest, PastedToDosTakeTheListsAccessAndOnlyPlainCategoryIds)
{
    const qint64 home = makeList("Home");
    // Read from the list itself, so the expectation holds whatever access a new list gets.
    const quint64 listAccess = ReadToDoListAccess(*db, qint32(home));
    // Category is what the stream says and WantCategory what must be stored: -3 is dropped to 0,
    // no category, while 4711 is kept although the database lacks it.
    struct Case
    {
        const char *Name;
        quint64 Read, Write;
        qint32 Category;
        qint32 WantCategory;
    } cases[] = {
        {"private and read-only", 0, 0, 0, 0},
        {"some users", 0x6, 0x2, 0, 0},
        {"negative category", ~quint64(0), ~quint64(0), -3, 0},
        // A category the database does not know comes along under its id.
        {"unknown category", ~quint64(0), ~quint64(0), 4711, 4711},
    };
    for (const Case &c : cases) {
        const qint64 written = NewItemID(itToDo);
        const QStringList ids =
            pasteStream(craftedStream(db.get(), written, c.Read, c.Write, c.Category, home), home);
        ASSERT_EQ(ids.size(), 1) << c.Name;
        // Only a to-do back from the trash keeps its id: an id unknown here could be a row the user
        // cannot see.
        EXPECT_NE(ids.first().toLongLong(), written) << c.Name;
        TToDo *toDo = storedToDo(home, ids.first().toLongLong());
        ASSERT_NE(toDo, nullptr) << c.Name;
        EXPECT_EQ(toDo->ReadAccess(), listAccess) << c.Name;
        EXPECT_EQ(toDo->WriteAccess(), listAccess) << c.Name;
        EXPECT_FALSE(toDo->StatusReadOnly()) << c.Name;
        EXPECT_EQ(toDo->Category().idCategory(), c.WantCategory) << c.Name;
        if (c.WantCategory != 0) {
            // A fresh list loaded from the database, not the one used in the paste, shows that the
            // category was really stored.
            TCategoryList categories(db.get());
            categories.Load();
            EXPECT_NE(categories.FindCategory(c.WantCategory), nullptr) << c.Name;
        }
    }
}

TEST_F(ToDosClipboardTest, DamagedStreamsStoreNothing)
{
    const qint64 home = makeList("Home");
    const qint64 move = storeToDo(home, "Move house");
    storeToDo(home, "Book the van", -1, move);
    TToDoList source(db.get(), false);
    source.LoadList(qint32(home));
    source.SortByLevel(false);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    source.StoreToStream(out);
    const QByteArray good = out.data();
    // With more than 40 bytes the cuts below are six different lengths, each shorter than the
    // whole stream.
    ASSERT_GT(good.size(), 40);

    // The position in this list is the case number in the failure messages: 0 to 5 are the cuts, 6
    // the filler bytes, 7 the id of another item kind and 8 the twins.
    QList<QByteArray> damaged;
    // Cut short anywhere after the field definitions: the first to-do may already be whole.
    for (int cut : {1, 3, 4, 5, int(good.size()) / 2, int(good.size()) - 1})
        damaged << good.left(cut);
    damaged << QByteArray(8, '\x7f');
    // The same to-do twice, and an id of another kind of item.
    damaged << craftedStream(db.get(), NewItemID(itNote), ~quint64(0), ~quint64(0), 0);
    {
        TToDoList list(db.get(), false);
        const qint64 twin = NewItemID(itToDo);
        for (int i = 0; i < 2; ++i) {
            TToDo *toDo = list.AddNew();
            toDo->SetTitle(QStringLiteral("Twin"));
            toDo->SetidItem(twin);
        }
        QBuffer twins;
        twins.open(QIODevice::WriteOnly);
        list.StoreToStream(twins);
        damaged << twins.data();
    }

    const int before = toDoCount();
    for (int i = 0; i < damaged.size(); ++i) {
        // Both must hold: the error is reported by an exception, and the to-dos read before the
        // damage was noticed have not been stored.
        EXPECT_THROW(pasteStream(damaged.at(i), home), EItemStreamError) << "case " << i;
        EXPECT_EQ(toDoCount(), before) << "case " << i;
    }

    // Through the window: damaged data on the clipboard stores nothing and does not crash.
    ASSERT_NO_FATAL_FAILURE(openTree(home));
    form->ToDosVT->setFocus();
    for (const QByteArray &blob : damaged) {
        // Asserted, because a blob that did not reach the clipboard would leave the paste working
        // on the one before it.
        ASSERT_TRUE(PutStreamOnClipboard(blob, ToDoClipboardFormat, true));
        // An exception that escaped the handler would fail the test, so the window has to deal
        // with the error itself.
        form->PasteMIClick();
        EXPECT_EQ(toDoCount(), before);
    }
}

TEST_F(ToDosClipboardTest, TheRowsMenuAndTheEditMenuOfferTheClipboardBeforeDelete)
{
    const qint64 home = makeList("Home");
    const qint64 move = storeToDo(home, "Move house");
    storeToDo(home, "Pay rent");
    ASSERT_NO_FATAL_FAILURE(openTree(home));
    ASSERT_NO_FATAL_FAILURE(selectRows({move}));
    // Fills the clipboard, since Paste is expected to be enabled together with the other commands
    // further down.
    form->CopyMIClick();

    const struct
    {
        QAction *Action;
        QKeySequence Keys;
    } entries[] = {
        {form->Cut, QKeySequence(Qt::CTRL | Qt::Key_X)},
        {form->Copy, QKeySequence(Qt::CTRL | Qt::Key_C)},
        {form->Paste, QKeySequence(Qt::CTRL | Qt::Key_V)},
        {form->CopyLink, QKeySequence()},
    };
    const QList<QAction *> rows = form->ToDoPM->actions();
    const QList<QAction *> edit = form->ToDoEditMI->actions();
    // The four commands must carry the same group index as Delete.
    const int group = form->CommandAction("Delete")->property("groupIndex").toInt();
    for (const auto &entry : entries) {
        const QString name = entry.Action->objectName();
        EXPECT_EQ(entry.Action->shortcut(), entry.Keys) << qPrintable(name);
        // Asserted before the positions are compared: indexOf gives -1 for a missing action, and
        // -1 would pass the less-than check.
        ASSERT_TRUE(rows.contains(entry.Action)) << qPrintable(name);
        EXPECT_LT(rows.indexOf(entry.Action), rows.indexOf(form->DeleteMI)) << qPrintable(name);
        ASSERT_TRUE(edit.contains(entry.Action)) << qPrintable(name);
        EXPECT_LT(edit.indexOf(entry.Action), edit.indexOf(form->CommandAction("Delete")))
            << qPrintable(name);
        EXPECT_EQ(entry.Action->property("groupIndex").toInt(), group) << qPrintable(name);
    }

    const QPoint at = form->ToDosVT->visualRect(form->ToDosModel->indexOf(rowOf(move))).center();
    // Prepares the menu for the row at this point, without showing it, so the enabled states can
    // be read first.
    form->ToDoPMPopup(form->ToDosVT, at);
    for (const auto &entry : entries)
        EXPECT_TRUE(entry.Action->isEnabled()) << qPrintable(entry.Action->objectName());
    form->ToDoPM->popup(form->ToDosVT->viewport()->mapToGlobal(at));
    // popup() returns without waiting for the menu, so the picture must wait until it is visible.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->ToDoPM->isVisible(); }));
    qrvltest::saveScreenshot(form->ToDoPM, QStringLiteral("todos_clipboard_rows_menu"));
    form->ToDoPM->close();
}

// A to-do that the database refuses halfway through a paste leaves none of the paste behind.
TEST_F(ToDosClipboardTest, APasteTheDatabaseRefusesHalfwayStoresNothing)
{
    // The trigger refuses just the rows whose location is 'refused', which lets the test choose
    // the to-do that fails. SET TERM changes the terminator so that the semicolons inside the
    // trigger body do not end the statement.
    db->ExecSQLStrings(1,
                       QStringLiteral("CREATE EXCEPTION E_TODO_REFUSED 'refused by the test';\n"
                                      "SET TERM ^ ;\n"
                                      "CREATE TRIGGER TODOS_PASTE_REFUSE FOR TODOS BEFORE INSERT AS\n"
                                      "BEGIN\n"
                                      "  IF (NEW.LOCATION = 'refused') THEN EXCEPTION E_TODO_REFUSED;\n"
                                      "END^\n"
                                      "SET TERM ; ^\n"),
                       false, false);
    const qint64 home = makeList("Home");
    const qint32 known = storeCategory("Known", TColor(0x00FF00));
    TToDoList list(db.get(), false);
    // Comes first in the stream with nothing to object to, so that a stored row may already exist
    // when the second one is refused.
    TToDo *first = list.AddNew();
    first->SetTitle(QStringLiteral("Stored first"));
    first->SetidItem(NewItemID(itToDo));
    // A category the paste would add: it must go with the rolled-back paste.
    first->Category().SetidCategory(known + 1000);
    TToDo *second = list.AddNew();
    second->SetTitle(QStringLiteral("Refused"));
    second->SetidItem(NewItemID(itToDo));
    second->SetLocation(QStringLiteral("refused"));
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    list.StoreToStream(out);

    const int before = toDoCount();
    EXPECT_ANY_THROW(pasteStream(out.data(), home));
    EXPECT_EQ(toDoCount(), before);
    // A transaction left open would make the next paste in the window do nothing, as the test with
    // a running transaction shows.
    EXPECT_FALSE(db->InTransaction(1));
    TCategoryList categories(db.get());
    categories.Load();
    EXPECT_EQ(categories.FindCategory(known + 1000), nullptr);
}

TEST_F(ToDosClipboardTest, APasteGoesUnderTheFocusedToDo)
{
    const qint64 home = makeList("Home");
    const qint64 move = storeToDo(home, "Move house");
    const qint64 pay = storeToDo(home, "Pay rent");
    const qint64 receipt = storeToDo(home, "Keep the receipt", -1, pay);
    ASSERT_NO_FATAL_FAILURE(openTree(home));
    ASSERT_NO_FATAL_FAILURE(selectRows({pay}));
    form->CopyMIClick();
    // Moves the focus off the copied row; otherwise the copy would go under its own source.
    ASSERT_NO_FATAL_FAILURE(selectRows({move}));
    form->PasteMIClick();
    stored = reload(home);
    // Three to-dos were there and the copied branch adds two.
    ASSERT_EQ(stored->Count(), 5);
    TToDo *payCopy = nullptr;
    TToDo *receiptCopy = nullptr;
    for (int i = 0; i < stored->Count(); ++i) {
        TToDo *toDo = stored->Get(i);
        if (toDo->Title() == QStringLiteral("Pay rent") && toDo->idItem() != pay)
            payCopy = toDo;
        if (toDo->Title() == QStringLiteral("Keep the receipt") && toDo->idItem() != receipt)
            receiptCopy = toDo;
    }
    ASSERT_NE(payCopy, nullptr);
    ASSERT_NE(receiptCopy, nullptr);
    EXPECT_EQ(payCopy->idParent(), move);
    // The sub-to-do follows the copied parent, not the source and not the focused to-do.
    EXPECT_EQ(receiptCopy->idParent(), payCopy->idItem());
    // The rebuild the database's events start selects what was pasted.
    const QString pasted = QString::number(payCopy->idItem());
    EXPECT_TRUE(qrvltest::waitUntil(
        [&] { return SelectedIDsText(form->ToDosVT, false, true).split(u',').contains(pasted); }));
}

// On the board a copy takes the selected cards with their sub-to-dos, and a paste stores them.
TEST_F(ToDosClipboardTest, TheBoardCopiesTheSelectedCardsWithTheirSubToDos)
{
    const qint64 home = makeList("Home");
    const qint64 work = makeList("Work");
    const qint64 move = storeToDo(home, "Move house");
    storeToDo(home, "Book the van", -1, move);
    storeToDo(home, "Pay rent");
    ASSERT_NO_FATAL_FAILURE(open(home));
    QAction *board = nullptr;
    for (QAction *action : form->actions())
        if (action->isCheckable() && action->data().toInt() == ToDos::tvmKanban)
            board = action;
    ASSERT_NE(board, nullptr);
    board->trigger();
    // Waits for pending changes as well as for the board, since a later rebuild could replace the
    // card node that is looked up next.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->BoardShown() && !ToDosDirty; }));
    TListTreeView *toDoColumn = form->KanbanFrame1->Columns()[size_t(ToDos::TBoardColumn::ToDo)];
    TTreeNode *card = FindNodeByID(toDoColumn, move);
    ASSERT_NE(card, nullptr);
    const QModelIndex index = form->KanbanFrame1->ColumnModel(int(ToDos::TBoardColumn::ToDo))->indexOf(card);
    // Until the column has laid out its rows the rectangle is empty, and a click at its centre
    // would miss the card.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return toDoColumn->visualRect(index).isValid(); }));
    QTest::mouseClick(toDoColumn->viewport(), Qt::LeftButton, Qt::NoModifier,
                      toDoColumn->visualRect(index).center());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->KanbanFrame1->SelectedCount() == 1; }));
    form->UpdateCommands();
    ASSERT_TRUE(form->Copy->isEnabled());
    form->Copy->trigger();

    const QStringList pasted = pasteStream(clipboardToDos(), work);
    // The clicked card and its sub-to-do make two. "Pay rent" was not selected and stays out.
    ASSERT_EQ(pasted.size(), 2);
    std::unique_ptr<TToDoList> copies = reload(work);
    ASSERT_EQ(copies->Count(), 2);
    QStringList titles;
    for (int i = 0; i < copies->Count(); ++i)
        titles << copies->Get(i)->Title();
    // Sorted because the test is about which to-dos arrive, not about their order in the loaded
    // list.
    titles.sort();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Book the van"), QStringLiteral("Move house")}));
}

} // namespace
