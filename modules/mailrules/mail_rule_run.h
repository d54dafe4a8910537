#pragma once

// Running one rule on the messages of one folder, as the rule editor and the rules window do, and
// the hooks through which such a run reaches the server queue and the composer. The mail engine and
// the composer fill the hooks at start-up; an empty hook does nothing.

#include <QString>

#include <functional>

class TDB;
class TMailAccountList;

struct TMailRuleHooks
{
    std::function<void(qint32 idAccount, qint32 FromFolder, qint32 ToFolder, qint64 idMessage)>
        QueueIMAPMoveMessages;
    std::function<void(qint32 idAccount, qint32 idFolder, qint64 idMessage, const QString &Flags, bool Add)>
        QueueIMAPChangeFlags;
    std::function<void(qint32 idAccount, qint32 idFolder, qint32 DeletedFolder, qint64 idMessage)>
        QueueIMAPSeenAndMove;
    std::function<void(qint32 idAccount, qint32 idFolder, qint64 idMessage, int Mode)> QueueIMAPAppendMessage;
    // The composer: account, draft (0), message, mode, parameter text.
    std::function<void(qint32 idAccount, qint64 idDraft, qint64 idMessage, int Mode, const QString &Params)>
        ShowMessageEditor;
    // The id of the account's default identity (-1 when none).
    std::function<qint32(qint32 idAccount)> DefaultIdentityOfAccount;
    // Reloads the mail module's data when the main window shows it.
    std::function<void()> ReloadMailModule;
};

TMailRuleHooks &MailRuleHooks();

// Runs the rule with that id (enabled for the run) on the folder's messages. Both windows use this
// one routine, so every change a rule makes reaches the server and forwards reach the composer
// whichever window started the run. Returns the number of matching messages; -1 when the folder is
// not known to Accounts or its account has no Deleted folder (nothing is done then).
int RunMailRuleOnFolder(TDB &DB, TMailAccountList &Accounts, qint32 idFolder, qint32 idRule);

// The quick-reply parameter text of a forward: "$$$qr$$$=" and the quoted entries Ident and Text.
QString ForwardParamsText(qint32 idIdentity, const QString &Recipients);
