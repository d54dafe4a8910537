// Two users of one shared database, one of them with full access: emptying that user's trash
// leaves the other user's trash alone, although full access lets the login delete those rows.

#include "items/core/trash.h"

#include "db/db_connection.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/item_services.h"
#include "tests/common/shared_server_database.h"

#include <memory>

#include <gtest/gtest.h>

namespace {

class TrashUsersServer : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        s_shared = std::make_unique<qrvltest::SharedServerDatabase>();
        s_error = s_shared->error();
        if (!s_error.isEmpty())
            return;
        s_shared->adminExec(
            {"insert into Users (idUser, Name, UserMask, ReadAccessMask, WriteAccessMask, FullAccess, "
             "UserActive) values (2, 'DORA', 16, 16, 16, 1, 1)",
             "insert into Users (idUser, Name, UserMask, ReadAccessMask, WriteAccessMask, FullAccess, "
             "UserActive) values (3, 'EVE', 32, 32, 32, 0, 1)"},
            {"DORA", "EVE"});
    }
    static void TearDownTestSuite() { s_shared.reset(); }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_error.isEmpty()) << s_error.toStdString();
        ItemUserRights() = {};
        ItemUserRights().NetworkMode = true;
    }
    void TearDown() override { ItemUserRights() = {}; }

    static std::unique_ptr<TDB> connect(const QString &Name, const QString &Password)
    {
        auto db = std::make_unique<TDB>();
        db->SetDBParams({"user_name=" + Name, "password=" + Password});
        db->Open(s_shared->remoteName());
        return db;
    }
    // A public contact stored and then trashed by the login, which the schema records as its editor.
    static qint64 trashedContact(TDB &Db)
    {
        const qint64 id = NewItemID(itContact);
        Db.StartTransaction(1);
        TSQL *insert = Db.PrepareWriteSQL(
            1,
            QStringLiteral("insert into ContactEditView (idContact,idAccount,ReadAccess,WriteAccess,Created,"
                           "LastChanged,Subject) values(:P0,1,-1,-1,current_timestamp,current_timestamp,"
                           "'Old card')"));
        insert->Params()[0].SetAsInt64(id);
        insert->ExecQuery();
        Db.ExecWriteSQL(
            1,
            QStringLiteral(
                "update ContactEditView set Status=1,Deleted=current_timestamp where idContact=:P0"),
            id, true);
        Db.CommitTransaction(1);
        return id;
    }
    static inline std::unique_ptr<qrvltest::SharedServerDatabase> s_shared;
    static inline QString s_error;
};

TEST_F(TrashUsersServer, EmptyingOneUsersTrashLeavesTheOthers)
{
    auto dora = connect("DORA", "dora-pw");
    // Full access: Dora's edit view holds every user's rows, trashed or not.
    const auto rowExists = [&dora](qint64 ID) {
        return dora->ReadFieldAsInt64(
                   QStringLiteral("select count(*) from ContactEditView where idContact=:P0"), ID) == 1;
    };
    auto eve = connect("EVE", "eve-pw");
    const qint64 doras = trashedContact(*dora);
    const qint64 eves = trashedContact(*eve);
    // Full access shows Dora the other user's trashed row, so a purge of every trashed row she may
    // delete would take it.
    ASSERT_EQ(dora->ReadFieldAsInt64(
                  QStringLiteral("select count(*) from ContactEditView where idContact=:P0"), eves),
              1);

    EmptyUserTrash(dora.get());
    EXPECT_FALSE(rowExists(doras));
    EXPECT_TRUE(rowExists(eves));
    EXPECT_EQ(eve->ReadFieldAsInt64(QStringLiteral("select count(*) from TrashView where idItem=:P0"), eves),
              1);

    EmptyUserTrash(eve.get());
    EXPECT_FALSE(rowExists(eves));
}

} // namespace
