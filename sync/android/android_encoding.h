#pragma once

// The small text encodings every field of the Android sync uses on the wire, and the command
// template the desktop builds every command from.

#include "app/core/datetime.h"
#include "app/core/exception.h"

#include <QByteArray>
#include <QString>

// Characters below 32 other than TAB, LF and CR, and DEL, become a blank; every line break
// (CR LF, lone CR, lone LF) becomes CR LF. Writers pass every free-text field through it.
QString CleanXmlText(const QString &Text);
// Bytes of code 32 or less removed from both ends.
QByteArray TrimRaw(const QByteArray &Bytes);
// Every line break (CR LF, lone CR, lone LF) becomes CR LF; nothing else changes.
QString CrLfLines(const QString &Text);
QByteArray ToUtf8(const QString &Text);
QString FromUtf8(const QByteArray &Bytes);

// Red in the lowest byte, then green, then blue.
using TAnSColor = quint32;
// "red:green:blue" in decimal.
QString ColorToText(TAnSColor Color);
// The reverse of ColorToText; each part keeps its low 8 bits, a part that is no number is 0.
// Without two colons, or with an empty third part, the colour is 0.
TAnSColor TextToColor(const QString &Text);

// "yyyy-mm-dd hh:nn:ss" and its shorter forms; the separators are not looked at. Fewer than 10
// characters: 1 January 1900. A longer text (".zzz" milliseconds) keeps its time and
// milliseconds. An impossible date or time raises EConvertError.
TDateTime TextToDateTime(const QString &Text);
// The form TextToDateTime reads, to the second.
QString DateTimeToText(TDateTime Value);

// Decimal text; blanks around it are allowed, anything else that is no number gives Default.
qint64 AnSTextToInt(const QString &Text, qint64 Default = 0);

// The bare command: the XML declaration, "<command>", "  <type>T</type>", "  <id>I</id>",
// "</command>", joined by CR LF.
QString AnSCommandTemplate(int Type, int Id);
