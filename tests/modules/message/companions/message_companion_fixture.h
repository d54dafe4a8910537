#pragma once

// The message window on the companions' mail fixture: the fresh database of mail_form_fixture.h
// (accounts "A" IMAP and "B" POP3, folder "Work" with three messages), an SMTP peer on 127.0.0.1 to
// start for the account that sends, Python to read what was sent, and the message window's
// openWindow() and friends.

#include "tests/modules/mail/companions/companion_fixture.h"
#include "tests/modules/message/window/message_window_fixture.h"

namespace messagecompaniontest {

using MessageCompanionTest = messagewindowtest::MessageWindowTestOn<mailviewtest::CompanionTest>;

} // namespace messagecompaniontest
