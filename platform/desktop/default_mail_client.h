#pragma once

// The program as the desktop's handler of "mailto:" links. The desktop entry (desktop_entry.h)
// declares the link kind; the choice itself is the user's "mimeapps.list", read and written by
// xdg-mime so that every desktop that follows the shared rules sees the same answer. QtCore only;
// each call runs xdg-mime and waits for it (a few milliseconds).

#include <QString>

// The link kind the program handles.
inline constexpr char MailtoMimeType[] = "x-scheme-handler/mailto";

// The file name of the program's desktop entry.
QString DesktopEntryFileName();
// Whether the desktop's handler of "mailto:" links is this program's entry; false when xdg-mime is
// missing or fails.
bool IsDefaultMailClient();
// Makes this program's entry the handler; false when xdg-mime is missing or refused.
bool RegisterDefaultMailClient();
