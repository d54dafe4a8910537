// Moving events and calendars through the calendars list and the calendar submenu, on a real
// database: a whole series moves and one undo brings it back, the submenu's entries, events
// dragged from a planner onto a calendar row, rows of the list reordered or copied with Ctrl, and
// the drops the list refuses.

#include "tests/modules/calendar/calendar_window_fixture.h"

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"

#include "app/widgets/menu_builders.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "controls/planner/base_planner.h"
#include "items/core/accounts.h"
#include "items/core/undo_database.h"
#include "items/modules/calendar_list.h"
#include "items/modules/event_undo.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"

#include <QAction>
#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>

#include <algorithm>

namespace calendartest {
namespace {

// Sends synthetic drag events to the calendars list, triggers the calendar submenu, and compares
// what the database then holds with what the gesture should have caused. The tests store their
// calendars and events first and call open() afterwards, because the row finders search the tree
// model of the open form. A row from these finders goes through pointOn, which turns it into a
// viewport position, and dragOver or dropAt sends the events there. Both set the form's DropSource
// and DropModifiers hooks on the way, and lastAction keeps the action of the latest move event.
// The results are read back with calendarOf, countIn or storedOrder.
enum CalDropsWhere { cdwAbove, cdwOn, cdwBelow };

class CalendarDropsTest : public CalendarWindowTest
{
protected:
    void SetUp() override
    {
        CalendarWindowTest::SetUp();
        // As the program does at start: the undo stack knows events.
        RegisterEventUndoKind();
    }

    // The calendar of an event as another program reads it.
    qint32 calendarOf(TDB &Connection, qint64 Event)
    {
        // The connection decides whose view is tested: a second one shows what has been committed,
        // while db itself is enough to show that a refused drop changed nothing.
        return Connection.ReadFieldAsInteger(
            QStringLiteral("select Calendar from TaskEditView where idTask=:P0"), Event);
    }
    // Live events titled Title in the calendar.
    int countIn(qint32 Calendar, const QString &Title)
    {
        // Matches by title, so a test that runs several rounds on one database needs different
        // titles in each. The title is compared first, and only a matching event costs the extra
        // query for its Status, which must be 0 to count as live.
        TTaskList list(db.get(), false);
        list.LoadCalendar(Calendar);
        int count = 0;
        for (int i = 0; i < list.Count(); ++i)
            if (list.Get(i)->Title() == Title &&
                db->ReadFieldAsInteger(QStringLiteral("select Status from TaskEditView where idTask=:P0"),
                                       list.Get(i)->idItem()) == 0)
                ++count;
        return count;
    }
    // The calendars of the database in the user's order, as "account:name".
    QStringList storedOrder()
    {
        // A connection of its own, so that the order comes from the database and not from the list
        // the open form holds.
        auto fresh = otherConnection();
        TCalendarList list(fresh.get());
        list.LoadAll();
        // These pointers come from list, which has to stay alive until the strings are built. The
        // sort must be stable: calendars of one account keep the order LoadAll gave them, and that
        // order is what the tests check. Accounts loaded as 1, 7, 1 come out as 1, 1, 7 with the
        // two of account 1 still in sequence.
        std::vector<TCalendar *> calendars;
        for (int i = 0; i < list.Count(); ++i)
            calendars.push_back(list.Get(i));
        // Grouped as the list shows them; the accounts' own order is checked apart.
        std::stable_sort(calendars.begin(), calendars.end(),
                         [](TCalendar *a, TCalendar *b) { return a->idAccount() < b->idAccount(); });
        QStringList result;
        for (TCalendar *c : calendars)
            result << QStringLiteral("%1:%2").arg(c->idAccount()).arg(c->Name());
        return result;
    }

    // Rows without a calendar are skipped, and null means that the list does not show the
    // calendar. Look a row up again after a drop that was taken, as the reorder test does, instead
    // of keeping the node.
    TTreeNode *calendarRow(qint64 ID) const
    {
        for (TTreeNode *node : form->CalendarsModel->allNodes())
            if (TCalendar *c = form->NodeCalendar(node); c && c->idItem() == ID)
                return node;
        return nullptr;
    }
    // Calendar rows are ruled out first, so that a calendar belonging to the account is not
    // mistaken for the account's own row.
    TTreeNode *accountRow(qint32 ID) const
    {
        for (TTreeNode *node : form->CalendarsModel->allNodes())
            if (!form->NodeCalendar(node) && form->NodeAccount(node) && form->NodeAccountID(node) == ID)
                return node;
        return nullptr;
    }
    TTreeNode *addRow() const
    {
        for (TTreeNode *node : form->CalendarsModel->allNodes())
            if (form->CalendarsRowIsAdd(node))
                return node;
        return nullptr;
    }
    // The edge points lie one pixel inside the row, so they still hit this row and not its
    // neighbour. For a row with top 40 and height 20 the bottom is 59, which gives y = 41 above,
    // 49 on and 58 below. The height check makes sure that these three places are far enough apart
    // to mean different things.
    QPoint pointOn(TTreeNode *Row, CalDropsWhere Where) const
    {
        const QRect rect = form->CalendarsVT->visualRect(form->CalendarsModel->indexOf(Row));
        EXPECT_GT(rect.height(), 8) << "the row is laid out";
        switch (Where) {
        case cdwAbove:
            return QPoint(rect.center().x(), rect.top() + 1);
        case cdwBelow:
            return QPoint(rect.center().x(), rect.bottom() - 1);
        default:
            return rect.center();
        }
    }
    // The drag data is empty and names no row, so a test that drags a row of the list makes it the
    // current one beforehand.
    void focusRow(TTreeNode *Row) { form->CalendarsVT->setCurrentIndex(form->CalendarsModel->indexOf(Row)); }

    // A drag from Source resting over the list at Pos; true when the list would take it.
    bool dragOver(QObject *Source, QPoint Pos, bool Ctrl)
    {
        // The hooks must be set before the first event, since the list may ask for the source and
        // the modifiers while handling it. The enter event precedes the move as in a real drag,
        // and both go to the viewport, which receives the drag events of a scroll area. Both
        // actions are offered, so the choice between move and copy is the list's. sendEvent
        // returns after the handling, so the answer can be read at once.
        prepareDrag(Source, Ctrl);
        QWidget *viewport = form->CalendarsVT->viewport();
        QDragEnterEvent enter(Pos, Qt::MoveAction | Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(Pos, Qt::MoveAction | Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &move);
        lastAction = move.dropAction();
        return move.isAccepted();
    }
    bool dropAt(QObject *Source, QPoint Pos, bool Ctrl)
    {
        // A target that refused the move gets no drop event, as in a real drag. False can
        // therefore mean a refusal while hovering or at the drop itself.
        if (!dragOver(Source, Pos, Ctrl))
            return false;
        QDropEvent drop(Pos, Qt::MoveAction | Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(form->CalendarsVT->viewport(), &drop);
        return drop.isAccepted();
    }
    void prepareDrag(QObject *Source, bool Ctrl)
    {
        // Only the format matters here, the data stays empty. The two hooks remain set until the
        // next drag replaces them, and the source is kept as a plain pointer, so it has to outlive
        // every drag made with it.
        mime.setData(QString::fromLatin1(PlannerItemsMimeType), QByteArray());
        form->DropSource = [Source] { return Source; };
        form->DropModifiers = [Ctrl] { return Ctrl ? Qt::ControlModifier : Qt::NoModifier; };
    }

    // A member because the drag events keep only a pointer to it.
    QMimeData mime;
    // The action the list chose at the latest move event; dropAt leaves the value from its own
    // hover, not from the drop event.
    Qt::DropAction lastAction = Qt::IgnoreAction;
};

TEST_F(CalendarDropsTest, TheSubmenuMovesAWholeSeriesAndOneUndoBringsItBack)
{
    const qint32 work = makeCalendar(QStringLiteral("Work"), LocalCalendarAccount);
    // Nine weekly steps put the last date 63 days after the first, far from the day the window
    // opens at.
    const QList<qint64> series = weeklySeries(QStringLiteral("Standup"), mayDay(12, 9), 10);
    ASSERT_EQ(series.size(), 10);
    // One date was edited on its own: it is still part of the series.
    db->ExecWriteSQL(1, QStringLiteral("update TaskEditView set Repeating=2 where idTask=:P0"), series[5],
                     false);
    const qint64 other = storeEvent(QStringLiteral("Dentist"), mayDay(12, 14), mayDay(12, 15));
    open(mayDay(12));
    // The premise of the test: the window does not hold the whole series, so the move has to fetch
    // the remaining dates from the database.
    ASSERT_EQ(form->Tasks().FindItem(series[9]), nullptr) << "the last date lies beyond the loaded range";
    const int listed = form->Tasks().Count();
    ASSERT_NO_FATAL_FAILURE(select({series[0]}));

    // The entries are made when the submenu pops up, so the handler has to run before they can be
    // searched. They are matched by their tag, the calendar's id, not by their text.
    form->CalendarMIPopup(form->CalendarMI);
    QAction *toWork = nullptr;
    for (QAction *entry : form->CalendarMI->actions())
        if (MenuItemTag(entry) == work)
            toWork = entry;
    ASSERT_NE(toWork, nullptr);
    ASSERT_TRUE(toWork->isEnabled());
    // Both counters are compared as differences, so they have to be read before the entry is
    // triggered.
    const int undoBefore = CalendarUndoStack->UndoCount();
    const int mergesBefore = merges;
    toWork->trigger();

    EXPECT_EQ(form->Tasks().Count(), listed) << "the rows loaded for the move left the list again";
    EXPECT_EQ(form->Tasks().FindItem(series[9]), nullptr);
    EXPECT_EQ(CalendarUndoStack->UndoCount(), undoBefore + 1) << "one group for the whole series";
    auto fresh = otherConnection();
    for (qint64 id : series)
        EXPECT_EQ(calendarOf(*fresh, id), work) << id;
    EXPECT_EQ(calendarOf(*fresh, other), calendar) << "the event not selected stays";
    // The database alert brings the moved rows into the window's list.
    EXPECT_TRUE(waitMerges(mergesBefore + 1));

    // A single call has to bring back all ten dates, including the separately edited series[5] and
    // those the window never listed.
    CalendarUndoStack->Undo();
    for (qint64 id : series)
        EXPECT_EQ(calendarOf(*fresh, id), calendar) << id;
}

TEST_F(CalendarDropsTest, TheSubmenuListsWritableOrdinaryCalendarsUnderTheirAccounts)
{
    const qint32 work = makeCalendar(QStringLiteral("Work"), LocalCalendarAccount);
    // From here on each calendar is left out for a reason of its own: Frozen is read-only,
    // birthdays and Feed are not ordinary calendars, and Board is read-only in an account that has
    // nothing else.
    const qint32 frozen = makeCalendar(QStringLiteral("Frozen"), LocalCalendarAccount, ctTasks, true);
    EnsureBirthdaysCalendar(*db, false);
    makeCalendar(QStringLiteral("Feed"), LocalCalendarAccount, ctSubscription);
    EnsureAccount(*db, 7, QStringLiteral("Team"));
    makeCalendar(QStringLiteral("Plan"), 7);
    // An account whose only calendar is read-only gets no header.
    EnsureAccount(*db, 8, QStringLiteral("Shared"));
    makeCalendar(QStringLiteral("Board"), 8, ctTasks, true);
    const qint64 inWork = eventIn(work, QStringLiteral("Review"), mayDay(12, 9));
    const qint64 inFrozen = eventIn(frozen, QStringLiteral("Holiday"), mayDay(12, 11));
    open(mayDay(12));
    // The names of the local account and the default calendar are read from the database, so the
    // expected lists do not depend on how these are called.
    const QString local = AccountName(*db, LocalCalendarAccount, itTask);
    const QString defaultName = db->ReadFieldAsString(
        QStringLiteral("select Name from CalendarFullView where idCalendar=:P0"), calendar);

    struct Case
    {
        const char *Name;
        QList<qint64> Selected;
        QStringList Entries; // "-" marks a disabled account header, "*" the ticked entry
        bool Enabled;
    };
    const Case cases[] = {
        {"an event of Work",
         {inWork},
         {u'-' + local, u' ' + defaultName, u'*' + QStringLiteral("Work"), QStringLiteral("-Team"),
          QStringLiteral(" Plan")},
         true},
        {"nothing selected",
         {},
         {u'-' + local, u' ' + defaultName, QStringLiteral(" Work"), QStringLiteral("-Team"),
          QStringLiteral(" Plan")},
         false},
        // The current calendar is listed whatever it is; the read-only event leaves nothing to move.
        {"an event of the read-only calendar",
         {inFrozen},
         {u'-' + local, u' ' + defaultName, QStringLiteral(" Work"), QStringLiteral("*Frozen"),
          QStringLiteral("-Team"), QStringLiteral(" Plan")},
         false},
    };
    // Both menus are filled by the same handler. Each is filled three times in a row, so entries
    // left over from an earlier case would show up in the comparison.
    for (QMenu *menu : {form->CalendarMI, form->CalendarTBXMI}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.Name);
            ASSERT_NO_FATAL_FAILURE(select(c.Selected));
            form->CalendarMIPopup(menu);
            QStringList entries;
            // Only calendar entries count here, since headers are always expected to be disabled.
            // One disabled entry is enough to make this false, so a case that expects true needs
            // every calendar entry enabled.
            bool enabled = true;
            for (QAction *entry : menu->actions()) {
                const bool header = !entry->isCheckable();
                if (!header)
                    enabled = enabled && entry->isEnabled();
                else
                    EXPECT_FALSE(entry->isEnabled()) << entry->text().toStdString();
                const QString mark = header               ? QStringLiteral("-")
                                     : entry->isChecked() ? QStringLiteral("*")
                                                          : " ";
                // Trimming drops any indentation under the account. Joined into one string, the
                // entries are checked for order, tick and completeness together, so a header
                // without calendars fails the case as well.
                entries << mark + entry->text().trimmed();
            }
            EXPECT_EQ(entries.join(u'|').toStdString(), c.Entries.join(u'|').toStdString());
            EXPECT_EQ(enabled, c.Enabled);
        }
    }
}

TEST_F(CalendarDropsTest, EventsDroppedFromAPlannerMoveOrCopyToTheCalendar)
{
    const qint32 work = makeCalendar(QStringLiteral("Work"), LocalCalendarAccount);
    const qint32 frozen = makeCalendar(QStringLiteral("Frozen"), LocalCalendarAccount, ctTasks, true);
    struct Case
    {
        const char *Name;
        bool Ctrl;
    };
    // The database carries over from the first round to the second, so the titles get the round's
    // name: "Amove" is never counted as "Acopy with Ctrl".
    for (const Case c : {Case{"move", false}, Case{"copy with Ctrl", true}}) {
        SCOPED_TRACE(c.Name);
        const QString tag = QString::fromLatin1(c.Name);
        const qint64 first = storeEvent(u'A' + tag, mayDay(12, 9), mayDay(12, 10));
        const qint64 second = storeEvent(u'B' + tag, mayDay(12, 11), mayDay(12, 12));
        const qint64 locked = eventIn(frozen, u'C' + tag, mayDay(12, 13));
        const qint64 stays = storeEvent(u'D' + tag, mayDay(12, 15), mayDay(12, 16));
        open(mayDay(12));
        // The read-only event is selected together with two movable ones: it must not make the
        // list refuse the drop, and only the other two may go.
        ASSERT_NO_FATAL_FAILURE(select({first, second, locked}));
        const int rebuildsBefore = rebuilds;
        TTreeNode *target = calendarRow(work);
        ASSERT_NE(target, nullptr);

        EXPECT_TRUE(dropAt(form->ActivePlanner(), pointOn(target, cdwOn), c.Ctrl));
        EXPECT_EQ(lastAction, c.Ctrl ? Qt::CopyAction : Qt::MoveAction);
        EXPECT_GT(rebuilds, rebuildsBefore) << "the views show the change";
        // After a move the counts are 1 in Work and 0 in the old calendar; after a copy they are 1
        // and 1, because the copy is a second event with the same title.
        EXPECT_EQ(countIn(work, u'A' + tag), 1);
        EXPECT_EQ(countIn(work, u'B' + tag), 1);
        EXPECT_EQ(countIn(calendar, u'A' + tag), c.Ctrl ? 1 : 0) << "a copy leaves the original";
        EXPECT_EQ(countIn(calendar, u'B' + tag), c.Ctrl ? 1 : 0);
        EXPECT_EQ(countIn(work, u'C' + tag), 0) << "a read-only event stays where it is";
        EXPECT_EQ(countIn(frozen, u'C' + tag), 1);
        EXPECT_EQ(countIn(calendar, u'D' + tag), 1) << "an event not selected stays";
        // Closes the window, so that the next round opens one on the events it has just stored.
        form.reset();
        Q_UNUSED(stays);
    }
}

TEST_F(CalendarDropsTest, EventDropsTheListRefuses)
{
    const qint32 frozen = makeCalendar(QStringLiteral("Frozen"), LocalCalendarAccount, ctTasks, true);
    // Subscriptions belong to the local account.
    const qint32 feed = makeCalendar(QStringLiteral("Feed"), LocalCalendarAccount, ctSubscription);
    // A scheduled to-do lists the to-dos calendar.
    TToDoList todos(db.get(), false);
    TToDo *todo = todos.AddNew();
    todo->SetTitle(QStringLiteral("Report"));
    todo->SetidList(EnsureDefaultToDoList(db.get(), 0, false));
    todo->SetStartTime(mayDay(13, 9));
    todo->SetEndTime(mayDay(13, 10));
    todo->SetShowInSchedule(true);
    todos.Store(false);
    const qint32 toDosCalendar = EnsureToDosCalendar(*db, false);
    const qint64 event = storeEvent(QStringLiteral("Lunch"), mayDay(12, 12), mayDay(12, 13));
    open(mayDay(12));
    ASSERT_NO_FATAL_FAILURE(select({event}));

    struct Case
    {
        const char *Name;
        TTreeNode *Row;
        CalDropsWhere Where;
    };
    // The rows exist only after open(). The last case aims at an edge, which is a valid place for
    // a calendar being reordered but not for events, as these need a calendar to go into.
    const Case cases[] = {
        {"a read-only calendar", calendarRow(frozen), cdwOn},
        {"the to-dos calendar", calendarRow(toDosCalendar), cdwOn},
        {"a subscription", calendarRow(feed), cdwOn},
        {"an account row", accountRow(LocalCalendarAccount), cdwOn},
        {"the add row", addRow(), cdwOn},
        {"the edge between two calendars", calendarRow(frozen), cdwAbove},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NE(c.Row, nullptr);
        EXPECT_FALSE(dropAt(form->ActivePlanner(), pointOn(c.Row, c.Where), false));
        EXPECT_EQ(calendarOf(*db, event), calendar);
    }
    // The same drag from elsewhere than the window's views is not taken either.
    QWidget stranger;
    // This drag and the next one have the same row, point and data, so the source alone decides
    // between refusal and acceptance.
    EXPECT_FALSE(dropAt(&stranger, pointOn(calendarRow(calendar), cdwOn), false));
    EXPECT_TRUE(dragOver(form->ActivePlanner(), pointOn(calendarRow(calendar), cdwOn), false))
        << "the writable ordinary calendar takes it";
}

TEST_F(CalendarDropsTest, RowsReorderAndCalendarsMoveOrCopyBetweenAccounts)
{
    const qint32 work = makeCalendar(QStringLiteral("Work"), LocalCalendarAccount);
    // Subscriptions belong to the local account.
    const qint32 feed = makeCalendar(QStringLiteral("Feed"), LocalCalendarAccount, ctSubscription);
    EnsureAccount(*db, 7, QStringLiteral("Team"));
    const qint32 plan = makeCalendar(QStringLiteral("Plan"), 7);
    open(mayDay(12));
    // The same calendar under account 1 and under account 7, so its move between the accounts
    // shows as a change of prefix.
    const QString home = QStringLiteral("1:") + form->Calendars().FindItem(calendar)->FullText();
    const QString away = QStringLiteral("7:") + form->Calendars().FindItem(calendar)->FullText();
    // Both sides are turned into one standard string, which a failed comparison prints readably.
    const auto order = [this] { return storedOrder().join(u'|').toStdString(); };
    const auto expected = [](const QStringList &Names) { return Names.join(u'|').toStdString(); };
    ASSERT_EQ(order(), expected({home, "1:Work", "1:Feed", "7:Plan"}));

    // Work above the default calendar: the new order is stored.
    focusRow(calendarRow(work));
    // Hovers without dropping, so that the marker can be looked at; the dropAt below starts again
    // with its own enter and move events.
    ASSERT_TRUE(dragOver(form->CalendarsVT, pointOn(calendarRow(calendar), cdwAbove), false));
    EXPECT_EQ(lastAction, Qt::MoveAction);
    auto *line = form->CalendarsVT->viewport()->findChild<QWidget *>(QStringLiteral("CalendarsDropLine"));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVisible()) << "the place between the rows is marked";
    qrvltest::saveScreenshot(form->CalendarsPan, QStringLiteral("calendars_list_drop_line"));
    ASSERT_TRUE(dropAt(form->CalendarsVT, pointOn(calendarRow(calendar), cdwAbove), false));
    EXPECT_FALSE(line->isVisible());
    EXPECT_EQ(order(), expected({"1:Work", home, "1:Feed", "7:Plan"}));

    // Ctrl copies Work into the other account; the original stays.
    focusRow(calendarRow(work));
    // The lower edge of Plan puts the copy right after it in account 7, while Work keeps its first
    // place in account 1.
    ASSERT_TRUE(dropAt(form->CalendarsVT, pointOn(calendarRow(plan), cdwBelow), true));
    EXPECT_EQ(lastAction, Qt::CopyAction);
    EXPECT_EQ(order(), expected({"1:Work", home, "1:Feed", "7:Plan", "7:Work"}));

    // Without Ctrl the default calendar itself moves onto the other account's row (last there).
    focusRow(calendarRow(calendar));
    ASSERT_TRUE(dropAt(form->CalendarsVT, pointOn(accountRow(7), cdwOn), false));
    EXPECT_EQ(order(), expected({"1:Work", "1:Feed", "7:Plan", "7:Work", away}));

    // The subscription moves within its account but never out of it.
    focusRow(calendarRow(feed));
    // Both ways into the other account are tried, its own row and the edge of one of its
    // calendars. The order is compared before the permitted move, so a refusal that still changed
    // something would be noticed.
    EXPECT_FALSE(dropAt(form->CalendarsVT, pointOn(accountRow(7), cdwOn), false));
    EXPECT_FALSE(dropAt(form->CalendarsVT, pointOn(calendarRow(plan), cdwBelow), false));
    EXPECT_EQ(order(), expected({"1:Work", "1:Feed", "7:Plan", "7:Work", away}));
    ASSERT_TRUE(dropAt(form->CalendarsVT, pointOn(calendarRow(work), cdwAbove), false));
    EXPECT_EQ(order(), expected({"1:Feed", "1:Work", "7:Plan", "7:Work", away}));

    // Accounts reorder among themselves only.
    focusRow(accountRow(7));
    // An account may not go between calendars, onto another account or next to the add row. The
    // upper edge of the other account's row is the place that is taken.
    EXPECT_FALSE(dropAt(form->CalendarsVT, pointOn(calendarRow(work), cdwAbove), false));
    EXPECT_FALSE(dropAt(form->CalendarsVT, pointOn(accountRow(LocalCalendarAccount), cdwOn), false));
    EXPECT_FALSE(dropAt(form->CalendarsVT, pointOn(addRow(), cdwAbove), false));
    ASSERT_TRUE(dropAt(form->CalendarsVT, pointOn(accountRow(LocalCalendarAccount), cdwAbove), false));
    auto fresh = otherConnection();
    // storedOrder sorts by account id and would hide the new order of the accounts, so they are
    // loaded here on their own.
    TAccountList accounts(fresh.get(), itTask);
    accounts.Load();
    QList<qint32> ids;
    for (int i = 0; i < accounts.Count(); ++i)
        ids << accounts.Get(i)->idAccount();
    // indexOf gives -1 for a missing id, which would make the comparison below succeed if account
    // 7 were not there at all.
    ASSERT_TRUE(ids.contains(7) && ids.contains(LocalCalendarAccount));
    EXPECT_LT(ids.indexOf(7), ids.indexOf(LocalCalendarAccount));
}

} // namespace
} // namespace calendartest
