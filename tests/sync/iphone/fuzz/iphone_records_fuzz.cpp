// Arbitrary bytes as one element of the phone's sync documents, read by the record reader its root
// element names. Reading may refuse the text (a broken document, number or date) but must neither
// crash nor read outside it; what a record writes must read again and come out the same when
// written a second time.

#include "app/core/xml_document.h"
#include "sync/iphone/iphone_calendars.h"
#include "sync/iphone/iphone_contacts.h"
#include "sync/iphone/iphone_events.h"

#include <QString>

#include <cstdlib>

namespace {

// Reads Text with the record reader; false when the reader refused it.
using ReadAndWrite = bool (*)(const TXMLNode *Element, QString &Written);

template <class Record> bool readAndWrite(const TXMLNode *Element, QString &Written)
{
    TiPSContactStore store;
    // Groups the "groupID" elements of the corpus name, so that joining contacts to groups runs.
    for (qint32 id : {1, 2, 5})
        store.AddContGroup()->RecordId = id;
    Record record(&store);
    try {
        record.LoadFromXML(Element);
    } catch (const EiPSXMLError &) {
        return false;
    }
    Written = record.SaveToXML();
    return true;
}

// Calendars and events: the store holds the calendar the event corpus names, and a calendar read
// may make itself the store's default.
template <class Record> bool readAndWriteEventKind(const TXMLNode *Element, QString &Written)
{
    TiPSEventStore store;
    store.AddCalendar()->RecordId = QStringLiteral("A1B2-C3");
    Record record(&store);
    try {
        record.LoadFromXML(Element);
    } catch (const EiPSXMLError &) {
        return false;
    }
    Written = record.SaveToXML();
    return true;
}

struct RecordReader
{
    const char16_t *Root;
    ReadAndWrite Read;
};

// One line per record element; the readers of further record kinds join here.
constexpr RecordReader Readers[] = {
    {u"contact", &readAndWrite<TiPSContact>},
    {u"group", &readAndWrite<TiPSContGroup>},
    {u"calendar", &readAndWriteEventKind<TiPSCalendar>},
    {u"event", &readAndWriteEventKind<TiPSEvent>},
};

// The root element of Text, or nullptr when the text is no document; Document keeps the nodes.
const TXMLNode *rootOf(TXMLDocument &Document, const QString &Text)
{
    Document.SetText(Text);
    try {
        Document.SetActive(true);
    } catch (const EXMLException &) {
        return nullptr;
    }
    return Document.GetDocumentElement();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TXMLDocument document;
    const TXMLNode *root =
        rootOf(document, QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!root)
        return 0;
    for (const RecordReader &reader : Readers) {
        if (root->GetName() != reader.Root)
            continue;
        QString first;
        if (!reader.Read(root, first))
            return 0;
        // What a record wrote is read back as the phone would send it.
        TXMLDocument again;
        const TXMLNode *writtenRoot = rootOf(again, first);
        QString second;
        if (!writtenRoot || !reader.Read(writtenRoot, second))
            std::abort();
        TXMLDocument third;
        const TXMLNode *secondRoot = rootOf(third, second);
        QString last;
        if (!secondRoot || !reader.Read(secondRoot, last) || last != second)
            std::abort();
    }
    return 0;
}
