#pragma once

#include "items/core/attachment_store.h"
#include "items/core/item_types.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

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

// A copy's text: the groups of TextGroupIDs (when not empty) with their own members, else the items
// of ItemIDs.
template <class TGroups, class TItems>
QString LoadCopiedText(TGroups &Groups, TItems &Items, const QString &TextGroupIDs, const QString &ItemIDs)
{
    if (!TextGroupIDs.isEmpty()) {
        Groups.Load(TextGroupIDs);
        Items.LoadGroups(TextGroupIDs);
    } else {
        Items.Load(ItemIDs);
    }
    return (Groups.FullText() + QStringLiteral("\r\n\r\n") + Items.FullText()).trimmed();
}

// After LoadCopiedText, the lists as the copy's stream carries them: the text names the chosen
// groups, the stream their whole subtrees (StreamGroupIDs, or the chosen ones when empty), parents
// first, with every member and the items' stream parts.
template <class TGroups, class TItems>
void LoadCopiedStreamLists(TGroups &Groups, TItems &Items, const QString &TextGroupIDs,
                           const QString &StreamGroupIDs)
{
    if (!TextGroupIDs.isEmpty()) {
        const QString streamIDs = StreamGroupIDs.isEmpty() ? TextGroupIDs : StreamGroupIDs;
        Groups.Clear();
        Groups.Load(streamIDs);
        Groups.SortByLevel(false);
        Items.Clear();
        Items.LoadGroups(streamIDs);
    }
    LoadItemStreamParts(Groups);
    LoadItemStreamParts(Items);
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

// Sorts pasted groups parents first and puts each under its pasted parent (Renamed: old id -> new
// id, as RenewPastedIDs returned it); a group whose parent stayed behind comes to the top level.
template <class TList> void ReparentPastedGroups(TList &Groups, const QHash<qint64, qint64> &Renamed)
{
    Groups.SortByLevel(false);
    QSet<qint64> pasted;
    for (int i = 0; i < Groups.Count(); ++i)
        pasted.insert(Groups.Get(i)->idItem());
    for (int i = 0; i < Groups.Count(); ++i) {
        auto *group = Groups.Get(i);
        qint64 parent = Renamed.value(group->idParent(), group->idParent());
        if (!pasted.contains(parent))
            parent = 0;
        group->LoadBaseFields(parent, group->ReadAccess(), group->WriteAccess(), group->idEditor());
    }
}

// What a paste took over into one of the window's lists: the ids as the paste reports them, those
// that came back from the trash, and what to take out of the list again when the store fails.
struct TPastedIDs
{
    QStringList IDs;
    QStringList Restored;
    std::vector<qint64> Added;

    // Records a taken-over item; returns its id as text.
    QString Add(qint64 ID, const QSet<qint64> &Trashed)
    {
        const QString id = QString::number(ID);
        Added.push_back(ID);
        IDs << id;
        if (Trashed.contains(ID))
            Restored << id;
        return id;
    }

    // Takes the recorded items out of From (null: nothing to do), so the list is as before the paste.
    template <class TList> void Drop(TList *From) const
    {
        if (!From)
            return;
        for (qint64 id : Added)
            if (const int at = From->IndexOfItem(id); at >= 0)
                From->Delete(at);
    }
};
