/*
 * Connects the hooks that show a message to the message window, whether the message is named by
 * its id, held in an attachment or stored in a file. A stored message is looked up for its account
 * first, while the other two are passed on as content or as a path. The database is looked up at
 * each call, so a change of database needs no new registration.
 */
#include "program/message_window_setup.h"

#include "db/database.h"
#include "exchange/importexport/contacts/contact_exchange.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "mail/model/mail_services.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "modules/mail/mail_module_hooks.h"
#include "modules/message/message_form.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/main_window_services.h"
#include "ui/main/main_form.h"
#include "ui/main/main_form_hooks.h"
#include "ui/main/main_idle_hooks.h"

#include <QApplication>
#include <QBuffer>

namespace {

TDB *windowDatabase()
{
    return MainWindowServices().Database ? MainWindowServices().Database() : nullptr;
}

QWidget *windowOwner()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return MainForm();
}

// A stored message in its window, under the account it belongs to.
void showStoredMessage(qint64 idMessage)
{
    TDB *db = windowDatabase();
    if (!db || idMessage == 0)
        return;
    // The callers know only the message id, so the account is read from the database. A result
    // that is not positive is passed on as 0.
    const int account = db->ReadFieldAsInteger(
        QStringLiteral("select idAccount from MessageView where idMessage=:P0"), idMessage);
    ShowMessageWindow(db, account > 0 ? account : 0, idMessage);
}

} // namespace

void InstallMessageWindowServices()
{
    MailServices::ShowMessageWindow = showStoredMessage;
    ItemEditorHooks().ShowMessageWindow = showStoredMessage;
    // Mail threads call it too: the message window queues the notice to the UI thread itself.
    MailServices::NotifyMessageWindowChanged = NotifyMessageWindowChanged;
    AttachmentsFrameHooks.ShowMessageWindow = [](TAttachment &Attachment) {
        TDB *db = windowDatabase();
        if (!db)
            return false;
        QByteArray data = AttachmentData(Attachment);
        // QBuffer reads straight from data without a copy, so data must be declared first and
        // outlive the stream.
        QBuffer stream(&data);
        if (!stream.open(QIODevice::ReadOnly))
            return false;
        ShowMessageWindowFromStream(db, stream);
        // True means that the content was handed to the window function; false means no database
        // or an unreadable buffer.
        return true;
    };
    IdleHooks().ShowMessageWindowFromFile = [](const QString &File) {
        if (TDB *db = windowDatabase())
            ShowMessageWindowFromFile(db, File, MaxImportFileSize);
    };
    MailModuleHooks().ViewMessageSource = [](qint64 idMessage) {
        TDB *db = windowDatabase();
        if (!db)
            return;
        TMessageList messages(db);
        // Load takes the ids as text, so id 42 becomes "42". An id that finds no message leaves
        // the list empty, and Get(0) must not be reached then. The message is used only while the
        // list exists.
        messages.Load(QString::number(idMessage));
        if (messages.Count() == 0)
            return;
        TMessage *message = messages.Get(0);
        ViewMessageSource(windowOwner(), MessageSourceText(message->SourceFull()));
    };
}
