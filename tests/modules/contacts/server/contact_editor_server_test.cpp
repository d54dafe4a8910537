// The contact editor on a database shared through the engine's server: removing a field always
// asks the shared database's question (other users' contacts may hold values the editor cannot
// see), even for a field no contact uses; on a local database the same field is removed without
// a question.

#include "tests/db/db_test_support.h"
#include "tests/db/schema/firebird_server.h"

#include "tests/common/wait_until.h"

#include "app/core/exception.h"
#include "db/database.h"
#include "db/db_connection.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "modules/contacts/contact_edit_dialog.h"
#include "modules/contacts/field_grid.h"
#include "modules/contacts/group_edit_dialog.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

using schematest::FirebirdRoot;
using schematest::FirebirdServer;

// Id of the contact field that SetUp adds and the first test tries to remove. The contact stored
// there sets only its first name, so nothing in this code gives the field a value.
constexpr qint32 cesSpareField = 10011;

// The server and the database copy are made once for the suite, while each test opens its own
// connection in SetUp. Nothing restores the copy between tests, so what one test stores is still
// there when the next SetUp runs.
class ContactEditorServerTest : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        dbtest::PrepareQuietOpen();
        s_server = std::make_unique<FirebirdServer>();
        // A server error only ends the suite's set-up early and leaves s_path empty; the
        // assertions at the top of SetUp then fail each test with the server's message.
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
        // Both tests depend on this: a database with no server name counts as local, where an
        // unused field goes without a question.
        ASSERT_FALSE(GetDBServerName(db->DatabaseName()).isEmpty())
            << "the database is reached through a server";
        // SYSDBA may edit the contact fields; opening a shared database reads that right per user.
        ContactFieldsReadOnly = false;
        // The second argument picks the field set: false here for contacts, true in the group
        // test.
        TContactFieldList fields(db.get(), false);
        const int index = fields.AddField(QStringLiteral("Spare"), cesSpareField);
        ASSERT_GE(index, 0);
        fields.Get(index)->SetFieldType(ftText);
        fields.Store(false);
        TContactList list(db.get(), false, false, false);
        TContact *contact = list.AddNew();
        contact->SetFieldByID(ContactField::FirstName, QStringLiteral("Shared"));
        contact->Store(false);
        id = contact->idItem();
    }
    void TearDown() override
    {
        // The editor holds a plain pointer to the database, so it has to go before db is freed.
        editor.reset();
        db.reset();
        ContactFieldsReadOnly = true;
    }

    static inline std::unique_ptr<FirebirdServer> s_server;
    static inline QString s_path;
    std::unique_ptr<TDB> db;
    std::unique_ptr<TContEditDialog> editor;
    qint64 id = 0;
};

TEST_F(ContactEditorServerTest, RemovingAFieldNobodyUsesStillAsksTheSharedDatabasesQuestion)
{
    editor = std::make_unique<TContEditDialog>();
    editor->FDB = db.get();
    editor->FidContact = id;
    bool shown = false;
    // Connected before show(), so that a signal sent while the window is being shown is not
    // missed.
    QObject::connect(editor.get(), &TContEditDialog::shown, [&shown] { shown = true; });
    editor->show();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return shown; }));
    editor->ShowPage(editor->AllFieldsTS);
    QList<int> questions;
    // Stands in for the question box: it records the text number and answers No, so the test never
    // waits for a user.
    editor->AskFieldQuestion = [&questions](int Text) {
        questions << Text;
        return false;
    };
    const int row = editor->PersonalSG->RowOfField(cesSpareField);
    ASSERT_GE(row, 0);
    // The delete click takes no argument, so the field's row is made the current one first.
    editor->PersonalSG->setCurrentCell(row, 1);
    editor->DelFieldBtnClick();
    // Comparing the whole list fails on a silent removal (empty list), on a different text and on
    // a question asked twice.
    EXPECT_EQ(questions, QList<int>{614});
    EXPECT_GE(editor->PersonalSG->RowOfField(cesSpareField), 0) << "No keeps the field";
}

// The group editor asks the same question for a group field no group uses.
TEST_F(ContactEditorServerTest, TheGroupEditorAsksTheSharedDatabasesQuestionToo)
{
    constexpr qint32 spareGroupField = 10012;
    TContactFieldList fields(db.get(), true);
    const int index = fields.AddField(QStringLiteral("Spare"), spareGroupField);
    ASSERT_GE(index, 0);
    fields.Get(index)->SetFieldType(ftText);
    fields.Store(false);
    TContactList groups(db.get(), true, false, false);
    TContact *group = groups.AddNew();
    group->SetFieldByID(ContactField::GroupName, QStringLiteral("Shared group"));
    group->Store(false);

    auto groupEditor = std::make_unique<TContGroupEditDialog>();
    // The unique_ptr owns this window; if closing also deleted it, it would be freed twice.
    groupEditor->setAttribute(Qt::WA_DeleteOnClose, false);
    groupEditor->FDB = db.get();
    groupEditor->FidGroup = group->idItem();
    bool shown = false;
    QObject::connect(groupEditor.get(), &TContGroupEditDialog::shown, [&shown] { shown = true; });
    groupEditor->show();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return shown; }));
    QList<int> questions;
    groupEditor->AskFieldQuestion = [&questions](int Text) {
        questions << Text;
        return false;
    };
    const int row = groupEditor->PersonalSG->RowOfField(spareGroupField);
    ASSERT_GE(row, 0);
    groupEditor->PersonalSG->setCurrentCell(row, 1);
    groupEditor->DelFieldBtnClick();
    EXPECT_EQ(questions, QList<int>{614});
    EXPECT_GE(groupEditor->PersonalSG->RowOfField(spareGroupField), 0) << "No keeps the field";
}

} // namespace
