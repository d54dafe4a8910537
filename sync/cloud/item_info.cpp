#include "sync/cloud/item_info.h"

#include <algorithm>

int TItemInfoList::Count() const
{
    return int(m_items.size()) - m_removed;
}

TItemInfo *TItemInfoList::Get(int index) const
{
    compact();
    if (index < 0 || index >= int(m_items.size()))
        return nullptr;
    return m_items[size_t(index)].get();
}

TItemInfo &TItemInfoList::Add(qint64 id, TIndexRow *row)
{
    auto info = std::make_unique<TItemInfo>();
    info->ID = id;
    info->Row = row;
    info->m_pos = int(m_items.size());
    TItemInfo &added = *info;
    m_items.push_back(std::move(info));
    m_byID[id].push_back(&added);
    return added;
}

TItemInfo *TItemInfoList::Find(qint64 id) const
{
    const auto found = m_byID.find(id);
    if (found == m_byID.end() || found->second.empty())
        return nullptr;
    return found->second.back();
}

int TItemInfoList::IndexOf(qint64 id) const
{
    compact();
    const TItemInfo *info = Find(id);
    return info ? info->m_pos : -1;
}

void TItemInfoList::Remove(TItemInfo *info)
{
    if (!info || info->m_removed)
        return;
    const auto found = m_byID.find(info->ID);
    if (found != m_byID.end()) {
        auto &bucket = found->second;
        bucket.erase(std::remove(bucket.begin(), bucket.end(), info), bucket.end());
        if (bucket.empty())
            m_byID.erase(found);
    }
    info->m_removed = true;
    ++m_removed;
    // Keep the memory of many removals bounded even when nothing asks for an index.
    if (m_removed > 64 && m_removed * 2 > int(m_items.size()))
        compact();
}

void TItemInfoList::Sort(const TCompare &compare)
{
    compact();
    if (m_items.size() < 2)
        return;
    std::stable_sort(m_items.begin(), m_items.end(),
                     [&compare](const auto &a, const auto &b) { return compare(*a, *b) < 0; });
    reindex();
}

void TItemInfoList::Clear()
{
    m_byID.clear();
    m_items.clear();
    m_removed = 0;
}

void TItemInfoList::compact() const
{
    if (m_removed == 0)
        return;
    std::erase_if(m_items, [](const auto &info) { return info->m_removed; });
    m_removed = 0;
    for (size_t i = 0; i < m_items.size(); ++i)
        m_items[i]->m_pos = int(i);
}

void TItemInfoList::reindex() const
{
    m_byID.clear();
    for (size_t i = 0; i < m_items.size(); ++i) {
        m_items[i]->m_pos = int(i);
        m_byID[m_items[i]->ID].push_back(m_items[i].get());
    }
}
