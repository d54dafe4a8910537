/*
 * Maps one tick's counts to show, close or nothing, and computes row heights, captions and packed
 * widths. Tick marks a failure as reported, Closed turns that mark into one that keeps the window
 * shut, and a quiet tick or ClearClosedAfterError lifts it.
 */
#include "sync/widgets/sync_status_logic.h"

#include "app/core/language.h"

#include <algorithm>

TSyncStatusWindowState::TAction TSyncStatusWindowState::Tick(bool Visible, int Failures, int Running,
                                                             bool StatusBarVisible, bool Terminating)
{
    if ((!FOpenedByUser || Terminating) && Failures == 0 && Running == 0) {
        FClosedAfterError = false;
        return Visible ? taClose : taNone;
    }
    if (Visible)
        return taNone;
    if (Failures == 0) {
        FErrorShown = false;
        return taNone;
    }
    if (FErrorShown || FClosedAfterError)
        return taNone;
    // Set even when the status bar is visible, so hiding the bar later does not open the window
    // for a failure it has already signalled.
    FErrorShown = true;
    return StatusBarVisible ? taNone : taShow;
}

void TSyncStatusWindowState::Closed()
{
    if (FErrorShown)
        FClosedAfterError = true;
}

int SyncStatusRowHeight(int TextHeight, int DefaultHeight, bool First)
{
    // With a default of 20, a text 13 high gives 21 and one 100 high gives 60, or 62 in the first
    // row.
    return std::clamp(TextHeight + 8, DefaultHeight, 3 * DefaultHeight) + (First ? 2 : 0);
}

QString SyncStatusColumnText(int Column)
{
    return LangTextPart(4215, Column).toUpper();
}

std::array<int, 3> UnpackSyncStatusColumns(qint64 Value)
{
    std::array<int, 3> widths{};
    for (int i = 0; i < 3; ++i)
        widths[size_t(i)] = int((quint64(Value) >> (16 * i)) & 0xFFFF);
    return widths;
}

qint64 PackSyncStatusColumns(const std::array<int, 3> &Widths)
{
    quint64 value = 0;
    // Clamping keeps a width out of its neighbour's bits: -5 is stored as 0 and 70000 as 65535.
    for (int i = 0; i < 3; ++i)
        value |= quint64(std::clamp(Widths[size_t(i)], 0, 0xFFFF)) << (16 * i);
    return qint64(value);
}
