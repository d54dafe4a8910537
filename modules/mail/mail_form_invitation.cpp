// The invitation panel over the body: accept, tentative or decline an invitation (the answer goes
// back as an iCalendar reply through the account's Outbox), or apply a reply to one of the user's
// meetings or the organizer's cancellation.

#include "modules/mail/mail_form.h"

#include "app/core/exception.h"
#include "app/widgets/tree_view.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/message.h"
#include "modules/mail/invitation_actions.h"
#include "modules/mail/invitation_panel.h"
#include "modules/mail/message_preview_pane.h"

#include <QAction>
#include <QToolButton>

// What the last UpdateInvitationPanel found out, kept for the click that may follow.
struct TMailForm::TInvitationState
{
    MailInvitation::TPanelState Panel;
    // The message the panel was set up for.
    qint64 idMessage = 0;
};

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
    // Without the panel there is nothing to retext. Otherwise the panel is set up again below, and
    // an empty preview passes null, which hides it.
    if (!EventPnl)
        return;
    EventPnl->LanguageChanged();
    UpdateInvitationPanel(PreviewPane->ShownMessageId() ? FocusedMessage() : nullptr);
}

void TMailForm::UpdateInvitationPanel(TMessage *Message)
{
    if (!EventPnl || !m_invitation)
        return;
    // Reset before the early return, so a hidden panel leaves no old state behind: an idMessage of
    // 0 matches no real message in TentEventBtnClick.
    m_invitation->Panel = MailInvitation::TPanelState();
    m_invitation->idMessage = 0;
    if (!Message || !FDB) {
        EventPnl->hide();
        return;
    }
    m_invitation->idMessage = Message->idItem();
    m_invitation->Panel =
        MailInvitation::UpdatePanel(*EventPnl, *FDB, *Message, FolderView().Accounts(), PreviewPane->Body());
}

void TMailForm::TentEventBtnClick(const QString &Button)
{
    TMessage *message = PreviewPane->ShownMessageId() ? FocusedMessage() : nullptr;
    // A click counts only for the message the panel was set up for: if that was 17 and the focus
    // is now on 18, nothing happens.
    if (!message || !FDB || !m_invitation || m_invitation->idMessage != message->idItem())
        return;
    // A copy, so the action keeps the state it started with even if UpdateInvitationPanel resets
    // the shared one meanwhile.
    const MailInvitation::TPanelState panel = m_invitation->Panel;
    TMailAccountList &accounts = FolderView().Accounts();
    try {
        const MailInvitation::TPanelOutcome outcome = MailInvitation::RunPanelClick(
            *FDB, accounts, *message, panel, Button, EventPnl->InviteMenuFrom(), this);
        if (outcome.Action != MailInvitation::TPanelAction::Nothing)
            MessagesVT->viewport()->update();
        if (outcome.Action == MailInvitation::TPanelAction::Answered) {
            // Both folders are reported before the account run starts. The run needs an account
            // that is still found and a StartAccountRun that is set; without them the answer
            // stands but no run begins here.
            WMMailFolderChanged(outcome.idFolder, outcome.idOutbox);
            TMailAccount *account = accounts.FindAccount(outcome.SendAccount);
            if (account && StartAccountRun)
                StartAccountRun(*account, 1);
        }
    } catch (const Exception &e) {
        if (ShowErrorBox)
            ShowErrorBox(e.message());
    }
    // Reached after success and after a caught error alike. The focused message is fetched anew,
    // since the steps above can have changed the list and made the earlier pointer stale.
    UpdateInvitationPanel(PreviewPane->ShownMessageId() ? FocusedMessage() : nullptr);
}
