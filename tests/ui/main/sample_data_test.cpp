// The sample data of a first start, written into a real new database and read back through the
// item lists.

#include "tests/ui/main/main_form_fixture.h"

#include "app/core/datetime.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/modules/contacts.h"
#include "items/modules/item_containers.h"
#include "items/modules/notes.h"
#include "items/views/todo_view.h"
#include "ui/main/sample_data.h"

#include <QDate>

namespace {

int countBetween(TDB &Db, const QString &Select, TDateTime From, TDateTime To)
{
    TSQL *q = Db.PrepareReadSQL(Select);
    q->Params()[0].SetAsDateTime(From);
    q->Params()[1].SetAsDateTime(To);
    q->ExecQuery();
    const int n = q->Eof() ? 0 : q->Fields(0).AsInteger();
    q->Close();
    return n;
}

TEST_F(MainFormTest, SampleDataFillEveryModuleOfANewDatabase)
{
    ASSERT_TRUE(form->DBOpen(file));
    TDatabase &db = form->Database();
    CreateSampleData(db);
    const TDateTime today = qrvl::DateToDateTime(QDate::currentDate());

    EXPECT_EQ(countBetween(db, "select count(*) from TaskEditView where StartTime>=:P0 and StartTime<:P1",
                           today, today + 1),
              9);
    // Event 5 every third day up to today + 20: today, +3 … +18.
    const qint64 head = db.ReadFieldAsInt64("select first 1 idParent from TaskEditView where idParent<>0");
    ASSERT_GT(head, 0);
    TSQL *q = db.PrepareReadSQL("select StartTime from TaskEditView where idParent=:P0 order by StartTime");
    q->Params()[0].SetAsInt64(head);
    q->ExecQuery();
    QList<int> days;
    for (; !q->Eof(); q->Next())
        days << int(q->Fields(0).AsDateTime() - today);
    q->Close();
    EXPECT_EQ(days, QList<int>({0, 3, 6, 9, 12, 15, 18}));

    EXPECT_EQ(db.ReadFieldAsInteger("select count(*) from ToDoEditView"), 3);
    TToDoView view(&db, TToDoView::ModuleView);
    view.Load(0);
    EXPECT_EQ(view.ViewMode(), 1);

    TNoteList notes(&db);
    notes.LoadAll();
    ASSERT_EQ(notes.Count(), 2);
    TNote *a = notes.Items(0)->idParent() == 0 ? notes.Items(0) : notes.Items(1);
    TNote *b = a == notes.Items(0) ? notes.Items(1) : notes.Items(0);
    EXPECT_EQ(a->Title(), LangText(3160));
    EXPECT_EQ(b->Title(), LangText(3163));
    EXPECT_EQ(b->idParent(), a->idItem());
    TNoteTreeInfoList trees(&db);
    trees.Load();
    ASSERT_GT(trees.Count(), 0);
    EXPECT_EQ(trees.Items(0)->SelectedItem(), a->idItem());

    TContactList contacts(&db, false, false, false);
    contacts.LoadAll();
    ASSERT_EQ(contacts.Count(), 1);
    EXPECT_EQ(contacts.Get(0)->GetFieldByID(1), LangTextPart(3120, 0));
    EXPECT_EQ(contacts.Get(0)->GetFieldByID(10), LangTextPart(3120, 9));
    TContactList groups(&db, true, false, false);
    groups.LoadAll();
    EXPECT_EQ(groups.Count(), 2);
}

class SampleLanguageTest : public MainFormTest
{
protected:
    void TearDown() override
    {
        MainFormTest::TearDown();
        ResetLanguages();
        ActivateLanguage(
            RegisterLanguageFile(QStringLiteral(QRVL_SOURCE_DIR "/resources/languages/English.lng")));
    }
};

TEST_F(SampleLanguageTest, ALanguageWithFewerContactPartsLeavesTheRestEmpty)
{
    const QString path = dir.path() + "/Short.lng";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Info]\nLanguageName=Short\nLanguageID=0407\n\n[Texts]\n3120=Anke|Muster|anke@example.de\n");
    f.close();
    ResetLanguages();
    ActivateLanguage(RegisterLanguageFile(path));
    ASSERT_TRUE(form->DBOpen(file));
    CreateSampleData(form->Database());
    TContactList contacts(&form->Database(), false, false, false);
    contacts.LoadAll();
    ASSERT_EQ(contacts.Count(), 1);
    EXPECT_EQ(contacts.Get(0)->GetFieldByID(2), "Muster");
    EXPECT_EQ(contacts.Get(0)->GetFieldByID(4), "");
    EXPECT_EQ(contacts.Get(0)->GetFieldByID(10), "");
}

} // namespace

namespace {

TEST_F(MainFormTest, TheFirstStartWritesSampleDataOnlyWhenNoAccountWasAdded)
{
    ASSERT_TRUE(form->DBOpen(file));
    int chooserShown = 0;
    MainEngineHooks().ShowAddAccountDialog = [&] {
        ++chooserShown;
        return true;
    };
    form->FirstStartSteps();
    EXPECT_EQ(chooserShown, 1);
    EXPECT_EQ(form->Database().ReadFieldAsInteger("select count(*) from ToDoEditView"), 0);
    MainEngineHooks().ShowAddAccountDialog = [&] {
        ++chooserShown;
        return false;
    };
    form->FirstStartSteps();
    EXPECT_EQ(chooserShown, 2);
    EXPECT_EQ(form->Database().ReadFieldAsInteger("select count(*) from ToDoEditView"), 3);
}

} // namespace
