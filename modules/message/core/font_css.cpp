/*
 * Turns a font setting into one run of inline CSS declarations. FontToCSSStyle builds the string
 * from left to right and takes its family list from CSSFontFamily; each optional part is appended
 * with its own closing semicolon, so the result can be extended or cut short between declarations.
 */
#include "modules/message/core/font_css.h"

#include "app/start/settings.h"

namespace ComposerFont {

namespace {
constexpr int FontCssBold = 1, FontCssItalic = 2, FontCssUnderline = 4, FontCssStrikeOut = 8;
}

QString CSSFontFamily(const QString &Name)
{
    const QString lower = Name.toLower();
    // Whole names are compared, so a longer name that merely begins with one of these falls
    // through to sans-serif.
    if (lower == u"georgia" || lower == u"garamond" || lower == u"times new roman")
        return lower + QStringLiteral(",serif");
    if (lower == u"serif" || lower == u"sans-serif")
        return lower;
    return lower + QStringLiteral(", sans-serif");
}

QString FontToCSSStyle(const TFontSetting &Font, quint32 WindowTextRGB)
{
    QString style = QStringLiteral("FONT-FAMILY:") + CSSFontFamily(Font.Name) +
                    QStringLiteral(";FONT-SIZE:") + QString::number(Font.Size) + QStringLiteral("pt;");
    // The stored colour has red in the lowest byte, CSS wants it first: 0x0000FF splits into red
    // FF, green 00, blue 00 and is written as #ff0000. The comparison rebuilds 0xRRGGBB because
    // WindowTextRGB is in that order.
    const quint32 bgr = quint32(Font.Color) & 0xFFFFFFu;
    const quint32 red = bgr & 0xFF, green = (bgr >> 8) & 0xFF, blue = (bgr >> 16) & 0xFF;
    if (((red << 16) | (green << 8) | blue) != (WindowTextRGB & 0xFFFFFFu))
        style += QStringLiteral("COLOR:#%1%2%3;")
                     .arg(red, 2, 16, QLatin1Char('0'))
                     .arg(green, 2, 16, QLatin1Char('0'))
                     .arg(blue, 2, 16, QLatin1Char('0'));
    if (Font.Style & FontCssItalic)
        style += QStringLiteral("FONT-STYLE:italic;");
    if (Font.Style & FontCssBold)
        style += QStringLiteral("FONT-WEIGHT:bold;");
    // Both decorations share one declaration, since a second TEXT-DECORATION would replace the
    // first.
    if (Font.Style & (FontCssStrikeOut | FontCssUnderline)) {
        style += QStringLiteral("TEXT-DECORATION:");
        if (Font.Style & FontCssStrikeOut)
            style += QStringLiteral("line-through");
        if (Font.Style & FontCssUnderline)
            style += QStringLiteral(" underline");
        style += u';';
    }
    return style;
}

} // namespace ComposerFont
