#include "bench/common/bench_dovecot.h"

#include "app/core/exception.h"
#include "tests/common/test_certificates.h"

#include <QDir>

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
