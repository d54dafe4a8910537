#pragma once

// Small program-wide questions that many windows ask: whether a module or an item kind is enabled,
// whether private items are hidden, the display date and time formats, starting with the session
// (an autostart entry of the desktop), the computer name, and the change flags of the tag lists.
// They read the variables the settings fill. User-interface thread only.

#include "app/core/item_kind.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <functional>

inline constexpr int NoModule = -1;

// The module that holds an item kind; NoModule for attachments (and numbers outside the kinds).
int ModuleOfItemType(TItemType type);
bool IsItemTypeEnabled(TItemType type);
// Menu items carry 1 << (8 + module) for each module they belong to; below 256 they belong to none.
bool IsModuleMaskEnabled(int mask);
// Whether private items show in, or are hidden from, all of modules 0 to 4 and 6 (mail and the
// trash have no private items of their own).
bool PrivateShownEverywhere();
bool PrivateHiddenEverywhere();
bool PrivateHiddenForType(TItemType type);

// The date and time formats the program shows and edits. Letters as in the date formats: d, M, y,
// h/H, m, s; "tt" (or "AMPM" once built) the AM/PM marker.
struct TDateTimeFormats
{
    QString ShortDateFormat = QStringLiteral("MM/dd/yyyy");
    QString LongDateFormat = QStringLiteral("dddd, MMMM d, yyyy");
    QChar DateSeparator = u'/';
    QChar TimeSeparator = u':';
    QString TimeAMString = QStringLiteral("AM");
    QString TimePMString = QStringLiteral("PM");
    QString ShortTimeFormat = QStringLiteral("h:mm AMPM");
    QString LongTimeFormat = QStringLiteral("h:mm AMPM");
    QString DateEditMask;          // input mask of date fields; kept for dates with names
    QString DateFormatWithoutYear; // the short date format without its "yyyy"
    QString DayMonthFormat;        // the same without a leading and a trailing separator
    QString TimeFormat;            // the time format without seconds, before the AM/PM rename
};
// The program's formats, built by BuildDateTimeFormats.
extern TDateTimeFormats DateTimeFormats;

// One rebuild: the chosen short date and time formats (empty, or useSystem: the locale's), a
// numeric date normalised to four-digit years and given an input mask, seconds removed.
TDateTimeFormats BuildDateTimeFormatsFrom(const TDateTimeFormats &current, bool useSystem,
                                          const QString &shortDate, const QString &time,
                                          const QString &localeShortDate, const QString &localeTime);
// Rebuilds DateTimeFormats from the Formats settings and the user's locale, and hands the short
// date format and separator on to the date routines. After the settings are read, after the options
// dialog, and when the desktop's locale changes.
void BuildDateTimeFormats();

// Starting with the desktop session, through the user's autostart entry "quorvantelix-mail.desktop".
bool AutorunIsOn();
// False when the autostart folder cannot be written.
bool AutorunChangeable();
// Creates or removes the entry; true when the state asked for holds afterwards.
bool SetAutorun(bool on);
QString AutorunEntryPath();
// The entry's text for a program path: it starts the program with "/autorun".
QString AutorunDesktopEntry(const QString &programPath);

// The computer's short name: the first label of the host name, in capitals, at most 15 characters.
QString LocalComputerName();
bool IsRussianLanguage();

// Tag colours and tag hot keys: lines "tag<U+0001>value", so that tag names may contain "=". The
// item model fills and changes them; the main window reads them.
class TTagList
{
public:
    static constexpr QChar Separator = QChar(1);
    explicit TTagList(std::function<void()> onChange) : m_onChange(std::move(onChange)) {}

    QString Value(const QString &tag) const;
    // An empty value removes the tag's line. Reports a change only when the list changed.
    void SetValue(const QString &tag, const QString &value);
    void Clear();
    const QStringList &Lines() const { return m_lines; }

private:
    qsizetype indexOf(const QString &tag) const;
    QStringList m_lines;
    std::function<void()> m_onChange;
};

struct TTags
{
    static void ColorsChanged();
    static void ShortcutsChanged();
};
extern TTagList TagColorList;
extern TTagList TagShortcutList;
extern bool TagColorsModified;
extern bool TagShortcutsModified;
