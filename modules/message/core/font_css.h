#pragma once

// Inline CSS for a font, written into every HTML body, signature and canned response the composer
// makes, so that the receiver's program shows the sender's default font. Plain functions, any
// thread.

#include <QString>

struct TFontSetting;

namespace ComposerFont {

// The font-family list for a face name: lower case, with a generic family behind it so a reader
// without the face still gets the right kind of letters.
QString CSSFontFamily(const QString &Name);

// "FONT-FAMILY:…;FONT-SIZE:<n>pt;" followed by the colour (only when it differs from
// WindowTextRGB, as 0xRRGGBB), italic, bold and the text decoration; no surrounding quotes.
// Font.Color is 0x00BBGGRR and Font.Style holds 1 bold, 2 italic, 4 underline, 8 strike-out.
QString FontToCSSStyle(const TFontSetting &Font, quint32 WindowTextRGB = 0x000000);

} // namespace ComposerFont
