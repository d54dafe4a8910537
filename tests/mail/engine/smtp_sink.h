#pragma once

// The SMTP peer of tests/servers/smtp_peer.py with a save folder of its own: what it took, message
// by message, envelope and text as they arrived.

#include "tests/common/peer_process.h"
#include "tests/common/test_certificates.h"
#include "tests/common/test_support.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QTemporaryDir>

#include <memory>

struct TSmtpSink
{
    QTemporaryDir Folder;
    std::unique_ptr<TPeerProcess> Peer;

    // Options: of smtp_peer.py ("--no-8bitmime").
    explicit TSmtpSink(const TTestCertificate &Server, const QStringList &Options = {})
    {
        Peer = std::make_unique<TPeerProcess>(
            SystemPython(),
            QStringList{qrvltest::sourceDir() + QStringLiteral("/tests/servers/smtp_peer.py")} + Options +
                QStringList{Folder.path(), Server.Certificate, Server.Key, QStringLiteral("test"),
                            QStringLiteral("testpw")});
    }
    // The saved messages' envelopes, in arrival order.
    QList<QJsonObject> Envelopes() const
    {
        QList<QJsonObject> result;
        for (int n = 1; QFile::exists(Folder.filePath(QString::number(n) + QStringLiteral(".json"))); ++n) {
            QFile file(Folder.filePath(QString::number(n) + QStringLiteral(".json")));
            file.open(QIODevice::ReadOnly);
            result.append(QJsonDocument::fromJson(file.readAll()).object());
        }
        return result;
    }
    // The text of message N (from 1), as the peer took it.
    QByteArray Text(int N) const
    {
        QFile file(Folder.filePath(QString::number(N) + QStringLiteral(".eml")));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
};
