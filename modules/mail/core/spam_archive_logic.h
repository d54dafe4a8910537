#pragma once

// What the mail window's spam, not spam and archive commands decide without a display: the special
// folder each account's share of the selection goes to, the statement that moves one message
// there, what the server is told, when the commands are offered, and the conditions of a rule made
// from a message. UI thread only.

#include <QString>

#include <vector>

namespace MailSpam {

enum class TSpecialMove { Spam, NotSpam, Archive };

// The special folder type (mftSpam, mftDeletedItems, mftInbox, mftArchive) the messages go to;
// DeleteSpam is the spam filter's "Delete" setting.
int TargetFolderType(TSpecialMove Move, bool DeleteSpam);

// Per selected id (:P0): the move into the target, which also takes the message out of its
// conversation. Spam becomes read, not spam unread, an archived message keeps its state.
QString MoveStatement(TSpecialMove Move, qint64 idTarget);

enum class TServerMove { SeenAndMove, UnseenAndMove, Move };
TServerMove ServerMoveOf(TSpecialMove Move);

// Whether the spam filter learns the moved messages, and as what.
bool TrainsSpamFilter(TSpecialMove Move);
bool TrainsAsSpam(TSpecialMove Move);

// ---- which of the commands are offered

struct TSpamState
{
    bool FilterAvailable = false; // the spam filter is on for the account of the focused tree row
    bool MessageFocused = false;
    // The current folder's type by its nearest special ancestor; without a current folder the
    // focused message's folder's.
    int FolderType = -1;
    int Selected = 0;
};

struct TSpamCommands
{
    bool SpamVisible = false;
    bool SpamEnabled = false;
    bool NotSpamVisible = false;
    bool NotSpamEnabled = false;
};
// Never both: the Spam folder offers Not spam, the folders of incoming mail Mark as spam.
TSpamCommands SpamCommandsFor(const TSpamState &State);

// Archive is offered everywhere but in the Archive folder and below it.
bool ArchiveEnabled(bool MessageFocused, int Selected, int CurrentFolderType);

// The spam filter of the global folders' account is on when any account using them has it on.
bool SpamFilterOn(bool GlobalFoldersAccount, bool AccountFilter, bool AnyGlobalUserFilter);

// ---- a rule from a message

struct TRuleMessage
{
    QString SenderAddress;
    // The first recipient's address: what a sent message is about.
    QString RecipientAddress;
    QString Subject;
    qint32 idAccount = 0;
    bool BelowSentItems = false;
    int AccountCount = 0;
    // The message window's rule names the sender of a sent message too (the user's own address,
    // so the rule keeps to the user's messages of that subject); the mail window's names its
    // recipient.
    bool SenderOfSent = false;
};

// Field and Check are the rule model's codes (TMailRuleField, TMailRuleCheck).
struct TRuleCondition
{
    int Field = 0;
    int Check = 0;
    QString Text;
    bool operator==(const TRuleCondition &) const = default;
};

struct TRuleDraft
{
    std::vector<TRuleCondition> Conditions;
    // The rule also runs on the messages the user sends.
    bool ApplyToOutMessages = false;
};
TRuleDraft RuleFromMessage(const TRuleMessage &Message);

} // namespace MailSpam
