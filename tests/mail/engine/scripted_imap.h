#pragma once

// An IMAP client in the selected state, connected to a scripted server that greets it and then
// plays the test's transcript.

#include "mail/engine/imap4_commands.h"
#include "tests/common/scripted_peer.h"

#include <functional>

class ScriptedIMAP
{
public:
    static constexpr int Wait = 20000;

    explicit ScriptedIMAP(const std::function<void(TScriptedPeer &)> &AScript)
    {
        peer.Send("* OK ready\r\n");
        AScript(peer);
        peer.Start();
        client.Host = QStringLiteral("127.0.0.1");
        client.Port = peer.Port();
        client.SetReadTimeout(Wait);
        client.Connect(false);
        client.SetConnectionState(icsSelected);
    }
    QString Finish()
    {
        peer.WaitDone(Wait);
        return peer.Failure();
    }

    TScriptedPeer peer;
    TIMAP4 client;
};
