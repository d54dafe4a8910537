// The side bar's agenda in the main window, wired as start-up wires it: a meeting the user
// organizes, renamed in place in the agenda, sends its participants an update with the new title
// through the composer's send to a real SMTP peer on 127.0.0.1.

#include "tests/program/meeting_mail_fixture.h"

#include "items/modules/default_calendars.h"
#include "modules/calendar/agenda/agenda_tree_view.h"
#include "modules/calendar/agenda/sub_cal_frame.h"
#include "modules/calendar/agenda/tasks_sub_form.h"
#include "tests/items/modules/participant_rows.h"
#include "ui/main/navigation_panel.h"

#include <QTest>

namespace {

// 2031-05-13 is a Tuesday.
const TDateTime agendaMailDay = qrvl::EncodeDate(2031, 5, 13);

const char *const agendaMailReader = R"(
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
)";

using AgendaMeetingMailTest = meetingmailtest::MeetingMailTest;

// The steps build on each other: the meeting is stored before the side bar opens, the edit goes
// through the agenda's own tree, and the database is checked before the mail, so a failure shows
// whether the rename or the sending broke.
TEST_F(AgendaMeetingMailTest, AMeetingRenamedInTheSideBarMailsItsUpdate)
{
    form->resize(1200, 800);
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    ASSERT_NO_FATAL_FAILURE(makeAccount());
    qint64 id = 0;
    {
        // The list lives only in this block; the rest of the test knows the meeting by its id.
        TTaskList list(&form->Database(), false);
        TTask *event = list.AddNew();
        event->SetTitle(QStringLiteral("Budget review"));
        event->SetidCalendar(EnsureDefaultCalendar(form->Database(), 0, false));
        // Times are fractions of a day, so 10 / 24.0 is 10:00 and the meeting lasts an hour. The
        // divisor has to be a double: 10 / 24 in integers is 0, which would be midnight.
        event->SetStartTime(agendaMailDay + 10 / 24.0);
        event->SetEndTime(agendaMailDay + 11 / 24.0);
        event->SetOrganizerName(QStringLiteral("Me Myself"));
        event->SetOrganizerEMail(QStringLiteral("me@example.org"));
        AddTestParticipant(*event, QStringLiteral("Ann Lee"), QStringLiteral("ann@example.org"), tpsAccepted,
                           true);
        event->Store(false);
        id = event->idItem();
    }

    // The calendar module shows the side bar's calendar; its agenda goes to the meeting's week.
    Settings::MainForm.ShowSubFormCalendar[1] = true;
    TNavButton *button = navigationButton(1);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    TSubCalFrame *frame = nullptr;
    // The frame is searched for again at each try, since it may not exist yet right after the
    // click. Its agenda must be there too, as the next line uses it.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        frame = form->findChild<TSubCalFrame *>();
        return frame && frame->isVisible() && frame->TasksSubFrm();
    })) << "the side bar shows its calendar with the agenda";
    TTasksSubForm *pane = frame->TasksSubFrm();
    pane->SetSideBarDate(agendaMailDay);
    pane->UpdateData();
    // Finds the meeting's row afresh on each call, so a reload between two tries does no harm. The
    // kind is compared along with the id, as the id alone counts only for item rows; -1 means the
    // meeting is not listed.
    auto rowOf = [&] {
        for (int r = 0; r < pane->Rows().Rows.size(); ++r)
            if (pane->Rows().Rows[r].Kind == Agenda::arkItem && pane->Rows().Rows[r].id == id)
                return r;
        return -1;
    };
    ASSERT_TRUE(qrvltest::waitUntil([&] { return rowOf() >= 0; })) << "the agenda lists the meeting";

    // A widget gets the keyboard focus only in the active window, so the window is activated
    // before the tree asks for it.
    QApplication::setActiveWindow(form.get());
    pane->TasksVT->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return pane->TasksVT->hasFocus(); }));
    pane->SelectRecords(QString::number(id));
    // The key that opens the editor is also the first letter of the new title: "F" and then "inal
    // budget review" make "Final budget review". The rest is typed into whichever widget has the
    // focus, which by then must be the editor.
    QTest::keyClick(pane->TasksVT, Qt::Key_F, Qt::ShiftModifier);
    ASSERT_TRUE(pane->TasksVT->IsEditing()) << "typing opens the title's editor";
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("inal budget review"));
    ASSERT_TRUE(pane->TasksVT->EndEditNode());
    EXPECT_EQ(noticeQuestions, 1) << "the user is asked whether to send the update";
    EXPECT_EQ(
        form->Database().ReadFieldAsString(QStringLiteral("select Title from Tasks where idTask=%1").arg(id)),
        QStringLiteral("Final budget review"));

    ASSERT_TRUE(waitSent(1)) << "the update reaches the SMTP peer";
    // The sender comes first, then the recipients; the organizer is not among the latter.
    EXPECT_EQ(envelopeOf(1), (QStringList{"me@example.org", "ann@example.org"}));
    const QStringList update = MeetingMailTest::readMessage(sentMessage(1), agendaMailReader);
    EXPECT_TRUE(update.contains(QStringLiteral("TO ann@example.org"))) << update.join(u'\n').toStdString();
    EXPECT_TRUE(update.contains(QStringLiteral("SUBJECT Final budget review")))
        << update.join(u'\n').toStdString();
    EXPECT_TRUE(update.contains(QStringLiteral("PART REQUEST"))) << update.join(u'\n').toStdString();
    // Once no mail thread runs, a second message can no longer be on its way, so finding none
    // below means that none was sent.
    ASSERT_TRUE(
        qrvltest::waitUntil([] { return !AreMailThreadsRunning(); }, meetingmailtest::MeetingMailWait));
    EXPECT_TRUE(sentMessage(2).isEmpty()) << "one message for the rename";
}

} // namespace
