// Categories and item accounts against a database made from the schema script.

#include "items/core/accounts.h"
#include "items/core/categories.h"
#include "tests/items/english_texts.h"
#include "tests/items/fresh_database.h"

#include "app/core/language.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {

// Each test changes categories or accounts through one list, stores it, and loads a second list
// from the same database, so that the values compared come from the rows and not from memory.
// Where the stored form differs from the shown one, as with type prefixes and built-in names, the
// columns are read directly as well. The two order tests run on a fresh database because they must
// know every row of their table. CategoriesReadOnly is a global switch, so the category fixture
// clears it on both sides of a test.
class Categories : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        CategoriesReadOnly = false;
    }
    void TearDown() override
    {
        // TearDown runs even after a failed ASSERT, so a test that stops while the switch is on
        // does not make the next one read-only.
        CategoriesReadOnly = false;
        SchemaDatabaseTest::TearDown();
    }

    // Reads the column itself, so a type prefix that TCategory hides from Name() is visible here.
    QString storedName(qint32 id)
    {
        return db->ReadFieldAsUTF8String(QStringLiteral("select Name from Categories where idCategory=:P0"),
                                         id);
    }
    int rowCount(qint32 id)
    {
        return db->ReadFieldAsInteger(QStringLiteral("select count(*) from Categories where idCategory=:P0"),
                                      id);
    }
};

// One kind of category with its name in each form the test compares. The shown and renamed texts
// carry no prefix; the stored text is the exact content of the column.
struct CategoryCase
{
    const char *shown;
    TCategoryType type;
    const char *stored;
    const char *renamed;
};

const CategoryCase CategoryCases[] = {
    {"Work", ctCategory, "Work", "Office"},
    {"Holidays", ctSubscriptionCat, "_$subscription$_Holidays", "Feiertage"},
    {"Team", ctGoogleShared, "_$googleshared$_Team", "Crew"},
};

TEST_F(Categories, EveryKindStoresLoadsRenamesAndDeletes)
{
    for (const CategoryCase &c : CategoryCases) {
        SCOPED_TRACE(c.stored);
        TCategoryList list(db.get());
        list.Load();
        // The table already has rows, the built-in ones among them, so the test compares with this
        // count and not with a fixed number.
        const int before = list.Count();
        TCategory *made = list.AddNew();
        // Ids below 100 belong to the built-in categories, and a new one has to stay clear of
        // them.
        EXPECT_GE(made->idCategory(), 100);
        EXPECT_TRUE(made->Modified()) << "placed after the last one";
        made->SetName(QString::fromLatin1(c.shown));
        made->SetColor(0x123456);
        made->SetCategoryType(c.type);
        // The id is given by AddNew, before any row exists, so it can be noted ahead of Store and
        // used to find the row later.
        const qint32 id = made->idCategory();
        list.Store(false);
        EXPECT_FALSE(made->Modified());
        EXPECT_EQ(storedName(id), QString::fromLatin1(c.stored));

        TCategoryList loaded(db.get());
        loaded.Load();
        ASSERT_EQ(loaded.Count(), before + 1);
        TCategory *back = loaded.FindCategory(id);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->Name(), QString::fromLatin1(c.shown));
        EXPECT_EQ(back->CategoryType(), c.type);
        // The two prefixed kinds load as read-only. This does not stop the rename and the delete
        // further down, which must work for all three kinds.
        EXPECT_EQ(back->ReadOnly(), c.type != ctCategory);
        EXPECT_EQ(back->Color(), 0x123456);
        EXPECT_EQ(back->Index(), made->Index());
        EXPECT_FALSE(back->Modified());

        TCategoryList ordinary(db.get());
        // Loading with a set of types leaves the others out, so the two prefixed categories must
        // not be found in this list.
        ordinary.Load({ctCategory});
        EXPECT_EQ(ordinary.FindCategory(id) != nullptr, c.type == ctCategory);

        back->SetName(QString::fromLatin1(c.renamed));
        EXPECT_TRUE(back->Modified());
        loaded.Store(false);
        // The caller renames with the plain text and the prefix is put back on storing: Feiertage
        // becomes _$subscription$_Feiertage. Without it the row would lose its type at the next
        // load.
        EXPECT_EQ(storedName(id), CategoryTypePrefix(c.type) + QString::fromLatin1(c.renamed));

        loaded.DeleteCategory(id, false);
        EXPECT_EQ(loaded.FindCategory(id), nullptr);
        EXPECT_EQ(rowCount(id), 0);
    }
}

TEST_F(Categories, DeletingTakesTheCategoryOffItsEventsAndCountsFollow)
{
    TCategoryList list(db.get());
    list.Load();
    TCategory *made = list.AddNew();
    made->SetName(QStringLiteral("Sport"));
    list.Store(false);
    const qint32 id = made->idCategory();

    const qint32 calendar = 0x11000001;
    db->ExecWriteSQL(
        1,
        QStringLiteral("insert into CalendarEditView (idCalendar,idAccount,ReadAccess,WriteAccess,"
                       "ReadOnly) values(:P0,1,-1,-1,0)"),
        calendar, false);
    // Four values have to be bound, so the statement is prepared and run by hand in write
    // transaction 1. The commit comes before the counts that rely on the row.
    db->StartTransaction(1);
    TSQL *sql = db->PrepareWriteSQL(
        1, QStringLiteral(
               "insert into TaskEditView (idTask,idParent,Status,Calendar,Category,ReadAccess,WriteAccess,"
               "StartTime,EndTime) values(:P0,:P1,0,:P2,:P3,-1,-1,'2026-01-05 10:00','2026-01-05 11:00')"));
    sql->Params()[0].SetAsInt64(0x0300000000000077);
    sql->Params()[1].SetAsInt64(0x0300000000000077);
    sql->Params()[2].SetAsInteger(calendar);
    sql->Params()[3].SetAsInteger(id);
    sql->ExecQuery();
    db->CommitTransaction(1);

    EXPECT_EQ(CountTasksOfCategory(*db, id), 1);
    // The event is the one item with this new category, so the count over all items equals the
    // count over tasks.
    EXPECT_EQ(CountItemsOfCategory(*db, id), 1);
    // Deleting the category also clears it from the events that use it. The event then reads
    // category 0, the value that FindCategory also gives for no category.
    list.DeleteCategory(id, false);
    EXPECT_EQ(CountTasksOfCategory(*db, id), 0);
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select Category from TaskEditView where idTask=:P0"),
                                     0x0300000000000077),
              0);
}

// Every category a new database brings shows a name of its own in the English texts.
TEST_F(Categories, EveryBuiltInCategoryOfANewDatabaseHasItsEnglishName)
{
    // Declared before the list so that the names below are read while the English texts are in
    // place.
    EnglishTexts texts;
    TCategoryList list(db.get());
    list.Load();
    QStringList names;
    for (int i = 0; i < list.Count(); ++i) {
        const TCategory *category = list.Get(i);
        // Categories from 100 on are added at run time, possibly by other tests, and do not belong
        // to the built-in set.
        if (category->idCategory() >= 100)
            continue;
        // A built-in row stores no name. What Name() shows comes from the language texts instead.
        EXPECT_TRUE(category->StoredName().isEmpty()) << category->idCategory();
        names += category->Name();
    }
    // An ASSERT, because first() and last() below need a list that is not empty.
    ASSERT_EQ(names.size(), 11);
    EXPECT_EQ(names.first(), QStringLiteral("Important"));
    EXPECT_EQ(names.last(), QStringLiteral("Follow-up"));
    EXPECT_FALSE(names.contains(QString()));
    // A set drops duplicates, so equal sizes mean that no two built-in categories show the same
    // name.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
    EXPECT_EQ(LangTextPart(875, 0), QStringLiteral("None")) << "piece 0 stays the none entry";
}

TEST_F(Categories, BuiltInNamesNoCategoryTextAndRights)
{
    TCategoryList list(db.get());
    list.Load();
    TCategory *builtIn = list.FindCategory(3);
    ASSERT_NE(builtIn, nullptr);
    EXPECT_TRUE(builtIn->StoredName().isEmpty());
    // The id picks the piece of the language text: category 3 shows piece 3, while piece 0 is kept
    // for the none entry.
    EXPECT_EQ(builtIn->Name(), LangTextPart(875, 3));
    builtIn->SetName(LangTextPart(875, 3));
    EXPECT_FALSE(builtIn->Modified()) << "its own language name is no rename";

    // With true as second argument a missing name is added, but neither the text for no category
    // nor an empty name may create one. Both give 0, as does an unknown name when adding is not
    // asked for.
    EXPECT_EQ(list.FindCategory(LangText(899), true), 0);
    EXPECT_EQ(list.FindCategory(QString(), true), 0);
    EXPECT_EQ(list.FindCategory(QStringLiteral("Unknown"), false), 0);

    CategoriesReadOnly = true;
    const int count = list.Count();
    // While the switch is on, an unknown name gives 0 even though adding is asked for, and the
    // list does not grow.
    EXPECT_EQ(list.FindCategory(QStringLiteral("Garden"), true), 0);
    EXPECT_EQ(list.Count(), count);
    builtIn->SetName(QStringLiteral("Renamed"));
    list.Store(false);
    list.DeleteCategory(3, false);
    // Neither the rename nor the delete may reach the table: the row is still there and its name
    // column is still empty.
    EXPECT_EQ(rowCount(3), 1);
    EXPECT_TRUE(db->ReadFieldAsUTF8String(QStringLiteral("select Name from Categories where idCategory=3"))
                    .isEmpty());

    CategoriesReadOnly = false;
    const qint32 added = list.FindCategory(QStringLiteral("Garden"), true);
    EXPECT_GE(added, 100);
    // The second call comes before Store, so the category has to be found in the list itself. It
    // returns the same id and adds no duplicate.
    EXPECT_EQ(list.FindCategory(QStringLiteral("Garden"), true), added);
    list.Store(false);
    EXPECT_EQ(storedName(added), QStringLiteral("Garden"));
}

TEST_F(Categories, StreamRecordKeepsThePrefixTypeAndAnEmptyIdReadsNothingMore)
{
    // No database is given, since writing to and reading from a stream needs none.
    TCategory source(nullptr);
    source.SetidCategory(321);
    source.SetName(QStringLiteral("Team"));
    source.SetColor(77);
    source.SetCategoryType(ctGoogleShared);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    source.StoreToStream(buffer);
    TCategory none(nullptr);
    // A record with id 0 follows directly behind the full one. If loading the first record took
    // too many or too few bytes, this one would be read from the wrong place.
    none.StoreToStream(buffer);
    buffer.seek(0);

    TCategory back(nullptr);
    back.LoadFromStream(buffer);
    EXPECT_EQ(back.idCategory(), 321);
    EXPECT_EQ(back.Name(), QStringLiteral("Team"));
    EXPECT_EQ(back.Color(), 77);
    // An ordinary category would not be read-only here, so this shows that the type came through
    // the stream.
    EXPECT_TRUE(back.ReadOnly());
    TCategory empty(nullptr);
    empty.LoadFromStream(buffer);
    EXPECT_EQ(empty.idCategory(), 0);
    EXPECT_TRUE(empty.Modified());
    // Both loads together use up exactly what the two stores wrote.
    EXPECT_EQ(buffer.pos(), buffer.size());
}

// Needs the whole table to itself.
class CategoryOrder : public FreshDatabaseTest
{
};

TEST_F(CategoryOrder, IndexesFromTheThirdOnAreKeptAfterTheirPredecessor)
{
    fresh->ExecWriteSQL(1, QStringLiteral("delete from Categories"), false);
    const int stored[] = {3, 3, 3, 3, 9};
    fresh->StartTransaction(1);
    // One prepared statement serves all five rows; each round only binds new values and runs it
    // again.
    TSQL *sql = fresh->PrepareWriteSQL(
        1,
        QStringLiteral("insert into Categories (idCategory,Name,Color,CategoryIndex) values(:P0,:P1,0,:P2)"));
    for (int i = 0; i < 5; ++i) {
        sql->Params()[0].SetAsInteger(200 + i);
        sql->Params()[1].SetAsUTF8String(QStringLiteral("c%1").arg(i));
        sql->Params()[2].SetAsShort(qint16(stored[i]));
        sql->ExecQuery();
    }
    fresh->CommitTransaction(1);

    TCategoryList list(fresh.get());
    list.Load();
    ASSERT_EQ(list.Count(), 5);
    // The first two indexes stay as stored. From the third on, an index not above its predecessor
    // becomes the predecessor plus one: 3 after 3 gives 4, 3 after 4 gives 5, and 9 is already
    // above 5. Raised entries are marked as modified, the others are not.
    const int expected[] = {3, 3, 4, 5, 9};
    const bool raised[] = {false, false, true, true, false};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list.Get(i)->Index(), expected[i]) << i;
        EXPECT_EQ(list.Get(i)->Modified(), raised[i]) << i;
    }
}

class Accounts : public SchemaDatabaseTest
{
protected:
    // Reads the change time of the shared account row, which serves as evidence of whether a store
    // has written that row.
    TDateTime accountChanged(qint32 id)
    {
        return db->ReadFieldAsDateTime(QStringLiteral("select LastChanged from Accounts where idAccount=:P0"),
                                       id);
    }
};

struct AccountNameCase
{
    TItemType kind;
    int text;
};

TEST_F(Accounts, LocalAccountAnswersTheModulesDefaultNameWhateverIsStored)
{
    // The name is stored through the task list, yet the lists of all four kinds read it back,
    // because they share one account row. The kind decides which default text Name() answers.
    TAccountList named(db.get(), itTask);
    named.Load();
    ASSERT_NE(named.FindAccount(LocalAccountID), nullptr);
    named.FindAccount(LocalAccountID)->SetName(QStringLiteral("Mine"));
    named.Store(false);

    const AccountNameCase cases[] = {{itContact, 237}, {itNote, 492}, {itToDo, 3954}, {itTask, 3950}};
    for (const AccountNameCase &c : cases) {
        TAccountList list(db.get(), c.kind);
        list.Load();
        ASSERT_NE(list.FindAccount(LocalAccountID), nullptr);
        EXPECT_EQ(list.FindAccount(LocalAccountID)->Name(), LangText(c.text)) << c.kind;
        EXPECT_EQ(list.FindAccount(LocalAccountID)->StoredName(), QStringLiteral("Mine"));
    }
    // An unknown account gives a null pointer or the index -1, and no entry is created for it.
    EXPECT_EQ(named.FindAccount(99), nullptr);
    EXPECT_EQ(named.IndexOfAccount(99), -1);
}

TEST_F(Accounts, StoreLoadRenameAndCollapsePerUser)
{
    TAccountList list(db.get(), itNote);
    list.Load();
    TAccount *made = list.AddNew();
    made->SetidAccount(5);
    made->SetName(QStringLiteral("Cloud"));
    list.Store(false);

    TAccountList loaded(db.get(), itNote);
    loaded.Load();
    TAccount *back = loaded.FindAccount(5);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Name(), QStringLiteral("Cloud"));
    // A loaded account starts with its three change marks clear: one for the shared row, one for
    // the user's own data and one for the order.
    EXPECT_FALSE(back->Modified() || back->UserDataModified() || back->IndexModified());
    EXPECT_FALSE(back->Collapsed());

    // The time is noted before the collapsed state changes. Storing that state alone must leave it
    // as it is, while the rename afterwards does write the shared row.
    const TDateTime changed = accountChanged(5);
    back->SetCollapsed(true);
    EXPECT_FALSE(back->Modified());
    back->Store(false);
    EXPECT_EQ(accountChanged(5), changed) << "the per-user state leaves the shared row alone";
    back->SetName(QStringLiteral("Cloud 2"));
    back->Store(false);

    TAccountList again(db.get(), itNote);
    again.Load();
    ASSERT_NE(again.FindAccount(5), nullptr);
    EXPECT_TRUE(again.FindAccount(5)->Collapsed());
    EXPECT_EQ(again.FindAccount(5)->Name(), QStringLiteral("Cloud 2"));
}

// Needs to know every account of the database.
class AccountOrder : public FreshDatabaseTest
{
};

TEST_F(AccountOrder, OrderIsStoredPerUserAndLeavesContactOrderRowsAlone)
{
    TAccountList list(fresh.get(), itContact);
    list.Load();
    for (qint32 id : {7, 8}) {
        TAccount *a = list.AddNew();
        a->SetidAccount(id);
        a->SetName(QStringLiteral("A%1").arg(id));
    }
    list.Store(false);
    // A contact's top-level order row.
    fresh->ExecWriteSQL(1,
                        QStringLiteral("insert into IndexView (ItemIndex,idItem,idParent) values(4,:P0,0)"),
                        0x0000000000001234, false);

    TAccountList ordered(fresh.get(), itContact);
    ordered.Load();
    // The database brings account 1 itself; 7 and 8 were added above.
    ASSERT_EQ(ordered.Count(), 3);
    // 8 to the top, then 1 and 7.
    const qint32 wanted[] = {8, 1, 7};
    for (int i = 0; i < 3; ++i)
        ordered.FindAccount(wanted[i])->SetIndex(i);
    ordered.FindAccount(1)->Store(false); // only the order changed: nothing to write here
    // A new position does not count as a change of the account. It has its own mark, which
    // StoreIndex clears once the order is written.
    EXPECT_FALSE(ordered.FindAccount(8)->Modified());
    ordered.StoreIndex();
    EXPECT_FALSE(ordered.FindAccount(7)->IndexModified());

    TAccountList back(fresh.get(), itContact);
    back.Load();
    ASSERT_EQ(back.Count(), 3);
    // The entries are read by position without any sorting here, so Load itself must return them
    // in the stored order.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(back.Get(i)->idAccount(), wanted[i]) << i;
    EXPECT_EQ(fresh->ReadFieldAsInteger(
                  QStringLiteral("select ItemIndex from IndexView where idParent=0 and idItem=:P0"), 0x1234),
              4);
}

} // namespace
