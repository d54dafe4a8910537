// Events and to-dos leaving by mail and coming in from CSV, wired as start-up wires them, on a real
// database: a cancellation reaches the desktop's mail client with its iCalendar attachment, the
// meeting-notice question remembers its answer, an invitation answer goes back to the organizer
// from the right account, and a CSV file becomes events or to-dos.

#include "program/calendar_mail_setup.h"

#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "app/widgets/calendar_mail.h"
#include "app/widgets/mail_handoff.h"
#include "app/widgets/message_dialog.h"
#include "exchange/importexport/dialogs/csv_import_dialog.h"
#include "items/core/kind_enabled.h"
#include "items/core/sync_info.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/meeting_notices.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "mail/model/mail_account_list.h"
#include "tests/items/english_texts.h"
#include "tests/items/fresh_database.h"
#include "tests/items/modules/participant_rows.h"
#include "tests/ui/common/modal_helper.h"
#include "ui/common/main_window_services.h"
#include "ui/main/main_command_hooks.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

// A message as the handler set in SetUp received it. The attachment contents are held here as
// bytes, so a test can inspect them after the handler has returned, whatever becomes of the files
// on disk.
struct DesktopMail
{
    QString subject;
    QStringList recipients;
    // Parallel to files: entry i here is the bare name, without its directory, of the file whose
    // content is entry i there.
    QStringList fileNames;
    QList<QByteArray> files;
};

// One call of the composer's editor hook, as captureComposer records it. The attachments are a
// copy, because the hook is handed a pointer that may be null.
struct ComposedMail
{
    qint64 account;
    QString subject, recipients;
    TMailAttachmentFiles attachments;
    bool sendAtOnce;
};

// The iCalendar text with its folded lines joined, one entry per line.
QStringList icsLines(const QByteArray &Data)
{
    // Joining has to come before splitting: a folded line is broken by CRLF and a space, and a
    // split on CRLF first would leave its tail as a separate entry. So "ATTENDEE;PART", CRLF,
    // space, "STAT=ACCEPTED" becomes the single entry "ATTENDEE;PARTSTAT=ACCEPTED". Text that ends
    // in CRLF leaves an empty last entry, which does not disturb the searches in these tests.
    return QString::fromUtf8(Data).replace(QStringLiteral("\r\n "), QString()).split(QStringLiteral("\r\n"));
}

// The lines of the one attachment of a composed message, which must bear that name.
QStringList onlyCalendar(const TMailAttachmentFiles &Attachments, const QString &Name)
{
    // The size is tested before element 0 is touched. ADD_FAILURE is used because the ASSERT
    // macros return without a value and so do not compile in a function that returns a list; the
    // empty result then makes the caller's own line checks fail as well.
    if (Attachments.size() != 1 || Attachments[0].FileName != Name) {
        ADD_FAILURE() << "expected the attachment " << Name.toStdString() << " alone";
        return {};
    }
    return icsLines(Attachments[0].Data);
}

// Matches by prefix and keeps the order of the text. "ORGANIZER" therefore finds the property with
// or without parameters after its name, and element 0 of an attendee search is the first attendee
// written.
QStringList linesStarting(const QStringList &Lines, const QString &Name)
{
    QStringList found;
    for (const QString &line : Lines)
        if (line.startsWith(Name))
            found << line;
    return found;
}

// Hooks, services and settings used here are shared by the whole process, so SetUp puts them in a
// known state and TearDown takes them back. A test makes its accounts and meeting, triggers a
// command, and then reads desktop or, after captureComposer, composed.
class CalendarMailSetup : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        // Whatever an earlier test of this process installed with the whole program: every module
        // is on here (that install asks the settings, where all are off), and mail leaves through
        // this test's own handlers, not the composer.
        SetItemKindEnabledHook(nullptr);
        SetMailHandoffServices({});
        // The remembered answers are saved and set to 0, which leaves the question open; once the
        // user ticks the box the value is 1, as the notice test shows. Without this, a run with a
        // remembered answer would skip the dialog that test counts.
        m_savedTasksAnswer = Settings::Tasks.DontAskForPartItems;
        m_savedToDosAnswer = Settings::ToDos.DontAskForPartItems;
        Settings::Tasks.DontAskForPartItems = 0;
        Settings::ToDos.DontAskForPartItems = 0;
        // The lambda asks the fixture for the database at each call instead of keeping a pointer
        // taken now. It captures this, so it must be removed before the fixture goes away.
        MainWindowServices().Database = [this]() -> TDB * { return fresh.get(); };
        SetDesktopMailHandler([this](const TDesktopMailMessage &message) {
            DesktopMail mail{message.Subject, message.Recipients, {}, {}};
            // The copies are read at once, as the desktop's client would.
            for (const QString &path : message.Files) {
                QFile file(path);
                EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
                // The directory of the copy is of no interest to a recipient, so the tests compare
                // the bare name, such as "invite.ics".
                mail.fileNames << QFileInfo(path).fileName();
                mail.files << file.readAll();
            }
            desktop << mail;
            // True tells the sender that the message was taken over.
            return true;
        });
        // Runs after the reset above, so that what the tests find in the command and notice hooks
        // is what this call installed.
        InstallCalendarMailServices();
    }
    void TearDown() override
    {
        // Several of the hooks hold lambdas that capture a fixture or a test's local variables.
        // Left in place, they would be called with dangling references by a later test of the same
        // process.
        SetCalendarMailServices({});
        SetMeetingNoticeHooks({});
        MainCommandHooks().CancelTask = nullptr;
        MainCommandHooks().ImportCSV = nullptr;
        MainWindowServices().Database = nullptr;
        MessageDialogShowingHook = nullptr;
        SetDesktopMailHandler(nullptr);
        SetMailHandoffServices({});
        Settings::Tasks.DontAskForPartItems = m_savedTasksAnswer;
        Settings::ToDos.DontAskForPartItems = m_savedToDosAnswer;
        // The base is torn down last, mirroring SetUp, so no hook of this fixture can still reach
        // the database while it is being taken down.
        FreshDatabaseTest::TearDown();
    }

    // A stored POP3 account with its folders and one identity.
    qint32 account(const QString &name, const QString &email)
    {
        TMailAccountList accounts(fresh.get());
        TMailAccount *account = accounts.AddNew();
        account->SetName(name);
        account->CreateDefaultFolders();
        // Made before the account is stored, so that the account's row names it.
        TMailIdentity *identity = account->DefIdentity();
        identity->SetUserName(name);
        identity->SetEmail(email);
        account->Store(false);
        account->StoreFolders(false);
        identity->Store(false);
        // Tests with more than one account compare this id with the account a composed message
        // names.
        return account->idAccount();
    }

    // An event with a reminder and four participants: Ann accepted, Bob not yet invited, Carl
    // tentative and Dee declined.
    qint64 meeting(const QString &organizer = QString())
    {
        TTaskList list(fresh.get(), false);
        TTask *task = list.AddNew();
        task->SetTitle(QStringLiteral("Budget review"));
        task->SetStartTime(EncodeDate(2033, 6, 1) + EncodeTime(10, 0));
        task->SetEndTime(EncodeDate(2033, 6, 1) + EncodeTime(11, 0));
        // A quarter of an hour before the start. It exists so that the checks for a missing VALARM
        // mean something: an event without a reminder would pass them anyway.
        task->Reminders().AddNew()->SetTime(EncodeDate(2033, 6, 1) + EncodeTime(9, 45));
        // Without an address the event keeps no organizer, and the tests then see the sending
        // account's address take that place.
        if (!organizer.isEmpty())
            task->SetOrganizerEMail(organizer);
        // The last argument says whether the invitation was sent. The four rows separate the two
        // conditions for getting a notice: Bob fails on not being invited, Dee on having declined,
        // while Ann and Carl meet both. Carl has no name, which covers an attendee known by
        // address alone.
        add(*task, QStringLiteral("Ann Lee"), QStringLiteral("ann@example.org"), tpsAccepted, true);
        add(*task, QStringLiteral("Bob"), QStringLiteral("bob@example.org"), tpsNeedsAction, false);
        add(*task, QString(), QStringLiteral("carl@example.org"), tpsTentative, true);
        add(*task, QStringLiteral("Dee"), QStringLiteral("dee@example.org"), tpsDeclined, true);
        task->Store(false);
        return task->idItem();
    }
    static void add(TTask &task, const QString &name, const QString &email, TParticipantStatus status,
                    bool sent)
    {
        AddTestParticipant(task, name, email, status, sent);
    }
    std::unique_ptr<TTaskList> load(qint64 id)
    {
        // The returned list has to be kept alive while the event taken from it is in use, which is
        // why callers hold it in a variable. EXPECT does not stop the test, so callers assert the
        // count again before they call Get(0).
        auto list = std::make_unique<TTaskList>(fresh.get(), false);
        list->Load(QString::number(id));
        EXPECT_EQ(list->Count(), 1);
        return list;
    }
    // Every answer the composer receives.
    void captureComposer()
    {
        // Replaces the empty services of SetUp, so that mail is routed to the composer and lands
        // in composed instead of desktop. It has to be called before the action that sends.
        TMailHandoffServices mail;
        // The account lookup stays the real one and reads the test database; the editor window is
        // the part that is replaced.
        mail.ReadDefaultMailAccountId = [](TDB *DB) -> qint64 { return ReadDefaultMailAccountId(DB); };
        mail.ShowNewMessageEditor = [this](qint64 account, const QString &subject, const QString &,
                                           const TMailAttachmentFiles *attachments, const QString &recipients,
                                           bool now, bool) {
            // Copied during the call, since nothing promises that the pointer stays valid
            // afterwards; a null pointer is recorded as an empty list.
            composed << ComposedMail{account, subject, recipients,
                                     attachments ? *attachments : TMailAttachmentFiles{}, now};
        };
        SetMailHandoffServices(mail);
    }

    EnglishTexts english;
    QList<DesktopMail> desktop;
    QList<ComposedMail> composed;

private:
    int m_savedTasksAnswer = 0;
    int m_savedToDosAnswer = 0;
};

} // namespace

// The same command runs twice on one event, first with no mail account and then with one, which
// shows that the missing account alone held the first message back.
TEST_F(CalendarMailSetup, CancelledEventGoesToItsParticipantsWithACancellation)
{
    ASSERT_TRUE(MainCommandHooks().CancelTask);
    const qint64 id = meeting();
    MainCommandHooks().CancelTask(id);
    EXPECT_TRUE(desktop.isEmpty()) << "no account can send";

    account(QStringLiteral("Work"), QStringLiteral("me@work.example"));
    MainCommandHooks().CancelTask(id);
    // An assertion that stops the test, because the next line takes a reference to element 0. It
    // also proves that the first attempt was not queued and sent later.
    ASSERT_EQ(desktop.size(), 1);
    const DesktopMail &mail = desktop[0];
    // The prefix comes from the language table, so the check follows the loaded texts instead of
    // repeating the wording.
    EXPECT_EQ(mail.subject, LangText(6307) + QStringLiteral(": Budget review"));
    // The inner parentheses are needed: the preprocessor would otherwise take the comma inside the
    // braces as the end of a macro argument.
    EXPECT_EQ(mail.recipients, (QStringList{"ann@example.org", "carl@example.org"}))
        << "only those who were invited and did not decline";
    ASSERT_EQ(mail.fileNames, QStringList{"invite.ics"});
    const QStringList lines = icsLines(mail.files[0]);
    EXPECT_TRUE(lines.contains(QStringLiteral("METHOD:CANCEL")));
    // This event has no record of an identifier given by someone else, so its own database id
    // serves as the UID. The invitation answer further down shows the other case.
    EXPECT_TRUE(lines.contains(QStringLiteral("UID:") + QString::number(id)));
    // The meeting was stored without an organizer, so this address can come from the account
    // alone. Checking the end of the line leaves room for parameters such as a name.
    const QStringList organizer = linesStarting(lines, QStringLiteral("ORGANIZER"));
    ASSERT_EQ(organizer.size(), 1);
    EXPECT_TRUE(organizer[0].endsWith(QStringLiteral("mailto:me@work.example")))
        << organizer[0].toStdString();
    const QStringList attendees = linesStarting(lines, QStringLiteral("ATTENDEE"));
    // Two people receive the mail, yet the calendar lists four: the choice of recipients does not
    // shorten the attendee list on this route.
    ASSERT_EQ(attendees.size(), 4) << "the cancellation is for every participant of the event";
    EXPECT_TRUE(attendees[0].contains(QStringLiteral("CN=\"Ann Lee\"")) &&
                attendees[0].contains(QStringLiteral("PARTSTAT=ACCEPTED")))
        << attendees[0].toStdString();
    EXPECT_TRUE(linesStarting(lines, QStringLiteral("BEGIN:VALARM")).isEmpty())
        << "the mailed copy carries no reminder";
}

// A meeting moved in a view hands its update to the notice hook without a participant list: it
// goes out as a request, never as a reminder message without its calendar.
TEST_F(CalendarMailSetup, UpdateThroughTheNoticeHookIsARequest)
{
    account(QStringLiteral("Work"), QStringLiteral("me@work.example"));
    const qint64 id = meeting();
    ASSERT_TRUE(MeetingNoticeHooks().MailCalendarItems);
    // The recipient is given as name and address in one string and arrives at the mail client as
    // the bare address.
    MeetingNoticeHooks().MailCalendarItems(QString::number(id), QStringLiteral("Ann Lee <ann@example.org>"),
                                           false, nullptr, false, false);
    ASSERT_EQ(desktop.size(), 1);
    // An update carries the plain title, without the prefix that a cancellation puts before it.
    EXPECT_EQ(desktop[0].subject, QStringLiteral("Budget review"));
    EXPECT_EQ(desktop[0].recipients, QStringList{"ann@example.org"});
    ASSERT_EQ(desktop[0].fileNames, QStringList{"invite.ics"});
    const QStringList lines = icsLines(desktop[0].files[0]);
    EXPECT_TRUE(lines.contains(QStringLiteral("METHOD:REQUEST")));
    EXPECT_TRUE(lines.contains(QStringLiteral("UID:") + QString::number(id)));
    EXPECT_TRUE(linesStarting(lines, QStringLiteral("BEGIN:VALARM")).isEmpty());
}

// Two rounds on the same event: the first shows the dialog and ticks its box, the second is
// answered from the setting. Both must send, so one question stands against two mails.
TEST_F(CalendarMailSetup, NoticeQuestionRemembersItsAnswerAndCancelsForTheActiveInvitees)
{
    account(QStringLiteral("Work"), QStringLiteral("me@work.example"));
    const qint64 id = meeting();
    int asked = 0;
    MessageDialogShowingHook = [&asked](TMessageDialog *dialog) {
        ++asked;
        // The click is queued instead of made here, so that it runs once the dialog's own event
        // loop is turning and can end it. With the dialog as context object, Qt drops the timer if
        // the dialog is destroyed first.
        QTimer::singleShot(0, dialog, [dialog] {
            dialog->DontShowCB->setChecked(true);
            dialog->YesBtn->click();
        });
    };
    for (int round = 0; round < 2; ++round) {
        // Loaded anew in both rounds, so the second does not work on an object the first may have
        // changed.
        const auto list = load(id);
        ASSERT_EQ(list->Count(), 1);
        EXPECT_TRUE(AskCancelMeeting(list->Get(0), false, false));
    }
    EXPECT_EQ(asked, 1) << "the ticked box answers the second time";
    // The answer is remembered separately for each kind: cancelling an event sets the one for
    // events and leaves the one for to-dos at 0.
    EXPECT_EQ(Settings::Tasks.DontAskForPartItems, 1);
    EXPECT_EQ(Settings::ToDos.DontAskForPartItems, 0);
    ASSERT_EQ(desktop.size(), 2);
    for (const DesktopMail &mail : desktop) {
        EXPECT_EQ(mail.recipients, (QStringList{"ann@example.org", "carl@example.org"}));
        ASSERT_EQ(mail.files.size(), 1);
        const QStringList lines = icsLines(mail.files[0]);
        EXPECT_TRUE(lines.contains(QStringLiteral("METHOD:CANCEL")));
        const QStringList attendees = linesStarting(lines, QStringLiteral("ATTENDEE"));
        // Here the calendar lists just the two people who are written to, unlike the CancelTask
        // command, whose calendar keeps all four.
        ASSERT_EQ(attendees.size(), 2);
        EXPECT_TRUE(attendees[0].contains(QStringLiteral("CN=\"Ann Lee\"")) &&
                    attendees[0].endsWith(QStringLiteral("mailto:ann@example.org")))
            << attendees[0].toStdString();
        EXPECT_TRUE(attendees[1].endsWith(QStringLiteral("mailto:carl@example.org")));
    }
}

// The order of the cases matters. An account made for one case stays in the database for the rest,
// so the case without an account has to come first.
TEST_F(CalendarMailSetup, InviteUpdatesNeedASendingAccountAndTheUserAsOrganizer)
{
    // The remembered "always" answers, so that no question is shown.
    Settings::Tasks.DontAskForPartItems = 1;
    struct Case
    {
        const char *name;
        bool withAccount;
        const char *organizer;
        // NoticeYes where the remembered answer is applied, -1 where the conditions are not met
        // and that answer does not come into play.
        int answer;
    } cases[] = {
        {"no account", false, "", -1},
        {"someone else organizes", true, "boss@example.org", -1},
        {"the user organizes", true, "ME@work.example", NoticeYes},
        {"no organizer", true, "", NoticeYes},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An id of 0 means that no account exists yet. The second case creates it, and the two
        // after it find it and add no duplicate.
        if (c.withAccount && ReadDefaultMailAccountId(fresh.get()) == 0)
            account(QStringLiteral("Work"), QStringLiteral("me@work.example"));
        const auto list = load(meeting(QString::fromLatin1(c.organizer)));
        ASSERT_EQ(list->Count(), 1);
        EXPECT_EQ(AskSendInviteUpdates(list->Get(0), true), c.answer);
    }
}

// Home is created second, so an answer wrongly sent from the first account would show as a
// different id.
TEST_F(CalendarMailSetup, AnswerToAnInvitationGoesToTheOrganizerFromTheAccountOfTheAttendee)
{
    captureComposer();
    account(QStringLiteral("Work"), QStringLiteral("me@work.example"));
    const qint32 home = account(QStringLiteral("Home"), QStringLiteral("me@home.example"));
    const qint64 id = meeting(QStringLiteral("boss@example.org"));
    TSyncInfoList records(fresh.get(), stImpiCal);
    records.Load(1, 1);
    // The record ties the local event to the identifiers of the received invitation. The text
    // divides at the colon: "20330601T100000" returns as the RECURRENCE-ID and "abc,1@host" as the
    // UID, in place of the event's own id.
    records.Add(4711, id, QStringLiteral("20330601T100000:abc,1@host"), QString());
    records.Store(false, false);

    // The address decides both the sending account and the attendee named in the reply. It is none
    // of the four stored participants, so the attendee line checked below cannot have been copied
    // from them.
    SendMeetingResponse(id, QStringLiteral("me@home.example"), cpsAccepted, false);
    ASSERT_EQ(composed.size(), 1);
    const ComposedMail &mail = composed[0];
    EXPECT_EQ(mail.account, home);
    EXPECT_EQ(mail.recipients, QStringLiteral("boss@example.org"));
    EXPECT_EQ(mail.subject, QStringLiteral("Budget review"));
    // An answer leaves without the composer waiting for the user, in contrast to an event sent by
    // hand in the next test.
    EXPECT_TRUE(mail.sendAtOnce);
    const QStringList lines = onlyCalendar(mail.attachments, QStringLiteral("invite.ics"));
    EXPECT_TRUE(lines.contains(QStringLiteral("METHOD:REPLY")));
    // The identifiers the organizer sent, a comma in the UID included.
    EXPECT_TRUE(lines.contains(QStringLiteral("UID:abc,1@host")));
    EXPECT_TRUE(lines.contains(QStringLiteral("RECURRENCE-ID:20330601T100000")));
    const QStringList organizer = linesStarting(lines, QStringLiteral("ORGANIZER"));
    ASSERT_EQ(organizer.size(), 1);
    EXPECT_TRUE(organizer[0].endsWith(QStringLiteral("mailto:boss@example.org")));
    const QStringList attendees = linesStarting(lines, QStringLiteral("ATTENDEE"));
    // The reply speaks for the person who answers, so the event's other four participants must not
    // appear in it.
    ASSERT_EQ(attendees.size(), 1);
    EXPECT_TRUE(attendees[0].contains(QStringLiteral("PARTSTAT=ACCEPTED")) &&
                attendees[0].endsWith(QStringLiteral("mailto:me@home.example")))
        << attendees[0].toStdString();
    EXPECT_TRUE(linesStarting(lines, QStringLiteral("BEGIN:VALARM")).isEmpty());
}

TEST_F(CalendarMailSetup, SentByMailTheEventOpensTheComposerWithItsCalendarFile)
{
    captureComposer();
    const qint32 work = account(QStringLiteral("Work"), QStringLiteral("me@work.example"));
    const qint64 id = meeting();
    // The empty text means no recipients are given yet: the user fills them in, which is why the
    // message is not sent at once.
    MailCalendarItems(QString::number(id), QString(), false, nullptr, false);
    ASSERT_EQ(composed.size(), 1);
    const ComposedMail &mail = composed[0];
    EXPECT_EQ(mail.account, work);
    EXPECT_EQ(mail.subject, QStringLiteral("Budget review"));
    EXPECT_FALSE(mail.sendAtOnce);
    // Mailed by hand, the file is named after the title and its method is PUBLISH, where the
    // notice route uses "invite.ics" and REQUEST. A recipient is thus given a copy and is not
    // asked for an answer.
    const QStringList lines = onlyCalendar(mail.attachments, QStringLiteral("Budget review.ics"));
    EXPECT_TRUE(lines.contains(QStringLiteral("METHOD:PUBLISH")));
    EXPECT_TRUE(lines.contains(QStringLiteral("SUMMARY:Budget review")));
    EXPECT_TRUE(linesStarting(lines, QStringLiteral("BEGIN:VALARM")).isEmpty());
}

// One file is imported twice into the same database, first as events and then as to-dos, so the
// final lists also show whether a round stored the wrong kind.
TEST_F(CalendarMailSetup, CSVFileBecomesEventsOrToDos)
{
    ASSERT_TRUE(MainCommandHooks().ImportCSV);
    const QString file = QStringLiteral(QRVL_FIXTURES_DIR "/csv/events_and_todos.csv");
    for (const bool toDos : {false, true}) {
        SCOPED_TRACE(toDos ? "to-dos" : "events");
        int dialogs = 0;
        QString report;
        // Both handlers are prepared before the window they serve can open. The import call blocks
        // while its dialog is up, and the report box opens from within the click on OK, so the
        // inner handler has to be registered before that click.
        qrvltest::onNextModal<TImportCSVDialog>(
            [&](TImportCSVDialog *dialog) {
                qrvltest::onNextModal<QMessageBox>([&](QMessageBox *box) {
                    report = box->text();
                    box->accept();
                });
                dialog->OKBtn->click();
            },
            &dialogs);
        EXPECT_TRUE(MainCommandHooks().ImportCSV(file, toDos));
        EXPECT_EQ(dialogs, 1);
        // The first number, 2, agrees with the two titles per kind found in the database below.
        // The second depends on the kind although the file is the same: 3 for events, 4 for
        // to-dos.
        EXPECT_TRUE(report.contains(ItemCountText(2, toDos ? 4 : 3))) << report.toStdString();
    }
    QStringList events, todos;
    TTaskList storedEvents(fresh.get(), false);
    storedEvents.LoadAll();
    for (int i = 0; i < storedEvents.Count(); ++i)
        events << storedEvents.Get(i)->Title();
    TToDoList storedToDos(fresh.get(), false);
    storedToDos.LoadAll();
    for (int i = 0; i < storedToDos.Count(); ++i)
        todos << storedToDos.Get(i)->Title();
    // Sorted because the order in which the lists load is not what is being tested.
    events.sort();
    todos.sort();
    // The exact comparison excludes leftovers: had both rounds stored events, this list would hold
    // four titles and the next one none.
    EXPECT_EQ(events, (QStringList{"Budget review", "Dentist"}));
    EXPECT_EQ(todos, (QStringList{"Budget review", "Dentist"}));
}
