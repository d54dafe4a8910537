#pragma once

// HTML into tag text. Bold, italic, underline, strike-out, text and background colours, links,
// lists, paragraphs and line breaks are kept, everything else is dropped. Text of the HTML is
// always text in the result: its "<" and ">" become entities, and attribute values are quoted so
// that they cannot end a tag early. QtCore only.

#include <QString>

// The XHTML of the rich-text editor. A bare "&" is the editor's own marker: "&09;" stands for a tab
// and "&20;" for a blank it must keep; the user's own "&" arrives as "&amp;", so typed text such as
// "&09;", "%26" or "%20" comes out unchanged. Throws EXMLException when the XHTML is not
// well-formed.
QString XhtmlToTagText(const QString &Html, bool NoColors = false);
// Arbitrary HTML (pasted text, canned responses, message bodies). A parser only: no scripts run and
// nothing is fetched. Never throws; unreadable input gives what could be read.
QString HtmlDomToTagText(const QString &Html, bool NoColors = false);
// Text wrapped in the "font" and "fb" tags of the colours of a CSS declaration list.
QString CssStyleToTagText(const QString &Text, const QString &Style);
