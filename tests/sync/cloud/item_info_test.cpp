// The server side of a merge: look-ups by remote ID keep the last match, removals and sorting keep
// the index in step with the list.

#include "sync/cloud/item_info.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<qint64> iitIDs(const TItemInfoList &list)
{
    std::vector<qint64> ids;
    for (int i = 0; i < list.Count(); ++i)
        ids.push_back(list.Get(i)->ID);
    return ids;
}

TEST(ItemInfoList, IndexOfAnswersTheLastItemWithTheID)
{
    TItemInfoList list;
    TIndexRow first, second;
    list.Add(7, &first);
    list.Add(3);
    list.Add(7, &second);
    EXPECT_EQ(list.IndexOf(7), 2);
    EXPECT_EQ(list.Find(7)->Row, &second);
    EXPECT_EQ(list.IndexOf(3), 1);
    EXPECT_EQ(list.IndexOf(4), -1);
    EXPECT_EQ(list.Find(4), nullptr);

    // Once the last one is gone, the earlier one with the same ID answers.
    list.Remove(list.Find(7));
    EXPECT_EQ(list.Find(7)->Row, &first);
    EXPECT_EQ(list.IndexOf(7), 0);
    EXPECT_EQ(iitIDs(list), (std::vector<qint64>{7, 3}));
}

TEST(ItemInfoList, RemovalsCloseTheGapsAndKeepTheIndexRight)
{
    TItemInfoList list;
    for (qint64 id = 0; id < 1000; ++id)
        list.Add(id * 10);
    // Remove every second one, more than the list keeps as open slots.
    for (qint64 id = 0; id < 1000; id += 2)
        list.Remove(list.Find(id * 10));
    ASSERT_EQ(list.Count(), 500);
    for (qint64 id = 0; id < 1000; ++id) {
        if (id % 2 == 0) {
            EXPECT_EQ(list.IndexOf(id * 10), -1) << id;
        } else {
            ASSERT_EQ(list.IndexOf(id * 10), int(id / 2)) << id;
            EXPECT_EQ(list.Get(int(id / 2))->ID, id * 10);
        }
    }
    list.Delete(0);
    EXPECT_EQ(list.Get(0)->ID, 30);
    EXPECT_EQ(list.IndexOf(10), -1);
    EXPECT_EQ(list.Get(list.Count()), nullptr);
    EXPECT_EQ(list.Get(-1), nullptr);
}

TEST(ItemInfoList, SortOrdersByTheComparatorAndReindexes)
{
    TItemInfoList list;
    // Hash stands in for a tree level; equal levels keep their order.
    const std::vector<std::pair<qint64, quint32>> items = {{50, 2}, {10, 0}, {40, 1}, {20, 0}, {30, 1}};
    for (const auto &[id, level] : items)
        list.Add(id).Hash = level;
    list.Sort([](const TItemInfo &a, const TItemInfo &b) { return int(a.Hash) - int(b.Hash); });
    EXPECT_EQ(iitIDs(list), (std::vector<qint64>{10, 20, 40, 30, 50}));
    for (int i = 0; i < list.Count(); ++i)
        EXPECT_EQ(list.IndexOf(list.Get(i)->ID), i);
}

TEST(ItemInfoList, ClearEmptiesListAndIndex)
{
    TItemInfoList list;
    list.Add(1);
    list.Add(2);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Find(1), nullptr);
    list.Add(2);
    EXPECT_EQ(list.IndexOf(2), 0);
}

} // namespace
