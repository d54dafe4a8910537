/*
 * Parses a message's HTML with Gumbo and writes the tree out again as UTF-8, leaving out elements
 * and attributes that its lists and tests refuse. The two Prepare functions own the parse result
 * through TParsed and hand a node of it to TSerializer, which walks it with a stack of its own.
 * For a child element keepOf decides its fate, openTag and keepAttribute produce its start tag,
 * and imageSource adds or removes the prefix of a blocked picture. The serializer works on
 * pointers into the tree, so TParsed must outlive its use.
 */
#include "modules/mail/core/message_html.h"

#include <gumbo.h>

#include <QByteArray>
#include <QRegularExpression>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace {

// What Write does with a child element: write it with its tags, write only what lies inside it, or
// pass over it with its content.
enum class TKeep { Element, Children, Nothing };

// Callers fill this by position (Block, Fit, DropStyles), so reordering the fields would change
// what they ask for without a compile error.
struct TOptions
{
    // On, web addresses in IMG sources get the blocked prefix; off, a source that has the prefix
    // loses it.
    bool Block = false;
    // Appends a size limit to the style of pictures outside tables.
    bool Fit = true;
    // Concerns STYLE elements only; style attributes are kept either way.
    bool DropStyles = false;
};

// Elements written out as they are (their attributes filtered); any other element is replaced by
// its children, unless it is one of those that go with their content.
bool allowedTag(GumboTag tag)
{
    // A tag in neither this list nor the dropped one is unwrapped: FORM, for example, loses its
    // tags while the text inside it stays.
    static constexpr GumboTag tags[] = {
        GUMBO_TAG_HTML,     GUMBO_TAG_HEAD,    GUMBO_TAG_BODY,    GUMBO_TAG_TITLE,      GUMBO_TAG_STYLE,
        GUMBO_TAG_META,     GUMBO_TAG_LINK,    GUMBO_TAG_A,       GUMBO_TAG_ABBR,       GUMBO_TAG_ACRONYM,
        GUMBO_TAG_ADDRESS,  GUMBO_TAG_AREA,    GUMBO_TAG_ARTICLE, GUMBO_TAG_ASIDE,      GUMBO_TAG_B,
        GUMBO_TAG_BDI,      GUMBO_TAG_BDO,     GUMBO_TAG_BIG,     GUMBO_TAG_BLOCKQUOTE, GUMBO_TAG_BR,
        GUMBO_TAG_CAPTION,  GUMBO_TAG_CENTER,  GUMBO_TAG_CITE,    GUMBO_TAG_CODE,       GUMBO_TAG_COL,
        GUMBO_TAG_COLGROUP, GUMBO_TAG_DD,      GUMBO_TAG_DEL,     GUMBO_TAG_DETAILS,    GUMBO_TAG_DFN,
        GUMBO_TAG_DIV,      GUMBO_TAG_DL,      GUMBO_TAG_DT,      GUMBO_TAG_EM,         GUMBO_TAG_FIGCAPTION,
        GUMBO_TAG_FIGURE,   GUMBO_TAG_FONT,    GUMBO_TAG_FOOTER,  GUMBO_TAG_H1,         GUMBO_TAG_H2,
        GUMBO_TAG_H3,       GUMBO_TAG_H4,      GUMBO_TAG_H5,      GUMBO_TAG_H6,         GUMBO_TAG_HEADER,
        GUMBO_TAG_HGROUP,   GUMBO_TAG_HR,      GUMBO_TAG_I,       GUMBO_TAG_IMG,        GUMBO_TAG_INS,
        GUMBO_TAG_KBD,      GUMBO_TAG_LI,      GUMBO_TAG_MAIN,    GUMBO_TAG_MAP,        GUMBO_TAG_MARK,
        GUMBO_TAG_NAV,      GUMBO_TAG_NOBR,    GUMBO_TAG_OL,      GUMBO_TAG_P,          GUMBO_TAG_PRE,
        GUMBO_TAG_Q,        GUMBO_TAG_RP,      GUMBO_TAG_RT,      GUMBO_TAG_RUBY,       GUMBO_TAG_S,
        GUMBO_TAG_SAMP,     GUMBO_TAG_SECTION, GUMBO_TAG_SMALL,   GUMBO_TAG_SPAN,       GUMBO_TAG_STRIKE,
        GUMBO_TAG_STRONG,   GUMBO_TAG_SUB,     GUMBO_TAG_SUMMARY, GUMBO_TAG_SUP,        GUMBO_TAG_TABLE,
        GUMBO_TAG_TBODY,    GUMBO_TAG_TD,      GUMBO_TAG_TFOOT,   GUMBO_TAG_TH,         GUMBO_TAG_THEAD,
        GUMBO_TAG_TIME,     GUMBO_TAG_TR,      GUMBO_TAG_TT,      GUMBO_TAG_U,          GUMBO_TAG_UL,
        GUMBO_TAG_VAR,      GUMBO_TAG_WBR,     GUMBO_TAG_SOURCE,  GUMBO_TAG_LABEL,      GUMBO_TAG_MENU,
        GUMBO_TAG_LISTING};
    return std::find(std::begin(tags), std::end(tags), tag) != std::end(tags);
}

// Elements that run, embed, submit or load something on their own go with everything inside.
bool droppedWithContent(GumboTag tag)
{
    // keepOf asks this list before the allowed one, so a tag entered in both would be dropped.
    static constexpr GumboTag tags[] = {
        GUMBO_TAG_SCRIPT,   GUMBO_TAG_NOSCRIPT, GUMBO_TAG_IFRAME,   GUMBO_TAG_FRAME,  GUMBO_TAG_FRAMESET,
        GUMBO_TAG_NOFRAMES, GUMBO_TAG_OBJECT,   GUMBO_TAG_EMBED,    GUMBO_TAG_APPLET, GUMBO_TAG_PARAM,
        GUMBO_TAG_TEMPLATE, GUMBO_TAG_SVG,      GUMBO_TAG_MATH,     GUMBO_TAG_BASE,   GUMBO_TAG_VIDEO,
        GUMBO_TAG_AUDIO,    GUMBO_TAG_TRACK,    GUMBO_TAG_CANVAS,   GUMBO_TAG_INPUT,  GUMBO_TAG_SELECT,
        GUMBO_TAG_TEXTAREA, GUMBO_TAG_KEYGEN,   GUMBO_TAG_BGSOUND,  GUMBO_TAG_XMP,    GUMBO_TAG_PLAINTEXT,
        GUMBO_TAG_NOEMBED,  GUMBO_TAG_ISINDEX,  GUMBO_TAG_DATALIST, GUMBO_TAG_OPTION, GUMBO_TAG_OPTGROUP};
    return std::find(std::begin(tags), std::end(tags), tag) != std::end(tags);
}

// Elements that take no end tag. openTag returns an empty closing text for them; an end tag
// written for BR would be parsed as a second line break.
bool isVoid(GumboTag tag)
{
    static constexpr GumboTag tags[] = {GUMBO_TAG_AREA, GUMBO_TAG_BR,     GUMBO_TAG_COL,
                                        GUMBO_TAG_HR,   GUMBO_TAG_IMG,    GUMBO_TAG_LINK,
                                        GUMBO_TAG_META, GUMBO_TAG_SOURCE, GUMBO_TAG_WBR};
    return std::find(std::begin(tags), std::end(tags), tag) != std::end(tags);
}

// Null means the attribute is absent; the text belongs to the parse tree and must not be freed or
// kept beyond it.
const char *attrValue(const GumboElement &el, const char *name)
{
    const GumboAttribute *attr = gumbo_get_attribute(&el.attributes, name);
    return attr ? attr->value : nullptr;
}

// An absent attribute and an empty one both give an empty array, so callers need no null test.
QByteArray lowerTrimmed(const char *value)
{
    return value ? QByteArray(value).trimmed().toLower() : QByteArray();
}

// META headers that only describe the text stay; refreshes, cookies and engine switches go.
bool allowedMeta(const GumboElement &el)
{
    // A META without http-equiv, such as one that names the charset, gives an empty value here and
    // stays.
    const QByteArray equiv = lowerTrimmed(attrValue(el, "http-equiv"));
    return equiv.isEmpty() || equiv == "content-type" || equiv == "content-language";
}

// Only style sheets: prefetches, preconnects, icons and imports would load on their own.
bool allowedLink(const GumboElement &el)
{
    // Splitting at blanks only is enough: a token holding another separator matches neither
    // accepted word and refuses the link.
    const QList<QByteArray> rels = lowerTrimmed(attrValue(el, "rel")).split(' ');
    bool sheet = false;
    // One foreign word refuses the whole link: "alternate stylesheet" stays, "stylesheet preload"
    // goes. The empty tokens from double blanks are ignored, and a missing rel ends with no sheet
    // found.
    for (const QByteArray &rel : rels) {
        if (rel == "stylesheet")
            sheet = true;
        else if (!rel.isEmpty() && rel != "alternate")
            return false;
    }
    return sheet;
}

// The order of the tests matters: the refusals and the special cases for STYLE, META and LINK must
// come before the allowed list, which contains those three tags and would keep them
// unconditionally.
TKeep keepOf(const GumboNode &node, const TOptions &options)
{
    const GumboElement &el = node.v.element;
    // Elements of the SVG and MathML namespaces go by their namespace, whatever their tag.
    if (el.tag_namespace != GUMBO_NAMESPACE_HTML || droppedWithContent(el.tag))
        return TKeep::Nothing;
    if (el.tag == GUMBO_TAG_STYLE && options.DropStyles)
        return TKeep::Nothing;
    if (el.tag == GUMBO_TAG_META)
        return allowedMeta(el) ? TKeep::Element : TKeep::Nothing;
    if (el.tag == GUMBO_TAG_LINK)
        return allowedLink(el) ? TKeep::Element : TKeep::Nothing;
    return allowedTag(el.tag) ? TKeep::Element : TKeep::Children;
}

bool validAttrName(const char *name)
{
    // Static, so the pattern is compiled once. The name is written back without escaping, so
    // blanks, quotes and angle brackets must not get through.
    static const QRegularExpression valid(QStringLiteral("^[a-zA-Z_][-a-zA-Z0-9_.:]*$"));
    return valid.match(QString::fromUtf8(name)).hasMatch();
}

// Expects a lower-case name. The attributes named here have their value tested by keepAttribute
// before they may stay.
bool isUrlAttr(const QByteArray &name)
{
    static const char *const names[] = {
        "href",   "src",  "background", "poster",     "action",     "cite",   "longdesc", "lowsrc",
        "dynsrc", "data", "codebase",   "xlink:href", "formaction", "srcset", "usemap",   "manifest"};
    for (const char *n : names)
        if (name == n)
            return true;
    return false;
}

// The scheme as the browser reads it: blanks and control characters anywhere are skipped.
QByteArray compactLower(const char *value)
{
    // For testing only, never written out: "Java Script:x" becomes "javascript:x". The casts to
    // unsigned keep bytes above 127 out of the skipped range and give tolower a valid argument.
    QByteArray out;
    for (const char *p = value; *p; ++p)
        if (static_cast<unsigned char>(*p) > 0x20)
            out.append(char(std::tolower(static_cast<unsigned char>(*p))));
    return out;
}

// Takes the result of compactLower; mixed case or blanks in the text would escape the comparison.
bool scriptUrl(const QByteArray &compact)
{
    return compact.contains("javascript:") || compact.contains("vbscript:") ||
           compact.contains("livescript:");
}

// An address as the browser reads it: leading blanks and control characters skipped, tabs and
// line breaks anywhere dropped.
QByteArray cleanedUrl(const QByteArray &value)
{
    // Unlike compactLower this keeps the letter case and inner blanks, because the result can be
    // written out: a leading blank and a line break inside "ht tp" style splits vanish, while "a
    // b" stays "a b".
    int i = 0;
    while (i < value.size() && static_cast<unsigned char>(value[i]) <= 0x20)
        ++i;
    QByteArray out;
    for (; i < value.size(); ++i)
        if (value[i] != '\t' && value[i] != '\n' && value[i] != '\r')
            out.append(value[i]);
    return out;
}

bool isWebAddress(const QByteArray &lower)
{
    // Expects cleaned, lower-case text. The first test covers https as well; the other two catch
    // addresses without a scheme, written with two slashes or two backslashes.
    return lower.startsWith("http") || lower.startsWith("//") || lower.startsWith("\\\\");
}

// Gumbo hands over text and attribute values with their entities decoded, so they must be encoded
// again or a literal "<" would turn into a tag on the next parse. Reading stops at the terminating
// zero.
void appendEscaped(QByteArray &out, const char *text, bool attribute)
{
    for (const char *p = text; *p; ++p) {
        switch (*p) {
        case '&':
            out.append("&amp;");
            break;
        case '<':
            out.append("&lt;");
            break;
        case '>':
            out.append("&gt;");
            break;
        // Only attribute values need this, since writeAttribute encloses them in double quotes; in
        // running text a quote stays as it is.
        case '"':
            if (attribute) {
                out.append("&quot;");
                break;
            }
            out.append(*p);
            break;
        default:
            out.append(*p);
        }
    }
}

bool insideTable(const GumboNode *node)
{
    // Looks at every ancestor, so a picture in a link in a table cell counts as inside the table.
    for (const GumboNode *p = node->parent; p; p = p->parent)
        if (p->type == GUMBO_NODE_ELEMENT && p->v.element.tag == GUMBO_TAG_TABLE)
            return true;
    return false;
}

// Turns one tree into text according to its options. Skip must be set before Write is called and
// Blocked is meaningful after it; Blocked is not reset between calls, so a fresh object is needed
// for a fresh count.
class TSerializer
{
public:
    explicit TSerializer(const TOptions &options) : m_options(options) {}
    // Counts IMG sources that were blocked now or arrived blocked; stays 0 when Block is off.
    int Blocked = 0;

    // Writes node and what lies below it. Iterative, so deeply nested input cannot exhaust the stack.
    void Write(const GumboNode *root, QByteArray &out, bool withRoot)
    {
        // One open node: next is the index of the child to visit next, close the end tag to write
        // once the children are done.
        struct TFrame
        {
            const GumboNode *node;
            unsigned next;
            QByteArray close;
        };
        std::vector<TFrame> stack;
        // The start tag goes out at once and the end tag waits in the frame. With open false
        // nothing is written for the node itself and close stays empty, which is how an element is
        // replaced by its children.
        auto push = [&](const GumboNode *node, bool open) {
            QByteArray close;
            if (open && node->type == GUMBO_NODE_ELEMENT)
                close = openTag(*node, out);
            stack.push_back({node, 0, close});
        };
        // The root is not put through keepOf or Skip; the caller decides with withRoot whether its
        // own tags appear.
        push(root, withRoot);
        while (!stack.empty()) {
            TFrame &top = stack.back();
            const GumboVector *children = childrenOf(*top.node);
            // With no children left the end tag is due. For P holding "a" and B, the B frame
            // closes first, then P.
            if (!children || top.next >= children->length) {
                out.append(top.close);
                stack.pop_back();
                continue;
            }
            // The index must advance before any push: push can move the stack's memory and leave
            // top dangling, so top is not used after this line.
            const auto *child = static_cast<const GumboNode *>(children->data[top.next++]);
            if (skipped(child))
                continue;
            switch (child->type) {
            case GUMBO_NODE_TEXT:
            case GUMBO_NODE_WHITESPACE:
            case GUMBO_NODE_CDATA:
                writeText(*child, out);
                break;
            case GUMBO_NODE_ELEMENT:
            case GUMBO_NODE_TEMPLATE:
                // The decision is made before anything is written, so a refused element leaves no
                // trace and its children are not visited.
                switch (keepOf(*child, m_options)) {
                case TKeep::Element:
                    push(child, true);
                    break;
                case TKeep::Children:
                    push(child, false);
                    break;
                case TKeep::Nothing:
                    break;
                }
                break;
            default:
                break; // comments and the document type
            }
        }
    }

    // Compared by address, so it must point into the tree being written. The node goes with its
    // content; null matches no child.
    const GumboNode *Skip = nullptr;

private:
    TOptions m_options;

    bool skipped(const GumboNode *node) const { return node == Skip; }

    // The node type tells which member of Gumbo's union is valid, so it must be tested before the
    // children are read. Null stands for a node that cannot have any.
    static const GumboVector *childrenOf(const GumboNode &node)
    {
        if (node.type == GUMBO_NODE_DOCUMENT)
            return &node.v.document.children;
        if (node.type == GUMBO_NODE_ELEMENT || node.type == GUMBO_NODE_TEMPLATE)
            return &node.v.element.children;
        return nullptr;
    }

    static void writeText(const GumboNode &node, QByteArray &out)
    {
        // The parent in the tree counts here, not the element last written: the two differ when an
        // element was replaced by its children.
        const GumboNode *parent = node.parent;
        // Style sheets are raw text: escaping would change them. The parser ended the element at
        // the first "</style", so none can be inside.
        if (parent && parent->type == GUMBO_NODE_ELEMENT && parent->v.element.tag == GUMBO_TAG_STYLE)
            out.append(node.v.text.text);
        else
            appendEscaped(out, node.v.text.text, false);
    }

    // Writes the start tag with the attributes that may stay; returns the end tag.
    QByteArray openTag(const GumboNode &node, QByteArray &out)
    {
        const GumboElement &el = node.v.element;
        // The name comes from the tag value rather than from the source text, so start and end tag
        // agree in spelling.
        const char *name = gumbo_normalized_tagname(el.tag);
        out.append('<').append(name);
        QByteArray style;
        bool hasStyle = false;
        for (unsigned i = 0; i < el.attributes.length; ++i) {
            const auto *attr = static_cast<const GumboAttribute *>(el.attributes.data[i]);
            // The tests below compare with lower-case names, hence the conversion before them.
            const QByteArray attrName = QByteArray(attr->name).toLower();
            QByteArray value = attr->value;
            if (!keepAttribute(el.tag, attrName, attr))
                continue;
            // Held back until the loop ends, because the picture rule below may extend it and it
            // must be written only once.
            if (attrName == "style") {
                hasStyle = true;
                style = value;
                continue;
            }
            if (el.tag == GUMBO_TAG_IMG && attrName == "src")
                value = imageSource(value);
            writeAttribute(out, attrName, value);
        }
        if (el.tag == GUMBO_TAG_IMG && m_options.Fit && !insideTable(&node)) {
            // Appended, so these win over the same properties the sender set.
            static const QByteArray fit = "max-width:100%;height:auto";
            QByteArray s = style.trimmed();
            // "width:600px" becomes "width:600px;max-width:100%;height:auto". Text that already
            // ends this way is left alone, so preparing the output again does not make it grow.
            if (!s.endsWith(fit)) {
                if (!s.isEmpty() && !s.endsWith(';'))
                    s.append(';');
                style = s + fit;
            }
            // Set even if the picture came without a style, otherwise the limit would not be
            // written.
            hasStyle = true;
        }
        if (hasStyle)
            writeAttribute(out, "style", style);
        out.append('>');
        if (isVoid(el.tag))
            return QByteArray();
        // A line break right after a PRE start tag is eaten by the parser: keep a leading one.
        if (el.tag == GUMBO_TAG_PRE || el.tag == GUMBO_TAG_LISTING) {
            const GumboVector &children = el.children;
            if (children.length > 0) {
                // The parser has already removed one line break, so a break still at the front
                // means the source had two. The extra one written here is lost on the next parse,
                // and the child's own break survives.
                const auto *first = static_cast<const GumboNode *>(children.data[0]);
                if ((first->type == GUMBO_NODE_TEXT || first->type == GUMBO_NODE_WHITESPACE) &&
                    first->v.text.text[0] == '\n')
                    out.append('\n');
            }
        }
        return QByteArray("</") + name + '>';
    }

    // The name goes out unescaped and must have passed keepAttribute, or be a literal; the value
    // is escaped here, so callers pass it raw.
    static void writeAttribute(QByteArray &out, const QByteArray &name, const QByteArray &value)
    {
        out.append(' ').append(name).append("=\"");
        appendEscaped(out, value.constData(), true);
        out.append('"');
    }

    // True when the attribute may be written. Name is the lower-case form; anything starting with
    // "on" is refused, which takes in the event handlers.
    bool keepAttribute(GumboTag tag, const QByteArray &name, const GumboAttribute *attr) const
    {
        if (!validAttrName(attr->name) || name.startsWith("on"))
            return false;
        if (name == "srcdoc" || name == "target" || name == "contenteditable" || name == "ping" ||
            name == "formaction" || name == "action" || name == "is" || name == "autofocus")
            return false;
        if (isUrlAttr(name)) {
            // Only the tests use the compacted text; a value that passes is written in its
            // original form, apart from IMG sources.
            const QByteArray compact = compactLower(attr->value);
            if (scriptUrl(compact))
                return false;
            // A picture may be inline data; a link, a map area or a sheet may not.
            if (compact.startsWith("data:") &&
                !((tag == GUMBO_TAG_IMG || tag == GUMBO_TAG_SOURCE) && compact.startsWith("data:image/")))
                return false;
        }
        return true;
    }

    // Returns the source to write for a picture. The tests run on the cleaned, lower-case text,
    // while the result is cut from the cleaned text with its letter case intact. A source that no
    // rule concerns comes back unchanged.
    QByteArray imageSource(const QByteArray &src)
    {
        // Compared with lower-case text below, so the prefix itself has to be lower case to be
        // recognised.
        static const QByteArray prefix = BlockedImagePrefix.toLatin1();
        const QByteArray clean = cleanedUrl(src);
        const QByteArray lower = clean.toLower();
        if (m_options.Block) {
            if (lower.startsWith("about:http")) {
                ++Blocked;
                // Drops the six characters of "about:", so the prefix stands directly before the
                // web address and can be taken off again later.
                return prefix + clean.mid(6);
            }
            if (isWebAddress(lower)) {
                ++Blocked;
                return prefix + clean;
            }
            // Blocked in an earlier pass: counted again but not prefixed twice, so the count holds
            // when prepared HTML comes back.
            if (lower.startsWith(prefix))
                ++Blocked;
            return src;
        }
        if (lower.startsWith(prefix))
            return clean.mid(prefix.size());
        return src;
    }
};

// Searches direct children only and returns the first match, or null. The node must be an element,
// because its element data is read without a test.
const GumboNode *findChild(const GumboNode &node, GumboTag tag)
{
    const GumboVector &children = node.v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        const auto *child = static_cast<const GumboNode *>(children.data[i]);
        if (child->type == GUMBO_NODE_ELEMENT && child->v.element.tag == tag)
            return child;
    }
    return nullptr;
}

// The body's first element, when it refers to a known open tracker.
const GumboNode *trackingPixel(const GumboNode *body)
{
    // With no hosts configured there is nothing to look for, and the body need not be examined.
    if (!body || TrackingPixelHosts().isEmpty())
        return nullptr;
    const GumboVector &children = body->v.element.children;
    const GumboNode *first = nullptr;
    // Comments and whitespace in front of the first element are passed over; only real text ends
    // the search.
    for (unsigned i = 0; i < children.length && !first; ++i) {
        const auto *child = static_cast<const GumboNode *>(children.data[i]);
        if (child->type == GUMBO_NODE_ELEMENT)
            first = child;
        else if (child->type == GUMBO_NODE_TEXT)
            return nullptr; // text comes first: no hidden pixel
    }
    if (!first)
        return nullptr;
    // Writes the element out with blocking, fitting and style removal off, so the search covers
    // its kept attributes and everything kept inside it, with a blocked source restored first.
    QByteArray inner;
    TSerializer probe(TOptions{false, false, false});
    probe.Write(first, inner, true);
    const QString text = QString::fromUtf8(inner).toLower();
    // Both sides are lower case. The host must follow "://" directly, so a longer name that merely
    // ends with it does not match.
    for (const QString &host : TrackingPixelHosts())
        if (text.contains(QStringLiteral("://") + host.toLower() +
                          QStringLiteral("/ae.edm.edm_open?tracelog")))
            return first;
    return nullptr;
}

// Owns a parse result. Gumbo's output refers to the source buffer, so the bytes are kept beside it
// for the same lifetime. Copying is deleted, as two owners would destroy the output twice.
struct TParsed
{
    explicit TParsed(const QString &html) : bytes(html.toUtf8())
    {
        output = gumbo_parse_with_options(&kGumboDefaultOptions, bytes.constData(), size_t(bytes.size()));
    }
    // Must use the same options as the parse, because they hold the allocator that the memory came
    // from.
    ~TParsed() { gumbo_destroy_output(&kGumboDefaultOptions, output); }
    TParsed(const TParsed &) = delete;
    TParsed &operator=(const TParsed &) = delete;
    QByteArray bytes;
    GumboOutput *output;
};

} // namespace

// One list for the whole program, created empty on the first call. Callers change it through the
// reference, and nothing guards it against use from several threads.
QStringList &TrackingPixelHosts()
{
    static QStringList hosts;
    return hosts;
}

// Returns the whole document, from the HTML element down, and the number of blocked pictures.
// Empty input gives a default result. The document type is not written, because the walk starts
// below the document node.
TPreparedHtml PrepareMessageHtml(const QString &HTML, bool Block)
{
    TPreparedHtml result;
    if (HTML.isEmpty())
        return result;
    const TParsed parsed(HTML);
    const GumboNode *root = parsed.output->root;
    if (!root || root->type != GUMBO_NODE_ELEMENT)
        return result;
    TSerializer serializer(TOptions{Block, true, false});
    // findChild may return null, which trackingPixel accepts; its null result then skips nothing.
    serializer.Skip = trackingPixel(findChild(*root, GUMBO_TAG_BODY));
    QByteArray out;
    serializer.Write(root, out, true);
    result.Html = QString::fromUtf8(out);
    // Read only now, since Write does the counting.
    result.BlockedImages = serializer.Blocked;
    return result;
}

// Returns what lies inside the body, without the body's own tags, so the head is left out
// entirely. Pictures get no size limit, and blocked sources get their addresses back because Block
// is off.
QString PrepareMessageHtmlNoStyles(const QString &HTML)
{
    if (HTML.isEmpty())
        return QString();
    const TParsed parsed(HTML);
    const GumboNode *root = parsed.output->root;
    const GumboNode *body =
        root && root->type == GUMBO_NODE_ELEMENT ? findChild(*root, GUMBO_TAG_BODY) : nullptr;
    // A document can lack a body, for example when it is built from a frameset; the result is then
    // empty.
    if (!body)
        return QString();
    TSerializer serializer(TOptions{false, false, true});
    QByteArray out;
    serializer.Write(body, out, false);
    return QString::fromUtf8(out);
}
