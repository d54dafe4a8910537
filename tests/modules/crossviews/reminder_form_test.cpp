// The reminders window driven as a user would: a reminder falls due on the real clock, the window
// pops up without taking the focus, and the user snoozes it with the snooze box; plus dismissing
// only what the snoozed tab lists.

#include "tests/modules/crossviews/reminder_form_fixture.h"

#include "modules/crossviews/core/reminder_form_rules.h"

#include "app/core/language.h"
#include "app/core/timer_thread.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QToolButton>
#include <QDateTime>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

namespace {

TDateTime remFormNow()
{
    return qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
}

TEST_F(ReminderFormTest, ADueReminderPopsUpWithoutFocusAndIsSnoozedForFiveMinutes)
{
    const TDateTime start = remFormNow() + 1.0 / 24;
    // The reminder falls due two seconds from now, which leaves time to check below that it is
    // waiting and that no window exists yet.
    addEvent(1, QStringLiteral("Dentist"), start, start + 1.0 / 24, remFormNow() + 2.0 / qrvl::SecondsPerDay);
    RemSched::ReminderScheduler().StartReminders();
    RemSched::ReminderScheduler().ResumeReminderTimer();
    // Reminder ids differ from event ids: event 1 has reminder 100001 and event 2 has 100002.
    EXPECT_EQ(RemSched::ReminderScheduler().NextReminderID(), 100001);
    EXPECT_EQ(ReminderForm(), nullptr);

    // The form is null until the reminder fires, so the pointer is tested before its visibility.
    ASSERT_TRUE(qrvltest::waitUntil([] { return ReminderForm() && ReminderForm()->isVisible(); }));
    TReminderForm &form = *ReminderForm();
    // The offscreen platform activates every window it shows, so the active window tells nothing
    // here; what the desktop platforms read is the window's no-activation request.
    EXPECT_TRUE(form.testAttribute(Qt::WA_ShowWithoutActivating));
    ASSERT_NE(form.windowHandle(), nullptr);
    EXPECT_TRUE(form.windowHandle()->property("_q_showWithoutActivating").toBool());
    EXPECT_EQ(form.RemindersVT->topLevelItemCount(), 1);
    EXPECT_EQ(form.ActiveReminderCount(), 1);
    // The panel value follows the active reminders: 1 here and 0 again after the snooze.
    EXPECT_EQ(panel, 1);
    EXPECT_EQ(sounds.size(), 1);
    EXPECT_GE(alerts, 1);
    EXPECT_EQ(userRow(100001).first, 1);

    // The user opens the snooze box and picks 5 minutes.
    int five = -1;
    // The choice is looked up by its minutes and not by position, because recently used durations
    // move to the front.
    for (int i = 0; i < form.RemindCB->count(); ++i)
        if (form.RemindCB->itemData(i).toInt() == 5)
            five = i;
    ASSERT_GE(five, 0);
    form.RemindCB->showPopup();
    QAbstractItemView *list = form.RemindCB->view();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return list->isVisible(); }));
    // The cell is measured only after the list is visible, when its rows have been laid out.
    const QRect cell = list->visualRect(list->model()->index(five, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !list->isVisible(); }));
    // The picked duration is now the first choice, so the index found above no longer has to point
    // to it.
    EXPECT_EQ(form.RemindCB->itemData(0).toInt(), 5);

    // Taken before the click, so the stored time can only be a little later than pressed plus five
    // minutes; ten seconds are allowed for a slow run.
    const TDateTime pressed = remFormNow();
    QTest::mouseClick(form.RemindBtn, Qt::LeftButton);

    const auto row = userRow(100001);
    EXPECT_EQ(row.first, 0);
    EXPECT_NEAR(row.second, pressed + 5.0 / qrvl::MinutesPerDay, 10.0 / qrvl::SecondsPerDay);
    EXPECT_EQ(panel, 0);
    EXPECT_EQ(form.ActiveReminderCount(), 0);
    EXPECT_EQ(form.SnoozedReminderCount(), 1);
    form.show();
    form.RemindersTC->setCurrentIndex(1);
    ASSERT_EQ(form.RemindersVT->topLevelItemCount(), 1);
    EXPECT_TRUE(form.RemindersVT->topLevelItem(0)->text(2).startsWith(QStringLiteral("Dentist")));
    EXPECT_EQ(RemSched::ReminderScheduler().NextReminderID(), 100001);
    // The timer must be set to the stored show time; 1e-6 of a day is about 0.09 seconds.
    EXPECT_NEAR(RemSched::ReminderScheduler().ReminderTimer()->DueTime(), row.second, 1e-6);
}

TEST_F(ReminderFormTest, DismissAllOnTheSnoozedTabLeavesTheActiveReminders)
{
    const TDateTime now = remFormNow();
    addEvent(1, QStringLiteral("Call Bob"), now - 0.1, now - 0.05, now - 0.1);
    addEvent(2, QStringLiteral("Pay rent"), now - 0.2, now - 0.15, now - 0.2);
    RemSched::ReminderScheduler().StartReminders();
    RemSched::ReminderScheduler().ResumeReminderTimer();
    ASSERT_NE(ReminderForm(), nullptr);
    TReminderForm &form = *ReminderForm();
    ASSERT_EQ(form.ActiveReminderCount(), 2);
    // Reminder 100002 is snoozed behind the window's back, with a show time far enough ahead that
    // it can't fall due during the test. HandleRemindersDBEvent then brings the change to the
    // scheduler and the window.
    db->ExecSQLStrings(1,
                       QStringLiteral("update ReminderUserDataView set Status=0,ShowTime='2099-01-01' "
                                      "where idReminder=100002;"),
                       false, false);
    RemSched::ReminderScheduler().HandleRemindersDBEvent();
    ASSERT_EQ(form.SnoozedReminderCount(), 1);
    form.RemindersTC->setCurrentIndex(1);
    ASSERT_EQ(form.RemindersVT->topLevelItemCount(), 1);
    QTest::mouseClick(form.DismissAllBtn, Qt::LeftButton);
    // Only the listed reminder gets status 2. The other one stays at 1, and while it is active the
    // window stays open.
    EXPECT_EQ(userRow(100002).first, 2);
    EXPECT_EQ(userRow(100001).first, 1);
    EXPECT_EQ(form.ActiveReminderCount(), 1);
    EXPECT_TRUE(form.isVisible());

    // Dismissing the last active one hides the window.
    form.RemindersTC->setCurrentIndex(0);
    ASSERT_EQ(form.RemindersVT->topLevelItemCount(), 1);
    form.RemindersVT->topLevelItem(0)->setSelected(true);
    QTest::mouseClick(form.DismissBtn, Qt::LeftButton);
    EXPECT_EQ(userRow(100001).first, 2);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(panel, 0);
}

TEST_F(ReminderFormTest, TheShowButtonGoesToTheItemOrOpensItAsItsArrowChose)
{
    std::vector<std::pair<int, qint64>> selected;
    std::vector<qint64> edited;
    ReminderServices().SelectRecord = [&](int ViewMode, qint64 Id) { selected.emplace_back(ViewMode, Id); };
    ReminderServices().EditItem = [&](qint64 Id) { edited.push_back(Id); };
    const TDateTime now = remFormNow();
    addEvent(1, QStringLiteral("Call Bob"), now + 0.1, now + 0.15, now - 0.1);
    addEvent(2, QStringLiteral("Pay rent"), now + 0.2, now + 0.25, now - 0.2);
    RemSched::ReminderScheduler().StartReminders();
    RemSched::ReminderScheduler().ResumeReminderTimer();
    ASSERT_NE(ReminderForm(), nullptr);
    TReminderForm &form = *ReminderForm();
    ASSERT_EQ(form.RemindersVT->topLevelItemCount(), 2);
    form.RemindersVT->clearSelection();
    form.RemindersVT->setCurrentItem(form.RemindersVT->topLevelItem(0));
    ASSERT_EQ(form.FocusedReminder(), 100001);

    // Going to the item selects it in the calendar and dismisses its reminder.
    QTest::mouseClick(form.ShowBtn, Qt::LeftButton, {}, QPoint(10, form.ShowBtn->height() / 2));
    // The service gets the view mode and the event's id, 1, and not the reminder's id 100001.
    EXPECT_EQ(selected, (std::vector<std::pair<int, qint64>>{{1, 1}}));
    EXPECT_EQ(userRow(100001).first, 2);
    ASSERT_EQ(form.RemindersVT->topLevelItemCount(), 1);

    // The arrow's other action opens the editor, keeps the reminder and becomes the button's.
    ASSERT_EQ(form.ShowBtn->menu()->actions().size(), 1);
    // The menu holds just the action that the button itself doesn't have at the moment. No row is
    // chosen here: the one that is left, event 2, has taken over the focus.
    form.ShowBtn->menu()->actions().front()->trigger();
    EXPECT_EQ(edited, std::vector<qint64>{2});
    EXPECT_EQ(form.ShowBtn->text(), LangText(846));
    // Ten pixels from the left edge hits the button's own part and not its arrow, so the click
    // repeats the action chosen last and the edits grow from {2} to {2, 2}.
    QTest::mouseClick(form.ShowBtn, Qt::LeftButton, {}, QPoint(10, form.ShowBtn->height() / 2));
    EXPECT_EQ(edited, (std::vector<qint64>{2, 2}));
    // Opening the editor leaves the reminder active, unlike going to the item, which dismissed the
    // first one.
    EXPECT_EQ(userRow(100002).first, 1);
    EXPECT_EQ(selected.size(), 1u);
}

TEST_F(ReminderFormTest, PresentedAgainReplacesItsRowAndAnExactTimeLeavesTheRecentDurations)
{
    TDateTime asked = 0;
    // The time is captured by reference, so the value set further down is the one returned. The
    // lead time is left untouched, and true stands for an accepted dialog.
    ReminderServices().AskReminderLeadTime = [&](int &, TDateTime &Exact) {
        Exact = asked;
        return true;
    };
    const TDateTime now = remFormNow();
    addEvent(1, QStringLiteral("Call Bob"), now + 0.1, now + 0.15, now - 0.1);
    RemSched::ReminderScheduler().StartReminders();
    RemSched::ReminderScheduler().ResumeReminderTimer();
    ASSERT_NE(ReminderForm(), nullptr);
    TReminderForm &form = *ReminderForm();
    ASSERT_EQ(RemSched::ReminderScheduler().ReminderList().size(), 1u);
    // The reminder is already listed, so presenting it once more must not add a second row.
    form.PresentReminder(*RemSched::ReminderScheduler().ReminderList().front(), false);
    EXPECT_EQ(form.RemindersVT->topLevelItemCount(), 1);

    const QString before = form.RemindCB->itemText(0);
    asked = qrvl::EncodeDate(2031, 5, 4) + qrvl::EncodeTime(8, 30);
    form.RemindersVT->topLevelItem(0)->setSelected(true);
    form.RemindCB->setCurrentIndex(form.RemindCB->count() - 1);
    // Setting the index from code doesn't emit activated, which QComboBox sends only for a user's
    // choice, so the signal is emitted by hand. The last entry is the one that asks for a time.
    emit form.RemindCB->activated(form.RemindCB->count() - 1);
    const auto row = userRow(100001);
    EXPECT_EQ(row.first, 0);
    EXPECT_NEAR(row.second, asked, 1.0 / qrvl::SecondsPerDay);
    // An exact time is no duration, so the first choice must read as before. A snooze by minutes
    // would have put its duration there.
    EXPECT_EQ(form.RemindCB->itemText(0), before);
    EXPECT_FALSE(form.isVisible());
}

} // namespace
