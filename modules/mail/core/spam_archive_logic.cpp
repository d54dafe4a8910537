#include "modules/mail/core/spam_archive_logic.h"

#include "mail/model/mail_folders.h"
#include "mail/model/mail_rules.h"

namespace MailSpam {

int TargetFolderType(TSpecialMove Move, bool DeleteSpam)
{
    switch (Move) {
    case TSpecialMove::Spam:
        return DeleteSpam ? mftDeletedItems : mftSpam;
    case TSpecialMove::NotSpam:
        return mftInbox;
    case TSpecialMove::Archive:
        return mftArchive;
    }
    return mftInbox;
}

QString MoveStatement(TSpecialMove Move, qint64 idTarget)
{
    const QString readState = Move == TSpecialMove::Spam      ? QStringLiteral("Unread=0,")
                              : Move == TSpecialMove::NotSpam ? QStringLiteral("Unread=1,")
                                                              : QString();
    return QStringLiteral("update MessageView set LastChanged=current_timestamp,idFolder=%1,%2idParent=-1 "
                          "where idMessage=:P0")
        .arg(idTarget)
        .arg(readState);
}

TServerMove ServerMoveOf(TSpecialMove Move)
{
    switch (Move) {
    case TSpecialMove::Spam:
        return TServerMove::SeenAndMove;
    case TSpecialMove::NotSpam:
        return TServerMove::UnseenAndMove;
    case TSpecialMove::Archive:
        return TServerMove::Move;
    }
    return TServerMove::Move;
}

bool TrainsSpamFilter(TSpecialMove Move)
{
    return Move != TSpecialMove::Archive;
}

bool TrainsAsSpam(TSpecialMove Move)
{
    return Move == TSpecialMove::Spam;
}

TSpamCommands SpamCommandsFor(const TSpamState &State)
{
    TSpamCommands commands;
    if (!State.FilterAvailable || !State.MessageFocused)
        return commands;
    // Outgoing, deleted, draft and template mail is no candidate; spam already is spam.
    const bool spamFolder = State.FolderType == mftSpam;
    const bool notIncoming = State.FolderType >= mftOutbox && State.FolderType <= mftSpam;
    commands.SpamVisible = !notIncoming;
    commands.SpamEnabled = commands.SpamVisible && State.Selected > 0;
    commands.NotSpamVisible = spamFolder;
    commands.NotSpamEnabled = spamFolder && State.Selected > 0;
    return commands;
}

bool ArchiveEnabled(bool MessageFocused, int Selected, int CurrentFolderType)
{
    return MessageFocused && Selected > 0 && CurrentFolderType != mftArchive;
}

bool SpamFilterOn(bool GlobalFoldersAccount, bool AccountFilter, bool AnyGlobalUserFilter)
{
    return GlobalFoldersAccount ? AnyGlobalUserFilter : AccountFilter;
}

TRuleDraft RuleFromMessage(const TRuleMessage &Message)
{
    TRuleDraft draft;
    // A sent message is about the one it went to; whose account sent it says nothing.
    if (Message.BelowSentItems && !Message.SenderOfSent)
        draft.Conditions.push_back({rfTo, rcContains, Message.RecipientAddress});
    else
        draft.Conditions.push_back({rfFrom, rcContains, Message.SenderAddress});
    draft.Conditions.push_back({rfSubject, rcEquals, Message.Subject});
    if (!Message.BelowSentItems && Message.AccountCount > 1)
        draft.Conditions.push_back({rfAccount, 0, QString::number(Message.idAccount)});
    draft.ApplyToOutMessages = Message.BelowSentItems;
    return draft;
}

} // namespace MailSpam
