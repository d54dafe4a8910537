/*
 * Checks the rules behind the membership dialog as plain functions, with no window or database.
 * The tree is reduced to a flat vector of rows, each holding the index of its top row and its
 * tick. Tables of cases go through the functions that decide whether a tick may change, what the
 * ticks are afterwards and which buttons are enabled. The last test covers the delete question and
 * the change to a group's members.
 */
#include "modules/contacts/dialogs/membership_rules.h"

#include <gtest/gtest.h>

namespace {

// Two accounts with groups and the collected addresses: rows 0 (account A), 1-2 (its groups),
// 3 (account B), 4 (its group), 5 (collected addresses).
std::vector<TMembershipRow> membershipTree(std::vector<bool> Checks)
{
    // The top row of each row: an account and the collected addresses point to themselves, a group
    // to its account. Row 4 has 3, so it belongs to account B.
    const int tops[] = {0, 0, 0, 3, 3, 5};
    std::vector<TMembershipRow> rows;
    // Runs over the given ticks, so a shorter vector gives a smaller tree: {1, 0} is account A
    // with one group. Six is the upper limit, the length of tops.
    for (size_t i = 0; i < Checks.size(); ++i)
        rows.push_back({tops[i], Checks[i]});
    return rows;
}

// One attempt to set row Index to Checked. After is compared only when Allowed is true.
struct CheckCase
{
    const char *What;
    std::vector<bool> Before;
    int Index;
    bool Checked;
    bool Allowed;
    std::vector<bool> After;
};

TEST(MembershipRulesTest, ExactlyOneAccountAndOnlyItsGroupsStayTicked)
{
    // Example, ticking row 4 with {1, 1, 1, 0, 0, 0}: its top row is 3, so rows 3 and 4 become
    // ticked, and rows 0 to 2, whose top is 0, lose their ticks.
    const CheckCase cases[] = {
        {"the only ticked account keeps its tick", {1, 0, 0, 0, 0, 0}, 0, false, false, {1, 0, 0, 0, 0, 0}},
        {"ticking another account unticks the first and its groups",
         {1, 1, 0, 0, 0, 0},
         3,
         true,
         true,
         {0, 0, 0, 1, 0, 0}},
        {"a group of another account moves the contact there",
         {1, 1, 1, 0, 0, 0},
         4,
         true,
         true,
         {0, 0, 0, 1, 1, 0}},
        {"a group of the ticked account adds to it", {1, 1, 0, 0, 0, 0}, 2, true, true, {1, 1, 1, 0, 0, 0}},
        {"unticking a group changes nothing else", {1, 1, 1, 0, 0, 0}, 1, false, true, {1, 0, 1, 0, 0, 0}},
        {"the collected addresses untick the accounts",
         {1, 1, 0, 0, 0, 0},
         5,
         true,
         true,
         {0, 0, 0, 0, 0, 1}},
        {"an account unticks the collected addresses", {0, 0, 0, 0, 0, 1}, 0, true, true, {1, 0, 0, 0, 0, 0}},
        {"the only ticked collected addresses stay ticked",
         {0, 0, 0, 0, 0, 1},
         5,
         false,
         false,
         {0, 0, 0, 0, 0, 1}},
        {"with two ticked an account may lose its tick, its groups with it",
         {1, 1, 0, 1, 0, 0},
         0,
         false,
         true,
         {0, 0, 0, 1, 0, 0}},
    };
    for (const CheckCase &c : cases) {
        SCOPED_TRACE(c.What);
        const auto rows = membershipTree(c.Before);
        EXPECT_EQ(MembershipMayCheck(rows, c.Index, c.Checked), c.Allowed);
        if (c.Allowed)
            EXPECT_EQ(MembershipChecksAfter(rows, c.Index, c.Checked), c.After);
    }
    // Index 7 in a tree of two rows is refused.
    EXPECT_FALSE(MembershipMayCheck(membershipTree({1, 0}), 7, true)) << "a row that is not there";
}

TEST(MembershipRulesTest, EditAndDeleteButtons)
{
    // Edit depends on the focused row and Delete on the selection, so the two can differ. Outside
    // password mode the first row is an account, which counts for neither.
    struct ButtonCase
    {
        bool Password;
        bool Focused;
        bool FocusedFirst;
        int Selected;
        bool FirstSelected;
        bool Edit;
        bool Delete;
    };
    const ButtonCase cases[] = {
        {false, true, true, 1, true, false, false}, // the first account alone
        {false, true, false, 1, false, true, true}, // a group
        {false, true, false, 2, true, true, true},  // the first account and a group
        {false, false, false, 0, false, false, false},
        {true, true, true, 1, true, true, true}, // password mode: the first row is a group
        {true, false, false, 0, false, false, false},
    };
    for (const ButtonCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Password << c.Focused << c.FocusedFirst << c.Selected);
        EXPECT_EQ(MembershipEditEnabled(c.Password, c.Focused, c.FocusedFirst), c.Edit);
        EXPECT_EQ(MembershipDeleteEnabled(c.Password, c.Selected, c.FirstSelected), c.Delete);
    }
}

// The first argument lists the ids that may be deleted, the second those selected. With "5,6"
// selected, an empty list refuses, "6" asks about some and "5,6" about all.
TEST(MembershipRulesTest, DeleteQuestionAndMemberChange)
{
    EXPECT_EQ(MembershipDeleteStep(QString(), QStringLiteral("5,6")), TMembershipDelete::Refuse);
    EXPECT_EQ(MembershipDeleteStep(QStringLiteral("6"), QStringLiteral("5,6")), TMembershipDelete::AskSome);
    EXPECT_EQ(MembershipDeleteStep(QStringLiteral("5,6"), QStringLiteral("5,6")), TMembershipDelete::AskAll);
    // The arguments are the tick before and after; only a difference adds or removes a member, so
    // an unchanged tick causes no write.
    EXPECT_EQ(MembershipChange(false, false), TMemberChange::None);
    EXPECT_EQ(MembershipChange(true, true), TMemberChange::None);
    EXPECT_EQ(MembershipChange(false, true), TMemberChange::Add);
    EXPECT_EQ(MembershipChange(true, false), TMemberChange::Remove);
}

} // namespace
