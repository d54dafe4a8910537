// The to-do editor's invitations from the main window, wired as start-up wires it, reaching a real
// SMTP peer on 127.0.0.1: participants typed into a new to-do (one from the address book's
// completion) get its iCalendar request on OK; with "always invite" remembered, a to-do stored
// offline sends nothing and one stored online goes unasked; a participant whose name holds angle
// brackets, quotes and commas gets the invitation at its own address only; and declining a to-do
// organised by someone else for every own address answers the organizer and deletes the to-do.
// The mails are read with Python's mail parser and its iCalendar reader.

#include "tests/program/meeting_mail_fixture.h"

#include "tests/modules/todos/editor/todo_dialog_fixture.h"

#include "items/modules/contacts.h"
#include "items/modules/participants.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "modules/todos/editor/todo_dialog.h"
#include "ui/common/ac_edit.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

constexpr int todoMailWait = meetingmailtest::MeetingMailWait;

// The To addresses alone, as a mail reader splits the header.
const char *const todoMailRecipients = R"(
import sys, email
from email import policy
from email.utils import getaddresses
m = email.message_from_bytes(sys.stdin.buffer.read(), policy=policy.compat32)
print('TO ' + ','.join(sorted(a.lower() for _, a in getaddresses(m.get_all('To', [])))))
)";

// Each test opens the database through start(), brings up one editor with open(), edits it and
// presses OK through store(). What was sent is then read back by message number, counted from 1.
class ToDoEditorInvitationsTest : public meetingmailtest::MeetingMailTest
{
protected:
    void TearDown() override
    {
        // Editors left over from a failed test go first, before the base fixture takes down the
        // main window they were opened from.
        todoeditortest::FreeToDoEditors();
        meetingmailtest::MeetingMailTest::TearDown();
    }

    // Returns void because the ASSERT macros need it. A failure here ends just this function, so
    // callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well. The account is made after
    // the database is open.
    void start()
    {
        form->resize(1200, 800);
        form->show();
        ASSERT_TRUE(form->DBOpen(file, true, 0));
        ASSERT_NO_FATAL_FAILURE(makeAccount());
    }

    // Hides the base class's two-argument readMessage, so a test that brings its own script has to
    // name the base class. The reader's temporary lives until the call returns, which keeps the
    // constData pointer valid.
    static QStringList readMessage(const QByteArray &Message)
    {
        return MeetingMailTest::readMessage(Message, meetingmailtest::MeetingMailReader("VTODO").constData());
    }

    // The editor of a to-do (0: a new one), filled and active.
    static TToDoDialog *open(qint64 Id)
    {
        if (Id == 0)
            ShowNewToDoEditor(0, 0, nullptr, -1);
        else
            ShowToDoEditor(Id, nullptr, false);
        // The show functions are not used for a result; the editor is picked from the open ones
        // instead. That works with exactly one open, so an earlier editor must be gone before the
        // next call, or the result is null.
        const QList<TToDoDialog *> editors = todoeditortest::OpenToDoEditors();
        if (editors.size() != 1)
            return nullptr;
        TToDoDialog *editor = editors.first();
        // The window can exist before its to-do does, and filling in fields has to wait for the
        // to-do.
        if (!qrvltest::waitUntil([editor] { return editor->ToDo() != nullptr; }))
            return nullptr;
        editor->activateWindow();
        return editor;
    }

    static void typeTitle(TToDoDialog *Editor, const QString &Title)
    {
        Editor->TitleEd->RichViewEdit->setFocus();
        // Selecting everything first makes the typed text replace a title already there.
        Editor->TitleEd->RichViewEdit->selectAll();
        QTest::keyClicks(Editor->TitleEd->RichViewEdit, Title);
    }

    static void typeParticipant(TToDoDialog *Editor, const QString &Text)
    {
        Editor->ParticEd->setFocus();
        // This asks for the focus widget within the editor window, which does not depend on the
        // window being the active one.
        ASSERT_TRUE(qrvltest::waitUntil([Editor] { return Editor->focusWidget() == Editor->ParticEd; }));
        QTest::keyClicks(Editor->ParticEd, Text);
        // With the completion list open, Enter could go to the list instead of the typed text.
        // Escape closes it first, and is sent only when the list is open so that it cannot reach
        // the dialog.
        if (Editor->ParticEd->DropDown())
            QTest::keyClick(Editor->ParticEd, Qt::Key_Escape);
        QTest::keyClick(Editor->ParticEd, Qt::Key_Return);
    }

    // OK, and the window gone.
    static void store(TToDoDialog *Editor)
    {
        // Waits for the editor to be destroyed, not just hidden, so that open() finds no old
        // editor afterwards. Questions that OK raises come up during the click, so their answers
        // must be arranged before this call.
        QPointer<TToDoDialog> guard(Editor);
        QTest::mouseClick(Editor->OKBtn, Qt::LeftButton);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return guard.isNull(); }));
    }

    // A stored to-do of the default list organised by Organizer with its participants (name,
    // address, status, asked).
    qint64 storedToDo(const QString &Title, const QString &Organizer,
                      const QList<std::tuple<QString, QString, TParticipantStatus, bool>> &People)
    {
        TDB *db = &form->Database();
        TToDoList list(db, false);
        TToDo *todo = list.AddNew();
        todo->SetTitle(Title);
        todo->SetidList(EnsureDefaultToDoList(db, 0, false));
        todo->SetOrganizerName(QStringLiteral("Organizer"));
        todo->SetOrganizerEMail(Organizer);
        for (const auto &[name, address, status, asked] : People) {
            TParticipant *p = todo->Participants().AddNew();
            p->SetName(name);
            p->SetEmail(address);
            p->SetStatus(status);
            // One flag sets both marks: true stands for a participant already asked about and
            // invited, false for one whose invitation is still open.
            p->SetInviteAsked(asked);
            p->SetInviteSent(asked);
        }
        list.Store(false);
        return todo->idItem();
    }
};

TEST_F(ToDoEditorInvitationsTest, TypedParticipantsOfANewToDoAreInvited)
{
    ASSERT_NO_FATAL_FAILURE(start());
    storeContact(QStringLiteral("John"), QStringLiteral("Smith"), QStringLiteral("john@example.org"));
    TToDoDialog *editor = open(0);
    ASSERT_NE(editor, nullptr);
    typeTitle(editor, QStringLiteral("Quarterly report"));
    ASSERT_NO_FATAL_FAILURE(pickFromAddressBook(editor, QStringLiteral("smi"))) << "John Smith";
    ASSERT_NO_FATAL_FAILURE(typeParticipant(editor, QStringLiteral("Ann Lee <ann@example.org>")));
    ASSERT_EQ(editor->ParticipantRowCount(), 2);
    ASSERT_FALSE(editor->ToDo()->IsStored()) << "Enter in the participant box stores nothing";

    ASSERT_NO_FATAL_FAILURE(store(editor));
    EXPECT_EQ(noticeQuestions, 1) << "OK asks whether to invite";
    ASSERT_TRUE(waitSent(1)) << "the invitation reaches the SMTP peer";
    // The sender comes first, then the recipients in alphabetical order, not in the order they
    // were entered: John was picked before Ann.
    EXPECT_EQ(envelopeOf(1), (QStringList{"me@example.org", "ann@example.org", "john@example.org"}));
    const QStringList invitation = readMessage(sentMessage(1));
    const std::string text = invitation.join(u'\n').toStdString();
    EXPECT_TRUE(invitation.contains(QStringLiteral("METHOD REQUEST"))) << text;
    EXPECT_TRUE(invitation.contains(QStringLiteral("SUMMARY Quarterly report"))) << text;
    EXPECT_TRUE(invitation.contains(QStringLiteral("ATTENDEE ann@example.org NEEDS-ACTION"))) << text;
    EXPECT_TRUE(invitation.contains(QStringLiteral("ATTENDEE john@example.org NEEDS-ACTION"))) << text;
    // The absence of a second message means something only once the mail threads have ended;
    // checked earlier, one still on its way would be missed.
    ASSERT_TRUE(qrvltest::waitUntil([] { return !AreMailThreadsRunning(); }, todoMailWait));
    EXPECT_TRUE(sentMessage(2).isEmpty()) << "one message for both";
}

TEST_F(ToDoEditorInvitationsTest, AlwaysInviteSendsOnlyOnline)
{
    ASSERT_NO_FATAL_FAILURE(start());
    Settings::ToDos.DontAskForPartItems = 1;

    // Offline the question comes all the same; staying offline sends nothing.
    form->SetOffline(true, true);
    // Answers the main window's question about going online, which is counted in asked, apart from
    // the invitation question counted in noticeQuestions.
    answers = {IDNO}; // do not go online
    TToDoDialog *editor = open(0);
    ASSERT_NE(editor, nullptr);
    typeTitle(editor, QStringLiteral("Offline plan"));
    ASSERT_NO_FATAL_FAILURE(typeParticipant(editor, QStringLiteral("Ann Lee <ann@example.org>")));
    ASSERT_NO_FATAL_FAILURE(store(editor));
    EXPECT_EQ(noticeQuestions, 1) << "offline, the remembered answer is not taken";
    EXPECT_EQ(asked.size(), 1) << "asked to go online";
    EXPECT_TRUE(form->Offline());
    ASSERT_TRUE(qrvltest::waitUntil([] { return !AreMailThreadsRunning(); }, todoMailWait));
    EXPECT_TRUE(sentMessage(1).isEmpty()) << "nothing leaves while offline";

    // Online: no question, the invitation goes.
    form->SetOffline(false, true);
    // The counter runs on through the test, so it is cleared to make the 0 expected below speak
    // for this second to-do alone.
    noticeQuestions = 0;
    editor = open(0);
    ASSERT_NE(editor, nullptr);
    typeTitle(editor, QStringLiteral("Online plan"));
    ASSERT_NO_FATAL_FAILURE(typeParticipant(editor, QStringLiteral("Bob Stone <bob@example.org>")));
    ASSERT_NO_FATAL_FAILURE(store(editor));
    EXPECT_EQ(noticeQuestions, 0);
    // Still message 1, as the offline to-do sent none. Had its invitation been held back and sent
    // on reconnecting, it would take this place and the envelope check would fail.
    ASSERT_TRUE(waitSent(1));
    EXPECT_EQ(envelopeOf(1), (QStringList{"me@example.org", "bob@example.org"}));
    EXPECT_TRUE(readMessage(sentMessage(1)).contains(QStringLiteral("SUMMARY Online plan")));
}

TEST_F(ToDoEditorInvitationsTest, NameWithBracketsQuotesAndCommasAddsNoRecipient)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // The name contains everything that could end a display name early: quotes, a complete
    // bracketed address, a comma, a semicolon and a bracket left open.
    const QString hostile =
        QStringLiteral("Eve \"x\" <mallory@evil.example>, trent@evil.example; <z@evil.example");
    const qint64 id =
        storedToDo(QStringLiteral("Audit"), QStringLiteral("me@example.org"),
                   {{hostile, QStringLiteral("eve@example.org"), tpsNeedsAction, false},
                    {QStringLiteral("Ann, Lee"), QStringLiteral("ann@example.org"), tpsNeedsAction, false}});
    TToDoDialog *editor = open(id);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->ParticipantRowCount(), 2);
    // Nothing is edited here. Both participants are stored as not yet asked, and that alone makes
    // OK raise the question.
    ASSERT_NO_FATAL_FAILURE(store(editor));
    EXPECT_EQ(noticeQuestions, 1);
    ASSERT_TRUE(waitSent(1));
    EXPECT_EQ(envelopeOf(1), (QStringList{"me@example.org", "ann@example.org", "eve@example.org"}))
        << "only the participants' own addresses";
    // The envelope shows whom the SMTP peer was told to deliver to, the To header what a mail
    // reader makes of the names. Either could be wrong while the other is right, so both are
    // checked.
    const QStringList to = MeetingMailTest::readMessage(sentMessage(1), todoMailRecipients);
    EXPECT_EQ(to, QStringList{"TO ann@example.org,eve@example.org"}) << "the header splits into them alone";
    ASSERT_TRUE(qrvltest::waitUntil([] { return !AreMailThreadsRunning(); }, todoMailWait));
    EXPECT_TRUE(sentMessage(2).isEmpty());
}

TEST_F(ToDoEditorInvitationsTest, DecliningForEveryOwnAddressAnswersAndDeletes)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const qint64 id =
        storedToDo(QStringLiteral("Review the draft"), QStringLiteral("boss@example.org"),
                   {{QStringLiteral("Me Myself"), QStringLiteral("me@example.org"), tpsAccepted, true},
                    {QStringLiteral("Ann"), QStringLiteral("ann@example.org"), tpsAccepted, true}});
    TToDoDialog *editor = open(id);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->ParticipantRowCount(), 2);
    // The row is found by the address in its label, so the test does not depend on the order in
    // which the editor lists participants.
    int own = -1;
    for (int i = 0; i < editor->ParticipantRowCount(); ++i)
        if (editor->ParticipantRow(i).NameLbl->text().contains(QStringLiteral("me@example.org")))
            own = i;
    ASSERT_GE(own, 0);
    QMenu *menu = editor->ParticipantRow(own).StatusBtn->menu();
    ASSERT_NE(menu, nullptr);
    // The menu is not popped up, so the signal is emitted by hand to let the editor prepare the
    // entries before they are read.
    emit menu->aboutToShow();
    // Entries are taken by the numeric value of the status, so there must be more of them than
    // that value for at() to stay in range.
    ASSERT_GT(menu->actions().size(), int(tpsDeclined));
    menu->actions().at(int(tpsDeclined))->trigger();

    int shown = 0;
    // Has to be set up before store(), because the box appears while the click on OK is still
    // being handled. The count in shown proves that it came.
    qrvltest::onNextModal<QMessageBox>([](QMessageBox *Box) { Box->button(QMessageBox::Yes)->click(); },
                                       &shown);
    ASSERT_NO_FATAL_FAILURE(store(editor));
    EXPECT_EQ(shown, 1) << "asked whether to answer the organizer";
    EXPECT_EQ(noticeQuestions, 0) << "no invitation question for someone else's to-do";
    ASSERT_TRUE(waitSent(1)) << "the answer reaches the SMTP peer";
    // The reply goes to the organizer alone; the other participant gets nothing.
    EXPECT_EQ(envelopeOf(1), (QStringList{"me@example.org", "boss@example.org"}));
    const QStringList reply = readMessage(sentMessage(1));
    EXPECT_TRUE(reply.contains(QStringLiteral("METHOD REPLY"))) << reply.join(u'\n').toStdString();
    EXPECT_TRUE(reply.contains(QStringLiteral("ATTENDEE me@example.org DECLINED")))
        << reply.join(u'\n').toStdString();
    // The second constructor argument selects the trash. Loading the same id from both sides tells
    // a to-do moved to the trash, 0 and 1, from one erased outright, 0 and 0.
    TToDoList live(&form->Database(), false);
    live.Load(QString::number(id));
    EXPECT_EQ(live.Count(), 0) << "the to-do left the lists";
    TToDoList trash(&form->Database(), true);
    trash.Load(QString::number(id));
    EXPECT_EQ(trash.Count(), 1) << "into the trash, as the Delete button does";
    ASSERT_TRUE(qrvltest::waitUntil([] { return !AreMailThreadsRunning(); }, todoMailWait));
    EXPECT_TRUE(sentMessage(2).isEmpty());
}

} // namespace
