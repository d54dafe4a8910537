#pragma once

// The pool of unpaired items of the first database, searched for the partner of each unpaired
// item of the second. Searching goes from the newest pooled entry back (the last pooled match
// wins); entries are bucketed by a key that matching items always share, so a large pool costs
// one hash lookup per search instead of a scan. Internal to the merge library.

#include <QHash>
#include <QString>

#include <functional>
#include <vector>

template <class T> class TMergePool
{
public:
    using KeyOf = std::function<QString(T *)>;

    explicit TMergePool(KeyOf Key = {}) : m_key(std::move(Key)) {}

    void Add(T *Item)
    {
        m_buckets[keyOf(Item)].push_back(int(m_items.size()));
        m_items.push_back(Item);
        m_alive.push_back(true);
        ++m_aliveCount;
    }
    bool Empty() const { return m_aliveCount == 0; }

    // The last pooled entry with Match true, taken out of the pool; null when none.
    T *Take(T *Probe, const std::function<bool(T *)> &Match)
    {
        const auto it = m_buckets.find(keyOf(Probe));
        if (it == m_buckets.end())
            return nullptr;
        std::vector<int> &bucket = *it;
        for (int i = int(bucket.size()) - 1; i >= 0; --i) {
            T *item = m_items[size_t(bucket[size_t(i)])];
            if (!Match(item))
                continue;
            m_alive[size_t(bucket[size_t(i)])] = false;
            --m_aliveCount;
            bucket.erase(bucket.begin() + i);
            return item;
        }
        return nullptr;
    }

    // The entries still pooled, in the order they were added.
    std::vector<T *> Remaining() const
    {
        std::vector<T *> out;
        for (size_t i = 0; i < m_items.size(); ++i)
            if (m_alive[i])
                out.push_back(m_items[i]);
        return out;
    }

private:
    QString keyOf(T *Item) const { return m_key ? m_key(Item) : QString(); }

    KeyOf m_key;
    std::vector<T *> m_items;
    std::vector<bool> m_alive;
    int m_aliveCount = 0;
    QHash<QString, std::vector<int>> m_buckets;
};
