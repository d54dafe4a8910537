// Cloud runs of whole profiles between fresh databases through the self-hosted server and the
// maker's service of tests/servers/dav_peers.py --cloud: the categories carried both ways, the
// merge's decisions by direction, delete setting and change times, the server folder of a first
// run, and what a failed or stopped run leaves behind.

#include "sync/cloud/cloud_categories.h"
#include "tests/sync/cloud/cloud_run_fixture.h"
#include "sync/cloud/cloud_service.h"
#include "sync/cloud/cloud_sync_thread.h"

#include "app/core/language.h"
#include "app/core/program_folders.h"
#include "app/start/settings.h"
#include "db/database.h"
#include "exchange/importexport/icalendar/ical_lines.h"
#include "items/core/categories.h"
#include "items/core/sync_profiles.h"
#include "sync/framework/sync_hooks.h"

#include "tests/common/wait_until.h"
#include "tests/items/schema_database.h"
#include "tests/sync/cloud/cloud_peers.h"
#include "tests/sync/cloud/on_worker.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <thread>

namespace {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

// A line of Categories.csv as the tests write and expect it.
struct TRow
{
    // The ID in the file, not the local one. Values below 100 stand for built-in categories and
    // pair by that number; a new row for an ordinary category gets 100 or more.
    qint64 ID;
    QString Name;
    qint32 Color;
    TDateTime LastChanged;
};

class CloudRun : public CloudRunFixture
{
protected:
    static QString fileOf(TSyncType kind) { return serverPath(kind, QStringLiteral("Categories.csv")); }
    static QByteArray fileBytes(TSyncType kind = stOwnCloud)
    {
        return serverBytes(kind, QStringLiteral("Categories.csv"));
    }
    static std::vector<TRow> rows(TSyncType kind = stOwnCloud)
    {
        // The buffer reads from this local array, so the array has to live as long as the reader.
        QByteArray bytes = fileBytes(kind);
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        TIndexFileReader reader(QStringLiteral("Categories.csv"), stream, {});
        std::vector<TRow> found;
        for (int i = 0; i < reader.RecordCount(); ++i) {
            // The field calls below read from the record chosen here.
            reader.SetRecNo(i);
            found.push_back({reader.Int64(QStringLiteral("ID")), reader.Text(QStringLiteral("Name")),
                             reader.Integer(QStringLiteral("Color")),
                             reader.DateTime(QStringLiteral("LastChanged"))});
        }
        return found;
    }
    static void writeRows(const std::vector<TRow> &list, TSyncType kind = stOwnCloud)
    {
        // The columns named here fix the order in which each row's values have to be added. The
        // file is replaced as a whole, so rows left out of the list are gone from the server.
        TIndexFileWriter writer({QStringLiteral("ID"), QStringLiteral("LastChanged"), QStringLiteral("Name"),
                                 QStringLiteral("Color")});
        for (const TRow &r : list) {
            writer.AddInt(r.ID);
            writer.AddDateTime(r.LastChanged);
            writer.AddText(r.Name);
            writer.AddInt(r.Color);
            writer.EndRow();
        }
        putFile(kind, writer.Bytes());
    }
    static void putFile(TSyncType kind, const QByteArray &bytes)
    {
        putServerFile(kind, QStringLiteral("Categories.csv"), bytes);
    }
    // Pointers into the list: a list made for the call would be gone before they are used.
    static const TRow *rowNamed(std::vector<TRow> &&list, const QString &name) = delete;
    static const TRow *rowNamed(const std::vector<TRow> &list, const QString &name)
    {
        // The first match wins. An empty name finds a built-in category's row, since those go up
        // without a name.
        for (const TRow &r : list)
            if (r.Name == name)
                return &r;
        return nullptr;
    }

    static qint32 addCategory(TDB &db, const QString &name, qint32 color, TDateTime stamp, qint32 id = 0)
    {
        TCategoryList list(&db);
        list.Load({ctCategory});
        TCategory *c = list.AddNew();
        // With an id of 0 the list gives the new category its own. Tests pass one where the number
        // matters, such as 12 for an id below 100.
        if (id)
            c->SetidCategory(id);
        c->SetName(name);
        c->SetColor(color);
        list.Store(false);
        // Written by SQL after the store, so the stamp is exactly the test's, whatever time the
        // store itself set.
        setStamp(db, c->idCategory(), stamp);
        return c->idCategory();
    }
    static void setStamp(TDB &db, qint32 id, TDateTime stamp)
    {
        db.ExecWriteSQL(
            1,
            QStringLiteral("update Categories set LastChanged='%1' where idCategory=:P0")
                .arg(qrvl::DateTimeToQDateTime(stamp).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))),
            id, false);
    }
    // Moves the stored stamps of mappings and edited categories an hour back, as if the last run
    // had been an hour ago (an edit within seconds of a run counts as part of it).
    static void passAnHour(TDB &db)
    {
        // 0.0417 of a day is about an hour.
        db.ExecWriteSQL(1, QStringLiteral("update SyncInfo set LastChanged = LastChanged - 0.0417"), false);
        // The condition spares categories still carrying the schema's stamp of 2001-01-01; if
        // those moved too, they would no longer count as never edited.
        db.ExecWriteSQL(1,
                        QStringLiteral("update Categories set LastChanged = LastChanged - 0.0417 "
                                       "where LastChanged > '2002-01-01'"),
                        false);
    }
    static void setColor(TDB &db, qint32 id, qint32 color, TDateTime stamp)
    {
        db.ExecWriteSQL(1, QStringLiteral("update Categories set Color=%1 where idCategory=:P0").arg(color),
                        id, false);
        // The stamp has to move with the colour, because the merge learns from the change time
        // which side was edited.
        setStamp(db, id, stamp);
    }
    // id -> (name, colour) of the ordinary categories.
    static std::map<qint32, std::pair<QString, qint32>> categories(TDB &db)
    {
        TCategoryList list(&db);
        list.Load({ctCategory});
        std::map<qint32, std::pair<QString, qint32>> found;
        for (int i = 0; i < list.Count(); ++i)
            found[list.Get(i)->idCategory()] = {list.Get(i)->StoredName(), list.Get(i)->Color()};
        return found;
    }
    // Returns a pointer into the map it is given, so the caller has to keep that map in a variable
    // while using the result.
    static const std::pair<QString, qint32> *
    categoryNamed(const std::map<qint32, std::pair<QString, qint32>> &list, const QString &name,
                  qint32 *id = nullptr)
    {
        for (const auto &[key, value] : list)
            if (value.first == name) {
                if (id)
                    *id = key;
                return &value;
            }
        return nullptr;
    }
    static int mappings(TDB &db, qint32 profile, TSyncType kind = stOwnCloud)
    {
        TSyncInfoList list(&db, kind);
        // Counts the mappings of categories alone; other kinds of items are stored under database
        // ids of their own.
        list.Load(profile, CategoriesIDDatabase);
        return list.Count();
    }
};

TEST_F(CloudRun, CategoriesGoBothWaysBetweenTwoDatabasesAndARepeatWritesNothing)
{
    for (const TSyncType kind : {stOwnCloud, stQRVLCloud}) {
        // The second kind starts again from new databases and empty accounts, so nothing the first
        // one left can help it.
        if (kind != stOwnCloud) {
            TearDown();
            SetUp();
        }
        const qint32 pa = addProfile(*a, kind), pb = addProfile(*b, kind);
        const TDateTime yesterday = now() - 1;
        // The semicolon and the quotes in the name are the characters the file format itself uses,
        // so the name survives only if writer and reader quote alike.
        const qint32 alpha = addCategory(*a, QStringLiteral("Alpha; \"quoted\""), 0x112233, yesterday, 3000);
        ASSERT_EQ(run(*a, pa), QString()) << kind;
        const auto upRows = rows(kind);
        const TRow *up = rowNamed(upRows, QStringLiteral("Alpha; \"quoted\""));
        ASSERT_NE(up, nullptr) << kind;
        EXPECT_GE(up->ID, 100);
        EXPECT_EQ(up->Color, 0x112233);

        ASSERT_EQ(run(*b, pb), QString()) << kind;
        qint32 inB = 0;
        const auto inBFirst = categories(*b);
        const auto *down = categoryNamed(inBFirst, QStringLiteral("Alpha; \"quoted\""), &inB);
        ASSERT_NE(down, nullptr) << kind;
        EXPECT_EQ(down->second, 0x112233);
        // The built-in categories are mapped as well, not just the one that came down.
        EXPECT_EQ(mappings(*b, pb, kind), int(inBFirst.size()));

        // An hour later, an edit in B reaches A through the file.
        passAnHour(*a);
        passAnHour(*b);
        // The mappings are an hour old by now, so this edit is clearly later than the last run and
        // goes up.
        setColor(*b, inB, 0x445566, now());
        ASSERT_EQ(run(*b, pb), QString()) << kind;
        ASSERT_EQ(rows(kind).size(), categories(*a).size())
            << "every built-in row stays, though none has a name";
        ASSERT_EQ(run(*a, pa), QString()) << kind;
        EXPECT_EQ(categories(*a)[alpha].second, 0x445566) << kind;

        // Both sides agree from here on, so one more run of each profile must leave the file and
        // both databases exactly as they are.
        const QByteArray settled = fileBytes(kind);
        const auto inA = categories(*a), inBNow = categories(*b);
        ASSERT_EQ(run(*a, pa), QString()) << kind;
        ASSERT_EQ(run(*b, pb), QString()) << kind;
        EXPECT_EQ(fileBytes(kind), settled) << kind;
        EXPECT_EQ(categories(*a), inA) << kind;
        EXPECT_EQ(categories(*b), inBNow) << kind;
    }
}

// One synced category, then one side changes; what the next run does by direction and delete
// setting.
TEST_F(CloudRun, MergeDecidesByDirectionDeleteSettingAndWhichSideChanged)
{
    enum TChange { RowGone, LocalGone, RowChanged, LocalChanged };
    struct TExpect
    {
        bool local;                  // the local category exists
        bool row;                    // its row is in the file
        qint32 localColor, rowColor; // when they exist
    };
    // One colour for each origin, so the colour found at the end tells whose version won: the
    // common start, the file's edit or the local edit.
    const qint32 base = 0x101010, server = 0x202020, here = 0x303030;
    // As the cases show, sdFromQRVL lets changes go only to the file and sdToQRVL only to the
    // database. A row gone under sdFromQRVL is therefore written again, and a local edit under
    // sdToQRVL is overwritten with the row's colour. With deleteItems off under sd2Way the loss is
    // not passed on, but the lost side is not filled again either.
    const struct
    {
        TChange change;
        TSyncDirection direction;
        bool deleteItems;
        TExpect expect;
    } cases[] = {
        {RowGone, sd2Way, true, {false, false, 0, 0}},
        {RowGone, sd2Way, false, {true, false, base, 0}},
        {RowGone, sdFromQRVL, true, {true, true, base, base}},
        {RowGone, sdToQRVL, true, {false, false, 0, 0}},
        {RowGone, sdToQRVL, false, {true, false, base, 0}},
        {LocalGone, sd2Way, true, {false, false, 0, 0}},
        {LocalGone, sd2Way, false, {false, true, 0, base}},
        {LocalGone, sdFromQRVL, true, {false, false, 0, 0}},
        {LocalGone, sdToQRVL, false, {true, true, base, base}},
        {RowChanged, sd2Way, true, {true, true, server, server}},
        {RowChanged, sdFromQRVL, true, {true, true, base, base}},
        {RowChanged, sdToQRVL, true, {true, true, server, server}},
        {LocalChanged, sd2Way, true, {true, true, here, here}},
        {LocalChanged, sdFromQRVL, true, {true, true, here, here}},
        {LocalChanged, sdToQRVL, true, {true, true, base, base}},
    };
    for (const auto &c : cases) {
        const std::string label = "change " + std::to_string(c.change) + " direction " +
                                  std::to_string(c.direction) + " delete " + std::to_string(c.deleteItems);
        // The first case uses what the fixture's own SetUp made; each later one gets fresh
        // databases and an empty account.
        if (&c != &cases[0]) {
            TearDown();
            SetUp();
        }
        const qint32 profile = addProfile(*a, stOwnCloud, c.direction, c.deleteItems);
        const qint32 id = addCategory(*a, QStringLiteral("Merged"), base, now() - 1);
        {
            // The first run with both ways so that every case starts from the same pair.
            TThreadParamList list(a.get());
            list.Load(profile);
            list.FindParam(profile)->SetDirection(sd2Way);
            list.FindParam(profile)->Store(false);
            ASSERT_EQ(run(*a, profile), QString()) << label;
            // The direction under test applies from the second run on. A first run under it might
            // not bring the category into the file at all, as with sdToQRVL.
            list.FindParam(profile)->SetDirection(c.direction);
            list.FindParam(profile)->Store(false);
        }
        std::vector<TRow> file = rows();
        auto merged =
            std::find_if(file.begin(), file.end(), [](const TRow &r) { return r.Name == "Merged"; });
        ASSERT_NE(merged, file.end()) << label;
        switch (c.change) {
        case RowGone:
            file.erase(merged);
            writeRows(file);
            break;
        case LocalGone:
            // Deleting by SQL leaves the mapping of the first run in place. Without that mapping
            // the row would look new and come down, instead of counting as an item deleted here.
            a->ExecWriteSQL(1, QStringLiteral("delete from Categories where idCategory=:P0"), id, false);
            break;
        case RowChanged:
            merged->Color = server;
            // One minute ahead, well clear of the few seconds around the last run in which a
            // change counts as part of that run.
            merged->LastChanged = now() + 60.0 / 86400;
            writeRows(file);
            break;
        case LocalChanged:
            setColor(*a, id, here, now() + 60.0 / 86400);
            break;
        }
        ASSERT_EQ(run(*a, profile), QString()) << label;
        const auto after = categories(*a);
        const auto local = categoryNamed(after, QStringLiteral("Merged"));
        const auto rowRows = rows();
        const TRow *row = rowNamed(rowRows, QStringLiteral("Merged"));
        EXPECT_EQ(local != nullptr, c.expect.local) << label;
        EXPECT_EQ(row != nullptr, c.expect.row) << label;
        // The colours are compared only where the side exists both in fact and in the table; a
        // wrong existence has already been reported above.
        if (local && c.expect.local)
            EXPECT_EQ(local->second, c.expect.localColor) << label;
        if (row && c.expect.row)
            EXPECT_EQ(row->Color, c.expect.rowColor) << label;
    }
}

// A new local category and an unmapped row of the same name: paired; the newer one wins only
// when their change times lie more than five seconds apart.
TEST_F(CloudRun, FirstPairingCopiesOnlyBeyondTheTolerance)
{
    // A fixed moment for both sides, so their distance is exactly rowSeconds however long the test
    // takes.
    const TDateTime stamp = EncodeDate(2026, 6, 1) + EncodeTime(10, 0, 0);
    const struct
    {
        double rowSeconds;
        TSyncDirection direction;
        // The colours expected after the run. The local category starts with 0x01 and the row with
        // 0x02, so two different values mean that nothing was copied.
        qint32 localColor, rowColor;
    } cases[] = {
        {4, sd2Way, 0x01, 0x02},  // within: nothing copied
        {-4, sd2Way, 0x01, 0x02}, // within, the other way
        {6, sd2Way, 0x02, 0x02},  // the row is newer
        {-6, sd2Way, 0x01, 0x01}, // the local one is newer
        // One way only: the newer side wins only as far as the direction lets changes go.
        {6, sdFromQRVL, 0x01, 0x01},
        {-6, sdToQRVL, 0x02, 0x02},
    };
    for (const auto &c : cases) {
        if (&c != &cases[0]) {
            TearDown();
            SetUp();
        }
        const qint32 profile = addProfile(*a, stOwnCloud, c.direction);
        const qint32 id = addCategory(*a, QStringLiteral("Paired"), 0x01, stamp, 3000);
        // For a rowSeconds of 6 the row is stamped 10:00:06 against 10:00:00 here: the row is
        // newer, beyond the tolerance, and 0x02 comes down. For 4 both keep their colours.
        writeRows({{150, QStringLiteral("Paired"), 0x02, stamp + c.rowSeconds / 86400}});
        ASSERT_EQ(run(*a, profile), QString()) << c.rowSeconds;
        const auto local = categories(*a);
        ASSERT_TRUE(local.count(id)) << "the local category keeps its id";
        EXPECT_EQ(local.at(id).second, c.localColor) << c.rowSeconds;
        const auto file = rows();
        const TRow *row = rowNamed(file, QStringLiteral("Paired"));
        ASSERT_NE(row, nullptr) << c.rowSeconds;
        // The row keeps its ID, so the two were joined by a mapping and the local category did not
        // go up as a second row.
        EXPECT_EQ(row->ID, 150) << c.rowSeconds;
        EXPECT_EQ(row->Color, c.rowColor) << c.rowSeconds;
        // The built-in categories, which the file did not hold, went up during the same run.
        EXPECT_EQ(file.size(), local.size()) << "one row per category";
        EXPECT_EQ(mappings(*a, profile), int(local.size())) << c.rowSeconds;
    }
}

TEST_F(CloudRun, CategoryRowsFollowTheirRules)
{
    const TDateTime old = EncodeDate(2020, 1, 1);
    const qint32 profile = addProfile(*a, stOwnCloud);
    std::vector<TRow> file;
    // Same names: only the first stays. Then more than 100 names: only the first 100 rows stay.
    file.push_back({500, QStringLiteral("Twice"), 1, old});
    // Its colour differs from the first one's, so the check for 1 below shows which of the two was
    // kept.
    file.push_back({501, QStringLiteral("Twice"), 2, old});
    for (int i = 0; i < 110; ++i)
        file.push_back({1000 + i, QStringLiteral("Many %1").arg(i), i, old});
    // A never-edited built-in category's row: empty name, the schema's stamp.
    file.push_back({7, QString(), 0x0A0B0C, EncodeDate(2001, 1, 1)});
    writeRows(file);
    // Taken before the run, to compare name and colour of category 7 with what is there
    // afterwards.
    const auto builtInBefore = categories(*a).at(7);
    ASSERT_EQ(run(*a, profile), QString());

    // Kept: "Twice" once and "Many 0" to "Many 98" (100 rows); the built-in row was the 112th.
    const auto after = rows();
    // The limit counts rows after duplicates are dropped: 113 rows were written, the second
    // "Twice" falls away, and of the other 112 the first 100 stay.
    int twice = 0;
    for (const TRow &r : after)
        twice += r.Name == QLatin1String("Twice");
    EXPECT_EQ(twice, 1);
    EXPECT_EQ(rowNamed(after, QStringLiteral("Twice"))->Color, 1);
    EXPECT_NE(rowNamed(after, QStringLiteral("Many 98")), nullptr);
    EXPECT_EQ(rowNamed(after, QStringLiteral("Many 99")), nullptr);
    // The limit holds for the database too: a row cut from the file must not have come down as a
    // category first.
    const auto local = categories(*a);
    EXPECT_NE(categoryNamed(local, QStringLiteral("Many 98")), nullptr);
    EXPECT_EQ(categoryNamed(local, QStringLiteral("Many 99")), nullptr);
    EXPECT_EQ(local.at(7), builtInBefore) << "the refused row changed nothing here";
    // The local built-in categories then went up as new rows of their own.
    EXPECT_EQ(after.size(), 100u + (local.size() - 100u));
}

TEST_F(CloudRun, BuiltInCategoriesGoUpUnderTheirOwnIdsWithoutNames)
{
    const qint32 profile = addProfile(*a, stOwnCloud);
    // An id below 100 that the test gives itself, so a category with a name goes up under its own
    // number like the built-in ones.
    const qint32 own = addCategory(*a, QStringLiteral("Twelve"), 0x0C, now() - 1, 12);
    ASSERT_EQ(own, 12);
    ASSERT_EQ(run(*a, profile), QString());
    const QString text = QString::fromUtf8(fileBytes());
    // The file opens with the UTF-8 byte order mark, and each line ends with a semicolon before
    // its line break.
    ASSERT_TRUE(fileBytes().startsWith("\xEF\xBB\xBFID;LastChanged;Name;Color;\r\n")) << text.toStdString();
    // The line break in front ties the number to the start of a row, so an ID such as 112 cannot
    // match.
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n12;"))) << "a new category with id 12 keeps it";
    int builtIn = 0;
    for (const auto &[id, value] : categories(*a))
        if (id < 100 && id != 12) {
            ++builtIn;
            // The whole row is expected: the schema's date without a time, an empty name and the
            // colour as a decimal number. A category 7 of colour 255 would read 7;20010101;;255;.
            EXPECT_TRUE(text.contains(QStringLiteral("\r\n%1;20010101;;%2;\r\n").arg(id).arg(value.second)))
                << id << text.toStdString();
        }
    // Without a built-in category the loop above would have checked nothing.
    EXPECT_GT(builtIn, 0);

    // An outside reader sees the same table.
    QProcess python;
    // The encoding utf-8-sig swallows the byte order mark, which would otherwise stick to "ID".
    // The semicolon at the end of a line gives each row a fifth, empty field, which is why the
    // expected header ends in ''.
    python.start(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral(
             "import csv,sys\n"
             "rows=list(csv.reader(open(sys.argv[1],encoding='utf-8-sig',newline=''),delimiter=';'))\n"
             "print(rows[0]); print(len(rows)-1); print([r for r in rows if r[0]=='12'][0][2])"),
         fileOf(stOwnCloud)});
    ASSERT_TRUE(python.waitForFinished(30000));
    const QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split(u'\n');
    ASSERT_GE(lines.size(), 3) << python.readAllStandardError().toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("['ID', 'LastChanged', 'Name', 'Color', '']"));
    // The line count without the header: one row for each category of the database.
    EXPECT_EQ(lines[1].toInt(), int(categories(*a).size()));
    EXPECT_EQ(lines[2], QStringLiteral("Twelve"));
}

TEST_F(CloudRun, FirstRunOnAnEmptyAccountMakesTheFolder)
{
    // SetUp empties the account, so the folder found below can only come from this run.
    ASSERT_FALSE(QFileInfo::exists(peers->work(QStringLiteral("data/cloud/Quorvantelix"))));
    const qint32 profile = addProfile(*a, stOwnCloud);
    ASSERT_EQ(run(*a, profile), QString());
    EXPECT_TRUE(QFileInfo(peers->work(QStringLiteral("data/cloud/Quorvantelix"))).isDir());
    EXPECT_TRUE(QFileInfo::exists(fileOf(stOwnCloud)));
}

TEST_F(CloudRun, ReadOnlyCategoriesWriteNothing)
{
    const qint32 profile = addProfile(*a, stOwnCloud);
    // With an ID of 150 and no mapping, this row would come down as a new category in an ordinary
    // run.
    writeRows({{150, QStringLiteral("From elsewhere"), 5, EncodeDate(2020, 1, 1)}});
    const QByteArray before = fileBytes();
    const auto local = categories(*a);
    CategoriesReadOnly = true;
    ASSERT_EQ(run(*a, profile), QString());
    CategoriesReadOnly = false;
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(categories(*a), local);
    // Not even the pairing is stored, so nothing claims that the two sides were brought together.
    EXPECT_EQ(mappings(*a, profile), 0);
}

TEST_F(CloudRun, ABrokenIndexFileFailsTheRunWithoutSyncOK)
{
    const qint32 profile = addProfile(*a, stOwnCloud);
    // The header lacks the Name column while the row itself is well formed, so the run has to fail
    // on the columns.
    putFile(stOwnCloud, "\xEF\xBB\xBFID;LastChanged;Colour;\r\n150;20200101;5;\r\n");
    const auto local = categories(*a);
    const QString failure = run(*a, profile);
    EXPECT_TRUE(failure.contains(QStringLiteral("Name"))) << failure.toStdString();
    // Nothing of the file may have reached the database, neither the category nor a mapping for
    // it.
    EXPECT_EQ(categories(*a), local);
    EXPECT_EQ(mappings(*a, profile), 0);
    const QString text = logs();
    // Finding the error first shows that the log was read, so the missing "Sync OK" below means
    // something.
    EXPECT_TRUE(text.contains(QStringLiteral("Error: "))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Sync OK")));
}

TEST_F(CloudRun, ServiceFailuresTellTheirTexts)
{
    const struct
    {
        int code;
        int text;
    } cases[] = {{503, 1372}, {405, 4269}};
    for (const auto &c : cases) {
        const qint32 profile = addProfile(*a, stQRVLCloud);
        // While this empty file exists, the test server answers the service's requests with the
        // code in its name.
        QFile flag(peers->work(QStringLiteral("fault-%1").arg(c.code)));
        ASSERT_TRUE(flag.open(QIODevice::WriteOnly));
        flag.close();
        EXPECT_EQ(run(*a, profile), LangText(c.text)) << c.code;
        // Removed before the next case, so that each run meets one fault alone.
        ASSERT_TRUE(flag.remove());
    }
}

TEST_F(CloudRun, RefusedServiceLoginAsksOnce)
{
    const QString flag = peers->work(QStringLiteral("fault-401"));
    std::atomic<int> asked{0};
    // The service takes the login again once the user has given it: the prompt lifts the flag
    // before the run goes on.
    SyncPromptHooks().AskLogin = [&](const QString &, QString &login, QString &password, bool &remember) {
        // Counts the prompts, so the check below can tell one question from a repeated one.
        ++asked;
        EXPECT_TRUE(QFile::remove(flag));
        login = QString::fromLatin1(crtUser);
        password = QString::fromLatin1(crtPassword);
        remember = false;
        return true;
    };
    const qint32 profile = addProfile(*a, stQRVLCloud);
    QFile file(flag);
    // The flag is in place before the run starts, so its first login is refused although the
    // stored password is right.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(run(*a, profile), QString());
    EXPECT_EQ(asked.load(), 1);
    EXPECT_FALSE(QFileInfo::exists(flag));
    const auto listed = rows(stQRVLCloud);
    // An unnamed row is that of a built-in category, which only a run that got past the login can
    // have written.
    EXPECT_NE(rowNamed(listed, QString()), nullptr) << "the run went on to the files";
}

} // namespace

namespace {

TEST_F(CloudRun, TheCloudLogHoldsNoSecret)
{
    // Both kinds run, since each of them logs in and writes its requests to the log.
    const qint32 pa = addProfile(*a, stOwnCloud), ps = addProfile(*a, stQRVLCloud);
    addCategory(*a, QStringLiteral("Logged"), 0x0F, now() - 1);
    ASSERT_EQ(run(*a, pa), QString());
    ASSERT_EQ(run(*a, ps), QString());
    const QString text = logs();
    // An empty log would pass every check for absence below, so the texts that must be there are
    // looked for first.
    ASSERT_TRUE(text.contains(QStringLiteral("SyncCategories OK"))) << "the runs were logged";
    ASSERT_TRUE(text.contains(QStringLiteral("Authorization: ***"))) << "the requests were logged";
    // HTTP Basic sends user and password joined by a colon in base64, so the encoded form must be
    // missing from the log as well as the plain ones.
    const QByteArray basic = QByteArray(crtUser) + ':' + crtPassword;
    for (const QString &secret :
         {QString::fromLatin1(crtPassword), QString::fromLatin1(crtUser),
          QString::fromLatin1(basic.toBase64()), QStringLiteral("Authorization: Basic")})
        EXPECT_FALSE(text.contains(secret)) << secret.toStdString();
}

} // namespace

namespace {

// A kind of plain items in memory, for what the merge itself decides: the ids it hands out and
// what a stop leaves behind. Its rows are category rows.
class TPlainKind : public TCloudMergeKind
{
public:
    struct TItem
    {
        QString Name;
        TDateTime LastChanged;
    };
    // Stands in for the local database, keyed by local id. The tests fill it directly, so
    // LoadLocal has nothing to do.
    std::map<qint64, TItem> Items;
    // The ids NewRemoteID hands out, in turn.
    std::vector<qint64> Draws;
    // Set by the first copy down: the test's stop comes in the middle of the walk of the rows.
    std::atomic<bool> *StopOnCopyDown = nullptr;
    // Shows whether the merge got as far as storing the local side.
    bool Stored = false;

    const TCloudMergeTexts &Texts() const override { return m_texts; }
    QString FileName() const override { return QStringLiteral("Plain.csv"); }
    // An id of its own keeps these mappings apart from those of the categories; storedMappings
    // loads by the same number.
    qint32 IDDatabase() const override { return -77; }
    QStringList Columns() const override
    {
        return {QStringLiteral("ID"), QStringLiteral("LastChanged"), QStringLiteral("Name"),
                QStringLiteral("Color")};
    }
    QStringList RequiredColumns() const override { return Columns(); }
    std::unique_ptr<TIndexRow> ReadRow(const TIndexFileReader &reader) override
    {
        // The rows are made as TWDCategory here and in NewRow, which is what lets the other
        // methods cast a TIndexRow down without a check.
        auto row = std::make_unique<TWDCategory>();
        row->ID = reader.Int64(QStringLiteral("ID"));
        row->LastChanged = reader.DateTime(QStringLiteral("LastChanged"));
        row->Name = reader.Text(QStringLiteral("Name"));
        return row;
    }
    void WriteRow(TIndexFileWriter &writer, const TIndexRow &row) const override
    {
        // The values follow the order of Columns(). The row is not ended here, unlike in putPlain.
        writer.AddInt(row.ID);
        writer.AddDateTime(row.LastChanged);
        writer.AddText(static_cast<const TWDCategory &>(row).Name);
        writer.AddInt(0);
    }
    // Refuses no row, so what is missing at the end was decided by the merge and not by the kind.
    bool KeepRow(const TIndexRow &) override { return true; }
    void LoadLocal(TDB &) override {}
    int LocalCount() const override { return int(Items.size()); }
    std::vector<qint64> LocalIDs() const override
    {
        std::vector<qint64> ids;
        for (const auto &item : Items)
            ids.push_back(item.first);
        return ids;
    }
    bool HasLocal(qint64 local) const override { return Items.count(local) > 0; }
    // Throws for an unknown id, so the merge has to ask HasLocal first or use an id from LocalIDs.
    TDateTime LocalLastChanged(qint64 local) const override { return Items.at(local).LastChanged; }
    QString SameKey(const TIndexRow &row) const override
    {
        // The name is the key on both sides; the two overloads must agree, or equal items would
        // not be paired.
        return static_cast<const TWDCategory &>(row).Name;
    }
    QString SameKey(qint64 local) const override { return Items.at(local).Name; }
    void CopyDown(const TIndexRow &row, qint64 local) override
    {
        Items[local] = {static_cast<const TWDCategory &>(row).Name, row.LastChanged};
        // The stop is raised only after the copy is made, so the merge meets it with work already
        // done that must not be stored.
        if (StopOnCopyDown)
            StopOnCopyDown->store(true);
    }
    bool CopyUp(qint64 local, TIndexRow &row) override
    {
        static_cast<TWDCategory &>(row).Name = Items.at(local).Name;
        row.LastChanged = Items.at(local).LastChanged;
        return true;
    }
    qint64 CreateLocal(const TIndexRow &row) override
    {
        // A local id that can be foreseen from the row: row 150 becomes item 90150. The item stays
        // empty until CopyDown fills it.
        const qint64 id = 90000 + row.ID;
        Items[id] = {};
        return id;
    }
    std::unique_ptr<TIndexRow> NewRow() const override { return std::make_unique<TWDCategory>(); }
    qint64 NewRemoteID(qint64, bool &fixed) override
    {
        // Reports that the id may be exchanged for another one when the file already has it.
        fixed = false;
        const qint64 id = Draws.at(m_draw);
        // Stays on the last entry once the list is used up, so a test has to end Draws with an id
        // that is free in its file. An empty list makes at() throw.
        m_draw = std::min(m_draw + 1, Draws.size() - 1);
        return id;
    }
    void DeleteLocal(qint64 local) override { Items.erase(local); }
    void DropLocal(qint64 local) override { Items.erase(local); }
    void StoreLocal() override { Stored = true; }

private:
    TCloudMergeTexts m_texts;
    size_t m_draw = 0;
};

class CloudMerge : public CloudRun
{
protected:
    static QString plainFile() { return peers->work(QStringLiteral("data/cloud/Quorvantelix/Plain.csv")); }
    // The merge on a worker with a connection of its own, as a kind's worker runs it.
    bool merge(TPlainKind &kind, qint32 profile, const std::atomic<bool> *stop = nullptr)
    {
        // Written on the worker and read after RunOnWorker has returned.
        bool ended = false;
        const QString path = a->DB().DatabaseName();
        RunOnWorker([&] {
            // The worker opens the same database by its path instead of using the test's
            // connection from another thread.
            std::unique_ptr<TDB> db = openAsSysdba(path);
            TSyncInfoList mappings(db.get(), stOwnCloud);
            TCloudMergeRun run;
            run.DB = db.get();
            run.SyncType = stOwnCloud;
            run.ProfileID = profile;
            run.Files.ServerRoot = peers->selfHosted(QStringLiteral("/remote.php/webdav/Quorvantelix/"));
            run.Files.UserName = QString::fromLatin1(crtUser);
            run.Files.Password = QString::fromLatin1(crtPassword);
            // Without a stop flag the merge runs to its end.
            run.Cancelled = [stop] { return stop && stop->load(); };
            ended = RunCloudMerge(kind, run, mappings);
        });
        return ended;
    }
    void putPlain(const std::vector<TRow> &list)
    {
        TIndexFileWriter writer({QStringLiteral("ID"), QStringLiteral("LastChanged"), QStringLiteral("Name"),
                                 QStringLiteral("Color")});
        for (const TRow &r : list) {
            writer.AddInt(r.ID);
            writer.AddDateTime(r.LastChanged);
            writer.AddText(r.Name);
            writer.AddInt(0);
            writer.EndRow();
        }
        // This empty Categories.csv serves only to create the server folder with open permissions;
        // the plain file is then written beside it.
        putFile(stOwnCloud, QByteArray());
        QFile file(plainFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(writer.Bytes());
        file.close();
        QFile::setPermissions(plainFile(), QFileDevice::Permissions(0x6666));
    }
    QByteArray plainBytes() const
    {
        QFile file(plainFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A sorted list of pairs, not a map like the fixture's version, so a remote ID stored twice
    // would be seen. Sorting frees the comparison from the order in which the mappings load.
    std::vector<std::pair<qint64, qint64>> storedMappings(qint32 profile) const
    {
        TSyncInfoList list(a.get(), stOwnCloud);
        list.Load(profile, -77);
        std::vector<std::pair<qint64, qint64>> pairs;
        for (int i = 0; i < list.Count(); ++i)
            pairs.emplace_back(list.Get(i)->idRecord(), list.Get(i)->idLocalRecord());
        std::sort(pairs.begin(), pairs.end());
        return pairs;
    }
};

TEST_F(CloudMerge, ANewRowsIdIsDrawnAgainWhileTheFileHasIt)
{
    const TDateTime old = EncodeDate(2020, 1, 1);
    putPlain({{150, QStringLiteral("There"), 0, old}, {151, QStringLiteral("Also there"), 0, old}});
    TPlainKind kind;
    kind.Items[5000] = {QStringLiteral("Here"), old};
    // 150 and 151 are in the file already, so only the third draw can be used.
    kind.Draws = {150, 151, 152};
    ASSERT_TRUE(merge(kind, 41));
    QByteArray bytes = plainBytes();
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    TIndexFileReader reader(QStringLiteral("Plain.csv"), stream, {});
    std::map<qint64, QString> ids;
    for (int i = 0; i < reader.RecordCount(); ++i) {
        reader.SetRecNo(i);
        EXPECT_TRUE(
            ids.emplace(reader.Int64(QStringLiteral("ID")), reader.Text(QStringLiteral("Name"))).second)
            << "the file holds the id " << reader.Int64(QStringLiteral("ID")) << " twice";
    }
    // Checked by name, since the new row must carry the local item and not a copy of another row.
    EXPECT_EQ(ids[152], QStringLiteral("Here"));
    // Rows 150 and 151 came down as 90150 and 90151, and item 5000 went up as 152.
    EXPECT_EQ(storedMappings(41),
              (std::vector<std::pair<qint64, qint64>>{{150, 90150}, {151, 90151}, {152, 5000}}));
}

TEST_F(CloudMerge, AStopAmongTheRowsLeavesDatabaseFileAndMappingsAsBefore)
{
    const TDateTime old = EncodeDate(2020, 1, 1);
    {
        // A mapping whose item and row are both gone: the walk deletes it before the rows.
        TSyncInfoList list(a.get(), stOwnCloud);
        list.Load(42, -77);
        list.Add(900, 7777, 0, QString(), QString());
        list.Store(false, false);
    }
    putPlain({{150, QStringLiteral("One"), 0, old},
              {151, QStringLiteral("Two"), 0, old},
              {152, QStringLiteral("Three"), 0, old}});
    // File and mappings are both noted before the merge, because each could be written without the
    // other.
    const QByteArray before = plainBytes();
    const auto mappingsBefore = storedMappings(42);
    ASSERT_EQ(mappingsBefore.size(), 1u);
    std::atomic<bool> stop{false};
    TPlainKind kind;
    // An item without a mapping, which a merge that reached its end would send up as row 500.
    kind.Items[5000] = {QStringLiteral("Local"), old};
    kind.Draws = {500};
    kind.StopOnCopyDown = &stop;
    EXPECT_FALSE(merge(kind, 42, &stop));
    // Without this check, a merge that failed before it came to the rows would pass as well.
    EXPECT_TRUE(stop.load()) << "the stop came while the rows were walked";
    EXPECT_FALSE(kind.Stored);
    EXPECT_EQ(plainBytes(), before);
    // The dead mapping is still there: its deletion took place in memory only and was not stored.
    EXPECT_EQ(storedMappings(42), mappingsBefore);
}

} // namespace

namespace {

// Each call runs on a thread of its own, as the workers' transfers ask; the test's thread serves
// the prompts.
bool askFilePassword(TOwnCloudSyncThread &run, const QString &failed, QString &answer)
{
    // Set after the result is written. The waiting thread reads the result after the join, so
    // neither value is read too early.
    std::atomic<bool> done{false};
    bool given = false;
    std::thread worker([&] {
        given = run.AskFilePassword(failed, answer);
        done = true;
    });
    EXPECT_TRUE(qrvltest::waitUntil([&] { return done.load(); }));
    worker.join();
    return given;
}

// The file password of a run's enciphered files, asked from the workers' threads: one prompt
// serves every worker, an entry that failed again brings the wrong-password message, and a
// cancel stops every later prompt of the run.
TEST_F(CloudRun, FilePasswordIsAskedOnceForTheWholeRun)
{
    std::atomic<int> prompts{0}, boxes{0};
    QString lastCaption;
    SyncPromptHooks().AskPassword = [&](const QString &prompt, QString &password, const QString &caption,
                                        const QString &) {
        ++prompts;
        // Caption and text are kept in one string, so a single comparison covers both and shows
        // which dialog came last.
        lastCaption = caption + u'|' + prompt;
        password = QStringLiteral("typed-once");
        return true;
    };
    SyncPromptHooks().MessageBox = [&](const QString &text, const QString &caption, unsigned) {
        ++boxes;
        lastCaption = caption + u'|' + text;
        return 1; // OK
    };
    TOwnCloudSyncThread run(addProfile(*a, stOwnCloud), *a, false);
    auto ask = [&](const QString &failed, QString &answer) { return askFilePassword(run, failed, answer); };
    QString first, second;
    // The first argument is the password that has just failed on a file, not a proposal for the
    // user.
    ASSERT_TRUE(ask(QStringLiteral("profile-password"), first));
    EXPECT_EQ(first, QStringLiteral("typed-once"));
    EXPECT_EQ(lastCaption, LangText(4284) + u'|' + LangText(4285));
    // Another worker whose file failed with the profile password takes the entered one unasked.
    ASSERT_TRUE(ask(QStringLiteral("profile-password"), second));
    EXPECT_EQ(second, QStringLiteral("typed-once"));
    EXPECT_EQ(prompts.load(), 1);
    EXPECT_EQ(boxes.load(), 0);

    // The entered password failed too: asked again, the same entry brings the message, whose OK
    // starts the password kinds over; no worker is asked again in this run.
    QString third, fourth;
    // The hook types the same word again, so the new entry equals the failed one, and that is what
    // brings up the message.
    EXPECT_FALSE(ask(QStringLiteral("typed-once"), third));
    EXPECT_EQ(prompts.load(), 2);
    EXPECT_EQ(boxes.load(), 1);
    EXPECT_EQ(lastCaption, LangText(80) + u'|' + LangText(4271));
    // The call returns false, yet the answer is not empty: it holds the single character with the
    // code 1.
    EXPECT_EQ(third, QString(QChar(1)));
    // A different failed password changes nothing any more; the counts below show that neither a
    // prompt nor a message appeared.
    EXPECT_FALSE(ask(QStringLiteral("another"), fourth));
    EXPECT_EQ(prompts.load(), 2);
    EXPECT_EQ(boxes.load(), 1);

    // In another run the user cancels the prompt: no worker asks again.
    TOwnCloudSyncThread cancelled(addProfile(*a, stOwnCloud), *a, false);
    // Replaces the first hook but goes on with the same counter, so the total of 3 below means a
    // single prompt in this run.
    SyncPromptHooks().AskPassword = [&](const QString &, QString &, const QString &, const QString &) {
        ++prompts;
        return false;
    };
    auto askCancelled = [&](QString &answer) {
        return askFilePassword(cancelled, QStringLiteral("profile-password"), answer);
    };
    QString none;
    EXPECT_FALSE(askCancelled(none));
    // The second call fails without a prompt, as the cancel is remembered for the whole run.
    EXPECT_FALSE(askCancelled(none));
    EXPECT_EQ(prompts.load(), 3);
}

} // namespace

namespace {

// The run writes its profile back only when every worker finished well: a failed one leaves the
// stored values (the service's address here; the collections' ctags alike) for the next run.
TEST_F(CloudRun, AFailedWorkerLeavesTheStoredProfileAsItWas)
{
    const qint32 profile = addProfile(*a, stQRVLCloud);
    const auto storedURL = [&] {
        // Loads the profile anew on each call, so it shows what the database holds and not a copy
        // from before the run.
        TThreadParamList list(a.get());
        list.Load(profile);
        return list.FindParam(profile)->URL();
    };
    const QString before = storedURL();
    // The two addresses must differ at the start, or the checks below could not tell a write from
    // none.
    ASSERT_NE(before, CloudServiceURL());
    // Name is present here, but LastChanged and Color are missing, so the worker of the categories
    // fails.
    putFile(stQRVLCloud, "\xEF\xBB\xBFID;Name;\r\n150;Broken;\r\n");
    EXPECT_NE(run(*a, profile), QString());
    EXPECT_EQ(storedURL(), before);

    // A header without rows is a valid file, so this run can end well on the same profile.
    putFile(stQRVLCloud, "\xEF\xBB\xBFID;LastChanged;Name;Color;\r\n");
    EXPECT_EQ(run(*a, profile), QString());
    EXPECT_EQ(storedURL(), CloudServiceURL()) << "a run that went well stores it";
}

} // namespace

namespace {

// A row below 100 pairs with the built-in category of its id, whatever that category is called.
TEST_F(CloudRun, ABuiltInRowPairsWithItsCategoryByID)
{
    // The stamp of a category nobody has edited. The years 2020 and 2021 used below are later, so
    // the edited side is the newer one in each case.
    const TDateTime schema = EncodeDate(2001, 1, 1);
    const struct
    {
        const char *localName; // null: the category is never edited
        const char *rowName;
        qint32 rowColor;
    } cases[] = {
        {nullptr, "", 0x0A0A0A},       // both from the schema: only the mapping is added
        {"Mine", "", 0x0A0A0A},        // edited here later: the row takes the edit
        {nullptr, "Theirs", 0x0B0B0B}, // edited elsewhere later: the category takes it
    };
    for (const auto &c : cases) {
        if (&c != &cases[0]) {
            TearDown();
            SetUp();
        }
        const qint32 profile = addProfile(*a, stOwnCloud);
        // Name and colour as the schema made them, to tell an untouched category from a changed
        // one.
        const auto before = categories(*a).at(7);
        if (c.localName) {
            // Only the name is changed, so the row is later expected to take the old colour along
            // with "Mine".
            a->ExecWriteSQL(
                1, QStringLiteral("update Categories set Name='%1' where idCategory=7").arg(c.localName),
                false);
            setStamp(*a, 7, EncodeDate(2020, 1, 1));
        }
        // A row with a name counts as edited in 2021; one without a name keeps the schema's stamp.
        const TDateTime rowStamp = *c.rowName ? EncodeDate(2021, 1, 1) : schema;
        writeRows({{7, QString::fromLatin1(c.rowName), c.rowColor, rowStamp}});
        ASSERT_EQ(run(*a, profile), QString()) << c.rowName;
        const auto local = categories(*a).at(7);
        const auto file = rows();
        const auto row = std::find_if(file.begin(), file.end(), [](const TRow &r) { return r.ID == 7; });
        ASSERT_NE(row, file.end());
        // Were the row not paired by its ID, category 7 would go up as a second row with the same
        // number.
        EXPECT_EQ(std::count_if(file.begin(), file.end(), [](const TRow &r) { return r.ID == 7; }), 1);
        if (!c.localName && !*c.rowName) {
            // Equal stamps copy nothing in either direction, so the two colours go on differing
            // although the pair is mapped.
            EXPECT_EQ(local, before);
            EXPECT_EQ(row->Color, c.rowColor);
            EXPECT_EQ(row->Name, QString());
        } else if (c.localName) {
            EXPECT_EQ(row->Name, QString::fromLatin1(c.localName));
            EXPECT_EQ(row->Color, before.second);
            EXPECT_EQ(local.first, QString::fromLatin1(c.localName));
        } else {
            EXPECT_EQ(local, std::make_pair(QString::fromLatin1(c.rowName), c.rowColor));
        }
        // Holds in all three cases: the pair is mapped even when nothing was copied, and the other
        // built-in categories went up and were mapped too.
        EXPECT_EQ(mappings(*a, profile), int(categories(*a).size()));
    }
}

} // namespace

namespace {

// A built-in category's row that comes down again with its empty name leaves the category
// unedited: it keeps showing its language's name and goes up without one.
TEST_F(CloudRun, AnUnnamedBuiltInRowLeavesItsCategoryUnedited)
{
    const qint32 profile = addProfile(*a, stOwnCloud);
    // The first run writes the built-in rows and their mappings, so the second one meets a known
    // row and not a first pairing.
    ASSERT_EQ(run(*a, profile), QString());
    std::vector<TRow> file = rows();
    const auto seven = std::find_if(file.begin(), file.end(), [](const TRow &r) { return r.ID == 7; });
    ASSERT_NE(seven, file.end());
    ASSERT_EQ(seven->Name, QString());
    seven->LastChanged = now() + 60.0 / 86400; // touched elsewhere, name and colour as they were
    writeRows(file);
    ASSERT_EQ(run(*a, profile), QString());
    // Loaded from the database after the run, since both the stamp and the stored name are
    // checked.
    TCategoryList list(a.get());
    list.Load({ctCategory});
    const TCategory *category = list.FindCategory(7);
    ASSERT_NE(category, nullptr);
    // The stamp must stay that of the schema. Had the row's later time been taken over, the
    // category would count as edited from then on.
    EXPECT_EQ(category->LastChanged(), EncodeDate(2001, 1, 1));
    EXPECT_EQ(category->StoredName(), QString());
}

} // namespace
