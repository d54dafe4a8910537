#include "app/tagtext/html_to_tag_text.h"

#include "app/core/xml_document.h"
#include "app/tagtext/text_tags.h"

#include <gumbo.h>

namespace {

// Stand-ins while the XHTML passes through the XML reader: the user's "&" (written "&amp;") and
// the editor's bare "&" markers. Noncharacters never occur in text a user typed or pasted.
constexpr QChar kUserAmpersand = QChar(0xFDD0);
constexpr QChar kEditorMarker = QChar(0xFDD1);

const QString kLineBreak = QStringLiteral("\r\n");

QString escapeText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'<')
            out += QLatin1String("&lt;");
        else if (c == u'>')
            out += QLatin1String("&gt;");
        else
            out += c;
    }
    return out;
}

QString wrap(const QString &inner, const char *open, const char *close)
{
    return QLatin1String(open) + inner + QLatin1String(close);
}

// Text inside a tag with one attribute, written so that any value reads back unchanged.
QString wrapWithAttribute(const QString &inner, const QString &name, const QString &attribute,
                          const QString &value)
{
    // The quoting also turns ">" into an entity. This matters because the tag reader ends a tag at
    // the first ">", even inside quotes.
    return u'<' + name + u' ' + attribute + u'=' + QuoteTagTextAttribute(value) + u'>' + inner + QLatin1String("</") +
           name + u'>';
}

// Rewrites the rgb() form as "#RRGGBB" and returns every other notation as it came. For example
// "rgb(255, 0, 16)" becomes "#FF0010". Parts are clamped to 0..255, so 300 counts as 255, and a
// missing part counts as 0.
QString cssColor(const QString &value)
{
    if (!value.startsWith(QLatin1String("rgb("), Qt::CaseInsensitive))
        return value;
    QString inner = value.mid(4);
    // Without a closing bracket the whole rest is taken as the list of parts.
    inner.truncate(inner.indexOf(u')') < 0 ? inner.size() : inner.indexOf(u')'));
    const QStringList parts = inner.split(u',');
    QString hex = QStringLiteral("#");
    for (int i = 0; i < 3; ++i) {
        const int v = i < parts.size() ? std::clamp(parts[i].trimmed().toInt(), 0, 255) : 0;
        hex += QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper();
    }
    return hex;
}

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// --- XHTML of the editor ---

QString convertXml(TXMLNode *node, bool noColors)
{
    if (node->Kind() == TXMLNodeKind::Text || node->Kind() == TXMLNodeKind::CData)
        return escapeText(node->Value());
    if (node->Kind() != TXMLNodeKind::Element)
        return QString();
    QString result;
    if (node->HasChildNodes()) {
        TXMLNodeList *children = node->GetChildNodes();
        for (int i = 0; i < children->Count(); ++i)
            result += convertXml(children->GetNode(i), noColors);
    }
    const QString name = node->LocalName().toLower();
    if (name == QLatin1String("div") || name == QLatin1String("p")) {
        // The test runs on the plain text because a break may sit just before closing tags. A div
        // holding a bold "x" and a br gives a result ending in the closing bold tag, yet its line
        // is already ended and needs no second break. An empty div still gives one break, an empty
        // line.
        if (!TagTextToPlainText(result).endsWith(kLineBreak))
            result += kLineBreak;
        return result;
    }
    // Must come before the blank test below, which would return the empty content of a br and lose
    // the break.
    if (name == QLatin1String("br"))
        return kLineBreak + result;
    // Formatting around nothing but white space is dropped while the white space itself stays, so
    // no empty tags arise.
    if (isBlank(result))
        return result;
    static const struct
    {
        const char *name, *open, *close;
    } simple[] = {{"b", "<B>", "</B>"},    {"i", "<I>", "</I>"},    {"u", "<U>", "</U>"},    {"s", "<S>", "</S>"},
                  {"ol", "<OL>", "</OL>"}, {"ul", "<UL>", "</UL>"}, {"li", "<LI>", "</LI>"}};
    for (const auto &s : simple) {
        if (name == QLatin1String(s.name))
            return wrap(result, s.open, s.close);
    }
    // With noColors, font, fb and span fall through to the end and leave just their content; links
    // below are still converted.
    if (!noColors) {
        const QString color = node->GetAttribute(QStringLiteral("color"));
        if (name == QLatin1String("fb") && !color.isEmpty())
            return wrapWithAttribute(result, QStringLiteral("fb"), QStringLiteral("color"), color);
        // A color attribute takes precedence; the style is read when that attribute is missing or
        // empty.
        if (name == QLatin1String("font"))
            return color.isEmpty() ? CssStyleToTagText(result, node->GetAttribute(QStringLiteral("style")))
                                   : wrapWithAttribute(result, QStringLiteral("font"), QStringLiteral("color"), color);
        if (name == QLatin1String("span"))
            return CssStyleToTagText(result, node->GetAttribute(QStringLiteral("style")));
    }
    if (name == QLatin1String("a")) {
        const QString href = node->GetAttribute(QStringLiteral("href"));
        if (!href.isEmpty())
            return wrapWithAttribute(result, QStringLiteral("a"), QStringLiteral("href"), href);
    }
    return result;
}

// What an editor marker ("&" and what follows up to ";") stands for in tag text.
QString editorMarker(QStringView entity)
{
    if (entity == u"09")
        return QStringLiteral("\t");
    if (entity == u"20")
        return QStringLiteral(" ");
    // These two stay entities, because the result goes straight into finished tag text, where a
    // bare "<" could begin a tag.
    if (entity == u"lt" || entity == u"gt")
        return u'&' + entity.toString() + u';';
    if (entity == u"quot")
        return QStringLiteral("\"");
    if (entity == u"apos")
        return QStringLiteral("'");
    if (entity.startsWith(u'#')) {
        bool ok = false;
        const uint code = entity.startsWith(u"#x") || entity.startsWith(u"#X") ? entity.mid(2).toUInt(&ok, 16)
                                                                                : entity.mid(1).toUInt(&ok, 10);
        // Zero, surrogates and numbers beyond the Unicode range are refused, so "&#0;" stays as
        // typed. A valid code is escaped like other text: "&#60;" gives "&lt;", not a bare "<".
        if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF))
            return escapeText(QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1));
    }
    return QString();
}

// A single pass whose output is not read again. The user's "&" followed by "09;" therefore comes
// out as "&09;" and does not become a tab.
QString resolveMarkers(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == kUserAmpersand) {
            out += u'&';
        } else if (c == kEditorMarker) {
            // The marker may hold up to nine characters between "&" and ";", enough for
            // "&#x1F600;", which has seven. With no ";" at all, indexOf gives -1 and the "&" is
            // kept as text.
            const qsizetype semi = text.indexOf(u';', i + 1);
            const QString replaced = semi > i && semi - i <= 10 ? editorMarker(QStringView(text).mid(i + 1, semi - i - 1))
                                                               : QString();
            if (replaced.isEmpty()) {
                // The position does not move on here, so the characters after the "&" are copied
                // by the following rounds.
                out += u'&';
            } else {
                out += replaced;
                // Continues at the ";", which the loop's own increment then steps over.
                i = semi;
            }
        } else {
            out += c;
        }
    }
    return out;
}

// --- HTML ---

QString gumboAttribute(const GumboElement &element, const char *name)
{
    // A missing attribute and an empty one both read as an empty string, which the callers treat
    // alike. The text is copied, so it outlives the parser's tree.
    const GumboAttribute *attribute = gumbo_get_attribute(&element.attributes, name);
    return attribute ? QString::fromUtf8(attribute->value) : QString();
}

// Lines of source text are not lines of the page: white space runs show as one blank.
QString collapseWhiteSpace(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool blank = false;
    for (QChar c : text) {
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f') {
            blank = true;
            continue;
        }
        if (blank)
            out += u' ';
        blank = false;
        out += c;
    }
    if (blank)
        out += u' ';
    return out;
}

// Elements that start a new line in the page, so that their words do not run into the text
// before them.
bool startsLine(GumboTag tag)
{
    switch (tag) {
    case GUMBO_TAG_HR: case GUMBO_TAG_BR: case GUMBO_TAG_P: case GUMBO_TAG_DIV:
    case GUMBO_TAG_H1: case GUMBO_TAG_H2: case GUMBO_TAG_H3: case GUMBO_TAG_H4: case GUMBO_TAG_H5: case GUMBO_TAG_H6:
    case GUMBO_TAG_TABLE: case GUMBO_TAG_TR: case GUMBO_TAG_PRE: case GUMBO_TAG_BLOCKQUOTE: case GUMBO_TAG_DL:
    case GUMBO_TAG_DT: case GUMBO_TAG_DD: case GUMBO_TAG_ADDRESS: case GUMBO_TAG_SECTION: case GUMBO_TAG_ARTICLE:
    case GUMBO_TAG_HEADER: case GUMBO_TAG_FOOTER: case GUMBO_TAG_NAV: case GUMBO_TAG_ASIDE: case GUMBO_TAG_MAIN:
    case GUMBO_TAG_FIGURE: case GUMBO_TAG_FORM:
        return true;
    default:
        return false;
    }
}

// These elements are dropped together with everything inside them.
bool skipped(GumboTag tag)
{
    return tag == GUMBO_TAG_SCRIPT || tag == GUMBO_TAG_STYLE || tag == GUMBO_TAG_TEMPLATE ||
           tag == GUMBO_TAG_HEAD || tag == GUMBO_TAG_TITLE || tag == GUMBO_TAG_NOSCRIPT;
}

// Holds the state of one conversion while childText and convert call each other down the tree.
struct HtmlConverter
{
    bool noColors = false;
    // Number of open pre and textarea elements; above 0, line breaks and blanks are kept. A count,
    // not a flag, so that leaving an inner one does not end the mode of the outer one.
    int preDepth = 0;

    // The tag text of a node's children, with a line break before each child that starts a line.
    QString childText(const GumboVector &children)
    {
        QString text;
        for (unsigned i = 0; i < children.length; ++i) {
            const GumboNode *child = static_cast<const GumboNode *>(children.data[i]);
            // No break is added while the text is empty: a p that opens a div starts on the line
            // the div itself began, so nesting does not pile up empty lines.
            if (child->type == GUMBO_NODE_ELEMENT && startsLine(child->v.element.tag) && !text.isEmpty() &&
                !text.endsWith(kLineBreak))
                text += kLineBreak;
            text += convert(child);
        }
        return text;
    }

    QString convert(const GumboNode *node)
    {
        switch (node->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_CDATA:
        case GUMBO_NODE_WHITESPACE: {
            QString text = QString::fromUtf8(node->v.text.text);
            if (preDepth > 0) {
                // Pairs are reduced to LF first; otherwise the next step would turn CR LF into CR
                // CR LF.
                text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
                text.replace(u'\n', kLineBreak);
            } else {
                text = collapseWhiteSpace(text);
            }
            return escapeText(text);
        }
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE:
            break;
        default:
            return QString();
        }
        const GumboElement &element = node->v.element;
        if (skipped(element.tag))
            return QString();
        if (element.tag == GUMBO_TAG_BR)
            return QString(); // its line break comes from childText
        const bool pre = element.tag == GUMBO_TAG_PRE || element.tag == GUMBO_TAG_TEXTAREA;
        // Raised just for the children and lowered again right after, so that following siblings
        // have their white space collapsed as usual.
        preDepth += pre;
        QString inner = childText(element.children);
        preDepth -= pre;
        if (inner.isEmpty() || isBlank(TagTextToPlainText(inner)))
            return inner;
        switch (element.tag) {
        case GUMBO_TAG_B: case GUMBO_TAG_STRONG:
            return wrap(inner, "<B>", "</B>");
        case GUMBO_TAG_I: case GUMBO_TAG_EM:
            return wrap(inner, "<I>", "</I>");
        case GUMBO_TAG_U:
            return wrap(inner, "<U>", "</U>");
        case GUMBO_TAG_S: case GUMBO_TAG_STRIKE:
            return wrap(inner, "<S>", "</S>");
        case GUMBO_TAG_UL:
            return wrap(inner, "<UL>", "</UL>");
        case GUMBO_TAG_OL:
            return wrap(inner, "<OL>", "</OL>");
        case GUMBO_TAG_LI:
            return wrap(inner, "<LI>", "</LI>");
        case GUMBO_TAG_TD: case GUMBO_TAG_TH:
            // The blank keeps the words of neighbouring cells apart: cells "a" and "b" give "a b
            // ".
            return inner + u' ';
        case GUMBO_TAG_FONT: {
            if (noColors)
                return inner;
            const QString color = gumboAttribute(element, "color");
            if (!color.isEmpty())
                return wrapWithAttribute(inner, QStringLiteral("font"), QStringLiteral("color"), color);
            return CssStyleToTagText(inner, gumboAttribute(element, "style"));
        }
        case GUMBO_TAG_SPAN:
            return noColors ? inner : CssStyleToTagText(inner, gumboAttribute(element, "style"));
        case GUMBO_TAG_A: {
            const QString href = gumboAttribute(element, "href");
            return href.isEmpty() ? inner : wrapWithAttribute(inner, QStringLiteral("a"), QStringLiteral("href"), href);
        }
        case GUMBO_TAG_UNKNOWN: {
            // "fb" is not HTML; the parser keeps its name in the original tag.
            if (noColors)
                return inner;
            // A copy of the piece is narrowed from the whole source tag to its name. It points
            // into the UTF-8 source, which must still exist at this time.
            GumboStringPiece name = element.original_tag;
            gumbo_tag_from_original_text(&name);
            const QString color = gumboAttribute(element, "color");
            if (QString::fromUtf8(name.data, qsizetype(name.length)).toLower() == QLatin1String("fb") &&
                !color.isEmpty())
                return wrapWithAttribute(inner, QStringLiteral("fb"), QStringLiteral("color"), color);
            return inner;
        }
        default:
            return inner;
        }
    }
};

// Depth-first search for the first body element; nullptr when there is none. Other node kinds are
// turned away first, since their data holds no child list.
const GumboNode *findBody(const GumboNode *node)
{
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT)
        return nullptr;
    if (node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == GUMBO_TAG_BODY)
        return node;
    const GumboVector &children =
        node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        if (const GumboNode *body = findBody(static_cast<const GumboNode *>(children.data[i])))
            return body;
    }
    return nullptr;
}

} // namespace

// Each colour declaration wraps the result so far, so later ones lie outside. "color: red;
// background-color: rgb(0,0,255)" puts a font tag with "red" inside an fb tag with "#0000FF".
// Other properties, and declarations without a colon or value, are ignored.
QString CssStyleToTagText(const QString &Text, const QString &Style)
{
    QString result = Text;
    for (const QString &declaration : Style.split(u';')) {
        const qsizetype colon = declaration.indexOf(u':');
        if (colon < 0)
            continue;
        const QString name = declaration.left(colon).trimmed().toLower();
        const QString value = declaration.mid(colon + 1).trimmed();
        if (value.isEmpty())
            continue;
        if (name == QLatin1String("color"))
            result = wrapWithAttribute(result, QStringLiteral("font"), QStringLiteral("color"), cssColor(value));
        else if (name == QLatin1String("background-color"))
            result = wrapWithAttribute(result, QStringLiteral("fb"), QStringLiteral("color"), cssColor(value));
    }
    return result;
}

QString XhtmlToTagText(const QString &Html, bool NoColors)
{
    if (!Html.contains(u'<'))
        return Html;
    QString text = Html;
    // Line ends of the source carry no meaning; breaks in the result come from br, div and p.
    text.remove(u'\r');
    text.remove(u'\n');
    // The order of these replacements matters. "&nbsp;" and "&amp;" must be gone before each
    // remaining "&" becomes an editor marker. So "&amp;09;" ends as the text "&09;", while "&09;"
    // ends as a tab.
    text.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    text.replace(QLatin1String("&amp;"), QString(kUserAmpersand));
    text.replace(u'&', kEditorMarker);
    // An unclosed br would not be well-formed XML. Just the bare form without attributes is
    // matched, in upper or lower case.
    text.replace(QLatin1String("<br>"), QLatin1String("<br/>"), Qt::CaseInsensitive);
    TXMLDocument document;
    document.SetText(text);
    document.SetActive(true);
    QString result;
    if (TXMLNode *root = document.GetDocumentElement())
        result = convertXml(root, NoColors);
    result = resolveMarkers(NormalizeTagText(result));
    // Takes off the one break that the last div or p added: two divs "a" and "b" give "a", a break
    // and "b". Testing the raw end is enough here, because normalising writes final breaks after
    // all closing tags.
    if (result.endsWith(kLineBreak))
        result.chop(2);
    return result;
}

QString HtmlDomToTagText(const QString &Html, bool NoColors)
{
    if (Html.isEmpty())
        return QString();
    // Has to live until the conversion is done, as the parser's tree refers to this buffer.
    const QByteArray utf8 = Html.toUtf8();
    GumboOutput *output = gumbo_parse_with_options(&kGumboDefaultOptions, utf8.constData(), size_t(utf8.size()));
    if (!output)
        return QString();
    QString result;
    if (const GumboNode *body = findBody(output->document)) {
        HtmlConverter converter;
        converter.noColors = NoColors;
        result = converter.childText(body->v.element.children);
    }
    // The tree can go now: the result holds its own copy of the text.
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return result;
}
