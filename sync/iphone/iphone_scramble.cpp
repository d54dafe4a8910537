#include "sync/iphone/iphone_scramble.h"

#include "app/core/exception.h"

#include <QFile>

#include <array>

namespace {

struct TScrambleResource
{
    std::array<quint8, 128> Table{};
    QString CheckText;
    bool Loaded = false;
};

TScrambleResource loadScrambleResource()
{
    TScrambleResource resource;
    QFile file(QStringLiteral(":/phone/field_scramble.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return resource;
    QByteArray table;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith("check="))
            resource.CheckText = QString::fromUtf8(line.mid(6));
        else if (line.startsWith("table="))
            table += QByteArray::fromHex(line.mid(6));
    }
    if (table.size() != qsizetype(resource.Table.size()) || resource.CheckText.isEmpty())
        return resource;
    for (size_t i = 0; i < resource.Table.size(); ++i)
        resource.Table[i] = quint8(table.at(qsizetype(i)));
    resource.Loaded = true;
    return resource;
}

const TScrambleResource &scrambleResource()
{
    static const TScrambleResource loaded = loadScrambleResource();
    // Without the table nothing may go out: a field would travel in a form the phone cannot read.
    if (!loaded.Loaded)
        throw Exception(QStringLiteral("The phone sync's scramble table is missing"));
    return loaded;
}

QByteArray scrambleKeyBytes(const QString &Key)
{
    QByteArray key = Key.toUtf8();
    if (key.size() > iPSMaxKeyBytes)
        throw Exception(QStringLiteral("The master password is longer than %1 bytes").arg(iPSMaxKeyBytes));
    return key;
}

// XORs Data with the table and the key, walking both from their starting points; its own inverse.
QByteArray scrambleBytes(const QByteArray &Key, const QByteArray &Data)
{
    const auto &table = scrambleResource().Table;
    quint8 s = 0;
    for (char c : Key)
        s ^= quint8(c);
    size_t t = s % 128;
    qsizetype k = 0;
    QByteArray out(Data.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < Data.size(); ++i) {
        out[i] = char(quint8(Data.at(i)) ^ table[t] ^ quint8(Key.at(k)));
        t = (t + 1) % table.size();
        k = (k + 1) % Key.size();
    }
    return out;
}

} // namespace

QString ScrambleField(const QString &Key, const QString &Text)
{
    const QByteArray key = scrambleKeyBytes(Key);
    if (Text.isEmpty())
        return QString();
    if (key.isEmpty())
        throw Exception(QStringLiteral("No master password to scramble the password fields with"));
    return QString::fromLatin1(scrambleBytes(key, Text.toUtf8()).toHex().toUpper());
}

QString DescrambleField(const QString &Key, const QString &HexText)
{
    const QByteArray key = scrambleKeyBytes(Key);
    if (key.isEmpty())
        return QString();
    return QString::fromUtf8(scrambleBytes(key, HexTextToBytes(HexText)));
}

qint64 ParseHex(const QString &Text)
{
    QString text = Text.toUpper();
    if (text.endsWith(u'H'))
        text.chop(1);
    qint64 value = 0;
    for (const QChar c : text) {
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c.unicode() - u'0';
        else if (c >= u'A' && c <= u'F')
            digit = c.unicode() - u'A' + 10;
        else
            return 0;
        value = value * 16 + digit;
    }
    return value;
}

QByteArray HexTextToBytes(const QString &Text)
{
    QByteArray bytes;
    bytes.reserve((Text.size() + 1) / 2);
    for (qsizetype i = 0; i < Text.size(); i += 2)
        bytes.append(char(ParseHex(Text.mid(i, 2))));
    return bytes;
}

QString iPSCheckText()
{
    return scrambleResource().CheckText;
}
