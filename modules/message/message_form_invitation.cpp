// The invitation bar of the message window: the same panel and steps as the mail window's, for the
// message this window shows. An answer goes out through the account's send run at once; a received
// answer or cancellation reloads the window.

#include "modules/message/message_form.h"

#include "app/core/exception.h"
#include "app/start/settings.h"
#include "mail/engine/mail_engine.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_events.h"
#include "mail/model/message.h"
#include "modules/mail/invitation_actions.h"
#include "modules/mail/invitation_panel.h"
#include "modules/mail/message_body_view.h"

#include <QMessageBox>
#include <QVBoxLayout>

struct TMessageForm::TInvitationState
{
    MailInvitation::TPanelState Panel;
    // The message the bar was set up for.
    qint64 idMessage = 0;
};

void TMessageForm::createInvitationControls()
{
    m_invitation = std::make_shared<TInvitationState>();
    EventPnl = new TInvitationPanel(this);
    EventPnl->setObjectName(QStringLiteral("EventPnl"));
    EventPnl->hide();
    BannerLayout->addWidget(EventPnl);
    EventPnl->OnClick = [this](const QString &Control) { TentEventBtnClick(Control); };
}

void TMessageForm::UpdateInvitationPanel()
{
    if (!EventPnl || !m_invitation)
        return;
    m_invitation->Panel = MailInvitation::TPanelState();
    m_invitation->idMessage = 0;
    // A message from a file has no stored files to answer from, nor a folder to keep its answer in.
    if (!FMessage || !FDB || FidAccount == 0) {
        EventPnl->hide();
        return;
    }
    m_invitation->idMessage = FMessage->idItem();
    m_invitation->Panel = MailInvitation::UpdatePanel(*EventPnl, *FDB, *FMessage, *FAccounts, Body);
}

void TMessageForm::TentEventBtnClick(const QString &Control)
{
    if (!FMessage || !FDB || !m_invitation || m_invitation->idMessage != FMessage->idItem())
        return;
    const MailInvitation::TPanelState panel = m_invitation->Panel;
    MailInvitation::TPanelOutcome outcome;
    try {
        outcome = MailInvitation::RunPanelClick(*FDB, *FAccounts, *FMessage, panel, Control,
                                                EventPnl->InviteMenuFrom(), this);
    } catch (const Exception &e) {
        QMessageBox::warning(this, windowTitle(), e.message());
    }
    if (outcome.Action == MailInvitation::TPanelAction::Answered) {
        TMailEvents::Instance().PostFolderChanged(outcome.idFolder, outcome.idOutbox);
        if (TMailAccount *account = FAccounts->FindAccount(outcome.SendAccount))
            StartMailThread(*account, 1, Settings::Mail.ShowProgressDialog);
    }
    // The item changed: the window shows the message as it is stored now.
    if (outcome.Action == MailInvitation::TPanelAction::Applied)
        LoadMessage();
    else
        UpdateInvitationPanel();
}
