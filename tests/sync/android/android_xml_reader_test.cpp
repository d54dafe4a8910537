// The pull reader of the Android sync commands: its events, depths and byte spans.

#include "sync/android/android_xml_reader.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// Every event as "kind name depth [content]".
QStringList events(const QByteArray &Document)
{
    TAnSXmlReader reader(Document);
    QStringList found;
    while (reader.Next()) {
        // Only Start and End are asked for by name, so every other event is printed as "empty".
        const char *kind = reader.Event() == TAnSXmlEvent::Start ? "start"
                           : reader.Event() == TAnSXmlEvent::End ? "end"
                                                                 : "empty";
        QString line = QStringLiteral("%1 %2 %3").arg(kind, reader.Name()).arg(reader.Depth());
        // Content is looked at on end events only. An element that holds just other elements
        // prints without brackets, as "end a 2" does in the nesting case.
        if (reader.Event() == TAnSXmlEvent::End && !reader.Content().isEmpty())
            line += QStringLiteral(" [%1]").arg(QString::fromUtf8(reader.Content()));
        found << line;
    }
    return found;
}

TEST(AndroidXmlReaderTest, EventsCarryTheirDepthAndContent)
{
    struct TCase
    {
        const char *Name;
        QByteArray Document;
        QStringList Expected;
    };
    // Depth counts from 1 at the root, and an end tag carries the depth of its start tag. Content
    // arrives decoded: "&amp;" becomes "&" and "\r\n" becomes "\n", while the leading blank stays.
    const TCase cases[] = {
        {"self-closed is one event",
         "<command><x/></command>",
         {"start command 1", "empty x 2", "end command 1"}},
        {"start and end tags are two",
         "<command><x></x></command>",
         {"start command 1", "start x 2", "end x 2", "end command 1"}},
        {"nesting",
         "<command><type>4</type><a><type>9</type></a></command>",
         {"start command 1", "start type 2", "end type 2 [4]", "start a 2", "start type 3", "end type 3 [9]",
          "end a 2", "end command 1"}},
        {"white space and entities",
         "<command><t> a &amp; b\r\n</t></command>",
         {"start command 1", "start t 2", "end t 2 [ a & b\n]", "end command 1"}},
        {"UTF-8 and a declaration",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<command><n>Zo\xc3\xab</n></command>",
         {"start command 1", "start n 2", QString::fromUtf8("end n 2 [Zoë]"), "end command 1"}},
        {"CDATA is content",
         "<command><c><![CDATA[<x>]]></c></command>",
         {"start command 1", "start c 2", "end c 2 [<x>]", "end command 1"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(events(c.Document), c.Expected);
    }
}

TEST(AndroidXmlReaderTest, ElementTextIsTheElementsOwnBytes)
{
    const QByteArray document = "<command>\r\n  <status><opNum>3</opNum><e/></status>\r\n</command>";
    TAnSXmlReader reader(document);
    QStringList spans;
    while (reader.Next())
        if (reader.Event() != TAnSXmlEvent::Start)
            spans << QString::fromUtf8(reader.ElementText());
    // Spans come in the order in which elements close, so the children stand before status and the
    // root comes last. They are raw bytes: the root's span equals the document with its "\r\n"
    // untouched.
    EXPECT_EQ(spans,
              (QStringList{"<opNum>3</opNum>", "<e/>", "<status><opNum>3</opNum><e/></status>", document}));
    // The loop above has used up the events. After Rewind the next one must be the root's start
    // tag again.
    reader.Rewind();
    ASSERT_TRUE(reader.Next());
    EXPECT_EQ(reader.Name(), "command");
    // TagBegin and TagEnd are byte offsets into the document, the end lying one past the ">": here
    // 0 and 9.
    EXPECT_EQ(document.mid(reader.TagBegin(), reader.TagEnd() - reader.TagBegin()), "<command>");
}

TEST(AndroidXmlReaderTest, ADocumentThatIsNotWellFormedGivesNoEvents)
{
    const QByteArray broken[] = {
        "<command><type>4</type>",
        "<command><a></b></command>",
        "<command>\xff</command>",
        "",
        "<!DOCTYPE command [<!ENTITY a \"aaaa\">]><command>&a;</command>",
    };
    for (const QByteArray &document : broken) {
        SCOPED_TRACE(document.toStdString());
        // The constructor itself throws, before any call of Next, so a caller never acts on the
        // first half of a broken document. The braces matter: with round brackets the statement
        // would declare a variable named document.
        EXPECT_THROW(TAnSXmlReader{document}, EAnSXmlError);
    }
}

} // namespace
