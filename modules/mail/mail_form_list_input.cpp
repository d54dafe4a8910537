// What the message list does with the user's clicks and keys: opening a message (drafts and
// templates in the composer), the read and flag toggles of the picture columns, header sorting,
// keys the list must not act on, and the subject edited in place.

#include "modules/mail/mail_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/tree_view.h"
#include "db/db_connection.h"
#include "items/core/categories.h"
#include "mail/engine/mail_engine.h"
#include "mail/engine/new_mail.h"
#include "mail/mime/message.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_services.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/model/message_view.h"
#include "modules/mail/core/follow_up_logic.h"
#include "modules/mail/core/message_fields.h"
#include "modules/mail/message_list_model.h"
#include "modules/mail/message_preview_pane.h"
#include "ui/common/inplace_editors.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>

namespace {

// The Outbox is being sent; a draft there cannot be opened for editing now.
constexpr int txtOutboxSending = 6682;
const QString TemplateParam = QStringLiteral("$$$template$$$");

} // namespace

TMailForm::TOpenTarget TMailForm::OpenTargetOf(TMessage *Message)
{
    TMailAccount *account = Message ? FFolderView->Accounts().FindAccount(Message->idAccount()) : nullptr;
    if (!Message || !account)
        return TOpenTarget::MessageWindow;
    const qint32 folder = Message->idFolder();
    const bool draft = (Message->Status() == msDraft && folder != account->GetSpecialFolders(mftSentItems)) ||
                       folder == account->GetSpecialFolders(mftDrafts);
    if (!draft)
        return TOpenTarget::MessageWindow;
    if (folder == account->GetSpecialFolders(mftOutbox) && IsAccountSending(account->idAccount()))
        return TOpenTarget::Refused;
    if (folder == account->GetSpecialFolders(mftTemplates))
        return TOpenTarget::NewFromTemplate;
    return TOpenTarget::Composer;
}

void TMailForm::MessagesVTDblClick(TMessage *Message)
{
    if (!Message)
        return;
    if (MailServices::OfflineMode && !Message->FullLoaded())
        return;
    switch (OpenTargetOf(Message)) {
    case TOpenTarget::Refused:
        if (ShowInfoBox)
            ShowInfoBox(LangText(txtOutboxSending));
        return;
    case TOpenTarget::NewFromTemplate:
    case TOpenTarget::Composer:
        if (!MailServices::ShowMessageEditor)
            return;
        try {
            MailServices::ShowMessageEditor(
                Message->idAccount(), this, Message->idItem(), 0,
                OpenTargetOf(Message) == TOpenTarget::NewFromTemplate ? TemplateParam : QString());
        } catch (const EMailServiceMissing &e) {
            // No composer in this program yet: say so instead of opening nothing.
            if (ShowInfoBox)
                ShowInfoBox(e.message());
        }
        return;
    case TOpenTarget::MessageWindow:
        if (MailServices::ShowMessageWindow)
            MailServices::ShowMessageWindow(Message->idItem());
        return;
    }
}

bool TMailForm::MessagesVTKeyDown(int Key, Qt::KeyboardModifiers Modifiers)
{
    // The main keyboard's plus and minus never open or close rows.
    if ((Key == Qt::Key_Plus || Key == Qt::Key_Minus || Key == Qt::Key_Equal) &&
        !(Modifiers & Qt::KeypadModifier))
        return true;
    if (stepPageOverSections(Key, Modifiers))
        return true;
    if (Modifiers == Qt::NoModifier && stepOverSection(Key))
        return true;
    if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && FocusedMessage() && !MessagesVT->IsEditing()) {
        MessagesVTDblClick(FocusedMessage());
        return true;
    }
    return false;
}

void TMailForm::MessagesVTClick(const QModelIndex &Cell)
{
    TMessage *message = MessageModel->messageAt(Cell);
    if (!message || message != FocusedMessage() || !Cell.isValid())
        return;
    switch (MessageModel->fieldOf(Cell.column())) {
    case MailView::mfStatus:
        ToggleMessageRead(message);
        break;
    case MailView::mfFlagged:
        ToggleMessageFlag(message);
        break;
    case MailView::mfFollowUp:
        FolTodayCMIClick(MailFollowUp::FollowUpClickCommand(message->FollowUp()));
        break;
    case MailView::mfCategory:
        // The category is picked in place on the focused row; the card layout has no such cell.
        if (Settings::Mail.View != 3)
            MessagesVT->EditNode(Cell);
        break;
    default:
        break;
    }
}

void TMailForm::ToggleMessageRead(TMessage *Message)
{
    Message->SetUnread(!Message->Unread());
    Message->Store(false);
    // A manual toggle keeps the preview's read timer from undoing it at once.
    PreviewPane->ReadStateToggled();
    ReadStateChanged(Message);
}

void TMailForm::ToggleMessageFlag(TMessage *Message)
{
    Message->SetFlagged(!Message->Flagged());
    Message->Store(false);
    MessageModel->replace(MessageModel->rowOf(Message), Message);
    if (TMailAccount *account = FFolderView->Accounts().FindAccount(Message->idAccount()))
        QueueIMAPChangeFlags(*account, Message->idFolder(), QString::number(Message->idItem()),
                             QStringLiteral("\\Flagged"), Message->Flagged(), false);
}

void TMailForm::MessagesVTHeaderClick(int Column, Qt::KeyboardModifiers Modifiers)
{
    if (Column < 0 || Column >= MessageModel->columnCount())
        return;
    const qint32 field = MessageModel->fieldOf(Column);
    const int current = FMessageView->SortField();
    if (Modifiers & Qt::ControlModifier)
        FMessageView->AddSortFiled(field);
    else if (current == field)
        FMessageView->SetSortField(-field);
    else
        FMessageView->SetSortField(field);
    FMessageView->Sort();
    std::vector<TMessage *> order;
    TMessageList &messages = FMessageView->Messages();
    for (int i = 0; i < messages.Count(); ++i)
        if (MessageModel->rowOf(messages.Get(i)) >= 0)
            order.push_back(messages.Get(i));
    MessageModel->reorder(order);
    showSortIndicator();
    // Automatic grouping follows the sort field: the sections are made again.
    if (FMessageView->GroupBy() == MailView::GroupAutomatic &&
        MailView::IsGroupedViewMode(Settings::Mail.View))
        LoadMessages(false, QString(), false, false);
    if (MessagesVT->currentIndex().isValid())
        MessagesVT->scrollTo(MessagesVT->currentIndex());
}

void TMailForm::showSortIndicator()
{
    QHeaderView *header = MessagesVT->header();
    // The further sort columns' numbers are painted from the view's sort fields.
    header->viewport()->update();
    const int sort = FMessageView->SortField();
    for (int column = 0; column < MessageModel->columnCount(); ++column)
        if (MessageModel->fieldOf(column) == qAbs(sort)) {
            header->setSortIndicatorShown(true);
            header->setSortIndicator(column, sort < 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
            return;
        }
    header->setSortIndicatorShown(false);
}

bool TMailForm::CanEditMessageCell(const QModelIndex &Cell)
{
    TMessage *message = MessageModel->messageAt(Cell);
    return message && Settings::Mail.EditSubject &&
           MessageModel->fieldOf(Cell.column()) == MailView::mfSubject && message->FullLoaded();
}

void TMailForm::ApplySubjectEdit(TMessage *Message, const QString &Subject)
{
    if (!Message || Subject == Message->Subject())
        return;
    // Only the Subject header changes; the upload replaces the server copy with exactly that.
    Message->SetSubject(Subject);
    Message->Store(false, true, false);
    // The server copy is replaced in the message's own folder on its own account, also when the
    // list shows an account or All Inboxes.
    if (TMailAccount *account = FFolderView->Accounts().FindAccount(Message->idAccount()))
        if (QueueSubjectUpload)
            QueueSubjectUpload(*account, Message->idFolder(), Message->idItem());
    if (MailServices::NotifyMessageWindowChanged)
        MailServices::NotifyMessageWindowChanged(Message->idItem());
    // The list shows the stored message again, with its new subject.
    WMMailMessageChanged(Message->idItem());
}

void TMailForm::ApplyCategoryEdit(qint64 idMessage, const TCategory *Category)
{
    auto *message = static_cast<TMessage *>(FMessageView->Messages().FindItem(idMessage));
    if (!message)
        return;
    if (Category)
        message->Category().Assign(Category, true);
    else
        message->Category().SetidCategory(0);
    message->Category().SetModified(true);
    message->Store(false);
    MessageModel->replace(MessageModel->rowOf(message), message);
}

// The cells edited in place: the subject (F2, with "EditSubject" on) and the category picker.
IVTEditLink *TMailForm::createListEditor(const QModelIndex &Row, int Column)
{
    TMessage *message = MessageModel->messageAt(Row);
    if (!message)
        return nullptr;
    const qint64 id = message->idItem();
    if (MessageModel->fieldOf(Column) == MailView::mfCategory)
        return new TVTCategoryEdit(
            FDB, message->Category().idCategory(),
            [this, id](TListTreeView *, TCategory *Category) { ApplyCategoryEdit(id, Category); });
    if (!CanEditMessageCell(Row.siblingAtColumn(Column)))
        return nullptr;
    return new TVTTextEdit(message->Subject(), [this, id](TListTreeView *, const QString &Text) {
        ApplySubjectEdit(static_cast<TMessage *>(FMessageView->Messages().FindItem(id)), Text);
    });
}
