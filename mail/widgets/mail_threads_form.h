#pragma once

// The mail activity window: the receive and send runs and each thread manager with its workers,
// with their progress and state, refreshed every half second. It passes failures to the main
// window's status bar, opens itself on errors while the status bar is hidden and closes when
// nothing is left to show. The user may stop one thread or all of them, or hide the window.
//
// It reads the engine through TMailActivitySource (mail/engine/mail_activity.h); the rows keep a
// copy of what they show, so painting never reaches a thread the engine has freed since the last
// refresh. User-interface thread only.

#include "app/widgets/language_form.h"

#include <functional>
#include <map>
#include <memory>

class QPushButton;
class QTimer;
class TListTreeView;
class TMailActivitySource;
class TMailActivityThread;
class TMailThreadsWindowState;
class TTreeModel;
class TTreeNode;
struct TThreadRow;

// What the window asks of the main window.
struct TMailThreadsFormHooks
{
    // The account error indicator: an account id, -1 (some error) or -2 (none).
    std::function<void(qint32 AccountId)> ShowAccountError;
    std::function<bool()> StatusBarVisible;
};

class TMailThreadsForm : public TLanguageForm
{
    Q_OBJECT
public:
    TMailThreadsForm(TMailActivitySource *Source, TMailThreadsFormHooks Hooks, QWidget *parent = nullptr);
    ~TMailThreadsForm() override;

    void LanguageChanged() override;

    // Shown on request; with KeepOpen it stays open after all threads have ended.
    void ShowMailActivity(bool KeepOpen);
    // A new run was started: its errors may open the window again.
    void RunStarted();

    // The half-second step (also callable directly).
    void Timer1Timer();
    void RefreshTree();
    void StopBtnClick();
    void StopAllClick();
    void HideBtnClick();

    TListTreeView *ThreadsVT() const { return FThreadsVT; }
    TTreeModel *Model() const { return FModel; }
    QPushButton *StopBtn() const { return FStopBtn; }
    QPushButton *StopAll() const { return FStopAll; }
    QPushButton *HideBtn() const { return FHideBtn; }
    QTimer *Timer1() const { return FTimer1; }
    const TMailThreadsWindowState &State() const { return *FState; }
    // The link under a point of the tree's viewport (column 3 only); empty when none.
    QString LinkAt(int X, int Y);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TThreadRow *rowOf(TMailActivityThread *Thread, TTreeNode *Parent);
    void removeNode(TTreeNode *Node);
    void expandedChanged(const QModelIndex &Index, bool Expanded);
    TMailActivityThread *liveThread(TMailActivityThread *Thread) const;

    TMailActivitySource *FSource;
    TMailThreadsFormHooks FHooks;
    std::unique_ptr<TMailThreadsWindowState> FState;
    TListTreeView *FThreadsVT = nullptr;
    TTreeModel *FModel = nullptr;
    QPushButton *FHideBtn = nullptr;
    QPushButton *FStopBtn = nullptr;
    QPushButton *FStopAll = nullptr;
    QTimer *FTimer1 = nullptr;
    std::map<TMailActivityThread *, std::unique_ptr<TThreadRow>> FRows;
    bool FTimerClosing = false;
    bool m_refreshing = false;
};
