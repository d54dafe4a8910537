/*
 * Runs "openssl s_server" as a child process and learns from its output which port it got. Port 0
 * in the arguments lets the system choose a free one, and -WWW serves files relative to the
 * working directory, which is therefore set before the start.
 */
#include "tests/common/tls_folder_server.h"

#include <QRegularExpression>

TTlsFolderServer::TTlsFolderServer(const QString &Folder, const TTestCertificate &Certificate)
{
    m_process.setWorkingDirectory(Folder);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(QStringLiteral("openssl"),
                    {QStringLiteral("s_server"), QStringLiteral("-accept"), QStringLiteral("127.0.0.1:0"),
                     QStringLiteral("-cert"), Certificate.Certificate, QStringLiteral("-key"),
                     Certificate.Key, QStringLiteral("-WWW")});
    static const QRegularExpression accept(QStringLiteral("ACCEPT 127\\.0\\.0\\.1:(\\d+)"));
    QByteArray output;
    // Ends when the port is known, when the process has ended or could not start, or after 30
    // seconds without output; in the last cases m_port stays 0.
    while (m_port == 0 && m_process.waitForReadyRead(30000)) {
        output += m_process.readAll();
        if (const QRegularExpressionMatch m = accept.match(QString::fromLatin1(output)); m.hasMatch())
            m_port = quint16(m.captured(1).toUInt());
    }
}

TTlsFolderServer::~TTlsFolderServer()
{
    m_process.kill();
    m_process.waitForFinished(5000);
}
