/*
 * Checks three choices made before a reply or forward starts: which commands are offered for the
 * current rows, which mode an action's name stands for, and what becomes the quote. Each test runs
 * a local table through one function, and the rows do not depend on each other.
 */
#include "modules/mail/core/reply_commands.h"

#include <gtest/gtest.h>

namespace {

using namespace MailReply;

TEST(ReplyCommandsTest, EachCommandIsOfferedForTheRowsItCanWorkOn)
{
    const struct
    {
        const char *Name;
        // The values say whether a message row is focused, how many messages are selected, whether
        // the focused one is there in full, and whether there is a composer. Reply needs exactly
        // one selected message in focus, and Forward needs it whole as well. Forwarding as
        // attachment also works for several, even with a section row focused.
        TReplyState State;
        bool Reply, Forward, ForwardAsAttachment;
    } cases[] = {
        {"one whole message", {true, 1, true, true}, true, true, true},
        {"one message with its headers only", {true, 1, false, true}, true, false, false},
        {"a section row focused", {false, 0, false, true}, false, false, false},
        {"a section row focused among two selected", {false, 2, false, true}, false, false, true},
        {"two messages", {true, 2, true, true}, false, false, true},
        {"three, the focused one headers only", {true, 3, false, true}, false, false, true},
        {"focused but not selected", {true, 0, true, true}, false, false, false},
        {"no composer in the program", {true, 1, true, false}, false, false, false},
        {"no composer, two messages", {true, 2, true, false}, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const TReplyCommands commands = ReplyCommandsFor(c.State);
        EXPECT_EQ(commands.Reply, c.Reply);
        EXPECT_EQ(commands.Forward, c.Forward);
        EXPECT_EQ(commands.ForwardAsAttachment, c.ForwardAsAttachment);
    }
}

TEST(ReplyCommandsTest, TheActionsNameGivesTheMode)
{
    const struct
    {
        const char *Name;
        // Names are compared exactly, including case, and anything unknown, even an empty name,
        // falls back to a plain reply.
        int Mode;
    } cases[] = {{"Reply", rmReply},
                 {"ReplyToAll", rmReplyAll},
                 {"ReplyAll", rmReplyAll},
                 {"Forward", rmForward},
                 {"ForwardAsAttachment", rmForwardAsAttachment},
                 {"ReplyTBI", rmReply},
                 {"forward", rmReply},
                 {"replyall", rmReply},
                 {"ForwardAsAttachmentTBI", rmReply},
                 {"", rmReply}};
    for (const auto &c : cases)
        EXPECT_EQ(ReplyModeOf(QLatin1String(c.Name)), c.Mode) << c.Name;
}

TEST(ReplyCommandsTest, TheQuoteComesFromWhatThePreviewShows)
{
    const QString html = QStringLiteral("<b>kept</b>");
    const QString text = QStringLiteral("kept text");
    const QString none;
    // Stands for a page that was read and had nothing selected, as opposed to none, which means
    // the page has not been read yet. Only the latter leads to a question to the browser.
    const QString empty = EmptySelection;
    const struct
    {
        const char *Name;
        bool DontQuote;
        TPreviewKind Shown;
        // The rows hold references, so the four strings above must live as long as the table.
        const QString &SelectionHTML;
        const QString &TextSelection;
        // Asking is expected in one case only: a page is shown, quoting is on and its selection is
        // still unknown. The quote stays empty in that step, and the second row shows the result
        // once the selection is there.
        bool Ask;
        const QString &Quote;
    } cases[] = {
        {"page not read yet", false, TPreviewKind::Html, none, text, true, none},
        {"page read, something selected", false, TPreviewKind::Html, html, text, false, html},
        {"page read, nothing selected", false, TPreviewKind::Html, empty, text, false, none},
        {"text view with a selection", false, TPreviewKind::Text, none, text, false, text},
        {"text view without one", false, TPreviewKind::Text, none, none, false, none},
        {"nothing shown", false, TPreviewKind::Nothing, html, text, false, none},
        {"quoting the selection switched off, page", true, TPreviewKind::Html, none, text, false, none},
        {"switched off, page read", true, TPreviewKind::Html, html, text, false, none},
        {"switched off, text view", true, TPreviewKind::Text, none, text, false, none},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const TQuoteStep step = QuoteStep(c.DontQuote, c.Shown, c.SelectionHTML, c.TextSelection);
        EXPECT_EQ(step.AskBrowser, c.Ask);
        EXPECT_EQ(step.CustomQuote, c.Quote);
    }
}

} // namespace
