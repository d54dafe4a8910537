#pragma once

// A small namespace-aware XML document model with its own tolerant parser and writer. It is not
// a validating parser: the phone sync, the DAV clients and the password import read what their
// peers send and build request bodies with it, and the text the writer produces is what goes
// over the wire, byte for byte.
//
// A document holds its text as Lines and as a tree of nodes; whichever changed last is the master
// copy. Nodes are owned by the list that holds them (a child or attribute list), lists by their
// node, the document node by the document. One document belongs to one thread at a time.

#include "app/core/exception.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

class QIODevice;
class TXMLDocument;
class TXMLNode;

class EXMLException : public Exception
{
public:
    using Exception::Exception;
};

// The numbers are those of the DOM node types; they are stored as one byte.
enum class TXMLNodeKind : quint8 {
    Element = 1,
    Attribute = 2,
    Text = 3,
    CData = 4,
    ProcessingInstruction = 7,
    Comment = 8,
    DocumentType = 10,
};

// Deeper nesting than this is refused: an outside peer must not be able to exhaust the stack.
inline constexpr int MaxXMLNestingDepth = 512;

// Entity decoding of attribute values and text: the five named entities (case-sensitive) and
// decimal or "#x" hexadecimal character references, the latter up to U+10FFFF. Anything else
// leaves the "&" as written. With convertLineEnds, CR LF becomes LF.
QString DecodeXMLText(const QString &text, bool convertLineEnds);
// Escapes &, ", < and >; drops control characters other than TAB, LF and CR.
QString EncodeXMLText(const QString &text);

class TXMLNodeList
{
public:
    TXMLNodeList(TXMLNode *owner, const QString &namespaceURI);
    ~TXMLNodeList();
    TXMLNodeList(const TXMLNodeList &) = delete;
    TXMLNodeList &operator=(const TXMLNodeList &) = delete;

    int Count() const { return int(m_nodes.size()); }
    // Index access; an index outside the list throws std::out_of_range.
    TXMLNode *GetNode(int index) const;
    TXMLNode *GetNode(int index) { return std::as_const(*this).GetNode(index); }
    // By name; a child list whose owner lacks the child appends a new element of that name.
    TXMLNode *GetNode(const QString &name);
    TXMLNode *operator[](int index) const { return GetNode(index); }
    TXMLNode *operator[](int index) { return GetNode(index); }
    TXMLNode *operator[](const QString &name) { return GetNode(name); }

    // Appends a node that already belongs to a list, taking it out of its old list first.
    int AddNode(TXMLNode *node);
    // Appends a new node and takes ownership of it.
    int AddNode(std::unique_ptr<TXMLNode> node);
    int RemoveNamed(const QString &name);
    TXMLNode *FindNamed(const QString &name) const;
    TXMLNode *FindNamedNS(const QString &name, const QString &namespaceURI) const;
    int IndexOf(const TXMLNode *node) const;
    void Clear();

    TXMLNode *Owner() const { return m_owner; }
    QString NamespaceURI() const { return m_namespaceURI; }

private:
    friend class TXMLNode;
    std::unique_ptr<TXMLNode> take(TXMLNode *node);
    void changed() const;

    TXMLNode *m_owner;
    QString m_namespaceURI;
    std::vector<std::unique_ptr<TXMLNode>> m_nodes;
};

class TXMLNode
{
public:
    TXMLNode(TXMLNodeKind kind, const QString &name, TXMLDocument *ownerDocument = nullptr);
    ~TXMLNode();
    TXMLNode(const TXMLNode &) = delete;
    TXMLNode &operator=(const TXMLNode &) = delete;

    TXMLNodeKind Kind() const { return m_kind; }
    // The qualified name; "#text", "#cdata-section" and "#comment" for those kinds.
    QString GetName() const;
    void SetName(const QString &name);
    QString Prefix() const { return m_prefix; }
    QString LocalName() const;
    QString Value() const { return m_value; }
    TXMLNode *Parent() const { return m_parent; }
    TXMLDocument *OwnerDocument() const { return m_ownerDocument; }

    TXMLNodeList *GetAttributes();
    TXMLNodeList *GetChildNodes();
    bool HasAttributes() const { return m_attributes && m_attributes->Count() > 0; }
    bool HasChildNodes() const { return m_childNodes && m_childNodes->Count() > 0; }

    // Empty when there is no such attribute.
    QString GetAttribute(const QString &attrName) const;
    void SetAttribute(const QString &attrName, const QString &value);
    // The text of the child found by name; never creates a child.
    QString GetChildValue(const QString &name) const;

    QString ReadText() const;
    void WriteText(const QString &text);
    TXMLNode *AddElement(const QString &name);

    QString GetNamespaceURI() const;
    QString NamespaceOfPrefix(const QString &name) const;

private:
    friend class TXMLNodeList;
    friend class TXMLDocument;
    void setOwnerDocumentDeep(TXMLDocument *document);
    void countChange() const;

    std::unique_ptr<TXMLNodeList> m_attributes;
    std::unique_ptr<TXMLNodeList> m_childNodes;
    TXMLDocument *m_ownerDocument;
    QString m_name;
    TXMLNodeKind m_kind;
    TXMLNode *m_parent = nullptr;
    TXMLNodeList *m_list = nullptr; // the list that owns this node
    QString m_prefix;
    QString m_value;
};

class TXMLDocument
{
public:
    TXMLDocument();
    ~TXMLDocument();
    TXMLDocument(const TXMLDocument &) = delete;
    TXMLDocument &operator=(const TXMLDocument &) = delete;

    bool Active() const { return m_active; }
    // Switching on parses Lines into the tree; throws EXMLException on a missing end tag (the
    // nodes read so far stay in the tree).
    void SetActive(bool value);

    // The text; rewritten from the tree first when the tree changed since the last refresh.
    const QStringList &GetLines();
    // Replacing the text makes it the master copy: the document becomes inactive.
    void SetLines(const QStringList &lines);
    void SetText(const QString &text);

    TXMLNode *DocumentNode() const { return m_documentNode.get(); }
    TXMLNode *GetDocumentElement() const;
    QString GetXML() const;

    QString Encoding() const { return m_encoding; }
    QString Version() const { return m_version; }
    QString IndentString = QStringLiteral("\t");
    int ChangeCount() const { return m_changeCount; }

    void LoadFromFile(const QString &fileName);
    void ReadFromStream(QIODevice &stream);
    void SaveToStream(QIODevice &stream);

private:
    friend class TXMLNode;
    friend class TXMLNodeList;
    void parse();

    bool m_active = false;
    std::unique_ptr<TXMLNode> m_documentNode;
    QString m_encoding;
    int m_changeCount = 0;
    int m_refreshCount = -1;
    QString m_version;
    QStringList m_lines;
};
