#pragma once

// Header values with RFC 2047 encoded words: decoding any header into Unicode text, encoding
// header texts and address lists for sending, and the registry of header coders that convert
// between text and a named charset's bytes. The functions keep no state between calls.

#include <QByteArray>
#include <QString>

class TIdEMailAddressItem;
class TIdEMailAddressList;

// A header coder "class": its operations as plain functions. A missing operation behaves as the
// abstract base does (empty text, no bytes, cannot handle).
struct TIdHeaderCoder
{
    QString (*Decode)(const QString &ACharSet, const QByteArray &AData);
    QByteArray (*Encode)(const QString &ACharSet, const QString &AText);
    bool (*CanHandle)(const QString &ACharSet);
};
using TIdHeaderCoderClass = const TIdHeaderCoder *;

// The program's coder, working through the charset table; registered from the start.
extern const TIdHeaderCoder CharSetsHeaderCoder;

void AddHeaderCoder(TIdHeaderCoderClass ACoder);
void RemoveHeaderCoder(TIdHeaderCoderClass ACoder);
// The last registered coder that handles the charset, or none.
TIdHeaderCoderClass FindHeaderCoder(const QString &ACharSet);

// Always true: a charset no coder handles gives one character per byte.
bool CharSetBytesToText(const QString &ACharSet, const QByteArray &ABytes, QString &AText);
// False where the bytes are no text in the charset: invalid or cut sequences, or 8-bit bytes under
// a name no coder handles other than US-ASCII's (a coder other than the program's own is trusted).
bool CharSetBytesToTextExact(const QString &ACharSet, const QByteArray &ABytes, QString &AText);
// A charset no coder handles gives one byte per character, "?" above 255.
QByteArray TextToCharSetBytes(const QString &ACharSet, const QString &AText);

// Decodes every encoded word; a word whose data is no base64 (Q is read leniently) or whose bytes
// are no text in its charset (CharSetBytesToTextExact) stays as written. With nothing decoded and
// a default charset given, re-reads a raw 8-bit header in that charset.
QString DecodeEncodedWords(const QString &AHeader, const QString &ADefaultCharSet = QString());
// AEncoding is 'Q', 'B' or '8'. Runs of words that need encoding become encoded words of at most
// 75 characters, separated by single spaces where the header list may fold.
QString EncodeHeaderWords(const QString &AHeader, const QString &ASpecials, char AEncoding,
                          const QString &ACharSet);
// The item as "name <address>" with the name encoded or quoted; with AUseAddressAsName an item
// without name gets its address as name (the item is changed).
QString EncodeAddressItemText(TIdEMailAddressItem &AItem, char AEncoding, const QString &ACharSet,
                              bool AUseAddressAsName);
QString EncodeAddressListText(TIdEMailAddressList &AList, char AEncoding, const QString &ACharSet,
                              bool AUseAddressAsName);
