// To-do lists and note trees carried between two databases by whole cloud runs of profiles that
// sync to-dos and notes: pairing by name, a rename on the other computer, equal names, files of
// older versions, the profile's own account and private containers.

#include "sync/cloud/cloud_tree_lists.h"

#include "items/modules/default_calendars.h"
#include "items/modules/item_containers.h"
#include "items/modules/todo_lists.h"

#include "tests/sync/cloud/cloud_run_fixture.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <algorithm>
#include <vector>

namespace {

// Rows are built by position, in rows() and in the brace lists of the tests, so the order of the
// fields must stay in step with both.
struct TListRow
{
    qint64 ID;
    TDateTime LastChanged;
    QString Name;
    qint32 Color;
    bool IsPrivate;
    bool ReadOnly;
};

// A copy of the values, so it stays usable after the TTreeInfoList it was read from is gone.
// containers() fills it by position.
struct TLocalList
{
    qint64 ID;
    // Equals the profile's ID for a container that belongs to a profile's own account; the
    // own-account test filters on that.
    qint32 Account;
    QString Name;
    qint32 Color;
    bool Private;
    bool ReadOnly;
};

// One of the two container kinds, as a test meets it.
struct TKindCase
{
    // Printed with failures, because several tests go through both kinds in one loop.
    const char *title;
    TItemType itemType;
    const char *file;
    // Selects this kind's mappings when mappings() loads the stored sync information.
    qint32 idDatabase;
};

// Some tests take one kind by index, 0 for to-do lists and 1 for note trees, so a new order would
// silently change what they cover.
const TKindCase cstKinds[] = {
    {"to-do lists", itToDo, "ToDoLists.csv", ToDoListsIDDatabase},
    {"note trees", itNote, "NoteTrees.csv", NoteTreesIDDatabase},
};

class CloudTreeLists : public CloudRunFixture
{
protected:
    // The list comes back unloaded: callers call Load before they read, add or store. Any type
    // other than itToDo gives note trees.
    static std::unique_ptr<TTreeInfoList> listOf(TDB &db, TItemType type)
    {
        if (type == itToDo)
            return std::make_unique<TToDoListInfoList>(&db);
        return std::make_unique<TNoteTreeInfoList>(&db);
    }
    // Takes in the containers of every account the list loads, without filtering; the own-account
    // test picks its own out by Account.
    static std::vector<TLocalList> containers(TDB &db, TItemType type)
    {
        auto list = listOf(db, type);
        list->Load();
        std::vector<TLocalList> found;
        for (int i = 0; i < list->Count(); ++i) {
            const TTreeInfo *t = list->Items(i);
            found.push_back({t->idTree(), t->idAccount(), t->Name(), t->Color(), t->Status() == isPrivate,
                             t->StatusReadOnly()});
        }
        return found;
    }
    // A temporary binds to this overload first, so named(containers(...), ...) doesn't compile and
    // the caller has to keep the list in a variable.
    static std::vector<const TLocalList *> named(std::vector<TLocalList> &&list,
                                                 const QString &name) = delete;
    // The pointers follow the order of the list and hold only while that list lives unchanged. No
    // match gives an empty vector.
    static std::vector<const TLocalList *> named(const std::vector<TLocalList> &list, const QString &name)
    {
        std::vector<const TLocalList *> found;
        for (const TLocalList &t : list)
            if (t.Name == name)
                found.push_back(&t);
        return found;
    }
    // Stores the container first and stamps it afterwards, since setStamp updates an existing row
    // and needs its ID. The fixed colour is what the tests later expect of a container that kept
    // or passed on its own values.
    static qint64 addContainer(TDB &db, TItemType type, const QString &name, TDateTime stamp,
                               bool isPrivate = false)
    {
        auto list = listOf(db, type);
        list->Load();
        TTreeInfo *t = list->AddNew();
        t->SetName(name);
        t->SetColor(0x204060);
        // The parameter hides the enumerator of the same name, hence the leading colons in the
        // call below.
        if (isPrivate)
            t->SetStatus(::isPrivate);
        list->Store(false);
        setStamp(db, t->idTree(), stamp);
        return t->idTree();
    }
    // The kind isn't passed in, so the update runs on both tables and the ID picks the row.
    static void setStamp(TDB &db, qint64 id, TDateTime stamp)
    {
        // Milliseconds are kept so that small differences between a local stamp and a row's stamp
        // survive the way through text.
        const QString at =
            qrvl::DateTimeToQDateTime(stamp).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        db.ExecWriteSQL(1,
                        QStringLiteral("update ToDoLists set LastChanged='%1' where idToDoList=:P0").arg(at),
                        id, false);
        db.ExecWriteSQL(1,
                        QStringLiteral("update NoteTrees set LastChanged='%1' where idNoteTree=:P0").arg(at),
                        id, false);
    }
    // Goes through the list's own Store and sets no stamp, unlike addContainer, so the rename test
    // also depends on Store leaving a change that the next run notices.
    static void rename(TDB &db, TItemType type, qint64 id, const QString &name)
    {
        auto list = listOf(db, type);
        list->Load();
        for (int i = 0; i < list->Count(); ++i)
            if (list->Items(i)->idTree() == id)
                list->Items(i)->SetName(name);
        list->Store(false);
    }
    // Reads the file back from the server with the program's own reader, so a test sees the
    // columns by name and not by position. A missing file or column is left to the reader.
    static std::vector<TListRow> rows(const TKindCase &kind)
    {
        QByteArray bytes = serverBytes(stOwnCloud, QLatin1String(kind.file));
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        TIndexFileReader reader(QLatin1String(kind.file), stream, {});
        std::vector<TListRow> found;
        for (int i = 0; i < reader.RecordCount(); ++i) {
            // The getters below read from the current record, so it has to be set before them.
            reader.SetRecNo(i);
            found.push_back(
                {reader.Int64(QStringLiteral("ID")), reader.DateTime(QStringLiteral("LastChanged")),
                 reader.Text(QStringLiteral("Name")), reader.Integer(QStringLiteral("Color")),
                 reader.Flag(QStringLiteral("IsPrivate")), reader.Flag(QStringLiteral("ReadOnly"))});
        }
        return found;
    }
    // Pointers into the list: a list made for the call would be gone before they are used.
    static const TListRow *rowNamed(std::vector<TListRow> &&list, const QString &name) = delete;
    // Gives the first match only, or null when there is none; callers check for null before they
    // use the row.
    static const TListRow *rowNamed(const std::vector<TListRow> &list, const QString &name)
    {
        for (const TListRow &r : list)
            if (r.Name == name)
                return &r;
        return nullptr;
    }
    // Replaces the kind's file on the server. Without withReadOnly the file takes the older form
    // and each row's ReadOnly value is dropped.
    static void putRows(const TKindCase &kind, const std::vector<TListRow> &list, bool withReadOnly = true)
    {
        QStringList columns{QStringLiteral("ID"), QStringLiteral("LastChanged"), QStringLiteral("Name"),
                            QStringLiteral("Color"), QStringLiteral("IsPrivate")};
        if (withReadOnly)
            columns << QStringLiteral("ReadOnly");
        TIndexFileWriter writer(columns);
        // Values carry no column name, so the calls must follow the order of the columns above,
        // and the condition on ReadOnly must be the same in both places.
        for (const TListRow &r : list) {
            writer.AddInt(r.ID);
            writer.AddDateTime(r.LastChanged);
            writer.AddText(r.Name);
            writer.AddInt(r.Color);
            writer.AddFlag(r.IsPrivate);
            if (withReadOnly)
                writer.AddFlag(r.ReadOnly);
            writer.EndRow();
        }
        putServerFile(stOwnCloud, QLatin1String(kind.file), writer.Bytes());
    }
    // (remote, local) pairs of the kind's stored mappings.
    static std::vector<std::pair<qint64, qint64>> mappings(TDB &db, qint32 profile, const TKindCase &kind)
    {
        // Pairs come in the order the list loads them; a test that compares by index sorts them
        // first.
        TSyncInfoList list(&db, stOwnCloud);
        list.Load(profile, kind.idDatabase);
        std::vector<std::pair<qint64, qint64>> pairs;
        for (int i = 0; i < list.Count(); ++i)
            pairs.emplace_back(list.Get(i)->idRecord(), list.Get(i)->idLocalRecord());
        return pairs;
    }
    // Only the one kind is switched on, so a run of this profile leaves the other kind out.
    static qint32 profileOf(TDB &db, const TKindCase &kind, TSyncDirection direction = sd2Way)
    {
        return addProfile(db, stOwnCloud, direction, true, true, {kind.itemType});
    }
    // As if the last run had been an hour ago: an edit within seconds of a run counts as part of it.
    static void passAnHour(TDB &db)
    {
        // Stamps count in days: 0.0417 of a day is about 3603 seconds, just over an hour. The
        // mappings move by the same amount as the containers below, so an unchanged container
        // keeps its distance to its mapping and doesn't look edited.
        db.ExecWriteSQL(1, QStringLiteral("update SyncInfo set LastChanged = LastChanged - 0.0417"), false);
        for (const char *table : {"ToDoLists", "NoteTrees"})
            db.ExecWriteSQL(
                1,
                QStringLiteral("update %1 set LastChanged = LastChanged - 0.0417").arg(QLatin1String(table)),
                false);
    }
};

TEST_F(CloudTreeLists, SameNamedContainersPairAndARenameOnTheOtherComputerComesOver)
{
    for (const TKindCase &kind : cstKinds) {
        // The framework has already called SetUp once, and calls TearDown after the body. This
        // pair gives each kind fresh databases and keeps those calls balanced.
        TearDown();
        SetUp();
        const qint32 pa = profileOf(*a, kind), pb = profileOf(*b, kind);
        // The semicolon is the separator in the file and the quotes need escaping, so this name
        // also proves that text survives writing and reading.
        addContainer(*a, kind.itemType, QStringLiteral("Shared; \"name\""), now() - 2);
        addContainer(*b, kind.itemType, QStringLiteral("Shared; \"name\""), now() - 1);
        addContainer(*a, kind.itemType, QStringLiteral("Only in A"), now() - 1);
        // Three runs are needed: A uploads its lists, B pairs the shared name and adds what else
        // it has, and A then fetches what B added.
        ASSERT_EQ(run(*a, pa), QString()) << kind.title;
        ASSERT_EQ(run(*b, pb), QString()) << kind.title;
        ASSERT_EQ(run(*a, pa), QString()) << kind.title;

        const auto inA = containers(*a, kind.itemType), inB = containers(*b, kind.itemType);
        EXPECT_EQ(named(inA, QStringLiteral("Shared; \"name\"")).size(), 1u)
            << kind.title << ": not duplicated";
        EXPECT_EQ(named(inB, QStringLiteral("Shared; \"name\"")).size(), 1u) << kind.title;
        ASSERT_EQ(named(inB, QStringLiteral("Only in A")).size(), 1u) << kind.title;
        EXPECT_EQ(named(inB, QStringLiteral("Only in A"))[0]->Color, 0x204060) << kind.title;
        // Sizes are compared with each other and not with a number, so containers other than the
        // named ones don't upset the check.
        EXPECT_EQ(inA.size(), inB.size()) << kind.title;
        EXPECT_EQ(rows(kind).size(), inA.size()) << kind.title;
        EXPECT_EQ(mappings(*b, pb, kind).size(), inB.size()) << kind.title;

        // An hour later B renames the list; A takes the name.
        passAnHour(*a);
        passAnHour(*b);
        // The ID was read before the hour was passed, which only moves stamps, so it still names
        // the same container.
        rename(*b, kind.itemType, named(inB, QStringLiteral("Only in A"))[0]->ID,
               QStringLiteral("Renamed in B"));
        // B has to run before A, or the new name isn't in the file yet when A reads it.
        ASSERT_EQ(run(*b, pb), QString()) << kind.title;
        const auto listed = rows(kind);
        ASSERT_NE(rowNamed(listed, QStringLiteral("Renamed in B")), nullptr) << kind.title;
        ASSERT_EQ(run(*a, pa), QString()) << kind.title;
        const auto renamed = containers(*a, kind.itemType);
        EXPECT_EQ(named(renamed, QStringLiteral("Renamed in B")).size(), 1u) << kind.title;
        // The old name must be gone: A renames its container in place and doesn't add a second one
        // beside it.
        EXPECT_TRUE(named(renamed, QStringLiteral("Only in A")).empty()) << kind.title;

        // With nothing left to carry over, a further run on each side must leave the file the same
        // byte for byte.
        const QByteArray settled = serverBytes(stOwnCloud, QLatin1String(kind.file));
        ASSERT_EQ(run(*a, pa), QString()) << kind.title;
        ASSERT_EQ(run(*b, pb), QString()) << kind.title;
        EXPECT_EQ(serverBytes(stOwnCloud, QLatin1String(kind.file)), settled) << kind.title;
        EXPECT_EQ(containers(*a, kind.itemType).size(), renamed.size()) << kind.title;
    }
}

// A first pairing by name has no tolerance: the newer side wins by any margin, and only where the
// direction lets that side's change go.
TEST_F(CloudTreeLists, AFirstPairingCopiesFromTheNewerSideOnly)
{
    struct TCase
    {
        const char *name;
        TSyncDirection direction;
        // Positive when the row is newer. It is divided by 86400 below because stamps count in
        // days.
        double rowMinusLocal;        // seconds
        qint32 localColor, rowColor; // after the run
    };
    // The first colour must equal the one addContainer sets, as the local side starts with it.
    const qint32 mine = 0x204060, theirs = 0x0A0B0C;
    // Two seconds decide the two-way cases. In the one-way cases the newer side may not send its
    // change and the older side doesn't overwrite it, so both colours stay as they were, even an
    // hour apart.
    const TCase cases[] = {
        {"row two seconds newer", sd2Way, 2, theirs, theirs},
        {"local two seconds newer", sd2Way, -2, mine, mine},
        {"row newer, only up", sdFromQRVL, 3600, mine, theirs},
        {"local newer, only down", sdToQRVL, -3600, mine, theirs},
    };
    const TKindCase &kind = cstKinds[0];
    for (const TCase &c : cases) {
        TearDown();
        SetUp();
        const qint32 pa = profileOf(*a, kind, c.direction);
        // Taken once and used for both sides, so that the difference between them is exactly the
        // one in the case.
        const TDateTime stamp = now() - 1;
        addContainer(*a, kind.itemType, QStringLiteral("Paired"), stamp);
        putRows(kind,
                {{21, stamp + c.rowMinusLocal / 86400, QStringLiteral("Paired"), theirs, false, false}});
        ASSERT_EQ(run(*a, pa), QString()) << c.name;
        const auto foundLists = containers(*a, kind.itemType);
        const auto found = named(foundLists, QStringLiteral("Paired"));
        ASSERT_EQ(found.size(), 1u) << c.name;
        EXPECT_EQ(found[0]->Color, c.localColor) << c.name;
        const auto rowRows = rows(kind);
        const TListRow *row = rowNamed(rowRows, QStringLiteral("Paired"));
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_EQ(row->Color, c.rowColor) << c.name;
    }
}

// Each row pairs with the last unpaired local container of its name.
TEST_F(CloudTreeLists, TwoEqualNamesOnOneSidePairOneToOne)
{
    const TKindCase &kind = cstKinds[0];
    const qint32 pa = profileOf(*a, kind);
    const TDateTime stamp = now() - 1;
    // Both containers and both rows share one stamp, so neither side is newer and only the pairing
    // is tested.
    const qint64 first = addContainer(*a, kind.itemType, QStringLiteral("Twice"), stamp);
    const qint64 second = addContainer(*a, kind.itemType, QStringLiteral("Twice"), stamp);
    putRows(kind, {{11, stamp, QStringLiteral("Twice"), 1, false, false},
                   {12, stamp, QStringLiteral("Twice"), 2, false, false}});
    const size_t before = containers(*a, kind.itemType).size();
    ASSERT_EQ(run(*a, pa), QString());
    EXPECT_EQ(containers(*a, kind.itemType).size(), before) << "no container was added";
    auto pairs = mappings(*a, pa, kind);
    std::sort(pairs.begin(), pairs.end());
    // Other containers may have mappings too, hence at least two. The checks below count on 11 and
    // 12 being the lowest remote IDs after sorting.
    ASSERT_GE(pairs.size(), 2u);
    // Row 11 is handled first and takes the last container, the second one added; row 12 gets the
    // one that remains.
    EXPECT_EQ(pairs[0], std::make_pair(qint64(11), second));
    EXPECT_EQ(pairs[1], std::make_pair(qint64(12), first));
}

TEST_F(CloudTreeLists, AnOlderFileWithoutReadOnlyReadsWritableAndGainsTheColumn)
{
    const TKindCase &kind = cstKinds[1];
    const qint32 pa = profileOf(*a, kind);
    // ReadOnly is true here but isn't written, so the false expected below can only come from the
    // missing column.
    putRows(kind, {{31, now() - 1, QStringLiteral("From an old version"), 5, false, true}}, false);
    ASSERT_EQ(run(*a, pa), QString());
    const auto foundLists = containers(*a, kind.itemType);
    const auto found = named(foundLists, QStringLiteral("From an old version"));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_FALSE(found[0]->ReadOnly);
    const QByteArray bytes = serverBytes(stOwnCloud, QLatin1String(kind.file));
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBFID;LastChanged;Name;Color;IsPrivate;ReadOnly;\r\n"))
        << bytes.left(80).toStdString();
    const auto rowRows = rows(kind);
    const TListRow *row = rowNamed(rowRows, QStringLiteral("From an old version"));
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->ReadOnly);
}

TEST_F(CloudTreeLists, AProfileOfItsOwnAccountGetsADefaultContainerThere)
{
    for (const TKindCase &kind : cstKinds) {
        TearDown();
        SetUp();
        TThreadParamList list(a.get());
        const qint32 pa = profileOf(*a, kind);
        // Loaded only after profileOf has made the profile, otherwise FindParam wouldn't find it.
        // The profile found belongs to this list.
        list.Load(pa);
        TThreadParam *profile = list.FindParam(pa);
        ASSERT_NE(profile, nullptr);
        // With this value set, the run works on containers whose account is the profile's own ID.
        // It must be stored, because run() gets only the database and the ID.
        profile->Params().SetValue(QStringLiteral("SyncCalendars"), QStringLiteral("1"));
        profile->Store(false);
        // A container outside the profile's account, there to show that the run neither uploads
        // nor maps it.
        const qint64 local = addContainer(*a, kind.itemType, QStringLiteral("Local account's"), now() - 1);
        ASSERT_EQ(run(*a, pa), QString()) << kind.title;

        const auto after = containers(*a, kind.itemType);
        std::vector<const TLocalList *> own;
        for (const TLocalList &t : after)
            if (t.Account == pa)
                own.push_back(&t);
        ASSERT_EQ(own.size(), 1u) << kind.title;
        EXPECT_EQ(AccountName(*a, pa, kind.itemType), QStringLiteral("Cloud"))
            << kind.title << ": the run made it";
        const auto file = rows(kind);
        ASSERT_EQ(file.size(), 1u) << kind.title << ": only the profile's account takes part";
        EXPECT_EQ(file[0].Name, own[0]->Name) << kind.title;
        const auto pairs = mappings(*a, pa, kind);
        ASSERT_EQ(pairs.size(), 1u) << kind.title;
        EXPECT_EQ(pairs[0], std::make_pair(file[0].ID, own[0]->ID)) << kind.title;
        EXPECT_NE(pairs[0].second, local) << kind.title;
    }
}

TEST_F(CloudTreeLists, PrivateGoesUpAndAPublicRowMakesAPrivateContainerPublic)
{
    const TKindCase &kind = cstKinds[0];
    const qint32 pa = profileOf(*a, kind);
    addContainer(*a, kind.itemType, QStringLiteral("Secretive"), now() - 1, true);
    ASSERT_EQ(run(*a, pa), QString());
    const auto upRows = rows(kind);
    const TListRow *up = rowNamed(upRows, QStringLiteral("Secretive"));
    ASSERT_NE(up, nullptr);
    EXPECT_TRUE(up->IsPrivate);

    // The other computer made it public since.
    auto file = rows(kind);
    // The other rows go back unchanged, so this edit is the only difference the next run finds.
    for (TListRow &r : file)
        if (r.Name == QStringLiteral("Secretive")) {
            r.IsPrivate = false;
            // One twenty-fourth of a day is an hour. Stamping the row ahead keeps the edit from
            // counting as part of the run just made, with no need to move the local stamps back.
            r.LastChanged = now() + 1.0 / 24;
        }
    putRows(kind, file);
    ASSERT_EQ(run(*a, pa), QString());
    const auto foundLists = containers(*a, kind.itemType);
    const auto found = named(foundLists, QStringLiteral("Secretive"));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_FALSE(found[0]->Private);
}

TEST_F(CloudTreeLists, AFileWithoutARequiredColumnFailsTheRun)
{
    const TKindCase &kind = cstKinds[0];
    const qint32 pa = profileOf(*a, kind);
    // Written by hand because putRows always includes IsPrivate. ReadOnly is missing as well, but
    // that column is optional, so the error must name IsPrivate.
    putServerFile(stOwnCloud, QLatin1String(kind.file),
                  "\xEF\xBB\xBFID;LastChanged;Name;Color;\r\n5;20200101;X;1;\r\n");
    // run() returns the error text, which is empty after a run that succeeded.
    const QString failure = run(*a, pa);
    EXPECT_TRUE(failure.contains(QStringLiteral("IsPrivate"))) << failure.toStdString();
    // The failed run must not leave a mapping behind, not even for the row that could be read in
    // part.
    EXPECT_TRUE(mappings(*a, pa, kind).empty());
}

} // namespace
