// Meeting mail in the main window, wired as start-up wires it, reaching a real SMTP peer on
// 127.0.0.1: a meeting the user organizes, moved in the week view while another meeting is also
// selected, sends its update to its own participants alone, with the new start in an iCalendar
// request; deleting it sends them its cancellation. Both leave through the composer's send at once
// and the account's send run.

#include "tests/program/meeting_mail_fixture.h"

#include "controls/planner/day_planner.h"
#include "controls/planner/plan_source.h"
#include "items/modules/default_calendars.h"
#include "tests/items/modules/participant_rows.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "modules/calendar/tasks_table_view.h"
#include "ui/main/navigation_panel.h"

#include <QPushButton>
#include <QToolButton>
#include <QTest>

#include <cmath>

namespace {

// 2031-05-13 is a Tuesday.
const TDateTime meetingMailDay = qrvl::EncodeDate(2031, 5, 13);

// What Python's own mail parser reads in a message the peer took: the To addresses, the subject,
// and per text/calendar part its method parameter and its METHOD, DTSTART and UID lines.
const char *const meetingMailReader = R"(
import sys, email
from email import policy
from email.header import decode_header, make_header
from email.utils import getaddresses
m = email.message_from_bytes(sys.stdin.buffer.read(), policy=policy.compat32)
print('TO ' + ','.join(sorted(a.lower() for _, a in getaddresses(m.get_all('To', [])))))
print('SUBJECT ' + str(make_header(decode_header(m['Subject'] or ''))))
for p in m.walk():
    if p.get_content_type() == 'text/calendar':
        print('PART ' + str(p.get_param('method')))
        text = p.get_payload(decode=True).decode('utf-8').replace('\r\n ', '')
        for line in text.split('\r\n'):
            if line.split(':')[0].split(';')[0] in ('METHOD', 'DTSTART', 'UID'):
                print('ICS ' + line)
)";

// Creates meetings straight in the open program's database and reads back what the SMTP peer took,
// so the tests judge the mail as a recipient would get it.
class CalendarMeetingMailTest : public meetingmailtest::MeetingMailTest
{
protected:
    // An event the user organizes on the meeting day, From to To o'clock, with its participants.
    qint64 meeting(const QString &Title, int From, int To, const QList<QStringList> &People)
    {
        TTaskList list(&form->Database(), false);
        TTask *event = list.AddNew();
        event->SetTitle(Title);
        event->SetidCalendar(EnsureDefaultCalendar(form->Database(), 0, false));
        // The divisor has to be a floating-point number: 10 / 24.0 is 10 o'clock as part of a day,
        // while 10 / 24 would be 0, midnight.
        event->SetStartTime(meetingMailDay + From / 24.0);
        event->SetEndTime(meetingMailDay + To / 24.0);
        event->SetOrganizerName(QStringLiteral("Me Myself"));
        // The same address the messages are sent from. Updates are offered to the organizer of a
        // meeting, so with a foreign address here there would be no question and no mail.
        event->SetOrganizerEMail(QStringLiteral("me@example.org"));
        // A person is a name followed by an address. All are marked as invited and accepted, which
        // makes them receivers of notices; an empty list gives a plain event.
        for (const QStringList &person : People)
            AddTestParticipant(*event, person[0], person[1], tpsAccepted, true);
        event->Store(false);
        return event->idItem();
    }

    // Null as long as the view has not loaded the event, so the tests can poll it. They look the
    // item up again after a change instead of keeping the pointer, since a reload may replace it.
    TSPPlanItem *planItemOf(TTasksForm *Calendar, qint64 Id)
    {
        for (int i = 0; i < Calendar->TasksSource->Count(); ++i) {
            TSPPlanItem *item = Calendar->TasksSource->Items(i);
            const TBaseTask *event = Calendar->PlanItemEvent(item);
            if (event && event->idItem() == Id)
                return item;
        }
        return nullptr;
    }

    // The lines meetingMailReader prints for a message.
    static QStringList readMessage(const QByteArray &Message)
    {
        // The class name is required: this function hides the base's function of the same name,
        // and the call adds the script for that one to run.
        return MeetingMailTest::readMessage(Message, meetingMailReader);
    }
    // The start as an iCalendar UTC date-time.
    static QString utcStamp(TDateTime Local)
    {
        // Converted from the machine's own time zone, so the expected text holds wherever the test
        // runs: at two hours ahead of UTC, 13:00 on 13 May 2031 gives 20310513T110000Z. The quotes
        // keep T and Z as plain letters.
        return qrvl::DateTimeToQDateTime(Local).toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    }
};

// The two meetings share no participant, so the envelope alone shows whose meeting a message
// belongs to. The deletion builds on the moved meeting and is expected to be message 2.
TEST_F(CalendarMeetingMailTest, MovedMeetingMailsItsUpdateAndDeletedItsCancellation)
{
    form->resize(1200, 800);
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    // An assertion that fails inside a helper ends the helper alone; this wrapper ends the test
    // too, which could send nothing without the account.
    ASSERT_NO_FATAL_FAILURE(makeAccount());
    const qint64 budget = meeting(QStringLiteral("Budget review"), 10, 11,
                                  {{QStringLiteral("Ann Lee"), QStringLiteral("ann@example.org")},
                                   {QStringLiteral("Bob"), QStringLiteral("bob@example.org")}});
    const qint64 other = meeting(QStringLiteral("Design talk"), 15, 16,
                                 {{QStringLiteral("Carl"), QStringLiteral("carl@example.org")}});

    TNavButton *button = navigationButton(1);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    auto *calendar = qobject_cast<TTasksForm *>(form->ActiveForm());
    ASSERT_NE(calendar, nullptr);
    calendar->AskGoToDateHook = [](TDateTime &Date, int &Mode) {
        Date = meetingMailDay;
        Mode = TTasksForm::vmWeek;
        return true;
    };
    QTest::mouseClick(calendar->GoToBtn, Qt::LeftButton);
    ASSERT_EQ(calendar->ViewMode(), TTasksForm::vmWeek);
    // Both items have to be loaded before they are selected below, or a null pointer would be
    // passed on.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return planItemOf(calendar, budget) && planItemOf(calendar, other);
    })) << "the week shows both meetings";

    // The other meeting is selected too while the budget review moves to 13:00.
    TSPBasePlanner *planner = calendar->ActivePlanner();
    ASSERT_NE(planner, nullptr);
    TSPPlanItem *moved = planItemOf(calendar, budget);
    planner->ClearSelected();
    planner->AddToSelected(planItemOf(calendar, other));
    // Two items are selected, but just this one is moved and saved. The notice has to follow the
    // saved item, not the selection.
    planner->AddToSelected(moved);
    ASSERT_EQ(calendar->SelectedItemCount(), 2);
    // Three hours as part of a day, which takes the start from 10:00 to 13:00.
    moved->MoveBy(3.0 / 24);
    moved->Save();
    EXPECT_EQ(noticeQuestions, 1) << "the user is asked whether to send the update";
    EXPECT_NEAR(form->Database().ReadFieldAsDateTime(
                    QStringLiteral("select StartTime from Tasks where idTask=%1").arg(budget)),
                meetingMailDay + 13.0 / 24, 1.0 / 86400);

    // Sending runs in the background, so the message is awaited before it is read. Messages are
    // numbered from 1.
    ASSERT_TRUE(waitSent(1)) << "the update reaches the SMTP peer";
    // The sender comes first, then the recipients.
    EXPECT_EQ(envelopeOf(1), (QStringList{"me@example.org", "ann@example.org", "bob@example.org"}))
        << "from the user to the moved meeting's participants, not the other meeting's";
    const QStringList update = readMessage(sentMessage(1));
    // The reader script lowers and sorts the addresses, so the line does not depend on their order
    // in the header.
    EXPECT_TRUE(update.contains(QStringLiteral("TO ann@example.org,bob@example.org")))
        << update.join(u'\n').toStdString();
    EXPECT_TRUE(update.contains(QStringLiteral("SUBJECT Budget review"))) << update.join(u'\n').toStdString();
    // The method stands in two places, as a parameter of the part's content type and in the
    // calendar text itself. Both are checked, since a mail program may go by either.
    EXPECT_TRUE(update.contains(QStringLiteral("PART REQUEST"))) << update.join(u'\n').toStdString();
    EXPECT_TRUE(update.contains(QStringLiteral("ICS METHOD:REQUEST"))) << update.join(u'\n').toStdString();
    EXPECT_TRUE(update.contains(QStringLiteral("ICS DTSTART:") + utcStamp(meetingMailDay + 13.0 / 24)))
        << update.join(u'\n').toStdString();
    EXPECT_TRUE(update.contains(QStringLiteral("ICS UID:") + QString::number(budget)))
        << update.join(u'\n').toStdString();
    // Waits for the mail threads to end before looking for a second message; one still on its way
    // would otherwise go unnoticed.
    ASSERT_TRUE(
        qrvltest::waitUntil([] { return !AreMailThreadsRunning(); }, meetingmailtest::MeetingMailWait));
    EXPECT_TRUE(sentMessage(2).isEmpty()) << "one message for the move";

    // Deleting the moved meeting alone: its participants get the cancellation.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return planItemOf(calendar, budget) != nullptr; }));
    // Planner and item are both fetched again, as the ones from before the move may be out of
    // date.
    planner = calendar->ActivePlanner();
    planner->ClearSelected();
    // The other meeting is left out this time, because Delete takes whatever is selected.
    planner->AddToSelected(planItemOf(calendar, budget));
    ASSERT_EQ(calendar->SelectedItemCount(), 1);
    QApplication::setActiveWindow(form.get());
    planner->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return planner->hasFocus(); })) << "the week view has the focus";
    QAction *remove = calendar->CommandAction("Delete");
    ASSERT_NE(remove, nullptr);
    calendar->UpdateCommandStates();
    ASSERT_TRUE(remove->isEnabled());
    // Counts from zero again, so that the 1 expected below belongs to the deletion.
    noticeQuestions = 0;
    QTest::keyClick(planner->viewport(), Qt::Key_Delete);
    EXPECT_EQ(noticeQuestions, 1) << "the user is asked whether to tell the participants";
    // The row is still there and merely changes its status.
    EXPECT_EQ(form->Database().ReadFieldAsInteger(
                  QStringLiteral("select Status from Tasks where idTask=%1").arg(budget)),
              1)
        << "in the trash";

    ASSERT_TRUE(waitSent(2)) << "the cancellation reaches the SMTP peer";
    EXPECT_EQ(envelopeOf(2), (QStringList{"me@example.org", "ann@example.org", "bob@example.org"}));
    const QStringList cancel = readMessage(sentMessage(2));
    EXPECT_TRUE(cancel.contains(QStringLiteral("PART CANCEL"))) << cancel.join(u'\n').toStdString();
    EXPECT_TRUE(cancel.contains(QStringLiteral("ICS METHOD:CANCEL"))) << cancel.join(u'\n').toStdString();
    // The same UID as in the update, by which a recipient's calendar finds the entry to cancel.
    EXPECT_TRUE(cancel.contains(QStringLiteral("ICS UID:") + QString::number(budget)))
        << cancel.join(u'\n').toStdString();
    EXPECT_TRUE(
        cancel.contains(QStringLiteral("SUBJECT ") + LangText(6307) + QStringLiteral(": Budget review")))
        << cancel.join(u'\n').toStdString();
    // As after the move, the absence of a further message says something only once sending has
    // ended.
    ASSERT_TRUE(
        qrvltest::waitUntil([] { return !AreMailThreadsRunning(); }, meetingmailtest::MeetingMailWait));
    EXPECT_TRUE(sentMessage(3).isEmpty()) << "one message for the deletion";
    EXPECT_EQ(form->Database().ReadFieldAsInteger(
                  QStringLiteral("select Status from Tasks where idTask=%1").arg(other)),
              0)
        << "the other meeting stays";
}

// The plain event is ticked first on purpose: if it sent anything, that would be message 1, and
// the envelope check on the meeting's mail would fail.
TEST_F(CalendarMeetingMailTest, TickingAMeetingDoneInTheTableMailsItsUpdateAndAPlainEventMailsNothing)
{
    form->resize(1200, 800);
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    ASSERT_NO_FATAL_FAILURE(makeAccount());
    const qint64 budget = meeting(QStringLiteral("Budget review"), 10, 11,
                                  {{QStringLiteral("Ann Lee"), QStringLiteral("ann@example.org")}});
    const qint64 plain = meeting(QStringLiteral("Quiet work"), 13, 14, {});
    Settings::Tasks.FilterType = 0; // the table lists every date

    QTest::mouseClick(navigationButton(1), Qt::LeftButton);
    auto *calendar = qobject_cast<TTasksForm *>(form->ActiveForm());
    ASSERT_NE(calendar, nullptr);
    calendar->TableView->trigger();
    ASSERT_EQ(calendar->ViewMode(), TTasksForm::vmTable);
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return FindNodeByID(calendar->TasksVT, budget) && FindNodeByID(calendar->TasksVT, plain);
    })) << "the table lists both events";
    // The model's check state is what a click on the row's box changes.
    const auto tick = [&](qint64 Id) {
        // The row is looked up by id at each tick, as a refresh of the table may have replaced it.
        // The result is the model's own, so a refused change fails the assertion at the call.
        TTreeNode *row = FindNodeByID(calendar->TasksVT, Id);
        const QModelIndex box = calendar->TasksModel->indexOf(row, calendar->TasksModel->checkColumn());
        return row && calendar->TasksModel->setData(box, Qt::Checked, Qt::CheckStateRole);
    };
    const auto completion = [&](qint64 Id) {
        // Reads the stored value, not what the table displays, so a tick that changed the display
        // alone would be noticed. The id is bound to :P0.
        return form->Database().ReadFieldAsInteger(
            QStringLiteral("select Completion from TaskEditView where idTask=:P0"), Id);
    };

    ASSERT_TRUE(tick(plain));
    EXPECT_EQ(noticeQuestions, 0) << "no participants, nothing to ask";
    // Ticking the box stores 100 percent.
    EXPECT_EQ(completion(plain), 100);

    // The first tick may have reloaded the table, so the second row is awaited before it is used.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return FindNodeByID(calendar->TasksVT, budget) != nullptr; }));
    ASSERT_TRUE(tick(budget));
    EXPECT_EQ(noticeQuestions, 1) << "the user is asked whether to tell the participants";
    EXPECT_EQ(completion(budget), 100);
    ASSERT_TRUE(waitSent(1)) << "the update reaches the SMTP peer";
    EXPECT_EQ(envelopeOf(1), (QStringList{"me@example.org", "ann@example.org"}))
        << "the first message is the meeting's: the plain event sent none";
    const QStringList update = readMessage(sentMessage(1));
    // Marking a meeting done is announced like a move, as a request for the same UID.
    EXPECT_TRUE(update.contains(QStringLiteral("ICS METHOD:REQUEST"))) << update.join(u'\n').toStdString();
    EXPECT_TRUE(update.contains(QStringLiteral("ICS UID:") + QString::number(budget)))
        << update.join(u'\n').toStdString();
    // Sending has to be over before the missing second message counts as proof.
    ASSERT_TRUE(
        qrvltest::waitUntil([] { return !AreMailThreadsRunning(); }, meetingmailtest::MeetingMailWait));
    EXPECT_TRUE(sentMessage(2).isEmpty()) << "one message for the tick";
}

} // namespace
