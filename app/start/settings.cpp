/*
 * Loads the program's settings from the ini file into global variables and writes them back,
 * guided by a table of rows that give section, key, type, default and optional hooks. ReadSettings
 * migrates or opens the file, may start a waiting installer, then walks the catalogue through
 * readRow and each row's afterRead hook. WriteSettings walks the same table through writeRow on a
 * copy of the parsed file. It does nothing until a read has succeeded, so an aborted start cannot
 * overwrite the user's file. The functions in settingrules handle the rows that a plain type
 * conversion cannot.
 */
#include "app/start/settings.h"

#include "app/core/ansi.h"
#include "app/core/ini_file.h"
#include "app/core/language.h"
#include "app/core/program_folders.h"
#include "app/start/settings_catalogue.h"
#include "app/utils/digests.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cmath>
#include <limits>

// Set by ReadSettings and ResetSettings before the rows are read, because several module rules
// choose their defaults by it.
bool SettingsFileIsNew = false;
QStringList DeleteOnStartupList;
TModuleFlags ModuleEnabled;
TModuleInts ModuleOrder;
// The rank of each module in navigation, derived from ModuleOrder in readModulesOrder; -1 for a
// module that has no rank.
TModuleInts ModuleRank;
TModuleFlags PrivateHiddenInModule;
QMap<int, QString> ShortCutList;

// These hooks may stay unset: screen metrics then take the defaults of TScreenMetrics, the desktop
// counts as light, and a pending installer is not started.
std::function<TScreenMetrics()> ScreenMetricsProvider;
std::function<bool()> DesktopDarkModeQuery;
std::function<bool(const QString &installer)> StartPendingInstaller;
QString LanguageSearchFolder;

namespace {

// The parsed file, kept from reading to shut-down so that sections and keys the program does not
// know (or only reads) survive every write.
IniFile settingsIni;
// The settings were copied from the older product's folder at this start.
bool migratedFromOlderProduct = false;

TScreenMetrics screenMetrics()
{
    return ScreenMetricsProvider ? ScreenMetricsProvider() : TScreenMetrics();
}

// Thrown out of the catalogue walk when the language texts cannot be loaded.
struct NoLanguageFile
{
};

template <class T> T &var(const TSettingRow &row)
{
    // The cast is unchecked, so the row's type must agree with the real type of the variable it
    // points to.
    return *static_cast<T *>(row.variable);
}

QString rowKey(const TSettingRow &row)
{
    const QString key = QString::fromLatin1(row.key);
    // A pre-release build uses a key of its own for marked rows, "OpenFileBeta" beside "OpenFile",
    // so the two builds do not overwrite each other's value.
    return (row.flags & sfBetaKey) && BetaBuild() ? key + QStringLiteral("Beta") : key;
}

QString olderProductFolder()
{
    // The older product's folder lies beside DataFolder, under the same parent.
    QDir dir(DataFolder);
    dir.cdUp();
    return dir.absolutePath() + QStringLiteral("/Quorvantelix/");
}

} // namespace

// Value forms shared with the catalogue rules.

bool ParseSettingInt(const QString &text, int *value)
{
    // Accepts decimal, "$" and "0x" forms with one optional sign: "$FF" gives 255 and "-$10" gives
    // -16. The sign is taken off first, because the hexadecimal prefix follows it.
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    bool ok = false;
    qint64 v = 0;
    if (t.startsWith(QLatin1Char('$')))
        v = t.mid(1).toUInt(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toUInt(&ok, 16);
    else
        v = t.toInt(&ok, 10);
    // The Qt conversions accept leading blanks and a sign of their own, so "--5" or "- 5" would
    // pass without this test. On failure *value keeps what it held.
    if (!ok || t.isEmpty() || t[0].isSpace() || t[0] == QLatin1Char('+') || t[0] == QLatin1Char('-'))
        return false;
    // Hexadecimal texts above 0x7FFFFFFF stand for the negative numbers of the same bits.
    const int result = static_cast<int>(static_cast<quint32>(v));
    *value = negative ? -result : result;
    return true;
}

int SettingInt(const QString &text, int def)
{
    int v = 0;
    return ParseSettingInt(text, &v) ? v : def;
}

QString FlagSetText(const TModuleFlags &flags)
{
    // The digits of the set modules are strung together: modules 0, 2 and 5 give "025".
    QString out;
    for (int i = 0; i < ModuleCount; ++i)
        if (flags[i])
            out += QString::number(i);
    return out;
}

TModuleFlags FlagSetFromText(const QString &text)
{
    TModuleFlags flags{};
    // The order of the digits and any other characters do not matter. The form needs one-digit
    // module numbers: with a module 10, the text "10" would also switch on modules 0 and 1.
    for (int i = 0; i < ModuleCount; ++i)
        flags[i] = text.contains(QString::number(i));
    return flags;
}

QString IntListText(const TModuleInts &values)
{
    QStringList parts;
    for (int v : values)
        parts << QString::number(v);
    return parts.join(QLatin1Char(','));
}

QString CommaText(const QStringList &items)
{
    QStringList parts;
    for (const QString &item : items) {
        // An empty item is written as "" in quotes, which keeps a list of one empty item apart
        // from an empty list.
        bool quote = item.isEmpty();
        for (QChar c : item)
            quote = quote || c <= QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char('"');
        if (quote) {
            QString inner = item;
            // Quotes inside an item are doubled, so a"b is stored as "a""b".
            inner.replace(QLatin1String("\""), QLatin1String("\"\""));
            parts << QLatin1Char('"') + inner + QLatin1Char('"');
        } else {
            parts << item;
        }
    }
    return parts.join(QLatin1Char(','));
}

QStringList CommaTextToList(const QString &text)
{
    // Reverses CommaText. An empty text is an empty list, while "a," gives two items, the second
    // one empty. Blanks in an unquoted item are kept as part of it.
    QStringList items;
    if (text.isEmpty())
        return items;
    qsizetype i = 0;
    while (true) {
        QString item;
        if (i < text.size() && text[i] == QLatin1Char('"')) {
            ++i;
            while (i < text.size()) {
                if (text[i] == QLatin1Char('"')) {
                    // A doubled quote stands for one quote in the item; a single one ends it.
                    if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
            // Whatever stands between the closing quote and the next comma is dropped.
            while (i < text.size() && text[i] != QLatin1Char(','))
                ++i;
        } else {
            const qsizetype comma = text.indexOf(QLatin1Char(','), i);
            const qsizetype end = comma < 0 ? text.size() : comma;
            item = text.mid(i, end - i);
            i = end;
        }
        items << item;
        // Tested before stepping over the comma, so that a comma at the very end still leads to
        // one more, empty item.
        if (i >= text.size())
            break;
        ++i; // the comma
    }
    return items;
}

void SortUnique(QStringList &list)
{
    // The sort is stable, so of items that differ only in case the one listed first stays first
    // and survives the removal below: "b", "A", "a" becomes "A", "b".
    std::stable_sort(list.begin(), list.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    // Runs from the end so that a removal does not shift the items still to be compared.
    for (qsizetype i = list.size() - 1; i > 0; --i)
        if (list[i].compare(list[i - 1], Qt::CaseInsensitive) == 0)
            list.removeAt(i);
}

QString LocaleFloatText(double value)
{
    // The decimal sign is that of the user's locale: 52.5 becomes "52,5" where a comma is used.
    // Group separators are left out.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

double LocaleFloatFromText(const QString &text, double def)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    bool ok = false;
    const double v = locale.toDouble(text.trimmed(), &ok);
    return ok ? v : def;
}

QStringList ReadIniList(const IniFile &ini, const QString &section)
{
    QStringList list;
    // Keys are numbered from 1, and the first missing or empty value ends the list: with keys 1, 2
    // and 4 only two items are read.
    for (int i = 1;; ++i) {
        const QString value = ini.value(section, QString::number(i));
        if (value.isEmpty())
            break;
        list << value;
    }
    return list;
}

void WriteIniList(IniFile &ini, const QString &section, const QStringList &list, int maxCount)
{
    // Without clearing, a list that became shorter would leave its old higher numbers behind, and
    // ReadIniList would read on into them.
    ini.clearSection(section);
    const qsizetype count = std::min<qsizetype>(maxCount, list.size());
    for (qsizetype i = 0; i < count; ++i)
        ini.setValue(section, QString::number(i + 1), list[i]);
}

QString SettingDefault(const TSettingRow &row)
{
    // A computed default wins over the fixed text. Either way the default is a text, which readRow
    // converts just as it does a stored value.
    return row.computedDefault ? row.computedDefault() : QString::fromUtf8(row.def);
}

namespace {

int listLimit(const TSettingRow &row)
{
    // For list rows the default field holds the largest number of items to write, not a value;
    // "all" means no limit. A text that is no number gives 0.
    return qstrcmp(row.def, "all") == 0 ? std::numeric_limits<int>::max() : QByteArray(row.def).toInt();
}

void readShortCuts(const IniFile &ini, const QString &section)
{
    ShortCutList.clear();
    for (const QString &key : ini.keys(section)) {
        bool ok = false;
        const int command = key.toInt(&ok);
        // Keys that are not numbers, such as "Enabled", are no shortcuts and are passed over.
        if (ok)
            ShortCutList.insert(command, ini.value(section, key));
    }
    // A command with no stored value, or an empty one, gets the code from the table, so commands
    // new to an existing file start with their default.
    for (const TShortcutRow &r : ShortcutTable())
        if (r.command != 0 && ShortCutList.value(r.command).isEmpty())
            ShortCutList.insert(r.command, QString::number(r.defaultCode));
}

void writeShortCuts(IniFile &ini, const QString &section)
{
    ini.clearSection(section);
    for (const TShortcutRow &r : ShortcutTable())
        if (r.command != 0)
            ini.setValue(section, QString::number(r.command), ShortCutList.value(r.command));
    // The clearing above also removed this switch, so it has to be written again here.
    ini.setBool(section, QStringLiteral("Enabled"), Settings::ShortCuts.Enabled);
}

void readRow(const IniFile &ini, const QString &section, const TSettingRow &row)
{
    // A custom reader replaces everything below, including the handling of defaults.
    if (row.customRead) {
        row.customRead(ini, section, row);
        return;
    }
    const QString key = rowKey(row);
    const bool present = ini.hasKey(section, key);
    QString raw = ini.value(section, key);
    const QString def = SettingDefault(row);
    // An absent key takes the default. A key that is present but empty does so only with
    // sfEmptyIsDefault; otherwise an empty text is a valid value.
    if (!present || ((row.flags & sfEmptyIsDefault) && raw.isEmpty()))
        raw = def;
    switch (row.type) {
    case TSettingType::Bool:
        // The default serves twice: for an absent key through raw, and for a stored text that is
        // no number through the second argument.
        var<bool>(row) = SettingInt(raw, SettingInt(def, 0)) != 0;
        break;
    case TSettingType::Int:
    case TSettingType::Colour:
        var<int>(row) = SettingInt(raw, SettingInt(def, 0));
        break;
    case TSettingType::Day:
        var<TDateTime>(row) = SettingInt(raw, SettingInt(def, 0));
        break;
    case TSettingType::Minutes:
        // Stored as whole minutes but held as a fraction of a day: 90 becomes 90 / 1440 = 0.0625.
        var<TDateTime>(row) = SettingInt(raw, SettingInt(def, 0)) / qrvl::MinutesPerDay;
        break;
    case TSettingType::Text:
        var<QString>(row) = raw;
        break;
    case TSettingType::Float: {
        bool ok = false;
        // Read with a decimal point in any locale, unlike LocaleFloat below.
        const double v = raw.trimmed().toDouble(&ok);
        var<double>(row) = ok ? v : def.toDouble();
        break;
    }
    case TSettingType::LocaleFloat:
        var<double>(row) = LocaleFloatFromText(raw, def.toDouble());
        break;
    case TSettingType::CommaList:
        var<QStringList>(row) = CommaTextToList(raw);
        if (row.flags & sfSortedUnique)
            SortUnique(var<QStringList>(row));
        break;
    case TSettingType::IntList: {
        const QStringList parts = raw.split(QLatin1Char(','));
        // Each module gets a value: missing or unreadable items become 0, and surplus ones are
        // ignored.
        for (int i = 0; i < ModuleCount; ++i)
            var<TModuleInts>(row)[i] = i < parts.size() ? SettingInt(parts[i], 0) : 0;
        break;
    }
    case TSettingType::FlagSet:
        var<TModuleFlags>(row) = FlagSetFromText(raw);
        break;
    case TSettingType::Int64: {
        bool ok = false;
        const qint64 v = raw.trimmed().toLongLong(&ok);
        var<qint64>(row) = ok ? v : def.toLongLong();
        break;
    }
    case TSettingType::Rect:
        // A rectangle has four keys of its own, so raw is not used. ReadIniRect looks in
        // settingsIni, not in the ini passed here, which is why rows are read from settingsIni.
        var<QRect>(row) = ReadIniRect(section, key, row.defWidth, row.defHeight);
        break;
    case TSettingType::List:
        var<QStringList>(row) = ReadIniList(ini, section);
        if (row.flags & sfSortedUnique)
            SortUnique(var<QStringList>(row));
        break;
    case TSettingType::Cipher:
        var<QString>(row) = DecipherSetting(raw, row.flags & sfEightBit);
        break;
    case TSettingType::CipherLogin: {
        const QString pair = DecipherSetting(raw, row.flags & sfEightBit);
        TStoredLogin &login = var<TStoredLogin>(row);
        // Split at the first bar, so the password may contain bars: "ann|x|y" gives the user name
        // "ann" and the password "x|y". With no bar the whole text is the user name.
        const qsizetype bar = pair.indexOf(QLatin1Char('|'));
        login.UserName = bar < 0 ? pair : pair.left(bar);
        login.Password = bar < 0 ? QString() : pair.mid(bar + 1);
        break;
    }
    case TSettingType::ShortCuts:
        readShortCuts(ini, section);
        break;
    }
}

void writeRow(IniFile &ini, const QString &section, const TSettingRow &row)
{
    // Leaves whatever the ini already holds under this key. This test and the next come before
    // customWrite, so the flags win over a custom writer.
    if (row.flags & sfReadOnly)
        return;
    const QString key = rowKey(row);
    if (row.flags & sfDeletedOnWrite) {
        ini.removeKey(section, key);
        return;
    }
    if (row.customWrite) {
        row.customWrite(ini, section, row);
        return;
    }
    switch (row.type) {
    case TSettingType::Bool:
        ini.setBool(section, key, var<bool>(row));
        break;
    case TSettingType::Int:
    case TSettingType::Colour:
        ini.setInt(section, key, var<int>(row));
        break;
    case TSettingType::Day:
        // Only the day is stored; a time of day in the variable is cut off.
        ini.setInt(section, key, static_cast<int>(std::trunc(var<TDateTime>(row))));
        break;
    case TSettingType::Minutes:
        // Rounded rather than cut, because a fraction of a day may come back as 89.9999 minutes
        // and would then lose a minute.
        ini.setInt(section, key, static_cast<int>(std::nearbyint(var<TDateTime>(row) * qrvl::MinutesPerDay)));
        break;
    case TSettingType::Text: {
        const QString &text = var<QString>(row);
        // A text equal to the default is stored as empty. It reads back as the default, and so
        // follows it if the default changes later.
        const bool asDefault = (row.flags & sfEmptyIsDefault) && text == SettingDefault(row);
        ini.setValue(section, key, asDefault ? QString() : text);
        break;
    }
    case TSettingType::Float:
        // 17 significant digits bring back exactly the same double.
        ini.setValue(section, key, QString::number(var<double>(row), 'g', 17));
        break;
    case TSettingType::LocaleFloat:
        ini.setValue(section, key, LocaleFloatText(var<double>(row)));
        break;
    case TSettingType::CommaList: {
        // Works on a copy, so writing does not reorder the list in memory.
        QStringList list = var<QStringList>(row);
        if (row.flags & sfSortedUnique)
            SortUnique(list);
        ini.setValue(section, key, CommaText(list));
        break;
    }
    case TSettingType::IntList:
        ini.setValue(section, key, IntListText(var<TModuleInts>(row)));
        break;
    case TSettingType::FlagSet:
        ini.setValue(section, key, FlagSetText(var<TModuleFlags>(row)));
        break;
    case TSettingType::Int64:
        ini.setValue(section, key, QString::number(var<qint64>(row)));
        break;
    case TSettingType::Rect: {
        const QRect &r = var<QRect>(row);
        // The four suffixes must match those in ReadIniRect.
        ini.setInt(section, key + QStringLiteral("Left"), r.left());
        ini.setInt(section, key + QStringLiteral("Top"), r.top());
        ini.setInt(section, key + QStringLiteral("Width"), r.width());
        ini.setInt(section, key + QStringLiteral("Height"), r.height());
        break;
    }
    case TSettingType::List: {
        if ((row.flags & sfRecentFiles) && Settings::Security.ClearFilesHistory)
            break;
        QStringList list = var<QStringList>(row);
        if (row.flags & sfSortedUnique)
            SortUnique(list);
        WriteIniList(ini, section, list, listLimit(row));
        break;
    }
    case TSettingType::Cipher:
        ini.setValue(section, key, EncipherSetting(var<QString>(row), row.flags & sfEightBit));
        break;
    case TSettingType::CipherLogin: {
        const TStoredLogin &login = var<TStoredLogin>(row);
        // With both parts empty the key is left empty; otherwise the lone bar would be enciphered
        // and stored as if it were a login.
        const bool empty = login.UserName.isEmpty() && login.Password.isEmpty();
        ini.setValue(section, key,
                     empty ? QString()
                           : EncipherSetting(login.UserName + QLatin1Char('|') + login.Password,
                                             row.flags & sfEightBit));
        break;
    }
    case TSettingType::ShortCuts:
        writeShortCuts(ini, section);
        break;
    }
}

QString rowSection(const TSettingRow &row, const QString &layoutSection)
{
    // Rows without a section belong to the window layout, which is kept separately for each
    // desktop size.
    return row.section ? QString::fromLatin1(row.section) : layoutSection;
}

// Step 1 of reading: a per-user install without settings takes over those of the older product.
void migrateFromOlderProduct()
{
    // This must run before ReadSettings tests for the file, so that migrated settings do not count
    // as a first start. The flag tells prefixMigratedOpenFile that the copy succeeded.
    migratedFromOlderProduct = false;
    if (PortableMode || QFileInfo::exists(IniFileName))
        return;
    const QString older = olderProductFolder() + QStringLiteral("QRVL.ini");
    if (QFileInfo::exists(older))
        migratedFromOlderProduct = QFile::copy(older, IniFileName);
}

} // namespace

QString LayoutSectionName()
{
    // A desktop of 1920 by 1080 gives "MainForm 1920x1080", so a change of screen brings back the
    // layout last used at that size.
    const QSize desktop = screenMetrics().desktop;
    return QStringLiteral("MainForm %1x%2").arg(desktop.width()).arg(desktop.height());
}

QRect ReadIniRect(const QString &section, const QString &prefix, int width, int height)
{
    // Without a stored position the default size is centred on the primary screen: 800 by 600 on
    // 1920 by 1080 gives left 560 and top 240. A size larger than the screen starts at 0, so the
    // top left corner stays visible.
    const QSize primary = screenMetrics().primary;
    const int left = SettingInt(settingsIni.value(section, prefix + QStringLiteral("Left")),
                                std::max(0, (primary.width() - width) / 2));
    const int top = SettingInt(settingsIni.value(section, prefix + QStringLiteral("Top")),
                               std::max(0, (primary.height() - height) / 2));
    const int w = SettingInt(settingsIni.value(section, prefix + QStringLiteral("Width")), width);
    const int h = SettingInt(settingsIni.value(section, prefix + QStringLiteral("Height")), height);
    return QRect(left, top, w, h);
}

bool UseDarkTheme()
{
    const int theme = Settings::Options.Theme;
    // Theme 1 is dark and 2 follows the desktop; any other value is light.
    return theme == 1 || (theme == 2 && DesktopDarkModeQuery && DesktopDarkModeQuery());
}

int LocaleFirstDayOfWeek()
{
    // Qt counts Monday as 1 and Sunday as 7; the result runs from 0 for Monday to 6 for Sunday.
    return static_cast<int>(QLocale().firstDayOfWeek()) - static_cast<int>(Qt::Monday);
}

void ResetSettings()
{
    // With an empty ini every row falls back to its default. WriteSettings does nothing after this
    // until ReadSettings succeeds again.
    settingsIni.clear();
    SettingsLoaded = false;
    SettingsFileIsNew = true; // the defaults are those of a first start
    const QString layout = LayoutSectionName();
    for (const TSettingRow &row : SettingsCatalogue()) {
        // Reading this row from the empty ini would clear CurrentLanguageFile and could throw
        // NoLanguageFile, which is not caught here.
        if (row.customRead == settingrules::readLanguageFile)
            continue; // the language stays as it is
        readRow(settingsIni, rowSection(row, layout), row);
        if (row.afterRead)
            row.afterRead(settingsIni);
    }
}

TSettingsReadResult ReadSettings()
{
    SettingsLoaded = false;
    migrateFromOlderProduct();
    SettingsFileIsNew = !QFileInfo::exists(IniFileName);
    settingsIni.load(IniFileName);

    if (settingsIni.boolValue(QStringLiteral("Update"), QStringLiteral("Install"), false)) {
        // The mark is cleared and saved before the installer starts, so an installer that fails is
        // not tried again at each start. If it does not start, loading simply goes on.
        settingsIni.setBool(QStringLiteral("Update"), QStringLiteral("Install"), false);
        settingsIni.save(IniFileName, IniFile::Form::Signed);
        const QString installer = TempFolder + QStringLiteral("qrvl_install.exe");
        if (QFileInfo::exists(installer) && StartPendingInstaller && StartPendingInstaller(installer))
            return TSettingsReadResult::InstallerStarted;
    }

    const QString layout = LayoutSectionName();
    try {
        for (const TSettingRow &row : SettingsCatalogue()) {
            // Each hook runs straight after its own row, so the order of the catalogue matters: a
            // hook that uses other settings, such as the theme or the language texts, needs their
            // rows to come earlier.
            readRow(settingsIni, rowSection(row, layout), row);
            if (row.afterRead)
                row.afterRead(settingsIni);
        }
    } catch (const NoLanguageFile &) {
        return TSettingsReadResult::NoLanguageFile;
    }
    SettingsLoaded = true;
    return TSettingsReadResult::Loaded;
}

void WriteSettings()
{
    if (!SettingsLoaded)
        return;
    // The changes go to a copy. If saving fails, settingsIni still matches what was last read or
    // written, and it takes over the copy only at the end.
    IniFile ini = settingsIni;
    // Release and pre-release builds each keep their last database under a key of their own;
    // rewriting [Files] must not forget the other build's.
    const QString files = QStringLiteral("Files");
    const QString otherOpenFile = BetaBuild() ? QStringLiteral("OpenFile") : QStringLiteral("OpenFileBeta");
    // Presence is noted apart from the value, so an empty entry is kept and an absent one is not
    // created.
    const bool keepOther = ini.hasKey(files, otherOpenFile);
    const QString other = ini.value(files, otherOpenFile);
    ini.clearSection(files);
    const QString layout = LayoutSectionName();
    for (const TSettingRow &row : SettingsCatalogue())
        writeRow(ini, rowSection(row, layout), row);
    if (keepOther)
        ini.setValue(files, otherOpenFile, other);
    QString error;
    if (!ini.save(IniFileName, IniFile::Form::Signed, &error))
        throw ESettingsWriteError(
            QStringLiteral("The settings could not be saved to %1: %2").arg(IniFileName, error));
    settingsIni = ini;
}

namespace settingrules {

void readLanguageFile(const IniFile &ini, const QString &section, const TSettingRow &row)
{
    // The language must be loaded at this point of the walk, because later rules use LangText and
    // the current language.
    CurrentLanguageFile = ini.value(section, QString::fromLatin1(row.key));
    if (!InitLanguages(LanguageSearchFolder))
        throw NoLanguageFile();
}

// Only the file name is kept: the language files move with the program.
void writeLanguageFile(IniFile &ini, const QString &section, const TSettingRow &row)
{
    ini.setValue(section, QString::fromLatin1(row.key), QFileInfo(CurrentLanguageFile).fileName());
}

namespace {

const char *const moduleNames[ModuleCount] = {"Today",    "Calendar", "ToDo",      "Notes",
                                              "Contacts", "Mail",     "Passwords", "Trash"};

QString rawValue(const IniFile &ini, const QString &section, const TSettingRow &row)
{
    return ini.hasKey(section, QString::fromLatin1(row.key))
               ? ini.value(section, QString::fromLatin1(row.key))
               : SettingDefault(row);
}

QStringList intListItems(const IniFile &ini, const QString &section, const TSettingRow &row)
{
    return ini.value(section, QString::fromLatin1(row.key)).split(QLatin1Char(','));
}

// The i-th number of an IntList text; false when there is no such item or it is no number.
bool listItem(const QStringList &items, int i, int *value)
{
    return i < items.size() && ParseSettingInt(items[i], value);
}

} // namespace

// A module is enabled unless its name occurs in the text (a case-sensitive substring test).
void readDisabledViewModes(const IniFile &ini, const QString &section, const TSettingRow &row)
{
    const QString text = rawValue(ini, section, row);
    // "Mail,Trash" switches off modules 5 and 7. An empty text leaves all of them on.
    for (int i = 0; i < ModuleCount; ++i)
        ModuleEnabled[i] = !text.contains(QLatin1String(moduleNames[i]));
}

void writeDisabledViewModes(IniFile &ini, const QString &section, const TSettingRow &row)
{
    QStringList names;
    for (int i = 0; i < ModuleCount; ++i)
        if (!ModuleEnabled[i])
            names << QLatin1String(moduleNames[i]);
    ini.setValue(section, QString::fromLatin1(row.key), names.join(QLatin1Char(',')));
}

// Character i is the module shown at position i; a missing or foreign character keeps module i.
// The navigation ranks follow that order with the Today module left out.
void readModulesOrder(const IniFile &ini, const QString &section, const TSettingRow &row)
{
    const QString text = rawValue(ini, section, row);
    for (int i = 0; i < ModuleCount; ++i) {
        const char16_t c = i < text.size() ? text[i].unicode() : u' ';
        // The text is not required to be a permutation: a repeated digit puts one module at two
        // positions and may leave another out.
        ModuleOrder[i] = c >= u'0' && c < u'0' + ModuleCount ? c - u'0' : i;
    }
    ModuleRank.fill(-1);
    bool todaySkipped = false;
    int rank = 0;
    // "2013" gives module 2 rank 0, skips Today, then gives module 1 rank 1 and module 3 rank 2.
    for (int module : ModuleOrder) {
        if (module == 0 && !todaySkipped) {
            todaySkipped = true;
            continue;
        }
        // A repeated module keeps its first rank, yet the repeat still uses up a number, so ranks
        // stay in step with the positions shown.
        if (ModuleRank[module] < 0)
            ModuleRank[module] = rank;
        ++rank;
    }
}

void writeModulesOrder(IniFile &ini, const QString &section, const TSettingRow &row)
{
    QString text;
    for (int module : ModuleOrder)
        text += QString::number(module);
    ini.setValue(section, QString::fromLatin1(row.key), text);
}

// A fresh settings file shows the side pane (and its calendar) in every module but Today.
void readShowSubForm(const IniFile &ini, const QString &section, const TSettingRow &row)
{
    const QString text = ini.value(section, QString::fromLatin1(row.key));
    auto &flags = *static_cast<TModuleFlags *>(row.variable);
    // On a first start the text plays no part for modules above 0; later only the digits in it
    // count.
    for (int i = 0; i < ModuleCount; ++i)
        flags[i] = (SettingsFileIsNew && i > 0) || text.contains(QString::number(i));
}

void readSubFormCalendarIsFirst(const IniFile &ini, const QString &section, const TSettingRow &row)
{
    const QString text = ini.value(section, QString::fromLatin1(row.key));
    auto &flags = *static_cast<TModuleFlags *>(row.variable);
    for (int i = 0; i < ModuleCount; ++i)
        flags[i] = !SettingsFileIsNew && text.contains(QString::number(i));
}

// A width of 0 (or none) takes Today's width, and Today's own defaults to 200.
void readShowSubWidth(const IniFile &ini, const QString &section, const TSettingRow &row)
{
    const QStringList items = intListItems(ini, section, row);
    auto &widths = *static_cast<TModuleInts *>(row.variable);
    for (int i = 0; i < ModuleCount; ++i) {
        int w = 0;
        if (SettingsFileIsNew)
            w = 200;
        else if (!listItem(items, i, &w))
            w = 0;
        // Goes upwards from module 0, so widths[0] is settled before others borrow it: "250,0,180"
        // gives 250, 250, 180 and then 250 for the rest.
        if (w == 0)
            w = i == 0 ? 200 : widths[0];
        widths[i] = w;
    }
}

void readSubCalHeight(const IniFile &ini, const QString &section, const TSettingRow &row)
{
    const QStringList items = intListItems(ini, section, row);
    auto &heights = *static_cast<TModuleInts *>(row.variable);
    for (int i = 0; i < ModuleCount; ++i) {
        // Unlike the widths, a stored 0 is kept here; only a missing or unreadable item becomes
        // 300.
        int h = 300;
        if (SettingsFileIsNew || !listItem(items, i, &h))
            h = 300;
        heights[i] = h;
    }
}

// -1 stands for an automatic row count and is kept; other counts are at least 1.
void readSubCalRowsNumber(const IniFile &ini, const QString &section, const TSettingRow &row)
{
    const QStringList items = intListItems(ini, section, row);
    auto &rows = *static_cast<TModuleInts *>(row.variable);
    for (int i = 0; i < ModuleCount; ++i) {
        int n = 1;
        if (SettingsFileIsNew || i >= items.size())
            n = 1;
        else if (items[i].trimmed() == QLatin1String("-1"))
            n = -1;
        else if (!ParseSettingInt(items[i], &n) || n < 1)
            n = 1;
        rows[i] = n;
    }
}

void prefixMigratedOpenFile(const IniFile &)
{
    QString &file = Settings::Files.OpenFile;
    // A bare file name was relative to the older product's folder and would not be found from
    // here. A name with either kind of slash already carries a path and is left alone.
    if (migratedFromOlderProduct && !file.isEmpty() && !file.contains(QLatin1Char('/')) &&
        !file.contains(QLatin1Char('\\')))
        file = olderProductFolder() + file;
}

namespace {

// The grid colours of the light and dark look are swapped to match the look in use.
void swapColour(int &colour, int light, int dark)
{
    // Only the standard colour of the other look is replaced, so a colour the user chose stays.
    // The theme must already have been read.
    if (colour == dark && !UseDarkTheme())
        colour = light;
    else if (colour == light && UseDarkTheme())
        colour = dark;
}

} // namespace

void swapGridLinesColor(const IniFile &)
{
    swapColour(Settings::Options.GridLinesColor, 0xE3E3E3, 0x626262);
}

void swapAlternateLinesColor(const IniFile &)
{
    swapColour(Settings::Options.AlternateLinesColor, 0xFFEEEE, 0x383838);
}

// Older files kept only the Boolean ToDosDueDateMode.
void todayToDosDateMode(const IniFile &)
{
    if (Settings::Today.ToDosDateMode == -1)
        Settings::Today.ToDosDateMode = Settings::Today.ToDosDueDateMode ? 1 : 0;
}

void clampYearViewMonths(const IniFile &)
{
    // Brings values from hand-edited files into range: 0 becomes 1 and 60 becomes 48.
    Settings::Tasks.YearViewMonths = std::clamp(Settings::Tasks.YearViewMonths, 1, 48);
}

// Files from before the history of weather places start it with the one chosen place.
void weatherLocationHistory(const IniFile &)
{
    using Settings::Tasks;
    if (!Settings::TasksWeatherLocHistory.isEmpty())
        return;
    // An empty place, "0" and the interface text 8214 do not count as a chosen place. The
    // comparison needs the language to be loaded.
    const QString place = Tasks.WeatherLocation.trimmed();
    if (place.isEmpty() || place == QLatin1String("0") || place == LangText(8214))
        return;
    // An entry has the form "place=latitude;longitude". The semicolon keeps the numbers apart even
    // where the locale writes a decimal comma.
    Settings::TasksWeatherLocHistory << Tasks.WeatherLocation + QLatin1Char('=') +
                                            LocaleFloatText(Tasks.WeatherWeatherLat) + QLatin1Char(';') +
                                            LocaleFloatText(Tasks.WeatherWeatherLng);
}

void attachmentKeywords(const IniFile &)
{
    // A list the user has emptied also gets these words back at the next read.
    if (Settings::MailAttachmentsKeywords.isEmpty())
        Settings::MailAttachmentsKeywords = {QStringLiteral("file"), QStringLiteral("attach"),
                                             QStringLiteral("CV"), QStringLiteral("application letter")};
}

// Older files kept the locking options in [Security].
void migrateLock(const IniFile &ini)
{
    // A value under the newer key shows that the file has already been converted, and the old
    // options must not override it.
    if (!ini.value(QStringLiteral("Lock"), QStringLiteral("MinModules")).isEmpty())
        return;
    using Settings::Lock;
    using Settings::Security;
    if (Security.MinimizeLock)
        Lock.MinModules = -1;
    if (Security.AutoLockTime > 0) {
        Lock.Interval = Security.AutoLockTime;
        Lock.Modules = -1;
    }
}

// Older files named the online services by folder types above 2.
void migrateBackupFolderType(const IniFile &)
{
    using Settings::Backup;
    if (Backup.FolderType <= 2)
        return;
    // Type 6 becomes service 0, while 3, 4 and 5 become 1, 2 and 3. The folder type is then -1, so
    // running this again changes nothing.
    Backup.OnlineType = Backup.FolderType == 6 ? 0 : Backup.FolderType - 2;
    Backup.FolderType = -1;
}

QString defaultLastDir()
{
    return PortableMode ? DatabaseFolder : QString();
}

QString defaultUpdateChannel()
{
    return BetaBuild() ? QStringLiteral("1") : QStringLiteral("0");
}

QString defaultFontSize()
{
    return screenMetrics().pixelsPerInch <= 96 ? QStringLiteral("10") : QStringLiteral("9");
}

namespace {

// Halves go to the even neighbour.
int scaledToScreen(int designPixels)
{
    // At 144 pixels per inch, 100 becomes 150, and 155 gives 232.5, which rounds to 232.
    return static_cast<int>(std::nearbyint(designPixels * screenMetrics().pixelsPerInch / 96.0));
}

} // namespace

QString defaultMailZoomScale()
{
    return QString::number(scaledToScreen(100));
}

QString defaultCannRespTopHeight()
{
    return QString::number(scaledToScreen(155));
}

QString defaultFirstDay()
{
    return QString::number(LocaleFirstDayOfWeek());
}

QString defaultToday()
{
    // The day number as a text, in the whole-day form that rows of type Day store.
    return QString::number(static_cast<int>(qrvl::DateToDateTime(QDate::currentDate())));
}

// The letter bars of contacts and passwords start with the interface language's letters.
QString defaultLettersLangs()
{
    // The check keeps a negative index out of Languages when no language is chosen.
    return CurrentLanguage >= 0 ? QString::number(Languages[CurrentLanguage].ID) : QString();
}

} // namespace settingrules

namespace {

// What the cipher writes: upper-case hexadecimal digits, two a byte. Older files kept the
// backup-service tokens in clear; such a value is taken as it stands and enciphered at the next
// write.
bool isCipherText(const QString &text)
{
    // One character outside these digits, a lower-case letter included, makes the text count as
    // clear. The length must be even because each byte takes two digits.
    for (QChar c : text)
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) &&
            !(c >= QLatin1Char('A') && c <= QLatin1Char('F')))
            return false;
    return text.size() % 2 == 0;
}

} // namespace

QString EncipherSetting(const QString &plain, bool eightBit)
{
    // An empty value stays empty in the file rather than becoming cipher text, so readers can
    // still recognise it as unset.
    if (plain.isEmpty())
        return QString();
    // DecipherSetting must be given the same eightBit value, since the two forms go through
    // different ciphers; the 8-bit one first converts the text with ToAnsi.
    return eightBit ? QString::fromLatin1(EncipherText(ToAnsi(plain))) : EncipherUnicodeText(plain);
}

QString DecipherSetting(const QString &stored, bool eightBit)
{
    // The empty text is tested for separately because isCipherText accepts it.
    if (stored.isEmpty() || !isCipherText(stored))
        return stored;
    return eightBit ? FromAnsi(DecipherText(stored.toLatin1())) : DecipherUnicodeText(stored);
}
