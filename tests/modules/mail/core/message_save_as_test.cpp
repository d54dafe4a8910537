/*
 * Tests the functions behind saving a message to a file or as a template: putting a new Message-ID
 * into raw source, forming that id, deciding whether a message can become a template, and turning
 * a file extension into a type number, each on plain values without a database.
 */
#include "modules/mail/core/message_save_as.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageSaveAsTest, TheTemplatesMessageIdReplacesTheOldOneInTheHeaderOnly)
{
    const QString id = QStringLiteral("<42@example.org>");
    // Everything but the one header has to come back byte for byte, down to bare line feeds. The
    // header block ends at the first blank line, so an id quoted in the body stays and a new one
    // goes on top. A folded header is replaced together with its continuation line, or the old id
    // would be left behind as a stray line.
    const struct
    {
        const char *Name;
        const char *Source;
        const char *Expected;
    } cases[] = {
        {"between other headers", "From: a@x\r\nMessage-ID: <old@x>\r\nSubject: s\r\n\r\nBody\r\n",
         "From: a@x\r\nMessage-ID: <42@example.org>\r\nSubject: s\r\n\r\nBody\r\n"},
        {"folded over two lines", "Message-ID:\r\n <old@x>\r\nSubject: s\r\n\r\nBody\r\n",
         "Message-ID: <42@example.org>\r\nSubject: s\r\n\r\nBody\r\n"},
        {"in small letters, last header", "Subject: s\r\nmessage-id: <old@x>\r\n\r\nBody\r\n",
         "Subject: s\r\nMessage-ID: <42@example.org>\r\n\r\nBody\r\n"},
        {"none: one added on top", "Subject: s\r\n\r\nBody\r\n",
         "Message-ID: <42@example.org>\r\nSubject: s\r\n\r\nBody\r\n"},
        {"one in the body stays", "Subject: s\r\n\r\nMessage-ID: <quoted@x>\r\n",
         "Message-ID: <42@example.org>\r\nSubject: s\r\n\r\nMessage-ID: <quoted@x>\r\n"},
        {"another header that ends alike", "X-Original-Message-ID: <o@x>\r\n\r\nB\r\n",
         "Message-ID: <42@example.org>\r\nX-Original-Message-ID: <o@x>\r\n\r\nB\r\n"},
        {"bare line feeds", "Message-ID: <old@x>\nSubject: s\n\nBody\n",
         "Message-ID: <42@example.org>\nSubject: s\n\nBody\n"},
        {"headers only", "Subject: s\r\nMessage-ID: <old@x>\r\n",
         "Subject: s\r\nMessage-ID: <42@example.org>\r\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReplaceMessageIdHeader(QByteArray(c.Source), id), QByteArray(c.Expected)) << c.Name;
}

TEST(MessageSaveAsTest, IdsTemplatesAndTheFileTypeChoiceTable)
{
    // The part after the @ is taken over with its case, so 7 and the second address give an id at
    // Mail.Example.org. Without a domain localhost stands in, so the id keeps both its sides.
    const struct
    {
        const char *From;
        const char *Id;
    } ids[] = {
        {"ann@example.org", "<7@example.org>"},
        {"Ann <ann@Mail.Example.org>", "<7@Mail.Example.org>"},
        {"", "<7@localhost>"},
        {"ann@", "<7@localhost>"},
    };
    for (const auto &c : ids)
        EXPECT_EQ(TemplateMessageId(7, QString::fromLatin1(c.From)), QString::fromLatin1(c.Id)) << c.From;

    // Just the IMAP message whose body is not loaded is refused; the POP3 and local rows pass even
    // with the flag false.
    const struct
    {
        int Protocol; // 0 POP3, 1 IMAP, 2 local
        bool FullLoaded;
        bool Savable;
    } savable[] = {{1, false, false}, {1, true, true}, {0, false, true}, {0, true, true}, {2, false, true}};
    for (const auto &c : savable)
        EXPECT_EQ(SavableAsTemplate(c.Protocol, c.FullLoaded), c.Savable) << c.Protocol << c.FullLoaded;

    EXPECT_EQ(SaveAsTypeChoice(QStringLiteral(".pdf")), 0);
    EXPECT_EQ(SaveAsTypeChoice(QStringLiteral(".PDF")), 0);
    EXPECT_EQ(SaveAsTypeChoice(QStringLiteral(".eml")), 1);
    EXPECT_EQ(SaveAsTypeChoice(QString()), 1);
}

} // namespace
