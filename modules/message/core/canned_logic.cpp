#include "modules/message/core/canned_logic.h"

#include "modules/message/core/font_css.h"

#include "app/utils/html_text.h"

namespace CannedResponses {

QString ResponseTitle(const QString &Html)
{
    const QString text = ConvertHTMLToPlainText(Html).trimmed();
    qsizetype end = 0;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
        ++end;
    QString title = text.left(end).trimmed();
    if (title.size() > TitleLength)
        title = title.left(TitleLength) + QStringLiteral("...");
    return title;
}

QString PlainBodyAsResponse(const QString &Text, int FontSize, const QString &FontName)
{
    return QStringLiteral("<DIV style=\"COLOR:black;FONT-SIZE:") + QString::number(FontSize) +
           QStringLiteral("pt;FONT-FAMILY:") + ComposerFont::CSSFontFamily(FontName).toHtmlEscaped() +
           QStringLiteral("\">") + TextToHTMLViaDocument(Text) + QStringLiteral("</DIV>");
}

QString ResponseForHTMLBody(const QString &Html)
{
    qsizetype end = Html.size();
    while (end > 0 && Html[end - 1].unicode() <= 32)
        --end;
    return Html.left(end);
}

QString ResponseForPlainBody(const QString &Html)
{
    // Line breaks become blanks here as the reader of a plain message expects them: paragraphs
    // stay lines, the breaks inside one do not split it.
    QString text = ConvertHTMLToPlainText(Html, true);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

QString EmojiHTML(const QString &Name, const QString &Face)
{
    const qsizetype sep = Name.indexOf(u'_');
    if (sep < 0)
        return {};
    QString hex = Name.mid(sep + 1);
    if (hex.size() % 2 != 0)
        hex.prepend(u'0');
    bool ok = false;
    const uint code = hex.toUInt(&ok, 16);
    if (!ok || code == 0 || code > 0x10FFFF)
        return {};
    return QStringLiteral("<font face=\"") + Face.toHtmlEscaped() + QStringLiteral("\">&#") +
           QString::number(code) + QStringLiteral(";</font>");
}

} // namespace CannedResponses
