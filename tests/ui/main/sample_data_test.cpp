// The sample data of a first start, written into a real new database and read back through the
// item lists.

#include "tests/ui/main/main_form_fixture.h"

#include "app/core/datetime.h"
#include "app/start/environment.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "items/modules/item_containers.h"
#include "items/modules/notes.h"
#include "items/views/todo_view.h"
#include "ui/main/sample_data.h"

#include <QDate>
#include <QMap>

namespace {

// Binds From to the first parameter of Select and To to the second, so the statement must name the
// lower bound first. Whether the bounds themselves count is decided by the comparison signs in
// Select, not here. A statement that gives no row yields 0.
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

    // A TDateTime counts days, so today + 1 is the next midnight. The range is half open: an event
    // at 00:00 today is counted, one at 00:00 tomorrow is not.
    EXPECT_EQ(countBetween(db, "select count(*) from TaskEditView where StartTime>=:P0 and StartTime<:P1",
                           today, today + 1),
              9);
    // Event 5 every third day up to today + 20: today, +3 … +18.
    const qint64 head = db.ReadFieldAsInt64("select first 1 idParent from TaskEditView where idParent<>0");
    // The id found here is bound in the next query. Without an event that names a parent there is
    // no series to read, so the test stops.
    ASSERT_GT(head, 0);
    TSQL *q = db.PrepareReadSQL("select StartTime from TaskEditView where idParent=:P0 order by StartTime");
    q->Params()[0].SetAsInt64(head);
    q->ExecQuery();
    // Whole days from today for each event of the series. The cast to int cuts off the time of
    // day: a start at today + 3.4 gives 3, so the expected list does not depend on the hour.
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
    // The order in which the list loads the two notes is not relied on: a is the one without a
    // parent, b the other. If neither were a root, a would be Items(1) and the parent check below
    // would have to fail for one of them.
    TNote *a = notes.Items(0)->idParent() == 0 ? notes.Items(0) : notes.Items(1);
    TNote *b = a == notes.Items(0) ? notes.Items(1) : notes.Items(0);
    EXPECT_EQ(a->Title(), LangText(3160));
    EXPECT_EQ(b->Title(), LangText(3163));
    EXPECT_EQ(b->idParent(), a->idItem());
    TNoteTreeInfoList trees(&db);
    trees.Load();
    ASSERT_GT(trees.Count(), 0);
    // The note tree remembers its selection by item id. Here it must be the parent note, not the
    // child.
    EXPECT_EQ(trees.Items(0)->SelectedItem(), a->idItem());

    // The first flag chooses what the list holds: true for contact groups, false for contacts, as
    // in the tests below.
    TContactList groups(&db, true, false, false);
    groups.LoadAll();
    EXPECT_EQ(groups.Count(), 2);
}

// The values of a contact by the captions its card shows them under; every field the contact's
// list defines, with or without a value.
QMap<QString, QString> valuesByCaption(TContact &Contact)
{
    // Keyed by caption, so two fields with the same caption would leave just the value of the
    // later one in the list's order.
    QMap<QString, QString> values;
    const TContactFieldList &fields = Contact.Fields();
    for (int i = 0; i < fields.Count(); ++i)
        values.insert(fields.Get(i)->Name(), Contact.GetFieldByID(fields.Get(i)->idField()));
    return values;
}

// The sample contact read back field by field: each value stands under the caption it belongs to,
// and no other field holds anything.
TEST_F(MainFormTest, TheSampleContactsValuesStandUnderTheirCaptions)
{
    // The date formats as the program's start builds them: the birthday is written and read in one.
    BuildDateTimeFormats();
    ASSERT_TRUE(form->DBOpen(file));
    CreateSampleData(form->Database());
    TContactList contacts(&form->Database(), false, false, false);
    contacts.LoadAll();
    ASSERT_EQ(contacts.Count(), 1);
    TContact &anna = *contacts.Get(0);
    // 240 months are 20 years, counted back from the day the test runs. The text is compared as a
    // string, so it has to use the same short date format the sample data was written with.
    const QString birthday = QDate::currentDate().addMonths(-240).toString(DateTimeFormats.ShortDateFormat);
    const QMap<QString, QString> expected = {
        {"First name", "Anna"},
        {"Last name", "Example"},
        {"E-mail", "anna@example.com"},
        {"Mobile phone", "+1 555 0100"},
        {"Home phone", "+1 555 0101"},
        {"Street", "12 Sample Street"},
        {"City", "Springfield"},
        {"State", "IL"},
        {"ZIP code", "62701"},
        {"Country", "USA"},
        {"Web page", "https://www.example.com/"},
        {"Birthday", birthday},
        {"Company", "Example Ltd."},
        {"Job title", "Sales manager"},
        {"Department", "Sales"},
        {"Business phone", "+1 555 0199"},
        {"Business e-mail", "sales@example.org"},
        {"Business web page", "https://www.example.org/"},
        {"Notes", "Met at the spring fair."},
    };
    const QMap<QString, QString> values = valuesByCaption(anna);
    // A caption missing from the map gives an empty string, so a field that was renamed or dropped
    // fails here too. Both sides become std::string so that a failure prints readable text.
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(values.value(it.key()).toStdString(), it.value().toStdString()) << it.key().toStdString();
    // A value stored in the wrong field shows up twice: its own caption is empty in the loop
    // above, and the caption it landed under is reported here.
    for (auto it = values.begin(); it != values.end(); ++it)
        if (!expected.contains(it.key()))
            EXPECT_EQ(it.value().toStdString(), "") << "nothing under " << it.key().toStdString();
    EXPECT_EQ(anna.Subject(), QStringLiteral("Anna Example"));

    TContactList groups(&form->Database(), true, false, false);
    groups.LoadAll();
    ASSERT_EQ(groups.Count(), 2);
    // Picks the group without a parent whatever the load order; the remaining one must be its
    // child.
    TContact *family = groups.Get(0)->idParent() == 0 ? groups.Get(0) : groups.Get(1);
    TContact *cousins = family == groups.Get(0) ? groups.Get(1) : groups.Get(0);
    EXPECT_EQ(valuesByCaption(*family).value("Group name"), "Family");
    EXPECT_EQ(valuesByCaption(*family).value("Notes"), "Birthdays and holidays of the family.");
    EXPECT_EQ(valuesByCaption(*cousins).value("Group name"), "Cousins");
    EXPECT_EQ(cousins->idParent(), family->idItem());
}

// For tests that switch the language. The active language outlives a single test, so the teardown
// drops the registered ones and activates English again; otherwise tests later in the same process
// would read their captions and sample texts from the test's own language file.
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
    // Text 3120 holds the contact's values separated by '|', in a fixed order: first name, last
    // name, e-mail, then the rest. With three parts given, the phone and the country have none to
    // take and must stay empty.
    f.write("[Info]\nLanguageName=Short\nLanguageID=0407\n\n[Texts]\n3120=Anke|Muster|anke@example.de\n");
    // Closed before the file is registered, because buffered text may not have reached the disk
    // until then.
    f.close();
    ResetLanguages();
    ActivateLanguage(RegisterLanguageFile(path));
    ASSERT_TRUE(form->DBOpen(file));
    CreateSampleData(form->Database());
    TContactList contacts(&form->Database(), false, false, false);
    contacts.LoadAll();
    ASSERT_EQ(contacts.Count(), 1);
    EXPECT_EQ(contacts.Get(0)->GetFieldByID(ContactField::LastName), "Muster");
    EXPECT_EQ(contacts.Get(0)->GetFieldByID(ContactField::EMail), "anke@example.de");
    EXPECT_EQ(contacts.Get(0)->GetFieldByID(ContactField::HomePhone), "");
    EXPECT_EQ(contacts.Get(0)->GetFieldByID(ContactField::HomeCountry), "");
}

} // namespace

namespace {

TEST_F(MainFormTest, TheFirstStartWritesSampleDataOnlyWhenNoAccountWasAdded)
{
    ASSERT_TRUE(form->DBOpen(file));
    int chooserShown = 0;
    // The hook's result says whether an account was added. With true the sample data is skipped,
    // which the count of 0 to-dos shows.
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
    // The first call wrote no to-dos, so the same database serves for the second. With false the
    // samples are written: the 3 to-dos that the first test in this file counts as well.
    form->FirstStartSteps();
    EXPECT_EQ(chooserShown, 2);
    EXPECT_EQ(form->Database().ReadFieldAsInteger("select count(*) from ToDoEditView"), 3);
}

} // namespace
