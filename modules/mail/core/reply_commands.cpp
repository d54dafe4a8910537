#include "modules/mail/core/reply_commands.h"

namespace MailReply {

TReplyCommands ReplyCommandsFor(const TReplyState &State)
{
    TReplyCommands commands;
    if (!State.Composer)
        return commands;
    const bool one = State.Focused && State.Selected == 1;
    commands.Reply = one;
    // A forward carries the body along, so it needs it here; a reply quotes what there is.
    commands.Forward = one && State.FocusedFullLoaded;
    // Several messages are fetched before they are attached.
    commands.ForwardAsAttachment = (one && State.FocusedFullLoaded) || State.Selected > 1;
    return commands;
}

int ReplyModeOf(const QString &ActionName)
{
    if (ActionName == QLatin1String("Forward"))
        return rmForward;
    // The message window names its action "ReplyAll".
    if (ActionName == QLatin1String("ReplyToAll") || ActionName == QLatin1String("ReplyAll"))
        return rmReplyAll;
    if (ActionName == QLatin1String("ForwardAsAttachment"))
        return rmForwardAsAttachment;
    return rmReply;
}

TQuoteStep QuoteStep(bool DontQuoteSelected, TPreviewKind Shown, const QString &SelectionHTML,
                     const QString &TextSelection)
{
    TQuoteStep step;
    if (DontQuoteSelected)
        return step;
    switch (Shown) {
    case TPreviewKind::Html:
        if (SelectionHTML.isEmpty())
            step.AskBrowser = true;
        else if (SelectionHTML != EmptySelection)
            step.CustomQuote = SelectionHTML;
        break;
    case TPreviewKind::Text:
        step.CustomQuote = TextSelection;
        break;
    case TPreviewKind::Nothing:
        break;
    }
    return step;
}

QString AttachMessagesParams(const QString &Ids)
{
    return QStringLiteral("?attachmessages=") + Ids;
}

} // namespace MailReply
