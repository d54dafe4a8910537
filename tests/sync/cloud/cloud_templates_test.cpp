// Templates (saved filters and views among them) carried between two databases by whole cloud
// runs: "Templates.csv" as other installations write it, pairing by name, the tolerance of a
// first pairing, the direction, the default of a kind and texts of several lines.

#include "sync/cloud/cloud_templates.h"

#include "items/core/templates.h"

#include "tests/sync/cloud/cloud_run_fixture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QProcess>
#include <QRegularExpression>

#include <vector>

namespace {

// Runs whole syncs between test databases and a server folder on disk, then checks what each side
// holds. A test adds a cloud profile, stores local templates with addTemplate, lays the server's
// file with putRows and passes the profile's id to run, which gives an empty string on success and
// the failure's text otherwise. Afterwards templates, rows and mappings read the state back from
// the database and the file, so the checks see what was stored and not what a list still holds in
// memory.
struct TTemplateRow
{
    // The number the row goes by on the server. It is wider than a local id and independent of it;
    // the two are tied together by a mapping.
    qint64 ID;
    TDateTime LastChanged;
    // Kept as the plain number of the file, so checks compare it with int(ttToDosView) and the
    // like.
    int Type;
    QString Name;
    // One string with CR LF after every line: the local list {"local"} stands here as "local\r\n".
    QString Text;
    int Index;
    bool Default;
};

// A copy of a template's values, which stays usable after the list it was loaded into is gone.
struct TLocalTemplate
{
    qint32 ID;
    TTemplateType Type;
    QString Name;
    QStringList Text;
    bool Default;
    TDateTime LastChanged;
};

const QString cstFile = QStringLiteral("Templates.csv");

class CloudTemplates : public CloudRunFixture
{
protected:
    static std::vector<TTemplateRow> rows(TSyncType kind = stOwnCloud)
    {
        QByteArray bytes = serverBytes(kind, cstFile);
        // QBuffer works on this array without taking it over, so bytes has to stay alive and
        // unchanged until the last record is read.
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        TIndexFileReader reader(cstFile, stream, {});
        std::vector<TTemplateRow> found;
        for (int i = 0; i < reader.RecordCount(); ++i) {
            // The column calls below take no row number: they read the record chosen here.
            reader.SetRecNo(i);
            // The values fill the struct by position, so their order must stay that of the fields
            // of TTemplateRow.
            found.push_back({reader.Int64(QStringLiteral("ID")),
                             reader.DateTime(QStringLiteral("LastChanged")),
                             reader.Integer(QStringLiteral("Type")), reader.Text(QStringLiteral("Name")),
                             reader.Text(QStringLiteral("Text")), reader.Integer(QStringLiteral("Index")),
                             reader.Flag(QStringLiteral("Default"))});
        }
        return found;
    }
    // The file as other installations write it: no ";" after the header's last name.
    static void putRows(const std::vector<TTemplateRow> &list)
    {
        TIndexFileWriter writer({QStringLiteral("ID"), QStringLiteral("LastChanged"), QStringLiteral("Type"),
                                 QStringLiteral("Name"), QStringLiteral("Text"), QStringLiteral("Index"),
                                 QStringLiteral("Default")},
                                false);
        for (const TTemplateRow &r : list) {
            // The Add calls name no column: their order has to match the header given to the
            // writer.
            writer.AddInt(r.ID);
            writer.AddDateTime(r.LastChanged);
            writer.AddInt(r.Type);
            writer.AddText(r.Name);
            writer.AddText(r.Text);
            writer.AddInt(r.Index);
            writer.AddFlag(r.Default);
            writer.EndRow();
        }
        putServerFile(stOwnCloud, cstFile, writer.Bytes());
    }
    static qint32 addTemplate(TDB &db, TTemplateType type, const QString &name, const QStringList &text,
                              TDateTime stamp, bool isDefault = false)
    {
        TTemplateList list(&db);
        list.LoadAll();
        TTemplate *t = list.AddNew();
        t->SetTemplateType(type);
        t->SetName(name);
        t->SetText(text);
        t->SetDefault(isDefault);
        // The stamp comes after the other values, so the template is stored with exactly the time
        // the test chose, which decides who wins a pairing.
        t->SetLastChanged(stamp);
        list.Store(false);
        // The template belongs to the list, so its id is taken out before the list goes out of
        // scope.
        return t->idTemplate();
    }
    static std::vector<TLocalTemplate> templates(TDB &db)
    {
        TTemplateList list(&db);
        list.LoadAll();
        std::vector<TLocalTemplate> found;
        for (int i = 0; i < list.Count(); ++i) {
            const TTemplate *t = list.Get(i);
            found.push_back(
                {t->idTemplate(), t->TemplateType(), t->Name(), t->Text(), t->Default(), t->LastChanged()});
        }
        return found;
    }
    // Gives null when no template has the name. The pointer leads into the list passed in, so that
    // list must outlive it. A second match records a failure without stopping the test, and the
    // last match is returned.
    static const TLocalTemplate *named(const std::vector<TLocalTemplate> &list, const QString &name)
    {
        const TLocalTemplate *found = nullptr;
        for (const TLocalTemplate &t : list)
            if (t.Name == name) {
                EXPECT_EQ(found, nullptr) << "one template named " << name.toStdString();
                found = &t;
            }
        return found;
    }
    // Counts the stored pairs of local and server ids for templates of one profile, always for the
    // stOwnCloud kind.
    static int mappings(TDB &db, qint32 profile)
    {
        TSyncInfoList list(&db, stOwnCloud);
        list.Load(profile, TemplatesIDDatabase);
        return list.Count();
    }
};

TEST_F(CloudTemplates, NoTemplateOnEitherSideWritesNothing)
{
    // A template that came with the database would be uploaded and create the file, so the check
    // below would fail for the wrong reason.
    ASSERT_TRUE(templates(*a).empty()) << "a fresh database has no template";
    const qint32 pa = addProfile(*a, stOwnCloud);
    ASSERT_EQ(run(*a, pa), QString());
    // Not even a file with just the header may appear.
    EXPECT_FALSE(QFileInfo::exists(serverPath(stOwnCloud, cstFile)));
    const QString log = logs();
    // Without this check a run that left templates out altogether would pass as well.
    ASSERT_TRUE(log.contains(QStringLiteral("SyncTemplates"))) << "the worker ran";
    EXPECT_FALSE(log.contains(QStringLiteral("SyncTemplates OK")));
}

// An unmapped row and a new local template of the same name pair whatever their kinds; outside
// the tolerance the newer side wins (or the direction's), within it only the pair is kept.
TEST_F(CloudTemplates, AFirstPairingFollowsStampsDirectionAndTolerance)
{
    // What a case sets up and what it expects. Exactly one of up, down and kept is true in each
    // case.
    struct TCase
    {
        const char *name;
        TSyncDirection direction;
        double rowMinusLocal; // days
        bool up;              // the local template's values replace the row's
        bool down;            // the row's replace the local template's
        bool kept;            // "Add0": neither
    };
    const double hour = 1.0 / 24, second = 1.0 / 86400;
    // The two one-way cases give the newer stamp to the side that must lose, which shows that the
    // direction outweighs the stamps. Four seconds is a difference the two-way run treats as
    // equal.
    const TCase cases[] = {
        {"row newer", sd2Way, hour, false, true, false},
        {"local newer", sd2Way, -hour, true, false, false},
        {"row newer, only up", sdFromQRVL, hour, true, false, false},
        {"local newer, only down", sdToQRVL, -hour, false, true, false},
        {"four seconds apart", sd2Way, 4 * second, false, false, true},
    };
    for (const TCase &c : cases) {
        // Each case needs empty databases and an empty server folder, since a mapping left by the
        // case before would make this no first pairing. The framework has already called SetUp
        // once and calls TearDown at the end, so this order keeps the calls in pairs.
        TearDown();
        SetUp();
        // A day back, so that a row stamped an hour later still lies in the past.
        const TDateTime local = now() - 1;
        const qint32 pa = addProfile(*a, stOwnCloud, c.direction);
        // The local kind differs from the row's on purpose: only the name may decide the pairing,
        // and the kind shows later which side's values won.
        const qint32 id =
            addTemplate(*a, ttTasksFilter, QStringLiteral("Weekly"), {QStringLiteral("local")}, local);
        putRows({{4242, local + c.rowMinusLocal, int(ttToDosView), QStringLiteral("Weekly"),
                  QStringLiteral("server\r\n"), 3, false}});
        ASSERT_EQ(run(*a, pa), QString()) << c.name;

        const auto after = templates(*a);
        ASSERT_EQ(after.size(), 1u) << c.name << ": paired, not added";
        EXPECT_EQ(after[0].ID, id) << c.name;
        const auto file = rows();
        ASSERT_EQ(file.size(), 1u) << c.name;
        // Even when the local values go up, the row keeps its server id.
        EXPECT_EQ(file[0].ID, 4242) << c.name;
        EXPECT_EQ(mappings(*a, pa), 1) << c.name;
        if (c.down) {
            EXPECT_EQ(after[0].Type, ttToDosView) << c.name << ": the row's kind replaces the other";
            EXPECT_EQ(after[0].Text, QStringList{QStringLiteral("server")}) << c.name;
        } else {
            EXPECT_EQ(after[0].Type, ttTasksFilter) << c.name;
            EXPECT_EQ(after[0].Text, QStringList{QStringLiteral("local")}) << c.name;
        }
        if (c.up) {
            EXPECT_EQ(file[0].Type, int(ttTasksFilter)) << c.name;
            EXPECT_EQ(file[0].Text, QStringLiteral("local\r\n")) << c.name;
        } else {
            EXPECT_EQ(file[0].Type, int(ttToDosView)) << c.name;
            EXPECT_EQ(file[0].Text, QStringLiteral("server\r\n")) << c.name;
        }
        // Compared with kept and not merely expected, so the line must also be missing in the
        // cases where one side was copied.
        EXPECT_EQ(logs().contains(QStringLiteral("Add0 %1  4242").arg(id)), c.kept) << c.name;
    }
}

// A row that comes down leaves the template stamped now, even when it held the row's values.
TEST_F(CloudTemplates, ARowCopiedDownIsAlwaysStamped)
{
    const TDateTime old = now() - 2;
    const qint32 pa = addProfile(*a, stOwnCloud);
    addTemplate(*a, ttSearch, QStringLiteral("Same"), {QStringLiteral("text")}, old);
    // The row is a day newer than the template and so comes down, though kind, name and text are
    // equal.
    putRows({{77, old + 1, int(ttSearch), QStringLiteral("Same"), QStringLiteral("text\r\n"), 0, false}});
    const TDateTime before = now();
    ASSERT_EQ(run(*a, pa), QString());
    const auto after = templates(*a);
    ASSERT_EQ(after.size(), 1u);
    // The row's own stamp is about a day before the run, so taking it over would fail here. The
    // slack is two seconds, written as a fraction of a day.
    EXPECT_GE(after[0].LastChanged, before - 2.0 / 86400);
}

// The run has to do three things at once: add the incoming default, clear the flag of the local
// default of the same kind, and send both local templates up.
TEST_F(CloudTemplates, ADefaultComingDownLeavesOneDefaultOfItsKind)
{
    const TDateTime old = now() - 2;
    const qint32 pa = addProfile(*a, stOwnCloud);
    addTemplate(*a, ttMailView, QStringLiteral("Mine"), {QStringLiteral("HideRead=1")}, old, true);
    addTemplate(*a, ttContactsView, QStringLiteral("Other kind"), {QStringLiteral("x")}, old, true);
    // The name matches no local template, so this row is added and not paired.
    putRows(
        {{501, old, int(ttMailView), QStringLiteral("Theirs"), QStringLiteral("HideRead=0\r\n"), 1, true}});
    const TDateTime before = now();
    ASSERT_EQ(run(*a, pa), QString());
    const auto after = templates(*a);
    const TLocalTemplate *mine = named(after, QStringLiteral("Mine"));
    const TLocalTemplate *theirs = named(after, QStringLiteral("Theirs"));
    const TLocalTemplate *other = named(after, QStringLiteral("Other kind"));
    // named may return null, so this has to stop the test before the pointers are used.
    ASSERT_TRUE(mine && theirs && other);
    EXPECT_TRUE(theirs->Default);
    EXPECT_FALSE(mine->Default);
    EXPECT_GE(mine->LastChanged, before - 2.0 / 86400) << "the one that lost the flag is stamped";
    EXPECT_TRUE(other->Default) << "another kind keeps its default";
    const auto file = rows();
    ASSERT_EQ(file.size(), 3u);
    // "Mine" alone must be without the flag in the file: the change made by the incoming row goes
    // up within the same run.
    for (const TTemplateRow &r : file)
        EXPECT_EQ(r.Default, r.Name != QStringLiteral("Mine")) << r.Name.toStdString();
}

// A new template goes up under a random id of at least 1, in the file layout other installations
// read (checked by an outside reader), and comes down to the other database with its lines; a
// repeated run writes nothing.
TEST_F(CloudTemplates, TemplatesTravelWithTheirLinesAndARepeatWritesNothing)
{
    const qint32 pa = addProfile(*a, stOwnCloud), pb = addProfile(*b, stOwnCloud);
    // The semicolon and the quotes are the characters a file separated by ";" has to quote, and
    // the second line puts a line break inside a field.
    const QStringList lines{QStringLiteral("Line one; \"quoted\""), QStringLiteral("Line two")};
    const qint32 id = addTemplate(*a, ttToDosView, QStringLiteral("Two lines"), lines, now() - 1);
    ASSERT_EQ(run(*a, pa), QString());

    const QByteArray bytes = serverBytes(stOwnCloud, cstFile);
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBFID;LastChanged;Type;Name;Text;Index;Default\r\n"));
    QProcess python;
    // The reader drops the byte order mark through utf-8-sig. With newline='' it leaves CR LF
    // inside a quoted field as it is, so the line ends can be checked.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv,io,sys,json\n"
                                 "t=open(sys.argv[1],encoding='utf-8-sig',newline='').read()\n"
                                 "r=list(csv.reader(io.StringIO(t,newline=''),delimiter=';'))\n"
                                 "print(json.dumps(r))\n"),
                  serverPath(stOwnCloud, cstFile)});
    ASSERT_TRUE(python.waitForFinished(30000));
    const QString read = QString::fromUtf8(python.readAllStandardOutput()).trimmed();
    // The pattern matches JSON text, in which a quote appears as \" and a line end as \r\n, hence
    // the doubled backslashes. "11" is the number of ttToDosView. The header has seven names but
    // the row eight fields: the ";" that ends a row makes the last, empty one.
    const QRegularExpression layout(QString::fromUtf8(
        R"re(^\[\["ID", "LastChanged", "Type", "Name", "Text", "Index", "Default"\], )re"
        R"re(\["(\d+)", "\d{8}T\d{6}Z", "11", "Two lines", "Line one; \\"quoted\\"\\r\\nLine two\\r\\n", "0", "0", ""\]\]$)re"));
    const QRegularExpressionMatch match = layout.match(read);
    ASSERT_TRUE(match.hasMatch()) << read.toStdString();
    const qint64 remote = match.captured(1).toLongLong();
    EXPECT_GE(remote, 1);
    EXPECT_NE(remote, id);

    ASSERT_EQ(run(*b, pb), QString());
    const auto inB = templates(*b);
    const TLocalTemplate *down = named(inB, QStringLiteral("Two lines"));
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->Text, lines);
    EXPECT_EQ(down->Type, ttToDosView);
    EXPECT_NE(down->ID, remote) << "a template keeps its own local id";

    // An upload rewrites the file: its time, set back here, tells whether one came.
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    {
        QFile file(serverPath(stOwnCloud, cstFile));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    ASSERT_EQ(run(*a, pa), QString());
    ASSERT_EQ(run(*b, pb), QString());
    // Equal bytes alone would not reveal a rewrite with the same content, which is why the time is
    // compared too.
    EXPECT_EQ(serverBytes(stOwnCloud, cstFile), bytes);
    EXPECT_EQ(QFileInfo(serverPath(stOwnCloud, cstFile)).lastModified().toSecsSinceEpoch(),
              old.toSecsSinceEpoch())
        << "a repeat writes nothing";
    EXPECT_EQ(templates(*b).size(), 1u);
}

TEST_F(CloudTemplates, AFileWithoutARequiredColumnFailsTheRun)
{
    const qint32 pa = addProfile(*a, stOwnCloud);
    addTemplate(*a, ttSearch, QStringLiteral("Kept"), {QStringLiteral("k")}, now() - 1);
    // The header lacks Text and the row matches that header, so the missing column is the only
    // thing for the run to complain about.
    putServerFile(stOwnCloud, cstFile,
                  "\xEF\xBB\xBFID;LastChanged;Type;Name;Index;Default\r\n9;20200101;2;X;0;0;\r\n");
    const QString failure = run(*a, pa);
    EXPECT_TRUE(failure.contains(QStringLiteral("Text"))) << failure.toStdString();
    // The failure leaves both sides of the pairing alone: the row with id 9 is neither added as a
    // template nor mapped.
    EXPECT_EQ(templates(*a).size(), 1u);
    EXPECT_EQ(mappings(*a, pa), 0);
}

} // namespace
