// Two users of one shared database, one of them with full access: emptying that user's trash
// leaves the other user's trash alone, although full access lets the login delete those rows.

#include "items/core/trash.h"
#include "modules/crossviews/core/trash_restore.h"

#include "db/db_connection.h"
#include "db/engine/ib_xsqlda.h"
#include "app/core/exception.h"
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
    // Runs one statement as the login with the id as :P0, in its own transaction.
    static void write(TDB &Db, const char *SQL, qint64 ID)
    {
        Db.ExecWriteSQL(1, QLatin1String(SQL), ID, false);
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

// Eve restores her contact and her note whose tree is gone. While she picks a tree the
// administrator takes her write rights away: the rights check refuses the note's kind, which is
// undone, and the contact stays restored.
TEST_F(TrashUsersServer, ARefusedKindEndsTheRestoreAndEarlierKindsStayDone)
{
    auto eve = connect("EVE", "eve-pw");
    const qint64 contact = trashedContact(*eve);
    const qint64 goneTree = NewItemID(itNoteTree);
    const qint64 otherTree = NewItemID(itNoteTree);
    for (qint64 tree : {goneTree, otherTree})
        write(*eve,
              "insert into NoteTreeEditView (idNoteTree,idAccount,ReadAccess,WriteAccess,Name,LastChanged) "
              "values(:P0,1,-1,-1,'Eve',current_timestamp)",
              tree);
    const qint64 note = NewItemID(itNote);
    eve->StartTransaction(1);
    TSQL *insert = eve->PrepareWriteSQL(
        1, "insert into NoteEditView (idNote,idNoteTree,ReadAccess,WriteAccess,Created,LastChanged,Title) "
           "values(:P0,:P1,-1,-1,current_timestamp,current_timestamp,'Eve writes')");
    insert->Params()[0].SetAsInt64(note);
    insert->Params()[1].SetAsInt64(goneTree);
    insert->ExecQuery();
    eve->CommitTransaction(1);
    write(*eve, "update NoteEditView set Status=1,Deleted=current_timestamp where idNote=:P0", note);
    write(*eve, "delete from NoteTreeEditView where idNoteTree=:P0", goneTree);

    const QList<TrashCmd::TTrashEntry> selection = {{note, itNote, goneTree}, {contact, itContact, 0}};
    TrashCmd::TRestoreTargetPickers pickers;
    int asked = 0;
    pickers.PickNoteTree = [&](TDB &, qint32 &ID) {
        ++asked;
        s_shared->adminExec({"update Users set WriteAccessMask=0 where Name='EVE'"}, {});
        ID = qint32(otherTree);
        return true;
    };
    EXPECT_THROW(TrashCmd::RestoreTrashEntries(*eve, selection, pickers), Exception);
    s_shared->adminExec({"update Users set WriteAccessMask=32 where Name='EVE'"}, {});
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(eve->InTransaction(1)) << "the refused kind's transaction is undone";
    EXPECT_EQ(eve->ReadFieldAsInteger("select Status from ContactEditView where idContact=:P0", contact), 0);
    EXPECT_EQ(eve->ReadFieldAsInteger("select count(*) from TrashView where idItem=:P0", note), 1);
}

} // namespace
