/*
 * Runs a private mail server as a child process and fills its inbox. Both start functions pass a
 * peer script the localhost certificate and key, and hand the process back once it reports that it
 * started. FillBenchInbox needs such a started peer, because it asks it where the maildir lies.
 */
#include "bench/common/bench_dovecot.h"

#include "app/core/exception.h"
#include "tests/common/test_certificates.h"

#include <QDir>
#include <QFile>
#include <QProcess>

std::unique_ptr<TPeerProcess> StartBenchDovecot(const QString &Folder)
{
    const QString certificateFolder = Folder + QStringLiteral("/certificates");
    QDir().mkpath(certificateFolder);
    TTestCertificates certificates(certificateFolder);
    if (!certificates.Ok())
        throw Exception(QStringLiteral("cannot make the test certificates"));
    auto dovecot = std::make_unique<TPeerProcess>(
        SystemPython(), QStringList{QStringLiteral(QRVL_SOURCE_DIR "/tests/servers/dovecot_peer.py"),
                                    certificates.Localhost().Certificate, certificates.Localhost().Key});
    if (!dovecot->Started())
        throw Exception(QStringLiteral("dovecot did not start: ") + dovecot->Errors());
    return dovecot;
}

std::unique_ptr<TPeerProcess> StartBenchIMAPDovecot(const TTestCertificates &Certificates)
{
    auto dovecot = std::make_unique<TPeerProcess>(
        SystemPython(), QStringList{QStringLiteral(QRVL_SOURCE_DIR "/tests/servers/dovecot_imap_peer.py"),
                                    Certificates.Localhost().Certificate, Certificates.Localhost().Key});
    if (!dovecot->Started())
        throw Exception(QStringLiteral("dovecot did not start: ") + dovecot->Errors());
    return dovecot;
}

void FillBenchInbox(TPeerProcess &Dovecot, const QStringList &Files, const QString &Flags)
{
    const QString cur = Dovecot.Text(QStringLiteral("maildir")) + QStringLiteral("/cur/");
    // The index goes into both the time and the M part, so names differ: file 2 with flags "S"
    // becomes 1700000002.M2P1.bench:2,S. QFile::copy does not overwrite, so a name already present
    // raises the exception.
    for (int i = 0; i < Files.size(); ++i)
        if (!QFile::copy(Files.at(i),
                         cur + QStringLiteral("%1.M%2P1.bench:2,%3").arg(1700000000 + i).arg(i).arg(Flags)))
            throw Exception(QStringLiteral("could not fill the maildir"));
    // Runs after the last copy, since the copies belong to the user running the benchmark.
    QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("nobody:nogroup"), cur});
}
