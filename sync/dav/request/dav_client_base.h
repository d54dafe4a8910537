#pragma once

// What the calendar and the address book clients have alike: the main HTTP client with the login
// and proxy settings, the traffic log, and the worker lists of their parallel runs with the
// multiget run itself and the abort. Each client adds its own discovery, lists and transfers.

#include "app/utils/internet_http.h"
#include "sync/dav/request/dav_client.h"
#include "sync/dav/request/dav_workers.h"

#include <QSet>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TIdWebDAV;

class TDAVClientBase : public TDAVMultigetOwner
{
public:
    TDAVClientBase(const TDAVClientBase &) = delete;
    TDAVClientBase &operator=(const TDAVClientBase &) = delete;

    void SetUserName(const QString &value);
    void SetPassword(const QString &value);
    // Each applies the proxy anew only when its value changes.
    void SetProxyServer(const QString &value);
    void SetProxyPort(quint16 value);
    void SetProxyUserName(const QString &value);
    void SetProxyPassword(const QString &value);
    void SetProxyType(quint8 value);
    void SetOnLog(std::function<void(const QString &text)> handler);
    TIdWebDAV &HTTP() { return *FHTTP; }
    // Asks the running workers to stop (any thread); the runs still wait for them to end.
    void AbortWorkers();

protected:
    TDAVClientBase();
    // The runs wait for their workers, so none is left here; the flags stop one that a handler
    // on another thread might still be starting.
    ~TDAVClientBase();

    void CopyLogin(TIdWebDAV &http) override;
    bool MultigetCancelled() const override { return FMultigetCancelled; }
    void MultigetEnded(TMultigetThread *worker, const QString &error) override;
    // One multiget run of REPORTs to url: takeBatch (under FLock) gives the href lines of the next
    // batch, empty when none is left, and body makes the REPORT's body of them. FIndexValid holds
    // for the run. A worker's failure raises "Error loading items: " and its reason, after every
    // worker of the run has ended.
    void runMultigets(quint16 MaxThreads, const QString &url, int retries,
                      const std::function<QString()> &takeBatch,
                      const std::function<QByteArray(const QString &lines)> &body);
    // One store run over the pending elements with Worker (made as Worker(owner, element, event)),
    // then eraseStored; a failed element goes to onStoreError when set, else raises its text.
    template <class Worker, class Owner, class Element>
    void runStores(Owner *owner, const std::vector<Element *> &pending, qint32 MaxThreads,
                   const std::function<void(int done, int total, bool &stop)> &progress,
                   const std::function<void(Element *, const QString &)> &onStoreError,
                   const std::function<void()> &eraseStored)
    {
        FStoreCancelled = false;
        const std::function<std::unique_ptr<Worker>(Element *, TAutoResetEvent *)> start =
            [this, owner](Element *element, TAutoResetEvent *done) {
                auto worker = std::make_unique<Worker>(owner, element, done);
                element->StoreThread = worker.get();
                FStoreThreads.push_back(worker.get());
                return worker;
            };
        QString failedText;
        Element *failed = nullptr;
        try {
            failed = DAVRunStores(FLock, FStoreThreads, pending, MaxThreads, FStoreCancelled, start, progress,
                                  failedText);
            if (failed && onStoreError)
                onStoreError(failed, failedText);
        } catch (...) {
            eraseStored();
            throw;
        }
        eraseStored();
        if (failed && !onStoreError)
            throw Exception(failedText);
    }

    std::unique_ptr<TIdWebDAV> FHTTP;
    QString FUserName, FPassword;
    TProxySettings FProxy;

    // Shared with the workers of a run: the lists, the worker lists and the run's error (the
    // subclasses guard their own lists with it too).
    mutable std::mutex FLock;
    std::vector<TMultigetThread *> FMultigetThreads;
    std::vector<TDAVWorker *> FStoreThreads;
    QString FMultigetError;
    std::atomic<bool> FMultigetCancelled{false};
    std::atomic<bool> FStoreCancelled{false};
    // During a multiget run the subclass's href index is current and the hrefs answered without
    // data once already are kept.
    bool FIndexValid = false;
    QSet<QString> FAskedAgain;

private:
    void applyProxy();
};

// The href lines of the next multiget batch: up to batchSize elements flagged NeedsMultiget, in
// list order (pointers or owning pointers), whose flags are cleared; empty when none is flagged.
template <class Range> QString DAVTakeBatch(const Range &elements, int batchSize)
{
    QString lines;
    int count = 0;
    for (const auto &entry : elements) {
        if (count >= batchSize)
            break;
        auto *element = &*entry;
        if (!element->NeedsMultiget)
            continue;
        lines += DAVHrefLine(element->Href);
        element->NeedsMultiget = false;
        ++count;
    }
    return lines;
}
