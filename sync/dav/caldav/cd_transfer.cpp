// The item lists of a calendar and their transfers: the listing, the multiget workers that load
// flagged items in batches, and the store workers that send changes and deletions.

#include "sync/dav/caldav/cd_calendar.h"
#include "sync/dav/caldav/cd_event.h"

#include "app/core/auto_reset_event.h"
#include "app/core/exception.h"
#include "app/core/xml_document.h"
#include "app/vcard/vcard.h"
#include "sync/dav/request/dav_properties.h"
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
const int cdxMaxBatch = 1000;
const int cdxRetries = 5;

const QByteArray cdxListBody = QByteArrayLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<D:propfind xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\">\r\n"
    "  <D:prop>\r\n    <D:getetag/>\r\n    <D:getlastmodified/>\r\n  </D:prop>\r\n</D:propfind>");

QByteArray cdxMultigetBody(const QString &hrefLines)
{
    return QByteArrayLiteral(
               "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n"
               "<C:calendar-multiget xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\">\r\n"
               "  <D:prop>\r\n    <D:getetag/>\r\n    <D:getlastmodified/>\r\n"
               "    <C:calendar-data/>\r\n  </D:prop>\r\n") +
           hrefLines.toUtf8() + QByteArrayLiteral("</C:calendar-multiget>");
}

// A href holding "&" or "<" would break the body (or smuggle elements into it), so it is escaped.
QString cdxHrefLine(const QString &href)
{
    return QStringLiteral("    <D:href xmlns:D=\"DAV:\">") + href.toHtmlEscaped() +
           QStringLiteral("</D:href>\r\n");
}

TXMLNode *cdxChildNS(TXMLNode *node, const QString &localName, const QString &ns)
{
    return DAVChild(node, localName, ns);
}

QString cdxText(TXMLNode *node)
{
    return node ? node->ReadText().trimmed() : QString();
}

QString cdxItemExt(const QString &href)
{
    return href.toLower().contains(QLatin1StringView(".eml")) ? QStringLiteral(".eml")
                                                              : QStringLiteral(".ics");
}

// One response element of a listing or multiget answer, with what both read of it.
struct CdxResponse
{
    QString href;
    TXMLNode *prop = nullptr;
    TDateTime modified = 0;
    QString etag;
};

// False for a response without propstat or the collection itself (no file name).
bool cdxReadResponse(TXMLNode *response, CdxResponse &out)
{
    if (response->Kind() != TXMLNodeKind::Element ||
        !cdxChildNS(response, QStringLiteral("propstat"), cdxDAV))
        return false;
    out.href = cdxText(DAVChild(response, QStringLiteral("href")));
    if (URLFileName(out.href).isEmpty())
        return false;
    out.prop = DAVChild(DAVChild(response, QStringLiteral("propstat")), QStringLiteral("prop"));
    TXMLNode *modified = cdxChildNS(out.prop, QStringLiteral("getlastmodified"), cdxDAV);
    out.modified = modified ? ReadDAVDate(cdxText(modified)) : 0;
    TXMLNode *etag = cdxChildNS(out.prop, QStringLiteral("getetag"), cdxDAV);
    out.etag = etag ? cdxText(etag) : QString();
    return true;
}

std::unique_ptr<TXMLDocument> cdxParse(const QByteArray &answer)
{
    auto doc = std::make_unique<TXMLDocument>();
    doc->SetText(QString::fromUtf8(answer));
    doc->SetActive(true);
    return doc;
}

// What the listing makes: an entry with a server's href, entity tag and time, without text.
class CdxListedItem : public TCDItem
{
public:
    using TCDItem::TCDItem;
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

template <class T> T *cdxLastByHref(const std::vector<std::unique_ptr<T>> &list, const QString &href)
{
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->Href == href)
            return it->get();
    return nullptr;
}

template <class T> QHash<QString, TCDItem *> cdxIndex(const std::vector<std::unique_ptr<T>> &list)
{
    QHash<QString, TCDItem *> index;
    index.reserve(qsizetype(list.size()));
    for (const auto &element : list)
        index.insert(element->Href, element.get()); // a later element wins: the last match
    return index;
}

// The HTTP client of a worker: the main client's settings, and a cancel the abort can pull.
std::unique_ptr<TIdWebDAV> cdxWorkerClient(const TIdWebDAV &main, const std::atomic<bool> &terminated)
{
    auto http = TIdWebDAV::Worker(main, cdxBufferSize);
    http->HTTP().OnProgress = [&terminated](qint64, qint64, qint64, qint64) { return !terminated.load(); };
    return http;
}

} // namespace

// A worker of a run: its own HTTP client, a thread that starts when the subclass is made, and a
// terminate request the abort sets. The run that made it joins it (its destructor does).
class TCDWorker
{
public:
    TCDWorker(const TCDWorker &) = delete;
    TCDWorker &operator=(const TCDWorker &) = delete;
    void Terminate() { m_terminated = true; }
    void Join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

protected:
    TCDWorker(TCDCalendar *calendar, TAutoResetEvent *doneEvent)
        : FCalendar(calendar), FHTTP(cdxWorkerClient(calendar->HTTP(), m_terminated)), FDoneEvent(doneEvent)
    {
    }
    // Subclasses join in their own destructor, before their members go.
    virtual ~TCDWorker() = default;
    // The last step of a subclass's constructor.
    void start()
    {
        m_thread = std::thread([this] { Execute(); });
    }
    virtual void Execute() = 0;

    TCDCalendar *FCalendar;
    std::atomic<bool> m_terminated{false};
    std::unique_ptr<TIdWebDAV> FHTTP;
    TAutoResetEvent *FDoneEvent;

private:
    std::thread m_thread;
};

// One batch of hrefs asked with one REPORT on the worker's own client.
class TMultigetThread : public TCDWorker
{
public:
    TMultigetThread(TCDCalendar *calendar, QString hrefs, TAutoResetEvent *doneEvent)
        : TCDWorker(calendar, doneEvent), FHrefs(std::move(hrefs))
    {
        start();
    }
    ~TMultigetThread() override { Join(); }

private:
    void Execute() override;

    QString FHrefs;
};

void TMultigetThread::Execute()
{
    QByteArray body = cdxMultigetBody(FHrefs);
    QByteArray answer;
    QString error;
    FHTTP->ContentType = cdxXMLType;
    for (int attempt = 0;; ++attempt) {
        {
            // The login may have changed since the worker was made.
            const std::lock_guard<std::mutex> guard(FCalendar->FLock);
            const TIdWebDAV &main = FCalendar->HTTP();
            FHTTP->SetAuthentication(main.InProcessAuthentication(), main.PreemptiveBasic());
            FHTTP->SetLogin(FCalendar->FUserName, FCalendar->FPassword);
        }
        answer.clear();
        QBuffer source(&body);
        source.open(QIODevice::ReadOnly);
        QBuffer response(&answer);
        response.open(QIODevice::WriteOnly);
        int code = -1;
        try {
            FHTTP->Report(FCalendar->FURL, &source, &response);
            code = FHTTP->ResponseCode();
            if (code < 200 || code > 299)
                throw EHTTPError(FHTTP->ResponseText(), code);
            break;
        } catch (const Exception &e) {
            const auto *http = dynamic_cast<const EHTTPError *>(&e);
            code = http && http->ResponseCode() > 0 ? http->ResponseCode() : -1;
            if (attempt < cdxRetries && (code == 503 || code == 401 || code == -1) && !m_terminated) {
                for (int slept = 0; slept < 20 && !m_terminated; ++slept)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                continue;
            }
            if (code != 207)
                error = e.message();
            break;
        }
    }
    if (error.isEmpty() && !m_terminated && !FCalendar->FMultigetCancelled) {
        try {
            FCalendar->ParseMultigetResponse(answer);
        } catch (const Exception &e) {
            error = e.message();
        }
    }
    {
        const std::lock_guard<std::mutex> guard(FCalendar->FLock);
        std::erase(FCalendar->FMultigetThreads, this);
        if (!error.isEmpty() && FCalendar->FMultigetError.isEmpty())
            FCalendar->FMultigetError = error;
    }
    FDoneEvent->SetEvent();
}

// One PUT or DELETE of one item on the worker's own client.
class TStoreThread : public TCDWorker
{
public:
    TStoreThread(TCDCalendar *calendar, TCDItem *item, TAutoResetEvent *doneEvent)
        : TCDWorker(calendar, doneEvent), FItem(item)
    {
        start();
    }
    ~TStoreThread() override { Join(); }

private:
    void Execute() override;

    TCDItem *FItem;
};

void TStoreThread::Execute()
{
    QString result;
    try {
        if (FItem->ToDelete)
            FItem->DeleteOn(*FHTTP);
        else if (FItem->Modified)
            FItem->PutOn(*FHTTP);
        result = QStringLiteral("OK");
    } catch (const Exception &e) {
        // A request the abort cut short leaves the item pending; a result text would keep later
        // runs from sending it again.
        if (!m_terminated)
            result = FItem->ETag + QStringLiteral("\r\n") + e.message();
    }
    {
        const std::lock_guard<std::mutex> guard(FCalendar->FLock);
        FItem->StoreResult = result;
        FItem->StoreThread = nullptr;
        std::erase(FCalendar->FStoreThreads, this);
    }
    FDoneEvent->SetEvent();
}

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

int TCDCalendar::IndexOfTaskFileName(const QString &FileName) const
{
    for (int i = int(FTasks.size()) - 1; i >= 0; --i)
        if (FTasks[size_t(i)]->GetFileName() == FileName)
            return i;
    return -1;
}

void TCDCalendar::LoadItemList()
{
    FItems.clear();
    FEvents.clear();
    FTasks.clear();
    if (FURL.trimmed().isEmpty())
        throw Exception(QStringLiteral("Base URL can not be empty"));
    const auto doc = cdxParse(propfind(FURL, QStringLiteral("1"), cdxListBody));
    TXMLNode *root = doc->GetDocumentElement();
    if (!root || !root->HasChildNodes())
        return;
    TXMLNodeList *responses = root->GetChildNodes();
    for (int i = 0; i < responses->Count(); ++i) {
        CdxResponse r;
        if (!cdxReadResponse(responses->GetNode(i), r))
            continue;
        ItemExt = cdxItemExt(r.href);
        TCDItem *item = AddItem();
        item->Href = r.href;
        item->LastModified = r.modified;
        item->ETag = r.etag;
        item->DataMissing = true;
        item->ExistsOnServer = true;
    }
}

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
    const int batchSize = std::clamp(int(BatchSize), 1, cdxMaxBatch);
    const size_t maxThreads = std::max<size_t>(MaxThreads, 1);
    {
        const std::lock_guard<std::mutex> guard(FLock);
        FMultigetError.clear();
        FMultigetCancelled = false;
        for (TCDItem *element : elementsOf(which))
            element->Loaded = false;
        FEventIndex = cdxIndex(FEvents);
        FTaskIndex = cdxIndex(FTasks);
        FItemIndex = cdxIndex(FItems);
        FAskedAgain.clear();
        FIndexValid = true;
    }
    TAutoResetEvent done;
    std::vector<std::unique_ptr<TMultigetThread>> workers;
    // Only workers that have taken themselves off the list are joined here, so this never waits
    // for a request.
    auto reap = [&] {
        const std::lock_guard<std::mutex> guard(FLock);
        std::erase_if(workers, [this](const std::unique_ptr<TMultigetThread> &w) {
            return std::find(FMultigetThreads.begin(), FMultigetThreads.end(), w.get()) ==
                   FMultigetThreads.end();
        });
    };
    // The next batch's worker, when anything is flagged; the walk starts at the first element
    // each time, as workers flag elements again that came back without data.
    auto startBatch = [&] {
        const std::lock_guard<std::mutex> guard(FLock);
        QString lines;
        int count = 0;
        for (TCDItem *element : elementsOf(which)) {
            if (count >= batchSize)
                break;
            if (!element->NeedsMultiget)
                continue;
            lines += cdxHrefLine(element->Href);
            element->NeedsMultiget = false;
            ++count;
        }
        if (count == 0)
            return false;
        workers.push_back(std::make_unique<TMultigetThread>(this, lines, &done));
        FMultigetThreads.push_back(workers.back().get());
        return true;
    };
    auto running = [&] {
        const std::lock_guard<std::mutex> guard(FLock);
        return FMultigetThreads.size();
    };
    auto failure = [&] {
        const std::lock_guard<std::mutex> guard(FLock);
        return FMultigetError;
    };
    try {
        for (;;) {
            // Counted before each start: a worker's wake-up may come after the run has already
            // refilled its place, and must not let one more in.
            while (running() < maxThreads && startBatch()) {
            }
            if (running() == 0)
                break;
            done.WaitFor(-1);
            reap();
            if (!failure().isEmpty() || FMultigetCancelled)
                break;
        }
    } catch (...) {
        FMultigetCancelled = true;
        workers.clear();
        FIndexValid = false;
        throw;
    }
    // A failed or cancelled run still waits for its other workers: they use this object.
    workers.clear();
    FIndexValid = false;
    const QString error = failure();
    if (!error.isEmpty())
        throw Exception(QStringLiteral("Error loading items: ") + error);
}

void TCDCalendar::ParseMultigetResponse(const QByteArray &answer)
{
    const auto doc = cdxParse(answer);
    TXMLNode *root = doc->GetDocumentElement();
    // A 2xx answer that is not a multistatus would otherwise load nothing and pass as success.
    if (!root || root->LocalName() != QLatin1StringView("multistatus") || root->GetNamespaceURI() != cdxDAV)
        throw Exception(QStringLiteral("The answer is not a multistatus"));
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
        if (FMultigetCancelled)
            return;
        CdxResponse r;
        if (!cdxReadResponse(responses->GetNode(i), r))
            continue;
        TXMLNode *dataNode = cdxChildNS(r.prop, QStringLiteral("calendar-data"), cdxCalDAV);
        const QString data = dataNode ? dataNode->ReadText() : QString();
        const bool isEvent = !dataNode || data.contains(QLatin1StringView("VEVENT"));
        TCDItem *element = nullptr;
        {
            const std::lock_guard<std::mutex> guard(FLock);
            ItemExt = cdxItemExt(r.href);
            QHash<QString, TCDItem *> &index = isEvent ? FEventIndex : FTaskIndex;
            element = index.value(r.href);
            if (!element) {
                element = isEvent ? static_cast<TCDItem *>(AddEvent()) : static_cast<TCDItem *>(AddTask());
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
            if (TCDItem *listed = FItemIndex.value(r.href))
                listed->Loaded = true;
        }
        if (dataNode) {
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
    FStoreCancelled = false;
    const int maxThreads = std::max(MaxThreads, 1);
    // The pending elements, counted once: the passes walk these instead of the whole list.
    std::vector<TCDItem *> pending;
    for (TCDItem *element : elementsOf(which))
        if (element->ToDelete || (which != CdcList::Items && element->Modified))
            pending.push_back(element);

    TAutoResetEvent done;
    std::vector<std::unique_ptr<TStoreThread>> workers;
    auto waitForAll = [&] {
        for (;;) {
            {
                const std::lock_guard<std::mutex> guard(FLock);
                if (FStoreThreads.empty())
                    break;
            }
            done.WaitFor(-1);
        }
        workers.clear();
    };
    TCDItem *failed = nullptr;
    QString failedText;
    try {
        int started = 0;
        int running = 0;
        do {
            done.ResetEvent();
            running = 0;
            int total = 0, doneCount = 0;
            {
                const std::lock_guard<std::mutex> guard(FLock);
                for (TCDItem *element : pending) {
                    ++total;
                    if (element->StoreThread) {
                        ++running;
                        if (!element->StoreResult.isEmpty())
                            ++doneCount;
                    } else if (!element->StoreResult.isEmpty()) {
                        ++doneCount;
                    } else if (started < maxThreads) {
                        ++running;
                        ++started;
                        workers.push_back(std::make_unique<TStoreThread>(this, element, &done));
                        element->StoreThread = workers.back().get();
                        FStoreThreads.push_back(workers.back().get());
                    }
                }
            }
            started = running;
            if (which != CdcList::Items && OnProgress) {
                bool cancel = FStoreCancelled;
                OnProgress(this, doneCount, total, cancel);
                if (cancel)
                    FStoreCancelled = true;
            }
            if (running > 0)
                done.WaitFor(-1);
            {
                const std::lock_guard<std::mutex> guard(FLock);
                for (auto it = pending.rbegin(); it != pending.rend() && !failed; ++it)
                    if (!(*it)->StoreResult.isEmpty() && (*it)->StoreResult != QLatin1StringView("OK")) {
                        failed = *it;
                        failedText = failed->StoreResult;
                    }
            }
        } while (!failed && running > 0 && !FStoreCancelled);
        if (failed && OnStoreError)
            OnStoreError(failed, failedText);
    } catch (...) {
        waitForAll();
        eraseStored(which);
        throw;
    }
    waitForAll();
    eraseStored(which);
    if (failed && !OnStoreError)
        throw Exception(failedText);
}

void TCDCalendar::eraseStored(CdcList which)
{
    auto erase = [](auto &list) {
        std::erase_if(list, [](const auto &element) {
            if (element->StoreResult != QLatin1StringView("OK"))
                return false;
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

void TCDCalendar::AbortWorkers()
{
    FMultigetCancelled = true;
    FStoreCancelled = true;
    const std::lock_guard<std::mutex> guard(FLock);
    for (auto it = FMultigetThreads.rbegin(); it != FMultigetThreads.rend(); ++it)
        (*it)->Terminate();
    for (auto it = FStoreThreads.rbegin(); it != FStoreThreads.rend(); ++it)
        (*it)->Terminate();
}
