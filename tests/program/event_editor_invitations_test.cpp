// The event editor's invitations from the main window, wired as start-up wires it, reaching a real
// SMTP peer on 127.0.0.1: two participants typed into a new meeting (one picked from the address
// book's completion) get its iCalendar request on OK; a changed title sends the update; a
// participant removed with the row's delete button gets the cancellation while the one left gets
// the update. The mails are read with Python's mail parser and its iCalendar reader.

#include "tests/program/meeting_mail_fixture.h"

#include "items/modules/contacts.h"
#include "modules/calendar/editor/task_dialog.h"
#include "tests/modules/calendar/editor/event_editor_windows.h"
#include "ui/common/ac_edit.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// One scenario works the event editor with simulated keys and clicks through three rounds on the
// same stored meeting: create it, retitle it, remove a participant. A round ends when its editor
// has been destroyed, the expected message has arrived and the mail threads have stopped; after
// that the next message number must still be empty. Message numbers run on through the whole test,
// so the later rounds depend on the earlier ones having sent exactly what was expected.
const TDateTime inviteMailDay = qrvl::EncodeDate(2031, 5, 13);
constexpr int inviteMailWait = meetingmailtest::MeetingMailWait;

class EventEditorInvitationsTest : public meetingmailtest::MeetingMailTest
{
protected:
    // Hides the base reader and fixes its script to VEVENT. The result is a list of lines such as
    // "METHOD REQUEST", and contains() on that list compares whole lines: "SUMMARY Budget review"
    // would not match "SUMMARY Budget review moved".
    static QStringList readMessage(const QByteArray &Message)
    {
        return MeetingMailTest::readMessage(Message,
                                            meetingmailtest::MeetingMailReader("VEVENT").constData());
    }
};

TEST_F(EventEditorInvitationsTest, TypedParticipantsAreInvitedUpdatedAndCancelled)
{
    form->resize(1200, 800);
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    ASSERT_NO_FATAL_FAILURE(makeAccount());
    // Has to be stored before the participants are entered, because typing "smi" further down must
    // find this contact.
    storeContact(QStringLiteral("John"), QStringLiteral("Smith"), QStringLiteral("john@example.org"));

    // A TDateTime counts in days, so 10.0 / 24 is 10:00 and the meeting runs from 10:00 to 11:00
    // on 13 May 2031.
    ShowNewTaskEditor(inviteMailDay + 10.0 / 24, inviteMailDay + 11.0 / 24, false, 0, nullptr);
    ASSERT_EQ(editortest::OpenEventEditors().size(), 1);
    TTaskDialog *editor = editortest::OpenEventEditors().first();
    // The window is there before its event is loaded. Task() is null until then, and the next line
    // calls through it.
    ASSERT_TRUE(qrvltest::waitUntil([editor] { return editor->Task() != nullptr; }));
    // Kept as a plain number because this editor and its task are gone after OK; the later rounds
    // reopen the meeting by this id.
    const qint64 id = editor->Task()->idItem();
    editor->activateWindow();
    editor->TitleEd->RichViewEdit->setFocus();
    QTest::keyClicks(editor->TitleEd->RichViewEdit, QStringLiteral("Budget review"));

    // One from the completion, one typed in full.
    ASSERT_NO_FATAL_FAILURE(pickFromAddressBook(editor, QStringLiteral("smi"))) << "John Smith";
    QTest::keyClicks(editor->ParticEd, QStringLiteral("Ann Lee <ann@example.org>"));
    // An open completion list is closed first, so that Return takes the typed address and not an
    // entry of the list.
    if (editor->ParticEd->DropDown())
        QTest::keyClick(editor->ParticEd, Qt::Key_Escape);
    QTest::keyClick(editor->ParticEd, Qt::Key_Return);
    ASSERT_EQ(editor->ParticipantRowCount(), 2);
    ASSERT_FALSE(editor->Task()->IsStored()) << "Enter in the participant field stores nothing";

    // Turns null when the dialog is deleted, which is how the test sees that OK has finished. The
    // raw editor pointer dangles from then on and is assigned anew in the next round.
    QPointer<TTaskDialog> guard(editor);
    QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return guard.isNull(); }));
    // The counter is set back to 0 before the later rounds, so 1 means one question for this OK
    // and not a running total.
    EXPECT_EQ(noticeQuestions, 1) << "OK asks whether to invite";
    ASSERT_TRUE(waitSent(1)) << "the invitation reaches the SMTP peer";
    // The sender stands first, then the recipients, with Ann before John although John was entered
    // first.
    EXPECT_EQ(envelopeOf(1), (QStringList{"me@example.org", "ann@example.org", "john@example.org"}));
    const QStringList invitation = readMessage(sentMessage(1));
    const std::string invitationText = invitation.join(u'\n').toStdString();
    EXPECT_TRUE(invitation.contains(QStringLiteral("METHOD REQUEST"))) << invitationText;
    EXPECT_TRUE(invitation.contains(QStringLiteral("SUMMARY Budget review"))) << invitationText;
    EXPECT_TRUE(invitation.contains(QStringLiteral("ATTENDEE ann@example.org NEEDS-ACTION")))
        << invitationText;
    EXPECT_TRUE(invitation.contains(QStringLiteral("ATTENDEE john@example.org NEEDS-ACTION")))
        << invitationText;
    // Without this wait an empty second message could merely mean that it had not been sent yet.
    ASSERT_TRUE(qrvltest::waitUntil([] { return !AreMailThreadsRunning(); }, inviteMailWait));
    EXPECT_TRUE(sentMessage(2).isEmpty()) << "one message for both";

    // A new title: the update goes to both.
    noticeQuestions = 0;
    ShowTaskEditor(id, nullptr, true, false, 0);
    ASSERT_EQ(editortest::OpenEventEditors().size(), 1);
    editor = editortest::OpenEventEditors().first();
    ASSERT_TRUE(qrvltest::waitUntil([editor] { return editor->Task() != nullptr; }));
    // Two rows after reopening show that both participants were stored with the meeting and loaded
    // again.
    ASSERT_EQ(editor->ParticipantRowCount(), 2);
    editor->activateWindow();
    editor->TitleEd->RichViewEdit->setFocus();
    // Selects the old title so that the typing replaces it instead of adding to it.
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
    // The order of the rows is not relied on: Ann's is found by the address in its label. If none
    // matches, -1 stops the test at the assertion before it is used as an index.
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
    // Messages 1 and 2 belong to the earlier rounds, so this round's two are 3 and 4, and waiting
    // for the fourth covers both.
    ASSERT_TRUE(waitSent(4)) << "the cancellation and the update reach the SMTP peer";
    // The two messages leave one after the other; which arrives first is the mail run's affair.
    const int cancelled = readMessage(sentMessage(3)).contains(QStringLiteral("METHOD CANCEL")) ? 3 : 4;
    // The two numbers add up to 7, so a cancellation in 3 gives the update in 4 and the other way
    // round. If neither is a cancellation, 4 is taken for it and the METHOD CANCEL check below
    // fails.
    const int updated = 7 - cancelled;
    EXPECT_EQ(envelopeOf(cancelled), (QStringList{"me@example.org", "ann@example.org"}));
    const QStringList cancel = readMessage(sentMessage(cancelled));
    const std::string cancelText = cancel.join(u'\n').toStdString();
    EXPECT_TRUE(cancel.contains(QStringLiteral("METHOD CANCEL"))) << cancelText;
    EXPECT_TRUE(cancel.contains(QStringLiteral("ATTENDEE ann@example.org NEEDS-ACTION"))) << cancelText;
    // Joined into one string first, so that John's address is looked for inside the lines too; the
    // list's own contains() would find it only as a complete line.
    EXPECT_FALSE(cancel.join(u'\n').contains(QStringLiteral("john@example.org"))) << cancelText;
    EXPECT_EQ(envelopeOf(updated), (QStringList{"me@example.org", "john@example.org"}));
    const QStringList johnUpdate = readMessage(sentMessage(updated));
    EXPECT_TRUE(johnUpdate.contains(QStringLiteral("METHOD REQUEST")))
        << johnUpdate.join(u'\n').toStdString();
    ASSERT_TRUE(qrvltest::waitUntil([] { return !AreMailThreadsRunning(); }, inviteMailWait));
    EXPECT_TRUE(sentMessage(5).isEmpty());
}

} // namespace
