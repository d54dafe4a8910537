/*
 * Holds the texts in one process-wide store behind a single lock. An id moves from having a text
 * to being marked as uploaded, and a new Keep takes that mark away again.
 */
#include "mail/engine/sent_copies.h"

#include <QHash>
#include <QSet>

#include <deque>
#include <mutex>

namespace SentCopies {

namespace {

struct TStore
{
    std::mutex Lock;
    QHash<qint64, QByteArray> Texts;
    // Keeping order, for the cap; ids whose text is gone are skipped.
    std::deque<qint64> Order;
    // Must equal the summed sizes in Texts, so removals go through drop, which subtracts before it
    // erases.
    qint64 Bytes = 0;
    QSet<qint64> Uploaded;
};

TStore &store()
{
    // Built on first use; the language makes that initialisation thread-safe.
    static TStore instance;
    return instance;
}

// Under the lock.
void drop(TStore &Store, qint64 IdMessage)
{
    const auto it = Store.Texts.constFind(IdMessage);
    if (it == Store.Texts.cend())
        return;
    Store.Bytes -= it->size();
    Store.Texts.erase(it);
}

} // namespace

void Keep(qint64 IdMessage, const QByteArray &Text)
{
    TStore &s = store();
    std::lock_guard lock(s.Lock);
    // The old text is subtracted before the new one is added: replacing 10 bytes with 12 raises
    // Bytes by 2.
    drop(s, IdMessage);
    s.Uploaded.remove(IdMessage);
    s.Texts.insert(IdMessage, Text);
    s.Order.push_back(IdMessage);
    s.Bytes += Text.size();
    while (s.Bytes > MemoryCap && !s.Order.empty()) {
        const qint64 oldest = s.Order.front();
        s.Order.pop_front();
        // The newest text stays even when it alone is above the cap.
        if (oldest == IdMessage && s.Texts.size() == 1)
            break;
        drop(s, oldest);
    }
    // Uploaded and forgotten texts leave their ids in Order; trimming them from the front keeps it
    // from growing without end.
    while (!s.Order.empty() && !s.Texts.contains(s.Order.front()))
        s.Order.pop_front();
}

std::optional<QByteArray> Text(qint64 IdMessage)
{
    TStore &s = store();
    std::lock_guard lock(s.Lock);
    const auto it = s.Texts.constFind(IdMessage);
    if (it == s.Texts.cend())
        return std::nullopt;
    return *it;
}

void MarkUploaded(qint64 IdMessage)
{
    TStore &s = store();
    std::lock_guard lock(s.Lock);
    drop(s, IdMessage);
    s.Uploaded.insert(IdMessage);
}

bool WasUploaded(qint64 IdMessage)
{
    TStore &s = store();
    std::lock_guard lock(s.Lock);
    return s.Uploaded.contains(IdMessage);
}

void Forget(qint64 IdMessage)
{
    TStore &s = store();
    std::lock_guard lock(s.Lock);
    drop(s, IdMessage);
}

void Clear()
{
    TStore &s = store();
    std::lock_guard lock(s.Lock);
    s.Texts.clear();
    s.Order.clear();
    s.Bytes = 0;
    s.Uploaded.clear();
}

} // namespace SentCopies
