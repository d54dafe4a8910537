// Read receipts: a message that asks for one is answered, after the user agrees, with a
// disposition notification put into the Outbox of the account that answers.
//
// The list raises its request from inside SetUnread, in the middle of whatever marked the message
// read (the preview's timer, a menu command going through a selection). The question waits until
// that code has returned, and the message is looked up again by its id after the question: while
// a question is open the list may be loaded anew and its messages freed.

#include "modules/mail/mail_form.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "mail/engine/mail_engine.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/model/message_view.h"
#include "modules/mail/core/read_receipt.h"

#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace {

constexpr int rrQuestionText = 6658, rrQuestionCaption = 6660;

// The messages whose request waits for its question, in the order they were read.
class TReadReceiptRequests : public QObject
{
public:
    using QObject::QObject;
    QList<qint64> Pending;
    bool Scheduled = false;
    bool Asking = false;
};

TReadReceiptRequests *rrRequests(TMailForm &Form)
{
    return Form.findChild<TReadReceiptRequests *>(QStringLiteral("ReadReceiptRequests"),
                                                  Qt::FindDirectChildrenOnly);
}

// The message by id: the one the window lists, else a copy read into Local; null when it is gone.
TMessage *rrReadMessage(TMailForm &Form, qint64 Id, TMessageList &Local)
{
    if (auto *listed = static_cast<TMessage *>(Form.MessageView().Messages().FindItem(Id)))
        return listed;
    Local.Load(QString::number(Id));
    return Local.Count() > 0 ? Local.Get(0) : nullptr;
}

void rrAnswerPending(TMailForm &Form)
{
    // The window may be closed while a question is open: it and its requests are gone then.
    QPointer<TReadReceiptRequests> requests = rrRequests(Form);
    if (!requests)
        return;
    requests->Scheduled = false;
    // A request raised while a question is open is answered by the loop already running.
    if (requests->Asking)
        return;
    requests->Asking = true;
    while (requests && !requests->Pending.isEmpty()) {
        const qint64 id = requests->Pending.takeFirst();
        TMessageList local(Form.MessageView().Messages().DB());
        TMessage *message = rrReadMessage(Form, id, local);
        // Marked unread again before its turn came: it asks again when it is read next.
        if (message && !message->Unread())
            Form.SendReadReceipt(message);
    }
    if (requests)
        requests->Asking = false;
}

} // namespace

void TMailForm::createReadReceipts()
{
    if (!AskSendReceipt)
        AskSendReceipt = [this](const QString &Text, const QString &Caption) {
            // On the heap: closing the window while the box is open deletes the box with it.
            QPointer<QMessageBox> box =
                new QMessageBox(QMessageBox::NoIcon, Caption, Text, QMessageBox::Yes | QMessageBox::No, this);
            box->setDefaultButton(QMessageBox::Yes);
            const int answer = box->exec();
            const bool yes = box && answer == QMessageBox::Yes;
            delete box;
            return yes;
        };
    auto *requests = new TReadReceiptRequests(this);
    requests->setObjectName(QStringLiteral("ReadReceiptRequests"));
    // The view keeps one message list for the window's life: every message the window marks read
    // belongs to it.
    FMessageView->Messages().OnMDNToBeSent = [this, requests](TMessage *Message) {
        if (!Message || requests->Pending.contains(Message->idItem()))
            return;
        requests->Pending.append(Message->idItem());
        if (!std::exchange(requests->Scheduled, true))
            QTimer::singleShot(0, requests, [this] { rrAnswerPending(*this); });
    };
}

void TMailForm::SendReadReceipt(TMessage *Message)
{
    if (!Message || Settings::Mail.NeverSendReadReceipt || Message->MDNSent())
        return;
    // A request that names no address cannot be answered; nobody is asked.
    if (MailReceipt::ReceiptRecipients(*Message).isEmpty())
        return;
    const qint64 id = Message->idItem();
    QPointer<TMailForm> self(this);
    if (!AskSendReceipt || !AskSendReceipt(LangText(rrQuestionText), LangText(rrQuestionCaption)) || !self)
        return;
    TMessageList local(FDB);
    TMessage *read = rrReadMessage(*this, id, local);
    if (!read || read->MDNSent())
        return;

    // The account that answers: the one shown (in All Inboxes the read message's own), else the
    // identity the message was written to; accounts of a list of our own, which the choice may give
    // an unstored identity.
    TMailAccountList accounts(FDB);
    accounts.LoadAll();
    TMailAccount *current = CurrentAccount();
    const qint32 currentId = AllInboxesFocused() ? read->idAccount() : current ? current->idAccount() : 0;
    const MailReceipt::TReceiptSender sender = MailReceipt::ChooseReceiptSender(
        accounts, currentId, read->RecipientFull(), ReadDefaultMailAccountId(FDB));
    const qint32 outbox = sender.Account ? sender.Account->GetSpecialFolders(mftOutbox) : 0;
    if (!sender.Identity || outbox <= 0)
        return;

    TMessageList receipts(FDB);
    TMessage *receipt = receipts.AddNew();
    MailReceipt::BuildReadReceipt(*receipt, *read, *sender.Identity, MailReceipt::CurrentReceiptClock());
    receipt->SetidAccount(sender.Account->idAccount());
    receipt->SetidFolder(outbox);
    receipt->SetUnread(true);
    try {
        receipt->Store(false, true, false);
        read->SetMDNSent(true);
        read->Store(false);
    } catch (const Exception &e) {
        if (ShowErrorBox)
            ShowErrorBox(e.message());
        return;
    }
    WMMailFolderChanged(read->idFolder(), outbox);
    // The window's own account object: the engine keeps what it is given.
    TMailAccount *account = FFolderView->Accounts().FindAccount(sender.Account->idAccount());
    if (!account)
        return;
    if (!receipt->FromInRecipients())
        QueueIMAPAppendMessage(*account, outbox, receipt->idItem(), false);
    if (Settings::Mail.SendImmediately && StartAccountRun)
        StartAccountRun(*account, 1);
}
