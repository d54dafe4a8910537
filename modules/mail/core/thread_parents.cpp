#include "modules/mail/core/thread_parents.h"

#include "app/core/ansi.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/compared_text.h"
#include "mail/model/mail_lookups.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "modules/mail/core/conversation_tree.h"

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

// Where a message hangs when it is not threaded again: nowhere for one still waiting (-1).
bool waitsForThreading(const TMessage &Message)
{
    return Message.RawidParent() == -1;
}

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

    // Reads the headers of the messages waiting, newest first, and brings the nearest message
    // each one names from the account's other folders. False when StopRequested broke it off; the
    // next call goes on with the message it was asked for.
    bool headerPass(const std::function<bool()> &StopRequested)
    {
        for (size_t &i = m_next;; ++i) {
            // The messages brought in join the end, and wait in turn where their own parent is not here.
            if (i >= m_order.size()) {
                flushLoads();
                if (i >= m_order.size())
                    return true;
            }
            TMessage &message = *m_order[i];
            if (!waitsForThreading(message) || m_headers.contains(message.idItem()))
                continue;
            if (i >= m_prefetchedUpTo)
                prefetch(i);
            if (!message.InReplyTo().isEmpty() && StopRequested && StopRequested()) {
                flushLoads();
                return false;
            }
            readHeaders(message);
        }
    }

    // Every message where the conversations of the whole list put it: what was read so far, the
    // conversation starts of the list, which the References of others may place, and everything
    // else where it is. The changed parents are written, parents before their replies.
    void place()
    {
        const int count = m_list.Count();
        // Oldest first: of several copies of one message the oldest holds its Message-ID.
        struct TDated
        {
            TDateTime Date;
            TMessage *Message;
        };
        std::vector<TDated> messages;
        messages.reserve(size_t(count));
        for (int i = 0; i < count; ++i)
            messages.push_back({MessageDate(*m_list.Get(i)), m_list.Get(i)});
        std::stable_sort(messages.begin(), messages.end(),
                         [](const TDated &a, const TDated &b) { return a.Date < b.Date; });
        QHash<qint64, int> indexOf;
        indexOf.reserve(count);
        for (int i = 0; i < count; ++i)
            indexOf.insert(messages[size_t(i)].Message->idItem(), i);
        std::vector<TConversationMessage> nodes(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            TMessage &message = *messages[size_t(i)].Message;
            TConversationMessage &node = nodes[size_t(i)];
            node.MessageID = message.MessageID();
            node.Date = messages[size_t(i)].Date;
            if (const auto read = m_headers.constFind(message.idItem()); read != m_headers.cend()) {
                node.HeadersRead = true;
                node.References = read->References;
                node.InReplyTo = read->InReplyTo;
            } else if (message.RawidParent() > 0) {
                node.FixedParent = indexOf.value(message.RawidParent(), -1);
            }
        }
        const std::vector<int> parents = BuildConversationTree(nodes);
        const auto depthOf = [&](int i) {
            int depth = 0;
            for (int p = parents[size_t(i)]; p >= 0 && depth <= count; p = parents[size_t(p)])
                ++depth;
            return depth;
        };
        // (depth, index): parents are written before their replies, so no chain looks like a loop.
        std::vector<std::pair<int, int>> changed;
        for (int i = 0; i < count; ++i) {
            TMessage &message = *messages[size_t(i)].Message;
            // Only what the run read, or a conversation start; a message still waiting keeps waiting.
            if (!m_headers.contains(message.idItem()) && message.RawidParent() != 0)
                continue;
            const int parent = parents[size_t(i)];
            if ((parent < 0 ? 0 : messages[size_t(parent)].Message->idItem()) != message.RawidParent())
                changed.emplace_back(depthOf(i), i);
        }
        std::stable_sort(changed.begin(), changed.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &[depth, i] : changed) {
            TMessage &message = *messages[size_t(i)].Message;
            if (const int parent = parents[size_t(i)]; parent >= 0)
                message.StoreParent(*messages[size_t(parent)].Message);
            else
                storeParentId(message, 0);
            ++m_result.Stored;
        }
    }

    int LookupQueries() const { return m_lookup.QueryCount(); }

private:
    struct THeaders
    {
        QStringList References;
        QString InReplyTo;
    };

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

    void prefetch(size_t From)
    {
        const size_t end = std::min(m_order.size(), From + PrefetchWindow);
        QHash<qint32, QStringList> wanted;
        for (size_t i = From; i < end; ++i) {
            TMessage &message = *m_order[i];
            if (!waitsForThreading(message))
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

    // Keeps what the headers name; the nearest named message that is not listed, the message
    // answered first, then the References from the last, is brought from the account's stored
    // messages outside Deleted Items.
    void readHeaders(TMessage &Message)
    {
        THeaders headers{Message.References(), Message.InReplyTo()};
        QStringList named = headers.References;
        if (!headers.InReplyTo.isEmpty())
            named.append(headers.InReplyTo);
        const QString own = Message.MessageID();
        for (qsizetype r = named.size() - 1; r >= 0; --r) {
            const QString &id = named.at(r);
            if (id == own)
                continue;
            if (m_byMessageID.contains(id))
                break;
            const qint64 stored = m_lookup.Find(id, Message.idAccount());
            if (stored <= 0)
                continue;
            if (!m_byId.contains(stored) && !m_pending.contains(stored)) {
                m_pending.insert(stored);
                m_pendingLoads.push_back(stored);
            }
            m_byMessageID.insert(id, stored);
            break;
        }
        m_headers.insert(Message.idItem(), headers);
    }

    // Loads the messages found in the database; one whose own parent is not listed waits for
    // threading in turn, so the conversation comes whole.
    void flushLoads()
    {
        if (m_pendingLoads.empty())
            return;
        QStringList ids;
        for (qint64 id : m_pendingLoads)
            ids.append(QString::number(id));
        const int before = m_list.Count();
        m_list.Load(ids.join(u','));
        for (int i = before; i < m_list.Count(); ++i)
            m_byId.insert(m_list.Get(i)->idItem(), m_list.Get(i));
        for (qint64 id : m_pendingLoads) {
            TMessage *message = m_byId.value(id);
            if (!message)
                continue;
            m_order.push_back(message);
            ++m_result.Loaded;
            if (const qint64 parent = message->RawidParent(); parent > 0 && !m_byId.contains(parent))
                setParentQuietly(*message, -1);
        }
        m_pendingLoads.clear();
        m_list.InvalidateChilds();
    }

    void storeParentId(TMessage &Message, qint64 idParent)
    {
        TSQL *sql = m_db.PrepareWriteSQL(
            1, QStringLiteral("update MessageView set idParent=:P0 where idMessage=:P1"));
        sql->Params()[0].SetAsInt64(idParent);
        sql->Params()[1].SetAsInt64(Message.idItem());
        sql->ExecQuery();
        setParentQuietly(Message, idParent);
    }

    TMessageList &m_list;
    TDB &m_db;
    TMessageIDLookup m_lookup;
    // The next message of the header pass.
    size_t m_next = 0;
    TThreadRunResult &m_result;
    std::vector<TMessage *> m_order;
    QHash<qint64, TMessage *> m_byId;
    // Every listed Message-ID, and those of the messages waiting to be loaded.
    QHash<QString, qint64> m_byMessageID;
    // The headers of the messages read so far.
    QHash<qint64, THeaders> m_headers;
    size_t m_prefetchedUpTo = 0;
    std::vector<qint64> m_pendingLoads;
    QSet<qint64> m_pending;
};

bool MarkUnthreadedMessages(TMessageList &List)
{
    // Thread links are read as stored, not with the newest reply on top.
    List.ReverseThreads = false;
    bool any = false;
    const int count = List.Count();
    for (int i = 0; i < count; ++i) {
        TMessage &message = *List.Get(i);
        const qint64 parent = message.RawidParent();
        if (parent == -1 || (parent > 0 && !List.FindItem(parent))) {
            setParentQuietly(message, -1);
            any = true;
        }
    }
    // A conversation whose first message was missing when it was threaded (its start names a
    // thread id its headers gave, yet has no parent) is threaded again once that message is
    // listed, or once a newcomer waits with the same missing first message: its members that
    // share that thread id go where their headers put them now.
    QSet<QString> listedIDs, waitingThreads;
    for (int i = 0; i < count; ++i) {
        const TMessage &message = *List.Get(i);
        if (!message.StoredMessageID().isEmpty())
            listedIDs.insert(message.StoredMessageID());
        if (message.RawidParent() == -1 && !message.StoredThreadID().isEmpty())
            waitingThreads.insert(message.StoredThreadID());
    }
    QHash<const TMessage *, const TMessage *> tops;
    const auto topOf = [&](const TMessage *Message) {
        std::vector<const TMessage *> path;
        const TMessage *top = Message;
        while (top->RawidParent() > 0 && path.size() <= size_t(count)) {
            if (const auto known = tops.constFind(top); known != tops.cend()) {
                top = known.value();
                break;
            }
            path.push_back(top);
            const auto *up = static_cast<const TMessage *>(List.FindItem(top->RawidParent()));
            if (!up)
                break;
            top = up;
        }
        for (const TMessage *m : path)
            tops.insert(m, top);
        return top;
    };
    const auto isOrphanTop = [&](const TMessage *Top) {
        const QString &thread = Top->StoredThreadID();
        return Top->RawidParent() == 0 && !thread.isEmpty() && thread != Top->StoredMessageID() &&
               (listedIDs.contains(thread) || waitingThreads.contains(thread));
    };
    QHash<const TMessage *, bool> orphanTops;
    std::vector<TMessage *> again;
    for (int i = 0; i < count; ++i) {
        TMessage &message = *List.Get(i);
        if (message.StoredThreadID().isEmpty() || message.RawidParent() == -1)
            continue;
        const TMessage *top = topOf(&message);
        auto known = orphanTops.find(top);
        if (known == orphanTops.end())
            known = orphanTops.insert(top, isOrphanTop(top));
        if (known.value() && message.StoredThreadID() == top->StoredThreadID())
            again.push_back(&message);
    }
    for (TMessage *message : again)
        setParentQuietly(*message, -1);
    any = any || !again.empty();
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
    m_run->place();
    transaction.Commit();
    m_result.LookupQueries = m_run->LookupQueries();
    m_list.InvalidateChilds();
    if (m_done)
        m_run.reset();
    return m_done;
}

} // namespace MailView
