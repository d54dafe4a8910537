// The event editor's participants on a real database: typing and completing addresses, the
// contact picker, the rows' status, attendance and delete buttons, and what OK mails: invitations,
// updates after a change, cancellations to participants removed with the delete button, answers
// to a foreign organizer (a meeting every own participant declined is deleted), nothing while the
// busy check refuses, without a sending account or offline. The mail layer is replaced by
// recorders; the question with its do-not-ask box is the program's own dialog.

#include "tests/modules/calendar/editor/task_dialog_window_fixture.h"
#include "tests/modules/calendar/editor/meeting_test_support.h"

#include "tests/common/screenshot.h"
#include "tests/items/modules/participant_rows.h"

#include "modules/calendar/core/participant_rules.h"
#include "modules/calendar/editor/calendar_services.h"

#include "app/core/language.h"
#include "app/widgets/calendar_mail.h"
#include "app/widgets/message_dialog.h"
#include "app/widgets/window_look.h"
#include "db/db_connection.h"
#include "items/core/links.h"
#include "items/modules/contacts.h"
#include "items/modules/meeting_notices.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_identities.h"
#include "ui/common/ac_edit.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

using editortest::TaskDialogWindowTest;

using ParticMailed = meetingtest::TMailed;

// A participant as stored.
struct ParticStored
{
    QString Email;
    // Held as a plain int, so tests compare it with int(tpsAccepted) and the like, and a failed
    // check prints the number.
    int Status = 0;
    bool Asked = false;
    bool Sent = false;
};

// Each test builds its data through these helpers, drives a real editor window and then reads two
// things: what the recorder collected and what a fresh read of the database returns. Helpers that
// use ASSERT must return void, and a failed ASSERT leaves the helper alone, not the test that
// called it.
class TaskDialogParticipantsTest : public TaskDialogWindowTest
{
protected:
    void SetUp() override
    {
        TaskDialogWindowTest::SetUp();
        // The flag is static, so it outlives a test. Unless it is cleared here, a warning shown in
        // one test would suppress the one expected in another, and results would depend on the
        // order of the tests.
        CalendarView::MissingMailAccountWarned() = false;
        // The recorder gets a function that looks the database up when called, not a pointer taken
        // now. The base SetUp runs first, so there is a database by the time a mail is recorded.
        recorder.Install([this] { return static_cast<TDB *>(db.get()); },
                         meetingtest::TMeetingMailRecorder::mrEvents);
    }
    // Undoes SetUp and whatever the tests hooked in. The picker set by a test may hold references
    // to that test's local variables, so it must be gone before anything else could call it. The
    // base class comes last.
    void TearDown() override
    {
        meetingtest::TMeetingMailRecorder::Remove();
        CalendarServices().ChooseRecipientsFromContacts = nullptr;
        CalendarView::MissingMailAccountWarned() = false;
        TaskDialogWindowTest::TearDown();
    }

    // The user's mail account with the identity me@example.org.
    void makeAccount() { meetingtest::MakeOwnMailAccount(db.get()); }

    // A stored meeting on 2031-05-13 10:00-11:00 organised by Organizer, with its participants
    // (name, address, status, invitation sent), every one already asked about.
    qint64 meeting(const QString &Organizer,
                   const QList<std::tuple<QString, QString, TParticipantStatus, bool>> &People)
    {
        TTaskList list(db.get(), false);
        TTask *event = list.AddNew();
        event->SetTitle(QStringLiteral("Budget review"));
        event->SetidCalendar(calendar);
        event->SetStartTime(at(2031, 5, 13, 10));
        event->SetEndTime(at(2031, 5, 13, 11));
        event->SetOrganizerName(QStringLiteral("Organizer"));
        event->SetOrganizerEMail(Organizer);
        for (const auto &[name, address, status, sent] : People) {
            // The new participant is appended, so it is the one at Count() - 1. The asked mark
            // matters for every test that expects silence: with it, an unchanged meeting stored
            // again raises no invitation question, and a question then points to something the
            // test itself changed.
            AddTestParticipant(*event, name, address, status, sent);
            event->Participants().Items(event->Participants().Count() - 1)->SetInviteAsked(true);
        }
        event->Store(false);
        return event->idItem();
    }

    // The user's account, and a meeting organised by someone else with the user (as Mine, in
    // that spelling) and Ann, opened.
    TTaskDialog *openForeign(const QString &Mine, TParticipantStatus Status, qint64 &Id)
    {
        makeAccount();
        // The user comes first and is therefore row 0, which the callers rely on when they change
        // the status. The invitation counts as sent only if the user has answered: tpsAccepted
        // gives true, tpsNeedsAction gives false.
        Id = meeting(QStringLiteral("boss@example.org"),
                     {{QStringLiteral("Me Myself"), Mine, Status, Status != tpsNeedsAction},
                      {QStringLiteral("Ann"), QStringLiteral("ann@example.org"), tpsAccepted, true}});
        return open(Id);
    }

    // Reads through a list of its own, so the result is what reached the database and not what an
    // open editor holds in memory. An unknown id gives an empty vector; callers check the size or
    // use at(), which throws on an empty one.
    std::vector<ParticStored> stored(qint64 Id)
    {
        TTaskList list(db.get(), false);
        list.Load(QString::number(Id));
        std::vector<ParticStored> result;
        if (list.Count() == 0)
            return result;
        TParticipantList &people = list.Get(0)->Participants();
        for (int i = 0; i < people.Count(); ++i) {
            const TParticipant &p = *people.Items(i);
            result.push_back({p.Email(), int(p.Status()), p.InviteAsked(), p.InviteSent()});
        }
        return result;
    }

    // Collected matters for contacts without a name: the completion test expects such a contact to
    // be offered when it is collected and left out when it is not.
    qint64 contact(const QString &First, const QString &Last, const QString &EMail, bool Collected = false)
    {
        return meetingtest::AddContact(db.get(), First, Last, EMail, Collected);
    }

    // The editor shown, loaded and active, its participant field focused.
    TTaskDialog *open(qint64 Id)
    {
        // An Id of 0 opens a new event. A null result means no editor came up, so callers assert
        // on it first. A timeout in the wait below marks the test as failed but still returns the
        // editor.
        TTaskDialog *editor = openEditor(Id);
        if (!editor)
            return nullptr;
        editor->activateWindow();
        EXPECT_TRUE(
            qrvltest::waitUntil([editor] { return editor->Task() != nullptr && editor->isVisible(); }));
        return editor;
    }

    // The keys are sent to the field directly, yet they only act as a user's would once the
    // window's focus is there, so the helper waits for it instead of assuming that setFocus took
    // effect at once.
    static void focusField(TTaskDialog *Editor)
    {
        Editor->ParticEd->setFocus();
        ASSERT_TRUE(qrvltest::waitUntil([Editor] { return Editor->focusWidget() == Editor->ParticEd; }));
    }

    // Types Text into the participant field and presses Enter.
    static void typeParticipant(TTaskDialog *Editor, const QString &Text)
    {
        focusField(Editor);
        QTest::keyClicks(Editor->ParticEd, Text);
        // Return would otherwise take the entry offered in the list instead of the typed text.
        // Escape may be sent only while the list is open: with no list it empties the field, and
        // the text would be lost.
        if (Editor->ParticEd->DropDown())
            QTest::keyClick(Editor->ParticEd, Qt::Key_Escape); // the list closes, the text stays
        QTest::keyClick(Editor->ParticEd, Qt::Key_Return);
    }

    // Texts in the order of the rows, top first. Typed participants are put on top, while those of
    // a stored meeting keep their stored order, so the row numbers used in a test depend on how
    // its participants came in.
    static QStringList rowTexts(TTaskDialog *Editor)
    {
        QStringList texts;
        for (int i = 0; i < Editor->ParticipantRowCount(); ++i)
            texts << Editor->ParticipantRow(i).NameLbl->text();
        return texts;
    }

    // Chooses a line of a row's status menu as the user does.
    static void chooseStatus(TTaskDialog *Editor, int Row, int Status)
    {
        // The status value doubles as the position in the menu, so the menu must keep the order of
        // the enumeration: 0 is "no answer yet", and the six entries run up to
        // tpsOrganizerCancelled. The menu is not really opened here, so aboutToShow is emitted by
        // hand to have it prepared as it would be for a user.
        QMenu *menu = Editor->ParticipantRow(Row).StatusBtn->menu();
        ASSERT_NE(menu, nullptr);
        emit menu->aboutToShow();
        ASSERT_EQ(menu->actions().size(), 6);
        menu->actions().at(Status)->trigger();
    }

    static void typeTitle(TTaskDialog *Editor, const QString &Title)
    {
        // The whole title is selected first, so the typed text replaces a stored title instead of
        // being added to it.
        Editor->TitleEd->RichViewEdit->setFocus();
        Editor->TitleEd->RichViewEdit->selectAll();
        QTest::keyClicks(Editor->TitleEd->RichViewEdit, Title);
    }

    // Must stand before the references below, because members are initialised in the order of
    // declaration. The references are aliases: a test that writes canSend = false changes what the
    // recorder itself works with, and clearing mails empties the recorder's list.
    meetingtest::TMeetingMailRecorder recorder;
    QList<ParticMailed> &mails = recorder.Mails;
    QStringList &replies = recorder.Replies;
    int &questions = recorder.Questions;
    bool &answerYes = recorder.AnswerYes;
    bool &canSend = recorder.CanSend;
    bool &offline = recorder.Offline;
};

// Covers what Enter and Escape do in the participant field on a new event: a valid address becomes
// a row, a known one is dropped, and text that is no address stays. OK is not pressed, so neither
// a question nor a mail may appear.
TEST_F(TaskDialogParticipantsTest, TypedAddressesGoFirstAndDuplicatesAreRefused)
{
    TTaskDialog *editor = open(0);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->ParticipantRowCount(), 0);
    EXPECT_EQ(editor->ParticSB->height(), 1) << "no rows, no room";

    typeParticipant(editor, QStringLiteral("ann@example.org"));
    typeParticipant(editor, QStringLiteral("Bob Stone <bob@example.org>"));
    EXPECT_EQ(rowTexts(editor),
              (QStringList{"Bob Stone <bob@example.org>", "ann@example.org <ann@example.org>"}))
        << "the newest first; without a name the address stands for it";
    EXPECT_TRUE(editor->ParticEd->Text().isEmpty());
    // Two rows at 30 pixels each give 60. The same measure gives the 150 for five rows expected in
    // the screenshot test.
    EXPECT_EQ(editor->ParticSB->height(), 60);

    // Both entries repeat an address that is in the list already. The first differs in upper and
    // lower case only, the second also carries another name, so the comparison must rest on the
    // address alone and ignore case.
    for (const QString &again :
         {QStringLiteral("ANN@Example.ORG"), QStringLiteral("Robert <Bob@example.org>")}) {
        typeParticipant(editor, again);
        EXPECT_EQ(editor->ParticipantRowCount(), 2) << again.toStdString();
        EXPECT_TRUE(editor->ParticEd->Text().isEmpty())
            << "the duplicate is dropped: " << again.toStdString();
    }
    typeParticipant(editor, QStringLiteral("not an address"));
    EXPECT_EQ(editor->ParticipantRowCount(), 2);
    EXPECT_EQ(editor->ParticEd->Text(), QStringLiteral("not an address")) << "kept for mending";
    EXPECT_FALSE(editor->Task()->IsStored()) << "Enter in the participant field does not store";
    EXPECT_TRUE(editor->isVisible());

    QTest::keyClick(editor->ParticEd, Qt::Key_Escape);
    EXPECT_TRUE(editor->ParticEd->Text().isEmpty()) << "Escape empties the field";
    EXPECT_TRUE(editor->isVisible()) << "and keeps the window";
    EXPECT_TRUE(editor->Modified());
    EXPECT_EQ(questions, 0);
    EXPECT_TRUE(mails.isEmpty());
}

// The search text "smi" begins a word in "John Smith" and in "smith.org", but sits inside a word
// in "Osmith", so Ann comes last although she matches too. Of the two nameless contacts only the
// collected one is offered, shown as a bare address in brackets.
TEST_F(TaskDialogParticipantsTest, CompletionListsWordBeginsFirstAndKeepsTheContact)
{
    const qint64 john =
        contact(QStringLiteral("John"), QStringLiteral("Smith"), QStringLiteral("john@example.org"));
    contact(QStringLiteral("Ann"), QStringLiteral("Osmith"), QStringLiteral("ann@example.org"));
    contact(QString(), QString(), QStringLiteral("noname@smith.org")); // no name: not offered
    contact(QString(), QString(), QStringLiteral("kept@smith.org"), true);
    TTaskDialog *editor = open(0);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(
        editor->ParticEdGetStrings(QStringLiteral("smi")),
        (QStringList{"John Smith <john@example.org>", "<kept@smith.org>", "Ann Osmith <ann@example.org>"}));

    focusField(editor);
    QTest::keyClicks(editor->ParticEd, QStringLiteral("smi"));
    ASSERT_TRUE(qrvltest::waitUntil([editor] { return editor->ParticEd->DropDown() != nullptr; }));
    ASSERT_EQ(editor->ParticEd->DropDown()->count(), 3);
    EXPECT_EQ(editor->ParticEd->DropDown()->item(0)->text(), QStringLiteral("John Smith <john@example.org>"));
    // With the list open, Enter belongs to the list: it takes the first entry and makes it a row
    // at once, without a second Enter and without storing the event.
    QTest::keyClick(editor->ParticEd, Qt::Key_Return);
    ASSERT_EQ(editor->ParticipantRowCount(), 1) << "Enter takes the list's entry";
    EXPECT_EQ(rowTexts(editor).value(0), QStringLiteral("John Smith <john@example.org>"));
    // The row remembers which contact it was chosen from. The text alone would lose that, so the
    // id is compared as well as the name.
    EXPECT_EQ(editor->Task()->Participants().Items(0)->idContact(), john);
    EXPECT_FALSE(editor->Task()->IsStored());

    // Tab takes the list's entry as well.
    QTest::keyClicks(editor->ParticEd, QStringLiteral("osm"));
    ASSERT_TRUE(qrvltest::waitUntil([editor] { return editor->ParticEd->DropDown() != nullptr; }));
    QTest::keyClick(editor->ParticEd, Qt::Key_Tab);
    ASSERT_EQ(editor->ParticipantRowCount(), 2);
    EXPECT_EQ(rowTexts(editor).value(0), QStringLiteral("Ann Osmith <ann@example.org>"));
}

// Sends names holding a comma or angle brackets through the picker and back. Both directions need
// the quotes: without them "Lee, Ann" would be split at its comma and the brackets in "Stone <B>"
// would be read as an address.
TEST_F(TaskDialogParticipantsTest, PickerKeepsNamesWithCommasAndBracketsWhole)
{
    QString handed;
    // Recipients is both input and output: it arrives with the current participants and leaves
    // with the chosen ones, and true means the choice was accepted. The service is set before the
    // editor opens, as the button is shown only when there is a picker. The line break after the
    // second comma checks that white space between addresses does no harm.
    CalendarServices().ChooseRecipientsFromContacts = [&handed](QWidget *, QString &Recipients) {
        handed = Recipients;
        Recipients = QStringLiteral("\"Smith, John\" <john@example.org>, \"Stone <B>\" <bob@example.org>,\n"
                                    "\"Lee, Ann\" <ann@example.org>");
        return true;
    };
    const qint64 id =
        meeting(QStringLiteral("me@example.org"),
                {{QStringLiteral("Lee, Ann"), QStringLiteral("ann@example.org"), tpsAccepted, true},
                 {QStringLiteral("Carl"), QStringLiteral("carl@example.org"), tpsAccepted, true}});
    TTaskDialog *editor = open(id);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->ParticBtn->isVisibleTo(editor)) << "shown once the program offers a picker";
    editor->ParticBtn->click();
    // Quotes appear only where the name needs them: around "Lee, Ann" for its comma, not around
    // Carl.
    EXPECT_EQ(handed, QStringLiteral("\"Lee, Ann\" <ann@example.org>, Carl <carl@example.org>"));
    // The picker's answer replaces the list as a whole and in its own order. Carl is missing from
    // it and goes, Ann stays and moves to the end, and two newcomers are added.
    EXPECT_EQ(rowTexts(editor), (QStringList{"Smith, John <john@example.org>", "Stone <B> <bob@example.org>",
                                             "Lee, Ann <ann@example.org>"}));
    EXPECT_EQ(editor->RemovedParticipants().Count(), 0) << "left out in the picker: no cancellation";
}

// Removes Bob, who was invited, with the button of his row, and stores. Taken off for good, he
// gets a cancellation; typed in again before OK, he is a new participant and gets an invitation
// instead.
TEST_F(TaskDialogParticipantsTest, DeleteButtonCancelsUnlessTheAddressComesBack)
{
    struct Case
    {
        const char *Name;
        bool AddBack;
        QStringList Cancelled;
        QString Invited;
    };
    const Case cases[] = {
        {"removed: a cancellation alone", false, {"bob@example.org"}, QString()},
        {"removed and added again: no cancellation", true, {}, "bob@example.org"},
    };
    for (const Case &c : cases) {
        // Both cases share one fixture and so one recorder. Without this reset the second case
        // would count the first one's question and mail too.
        mails.clear();
        questions = 0;
        // Ann answered without an invitation from here: an edit does not offer it to her again.
        const qint64 id =
            meeting(QStringLiteral("me@example.org"),
                    {{QStringLiteral("Ann"), QStringLiteral("ann@example.org"), tpsAccepted, false},
                     {QStringLiteral("Bob"), QStringLiteral("bob@example.org"), tpsAccepted, true}});
        TTaskDialog *editor = open(id);
        ASSERT_NE(editor, nullptr) << c.Name;
        ASSERT_EQ(editor->ParticipantRowCount(), 2) << c.Name;
        // A stored meeting lists its participants in stored order, so Bob is row 1.
        editor->ParticipantRow(1).DelBtn->click();
        ASSERT_EQ(rowTexts(editor), QStringList{"Ann <ann@example.org>"}) << c.Name;
        ASSERT_EQ(editor->RemovedParticipants().Count(), 1) << c.Name;
        if (c.AddBack) {
            typeParticipant(editor, QStringLiteral("bob@example.org"));
            EXPECT_EQ(editor->RemovedParticipants().Count(), 0) << c.Name;
        }
        // A QPointer turns null when its object is destroyed, so it can show that the editor is
        // gone, where the plain pointer would be left dangling. It must be made before the click
        // that closes the window.
        QPointer<TTaskDialog> guard(editor);
        QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
        EXPECT_TRUE(gone(guard)) << c.Name;
        EXPECT_EQ(questions, 1) << c.Name;
        // One record in both cases: a cancellation alone also passes through the question and the
        // mailing, with Bob as its recipient.
        ASSERT_EQ(mails.size(), 1) << c.Name;
        EXPECT_EQ(mails[0].Cancelled, c.Cancelled) << c.Name;
        if (c.Invited.isEmpty())
            EXPECT_EQ(mails[0].Recipients, QStringLiteral("Bob <bob@example.org>")) << c.Name;
        else
            EXPECT_EQ(mails[0].Recipients, c.Invited) << c.Name;
        EXPECT_FALSE(mails[0].OccurrenceOnly) << c.Name;
        EXPECT_EQ(int(stored(id).size()), c.AddBack ? 2 : 1) << c.Name;
    }
}

// Three runs on one stored meeting, each building on the last: OK without a change, OK after a new
// title, and OK after one status was reset. The four participants combine the two things that
// decide, whether an invitation was sent and whether an answer is there.
TEST_F(TaskDialogParticipantsTest, ChangedMeetingIsOfferedAgainToTheInvited)
{
    const qint64 id =
        meeting(QStringLiteral("me@example.org"),
                {{QStringLiteral("Ann"), QStringLiteral("ann@example.org"), tpsNeedsAction, true},
                 {QStringLiteral("Bob"), QStringLiteral("bob@example.org"), tpsAccepted, false},
                 {QStringLiteral("Carl"), QStringLiteral("carl@example.org"), tpsAccepted, true},
                 {QStringLiteral("Dora"), QStringLiteral("dora@example.org"), tpsDeclined, false}});
    // Unchanged: nothing is asked, nothing goes.
    TTaskDialog *editor = open(id);
    ASSERT_NE(editor, nullptr);
    QPointer<TTaskDialog> guard(editor);
    QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
    EXPECT_TRUE(gone(guard));
    EXPECT_EQ(questions, 0);
    EXPECT_TRUE(mails.isEmpty());

    editor = open(id);
    ASSERT_NE(editor, nullptr);
    // A new title is a change of the meeting itself, so it concerns everyone already invited,
    // unlike the status change in the third run.
    typeTitle(editor, QStringLiteral("Budget review moved"));
    guard = editor;
    QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
    EXPECT_TRUE(gone(guard));
    EXPECT_EQ(questions, 1);
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].Recipients, QStringLiteral("Ann <ann@example.org>, Carl <carl@example.org>"))
        << "the invited and those without an answer; Bob answered unasked, Dora declined";
    EXPECT_TRUE(mails[0].Cancelled.isEmpty());
    for (const ParticStored &p : stored(id)) {
        EXPECT_TRUE(p.Asked) << p.Email.toStdString();
        // The sent mark must follow the mails exactly. Ann and Carl had it before and keep it; Bob
        // and Dora got no mail, so theirs must stay false.
        const bool invited = p.Email == u"ann@example.org" || p.Email == u"carl@example.org";
        EXPECT_EQ(p.Sent, invited) << p.Email.toStdString();
    }

    // A status set back to "no answer yet" offers that participant the invitation again.
    mails.clear();
    questions = 0;
    editor = open(id);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->ParticipantRow(1).StatusBtn->text(), LangTextPart(947, 1));
    // Bob goes from accepted to "no answer yet". Only he is mailed afterwards: Ann and Carl were
    // invited, but another participant's status is no change they have to hear about.
    chooseStatus(editor, 1, 0);
    EXPECT_EQ(editor->ParticipantRow(1).StatusBtn->text(), LangTextPart(947, 0));
    guard = editor;
    QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
    EXPECT_TRUE(gone(guard));
    EXPECT_EQ(questions, 1);
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].Recipients, QStringLiteral("Bob <bob@example.org>"));
}

// The same editor is stored twice. The first OK is refused, because 10:30-11:30 overlaps the
// exclusive event of 10:00-11:00 by half an hour, and the refusal must come before any question or
// mail. The second OK, with the other event no longer exclusive, goes all the way.
TEST_F(TaskDialogParticipantsTest, RefusedBusyTimeTellsNobody)
{
    makeAccount();
    const qint64 busy =
        storeEvent(QStringLiteral("Busy"), at(2031, 5, 13, 10), at(2031, 5, 13, 11), false, true);
    ShowNewTaskEditor(at(2031, 5, 13, 10, 30), at(2031, 5, 13, 11, 30), false, 0, nullptr);
    ASSERT_EQ(openEditors().size(), 1);
    TTaskDialog *editor = openEditors().first();
    typeTitle(editor, QStringLiteral("Planning"));
    typeParticipant(editor, QStringLiteral("Ann <ann@example.org>"));
    ASSERT_EQ(editor->ParticipantRowCount(), 1);

    int refused = 0;
    // Armed before the click, because the message box is modal: the click does not return until
    // the box is closed, so a handler set afterwards would come too late.
    qrvltest::onNextModal<QMessageBox>([](QMessageBox *Box) { Box->button(QMessageBox::Ok)->click(); },
                                       &refused);
    QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
    EXPECT_EQ(refused, 1) << "the busy time is refused";
    EXPECT_FALSE(editor->Task()->IsStored());
    EXPECT_EQ(questions, 0) << "nobody is asked about";
    EXPECT_TRUE(mails.isEmpty());
    // Marks set too early would do lasting harm: a participant marked as asked or sent during the
    // refused attempt would be skipped when the event is finally stored.
    EXPECT_FALSE(editor->Task()->Participants().Items(0)->InviteAsked());
    EXPECT_FALSE(editor->Task()->Participants().Items(0)->InviteSent());

    // The other event stops being busy: now the question comes and the invitation goes, with the
    // user as organizer.
    {
        TTaskList other(db.get(), false);
        other.Load(QString::number(busy));
        ASSERT_EQ(other.Count(), 1);
        other.Get(0)->SetExclusive(false);
        other.Get(0)->Store(false);
    }
    QPointer<TTaskDialog> guard(editor);
    QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
    ASSERT_TRUE(gone(guard));
    EXPECT_EQ(questions, 1);
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].Recipients, QStringLiteral("Ann <ann@example.org>"));
    // A new event has no id the test could know beforehand, so it is looked up by the title typed
    // above, which no other event here uses.
    const qint64 id =
        db->ReadFieldAsInt64(QStringLiteral("select max(idTask) from TaskEditView where Title='Planning'"));
    ASSERT_GT(id, 0);
    const std::vector<ParticStored> people = stored(id);
    ASSERT_EQ(people.size(), 1u);
    EXPECT_TRUE(people[0].Asked);
    EXPECT_TRUE(people[0].Sent);
    TTaskList list(db.get(), false);
    list.Load(QString::number(id));
    ASSERT_EQ(list.Count(), 1);
    // The organizer's address comes from the identity of the account made at the start; the test
    // did not type it anywhere.
    EXPECT_EQ(list.Get(0)->OrganizerEMail(), QStringLiteral("me@example.org"));
}

// The warning comes when the first participant is added, not at OK. It hinders nothing: both rows
// are added and the event is stored with them, but no question is asked, since there is no way to
// send.
TEST_F(TaskDialogParticipantsTest, WithoutSendingAccountWarnsOnceAndSendsNothing)
{
    canSend = false;
    TTaskDialog *editor = open(0);
    ASSERT_NE(editor, nullptr);
    typeTitle(editor, QStringLiteral("Lunch"));
    int warned = 0;
    QString warning;
    // Set before the address is typed, because the Enter inside typeParticipant is what brings up
    // the modal box.
    qrvltest::onNextModal<QMessageBox>(
        [&warning](QMessageBox *Box) {
            warning = Box->text();
            Box->button(QMessageBox::Ok)->click();
        },
        &warned);
    typeParticipant(editor, QStringLiteral("ann@example.org"));
    EXPECT_EQ(warned, 1);
    EXPECT_EQ(warning, LangText(1732));
    {
        // The inner block limits the counter to the second address, so the warning for the first
        // one is not counted.
        qrvltest::ModalCounter none;
        typeParticipant(editor, QStringLiteral("bob@example.org"));
        EXPECT_EQ(none.count(), 0) << "warned once";
    }
    EXPECT_EQ(editor->ParticipantRowCount(), 2) << "added all the same";
    QPointer<TTaskDialog> guard(editor);
    QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
    ASSERT_TRUE(gone(guard));
    EXPECT_EQ(questions, 0);
    EXPECT_TRUE(mails.isEmpty());
    const qint64 id =
        db->ReadFieldAsInt64(QStringLiteral("select max(idTask) from TaskEditView where Title='Lunch'"));
    EXPECT_EQ(stored(id).size(), 2u);
}

// The recorder answers yes unless told otherwise, so the question alone would lead to a mail. The
// program then asks once whether to go online; the refusal stops the sending but not the store.
TEST_F(TaskDialogParticipantsTest, OfflineStoresWithoutSending)
{
    offline = true;
    int askedOnline = 0;
    MainWindowServices().CheckOnline = [&askedOnline](QWidget *) {
        ++askedOnline;
        return false;
    };
    Settings::Tasks.DontAskForPartItems = 1; // always send, but offline the question comes
    const qint64 id = meeting(QStringLiteral("me@example.org"), {});
    TTaskDialog *editor = open(id);
    ASSERT_NE(editor, nullptr);
    typeParticipant(editor, QStringLiteral("ann@example.org"));
    QPointer<TTaskDialog> guard(editor);
    QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
    ASSERT_TRUE(gone(guard));
    EXPECT_EQ(questions, 1) << "offline, the remembered answer does not decide";
    EXPECT_EQ(askedOnline, 1);
    EXPECT_TRUE(mails.isEmpty()) << "staying offline sends nothing";
    EXPECT_EQ(stored(id).size(), 1u) << "but the participant is stored";
}

TEST_F(TaskDialogParticipantsTest, DeclinedForeignMeetingIsAnsweredAndDeleted)
{
    qint64 id = 0;
    TTaskDialog *editor = openForeign(QStringLiteral("Me@Example.org"), tpsAccepted, id);
    ASSERT_NE(editor, nullptr);
    chooseStatus(editor, 0, tpsDeclined);

    // Cancel in the answer question: nothing stored, nothing sent, the window stays.
    int shown = 0;
    QString caption;
    // Each call handles a single message box, so the second click further down needs a handler of
    // its own. Both add to the same counter, hence 1 after the first click and 2 after the second.
    qrvltest::onNextModal<QMessageBox>(
        [&caption](QMessageBox *Box) {
            caption = Box->windowTitle();
            Box->button(QMessageBox::Cancel)->click();
        },
        &shown);
    QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(caption, LangTextPart(948, 0));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(replies.isEmpty());
    // Row 0 is the user. The decline chosen in the window must not have reached the database, or
    // Cancel would have lost its meaning.
    EXPECT_EQ(stored(id).at(0).Status, int(tpsAccepted));

    qrvltest::onNextModal<QMessageBox>([](QMessageBox *Box) { Box->button(QMessageBox::Yes)->click(); },
                                       &shown);
    QPointer<TTaskDialog> guard(editor);
    QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(gone(guard)) << "nothing left to edit";
    // The recorder writes a reply as address=status, with the status as a number of the cps
    // enumeration and not of the tps one used for participants.
    EXPECT_EQ(replies, QStringList{QStringLiteral("me@example.org=%1").arg(int(cpsDeclined))});
    EXPECT_TRUE(mails.isEmpty()) << "no invitation or cancellation for someone else's meeting";
    // Deleting here means a mark: the row remains in Tasks with Status 1. The next test expects 0
    // for a meeting that is kept.
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select Status from Tasks where idTask=%1").arg(id)), 1)
        << "in the trash";
}

// The counterpart to the declined meeting: a tentative answer is sent to the organizer too, but
// the meeting stays, with the new status stored. The answer question is a plain message box
// handled here, so it does not show up in questions, which counts the invitation question.
TEST_F(TaskDialogParticipantsTest, ForeignMeetingAnswerChangedIsSentAfterTheStore)
{
    qint64 id = 0;
    TTaskDialog *editor = openForeign(QStringLiteral("me@example.org"), tpsNeedsAction, id);
    ASSERT_NE(editor, nullptr);
    chooseStatus(editor, 0, tpsTentative);
    qrvltest::onNextModal<QMessageBox>([](QMessageBox *Box) { Box->button(QMessageBox::Yes)->click(); });
    QPointer<TTaskDialog> guard(editor);
    QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
    ASSERT_TRUE(gone(guard));
    EXPECT_EQ(replies, QStringList{QStringLiteral("me@example.org=%1").arg(int(cpsTentative))});
    EXPECT_EQ(questions, 0) << "no invitation question for someone else's meeting";
    EXPECT_TRUE(mails.isEmpty());
    EXPECT_EQ(stored(id).at(0).Status, int(tpsTentative));
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select Status from Tasks where idTask=%1").arg(id)), 0);
}

TEST_F(TaskDialogParticipantsTest, SilentReplyAnswersWithoutAsking)
{
    makeAccount();
    const qint64 id =
        meeting(QStringLiteral("boss@example.org"),
                {{QStringLiteral("Me Myself"), QStringLiteral("me@example.org"), tpsAccepted, true}});
    // The editor is built by hand and not with open(), because the fields must be set before
    // show(). It has no parent and is not deleted here; the window goes away by itself after OK,
    // which gone() confirms.
    auto *editor = new TTaskDialog;
    editor->FidItem = id;
    editor->FEditSeries = true;
    editor->FReplySilently = true;
    editor->show();
    ASSERT_TRUE(qrvltest::waitUntil([editor] { return editor->Task() != nullptr; }));
    qrvltest::ModalCounter none;
    QPointer<TTaskDialog> guard(editor);
    QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
    ASSERT_TRUE(gone(guard));
    EXPECT_EQ(none.count(), 0) << "nothing is asked";
    // The status was not touched, yet a reply goes out. In this mode OK itself is the answer, not
    // a change of status.
    EXPECT_EQ(replies, QStringList{QStringLiteral("me@example.org=%1").arg(int(cpsAccepted))})
        << "the answer as it stands goes to the organizer";
}

// The menu has two entries, required at 0 and optional at 1. The choice must reach the
// participant, the button's tooltip, the check mark and, after OK, the database.
TEST_F(TaskDialogParticipantsTest, AttendanceMenuSetsOptional)
{
    const qint64 id =
        meeting(QStringLiteral("me@example.org"),
                {{QStringLiteral("Ann"), QStringLiteral("ann@example.org"), tpsAccepted, true}});
    TTaskDialog *editor = open(id);
    ASSERT_NE(editor, nullptr);
    QToolButton *button = editor->ParticipantRow(0).AttendBtn;
    EXPECT_EQ(button->toolTip(), LangText(945));
    QMenu *menu = button->menu();
    ASSERT_NE(menu, nullptr);
    emit menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_TRUE(menu->actions().at(0)->isChecked());
    menu->actions().at(1)->trigger();
    EXPECT_TRUE(editor->Task()->Participants().Items(0)->Optional());
    EXPECT_EQ(button->toolTip(), LangText(946));
    // Emitted again so that the check marks are read after the menu has been prepared anew, as on
    // a second opening.
    emit menu->aboutToShow();
    EXPECT_TRUE(menu->actions().at(1)->isChecked());
    // With no as the answer nothing is mailed, which shows that the attendance is stored whatever
    // is decided about the invitation.
    answerYes = false;
    QPointer<TTaskDialog> guard(editor);
    QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
    ASSERT_TRUE(gone(guard));
    TTaskList list(db.get(), false);
    list.Load(QString::number(id));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_TRUE(list.Get(0)->Participants().Items(0)->Optional());
}

// The setting has three values: -1 stands for never send, 1 for always send, 0 for ask. Only the
// cases with 0 may show the dialog, and only a ticked box may change the setting, from 0 to 1
// after a yes.
TEST_F(TaskDialogParticipantsTest, RememberedAnswerDecidesWithoutAsking)
{
    struct Case
    {
        const char *Name;
        int Remembered;
        bool TickBox;
        int Questions;
        int Mails;
        int RememberedAfter;
    };
    const Case cases[] = {
        {"never: nothing asked, nothing sent", -1, false, 0, 0, -1},
        {"always: sent unasked", 1, false, 0, 1, 1},
        {"asked, the box ticked: remembered", 0, true, 1, 1, 1},
        {"asked, the box left: asked again next time", 0, false, 1, 1, 0},
    };
    for (const Case &c : cases) {
        mails.clear();
        questions = 0;
        Settings::Tasks.DontAskForPartItems = c.Remembered;
        // Works on the program's own dialog, so the real check box and button are tested. The hook
        // holds the current case by reference and is set anew in each round.
        MessageDialogShowingHook = [this, &c](TMessageDialog *Dialog) {
            ++questions;
            Dialog->DontShowCB->setChecked(c.TickBox);
            // The click is put off to the event loop, because the hook runs while the dialog is
            // still being shown. Naming the dialog as context drops the click if the dialog is
            // destroyed first.
            QTimer::singleShot(0, Dialog, [Dialog] { Dialog->YesBtn->click(); });
        };
        const qint64 id = meeting(QStringLiteral("me@example.org"), {});
        TTaskDialog *editor = open(id);
        ASSERT_NE(editor, nullptr) << c.Name;
        typeParticipant(editor, QStringLiteral("ann@example.org"));
        QPointer<TTaskDialog> guard(editor);
        QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
        ASSERT_TRUE(gone(guard)) << c.Name;
        EXPECT_EQ(questions, c.Questions) << c.Name;
        EXPECT_EQ(mails.size(), c.Mails) << c.Name;
        EXPECT_EQ(Settings::Tasks.DontAskForPartItems, c.RememberedAfter) << c.Name;
        const std::vector<ParticStored> people = stored(id);
        ASSERT_EQ(people.size(), 1u) << c.Name;
        // The asked mark means that the matter is settled, not that a dialog was seen: it is set
        // even with -1, where nothing is shown. The sent mark below is the one that tells whether
        // a mail went out.
        EXPECT_TRUE(people[0].Asked) << "asked about whatever the answer: " << c.Name;
        EXPECT_EQ(people[0].Sent, c.Mails == 1) << c.Name;
    }
}

// Storing an event links it to the contacts whose addresses its participants have. Three rules are
// checked: a link already there stays, an address without a contact adds none, and storing again
// adds no second link.
TEST_F(TaskDialogParticipantsTest, ParticipantsFromTheAddressBookAreLinked)
{
    const qint64 john =
        contact(QStringLiteral("John"), QStringLiteral("Smith"), QStringLiteral("john@example.org"));
    const qint64 id = meeting(QStringLiteral("me@example.org"), {});
    {
        // A link the event has already stays.
        TTaskList list(db.get(), false);
        list.Load(QString::number(id));
        TWriteTransaction transaction(*db, 1);
        // john * 10 + 7 makes an id that differs from John's: with 3 it is 37. The links are
        // stored by a call of their own, inside a write transaction that has to be committed
        // before the editor opens.
        list.Get(0)->NonTextLinks().AddNew()->SetLink(QStringLiteral("/contacts/%1").arg(john * 10 + 7));
        list.Get(0)->NonTextLinks().Store(false);
        transaction.Commit();
    }
    TTaskDialog *editor = open(id);
    ASSERT_NE(editor, nullptr);
    // Spelled differently from the address of the contact, so the link depends on a comparison
    // that ignores case.
    typeParticipant(editor, QStringLiteral("John@Example.org"));
    typeParticipant(editor, QStringLiteral("stranger@example.org"));
    answerYes = false;
    QPointer<TTaskDialog> guard(editor);
    QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
    ASSERT_TRUE(gone(guard));
    TTaskList list(db.get(), false);
    list.Load(QString::number(id));
    ASSERT_EQ(list.Count(), 1);
    // The links are fetched by a separate call once the event itself is loaded.
    list.LoadNonTextLinks();
    // Only the last two parts of each link are compared, so "/contacts/3" becomes "contacts/3" and
    // anything in front does not matter. After sorting, John's link comes first for any id,
    // because the other id is his digits with a 7 appended, and a string sorts before a longer one
    // that begins with it.
    TLinkList &links = list.Get(0)->NonTextLinks();
    QStringList texts;
    for (int i = 0; i < links.Count(); ++i)
        texts << links.Get(i)->Link().section(u'/', -2);
    texts.sort();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("contacts/%1").arg(john),
                                  QStringLiteral("contacts/%1").arg(john * 10 + 7)}))
        << "the contact linked beside the link the event had; the stranger is no contact";

    // Stored again: the link is there already and is not doubled.
    editor = open(id);
    ASSERT_NE(editor, nullptr);
    typeTitle(editor, QStringLiteral("Budget review again"));
    guard = editor;
    QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
    ASSERT_TRUE(gone(guard));
    TTaskList again(db.get(), false);
    again.Load(QString::number(id));
    ASSERT_EQ(again.Count(), 1);
    again.LoadNonTextLinks();
    EXPECT_EQ(again.Get(0)->NonTextLinks().Count(), 2);
}

// Runs once per look, false for light and true for dark, with everything else taken from the
// participant fixture.
class TaskDialogParticipantsScreenshot : public TaskDialogParticipantsTest,
                                         public ::testing::WithParamInterface<bool>
{
protected:
    // The look belongs to the whole program and not to this window, so the light one is put back
    // for the tests that follow.
    void TearDown() override
    {
        TaskDialogParticipantsTest::TearDown();
        ApplyProgramLook(false);
    }
};

TEST_P(TaskDialogParticipantsScreenshot, MeetingWithEveryStatus)
{
    const bool dark = GetParam();
    ApplyProgramLook(dark);
    Settings::Options.Theme = dark ? 1 : 0;
    // A fixed window size keeps the pictures of both looks comparable and the heights and widths
    // checked below independent of the screen.
    Settings::MainForm.TaskEd = QRect(0, 0, 920, 700);
    // Only its presence counts: it makes the picker button appear in the picture. It is not
    // called, and false would mean that nothing was chosen.
    CalendarServices().ChooseRecipientsFromContacts = [](QWidget *, QString &) { return false; };
    const qint64 id =
        meeting(QStringLiteral("me@example.org"),
                {{QStringLiteral("Ann Lee"), QStringLiteral("ann@example.org"), tpsNeedsAction, true},
                 {QStringLiteral("Bob Stone"), QStringLiteral("bob@example.org"), tpsAccepted, true},
                 {QStringLiteral("Carl Berg"), QStringLiteral("carl@example.org"), tpsDeclined, true},
                 {QStringLiteral("Dora Smith"), QStringLiteral("dora.smith@a-rather-long-domain.example.org"),
                  tpsTentative, true},
                 {QStringLiteral("Eve"), QStringLiteral("eve@example.org"), tpsAccepted, true},
                 {QStringLiteral("Finn"), QStringLiteral("finn@example.org"), tpsAccepted, true}});
    TTaskDialog *editor = open(id);
    ASSERT_NE(editor, nullptr);
    // Makes Bob optional, so that the picture shows both kinds of attendance.
    editor->ParticipantRow(1).AttendBtn->menu()->actions().at(1)->trigger();
    ASSERT_EQ(editor->ParticipantRowCount(), 6) << rowTexts(editor).join(u'|').toStdString();
    // The organizer states are stored apart from the list: they are set here as a user sets them.
    chooseStatus(editor, 4, tpsOrganizer);
    chooseStatus(editor, 5, tpsOrganizerCancelled);
    // The participants are arranged so that row i has status i: rows 0 to 3 from the stored
    // meeting, 4 and 5 from the menu. One loop can therefore check all six button texts.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(editor->ParticipantRow(i).StatusBtn->text(), LangTextPart(947, i));
    // Five rows of 30 pixels give 150; the six rows here would need 180, so the limit does take
    // effect.
    EXPECT_EQ(editor->ParticSB->height(), 150) << "at most five rows show, the rest scroll";
    // Lets pending layout work finish, since the positions compared next and the picture are right
    // only after that.
    QApplication::processEvents();
    const QLabel *longest = editor->ParticipantRow(3).NameLbl;
    EXPECT_LE(longest->geometry().right(), editor->ParticipantRow(3).StatusBtn->geometry().left())
        << "the name leaves the buttons their room";
    qrvltest::saveScreenshot(editor, QStringLiteral("event_editor_participants%1").arg(dark ? "_dark" : ""));
}

INSTANTIATE_TEST_SUITE_P(Looks, TaskDialogParticipantsScreenshot, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             // Gives the two runs readable names in place of numbers. Such names
                             // must be unique and may hold only letters, digits and underscores.
                             return Info.param ? std::string("Dark") : std::string("Light");
                         });

} // namespace
