/*
 * Checks that the settings survive the way from the global variables to the ini file and back, and
 * that keys with special rules are clamped, converted or dropped as expected. The fixture points
 * the global folders, the language folder and the screen metrics at values of its own before each
 * test. Most tests follow one pattern: write an ini file, call ReadSettings(), look at the
 * variables, call WriteSettings() and look at the file. Since the settings are global,
 * ResetSettings() has to come between two reads, or values left in memory could pass for values
 * read. Writing has an effect only after a successful read.
 */
#include "app/start/settings.h"

#include "app/core/ini_file.h"
#include "app/core/language.h"
#include "app/core/program_folders.h"
#include "app/start/settings_catalogue.h"

#include "tests/common/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <csignal>
#include <set>
#include <cmath>
#include <sys/resource.h>

using namespace Settings;

namespace {

// A missing file and an empty one both give an empty array; tests that care about the difference
// ask QFileInfo::exists().
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folders and replaces any earlier content, so nothing of a previous case
// remains in the file. A failed ASSERT leaves only this helper, not the calling test.
void writeAll(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Rows without a section belong to the main window, whose real section name carries the desktop
// size, as in "MainForm 1920x1080"; the plain name keeps the row names independent of it. Rows
// without a key cover a whole section and get "*".
QString rowName(const TSettingRow &row)
{
    const QString section = row.section ? QString::fromLatin1(row.section) : QStringLiteral("MainForm");
    return section + QLatin1Char('/') + QString::fromLatin1(row.key ? row.key : "*");
}

// The cast is unchecked: T must be the type that belongs to row.type, as the switches below pair
// them.
template <class T> T &var(const TSettingRow &row)
{
    return *static_cast<T *>(row.variable);
}

// The value of a row's variable as text, for comparing before and after a round trip.
QString describe(const TSettingRow &row)
{
    // The file stores only the name of the language file while the variable holds a full path
    // after reading, so only the name can be compared.
    if (row.variable == &CurrentLanguageFile)
        return QFileInfo(CurrentLanguageFile).fileName();
    switch (row.type) {
    case TSettingType::Bool:
        return var<bool>(row) ? "true" : "false";
    case TSettingType::Int:
    case TSettingType::Colour:
        return QString::number(var<int>(row));
    case TSettingType::Day:
    case TSettingType::Minutes:
    case TSettingType::Float:
    case TSettingType::LocaleFloat:
        // 17 significant digits tell any two doubles apart, so the loss of a single bit in the
        // round trip shows up.
        return QString::number(row.type == TSettingType::Day || row.type == TSettingType::Minutes
                                   ? var<TDateTime>(row)
                                   : var<double>(row),
                               'g', 17);
    case TSettingType::Text:
    case TSettingType::Cipher:
        return "[" + var<QString>(row) + "]";
    case TSettingType::CommaList:
    case TSettingType::List:
        // The brackets keep the borders of the entries visible: {"a,b"} gives [a,b], but {"a",
        // "b"} gives [a][b].
        return "[" + var<QStringList>(row).join("][") + "]";
    case TSettingType::IntList: {
        QStringList parts;
        for (int v : var<TModuleInts>(row))
            parts << QString::number(v);
        return parts.join(',');
    }
    case TSettingType::FlagSet: {
        QString s;
        for (bool b : var<TModuleFlags>(row))
            s += b ? '1' : '0';
        return s;
    }
    case TSettingType::Int64:
        return QString::number(var<qint64>(row));
    case TSettingType::Rect: {
        const QRect r = var<QRect>(row);
        return QString("%1,%2 %3x%4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
    }
    case TSettingType::CipherLogin:
        return var<TStoredLogin>(row).UserName + "|" + var<TStoredLogin>(row).Password;
    case TSettingType::ShortCuts: {
        QStringList parts;
        for (auto it = ShortCutList.cbegin(); it != ShortCutList.cend(); ++it)
            parts << QString::number(it.key()) + "=" + it.value();
        return parts.join(' ');
    }
    }
    return QString();
}

// Gives a row's variable a value unlike its default that its rules keep unchanged.
void assignDistinct(const TSettingRow &row, int i)
{
    // The row index i goes into most values, so neighbouring rows of one type differ and a value
    // that lands under the wrong key is noticed.
    const QString name = rowName(row);
    if (row.variable == &CurrentLanguageFile) {
        // The folder does not exist on purpose: only "Second.lng" is stored, and reading has to
        // find it in LanguageSearchFolder.
        CurrentLanguageFile = QStringLiteral("/elsewhere/Second.lng");
        return;
    }
    if (name == "Update/Install" || name == "Security/ClearFilesHistory")
        return; // they change what is read or written; tested on their own
    if (row.variable == &ModuleOrder) {
        // The order is stored as a string with one digit per module, so the general list values
        // such as 333 would not fit.
        ModuleOrder = {0, 7, 6, 5, 4, 3, 2, 1};
        return;
    }
    // Rows whose range would not keep 1000 + i. YearViewMonths, for one, is limited to 1 to 48, so
    // 1000 would come back as 48, while 30 stays.
    const std::map<QString, int> ints = {{"Tasks/YearViewMonths", 30},
                                         {"Today/ToDosDateMode", 2},
                                         {"Backup/FolderType", 2},
                                         {"Backup/OnlineType", 3}};
    switch (row.type) {
    case TSettingType::Bool:
        var<bool>(row) = !var<bool>(row);
        break;
    case TSettingType::Int:
    case TSettingType::Colour:
        var<int>(row) = ints.count(name) ? ints.at(name) : 1000 + i;
        break;
    case TSettingType::Day:
        var<TDateTime>(row) = 45000 + i;
        break;
    case TSettingType::Minutes:
        // Times are fractions of a day but are stored as whole minutes: row 0 gets 300 / 1440,
        // which is 05:00, and each further row one minute more.
        var<TDateTime>(row) = (300 + i) / 1440.0;
        break;
    case TSettingType::Float:
        // One third has no finite decimal form, so it survives only if enough digits are written.
        var<double>(row) = 1.0 / 3.0 + i;
        break;
    case TSettingType::LocaleFloat:
        // 51.125 is exact in binary and short in decimal, so a difference can only come from the
        // locale's way of writing it.
        var<double>(row) = 51.125 + i;
        break;
    case TSettingType::Text:
    case TSettingType::Cipher:
        // Blanks at both ends, a comma, quotes and non-ASCII letters are what a careless ini
        // reader would trim, split or garble.
        var<QString>(row) = QString(" text %1, \"quoted\" äß€ ").arg(i);
        break;
    case TSettingType::CommaList:
        // The second entry contains the separator and quotes, so it must be quoted on writing to
        // stay one entry.
        var<QStringList>(row) = {QString("alpha %1").arg(i), "beta,\"x\"", "gamma"};
        break;
    case TSettingType::List:
        // An equals sign inside the value checks that a line is split at the first one only.
        var<QStringList>(row) = {QString("first %1").arg(i), "second = 2"};
        break;
    case TSettingType::IntList:
        var<TModuleInts>(row) = {-1, 2, 3, 4, 5, 6, 7, 8};
        // Only SubCalRowsNumber keeps a negative entry as it is; the other lists get 333 in its
        // place.
        if (name != "MainForm/SubCalRowsNumber")
            var<TModuleInts>(row)[0] = 333;
        break;
    case TSettingType::FlagSet:
        var<TModuleFlags>(row) = {false, true, false, false, true, true, false, true};
        break;
    case TSettingType::Int64:
        // Too large for 32 bits, so a conversion through int would change it.
        var<qint64>(row) = 1234567890123LL + i;
        break;
    case TSettingType::Rect:
        var<QRect>(row) = QRect(10 + i, -20, 300 + i, 200);
        break;
    case TSettingType::CipherLogin:
        // The password contains a "|" to show that this character does not cut a login short.
        var<TStoredLogin>(row) = {QString("user%1").arg(i), "pass|word"};
        break;
    case TSettingType::ShortCuts:
        ShortCutList[100] = "0";
        ShortCutList[101] = QString::number(0x6000 | 'X');
        break;
    }
}

// Rows with one of these flags do not carry a changed variable into the file, so the round trip
// expects their default back.
bool keptOnlyByFile(const TSettingRow &row)
{
    return row.flags & (sfReadOnly | sfDeletedOnWrite);
}

// All state under test is global, so SetUp() builds a complete small installation in a temporary
// folder and TearDown() takes back what would outlive it.
class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Number format and first day of the week come from the default locale; fixing it makes
        // the results independent of the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ResetLanguages();
        // Paths are joined by plain concatenation, so each folder has to end with a slash.
        DataFolder = root() + "Quorvantelix Mail/";
        DatabaseFolder = DataFolder;
        TempFolder = root() + "tmp/";
        QDir().mkpath(DataFolder);
        QDir().mkpath(TempFolder);
        IniFileName = DataFolder + "QRVL.ini";
        PortableMode = false;
        // ReadSettings() fails with NoLanguageFile when it finds no language, so even tests that
        // have nothing to do with languages need this folder.
        LanguageSearchFolder = qrvltest::sourceDir() + "/resources/languages";
        metrics = TScreenMetrics();
        // The metrics are fetched through the fixture at each call, so a test can change them
        // between two reads to play another screen.
        ScreenMetricsProvider = [this] { return metrics; };
        ResetSettings();
    }
    void TearDown() override
    {
        ResetSettings();
        ResetLanguages();
        // The provider captured this fixture, and StartPendingInstaller may refer to local
        // variables of a test; both would point to dead objects in the next test.
        ScreenMetricsProvider = nullptr;
        DesktopDarkModeQuery = nullptr;
        StartPendingInstaller = nullptr;
        LanguageSearchFolder.clear();
        QLocale::setDefault(QLocale::c());
    }
    QString root() const { return dir.path() + "/"; }
    // Does not reset the settings first; a test that reads several files has to do that itself. A
    // failed read marks the test as failed but does not stop it.
    void readFile(const QByteArray &ini)
    {
        writeAll(IniFileName, ini);
        ASSERT_EQ(ReadSettings(), TSettingsReadResult::Loaded);
    }
    // Parses the file anew from disk, so the checks see what was really stored and not what the
    // variables hold.
    IniFile written()
    {
        WriteSettings();
        IniFile ini;
        ini.load(IniFileName);
        return ini;
    }
    static const TSettingRow &row(const QString &name)
    {
        for (const TSettingRow &r : SettingsCatalogue())
            if (rowName(r) == name)
                return r;
        ADD_FAILURE() << "no row " << name.toStdString();
        return SettingsCatalogue()[0];
    }

    QTemporaryDir dir;
    // Left alone, these describe a 1920x1080 desktop, which is why sections named "MainForm
    // 1920x1080" match in the tests below.
    TScreenMetrics metrics;
};

} // namespace

TEST_F(SettingsTest, EveryKeyReadsBackWhatWasWritten)
{
    // A second language, so that the language choice can differ from the default.
    QTemporaryDir languages;
    QFile::copy(LanguageSearchFolder + "/English.lng", languages.path() + "/English.lng");
    writeAll(languages.path() + "/Second.lng", "[Info]\nLanguageName=Second\nLanguageID=07\n[Texts]\n1=x\n");
    LanguageSearchFolder = languages.path();
    // The first read supplies the defaults and also unlocks writing, as WriteSettings() does
    // nothing before it.
    ASSERT_EQ(ReadSettings(), TSettingsReadResult::Loaded);
    const auto rows = SettingsCatalogue();
    // Two rows on one variable or one key would hide each other in the round trip below.
    std::set<void *> variables;
    // Names are compared in lower case, so two keys that differ only in case count as a clash.
    std::set<QString> names;
    for (const TSettingRow &r : rows) {
        EXPECT_TRUE(variables.insert(r.variable).second) << rowName(r).toStdString();
        // Rows without a key stand for whole sections and have no key name that could clash.
        if (r.key) {
            EXPECT_TRUE(names.insert(rowName(r).toLower()).second) << rowName(r).toStdString();
        }
    }
    std::vector<QString> defaults, changed;
    for (const TSettingRow &r : rows)
        defaults.push_back(describe(r));
    for (size_t i = 0; i < rows.size(); ++i)
        assignDistinct(rows[i], static_cast<int>(i));
    // Described only after all rows were assigned, so an assignment that disturbs another row's
    // variable is part of the expected state.
    for (const TSettingRow &r : rows)
        changed.push_back(describe(r));
    WriteSettings();

    // Without the reset the variables would still hold the assigned values, and the comparison
    // would pass even if nothing had been read.
    ResetSettings();
    ASSERT_EQ(ReadSettings(), TSettingsReadResult::Loaded);
    for (size_t i = 0; i < rows.size(); ++i) {
        const QString name = rowName(rows[i]);
        const bool untouched = name == "Update/Install" || name == "Security/ClearFilesHistory";
        if (!untouched && !keptOnlyByFile(rows[i])) {
            // Guards the test itself: a value equal to the default would come back correctly even
            // if the key were never written.
            EXPECT_NE(changed[i], defaults[i]) << name.toStdString() << ": the test value is the default";
        }
        const QString expected = keptOnlyByFile(rows[i]) ? defaults[i] : changed[i];
        EXPECT_EQ(describe(rows[i]), expected) << name.toStdString();
    }
}

TEST_F(SettingsTest, MissingFileGivesDefaultsAndFirstWriteCreatesSignedFile)
{
    // 144 pixels per inch is one and a half times the usual 96, so scaled defaults can be told
    // from unscaled ones, such as the mail zoom of 150.
    metrics.pixelsPerInch = 144;
    metrics.primary = QSize(1920, 1080);
    ASSERT_EQ(ReadSettings(), TSettingsReadResult::Loaded);
    EXPECT_TRUE(SettingsFileIsNew);
    EXPECT_TRUE(SettingsLoaded);
    // The default window of 1300x750 is centred on the primary screen: (1920 - 1300) / 2 = 310 and
    // (1080 - 750) / 2 = 165.
    EXPECT_EQ(MainForm.Window, QRect(310, 165, 1300, 750));
    EXPECT_FALSE(MainForm.Maximized);
    EXPECT_TRUE(MainForm.PreviewMaximized);
    EXPECT_EQ(MainForm.ShowSubForm, (TModuleFlags{false, true, true, true, true, true, true, true}));
    EXPECT_EQ(MainForm.ShowSubFormCalendar, MainForm.ShowSubForm);
    EXPECT_EQ(MainForm.SubFormCalendarIsFirst, TModuleFlags{});
    EXPECT_EQ(MainForm.ShowSubWidth, (TModuleInts{200, 200, 200, 200, 200, 200, 200, 200}));
    EXPECT_EQ(MainForm.SubCalHeight, (TModuleInts{300, 300, 300, 300, 300, 300, 300, 300}));
    EXPECT_EQ(MainForm.SubCalRowsNumber, (TModuleInts{1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(MainForm.FontSize, 9);
    EXPECT_EQ(MainForm.MailZoomScale, 150);
    EXPECT_EQ(MainForm.CannRespTopHeight, 232); // 232.5: halves go to the even neighbour
    // Four column widths share one 64-bit number, 16 bits each with the first in the lowest bits.
    // The LL suffix is needed because shifting a 32-bit int by 32 or 48 is undefined.
    EXPECT_EQ(MainForm.MailThreadsColumns, 200 + (220LL << 16) + (100LL << 32) + (164LL << 48));
    EXPECT_EQ(Options.Theme, 2);
    EXPECT_EQ(Options.SpellCheckModules, 0x7FFF);
    EXPECT_EQ(ModuleOrder, (TModuleInts{0, 5, 1, 2, 3, 4, 6, 7}));
    // The rank is the inverse of the order, counted without module 0: module 5 stands second in
    // the order and gets rank 0, module 1 follows with 1, and module 0 itself gets -1.
    EXPECT_EQ(ModuleRank, (TModuleInts{-1, 1, 2, 3, 4, 0, 5, 6}));
    EXPECT_EQ(ModuleEnabled, (TModuleFlags{true, true, true, true, true, true, true, true}));
    // WorkStart is a fraction of a day; 480 minutes are 08:00.
    EXPECT_EQ(Tasks.WorkStart * 1440, 480);
    EXPECT_EQ(Tasks.TableStartDate, qrvl::DateToDateTime(QDate::currentDate()));
    EXPECT_EQ(Tasks.FirstDay, 6); // Sunday in the United States
    // 999 lies outside any latitude and marks a coordinate that is not set.
    EXPECT_EQ(Tasks.WeatherWeatherLat, 999);
    EXPECT_EQ(ToDos.OverdueColor, clDefault);
    EXPECT_EQ(Notes.BackColor, clNone);
    EXPECT_EQ(NotesDefFont.Name, "Calibri");
    EXPECT_EQ(MailDefFont.Size, 12);
    EXPECT_EQ(Contacts.LettersLangs, QString::number(0x0409));
    EXPECT_EQ(Passwords.SpecChars, "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~");
    EXPECT_EQ(Passwords.Excluded, "1Ii0Ool!|^\",.");
    EXPECT_EQ(Mail.LastSaveFormat, ".eml");
    EXPECT_EQ(MailAttachmentsKeywords, (QStringList{"file", "attach", "CV", "application letter"}));
    EXPECT_EQ(PageSetup.PaperWidth, 29700);
    EXPECT_EQ(ShortCutList.value(100), QString::number(0x6000 | 'S'));
    EXPECT_EQ(ShortCutList.value(510), QString::number(0x6000 | 0xBB));
    EXPECT_EQ(ShortCutList.value(706), "0");
    EXPECT_TRUE(ShortCuts.Enabled);
    // Reading alone must not create the file; that is left to the first write.
    EXPECT_FALSE(QFileInfo::exists(IniFileName));

    WriteSettings();
    const QByteArray data = readAll(IniFileName);
    // The file starts with the UTF-8 byte order mark, directly followed by the Update section.
    EXPECT_TRUE(data.startsWith("\xEF\xBB\xBF[Update]\r\nInstall=0\r\n"));
    EXPECT_FALSE(data.contains("\r\n\r\n\r\n"));
    // Equal counts mean that every line feed has its carriage return, so no bare line feed slipped
    // in.
    EXPECT_EQ(data.count('\n'), data.count("\r\n"));
    EXPECT_TRUE(data.contains("\r\n\r\n[Files]\r\n"));
    EXPECT_TRUE(data.contains("[MainForm 1920x1080]\r\n"));
    EXPECT_TRUE(
        data.contains("MailAttachmentsKeywords]\r\n1=file\r\n2=attach\r\n3=CV\r\n4=application letter"));
}

TEST_F(SettingsTest, KeysWithRulesOfTheirOwn)
{
    // Each case gives a file to read, then a step that checks or changes the variables, then a
    // check of the file written from them. A null function skips its step; without afterWrite
    // nothing is written at all.
    struct Case
    {
        const char *name;
        const char *ini;
        std::function<void()> afterRead;
        std::function<void(const IniFile &)> afterWrite;
    } cases[] = {
        {"year view clamped", "[Tasks]\nYearViewMonths=100\n", [] { EXPECT_EQ(Tasks.YearViewMonths, 48); },
         [](const IniFile &f) { EXPECT_EQ(f.value("Tasks", "YearViewMonths"), "48"); }},
        {"year view at least 1", "[Tasks]\nYearViewMonths=0\n", [] { EXPECT_EQ(Tasks.YearViewMonths, 1); },
         nullptr},
        {"work start as time", "[Tasks]\nWorkStart=510\n",
         [] { EXPECT_EQ(qrvl::TimeOf(Tasks.WorkStart), QTime(8, 30)); },
         [](const IniFile &f) { EXPECT_EQ(f.value("Tasks", "WorkStart"), "510"); }},
        {"older due-date mode", "[Today]\nToDosDueDateMode=1\n", [] { EXPECT_EQ(Today.ToDosDateMode, 1); },
         [](const IniFile &f) {
             // The value is read from the older key, and after writing both keys carry it.
             EXPECT_EQ(f.value("Today", "ToDosDateMode"), "1");
             EXPECT_EQ(f.value("Today", "ToDosDueDateMode"), "1");
         }},
        {"note icon read once", "[Notes]\nShowIcon=0\n", [] { EXPECT_FALSE(Notes.ShowIcon); },
         [](const IniFile &f) { EXPECT_FALSE(f.hasKey("Notes", "ShowIcon")); }},
        {"special characters default written empty", "", nullptr,
         [](const IniFile &f) {
             // The variable holds the full default set of characters, yet the file gets the key
             // with an empty value.
             EXPECT_TRUE(f.hasKey("Passwords", "SpecChars"));
             EXPECT_EQ(f.value("Passwords", "SpecChars"), "");
         }},
        {"disabled modules", "[Options]\nDisabledViewModes=Notes,Trash\n",
         [] {
             // Notes and Trash are the modules with index 3 and 7.
             EXPECT_EQ(ModuleEnabled, (TModuleFlags{true, true, true, false, true, true, true, false}));
         },
         [](const IniFile &f) { EXPECT_EQ(f.value("Options", "DisabledViewModes"), "Notes,Trash"); }},
        {"short module order", "[Options]\nModulesOrder=51\n",
         [] {
             // "51" sets the first two places only. The remaining places take their own index, not
             // the default order, so 5 appears twice and the string is written back as "51234567".
             EXPECT_EQ(ModuleOrder, (TModuleInts{5, 1, 2, 3, 4, 5, 6, 7}));
         },
         [](const IniFile &f) { EXPECT_EQ(f.value("Options", "ModulesOrder"), "51234567"); }},
        {"dark grid colour in the light look", "[Options]\nTheme=0\nGridLinesColor=$626262\n",
         [] { EXPECT_EQ(Options.GridLinesColor, 0xE3E3E3); },
         [](const IniFile &f) {
             // The colour is read in hex with a "$" but written in decimal: 0xE3E3E3 becomes
             // 14935011.
             EXPECT_EQ(f.value("Options", "GridLinesColor"), QString::number(0xE3E3E3));
         }},
        {"light shading in the dark look", "[Options]\nTheme=1\nAlternateLinesColor=$FFEEEE\n",
         [] { EXPECT_EQ(Options.AlternateLinesColor, 0x383838); }, nullptr},
        {"older lock options", "[Security]\nAutoLockTime=15\nMinimizeLock=1\n",
         [] {
             // With no Lock section in the file, the older Security keys fill in: 15 minutes
             // become the interval, and both module masks become -1, which has every bit set. The
             // next case shows that Lock keys, once present, take precedence.
             EXPECT_EQ(Lock.Interval, 15);
             EXPECT_EQ(Lock.Modules, -1);
             EXPECT_EQ(Lock.MinModules, -1);
         },
         [](const IniFile &f) {
             EXPECT_EQ(f.value("Lock", "Interval"), "15");
             EXPECT_EQ(f.value("Lock", "Modules"), "-1");
         }},
        {"lock options win over older ones",
         "[Security]\nAutoLockTime=15\n[Lock]\nMinModules=4\nInterval=3\n",
         [] { EXPECT_EQ(Lock.Interval, 3); }, nullptr},
        {"one shortcut set", "[ShortCuts]\n100=0\n",
         [] {
             // A single stored shortcut must not wipe the others; command 101 keeps its default.
             EXPECT_EQ(ShortCutList.value(100), "0");
             EXPECT_EQ(ShortCutList.value(101), QString::number(0x6000 | 'T'));
         },
         [](const IniFile &f) {
             for (const TShortcutRow &r : ShortcutTable()) {
                 // Rows with command 0 have no key of their own in the file.
                 if (r.command != 0) {
                     EXPECT_TRUE(f.hasKey("ShortCuts", QString::number(r.command))) << r.command;
                 }
             }
             EXPECT_EQ(f.keys("ShortCuts").last(), "Enabled");
         }},
        {"older backup folder type", "[Backup]\nFolderType=6\n",
         [] {
             // Older files use more folder types than the variable keeps: 6 turns into -1 with
             // online type 0, and 4 in the next case gives online type 2.
             EXPECT_EQ(Backup.FolderType, -1);
             EXPECT_EQ(Backup.OnlineType, 0);
         },
         nullptr},
        {"older backup folder type 4", "[Backup]\nFolderType=4\n", [] { EXPECT_EQ(Backup.OnlineType, 2); },
         nullptr},
        {"list with a gap", "[TaskFind]\n1=a\n2=b\n4=d\n",
         [] {
             // Reading a numbered list stops at the first missing number, so after 1 and 2 the
             // absent 3 ends it and "d" is ignored.
             EXPECT_EQ(TaskFind, (QStringList{"a", "b"}));
         },
         [](const IniFile &f) {
             // Writing replaces the whole section, so the leftover key 4 is gone too.
             EXPECT_EQ(f.keys("TaskFind"), (QStringList{"1", "2"}));
         }},
        {"integer forms", "[Mail]\nView=abc\nMarkReadAfter=$10\nAutoSaveAfter=0x10\nThreads= 7\n",
         [] {
             // Text that is no number leaves the default of 3. Both "$10" and "0x10" are hex for
             // 16, and a leading blank is skipped.
             EXPECT_EQ(Mail.View, 3);
             EXPECT_EQ(Mail.MarkReadAfter, 16);
             EXPECT_EQ(Mail.AutoSaveAfter, 16);
             EXPECT_EQ(Mail.Threads, 7);
         },
         nullptr},
        {"bool forms", "[Mail]\nSendImmediately=abc\nPlaySound=2\nShowPreview=0\n",
         [] {
             // Of these three values only 0 switches an option off; unreadable text leaves this
             // one on, and 2 counts as true.
             EXPECT_TRUE(Mail.SendImmediately);
             EXPECT_TRUE(Mail.PlaySound);
             EXPECT_FALSE(Mail.ShowPreview);
         },
         nullptr},
        {"empty text stays empty", "[Mail]\nLastSaveFormat=\n", [] { EXPECT_EQ(Mail.LastSaveFormat, ""); },
         nullptr},
        {"own keywords only", "[MailAttachmentsKeywords]\n1=Anlage\n",
         [] { EXPECT_EQ(MailAttachmentsKeywords, QStringList{"Anlage"}); }, nullptr},
        {"move history limited", "",
         [] { MailMoveFoldersHistory = {"1", "2", "3", "4", "5", "6", "7", "8", "9"}; },
         [](const IniFile &f) { EXPECT_EQ(f.keys("MailMoveFoldersHistory").size(), 6); }},
        {"collapsed accounts unique", "[MailCollapsedAccounts]\n1=Work\n2=home\n3=work\n",
         [] {
             // Names are unique regardless of case, and the first spelling wins: "work" is dropped
             // in favour of "Work". The result is sorted without regard to case.
             EXPECT_EQ(MailCollapsedAccounts, (QStringList{"home", "Work"}));
         },
         nullptr},
        {"side pane widths", "[MainForm 1920x1080]\nShowSubWidth=250,0,180\nSubCalRowsNumber=-1,0,3\n",
         [] {
             // Zero and missing widths take the first width, 250. For the row numbers -1 is a
             // valid entry, while zero and missing ones become 1.
             EXPECT_EQ(MainForm.ShowSubWidth, (TModuleInts{250, 250, 180, 250, 250, 250, 250, 250}));
             EXPECT_EQ(MainForm.SubCalRowsNumber, (TModuleInts{-1, 1, 3, 1, 1, 1, 1, 1}));
             // The section for this desktop exists but lacks the key, so all panes are off; a new
             // file would switch on all but the first.
             EXPECT_EQ(MainForm.ShowSubForm, TModuleFlags{});
         },
         nullptr},
        {"weather place starts the history", "[Tasks]\nWeatherLocation=Berlin\nWeatherWeatherLat=52.5\n",
         [] { EXPECT_EQ(TasksWeatherLocHistory, QStringList{"Berlin=52.5;999"}); }, nullptr},
        {"current location is no place", "[Tasks]\nWeatherLocation=Current location\n",
         [] { EXPECT_TRUE(TasksWeatherLocHistory.isEmpty()); }, nullptr},
        {"recent files limited", "", [] { Files.Recent = {"a", "b", "c", "d", "e", "f", "g"}; },
         [](const IniFile &f) {
             // Seven names go in and five are written, so "f" and "g" are lost.
             EXPECT_EQ(f.value("Files", "5"), "e");
             EXPECT_FALSE(f.hasKey("Files", "6"));
         }},
        {"no file history", "[Security]\nClearFilesHistory=1\n[Files]\n1=a.qrvl\nOpenFile=a.qrvl\n",
         [] { EXPECT_EQ(Files.Recent, QStringList{"a.qrvl"}); },
         [](const IniFile &f) {
             // With the history switched off the numbered entries vanish from the file, while the
             // database to open and the last folder remain.
             EXPECT_FALSE(f.hasKey("Files", "1"));
             EXPECT_EQ(f.value("Files", "OpenFile"), "a.qrvl");
             EXPECT_TRUE(f.hasKey("Files", "LastDir"));
         }},
        {"unknown keys survive", "[Mail]\nIMAPThreadCount=9\nFutureKey=x\n[Elsewhere]\nA=1\n",
         [] { EXPECT_EQ(Mail.IMAPThreadCount, 9); },
         [](const IniFile &f) {
             // Writing updates the loaded file instead of rebuilding it, so keys and sections
             // unknown to the program stay.
             EXPECT_EQ(f.value("Mail", "IMAPThreadCount"), "9");
             EXPECT_EQ(f.value("Mail", "FutureKey"), "x");
             EXPECT_EQ(f.value("Elsewhere", "A"), "1");
         }},
    };
    for (const Case &c : cases) {
        // The checks run inside lambdas, where a failure message alone would not name the case.
        SCOPED_TRACE(c.name);
        // Keys absent from this case's file must start from their defaults and not from the
        // previous case.
        ResetSettings();
        readFile(c.ini);
        if (c.afterRead)
            c.afterRead();
        if (c.afterWrite)
            c.afterWrite(written());
    }
}

TEST_F(SettingsTest, WeatherCoordinatesFollowTheLocale)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_EQ(ReadSettings(), TSettingsReadResult::Loaded);
    Tasks.WeatherWeatherLat = 51.5;
    // German uses a decimal comma, so the file written here holds "51,5".
    EXPECT_EQ(written().value("Tasks", "WeatherWeatherLat"), "51,5");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ResetSettings();
    ASSERT_EQ(ReadSettings(), TSettingsReadResult::Loaded);
    // Under the United States locale "51,5" is no valid number. It must count as not set and give
    // 999, not be read as 515.
    EXPECT_EQ(Tasks.WeatherWeatherLat, 999);
}

TEST_F(SettingsTest, EachDesktopSizeKeepsItsOwnLayout)
{
    ASSERT_EQ(ReadSettings(), TSettingsReadResult::Loaded);
    MainForm.Window = QRect(0, 0, 1000, 700);
    WriteSettings();
    // A different desktop size selects another section. That section does not exist yet, so the
    // default window size applies, while the layout stored for 1920x1080 has to outlive the second
    // write.
    metrics.desktop = QSize(3840, 1080);
    ResetSettings();
    ASSERT_EQ(ReadSettings(), TSettingsReadResult::Loaded);
    EXPECT_EQ(MainForm.Window.size(), QSize(1300, 750));
    MainForm.Window = QRect(2000, 10, 1800, 1000);
    WriteSettings();
    metrics.desktop = QSize(1920, 1080);
    ResetSettings();
    ASSERT_EQ(ReadSettings(), TSettingsReadResult::Loaded);
    EXPECT_EQ(MainForm.Window, QRect(0, 0, 1000, 700));
}

// A write that fails half-way (here: the file size limit, as on a full disk) must leave the
// previous settings file exactly as it was.
TEST_F(SettingsTest, FailedWriteKeepsThePreviousFile)
{
    ASSERT_EQ(ReadSettings(), TSettingsReadResult::Loaded);
    Mail.SoundFile = "before";
    WriteSettings();
    const QByteArray before = readAll(IniFileName);
    // The file must be well above the limit of 1024 bytes set below, or the write would succeed.
    ASSERT_GT(before.size(), 4096);

    Mail.SoundFile = "after";
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Exceeding the file size limit raises SIGXFSZ, which ends the process by default. Ignored, it
    // lets the write fail with an ordinary error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered; the hard limit stays, so the old value can be restored
    // without special rights.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The exception is only noted here, because the limit and the signal handler have to be
    // restored before the test goes on.
    bool thrown = false;
    try {
        WriteSettings();
    } catch (const ESettingsWriteError &) {
        thrown = true;
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(thrown);
    EXPECT_EQ(readAll(IniFileName), before);
    // No half-written temporary file may stay beside the settings file.
    EXPECT_EQ(QDir(DataFolder).entryList(QDir::Files), QStringList{"QRVL.ini"});
    EXPECT_EQ(Mail.SoundFile, "after"); // the settings in memory stay as they are
    // After the failure the next write must work normally and store the value kept in memory.
    WriteSettings();
    ResetSettings();
    ASSERT_EQ(ReadSettings(), TSettingsReadResult::Loaded);
    EXPECT_EQ(Mail.SoundFile, "after");
}

TEST_F(SettingsTest, DamagedFileKeepsWhatCanBeRead)
{
    QByteArray damaged =
        "\xEF\xBB\xBF[Options]\r\nTheme=1\r\nStartModule=\x01\xFF\xFE\r\n[Mail\r\nView=1\r\n";
    // An array, so that sizeof gives the full length; reading the text as a C string would stop at
    // its first zero byte.
    static const char tail[] = "\0\0\0garbage=\xC3";
    damaged += QByteArray(tail, sizeof(tail) - 1); // the literal's own NUL stays out
    readFile(damaged);
    EXPECT_EQ(Options.Theme, 1);
    // The bytes stored for this key form no number, so it falls back to its default.
    EXPECT_EQ(Options.StartModule, 0);
    // "[Mail" lacks its closing bracket and opens no section, so the View=1 below it does not
    // reach the mail settings.
    EXPECT_EQ(Mail.View, 3);
}

TEST_F(SettingsTest, PendingUpdateFlagIsClearedBeforeTheInstallerRuns)
{
    int started = 0;
    StartPendingInstaller = [&](const QString &installer) {
        EXPECT_EQ(installer, TempFolder + "qrvl_install.exe");
        ++started;
        return true;
    };
    readFile("[Update]\nInstall=1\n[Mail]\nView=1\n");
    // The flag alone is not enough: without the installer file in TempFolder it is dropped and the
    // remaining settings are read as usual.
    EXPECT_EQ(started, 0); // no installer waits: a normal start
    EXPECT_FALSE(Update.Install);
    EXPECT_EQ(Mail.View, 1);

    ResetSettings();
    // Written directly and not through readFile(), which insists on the result Loaded.
    writeAll(IniFileName, "[Update]\nInstall=1\n[Mail]\nView=1\n");
    writeAll(TempFolder + "qrvl_install.exe", "installer");
    EXPECT_EQ(ReadSettings(), TSettingsReadResult::InstallerStarted);
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(SettingsLoaded);
    IniFile file;
    file.load(IniFileName);
    // The cleared flag has to be on disk already, since this process will not write the settings
    // any more; otherwise the next start would run the installer again.
    EXPECT_EQ(file.value("Update", "Install"), "0");
    const QByteArray before = readAll(IniFileName);
    // With an installer started the settings count as not loaded, so this write must leave the
    // file untouched.
    WriteSettings();
    EXPECT_EQ(readAll(IniFileName), before);
}

TEST_F(SettingsTest, OlderProductSettingsAreTakenOverOnce)
{
    writeAll(root() + "Quorvantelix/QRVL.ini", "[Files]\nOpenFile=Data.qrvl\n[Mail]\nView=2\n");
    ASSERT_EQ(ReadSettings(), TSettingsReadResult::Loaded);
    EXPECT_FALSE(SettingsFileIsNew);
    EXPECT_EQ(Mail.View, 2);
    // The older file named its database relative to its own folder. The path is completed, because
    // in the new folder the bare name would point elsewhere.
    EXPECT_EQ(Files.OpenFile, root() + "Quorvantelix/Data.qrvl");

    // The first read has already put a file in the new place, without any WriteSettings() here, so
    // this later change to the older file must have no effect.
    writeAll(root() + "Quorvantelix/QRVL.ini", "[Mail]\nView=0\n");
    ResetSettings();
    ASSERT_EQ(ReadSettings(), TSettingsReadResult::Loaded);
    EXPECT_EQ(Mail.View, 2);
    // Only the first read completes the path; the file that was taken over still holds the bare
    // name.
    EXPECT_EQ(Files.OpenFile, "Data.qrvl");

    // A portable program ignores the older product's folder: with its own file removed it starts
    // with new settings, although the older file is still there.
    PortableMode = true;
    QFile::remove(IniFileName);
    ResetSettings();
    ASSERT_EQ(ReadSettings(), TSettingsReadResult::Loaded);
    EXPECT_TRUE(SettingsFileIsNew);
    EXPECT_EQ(Files.LastDir, DatabaseFolder);
}

TEST_F(SettingsTest, LanguageIsLoadedWhileReadingAndStoredByFileName)
{
    readFile("[Options]\nLanguageFile=English.lng\n");
    ASSERT_GE(CurrentLanguage, 0);
    EXPECT_EQ(QFileInfo(CurrentLanguageFile).fileName(), "English.lng");
    // In memory the path is absolute, in the file just the name, so the stored choice still holds
    // when the language folder moves.
    EXPECT_TRUE(QFileInfo(CurrentLanguageFile).isAbsolute());
    EXPECT_EQ(LangText(8214), "Current location");
    EXPECT_EQ(written().value("Options", "LanguageFile"), "English.lng");

    QTemporaryDir empty;
    // A folder without language files makes the read fail as a whole, and the settings stay marked
    // as not loaded.
    LanguageSearchFolder = empty.path();
    ResetSettings();
    EXPECT_EQ(ReadSettings(), TSettingsReadResult::NoLanguageFile);
    EXPECT_FALSE(SettingsLoaded);
}

TEST_F(SettingsTest, NothingIsWrittenBeforeTheSettingsWereRead)
{
    // SetUp() has reset the settings and nothing has read them, so a write here could only store
    // defaults over a user's file.
    WriteSettings();
    EXPECT_FALSE(QFileInfo::exists(IniFileName));
}

TEST(ShortcutTable, CaptionsExistInEnglish)
{
    IniFile english;
    ASSERT_TRUE(english.load(qrvltest::sourceDir() + "/resources/languages/English.lng"));
    // Fixes the size of the table, as a loop over an empty or shortened one would pass unnoticed.
    ASSERT_EQ(ShortcutTable().size(), 90u);
    for (const TShortcutRow &r : ShortcutTable())
        EXPECT_TRUE(english.hasKey("Texts", QString::number(r.textId))) << r.textId;
}

TEST_F(SettingsTest, PreReleaseBuildKeepsItsOwnLastDatabase)
{
    const QString version = ProgramVersionText;
    // A version text with "Beta" makes the program use OpenFileBeta for the last database and sets
    // the update channel.
    ProgramVersionText = "12.5 Beta";
    readFile("[Files]\nOpenFile=release.qrvl\nOpenFileBeta=beta.qrvl\n");
    EXPECT_EQ(Files.OpenFile, "beta.qrvl");
    EXPECT_TRUE(Update.Channel);
    Files.OpenFile = "other.qrvl";
    // Has to happen before the version text is restored, because the version decides which of the
    // two keys receives the name.
    const IniFile f = written();
    ProgramVersionText = version;
    EXPECT_EQ(f.value("Files", "OpenFileBeta"), "other.qrvl");
    EXPECT_EQ(f.value("Files", "OpenFile"), "release.qrvl");
    EXPECT_EQ(f.value("Update", "Channel"), "1");

    ResetSettings();
    ASSERT_EQ(ReadSettings(), TSettingsReadResult::Loaded);
    EXPECT_EQ(Files.OpenFile, "release.qrvl");
    // A release build does not use the key of the pre-release build but must carry it along
    // unchanged.
    EXPECT_EQ(written().value("Files", "OpenFileBeta"), "other.qrvl");
}

TEST_F(SettingsTest, SecretsAreStoredEnciphered)
{
    // The token is readable in this file, so reading has to accept clear text as well as the
    // enciphered form that the write below produces.
    readFile("[Backup]\nGDToken=ya29.clear-token\n");
    EXPECT_EQ(Backup.GDToken, "ya29.clear-token"); // kept in clear by older versions
    Proxy.Password = "Proxy-Secret";
    Backup.ODToken = "od-token-value";
    Backup.ECLogin = {"cloud-user", "Cloud|Secret"};
    Logins.Last = {"SYSDBA", "Server-Secret"};
    WriteSettings();
    const QByteArray file = readAll(IniFileName);
    // User names are on the list too: a login is enciphered as a whole, not just its password.
    for (const char *secret : {"ya29.clear-token", "Proxy-Secret", "od-token-value", "Cloud|Secret",
                               "cloud-user", "Server-Secret", "SYSDBA"})
        EXPECT_FALSE(file.contains(secret)) << secret;

    // Reading back after a reset proves that the values were stored in a form that can be
    // deciphered, and not simply left out.
    ResetSettings();
    ASSERT_EQ(ReadSettings(), TSettingsReadResult::Loaded);
    EXPECT_EQ(Backup.GDToken, "ya29.clear-token");
    EXPECT_EQ(Proxy.Password, "Proxy-Secret");
    EXPECT_EQ(Backup.ECLogin, (TStoredLogin{"cloud-user", "Cloud|Secret"}));
    EXPECT_EQ(Logins.Last, (TStoredLogin{"SYSDBA", "Server-Secret"}));
}
