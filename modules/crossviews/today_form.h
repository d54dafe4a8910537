#pragma once

// TTodayForm: module 0 of the main window, a dashboard of the coming days. Side by side the events
// pane, the to-do pane and a right-hand column with the messages pane over the anniversaries pane,
// under a tool bar with a New button for every enabled module and a bar naming the filters that
// hide items now. The events and to-do panes come through the factories of TodayServices(); while
// one is empty a least pane lists the coming days' items. What the window decides lives in
// modules/crossviews/core/today_rules.h. User-interface thread only.

#include "app/widgets/base_forms.h"
#include "modules/crossviews/core/today_rules.h"

#include <QStringList>

#include <memory>

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QToolBar;
class QToolButton;
class QWidget;
class TContSubForm;
class TContactDateList;
class TDB;
class TMessagesSubForm;
class TReport;
class TTaskView;
class TToDoView;

class TTodayForm : public TSyncForm
{
    Q_OBJECT
public:
    TTodayForm(QWidget *Parent, TDB &DB);
    ~TTodayForm() override;

    // The undo history of the events and to-do panes, shared by every Today window of the open
    // database and freed when it closes.
    TUndoStack *UndoStack() override;
    static void DoneTodayUndoStack();

    void UpdateData() override;
    void SaveData() override;
    QString GetSelection(bool ForEdit) override;
    bool ViewIsCustomized() override;
    void UpdateCustomizedPnl() override;
    void UpdateColors() override;
    void LanguageChanged() override;
    // The main window's tag commands go to the pane whose list has the focus.
    void AddTag(const QString &TagName) override;

    // The layout of the last refresh, for the window's own placement and its tests.
    const TTodayPaneLayout &PaneLayout() const { return FLayout; }
    TSyncForm *TasksSubForm() const { return FTasksSubForm; }
    TSyncForm *ToDosSubForm() const { return FToDosSubForm; }
    TMessagesSubForm *MessagesSubForm() const { return FMessagesSubForm; }
    TContSubForm *ContSubForm() const { return FContSubForm; }
    QSplitter *Splitter() const { return FSplitter; }
    // Loads the views with exactly the events and to-dos the panes list, each once (the to-dos in
    // the to-do pane's flat or tree mode), and has the Today report built from them, the mail
    // pane's folders and the anniversaries; Flag: the organiser layout. False when no builder is
    // installed. The views must live until the report is prepared; the window keeps its own copy
    // of the anniversaries until the next report.
    bool PrepareReport(TReport &Report, TTaskView &TaskView, TToDoView &ToDoView, bool Flag);
    // Category ids (as text) that limit the to-do pane; nothing of the window fills it yet, and an
    // empty list leaves the pane unfiltered.
    QStringList &ToDoCategories() { return FToDoCategories; }

    // The bar's closing lasts until the program ends.
    static bool CustomizedBarHidden;

public slots:
    void NewBtnClick();
    void CustomizedLblLinkClick(const QString &Link);
    void CustHideBtnClick();
    // The events or to-do pane reloaded.
    void WMTodayPaneChanged();
    // A splitter handle let go at Pos (QSplitter's handle Index): the side widths are kept within
    // what leaves the other panes their room, then stored.
    void SplitterMoved(int Pos, int Index);
    // Undo and redo on the panes' shared history when a pane's list has the focus (an editing
    // control with the focus takes them first).
    void UndoExecute();
    void RedoExecute();

protected:
    void resizeEvent(QResizeEvent *Event) override;
    void showEvent(QShowEvent *Event) override;

private:
    void FormCreate();
    void FormResize();
    void createPanes();
    void updateNewButton();
    void createEditActions();
    TSyncForm *focusedPane() const;
    void undoRedo(bool Redo);
    TTodayFilters currentFilters() const;
    TTodayToDoFilter toDoFilter(int ViewMode, const QString &ShownSearchText) const;
    bool privateHidden() const;

    TDB &FDB;
    TTodayPaneLayout FLayout;
    TTodayNewButton FNewButton;
    QToolBar *TopTB = nullptr;
    QToolButton *NewItemBtn = nullptr;
    QMenu *NewItemsPM = nullptr;
    QList<QAction *> FNewActions;
    QAction *NewToDo2TBI = nullptr;
    QAction *UndoAct = nullptr;
    QAction *RedoAct = nullptr;
    QWidget *CustomizedPnl = nullptr;
    QWidget *CustSubPnl = nullptr;
    QLabel *CustomizedLbl = nullptr;
    QToolButton *CustHideBtn = nullptr;
    QMenu *CustomizedPM = nullptr;
    QWidget *Panel2 = nullptr;
    QSplitter *FSplitter = nullptr;
    QWidget *TasksPan = nullptr;
    QWidget *ToDosPan = nullptr;
    QWidget *EdgePan = nullptr;
    QWidget *MessagesPan = nullptr;
    QWidget *ContPan = nullptr;
    TSyncForm *FTasksSubForm = nullptr;
    TSyncForm *FToDosSubForm = nullptr;
    TMessagesSubForm *FMessagesSubForm = nullptr;
    TContSubForm *FContSubForm = nullptr;
    QStringList FToDoCategories;
    std::unique_ptr<TContactDateList> FReportDates;
    // The splitter's sizes after the last resize or accepted move, for a move that is refused.
    QList<int> FSplitterSizes;
};

// The least panes that stand in while a factory of TodayServices() is empty: the coming days'
// events, respectively the to-dos the Today filter lets through, one line each.
TSyncForm *CreateTodayLeastTasksPane(QWidget *Parent, TDB &DB);
TSyncForm *CreateTodayLeastToDosPane(QWidget *Parent, TDB &DB, const std::function<bool(TToDo &)> &Visible);
