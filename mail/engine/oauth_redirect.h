#pragma once

// TOAuthRedirectListener: the loopback end of the sign-in in the system browser. It listens on
// 127.0.0.1 at the port of the authorize URL's redirect URI and takes the browser's redirect
// only when its path is the redirect URI's and its "state" is the authorize URL's; anything else
// gets an error page and is not reported. User-interface thread (or any thread with an event loop).
//
// TLoopbackReservation: the port of a redirect URI chosen by the system. The client that builds
// the authorize URL binds 127.0.0.1 port 0 and keeps the socket listening; the listener made from
// that URL takes the very socket over, so the port is never free in between and the authorize URL
// and the token request name the same port.

#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

class TLoopbackReservation
{
public:
    // Throws Exception when no loopback socket can be bound.
    TLoopbackReservation();
    // Closes the socket unless a listener has taken it.
    ~TLoopbackReservation();
    TLoopbackReservation(const TLoopbackReservation &) = delete;
    TLoopbackReservation &operator=(const TLoopbackReservation &) = delete;

    quint16 Port() const { return m_port; }
    // "http://127.0.0.1:<port>" and the path of a loopback redirect URI without a port.
    QString RedirectURI(const QString &PortlessURI) const;

private:
    quint16 m_port = 0;
};

// Unguessable URL-safe text (state, PKCE verifier) of the given number of random bytes, a
// multiple of 4, from the system's random source.
QString OAuthRandomText(int Bytes);
// The PKCE S256 challenge of a verifier.
QString OAuthS256Challenge(const QString &Verifier);

// True for an http redirect URI on 127.0.0.1 or localhost that names no port: its port is chosen
// at every sign-in.
bool IsPortlessLoopbackURI(const QString &URI);

class TOAuthRedirectListener : public QObject
{
    Q_OBJECT
public:
    explicit TOAuthRedirectListener(const QString &AuthorizeURL, QObject *parent = nullptr);
    ~TOAuthRedirectListener() override;

    // False when the redirect URI is not a loopback http address or its port is taken. A port
    // reserved by TLoopbackReservation is taken over rather than bound again.
    bool Listen();
    QString ErrorString() const { return m_error; }

signals:
    // The request target (path and query) of a redirect with the expected path and state.
    void Redirected(const QString &Target);

private:
    void accept();
    void read(QTcpSocket *socket);

    QTcpServer *m_server;
    QString m_redirectPath;
    quint16 m_port = 0;
    bool m_loopback = false;
    QString m_state;
    QString m_error;
};
