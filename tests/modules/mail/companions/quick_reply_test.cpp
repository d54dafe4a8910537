// The quick reply under the preview on a real database: what is kept per message, what the
// composer is handed (a recording stand-in), the questions and refusals that keep the answer, the
// panel's place and height, the sender box, and one answer typed and sent through the real
// composer to a real SMTP peer.

#include "tests/common/screenshot.h"
#include "tests/modules/mail/companions/companion_fixture.h"
#include "tests/modules/mail/companions/quick_reply_helpers.h"

#include "app/core/language.h"
#include "app/widgets/control_routines.h"
#include "mail/engine/mail_engine.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_identities.h"
#include "mail/model/message.h"
#include "modules/mail/core/quick_reply_logic.h"
#include "modules/mail/message_preview_pane.h"
#include "modules/mail/quick_reply_panel.h"
#include "modules/message/core/editor_params.h"
#include "modules/message/message_edit_form.h"
#include "ui/common/attachments_logic.h"
#include "ui/common/attachments_strip.h"
#include "ui/common/pop_list_form.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMimeData>
#include <QTextBrowser>
#include <QPushButton>
#include <QSplitter>
#include <QSplitterHandle>

#include <gtest/gtest.h>

namespace mailviewtest {
namespace {

// Ties the shared quick reply fixture to CompanionTest and shortens access to the window's panel.
// The accessors go through form, so a test uses them after open() or openAt(). The base's SetUp
// has by then put a recorder in the composer's place, and what is sent shows up in calls until a
// test calls realComposer() or sets a handler of its own.
class QuickReplyTest : public quickreplytest::QuickReplyTestOn<CompanionTest>
{
protected:
    TQuickReplyPanel *panel() const { return form->QuickReplyPnl; }
    TRVEditor *editor() const { return panel()->QREditEd->RichViewEdit; }
    QString typed() const { return editor()->toPlainText(); }

    // The message focused and shown with its quick reply loaded.
    bool showMessage(qint64 Id)
    {
        selectMessages({Id});
        // Both conditions are needed: the preview may already name the message while the panel is
        // still disabled, and a disabled widget takes no keys, so text typed then would be lost. A
        // false result means the wait ran out, which is why callers wrap this in ASSERT_TRUE.
        return qrvltest::waitUntil(
            [&] { return form->PreviewPane->ShownMessageId() == Id && panel()->isEnabled(); });
    }
    // The window opened on the folder with the message shown.
    bool openAt(qint64 Folder, qint64 Message)
    {
        open();
        // A failed ASSERT inside open() returns from open() alone, so the failure is asked for
        // here before form is used. The chain stops at the first step that fails, and the folder
        // has to be focused before one of its messages can be selected.
        return !HasFatalFailure() && focusFolder(Folder) && showMessage(Message);
    }
    QStringList stripFiles() const { return quickreplytest::stripFileNames(panel()); }
    void type(const QString &Text) { quickreplytest::typeInto(panel(), Text); }
    // The qualified name is required: inside the class a plain selectSender would find this
    // one-argument member and not the helper.
    void selectSender(qint32 Identity) { quickreplytest::selectSender(panel(), Identity); }
};

// Send follows the content of the answer: text or a file is each enough alone, and taking away the
// last of either disables it again.
TEST_F(QuickReplyTest, ALoneFileEnablesSendAndTextDoesToo)
{
    ASSERT_TRUE(openAt(work, msg1));
    ASSERT_TRUE(panel()->isVisible());
    EXPECT_FALSE(panel()->QRSendBtn->isEnabled());
    // A screen reader names every control the user reaches.
    const struct
    {
        // Text is a language table id. The expected name is looked up with LangText, so the check
        // does not depend on the wording of one language.
        QWidget *Control;
        int Text;
    } named[] = {{editor(), 6150},
                 {panel()->QRSendBtn, 3205},
                 {panel()->QRSenderCB, 6001},
                 {panel()->QRReplyCB, 6018}};
    for (const auto &n : named) {
        SCOPED_TRACE(n.Text);
        EXPECT_EQ(n.Control->accessibleName(), LangText(n.Text));
    }

    panel()->QRAttachmFrame->AddFiles(QStringList{file(QStringLiteral("notes.txt"))}, -1, false);
    EXPECT_TRUE(typed().isEmpty());
    // The editor was just seen to be empty, so the file alone must have enabled the button.
    EXPECT_TRUE(panel()->QRSendBtn->isEnabled());
    panel()->QRAttachmFrame->DeleteExecute(0);
    EXPECT_FALSE(panel()->QRSendBtn->isEnabled());

    type(QStringLiteral("k"));
    EXPECT_TRUE(panel()->QRSendBtn->isEnabled());
    // The text goes away without a key press, so the button has to follow the editor's content and
    // not its key events.
    editor()->clear();
    EXPECT_FALSE(panel()->QRSendBtn->isEnabled());
}

// Two answers are held at once, one per message. Each must come back with its own message, and
// sending one must remove that one and leave the other.
TEST_F(QuickReplyTest, AnAnswerStaysWithItsMessageUntilItIsSent)
{
    ASSERT_TRUE(openAt(work, msg1));
    type(QStringLiteral("Answer for the first"));
    // The comma in the name is deliberate: the files reach the composer as one joined string, and
    // splitting it must give back this one path and not "notes" and "draft.txt".
    const QString notes = file(QStringLiteral("notes, draft.txt"));
    panel()->QRAttachmFrame->AddFiles(QStringList{notes}, -1, false);

    ASSERT_TRUE(showMessage(msg2));
    EXPECT_TRUE(typed().isEmpty());
    EXPECT_TRUE(stripFiles().isEmpty());
    EXPECT_FALSE(panel()->QRSendBtn->isEnabled());
    type(QStringLiteral("Second answer"));

    ASSERT_TRUE(showMessage(msg1));
    EXPECT_EQ(typed(), QStringLiteral("Answer for the first"));
    EXPECT_EQ(stripFiles(), QStringList{notes});
    EXPECT_TRUE(panel()->QRSendBtn->isEnabled());

    QTest::mouseClick(panel()->QRSendBtn, Qt::LeftButton);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Id, msg1);
    EXPECT_EQ(calls[0].Mode, 1);
    // The account handed over is that of the chosen identity: bobWork belongs to B, so idB is
    // expected.
    EXPECT_EQ(calls[0].Account, idB);
    EXPECT_EQ(calls[0].Params.Ident, bobWork); // the message was written to me@example.org
    EXPECT_EQ(calls[0].Params.Text, QStringLiteral("Answer for the first"));
    EXPECT_EQ(SplitFileCommaText(calls[0].Params.Files), QStringList{notes});
    // The panel is emptied at once, while the same message is still shown, so a second click
    // cannot send the answer again.
    EXPECT_TRUE(typed().isEmpty());
    EXPECT_TRUE(stripFiles().isEmpty());
    EXPECT_FALSE(panel()->QRSendBtn->isEnabled());
    // After a reply the list takes the keys again.
    EXPECT_EQ(form->focusWidget(), static_cast<QWidget *>(form->MessagesVT));

    ASSERT_TRUE(showMessage(msg2));
    EXPECT_EQ(typed(), QStringLiteral("Second answer"));
    ASSERT_TRUE(showMessage(msg1));
    EXPECT_TRUE(typed().isEmpty());
    EXPECT_TRUE(stripFiles().isEmpty());
    // An empty panel could also come from a draft that was kept but not loaded, so the store
    // itself is asked for the entry.
    EXPECT_FALSE(MailQuickReply::QuickReplyDrafts().QuickReplyTexts.contains(msg1));
}

// An answer must outlive both ways the preview is filled anew: the same message displayed again,
// and a visit to another folder.
TEST_F(QuickReplyTest, AnAnswerSurvivesARebuiltPreviewAndAnotherFolder)
{
    ASSERT_TRUE(openAt(work, msg1));
    type(QStringLiteral("Half written"));
    // A forced display of the same message (pictures, zoom, an invitation answered).
    form->PreviewPane->ShowFocusedMessage(true);
    // A rebuild keeps the same message id, so showMessage's first condition would tell nothing
    // here; the enabled panel is what can be waited for.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return panel()->isEnabled(); }));
    EXPECT_EQ(typed(), QStringLiteral("Half written"));

    // The list of another folder takes the focus without a focus change of its own.
    ASSERT_TRUE(focusFolder(inboxA));
    ASSERT_TRUE(showMessage(inboxMsg));
    EXPECT_TRUE(typed().isEmpty());
    ASSERT_TRUE(focusFolder(work));
    ASSERT_TRUE(showMessage(msg1));
    EXPECT_EQ(typed(), QStringLiteral("Half written"));
}

// Files dragged from the shown message's own attachments must not land in the answer, while files
// from elsewhere may. The answer depends on the drag's source widget, as the same file is offered
// each time.
TEST_F(QuickReplyTest, FilesOfTheShownMessageItselfAreNoAnswer)
{
    ASSERT_TRUE(openAt(work, msg1));
    // AcceptsDrag is a callable the panel holds; the test stops here if none is set, as the calls
    // below need one.
    ASSERT_TRUE(panel()->AcceptsDrag);
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(file(QStringLiteral("outside.txt")))});
    // Qt gives a null source for a drag that began in another program, so null must be accepted.
    EXPECT_TRUE(panel()->AcceptsDrag(&files, nullptr));
    EXPECT_TRUE(panel()->AcceptsDrag(&files, form->MessagesVT));
    EXPECT_FALSE(panel()->AcceptsDrag(&files, form->PreviewPane->Attachments()));
    // A button of the strip is refused like the strip itself, so comparing the source with the
    // strip alone would not do.
    EXPECT_FALSE(panel()->AcceptsDrag(&files, form->PreviewPane->Attachments()->AddBtn));
}

TEST_F(QuickReplyTest, ReplyKindsGiveTheirModesAndCtrlEnterSends)
{
    open();
    ASSERT_TRUE(focusFolder(work));
    const struct
    {
        // Index is the entry of the reply box and Mode what the composer receives: entry 0 gives
        // 1, entry 1 gives 2, entry 2 gives 3. Entry 0 is tried last, so its mode is seen after
        // coming back from another entry and not just from the box's first state.
        int Index;
        int Mode;
    } kinds[] = {{1, 2}, {2, 3}, {0, 1}};
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.Index);
        ASSERT_TRUE(showMessage(msg3));
        panel()->QRReplyCB->setCurrentIndex(kind.Index);
        type(QStringLiteral("line"));
        // Ctrl+Enter from the editor sends; the editor gets no line break.
        QTest::keyClick(editor(), Qt::Key_Return, Qt::ControlModifier);
        // This must be an ASSERT: back() on an empty vector is undefined.
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back().Mode, kind.Mode);
        EXPECT_EQ(calls.back().Params.Text, QStringLiteral("line"));
        EXPECT_TRUE(typed().isEmpty());
    }
    EXPECT_EQ(calls.size(), 3u);
    // A new language keeps the kind chosen.
    panel()->QRReplyCB->setCurrentIndex(2);
    form->LanguageChanged();
    EXPECT_EQ(panel()->QRReplyCB->currentIndex(), 2);
    // The texts are compared besides the index, because a box filled anew could keep the index and
    // still show the old language, or the other way round.
    EXPECT_EQ(panel()->QRReplyCB->itemText(2), LangText(6020));
    EXPECT_EQ(panel()->QRReplyCB->itemText(0), LangText(6036));
    panel()->QRReplyCB->setCurrentIndex(0);
    // With nothing typed the key sends nothing.
    ASSERT_TRUE(showMessage(msg3));
    QTest::keyClick(panel()->QRSendBtn, Qt::Key_Return, Qt::ControlModifier);
    // Still the three calls of the loop, one for each kind.
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(QuickReplyTest, NoToTheForgottenAttachmentKeepsEverything)
{
    // The fixture's SetUp switches this check off for the other tests, so it is switched on here,
    // after SetUp has run.
    Settings::Mail.CheckForMissingAttachments = true;
    // The text typed below says "ATTACHED", so the keyword "attach" has to match regardless of
    // case and as the beginning of a longer word.
    Settings::MailAttachmentsKeywords = QStringList{QStringLiteral("attach"), QStringLiteral("enclosed")};
    open();
    QStringList asked;
    bool answer = false;
    // The lambda holds asked and answer by reference: setting answer to true later changes the
    // reply without installing another handler.
    form->AskMissingAttachment = [&](const QString &Text) {
        asked << Text;
        return answer;
    };
    ASSERT_TRUE(focusFolder(work));
    ASSERT_TRUE(showMessage(msg1));
    type(QStringLiteral("The report is ATTACHED"));
    QTest::mouseClick(panel()->QRSendBtn, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(u"attachment")) << asked[0].toStdString();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(typed(), QStringLiteral("The report is ATTACHED"));
    EXPECT_TRUE(panel()->QRSendBtn->isEnabled());
    // Going to another message and back shows that the refused answer is also kept as a draft, and
    // not merely left standing in the editor.
    ASSERT_TRUE(showMessage(msg2));
    ASSERT_TRUE(showMessage(msg1));
    EXPECT_EQ(typed(), QStringLiteral("The report is ATTACHED"));

    // With a file there is nothing to ask; Yes sends without a file.
    panel()->QRAttachmFrame->AddFiles(QStringList{file(QStringLiteral("report.pdf"))}, -1, false);
    // The file is taken out again before the click, so the strip is empty and the question must
    // come a second time: asked grows from 1 to 2.
    panel()->QRAttachmFrame->DeleteExecute(0);
    answer = true;
    QTest::mouseClick(panel()->QRSendBtn, Qt::LeftButton);
    EXPECT_EQ(asked.size(), 2);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Params.Text, QStringLiteral("The report is ATTACHED"));
}

TEST_F(QuickReplyTest, TheSelectedTextOfThePreviewIsQuotedUnlessSwitchedOff)
{
    ASSERT_TRUE(openAt(work, msg2));
    // The preview's text can arrive after its id. Searching the document too early would find
    // nothing and give a null cursor.
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return form->TextMem->toPlainText().contains(u"message second"); }));
    const struct
    {
        bool DontQuote;
        QString Quote;
    } cases[] = {{false, QStringLiteral("message second")}, {true, QString()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.DontQuote);
        Settings::Mail.DontQuoteSelected = c.DontQuote;
        // find() returns a cursor with the match selected, so setting it on the view makes the
        // selection a user would make with the mouse.
        QTextCursor cursor = form->TextMem->document()->find(QStringLiteral("message second"));
        ASSERT_FALSE(cursor.isNull());
        form->TextMem->setTextCursor(cursor);
        type(QStringLiteral("Agreed."));
        QTest::mouseClick(panel()->QRSendBtn, Qt::LeftButton);
        ASSERT_FALSE(calls.empty());
        // With DontQuote set the selection is still there, but CustomQuote must be empty; the
        // typed text is handed over in both cases.
        EXPECT_EQ(calls.back().Params.CustomQuote, c.Quote);
        EXPECT_EQ(calls.back().Params.Text, QStringLiteral("Agreed."));
    }
}

TEST_F(QuickReplyTest, PastedAddressesBecomeLinks)
{
    ASSERT_TRUE(openAt(work, msg1));
    QMimeData data;
    data.setText(QStringLiteral("See https://example.org/agenda today"));
    editor()->setFocus();
    ASSERT_TRUE(editor()->PasteMimeData);
    // The editor's paste hook is called directly, which keeps the system clipboard out of the
    // test.
    editor()->PasteMimeData(&data);
    EXPECT_EQ(typed(), QStringLiteral("See https://example.org/agenda today"));
    // The visible text is the same with or without a link, so the link has to be looked for in the
    // tagged form of the text.
    const QString tagText = panel()->TagText();
    EXPECT_TRUE(tagText.contains(QLatin1String("<a href=\"https://example.org/agenda\">")))
        << tagText.toStdString();
    EXPECT_TRUE(panel()->QRSendBtn->isEnabled());
}

// White text would be unreadable on a white page, so the colour is replaced on the way to the
// composer.
TEST_F(QuickReplyTest, WhiteTextIsSentBlack)
{
    ASSERT_TRUE(openAt(work, msg1));
    type(QStringLiteral("white words"));
    editor()->selectAll();
    panel()->QREditEd->SetTextColor(Qt::white);
    // This proves that the editor really holds white text. Without it, the later check that
    // #FFFFFF is absent could pass because no colour was ever set.
    ASSERT_TRUE(panel()->TagText().contains(QLatin1String("#FFFFFF"), Qt::CaseInsensitive))
        << panel()->TagText().toStdString();
    QTest::mouseClick(panel()->QRSendBtn, Qt::LeftButton);
    ASSERT_EQ(calls.size(), 1u);
    const QString sent = calls[0].Params.Text;
    EXPECT_TRUE(sent.contains(QLatin1String("<FONT color=\"#000000\">white words"), Qt::CaseInsensitive))
        << sent.toStdString();
    EXPECT_FALSE(sent.contains(QLatin1String("#FFFFFF"), Qt::CaseInsensitive)) << sent.toStdString();
}

// Two failed hand-overs, one by an exception and one because the account cannot send, must both
// leave text and files in the panel.
TEST_F(QuickReplyTest, WhatTheComposerDoesNotTakeStaysInThePanel)
{
    open();
    QStringList infos;
    form->ShowInfoBox = [&](const QString &Text) { infos << Text; };
    ASSERT_TRUE(focusFolder(work));
    ASSERT_TRUE(showMessage(msg1));
    type(QStringLiteral("kept"));
    const QString notes = file(QStringLiteral("kept.txt"));
    panel()->QRAttachmFrame->AddFiles(QStringList{notes}, -1, false);

    // No composer in the program.
    MailServices::ShowMessageEditor = [](int, QObject *, qint64, int, const QString &) {
        // The panel has to catch this itself, as Qt does not support exceptions leaving an event
        // handler. Its text is what the info box must show.
        throw EMailServiceMissing(QStringLiteral("The message composer is missing"));
    };
    QTest::mouseClick(panel()->QRSendBtn, Qt::LeftButton);
    EXPECT_EQ(infos, QStringList{QStringLiteral("The message composer is missing")});
    EXPECT_EQ(typed(), QStringLiteral("kept"));
    EXPECT_EQ(stripFiles(), QStringList{notes});
    EXPECT_TRUE(panel()->QRSendBtn->isEnabled());

    // The chosen account lost its Outbox since the box was filled: the composer refuses it.
    selectSender(ann);
    // The recorder is back and returns normally, so this time the answer must be kept because of
    // the account's state and not because of an exception.
    MailServices::ShowMessageEditor = [this](int Account, QObject *, qint64 Id, int Mode,
                                             const QString &Params) {
        calls.push_back({Account, Id, Mode, ComposerParams::ParseQuickReply(Params)});
    };
    TMailAccount &a = *accounts->FindAccount(idA);
    // The Outbox is removed after ann was chosen; the box was filled earlier and so still offers
    // her.
    a.SetSpecialFolders(mftOutbox, 0);
    a.Store(false);
    QTest::mouseClick(panel()->QRSendBtn, Qt::LeftButton);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Account, idA);
    EXPECT_EQ(typed(), QStringLiteral("kept"));
    EXPECT_EQ(stripFiles(), QStringList{notes});
    // Showing another message and returning loads the panel again, which checks the stored draft
    // and fills the sender box from the changed account.
    ASSERT_TRUE(showMessage(msg2));
    ASSERT_TRUE(showMessage(msg1));
    EXPECT_EQ(typed(), QStringLiteral("kept"));
    EXPECT_EQ(stripFiles(), QStringList{notes});
    // That account is no longer offered.
    for (int i = 0; i < panel()->QRSenderCB->count(); ++i)
        EXPECT_NE(panel()->QRSenderCB->itemData(i).toInt(), ann);
}

TEST_F(QuickReplyTest, TheAddressTheMessageWentToChoosesTheSender)
{
    TMailAccount &b = *accounts->FindAccount(idB);
    // The message lies in B's inbox but is addressed to an identity of A, in other letter case:
    // the match must ignore case and look across accounts.
    const qint64 toAnn =
        quickMessage(b, inboxB, QStringLiteral("for-ann"), QStringLiteral("ANN@example.org"));
    const qint64 toNobody =
        quickMessage(b, inboxB, QStringLiteral("for-nobody"), QStringLiteral("x@example.com"));
    const qint64 toWork =
        quickMessage(b, inboxB, QStringLiteral("for-work"), QStringLiteral("me@example.org"));
    ReadDefaultMailAccountId(fresh.get()); // the parameter row is made
    // An update changes nothing when the row does not exist, so the read above has to come first;
    // the read below confirms that the new value is seen.
    fresh->ExecWriteSQL(1, QStringLiteral("update ParamView set MailDefAccount=:P0"), idB, false);
    ASSERT_EQ(ReadDefaultMailAccountId(fresh.get()), idB);
    open();
    ASSERT_TRUE(focusFolder(inboxB));
    const struct
    {
        qint64 Message;
        qint32 Identity;
    } cases[] = {{toAnn, ann}, {toWork, bobWork}};
    for (const auto &c : cases) {
        ASSERT_TRUE(showMessage(c.Message));
        EXPECT_EQ(panel()->SelectedIdentity(), c.Identity);
    }
    // The message shown before this one chose bobWork, so getting bob shows that the sender is
    // worked out anew and not carried over.
    ASSERT_TRUE(showMessage(toNobody));
    // Nobody matches: the default account's default identity, not the first one offered.
    EXPECT_EQ(panel()->SelectedIdentity(), bob);
    // The three are ann of A, and bob and bobWork of B.
    EXPECT_EQ(panel()->QRSenderCB->count(), 3);
    EXPECT_TRUE(panel()->QRSenderCB->isEnabled());

    // The sender chosen for an answer comes back with it.
    selectSender(bobWork);
    ASSERT_TRUE(showMessage(toAnn));
    ASSERT_TRUE(showMessage(toNobody));
    // No text was typed for this message, so the chosen sender is remembered on its own.
    EXPECT_EQ(panel()->SelectedIdentity(), bobWork);
}

TEST_F(QuickReplyTest, ASingleSendingIdentityLeavesTheSenderBoxDisabled)
{
    // Account A is IMAP: without an Outbox it cannot send, so B's one identity is all there is.
    TMailAccount &a = *accounts->FindAccount(idA);
    a.SetSpecialFolders(mftOutbox, 0);
    a.Store(false);
    TMailAccount &b = *accounts->FindAccount(idB);
    b.Identities().DeleteIdentity(bobWork);
    // The window opens after both changes, so the sender box is filled from the reduced accounts:
    // ann's account has no Outbox and bobWork is deleted, which leaves bob.
    ASSERT_TRUE(openAt(work, msg1));
    ASSERT_EQ(panel()->QRSenderCB->count(), 1);
    EXPECT_EQ(panel()->SelectedIdentity(), bob);
    EXPECT_FALSE(panel()->QRSenderCB->isEnabled());
}

// Messages in Sent Items, or in a folder below it, get neither the panel nor its View entry.
TEST_F(QuickReplyTest, NoPanelWhereNothingIsAnswered)
{
    TMailAccount &a = *accounts->FindAccount(idA);
    const qint64 sent = a.GetSpecialFolders(mftSentItems);
    const qint64 below = storedFolder(a, QStringLiteral("Old"), sent).idItem();
    const qint64 sentMsg = quickMessage(a, sent, QStringLiteral("sent-one"), QStringLiteral("x@example.com"));
    const qint64 belowMsg =
        quickMessage(a, below, QStringLiteral("below-one"), QStringLiteral("x@example.com"));
    open();
    QAction *view = form->ViewQuickRelpyAction;
    ASSERT_NE(view, nullptr);
    const struct
    {
        // The work folder comes last, so the panel is visible for the second half of the test.
        qint64 Folder, Message;
        bool Shown;
    } cases[] = {{sent, sentMsg, false}, {below, belowMsg, false}, {work, msg1, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Message);
        ASSERT_TRUE(focusFolder(c.Folder));
        // showMessage is not used here because it also waits for an enabled panel, which a hidden
        // one may never become.
        selectMessages({c.Message});
        ASSERT_TRUE(qrvltest::waitUntil([&] { return form->PreviewPane->ShownMessageId() == c.Message; }));
        EXPECT_EQ(panel()->isVisible(), c.Shown);
        EXPECT_EQ(view->isVisible(), c.Shown);
    }

    // The View entry hides and shows it again, keeping what was typed.
    type(QStringLiteral("still here"));
    EXPECT_TRUE(view->isChecked());
    view->trigger();
    EXPECT_FALSE(Settings::Mail.ShowQuickReply);
    EXPECT_FALSE(view->isChecked());
    EXPECT_TRUE(qrvltest::waitUntil([&] { return !panel()->isVisible(); }));
    view->trigger();
    // Being visible is not enough: the draft is read back once the panel is enabled again.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return panel()->isVisible() && panel()->isEnabled(); }));
    EXPECT_EQ(typed(), QStringLiteral("still here"));
}

TEST_F(QuickReplyTest, DraggingTheSplitterBelowTheLeastClosesThePanel)
{
    open();
    form->resize(1000, 900);
    ASSERT_TRUE(focusFolder(work));
    ASSERT_TRUE(showMessage(msg1));
    QSplitter *splitter = form->PreviewPane->QuickReplySplitter();
    // value(1) is the panel's height, and QList::value gives 0 for a missing index, so polling
    // before the splitter is laid out does no harm. The drags need a settled starting height.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return splitter->sizes().value(1) == 152; }))
        << splitter->sizes().value(1);
    const int least = panel()->MinHeight();
    // The helper drags to least - 10, which has to remain a real height above zero. With a least
    // of 60 it would drag to 90, which is kept, and then to 50, which closes the panel.
    ASSERT_GT(least, 20);
    // The setting is passed by reference, so the helper reads its new value after each drag.
    quickreplytest::expectSplitterDrags(splitter, least, Settings::MainForm.MailQuickReplyHeight);
}

TEST_F(QuickReplyTest, AnAnswerTypedAndSentReachesTheServer)
{
    TMailAccount &b = *accounts->FindAccount(idB);
    const qint64 question =
        quickMessage(b, inboxB, QStringLiteral("question"), QStringLiteral("me@example.org"));
    startSmtpSink(b);
    // As in openAt, an ASSERT that fails in the helper does not end this test by itself.
    ASSERT_FALSE(HasFatalFailure());
    Settings::Mail.SendImmediately = true;
    Settings::Contacts.CollectEmails = false;
    // From here on the recorder is gone, so the result is read from the server's side and not from
    // calls.
    realComposer();
    ASSERT_TRUE(openAt(inboxB, question));
    // Offline mode is lifted once the message is shown, and comes back after the mail threads have
    // stopped, so no thread is running when it is switched on again.
    MailServices::OfflineMode = false;
    type(QStringLiteral("Thursday at ten suits me."));
    QTest::mouseClick(panel()->QRSendBtn, Qt::LeftButton);
    ASSERT_TRUE(waitSent(1));
    StopAllMailThreads();
    MailServices::OfflineMode = true;
    const QString out = sentSummary(sentMessages().at(0));
    EXPECT_TRUE(out.contains(u"carol@example.net")) << out.toStdString();
    EXPECT_TRUE(out.contains(u"\"Bob Work\" <me@example.org>")) << out.toStdString();
    EXPECT_TRUE(out.contains(u"question")) << out.toStdString();
    EXPECT_TRUE(out.contains(u"<question@example.net>")) << out.toStdString();
    EXPECT_TRUE(out.contains(u"Thursday at ten suits me.")) << out.toStdString();
    EXPECT_TRUE(typed().isEmpty());
}

// A forward, unlike the replies, is left open in the composer, so its window is examined instead
// of a sent message.
TEST_F(QuickReplyTest, AForwardOpensTheComposerWithTheAnswerAndTheFile)
{
    TMailAccount &b = *accounts->FindAccount(idB);
    const qint64 question =
        quickMessage(b, inboxB, QStringLiteral("agenda"), QStringLiteral("me@example.org"));
    realComposer();
    ASSERT_TRUE(openAt(inboxB, question));
    type(QStringLiteral("Passing this on."));
    const QString notes = file(QStringLiteral("minutes.txt"));
    panel()->QRAttachmFrame->AddFiles(QStringList{notes}, -1, false);
    // Entry 2 is the forward, handed over as mode 3.
    panel()->QRReplyCB->setCurrentIndex(2);
    qrvltest::saveScreenshot(form.get(), QStringLiteral("quick_reply_with_text_and_file"));
    // Only the words selected in the preview are quoted.
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return form->TextMem->toPlainText().contains(u"body of agenda"); }));
    // The message says "The body of agenda." and just "body of" is selected, so the later checks
    // can tell a quoted selection from a quoted message.
    form->TextMem->setTextCursor(form->TextMem->document()->find(QStringLiteral("body of")));
    // The focus is placed in the editor on purpose: a reply moves it to the message list, and the
    // last check shows that a forward does not.
    editor()->setFocus();
    QTest::mouseClick(panel()->QRSendBtn, Qt::LeftButton);

    TMessageEditForm *composer = nullptr;
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *candidate = dynamic_cast<TMessageEditForm *>(top); candidate && candidate->isVisible())
                composer = candidate;
        // The window can be visible before it is filled, so FSetupDone is awaited too; text and
        // files read earlier might be incomplete.
        return composer && composer->FSetupDone;
    }));
    // The body is read from TextEd below, which is done for a plain text message.
    ASSERT_TRUE(composer->FPlainText);
    const QString body = composer->TextEd->toPlainText();
    EXPECT_TRUE(body.contains(u"Passing this on.")) << body.toStdString();
    EXPECT_TRUE(body.contains(u"body of")) << body.toStdString();
    EXPECT_FALSE(body.contains(u"The body of agenda")) << body.toStdString();
    TAttachmentList &files = composer->Attachments();
    QStringList names;
    for (int i = 0; i < files.Count(); ++i)
        names << files.Get(i)->FileName();
    ASSERT_EQ(names.size(), 1) << names.join(u',').toStdString();
    // Just the end of the path is compared, so the test does not require the composer to keep the
    // file's folder.
    EXPECT_TRUE(names[0].endsWith(QStringLiteral("minutes.txt"))) << names[0].toStdString();
    // A forward leaves the focus where it was.
    EXPECT_NE(form->focusWidget(), static_cast<QWidget *>(form->MessagesVT));
    // The composer is deleted while the main window still exists. If an ASSERT above ends the test
    // early, TearDown deletes the leftover window instead.
    delete composer;
}

} // namespace
} // namespace mailviewtest
