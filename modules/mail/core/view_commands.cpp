/*
 * Decides from plain values, with no shared state, whether a layout change rebuilds the list,
 * which accounts a send or receive starts, and which message lies next to another.
 */
#include "modules/mail/core/view_commands.h"

#include "mail/model/mail_account.h"
#include "modules/mail/core/message_fields.h"

#include <algorithm>
#include <iterator>

namespace MailView {

bool LayoutChangeRebuildsList(int OldView, int NewView)
{
    return OldView != NewView && (IsGroupedViewMode(OldView) || IsGroupedViewMode(NewView));
}

std::vector<qint32> ReceiveRunAccounts(const std::vector<TRunAccount> &Accounts, qint32 Chosen)
{
    std::vector<qint32> ids;
    for (const TRunAccount &account : Accounts) {
        if (account.Id == AllInboxesAccountID)
            continue;
        // A chosen account is started even when it takes no part in receiving all.
        if (Chosen ? account.Id == Chosen : account.Id != GlobalFoldersAccountID && account.InReceivingAll)
            ids.push_back(account.Id);
    }
    return ids;
}

std::vector<qint32> SendRunAccounts(const std::vector<TRunAccount> &Accounts, qint32 Chosen)
{
    std::vector<qint32> ids;
    for (const TRunAccount &account : Accounts)
        if (account.Id != AllInboxesAccountID && (!Chosen || account.Id == Chosen))
            ids.push_back(account.Id);
    return ids;
}

qint64 AdjacentRowId(const std::vector<qint64> &RowIds, qint64 idMessage, bool Forward)
{
    // 0 marks a header, so a search for it would find a group row, not a message.
    if (idMessage == 0)
        return 0;
    const auto found = std::find(RowIds.begin(), RowIds.end(), idMessage);
    if (found == RowIds.end())
        return 0;
    if (Forward) {
        for (auto it = found + 1; it != RowIds.end(); ++it)
            if (*it != 0)
                return *it;
        return 0;
    }
    // The reversed iterator starts at the row before the found one: in {5, 0, 9}, going back from
    // 9 skips the header and gives 5.
    for (auto it = std::make_reverse_iterator(found); it != RowIds.rend(); ++it)
        if (*it != 0)
            return *it;
    return 0;
}

} // namespace MailView
