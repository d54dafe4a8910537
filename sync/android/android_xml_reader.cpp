#include "sync/android/android_xml_reader.h"

#include <expat.h>

#include <memory>

struct TAnSXmlBuilder
{
    XML_Parser Parser = nullptr;
    std::vector<TAnSXmlReader::TItem> *Events = nullptr;
    // Indexes of the open start events, and the character data of each.
    std::vector<int> Open;
    std::vector<QByteArray> Text;
    QString Refusal;

    static void start(void *Data, const XML_Char *Name, const XML_Char **)
    {
        auto *self = static_cast<TAnSXmlBuilder *>(Data);
        const qsizetype begin = qsizetype(XML_GetCurrentByteIndex(self->Parser));
        const qsizetype length = qsizetype(XML_GetCurrentByteCount(self->Parser));
        self->Events->push_back({TAnSXmlEvent::Start,
                                 QString::fromUtf8(Name),
                                 int(self->Open.size()) + 1,
                                 {},
                                 begin,
                                 begin + length,
                                 -1});
        self->Open.push_back(int(self->Events->size()) - 1);
        self->Text.emplace_back();
    }
    static void end(void *Data, const XML_Char *Name)
    {
        auto *self = static_cast<TAnSXmlBuilder *>(Data);
        const int startIndex = self->Open.back();
        self->Open.pop_back();
        QByteArray content = std::move(self->Text.back());
        self->Text.pop_back();
        const qsizetype length = qsizetype(XML_GetCurrentByteCount(self->Parser));
        TAnSXmlReader::TItem &start = (*self->Events)[size_t(startIndex)];
        // A self-closed tag reports its end with no bytes of its own.
        if (length == 0 && startIndex == int(self->Events->size()) - 1) {
            start.Kind = TAnSXmlEvent::Empty;
            start.StartIndex = startIndex;
            return;
        }
        const qsizetype begin = qsizetype(XML_GetCurrentByteIndex(self->Parser));
        self->Events->push_back({TAnSXmlEvent::End, QString::fromUtf8(Name), start.Depth, std::move(content),
                                 begin, begin + length, startIndex});
    }
    static void text(void *Data, const XML_Char *Chars, int Length)
    {
        auto *self = static_cast<TAnSXmlBuilder *>(Data);
        if (!self->Text.empty())
            self->Text.back().append(Chars, Length);
    }
    static void doctype(void *Data, const XML_Char *, const XML_Char *, const XML_Char *, int)
    {
        auto *self = static_cast<TAnSXmlBuilder *>(Data);
        self->Refusal = QStringLiteral("a command declares a document type");
        XML_StopParser(self->Parser, XML_FALSE);
    }
};

TAnSXmlReader::TAnSXmlReader(const QByteArray &Document) : m_document(Document)
{
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, void (*)(XML_Parser)> parser(XML_ParserCreate("UTF-8"),
                                                                                    XML_ParserFree);
    if (!parser)
        throw EAnSXmlError(QStringLiteral("out of memory for the XML reader"));
    TAnSXmlBuilder builder;
    builder.Parser = parser.get();
    builder.Events = &m_events;
    XML_SetUserData(parser.get(), &builder);
    XML_SetElementHandler(parser.get(), &TAnSXmlBuilder::start, &TAnSXmlBuilder::end);
    XML_SetCharacterDataHandler(parser.get(), &TAnSXmlBuilder::text);
    XML_SetStartDoctypeDeclHandler(parser.get(), &TAnSXmlBuilder::doctype);
    if (m_document.size() > std::numeric_limits<int>::max())
        throw EAnSXmlError(QStringLiteral("XML document too large"));
    if (XML_Parse(parser.get(), m_document.constData(), int(m_document.size()), XML_TRUE) != XML_STATUS_OK) {
        const QString reason = !builder.Refusal.isEmpty()
                                   ? builder.Refusal
                                   : QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(parser.get())));
        m_events.clear();
        throw EAnSXmlError(QStringLiteral("XML error at line %1, column %2: %3")
                               .arg(XML_GetCurrentLineNumber(parser.get()))
                               .arg(XML_GetCurrentColumnNumber(parser.get()) + 1)
                               .arg(reason));
    }
}

bool TAnSXmlReader::Next()
{
    if (m_at + 1 >= int(m_events.size())) {
        m_at = int(m_events.size());
        return false;
    }
    ++m_at;
    return true;
}

const TAnSXmlReader::TItem &TAnSXmlReader::current() const
{
    if (m_at < 0 || m_at >= int(m_events.size()))
        throw EAnSXmlError(QStringLiteral("no XML event here"));
    return m_events[size_t(m_at)];
}

QByteArray TAnSXmlReader::ElementText() const
{
    const TItem &item = current();
    if (item.Kind == TAnSXmlEvent::Start)
        return {};
    const TItem &start = m_events[size_t(item.StartIndex)];
    return m_document.mid(start.TagBegin, item.TagEnd - start.TagBegin);
}
