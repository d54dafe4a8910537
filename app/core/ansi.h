#pragma once

// The "system ANSI code page" of stored formats (data passwords, engine texts of old files, mail
// hand-off) is one fixed code page here, Windows-1252, so that files stay readable on any machine.

#include <QByteArray>
#include <QString>

inline constexpr int AnsiCodePage = 1252;

// Characters outside the code page become "?", as the conversion of the stored formats did.
QByteArray ToAnsi(const QString &text);
// One UTF-16 code unit as its code-page byte, or "?" (a surrogate half is never in the code page).
char ToAnsiChar(char16_t c);
QString FromAnsi(const QByteArray &bytes);
