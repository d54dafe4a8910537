#pragma once

// What the main window's keyboard handling decides, without a window: which commands bind to which
// actions, which global hot keys a set of enabled modules asks for, the text that lists refused
// ones, whether F1 still opens the help, and when a date/time key may insert again.

#include "app/start/settings.h"

#include <QList>
#include <QMap>
#include <QString>

#include <span>

// Global hot keys: command 100 shows or hides the window, 101 .. 107 run the action of the module
// with view mode command − 100.
enum : int { hkShowHide = 100, hkFirstModule = 101, hkLast = 107 };
// Insert the date and time: 198 through the format dialog, 199 in the last format.
enum : int { cmdDateTimeDialog = 198, cmdDateTimeLast = 199, cmdFocusSearch = 701 };

struct TShortcutBinding
{
    int Command;
    const char *ActionName;
};
// Every main-window action whose key the user chooses, by command number.
std::span<const TShortcutBinding> MainShortcutBindings();

// The hot keys to register: 100 always, 100 + n only while module n is enabled.
QList<int> HotKeyCommands(const TModuleFlags &enabled);

// The stored shortcuts joined with ", " in their text form, for the refused-keys message.
QString ShortcutListText(const QList<int> &shortCuts);

// F1 opens the help unless the user gave it to a command (a stored value of 112).
bool HelpKeyFree(const QMap<int, QString> &shortCuts);

// A date/time key inserts at most once a second. The second is measured from the last insertion,
// not from the last input: the idle lock's input tracking sees every key press, the date/time key
// included, so measured from there the key would never insert.
class TDateTimeKeyGate
{
public:
    bool Allowed(qint64 nowMs) const { return nowMs - m_lastInsert > 1000; }
    void Inserted(qint64 nowMs) { m_lastInsert = nowMs; }

private:
    qint64 m_lastInsert = -1000000;
};

// The maker's web site and support address.
inline constexpr const char *MakerSite = "https://www.quorvantelix.com/";
inline constexpr const char *SupportAddress = "support@quorvantelix.com";

// The online help for a language (its id from the language file; the primary language counts).
QString HelpContentsUrl(int languageId);
// The site's page under path.
QString MakerPageUrl(const QString &path);
// The support mail: "<title>  <version> (Build <n>)" and its opening lines.
QString SupportMailSubject(const QString &title, const QString &version, int build);
QString SupportMailBody();
