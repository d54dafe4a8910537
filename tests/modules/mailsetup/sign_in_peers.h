#pragma once

// The outside of a sign-in: the user's browser, whose every link the program opens is fetched
// by curl (following the provider's redirect to the program's loopback listener), and the fake
// Google sign-in of tests/servers/oauth_peer.py, which signs everyone in as
// someone@gmail.example.

#include "app/widgets/link_opening.h"
#include "mail/oauth/oauth_providers.h"
#include "tests/common/peer_process.h"

#include <QProcess>
#include <QStringList>

#include <memory>
#include <vector>

namespace mailsetuptest {

class TCurlBrowser
{
public:
    TCurlBrowser()
    {
        SetOpenLinkTargetHandler([this](const QString &url) {
            opened << url;
            m_runs.push_back(std::make_unique<QProcess>());
            m_runs.back()->start("curl", {"-s", "-L", "--max-time", "30", url});
        });
    }
    ~TCurlBrowser()
    {
        for (auto &run : m_runs)
            run->waitForFinished(30000);
        SetOpenLinkTargetHandler(nullptr);
    }
    TCurlBrowser(const TCurlBrowser &) = delete;
    TCurlBrowser &operator=(const TCurlBrowser &) = delete;

    QStringList opened;

private:
    std::vector<std::unique_ptr<QProcess>> m_runs;
};

// The provider table points at the fake provider while the object lives.
class TFakeGoogle
{
public:
    TFakeGoogle()
        : m_peer(SystemPython(), {QStringLiteral(QRVL_SOURCE_DIR "/tests/servers/oauth_peer.py"), "g-id", "g-secret",
                                  "y-id", "y-secret", "a-id"}),
          m_saved(OAuthProviders())
    {
        TOAuthProviderTable &t = OAuthProviders();
        t.GoogleClientId = "g-id";
        t.GoogleClientSecret = "g-secret";
        t.GoogleAccountsHost = t.GoogleAPIHost = QStringLiteral("http://127.0.0.1:%1").arg(m_peer.Port("port"));
        t.GoogleRedirectURI = QStringLiteral("http://127.0.0.1/");
        t.Timeout = 20000;
    }
    ~TFakeGoogle() { OAuthProviders() = m_saved; }
    TFakeGoogle(const TFakeGoogle &) = delete;
    TFakeGoogle &operator=(const TFakeGoogle &) = delete;

    bool Started() const { return m_peer.Started(); }
    QString Errors() { return m_peer.Errors(); }

private:
    TPeerProcess m_peer;
    TOAuthProviderTable m_saved;
};

// The provider table's Microsoft entries point at a Graph peer (tests/mail/engine/graph_peer.h)
// while the object lives; a failed assertion cannot leave them pointed there.
class TMicrosoftOnPeer
{
public:
    TMicrosoftOnPeer(const QString &Base, const char *ClientId) : m_saved(OAuthProviders())
    {
        TOAuthProviderTable &t = OAuthProviders();
        t.MicrosoftClientId = QString::fromLatin1(ClientId);
        t.MicrosoftLoginHost = Base;
        t.MicrosoftGraphEndpoint = Base + "/v1.0";
        t.Timeout = 20000;
    }
    ~TMicrosoftOnPeer() { OAuthProviders() = m_saved; }
    TMicrosoftOnPeer(const TMicrosoftOnPeer &) = delete;
    TMicrosoftOnPeer &operator=(const TMicrosoftOnPeer &) = delete;

private:
    TOAuthProviderTable m_saved;
};

} // namespace mailsetuptest
