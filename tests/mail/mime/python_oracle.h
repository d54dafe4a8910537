#pragma once

// Runs a short Python 3 script as an independent reference: the standard library's base64,
// quopri, binascii, codecs and email modules answer the same questions our coders do.

#include <QByteArray>
#include <QList>
#include <QString>

namespace mimetest {

// Runs python3 -c AScript with AInput on standard input and returns standard output; a failing
// run fails the calling test (and returns empty bytes).
QByteArray RunPython(const QString &AScript, const QByteArray &AInput = QByteArray());

// Applies a Python expression over the bytes object "b" (giving bytes) to every input, in one
// run of the interpreter.
QList<QByteArray> RunPythonOnEach(const QString &AExpression, const QList<QByteArray> &AInputs,
                                  const QString &AImports = QString());

// Hex of each byte, for handing binary cases to and from the script one per line.
QByteArray Hex(const QByteArray &ABytes);

} // namespace mimetest
