// Follow-up flags of messages on a real database with an injected day: the commands of the
// follow-up submenus on the selected messages, the to-dos they store, the dialog, the banner over
// the preview and the submenus as a user opens them.

#include "tests/common/screenshot.h"
#include "tests/modules/mail/companions/companion_fixture.h"
#include "tests/modules/mail/companions/follow_up_helpers.h"

#include "app/tagtext/text_tags.h"
#include "app/utils/date_texts.h"
#include "items/modules/reminders.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "modules/mail/core/companion_hooks.h"
#include "modules/mail/core/follow_up_logic.h"
#include "modules/mail/core/message_fields.h"
#include "modules/mail/follow_dialog.h"
#include "modules/mail/follow_up_banner.h"
#include "modules/mail/message_card_delegate.h"
#include "modules/mail/message_preview_pane.h"
#include "ui/common/time_combo.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

using namespace MailFollowUp;

namespace mailviewtest {
namespace {

// 2026-12-14 is a Monday.
TDateTime followDay(int Day)
{
    // Day is a day of December 2026, and the result is midnight at its start, so times are added
    // to it as fractions. The days the tests use fall as 14 Monday, 16 Wednesday, 18 Friday, 19
    // Saturday, 21 Monday and 25 Friday, and the week commands depend on these weekdays.
    return qrvl::EncodeDate(2026, 12, Day);
}

// 17 hours as a fraction of a day, to be added to a followDay(). The tests expect it wherever the
// end of the working day is offered as a reminder time.
const TDateTime followAt17 = qrvl::EncodeTime(17, 0);

// Reminder times compared to the minute: the time field and the settings count minutes.
qint64 followMinutes(TDateTime Value)
{
    // A day has 1440 minutes, so 17:00 alone gives 1020. Rounding to the nearest minute, not
    // cutting off, keeps a value a hair under the minute from comparing as the minute before.
    return std::llround(Value * 1440);
}

// Runs each case against the mail window with a fixed day and fixed date formats. A case drives
// the window through run() or real clicks, then reads the outcome from three places that must
// agree: the stored to-dos, the value in the message list and the banner.
class FollowUpTest : public CompanionTest
{
protected:
    void SetUp() override
    {
        CompanionTest::SetUp();
        // DisplayFormats is shared by the whole program, so it is saved here before the next lines
        // change it and is put back in TearDown. The banner cases compare complete texts with
        // dates in them and would fail under another format.
        m_formats = DisplayFormats;
        DisplayFormats.LongDateFormat = QStringLiteral("yyyy-MM-dd");
        DisplayFormats.ShortTimeFormat = QStringLiteral("HH:mm");
    }
    void TearDown() override
    {
        // The hook outlives a test, and the one set by the advanced reminder case refers to that
        // test's local variables. Left in place it would be called with dead references, and its
        // presence would also change whether the dialog enables its advanced button.
        MailCompanionHooks().EditReminderAdvanced = nullptr;
        DisplayFormats = m_formats;
        CompanionTest::TearDown();
    }

    // The window on folder Work with the day injected.
    void openOn(int Day)
    {
        open();
        // A failed ASSERT leaves only this helper, not the test that called it. The test then runs
        // on without the injected day, so the first failure reported is the one to look at.
        ASSERT_TRUE(focusFolder(work));
        setDay(Day);
    }
    void setDay(int Day)
    {
        // 0.4 of a day is 09:36. The expected dates are whole days, so a command that stored the
        // current moment instead of its date would fail the comparisons.
        form->FollowUpToday = [Day] { return followDay(Day) + 0.4; };
    }
    // The follow-up to-dos of a message as stored.
    std::unique_ptr<TToDoList> followUps(qint64 idMessage)
    {
        // A new list is loaded on each call, so a test sees what was stored and not an object
        // changed only in memory. A list taken before a command does not show what the command did
        // and has to be loaded again.
        auto list = std::make_unique<TToDoList>(fresh.get(), false);
        list->LoadFollowUpFor(idMessage);
        return list;
    }
    // Null stands for none and for more than one, so a single null check catches both a follow-up
    // that was not made and a duplicate. The pointer comes out of the list: keep the list in a
    // variable while using it, or finish with it in the same expression.
    TToDo *only(TToDoList &List) { return List.Count() == 1 ? List.Get(0) : nullptr; }
    // Every row of the message's follow-ups, the trashed ones too.
    int rowsOf(qint64 idMessage)
    {
        return readInt(QStringLiteral("select count(*) from ToDoEditView where FollowUpID=:P0"), idMessage);
    }
    // Replaces the selection with Ids and then gives the command as the menu items do.
    // FolTodayCMIClick takes any of the follow-up commands, not just today. The selection stays as
    // set here for the steps that follow.
    void run(const std::vector<qint64> &Ids, TFollowUpCommand Command)
    {
        selectMessages(Ids);
        form->FolTodayCMIClick(Command);
    }
    bool shown(qint64 idMessage)
    {
        form->MessagesVT->setCurrentIndex(form->MessageModel->indexOf(listed(idMessage)));
        // The preview need not have changed when the current row does, so this waits until it
        // reports the message. False means it did not get there in time, and checks of the banner
        // would then look at the previous message.
        return qrvltest::waitUntil([&] { return form->PreviewPane->ShownMessageId() == idMessage; });
    }
    QString flagTextOf(TToDo &ToDo)
    {
        QString flag;
        return FollowUpFlagTextOfTitle(ToDo.TitleHTML(), flag) ? flag : QStringLiteral("<no link part>");
    }

    TDisplayFormats m_formats;
};

TEST_F(FollowUpTest, CompleteWithoutAFollowUpMakesACompletedOneOfToday)
{
    openOn(16);
    run({msg1}, fcComplete);
    auto list = followUps(msg1);
    TToDo *toDo = only(*list);
    ASSERT_NE(toDo, nullptr);
    EXPECT_EQ(toDo->FollowUpID(), msg1);
    EXPECT_EQ(toDo->StartTime(), followDay(16));
    EXPECT_EQ(toDo->DueDate(), followDay(16));
    EXPECT_EQ(toDo->Completion(), 100);
    EXPECT_NE(toDo->Completed(), 0);
    EXPECT_EQ(toDo->Title(), QStringLiteral("Follow up: first"));
    EXPECT_TRUE(toDo->Text().contains(QStringLiteral("The body of the message first.")))
        << toDo->Text().toStdString();
    // The list shows the new value at once.
    EXPECT_EQ(listed(msg1)->FollowUp(), 100);
    // The command must stay with the selected message; msg2 was not selected and gets nothing.
    EXPECT_EQ(followUps(msg2)->Count(), 0);
}

TEST_F(FollowUpTest, TodayOnACompletedOneReopensIt)
{
    openOn(14);
    run({msg1}, fcComplete);
    ASSERT_EQ(listed(msg1)->FollowUp(), 100);
    // The day moves from 14 to 17 between the two commands, so dates left over from the completed
    // follow-up cannot pass for those of the new day.
    setDay(17);
    run({msg1}, fcToday);
    auto list = followUps(msg1);
    TToDo *toDo = only(*list);
    ASSERT_NE(toDo, nullptr);
    EXPECT_EQ(toDo->Completion(), 0);
    EXPECT_EQ(toDo->Completed(), 0);
    EXPECT_EQ(toDo->StartTime(), followDay(17));
    EXPECT_EQ(toDo->DueDate(), followDay(17));
    EXPECT_EQ(listed(msg1)->FollowUp(), 0);
    // Reopen touches nothing but the completion, and skips a message without a follow-up.
    run({msg1}, fcComplete);
    // msg2 has no follow-up. Unlike complete, which creates one where there is none, reopen must
    // leave it without a row.
    run({msg1, msg2}, fcReopen);
    list = followUps(msg1);
    ASSERT_NE(only(*list), nullptr);
    EXPECT_EQ(only(*list)->Completion(), 0);
    EXPECT_EQ(only(*list)->DueDate(), followDay(17));
    EXPECT_EQ(rowsOf(msg2), 0);
}

TEST_F(FollowUpTest, ThisWeekAndNextWeekDatesAndTheReminderKeepsItsDistance)
{
    openOn(14);
    run({msg1}, fcThisWeek);
    {
        auto list = followUps(msg1);
        TToDo *toDo = only(*list);
        ASSERT_NE(toDo, nullptr);
        // From Monday the 14th, this week means a start on Wednesday the 16th and the due date on
        // Friday the 18th.
        EXPECT_EQ(toDo->StartTime(), followDay(16));
        EXPECT_EQ(toDo->DueDate(), followDay(18));
        // A reminder two days before the due date.
        toDo->Reminder().SetTime(followDay(16) + followAt17);
        // The next command works from the stored to-do, so a reminder set only on this object
        // would be lost to it.
        toDo->Store(false);
    }
    setDay(17);
    run({msg1}, fcNextWeek);
    {
        auto list = followUps(msg1);
        TToDo *toDo = only(*list);
        ASSERT_NE(toDo, nullptr);
        EXPECT_EQ(toDo->StartTime(), followDay(21));
        EXPECT_EQ(toDo->DueDate(), followDay(25));
        // The due date moved from the 18th to the 25th, seven days, and the reminder goes with it
        // from the 16th to the 23rd. Its time of day, 17:00, stays.
        EXPECT_EQ(followMinutes(toDo->Reminder().Time()), followMinutes(followDay(23) + followAt17));
    }
    // On a Saturday this week leaves the dates of an existing one; a new one gets the day.
    setDay(19);
    run({msg1, msg2}, fcThisWeek);
    auto kept = followUps(msg1);
    ASSERT_NE(only(*kept), nullptr);
    EXPECT_EQ(only(*kept)->StartTime(), followDay(21));
    EXPECT_EQ(only(*kept)->DueDate(), followDay(25));
    EXPECT_EQ(followMinutes(only(*kept)->Reminder().Time()), followMinutes(followDay(23) + followAt17));
    auto fresh2 = followUps(msg2);
    ASSERT_NE(only(*fresh2), nullptr);
    EXPECT_EQ(only(*fresh2)->StartTime(), followDay(19));
    EXPECT_EQ(only(*fresh2)->DueDate(), followDay(19));
}

TEST_F(FollowUpTest, TwoSelectedAskOnceFromTheDefaultsAndTakeTheAnswer)
{
    openOn(16);
    // msg1 already has a follow-up of its own flag text and dates.
    run({msg1}, fcTomorrow);
    {
        auto list = followUps(msg1);
        ASSERT_NE(only(*list), nullptr);
        // Gives msg1 a flag text unlike the default. Its dates differ too, tomorrow being the
        // 17th, so the questions checked below show whether the dialog started from msg1 or from
        // the defaults.
        only(*list)->SetTitleHTML(
            FollowUpTitle(QStringLiteral("Call"), listed(msg1)->Link(), QStringLiteral("first")));
        only(*list)->Store(false);
    }
    // Accept is left at false, so the first question is answered with Cancel. The hook refers to
    // this object and does not copy it: changing dialog.Accept later changes the next answer with
    // no new Hook().
    followuptest::TFollowUpDialogAnswer dialog{.Flag = QStringLiteral("Review"),
                                               .Start = followDay(21),
                                               .Due = followDay(23),
                                               .Reminder = followDay(22) + qrvl::EncodeTime(9, 0)};
    form->AskFollowUp = dialog.Hook();
    // Cancel changes nothing.
    run({msg1, msg2}, fcCustom);
    EXPECT_EQ(dialog.Asked, 1);
    EXPECT_EQ(rowsOf(msg2), 0);
    EXPECT_EQ(flagTextOf(*only(*followUps(msg1))), QStringLiteral("Call"));

    dialog.Accept = true;
    run({msg1, msg2}, fcCustom);
    // One more question for two messages: the dialog is asked once for the selection, and its
    // answer goes to each message in the loop below.
    EXPECT_EQ(dialog.Asked, 2);
    EXPECT_EQ(dialog.AskedFlag, QStringLiteral("Follow up"));
    // The 16th is the injected day. msg1's own start and due date, the 17th, must not appear,
    // since the two messages do not share one follow-up to start from.
    EXPECT_EQ(dialog.AskedStart, followDay(16));
    EXPECT_EQ(dialog.AskedDue, followDay(16));
    EXPECT_EQ(dialog.AskedReminder, 0);
    for (qint64 id : {msg1, msg2}) {
        auto list = followUps(id);
        TToDo *toDo = only(*list);
        ASSERT_NE(toDo, nullptr) << id;
        EXPECT_EQ(flagTextOf(*toDo), QStringLiteral("Review")) << id;
        EXPECT_EQ(toDo->StartTime(), followDay(21)) << id;
        EXPECT_EQ(toDo->DueDate(), followDay(23)) << id;
        EXPECT_EQ(followMinutes(toDo->Reminder().Time()),
                  followMinutes(followDay(22) + qrvl::EncodeTime(9, 0)))
            << id;
    }

    // One message with one follow-up: the dialog starts from it; set reminder gives a reminder
    // without a time the due date at the end of the working day.
    {
        auto list = followUps(msg2);
        // A time of 0 means no reminder. It has to be stored, because the window reads the
        // follow-up afresh for the question.
        only(*list)->Reminder().SetTime(0);
        only(*list)->Store(false);
    }
    // Only what the dialog is asked matters from here on, so Cancel keeps the answer from being
    // stored.
    dialog.Accept = false;
    run({msg2}, fcSetReminder);
    EXPECT_EQ(dialog.Asked, 3);
    EXPECT_EQ(dialog.AskedFlag, QStringLiteral("Review"));
    EXPECT_EQ(dialog.AskedStart, followDay(21));
    EXPECT_EQ(dialog.AskedDue, followDay(23));
    EXPECT_EQ(followMinutes(dialog.AskedReminder), followMinutes(followDay(23) + followAt17));
}

TEST_F(FollowUpTest, ClearFlagDeletesOutrightAndSkipsMessagesWithout)
{
    openOn(16);
    run({msg1, msg3}, fcToday);
    ASSERT_EQ(rowsOf(msg1), 1);
    // The clear item: enabled for a selection of more than one, else only when the focused message
    // has a follow-up.
    QMenu *menu = form->FollowUpMenu(true);
    QAction *clear = menu->findChild<QAction *>(QStringLiteral("ClearFlagCMI"));
    ASSERT_NE(clear, nullptr);
    selectMessages({msg2});
    form->FollowUpSMIPopup(menu);
    EXPECT_FALSE(clear->isEnabled());
    selectMessages({msg1});
    form->FollowUpSMIPopup(menu);
    EXPECT_TRUE(clear->isEnabled());
    // msg2 has no follow-up, so here the size of the selection is what enables the item. This
    // selection is also the one the clear command below works on.
    selectMessages({msg2, msg1}, msg2);
    form->FollowUpSMIPopup(menu);
    EXPECT_TRUE(clear->isEnabled());

    form->FolTodayCMIClick(fcClearFlag);
    EXPECT_EQ(rowsOf(msg1), 0);
    EXPECT_EQ(rowsOf(msg2), 0);
    // msg3 has a follow-up but is not in the selection, so it keeps its row.
    EXPECT_EQ(rowsOf(msg3), 1);
    // -2 is the list's value for a message without a follow-up. 0 cannot serve for that, as it is
    // the value of an open follow-up with nothing done; 100 is a completed one.
    EXPECT_EQ(listed(msg1)->FollowUp(), -2);
    // The list's value of an open follow-up is its to-do's completion.
    EXPECT_EQ(listed(msg3)->FollowUp(), only(*followUps(msg3))->Completion());
    EXPECT_NE(listed(msg3)->FollowUp(), -2);
}

TEST_F(FollowUpTest, TheFollowUpCellFlagsCompletesAndReopens)
{
    openOn(16);
    int column = -1;
    // Looks the column up by its field, so the test does not depend on the order of the columns.
    // If no column shows the field, -1 remains and the next check ends the test.
    for (int c = 0; c < form->MessageModel->columnCount(); ++c)
        if (form->MessageModel->fieldOf(c) == MailView::mfFollowUp)
            column = c;
    ASSERT_GE(column, 0);
    selectMessages({msg2});
    form->MessagesVT->setCurrentIndex(form->MessageModel->indexOf(listed(msg2)));
    // Looks the row up again for each click, because an index kept from before a command may no
    // longer be good once the list has changed. Gives back the list's value after the click.
    const auto click = [&] {
        form->MessagesVTClick(form->MessageModel->indexOf(listed(msg2)).siblingAtColumn(column));
        return listed(msg2)->FollowUp();
    };
    const int open = click();
    EXPECT_NE(open, -2);
    EXPECT_NE(open, 100);
    EXPECT_EQ(only(*followUps(msg2))->DueDate(), followDay(16));
    EXPECT_EQ(click(), 100);
    EXPECT_EQ(click(), 0);
    // Three clicks went from none to open, to completed and back to open, all on the same to-do. A
    // click on the cell neither removes the follow-up nor adds a second.
    EXPECT_EQ(followUps(msg2)->Count(), 1);

    // A card's follow-up picture acts on its own message, whatever was selected.
    form->CardIconClick(TCardIcon::FollowUp, listed(msg3));
    EXPECT_EQ(only(*followUps(msg3))->DueDate(), followDay(16));
    form->CardIconClick(TCardIcon::FollowUp, listed(msg3));
    EXPECT_EQ(listed(msg3)->FollowUp(), 100);
    EXPECT_EQ(listed(msg2)->FollowUp(), 0);
}

TEST_F(FollowUpTest, BannerTellsAnOpenAndACompletedFollowUp)
{
    openOn(14);
    ASSERT_TRUE(shown(msg1));
    EXPECT_FALSE(form->FollowPan->isVisible());
    // The banner's button and the toolbar's item open the toolbar's submenu.
    EXPECT_EQ(form->FollowPan->FollowBtn->menu(), form->FollowUpMenu(false));
    EXPECT_EQ(form->FollowUpMenu(false)->objectName(), QStringLiteral("FollowUpSMI"));
    EXPECT_TRUE(bool(form->ListCommands.FollowUp));
    EXPECT_FALSE(form->FollowPan->FollowBtn->accessibleName().isEmpty());
    selectMessages({msg1});
    // Leaves the flag text alone, so the banner below must start with the default the dialog was
    // given.
    form->AskFollowUp = [](QString &, TDateTime &Start, TDateTime &Due, TReminder &Reminder) {
        Start = followDay(15);
        Due = followDay(18);
        Reminder.SetTime(followDay(16) + followAt17);
        return true;
    };
    form->FolTodayCMIClick(fcSetReminder);
    ASSERT_TRUE(form->FollowPan->isVisible());
    EXPECT_EQ(form->FollowPan->FollowLab->text(),
              QStringLiteral("Follow up.  Starts 2026-12-15.  Due 2026-12-18.  Reminder: 2026-12-16 17:00."));
    EXPECT_FALSE(form->FollowPan->Completed());
    EXPECT_GT(form->FollowPan->FollowLab->mapTo(form->PreviewPane, QPoint()).y(),
              form->PreviewPane->Subject()->mapTo(form->PreviewPane, QPoint()).y());
    qrvltest::saveScreenshot(form->PreviewPane, QStringLiteral("mail_follow_up_banner"));

    run({msg1}, fcComplete);
    const QString done = form->FollowPan->FollowLab->text();
    EXPECT_TRUE(done.startsWith(QStringLiteral("Follow up.  Completed on "))) << done.toStdString();
    // The expected date is taken from the stored to-do and not from followDay(), so the check
    // holds whatever moment the completion was stamped with.
    EXPECT_TRUE(
        done.contains(FormatDateTimePicture(ProgramLongDateFormat(), only(*followUps(msg1))->Completed())))
        << done.toStdString();
    EXPECT_TRUE(form->FollowPan->Completed());

    // Another message without one hides the banner; the flag cleared hides it too.
    ASSERT_TRUE(shown(msg2));
    EXPECT_FALSE(form->FollowPan->isVisible());
    ASSERT_TRUE(shown(msg1));
    EXPECT_TRUE(form->FollowPan->isVisible());
    run({msg1}, fcClearFlag);
    EXPECT_FALSE(form->FollowPan->isVisible());
}

TEST_F(FollowUpTest, SubjectWithMarkupStaysTextInTheTitle)
{
    TMailAccount *a = accounts->FindAccount(idA);
    ASSERT_NE(a, nullptr);
    // Stored before the window opens, so that the message is in the list when the folder is
    // loaded.
    const qint64 odd = storedMessage(*a, work, QStringLiteral("<b>& co"), false);
    openOn(16);
    ASSERT_NE(listed(odd), nullptr);
    run({odd}, fcToday);
    auto list = followUps(odd);
    TToDo *toDo = only(*list);
    ASSERT_NE(toDo, nullptr);
    EXPECT_EQ(toDo->Title(), QStringLiteral("Follow up: <b>& co"));
    TTagsList tags;
    tags.SetTagText(toDo->TitleHTML());
    ASSERT_EQ(tags.Count(), 1);
    // Had the subject gone into the title as markup, its <b> would have turned into a bold part.
    // The plain title above would then also lack those characters.
    for (const TTag &tag : tags[0])
        EXPECT_FALSE(tag.Style & fsBold);
    EXPECT_EQ(tags[0].Last().URL, listed(odd)->Link());
    EXPECT_EQ(flagTextOf(*toDo), QStringLiteral("Follow up"));
    ASSERT_TRUE(shown(odd));
    EXPECT_EQ(form->FollowPan->FollowLab->text(),
              QStringLiteral("Follow up.  Starts 2026-12-16.  Due 2026-12-16."));
}

// The user focuses a message with the mouse, opens the list's menu, its follow-up submenu, and
// clicks "next week"; opened again, the submenu checks that item.
TEST_F(FollowUpTest, NextWeekChosenFromTheListMenu)
{
    openOn(16);
    QWidget *viewport = form->MessagesVT->viewport();
    const QRect row = form->MessagesVT->visualRect(form->MessageModel->indexOf(listed(msg2)));
    ASSERT_TRUE(row.isValid());
    QTest::mouseClick(viewport, Qt::LeftButton, {}, row.center());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->FocusedMessage() == listed(msg2); }));

    QMenu *menu = form->MessagesPM();
    // popup() returns at once, which lets the test go on and click; exec() would not return until
    // the menu closed.
    menu->popup(viewport->mapToGlobal(row.center()));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return menu->isVisible(); }));
    // Direct children only, so an action of the same name deeper in a submenu cannot be taken for
    // the menu's own entry.
    QAction *entry = menu->findChild<QAction *>(QStringLiteral("FollowUpCSMI"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isVisible() && entry->isEnabled());
    ASSERT_EQ(entry->menu(), form->FollowUpMenu(true));
    QMenu *submenu = entry->menu();
    ASSERT_TRUE(followuptest::ClickMenuItem(menu, entry));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return submenu->isVisible(); }));
    QAction *nextWeek = submenu->findChild<QAction *>(QStringLiteral("FolNextWCMI"));
    ASSERT_NE(nextWeek, nullptr);
    EXPECT_FALSE(nextWeek->isChecked());
    ASSERT_TRUE(followuptest::ClickMenuItem(submenu, nextWeek));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !menu->isVisible() && !submenu->isVisible(); }));

    auto list = followUps(msg2);
    TToDo *toDo = only(*list);
    ASSERT_NE(toDo, nullptr);
    EXPECT_EQ(toDo->StartTime(), followDay(21));
    EXPECT_EQ(toDo->DueDate(), followDay(25));
    EXPECT_EQ(listed(msg2)->FollowUp(), toDo->Completion());
    EXPECT_NE(listed(msg2)->FollowUp(), -2);

    // The check marks as the submenu opens: next week, and after a due date three weeks ahead custom.
    emit submenu->aboutToShow();
    QStringList checked;
    for (QAction *action : submenu->actions())
        if (action->isChecked())
            checked << action->objectName();
    EXPECT_EQ(checked, QStringList{QStringLiteral("FolNextWCMI")});
    toDo->SetStartTime(0);
    // Three weeks after the 16th, a date that none of the fixed choices gives, so custom is the
    // item left to check. It must be stored for the submenu to see it.
    toDo->SetDueDate(qrvl::EncodeDate(2027, 1, 6));
    toDo->Store(false);
    emit submenu->aboutToShow();
    EXPECT_TRUE(submenu->findChild<QAction *>(QStringLiteral("FolCustCMI"))->isChecked());
    EXPECT_FALSE(nextWeek->isChecked());
}

// The toolbar's item opens the submenu under its button; "today" chosen there flags the message.
TEST_F(FollowUpTest, TodayChosenFromTheToolbar)
{
    openOn(16);
    selectMessages({msg3});
    form->MessagesVT->setCurrentIndex(form->MessageModel->indexOf(listed(msg3)));
    QAction *item = form->TopTB->findChild<QAction *>(QStringLiteral("FollowUpTBI"));
    ASSERT_NE(item, nullptr);
    form->UpdateToolbarStates();
    ASSERT_TRUE(item->isEnabled());
    QWidget *button = form->TopTB->widgetForAction(item);
    ASSERT_TRUE(button && button->isVisible());
    QMenu *submenu = form->FollowUpMenu(false);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return submenu->isVisible(); }));
    EXPECT_EQ(submenu->geometry().left(), button->mapToGlobal(QPoint()).x());
    // One pixel of overlap with the button's lower edge is allowed.
    EXPECT_GE(submenu->geometry().top(), button->mapToGlobal(QPoint(0, button->height())).y() - 1);
    QAction *today = submenu->findChild<QAction *>(QStringLiteral("FolTodayMI"));
    ASSERT_NE(today, nullptr);
    ASSERT_TRUE(followuptest::ClickMenuItem(submenu, today));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !submenu->isVisible(); }));
    auto list = followUps(msg3);
    ASSERT_NE(only(*list), nullptr);
    EXPECT_EQ(only(*list)->DueDate(), followDay(16));
}

TEST_F(FollowUpTest, DialogDatesReminderAndKeys)
{
    TFollowForm dialog;
    TReminder reminder(nullptr);
    dialog.Prepare(QString(), followDay(14), followDay(18), reminder, followDay(16));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.FlagToCB->currentText(), QStringLiteral("Follow up"));
    EXPECT_EQ(dialog.FlagToCB->count(), 10);
    EXPECT_TRUE(dialog.StartCB->isChecked());
    EXPECT_EQ(dialog.StartDTP->date(), QDate(2026, 12, 14));
    EXPECT_TRUE(dialog.DueCB->isChecked());
    // No reminder yet: unchecked, the due date at the end of the working day offered.
    EXPECT_FALSE(dialog.ReminderCB->isChecked());
    EXPECT_FALSE(dialog.ReminderDateDTP->isEnabled());
    EXPECT_EQ(dialog.ReminderDateDTP->date(), QDate(2026, 12, 18));
    EXPECT_EQ(followMinutes(dialog.ReminderTimeDTP->Time()), 17 * 60);
    qrvltest::saveScreenshot(&dialog, QStringLiteral("mail_follow_up_dialog"));

    // The start moved after the due date takes it along.
    dialog.StartDTP->setDate(QDate(2026, 12, 21));
    // The due date was the 18th, before the new start on the 21st, so it moves up to the start.
    // The reminder date follows although the reminder is still unchecked.
    EXPECT_EQ(dialog.DueDTP->date(), QDate(2026, 12, 21));
    EXPECT_EQ(dialog.ReminderDateDTP->date(), QDate(2026, 12, 21));
    // The reminder two days before; the due date moved keeps that distance.
    QTest::mouseClick(dialog.ReminderCB, Qt::LeftButton);
    ASSERT_TRUE(dialog.ReminderCB->isChecked());
    EXPECT_TRUE(dialog.ReminderDateDTP->isEnabled());
    // No advanced editor is hooked in during this test, so the button stays disabled even with the
    // reminder checked. The next test sets the hook and finds it enabled.
    EXPECT_FALSE(dialog.RemAdvBtn->isEnabled());
    dialog.ReminderDateDTP->setDate(QDate(2026, 12, 19));
    dialog.DueDTP->setDate(QDate(2026, 12, 28));
    // Due on the 21st with the reminder on the 19th is a distance of two days, so a due date on
    // the 28th gives the 26th. The start on the 21st is still before the due date and is left
    // alone.
    EXPECT_EQ(dialog.ReminderDateDTP->date(), QDate(2026, 12, 26));
    EXPECT_EQ(dialog.StartDTP->date(), QDate(2026, 12, 21));
    // The due date before the start pulls the start back.
    dialog.DueDTP->setDate(QDate(2026, 12, 20));
    EXPECT_EQ(dialog.StartDTP->date(), QDate(2026, 12, 20));

    // Enter closes with OK, even from the flag text.
    dialog.FlagToCB->setFocus();
    dialog.FlagToCB->setEditText(QStringLiteral("Ask <Bob>"));
    QTest::keyClick(dialog.FlagToCB, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    QString flag;
    // -1 is a value the dialog does not give back, so a date that Result() failed to fill in shows
    // up.
    TDateTime start = -1, due = -1;
    TReminder out(nullptr);
    dialog.Result(flag, start, due, out);
    EXPECT_EQ(flag, QStringLiteral("Ask <Bob>"));
    EXPECT_EQ(start, followDay(20));
    EXPECT_EQ(due, followDay(20));
    // The due date was last moved to the 20th, and two days before that is the 18th. The time is
    // the 17:00 offered at the beginning, which nothing has changed.
    EXPECT_EQ(followMinutes(out.Time()), followMinutes(followDay(18) + followAt17));

    // Unchecking the due date unchecks the start: no dates at all.
    dialog.show();
    QTest::mouseClick(dialog.DueCB, Qt::LeftButton);
    EXPECT_FALSE(dialog.DueCB->isChecked());
    EXPECT_FALSE(dialog.StartCB->isChecked());
    EXPECT_FALSE(dialog.StartDTP->isEnabled());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Result() reads the fields whether the dialog was accepted or not, so acting only on OK is up
    // to the caller. Unchecked dates come back as 0.
    dialog.Result(flag, start, due, out);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(due, 0);
}

TEST_F(FollowUpTest, DialogAdvancedReminderThroughTheHook)
{
    int calls = 0;
    MailCompanionHooks().EditReminderAdvanced = [&](QWidget *, TReminder &Reminder) {
        ++calls;
        EXPECT_EQ(followMinutes(Reminder.Time()), followMinutes(followDay(17) + followAt17));
        Reminder.SetTime(followDay(15) + qrvl::EncodeTime(8, 30));
        Reminder.SetMessageText(QStringLiteral("call back"));
        return true;
    };
    TFollowForm dialog;
    TReminder reminder(nullptr);
    reminder.SetTime(followDay(17) + followAt17);
    dialog.Prepare(QStringLiteral("Call"), 0, followDay(18), reminder, followDay(16));
    EXPECT_FALSE(dialog.StartCB->isChecked());
    // A start of 0 leaves the box unchecked, yet the field still needs a date to offer: the day
    // passed last to Prepare().
    EXPECT_EQ(dialog.StartDTP->date(), QDate(2026, 12, 16));
    ASSERT_TRUE(dialog.ReminderCB->isChecked());
    ASSERT_TRUE(dialog.RemAdvBtn->isEnabled());
    dialog.show();
    QTest::mouseClick(dialog.RemAdvBtn, Qt::LeftButton);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(dialog.ReminderDateDTP->date(), QDate(2026, 12, 15));
    QString flag;
    TDateTime start = -1, due = -1;
    TReminder out(nullptr);
    dialog.Result(flag, start, due, out);
    EXPECT_EQ(flag, QStringLiteral("Call"));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(due, followDay(18));
    EXPECT_EQ(followMinutes(out.Time()), followMinutes(followDay(15) + qrvl::EncodeTime(8, 30)));
    // The text was set only inside the hook, so it has to travel with the reminder through the
    // dialog and not be rebuilt from the date and time fields.
    EXPECT_EQ(out.MessageText(), QStringLiteral("call back"));
    // The distance the advanced settings gave is kept when the due date moves.
    dialog.DueDTP->setDate(QDate(2026, 12, 25));
    // The hook put the reminder on the 15th, three days before the due date on the 18th, so the
    // 25th gives the 22nd. With the distance from before the hook, one day, it would be the 24th.
    EXPECT_EQ(dialog.ReminderDateDTP->date(), QDate(2026, 12, 22));
}

} // namespace
} // namespace mailviewtest
