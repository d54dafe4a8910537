/*
 * Converts stored property values to text and dates, and hex text back to strings. HexToAnsiText
 * and HexToText share one test for the wide form and differ only in the encoding they return,
 * while StoreFileFromEntryID finds where the file name starts and leaves its decoding to
 * HexToText.
 */
#include "exchange/importexport/outlook/outlook_values.h"

#include "app/core/ansi.h"

namespace {

// Does no bounds check: Start + 2 * Count must not exceed the length of Hex. An odd last digit is
// dropped by the callers' division by two.
QByteArray HexBytes(const QString &Hex, int Start, int Count)
{
    QByteArray Out;
    Out.reserve(Count);
    for (int i = 0; i < Count; ++i)
        Out.append(char(HexDigitValue(Hex[Start + 2 * i]) * 16 + HexDigitValue(Hex[Start + 2 * i + 1])));
    return Out;
}

bool IsWideHex(const QString &Hex)
{
    return Hex.size() >= 4 && Hex.mid(2, 2) == QLatin1String("00");
}

QString WideHexToText(const QString &Hex)
{
    QString Out;
    for (int i = 0; i + 4 <= Hex.size(); i += 4) {
        const QByteArray B = HexBytes(Hex, i, 2);
        // Low byte first, so "4100" gives U+0041. The quint8 casts keep a byte of 0x80 or more
        // from sign-extending over the other half.
        Out.append(QChar(char16_t(quint8(B[0]) | (quint8(B[1]) << 8))));
    }
    return Out;
}

} // namespace

QString BinaryToHex(const QByteArray &Value)
{
    return QString::fromLatin1(Value.toHex().toUpper());
}

int HexDigitValue(QChar Digit)
{
    const char16_t c = Digit.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return 0;
}

QByteArray HexToAnsiText(const QString &Hex)
{
    if (IsWideHex(Hex))
        return ToAnsi(WideHexToText(Hex));
    return HexBytes(Hex, 0, int(Hex.size() / 2));
}

QString HexToText(const QString &Hex)
{
    if (IsWideHex(Hex))
        return WideHexToText(Hex);
    return FromAnsi(HexBytes(Hex, 0, int(Hex.size() / 2)));
}

QString PropTextValue(const QString &Value)
{
    if (Value.endsWith(QLatin1String("\r\n")))
        return Value.left(Value.size() - 2);
    return Value;
}

TDateTime PropTimeValue(const QDateTime &Utc)
{
    if (!Utc.isValid() || Utc.date().year() > 3000)
        return 0;
    return qrvl::QDateTimeToDateTime(Utc.toLocalTime());
}

QString StoreFileFromEntryID(const QString &Hex)
{
    // Starting eight digits from the end steps over a wide terminator and the zero high byte
    // before it. "0000612E70737400" matches at 0 and gives "a.pst".
    for (qsizetype i = Hex.size() - 8; i >= 0; i -= 2)
        if (Hex.mid(i, 4) == QLatin1String("0000")) {
            QString File = HexToText(Hex.mid(i + 4));
            while (File.endsWith(QChar(0)))
                File.chop(1);
            return File;
        }
    return {};
}
