// The shape of conversations from the headers alone: a table of small mailboxes, each message
// given as its Message-ID, what its References and In-Reply-To name and its day, with the message
// each one hangs under.

#include "modules/mail/core/conversation_tree.h"

#include <gtest/gtest.h>

using namespace MailView;

namespace {

struct TMail
{
    const char *ID;
    const char *References = "";
    const char *InReplyTo = "";
    int Day = 1;
    // "read": its headers count; "start": a stored conversation start, its headers not read;
    // a number: it stays under that message.
    int Fixed = Read;

    static constexpr int Read = -2;
    static constexpr int Start = -1;
};

struct TCase
{
    const char *Name;
    std::vector<TMail> Mails;
    // The position of the message each one hangs under, -1 for a start.
    std::vector<int> Parents;
};

std::vector<int> shape(const std::vector<TMail> &Mails)
{
    std::vector<TConversationMessage> messages;
    for (const TMail &mail : Mails) {
        TConversationMessage message;
        message.MessageID = QString::fromLatin1(mail.ID);
        message.References = QString::fromLatin1(mail.References).split(u' ', Qt::SkipEmptyParts);
        message.InReplyTo = QString::fromLatin1(mail.InReplyTo);
        message.Date = mail.Day;
        message.HeadersRead = mail.Fixed == TMail::Read;
        message.FixedParent = mail.Fixed >= 0 ? mail.Fixed : -1;
        messages.push_back(message);
    }
    return BuildConversationTree(messages);
}

TEST(ConversationTreeTest, ShapesFromTheHeaders)
{
    const TCase cases[] = {
        {"no references", {{"a"}, {"b"}}, {-1, -1}},
        {"in-reply-to only", {{"a"}, {"b", "", "a", 2}, {"c", "", "b", 3}}, {-1, 0, 1}},
        {"references only", {{"a"}, {"b", "a", "", 2}, {"c", "a b", "", 3}}, {-1, 0, 1}},
        {"replies listed before what they answer",
         {{"c", "a b", "b", 3}, {"b", "a", "a", 2}, {"a"}},
         {1, 2, -1}},
        {"fork, each branch under its own message",
         {{"a"}, {"b", "a", "a", 2}, {"c", "a", "a", 3}, {"d", "a b", "b", 4}, {"e", "a c", "c", 5}},
         {-1, 0, 0, 1, 2}},
        {"a missing middle message keeps its replies in the conversation",
         {{"a"}, {"c", "a b", "b", 3}, {"d", "a b c", "c", 4}, {"e", "a b", "b", 5}},
         {-1, 0, 1, 0}},
        {"In-Reply-To names the message answered when References end elsewhere",
         {{"a"}, {"b", "a", "a", 2}, {"c", "a", "b", 3}},
         {-1, 0, 1}},
        {"a message without headers gets its place from the References of a reply",
         {{"a"}, {"b", "", "", 2}, {"c", "a b", "b", 3}},
         {-1, 0, 1}},
        {"replies to a lost first message hang under the oldest of them",
         {{"b", "x", "x", 5}, {"c", "x", "x", 2}, {"d", "x c", "c", 6}, {"e", "x", "x", 7}},
         {1, -1, 1, 1}},
        {"a lost first message and a lost middle one", {{"c", "x y", "y", 4}, {"d", "x z", "z", 3}}, {1, -1}},
        {"a loop is broken where it would close", {{"a", "", "b", 1}, {"b", "", "a", 2}}, {1, -1}},
        {"a loop through References",
         {{"a", "c b", "b"}, {"b", "a c", "c", 2}, {"c", "b a", "a", 3}},
         {1, 2, -1}},
        {"a message naming itself", {{"a", "a", "a"}, {"b", "a b", "b", 2}}, {-1, 0}},
        {"duplicate Message-IDs: the first holds it",
         {{"a", "", "", 1}, {"a", "", "", 2}, {"b", "", "a", 3}, {"c", "", "b", 4}},
         {-1, -1, 0, 2}},
        {"a duplicate still hangs where its headers say",
         {{"a"}, {"b", "a", "a", 2}, {"b", "a b", "b", 3}},
         {-1, 0, 1}},
        {"blank and repeated references are passed over", {{"a"}, {"b", "a a  a", "", 2}}, {-1, 0}},
        {"a stored start joins what the References put above it",
         {{"a"}, {"b", "", "", 2, TMail::Start}, {"c", "a b", "b", 3}},
         {-1, 0, 1}},
        {"a message left under its parent stays there",
         {{"a"}, {"b", "", "", 2, 0}, {"q"}, {"c", "q b", "b", 3}},
         {-1, 0, -1, 1}},
        {"a kept link is not bent into a loop", {{"a", "", "", 1, 1}, {"b", "", "a", 2}}, {1, -1}},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(shape(c.Mails), c.Parents) << c.Name;
}

// A long conversation with forks and missing messages, in any order of the list, keeps one
// shape: the order of a folder never changes who answers whom.
TEST(ConversationTreeTest, TheShapeDoesNotDependOnTheListOrder)
{
    std::vector<TMail> mails = {
        {"r"},
        {"a", "r", "r", 2},
        {"b", "r a", "a", 3},
        {"d", "r a b c", "c", 5}, // c is missing
        {"e", "r a", "a", 6},
        {"f", "r a e", "e", 7},
        {"g", "r a b c d", "d", 8},
        {"h", "r", "r", 9},
    };
    const std::vector<int> expected = {-1, 0, 1, 2, 1, 4, 3, 0};
    ASSERT_EQ(shape(mails), expected);
    std::vector<int> order(mails.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    int permutations = 0;
    while (std::next_permutation(order.begin(), order.end()) && ++permutations < 2000) {
        std::vector<TMail> shuffled;
        for (int i : order)
            shuffled.push_back(mails[size_t(i)]);
        const std::vector<int> parents = shape(shuffled);
        for (size_t k = 0; k < order.size(); ++k) {
            const int parent = parents[k] < 0 ? -1 : order[size_t(parents[k])];
            ASSERT_EQ(parent, expected[size_t(order[k])]) << mails[size_t(order[k])].ID;
        }
    }
}

} // namespace
