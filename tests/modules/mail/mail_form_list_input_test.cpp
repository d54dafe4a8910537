// The message list worked by mouse and keys on a real database: where a double click opens a
// message, the keys the list swallows, the read and flag cells, sorting by a header click, and a
// subject edited in place, whose server copy is replaced in the message's own folder.

#include "tests/modules/mail/mail_form_fixture.h"
#include "tests/modules/mail/held_send_run.h"
#include "tests/common/screenshot.h"

#include "app/core/language.h"
#include "mail/engine/mail_engine.h"
#include "mail/engine/mail_thread.h"
#include "mail/model/mail_identities.h"
#include "mail/model/message_view.h"
#include "modules/mail/message_preview_pane.h"

#include <QHeaderView>
#include <QImage>
#include <QSemaphore>
#include <QTest>

#include <iterator>

using namespace mailviewtest;

namespace {

// Each test drives the form through its own handlers or simulated input, then compares what it
// shows, what the database holds and which hooks were called. The two opening hooks are static
// members of MailServices and outlive a test, so the class keeps their values from before the test
// and puts them back afterwards. Tests may therefore overwrite them freely with lambdas that
// capture locals by reference. Messages are normally stored before open() is called, and a folder
// is focused before its rows are looked up.
class MailListInputTest : public MailFormTest
{
protected:
    // The base set-up runs first, so the values saved are the ones in force once it has finished.
    void SetUp() override
    {
        MailFormTest::SetUp();
        m_editor = MailServices::ShowMessageEditor;
        m_window = MailServices::ShowMessageWindow;
    }
    // The hooks go back before the base tears down. By now the test body has returned, and a
    // lambda left installed would refer to locals that no longer exist.
    void TearDown() override
    {
        MailServices::ShowMessageEditor = m_editor;
        MailServices::ShowMessageWindow = m_window;
        MailFormTest::TearDown();
    }
    // A stored message of account A with the given status in the folder.
    qint64 messageIn(qint64 folder, TMessageStatus status, const QString &subject)
    {
        TMessageList list(fresh.get());
        TMessage *m = list.AddNew();
        m->SetSourceText("From: me@example.org\r\nTo: you@example.org\r\nSubject: " + subject.toUtf8() +
                         "\r\n\r\nText\r\n");
        m->SetidAccount(idA);
        m->SetidFolder(qint32(folder));
        m->SetStatus(status);
        list.Store(false);
        return m->idItem();
    }
    // Translates a field number into its present column position, so the tests don't depend on
    // column order. Returns -1 when no column shows the field, which is why callers check for a
    // result of at least 0 before clicking.
    int columnOf(qint32 idField)
    {
        for (int i = 0; i < form->MessageModel->columnCount(); ++i)
            if (form->MessageModel->fieldOf(i) == idField)
                return i;
        return -1;
    }

private:
    decltype(MailServices::ShowMessageEditor) m_editor;
    decltype(MailServices::ShowMessageWindow) m_window;
};

TEST_F(MailListInputTest, DraftsOpenInTheComposerTemplatesAsNewMessagesTheRestInTheMessageWindow)
{
    TMailAccountList list(fresh.get());
    list.Load(idA, true);
    list.LoadFolders();
    TMailAccount &a = *list.Get(0);
    // The templates folder has to be created before its id is asked for below.
    a.CreateTemplatesFolder();
    const qint64 drafts = a.GetSpecialFolders(mftDrafts);
    const qint64 sent = a.GetSpecialFolders(mftSentItems);
    const qint64 templates = a.GetSpecialFolders(mftTemplates);
    struct OpenCase
    {
        qint64 Folder;
        TMessageStatus Status;
        TMailForm::TOpenTarget Target;
        const char *Name;
    };
    using T = TMailForm::TOpenTarget;
    // The folder outranks the status except in the Inbox. The same msDraft opens the composer from
    // the Inbox, the message window from Sent Items and a new message from Templates, while msNew
    // in Drafts still goes to the composer.
    const OpenCase cases[] = {
        {inboxA, msNew, T::MessageWindow, "received"},
        {inboxA, msDraft, T::Composer, "a draft kept in the Inbox"},
        {drafts, msNew, T::Composer, "anything in Drafts"},
        {sent, msDraft, T::MessageWindow, "a sent draft"},
        {templates, msDraft, T::NewFromTemplate, "a template"},
    };
    // ids runs parallel to cases: ids[i] is the message stored for cases[i].
    QList<qint64> ids;
    for (const OpenCase &c : cases)
        ids << messageIn(c.Folder, c.Status, QString::fromLatin1(c.Name));
    QStringList opened;
    // Both hooks write to the same list, so the check for exactly one entry also fails if a double
    // click opens both windows or the wrong one.
    MailServices::ShowMessageEditor = [&](int account, QObject *, qint64 id, int mode,
                                          const QString &params) {
        opened << QStringLiteral("editor %1 %2 %3 %4").arg(account).arg(id).arg(mode).arg(params);
    };
    MailServices::ShowMessageWindow = [&](qint64 id) { opened << QStringLiteral("window %1").arg(id); };
    open();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const OpenCase &c = cases[i];
        ASSERT_TRUE(focusFolder(c.Folder)) << c.Name;
        TMessage *message = listed(ids[int(i)]);
        ASSERT_NE(message, nullptr) << c.Name;
        EXPECT_EQ(form->OpenTargetOf(message), c.Target) << c.Name;
        // Cleared for each case, so that the count below covers this double click alone.
        opened.clear();
        form->MessagesVTDblClick(message);
        ASSERT_EQ(opened.size(), 1) << c.Name;
        const QString id = QString::number(ids[int(i)]);
        switch (c.Target) {
        case T::MessageWindow:
            EXPECT_EQ(opened[0], QStringLiteral("window ") + id) << c.Name;
            break;
        case T::Composer:
            // The expected text ends in a space because the params argument is empty: account 1
            // and message 5 would give "editor 1 5 0 ".
            EXPECT_EQ(opened[0], QStringLiteral("editor %1 %2 0 ").arg(idA).arg(id)) << c.Name;
            break;
        case T::NewFromTemplate:
            EXPECT_EQ(opened[0], QStringLiteral("editor %1 %2 0 $$$template$$$").arg(idA).arg(id)) << c.Name;
            break;
        // No case in the table expects a refusal; a test further down covers it with a running
        // send.
        case T::Refused:
            break;
        }
    }
    // Without a composer a draft says so instead of opening nothing.
    QStringList told;
    form->ShowInfoBox = [&](const QString &text) { told << text; };
    // The form has to catch this exception itself and pass its text on to ShowInfoBox. An
    // exception that escaped the handler would fail the test.
    MailServices::ShowMessageEditor = [](int, QObject *, qint64, int, const QString &) {
        throw EMailServiceMissing(QStringLiteral("no composer"));
    };
    ASSERT_TRUE(focusFolder(drafts));
    // ids[2] is the message stored in Drafts, the folder focused just above.
    form->MessagesVTDblClick(listed(ids[2]));
    EXPECT_EQ(told, QStringList{QStringLiteral("no composer")});
}

// The handler's return value says whether the key is swallowed (true) or left to the list (false).
TEST_F(MailListInputTest, KeysTheListMustNotSee)
{
    open();
    ASSERT_TRUE(focusFolder(work));
    QList<qint64> opened;
    MailServices::ShowMessageWindow = [&](qint64 id) { opened << id; };
    struct KeyCase
    {
        int Key;
        Qt::KeyboardModifiers Modifiers;
        bool Swallowed;
        const char *Name;
    };
    // The modifier matters as well as the key: plus is swallowed from the main keys but passes
    // through from the keypad. Shifted equals is listed because that is how many layouts type a
    // plus.
    const KeyCase cases[] = {
        {Qt::Key_Plus, Qt::NoModifier, true, "plus"},
        {Qt::Key_Minus, Qt::NoModifier, true, "minus"},
        {Qt::Key_Equal, Qt::ShiftModifier, true, "shifted equals"},
        {Qt::Key_Plus, Qt::KeypadModifier, false, "keypad plus"},
        {Qt::Key_Down, Qt::NoModifier, false, "down"},
        {Qt::Key_Return, Qt::NoModifier, true, "Enter opens"},
    };
    for (const KeyCase &c : cases)
        EXPECT_EQ(form->MessagesVTKeyDown(c.Key, c.Modifiers), c.Swallowed) << c.Name;
    // Of the six keys only Enter may open anything, so one entry is expected after the whole loop.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], form->FocusedMessage()->idItem());
    // Through the list itself: Enter opens, plus changes nothing.
    const QModelIndex before = form->MessagesVT->currentIndex();
    QTest::keyClick(form->MessagesVT, Qt::Key_Plus);
    EXPECT_EQ(form->MessagesVT->currentIndex(), before);
    QTest::keyClick(form->MessagesVT, Qt::Key_Return);
    // The count goes from 1 to 2: the Enter given directly to the handler, then this one sent
    // through the widget.
    EXPECT_EQ(opened.size(), 2);
}

TEST_F(MailListInputTest, ClicksOnTheReadAndFlagCellsToggleThem)
{
    open();
    ASSERT_TRUE(focusFolder(work));
    TMessage *message = listed(msg1);
    ASSERT_NE(message, nullptr);
    // The test relies on starting from an unread message, as the first click is expected to mark
    // it read.
    ASSERT_TRUE(message->Unread());
    ASSERT_TRUE(form->MessageModel->indexOf(message).isValid());
    const int status = columnOf(703);
    const int flag = columnOf(712);
    ASSERT_GE(status, 0);
    ASSERT_GE(flag, 0);
    // visualRect answers in viewport coordinates, so the click goes to the viewport and not to the
    // view. The index is looked up afresh for each click, so it stays right if the rows change in
    // between.
    auto click = [&](int column) {
        const QRect cell = form->MessagesVT->visualRect(form->MessageModel->indexOf(message, column));
        QTest::mouseClick(form->MessagesVT->viewport(), Qt::LeftButton, {}, cell.center());
    };
    // Reads the value back from the database, so a toggle that changed only the message in memory
    // would fail. The column name is put into the SQL text because a name can't be bound as a
    // parameter; the id is bound.
    auto stored = [&](const char *column) {
        return readInt(
            QStringLiteral("select %1 from MessageView where idMessage=:P0").arg(QLatin1String(column)),
            msg1);
    };
    click(status); // the first click focuses the row and already toggles
    EXPECT_FALSE(listed(msg1)->Unread());
    EXPECT_EQ(stored("Unread"), 0);
    // The folder's text in the tree must already show the new counters after the click, without a
    // reload.
    EXPECT_EQ(form->FolderStaticText(form->FindFolderNode(work)), QStringLiteral("1|||3"));
    click(status);
    EXPECT_EQ(stored("Unread"), 1);
    click(flag);
    EXPECT_TRUE(listed(msg1)->Flagged());
    EXPECT_EQ(stored("Flagged"), 1);
    click(flag);
    EXPECT_EQ(stored("Flagged"), 0);
    // Other cells change nothing.
    click(columnOf(706));
    // The earlier clicks left the message unread and unflagged, so 1 and 0 here mean the click on
    // the subject cell touched neither.
    EXPECT_EQ(stored("Unread"), 1);
    EXPECT_EQ(stored("Flagged"), 0);
}

TEST_F(MailListInputTest, HeaderClickSortsAndAgainReverses)
{
    open();
    ASSERT_TRUE(focusFolder(work));
    const int subject = columnOf(706);
    ASSERT_GE(subject, 0);
    QHeaderView *header = form->MessagesVT->header();
    // Clicks 5 pixels inside the left edge of the subject's section, at half the header's height.
    // The position is worked out anew for each click.
    auto clickHeader = [&] {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(subject) + 5, header->height() / 2));
    };
    // Lists the subjects in the model's own order, which is the order the sort has produced.
    auto rows = [&] {
        QStringList subjects;
        for (TMessage *m : form->MessageModel->messages())
            subjects << m->Subject();
        return subjects;
    };
    clickHeader();
    EXPECT_EQ(rows(),
              (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}));
    // The sign of the sort field carries the direction: 706 is ascending, and the second click
    // turns it into -706, descending.
    EXPECT_EQ(form->MessageView().SortField(), 706);
    EXPECT_EQ(header->sortIndicatorSection(), subject);
    clickHeader();
    EXPECT_EQ(rows(),
              (QStringList{QStringLiteral("third"), QStringLiteral("second"), QStringLiteral("first")}));
    EXPECT_EQ(form->MessageView().SortField(), -706);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
}

TEST_F(MailListInputTest, CtrlClickAddsAFurtherSortColumnThatTheHeaderNumbers)
{
    open();
    ASSERT_TRUE(focusFolder(work));
    const int from = columnOf(704);
    const int subject = columnOf(706);
    ASSERT_GE(from, 0);
    ASSERT_GE(subject, 0);
    QHeaderView *header = form->MessagesVT->header();
    // A fixed width leaves room for the caption in the left half and the sort marks in the right
    // half, which are compared separately below.
    header->resizeSection(subject, 160);
    // The subject's section as painted: its caption on the left, the sort marks on the right.
    const auto subjectSection = [&] {
        return header
            ->grab(QRect(header->sectionViewportPosition(subject), 0, header->sectionSize(subject),
                         header->height()))
            .toImage();
    };
    // Both halves come out equally wide even for an odd width: at 161 pixels half is 80, and each
    // copy is 81 wide, sharing the middle column.
    const auto part = [](const QImage &Image, bool Right) {
        const int half = Image.width() / 2;
        return Image.copy(Right ? half : 0, 0, Image.width() - half, Image.height());
    };
    const auto rows = [&] {
        QStringList subjects;
        for (TMessage *m : form->MessageModel->messages())
            subjects << m->Subject();
        return subjects.join(u',');
    };
    // The clicks build on each other. A plain click on 704 sets the only field, Ctrl adds 706
    // behind it, Ctrl again flips that to -706 and keeps 704 first, and a plain click drops the
    // list down to 706 alone.
    const struct
    {
        int Column;
        Qt::KeyboardModifiers Keys;
        QStringList SortFields;
        const char *Rows; // null: not asked (every message has the same sender)
    } clicks[] = {
        {from, Qt::NoModifier, {"704"}, nullptr},
        {subject, Qt::ControlModifier, {"704", "706"}, "first,second,third"},
        {subject, Qt::ControlModifier, {"704", "-706"}, "third,second,first"},
        {subject, Qt::NoModifier, {"706"}, "first,second,third"},
    };
    // One picture of the subject section per click: [0] without a sort on it, [1] as second field
    // ascending, [2] as second field descending. The last one is not compared.
    std::vector<QImage> painted;
    for (const auto &c : clicks) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, c.Keys,
                          QPoint(header->sectionViewportPosition(c.Column) + 5, header->height() / 2));
        EXPECT_EQ(form->MessageView().SortFields(), c.SortFields) << c.SortFields.join(u' ').toStdString();
        if (c.Rows)
            EXPECT_EQ(rows(), QString::fromLatin1(c.Rows)) << c.SortFields.join(u' ').toStdString();
        // The primary field keeps the header's own sort arrow.
        EXPECT_EQ(header->sortIndicatorSection(), c.SortFields[0] == QLatin1String("704") ? from : subject);
        // The mouse rests on another column: the section's hover look stays out of the comparison.
        QTest::mouseMove(header->viewport(),
                         QPoint(header->sectionViewportPosition(from) + 5, header->height() / 2));
        painted.push_back(subjectSection());
        if (painted.size() == 2)
            qrvltest::saveScreenshot(form.get(), QStringLiteral("mail_list_two_sort_columns"));
    }
    // A further sort column shows its number and arrow right of the caption, the arrow turning with
    // the direction; the caption stays as it was.
    EXPECT_NE(part(painted[1], true), part(painted[0], true));
    // Only the direction differs between these two pictures, so a difference in the right half
    // shows that the arrow turned.
    EXPECT_NE(part(painted[2], true), part(painted[1], true));
    EXPECT_EQ(part(painted[1], false), part(painted[0], false));
    EXPECT_EQ(part(painted[2], false), part(painted[0], false));
}

TEST_F(MailListInputTest, EditedSubjectIsUploadedIntoTheMessagesOwnFolder)
{
    // This setting is global, not part of the form; the test switches it off again further down.
    Settings::Mail.EditSubject = true;
    open();
    // All Inboxes lists A's Inbox message; the list's own place is no folder at all.
    TTreeNode *allInboxes = form->FindAccountNode(AllInboxesAccountID);
    ASSERT_NE(allInboxes, nullptr);
    // The load counter is noted before the selection changes. Waiting only for the form to be idle
    // could succeed at once, before the new load had even begun.
    const int before = loads;
    form->FoldersVT->setCurrentIndex(form->FolderModel->indexOf(allInboxes));
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return loads > before && !form->Loading() && !form->FillRunning(); }));
    // With no current folder, the folder id passed to the upload can't come from the list's place
    // and has to come from the message.
    ASSERT_EQ(form->CurrentFolder(), nullptr);
    QStringList uploads;
    // Records the request instead of queueing it, with account, folder and message id in one line
    // of text.
    form->QueueSubjectUpload = [&](TMailAccount &account, qint32 folder, qint64 id) {
        uploads << QStringLiteral("%1 %2 %3").arg(account.idAccount()).arg(folder).arg(id);
    };
    TMessage *message = listed(inboxMsg);
    ASSERT_NE(message, nullptr);
    form->MessagesVT->setCurrentIndex(form->MessageModel->indexOf(message));
    // F2 edits the subject in place.
    QTest::keyClick(form->MessagesVT, Qt::Key_F2);
    EXPECT_TRUE(form->MessagesVT->IsEditing());
    // The editor is closed without a change; the new subject is then applied by a direct call.
    form->MessagesVT->CancelEditNode();

    form->ApplySubjectEdit(message, QStringLiteral("welcome, edited"));
    EXPECT_EQ(uploads, QStringList{QStringLiteral("%1 %2 %3").arg(idA).arg(inboxA).arg(inboxMsg)});
    // A separate list loads the message from the database, which shows that the edit was stored
    // and not just displayed.
    TMessageList stored(fresh.get());
    stored.Load(QString::number(inboxMsg));
    ASSERT_EQ(stored.Count(), 1);
    EXPECT_EQ(stored.Get(0)->Subject(), QStringLiteral("welcome, edited"));
    ASSERT_NE(listed(inboxMsg), nullptr);
    EXPECT_EQ(listed(inboxMsg)->Subject(), QStringLiteral("welcome, edited"));
    // The same text again uploads nothing; with editing switched off F2 starts no edit.
    form->ApplySubjectEdit(listed(inboxMsg), QStringLiteral("welcome, edited"));
    EXPECT_EQ(uploads.size(), 1);
    Settings::Mail.EditSubject = false;
    QTest::keyClick(form->MessagesVT, Qt::Key_F2);
    EXPECT_FALSE(form->MessagesVT->IsEditing());
}

TEST_F(MailListInputTest, TypingFindsTheFirstRowByTheSortField)
{
    open();
    ASSERT_TRUE(focusFolder(work));
    // Typing searches the field the list is sorted by, so the subject is made the sort field
    // first. The rows then stand as first, second, third.
    form->MessagesVTHeaderClick(columnOf(706), Qt::NoModifier);
    struct TypedCase
    {
        const char *Typed;
        const char *Focused;
    };
    // Each text typed afresh; the match is sought from the top, in any letter case; no match leaves
    // the focus where it was.
    const TypedCase cases[] = {{"s", "second"}, {"TH", "third"}, {"f", "first"}, {"x", "first"}};
    for (const TypedCase &c : cases) {
        // An empty search text resets Qt's keyboard search. Letters typed in quick succession are
        // otherwise joined, so "TH" would continue the "s" before it.
        form->MessagesVT->keyboardSearch(QString());
        QTest::keyClicks(form->MessagesVT, QString::fromLatin1(c.Typed));
        ASSERT_NE(form->FocusedMessage(), nullptr) << c.Typed;
        EXPECT_EQ(form->FocusedMessage()->Subject(), QString::fromLatin1(c.Focused)) << c.Typed;
    }
}

} // namespace

// Calls the pane's marking step directly, so the test doesn't have to wait for a timer.
TEST_F(MailListInputTest, TheReadTimerOfThePreviewUpdatesTheCountersAsTheReadCellDoes)
{
    open();
    ASSERT_TRUE(focusFolder(work));
    TMessage *message = listed(msg1);
    ASSERT_NE(message, nullptr);
    ASSERT_TRUE(message->Unread());
    form->MessagesVT->setCurrentIndex(form->MessageModel->indexOf(message));
    ASSERT_EQ(form->FocusedMessage(), message);
    const QString before = form->FolderStaticText(form->FindFolderNode(work));

    form->PreviewPane->MarkShownMessageRead(msg1);
    EXPECT_FALSE(listed(msg1)->Unread());
    EXPECT_EQ(readInt(QStringLiteral("select Unread from MessageView where idMessage=:P0"), msg1), 0);
    EXPECT_NE(form->FolderStaticText(form->FindFolderNode(work)), before);
    // The same text as after a click on the read cell of this message, so both ways must arrive at
    // the same counters.
    EXPECT_EQ(form->FolderStaticText(form->FindFolderNode(work)), QStringLiteral("1|||3"));
}

TEST_F(MailListInputTest, ADraftInTheOutboxOfASendingAccountIsRefusedUntilTheRunEnds)
{
    // Account B's Outbox holds a draft written from its own address, so a send run has work.
    TSendingAccount sendingAccount(fresh.get(), idB);
    TMailAccount &b = sendingAccount.Account();
    const qint64 outboxB = b.GetSpecialFolders(mftOutbox);
    // The list stays in scope to the end of the test because draft, obtained from it, is still
    // read after the run has finished.
    TMessageList drafts(fresh.get());
    TMessage *draft = drafts.AddNew();
    draft->SetSourceText("From: me@example.org\r\nTo: you@example.org\r\nSubject: held\r\n\r\nText\r\n");
    draft->SetidAccount(idB);
    draft->SetidFolder(qint32(outboxB));
    draft->SetStatus(msDraft);
    drafts.Store(false);

    // The run is held open until Release, so the account counts as sending for as long as the
    // refusal is being checked.
    THeldSendRun sending(b);
    ASSERT_TRUE(IsAccountSending(idB));

    QStringList told, opened;
    MailServices::ShowMessageEditor = [&](int, QObject *, qint64 id, int, const QString &) {
        opened << QString::number(id);
    };
    open();
    form->ShowInfoBox = [&](const QString &text) { told << text; };
    ASSERT_TRUE(focusFolder(outboxB));
    TMessage *listedDraft = listed(draft->idItem());
    ASSERT_NE(listedDraft, nullptr);
    EXPECT_EQ(form->OpenTargetOf(listedDraft), TMailForm::TOpenTarget::Refused);
    form->MessagesVTDblClick(listedDraft);
    // Exactly one notice, and the composer hook stays untouched: a refusal tells the user and
    // opens nothing.
    EXPECT_EQ(told, QStringList{LangText(6682)});
    EXPECT_TRUE(opened.isEmpty());

    // Once the run has ended the draft opens in the composer again.
    sending.Release();
    // The run doesn't have to be over when Release returns, so the test waits for the account to
    // stop sending before it asks again.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !IsAccountSending(idB); }));
    // The same row now gives a different answer without a reload, so the target depends on the
    // sending state at the moment of asking.
    EXPECT_EQ(form->OpenTargetOf(listedDraft), TMailForm::TOpenTarget::Composer);
    form->MessagesVTDblClick(listedDraft);
    EXPECT_EQ(opened, QStringList{QString::number(draft->idItem())});
    // Still the single notice from the refusal; the successful opening adds none.
    EXPECT_EQ(told.size(), 1);
}
