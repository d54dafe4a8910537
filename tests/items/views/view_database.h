#pragma once

// The schema database for view tests: a second database user with the rights the layout tables
// need, so that tests can show that each user reads only their own layout.

#include "tests/items/modules/module_database.h"

#include "db/db_connection.h"
#include "db/engine/ib_sql.h"

#include <memory>

class ViewDatabaseTest : public ModuleDatabaseTest
{
protected:
    static constexpr char SecondUser[] = "VIEWUSER";

    // A connection of the second user; the user and its rights are made on first use.
    std::unique_ptr<TDB> openSecondUser()
    {
        if (db->ReadFieldAsInteger(QStringLiteral("select count(*) from Users where Name='VIEWUSER'")) == 0) {
            db->ExecSQLStrings(
                1,
                QStringLiteral("insert into Users (Name,UserMask,ReadAccessMask,WriteAccessMask,"
                               "FullAccess,UserActive) values ('VIEWUSER',2,2,2,0,1);\n"
                               "grant all on FieldEditView to VIEWUSER;\n"
                               "grant select on FieldFullView to VIEWUSER;\n"
                               "grant all on ViewParamView to VIEWUSER;\n"),
                false, false);
        }
        auto second = std::make_unique<TDB>();
        second->SetDBParams({QStringLiteral("user_name=VIEWUSER")});
        second->Open(s_path);
        return second;
    }

    // A container id no other test uses.
    static qint64 newContainer() { return 1000000 + RandomBelow(1000000000); }
};
