/*
 * Writes a rich-text document as one XHTML body in a single pass over its items.
 * DocumentToTagXhtml keeps track of paragraphs and lists, while runXhtml wraps each text item in
 * tags, using ownStyle for the style to show and escapeXml for the characters. Closing tags wait
 * in strings until the next paragraph or the end, so a paragraph's runs can follow one another
 * without looking ahead.
 */
#include "ui/common/tagedit/tag_edit_xhtml.h"

#include "ui/richtext/document/rv_document.h"

namespace {

// Text and attribute values share the escapes of the XML reader; text also carries the editor's
// markers for blanks and tabs. Attributes go in single quotes, so that a double quote in a target
// needs no entity (the tag-text writer quotes it).
QString escapeXml(const QString &Text, bool Attribute)
{
    QString out;
    out.reserve(Text.size() + 16);
    for (const QChar c : Text) {
        switch (c.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'\'':
            out += Attribute ? QLatin1String("&apos;") : QLatin1String("'");
            break;
        case u' ':
            out += Attribute ? QLatin1String(" ") : QLatin1String("&20;");
            break;
        case u'\t':
            out += Attribute ? QLatin1String("\t") : QLatin1String("&09;");
            break;
        // The line separator is a break inside a paragraph. An attribute cannot hold a br tag, so
        // there it becomes a blank.
        case 0x2028:
            out += Attribute ? QLatin1String(" ") : QLatin1String("<br/>");
            break;
        default:
            out += c;
        }
    }
    // The quotes are part of an attribute's result, so callers write the name and "=" only.
    return Attribute ? u'\'' + out + u'\'' : out;
}

QString escapeText(const QString &Text)
{
    return escapeXml(Text, false);
}

QString attribute(const QString &Value)
{
    return escapeXml(Value, true);
}

QString colorName(const QColor &Color)
{
    // HexRgb leaves out the alpha part, giving seven characters such as "#FF8000".
    return Color.name(QColor::HexRgb).toUpper();
}

// The style a run shows when not highlighted.
const TFontInfo &ownStyle(const TFontInfos &Styles, int StyleNo)
{
    // An unknown style number falls back to style 0, so the document must have at least one text
    // style.
    int no = StyleNo >= 0 && StyleNo < Styles.size() ? StyleNo : 0;
    // A style named with this prefix is replaced by the one in its NextStyleNo. One step is taken,
    // not a chain, and a bad number again gives style 0.
    if (Styles.at(no).StyleName.startsWith(QLatin1String("MS_"))) {
        const int next = Styles.at(no).NextStyleNo;
        no = next >= 0 && next < Styles.size() ? next : 0;
    }
    return Styles.at(no);
}

QString runXhtml(const TRVDocument &Doc, const TRVItem &Item)
{
    const TFontInfos &styles = Doc.Style().TextStyles;
    const TFontInfo &style = ownStyle(styles, Item.StyleNo);
    QString text = escapeText(Item.Text);
    if (text.isEmpty())
        return text;
    int bits = style.Style;
    // A link's underline belongs to its look, so it is not written as formatting; the text colour
    // of a link is left out below for the same reason.
    if (style.Jump)
        bits &= ~fsUnderline;
    // Each step wraps the result of the one before, which keeps the nesting valid: bold ends up
    // innermost and the link outermost.
    if (bits & fsBold)
        text = QLatin1String("<b>") + text + QLatin1String("</b>");
    if (bits & fsItalic)
        text = QLatin1String("<i>") + text + QLatin1String("</i>");
    if (bits & fsUnderline)
        text = QLatin1String("<u>") + text + QLatin1String("</u>");
    if (bits & fsStrikeOut)
        text = QLatin1String("<s>") + text + QLatin1String("</s>");
    QString css;
    // Style 0 is the default text, so only colours that differ from it are written. A background
    // is written for links too.
    if (!style.Jump && style.Color.isValid() && style.Color != styles.at(0).Color)
        css += QLatin1String("color: ") + colorName(style.Color) + u';';
    if (style.BackColor.isValid() && style.BackColor != styles.at(0).BackColor)
        css += QLatin1String("background-color: ") + colorName(style.BackColor) + u';';
    if (!css.isEmpty())
        text = QLatin1String("<span style=") + attribute(css) + u'>' + text + QLatin1String("</span>");
    // A link style without a target leaves just its formatted text.
    if (style.Jump && !Item.Tag.isEmpty())
        text = QLatin1String("<a href=") + attribute(Item.Tag) + u'>' + text + QLatin1String("</a>");
    return text;
}

} // namespace

QString DocumentToTagXhtml(const TRVDocument &Doc)
{
    QString out = QStringLiteral("<body>");
    QString listClose; // "</ul>" or "</ol>" while a list is open
    QString paraClose;
    int listNo = -1;
    for (const TRVItem &item : Doc.Items()) {
        if (item.NewPara) {
            // The paragraph closes before the list does, since an "li" must end inside its "ul" or
            // "ol".
            out += paraClose;
            const bool inList = item.ListNo >= 0;
            // Neighbouring paragraphs with the same list number share one list. Numbers 0, 0, 1,
            // -1 give a list of two items, a list of one and a plain paragraph.
            if (!inList || item.ListNo != listNo) {
                out += listClose;
                listClose.clear();
                listNo = -1;
            }
            if (inList && listNo < 0) {
                const auto &lists = Doc.Style().ListStyles;
                // The list's first level alone decides between numbers and bullets; an unknown
                // list or one without levels gets bullets.
                const bool numbered = item.ListNo < lists.size() && !lists.at(item.ListNo).Levels.isEmpty() &&
                                      lists.at(item.ListNo).Levels.first().HasNumbering();
                out += numbered ? QLatin1String("<ol>") : QLatin1String("<ul>");
                listClose = numbered ? QStringLiteral("</ol>") : QStringLiteral("</ul>");
                listNo = item.ListNo;
            }
            out += inList ? QLatin1String("<li>") : QLatin1String("<p>");
            paraClose = inList ? QStringLiteral("</li>") : QStringLiteral("</p>");
        }
        // An item of another kind writes nothing itself, but if it starts a paragraph the tags
        // above are still written.
        if (item.Kind == rvikText)
            out += runXhtml(Doc, item);
    }
    out += paraClose + listClose + QLatin1String("</body>");
    return out;
}
