#pragma once

// The program's desktop entry with its new-item commands (the "Actions" a launcher offers beside
// the program), written whole or not at all. QtCore only.

#include <QList>
#include <QString>

struct TDesktopAction
{
    QString Id;       // the action's key: letters and digits
    QString Name;     // shown to the user
    QString Exec;     // the command line, already quoted for a desktop entry
    QString IconPath; // absolute path of the icon file, or empty
};

// Quotes one argument for an Exec line: reserved characters inside double quotes, "%" doubled.
QString DesktopExecArgument(const QString &argument);
// Escapes a string value (backslash, new line, tab, carriage return).
QString DesktopStringValue(const QString &value);
QString DesktopEntryText(const QString &name, const QString &exec, const QString &icon,
                         const QList<TDesktopAction> &actions);
// Writes the text to path through a temporary file in the same folder; false when it failed (the
// old file is then unchanged).
bool WriteDesktopEntry(const QString &path, const QString &text);
// "quorvantelix-mail.desktop" in the user's applications folder.
QString UserDesktopEntryPath();
