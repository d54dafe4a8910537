#pragma once

// A progress window for run tests that presses cancel as soon as it is told a given status text,
// so a test cancels a run in a chosen step without waiting for anything.

#include "app/core/progress_status.h"

#include <QString>

// Calls off the run when the progress window is told a given status text.
class CancellingWindow : public IStatusWindow
{
public:
    explicit CancellingWindow(QString At) : m_at(std::move(At)) {}
    void ShowFor(TStatus &, bool) override { m_visible = true; }
    void SetText(const QString &Text) override
    {
        if (Text == m_at)
            FindThreadStatus(CurrentStatusThreadId())->Cancel = true;
    }
    void SetBarPosition(int) override {}
    void SetBarRange(int) override {}
    bool IsVisible() const override { return m_visible; }

private:
    QString m_at;
    bool m_visible = false;
};
