/*
 * Checks the language registry: reading .lng files, choosing one at start, looking up texts by
 * number and finding the alphabet's letters. Most tests write small files into a temporary folder,
 * register them through InitLanguages or RegisterLanguageFile and then read the global state. That
 * state is shared by the whole process, so the fixture resets it around each test. The last two
 * tests examine the shipped English file and the source tree instead.
 */
#include "app/core/language.h"
#include "app/core/ini_file.h"

#include "tests/common/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

namespace {

void writeFile(const QString &path, const QByteArray &data)
{
    // Creates the Languages folder on the way; opening a file for writing does not create its
    // parent folders.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // A failed ASSERT leaves this helper alone; the calling test is marked as failed but runs on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Builds the smallest file that registers: a name, an id in hexadecimal digits and a Texts section
// that may stay empty.
QByteArray lng(const char *name, const char *id, const char *texts = "")
{
    return QByteArray("[Info]\nLanguageName=") + name + "\nLanguageID=" + id + "\n\n[Texts]\n" + texts;
}

class LanguageTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetLanguages(); }
    // Runs before the temporary folder is removed with the fixture, so no registered language
    // outlives its file.
    void TearDown() override { ResetLanguages(); }
    QTemporaryDir dir;
    QString root() const { return dir.path() + QLatin1Char('/'); }
};

} // namespace

TEST_F(LanguageTest, ParseLanguageIdTakesHexPairs)
{
    // Digits are taken in pairs from the left and an odd last one is dropped: "409" gives 0x40,
    // not 0x409, and "7" gives 0. A pair that is not hexadecimal adds nothing, so "zz09" is 9.
    struct Case
    {
        const char *text;
        int id;
    } cases[] = {{"0409", 0x0409}, {"09", 9},   {"409", 0x40}, {"0C0A", 0x0C0A},
                 {"0c0a", 0x0C0A}, {"zz09", 9}, {"", 0},       {"7", 0}};
    for (const Case &c : cases)
        EXPECT_EQ(ParseLanguageID(QString::fromLatin1(c.text)), c.id) << c.text;
}

TEST_F(LanguageTest, LookupSplitsPiecesAndSortsIdsAsText)
{
    writeFile(root() + "Languages/English.lng", lng("English", "09", "9=nine\n10=ten\n100=One|Two\n2=two\n"));
    ASSERT_TRUE(InitLanguages(dir.path(), 0x0409));
    // The ids are strings in text order, "10" before "100" before "2". A search comparing them as
    // numbers would miss entries in this list.
    EXPECT_EQ(LanguageTextIDs, (QStringList{"10", "100", "2", "9"}));
    EXPECT_EQ(LangText(9), "nine");
    EXPECT_EQ(LangText(10), "ten");
    EXPECT_EQ(LangText(2), "two");
    // The bar between pieces is turned into character 13, which LangTextPart splits at; a piece
    // past the last one is empty.
    EXPECT_EQ(LangText(100), QString("One") + QChar(13) + "Two");
    EXPECT_EQ(LangTextPart(100, 0), "One");
    EXPECT_EQ(LangTextPart(100, 1), "Two");
    EXPECT_EQ(LangTextPart(100, 2), "");
    EXPECT_EQ(LangText(3), "");
}

TEST_F(LanguageTest, LookupFollowsALanguageSwitchAndAnEditedList)
{
    writeFile(root() + "Languages/English.lng", lng("English", "09", "9=nine\n10=ten\n2=two\n"));
    writeFile(root() + "Languages/German.lng", lng("German", "07", "9=neun\n10=zehn\n2=zwei\n"));
    ASSERT_TRUE(InitLanguages(dir.path(), 0x0409));
    const int english = CurrentLanguage;
    const int german = FindLanguageIndex(0x07);
    ASSERT_GE(german, 0);
    // The steps return to ids already asked for in the other language, so a text remembered by id
    // alone would show up as "nine" where "neun" is due.
    struct Step
    {
        int language;
        int id;
        const char *text;
    } steps[] = {{english, 9, "nine"}, {german, 9, "neun"}, {german, 2, "zwei"},
                 {english, 10, "ten"}, {english, 2, "two"}, {english, 11, ""}};
    for (const Step &s : steps) {
        ActivateLanguage(s.language);
        EXPECT_EQ(LangText(s.id), s.text) << s.language << " " << s.id;
    }
    // An id renamed in place, the list still sorted: the new id is found and the old one no more.
    const qsizetype two = LanguageTextIDs.indexOf(QStringLiteral("2"));
    ASSERT_GE(two, 0);
    // Changes the global list directly, without a call that could announce it. "3" stays between
    // "10" and "9", so the order a lookup relies on still holds.
    LanguageTextIDs[two] = QStringLiteral("3");
    EXPECT_EQ(LangText(3), "two");
    EXPECT_EQ(LangText(2), "");
    EXPECT_EQ(LangText(9), "nine");
    ResetLanguages();
    EXPECT_EQ(LangText(9), "");
}

TEST_F(LanguageTest, ChoosesSettingsThenLocaleThenEnglishThenFirst)
{
    // The rows follow the order of preference: the file from the settings, the locale's full id,
    // its primary language, English, the first file. Locale 0x0C0A has the primary language 0x0A
    // in its low ten bits and so accepts a file with id 0A. A file named in the settings but not
    // found falls through to the locale.
    struct Case
    {
        const char *settings;
        int locale;
        QStringList files; // "file:id"
        const char *expected;
    } cases[] = {
        {"", 0x0C0A, {"a_full:0C0A", "b_primary:0A", "c_en:09"}, "a_full"},
        {"", 0x0C0A, {"b_primary:0A", "c_en:09"}, "b_primary"},
        {"", 0x0C0A, {"a_de:07", "c_en:09"}, "c_en"},
        {"", 0x0C0A, {"a_de:07", "b_fr:0C"}, "a_de"},
        {"", 0x0809, {"a_de:0407", "c_en:0409"}, "c_en"},
        {"b_fr.lng", 0x0407, {"a_de:07", "b_fr:0C"}, "b_fr"},
        {"missing.lng", 0x0407, {"a_de:07", "b_fr:0C"}, "a_de"},
    };
    for (const Case &c : cases) {
        // A new folder for each case keeps the files of earlier cases out of the choice.
        QTemporaryDir d;
        for (const QString &f : c.files) {
            const QStringList p = f.split(':');
            // The buffers behind qPrintable live until the end of this statement, long enough
            // because lng copies the text into its result.
            writeFile(d.path() + "/Languages/" + p[0] + ".lng", lng(qPrintable(p[0]), qPrintable(p[1])));
        }
        ResetLanguages();
        // InitLanguages takes the preferred file from this global, so it has to be set before the
        // call.
        CurrentLanguageFile = QString::fromLatin1(c.settings);
        ASSERT_TRUE(InitLanguages(d.path(), c.locale));
        EXPECT_EQ(Languages[CurrentLanguage].Name, QString::fromLatin1(c.expected)) << c.settings << c.locale;
    }
}

TEST_F(LanguageTest, ProgramFolderFilesOnlyWhenLanguagesFolderIsEmptyOrNamedBySettings)
{
    writeFile(root() + "Languages/English.lng", lng("English", "09"));
    writeFile(root() + "German.lng", lng("Deutsch", "07"));
    writeFile(root() + "Broken.lng", "[Info]\nLanguageID=05\n");
    // The locale asks for German, but the Languages folder holds a file, so German.lng beside it
    // is not even registered.
    ASSERT_TRUE(InitLanguages(dir.path(), 0x0407));
    ASSERT_EQ(Languages.size(), 1u);
    EXPECT_EQ(Languages[0].Name, "English");

    ResetLanguages();
    CurrentLanguageFile = "German.lng";
    ASSERT_TRUE(InitLanguages(dir.path(), 0x0409));
    // Named by the settings, German.lng joins the file from the Languages folder instead of
    // replacing it.
    EXPECT_EQ(Languages.size(), 2u);
    EXPECT_EQ(Languages[CurrentLanguage].Name, "Deutsch");
    // Without a LanguageName the file is refused, and -1 is returned in place of an index.
    EXPECT_EQ(RegisterLanguageFile(root() + "Broken.lng"), -1);
}

TEST_F(LanguageTest, EnglishIsFoundByItsPrimaryLanguage)
{
    // The primary language is the low ten bits of the id: 0x0809 and 0x1009 both leave 0x009,
    // English, while 0x0209 leaves 0x209 and is none. With two English files the one registered
    // first is found.
    struct Case
    {
        QStringList files;   // "file:id"
        const char *english; // "" for none
    } cases[] = {
        {{"a_de:0407", "b_en:0409"}, "b_en"},
        {{"a_uk:0809", "b_us:0409"}, "a_uk"},
        {{"a_en:09"}, "a_en"},
        {{"a_ca:1009"}, "a_ca"},
        {{"a_de:07", "b_fr:0C"}, ""},
        {{"a_x:0209"}, ""},
    };
    for (const Case &c : cases) {
        QTemporaryDir d;
        ResetLanguages();
        for (const QString &f : c.files) {
            const QStringList p = f.split(':');
            writeFile(d.path() + "/" + p[0] + ".lng", lng(qPrintable(p[0]), qPrintable(p[1])));
            ASSERT_GE(RegisterLanguageFile(d.path() + "/" + p[0] + ".lng"), 0) << f.toStdString();
        }
        const int index = EnglishLanguageIndex();
        // The index is tested before it is used, since -1 stands for no English file.
        EXPECT_EQ(index < 0 ? QString() : Languages[index].Name, QString::fromLatin1(c.english))
            << c.files.join(" ").toStdString();
    }
}

TEST_F(LanguageTest, LettersAreTheFirstLettersLineInAnySection)
{
    // The key must be the whole word before the first equals sign, in either case and with spaces
    // around it trimmed: "letters = xyz " counts, while MyLetters and the text of entry 1 do not.
    // Of two such lines the first wins.
    struct Case
    {
        QByteArray text;
        QString letters;
    } cases[] = {
        {"[Info]\nLanguageName=A\nLetters=abc\n[Texts]\n1=x\n", "abc"},
        {"[Info]\nLanguageName=A\n[Texts]\n1=x\nLetters=\xCE\xB1\xCE\xB2\xCE\xB3\n",
         QString::fromUtf8("αβγ")},
        {"\xEF\xBB\xBF[Info]\r\nLanguageName=A\r\nletters = xyz \r\n", "xyz"},
        {"[Info]\nLanguageName=A\nLetters=abc\nLetters=def\n", "abc"},
        {"[Info]\nLanguageName=A\nMyLetters=abc\n1=Letters=def\n", ""},
        {"[Info]\nLanguageName=A\nLetters=\n", ""},
    };
    for (const Case &c : cases) {
        ResetLanguages();
        writeFile(root() + "a.lng", c.text);
        // After the reset the list is empty, so the file just registered gets index 0, which the
        // next check relies on.
        ASSERT_EQ(RegisterLanguageFile(root() + "a.lng"), 0) << c.text.constData();
        EXPECT_EQ(LanguageLetters(0), c.letters) << c.text.constData();
    }
    // An index below or past the list gives an empty text rather than reading outside it.
    EXPECT_EQ(LanguageLetters(-1), "");
    EXPECT_EQ(LanguageLetters(1), "");
    QFile::remove(root() + "a.lng");
    EXPECT_EQ(LanguageLetters(0), "");
}

TEST_F(LanguageTest, ShippedEnglishHasTheLatinLettersAndAFullLocaleId)
{
    const int index = RegisterLanguageFile(qrvltest::sourceDir() + "/resources/languages/English.lng");
    ASSERT_EQ(EnglishLanguageIndex(), index);
    // The shipped file carries the full id 0x0409, so a US English locale finds it by its exact
    // id.
    EXPECT_EQ(Languages[index].ID, 0x0409);
    EXPECT_EQ(LanguageLetters(index), "abcdefghijklmnopqrstuvwxyz");
}

TEST_F(LanguageTest, NoLanguageFileFails)
{
    EXPECT_FALSE(InitLanguages(dir.path(), 0x0409));
    // With no language, -1 stays as the index, and LangText must answer with an empty text instead
    // of using it.
    EXPECT_EQ(CurrentLanguage, -1);
    EXPECT_EQ(LangText(1), "");
}

TEST(IniFile, ParsesKeepsOrderAndRoundTrips)
{
    IniFile ini;
    // Mixes LF and CRLF and adds a signature, a comment and a key in two spellings. The value is
    // split at the first equals sign, so Name holds "a=b", and the later "name" is ignored.
    ini.parse("\xEF\xBB\xBF; comment\n[Options]\r\nTheme = 2\nName=a=b\nname=dup\n\n[Other]\nFlag=1\n");
    EXPECT_EQ(ini.sections(), (QStringList{"Options", "Other"}));
    EXPECT_EQ(ini.keys("options"), (QStringList{"Theme", "Name"}));
    EXPECT_EQ(ini.intValue("Options", "theme", 0), 2);
    EXPECT_EQ(ini.value("Options", "Name"), "a=b");
    EXPECT_TRUE(ini.boolValue("Other", "Flag", false));
    EXPECT_EQ(ini.intValue("Other", "Missing", 7), 7);
    ini.setValue("Other", "New", "x");
    ini.removeKey("Options", "Theme");
    IniFile again;
    again.parse(ini.toUtf8());
    // Compares two outputs, not output and input: what counts is that written text reads back to
    // the same content, whatever the layout of the original was.
    EXPECT_EQ(again.toUtf8(), ini.toUtf8());
    EXPECT_EQ(again.keys("Options"), QStringList{"Name"});
    EXPECT_EQ(again.value("Other", "New"), "x");
}

// Every text number the code looks up must have its English wording.
TEST(EnglishLanguageFile, HoldsEveryTextNumberTheCodeUses)
{
    IniFile english;
    ASSERT_TRUE(english.load(qrvltest::sourceDir() + "/resources/languages/English.lng"));
    ASSERT_EQ(english.value("Info", "LanguageName"), "English");
    // Finds literal numbers alone, such as 4215 in LangTextPart(4215, Column); a number held in a
    // variable or computed at run time escapes this check. The word boundary skips names that
    // merely end in LangText.
    const QRegularExpression use(QStringLiteral(R"(\bLangText(?:Part)?\s*\(\s*(\d+)\s*[,)])"));
    QStringList missing;
    // Folders are listed by name, so a new top-level source folder is checked once it is added
    // here.
    for (const char *top : {"app", "db", "items", "mail", "ui", "modules", "controls", "exchange", "reports",
                            "options", "sync", "services", "platform", "program"}) {
        QDirIterator it(qrvltest::sourceDir() + "/" + top, {"*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(f.readAll());
            for (auto m = use.globalMatch(text); m.hasNext();) {
                const QString id = m.next().captured(1);
                if (!english.hasKey("Texts", id))
                    missing << QFileInfo(it.filePath()).fileName() + ":" + id;
            }
        }
    }
    // Gathering the misses first reports them together, as file name and number, instead of
    // stopping at the first.
    EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
}

// A number written twice has one wording that silently wins: each must stand once.
TEST(EnglishLanguageFile, GivesEachTextNumberOneWording)
{
    // Reads the raw lines, because IniFile keeps the first of two equal keys and would hide the
    // duplicate. Sections are not told apart, so a number counts wherever it begins a line.
    QFile f(qrvltest::sourceDir() + "/resources/languages/English.lng");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QSet<QString> seen;
    QStringList doubled;
    const QRegularExpression entry(QStringLiteral(R"(^(\d+)=)"));
    for (const QByteArray &line : f.readAll().split('\n')) {
        const auto m = entry.match(QString::fromUtf8(line));
        if (!m.hasMatch())
            continue;
        // Has to look before the insert below, or each number would count as its own duplicate.
        if (seen.contains(m.captured(1)))
            doubled << m.captured(1);
        seen.insert(m.captured(1));
    }
    EXPECT_TRUE(doubled.isEmpty()) << doubled.join(", ").toStdString();
}
