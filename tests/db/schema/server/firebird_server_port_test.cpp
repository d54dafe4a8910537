#include "tests/db/schema/firebird_server.h"

#include <QHostAddress>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace schematest;

// Under a parallel test run another test's server may hold the port ours was given: ours must
// come up on another port, never take the other one for its own.
TEST(FirebirdServerPort, PortTakenByAnotherServerIsLeftForAnother)
{
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, 0));
    FirebirdServer server(other.serverPort());
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    EXPECT_NE(server.port(), other.serverPort());
    EXPECT_FALSE(other.waitForNewConnection(0)) << "the start looked for its server on the other's port";

    const QString path = server.root().tempPath() + QStringLiteral("/port.qrvl");
    const IsqlResult created = server.root().run(
        {QStringLiteral("-q")}, QStringLiteral("CREATE DATABASE '%1' USER 'SYSDBA' PASSWORD '%2';\n")
                                    .arg(server.remoteName(path), FirebirdRoot::serverPassword()));
    EXPECT_TRUE(created.err.isEmpty()) << created.err.toStdString();
}
