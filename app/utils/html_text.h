#pragma once

// Moving text between HTML and plain text: a quick test whether a text is HTML at all, the plain
// text a reader would see in an HTML text, and plain text made into HTML with its web and mail
// addresses linked. Plain string routines: safe on any thread (as far as the installed link
// wrapper is).

#include <QString>

#include <functional>

// True when the text holds one of a few telling HTML signs (closing tags of common elements,
// "<div>", "<br>" or a common entity); no parsing, so a plain text that mentions "<br>" counts.
bool LooksLikeHTML(const QString &text);

// The visible text of an HTML text: tags removed, style, script, head and hidden (display:none)
// elements dropped, white space collapsed, block elements and line-break elements as line breaks
// (CR LF), table cells separated by TAB, entities decoded. ie7Layout: line-break elements become
// non-breaking spaces (used when a canned response goes into a plain-text message).
QString ConvertHTMLToPlainText(const QString &html, bool ie7Layout = false);

// HTML for a plain text: "&", "<" and ">" escaped, line breaks as "<br>", and web and mail
// addresses linked; an address in angle brackets is linked without the brackets.
QString PlainTextToHTML(const QString &text);
// The same for the document-based conversion of stored texts; empty for an empty text.
QString TextToHTMLViaDocument(const QString &text);

// Start-up installs the link scanner of the tag text (before worker threads run): it wraps every
// web address and mail address of a text in a link element. Until then a simple built-in wrapper
// links "http://", "https://" and "www." addresses and mail addresses; null restores it.
using TLinkWrapper = std::function<QString(const QString &)>;
void SetURLLinkWrapper(TLinkWrapper wrapper);
