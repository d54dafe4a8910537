#pragma once

// An IMAP client in the selected state, connected to a scripted server that greets it and then
// plays the test's transcript.

#include "mail/engine/imap4_commands.h"
#include "tests/mail/mime/scripted_imap_client.h"

class ScriptedIMAP : public TScriptedIMAPClient<TIMAP4>
{
public:
    explicit ScriptedIMAP(const std::function<void(TScriptedPeer &)> &AScript)
        : TScriptedIMAPClient<TIMAP4>(AScript)
    {
        client.SetConnectionState(icsSelected);
    }
};
