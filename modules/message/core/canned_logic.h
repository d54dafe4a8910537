#pragma once

// What the canned responses and the composer's emoji palette decide without a display: a
// response's title, the HTML a plain-text body becomes when saved as a response, the text a
// response puts into a plain or HTML body, and the HTML of a palette emoji. Plain functions, any
// thread.

#include <QString>

namespace CannedResponses {

// The longest title a response gets from its text before "..." is appended.
inline constexpr int TitleLength = 27;

// The first line of the HTML's plain text, trimmed; cut to TitleLength characters and "..." when
// longer. Empty for a text without letters.
QString ResponseTitle(const QString &Html);

// A plain-text body as response HTML: one DIV in the default mail font (black, its size in points
// and its family list) holding the text escaped.
QString PlainBodyAsResponse(const QString &Text, int FontSize, const QString &FontName);

// A response's HTML as it goes into an HTML body: trailing blanks and control characters dropped.
QString ResponseForHTMLBody(const QString &Html);
// A response's HTML as it goes into a plain-text body: its plain text, lines joined by "\n".
QString ResponseForPlainBody(const QString &Html);

// The HTML that puts emoji Name ("NNNN_hhhh", the code point in hexadecimal after the first "_")
// into an HTML body in Face; empty when the name holds no code point.
QString EmojiHTML(const QString &Name, const QString &Face);

} // namespace CannedResponses
