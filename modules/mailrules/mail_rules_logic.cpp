/*
 * Answers the rule windows' questions that need no widget: which action kind or copy name is free,
 * how two rules compare, and which folder a run should propose. The functions keep no state
 * between calls. The two sorting functions share one code, the column plus one with a minus sign
 * for descending, and must agree on it.
 */
#include "modules/mailrules/mail_rules_logic.h"

#include "app/core/language.h"
#include "app/tagtext/url_scan.h"
#include "db/db_connection.h"
#include "mail/mime/email_address.h"
#include "app/widgets/select_combos.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_rules.h"

#include <algorithm>

// Relies on the kinds from raMove to raSaveAttachments following one another in the enum. The last
// two are appended by name, so they come at the end whatever their values.
std::vector<int> MasterActionOrder()
{
    std::vector<int> order;
    for (int kind = raMove; kind <= raSaveAttachments; ++kind)
        order.push_back(kind);
    order.push_back(raCategory);
    order.push_back(raNoNotice);
    return order;
}

// The first free kind in master order, or -1 when all of them are used.
int FirstUnusedActionKind(const std::vector<int> &UsedKinds)
{
    for (int kind : MasterActionOrder())
        if (std::find(UsedKinds.begin(), UsedKinds.end(), kind) == UsedKinds.end())
            return kind;
    return -1;
}

// Counts up from 1 until no rule has the name, so a second copy of the same rule gets 2. The
// comparison is case-sensitive.
QString CopyRuleName(const TMailRuleList &Rules, const QString &Name)
{
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1 (%2 %3)").arg(Name, LangText(114)).arg(n);
        bool taken = false;
        for (int i = 0; i < Rules.Count() && !taken; ++i)
            taken = Rules.Get(i)->Name() == candidate;
        if (!taken)
            return candidate;
    }
}

// Negative puts A first. Ties in the name, tick and date columns fall back to ascending Index even
// in a descending sort; for the number column Index is the key itself and is reversed.
int CompareRulesForSort(const TMailRule &A, bool TickedA, const TMailRule &B, bool TickedB, int SortCode)
{
    int result = 0;
    switch (std::abs(SortCode) - 1) {
    case 1:
        result = QString::localeAwareCompare(A.Name().toLower(), B.Name().toLower());
        break;
    case 2:
        // Ticked rules come first in ascending order: A ticked and B not gives 0 - 1 = -1.
        result = int(TickedB) - int(TickedA);
        break;
    case 3:
        result = A.LastChanged() < B.LastChanged() ? -1 : (A.LastChanged() > B.LastChanged() ? 1 : 0);
        break;
    default:
        result = A.Index() - B.Index();
    }
    // Equal keys keep the execution order, so a sort never shuffles rules at random.
    if (result == 0 && std::abs(SortCode) != 1)
        result = A.Index() - B.Index();
    else if (SortCode < 0)
        result = -result;
    return result;
}

// A click on another column starts ascending and a repeated click reverses: from 0, column 1 gives
// 2, then -2, then 2 again.
int SortCodeAfterHeaderClick(int SortCode, int Column)
{
    const int n = Column + 1;
    return std::abs(SortCode) == n ? -SortCode : n;
}

// Semicolons are accepted as separators by turning them into commas before parsing. One entry that
// doesn't look like an address rejects the whole text, and so does an empty text.
bool IsAddressList(const QString &Text)
{
    if (Text.trimmed().isEmpty())
        return false;
    QString text = Text;
    text.replace(u';', u',');
    TIdEMailAddressList list;
    list.SetEMailAddresses(text);
    if (list.Count() == 0)
        return false;
    for (qsizetype i = 0; i < list.Count(); ++i)
        if (!LooksLikeEmail(list[i]->Address))
            return false;
    return true;
}

// Without a connection the answer is false, so an unknown folder isn't reported as empty.
// Subfolders count as content, and each query needs only one row.
bool FolderHasNoContent(TDB &DB, qint64 idFolder)
{
    if (!DB.Connected())
        return false;
    return DB.ReadFieldAsInteger(
               QStringLiteral("select first 1 idMessage from MessageView where idFolder=:P0"), idFolder) ==
               0 &&
           DB.ReadFieldAsInteger(
               QStringLiteral("select first 1 idFolder from MailFolderView where idParent=:P0"), idFolder) ==
               0;
}

std::vector<TMailAccountFolders> MailFolderChoices(TMailAccountList &Accounts)
{
    std::vector<TMailAccountFolders> result;
    for (int a = 0; a < Accounts.Count(); ++a) {
        TMailAccount *account = Accounts.Get(a);
        TMailAccountFolders entry;
        entry.idAccount = account->idAccount();
        entry.Name = account->Name();
        entry.UseGlobalFolders = account->UseGlobalFolders();
        TMailFolderList &folders = account->Folders();
        for (int f = 0; f < folders.Count(); ++f) {
            TMailFolder *folder = folders.Get(f);
            entry.Folders.push_back({folder->idItem(), folder->Name(), folder->Level(), folder->SyncType(),
                                     folder->IsGmailFolder()});
        }
        result.push_back(std::move(entry));
    }
    return result;
}

// Proposes the Inbox, or Sent for a rule on outgoing messages, of the one account the rule points
// to, otherwise of the default account. Returns 0 when there is no such account.
qint32 ProposedRunFolder(TMailAccountList &Accounts, const TMailRule *Rule)
{
    qint32 idAccount = -1;
    bool same = true;
    // Collects account ids and notes a disagreement: 3 and 3 keep account 3, while 3 and 5 clear
    // same and lead to the default account.
    auto take = [&](qint32 id) {
        if (idAccount == -1)
            idAccount = id;
        else if (idAccount != id)
            same = false;
    };
    if (Rule) {
        for (int i = 0; i < Rule->ConditionsCount(); ++i)
            if (Rule->GetCondition(i)->Field == rfAccount)
                take(Rule->GetCondition(i)->Text.toInt());
        // Target folders of the actions count only when no condition names an account.
        if (idAccount == -1)
            for (int i = 0; i < Rule->ActionsCount(); ++i)
                if (Rule->GetAction(i)->idFolder > 0) {
                    TMailFolder *folder = Accounts.FindFolder(Rule->GetAction(i)->idFolder);
                    // A folder that can't be found counts as account 0, which also ends at the
                    // default account.
                    take(folder && folder->Account() ? folder->Account()->idAccount() : 0);
                }
    }
    TMailAccount *account = same && idAccount > 0 ? Accounts.FindAccount(idAccount) : nullptr;
    if (!account)
        account = Accounts.FindAccount(ReadDefaultMailAccountId(Accounts.DB()));
    if (!account)
        return 0;
    return account->GetSpecialFolders(Rule && Rule->ApplyToOutMessages() ? mftSentItems : mftInbox);
}
