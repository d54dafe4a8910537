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

std::vector<TEncodingEntry> EncodingEntries(const QStringList &Lines, const QString &Current)
{
    std::vector<TEncodingEntry> entries;
    for (const QString &line : Lines) {
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        TEncodingEntry entry;
        entry.Caption = bar < 0 ? line : line.left(bar);
        entry.Charset = bar < 0 ? line : line.mid(bar + 1);
        entry.Checked = !Current.isEmpty() && entry.Charset.compare(Current, Qt::CaseInsensitive) == 0;
        entries.push_back(entry);
    }
    return entries;
}

qint64 AdjacentRowId(const std::vector<qint64> &RowIds, qint64 idMessage, bool Forward)
{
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
    for (auto it = std::make_reverse_iterator(found); it != RowIds.rend(); ++it)
        if (*it != 0)
            return *it;
    return 0;
}

} // namespace MailView
