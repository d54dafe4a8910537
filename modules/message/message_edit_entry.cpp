// The ways into the composer: the parameter text of its callers, the choice of account, identity
// and messages, and the item-window registry that keeps one window per stored message.

#include "modules/message/message_edit_form.h"

#include "modules/message/core/editor_params.h"
#include "modules/message/tags_frame.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/control_routines.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/attachments_strip.h"
#include "ui/common/main_window_services.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr int txtInformation = 83, txtNoOutbox = 6066;

// Shows the message box through the ComposerMessageBox() hook when one is set, with the same
// arguments, and falls back to ShowWindowMessageBox otherwise. Either way the caller gets the
// pressed button's result from the box that ran.
int entryMessageBox(QWidget *Owner, const QString &Text, const QString &Caption, unsigned Flags)
{
    if (ComposerMessageBox())
        return ComposerMessageBox()(Owner, Text, Caption, Flags);
    return ShowWindowMessageBox(Owner, Text, Caption, Flags);
}

} // namespace

// Index 0 of FMessages is the message being edited; LoadEditorMessages keeps it there. Null while
// the list is missing or empty, so callers must check.
TMessage *TMessageEditForm::Message() const
{
    return FMessages && FMessages->Count() > 0 ? FMessages->Get(0) : nullptr;
}

// Index 1 holds the message being answered or forwarded. A list with one entry or none gives null,
// which means a composer without a source.
TMessage *TMessageEditForm::SourceMessage() const
{
    return FMessages && FMessages->Count() > 1 ? FMessages->Get(1) : nullptr;
}

TAttachmentList &TMessageEditForm::Attachments()
{
    return AttachmFrame->GetAttachments();
}

// Fills FMessages, picks identity and account, then loads both attachment views. FQuickIdentity
// and FidAccount must be set before the call, since they are read here; FidAccount may come out
// changed.
void TMessageEditForm::LoadEditorMessages(qint64 idMessage, qint64 idSource)
{
    FMessages->Clear();
    if (idMessage != 0)
        FMessages->Load(QString::number(idMessage));
    // A message that is gone leaves the composer with a new one.
    if (FMessages->Count() == 0)
        idMessage = 0;
    // The source is loaded after the edited message, so with both present they already sit at
    // indexes 0 and 1.
    if (idSource != 0)
        FMessages->Load(QString::number(idSource));
    TMessage *source = idSource != 0 ? FMessages->Get(FMessages->Count() - 1) : nullptr;
    // If the source could not be loaded, the last entry may be the edited message itself.
    // Comparing ids keeps it from being taken for its own source.
    if (source && source->idItem() != idSource)
        source = nullptr;
    FAccounts->LoadAll();

    // A given identity is taken as it is and the caller's account stays, with no address lookup.
    if (FQuickIdentity > 0) {
        FidIdentity = FQuickIdentity;
        FModified = true;
    } else {
        // The identity the message was addressed to answers it.
        QString address;
        if (source)
            address = source->RecipientFull();
        else if (idMessage != 0)
            address = FMessages->Get(0)->FromFull();
        address = address.toLower();
        FidIdentity = 0;
        // The first account with a matching identity wins and replaces the caller's account too.
        // With no match, or an empty address, FidIdentity stays 0 and the caller's account goes on
        // to the check below.
        for (int i = 0; i < FAccounts->Count() && !address.isEmpty(); ++i) {
            const qint32 id = FAccounts->Get(i)->FindIdentityID(address);
            if (id > 0) {
                FidIdentity = id;
                FidAccount = FAccounts->Get(i)->idAccount();
                break;
            }
        }
        // The global folders, All Inboxes (2, never stored) and a deleted account cannot send.
        if (FidAccount <= 1 || !FAccounts->FindAccount(FidAccount))
            FidAccount = ReadDefaultMailAccountId(FDB);
    }
    // This can still be null when the default account is not in the list either, so the uses below
    // test it.
    FAccount = FAccounts->FindAccount(FidAccount);

    if (idMessage != 0) {
        const qint32 folder = FMessages->Get(0)->idFolder();
        // A folder id of 0 means none, so it is ruled out first; otherwise a message without a
        // folder would match an account without a templates folder.
        FIsTemplate = FAccount && folder != 0 && folder == FAccount->GetSpecialFolders(mftTemplates);
    } else {
        TMessage *message = FMessages->AddNew();
        message->SetidAccount(FidAccount);
        if (FAccount)
            message->SetidFolder(FAccount->GetSpecialFolders(mftDrafts));
        if (source)
            message->SetCharSet(source->CharSet());
        else
            message->SetCharSet(Settings::Mail.DefEncoding.isEmpty() ? QStringLiteral("UTF-8")
                                                                     : Settings::Mail.DefEncoding);
        // AddNew put the new message last. With a source loaded there are two entries and the
        // order is {1, 0}, which moves the new message to index 0 and the source to 1; alone, the
        // order is just {0}.
        std::vector<int> order{FMessages->Count() - 1};
        for (int i = 0; i + 1 < FMessages->Count(); ++i)
            order.push_back(i);
        FMessages->Reorder(order);
    }
    // Must follow the reordering, because Message() reads index 0.
    AttachmFrame->Load(Message(), false, false);
    AttachmFilesFrame1->Load(Message(), false, false);
}

// Does nothing unless the text parses as a mailto. The To field is then replaced even by an empty
// value, while the other fields change only when the mailto gives them one.
void TMessageEditForm::ApplyMailto(const QString &Tail, bool AllowAttachMessages)
{
    const ComposerParams::TMailto mailto = ComposerParams::ParseMailto(Tail);
    if (!mailto.Present)
        return;
    ToTF->SetText(mailto.To);
    if (!mailto.Cc.isEmpty())
        CcTF->SetText(mailto.Cc);
    if (!mailto.Bcc.isEmpty())
        BccTF->SetText(mailto.Bcc);
    if (!mailto.Subject.isEmpty())
        SetSubject(mailto.Subject);
    if (!mailto.Body.isEmpty()) {
        FBody = mailto.Body;
        FBodyIsHTML = false;
    }
    if (AllowAttachMessages)
        FAttachMessages = mailto.AttachMessages;
}

// Refuses, with a message to the user, only when the account is found, its InProtocol() is 1 and
// it has no Outbox folder. An unknown account passes, as LoadEditorMessages later falls back to
// the default one.
bool CanSendFromAccount(TDB *DB, QWidget *Owner, qint32 idAccount)
{
    TMailAccountList accounts(DB);
    accounts.Load(idAccount, true);
    const TMailAccount *account = accounts.FindAccount(idAccount);
    if (account && account->InProtocol() == 1 && account->GetSpecialFolders(mftOutbox) == 0) {
        entryMessageBox(Owner, LangText(txtNoOutbox), LangText(txtInformation), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    return true;
}

void ShowMessageEditor(TDB *DB, QWidget *Owner, qint32 idAccount, qint64 idMessage, qint64 idSource,
                       MessageEditMode Mode, const QString &Params, bool AllowAttachMessages)
{
    const ComposerParams::TQuickReply quick = ComposerParams::ParseQuickReply(Params);
    const bool isTemplate = Params == ComposerParams::TemplateFlag;
    // A stored message already open in a window is brought to the front and Params are not applied
    // to it. Templates and calls that carry a quick identity skip this and get a new form.
    if (!isTemplate && quick.Ident <= 0 && idMessage != 0 && MainWindowServices().FindItemWindow) {
        if (QWidget *open = MainWindowServices().FindItemWindow(idMessage)) {
            if (open->isMinimized())
                open->showNormal();
            open->raise();
            open->activateWindow();
            return;
        }
    }
    if (!CanSendFromAccount(DB, Owner, idAccount))
        return;

    auto *form = new TMessageEditForm(DB, Owner);
    // Set before ApplyMailto, so a mailto in Params would replace this recipient.
    if (Mode == memForwardByRule)
        form->ToTF->SetText(quick.Text);
    else
        form->FQuickText = quick.Text;
    form->FQuickFiles = quick.Files;
    form->FQuickIdentity = quick.Ident;
    form->FidAccount = idAccount;
    form->LoadEditorMessages(idMessage, idSource);
    form->FEditMode = Mode;
    form->FCustomQuote = quick.CustomQuote;
    form->ApplyMailto(Params, AllowAttachMessages && Mode == memForwardAsAttach && idSource == 0);
    form->UpdateCaption();

    // With an identity of 5, memReply runs FormShow() directly, while memForwardAsAttach still
    // goes through Show().
    const bool silent =
        quick.Ident > 0 && (Mode == memReply || Mode == memReplyAll || Mode == memForwardByRule);
    if (!silent)
        form->Show();
    else
        form->FormShow();
}

// Opens a new message filled from the arguments. LoadEditorMessages(0, 0) comes before the fields
// and attachments because it creates the message and loads the attachment list that they are added
// to.
void ShowNewMessageEditor(TDB *DB, QWidget *Owner, qint32 idAccount, const QString &Subject,
                          const QString &Body, const QList<TEditorAttachment> *Attachments,
                          const QString &Recipients, bool BodyIsHTML, bool SendAtOnce)
{
    if (!CanSendFromAccount(DB, Owner, idAccount))
        return;
    auto *form = new TMessageEditForm(DB, Owner);
    form->FidAccount = idAccount;
    form->FSendAtOnce = SendAtOnce;
    form->LoadEditorMessages(0, 0);
    form->ToTF->SetText(Recipients);
    form->SetSubject(Subject);
    form->FBody = Body;
    form->FBodyIsHTML = BodyIsHTML;
    if (Attachments && !Attachments->isEmpty()) {
        TAttachmentList &list = form->Attachments();
        for (const TEditorAttachment &given : *Attachments) {
            const QFileInfo file(given.FileName);
            // "docs/a.pdf" differs from its file name "a.pdf", so it has a folder; a plain "a.pdf"
            // does not and is never read from disk.
            const bool hasFolder = file.fileName() != given.FileName;
            QByteArray data = given.Data;
            // Only an attachment without bytes stands for the file its name points at; one that
            // brings its bytes is sent as given, under its bare name.
            if (hasFolder && data.isEmpty()) {
                QFile source(given.FileName);
                // A file that cannot be opened is left out without a message, and the remaining
                // attachments are still added.
                if (!source.open(QIODevice::ReadOnly))
                    continue;
                data = source.readAll();
            }
            TAttachment *attachment = list.AddNew();
            attachment->SetFileName(file.fileName());
            attachment->SetData(data);
            if (!given.ContentID.isEmpty())
                attachment->SetCID(given.ContentID);
        }
        // The list was changed directly, so both attachment views are told to update once, after
        // the last addition.
        form->AttachmFrame->UpdateAttachments();
        form->AttachmFilesFrame1->UpdateAttachments();
    }
    form->UpdateCaption();
    form->Show();
}

// Copies the names and bytes of an item's attachments into a new message. The account is checked
// before loading, so a refused account costs no loading and shows its message once;
// ShowNewMessageEditor checks again.
void NewMessageWithItemAttachments(TDB *DB, QWidget *Owner, qint32 idAccount, const QString &Subject,
                                   const QString &Body, qint64 idItem, const QString &Recipients)
{
    if (!CanSendFromAccount(DB, Owner, idAccount))
        return;
    TAttachmentList list(DB, idItem);
    LoadAttachments(list, true);
    QList<TEditorAttachment> files;
    for (int i = 0; i < list.Count(); ++i)
        files.append({list.Get(i)->FileName(), AttachmentData(*list.Get(i))});
    ShowNewMessageEditor(DB, Owner, idAccount, Subject, Body, &files, Recipients, false, false);
}
