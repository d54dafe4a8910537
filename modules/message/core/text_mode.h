#pragma once

// The body conversions of the composer's switch between an HTML and a plain-text body, as texts.
// The signature is out of the body while it converts: the placeholder of compose_setup.h marks its
// place, and these functions keep the placeholder where the other body kind expects it. Plain
// functions over strings, any thread.

#include <QString>

namespace TextMode {

// The plain text of an HTML body from its text as the browser renders it (line breaks as LF or
// CR LF). Paragraph spacing is rendered as blank lines: every pair of breaks becomes one, and the
// zero-width spaces that keep empty paragraphs editable go. Signs: the identity signs, so a
// placeholder stands in the text; QuoteHeader: the line that opens the quote (empty: none). The
// result's line breaks are CR LF.
QString RenderedTextToPlain(const QString &Rendered, bool Signs, const QString &QuoteHeader);

// The inner HTML of an HTML body from a plain text (CR LF or LF breaks): one paragraph in the
// default font's inline style (Style) holding the text escaped, with its addresses linked. With
// Signs the placeholder becomes a paragraph of its own, where the signature block will go.
QString PlainToHTMLBody(const QString &Style, const QString &Text, bool Signs, const QString &QuoteHeader);

} // namespace TextMode
