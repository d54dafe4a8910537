/*
 * Drives the vdirsyncer command line tool through a configuration file of its own. The constructor
 * writes that file, and Run points each command at it, so successive commands share the status
 * folder named there. What one command leaves for the next lies on disk, not in the object.
 */
#include "bench/common/bench_vdirsyncer.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <stdexcept>

TVdirsyncerPair::TVdirsyncerPair(const QString &Folder, const QString &Kind, const QString &URL,
                                 const QString &User, const QString &Password, const QString &Ext,
                                 bool Upload)
    : m_folder(Folder)
{
    QDir().mkpath(Folder + QStringLiteral("/local"));
    // The four values go in with one arg call, so a percent sign followed by a digit in the URL or
    // password is not taken for a place marker.
    const QString remote = QStringLiteral("[storage remote]\ntype = \"%1\"\nurl = \"%2\"\nusername = \"%3\"\n"
                                          "password = \"%4\"\n")
                               .arg(Kind, URL, User, Password);
    const QString local = QStringLiteral("[storage local]\ntype = \"filesystem\"\npath = \"%1/local/\"\n"
                                         "fileext = \"%2\"\n")
                              .arg(Folder, Ext);
    // The rule is fixed at "a wins", so Upload picks the winner by swapping the sides.
    const QString pair = QStringLiteral("[pair p]\na = \"%1\"\nb = \"%2\"\ncollections = null\n"
                                        "conflict_resolution = \"a wins\"\n")
                             .arg(Upload ? QStringLiteral("local") : QStringLiteral("remote"),
                                  Upload ? QStringLiteral("remote") : QStringLiteral("local"));
    const QByteArray config = (QStringLiteral("[general]\nstatus_path = \"%1/status/\"\n\n").arg(Folder) +
                               pair + u'\n' + remote + u'\n' + local)
                                  .toUtf8();
    QFile file(Folder + QStringLiteral("/config"));
    if (!file.open(QIODevice::WriteOnly) || file.write(config) != config.size())
        throw std::runtime_error(("cannot write the vdirsyncer configuration in " + Folder).toStdString());
}

QString TVdirsyncerPair::Local() const
{
    return m_folder + QStringLiteral("/local");
}

void TVdirsyncerPair::Run(const QString &Command) const
{
    QProcess process;
    process.start(QStringLiteral("vdirsyncer"),
                  {QStringLiteral("-c"), m_folder + QStringLiteral("/config"), Command});
    process.waitForStarted();
    // The answers are written ahead and the channel is closed, so a fourth question would meet the
    // end of input instead of waiting. A program that did not start is noticed below, where
    // waitForFinished gives false.
    process.write("y\ny\ny\n");
    process.closeWriteChannel();
    if (!process.waitForFinished(1800000) || process.exitCode() != 0)
        throw std::runtime_error(
            ("vdirsyncer " + Command + " failed: " + process.readAllStandardError()).toStdString());
}
