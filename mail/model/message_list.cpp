#include "mail/model/message_list.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/categories.h"
#include "items/core/item_stream.h"
#include "items/core/item_types.h"
#include "platform/freed_memory.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace {

// The columns every load of messages reads (the item lists' own load of messages reads them too).
const QString LoadColumns = QLatin1String(ItemLoadFields[itMessage]);
const QString LoadTable = QStringLiteral("MessageView M");
const QString FollowUpJoin =
    QStringLiteral("left join ToDoEditView T on FollowUpID=idMessage and T.Status=0");

QString selectFrom(const QString &Where)
{
    return QStringLiteral("select %1,Completion from %2 %3 where %4")
        .arg(LoadColumns, LoadTable, FollowUpJoin, Where);
}

// Ids go to the engine a few dozen to a statement, with one statement text for every chunk: the
// unused places are 0, which no message has.
constexpr int IdChunk = 50;

QString idChunkList()
{
    QStringList places;
    for (int i = 0; i < IdChunk; ++i)
        places << QStringLiteral(":P%1").arg(i);
    return u'(' + places.join(u',') + u')';
}

void bindIdChunk(TSQL &Sql, const std::vector<qint64> &Ids, size_t Start)
{
    for (int i = 0; i < IdChunk; ++i)
        Sql.Params()[i].SetAsInt64(Start + size_t(i) < Ids.size() ? Ids[Start + size_t(i)] : 0);
}

// Prepares the new messages of a store on helper threads, at most Window messages ahead of the one
// being written: their parsing and compression overlap the engine's work on the earlier ones, which
// waits for the disk at every page it writes. The writer still takes the messages in the list's
// order, and each helper touches only the message it took.
class TStoreAhead
{
public:
    static constexpr size_t Window = 32;
    static constexpr unsigned MaxHelpers = 3;
    static constexpr size_t WakeStep = 8;

    // A null entry is prepared by the writer as before.
    explicit TStoreAhead(std::vector<TMessage *> Messages)
        : m_messages(std::move(Messages)), m_done(m_messages.size(), 0), m_errors(m_messages.size())
    {
        const auto wanted = std::count_if(m_messages.begin(), m_messages.end(),
                                          [](const TMessage *Message) { return Message != nullptr; });
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const unsigned helpers =
            std::min({MaxHelpers, cores - 1, unsigned(std::max<qsizetype>(0, wanted - 1))});
        if (helpers == 0) {
            std::fill(m_messages.begin(), m_messages.end(), nullptr);
            return;
        }
        for (unsigned i = 0; i < helpers; ++i)
            m_helpers.emplace_back([this] { run(); });
    }

    ~TStoreAhead()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        for (std::thread &helper : m_helpers)
            helper.join();
        // A store that ended early leaves prepared messages unwritten: they may change before the
        // next store, which must prepare them anew.
        for (size_t i = m_written; i < m_messages.size(); ++i)
            if (m_done[i])
                m_messages[i]->DiscardPreparedStore();
    }

    TStoreAhead(const TStoreAhead &) = delete;
    TStoreAhead &operator=(const TStoreAhead &) = delete;

    bool Prepares(size_t Index) const { return m_messages[Index] != nullptr; }

    // The writer has come to message Index; waits until it is prepared and passes on its failure.
    void Reach(size_t Index)
    {
        std::unique_lock lock(m_mutex);
        m_writing = Index;
        const bool waits = Prepares(Index) && m_done[Index] == 0;
        // Woken at every message the helpers cost the writer a system call each; a few slots at a
        // time keep the window as full, and a writer about to wait always wakes them first.
        if (waits || Index >= m_wokenAt + WakeStep) {
            m_wokenAt = Index;
            m_wake.notify_all();
        }
        if (!Prepares(Index))
            return;
        if (waits) {
            m_writerWaits = true;
            m_ready.wait(lock, [&] { return m_done[Index] != 0; });
            m_writerWaits = false;
        }
        if (m_errors[Index])
            std::rethrow_exception(m_errors[Index]);
        m_written = Index + 1;
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock,
                        [&] { return m_stop || m_next >= m_messages.size() || m_next < m_writing + Window; });
            if (m_stop || m_next >= m_messages.size())
                return;
            const size_t index = m_next++;
            TMessage *message = m_messages[index];
            if (!message)
                continue;
            lock.unlock();
            std::exception_ptr error;
            try {
                message->PrepareNewForStore();
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            m_errors[index] = error;
            m_done[index] = 1;
            if (m_writerWaits)
                m_ready.notify_all();
        }
    }

    std::vector<TMessage *> m_messages;
    std::vector<char> m_done;
    std::vector<std::exception_ptr> m_errors;
    size_t m_next = 0;
    size_t m_writing = 0;
    size_t m_written = 0;
    size_t m_wokenAt = 0;
    bool m_writerWaits = false;
    bool m_stop = false;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_ready;
    std::vector<std::thread> m_helpers;
};

} // namespace

// The messages stored so far by the running Store, by account and Message-ID: the parent look-up
// in the database reads committed rows only and cannot see them yet.
struct TMessageList::TStoreBatch
{
    QSet<qint32> DelFolders;
    QHash<QString, TMessage *> ByMessageID;
    std::vector<TMessage *> Stored;

    static QString key(qint32 idAccount, const QString &MessageID)
    {
        return QString::number(idAccount) + u'\n' + MessageID;
    }
};

TMessageList::TMessageList(TDB *DB) : TQRVLItemList(DB, itMessage)
{
}

TMessageList::~TMessageList() = default;

TMessage *TMessageList::AddNew()
{
    return static_cast<TMessage *>(Add(std::make_unique<TMessage>(this)));
}

void TMessageList::Delete(int Index)
{
    TQRVLItemList::Delete(Index);
    InvalidateChilds();
}

void TMessageList::DeleteMessage(qint64 idMessage)
{
    const int index = IndexOfItem(idMessage);
    if (index < 0)
        return;
    DB()->ExecWriteSQL(1, QStringLiteral("delete from MessageView where idMessage=:P0"), idMessage, false);
    Delete(index);
}

void TMessageList::LoadFromSQL(TIBSQL &Query)
{
    // Window messages are not pumped here: a nested event loop could free this list mid-load.
    while (!Query.Eof()) {
        auto message = std::make_unique<TMessage>(this);
        message->LoadFromSQL(Query);
        Add(std::move(message));
        Query.Next();
    }
    InvalidateChilds();
}

void TMessageList::loadQuery(const QString &Text, qint64 Param)
{
    TSQL *sql = DB()->PrepareReadSQL(Text);
    if (Param != 0 || Text.contains(QLatin1String(":P0")))
        sql->Params()[0].SetAsInt64(Param);
    sql->ExecQuery();
    LoadFromSQL(*sql);
    sql->Close();
}

void TMessageList::LoadSet(const std::vector<qint64> &Ids)
{
    static const QString text = selectFrom(QStringLiteral("idMessage in ") + idChunkList());
    for (size_t start = 0; start < Ids.size(); start += IdChunk) {
        TSQL *sql = DB()->PrepareReadSQL(text);
        bindIdChunk(*sql, Ids, start);
        sql->ExecQuery();
        LoadFromSQL(*sql);
        sql->Close();
    }
    LoadCategories();
}

void TMessageList::releaseDropped(int Dropped)
{
    // A folder of thousands of messages left hundreds of freed blocks per row that the process
    // would otherwise keep at its peak size; a few freed rows are not worth the walk.
    if (Dropped >= ReleaseAfterDropping)
        ReleaseFreedMemory();
}

void TMessageList::LoadFromFolder(qint32 idFolder, bool LoadThreads)
{
    const int dropped = Count();
    Clear();
    QString text = selectFrom(QStringLiteral("idFolder=:P0"));
    if (LoadThreads)
        text +=
            QStringLiteral(" union select %1,Completion from IndexView I left join %2 on idItem=idMessage "
                           "%3 where I.idParent=:P0")
                .arg(LoadColumns, LoadTable, FollowUpJoin);
    loadQuery(text, idFolder);
    LoadCategories();
    releaseDropped(dropped);
}

void TMessageList::LoadFromFolderWithoutBodyLengths(qint32 idFolder)
{
    const int dropped = Count();
    Clear();
    QString text = selectFrom(QStringLiteral("idFolder=:P0"));
    text.replace(QLatin1String("char_length(Body)"), QLatin1String("0"));
    loadQuery(text, idFolder);
    LoadCategories();
    releaseDropped(dropped);
}

void TMessageList::LoadFromAccount(qint32 idAccount, bool LoadThreads)
{
    const int dropped = Count();
    Clear();
    if (idAccount != 2)
        loadQuery(selectFrom(QStringLiteral(
                      "idFolder=any(select idFolder from MailFolderView where idAccount=:P0)")),
                  idAccount);
    else if (!LoadThreads)
        loadQuery(selectFrom(QStringLiteral("idFolder=any(select InboxFolder from MailAccountView)")), 0);
    else
        loadQuery(
            selectFrom(QStringLiteral("idFolder=any(select InboxFolder from MailAccountView) or idMessage>0 "
                                      "and idMessage=any(select idItem from IndexView where idParent=2)")),
            0);
    LoadCategories();
    releaseDropped(dropped);
}

void TMessageList::Load(const QString &ID)
{
    const QString text = selectFrom(QStringLiteral("idMessage=:P0"));
    for (const QString &id : ID.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 value = id.trimmed().toLongLong(&ok);
        if (ok)
            loadQuery(text, value);
    }
    LoadCategories();
}

void TMessageList::Store(bool ShowStatus)
{
    if (ShowStatus)
        SetStatusText(LangText(1004));
    if (Count() == 0)
        return;
    FBatch = std::make_unique<TStoreBatch>();
    struct BatchScope
    {
        std::unique_ptr<TStoreBatch> &Batch;
        ~BatchScope() { Batch.reset(); }
    } batchScope{FBatch};
    TSQL *folders = DB()->ExecReadSQL(QStringLiteral("select DelFolder from MailAccountView"));
    for (; !folders->Eof(); folders->Next())
        FBatch->DelFolders.insert(folders->Fields(0).AsInteger());
    folders->Close();

    DB()->StartTransaction(1);
    // The messages written so far, and whether each was new: a rollback takes their rows back.
    std::vector<std::pair<TMessage *, bool>> written;
    try {
        // The progress shown may run window events, and those could read a message a helper is
        // preparing: such a store prepares every message itself.
        TStoreAhead ahead(ShowStatus ? std::vector<TMessage *>(size_t(Count()), nullptr)
                                     : messagesToPrepare());
        for (int i = 0; i < Count(); ++i) {
            TMessage *message = Get(i);
            ahead.Reach(size_t(i));
            if (ahead.Prepares(size_t(i))) {
                written.emplace_back(message, true);
                message->StoreNew(true);
            } else {
                if (message->StoreWouldWrite())
                    written.emplace_back(message, !message->KnownStored() && !message->IsStored());
                message->Store(true, true, true);
            }
            if (message->IsStored() && !FBatch->DelFolders.contains(message->idFolder())) {
                FBatch->ByMessageID.insert(TStoreBatch::key(message->idAccount(), message->MessageID()),
                                           message);
                FBatch->Stored.push_back(message);
            }
            if (ShowStatus)
                SetStatusProgress(i, Count() - 1);
        }
        linkBatchReplies();
        DB()->CommitTransaction(1);
    } catch (...) {
        // An open transaction would be rolled back silently by whoever starts it next.
        if (DB()->InTransaction(1))
            DB()->RollbackTransaction(1);
        // Marked stored, the messages would be skipped by the next store and their mail lost.
        for (const auto &[message, wasNew] : written)
            message->StoreRolledBack(wasNew);
        throw;
    }
}

std::vector<TMessage *> TMessageList::messagesToPrepare()
{
    // The rows there are, asked a chunk of ids at a time inside the write transaction (it sees its
    // own rows); a message whose id comes twice is left to the writer, as its second store updates.
    std::vector<qint64> ids;
    QHash<qint64, int> seen;
    for (int i = 0; i < Count(); ++i) {
        const qint64 id = Get(i)->idItem();
        ids.push_back(id);
        ++seen[id];
    }
    QSet<qint64> stored;
    static const QString text =
        QStringLiteral("select %1 from %2 where %1 in ")
            .arg(QLatin1String(ItemIDFields[itMessage]), QLatin1String(ItemEditViews[itMessage])) +
        idChunkList();
    for (size_t start = 0; start < ids.size(); start += IdChunk) {
        TSQL *sql = DB()->PrepareWriteSQL(1, text);
        bindIdChunk(*sql, ids, start);
        sql->ExecQuery();
        for (; !sql->Eof(); sql->Next())
            stored.insert(sql->Fields(0).AsInt64());
        sql->Close();
    }
    std::vector<TMessage *> messages(size_t(Count()), nullptr);
    for (int i = 0; i < Count(); ++i) {
        TMessage *message = Get(i);
        const qint64 id = message->idItem();
        if (id > 0 && ItemTypeOfID(id) == itMessage && seen.value(id) == 1 && !stored.contains(id) &&
            message->PreparableAsNew())
            messages[size_t(i)] = message;
    }
    return messages;
}

TMessage *TMessageList::FindBatchParent(const QString &MessageID, qint32 idAccount) const
{
    if (!FBatch || MessageID.trimmed().isEmpty())
        return nullptr;
    return FBatch->ByMessageID.value(TStoreBatch::key(idAccount, MessageID), nullptr);
}

// A reply stored before its parent in the same batch: linked now that the parent's row exists.
void TMessageList::linkBatchReplies()
{
    for (TMessage *message : FBatch->Stored) {
        if (message->RawidParent() != -1)
            continue;
        TMessage *parent = FindBatchParent(message->InReplyTo(), message->idAccount());
        if (parent && parent != message)
            message->StoreParent(*parent);
    }
}

void TMessageList::StoreConversations(qint32 AidFolder)
{
    if (Count() == 0)
        return;
    TDB &db = *DB();
    db.StartTransaction(1);
    try {
        TSQL *del = db.PrepareWriteSQL(1, QStringLiteral("delete from IndexView where idParent=:P0"));
        del->Params()[0].SetAsInteger(AidFolder);
        del->ExecQuery();
        TSQL *ins =
            db.PrepareWriteSQL(1, QStringLiteral("insert into IndexView(idItem,idParent) values(:P0,:P1)"));
        for (int i = 0; i < Count(); ++i) {
            if (Get(i)->idFolder() == AidFolder)
                continue;
            ins->Params()[0].SetAsInt64(Get(i)->idItem());
            ins->Params()[1].SetAsInteger(AidFolder);
            ins->ExecQuery();
        }
        db.CommitTransaction(1);
    } catch (...) {
        if (db.InTransaction(1))
            db.RollbackTransaction(1);
        throw;
    }
}

void TMessageList::LoadHeaders()
{
    loadHeaders([](const TMessage &Message) { return !Message.HeadersRead(); });
}

void TMessageList::LoadAddresses()
{
    loadHeaders([](const TMessage &Message) { return !Message.AddressesRead(); });
}

void TMessageList::loadHeaders(const std::function<bool(const TMessage &)> &Wanted)
{
    std::vector<std::pair<qint64, TMessage *>> wanted;
    for (int i = 0; i < Count(); ++i) {
        TMessage *message = Get(i);
        if (message->idItem() > 0 && Wanted(*message))
            wanted.emplace_back(message->idItem(), message);
    }
    if (wanted.empty())
        return;
    std::sort(wanted.begin(), wanted.end());
    // Id ranges on the key, not lists of ids: the engine walks a long "in" list once per row of
    // the view. A range reads the blobs of its wanted rows only, and is closed early where the ids
    // spread out, so it never walks far over other folders' rows.
    constexpr size_t rangeMessages = 500;
    constexpr qint64 rangeSpan = 4 * qint64(rangeMessages);
    TSQL *sql = DB()->PrepareReadSQL(
        QStringLiteral("select idMessage,Headers from MessageView where idMessage between :P0 and :P1"));
    QHash<qint64, TMessage *> range;
    for (size_t first = 0; first < wanted.size();) {
        size_t last = first;
        while (last + 1 < wanted.size() && last + 1 - first < rangeMessages &&
               wanted[last + 1].first - wanted[first].first <= rangeSpan)
            ++last;
        range.clear();
        for (size_t i = first; i <= last; ++i)
            range.insert(wanted[i].first, wanted[i].second);
        sql->Params()[0].SetAsInt64(wanted[first].first);
        sql->Params()[1].SetAsInt64(wanted[last].first);
        sql->ExecQuery();
        for (; !sql->Eof(); sql->Next())
            if (TMessage *message = range.value(sql->Fields(0).AsInt64()))
                // A damaged blob stays unread for Headers to report.
                message->SetStoredHeaders(sql->Fields(1).AsRawByteString(), sql->Fields(1).IsNull());
        sql->Close();
        first = last + 1;
    }
}

void TMessageList::LoadAttachments()
{
    for (int i = 0; i < Count(); ++i) {
        TMessage &message = *Get(i);
        ::LoadAttachments(message.Attachments(), true);
        message.LoadAttachmentsToMessage();
    }
}

void TMessageList::LoadCategories()
{
    if (Count() == 0)
        return;
    TCategoryList categories(DB());
    categories.Load(TCategoryTypes{ctCategory});
    for (int i = 0; i < Count(); ++i) {
        TCategory &own = Get(i)->Category();
        if (own.idCategory() == 0)
            continue;
        if (const TCategory *found = categories.FindCategory(own.idCategory())) {
            own.Assign(found, true);
            own.SetModified(false);
        }
    }
}

void TMessageList::UpdateFollowUp()
{
    for (int i = 0; i < Count(); ++i)
        Get(i)->SetFollowUp(-2);
    TSQL *sql = DB()->ExecReadSQL(
        QStringLiteral("select FollowUpID,Completion from ToDoEditView where Status=0 and FollowUpID>0"));
    while (!sql->Eof()) {
        if (auto *message = static_cast<TMessage *>(FindItem(sql->Fields(0).AsInt64())))
            message->SetFollowUp(sql->Fields(1).AsInteger());
        sql->Next();
    }
    sql->Close();
}

void TMessageList::UpdateFirstChilds()
{
    // Set first: the passes below read FirstChild, which would start this update again.
    FFirstChildValid = true;
    const int count = Count();
    std::vector<TMessage *> parents(static_cast<size_t>(count), nullptr);
    for (int i = 0; i < count; ++i) {
        TMessage *m = Get(i);
        m->SetFirstChild(nullptr);
        const qint64 raw = m->RawidParent();
        if (raw > 0 && raw != m->idItem())
            parents[size_t(i)] = static_cast<TMessage *>(FindItem(raw));
    }
    for (int i = 0; i < count; ++i) {
        TMessage *m = Get(i);
        if (TMessage *p = parents[size_t(i)])
            if (!p->FirstChild() || m->Created() > p->FirstChild()->Created())
                p->SetFirstChild(m);
    }
    for (int i = 0; i < count; ++i) {
        TMessage *m = Get(i);
        TMessage *p = parents[size_t(i)];
        if (!p || m->FirstChild())
            continue;
        TMessage *n = p->FirstChild();
        if (n && n != m)
            m->SetFirstChild(n->FirstChild() ? n->FirstChild() : n);
    }
}

void TMessageList::UpdateLastChilds()
{
    FLastChildValid = true;
    const int count = Count();
    for (int i = 0; i < count; ++i)
        Get(i)->SetLastChild(nullptr);
    const auto parentOf = [this](TMessage *m) -> TMessage * {
        const qint64 raw = m->RawidParent();
        return raw > 0 && raw != m->idItem() ? static_cast<TMessage *>(FindItem(raw)) : nullptr;
    };
    for (int i = 0; i < count; ++i) {
        TMessage *m = Get(i);
        TMessage *p = parentOf(m);
        if (!p || !parentOf(p))
            continue;
        // A broken chain (a cycle) has no top: bounded like the item levels.
        TMessage *top = p;
        int steps = 0;
        while (TMessage *up = parentOf(top)) {
            top = up;
            if (++steps >= 1000)
                break;
        }
        if (steps >= 1000)
            continue;
        if (!top->LastChild() || m->Created() > top->LastChild()->Created())
            top->SetLastChild(m);
    }
}

void TMessageList::SortByLevel(bool)
{
    const int count = Count();
    std::vector<int> levels(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        levels[size_t(i)] = Get(i)->Level();
    std::vector<int> order(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        order[size_t(i)] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (levels[size_t(a)] != levels[size_t(b)])
            return levels[size_t(a)] < levels[size_t(b)];
        return Get(a)->Created() < Get(b)->Created();
    });
    Reorder(order);
}

void TMessageList::LoadFromStream(QIODevice &Stream)
{
    Clear();
    const qint32 count = ReadStreamCount(Stream, TQRVLItem::MinStreamRecordSize);
    for (qint32 i = 0; i < count; ++i) {
        TMessage *message = AddNew();
        message->LoadFromStream(Stream);
    }
}
