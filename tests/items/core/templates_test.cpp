// Templates against a real database: every kind stores, loads, renames and deletes alike.

#include "items/core/templates.h"

#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/item_types.h"
#include "tests/items/schema_database.h"

namespace {

// Writes templates through one TTemplateList and reads them back through a second one, so that the
// values compared come from the database and not from memory. The fixture empties TemplateView
// before each test, which lets the tests expect exact counts of rows and entries. Direct SQL does
// what the lists do not: it reads a stored name, changes a row behind a list's back or gives a row
// to another user. The lists own their entries, so a TTemplate pointer is good only until its
// entry is deleted or its list goes.
class TemplatesTest : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        // Has to come first, as the delete below already uses db.
        SchemaDatabaseTest::SetUp();
        SeedRandom64(); // ids and names must not repeat those of earlier tests
        // Templates belong to the user, not to a test: start each test without any.
        db->ExecWriteSQL(1, QStringLiteral("delete from TemplateView"), false);
    }
    // Asks the database and not a list, so a row written twice or left behind shows up even when
    // Count() is right.
    int rowCount() { return db->ReadFieldAsInteger(QStringLiteral("select count(*) from TemplateView")); }
    QString storedName(qint32 id)
    {
        return db->ReadFieldAsUTF8String(QStringLiteral("select Name from TemplateView where idTemplate=:P0"),
                                         id);
    }
};

TEST_F(TemplatesTest, EveryKindRoundTripsRenamesAndDeletes)
{
    struct Case
    {
        TTemplateType kind;
        QString name;
        QStringList text;
    };
    // The texts cover what is easily lost on the way: characters outside ASCII, an empty line
    // between others, leading spaces and no text at all.
    const Case cases[] = {
        {ttToDo,
         QStringLiteral("Weekly review"),
         {QStringLiteral("Title=Review"), QStringLiteral("Priority=2")}},
        {ttTask,
         QStringLiteral("Stand-up"),
         {QStringLiteral("Title=Stand-up"), QStringLiteral("Duration=15")}},
        {ttSearch, QStringLiteral("Invoices"), {QStringLiteral("Text=invoice")}},
        {ttMailFilter, QStringLiteral("Unread \u00E9t\u00E9"), {QStringLiteral("HideRead=1")}},
        {ttCannedResponse,
         QStringLiteral("Thanks"),
         {QStringLiteral("Thank you,"), QString(), QStringLiteral("  indented"),
          QStringLiteral("\u65E5\u672C")}},
        {ttContactsCSVImport, QStringLiteral("Export"), {}},
        {ttMailView,
         QStringLiteral("Compact"),
         {QStringLiteral("HidePrivate=0"), QStringLiteral("SortFields=Received"),
          QStringLiteral("Fields=1,2")}},
    };
    TTemplateList list(db.get());
    for (const Case &c : cases) {
        TTemplate *t = list.AddNew();
        t->SetTemplateType(c.kind);
        t->SetName(c.name);
        t->SetText(c.text);
        // Set last, because SetName stamps the template anew. The kind gives each case its own
        // day, and the +1 keeps a kind of value 0 on a valid date, 1 March 2024.
        t->SetLastChanged(qrvl::EncodeDate(2024, 3, int(c.kind) + 1) + qrvl::EncodeTime(10, 30, 0, 0));
    }
    list.Store(false);
    EXPECT_FALSE(list.Get(0)->Modified());

    TTemplateList loaded(db.get());
    loaded.LoadAll();
    // Together with the search by id below, the equal count rules out both missing and surplus
    // rows.
    ASSERT_EQ(loaded.Count(), int(std::size(cases)));
    for (int i = 0; i < list.Count(); ++i) {
        const TTemplate *want = list.Get(i);
        SCOPED_TRACE(want->Name().toStdString());
        const TTemplate *got = loaded.FindTemplate(want->idTemplate());
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->TemplateType(), want->TemplateType());
        EXPECT_EQ(got->Name(), want->Name());
        EXPECT_EQ(got->Text(), want->Text());
        EXPECT_EQ(got->Index(), want->Index());
        // Times are counted in days, so 1e-6 is about 0.09 seconds, room for the rounding of a
        // stored timestamp.
        EXPECT_NEAR(got->LastChanged(), want->LastChanged(), 1e-6);
        EXPECT_FALSE(got->Modified());
    }

    // Rename: the update finds the row, no second row appears.
    TTemplate *renamed = loaded.FindTemplate(list.Get(1)->idTemplate());
    renamed->SetName(QStringLiteral("Daily stand-up"));
    EXPECT_TRUE(renamed->Modified());
    // The entry in the first list is a separate object and still carries its stamp of March 2024,
    // while SetName gave the renamed one a new stamp.
    EXPECT_GT(renamed->LastChanged(), list.Get(1)->LastChanged());
    renamed->Store(false);
    EXPECT_EQ(rowCount(), int(std::size(cases)));
    EXPECT_EQ(storedName(renamed->idTemplate()), QStringLiteral("Daily stand-up"));

    // Read from the first list, whose own entry is untouched when the second list deletes its
    // copy.
    const qint32 gone = list.Get(2)->idTemplate();
    loaded.DeleteTemplate(gone, false);
    EXPECT_EQ(loaded.FindTemplate(gone), nullptr);
    EXPECT_EQ(rowCount(), int(std::size(cases)) - 1);
    loaded.DeleteTemplate(gone, false); // no longer in the list: nothing happens

    loaded.DeleteAllTemplates();
    EXPECT_EQ(loaded.Count(), 0);
    EXPECT_EQ(rowCount(), 0);
}

TEST_F(TemplatesTest, LoadOfOneKindFollowsTheIndex)
{
    TTemplateList list(db.get());
    for (const char *name : {"c", "a", "b"}) {
        TTemplate *t = list.AddNew();
        t->SetTemplateType(ttToDosFilter);
        t->SetName(QLatin1String(name));
    }
    // Keeps the kind that a new template starts with, so the load of ttToDosFilter has to leave it
    // out and find 3 entries, not 4.
    list.AddNew()->SetName(QStringLiteral("other kind"));
    // Reverse the order of the filters.
    list.Get(0)->SetIndex(2);
    // The second entry, "a", keeps its place in the middle. Index order is then b, a, c, which is
    // neither the order of adding (c, a, b) nor the alphabet, so only sorting by index can pass.
    list.Get(2)->SetIndex(0);
    list.Store(false);

    TTemplateList loaded(db.get());
    loaded.Load(ttToDosFilter);
    ASSERT_EQ(loaded.Count(), 3);
    EXPECT_EQ(loaded.Get(0)->Name(), QStringLiteral("b"));
    EXPECT_EQ(loaded.Get(1)->Name(), QStringLiteral("a"));
    EXPECT_EQ(loaded.Get(2)->Name(), QStringLiteral("c"));
}

TEST_F(TemplatesTest, DefaultIsUniquePerKindWithinTheList)
{
    TTemplateList list(db.get());
    TTemplate *a = list.AddNew();
    TTemplate *b = list.AddNew();
    TTemplate *other = list.AddNew();
    // The kinds are set before the defaults, since a new default displaces only one of the same
    // kind.
    a->SetTemplateType(ttTasksView);
    b->SetTemplateType(ttTasksView);
    other->SetTemplateType(ttToDosView);
    // Made the default first, so that it would be lost if the two calls below also cleared other
    // kinds.
    other->SetDefault(true);
    a->SetDefault(true);
    b->SetDefault(true);
    EXPECT_FALSE(a->Default());
    EXPECT_TRUE(b->Default());
    EXPECT_TRUE(other->Default());
    list.Store(false);

    TTemplateList loaded(db.get());
    loaded.LoadAll();
    EXPECT_FALSE(loaded.FindTemplate(a->idTemplate())->Default());
    EXPECT_TRUE(loaded.FindTemplate(b->idTemplate())->Default());
    EXPECT_TRUE(loaded.FindTemplate(other->idTemplate())->Default());
}

TEST_F(TemplatesTest, FindByNameIsExactAndMayAdd)
{
    TTemplateList list(db.get());
    TTemplate *weekly = list.FindTemplate(QStringLiteral("Weekly"), true);
    ASSERT_NE(weekly, nullptr);
    EXPECT_EQ(list.FindTemplate(QStringLiteral("Weekly"), false), weekly);
    EXPECT_EQ(list.FindTemplate(QStringLiteral("weekly"), false), nullptr);
    TTemplate *lower = list.FindTemplate(QStringLiteral("weekly"), true);
    EXPECT_NE(lower, weekly);
    EXPECT_EQ(list.Count(), 2);
    // An empty name is refused even when adding is allowed, and the count stays at 2.
    EXPECT_EQ(list.FindTemplate(QString(), true), nullptr);
    EXPECT_EQ(list.Count(), 2);
    // The highest index wins when two carry the same name.
    list.AddNew()->SetName(QStringLiteral("Weekly"));
    EXPECT_EQ(list.IndexOfTemplate(QStringLiteral("Weekly")), 2);
}

TEST_F(TemplatesTest, AnUnchangedTemplateIsNotWrittenAgain)
{
    TTemplateList list(db.get());
    TTemplate *t = list.AddNew();
    t->SetName(QStringLiteral("Once"));
    t->Store(false);
    // Changed behind the list's back: a store without a change must leave it.
    db->ExecWriteSQL(1, QStringLiteral("update TemplateView set Name='Elsewhere' where idTemplate=:P0"),
                     t->idTemplate(), false);
    // The first store cleared the modified mark. If either of these two wrote all the same, the
    // row would read "Once" again.
    t->Store(false);
    list.Store(false);
    EXPECT_EQ(storedName(t->idTemplate()), QStringLiteral("Elsewhere"));
    // The setter compares with the name in memory, which is still "Once", and knows nothing of the
    // "Elsewhere" in the row.
    t->SetName(QStringLiteral("Once"));
    EXPECT_FALSE(t->Modified()); // same name: no change
    t->SetName(QStringLiteral("Twice"));
    t->Store(false);
    EXPECT_EQ(storedName(t->idTemplate()), QStringLiteral("Twice"));
}

TEST_F(TemplatesTest, AnotherUsersTemplateIsInvisible)
{
    TTemplateList list(db.get());
    TTemplate *theirs = list.AddNew();
    theirs->SetName(QStringLiteral("Theirs"));
    list.Store(false);
    // Goes to the table itself to change the owner; the list in memory still holds the entry.
    db->ExecWriteSQL(1, QStringLiteral("update Templates set idUser=99 where idTemplate=:P0"),
                     theirs->idTemplate(), false);

    TTemplateList loaded(db.get());
    loaded.LoadAll();
    EXPECT_EQ(loaded.Count(), 0);
    const std::int64_t id = theirs->idTemplate(); // the list frees its entry when deleting
    list.DeleteTemplate(theirs->idTemplate(), false);
    // The entry has left the list, but the row of user 99 must still be there.
    EXPECT_EQ(
        db->ReadFieldAsInteger(QStringLiteral("select count(*) from Templates where idTemplate=:P0"), id), 1);
    db->ExecWriteSQL(1, QStringLiteral("delete from Templates where idUser=99"), false);
}

} // namespace
