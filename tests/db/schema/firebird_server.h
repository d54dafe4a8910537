#pragma once

// The engine's server for tests: listening on a free port of 127.0.0.1 only, run from a server root
// of its own (FirebirdRoot with a port), so its users and SYSDBA's password (serverPassword()) are
// the test's and the system's engine set-up never matters. Links Qt6::Network.

#include "tests/db/schema/isql.h"

#include <QString>

#include <memory>

class QProcess;

namespace schematest {

class FirebirdServer
{
public:
    // Starts the server and waits until it listens on its port itself, trying FirstPort first when
    // given (taken or not); error() says why when it does not.
    explicit FirebirdServer(int FirstPort = 0);
    // Stops the server.
    ~FirebirdServer();
    FirebirdServer(const FirebirdServer &) = delete;
    FirebirdServer &operator=(const FirebirdServer &) = delete;

    // Empty while the server runs.
    const QString &error() const { return m_error; }
    int port() const { return m_port; }
    const FirebirdRoot &root() const { return *m_root; }
    // "127.0.0.1/<port>": the server part of a database name.
    QString serverName() const;
    // The name under which clients reach the database file Path through this server.
    QString remoteName(const QString &Path) const;
    // A copy of the database file Source in the server's folder, which only the server's user may
    // open; its path, empty when the copy failed.
    QString copyDatabase(const QString &Source, const QString &Name) const;

private:
    bool start();
    void stop();

    int m_port = 0;
    std::unique_ptr<FirebirdRoot> m_root;
    std::unique_ptr<QProcess> m_process;
    QString m_error;
};

} // namespace schematest
