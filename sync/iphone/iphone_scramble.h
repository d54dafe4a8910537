#pragma once

// The scramble of the password fields on their way to and from the phone app, keyed with the
// master password the user gives both sides. It hides the fields from a casual look at the
// traffic and proves both sides hold the same master password; it is no encryption. The table and
// the check text are the app's (resources/phone/field_scramble.txt, which the test client reads
// too).
//
// The phone walks the key with an 8-bit counter: a key over 255 UTF-8 bytes would scramble
// differently there, so both directions refuse one.

#include <QByteArray>
#include <QString>

// The longest key, in UTF-8 bytes, that both sides scramble alike.
inline constexpr int iPSMaxKeyBytes = 255;

// Two upper-case hex digits per UTF-8 byte of Text; empty for an empty Text. A key that is empty
// (while Text is not) or too long raises Exception: the field must never go out in clear.
QString ScrambleField(const QString &Key, const QString &Text);
// The text HexText scrambled with Key; empty for an empty key. A key too long raises Exception.
QString DescrambleField(const QString &Key, const QString &HexText);
// A hex number, upper or lower case, with one trailing H allowed; 0 when any other character is
// in it (and for an empty text).
qint64 ParseHex(const QString &Text);
// Byte n from the hex pair at 2n; an odd last character gives a byte of its own.
QByteArray HexTextToBytes(const QString &Text);
// The text the phone scrambles with its master password so that the PC can check the key.
QString iPSCheckText();
