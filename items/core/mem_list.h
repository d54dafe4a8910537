#pragma once

// TMemList: a list that owns fixed-size records (contact dates, item infos, user infos) and frees
// them when they are removed or the list is cleared.

#include <QtGlobal>

#include <memory>
#include <vector>

template <class T> class TMemList
{
public:
    int Count() const { return int(m_items.size()); }
    T *Get(int Index) const { return m_items[size_t(Index)].get(); }
    T *Add(std::unique_ptr<T> Item)
    {
        m_items.push_back(std::move(Item));
        return m_items.back().get();
    }
    void Clear() { m_items.clear(); }
    void Delete(int Index) { m_items.erase(m_items.begin() + Index); }
    // Frees and removes the record; its former index, or -1 (nothing freed) when it is not listed.
    int Remove(const T *Item)
    {
        for (size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i].get() == Item) {
                m_items.erase(m_items.begin() + qsizetype(i));
                return int(i);
            }
        return -1;
    }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<std::unique_ptr<T>> m_items;
};
