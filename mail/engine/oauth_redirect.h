#pragma once

// TOAuthRedirectListener: the loopback end of the sign-in in the system browser. It listens on
// 127.0.0.1 at the port of the authorize URL's redirect URI and takes the browser's redirect
// only when its path is the redirect URI's and its "state" is the authorize URL's; anything else
// gets an error page and is not reported. User-interface thread (or any thread with an event loop).

#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

class TOAuthRedirectListener : public QObject
{
    Q_OBJECT
public:
    explicit TOAuthRedirectListener(const QString &AuthorizeURL, QObject *parent = nullptr);
    ~TOAuthRedirectListener() override;

    // False when the redirect URI is not a loopback http address or its port is taken.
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
