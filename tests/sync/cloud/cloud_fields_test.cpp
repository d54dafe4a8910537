// Field definitions of the password entries carried by whole cloud runs through "PassFields.csv":
// built-in definitions by id, the user's own by name, the direction and deletions, older files and
// a user without the right to edit definitions.

#include "sync/cloud/cloud_fields.h"

#include "app/core/datetime.h"
#include "exchange/importexport/icalendar/ical_lines.h"
#include "items/modules/pass_entries.h"

#include "tests/sync/cloud/pass_run_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace {

// Runs whole cloud syncs of password entries and checks what becomes of their field definitions on
// both sides. A table case prepares a server file and a fresh database, runs once or twice, and
// then compares the database, the server's rows and the stored mappings. Both sides are read back
// from storage, so nothing a run kept in memory can satisfy a check. ContactFieldsReadOnly
// outlives a case, so the loop sets it before a run and clears it before the checks. A second test
// passes one definition between two databases, and a last one checks the property prefixes of
// reminders.
const QString cftFile = QStringLiteral("PassFields.csv");
// The full form of the header, with a separator after the last column too. The case with an older
// file looks for exactly this line to see that the file was brought up to it.
const QByteArray cftHeader = "ID;LastChanged;Name;Index;Type;Values;\r\n";

struct CftLocal
{
    // Empty for a built-in definition that has no name of its own in this database.
    QString StoredName;
    bool Masked;
    bool Enabled;
};

struct CftRow
{
    // The server's id. It can differ from the local one, and the stored mappings connect the two.
    qint64 ID;
    QString Name;
    // 1 stands for a masked field, 0 for a plain one.
    int Type;
    QString Values;
};

class CloudFields : public PassRunFixture
{
protected:
    // Loads the list afresh from the database and keys it by field id, so the checks do not depend
    // on the list's order.
    static std::map<qint32, CftLocal> local(TDB &db)
    {
        TPassEntryFieldList list(&db);
        std::map<qint32, CftLocal> found;
        for (int i = 0; i < list.Count(); ++i) {
            const TPassEntryField *f = list.Get(i);
            // The qualified call takes the name held by the base class, which is empty for an
            // unnamed built-in field. The enabled fields lead the list, so the position alone
            // tells whether a field is enabled.
            found[f->idField()] = {f->TBaseField::Name(), f->Masked(), i < list.EnabledCount()};
        }
        return found;
    }
    // Returns 0 when no definition has the name. With duplicates the smallest id wins, because the
    // map is ordered, so a test for duplicates has to count for itself.
    static qint32 idNamed(TDB &db, const QString &name)
    {
        for (const auto &[id, f] : local(db))
            if (f.StoredName == name)
                return id;
        return 0;
    }
    static std::vector<CftRow> rows()
    {
        // QBuffer works on this array without copying it, so the array must outlive the stream and
        // the reader.
        QByteArray bytes = serverBytes(stOwnCloud, cftFile);
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        // The empty list requires no column.
        TIndexFileReader reader(cftFile, stream, {});
        std::vector<CftRow> found;
        for (int i = 0; i < reader.RecordCount(); ++i) {
            reader.SetRecNo(i);
            found.push_back({reader.Int64(QStringLiteral("ID")), reader.Text(QStringLiteral("Name")),
                             reader.Integer(QStringLiteral("Type")), reader.Text(QStringLiteral("Values"))});
        }
        return found;
    }
    // The result points into the vector passed in. A call on a temporary, as in row(rows(), 805),
    // may therefore only be compared with nullptr within the same expression.
    static const CftRow *row(const std::vector<CftRow> &all, qint64 id)
    {
        for (const CftRow &r : all)
            if (r.ID == id)
                return &r;
        return nullptr;
    }
    static int rowsNamed(const std::vector<CftRow> &all, const QString &name)
    {
        int count = 0;
        for (const CftRow &r : all)
            count += r.Name == name;
        return count;
    }
    static qint32 addOwnField(TDB &db, const QString &name)
    {
        TPassEntryFieldList list(&db);
        // AddField() gives a position in the list, not an id, so the id is fetched from the entry
        // at that position.
        const int at = list.AddField(name, 0);
        const qint32 id = list.Get(at)->idField();
        list.Store(false);
        return id;
    }
    // Used between two runs: the first run has put the definition on the server, so the second one
    // meets a removal and not a definition it never knew.
    static void hideField(TDB &db, qint32 id)
    {
        TPassEntryFieldList list(&db);
        list.DeleteField(id, true, false);
        list.Store(false);
    }
    // Builds a row in the column order of cftHeader with Values left empty: id 1500, name PIN and
    // index 4 give "1500;", the stamp, then ";PIN;4;0;;". The name goes in unquoted, so it must
    // hold no semicolon, quote or line break.
    static QByteArray line(qint64 id, TDateTime changed, const char *name, int index, int type = 0)
    {
        return QByteArray::number(id) + ';' + FormatiCalDateTime(changed).toLatin1() + ';' + name + ';' +
               QByteArray::number(index) + ';' + QByteArray::number(type) + ";;\r\n";
    }
};

// The change time of a row that stands for a definition nobody edited. Rows meant as edits carry
// hourAgo or now() instead.
const TDateTime cftSchemaStamp = qrvl::EncodeDate(2001, 1, 1);

// Each case: the server file before the run, what this database does before it (and between two
// runs, when it has a second), and what the database and the file hold afterwards.
TEST_F(CloudFields, DefinitionsMergeByTheirRules)
{
    // TDateTime counts days, so 1.0 / 24 is one hour.
    const TDateTime hourAgo = now() - 1.0 / 24;
    const struct
    {
        const char *name;
        // Without the byte order mark, which the loop puts in front. Empty means that the server
        // has no file before the run.
        QByteArray file;
        bool deleteItems;
        bool readOnly;
        // A null before is skipped. A null between also means that there is no second run.
        std::function<void(TDB &)> before, between;
        std::function<void(TDB &, qint32 profile)> check;
    } cases[] = {
        {"a never-edited built-in definition keeps this side's name",
         cftHeader + line(802, cftSchemaStamp, "Their name", 1), true, false,
         [](TDB &db) {
             TPassEntryFieldList list(&db);
             // Masking is an edit that gives no name, so row 805 has to go up with Type 1 and an
             // empty Name.
             list.Get(list.IndexOfField(805, false))->SetMasked(true);
             list.Store(false);
         },
         nullptr,
         [](TDB &db, qint32) {
             EXPECT_EQ(local(db).at(802).StoredName, QString());
             const auto all = rows();
             // This side's own never-edited definitions went up without a name of their own.
             ASSERT_NE(row(all, 801), nullptr);
             EXPECT_EQ(row(all, 801)->Name, QString());
             ASSERT_NE(row(all, 803), nullptr);
             EXPECT_EQ(row(all, 803)->Name, QString());
             EXPECT_EQ(row(all, 803)->Type, 1) << "the password field goes up masked";
             ASSERT_NE(row(all, 802), nullptr);
             // Neither side renames the other: the database stays without a name for 802 and the
             // server keeps its own.
             EXPECT_EQ(row(all, 802)->Name, QStringLiteral("Their name"));
             // Edited, but still without a name of its own: each installation names it.
             ASSERT_NE(row(all, 805), nullptr);
             EXPECT_EQ(row(all, 805)->Type, 1);
             EXPECT_EQ(row(all, 805)->Name, QString());
         }},
        {"row 1500 pairs with the definition of its name", cftHeader + line(1500, hourAgo, "PIN", 4), true,
         false, [](TDB &db) { addOwnField(db, QStringLiteral("PIN")); }, nullptr,
         [](TDB &db, qint32 profile) {
             // Counted by hand, since idNamed() would stop at the first match and hide a second
             // PIN.
             int named = 0;
             for (const auto &[id, f] : local(db))
                 named += f.StoredName == QLatin1String("PIN");
             EXPECT_EQ(named, 1);
             const auto all = rows();
             EXPECT_EQ(rowsNamed(all, QStringLiteral("PIN")), 1);
             EXPECT_NE(row(all, 1500), nullptr);
             const auto maps = storedMappings(db, profile, PassFieldsIDDatabase);
             // Asserted first, because at() throws for a missing key.
             ASSERT_EQ(maps.count(1500), 1u);
             EXPECT_EQ(maps.at(1500), idNamed(db, QStringLiteral("PIN")));
         }},
        {"a new built-in id is kept, another id gets one of this database",
         cftHeader + line(7, hourAgo, "Seven", 5, 1) + line(2000, hourAgo, "Two thousand", 6), true, false,
         nullptr, nullptr,
         [](TDB &db, qint32 profile) {
             const auto fields = local(db);
             ASSERT_EQ(fields.count(7), 1u);
             EXPECT_EQ(fields.at(7).StoredName, QStringLiteral("Seven"));
             EXPECT_TRUE(fields.at(7).Masked);
             EXPECT_TRUE(fields.at(7).Enabled);
             const qint32 own = idNamed(db, QStringLiteral("Two thousand"));
             // The server's 2000 is not taken over as a local id. It lives on only in the mapping,
             // while the built-in 7 maps to itself.
             EXPECT_GE(own, 1000);
             EXPECT_NE(own, 2000);
             const auto maps = storedMappings(db, profile, PassFieldsIDDatabase);
             ASSERT_EQ(maps.count(2000), 1u);
             EXPECT_EQ(maps.at(2000), own);
             EXPECT_EQ(maps.at(7), 7);
         }},
        {"a definition hidden here leaves the file with DeleteItems", QByteArray(), true, false, nullptr,
         [](TDB &db) { hideField(db, 805); },
         [](TDB &db, qint32 profile) {
             EXPECT_EQ(row(rows(), 805), nullptr);
             // Another built-in row is still there, so 805 went alone and the file was not simply
             // emptied.
             EXPECT_NE(row(rows(), 802), nullptr);
             EXPECT_EQ(storedMappings(db, profile, PassFieldsIDDatabase).count(805), 0u);
         }},
        {"a definition hidden here stays in the file without DeleteItems", QByteArray(), false, false,
         nullptr, [](TDB &db) { hideField(db, 805); },
         [](TDB &, qint32) { EXPECT_NE(row(rows(), 805), nullptr); }},
        {"an older file without Type and Values",
         "ID;LastChanged;Name;Index;\r\n1200;" + FormatiCalDateTime(hourAgo).toLatin1() + ";Old;3;\r\n", true,
         false, nullptr, nullptr,
         [](TDB &db, qint32) {
             // Looked up by name, since 1200 is the server's id and the local one is not known
             // beforehand.
             const qint32 id = idNamed(db, QStringLiteral("Old"));
             ASSERT_NE(id, 0);
             EXPECT_FALSE(local(db).at(id).Masked);
             EXPECT_TRUE(serverBytes(stOwnCloud, cftFile).contains(cftHeader))
                 << "the file is written back in the full form";
         }},
        {"no local change without the right to edit definitions",
         cftHeader + line(1300, hourAgo, "Remote", 2) + line(802, now(), "Renamed there", 1), true, true,
         [](TDB &db) { addOwnField(db, QStringLiteral("Mine")); }, nullptr,
         [](TDB &db, qint32) {
             EXPECT_EQ(idNamed(db, QStringLiteral("Remote")), 0);
             // The row is stamped now(), so it counts as edited there, and still it must not
             // rename the local field.
             EXPECT_EQ(local(db).at(802).StoredName, QString());
             const auto all = rows();
             EXPECT_EQ(rowsNamed(all, QStringLiteral("Mine")), 1) << "the server side still changes";
             EXPECT_EQ(rowsNamed(all, QStringLiteral("Remote")), 1);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new database for each case, so no mapping or definition carries over from the one
        // before.
        std::unique_ptr<TDB> db = openAsSysdba(freshSchemaFile());
        // The server folder is shared by the cases, so a file left by the previous one has to go.
        QFile::remove(serverPath(stOwnCloud, cftFile));
        if (!c.file.isEmpty())
            putServerFile(stOwnCloud, cftFile, "\xEF\xBB\xBF" + c.file);
        const qint32 profile = addPassProfile(*db, c.deleteItems);
        if (c.before)
            c.before(*db);
        ContactFieldsReadOnly = c.readOnly;
        EXPECT_EQ(run(*db, profile), QString());
        if (c.between) {
            // The user's own change is made with the right to edit. The restriction applies to the
            // runs alone.
            ContactFieldsReadOnly = false;
            c.between(*db);
            ContactFieldsReadOnly = c.readOnly;
            EXPECT_EQ(run(*db, profile), QString());
        }
        ContactFieldsReadOnly = false;
        // An ASSERT that fails inside the lambda leaves only the lambda, so the remaining cases
        // still run.
        c.check(*db, profile);
    }
}

// Two databases: a definition of the user's own goes from one to the other and pairs by name on a
// second run; the second run duplicates nothing.
TEST_F(CloudFields, OwnDefinitionsTravelAndPairOnce)
{
    const qint32 pa = addPassProfile(*a), pb = addPassProfile(*b);
    addOwnField(*a, QStringLiteral("Account number"));
    // A sends the definition up and B takes it down. The second round gives either side the chance
    // to add it twice, which the counts below would show.
    ASSERT_EQ(run(*a, pa), QString());
    ASSERT_EQ(run(*b, pb), QString());
    ASSERT_EQ(run(*a, pa), QString());
    ASSERT_EQ(run(*b, pb), QString());
    EXPECT_NE(idNamed(*b, QStringLiteral("Account number")), 0);
    EXPECT_EQ(rowsNamed(rows(), QStringLiteral("Account number")), 1);
    EXPECT_EQ(local(*a).size(), local(*b).size());
    const QString log = logs();
    EXPECT_TRUE(log.contains(QStringLiteral("SyncFields OK"))) << log.toStdString();
}

// The first reminder has the bare prefix and later ones append their index, so index 1 ends in 1
// and not in 2.
TEST(ReminderPropertyPrefix, NamesEachReminder)
{
    const struct
    {
        int index;
        const char *prefix;
    } cases[] = {
        {0, "X-QRVL-REMINDER"},
        {1, "X-QRVL-REMINDER1"},
        {2, "X-QRVL-REMINDER2"},
        {10, "X-QRVL-REMINDER10"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReminderPropertyPrefix(c.index), QLatin1String(c.prefix)) << c.index;
}

} // namespace
