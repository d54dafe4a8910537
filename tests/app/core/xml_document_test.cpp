#include "app/core/xml_document.h"

#include "tests/common/test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>

#include <ostream>

static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

std::unique_ptr<TXMLDocument> parsed(const QString &text)
{
    auto doc = std::make_unique<TXMLDocument>();
    doc->SetText(text);
    doc->SetActive(true);
    return doc;
}

// A canonical dump of a subtree; comments are compared without the blanks the writer puts
// around them.
QString dumpTree(TXMLNode *node)
{
    QString out = QString::number(int(node->Kind())) + u'|' + node->GetName() + u'|';
    out += node->Kind() == TXMLNodeKind::Comment ? node->Value().trimmed() : node->Value();
    if (node->HasAttributes())
        for (int i = 0; i < node->GetAttributes()->Count(); ++i)
            out += u'[' + node->GetAttributes()->GetNode(i)->GetName() + u'=' +
                   node->GetAttributes()->GetNode(i)->Value() + u']';
    if (node->HasChildNodes()) {
        out += u'{';
        for (int i = 0; i < node->GetChildNodes()->Count(); ++i)
            out += dumpTree(node->GetChildNodes()->GetNode(i)) + u';';
        out += u'}';
    }
    return out;
}

TEST(XmlDocument, DeclarationGivesEncodingVersionAndFirstNode)
{
    auto doc = parsed(R"(<?xml version="1.0" encoding="UTF-8"?><root a="1"/>)");
    EXPECT_EQ(doc->Encoding(), "UTF-8");
    EXPECT_EQ(doc->Version(), "1.0");
    TXMLNode *decl = doc->DocumentNode()->GetChildNodes()->GetNode(0);
    EXPECT_EQ(decl->Kind(), TXMLNodeKind::ProcessingInstruction);
    EXPECT_EQ(decl->GetName(), "xml");
    EXPECT_EQ(decl->Value(), R"(version="1.0" encoding="UTF-8")");
    EXPECT_EQ(decl->GetAttributes()->Count(), 2);
    ASSERT_NE(doc->GetDocumentElement(), nullptr);
    EXPECT_EQ(doc->GetDocumentElement()->GetName(), "root");
    EXPECT_EQ(doc->GetDocumentElement()->GetAttribute("a"), "1");
}

TEST(XmlDocument, NamespacesAndLookupByLocalName)
{
    auto doc = parsed(R"(<D:propertyupdate xmlns:D="DAV:" xmlns="urn:default" xmlns:C="urn:cal">)"
                      R"(<D:set><D:prop><C:color>red</C:color><plain/></D:prop></D:set></D:propertyupdate>)");
    TXMLNode *root = doc->GetDocumentElement();
    EXPECT_EQ(root->GetNamespaceURI(), "DAV:");
    TXMLNode *set = root->GetChildNodes()->GetNode(QStringLiteral("set"));
    EXPECT_EQ(set->GetName(), "D:set");
    EXPECT_EQ(root->GetChildNodes()->Count(), 1);
    TXMLNode *prop = set->GetChildNodes()->FindNamed("prop");
    ASSERT_NE(prop, nullptr);
    // A parent in DAV: finds only children in DAV:; the calendar child needs its own namespace.
    EXPECT_EQ(prop->GetChildNodes()->FindNamed("color"), nullptr);
    TXMLNode *color = prop->GetChildNodes()->FindNamedNS("color", "URN:CAL");
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->ReadText(), "red");
    EXPECT_EQ(prop->GetChildNodes()->FindNamedNS("plain", "urn:default")->GetNamespaceURI(), "urn:default");
    EXPECT_EQ(color->NamespaceOfPrefix("C:x"), "urn:cal");
    EXPECT_EQ(color->NamespaceOfPrefix("D"), "DAV:");
    EXPECT_EQ(root->GetAttributes()->GetNode(0)->GetNamespaceURI(), "http://www.w3.org/2000/xmlns/");
}

TEST(XmlDocument, MissingChildIsCreatedByNodesButNotByChildValues)
{
    auto doc = parsed(R"(<D:multistatus xmlns:D="DAV:"><D:href>/a</D:href></D:multistatus>)");
    TXMLNode *root = doc->GetDocumentElement();
    EXPECT_EQ(root->GetChildValue("href"), "/a");
    EXPECT_EQ(root->GetChildValue("missing"), "");
    EXPECT_EQ(root->GetChildNodes()->Count(), 1);
    TXMLNode *added = (*root->GetChildNodes())[QStringLiteral("missing")];
    EXPECT_EQ(added->GetName(), "D:missing");
    EXPECT_EQ(added->Parent(), root);
    EXPECT_EQ(root->GetChildNodes()->Count(), 2);
    EXPECT_THROW(root->GetChildNodes()->GetNode(5), std::out_of_range);
    EXPECT_EQ(root->GetChildNodes()->RemoveNamed("href"), 0);
    EXPECT_EQ(root->GetChildNodes()->RemoveNamed("href"), -1);
}

TEST(XmlDocument, EntityDecoding)
{
    const struct
    {
        const char *in;
        QString out;
    } cases[] = {
        {"a &amp; b &lt;&gt; &apos;&quot;", "a & b <> '\""},
        {"&#x20AC;&#8364;", QString(QChar(0x20AC)).repeated(2)},
        // Beyond 16 bits: the whole code, not its low bits.
        {"&#x1F600;|&#128512;", QString::fromUcs4(U"\U0001F600|\U0001F600")},
        {"&nbsp; &AMP; &#X41; &#-5; &#xZZ; &amp", "&nbsp; &AMP; &#X41; &#-5; &#xZZ; &amp"},
        {"&x; &verylongname;", "&x; &verylongname;"},
        {"&#x110000;", "&#x110000;"},
        {"l1\r\nl2\rl3", "l1\nl2\rl3"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DecodeXMLText(QString::fromUtf8(c.in), true), c.out) << c.in;
    EXPECT_EQ(DecodeXMLText("a\r\nb", false), "a\r\nb");
}

TEST(XmlDocument, WriterLayoutAndEscaping)
{
    TXMLDocument doc;
    auto decl = std::make_unique<TXMLNode>(TXMLNodeKind::ProcessingInstruction, "xml");
    decl->WriteText(R"(version="1.0")");
    doc.DocumentNode()->GetChildNodes()->AddNode(std::move(decl));
    TXMLNode *r = doc.DocumentNode()->AddElement("r");
    r->AddElement("a");
    r->AddElement("b")->WriteText("x");
    EXPECT_EQ(doc.GetXML(), "<?xml version=\"1.0\"?><r>\t<a/>\r\n\t<b>x</b>\r\n</r>");

    TXMLNode *c = r->AddElement("c");
    c->WriteText(QString("a < b & c") + QChar(1));
    c->SetAttribute("q", R"(say "hi")");
    c->SetAttribute("both", R"(it's "x")");
    c->SetAttribute("q", R"(say "hello")");
    EXPECT_TRUE(doc.GetXML().contains(
        R"(<c q='say &quot;hello&quot;' both="it's &quot;x&quot;">a &lt; b &amp; c</c>)"));

    // Element children nest with indents; a text child turns layout off for its siblings.
    TXMLNode *d = r->AddElement("d");
    d->AddElement("e")->AddElement("f");
    EXPECT_TRUE(doc.GetXML().contains("\t<d>\r\n\t\t<e>\r\n\t\t\t<f/>\r\n\t\t</e>\r\n\t</d>\r\n"));
    TXMLNode *mixed = r->AddElement("m");
    mixed->WriteText("t");
    mixed->AddElement("g");
    EXPECT_TRUE(doc.GetXML().contains("\t<m>t<g/></m>\r\n"));
}

TEST(XmlDocument, WhitespaceCommentsCDataAndDoctype)
{
    auto doc = parsed("<!DOCTYPE r><r>\r\n  <a> keep </a>\r\n  <!--note--><![CDATA[<raw>&amp;]]></r>");
    TXMLNode *r = doc->GetDocumentElement();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(doc->DocumentNode()->GetChildNodes()->GetNode(0)->Kind(), TXMLNodeKind::DocumentType);
    ASSERT_EQ(r->GetChildNodes()->Count(), 3);
    EXPECT_EQ(r->GetChildValue("a"), " keep ");
    EXPECT_EQ(r->GetChildNodes()->GetNode(1)->Value(), "note");
    EXPECT_EQ(r->GetChildNodes()->GetNode(2)->Value(), "<raw>&amp;");
    EXPECT_EQ(r->ReadText(), "<raw>&amp;");

    auto subset =
        parsed("<!DOCTYPE m [\n<!ELEMENT m (x)>\n<!-- a > b -->\n<!ATTLIST m v CDATA \">\">\n]>\n<m/>");
    ASSERT_NE(subset->GetDocumentElement(), nullptr);
    EXPECT_EQ(subset->GetDocumentElement()->GetName(), "m");
    EXPECT_EQ(subset->DocumentNode()->GetChildNodes()->Count(), 2);
}

TEST(XmlDocument, MalformedInput)
{
    try {
        parsed("<root><child>text</root>");
        FAIL() << "no exception";
    } catch (const EXMLException &e) {
        EXPECT_EQ(e.message(), "Tag </child> not found\r\nText: <child>text</root>");
    }
    // "</ab" is not the end tag of "a"; the element ends at its own end tag.
    auto doc = parsed("<a>x</ab>y</a>");
    EXPECT_EQ(doc->GetDocumentElement()->ReadText(), "x");
    EXPECT_EQ(doc->GetDocumentElement()->GetChildNodes()->Count(), 2);
    // Malformed attributes are skipped; a start tag without ">" gets no content.
    auto attrs = parsed("<a b c='1' d=\"x\"\"y\" e=2/>");
    EXPECT_EQ(attrs->GetDocumentElement()->GetAttributes()->Count(), 3);
    EXPECT_EQ(attrs->GetDocumentElement()->GetAttribute("d"), "x\"y");
    EXPECT_EQ(attrs->GetDocumentElement()->GetAttribute("e"), "2");
    // An unterminated comment stops the scan.
    EXPECT_EQ(parsed("<!-- open <a/>")->DocumentNode()->GetChildNodes()->Count(), 0);

    QString deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<e>";
    EXPECT_THROW(parsed(deep), EXMLException);
    QString fine;
    for (int i = 0; i < 100; ++i)
        fine += "<e>";
    for (int i = 0; i < 100; ++i)
        fine += "</e>";
    EXPECT_NO_THROW(parsed(fine));
}

TEST(XmlDocument, LinesFollowTheMasterCopy)
{
    TXMLDocument doc;
    doc.SetText("<r>\n<a>1</a>\n</r>");
    EXPECT_EQ(doc.GetLines(), QStringList({"<r>", "<a>1</a>", "</r>"}));
    doc.SetActive(true);
    EXPECT_EQ(doc.GetLines(), QStringList({"<r>\t<a>1</a>", "</r>"}));
    doc.GetDocumentElement()->GetChildNodes()->GetNode(0)->WriteText("2");
    EXPECT_EQ(doc.GetLines(), QStringList({"<r>\t<a>2</a>", "</r>"}));
    doc.SetLines({"<s/>"});
    EXPECT_FALSE(doc.Active());
    doc.SetActive(true);
    EXPECT_EQ(doc.GetDocumentElement()->GetName(), "s");
}

TEST(XmlDocument, MovingANodeToAnotherDocument)
{
    auto a = parsed("<r><x><y/></x></r>");
    TXMLDocument b;
    TXMLNode *x = a->GetDocumentElement()->GetChildNodes()->GetNode(0);
    TXMLNode *target = b.DocumentNode()->AddElement("t");
    const int before = b.ChangeCount();
    EXPECT_EQ(target->GetChildNodes()->AddNode(x), 0);
    EXPECT_EQ(a->GetDocumentElement()->GetChildNodes()->Count(), 0);
    EXPECT_EQ(x->Parent(), target);
    EXPECT_EQ(x->OwnerDocument(), &b);
    EXPECT_EQ(x->GetChildNodes()->GetNode(0)->OwnerDocument(), &b);
    EXPECT_GT(b.ChangeCount(), before);
    EXPECT_EQ(b.GetXML(), "<t>\t<x>\r\n\t\t<y/>\r\n\t</x>\r\n</t>");
    TXMLNode *y = x->GetChildNodes()->GetNode(0);
    EXPECT_THROW(y->GetChildNodes()->AddNode(x), EXMLException);
    EXPECT_EQ(x->Parent(), target);
}

TEST(XmlDocument, StreamsAndCodePages)
{
    TXMLDocument doc;
    QByteArray ansi("<r>caf\xe9</r>"); // Windows-1252, no declaration
    QBuffer in(&ansi);
    in.open(QIODevice::ReadOnly);
    doc.ReadFromStream(in);
    EXPECT_EQ(doc.GetDocumentElement()->ReadText(), QString::fromUtf8("café"));

    QByteArray utf8("\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"utf-8\"?><r>\xe2\x82\xac</r>");
    QBuffer in2(&utf8);
    in2.open(QIODevice::ReadOnly);
    doc.ReadFromStream(in2);
    EXPECT_EQ(doc.GetDocumentElement()->ReadText(), QString(QChar(0x20AC)));
    doc.GetDocumentElement()->WriteText(QString::fromUtf8("ü€"));
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    doc.SaveToStream(out);
    EXPECT_EQ(out.data(),
              QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><r>\xc3\xbc\xe2\x82\xac</r>\r\n"));
    EXPECT_EQ(doc.ChangeCount(), 0);

    QByteArray empty;
    QBuffer in3(&empty);
    in3.open(QIODevice::ReadOnly);
    doc.ReadFromStream(in3);
    EXPECT_TRUE(doc.Active());
    EXPECT_EQ(doc.GetDocumentElement(), nullptr);
}

// The shared MIME database: a large namespaced document with an internal DTD subset, comments and
// non-ASCII text in many languages.
TEST(XmlDocument, MimeDatabaseParsesAndRoundTrips)
{
    const QString path = "/usr/share/mime/packages/freedesktop.org.xml";
    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly)) << "shared-mime-info is not installed";
    const int mimeTypes = int(raw.readAll().count("<mime-type "));

    TXMLDocument doc;
    doc.LoadFromFile(path);
    EXPECT_EQ(doc.Encoding(), "UTF-8");
    TXMLNode *root = doc.GetDocumentElement();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), "mime-info");
    EXPECT_EQ(root->GetNamespaceURI(), "http://www.freedesktop.org/standards/shared-mime-info");
    int found = 0;
    for (int i = 0; i < root->GetChildNodes()->Count(); ++i)
        found += root->GetChildNodes()->GetNode(i)->GetName() == "mime-type";
    EXPECT_EQ(found, mimeTypes);
    TXMLNode *pdf = nullptr;
    for (int i = 0; i < root->GetChildNodes()->Count() && !pdf; ++i)
        if (root->GetChildNodes()->GetNode(i)->GetAttribute("type") == "application/pdf")
            pdf = root->GetChildNodes()->GetNode(i);
    ASSERT_NE(pdf, nullptr);
    EXPECT_EQ(pdf->GetChildValue("comment"), "PDF document");
    EXPECT_NE(
        pdf->GetChildNodes()->FindNamedNS("glob", "HTTP://www.freedesktop.org/standards/shared-mime-info"),
        nullptr);

    QBuffer saved;
    saved.open(QIODevice::ReadWrite);
    doc.SaveToStream(saved);
    TXMLDocument again;
    again.ReadFromStream(saved);
    EXPECT_EQ(dumpTree(again.DocumentNode()), dumpTree(doc.DocumentNode()));
}

} // namespace

namespace {

TEST(XmlDocument, ServerAnswerByLocalNameAndNamespace)
{
    TXMLDocument doc;
    doc.LoadFromFile(qrvltest::fixturePath("xml/multistatus.xml"));
    TXMLNode *root = doc.GetDocumentElement();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->LocalName(), "multistatus");
    TXMLNodeList *responses = root->GetChildNodes();
    ASSERT_EQ(responses->Count(), 2);
    TXMLNode *prop =
        responses->GetNode(0)->GetChildNodes()->FindNamed("propstat")->GetChildNodes()->FindNamed("prop");
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->GetChildValue("displayname"), "Home & Work");
    TXMLNode *ctag = prop->GetChildNodes()->FindNamedNS("getctag", "http://calendarserver.org/ns/");
    ASSERT_NE(ctag, nullptr);
    EXPECT_EQ(ctag->ReadText(), "\"1700000000-42\"");
    TXMLNode *set = prop->GetChildNodes()->FindNamedNS("supported-calendar-component-set",
                                                       "urn:ietf:params:xml:ns:caldav");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetChildNodes()->GetNode(1)->GetAttribute("name"), "VTODO");
    TXMLNode *data = responses->GetNode(1)
                         ->GetChildNodes()
                         ->FindNamed("propstat")
                         ->GetChildNodes()
                         ->FindNamed("prop")
                         ->GetChildNodes()
                         ->FindNamedNS("calendar-data", "urn:ietf:params:xml:ns:caldav");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->ReadText(), "BEGIN:VCALENDAR\r\nSUMMARY:Caf&eacute; <meeting>\r\nEND:VCALENDAR");
}

// Every cut of a server answer either parses or raises the parser's own error.
TEST(XmlDocument, TruncatedAnswersFailCleanly)
{
    const QString text = QString::fromUtf8(qrvltest::readFixture("xml/multistatus.xml"));
    int raised = 0;
    for (qsizetype cut = 0; cut < text.size(); ++cut) {
        TXMLDocument doc;
        doc.SetText(text.left(cut));
        try {
            doc.SetActive(true);
            (void)doc.GetXML();
        } catch (const EXMLException &) {
            ++raised;
        }
    }
    EXPECT_GT(raised, text.size() / 2);
}

} // namespace

namespace {

TEST(XmlDocument, CommentsKeepTheirTextOverReadAndSave)
{
    const struct
    {
        const char *xml;
        const char *value;
    } cases[] = {
        {"<r><!-- note --></r>", "note"},
        {"<r><!--note--></r>", "note"},
        {"<r><!--  two  --></r>", " two "},
        {"<r><!-- --></r>", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.xml);
        auto first = parsed(c.xml);
        ASSERT_NE(first->GetDocumentElement(), nullptr);
        EXPECT_EQ(first->GetDocumentElement()->GetChildNodes()->GetNode(0)->Value(), c.value);
        const QString saved = first->GetXML();
        auto second = parsed(saved);
        EXPECT_EQ(second->GetDocumentElement()->GetChildNodes()->GetNode(0)->Value(), c.value);
        EXPECT_EQ(second->GetXML(), saved) << "saving again changes nothing";
    }
}

} // namespace
