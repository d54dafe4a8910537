// Reply, Reply to all, Forward and Forward as attachment: the composer opened on the focused
// message with what the user prepared in the preview (a selection to quote), and several messages
// attached once their bodies are here.

#include "modules/mail/mail_form.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/widgets/tree_view.h"
#include "mail/engine/mail_engine.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_services.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "modules/mail/core/reply_commands.h"
#include "modules/mail/message_body_view.h"
#include "modules/mail/message_filing.h"
#include "modules/mail/message_list_model.h"
#include "modules/mail/message_preview_pane.h"
#include "modules/message/core/editor_params.h"
#include "ui/common/main_window_services.h"

#include <QAction>
#include <QToolBar>

namespace {

constexpr int txtReplyCmdReply = 6018;
constexpr int txtReplyCmdReplyToAll = 6019;
constexpr int txtReplyCmdForward = 6020;
constexpr int txtReplyCmdForwardAsAttachment = 6021;
constexpr int txtReplyCmdPleaseWait = 6664;
constexpr int txtReplyCmdLoadingMessages = 6135;
// How often the wait for bodies looks at the progress window's Cancel.
constexpr int ReplyAttachCancelPollMs = 100;

struct TReplyActionRow
{
    const char *Name;
    int Text;
};
const TReplyActionRow ReplyActionRows[] = {
    {"Reply", txtReplyCmdReply},
    {"ReplyToAll", txtReplyCmdReplyToAll},
    {"Forward", txtReplyCmdForward},
    {"ForwardAsAttachment", txtReplyCmdForwardAsAttachment},
};

} // namespace

void TMailForm::createReplyCommands()
{
    for (const TReplyActionRow &row : ReplyActionRows) {
        auto *action = new QAction(LangText(row.Text), this);
        action->setObjectName(QLatin1String(row.Name));
        action->setEnabled(false);
        addAction(action);
    }
    QAction *reply = EditAction("Reply");
    QAction *replyAll = EditAction("ReplyToAll");
    QAction *forward = EditAction("Forward");
    connect(reply, &QAction::triggered, this, [this, reply] { ReplyClick(reply); });
    connect(replyAll, &QAction::triggered, this, [this, replyAll] { ReplyClick(replyAll); });
    connect(forward, &QAction::triggered, this, [this, forward] { ForwardClick(forward); });
    connect(EditAction("ForwardAsAttachment"), &QAction::triggered, this,
            &TMailForm::ForwardAsAttachmentExecute);

    m_attachWaitTimer.setInterval(ReplyAttachCancelPollMs);
    connect(&m_attachWaitTimer, &QTimer::timeout, this, [this] {
        if (!StatusCancelled())
            return;
        // The user gave up waiting: the fetches stop with every mail thread, nothing opens.
        m_attachWaitTimer.stop();
        FAttachMessageIds.clear();
        CloseStatus();
        StopAllMailThreads();
    });

    // Before the toolbar's own connections: it reads the list's commands these set.
    QItemSelectionModel *selection = MessagesVT->selectionModel();
    connect(selection, &QItemSelectionModel::selectionChanged, this, &TMailForm::UpdateReplyCommands);
    connect(selection, &QItemSelectionModel::currentChanged, this, &TMailForm::UpdateReplyCommands);
    connect(this, &TMailForm::listLoaded, this, &TMailForm::UpdateReplyCommands);
    UpdateReplyCommands();
}

void TMailForm::UpdateReplyCommands()
{
    MailReply::TReplyState state;
    TMessage *focused = FocusedMessage();
    state.Focused = focused != nullptr;
    state.Selected = int(selectedIds().size());
    state.FocusedFullLoaded = focused && focused->FullLoaded();
    state.Composer = bool(MailServices::ShowMessageEditor);
    const MailReply::TReplyCommands commands = MailReply::ReplyCommandsFor(state);
    EditAction("Reply")->setEnabled(commands.Reply);
    EditAction("ReplyToAll")->setEnabled(commands.Reply);
    EditAction("Forward")->setEnabled(commands.Forward);
    EditAction("ForwardAsAttachment")->setEnabled(commands.ForwardAsAttachment);

    // The menus and the toolbar offer a list command only while it is there. Set only on a
    // change: a command may be running when its own display step updates the states.
    const struct
    {
        std::function<void()> TListCommands::*Command;
        const char *Action;
        bool Enabled;
    } listCommands[] = {
        {&TListCommands::Reply, "Reply", commands.Reply},
        {&TListCommands::ReplyAll, "ReplyToAll", commands.Reply},
        {&TListCommands::Forward, "Forward", commands.Forward},
    };
    for (const auto &entry : listCommands) {
        std::function<void()> &command = ListCommands.*entry.Command;
        if (entry.Enabled == bool(command))
            continue;
        if (entry.Enabled) {
            QAction *action = EditAction(entry.Action);
            command = [action] { action->trigger(); };
        } else {
            command = nullptr;
        }
    }
    UpdateToolbarStates();
}

void TMailForm::replyNoticeSeen()
{
    UpdateReplyCommands();
    if (FAttachMessageIds.isEmpty() || FAttachMessagesLoaded || !FDB)
        return;
    TMessageList list(FDB);
    list.Load(FAttachMessageIds);
    bool loaded = true;
    for (int i = 0; i < list.Count() && loaded; ++i)
        loaded = list.Get(i)->FullLoaded();
    FAttachMessagesLoaded = loaded;
    if (loaded)
        finishAttachForward();
}

void TMailForm::openComposer(qint64 idSource, int Mode, const QString &Params)
{
    if (!MailServices::ShowMessageEditor)
        return;
    TMailAccount *account = CurrentAccount();
    qint32 idAccount = account ? account->idAccount() : 0;
    // All Inboxes is no account to write from: the message's own account is.
    if (idAccount == AllInboxesAccountID)
        if (TMessage *focused = FocusedMessage())
            idAccount = focused->idAccount();
    try {
        MailServices::ShowMessageEditor(idAccount, this, idSource, Mode, Params);
    } catch (const EMailServiceMissing &e) {
        if (ShowInfoBox)
            ShowInfoBox(e.message());
    }
}

bool TMailForm::selectionQuote(QAction *Sender, QString &Quote)
{
    // The page answers later: the command runs again with the answer kept.
    const auto resume = [this](const QString &Answer) {
        FSelectionHTML = Answer;
        QAction *sender = FSelectionSender;
        FSelectionSender = nullptr;
        if (sender && sender == EditAction("Forward"))
            ForwardClick(sender);
        else
            ReplyClick(sender);
    };
    // Kept before the page is asked: its answer may come at once.
    FSelectionSender = Sender;
    if (!MailFiling::BodySelectionQuote(*PreviewPane->Body(), FSelectionHTML, this, resume, Quote))
        return false;
    FSelectionSender = nullptr;
    return true;
}

namespace {

QString replyQuoteParams(const QString &CustomQuote)
{
    if (CustomQuote.isEmpty())
        return {};
    return ComposerParams::QuickReplyParams({{QStringLiteral("CustomQuote"), CustomQuote}});
}

} // namespace

void TMailForm::ReplyClick(QAction *Sender)
{
    TMessage *focused = FocusedMessage();
    if (!focused)
        return;
    PreviewPane->MarkShownMessageRead(0);
    const int mode = MailReply::ReplyModeOf(Sender ? Sender->objectName() : QString());
    // The quick-reply panel's text and files join these keys once the panel is there.
    QString quote;
    if (!selectionQuote(Sender ? Sender : EditAction("Reply"), quote))
        return;
    // The composer may open modally or change the list: the id is taken first.
    openComposer(focused->idItem(), mode, replyQuoteParams(quote));
    MessagesVTFocusChanged();
}

void TMailForm::ForwardClick(QAction *Sender)
{
    TMessage *focused = FocusedMessage();
    if (!focused)
        return;
    QString quote;
    if (!selectionQuote(Sender ? Sender : EditAction("Forward"), quote))
        return;
    openComposer(focused->idItem(), MailReply::rmForward, replyQuoteParams(quote));
}

void TMailForm::ForwardAsAttachmentExecute()
{
    if (!FAttachMessageIds.isEmpty() || !FDB)
        return; // one wait at a time
    const std::vector<qint64> ids = selectedIds();
    if (ids.size() == 1) {
        // The composer attaches the source itself.
        if (TMessage *focused = FocusedMessage())
            openComposer(focused->idItem(), MailReply::rmForwardAsAttachment, QString());
        return;
    }
    if (ids.empty())
        return;
    const QString idList = joinIds(ids);
    TMessageList list(FDB);
    list.Load(idList);
    FAttachMessageIds = idList;
    FAttachMessagesLoaded = true;
    for (int i = 0; i < list.Count(); ++i) {
        TMessage *message = list.Get(i);
        if (message->FullLoaded())
            continue;
        if (MailServices::OfflineMode) {
            const auto &checkOnline = MainWindowServices().CheckOnline;
            if (!checkOnline || !checkOnline(this)) {
                FAttachMessageIds.clear();
                return;
            }
        }
        TMailAccount *account = FFolderView->Accounts().FindAccount(message->idAccount());
        if (!account)
            continue;
        FAttachMessagesLoaded = false;
        QueueIMAPLoadBody(*account, message->idFolder(), message->idItem());
    }
    if (FAttachMessagesLoaded) {
        finishAttachForward();
        return;
    }
    // No loop waits here: the notices of the loaded bodies go on (replyNoticeSeen).
    OpenStatusWithText(LangText(txtReplyCmdPleaseWait), LangText(txtReplyCmdLoadingMessages), true);
    m_attachWaitTimer.start();
}

void TMailForm::finishAttachForward()
{
    if (m_attachWaitTimer.isActive()) {
        m_attachWaitTimer.stop();
        CloseStatus();
    }
    const QString ids = FAttachMessageIds;
    FAttachMessageIds.clear();
    openComposer(0, MailReply::rmForwardAsAttachment, MailReply::AttachMessagesParams(ids));
}
