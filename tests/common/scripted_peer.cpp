/*
 * Plays a prepared list of steps against one TCP client on a thread of its own. The test adds
 * steps, calls Start, connects its client to Port() and then waits for marks or for the end.
 * play() runs the steps in order, and finish() records the first result and wakes the waiting
 * test. The mutex guards the marks, the result and the received bytes, which both threads use. A
 * pipe watched along with the socket lets the destructor end a wait that has no time limit.
 */
#include "tests/common/scripted_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

TScriptedPeer::TScriptedPeer()
{
    if (::pipe(m_stop) != 0)
        m_stop[0] = m_stop[1] = -1;
}

// The order matters: the byte wakes the thread, the join waits until it has left play(), and only
// then are the descriptors it used closed.
TScriptedPeer::~TScriptedPeer()
{
    // The byte is never read back, so the pipe stays readable and every later wait ends at once
    // too.
    if (m_stop[1] >= 0)
        (void)!::write(m_stop[1], "x", 1);
    if (m_thread.joinable())
        m_thread.join();
    for (int fd : {m_client, m_listener, m_stop[0], m_stop[1]})
        if (fd >= 0)
            ::close(fd);
}

TScriptedPeer &TScriptedPeer::Expect(const QByteArray &bytes)
{
    m_steps.push_back({TStep::Expect, bytes, 0});
    return *this;
}

TScriptedPeer &TScriptedPeer::Send(const QByteArray &bytes)
{
    m_steps.push_back({TStep::Send, bytes, 0});
    return *this;
}

TScriptedPeer &TScriptedPeer::SendSplit(const QByteArray &bytes, int chunk)
{
    m_steps.push_back({TStep::SendSplit, bytes, chunk});
    return *this;
}

TScriptedPeer &TScriptedPeer::Pause(int ms)
{
    m_steps.push_back({TStep::Pause, {}, ms});
    return *this;
}

TScriptedPeer &TScriptedPeer::Flood(const QByteArray &bytes, qint64 maxBytes)
{
    // The third value is Number, unused by this step; the total goes into the 64-bit Limit.
    m_steps.push_back({TStep::Flood, bytes, 0, maxBytes});
    return *this;
}

TScriptedPeer &TScriptedPeer::Drip(const QByteArray &bytes, int ms, int count)
{
    m_steps.push_back({TStep::Drip, bytes, ms, count});
    return *this;
}

TScriptedPeer &TScriptedPeer::Mark()
{
    m_steps.push_back({TStep::Mark, {}, 0});
    return *this;
}

TScriptedPeer &TScriptedPeer::Close()
{
    m_steps.push_back({TStep::Close, {}, 0});
    return *this;
}

TScriptedPeer &TScriptedPeer::Stall()
{
    m_steps.push_back({TStep::Stall, {}, 0});
    return *this;
}

// The transcript has to be complete before this call, because the thread walks m_steps without a
// lock.
void TScriptedPeer::Start()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), size) != 0 ||
        ::listen(m_listener, 4) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &size) != 0) {
        // Marks the play as done, so WaitDone returns at once and Failure() tells why, while
        // Port() stays 0.
        finish(QStringLiteral("the peer could not listen"));
        return;
    }
    // Set before the thread exists, so the test can read the port without a lock.
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { play(); });
}

// True means that a read will not block, which also holds when the client has closed; recv then
// returns 0. The stop pipe wins when both are ready.
bool TScriptedPeer::waitReadable(int fd)
{
    pollfd fds[2] = {{fd, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
    // A signal can interrupt poll, so a failed call is simply repeated.
    while (::poll(fds, 2, -1) < 0) {
    }
    return !(fds[1].revents & POLLIN);
}

bool TScriptedPeer::waitWritable(int fd)
{
    pollfd fds[2] = {{fd, POLLOUT, 0}, {m_stop[0], POLLIN, 0}};
    while (::poll(fds, 2, -1) < 0) {
    }
    return !(fds[1].revents & POLLIN);
}

void TScriptedPeer::finish(const QString &failure)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // The first result stands; later calls only wake the waiters again.
    if (!m_done) {
        m_done = true;
        m_failure = failure;
    }
    m_changed.notify_all();
}

void TScriptedPeer::play()
{
    // Waits in poll and not in accept, so that destroying the peer ends it even if no client ever
    // comes.
    if (!waitReadable(m_listener))
        return finish(QStringLiteral("no client connected"));
    m_client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (m_client < 0)
        return finish(QStringLiteral("accept failed"));
    // Without this the system could hold small writes back and join them, undoing the pieces of
    // SendSplit.
    const int one = 1;
    ::setsockopt(m_client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    QByteArray pending; // received and not yet matched
    // A client that stops reading must not hold the peer (and the test's end) for ever.
    const auto sendAll = [this](const char *data, qsizetype size) {
        while (size > 0) {
            if (!waitWritable(m_client))
                return false;
            // A writable socket may have room for only part of the data, so the call must not
            // block and the loop sends the rest. MSG_NOSIGNAL turns a closed connection into an
            // error instead of a SIGPIPE that would end the test program.
            const ssize_t sent = ::send(m_client, data, size_t(size), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                continue;
            if (sent <= 0)
                return false;
            data += sent;
            size -= sent;
        }
        return true;
    };
    for (const TStep &step : m_steps) {
        switch (step.What) {
        case TStep::Expect:
            // Reads until there are enough bytes to compare, so a wrong but shorter message is
            // reported only when more arrives or the client closes.
            while (pending.size() < step.Bytes.size()) {
                if (!waitReadable(m_client))
                    return finish(
                        QStringLiteral("stopped while waiting for %1").arg(QString::fromLatin1(step.Bytes)));
                char block[4096];
                const ssize_t got = ::recv(m_client, block, sizeof block, 0);
                if (got <= 0)
                    return finish(
                        QStringLiteral("the client closed while the peer waited for \"%1\", after \"%2\"")
                            .arg(QString::fromLatin1(step.Bytes), QString::fromLatin1(pending)));
                pending.append(block, got);
                std::lock_guard<std::mutex> guard(m_mutex);
                m_received.append(block, got);
            }
            if (!pending.startsWith(step.Bytes))
                return finish(QStringLiteral("expected \"%1\", got \"%2\"")
                                  .arg(QString::fromLatin1(step.Bytes), QString::fromLatin1(pending)));
            // Bytes beyond the expected ones stay for the next Expect: after Expect("AB") has read
            // "ABCD", "CD" is still pending.
            pending.remove(0, step.Bytes.size());
            break;
        case TStep::Send:
            if (!sendAll(step.Bytes.constData(), step.Bytes.size()))
                return finish(QStringLiteral("the client closed before a reply"));
            break;
        case TStep::SendSplit:
            // Ten bytes with a chunk of 4 go out as 4, 4 and 2. The chunk has to be above zero,
            // since the position advances by it.
            for (qsizetype at = 0; at < step.Bytes.size(); at += step.Number) {
                if (!sendAll(step.Bytes.constData() + at,
                             qMin<qsizetype>(step.Number, step.Bytes.size() - at)))
                    return finish(QStringLiteral("the client closed before a reply"));
                std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
            break;
        case TStep::Pause:
            std::this_thread::sleep_for(std::chrono::milliseconds(step.Number));
            break;
        case TStep::Flood: {
            // Whole blocks of the repeated bytes, so the peer itself stays cheap.
            QByteArray block;
            while (block.size() < 65536)
                block += step.Bytes;
            qint64 sent = 0;
            // The limit is checked between blocks, so the total can pass it: 1000 bytes repeat
            // into a block of 66000, and a limit of 100000 sends two blocks, 132000 bytes. A
            // client that closes ends the step without a failure, as that is an accepted outcome
            // here.
            while (sent < step.Limit && sendAll(block.constData(), block.size()))
                sent += block.size();
            break;
        }
        case TStep::Drip:
            for (qint64 i = 0; i < step.Limit; ++i) {
                if (!sendAll(step.Bytes.constData(), step.Bytes.size()))
                    break;
                pollfd stop = {m_stop[0], POLLIN, 0};
                // The pause between sends is a poll on the stop pipe: it returns 0 when the time
                // is up and more when the peer is being destroyed.
                if (::poll(&stop, 1, step.Number) > 0)
                    break;
            }
            break;
        case TStep::Mark: {
            std::lock_guard<std::mutex> guard(m_mutex);
            // Marks are counted, so one that is reached before the test calls WaitForMark is not
            // lost.
            ++m_marks;
            m_changed.notify_all();
            break;
        }
        // The client sees the connection end, but the descriptor stays open until the destructor
        // closes it.
        case TStep::Close:
            ::shutdown(m_client, SHUT_RDWR);
            break;
        case TStep::Stall:
            // What arrives now goes only into Received(), not into pending, so it does not count
            // as unexpected at the end.
            while (waitReadable(m_client)) {
                char block[4096];
                const ssize_t got = ::recv(m_client, block, sizeof block, 0);
                if (got <= 0)
                    break;
                std::lock_guard<std::mutex> guard(m_mutex);
                m_received.append(block, got);
            }
            break;
        }
    }
    // Bytes that were read but matched by no Expect make the play fail; an empty text means
    // success.
    finish(pending.isEmpty() ? QString()
                             : QStringLiteral("unexpected bytes \"%1\"").arg(QString::fromLatin1(pending)));
}

// Each successful call uses up one mark, so two Mark steps need two calls. The end of the play
// also wakes the wait, and the call then succeeds only if a mark is still left.
bool TScriptedPeer::WaitForMark(int ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_changed.wait_for(lock, std::chrono::milliseconds(ms),
                            [this] { return m_marks > m_marksTaken || m_done; }))
        return false;
    if (m_marks <= m_marksTaken)
        return false;
    ++m_marksTaken;
    return true;
}

bool TScriptedPeer::WaitDone(int ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // True after a failure as well, so the outcome has to be read from Failure().
    return m_changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_done; });
}

QString TScriptedPeer::Failure() const
{
    // Also empty while the play is still running, so it tells success only after WaitDone has
    // returned true.
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_failure;
}

QByteArray TScriptedPeer::Received() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_received;
}
