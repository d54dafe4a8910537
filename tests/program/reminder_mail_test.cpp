// A reminder that mails its item, wired as start-up wires it: when the reminder of an event falls
// due, the scheduler sends the event through the composer's send to a real SMTP peer on 127.0.0.1,
// once, and the address leaves the stored reminder so neither a reload nor a restart mails again.

#include "tests/program/meeting_mail_fixture.h"

#include "app/core/datetime.h"
#include "items/modules/default_calendars.h"
#include "items/modules/reminders.h"
#include "modules/crossviews/core/reminder_scheduler.h"
#include "program/crossviews_setup.h"

#include <QApplication>

namespace {

const char *const reminderMailReader = R"(
import sys, email
from email import policy
from email.header import decode_header, make_header
from email.utils import getaddresses
m = email.message_from_bytes(sys.stdin.buffer.read(), policy=policy.compat32)
print('TO ' + ','.join(sorted(a.lower() for _, a in getaddresses(m.get_all('To', [])))))
print('SUBJECT ' + str(make_header(decode_header(m['Subject'] or ''))))
)";

class ReminderMailTest : public meetingmailtest::MeetingMailTest
{
protected:
    void SetUp() override
    {
        MeetingMailTest::SetUp();
        InstallCrossViewsServices();
    }
    void TearDown() override
    {
        // The reminders window came up for the due reminder.
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->objectName() == QLatin1String("ReminderForm"))
                window->hide();
        MeetingMailTest::TearDown();
    }
};

TEST_F(ReminderMailTest, TheDueReminderMailsItsEventOnceAndForgetsTheAddress)
{
    form->resize(1000, 700);
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    ASSERT_NO_FATAL_FAILURE(makeAccount());
    const TDateTime now = NowDateTime();
    qint64 reminder = 0;
    {
        TTaskList list(&form->Database(), false);
        TTask *event = list.AddNew();
        event->SetTitle(QStringLiteral("Quarterly audit"));
        event->SetidCalendar(EnsureDefaultCalendar(form->Database(), 0, false));
        event->SetStartTime(now + 1.0 / 24);
        event->SetEndTime(now + 2.0 / 24);
        TReminder *r = event->Reminders().AddNew();
        // Due a second from now: the database's alert brings it to the scheduler's timer.
        r->SetTime(now + 1.0 / qrvl::SecondsPerDay);
        r->SetEmail(QStringLiteral("ann@example.org"));
        event->Store(false);
        reminder = r->idReminder();
    }

    ASSERT_TRUE(waitSent(1)) << "the reminder's mail reaches the SMTP peer";
    EXPECT_EQ(envelopeOf(1).mid(1), QStringList{QStringLiteral("ann@example.org")});
    const QStringList mail = readMessage(sentMessage(1), reminderMailReader);
    EXPECT_TRUE(mail.contains(QStringLiteral("TO ann@example.org"))) << mail.join(u'\n').toStdString();
    EXPECT_TRUE(mail.contains(QStringLiteral("SUBJECT Event reminder: Quarterly audit")))
        << mail.join(u'\n').toStdString();
    EXPECT_EQ(form->Database().ReadFieldAsString(
                  QStringLiteral("select RunProgram from Reminders where idReminder=?"), reminder),
              QString())
        << "the address is taken out of the stored reminder";

    // Asked again, as after a restart: nothing more goes out.
    RemSched::ReminderScheduler().ReloadAllReminders(true);
    ASSERT_TRUE(
        qrvltest::waitUntil([] { return !AreMailThreadsRunning(); }, meetingmailtest::MeetingMailWait));
    EXPECT_TRUE(sentMessage(2).isEmpty()) << "the reminder mailed its event a second time";
}

} // namespace
