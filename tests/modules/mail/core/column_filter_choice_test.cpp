/*
 * Checks which choices a column filter offers for a set of messages and how the picked captions
 * become codes again. A TStatusOffer takes the messages one after another through Add and is then
 * asked for its Codes, while OfferedColumnValues and StatusResultCodes are plain calls that need
 * no earlier step. Each test walks a table of inputs and expected results, and a failure prints
 * the case name or the input.
 */
#include "modules/mail/core/column_filter_choice.h"

#include "modules/mail/core/message_fields.h"

#include <gtest/gtest.h>

using namespace MailView;

namespace {

// The facts start out all false, so an empty list gives a message with no property set.
TStatusFacts columnChoiceFacts(std::initializer_list<TStatusProperty> Held)
{
    TStatusFacts facts{};
    for (TStatusProperty f : Held)
        facts[size_t(f)] = true;
    return facts;
}

TEST(ColumnFilterChoiceTest, StatusPairsOfferedWhereMessagesDiffer)
{
    struct Message
    {
        TStatusFacts Facts;
        bool InDrafts;
    };
    struct Case
    {
        const char *Name;
        QList<Message> Messages;
        QList<qint32> Expected;
    };
    const TStatusFacts plain = columnChoiceFacts({});
    // Each property owns two neighbouring codes, an even one and the odd one after it: spUnread 0
    // and 1, spReply 2 and 3, up to spSigned 12 and 13. A pair is expected only when some message
    // differs from the first one. With spBodyLocal first, the plain message brings 8 and 9 and the
    // one with spEncrypted added brings 10 and 11.
    const Case cases[] = {
        {"no messages", {}, {}},
        {"one message differs from nothing", {{columnChoiceFacts({spUnread, spSigned}), false}}, {}},
        {"equal messages", {{plain, false}, {plain, false}, {plain, false}}, {}},
        {"unread and read", {{plain, false}, {columnChoiceFacts({spUnread}), false}}, {0, 1}},
        {"pairs ordered by code, each once",
         {{columnChoiceFacts({spSigned}), false},
          {columnChoiceFacts({spReply}), false},
          {columnChoiceFacts({spReply, spUnread}), false},
          {plain, false}},
         {0, 1, 2, 3, 12, 13}},
        {"the reference is the first message only",
         {{columnChoiceFacts({spBodyLocal}), false},
          {plain, false},
          {columnChoiceFacts({spBodyLocal, spEncrypted}), false}},
         {8, 9, 10, 11}},
        {"draft differs outside Drafts", {{plain, false}, {columnChoiceFacts({spDraft}), false}}, {6, 7}},
        {"draft in Drafts is not a difference", {{plain, false}, {columnChoiceFacts({spDraft}), true}}, {}},
        {"drafts folder still tells the other pairs",
         {{plain, false}, {columnChoiceFacts({spDraft, spForward}), true}},
         {4, 5}},
    };
    for (const Case &c : cases) {
        // The offer gathers differences over its Add calls, so each case needs a new one.
        TStatusOffer offer;
        for (const Message &m : c.Messages)
            offer.Add(m.Facts, m.InDrafts);
        EXPECT_EQ(offer.Codes(), c.Expected) << c.Name;
    }
}

TEST(ColumnFilterChoiceTest, ValuesOfferedByOneMessage)
{
    struct Case
    {
        qint32 Field;
        QString Text;
        QStringList Expected;
    };
    // A subject stays whole even with a comma in it; tags split at commas and spaces, except
    // inside quotes. Empty text still offers one empty value.
    const Case cases[] = {
        {mfSubject, QStringLiteral("a, b"), {QStringLiteral("a, b")}},
        {mfSubject, QString(), {QString()}},
        {mfTags, QStringLiteral("work,home"), {QStringLiteral("work"), QStringLiteral("home")}},
        {mfTags, QStringLiteral("\"big deal\" small"), {QStringLiteral("big deal"), QStringLiteral("small")}},
        {mfTags, QString(), {QString()}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OfferedColumnValues(c.Field, c.Text), c.Expected) << c.Field << " " << c.Text.toStdString();
}

TEST(ColumnFilterChoiceTest, StatusResultBecomesCodes)
{
    const QList<QPair<QString, qint32>> offered = {
        {QStringLiteral("Unread"), 0}, {QStringLiteral("Read"), 1}, {QStringLiteral("Signed"), 12}};
    struct Case
    {
        QStringList Result;
        QStringList Expected;
    };
    // Codes follow the order of the result, not of the offered list. The marker passes through
    // unchanged, and a caption that was not offered, like Replied, is dropped.
    const Case cases[] = {
        {{}, {}},
        {{QStringLiteral("Read"), QStringLiteral("~INCLUDE~")},
         {QStringLiteral("1"), QStringLiteral("~INCLUDE~")}},
        {{QStringLiteral("Signed"), QStringLiteral("Unread"), QStringLiteral("~INCLUDE~")},
         {QStringLiteral("12"), QStringLiteral("0"), QStringLiteral("~INCLUDE~")}},
        {{QStringLiteral("Replied"), QStringLiteral("~INCLUDE~")}, {QStringLiteral("~INCLUDE~")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StatusResultCodes(c.Result, offered), c.Expected) << c.Result.join(u',').toStdString();
}

} // namespace
