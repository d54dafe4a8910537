#include "modules/mail/core/view_commands.h"

#include <gtest/gtest.h>

using namespace MailView;

namespace {

TEST(ViewCommandsTest, OnlyChangesIntoOrOutOfTheGroupedLayoutsRebuildTheList)
{
    const struct
    {
        int From;
        int To;
        bool Rebuilds;
    } cases[] = {
        {0, 2, false}, {2, 0, false}, {1, 2, false}, // panes move, the rows stay
        {2, 3, true},  {3, 2, true},  {0, 4, true},
        {5, 1, true},  {3, 4, true},  {4, 5, true}, // between grouped layouts: cards or columns change
        {3, 3, false}, {0, 0, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LayoutChangeRebuildsList(c.From, c.To), c.Rebuilds) << c.From << " -> " << c.To;
    // Every layout once, each grid followed by its grouped twin.
    std::vector<int> views;
    for (const TLayoutEntry &entry : LayoutEntries)
        views.push_back(entry.View);
    EXPECT_EQ(views, (std::vector<int>{0, 4, 1, 5, 2, 3}));
}

TEST(ViewCommandsTest, ReceiveAndSendStartTheChosenAccountOrTheirShareOfAll)
{
    // The global folders (1) and All Inboxes (2) stand in the list beside real accounts.
    const std::vector<TRunAccount> accounts = {{1, true}, {2, true}, {3, true}, {4, false}, {5, true}};
    const struct
    {
        qint32 Chosen;
        std::vector<qint32> Receive;
        std::vector<qint32> Send;
    } cases[] = {
        {0, {3, 5}, {1, 3, 4, 5}}, // all: receiving skips the global folders and those left out
        {4, {4}, {4}},             // a chosen account runs though it stays out of "all"
        {3, {3}, {3}},
        {9, {}, {}}, // not an account of the list
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ReceiveRunAccounts(accounts, c.Chosen), c.Receive) << c.Chosen;
        EXPECT_EQ(SendRunAccounts(accounts, c.Chosen), c.Send) << c.Chosen;
    }
    EXPECT_TRUE(ReceiveRunAccounts({}, 0).empty());
}

TEST(ViewCommandsTest, TheAdjacentMessageSkipsHeadersAndStopsAtTheEnds)
{
    // A header, two messages, a header, one message.
    const std::vector<qint64> rows = {0, 11, 12, 0, 13};
    const struct
    {
        qint64 From;
        bool Forward;
        qint64 Expected;
    } cases[] = {
        {11, true, 12},  {12, true, 13},  {13, true, 0},  // the last has no next
        {13, false, 12}, {12, false, 11}, {11, false, 0}, // nor the first a previous
        {99, true, 0},   {0, true, 0},                    // not listed; a header is no message
    };
    for (const auto &c : cases)
        EXPECT_EQ(AdjacentRowId(rows, c.From, c.Forward), c.Expected) << c.From << " " << c.Forward;
}

} // namespace
