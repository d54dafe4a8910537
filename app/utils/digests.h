#pragma once

// MD5 digests and the 64-bit ids taken from them (sync and import recognise records by content
// with these ids; the database digest of the data password is TextHashID), and the machine-bound
// cipher for logins and passwords that the settings file keeps.
//
// The stored-login cipher is RC4 under a key built from a value of this computer, written as
// upper-case hexadecimal text; a value written on one computer cannot be read on another. On Linux
// the value is the file-system serial of the volume that holds the program in portable mode (the
// same number Windows reports for FAT and NTFS volumes), else a hash of the machine id.

#include <QByteArray>
#include <QString>

// The 16 bytes of MD5.
QByteArray MD5Digest(const void *Buffer, int Length);
// The first 8 digest bytes as a little-endian signed integer.
qint64 BufferHashID(const void *Buffer, int Length);
// MD5 of the text's UTF-16 little-endian code units (no terminator).
QByteArray TextMD5(const QString &Text);
// 0 for the empty text.
qint64 TextHashID(const QString &Text);

// The machine key material of the stored-login cipher. Tests may replace it through the override.
quint32 LoginCipherKeySource();
extern quint32 (*LoginCipherKeySourceOverride)();

// RC4 in place; the same call enciphers and deciphers.
void RC4Crypt(const QByteArray &Key, void *Buffer, int Length);

int EncipherBytes(void *Buffer, int Length);
bool DecipherBytes(void *Buffer, int Length);
// The enciphered bytes as upper-case hexadecimal text (two digits a byte).
QByteArray EncipherText(const QByteArray &Bytes);
QString EncipherUnicodeText(const QString &Text);
// Non-hex digits read as 0 and an odd last digit is ignored; empty input gives the empty text.
QByteArray DecipherText(const QByteArray &Hex);
QString DecipherUnicodeText(const QString &Hex);
// A login and a password stored joined by "|": Login gets the part before the first "|" (the whole
// text when there is none), Password the part after it; without "|" Password is left as it was.
void DecipherLoginPair(const QByteArray &Hex, QByteArray &Login, QByteArray &Password);
void DecipherUnicodeLoginPair(const QString &Hex, QString &Login, QString &Password);
