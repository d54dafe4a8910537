/*
 * Receives Firebird event notices through a callback and turns them into counts per name. The
 * constructor builds the event block, attaches, queues a request and uses up the first delivery as
 * the baseline. After that, waitForCounts waits for a delivery, takes the difference and queues
 * again, because one request brings one delivery. The callback and the waiting caller share
 * resultBuffer and hasDelivery under the mutex.
 */
#include "tests/db/schema/event_listener.h"

#include <ibase.h>

#include <condition_variable>
#include <mutex>
#include <vector>

#include <cstdlib>

namespace schematest {

// Its address is handed to the engine as the callback argument, so the object must stay in place
// while a request is queued.
struct EventListener::Impl
{
    QStringList names;
    isc_db_handle db = 0;
    ISC_LONG eventId = 0;
    std::vector<ISC_UCHAR> eventBuffer;  // counts as last seen
    std::vector<ISC_UCHAR> resultBuffer; // counts as the engine last delivered them
    std::mutex mutex;
    std::condition_variable delivered;
    bool hasDelivery = false;
    QString error;

    // Called by the client library, not by the waiting thread. An update longer than the buffer is
    // not copied, but the waiter is still woken.
    static void onEvent(void *arg, ISC_USHORT length, const ISC_UCHAR *updated)
    {
        auto *self = static_cast<Impl *>(arg);
        std::lock_guard<std::mutex> lock(self->mutex);
        if (updated && length <= self->resultBuffer.size())
            std::copy(updated, updated + length, self->resultBuffer.begin());
        self->hasDelivery = true;
        self->delivered.notify_all();
    }

    // Joins all messages of the status vector, as in "attach: first: second"; fb_interpret moves p
    // on and returns 0 at the end. The result is false so that callers can return it directly.
    bool fail(const char *what, const ISC_STATUS *status)
    {
        char text[512];
        const ISC_STATUS *p = status;
        error = QString::fromLatin1(what);
        while (fb_interpret(text, sizeof text, &p))
            error += QStringLiteral(": ") + QString::fromLocal8Bit(text);
        return false;
    }

    bool queue()
    {
        ISC_STATUS_ARRAY status;
        {
            // The flag is cleared before the request, since a delivery may arrive at once and
            // would be wiped out afterwards. The lock ends before the engine call because the
            // callback takes the same mutex.
            std::lock_guard<std::mutex> lock(mutex);
            hasDelivery = false;
        }
        if (isc_que_events(status, &db, &eventId, static_cast<short>(eventBuffer.size()), eventBuffer.data(),
                           &Impl::onEvent, this))
            return fail("queue events", status);
        return true;
    }

    bool waitDelivery(int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return delivered.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return hasDelivery; });
    }

    std::map<QString, unsigned> takeCounts()
    {
        ISC_ULONG counts[15] = {};
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Stores the differences in counts and copies the new block over the old one. With 3
            // in eventBuffer and 5 in resultBuffer the count is 2, and eventBuffer then holds 5.
            isc_event_counts(counts, static_cast<short>(eventBuffer.size()), eventBuffer.data(),
                             resultBuffer.data());
        }
        std::map<QString, unsigned> result;
        for (int i = 0; i < names.size(); ++i)
            result[names.at(i)] = counts[i];
        return result;
    }
};

EventListener::EventListener(const QString &engineRoot, const QString &lockDir, const QString &dbPath,
                             const QStringList &names)
    : d(std::make_unique<Impl>())
{
    // Names past the fifteenth are dropped, which keeps takeCounts within its array of 15.
    d->names = names.mid(0, 15);
    setenv("FIREBIRD", engineRoot.toLocal8Bit().constData(), 1);
    setenv("FIREBIRD_LOCK", lockDir.toLocal8Bit().constData(), 1);

    // Event parameter block: version, then per name its length, the name and a 32-bit count.
    d->eventBuffer.push_back(1);
    for (const QString &name : d->names) {
        const QByteArray n = name.toLatin1();
        // The length takes one byte, so a name can have at most 255 characters. "abc" becomes 3,
        // a, b, c and four zero bytes.
        d->eventBuffer.push_back(static_cast<ISC_UCHAR>(n.size()));
        d->eventBuffer.insert(d->eventBuffer.end(), n.begin(), n.end());
        d->eventBuffer.insert(d->eventBuffer.end(), 4, 0);
    }
    d->resultBuffer = d->eventBuffer;

    const QByteArray user = QByteArrayLiteral("SYSDBA");
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    dpb.append(char(isc_dpb_user_name)).append(char(user.size())).append(user);
    const QByteArray path = dbPath.toLocal8Bit();
    ISC_STATUS_ARRAY status;
    // A name length of 0 tells the engine that the path ends at its null byte.
    if (isc_attach_database(status, 0, path.constData(), &d->db, static_cast<short>(dpb.size()),
                            dpb.constData())) {
        d->fail("attach", status);
        return;
    }
    // The first delivery only reports the counts as they stand; later ones report new posts.
    if (!d->queue())
        return;
    if (!d->waitDelivery(10000)) {
        d->error = QStringLiteral("no first event delivery");
        return;
    }
    // The result is dropped on purpose: the call moves eventBuffer up to the present counts.
    d->takeCounts();
    d->queue();
}

EventListener::~EventListener()
{
    // The queued request is not cancelled: the client library frees its side of a request on
    // cancelling, and a notice the engine had already taken for delivery would then run on freed
    // memory. Detaching drops the request.
    ISC_STATUS_ARRAY status;
    if (d->db)
        isc_detach_database(status, &d->db);
}

bool EventListener::isValid() const
{
    return d->db && d->error.isEmpty();
}

QString EventListener::error() const
{
    return d->error;
}

// Returns after one delivery, so posts of later commits may come only with the next call. After a
// timeout the request stays queued.
std::map<QString, unsigned> EventListener::waitForCounts(int timeoutMs)
{
    std::map<QString, unsigned> none;
    for (const QString &name : d->names)
        none[name] = 0;
    if (!isValid() || !d->waitDelivery(timeoutMs))
        return none;
    // Counts are taken before queueing, because the request compares against eventBuffer; with the
    // old counts in it the same posts would be delivered again.
    auto counts = d->takeCounts();
    d->queue();
    return counts;
}

} // namespace schematest
