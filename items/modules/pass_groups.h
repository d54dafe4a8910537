#pragma once

// Password groups: a tree of titled groups with an icon, a per-user position and expanded state,
// and a member list of password entry ids kept as Assignees rows (group id in idTask, entry id in
// idContact). The member list is stored on its own (StorePassEntries), never by the row store.
//
// A list and its groups belong to the thread of their connection.

#include "items/core/item.h"
#include "items/core/item_list.h"
#include "items/modules/field_items.h"

class TPassGroupList;

class TPassGroup : public TQRVLItem
{
public:
    explicit TPassGroup(TPassGroupList *List);

    void SetTitle(const QString &Value);
    qint32 IconIndex() const { return FIconIndex; }
    void SetIconIndex(qint32 Value);
    bool Expanded() const { return FExpanded; }
    void SetExpanded(bool Value);

    // The member ids, read on first use.
    const QStringList &PassEntries();
    // Replaces the members and stores them at once.
    void SetPassEntries(const QStringList &Ids);
    void AddPassEntry(const QString &ID);
    void AddPassEntries(const QString &IDs);
    void DeletePassEntry(const QString &ID);
    void LoadPassEntries();
    void StorePassEntries(bool InTransaction);
    bool PassEntriesModified() const { return FPassEntriesModified; }

    QString FullText() override { return FSubject; }
    void Assign(TQRVLItem &Item, bool FullCopy) override;
    void LoadFromSQL(TIBSQL &Query) override;
    void Store(bool InTransaction) override;
    void StoreToStream(QIODevice &Stream) override;
    void LoadFromStream(QIODevice &Stream) override;

private:
    void ensureLoaded();

    qint32 FIconIndex = 0;
    bool FExpanded = false;
    TGroupMembers FMembers;
    bool FPassEntriesModified = false;
};

class TPassGroupList : public TQRVLItemList
{
public:
    TPassGroupList(TDB *DB, bool Deleted);

    TPassGroup *AddNew();
    TPassGroup *Get(int Index) const { return static_cast<TPassGroup *>(TQRVLItemList::Get(Index)); }

    // The groups of a comma list of ids; ids that are no numbers are skipped.
    void Load(const QString &ID) override;
    void Store(bool InTransaction);
    // Groups pasted into the database they came from get new ids, their tree kept; a group whose
    // parent was not pasted moves to the top level.
    void LoadFromStream(QIODevice &Stream);

    static void RestorePassGroups(TDB &DB, const QString &IDs);

protected:
    void LoadFromSQL(TIBSQL &Query) override;
};
