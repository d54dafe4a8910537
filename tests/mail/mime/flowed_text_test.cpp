// Plain text sent as format=flowed: soft breaks joined, stuffing removed, quote depths kept apart,
// the signature separator left alone; and which Content-Type values ask for it.

#include "mail/mime/flowed_text.h"

#include "mail/mime/message.h"
#include "mail/mime/message_parts.h"
#include "print_qstring.h"

#include <gtest/gtest.h>

namespace {

// A line ending in a space runs on into the next only when both have the same number of quote
// marks. In "> quoted \r\nreply \r\nmore" the depth falls from 1 to 0, so the first break and its
// space stay, and then "reply " joins "more". A "-- " line also ends in a space but joins neither
// neighbour, which is why "Bye " before it keeps its break. One leading space is removed as
// stuffing, and the result uses CRLF even for bare LF input.
TEST(FlowedTextTest, SoftBreaksJoinWithinOneQuoteDepth)
{
    const struct
    {
        const char *Name;
        const char *Text;
        // When true, the space that marked the soft break is dropped on joining, as split words
        // need.
        bool DelSp;
        const char *Shown;
    } cases[] = {
        {"soft breaks joined", "This is a long \r\nparagraph that \r\ngoes on.\r\nNext line.", false,
         "This is a long paragraph that goes on.\r\nNext line."},
        {"hard breaks kept", "one\r\ntwo\r\n\r\nthree", false, "one\r\ntwo\r\n\r\nthree"},
        {"stuffing removed", " From the start\r\n >not a quote\r\n  two spaces", false,
         "From the start\r\n>not a quote\r\n two spaces"},
        {"DelSp drops the breaking space", "Zusammen \r\ngeschrieben", true, "Zusammengeschrieben"},
        {"without DelSp the space stays", "Zusammen \r\ngeschrieben", false, "Zusammen geschrieben"},
        {"quote depth kept", "> quoted \r\n> text\r\nreply", false, "> quoted text\r\nreply"},
        {"deeper quotes", ">> old \r\n>> words\r\n> newer", false, ">> old words\r\n> newer"},
        {"quote marks with stuffing", ">>  indented", false, ">>  indented"},
        {"another depth never joins", "> quoted \r\nreply \r\nmore", false, "> quoted \r\nreply more"},
        {"empty quoted line", "> a\r\n>\r\n> b", false, "> a\r\n>\r\n> b"},
        {"signature separator not joined", "Bye \r\n-- \r\nAnn \r\nSmith", false, "Bye \r\n-- \r\nAnn Smith"},
        {"separator after a hard break", "Bye\r\n-- \r\nAnn", false, "Bye\r\n-- \r\nAnn"},
        {"quoted separator", "> -- \r\n> sig", false, "> -- \r\n> sig"},
        {"soft break at the end", "last ", false, "last "},
        {"bare LF lines", "a \nb\nc", false, "a b\r\nc"},
        {"empty", "", false, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DecodeFlowedText(QString::fromUtf8(c.Text), c.DelSp).toStdString(), c.Shown) << c.Name;
}

// Type, parameter names and values match in any case, and a quoted value counts too. HTML is
// refused even with format=flowed.
TEST(FlowedTextTest, ContentTypeAsksForFlowedPlainTextOnly)
{
    const struct
    {
        const char *Type;
        bool Flowed;
        bool DelSp;
    } cases[] = {
        {"text/plain; format=flowed", true, false},
        {"Text/Plain; charset=utf-8; Format=\"Flowed\"; DelSp=Yes", true, true},
        {"text/plain; format=flowed; delsp=no", true, false},
        {"text/plain; format=fixed", false, false},
        {"text/plain", false, false},
        {"text/html; format=flowed", false, false},
    };
    for (const auto &c : cases) {
        // Starts true so that the cases expecting false show the function writes it, even when it
        // returns false.
        bool delSp = true;
        EXPECT_EQ(IsFlowedContentType(QString::fromLatin1(c.Type), delSp), c.Flowed) << c.Type;
        EXPECT_EQ(delSp, c.DelSp) << c.Type;
    }
}

TEST(FlowedTextTest, TheReaderTellsAFlowedTextPart)
{
    TIdMessage msg;
    // Both parts hold a line ending in a space, but only the first declares format=flowed, so the
    // flags must come from the header and not from the text.
    msg.LoadFromBytes("MIME-Version: 1.0\r\nContent-Type: multipart/alternative; boundary=b\r\n\r\n"
                      "--b\r\nContent-Type: text/plain; charset=utf-8; format=flowed; delsp=yes\r\n\r\n"
                      "soft \r\nbreak\r\n"
                      "--b\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nfixed \r\n"
                      "--b--\r\n");
    // Stops the test before the two indexed reads below if the parts were not split as expected.
    ASSERT_EQ(msg.MessageParts().Count(), 2);
    const auto *flowed = dynamic_cast<const TIdText *>(msg.MessageParts()[0]);
    const auto *fixed = dynamic_cast<const TIdText *>(msg.MessageParts()[1]);
    // The casts give null for a part that is not text, so both are checked before use.
    ASSERT_NE(flowed, nullptr);
    ASSERT_NE(fixed, nullptr);
    // The parameters no longer show in the content type, so the two flags are what carries them.
    EXPECT_EQ(flowed->ContentType(), QStringLiteral("text/plain"));
    EXPECT_TRUE(flowed->Flowed);
    EXPECT_TRUE(flowed->DelSp);
    EXPECT_FALSE(fixed->Flowed);
}

} // namespace
