#pragma once

// An IMAP client connected (without logging in) to a scripted peer that greets it and then plays
// the test's transcript. Client is the mail clients' IMAP class or one derived from it.

#include "tests/common/scripted_peer.h"

#include <functional>

template <class Client> class TScriptedIMAPClient
{
public:
    static constexpr int Wait = 20000;

    explicit TScriptedIMAPClient(const std::function<void(TScriptedPeer &)> &AScript,
                                 const QByteArray &AGreeting = "* OK ready\r\n")
    {
        peer.Send(AGreeting);
        AScript(peer);
        peer.Start();
        client.Host = QStringLiteral("127.0.0.1");
        client.Port = peer.Port();
        client.SetReadTimeout(Wait);
        client.Connect(false);
    }
    QString Finish()
    {
        peer.WaitDone(Wait);
        return peer.Failure();
    }

    TScriptedPeer peer;
    Client client;
};
