#pragma once

// The CalDAV servers the tests talk to, started by tests/servers/dav_peers.py on 127.0.0.1:
// radicale (Basic login), xandikos (no login) and the scripted origin for answers they never give.

#include "sync/dav/caldav/cd_calendar.h"

#include "app/core/exception.h"
#include "app/utils/internet_http.h"
#include "tests/common/peer_process.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QDir>
#include <QUrl>

#include <QTemporaryDir>

#include <functional>
#include <memory>

inline const char *const cstUser = "cal-user";
inline const char *const cstPassword = "C4l:pa55-9e2b";

struct CstPeers
{
    QTemporaryDir folder;
    std::unique_ptr<TPeerProcess> process;
    // Options: dav_peers.py's own after the login ("--uid-index").
    explicit CstPeers(const QStringList &Options = {})
    {
        process = std::make_unique<TPeerProcess>(
            SystemPython(), QStringList{QStringLiteral(QRVL_SOURCE_DIR "/tests/servers/dav_peers.py"),
                                        QStringLiteral("--caldav"), folder.filePath(QStringLiteral("peers")),
                                        QString::fromLatin1(cstUser), QString::fromLatin1(cstPassword)} +
                                Options);
    }
    QString at(const char *peer, const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(process->Port(QLatin1StringView(peer))).arg(path);
    }
};

// A client with the test login for url.
inline std::unique_ptr<TCDCalendar> CstClient(const QString &url)
{
    auto calendar = std::make_unique<TCDCalendar>();
    calendar->SetUserName(QString::fromLatin1(cstUser));
    calendar->SetPassword(QString::fromLatin1(cstPassword));
    calendar->SetURL(url);
    return calendar;
}

// The items radicale keeps in the collection at url, counted in its storage folder (one file an
// item; its own files are hidden): what the server holds, whatever our client believes it sent.
// -1 when the collection has no folder there.
inline int CstRadicaleItemCount(const TPeerProcess &peers, const QString &url)
{
    const QDir collection(peers.Text(QStringLiteral("radicale_storage")) + QUrl(url).path());
    if (peers.Text(QStringLiteral("radicale_storage")).isEmpty() || !collection.exists())
        return -1;
    return int(collection.entryList(QDir::Files).size());
}

// Listings of the scripted origin answered 2xx: what the client must raise, empty when the
// answer is a real empty collection.
struct CstListing
{
    const char *path;
    const char *raised;
};
inline const CstListing cstListings[] = {
    {"/davlist/html/", "The answer is not a multistatus"},
    {"/davlist/empty/", "The answer is not a multistatus"},
    {"/davlist/none/", ""},
};

// The message the call raised; empty when it raised nothing.
inline QString CstRaised(const std::function<void()> &call)
{
    try {
        call();
    } catch (const Exception &e) {
        return e.message().isEmpty() ? QStringLiteral("(empty message)") : e.message();
    }
    return QString();
}

// The peers started once for a suite, and what the scripted origin was asked.
class CstPeerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { peers = new CstPeers; }
    static void TearDownTestSuite()
    {
        delete peers;
        peers = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(peers->process->Started()) << peers->process->Errors().toStdString();
    }
    static QString script(const QString &path) { return peers->at("script", path); }
    // The requests of the scripted origin whose path starts with prefix, oldest first.
    static QJsonArray seen(const QString &prefix)
    {
        THTTPClient reader;
        const QString query = QString::fromLatin1(QUrl::toPercentEncoding(prefix));
        return QJsonDocument::fromJson(reader.GetText(script("/__log?prefix=" + query)).toUtf8()).array();
    }
    static inline CstPeers *peers = nullptr;
};
