#pragma once

// Starts tests/servers/graph_peer.py (the identity platform and the mail interface on 127.0.0.1)
// for as long as the object lives, and plays the user's browser for the sign-in.

#include "tests/common/peer_process.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <memory>

class TOutlookCom;

class GraphPeer
{
public:
    static constexpr const char *ClientId = "test-client-id";
    explicit GraphPeer(int bulkMessages = 2500);

    bool Started() const { return m_process.Started(); }
    QString Errors() { return m_process.Errors(); }
    QString Base() const;
    // Sends a test control (see the script's description); returns its JSON answer.
    QJsonObject Control(const QJsonObject &control) const;
    // The requests the peer saw, oldest first.
    QJsonArray Log() const;
    // Requests whose route starts with the given path (and method, when given).
    QJsonArray Requests(const QString &route, const QString &method = QString()) const;
    // Every token and code the peer has handed out.
    QStringList Issued() const;

    // A client pointed at this peer, with the default loopback redirect; it signs in through
    // PlayBrowser when asked. Log lines go to *log when given.
    std::unique_ptr<TOutlookCom> Client(QStringList *log = nullptr) const;

private:
    TPeerProcess m_process;
};

// A loopback port that was free a moment ago, for a proxy where nothing listens.
quint16 FreeLoopbackPort();

// Follows URL as a browser would (redirects included) on a thread of its own; the caller's event
// loop keeps running meanwhile. Returns the final page's status (0 on a network failure).
int FollowInBrowser(const QString &url);

// An OnAuthorize handler: listens on the redirect address, lets FollowInBrowser go through the
// authorize URL and takes the code from the redirect. Counts its calls in *calls when given.
void SignInThroughLoopback(const QString &url, QString &code);
