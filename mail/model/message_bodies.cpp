// The bodies of a message: which part carries the text, which charset decodes it, the HTML and
// plain-text views with their translations, and rebuilding the body from new text.

#include "mail/model/message.h"

#include "mail/model/mail_utils.h"

#include "app/utils/html_text.h"
#include "mail/mime/charsets.h"
#include "mail/mime/flowed_text.h"
#include "mail/mime/header_list.h"

namespace {

QString mediaTypeOf(const QString &contentType)
{
    return ExtractHeaderItem(contentType).toLower();
}

// The containers findTextPart descends into when no HTML or plain text part exists anywhere in the
// message.
bool isContainer(const QString &media)
{
    return media == QLatin1String("multipart/alternative") || media == QLatin1String("multipart/mixed") ||
           media == QLatin1String("multipart/related");
}

QString defaultCharSet(const QString &charset)
{
    return charset.isEmpty() ? QStringLiteral("UTF-8") : charset;
}

// The reverse of the decoding path: characters the charset lacks become '?', and each byte is
// widened to one character, the form in which bodies are held. Only CRLF separates lines.
QStringList encodedBodyLines(const QString &charset, const QString &text)
{
    return WidenRawBytes(EncodeToCharSet(charset, text, '?')).split(QStringLiteral("\r\n"));
}

} // namespace

// A charset chosen by the user comes before the header. The header's answer is cached, but an
// empty one is looked up again on each call.
QString TMessage::HeaderCharSet()
{
    if (!FCharSet.isEmpty())
        return FCharSet;
    if (decoded().HeaderCharset.isEmpty())
        decoded().HeaderCharset = HeaderSubValue(headerText("Content-Type"), QStringLiteral("charset"));
    return decoded().HeaderCharset;
}

QString TMessage::MainCharSet()
{
    if (!FCharSet.isEmpty())
        return FCharSet;
    // Uses the charset deriveBodyText noted from its text-only reading, which saves a full parse.
    // A current parse takes precedence over that note.
    if (FTextOnlyCharSet && (!FMsg || FMsgStale))
        return *FTextOnlyCharSet;
    return mainCharSet(Msg());
}

// Tries the user's choice, the text part, the message header and finally the first part that names
// a charset. Empty means that none of them did.
QString TMessage::mainCharSet(TIdMessage &msg)
{
    if (!FCharSet.isEmpty())
        return FCharSet;
    TIdMessageParts &parts = msg.MessageParts();
    if (const int i = findTextPart(msg, -1); i >= 0 && !parts[i]->CharSet.isEmpty())
        return parts[i]->CharSet;
    if (const QString header = HeaderCharSet(); !header.isEmpty())
        return header;
    for (int i = 0; i < parts.Count(); ++i)
        if (!parts[i]->CharSet.isEmpty())
            return parts[i]->CharSet;
    return QString();
}

QString TMessage::CharSet()
{
    // Only a message whose header (or the user) names a charset reports one.
    const QString header = HeaderCharSet();
    return header.isEmpty() ? header : MainCharSet();
}

void TMessage::SetCharSet(const QString &Value)
{
    if (Value == FCharSet)
        return;
    FCharSet = Value;
    changed();
    FBodyText.clear();
    // The held plain text was decoded with the previous charset and has to be derived again.
    FBodyTextStale = true;
}

int TMessage::FindTextPart(int Parent)
{
    return findTextPart(Msg(), Parent);
}

// Returns the index of the part carrying the text. Parent -1 stands for the message itself; a
// result of -1 sends callers to the message body, which may also be empty.
int TMessage::findTextPart(TIdMessage &msg, int Parent)
{
    TIdMessageParts &parts = msg.MessageParts();
    if (Parent >= parts.Count())
        return -1;
    const QString media = mediaTypeOf(Parent < 0 ? msg.ContentType() : parts[Parent]->ContentType());
    if (media.startsWith(QLatin1String("text"))) {
        if (Parent >= 0)
            return Parent;
        if (!msg.Body().isEmpty())
            return -1;
    }
    // The wanted type is the outer loop, so HTML wins wherever it stands: for [text/plain,
    // text/html] the result is 1. The position in the tree does not matter here.
    for (const char *wanted : {"text/html", "text/plain"})
        for (int i = 0; i < parts.Count(); ++i)
            if (parts[i]->PartType() == mcptText &&
                mediaTypeOf(parts[i]->ContentType()) == QLatin1String(wanted))
                return i;
    for (int i = 0; i < parts.Count(); ++i) {
        // Only parts below Parent, so the search goes down the tree (its depth is bounded by the
        // reader's nesting limit).
        if (parts[i]->ParentPart != Parent || i == Parent || parts[i]->PartType() != mcptText)
            continue;
        const QString partMedia = mediaTypeOf(parts[i]->ContentType());
        if (partMedia.startsWith(QLatin1String("text")))
            return i;
        // Requiring a higher index at each level makes the recursion end even if parent links form
        // a circle.
        if (isContainer(partMedia) && i > Parent)
            if (const int found = findTextPart(msg, i); found >= 0)
                return found;
    }
    return -1;
}

QString TMessage::DecodedText()
{
    return decodedText(Msg());
}

QString TMessage::decodedText(TIdMessage &msg)
{
    const int i = findTextPart(msg, -1);
    if (i < 0) {
        const QString decoded =
            DecodeFromCharSet(mainCharSet(msg), NarrowToRawBytes(msg.Body().join(QStringLiteral("\r\n"))));
        bool delSp = false;
        return IsFlowedContentType(msg.ContentType(), delSp) ? DecodeFlowedText(decoded, delSp) : decoded;
    }
    auto *text = dynamic_cast<TIdText *>(msg.MessageParts()[i]);
    if (!text)
        return QString();
    // The part's own charset is tried before mainCharSet, but a charset set by the user overrides
    // both.
    QString charset = FCharSet;
    if (charset.isEmpty())
        charset = text->CharSet;
    if (charset.isEmpty())
        charset = mainCharSet(msg);
    const QString decoded =
        DecodeFromCharSet(charset, NarrowToRawBytes(text->Body().join(QStringLiteral("\r\n"))));
    // Soft line breaks are the sender's wrapping, not the writer's: the reader sees paragraphs.
    const bool plain = mediaTypeOf(text->ContentType()) == QLatin1String("text/plain");
    return text->Flowed && plain ? DecodeFlowedText(decoded, text->DelSp) : decoded;
}

// Entries have the form "en_de=text", and only what stands before the first '=' is compared,
// ignoring case. An entry without '=' is compared whole.
int TMessage::translationIndex(const QString &Name) const
{
    for (qsizetype i = 0; i < FTranslations.size(); ++i) {
        const QString &entry = FTranslations[i];
        const qsizetype eq = entry.indexOf(u'=');
        if (QStringView(entry).left(eq < 0 ? entry.size() : eq).compare(Name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

// Null when no language pair is selected or no translation is held for it. The pointer leads into
// FTranslations and must not be kept across PutTranslation, which changes that list.
const QString *TMessage::currentTranslation() const
{
    if (CurrTranslationFrom.isEmpty() && CurrTranslationTo.isEmpty())
        return nullptr;
    const int i = translationIndex(CurrTranslationFrom + u'_' + CurrTranslationTo);
    return i < 0 ? nullptr : &FTranslations[i];
}

static QString translationText(const QString &entry)
{
    // Cuts at the first '=' only, so the translated text may contain more of them.
    return entry.mid(entry.indexOf(u'=') + 1);
}

QString TMessage::BodyHTML()
{
    return bodyHTML(Msg());
}

// An empty result tells callers that the message has no HTML. The type is checked before the
// translation, so a translated plain-text message still yields nothing here.
QString TMessage::bodyHTML(TIdMessage &msg)
{
    const int i = findTextPart(msg, -1);
    const QString contentType = i < 0 ? msg.ContentType() : msg.MessageParts()[i]->ContentType();
    if (!contentType.contains(QLatin1String("html"), Qt::CaseInsensitive))
        return QString();
    if (const QString *entry = currentTranslation())
        return translationText(*entry);
    return JoinFontFaceValues(decodedText(msg).trimmed());
}

void TMessage::deriveBodyText()
{
    // FBodyText is left untouched when there is nothing to derive it from: the message is not
    // fully loaded, or it has neither a source nor a parse with headers.
    if (!FullLoaded() || (Source().IsEmpty() && !(FMsg && !FMsg->Headers().isEmpty())))
        return;
    // Without a current parse, the text needs no attachment content: a reading that skips it
    // (decoding every attachment was a good part of the cost here) and is not kept as the message's
    // parse, which callers of Msg() expect whole.
    std::unique_ptr<TIdMessage> textOnly;
    if (!Source().IsEmpty() && (!FMsg || FMsgStale)) {
        textOnly = std::make_unique<TIdMessage>();
        textOnly->TextPartsOnly = true;
        textOnly->LoadFromBytes(readerBytes());
    }
    TIdMessage &msg = textOnly ? *textOnly : Msg();
    // Noted for MainCharSet, since this parse is thrown away at the end. With a charset set by the
    // user the note would only repeat that choice.
    if (textOnly && FCharSet.isEmpty())
        FTextOnlyCharSet = mainCharSet(msg);
    const QString html = bodyHTML(msg);
    FBodyText = html.isEmpty() ? decodedText(msg).trimmed() : ConvertHTMLToPlainText(html).trimmed();
}

QString TMessage::BodyText()
{
    if (const QString *entry = currentTranslation())
        return translationText(*entry);
    return storedBodyText();
}

// Replaces the whole structure with a single text/plain body; existing parts, attachments among
// them, are removed from the parse.
void TMessage::SetBodyText(const QString &Value)
{
    TIdMessage &msg = Msg();
    msg.MessageParts().Clear();
    msg.SetContentType(QStringLiteral("text/plain"));
    const QString charset = defaultCharSet(CharSet());
    msg.CharSet = charset;
    msg.Body() = encodedBodyLines(charset, WrapTextLines(Value, false, 78));
    // The body is raw bytes now: 8-bit text says so, as MIME, wherever the message goes.
    msg.ContentTransferEncoding.clear();
    msg.PrepareTransferEncodings(true);
    // The held plain text follows the new body at once, not only after the next store.
    FBodyText = Value.trimmed();
    FMsgAuthored = true;
    MarkChangedHere();
}

void TMessage::SetBodyHTML(const QString &Value)
{
    TIdMessage &msg = Msg();
    msg.ClearBody();
    msg.SetContentType(QStringLiteral("multipart/alternative"));
    const QString charset = defaultCharSet(CharSet());
    bool lossy = false;
    const QByteArray encoded = EncodeToCharSet(charset, Value, '?', &lossy);
    // 8bit is chosen only when the HTML survives the charset unharmed: nothing replaced by '?' and
    // decoding gives back the same text. A euro sign in ISO-8859-1 fails this test, so both parts
    // are marked quoted-printable.
    const QString transfer = !lossy && DecodeFromCharSet(charset, encoded) == Value
                                 ? QStringLiteral("8bit")
                                 : QStringLiteral("quoted-printable");
    const auto addPart = [&](const char *media, const QString &text) {
        TIdText *part = msg.MessageParts().Add<TIdText>();
        part->SetContentType(QLatin1String(media));
        part->SetContentTransfer(transfer);
        part->CharSet = charset;
        part->Body() = encodedBodyLines(charset, text);
    };
    const QString plain = ConvertHTMLToPlainText(Value);
    // The order matters: in multipart/alternative the later part is the preferred one, so HTML has
    // to follow the plain text.
    addPart("text/plain", WrapTextLines(plain, false, 78));
    addPart("text/html", WrapTextLines(Value, true, 78));
    FBodyText = plain.trimmed();
    FMsgAuthored = true;
    MarkChangedHere();
}

void TMessage::PutTranslation(const QString &AFrom, const QString &ATo, const QString &AText)
{
    const QString name = AFrom + u'_' + ATo;
    // Keeps one entry per language pair. The pair also becomes the current one, so BodyText
    // returns this translation from now on.
    if (const int i = translationIndex(name); i >= 0)
        FTranslations.removeAt(i);
    FTranslations += name + u'=' + AText;
    CurrTranslationFrom = AFrom;
    CurrTranslationTo = ATo;
}

bool TMessage::HasTranslation(const QString &AFrom, const QString &ATo) const
{
    return translationIndex(AFrom + u'_' + ATo) >= 0;
}
