/*
 * Decides for sample messages whether a mail list would show them under a given set of filters. A
 * TListFilterContext carries the switches, the find text, the column filter and the category
 * filter, while TMessageFilterFacts describes the message; MessagePassesFilters takes both plus
 * the id of a column whose own filter lines are to be ignored. The find and column tests are
 * callbacks, so a test can count the calls and see the order in which the filters are asked.
 * Status lines of the form "703=code" are also checked directly through PassesStatusFilter.
 */
#include "modules/mail/core/message_filters.h"

#include "modules/mail/core/message_fields.h"

#include "tests/items/english_texts.h"

#include <gtest/gtest.h>

using namespace MailView;

namespace {

// A read, unflagged message without category, tags, attachments or follow-up.
TMessageFilterFacts plainFacts()
{
    // The values come from the struct's own defaults, so changing a default there changes the
    // starting point of the tests built on it.
    return TMessageFilterFacts{};
}

struct FilterCase
{
    const char *Name;
    TQuickFilters Switches;
    TMessageFilterFacts Facts;
    bool Passes;
};

// Takes pointers to members, so a row can name the switches it turns on and leave the rest at
// their defaults.
TQuickFilters switchesOf(std::initializer_list<bool TQuickFilters::*> On)
{
    TQuickFilters switches;
    for (bool TQuickFilters::*s : On)
        switches.*s = true;
    return switches;
}

// Change runs before the function returns, so a lambda passed here may capture local variables by
// reference.
TMessageFilterFacts factsWith(const std::function<void(TMessageFilterFacts &)> &Change)
{
    TMessageFilterFacts facts = plainFacts();
    Change(facts);
    return facts;
}

TEST(MessageFiltersTest, QuickFilterSwitches)
{
    const auto unreadStarred = factsWith([](TMessageFilterFacts &f) { f.Unread = f.Flagged = true; });
    const auto unreadOnly = factsWith([](TMessageFilterFacts &f) { f.Unread = true; });
    const auto starredOnly = factsWith([](TMessageFilterFacts &f) { f.Flagged = true; });
    const auto followUp = [](qint32 Value) {
        return factsWith([Value](TMessageFilterFacts &f) { f.FollowUp = Value; });
    };
    // Switches combine with "and": unread plus starred needs both facts. The follow-up switch
    // wants one that is still open, so 0 and 50 pass, while 100 (done) and -2 (none) do not.
    const FilterCase cases[] = {
        {"all off passes a plain message", {}, plainFacts(), true},
        {"the pin alone filters nothing", switchesOf({&TQuickFilters::Pinned}), plainFacts(), true},
        {"unread+starred: both", switchesOf({&TQuickFilters::Unread, &TQuickFilters::Starred}), unreadStarred,
         true},
        {"unread+starred: unread only", switchesOf({&TQuickFilters::Unread, &TQuickFilters::Starred}),
         unreadOnly, false},
        {"unread+starred: starred only", switchesOf({&TQuickFilters::Unread, &TQuickFilters::Starred}),
         starredOnly, false},
        {"follow-up done", switchesOf({&TQuickFilters::FollowUp}), followUp(100), false},
        {"follow-up just set", switchesOf({&TQuickFilters::FollowUp}), followUp(0), true},
        {"follow-up half done", switchesOf({&TQuickFilters::FollowUp}), followUp(50), true},
        {"no follow-up", switchesOf({&TQuickFilters::FollowUp}), followUp(-2), false},
        {"categorized: none", switchesOf({&TQuickFilters::Categorized}), plainFacts(), false},
        {"categorized: one", switchesOf({&TQuickFilters::Categorized}),
         factsWith([](TMessageFilterFacts &f) { f.idCategory = 7; }), true},
        {"tagged: none", switchesOf({&TQuickFilters::Tags}), plainFacts(), false},
        {"tagged: some", switchesOf({&TQuickFilters::Tags}),
         factsWith([](TMessageFilterFacts &f) { f.HasTags = true; }), true},
        {"attachment: none", switchesOf({&TQuickFilters::Attachment}), plainFacts(), false},
        {"attachment: some", switchesOf({&TQuickFilters::Attachment}),
         factsWith([](TMessageFilterFacts &f) { f.HasAttachments = true; }), true},
    };
    for (const FilterCase &c : cases) {
        // A fresh context leaves the find text, column filter and callbacks unset, so the switches
        // alone decide. The final 0 in the call means that no column is skipped.
        TListFilterContext context;
        context.Switches = c.Switches;
        EXPECT_EQ(MessagePassesFilters(context, c.Facts, 0), c.Passes) << c.Name;
    }
}

TEST(MessageFiltersTest, ContactSwitchComparesTheSenderExactly)
{
    // The sender must equal one of these values, including letter case. An empty sender matches
    // none of them and is dropped.
    const QSet<QString> contactValues{QStringLiteral("Ann.Lee@example.org"), QStringLiteral("Ann Lee")};
    const struct
    {
        const char *From;
        bool Passes;
    } cases[] = {
        {"Ann.Lee@example.org", true},
        {"ann.lee@example.org", false}, // letter case differs
        {"bo@example.org", false},
        {"", false},
    };
    for (const auto &c : cases) {
        TListFilterContext context;
        context.Switches.Contact = true;
        // The context holds a pointer, so the set has to outlive it.
        context.ContactValues = &contactValues;
        const auto facts =
            factsWith([&](TMessageFilterFacts &f) { f.FromAddress = QString::fromUtf8(c.From); });
        EXPECT_EQ(MessagePassesFilters(context, facts, 0), c.Passes) << c.From;
    }
}

TEST(MessageFiltersTest, TestsRunInOrderAndStopAtTheFirstFailure)
{
    // The callbacks capture these two by reference and use them as a log of which tests were
    // asked.
    int findCalls = 0;
    QList<qint32> columnSkips;
    const QStringList lines{QStringLiteral("706=Hello")};
    TListFilterContext context;
    context.FindText = QStringLiteral("invoice");
    context.FindTest = [&](const QString &Text) {
        ++findCalls;
        return Text == QLatin1String("invoice");
    };
    // A pointer again, and a non-null one is what switches the column test on. The line is for
    // column 706, so the status test has nothing to object to.
    context.ColumnFilter = &lines;
    context.ColumnTest = [&](qint32 Skip) {
        columnSkips << Skip;
        return Skip == 706;
    };
    // The column test gets the field to skip; it fails unless its own lines are ignored.
    EXPECT_FALSE(MessagePassesFilters(context, plainFacts(), 0));
    EXPECT_TRUE(MessagePassesFilters(context, plainFacts(), 706));
    // Both calls got as far as the column test, and each handed on the skip id it was given.
    EXPECT_EQ(columnSkips, (QList<qint32>{0, 706}));
    EXPECT_EQ(findCalls, 2);

    // Hide-read answers before the find test and the column test are asked.
    context.HideRead = true;
    // The message is read, so it fails at once. The find count staying at 2 shows that the later
    // tests were not reached.
    EXPECT_FALSE(MessagePassesFilters(context, plainFacts(), 706));
    EXPECT_EQ(findCalls, 2);
    EXPECT_TRUE(
        MessagePassesFilters(context, factsWith([](TMessageFilterFacts &f) { f.Unread = true; }), 706));

    // The category filter holds category ids in decimal.
    context.HideRead = false;
    // The facts below are read messages, so hide-read has to be off again or it would decide
    // first. Category 12 matches the text "12"; the plain message's category does not.
    context.ShowCategories = {QStringLiteral("12")};
    EXPECT_FALSE(MessagePassesFilters(context, plainFacts(), 706));
    EXPECT_TRUE(
        MessagePassesFilters(context, factsWith([](TMessageFilterFacts &f) { f.idCategory = 12; }), 706));

    // Without a column filter the column test is not asked.
    context.ColumnFilter = nullptr;
    columnSkips.clear();
    // Skip id 0 made the column test fail earlier. Here the message passes although ColumnTest is
    // still set, because the filter pointer is null.
    EXPECT_TRUE(
        MessagePassesFilters(context, factsWith([](TMessageFilterFacts &f) { f.idCategory = 12; }), 0));
    EXPECT_TRUE(columnSkips.isEmpty());
}

TEST(MessageFiltersTest, StatusLines)
{
    // The facts are indexed by status property, and the empty braces set each of them to false.
    TStatusFacts unreadReply{};
    unreadReply[spUnread] = true;
    unreadReply[spReply] = true;
    TStatusFacts readPlain{};
    TStatusFacts readForward{};
    readForward[spForward] = true;
    // Codes come in pairs, the even one for "yes" and the odd one for "no". Lines of the same pair
    // are alternatives, so 0 and 1 together pass any message; different pairs must each be met, so
    // a read message passes code 1 but fails on code 4. Unknown codes and the ~INCLUDE~ line have
    // no effect.
    const struct
    {
        const char *Name;
        QStringList Lines;
        qint32 Skip;
        TStatusFacts Facts;
        bool Passes;
    } cases[] = {
        {"codes 0 and 1 pass an unread one", {"703=0", "703=1"}, 0, unreadReply, true},
        {"codes 0 and 1 pass a read one", {"703=0", "703=1"}, 0, readPlain, true},
        {"code 0 keeps unread", {"703=0"}, 0, unreadReply, true},
        {"code 0 drops read", {"703=0"}, 0, readPlain, false},
        {"code 3 drops a reply", {"703=3"}, 0, unreadReply, false},
        {"code 3 keeps a forward", {"703=3"}, 0, readForward, true},
        {"include line changes nothing", {"703=3", "703=~INCLUDE~"}, 0, unreadReply, false},
        {"skipped status column", {"703=0"}, 703, readPlain, true},
        {"other columns are not status lines", {"706=0"}, 0, readPlain, true},
        {"signed only: not signed", {"703=12"}, 0, readPlain, false},
        {"first pair passes, second fails", {"703=1", "703=4"}, 0, readPlain, false},
        {"unknown code", {"703=14"}, 0, readPlain, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PassesStatusFilter(c.Lines, c.Facts, c.Skip), c.Passes) << c.Name;
}

TEST(MessageFiltersTest, StatusCodesNameTheirSide)
{
    EnglishTexts english;
    const struct
    {
        int Code;
        const char *Text;
    } cases[] = {{0, "Unread"},     {1, "Read"},          {2, "Replied"},    {3, "Not replied"},
                 {4, "Forwarded"},  {5, "Not forwarded"}, {6, "Draft"},      {7, "Not a draft"},
                 {8, "Downloaded"}, {9, "Headers only"},  {10, "Encrypted"}, {11, "Not encrypted"},
                 {12, "Signed"},    {13, "Not signed"},   {14, ""},          {-1, ""}};
    for (const auto &c : cases)
        EXPECT_EQ(StatusCodeText(c.Code), QString::fromUtf8(c.Text)) << c.Code;
    // Starts at a value that is no real property, so a parse that left it untouched would fail the
    // comparison below.
    TStatusProperty property = spCount;
    bool yes = false;
    // Code 9 is odd, the "no" side of the pair 8 and 9, so the property is spBodyLocal and yes is
    // false. An ASSERT is used because the next checks read what the parse filled in.
    ASSERT_TRUE(ParseStatusCode(QStringLiteral("9"), property, yes));
    EXPECT_EQ(property, spBodyLocal);
    EXPECT_FALSE(yes);
    // Filter lines hold the numeric code; the displayed word is not accepted.
    EXPECT_FALSE(ParseStatusCode(QStringLiteral("Read"), property, yes));
}

TEST(MessageFiltersTest, StatusTestRunsWithTheColumnFilterOnly)
{
    const QStringList lines{QStringLiteral("703=0")};
    TListFilterContext context;
    // This callback passes everything, so a refusal further down can come only from the status
    // line.
    context.ColumnTest = [](qint32) { return true; };
    EXPECT_TRUE(MessagePassesFilters(context, plainFacts(), 0));
    // The same read message now fails code 0 (unread), and passes again once the status column is
    // skipped.
    context.ColumnFilter = &lines;
    EXPECT_FALSE(MessagePassesFilters(context, plainFacts(), 0));
    EXPECT_TRUE(MessagePassesFilters(context, plainFacts(), mfStatus));
}

TEST(MessageFiltersTest, PinSurvivesClearing)
{
    TQuickFilters switches = switchesOf(
        {&TQuickFilters::Pinned, &TQuickFilters::Unread, &TQuickFilters::Contact, &TQuickFilters::FollowUp});
    EXPECT_TRUE(switches.AnyFilterOn());
    switches.ClearFilters();
    EXPECT_EQ(switches, switchesOf({&TQuickFilters::Pinned}));
    // The pin is still set here but does not count as a filter.
    EXPECT_FALSE(switches.AnyFilterOn());
}

} // namespace
