#include "platform/desktop/default_mail_client.h"

#include <QProcess>
#include <QStringList>

namespace {

// Runs xdg-mime with an argument list (no shell), its standard output trimmed; ok false when it
// could not start, timed out or ended with an error.
QString runXdgMime(const QStringList &arguments, bool &ok)
{
    QProcess process;
    process.start(QStringLiteral("xdg-mime"), arguments);
    ok = process.waitForStarted(10000) && process.waitForFinished(30000) &&
         process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(1000);
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

} // namespace

QString DesktopEntryFileName()
{
    return QStringLiteral("quorvantelix-mail.desktop");
}

bool IsDefaultMailClient()
{
    bool ok = false;
    const QString handler =
        runXdgMime({QStringLiteral("query"), QStringLiteral("default"), QLatin1String(MailtoMimeType)}, ok);
    return ok && handler == DesktopEntryFileName();
}

bool RegisterDefaultMailClient()
{
    bool ok = false;
    runXdgMime({QStringLiteral("default"), DesktopEntryFileName(), QLatin1String(MailtoMimeType)}, ok);
    return ok;
}
