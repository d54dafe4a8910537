#pragma once

// The message window on the mail window's fixture: a fresh database with accounts "A" (IMAP,
// offline) and "B" (POP3), the folder "Work" with three messages and the Inbox's "welcome"; open()
// shows the mail window. A message window opened here is found by its id and closed with the test.

#include "modules/message/message_form.h"
#include "tests/modules/mail/mail_form_fixture.h"

namespace messagewindowtest {

class MessageWindowTest : public mailviewtest::MailFormTest
{
protected:
    void TearDown() override
    {
        CloseMessageWindows();
        mailviewtest::MailFormTest::TearDown();
    }
    // Opens the stored message's window and waits until its body is shown.
    TMessageForm *openWindow(qint32 idAccount, qint64 idMessage)
    {
        ShowMessageWindow(fresh.get(), idAccount, idMessage);
        TMessageForm *window = FindMessageWindow(idMessage);
        if (!window)
            return nullptr;
        const bool shown = qrvltest::waitUntil([&] {
            TMessageForm *now = FindMessageWindow(idMessage);
            return now && now->isVisible() && now->Message() && !now->ShowBodyTimer.isActive();
        });
        return shown ? FindMessageWindow(idMessage) : nullptr;
    }
};

} // namespace messagewindowtest
