// The event editor's invitations from the main window, wired as start-up wires it, reaching a real
// SMTP peer on 127.0.0.1: two participants typed into a new meeting (one picked from the address
// book's completion) get its iCalendar request on OK; a changed title sends the update; a
// participant removed with the row's delete button gets the cancellation while the one left gets
// the update. The mails are read with Python's mail parser and its iCalendar reader.

#include "tests/ui/main/main_form_fixture.h"

#include "app/widgets/mail_handoff.h"
#include "app/widgets/message_dialog.h"
#include "items/modules/contacts.h"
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
#include "ui/common/ac_edit.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/view_load_threads.h"
#include "ui/main/main_command_hooks.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

const TDateTime inviteMailDay = qrvl::EncodeDate(2031, 5, 13);
constexpr int inviteMailWait = 60000;

// What Python reads in a message the peer took: the To addresses, the subject, and per
// text/calendar part, through the iCalendar reader, its METHOD and each event's summary and
// attendees with their participation status.
const char *const inviteMailReader = R"(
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
        for ev in cal.walk('VEVENT'):
            print('SUMMARY ' + str(ev.get('SUMMARY')))
            people = ev.get('ATTENDEE')
            if people is None:
                people = []
            elif not isinstance(people, list):
                people = [people]
            for a in sorted(people, key=lambda x: str(x).lower()):
                print('ATTENDEE ' + str(a).lower().replace('mailto:', '') + ' ' + str(a.params.get('PARTSTAT', '')))
)";

class EventEditorInvitationsTest : public MainFormTest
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
        EXPECT_TRUE(qrvltest::waitUntil([] { return !AreMailThreadsRunning(); }, inviteMailWait));
        for (QWidget *window : QApplication::topLevelWidgets())
            if (qobject_cast<TMessageEditForm *>(window))
                delete window;
        editortest::FreeEventEditors();
        MessageDialogShowingHook = nullptr;
        EventCommandPrompts() = {};
        StopViewLoadThreads();
        EXPECT_TRUE(WaitViewLoadThreadsIdle(inviteMailWait));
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
            inviteMailWait);
    }
    // The lines inviteMailReader prints for a message.
    static QStringList readMessage(const QByteArray &Message)
    {
        QProcess python;
        python.start(SystemPython(), {QStringLiteral("-c"), QString::fromLatin1(inviteMailReader)});
        if (!python.waitForStarted())
            return {QStringLiteral("python did not start")};
        python.write(Message);
        python.closeWriteChannel();
        if (!python.waitForFinished(inviteMailWait))
            python.kill();
        const QString out = QString::fromUtf8(python.readAllStandardOutput());
        if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
            return {QStringLiteral("python failed: ") + QString::fromUtf8(python.readAllStandardError())};
        return out.split(u'\n', Qt::SkipEmptyParts);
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

TEST_F(EventEditorInvitationsTest, TypedParticipantsAreInvitedUpdatedAndCancelled)
{
    form->resize(1200, 800);
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    ASSERT_NO_FATAL_FAILURE(makeAccount());
    {
        TContactList contacts(&form->Database(), false, false, false);
        TContact *john = contacts.AddNew();
        john->SetFieldByID(1, QStringLiteral("John"));
        john->SetFieldByID(2, QStringLiteral("Smith"));
        john->SetFieldByID(5, QStringLiteral("john@example.org"));
        contacts.Store(false);
    }

    ShowNewTaskEditor(inviteMailDay + 10.0 / 24, inviteMailDay + 11.0 / 24, false, 0, nullptr);
    ASSERT_EQ(editortest::OpenEventEditors().size(), 1);
    TTaskDialog *editor = editortest::OpenEventEditors().first();
    ASSERT_TRUE(qrvltest::waitUntil([editor] { return editor->Task() != nullptr; }));
    const qint64 id = editor->Task()->idItem();
    editor->activateWindow();
    editor->TitleEd->RichViewEdit->setFocus();
    QTest::keyClicks(editor->TitleEd->RichViewEdit, QStringLiteral("Budget review"));

    // One from the completion, one typed in full.
    editor->ParticEd->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([editor] { return editor->focusWidget() == editor->ParticEd; }));
    QTest::keyClicks(editor->ParticEd, QStringLiteral("smi"));
    ASSERT_TRUE(qrvltest::waitUntil([editor] { return editor->ParticEd->DropDown() != nullptr; }))
        << "the address book offers John Smith";
    QTest::keyClick(editor->ParticEd, Qt::Key_Return);
    QTest::keyClicks(editor->ParticEd, QStringLiteral("Ann Lee <ann@example.org>"));
    if (editor->ParticEd->DropDown())
        QTest::keyClick(editor->ParticEd, Qt::Key_Escape);
    QTest::keyClick(editor->ParticEd, Qt::Key_Return);
    ASSERT_EQ(editor->ParticipantRowCount(), 2);
    ASSERT_FALSE(editor->Task()->IsStored()) << "Enter in the participant field stores nothing";

    QPointer<TTaskDialog> guard(editor);
    QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return guard.isNull(); }));
    EXPECT_EQ(noticeQuestions, 1) << "OK asks whether to invite";
    ASSERT_TRUE(waitSent(1)) << "the invitation reaches the SMTP peer";
    EXPECT_EQ(envelopeOf(1), (QStringList{"me@example.org", "ann@example.org", "john@example.org"}));
    const QStringList invitation = readMessage(sentMessage(1));
    const std::string invitationText = invitation.join(u'\n').toStdString();
    EXPECT_TRUE(invitation.contains(QStringLiteral("METHOD REQUEST"))) << invitationText;
    EXPECT_TRUE(invitation.contains(QStringLiteral("SUMMARY Budget review"))) << invitationText;
    EXPECT_TRUE(invitation.contains(QStringLiteral("ATTENDEE ann@example.org NEEDS-ACTION")))
        << invitationText;
    EXPECT_TRUE(invitation.contains(QStringLiteral("ATTENDEE john@example.org NEEDS-ACTION")))
        << invitationText;
    ASSERT_TRUE(qrvltest::waitUntil([] { return !AreMailThreadsRunning(); }, inviteMailWait));
    EXPECT_TRUE(sentMessage(2).isEmpty()) << "one message for both";

    // A new title: the update goes to both.
    noticeQuestions = 0;
    ShowTaskEditor(id, nullptr, true, false, 0);
    ASSERT_EQ(editortest::OpenEventEditors().size(), 1);
    editor = editortest::OpenEventEditors().first();
    ASSERT_TRUE(qrvltest::waitUntil([editor] { return editor->Task() != nullptr; }));
    ASSERT_EQ(editor->ParticipantRowCount(), 2);
    editor->activateWindow();
    editor->TitleEd->RichViewEdit->setFocus();
    editor->TitleEd->RichViewEdit->selectAll();
    QTest::keyClicks(editor->TitleEd->RichViewEdit, QStringLiteral("Budget review moved"));
    guard = editor;
    QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return guard.isNull(); }));
    EXPECT_EQ(noticeQuestions, 1);
    ASSERT_TRUE(waitSent(2)) << "the update reaches the SMTP peer";
    EXPECT_EQ(envelopeOf(2), (QStringList{"me@example.org", "ann@example.org", "john@example.org"}));
    const QStringList update = readMessage(sentMessage(2));
    EXPECT_TRUE(update.contains(QStringLiteral("METHOD REQUEST"))) << update.join(u'\n').toStdString();
    EXPECT_TRUE(update.contains(QStringLiteral("SUMMARY Budget review moved")))
        << update.join(u'\n').toStdString();
    ASSERT_TRUE(qrvltest::waitUntil([] { return !AreMailThreadsRunning(); }, inviteMailWait));
    EXPECT_TRUE(sentMessage(3).isEmpty());

    // Ann removed with her row's delete button: she gets the cancellation, John the update.
    noticeQuestions = 0;
    ShowTaskEditor(id, nullptr, true, false, 0);
    ASSERT_EQ(editortest::OpenEventEditors().size(), 1);
    editor = editortest::OpenEventEditors().first();
    ASSERT_TRUE(qrvltest::waitUntil([editor] { return editor->Task() != nullptr; }));
    int ann = -1;
    for (int i = 0; i < editor->ParticipantRowCount(); ++i)
        if (editor->ParticipantRow(i).NameLbl->text().contains(QStringLiteral("ann@example.org")))
            ann = i;
    ASSERT_GE(ann, 0);
    editor->ParticipantRow(ann).DelBtn->click();
    ASSERT_EQ(editor->ParticipantRowCount(), 1);
    guard = editor;
    QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return guard.isNull(); }));
    EXPECT_EQ(noticeQuestions, 1);
    ASSERT_TRUE(waitSent(4)) << "the cancellation and the update reach the SMTP peer";
    // The two messages leave one after the other; which arrives first is the mail run's affair.
    const int cancelled = readMessage(sentMessage(3)).contains(QStringLiteral("METHOD CANCEL")) ? 3 : 4;
    const int updated = 7 - cancelled;
    EXPECT_EQ(envelopeOf(cancelled), (QStringList{"me@example.org", "ann@example.org"}));
    const QStringList cancel = readMessage(sentMessage(cancelled));
    const std::string cancelText = cancel.join(u'\n').toStdString();
    EXPECT_TRUE(cancel.contains(QStringLiteral("METHOD CANCEL"))) << cancelText;
    EXPECT_TRUE(cancel.contains(QStringLiteral("ATTENDEE ann@example.org NEEDS-ACTION"))) << cancelText;
    EXPECT_FALSE(cancel.join(u'\n').contains(QStringLiteral("john@example.org"))) << cancelText;
    EXPECT_EQ(envelopeOf(updated), (QStringList{"me@example.org", "john@example.org"}));
    const QStringList johnUpdate = readMessage(sentMessage(updated));
    EXPECT_TRUE(johnUpdate.contains(QStringLiteral("METHOD REQUEST")))
        << johnUpdate.join(u'\n').toStdString();
    ASSERT_TRUE(qrvltest::waitUntil([] { return !AreMailThreadsRunning(); }, inviteMailWait));
    EXPECT_TRUE(sentMessage(5).isEmpty());
}

} // namespace
