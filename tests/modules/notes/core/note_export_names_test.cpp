// File names for notes dragged out as files, and the private folder they are written to. The
// names are also written to a real folder: a name the file system refuses fails there.

#include "modules/notes/core/note_export_names.h"

#include "app/core/exception.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Notes;

namespace {

// Stands in for a title of which nothing usable remains, such as one of dots or blanks only.
const QString Fallback = QStringLiteral("New note");

QString repeated(const QString &Text, int Count)
{
    return Text.repeated(Count);
}

// The name without its folder.
QString nameOf(const QString &Path)
{
    return QFileInfo(Path).fileName();
}

// Dots and blanks are stripped at both ends, and each refused character becomes one underscore, so
// "../../etc/passwd" loses its first two dots and keeps the rest as "_.._etc_passwd". Runs of
// white space, line breaks included, shrink to one blank.
TEST(NoteExportNames, EachTitleGivesASafeName)
{
    struct Case
    {
        const char *name;
        QString title;
        QString file;
    };
    // One character made of two UTF-16 units and four UTF-8 bytes, so a cut by units or by bytes
    // could fall inside it.
    const QString emoji = QStringLiteral("\U0001F600");
    // Two limits apply: 150 characters for the title and 255 UTF-8 bytes for the name with its
    // extension. ".docx" leaves 250 bytes, enough for 83 CJK characters of 3 bytes (249) or 62
    // emoji of 4 bytes (248). In the last case the cut after 150 characters leaves a blank at the
    // end, which goes too, so 149 remain. The literal with \x7f is split in two because the hex
    // escape would otherwise take in the following b.
    const Case cases[] = {
        {"a plain title", QStringLiteral("Plan"), QStringLiteral("Plan.docx")},
        {"two dots", QStringLiteral(".."), QStringLiteral("New note.docx")},
        {"one dot", QStringLiteral("."), QStringLiteral("New note.docx")},
        {"dots only", QStringLiteral("...."), QStringLiteral("New note.docx")},
        {"empty", QString(), QStringLiteral("New note.docx")},
        {"blanks only", QStringLiteral(" \t  "), QStringLiteral("New note.docx")},
        {"a leading dot would hide the file", QStringLiteral(".hidden"), QStringLiteral("hidden.docx")},
        {"leading dots and blanks", QStringLiteral(" . .Plan"), QStringLiteral("Plan.docx")},
        {"trailing dots and blanks", QStringLiteral("Plan.. . "), QStringLiteral("Plan.docx")},
        {"dots inside stay", QStringLiteral("v1.2 draft"), QStringLiteral("v1.2 draft.docx")},
        {"path separators", QStringLiteral("a/b\\c"), QStringLiteral("a_b_c.docx")},
        {"climbing out of the folder", QStringLiteral("../../etc/passwd"),
         QStringLiteral("_.._etc_passwd.docx")},
        {"reserved characters", QStringLiteral("What? <now>: \"yes\" | *"),
         QStringLiteral("What_ _now__ _yes_ _ _.docx")},
        {"line breaks and tabs become one blank", QStringLiteral("First line\r\n\tsecond  line"),
         QStringLiteral("First line second line.docx")},
        {"a direction override", QStringLiteral("invoice\u202Efdp.exe"),
         QStringLiteral("invoice_fdp.exe.docx")},
        {"an isolate mark", QStringLiteral("a\u2067b"), QStringLiteral("a_b.docx")},
        {"delete and next-line controls",
         QStringLiteral("a\x7f"
                        "b\u0085c"),
         QStringLiteral("a_b c.docx")},
        {"a lone surrogate", QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"),
         QStringLiteral("a_b.docx")},
        {"a pair stays", emoji + QStringLiteral(" Party"), emoji + QStringLiteral(" Party.docx")},
        {"long ASCII: 150 characters", repeated(QStringLiteral("x"), 300),
         repeated(QStringLiteral("x"), 150) + QStringLiteral(".docx")},
        {"long CJK: 255 bytes", repeated(QStringLiteral("\u6587"), 150),
         repeated(QStringLiteral("\u6587"), 83) + QStringLiteral(".docx")},
        {"long pairs: never split", repeated(emoji, 100), repeated(emoji, 62) + QStringLiteral(".docx")},
        {"a cut that ends in a blank", repeated(QStringLiteral("a"), 149) + QStringLiteral(" b"),
         repeated(QStringLiteral("a"), 149) + QStringLiteral(".docx")},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList names =
            NoteExportFileNames({c.title}, QStringLiteral(".docx"), dir.path(), Fallback);
        ASSERT_EQ(names.size(), 1);
        // Compared as std::string, which the test library prints as readable text when the names
        // differ.
        EXPECT_EQ(nameOf(names[0]).toStdString(), c.file.toStdString());
        // Half a surrogate pair, left by a bad cut or taken over from the title, would fail here.
        EXPECT_TRUE(names[0].isValidUtf16());
        EXPECT_EQ(QFileInfo(names[0]).absolutePath(), QDir(dir.path()).absolutePath());
        // The limit is in bytes, not characters, as common file systems count it.
        EXPECT_LE(nameOf(names[0]).toUtf8().size(), 255);
        // The file system takes it, and it is a file of the folder, not of some other place.
        QFile file(names[0]);
        // NewOnly refuses an existing file, so opening also proves that the name was free.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) << file.errorString().toStdString();
        file.close();
        EXPECT_TRUE(QFile::exists(dir.filePath(c.file)));
        // Several cases lead to "New note.docx" in the same folder. A file left behind would make
        // the next of them come back with a number.
        ASSERT_TRUE(QFile::remove(names[0]));
    }
}

TEST(NoteExportNames, TakenNamesGetANumber)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // One name is there exactly as a title will ask for it, the other in capitals, to show that
    // names differing only in case count as taken.
    for (const char *present : {"Report.docx", "PLAN (3).DOCX"}) {
        QFile file(dir.filePath(QLatin1String(present)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The third title, "plan", finds its plain name and number 2 used by the two before it and
    // number 3 on disk as "PLAN (3).DOCX", so it gets 4 and keeps its own lower case. "Plan (2)"
    // is a title like the others: its name is taken by then, and a second number is added after
    // the first.
    const QStringList titles = {QStringLiteral("Plan"),     QStringLiteral("Plan"),   QStringLiteral("plan"),
                                QStringLiteral("Plan (2)"), QStringLiteral("Report"), QStringLiteral(".."),
                                QStringLiteral("..")};
    const QStringList expected = {QStringLiteral("Plan.docx"),        QStringLiteral("Plan (2).docx"),
                                  QStringLiteral("plan (4).docx"),    QStringLiteral("Plan (2) (2).docx"),
                                  QStringLiteral("Report (2).docx"),  QStringLiteral("New note.docx"),
                                  QStringLiteral("New note (2).docx")};

    const QStringList names = NoteExportFileNames(titles, QStringLiteral("docx"), dir.path(), Fallback);

    ASSERT_EQ(names.size(), expected.size());
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_EQ(names[i], dir.path() + u'/' + expected[i]) << i;
        QFile file(names[i]);
        // Each file is created under its new name, which fails if two results are the same file
        // for this file system.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) << i;
    }
    // Two files were there before and seven were added. A lower count would mean that one replaced
    // another.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2 + titles.size());
}

TEST(NoteExportNames, TheNumberFitsInTheLimitToo)
{
    const QString cjk = QStringLiteral("\u6587");
    // The titles differ only in length, and both are cut to the same 83 characters, so the second
    // needs a number. " (2).docx" takes 9 bytes and leaves 246, which is 82 characters and exactly
    // 255 bytes in all. Adding the number after the cut would give 258.
    const QStringList names = NoteExportFileNames({repeated(cjk, 200), repeated(cjk, 90)},
                                                  QStringLiteral(".docx"), QString(), Fallback);
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(names[0], repeated(cjk, 83) + QStringLiteral(".docx"));
    EXPECT_EQ(names[1], repeated(cjk, 82) + QStringLiteral(" (2).docx"));
    EXPECT_EQ(names[1].toUtf8().size(), 255);
}

TEST(NoteExportNames, ExtensionsAndFallbacks)
{
    struct Case
    {
        const char *name;
        QString title;
        QString extension;
        QString fallback;
        QString file;
    };
    // The extension gets exactly one dot, whether it comes with none or with two, and is cleaned
    // like a title. When the fallback has nothing usable either, a single underscore is the name.
    const Case cases[] = {
        {"extension without its dot", QStringLiteral("Plan"), QStringLiteral("txt"), Fallback,
         QStringLiteral("Plan.txt")},
        {"extension with dots", QStringLiteral("Plan"), QStringLiteral("..txt"), Fallback,
         QStringLiteral("Plan.txt")},
        {"no extension", QStringLiteral("Plan"), QString(), Fallback, QStringLiteral("Plan")},
        {"extension with a separator", QStringLiteral("Plan"), QStringLiteral("/x"), Fallback,
         QStringLiteral("Plan._x")},
        {"fallback is cleaned too", QStringLiteral(".."), QStringLiteral("txt"), QStringLiteral(" .My/note "),
         QStringLiteral("My_note.txt")},
        {"a fallback that is unusable", QStringLiteral(".."), QStringLiteral("txt"), QStringLiteral(".."),
         QStringLiteral("_.txt")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without a folder the result is the bare file name, so it can be compared directly.
        EXPECT_EQ(NoteExportFileNames({c.title}, c.extension, QString(), c.fallback), QStringList{c.file});
    }
}

TEST(NoteExportNames, EachDragGetsAFreshPrivateFolder)
{
    QTemporaryDir parent;
    ASSERT_TRUE(parent.isValid());

    const QString first = MakeNoteExportFolder(parent.path());
    // The same parent with a slash at its end has to work as well and still give a different
    // folder.
    const QString second = MakeNoteExportFolder(parent.path() + u'/');

    EXPECT_NE(first, second);
    for (const QString &folder : {first, second}) {
        SCOPED_TRACE(folder.toStdString());
        // Callers can append a file name directly.
        EXPECT_TRUE(folder.endsWith(u'/'));
        // With the slash kept, absolutePath() would return the folder itself instead of its
        // parent, and the comparison below would fail.
        const QFileInfo info(QDir::cleanPath(folder));
        ASSERT_TRUE(info.isDir());
        EXPECT_FALSE(info.isSymLink());
        EXPECT_EQ(info.absolutePath(), QDir(parent.path()).absolutePath());
        EXPECT_TRUE(
            QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
        // The owner may do everything, group and others nothing: notes written here must not be
        // readable by other accounts.
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        EXPECT_EQ(info.permissions() & others, QFile::Permissions());
        EXPECT_EQ(info.permissions() & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner),
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

TEST(NoteExportNames, NoFolderWithoutAParentFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("a file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A parent that does not exist, one that is a plain file and an empty path each have to throw,
    // not return a path that cannot be used.
    for (const QString &parent : {dir.filePath(QStringLiteral("missing")), file.fileName(), QString()}) {
        SCOPED_TRACE(parent.toStdString());
        EXPECT_THROW(MakeNoteExportFolder(parent), Exception);
    }
    // The failed call must not have created the missing parent on its way.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
}

} // namespace
