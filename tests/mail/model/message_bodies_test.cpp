// Bodies of a message: the part that carries the text, the charset that decodes it, HTML and
// plain text with translations, and the body rebuilt from new text.

#include "mail/model/message.h"

#include "mail/model/message_list.h"
#include "tests/mail/model/message_fixture.h"

#include "mail/mime/charsets.h"
#include "mail/mime/message_parts.h"

#include <gtest/gtest.h>

namespace {

class MessageBodiesTest : public mailmodeltest::MessageFixture
{
};

const QByteArray alternative = "Subject: alt\n"
                               "MIME-Version: 1.0\n"
                               "Content-Type: multipart/alternative; boundary=\"B\"\n\n"
                               "--B\n"
                               "Content-Type: text/plain; charset=iso-8859-1\n"
                               "Content-Transfer-Encoding: quoted-printable\n\n"
                               "Plain M=FCller\n"
                               "--B\n"
                               "Content-Type: text/html; charset=iso-8859-1\n"
                               "Content-Transfer-Encoding: quoted-printable\n\n"
                               "<html><body><p>HTML M=FCller</p></body></html>\n"
                               "--B--\n";

TEST_F(MessageBodiesTest, AlternativeGivesHTMLAndItsText)
{
    TMessage &message = fromSource(alternative);
    EXPECT_EQ(message.BodyHTML(), QStringLiteral("<html><body><p>HTML Müller</p></body></html>"));
    EXPECT_EQ(message.BodyText(), QStringLiteral("HTML Müller"));
    EXPECT_EQ(message.FindTextPart(-1), 1);
    EXPECT_EQ(message.CharSet(), QString()); // the header names no charset
    EXPECT_EQ(message.MainCharSet(), QStringLiteral("iso-8859-1"));
}

// The body text is read without the attachments' content; the message's own parse, made
// afterwards or before, still has them whole, and a changed source gives the new text.
TEST_F(MessageBodiesTest, BodyTextLeavesTheParsedMessageWhole)
{
    const QByteArray pdf = QByteArray("%PDF-1.4 ").repeated(40);
    const QByteArray withAttachment = "Subject: a\n"
                                      "MIME-Version: 1.0\n"
                                      "Content-Type: multipart/mixed; boundary=\"M\"\n\n"
                                      "--M\n"
                                      "Content-Type: text/plain; charset=utf-8\n\n"
                                      "Hello M\xC3\xBCller\n"
                                      "--M\n"
                                      "Content-Type: application/pdf; name=\"a.pdf\"\n"
                                      "Content-Transfer-Encoding: base64\n\n" +
                                      pdf.toBase64() + "\n--M--\n";
    auto attachmentBytes = [](TMessage &message) {
        for (int i = 0; i < message.Msg().MessageParts().Count(); ++i)
            if (auto *att = dynamic_cast<TIdAttachmentMemory *>(message.Msg().MessageParts()[i]))
                return att->DataBytes();
        return QByteArray();
    };
    for (const bool parsedFirst : {false, true}) {
        TMessage &message = fromSource(withAttachment);
        if (parsedFirst)
            EXPECT_EQ(attachmentBytes(message), pdf);
        EXPECT_EQ(message.BodyText(), QStringLiteral("Hello Müller")) << parsedFirst;
        // The charset of the text part is known from that reading too.
        EXPECT_EQ(message.MainCharSet(), QStringLiteral("utf-8")) << parsedFirst;
        EXPECT_EQ(message.HasMsg(), parsedFirst);
        EXPECT_EQ(attachmentBytes(message), pdf) << parsedFirst;
        EXPECT_EQ(message.MainCharSet(), QStringLiteral("utf-8")) << parsedFirst;
        EXPECT_EQ(message.BodyText(), QStringLiteral("Hello Müller")) << parsedFirst;
        // The kept parse is stale after a new source: the text comes from the new one.
        message.SetSourceText("Subject: b\n\nSecond text\n");
        EXPECT_EQ(message.BodyText(), QStringLiteral("Second text")) << parsedFirst;
        EXPECT_EQ(message.MainCharSet(), QString()) << parsedFirst;
        EXPECT_EQ(attachmentBytes(message), QByteArray()) << parsedFirst;
    }
}

TEST_F(MessageBodiesTest, PlainOnlyHasNoHTML)
{
    TMessage &message = fromSource("Subject: plain\nContent-Type: text/plain; charset=\"koi8-r\"\n"
                                   "Content-Transfer-Encoding: 8bit\n\n\xF0\xD2\xC9\xD7\xC5\xD4\n\n");
    EXPECT_EQ(message.BodyHTML(), QString());
    EXPECT_EQ(message.BodyText(), QStringLiteral("Привет"));
    EXPECT_EQ(message.CharSet(), QStringLiteral("koi8-r"));
    EXPECT_EQ(message.HeaderCharSet(), QStringLiteral("koi8-r"));
}

// A flowed text part reads as paragraphs, the message's own flowed body too, in their charset; a
// fixed part keeps its lines however they end.
TEST_F(MessageBodiesTest, FlowedTextReadsAsParagraphs)
{
    const struct
    {
        const char *Name;
        const char *Source;
        const char16_t *Text;
    } cases[] = {
        {"flowed part",
         "Content-Type: multipart/mixed; boundary=\"M\"\n\n--M\n"
         "Content-Type: text/plain; charset=iso-8859-1; format=flowed\n"
         "Content-Transfer-Encoding: quoted-printable\n\n"
         "Gr=FC=DFe aus =\nBerlin, \nbis bald.\n--M\n"
         "Content-Type: application/octet-stream; name=a.bin\n\nxx\n--M--\n",
         u"Gr\u00fc\u00dfe aus Berlin, bis bald."},
        {"flowed message", "Content-Type: text/plain; format=flowed; delsp=yes\n\nhar \nbour\n", u"harbour"},
        {"fixed part",
         "Content-Type: multipart/mixed; boundary=\"M\"\n\n--M\n"
         "Content-Type: text/plain\n\nline one \nline two\n--M--\n",
         u"line one \r\nline two"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fromSource(c.Source).BodyText().toStdString(), QString::fromUtf16(c.Text).toStdString())
            << c.Name;
}

TEST_F(MessageBodiesTest, SinglePartHTML)
{
    TMessage &message = fromSource("Content-Type: text/html; charset=utf-8\n\n"
                                   "<p>caf\xC3\xA9 <font face=\"Times\nNew Roman\">x</font></p>\n");
    // A font name folded by the sending mailer is whole again.
    EXPECT_EQ(message.BodyHTML(), QStringLiteral("<p>café <font face=\"TimesNew Roman\">x</font></p>"));
    EXPECT_EQ(message.BodyText(), QStringLiteral("café x"));
}

TEST_F(MessageBodiesTest, TextPartSearchGoesDownNestedMultiparts)
{
    TMessage &message = fromSource("Content-Type: multipart/mixed; boundary=\"M\"\n\n"
                                   "--M\nContent-Type: multipart/related; boundary=\"R\"\n\n"
                                   "--R\nContent-Type: text/enriched\n\n<bold>rich</bold>\n"
                                   "--R--\n"
                                   "--M\nContent-Type: application/pdf\nContent-Transfer-Encoding: base64\n\n"
                                   "JVBERi0=\n--M--\n");
    const int part = message.FindTextPart(-1);
    ASSERT_GE(part, 0);
    EXPECT_EQ(message.Msg().MessageParts()[part]->ContentType(), QStringLiteral("text/enriched"));
    EXPECT_EQ(message.BodyText(), QStringLiteral("<bold>rich</bold>"));
    EXPECT_EQ(message.BodyHTML(), QString());
}

TEST_F(MessageBodiesTest, HostileNestingIsBounded)
{
    // Thousands of nested multiparts: the source scan and the text-part search stay bounded.
    QByteArray source = "Content-Type: multipart/mixed; boundary=b0\n\n";
    const int depth = 5000;
    for (int i = 1; i < depth; ++i)
        source += "--b" + QByteArray::number(i - 1) + "\nContent-Type: multipart/mixed; boundary=b" +
                  QByteArray::number(i) + "\n\n";
    source += "--b" + QByteArray::number(depth - 1) +
              "\nContent-Type: text/plain\n\ndeep\xC2\xA0\xC2\xA0\xC2\xA0\xC2\xA0text\n";
    TMessage &message = fromSource(source);
    // Past the nesting limit the structure is unknown, so the line is left as it came.
    EXPECT_TRUE(message.Source().Items().contains("deep\xC2\xA0\xC2\xA0\xC2\xA0\xC2\xA0text"));
    EXPECT_TRUE(message.BodyText().contains(QStringLiteral("deep")));
}

TEST_F(MessageBodiesTest, HeadersOnlyMessageHasNoBodyText)
{
    TMessage &message = fromSource("Subject: only headers\nContent-Type: text/plain\n");
    EXPECT_FALSE(message.FullLoaded());
    EXPECT_EQ(message.BodyText(), QString());
}

TEST_F(MessageBodiesTest, ChosenCharsetDecodesAgain)
{
    TMessage &message = fromSource("Content-Type: text/plain; charset=iso-8859-1\n\n\xC3\xA4rger\n");
    EXPECT_EQ(message.BodyText(), QStringLiteral("Ã¤rger"));
    message.SetModified(false);
    message.SetCharSet(QStringLiteral("UTF-8"));
    EXPECT_TRUE(message.Modified());
    EXPECT_EQ(message.BodyText(), QStringLiteral("ärger"));
    EXPECT_EQ(message.CharSet(), QStringLiteral("UTF-8"));
}

TEST_F(MessageBodiesTest, Translations)
{
    TMessage &message = fromSource(alternative);
    EXPECT_FALSE(message.HasTranslation(QStringLiteral("de"), QStringLiteral("en")));
    message.PutTranslation(QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("first = one"));
    message.PutTranslation(QStringLiteral("DE"), QStringLiteral("EN"), QStringLiteral("HTML Miller"));
    EXPECT_EQ(message.Translations().size(), 1);
    EXPECT_TRUE(message.HasTranslation(QStringLiteral("de"), QStringLiteral("en")));
    EXPECT_EQ(message.BodyHTML(), QStringLiteral("HTML Miller"));
    EXPECT_EQ(message.BodyText(), QStringLiteral("HTML Miller"));
    message.CurrTranslationFrom.clear();
    message.CurrTranslationTo.clear();
    EXPECT_EQ(message.BodyHTML(), QStringLiteral("<html><body><p>HTML Müller</p></body></html>"));
    EXPECT_EQ(message.BodyText(), QStringLiteral("HTML Müller"));

    // A plain message shows a translation as its text only.
    TMessage &plain = fromSource("Content-Type: text/plain\n\nHallo\n");
    plain.PutTranslation(QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("Salut"));
    EXPECT_EQ(plain.BodyText(), QStringLiteral("Salut"));
    EXPECT_EQ(plain.BodyHTML(), QString());
}

QByteArray partBytes(TIdMessage &msg, int index)
{
    auto *text = dynamic_cast<TIdText *>(msg.MessageParts()[index]);
    return text ? NarrowToRawBytes(text->Body().join(QStringLiteral("\r\n"))) : QByteArray();
}

TEST_F(MessageBodiesTest, SettingHTMLBuildsTwoParts)
{
    const struct
    {
        const char *CharSet;
        QString HTML;
        const char *Transfer;
    } cases[] = {
        {"ISO-8859-1", QStringLiteral("<p>caf\u00e9</p>"), "8bit"},
        {"ISO-8859-1", QStringLiteral("<p>5 \u20ac</p>"), "quoted-printable"},
        {"", QStringLiteral("<p>5 \u20ac</p>"), "8bit"},
    };
    for (const auto &c : cases) {
        TMessage &message =
            fromSource(QByteArray("Subject: h\n") +
                       (*c.CharSet ? QByteArray("Content-Type: text/plain; charset=") + c.CharSet + "\n"
                                   : QByteArray()) +
                       "\nold\n");
        const QString charset = *c.CharSet ? QString::fromLatin1(c.CharSet) : QStringLiteral("UTF-8");
        message.SetModified(false);
        message.SetBodyHTML(c.HTML);
        EXPECT_TRUE(message.Modified());
        TIdMessage &msg = message.Msg();
        EXPECT_EQ(msg.ContentType(), QStringLiteral("multipart/alternative"));
        EXPECT_TRUE(msg.Body().isEmpty());
        ASSERT_EQ(msg.MessageParts().Count(), 2) << c.CharSet;
        const char *types[] = {"text/plain", "text/html"};
        for (int i = 0; i < 2; ++i) {
            TIdMessagePart *part = msg.MessageParts()[i];
            EXPECT_EQ(part->ContentType(), QLatin1String(types[i]));
            EXPECT_EQ(part->ContentTransfer(), QLatin1String(c.Transfer)) << c.CharSet;
            EXPECT_EQ(part->CharSet, charset);
        }
        EXPECT_EQ(partBytes(msg, 1), EncodeToCharSet(charset, c.HTML, '?'));
        // The plain part holds what the charset can of the text ("?" for the rest).
        const QString plain = QString(c.HTML).remove(QStringLiteral("<p>")).remove(QStringLiteral("</p>"));
        EXPECT_EQ(partBytes(msg, 0).trimmed(), EncodeToCharSet(charset, plain, '?'));
    }
}

TEST_F(MessageBodiesTest, SettingTextBuildsOneWrappedBody)
{
    TMessage &message = fromSource(alternative);
    QString text;
    for (int i = 0; i < 30; ++i)
        text += QStringLiteral("Grüße ");
    message.SetModified(false);
    message.SetBodyText(text.trimmed());
    TIdMessage &msg = message.Msg();
    EXPECT_EQ(msg.MessageParts().Count(), 0);
    EXPECT_EQ(msg.ContentType(), QStringLiteral("text/plain"));
    EXPECT_EQ(msg.CharSet, QStringLiteral("UTF-8"));
    ASSERT_GT(msg.Body().size(), 2);
    for (const QString &line : msg.Body()) {
        const QString decoded = DecodeFromCharSet(QStringLiteral("UTF-8"), NarrowToRawBytes(line));
        EXPECT_LE(decoded.size(), 78);
        EXPECT_FALSE(decoded.startsWith(u' '));
    }
    EXPECT_TRUE(message.Modified());
    EXPECT_EQ(message.BodyText(), text.trimmed());
    // 8-bit text declares its transfer encoding (a reply went out without one).
    EXPECT_EQ(msg.ContentTransferEncoding, QStringLiteral("8bit"));
    const QByteArray written = msg.SaveToBytes();
    EXPECT_TRUE(written.contains("\r\nMIME-Version: 1.0\r\n")) << written.constData();
    EXPECT_TRUE(written.contains("\r\nContent-Transfer-Encoding: 8bit\r\n")) << written.constData();
    EXPECT_TRUE(written.contains("Content-Type: text/plain; charset=UTF-8\r\n")) << written.constData();
    // Plain ASCII text needs none.
    message.SetBodyText(QStringLiteral("plain words"));
    EXPECT_EQ(msg.ContentTransferEncoding, QString());
}

} // namespace

namespace {

// Sources of every shape the body text meets. Each is read for its body text twice: by the
// text-only reading (no parse yet, attachments passed over) and after a whole parse; both must
// agree, also with lines ended by LF alone (no joined text to hand over as it is).
const char *const bodyShapes[] = {
    // multipart/alternative, quoted-printable, Latin-1
    "Subject: a\nMIME-Version: 1.0\nContent-Type: multipart/alternative; boundary=\"B\"\n\n--B\n"
    "Content-Type: text/plain; charset=iso-8859-1\nContent-Transfer-Encoding: quoted-printable\n\n"
    "M=FCller =\nsoft\n--B\nContent-Type: text/html; charset=iso-8859-1\n"
    "Content-Transfer-Encoding: quoted-printable\n\n<p>M=FCller</p>\n--B--\n",
    // base64 attachment before a base64 UTF-8 text part, folded Content-Type
    "Subject: b\nMIME-Version: 1.0\nContent-Type: multipart/mixed;\n\tboundary=\"M\"\n\n--M\n"
    "Content-Type: application/octet-stream; name=\"a.bin\"\nContent-Transfer-Encoding: base64\n"
    "Content-Disposition: attachment; filename=\"a.bin\"\n\nAAECAwQF\nBgcICQ==\n--M\n"
    "Content-Type: text/plain;\n charset=\"utf-8\"\nContent-Transfer-Encoding: "
    "base64\n\nR3LDvMOfZSwgV2VsdCDigqw=\n--M--\n",
    // charsets: KOI8-R 8bit, Windows-1252 high range, unknown charset with high bytes, us-ascii
    "Subject: c\nContent-Type: text/plain; charset=koi8-r\nContent-Transfer-Encoding: "
    "8bit\n\n\xf0\xd2\xc9\xd7\xc5\xd4\n",
    "Subject: d\nContent-Type: text/plain; charset=windows-1252\n\n\x80 \x93quoted\x94 \x9f\n",
    "Subject: e\nContent-Type: text/plain; charset=x-unknown\n\ncaf\xe9 \x80\n",
    "Subject: f\nContent-Type: text/plain; charset=us-ascii\n\nplain words only\n",
    "Subject: g\nContent-Type: text/plain; charset=utf-8\n\nbad \xc3 byte and good \xc3\xa9\n",
    // no body, headers only, HTML only
    "Subject: h\nFrom: a@example.org\n\n",
    "Subject: i\nFrom: a@example.org\n",
    "Subject: j\nContent-Type: text/html; charset=utf-8\n\n<html><body><b>Bold</b> <font "
    "face=\"A\nrial\">x</font></body></html>\n",
    // nested message/rfc822 holding its own multipart
    "Subject: k\nMIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"O\"\n\n--O\n"
    "Content-Type: text/plain\n\nouter text\n--O\nContent-Type: message/rfc822\n\n"
    "Subject: inner\nContent-Type: multipart/alternative; boundary=\"I\"\n\n--I\nContent-Type: text/plain\n\n"
    "inner text\n--I--\n--O--\n",
    // broken boundaries: never closed, trailing blanks, near misses, a part without its blank line
    "Subject: l\nMIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"X\"\n\n--X\n"
    "Content-Type: text/plain\n\nnot closed\n--Xy\n--X \n",
    "Subject: m\nMIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"Y\"\n\n--Y\n"
    "Content-Type: application/pdf\nContent-Transfer-Encoding: base64\n\nJVBERi0=\n--y\n"
    "Content-Type: text/plain\nhere without blank\n--Y--\n",
    // lone dots and dot pairs, in the text and inside a passed-over quoted-printable attachment
    "Subject: n\nMIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"D\"\n\n--D\n"
    "Content-Type: application/x-data\nContent-Transfer-Encoding: quoted-printable\n"
    "Content-Disposition: attachment\n\n.\n..\n--D\nContent-Type: text/plain\n\nfirst\n.\n..\nlast\n--D--\n",
    ".\n",
};

} // namespace

TEST_F(MessageBodiesTest, TextOnlyReadingMatchesTheWholeReader)
{
    for (const char *shape : bodyShapes) {
        for (const bool lfOnly : {false, true}) {
            const QByteArray source = lfOnly ? QByteArray(shape) : mailmodeltest::crlf(shape);
            TMessage *textOnly = list.AddNew();
            textOnly->SetSourceText(source);
            TMessage *whole = list.AddNew();
            whole->SetSourceText(source);
            whole->Msg();
            const QString text = textOnly->BodyText();
            EXPECT_FALSE(textOnly->HasMsg()) << shape;
            EXPECT_EQ(text, whole->BodyText()) << shape;
            EXPECT_EQ(textOnly->MainCharSet(), whole->MainCharSet()) << shape;
        }
    }
    // The table is not empty of text: most shapes give some.
    TMessage &nested = fromSource(bodyShapes[10]);
    EXPECT_EQ(nested.BodyText(), QStringLiteral("outer text"));
    TMessage &dots = fromSource(bodyShapes[13]);
    EXPECT_EQ(dots.BodyText(), QStringLiteral("first\r\n.\r\n..\r\nlast"));
}
