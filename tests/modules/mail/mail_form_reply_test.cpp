// Reply, Reply to all, Forward and Forward as attachment in the mail window on a real database:
// when each is offered (actions, menus, toolbar), what the composer is asked for, and several
// messages forwarded as attachments once their bodies are fetched.

#include "tests/modules/mail/mail_form_fixture.h"
#include "tests/common/screenshot.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "mail/engine/imap_actions.h"
#include "mail/engine/imap_thread_manager.h"
#include "mail/model/mail_events.h"
#include "mail/model/message_list.h"
#include "modules/mail/message_body_view.h"
#include "modules/mail/message_preview_pane.h"
#include "modules/message/core/editor_params.h"

#include <QMenu>
#include <QTextBrowser>
#include <QToolBar>

using namespace mailviewtest;

namespace {

// One request to open the composer, as the replaced service received it.
struct ReplyEditorCall
{
    int Account;
    // The source message, or 0 when several are forwarded; their ids are then in Params.
    qint64 Id;
    // 1 is reply, 2 reply to all, 3 forward and 4 forward as attachment.
    int Mode;
    QString Params;
};

// The progress window as the test sees it: what it was opened with, and whether it is shown.
class ReplyWaitWindow : public IStatusWindow
{
public:
    // Keeps a reference to the test's list and not a copy, so the list must outlive the window:
    // the destructor still writes to it.
    explicit ReplyWaitWindow(QStringList &Shown) : m_shown(Shown) {}
    ~ReplyWaitWindow() override { m_shown << QStringLiteral("closed"); }
    // Adds one line made of title and text, with a mark at the end if the wait can be cancelled.
    // Later changes of text or bar are ignored, so one wait leaves one such line and then
    // "closed".
    void ShowFor(TStatus &Status, bool CanCancel) override
    {
        m_shown << Status.Title + QStringLiteral(" | ") + Status.Text() +
                       (CanCancel ? QStringLiteral(" [cancel]") : QString());
        m_visible = true;
    }
    void SetText(const QString &) override {}
    void SetBarPosition(int) override {}
    void SetBarRange(int) override {}
    bool IsVisible() const override { return m_visible; }

private:
    QStringList &m_shown;
    bool m_visible = false;
};

class MailReplyTest : public MailFormTest
{
protected:
    // The base class runs first, so the composer service saved here is the one in place after its
    // setup. The replacement opens nothing and only records what it was asked for.
    void SetUp() override
    {
        MailFormTest::SetUp();
        m_editor = MailServices::ShowMessageEditor;
        MailServices::ShowMessageEditor = [this](int Account, QObject *, qint64 Id, int Mode,
                                                 const QString &Params) {
            calls.push_back({Account, Id, Mode, Params});
        };
        StatusWindowFactory = [this] { return std::make_unique<ReplyWaitWindow>(waitWindow); };
    }
    // Both hooks capture this fixture, so they are taken back before it goes away. The statuses
    // are cleared as well, so a test that stopped in the middle of a wait does not leave it to the
    // next one.
    void TearDown() override
    {
        StatusWindowFactory = nullptr;
        ClearAllStatuses();
        MailServices::ShowMessageEditor = m_editor;
        MailFormTest::TearDown();
    }
    QAction *action(const char *Name) const
    {
        // Only direct children are searched, so an action of the same name deeper in the window,
        // such as in a toolbar, is not returned by mistake.
        return form->findChild<QAction *>(QLatin1String(Name), Qt::FindDirectChildrenOnly);
    }
    static QAction *menuItem(QMenu *Menu, const char *Name)
    {
        // The signal is raised by hand because the menu is not really opened here, and code that
        // sets the items when it opens would otherwise not run.
        Menu->aboutToShow();
        for (QAction *a : Menu->actions())
            if (a->objectName() == QLatin1String(Name))
                return a;
        return nullptr;
    }
    QAction *toolbarItem(const char *Name) const
    {
        return form->TopTB->findChild<QAction *>(QLatin1String(Name));
    }
    // The message's body shown in the text view.
    bool shownAsText(qint64 Id)
    {
        selectMessages({Id});
        TMessageBodyView *body = form->PreviewPane->Body();
        // All conditions are needed together: the focus can already be on the new message while
        // the view still shows the text of the one before.
        return qrvltest::waitUntil([&] {
            return form->FocusedMessage() && form->FocusedMessage()->idItem() == Id &&
                   body->Shown() == TMessageBodyView::TShown::Text &&
                   form->TextMem->toPlainText().contains(u"body");
        });
    }
    // The ids of a "?attachmessages=" tail, sorted.
    static QList<qint64> attachedIds(const QString &Params)
    {
        // The ids are sorted so that the order in the tail does not matter to the checks. A part
        // that is no number becomes 0 and so shows up as a wrong id.
        const ComposerParams::TMailto tail = ComposerParams::ParseMailto(Params);
        QList<qint64> ids;
        for (const QString &id : tail.AttachMessages.split(u',', Qt::SkipEmptyParts))
            ids << id.toLongLong();
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Body fetches queued for account A, as "folder:id".
    QStringList queuedBodyLoads()
    {
        QStringList loads;
        TMailAccount *account = form->FolderView().Accounts().FindAccount(idA);
        // With no manager for the account there is no queue to read. The empty result lets a
        // caller simply go on waiting.
        if (!account || !HasThreadManager(idA))
            return loads;
        for (const TIMAPActionData &a : QueuedAndTakenActions(*AccountManager(*account, false)))
            if (a.Action == iaLoadBody)
                loads << QStringLiteral("%1:%2").arg(a.FolderId).arg(a.Arg1);
        return loads;
    }
    // The body of a headers-only message arrives as a fetch stores it, and the engine says so.
    void bodyArrives(qint64 Id, const QString &Subject)
    {
        TMessageList list(fresh.get());
        list.Load(QString::number(Id));
        // A failed assertion leaves only this helper, not the test that called it; the wait that
        // follows there would then run out.
        ASSERT_EQ(list.Count(), 1);
        list.Get(0)->SetSourceText("From: sender@example.org\r\nTo: me@example.org\r\nSubject: " +
                                   Subject.toUtf8() + "\r\n\r\nThe body that came later.\r\n");
        // The message is stored before the event is posted, so whoever reacts to the event finds
        // the body in the database.
        list.Store(false);
        TMailEvents::Instance().PostMessageChanged(Id);
    }

    std::vector<ReplyEditorCall> calls;
    // What the wait window reported: the line it was shown with comes first, "closed" second.
    QStringList waitWindow;

private:
    decltype(MailServices::ShowMessageEditor) m_editor;
};

// Reply needs one message, even with its headers only. Forward needs its body too, and several
// messages leave only Forward as attachment. Each case checks the actions first and then compares
// the menu and the toolbar with them.
TEST_F(MailReplyTest, EachCommandIsOfferedOnlyForRowsItCanWorkOn)
{
    const qint64 headersOnly =
        storedMessage(*accounts->FindAccount(idA), work, QStringLiteral("fourth"), false, false);
    enum class Pick { OneWhole, HeadersOnly, TwoMessages, SectionRow, NoComposer };
    const struct
    {
        const char *Name;
        Pick What;
        // Reply, ReplyToAll, Forward, ForwardAsAttachment: "+" enabled, "-" disabled.
        const char *Actions;
    } cases[] = {
        {"one whole message", Pick::OneWhole, "++++"},
        {"one message with its headers only", Pick::HeadersOnly, "++--"},
        {"two messages", Pick::TwoMessages, "---+"},
        {"a section row focused", Pick::SectionRow, "----"},
        {"no composer in the program", Pick::NoComposer, "----"},
    };
    // The recorder set up by the fixture is kept here, because the last case replaces the service
    // with null and the part after the loop needs it again.
    const auto composer = MailServices::ShowMessageEditor;
    open();
    ASSERT_TRUE(focusFolder(work));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        MailServices::ShowMessageEditor = c.What == Pick::NoComposer ? nullptr : composer;
        QItemSelectionModel *selection = form->MessagesVT->selectionModel();
        switch (c.What) {
        case Pick::OneWhole:
        case Pick::NoComposer:
            selectMessages({msg1});
            break;
        case Pick::HeadersOnly:
            selectMessages({headersOnly});
            break;
        case Pick::TwoMessages:
            selectMessages({msg1, msg2});
            break;
        case Pick::SectionRow:
            selection->clear();
            // NoUpdate moves the focus to the section row without selecting it, so after the clear
            // there is a current row but no selected message.
            selection->setCurrentIndex(form->MessageModel->sectionIndex(0), QItemSelectionModel::NoUpdate);
            break;
        }
        // The states are brought up to date explicitly, since the composer service was changed
        // without the window being told.
        form->UpdateReplyCommands();
        QString states;
        for (const char *name : {"Reply", "ReplyToAll", "Forward", "ForwardAsAttachment"})
            states += action(name)->isEnabled() ? u'+' : u'-';
        EXPECT_EQ(states, QString::fromLatin1(c.Actions));
        // The menus and the toolbar offer what the actions do.
        QMenu *menu = form->MessagesPM();
        QString menuStates;
        for (const char *name : {"ReplyMI", "ReplyAllMI", "ForwardMI", "ForwardAsAttachmentMI"}) {
            QAction *item = menuItem(menu, name);
            ASSERT_NE(item, nullptr) << name;
            menuStates += item->isEnabled() ? u'+' : u'-';
        }
        EXPECT_EQ(menuStates, states);
        // The toolbar is checked for Reply and Forward only, which are the first and third places
        // in the string: "++--" expects ReplyTBI enabled and ForwardTBI disabled.
        EXPECT_EQ(toolbarItem("ReplyTBI")->isEnabled(), states[0] == u'+');
        EXPECT_EQ(toolbarItem("ForwardTBI")->isEnabled(), states[2] == u'+');
    }
    // What the user sees with two messages selected: only Forward as attachment among the four.
    MailServices::ShowMessageEditor = composer;
    selectMessages({msg1, msg2});
    form->UpdateReplyCommands();
    QMenu *menu = form->MessagesPM();
    menu->popup(form->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return menu->isVisible(); }));
    qrvltest::saveScreenshot(menu, QStringLiteral("mail_reply_menu_two_selected"));
    menu->hide();
}

// The cases run on one open window and one message. A case with a selection expects it as the
// quote, unless quoting is switched off; then the parameters are as empty as with no selection.
TEST_F(MailReplyTest, ReplyAndForwardHandTheComposerTheSourceTheModeAndAnySelectionToQuote)
{
    open();
    ASSERT_TRUE(focusFolder(work));
    ASSERT_TRUE(shownAsText(msg1));
    // The message has to start unread, or the check at the end would not show that a reply marked
    // it read.
    ASSERT_EQ(readInt(QStringLiteral("select Unread from MessageView where idMessage=:P0"), msg1), 1);
    const struct
    {
        const char *Name;
        const char *Command;  // a toolbar item or one of the window's actions
        const char *Selected; // selected in the text view first; null: nothing
        bool DontQuote;
        int Mode;
        const char *Quote; // the CustomQuote key; null: no parameters at all
    } cases[] = {
        {"reply, nothing selected", "ReplyTBI", nullptr, false, 1, nullptr},
        {"reply all, nothing selected", "ReplyToAll", nullptr, false, 2, nullptr},
        {"forward, nothing selected", "ForwardTBI", nullptr, false, 3, nullptr},
        {"reply with a selection", "Reply", "body of", false, 1, "body of"},
        {"forward with a selection", "Forward", "message first", false, 3, "message first"},
        {"reply, quoting switched off", "Reply", "body of", true, 1, nullptr},
        {"forward, quoting switched off", "Forward", "body of", true, 3, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Settings::Mail.DontQuoteSelected = c.DontQuote;
        // The selection of the case before is removed first; otherwise a case with nothing
        // selected would still hand it over as a quote.
        QTextCursor none = form->TextMem->textCursor();
        none.clearSelection();
        form->TextMem->setTextCursor(none);
        if (c.Selected) {
            // The search runs forward from the cursor and does not wrap around, so it has to start
            // at the top to find text that lies before the last hit.
            form->TextMem->moveCursor(QTextCursor::Start);
            ASSERT_TRUE(form->TextMem->find(QString::fromLatin1(c.Selected)));
        }
        calls.clear();
        // The toolbar is tried first. "ReplyTBI" is found there, while a name such as "ReplyToAll"
        // falls through to the window's own actions.
        QAction *command = toolbarItem(c.Command) ? toolbarItem(c.Command) : action(c.Command);
        ASSERT_NE(command, nullptr);
        ASSERT_TRUE(command->isEnabled());
        command->trigger();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].Account, idA);
        EXPECT_EQ(calls[0].Id, msg1);
        EXPECT_EQ(calls[0].Mode, c.Mode);
        if (!c.Quote) {
            EXPECT_EQ(calls[0].Params, QString());
            continue;
        }
        // The block is parsed and not compared as text, so the checks below show that the quote is
        // set while the other fields keep their empty values.
        const ComposerParams::TQuickReply block = ComposerParams::ParseQuickReply(calls[0].Params);
        EXPECT_TRUE(block.Present);
        EXPECT_EQ(block.CustomQuote, QString::fromLatin1(c.Quote));
        EXPECT_EQ(block.Ident, 0);
        EXPECT_EQ(block.Text, QString());
    }
    // A reply marks the message read; the focus and the preview stay on it.
    EXPECT_EQ(readInt(QStringLiteral("select Unread from MessageView where idMessage=:P0"), msg1), 0);
    EXPECT_EQ(form->FocusedMessage()->idItem(), msg1);
}

// A single message travels as the Id with no parameters. Several travel as Id 0 with their ids in
// the tail, and since the bodies are all stored, the composer is asked for at once and no wait
// window appears.
TEST_F(MailReplyTest, ForwardAsAttachmentOfOneMessageOrOfSeveralWhoseBodiesAreHere)
{
    open();
    ASSERT_TRUE(focusFolder(work));
    selectMessages({msg2});
    form->UpdateReplyCommands();
    action("ForwardAsAttachment")->trigger();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Id, msg2);
    EXPECT_EQ(calls[0].Mode, 4);
    EXPECT_EQ(calls[0].Params, QString());

    calls.clear();
    selectMessages({msg1, msg2, msg3});
    form->UpdateReplyCommands();
    menuItem(form->MessageMenu(), "ForwardAsAttachmentMI")->trigger();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Account, idA);
    EXPECT_EQ(calls[0].Id, 0);
    EXPECT_EQ(calls[0].Mode, 4);
    EXPECT_TRUE(calls[0].Params.startsWith(QLatin1String("?attachmessages=")));
    QList<qint64> expected{msg1, msg2, msg3};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(attachedIds(calls[0].Params), expected);
    EXPECT_TRUE(form->AttachMessageIds().isEmpty());
    EXPECT_TRUE(waitWindow.isEmpty());
}

// The one message without a body makes a fetch necessary, and so the question about going online.
// The answer no has to drop the whole request, including the two messages that could have been
// attached.
TEST_F(MailReplyTest, OfflineAndNotGoingOnlineForwardsNothingAndLeavesNoWait)
{
    const qint64 headersOnly =
        storedMessage(*accounts->FindAccount(idA), work, QStringLiteral("fourth"), false, false);
    int asked = 0;
    MainWindowServices().CheckOnline = [&](QWidget *) {
        ++asked;
        return false;
    };
    open();
    ASSERT_TRUE(focusFolder(work));
    selectMessages({msg1, headersOnly, msg3});
    form->UpdateReplyCommands();
    ASSERT_TRUE(action("ForwardAsAttachment")->isEnabled());
    action("ForwardAsAttachment")->trigger();
    // The question comes once for the whole selection, not once for each message.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(form->AttachMessageIds().isEmpty());
    EXPECT_TRUE(waitWindow.isEmpty());
    EXPECT_FALSE(HasThreadManager(idA));
}

TEST_F(MailReplyTest, SeveralMessagesWaitForTheirBodiesUntilTheyArriveOrTheUserCancels)
{
    const qint64 headersOnly =
        storedMessage(*accounts->FindAccount(idA), work, QStringLiteral("fourth"), false, false);
    // The queue is held before the window opens, so the body arrives only when the test stores it
    // and the wait can be looked at in between.
    holdServerActions({idA});
    open();
    ASSERT_TRUE(focusFolder(work));
    // Has the form that ReplyWaitWindow::ShowFor writes: title, bar, text and the mark for a wait
    // that can be cancelled.
    const QString waitLine =
        LangText(6664) + QStringLiteral(" | ") + LangText(6135) + QStringLiteral(" [cancel]");
    // Cancelling has to come first, because it leaves the message without its body and the second
    // round can use it again. The other way round the body would already be stored and there would
    // be no wait to cancel.
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "bodies arrive");
        calls.clear();
        waitWindow.clear();
        selectMessages({msg1, headersOnly});
        form->UpdateReplyCommands();
        // Offline mode is off only while the command runs, so it may queue the fetch, and is
        // switched on again right after.
        MailServices::OfflineMode = false;
        action("ForwardAsAttachment")->trigger();
        MailServices::OfflineMode = true;
        // The fetch is queued for the message's folder, the window waits without a composer.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !queuedBodyLoads().isEmpty(); }));
        // Only the fetch of the headers-only message is looked for; the body of msg1 is already
        // stored.
        EXPECT_TRUE(queuedBodyLoads().contains(QStringLiteral("%1:%2").arg(work).arg(headersOnly)));
        EXPECT_EQ(waitWindow, QStringList{waitLine});
        EXPECT_FALSE(form->AttachMessageIds().isEmpty());
        EXPECT_TRUE(calls.empty());
        if (cancel) {
            CancelThreadStatus(CurrentStatusThreadId());
            ASSERT_TRUE(qrvltest::waitUntil([&] { return form->AttachMessageIds().isEmpty(); }));
            EXPECT_TRUE(calls.empty());
            // value(1) gives an empty string if there is no second entry, so a window that was not
            // closed fails the check and does not break the test run.
            EXPECT_EQ(waitWindow.value(1), QStringLiteral("closed"));
            EXPECT_FALSE(HasThreadManager(idA));
            continue;
        }
        bodyArrives(headersOnly, QStringLiteral("fourth"));
        // The composer is asked for only after the changed message was announced, so the test
        // waits for the call and does not expect it at once.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !calls.empty(); }));
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].Id, 0);
        EXPECT_EQ(calls[0].Mode, 4);
        // The message that was complete from the start has to be in the tail along with the one
        // that was waited for.
        QList<qint64> expected{msg1, headersOnly};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(attachedIds(calls[0].Params), expected);
        EXPECT_TRUE(form->AttachMessageIds().isEmpty());
        EXPECT_EQ(waitWindow.value(1), QStringLiteral("closed"));
    }
}

} // namespace
