#include "app/utils/html_text.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {

const QString LtMarker = QStringLiteral(" ^ &lt; ^ ");
const QString GtMarker = QStringLiteral(" ^ &gt; ^ ");

QString builtInLinkWrapper(const QString &text)
{
    static const QRegularExpression address(
        QStringLiteral(
            R"(((?:https?://|www\.)[^\s<>"]+)|([A-Za-z0-9._%+-]+@[A-Za-z0-9-]+(?:\.[A-Za-z0-9-]+)+))"),
        QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype done = 0;
    for (auto it = address.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString found = m.captured(0);
        // Sentence punctuation after an address is not part of it.
        while (!found.isEmpty() && QStringLiteral(".,;:!?)'").contains(found.back()))
            found.chop(1);
        const bool web = m.capturedLength(1) > 0;
        QString href = found;
        if (!web)
            href.prepend(QStringLiteral("mailto:"));
        else if (found.startsWith(QLatin1StringView("www."), Qt::CaseInsensitive))
            href.prepend(QStringLiteral("http://"));
        out += QStringView(text).mid(done, m.capturedStart(0) - done);
        out += QStringLiteral("<a href=\"%1\">%2</a>").arg(href, found);
        done = m.capturedStart(0) + found.size();
    }
    out += QStringView(text).mid(done);
    return out;
}

TLinkWrapper &linkWrapper()
{
    static TLinkWrapper wrapper = builtInLinkWrapper;
    return wrapper;
}

// --- rendering

const QHash<QString, char16_t> &namedEntities()
{
    static const QHash<QString, char16_t> table = [] {
        QHash<QString, char16_t> t{
            {"amp", u'&'},      {"lt", u'<'},       {"gt", u'>'},       {"quot", u'"'},
            {"apos", u'\''},    {"euro", 0x20AC},   {"ndash", 0x2013},  {"mdash", 0x2014},
            {"lsquo", 0x2018},  {"rsquo", 0x2019},  {"sbquo", 0x201A},  {"ldquo", 0x201C},
            {"rdquo", 0x201D},  {"bdquo", 0x201E},  {"hellip", 0x2026}, {"bull", 0x2022},
            {"trade", 0x2122},  {"dagger", 0x2020}, {"permil", 0x2030}, {"lsaquo", 0x2039},
            {"rsaquo", 0x203A}, {"thinsp", 0x2009}, {"ensp", 0x2002},   {"emsp", 0x2003},
            {"zwnj", 0x200C},   {"zwj", 0x200D},    {"OElig", 0x152},   {"oelig", 0x153},
            {"Scaron", 0x160},  {"scaron", 0x161},  {"Yuml", 0x178},    {"fnof", 0x192},
            {"circ", 0x2C6},    {"tilde", 0x2DC},   {"larr", 0x2190},   {"rarr", 0x2192},
            {"uarr", 0x2191},   {"darr", 0x2193},   {"minus", 0x2212},  {"infin", 0x221E},
        };
        // The Latin-1 names, in code order from U+00A0.
        static const char *const latin1[] = {
            "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",
            "copy",   "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn",
            "sup2",   "sup3",   "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",
            "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde",
            "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave",
            "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde",
            "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",
            "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
            "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",   "eth",
            "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
            "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};
        for (int i = 0; i < int(std::size(latin1)); ++i)
            t.insert(QString::fromLatin1(latin1[i]), char16_t(0xA0 + i));
        return t;
    }();
    return table;
}

// Decodes the character reference at text[pos] == '&'; returns the characters and moves pos past
// it, or returns "&" and moves one on when it is none.
QString decodeEntity(const QString &text, qsizetype &pos)
{
    // By hand rather than by a pattern: a mail body can hold millions of references, and each must
    // cost only its own few characters. The forms: "&#" and 1 to 7 decimal digits, "&#x" and 1 to
    // 6 hexadecimal digits, or a letter and 1 to 7 letters or digits; then an optional ";".
    const qsizetype n = text.size();
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    const auto isHex = [&](QChar c) {
        return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    };
    const auto isLetter = [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    const auto run = [&](qsizetype from, qsizetype most, auto accepts) {
        qsizetype end = from;
        while (end < n && end - from < most && accepts(text.at(end)))
            ++end;
        return end;
    };
    qsizetype end = -1;
    char32_t code = 0;
    bool ok = false;
    const qsizetype at = pos + 1;
    if (at < n && text.at(at) == u'#') {
        qsizetype digits = run(at + 1, 7, isDigit);
        if (digits > at + 1) {
            end = digits;
            code = char32_t(QStringView(text).mid(at + 1, end - at - 1).toUInt(&ok, 10));
        } else if (at + 1 < n && (text.at(at + 1) == u'x' || text.at(at + 1) == u'X') &&
                   (digits = run(at + 2, 6, isHex)) > at + 2) {
            end = digits;
            code = char32_t(QStringView(text).mid(at + 2, end - at - 2).toUInt(&ok, 16));
        }
        ok = ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
    } else if (at < n && isLetter(text.at(at))) {
        const qsizetype nameEnd = run(at + 1, 7, [&](QChar c) { return isLetter(c) || isDigit(c); });
        if (nameEnd > at + 1) {
            end = nameEnd;
            if (auto it = namedEntities().constFind(text.mid(at, end - at)); it != namedEntities().cend()) {
                code = *it;
                ok = true;
            }
        }
    }
    if (ok) {
        pos = end < n && text.at(end) == u';' ? end + 1 : end;
        return QString::fromUcs4(&code, 1);
    }
    ++pos;
    return QStringLiteral("&");
}

struct Tag
{
    QString name; // lower case
    bool closing = false;
    bool selfClosing = false;
    bool hidden = false; // inline style display:none
};

// Reads a tag starting at text[pos] == '<'; pos ends after its '>'.
Tag readTag(const QString &text, qsizetype &pos)
{
    Tag tag;
    const qsizetype n = text.size();
    qsizetype i = pos + 1;
    if (i < n && text.at(i) == u'/') {
        tag.closing = true;
        ++i;
    }
    const qsizetype nameStart = i;
    while (i < n && (text.at(i).isLetterOrNumber() || text.at(i) == u':' || text.at(i) == u'-'))
        ++i;
    tag.name = text.mid(nameStart, i - nameStart).toLower();
    const qsizetype attrStart = i;
    QChar quote;
    while (i < n) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'>') {
            break;
        }
        ++i;
    }
    const QString attrs = text.mid(attrStart, i - attrStart);
    tag.selfClosing = attrs.trimmed().endsWith(u'/');
    static const QRegularExpression hiddenStyle(
        QStringLiteral(R"(\bstyle\s*=\s*["']?[^"'>]*\bdisplay\s*:\s*none)"),
        QRegularExpression::CaseInsensitiveOption);
    // Only attributes naming "display" can hide the element; most tags have none.
    tag.hidden = attrs.contains(QLatin1StringView("display"), Qt::CaseInsensitive) &&
                 hiddenStyle.match(attrs).hasMatch();
    pos = i < n ? i + 1 : n;
    return tag;
}

bool isVoid(const QString &name)
{
    static const QSet<QString> names{"area",  "base", "br",   "col",   "embed",  "hr",    "img",
                                     "input", "link", "meta", "param", "source", "track", "wbr"};
    return names.contains(name);
}

// Elements whose content is never shown.
bool isSkipped(const QString &name)
{
    return name == u"style" || name == u"script" || name == u"head" || name == u"title" ||
           name == u"template";
}

// Line breaks around an element: 2 for paragraph-like blocks, 1 for other blocks, 0 inline.
int blockBreaks(const QString &name)
{
    static const QSet<QString> paragraphs{"p",          "h1",  "h2", "h3", "h4", "h5",   "h6",
                                          "blockquote", "pre", "ul", "ol", "dl", "table"};
    static const QSet<QString> blocks{"div",    "li",   "tr",       "dt",      "dd",      "hr",    "address",
                                      "center", "form", "fieldset", "section", "article", "aside", "header",
                                      "footer", "nav",  "main",     "figure",  "caption", "body",  "html"};
    return paragraphs.contains(name) ? 2 : blocks.contains(name) ? 1 : 0;
}

class Renderer
{
public:
    QString result() const { return out; }

    void text(QStringView chunk)
    {
        bool afterCR = false;
        const qsizetype n = chunk.size();
        for (qsizetype i = 0; i < n; ++i) {
            const QChar c = chunk[i];
            const bool crlf = afterCR && c == u'\n';
            afterCR = c == u'\r';
            if (preDepth == 0 && isCollapsed(c)) {
                pendingSpace = true;
                continue;
            }
            if (preDepth > 0 && (c == u'\r' || c == u'\n')) {
                if (!crlf)
                    lineBreak();
                continue;
            }
            flushBreaks();
            if (pendingSpace && !atLineStart())
                out += u' ';
            pendingSpace = false;
            // The characters up to the next one handled above go out as they are, in one piece.
            qsizetype end = i + 1;
            while (end < n &&
                   !(preDepth == 0 ? isCollapsed(chunk[end]) : chunk[end] == u'\r' || chunk[end] == u'\n'))
                ++end;
            out += chunk.mid(i, end - i);
            afterCR = false;
            i = end - 1;
        }
    }

    void literal(const QString &chunk) // decoded entities: no white-space collapsing
    {
        flushBreaks();
        if (pendingSpace && !atLineStart())
            out += u' ';
        pendingSpace = false;
        out += chunk;
    }

    void lineBreak()
    {
        flushBreaks();
        out += QStringLiteral("\r\n");
        pendingSpace = false;
    }

    void block(int breaks)
    {
        pendingBreaks = qMax(pendingBreaks, breaks);
        pendingSpace = false;
    }

    void cell(bool first)
    {
        if (!first) {
            flushBreaks();
            out += u'\t';
        }
        pendingSpace = false;
    }

    int preDepth = 0;

private:
    static bool isCollapsed(QChar c)
    {
        return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f';
    }

    bool atLineStart() const { return out.isEmpty() || out.endsWith(u'\n') || out.endsWith(u'\t'); }

    void flushBreaks()
    {
        if (pendingBreaks > 0 && !out.isEmpty()) {
            // Breaks already written count towards the ones a block asks for.
            int have = 0;
            for (qsizetype i = out.size(); i >= 2 && out.at(i - 1) == u'\n' && out.at(i - 2) == u'\r'; i -= 2)
                ++have;
            for (int k = have; k < pendingBreaks; ++k)
                out += QStringLiteral("\r\n");
        }
        pendingBreaks = 0;
    }

    QString out;
    int pendingBreaks = 0;
    bool pendingSpace = false;
};

} // namespace

bool LooksLikeHTML(const QString &text)
{
    static const char *const signs[] = {"</a>", "</font>", "</html>", "</body>",  "</pre>", "</b>",
                                        "</i>", "</ol>",   "</ul>",   "</table>", "<div>",  "<br>",
                                        "&lt;", "&gt;",    "&amp;",   "&quot;",   "&nbsp;"};
    const QString lower = text.toLower();
    for (const char *sign : signs)
        if (lower.contains(QLatin1StringView(sign)))
            return true;
    return false;
}

QString ConvertHTMLToPlainText(const QString &html, bool ie7Layout)
{
    if (html.isEmpty())
        return QString();
    QString source = html;
    if (ie7Layout)
        source.replace(QStringLiteral("<br>"), QStringLiteral("&nbsp;"), Qt::CaseInsensitive);

    Renderer r;
    QString skipUntil; // the element whose content is being skipped
    int skipDepth = 0;
    bool firstCell = true;
    const qsizetype n = source.size();
    qsizetype pos = 0;
    while (pos < n) {
        const QChar c = source.at(pos);
        if (c == u'<' && pos + 1 < n) {
            const QChar next = source.at(pos + 1);
            if (QStringView(source).mid(pos).startsWith(u"<!--")) {
                const qsizetype end = source.indexOf(QStringLiteral("-->"), pos + 4);
                pos = end < 0 ? n : end + 3;
                continue;
            }
            if (next == u'!' || next == u'?') {
                const qsizetype end = source.indexOf(u'>', pos);
                pos = end < 0 ? n : end + 1;
                continue;
            }
            if (next.isLetter() || next == u'/') {
                const Tag tag = readTag(source, pos);
                if (!skipUntil.isEmpty()) {
                    if (tag.name == skipUntil && !isVoid(tag.name) && !tag.selfClosing)
                        skipDepth += tag.closing ? -1 : 1;
                    if (skipDepth == 0)
                        skipUntil.clear();
                    continue;
                }
                if (!tag.closing && !tag.selfClosing && !isVoid(tag.name) &&
                    (tag.hidden || isSkipped(tag.name))) {
                    skipUntil = tag.name;
                    skipDepth = 1;
                    continue;
                }
                if (tag.hidden)
                    continue;
                if (tag.name == u"br") {
                    r.lineBreak();
                } else if (tag.name == u"td" || tag.name == u"th") {
                    if (!tag.closing) {
                        r.cell(firstCell);
                        firstCell = false;
                    }
                } else {
                    if (tag.name == u"tr")
                        firstCell = true;
                    if (tag.name == u"pre")
                        r.preDepth = qMax(0, r.preDepth + (tag.closing ? -1 : 1));
                    if (const int breaks = blockBreaks(tag.name))
                        r.block(breaks);
                }
                continue;
            }
        }
        if (!skipUntil.isEmpty()) {
            ++pos;
            continue;
        }
        if (c == u'&') {
            r.literal(decodeEntity(source, pos));
            continue;
        }
        qsizetype end = pos + 1;
        while (end < n && source.at(end) != u'<' && source.at(end) != u'&')
            ++end;
        r.text(QStringView(source).mid(pos, end - pos));
        pos = end;
    }

    QString result = r.result();
    result.remove(QChar(0x200B));
    result.replace(QStringLiteral(" \r"), QStringLiteral("\r"));
    while (result.endsWith(u'\n') || result.endsWith(u'\r') || result.endsWith(u' '))
        result.chop(1);
    return result;
}

QString PlainTextToHTML(const QString &text)
{
    QString html = text;
    html.replace(u'&', QStringLiteral("&amp;"));
    // Spaced markers keep an address in angle brackets apart from its brackets while the links
    // are made.
    html.replace(u'<', LtMarker);
    html.replace(u'>', GtMarker);
    html = linkWrapper()(html);
    html.replace(LtMarker, QStringLiteral("&lt;"));
    html.replace(GtMarker, QStringLiteral("&gt;"));
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    html.replace(lineBreak, QStringLiteral("<br>"));
    return html;
}

QString TextToHTMLViaDocument(const QString &text)
{
    return text.isEmpty() ? QString() : PlainTextToHTML(text);
}

void SetURLLinkWrapper(TLinkWrapper wrapper)
{
    linkWrapper() = wrapper ? std::move(wrapper) : TLinkWrapper(builtInLinkWrapper);
}
