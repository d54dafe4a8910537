// The card layout of the message list (view mode 3): what each card shows, the clicks on its hover
// icons, the start of the body text read for the rows being painted, and the switch of that line.

#include "modules/mail/mail_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "items/core/categories.h"
#include "mail/engine/new_mail.h"
#include "mail/mime/email_address.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_lookups.h"
#include "mail/model/message.h"
#include "mail/model/message_view.h"
#include "modules/mail/core/card_text_cache.h"
#include "modules/mail/core/follow_up_logic.h"
#include "modules/mail/core/message_fields.h"
#include "modules/mail/core/message_sections.h"
#include "modules/mail/mail_module_hooks.h"
#include "modules/mail/message_card_delegate.h"
#include "modules/mail/message_list_delegate.h"
#include "modules/mail/message_list_model.h"
#include "ui/common/search_edit.h"

#include <QDateTime>

namespace {

constexpr int CardViewMode = 3;
constexpr int txtSubjectField = 1902;

TMessageListView *cardList(TListTreeView *List)
{
    return static_cast<TMessageListView *>(List);
}

// The folders whose cards name and picture the recipients instead of the sender.
bool sendingFolderType(int Type)
{
    return Type == mftOutbox || Type == mftSentItems || Type == mftDrafts || Type == mftTemplates;
}

} // namespace

void TMailForm::createCardControls()
{
    m_cardTexts = std::make_shared<TCardTextCache>(FDB);
    TMessageListView *list = cardList(MessagesVT);
    list->CardRowOf = [this](TMessage *message) { return CardRowOf(message); };
    list->CardStateOf = [this](TCardState &state) {
        state.FindTerm = FindCB->text().trimmed();
        state.FindIn = CardFindLines(Settings::Mail.FindField);
        state.FollowUpEnabled = bool(ListCommands.FollowUp);
        state.DeleteEnabled = bool(ListCommands.Delete);
    };
    // Cards' sender lines need the header lines even when the body's start is not shown, and so
    // do grid rows' priority and sender cells.
    ReadRowsBeforePaint(*list, m_cardTexts);
    list->OnCardIconClick = [this](TCardIcon icon, TMessage *message) { CardIconClick(icon, message); };
    // The main window draws the sender pictures; without it a placeholder stands in.
    list->DrawPicture = [](QPainter &canvas, const QRect &rect, const QString &email, const QString &name) {
        if (MailModuleHooks().DrawMailIcon)
            MailModuleHooks().DrawMailIcon(canvas, rect, email, name);
        else
            DrawCardPlaceholder(canvas, rect, email, name);
    };
    HoverIconAt = [list](const QModelIndex &, const QPoint &pos) {
        switch (list->cardIconAt(pos)) {
        case TCardIcon::Read:
            return TListHoverIcon::Read;
        case TCardIcon::Flag:
            return TListHoverIcon::Flag;
        case TCardIcon::FollowUp:
            return TListHoverIcon::FollowUp;
        case TCardIcon::Delete:
            return TListHoverIcon::Delete;
        default:
            return TListHoverIcon::None;
        }
    };
}

void TMailForm::ApplyListLayout()
{
    TMessageListView *list = cardList(MessagesVT);
    const bool cards = Settings::Mail.View == CardViewMode;
    if (cards) {
        // Cards sort only by what their rows and the quick sort menu show.
        const qint32 sort = FMessageView->SortField();
        if (const qint32 card = MailView::CardLayoutSortField(sort); card != sort)
            FMessageView->SetSortField(card);
        // One cell per row; the subject column keeps the rows' text for screen readers.
        if (MessageModel->columnCount() != 1 || MessageModel->fieldOf(0) != MailView::mfSubject) {
            m_loadingColumns = true;
            MessageModel->setColumns({MailView::mfSubject}, {LangText(txtSubjectField).toUpper()});
            m_loadingColumns = false;
        }
    } else if (list->cardMode()) {
        LoadColumns();
    }
    list->setCardMode(cards);
    showSortIndicator();
}

TCardRow TMailForm::CardRowOf(TMessage *Message)
{
    TCardRow row;
    if (!Message)
        return row;
    if (!Message->HeadersRead())
        m_cardTexts->NoteOwnHeaderRead();
    TMailAccount *account = FFolderView->Accounts().FindAccount(Message->idAccount());
    row.Line1IsRecipients = sendingFolderType(FolderHighTypeInAccount(account, Message->idFolder()));
    std::unique_ptr<TIdEMailAddressItem> recipient =
        row.Line1IsRecipients ? Message->FirstRecipient() : nullptr;
    if (recipient) {
        row.PictureEmail = recipient->Address;
        row.PictureName = recipient->Name;
    } else {
        row.PictureEmail = Message->FromAddress();
        row.PictureName = Message->From();
    }
    row.Line1 = row.Line1IsRecipients ? Message->Recipient() : Message->From();
    if (!CurrentFolder())
        row.FolderPath = MessageCellText(Message, MailView::mfFolder);
    const MailView::TDateSections sections;
    const TDateTime date = MessageDate(*Message);
    row.Date = CardDateText(date, sections.SectionOf(*Message),
                            qrvl::QDateTimeToDateTime(QDateTime::currentDateTime()));
    row.Subject = Message->Subject();
    if (Settings::Mail.ShowPreviewText)
        row.Preview = m_cardTexts->Text(*Message);
    row.Tags = Message->Tags();
    row.Unread = Message->Unread();
    row.Flagged = Message->Flagged();
    row.NewMail = NewMail().HasMessage(Message->idItem());
    row.Status = int(Message->Status());
    row.Attachments = Message->StoredHasAttachments() || !Message->AttachmentNamesRaw().isEmpty();
    row.Priority = Message->Priority();
    row.FollowUp = Message->FollowUp();
    if (Settings::Mail.DisplCat == 0 && Message->Category().idCategory() != 0)
        row.Category = Message->Category().Color();
    if (const int position = MessageModel->rowOf(Message);
        position >= 0 && MessageModel->replyCount(position) > 0) {
        row.HasReplies = true;
        row.RepliesOpen = MessagesVT->isExpanded(MessageModel->indexOf(Message));
        // A closed conversation whose replies hold unread mail says so on its first message.
        if (!row.Unread && MessageModel->threadCollapsed(position))
            row.UnreadBelow = MessageModel->hasUnreadDescendant(position);
    }
    return row;
}

void TMailForm::CardIconClick(TCardIcon Icon, TMessage *Message)
{
    if (!Message)
        return;
    const auto onFocused = [this, Message](const std::function<void()> &Command) {
        if (!Command)
            return;
        MessagesVT->selectionModel()->setCurrentIndex(
            MessageModel->indexOf(Message), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        Command();
    };
    switch (Icon) {
    case TCardIcon::Read:
        ToggleMessageRead(Message);
        break;
    case TCardIcon::Flag:
        ToggleMessageFlag(Message);
        break;
    case TCardIcon::FollowUp: {
        // Flagged for today, completed, or opened again, by the state the picture shows.
        const int command = MailFollowUp::FollowUpClickCommand(Message->FollowUp());
        onFocused([this, command] { FolTodayCMIClick(command); });
        break;
    }
    case TCardIcon::Delete:
        onFocused(ListCommands.Delete);
        break;
    case TCardIcon::Thread: {
        // As the grid's arrow: the conversation opens or closes, the focus stays where it is.
        const QModelIndex index = MessageModel->indexOf(Message);
        MessagesVT->setExpanded(index, !MessagesVT->isExpanded(index));
        break;
    }
    default:
        break;
    }
}

void TMailForm::ShowPreviewTextMIClick()
{
    Settings::Mail.ShowPreviewText = !Settings::Mail.ShowPreviewText;
    cardList(MessagesVT)->recalcCardHeights();
}
