#include "sync/dav/request/dav_workers.h"

#include "sync/dav/request/id_webdav.h"

#include <QBuffer>

#include <chrono>

namespace {

const int dwkBufferSize = 51200;
const QString dwkXMLType = QStringLiteral("application/xml; charset=utf-8");

} // namespace

TDAVWorker::TDAVWorker(const TIdWebDAV &main, TAutoResetEvent *doneEvent)
    : FHTTP(TIdWebDAV::Worker(main, dwkBufferSize)), FDoneEvent(doneEvent)
{
    FHTTP->HTTP().OnProgress = [this](qint64, qint64, qint64, qint64) { return !m_terminated.load(); };
}

TDAVWorker::~TDAVWorker() = default;

void TDAVWorker::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}

void TDAVWorker::start()
{
    m_thread = std::thread([this] { Execute(); });
}

TMultigetThread::TMultigetThread(TDAVMultigetOwner *owner, const TIdWebDAV &main, QString url,
                                 QByteArray body, int retries, TAutoResetEvent *doneEvent)
    : TDAVWorker(main, doneEvent), FOwner(owner), FURL(std::move(url)), FBody(std::move(body)),
      FRetries(retries)
{
    start();
}

TMultigetThread::~TMultigetThread()
{
    Join();
}

void TMultigetThread::Execute()
{
    QByteArray answer;
    QString error;
    FHTTP->ContentType = dwkXMLType;
    for (int attempt = 0;; ++attempt) {
        // The login may have changed since the worker was made.
        FOwner->CopyLogin(*FHTTP);
        answer.clear();
        QBuffer source(&FBody);
        source.open(QIODevice::ReadOnly);
        QBuffer response(&answer);
        response.open(QIODevice::WriteOnly);
        try {
            FHTTP->Report(FURL, &source, &response);
            const int code = FHTTP->ResponseCode();
            if (code < 200 || code > 299)
                throw EHTTPError(FHTTP->ResponseText(), code);
            break;
        } catch (const Exception &e) {
            const auto *http = dynamic_cast<const EHTTPError *>(&e);
            const int code = http && http->ResponseCode() > 0 ? http->ResponseCode() : -1;
            if (attempt < FRetries && (code == 503 || code == 401 || code == -1) && !m_terminated) {
                for (int slept = 0; slept < 20 && !m_terminated; ++slept)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                continue;
            }
            error = e.message();
            break;
        }
    }
    if (error.isEmpty() && !m_terminated && !FOwner->MultigetCancelled()) {
        try {
            FOwner->ParseMultigetResponse(answer);
        } catch (const Exception &e) {
            error = e.message();
        }
    }
    FOwner->MultigetEnded(this, error);
    FDoneEvent->SetEvent();
}

void DAVRunMultigets(std::mutex &lock, std::vector<TMultigetThread *> &running, size_t maxThreads,
                     std::atomic<bool> &cancelled, const QString &error,
                     const std::function<std::unique_ptr<TMultigetThread>(TAutoResetEvent *done)> &next)
{
    maxThreads = std::max<size_t>(maxThreads, 1);
    TAutoResetEvent done;
    std::vector<std::unique_ptr<TMultigetThread>> workers;
    // Only workers that have taken themselves off the list are joined here, so this never waits
    // for a request.
    auto reap = [&] {
        const std::lock_guard<std::mutex> guard(lock);
        std::erase_if(workers, [&running](const std::unique_ptr<TMultigetThread> &w) {
            return std::find(running.begin(), running.end(), w.get()) == running.end();
        });
    };
    // Starts workers up to the limit; false when none runs and nothing is left to ask. Both are
    // decided under the one lock: a worker flags hrefs again and leaves the list under it, so a
    // flag set just after the last batch was taken is never mistaken for the run's end.
    auto fill = [&] {
        const std::lock_guard<std::mutex> guard(lock);
        // Counted before each start: a worker's wake-up may come after the run has already
        // refilled its place, and must not let one more in.
        while (running.size() < maxThreads) {
            std::unique_ptr<TMultigetThread> worker = next(&done);
            if (!worker)
                break;
            running.push_back(worker.get());
            workers.push_back(std::move(worker));
        }
        return !running.empty();
    };
    auto failed = [&] {
        const std::lock_guard<std::mutex> guard(lock);
        return !error.isEmpty();
    };
    try {
        while (fill()) {
            done.WaitFor(-1);
            reap();
            if (failed() || cancelled)
                break;
        }
    } catch (...) {
        cancelled = true;
        workers.clear();
        throw;
    }
    // A failed or cancelled run still waits for its other workers: they use the client.
    workers.clear();
}
