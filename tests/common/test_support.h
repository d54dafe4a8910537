#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <functional>

namespace qrvltest {

// Root of the source tree (for resources/ and tests/fixtures/).
QString sourceDir();
// A file below tests/fixtures/.
QString fixturePath(const QString &relative);
// Reads a whole fixture file; fails the current test when it is missing.
QByteArray readFixture(const QString &relative);

// A file made once for every process of this test program and build (ctest runs each test in a
// process of its own, and a database from the schema script takes seconds to make). Build writes
// the file at the path it is given; Key is what the file depends on besides the test program
// itself (a script text, a version). Safe when several processes ask at once. Callers copy the
// file and never change it.
QString sharedTestFile(const QString &Name, const QByteArray &Key,
                       const std::function<void(const QString &)> &Build);

// Copies the shared file Source to Target, writable.
bool copySharedTestFile(const QString &Source, const QString &Target);

} // namespace qrvltest
