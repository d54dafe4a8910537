#pragma once

// An https server of the files in a folder on 127.0.0.1 with a free port, showing the given
// certificate, for as long as the object lives (the openssl command's test server; it answers one
// connection at a time and takes the next after a client gave up on the certificate).

#include "tests/common/test_certificates.h"

#include <QProcess>
#include <QString>

class TTlsFolderServer
{
public:
    TTlsFolderServer(const QString &Folder, const TTestCertificate &Certificate);
    ~TTlsFolderServer();
    TTlsFolderServer(const TTlsFolderServer &) = delete;
    TTlsFolderServer &operator=(const TTlsFolderServer &) = delete;

    // 0 when the server did not start.
    quint16 Port() const { return m_port; }
    QString Base() const { return QStringLiteral("https://127.0.0.1:%1").arg(m_port); }

private:
    QProcess m_process;
    quint16 m_port = 0;
};
