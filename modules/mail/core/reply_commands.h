#pragma once

// What the mail window's Reply, Reply to all, Forward and Forward as attachment decide without a
// display: when each is offered, the composer mode an action stands for, and where the quote of a
// selection in the preview comes from. Plain functions, any thread.

#include <QString>

namespace MailReply {

// The composer's modes these commands open it in.
enum TReplyMode { rmReply = 1, rmReplyAll = 2, rmForward = 3, rmForwardAsAttachment = 4 };

// What the preview's selection script answers when nothing is selected.
inline constexpr QLatin1StringView EmptySelection{"$$$empty$$$"};

struct TReplyState
{
    bool Focused = false;           // a message row (not a section) has the focus
    int Selected = 0;               // rows selected
    bool FocusedFullLoaded = false; // the focused message's body is here
    bool Composer = false;          // the program has a composer to open
};

struct TReplyCommands
{
    bool Reply = false; // Reply and Reply to all
    bool Forward = false;
    bool ForwardAsAttachment = false;
};
TReplyCommands ReplyCommandsFor(const TReplyState &State);

// The mode of the action that ran the command, by its name: "Forward", "ReplyToAll" (or
// "ReplyAll") and "ForwardAsAttachment" have their own, anything else replies to the sender.
int ReplyModeOf(const QString &ActionName);

// What the preview shows the message in.
enum class TPreviewKind { Nothing, Html, Text };

struct TQuoteStep
{
    bool AskBrowser = false; // the page's selection must be read first; run the command again then
    QString CustomQuote;     // empty: no quote key
};
// The quote a reply or forward takes from the preview. SelectionHTML is the page's answer kept
// from the last read (empty before one), TextSelection what the text view has selected.
TQuoteStep QuoteStep(bool DontQuoteSelected, TPreviewKind Shown, const QString &SelectionHTML,
                     const QString &TextSelection);

// The composer's parameter text for several messages attached at once.
QString AttachMessagesParams(const QString &Ids);

} // namespace MailReply
