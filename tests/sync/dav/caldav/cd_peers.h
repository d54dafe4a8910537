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
#include <QProcess>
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
    CstPeers()
    {
        process = std::make_unique<TPeerProcess>(
            SystemPython(), QStringList{QStringLiteral(QRVL_SOURCE_DIR "/tests/servers/dav_peers.py"),
                                        QStringLiteral("--caldav"), folder.filePath(QStringLiteral("peers")),
                                        QString::fromLatin1(cstUser), QString::fromLatin1(cstPassword)});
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

// The resources the server lists in a collection (Depth 1, the collection itself left out), asked
// by Python's own HTTP client with the test login, so that what counts is what the server holds,
// not what our client believes it sent; -1 when the server could not be asked.
inline int CstServerItemCount(const QString &collectionURL)
{
    static const char *const script = R"(
import base64, sys, urllib.parse, urllib.request, xml.etree.ElementTree as ET
url, user, password = sys.argv[1:4]
login = base64.b64encode(("%s:%s" % (user, password)).encode()).decode()
body = b'<?xml version="1.0" encoding="utf-8"?><propfind xmlns="DAV:"><prop><getetag/></prop></propfind>'
request = urllib.request.Request(url, data=body, method="PROPFIND", headers={
    "Depth": "1", "Content-Type": "application/xml; charset=utf-8", "Authorization": "Basic " + login})
with urllib.request.urlopen(request, timeout=60) as answer:
    root = ET.fromstring(answer.read())
own = urllib.parse.urlsplit(url).path.rstrip("/")
paths = [urllib.parse.urlsplit(h.text.strip()).path.rstrip("/") for h in root.iter("{DAV:}href")]
print(sum(1 for p in paths if p != own))
)";
    QProcess python;
    python.start(SystemPython(), {QStringLiteral("-c"), QString::fromLatin1(script), collectionURL,
                                  QString::fromLatin1(cstUser), QString::fromLatin1(cstPassword)});
    if (!python.waitForFinished(120000) || python.exitStatus() != QProcess::NormalExit ||
        python.exitCode() != 0) {
        ADD_FAILURE() << "PROPFIND of " << collectionURL.toStdString()
                      << " failed: " << python.readAllStandardError().toStdString();
        return -1;
    }
    bool ok = false;
    const int count = python.readAllStandardOutput().trimmed().toInt(&ok);
    return ok ? count : -1;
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
