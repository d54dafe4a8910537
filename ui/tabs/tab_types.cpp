/*
 * Holds the tab records in order and keeps a small cache of tab regions. The list owns its
 * records, so pointers obtained from it end with the record's removal or replacement, while moving
 * a tab keeps its address. The cache is ordered by its latest Add, newest first, and is cut from
 * the back.
 */
#include "ui/tabs/tab_types.h"

const char *const SCapacityError = "Capacity must be -1 (to cache all regions) or > 0";
const char *const SSaveDCError = "Error saving device context";
const char *const SRegionError = "Error creating region";
const char *const SPointCountError = "Incorrect number of points in tab shape";

void TQRVLTabData::Assign(const TQRVLTabData &source)
{
    Caption = source.Caption;
    DisabledIndex = source.DisabledIndex;
    ImageIndex = source.ImageIndex;
    Color = source.Color;
    Enabled = source.Enabled;
    Visible = source.Visible;
    Hint = source.Hint;
}

int TQRVLTabDataList::Add(std::unique_ptr<TQRVLTabData> tab)
{
    // A null argument becomes a default record, so callers can append a blank tab without building
    // one.
    m_tabList.push_back(tab ? std::move(tab) : std::make_unique<TQRVLTabData>());
    return int(m_tabList.size()) - 1;
}

void TQRVLTabDataList::SetItem(int index, std::unique_ptr<TQRVLTabData> tab)
{
    m_tabList.at(std::size_t(index)) = std::move(tab);
}

void TQRVLTabDataList::Assign(const TQRVLTabDataList &source)
{
    Clear();
    for (int i = 0; i < source.Count(); ++i) {
        auto copy = std::make_unique<TQRVLTabData>();
        // The copies start with default row, rectangle and face size, so they have to be measured
        // and laid out afresh.
        copy->Assign(*source.Items(i));
        Add(std::move(copy));
    }
}

void TQRVLTabDataList::Insert(int index, std::unique_ptr<TQRVLTabData> tab)
{
    // Out-of-range positions insert at the nearest end.
    index = std::clamp(index, 0, Count());
    m_tabList.insert(m_tabList.begin() + index, tab ? std::move(tab) : std::make_unique<TQRVLTabData>());
}

void TQRVLTabDataList::Delete(int index)
{
    m_tabList.erase(m_tabList.begin() + index);
}

void TQRVLTabDataList::Move(int from, int to)
{
    if (from == to)
        return;
    auto tab = std::move(m_tabList.at(std::size_t(from)));
    m_tabList.erase(m_tabList.begin() + from);
    // The target counts positions after the removal: moving 0 to 2 in A B C D gives B C A D.
    m_tabList.insert(m_tabList.begin() + std::clamp(to, 0, Count()), std::move(tab));
}

int TQRVLTabDataList::IndexOf(const TQRVLTabData *tab) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_tabList[std::size_t(i)].get() == tab)
            return i;
    return -1;
}

const QRegion *TQRVLTabRegionCache::Find(const QRect &rect) const
{
    // A hit does not reorder the entries; only Add moves one to the front.
    for (const Item &item : m_cache)
        if (item.TabRect == rect)
            return &item.TabRegion;
    return nullptr;
}

const QRegion &TQRVLTabRegionCache::Add(const QRect &rect, const QRegion &region)
{
    auto found =
        std::find_if(m_cache.begin(), m_cache.end(), [&](const Item &i) { return i.TabRect == rect; });
    if (found != m_cache.end()) {
        // The entry is moved out first because erasing invalidates the iterator.
        Item item = std::move(*found);
        item.TabRegion = region;
        m_cache.erase(found);
        m_cache.insert(m_cache.begin(), std::move(item));
    } else {
        m_cache.insert(m_cache.begin(), Item{rect, region});
    }
    trim();
    // The capacity is -1 or at least 1, so trimming never removes the front entry being returned.
    return m_cache.front().TabRegion;
}

void TQRVLTabRegionCache::SetCapacity(int value)
{
    if (value == 0 || value < -1)
        throw EQRVLTabControlError(QString::fromLatin1(SCapacityError));
    m_capacity = value;
    // A smaller capacity takes effect at once, dropping the oldest entries.
    trim();
}

void TQRVLTabRegionCache::trim()
{
    if (m_capacity == -1)
        return;
    while (int(m_cache.size()) > m_capacity)
        m_cache.pop_back();
}
