// The names that folder exports write: note naming, the per-run claim, the mail folder tree below
// the export folder and the exclusive creation of new files.

#include "exchange/importexport/commands/export_names.h"

#include "tests/exchange/importexport/contacts/contacts_fixture.h"

#include "app/core/datetime.h"
#include "items/modules/item_containers.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// All claims go to one object, so their order matters: "Plan" is taken first, and "plan" and
// "PLAN" then collide with it and get -1 and -2. Each result keeps the letter case it was asked
// with.
TEST(ExportNames, ClaimIgnoresLetterCaseAndCountsOn)
{
    TNoteExportNames names(0, QStringLiteral("/x/"), QStringLiteral(".htm"));
    EXPECT_EQ(names.ClaimExportFileName(QStringLiteral("/x/Plan")), u"/x/Plan.htm");
    EXPECT_EQ(names.ClaimExportFileName(QStringLiteral("/x/plan")), u"/x/plan-1.htm");
    EXPECT_EQ(names.ClaimExportFileName(QStringLiteral("/x/PLAN")), u"/x/PLAN-2.htm");
    EXPECT_EQ(names.ClaimExportFileName(QStringLiteral("/x/Other")), u"/x/Other.htm");
    // A name that is itself a numbered variant still cannot take a claimed one twice.
    EXPECT_EQ(names.ClaimExportFileName(QStringLiteral("/x/plan-1")), u"/x/plan-1-1.htm");
}

struct TFolderCase
{
    // Folder levels are separated by backslashes, whatever the platform.
    const char *Path;
    // Relative to the export folder, with forward slashes and one at the end.
    const char *Expected;
};

TEST(ExportNames, MailFolderTreeBelowTheExportFolder)
{
    // A leading [Gmail] level is dropped in either letter case. A level of only dots becomes
    // underscores, while "a." keeps its dot. An empty path gives "/", which still names the export
    // folder itself once appended to it.
    const TFolderCase cases[] = {
        {"[Gmail]\\Sent Mail", "Sent Mail/"},  {"[GMAIL]\\All Mail", "All Mail/"},
        {"Inbox\\Work", "Inbox/Work/"},        {"..", "_/"},
        {"..\\..\\outside", "_/_/outside/"},   {"a.\\.", "a./_/"},
        {"What? Now: yes", "What_ Now_ yes/"}, {"", "/"},
    };
    for (const TFolderCase &c : cases) {
        // A new folder for each case, so that a directory made by an earlier one cannot satisfy
        // the isDir check below.
        QTemporaryDir base;
        ASSERT_TRUE(base.isValid());
        const QString result = MakeExportSubfolders(base.path(), QString::fromUtf8(c.Path));
        EXPECT_EQ(result, QString::fromUtf8(c.Expected)) << c.Path;
        EXPECT_TRUE(QFileInfo(base.path() + u'/' + result).isDir()) << c.Path;
        // Nothing was made beside the export folder.
        QDir parent(QFileInfo(base.path()).path());
        EXPECT_FALSE(parent.exists(QStringLiteral("outside"))) << c.Path;
    }
}

TEST(ExportNames, AFolderLinkPointingElsewhereIsNotFollowed)
{
    QTemporaryDir base, elsewhere;
    ASSERT_TRUE(base.isValid() && elsewhere.isValid());
    // The link takes the very name that the first level, Inbox, needs.
    ASSERT_TRUE(QFile::link(elsewhere.path(), base.filePath(QStringLiteral("Inbox"))));
    // An empty string means refusal, which differs from the "/" returned for an empty path.
    EXPECT_EQ(MakeExportSubfolders(base.path(), QStringLiteral("Inbox\\Work")), QString());
    // The returned value alone would not show whether Work had already been made behind the link.
    EXPECT_FALSE(QFileInfo(elsewhere.filePath(QStringLiteral("Work"))).exists());
}

TEST(ExportNames, NewFilesAreCreatedExclusively)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath(QStringLiteral("m.eml"));
    QFile existing(name);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep");
    existing.close();
    EXPECT_FALSE(CreateFileExclusively(name));
    // Claiming also creates the file. That is why the same request gives m-1 first and m-2 next,
    // with the counter placed before the extension.
    EXPECT_EQ(ClaimNewFile(name), dir.filePath(QStringLiteral("m-1.eml")));
    EXPECT_EQ(ClaimNewFile(name), dir.filePath(QStringLiteral("m-2.eml")));
    QFile check(name);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    // The old content must survive one refused creation and two claims.
    EXPECT_EQ(check.readAll(), "keep");
    // With the folder missing no counter could help, so the claim gives up with an empty name.
    EXPECT_EQ(ClaimNewFile(dir.filePath(QStringLiteral("missing/x.eml"))), QString());
}

class NoteNames : public ContactsTest
{
};

TEST_F(NoteNames, NamingsOfTheTable)
{
    TNoteTreeInfoList trees(fresh.get());
    TTreeInfo *tree = trees.AddNew();
    tree->SetName(QStringLiteral("Work"));
    trees.Store(false);
    TNoteList notes(fresh.get());
    // The notes added below get no tree of their own; this default puts them into Work, which
    // naming 3 shows as the first part.
    notes.SetDefaultidTree(qint32(tree->idTree()));
    TNote *plan = notes.AddNew();
    plan->SetTitle(QStringLiteral("Plan"));
    notes.Store(false);
    TNote *q1 = notes.AddNew();
    q1->SetTitle(QStringLiteral("Q1: a/b"));
    // The parent was stored above, before its id is used here. The link supplies the "Plan" part
    // of naming 3.
    q1->SetidParent(plan->idItem());
    TNoteTab *page = q1->Tabs().AddNew();
    page->SetName(QStringLiteral("Page?"));
    notes.Store(false);
    q1->SetCreated(qrvl::QDateTimeToDateTime(QDateTime(QDate(2024, 3, 5), QTime(9, 7))));
    trees.Load();

    const QString folder = QStringLiteral("/out/");
    struct TCase
    {
        int Naming;
        const char *Expected;
    };
    // Naming 0 is the title alone, 1 puts the counter in front, 2 appends the creation time (5
    // March 2024, 09:07 gives 202403050907) and 3 joins tree, parent and title. The unknown 9
    // falls back to the title. Slash, colon and question mark become underscores.
    const TCase cases[] = {
        {0, "/out/Q1_ a_b"},           {1, "/out/7-Q1_ a_b"}, {2, "/out/Q1_ a_b_202403050907"},
        {3, "/out/Work-Plan-Q1_ a_b"}, {9, "/out/Q1_ a_b"},
    };
    for (const TCase &c : cases) {
        TNoteExportNames names(c.Naming, folder, QStringLiteral(".rtf"));
        names.SetTrees(&trees);
        names.SetCounter(7);
        // The name comes back without ".rtf", because the extension is added only when a name is
        // claimed.
        EXPECT_EQ(names.NoteExportFileName(*q1), QString::fromUtf8(c.Expected)) << c.Naming;
    }
    TNoteExportNames tree3(3, folder, QString());
    tree3.SetTrees(&trees);
    EXPECT_EQ(tree3.NoteExportFileName(*plan), u"/out/Work-Plan");
    // A page name follows its note's name after an underscore, and is cleaned in the same way.
    EXPECT_EQ(tree3.NotePageExportFileName(*page, notes), u"/out/Work-Plan-Q1_ a_b_Page_");

    // The cut to 150 characters comes before the extension and any counter.
    TNote *longNote = notes.AddNew();
    longNote->SetTitle(QString(200, u'x'));
    TNoteExportNames cut(0, folder, QStringLiteral(".htm"));
    // NoteExportFileName gives the same 150 characters both times; only the claim tells the two
    // apart.
    const QString first = cut.ClaimExportFileName(cut.NoteExportFileName(*longNote));
    const QString second = cut.ClaimExportFileName(cut.NoteExportFileName(*longNote));
    EXPECT_EQ(first, folder + QString(150, u'x') + QStringLiteral(".htm"));
    EXPECT_EQ(second, folder + QString(150, u'x') + QStringLiteral("-1.htm"));
}

} // namespace
