#pragma once

// The catalogue of the settings file: one row per key (or per list section), in the order the
// keys are read and written. The reader and writer in settings.cpp walk it; keys with a rule of
// their own carry the rule's functions in their row.

#include <span>

class IniFile;
class QString;

enum class TSettingType : unsigned char {
    Bool,        // bool: "1"/"0"; any integer other than 0 is true
    Int,         // int: decimal, also "$" or "0x" hexadecimal
    Colour,      // int: 0x00BBGGRR, clNone or clDefault
    Day,         // TDateTime: whole day number
    Minutes,     // TDateTime: time of day, stored as minutes since midnight
    Text,        // QString, unchanged
    Float,       // double, in the C locale
    LocaleFloat, // double, with the user's decimal separator
    CommaList,   // QStringList as comma text
    IntList,     // TModuleInts: "200,300"
    FlagSet,     // TModuleFlags: indexes of the true entries, "035"
    Int64,       // qint64 as decimal text
    Rect,        // QRect: Prefix+"Left"/"Top"/"Width"/"Height"
    List,        // QStringList: a section of keys "1", "2" ...
    Cipher,      // QString, enciphered
    CipherLogin, // TStoredLogin: user name "|" password, enciphered
    ShortCuts,   // ShortCutList: the whole [ShortCuts] section
};

enum TSettingFlag : unsigned {
    sfReadOnly = 1,        // never written: the file keeps what it holds
    sfDeletedOnWrite = 2,  // read, then removed from the file at every write
    sfSortedUnique = 4,    // list kept sorted (case-insensitively) without duplicates
    sfEightBit = 8,        // the single-byte form of the cipher
    sfEmptyIsDefault = 16, // an empty value reads as the default, the default is written empty
    sfRecentFiles = 32,    // the recent-files list: not written while Security/ClearFilesHistory
    sfBetaKey = 64,        // the key gets "Beta" appended in a pre-release build
};

struct TSettingRow
{
    const char *section; // nullptr: the window-layout section of the current desktop size
    const char *key;     // Rect: the key prefix; List and ShortCuts: unused
    TSettingType type;
    void *variable;   // of the C++ type of `type`; the row makers in the catalogue pair them
    const char *def;  // the default as stored; List: most items written ("all": no limit)
    int defWidth = 0; // Rect: default size
    int defHeight = 0;
    unsigned flags = 0;
    QString (*computedDefault)() = nullptr; // replaces def when set
    // Replaces reading or writing by the type, for keys whose stored form differs from the variable.
    void (*customRead)(const IniFile &ini, const QString &section, const TSettingRow &row) = nullptr;
    void (*customWrite)(IniFile &ini, const QString &section, const TSettingRow &row) = nullptr;
    // A rule that needs this value and those read before it.
    void (*afterRead)(const IniFile &ini) = nullptr;
};

std::span<const TSettingRow> SettingsCatalogue();
// The default of a row in its stored form.
QString SettingDefault(const TSettingRow &row);

// Value forms shared by the reader, the writer and the rules (settings.cpp).
bool ParseSettingInt(const QString &text, int *value);
QString LocaleFloatText(double value);

// The rules of single keys (settings.cpp), named in the catalogue rows.
namespace settingrules {
void readLanguageFile(const IniFile &ini, const QString &section, const TSettingRow &row);
void writeLanguageFile(IniFile &ini, const QString &section, const TSettingRow &row);
void readDisabledViewModes(const IniFile &ini, const QString &section, const TSettingRow &row);
void writeDisabledViewModes(IniFile &ini, const QString &section, const TSettingRow &row);
void readModulesOrder(const IniFile &ini, const QString &section, const TSettingRow &row);
void writeModulesOrder(IniFile &ini, const QString &section, const TSettingRow &row);
void readShowSubForm(const IniFile &ini, const QString &section, const TSettingRow &row);
void readSubFormCalendarIsFirst(const IniFile &ini, const QString &section, const TSettingRow &row);
void readShowSubWidth(const IniFile &ini, const QString &section, const TSettingRow &row);
void readSubCalHeight(const IniFile &ini, const QString &section, const TSettingRow &row);
void readSubCalRowsNumber(const IniFile &ini, const QString &section, const TSettingRow &row);
void prefixMigratedOpenFile(const IniFile &ini);
void swapGridLinesColor(const IniFile &ini);
void swapAlternateLinesColor(const IniFile &ini);
void todayToDosDateMode(const IniFile &ini);
void clampYearViewMonths(const IniFile &ini);
void weatherLocationHistory(const IniFile &ini);
void attachmentKeywords(const IniFile &ini);
void migrateLock(const IniFile &ini);
void migrateBackupFolderType(const IniFile &ini);
QString defaultLastDir();
QString defaultUpdateChannel();
QString defaultFontSize();
QString defaultMailZoomScale();
QString defaultCannRespTopHeight();
QString defaultFirstDay();
QString defaultToday();
QString defaultLettersLangs();
} // namespace settingrules
