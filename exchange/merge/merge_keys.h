#pragma once

// Small pieces the per-type merges share: the parent of an item as the match keys see it, the key
// text of an id of the second file, and the account of a copied container. Internal to the merge
// library.

#include "exchange/merge/merge_records.h"

#include "items/core/accounts.h"
#include "items/core/item.h"

#include <QString>
#include <QStringList>

// 0 for an item at the top.
inline qint64 MergeParentOf(const TQRVLItem &Item)
{
    return IsNoParentID(Item.idParent()) ? 0 : Item.idParent();
}

// The id of the first file that Id of the second stands for, as key text; an unpaired id gets a
// text no first-file item has, so it never shares a pool bucket.
inline QString PairedMergeKey(qint64 Id, const TMergeRecords &Records)
{
    if (Id == 0)
        return QStringLiteral("0");
    qint64 partner = 0;
    return Records.FindID(Id, partner) ? QString::number(partner) : QStringLiteral("unpaired");
}

// Both the local account, or paired through the sync-profile records.
inline bool MergeAccountsAgree(qint32 B, qint32 A, const TMergeRecords *AccountRecords)
{
    if (B == LocalAccountID && A == LocalAccountID)
        return true;
    return AccountRecords && AccountRecords->FindIDs(A, B);
}

// The account a copied container takes: the local one stays local, another one its partner; an
// account without partner names nothing in the target, which keeps its own (a new one the local).
inline qint32 MergeCopiedAccount(qint32 Source, qint32 Kept, const TMergeRecords *AccountRecords)
{
    if (Source == LocalAccountID)
        return LocalAccountID;
    if (qint64 account = 0; AccountRecords && AccountRecords->FindID(Source, account))
        return qint32(account);
    return Kept ? Kept : LocalAccountID;
}

// The first list loaded as Filter asks (all items without one) and, with a Filter, the comma list of
// the distinct containers of the loaded items, the only containers that take part ("0" when no item
// was found, so that none does); empty without a Filter.
template <class TList, class TContainerOf>
QString LoadMergeFirstList(TList &List, const QString &Filter, TContainerOf ContainerOf)
{
    if (Filter.isEmpty()) {
        List.LoadAll();
        return {};
    }
    List.Load(Filter);
    QStringList containers;
    for (int i = 0; i < List.Count(); ++i) {
        const QString id = QString::number(ContainerOf(List, i));
        if (!containers.contains(id))
            containers.append(id);
    }
    return containers.isEmpty() ? QStringLiteral("0") : containers.join(u',');
}

// A container (note tree, to-do list, calendar) overwritten by its partner: content, account, access
// and stamps. The caller has checked that Target may be written.
template <class TContainer>
void CopyMergeContainer(TContainer &Source, TContainer &Target, const TMergeRecords *AccountRecords,
                        const TUserList &FromUsers, const TUserList &ToUsers)
{
    const qint32 keptAccount = Target.idAccount();
    Target.Assign(Source, false);
    Target.SetidAccount(MergeCopiedAccount(Source.idAccount(), keptAccount, AccountRecords));
    Target.SetAccess(ConvertAccessMask(Source.ReadAccess(), FromUsers, ToUsers));
    Target.SetStatusReadOnly(Source.StatusReadOnly());
    Target.SetCreated(Source.Created());
    Target.SetLastChanged(Source.LastChanged());
    Target.SetModified(true);
}
