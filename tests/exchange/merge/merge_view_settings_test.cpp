// View settings and custom field definitions carried between two real files.

#include "tests/exchange/merge/merge_fixture.h"

#include "exchange/merge/merge_view_settings.h"

#include "items/core/task_fields.h"

#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

namespace {

class MergeViewSettings : public MergeTest
{
protected:
    // Every row goes in with idTable 1, the value that rows() selects on, and is committed at once
    // so that later reads and merges find it.
    void addColumn(TDB &DB, qint64 Field, qint64 Parent, int Width)
    {
        DB.StartTransaction(1);
        TSQL *sql =
            DB.PrepareWriteSQL(1, QStringLiteral("insert into FieldEditView (idField,idParent,Visible,Width,"
                                                 "FieldIndex,idTable) values(:P0,:P1,1,:P2,0,1)"));
        sql->Params()[0].SetAsInt64(Field);
        sql->Params()[1].SetAsInt64(Parent);
        sql->Params()[2].SetAsShort(short(Width));
        sql->ExecQuery();
        DB.CommitTransaction(1);
    }
    // The idView is fixed at 1, again matching what rows() reads.
    void addViewParam(TDB &DB, qint64 Parent, const QString &Sort, qint64 Selected)
    {
        DB.StartTransaction(1);
        TSQL *sql = DB.PrepareWriteSQL(
            1,
            QStringLiteral(
                "insert into ViewParamView (idParent,SortFields,SelectedItem,idView) values(:P0,:P1,:P2,1)"));
        sql->Params()[0].SetAsInt64(Parent);
        sql->Params()[1].SetAsString(Sort);
        sql->Params()[2].SetAsInt64(Selected);
        sql->ExecQuery();
        DB.CommitTransaction(1);
    }
    // Gives "col id/parent/width" and then "param parent/sort/selected". The order comes from the
    // queries and is numeric, so "col 3" stands before "col 2311"; expected lists must follow it.
    QStringList rows(TDB &DB)
    {
        QStringList out;
        TSQL *sql = DB.ExecReadSQL(QStringLiteral(
            "select idField,idParent,Width from FieldEditView where idTable=1 order by idField"));
        while (!sql->Eof()) {
            out.append(QStringLiteral("col %1/%2/%3")
                           .arg(sql->Fields(0).AsInt64())
                           .arg(sql->Fields(1).AsInt64())
                           .arg(sql->Fields(2).AsInteger()));
            sql->Next();
        }
        // The first query is closed before the pointer is reused for the second.
        sql->Close();
        sql = DB.ExecReadSQL(QStringLiteral(
            "select idParent,SortFields,SelectedItem from ViewParamView where idView=1 order by idParent"));
        while (!sql->Eof()) {
            out.append(QStringLiteral("param %1/%2/%3")
                           .arg(sql->Fields(0).AsInt64())
                           .arg(sql->Fields(1).AsString())
                           .arg(sql->Fields(2).AsInt64()));
            sql->Next();
        }
        sql->Close();
        return out;
    }
};

TEST_F(MergeViewSettings, SortListsKeepDirectionAndSignWithTranslatedColumns)
{
    std::unique_ptr<TMergeRecords> columns = LoadMergeRecords(mkContactFields, *first, *second, stQRVLSync);
    // Column 2311 of the second file is the partner of column 2005 of the first.
    columns->Add(2311, 2005);
    // Only the number is translated, while "~", "-", empty entries and text that is no number stay
    // as they are. Small numbers such as 3 or 1999 pass unchanged without a pair, but 2000 has no
    // partner and becomes 0, which keeps the entry's place in the list.
    struct Case
    {
        const char *from, *to;
        bool fromFirst;
    } cases[] = {
        {"~2005,-3", "~2311,-3", true},
        {"2005", "2311", true},
        {"-2005", "-2311", true},
        {"~2311,5", "~2005,5", false},
        {"~2005,,4", "~2311,,4", true},
        {"1999,2000", "1999,0", true},
        {"", "", true},
        {"~x,3", "~x,3", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TranslateSortFields(QLatin1String(c.from), columns.get(), c.fromFirst), QLatin1String(c.to))
            << c.from;
}

TEST_F(MergeViewSettings, TheMastersRowsReplaceTheSlavesWithPartnersOnly)
{
    std::unique_ptr<TMergeRecords> columns = LoadMergeRecords(mkContactFields, *first, *second, stQRVLSync);
    // Each pair has the second file's id first: column 2311 for 2005, group 900 for 700, item 60
    // for 50.
    columns->Add(2311, 2005);
    std::unique_ptr<TMergeRecords> groups = LoadMergeRecords(mkContactGroups, *first, *second, stQRVLSync);
    groups->Add(900, 700);
    std::unique_ptr<TMergeRecords> items = LoadMergeRecords(mkContacts, *first, *second, stQRVLSync);
    items->Add(60, 50);

    addColumn(*first, 2005, 0, 120);
    addColumn(*first, 3, 700, 80);
    addColumn(*first, 4, 701, 90);  // a group without partner
    addColumn(*first, 2999, 0, 70); // a column without partner
    addViewParam(*first, 0, QStringLiteral("~2005,-3"), 50);
    addViewParam(*first, 701, QStringLiteral("1"), 0);
    addViewParam(*first, 700, QStringLiteral("2"), 51); // a selected item without partner
    // The slave's own row shows whether a merge replaces its settings: it stays in mode 3 and
    // disappears in mode 1.
    addColumn(*second, 9, 0, 10);

    // The cases share the same files, so mode 3, which changes nothing, has to run before mode 1.
    // In mode 1 the rows of group 701 and column 2999 are left out for want of a partner. The row
    // with selected item 51 is kept, but its selection becomes 0.
    struct Case
    {
        quint8 mode;
        QStringList secondAfter;
    } cases[] = {
        {3, {"col 9/0/10"}},
        {1, {"col 3/900/80", "col 2311/0/120", "param 0/~2311,-3/60", "param 900/2/0"}},
    };
    for (const Case &c : cases) {
        DbMergeViewSettings(*first, *second, ContactsViewNumber, columns.get(), groups.get(), items.get(),
                            c.mode);
        EXPECT_EQ(rows(*second), c.secondAfter) << int(c.mode);
    }

    // Mode 2 carries them back, translated the other way.
    const QStringList before = rows(*first);
    // The second file now holds only the four translated rows, so the first file drops from seven
    // rows to four: those without a partner are lost, and the selection of 51 comes back as 0.
    DbMergeViewSettings(*first, *second, ContactsViewNumber, columns.get(), groups.get(), items.get(), 2);
    EXPECT_EQ(rows(*first),
              (QStringList{"col 3/700/80", "col 2005/0/120", "param 0/~2005,-3/50", "param 700/2/0"}));
    EXPECT_NE(rows(*first), before);
}

class MergeFieldDefinitions : public MergeTest
{
protected:
    qint32 addField(TDB &DB, const QString &Name)
    {
        TTaskFieldList fields(&DB, itTask);
        // The random id makes it very unlikely that namesakes in the two files share an id, so a
        // pair can only be found by name.
        const int at = fields.AddField(Name, RandomIntNotBelow(FirstUserFieldID));
        const qint32 id = fields.Get(at)->idField();
        fields.Store(false);
        return id;
    }
    // Takes the enabled fields with ids from 1000 on, which leaves out lower-numbered ones that
    // the tests did not add.
    QStringList names(TDB &DB)
    {
        TTaskFieldList fields(&DB, itTask);
        QStringList out;
        for (int i = 0; i < fields.EnabledCount(); ++i)
            if (fields.Get(i)->idField() >= 1000)
                out.append(fields.Get(i)->Name());
        out.sort();
        return out;
    }
    void merge(quint8 Mode, bool DeleteMissing)
    {
        // Both field lists are built anew for each merge, and the tests read the outcome back
        // through lists of their own.
        TTaskFieldList a(first.get(), itTask), b(second.get(), itTask);
        std::unique_ptr<TMergeRecords> records = LoadMergeRecords(mkToDoFields, *first, *second, stQRVLSync);
        DbMergeFieldDefinitions(*first, *second, a, b, *records, Mode, DeleteMissing);
    }
};

TEST_F(MergeFieldDefinitions, NamesakesPairAndUnpairedOnesFollowTheRight)
{
    // Room exists in both files, Seats only in the first and Budget only in the second. Mode 1
    // with deletion brings Seats to the second file and removes Budget there; mode 2 without
    // deletion brings Budget to the first and leaves Seats alone. Without the right, neither file
    // gains or loses a field in either mode shown.
    struct Case
    {
        bool right;
        quint8 mode;
        bool deleteMissing;
        QStringList firstAfter, secondAfter;
    } cases[] = {
        {true, 3, false, {"Budget", "Room", "Seats"}, {"Budget", "Room", "Seats"}},
        {true, 1, true, {"Room", "Seats"}, {"Room", "Seats"}},
        {true, 2, false, {"Budget", "Room", "Seats"}, {"Budget", "Room"}},
        {false, 2, true, {"Room", "Seats"}, {"Budget", "Room"}},
        {false, 3, false, {"Room", "Seats"}, {"Budget", "Room"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("right %1 mode %2 delete %3")
                         .arg(c.right)
                         .arg(c.mode)
                         .arg(c.deleteMissing)
                         .toStdString());
        SetUp();
        const qint32 room = addField(*first, QStringLiteral("Room"));
        addField(*first, QStringLiteral("Seats"));
        addField(*second, QStringLiteral("Room"));
        addField(*second, QStringLiteral("Budget"));
        // This is a global switch, so it is reset straight after the merge, before the checks, and
        // does not reach the next case or test.
        ContactFieldsReadOnly = !c.right;
        merge(c.mode, c.deleteMissing);
        ContactFieldsReadOnly = false;
        EXPECT_EQ(names(*first), c.firstAfter);
        EXPECT_EQ(names(*second), c.secondAfter);
        // The namesakes are one pair, whatever else happens.
        std::unique_ptr<TMergeRecords> records = LoadMergeRecords(mkToDoFields, *first, *second, stQRVLSync);
        // Even without the right to change fields the pair is recorded; room is the first file's
        // id, which FindLocal searches by.
        EXPECT_NE(records->FindLocal(room), nullptr);
        TearDown();
    }
}

} // namespace
