#pragma once

// The sample personal folders file of the import tests, written at test time by
// tests/exchange/importexport/outlook/pst/make_pst.py.

#include "tests/common/test_support.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

// Runs a program to its end; returns its exit code, or -1 when it could not start or crashed.
inline int RunProgram(const QString &Program, const QStringList &Arguments, QByteArray *Output = nullptr)
{
    QProcess Process;
    Process.setProcessChannelMode(QProcess::MergedChannels);
    Process.start(Program, Arguments);
    if (!Process.waitForFinished(120000) || Process.exitStatus() != QProcess::NormalExit)
        return -1;
    if (Output)
        *Output = Process.readAll();
    return Process.exitCode();
}

// The Python interpreter the script needs, empty when there is none.
inline QString SampleFilePython()
{
    return QStandardPaths::findExecutable(QStringLiteral("python3"));
}

// Writes the sample file to Path (extra options choose a variant); the script's exit code, with
// what it printed in Output.
inline int WriteSampleFile(const QString &Python, const QString &Path, const QStringList &Options,
                           QByteArray *Output)
{
    const QString Script = qrvltest::sourceDir() + "/tests/exchange/importexport/outlook/pst/make_pst.py";
    return RunProgram(Python, QStringList{Script} << Options << Path, Output);
}
