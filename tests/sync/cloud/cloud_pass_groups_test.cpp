// Password groups carried by whole cloud runs through the enciphered "PassGroups.csv": the tree and
// the member lists between two databases, the file as the openssl command line reads it, the run's
// file-password prompt (one for every reader, asked again, cancelled, starting over), a file that
// lacks a column, and no secret in the logs.

#include "sync/cloud/cloud_pass_groups.h"

#include "items/modules/pass_entries.h"
#include "items/modules/pass_groups.h"

#include "tests/sync/cloud/pass_run_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <vector>

namespace {

const QString pgtFile = QStringLiteral("PassGroups.csv");
const QString pgtFilePassword = QStringLiteral("Gr0up-file;secret");
const QByteArray pgtHeader =
    "ID;idParent;LastChanged;Name;IsPrivate;IconIndex;Expanded;Index;PassEntries;ReadOnly;";

struct PgtGroup
{
    qint64 ID;
    qint64 Parent;
    QString Title;
    bool Private;
    QStringList Members;
};

class CloudPassGroups : public PassRunFixture
{
protected:
    static std::vector<PgtGroup> groups(TDB &db)
    {
        TPassGroupList list(&db, false);
        list.LoadAll();
        std::vector<PgtGroup> found;
        for (int i = 0; i < list.Count(); ++i) {
            TPassGroup *g = list.Get(i);
            found.push_back(
                {g->idItem(), g->idParent(), g->Subject(), g->Status() == isPrivate, g->PassEntries()});
        }
        return found;
    }
    static const PgtGroup *titled(const std::vector<PgtGroup> &all, const QString &title)
    {
        const PgtGroup *hit = nullptr;
        for (const PgtGroup &g : all)
            if (g.Title == title) {
                EXPECT_EQ(hit, nullptr) << "two groups titled " << title.toStdString();
                hit = &g;
            }
        return hit;
    }
    static qint64 addEntry(TDB &db, const QString &title)
    {
        return PassRunFixture::addEntry(db, {{PassTitleFieldID, title}});
    }
    // The server id of the entry titled so in the server's entries file; 0 when none.
    qint64 entryRowID(const QString &title) const
    {
        qint64 id = 0;
        for (const TPassFileRow &row : serverRows(QStringLiteral("PassEntries.csv")))
            if (row.count(QStringLiteral("FieldsHTML")) &&
                row.at(QStringLiteral("FieldsHTML"))
                    .startsWith(QStringLiteral("801=") + title + QStringLiteral("\r\n"))) {
                EXPECT_EQ(id, 0) << "two rows titled " << title.toStdString();
                id = row.at(QStringLiteral("ID")).toLongLong();
            }
        return id;
    }
    static qint64 addGroup(TDB &db, const QString &title, qint64 parent, const QStringList &members,
                           bool isPrivateGroup = false)
    {
        TPassGroupList list(&db, false);
        TPassGroup *g = list.AddNew();
        g->SetTitle(title);
        g->SetidParent(parent);
        if (isPrivateGroup)
            g->SetStatus(isPrivate);
        for (const QString &m : members)
            g->AddPassEntry(m);
        list.Store(false);
        return g->idItem();
    }
    // The server's file as the openssl command line reads it with the profile's password.
    QList<QByteArray> fileLines() const
    {
        const QByteArray plain =
            decipherWithOpenSSL(serverBytes(stOwnCloud, pgtFile), QString::fromLatin1(crtPassword));
        QList<QByteArray> lines = plain.split('\n');
        for (QByteArray &l : lines)
            if (l.endsWith('\r'))
                l.chop(1);
        while (!lines.isEmpty() && lines.back().isEmpty())
            lines.removeLast();
        return lines;
    }
    static QByteArray column(const QByteArray &line, int index) { return line.split(';').value(index); }
    static QByteArray lineOf(const QList<QByteArray> &lines, const QByteArray &name)
    {
        for (const QByteArray &l : lines)
            if (column(l, 3) == name)
                return l;
        return QByteArray();
    }
    // No secret of the run in its logs: the passwords, the login and what the groups hold.
    void expectNoSecretsInLogs(const QStringList &more = {}) const
    {
        const QString text = logs();
        ASSERT_TRUE(text.contains(QStringLiteral("SyncPassGroups"))) << "the runs logged nothing";
        for (const QString &secret :
             QStringList{QString::fromLatin1(crtPassword), QString::fromLatin1(crtUser), pgtFilePassword} +
                 more)
            EXPECT_FALSE(text.contains(secret)) << "a log holds a secret of the run";
    }
};

// Groups with their tree and members go from one database to another; the file is the shared
// format; a member that is no entry is left out; groups and entries that are already there pair
// with the rows; later runs duplicate nothing.
TEST_F(CloudPassGroups, GroupsTravelWithTreeAndMembers)
{
    const qint32 pa = addPassProfile(*a), pb = addPassProfile(*b);
    const qint64 e1 = addEntry(*a, QStringLiteral("Bank login")), e2 = addEntry(*a, QStringLiteral("Card"));
    const QString n1 = QString::number(e1), n2 = QString::number(e2);
    // A member whose entry is gone has no mapping.
    const QString gone = QString::number(e2 + 1000);
    const qint64 bank = addGroup(*a, QStringLiteral("Bank"), 0, {n1, n2, gone});
    addGroup(*a, QStringLiteral("Cards"), bank, {n2});
    addGroup(*a, QStringLiteral("Hidden; \"quoted\""), 0, {}, true);
    ASSERT_EQ(run(*a, pa), QString());

    const QList<QByteArray> lines = fileLines();
    ASSERT_EQ(lines.size(), 4) << "the file does not read back with the profile's password";
    EXPECT_EQ(lines[0], QByteArray("\xEF\xBB\xBF") + pgtHeader);
    const QByteArray bankLine = lineOf(lines, "Bank"), cardsLine = lineOf(lines, "Cards");
    const qint64 r1 = entryRowID(QStringLiteral("Bank login")), r2 = entryRowID(QStringLiteral("Card"));
    ASSERT_NE(r1, 0);
    ASSERT_NE(r2, 0);
    EXPECT_EQ(column(bankLine, 8), QByteArray::number(r1) + ',' + QByteArray::number(r2))
        << "written unquoted, the member without entry left out";
    EXPECT_EQ(column(cardsLine, 1), column(bankLine, 0)) << "the child names its parent's row";
    EXPECT_TRUE(QByteArray(lines.join('\n')).contains("\"Hidden; \"\"quoted\"\"\";1;"));

    // The second database has the same entries and older groups of the same tree, which pair with
    // the rows instead of coming twice.
    const qint64 f1 = addEntry(*b, QStringLiteral("Bank login")), f2 = addEntry(*b, QStringLiteral("Card"));
    const qint64 ownBank = addGroup(*b, QStringLiteral("Bank"), 0, {});
    addGroup(*b, QStringLiteral("Cards"), ownBank, {});
    b->ExecWriteSQL(1, QStringLiteral("update PassGroups set LastChanged='1.1.2020'"), false);
    ASSERT_EQ(run(*b, pb), QString());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first runs" : "after more runs");
        const auto got = groups(*b);
        EXPECT_EQ(got.size(), 3u);
        const PgtGroup *gb = titled(got, QStringLiteral("Bank"));
        const PgtGroup *gc = titled(got, QStringLiteral("Cards"));
        const PgtGroup *gh = titled(got, QStringLiteral("Hidden; \"quoted\""));
        ASSERT_TRUE(gb && gc && gh);
        EXPECT_EQ(gb->Members, (QStringList{QString::number(f1), QString::number(f2)}));
        EXPECT_EQ(gc->Members, QStringList{QString::number(f2)});
        EXPECT_EQ(gc->Parent, gb->ID);
        EXPECT_TRUE(gh->Private);
        EXPECT_EQ(entriesByTitle(*b).size(), 2u);
        EXPECT_EQ(storedMappings(*b, pb, PassGroupsIDDatabase).size(), 3u);
        EXPECT_EQ(storedMappings(*b, pb, PassEntriesIDDatabase),
                  (std::map<qint64, qint64>{{r1, f1}, {r2, f2}}));
        EXPECT_EQ(groups(*a).size(), 3u);
        EXPECT_EQ(fileLines().size(), 4);
        ASSERT_EQ(run(*a, pa), QString());
        ASSERT_EQ(run(*b, pb), QString());
    }
    expectNoSecretsInLogs();
}

// The password files another installation enciphered with a password of its own: the run asks
// once for every reader of such files; an answer that fails is asked again; a cancel leaves groups,
// entries, files and mappings alone; the start-over answer puts this side's groups and entries into
// new files under the profile's password, each once, and leaves no mapping of earlier runs.
TEST_F(CloudPassGroups, FilePasswordPromptDecidesWhatTheRunDoes)
{
    enum Outcome { Read, Untouched, StartedOver };
    const struct
    {
        const char *name;
        QStringList answers; // one per prompt; none left: the prompt is cancelled
        int prompts, boxes;
        Outcome outcome;
        // This database has a group and an entry of its own.
        bool own;
    } cases[] = {
        // Nothing changed on either side, yet the files are written anew under the profile's password.
        {"the right password at once", {pgtFilePassword}, 1, 0, Read, false},
        {"a wrong password, then the right one",
         {QStringLiteral("not-it-9"), pgtFilePassword},
         2,
         0,
         Read,
         true},
        {"cancelled", {}, 1, 0, Untouched, true},
        {"an empty entry, then OK to start over", {QString()}, 1, 1, StartedOver, true},
    };
    const QByteArray stored = encipher(
        "\xEF\xBB\xBF" + pgtHeader + "\r\n77;0;20240105T101500Z;Shared;0;0;1;0;4001;0;\r\n", pgtFilePassword);
    const QByteArray entries =
        encipher("\xEF\xBB\xBFID;LastChanged;IsPrivate;Fields;ReadOnly;Tags;FieldsHTML;IconIndex\r\n"
                 "4001;20240105T101500Z;0;;0;;\"801=Theirs\r\n\";0;\r\n",
                 pgtFilePassword);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TDB> db = openAsSysdba(freshSchemaFile());
        putServerFile(stOwnCloud, pgtFile, stored);
        putServerFile(stOwnCloud, QStringLiteral("PassEntries.csv"), entries);
        const qint32 profile = addPassProfile(*db);
        const qint64 mine = c.own ? addGroup(*db, QStringLiteral("Mine"), 0, {}) : 0;
        const qint64 myEntry = c.own ? addEntry(*db, QStringLiteral("My entry")) : 0;
        // Mappings of an earlier run, of groups and entries this database no longer has.
        std::map<qint64, qint64> earlier{{901, 123456789}, {902, 123456790}};
        std::map<qint64, qint64> earlierEntries{{4002, 223456789}};
        // And of this database's own, whose rows the unread files may still hold: they must be
        // neither deleted nor paired with a row of the new files.
        if (c.outcome != Read) {
            earlier[903] = mine;
            earlierEntries[4003] = myEntry;
        }
        storeMappings(*db, profile, PassGroupsIDDatabase, earlier);
        storeMappings(*db, profile, PassEntriesIDDatabase, earlierEntries);
        std::atomic<int> prompts{0}, boxes{0};
        SyncPromptHooks().AskPassword = [&](const QString &, QString &password, const QString &,
                                            const QString &) {
            const int at = prompts++;
            if (at >= c.answers.size())
                return false;
            password = c.answers[at];
            return true;
        };
        SyncPromptHooks().MessageBox = [&](const QString &, const QString &, unsigned) {
            ++boxes;
            return 1; // OK
        };
        EXPECT_EQ(run(*db, profile), QString());
        EXPECT_EQ(prompts.load(), c.prompts);
        EXPECT_EQ(boxes.load(), c.boxes);
        const auto got = groups(*db);
        const auto maps = storedMappings(*db, profile, PassGroupsIDDatabase);
        const auto entryMaps = storedMappings(*db, profile, PassEntriesIDDatabase);
        const auto local = entriesByTitle(*db);
        const std::vector<TPassFileRow> rows = serverRows(QStringLiteral("PassEntries.csv"));
        switch (c.outcome) {
        case Read: {
            const size_t count = c.own ? 2 : 1;
            EXPECT_EQ(got.size(), count);
            const PgtGroup *shared = titled(got, QStringLiteral("Shared"));
            ASSERT_NE(shared, nullptr);
            ASSERT_EQ(local.count(QStringLiteral("Theirs")), 1u);
            EXPECT_EQ(shared->Members,
                      QStringList{local.at(QStringLiteral("Theirs")).at(QStringLiteral("#"))});
            EXPECT_EQ(local.size(), count);
            // Written back under the profile's password, which every installation of the account knows.
            const QList<QByteArray> lines = fileLines();
            EXPECT_EQ(lines.size(), int(count) + 1);
            EXPECT_NE(lineOf(lines, "Shared"), QByteArray());
            EXPECT_EQ(lineOf(lines, "Mine").isEmpty(), !c.own);
            EXPECT_EQ(rows.size(), count + 1);
            EXPECT_EQ(maps.size(), count) << "mappings of groups gone on both sides are deleted";
            EXPECT_EQ(entryMaps.size(), count);
            break;
        }
        case Untouched:
            EXPECT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].ID, mine);
            EXPECT_EQ(local.size(), 1u);
            EXPECT_EQ(local.count(QStringLiteral("My entry")), 1u);
            EXPECT_TRUE(serverBytes(stOwnCloud, pgtFile) == stored);
            EXPECT_TRUE(serverBytes(stOwnCloud, QStringLiteral("PassEntries.csv")) == entries);
            EXPECT_EQ(maps, earlier);
            EXPECT_EQ(entryMaps, earlierEntries);
            break;
        case StartedOver: {
            EXPECT_EQ(got.size(), 1u);
            EXPECT_EQ(local.size(), 1u);
            const QList<QByteArray> lines = fileLines();
            ASSERT_EQ(lines.size(), 2);
            const QByteArray row = lineOf(lines, "Mine");
            ASSERT_NE(row, QByteArray());
            EXPECT_EQ(maps, (std::map<qint64, qint64>{{column(row, 0).toLongLong(), mine}}))
                << "no mapping of an earlier run stays beside the new one";
            // The entry once, as a new row; the row the run could not read is gone from the file.
            ASSERT_EQ(rows.size(), 2u);
            const qint64 id = rows[1].at(QStringLiteral("ID")).toLongLong();
            EXPECT_NE(id, 4001);
            EXPECT_NE(id, 4003);
            EXPECT_EQ(entryMaps, (std::map<qint64, qint64>{{id, myEntry}}));
            break;
        }
        }
        expectNoSecretsInLogs({QStringLiteral("not-it-9")});
        SyncPromptHooks() = {};
    }
}

// Another installation may write a child before its parent: the parent is made first all the same.
TEST_F(CloudPassGroups, AChildBeforeItsParentInTheFileFindsIt)
{
    const qint32 profile = addPassProfile(*a);
    putServerFile(stOwnCloud, pgtFile,
                  encipher("\xEF\xBB\xBF" + pgtHeader +
                               "\r\n31;30;20240105T101500Z;Child;0;0;0;0;;0;\r\n"
                               "30;0;20240105T101500Z;Parent;0;0;1;0;;0;\r\n",
                           QString::fromLatin1(crtPassword)));
    ASSERT_EQ(run(*a, profile), QString());
    const auto got = groups(*a);
    const PgtGroup *parent = titled(got, QStringLiteral("Parent"));
    const PgtGroup *child = titled(got, QStringLiteral("Child"));
    ASSERT_TRUE(parent && child);
    EXPECT_EQ(child->Parent, parent->ID);
}

// A groups file without a column every version writes fails the run instead of merging empty
// values; the groups stay as they were.
TEST_F(CloudPassGroups, AFileLackingAColumnFailsTheRun)
{
    const qint32 profile = addPassProfile(*a);
    addGroup(*a, QStringLiteral("Mine"), 0, {});
    putServerFile(
        stOwnCloud, pgtFile,
        encipher("\xEF\xBB\xBFID;idParent;LastChanged;Name;IsPrivate;IconIndex;Expanded;PassEntries;\r\n"
                 "5;0;20240105T101500Z;Other;0;0;0;;\r\n",
                 QString::fromLatin1(crtPassword)));
    const QString failure = run(*a, profile);
    EXPECT_TRUE(failure.contains(QStringLiteral("Index"))) << failure.toStdString();
    EXPECT_TRUE(failure.contains(pgtFile)) << failure.toStdString();
    const auto got = groups(*a);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].Title, QStringLiteral("Mine"));
    EXPECT_TRUE(storedMappings(*a, profile, PassGroupsIDDatabase).empty());
    EXPECT_FALSE(logs().contains(QStringLiteral("Sync OK")));
}

} // namespace
