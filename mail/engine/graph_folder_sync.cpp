// The hosted-mailbox worker's folder synchronisation and new-message intake.
//
// The folder row keeps the delta token of the folder's last complete run (its second id), so a
// later run asks the server only for what changed since. The token is stored last: a run that
// fails or is cancelled repeats the same delta query next time.
//
// Order of commits: a new message is committed first and its row right after it; the server copy
// is moved or deleted only after both (spam, rule delete, rule move). A failure in between leaves
// a local message without a row, which the next full listing links again by date, Message-ID and
// sender instead of storing it twice.
#include "mail/engine/graph_worker.h"

#include "app/core/ansi.h"
#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/digests.h"
#include "db/db_connection.h"
#include "items/core/item_types.h"
#include "items/core/sync_info.h"
#include "mail/engine/mail_engine.h"
#include "mail/engine/mail_log.h"
#include "mail/engine/new_mail.h"
#include "mail/engine/outlook_com.h"
#include "mail/engine/outlook_records.h"
#include "mail/mime/message.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_events.h"
#include "mail/model/mail_lookups.h"
#include "mail/model/mail_rules.h"
#include "mail/model/mail_services.h"
#include "mail/model/mail_utils.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/model/spam_filter.h"

#include <QBuffer>
#include <QSet>

#include <cmath>
#include <thread>

namespace {

constexpr float SpamScore = 0.98f;
constexpr qint64 WholeLimit = 1048576;
constexpr unsigned FlagMask = (1u << mfSeen) | (1u << mfFlagged);

bool isSyncedMode(int Mode)
{
    return Mode == 1 || Mode == 2 || Mode == 4;
}

// Whole minutes, to the nearest minute.
qint64 minuteOf(TDateTime Value)
{
    return qint64(std::llround(Value * qrvl::MinutesPerDay));
}

// The start of the day 30 days before today: newer messages of a mode-4 folder come whole.
TDateTime recentLimit()
{
    return std::floor(NowDateTime()) - 30;
}

QByteArray sourceOf(TOutlookCom &Com, const QString &Id)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    Com.LoadMessageSource(Id, buffer);
    return buffer.data();
}

} // namespace

unsigned GraphMessageFlags(const TOCMailMessage &Message)
{
    unsigned flags = 0;
    if (Message.IsRead())
        flags |= 1u << mfSeen;
    if (Message.FlagStatus == 2)
        flags |= 1u << mfFlagged;
    return flags;
}

TDateTime GraphMessageDate(const TOCMailMessage &Message)
{
    for (const QString &line : Message.InternetMessageHeaders)
        if (line.startsWith(QLatin1String("Date: "))) {
            const TDateTime date = InternetDateToLocal(line.mid(6));
            if (date != 0)
                return date;
            break;
        }
    return Message.CreatedDateTime;
}

void TExchangeThread::installRuleCallbacks()
{
    // The row of a message stored in this run may not be committed yet: the run's rows come first.
    const auto remote = [this](TMessage *Message) {
        const int index = FSyncInfo ? FSyncInfo->IndexOfSyncInfo(Message->idItem(), true) : -1;
        return index >= 0 ? FSyncInfo->Get(index)->IDStr() : RemoteMessageId(Message->idItem());
    };
    const auto patch = [this, remote](const char *Name, const QString &Body) {
        return [this, remote, Name, Body](TMessage *Message) {
            MailLog(QLatin1String(Name) + QString::number(Message->idItem()));
            const QString id = remote(Message);
            if (!id.isEmpty())
                FCom->PatchMessage(id, Body);
        };
    };
    FRules->OnFlagMessage =
        patch("OnFlagMessage ", QStringLiteral("{\"flag\":{\"flagStatus\":\"flagged\"}}"));
    FRules->OnMarkRead = patch("OnMarkRead ", QStringLiteral("{\"isRead\":true}"));
    FRules->OnMarkUnRead = patch("OnMarkUnRead ", QStringLiteral("{\"isRead\":false}"));
    FRules->OnTagMessage = [](TMessage *Message) {
        // Tags stay local.
        MailLog(QStringLiteral("OnTagMessage ") + QString::number(Message->idItem()));
    };
    FRules->OnCopyMessage = [this, remote](TMessage *Message, qint32, qint32 ToFolder) {
        MailLog(QStringLiteral("OnCopyMessage ") + QString::number(Message->idItem()) +
                QStringLiteral(" to folder ") + QString::number(ToFolder));
        const QString id = remote(Message), target = RemoteFolderId(ToFolder);
        if (!id.isEmpty() && !target.isEmpty())
            FCom->CopyMessage(id, target);
        TMailEvents::Instance().PostFolderChanged(0, ToFolder);
    };
    FRules->OnLoadMessage = [this, remote](TMessage *Message) {
        MailLog(QStringLiteral("OnLoadMessage ") + QString::number(Message->idItem()));
        if (Message->FullLoaded())
            return;
        const QString id = remote(Message);
        if (!id.isEmpty())
            Message->SetSourceText(sourceOf(*FCom, id));
    };
    FRules->OnForwardMessage = [this](TMessage *Message, const QString &Text) {
        RuleForwardMessage(Message, Text);
    };
}

void TExchangeThread::SyncFolder(const TIMAPActionData &Action)
{
    FAction = Action;
    FAccount->LoadFolders();
    const qint32 idFolder = Action.FolderId;
    TMailFolder *folder = FAccount->FindFolder(qint64(idFolder));
    if (!folder)
        return;
    MailLog(QStringLiteral("SyncFolder ") + folder->Name());
    setCaption(folder->Name());
    SetStatus(LangText(8669));
    FItemsDone = 0;
    FItemsTotal = 1;
    FPhase = 0;
    FPhases = 4;
    TMessageList messages(FDBConn.get());
    TMailRuleList rules(FDBConn.get());
    // Whatever way the run ends, nothing of it outlives it.
    struct TRunEnd
    {
        TExchangeThread *Thread;
        ~TRunEnd()
        {
            Thread->FPhases = 0;
            Thread->FMessages = nullptr;
            Thread->FRules = nullptr;
            Thread->FSyncInfo.reset();
            if (Thread->FCom) {
                Thread->FCom->OnMessageLoaded = nullptr;
                Thread->FCom->ClearMailMessages();
            }
        }
    } runEnd{this};
    const bool sendAfter = idFolder != 0 && idFolder == FAccount->GetSpecialFolders(mftOutbox) &&
                           Action.Arg3 == QLatin1String("1");
    const auto startSend = [&] {
        if (sendAfter) {
            MailLog(QStringLiteral("SendAfterSync"));
            StartMailThread(*FAccount, 1, false);
        }
    };

    FSyncInfo = std::make_unique<TSyncInfoList>(FDBConn.get(), stExchange);
    FSyncInfo->Load(FidAccount, 0);
    const int folderRow = FSyncInfo->IndexOfSyncInfo(qint64(idFolder), true);
    if (folderRow < 0) {
        // An Outbox the server has no folder for still sends: the send run was asked for through
        // this sync, and nothing else would start it.
        startSend();
        return;
    }
    const QString remoteFolder = FSyncInfo->Get(folderRow)->IDStr();
    TOCMailFolder *server = FCom->LoadMailFolder(remoteFolder);
    if (!server) {
        startSend();
        return;
    }
    const qint32 totalItems = server->TotalItemCount;
    if (Cancelled())
        return;
    QString token = FSyncInfo->Get(folderRow)->ID2Str();

    FSyncInfo->Load(FidAccount, idFolder);
    if (FSyncInfo->Count() == 0)
        token.clear();
    FFolderSyncType = folder->SyncType();
    FNewRows = 0;
    MailLog(QStringLiteral("SyncInfo.Count ") + QString::number(FSyncInfo->Count()));
    messages.LoadFromFolder(idFolder, false);
    messages.OnNewMessage = [](TMessage *Message) { NewMail().AddMessage(*Message); };
    FMessages = &messages;
    MailLog(QStringLiteral("Messages.Count ") + QString::number(messages.Count()));
    if (Cancelled())
        return;
    FRules = &rules;
    installRuleCallbacks();
    rules.LoadEnabled();
    rules.LoadCondActions();

    bool firstImport = false;
    if (totalItems != 0) {
        MailLog(QStringLiteral("Delta ") + token);
        if (!token.isEmpty()) {
            try {
                token = FCom->LoadMessagesDelta(remoteFolder, token, false, false);
            } catch (const Exception &e) {
                // The server no longer knows the token: a new delta query over the whole folder.
                MailLog(e.message());
                token = FCom->LoadMessagesDelta(remoteFolder, QString(), false, false);
            }
        } else {
            if (messages.Count() == 0 && isSyncedMode(FFolderSyncType)) {
                firstImport = true;
                FCom->OnMessageLoaded = [this](TOutlookCom &, TOCMailMessage *Record, int) {
                    GraphMessageLoaded(Record);
                };
            }
            FCom->LoadMessages(remoteFolder, false, false);
        }
        MailLog(QStringLiteral("MailMessagesCount ") + QString::number(FCom->MailMessageCount()));
        if (Cancelled())
            return;
    }

    if (!firstImport) {
        const int listed = FCom->MailMessageCount();
        FItemsTotal = std::max(1, listed + FSyncInfo->Count());
        QHash<qint64, int> messageIndex;
        for (int i = 0; i < messages.Count(); ++i)
            messageIndex.insert(messages.Get(i)->idItem(), i);
        QSet<QString> known;
        QStringList localDeletes;
        bool inTransaction = false;
        const auto startTransaction = [&] {
            if (!inTransaction) {
                FDBConn->StartTransaction(1);
                inTransaction = true;
            }
        };
        try {
            for (int i = 0; i < listed; ++i) {
                TOCMailMessage *record = FCom->GetMailMessage(i);
                MailLog(QStringLiteral("ID ") + record->Id + QStringLiteral("  ") +
                        record->InternetMessageId);
                const int index = FSyncInfo->IndexOfSyncInfo(TextHashID(record->Id), false);
                if (index >= 0 && FSyncInfo->Get(index)->IDStr() == record->Id) {
                    TSyncInfo *row = FSyncInfo->Get(index);
                    if (record->Removed) {
                        const auto local = messageIndex.constFind(row->idLocalRecord());
                        if (local != messageIndex.cend()) {
                            MailLog(QStringLiteral("Deleted ID=") + record->Id + u' ' +
                                    QString::number(row->idLocalRecord()));
                            localDeletes.append(QString::number(row->idLocalRecord()));
                            messages.Get(*local)->SetTag(-1);
                        }
                        startTransaction();
                        FSyncInfo->Delete(index, true);
                    } else {
                        known.insert(record->Id);
                        row->PRecord = record;
                    }
                }
                ++FItemsDone;
                if (Cancelled()) {
                    if (inTransaction)
                        FDBConn->RollbackTransaction(1);
                    return;
                }
            }
            for (int i = FSyncInfo->Count() - 1; i >= 0; --i) {
                TSyncInfo *row = FSyncInfo->Get(i);
                const auto local = messageIndex.constFind(row->idLocalRecord());
                if (local != messageIndex.cend()) {
                    messages.Get(*local)->SetTag(reinterpret_cast<qintptr>(row));
                } else {
                    // Deleted here: the server copy goes too.
                    MailLog(QStringLiteral("Deleted id=") + QString::number(row->idLocalRecord()) + u' ' +
                            row->IDStr());
                    try {
                        FCom->DeleteMessageById(row->IDStr(), false);
                    } catch (const Exception &e) {
                        MailLog(e.message());
                    }
                    startTransaction();
                    FSyncInfo->Delete(i, true);
                }
                ++FItemsDone;
                if (Cancelled()) {
                    if (inTransaction)
                        FDBConn->RollbackTransaction(1);
                    return;
                }
            }
            if (inTransaction)
                FDBConn->CommitTransaction(1);
        } catch (...) {
            if (inTransaction)
                FDBConn->RollbackTransaction(1);
            throw;
        }
        if (!localDeletes.isEmpty()) {
            DeleteLocalMessages(*FDBConn, messages, localDeletes, idFolder);
            NewMail().RemoveMessages(localDeletes.join(u','));
        }
        if (Cancelled())
            return;

        // Known messages: the server's read and flagged states win.
        NextPhase(messages.Count());
        bool unmapped = false;
        bool unreadChanged = false;
        if (isSyncedMode(FFolderSyncType)) {
            for (int i = messages.Count() - 1; i >= 0; --i) {
                TMessage *message = messages.Get(i);
                if (message->Tag() == 0) {
                    unmapped = true;
                } else {
                    auto *row = reinterpret_cast<TSyncInfo *>(message->Tag());
                    if (auto *record = static_cast<TOCMailMessage *>(row->PRecord)) {
                        const unsigned flags = GraphMessageFlags(*record);
                        if ((message->Flags() & FlagMask) != flags) {
                            const bool wasUnread = message->Unread();
                            message->SetFlags((message->Flags() & ~FlagMask) | flags);
                            MailLog(QStringLiteral("Flags ") + QString::number(message->idItem()) + u' ' +
                                    QString::number(flags));
                            message->Store(false);
                            if (wasUnread && !message->Unread())
                                NewMail().RemoveMessages(QString::number(message->idItem()));
                            unreadChanged = unreadChanged || wasUnread != message->Unread();
                            TMailEvents::Instance().PostFolderChanged(0, idFolder);
                        }
                    }
                    if (FFolderSyncType == 2 && !message->FullLoaded()) {
                        message->SetSourceText(sourceOf(*FCom, row->IDStr()));
                        message->Store(false, true, true);
                        TMailEvents::Instance().PostFolderChanged(0, idFolder);
                        if (MailServices::NotifyMessageWindowChanged)
                            MailServices::NotifyMessageWindowChanged(message->idItem());
                    }
                    messages.Delete(i);
                }
                std::this_thread::yield();
                if (Cancelled())
                    return;
                ++FItemsDone;
            }
        }
        if (unreadChanged)
            TMailEvents::Instance().PostUnreadChanged();

        // New server messages.
        std::vector<TOCMailMessage *> fresh;
        for (int i = 0; i < listed; ++i) {
            TOCMailMessage *record = FCom->GetMailMessage(i);
            if (!record->Removed && !known.contains(record->Id))
                fresh.push_back(record);
        }
        NextPhase(int(fresh.size()));
        const bool isInbox = idFolder == FAccount->GetSpecialFolders(mftInbox);
        std::vector<TOCMailMessage *> whole;
        if (unmapped || FFolderSyncType == 0 || FFolderSyncType == 1 || FFolderSyncType == 4) {
            for (TOCMailMessage *record : fresh) {
                std::this_thread::yield();
                if (Cancelled())
                    return;
                const int local = FindLocalMessage(record);
                if (local >= 0) {
                    // The same mail stored without a row: it gets one instead of a duplicate.
                    TMessage *message = messages.Get(local);
                    TSyncInfo *row = nullptr;
                    if (message->Tag() > 0) {
                        row = reinterpret_cast<TSyncInfo *>(message->Tag());
                        row->SetidRecord(TextHashID(record->Id));
                        row->SetIDStr(record->Id);
                    } else {
                        row = FSyncInfo->Get(FSyncInfo->Add(TextHashID(record->Id), message->idItem(), 0,
                                                            record->Id, QString()));
                    }
                    try {
                        row->Store(0);
                    } catch (const Exception &e) {
                        MailLog(e.message());
                    }
                    messages.Delete(local);
                    ++FItemsDone;
                    continue;
                }
                if (FFolderSyncType == 2) {
                    whole.push_back(record);
                    continue;
                }
                if (FFolderSyncType != 1 && FFolderSyncType != 4)
                    continue;
                if (FAccount->SpamFilter() && record->Size < WholeLimit && isInbox && !record->IsRead())
                    StoreNewMessage(record, true, false);
                else if (FFolderSyncType == 4 &&
                         (!record->IsRead() || GraphMessageDate(*record) >= recentLimit()))
                    StoreNewMessage(record, true, false);
                else
                    StoreNewMessage(record, false, false);
            }
        } else if (FFolderSyncType == 2) {
            whole = fresh;
        }
        // A mode-2 folder stores every new message whole, also in a delta run that lists nothing
        // it knew already (the listing's token advances past them).
        NextPhase(int(whole.size()));
        for (TOCMailMessage *record : whole) {
            std::this_thread::yield();
            if (Cancelled())
                return;
            StoreNewMessage(record, true, false);
        }

        // Stored messages the server does not have: whole ones are uploaded, header-only ones go.
        if (unmapped && messages.Count() > 0) {
            QStringList headerOnly, upload;
            for (int i = messages.Count() - 1; i >= 0; --i) {
                TMessage *message = messages.Get(i);
                if (message->Tag() != 0)
                    messages.Delete(i);
                else if (!message->FullLoaded()) {
                    headerOnly.append(QString::number(message->idItem()));
                    messages.Delete(i);
                }
            }
            if (!headerOnly.isEmpty()) {
                MailLog(QStringLiteral("Delete local ") + headerOnly.join(u','));
                FDBConn->ExecSQLBatch(1, QStringLiteral("delete from MessageView where idMessage=:P0"),
                                      headerOnly.join(u','), false);
                TMailEvents::Instance().PostFolderChanged(0, idFolder);
            }
            for (int i = 0; i < messages.Count(); ++i)
                upload.append(QString::number(messages.Get(i)->idItem()));
            if (!upload.isEmpty()) {
                MailLog(QStringLiteral("Store new msg ") + upload.join(u','));
                Manager().AddAction(iaAppend, idFolder, upload.join(u','));
            }
        }
        FItemsDone = FItemsTotal.load();
    }

    FCom->OnMessageLoaded = nullptr;
    FCom->ClearMailMessages();
    FPhases = 0;
    if (token.isEmpty() && FSyncInfo->Count() - FNewRows > 0) {
        token = FCom->LoadMessagesDelta(remoteFolder, QString(), false, true);
        FCom->ClearMailMessages();
    }
    MailLog(QStringLiteral("Delta ") + token);
    TSyncInfoList folderRows(FDBConn.get(), stExchange);
    folderRows.Load(FidAccount, 0);
    const int index = folderRows.IndexOfSyncInfo(qint64(idFolder), true);
    if (index >= 0) {
        TSyncInfo *row = folderRows.Get(index);
        // The folder id stays as it is; only the token beside it changes.
        row->SetID2Str(token);
        row->Store(0);
    }
    startSend();
    MailLog(QStringLiteral("SyncFolder end"));
}

void TExchangeThread::GraphMessageLoaded(TOCMailMessage *Record)
{
    const bool isInbox = FAction.FolderId == FAccount->GetSpecialFolders(mftInbox);
    const bool spamCase = FAccount->SpamFilter() && Record->Size < WholeLimit && isInbox && !Record->IsRead();
    const bool recentCase =
        FFolderSyncType == 4 && (!Record->IsRead() || GraphMessageDate(*Record) >= recentLimit());
    if (FFolderSyncType == 2 || spamCase || recentCase)
        StoreNewMessage(Record, FFolderSyncType == 2 || spamCase, true);
    else
        StoreNewMessage(Record, false, false);
}

int TExchangeThread::FindLocalMessage(TOCMailMessage *Record)
{
    if (!FMessages || FMessages->Count() == 0)
        return -1;
    const qint64 minute = minuteOf(GraphMessageDate(*Record));
    const QString id = StripAngleBrackets(Record->InternetMessageId);
    const QString from = Record->From.Address;
    for (int i = 0; i < FMessages->Count(); ++i) {
        TMessage *m = FMessages->Get(i);
        if (minuteOf(m->Created()) == minute && m->MessageID() == id &&
            m->FromAddress().compare(from, Qt::CaseInsensitive) == 0)
            return i;
    }
    MailLog(QStringLiteral("M  ") + QString::number(GraphMessageDate(*Record), 'f', 6) +
            QStringLiteral("  ") + id + QStringLiteral("  ") + Record->Subject + QStringLiteral("  ") + from);
    for (int i = 0; i < FMessages->Count(); ++i) {
        TMessage *m = FMessages->Get(i);
        MailLog(QStringLiteral("M") + QString::number(i) + u' ' + QString::number(m->Created(), 'f', 6) +
                QStringLiteral("  ") + m->MessageID() + QStringLiteral("  ") + m->Subject() +
                QStringLiteral("  ") + m->FromAddress());
    }
    return -1;
}

void TExchangeThread::moveServerCopy(TOCMailMessage *Record, qint32 LocalFolder, qint64 MessageId)
{
    const QString target = RemoteFolderId(LocalFolder);
    const int index = FSyncInfo->IndexOfSyncInfo(MessageId, true);
    TSyncInfo *row = index >= 0 ? FSyncInfo->Get(index) : nullptr;
    if (target.isEmpty()) {
        // No server folder to move to: the row keeps the server copy from coming back as new.
        if (row)
            row->Store(0);
        return;
    }
    FCom->MoveMailMessage(Record, target);
    if (row) {
        row->SetIDStr(Record->Id);
        row->SetidRecord(TextHashID(Record->Id));
        row->Store(LocalFolder);
    }
}

void TExchangeThread::StoreNewMessage(TOCMailMessage *Record, bool LoadFull, bool LoadLater)
{
    if (Cancelled())
        return;
    const qint32 idFolder = FAction.FolderId;
    TMessage &message = *FMessages->AddNew();
    struct TRemove
    {
        TMessageList *List;
        ~TRemove() { List->Delete(List->Count() - 1); }
    } remove{FMessages};
    SetStatus(LangText(6034).replace(QStringLiteral("%d"), QString::number(FItemsDone + 1)));
    message.SetidFolder(idFolder);
    message.SetidAccount(FidAccount);
    if (LoadFull || Record->Size == 0) {
        message.SetSourceText(sourceOf(*FCom, Record->Id));
        LoadLater = false;
    } else {
        const QString headers = QStringLiteral("From: ") + Record->From.Text() + QStringLiteral("\r\nTo: ") +
                                Record->ToRecipients.EMailAddresses() + QStringLiteral("\r\nSubject: ") +
                                Record->Subject + QStringLiteral("\r\nMessage-Id: ") +
                                Record->InternetMessageId;
        message.SetSourceText(ToAnsi(headers));
        message.SetReceived(Record->ReceivedDateTime);
        message.SetSent(Record->SentDateTime);
        message.SetCreated(GraphMessageDate(*Record));
        message.SetSize(qint32(std::min<qint64>(Record->Size, std::numeric_limits<qint32>::max())));
    }
    message.SetFlags((message.Flags() & ~FlagMask) | GraphMessageFlags(*Record));
    const int rowIndex = FSyncInfo->Add(TextHashID(Record->Id), message.idItem(), 0, Record->Id, QString());
    ++FNewRows;
    TSyncInfo *row = FSyncInfo->Get(rowIndex);
    if (DoNotNotify())
        message.SetDoNotNotify(true);
    const auto storeMessage = [&] {
        message.Store(false, true, true);
        row->SetidLocalRecord(message.idItem());
    };
    const auto storeRow = [&] {
        row->SetidLocalRecord(message.idItem());
        row->Store(0);
    };

    TMailAccount &account = *FAccount;
    const bool isInbox = idFolder == account.GetSpecialFolders(mftInbox);
    bool ruled = false, isSpam = false;
    if (isInbox)
        ruled = FRules->ProcessMessage(message, false, false);
    if (!ruled && isInbox && message.Unread() && account.SpamFilter() && message.FullLoaded()) {
        const bool excluded =
            Settings::SpamFilter.ExclContacts && IsAddressInContacts(*FDBConn, message.FromAddress());
        if (!excluded && SpamFilterInstance()->Score(message) >= SpamScore) {
            MailLog(QStringLiteral("Spam ") + QString::number(message.idItem()));
            isSpam = true;
            if (account.GetSpecialFolders(mftSpam) == 0) {
                account.CreateSpamFolder();
                TMailEvents::Instance().PostListReload(0);
            }
            const qint32 spam = account.GetSpecialFolders(mftSpam);
            message.SetidFolder(spam);
            message.SetUnread(!Settings::SpamFilter.MarkRead);
            storeMessage();
            if (Settings::SpamFilter.MarkRead) {
                Record->SetIsRead(true);
                Record->Save();
            }
            moveServerCopy(Record, spam, message.idItem());
        }
    }
    if (!ruled && !isSpam && isInbox)
        ruled = FRules->ProcessMessage(message, true, false);

    const auto queueLoad = [&] {
        if (LoadLater)
            Manager().AddAction(iaLoadMessageSync, idFolder, QString::number(message.idItem()), Record->Id);
    };
    if (ruled) {
        MailLog(QStringLiteral("Rule ") + QString::number(message.idItem()));
        if (message.Modified() && message.idFolder() == idFolder) {
            // A delete action leaves the message unstored: it goes, read, to Deleted Items on both
            // sides.
            const qint32 deleted = account.GetSpecialFolders(mftDeletedItems);
            message.SetidFolder(deleted);
            message.SetUnread(false);
            storeMessage();
            Record->SetIsRead(true);
            Record->Save();
            moveServerCopy(Record, deleted, message.idItem());
        } else {
            if (message.Modified())
                storeMessage();
            if (message.idFolder() == idFolder) {
                storeRow();
                queueLoad();
            } else if (AccountIdOfFolder(*FDBConn, message.idFolder()) == FidAccount) {
                moveServerCopy(Record, message.idFolder(), message.idItem());
            } else {
                // Filed in another account: the copy there is the one kept.
                FCom->DeleteMessageById(Record->Id, false);
            }
        }
    } else if (!isSpam) {
        storeMessage();
        storeRow();
        queueLoad();
    }
    const qint32 spamFolder = account.GetSpecialFolders(mftSpam);
    SpamFilterInstance()->AddMessage(message, &account,
                                     isSpam || (spamFolder != 0 && message.idFolder() == spamFolder));
    ++FItemsDone;
}
