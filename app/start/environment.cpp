#include "app/start/environment.h"

#include "app/core/datetime_format.h"
#include "app/core/language.h"
#include "app/core/program_folders.h"
#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "platform/desktop/desktop_entry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSysInfo>

TDateTimeFormats DateTimeFormats;

namespace {

// The module of each item kind, in the order of TItemType.
constexpr int ItemTypeModules[ItemTypeCount] = {
    4,        // itContact
    4,        // itContGroup
    3,        // itNote
    1,        // itTask
    2,        // itToDo
    NoModule, // itAttachment
    3,        // itNoteTab
    5,        // itMessage
    5,        // itMailFolder
    5,        // itMailAccount
    6,        // itPassEntry
    6,        // itPassGroup
    3,        // itNoteTree
    2,        // itToDoList
    5,        // itMailIdentity
    5,        // itSMTPServer
    3,        // itAnchor
    1,        // itCalendar
};

// The modules that may hold private items.
constexpr int PrivateModules[] = {0, 1, 2, 3, 4, 6};

// Qt writes the AM/PM marker of a locale's time format as "AP" or "ap".
QString withAmPmMarker(QString format)
{
    format.replace(QLatin1String("AP"), QLatin1String("tt"));
    format.replace(QLatin1String("ap"), QLatin1String("tt"));
    return format;
}

// Normalises a numeric short date format (four-digit year, "M" for months) and builds its mask.
void normaliseNumericDate(QString &format, QString &mask)
{
    QString f;
    QString m;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        switch (c.toLower().unicode()) {
        case '\'':
        case '"': {
            const qsizetype close = format.indexOf(c, i + 1);
            i = close < 0 ? format.size() : close;
            break;
        }
        case 'd':
            if (!f.contains(u'd'))
                m += QLatin1String("90");
            f += u'd';
            break;
        case 'm':
            if (!f.contains(u'M'))
                m += QLatin1String("90");
            f += u'M';
            break;
        case 'y':
            if (!f.contains(u'y')) {
                f += QLatin1String("yyyy");
                m += QLatin1String("0099");
            }
            break;
        default:
            f += c;
            m += u'\\';
            m += c;
        }
    }
    format = f;
    mask = m + QLatin1String(";; ");
}

QString desktopEntryValue(const QString &text, const QString &key)
{
    for (const QString &line : text.split(u'\n')) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0 && line.left(equals).trimmed() == key)
            return line.mid(equals + 1).trimmed();
    }
    return QString();
}

} // namespace

int ModuleOfItemType(TItemType type)
{
    return int(type) < ItemTypeCount ? ItemTypeModules[type] : NoModule;
}

bool IsItemTypeEnabled(TItemType type)
{
    const int module = ModuleOfItemType(type);
    return module == NoModule || ModuleEnabled[module];
}

bool IsModuleMaskEnabled(int mask)
{
    if (mask < 256)
        return true;
    for (int module = 0; module < ModuleCount; ++module)
        if ((mask & (1 << (8 + module))) && ModuleEnabled[module])
            return true;
    return false;
}

bool PrivateShownEverywhere()
{
    for (int module : PrivateModules)
        if (PrivateHiddenInModule[module])
            return false;
    return true;
}

bool PrivateHiddenEverywhere()
{
    for (int module : PrivateModules)
        if (!PrivateHiddenInModule[module])
            return false;
    return true;
}

bool PrivateHiddenForType(TItemType type)
{
    const int module = ModuleOfItemType(type);
    return module != NoModule && PrivateHiddenInModule[module];
}

TDateTimeFormats BuildDateTimeFormatsFrom(const TDateTimeFormats &current, bool useSystem,
                                          const QString &shortDate, const QString &time,
                                          const QString &localeShortDate, const QString &localeTime)
{
    TDateTimeFormats f = current;
    if (useSystem || shortDate.isEmpty()) {
        if (!localeShortDate.isEmpty())
            f.ShortDateFormat = localeShortDate;
    } else {
        f.ShortDateFormat = shortDate;
    }
    if (!f.ShortDateFormat.contains(QLatin1String("MMM")) &&
        !f.ShortDateFormat.contains(QLatin1String("ddd"))) {
        normaliseNumericDate(f.ShortDateFormat, f.DateEditMask);
        f.LongDateFormat.replace(u'/', u'.');
    }
    for (const QChar separator : {u'-', u'.', u'/'})
        if (f.ShortDateFormat.contains(separator)) {
            f.DateSeparator = separator;
            break;
        }
    if (f.TimeAMString.isEmpty())
        f.TimeAMString = QStringLiteral("AM");
    if (f.TimePMString.isEmpty())
        f.TimePMString = QStringLiteral("PM");

    QString timeFormat = useSystem || time.isEmpty() ? localeTime : time;
    const QString separator(f.TimeSeparator);
    if (const qsizetype at = timeFormat.indexOf(separator + QLatin1String("ss")); at >= 0)
        timeFormat.remove(at, 3);
    else if (const qsizetype at1 = timeFormat.indexOf(separator + u's'); at1 >= 0)
        timeFormat.remove(at1, 2);
    f.TimeFormat = timeFormat;
    f.ShortTimeFormat = timeFormat;
    if (const qsizetype at = f.ShortTimeFormat.indexOf(QLatin1String("tt")); at >= 0)
        f.ShortTimeFormat.replace(at, 2, QLatin1String("AMPM"));
    f.LongTimeFormat = f.ShortTimeFormat;

    if (!f.ShortDateFormat.contains(QLatin1String("yyyy")))
        if (const qsizetype at = f.ShortDateFormat.indexOf(QLatin1String("yy")); at >= 0)
            f.ShortDateFormat.insert(at, QLatin1String("yy"));
    f.DateFormatWithoutYear = f.ShortDateFormat;
    if (const qsizetype at = f.DateFormatWithoutYear.indexOf(QLatin1String("yyyy")); at >= 0)
        f.DateFormatWithoutYear.remove(at, 4);
    f.DayMonthFormat = f.DateFormatWithoutYear;
    if (f.DayMonthFormat.startsWith(f.DateSeparator))
        f.DayMonthFormat.remove(0, 1);
    if (f.DayMonthFormat.endsWith(f.DateSeparator))
        f.DayMonthFormat.chop(1);
    return f;
}

void BuildDateTimeFormats()
{
    const QLocale locale = QLocale::system();
    qrvl::TFormatSettings &global = qrvl::GlobalFormatSettings();
    TDateTimeFormats current = DateTimeFormats;
    current.LongDateFormat = locale.dateFormat(QLocale::LongFormat);
    current.TimeSeparator = global.TimeSeparator;
    current.TimeAMString = locale.amText();
    current.TimePMString = locale.pmText();
    DateTimeFormats = BuildDateTimeFormatsFrom(
        current, Settings::Formats.UseSystem, Settings::Formats.ShortDate, Settings::Formats.Time,
        locale.dateFormat(QLocale::ShortFormat), withAmPmMarker(locale.timeFormat(QLocale::ShortFormat)));
    global.ShortDateFormat = DateTimeFormats.ShortDateFormat;
    global.DateSeparator = DateTimeFormats.DateSeparator;
    // What the lists, planners and captions draw with: the times without seconds, the first day
    // of the week and the choice between the system's titles and the program's short dates.
    DisplayFormats.TimeFormat = DateTimeFormats.TimeFormat;
    DisplayFormats.ShortTimeFormat = DateTimeFormats.ShortTimeFormat;
    DisplayFormats.UseSystem = Settings::Formats.UseSystem;
    DisplayFormats.FirstDay = Settings::Tasks.FirstDay;
}

QString AutorunEntryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/quorvantelix-mail.desktop");
}

QString AutorunDesktopEntry(const QString &programPath)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=%1\n"
                          "Exec=%2 /autorun\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(ProgramTitle, DesktopExecArgument(programPath));
}

bool AutorunIsOn()
{
    QFile file(AutorunEntryPath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromUtf8(file.readAll());
    // The desktop's own settings switch an entry off with either key.
    return desktopEntryValue(text, QStringLiteral("Hidden")) != QLatin1String("true") &&
           desktopEntryValue(text, QStringLiteral("X-GNOME-Autostart-enabled")) != QLatin1String("false");
}

bool AutorunChangeable()
{
    QFileInfo folder(QFileInfo(AutorunEntryPath()).path());
    while (!folder.exists() && folder.absoluteFilePath() != folder.absolutePath())
        folder = QFileInfo(folder.absolutePath());
    return folder.isDir() && folder.isWritable();
}

bool SetAutorun(bool on)
{
    const QString path = AutorunEntryPath();
    if (!on) {
        QFile::remove(path);
        return !QFileInfo::exists(path);
    }
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(AutorunDesktopEntry(QCoreApplication::applicationFilePath()).toUtf8());
    return file.commit() && AutorunIsOn();
}

QString LocalComputerName()
{
    return QSysInfo::machineHostName().section(u'.', 0, 0).left(15).toUpper();
}

bool IsRussianLanguage()
{
    constexpr int Russian = 0x19; // the primary language part of a language id
    return CurrentLanguage >= 0 && CurrentLanguage < int(Languages.size()) &&
           (Languages[size_t(CurrentLanguage)].ID & 0x3FF) == Russian;
}

TTagList TagColorList(&TTags::ColorsChanged);
TTagList TagShortcutList(&TTags::ShortcutsChanged);
bool TagColorsModified = false;
bool TagShortcutsModified = false;

void TTags::ColorsChanged()
{
    TagColorsModified = true;
}

void TTags::ShortcutsChanged()
{
    TagShortcutsModified = true;
}

qsizetype TTagList::indexOf(const QString &tag) const
{
    const QString prefix = tag + Separator;
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].startsWith(prefix, Qt::CaseInsensitive))
            return i;
    return -1;
}

QString TTagList::Value(const QString &tag) const
{
    const qsizetype i = indexOf(tag);
    return i < 0 ? QString() : m_lines[i].mid(tag.size() + 1);
}

void TTagList::SetValue(const QString &tag, const QString &value)
{
    const qsizetype i = indexOf(tag);
    const QString line = tag + Separator + value;
    if (value.isEmpty()) {
        if (i < 0)
            return;
        m_lines.removeAt(i);
    } else if (i < 0) {
        m_lines << line;
    } else if (m_lines[i] != line) {
        m_lines[i] = line;
    } else {
        return;
    }
    if (m_onChange)
        m_onChange();
}

void TTagList::Clear()
{
    if (m_lines.isEmpty())
        return;
    m_lines.clear();
    if (m_onChange)
        m_onChange();
}
