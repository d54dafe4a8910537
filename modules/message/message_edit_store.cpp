// Building, storing and sending message 0: StoreMessage serves send, save, save as template and
// auto-save; SendClick wraps it with the checks before a message leaves and the follow-ups after.
//
// The HTML body lives in the browser engine and arrives by callback, so a store ends in a
// continuation tied to the window (a QPointer): a window closed meanwhile drops it. Inline pictures
// are handled on the source text read from the editor: each IMG src (and the body background) that
// is a data URI becomes a "cid:" part, the stored HTML names that part, and the editor keeps
// showing its own document. Pictures inserted from files are parts from the moment they are
// inserted, so a store never reads a file a body names (a quoted mail may name ~/.ssh/id_rsa): such
// an IMG loses the src attribute in the stored HTML.

#include "modules/message/message_edit_form.h"

#include "modules/mail/core/inline_content.h"
#include "modules/mail/core/message_images.h"
#include "modules/message/core/store_logic.h"
#include "modules/message/datetime_input_dialog.h"
#include "modules/message/inline_images.h"
#include "modules/pgp/pgp_keys_form.h"
#include "modules/message/subject_history_dialog.h"
#include "modules/message/tags_frame.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/core/program_folders.h"
#include "app/start/settings.h"
#include "app/utils/html_text.h"
#include "app/utils/text_utils.h"
#include "app/widgets/control_routines.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/item_types.h"
#include "mail/engine/mail_check.h"
#include "mail/engine/mail_engine.h"
#include "mail/mime/charsets.h"
#include "mail/mime/email_address.h"
#include "mail/mime/message_parts.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_events.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_identities.h"
#include "mail/model/mail_utils.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/pgp/pgp_keyring.h"
#include "mail/pgp/pgp_reader.h"
#include "mail/pgp/pgp_store.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/attachments_strip.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/html/web_browser.h"

#include <QBuffer>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>

namespace {

constexpr int txtStoreError = 80, txtStoreWarning = 81, txtStoreInformation = 83;
constexpr int txtStoreForwardHeader = 6027, txtStoreMissingAttachment = 6096, txtStoreEmptySubject = 6162,
              txtStoreNoRecipient = 6223, txtStoreSendLaterPrompt = 6239, txtStoreSendLaterCaption = 6241,
              txtStoreNoRecipientKey = 6246, txtStoreNoSigningKey = 6247;
const QLatin1StringView storeSilentForwardHeader("X-QRVL-SILENT-FORWARD");

// The text/html part of a body just built becomes the child of a new multipart/related part at
// index 1, which the inline parts join when the MIME form is rebuilt from the attachments.
void storeWrapHTMLInRelated(TIdMessage &Msg)
{
    TIdMessageParts &parts = Msg.MessageParts();
    if (parts.Count() != 2)
        return;
    auto *html = dynamic_cast<TIdText *>(parts[1]);
    if (!html)
        return;
    const QString type = html->ContentType(), transfer = html->ContentTransfer(), charset = html->CharSet;
    const QStringList body = html->Body();
    parts.Delete(1);
    TIdText *related = parts.Add<TIdText>();
    related->SetContentType(QStringLiteral("multipart/related"));
    related->ParentPart = -1;
    TIdText *text = parts.Add<TIdText>();
    text->SetContentType(type);
    text->SetContentTransfer(transfer);
    text->CharSet = charset;
    text->Body() = body;
    text->ParentPart = 1;
}

TMailIdentity *storeOwnIdentity(TMailAccount &Account)
{
    if (TMailIdentity *own = Account.Identities().FindIdentity(Account.idIdentity()))
        return own;
    return Account.DefIdentity();
}

} // namespace

void TMessageEditForm::StoreInlineImages(std::function<void(int Kept)> Done)
{
    if (FPlainText) {
        const int kept = PruneInlineParts(Attachments(), true, {});
        if (Done)
            Done(kept);
        return;
    }
    QPointer<TMessageEditForm> self(this);
    StoreInlineImagesOf(
        *GetHTMLEditor(), this,
        [self]() -> TAttachmentList * { return self ? &self->Attachments() : nullptr; },
        [Done](const QString &, int Kept, bool) {
            if (Done)
                Done(Kept);
        });
}

int TMessageEditForm::CountRecipientKeys(const QString &Addresses, QString &Missing)
{
    if (!FPGPKeyring || !FPGPKeys)
        return 0;
    TIdEMailAddressList list;
    list.SetEMailAddresses(Addresses);
    int found = 0;
    for (qsizetype i = 0; i < list.Count(); ++i) {
        const TIdEMailAddressItem *item = list[i];
        if (const TPGPKeyPart *key = PGPKeyForEncryption(*FPGPKeyring, *FPGPKeys, item->Address)) {
            FPGPRecipientKeyIDs.append(key->KeyID);
            ++found;
        } else {
            if (!Missing.isEmpty())
                Missing += QStringLiteral(", ");
            Missing += item->Text();
        }
    }
    return found;
}

namespace {

// The keys of a signed or encrypted send; false (after asking the user) when one is missing.
bool storeChooseKeys(TMessageEditForm &Form)
{
    Form.FPGPRecipientKeyIDs.clear();
    Form.FPGPSignerKeyID.clear();
    if (!Form.FEncrypt && !Form.FSign)
        return true;
    Form.FPGPKeys = std::make_shared<TPGPKeyList>(Form.FDB);
    Form.FPGPKeys->LoadAll();
    Form.FPGPKeyring = std::make_shared<TPGPKeyring>();
    Form.FPGPKeys->FillKeyring(*Form.FPGPKeyring);
    const auto refuse = [&Form](int Text, const QString &Arg, bool &Check) {
        QString text = LangText(Text);
        if (!Arg.isNull())
            text.replace(QLatin1StringView("%s"), Arg);
        if (Form.MessageBox(text, LangText(txtStoreWarning), MB_OKCANCEL | MB_ICONWARNING) == IDOK) {
            if (Form.ShowKeyManager)
                Form.ShowKeyManager();
            else
                ShowPGPKeyManager(Form.FDB);
        } else {
            Check = false;
        }
        return false;
    };
    if (Form.FEncrypt) {
        QString missing;
        int count = 0;
        int recipients = 0;
        for (TTagsFrame *field : {Form.ToTF, Form.CcTF, Form.BccTF}) {
            TIdEMailAddressList list;
            list.SetEMailAddresses(field->Text());
            recipients += int(list.Count());
            count += Form.CountRecipientKeys(field->Text(), missing);
        }
        if (count < recipients)
            return refuse(txtStoreNoRecipientKey, missing, Form.FEncrypt);
    }
    if (Form.FSign) {
        TIdEMailAddressItem from(Form.FromCB->currentText());
        const TPGPPublicKey *key = PGPKeyForSigning(*Form.FPGPKeyring, *Form.FPGPKeys, from.Address);
        if (!key)
            return refuse(txtStoreNoSigningKey, QString(), Form.FSign);
        Form.FPGPSignerKeyID = key->KeyID;
    }
    return true;
}

// The body and the attachments through the OpenPGP writer; false (after telling the user unless
// the passphrase was cancelled) when it failed.
bool storeWritePGP(TMessageEditForm &Form, TMessage &Message, const QString &BodyText)
{
    TPGPEvents events(&Form);
    const QStringList recipients = Form.FEncrypt ? Form.FPGPRecipientKeyIDs : QStringList();
    const QString signer = Form.FSign ? Form.FPGPSignerKeyID : QString();
    try {
        const QByteArray body =
            PGPWriteMessage(*Form.FPGPKeyring, events, BodyText.toUtf8(), recipients, signer);
        TAttachmentList &list = Form.Attachments();
        for (int i = 0; i < list.Count(); ++i) {
            TAttachment *attachment = list.Get(i);
            if (attachment->FileName().endsWith(QLatin1StringView(".pgp"), Qt::CaseInsensitive))
                continue;
            attachment->SetData(
                PGPWriteMessage(*Form.FPGPKeyring, events, AttachmentData(*attachment), recipients, signer));
            attachment->SetFileName(attachment->FileName() + QStringLiteral(".pgp"));
        }
        Message.SetCharSet(QStringLiteral("UTF-8"));
        Message.SetBodyText(QString::fromUtf8(body));
    } catch (const Exception &e) {
        if (e.message() != QLatin1StringView("Cancel"))
            Form.MessageBox(e.message(), LangText(txtStoreError), MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

} // namespace

void TMessageEditForm::StoreMessage(bool Send, bool CheckCharset, bool AsTemplate, bool AutoSave,
                                    std::function<void(bool Stored)> Done)
{
    if (AutoSaveTimer)
        AutoSaveTimer->stop();
    if (!FAccount || !Message()) { // no account to store into (a database without one)
        if (Done)
            Done(false);
        return;
    }
    const bool pgp = Send && (FEncrypt || FSign);
    if (pgp && !storeChooseKeys(*this)) {
        if (Done)
            Done(false);
        return;
    }
    QPointer<TMessageEditForm> self(this);
    // BodyModified: the HTML editor's flag before its source was read (reading clears it), given
    // back when the store fails so that the close query still asks.
    const auto finish = [self, Send, CheckCharset, AsTemplate, AutoSave, pgp,
                         Done](const QString &Html, int Kept, bool BodyModified) {
        if (!self)
            return;
        TMessageEditForm &form = *self;
        TMessage *message = form.Message();
        // A template stays as it is: what is sent or saved from it is a new draft.
        if (!AsTemplate && form.FIsTemplate) {
            TMessage *copy = form.FMessages->AddNew();
            copy->SetidAccount(form.FidAccount);
            copy->SetidFolder(form.FAccount->GetSpecialFolders(mftDrafts));
            copy->Msg().Priority = TIdMessagePriority(qBound(0, form.PriorityCB->currentIndex(), 4));
            QString charset = form.FMessages->Count() == 2 ? message->CharSet() : Settings::Mail.DefEncoding;
            copy->SetCharSet(charset.isEmpty() ? QStringLiteral("UTF-8") : charset);
            TAttachmentList &from = form.Attachments();
            for (int i = 0; i < from.Count(); ++i)
                AttachmentData(*from.Get(i)); // the stream carries only bytes in memory
            QBuffer stream;
            stream.open(QIODevice::ReadWrite);
            from.StoreToStream(stream);
            stream.seek(0);
            copy->Attachments().LoadFromStream(stream);
            std::vector<int> order{form.FMessages->Count() - 1};
            for (int i = 0; i < form.FMessages->Count() - 1; ++i)
                order.push_back(i);
            form.FMessages->Reorder(order);
            RemoveInlineAttachments(&form, &from);
            form.AttachmFrame->Load(copy, false, false);
            form.AttachmFilesFrame1->Load(copy, false, false);
            AddInlineAttachments(&form, &copy->Attachments());
            form.FIsTemplate = false;
            message = copy;
        }
        TIdMessage &msg = message->Msg();
        const QString from = form.FromCB->currentText();
        if (!form.FInReplyTo.isEmpty())
            msg.SetInReplyTo(form.FInReplyTo);
        if (!form.FReferences.isEmpty())
            msg.References = form.FReferences;
        msg.FromList().SetEMailAddresses(from);
        msg.Recipients().SetEMailAddresses(form.ToTF->Text());
        msg.CCList().SetEMailAddresses(form.CcTF->Text());
        msg.BccList().SetEMailAddresses(form.BccTF->Text());
        msg.Date = form.FSendAt != 0 ? form.FSendAt : NowDateTime();
        msg.Subject = form.Subject();
        if (msg.MsgId().isEmpty() || AsTemplate != form.FIsTemplate)
            msg.SetMsgId(ComposerStore::MessageIDFor(message->idItem(), from));

        QString bodyText;
        if (form.FPlainText) {
            bodyText = form.TextEd->toPlainText();
            if (CheckCharset && !CharSetCanEncode(message->CharSet(), bodyText))
                message->SetCharSet(QStringLiteral("UTF-8"));
            message->SetBodyText(bodyText);
        } else {
            if (CheckCharset && !CharSetCanEncode(message->CharSet(), ConvertHTMLToPlainText(Html)))
                message->SetCharSet(QStringLiteral("UTF-8"));
            bodyText = ComposerStore::CleanHTMLForStore(Html);
            message->SetBodyHTML(bodyText);
            if (Kept > 0)
                storeWrapHTMLInRelated(message->Msg());
        }
        msg.CharSet = message->CharSet();

        const qint32 folderBefore = message->idFolder();
        const qint32 drafts = form.FAccount->GetSpecialFolders(mftDrafts);
        TMessage *source =
            form.FMessages->Count() > 1 && form.FEditMode != memNew ? form.SourceMessage() : nullptr;
        if (AsTemplate && !form.FIsTemplate) {
            qint32 templates = form.FAccount->GetSpecialFolders(mftTemplates);
            if (templates == 0) {
                form.FAccount->CreateTemplatesFolder();
                templates = form.FAccount->GetSpecialFolders(mftTemplates);
                TMailEvents::Instance().PostListReload(form.FidAccount);
            }
            message->SetidFolder(templates);
        } else if (Send) {
            message->SetidAccount(form.FAccount->idAccount());
            message->SetidFolder(form.FAccount->GetSpecialFolders(mftOutbox));
            if (source)
                message->SetidParent(source->idItem());
        }
        if (CheckCharset)
            message->SetUnread(true);
        if (TMailIdentity *own = storeOwnIdentity(*form.FAccount); own && !own->Reply().isEmpty())
            msg.ReplyTo().SetEMailAddresses(own->Reply());
        else
            msg.ReplyTo().Clear();
        // The receipt request as the window shows it now (the From box or the item may have
        // changed it since the message was opened).
        if (form.FReadReceiptTo.trimmed().isEmpty())
            msg.ReceiptRecipient() = TIdEMailAddressItem();
        else
            msg.ReceiptRecipient().SetText(form.FReadReceiptTo);
        const auto fail = [&form, BodyModified, &Done] {
            if (!form.FPlainText)
                form.GetHTMLEditor()->SetModified(BodyModified);
            if (Done)
                Done(false);
        };
        if (pgp && !storeWritePGP(form, *message, bodyText)) {
            fail();
            return;
        }
        const bool storedBefore = message->IsStored();
        if (!AutoSave)
            form.FAutoSavedId = -1;
        else if (form.FAutoSavedId != -1 && !storedBefore)
            form.FAutoSavedId = message->idItem();
        if (form.FEditMode == memForwardByRule)
            msg.ExtraHeaders().SetValue(storeSilentForwardHeader, QStringLiteral("1"));
        message->SetModified(true);
        try {
            message->Store(false, true, false);
        } catch (const Exception &e) {
            form.MessageBox(e.message(), LangText(txtStoreError), MB_OK | MB_ICONERROR);
            fail();
            return;
        }
        if (form.FPlainText)
            form.TextEd->SetModified(false);
        else
            form.GetHTMLEditor()->SetModified(false);
        const qint32 folderAfter = message->idFolder();
        TMailEvents::Instance().PostFolderChanged(folderBefore, folderAfter);
        const QString id = QString::number(message->idItem());
        if (Send && storedBefore && folderBefore == drafts && drafts != 0) {
            QueueIMAPChangeFlags(*form.FAccount, drafts, id, QStringLiteral("\\Deleted"), true, false);
            QueueIMAPExpunge(*form.FAccount, drafts);
        }
        // A message to send goes out from the local Outbox; its Sent copy reaches the server after
        // it went, so the IMAP server need not be reachable to send.
        if (!Send && !message->FromInRecipients())
            QueueIMAPAppendMessage(*form.FAccount, folderAfter, message->idItem(), false);
        if (source && !ImagesBlockedFor(form.FDB, source->MessageID(), source->FromAddress()))
            AllowImagesForMessage(message->MessageID());
        if (!(AsTemplate && !Send)) {
            form.FModified = false;
            form.FSavedOnce = true;
        }
        if (form.AutoSaveTimer && Settings::Mail.AutoSaveAfter > 0)
            form.AutoSaveTimer->start(Settings::Mail.AutoSaveAfter * 60000);
        const qint64 stored = message->idItem();
        if (Done)
            Done(true);
        if (self)
            emit self->MessageStored(stored, Send);
    };
    if (FPlainText) {
        finish(QString(), PruneInlineParts(Attachments(), true, {}), false);
        return;
    }
    StoreInlineImagesOf(
        *GetHTMLEditor(), this,
        [self]() -> TAttachmentList * { return self ? &self->Attachments() : nullptr; },
        [finish](const QString &Html, int Kept, bool Modified) { finish(Html, Kept, Modified); }, true);
}

namespace {

// The follow-ups of a sent message: the source's status, collected addresses, the subject
// history and the send run.
void storeAfterSend(TMessageEditForm &Form, TMessage *Source, bool Later)
{
    if (Later)
        RestartSendLater();
    const QString subject = Form.Subject();
    if (Source) {
        const int status = ComposerStore::SourceStatusForSubject(subject);
        if (int(Source->Status()) != status) {
            // The message is in the Outbox already: a failure here is told and the send goes on.
            try {
                TWriteTransaction transaction(*Form.FDB, 1);
                // Only the ordinal (the low byte) changes; the bits above it (an invite handled, a
                // change the server has yet to hear of) belong to other work and stay.
                TSQL *sql = Form.FDB->PrepareWriteSQL(
                    1, QStringLiteral("update MessageView set Status=bin_or(bin_and(Status,32512),:P0),"
                                      "LastChanged=current_timestamp where idMessage=:P1"));
                sql->Params()[0].SetAsInteger(status);
                sql->Params()[1].SetAsInt64(Source->idItem());
                sql->ExecQuery();
                transaction.Commit();
                Source->SetStatus(TMessageStatus(status));
                Source->SetModified(false);
                TMailEvents::Instance().PostFolderChanged(0, Source->idFolder());
                if (TMailAccount *account = Form.FAccounts->FindAccount(Source->idAccount()))
                    QueueIMAPChangeFlags(*account, Source->idFolder(), QString::number(Source->idItem()),
                                         QStringLiteral("\\Answered"), true, false);
            } catch (const Exception &e) {
                Form.MessageBox(e.message(), LangText(txtStoreError), MB_OK | MB_ICONERROR);
            }
        }
    }
    if (Settings::Contacts.CollectEmails)
        Form.CollectAddresses();
    if (!Settings::Mail.DontSaveSubjects && !subject.trimmed().isEmpty() &&
        subject == MakeReplySubject(subject, true))
        PushHistoryItem(SubjectHistory, subject);
    if (Form.FSendAtOnce || Settings::Mail.SendImmediately)
        StartMailThread(*Form.FAccount, 1, false);
}

} // namespace

void TMessageEditForm::SendClick(bool SendLaterCommand)
{
    if (FSending)
        return;
    FSending = true;
    QPointer<TMessageEditForm> self(this);
    const auto stop = [self] {
        if (self)
            self->FSending = false;
    };
    for (TTagsFrame *field : {ToTF, CcTF, BccTF})
        field->Commit();
    if (ToTF->Text().trimmed().isEmpty() && CcTF->Text().trimmed().isEmpty() &&
        BccTF->Text().trimmed().isEmpty()) {
        MessageBox(LangText(txtStoreNoRecipient), LangText(txtStoreInformation), MB_OK | MB_ICONINFORMATION);
        stop();
        return;
    }
    for (TTagsFrame *field : {ToTF, CcTF, BccTF})
        if (!CheckAddresses(field->Text(), true)) {
            stop();
            return;
        }

    // The steps after the attachment check, once the body has been read where it must be.
    const auto send = [self, SendLaterCommand, stop] {
        if (!self)
            return;
        TMessageEditForm &form = *self;
        if (!form.FSendAtOnce && Settings::Mail.CheckForEmptySubject && form.Subject().trimmed().isEmpty() &&
            form.MessageBox(LangText(txtStoreEmptySubject), LangText(txtStoreWarning),
                            MB_YESNO | MB_ICONWARNING) != IDYES) {
            stop();
            return;
        }
        if (SendLaterCommand) {
            TMessage *message = form.Message();
            const TDateTime created = message ? message->Created() : 0;
            TDateTime when = ComposerStore::ProposeSendLaterTime(NowDateTime(), created);
            const QString prompt = LangText(txtStoreSendLaterPrompt);
            const QString caption = LangText(txtStoreSendLaterCaption);
            const bool chosen = form.AskSendTime ? form.AskSendTime(prompt, caption, when)
                                                 : AskDateTime(&form, prompt, caption, when);
            if (!chosen) {
                stop();
                return;
            }
            form.FSendAt = when;
        } else {
            form.FSendAt = 0;
        }
        TMessage *source = form.FEditMode != memNew ? form.SourceMessage() : nullptr;
        form.StoreMessage(true, true, false, false, [self, source, SendLaterCommand, stop](bool Stored) {
            if (!self)
                return;
            if (Stored) {
                storeAfterSend(*self, source, SendLaterCommand);
                stop();
                self->close();
                return;
            }
            stop();
        });
    };

    const bool checkAttachments = FQuickIdentity < 1 && Settings::Mail.CheckForMissingAttachments &&
                                  Attachments().RealAttachmentsCount() == 0;
    if (!checkAttachments) {
        send();
        return;
    }
    const auto check = [self, send, stop](const QString &Body, bool PlainText) {
        if (!self)
            return;
        ComposerStore::TAttachmentSearch search;
        search.Body = Body;
        search.PlainText = PlainText;
        search.Mode = int(self->FEditMode);
        search.Subject = self->Subject();
        search.ForwardLine =
            QStringLiteral("----- ") + LangText(txtStoreForwardHeader) + QStringLiteral(" -----");
        const QString text = ComposerStore::AttachmentSearchText(search);
        if (ComposerStore::FindAttachmentKeyword(text, Settings::MailAttachmentsKeywords) >= 0 &&
            self->MessageBox(LangText(txtStoreMissingAttachment), LangText(txtStoreWarning),
                             MB_YESNO | MB_ICONWARNING) != IDYES) {
            stop();
            return;
        }
        send();
    };
    if (FPlainText) {
        check(TextEd->toPlainText(), true);
        return;
    }
    TWebBrowser *editor = GetHTMLEditor();
    editor->WhenIdle([self, editor, check] {
        if (!self)
            return;
        const bool modified = editor->Modified();
        editor->Source([self, editor, modified, check](const QString &Html) {
            if (!self)
                return;
            editor->SetModified(modified); // reading is no save: the close query still asks
            check(Html, false);
        });
    });
}

void TMessageEditForm::FileSaveMIClick()
{
    StoreMessage(false, true, false, false);
}

void TMessageEditForm::FileSaveTemplateMIClick()
{
    QPointer<TMessageEditForm> self(this);
    StoreMessage(false, true, true, false, [self](bool Stored) {
        if (!Stored || !self)
            return;
        // A template store leaves the window's changes pending, but what the window shows was just
        // stored and the window goes: the close query has nothing to ask.
        self->FModified = false;
        QTimer::singleShot(0, self, [self] {
            if (self)
                self->close();
        });
    });
}

void TMessageEditForm::AutoSaveTimerTimer()
{
    if (FSending)
        return; // the send stores the message itself
    StoreMessage(false, true, false, true);
}
