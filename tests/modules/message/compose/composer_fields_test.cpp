// The composer's header fields on a real database: the address suggestions the window offers
// while typing, the address check, the collected addresses a send leaves, the identity choice
// moving a draft, and the subject box's caption, history list and capital letters.

#include "tests/modules/message/compose/composer_fixture.h"

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "items/modules/contacts.h"
#include "mail/engine/mail_engine.h"
#include "mail/engine/mail_thread.h"
#include "modules/message/core/editor_params.h"
#include "modules/message/recipient_picker.h"
#include "modules/message/subject_history_dialog.h"
#include "modules/message/tags_frame.h"
#include "ui/richtext/html/web_browser.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace composertest {
namespace {

// Drives a real compose window against a test database and checks what its header fields do. Tests
// store contacts, accounts or messages first, then open the window through fieldsOpen, which waits
// until its setup is done, then call its handlers or send key strokes and read its state back.
// Results that must last, such as collected contacts and group members, are read through new lists
// loaded from the database, not from the window. Settings, the send factory and the picker hook
// are global, so SetUp gives them known values and TearDown undoes what the base fixture does not.
class ComposerFieldsTest : public ComposerTest
{
protected:
    void SetUp() override
    {
        // The base goes first, because the values below are meant to replace whatever it sets up.
        // A test that needs another value changes it in its own body, before the action that reads
        // it.
        ComposerTest::SetUp();
        // The fixture puts every setting back after the test; the picker hook is not one.
        m_picker = RecipientPickerHooks();
        Settings::Mail.SendImmediately = true;
        Settings::Mail.CheckForMissingAttachments = false;
        Settings::Mail.CheckForEmptySubject = false;
        Settings::Mail.AutoSaveAfter = 0;
        Settings::Mail.DontSaveSubjects = true;
        Settings::Contacts.CollectEmails = true;
        Settings::Options.CapitalizeFirstLetter = true;
        // The send run is only counted, never started.
        SendRunFactory = [](const TDB &, qint32) -> std::unique_ptr<TMailThread> { return nullptr; };
    }
    void TearDown() override
    {
        SendRunFactory = nullptr;
        // Tests install lambdas here that capture their local variables by reference. Those locals
        // are gone once the test body ends, so the hook has to be put back before anything could
        // call it again.
        RecipientPickerHooks() = m_picker;
        ComposerTest::TearDown();
    }

    // The window once its first show has set it up.
    TMessageEditForm *fieldsOpen(qint64 idSource = 0, MessageEditMode Mode = memNew,
                                 const QString &Params = QString())
    {
        // The first argument is the id of an existing message to open. It is 0 here, so this
        // helper covers new messages, replies and forwards; a test that opens a stored message
        // calls open itself.
        TMessageEditForm *form = open(0, idSource, Mode, Params);
        // A null window is passed through for the caller to assert on. A setup that times out is
        // recorded as a failure, but the window is still returned.
        if (form)
            EXPECT_TRUE(qrvltest::waitUntil([form] { return form->FSetupDone; }));
        return form;
    }
    // A stored contact of the ordinary or the collected address book.
    qint64 fieldsContact(const QString &First, const QString &Last, const QString &EMail,
                         bool Collected = false)
    {
        // The second flag selects groups and the third the collected book, as the other helpers
        // here use them. The contact is reached through this local list, so the id leaves the
        // function and the pointer does not.
        TContactList list(fresh.get(), false, Collected, false);
        TContact *contact = list.AddNew();
        contact->SetFieldByID(ContactField::FirstName, First);
        contact->SetFieldByID(ContactField::LastName, Last);
        contact->SetFieldByID(ContactField::EMail, EMail);
        list.Store(false);
        return contact->idItem();
    }
    // The collected contacts holding this address, and the member ids of the account's group.
    int fieldsCollectedWith(const QString &Address)
    {
        // A new list is loaded on each call, so the count reflects what is stored at that moment.
        // It returns a number and not a yes or no so that a second copy of the same address shows
        // up as 2.
        TContactList collected(fresh.get(), false, true, false);
        collected.LoadAll();
        int found = 0;
        for (int i = 0; i < collected.Count(); ++i)
            if (collected.Get(i)->GetFieldByID(ContactField::EMail).compare(Address, Qt::CaseInsensitive) ==
                0)
                ++found;
        return found;
    }
    QStringList fieldsGroupMembers(qint32 idAccount)
    {
        TContactList groups(fresh.get(), true, true, false);
        groups.LoadAll();
        QStringList members;
        // A group belongs to an account through its parent id. Members of all matching groups are
        // joined, so a second group for the same account, or a member entered twice, would
        // lengthen the result.
        for (int i = 0; i < groups.Count(); ++i)
            if (groups.Get(i)->idParent() == idAccount)
                members += static_cast<TContactGroup *>(groups.Get(i))->Contacts();
        return members;
    }
    // Asks the window directly for the To field's suggestions, without typing into the field. The
    // order of the result is kept, since the tests check ranking as well as content.
    static QStringList suggestions(TMessageEditForm *Form, const QString &Typed)
    {
        QStringList list;
        Form->EdGetStrings(Form->ToTF, Typed, list);
        return list;
    }
    // A new message to these recipients sent; true once its window is gone.
    bool fieldsSendTo(const QString &To)
    {
        // The window may be deleted while the send closes it. QPointer turns null in that case, so
        // the wait below can test it before calling isVisible; a window that is merely hidden
        // counts as gone too.
        QPointer<TMessageEditForm> form = fieldsOpen();
        if (!form)
            return false;
        form->ToTF->SetText(To);
        form->SetSubject(QStringLiteral("Hello"));
        form->SendClick(false);
        return qrvltest::waitUntil([&] { return !form || !form->isVisible(); });
    }
    // The From box row of the account's identity (-1: none).
    static int fieldsFromRow(TMessageEditForm *Form, qint32 idAccount)
    {
        // The account id is kept in the item data one role above Qt::UserRole. A row without that
        // data reads as 0, so it cannot match a real, non-zero account id.
        for (int i = 0; i < Form->FromCB->count(); ++i)
            if (Form->FromCB->itemData(i, Qt::UserRole + 1).toInt() == idAccount)
                return i;
        return -1;
    }

private:
    TRecipientPickerHooks m_picker;
};

TEST_F(ComposerFieldsTest, SuggestionsMatchWordStartsBeforeLettersInsideWords)
{
    // The contacts are stored in the order Dora, Mitzi, Sam, Emmit, but Emmit is expected before
    // Sam. Within one rank the order is therefore not that of storing, and a collected contact is
    // not put behind an ordinary one.
    fieldsContact(QStringLiteral("Dora"), QStringLiteral("Mitchell"), QStringLiteral("dora@example.net"));
    fieldsContact(QStringLiteral("Mitzi"), QStringLiteral("Alder"), QStringLiteral("mitzi@example.net"));
    fieldsContact(QStringLiteral("Sam"), QStringLiteral("Smith"), QStringLiteral("sam@example.net"));
    const qint64 kept = fieldsContact(QStringLiteral("Emmit"), QStringLiteral("Rowe"),
                                      QStringLiteral("emmit@example.net"), true);
    TMessageEditForm *form = fieldsOpen();
    ASSERT_TRUE(form);

    // "mit" begins a word of two contacts; inside "Smith" and "Emmit" it comes after them.
    EXPECT_EQ(suggestions(form, QStringLiteral("mit")),
              (QStringList{QStringLiteral("Dora Mitchell <dora@example.net>"),
                           QStringLiteral("Mitzi Alder <mitzi@example.net>"),
                           QStringLiteral("Emmit Rowe <emmit@example.net>"),
                           QStringLiteral("Sam Smith <sam@example.net>")}));
    // Behind the angle bracket an address begins a word.
    EXPECT_EQ(suggestions(form, QStringLiteral("SAM@")),
              QStringList{QStringLiteral("Sam Smith <sam@example.net>")});
    EXPECT_TRUE(suggestions(form, QStringLiteral("xyz")).isEmpty());

    // A collected contact in this account's group comes first among the word starts.
    TContactList groups(fresh.get(), true, true, false);
    // The cast fits because the list was created with the groups flag. The parent id ties the
    // group to the account, and the members are given as id strings after the group has been
    // stored.
    auto *group = static_cast<TContactGroup *>(groups.AddNew());
    group->SetidParent(account->idAccount());
    groups.Store(false);
    group->SetContacts({QString::number(kept)});
    // A second window is opened once the group exists, and the suggestions are read from that one.
    TMessageEditForm *second = fieldsOpen();
    ASSERT_TRUE(second);
    // value(0) gives an empty string for an empty list, so a missing suggestion fails the
    // comparison instead of indexing out of range.
    EXPECT_EQ(suggestions(second, QStringLiteral("e")).value(0),
              QStringLiteral("Emmit Rowe <emmit@example.net>"));
}

TEST_F(ComposerFieldsTest, FortyWordStartsStillLookInsideWordsMoreDoNot)
{
    // The two cases sit on either side of the limit. With 40 word starts the contact that has the
    // letters inside a word is added, giving 41 entries; with 41 word starts it is left out,
    // giving 41 again. The size is the same, so the separate check for the inside entry is what
    // tells the cases apart.
    const struct
    {
        const char *name;
        int wordStarts;
        bool insideListed;
    } cases[] = {{"Tobin", 40, true}, {"Tugwell", 41, false}};
    for (const auto &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        for (int i = 0; i < c.wordStarts; ++i)
            fieldsContact(name, QStringLiteral("No%1").arg(i),
                          QStringLiteral("%1%2@example.net").arg(c.name[0]).arg(i));
        // Gives "Katobin" and "Katugwell", which hold the typed letters but do not begin with
        // them.
        fieldsContact(QStringLiteral("Ka") + name.toLower(), QStringLiteral("Inside"),
                      QStringLiteral("in@example.net"));
    }
    TMessageEditForm *form = fieldsOpen();
    ASSERT_TRUE(form);
    for (const auto &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        SCOPED_TRACE(c.name);
        const QStringList list = suggestions(form, name.left(3));
        EXPECT_EQ(list.size(), c.wordStarts + (c.insideListed ? 1 : 0));
        EXPECT_EQ(list.contains(QStringLiteral("Ka%1 Inside <in@example.net>").arg(name.toLower())),
                  c.insideListed);
    }
}

TEST_F(ComposerFieldsTest, CheckAddressesNamesTheInvalidEntries)
{
    // Comma and semicolon both separate entries. An invalid entry is reported by its bare address,
    // "ann@example" without the name "Ann", or by its name without the quotes when it has no
    // address, as with "Bob Jones".
    const struct
    {
        QString text;
        QString reported; // empty: valid, no box
    } cases[] = {
        {QStringLiteral("Ann <ann@example.net>, bob@example.org"), QString()},
        {QStringLiteral("Ann <ann@example>"), QStringLiteral("ann@example")},
        {QStringLiteral("ann@example.net; \"Bob Jones\" <>"), QStringLiteral("Bob Jones")},
    };
    TMessageEditForm *form = fieldsOpen();
    ASSERT_TRUE(form);
    // The message has a %s placeholder for the entries. The part before it is the same in each
    // case and serves to announce the expected box; the full text is compared further down.
    const QString start = LangText(6211).section(u'%', 0, 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Emptied for each case, so that the size check below counts the boxes of this case alone.
        shownBoxes.clear();
        if (!c.reported.isEmpty())
            expectBox(start, IDOK);
        EXPECT_EQ(form->CheckAddresses(c.text, true), c.reported.isEmpty());
        // An announced answer that is still waiting here would mean that the box never appeared.
        EXPECT_TRUE(answers.empty());
        if (!c.reported.isEmpty()) {
            ASSERT_EQ(shownBoxes.size(), 1);
            EXPECT_EQ(shownBoxes[0], LangText(6211).replace(QLatin1String("%s"), c.reported));
        }
        // Without ShowError the answer is the same and nothing shows.
        EXPECT_EQ(form->CheckAddresses(c.text, false), c.reported.isEmpty());
    }
}

TEST_F(ComposerFieldsTest, SendingCollectsANewAddressOnceAndNoKnownContact)
{
    fieldsContact(QStringLiteral("Known"), QStringLiteral("Person"), QStringLiteral("known@example.org"));
    // The second round sends to the same people again. The counts must stay at 1 and 0, which
    // shows that an address already collected is recognised and not stored twice.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(fieldsSendTo(QStringLiteral("New Person <new@example.net>, known@example.org")));
        EXPECT_EQ(fieldsCollectedWith(QStringLiteral("new@example.net")), 1);
        EXPECT_EQ(fieldsCollectedWith(QStringLiteral("known@example.org")), 0);
    }
    TContactList collected(fresh.get(), false, true, false);
    collected.LoadAll();
    // Asserted, because Get(0) below needs an entry. It also rules out any further collected
    // contact that the two address counts would not notice.
    ASSERT_EQ(collected.Count(), 1);
    EXPECT_EQ(collected.Get(0)->Subject(), QStringLiteral("New Person"));
    // The group must list the new contact's id exactly once, even after two sends.
    EXPECT_EQ(fieldsGroupMembers(account->idAccount()),
              QStringList{QString::number(collected.Get(0)->idItem())});

    // The next window suggests the collected address.
    TMessageEditForm *next = fieldsOpen();
    ASSERT_TRUE(next);
    EXPECT_EQ(suggestions(next, QStringLiteral("new")),
              QStringList{QStringLiteral("New Person <new@example.net>")});
}

TEST_F(ComposerFieldsTest, NothingIsCollectedWhenTheSettingIsOff)
{
    // Overrides the value from SetUp, and has to come before the send that reads it.
    Settings::Contacts.CollectEmails = false;
    ASSERT_TRUE(fieldsSendTo(QStringLiteral("new@example.net")));
    EXPECT_EQ(fieldsCollectedWith(QStringLiteral("new@example.net")), 0);
}

TEST_F(ComposerFieldsTest, AnotherAccountsIdentityMovesTheDraftAndTheSending)
{
    TMailAccount &work =
        storedAccount(QStringLiteral("Work"), QStringLiteral("Worker"), QStringLiteral("worker@example.com"));
    TMailIdentity *identity = work.DefIdentity();
    // The first account's identity is left as it is, so the receipt field shows which identity is
    // in force: filled for this one, empty for the other. It is stored before any window opens.
    identity->SetAlwaysRequestReadReceipt(true);
    identity->Store(false);
    // Both accounts need a templates folder, because the second case moves the template from one
    // to the other and back.
    account->CreateTemplatesFolder();
    work.CreateTemplatesFolder();
    const qint64 stored = storedMessage(*account, folderOf(*account, mftTemplates),
                                        "From: Test <test@example.org>\r\nSubject: Weekly\r\n"
                                        "Content-Type: text/plain; charset=utf-8\r\n\r\nFigures.\r\n");
    // A new message lies in Drafts, an opened template in Templates: each follows the identity.
    const struct
    {
        qint64 idMessage;
        int folder;
        bool isTemplate;
    } cases[] = {{0, mftDrafts, false}, {stored, mftTemplates, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder);
        // Opens the stored template by its id, which fieldsOpen does not offer, hence the separate
        // wait for the setup below.
        TMessageEditForm *form =
            c.idMessage ? open(c.idMessage, 0, memNew, ComposerParams::TemplateFlag) : open(0, 0, memNew);
        ASSERT_TRUE(form);
        ASSERT_TRUE(qrvltest::waitUntil([form] { return form->FSetupDone; }));
        // The starting point: the draft lies in the first account's folder and no receipt is
        // asked. Without this the checks after the switch could pass although nothing had moved.
        ASSERT_EQ(form->Message()->idFolder(), folderOf(*account, c.folder));
        EXPECT_TRUE(form->FReadReceiptTo.isEmpty());

        const int row = fieldsFromRow(form, work.idAccount());
        ASSERT_GE(row, 0);
        // Cleared so that the flag found set further down must come from the identity change
        // itself.
        form->FModified = false;
        form->FromCB->setCurrentIndex(row);
        // Waits for the window to take over the new account, since the checks after it read state
        // that belongs to the switch.
        ASSERT_TRUE(qrvltest::waitUntil([form, &work] { return form->FidAccount == work.idAccount(); }));
        EXPECT_EQ(form->FAccount->idAccount(), work.idAccount());
        EXPECT_EQ(form->FidIdentity, identity->idIdentity());
        EXPECT_EQ(form->Message()->idFolder(), folderOf(work, c.folder));
        EXPECT_EQ(form->FIsTemplate, c.isTemplate);
        EXPECT_TRUE(form->FModified);
        EXPECT_EQ(form->FReadReceiptTo, identity->FromText());

        // Back to the first account's identity: back to its folder, no receipt asked.
        const int home = fieldsFromRow(form, account->idAccount());
        ASSERT_GE(home, 0);
        form->FromCB->setCurrentIndex(home);
        ASSERT_TRUE(qrvltest::waitUntil([form, this] { return form->FidAccount == account->idAccount(); }));
        EXPECT_EQ(form->Message()->idFolder(), folderOf(*account, c.folder));
        EXPECT_TRUE(form->FReadReceiptTo.isEmpty());
    }
}

TEST_F(ComposerFieldsTest, EmptySubjectCaptionTellsNewFromReply)
{
    const qint64 source =
        storedMessage(*account, folderOf(*account, mftInbox),
                      "From: Ann <ann@example.net>\r\nTo: Test <test@example.org>\r\nSubject: Plans\r\n"
                      "Date: Tue, 15 Dec 2026 10:00:00 +0000\r\nMessage-ID: <fields-1@example.net>\r\n"
                      "Content-Type: text/plain; charset=utf-8\r\n\r\nHello.\r\n");
    // A new message has its own caption for an empty subject, while reply and forward share
    // another one. The captions are given as language text ids.
    const struct
    {
        qint64 source;
        MessageEditMode mode;
        int caption;
    } cases[] = {{0, memNew, 6200}, {source, memReply, 6231}, {source, memForward, 6231}};
    const QString params =
        ComposerParams::QuickReplyParams({{QStringLiteral("Ident"), QStringLiteral("-1")}});
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.mode));
        TMessageEditForm *form = fieldsOpen(c.source, c.mode, c.source ? params : QString());
        ASSERT_TRUE(form);
        // Whatever subject the window opened with, this puts a known one in the title, so that
        // clearing it below is a real change. For a reply the title has to go from "Something" to
        // the caption, not back to the source's subject.
        form->SetSubject(QStringLiteral("Something"));
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Something"));
        // Reset after the first SetSubject, so the later check proves that clearing the subject
        // marks the message as modified as well.
        form->FModified = false;
        form->SetSubject(QString());
        EXPECT_EQ(form->windowTitle(), LangText(c.caption));
        EXPECT_EQ(form->accessibleName(), LangText(c.caption));
        EXPECT_TRUE(form->FModified);
        // Typed as a user types it: the name a screen reader announces follows the title bar.
        QTest::keyClicks(form->SubjectCB->lineEdit(), QStringLiteral("Typed"));
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Typed"));
        EXPECT_EQ(form->accessibleName(), QStringLiteral("Typed"));
    }
}

TEST_F(ComposerFieldsTest, SubjectListHoldsPinnedThenTenRecentWithTheCurrentOnTop)
{
    // One pinned subject and twelve recent ones, "Recent 0" to "Recent 11", two more than the list
    // takes.
    PinnedSubjects = {QStringLiteral("Weekly report")};
    SubjectHistory.clear();
    for (int i = 0; i < 12; ++i)
        SubjectHistory << QStringLiteral("Recent %1").arg(i);
    TMessageEditForm *form = fieldsOpen();
    ASSERT_TRUE(form);
    const QString manage = LangText(6233) + QStringLiteral("...");
    // Reads the box anew on each call, because every drop-down fills it again.
    const auto items = [form] {
        QStringList shown;
        for (int i = 0; i < form->SubjectCB->count(); ++i)
            shown << form->SubjectCB->itemText(i);
        return shown;
    };

    // Calls the drop-down handler directly. The result is 12 rows: the pinned subject, "Recent 0"
    // to "Recent 9" and the manage entry. The stored history is cut to ten as well, and with an
    // empty subject no row is selected.
    form->SubjectCBDropDown();
    QStringList expected{QStringLiteral("Weekly report")};
    for (int i = 0; i < 10; ++i)
        expected << QStringLiteral("Recent %1").arg(i);
    EXPECT_EQ(items(), expected + QStringList{manage});
    EXPECT_EQ(SubjectHistory.size(), 10);
    EXPECT_EQ(form->FSubjectIndex, -1);
    EXPECT_EQ(form->Subject(), QString());

    // A listed subject moves to the top, another is put there; either is selected.
    const struct
    {
        QString subject;
        QStringList top;
    } cases[] = {
        {QStringLiteral("Recent 3"), {QStringLiteral("Recent 3"), QStringLiteral("Weekly report")}},
        {QStringLiteral("Brand new"), {QStringLiteral("Brand new"), QStringLiteral("Weekly report")}},
    };
    // "Recent 3" moves above the pinned subject and must not remain in its old place, hence the
    // count of 1. In the next round "Brand new" takes the top with "Weekly report" right behind
    // it, so the previous top entry does not stay above the pinned one.
    for (const auto &c : cases) {
        form->SetSubject(c.subject);
        form->SubjectCBDropDown();
        EXPECT_EQ(items().mid(0, 2), c.top);
        EXPECT_EQ(items().count(c.subject), 1);
        EXPECT_EQ(form->FSubjectIndex, 0);
        EXPECT_EQ(form->Subject(), c.subject);
    }
    // The manage entry opens the history box and leaves the subject as it was.
    const int manageRow = form->SubjectCB->count() - 1;
    bool dialogShown = false;
    QTimer closer;
    // The history box is expected to hold up SubjectCBClick until it is closed, so the test cannot
    // close it after the call. The timer, started beforehand, looks for the dialog every 10 ms,
    // notes that it was seen and rejects it.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<TManageSubjectsDialog *>(widget); dialog && dialog->isVisible()) {
                dialogShown = true;
                dialog->reject();
            }
    });
    closer.start(10);
    // The row is made current first, as a pick from the list would do. The handler then has to
    // bring back row 0 and the subject "Brand new", so that the manage text does not end up as the
    // subject.
    form->SubjectCB->setCurrentIndex(manageRow);
    form->SubjectCBClick(manageRow);
    closer.stop();
    // Needed because the handler would also return if no dialog opened at all.
    EXPECT_TRUE(dialogShown);
    EXPECT_EQ(form->SubjectCB->currentIndex(), 0);
    EXPECT_EQ(form->Subject(), QStringLiteral("Brand new"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Brand new"));

    // A click on the arrow fills the list too.
    form->SetSubject(QStringLiteral("Clicked"));
    // Five pixels from the right edge lies on the drop-down arrow, not in the text part of the
    // box.
    QTest::mouseClick(form->SubjectCB, Qt::LeftButton, {}, QPoint(form->SubjectCB->width() - 5, 5));
    EXPECT_EQ(items().value(0), QStringLiteral("Clicked"));
    // The click opens the popup, so it is closed again before the test ends.
    form->SubjectCB->hidePopup();
}

TEST_F(ComposerFieldsTest, SubjectCapitalisesSentenceStartsUnlessJustErased)
{
    // A full stop followed by a space starts a new sentence, a colon does not: in "re: mail" the
    // first letter changes and the "m" stays small. With the setting off the text is left as
    // typed.
    const struct
    {
        bool setting;
        QString typed;
        QString shown;
    } cases[] = {
        {true, QStringLiteral("hello. world"), QStringLiteral("Hello. World")},
        {true, QStringLiteral("re: mail"), QStringLiteral("Re: mail")},
        {false, QStringLiteral("hello. world"), QStringLiteral("hello. world")},
    };
    TMessageEditForm *form = fieldsOpen();
    ASSERT_TRUE(form);
    // Key strokes go to the line edit inside the box, since the rule concerns typing; SetSubject
    // merely empties the field between cases.
    QLineEdit *edit = form->SubjectCB->lineEdit();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        Settings::Options.CapitalizeFirstLetter = c.setting;
        form->SetSubject(QString());
        QTest::keyClicks(edit, c.typed);
        EXPECT_EQ(form->Subject(), c.shown);
    }
    // After Backspace the letter typed stays as it is, the one after it is capitalised again.
    Settings::Options.CapitalizeFirstLetter = true;
    // Traced: "x" is typed and Backspace empties the field, so the following "a" stays small
    // although it starts the text. The "b" after ". " is capitalised again, which gives "a. B".
    form->SetSubject(QString());
    QTest::keyClicks(edit, QStringLiteral("x"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, QStringLiteral("a. b"));
    EXPECT_EQ(form->Subject(), QStringLiteral("a. B"));
}

TEST_F(ComposerFieldsTest, RecipientButtonsNeedThePicker)
{
    // No test hook is installed yet, so this window has no picker to offer. isVisibleTo asks about
    // visibility within the window and does not depend on the window itself being on screen.
    TMessageEditForm *without = fieldsOpen();
    ASSERT_TRUE(without);
    EXPECT_FALSE(without->ToBtn->isVisibleTo(without));
    EXPECT_FALSE(without->BccBtn->isVisibleTo(without));
    EXPECT_FALSE(without->SelectRecipientsMI->isVisible());

    const struct
    {
        bool ok;
        QString to;
    } cases[] = {{true, QStringLiteral("picked@example.net")}, {false, QStringLiteral("typed@example.net")}};
    for (const auto &c : cases) {
        QStringList handed;
        // Installed before the window is opened, as the buttons are checked right after opening.
        // It changes all three fields even when it returns false, so the second case shows that a
        // cancelled choice is thrown away and not half applied.
        RecipientPickerHooks().ChooseRecipientsFromContacts = [&](QWidget *, QString &To, QString &Cc,
                                                                  QString &Bcc) {
            // Copied before the fields are overwritten, to show what the window passed in: its
            // current To, Cc and Bcc texts, with the empty Cc included.
            handed = {To, Cc, Bcc};
            To = QStringLiteral("picked@example.net");
            Cc = QStringLiteral("cc@example.net");
            Bcc.clear();
            return c.ok;
        };
        TMessageEditForm *form = fieldsOpen();
        ASSERT_TRUE(form);
        EXPECT_TRUE(form->ToBtn->isVisibleTo(form));
        EXPECT_TRUE(form->SelectRecipientsMI->isVisible());
        form->ToTF->SetText(QStringLiteral("typed@example.net"));
        form->BccTF->SetText(QStringLiteral("hidden@example.net"));
        form->ToBtn->click();
        EXPECT_EQ(handed, (QStringList{QStringLiteral("typed@example.net"), QString(),
                                       QStringLiteral("hidden@example.net")}));
        EXPECT_EQ(form->ToTF->Text(), c.to);
        EXPECT_EQ(form->CcTF->Text().isEmpty(), !c.ok);
        EXPECT_EQ(form->BccTF->Text().isEmpty(), c.ok);
    }
}

// Two identities, the pickers, Cc shown, one address that is none (drawn red) and a subject.
TEST_F(ComposerFieldsTest, HeaderFieldsScreenshot)
{
    // Stored before the window opens, so that the From box has a second identity to offer and its
    // row is expected to show.
    storedAccount(QStringLiteral("Work"), QStringLiteral("Worker"), QStringLiteral("worker@example.com"));
    // The hook is there to make the recipient buttons appear. None of them is clicked, so its
    // answer does not matter.
    RecipientPickerHooks().ChooseRecipientsFromContacts = [](QWidget *, QString &, QString &, QString &) {
        return false;
    };
    TMessageEditForm *form = fieldsOpen();
    ASSERT_TRUE(form);
    form->resize(760, 420);
    form->ToTF->SetText(QStringLiteral("Ann Smith <ann@example.net>, bob@example"));
    form->CcTF->SetText(QStringLiteral("carl@example.org"));
    // Shows the Cc row and leaves the other one hidden, which the checks on CcPan and CcBtn rely
    // on.
    form->ShowRows(true, false);
    form->SetSubject(QStringLiteral("Plans for Friday"));
    EXPECT_TRUE(form->FromPan->isVisible());
    EXPECT_TRUE(form->CcPan->isVisible());
    EXPECT_TRUE(form->CcBtn->isVisible());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Plans for Friday"));
    qrvltest::saveScreenshot(form, QStringLiteral("composer_header_fields"));
}

} // namespace
} // namespace composertest
