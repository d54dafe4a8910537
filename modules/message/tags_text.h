#pragma once

// The text rules of the address token field, without widgets: how the field's Text turns into
// entries and back, how typed text is cleaned before it is cut, and how dropped text keeps the
// blanks, commas and semicolons of display names apart from the real separators.

#include <QString>
#include <QStringList>

// Commas inside double quotes become "%%comma%%" (the quotes stay), so that splitting at commas
// leaves quoted display names whole.
QString EscapeQuotedCommas(const QString &Text);
// Writing the field's Text: in e-mail mode split at every comma (", " counts as one), quoted
// commas kept, nothing trimmed, empty parts kept; in tags mode split at commas, trimmed, empty
// parts dropped.
QStringList TagsTextToEntries(const QString &Text, bool EMailMode);
// Reading the field's Text: e-mail mode joins with "," as the entries stand; tags mode gives the
// comma text.
QString TagsEntriesToText(const QStringList &Entries, bool EMailMode);
// Joined by ","; an entry holding a comma or a double quote is quoted, its quotes doubled.
QString TagsCommaText(const QStringList &Entries);
// Tags mode: whether writing Text would leave these entries as they are.
bool TagsTextMatchesEntries(const QString &Text, const QStringList &Entries);
// A pasted address list: split at commas; a part that begins with a double quote runs to its
// closing quote (quotes removed, doubled quotes made single) and what follows it up to the next
// comma is a part of its own.
QStringList SplitPastedAddresses(const QString &Text);
// Typed text before it is cut: commas and semicolons become blanks, double quotes go, runs of
// blanks become one.
QString CleanTypedTagsText(const QString &Text);
// Dropped text: blanks, commas and semicolons that belong to display names are masked so that only
// the separators after each address remain.
QString ProtectAddressText(const QString &Text);
QString UnprotectAddressText(const QString &Text);
