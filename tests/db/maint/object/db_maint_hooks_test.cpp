/*
 * Runs the maintenance hooks on a copy of the schema database, opened through a full connection
 * object instead of the bare engine layer. One test derives a service target from the connection
 * and validates the file with it. The other takes the file back to sub-version 0 and upgrades it
 * again; every UpgradeDatabase call moves it on by one sub-version, so the calls and checks depend
 * on their order.
 */
#include "db/db_maint_hooks.h"

#include "db/db_connection.h"
#include "db/engine/ib_services.h"
#include "tests/db/schema/schema_db.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

class ObjectUpgrade : public schematest::SchemaDb
{
protected:
    void SetUp() override
    {
        SchemaDb::SetUp();
        path = dir.path() + "/object.qrvl";
        ASSERT_TRUE(QFile::copy(dbPath(), path));
        db.SetDBParams({"user_name=SYSDBA", "lc_ctype=UTF8"});
        db.Open(path);
    }
    // Declared before the connection, so that the connection is destroyed, and the file released,
    // before the folder is removed.
    QTemporaryDir dir;
    QString path;
    TDB db;
};

} // namespace

TEST_F(ObjectUpgrade, ServiceTargetCarriesTheLoginOnly)
{
    // Of the two connection parameters only the user name is carried over; lc_ctype is left out. A
    // local path gives an empty server name.
    const TServiceTarget target = ServiceTargetOf(db);
    EXPECT_EQ(target.ServerName, "");
    EXPECT_EQ(target.FilePart, path);
    EXPECT_EQ(target.Params, QStringList{"user_name=SYSDBA"});
    // The service manager takes the target as it is; validation wants the file to itself.
    db.CloseDataBase();
    EXPECT_TRUE(Validate(target, ValidateDB | ValidateFull, {}));
}

TEST_F(ObjectUpgrade, SubVersionStepsThroughTheConnection)
{
    // The views depend on the table, so they are dropped and committed before the column can go,
    // and are then made again without it.
    db.ExecSQLStrings(1,
                      "DROP VIEW PASSENTRYFULLVIEW;DROP VIEW PASSENTRYEDITVIEW;COMMIT;"
                      "ALTER TABLE PASSENTRIES DROP LASTUSED;COMMIT;"
                      "CREATE VIEW PASSENTRYEDITVIEW AS select * from PassEntries;"
                      "CREATE VIEW PASSENTRYFULLVIEW (IDPASSENTRY) AS select idPassEntry from PassEntries;"
                      "update DBParams set DBSubVersion=0",
                      false, false);
    TDBUpgradeTarget target(db);
    int version = 0;
    EXPECT_TRUE(UpgradeDatabase(target, version));
    EXPECT_EQ(version, 193);
    EXPECT_EQ(db.ReadFieldAsInteger("select DBSubVersion from DBParams /*$NoCr*/"), 1);
    // Dropping the view took its rights along, so these five rows (select, insert, update, delete,
    // references) come from the upgrade step.
    EXPECT_EQ(db.ReadFieldAsInteger("select count(*) from RDB$USER_PRIVILEGES where RDB$USER='BEN' and "
                                    "RDB$RELATION_NAME='PASSENTRYEDITVIEW'"),
              5);
    EXPECT_TRUE(UpgradeDatabase(target, version));
    EXPECT_EQ(db.ReadFieldAsInteger("select DBSubVersion from DBParams /*$NoCr*/"), 2);
    EXPECT_TRUE(UpgradeDatabase(target, version));
    EXPECT_EQ(db.ReadFieldAsInteger("select DBSubVersion from DBParams /*$NoCr*/"), 3);
    // The trigger step runs through the connection's own script runner too.
    EXPECT_TRUE(UpgradeDatabase(target, version));
    EXPECT_EQ(db.ReadFieldAsInteger("select DBSubVersion from DBParams /*$NoCr*/"), 4);
    // So does the index step, whose statements come from the schema script.
    EXPECT_TRUE(UpgradeDatabase(target, version));
    EXPECT_EQ(db.ReadFieldAsInteger("select DBSubVersion from DBParams /*$NoCr*/"), 5);
    EXPECT_TRUE(UpgradeDatabase(target, version));
    EXPECT_EQ(db.ReadFieldAsInteger("select DBSubVersion from DBParams /*$NoCr*/"), 6);
}
