// The to-do editor's participants on a real database: completion from the contacts (word starts
// first, the chosen entry linked to its contact), duplicates refused, a removed invited
// participant waiting for its notice until it is added again, status "no answer yet" inviting
// again, the remembered answer of the invitation question, and a to-do whose every own address
// declined deleted by OK. The mail layer is replaced by recorders.

#include "tests/modules/todos/editor/todo_dialog_fixture.h"
#include "tests/modules/calendar/editor/meeting_test_support.h"

#include "modules/calendar/core/participant_rules.h"

#include "app/core/language.h"
#include "app/widgets/calendar_mail.h"
#include "app/widgets/message_dialog.h"
#include "items/core/links.h"
#include "items/modules/contacts.h"
#include "items/modules/meeting_notices.h"
#include "items/modules/participants.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_identities.h"
#include "mail/model/mail_services.h"
#include "ui/common/ac_edit.h"

#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>

#include <tuple>

namespace {

using todoeditortest::ToDoDialogTest;

using TMailed = meetingtest::TMailed;

// Runs the editor with a recorder in place of the mail layer. Tests set its answers beforehand,
// drive the dialog, and then read which mails, replies and questions came of it.
class ToDoDialogParticipantsTest : public ToDoDialogTest
{
protected:
    void SetUp() override
    {
        ToDoDialogTest::SetUp();
        // This flag outlives the window and the test. It is cleared here and again in TearDown, so
        // the warning that comes once per run does not depend on which tests ran earlier.
        CalendarView::MissingMailAccountWarned() = false;
        // The database is fetched through the fixture when it is asked for, not captured as a
        // pointer at installation.
        recorder.Install([this] { return static_cast<TDB *>(db.get()); },
                         meetingtest::TMeetingMailRecorder::mrToDos);
        MainWindowServices().CheckOnline = [this](QWidget *) { return !offline; };
    }
    void TearDown() override
    {
        // The installed functions reach into this fixture, so they are removed before the base
        // class takes down its part.
        meetingtest::TMeetingMailRecorder::Remove();
        CalendarView::MissingMailAccountWarned() = false;
        ToDoDialogTest::TearDown();
    }

    // A stored to-do organised by Organizer with its participants (name, address, status,
    // invitation sent), every one already asked about.
    qint64 meetingToDo(const QString &Organizer,
                       const QList<std::tuple<QString, QString, TParticipantStatus, bool>> &People)
    {
        TToDoList list(db.get(), false);
        TToDo *todo = list.AddNew();
        todo->SetTitle(QStringLiteral("Report"));
        todo->SetidList(defaultList);
        todo->SetOrganizerName(QStringLiteral("Organizer"));
        todo->SetOrganizerEMail(Organizer);
        for (const auto &[name, address, status, sent] : People) {
            TParticipant *p = todo->Participants().AddNew();
            p->SetName(name);
            p->SetEmail(address);
            p->SetStatus(status);
            p->SetInviteSent(sent);
            // Marks everyone as already asked, so pressing OK raises the invitation question only
            // for people a test adds or sets back.
            p->SetInviteAsked(true);
        }
        list.Store(false);
        // Read after Store, so the ID returned is that of the stored to-do.
        return todo->idItem();
    }

    qint64 contact(const QString &First, const QString &Last, const QString &EMail)
    {
        return meetingtest::AddContact(db.get(), First, Last, EMail);
    }

    // Returns null if no editor opens, so callers check the result. The window is activated
    // because the tests send keys and rely on focus.
    TToDoDialog *open(qint64 Id)
    {
        TToDoDialog *editor = openEditor(Id);
        if (!editor)
            return nullptr;
        editor->activateWindow();
        // An EXPECT, since GoogleTest's ASSERT macros return without a value and do not compile in
        // a function that returns a pointer.
        EXPECT_TRUE(
            qrvltest::waitUntil([editor] { return editor->ToDo() != nullptr && editor->isVisible(); }));
        return editor;
    }

    // Compares with the window's focusWidget, which names the field even if the window system has
    // not made the window active. A failing ASSERT leaves this helper, not the test that called
    // it.
    static void focusField(TToDoDialog *Editor)
    {
        Editor->activateWindow();
        Editor->ParticEd->setFocus();
        ASSERT_TRUE(qrvltest::waitUntil([Editor] { return Editor->focusWidget() == Editor->ParticEd; }));
    }

    // Types Text into the participant field and presses Enter, the completion list closed first.
    static void typeParticipant(TToDoDialog *Editor, const QString &Text)
    {
        focusField(Editor);
        QTest::keyClicks(Editor->ParticEd, Text);
        // With the list open, Return would take its entry instead of the typed text. Escape is
        // sent only if the list is open, because otherwise it would empty the box.
        if (Editor->ParticEd->DropDown())
            QTest::keyClick(Editor->ParticEd, Qt::Key_Escape);
        QTest::keyClick(Editor->ParticEd, Qt::Key_Return);
    }

    // The texts come in row order. Participants added in the editor go to the top, so the newest
    // is first.
    static QStringList rowTexts(TToDoDialog *Editor)
    {
        QStringList texts;
        for (int i = 0; i < Editor->ParticipantRowCount(); ++i)
            texts << Editor->ParticipantRow(i).NameLbl->text();
        return texts;
    }

    // Status serves both as the position in the menu and as the status value, so the menu must
    // keep the order of the values.
    static void chooseStatus(TToDoDialog *Editor, int Row, int Status)
    {
        QMenu *menu = Editor->ParticipantRow(Row).StatusBtn->menu();
        ASSERT_NE(menu, nullptr);
        // The menu is never popped up here, so the signal Qt sends before showing one is sent by
        // hand, before the entries are counted.
        emit menu->aboutToShow();
        ASSERT_EQ(menu->actions().size(), 6);
        menu->actions().at(Status)->trigger();
    }

    // Plain copies of the values a test compares, so they stay valid after the loaded list is
    // gone.
    struct TStored
    {
        QString Email;
        int Status = 0;
        bool Asked = false;
        bool Sent = false;
    };
    // Reads the participants from the database, not from the editor, so a test sees what was
    // really stored. The result is empty when the to-do is no longer in the list.
    std::vector<TStored> storedParticipants(qint64 Id)
    {
        std::vector<TStored> result;
        std::unique_ptr<TToDoList> holder = reload(Id);
        if (holder->Count() == 0)
            return result;
        TParticipantList &people = holder->Get(0)->Participants();
        for (int i = 0; i < people.Count(); ++i) {
            const TParticipant &p = *people.Items(i);
            result.push_back({p.Email(), int(p.Status()), p.InviteAsked(), p.InviteSent()});
        }
        return result;
    }

    // The user's mail account with the identity me@example.org.
    void makeAccount() { meetingtest::MakeOwnMailAccount(db.get()); }

    // Must stay above the references below: members are initialised in the order of declaration,
    // and the references are bound to parts of this object. Writing canSend or offline in a test
    // changes the recorder directly.
    meetingtest::TMeetingMailRecorder recorder;
    QList<TMailed> &mails = recorder.Mails;
    QStringList &replies = recorder.Replies;
    int &questions = recorder.Questions;
    bool &answerYes = recorder.AnswerYes;
    bool &dontAskAgain = recorder.DontAskAgain;
    bool &canSend = recorder.CanSend;
    bool &offline = recorder.Offline;
};

// Covers the ways into the participant list: Return or Tab on the open completion list, which
// links the contact, and typing by hand, which does not.
TEST_F(ToDoDialogParticipantsTest, CompletionListsWordStartsFirstAndLinksTheChosenContact)
{
    const qint64 john =
        contact(QStringLiteral("John"), QStringLiteral("Smith"), QStringLiteral("john@example.org"));
    contact(QStringLiteral("Ann"), QStringLiteral("Osmith"), QStringLiteral("ann@example.org"));
    contact(QStringLiteral("Sam"), QStringLiteral("Smithers"), QStringLiteral("sam@example.org"));
    TToDoDialog *editor = open(0);
    ASSERT_NE(editor, nullptr);
    // "smi" starts the last names Smith and Smithers but lies inside Osmith, so Ann comes last
    // although her first name sorts before the others.
    EXPECT_EQ(editor->ParticEdGetStrings(QStringLiteral("smi")),
              (QStringList{"John Smith <john@example.org>", "Sam Smithers <sam@example.org>",
                           "Ann Osmith <ann@example.org>"}))
        << "a word starting with the text before the text inside a word";

    focusField(editor);
    QTest::keyClicks(editor->ParticEd, QStringLiteral("smi"));
    ASSERT_TRUE(qrvltest::waitUntil([editor] { return editor->ParticEd->DropDown() != nullptr; }));
    ASSERT_EQ(editor->ParticEd->DropDown()->count(), 3);
    // No entry was picked with the arrow keys, so Return takes the first one, John Smith.
    QTest::keyClick(editor->ParticEd, Qt::Key_Return);
    ASSERT_EQ(rowTexts(editor), QStringList{"John Smith <john@example.org>"});
    EXPECT_EQ(editor->ToDo()->Participants().Items(0)->idContact(), john) << "linked to its contact";
    EXPECT_TRUE(editor->ParticEd->Text().isEmpty());

    // Tab takes the entry of the open list as well.
    QTest::keyClicks(editor->ParticEd, QStringLiteral("osm"));
    ASSERT_TRUE(qrvltest::waitUntil([editor] { return editor->ParticEd->DropDown() != nullptr; }));
    QTest::keyClick(editor->ParticEd, Qt::Key_Tab);
    ASSERT_EQ(editor->ParticipantRowCount(), 2);
    EXPECT_EQ(rowTexts(editor).value(0), QStringLiteral("Ann Osmith <ann@example.org>"))
        << "the newest first";

    // The same address typed by hand is a participant without a contact.
    typeParticipant(editor, QStringLiteral("Sam <sam@example.org>"));
    ASSERT_EQ(editor->ParticipantRowCount(), 3);
    // Sam is among the contacts, yet his ID stays 0, because the link comes from choosing the
    // entry, not from the address matching.
    EXPECT_EQ(editor->ToDo()->Participants().Items(0)->idContact(), 0);
    EXPECT_TRUE(editor->Modified());
    EXPECT_FALSE(editor->ToDo()->IsStored()) << "Enter in the participant box does not store";
}

// Stores the same to-do twice. The first round creates it with one known and one unknown address;
// the second changes only the title and must not add the contact link again.
TEST_F(ToDoDialogParticipantsTest, StoredParticipantsOfTheContactsAreLinkedToThem)
{
    const qint64 john =
        contact(QStringLiteral("John"), QStringLiteral("Smith"), QStringLiteral("john@example.org"));
    // Answers no to the invitation question; this test is about the links, not the mails.
    answerYes = false;
    for (const char *title : {"Linked", "Linked again"}) {
        // value(0) gives 0 for an empty list, so the first round opens a new to-do and the second
        // the one just stored.
        const qint64 known = toDoIDs().value(0);
        TToDoDialog *editor = open(known);
        ASSERT_NE(editor, nullptr) << title;
        typeTitle(editor, QString::fromLatin1(title));
        if (known == 0) {
            // Typed in another case than the contact's address, which must not keep the link from
            // being made.
            typeParticipant(editor, QStringLiteral("John@Example.org"));
            typeParticipant(editor, QStringLiteral("stranger@example.org"));
        }
        QPointer<TToDoDialog> guard(editor);
        QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
        ASSERT_TRUE(gone(guard)) << title;
        ASSERT_EQ(toDoIDs().size(), 1) << title;
        std::unique_ptr<TToDoList> holder = reload(toDoIDs().value(0));
        ASSERT_EQ(holder->Count(), 1) << title;
        // These links are loaded by a call of their own; reload alone is not relied on to bring
        // them.
        holder->LoadNonTextLinks();
        TLinkList &links = holder->Get(0)->NonTextLinks();
        QStringList texts;
        // Keeps the last two parts of the link, so "x/y/contacts/7" becomes "contacts/7" and
        // whatever stands before does not matter.
        for (int i = 0; i < links.Count(); ++i)
            texts << links.Get(i)->Link().section(u'/', -2);
        EXPECT_EQ(texts, QStringList{QStringLiteral("contacts/%1").arg(john)})
            << title << ": the contact linked once, the stranger is no contact";
    }
}

TEST_F(ToDoDialogParticipantsTest, MissingMailAccountIsToldOncePerRun)
{
    canSend = false;
    // Every message box that comes is noted and closed.
    QStringList boxes;
    // A polling timer instead of onNextModal, because the test must catch any number of boxes. The
    // timer keeps firing inside a box's own event loop and so can close it.
    QTimer closer;
    closer.setInterval(5);
    // boxes is declared before closer, so the timer is destroyed first and cannot write to a list
    // that is gone.
    QObject::connect(&closer, &QTimer::timeout, [&boxes] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            box && box->isVisible()) {
            boxes << box->windowTitle() + u'|' + box->text();
            box->done(QMessageBox::Ok);
        }
    });
    closer.start();
    TToDoDialog *editor = open(0);
    ASSERT_NE(editor, nullptr);
    typeParticipant(editor, QStringLiteral("ann@example.org"));
    typeParticipant(editor, QStringLiteral("bob@example.org"));
    // Another window later in the same run.
    todoeditortest::FreeToDoEditors();
    // The second window proves that the warning is remembered for the whole program and not per
    // dialog.
    TToDoDialog *second = open(0);
    ASSERT_NE(second, nullptr);
    typeParticipant(second, QStringLiteral("carl@example.org"));
    EXPECT_EQ(second->ParticipantRowCount(), 1) << "added all the same";
    // Three additions in two windows must leave exactly one entry, a box title and text joined by
    // a bar.
    EXPECT_EQ(boxes, QStringList{LangText(81) + u'|' + LangText(1732)}) << "once in the program's run";
}

// First without a picker, when the button is visible but disabled, then with one. The picker gets
// the current participants as text, and the text it leaves behind replaces the list.
TEST_F(ToDoDialogParticipantsTest, PickerButtonNeedsThePickerAndTakesItsChoice)
{
    TToDoDialog *editor = open(0);
    ASSERT_NE(editor, nullptr);
    ASSERT_FALSE(editor->ParticBtn->isHidden()) << "shown disabled, not left out";
    EXPECT_FALSE(editor->ParticBtn->isEnabled()) << "no picker offered";
    // The read-only switch enables the whole column again: the button stays off.
    editor->ReadOnlyCB->setChecked(true);
    editor->ReadOnlyCB->setChecked(false);
    EXPECT_FALSE(editor->ParticBtn->isEnabled());
    todoeditortest::FreeToDoEditors();

    QString handed;
    // The same parameter carries the list in and the choice out, so the incoming text is saved
    // before it is overwritten.
    CalendarServices().ChooseRecipientsFromContacts = [&handed](QWidget *, QString &Recipients) {
        handed = Recipients;
        // The comma inside the quoted name must not split the entry: this text holds two
        // recipients, not three.
        Recipients = QStringLiteral("\"Smith, John\" <john@example.org>, Ann <ann@example.org>");
        return true;
    };
    editor = open(0);
    ASSERT_NE(editor, nullptr);
    typeParticipant(editor, QStringLiteral("Carl <carl@example.org>"));
    typeParticipant(editor, QStringLiteral("Ann <ann@example.org>"));
    ASSERT_TRUE(editor->ParticBtn->isEnabled());
    editor->ParticBtn->click();
    // Ann was typed last and therefore comes first, the same order as in the rows.
    EXPECT_EQ(handed, QStringLiteral("Ann <ann@example.org>, Carl <carl@example.org>"));
    EXPECT_EQ(rowTexts(editor), (QStringList{"Smith, John <john@example.org>", "Ann <ann@example.org>"}))
        << "Carl left out in the picker is gone; Ann kept";
}

// Tells two refusals apart. A duplicate address is dropped and the box emptied, while text without
// an address stays in the box for correction.
TEST_F(ToDoDialogParticipantsTest, DuplicateAddressesAreRefusedAndEscapeEmptiesTheBox)
{
    TToDoDialog *editor = open(0);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->ParticSB->height(), 1) << "no rows, no room";
    typeParticipant(editor, QStringLiteral("ann@example.org"));
    // The first repeats the address in another case, the second also brings a name. The address
    // alone decides, without regard to case, so both count as Ann again.
    for (const QString &again :
         {QStringLiteral("ANN@Example.ORG"), QStringLiteral("Annie <Ann@example.org>")}) {
        typeParticipant(editor, again);
        EXPECT_EQ(editor->ParticipantRowCount(), 1) << again.toStdString();
        EXPECT_TRUE(editor->ParticEd->Text().isEmpty()) << again.toStdString();
    }
    EXPECT_GT(editor->ParticSB->height(), 1);
    typeParticipant(editor, QStringLiteral("no address here"));
    EXPECT_EQ(editor->ParticipantRowCount(), 1);
    EXPECT_EQ(editor->ParticEd->Text(), QStringLiteral("no address here")) << "kept for mending";
    QTest::keyClick(editor->ParticEd, Qt::Key_Escape);
    EXPECT_TRUE(editor->ParticEd->Text().isEmpty());
    EXPECT_TRUE(editor->isVisible()) << "the first Escape only empties the box";
    // The remove button of the row takes the participant away again.
    editor->ParticipantRow(0).DelBtn->click();
    EXPECT_EQ(editor->ParticipantRowCount(), 0);
    EXPECT_EQ(editor->ToDo()->Participants().Count(), 0);
    // This list holds removed participants who are still to be told. Ann was never sent an
    // invitation, so removing her leaves it empty.
    EXPECT_EQ(editor->NewParticipants().Count(), 0) << "never invited, nobody to tell";
}

// Bob has been invited, so removing him puts him on the waiting list in NewParticipants. Adding
// him again before OK takes him off, and he gets an invitation in place of the notice.
TEST_F(ToDoDialogParticipantsTest, RemovedInvitedParticipantAddedAgainIsNotTold)
{
    // Notified lists the addresses expected to be told of their removal, Invited the recipients
    // expected in invitations. In either case one of the two is empty.
    struct Case
    {
        const char *Name;
        bool AddBack;
        QStringList Notified;
        QString Invited;
    };
    const Case cases[] = {
        {"removed: told so", false, {"bob@example.org"}, QString()},
        {"removed and added again: invited instead", true, {}, "bob@example.org"},
    };
    for (const Case &c : cases) {
        // The recorder lives through the whole test, so the mails and the question count of the
        // first case have to be cleared before the second.
        mails.clear();
        questions = 0;
        const qint64 id =
            meetingToDo(QStringLiteral("me@example.org"),
                        {{QStringLiteral("Ann"), QStringLiteral("ann@example.org"), tpsAccepted, false},
                         {QStringLiteral("Bob"), QStringLiteral("bob@example.org"), tpsAccepted, true}});
        TToDoDialog *editor = open(id);
        ASSERT_NE(editor, nullptr) << c.Name;
        ASSERT_EQ(editor->ParticipantRowCount(), 2) << c.Name;
        // Loaded participants keep their stored order, so row 1 is Bob and Ann remains.
        editor->ParticipantRow(1).DelBtn->click();
        ASSERT_EQ(rowTexts(editor), QStringList{"Ann <ann@example.org>"}) << c.Name;
        ASSERT_EQ(editor->NewParticipants().Count(), 1) << c.Name;
        if (c.AddBack) {
            typeParticipant(editor, QStringLiteral("bob@example.org"));
            EXPECT_EQ(editor->NewParticipants().Count(), 0) << c.Name;
        }
        QPointer<TToDoDialog> guard(editor);
        QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
        ASSERT_TRUE(gone(guard)) << c.Name;
        // Both cases ask once: about the notice in the first, about the invitation in the second.
        EXPECT_EQ(questions, 1) << c.Name;
        QStringList notified, invited;
        // A mail with cancelled addresses is a notice; one without is an invitation, and only then
        // do its recipients count as invited.
        for (const TMailed &mail : mails) {
            notified << mail.Cancelled;
            if (mail.Cancelled.isEmpty())
                invited << mail.Recipients;
        }
        EXPECT_EQ(notified, c.Notified) << c.Name;
        EXPECT_EQ(invited.join(u';'), c.Invited) << c.Name;
        EXPECT_EQ(int(storedParticipants(id).size()), c.AddBack ? 2 : 1) << c.Name;
    }
}

// Sets Bob back to no answer and gives Ann another answer. On OK only Bob may be invited, though
// both participants were changed.
TEST_F(ToDoDialogParticipantsTest, StatusNoAnswerYetInvitesAgain)
{
    const qint64 id =
        meetingToDo(QStringLiteral("me@example.org"),
                    {{QStringLiteral("Ann"), QStringLiteral("ann@example.org"), tpsAccepted, false},
                     {QStringLiteral("Bob"), QStringLiteral("bob@example.org"), tpsDeclined, false}});
    TToDoDialog *editor = open(id);
    ASSERT_NE(editor, nullptr);
    // Status 0 clears both marks, asked and sent, so on OK Bob counts as someone not invited yet.
    chooseStatus(editor, 1, 0);
    EXPECT_FALSE(editor->ToDo()->Participants().Items(1)->InviteAsked());
    EXPECT_FALSE(editor->ToDo()->Participants().Items(1)->InviteSent());
    EXPECT_EQ(editor->ParticipantRow(1).StatusBtn->text(), LangTextPart(947, 0));
    // Any entry but the first stands for an answer already given, so Ann stays marked as asked and
    // brings up no question.
    chooseStatus(editor, 0, 3);
    EXPECT_TRUE(editor->ToDo()->Participants().Items(0)->InviteAsked()) << "an answer counts as asked";
    QPointer<TToDoDialog> guard(editor);
    QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
    ASSERT_TRUE(gone(guard));
    EXPECT_EQ(questions, 1);
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].Recipients, QStringLiteral("Bob <bob@example.org>")) << "only the one set back";
    EXPECT_EQ(mails[0].IDs, QString::number(id));
    for (const TStored &p : storedParticipants(id)) {
        EXPECT_TRUE(p.Asked) << p.Email.toStdString();
        // Bob by the invitation; Ann by the answer chosen for her, which counts as invited.
        EXPECT_TRUE(p.Sent) << p.Email.toStdString();
        EXPECT_EQ(p.Status, p.Email == u"bob@example.org" ? 0 : 3) << p.Email.toStdString();
    }
}

// The setting holds 1 for sending unasked, -1 for never sending and 0 for asking. The user's
// answer changes it only when "do not ask again" is ticked.
TEST_F(ToDoDialogParticipantsTest, RememberedAnswerDecidesTheInvitationQuestion)
{
    // The first four values after the name are what the case sets up; Questions, Sent and
    // RememberedAfter are what must come out.
    struct Case
    {
        const char *Name;
        int Remembered;
        bool Offline;
        bool AnswerYes;
        bool DontAskAgain;
        int Questions;
        bool Sent;
        int RememberedAfter;
    };
    // In the second case the remembered 1 does not spare the question, because the program is
    // offline: one question, no mail even after yes, and the setting stays 1. In the last, no with
    // the tick turns 0 into -1.
    const Case cases[] = {
        {"always, online: sent unasked", 1, false, true, false, 0, true, 1},
        {"always, offline: asked, nothing goes offline", 1, true, true, false, 1, false, 1},
        {"never: not asked, not sent", -1, false, true, false, 0, false, -1},
        {"ask, yes: sent", 0, false, true, false, 1, true, 0},
        {"ask, no: not sent", 0, false, false, false, 1, false, 0},
        {"ask, yes, do not ask again: remembered", 0, false, true, true, 1, true, 1},
        {"ask, no, do not ask again: remembered", 0, false, false, true, 1, false, -1},
    };
    for (const Case &c : cases) {
        mails.clear();
        questions = 0;
        Settings::ToDos.DontAskForPartItems = c.Remembered;
        // offline refers to the recorder's own field, which CheckOnline reads when it is called,
        // so the new value works without installing anything again.
        offline = c.Offline;
        answerYes = c.AnswerYes;
        dontAskAgain = c.DontAskAgain;
        TToDoDialog *editor = open(0);
        ASSERT_NE(editor, nullptr) << c.Name;
        typeTitle(editor, QStringLiteral("Plan"));
        typeParticipant(editor, QStringLiteral("Ann <ann@example.org>"));
        ASSERT_EQ(editor->ParticipantRowCount(), 1) << c.Name;
        QPointer<TToDoDialog> guard(editor);
        QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
        ASSERT_TRUE(gone(guard)) << c.Name;
        EXPECT_EQ(questions, c.Questions) << c.Name;
        EXPECT_EQ(mails.size(), c.Sent ? 1 : 0) << c.Name;
        // The list is checked again because a failed EXPECT does not stop the test, and mails[0]
        // on an empty list would.
        if (c.Sent && !mails.isEmpty())
            EXPECT_EQ(mails[0].Recipients, QStringLiteral("Ann <ann@example.org>")) << c.Name;
        EXPECT_EQ(Settings::ToDos.DontAskForPartItems, c.RememberedAfter) << c.Name;
    }
}

// The to-do is organised by someone else, and its one participant with the user's own address
// declines. OK then asks first; Cancel keeps everything as it was, Yes replies to the organizer
// and deletes the to-do.
TEST_F(ToDoDialogParticipantsTest, DecliningForEveryOwnAddressDeletesTheToDo)
{
    makeAccount();
    const qint64 id =
        meetingToDo(QStringLiteral("boss@example.org"),
                    {{QStringLiteral("Me Myself"), QStringLiteral("Me@Example.org"), tpsAccepted, true},
                     {QStringLiteral("Ann"), QStringLiteral("ann@example.org"), tpsAccepted, true}});
    TToDoDialog *editor = open(id);
    ASSERT_NE(editor, nullptr);
    chooseStatus(editor, 0, tpsDeclined);

    // Cancel in the answer question: nothing stored, nothing sent, the window stays.
    int shown = 0;
    qrvltest::onNextModal<QMessageBox>([](QMessageBox *Box) { Box->button(QMessageBox::Cancel)->click(); },
                                       &shown);
    QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(replies.isEmpty());
    // Read from the database: the declined status stands only in the open editor so far.
    EXPECT_EQ(storedParticipants(id).at(0).Status, int(tpsAccepted));

    qrvltest::onNextModal<QMessageBox>([](QMessageBox *Box) { Box->button(QMessageBox::Yes)->click(); },
                                       &shown);
    QPointer<TToDoDialog> guard(editor);
    QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(gone(guard)) << "nothing left to edit";
    // The reply carries the address in lower case and the value of cpsDeclined, which belongs to
    // another set of constants than the tpsDeclined chosen in the row.
    EXPECT_EQ(replies, QStringList{QStringLiteral("me@example.org=%1").arg(int(cpsDeclined))});
    EXPECT_TRUE(mails.isEmpty()) << "no invitation for someone else's to-do";
    EXPECT_EQ(reload(id)->Count(), 0) << "gone from the lists";
    // With true, reload also finds deleted to-dos, so 0 above and 1 here together mean moved to
    // the trash, not erased.
    EXPECT_EQ(reload(id, true)->Count(), 1) << "into the trash, as the Delete button does";
}

} // namespace
