#pragma once

// The stored form of an item's text values. Subjects, texts and field values are kept as tag text
// (the program's small markup: "&lt;" and "&gt;" are its only entities, a line break is a line-break
// character), never as HTML, so their plain text is read back with TagTextToPlainText.

#include <QString>

// Plain text as stored tag text with its web and mail addresses linked: "<" and ">" become entities,
// "&" and line breaks stay as they are. TagTextToPlainText of the result is the text again.
QString PlainTextToItemTagText(const QString &Text);
// False when the text is surely its own tag text (PlainTextToItemTagText gives it back
// unchanged); true when it may need markup.
bool PlainTextNeedsTagMarkup(QStringView Text);
