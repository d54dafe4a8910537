// The transfer workers over a client that keeps the "server" in a local folder and fails on purpose
// where a case needs it: an error after some bytes, or an answer held back until the test lets it go
// or a cancel aborts it. Every wait is for an event, with a deadline and an assertion.

#include "sync/dav/webdav/webdav.h"
#include "tests/sync/dav/webdav/wd_raised.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Runs transfers on real worker threads against a client that reads and writes a temporary
// directory. Each Put, Get or Delete registers a Request with the shared server object, where it
// may be held, and Put and Get then pass through step after each piece, which plays faults,
// reports progress and notices an abort. Results come back through the fixture's handlers into a
// second shared record with its own mutex. Tests set the faults before they queue work, and wait
// for a condition, for idleness or for a cancel to return before they compare.
constexpr int wdtDeadlineMs = 20000;
// Small enough that a transfer takes many steps: 100000 bytes make 25 pieces, so a fault or a
// cancel can fall in the middle.
constexpr qint64 wdtPiece = 4096;
const QString wdtPassword = QStringLiteral("Wolken-Pässwort");
const QString wdtBase = QStringLiteral("http://127.0.0.1:8080/dav/cloud");

// The folder behind every client of one test, the faults it plays, and what the clients saw.
struct WdtServer
{
    QTemporaryDir dir;
    // Guards the hold, the releases and everything under "Seen" once workers run. The other two
    // faults are read without it and are set only while no transfer is under way.
    std::mutex lock;
    std::condition_variable changed;
    // Faults.
    qint64 failAfter = -1;
    // While set, each new request blocks until it can use up one release or its client is aborted.
    bool hold = false;
    int releases = 0;
    qint64 progressOffset = 0;
    // Seen.
    int inFlight = 0;
    int maxInFlight = 0;
    int clientsMade = 0;
    int etags = 0;
    QStringList started;

    QString path(const QString &url) const { return dir.filePath(QUrl(url).fileName(QUrl::FullyDecoded)); }
    void store(const QString &name, const QByteArray &bytes)
    {
        QFile file(dir.filePath(name));
        // A fatal assertion leaves only this function; the calling test goes on with the failure
        // recorded.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray stored(const QString &name) const
    {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    template <class Condition> bool waitFor(Condition &&condition)
    {
        std::unique_lock guard(lock);
        // The condition runs with the lock held, so it may read the counters but must not lock
        // again. The result is false if it still does not hold at the deadline.
        return changed.wait_for(guard, std::chrono::milliseconds(wdtDeadlineMs), condition);
    }
    void release(int count)
    {
        std::lock_guard guard(lock);
        // Releases add up and are not lost when nobody waits yet: a request that arrives later can
        // still use one.
        releases += count;
        changed.notify_all();
    }
    void stopHolding()
    {
        std::lock_guard guard(lock);
        hold = false;
        changed.notify_all();
    }
};

class WdtFolderClient : public IWebDAVClient
{
public:
    explicit WdtFolderClient(WdtServer &server) : m_server(server)
    {
        std::lock_guard guard(m_server.lock);
        // Counted under the lock because the factory may be called from several threads.
        ++m_server.clientsMade;
    }

    QByteArray Propfind(const QString &, int, const QByteArray &) override
    {
        // The tests add their nodes by hand, so a listing request would show up as an error.
        throw EWebDAVError(QStringLiteral("405 Method Not Allowed"));
    }
    void MakeCollection(const QString &url) override { QDir().mkpath(m_server.path(url)); }

    QString Put(const QString &url, QIODevice &body) override
    {
        // Has to be a named variable: its lifetime is the time the request counts as in flight,
        // and its destructor ends that on a throw as well.
        const Request request(*this, url);
        const qint64 total = body.size() - body.pos();
        // Bytes go to a side file first, so an upload that fails half way leaves nothing under the
        // real name.
        QFile file(m_server.path(url) + QStringLiteral(".part"));
        if (!file.open(QIODevice::WriteOnly))
            throw EWebDAVError(QStringLiteral("507 Insufficient Storage"));
        qint64 done = 0;
        while (!body.atEnd()) {
            const QByteArray piece = body.read(wdtPiece);
            // The count already includes this piece when step judges it, and a piece that step
            // refuses is not written.
            step(done += piece.size(), total);
            file.write(piece);
        }
        file.close();
        // QFile::rename does not overwrite, so an older file has to go first.
        QFile::remove(m_server.path(url));
        file.rename(m_server.path(url));
        // Declared after the request and therefore released before it. The request's destructor
        // takes the same mutex, which is not recursive, so the other order would deadlock.
        std::lock_guard guard(m_server.lock);
        return QStringLiteral("\"etag-%1\"").arg(++m_server.etags);
    }

    void Get(const QString &url, QIODevice &into) override
    {
        const Request request(*this, url);
        QFile file(m_server.path(url));
        if (!file.open(QIODevice::ReadOnly))
            throw EWebDAVError(QStringLiteral("404 Not Found"));
        qint64 done = 0;
        while (!file.atEnd()) {
            const QByteArray piece = file.read(wdtPiece);
            // Written before the step, so a download that fails leaves the failing piece in the
            // destination too.
            into.write(piece);
            step(done += piece.size(), file.size());
        }
    }

    void Delete(const QString &url) override
    {
        const Request request(*this, url);
        if (!QFile::remove(m_server.path(url)))
            throw EWebDAVError(QStringLiteral("404 Not Found"));
    }

    void Abort() override
    {
        m_aborted = true;
        // The flag is set before the lock is taken. A held request that saw the old value is
        // therefore already asleep when the notification comes and can't miss it.
        std::lock_guard guard(m_server.lock);
        m_server.changed.notify_all();
    }

    void SetProgressHandler(TTransferProgress handler) override { m_progress = std::move(handler); }

private:
    // One request in flight: counted, held back while the server holds, raised when aborted.
    struct Request
    {
        Request(WdtFolderClient &client, const QString &url) : c(client)
        {
            std::unique_lock guard(c.m_server.lock);
            c.m_server.started << QUrl(url).fileName();
            // Counted before the wait, so requests that are held are in flight too. That lets a
            // test see the limit reached while no byte moves.
            c.m_server.maxInFlight = std::max(c.m_server.maxInFlight, ++c.m_server.inFlight);
            c.m_server.changed.notify_all();
            c.m_server.changed.wait(
                guard, [&] { return c.m_aborted || !c.m_server.hold || c.m_server.releases > 0; });
            // A release is used up only by a request that needed it. An aborted one leaves it for
            // the next.
            if (!c.m_aborted && c.m_server.hold)
                --c.m_server.releases;
            if (c.m_aborted) {
                // The destructor does not run for an object whose constructor throws, so the count
                // is taken back here, under the lock already held.
                leave();
                throw EWebDAVError(QStringLiteral("Connection aborted"));
            }
        }
        ~Request()
        {
            std::lock_guard guard(c.m_server.lock);
            leave();
        }
        // Call with the server's lock held; it does not lock by itself.
        void leave()
        {
            if (!left)
                --c.m_server.inFlight;
            left = true;
            c.m_server.changed.notify_all();
        }
        WdtFolderClient &c;
        bool left = false;
    };

    void step(qint64 done, qint64 total)
    {
        // A negative limit switches the fault off. The failing piece is never reported, since the
        // throw comes before the progress call.
        if (m_server.failAfter >= 0 && done > m_server.failAfter)
            throw EWebDAVError(QStringLiteral("500 Internal Server Error"));
        // Both figures move by the same offset, so a small file can report the positions of a huge
        // one.
        if (m_progress)
            m_progress(done + m_server.progressOffset, total + m_server.progressOffset);
        // Looked at after the handler, so an abort made during the report stops the request at
        // this very piece.
        if (m_aborted)
            throw EWebDAVError(QStringLiteral("Connection aborted"));
    }

    WdtServer &m_server;
    // Atomic because Abort may come from another thread while step reads the flag without the
    // lock.
    std::atomic<bool> m_aborted{false};
    TTransferProgress m_progress;
};

QByteArray wdtBytes(int size, int seed = 0)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // Seed 0 starts 7, 138, 18 and repeats after 251 bytes. That period fits neither the 4096-byte
    // pieces nor the 16-byte cipher blocks, so lost or swapped parts show. Another seed shifts the
    // pattern: seed 1 starts at 24. The product overflows int only beyond some 16 million bytes.
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + seed * 17 + 7) % 251);
    return bytes;
}

// What the handlers saw on the worker threads.
struct WdtSeen
{
    struct Done
    {
        // A copy of the address and not a pointer to the node, as a node may be gone when the test
        // looks.
        QString href;
        QString errorText;
    };
    struct Progress
    {
        qint64 position;
        qint64 total;
    };
    std::mutex lock;
    std::condition_variable changed;
    std::vector<Done> done;
    std::vector<Progress> progress;

    size_t doneCount()
    {
        std::lock_guard guard(lock);
        return done.size();
    }
    bool waitForDone(size_t count)
    {
        std::unique_lock guard(lock);
        // At least the wanted count, so further reports in the meantime do no harm.
        return changed.wait_for(guard, std::chrono::milliseconds(wdtDeadlineMs),
                                [&] { return done.size() >= count; });
    }
};

class WebDAVThreadsTest : public ::testing::Test
{
protected:
    WebDAVThreadsTest() : root(wdtBase)
    {
        root.IsCollection = true;
        for (int i = 0; i < 6; ++i)
            files.push_back(&root.AddNewFile(QStringLiteral("f%1.db").arg(i)));
        // The factory and the handlers below capture the fixture, so what they use has to outlive
        // the workers.
        dav.SetClientFactory([this] { return std::make_unique<WdtFolderClient>(server); });
        dav.SetOnDone([this](TWDObject &object, const QString &errorText) {
            std::lock_guard guard(seen.lock);
            seen.done.push_back({object.Href, errorText});
            seen.changed.notify_all();
        });
        dav.SetOnProgress([this](TWDObject &, qint64 position, qint64 total, bool &cancel) {
            std::lock_guard guard(seen.lock);
            seen.progress.push_back({position, total});
            // With 2, the first two reports pass and the third asks for the cancel; -1 never does.
            // The size is taken after the push, so the current report counts.
            cancel = cancelAtProgress >= 0 && int(seen.progress.size()) > cancelAtProgress;
        });
    }

    // This and the record below are declared before the transfer object and so destroyed after it:
    // clients and handlers still find them while it shuts down.
    WdtServer server;
    WdtSeen seen;
    std::atomic<int> cancelAtProgress{-1};
    TWebDAV dav;
    // Freed before dav: a node waits for its worker.
    TWDObject root;
    // Borrowed from the root, which owns the nodes. The pointers dangle once its children are
    // cleared.
    std::vector<TWDObject *> files;
};

TEST_F(WebDAVThreadsTest, MaxThreadsRunAtOnceAndTheRestWait)
{
    struct Case
    {
        quint16 set;
        int limit;
    };
    // A setting of 0 is expected to act as 1. Six downloads are more than either limit, so at
    // least one has to wait.
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{5, 5}}) {
        SCOPED_TRACE(c.set);
        // On the heap, as the workers' client and server are: a fresh object per round.
        const auto localServer = std::make_unique<WdtServer>();
        WdtServer &local = *localServer;
        // Before the client, so a round that stops early frees them after its workers ended.
        std::vector<std::unique_ptr<QBuffer>> into;
        const auto made = std::make_unique<TWebDAV>();
        TWebDAV &owner = *made;
        owner.SetClientFactory([&local] { return std::make_unique<WdtFolderClient>(local); });
        // Set before anything is queued, so no request can finish before the counts are compared.
        local.hold = true;
        EXPECT_EQ(owner.MaxThreads(), 10);
        owner.SetMaxThreads(c.set);
        EXPECT_EQ(owner.MaxThreads(), c.limit);
        for (int i = 0; i < 6; ++i) {
            local.store(files[i]->GetName(), wdtBytes(10000, i));
            into.push_back(std::make_unique<QBuffer>());
            into.back()->open(QIODevice::ReadWrite);
            owner.Download(*files[i], into.back().get(), QVariant(), false);
        }
        ASSERT_TRUE(local.waitFor([&] { return local.inFlight == c.limit; }));
        // Pending covers the running and the queued ones.
        EXPECT_EQ(owner.GetPendingCount(), 6);
        // With limit 5, f0 to f4 are held and f5 is the one left in the queue.
        EXPECT_FALSE(local.started.contains(QStringLiteral("f5.db")));

        // One answer goes through: the next in order of request starts, the limit holds.
        local.release(1);
        ASSERT_TRUE(local.waitFor([&] { return local.started.size() == c.limit + 1; }));
        // f1.db for limit 1, f5.db for limit 5. The first five start on separate threads, so their
        // order among themselves is not checked.
        EXPECT_EQ(local.started.back(), files[c.limit]->GetName());
        // A timeout of 0 only asks: requests are still held, so the answer is no.
        ASSERT_TRUE(owner.WaitForIdle(0) == false);

        local.stopHolding();
        ASSERT_TRUE(owner.WaitForIdle(wdtDeadlineMs));
        EXPECT_EQ(owner.GetPendingCount(), 0);
        // Equality checks both sides: the limit was reached and never passed.
        EXPECT_EQ(local.maxInFlight, c.limit);
        // Each worker had a client of its own.
        EXPECT_EQ(local.clientsMade, 6);
        for (int i = 0; i < 6; ++i) {
            // Each file has its own seed, so contents delivered to the wrong buffer would be
            // noticed.
            EXPECT_EQ(into[i]->data(), wdtBytes(10000, i)) << i;
            EXPECT_EQ(files[i]->ErrorText, QString());
            EXPECT_EQ(files[i]->Operation, TWDOperation::None);
        }
    }
}

TEST_F(WebDAVThreadsTest, TransferOutcomes)
{
    enum class Fault { None, FailAfterBytes, CancelInProgress, WrongPasswordCancelled };
    struct Case
    {
        const char *name;
        bool upload;
        bool uploadNew;
        bool enciphered;
        Fault fault;
        const char *errorText;
        qint32 attempts; // Attempts start at 3.
        bool nodeStays;
    };
    constexpr qint32 cancelled = std::numeric_limits<qint32>::max();
    // Expected attempts, from 3: success resets to 0, a failed download keeps 3, a failed upload
    // makes 4 and a cancel jumps to the largest value. When a new upload fails its node is
    // removed, so the 0 in those rows is never compared.
    const Case cases[] = {
        {"download", false, false, false, Fault::None, "", 0, true},
        {"download enciphered", false, false, true, Fault::None, "", 0, true},
        {"upload", true, false, false, Fault::None, "", 0, true},
        {"upload enciphered", true, false, true, Fault::None, "", 0, true},
        {"upload new", true, true, true, Fault::None, "", 0, true},
        {"download fails", false, false, false, Fault::FailAfterBytes, "500 Internal Server Error", 3, true},
        {"upload fails", true, false, true, Fault::FailAfterBytes, "500 Internal Server Error", 4, true},
        {"upload new fails", true, true, false, Fault::FailAfterBytes, "500 Internal Server Error", 0, false},
        {"download cancelled", false, false, true, Fault::CancelInProgress, "Cancelled", cancelled, true},
        {"upload cancelled", true, false, false, Fault::CancelInProgress, "Cancelled", cancelled, true},
        {"upload new cancelled", true, true, false, Fault::CancelInProgress, "Cancelled", 0, false},
        {"wrong password cancelled", false, false, true, Fault::WrongPasswordCancelled, "Cancelled",
         cancelled, true},
    };
    const QByteArray plain = wdtBytes(100000);
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh name each round, because nodes and files of earlier rounds stay in the tree and
        // on the server.
        const QString name = QStringLiteral("t%1.db").arg(++round);
        {
            std::lock_guard guard(seen.lock);
            seen.done.clear();
            seen.progress.clear();
        }
        // Twelve pieces make 49152 bytes and pass; the thirteenth reaches 53248 and fails.
        server.failAfter = c.fault == Fault::FailAfterBytes ? 50000 : -1;
        cancelAtProgress = c.fault == Fault::CancelInProgress ? 2 : -1;
        // The transfer object is shared by all rows, so a plain row has to clear the password left
        // by the one before.
        dav.SetEncryptionPassword(c.enciphered || c.fault == Fault::WrongPasswordCancelled ? wdtPassword
                                                                                           : QString());
        dav.OnWrongPassword = [](TWebDAV &, bool &cancel) { cancel = true; };

        QBuffer source;
        source.setData(plain);
        source.open(QIODevice::ReadOnly);
        QBuffer into;
        into.open(QIODevice::ReadWrite);
        if (!c.upload) {
            QBuffer stored;
            stored.open(QIODevice::ReadWrite);
            // A separate object writes the stored file, so its password can differ from the one
            // the download uses.
            TWebDAV writer;
            writer.SetEncryptionPassword(c.fault == Fault::WrongPasswordCancelled ? QStringLiteral("other")
                                                                                  : wdtPassword);
            if (c.enciphered)
                writer.EncryptStream(source, stored);
            server.store(name, c.enciphered ? stored.data() : plain);
        }

        // A new upload makes its own node, which is why the address is put together from the name
        // below.
        TWDObject *node = c.uploadNew ? nullptr : &root.AddNewFile(name);
        // Not zero, so that reset, kept and raised counts can be told apart afterwards.
        if (node)
            node->Attempts = 3;
        const QString href = wdtBase + u'/' + name;
        if (c.uploadNew)
            dav.UploadNew(root, name, &source, QVariant(), false);
        else if (c.upload)
            dav.Upload(*node, &source, QVariant(), false);
        else
            dav.Download(*node, &into, QVariant(), false);
        ASSERT_TRUE(dav.WaitForIdle(wdtDeadlineMs));

        // Exactly one report per operation, whatever its outcome; the lines below also need that
        // first entry.
        ASSERT_EQ(seen.done.size(), 1u);
        EXPECT_EQ(seen.done[0].href, href);
        EXPECT_EQ(seen.done[0].errorText, QString::fromLatin1(c.errorText));
        TWDObject *found = root.FindChild(name);
        EXPECT_EQ(found != nullptr, c.nodeStays);
        if (!found)
            continue;
        EXPECT_EQ(found->ErrorText, QString::fromLatin1(c.errorText));
        EXPECT_EQ(found->Attempts, c.attempts);
        EXPECT_FALSE(found->IsNew);
        EXPECT_EQ(found->Stream, nullptr);

        // Progress: 64-bit, never at the total before the end, at the total only on success.
        qint64 last = -1;
        for (const WdtSeen::Progress &p : seen.progress) {
            EXPECT_GE(p.position, last);
            last = p.position;
        }
        ASSERT_FALSE(seen.progress.empty());
        for (size_t i = 0; i + 1 < seen.progress.size(); ++i)
            EXPECT_LT(seen.progress[i].position, seen.progress[i].total);
        // The client reports the full total as soon as its last piece is through. The equality
        // must follow the outcome all the same: a row that ends in an error may not finish on the
        // total.
        EXPECT_EQ(seen.progress.back().position == seen.progress.back().total, c.errorText[0] == 0);
        if (c.errorText[0] != 0)
            continue;

        if (!c.upload) {
            EXPECT_EQ(into.data(), plain);
            continue;
        }
        // One upload runs per round and it is over by now, so the server's counter still names its
        // tag.
        EXPECT_EQ(found->ETag, QStringLiteral("\"etag-%1\"").arg(server.etags));
        const QByteArray onServer = server.stored(name);
        if (!c.enciphered) {
            EXPECT_EQ(onServer, plain);
            continue;
        }
        // The 16-byte check value, then the padded text. 100000 is a multiple of 16 and so gets a
        // whole block of padding: 16 + 6251 * 16 = 100032.
        EXPECT_EQ(onServer.size(), 16 + (plain.size() / 16 + 1) * 16);
        // QBuffer wants a non-const array; it is opened for reading only, so the array is not
        // changed.
        QBuffer back(const_cast<QByteArray *>(&onServer));
        back.open(QIODevice::ReadOnly);
        QBuffer read;
        read.open(QIODevice::ReadWrite);
        ASSERT_TRUE(dav.DecryptStream(back, read));
        EXPECT_EQ(read.data(), plain);
    }
}

TEST_F(WebDAVThreadsTest, ProgressIsSixtyFourBit)
{
    // 5368709120, more than 32 bits hold: cut to 32 bits it would read 1073741824. The cast comes
    // before the shift, which would overflow an int.
    constexpr qint64 beyond = qint64(5) << 30;
    server.progressOffset = beyond;
    server.store(files[0]->GetName(), wdtBytes(20000));
    QBuffer into;
    into.open(QIODevice::ReadWrite);
    dav.Download(*files[0], &into, QVariant(), false);
    ASSERT_TRUE(dav.WaitForIdle(wdtDeadlineMs));
    ASSERT_FALSE(seen.progress.empty());
    EXPECT_EQ(seen.progress.front().total, beyond + 20000);
    EXPECT_GT(seen.progress.front().position, beyond);
    EXPECT_EQ(seen.progress.back().position, beyond + 20000);
    EXPECT_EQ(files[0]->ErrorText, QString());
}

TEST_F(WebDAVThreadsTest, StreamFromOnGetStream)
{
    server.store(files[1]->GetName(), wdtBytes(3000, 1));
    QBuffer into;
    into.open(QIODevice::ReadWrite);
    // Stream and data are handed back through the references, in place of the null stream and
    // empty data given to Download.
    files[1]->OnGetStream = [&into](TWDObject &, QIODevice *&stream, QVariant &data) {
        stream = &into;
        data = 42;
    };
    dav.Download(*files[1], nullptr, QVariant(), false);
    ASSERT_TRUE(dav.WaitForIdle(wdtDeadlineMs));
    EXPECT_EQ(into.data(), wdtBytes(3000, 1));
    EXPECT_EQ(files[1]->Data, QVariant(42));
    // Without a stream from anywhere the operation fails, it does not crash.
    dav.Download(*files[2], nullptr, QVariant(), false);
    ASSERT_TRUE(dav.WaitForIdle(wdtDeadlineMs));
    // No file was stored for this node either, but the expected text shows that the lack of a
    // stream is what gets reported.
    EXPECT_EQ(files[2]->ErrorText, QStringLiteral("No stream for %1/f2.db").arg(wdtBase));
}

TEST_F(WebDAVThreadsTest, TheWaitFlagBlocksWorkerThreadsOnly)
{
    server.store(files[0]->GetName(), wdtBytes(30000));
    QBuffer into;
    into.open(QIODevice::ReadWrite);
    // On this (the user-interface) thread it is refused and nothing is queued.
    EXPECT_EQ(wdRaised([&] { dav.Download(*files[0], &into, QVariant(), true); }),
              QStringLiteral("A transfer is not waited for on the user-interface thread"));
    // The refusal leaves no trace, so the same node can be downloaded again below.
    EXPECT_EQ(dav.GetPendingCount(), 0);
    EXPECT_EQ(files[0]->Operation, TWDOperation::None);

    // Preset to a text no call raises, so a thread that never got to the call can't pass for a
    // success.
    QString okError = QStringLiteral("not run");
    QString missingError;
    QByteArray got;
    QBuffer missing;
    missing.open(QIODevice::ReadWrite);
    std::thread worker([&] {
        okError = wdRaised([&] { dav.Download(*files[0], &into, QVariant(), true); });
        // The whole file is there when the wait returns.
        got = into.data();
        // Nothing was stored for this node. The waiting caller gets the error raised, and the node
        // keeps the same text.
        missingError = wdRaised([&] { dav.Download(*files[1], &missing, QVariant(), true); });
    });
    // The results are compared only after the join, when the other thread no longer writes them.
    worker.join();
    EXPECT_EQ(okError, QString());
    EXPECT_EQ(got, wdtBytes(30000));
    EXPECT_EQ(missingError, QStringLiteral("404 Not Found"));
    EXPECT_EQ(files[1]->ErrorText, QStringLiteral("404 Not Found"));
}

TEST_F(WebDAVThreadsTest, CancelOperationsEndsASlowAnswerAndDropsTheQueue)
{
    // The hold is never lifted here, so the running request can end only by an abort.
    server.hold = true;
    // One worker: f0 is held at the server, and the other three stay queued.
    dav.SetMaxThreads(1);
    for (int i = 0; i < 4; ++i)
        server.store(files[i]->GetName(), wdtBytes(1000, i));
    QBuffer into[4];
    for (int i = 0; i < 3; ++i) {
        into[i].open(QIODevice::ReadWrite);
        dav.Download(*files[i], &into[i], QVariant(), false);
    }
    // A worker thread waits for a queued one: it must hear of the cancel.
    QString waiterError = QStringLiteral("not run");
    into[3].open(QIODevice::ReadWrite);
    std::thread waiter([&] { waiterError = wdRaised([&] { dav.Download(*files[3], &into[3], {}, true); }); });
    ASSERT_TRUE(server.waitFor([&] { return server.inFlight == 1; }));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wdtDeadlineMs);
    // The held request does not tell whether the waiter has queued its own yet, so the count is
    // polled up to the deadline. A cancel before that would miss the fourth download.
    while (dav.GetPendingCount() < 4 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(dav.GetPendingCount(), 4);

    dav.CancelOperations();
    {
        // Checked right after the call, which therefore must not return while a request is still
        // in flight.
        std::lock_guard guard(server.lock);
        EXPECT_EQ(server.inFlight, 0);
    }
    waiter.join();
    EXPECT_EQ(dav.GetPendingCount(), 0);
    EXPECT_EQ(waiterError, QStringLiteral("Cancelled"));
    // Only the running one reports, as cancelled; the held answer never came.
    ASSERT_EQ(seen.doneCount(), 1u);
    EXPECT_EQ(seen.done[0].href, files[0]->Href);
    EXPECT_EQ(seen.done[0].errorText, QStringLiteral("Cancelled"));
    EXPECT_EQ(files[0]->Attempts, std::numeric_limits<qint32>::max());
    // The queued downloads were dropped before any of them reached the server.
    EXPECT_EQ(server.started, QStringList{QStringLiteral("f0.db")});
    for (TWDObject *file : files)
        EXPECT_EQ(file->Operation, TWDOperation::None);
}

TEST_F(WebDAVThreadsTest, AFreedNodeWaitsForItsWorker)
{
    server.hold = true;
    dav.SetMaxThreads(1);
    server.store(files[0]->GetName(), wdtBytes(1000));
    QBuffer into[2];
    for (int i = 0; i < 2; ++i) {
        into[i].open(QIODevice::ReadWrite);
        dav.Download(*files[i], &into[i], QVariant(), false);
    }
    ASSERT_TRUE(server.waitFor([&] { return server.inFlight == 1; }));
    // Copied now, because the node is freed below and its pointer must not be used after that.
    const QString runningHref = files[0]->Href;

    // Returns only once the running worker has let go of its node, so its request is over.
    root.ClearChildren();
    {
        std::lock_guard guard(server.lock);
        EXPECT_EQ(server.inFlight, 0);
    }
    ASSERT_TRUE(dav.WaitForIdle(wdtDeadlineMs));
    EXPECT_EQ(dav.GetPendingCount(), 0);
    std::lock_guard guard(seen.lock);
    // No report at all is accepted. If there is one, it must be for the running node and say it
    // was cancelled; the queued node may not report.
    for (const WdtSeen::Done &done : seen.done) {
        EXPECT_EQ(done.href, runningHref);
        EXPECT_EQ(done.errorText, QStringLiteral("Cancelled"));
    }
    EXPECT_EQ(server.started, QStringList{QStringLiteral("f0.db")});
}

TEST_F(WebDAVThreadsTest, QueuedAndImmediateDelete)
{
    struct Case
    {
        const char *name;
        bool queued;
        bool onServer;
        const char *errorText;
        bool nodeStays;
    };
    // A queued delete reports through the handler and leaves the node in the tree even on success.
    // An immediate one raises its error and removes the node only when the server agreed.
    const Case cases[] = {
        {"queued", true, true, "", true},
        {"queued, missing", true, false, "404 Not Found", true},
        {"immediate", false, true, "", false},
        {"immediate, missing", false, false, "404 Not Found", true},
    };
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("d%1.db").arg(++round);
        if (c.onServer)
            server.store(name, "x");
        // An immediate delete that succeeds frees this node, so the checks afterwards look it up
        // by name.
        TWDObject &node = root.AddNewFile(name);
        // Reports pile up over the rows, so each row compares with the count before it.
        const size_t doneBefore = seen.doneCount();
        const QString raised = wdRaised([&] { dav.Delete(node, c.queued, 5); });
        if (c.queued) {
            EXPECT_EQ(raised, QString());
            ASSERT_TRUE(seen.waitForDone(doneBefore + 1));
            ASSERT_TRUE(dav.WaitForIdle(wdtDeadlineMs));
            EXPECT_EQ(seen.done.back().errorText, QString::fromLatin1(c.errorText));
        } else {
            EXPECT_EQ(raised, QString::fromLatin1(c.errorText));
            // An immediate delete does not call the handler, neither on success nor on failure.
            EXPECT_EQ(seen.doneCount(), doneBefore);
        }
        EXPECT_EQ(root.FindChild(name) != nullptr, c.nodeStays);
        EXPECT_FALSE(QFile::exists(server.dir.filePath(name)));
    }
    EXPECT_EQ(wdRaised([&] { dav.Delete(root, false, {}); }), QStringLiteral("Can not remove root object"));

    // A node with a transfer under way is not deleted under its worker.
    server.hold = true;
    server.store(files[0]->GetName(), "y");
    QBuffer into;
    into.open(QIODevice::ReadWrite);
    dav.Download(*files[0], &into, QVariant(), false);
    // The test does not wait for the request to reach the server, so the refusal has to hold from
    // the moment Download returns.
    EXPECT_EQ(wdRaised([&] { dav.Delete(*files[0], false, {}); }),
              QStringLiteral("Some operation is in progress"));
    EXPECT_EQ(wdRaised([&] { dav.Delete(*files[0], true, {}); }),
              QStringLiteral("Some operation is in progress"));
    server.stopHolding();
    ASSERT_TRUE(dav.WaitForIdle(wdtDeadlineMs));
    // The refused deletes changed nothing: the download completes and the file is still on the
    // server.
    EXPECT_EQ(into.data(), QByteArray("y"));
    EXPECT_TRUE(QFile::exists(server.dir.filePath(files[0]->GetName())));
}

} // namespace
