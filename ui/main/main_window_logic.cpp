/*
 * Holds the main window's decisions as functions of their arguments, so that the window only has
 * to carry them out. Menu functions share one coding of group indexes, split by MenuPosition and a
 * division by 256. The file name functions work on text, but some also ask the file system whether
 * a name exists. The token functions come in pairs, one writing the stored form and one reading
 * it. CurrentViewMode and LockedModuleSet are the only changeable state kept here.
 */
#include "ui/main/main_window_logic.h"

#include "app/core/program_folders.h"
#include "app/start/environment.h"
#include "app/utils/digests.h"

#include <QDir>
#include <QFileInfo>

#include <openssl/rand.h>

#include <algorithm>
#include <cmath>

namespace {

bool isServerName(const QString &name)
{
    return name.contains(u':');
}

int scaled(int pixels, double scale)
{
    return int(std::lround(pixels * scale));
}

// Marks a refresh token enciphered with the stored-login cipher; a token never starts with it.
const QString EncipheredTokenMarker = QStringLiteral("$LC$");

} // namespace

std::vector<bool> TopMenuVisibility(const std::vector<int> &groupIndexes, int viewMode)
{
    std::vector<bool> visible(groupIndexes.size(), false);
    // One flag for each possible low byte. The module menus are handled first over the whole list,
    // because one that stands after a main menu can still take its place. For {1, 2, 514} and view
    // mode 1, 514 / 256 is 2, so 514 shows and takes position 2; menu 1 shows and menu 2 does not.
    bool taken[256] = {};
    for (size_t i = 0; i < groupIndexes.size(); ++i)
        if (groupIndexes[i] > 255) {
            visible[i] = groupIndexes[i] / 256 == viewMode + 1;
            if (visible[i])
                taken[MenuPosition(groupIndexes[i])] = true;
        }
    for (size_t i = 0; i < groupIndexes.size(); ++i)
        if (groupIndexes[i] <= 255)
            visible[i] = !taken[MenuPosition(groupIndexes[i])];
    return visible;
}

bool ModuleChildVisible(int groupIndex, int viewMode)
{
    return groupIndex <= 255 || groupIndex / 256 == viewMode + 1;
}

TMenuMerge MenuMergeKind(bool hasChildren, bool firstIsSeparator, bool lastIsSeparator, bool mainHasGroup)
{
    if (!hasChildren || !mainHasGroup || !(firstIsSeparator || lastIsSeparator))
        return TMenuMerge::MoveWhole;
    // With separators at both ends the first one decides, so the children are appended.
    return firstIsSeparator ? TMenuMerge::AppendToMain : TMenuMerge::PrependToMain;
}

std::vector<int> SortedMenuOrder(const std::vector<int> &groupIndexes)
{
    std::vector<int> order(groupIndexes.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // Positions 2 and 514 compare equal, since only the low byte counts; a stable sort is needed
    // to keep them in their given order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return MenuPosition(groupIndexes[a]) < MenuPosition(groupIndexes[b]);
    });
    return order;
}

TWindowCaption MainWindowCaption(const QString &databaseName, const QString &userName,
                                 const QString &cloudName)
{
    const QString title = ProgramTitle;
    if (databaseName.isEmpty())
        return {title, title};
    // The cloud name is tested before the server form, so a cloud copy never shows its local path
    // or a user name.
    if (!cloudName.isEmpty())
        return {QStringLiteral("Dropbox:") + cloudName + QStringLiteral(" - ") + title,
                cloudName + QStringLiteral(" - ") + title};
    const QString fileTitle = QFileInfo(databaseName).fileName() + QStringLiteral(" - ") + title;
    if (isServerName(databaseName))
        return {userName + QStringLiteral(" on ") + databaseName + QStringLiteral(" - ") + title, fileTitle};
    return {databaseName + QStringLiteral(" - ") + title, fileTitle};
}

int StartViewMode(int argument, int startModuleSetting, int storedViewMode, const TModuleFlags &enabled)
{
    int mode = argument;
    if (mode == -1) {
        if (startModuleSetting >= 0 && startModuleSetting < ModuleCount && enabled[startModuleSetting])
            mode = startModuleSetting;
        else
            mode = std::max(storedViewMode, 0);
    }
    // Checks the choice again whatever its source, because an argument or a stored mode may be out
    // of range or name a disabled module. With no module enabled at all the result is 0.
    if (mode >= 0 && mode < ModuleCount && enabled[mode])
        return mode;
    for (int m = 0; m < ModuleCount; ++m)
        if (enabled[m])
            return m;
    return 0;
}

TSideBarLayout SideBarLayout(bool showCalendar, bool showToDos, int storedWidth, int storedCalendarHeight,
                             int clientHeight, int splitterHeight, double scale)
{
    TSideBarLayout layout;
    layout.Calendar = showCalendar;
    layout.ToDos = showToDos;
    layout.Splitter = showCalendar && showToDos;
    layout.Visible = showCalendar || showToDos;
    if (!layout.Visible)
        return layout;
    layout.Width = std::max(storedWidth, scaled(246, scale));
    const int least = scaled(300, scale);
    if (layout.Splitter) {
        // The to-do pane keeps 300 px or half the bar, whichever is less. At scale 1 with a bar of
        // 500 and a splitter of 4, at most 500 - 4 - 250 = 246 remain, and this limit beats the
        // calendar's own 300 px minimum.
        const int most = clientHeight - splitterHeight - std::min(least, clientHeight / 2);
        layout.CalendarHeight = std::min(std::max(storedCalendarHeight, least), most);
    } else if (showCalendar) {
        layout.CalendarHeight = clientHeight;
    }
    return layout;
}

TEditCheck EditItemCheck(const TEditCheckInput &in)
{
    if (in.IsPrivate && in.PrivateHidden)
        return TEditCheck::PrivateRefused;
    if (!in.TypeEnabled)
        return TEditCheck::ModuleDisabled;
    const int module = ModuleOfItemType(in.Type);
    // A type without a module gives a negative number and must be ruled out before the shift,
    // which is undefined for it. Module 5 with LockedModules 0x20 asks for the password unless
    // module 5 is the one shown.
    if (module >= 0 && module != in.ShownModule && (in.LockedModules & (1u << module)))
        return TEditCheck::AskPassword;
    return TEditCheck::Open;
}

int VisibleModule(int viewMode, bool windowVisible, bool windowMinimized)
{
    return windowVisible && !windowMinimized ? viewMode : -1;
}

TItemType InsertActionType(const QString &actionName)
{
    static const struct
    {
        const char *Name;
        TItemType Type;
    } table[] = {{"InsertTask", itTask},
                 {"InsertToDo", itToDo},
                 {"InsertNote", itNote},
                 {"InsertContact", itContact},
                 {"InsertPass", itPassEntry}};
    for (const auto &row : table)
        if (actionName == QLatin1String(row.Name))
            return row.Type;
    // Any name not in the table counts as a message.
    return itMessage;
}

bool IsStartSwitch(const QString &argument)
{
    // Paths start with "/" here too: a switch holds no second "/" and names no existing file.
    return argument.startsWith(u'/') &&
           !argument.startsWith(QStringLiteral("/mailto:"), Qt::CaseInsensitive) &&
           !argument.mid(1).contains(u'/') && !QFileInfo::exists(argument);
}

QString ShortDBFileName(const QString &name, const QString &programFolder, const QString &databaseFolder)
{
    if (name.isEmpty() || isServerName(name))
        return name;
    const QFileInfo info(name);
    const QString folder = QDir::cleanPath(info.absolutePath());
    // Folders are compared as cleaned text, so "/a/b/../c" equals "/a/c", but symbolic links are
    // not resolved.
    for (const QString &own : {programFolder, databaseFolder})
        if (!own.isEmpty() && folder == QDir::cleanPath(own))
            return info.fileName();
    return name;
}

QString ExpandDBFileName(const QString &name, const QString &programFolder, const QString &databaseFolder)
{
    if (name.isEmpty() || isServerName(name) || name.contains(u'/'))
        return name;
    for (const QString &own : {programFolder, databaseFolder}) {
        const QString full = QDir(own).filePath(name);
        // An empty folder has to be refused here, because QDir takes an empty path as the current
        // directory. The program folder comes first and wins when both hold the name.
        if (!own.isEmpty() && QFileInfo::exists(full))
            return full;
    }
    return name;
}

QStringList RecentFilesWith(const QStringList &recent, const QString &shortName)
{
    if (!recent.isEmpty() && recent.first() == shortName)
        return recent;
    QStringList list = recent;
    list.removeAll(shortName);
    list.prepend(shortName);
    return list;
}

QString NewTempDBFileName(const QString &folder)
{
    for (;;) {
        quint32 value = 0;
        RAND_bytes(reinterpret_cast<unsigned char *>(&value), sizeof value);
        // The padding keeps the length fixed: 0x1A2B becomes "temp.00001A2B.qrvl".
        const QString name = QDir(folder).filePath(
            QStringLiteral("temp.") + QString::number(value, 16).rightJustified(8, u'0').toUpper() +
            QStringLiteral(".qrvl"));
        if (!QFileInfo::exists(name))
            return name;
    }
}

QString StoredRefreshToken(const QString &token, bool databaseHasPassword)
{
    // With a data password the column cipher already protects the parameter.
    if (token.isEmpty() || databaseHasPassword)
        return token;
    return EncipheredTokenMarker + EncipherUnicodeText(token);
}

QString RefreshTokenFromStored(const QString &stored)
{
    // The marker alone tells the two forms apart, so the reader need not know whether the database
    // had a password when the token was stored.
    if (!stored.startsWith(EncipheredTokenMarker))
        return stored;
    return DecipherUnicodeText(stored.mid(EncipheredTokenMarker.size()));
}

TCloudTokens SplitCloudToken(const QString &field)
{
    if (field.startsWith(QStringLiteral("$RT$")))
        return {QString(), field.mid(4)};
    return {field, QString()};
}

bool IsGoogleSharedCategoryName(const QString &name)
{
    return name.startsWith(QStringLiteral("_$googleshared$_"));
}

int CurrentViewMode = -1;
unsigned LockedModuleSet = 0;
// The position in the array is the module number; TModulePlaceholderForm builds its object name
// from it.
const char *const ModuleNames[ModuleCount] = {"Today",    "Calendar", "ToDo",      "Notes",
                                              "Contacts", "Mail",     "Passwords", "Trash"};

int ModuleCaptionText(int viewMode)
{
    static const int texts[ModuleCount] = {803, 121, 122, 123, 124, 127, 128, 126};
    // A view mode out of range gets the same text as module 7.
    return viewMode >= 0 && viewMode < ModuleCount ? texts[viewMode] : 126;
}
