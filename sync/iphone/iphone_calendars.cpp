/*
 * Holds the calendar and event records of one phone sync, converts a calendar to and from XML, and
 * copies names and colours between it and local categories and calendars. Incoming XML fills a
 * record, which the copies then carry to the local side; the copies the other way flag the record
 * with SetChanged(true) and leave the sending to a later call. A record uses its Server pointer to
 * become the default calendar, to send and to have itself removed.
 */
#include "sync/iphone/iphone_calendars.h"

#include "sync/iphone/iphone_events.h"
#include "sync/iphone/iphone_xml.h"

#include "items/core/categories.h"
#include "items/modules/calendar_list.h"

#include "app/core/exception.h"
#include "app/core/xml_document.h"

#include <algorithm>

TiPSEventStore::TiPSEventStore() = default;
TiPSEventStore::~TiPSEventStore() = default;

// The pointer stays valid while more calendars are added, since a growing vector moves only the
// owning pointers; RemoveCalendar and Clear end it.
TiPSCalendar *TiPSEventStore::AddCalendar()
{
    m_calendars.push_back(std::make_unique<TiPSCalendar>(this));
    return m_calendars.back().get();
}

TiPSCalendar *TiPSEventStore::FindCalendar(const QString &Id) const
{
    for (const auto &calendar : m_calendars)
        if (calendar->RecordId == Id)
            return calendar.get();
    return nullptr;
}

// References are cleared first and the record is freed last, so the store never holds a pointer to
// a freed calendar. A pointer it does not own erases nothing.
void TiPSEventStore::RemoveCalendar(TiPSCalendar *Calendar)
{
    if (DefaultCalendar == Calendar)
        DefaultCalendar = nullptr;
    // An event still waiting for its own send must not point at a freed calendar.
    for (const auto &event : m_events)
        if (event->Calendar == Calendar)
            event->Calendar = nullptr;
    const auto it = std::find_if(m_calendars.begin(), m_calendars.end(),
                                 [Calendar](const auto &c) { return c.get() == Calendar; });
    if (it != m_calendars.end())
        m_calendars.erase(it);
}

TiPSEvent *TiPSEventStore::AddEvent()
{
    m_events.push_back(std::make_unique<TiPSEvent>(this));
    m_events.back()->Calendar = DefaultCalendar;
    return m_events.back().get();
}

void TiPSEventStore::RemoveEvent(TiPSEvent *Event)
{
    const auto it =
        std::find_if(m_events.begin(), m_events.end(), [Event](const auto &e) { return e.get() == Event; });
    if (it != m_events.end())
        m_events.erase(it);
}

// Events go before the calendars they point at. ClockOffset keeps its value.
void TiPSEventStore::Clear()
{
    DefaultCalendar = nullptr;
    m_events.clear();
    m_calendars.clear();
}

void TiPSEventStore::SendCalendarsAndEvents(bool)
{
    throw Exception(QStringLiteral("No client connected"));
}

TiPSCalendar::TiPSCalendar(TiPSEventStore *AServer) : Server(AServer)
{
}

// The reset gives an absent child element a defined meaning: without allowsContentModifications
// the calendar counts as writable. The store's DefaultCalendar is set by a default element but not
// cleared when there is none.
void TiPSCalendar::LoadFromXML(const TXMLNode *Element)
{
    RecordId.clear();
    Title.clear();
    TypeCode = 0;
    Immutable = false;
    ReadOnly = false;
    Changed = false;
    Deleted = false;
    Color = 0;
    iPSForEachElement(Element, [this](const TXMLNode *child) {
        const QString name = child->GetName();
        if (name == u"recordId") {
            RecordId = iPSElementText(child);
        } else if (name == u"default") {
            if (Server)
                Server->DefaultCalendar = this;
        } else if (name == u"title") {
            Title = iPSElementText(child);
        } else if (name == u"allowsContentModifications") {
            ReadOnly = iPSElementInteger(child) == 0;
        } else if (name == u"immutable") {
            Immutable = iPSElementInteger(child) == 1;
        } else if (name == u"color") {
            // Red ends up in the low byte: r 255, g 128, b 0 gives (((0 << 8) | 128) << 8) | 255 =
            // 0x0080FF. SaveToXML takes the same bytes apart.
            const quint32 b = quint32(iPSChildInteger(child, QStringLiteral("b")));
            const quint32 g = quint32(iPSChildInteger(child, QStringLiteral("g")));
            const quint32 r = quint32(iPSChildInteger(child, QStringLiteral("r")));
            Color = (((b << 8) | g) << 8) | r;
        } else if (name == u"type") {
            TypeCode = quint8(iPSElementInteger(child));
        }
    });
}

QString TiPSCalendar::SaveToXML() const
{
    TiPSXMLWriter writer(QStringLiteral("calendar"));
    TXMLNode *root = writer.Root();
    if (!RecordId.isEmpty())
        TiPSXMLWriter::AddText(root, QStringLiteral("recordId"), RecordId);
    TiPSXMLWriter::AddText(root, QStringLiteral("title"), Title);
    TXMLNode *color = root->AddElement(QStringLiteral("color"));
    TiPSXMLWriter::AddNumber(color, QStringLiteral("r"), Color & 0xFF);
    TiPSXMLWriter::AddNumber(color, QStringLiteral("g"), (Color >> 8) & 0xFF);
    TiPSXMLWriter::AddNumber(color, QStringLiteral("b"), (Color >> 16) & 0xFF);
    return writer.Text();
}

void TiPSCalendar::SetChanged(bool Silent)
{
    // A deletion outranks a change: a deleted record is neither flagged nor sent again from here.
    if (Deleted)
        return;
    Changed = true;
    ErrorCode = 0;
    if (!Silent && Server)
        Server->SendCalendarsAndEvents(false);
}

void TiPSCalendar::Delete(bool Silent)
{
    Deleted = true;
    ErrorCode = 0;
    if (Silent || !Server)
        return;
    // The phone knows this calendar, so the deletion has to be sent and the record stays in the
    // store for that. Only one without an id takes the local path below.
    if (!RecordId.isEmpty()) {
        Server->SendCalendarsAndEvents(false);
        return;
    }
    for (int i = Server->EventCount() - 1; i >= 0; --i) {
        // A deletion may free the event, or send and leave it: the index stays valid either way.
        if (i < Server->EventCount() && Server->GetEvent(i)->Calendar == this)
            Server->GetEvent(i)->Delete(false);
    }
    // Frees this object, so no member may be touched after it.
    Server->RemoveCalendar(this);
}

void RecordToCategory(const TiPSCalendar &Record, TCategory &Category)
{
    Category.SetName(Record.Title);
    Category.SetColor(qint32(Record.Color));
}

void CategoryToRecord(TCategory &Category, TiPSCalendar &Record)
{
    Record.Title = Category.Name();
    Record.Color = quint32(Category.Color());
    Record.SetChanged(true);
}

void RecordToCalendar(const TiPSCalendar &Record, TCalendar &Calendar)
{
    Calendar.SetName(Record.Title);
    Calendar.SetColor(qint32(Record.Color));
    Calendar.SetReadOnly(Record.ReadOnly);
}

void CalendarToRecord(TCalendar &Calendar, TiPSCalendar &Record)
{
    // ReadOnly does not stop the copy: it concerns the calendar's events, not its title and
    // colour.
    if (Record.Immutable)
        return;
    Record.Title = Calendar.Name();
    Record.Color = quint32(Calendar.Color());
    Record.SetChanged(true);
}
