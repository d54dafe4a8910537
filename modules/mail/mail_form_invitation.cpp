// The invitation panel over the body: accept, tentative or decline an invitation (the answer goes
// back as an iCalendar reply through the account's Outbox), or apply a reply to one of the user's
// meetings or the organizer's cancellation.

#include "modules/mail/mail_form.h"

#include "app/core/exception.h"
#include "app/widgets/tree_view.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/data/attachment_files.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/message.h"
#include "modules/mail/core/invitation_logic.h"
#include "modules/mail/invitation_panel.h"
#include "modules/mail/message_body_view.h"
#include "modules/mail/message_preview_pane.h"
#include "ui/common/attachments_frame.h"

#include <QAction>
#include <QToolButton>

struct TMailForm::TInvitationState
{
    MailInvitation::TPanelState Panel;
    // The message the panel was set up for.
    qint64 idMessage = 0;
};

namespace {

// The body is empty: the meeting's details stand in its place.
bool invitationBodyIsEmpty(TMessage &Message, TMessageBodyView &Body)
{
    if (!Message.FullLoaded())
        return false;
    const bool htmlBlank = Message.BodyHTML().trimmed().isEmpty();
    if (htmlBlank && Message.BodyText().trimmed().isEmpty())
        return true;
    return Body.Shown() != TMessageBodyView::TShown::Text && htmlBlank;
}

} // namespace

void TMailForm::createInvitationControls()
{
    m_invitation = std::make_shared<TInvitationState>();
    EventPnl = new TInvitationPanel(PreviewPane);
    EventPnl->hide();
    PreviewPane->AddBanner(EventPnl, 0);
    EventPnl->OnClick = [this](const QString &Control) { TentEventBtnClick(Control); };
}

void TMailForm::invitationLanguageChanged()
{
    if (!EventPnl)
        return;
    EventPnl->LanguageChanged();
    UpdateInvitationPanel(PreviewPane->ShownMessageId() ? FocusedMessage() : nullptr);
}

void TMailForm::UpdateInvitationPanel(TMessage *Message)
{
    if (!EventPnl || !m_invitation)
        return;
    m_invitation->Panel = MailInvitation::TPanelState();
    m_invitation->idMessage = 0;
    if (!Message || !FDB) {
        EventPnl->hide();
        return;
    }
    TMailAccountList &accounts = FolderView().Accounts();
    TMailAccount *account = accounts.FindAccount(Message->idAccount());
    try {
        const int folderType = account ? FolderHighTypeInAccount(account, Message->idFolder()) : 0;
        m_invitation->Panel = MailInvitation::ReadPanelState(*FDB, *Message, accounts, folderType);
    } catch (const Exception &) {
        // A file that cannot be read leaves the message without a panel.
        m_invitation->Panel = MailInvitation::TPanelState();
    }
    const MailInvitation::TPanelState &panel = m_invitation->Panel;
    m_invitation->idMessage = Message->idItem();
    if (!panel.Shown) {
        EventPnl->hide();
        return;
    }
    const TMailCompanionHooks &hooks = MailCompanionHooks();
    TInvitationPanel::TView view;
    view.Label = panel.Label;
    view.AnswerButtons = panel.AnswerButtons;
    view.RejectButton = panel.RejectButton;
    view.RejectCaption = panel.RejectCaption;
    view.AnswersEnabled = hooks.ReplaceiCalParam && hooks.FoldiCalLines;
    // Declining writes a reply too; applying a received answer does not.
    view.RejectEnabled = panel.Received || view.AnswersEnabled;
    view.EditEnabled = bool(AttachmentsFrameHooks.ImportIcs);
    EventPnl->SetView(view);
    EventPnl->show();

    TMessageBodyView *body = PreviewPane->Body();
    TInvitationMeeting meeting;
    if (body && hooks.ReadMeeting && invitationBodyIsEmpty(*Message, *body) &&
        hooks.ReadMeeting(UnfoldCalendarLines(panel.Calendar), meeting))
        body->ShowTextLines(MailInvitation::MeetingTextLines(panel.State, meeting));
}

void TMailForm::TentEventBtnClick(const QString &Button)
{
    TMessage *message = PreviewPane->ShownMessageId() ? FocusedMessage() : nullptr;
    if (!message || !FDB || !m_invitation || m_invitation->idMessage != message->idItem())
        return;
    const MailInvitation::TPanelState panel = m_invitation->Panel;
    TMailAccountList &accounts = FolderView().Accounts();
    try {
        if (Button == QLatin1String("InviteEditMI")) {
            if (!AttachmentsFrameHooks.ImportIcs || panel.Received)
                return;
            std::unique_ptr<TAttachmentList> files = MailInvitation::LoadMessageFiles(*FDB, *message);
            TAttachment *invite = MailInvitation::InvitationAttachment(*files, panel.Address);
            if (!invite)
                return;
            // The editor shows the user's own answer: accepted from the accept button's menu,
            // tentative from the other's.
            const QString status =
                EventPnl->InviteMenuFrom() == 1 ? QStringLiteral("ACCEPTED") : QStringLiteral("TENTATIVE");
            const QStringList answered = MailInvitation::AnswerInvitationLines(
                UnfoldCalendarLines(AttachmentData(*invite)), status, panel.Address, panel.Name, false);
            if (!answered.isEmpty())
                invite->SetData((answered.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
            if (LaunchAttachment(*invite, true, this)) {
                message->SetHasProcessedInvite(true);
                message->Store(false);
                MessagesVT->viewport()->update();
            }
        } else if (panel.Received) {
            if (MailInvitation::ApplyReceivedAnswer(*FDB, accounts, *message, panel) !=
                MailInvitation::TReceivedResult::Nothing)
                MessagesVT->viewport()->update();
        } else {
            const int status = Button == QLatin1String("AcceptEventBtn")   ? 1
                               : Button == QLatin1String("TentEventBtn")   ? 2
                               : Button == QLatin1String("RejectEventBtn") ? 3
                                                                           : 0;
            const qint64 idFolder = message->idFolder();
            const qint32 idAccount =
                status ? MailInvitation::AnswerInvitation(*FDB, accounts, *message, panel, status) : 0;
            if (TMailAccount *account = idAccount ? accounts.FindAccount(idAccount) : nullptr) {
                MessagesVT->viewport()->update();
                WMMailFolderChanged(idFolder, account->GetSpecialFolders(mftOutbox));
                if (StartAccountRun)
                    StartAccountRun(*account, 1);
            }
        }
    } catch (const Exception &e) {
        if (ShowErrorBox)
            ShowErrorBox(e.message());
    }
    UpdateInvitationPanel(PreviewPane->ShownMessageId() ? FocusedMessage() : nullptr);
}
