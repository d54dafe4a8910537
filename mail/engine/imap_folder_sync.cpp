// The IMAP worker's folder synchronisation and new-message intake.
//
// Order of commits: a new message and its sync row commit together, plain new messages many to a
// transaction; a server command (move, \Seen, \Deleted) touches a copy only after its message is
// committed, and the new-mail list hears of a message only then. A failure inside a batch rolls the
// batch back: nothing of it was announced or done on the server, its UIDs still have no rows, and
// the next synchronisation fetches them again. LastUID is stored last.
#include "mail/engine/imap_thread.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "db/db_connection.h"
#include "items/core/sync_info.h"
#include "mail/engine/imap4_commands.h"
#include "mail/engine/mail_engine.h"
#include "mail/engine/mail_log.h"
#include "mail/engine/new_mail.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_events.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_lookups.h"
#include "mail/model/mail_rules.h"
#include "mail/model/mail_utils.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/model/spam_filter.h"
#include "mail/mime/message.h"
#include "mail/mime/spooled_source.h"

#include <QHash>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <deque>
#include <exception>
#include <future>
#include <memory>
#include <thread>

namespace {

constexpr float SpamScore = 0.98f;
constexpr qint32 WholeLimit = 1048576;
constexpr int HeaderBatch = 500;
// Whole messages asked for with one UID FETCH: the answer streams into the store, and after a
// cancel at most this many are read and dropped.
constexpr int WholeRange = 100;
// What a range intake may hold read ahead while a batch commits.
constexpr int MaxAheadMessages = 200;
constexpr qsizetype MaxAheadBytes = 32 << 20;

// The unfolded value of a header field of a raw header block; empty when absent.
QString headerField(const QByteArray &Header, const QByteArray &Name)
{
    const QList<QByteArray> lines = Header.split('\n');
    QByteArray value;
    bool inside = false;
    for (const QByteArray &raw : lines) {
        const QByteArray line = raw.endsWith('\r') ? raw.chopped(1) : raw;
        if (inside && (line.startsWith(' ') || line.startsWith('\t'))) {
            value += ' ' + line.trimmed();
            continue;
        }
        if (inside)
            break;
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(Name, Qt::CaseInsensitive) == 0) {
            value = line.mid(colon + 1).trimmed();
            inside = true;
        }
    }
    return QString::fromLatin1(value);
}

QString bareMessageID(QString Id)
{
    Id = Id.trimmed();
    if (Id.startsWith(u'<'))
        Id.remove(0, 1);
    if (Id.endsWith(u'>'))
        Id.chop(1);
    return Id;
}

bool isSyncedMode(int Mode)
{
    return Mode == 1 || Mode == 2 || Mode == 4;
}

} // namespace

int TIMAPThread::FindLocalMessage(const QByteArray &Header)
{
    if (!FMessages || FMessages->Count() == 0)
        return -1;
    const QString id = bareMessageID(headerField(Header, "Message-ID"));
    const QString from = FirstEmailAddress(headerField(Header, "From"));
    if (id.isEmpty())
        return -1;
    for (int i = 0; i < FMessages->Count(); ++i) {
        TMessage *m = FMessages->Get(i);
        if (bareMessageID(m->MessageID()).compare(id, Qt::CaseInsensitive) == 0 &&
            m->FromAddress().compare(from, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool TIMAPThread::checked(bool Ok, const QString &What)
{
    if (!Ok) {
        const QString text = What + QStringLiteral(": ") + FClient->LastCmdResult().Text.join(u' ');
        MailLog(text);
        setError(text);
    }
    return Ok;
}

void TIMAPThread::installRuleCallbacks()
{
    const auto store = [this](const char *Name, const QString &Flags, bool Add) {
        return [this, Name, Flags, Add](TMessage *Message) {
            MailLog(QLatin1String(Name) + QString::number(Message->idItem()));
            const QString set = UIDSetOf(QString::number(Message->idItem()));
            if (!set.isEmpty())
                checked(FClient->StoreFlags(set, Flags.isEmpty() ? Message->FlagsStr() : Flags, Add),
                        QLatin1String(Name));
        };
    };
    FRules->OnFlagMessage = store("OnFlagMessage ", QStringLiteral("\\Flagged"), true);
    FRules->OnMarkRead = store("OnMarkRead ", QStringLiteral("\\Seen"), true);
    FRules->OnMarkUnRead = store("OnMarkUnRead ", QStringLiteral("\\Seen"), false);
    FRules->OnTagMessage = store("OnTagMessage ", QString(), true);
    FRules->OnLoadMessage = [this](TMessage *Message) {
        MailLog(QStringLiteral("OnLoadMessage ") + QString::number(Message->idItem()));
        if (Message->FullLoaded())
            return;
        const QString set = UIDSetOf(QString::number(Message->idItem()));
        if (set.isEmpty())
            return;
        const QByteArray source = FClient->FetchBody(set);
        if (!TrimRawRight(source).isEmpty())
            Message->SetSourceText(source);
    };
    FRules->OnForwardMessage = [this](TMessage *Message, const QString &Text) {
        RuleForwardMessage(Message, Text);
    };
}

void TIMAPThread::openBatch()
{
    finishCommit();
    if (FBatchOpen)
        return;
    if (!FBatchRows) {
        // A list of the folder's rows, emptied: what is added to it is stored as the folder's.
        FBatchRows = std::make_unique<TSyncInfoList>(FDB.get(), stIMAP);
        FBatchRows->Load(idAccount(), FAction.FolderId);
        FBatchRows->Clear();
    }
    FDB->StartTransaction(1);
    FBatchOpen = true;
    FBatched = 0;
    FBatchOpened = intakeMs();
}

bool TIMAPThread::committing() const
{
    return FCommitting.valid() && FCommitting.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

void TIMAPThread::finishCommit()
{
    if (FCommitting.valid())
        FCommitting.get();
}

void TIMAPThread::commitBatch()
{
    finishCommit();
    commitOpenBatch();
}

void TIMAPThread::commitOpenBatch()
{
    if (!FBatchOpen)
        return;
    try {
        FBatchRows->Store(false, true);
        FDB->CommitTransaction(1);
    } catch (...) {
        rollbackOpenBatch();
        throw;
    }
    FBatchOpen = false;
    FBatched = 0;
    FBatchRows->Clear();
    AnnounceCommittedMessages(*FDB, FBatchNotices);
}

void TIMAPThread::startCommit()
{
    FCommitting = std::async(std::launch::async, [this] { commitOpenBatch(); });
}

void TIMAPThread::rollbackBatch()
{
    try {
        // A commit that failed on its own thread has rolled its batch back already.
        finishCommit();
    } catch (const Exception &e) {
        MailLog(e.message());
    }
    rollbackOpenBatch();
}

void TIMAPThread::rollbackOpenBatch()
{
    // Also runs while an exception unwinds: a database that fails here too must not end the thread.
    try {
        if (FBatchOpen && FDB->InTransaction(1))
            FDB->RollbackTransaction(1);
    } catch (const Exception &e) {
        MailLog(e.message());
    }
    FBatchOpen = false;
    FBatched = 0;
    if (FBatchRows)
        FBatchRows->Clear();
    FBatchNotices.clear();
}

void TIMAPThread::SyncFolder()
{
    TMailAccount &account = *FAccounts->FindAccount(idAccount());
    account.LoadFolders();
    const qint32 idFolder = FAction.FolderId;
    TMailFolder *folder = account.FindFolder(idFolder);
    const QString mailbox = !FAction.Arg2.isEmpty() ? FAction.Arg2 : MailBoxPath(idFolder);
    MailLog(QStringLiteral("SyncFolder ") + mailbox);
    setCaption(mailbox);
    SetStatus(LangText(8669));
    FItemsDone = 0;
    FItemsTotal = 1;
    FPhase = 0;
    FPhases = 4;
    struct TPhasesEnd
    {
        TIMAPThread *Thread;
        ~TPhasesEnd() { Thread->FPhases = 0; }
    } phasesEnd{this};
    const bool isOutbox = idFolder != 0 && idFolder == account.GetSpecialFolders(mftOutbox);
    const bool sendAfter = isOutbox && FAction.Arg3 == QStringLiteral("1");
    // The send run waited for this sync: the Outbox on the server is now as the user left it.
    const auto startSend = [&] {
        if (sendAfter) {
            MailLog(QStringLiteral("SendAfterSync"));
            StartMailThread(account, mtkSend, false);
        }
    };
    if (!folder || mailbox.isEmpty() || !FClient->SelectMailBox(mailbox)) {
        startSend();
        return;
    }
    if (Cancelled())
        return;
    FMode = folder->SyncType();
    const bool isInbox = idFolder == account.GetSpecialFolders(mftInbox);

    // UIDVALIDITY: a new value makes every message row of the folder void.
    {
        TSyncInfoList folderRows(FDB.get(), stIMAP);
        folderRows.Load(idAccount(), 0);
        const int index = folderRows.IndexOfSyncInfo(idFolder, true);
        const qint32 validity = qint32(FClient->MailBox().UIDValidity.toLongLong());
        if (index >= 0 && folderRows.Get(index)->Hash() != validity) {
            TSyncInfo *row = folderRows.Get(index);
            MailLog(QStringLiteral("UIDValidity Old ") + QString::number(row->Hash()) +
                    QStringLiteral(" New ") + QString::number(validity));
            row->SetHash(validity);
            row->Store(0);
            TSyncInfoList(FDB.get(), stIMAP).Delete(idAccount(), idFolder);
        }
    }

    FSyncInfo = std::make_unique<TSyncInfoList>(FDB.get(), stIMAP);
    FSyncInfo->Load(idAccount(), idFolder);
    MailLog(QStringLiteral("SyncInfo.Count ") + QString::number(FSyncInfo->Count()));
    MailLog(QStringLiteral("SyncType ") + QString::number(FMode));
    TMessageList messages(FDB.get());
    messages.LoadFromFolder(idFolder, false);
    messages.OnNewMessage = [this](TMessage *Message) {
        if (FBatchOpen)
            FBatchNotices.emplace_back(Message->idItem(), Message->DoNotNotify());
        else
            NewMail().AddMessage(*Message);
    };
    FMessages = &messages;
    FIntakeCount = 0;
    FBatchRows.reset();
    // What a cancel leaves open is complete (each message with its row) and is kept; a failure's
    // batch is rolled back.
    struct TBatchEnd
    {
        TIMAPThread *Thread;
        int Exceptions = std::uncaught_exceptions();
        ~TBatchEnd()
        {
            if (std::uncaught_exceptions() > Exceptions) {
                Thread->rollbackBatch();
                return;
            }
            try {
                Thread->commitBatch();
            } catch (const Exception &e) {
                MailLog(e.message());
                Thread->setError(e.message());
            }
        }
    } batchEnd{this};
    MailLog(QStringLiteral("Messages.Count ") + QString::number(messages.Count()));
    if (Cancelled())
        return;
    TMailRuleList rules(FDB.get());
    FRules = &rules;
    installRuleCallbacks();
    rules.LoadEnabled();
    rules.LoadCondActions();

    TMessageInfoList server;
    if (FClient->MailBox().TotalMsgs != 0) {
        MailLog(QStringLiteral("RetrieveAllMsgInfo begin"));
        if (!FClient->FetchAllFlags(server))
            FreeMessageInfos(server);
        MailLog(QStringLiteral("RetrieveAllMsgInfo end ") + QString::number(server.Count()));
        if (Cancelled())
            return;
    }
    QHash<qint64, TMessageInfo *> byUID;
    for (const auto &info : server)
        byUID.insert(qint64(info->UID), info.get());

    // Deletions both ways.
    QStringList localDeletes, serverDeletes;
    QHash<qint64, int> messageIndex;
    for (int i = 0; i < messages.Count(); ++i)
        messageIndex.insert(messages.Get(i)->idItem(), i);
    FItemsTotal = std::max(1, FSyncInfo->Count());
    bool inTransaction = false;
    const auto startTransaction = [&] {
        if (!inTransaction) {
            FDB->StartTransaction(1);
            inTransaction = true;
        }
    };
    try {
        for (int i = FSyncInfo->Count() - 1; i >= 0; --i) {
            TSyncInfo *row = FSyncInfo->Get(i);
            TMessageInfo *record = byUID.value(row->idRecord());
            const auto local = messageIndex.constFind(row->idLocalRecord());
            TMessage *message = local == messageIndex.cend() ? nullptr : messages.Get(*local);
            if (!record) {
                if (message) {
                    MailLog(QStringLiteral("Deleted UID=") + QString::number(row->idRecord()) + u' ' +
                            QString::number(row->idLocalRecord()));
                    startTransaction();
                    localDeletes.append(QString::number(row->idLocalRecord()));
                    message->SetTag(-1);
                }
                FSyncInfo->Delete(i, inTransaction);
            } else if (message) {
                message->SetTag(reinterpret_cast<qintptr>(row));
                row->PRecord = record;
                record->State = 1;
            } else {
                MailLog(QStringLiteral("Deleted id=") + QString::number(row->idLocalRecord()) + u' ' +
                        QString::number(row->idRecord()));
                startTransaction();
                serverDeletes.append(QString::number(row->idRecord()));
                record->State = -1;
                FSyncInfo->Delete(i, true);
            }
            if (Cancelled()) {
                if (inTransaction)
                    FDB->RollbackTransaction(1);
                return;
            }
            ++FItemsDone;
        }
        if (!serverDeletes.isEmpty()) {
            MailLog(QStringLiteral("Store flags \\Deleted ") + serverDeletes.join(u','));
            QStringList uids = serverDeletes;
            checked(FClient->StoreFlags(BuildUIDSet(uids, 0), QStringLiteral("\\Deleted"), true),
                    QStringLiteral("Store flags \\Deleted"));
        }
        if (inTransaction)
            FDB->CommitTransaction(1);
    } catch (...) {
        if (inTransaction)
            FDB->RollbackTransaction(1);
        throw;
    }
    // Row pointers of the deleted rows are gone; the surviving rows were not moved in memory.
    DeleteLocalMessages(*FDB, messages, localDeletes, idFolder);
    if (!localDeletes.isEmpty())
        NewMail().RemoveMessages(localDeletes.join(u','));

    // Known messages: the server's flags win.
    NextPhase(messages.Count());
    bool unlinked = false;
    QStringList reupload;
    bool unreadChanged = false;
    for (int i = messages.Count() - 1; i >= 0; --i) {
        TMessage *message = messages.Get(i);
        if (message->Tag() == 0) {
            unlinked = true;
            continue;
        }
        auto *row = reinterpret_cast<TSyncInfo *>(message->Tag());
        auto *record = static_cast<TMessageInfo *>(row->PRecord);
        if (isSyncedMode(FMode)) {
            // Only a change made here replaces the server copy; its dates say nothing about that
            // (a sender's clock running fast, a message without a Date).
            if (message->FullLoaded() && message->ChangedHere()) {
                const QString id = QString::number(message->idItem());
                MailLog(QStringLiteral("Ch ") + id);
                // The window that made the change queued its upload already; a second would send
                // the same message twice.
                if (!Manager().FindAction(iaAppend, idFolder, id))
                    reupload.append(id);
            } else if (message->FlagsStr() != record->Flags) {
                const bool wasUnread = message->Unread();
                message->SetFlagsStr(record->Flags);
                if (message->Modified()) {
                    MailLog(QStringLiteral("FlagsStr ") + QString::number(message->idItem()) + u' ' +
                            record->Flags);
                    message->Store(false);
                    if (wasUnread && record->Flags.contains(QStringLiteral("\\Seen"), Qt::CaseInsensitive))
                        NewMail().RemoveMessages(QString::number(message->idItem()));
                    TMailEvents::Instance().PostFolderChanged(0, idFolder);
                    unreadChanged = unreadChanged || wasUnread != message->Unread();
                }
            }
            if (FMode == 2 && !message->FullLoaded()) {
                const QByteArray source = FClient->FetchBody(QString::number(row->idRecord()));
                if (!TrimRawRight(source).isEmpty()) {
                    message->SetSourceText(source);
                    message->Store(false, true, true);
                    announceBodyLoaded(message->idItem());
                }
            }
        }
        messages.Delete(i);
        std::this_thread::yield();
        if (Cancelled())
            return;
        ++FItemsDone;
    }
    if (unreadChanged)
        TMailEvents::Instance().PostUnreadChanged();

    // New server messages, headers 500 at a time.
    qint64 maxUID = 0;
    QStringList newUIDs;
    for (const auto &info : server) {
        maxUID = std::max<qint64>(maxUID, info->UID);
        if (info->State == 0)
            newUIDs.append(QString::number(info->UID));
    }
    if (!reupload.isEmpty()) {
        MailLog(QStringLiteral("Store changed msg ") + reupload.join(u','));
        Manager().AddAction(iaAppend, idFolder, reupload.join(u','));
    }
    NextPhase(int(newUIDs.size()));
    if (!newUIDs.isEmpty())
        MailLog(QStringLiteral("New msg ") + newUIDs.join(u','));
    bool cancel = false;
    const auto storeWhole = [&](quint32 UID) {
        return FClient->FetchMessageSource(
            QString::number(UID),
            [this](const QString &AUID, const TSpooledSource &ASource, const QString &AFlags, bool &ACancel) {
                storeServerSource(AUID, ASource, AFlags, ACancel);
            });
    };
    if (unlinked || FMode == 0 || FMode == 1 || FMode == 4) {
        QStringList batch = newUIDs;
        while (!batch.isEmpty()) {
            TMessageInfoList infos;
            if (!FClient->FetchMessageInfos(BuildUIDSet(batch, HeaderBatch), infos, true, false))
                break;
            MailLog(QStringLiteral("Load headers ") + QString::number(infos.Count()));
            for (const auto &info : infos) {
                std::this_thread::yield();
                if (Cancelled())
                    return;
                const int local = FindLocalMessage(info->Header);
                if (local >= 0) {
                    // The row is stored alone, in the transaction a batch would hold.
                    commitBatch();
                    TMessage *message = messages.Get(local);
                    int index = FSyncInfo->IndexOfSyncInfo(message->idItem(), true);
                    if (index < 0)
                        index = FSyncInfo->Add(info->UID, message->idItem(), 0, QString(), QString());
                    else
                        FSyncInfo->Get(index)->SetidRecord(info->UID);
                    try {
                        FSyncInfo->Get(index)->Store(0);
                    } catch (const Exception &e) {
                        MailLog(e.message());
                    }
                    messages.Delete(local);
                    newUIDs.removeAll(QString::number(info->UID));
                    ++FItemsDone;
                    continue;
                }
                if (FMode != 1 && FMode != 4)
                    continue;
                const bool unread = !info->Flags.toLower().contains(QStringLiteral("\\seen"));
                bool whole = false;
                if (account.SpamFilter() && info->Size < WholeLimit && isInbox && unread)
                    whole = true;
                else if (FMode == 4) {
                    if (unread)
                        whole = true;
                    else {
                        const TDateTime date = InternetStrToDateTime(headerField(info->Header, "Date"));
                        whole = date != 0 && int(date) == int(Now());
                    }
                }
                if (whole)
                    storeWhole(info->UID);
                else
                    StoreServerMessage(QString::number(info->UID), info->Header, info->Flags, cancel,
                                       info->Size, info->InternalDate);
                newUIDs.removeAll(QString::number(info->UID));
            }
            commitBatch();
        }
    }
    NextPhase(int(newUIDs.size()));
    if (FMode == 2 && !newUIDs.isEmpty()) {
        MailLog(QStringLiteral("Load msg ") + newUIDs.join(u','));
        if (isInbox && rules.Count() > 0) {
            // Rules may send commands while a message is stored: one fetch per message.
            for (const QString &uid : std::as_const(newUIDs)) {
                std::this_thread::yield();
                if (Cancelled())
                    return;
                storeWhole(quint32(uid.toUInt()));
            }
        } else {
            storeWholeRanges(newUIDs);
            if (Cancelled())
                return;
        }
    }
    commitBatch();
    MailLog(QStringLiteral("LastUID ") + QString::number(maxUID));
    StoreFolderLastUID(*FDB, idFolder, qint32(maxUID));

    // Local messages without a server copy.
    QStringList headerOnly, upload;
    for (int i = messages.Count() - 1; i >= 0; --i) {
        TMessage *message = messages.Get(i);
        if (!message->FullLoaded())
            headerOnly.append(QString::number(message->idItem()));
        else if (!(isOutbox && message->FromInRecipients()))
            upload.prepend(QString::number(message->idItem()));
    }
    if (!headerOnly.isEmpty()) {
        MailLog(QStringLiteral("Delete local ") + headerOnly.join(u','));
        FDB->ExecSQLBatch(1, QStringLiteral("delete from MessageView where idMessage=:P0"),
                          headerOnly.join(u','), false);
        NewMail().RemoveMessages(headerOnly.join(u','));
        TMailEvents::Instance().PostFolderChanged(0, idFolder);
    }
    if (!upload.isEmpty()) {
        MailLog(QStringLiteral("Store new msg ") + upload.join(u','));
        Manager().AddAction(iaAppend, idFolder, upload.join(u','));
    }
    FItemsDone = FItemsTotal.load();
    startSend();
    MailLog(QStringLiteral("SyncFolder end"));
}

// A message of a range fetch made ahead of its turn, its parse, body text and stored form made on
// a helper (nothing the database holds is needed for them). Dropped from the list unless taken.
class TIMAPThread::TParsedAhead
{
public:
    struct TSource
    {
        QString UID;
        QByteArray Bytes;
        QString Flags;
        TDateTime ServerDate = 0;
    };

    TParsedAhead(TIMAPThread &Thread, TMessage &Message, TSource &&Given, QThreadPool &Pool)
        : Source(std::move(Given)), m_thread(Thread), m_message(&Message)
    {
        auto done = std::make_shared<std::promise<void>>();
        m_parsed = done->get_future();
        Pool.start([&Message, done] {
            try {
                // Made here with a new id and stored as it came (no rule runs in a range): its
                // blobs, attachment and address rows need no database, so only the writes stay
                // on the worker. The spam filter's tokens come from the same headers and body
                // text: the score before the store and the training after it take them from here.
                Message.PrepareNewForStore();
                Message.FromAddress();
                PrepareSpamFilterTokens(Message);
                done->set_value();
            } catch (...) {
                done->set_exception(std::current_exception());
            }
        });
    }
    TParsedAhead(const TParsedAhead &) = delete;
    TParsedAhead &operator=(const TParsedAhead &) = delete;
    ~TParsedAhead()
    {
        if (m_parsed.valid())
            m_parsed.wait();
        if (m_message)
            m_thread.dropNewMessage(*m_message);
    }

    // Waits for the helper and hands the message over; a failure of its parse is the store's.
    TMessage &Take()
    {
        TMessage *message = m_message;
        // Kept until the parse is known good, so a failure still drops the message.
        m_parsed.get();
        m_message = nullptr;
        return *message;
    }

    TSource Source;

private:
    TIMAPThread &m_thread;
    TMessage *m_message;
    std::future<void> m_parsed;
};

void TIMAPThread::storeWholeRanges(QStringList UIDs)
{
    // Two helpers: while a batch commits, the messages read meanwhile are prepared as they come.
    QThreadPool parser;
    parser.setMaxThreadCount(2);
    std::vector<THeldMessage> held;
    // Read and being prepared, or waiting for their store, oldest first.
    std::deque<std::unique_ptr<TParsedAhead>> ahead;
    qsizetype aheadBytes = 0;
    struct TRangesEnd
    {
        TIMAPThread *Thread;
        std::deque<std::unique_ptr<TParsedAhead>> &Ahead;
        ~TRangesEnd()
        {
            // What was read ahead goes (the server still holds it); a commit still running ends
            // first and keeps its outcome for the batch's end.
            Ahead.clear();
            Thread->FHeld = nullptr;
            Thread->FCommitAhead = false;
            if (Thread->FCommitting.valid())
                Thread->FCommitting.wait();
        }
    } rangesEnd{this, ahead};
    FCommitAhead = true;
    // Stores the oldest messages read while more than Keep wait; Wait: also while a commit runs.
    const auto storeAhead = [&](bool &ACancel, size_t Keep, bool Wait) {
        while (ahead.size() > Keep && !ACancel && (Wait || !committing())) {
            TParsedAhead &first = *ahead.front();
            TMessage &message = first.Take();
            const TParsedAhead::TSource source = std::move(first.Source);
            aheadBytes -= source.Bytes.size();
            ahead.pop_front();
            StoreServerMessage(source.UID, source.Bytes, source.Flags, ACancel, 0, source.ServerDate, nullptr,
                               &message);
        }
    };
    // Oldest first, as the single fetches went.
    std::reverse(UIDs.begin(), UIDs.end());
    while (!UIDs.isEmpty()) {
        std::this_thread::yield();
        if (Cancelled())
            return;
        const int asked = std::min<int>(WholeRange, int(UIDs.size()));
        const QString set = BuildUIDSet(UIDs, asked);
        int delivered = 0;
        FHeld = &held;
        // The messages read before are stored while the helpers parse the ones just read; a
        // message in a file is stored in its turn, those before it first.
        const bool ok = FClient->FetchMessageSources(
            set,
            [&](const QString &AUID, const TSpooledSource &ASource, const QString &AFlags, bool &ACancel) {
                if (ASource.IsSpooled()) {
                    storeAhead(ACancel, 0, true);
                    if (!ACancel)
                        storeServerSource(AUID, ASource, AFlags, ACancel);
                    return;
                }
                TParsedAhead::TSource next{AUID, ASource.Bytes(), AFlags, FClient->LastInternalDate()};
                aheadBytes += next.Bytes.size();
                TMessage &made = newServerMessage(next.Bytes, next.Flags, 0, next.ServerDate, nullptr);
                ahead.push_back(std::make_unique<TParsedAhead>(*this, made, std::move(next), parser));
                // Held in memory while a commit runs: bounded, the commit is waited for beyond.
                const bool full = ahead.size() > size_t(MaxAheadMessages) || aheadBytes > MaxAheadBytes;
                storeAhead(ACancel, 1, full);
            },
            &delivered);
        {
            bool cancel = false;
            storeAhead(cancel, 0, true);
        }
        FHeld = nullptr;
        if (!ok)
            MailLog(QStringLiteral("Load msg ") + set + QStringLiteral(": ") +
                    FClient->LastCmdResult().FinalText);
        // Messages expunged meanwhile (or refused) are done for this run; they have no row, so the
        // next synchronisation asks for them again.
        FItemsDone += asked - delivered;
        bool cancel = false;
        for (THeldMessage &message : held) {
            if (Cancelled())
                return;
            StoreServerMessage(message.UID, message.Source, message.Flags, cancel, message.Size,
                               message.ServerDate);
        }
        held.clear();
        // One fetch's messages commit together at the latest when its answer has ended, while the
        // next range is read.
        if (!committing()) {
            finishCommit();
            if (FBatchOpen)
                startCommit();
        }
    }
    finishCommit();
}

void TIMAPThread::storeServerSource(const QString &UID, const TSpooledSource &Source, const QString &Flags,
                                    bool &Cancel)
{
    if (Source.IsSpooled())
        StoreServerMessage(UID, QByteArray(), Flags, Cancel, 0, FClient->LastInternalDate(), &Source);
    else
        StoreServerMessage(UID, Source.Bytes(), Flags, Cancel, 0, FClient->LastInternalDate());
}

TMessage &TIMAPThread::newServerMessage(const QByteArray &Source, const QString &Flags, qint32 Size,
                                        TDateTime ServerDate, const TSpooledSource *Spooled)
{
    TMessage &message = *FMessages->AddNew();
    // Made here with a new id: rules ask the database nothing about whether it is stored.
    message.SetKnownNew();
    if (Spooled)
        message.SetSpooledSource(*Spooled);
    else
        message.SetSourceText(Source);
    message.SetServerDate(ServerDate);
    message.SetidFolder(FAction.FolderId);
    message.SetidAccount(idAccount());
    message.SetFlagsStr(Flags);
    if (Size != 0)
        message.SetSize(Size);
    if (DoNotNotify())
        message.SetDoNotNotify(true);
    return message;
}

void TIMAPThread::dropNewMessage(TMessage &Message)
{
    // It is the last or the one before it (the next message of a range may be made already).
    for (int i = FMessages->Count() - 1; i >= 0; --i)
        if (FMessages->Get(i) == &Message) {
            FMessages->Delete(i);
            return;
        }
}

void TIMAPThread::StoreServerMessage(const QString &UID, const QByteArray &Source, const QString &Flags,
                                     bool &Cancel, qint32 Size, TDateTime ServerDate,
                                     const TSpooledSource *Spooled, TMessage *Made)
{
    Cancel = Cancelled();
    if (Cancel) {
        if (Made)
            dropNewMessage(*Made);
        return;
    }
    TMailAccount &account = *FAccounts->FindAccount(idAccount());
    const qint32 idFolder = FAction.FolderId;
    TMessage &message = Made ? *Made : newServerMessage(Source, Flags, Size, ServerDate, Spooled);
    struct TRemove
    {
        TIMAPThread *Thread;
        TMessage &Message;
        ~TRemove() { Thread->dropNewMessage(Message); }
    } remove{this, message};
    // The connection is the commit's until it has ended.
    finishCommit();
    SetStatus(LangText(6034).replace(QStringLiteral("%d"), QString::number(FItemsDone + 1)));
    // Scored once: the check before a hold and the intake's own see the same message.
    int spamVerdict = -1;
    const auto scoresAsSpam = [&] {
        // A message too big to hold cannot be held back until a range fetch has ended: it is
        // left unscored there (the file goes with the handler).
        if (Spooled && FHeld)
            return false;
        if (spamVerdict < 0) {
            const bool excluded =
                Settings::SpamFilter.ExclContacts && IsAddressInContacts(*FDB, message.FromAddress());
            spamVerdict = !excluded && SpamFilterInstance()->Score(message) >= SpamScore ? 1 : 0;
        }
        return spamVerdict == 1;
    };
    // Moving it needs the server, which is still sending the fetch's answer.
    if (FHeld && FRules->Count() == 0 && idFolder == account.GetSpecialFolders(mftInbox) &&
        message.Unread() && account.SpamFilter() && message.FullLoaded() && scoresAsSpam()) {
        FHeld->push_back({UID, Source, Flags, Size, ServerDate});
        return;
    }
    // The row stays in memory until the message has an id; rule callbacks find the UID through it.
    const int rowIndex = FSyncInfo->Add(UID.toLongLong(), 0, 0, QString(), QString());
    TSyncInfo *row = FSyncInfo->Get(rowIndex);
    row->SetidLocalRecord(message.idItem());
    const auto storeRow = [&] {
        row->SetidLocalRecord(message.idItem());
        row->Store(0);
    };
    const auto storeMessage = [&] {
        message.Store(false, true, true);
        row->SetidLocalRecord(message.idItem());
    };
    const QString uidSet = UID;
    const auto moveTo = [&](qint32 Target, const QString &What) {
        // A target made just now (the Spam folder) has no mailbox yet: it is made first.
        TSyncInfoList folderRows(FDB.get(), stIMAP);
        folderRows.Load(idAccount(), 0);
        TMailFolder *target = account.FindFolder(Target);
        bool changed = false;
        if (target && folderRows.IndexOfSyncInfo(Target, true) < 0 &&
            CreateServerFolder(*target, changed, folderRows))
            TMailEvents::Instance().PostListReload(idAccount());
        const QString path = MailBoxPath(Target);
        if (path.isEmpty() || !checked(FClient->MoveMessages(uidSet, path), What)) {
            // The local copy lives on elsewhere; the row keeps the server copy from coming back as
            // new, and the next synchronisation flags it \Deleted (its local message left the folder).
            storeRow();
        }
    };

    bool isSpam = false;
    bool ruled = false;
    if (idFolder == account.GetSpecialFolders(mftInbox)) {
        // Rules may store copies and act on the server at once: what the batch holds is committed
        // first.
        if (FRules->Count() > 0)
            commitBatch();
        // Rule callbacks may act on the server copy before the store: give the message an id first.
        ruled = FRules->ProcessMessage(message, false, false);
        if (!ruled && message.Unread() && account.SpamFilter() && message.FullLoaded()) {
            if (scoresAsSpam()) {
                isSpam = true;
                MailLog(QStringLiteral("Spam ") + message.MessageID());
                commitBatch();
                if (account.GetSpecialFolders(mftSpam) == 0) {
                    account.CreateSpamFolder();
                    TMailEvents::Instance().PostListReload(0);
                }
                const qint32 spam = account.GetSpecialFolders(mftSpam);
                message.SetidFolder(spam);
                message.SetUnread(!Settings::SpamFilter.MarkRead);
                storeMessage();
                if (Settings::SpamFilter.MarkRead)
                    checked(FClient->StoreFlags(uidSet, QStringLiteral("\\Seen"), true),
                            QStringLiteral("Spam \\Seen"));
                moveTo(spam, QStringLiteral("Spam move"));
            }
        }
        if (!isSpam && !ruled)
            ruled = FRules->ProcessMessage(message, true, false);
    }
    if (ruled) {
        MailLog(QStringLiteral("Rule ") + message.MessageID());
        if (message.Modified() && message.idFolder() == idFolder) {
            // A delete action leaves the message unstored: it goes, read, to Deleted Items.
            const qint32 deleted = account.GetSpecialFolders(mftDeletedItems);
            message.SetidFolder(deleted);
            message.SetUnread(false);
            storeMessage();
            checked(FClient->StoreFlags(uidSet, QStringLiteral("\\Seen"), true),
                    QStringLiteral("Rule \\Seen"));
            moveTo(deleted, QStringLiteral("Rule delete"));
        } else {
            if (message.Modified())
                storeMessage();
            if (message.idFolder() == idFolder) {
                storeRow();
            } else {
                const qint32 target = message.idFolder();
                if (AccountIdOfFolder(*FDB, target) == idAccount() && IsFolderSynced(&account, target))
                    moveTo(target, QStringLiteral("Rule move"));
                else if (!checked(FClient->StoreFlags(uidSet, QStringLiteral("\\Deleted"), true),
                                  QStringLiteral("Rule \\Deleted")))
                    storeRow();
            }
        }
    } else if (!isSpam && FBatchSize > 1) {
        openBatch();
        // Made here from the server's copy: new, so the store asks no database whether it is.
        message.StoreNew(true);
        FBatchRows->Add(UID.toLongLong(), message.idItem(), 0, QString(), QString());
        row->SetidLocalRecord(message.idItem());
        ++FBatched;
    } else if (!isSpam) {
        storeMessage();
        storeRow();
    }
    const qint32 spamFolder = account.GetSpecialFolders(mftSpam);
    SpamFilterInstance()->AddMessage(message, &account,
                                     isSpam || (spamFolder != 0 && message.idFolder() == spamFolder));
    ++FItemsDone;
    if (AfterMessage)
        AfterMessage(++FIntakeCount);
    if (FBatchOpen && (FBatched >= FBatchSize || intakeMs() - FBatchOpened >= IntakeBatchAge)) {
        if (FCommitAhead)
            startCommit();
        else
            commitBatch();
    }
}
