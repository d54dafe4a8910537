/*
 * A recursive-descent parser turns XML text into a tree of nodes, and a recursive writer turns the
 * tree back into text. A document holds its content twice, as lines and as a tree: activating it
 * parses the lines, and GetLines rewrites them from the tree once two change counters differ.
 * Nodes own their attribute and child lists, the lists own their nodes, and back pointers to
 * parent, list and document let an edit be counted at the document. Loading settles the character
 * encoding first, and saving follows the encoding declaration found when parsing.
 */
#include "app/core/xml_document.h"

#include "app/core/ansi.h"
#include "app/core/text_db.h"

#include <QFile>
#include <QIODevice>
#include <QStringDecoder>

namespace {

const QString XmlnsNamespace = QStringLiteral("http://www.w3.org/2000/xmlns/");

QString prefixOf(const QString &name)
{
    const int colon = name.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : name.left(colon);
}

QString localNameOf(const QString &name)
{
    const int colon = name.indexOf(QLatin1Char(':'));
    return colon < 0 ? name : name.mid(colon + 1);
}

bool isWhite(QChar c)
{
    return c == u'\t' || c == u'\n' || c == u'\r' || c == u' ';
}

// The '<' is included so that an unfinished tag stops before the next one instead of swallowing
// it.
bool endsName(QChar c)
{
    return isWhite(c) || c == u'/' || c == u'<' || c == u'=' || c == u'>' || c == u'?';
}

// Refuses an empty string and digits outside ASCII; code is written only on success. Testing the
// limit after each digit keeps the value within 32 bits, as it can reach at most 0x10FFFF * 16 +
// 15 before the next test.
bool parseCode(QStringView digits, int base, char32_t &code)
{
    if (digits.isEmpty())
        return false;
    char32_t value = 0;
    for (QChar c : digits) {
        const int d = c.isDigit() && c.unicode() < 128       ? c.unicode() - '0'
                      : base == 16 && c >= u'a' && c <= u'f' ? c.unicode() - 'a' + 10
                      : base == 16 && c >= u'A' && c <= u'F' ? c.unicode() - 'A' + 10
                                                             : -1;
        if (d < 0)
            return false;
        value = value * base + d;
        if (value > 0x10FFFF)
            return false;
    }
    code = value;
    return true;
}

struct NamedEntity
{
    const char16_t *name;
    char16_t character;
};
const NamedEntity NamedEntities[] = {
    {u"amp", u'&'}, {u"lt", u'<'}, {u"gt", u'>'}, {u"apos", u'\''}, {u"quot", u'"'},
};

// Named references have 2 to 6 characters; numeric ones may have up to 8 ("#x10FFFF") so that
// characters beyond the 16-bit range survive instead of being cut to their low bits.
constexpr int MaxNamedLength = 6;
constexpr int MaxNumericLength = 8;

// Takes the reference without its '&' and ';'. On false nothing has been appended, so the caller
// can keep the text as written.
bool decodeReference(QStringView name, QString &out)
{
    if (name.startsWith(u'#')) {
        if (name.size() < 2 || name.size() > MaxNumericLength)
            return false;
        char32_t code = 0;
        const bool ok =
            name.startsWith(u"#x") ? parseCode(name.mid(2), 16, code) : parseCode(name.mid(1), 10, code);
        if (!ok)
            return false;
        // A QChar holds 16 bits, so a larger code becomes a surrogate pair: "#x1F600" gives D83D
        // DE00.
        if (code > 0xFFFF) {
            out += QChar(QChar::highSurrogate(code));
            out += QChar(QChar::lowSurrogate(code));
        } else {
            out += QChar(char16_t(code));
        }
        return true;
    }
    if (name.size() < 2 || name.size() > MaxNamedLength)
        return false;
    for (const NamedEntity &e : NamedEntities) {
        if (name == QStringView(e.name)) {
            out += QChar(e.character);
            return true;
        }
    }
    return false;
}

// The parse methods share the cursor pos and leave it behind what they consumed. A false result
// means an unterminated construct, with pos moved to the end. The parser keeps a reference to the
// text, not a copy, so the string must outlive it.
class Parser
{
public:
    explicit Parser(const QString &text) : s(text), n(text.size()) {}

    void parseDocument(TXMLNode *root)
    {
        // The top level is lenient: stray characters between nodes are skipped, and an
        // unterminated construct ends the parsing with the nodes read so far kept.
        while (pos < n) {
            bool ok = true;
            if (at(u"<?"))
                ok = parseProcessingInstruction(root);
            else if (at(u"<!DOCTYPE"))
                ok = parseDocumentType(root);
            else if (at(u"<!--"))
                ok = parseComment(root);
            else if (at(u"<![CDATA["))
                ok = parseCData(root);
            else if (s.at(pos) == u'<')
                parseElement(root, 0);
            else
                ++pos;
            if (!ok)
                return;
        }
    }

    // Reads name="value" pairs; used for the attributes of an element and of a processing
    // instruction. A name without "=" is dropped.
    void parseAttributes(TXMLNode *node)
    {
        for (;;) {
            skipWhite();
            // The name is empty at '/', '>', '?', '<', a stray '=' or the end of the text; the
            // loop then stops and leaves the caller to judge what stands there.
            const QString name = readName();
            if (name.isEmpty())
                return;
            skipWhite();
            // The name is already consumed, so the next pass starts behind it: in a b="1" only b
            // becomes an attribute.
            if (pos >= n || s.at(pos) != u'=')
                continue;
            ++pos;
            skipWhite();
            QString value;
            if (pos < n && (s.at(pos) == u'"' || s.at(pos) == u'\'')) {
                const QChar quote = s.at(pos++);
                for (;;) {
                    // A doubled quote inside the value stands for one quote, so "x""y" is read as
                    // x"y. Without a closing quote the rest of the text becomes the value.
                    const qsizetype close = s.indexOf(quote, pos);
                    if (close < 0) {
                        value += s.mid(pos);
                        pos = n;
                        break;
                    }
                    value += QStringView(s).mid(pos, close - pos);
                    pos = close + 1;
                    if (pos < n && s.at(pos) == quote) {
                        value += quote;
                        ++pos;
                        continue;
                    }
                    break;
                }
            } else {
                // An unquoted value ends at the same characters as a name, so a=b/c yields b.
                const qsizetype start = pos;
                while (pos < n && !endsName(s.at(pos)))
                    ++pos;
                value = s.mid(start, pos - start);
            }
            auto attr = std::make_unique<TXMLNode>(TXMLNodeKind::Attribute, name);
            attr->WriteText(DecodeXMLText(value, true));
            node->GetAttributes()->AddNode(std::move(attr));
        }
    }

private:
    bool at(QStringView what) const { return QStringView(s).mid(pos).startsWith(what); }

    void skipWhite()
    {
        while (pos < n && isWhite(s.at(pos)))
            ++pos;
    }

    QString readName()
    {
        const qsizetype start = pos;
        while (pos < n && !endsName(s.at(pos)))
            ++pos;
        return s.mid(start, pos - start);
    }

    // The node is linked into the tree before its text is set. The list owns it; the returned
    // pointer is valid only as long as the node stays alive there.
    TXMLNode *append(TXMLNode *parent, TXMLNodeKind kind, const QString &name, const QString &value)
    {
        auto node = std::make_unique<TXMLNode>(kind, name);
        TXMLNode *raw = node.get();
        parent->GetChildNodes()->AddNode(std::move(node));
        if (!value.isEmpty())
            raw->WriteText(value);
        return raw;
    }

    bool parseProcessingInstruction(TXMLNode *parent)
    {
        pos += 2;
        const QString target = readName();
        const qsizetype end = s.indexOf(u"?>", pos);
        if (end < 0) {
            pos = n;
            return false;
        }
        // The content is kept twice: as the node's value, which the writer emits, and as
        // attributes for lookups such as the encoding. Changing such an attribute therefore does
        // not change the written instruction.
        QString content = s.mid(pos, end - pos);
        qsizetype lead = 0;
        while (lead < content.size() && isWhite(content.at(lead)))
            ++lead;
        TXMLNode *pi = append(parent, TXMLNodeKind::ProcessingInstruction, target, content.mid(lead));
        // A second parser limited to the content keeps the attribute reading from running past the
        // closing "?>".
        Parser inner(content);
        inner.parseAttributes(pi);
        pos = end + 2;
        return true;
    }

    // The declaration may carry an internal subset in brackets whose markup declarations hold
    // ">" characters of their own; the declaration ends at the first ">" after that subset.
    bool parseDocumentType(TXMLNode *parent)
    {
        pos += 9;
        skipWhite();
        const qsizetype start = pos;
        qsizetype i = pos;
        bool inSubset = false;
        // Null while outside quotes; inside them a bracket or '>' has no meaning for the end of
        // the declaration.
        QChar quote;
        while (i < n) {
            const QChar c = s.at(i);
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (inSubset && QStringView(s).mid(i).startsWith(u"<!--")) {
                // A comment in the subset is skipped whole, because an apostrophe in it would
                // otherwise count as an opening quote and hide the real end.
                const qsizetype close = s.indexOf(u"-->", i + 4);
                if (close < 0)
                    break;
                // Lands on the '>' of the comment's end; the increment at the bottom of the loop
                // steps past it.
                i = close + 2;
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u'[') {
                inSubset = true;
            } else if (c == u']') {
                inSubset = false;
            } else if (c == u'>' && !inSubset) {
                append(parent, TXMLNodeKind::DocumentType, QString(), s.mid(start, i - start));
                pos = i + 1;
                return true;
            }
            ++i;
        }
        pos = n;
        return false;
    }

    bool parseDelimited(TXMLNode *parent, TXMLNodeKind kind, qsizetype openLength, QStringView close,
                        bool padded = false)
    {
        pos += openLength;
        const qsizetype end = s.indexOf(close, pos);
        if (end < 0) {
            pos = n;
            return false;
        }
        // The from < to tests matter for a comment that holds a single blank: the first one
        // consumes it, the second no longer applies, and the text is empty instead of having a
        // negative length.
        qsizetype from = pos, to = end;
        if (padded && from < to && s.at(from) == u' ')
            ++from;
        if (padded && from < to && s.at(to - 1) == u' ')
            --to;
        append(parent, kind, QString(), s.mid(from, to - from));
        pos = end + close.size();
        return true;
    }

    // The writer pads a comment with one blank on each side; reading drops that padding again, so a
    // comment does not grow each time a document is read and saved.
    bool parseComment(TXMLNode *parent)
    {
        return parseDelimited(parent, TXMLNodeKind::Comment, 4, u"-->", true);
    }
    bool parseCData(TXMLNode *parent) { return parseDelimited(parent, TXMLNodeKind::CData, 9, u"]]>"); }

    // A top-level element has depth 0, so depths 0 to MaxXMLNestingDepth - 1 are accepted. The
    // limit bounds the stack used by this recursion and by later recursive walks over the parsed
    // tree.
    void parseElement(TXMLNode *parent, int depth)
    {
        const qsizetype start = pos;
        // The '<' is passed before the name is tested, so even a '<' without a name moves the
        // calling loop forward.
        ++pos;
        const QString name = readName();
        if (name.isEmpty())
            return;
        if (depth >= MaxXMLNestingDepth)
            throw EXMLException(QStringLiteral("Elements nested deeper than %1 levels\r\nText: %2")
                                    .arg(MaxXMLNestingDepth)
                                    .arg(s.mid(start, 40)));
        TXMLNode *element = append(parent, TXMLNodeKind::Element, name, QString());
        // The attributes must be read before any child is added: the child list takes over the
        // namespace in force when it is first created, and an xmlns attribute has to be known by
        // then.
        parseAttributes(element);
        if (at(u"/>")) {
            pos += 2;
            return;
        }
        // A start tag that is not closed by '>' leaves the element empty, and the caller goes on
        // reading from this position.
        if (pos >= n || s.at(pos) != u'>')
            return;
        ++pos;
        const QString endTag = QStringLiteral("</") + name;
        for (;;) {
            if (pos >= n)
                throw EXMLException(
                    QStringLiteral("Tag </%1> not found\r\nText: %2").arg(name, s.mid(start, 40)));
            // Only the whole name ends the element: "</ab" is no end tag of "a".
            const qsizetype after = pos + endTag.size();
            if (at(endTag) && (after >= n || endsName(s.at(after)))) {
                pos = after;
                // White space may stand between the name and '>'. If no '>' follows, the loop goes
                // on and looks for another end tag.
                skipWhite();
                if (pos < n && s.at(pos) == u'>') {
                    ++pos;
                    return;
                }
                continue;
            }
            // Stricter than the top level: after an unterminated construct pos is at the end, so
            // the next pass throws for the missing end tag.
            bool ok = true;
            if (at(u"<?"))
                ok = parseProcessingInstruction(element);
            else if (at(u"<!--"))
                ok = parseComment(element);
            else if (at(u"<![CDATA["))
                ok = parseCData(element);
            else if (s.at(pos) == u'<' && !(pos + 1 < n && s.at(pos + 1) == u'/'))
                parseElement(element, depth + 1);
            else
                parseText(element);
            if (!ok)
                pos = n;
        }
    }

    void parseText(TXMLNode *parent)
    {
        // Searching from pos + 1 guarantees progress when pos itself is at a '<', as with an end
        // tag of another name, which is kept as text.
        qsizetype end = s.indexOf(u'<', pos + 1);
        if (end < 0)
            end = n;
        // Text made of white space alone is dropped, so indentation between elements does not
        // enter the tree. Blanks around other text are kept.
        const QStringView text = QStringView(s).mid(pos, end - pos);
        if (!text.trimmed().isEmpty())
            append(parent, TXMLNodeKind::Text, QString(), DecodeXMLText(text.toString(), true));
        pos = end;
    }

    const QString &s;
    const qsizetype n;
    qsizetype pos = 0;
};

// The layout flag tells whether the surrounding content allows line breaks and indentation; a node
// without an owner document is written without them in either case.
void writeNode(const TXMLNode *node, int level, bool layout, const QString &indentString, QString &out)
{
    const bool lay = layout && node->OwnerDocument();
    const QString indent = lay ? indentString.repeated(level) : QString();
    const QLatin1StringView lineEnd = lay ? QLatin1StringView("\r\n") : QLatin1StringView("");
    switch (node->Kind()) {
    case TXMLNodeKind::Element: {
        out += indent;
        out += u'<';
        out += node->GetName();
        auto *self = const_cast<TXMLNode *>(node);
        if (node->HasAttributes()) {
            TXMLNodeList *attrs = self->GetAttributes();
            for (int i = 0; i < attrs->Count(); ++i) {
                const TXMLNode *a = attrs->GetNode(i);
                const QString raw = a->Value();
                // Single quotes only when they make the value readable as written; a value with
                // both quote kinds stays in double quotes, where the escaped " is safe.
                const QChar quote = raw.contains(u'"') && !raw.contains(u'\'') ? u'\'' : u'"';
                out += u' ';
                out += a->GetName();
                out += u'=';
                out += quote;
                out += EncodeXMLText(raw);
                out += quote;
            }
        }
        if (!node->HasChildNodes()) {
            out += u"/>";
            out += lineEnd;
            break;
        }
        out += u'>';
        TXMLNodeList *children = self->GetChildNodes();
        // Line breaks may go only where they cannot become part of a text: a lone child must be an
        // element, and among several children none may be Text. An element holding just a word
        // therefore keeps it directly between its tags.
        bool childLayout = children->Count() != 1 || children->GetNode(0)->Kind() == TXMLNodeKind::Element;
        for (int i = 0; childLayout && i < children->Count(); ++i)
            childLayout = children->GetNode(i)->Kind() != TXMLNodeKind::Text;
        if (childLayout)
            out += lineEnd;
        for (int i = 0; i < children->Count(); ++i)
            writeNode(children->GetNode(i), level + 1, childLayout, indentString, out);
        if (childLayout)
            out += indent;
        out += u"</";
        out += node->GetName();
        out += u'>';
        out += lineEnd;
        break;
    }
    case TXMLNodeKind::Attribute:
    case TXMLNodeKind::Text:
        out += EncodeXMLText(node->Value());
        break;
    case TXMLNodeKind::CData:
        // Written unescaped, because references in such a section are not decoded when it is read.
        out += QLatin1StringView("<![CDATA[") + node->Value() + QLatin1StringView("]]>");
        break;
    case TXMLNodeKind::ProcessingInstruction:
        out += indent + QLatin1StringView("<?") + node->GetName() + u' ' + node->Value() +
               QLatin1StringView("?>") + lineEnd;
        break;
    case TXMLNodeKind::Comment:
        out += indent + QLatin1StringView("<!-- ") + node->Value() + QLatin1StringView(" -->") + lineEnd;
        break;
    case TXMLNodeKind::DocumentType:
        out += indent + QLatin1StringView("<!DOCTYPE ") + node->Value() + u'>' + lineEnd;
        break;
    }
}

} // namespace

QString DecodeXMLText(const QString &text, bool convertLineEnds)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == u'&') {
            // Between '&' and ';' there must be 2 to 8 characters. What is not recognised stays
            // literal, so "a & b;" is copied unchanged.
            const qsizetype semi = text.indexOf(u';', i + 1);
            if (semi > i + 2 && semi - i - 1 <= MaxNumericLength &&
                decodeReference(QStringView(text).mid(i + 1, semi - i - 1), out)) {
                // Scanning resumes behind the reference, so its result is not decoded a second
                // time: "&amp;lt;" becomes "&lt;".
                i = semi + 1;
                continue;
            }
        } else if (convertLineEnds && c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') {
            out += u'\n';
            i += 2;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

QString EncodeXMLText(const QString &text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (QChar c : text) {
        // The apostrophe is not escaped, which is why the writer may put single quotes only around
        // a value that contains none.
        switch (c.unicode()) {
        case '&':
            out += u"&amp;";
            break;
        case '"':
            out += u"&quot;";
            break;
        case '<':
            out += u"&lt;";
            break;
        case '>':
            out += u"&gt;";
            break;
        default:
            // Other control characters are left out, since XML 1.0 cannot represent them even as
            // references.
            if (c.unicode() >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r')
                out += c;
        }
    }
    return out;
}

// --- TXMLNodeList

TXMLNodeList::TXMLNodeList(TXMLNode *owner, const QString &namespaceURI)
    : m_owner(owner), m_namespaceURI(namespaceURI)
{
}

TXMLNodeList::~TXMLNodeList() = default;

void TXMLNodeList::changed() const
{
    if (m_owner)
        m_owner->countChange();
}

TXMLNode *TXMLNodeList::GetNode(int index) const
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("List index out of bounds");
    return m_nodes[size_t(index)].get();
}

// More than a lookup: a missing name is added as a child element of the list's owner and counts as
// a change. The result is null only for a list without an owner.
TXMLNode *TXMLNodeList::GetNode(const QString &name)
{
    if (TXMLNode *found = FindNamed(name))
        return found;
    return m_owner ? m_owner->AddElement(name) : nullptr;
}

int TXMLNodeList::IndexOf(const TXMLNode *node) const
{
    for (size_t i = 0; i < m_nodes.size(); ++i)
        if (m_nodes[i].get() == node)
            return int(i);
    return -1;
}

// Hands ownership to the caller, or returns null for a node of another list. Clearing m_list marks
// the node as free for AddNode; its document pointer stays until it is added to a list with an
// owner.
std::unique_ptr<TXMLNode> TXMLNodeList::take(TXMLNode *node)
{
    const int index = IndexOf(node);
    if (index < 0)
        return nullptr;
    std::unique_ptr<TXMLNode> owned = std::move(m_nodes[size_t(index)]);
    m_nodes.erase(m_nodes.begin() + index);
    owned->m_list = nullptr;
    owned->m_parent = nullptr;
    changed();
    return owned;
}

// Moves a node over from another list or takes ownership of a free one. A node already in this
// list keeps its place.
int TXMLNodeList::AddNode(TXMLNode *node)
{
    if (node->m_list == this)
        return IndexOf(node);
    // Tested before the node leaves its old list, so a refused move changes nothing. Without the
    // test a subtree could end up owning itself, cut off from the document.
    for (const TXMLNode *up = m_owner; up; up = up->m_parent)
        if (up == node)
            throw EXMLException(QStringLiteral("A node cannot become a child of itself or its descendants"));
    std::unique_ptr<TXMLNode> owned;
    if (node->m_list)
        owned = node->m_list->take(node);
    else
        owned.reset(node); // a node outside every list is its caller's to hand over
    return AddNode(std::move(owned));
}

int TXMLNodeList::AddNode(std::unique_ptr<TXMLNode> node)
{
    if (node->m_list) // a caller may not own a listed node; move it instead
        return AddNode(node.release());
    node->m_parent = m_owner;
    node->m_list = this;
    // The whole subtree gets the document pointer, so that later edits deep inside it are counted
    // as well.
    if (m_owner)
        node->setOwnerDocumentDeep(m_owner->m_ownerDocument);
    m_nodes.push_back(std::move(node));
    changed();
    return Count() - 1;
}

int TXMLNodeList::RemoveNamed(const QString &name)
{
    TXMLNode *node = FindNamed(name);
    if (!node)
        return -1;
    const int index = IndexOf(node);
    // The returned owner is dropped at once, which destroys the node and its subtree; pointers
    // into it are invalid afterwards.
    take(node);
    return index;
}

TXMLNode *TXMLNodeList::FindNamed(const QString &name) const
{
    return FindNamedNS(name, m_namespaceURI);
}

TXMLNode *TXMLNodeList::FindNamedNS(const QString &name, const QString &namespaceURI) const
{
    for (const auto &node : m_nodes) {
        // Either the full or the local name may match, and the first hit in list order wins: "b"
        // also finds "x:b". An empty namespace accepts nodes of any namespace.
        if (node->m_name != name && node->LocalName() != name)
            continue;
        if (!namespaceURI.isEmpty() &&
            node->GetNamespaceURI().compare(namespaceURI, Qt::CaseInsensitive) != 0)
            continue;
        return node.get();
    }
    return nullptr;
}

void TXMLNodeList::Clear()
{
    if (m_nodes.empty())
        return;
    m_nodes.clear();
    changed();
}

// --- TXMLNode

TXMLNode::TXMLNode(TXMLNodeKind kind, const QString &name, TXMLDocument *ownerDocument)
    : m_ownerDocument(ownerDocument), m_name(name), m_kind(kind), m_prefix(prefixOf(name))
{
}

TXMLNode::~TXMLNode() = default;

void TXMLNode::countChange() const
{
    if (m_ownerDocument)
        ++m_ownerDocument->m_changeCount;
}

void TXMLNode::setOwnerDocumentDeep(TXMLDocument *document)
{
    m_ownerDocument = document;
    if (m_attributes)
        for (auto &a : m_attributes->m_nodes)
            a->setOwnerDocumentDeep(document);
    if (m_childNodes)
        for (auto &c : m_childNodes->m_nodes)
            c->setOwnerDocumentDeep(document);
}

QString TXMLNode::GetName() const
{
    switch (m_kind) {
    case TXMLNodeKind::Text:
        return QStringLiteral("#text");
    case TXMLNodeKind::CData:
        return QStringLiteral("#cdata-section");
    case TXMLNodeKind::Comment:
        return QStringLiteral("#comment");
    default:
        return m_name;
    }
}

void TXMLNode::SetName(const QString &name)
{
    m_name = name;
    // The prefix is cached beside the name and has to follow it, because the namespace lookups
    // compare the cached one.
    m_prefix = prefixOf(name);
    countChange();
}

QString TXMLNode::LocalName() const
{
    return localNameOf(m_name);
}

TXMLNodeList *TXMLNode::GetAttributes()
{
    if (!m_attributes)
        m_attributes = std::make_unique<TXMLNodeList>(this, QString());
    return m_attributes.get();
}

TXMLNodeList *TXMLNode::GetChildNodes()
{
    // The namespace is resolved once, at the first call, and stored in the list as its default for
    // lookups by name; xmlns attributes set later do not alter it.
    if (!m_childNodes)
        m_childNodes = std::make_unique<TXMLNodeList>(this, GetNamespaceURI());
    return m_childNodes.get();
}

QString TXMLNode::GetAttribute(const QString &attrName) const
{
    if (!m_attributes)
        return QString();
    const TXMLNode *attr = m_attributes->FindNamed(attrName);
    return attr ? attr->ReadText() : QString();
}

void TXMLNode::SetAttribute(const QString &attrName, const QString &value)
{
    if (TXMLNode *attr = GetAttributes()->FindNamed(attrName)) {
        attr->WriteText(value);
        return;
    }
    auto attr = std::make_unique<TXMLNode>(TXMLNodeKind::Attribute, attrName);
    // Set directly, since the new attribute has no document yet; AddNode then counts the change
    // once.
    attr->m_value = value;
    GetAttributes()->AddNode(std::move(attr));
}

QString TXMLNode::GetChildValue(const QString &name) const
{
    if (!m_childNodes)
        return QString();
    const TXMLNode *child = m_childNodes->FindNamed(name);
    return child ? child->ReadText() : QString();
}

QString TXMLNode::ReadText() const
{
    if (m_kind != TXMLNodeKind::Element)
        return m_value;
    // Only the first Text or CData child is returned; later pieces are not joined to it.
    if (m_childNodes)
        for (const auto &c : m_childNodes->m_nodes)
            if (c->m_kind == TXMLNodeKind::Text || c->m_kind == TXMLNodeKind::CData)
                return c->m_value;
    return QString();
}

void TXMLNode::WriteText(const QString &text)
{
    if (m_kind != TXMLNodeKind::Element) {
        if (m_value != text) {
            m_value = text;
            countChange();
        }
        return;
    }
    // Only the first Text child is overwritten and other children stay. If there is none, a new
    // Text node goes to the end.
    for (const auto &c : GetChildNodes()->m_nodes) {
        if (c->m_kind == TXMLNodeKind::Text) {
            c->WriteText(text);
            return;
        }
    }
    auto node = std::make_unique<TXMLNode>(TXMLNodeKind::Text, QString());
    node->m_value = text;
    GetChildNodes()->AddNode(std::move(node));
}

TXMLNode *TXMLNode::AddElement(const QString &name)
{
    // A name without a prefix inherits this node's prefix: adding "b" under "x:a" creates "x:b".
    const QString full = !name.contains(u':') && !m_prefix.isEmpty() ? m_prefix + u':' + name : name;
    auto element = std::make_unique<TXMLNode>(TXMLNodeKind::Element, full, m_ownerDocument);
    TXMLNode *raw = element.get();
    GetChildNodes()->AddNode(std::move(element));
    return raw;
}

QString TXMLNode::GetNamespaceURI() const
{
    if (m_name == u"xmlns" || m_prefix == u"xmlns")
        return XmlnsNamespace;
    // An attribute without a prefix belongs to no namespace, not even the default one, and
    // nameless nodes such as text have none either.
    if (m_name.isEmpty() || (m_kind == TXMLNodeKind::Attribute && m_prefix.isEmpty()))
        return QString();
    // The nearest declaration wins, so the walk starts at the node itself and continues through
    // its ancestors. For "x:a" it looks for xmlns:x, for "a" for plain xmlns.
    for (const TXMLNode *n = this; n; n = n->m_parent) {
        if (!n->m_attributes)
            continue;
        for (const auto &a : n->m_attributes->m_nodes) {
            const bool match = m_prefix.isEmpty() ? a->m_name == u"xmlns"
                                                  : a->m_prefix == u"xmlns" && a->LocalName() == m_prefix;
            if (match)
                return a->m_value;
        }
    }
    return QString();
}

QString TXMLNode::NamespaceOfPrefix(const QString &name) const
{
    // Accepts a full name or a bare prefix: "x:a" and "x" both look for xmlns:x.
    const QString prefix = name.contains(u':') ? prefixOf(name) : name;
    for (const TXMLNode *n = this; n; n = n->m_parent) {
        if (!n->m_attributes)
            continue;
        for (const auto &a : n->m_attributes->m_nodes)
            if (a->m_prefix == u"xmlns" && a->LocalName() == prefix)
                return a->m_value;
    }
    return QString();
}

// --- TXMLDocument

TXMLDocument::TXMLDocument()
    : m_documentNode(std::make_unique<TXMLNode>(TXMLNodeKind::Element, QString(), this))
{
}

TXMLDocument::~TXMLDocument() = default;

void TXMLDocument::SetActive(bool value)
{
    // Activating an active document does not parse again, so edits made in the tree survive.
    // Deactivating leaves the old tree in place until the next parse.
    if (value == m_active)
        return;
    m_active = value;
    if (value)
        parse();
}

void TXMLDocument::parse()
{
    m_encoding.clear();
    m_version.clear();
    // Destroys the previous tree; node pointers obtained earlier are invalid from here on.
    m_documentNode->GetChildNodes()->Clear();
    const QString text = m_lines.join(QStringLiteral("\r\n"));
    Parser parser(text);
    parser.parseDocument(m_documentNode.get());
    TXMLNodeList *top = m_documentNode->GetChildNodes();
    // The declaration counts only as the very first node. Otherwise encoding and version stay
    // empty, and saving falls back to the code page.
    if (top->Count() > 0) {
        const TXMLNode *first = top->GetNode(0);
        if (first->Kind() == TXMLNodeKind::ProcessingInstruction && first->GetName() == u"xml") {
            m_encoding = first->GetAttribute(QStringLiteral("encoding"));
            m_version = first->GetAttribute(QStringLiteral("version"));
        }
    }
}

const QStringList &TXMLDocument::GetLines()
{
    // The lines are rebuilt only if the tree has changed since the last rebuild; an inactive
    // document returns them as they were set.
    if (m_active && m_changeCount != m_refreshCount) {
        m_lines = SplitTextLines(GetXML());
        m_refreshCount = m_changeCount;
    }
    return m_lines;
}

void TXMLDocument::SetLines(const QStringList &lines)
{
    m_lines = lines;
    m_active = false;
}

void TXMLDocument::SetText(const QString &text)
{
    SetLines(SplitTextLines(text));
}

TXMLNode *TXMLDocument::GetDocumentElement() const
{
    // The document node is a nameless holder, so a declaration, comments or a document type may
    // come before the root element and are passed over.
    TXMLNodeList *top = m_documentNode->GetChildNodes();
    for (int i = 0; i < top->Count(); ++i)
        if (top->GetNode(i)->Kind() == TXMLNodeKind::Element)
            return top->GetNode(i);
    return nullptr;
}

QString TXMLDocument::GetXML() const
{
    QString out;
    TXMLNodeList *top = m_documentNode->GetChildNodes();
    for (int i = 0; i < top->Count(); ++i)
        writeNode(top->GetNode(i), 0, false, IndentString, out);
    return out;
}

void TXMLDocument::LoadFromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EXMLException(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    ReadFromStream(file);
}

void TXMLDocument::ReadFromStream(QIODevice &stream)
{
    SetActive(false);
    stream.seek(0);
    QByteArray bytes = stream.readAll();
    QString text;
    if (!bytes.isEmpty()) {
        // Only the first 100 bytes are searched, so the same word further down in the content does
        // not count as a declaration.
        const bool declaredUtf8 = bytes.left(100).toLower().contains("utf-8");
        QStringDecoder utf8(QStringDecoder::Utf8); // skips a leading signature
        // UTF-8 goes first because its decoder reports errors, whereas a code page may accept
        // nearly anything. A UTF-16 signature is invalid in UTF-8 and so leads to the detection
        // below.
        text = utf8.decode(bytes);
        // Text that is not UTF-8 and does not claim to be comes from an older writer that used
        // the code page; a declared UTF-8 text keeps replacement characters rather than vanishing.
        if (utf8.hasError() && !declaredUtf8) {
            if (auto encoding = QStringConverter::encodingForData(bytes);
                encoding && *encoding != QStringConverter::Utf8)
                text = QStringDecoder(*encoding).decode(bytes);
            else
                text = FromAnsi(bytes);
        }
    }
    SetText(text);
    SetActive(true);
}

void TXMLDocument::SaveToStream(QIODevice &stream)
{
    SetActive(true);
    const QString text = GetLines().join(QStringLiteral("\r\n")) + (m_lines.isEmpty() ? "" : "\r\n");
    // The encoding is the one found by the last parse, and the UTF-8 output carries no signature.
    stream.write(m_encoding.compare(u"utf-8", Qt::CaseInsensitive) == 0 ? text.toUtf8() : ToAnsi(text));
    // With the change count restarted at 0, an old refresh count could match by chance: if it were
    // 5, five further edits would make GetLines return outdated lines. The value -1 rules that
    // out.
    m_changeCount = 0;
    m_refreshCount = -1;
}
