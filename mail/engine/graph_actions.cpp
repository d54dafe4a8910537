// The hosted-mailbox worker's message and folder actions: moves (with a read-state change),
// body loads and folder renames and moves.
#include "mail/engine/graph_worker.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/utils/digests.h"
#include "db/db_connection.h"
#include "items/core/sync_info.h"
#include "mail/engine/mail_log.h"
#include "mail/engine/outlook_com.h"
#include "mail/engine/outlook_records.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_events.h"
#include "mail/model/mail_services.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"

#include <QBuffer>

namespace {

QList<qint64> idList(const QString &Text)
{
    QList<qint64> ids;
    for (const QString &part : Text.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = part.trimmed().toLongLong(&ok);
        if (ok)
            ids.append(id);
    }
    return ids;
}

} // namespace

void TExchangeThread::MoveMessages(const TIMAPActionData &Action, const QString &Patch)
{
    FAccount->LoadFolders();
    TMailFolder *source = FAccount->FindFolder(qint64(Action.FolderId));
    if (!source)
        return;
    const qint64 targetId = Action.Arg2.toLongLong();
    TMailFolder *target = FAccount->FindFolder(targetId);
    if (!target)
        return;
    setCaption(source->Path() + source->Name());
    if (Patch.isEmpty()) {
        MailLog(QStringLiteral("MoveMessages From ") + source->Name() + QStringLiteral(" To ") + target->Name());
        SetStatus(QStringLiteral("Moving messages..."));
    } else {
        MailLog(QStringLiteral("ChangeFlagsAndMoveMessages ") + Action.Arg1 + QStringLiteral(" To ") + target->Name());
        SetStatus(QStringLiteral("Change flags..."));
    }
    FItemsDone = 0;
    FItemsTotal = 1;
    const QString remoteTarget = RemoteFolderId(targetId);
    TSyncInfoList rows(FDBConn.get(), stExchange);
    rows.Load(FidAccount, Action.FolderId);
    const bool readPatch = Patch.startsWith(QLatin1String("{\"isRead\":")) && Patch.size() <= 18;
    for (const qint64 id : idList(Action.Arg1)) {
        const int index = rows.IndexOfSyncInfo(id, true);
        if (index < 0)
            continue;
        TSyncInfo *row = rows.Get(index);
        if (!Patch.isEmpty()) {
            bool send = true;
            if (readPatch) {
                // The caller changed the local copy already; a server copy in that state needs no patch.
                const int unread =
                    FDBConn->ReadFieldAsInteger(QStringLiteral("select Unread from MessageView where idMessage=:P0"), id);
                if ((Patch.contains(QLatin1String("true")) && unread == 0) ||
                    (Patch.contains(QLatin1String("false")) && unread == 1))
                    send = false;
            }
            if (send)
                FCom->PatchMessage(row->IDStr(), Patch);
        }
        if (remoteTarget.isEmpty())
            continue;
        // The server gives the moved copy a new id; the row follows it into the target folder.
        const QString moved = FCom->MoveMessageById(row->IDStr(), remoteTarget);
        if (moved.isEmpty())
            continue;
        row->SetIDStr(moved);
        row->SetidRecord(TextHashID(moved));
        row->Store(qint32(targetId));
        if (Cancelled())
            break;
    }
    FItemsDone = 1;
    MailLog(Patch.isEmpty() ? QStringLiteral("MoveMessagess end") : QStringLiteral("ChangeFlagsAndMoveMessages end"));
}

void TExchangeThread::LoadMessageBody(const TIMAPActionData &Action, const QString &RemoteId)
{
    FAccount->LoadFolders();
    TMailFolder *folder = FAccount->FindFolder(qint64(Action.FolderId));
    if (!folder)
        return;
    setCaption(folder->Path() + folder->Name());
    SetStatus(LangText(8670));
    const qint64 id = Action.Arg1.toLongLong();
    const QString remote = RemoteId.isEmpty() ? RemoteMessageId(id) : RemoteId;
    if (remote.isEmpty())
        return;
    TMessageList messages(FDBConn.get());
    messages.Load(QString::number(id));
    if (messages.Count() == 0)
        return;
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    FCom->LoadMessageSource(remote, buffer);
    TMessage *message = messages.Get(0);
    message->SetSourceText(buffer.data());
    message->Store(false, true, true);
    TMailEvents::Instance().PostMessageChanged(id);
    if (MailServices::NotifyMessageWindowChanged)
        MailServices::NotifyMessageWindowChanged(id);
    MailLog(QStringLiteral("LoadMessageBody end"));
}

void TExchangeThread::RenameFolder(const TIMAPActionData &Action)
{
    FAccount->LoadFolders();
    TMailFolder *folder = FAccount->FindFolder(qint64(Action.FolderId));
    if (!folder)
        return;
    const bool move = !Action.Arg1.isEmpty();
    if (move) {
        const qint64 previous = Action.Arg3.toLongLong();
        if (previous > 0)
            folder->SetidParent(previous);
        MailLog(QStringLiteral("Move \"") + folder->Path() + folder->Name() + QStringLiteral("\" to \"") + Action.Arg1 +
                u'"');
    } else {
        MailLog(QStringLiteral("Rename \"") + folder->Path() + folder->Name() + QStringLiteral("\" to \"") +
                Action.Arg2 + u'"');
    }
    SetStatus(QStringLiteral("Rename..."));
    FItemsDone = 0;
    FItemsTotal = 1;
    TSyncInfoList rows(FDBConn.get(), stExchange);
    rows.Load(FidAccount, 0);
    const int index = rows.IndexOfSyncInfo(folder->idItem(), true);
    if (index < 0)
        return;
    TOCMailFolder *remote = FCom->LoadMailFolder(rows.Get(index)->IDStr());
    if (!remote)
        return;
    if (move) {
        const qint64 parent = Action.Arg1.toLongLong();
        folder->SetidParent(parent);
        QString parentRemote;
        if (!rows.FindID(parent, parentRemote))
            return;
        FCom->MoveMailFolder(remote, parentRemote);
    } else {
        folder->SetName(Action.Arg2);
        FCom->RenameMailFolder(remote, folder->Name());
    }
    folder->Store(false);
    TSyncInfo *row = rows.Get(index);
    if (row->IDStr() != remote->Id) {
        row->SetIDStr(remote->Id);
        row->SetidRecord(TextHashID(remote->Id));
    }
    row->Store(0);
    TMailEvents::Instance().PostListReload(FidAccount);
    MailLog(QStringLiteral("Rename end"));
}

void TExchangeThread::AppendMessage(const TIMAPActionData &Action)
{
    FAccount->LoadFolders();
    TMailFolder *folder = FAccount->FindFolder(qint64(Action.FolderId));
    if (!folder)
        return;
    setCaption(folder->Path() + folder->Name());
    MailLog(QStringLiteral("AppendMessage To ") + folder->Name());
    FItemsDone = 0;
    const QString remoteFolder = RemoteFolderId(Action.FolderId);
    if (remoteFolder.isEmpty()) {
        MailLog(QStringLiteral("AppendMessage no server folder"));
        return;
    }
    TSyncInfoList rows(FDBConn.get(), stExchange);
    rows.Load(FidAccount, Action.FolderId);
    TMessageList messages(FDBConn.get());
    messages.Load(Action.Arg1);
    FItemsTotal = std::max(1, messages.Count());
    for (int i = 0; i < messages.Count(); ++i) {
        TMessage *message = messages.Get(i);
        ++FItemsDone;
        SetStatus(QStringLiteral("Append message %1...").arg(FItemsDone.load()));
        if (!message->FullLoaded())
            continue;
        MailLog(QStringLiteral("AppendMsg ") + QString::number(message->idItem()));
        // The new copy is uploaded and filed first; the old one goes only once the new one is in
        // place, so a failed upload never costs the server copy.
        QBuffer mime;
        mime.setData(message->SourceFull());
        mime.open(QIODevice::ReadOnly);
        TOCMailMessage *uploaded = FCom->UploadMIMEMessage(mime, false);
        if (!uploaded)
            throw Exception(QStringLiteral("Upload failed"));
        try {
            // The server files an upload in the mailbox's default folder.
            if (uploaded->ParentFolderId != remoteFolder)
                FCom->MoveMailMessage(uploaded, remoteFolder);
        } catch (const Exception &) {
            try {
                FCom->DeleteMessageById(uploaded->Id, false);
            } catch (const Exception &e) {
                MailLog(e.message());
            }
            throw;
        }
        MailLog(QStringLiteral("Set New ") + QString::number(message->idItem()) + u'=' + uploaded->Id);
        int index = rows.IndexOfSyncInfo(message->idItem(), true);
        QString previous;
        if (index < 0) {
            index = rows.Add(TextHashID(uploaded->Id), message->idItem(), 0, uploaded->Id, QString());
        } else {
            previous = rows.Get(index)->IDStr();
            rows.Get(index)->SetIDStr(uploaded->Id);
            rows.Get(index)->SetidRecord(TextHashID(uploaded->Id));
        }
        rows.Get(index)->Store(Action.FolderId);
        if (!previous.isEmpty() && previous != uploaded->Id) {
            try {
                FCom->DeleteMessageById(previous, false);
            } catch (const Exception &e) {
                MailLog(e.message());
            }
        }
        MailLog(QStringLiteral("AppendMsg OK"));
        FCom->DeleteMailMessage(uploaded, true);
        if (Cancelled())
            break;
    }
    MailLog(QStringLiteral("AppendMessage end"));
}
