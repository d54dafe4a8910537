// The password entry editor on a database shared through a private engine server on 127.0.0.1:
// removing a field always asks the shared database's question (other users' entries may hold
// values this connection is not shown), even for a field no entry uses; No keeps the field, Yes
// removes it, and OK stores the definitions without it.

#include "tests/db/db_test_support.h"
#include "tests/db/schema/firebird_server.h"
#include "tests/modules/contacts/item_windows_fixture.h"

#include "tests/common/wait_until.h"

#include "app/core/language.h"
#include "db/database.h"
#include "db/db_connection.h"
#include "items/modules/contact_fields.h"
#include "items/modules/pass_entries.h"
#include "modules/passwords/pass_edit_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

using schematest::FirebirdRoot;
using schematest::FirebirdServer;

class PassEditServerTest : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        dbtest::PrepareQuietOpen();
        s_server = std::make_unique<FirebirdServer>();
        if (!s_server->error().isEmpty())
            return;
        s_path = s_server->copyDatabase(dbtest::NewDatabaseTemplate(), QStringLiteral("shared.qrvl"));
    }
    static void TearDownTestSuite() { s_server.reset(); }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_server->error().isEmpty()) << s_server->error().toStdString();
        ASSERT_FALSE(s_path.isEmpty());
        db = std::make_unique<TDB>();
        db->SetDBParams({QStringLiteral("user_name=SYSDBA"),
                         QStringLiteral("password=") + FirebirdRoot::serverPassword()});
        db->Open(s_server->remoteName(s_path));
        ASSERT_FALSE(GetDBServerName(db->DatabaseName()).isEmpty())
            << "the database is reached through a server";
        windows.Install(db.get());
        // SYSDBA may edit the field definitions; opening a shared database reads that right per user.
        ContactFieldsReadOnly = false;
        TPassEntryFieldList defs(db.get());
        defs.LoadAll();
        const int index = defs.AddField(QStringLiteral("Spare"), 0);
        ASSERT_GE(index, 0);
        defs.Store(false);
        spare = defs.Get(index)->idField();
        TPassEntryList list(db.get(), false);
        TPassEntry *entry = list.AddNew();
        entry->SetFieldByID(801, QStringLiteral("Shared"));
        entry->Store(false);
        id = entry->idItem();
    }
    void TearDown() override
    {
        delete editor.data();
        db.reset();
        ContactFieldsReadOnly = true;
    }

    int rowOf(qint32 Field) const
    {
        for (int r = 0; r < editor->PersonalSG->rowCount(); ++r)
            if (TPassEntryField *def = editor->RowDefinition(r); def && def->idField() == Field)
                return r;
        return -1;
    }
    bool definitionStored(qint32 Field)
    {
        TPassEntryFieldList defs(db.get());
        defs.LoadAll();
        const int index = defs.IndexOfField(Field, true);
        return index >= 0 && defs.Get(index)->Enabled() > 0;
    }
    // Deletes the spare field's row, answering the question with Button; the questions asked.
    QStringList deleteSpare(QMessageBox::StandardButton Button)
    {
        QStringList asked;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                box && box->isVisible()) {
                answer.stop();
                asked << box->text();
                box->button(Button)->click();
            }
        });
        answer.start(5);
        editor->PersonalSG->setCurrentCell(rowOf(spare), 1);
        editor->DelFieldBtnClick();
        answer.stop();
        return asked;
    }

    static inline std::unique_ptr<FirebirdServer> s_server;
    static inline QString s_path;
    std::unique_ptr<TDB> db;
    cardtest::ItemWindows windows;
    QPointer<TPassEditDialog> editor;
    qint32 spare = 0;
    qint64 id = 0;
};

TEST_F(PassEditServerTest, RemovingAFieldNobodyUsesAsksTheSharedDatabasesQuestion)
{
    editor = new TPassEditDialog();
    editor->FDB = db.get();
    editor->EntryID = id;
    editor->Show();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return editor && editor->Entry() && editor->isVisible(); }));
    ASSERT_GE(rowOf(spare), 0);

    EXPECT_EQ(deleteSpare(QMessageBox::No), QStringList{LangText(614)});
    EXPECT_GE(rowOf(spare), 0) << "No keeps the field";
    EXPECT_FALSE(editor->FieldsModified);

    EXPECT_EQ(deleteSpare(QMessageBox::Yes), QStringList{LangText(614)});
    EXPECT_EQ(rowOf(spare), -1);
    EXPECT_TRUE(definitionStored(spare)) << "nothing is stored before OK";
    ASSERT_TRUE(editor->OKBtnClick());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return editor.isNull(); })) << "OK closes the window";
    EXPECT_FALSE(definitionStored(spare));
}

} // namespace
