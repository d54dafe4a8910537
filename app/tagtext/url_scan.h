#pragma once

// Recognising web addresses, e-mail addresses and item links in plain text: whether a list cell is
// clickable, which URL it opens, and wrapping the addresses of a text in tag-text links.

#include <QString>

// The trimmed text begins with a known scheme or "www."/"ftp.", or ends with ".com".
bool LooksLikeURL(const QString &Text);
// One address without blanks or ":", 5 to 200 characters, with a "." after the last "@".
bool LooksLikeEmail(const QString &Text);
// LooksLikeEmail of the part in angle brackets of "Name <address>", else of the whole text.
bool LooksLikeEmailWithName(const QString &Text);
// The URL to open for an address or e-mail address; empty for anything else.
QString AddressToURL(const QString &Text);
// Wraps each address of the text in an "a" tag. The text must hold no links yet: they would be
// wrapped again.
QString WrapURLsInLinks(const QString &Text);
