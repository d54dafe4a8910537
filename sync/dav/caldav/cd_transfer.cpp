// The item lists of a calendar and their transfers: the listing, the multiget workers that load
// flagged items in batches, and the store workers that send changes and deletions.

#include "sync/dav/caldav/cd_calendar.h"
#include "sync/dav/caldav/cd_event.h"

#include "app/core/auto_reset_event.h"
#include "app/core/exception.h"
#include "app/core/xml_document.h"
#include "app/vcard/vcard.h"
#include "sync/dav/request/dav_client.h"
#include "sync/dav/request/dav_properties.h"
#include "sync/dav/request/dav_workers.h"
#include "sync/dav/request/id_webdav.h"

#include <QBuffer>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

const QString cdxDAV = QStringLiteral("DAV:");
const QString cdxCalDAV = QStringLiteral("urn:ietf:params:xml:ns:caldav");
const QString cdxXMLType = QStringLiteral("application/xml; charset=utf-8");
const int cdxBufferSize = 51200;
// Upper limit for the hrefs of one multiget request, whatever batch size the caller asks for.
const int cdxMaxBatch = 1000;
const int cdxRetries = 5;

// Asks for the entity tag and time but not for calendar-data, so a listing carries no item texts;
// the multiget fetches those.
const QByteArray cdxListBody = QByteArrayLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<D:propfind xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\">\r\n"
    "  <D:prop>\r\n    <D:getetag/>\r\n    <D:getlastmodified/>\r\n  </D:prop>\r\n</D:propfind>");

// The href lines go into the XML unchanged, so they must arrive as finished elements with their
// text already escaped.
QByteArray cdxMultigetBody(const QString &hrefLines)
{
    return QByteArrayLiteral(
               "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n"
               "<C:calendar-multiget xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\">\r\n"
               "  <D:prop>\r\n    <D:getetag/>\r\n    <D:getlastmodified/>\r\n"
               "    <C:calendar-data/>\r\n  </D:prop>\r\n") +
           hrefLines.toUtf8() + QByteArrayLiteral("</C:calendar-multiget>");
}

TXMLNode *cdxChildNS(TXMLNode *node, const QString &localName, const QString &ns)
{
    return DAVChild(node, localName, ns);
}

// Looks for ".eml" anywhere in the href and in any case, so "/cal/A.EML" gives ".eml"; everything
// else counts as ".ics".
QString cdxItemExt(const QString &href)
{
    return href.toLower().contains(QLatin1StringView(".eml")) ? QStringLiteral(".eml")
                                                              : QStringLiteral(".ics");
}

// One response element of a listing or multiget answer, with what both read of it.
struct CdxResponse
{
    QString href;
    // Points into the parsed answer and is valid only as long as that document lives.
    TXMLNode *prop = nullptr;
    TDateTime modified = 0;
    QString etag;
};

// False for a response without propstat or the collection itself (no file name).
bool cdxReadResponse(TXMLNode *response, CdxResponse &out)
{
    // Child nodes that are no elements, such as the white space between responses, are passed over
    // here too.
    if (response->Kind() != TXMLNodeKind::Element ||
        !cdxChildNS(response, QStringLiteral("propstat"), cdxDAV))
        return false;
    out.href = DAVText(DAVChild(response, QStringLiteral("href")));
    if (URLFileName(out.href).isEmpty())
        return false;
    out.prop = DAVChild(DAVChild(response, QStringLiteral("propstat")), QStringLiteral("prop"));
    TXMLNode *modified = cdxChildNS(out.prop, QStringLiteral("getlastmodified"), cdxDAV);
    // A missing time becomes 0 and a missing entity tag an empty string; neither makes the
    // response unreadable.
    out.modified = modified ? ReadDAVDate(DAVText(modified)) : 0;
    TXMLNode *etag = cdxChildNS(out.prop, QStringLiteral("getetag"), cdxDAV);
    out.etag = etag ? DAVText(etag) : QString();
    return true;
}

// What the listing makes: an entry with a server's href, entity tag and time, without text.
class CdxListedItem : public TCDItem
{
public:
    using TCDItem::TCDItem;
    // Sets the field alone, since a listed entry has no text whose DTSTART would have to follow.
    void SetStartDate(TDateTime value) override { StartValue = value; }
    void SetTimeZone(const QTimeZone &zone) override { StartTimeZone = zone; }
    bool IsEvent() const override { return false; }
};

template <class T> T *cdxAt(const std::vector<std::unique_ptr<T>> &list, int index)
{
    if (index < 0 || index >= int(list.size()))
        throw std::out_of_range("list index out of bounds");
    return list[size_t(index)].get();
}

// Searches from the end, so with a repeated href the last element wins, the same choice cdxIndex
// makes. It walks the list on each call; the multiget uses the index instead.
template <class T> T *cdxLastByHref(const std::vector<std::unique_ptr<T>> &list, const QString &href)
{
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->Href == href)
            return it->get();
    return nullptr;
}

// The pointers survive growth of the list, because the vector moves the unique_ptrs and not the
// elements. Erasing or clearing elements leaves them dangling, and the index must then be rebuilt.
template <class T> QHash<QString, TCDItem *> cdxIndex(const std::vector<std::unique_ptr<T>> &list)
{
    QHash<QString, TCDItem *> index;
    index.reserve(qsizetype(list.size()));
    for (const auto &element : list)
        index.insert(element->Href, element.get()); // a later element wins: the last match
    return index;
}

} // namespace

// One PUT or DELETE of one item on the worker's own client.
class TStoreThread : public TDAVStoreWorker<TCDItem>
{
public:
    TStoreThread(TCDCalendar *calendar, TCDItem *item, TAutoResetEvent *doneEvent)
        : TDAVStoreWorker(calendar->HTTP(), calendar->FLock, calendar->FStoreThreads, item, doneEvent)
    {
        // Started in this constructor and not in the base one, because the thread calls the
        // virtual Send, which needs the finished object. The destructor joins for the same reason,
        // while this part of the object still exists.
        start();
    }
    ~TStoreThread() override { Join(); }

private:
    void Send() override
    {
        // Deletion goes first: an element both changed and marked for deletion is not uploaded
        // before it is deleted.
        if (FElement->ToDelete)
            FElement->DeleteOn(*FHTTP);
        else if (FElement->Modified)
            FElement->PutOn(*FHTTP);
    }
};

// The list owns the new event; the pointer is good until the event is erased or the list cleared.
// No lock is taken here: ParseMultigetResponse, which runs on workers, holds FLock around the
// call.
TCDEvent *TCDCalendar::AddEvent()
{
    FEvents.push_back(std::make_unique<TCDEvent>(this));
    return FEvents.back().get();
}

TCDTask *TCDCalendar::AddTask()
{
    FTasks.push_back(std::make_unique<TCDTask>(this));
    return FTasks.back().get();
}

// The entry is a CdxListedItem, which carries what the listing told and no component text.
TCDItem *TCDCalendar::AddItem()
{
    FItems.push_back(std::make_unique<CdxListedItem>(this));
    return FItems.back().get();
}

TCDEvent *TCDCalendar::GetEvent(int index) const
{
    return cdxAt(FEvents, index);
}

TCDTask *TCDCalendar::GetTask(int index) const
{
    return cdxAt(FTasks, index);
}

TCDItem *TCDCalendar::GetItem(int index) const
{
    return cdxAt(FItems, index);
}

TCDEvent *TCDCalendar::FindEventByHref(const QString &Href) const
{
    return cdxLastByHref(FEvents, Href);
}

TCDTask *TCDCalendar::FindTaskByHref(const QString &Href) const
{
    return cdxLastByHref(FTasks, Href);
}

TCDItem *TCDCalendar::FindItemByHref(const QString &Href) const
{
    return cdxLastByHref(FItems, Href);
}

// Searches from the end like the href lookups, and gives -1 when no task has the name. The index
// holds only until the task list changes.
int TCDCalendar::IndexOfTaskFileName(const QString &FileName) const
{
    for (int i = int(FTasks.size()) - 1; i >= 0; --i)
        if (FTasks[size_t(i)]->GetFileName() == FileName)
            return i;
    return -1;
}

void TCDCalendar::LoadItemList()
{
    // All three lists are emptied before the request, so pointers taken from them earlier are
    // dead, and a request that throws leaves the calendar empty in memory.
    FItems.clear();
    FEvents.clear();
    FTasks.clear();
    if (FURL.trimmed().isEmpty())
        throw Exception(QStringLiteral("Base URL can not be empty"));
    // Depth "1" asks for the collection and its direct members; cdxReadResponse drops the
    // collection's own entry.
    const auto doc = ParseDAVAnswer(propfind(FURL, QStringLiteral("1"), cdxListBody));
    // An answer that is no multistatus (a sign-in page, an empty body) lists nothing; taken as an
    // empty calendar, it would have a sync delete every item.
    TXMLNode *root = DAVMultistatusRoot(*doc);
    if (!root->HasChildNodes())
        return;
    TXMLNodeList *responses = root->GetChildNodes();
    for (int i = 0; i < responses->Count(); ++i) {
        CdxResponse r;
        if (!cdxReadResponse(responses->GetNode(i), r))
            continue;
        // One value for the whole calendar: the last href read decides it.
        ItemExt = cdxItemExt(r.href);
        TCDItem *item = AddItem();
        item->Href = r.href;
        item->LastModified = r.modified;
        item->ETag = r.etag;
        // The entry is known to be on the server, but its text has not been fetched.
        item->DataMissing = true;
        item->ExistsOnServer = true;
    }
}

// A snapshot of plain pointers in list order. Elements added later are not in it, and erased ones
// dangle, so take a new one after the list changes.
std::vector<TCDItem *> TCDCalendar::elementsOf(CdcList which) const
{
    std::vector<TCDItem *> out;
    auto add = [&out](const auto &list) {
        out.reserve(list.size());
        for (const auto &element : list)
            out.push_back(element.get());
    };
    switch (which) {
    case CdcList::Items:
        add(FItems);
        break;
    case CdcList::Events:
        add(FEvents);
        break;
    case CdcList::Tasks:
        add(FTasks);
        break;
    }
    return out;
}

// Fetched texts do not land in FItems: ParseMultigetResponse puts them into the events or tasks
// and only marks the listed entry as loaded.
void TCDCalendar::MultigetItems(quint16 MaxThreads, quint16 BatchSize)
{
    multigetRun(CdcList::Items, MaxThreads, BatchSize);
}

void TCDCalendar::MultigetEvents(quint16 MaxThreads, quint16 BatchSize)
{
    multigetRun(CdcList::Events, MaxThreads, BatchSize);
}

void TCDCalendar::MultigetTasks(quint16 MaxThreads, quint16 BatchSize)
{
    multigetRun(CdcList::Tasks, MaxThreads, BatchSize);
}

void TCDCalendar::multigetRun(CdcList which, quint16 MaxThreads, quint16 BatchSize)
{
    // A batch size of 0 becomes 1, as an empty batch would ask for nothing; 5000 becomes 1000.
    const int batchSize = std::clamp(int(BatchSize), 1, cdxMaxBatch);
    {
        const std::lock_guard<std::mutex> guard(FLock);
        for (TCDItem *element : elementsOf(which))
            element->Loaded = false;
        // Built once per run so that workers find an href by hash and not by walking the lists.
        // All three are needed whichever list is fetched, since an answer may touch any of them.
        FEventIndex = cdxIndex(FEvents);
        FTaskIndex = cdxIndex(FTasks);
        FItemIndex = cdxIndex(FItems);
    }
    // The walk starts at the first element each time, as workers flag elements again that came
    // back without data.
    runMultigets(
        MaxThreads, FURL, cdxRetries, [&] { return DAVTakeBatch(elementsOf(which), batchSize); },
        cdxMultigetBody);
}

// Works on one answer, possibly beside other workers. The XML is parsed before FLock is taken, and
// the lock covers the lists, the indexes and the element's state, not the parsing of item texts.
void TCDCalendar::ParseMultigetResponse(const QByteArray &answer)
{
    const auto doc = ParseDAVAnswer(answer);
    TXMLNode *root = DAVMultistatusRoot(*doc);
    if (!root->HasChildNodes())
        return;
    {
        // Outside a run the lists may have changed since the last index.
        const std::lock_guard<std::mutex> guard(FLock);
        if (!FIndexValid) {
            FEventIndex = cdxIndex(FEvents);
            FTaskIndex = cdxIndex(FTasks);
            FItemIndex = cdxIndex(FItems);
        }
    }
    TXMLNodeList *responses = root->GetChildNodes();
    for (int i = 0; i < responses->Count(); ++i) {
        // Checked before each response, so a cancelled run keeps what was already taken from this
        // answer.
        if (FMultigetCancelled)
            return;
        CdxResponse r;
        if (!cdxReadResponse(responses->GetNode(i), r))
            continue;
        TXMLNode *dataNode = cdxChildNS(r.prop, QStringLiteral("calendar-data"), cdxCalDAV);
        const QString data = dataNode ? dataNode->ReadText() : QString();
        // The kind is told from the text: "VEVENT" anywhere makes it an event, other text a task.
        // A response without calendar-data has nothing to tell it by and goes to the events.
        const bool isEvent = !dataNode || data.contains(QLatin1StringView("VEVENT"));
        TCDItem *element = nullptr;
        {
            const std::lock_guard<std::mutex> guard(FLock);
            ItemExt = cdxItemExt(r.href);
            QHash<QString, TCDItem *> &index = isEvent ? FEventIndex : FTaskIndex;
            element = index.value(r.href);
            if (!element) {
                element = isEvent ? static_cast<TCDItem *>(AddEvent()) : static_cast<TCDItem *>(AddTask());
                // Entered at once, so that a later response with the same href updates this
                // element and does not add a second one.
                index.insert(r.href, element);
            }
            element->Href = r.href;
            element->LastModified = r.modified;
            element->ETag = r.etag;
            element->DataMissing = !dataNode;
            // Asked once more in this run; a server that keeps answering without data would
            // otherwise be asked forever.
            if (!dataNode && !FAskedAgain.contains(r.href)) {
                FAskedAgain.insert(r.href);
                element->NeedsMultiget = true;
            }
            // Marks the listing's entry for this href, if there is one, even when the answer came
            // without data.
            if (TCDItem *listed = FItemIndex.value(r.href))
                listed->Loaded = true;
        }
        if (dataNode) {
            // Runs after FLock is released, so parsing a long text does not hold up the other
            // workers.
            element->SetICalText(data);
            // The text's own LAST-MODIFIED wins; without one the server's time stays.
            if (element->LastModified == 0)
                element->LastModified = r.modified;
        }
    }
}

void TCDCalendar::StoreItems(qint32 MaxThreads)
{
    storeRun(CdcList::Items, MaxThreads);
}

void TCDCalendar::StoreEvents(qint32 MaxThreads)
{
    storeRun(CdcList::Events, MaxThreads);
}

void TCDCalendar::StoreTasks(qint32 MaxThreads)
{
    storeRun(CdcList::Tasks, MaxThreads);
}

void TCDCalendar::storeRun(CdcList which, qint32 MaxThreads)
{
    // The pending elements, counted once: the passes walk these instead of the whole list.
    std::vector<TCDItem *> pending;
    for (TCDItem *element : elementsOf(which))
        if (element->ToDelete || (which != CdcList::Items && element->Modified))
            pending.push_back(element);
    // Stays empty for the listing or when no handler is set.
    std::function<void(int, int, bool &)> progress;
    if (which != CdcList::Items && OnProgress)
        progress = [this](int done, int total, bool &cancel) { OnProgress(this, done, total, cancel); };
    runStores<TStoreThread>(this, pending, MaxThreads, progress, OnStoreError, [&] { eraseStored(which); });
}

// Settles the elements whose result is "OK": their change mark goes, and those marked for deletion
// are destroyed. Others keep their result and marks, so a later run picks them up again.
void TCDCalendar::eraseStored(CdcList which)
{
    auto erase = [](auto &list) {
        std::erase_if(list, [](const auto &element) {
            if (element->StoreResult != QLatin1StringView("OK"))
                return false;
            // The test changes the element it looks at. That works because erase_if asks once per
            // element; a second call would find the result cleared and keep an element due for
            // removal.
            element->StoreResult.clear();
            element->Modified = false;
            return element->ToDelete;
        });
    };
    switch (which) {
    case CdcList::Items:
        erase(FItems);
        break;
    case CdcList::Events:
        erase(FEvents);
        break;
    case CdcList::Tasks:
        erase(FTasks);
        break;
    }
}
