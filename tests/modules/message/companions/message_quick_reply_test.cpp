// The quick reply under the message window's body on a real database: the forgotten-file question,
// what the composer is handed (a recording stand-in) and what the real composer sends to a real
// SMTP peer, drafts kept across messages and closing, the sender box, the splitter, the keys that
// send or delete, and drags of the window's own message.

#include "tests/common/screenshot.h"
#include "tests/modules/mail/companions/quick_reply_helpers.h"
#include "tests/modules/message/companions/message_companion_fixture.h"

#include "app/widgets/control_routines.h"
#include "items/core/attachments.h"
#include "mail/engine/mail_engine.h"
#include "mail/model/mail_folders.h"
#include "modules/mail/core/quick_reply_logic.h"
#include "modules/mail/message_body_view.h"
#include "modules/mail/message_list_model.h"
#include "modules/mail/quick_reply_panel.h"
#include "modules/message/core/editor_params.h"
#include "modules/message/message_edit_form.h"
#include "ui/common/attachments_logic.h"
#include "ui/common/attachments_strip.h"
#include "ui/common/main_window_services.h"
#include "ui/common/pop_list_form.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/tabs/page_control.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPushButton>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTextBrowser>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

using quickreplytest::visibleComposer;

// Drives the quick reply panel inside real message windows. A test stores a message, opens it with
// openAnswering, types into the panel and sends. By default the send ends in a recording composer
// that adds to calls what it was handed; after realComposer the real one runs and mail can go to
// the SMTP peer. Settings, drafts and accounts are shared with the program's own code, so cases
// that change an account without restoring it come last in their loops.
class MessageQuickReplyTest
    : public quickreplytest::QuickReplyTestOn<messagecompaniontest::MessageCompanionTest>
{
protected:
    void TearDown() override
    {
        // The windows go before the composers they may own.
        CloseMessageWindows();
        QuickReplyTestOn::TearDown();
    }

    // A plain message of the account's folder to To.
    qint64 quickMessage(qint32 idAccount, qint64 Folder, const QString &Subject, const QString &To,
                        const QString &Html = QString())
    {
        // The qualified name is needed because this method hides the base's method of the same
        // name. The account is dereferenced unchecked, so the id must belong to an existing
        // account.
        return QuickReplyTestOn::quickMessage(*accounts->FindAccount(idAccount), Folder, Subject, To, Html);
    }
    // The window of the message, its panel shown and holding the message's answer.
    TMessageForm *openAnswering(qint32 idAccount, qint64 idMessage)
    {
        TMessageForm *window = openWindow(idAccount, idMessage);
        // The panel takes up the message some time after the window opens, so both its visibility
        // and its message id are awaited; typing earlier could land in the answer to another
        // message. Null comes back when the window did not open or the wait ran out.
        if (window && !qrvltest::waitUntil([&] {
                return window->QuickReplyPnl->isVisible() && window->QuickReplyPnl->MessageId() == idMessage;
            }))
            return nullptr;
        return window;
    }
    static TRVEditor *editor(TMessageForm *Window) { return Window->QuickReplyPnl->QREditEd->RichViewEdit; }
    // Plain text only: colours and other formatting have to be read from the document or from
    // TagText.
    static QString typed(TMessageForm *Window) { return editor(Window)->toPlainText(); }
    static void type(TMessageForm *Window, const QString &Text)
    {
        quickreplytest::typeInto(Window->QuickReplyPnl, Text);
    }
    static QList<qint32> offered(TMessageForm *Window)
    {
        // The identity ids in the order of the box, so comparing with a list checks the order too.
        QList<qint32> ids;
        QComboBox *box = Window->QuickReplyPnl->QRSenderCB;
        for (int i = 0; i < box->count(); ++i)
            ids << box->itemData(i).toInt();
        return ids;
    }
    // Starts the window's display timer by hand and waits until it has run out, which repeats the
    // display of the current message without leaving it.
    static bool redisplayed(TMessageForm *Window)
    {
        Window->ShowBodyTimer.start();
        return qrvltest::waitUntil([&] { return !Window->ShowBodyTimer.isActive(); });
    }
    // Asks the database and not the window's own message object, so a move or deletion that was
    // stored is seen.
    qint64 folderOf(qint64 idMessage)
    {
        return readInt(QStringLiteral("select idFolder from MessageView where idMessage=:P0"), idMessage);
    }
};

TEST_F(MessageQuickReplyTest, AFileSpokenOfIsAskedForOnlyWhileNoneIsAttached)
{
    Settings::Mail.CheckForMissingAttachments = true;
    // The keyword is found inside a longer word: "attached" in the typed sentence contains
    // "attach".
    Settings::MailAttachmentsKeywords = QStringList{QStringLiteral("attach")};
    TMessageForm *window = openAnswering(idA, msg1);
    ASSERT_TRUE(window);
    int asked = 0;
    bool answer = false;
    // Takes the place of the question box. It captures by reference, so each case sets the reply
    // through answer and reads the count from asked.
    window->AskMissingAttachment = [&](const QString &Text) {
        EXPECT_EQ(Text, LangText(6096));
        ++asked;
        return answer;
    };
    // No file and No: asked once, nothing sent. No file and Yes: asked once and sent. With a file
    // the reply stands at No, so the one send also shows that nobody was asked.
    const struct
    {
        bool WithFile, Answer;
        int Asked;
        size_t Sent;
    } cases[] = {{false, false, 1, 0}, {false, true, 1, 1}, {true, false, 0, 1}};
    for (const auto &c : cases) {
        // Numbers the cases 0, 1 and 2 in the trace.
        SCOPED_TRACE(c.WithFile * 2 + c.Answer);
        asked = 0;
        calls.clear();
        answer = c.Answer;
        // After a No the sentence is still in the editor; without clearing it the next case would
        // send it twice.
        editor(window)->clear();
        type(window, QStringLiteral("The minutes are attached."));
        if (c.WithFile)
            window->QuickReplyPnl->QRAttachmFrame->AddFiles(QStringList{file(QStringLiteral("minutes.txt"))},
                                                            -1, false);
        QTest::mouseClick(window->QuickReplyPnl->QRSendBtn, Qt::LeftButton);
        EXPECT_EQ(asked, c.Asked);
        ASSERT_EQ(calls.size(), c.Sent);
        // No keeps every word; a send empties the panel.
        EXPECT_EQ(typed(window).isEmpty(), c.Sent == 1) << typed(window).toStdString();
        if (c.Sent == 1) {
            EXPECT_EQ(calls[0].Params.Text, QStringLiteral("The minutes are attached."));
            // The files arrive as one comma text, which is split again to count them: one with a
            // file, none without.
            EXPECT_EQ(SplitFileCommaText(calls[0].Params.Files).size(), c.WithFile ? 1 : 0);
        }
    }
}

TEST_F(MessageQuickReplyTest, TypedWordsTakeTheWindowsTextColourNotThePromptsGrey)
{
    const qint64 toWork =
        quickMessage(idB, inboxB, QStringLiteral("colour"), QStringLiteral("me@example.org"));
    TMessageForm *window = openAnswering(idB, toWork);
    ASSERT_TRUE(window);
    type(window, QStringLiteral("plain words"));
    QTextCursor cursor(editor(window)->document());
    // A cursor reports the format of the character before it, so position 1 gives the colour of
    // the first typed letter.
    cursor.setPosition(1);
    EXPECT_EQ(cursor.charFormat().foreground().color().name(),
              window->palette().color(QPalette::WindowText).name());
}

TEST_F(MessageQuickReplyTest, WhiteTextIsHandedOverBlackWithItsIdentityAndMode)
{
    const qint64 toWork =
        quickMessage(idB, inboxB, QStringLiteral("white"), QStringLiteral("me@example.org"));
    TMessageForm *window = openAnswering(idB, toWork);
    ASSERT_TRUE(window);
    type(window, QStringLiteral("white words"));
    editor(window)->selectAll();
    window->QuickReplyPnl->QREditEd->SetTextColor(Qt::white);
    // Makes sure that the text really is white before the send; otherwise the checks below would
    // pass without any conversion having taken place.
    ASSERT_TRUE(window->QuickReplyPnl->TagText().contains(QLatin1String("#FFFFFF"), Qt::CaseInsensitive));
    // The second entry of the reply box; it must reach the composer as mode 2.
    window->QuickReplyPnl->QRReplyCB->setCurrentIndex(1);
    QTest::mouseClick(window->QuickReplyPnl->QRSendBtn, Qt::LeftButton);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Account, idB);
    EXPECT_EQ(calls[0].Id, toWork);
    EXPECT_EQ(calls[0].Mode, 2);
    EXPECT_EQ(calls[0].Params.Ident, bobWork);
    const QString sent = calls[0].Params.Text;
    EXPECT_TRUE(sent.contains(QLatin1String("<FONT color=\"#000000\">white words"), Qt::CaseInsensitive))
        << sent.toStdString();
    EXPECT_FALSE(sent.contains(QLatin1String("#FFFFFF"), Qt::CaseInsensitive)) << sent.toStdString();
}

TEST_F(MessageQuickReplyTest, AReplyIsSentSilentlyAndTheWindowStaysInFront)
{
    TMailAccount &b = *accounts->FindAccount(idB);
    const qint64 question =
        quickMessage(idB, inboxB, QStringLiteral("question"), QStringLiteral("me@example.org"));
    startSmtpSink(b);
    // The helper's own ASSERT cannot end this test, so its failure is looked up here before mail
    // is sent.
    ASSERT_FALSE(HasFatalFailure());
    Settings::Mail.SendImmediately = true;
    Settings::Contacts.CollectEmails = false;
    // From here the real composer takes the answer, so the results are read from the window and
    // the SMTP peer instead of from calls.
    realComposer();
    TMessageForm *window = openAnswering(idB, question);
    ASSERT_TRUE(window);
    MailServices::OfflineMode = false;
    type(window, QStringLiteral("Thursday at ten suits me."));
    // Another window came to the front meanwhile; the send brings this one back.
    QWidget other;
    other.show();
    other.activateWindow();
    // The other window must truly be active first, or finding the message window in front
    // afterwards would prove nothing.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return QApplication::activeWindow() == &other; }));
    QTest::mouseClick(window->QuickReplyPnl->QRSendBtn, Qt::LeftButton);
    ASSERT_TRUE(waitSent(1));
    // The mail threads are stopped before the switch goes back to offline and the results are
    // read, so none of them is still at work during the checks.
    StopAllMailThreads();
    MailServices::OfflineMode = true;
    EXPECT_EQ(visibleComposer(), nullptr);
    EXPECT_TRUE(qrvltest::waitUntil([&] { return QApplication::activeWindow() == window; }));
    // The keyboard goes back to the message text and does not stay in the emptied editor.
    EXPECT_EQ(window->focusWidget(), static_cast<QWidget *>(window->Body->TextView()));
    EXPECT_TRUE(typed(window).isEmpty());
    // A sent answer must also leave the stored drafts, or it would come back the next time this
    // message is opened.
    EXPECT_FALSE(MailQuickReply::QuickReplyDrafts().QuickReplyTexts.contains(question));
    const QString out = sentSummary(sentMessages().at(0));
    EXPECT_TRUE(out.contains(u"carol@example.net")) << out.toStdString();
    EXPECT_TRUE(out.contains(u"\"Bob Work\" <me@example.org>")) << out.toStdString();
    EXPECT_TRUE(out.contains(u"<question@example.net>")) << out.toStdString();
    EXPECT_TRUE(out.contains(u"Thursday at ten suits me.")) << out.toStdString();
}

TEST_F(MessageQuickReplyTest, AForwardLeavesTheComposerInFrontWithTheAnswerAndTheFile)
{
    const qint64 agenda =
        quickMessage(idB, inboxB, QStringLiteral("agenda"), QStringLiteral("me@example.org"));
    realComposer();
    TMessageForm *window = openAnswering(idB, agenda);
    ASSERT_TRUE(window);
    type(window, QStringLiteral("Passing this on."));
    const QString notes = file(QStringLiteral("minutes.txt"));
    window->QuickReplyPnl->QRAttachmFrame->AddFiles(QStringList{notes}, -1, false);
    // The third entry forwards; unlike a reply, it opens the composer for the user to go on with.
    window->QuickReplyPnl->QRReplyCB->setCurrentIndex(2);
    qrvltest::saveScreenshot(window, QStringLiteral("message_window_quick_reply_with_text_and_file"));
    QTest::mouseClick(window->QuickReplyPnl->QRSendBtn, Qt::LeftButton);

    TMessageEditForm *composer = nullptr;
    // A visible composer is not yet a filled one, so the wait also covers the end of its setup.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        composer = visibleComposer();
        return composer && composer->FSetupDone;
    }));
    // The text is read only from a plain-text composer; in any other mode body stays empty and the
    // next check fails.
    const QString body = composer->FPlainText ? composer->TextEd->toPlainText() : QString();
    EXPECT_TRUE(body.contains(u"Passing this on.")) << body.toStdString();
    TAttachmentList &files = composer->Attachments();
    ASSERT_EQ(files.Count(), 1);
    EXPECT_TRUE(files.Get(0)->FileName().endsWith(QStringLiteral("minutes.txt")));
    // The message window does not take the front back from the composer.
    EXPECT_TRUE(qrvltest::waitUntil([&] { return QApplication::activeWindow() == composer; }));
    EXPECT_NE(QApplication::activeWindow(), window);
    EXPECT_TRUE(typed(window).isEmpty());
    // A forward leaves the composer open, so the test removes it itself once the last check on it
    // is done.
    delete composer;
}

TEST_F(MessageQuickReplyTest, TheSelectedWordsOfTheBodyAreQuotedUnlessSwitchedOff)
{
    const qint64 agenda =
        quickMessage(idB, inboxB, QStringLiteral("agenda"), QStringLiteral("me@example.org"));
    TMessageForm *window = openAnswering(idB, agenda);
    ASSERT_TRUE(window);
    QTextBrowser *text = window->Body->TextView();
    // Confirms that the words exist, since the search below selects nothing when they are missing.
    ASSERT_TRUE(text->toPlainText().contains(u"body of agenda"));
    const struct
    {
        bool DontQuote;
        QString Quote;
    } cases[] = {{false, QStringLiteral("body of")}, {true, QString()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.DontQuote);
        Settings::Mail.DontQuoteSelected = c.DontQuote;
        // The search returns a cursor with the found words selected. Both cases select the same
        // words, so only the setting decides about the quote.
        text->setTextCursor(text->document()->find(QStringLiteral("body of")));
        type(window, QStringLiteral("Agreed."));
        QTest::mouseClick(window->QuickReplyPnl->QRSendBtn, Qt::LeftButton);
        ASSERT_FALSE(calls.empty());
        // The list is not emptied between the two cases, so the newest entry is the one to look
        // at.
        EXPECT_EQ(calls.back().Params.CustomQuote, c.Quote);
        EXPECT_EQ(calls.back().Params.Text, QStringLiteral("Agreed."));
    }
}

TEST_F(MessageQuickReplyTest, APageWithNothingSelectedIsAskedAndTheSendGoesOnWithoutAQuote)
{
    const qint64 page =
        quickMessage(idB, inboxB, QStringLiteral("page"), QStringLiteral("me@example.org"),
                     QStringLiteral("<html><body><p>The <b>page</b> body.</p></body></html>"));
    TMessageForm *window = openAnswering(idB, page);
    ASSERT_TRUE(window);
    // The point here is the HTML view, which is asked for its selection and replies later; a text
    // view would take another path.
    ASSERT_EQ(window->Body->Shown(), TMessageBodyView::TShown::Html);
    Settings::Mail.CheckForMissingAttachments = true;
    Settings::MailAttachmentsKeywords = QStringList{QStringLiteral("attach")};
    int asked = 0;
    window->AskMissingAttachment = [&](const QString &) {
        ++asked;
        return true;
    };
    type(window, QStringLiteral("Nothing attached."));
    QTest::mouseClick(window->QuickReplyPnl->QRSendBtn, Qt::LeftButton);
    // The page answers later; the send goes on then, without asking about files again.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !calls.empty(); }));
    EXPECT_EQ(calls.size(), 1u);
    // The send runs in two parts, before and after the page's reply. The user's Yes from the first
    // part has to hold for the second.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(calls[0].Params.Text, QStringLiteral("Nothing attached."));
    EXPECT_TRUE(calls[0].Params.CustomQuote.isEmpty()) << calls[0].Params.CustomQuote.toStdString();
    EXPECT_TRUE(typed(window).isEmpty());
}

TEST_F(MessageQuickReplyTest, TheWindowsOwnMessageIsNoAnswerToItself)
{
    const qint64 withFile = storedMessageWithFile();
    TMessageForm *window = openAnswering(idA, withFile);
    ASSERT_TRUE(window);
    const QString outside = file(QStringLiteral("outside.txt"));
    // Drag events of a scrolling editor arrive at its viewport and not at the editor widget.
    QWidget *viewport = editor(window)->viewport();
    // The window's own message is refused and another message accepted. The same file without a
    // message id is accepted from elsewhere, but refused when it is dragged from the window's own
    // attachment strip.
    const struct
    {
        qint64 Dragged; // the list's message id; 0: none
        QObject *Source;
        bool Accepted;
    } cases[] = {
        {withFile, nullptr, false},
        {msg1, nullptr, true},
        {0, nullptr, true},
        {0, window->AttachmFilesFrame1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Dragged);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(outside)});
        // The list's drag carries the message id next to the file address, and this id is what
        // tells the window's own message from others.
        if (c.Dragged)
            data.setData(QString::fromLatin1(MailMessageIdsMime), QByteArray::number(c.Dragged));
        ASSERT_TRUE(window->QuickReplyPnl->AcceptsDrag);
        EXPECT_EQ(window->QuickReplyPnl->AcceptsDrag(&data, c.Source), c.Accepted);
        // An event built by hand has no source widget, so the strip's case can only be tested
        // through the callback.
        if (c.Source)
            continue;
        // The editor itself, as a drag from the list reaches it.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        EXPECT_EQ(enter.isAccepted(), c.Accepted);
    }
}

TEST_F(MessageQuickReplyTest, TheSplitterDraggedBelowTheLeastClosesThePanelAndZeroIsKept)
{
    TMessageForm *window = openAnswering(idA, msg1);
    ASSERT_TRUE(window);
    // The size is fixed because the panel's height depends on the room the window gives; at 780 by
    // 580 it settles at 152.
    ASSERT_TRUE(quickreplytest::resizedAndLaidOut(window, QSize(780, 580)));
    QSplitter *splitter = window->QuickReplySpl;
    ASSERT_TRUE(qrvltest::waitUntil([&] { return splitter->sizes().value(1) == 152; }))
        << splitter->sizes().value(1);
    const int least = window->QuickReplyPnl->MinHeight();
    // The least height has to leave enough room below it for a drag to end there.
    ASSERT_GT(least, 20);
    // The setting is handed over as well, so that the drags can be compared with the height that
    // is remembered.
    quickreplytest::expectSplitterDrags(splitter, least, Settings::MainForm.MsgQuickReplyHeight);
    // The next display keeps it closed.
    ASSERT_TRUE(redisplayed(window));
    // A stored height of 0 is a choice of the user: showing the message again must not open the
    // panel.
    EXPECT_EQ(splitter->sizes().value(1), 0);
}

TEST_F(MessageQuickReplyTest, AShrunkPageLeavesTheBodyItsRoomAndTheHeightFollows)
{
    TMessageForm *window = openAnswering(idA, msg1);
    ASSERT_TRUE(window);
    ASSERT_TRUE(quickreplytest::resizedAndLaidOut(window, QSize(780, 580)));
    QSplitter *splitter = window->QuickReplySpl;
    ASSERT_TRUE(qrvltest::waitUntil([&] { return splitter->sizes().value(1) == 152; }));
    window->resize(760, 400);
    // Worked out anew on each call, because the page's height changes while the layout follows the
    // smaller window.
    const auto most = [&] {
        return MailQuickReply::MaxPanelHeight(window->TextTS->height(), 0, splitter->handleWidth(), 1.0);
    };
    // The first condition waits until the page has really shrunk below what 152 needs; the second
    // until the splitter has come down to the new limit.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return most() < 152 && splitter->sizes().value(1) == most(); }))
        << most() << " " << splitter->sizes().value(1);
    EXPECT_GT(most(), 0);
    // The remembered height follows the reduced one, so the setting does not keep the old 152.
    EXPECT_EQ(Settings::MainForm.MsgQuickReplyHeight, most());
}

TEST_F(MessageQuickReplyTest, TheAddressWrittenToChoosesTheSenderAndImapWithoutOutboxIsNeverOffered)
{
    // The capitals check that the address is matched to Ann's identity without regard to case.
    const qint64 toAnn =
        quickMessage(idB, inboxB, QStringLiteral("for-ann"), QStringLiteral("ANN@example.org"));
    const qint64 toWork =
        quickMessage(idB, inboxB, QStringLiteral("for-work"), QStringLiteral("me@example.org"));
    const qint64 toNobody =
        quickMessage(idB, inboxB, QStringLiteral("for-nobody"), QStringLiteral("x@example.com"));
    ReadDefaultMailAccountId(fresh.get());
    // Makes account B the default, so a message to an unknown address has a definite fallback:
    // bob, the default identity of B.
    fresh->ExecWriteSQL(1, QStringLiteral("update ParamView set MailDefAccount=:P0"), idB, false);
    // The order matters, as the box is compared with these lists entry by entry.
    const QList<qint32> withA{ann, bob, bobWork}, withoutA{bob, bobWork};
    const struct
    {
        bool ImapOutbox;
        qint64 Message;
        qint32 Selected;
        QList<qint32> Offered;
    } cases[] = {
        {true, toAnn, ann, withA},
        {true, toWork, bobWork, withA},
        // Nobody matches: the default account's default identity.
        {true, toNobody, bob, withA},
        // Account A is IMAP: without an Outbox it cannot send, so its identity goes.
        {false, toAnn, bob, withoutA},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Message * 2 + c.ImapOutbox);
        // The Outbox is taken away for good, so this case has to be the last. The same message to
        // Ann that selected ann in the first case now falls back to bob.
        if (!c.ImapOutbox) {
            TMailAccount &a = *accounts->FindAccount(idA);
            a.SetSpecialFolders(mftOutbox, 0);
            a.Store(false);
        }
        TMessageForm *window = openAnswering(idB, c.Message);
        ASSERT_TRUE(window);
        EXPECT_EQ(window->QuickReplyPnl->SelectedIdentity(), c.Selected);
        EXPECT_EQ(offered(window), c.Offered);
        EXPECT_TRUE(window->QuickReplyPnl->QRSenderCB->isEnabled());
        // Closed so that the next case gets a new window whose sender box is filled from the
        // present accounts.
        window->close();
    }
}

TEST_F(MessageQuickReplyTest, ARefusedAccountKeepsTheAnswerAndItsFileEvenAfterClosing)
{
    TMessageForm *window = openAnswering(idA, msg1);
    ASSERT_TRUE(window);
    // The sender must be of account A, as this is the account that loses its Outbox below.
    quickreplytest::selectSender(window->QuickReplyPnl, ann);
    type(window, QStringLiteral("kept"));
    const QString notes = file(QStringLiteral("kept.txt"));
    window->QuickReplyPnl->QRAttachmFrame->AddFiles(QStringList{notes}, -1, false);
    // The account lost its Outbox since the box was filled: the composer refuses it.
    TMailAccount &a = *accounts->FindAccount(idA);
    a.SetSpecialFolders(mftOutbox, 0);
    a.Store(false);
    QTest::mouseClick(window->QuickReplyPnl->QRSendBtn, Qt::LeftButton);
    // The composer was asked once and turned the answer down; the panel may empty itself only
    // after a success.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Account, idA);
    EXPECT_EQ(typed(window), QStringLiteral("kept"));
    EXPECT_EQ(quickreplytest::stripFileNames(window->QuickReplyPnl), QStringList{notes});
    // The button must be usable again after the refusal, so that the user can choose another
    // sender and retry.
    EXPECT_TRUE(window->QuickReplyPnl->QRSendBtn->isEnabled());

    // Closed and opened again: the answer comes back with its file.
    QPointer<TMessageForm> closing(window);
    window->close();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !closing; }));
    window = openAnswering(idA, msg1);
    ASSERT_TRUE(window);
    EXPECT_EQ(typed(window), QStringLiteral("kept"));
    EXPECT_EQ(quickreplytest::stripFileNames(window->QuickReplyPnl), QStringList{notes});
}

TEST_F(MessageQuickReplyTest, EachMessageKeepsItsAnswerWhileTheWindowMovesOn)
{
    open();
    // The message window asks the current module for the neighbouring messages, so the list form
    // is named as that module; without it there would be nothing to move on to.
    MainWindowServices().CurrentModuleWindow = [this]() -> TSyncForm * { return form.get(); };
    ASSERT_TRUE(focusFolder(work));
    TMessageForm *window = openAnswering(idA, msg1);
    ASSERT_TRUE(window);
    type(window, QStringLiteral("for the first"));
    // Leaving the editor keeps what was typed.
    window->Body->TextView()->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil(
        [&] { return MailQuickReply::QuickReplyDrafts().Find(msg1).Text.contains(u"for the first"); }));
    // Takes the message after msg1, or the one before it when there is none after; 0 means no
    // neighbour on that side.
    const qint64 neighbour = form->AdjacentMessageId(work, msg1, true)
                                 ? form->AdjacentMessageId(work, msg1, true)
                                 : form->AdjacentMessageId(work, msg1, false);
    ASSERT_NE(neighbour, 0);
    // Remembers the direction that leads away from msg1. If msg1 is the last in the list, forward
    // is false: the first step goes back and the opposite step returns.
    const bool forward = form->AdjacentMessageId(work, msg1, true) != 0;
    window->ViewNextExecute(forward);
    // The move is finished only when the panel holds the other message; reading the editor before
    // that would show the answer just left.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return window->QuickReplyPnl->MessageId() == neighbour; }));
    EXPECT_TRUE(typed(window).isEmpty());
    type(window, QStringLiteral("for the neighbour"));
    window->ViewNextExecute(!forward);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return window->QuickReplyPnl->MessageId() == msg1; }));
    EXPECT_EQ(typed(window), QStringLiteral("for the first"));
    // A second visit shows that the neighbour's answer was kept too, though the editor was left by
    // moving on and not by a change of focus.
    window->ViewNextExecute(forward);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return window->QuickReplyPnl->MessageId() == neighbour; }));
    EXPECT_EQ(typed(window), QStringLiteral("for the neighbour"));
}

TEST_F(MessageQuickReplyTest, CtrlEnterSendsOnlyFromThePanelsControls)
{
    TMessageForm *window = openAnswering(idA, msg1);
    ASSERT_TRUE(window);
    // The first case sends the key to the text view, which must be the one that is showing.
    ASSERT_EQ(window->Body->Shown(), TMessageBodyView::TShown::Text);
    TQuickReplyPanel *panel = window->QuickReplyPnl;
    const struct
    {
        QWidget *Control;
        bool Sends;
    } cases[] = {
        {window->Body->TextView(), false},
        {panel->QRSenderCB, true},
        {editor(window), true},
        {panel->QRSendBtn, true},
    };
    // Counts the sends expected so far: 0 after the message text, then 1, 2 and 3 after the three
    // controls of the panel.
    size_t sent = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Control->objectName().toStdString());
        // The case that does not send leaves its word behind, so the editor is emptied before the
        // next one types.
        editor(window)->clear();
        type(window, QStringLiteral("line"));
        c.Control->setFocus();
        QTest::keyClick(c.Control, Qt::Key_Return, Qt::ControlModifier);
        sent += c.Sends;
        ASSERT_EQ(calls.size(), sent);
        // A send empties the editor, which takes no line break either way.
        EXPECT_EQ(typed(window), c.Sends ? QString() : QStringLiteral("line"));
    }
}

TEST_F(MessageQuickReplyTest, DelInTheEditorDeletesACharacterAndNotTheMessage)
{
    TMessageForm *window = openAnswering(idA, msg1);
    ASSERT_TRUE(window);
    type(window, QStringLiteral("abc"));
    // Moves the cursor to the start; at the end of the text Del would have nothing to delete.
    QTest::keyClick(editor(window), Qt::Key_Home);
    QTest::keyClick(editor(window), Qt::Key_Delete);
    EXPECT_EQ(typed(window), QStringLiteral("bc"));
    // The message is still in its folder in the database, and the checks below show that the
    // window still displays it.
    EXPECT_EQ(folderOf(msg1), work);
    ASSERT_TRUE(window->Message());
    EXPECT_EQ(window->Message()->idItem(), msg1);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MessageQuickReplyTest, TheViewEntryShowsThePanelOnlyWhereMessagesAreAnswered)
{
    TMailAccount &a = *accounts->FindAccount(idA);
    const qint64 sentFolder = a.GetSpecialFolders(mftSentItems);
    const qint64 sentMsg =
        quickMessage(idA, sentFolder, QStringLiteral("sent-one"), QStringLiteral("x@example.com"));
    // Opened without openAnswering, which would wait for a panel that must not appear on a message
    // from Sent Items.
    TMessageForm *sentWindow = openWindow(idA, sentMsg);
    ASSERT_TRUE(sentWindow);
    ASSERT_NE(sentWindow->Action("ViewQuickReply"), nullptr);
    EXPECT_FALSE(sentWindow->QuickReplyPnl->isVisible());
    EXPECT_FALSE(sentWindow->Action("ViewQuickReply")->isVisible());
    // A message opened from Spam was chosen to be read: it is answered as any other.
    TMailAccount &b = *accounts->FindAccount(idB);
    // A folder id of 0 means that the account has no Spam folder yet, so one is stored and entered
    // in the account.
    if (b.GetSpecialFolders(mftSpam) == 0) {
        b.SetSpecialFolders(mftSpam, qint32(storedFolder(b, QStringLiteral("Spam")).idItem()));
        b.Store(false);
    }
    const qint64 spamMsg = quickMessage(idB, b.GetSpecialFolders(mftSpam), QStringLiteral("spam-one"),
                                        QStringLiteral("me@example.org"));
    // A result other than null is the whole check: it says that the panel was shown and took up
    // this message.
    EXPECT_NE(openAnswering(idB, spamMsg), nullptr);

    TMessageForm *window = openAnswering(idA, msg1);
    ASSERT_TRUE(window);
    QAction *view = window->Action("ViewQuickReply");
    EXPECT_TRUE(window->ViewMenu->actions().contains(view));
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(view->isChecked());
    type(window, QStringLiteral("still here"));
    view->trigger();
    // The entry changes the stored setting at once, while the panel's disappearance is awaited.
    EXPECT_FALSE(Settings::MsgView.ShowQuickReply);
    EXPECT_FALSE(view->isChecked());
    EXPECT_TRUE(qrvltest::waitUntil([&] { return !window->QuickReplyPnl->isVisible(); }));
    view->trigger();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return window->QuickReplyPnl->isVisible(); }));
    // Hiding the panel only puts it out of sight; the words typed before must be there when it
    // comes back.
    EXPECT_EQ(typed(window), QStringLiteral("still here"));
}

} // namespace
