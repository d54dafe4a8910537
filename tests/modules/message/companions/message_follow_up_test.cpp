// The message window's follow-up submenu on a real database with an injected day: the to-do each
// item stores for the shown message, the dialog's starting values, clear, the escaped title, and
// the submenu reached from the buttons bar, the Edit menu and the banner.

#include "tests/modules/message/companions/message_companion_fixture.h"
#include "tests/modules/mail/companions/follow_up_helpers.h"

#include "tests/common/screenshot.h"
#include "tests/items/english_texts.h"
#include "tests/ui/common/category_fixture.h"

#include "app/start/settings.h"
#include "items/modules/reminders.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "modules/mail/core/follow_up_logic.h"
#include "modules/mail/follow_up_banner.h"

#include <QAction>
#include <QBuffer>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

using namespace MailFollowUp;

namespace {

using messagecompaniontest::MessageCompanionTest;

// 2026-12-14 is a Monday.
TDateTime msgFollowDay(int Day)
{
    // Day 0 stands for "no date" and gives the value 0, so the table can use plain day numbers: 16
    // is Wednesday, 2026-12-16.
    return Day == 0 ? 0 : qrvl::EncodeDate(2026, 12, Day);
}

// Reminder times compared to the minute.
qint64 msgFollowMinutes(TDateTime Value)
{
    // A TDateTime counts days, so a day has 1440 units here: 9:00 is 0.375 and gives 540. Rounding
    // removes the tiny differences left by adding a day and a time.
    return std::llround(Value * 1440);
}

const TDateTime msgFollowAt9 = qrvl::EncodeTime(9, 0);

// Fixes the two things the follow-up commands take from outside: the day, through the window's
// Today hook, and the end of the working day, through a setting. Results are read back from the
// database with lists of their own.
class MessageFollowUpTest : public MessageCompanionTest
{
protected:
    void SetUp() override
    {
        MessageCompanionTest::SetUp();
        // The setting is shared by the whole process, so the old value is kept for TearDown.
        m_workEnd = Settings::Tasks.WorkEnd;
        // The dialog test expects exactly this time as the proposed reminder.
        Settings::Tasks.WorkEnd = qrvl::EncodeTime(17, 30);
    }
    void TearDown() override
    {
        Settings::Tasks.WorkEnd = m_workEnd;
        MessageCompanionTest::TearDown();
    }

    // Opens the window first and sets the day afterwards, so the injected day holds for the
    // commands but not for what ran while opening. Returns null when no window opened, which the
    // tests assert.
    TMessageForm *openOn(qint64 idMessage, int Day)
    {
        TMessageForm *window = openWindow(idA, idMessage);
        if (window)
            setDay(window, Day);
        return window;
    }
    static void setDay(TMessageForm *Window, int Day)
    {
        // Any time of the day: the commands work on whole days.
        Window->Today = [Day] { return msgFollowDay(Day) + 0.6; };
    }
    // Builds a new list at each call, so it gives what is stored now. A list fetched before a
    // command doesn't show that command's result.
    std::unique_ptr<TToDoList> followUps(qint64 idMessage)
    {
        auto list = std::make_unique<TToDoList>(fresh.get(), false);
        list->LoadFollowUpFor(idMessage);
        return list;
    }
    // Every row of the message's follow-ups, the trashed ones too.
    int rowsOf(qint64 idMessage)
    {
        return readInt(QStringLiteral("select count(*) from ToDoEditView where FollowUpID=:P0"), idMessage);
    }
    // Triggers the window's submenu item of that name, as a click on it does.
    static bool runItem(TMessageForm *Window, const char *Name)
    {
        QAction *item = Window->FollowUpMenu()->findChild<QAction *>(QLatin1String(Name));
        if (!item)
            return false;
        // The items are enabled or disabled as the menu opens, so this has to come before the
        // check below.
        emit Window->FollowUpMenu()->aboutToShow();
        // Triggering a disabled action does nothing; returning false makes the test fail here and
        // not later on a puzzling date.
        if (!item->isEnabled())
            return false;
        item->trigger();
        return true;
    }

    TDateTime m_workEnd = 0;
};

// Each item on a day, on a message without a follow-up or with one of the given dates and
// reminder; the to-do stored afterwards.
struct TMsgFollowCase
{
    const char *Name;
    // Object name of the menu's action.
    const char *Item;
    // The day the window takes for today when the item is run.
    int Day;
    // When false, nothing is planted beforehand and the Old values are not read.
    bool Existing;
    // State of the planted to-do: days of December with 0 for none, and the completion in percent.
    int OldStart, OldDue, OldReminderDay, OldCompletion;
    // The values expected afterwards, in the same day numbers; the reminder is expected at 9:00 of
    // its day.
    int Start, Due, ReminderDay;
    // -1: a new to-do not started.
    int Completion;
};

// "This week" on Tuesday the 15th starts two days later, on the 17th, and is due on Friday the
// 18th. On Thursday the start is held at that Friday. On Saturday the 19th the Friday has passed,
// so a new to-do gets the day itself and an existing one keeps its dates.
const TMsgFollowCase msgFollowCases[] = {
    {"today", "FolTodayMI", 16, false, 0, 0, 0, 0, 16, 16, 0, -1},
    {"tomorrow", "FolTomorMI", 16, false, 0, 0, 0, 0, 17, 17, 0, -1},
    {"this week on a Tuesday", "FolThisWMI", 15, false, 0, 0, 0, 0, 17, 18, 0, -1},
    {"this week on a Thursday", "FolThisWMI", 17, false, 0, 0, 0, 0, 18, 18, 0, -1},
    {"this week on a Saturday, new", "FolThisWMI", 19, false, 0, 0, 0, 0, 19, 19, 0, -1},
    {"this week on a Saturday keeps the dates", "FolThisWMI", 19, true, 14, 15, 14, 0, 14, 15, 14, 0},
    {"next week", "FolNextWMI", 16, false, 0, 0, 0, 0, 21, 25, 0, -1},
    // The due date moved by three days takes the reminder three days along.
    {"reminder moves with the due date", "FolTodayMI", 17, true, 14, 14, 13, 0, 17, 17, 16, 0},
    {"no date leaves the reminder", "FolNoDateMI", 17, true, 14, 16, 15, 0, 0, 0, 15, 0},
    {"complete", "MarkCompleteMI", 16, true, 14, 16, 15, 0, 14, 16, 0, 100},
    {"today reopens a completed one", "FolTodayMI", 16, true, 14, 14, 0, 100, 16, 16, 0, 0},
};

TEST_F(MessageFollowUpTest, EachItemStoresItsDatesOnTheShownMessage)
{
    TMessageForm *window = openOn(msg1, 16);
    ASSERT_NE(window, nullptr);
    for (const TMsgFollowCase &row : msgFollowCases) {
        SCOPED_TRACE(row.Name);
        // Each row starts without a follow-up. On the first row there is none to clear, which the
        // command must bear.
        window->FolTodayCMIClick(fcClearFlag);
        ASSERT_EQ(rowsOf(msg1), 0);
        if (row.Existing) {
            // The old to-do is made by the window's own command with its start day as today. That
            // sets the right message link and start; due date, reminder and completion are then
            // overwritten.
            setDay(window, row.OldStart);
            ASSERT_TRUE(runItem(window, "FolTodayMI"));
            auto list = followUps(msg1);
            ASSERT_EQ(list->Count(), 1);
            TToDo *toDo = list->Get(0);
            toDo->SetDueDate(msgFollowDay(row.OldDue));
            toDo->Reminder().SetTime(row.OldReminderDay ? msgFollowDay(row.OldReminderDay) + msgFollowAt9
                                                        : 0);
            toDo->SetCompletion(row.OldCompletion);
            toDo->Store(false);
        }
        // Back to the row's own day, after the planting used another.
        setDay(window, row.Day);
        ASSERT_TRUE(runItem(window, row.Item));
        auto list = followUps(msg1);
        // Still one: a command on a flagged message changes its to-do and adds no second.
        ASSERT_EQ(list->Count(), 1);
        TToDo *toDo = list->Get(0);
        EXPECT_EQ(toDo->FollowUpID(), msg1);
        EXPECT_EQ(toDo->StartTime(), msgFollowDay(row.Start));
        EXPECT_EQ(toDo->DueDate(), msgFollowDay(row.Due));
        // A row without a reminder expects 0, so a reminder left behind fails as well as one moved
        // wrongly. Completing, for instance, has to remove the one on the 15th.
        EXPECT_EQ(msgFollowMinutes(toDo->Reminder().Time()),
                  row.ReminderDay ? msgFollowMinutes(msgFollowDay(row.ReminderDay) + msgFollowAt9) : 0);
        EXPECT_EQ(int(toDo->Completion()), row.Completion);
        EXPECT_EQ(toDo->Title(), QStringLiteral("Follow up: first"));
        // The banner follows every command.
        EXPECT_TRUE(window->FollowPan->isVisible());
    }
    // Clear deletes it for good and hides the banner.
    window->FolTodayCMIClick(fcClearFlag);
    // rowsOf() counts trashed rows too, so 0 means the to-do was deleted and not just moved to the
    // trash.
    EXPECT_EQ(rowsOf(msg1), 0);
    EXPECT_FALSE(window->FollowPan->isVisible());
}

TEST_F(MessageFollowUpTest, ANewFollowUpTakesTheMessagesTextAndCategory)
{
    const qint32 category = StoreTestCategory(fresh.get(), QStringLiteral("Clients"), 0x00FF00);
    // Written straight into the database, so it has to happen before the window loads the message.
    fresh->ExecWriteSQL(
        1, QStringLiteral("update MessageView set Category=%1 where idMessage=:P0").arg(category), msg2,
        false);
    const bool schedule = Settings::ToDos.ShowInSchedule;
    // The new to-do must take this setting over, which the last check looks at.
    Settings::ToDos.ShowInSchedule = false;
    TMessageForm *window = openOn(msg2, 16);
    ASSERT_NE(window, nullptr);
    window->FolTodayCMIClick(fcTomorrow);
    // Put back before the checks on the result, as a failed ASSERT would leave the test at once.
    Settings::ToDos.ShowInSchedule = schedule;
    auto list = followUps(msg2);
    ASSERT_EQ(list->Count(), 1);
    TToDo *toDo = list->Get(0);
    EXPECT_TRUE(toDo->Text().contains(QStringLiteral("The body of the message second.")))
        << toDo->Text().toStdString();
    EXPECT_EQ(toDo->Category().idCategory(), category);
    EXPECT_FALSE(toDo->ShowInSchedule());
}

TEST_F(MessageFollowUpTest, ClearWithoutAFollowUpChangesNothing)
{
    TMessageForm *window = openOn(msg3, 16);
    ASSERT_NE(window, nullptr);
    emit window->FollowUpMenu()->aboutToShow();
    QAction *clear = window->FollowUpMenu()->findChild<QAction *>(QStringLiteral("ClearFlagMI"));
    ASSERT_NE(clear, nullptr);
    EXPECT_FALSE(clear->isEnabled());
    // Called directly, past the disabled item, so the command itself has to cope with a message
    // that has no follow-up.
    window->FolTodayCMIClick(fcClearFlag);
    EXPECT_EQ(rowsOf(msg3), 0);
    EXPECT_FALSE(window->FollowPan->isVisible());
    // With one it is offered; the tick follows its due date.
    window->FolTodayCMIClick(fcTomorrow);
    // Opened again, because enabled states and ticks are those of the last opening.
    emit window->FollowUpMenu()->aboutToShow();
    EXPECT_TRUE(clear->isEnabled());
    // Due on the 17th with today at the 16th, so "Tomorrow" carries the tick.
    EXPECT_TRUE(window->FollowUpMenu()->findChild<QAction *>(QStringLiteral("FolTomorMI"))->isChecked());
}

TEST_F(MessageFollowUpTest, TheDialogStartsFromTheFollowUpAndItsAnswerIsStored)
{
    TMessageForm *window = openOn(msg1, 16);
    ASSERT_NE(window, nullptr);
    // Stands in for the dialog: it notes the values it was started with in the Asked fields and
    // answers with these. Until Accept is set, the answer is Cancel.
    followuptest::TFollowUpDialogAnswer dialog{.Flag = QStringLiteral("Review"),
                                               .Start = msgFollowDay(21),
                                               .Due = msgFollowDay(23),
                                               .Reminder = msgFollowDay(22) + msgFollowAt9};
    window->AskFollowUp = dialog.Hook();
    // Without a follow-up: the defaults; Cancel stores nothing.
    ASSERT_TRUE(runItem(window, "FolCustMI"));
    EXPECT_EQ(dialog.Asked, 1);
    EXPECT_EQ(dialog.AskedFlag, QStringLiteral("Follow up"));
    // With nothing stored, the dialog proposes today for both dates and no reminder.
    EXPECT_EQ(dialog.AskedStart, msgFollowDay(16));
    EXPECT_EQ(dialog.AskedDue, msgFollowDay(16));
    EXPECT_EQ(dialog.AskedReminder, 0);
    EXPECT_EQ(rowsOf(msg1), 0);

    // Set reminder on one without a reminder: the due day at the end of the working day.
    window->FolTodayCMIClick(fcTomorrow);
    // Opens the same dialog as the custom item, but proposes a reminder where none is set.
    ASSERT_TRUE(runItem(window, "FolSetRemMI"));
    EXPECT_EQ(dialog.Asked, 2);
    EXPECT_EQ(dialog.AskedStart, msgFollowDay(17));
    EXPECT_EQ(dialog.AskedDue, msgFollowDay(17));
    // The due day, the 17th, at the 17:30 that SetUp fixed.
    EXPECT_EQ(msgFollowMinutes(dialog.AskedReminder),
              msgFollowMinutes(msgFollowDay(17) + qrvl::EncodeTime(17, 30)));

    // A title without its link part offers the default flag text; OK stores the answer.
    {
        // The scope ends this list before the next command, so the later check works with one
        // loaded after it.
        auto list = followUps(msg1);
        ASSERT_EQ(list->Count(), 1);
        list->Get(0)->SetTitleHTML(QStringLiteral("Call Bob"));
        list->Get(0)->Store(false);
    }
    dialog.Accept = true;
    ASSERT_TRUE(runItem(window, "FolCustMI"));
    EXPECT_EQ(dialog.Asked, 3);
    EXPECT_EQ(dialog.AskedFlag, QStringLiteral("Follow up"));
    // Loaded after the dialog's answer was stored; an earlier list would hold the old values.
    auto list = followUps(msg1);
    ASSERT_EQ(list->Count(), 1);
    TToDo *toDo = list->Get(0);
    QString flag;
    // The flag text can be taken from the title again, so storing the answer has restored the form
    // that "Call Bob" had lost.
    ASSERT_TRUE(FollowUpFlagTextOfTitle(toDo->TitleHTML(), flag));
    EXPECT_EQ(flag, QStringLiteral("Review"));
    EXPECT_EQ(toDo->StartTime(), msgFollowDay(21));
    EXPECT_EQ(toDo->DueDate(), msgFollowDay(23));
    // The dialog's reminder is the one chosen, not moved along with the new due date.
    EXPECT_EQ(msgFollowMinutes(toDo->Reminder().Time()), msgFollowMinutes(msgFollowDay(22) + msgFollowAt9));

    // Next time the dialog starts from the stored flag text, dates and reminder.
    dialog.Accept = false;
    // Cancelled again: only the starting values matter here.
    ASSERT_TRUE(runItem(window, "FolSetRemMI"));
    EXPECT_EQ(dialog.AskedFlag, QStringLiteral("Review"));
    EXPECT_EQ(dialog.AskedStart, msgFollowDay(21));
    EXPECT_EQ(dialog.AskedDue, msgFollowDay(23));
    EXPECT_EQ(msgFollowMinutes(dialog.AskedReminder), msgFollowMinutes(msgFollowDay(22) + msgFollowAt9));
}

TEST_F(MessageFollowUpTest, ASubjectWithMarkupStaysTextInTheTitle)
{
    TMailAccount *a = accounts->FindAccount(idA);
    ASSERT_NE(a, nullptr);
    // The tags and the ampersand would vanish or change in the title if the subject were put into
    // its HTML unescaped.
    const qint64 odd = storedMessage(*a, work, QStringLiteral("<b>R&D</b>"), false);
    TMessageForm *window = openOn(odd, 16);
    ASSERT_NE(window, nullptr);
    window->FolTodayCMIClick(fcToday);
    auto list = followUps(odd);
    ASSERT_EQ(list->Count(), 1);
    // Read as plain text, the title shows the subject's characters exactly as they were typed.
    EXPECT_EQ(list->Get(0)->Title(), QStringLiteral("Follow up: <b>R&D</b>"));
    QString flag;
    // The subject's own markup must not confuse the split between flag text and linked subject.
    ASSERT_TRUE(FollowUpFlagTextOfTitle(list->Get(0)->TitleHTML(), flag));
    EXPECT_EQ(flag, QStringLiteral("Follow up"));
    ASSERT_TRUE(window->FollowPan->isVisible());
    // The banner shows the flag text and a full stop, with nothing of the subject slipped in
    // between.
    EXPECT_TRUE(window->FollowPan->FollowLab->text().startsWith(QStringLiteral("Follow up.")))
        << window->FollowPan->FollowLab->text().toStdString();
}

TEST_F(MessageFollowUpTest, TheButtonsBarOpensTheSubmenuAndTodayFlagsTheMessage)
{
    TMessageForm *window = openOn(msg2, 16);
    ASSERT_NE(window, nullptr);
    QMenu *menu = window->FollowUpMenu();
    // The tests and runItem() reach the menu and its items by object name, so these names are part
    // of what the window has to keep.
    EXPECT_EQ(menu->objectName(), QStringLiteral("FollowUpSMI"));
    EXPECT_EQ(menu->title(), QStringLiteral("Follow-up"));
    // The same submenu in the Edit menu and behind the banner's button.
    EXPECT_TRUE(window->EditMenu->actions().contains(menu->menuAction()));
    // One menu object serves all places, so its items and their states can't differ between them.
    EXPECT_EQ(window->FollowPan->FollowBtn->menu(), menu);
    QAction *item = window->ButtonsTB->findChild<QAction *>(QStringLiteral("FollowUpTBI"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    // The tool bar makes its own button for the action; the mouse needs that widget, not the
    // action.
    QWidget *button = window->ButtonsTB->widgetForAction(item);
    ASSERT_TRUE(button && button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    // The click returns before the menu has to be on screen.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return menu->isVisible(); }));
    qrvltest::saveScreenshot(menu, QStringLiteral("message_follow_up_menu"));
    QAction *today = menu->findChild<QAction *>(QStringLiteral("FolTodayMI"));
    ASSERT_NE(today, nullptr);
    // A real click on the item, where the other tests trigger the action directly.
    ASSERT_TRUE(followuptest::ClickMenuItem(menu, today));
    // The menu must be closed before the window is photographed with its banner.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !menu->isVisible(); }));
    auto list = followUps(msg2);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Get(0)->DueDate(), msgFollowDay(16));
    ASSERT_TRUE(window->FollowPan->isVisible());
    qrvltest::saveScreenshot(window, QStringLiteral("message_follow_up_banner"));
}

TEST_F(MessageFollowUpTest, AChangeOfLanguageReachesTheSubmenuAndItsButton)
{
    TMessageForm *window = openOn(msg2, 16);
    ASSERT_NE(window, nullptr);
    QMenu *menu = window->FollowUpMenu();
    QAction *button = window->ButtonsTB->findChild<QAction *>(QStringLiteral("FollowUpTBI"));
    QAction *today = menu->findChild<QAction *>(QStringLiteral("FolTodayMI"));
    ASSERT_TRUE(button && today);
    // Reads the three texts anew at each call, so the same expression serves before and after each
    // change.
    const auto texts = [&] { return QStringList{menu->title(), button->text(), today->text()}; };
    const QStringList english = texts();
    ASSERT_EQ(english.at(0), QStringLiteral("Follow-up"));
    // Without any language file every text is empty.
    ResetLanguages();
    // The window doesn't learn of the change by itself in this test; it is told, and must then
    // pass it on to the submenu and the button.
    window->LanguageChanged();
    EXPECT_EQ(texts(), (QStringList{QString(), QString(), QString()}));
    // Brings the English texts back before the window is told a second time.
    EnglishTexts again;
    window->LanguageChanged();
    EXPECT_EQ(texts(), english);
}

TEST_F(MessageFollowUpTest, AMessageFromAStreamHasNoFollowUps)
{
    // QBuffer works on this array through a pointer, so the array has to outlive the stream.
    QByteArray source("From: a@example.org\r\nTo: b@example.org\r\nSubject: Loose\r\n\r\nText.\r\n");
    QBuffer stream(&source);
    stream.open(QIODevice::ReadOnly);
    const QList<TMessageForm *> before = openWindows();
    ShowMessageWindowFromStream(fresh.get(), stream);
    const QList<TMessageForm *> opened = newWindows(before, 1);
    ASSERT_EQ(opened.size(), 1);
    TMessageForm *window = opened.front();
    QAction *item = window->ButtonsTB->findChild<QAction *>(QStringLiteral("FollowUpTBI"));
    ASSERT_NE(item, nullptr);
    // The message isn't stored, so there is no id that a to-do could refer to.
    EXPECT_FALSE(item->isEnabled());
    emit window->FollowUpMenu()->aboutToShow();
    // The loop covers each entry of the submenu; separators are left out, as they may count as
    // enabled.
    for (QAction *entry : window->FollowUpMenu()->actions())
        EXPECT_FALSE(entry->isEnabled() && !entry->isSeparator()) << entry->objectName().toStdString();
    // Counts the follow-ups of all messages, since this one has no id to ask for. A to-do stored
    // under any id would raise the number.
    const int before2 = readInt(QStringLiteral("select count(*) from ToDoEditView where FollowUpID<>:P0"), 0);
    // Goes past the disabled items to show that the command refuses by itself.
    window->FolTodayCMIClick(fcToday);
    EXPECT_EQ(readInt(QStringLiteral("select count(*) from ToDoEditView where FollowUpID<>:P0"), 0), before2);
    EXPECT_FALSE(window->FollowPan->isVisible());
    window->close();
}

} // namespace
