#pragma once

// The sync status window: one row per thread of the sync registry (the newest started on top) with
// the profile's name, its step or failure text (links in it can be clicked) and a progress bar.
// The user stops one run or all of them, or hides the window. Every 250 ms it drops the runs that
// ended well, passes failures to the main window's status bar, shows itself for new failures
// while the status bar is hidden, and closes itself once nothing runs and nothing failed, unless
// the user opened it. While the database closes the main window shows it modally until every run
// has ended (ShowModalUntilDone).
//
// It is the registry's status view (sync_registry.h): the registry adds, moves and removes its
// rows under SyncThreadLock. Rows keep a copy of what they show, taken at each tick, so painting
// never reads a thread. User-interface thread only.

#include "sync/framework/sync_registry.h"
#include "sync/widgets/sync_status_logic.h"

#include <QDialog>

#include <functional>
#include <map>
#include <memory>

class QPushButton;
class QTimer;
class TListTreeView;
class TTreeModel;
struct TSyncStatusRow;

// What the window asks of the main window.
struct TThreadsStatFormHooks
{
    // The sync warning: a negated profile id (that profile failed), -1 (some failed), -3 (none).
    std::function<void(int Id)> ShowAccountError;
    std::function<bool()> StatusBarVisible;
    // The program is quitting: closing asks whether the runs are to stop.
    std::function<bool()> Terminating;
};

class TThreadsStatForm : public QDialog, public ISyncStatusView
{
    Q_OBJECT
public:
    explicit TThreadsStatForm(TThreadsStatFormHooks Hooks, QWidget *parent = nullptr);
    ~TThreadsStatForm() override;

    void ThreadAdded(TBaseSynchrThread *Thread) override;
    void ThreadToTop(TBaseSynchrThread *Thread) override;
    void ThreadRemoved(TBaseSynchrThread *Thread) override;
    void ClearClosedAfterError() override { FState.ClearClosedAfterError(); }
    void SetWaitingHidden(bool Hidden) override { FState.SetWaitingHidden(Hidden); }

    void LanguageChanged();
    // Shown restored; ByUser (the status bar's sync warning was clicked) keeps it open after the
    // runs have ended.
    void ShowStatus(bool ByUser);
    // Modal, without Hide, until no sync run is busy; minimised when the main window is hidden.
    // Returns at once when none is.
    void ShowModalUntilDone(bool Minimized);

    void Timer1Timer();
    void HideBtnClick() { close(); }
    void StopAllBtnClick();
    void StopBtnClick();
    // The link under a point of the tree's viewport, in the status column; empty when none.
    QString StatusLinkAt(QPoint Point);

    TListTreeView *ThreadsVT() const { return FThreadsVT; }
    TTreeModel *Model() const { return FModel; }
    QPushButton *HideBtn() const { return FHideBtn; }
    QPushButton *StopBtn() const { return FStopBtn; }
    QPushButton *StopAllBtn() const { return FStopAllBtn; }
    QTimer *Timer1() const { return FTimer1; }
    TSyncStatusWindowState &State() { return FState; }
    // The thread of a row (the tree's rows in display order), for tests and the hint.
    TBaseSynchrThread *ThreadOfRow(int Row) const;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshRows();
    TSyncStatusRow *rowOf(TBaseSynchrThread *Thread) const;

    TThreadsStatFormHooks FHooks;
    TSyncStatusWindowState FState;
    TListTreeView *FThreadsVT = nullptr;
    TTreeModel *FModel = nullptr;
    QPushButton *FHideBtn = nullptr;
    QPushButton *FStopAllBtn = nullptr;
    QPushButton *FStopBtn = nullptr;
    QTimer *FTimer1 = nullptr;
    std::map<TBaseSynchrThread *, std::unique_ptr<TSyncStatusRow>> FRows;
    bool FTimerClosing = false;
    // Shown modally while the database closes: ends once nothing runs, failures or not.
    bool FModalWait = false;
};
