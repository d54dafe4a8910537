// The part model: content properties over the part's headers, file names with RFC 2231 sections,
// counts and attachment content.

#include "mail/mime/message.h"
#include "mail/mime/message_parts.h"
#include "print_qstring.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

TEST(MessagePartsTest, ThePlainPartCannotBeMade)
{
    TIdMessageParts parts;
    try {
        // The base class refuses to be constructed, even with a valid list, while Add() below
        // makes a descendant without trouble.
        TIdMessagePart part(&parts);
        FAIL() << "created";
    } catch (const EIdCanNotCreateMessagePart &e) {
        // The blank at the end belongs to the text and is compared too.
        EXPECT_EQ(e.message(),
                  QStringLiteral("TIdMessagePart can not be created.  Use descendant classes. "));
    }
    TIdText *text = parts.Add<TIdText>();
    // -1 means no container: the part stands at the top level.
    EXPECT_EQ(text->ParentPart, -1);
    EXPECT_FALSE(text->IsEncoded());
    EXPECT_EQ(text->MessageParts(), &parts);
}

TEST(MessagePartsTest, ContentTypeTakesOutCharsetAndName)
{
    TIdMessageParts parts;
    TIdAttachmentMemory *part = parts.Add<TIdAttachmentMemory>();
    part->SetContentType(QStringLiteral("text/plain; charset=ISO-8859-1"));
    EXPECT_EQ(part->ContentType(), QStringLiteral("text/plain"));
    EXPECT_EQ(part->CharSet, QStringLiteral("ISO-8859-1"));
    part->SetContentType(QStringLiteral("image/png"));
    EXPECT_EQ(part->ContentType(), QStringLiteral("image/png"));
    // A type without a charset parameter leaves the charset of the earlier call in place; it is
    // not cleared.
    EXPECT_EQ(part->CharSet, QStringLiteral("ISO-8859-1"));

    // The type's name parameter is kept as written, encoded word and all.
    part->SetContentType(QStringLiteral("image/png; name=\"=?UTF-8?B?w6QucG5n?=\""));
    EXPECT_EQ(part->Name, QStringLiteral("=?UTF-8?B?w6QucG5n?="));
    EXPECT_EQ(part->ContentType(), QStringLiteral("image/png"));
}

TEST(MessagePartsTest, DispositionFileNames)
{
    // fileName is what FileName holds once decoded, header what is left of the disposition after
    // the file name parameters are taken out. In the first row the charset stands in section 0
    // alone and holds for section 1 too: %C3%A4%C3%B6 and %C3%BC.txt join to a name of seven
    // characters, while size=3 stays in the header.
    struct Case
    {
        const char *disposition;
        const char *fileName;
        const char *header;
    } cases[] = {
        {"attachment; filename*0*=UTF-8''%C3%A4%C3%B6; filename*1*=%C3%BC.txt; size=3",
         "\xC3\xA4\xC3\xB6\xC3\xBC.txt", "attachment; size=3"},
        {"attachment; filename*0=\"long name \"; filename*1=\"part.pdf\"", "long name part.pdf",
         "attachment"},
        {"attachment; filename=\"=?UTF-8?B?w6QucG5n?=\"", "\xC3\xA4.png", "attachment"},
        {"inline; filename=plain.txt", "plain.txt", "inline"},
        {"inline", "", "inline"},
    };
    for (const Case &c : cases) {
        // A new part for each row, so that the row without a file name cannot pass or fail on the
        // name of the row before.
        TIdMessageParts parts;
        TIdText *part = parts.Add<TIdText>();
        part->SetContentDisposition(QString::fromUtf8(c.disposition));
        EXPECT_EQ(part->FileName, QString::fromUtf8(c.fileName)) << c.disposition;
        EXPECT_EQ(part->ContentDisposition(), QString::fromUtf8(c.header)) << c.disposition;
    }
}

TEST(MessagePartsTest, ResolveContentTypeDefaults)
{
    TIdMessage msg;
    msg.SetEncoding(meMIME);
    msg.SetContentType(QStringLiteral("multipart/mixed"));
    TIdText *digest = msg.MessageParts().Add<TIdText>();
    digest->SetContentType(QStringLiteral("multipart/digest"));
    TIdText *inDigest = msg.MessageParts().Add<TIdText>();
    // Index 0 is the digest container added first.
    inDigest->ParentPart = 0;
    TIdText *top = msg.MessageParts().Add<TIdText>();
    // An empty type asks for the default, which depends on where the part stands: a message inside
    // a digest, the message's own type at the top level. A type that is given comes back without
    // its parameters.
    EXPECT_EQ(inDigest->ResolveContentType(QString()), QStringLiteral("message/rfc822"));
    EXPECT_EQ(top->ResolveContentType(QString()), QStringLiteral("multipart/mixed"));
    EXPECT_EQ(top->ResolveContentType(QStringLiteral("image/gif; name=a.gif")), QStringLiteral("image/gif"));
    // The container's type is looked up at the time of the call, so changing it changes the answer
    // for the same child.
    digest->SetContentType(QStringLiteral("multipart/alternative"));
    EXPECT_EQ(inDigest->ResolveContentType(QString()), QStringLiteral("text/plain"));
    // Without MIME encoding there is no default, and the same goes for the list below, which
    // belongs to no message.
    msg.SetEncoding(mePlainText);
    EXPECT_EQ(inDigest->ResolveContentType(QString()), QString());
    TIdMessageParts loose;
    EXPECT_EQ(loose.Add<TIdText>()->ResolveContentType(QString()), QString());
}

TEST(MessagePartsTest, CountPartsAndEncoderNames)
{
    TIdMessageParts parts;
    TIdText *text = parts.Add<TIdText>();
    // The Content-ID makes this text a related part as well. It is counted twice, so two parts
    // give three counts of one.
    text->SetContentID(QStringLiteral("<a@b>"));
    parts.Add<TIdAttachmentMemory>();
    parts.CountParts();
    EXPECT_EQ(parts.TextPartCount(), 1);
    EXPECT_EQ(parts.AttachmentCount(), 1);
    EXPECT_EQ(parts.RelatedPartCount(), 1);

    EXPECT_EQ(parts.AttachmentEncoding(), QStringLiteral("MIME"));
    // "MIME" comes last on purpose of the check at the end: the name refused below must leave this
    // value as it was.
    for (const char *name : {"binhex4", "QP", "uue", "XXE", "MIME"}) {
        parts.SetAttachmentEncoding(QString::fromLatin1(name));
        EXPECT_EQ(parts.AttachmentEncoding(), QString::fromLatin1(name));
    }
    try {
        parts.SetAttachmentEncoding(QStringLiteral("yEnc"));
        FAIL() << "accepted";
    } catch (const EIdMessageException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Message encoder not found: yEnc"));
    }
    EXPECT_EQ(parts.AttachmentEncoding(), QStringLiteral("MIME"));
}

TEST(MessagePartsTest, AttachmentContent)
{
    TIdMessageParts parts;
    TIdAttachmentMemory *att = parts.Add<TIdAttachmentMemory>();
    QByteArray bytes("caf\xE9", 4);
    QBuffer source(&bytes);
    source.open(QIODevice::ReadOnly);
    att->LoadFromStream(source);
    EXPECT_EQ(att->DataBytes(), bytes);
    // DataString() gives "?" for a byte above 127, and SetDataString() below does the same on the
    // way in, so both lose such characters. DataBytes() is the way that keeps them.
    EXPECT_EQ(att->DataString(), QStringLiteral("caf?"));
    // Moves away from the start, to show that saving writes the content from its first byte
    // whatever the position, and then puts the position back.
    att->DataStream()->seek(2);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    att->SaveToStream(out);
    EXPECT_EQ(out.data(), bytes);
    EXPECT_EQ(att->DataStream()->pos(), 2) << "the position before saving comes back";
    att->SetDataString(QStringLiteral("x\u00FCy"));
    EXPECT_EQ(att->DataBytes(), QByteArray("x?y"));

    // Given no list, this part belongs to nobody but the test itself.
    TIdText copy(nullptr);
    TIdText *text = parts.Add<TIdText>();
    text->Body() = QStringList{QStringLiteral("one"), QStringLiteral("t\u00E9")};
    text->CharSet = QStringLiteral("ISO-8859-1");
    text->ParentPart = 4;
    copy.Assign(*text);
    EXPECT_EQ(copy.Body(), text->Body());
    EXPECT_EQ(copy.CharSet, text->CharSet);
    // Assign() leaves ParentPart alone: 4 is an index into the other part's list and would mean
    // nothing here.
    EXPECT_EQ(copy.ParentPart, -1);
    // The second line holds U+00E9, a character above 127.
    EXPECT_TRUE(copy.IsBodyEncodingRequired());
}

} // namespace
