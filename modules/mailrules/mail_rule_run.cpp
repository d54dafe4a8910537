#include "modules/mailrules/mail_rule_run.h"

#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_rules.h"
#include "mail/model/mail_utils.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"

TMailRuleHooks &MailRuleHooks()
{
    static TMailRuleHooks hooks;
    return hooks;
}

QString ForwardParamsText(qint32 idIdentity, const QString &Recipients)
{
    return RuleForwardParams(idIdentity, Recipients);
}

int RunMailRuleOnFolder(TDB &DB, TMailAccountList &Accounts, qint32 idFolder, qint32 idRule)
{
    TMailFolder *folder = Accounts.FindFolder(idFolder);
    if (!folder || !folder->Account())
        return -1;
    TMailAccount *account = folder->Account();
    const qint32 idAccount = account->idAccount();
    const qint32 deleted = account->GetSpecialFolders(mftDeletedItems);
    if (deleted == 0)
        return -1;

    TMessageList messages(&DB);
    messages.LoadFromFolder(idFolder, false);
    TMailRuleList rules(&DB);
    rules.Load(QString::number(idRule));
    if (rules.Count() == 0)
        return 0;
    rules.Get(0)->SetEnabled(true);
    rules.LoadCondActions();

    const TMailRuleHooks &hooks = MailRuleHooks();
    auto flags = [&](TMessage *m, const QString &flag, bool add) {
        if (hooks.QueueIMAPChangeFlags)
            hooks.QueueIMAPChangeFlags(idAccount, m->idFolder(), m->idItem(), flag, add);
    };
    rules.OnMoveMessage = [&](TMessage *m, qint32 from, qint32 to) {
        if (hooks.QueueIMAPMoveMessages)
            hooks.QueueIMAPMoveMessages(idAccount, from, to, m->idItem());
    };
    rules.OnMarkRead = [&](TMessage *m) { flags(m, QStringLiteral("\\Seen"), true); };
    rules.OnMarkUnRead = [&](TMessage *m) { flags(m, QStringLiteral("\\Seen"), false); };
    rules.OnTagMessage = [&](TMessage *m) { flags(m, m->FlagsStr(), true); };
    rules.OnFlagMessage = [&](TMessage *m) { flags(m, QStringLiteral("\\Flagged"), true); };
    rules.OnChangedMessage = [&](TMessage *m) {
        if (hooks.QueueIMAPAppendMessage)
            hooks.QueueIMAPAppendMessage(idAccount, m->idFolder(), m->idItem(), 1);
    };
    rules.OnForwardMessage = [&](TMessage *m, const QString &recipients) {
        TMailAccount *own = Accounts.FindAccount(m->idAccount());
        if (!own || !hooks.ShowMessageEditor)
            return;
        const qint32 identity =
            hooks.DefaultIdentityOfAccount ? hooks.DefaultIdentityOfAccount(own->idAccount()) : -1;
        hooks.ShowMessageEditor(own->idAccount(), 0, m->idItem(), 5, ForwardParamsText(identity, recipients));
    };

    int matched = 0;
    for (int i = 0; i < messages.Count(); ++i) {
        TMessage *m = messages.Get(i);
        m->SetModified(false);
        if (!rules.ProcessInOutMessage(*m))
            continue;
        ++matched;
        if (!m->Modified())
            continue;
        // The rule deleted the message: it goes to Deleted, read, on the server too.
        if (hooks.QueueIMAPSeenAndMove)
            hooks.QueueIMAPSeenAndMove(idAccount, m->idFolder(), deleted, m->idItem());
        m->SetidFolder(deleted);
        m->Store(false, true, false);
    }
    if (hooks.ReloadMailModule)
        hooks.ReloadMailModule();
    return matched;
}
