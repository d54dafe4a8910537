#pragma once

// Meeting mail from the main window to a real SMTP peer on 127.0.0.1: the window with the calendar,
// event editor, account, composer, mail engine and calendar-mail services installed as start-up
// installs them, an account whose outgoing server is the peer, and the messages the peer took read
// back (the envelope as the peer saw it, the message through a Python script).

#include "tests/ui/main/main_form_fixture.h"

#include "app/widgets/calendar_mail.h"
#include "app/widgets/mail_handoff.h"
#include "app/widgets/message_dialog.h"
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
#include "tests/modules/calendar/editor/event_editor_windows.h"
#include "tests/modules/calendar/editor/meeting_test_support.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/view_load_threads.h"
#include "ui/main/main_command_hooks.h"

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

namespace meetingmailtest {

// What Python reads in a message the peer took: the To addresses, the subject, and per
// text/calendar part, through the iCalendar reader, its METHOD and each Component's (VEVENT, VTODO)
// summary and attendees with their participation status.
inline QByteArray MeetingMailReader(const char *Component)
{
    return QByteArrayLiteral(R"(
import sys, email
from email import policy
from email.header import decode_header, make_header
from email.utils import getaddresses
from icalendar import Calendar
m = email.message_from_bytes(sys.stdin.buffer.read(), policy=policy.compat32)
print('TO ' + ','.join(sorted(a.lower() for _, a in getaddresses(m.get_all('To', [])))))
print('SUBJECT ' + str(make_header(decode_header(m['Subject'] or ''))))
for p in m.walk():
    if p.get_content_type() == 'text/calendar':
        cal = Calendar.from_ical(p.get_payload(decode=True))
        print('METHOD ' + str(cal.get('METHOD')))
        for item in cal.walk(')") +
           QByteArray(Component) + QByteArrayLiteral(R"('):
            print('SUMMARY ' + str(item.get('SUMMARY')))
            people = item.get('ATTENDEE')
            if people is None:
                people = []
            elif not isinstance(people, list):
                people = [people]
            for a in sorted(people, key=lambda x: str(x).lower()):
                print('ATTENDEE ' + str(a).lower().replace('mailto:', '') + ' ' + str(a.params.get('PARTSTAT', '')))
)");
}

inline constexpr int MeetingMailWait = 60000;

class MeetingMailTest : public MainFormTest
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
        EXPECT_TRUE(qrvltest::waitUntil([] { return !AreMailThreadsRunning(); }, MeetingMailWait));
        for (QWidget *window : QApplication::topLevelWidgets())
            if (qobject_cast<TMessageEditForm *>(window))
                delete window;
        editortest::FreeEventEditors();
        MessageDialogShowingHook = nullptr;
        EventCommandPrompts() = {};
        StopViewLoadThreads();
        EXPECT_TRUE(WaitViewLoadThreadsIdle(MeetingMailWait));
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
        TMailAccount *account = meetingtest::AddOwnMailAccount(*accounts);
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
            MeetingMailWait);
    }
    // The lines a Python script (reading the message on its standard input) prints.
    static QStringList readMessage(const QByteArray &Message, const char *Reader)
    {
        QProcess python;
        python.start(SystemPython(), {QStringLiteral("-c"), QString::fromLatin1(Reader)});
        if (!python.waitForStarted())
            return {QStringLiteral("python did not start")};
        python.write(Message);
        python.closeWriteChannel();
        if (!python.waitForFinished(MeetingMailWait))
            python.kill();
        const QString out = QString::fromUtf8(python.readAllStandardOutput());
        if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
            return {QStringLiteral("python failed: ") + QString::fromUtf8(python.readAllStandardError())};
        return out.split(u'\n', Qt::SkipEmptyParts);
    }
    // A contact of the address book, for the participant field's completion.
    void storeContact(const QString &First, const QString &Last, const QString &Address)
    {
        meetingtest::AddContact(&form->Database(), First, Last, Address);
    }
    // Types Typed into Editor's participant field and takes the address book's first offer.
    template <class TEditor> static void pickFromAddressBook(TEditor *Editor, const QString &Typed)
    {
        Editor->ParticEd->setFocus();
        ASSERT_TRUE(qrvltest::waitUntil([Editor] { return Editor->focusWidget() == Editor->ParticEd; }));
        QTest::keyClicks(Editor->ParticEd, Typed);
        ASSERT_TRUE(qrvltest::waitUntil([Editor] { return Editor->ParticEd->DropDown() != nullptr; }))
            << "the address book offers " << Typed.toStdString();
        QTest::keyClick(Editor->ParticEd, Qt::Key_Return);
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

} // namespace meetingmailtest
