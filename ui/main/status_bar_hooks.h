#pragma once

// What the status bar needs of the mail and sync engines and of windows above the main window.
// Each member is filled by the subsystem that owns it; an empty one means "not available": no
// worker runs, no account name is known, a click opens nothing. User-interface thread only.

#include <QString>

#include <functional>

struct TStatusBarHooks
{
    // A mail or sync worker thread runs.
    std::function<bool()> WorkersRunning;
    std::function<QString(int accountId)> MailAccountName;
    std::function<QString(int profileId)> SyncProfileName;
    // The mail activity window, with the failures when failures is set.
    std::function<void(bool failures)> ShowMailActivity;
    // The sync status window (restored when minimised).
    std::function<void()> ShowSyncStatus;
    // The reminder window.
    std::function<void()> PopUpReminders;
    // Panels a module window put into the bar: a click on one (true when the module took it) and
    // the hint over one (empty: none of its panels).
    std::function<bool(int Panel)> ModulePanelClick;
    std::function<QString(int Panel)> ModulePanelHint;
};
TStatusBarHooks &StatusBarHooks();
