#pragma once

// Every test program runs with a private HOME, XDG folders and temporary folder inside one folder
// that goes when main returns. Fixtures that keep the embedded engine's root or a shared database
// to the end of the process make theirs under the temporary folder, so nothing of a run is left
// behind in the system's /tmp.

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

namespace qrvltest {

inline void usePrivateHome(const QTemporaryDir &home)
{
    const QString path = home.path();
    qputenv("HOME", path.toUtf8());
    qputenv("XDG_CONFIG_HOME", (path + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (path + "/.local/share").toUtf8());
    qputenv("XDG_CACHE_HOME", (path + "/.cache").toUtf8());
    // Short, so that the socket paths of peers made below it stay within the system's limit.
    QDir().mkpath(path + "/t");
    qputenv("TMPDIR", (path + "/t").toUtf8());
    // The embedded engine keeps its lock tables in one folder named by the database file's device
    // and inode. In the shared default folder, a table left by a process that was killed while
    // attached could be taken up by another program's new file that got the same inode. Processes
    // a test starts inherit this folder, so those that share a file still share its table.
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        QDir().mkpath(path + "/fblock");
        qputenv("FIREBIRD_LOCK", (path + "/fblock").toUtf8());
    }
}

} // namespace qrvltest
