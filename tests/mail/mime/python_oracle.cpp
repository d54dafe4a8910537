/*
 * Runs one python3 process per call, hands it the input and returns what it prints.
 * RunPythonOnEach wraps the expression in a loop and sends binary data through RunPython as one
 * hex line per input, in order. Failures are reported to the running test, and its result still
 * has one entry per input.
 */
#include "python_oracle.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace mimetest {

QByteArray RunPython(const QString &AScript, const QByteArray &AInput)
{
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), AScript});
    if (!python.waitForStarted(-1)) {
        ADD_FAILURE() << "python3 did not start";
        return {};
    }
    python.write(AInput);
    // A script that reads its whole input gets no further until this end of input arrives.
    python.closeWriteChannel();
    python.waitForFinished(-1);
    const QByteArray errors = python.readAllStandardError();
    if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        ADD_FAILURE() << "python3 failed: " << errors.toStdString();
        return {};
    }
    return python.readAllStandardOutput();
}

QList<QByteArray> RunPythonOnEach(const QString &AExpression, const QList<QByteArray> &AInputs,
                                  const QString &AImports)
{
    QByteArray input;
    for (const QByteArray &bytes : AInputs)
        input += bytes.toHex() + '\n';
    const QByteArray output =
        RunPython(QStringLiteral("import sys\n%1\nfor l in sys.stdin.read().split('\\n')[:-1]:\n"
                                 "  b=bytes.fromhex(l)\n  print((%2).hex())\n")
                      .arg(AImports, AExpression),
                  input);
    QList<QByteArray> results;
    // The newline after the last result leaves one extra empty piece, which the size check drops;
    // an empty result still counts.
    for (const QByteArray &line : output.split('\n'))
        if (results.size() < AInputs.size())
            results += QByteArray::fromHex(line);
    if (results.size() != AInputs.size())
        ADD_FAILURE() << "python3 answered " << results.size() << " of " << AInputs.size() << " inputs";
    while (results.size() < AInputs.size())
        results += QByteArray();
    return results;
}

QByteArray Hex(const QByteArray &ABytes)
{
    return ABytes.toHex();
}

} // namespace mimetest
