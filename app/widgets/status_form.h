#pragma once

// The small modal progress window of the main thread's status (see app/core/progress_status.h).

#include "app/core/progress_status.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class TStatusForm : public QDialog, public IStatusWindow
{
    Q_OBJECT
public:
    explicit TStatusForm(QWidget *parent = nullptr);

    void ShowFor(TStatus &status, bool canCancel) override;
    void SetText(const QString &text) override;
    void SetBarPosition(int position) override;
    void SetBarRange(int maximum) override;
    bool IsVisible() const override { return isVisible(); }

    QLabel *StatusLab;
    QProgressBar *ProgressBar1;
    QPushButton *CancelBtn;

public slots:
    void CancelBtnClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void placeBar();
    TStatus *m_status = nullptr;
    bool m_canCancel = true;
};

// Makes the progress status open TStatusForm for the main thread. Called once at start-up.
void InstallStatusWindow();
