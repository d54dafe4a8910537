#include "modules/mail/core/thread_parents.h"

#include "app/core/ansi.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/compared_text.h"
#include "mail/model/mail_lookups.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"

#include <QSet>

#include <algorithm>
#include <numeric>

namespace MailView {

namespace {

// Message-IDs are compared as the database compares them: in the stored code page, trailing
// blanks left out.
QString lookupKey(qint32 idAccount, const QString &MessageID)
{
    QByteArray bytes = ToAnsi(MessageID);
    while (bytes.endsWith(' '))
        bytes.chop(1);
    return QString::number(idAccount) + u'\n' + QString::fromLatin1(bytes);
}

// A statement whose "%1" becomes BatchSize parameters numbered from First.
QString inListStatement(const QString &Text, int First)
{
    QStringList params;
    for (int i = 0; i < TMessageIDLookup::BatchSize; ++i)
        params.append(QStringLiteral(":P%1").arg(First + i));
    return Text.arg(params.join(u','));
}

// Sets the BatchSize parameters from First to the texts, the last one repeated to fill the batch.
// The columns are enciphered in a database with a data password: compare like with like.
void setComparedTexts(TDB &DB, TSQL &Sql, int First, const QStringList &Texts)
{
    for (int i = 0; i < TMessageIDLookup::BatchSize; ++i)
        SetComparedText(DB, Sql.Params()[First + i],
                        ToAnsi(Texts.at(std::min<qsizetype>(i, Texts.size() - 1))));
}

// Changes the parent id in memory only: the row already holds what the caller wants, or the
// change is the list's own bookkeeping, so the message must not look edited.
void setParentQuietly(TMessage &Message, qint64 idParent)
{
    const bool modified = Message.Modified();
    const TDateTime stamp = Message.LastChanged();
    Message.SetidParent(idParent);
    Message.SetModified(modified);
    Message.SetLastChanged(stamp);
}

// Messages looked ahead for their headers' lookups at a time.
constexpr int PrefetchWindow = 256;

} // namespace

class TThreadRun
{
public:
    TThreadRun(TMessageList &List, TThreadRunResult &Result)
        : m_list(List), m_db(*List.DB()), m_lookup(m_db), m_result(Result)
    {
        for (int i = 0; i < List.Count(); ++i)
            m_byId.insert(List.Get(i)->idItem(), List.Get(i));
        sortNewestFirst();
        for (TMessage *message : m_order)
            m_byMessageID.insert(message->MessageID(), message->idItem());
    }

    // False when StopRequested broke it off; the next call goes on with the message it was asked
    // for.
    bool headerPass(const std::function<bool()> &StopRequested)
    {
        for (size_t &i = m_next;; ++i) {
            // The parents found so far join the end of the list, and are threaded in turn.
            if (i >= m_order.size()) {
                flushLoads();
                if (i >= m_order.size())
                    return true;
            }
            TMessage &message = *m_order[i];
            if (message.RawidParent() != -1)
                continue;
            if (i >= m_prefetchedUpTo)
                prefetch(i);
            const QString inReplyTo = message.InReplyTo();
            const QStringList references = message.References();
            if (!inReplyTo.isEmpty()) {
                if (StopRequested && StopRequested()) {
                    flushLoads();
                    return false;
                }
                if (tryParent(message, inReplyTo))
                    continue;
            } else if (references.isEmpty()) {
                storeParentId(message, 0);
                continue;
            }
            for (qsizetype r = references.size() - 1; r >= 0; --r)
                if (tryParent(message, references.at(r)))
                    break;
        }
    }

    // What the headers left open hangs from the oldest loaded message of its thread id.
    void threadIdPass()
    {
        QStringList threadIDs;
        bool open = false;
        for (TMessage *message : m_order)
            if (message->RawidParent() == -1) {
                open = true;
                if (!message->ThreadID().isEmpty())
                    threadIDs.append(message->ThreadID());
            }
        if (!open)
            return;
        // Asking every loaded message for its thread id would read the stored headers of each
        // thread start; the stored rows say which messages can share one.
        const QSet<qint64> sharing = storedThreadMembers(threadIDs);
        QHash<QString, std::vector<size_t>> groups; // indexes, oldest first
        for (size_t i = m_order.size(); i-- > 0;)
            if (m_order[i]->RawidParent() == -1 || sharing.contains(m_order[i]->idItem()))
                groups[m_order[i]->ThreadID()].push_back(i);
        for (size_t i = m_order.size(); i-- > 0;) {
            TMessage &message = *m_order[i];
            if (message.RawidParent() != -1)
                continue;
            const QString threadID = message.ThreadID();
            // Without a thread id there is nothing to join: every such message would hang from
            // one arbitrary message.
            if (threadID.isEmpty()) {
                storeParentId(message, 0);
                continue;
            }
            const std::vector<size_t> &group = groups[threadID];
            TMessage *oldest = m_order[group.front()];
            if (group.front() > i)
                storeParent(message, *oldest);
            else
                storeParentId(message, 0);
            TMessage &top = message.RawidParent() != 0 ? *oldest : message;
            for (size_t n : group)
                if (m_order[n]->RawidParent() == -1)
                    storeParent(*m_order[n], top);
        }
    }

    // Loads the parents found in the database and writes the links that waited for them.
    void flushLoads()
    {
        if (!m_pendingLoads.empty()) {
            QStringList ids;
            for (qint64 id : m_pendingLoads)
                ids.append(QString::number(id));
            const int before = m_list.Count();
            m_list.Load(ids.join(u','));
            for (int i = before; i < m_list.Count(); ++i)
                m_byId.insert(m_list.Get(i)->idItem(), m_list.Get(i));
            for (qint64 id : m_pendingLoads)
                if (TMessage *parent = m_byId.value(id)) {
                    m_order.push_back(parent);
                    ++m_result.Loaded;
                }
            m_pendingLoads.clear();
        }
        // A parent whose row went away meanwhile leaves its reply to the thread-id pass.
        for (const auto &[child, id] : m_pendingLinks)
            if (TMessage *parent = m_byId.value(id))
                storeParent(*child, *parent);
        m_pendingLinks.clear();
    }

    int LookupQueries() const { return m_lookup.QueryCount(); }

private:
    // Received (else created, else sent) descending, then created descending, then the low id.
    void sortNewestFirst()
    {
        struct TKey
        {
            TDateTime Date;
            TDateTime Created;
            qint32 LowID;
        };
        const int count = m_list.Count();
        std::vector<TKey> keys(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            TMessage &message = *m_list.Get(i);
            keys[size_t(i)] = {MessageDate(message), message.Created(),
                               qint32(quint32(quint64(message.idItem())))};
        }
        std::vector<int> order(static_cast<size_t>(count));
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const TKey &x = keys[size_t(a)];
            const TKey &y = keys[size_t(b)];
            if (x.Date != y.Date)
                return x.Date > y.Date;
            if (x.Created != y.Created)
                return x.Created > y.Created;
            return x.LowID < y.LowID;
        });
        m_order.reserve(size_t(count));
        for (int i : order)
            m_order.push_back(m_list.Get(i));
    }

    // The ids of the stored messages whose thread id is one of ThreadIDs, BatchSize per query.
    QSet<qint64> storedThreadMembers(QStringList ThreadIDs)
    {
        static const QString statement =
            inListStatement(QStringLiteral("select idMessage from MessageView where idThread in (%1)"), 0);
        ThreadIDs.removeDuplicates();
        QSet<qint64> ids;
        for (qsizetype from = 0; from < ThreadIDs.size(); from += TMessageIDLookup::BatchSize) {
            TSQL *sql = m_db.PrepareReadSQL(statement);
            setComparedTexts(m_db, *sql, 0, ThreadIDs.mid(from, TMessageIDLookup::BatchSize));
            sql->ExecQuery();
            for (; !sql->Eof(); sql->Next())
                ids.insert(sql->Fields(0).AsInt64());
            sql->Close();
        }
        return ids;
    }

    void prefetch(size_t From)
    {
        const size_t end = std::min(m_order.size(), From + PrefetchWindow);
        QHash<qint32, QStringList> wanted;
        for (size_t i = From; i < end; ++i) {
            TMessage &message = *m_order[i];
            if (message.RawidParent() != -1)
                continue;
            QStringList &ids = wanted[message.idAccount()];
            const QString inReplyTo = message.InReplyTo();
            if (!inReplyTo.isEmpty() && !m_byMessageID.contains(inReplyTo))
                ids.append(inReplyTo);
            for (const QString &reference : message.References())
                if (!m_byMessageID.contains(reference))
                    ids.append(reference);
        }
        for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
            m_lookup.Prefetch(it.key(), it.value());
        m_prefetchedUpTo = end;
    }

    // The parent named by one header: among the loaded messages, else the account's stored ones.
    // The message keeps the database's answer as its parent id when none is found.
    bool tryParent(TMessage &Message, const QString &MessageID)
    {
        if (const auto loaded = m_byMessageID.constFind(MessageID); loaded != m_byMessageID.cend()) {
            linkTo(Message, loaded.value());
            return true;
        }
        const qint64 id = m_lookup.Find(MessageID, Message.idAccount());
        if (id <= 0) {
            setParentQuietly(Message, id);
            return false;
        }
        if (!m_byId.contains(id) && !m_pending.contains(id)) {
            m_pending.insert(id);
            m_pendingLoads.push_back(id);
        }
        m_byMessageID.insert(MessageID, id);
        linkTo(Message, id);
        return true;
    }

    void linkTo(TMessage &Message, qint64 idParent)
    {
        if (TMessage *parent = m_byId.value(idParent))
            storeParent(Message, *parent);
        else
            m_pendingLinks.emplace_back(&Message, idParent);
    }

    void storeParent(TMessage &Message, TMessage &Parent)
    {
        Message.StoreParent(Parent);
        ++m_result.Stored;
    }

    void storeParentId(TMessage &Message, qint64 idParent)
    {
        TSQL *sql = m_db.PrepareWriteSQL(
            1, QStringLiteral("update MessageView set idParent=:P0 where idMessage=:P1"));
        sql->Params()[0].SetAsInt64(idParent);
        sql->Params()[1].SetAsInt64(Message.idItem());
        sql->ExecQuery();
        setParentQuietly(Message, idParent);
        ++m_result.Stored;
    }

    TMessageList &m_list;
    TDB &m_db;
    TMessageIDLookup m_lookup;
    // The next message of the header pass.
    size_t m_next = 0;
    TThreadRunResult &m_result;
    std::vector<TMessage *> m_order;
    QHash<qint64, TMessage *> m_byId;
    // The lookup list: every loaded Message-ID, and those of parents waiting to be loaded.
    QHash<QString, qint64> m_byMessageID;
    size_t m_prefetchedUpTo = 0;
    std::vector<qint64> m_pendingLoads;
    QSet<qint64> m_pending;
    std::vector<std::pair<TMessage *, qint64>> m_pendingLinks;
};

bool MarkUnthreadedMessages(TMessageList &List)
{
    // Thread links are read as stored, not with the newest reply on top.
    List.ReverseThreads = false;
    bool any = false;
    for (int i = 0; i < List.Count(); ++i) {
        TMessage &message = *List.Get(i);
        const qint64 parent = message.RawidParent();
        if (parent == -1 || (parent > 0 && !List.FindItem(parent))) {
            setParentQuietly(message, -1);
            any = true;
        }
    }
    List.InvalidateChilds();
    return any;
}

void TMessageIDLookup::Prefetch(qint32 idAccount, const QStringList &MessageIDs)
{
    QStringList batch;
    QSet<QString> asked;
    for (const QString &id : MessageIDs) {
        if (id.trimmed().isEmpty())
            continue;
        const QString key = lookupKey(idAccount, id);
        if (m_found.contains(key) || asked.contains(key))
            continue;
        asked.insert(key);
        batch.append(id);
        if (batch.size() == BatchSize) {
            query(idAccount, batch);
            batch.clear();
        }
    }
    if (!batch.isEmpty())
        query(idAccount, batch);
}

qint64 TMessageIDLookup::Find(const QString &MessageID, qint32 idAccount)
{
    if (MessageID.trimmed().isEmpty())
        return 0;
    const QString key = lookupKey(idAccount, MessageID);
    if (!m_found.contains(key))
        query(idAccount, {MessageID});
    return m_found.value(key, -1);
}

bool TMessageIDLookup::Known(const QString &MessageID, qint32 idAccount) const
{
    return m_found.contains(lookupKey(idAccount, MessageID));
}

void TMessageIDLookup::query(qint32 idAccount, const QStringList &MessageIDs)
{
    static const QString statement = inListStatement(
        QStringLiteral("select idMessage,idMessageStr from MessageView where idAccount=:P0 and "
                       "idMessageStr in (%1) and not idFolder in(select DelFolder from "
                       "MailAccountView)"),
        1);
    TSQL *sql = m_db.PrepareReadSQL(statement);
    sql->Params()[0].SetAsInteger(idAccount);
    setComparedTexts(m_db, *sql, 1, MessageIDs);
    for (const QString &id : MessageIDs)
        m_found.insert(lookupKey(idAccount, id), -1);
    sql->ExecQuery();
    for (; !sql->Eof(); sql->Next()) {
        const qint64 id = sql->Fields(0).AsInt64();
        const auto found = m_found.find(lookupKey(idAccount, sql->Fields(1).AsString()));
        // Copies of one message in several folders: the lowest id, whatever order the rows come in.
        if (found != m_found.end() && (found.value() < 0 || id < found.value()))
            found.value() = id;
    }
    sql->Close();
    ++m_queries;
}

TThreadRunResult FindThreadParents(TMessageList &List, const std::function<bool()> &StopRequested)
{
    TThreadParentsRun run(List);
    run.Resume(StopRequested);
    TThreadRunResult result = run.Result();
    result.Stopped = !run.Done();
    return result;
}

TThreadParentsRun::TThreadParentsRun(TMessageList &List) : m_list(List)
{
    m_done = !List.DB();
}

TThreadParentsRun::~TThreadParentsRun() = default;

bool TThreadParentsRun::Resume(const std::function<bool()> &Pause)
{
    if (m_done)
        return true;
    TWriteTransaction transaction(*m_list.DB(), 1);
    if (!m_run)
        m_run = std::make_unique<TThreadRun>(m_list, m_result);
    m_done = m_run->headerPass(Pause);
    if (m_done)
        m_run->threadIdPass();
    transaction.Commit();
    m_result.LookupQueries = m_run->LookupQueries();
    m_list.InvalidateChilds();
    if (m_done)
        m_run.reset();
    return m_done;
}

} // namespace MailView
