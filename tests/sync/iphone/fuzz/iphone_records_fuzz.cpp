// Arbitrary bytes as one element of the phone's sync documents, read by the record reader its root
// element names. Reading may refuse the text (a broken document, number or date) but must neither
// crash nor read outside it; what a record writes must read again and come out the same when
// written a second time.

#include "app/core/xml_document.h"
#include "sync/iphone/iphone_calendars.h"
#include "sync/iphone/iphone_contacts.h"
#include "sync/iphone/iphone_events.h"
#include "sync/iphone/iphone_passwords.h"
#include "sync/iphone/iphone_todos.h"

#include <QString>

#include <cstdlib>

namespace {

// Reads Text with the record reader; false when the reader refused it.
using ReadAndWrite = bool (*)(const TXMLNode *Element, QString &Written);

// The store a record belongs to, holding what the corpus refers to: the groups its "groupID"
// elements name, so that joining contacts to groups runs, and the calendar of its events.
void prepare(TiPSContactStore &Store)
{
    for (qint32 id : {1, 2, 5})
        Store.AddContGroup()->RecordId = id;
}
void prepare(TiPSEventStore &Store)
{
    Store.AddCalendar()->RecordId = QStringLiteral("A1B2-C3");
}
void prepare(TiPSToDoStore &Store)
{
    Store.AddTaskList()->RecordId = QStringLiteral("L-HOME");
    Store.AddTask()->RecordId = QStringLiteral("T-1");
}
// The key the password fixtures are scrambled with.
void prepare(TiPSPasswordStore &Store)
{
    Store.MasterPassword = QStringLiteral("Tr0ub4dor&3");
    for (const char *id : {"G-1", "G-2"})
        Store.AddPassGroup()->RecordId = QString::fromLatin1(id);
}

template <class Store, class Record> bool readAndWrite(const TXMLNode *Element, QString &Written)
{
    Store store;
    prepare(store);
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
    {u"contact", &readAndWrite<TiPSContactStore, TiPSContact>},
    {u"group", &readAndWrite<TiPSContactStore, TiPSContGroup>},
    {u"calendar", &readAndWrite<TiPSEventStore, TiPSCalendar>},
    {u"event", &readAndWrite<TiPSEventStore, TiPSEvent>},
    {u"taskList", &readAndWrite<TiPSToDoStore, TiPSTaskList>},
    {u"task", &readAndWrite<TiPSToDoStore, TiPSTask>},
    {u"passwordGroup", &readAndWrite<TiPSPasswordStore, TiPSPassGroup>},
    {u"password", &readAndWrite<TiPSPasswordStore, TiPSPassword>},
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
