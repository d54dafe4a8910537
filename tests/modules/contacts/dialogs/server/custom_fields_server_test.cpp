// The custom-field list of a database on the engine's server: whether other users' items hold
// values is not searched from there, so deleting a field always asks the server's own question,
// and only that one.

#include "modules/contacts/dialogs/custom_field_dialogs.h"
#include "modules/contacts/dialogs/custom_fields_dialog.h"

#include "tests/db/db_test_support.h"
#include "tests/db/schema/firebird_server.h"
#include "tests/modules/contacts/dialogs/custom_field_fixture.h"
#include "tests/ui/common/modal_helper.h"

#include "app/core/language.h"
#include "db/database.h"
#include "db/db_connection.h"
#include "items/core/task_fields.h"
#include "items/modules/contact_fields.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

namespace {

using schematest::FirebirdRoot;
using schematest::FirebirdServer;

// The parameter is the button pressed in the server's question. The server and its database copy
// are shared by the suite while each test opens its own connection. Fields stored by one test may
// therefore still exist in the next, so the tests find theirs by id.
class CustomFieldsServerTest : public ::testing::TestWithParam<QMessageBox::StandardButton>
{
public:
    // A server that did not start is not reported here: s_dbPath stays empty and SetUp fails each
    // test with the server's own error text.
    static void SetUpTestSuite()
    {
        dbtest::PrepareQuietOpen();
        s_server = std::make_unique<FirebirdServer>();
        if (!s_server->error().isEmpty())
            return;
        s_dbPath = s_server->copyDatabase(dbtest::NewDatabaseTemplate(), QStringLiteral("shared.qrvl"));
    }
    static void TearDownTestSuite() { s_server.reset(); }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_server->error().isEmpty()) << s_server->error().toStdString();
        ASSERT_FALSE(s_dbPath.isEmpty());
        db = std::make_unique<TDB>();
        db->SetDBParams({QStringLiteral("user_name=SYSDBA"),
                         QStringLiteral("password=") + FirebirdRoot::serverPassword()});
        db->Open(s_server->remoteName(s_dbPath));
        // A global switch: off so that fields can be edited, and back on in TearDown.
        ContactFieldsReadOnly = false;
        // A fatal assertion ends just the function it stands in; the wrapper makes SetUp stop too.
        ASSERT_NO_FATAL_FAILURE(activateCustomFieldTexts());
    }
    void TearDown() override
    {
        ContactFieldsReadOnly = true;
        // Drops the connection while the server still runs; the server goes in TearDownTestSuite.
        db.reset();
        ActivateLanguage(RegisterLanguageFile(qrvltest::sourceDir() + "/resources/languages/English.lng"));
    }

    static inline std::unique_ptr<FirebirdServer> s_server;
    static inline QString s_dbPath;
    std::unique_ptr<TDB> db;
};

// A field nobody gave a value yet is asked about too: the server's question stands for all.
TEST_P(CustomFieldsServerTest, DeleteAsksTheSharedDatabaseQuestion)
{
    const QMessageBox::StandardButton answer = GetParam();
    // Precondition of the test: a name without a server part would count as a local database and
    // lead to a different question.
    ASSERT_FALSE(GetDBServerName(db->DatabaseName()).isEmpty());
    qint32 id = 0;
    {
        // Created and stored through a list of its own, so that the list under test below reads
        // the field from the database.
        TTaskFieldList definitions(db.get(), itTask);
        TBaseField *field = definitions.AddNew();
        field->SetName(QStringLiteral("Venue"));
        field->SetFieldType(ftText);
        definitions.Store(false);
        id = field->idField();
    }
    TTaskFieldList fields(db.get(), itTask);
    ASSERT_NE(fields.FindField(id), nullptr);

    QStringList asked;
    int rowsAfter = -1;
    qrvltest::onNextModal<TContFieldsDialog>([&](TContFieldsDialog *dialog) {
        // If the row is not found, nothing is clicked, asked stays empty and the comparison at the
        // end fails.
        QTreeWidgetItem *row = nullptr;
        for (int i = 0; i < dialog->FieldsVT->topLevelItemCount(); ++i)
            if (TContFieldsDialog::FieldID(dialog->FieldsVT->topLevelItem(i)) == id)
                row = dialog->FieldsVT->topLevelItem(i);
        if (row) {
            dialog->FieldsVT->setCurrentItem(row);
            // Must exist before the click, because the click does not return until the question is
            // answered.
            QuestionAnswerer answerer(answer);
            QTest::mouseClick(dialog->DeleteBtn, Qt::LeftButton);
            asked = answerer.asked();
            rowsAfter = dialog->FieldsVT->topLevelItemCount();
            // The field list must stay as it was until the dialog's OK: with Yes and 4 rows left,
            // rowsBefore is 5, and fields must still count 5.
            const int rowsBefore = rowsAfter + (answer == QMessageBox::Yes ? 1 : 0);
            EXPECT_EQ(rowsBefore, fields.EnabledCount());
        }
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
        // Keeps the run from hanging when OK did not close the dialog.
        if (dialog->isVisible())
            dialog->reject();
    });
    EXPECT_TRUE(ManageCustomFields(nullptr, fields));
    ASSERT_FALSE(LangText(614).isEmpty());
    // Exactly one question: a second one, or a different text, fails here.
    EXPECT_EQ(asked, QStringList{LangText(614)});
    // Yes must have removed the field from the list, No must have kept it.
    EXPECT_EQ(fields.FindField(id) != nullptr, answer == QMessageBox::No);
}

// The same for contact fields, whose list is sectioned.
TEST_P(CustomFieldsServerTest, ContactFieldDeleteAsksTheSharedDatabaseQuestion)
{
    const QMessageBox::StandardButton answer = GetParam();
    qint32 id = 0;
    {
        TContactFieldList definitions(db.get(), false);
        id = definitions.Get(definitions.AddField(QStringLiteral("Locker"), ftText))->idField();
        definitions.Store(false);
    }
    TContactFieldList fields(db.get(), false);
    ASSERT_NE(fields.FindField(id), nullptr);
    QStringList asked;
    qrvltest::onNextModal<TContFieldsDialog>([&](TContFieldsDialog *dialog) {
        // Contact fields hang below section rows, so the search goes one level deeper than in the
        // test above.
        for (int i = 0; i < dialog->FieldsVT->topLevelItemCount(); ++i) {
            QTreeWidgetItem *section = dialog->FieldsVT->topLevelItem(i);
            for (int j = 0; j < section->childCount(); ++j)
                if (TContFieldsDialog::FieldID(section->child(j)) == id)
                    dialog->FieldsVT->setCurrentItem(section->child(j));
        }
        QuestionAnswerer answerer(answer);
        QTest::mouseClick(dialog->DeleteBtn, Qt::LeftButton);
        asked = answerer.asked();
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
        if (dialog->isVisible())
            dialog->reject();
    });
    EXPECT_TRUE(ManageCustomFields(nullptr, fields));
    EXPECT_EQ(asked, QStringList{LangText(614)});
    EXPECT_EQ(fields.FindField(id) != nullptr, answer == QMessageBox::No);
}

INSTANTIATE_TEST_SUITE_P(Answers, CustomFieldsServerTest,
                         ::testing::Values(QMessageBox::Yes, QMessageBox::No),
                         [](const ::testing::TestParamInfo<QMessageBox::StandardButton> &info) {
                             return info.param == QMessageBox::Yes ? std::string("Yes") : std::string("No");
                         });

} // namespace
