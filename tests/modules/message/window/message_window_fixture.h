#pragma once

// The message window on the mail window's fixture: a fresh database with accounts "A" (IMAP,
// offline) and "B" (POP3), the folder "Work" with three messages and the Inbox's "welcome"; open()
// shows the mail window. A message window opened here is found by its id and closed with the test.
// A close query nobody expected fails the test (and answers No); a refused file's message is kept
// in notices. MessageWindowTestOn puts the same on another mail window fixture (the companions'
// one with its SMTP peer).

#include "mail/engine/imap_thread_manager.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "modules/message/message_form.h"
#include "tests/modules/mail/mail_form_fixture.h"

#include <QApplication>

namespace messagewindowtest {

template <class Base> class MessageWindowTestOn : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        MessageWindowNotice() = [this](const QString &Text) { notices << Text; };
    }
    void TearDown() override
    {
        CloseMessageWindows();
        MessageWindowNotice() = nullptr;
        Base::TearDown();
    }
    // Opens the stored message's window and waits until its body is shown.
    TMessageForm *openWindow(qint32 idAccount, qint64 idMessage)
    {
        ShowMessageWindow(this->fresh.get(), idAccount, idMessage);
        TMessageForm *window = FindMessageWindow(idMessage);
        if (!window)
            return nullptr;
        window->AskSaveSubject = [](const QString &Text) {
            ADD_FAILURE() << "unexpected close query: " << Text.toStdString();
            return 0;
        };
        const bool shown = qrvltest::waitUntil([&] {
            TMessageForm *now = FindMessageWindow(idMessage);
            return now && now->isVisible() && now->Message() && !now->ShowBodyTimer.isActive();
        });
        return shown ? FindMessageWindow(idMessage) : nullptr;
    }
    // A stored message of folder Work with one file of 3000 bytes, "data.bin", beside its text.
    qint64 storedMessageWithFile()
    {
        TMessageList list(this->fresh.get());
        TMessage *message = list.AddNew();
        const QByteArray data = QByteArray(3000, 'a').toBase64();
        message->SetSourceText("From: sender@example.org\r\nTo: me@example.org\r\nSubject: With a file\r\n"
                               "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"bb\"\r\n\r\n"
                               "--bb\r\nContent-Type: text/plain\r\n\r\nSee the file.\r\n"
                               "--bb\r\nContent-Type: application/octet-stream; name=\"data.bin\"\r\n"
                               "Content-Disposition: attachment; filename=\"data.bin\"\r\n"
                               "Content-Transfer-Encoding: base64\r\n\r\n" +
                               data + "\r\n--bb--\r\n");
        message->SetidAccount(this->idA);
        message->SetidFolder(qint32(this->work));
        message->SetStatus(msNew);
        list.Store(false);
        return message->idItem();
    }
    // What was queued for account A's server, as "folder arg1 arg2 arg3"; with no Action every
    // kind, each led by its action number.
    QStringList queued(int Action = -1)
    {
        QStringList found;
        TMailAccount *account = this->accounts->FindAccount(this->idA);
        TIMAPThreadManager *manager = HasThreadManager(this->idA) ? AccountManager(*account, false) : nullptr;
        if (!manager)
            return found;
        for (const TIMAPActionData &a : QueuedAndTakenActions(*manager))
            if (Action < 0 || a.Action == Action)
                found << (Action < 0 ? QString::number(a.Action) + u' ' : QString()) +
                             QStringLiteral("%1 %2 %3 %4")
                                 .arg(a.FolderId)
                                 .arg(a.Arg1, a.Arg2, a.Arg3)
                                 .trimmed();
        return found;
    }
    // Every message window open now, in no particular order.
    static QList<TMessageForm *> openWindows()
    {
        QList<TMessageForm *> windows;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *window = qobject_cast<TMessageForm *>(widget); window && window->isVisible())
                windows << window;
        return windows;
    }
    // The windows that opened since Before was taken, once their message is loaded.
    static QList<TMessageForm *> newWindows(const QList<TMessageForm *> &Before, int Expected)
    {
        QList<TMessageForm *> fresh;
        qrvltest::waitUntil([&] {
            fresh.clear();
            for (TMessageForm *window : openWindows())
                if (!Before.contains(window) && window->Message() && !window->ShowBodyTimer.isActive())
                    fresh << window;
            return fresh.size() >= Expected;
        });
        return fresh;
    }

    QStringList notices;
};

using MessageWindowTest = MessageWindowTestOn<mailviewtest::MailFormTest>;

} // namespace messagewindowtest
