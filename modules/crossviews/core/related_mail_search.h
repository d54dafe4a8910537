#pragma once

// The mail a contact sent or received, for the mail tab of an item's References tab: every stored
// message that carries one of the contact's addresses as sender or recipient.
//
// The tab's caption needs only the number, counted at once on the caller's connection
// (RelatedMessagesCount). The list is gathered by TMailSearchThread on a connection of its own so
// that the tab stays usable over a large mail store; it reports once, through Found, queued to
// the receiver's thread. A message carrying several of the addresses counts and lists once.
//
// Addresses come as a comma text; each is brought to the form the address index stores (trimmed,
// lower case, cut to the column), so an address longer than the column still finds its mail.

#include "app/core/datetime.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>

class TDB;

struct TMessageInfo
{
    qint64 idMessage = 0;
    // The message row's last change.
    TDateTime LastChanged = 0;
    // The message's character set name.
    QString CharSet;
    bool operator==(const TMessageInfo &) const = default;
};

// What one search found. Serial tells the searches of one program run apart, so a receiver drops
// the notice of a search it has replaced since.
struct TMailSearchResult
{
    quint64 Serial = 0;
    bool DeletedOnly = false;
    QList<TMessageInfo> Messages;
};
Q_DECLARE_METATYPE(TMailSearchResult)

// The comma text as the distinct stored forms of its addresses, in their first order; empty
// entries dropped.
QStringList RelatedMailAddresses(const QString &AddressText);
// The address condition of the count and the search over Count (≥ 1) addresses bound as :P0 ...:
// "Email=:P0", several joined by " or " inside brackets.
QString RelatedMailAddressCondition(int Count);

// The number of distinct messages carrying one of the addresses, outside every account's
// deleted-items folder; 0 without addresses. Messages of Except are left out (those the caller
// lists already). On the caller's thread and connection.
int RelatedMessagesCount(TDB &DB, const QString &AddressText, const QList<qint64> &Except = {});

// One search. Construct it on the thread that owns Source, connect Found, then start(). With
// DeletedOnly it lists only messages in a deleted-items folder, otherwise only those outside one.
// A stop asked before the search began ends it without a notice; a running query completes, its
// notice is still sent. Errors of the search are not reported: the notice carries what was found
// before. Destroying the object stops and waits for it.
class TMailSearchThread : public QThread
{
    Q_OBJECT
public:
    TMailSearchThread(const TDB &Source, const QString &AddressText, bool DeletedOnly,
                      QObject *parent = nullptr);
    ~TMailSearchThread() override;

    quint64 Serial() const { return m_serial; }
    bool DeletedOnly() const { return m_deletedOnly; }
    // Asks the search to end without a notice unless it has already begun.
    void Stop() { m_stopped = true; }

signals:
    // Emitted from the worker: a receiver on another thread gets it queued.
    void Found(const TMailSearchResult &Result);

protected:
    void run() override;

private:
    const TDB &m_source;
    const QStringList m_addresses;
    const bool m_deletedOnly;
    const quint64 m_serial;
    std::atomic<bool> m_stopped{false};
};
