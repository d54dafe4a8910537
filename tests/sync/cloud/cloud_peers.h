#pragma once

// The two cloud server layouts of tests/servers/dav_peers.py --cloud, started once per test
// program: a self-hosted server on the plain port ("apache": files at /remote.php/webdav/) and the
// maker's service on the TLS port ("https": /qrvl/...), trusting the test CA.

#include "tests/common/peer_process.h"
#include "tests/common/test_certificates.h"

#include "sync/dav/webdav/webdav.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// The bytes as the WebDAV client's cipher stores them under password: a file another
// installation enciphered.
inline QByteArray CloudFileEncipher(const QByteArray &plain, const QString &password)
{
    TWebDAV dav;
    dav.SetEncryptionPassword(password);
    QByteArray source = plain;
    QBuffer in(&source);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    dav.EncryptStream(in, out);
    return out.data();
}

struct TCloudPeers
{
    QTemporaryDir folder{QStringLiteral("/tmp/qrvl-clouds-XXXXXX")};
    std::unique_ptr<TTestCertificates> certificates;
    std::unique_ptr<TPeerProcess> process;

    TCloudPeers(const QString &user, const QString &password)
    {
        QFile::setPermissions(folder.path(), QFile::permissions(folder.path()) | QFileDevice::ExeOther);
        QDir(folder.path()).mkpath(QStringLiteral("certs"));
        certificates = std::make_unique<TTestCertificates>(folder.filePath(QStringLiteral("certs")));
        const TTestCertificate tls = certificates->Localhost();
        process = std::make_unique<TPeerProcess>(
            SystemPython(), QStringList{QStringLiteral(QRVL_SOURCE_DIR "/tests/servers/dav_peers.py"),
                                        QStringLiteral("--cloud"), folder.filePath(QStringLiteral("work")),
                                        user, password, tls.Certificate, tls.Key});
    }
    QString work(const QString &name) const { return folder.filePath(QStringLiteral("work/") + name); }
    // The self-hosted server's and the service's addresses of a path.
    QString selfHosted(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(process->Port(QStringLiteral("apache"))).arg(path);
    }
    QString service(const QString &path) const
    {
        return QStringLiteral("https://127.0.0.1:%1%2").arg(process->Port(QStringLiteral("https"))).arg(path);
    }
};
