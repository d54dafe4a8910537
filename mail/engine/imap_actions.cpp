// The IMAP worker's message and folder actions: the user's changes (flags, moves, appends,
// renames, expunge) on their way to the server, and the queries of windows (body loads, search,
// quota). Each action selects its own mailbox and ends quietly when the server refuses it; rows of
// moved or appended messages are kept right through the UIDPLUS response codes or, where the
// server gives none, by finding the new UIDs by header.
#include "mail/engine/imap_actions.h"

#include "app/core/language.h"
#include "app/utils/digests.h"
#include "db/db_connection.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/sync_info.h"
#include "mail/engine/imap4_commands.h"
#include "mail/engine/imap_thread.h"
#include "mail/engine/mail_log.h"
#include "mail/engine/sent_copies.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_events.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_lookups.h"
#include "mail/model/mail_rules.h"
#include "mail/model/mail_services.h"
#include "mail/model/mail_utils.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/mime/message.h"
#include "mail/mime/spooled_source.h"

#include <QBuffer>
#include <QCoreApplication>

QStringList ResponseCodeWords(const QString &Line, const QString &Name, int Words)
{
    if (!Line.startsWith(u'['))
        return {};
    const qsizetype end = Line.indexOf(u']');
    if (end < 0)
        return {};
    const QStringList words = Line.mid(1, end - 1).split(u' ', Qt::SkipEmptyParts);
    if (words.size() != Words || words.first().compare(Name, Qt::CaseInsensitive) != 0)
        return {};
    return words;
}

namespace {

// A number of a response code; 0 for a UID set or range, which names more than one message.
qint64 codeNumber(const QString &Word)
{
    bool ok = false;
    const qint64 value = Word.toLongLong(&ok);
    return ok ? value : 0;
}

} // namespace

// ---- rows of copied and appended messages

QStringList TIMAPThread::lastResponseCode(const QString &Name, int Words) const
{
    const QStringList &lines = FClient->LastCmdResult().FOtherLines;
    if (lines.isEmpty() || !FSyncInfo)
        return {};
    return ResponseCodeWords(lines.first(), Name, Words);
}

bool TIMAPThread::ApplyCopyUID(qint32 idTargetFolder)
{
    const QStringList words = lastResponseCode(QStringLiteral("COPYUID"), 4);
    if (words.isEmpty())
        return false;
    const qint64 source = codeNumber(words[2]);
    const qint64 target = codeNumber(words[3]);
    if (source == 0 || target == 0)
        return false;
    const int index = FSyncInfo->IndexOfSyncInfo(source, false);
    if (index < 0)
        return false;
    TSyncInfo *row = FSyncInfo->Get(index);
    row->SetidRecord(target);
    row->Store(idTargetFolder);
    MailLog(QStringLiteral("Set ") + QString::number(row->idLocalRecord()) + u'=' + QString::number(target));
    return true;
}

bool TIMAPThread::ApplyAppendUID(qint64 idMessage)
{
    const QStringList words = lastResponseCode(QStringLiteral("APPENDUID"), 3);
    if (words.isEmpty())
        return false;
    const qint64 uid = codeNumber(words[2]);
    if (uid == 0)
        return false;
    const int index = FSyncInfo->Add(uid, idMessage, 0, QString(), QString());
    FSyncInfo->Get(index)->Store(0);
    MailLog(QStringLiteral("Set New ") + QString::number(idMessage) + u'=' + QString::number(uid));
    return true;
}

void TIMAPThread::MatchNewUIDs(qint32 idFolder, const QString &Ids)
{
    TMessageList messages(FDB.get());
    messages.Load(Ids);
    if (messages.Count() == 0)
        return;
    const qint32 lastUID = ReadFolderLastUID(*FDB, idFolder);
    MailLog(QStringLiteral("RetrieveMsgInfo LastUID ") + QString::number(lastUID));
    // By RFC 3501 "n:*" also holds the mailbox's last message when its UID is below n.
    TMessageInfoList infos;
    if (!FClient->FetchMessageInfos(QString::number(qint64(lastUID) + 1) + QStringLiteral(":*"), infos, false,
                                    false) ||
        Cancelled())
        return;
    MailLog(QStringLiteral("RetrieveMsgInfo ") + QString::number(infos.Count()));
    TSyncInfoList rows(FDB.get(), stIMAP);
    rows.Load(idAccount(), idFolder);
    QStringList newUIDs;
    for (const auto &info : infos)
        if (rows.IndexOfSyncInfo(qint64(info->UID), false) < 0)
            newUIDs.append(QString::number(info->UID));
    MailLog(QStringLiteral("New UID ") + newUIDs.join(u','));
    if (newUIDs.isEmpty())
        return;
    TMessageInfoList headers;
    QStringList set = newUIDs;
    if (!FClient->FetchMessageInfos(BuildUIDSet(set, 0), headers, true, false))
        return;
    TMessageList *previous = FMessages;
    FMessages = &messages;
    struct TRestore
    {
        TIMAPThread *Thread;
        TMessageList *Previous;
        ~TRestore() { Thread->FMessages = Previous; }
    } restore{this, previous};
    for (int i = int(headers.Count()) - 1; i >= 0 && messages.Count() > 0; --i) {
        const TMessageInfo &info = *headers.Get(i);
        const int local = FindLocalMessage(info.Header);
        if (local < 0)
            continue;
        const qint64 id = messages.Get(local)->idItem();
        int index = rows.IndexOfSyncInfo(id, true);
        if (index < 0) {
            index = rows.Add(info.UID, id, 0, QString(), QString());
            MailLog(QStringLiteral("Set New ") + QString::number(id) + u'=' + QString::number(info.UID));
        } else {
            rows.Get(index)->SetidRecord(info.UID);
            MailLog(QStringLiteral("Set ") + QString::number(id) + u'=' + QString::number(info.UID));
        }
        try {
            rows.Get(index)->Store(0);
        } catch (const Exception &e) {
            MailLog(e.message());
        }
        // One copy per message: a second copy with the same headers stays a server message.
        messages.Delete(local);
    }
}

void TIMAPThread::LoadMissingBodies(const QString &Ids)
{
    TMailAccount &account = *FAccounts->FindAccount(idAccount());
    const qint32 inbox = account.GetSpecialFolders(mftInbox);
    for (const QString &text : Ids.split(u',', Qt::SkipEmptyParts)) {
        const qint64 id = text.trimmed().toLongLong();
        if (id <= 0 || Cancelled())
            continue;
        const qint64 found =
            FDB->ReadFieldAsInt64(QStringLiteral("select idMessage from MessageView where Body is null and "
                                                 "(select first 1 idAttachment from AttachmentNameView where "
                                                 "idParent=idMessage) is null and idMessage=:P0"),
                                  id);
        if (found <= 0)
            continue;
        MailLog(QStringLiteral("LoadMessage ") + QString::number(id));
        const QString uid = UIDSetOf(QString::number(id));
        if (uid.isEmpty())
            continue;
        const QByteArray source = FClient->FetchBody(uid);
        if (TrimRawRight(source).trimmed().isEmpty())
            continue;
        TMessageList list(FDB.get());
        list.Load(QString::number(id));
        if (list.Count() == 0)
            continue;
        TMessage &message = *list.Get(0);
        message.SetSourceText(source);
        message.Store(false, true, true);
        if (message.idFolder() == inbox)
            ApplyInvitationReply(message);
    }
}

// ---- actions

void TIMAPThread::loadRows(qint32 idFolder)
{
    FSyncInfo = std::make_unique<TSyncInfoList>(FDB.get(), stIMAP);
    FSyncInfo->Load(idAccount(), idFolder);
}

bool TIMAPThread::selectFolder(qint32 idFolder, QString &MailBox)
{
    TMailAccount *account = FAccounts->FindAccount(idAccount());
    if (!account)
        return false;
    account->LoadFolders();
    MailBox = MailBoxPath(idFolder);
    if (MailBox.isEmpty())
        return false;
    setCaption(MailBox);
    return FClient->SelectMailBox(MailBox) && !Cancelled();
}

void TIMAPThread::ChangeFlags()
{
    const TIMAPActionData &a = FAction;
    MailLog(QStringLiteral("ChangeFlags ") + a.Arg1 + u' ' + a.Arg2);
    SetStatus(QStringLiteral("Change flags..."));
    FItemsTotal = 1;
    QString mailbox;
    if (!selectFolder(a.FolderId, mailbox))
        return;
    loadRows(a.FolderId);
    const QString set = UIDSetOf(a.Arg1);
    if (!set.isEmpty()) {
        const bool ok = a.Arg3 == QStringLiteral("-1")
                            ? FClient->ReplaceFlags(set, a.Arg2)
                            : FClient->StoreFlags(set, a.Arg2, a.Arg3.toInt() != 0);
        if (!ok)
            MailLog(FClient->LastCmdResult().Text.join(u' '));
    }
    FItemsDone = 1;
    MailLog(QStringLiteral("ChangeFlags end"));
}

void TIMAPThread::MoveMessages(quint8 Code)
{
    const TIMAPActionData &a = FAction;
    const qint32 idTarget = a.Arg2.toInt();
    TMailAccount &account = *FAccounts->FindAccount(idAccount());
    account.LoadFolders();
    const QString source = MailBoxPath(a.FolderId);
    const QString target = MailBoxPath(idTarget);
    const QString name = Code == iaMove          ? QStringLiteral("MoveMessages")
                         : Code == iaSeenAndMove ? QStringLiteral("SeenAndMoveMessages")
                                                 : QStringLiteral("UnseenAndMoveMessages");
    if (Code == iaMove)
        MailLog(QStringLiteral("MoveMessages From ") + source + QStringLiteral(" To ") + target);
    else
        MailLog(name + u' ' + a.Arg1 + QStringLiteral(" To ") + target);
    SetStatus(Code == iaMove ? QStringLiteral("Moving messages...") : QStringLiteral("Change flags..."));
    FItemsDone = 0;
    FItemsTotal = Code == iaMove ? 1 : 2;
    QString mailbox;
    if (target.isEmpty() || !selectFolder(a.FolderId, mailbox))
        return;
    loadRows(a.FolderId);
    LoadMissingBodies(a.Arg1);
    if (Cancelled())
        return;
    const QString set = UIDSetOf(a.Arg1);
    if (set.isEmpty())
        return;
    if (Code != iaMove) {
        if (!FClient->StoreFlags(set, QStringLiteral("\\Seen"), Code == iaSeenAndMove))
            MailLog(FClient->LastCmdResult().Text.join(u' '));
        // A message filed this way (a sent message from the Outbox, a rule's move) is no draft
        // here: the server copy loses \Draft too, or the next sync of the target would make the
        // local message a draft again.
        TMessageList local(FDB.get());
        local.Load(a.Arg1);
        QStringList filed;
        for (int i = 0; i < local.Count(); ++i)
            if (local.Get(i)->Status() != msDraft)
                filed.append(QString::number(local.Get(i)->idItem()));
        const QString notDrafts = UIDSetOf(filed.join(u','));
        if (!notDrafts.isEmpty() && !FClient->StoreFlags(notDrafts, QStringLiteral("\\Draft"), false))
            MailLog(FClient->LastCmdResult().Text.join(u' '));
        FItemsDone = 1;
        SetStatus(QStringLiteral("Moving messages..."));
    }
    if (FClient->MoveMessages(set, target)) {
        if (!ApplyCopyUID(idTarget)) {
            // The source's rows of flagged messages go at the source's next synchronisation.
            if (Code == iaMove)
                FSyncInfo->Delete(a.Arg1, false);
            if (FClient->SelectMailBox(target) && !Cancelled())
                MatchNewUIDs(idTarget, a.Arg1);
        }
    } else {
        MailLog(FClient->LastCmdResult().Text.join(u' '));
    }
    FItemsDone = FItemsTotal.load();
    MailLog(Code == iaMove ? QStringLiteral("MoveMessagess end") : name + QStringLiteral(" end"));
}

TIMAPThread::TSentCopyStep TIMAPThread::appendSentCopy(const QString &Target, TMessage &Message)
{
    const qint64 id = Message.idItem();
    const bool onServer = FSyncInfo->IndexOfSyncInfo(id, true) >= 0;
    // Asked twice (the send run's append and a synchronisation that found the copy unlinked): the
    // first one put it there.
    if (SentCopies::WasUploaded(id) && onServer)
        return TSentCopyStep::Skipped;
    const std::optional<QByteArray> text = SentCopies::Text(id);
    if (!text)
        return TSentCopyStep::None;
    if (onServer) {
        // The server had a copy of its own already, linked by its headers.
        SentCopies::Forget(id);
        return TSentCopyStep::Skipped;
    }
    MailLog(QStringLiteral("AppendMsg ") + QString::number(id) + QStringLiteral(" as sent"));
    QByteArray bytes = *text;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    if (!FClient->AppendStream(Target, buffer, Message.FlagsStr(), Message.Msg().Date)) {
        MailLog(FClient->LastCmdResult().Text.join(u' '));
        return TSentCopyStep::Skipped;
    }
    MailLog(QStringLiteral("AppendMsg OK"));
    SentCopies::MarkUploaded(id);
    return TSentCopyStep::Appended;
}

namespace {

// What an upload sends: a big message without attachment rows is written from its blobs into a
// file of TempFolder block by block and goes from there, not through a copy in memory.
std::unique_ptr<QIODevice> uploadSource(TMessage &Message, QByteArray &Bytes, TSpooledSource &Spooled)
{
    // The header alone decides: a read report's parse (IsReadReport) would read the whole source.
    const bool readReport = Message.HeaderValue(QStringLiteral("Content-Type"))
                                .trimmed()
                                .startsWith(QLatin1String("multipart/report"), Qt::CaseInsensitive);
    if (Message.Size() > SpoolThresholdBytes && !Message.StoredHasAttachments() && !readReport) {
        TSpoolDevice device(0);
        Message.SaveSourceToStream(device);
        Spooled = device.Finish();
        return Spooled.OpenRead();
    }
    Bytes = Message.SourceFull();
    auto buffer = std::make_unique<QBuffer>(&Bytes);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

} // namespace

void TIMAPThread::AppendMessages()
{
    const TIMAPActionData &a = FAction;
    TMailAccount &account = *FAccounts->FindAccount(idAccount());
    account.LoadFolders();
    const QString target = MailBoxPath(a.FolderId);
    MailLog(QStringLiteral("AppendMessage To ") + target);
    FItemsDone = 0;
    FItemsTotal = 1;
    QString mailbox;
    if (!selectFolder(a.FolderId, mailbox))
        return;
    loadRows(a.FolderId);
    TMessageList messages(FDB.get());
    messages.Load(a.Arg1);
    FItemsTotal = std::max(1, messages.Count());
    bool allLinked = true;
    for (int i = 0; i < messages.Count(); ++i) {
        TMessage &message = *messages.Get(i);
        FItemsDone = i + 1;
        SetStatus(QStringLiteral("Append message %1...").arg(i + 1));
        if (message.idFolder() == a.FolderId) {
            const TSentCopyStep step = appendSentCopy(target, message);
            if (step == TSentCopyStep::Appended && !ApplyAppendUID(message.idItem()))
                allLinked = false;
            if (step != TSentCopyStep::None) {
                if (Cancelled())
                    return;
                continue;
            }
        }
        // A header-only message cannot be uploaded; its row and server copy stay as they are.
        if (!message.FullLoaded())
            continue;
        MailLog(QStringLiteral("AppendMsg ") + QString::number(message.idItem()));
        // The stored bytes, as they came or as the last change here left them: written anew from
        // the parsed message, untouched headers and parts would change too (and signatures break).
        QByteArray source;
        TSpooledSource spooled;
        const std::unique_ptr<QIODevice> stream = uploadSource(message, source, spooled);
        const TDateTime date = InternetDateToLocal(message.HeaderValue(QStringLiteral("Date")));
        if (!checked(FClient->AppendStream(target, *stream, message.FlagsStr(), date),
                     QStringLiteral("AppendMsg"))) {
            // Nothing went up: the row, the server copy and the mark stay, so the next
            // synchronisation tries again and no copy is flagged \Deleted without its successor.
            if (Cancelled())
                return;
            continue;
        }
        MailLog(QStringLiteral("AppendMsg OK"));
        if (message.ChangedHere())
            ClearMessageChangedHere(*FDB, message.idItem(), message.LastChanged());
        // A changed message uploaded again: its old copy goes once the new one is there.
        qint64 oldUID = 0;
        const int index = FSyncInfo->IndexOfSyncInfo(message.idItem(), true);
        if (index >= 0) {
            oldUID = FSyncInfo->Get(index)->idRecord();
            FSyncInfo->Delete(index, false);
        }
        if (!ApplyAppendUID(message.idItem()))
            allLinked = false;
        if (Cancelled())
            return;
        if (oldUID != 0) {
            const QString old = QString::number(oldUID);
            MailLog(QStringLiteral("Store flags \\Deleted ") + old);
            if (message.FlagsStr().contains(QStringLiteral("\\Draft"), Qt::CaseInsensitive))
                FClient->StoreFlags(old, QStringLiteral("\\Draft"), false);
            if (!FClient->StoreFlags(old, QStringLiteral("\\Deleted"), true))
                MailLog(FClient->LastCmdResult().Text.join(u' '));
        }
    }
    if (!allLinked) {
        // The server reports the new messages to a NOOP, so the search for their UIDs sees them.
        FClient->KeepAlive();
        MatchNewUIDs(a.FolderId, a.Arg1);
    }
    FItemsTotal = 1;
    FItemsDone = 1;
    MailLog(QStringLiteral("AppendMessage end"));
}

QByteArray TIMAPThread::fetchSourceOf(qint32 idFolder, qint64 idMessage)
{
    const QString id = QString::number(idMessage);
    QString uid = UIDSetOf(id);
    if (uid.isEmpty()) {
        MatchNewUIDs(idFolder, id);
        loadRows(idFolder);
        uid = UIDSetOf(id);
    }
    if (uid.isEmpty() || Cancelled())
        return QByteArray();
    const QByteArray source = FClient->FetchBody(uid);
    return TrimRawRight(source).trimmed().isEmpty() ? QByteArray() : source;
}

void TIMAPThread::LoadMessageBody()
{
    const TIMAPActionData &a = FAction;
    const qint64 id = a.Arg1.toLongLong();
    MailLog(QStringLiteral("LoadMessageBody ") + a.Arg1);
    SetStatus(LangText(8670));
    FItemsTotal = 1;
    QString mailbox;
    if (!selectFolder(a.FolderId, mailbox))
        return;
    loadRows(a.FolderId);
    const QByteArray source = fetchSourceOf(a.FolderId, id);
    if (!source.isEmpty() && !Cancelled()) {
        TMessageList list(FDB.get());
        list.Load(QString::number(id));
        if (list.Count() > 0) {
            TMessage &message = *list.Get(0);
            message.SetSourceText(source);
            message.Store(false, true, true);
            TMailAccount &account = *FAccounts->FindAccount(idAccount());
            if (message.idFolder() == account.GetSpecialFolders(mftInbox))
                ApplyInvitationReply(message);
            announceBodyLoaded(id);
        }
    }
    FItemsDone = 1;
    MailLog(QStringLiteral("LoadMessageBody end"));
}

void TIMAPThread::announceBodyLoaded(qint64 idMessage)
{
    TMailEvents::Instance().PostMessageChanged(idMessage);
    // Message windows live on the user-interface thread; the worker only posts.
    if (MailServices::NotifyMessageWindowChanged && QCoreApplication::instance())
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [idMessage] {
                if (MailServices::NotifyMessageWindowChanged)
                    MailServices::NotifyMessageWindowChanged(idMessage);
            },
            Qt::QueuedConnection);
}

void TIMAPThread::Search()
{
    const TIMAPActionData &a = FAction;
    auto request = std::dynamic_pointer_cast<TIMAPSearchRequest>(a.Payload);
    const QString mailbox = MailBoxPath(a.FolderId);
    MailLog(QStringLiteral("Search ") + mailbox);
    SetStatus(QStringLiteral("Search..."));
    FItemsTotal = 1;
    QString selected;
    if (!request || !selectFolder(a.FolderId, selected))
        return;
    if (FClient->SearchMailBox(request->Criteria) && !Cancelled() &&
        !FClient->MailBox().SearchResult.isEmpty()) {
        loadRows(a.FolderId);
        QStringList uids;
        for (const qint64 uid : std::as_const(FClient->MailBox().SearchResult))
            uids.append(QString::number(uid));
        const QString ids = UIDListOf(uids);
        if (request->Done)
            request->Deliver([request, ids] { request->Done(ids); });
    }
    FItemsDone = 1;
    MailLog(QStringLiteral("Search end"));
}

void TIMAPThread::Expunge()
{
    const TIMAPActionData &a = FAction;
    MailLog(QStringLiteral("Compress ") + MailBoxPath(a.FolderId));
    SetStatus(QStringLiteral("Compress..."));
    FItemsTotal = 1;
    QString mailbox;
    if (!selectFolder(a.FolderId, mailbox))
        return;
    if (FClient->ExpungeMailBox() && !Cancelled())
        FItemsDone = 1;
    MailLog(QStringLiteral("Compress end"));
}

void TIMAPThread::RenameFolder()
{
    const TIMAPActionData &a = FAction;
    TMailAccount &account = *FAccounts->FindAccount(idAccount());
    account.LoadFolders();
    TMailFolder *folder = account.FindFolder(qint64(a.FolderId));
    SetStatus(QStringLiteral("Rename..."));
    FItemsTotal = 1;
    if (!folder)
        return;
    QString oldName;
    if (a.Arg1.isEmpty()) {
        oldName = MailBoxPath(a.FolderId);
        MailLog(QStringLiteral("Rename \"") + oldName + QStringLiteral("\" to \"") + a.Arg2 + u'"');
        folder->SetName(a.Arg2);
    } else {
        // The caller re-parented the folder locally already: its old mailbox is below the former
        // parent.
        if (a.Arg3.toInt() > 0)
            folder->SetidParent(a.Arg3.toLongLong());
        oldName = MailBoxPath(a.FolderId);
        folder->SetidParent(a.Arg1.toLongLong());
        MailLog(QStringLiteral("Move \"") + oldName + QStringLiteral("\" to \"") + a.Arg1 + u'"');
    }
    const QString newName = MailBoxPath(a.FolderId);
    setCaption(oldName);
    if (oldName.isEmpty() || newName.isEmpty() || !FClient->RenameMailBox(oldName, newName) || Cancelled()) {
        MailLog(FClient->LastCmdResult().Text.join(u' '));
        return;
    }
    folder->Store(false);
    // The rows of the folder and of every folder below it name the mailboxes by the hash of their
    // full names, which all changed.
    TSyncInfoList rows(FDB.get(), stIMAP);
    rows.Load(idAccount(), 0);
    for (int i = 0; i < rows.Count(); ++i) {
        TSyncInfo *row = rows.Get(i);
        TMailFolder *f = account.FindFolder(row->idLocalRecord());
        if (!f || (f != folder && !f->HasParent(folder->idItem())))
            continue;
        row->SetidRecord(TextHashID(MailBoxPath(qint32(f->idItem()))));
    }
    rows.Store(false, false);
    TMailEvents::Instance().PostListReload(idAccount());
    FItemsDone = 1;
    MailLog(QStringLiteral("Rename end"));
}

void TIMAPThread::Quota()
{
    const TIMAPActionData &a = FAction;
    qint64 usage = -1, limit = -1;
    MailLog(QStringLiteral("Quota"));
    if (FClient->HasCapability(QStringLiteral("QUOTA"))) {
        TMailAccount &account = *FAccounts->FindAccount(idAccount());
        account.LoadFolders();
        const qint32 id = a.FolderId != 0 ? a.FolderId : account.GetSpecialFolders(mftInbox);
        const QString mailbox = MailBoxPath(id);
        qint64 used = 0, most = 0;
        if (!mailbox.isEmpty() && FClient->GetQuotaRoot(mailbox, used, most)) {
            usage = used;
            limit = most;
        }
    }
    MailLog(QStringLiteral("Quota end"));
    auto request = std::dynamic_pointer_cast<TIMAPQuotaRequest>(a.Payload);
    if (request && request->Done)
        request->Deliver([request, usage, limit] { request->Done(usage, limit); });
}

void TIMAPThread::LoadMessage()
{
    const TIMAPActionData &a = FAction;
    MailLog(QStringLiteral("LoadMessage ") + a.Arg1);
    SetStatus(LangText(8670));
    FItemsTotal = 1;
    try {
        QString mailbox;
        if (!selectFolder(a.FolderId, mailbox))
            return;
        loadRows(a.FolderId);
        const QByteArray source = fetchSourceOf(a.FolderId, a.Arg1.toLongLong());
        if (!Cancelled())
            FLoadSource = source;
    } catch (const Exception &e) {
        // The caller learns of the failure by the empty result, not by the worker's error.
        MailLog(e.message());
    }
    FItemsDone = 1;
    MailLog(QStringLiteral("LoadMessage end"));
}

void TIMAPThread::deliverLoad()
{
    auto request = std::dynamic_pointer_cast<TIMAPLoadRequest>(FAction.Payload);
    const QByteArray source = std::move(FLoadSource);
    FLoadSource.clear();
    if (!request || Cancelled())
        return;
    // The caller's message is touched on the caller's thread only.
    request->Deliver([request, source] {
        if (!source.isEmpty() && request->Target)
            request->Target->SetSourceText(source);
        if (request->Done)
            request->Done(request->Target);
    });
}
