#pragma once

// What the mail activity window decides, apart from its widgets: when it opens and closes by
// itself, which image and texts a thread's row shows, and how its column widths are kept.
// QtCore only; the window (mail_threads_form.h) wires it to the tree and the timer.

#include "mail/engine/mail_activity.h"

#include <QString>
#include <QtGlobal>

#include <array>

// The window's own open and close decisions, made every half second.
class TMailThreadsWindowState
{
public:
    enum TAction { taNone, taShow, taClose };

    // Errors: threads with an error; Working: those without one that are working.
    TAction Tick(bool Visible, int Errors, int Working, bool StatusBarVisible, bool Terminating);
    // Shown on the user's request: stays open while idle.
    void ShowRequested() { FKeepOpen = true; }
    // The user closed the window; while errors are shown it stays closed until a new run starts.
    void UserClosed();
    // A new run was started: its errors may open the window again.
    void RunStarted() { FClosedOnError = false; }

    bool KeepOpen() const { return FKeepOpen; }
    bool ErrorShown() const { return FErrorShown; }
    bool ClosedOnError() const { return FClosedOnError; }

private:
    bool FKeepOpen = false;
    bool FErrorShown = false;
    bool FClosedOnError = false;
};

// The image of a thread's row: 4 error; finished: 2 (0 when cancelled); a run: its kind; a worker
// or manager: 0 while its progress lies in [0, 1), else 2.
int ThreadImageIndex(const TMailActivityThread &Thread);
// The state text as drawn: addresses as links, a last bracketed part greyed (lighter on a
// selected row).
QString ThreadStateTagText(const QString &State, bool Selected);
// The height of a row whose state text takes TextHeight pixels laid out in its column, with
// Margin above and below it: at least DefaultHeight, so short states keep one line, and at most
// MaxStateRows default heights, so that one error cannot push every other row out of sight; 2
// more for the first row.
inline constexpr int MaxStateRows = 12;
int ThreadRowHeight(int TextHeight, int DefaultHeight, int Margin, bool First);
// The column captions: lines 0..3 of text 6301 in upper case.
QString ThreadColumnText(int Column);

inline constexpr std::array<int, 4> DefaultThreadColumnWidths{200, 220, 100, 164};
// Four widths in 16 bits each, column i in bits 16i .. 16i+15; 0 gives the defaults.
std::array<int, 4> UnpackThreadColumnWidths(qint64 Value);
qint64 PackThreadColumnWidths(const std::array<int, 4> &Widths);
