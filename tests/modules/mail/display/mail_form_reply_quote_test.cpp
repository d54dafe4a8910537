// A reply from the mail window quotes what the user selected in the HTML preview: the page is
// asked first and the composer opens once it has answered.

#include "tests/modules/mail/mail_form_fixture.h"

#include "mail/model/message_list.h"
#include "modules/mail/message_body_view.h"
#include "modules/mail/message_preview_pane.h"
#include "modules/message/core/editor_params.h"
#include "ui/richtext/html/web_browser.h"

#include <QAction>

namespace {

// Swaps the composer hook for a recorder, loads an HTML message into the preview and triggers
// reply and forward actions on it. The selection is read from the page asynchronously, so a test
// waits for the page to load and for the selection to settle before it triggers an action, and
// then for the recorded call. The parameter string of that call is parsed back to see which part
// of the page was quoted.
constexpr int ReplyQuoteWaitMs = 60000; // the engine starts a renderer per view on a loaded machine

// One call of the composer hook; its account and its owner object are not kept.
struct ReplyQuoteCall
{
    qint64 Id;
    int Mode;
    QString Params;
};

class MailReplyQuoteTest : public mailviewtest::MailFormTest
{
protected:
    void SetUp() override
    {
        MailFormTest::SetUp();
        m_editor = MailServices::ShowMessageEditor;
        // The recorder captures this fixture, so the hook must not outlive it: TearDown puts the
        // saved one back before the base class cleans up.
        MailServices::ShowMessageEditor = [this](int, QObject *, qint64 Id, int Mode, const QString &Params) {
            calls.push_back({Id, Mode, Params});
        };
    }
    void TearDown() override
    {
        MailServices::ShowMessageEditor = m_editor;
        MailFormTest::TearDown();
    }
    qint64 storedReplyHtml(const QByteArray &Html)
    {
        TMessageList list(fresh.get());
        TMessage *message = list.AddNew();
        message->SetSourceText("From: writer@example.org\r\nTo: me@example.org\r\nSubject: quoted\r\n"
                               "Message-ID: <quoted@example.org>\r\nMIME-Version: 1.0\r\n"
                               "Content-Type: text/html; charset=utf-8\r\n\r\n" +
                               Html + "\r\n");
        message->SetidAccount(idA);
        message->SetidFolder(qint32(work));
        message->SetStatus(msNew);
        list.Store(false);
        return message->idItem();
    }
    QAction *replyAction(const char *Name) const
    {
        // Finds the action by its object name among the form's own children; the result is null
        // when there is none.
        return form->findChild<QAction *>(QLatin1String(Name), Qt::FindDirectChildrenOnly);
    }

    std::vector<ReplyQuoteCall> calls;

private:
    decltype(MailServices::ShowMessageEditor) m_editor;
};

} // namespace

TEST_F(MailReplyQuoteTest, TheFirstClickAsksThePageTheComposerOpensWithItsAnswer)
{
    const qint64 id = storedReplyHtml("<p>First line here.</p><p>Second <b>bold</b> words.</p>");
    open();
    ASSERT_TRUE(focusFolder(work));
    TMessageBodyView *body = form->PreviewPane->Body();
    bool loaded = false;
    // Set before the message is selected, so that a quick load cannot finish unnoticed.
    body->OnPageLoaded = [&] { loaded = true; };
    selectMessages({id});
    ASSERT_TRUE(qrvltest::waitUntil([&] { return loaded && body->Shown() == TMessageBodyView::TShown::Html; },
                                    ReplyQuoteWaitMs));
    form->UpdateReplyCommands();
    // The row without a selection runs first, before any SelectAll() has touched the page.
    const struct
    {
        const char *Name;
        const char *Command;
        bool SelectAll;
        bool DontQuote;
        int Mode;
        bool Asks;              // the composer waits for the page's answer
        QStringList QuoteHolds; // empty: no parameters at all
    } cases[] = {
        {"reply, nothing selected", "Reply", false, false, 1, true, {}},
        {"reply, the page selected", "Reply", true, false, 1, true, {"First line here.", "<b>bold</b>"}},
        {"forward, the page selected", "Forward", true, false, 3, true, {"Second", "words."}},
        {"reply, quoting switched off", "ReplyToAll", true, true, 2, false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Settings::Mail.DontQuoteSelected = c.DontQuote;
        if (c.SelectAll) {
            ASSERT_TRUE(body->Browser()->SelectAll());
            // The selection is made in the page's own process, so the reply waits until the
            // browser reports that it is idle.
            bool idle = false;
            body->Browser()->WhenIdle([&] { idle = true; });
            ASSERT_TRUE(qrvltest::waitUntil([&] { return idle; }, ReplyQuoteWaitMs));
        }
        calls.clear();
        // Cleared before the trigger, because the reload caused by a reply may come before the
        // composer call is seen.
        loaded = false;
        replyAction(c.Command)->trigger();
        // No events have run since the trigger: a reply that asks the page cannot have its answer
        // yet, while one that does not ask must already have called the hook.
        EXPECT_EQ(calls.empty(), c.Asks);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !calls.empty(); }, ReplyQuoteWaitMs));
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].Id, id);
        EXPECT_EQ(calls[0].Mode, c.Mode);
        // A reply shows the message again (read now): the next selection waits for that page.
        if (c.Mode != 3)
            ASSERT_TRUE(qrvltest::waitUntil([&] { return loaded; }, ReplyQuoteWaitMs));
        // Covers both rows without a quote: nothing was selected, or everything was selected with
        // quoting off.
        if (c.QuoteHolds.isEmpty()) {
            EXPECT_EQ(calls[0].Params, QString());
            continue;
        }
        const ComposerParams::TQuickReply block = ComposerParams::ParseQuickReply(calls[0].Params);
        ASSERT_TRUE(block.Present);
        for (const QString &part : c.QuoteHolds)
            EXPECT_TRUE(block.CustomQuote.contains(part)) << block.CustomQuote.toStdString();
        EXPECT_FALSE(block.CustomQuote.contains(u"$$$"));
    }
}
