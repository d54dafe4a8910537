// The store run loop of the DAV clients at its edges, with workers whose request is a step in
// memory: one worker for many elements, none at all, failing elements, and cancels while workers
// are in their requests or from another thread.

#include "sync/dav/request/dav_workers.h"

#include "app/core/exception.h"
#include "sync/dav/request/id_webdav.h"
#include "tests/ui/common/tagedit/qstring_print.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace {

// An element as a store run sees it.
struct DwtElement
{
    // Also the element's index in DwtRun::elements.
    int Id = 0;
    QString ETag;
    // Empty until the element has been dealt with, "OK" after a successful send, otherwise the
    // ETag, a line break and the reason for the failure.
    QString StoreResult;
    TDAVWorker *StoreThread = nullptr;
};

class DwtWorker;

// One client's side of a run: its lock and worker list, the elements, and what the workers did.
struct DwtRun
{
    explicit DwtRun(int count)
    {
        // The vector gets its full size before any address is taken: pending points into it, so
        // growing it later would leave those pointers dangling.
        elements.resize(size_t(count));
        for (int i = 0; i < count; ++i) {
            elements[size_t(i)].Id = i;
            elements[size_t(i)].ETag = QStringLiteral("\"tag-%1\"").arg(i);
        }
        for (DwtElement &element : elements)
            pending.push_back(&element);
    }

    // The request of one element: counted, held while hold is set, then refused for the failing.
    void send(DwtElement &element, const TDAVWorker &worker)
    {
        const int now = ++inWork;
        int most = mostInWork;
        // A failed exchange loads the current maximum into most, so the loop ends once this count
        // is stored or another thread has recorded one at least as high. With now 3 and most 2, a
        // thread that stores 4 first makes the exchange fail, and 3 is dropped.
        while (now > most && !mostInWork.compare_exchange_weak(most, now)) {
        }
        {
            std::unique_lock guard(holdLock);
            ++sends[element.Id];
            // The wait gives up holdLock, so other workers can be counted and held here too, and
            // release() can get the lock. The send is counted before the wait, so a held request
            // already shows in sends.
            holdChanged.wait(guard, [&] { return !hold; });
        }
        if (onSend)
            onSend(element);
        // Counted down before the two throws below, so a refused or cut short request doesn't stay
        // in the count.
        --inWork;
        // Looked at only after the hold, so a worker asked to stop while held ends with an
        // exception and not as a successful send.
        if (worker.Terminated())
            throw Exception(QStringLiteral("cut short"));
        if (failing.count(element.Id))
            throw Exception(QStringLiteral("refused %1").arg(element.Id));
    }

    void release()
    {
        {
            // The flag changes under the lock; otherwise a worker that has just seen hold set but
            // isn't waiting yet could miss the notification and sleep on.
            const std::lock_guard guard(holdLock);
            hold = false;
        }
        holdChanged.notify_all();
    }

    // What an abort does: every worker in work is asked to stop.
    void terminateRunning()
    {
        // Terminate only sets the request to stop; a worker held in send() goes on waiting until
        // release() is called.
        const std::lock_guard guard(lock);
        for (TDAVWorker *worker : running)
            worker->Terminate();
    }

    int sendsOf(int id)
    {
        const std::lock_guard guard(holdLock);
        // The count is asked first because sends[id] would insert an entry for an id never sent.
        return sends.count(id) ? sends[id] : 0;
    }

    DwtElement *runStores(int maxThreads, const std::function<void(int, int, bool &)> &progress);

    TIdWebDAV main{51200};
    std::mutex lock;
    std::vector<TDAVWorker *> running;
    // Atomic because a worker's onSend may set it while the run is going on in another thread.
    std::atomic<bool> cancelled{false};
    std::vector<DwtElement> elements;
    std::vector<DwtElement *> pending;
    std::set<int> failing;
    std::function<void(DwtElement &)> onSend;
    QString failedText;
    // Counts workers made, not elements sent.
    int starts = 0;
    std::atomic<int> inWork{0}, mostInWork{0};
    // Worker objects that exist now: a run keeps only those it still needs.
    std::atomic<int> alive{0};

    // Guards hold and sends. It is separate from lock, so a request held in send() doesn't keep
    // others from the worker list.
    std::mutex holdLock;
    std::condition_variable holdChanged;
    bool hold = false;
    std::map<int, int> sends;
};

class DwtWorker : public TDAVStoreWorker<DwtElement>
{
public:
    DwtWorker(DwtRun &run, DwtElement *element, TAutoResetEvent *done)
        : TDAVStoreWorker(run.main, run.lock, run.running, element, done), m_run(run)
    {
        ++m_run.alive;
        // Comes last, when m_run is set and the object is already a DwtWorker, since the new
        // thread may call Send() at once.
        start();
    }
    ~DwtWorker() override
    {
        // The thread must end before this part of the object goes, as Send() and m_run belong to
        // it. It also means alive drops only when the thread is done.
        Join();
        --m_run.alive;
    }

private:
    void Send() override { m_run.send(*FElement, *this); }

    DwtRun &m_run;
};

// Defined down here because making and destroying a DwtWorker needs the complete class.
DwtElement *DwtRun::runStores(int maxThreads, const std::function<void(int, int, bool &)> &progress)
{
    const std::function<std::unique_ptr<DwtWorker>(DwtElement *, TAutoResetEvent *)> start =
        [this](DwtElement *element, TAutoResetEvent *done) {
            ++starts;
            auto worker = std::make_unique<DwtWorker>(*this, element, done);
            element->StoreThread = worker.get();
            // The list holds a plain pointer; ownership goes to the caller with the returned
            // unique_ptr.
            running.push_back(worker.get());
            return worker;
        };
    // A second run on the same object must not show the reason of an earlier one.
    failedText.clear();
    return DAVRunStores<DwtElement, DwtWorker>(lock, running, pending, maxThreads, cancelled, start, progress,
                                               failedText);
}

struct DwtProgress
{
    int done, total, alive;
};

TEST(DavStoreRun, EveryPendingElementIsSentOnceWithinTheWorkerLimit)
{
    const struct
    {
        // The rows include more workers than elements (3 for 2), as many as elements (8 for 8),
        // and a limit of 0, which must still send all 5.
        int maxThreads, items;
    } cases[] = {{1, 40}, {4, 300}, {3, 2}, {0, 5}, {8, 8}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.maxThreads << " workers, " << c.items << " items");
        DwtRun run(c.items);
        std::vector<DwtProgress> passes;
        EXPECT_EQ(run.runStores(c.maxThreads,
                                [&](int done, int total, bool &) {
                                    passes.push_back({done, total, run.alive.load()});
                                }),
                  nullptr);
        EXPECT_EQ(run.failedText, QString());
        // A limit of 0 works as one worker.
        const int limit = std::max(c.maxThreads, 1);
        for (const DwtElement &element : run.elements) {
            EXPECT_EQ(run.sendsOf(element.Id), 1) << element.Id;
            EXPECT_EQ(element.StoreResult, QStringLiteral("OK")) << element.Id;
            EXPECT_EQ(element.StoreThread, nullptr);
        }
        EXPECT_TRUE(run.running.empty());
        EXPECT_EQ(run.alive, 0);
        EXPECT_LE(run.mostInWork, limit);
        // An ASSERT, since passes.back() below needs at least one entry.
        ASSERT_FALSE(passes.empty());
        for (size_t i = 0; i < passes.size(); ++i) {
            EXPECT_EQ(passes[i].total, c.items);
            if (i > 0) {
                EXPECT_GE(passes[i].done, passes[i - 1].done);
            }
            // Ended workers go as the run goes on, not all at its end.
            EXPECT_LE(passes[i].alive, limit) << "pass " << i;
        }
        EXPECT_EQ(passes.back().done, c.items);
    }
}

TEST(DavStoreRun, NoPendingElementsStartNothing)
{
    DwtRun run(0);
    std::vector<std::pair<int, int>> passes;
    EXPECT_EQ(run.runStores(4, [&](int done, int total, bool &) { passes.emplace_back(done, total); }),
              nullptr);
    EXPECT_EQ(run.starts, 0);
    // Progress is still reported once, as 0 of 0.
    EXPECT_EQ(passes, (std::vector<std::pair<int, int>>{{0, 0}}));
}

TEST(DavStoreRun, FailedElementsKeepTheirReasonWhileTheOthersAreStillSent)
{
    const struct
    {
        int maxThreads, items;
        // The rows put the failure at the end of the list, where nothing follows it, and in the
        // middle, where sending must go on. With 0 and 12 both failing, 12 is reported.
        std::set<int> failing;
        int reported; // the last failed one in list order
    } cases[] = {
        {1, 10, {9}, 9}, {4, 40, {39}, 39}, {1, 10, {3}, 3}, {4, 40, {5}, 5}, {2, 20, {0, 12}, 12},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.maxThreads << " workers, " << c.items << " items, reported " << c.reported);
        DwtRun run(c.items);
        run.failing = c.failing;
        DwtElement *failed = run.runStores(c.maxThreads, nullptr);
        // Compares addresses: the run hands back the element itself, not a copy. It must be
        // non-null for the next line.
        ASSERT_EQ(failed, &run.elements[size_t(c.reported)]);
        EXPECT_EQ(run.failedText, failed->StoreResult);
        for (const DwtElement &element : run.elements) {
            EXPECT_EQ(run.sendsOf(element.Id), 1) << element.Id;
            EXPECT_EQ(element.StoreThread, nullptr);
            // Element 3 ends with "tag-3" in its quotes, a line break and "refused 3"; the
            // exception's message is kept as the reason.
            const QString expected = c.failing.count(element.Id)
                                         ? element.ETag + QStringLiteral("\r\nrefused %1").arg(element.Id)
                                         : QStringLiteral("OK");
            EXPECT_EQ(element.StoreResult, expected) << element.Id;
        }
        EXPECT_TRUE(run.running.empty());
    }
}

TEST(DavStoreRun, AFailureOfAnEarlierRunIsReportedAndNotSentAgain)
{
    DwtRun run(6);
    // A result set before the run marks the element as failed, although it is still in the pending
    // list.
    run.elements[2].StoreResult = QStringLiteral("\"old\"\r\nrefused before");
    EXPECT_EQ(run.runStores(1, nullptr), &run.elements[2]);
    EXPECT_EQ(run.failedText, QStringLiteral("\"old\"\r\nrefused before"));
    EXPECT_EQ(run.sendsOf(2), 0);
    for (int id : {0, 1, 3, 4, 5}) {
        EXPECT_EQ(run.sendsOf(id), 1) << id;
        EXPECT_EQ(run.elements[size_t(id)].StoreResult, QStringLiteral("OK")) << id;
    }
}

TEST(DavStoreRun, ACancelWhileWorkersAreInTheirRequestsLeavesEverythingPending)
{
    const struct
    {
        int maxThreads, items;
    } cases[] = {{1, 5}, {4, 40}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.maxThreads << " workers, " << c.items << " items");
        DwtRun run(c.items);
        // Set before the run starts, so no request can finish before the progress call below lets
        // it go.
        run.hold = true;
        int passes = 0;
        // As the abort does: the workers in work are asked to stop, their requests end cut short.
        EXPECT_EQ(run.runStores(c.maxThreads,
                                [&](int, int, bool &cancel) {
                                    ++passes;
                                    // Must come before release(): a worker let go first could pass
                                    // its Terminated() check and end as "OK".
                                    run.terminateRunning();
                                    cancel = true;
                                    run.release();
                                }),
                  nullptr);
        EXPECT_EQ(passes, 1);
        // All workers up to the limit are started before the first progress call, and none after
        // the cancel.
        EXPECT_EQ(run.starts, c.maxThreads);
        EXPECT_TRUE(run.running.empty());
        EXPECT_EQ(run.alive, 0);
        for (const DwtElement &element : run.elements) {
            // A request cut short by the cancel is not recorded as a failure, so the element stays
            // pending.
            EXPECT_EQ(element.StoreResult, QString()) << element.Id;
            EXPECT_EQ(element.StoreThread, nullptr);
        }

        // A later run sends them all.
        run.cancelled = false;
        EXPECT_EQ(run.runStores(c.maxThreads, nullptr), nullptr);
        // Only the results are checked: an element cut short in the first run may have been
        // counted there already, so its send count can reach 2.
        for (const DwtElement &element : run.elements)
            EXPECT_EQ(element.StoreResult, QStringLiteral("OK")) << element.Id;
    }
}

TEST(DavStoreRun, ACancelFromAnotherThreadStartsNoMoreWorkers)
{
    DwtRun run(10);
    // Set by the fourth element's worker while the run waits for it.
    run.onSend = [&](DwtElement &element) {
        // Runs in the worker's thread, inside the request of element 3. It sets the flag without
        // calling Terminate, so that request still ends well.
        if (element.Id == 3)
            run.cancelled = true;
    };
    EXPECT_EQ(run.runStores(1, nullptr), nullptr);
    for (const DwtElement &element : run.elements) {
        // With one worker the elements go in list order, so 0 to 3 are sent and 4 to 9 stay
        // untouched, with an empty result.
        const bool sent = element.Id <= 3;
        EXPECT_EQ(run.sendsOf(element.Id), sent ? 1 : 0) << element.Id;
        EXPECT_EQ(element.StoreResult, sent ? QStringLiteral("OK") : QString()) << element.Id;
    }
    EXPECT_TRUE(run.running.empty());
}

} // namespace
