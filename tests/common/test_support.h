#pragma once

#include <QString>
#include <QTemporaryDir>

namespace qrvltest {

// Root of the source tree (for resources/ and tests/fixtures/).
QString sourceDir();
// A file below tests/fixtures/.
QString fixturePath(const QString &relative);
// Reads a whole fixture file; fails the current test when it is missing.
QByteArray readFixture(const QString &relative);

}  // namespace qrvltest
