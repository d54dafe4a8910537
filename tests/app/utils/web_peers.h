#pragma once

// Starts tests/servers/web_peers.py: an origin server, an HTTP proxy, a SOCKS 5 proxy and an
// HTTPS server with a self-signed certificate, all on 127.0.0.1, for as long as the object lives.

#include <QJsonArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

// A test suite sharing one set of peers, started before its first test and stopped after its last.
class WebPeersSuite : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { peers = new WebPeers; }
    static void TearDownTestSuite()
    {
        delete peers;
        peers = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(peers->started()) << "the local web peers did not start"; }

    static inline WebPeers *peers = nullptr;
};
