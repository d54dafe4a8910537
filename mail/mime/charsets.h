#pragma once

// The 27 character sets of mail text: the table, name matching, and conversions between a
// charset's bytes and Unicode text. Conversions go through iconv, one converter per call, so all
// functions are safe on any thread.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

struct TCharSet
{
    const char *DisplayName;
    const char *MimeName;
    // The code page the row stood for in stored settings; 0 for the rows converted character by
    // character (GBK, TIS-620).
    int CodePage;
    // The iconv name of the conversion.
    const char *Converter;
};

inline constexpr int CharSetCount = 27;
extern const TCharSet CharSetTable[CharSetCount];

// ASCII letters and digits upper-cased, everything else dropped ("utf-8" gives "UTF8").
QString NormalizeCharSetName(const QString &AName);
// The table row whose MIME name normalizes alike, searched from the last row; -1 for none. A
// language tag after "*" (RFC 2231) is left out.
int CharSetIndex(const QString &AName);
// Whether the system's converter knows a charset the table lacks (Shift_JIS, EUC-JP, any IANA
// name or alias); the conversions below use it for such names, the table's own rows as they are.
bool SystemCanConvert(const QString &ACharSet);
// US-ASCII under any of its names ("us-ascii", "ANSI_X3.4-1968", "646" ...).
bool IsAsciiCharSetName(const QString &ACharSet);
// The MIME name of the row standing for a Windows code page ("utf-8" for 65001); empty for none.
QString CharSetOfCodePage(int CodePage);

// Whether the row's converter gives bytes 0x00-0x7F as the same code points (its ASCII needs no
// conversion).
bool AsciiIsItself(const TCharSet &ARow);
QString DecodeFromCharSet(const QString &ACharSet, const QByteArray &ABytes);
QString DecodeFromCharSetStr(const QString &ACharSet, const QString &AText);
// The text only when the bytes are whole characters of a charset the table or the system knows;
// plain ASCII passes under any name. False where DecodeFromCharSet would guess or put "?" and
// U+FFFD in.
bool DecodeFromCharSetExact(const QString &ACharSet, const QByteArray &ABytes, QString &AText);
// Characters the charset cannot hold become ADefaultChar and set ALossy; the charsets that hold
// every character (UTF-7, UTF-8, GB18030) never report loss.
QByteArray EncodeToCharSet(const QString &ACharSet, const QString &AText, char ADefaultChar,
                           bool *ALossy = nullptr);
QString EncodeToCharSetStr(const QString &ACharSet, const QString &AText);
bool CharSetCanEncode(const QString &ACharSet, const QString &AText);
// One "DisplayName|MimeName" line per row, in table order.
void ListCharSets(QStringList &AList);
// An entry of an encodings menu: the caption shown and the charset it sets.
struct TEncodingEntry
{
    QString Caption;
    QString Charset;
    bool Checked = false;
};
// One entry per line "display name|MIME name"; the one naming Current (in any case) is checked.
std::vector<TEncodingEntry> EncodingEntries(const QStringList &Lines, const QString &Current);

QByteArray NarrowToRawBytes(const QString &AText);
QString WidenRawBytes(const QByteArray &ABytes);
