#include "app/utils/internet.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFileDevice>
#include <QIODevice>

namespace {

constexpr int Base64LineLength = 76;
constexpr int QuotedPrintableLineLength = 76;

QString builtInQuotedPrintableEncode(const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    QString out;
    QString line;
    auto flushLine = [&](bool hardBreak) {
        // Blanks at a line end would be lost in transport: code the last one.
        if (hardBreak && !line.isEmpty() && (line.back() == u' ' || line.back() == u'\t')) {
            const char c = char(line.back().unicode());
            line.chop(1);
            line += QStringLiteral("=%1%2").arg(QChar(hex[uchar(c) >> 4])).arg(QChar(hex[uchar(c) & 15]));
        }
        out += line;
        line.clear();
    };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar c = uchar(bytes.at(i));
        if (c == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n')
            continue; // the LF that follows ends the line
        if (c == '\n' || c == '\r') {
            flushLine(true);
            out += QStringLiteral("\r\n");
            continue;
        }
        QString token;
        if ((c >= 33 && c <= 126 && c != '=') || c == ' ' || c == '\t')
            token = QChar(c);
        else
            token = QStringLiteral("=%1%2").arg(QChar(hex[c >> 4])).arg(QChar(hex[c & 15]));
        if (line.size() + token.size() > QuotedPrintableLineLength - 1) {
            out += line + QStringLiteral("=\r\n");
            line.clear();
        }
        line += token;
    }
    flushLine(true);
    return out;
}

int hexValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - '0';
    if (c >= u'A' && c <= u'F')
        return c.unicode() - 'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c.unicode() - 'a' + 10;
    return -1;
}

QString builtInQuotedPrintableDecode(const QString &text)
{
    QByteArray bytes;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'=') {
            bytes += c.unicode() < 256 ? char(c.unicode()) : '?';
            continue;
        }
        // A soft line break, possibly after blanks some transports add.
        qsizetype j = i + 1;
        while (j < n && (text.at(j) == u' ' || text.at(j) == u'\t'))
            ++j;
        if (j < n && (text.at(j) == u'\r' || text.at(j) == u'\n')) {
            i = (text.at(j) == u'\r' && j + 1 < n && text.at(j + 1) == u'\n') ? j + 1 : j;
            continue;
        }
        if (i + 2 < n && hexValue(text.at(i + 1)) >= 0 && hexValue(text.at(i + 2)) >= 0) {
            bytes += char(hexValue(text.at(i + 1)) * 16 + hexValue(text.at(i + 2)));
            i += 2;
            continue;
        }
        bytes += '=';
    }
    return QString::fromUtf8(bytes);
}

TTextCoder &qpEncoder()
{
    static TTextCoder coder = builtInQuotedPrintableEncode;
    return coder;
}

TTextCoder &qpDecoder()
{
    static TTextCoder coder = builtInQuotedPrintableDecode;
    return coder;
}

} // namespace

QString SHA256Hex(const QString &text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        bytes[i] = text.at(i).unicode() < 128 ? char(text.at(i).unicode()) : '?';
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toUpper());
}

QString PercentEncodeURL(const QByteArray &utf8)
{
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(utf8.size() * 3);
    for (char ch : utf8) {
        const uchar c = uchar(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out += QChar(c);
        } else {
            out += u'%';
            out += QChar(hex[c >> 4]);
            out += QChar(hex[c & 15]);
        }
    }
    return out;
}

QString BytesToBase64(const QByteArray &bytes)
{
    const QByteArray encoded = bytes.toBase64();
    QString out;
    out.reserve(encoded.size() + encoded.size() / Base64LineLength * 2 + 2);
    for (qsizetype i = 0; i < encoded.size(); i += Base64LineLength) {
        const QByteArray line = encoded.mid(i, Base64LineLength);
        out += QString::fromLatin1(line);
        if (line.size() == Base64LineLength)
            out += QStringLiteral("\r\n");
    }
    return out;
}

QString StreamToBase64(QIODevice &stream)
{
    stream.seek(0);
    const QByteArray bytes = stream.readAll();
    stream.seek(0);
    return BytesToBase64(bytes);
}

void Base64ToStream(const QString &text, QIODevice &stream)
{
    QByteArray clean;
    clean.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' ||
            u == '/' || u == '=')
            clean += char(u);
    }
    EmptyStream(stream);
    stream.write(QByteArray::fromBase64(clean));
    stream.seek(0);
}

void EmptyStream(QIODevice &stream)
{
    if (auto *buffer = qobject_cast<QBuffer *>(&stream))
        buffer->buffer().clear();
    else if (auto *file = qobject_cast<QFileDevice *>(&stream))
        file->resize(0);
    stream.seek(0);
}

QString EncodeQuotedPrintable(const QString &text)
{
    return qpEncoder()(text);
}

QString DecodeQuotedPrintable(const QString &text)
{
    return qpDecoder()(text);
}

void SetQuotedPrintableCoders(TTextCoder encoder, TTextCoder decoder)
{
    qpEncoder() = encoder ? std::move(encoder) : TTextCoder(builtInQuotedPrintableEncode);
    qpDecoder() = decoder ? std::move(decoder) : TTextCoder(builtInQuotedPrintableDecode);
}
