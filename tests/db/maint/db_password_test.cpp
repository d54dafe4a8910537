/*
 * Checks the SQL and the table list for enciphering the stored text anew. The first test compares
 * the generated select and update for tables with different kinds of keys. The second reads the
 * real columns from the system tables of the schema database and requires each text or blob column
 * to be either in the table list or among the plain ones. A text column added to the schema
 * therefore fails the test until it is put in one of the two.
 */
#include "db/db_password.h"

#include "db/engine/ib_database.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_transaction.h"
#include "db/engine/ib_xsqlda.h"
#include "tests/db/engine/engine_test_support.h"
#include "tests/db/schema/schema_db.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QSet>

using namespace enginetest;

TEST(Reencrypt, StatementsPerTable)
{
    // A table missing from the list is reported by name and gives empty statements, so the
    // comparisons that follow fail as well instead of reading something undefined.
    const auto find = [](const char *table) {
        for (const TReencryptTable &t : ReencryptTables())
            if (QLatin1String(t.Table) == QLatin1String(table))
                return ReencryptStatements(t);
        ADD_FAILURE() << table;
        return TReencryptStatements();
    };
    struct Case
    {
        const char *table;
        QString select;
        QString update;
        quint32 noCrypt;
    };
    // New values are bound from :P0 on and keys from :P10 on, so the two groups do not collide. A
    // text column that is also a key is selected twice, since the where clause has to match the
    // value as stored. Bit n of the mask marks position n of the select, counted from 0: in
    // Params2 the second Name is at position 5, hence 0b100000. Where a column is its own key,
    // "group by 1" reads each value once, because one update changes all rows that hold it.
    const Case cases[] = {
        {"Categories", "select Name,idCategory from Categories where Name<>''",
         "update Categories set Name=:P0 where idCategory=:P10", 0},
        {"MessageEmails", "select Email,Email from MessageEmails group by 1",
         "update MessageEmails set Email=:P0 where Email=:P10", 0b10},
        {"ReceivedMessages", "select idMessage,idMessage from ReceivedMessages group by 1",
         "update ReceivedMessages set idMessage=:P0 where idMessage=:P10", 0b10},
        {"HistNoteTabs", "select Name,Text,Text2,FormatedText,idHistory,idNoteHistory from HistNoteTabs",
         "update HistNoteTabs set Name=:P0,Text=:P1,Text2=:P2,FormatedText=:P3 where idHistory=:P10 and "
         "idNoteHistory=:P11",
         0},
        {"Params2", "select Name,Text,Text2,idUser,idParent,Name from Params2",
         "update Params2 set Name=:P0,Text=:P1,Text2=:P2 where idUser=:P10 and idParent=:P11 and Name=:P12",
         0b100000},
        {"MailRuleActions", "select Text,idRule,nAction,Text from MailRuleActions",
         "update MailRuleActions set Text=:P0 where idRule=:P10 and nAction=:P11 and Text=:P12", 0b1100},
    };
    for (const Case &c : cases) {
        const TReencryptStatements s = find(c.table);
        EXPECT_EQ(s.Select, c.select) << c.table;
        EXPECT_EQ(s.Update, c.update) << c.table;
        EXPECT_EQ(s.NoCryptPositions, c.noCrypt) << c.table;
    }
}

namespace {

class ReencryptSchema : public schematest::SchemaDb
{
protected:
    // "TABLE.COLUMN" of the schema's tables with the engine's field type.
    QMap<QString, int> Columns()
    {
        auto db = Attach(dbPath());
        TIBTransaction tr;
        tr.SetDefaultDatabase(db.get());
        tr.StartTransaction();
        TSQL q;
        q.SetDatabase(db.get());
        q.SetTransaction(&tr);
        // System tables pad names with blanks, so both parts are trimmed before they are joined.
        // Views are left out because they only show columns that belong to tables.
        q.SetSQLText(
            "select trim(R.RDB$RELATION_NAME)||'.'||trim(R.RDB$FIELD_NAME), F.RDB$FIELD_TYPE "
            "from RDB$RELATION_FIELDS R join RDB$RELATIONS T on T.RDB$RELATION_NAME=R.RDB$RELATION_NAME "
            "join RDB$FIELDS F on F.RDB$FIELD_NAME=R.RDB$FIELD_SOURCE "
            "where coalesce(T.RDB$SYSTEM_FLAG,0)=0 and T.RDB$VIEW_BLR is null");
        QMap<QString, int> columns;
        for (q.ExecQuery(); !q.Eof(); q.Next())
            columns.insert(q.Fields(0).AsString(), q.Fields(1).AsInteger());
        q.Close();
        tr.Commit();
        return columns;
    }
};

} // namespace

// A text or blob column that the change skipped would be unreadable after it.
TEST_F(ReencryptSchema, EveryTextColumnIsReencipheredOrKnownPlain)
{
    const QMap<QString, int> columns = Columns();
    // With an empty or nearly empty result the last loop would check nothing and still pass.
    ASSERT_GT(columns.size(), 100);
    const QSet<int> textTypes = {14, 37, 261};
    QSet<QString> listed;
    for (const TReencryptTable &t : ReencryptTables()) {
        // The engine stores unquoted names in capitals, so the listed names are upper-cased before
        // they are looked up.
        const QString table = QString::fromLatin1(t.Table).toUpper() + '.';
        for (const QString &c : QString::fromLatin1(t.Columns).split(',')) {
            const QString name = table + c.toUpper();
            // A name that the schema does not have gives -1, which is not a text type, so a
            // misspelt column fails here too.
            EXPECT_TRUE(textTypes.contains(columns.value(name, -1)))
                << "not a text column: " << name.toStdString();
            EXPECT_FALSE(listed.contains(name)) << "twice: " << name.toStdString();
            listed.insert(name);
        }
        // A key may have any type, so only its existence is checked.
        for (const QString &k : QString::fromLatin1(t.KeyColumns).split(','))
            EXPECT_TRUE(columns.contains(table + k.toUpper()))
                << "no key column: " << (table + k).toStdString();
    }
    // A plain column must exist as a text column and must not also be listed for enciphering.
    for (const QString &plain : PlainTextColumns()) {
        EXPECT_TRUE(textTypes.contains(columns.value(plain, -1))) << plain.toStdString();
        EXPECT_FALSE(listed.contains(plain)) << plain.toStdString();
    }
    // The opposite direction: the loops above start from the lists, this one starts from the
    // schema and finds what neither list names.
    for (auto it = columns.begin(); it != columns.end(); ++it)
        if (textTypes.contains(it.value()))
            EXPECT_TRUE(listed.contains(it.key()) || PlainTextColumns().contains(it.key()))
                << "left out: " << it.key().toStdString();
}
