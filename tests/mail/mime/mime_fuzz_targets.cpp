/*
 * Feeds arbitrary bytes to the mail coders, parsers and readers and stops the process when a
 * result breaks a rule that must hold for the input. A caller turns a target name into a
 * MimeFuzzTarget with MimeFuzzTargetByName, then passes it with the bytes to RunMimeFuzzInput.
 * Each case there builds its own objects, so no state is carried from one input to the next. Most
 * checks are round trips or bounds, because the right output for random bytes is not known
 * beforehand. Exceptions that a case names are accepted results; others pass to the caller.
 */
#include "mime_fuzz_targets.h"

#include "decode_reference.h"
#include "message_describe.h"

#include "mail/mime/coders.h"
#include "mail/mime/email_address.h"
#include "mail/mime/header_coder.h"
#include "mail/mime/imap4.h"
#include "mail/mime/imap4_utf7.h"
#include "mail/mime/message.h"
#include "mail/mime/pop3.h"
#include "mail/mime/smtp.h"

#include <QBuffer>

#include <cstdio>
#include <cstdlib>

namespace {

// Aborts instead of throwing, so the catch blocks in the cases below cannot swallow a broken rule.
// Unlike assert, it also works in builds that define NDEBUG.
void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "mime fuzz invariant broken: %s\n", what);
        std::abort();
    }
}

// Decoder needs DecodeBegin, Decode and DecodeEnd, called in that order on one object. The bytes
// are taken from the buffer only after DecodeEnd. An exception from the decoder passes through to
// the caller, which the BinHex case relies on.
template <class Decoder> QByteArray decodeAll(const QByteArray &data)
{
    Decoder decoder;
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QBuffer in;
    in.setData(data);
    in.open(QIODevice::ReadOnly);
    decoder.DecodeBegin(&out);
    decoder.Decode(in);
    decoder.DecodeEnd();
    return out.data();
}

// Empty data gives an empty text without a call to the encoder, so in a round trip the decoder
// must then turn an empty input into an empty output.
template <class Encoder> QByteArray encodeAll(Encoder &encoder, const QByteArray &data)
{
    return data.isEmpty() ? QByteArray() : encoder.EncodeData(data);
}

// Lines as the quoted-printable encoder sees them, each ended by CR LF.
QByteArray normalizedLines(const QByteArray &data)
{
    // For example, "a\rb\n\nc" becomes "a\r\nb\r\n\r\nc\r\n": a lone CR and a lone LF each end a
    // line, and the empty line stays. Empty data gives no lines at all.
    QByteArray out;
    qsizetype pos = 0;
    while (pos < data.size()) {
        qsizetype end = pos;
        while (end < data.size() && data[end] != '\r' && data[end] != '\n')
            ++end;
        // The line end is added even when the data stops without one, so "a" and "a\n" give the
        // same result.
        out += data.mid(pos, end - pos) + "\r\n";
        pos = end;
        // CR is tested before LF, so CR LF counts as one break, while LF CR counts as two and
        // leaves an empty line between them.
        if (pos < data.size() && data[pos] == '\r')
            ++pos;
        if (pos < data.size() && data[pos] == '\n')
            ++pos;
    }
    return out;
}

// Loads a source; a decoding failure is a defined result, and the parts read before it stay.
bool loadMessage(TIdMessage &msg, const QByteArray &data)
{
    QBuffer in;
    in.setData(data);
    in.open(QIODevice::ReadOnly);
    // Only Exception and its subclasses count as a failed load; anything else goes on to the
    // caller.
    try {
        msg.LoadFromStream(in);
        return true;
    } catch (const Exception &) {
        return false;
    }
}

// The first part can only have -1 as its parent, and later ones -1 or a smaller index. Following
// ParentPart upwards therefore always ends and cannot run in a circle.
void checkPartTree(TIdMessage &msg)
{
    const TIdMessageParts &parts = msg.MessageParts();
    for (int i = 0; i < parts.Count(); ++i)
        require(parts[i]->ParentPart >= -1 && parts[i]->ParentPart < i, "a part's container comes before it");
    require(msg.MIMEBoundary().Count() <= MaxMIMENesting, "boundary stack beyond its bound");
}

} // namespace

// The name must match exactly, case included. When it is unknown the result is false and ATarget
// keeps its old value.
bool MimeFuzzTargetByName(const QString &AName, MimeFuzzTarget &ATarget)
{
    static const struct
    {
        const char *name;
        MimeFuzzTarget target;
    } names[] = {
        {"base64", MimeFuzzTarget::Base64},
        {"base64_lines", MimeFuzzTarget::Base64Lines},
        {"uue", MimeFuzzTarget::UUE},
        {"xxe", MimeFuzzTarget::XXE},
        {"binhex", MimeFuzzTarget::BinHex},
        {"qp", MimeFuzzTarget::QuotedPrintable},
        {"addresses", MimeFuzzTarget::AddressList},
        {"words", MimeFuzzTarget::EncodedWords},
        {"message", MimeFuzzTarget::Message},
        {"message_roundtrip", MimeFuzzTarget::MessageRoundTrip},
        {"imap_reply", MimeFuzzTarget::IMAPReply},
        {"pop3_reply", MimeFuzzTarget::POP3Reply},
        {"smtp_reply", MimeFuzzTarget::SMTPReply},
    };
    for (const auto &entry : names)
        if (AName == QLatin1String(entry.name)) {
            ATarget = entry.target;
            return true;
        }
    return false;
}

// Returning normally means that the input broke no rule. A value without a case does nothing.
void RunMimeFuzzInput(MimeFuzzTarget ATarget, const QByteArray &AData)
{
    switch (ATarget) {
    case MimeFuzzTarget::Base64: {
        // The round trip starts from the decoded bytes, not from AData, since different base64
        // texts can stand for the same bytes. Four characters carry at most three bytes, so "TWFu"
        // gives "Man" and the output can't outgrow its input.
        const QByteArray decoded = decodeAll<TIdDecoderMIME>(AData);
        require(decoded.size() <= AData.size(), "base64 output longer than its input");
        TIdEncoderMIME encoder;
        require(decodeAll<TIdDecoderMIME>(encodeAll(encoder, decoded)) == decoded, "base64 round trip");
        break;
    }
    case MimeFuzzTarget::Base64Lines: {
        // Fed line by line, as the message reader feeds a part body.
        TIdDecoderMIMELineByLine decoder;
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        decoder.DecodeBegin(&out);
        // Splitting removes the LF but leaves a CR at the end of the line, so the decoder sees it.
        // Empty input still gives one empty line.
        for (const QByteArray &line : AData.split('\n'))
            decoder.DecodeData(line);
        decoder.DecodeEnd();
        require(out.data().size() <= AData.size() + 3, "line-by-line base64 output too long");
        break;
    }
    case MimeFuzzTarget::UUE: {
        const QByteArray decoded = decodeAll<TIdDecoderUUE>(AData);
        TIdEncoderUUE encoder;
        require(decodeAll<TIdDecoderUUE>(encodeAll(encoder, decoded)) == decoded, "UU round trip");
        break;
    }
    case MimeFuzzTarget::XXE: {
        const QByteArray decoded = decodeAll<TIdDecoderXXE>(AData);
        TIdEncoderXXE encoder;
        require(decodeAll<TIdDecoderXXE>(encodeAll(encoder, decoded)) == decoded, "XX round trip");
        break;
    }
    case MimeFuzzTarget::BinHex: {
        QByteArray decoded;
        try {
            decoded = decodeAll<TIdDecoderBinHex4>(AData);
        } catch (const EIdMissingColon &) {
            // With two or more colons in the input this exception is a wrong report and aborts;
            // with none or one it is the expected end of the case.
            require(AData.count(':') < 2, "missing colon reported for a block with two colons");
            break;
        }
        // Empty output is skipped here because EncodeData is called directly, without the empty
        // check in encodeAll.
        if (!decoded.isEmpty()) {
            TIdEncoderBinHex4 encoder;
            // The name has to be set before EncodeData, as BinHex data cannot be written without
            // one.
            encoder.FileName = QStringLiteral("fuzz.bin");
            require(decodeAll<TIdDecoderBinHex4>(encoder.EncodeData(decoded)) == decoded,
                    "BinHex round trip");
        }
        break;
    }
    case MimeFuzzTarget::QuotedPrintable: {
        // The result is dropped: this call only shows that arbitrary text can be decoded. After
        // it, AData serves as plain data to encode.
        decodeAll<TIdDecoderQuotedPrintable>(AData);
        TIdEncoderQuotedPrintable encoder;
        const QByteArray encoded = encodeAll(encoder, AData);
        // The split leaves the CR on each line, so 74 bytes are 73 characters plus CR.
        for (const QByteArray &line : encoded.split('\n'))
            require(line.size() <= 74, "quoted-printable line longer than 73 characters");
        // The encoder ends every line with CR LF, so "a\nb" must come back as "a\r\nb\r\n" rather
        // than as AData itself.
        require(decodeAll<TIdDecoderQuotedPrintable>(encoded) == normalizedLines(AData),
                "quoted-printable round trip");
        break;
    }
    case MimeFuzzTarget::AddressList: {
        TIdEMailAddressList list;
        list.SetEMailAddresses(QString::fromUtf8(AData));
        for (qsizetype i = 0; i < list.Count(); ++i) {
            TIdEMailAddressItem *item = list[i];
            // An address without "@" has nothing to split. With several, as in "a@b@c", the check
            // accepts a split at either sign, as long as joining gives the address back.
            if (item->Address.contains(u'@'))
                require(item->User() + u'@' + item->Domain() == item->Address, "user and domain split");
        }
        // Both results are dropped; the calls only have to cope with whatever the list was parsed
        // into.
        list.EMailAddresses();
        EncodeAddressListText(list, 'Q', QStringLiteral("UTF-8"), false);
        break;
    }
    case MimeFuzzTarget::EncodedWords: {
        const QString text = QString::fromUtf8(AData);
        const QString decoded = DecodeEncodedWords(text, QStringLiteral("windows-1251"));
        require(DecodeEncodedWords(text) == ReferenceDecodeEncodedWords(text, QString()),
                "one-pass decoding differs from the step-by-step decoding");
        const QString encoded = EncodeHeaderWords(decoded, QString(), 'B', QStringLiteral("UTF-8"));
        DecodeEncodedWords(encoded);
        break;
    }
    case MimeFuzzTarget::Message: {
        TIdMessage msg;
        // The result is ignored on purpose, because the parts read before a failure must form a
        // valid tree too.
        loadMessage(msg, AData);
        checkPartTree(msg);
        break;
    }
    case MimeFuzzTarget::MessageRoundTrip: {
        TIdMessage first;
        if (!loadMessage(first, AData))
            break;
        checkPartTree(first);
        // Set after the load and before the save, so it affects only how the first message is
        // written.
        first.ConvertPreamble = false;
        QByteArray saved;
        try {
            saved = first.SaveToBytes();
        } catch (const Exception &) {
            break; // a BinHex part without a file name cannot be written
        }
        TIdMessage second;
        if (!loadMessage(second, saved))
            break;
        checkPartTree(second);
        // A body of another media type that carried a boundary parameter is split the first time
        // only (the writer gives a boundary to messages with parts alone): it reads back as one
        // part, which is a defined result, not a loss.
        if (const TIdText *text = TextWrittenAsTheBody(first)) {
            require(second.MessageParts().Count() == 0 && second.Body() == text->Body(),
                    "a lone text part did not come back as the body");
            break;
        }
        // A header that never ended leaves the message without a body; written, it gets an empty
        // one, which a disposition "attachment" reads as one empty attachment: nothing was lost.
        if (first.MessageParts().Count() == 0 && first.Body().isEmpty() && second.MessageParts().Count() == 1)
            if (auto *attachment = dynamic_cast<TIdAttachment *>(second.MessageParts()[0])) {
                // The size is read while the stream is open, and the stream is closed before the
                // check.
                const bool empty = attachment->OpenLoadStream()->size() == 0;
                attachment->CloseLoadStream();
                require(empty, "an attachment came out of a message without a body");
                break;
            }
        // The part count is compared only for multipart and text types and for messages that had
        // parts. A message of type "application/pdf" without parts is not compared, as its body
        // may come back as a part.
        const QString type = ExtractHeaderItem(first.ContentType());
        if (type.startsWith(u"multipart/", Qt::CaseInsensitive) ||
            type.startsWith(u"text/", Qt::CaseInsensitive) || first.MessageParts().Count() > 0)
            require(second.MessageParts().Count() == first.MessageParts().Count(),
                    "part count changed by save and load");
        break;
    }
    case MimeFuzzTarget::IMAPReply: {
        // Latin-1 maps each byte to one character, so no byte is lost or replaced before parsing.
        const QStringList lines = QString::fromLatin1(AData).split(QLatin1Char('\n'));
        TIdReplyIMAP4 reply;
        try {
            reply.SetFormattedReply(lines);
            require(TIdReplyIMAP4::IsValidCode(reply.Code), "reply code outside the valid codes");
        } catch (const EIdReplyIMAP4Error &) {
        }
        // One client takes all the lines, so whatever it keeps from one line is still there when
        // the next is parsed.
        TIdIMAP4 client;
        for (const QString &line : lines) {
            client.ParseFetchResponse(line, QStringLiteral("FETCH"),
                                      {QStringLiteral("RFC822.SIZE"), QStringLiteral("RFC822.HEADER")});
            require(client.LineStruct().LiteralSize >= -1, "negative literal size");
            client.ParseFetchItems(line);
            SplitIMAPWords(line, true);
            const QString name = DecodeMailBoxName(line);
            // The trip starts with encoding, so it has to hold for any line: "&" becomes "&-" and
            // then "&" again.
            require(DecodeModifiedUTF7(EncodeModifiedUTF7(line)) == line, "modified UTF-7 round trip");
            // Only names reported as not unsafe are checked. "a/../b" has ".." as a whole
            // component and must be caught, while "a..b" may pass.
            if (!IsUnsafeMailBoxName(name, QLatin1Char('/')))
                require(!name.contains(QChar(0)) &&
                            !name.split(QLatin1Char('/')).contains(QLatin1String("..")),
                        "an unsafe mailbox name passed");
            for (const QString &word : line.split(QLatin1Char(' '))) {
                qint64 number = 0;
                // The 64-bit variable lets 4294967296, one above the limit, show up as too large
                // instead of wrapping to 0.
                if (ParseIMAPNumber(word, number, true))
                    require(number >= 0 && number <= 0xFFFFFFFFLL, "a number outside 32 bits");
            }
        }
        break;
    }
    case MimeFuzzTarget::POP3Reply: {
        const QList<QByteArray> lines = AData.split('\n');
        for (const QByteArray &line : lines) {
            TIdReplyPOP3 reply;
            try {
                reply.SetFormattedReply({line});
            } catch (const EIdPOP3ReplyException &) {
            }
        }
        for (const bool sizes : {false, true}) {
            // The try block is inside the loop, so an exception in the first run does not skip the
            // second.
            try {
                const QStringList values = POP3ValuesByNumber(lines, 50, sizes, QStringLiteral("UIDL"));
                // The length must follow the count of 50, however few lines the input holds.
                require(values.size() == 50, "a value list of another length than the count");
            } catch (const EIdPOP3Exception &) {
            }
        }
        break;
    }
    case MimeFuzzTarget::SMTPReply: {
        QList<QByteArray> lines = AData.split('\n');
        for (QByteArray &line : lines)
            if (line.endsWith('\r'))
                line.chop(1);
        TIdReplySMTP reply;
        try {
            reply.SetFormattedReply(lines);
            require(reply.NumericCode >= 0 && reply.NumericCode <= 999,
                    "a reply code of more than three digits");
            // In an accepted reply all lines share one code: "250-a" followed by "251 b" has to be
            // refused with an exception. toInt gives 0 for text that is not a number, so such a
            // line fits only code 0.
            for (const QByteArray &line : lines)
                require(line.left(3).toInt() == reply.NumericCode,
                        "a line with another code than the reply's");
        } catch (const EIdSMTPReply &) {
        }
        // Whatever the text, a scrubbed reply holds none of the secrets.
        TSecretScrubber secrets;
        // Both secrets are registered before Scrub runs. This part is reached whether the reply
        // above was accepted or refused.
        secrets.AddPassword(QStringLiteral("s3cret-pw"));
        secrets.Add(QStringLiteral("PASS pw"));
        const QString scrubbed = secrets.Scrub(QString::fromLatin1(AData));
        require(!scrubbed.contains(QLatin1String("s3cret-pw")) &&
                    !scrubbed.contains(QLatin1String("PASS pw")),
                "a secret survived the scrub");
        break;
    }
    }
}
