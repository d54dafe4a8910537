#pragma once

// The program's own progress window, whose Cancel button is clicked as soon as the run reports a
// given position: a cancel as the user gives it, in the middle of a run.

#include "app/core/progress_status.h"
#include "app/widgets/status_form.h"

#include <QPushButton>

#include <memory>

class CancelAtProgress : public IStatusWindow
{
public:
    // Clicks once the status stands at Done; Clicks counts the clicks given.
    CancelAtProgress(int Done, int &Clicks) : m_done(Done), m_clicks(Clicks) {}
    void ShowFor(TStatus &status, bool canCancel) override
    {
        m_status = &status;
        m_form.ShowFor(status, canCancel);
    }
    void SetText(const QString &text) override { m_form.SetText(text); }
    void SetBarRange(int maximum) override { m_form.SetBarRange(maximum); }
    bool IsVisible() const override { return m_form.IsVisible(); }
    void SetBarPosition(int position) override
    {
        m_form.SetBarPosition(position);
        if (m_status && m_status->Pos == m_done && m_form.CancelBtn->isVisible()) {
            m_form.CancelBtn->click();
            ++m_clicks;
        }
    }

    // Installs a window that cancels at Done for the main thread's next status.
    static void Install(int Done, int &Clicks)
    {
        StatusWindowFactory = [Done, &Clicks] { return std::make_unique<CancelAtProgress>(Done, Clicks); };
    }

private:
    TStatusForm m_form;
    TStatus *m_status = nullptr;
    int m_done;
    int &m_clicks;
};
