#pragma once

#include "items/core/attachment_store.h"
#include "items/core/item_types.h"

#include <QHash>
#include <QSet>
#include <QString>

class TDB;

// What the module windows share when they put item lists on the clipboard and paste them back.

// The parts of a list's items that its stream carries besides their fields: the attachments with
// their data and the links to non-text items.
template <class TList> void LoadItemStreamParts(TList &List)
{
    for (int i = 0; i < List.Count(); ++i)
        LoadAttachments(List.Get(i)->Attachments(), true);
    List.LoadNonTextLinks();
}

// The ids of a kind's rows the user can see, and those of them lying in the trash. Select names
// the id and the Status column, in that order.
void ReadStoredAndTrashedIDs(TDB &DB, const QString &Select, QSet<qint64> &All, QSet<qint64> &Trashed);

// Every pasted record not lying in the trash gets a new id: its original (if any) stays as it is,
// and an id the user cannot see (another user's private row, a row of another database) must not
// make the insert clash with it. A record from the trash keeps its id, so links to it survive.
// Returns old id -> new id.
template <class TList>
QHash<qint64, qint64> RenewPastedIDs(TList &Read, const QSet<qint64> &Trashed, TItemType Kind)
{
    QHash<qint64, qint64> renamed;
    for (int i = 0; i < Read.Count(); ++i) {
        auto *item = Read.Get(i);
        const qint64 id = item->idItem();
        if (Trashed.contains(id)) {
            item->SetIsStored(true);
            continue;
        }
        const qint64 newID = NewItemID(Kind);
        item->SetidItem(newID);
        item->SetIsStored(false);
        renamed.insert(id, newID);
    }
    return renamed;
}

// A pasted record as a new member of Into, stored or not as the renewal decided.
template <class TList, class TItem> TItem *TakeOverPasted(TList &Into, TItem &Source)
{
    const bool stored = Source.IsStored();
    TItem *item = Into.AddNew();
    item->Assign(Source, true);
    item->SetIsStored(stored);
    item->SetModified(true);
    return item;
}
