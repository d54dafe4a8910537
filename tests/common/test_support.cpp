/*
 * Finds the test program's fixtures and keeps a cache of files that are slow to make. A cached
 * file's name carries a hash of what it depends on, so a name that exists can be used at once.
 * Otherwise a lock file lets one process build it while the others wait. Tests then work on
 * writable copies.
 */
#include "tests/common/test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>

namespace qrvltest {

// The environment variable wins over the path built into the program; set but empty counts as
// unset.
QString sourceDir()
{
    const QByteArray env = qgetenv("QRVL_SOURCE_DIR");
    return env.isEmpty() ? QStringLiteral(QRVL_SOURCE_DIR_DEFAULT) : QString::fromUtf8(env);
}

QString fixturePath(const QString &relative)
{
    return sourceDir() + QStringLiteral("/tests/fixtures/") + relative;
}

QByteArray readFixture(const QString &relative)
{
    QFile f(fixturePath(relative));
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing fixture " << relative.toStdString();
        return {};
    }
    return f.readAll();
}

QString sharedTestFile(const QString &Name, const QByteArray &Key,
                       const std::function<void(const QString &)> &Build)
{
    // Path, size and modification time stand for the build: relinking the program changes the hash
    // and so leads to a new file. For a program "db_tests" and Name "empty.db" the file is
    // "db_tests-empty-", 16 hex digits and ".db", and the lock is "db_tests-empty.lock".
    const QFileInfo program(QCoreApplication::applicationFilePath());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(Key);
    hash.addData(program.absoluteFilePath().toUtf8());
    hash.addData(QByteArray::number(program.size()));
    hash.addData(QByteArray::number(program.lastModified().toMSecsSinceEpoch()));
    const QString folder = QStringLiteral(QRVL_TEST_CACHE_DIR);
    QDir().mkpath(folder);
    const QFileInfo name(Name);
    const QString base = program.completeBaseName() + u'-' + name.completeBaseName();
    const QString path = folder + u'/' + base + u'-' + QString::fromLatin1(hash.result().toHex().left(16)) +
                         u'.' + name.suffix();
    if (QFileInfo::exists(path))
        return path;
    QLockFile lock(folder + u'/' + base + QStringLiteral(".lock"));
    // A lock older than ten minutes counts as abandoned, so Build has to finish well within that
    // time.
    lock.setStaleLockTime(10 * 60 * 1000);
    if (!lock.lock()) {
        ADD_FAILURE() << "cannot lock the shared test file " << Name.toStdString();
        return {};
    }
    // Looked up again under the lock, since another process may have made the file while this one
    // waited.
    if (!QFileInfo::exists(path)) {
        // Files of earlier builds of this program go; the new one appears under its name only
        // when complete.
        const QString pattern = base + QStringLiteral("-*.") + name.suffix();
        for (const QString &old : QDir(folder).entryList({pattern}, QDir::Files))
            QFile::remove(folder + u'/' + old);
        // Made under its final name in a folder of its own, so that makers that look at the name
        // see the real one.
        QTemporaryDir work(folder + QStringLiteral("/making-XXXXXX"));
        // The work folder lies inside the cache folder, which keeps the rename on one file system:
        // other processes see either no file or the whole one.
        const QString partial = work.path() + u'/' + QFileInfo(path).fileName();
        Build(partial);
        if (!QFile::rename(partial, path))
            ADD_FAILURE() << "shared test file " << Name.toStdString() << " was not made";
    }
    return path;
}

bool copySharedTestFile(const QString &Source, const QString &Target)
{
    // QFile::copy refuses to overwrite, so an old Target goes first; it is fine if there was none.
    QFile::remove(Target);
    if (!QFile::copy(Source, Target))
        return false;
    return QFile::setPermissions(Target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace qrvltest
