/*
 * These tables pin the decisions behind the group dialog: which access choices its box offers and
 * which one is selected, what a read-only mark or missing rights lock, and what the parent button
 * shows. Each test feeds plain values to one rule function and compares the whole result, so no
 * dialog or database is needed.
 */
#include "modules/passwords/core/pass_dialog_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace Passwords;

// All 64 bits set, the mask for full access. Neither this value nor 0 brings up the custom entry
// by itself.
constexpr quint64 everybody = ~quint64(0);

TEST(PassGroupAccessBox, EntriesAndSelection)
{
    // The custom entry appears when the remembered mask is neither 0 nor everybody, as with 0x6,
    // or when the group's own access is already 2. A server database offers pgsChangeAccess
    // instead, and only if the group may be written.
    const struct
    {
        const char *name;
        TPassGroupAccess group;
        std::vector<int> entries;
        int selected;
    } cases[] = {
        {"public, nothing remembered", {0, everybody, false, false, false}, {pgsPublic, pgsPrivate}, 0},
        {"private, private remembered", {1, 0, false, false, false}, {pgsPublic, pgsPrivate}, 1},
        {"custom remembered", {0, 0x6, false, false, false}, {pgsPublic, pgsPrivate, pgsCustom}, 0},
        {"the group's own custom access",
         {2, everybody, false, false, false},
         {pgsPublic, pgsPrivate, pgsCustom},
         2},
        {"server database", {1, everybody, true, false, false}, {pgsPublic, pgsPrivate, pgsChangeAccess}, 1},
        {"server, not ours to write", {0, everybody, true, true, false}, {pgsPublic, pgsPrivate}, 0},
    };
    for (const auto &c : cases) {
        const TPassGroupAccessBox box = PassGroupAccessBox(c.group);
        EXPECT_EQ(box.Entries, c.entries) << c.name;
        EXPECT_EQ(box.Selected, c.selected) << c.name;
    }
}

TEST(PassGroupLocks, ReadOnlyAndForeignGroups)
{
    // Missing network rights win over everything: both flags go off, whether the mark is ticked or
    // not.
    const struct
    {
        bool ticked, multiUser, networkReadOnly;
        TPassGroupLocks expected;
    } cases[] = {
        {false, false, false, {true, true}},
        {true, false, false, {false, true}}, // locked, but the box can switch it off again
        {true, true, false, {true, true}},   // on a server the mark is for the others
        {false, true, true, {false, false}},
        {true, true, true, {false, false}},
    };
    for (const auto &c : cases) {
        TPassGroupAccess group;
        group.ReadOnlyTicked = c.ticked;
        group.MultiUser = c.multiUser;
        group.NetworkReadOnly = c.networkReadOnly;
        EXPECT_EQ(PassGroupLocksOf(group), c.expected) << c.ticked << c.multiUser << c.networkReadOnly;
    }
}

TEST(PassGroupParent, ButtonCaption)
{
    // The number in the expected value is a text id for the caption. It is 0 when the parent's own
    // title is shown, and then the title is filled.
    const struct
    {
        qint64 id;
        bool found;
        const char *title;
        TPassGroupParent expected;
    } cases[] = {
        {0, false, "", {0, passGroupTextTopLevel, ""}},
        {42, true, "Banks", {42, 0, "Banks"}},
        // A parent deleted meanwhile: the group goes to the top level.
        {42, false, "", {0, passGroupTextTopLevel, ""}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PassGroupParentOf(c.id, c.found, QString::fromLatin1(c.title)), c.expected)
            << c.id << c.found;
}

} // namespace
