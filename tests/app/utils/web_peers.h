#pragma once

// Starts tests/servers/web_peers.py: an origin server, an HTTP proxy, a SOCKS 5 proxy and an
// HTTPS server with a self-signed certificate, all on 127.0.0.1, for as long as the object lives.

#include <QJsonArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class WebPeers
{
public:
    WebPeers();
    ~WebPeers();

    bool started() const { return m_httpPort > 0; }
    // Files put here are served by the origin server.
    QString staticFolder() const { return m_static.path(); }
    void putFile(const QString &name, const QByteArray &content) const;

    int httpPort() const { return m_httpPort; }
    int proxyPort() const { return m_proxyPort; }
    int socksPort() const { return m_socksPort; }
    int httpsPort() const { return m_httpsPort; }
    // The HTTPS server's self-signed certificate (PEM), to trust it as a CA file.
    QString certificateFile() const { return m_work.path() + QStringLiteral("/self-signed.pem"); }
    QString url(const QString &path) const;
    // The requests the peers saw, oldest first (objects with "method", "path" and more).
    QJsonArray log() const;

private:
    QTemporaryDir m_static;
    QTemporaryDir m_work;
    QProcess m_process;
    int m_httpPort = 0;
    int m_proxyPort = 0;
    int m_socksPort = 0;
    int m_httpsPort = 0;
};
