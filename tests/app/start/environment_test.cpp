#include "app/start/environment.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/date_texts.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

class ModuleQueriesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ModuleEnabled.fill(true);
        PrivateHiddenInModule.fill(false);
    }
    void TearDown() override { ResetSettings(); }
};

TEST_F(ModuleQueriesTest, ItemKindsFollowTheirModule)
{
    ModuleEnabled[1] = false; // calendar
    EXPECT_FALSE(IsItemTypeEnabled(itTask));
    EXPECT_FALSE(IsItemTypeEnabled(itCalendar));
    EXPECT_TRUE(IsItemTypeEnabled(itToDo));
    ModuleEnabled.fill(false);
    EXPECT_TRUE(IsItemTypeEnabled(itAttachment)); // belongs to no module
    EXPECT_EQ(ModuleOfItemType(TItemType(18)), NoModule);
    EXPECT_FALSE(IsItemTypeEnabled(itMailIdentity));
}

TEST_F(ModuleQueriesTest, ModuleOfEveryItemKind)
{
    const int expected[ItemTypeCount] = {4, 4, 3, 1, 2, NoModule, 3, 5, 5, 5, 6, 6, 3, 2, 5, 5, 3, 1};
    for (int type = 0; type < ItemTypeCount; ++type)
        EXPECT_EQ(ModuleOfItemType(TItemType(type)), expected[type]) << type;
}

TEST_F(ModuleQueriesTest, MenuMasks)
{
    ModuleEnabled.fill(false);
    ModuleEnabled[5] = true; // mail
    const struct
    {
        int mask;
        bool enabled;
    } cases[] = {
        {100, true},                          // below 256: belongs to no module
        {255, true},                          //
        {512, false},                         // calendar only
        {1 << 13, true},                      // mail
        {(1 << 9) | (1 << 13), true},         // calendar or mail
        {(1 << 9) | (1 << 10) | 0x1F, false}, // low bits do not count
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsModuleMaskEnabled(c.mask), c.enabled) << c.mask;
    ModuleEnabled[1] = true;
    EXPECT_TRUE(IsModuleMaskEnabled(512));
}

TEST_F(ModuleQueriesTest, PrivateItemsLeaveMailAndTrashOut)
{
    EXPECT_TRUE(PrivateShownEverywhere());
    EXPECT_FALSE(PrivateHiddenEverywhere());
    for (int module : {0, 1, 2, 3, 4, 6})
        PrivateHiddenInModule[module] = true;
    EXPECT_TRUE(PrivateHiddenEverywhere()); // mail (5) and trash (7) still show them
    EXPECT_FALSE(PrivateShownEverywhere());
    PrivateHiddenInModule[3] = false;
    EXPECT_FALSE(PrivateHiddenEverywhere());
    EXPECT_FALSE(PrivateShownEverywhere());
    PrivateHiddenInModule.fill(false);
    PrivateHiddenInModule[5] = true;
    EXPECT_TRUE(PrivateShownEverywhere());
    EXPECT_TRUE(PrivateHiddenForType(itMessage));
    EXPECT_FALSE(PrivateHiddenForType(itAttachment));
    EXPECT_FALSE(PrivateHiddenForType(itContact));
}

TEST(DateTimeFormats, BuiltFromTheChosenFormats)
{
    const struct
    {
        QString shortDate, time;
        QString format, mask, withoutYear, dayMonth;
        QChar separator;
        QString timeFormat, shortTime;
    } cases[] = {
        {"dd.MM.yy", "HH:mm:ss", "dd.MM.yyyy", "90\\.90\\.0099;; ", "dd.MM.", "dd.MM", u'.', "HH:mm",
         "HH:mm"},
        {"M/d/yyyy", "h:mm:ss tt", "M/d/yyyy", "90\\/90\\/0099;; ", "M/d/", "M/d", u'/', "h:mm tt",
         "h:mm AMPM"},
        {"yyyy-MM-dd", "H:mm:s", "yyyy-MM-dd", "0099\\-90\\-90;; ", "-MM-dd", "MM-dd", u'-', "H:mm", "H:mm"},
        {"dd' 'MM' 'yy", "HH:mm", "ddMMyyyy", "90900099;; ", "ddMM", "ddMM", u'/', "HH:mm", "HH:mm"},
        {"dd MMM yyyy", "HH:mm", "dd MMM yyyy", "", "dd MMM ", "dd MMM ", u'/', "HH:mm", "HH:mm"},
        {"ddd dd MMM yy", "HH:mm", "ddd dd MMM yyyy", "", "ddd dd MMM ", "ddd dd MMM ", u'/', "HH:mm",
         "HH:mm"},
    };
    for (const auto &c : cases) {
        const TDateTimeFormats f =
            BuildDateTimeFormatsFrom(TDateTimeFormats(), false, c.shortDate, c.time,
                                     QStringLiteral("dd/MM/yyyy"), QStringLiteral("HH:mm"));
        const std::string what = c.shortDate.toStdString();
        EXPECT_EQ(f.ShortDateFormat, c.format) << what;
        EXPECT_EQ(f.DateEditMask, c.mask) << what;
        EXPECT_EQ(f.DateFormatWithoutYear, c.withoutYear) << what;
        EXPECT_EQ(f.DayMonthFormat, c.dayMonth) << what;
        EXPECT_EQ(f.DateSeparator, c.separator) << what;
        EXPECT_EQ(f.TimeFormat, c.timeFormat) << what;
        EXPECT_EQ(f.ShortTimeFormat, c.shortTime) << what;
        EXPECT_EQ(f.LongTimeFormat, c.shortTime) << what;
    }
}

TEST(DateTimeFormats, SystemFormatsWinOverTheChosenOnes)
{
    TDateTimeFormats current;
    current.TimeAMString.clear();
    current.LongDateFormat = QStringLiteral("d/MMMM/yyyy");
    const TDateTimeFormats f =
        BuildDateTimeFormatsFrom(current, true, QStringLiteral("yyyy-MM-dd"), QStringLiteral("HH:mm:ss"),
                                 QStringLiteral("d.M.yy"), QStringLiteral("h:mm:ss tt"));
    EXPECT_EQ(f.ShortDateFormat, QStringLiteral("d.M.yyyy"));
    EXPECT_EQ(f.ShortTimeFormat, QStringLiteral("h:mm AMPM"));
    EXPECT_EQ(f.LongDateFormat, QStringLiteral("d.MMMM.yyyy")); // a numeric short date turns "/" to "."
    EXPECT_EQ(f.TimeAMString, QStringLiteral("AM"));

    // Nothing chosen: the locale's; the locale gives no date format: the current one stays.
    const TDateTimeFormats g =
        BuildDateTimeFormatsFrom(current, false, QString(), QString(), QString(), QStringLiteral("HH:mm"));
    EXPECT_EQ(g.ShortDateFormat, QStringLiteral("MM/dd/yyyy"));
}

TEST(DateTimeFormats, StartUpGivesTheDisplayFormatsTimesWithoutSeconds)
{
    const TDisplayFormats saved = DisplayFormats;
    Settings::Formats.UseSystem = false;
    Settings::Formats.Time = QStringLiteral("HH:mm:ss");
    Settings::Tasks.FirstDay = 6;
    BuildDateTimeFormats();
    EXPECT_EQ(DisplayFormats.TimeFormat, QStringLiteral("HH:mm"));
    EXPECT_EQ(DisplayFormats.ShortTimeFormat, QStringLiteral("HH:mm"));
    EXPECT_EQ(ProgramShortTimeFormat(), QStringLiteral("HH:mm")) << "what the planners draw times with";
    EXPECT_FALSE(DisplayFormats.UseSystem);
    EXPECT_EQ(DisplayFormats.FirstDay, 6);
    DisplayFormats = saved;
    ResetSettings();
    BuildDateTimeFormats();
    DisplayFormats = saved;
}

class AutorunTest : public ::testing::Test
{
protected:
    void TearDown() override { QFile::remove(AutorunEntryPath()); }
};

TEST_F(AutorunTest, EntryTurnsOnAndOff)
{
    ASSERT_TRUE(AutorunEntryPath().startsWith(
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)));
    EXPECT_FALSE(AutorunIsOn());
    EXPECT_TRUE(AutorunChangeable());
    EXPECT_TRUE(SetAutorun(true));
    EXPECT_TRUE(AutorunIsOn());
    EXPECT_TRUE(SetAutorun(false));
    EXPECT_FALSE(AutorunIsOn());
    EXPECT_FALSE(QFileInfo::exists(AutorunEntryPath()));
}

TEST_F(AutorunTest, DesktopSwitchesTheEntryOff)
{
    ASSERT_TRUE(SetAutorun(true));
    for (const char *line : {"Hidden=true\n", "X-GNOME-Autostart-enabled=false\n"}) {
        QFile file(AutorunEntryPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(AutorunDesktopEntry(QStringLiteral("/opt/q"))
                       .toUtf8()
                       .replace("X-GNOME-Autostart-enabled=true\n", ""));
        file.write(line);
        file.close();
        EXPECT_FALSE(AutorunIsOn()) << line;
    }
}

TEST_F(AutorunTest, ProgramPathIsQuotedForTheExecKey)
{
    const struct
    {
        const char *path;
        const char *exec;
    } cases[] = {
        {"/usr/bin/qrvl", R"(Exec=/usr/bin/qrvl /autorun)"},
        {"/home/a b/Mail 100%/qrvl", R"(Exec="/home/a b/Mail 100%%/qrvl" /autorun)"},
        {"/opt/$HOME/`x`/\"q\"", R"(Exec="/opt/\\$HOME/\\`x\\`/\\"q\\"" /autorun)"},
        {"/opt/back\\slash", R"(Exec="/opt/back\\\\slash" /autorun)"},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(
            AutorunDesktopEntry(QString::fromUtf8(c.path)).contains(QString::fromUtf8(c.exec) + u'\n'))
            << c.path << "\n"
            << AutorunDesktopEntry(QString::fromUtf8(c.path)).toStdString();
}

TEST(ComputerName, ShortCapitalFirstLabel)
{
    const QString name = LocalComputerName();
    EXPECT_LE(name.size(), 15);
    EXPECT_FALSE(name.contains(u'.'));
    EXPECT_EQ(name, name.toUpper());
}

TEST(LanguageTest, RussianByPrimaryLanguage)
{
    ResetLanguages();
    EXPECT_FALSE(IsRussianLanguage()); // nothing loaded
    Languages.push_back({QStringLiteral("Russian"), 0x0419, QString(), QString(), QString()});
    Languages.push_back({QStringLiteral("German"), 0x0407, QString(), QString(), QString()});
    CurrentLanguage = 0;
    EXPECT_TRUE(IsRussianLanguage());
    CurrentLanguage = 1;
    EXPECT_FALSE(IsRussianLanguage());
    ResetLanguages();
}

TEST(TagListTest, ChangesSetTheFlagOnlyWhenTheListChanges)
{
    TagColorsModified = false;
    TagColorList.Clear();
    TagColorsModified = false;
    TagColorList.SetValue(QStringLiteral("a=b"), QStringLiteral("255"));
    EXPECT_TRUE(TagColorsModified);
    EXPECT_EQ(TagColorList.Value(QStringLiteral("A=B")), QStringLiteral("255"));
    EXPECT_EQ(TagColorList.Lines(), QStringList{QStringLiteral("a=b\001255")});

    TagColorsModified = false;
    TagColorList.SetValue(QStringLiteral("a=b"), QStringLiteral("255"));
    TagColorList.SetValue(QStringLiteral("other"), QString());
    EXPECT_FALSE(TagColorsModified);
    EXPECT_FALSE(TagShortcutsModified);

    TagColorList.SetValue(QStringLiteral("a=b"), QString());
    EXPECT_TRUE(TagColorsModified);
    EXPECT_TRUE(TagColorList.Lines().isEmpty());

    TagShortcutsModified = false;
    TagShortcutList.SetValue(QStringLiteral("work"), QStringLiteral("16433"));
    EXPECT_TRUE(TagShortcutsModified);
    TagShortcutList.Clear();
}

} // namespace
