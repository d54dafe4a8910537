#pragma once

// Text helpers the line parser and the card reader and writer share; not for outside use.

#include <QString>
#include <QStringList>

// Split at CR LF, CR or LF.
QStringList VCardSplitLines(const QString &text);
// The logical lines of a card: blank lines dropped, folded lines and quoted-printable soft line
// breaks joined.
QStringList VCardUnfoldCard(const QString &text);

inline bool VCardIsBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}
