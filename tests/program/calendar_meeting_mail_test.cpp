// Meeting mail in the main window, wired as start-up wires it, reaching a real SMTP peer on
// 127.0.0.1: a meeting the user organizes, moved in the week view while another meeting is also
// selected, sends its update to its own participants alone, with the new start in an iCalendar
// request; deleting it sends them its cancellation. Both leave through the composer's send at once
// and the account's send run.

#include "tests/ui/main/main_form_fixture.h"

#include "app/widgets/mail_handoff.h"
#include "app/widgets/message_dialog.h"
#include "controls/planner/day_planner.h"
#include "controls/planner/plan_source.h"
#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/meeting_notices.h"
#include "mail/engine/mail_engine.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_identities.h"
#include "mail/model/mail_services.h"
#include "modules/calendar/event_commands.h"
#include "modules/calendar/tasks_form.h"
#include "modules/mail/mail_module_hooks.h"
#include "modules/mailrules/mail_rule_run.h"
#include "modules/message/html_edit_format.h"
#include "modules/message/message_edit_form.h"
#include "program/calendar_mail_setup.h"
#include "program/calendar_setup.h"
#include "program/event_editor_setup.h"
#include "program/mail_accounts_setup.h"
#include "program/mail_engine_setup.h"
#include "program/message_editor_setup.h"
#include "tests/common/peer_process.h"
#include "tests/common/test_certificates.h"
#include "tests/common/wait_until.h"
#include "tests/items/modules/participant_rows.h"
#include "tests/modules/calendar/editor/event_editor_windows.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/view_load_threads.h"
#include "ui/main/main_command_hooks.h"
#include "ui/main/navigation_panel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cmath>

namespace {

// 2031-05-13 is a Tuesday.
const TDateTime meetingMailDay = qrvl::EncodeDate(2031, 5, 13);
constexpr int meetingMailWait = 60000;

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

class CalendarMeetingMailTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        m_savedOffline = MailServices::OfflineMode;
        MailServices::OfflineMode = false;
        m_mailServices = MailServices::ShowMessageEditor;
        m_rules = MailRuleHooks();
        m_module = MailModuleHooks();
        m_frames = AttachmentsFrameHooks;
        m_usage = ComposerUsageEvent();
        InstallCalendarModuleServices();
        InstallEventEditorServices();
        InstallMailAccountServices();
        InstallMessageEditorServices();
        InstallMailEngineServices();
        InstallCalendarMailServices();
        // Nothing about the test's sends leaves the machine but the mail itself.
        ComposerUsageEvent() = nullptr;
        // The delete confirmation of the calendar's own prompts: yes.
        EventCommandPrompts().MessageBox = [](int, const QString &, const QString &, unsigned) {
            return IDYES;
        };
        // The meeting-notice question is the program's own dialog: it is answered with its Yes button.
        MessageDialogShowingHook = [this](TMessageDialog *Dialog) {
            ++noticeQuestions;
            QTimer::singleShot(0, Dialog, [Dialog] { Dialog->YesBtn->click(); });
        };
    }
    void TearDown() override
    {
        StopAllMailThreads();
        EXPECT_TRUE(qrvltest::waitUntil([] { return !AreMailThreadsRunning(); }, meetingMailWait));
        for (QWidget *window : QApplication::topLevelWidgets())
            if (qobject_cast<TMessageEditForm *>(window))
                delete window;
        editortest::FreeEventEditors();
        MessageDialogShowingHook = nullptr;
        EventCommandPrompts() = {};
        StopViewLoadThreads();
        EXPECT_TRUE(WaitViewLoadThreadsIdle(meetingMailWait));
        accounts.reset();
        MainFormTest::TearDown();
        m_sink.reset();
        TTasksForm::FreeCalendarUndoStack();
        SetMeetingNoticeHooks({});
        SetCalendarMailServices({});
        SetMailHandoffServices({});
        MainCommandHooks().CancelTask = nullptr;
        MainCommandHooks().ImportCSV = nullptr;
        MailActivityHooks() = {};
        CalendarHooks() = {};
        CalendarCurrentDate = 0;
        LoadedFrom = LoadedTo = 0;
        PendingPlannerDate = 0;
        SavedPlannerTopRow = -1;
        MailServices::ShowMessageEditor = m_mailServices;
        MailRuleHooks() = m_rules;
        MailModuleHooks() = m_module;
        AttachmentsFrameHooks = m_frames;
        ComposerUsageEvent() = m_usage;
        MailServices::OfflineMode = m_savedOffline;
    }

    // The account that sends, its outgoing server the SMTP peer (no TLS, login checked), with the
    // user's identity.
    void makeAccount()
    {
        ASSERT_TRUE(m_work.isValid());
        QDir(m_work.path()).mkpath(QStringLiteral("sent"));
        m_certificates = std::make_unique<TTestCertificates>(m_work.path());
        ASSERT_TRUE(m_certificates->Ok());
        const TTestCertificate cert = m_certificates->Localhost();
        m_sink = std::make_unique<TPeerProcess>(
            SystemPython(),
            QStringList{QStringLiteral(QRVL_SOURCE_DIR "/tests/servers/smtp_peer.py"), sentDir(),
                        cert.Certificate, cert.Key, QStringLiteral("mailer"), QStringLiteral("secret")});
        ASSERT_TRUE(m_sink->Started()) << m_sink->Errors().toStdString();

        accounts = std::make_unique<TMailAccountList>(&form->Database());
        TMailAccount *account = accounts->AddNew();
        account->SetName(QStringLiteral("Work"));
        account->SetInProtocol(0);
        account->SetInServer(QStringLiteral("127.0.0.1"));
        account->CreateDefaultFolders();
        TMailIdentity *identity = account->DefIdentity();
        identity->SetUserName(QStringLiteral("Me Myself"));
        identity->SetEmail(QStringLiteral("me@example.org"));
        account->Store(false);
        account->StoreFolders(false);
        identity->Store(false);
        TMailSMTPServer *out = account->OutServer();
        out->SetServer(QStringLiteral("127.0.0.1"));
        out->SetPort(m_sink->Port(QStringLiteral("smtp")));
        out->SetSSL(0);
        out->SetLogin(QStringLiteral("mailer"));
        out->SetPass(QStringLiteral("secret"));
        out->Store(false);
        // A changed name makes the account's row go out again, now naming its outgoing server.
        account->SetName(QStringLiteral("Work mail"));
        account->Store(false);
        ASSERT_EQ(ReadDefaultMailAccountId(&form->Database()), account->idAccount());
    }

    // An event the user organizes on the meeting day, From to To o'clock, with its participants.
    qint64 meeting(const QString &Title, int From, int To, const QList<QStringList> &People)
    {
        TTaskList list(&form->Database(), false);
        TTask *event = list.AddNew();
        event->SetTitle(Title);
        event->SetidCalendar(EnsureDefaultCalendar(form->Database(), 0, false));
        event->SetStartTime(meetingMailDay + From / 24.0);
        event->SetEndTime(meetingMailDay + To / 24.0);
        event->SetOrganizerName(QStringLiteral("Me Myself"));
        event->SetOrganizerEMail(QStringLiteral("me@example.org"));
        for (const QStringList &person : People)
            AddTestParticipant(*event, person[0], person[1], tpsAccepted, true);
        event->Store(false);
        return event->idItem();
    }

    TNavButton *navigationButton(int Module)
    {
        for (TNavButton *button : form->NavigationPanel()->findChildren<TNavButton *>())
            if (button->kind() == TNavButton::Module && button->module() == Module && button->isVisible())
                return button;
        return nullptr;
    }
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

    QString sentDir() const { return m_work.filePath(QStringLiteral("sent")); }
    // The Number-th message the peer took (1 first), empty while there is none.
    QByteArray sentMessage(int Number) const
    {
        QFile file(sentDir() + QStringLiteral("/%1.eml").arg(Number));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The envelope of that message: its sender, then its recipients sorted.
    QStringList envelopeOf(int Number) const
    {
        QFile file(sentDir() + QStringLiteral("/%1.json").arg(Number));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QJsonObject envelope = QJsonDocument::fromJson(file.readAll()).object();
        QStringList to;
        for (const QJsonValue &value : envelope.value(QStringLiteral("to")).toArray())
            to << value.toString().toLower();
        to.sort();
        return QStringList{envelope.value(QStringLiteral("from")).toString().toLower()} + to;
    }
    bool waitSent(int Number) const
    {
        return qrvltest::waitUntil(
            [&] {
                // The envelope is written after the message: both are there once it is.
                return QFile::exists(sentDir() + QStringLiteral("/%1.json").arg(Number));
            },
            meetingMailWait);
    }
    // The lines meetingMailReader prints for a message.
    static QStringList readMessage(const QByteArray &Message)
    {
        QProcess python;
        python.start(SystemPython(), {QStringLiteral("-c"), QString::fromLatin1(meetingMailReader)});
        if (!python.waitForStarted())
            return {QStringLiteral("python did not start")};
        python.write(Message);
        python.closeWriteChannel();
        if (!python.waitForFinished(meetingMailWait))
            python.kill();
        const QString out = QString::fromUtf8(python.readAllStandardOutput());
        if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
            return {QStringLiteral("python failed: ") + QString::fromUtf8(python.readAllStandardError())};
        return out.split(u'\n', Qt::SkipEmptyParts);
    }
    // The start as an iCalendar UTC date-time.
    static QString utcStamp(TDateTime Local)
    {
        return qrvl::DateTimeToQDateTime(Local).toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    }

    std::unique_ptr<TMailAccountList> accounts;
    int noticeQuestions = 0;

private:
    QTemporaryDir m_work;
    std::unique_ptr<TTestCertificates> m_certificates;
    std::unique_ptr<TPeerProcess> m_sink;
    bool m_savedOffline = false;
    std::function<void(int, QObject *, qint64, int, const QString &)> m_mailServices;
    TMailRuleHooks m_rules;
    TMailModuleHooks m_module;
    TAttachmentsFrameHooks m_frames;
    std::function<void(const QString &, const QString &)> m_usage;
};

TEST_F(CalendarMeetingMailTest, MovedMeetingMailsItsUpdateAndDeletedItsCancellation)
{
    form->resize(1200, 800);
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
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
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return planItemOf(calendar, budget) && planItemOf(calendar, other);
    })) << "the week shows both meetings";

    // The other meeting is selected too while the budget review moves to 13:00.
    TSPBasePlanner *planner = calendar->ActivePlanner();
    ASSERT_NE(planner, nullptr);
    TSPPlanItem *moved = planItemOf(calendar, budget);
    planner->ClearSelected();
    planner->AddToSelected(planItemOf(calendar, other));
    planner->AddToSelected(moved);
    ASSERT_EQ(calendar->SelectedItemCount(), 2);
    moved->MoveBy(3.0 / 24);
    moved->Save();
    EXPECT_EQ(noticeQuestions, 1) << "the user is asked whether to send the update";
    EXPECT_NEAR(form->Database().ReadFieldAsDateTime(
                    QStringLiteral("select StartTime from Tasks where idTask=%1").arg(budget)),
                meetingMailDay + 13.0 / 24, 1.0 / 86400);

    ASSERT_TRUE(waitSent(1)) << "the update reaches the SMTP peer";
    EXPECT_EQ(envelopeOf(1), (QStringList{"me@example.org", "ann@example.org", "bob@example.org"}))
        << "from the user to the moved meeting's participants, not the other meeting's";
    const QStringList update = readMessage(sentMessage(1));
    EXPECT_TRUE(update.contains(QStringLiteral("TO ann@example.org,bob@example.org")))
        << update.join(u'\n').toStdString();
    EXPECT_TRUE(update.contains(QStringLiteral("SUBJECT Budget review"))) << update.join(u'\n').toStdString();
    EXPECT_TRUE(update.contains(QStringLiteral("PART REQUEST"))) << update.join(u'\n').toStdString();
    EXPECT_TRUE(update.contains(QStringLiteral("ICS METHOD:REQUEST"))) << update.join(u'\n').toStdString();
    EXPECT_TRUE(update.contains(QStringLiteral("ICS DTSTART:") + utcStamp(meetingMailDay + 13.0 / 24)))
        << update.join(u'\n').toStdString();
    EXPECT_TRUE(update.contains(QStringLiteral("ICS UID:") + QString::number(budget)))
        << update.join(u'\n').toStdString();
    ASSERT_TRUE(qrvltest::waitUntil([] { return !AreMailThreadsRunning(); }, meetingMailWait));
    EXPECT_TRUE(sentMessage(2).isEmpty()) << "one message for the move";

    // Deleting the moved meeting alone: its participants get the cancellation.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return planItemOf(calendar, budget) != nullptr; }));
    planner = calendar->ActivePlanner();
    planner->ClearSelected();
    planner->AddToSelected(planItemOf(calendar, budget));
    ASSERT_EQ(calendar->SelectedItemCount(), 1);
    QApplication::setActiveWindow(form.get());
    planner->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return planner->hasFocus(); })) << "the week view has the focus";
    QAction *remove = calendar->CommandAction("Delete");
    ASSERT_NE(remove, nullptr);
    calendar->UpdateCommandStates();
    ASSERT_TRUE(remove->isEnabled());
    noticeQuestions = 0;
    QTest::keyClick(planner->viewport(), Qt::Key_Delete);
    EXPECT_EQ(noticeQuestions, 1) << "the user is asked whether to tell the participants";
    EXPECT_EQ(form->Database().ReadFieldAsInteger(
                  QStringLiteral("select Status from Tasks where idTask=%1").arg(budget)),
              1)
        << "in the trash";

    ASSERT_TRUE(waitSent(2)) << "the cancellation reaches the SMTP peer";
    EXPECT_EQ(envelopeOf(2), (QStringList{"me@example.org", "ann@example.org", "bob@example.org"}));
    const QStringList cancel = readMessage(sentMessage(2));
    EXPECT_TRUE(cancel.contains(QStringLiteral("PART CANCEL"))) << cancel.join(u'\n').toStdString();
    EXPECT_TRUE(cancel.contains(QStringLiteral("ICS METHOD:CANCEL"))) << cancel.join(u'\n').toStdString();
    EXPECT_TRUE(cancel.contains(QStringLiteral("ICS UID:") + QString::number(budget)))
        << cancel.join(u'\n').toStdString();
    EXPECT_TRUE(
        cancel.contains(QStringLiteral("SUBJECT ") + LangText(6307) + QStringLiteral(": Budget review")))
        << cancel.join(u'\n').toStdString();
    ASSERT_TRUE(qrvltest::waitUntil([] { return !AreMailThreadsRunning(); }, meetingMailWait));
    EXPECT_TRUE(sentMessage(3).isEmpty()) << "one message for the deletion";
    EXPECT_EQ(form->Database().ReadFieldAsInteger(
                  QStringLiteral("select Status from Tasks where idTask=%1").arg(other)),
              0)
        << "the other meeting stays";
}

} // namespace
