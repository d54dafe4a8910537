#pragma once

// What the sync status window decides, apart from its widgets: when it shows and closes itself,
// how tall a row is, and how its column widths are kept. QtCore only; the window
// (sync_status_form.h) wires it to its timer and tree.

#include <QString>
#include <QtGlobal>

#include <array>
#include <atomic>

class TSyncStatusWindowState
{
public:
    enum TAction { taNone, taShow, taClose };

    // One tick after the registry's count: Failures (runs with a failure text) and Running (busy
    // runs). taClose once nothing runs and nothing failed, unless the user opened the window (when
    // the program terminates, also then); taShow for new failures while the window is hidden and
    // the status bar, which signals them otherwise, is hidden too.
    TAction Tick(bool Visible, int Failures, int Running, bool StatusBarVisible, bool Terminating);
    // The user opened the window: it stays until closed by hand.
    void SetOpenedByUser() { FOpenedByUser = true; }
    // The window was closed: the failures it was shown for do not open it again.
    void Closed();
    // A fresh start: a failure that follows opens the window again, even while an older one is
    // still listed (it would otherwise wait for a tick without failures that may never come).
    void ClearClosedAfterError()
    {
        FClosedAfterError = false;
        FErrorShown = false;
    }

    bool OpenedByUser() const { return FOpenedByUser; }
    bool ErrorShown() const { return FErrorShown; }
    bool ClosedAfterError() const { return FClosedAfterError; }
    // A phone sync idling in its loop (waiting for its device) does not count as running. Set
    // from the phone's thread, as its sessions begin and end.
    bool WaitingHidden() const { return FWaitingHidden; }
    void SetWaitingHidden(bool Value) { FWaitingHidden = Value; }

private:
    bool FOpenedByUser = false;
    bool FErrorShown = false;
    bool FClosedAfterError = false;
    std::atomic<bool> FWaitingHidden{true};
};

// A row's height for a status text TextHeight pixels high: 8 more, at least one default row and at
// most three, so a long failure wraps whole without pushing the other rows away; 2 more for the
// first row.
int SyncStatusRowHeight(int TextHeight, int DefaultHeight, bool First);
// The column captions: piece Column of text 4215 in upper case.
QString SyncStatusColumnText(int Column);
// Three widths of 16 bits each, column 0 in the lowest bits; a width of 0 stays 0.
std::array<int, 3> UnpackSyncStatusColumns(qint64 Value);
qint64 PackSyncStatusColumns(const std::array<int, 3> &Widths);
