// Dragging in the side bar's to-do pane on a real database: which drags the tree takes, its own
// rows moved above, below and onto rows or copied with Ctrl, the flat list turning into a tree,
// an arranged pane turning manual, drops across date sections, mail messages and calendar events
// dropped as new to-dos, scrolling at the edges, and a row dropped on a calendar slot. A real drag
// does not run offscreen, so each drop sets the tree's drop state as a drag over it would and
// calls the pane's drop handler.

#include "tests/modules/todos/todos_pane_fixture.h"

#include "app/core/datetime.h"
#include "app/widgets/cursors.h"
#include "app/widgets/window_look.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/reminders.h"
#include "items/views/todo_sections.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "modules/todos/core/todo_date_sections.h"
#include "modules/todos/core/todo_tree_rules.h"
#include "modules/todos/todo_make_from_items.h"
#include "tests/common/screenshot.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTreeView>

#include <cmath>
#include <optional>

namespace {

// Most tests run the same round: store to-dos, open the pane, select rows by id, drop, then check
// twice, once what the pane shows (paneTitles) and once what the database holds (storedToDo,
// storedTitled). Both checks matter, as a row can look moved without being stored. Rows are looked
// up again by id after a drop rather than kept as node pointers across it.
class ToDosPaneDragTest : public ToDosPaneTest
{
protected:
    // The side bar's date mode is a program option the views point at, not a setting the
    // fixture resets: each test starts without one and leaves none behind.
    void SetUp() override
    {
        ToDosPaneTest::SetUp();
        // The value is saved, not the pointer, since the option the pointer leads to is shared by
        // whatever else in the program reads it.
        m_dateMode = *ToDoViewOptions().CalendarToDosDateMode;
        *ToDoViewOptions().CalendarToDosDateMode = ToDos::dmNone;
    }
    void TearDown() override
    {
        // The base class tears down first, so what it closes still runs under the date mode the
        // test ended with; the old value goes back last.
        ToDosPaneTest::TearDown();
        *ToDoViewOptions().CalendarToDosDateMode = m_dateMode;
    }
    // Focuses and selects the pane's rows of the ids (the first one focused).
    void selectPaneRows(const QList<qint64> &IDs)
    {
        // IDs must not be empty, as first() is read below. The ASSERT lines in this helper end
        // only the helper itself, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test
        // as well.
        QStringList ids;
        for (qint64 id : IDs)
            ids << QString::number(id);
        pane->ToDosVT->setFocus();
        SelectNodesByIDs(pane->ToDosVT, ids);
        ASSERT_NE(paneRow(IDs.first()), nullptr);
        // The Current flag alone neither selects nor clears, so this moves the focus and leaves
        // the selection made above as it is. MoveFocusedToDate depends on the focus, the drops on
        // the selection.
        pane->ToDosVT->selectionModel()->setCurrentIndex(pane->ToDosModel->indexOf(paneRow(IDs.first())),
                                                         QItemSelectionModel::Current);
        // This compares the ids in the order given, so a call with several rows would have to list
        // them in the order SelectedIDsText returns. The tests here pass one id at a time.
        ASSERT_EQ(SelectedIDsText(pane->ToDosVT, false, true), ids.join(u','));
    }
    // Where a drag hovers to land on Target by Mode, in the tree's viewport.
    QPoint pointAt(TTreeNode *Target, TDropMode Mode) const
    {
        // The rectangle is in viewport coordinates, which is what the drag handler takes. The
        // target has to be laid out and scrolled into view, or the point would not lie on a
        // visible row.
        const QRect rect = pane->ToDosVT->visualRect(pane->ToDosModel->indexOf(Target));
        switch (Mode) {
        case TDropMode::Above:
            return QPoint(rect.center().x(), rect.top());
        case TDropMode::Below:
            // bottom() is the last pixel inside the row, not the first one after it: a row with
            // top 20 and height 18 gives 37, which still hits this row and not the next.
            return QPoint(rect.center().x(), rect.bottom());
        default:
            return rect.center();
        }
    }
    // The drop state a drag over Target (null: the empty space below the rows) leaves behind.
    void hover(TTreeNode *Target, TDropMode Mode)
    {
        // An invalid index always goes with Nowhere, whatever Mode says, so a null target cannot
        // leave a mark that belongs to no row.
        pane->ToDosVT->setDropState(Target ? pane->ToDosModel->indexOf(Target) : QModelIndex(),
                                    Target ? Mode : TDropMode::Nowhere, true);
    }
    // The pane's own selected rows dropped.
    bool dropOn(TTreeNode *Target, TDropMode Mode, bool Ctrl = false)
    {
        hover(Target, Mode);
        return pane->ToDosVTDragDrop(pane->ToDosVT, Ctrl);
    }
    // What Source drags dropped, with the message or event ids its drag's data names.
    bool dropFrom(const QObject *Source, TTreeNode *Target, TDropMode Mode,
                  const QString &EventIDs = QString(), const QString &MessageIDs = QString())
    {
        hover(Target, Mode);
        // The handler's data takes the message ids first and the event ids second, the reverse of
        // this function's parameters. Swapping them would offer events as mail.
        return pane->ToDosVTDragDrop(Source, false, {MessageIDs, EventIDs});
    }
    TTreeNode *sectionRow(int Kind) const
    {
        // Sections are top-level rows, so one level is searched. The result is null when the pane
        // shows no such section, which callers check before using it.
        TTreeNode *root = pane->ToDosModel->root();
        for (int r = 0; r < root->childCount(); ++r)
            if (root->child(r)->kind == ToDos::ToDoSectionRowKind(Kind))
                return root->child(r);
        return nullptr;
    }
    QList<TToDo *> storedTitled(qint64 List, const QString &Title)
    {
        // The found to-dos belong to the list held in stored, which the next call replaces. Take
        // ids or values from the result before calling again, as the copy test does with its two
        // parties.
        stored = reload(List);
        QList<TToDo *> found;
        for (int i = 0; i < stored->Count(); ++i)
            if (stored->Get(i)->Title() == Title)
                found << stored->Get(i);
        return found;
    }

    // A mail account with an inbox (folder 10), for messages to be stored in.
    void makeMailbox()
    {
        // The rows refer to each other by number: account 101 names folders 10 and 12, and both
        // folders name account 101. storeMessage uses 10 and 101, so a change here has to be made
        // there too.
        db->ExecSQLStrings(
            1,
            QStringLiteral("insert into MailAccountView (idAccount, Name, InboxFolder, DelFolder) values "
                           "(101, 'A', 10, 12);"
                           "insert into MailFolderView (idFolder, idParent, idAccount, Name) values "
                           "(10, 0, 101, 'Inbox');"
                           "insert into MailFolderView (idFolder, idParent, idAccount, Name) values "
                           "(12, 0, 101, 'Del');"),
            false, false);
    }
    // A received message stored from its source (written with "\n" line ends); its id.
    qint64 storeMessage(QByteArray Source, const QString &Tags = QString())
    {
        TMessageList list(db.get());
        TMessage *m = list.AddNew();
        m->SetidFolder(10);
        m->SetidAccount(101);
        // Mail source separates lines with CR LF. Source is taken by value because replace()
        // changes it in place; text that already had CR LF would end up with a doubled CR.
        m->SetSourceText(Source.replace("\n", "\r\n"));
        if (!Tags.isEmpty())
            m->SetTags(Tags);
        // The id is read after storing and while the local list still exists; the message object
        // is not used beyond this function.
        m->Store(false, true, true);
        return m->idItem();
    }
    qint64 storeEvent(const QString &Title, TDateTime Start, TDateTime End,
                      const std::function<void(TTask &)> &Setup = {})
    {
        TTaskList list(db.get(), false);
        TTask *event = list.AddNew();
        event->SetTitle(Title);
        event->SetStartTime(Start);
        event->SetEndTime(End);
        // Setup runs before Store, so what it sets is stored along with the title and times. An
        // empty function counts as false and is skipped.
        if (Setup)
            Setup(*event);
        event->Store(false);
        return event->idItem();
    }

private:
    int m_dateMode = 0;
};

TEST_F(ToDosPaneDragTest, TheTreeTakesTheDragsItKnowsWhereItsRulesAllow)
{
    // The van lies under the move and the hall stands beside it, which gives the cases a parent, a
    // child and an unrelated row.
    const qint64 list = makeList("Home");
    const qint64 move = storeToDo(list, "Move house");
    const qint64 van = storeToDo(list, "Book the van", -1, move);
    const qint64 paint = storeToDo(list, "Paint the hall");
    ASSERT_NO_FATAL_FAILURE(openPane(list));
    // These two widgets hold no rows. The pane can tell them apart only by what they are and by
    // their object names, which is what the cases with another window's tree and the event rows
    // rely on.
    QWidget stranger;
    stranger.setObjectName(QStringLiteral("NotesVT"));
    QTreeView eventTable;
    eventTable.setObjectName(ToDos::EventTableName);

    // In each case "Paint the hall" is the selected row, so it is what the pane's own drags carry.
    // A null source stands for a drag known only by its data: with a message id it is taken,
    // without one it is refused. The event rows are taken while hovering although no event ids are
    // passed.
    const struct
    {
        const char *Name;
        const QObject *Source;
        QString Mail;
        qint64 Target;
        TDropMode Mode;
        bool Ctrl;
        bool Accepted;
        // Compared for accepted drags only; the 0 in the refused cases is a filler.
        int Cursor;
    } cases[] = {
        {"own row onto another", pane->ToDosVT, "", move, TDropMode::OnNode, false, true, crDrag},
        {"own row copied onto another", pane->ToDosVT, "", move, TDropMode::OnNode, true, true, crDragCopy},
        {"own row onto itself", pane->ToDosVT, "", paint, TDropMode::OnNode, false, false, 0},
        {"own row copied onto itself", pane->ToDosVT, "", paint, TDropMode::OnNode, true, true, crDragCopy},
        {"own row above itself", pane->ToDosVT, "", paint, TDropMode::Above, false, false, 0},
        {"mail", nullptr, "7", move, TDropMode::Below, false, true, crDragCopy},
        {"nothing the mail window drags", nullptr, "", move, TDropMode::Below, false, false, 0},
        {"another window's tree", &stranger, "", move, TDropMode::OnNode, false, false, 0},
        {"the calendar's event rows", &eventTable, "", van, TDropMode::OnNode, false, true, crDragCopy},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NO_FATAL_FAILURE(selectPaneRows({paint}));
        int cursor = -1;
        // Mail names its messages in the drag's data.
        const bool accepted = pane->ToDosVTDragOver(c.Source, pointAt(paneRow(c.Target), c.Mode), c.Ctrl,
                                                    &cursor, {c.Mail, QString()});
        EXPECT_EQ(accepted, c.Accepted);
        if (c.Accepted) {
            EXPECT_EQ(cursor, c.Cursor);
            EXPECT_EQ(pane->ToDosVT->dropMode(), c.Mode) << "the drop mark follows the mouse";
            EXPECT_EQ(pane->ToDosVT->dropTarget(), pane->ToDosModel->indexOf(paneRow(c.Target)));
        } else {
            // The case before may have left a mark: the third one follows a copy accepted onto
            // "Move house". So this also shows that a refusal clears the old mark instead of just
            // not setting a new one.
            EXPECT_EQ(pane->ToDosVT->dropMode(), TDropMode::Nowhere) << "a refused drag shows no mark";
        }
    }

    // Into its own branch only as a copy; nothing selected gives nothing to drag.
    ASSERT_NO_FATAL_FAILURE(selectPaneRows({move}));
    // Below the van the new parent would be "Move house", the dragged row itself, and the branch
    // would hang from itself. A copy gets ids of its own, so the same place is fine with Ctrl.
    EXPECT_FALSE(pane->ToDosVTDragOver(pane->ToDosVT, pointAt(paneRow(van), TDropMode::Below), false));
    EXPECT_TRUE(pane->ToDosVTDragOver(pane->ToDosVT, pointAt(paneRow(van), TDropMode::Below), true));
    pane->ToDosVT->selectionModel()->clear();
    EXPECT_FALSE(pane->ToDosVTDragOver(pane->ToDosVT, pointAt(paneRow(paint), TDropMode::OnNode), false));

    // A refused drop changes nothing.
    ASSERT_NO_FATAL_FAILURE(selectPaneRows({move}));
    // hover() sets a state that the drag handler would have refused, so this shows that the drop
    // handler checks the rules again. The parents are then read from the database: 0 for the move,
    // and the move's id for the van.
    EXPECT_FALSE(dropOn(paneRow(van), TDropMode::OnNode));
    EXPECT_EQ(storedToDo(list, move)->idParent(), 0);
    EXPECT_EQ(storedToDo(list, van)->idParent(), move);

    // Section rows take nothing.
    pane->DateModeExecute(pane->ByDueDate);
    // None of the three to-dos has a date, so this section is sure to exist once the pane is
    // grouped by due date.
    TTreeNode *noDate = sectionRow(tdskNoDate);
    ASSERT_NE(noDate, nullptr);
    ASSERT_NO_FATAL_FAILURE(selectPaneRows({paint}));
    for (TDropMode mode : {TDropMode::Above, TDropMode::OnNode, TDropMode::Below})
        EXPECT_FALSE(pane->ToDosVTDragOver(pane->ToDosVT, pointAt(noDate, mode), false)) << int(mode);
}

TEST_F(ToDosPaneDragTest, OwnRowsMoveAboveBelowAndOntoRows)
{
    const qint64 list = makeList("Home");
    const qint64 a = storeToDo(list, "A");
    const qint64 b = storeToDo(list, "B");
    const qint64 c = storeToDo(list, "C");
    ASSERT_NO_FATAL_FAILURE(openPane(list));
    ASSERT_EQ(paneTitles(), QStringList({"A", "B", "C"}));

    // Each drop works on the result of the one before. Here C goes above A, turning A, B, C into
    // C, A, B.
    ASSERT_NO_FATAL_FAILURE(selectPaneRows({c}));
    ASSERT_TRUE(dropOn(paneRow(a), TDropMode::Above));
    EXPECT_EQ(paneTitles(), QStringList({"C", "A", "B"}));
    // Only the relation of the two indexes is compared, so the test does not depend on how the
    // numbers are handed out.
    EXPECT_LT(storedToDo(list, c)->Index(), storedToDo(list, a)->Index()) << "the order is stored";

    // From C, A, B, dropping C below B brings back the starting order, which the next step builds
    // on.
    ASSERT_NO_FATAL_FAILURE(selectPaneRows({c}));
    ASSERT_TRUE(dropOn(paneRow(b), TDropMode::Below));
    EXPECT_EQ(paneTitles(), QStringList({"A", "B", "C"}));

    ASSERT_NO_FATAL_FAILURE(selectPaneRows({b}));
    ASSERT_TRUE(dropOn(paneRow(a), TDropMode::OnNode));
    EXPECT_EQ(paneTitles(), QStringList({"A", "  B", "C"}));
    EXPECT_EQ(storedToDo(list, b)->idParent(), a);
    EXPECT_EQ(SelectedIDsText(pane->ToDosVT, false, true), QString::number(b))
        << "the moved row stays selected";

    // Beside a top-level row it is top-level again.
    ASSERT_TRUE(dropOn(paneRow(c), TDropMode::Below));
    // B was not selected again for this drop; it still was from the last one, as just checked.
    // Landing below C takes it out from under A, so its parent goes back to 0.
    EXPECT_EQ(paneTitles(), QStringList({"A", "C", "B"}));
    EXPECT_EQ(storedToDo(list, b)->idParent(), 0);
}

TEST_F(ToDosPaneDragTest, ACtrlDropCopiesSubToDosAndSelectsTheCopies)
{
    const qint64 list = makeList("Home");
    const qint64 party = storeToDo(list, "Party");
    storeToDo(list, "Cake", -1, party);
    const qint64 tidy = storeToDo(list, "Tidy up");
    ASSERT_NO_FATAL_FAILURE(openPane(list));

    ASSERT_NO_FATAL_FAILURE(selectPaneRows({party}));
    ASSERT_TRUE(dropOn(paneRow(tidy), TDropMode::Below, true));
    const QList<TToDo *> parties = storedTitled(list, "Party");
    ASSERT_EQ(parties.size(), 2);
    // The order in which the two come back is not relied on: the one whose id differs from the
    // source's is the copy.
    const qint64 copy = parties[0]->idItem() == party ? parties[1]->idItem() : parties[0]->idItem();
    const QList<TToDo *> cakes = storedTitled(list, "Cake");
    ASSERT_EQ(cakes.size(), 2);
    // The copied cake is recognised by its parent. If neither cake lay under the copy, the second
    // would be picked and the parent check below would fail.
    const qint64 cakeCopy = cakes[0]->idParent() == copy ? cakes[0]->idItem() : cakes[1]->idItem();
    EXPECT_EQ(storedToDo(list, cakeCopy)->idParent(), copy) << "the copy keeps its sub-to-do";
    EXPECT_EQ(paneTitles(), QStringList({"Party", "  Cake", "Tidy up", "Party", "  Cake"}));
    // Both lists are sorted as text, since the test is about which rows are selected and not about
    // their order.
    QStringList selected = SelectedIDsText(pane->ToDosVT, false, false).split(u',');
    selected.sort();
    QStringList copies{QString::number(copy), QString::number(cakeCopy)};
    copies.sort();
    EXPECT_EQ(selected, copies) << "the copies are selected, not their sources";

    // A plain move next moves the row selected then, not the copies of the drop before.
    ASSERT_NO_FATAL_FAILURE(selectPaneRows({tidy}));
    ASSERT_TRUE(dropOn(paneRow(party), TDropMode::Above));
    EXPECT_EQ(paneTitles(), QStringList({"Tidy up", "Party", "  Cake", "Party", "  Cake"}));
    // Still two, so the Ctrl of the earlier drop did not carry over and turn this move into
    // another copy.
    EXPECT_EQ(storedTitled(list, "Party").size(), 2);
    EXPECT_EQ(SelectedIDsText(pane->ToDosVT, false, true), QString::number(tidy));
}

TEST_F(ToDosPaneDragTest, ADropOntoARowOfTheFlatListMakesItATree)
{
    // Set before the pane opens so that it starts flat; the ASSERT on the mode makes sure of it
    // before any drop.
    Settings::ToDos.SubViewMode = ToDos::tpvFlat;
    const qint64 list = makeList("Home");
    const qint64 trip = storeToDo(list, "Trip");
    const qint64 tickets = storeToDo(list, "Tickets");
    ASSERT_NO_FATAL_FAILURE(openPane(list));
    ASSERT_EQ(pane->ViewModeSetting(), ToDos::tpvFlat);

    ASSERT_NO_FATAL_FAILURE(selectPaneRows({tickets}));
    ASSERT_TRUE(dropOn(paneRow(trip), TDropMode::Above));
    EXPECT_EQ(pane->ViewModeSetting(), ToDos::tpvFlat) << "beside a row it stays flat";

    // "Tickets" is still selected from the drop above. A flat list has no way to show a parent, so
    // the view has to change for the result to be seen.
    ASSERT_TRUE(dropOn(paneRow(trip), TDropMode::OnNode));
    EXPECT_EQ(pane->ViewModeSetting(), ToDos::tpvTree);
    EXPECT_EQ(paneTitles(), QStringList({"Trip", "  Tickets"}));
    EXPECT_EQ(storedToDo(list, tickets)->idParent(), trip);
}

TEST_F(ToDosPaneDragTest, ADropBesideRowsOfAnArrangedPaneMakesTheOrderManual)
{
    const qint64 list = makeList("Home");
    // Stored as Cherries, Apples, Bananas, so the title order checked after opening can only come
    // from the arrangement.
    const qint64 c = storeToDo(list, "Cherries");
    const qint64 a = storeToDo(list, "Apples");
    const qint64 b = storeToDo(list, "Bananas");
    // The test and the pane share this value: it is set before opening, and the pane's change to
    // manual is read back from it.
    arrange = ToDos::tfTitle;
    ASSERT_NO_FATAL_FAILURE(openPane(list));
    ASSERT_EQ(paneTitles(), QStringList({"Apples", "Bananas", "Cherries"}));

    // Onto a row: the arrangement stays and sorts the rows again.
    ASSERT_NO_FATAL_FAILURE(selectPaneRows({a}));
    ASSERT_TRUE(dropOn(paneRow(c), TDropMode::OnNode));
    EXPECT_EQ(arrange, ToDos::tfTitle);
    // Apples moved under Cherries, and the two rows left at the top are in title order again.
    ASSERT_EQ(paneTitles(), QStringList({"Bananas", "Cherries", "  Apples"}));

    // Beside a row: the user's order becomes the pane's, stored as the to-dos' order.
    ASSERT_NO_FATAL_FAILURE(selectPaneRows({c}));
    // Cherries above Bananas goes against the title order, so sorting by title would undo the drop
    // at once. Apples comes along as the child of Cherries.
    ASSERT_TRUE(dropOn(paneRow(b), TDropMode::Above));
    EXPECT_EQ(arrange, ToDos::PaneArrangeManual);
    EXPECT_EQ(paneTitles(), QStringList({"Cherries", "  Apples", "Bananas"}));
    EXPECT_LT(storedToDo(list, c)->Index(), storedToDo(list, b)->Index());
}

TEST_F(ToDosPaneDragTest, ADropIntoAnotherStartSectionKeepsTheDurationAndTheCompletedSectionCompletes)
{
    const qint64 list = makeList("Home");
    const TDateTime today = ToDoToday();
    // Dates count days, with the time of day as the fraction, so this is tomorrow at 9:00.
    const qint64 tomorrow =
        storeToDo(list, "Plumber", -1, 0, [&](TToDo &T) { T.SetStartTime(today + 1 + 9.0 / 24); });
    // 40 days ahead from 10:00 to 12:00. Its time of day differs from the plumber's on purpose
    // useful to the check: the result shows which of the two times the drop keeps.
    const qint64 dentist = storeToDo(list, "Dentist", -1, 0, [&](TToDo &T) {
        T.SetStartTime(today + 40 + 10.0 / 24);
        T.SetEndTime(today + 40 + 12.0 / 24);
    });
    const qint64 book = storeToDo(list, "Read a book");
    const qint64 done = storeToDo(list, "Pay rent", 100);
    ASSERT_NO_FATAL_FAILURE(openPane(list));
    // Completed to-dos have to be shown, or there would be no completed row to drop beside; the
    // ASSERT lines below check that both sections are there.
    pane->View().SetHideCompleted(false);
    pane->DateModeExecute(pane->ByStartDate);
    ASSERT_NE(sectionRow(tdskTomorrow), nullptr);
    ASSERT_NE(sectionRow(tdskCompleted), nullptr);
    ASSERT_EQ(paneRow(done)->parent, sectionRow(tdskCompleted));

    ASSERT_NO_FATAL_FAILURE(selectPaneRows({dentist}));
    ASSERT_TRUE(dropOn(paneRow(tomorrow), TDropMode::Below));
    {
        // The block keeps this pointer from being used after later reads and drops, when the to-do
        // it points to may be gone.
        TToDo *moved = storedToDo(list, dentist);
        // The dentist takes the start of the row it was dropped beside, time included: 9:00 and
        // not its own 10:00. With the two hours kept it now ends at 11:00.
        EXPECT_DOUBLE_EQ(moved->StartTime(), today + 1 + 9.0 / 24);
        // Subtracting two large day counts leaves a rounding error, so the length is compared with
        // a tolerance of 1e-9 days, less than a tenth of a millisecond.
        EXPECT_NEAR(moved->EndTime() - moved->StartTime(), 2.0 / 24, 1e-9) << "two hours as before";
    }
    EXPECT_EQ(paneRow(dentist)->parent, sectionRow(tdskTomorrow));

    ASSERT_NO_FATAL_FAILURE(selectPaneRows({book}));
    ASSERT_TRUE(dropOn(paneRow(done), TDropMode::Above));
    EXPECT_EQ(storedToDo(list, book)->Completion(), 100);
    EXPECT_EQ(paneRow(book)->parent, sectionRow(tdskCompleted));
}

TEST_F(ToDosPaneDragTest, MailBecomesToDosWithPlainSubjectsLinkedToTheMessages)
{
    makeMailbox();
    // Taken as HTML this would show a bold x and a link of its own; taken as text it has to come
    // back character for character.
    const QString subject = QStringLiteral("<b>x</b> & <a href=\"http://example.com/\">y</a>");
    // The source has two parts: the plain text should become the to-do's notes, and the part
    // marked as an attachment its attached file.
    const qint64 message =
        storeMessage("From: ann@example.com\nTo: bob@example.com\nSubject: " + subject.toUtf8() +
                         "\nMIME-Version: 1.0\n"
                         "Content-Type: multipart/mixed; boundary=\"XX\"\n\n"
                         "--XX\nContent-Type: text/plain\n\nBring the ladder.\n"
                         "--XX\nContent-Type: text/plain; name=\"list.txt\"\n"
                         "Content-Disposition: attachment; filename=\"list.txt\"\n\n"
                         "nails\n--XX--\n",
                     QStringLiteral("Work"));
    const qint64 list = makeList("Home");
    TToDoList toDos(db.get(), false);
    std::optional<QStringList> ids;
    // Called without the pane, so nothing has assigned a list yet. The test does that itself and
    // then stores, which is why the to-do can be found in "Home" afterwards.
    MakeToDosFromMessages(QString::number(message), ids, toDos);
    ASSERT_TRUE(ids.has_value());
    ASSERT_EQ(ids->size(), 1);
    ASSERT_EQ(toDos.Count(), 1);
    TToDo *made = toDos.Get(0);
    EXPECT_EQ(QString::number(made->idItem()), ids->first());
    made->SetidList(qint32(list));
    toDos.Store(false);

    TToDo *back = storedToDo(list, made->idItem());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Title(), subject) << "the subject's markup stays text";
    TMessageList messages(db.get());
    messages.Load(QString::number(message));
    ASSERT_EQ(messages.Count(), 1);
    const QString link = messages.Get(0)->Link();
    EXPECT_TRUE(back->TitleHTML().startsWith(QStringLiteral("<a href=\"") + link + u'"'))
        << qPrintable(back->TitleHTML());
    // The one link is the one to the message. If the subject's markup had been taken over as it
    // is, there would be two.
    EXPECT_EQ(back->TitleHTML().count(QStringLiteral("<a ")), 1) << "no link of the subject's own";
    EXPECT_EQ(back->Text().trimmed(), "Bring the ladder.");
    EXPECT_EQ(back->Tags(), "Work");
    TAttachmentList attachments(db.get(), back->idItem());
    LoadAttachments(attachments, true);
    ASSERT_EQ(attachments.Count(), 1);
    EXPECT_EQ(attachments.Get(0)->FileName(), "list.txt");
    // Trimmed because line ends around a MIME part may remain in the data; the content is what
    // counts.
    EXPECT_EQ(attachments.Get(0)->Data().trimmed(), "nails");

    // Ids without a message make nothing.
    MakeToDosFromMessages(QStringLiteral("999999"), ids, toDos);
    // The variable still held the id from the first call. It has to come back set but empty, so
    // old ids cannot be mistaken for new ones.
    EXPECT_TRUE(ids.has_value() && ids->isEmpty());
}

TEST_F(ToDosPaneDragTest, DroppedMailOpensEditorsForAFewToDos)
{
    makeMailbox();
    QStringList messages;
    // arg() replaces both places marked %1, so message 3 has the subject "Letter 3" and the text
    // "Text 3".
    for (int i = 1; i <= 5; ++i)
        messages << QString::number(storeMessage(
            QStringLiteral("From: ann@example.com\nSubject: Letter %1\n\nText %1\n").arg(i).toUtf8()));
    const qint64 list = makeList("Home");
    const qint64 first = storeToDo(list, "First");
    ASSERT_NO_FATAL_FAILURE(openPane(list));
    QString dragged;
    QList<qint64> opened;
    // Collects the ids the pane asks to open, so the test can count the requests.
    pane->OpenDroppedToDoHook = [&](qint64 ID) { opened << ID; };

    const struct
    {
        // Three dropped messages ask for three editors and five ask for none. The cases show that
        // there is a limit between them, not where it lies.
        int Messages;
        int Editors;
    } cases[] = {{3, 3}, {5, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Messages);
        opened.clear();
        dragged = messages.mid(0, c.Messages).join(u',');
        // Counted anew in each case because the to-dos of the earlier one stay: the list goes from
        // 1 to 4, then from 4 to 9.
        const int before = reload(list)->Count();
        ASSERT_TRUE(dropFrom(nullptr, paneRow(first), TDropMode::Below, QString(), dragged));
        EXPECT_EQ(reload(list)->Count(), before + c.Messages) << "stored in the pane's list";
        EXPECT_EQ(opened.size(), c.Editors);
        const QStringList selected = SelectedIDsText(pane->ToDosVT, false, false).split(u',');
        EXPECT_EQ(selected.size(), c.Messages) << "the new to-dos are selected";
        for (qint64 id : opened)
            EXPECT_TRUE(selected.contains(QString::number(id)));
    }
    EXPECT_EQ(paneTitles().first(), "First");
    // Both drops landed below "First" and both began with "Letter 1", so this holds for the group
    // that came last.
    EXPECT_EQ(paneTitles().at(1), "Letter 1") << "below the row dropped at";
}

TEST_F(ToDosPaneDragTest, EventsBecomeToDosWithTheirTimesPlaceAndNotes)
{
    // 14:00 on 21 December 2026; the event ends an hour and a half later, at 15:30.
    const TDateTime start = qrvl::EncodeDate(2026, 12, 21) + 14.0 / 24;
    const TDateTime end = start + 1.5 / 24;
    const qint64 event = storeEvent(QStringLiteral("Review <i>plans</i>"), start, end, [](TTask &E) {
        E.SetLocation(QStringLiteral("Room 4"));
        E.SetText(QStringLiteral("Bring the drafts"));
        E.SetTags(QStringLiteral("Work"));
    });
    const qint64 list = makeList("Home");
    TToDoList toDos(db.get(), false);
    std::optional<QStringList> ids;
    // As with mail, the to-do comes back without a list, so the test sets one before storing.
    MakeToDosFromEvents(QString::number(event), ids, toDos);
    ASSERT_TRUE(ids.has_value());
    ASSERT_EQ(toDos.Count(), 1);
    toDos.Get(0)->SetidList(qint32(list));
    toDos.Store(false);
    TToDo *back = storedToDo(list, ids->first().toLongLong());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Title(), "Review <i>plans</i>");
    EXPECT_TRUE(back->TitleHTML().startsWith(QStringLiteral("<a href="))) << qPrintable(back->TitleHTML());
    EXPECT_DOUBLE_EQ(back->StartTime(), start);
    EXPECT_DOUBLE_EQ(back->EndTime(), end);
    EXPECT_EQ(back->Location(), "Room 4");
    EXPECT_EQ(back->Text().trimmed(), "Bring the drafts");
    EXPECT_EQ(back->Tags(), "Work");

    // Dropped from the calendar's event rows, which carry their ids.
    ASSERT_NO_FATAL_FAILURE(openPane(list));
    QTreeView eventTable;
    eventTable.setObjectName(ToDos::EventTableName);
    // No target row: the drop lands in the empty space below the rows and still has to be taken.
    ASSERT_TRUE(dropFrom(&eventTable, nullptr, TDropMode::Nowhere, QString::number(event)));
    const QList<TToDo *> made = storedTitled(list, "Review <i>plans</i>");
    // One comes from the direct call above, stored before the pane was opened, and one from this
    // drop.
    ASSERT_EQ(made.size(), 2);
    EXPECT_EQ(paneTitles().size(), 2);
}

TEST_F(ToDosPaneDragTest, ARowDroppedOnASlotTakesItsDate)
{
    const qint64 list = makeList("Home");
    // 9:30 on 22 December 2026.
    const TDateTime slot = qrvl::EncodeDate(2026, 12, 22) + 9.5 / 24;
    const TDateTime today = std::floor(qrvl::QDateTimeToDateTime(QDateTime::currentDateTime()));
    const TDateTime oldStart = qrvl::EncodeDate(2026, 12, 20) + 8.0 / 24;
    const qint64 bare = storeToDo(list, "No dates");
    // 20 December from 8:00 to 10:00, with a reminder at 7:45.
    const qint64 timed = storeToDo(list, "Two hours", -1, 0, [&](TToDo &T) {
        T.SetStartTime(oldStart);
        T.SetEndTime(oldStart + 2.0 / 24);
        T.Reminders().AddNew()->SetTime(oldStart - 15.0 / qrvl::MinutesPerDay);
    });
    const qint64 fresh = storeToDo(list, "Fresh");
    ASSERT_NO_FATAL_FAILURE(openPane(list));

    // The order matters: the second case relies on the dates the first one gave the same to-do.
    // The first turns no dates into 9:30 to 9:45, the second leaves that alone, and the third
    // moves 8:00 to 10:00 to 9:30 to 11:30.
    const struct
    {
        const char *Name;
        qint64 ToDo;
        TDateTime Date;
        int Scale;
        TDateTime Start;
        TDateTime Due;
    } cases[] = {
        {"a slot at scale 2: a quarter of an hour", bare, slot, 2, slot, slot + 15.0 / qrvl::MinutesPerDay},
        {"no date for one with dates: they stay", bare, 0, -1, slot, slot + 15.0 / qrvl::MinutesPerDay},
        {"with both dates: the duration kept", timed, slot, 2, slot, slot + 2.0 / 24},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NO_FATAL_FAILURE(selectPaneRows({c.ToDo}));
        // This acts on the focused row, which is why selectPaneRows sets the current index as well
        // as the selection.
        pane->MoveFocusedToDate(c.Date, c.Scale);
        TToDo *back = storedToDo(list, c.ToDo);
        EXPECT_NEAR(back->StartTime(), c.Start, 1e-9);
        EXPECT_NEAR(back->EndTime(), c.Due, 1e-9);
        EXPECT_TRUE(back->ShowInSchedule());
    }
    TToDo *back = storedToDo(list, timed);
    ASSERT_EQ(back->Reminders().Count(), 1);
    // Fifteen minutes before the new start, so 9:15 instead of 7:45. The tolerance of 1e-6 days is
    // under a tenth of a second.
    EXPECT_NEAR(back->Reminders().Get(0)->Time(), slot - 15.0 / qrvl::MinutesPerDay, 1e-6)
        << "the reminder moved along";

    // A to-do without dates dropped where the drop has no date: from today to its end.
    ASSERT_NO_FATAL_FAILURE(selectPaneRows({fresh}));
    // This to-do was left out of the cases above so that it still has no dates. It gets the whole
    // day, from midnight to midnight.
    pane->MoveFocusedToDate(0, -1);
    EXPECT_DOUBLE_EQ(storedToDo(list, fresh)->StartTime(), today);
    EXPECT_DOUBLE_EQ(storedToDo(list, fresh)->EndTime(), today + 1);
}

TEST_F(ToDosPaneDragTest, ADragRestingAtAnEdgeScrollsTheTree)
{
    const qint64 list = makeList("Home");
    // Two digits with a leading zero, "Task 00" to "Task 59". Sixty rows are meant to be taller
    // than the pane, which the check of the scroll bar's maximum confirms.
    for (int i = 0; i < 60; ++i)
        storeToDo(list, QStringLiteral("Task %1").arg(i, 2, 10, QLatin1Char('0')));
    ASSERT_NO_FATAL_FAILURE(openPane(list));
    QScrollBar *bar = pane->ToDosVT->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    ASSERT_NO_FATAL_FAILURE(selectPaneRows({storedTitled(list, "Task 00").first()->idItem()}));
    const int height = pane->ToDosVT->viewport()->height();
    // Selecting a row may have scrolled the tree; the downward scroll is measured from the top.
    bar->setValue(0);

    // The last pixel inside the viewport. The result is not looked at, since scrolling is tested
    // here and not whether the row under the mouse takes the drag.
    pane->ToDosVTDragOver(pane->ToDosVT, QPoint(20, height - 1), false);
    EXPECT_TRUE(pane->ScrollTimer->isActive());
    EXPECT_EQ(pane->ScrollTimer->interval(), 25);
    EXPECT_EQ(pane->ScrollTag(), 2);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return bar->value() > 0; })) << "scrolls down";

    pane->ToDosVTDragOver(pane->ToDosVT, QPoint(20, height / 2), false);
    EXPECT_FALSE(pane->ScrollTimer->isActive());
    // Read once the timer has stopped, so nothing moves the bar before the comparison. It is above
    // 0 by now, which leaves room to scroll up.
    const int middle = bar->value();
    pane->ToDosVTDragOver(pane->ToDosVT, QPoint(20, 1), false);
    EXPECT_EQ(pane->ScrollTag(), 1);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return bar->value() < middle; })) << "scrolls up";

    pane->ToDosVTDragOver(pane->ToDosVT, QPoint(20, height + 40), false);
    EXPECT_FALSE(pane->ScrollTimer->isActive()) << "outside the tree";
    // Back to the top edge first, so that leaving the tree has a scroll to stop.
    pane->ToDosVTDragOver(pane->ToDosVT, QPoint(20, 1), false);
    pane->ToDosVTDragLeave();
    EXPECT_FALSE(pane->ScrollTimer->isActive()) << "the drag left";
}

TEST_F(ToDosPaneDragTest, TheRowADropWouldLandOnIsMarkedInBothLooks)
{
    const qint64 list = makeList("Home");
    storeToDo(list, "Move house");
    const qint64 boxes = storeToDo(list, "Buy boxes");
    const qint64 keys = storeToDo(list, "Return the keys");
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark);
        ApplyProgramLook(dark);
        Settings::Options.Theme = dark ? 1 : 0;
        // The old pane goes before the new one opens, so each round looks at a pane built under
        // the look just applied.
        pane.reset();
        ASSERT_NO_FATAL_FAILURE(openPane(list));
        ASSERT_NO_FATAL_FAILURE(selectPaneRows({keys}));
        const QRect target = pane->ToDosVT->visualRect(pane->ToDosModel->indexOf(paneRow(boxes)));
        // Cuts the target row out of a picture of the viewport. Another row is selected, so the
        // selection's colour does not hide the mark.
        const auto targetRow = [&] { return pane->ToDosVT->viewport()->grab().toImage().copy(target); };
        // Taken after the selection is made, so the later pictures should differ from it by the
        // drop mark alone.
        const QImage idle = targetRow();
        ASSERT_TRUE(pane->ToDosVTDragOver(pane->ToDosVT, target.center(), false));
        EXPECT_NE(targetRow(), idle) << "the row a move would land on is marked";
        qrvltest::saveScreenshot(pane.get(), dark ? QStringLiteral("todo_pane_drag_over_row_dark")
                                                  : QStringLiteral("todo_pane_drag_over_row_light"));
        pane->ToDosVTDragLeave();
        EXPECT_EQ(targetRow(), idle) << "and no longer once the drag left";
    }
    // The look applies to the whole program and would otherwise stay dark for the tests that
    // follow.
    ApplyProgramLook(false);
}

TEST_F(ToDosPaneDragTest, MailDraggedOverTheTreeIsTakenWhereTheMouseLetsGo)
{
    makeMailbox();
    const qint64 message = storeMessage("From: ann@example.com\nSubject: Invoice\n\nPlease pay.\n");
    const qint64 list = makeList("Home");
    storeToDo(list, "Bills");
    const qint64 rent = storeToDo(list, "Rent");
    ASSERT_NO_FATAL_FAILURE(openPane(list));
    ASSERT_EQ(paneTitles(), QStringList({"Bills", "Rent"}));
    pane->OpenDroppedToDoHook = [](qint64) {};
    // Unlike the other tests, this one sends real Qt drag events. A scroll area gets its drags
    // through the viewport, so they go there and not to the tree itself.
    QWidget *viewport = pane->ToDosVT->viewport();
    const QPoint onRent = pane->ToDosVT->visualRect(pane->ToDosModel->indexOf(paneRow(rent))).center();
    // Both actions are offered, so the copy expected below is the tree's own choice and not the
    // only one possible.
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;

    // Text from another program: refused.
    QMimeData text;
    text.setText(QStringLiteral("Invoice"));
    QDragEnterEvent enter(onRent, actions, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent refused(onRent, actions, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &refused);
    EXPECT_FALSE(refused.isAccepted());
    QDropEvent notTaken(onRent, actions, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &notTaken);
    EXPECT_FALSE(notTaken.isAccepted());
    EXPECT_EQ(paneTitles(), QStringList({"Bills", "Rent"}));

    // The mail window's messages name themselves in the drag's data.
    QMimeData mail;
    // The message id is written as decimal text, the same form the other tests pass to the
    // handlers directly.
    mail.setData(QStringLiteral("application/x-qrvl-message-ids"), QByteArray::number(message));
    QDragEnterEvent mailEnters(onRent, actions, &mail, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &mailEnters);
    EXPECT_TRUE(mailEnters.isAccepted());
    QDragMoveEvent move(onRent, actions, &mail, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    EXPECT_TRUE(move.isAccepted());
    EXPECT_EQ(move.dropAction(), Qt::CopyAction) << "mail is copied";
    EXPECT_EQ(pane->ToDosVT->dropMode(), TDropMode::OnNode);
    QDropEvent drop(onRent, actions, &mail, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction) << "the mail window keeps its message";
    // The mouse was in the middle of "Rent", so the new to-do hangs under it, which the indent
    // shows.
    EXPECT_EQ(paneTitles(), QStringList({"Bills", "Rent", "  Invoice"}));
    EXPECT_EQ(pane->ToDosVT->dropMode(), TDropMode::Nowhere) << "no mark left behind";
    EXPECT_FALSE(pane->ScrollTimer->isActive());
}

} // namespace
