// Reply, reply to all, forward and forward as attachment from the message window, and a new
// message to an address of the header.

#include "modules/message/message_form.h"

#include "app/core/exception.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_services.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "modules/mail/core/quick_reply_logic.h"
#include "modules/mail/core/reply_commands.h"
#include "modules/mail/mail_form.h"
#include "modules/mail/message_body_view.h"
#include "modules/mail/message_filing.h"
#include "modules/mail/message_preview_pane.h"
#include "modules/mail/preview_header_panel.h"
#include "modules/mail/quick_reply_panel.h"
#include "modules/message/core/editor_params.h"
#include "modules/message/message_edit_form.h"
#include "modules/message/message_header_panel.h"
#include "ui/common/main_window_services.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QToolBar>
#include <QToolButton>

namespace {

// The pairs of the composer's block with an empty value left out; none at all: no block.
QString answerParams(const QList<QPair<QString, QString>> &Pairs)
{
    QList<QPair<QString, QString>> written;
    for (const auto &pair : Pairs)
        if (!pair.second.isEmpty())
            written << pair;
    return written.isEmpty() ? QString() : ComposerParams::QuickReplyParams(written);
}

TMailForm *answerShownMailWindow()
{
    if (!MainWindowServices().CurrentModuleWindow)
        return nullptr;
    return qobject_cast<TMailForm *>(MainWindowServices().CurrentModuleWindow());
}

} // namespace

struct TMessageForm::TAnswerState
{
    // The address button whose menu is open: the compose item writes to its address.
    QPointer<QToolButton> AddressButton;
};

void TMessageForm::createAnswerCommands()
{
    m_answer = std::make_shared<TAnswerState>();
    for (const char *name : {"Reply", "ReplyAll", "Forward", "ForwardAsAttachment"})
        if (QAction *action = Action(name))
            connect(action, &QAction::triggered, this, [this, action] { ReplyMIClick(action); });
    // The header's buttons are the window's commands: they run and grey out with them.
    if (AllHeadersPan) {
        const std::pair<QAction *, const char *> mirrors[] = {{AllHeadersPan->ReplyAction, "Reply"},
                                                              {AllHeadersPan->ReplyAllAction, "ReplyAll"},
                                                              {AllHeadersPan->ForwardAction, "Forward"}};
        for (const auto &mirror : mirrors) {
            // A named pointer, not a structured binding: the lambda below captures it.
            QAction *button = mirror.first;
            QAction *command = Action(mirror.second);
            if (!button || !command)
                continue;
            connect(button, &QAction::triggered, this, [this, command] { ReplyMIClick(command); });
            connect(command, &QAction::changed, button,
                    [button, command] { button->setEnabled(command->isEnabled()); });
            button->setEnabled(command->isEnabled());
        }
        if (QAction *more = AllHeadersPan->MoreAction) {
            connect(more, &QAction::triggered, this, &TMessageForm::OtherHMIClick);
            more->setEnabled(OptionsMenu != nullptr);
        }
    }
    if (AllHeadersPan && AllHeadersPan->Header1Pan)
        AllHeadersPan->Header1Pan->OnAddressMenu = [this](QToolButton *Button, const QString &, bool FromRow,
                                                          bool Outgoing) {
            AddressButtonDropDown(Button, (FromRow ? 1 : 0) | (Outgoing ? 2 : 0));
        };
}

void TMessageForm::ReplyMIClick(QAction *Sender)
{
    if (!FMessage || !MailServices::ShowMessageEditor)
        return;
    const int mode = MailReply::ReplyModeOf(Sender ? Sender->objectName() : QString());
    qint32 idAccount = FidAccount;
    QString params;
    if (FidAccount != 0) {
        QList<QPair<QString, QString>> pairs;
        QString quote;
        // The page answers later: the command runs again with the answer kept.
        const auto resume = [this](const QString &Answer) {
            FSelectionHTML = Answer;
            QAction *sender = FPendingSender;
            FPendingSender = nullptr;
            ReplyMIClick(sender ? sender : Action("Reply"));
        };
        // Kept before the page is asked: its answer may come at once.
        FPendingSender = Sender;
        if (!MailFiling::BodySelectionQuote(*Body, FSelectionHTML, this, resume, quote))
            return;
        FPendingSender = nullptr;
        // The panel's answer goes along; "-1" lets the composer open for the user to finish it.
        if (QuickReplyPnl && QuickReplyPnl->isVisible())
            pairs =
                MailQuickReply::SendPairs(-1, QuickReplyPnl->TagText(), QuickReplyPnl->FilesText(), quote);
        else
            pairs = {{QStringLiteral("CustomQuote"), quote}};
        params = answerParams(pairs);
    } else {
        // A file's message is answered from the default account's Drafts, where it is kept.
        TMailAccount *account = Account();
        if (!account)
            return;
        try {
            FMessage->SetidAccount(account->idAccount());
            FMessage->SetidFolder(account->GetSpecialFolders(mftDrafts));
            FMessage->SetidParent(-2);
            FMessage->Store(false, true, false);
        } catch (const Exception &e) {
            QMessageBox::warning(this, windowTitle(), e.message());
            return;
        }
        idAccount = account->idAccount();
    }
    const qint64 idMessage = FMessage->idItem();
    // The window and the typed answer stay unless the composer took the message: it refuses an
    // account that cannot send.
    if (!MailFiling::HandToComposer(
            FDB, idAccount, this, idMessage, mode, params,
            [this](const QString &Text) { QMessageBox::information(this, windowTitle(), Text); }))
        return;
    MailQuickReply::QuickReplyDrafts().Drop(idMessage);
    // The preview shows the same message with the quick reply just dropped.
    if (TMailForm *mail = answerShownMailWindow(); mail && mail->PreviewPane)
        mail->PreviewPane->ShowFocusedMessage(true);
    close();
}

void TMessageForm::AddressButtonDropDown(QToolButton *Button, int Flags)
{
    const auto &menuFor = MainWindowServices().AddressMenu;
    QMenu *menu = menuFor ? menuFor(Button, Flags) : nullptr;
    if (!menu)
        return;
    m_answer->AddressButton = Button;
    // The menu hid and unbound its compose item as it was prepared: bound here for this popup.
    if (auto *compose = menu->findChild<QAction *>(QStringLiteral("AddrComposeMessageTBMI"))) {
        compose->setVisible(true);
        connect(compose, &QAction::triggered, this, &TMessageForm::ComposeToAddressButton);
    }
    if (Button)
        menu->popup(Button->mapToGlobal(QPoint(0, Button->height())));
}

void TMessageForm::ComposeToAddressButton()
{
    QToolButton *button = m_answer ? m_answer->AddressButton.data() : nullptr;
    if (!button)
        return;
    QString address = button->text();
    if (address.endsWith(u','))
        address.chop(1);
    if (address.isEmpty() || AccountId() == 0)
        return;
    try {
        NewMessageWithItemAttachments(FDB, this, AccountId(), QString(), QString(), 0, address);
    } catch (const Exception &e) {
        QMessageBox::warning(this, windowTitle(), e.message());
    }
}

void TMessageForm::OtherHMIClick()
{
    QToolBar *bar = AllHeadersPan ? AllHeadersPan->Header1TB : nullptr;
    if (!OptionsMenu || !bar)
        return;
    // Under the "..." button, at the bar's right end, scaled like the bar itself.
    const qreal scale = bar->logicalDpiX() / 96.0;
    const int right = bar->width() - bar->contentsMargins().right();
    OptionsMenu->popup(bar->mapToGlobal(QPoint(right - qRound(32 * scale), qRound(20 * scale))));
}
