// The calendars list of the calendar window on a real database: how it is filled (a first
// calendar where none is ordinary, the to-dos calendar only while to-dos are scheduled, private
// calendars hidden), ticking a calendar, deleting one with its events going to the trash, renaming
// in place, subscriptions following their sync profiles, the add row and the order commands.

#include "tests/modules/calendar/calendar_window_fixture.h"

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"

#include "app/widgets/control_routines.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "app/widgets/window_look.h"
#include "controls/planner/base_planner.h"
#include "items/core/accounts.h"
#include "items/core/sync_profiles.h"
#include "items/modules/calendar_list.h"
#include "items/modules/todo.h"
#include "modules/calendar/editor/calendar_services.h"
#include "modules/calendar/tasks_calendars_delegate.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QTest>

#include <functional>

namespace calendartest {
namespace {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

// Gives a moment in June 2031, the month all events of these tests lie in. Without an hour it is
// midnight, the form used to open the window on a day: calListDay(10) is 10 June 2031, 00:00, and
// calListDay(10, 9) the same day at 09:00.
TDateTime calListDay(int Day, int Hour = 0)
{
    return EncodeDate(2031, 6, Day) + EncodeTime(Hour, 0);
}

// The tests prepare the database first and call open() themselves, because opening fills the list.
// What a test changes in the database afterwards reaches the window through LoadCalendarsTree().
// The helpers below read either the rows of the window's tree or the stored records, so a test can
// compare the two.
class CalendarsListTest : public CalendarWindowTest
{
protected:
    void TearDown() override
    {
        // This flag is global and outlives the test. It is reset here and not only in the test
        // that sets it, because a failed ASSERT leaves the test body early and the next test would
        // then start with private calendars hidden.
        PrivateHiddenInModule[1] = false;
        CalendarWindowTest::TearDown();
    }

    // Loads the calendar, lets Change edit it and stores it.
    void changeCalendar(qint32 ID, const std::function<void(TCalendar &)> &Change)
    {
        // A list of its own on the database, not the window's: an open window keeps its calendars
        // as they were until its next fill.
        TCalendarList list(db.get());
        list.Load(QString::number(ID));
        // A fatal assertion only returns from this helper, not from the test. Callers therefore
        // wrap the call in ASSERT_NO_FATAL_FAILURE, or the test would go on with an unchanged
        // calendar.
        ASSERT_EQ(list.Count(), 1);
        Change(*list.Get(0));
        list.Get(0)->Store(false);
    }
    // The sync profile of a subscription to an internet calendar that made Feed.
    qint32 feedProfile(qint32 Feed)
    {
        TThreadParamList list(db.get());
        TThreadParam *p = list.AddNew();
        p->SetSyncType(stiCalFeed);
        p->SetName(QStringLiteral("Holidays"));
        p->SetURL(QStringLiteral("https://feeds.example.org/holidays"));
        // The profile is tied to its calendar only by this text of name=value lines. For a feed
        // with ID 7 it reads idCalendar=7 and Color=255 on two lines; the colour test later
        // expects the second value to be replaced.
        p->Params().SetText(QStringLiteral("idCalendar=%1\r\nColor=255").arg(Feed));
        p->Store(false);
        return p->idThreadParam();
    }
    // Every calendar of the database goes (not to the trash): the window starts without one.
    void dropAllCalendars()
    {
        TCalendarList list(db.get());
        list.LoadAll();
        // Takes the first item again and again instead of counting an index up, since every
        // deletion shortens the list. The count in the database is checked afterwards because an
        // empty list alone does not prove that the records are gone.
        while (list.Count() > 0)
            list.DeleteItem(list.Get(0), false, false);
        ASSERT_EQ(db->ReadFieldAsInteger(QStringLiteral("select count(*) from Calendars")), 0);
    }

    // The list as text: accounts as "[name]", calendars as "name" or "name (off)", the add row "+".
    QStringList rows() const
    {
        // The add row is tested first, then account, then calendar; a node that is none of these
        // adds no text. "(off)" comes from the tick of the row, not from the stored calendar, so
        // the text shows what the user sees. An account Work with an unticked calendar Projects
        // gives "[Work]", "Projects (off)".
        QStringList texts;
        for (TTreeNode *node : form->CalendarsModel->allNodes()) {
            if (form->CalendarsRowIsAdd(node))
                texts << QStringLiteral("+");
            else if (const TAccount *account = form->NodeAccount(node))
                texts << QStringLiteral("[%1]").arg(account->Name());
            else if (const TCalendar *calendar = form->NodeCalendar(node))
                texts << calendar->Name() + (node->checked ? QString() : QStringLiteral(" (off)"));
        }
        return texts;
    }
    // Null means that the calendar has no row, which is how the tests check that one is hidden or
    // deleted. The row is searched anew on every call, so tests call this again after a fill
    // instead of keeping a node from before it.
    TTreeNode *calendarRow(qint64 ID) const
    {
        for (TTreeNode *node : form->CalendarsModel->allNodes())
            if (const TCalendar *calendar = form->NodeCalendar(node); calendar && calendar->idItem() == ID)
                return node;
        return nullptr;
    }
    TTreeNode *accountRow(qint32 ID) const
    {
        for (TTreeNode *node : form->CalendarsModel->allNodes())
            if (const TAccount *account = form->NodeAccount(node); account && account->idAccount() == ID)
                return node;
        return nullptr;
    }
    // Finds the row by its position as the last child of the root, not by its kind. Tests that
    // depend on the kind check it with CalendarsRowIsAdd(), which also shows that the row is still
    // at the end. Null for a tree without rows.
    TTreeNode *addRow() const
    {
        TTreeNode *root = form->CalendarsModel->root();
        return root->childCount() > 0 ? root->child(root->childCount() - 1) : nullptr;
    }
    void focusRow(TTreeNode *Node)
    {
        ASSERT_NE(Node, nullptr);
        // Goes through the selection model instead of a mouse click, so no tick is toggled and no
        // menu opens. ClearAndSelect together with Rows leaves exactly this row selected, as the
        // commands work on the focused row.
        form->CalendarsVT->selectionModel()->setCurrentIndex(form->CalendarsModel->indexOf(Node),
                                                             QItemSelectionModel::ClearAndSelect |
                                                                 QItemSelectionModel::Rows);
    }
    // The keyboard in the list, as the user has it.
    void focusList()
    {
        // A widget gets the keyboard focus only in an active window, and the activation may arrive
        // later through the event loop, hence the wait. Without it the key presses of a test could
        // come before the list has the focus.
        QApplication::setActiveWindow(form.get());
        form->CalendarsVT->setFocus();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return form->CalendarsVT->hasFocus(); }));
    }
    // The tree view creates its editor as a child of the viewport. The result is null while there
    // is none, and an editor that was found can still be hidden, so callers test isVisible() too.
    QLineEdit *inPlaceEditor() const { return form->CalendarsVT->viewport()->findChild<QLineEdit *>(); }
    // Starts the in-place edit of the focused row with F2, types Text over it and ends with Enter.
    void renameByKeys(const QString &Text)
    {
        // Needs focusList() and focusRow() before it, because F2 acts on the focused row of a list
        // that has the keyboard.
        QTest::keyClick(form->CalendarsVT, Qt::Key_F2);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return inPlaceEditor() && inPlaceEditor()->isVisible(); }));
        QLineEdit *edit = inPlaceEditor();
        // Selecting the old name makes the first typed character replace it; otherwise the new
        // text could be joined to the old one.
        edit->selectAll();
        QTest::keyClicks(edit, Text);
        QTest::keyClick(edit, Qt::Key_Return);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->CalendarsVT->IsEditing(); }));
    }
    QString storedCalendarName(qint32 ID)
    {
        // Reads through a second connection, so the result is what was really written to the
        // database and not something the window or its own connection still holds. "<gone>" keeps
        // a missing calendar apart from one with an empty name.
        auto other = otherConnection();
        TCalendarList list(other.get());
        list.Load(QString::number(ID));
        return list.Count() == 1 ? list.Get(0)->Name() : QStringLiteral("<gone>");
    }
    int liveEventsIn(qint32 Calendar)
    {
        // Status 0 marks a live event. Events in the trash stay in the view with another status,
        // so the same count without that condition still includes them; the deletion test uses the
        // difference, 0 live against 2 in all.
        return db->ReadFieldAsInteger(
            QStringLiteral("select count(*) from TaskEditView where Calendar=:P0 and Status=0"), Calendar);
    }
};

TEST_F(CalendarsListTest, AnEmptyDatabaseGetsOneShownCalendar)
{
    // The calendars must go before the window opens, since the missing calendar is made while the
    // list is filled.
    ASSERT_NO_FATAL_FAILURE(dropAllCalendars());
    open(calListDay(10));

    ASSERT_EQ(form->Calendars().Count(), 1);
    // This pointer belongs to the window's list, so everything read from it comes before the
    // second fill below, which loads the list again.
    const TCalendar *made = form->Calendars().Get(0);
    EXPECT_EQ(made->CalendarType(), ctTasks);
    EXPECT_TRUE(made->Selected());
    EXPECT_EQ(made->Color(), qint32(CalendarNoColor));
    EXPECT_EQ(made->idAccount(), 1);
    EXPECT_GT(made->idItem(), 0) << "stored";
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("[%1]").arg(form->Accounts().Get(0)->Name()), made->Name(),
                                   QStringLiteral("+")}));
    EXPECT_EQ(form->FocusedCalendarAccount(), 1);

    // A second fill finds it: still one.
    form->LoadCalendarsTree();
    // Counted in both places: a second calendar could be made in the window's list without being
    // stored, or be stored without being listed.
    EXPECT_EQ(form->Calendars().Count(), 1);
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select count(*) from Calendars")), 1);
}

TEST_F(CalendarsListTest, ABirthdaysOnlyDatabaseGetsAnOrdinaryCalendarInFront)
{
    ASSERT_NO_FATAL_FAILURE(dropAllCalendars());
    const qint32 birthdays = EnsureBirthdaysCalendar(*db, false);
    open(calListDay(10));

    // Collects the calendar types in the order of the rows. NodeCalendar() gives null for the
    // account rows and the add row, so they drop out and only the order of the calendars is
    // compared.
    const auto types = [this] {
        QList<int> kinds;
        for (TTreeNode *node : form->CalendarsModel->allNodes())
            if (const TCalendar *calendar = form->NodeCalendar(node))
                kinds << int(calendar->CalendarType());
        return kinds;
    };
    EXPECT_EQ(types(), (QList<int>{ctTasks, ctBirthdays}));
    ASSERT_NE(calendarRow(birthdays), nullptr);
    // The order was stored: a fill from the database keeps the new calendar in front.
    form->LoadCalendarsTree();
    EXPECT_EQ(types(), (QList<int>{ctTasks, ctBirthdays}));
}

TEST_F(CalendarsListTest, TheToDosCalendarIsListedOnlyWhileAToDoIsScheduled)
{
    // The calendar is in the database from the start. A missing row after opening therefore means
    // that it was left out of the list, not that it does not exist yet.
    const qint32 toDos = EnsureToDosCalendar(*db, false);
    open(calListDay(10));
    EXPECT_EQ(calendarRow(toDos), nullptr) << qPrintable(rows().join(u','));

    qint64 todo = 0;
    {
        // The list lives only in this block, which is why the ID is copied out of it: the to-do
        // itself is not used after the list is gone.
        TTaskList list(db.get(), false);
        auto *t = dynamic_cast<TToDo *>(list.AddNew(itToDo));
        ASSERT_NE(t, nullptr);
        t->SetTitle(QStringLiteral("Scheduled"));
        t->SetStartTime(calListDay(10, 9));
        t->SetEndTime(calListDay(10, 10));
        // This flag is what makes the to-do count as scheduled. The times alone are not enough, as
        // the end of the test shows by clearing only the flag.
        t->SetShowInSchedule(true);
        t->Store(false);
        todo = t->idItem();
    }
    form->LoadCalendarsTree();
    ASSERT_NE(calendarRow(toDos), nullptr) << qPrintable(rows().join(u','));

    // Its name and existence are the to-do module's: no rename, no delete, no properties.
    focusRow(calendarRow(toDos));
    // Calls the handler of the menu directly: it sets the entries for the focused row without
    // showing the menu. The row has to be focused before this call, or the states would be those
    // of another row.
    form->CalendarsPMPopup();
    const auto entry = [this](const char *Name) {
        for (QAction *a : form->CalendarsPM->actions())
            if (a->objectName() == QLatin1String(Name))
                return a;
        return static_cast<QAction *>(nullptr);
    };
    ASSERT_NE(entry("CalRenameMI"), nullptr);
    EXPECT_FALSE(entry("CalRenameMI")->isEnabled());
    EXPECT_FALSE(entry("CalEditMI")->isEnabled());
    EXPECT_FALSE(form->CalDelete->isEnabled());
    EXPECT_TRUE(form->CalColorMI->menuAction()->isEnabled());

    // Only the flag changes; the to-do keeps its title and its times. If the row disappears after
    // the next fill, it is the flag that decided it.
    db->ExecWriteSQL(1, QStringLiteral("update ToDoEditView set ShowInSch=0 where idToDo=:P0"), todo, false);
    form->LoadCalendarsTree();
    EXPECT_EQ(calendarRow(toDos), nullptr) << qPrintable(rows().join(u','));
}

TEST_F(CalendarsListTest, PrivateCalendarsAreNeitherListedNorLoadedWhilePrivateItemsAreHidden)
{
    const qint32 secret = makeCalendar(QStringLiteral("Secret"));
    ASSERT_NO_FATAL_FAILURE(changeCalendar(secret, [](TCalendar &C) { C.SetStatus(isPrivate); }));
    // Set before opening, because the first fill already has to leave the calendar out. Cleared
    // later, the flag takes effect with the next fill and needs no new window.
    PrivateHiddenInModule[1] = true;
    open(calListDay(10));
    EXPECT_EQ(calendarRow(secret), nullptr);
    EXPECT_EQ(form->Calendars().FindItem(secret), nullptr) << "not loaded either";

    PrivateHiddenInModule[1] = false;
    form->LoadCalendarsTree();
    EXPECT_NE(calendarRow(secret), nullptr);
    EXPECT_TRUE(rows().contains(QStringLiteral("Secret")));
}

TEST_F(CalendarsListTest, UntickingACalendarHidesItsEventsAndIsStored)
{
    const qint64 event = eventIn(calendar, QStringLiteral("Standup"), calListDay(10, 9));
    open(calListDay(10));
    ASSERT_NE(planItemOf(event), nullptr);
    TTreeNode *row = calendarRow(calendar);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->checked);

    // A click on the painted box.
    const QModelIndex index = form->CalendarsModel->indexOf(row);
    // Asks the delegate for the rectangle it paints the box in, so the click hits the box whatever
    // the font, indentation or scaling. A click beside it would only focus the row.
    const QRect box =
        TCalendarsRowDelegate::CheckBoxRect(form->CalendarsVT, index, form->CalendarsVT->visualRect(index));
    // Clicks by position, not by row. The rectangle is still right after the fill further down
    // because the rows keep their order and heights, so the second click reaches the same
    // calendar's box.
    const auto clickBox = [&] {
        QTest::mouseClick(form->CalendarsVT->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    };
    clickBox();
    // The planner may take its events anew only after the click has been handled, so the test
    // waits for the event to go. The tick and the stored state are checked once that has happened.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return planItemOf(event) == nullptr; })) << "still shown";
    EXPECT_FALSE(row->checked);
    {
        auto other = otherConnection();
        TCalendarList list(other.get());
        list.Load(QString::number(calendar));
        ASSERT_EQ(list.Count(), 1);
        EXPECT_FALSE(list.Get(0)->Selected());
    }
    // A fill from the database keeps it unticked.
    form->LoadCalendarsTree();
    EXPECT_FALSE(calendarRow(calendar)->checked);

    clickBox();
    EXPECT_TRUE(qrvltest::waitUntil([&] { return planItemOf(event) != nullptr; })) << "not back";
    EXPECT_TRUE(calendarRow(calendar)->checked);
}

TEST_F(CalendarsListTest, TwoQuickClicksOnABoxToggleItTwiceAndOpenNoProperties)
{
    open(calListDay(10));
    int asked = 0;
    // Stands in for the properties dialog: it counts the calls and returns false, as if the dialog
    // had been cancelled, so no modal window stops the test.
    form->CalendarPropertiesHook = [&](TQRVLItem *) {
        ++asked;
        return false;
    };
    TTreeNode *row = calendarRow(calendar);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->checked);
    // The final tick cannot tell two toggles from none, since ticked, unticked, ticked ends where
    // it began. Counting the signals of the model settles it: exactly 2.
    int toggles = 0;
    QObject::connect(form->CalendarsModel, &TTreeModel::nodeChecked, [&] { ++toggles; });
    const QModelIndex index = form->CalendarsModel->indexOf(row);
    const QRect box =
        TCalendarsRowDelegate::CheckBoxRect(form->CalendarsVT, index, form->CalendarsVT->visualRect(index));
    // As the window system sends a double click: a click, then a press that is also a double
    // click, and its release.
    QWidget *viewport = form->CalendarsVT->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, box.center());
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, box.center());
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, box.center());
    // The double click's own handling runs after the input event.
    QCoreApplication::processEvents();
    EXPECT_EQ(toggles, 2);
    EXPECT_TRUE(calendarRow(calendar)->checked);
    EXPECT_EQ(asked, 0) << "the properties opened from a click on the box";

    // On the name the double click still opens them.
    LastCalendarsToggleTick = 0;
    QTest::mouseDClick(form->CalendarsVT->viewport(), Qt::LeftButton, Qt::NoModifier,
                       QPoint(box.right() + 30, box.center().y()));
    EXPECT_TRUE(qrvltest::waitUntil([&] { return asked == 1; }));
}

TEST_F(CalendarsListTest, TheLastWritableCalendarCannotBeDeletedTwoCan)
{
    open(calListDay(10));
    focusRow(calendarRow(calendar));
    // The update handler is called by hand after each change of focus, so that the action's state
    // belongs to the row focused now and not to an earlier one.
    form->CalDeleteUpdate();
    EXPECT_FALSE(form->CalDelete->isEnabled()) << "the only calendar";

    const qint32 second = makeCalendar(QStringLiteral("Second"));
    // The second calendar was made in the database after opening, so the window has to be filled
    // again before it can count it. With two writable calendars either of them may go, hence the
    // loop over both.
    form->LoadCalendarsTree();
    for (qint64 id : {qint64(calendar), qint64(second)}) {
        focusRow(calendarRow(id));
        form->CalDeleteUpdate();
        EXPECT_TRUE(form->CalDelete->isEnabled()) << id;
    }
    focusRow(accountRow(1));
    form->CalDeleteUpdate();
    EXPECT_FALSE(form->CalDelete->isEnabled()) << "an account row";
}

TEST_F(CalendarsListTest, DeletingACalendarAsksAndSendsItsEventsToTheTrash)
{
    const qint32 doomed = makeCalendar(QStringLiteral("Doomed"));
    const qint64 first = eventIn(doomed, QStringLiteral("One"), calListDay(10, 9));
    eventIn(doomed, QStringLiteral("Two"), calListDay(11, 9));
    const qint64 kept = eventIn(calendar, QStringLiteral("Kept"), calListDay(10, 11));
    open(calListDay(10));
    ASSERT_NE(planItemOf(first), nullptr);
    ASSERT_EQ(liveEventsIn(doomed), 2);

    struct Asked
    {
        QString Text, Caption;
        unsigned Flags;
    };
    QList<Asked> asked;
    // The hook below holds this variable by reference. Changing it to IDYES later changes the
    // answer of the same hook, and the list of questions goes on growing: 1 after the refusal, 2
    // after the Del key.
    int answer = IDNO;
    form->CalendarsMessageHook = [&](const QString &Text, const QString &Caption, unsigned Flags) {
        asked.append({Text, Caption, Flags});
        return answer;
    };

    // No: nothing changes.
    focusRow(calendarRow(doomed));
    form->CalDeleteMIClick();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].Text, LangText(3952));
    EXPECT_EQ(asked[0].Caption, LangText(82));
    // The low four bits of message box flags hold the set of buttons, the higher ones the icon and
    // other options. Masking keeps the check to the buttons: MB_YESNO is 4, and with a question
    // icon, 0x20, the flags 0x24 masked with 0xF still give 4.
    EXPECT_EQ(asked[0].Flags & 0xF, unsigned(MB_YESNO));
    EXPECT_NE(calendarRow(doomed), nullptr);
    EXPECT_EQ(liveEventsIn(doomed), 2);

    // Yes, by the Del key in the list.
    answer = IDYES;
    ASSERT_NO_FATAL_FAILURE(focusList());
    focusRow(calendarRow(doomed));
    QTest::keyClick(form->CalendarsVT, Qt::Key_Delete);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(calendarRow(doomed), nullptr);
    // The calendar's own record is removed, while its events only change their status. That is why
    // this count is 0 and the count of all its events further down is still 2.
    EXPECT_EQ(
        db->ReadFieldAsInteger(QStringLiteral("select count(*) from Calendars where idCalendar=:P0"), doomed),
        0);
    EXPECT_EQ(liveEventsIn(doomed), 0) << "none of its events stays live";
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select count(*) from TaskEditView where Calendar=:P0"),
                                     doomed),
              2)
        << "both wait in the trash";
    EXPECT_EQ(liveEventsIn(calendar), 1);
    EXPECT_EQ(planItemOf(first), nullptr);
    EXPECT_NE(planItemOf(kept), nullptr);
}

TEST_F(CalendarsListTest, ASubscriptionGoesWithItsSyncProfile)
{
    const qint32 feed = makeCalendar(QStringLiteral("Holidays"), 1, ctSubscription);
    const qint64 holiday = eventIn(feed, QStringLiteral("Midsummer"), calListDay(10, 9));
    const qint32 profile = feedProfile(feed);
    open(calListDay(10));
    ASSERT_NE(planItemOf(holiday), nullptr);
    // Agrees to whatever is asked, so that the deletion runs to its end without a user.
    form->CalendarsMessageHook = [](const QString &, const QString &, unsigned) { return IDYES; };

    focusRow(calendarRow(feed));
    form->CalDeleteMIClick();
    // A list loaded only after the deletion, so an empty result means that the profile is gone
    // from the database. Had it stayed, a subscription would be left whose calendar no longer
    // exists.
    TThreadParamList profiles(db.get());
    profiles.Load(profile);
    EXPECT_EQ(profiles.Count(), 0);
    EXPECT_EQ(
        db->ReadFieldAsInteger(QStringLiteral("select count(*) from Calendars where idCalendar=:P0"), feed),
        0);
    EXPECT_EQ(calendarRow(feed), nullptr);
    EXPECT_EQ(liveEventsIn(feed), 0);
}

TEST_F(CalendarsListTest, AReadOnlyCalendarIsNotDeleted)
{
    const qint32 locked = makeCalendar(QStringLiteral("Locked"));
    ASSERT_NO_FATAL_FAILURE(changeCalendar(locked, [](TCalendar &C) { C.SetStatusReadOnly(true); }));
    open(calListDay(10));
    QStringList asked;
    form->CalendarsMessageHook = [&](const QString &Text, const QString &Caption, unsigned) {
        asked << Text + u'|' + Caption;
        // Even a yes must not delete the calendar. The messages are joined as text and caption,
        // and comparing the whole list with a single entry proves that nothing else was asked.
        return IDYES;
    };
    focusRow(calendarRow(locked));
    form->CalDeleteUpdate();
    ASSERT_TRUE(form->CalDelete->isEnabled()) << "offered: the refusal comes with a reason";
    form->CalDeleteMIClick();
    EXPECT_EQ(asked, QStringList{LangText(215) + u'|' + LangText(81)}) << "a warning, no question";
    EXPECT_NE(calendarRow(locked), nullptr);
    EXPECT_EQ(
        db->ReadFieldAsInteger(QStringLiteral("select count(*) from Calendars where idCalendar=:P0"), locked),
        1);
}

TEST_F(CalendarsListTest, AccountsOtherThanTheLocalOneAndCalendarsAreRenamedInPlace)
{
    EnsureAccount(*db, 5, QStringLiteral("Work"));
    const qint32 work = makeCalendar(QStringLiteral("Projects"), 5);
    open(calListDay(10));
    ASSERT_NO_FATAL_FAILURE(focusList());

    // The local account's name is the program's.
    focusRow(accountRow(1));
    QTest::keyClick(form->CalendarsVT, Qt::Key_F2);
    // Gives an editor that would open a little later the chance to do so; otherwise the two checks
    // below could pass too early.
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->CalendarsVT->IsEditing());
    EXPECT_EQ(inPlaceEditor() && inPlaceEditor()->isVisible(), false);

    focusRow(accountRow(5));
    ASSERT_NO_FATAL_FAILURE(renameByKeys(QStringLiteral("Office")));
    EXPECT_EQ(AccountName(*otherConnection(), 5, itTask), QStringLiteral("Office"));

    focusRow(calendarRow(work));
    ASSERT_NO_FATAL_FAILURE(renameByKeys(QStringLiteral("Big projects")));
    EXPECT_EQ(storedCalendarName(work), QStringLiteral("Big projects"));
    EXPECT_TRUE(rows().contains(QStringLiteral("Big projects")));
    // Escape leaves the name as it was.
    QTest::keyClick(form->CalendarsVT, Qt::Key_F2);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return inPlaceEditor() && inPlaceEditor()->isVisible(); }));
    // Text is typed before Escape so that there is a change to throw away. Without it the stored
    // name would be unchanged in either case and the check would show nothing.
    QTest::keyClicks(inPlaceEditor(), QStringLiteral("xyz"));
    QTest::keyClick(inPlaceEditor(), Qt::Key_Escape);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->CalendarsVT->IsEditing(); }));
    EXPECT_EQ(storedCalendarName(work), QStringLiteral("Big projects"));
}

TEST_F(CalendarsListTest, ASubscriptionsNewNameAndColourReachItsSyncProfile)
{
    const qint32 feed = makeCalendar(QStringLiteral("Holidays"), 1, ctSubscription);
    const qint32 profile = feedProfile(feed);
    // Name and colour of the stored profile in one text, read anew on every call. After the
    // renaming it is "Public holidays|255", the colour still being the one feedProfile() wrote; an
    // empty text means that the profile was not found.
    const auto stored = [&] {
        TThreadParamList list(db.get());
        list.Load(profile);
        return list.Count() == 1
                   ? list.Get(0)->Name() + u'|' + list.Get(0)->Params().Value(QStringLiteral("Color"))
                   : QString();
    };
    open(calListDay(10));
    ASSERT_NO_FATAL_FAILURE(focusList());

    focusRow(calendarRow(feed));
    ASSERT_NO_FATAL_FAILURE(renameByKeys(QStringLiteral("Public holidays")));
    // The profile may be written after the editor has closed, so the test waits for the new name
    // instead of reading once.
    EXPECT_TRUE(qrvltest::waitUntil([&] { return stored().startsWith(QStringLiteral("Public holidays|")); }))
        << qPrintable(stored());
    EXPECT_EQ(storedCalendarName(feed), QStringLiteral("Public holidays"));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return rows().contains(QStringLiteral("Public holidays")); }));

    // A colour of the table through the colour submenu.
    focusRow(calendarRow(feed));
    form->CalColorMIPopup();
    const TColor green = ItemColorTable[2];
    QAction *greenEntry = nullptr;
    // Finds the entry by the colour in its tag, not by its place in the menu, so the test does not
    // depend on how the submenu is ordered.
    for (QAction *a : form->CalColorMI->actions())
        if (MenuItemTag(a) == qint64(green))
            greenEntry = a;
    ASSERT_NE(greenEntry, nullptr);
    form->CalColorMIClick(greenEntry);
    EXPECT_EQ(stored(), QStringLiteral("Public holidays|%1").arg(green));
    ASSERT_NE(form->Calendars().FindItem(feed), nullptr);
    EXPECT_EQ(TColor(static_cast<TCalendar *>(form->Calendars().FindItem(feed))->Color()), green);
}

TEST_F(CalendarsListTest, ColourEntriesAndTheCustomColour)
{
    open(calListDay(10));
    focusRow(calendarRow(calendar));
    form->CalColorMIPopup();
    // Each colour of the table once and the custom entry, the no-colour entry checked.
    ASSERT_EQ(form->CalColorMI->actions().size(), int(ItemColorTable.size()) + 1);
    // The calendar has no colour yet, so the entry for no colour is the checked one. It is found
    // by its position, 16, which has to follow if entries are put in front of it.
    EXPECT_TRUE(form->CalColorMI->actions().at(16)->isChecked());

    // Reads the colour through a second connection to see what was stored. 0xFFFFFFFF is returned
    // only if the calendar is not found, so that the comparisons below fail in that case.
    const auto storedColor = [&] {
        auto other = otherConnection();
        TCalendarList list(other.get());
        list.Load(QString::number(calendar));
        return list.Count() == 1 ? TColor(list.Get(0)->Color()) : TColor(0xFFFFFFFF);
    };
    QAction *custom = form->CalColorMI->actions().last();
    // The tag -1 marks the entry for a custom colour; the other entries carry their colour there.
    // The check makes sure that the last entry is that one before it is used.
    ASSERT_EQ(MenuItemTag(custom), -1);
    // A cancelled dialog changes nothing.
    form->ChooseColorHook = [](TColor &) { return false; };
    form->CalColorMIClick(custom);
    EXPECT_EQ(storedColor(), clNone);
    const TColor chosen = ColorFromRGB(0x12, 0x34, 0x56);
    // The colour is passed by reference: on entry it holds the calendar's present colour, on
    // return the chosen one. It is taken over only if the hook returns true, as the cancelled call
    // above shows.
    form->ChooseColorHook = [&](TColor &C) {
        EXPECT_EQ(C, clNone) << "the dialog starts without a colour";
        C = chosen;
        return true;
    };
    form->CalColorMIClick(custom);
    EXPECT_EQ(storedColor(), chosen);
    // The check marks are set when the submenu is prepared, so it has to be prepared again after
    // the change before the mark can be read.
    form->CalColorMIPopup();
    EXPECT_TRUE(form->CalColorMI->actions().last()->isChecked()) << "no table colour matches";
}

TEST_F(CalendarsListTest, NewCalendarIsKeptOnlyWhenItsPropertiesAreConfirmed)
{
    EnsureAccount(*db, 5, QStringLiteral("Work"));
    makeCalendar(QStringLiteral("Projects"), 5);
    open(calListDay(10));
    // Counted after opening and not before, because filling the list can itself add a calendar.
    const int before = db->ReadFieldAsInteger(QStringLiteral("select count(*) from Calendars"));
    focusRow(accountRow(5));

    // Read while the properties are shown: the refused calendar is freed afterwards.
    bool shown = false;
    qint32 shownAccount = -1;
    form->CalendarPropertiesHook = [&](TQRVLItem *Calendar) {
        shown = true;
        shownAccount = static_cast<TCalendar *>(Calendar)->idAccount();
        return false;
    };
    form->CalAddMIClick();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shownAccount, 5) << "the focused row's account";
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select count(*) from Calendars")), before);
    EXPECT_EQ(form->Calendars().Count(), before) << "not left in the list either";

    // Plays a confirmed dialog: like the real one it names and stores the calendar itself before
    // it returns true. The new record then makes the count one higher, and the new row gets the
    // focus.
    form->CalendarPropertiesHook = [&](TQRVLItem *Calendar) {
        auto *c = static_cast<TCalendar *>(Calendar);
        c->SetName(QStringLiteral("Travel"));
        c->Store(false);
        return true;
    };
    form->CalAddMIClick();
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select count(*) from Calendars")), before + 1);
    ASSERT_NE(form->FocusedCalendar(), nullptr);
    EXPECT_EQ(form->FocusedCalendar()->Name(), QStringLiteral("Travel"));
    EXPECT_EQ(form->FocusedCalendarAccount(), 5);
}

TEST_F(CalendarsListTest, TheAddRowIsNeverFocusedNorPassedByMoveDown)
{
    const qint32 second = makeCalendar(QStringLiteral("Second"));
    open(calListDay(10));
    // This node is used to the end of the test, which is possible because the list is not filled
    // again here.
    TTreeNode *add = addRow();
    ASSERT_TRUE(form->CalendarsRowIsAdd(add));
    EXPECT_EQ(rows().last(), QStringLiteral("+"));

    // Set from code: refused.
    focusRow(calendarRow(second));
    form->CalendarsVT->selectionModel()->setCurrentIndex(form->CalendarsModel->indexOf(add),
                                                         QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(form->CalendarsFocusedRow(), calendarRow(second));
    // The keys pass it by.
    ASSERT_NO_FATAL_FAILURE(focusList());
    focusRow(calendarRow(second));
    // The focus is on the last calendar, so Down would step onto the add row next, and End would
    // jump straight to it. Both keys must stop before it.
    QTest::keyClick(form->CalendarsVT, Qt::Key_Down);
    QTest::keyClick(form->CalendarsVT, Qt::Key_End);
    EXPECT_FALSE(form->CalendarsRowIsAdd(form->CalendarsModel->nodeOf(form->CalendarsVT->currentIndex())));
    // A click on it opens its menu and focuses nothing.
    focusRow(calendarRow(second));
    const QRect addRect = form->CalendarsVT->visualRect(form->CalendarsModel->indexOf(add));
    QTest::mouseClick(form->CalendarsVT->viewport(), Qt::LeftButton, Qt::NoModifier, addRect.center());
    EXPECT_TRUE(qrvltest::waitUntil([&] { return form->AddNewCalPM->isVisible(); }));
    // The menu is closed again at once; an open popup would take the mouse and the keyboard from
    // the rest of the test.
    form->AddNewCalPM->hide();
    EXPECT_EQ(form->CalendarsFocusedRow(), calendarRow(second));
    EXPECT_TRUE(form->CalendarsVT->selectionModel()->selectedRows().size() <= 1);
    EXPECT_FALSE(form->CalendarsVT->selectionModel()->isSelected(form->CalendarsModel->indexOf(add)));

    // The account row is the last before the add row: it cannot move down.
    focusRow(accountRow(1));
    form->CalMoveUpDownUpdate();
    EXPECT_FALSE(form->CalMoveDown->isEnabled());
    EXPECT_FALSE(form->CalMoveUp->isEnabled());
    // Runs the command although its action is disabled. It must still not swap the account with
    // the add row, which has to stay last.
    form->CalMoveUpDownExecute(form->CalMoveDown);
    EXPECT_TRUE(form->CalendarsRowIsAdd(addRow()));
}

TEST_F(CalendarsListTest, TheAddRowsMenuOffersWhatTheProgramCanDo)
{
    // The services are global and are returned by reference, so the cases below overwrite those of
    // the whole program. The guard puts the copy back even when a failed ASSERT leaves the test
    // early.
    const TCalendarServices saved = CalendarServices();
    const auto restore = qScopeGuard([&] { CalendarServices() = saved; });
    open(calListDay(10));
    const auto entry = [this](const char *Name) {
        for (QAction *a : form->AddNewCalPM->actions())
            if (a->objectName() == QLatin1String(Name))
                return a;
        return static_cast<QAction *>(nullptr);
    };
    // Showing the menu is what sets its entries, so it has to be opened once for each case after
    // the services are replaced. It is hidden right away, as only the states of the entries
    // matter.
    const auto showMenu = [this] {
        form->AddNewCalPM->popup(form->CalendarsVT->mapToGlobal(QPoint(10, 10)));
        form->AddNewCalPM->hide();
    };
    int accounts = 0, subscriptions = 0;
    // Three states, because a missing availability test is something other than one that answers
    // no: avNone leaves the function empty, avNo and avYes set one that returns false or true.
    enum { avNone, avNo, avYes };
    struct Case
    {
        const char *Name;
        bool AccountService, SubscribeService;
        int Available;
        bool AccountEnabled, SubscribeEnabled;
    };
    // Subscribing needs both the service and an availability test that answers yes. The second
    // case has the service but no test and stays disabled; the third has both, but the answer is
    // no. Adding an account needs nothing but its own service.
    const Case cases[] = {
        {"no services", false, false, avNone, false, false},
        {"no availability test", false, true, avNone, false, false},
        {"subscribing not possible now", true, true, avNo, true, false},
        {"everything there", true, true, avYes, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        CalendarServices().AddCalendarAccount =
            c.AccountService ? std::function<void()>([&] { ++accounts; }) : std::function<void()>();
        CalendarServices().SubscribeCalendar =
            c.SubscribeService ? std::function<void()>([&] { ++subscriptions; }) : std::function<void()>();
        CalendarServices().SubscribeCalendarAvailable =
            c.Available == avNone ? std::function<bool()>()
                                  : std::function<bool()>([yes = c.Available == avYes] { return yes; });
        showMenu();
        ASSERT_NE(entry("AC2"), nullptr);
        ASSERT_NE(entry("CalSubscribeMI"), nullptr);
        EXPECT_EQ(entry("CalNewMI")->text(), LangText(1090));
        EXPECT_EQ(entry("AC2")->isEnabled(), c.AccountEnabled);
        EXPECT_EQ(entry("CalSubscribeMI")->isEnabled(), c.SubscribeEnabled);
    }
    // The last case's entries reach the program.
    entry("AC2")->trigger();
    entry("CalSubscribeMI")->trigger();
    EXPECT_EQ(accounts, 1);
    EXPECT_EQ(subscriptions, 1);
}

TEST_F(CalendarsListTest, MovingACalendarStoresTheOrder)
{
    const qint32 second = makeCalendar(QStringLiteral("Second"));
    const qint32 third = makeCalendar(QStringLiteral("Third"));
    open(calListDay(10));
    const QString first = form->NodeCalendar(calendarRow(calendar))->Name();
    // mid(1, 3) skips the account in row 0 and takes the three calendars after it, leaving out the
    // add row. The name of the first is read from its row, as the fixture chooses it.
    ASSERT_EQ(rows().mid(1, 3), (QStringList{first, QStringLiteral("Second"), QStringLiteral("Third")}));

    focusRow(calendarRow(third));
    form->CalMoveUpDownUpdate();
    EXPECT_TRUE(form->CalMoveUp->isEnabled());
    EXPECT_FALSE(form->CalMoveDown->isEnabled()) << "the last calendar of its account";
    // Each call moves the focused calendar by one place: first, Second, Third becomes first,
    // Third, Second and then Third, first, Second. The second call works only because the focus
    // moved along with the calendar.
    form->CalMoveUpDownExecute(form->CalMoveUp);
    form->CalMoveUpDownExecute(form->CalMoveUp);
    EXPECT_EQ(rows().mid(1, 3), (QStringList{QStringLiteral("Third"), first, QStringLiteral("Second")}));
    EXPECT_EQ(form->FocusedCalendar()->idItem(), third) << "the focus moves along";

    focusRow(calendarRow(calendar));
    form->CalMoveUpDownExecute(form->CalMoveDown);
    EXPECT_EQ(rows().mid(1, 3), (QStringList{QStringLiteral("Third"), QStringLiteral("Second"), first}));

    // From the database, in a fill of its own; the focus stays on its calendar.
    form->LoadCalendarsTree();
    EXPECT_EQ(rows().mid(1, 3), (QStringList{QStringLiteral("Third"), QStringLiteral("Second"), first}));
    ASSERT_NE(form->FocusedCalendar(), nullptr);
    EXPECT_EQ(form->FocusedCalendar()->idItem(), calendar);
    // The fill restores the focus; exactly one selected row shows that no selection from before it
    // was left beside the new one.
    EXPECT_EQ(form->CalendarsVT->selectionModel()->selectedRows().size(), 1);
    Q_UNUSED(second);
}

TEST_F(CalendarsListTest, CollapsingAnAccountIsStoredAndGuardsTheDoubleClick)
{
    EnsureAccount(*db, 5, QStringLiteral("Work"));
    makeCalendar(QStringLiteral("Projects"), 5);
    open(calListDay(10));
    const QModelIndex work = form->CalendarsModel->indexOf(accountRow(5));
    ASSERT_TRUE(form->CalendarsVT->isExpanded(work));

    // Set to zero first, so that any other value after collapsing proves that the toggle recorded
    // its time.
    LastCalendarsToggleTick = 0;
    form->CalendarsVT->collapse(work);
    EXPECT_NE(LastCalendarsToggleTick, 0u);
    auto other = otherConnection();
    TAccountList accounts(other.get(), itTask);
    accounts.Load();
    ASSERT_NE(accounts.FindAccount(5), nullptr);
    EXPECT_TRUE(accounts.FindAccount(5)->Collapsed());
    form->LoadCalendarsTree();
    EXPECT_FALSE(form->CalendarsVT->isExpanded(form->CalendarsModel->indexOf(accountRow(5))));

    // A double click right after the toggle opens nothing; later, on empty space, it adds a calendar.
    int dialogs = 0;
    form->CalendarPropertiesHook = [&](TQRVLItem *) {
        ++dialogs;
        return false;
    };
    // A point two pixels above the lower edge of the list. The assertion makes sure that no row
    // reaches down there, otherwise the double click would count for that row.
    const QPoint empty(5, form->CalendarsVT->viewport()->height() - 2);
    ASSERT_FALSE(form->CalendarsVT->indexAt(empty).isValid());
    form->CalendarsVTDblClick(empty);
    EXPECT_EQ(dialogs, 0);
    LastCalendarsToggleTick = 0;
    form->CalendarsVTDblClick(empty);
    EXPECT_EQ(dialogs, 1);
    // The two are the fixture's calendar and Projects. A third would mean that the cancelled
    // calendar had stayed in the window's list.
    EXPECT_EQ(form->Calendars().Count(), 2) << "the cancelled new calendar is gone again";

    // On a calendar row its properties open; on an account row nothing does.
    QTreeView *tree = form->CalendarsVT;
    // The pointer is compared with what the hook receives: the properties must get the window's
    // own calendar object, not another one with the same ID.
    const TCalendar *own = form->NodeCalendar(calendarRow(calendar));
    TQRVLItem *shown = nullptr;
    form->CalendarPropertiesHook = [&](TQRVLItem *Item) {
        shown = Item;
        return false;
    };
    focusRow(calendarRow(calendar));
    LastCalendarsToggleTick = 0;
    form->CalendarsVTDblClick(
        tree->visualRect(form->CalendarsModel->indexOf(calendarRow(calendar))).center());
    EXPECT_EQ(shown, own);
    shown = nullptr;
    focusRow(accountRow(1));
    LastCalendarsToggleTick = 0;
    form->CalendarsVTDblClick(tree->visualRect(form->CalendarsModel->indexOf(accountRow(1))).center());
    EXPECT_EQ(shown, nullptr);
}

class CalendarsListScreenshotTest : public CalendarsListTest, public ::testing::WithParamInterface<bool>
{
protected:
    // The look applies to the whole program, so the light one is put back for the tests that
    // follow. This comes after the inherited TearDown, which ends the window test first.
    void TearDown() override
    {
        CalendarsListTest::TearDown();
        ApplyProgramLook(false);
    }
};

TEST_P(CalendarsListScreenshotTest, AccountsAndColouredCalendars)
{
    const bool dark = GetParam();
    ApplyProgramLook(dark);
    Settings::Options.Theme = dark ? 1 : 0;
    EnsureAccount(*db, 5, QStringLiteral("Work"));
    const qint32 blue = makeCalendar(QStringLiteral("Family"));
    const qint32 black = makeCalendar(QStringLiteral("Night shifts"));
    const qint32 projects = makeCalendar(QStringLiteral("Projects"), 5);
    const qint32 white = makeCalendar(QStringLiteral("Snow days"), 5);
    // Stores colour and tick before the window opens, so the first fill already shows them. The
    // colours include one close to black and one close to white, the hardest to tell from the
    // background in the dark and in the light look.
    const auto paint = [&](qint32 ID, TColor Color, bool Shown) {
        changeCalendar(ID, [&](TCalendar &C) {
            C.SetColor(qint32(Color));
            C.SetSelected(Shown);
        });
    };
    ASSERT_NO_FATAL_FAILURE(paint(blue, ItemColorTable[0], true));
    ASSERT_NO_FATAL_FAILURE(paint(black, ColorFromRGB(0x10, 0x10, 0x10), true));
    ASSERT_NO_FATAL_FAILURE(paint(projects, ItemColorTable[3], false));
    ASSERT_NO_FATAL_FAILURE(paint(white, ColorFromRGB(0xFC, 0xFC, 0xFC), true));
    open(calListDay(10), 1100, 700);
    focusRow(calendarRow(blue));
    // Two accounts, five calendars (the fixture's own and the four made here) and the add row make
    // 8.
    EXPECT_EQ(rows().size(), 8) << qPrintable(rows().join(u','));
    EXPECT_EQ(form->CalendarsVT->viewport()->palette().color(QPalette::Base),
              dark ? QColor(0x14, 0x14, 0x14) : QColor(0xF3, 0xF2, 0xF1));
    ASSERT_NE(form->CalendarPan, nullptr);
    EXPECT_EQ(form->CalendarPan->palette().color(QPalette::Window),
              dark ? QColor(0x1F, 0x1F, 0x1F) : QColor(0xFA, 0xFA, 0xFA));
    // The add row is the tallest, the first row a little taller than the rest.
    const auto height = [&](TTreeNode *Node) {
        return form->CalendarsVT->visualRect(form->CalendarsModel->indexOf(Node)).height();
    };
    EXPECT_GT(height(addRow()), height(calendarRow(black)));
    EXPECT_EQ(height(accountRow(1)), height(calendarRow(black)) + 2);
    form->CalendarsVT->viewport()->repaint();
    // Takes the whole panel if there is one, otherwise only the list. The two looks get names of
    // their own, calendar_calendars_list and calendar_calendars_list_dark, so that one run does
    // not overwrite the other's picture.
    qrvltest::saveScreenshot(
        form->CalendarsPan ? form->CalendarsPan : static_cast<QWidget *>(form->CalendarsVT),
        QStringLiteral("calendar_calendars_list%1").arg(dark ? QStringLiteral("_dark") : QString()));
}

INSTANTIATE_TEST_SUITE_P(Looks, CalendarsListScreenshotTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             // Names the two runs Light and Dark in the test output instead of 0
                             // and 1. Such names may contain only letters, digits and underscores
                             // and must differ from each other.
                             return Info.param ? std::string("Dark") : std::string("Light");
                         });

} // namespace
} // namespace calendartest
