#pragma once

// Small value rules shared by the Outlook data-file import: binary values as hex text, stored
// strings decoded from hex, and the text and date clean-up of property values. QtCore only.

#include "app/core/datetime.h"

#include <QByteArray>
#include <QString>

// Two upper-case hex digits per byte, no separators.
QString BinaryToHex(const QByteArray &Value);
// 0..15 for 0-9, A-F, a-f; 0 for any other character.
int HexDigitValue(QChar Digit);
// A hex text holding a stored string: UTF-16 little-endian when its third and fourth digits are
// "00" (four digits a character, a short trailing group dropped), otherwise 8-bit (two digits a
// character). HexToAnsiText gives code-page bytes, HexToText UTF-16.
QByteArray HexToAnsiText(const QString &Hex);
QString HexToText(const QString &Hex);

// A text property value: one trailing CR LF pair dropped.
QString PropTextValue(const QString &Value);
// A time property value in UTC: local time, or 0 when its year is after 3000 (stored as "no date").
TDateTime PropTimeValue(const QDateTime &Utc);

// The data file a personal-folders store identifier (as hex text) carries at its end: the text after
// the last pair of zero bytes before the final four digits, decoded with HexToText, trailing NULs
// dropped; empty when no such pair exists.
QString StoreFileFromEntryID(const QString &Hex);
