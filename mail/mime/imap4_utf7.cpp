#include "mail/mime/imap4_utf7.h"

#include <QList>

namespace {

const char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+,";

int alphabetIndex(QChar c)
{
    const ushort u = c.unicode();
    if (u >= 'A' && u <= 'Z')
        return u - 'A';
    if (u >= 'a' && u <= 'z')
        return u - 'a' + 26;
    if (u >= '0' && u <= '9')
        return u - '0' + 52;
    if (u == '+')
        return 62;
    if (u == ',')
        return 63;
    return -1;
}

bool standsForItself(QChar c)
{
    return c.unicode() >= 0x20 && c.unicode() <= 0x7E;
}

void encodeRun(const QList<ushort> &units, QString &out)
{
    out += QLatin1Char('&');
    quint32 bits = 0;
    int count = 0;
    for (const ushort unit : units) {
        bits = (bits << 16) | unit;
        count += 16;
        while (count >= 6) {
            count -= 6;
            out += QLatin1Char(Alphabet[(bits >> count) & 0x3F]);
        }
        bits &= (1u << count) - 1;
    }
    if (count > 0)
        out += QLatin1Char(Alphabet[(bits << (6 - count)) & 0x3F]);
    out += QLatin1Char('-');
}

} // namespace

QString EncodeModifiedUTF7(const QString &AText)
{
    QString out;
    QList<ushort> run;
    for (const QChar c : AText) {
        if (standsForItself(c)) {
            if (!run.isEmpty()) {
                encodeRun(run, out);
                run.clear();
            }
            out += c == QLatin1Char('&') ? QStringLiteral("&-") : QString(c);
        } else {
            run.append(c.unicode());
        }
    }
    if (!run.isEmpty())
        encodeRun(run, out);
    return out;
}

QString DecodeModifiedUTF7(const QString &AText)
{
    QString out;
    qsizetype i = 0;
    while (i < AText.size()) {
        const QChar c = AText.at(i);
        if (!standsForItself(c))
            throw EmUTF7Decode(QStringLiteral("Invalid character in modified UTF-7 text"));
        if (c != QLatin1Char('&')) {
            out += c;
            ++i;
            continue;
        }
        const qsizetype end = AText.indexOf(QLatin1Char('-'), i + 1);
        if (end < 0)
            throw EmUTF7Decode(QStringLiteral("Unterminated run in modified UTF-7 text"));
        if (end == i + 1) {
            out += QLatin1Char('&');
            i = end + 1;
            continue;
        }
        quint32 bits = 0;
        int count = 0;
        for (qsizetype k = i + 1; k < end; ++k) {
            const int value = alphabetIndex(AText.at(k));
            if (value < 0)
                throw EmUTF7Decode(QStringLiteral("Invalid character in a modified UTF-7 run"));
            bits = (bits << 6) | quint32(value);
            count += 6;
            if (count >= 16) {
                count -= 16;
                out += QChar(ushort((bits >> count) & 0xFFFF));
                bits &= (1u << count) - 1;
            }
        }
        // What is left must be fewer than 6 padding bits, all zero.
        if (count >= 6 || bits != 0)
            throw EmUTF7Decode(QStringLiteral("Bad length or left-over bits in a modified UTF-7 run"));
        i = end + 1;
    }
    return out;
}

QString EncodeMailBoxName(const QString &AName)
{
    try {
        return EncodeModifiedUTF7(AName);
    } catch (const EmUTF7Error &) {
        return AName;
    }
}

QString DecodeMailBoxName(const QString &AName)
{
    try {
        return DecodeModifiedUTF7(AName);
    } catch (const EmUTF7Error &) {
        return AName;
    }
}
