#include "modules/message/core/editor_params.h"

#include "items/core/item_types.h"

#include <QStringDecoder>

namespace ComposerParams {

QList<QString> SplitStrictCommaText(const QString &Text)
{
    QList<QString> entries;
    const qsizetype n = Text.size();
    qsizetype i = 0;
    if (n == 0)
        return entries;
    while (true) {
        QString entry;
        if (i < n && Text.at(i) == u'"') {
            entry = ReadQuotedEntry(Text, i);
            while (i < n && Text.at(i) != u',')
                ++i;
        } else {
            const qsizetype start = i;
            while (i < n && Text.at(i) != u',')
                ++i;
            entry = Text.mid(start, i - start);
        }
        entries << entry;
        if (i >= n)
            break;
        ++i; // the comma
    }
    return entries;
}

TQuickReply ParseQuickReply(const QString &Params)
{
    TQuickReply result;
    const qsizetype at = Params.indexOf(QuickReplyMark);
    if (at < 0)
        return result;
    result.Present = true;
    for (const QString &entry : SplitStrictCommaText(Params.mid(at + QuickReplyMark.size()))) {
        const qsizetype eq = entry.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QString name = entry.left(eq);
        const QString value = entry.mid(eq + 1);
        if (name == u"Ident") {
            bool ok = false;
            const int ident = value.trimmed().toInt(&ok);
            result.Ident = ok ? ident : 0;
        } else if (name == u"Text") {
            result.Text = value;
        } else if (name == u"Files") {
            result.Files = value;
        } else if (name == u"CustomQuote") {
            result.CustomQuote = value;
        }
    }
    return result;
}

QString QuickReplyParams(const QList<QPair<QString, QString>> &Pairs)
{
    QStringList items;
    for (const auto &[name, value] : Pairs) {
        QString item = name + u'=' + value;
        bool quote = item.isEmpty();
        for (const QChar c : item)
            if (c <= QChar(u' ') || c == u',' || c == u'"') {
                quote = true;
                break;
            }
        if (quote)
            item = u'"' + item.replace(u'"', QLatin1String("\"\"")) + u'"';
        items << item;
    }
    return QuickReplyMark + items.join(u',');
}

namespace {

int hexValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// Length of the UTF-8 sequence a lead byte opens; 0 for a byte that cannot lead one.
int utf8SequenceLength(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

} // namespace

QString DecodeMailtoValue(const QString &Text)
{
    QString result;
    const qsizetype n = Text.size();
    qsizetype i = 0;
    auto escapeAt = [&](qsizetype k) -> int {
        if (k + 2 >= n || Text.at(k) != u'%')
            return -1;
        const int high = hexValue(Text.at(k + 1));
        const int low = hexValue(Text.at(k + 2));
        return high < 0 || low < 0 ? -1 : high * 16 + low;
    };
    while (i < n) {
        const int byte = escapeAt(i);
        if (byte < 0) {
            result += Text.at(i++);
            continue;
        }
        const int length = utf8SequenceLength(uchar(byte));
        if (length > 1) {
            QByteArray sequence(1, char(byte));
            for (int k = 1; k < length; ++k) {
                const int next = escapeAt(i + 3 * k);
                if (next < 0 || (next & 0xC0) != 0x80)
                    break;
                sequence += char(next);
            }
            if (sequence.size() == length) {
                QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
                const QString decoded = decoder(sequence);
                if (!decoder.hasError() && !decoded.contains(QChar::ReplacementCharacter)) {
                    result += decoded;
                    i += 3 * length;
                    continue;
                }
            }
        }
        result += QChar(ushort(byte));
        i += 3;
    }
    return result;
}

TMailto ParseMailto(const QString &Params)
{
    TMailto result;
    if (Params.isEmpty() || Params.startsWith(QLatin1String("$$$")))
        return result;
    result.Present = true;
    const qsizetype question = Params.indexOf(u'?');
    result.To = DecodeMailtoValue(question < 0 ? Params : Params.left(question));
    if (question < 0)
        return result;
    for (const QString &part : Params.mid(question + 1).split(u'&')) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QString key = part.left(eq).toLower();
        const QString value = DecodeMailtoValue(part.mid(eq + 1));
        if (key == u"cc")
            result.Cc = value;
        else if (key == u"bcc")
            result.Bcc = value;
        else if (key == u"subject")
            result.Subject = value;
        else if (key == u"body")
            result.Body = value;
        else if (key == u"attachmessages")
            result.AttachMessages = value;
    }
    return result;
}

QString OutsideMailtoTail(const QString &Params)
{
    // The quick-reply mark is searched anywhere in the text, so any "$$$" is refused.
    if (Params.contains(QLatin1String("$$$")))
        return QString();
    return Params;
}

} // namespace ComposerParams
