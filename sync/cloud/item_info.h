#pragma once

// The server side of one cloud merge: one TItemInfo per row of a kind's index file (or per DAV
// item), held by TItemInfoList, which finds them by remote ID through a hash index so that a merge
// of 100k items stays linear. Rows derive from TIndexRow; a TItemInfo never owns its row.

#include "app/core/datetime.h"

#include <QtGlobal>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

// One row of an index file: the remote ID and the change time on the server (local time).
class TIndexRow
{
public:
    virtual ~TIndexRow() = default;

    qint64 ID = 0;
    TDateTime LastChanged = 0;
};

class TItemInfo
{
public:
    qint64 ID = 0;
    // What the merge does with a DAV item.
    quint8 Action = 0;
    // The local item matched to a DAV item; not owned.
    void *LocalItem = nullptr;
    // The kind's row; not owned.
    TIndexRow *Row = nullptr;
    quint32 Hash = 0;

private:
    friend class TItemInfoList;
    int m_pos = -1;
    bool m_removed = false;
};

class TItemInfoList
{
public:
    using TCompare = std::function<int(const TItemInfo &, const TItemInfo &)>;

    TItemInfoList() = default;
    TItemInfoList(const TItemInfoList &) = delete;
    TItemInfoList &operator=(const TItemInfoList &) = delete;

    int Count() const;
    TItemInfo *Get(int index) const;
    // Appends a new item info with the ID and row; the list owns it.
    TItemInfo &Add(qint64 id, TIndexRow *row = nullptr);
    // The item info with that ID at the highest index; null / -1 when none.
    TItemInfo *Find(qint64 id) const;
    int IndexOf(qint64 id) const;
    // Frees the item info. Removals are cheap: the slots close on the next indexed access.
    void Remove(TItemInfo *info);
    void Delete(int index) { Remove(Get(index)); }
    // Orders by the comparator (negative: first before second); items it calls equal keep their order.
    void Sort(const TCompare &compare);
    void Clear();

private:
    void compact() const;
    void reindex() const;

    mutable std::vector<std::unique_ptr<TItemInfo>> m_items;
    mutable int m_removed = 0;
    // ID to its item infos in list order; the back is the one IndexOf answers.
    mutable std::unordered_map<qint64, std::vector<TItemInfo *>> m_byID;
};
