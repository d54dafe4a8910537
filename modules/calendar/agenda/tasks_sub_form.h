#pragma once

// TTasksSubForm: the agenda pane, the events and scheduled to-dos of several days as one list
// grouped by day. Two hosts: the Today view (base date today, the days around it, framed day
// boxes with weather, check boxes) and the side bar's calendar frame (seven days from its
// SideBarDate, bold captions, days without items take no room). Which host it is decides the
// dirty flags it clears; SideBarDate 0 means the Today view's behaviour.
//
// Data: the pane's own view and event list, filled by a background load of its date range on a
// connection of its own; WM_DATACHANGED merges the result, WM_REFRESHVIEW rebuilds. The database
// alerts "TASK,CATEGORY" reload or rebuild the panes on show. The rows come from the rules in
// modules/calendar/core/agenda_rules.h; each node's row (kind, day offset) is kept beside the
// node, never in its kind byte. User-interface thread only, except the forecast, which the
// weather download hands over as a shared pointer (app/utils/weather_data.h).
//
// The handlers are split by concern: tasks_sub_form.cpp (loading, merging, rebuilding, the
// TSyncForm operations), tasks_sub_form_paint.cpp (measuring and painting, TitleRect),
// tasks_sub_form_input.cpp (mouse, keys, check boxes, renaming, drag and drop, DropToTime),
// tasks_sub_form_commands.cpp (ActionList1, TaskPM and its submenus, AddTag).

#include "app/core/datetime.h"
#include "app/widgets/base_forms.h"
#include "modules/calendar/agenda/agenda_services.h"
#include "modules/calendar/core/agenda_layout.h"
#include "modules/calendar/core/agenda_rules.h"

#include <QEvent>
#include <QHash>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QStringList>

#include <functional>
#include <memory>

class IVTEditLink;
class QAction;
class QDragMoveEvent;
class QDropEvent;
class QKeyEvent;
class QMenu;
class QModelIndex;
class QMouseEvent;
class QPainter;
class QStyleOptionViewItem;
class QTimer;
class TAgendaDelegate;
class TAgendaTreeView;
class TBaseTask;
class TDB;
class TTaskList;
class TTaskRowItem;
class TTaskView;
class TTreeModel;
class TUndoStack;
struct TTreeNode;

// Posted by the Today view's pane to its host after every rebuild (the host updates its
// customized-view bar); arrives as the signal todayPaneChanged.
inline constexpr QEvent::Type WM_TODAYPANECHANGED = static_cast<QEvent::Type>(QEvent::User + 203);
// The database parameter that limits the Today page's events pane to categories (a comma list of
// category ids; empty: all).
inline constexpr const char *TodayTasksShowCategoriesParam = "TodayTasksShowCategories";

enum class TAgendaHost {
    Today,   // the Today view's pane
    SideBar, // the side bar's calendar frame
};

class TTasksSubForm : public TSyncForm
{
    Q_OBJECT
public:
    TTasksSubForm(TDB *DB, TAgendaHost Host, QWidget *Parent = nullptr);
    ~TTasksSubForm() override;

    TAgendaHost Host() const { return FHost; }
    bool IsSideBar() const { return FSideBarDate != 0; }

    // ---- TSyncForm
    void UpdateData() override;
    void SaveData() override;
    QString GetSelection(bool ForEdit) override;
    QString GetDisplayed() override;
    TUndoStack *UndoStack() override { return FUndoStack; }
    void AddTag(const QString &TagName) override;
    void LanguageChanged() override;

    // Selects the rows of the listed ids (a comma list) unless all of them are selected already.
    void SelectRecords(const QString &IDs);
    // Drops the forecast, repaints and asks for a new one (the weather place changed).
    void UpdateWeather();
    // A different stack takes the event list's change notices from now on; null: none.
    void SetUndoStack(TUndoStack *Stack);
    TDateTime SideBarDate() const { return FSideBarDate; }
    void SetSideBarDate(TDateTime Date) { FSideBarDate = Date; }
    TTaskView &View() const { return *FView; }
    TDB *DB() const { return FDB; }
    TTaskList &Tasks() const;
    TDB *Database() const { return FDB; }

    // The days the pane shows, from the settings and SideBarDate.
    Agenda::TAgendaRange Range() const;
    int VisibleDaysCount() const;
    TDateTime BaseDate() const;

    // ---- rows (each node's row kept beside it)
    const Agenda::TAgendaRows &Rows() const { return FRows; }
    int RowOfNode(const TTreeNode *Node) const;
    int RowOfIndex(const QModelIndex &Index) const;
    TTreeNode *NodeOfRow(int Row) const;
    QModelIndex IndexOfRow(int Row, int Column = 0) const;
    // The item of an item row; null for day and spacer rows.
    TBaseTask *ItemOfRow(int Row) const;
    int FocusedRow() const;
    TBaseTask *FocusedItem() const;
    // The date of the day group the row belongs to; today for -1.
    TDateTime DateOfRow(int Row) const;
    // The ids of the selected item rows, the focused row's first.
    QStringList SelectedIDs(bool ForEdit) const;

    // Rebuilds the rows from the event list, reselecting the one id of SelectIDs (empty keeps the
    // current one).
    void RebuildList(const QString &SelectIDs);
    void WMDataChanged();
    void WMRefreshView();
    void HandleEventPaneDBEvent(const QString &Name);
    void WeatherReceived();

    // ---- measuring and painting (tasks_sub_form_paint.cpp)
    // The title text's rectangle of an item row, in viewport coordinates; empty for other rows.
    QRect TitleRect(int Row) const;
    const Agenda::TAgendaMetrics &Metrics() const { return FMetrics; }
    int DefaultRowHeight() const { return FMetrics.DefaultRowHeight; }
    // Row heights for the list's measuring pass.
    int RowHeight(int Row) const;
    void MeasureRows();
    void TasksVTBeforeItemPaint(QPainter &Painter, const QStyleOptionViewItem &Option,
                                const QModelIndex &Index);
    void TasksVTBeforeCellPaint(QPainter &Painter, const QStyleOptionViewItem &Option,
                                const QModelIndex &Index);
    void TasksVTDrawNode(QPainter &Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index);
    void TasksVTAfterItemPaint(QPainter &Painter, const QStyleOptionViewItem &Option,
                               const QModelIndex &Index);
    void TasksVTAfterPaint(QPainter &Painter);
    const Agenda::TAgendaWeatherHits &WeatherHits() const { return FWeatherHits; }

    // ---- input (tasks_sub_form_input.cpp)
    // Moves the focused item to Time, its length and reminders kept (a drop on a calendar view).
    // Invokable: the calendar module window, below this library, finds it by name.
    Q_INVOKABLE void DropToTime(bool AllDay, TDateTime Time, int TimeScaleIndex);
    void TasksVTChange();
    bool TasksVTKeyDown(QKeyEvent *Event); // true: the pane handled the key
    void TasksVTClick(QMouseEvent *Event);
    void TasksVTDblClick(QMouseEvent *Event);
    void TasksVTMouseDown(QMouseEvent *Event);
    void TasksVTMouseMove(QMouseEvent *Event);
    bool TasksVTChecking(TTreeNode &Node, bool Checked);
    void TasksVTChecked(TTreeNode *Node);
    bool TasksVTEditing(const QModelIndex &Cell);
    IVTEditLink *TasksVTCreateEditor(const QModelIndex &Node, int Column);
    void TasksVTNewData(const QString &TitleHTML);
    bool TasksVTDragAllowed(const QModelIndex &Index);
    void TasksVTStartDrag();
    // Accepts or refuses the drag; Leaving: the drag left the list.
    void TasksVTDragOver(QDragMoveEvent *Event, bool Leaving);
    void TasksVTDragDrop(QDropEvent *Event);
    void ScrollTimerTimer();
    void WeatherPMPopup();

    // ---- commands (tasks_sub_form_commands.cpp); the Today view runs several of them for its
    // own menus while the agenda list has the focus.
    void CutExecute();
    void CopyExecute();
    void CopyLinkExecute();
    void PasteExecute();
    void SelectAllExecute();
    void DeleteExecute();
    void SendMailExecute();
    void HideComplExecute();
    void ShowInSchExecute();
    void PrintExecute();
    void ReadOnlyMIClick();
    void SaveNoteExecute();
    void SaveToDoExecute();
    void AccessToggleExecute();
    void AdjustDatesExecute();
    // The update handlers set their actions' states; true when enabled.
    bool DeleteUpdate();
    bool CopyUpdate();
    bool PasteUpdate();
    bool SelectAllUpdate();
    void ReadOnlyUpdate();
    void UpdateActions();
    void TaskPMPopup();
    void EditMIClick();
    void AddMIClick();
    void AddToDoMIClick();
    void GoToItemMIClick();
    void PropMIClick();
    void CalendarMIPopup(QMenu *Menu);
    void PriorityMIPopup(QMenu *Menu);
    void CompletionMIPopup(QMenu *Menu);
    void CompletionMIClick(int Completion);
    void CategoryMIPopup(QMenu *Menu);
    void EditCategoryMIClick();
    void StatusMIPopup(QMenu *Menu);
    void StatusMIClick(int Status);
    void TagsMIPopup(QMenu *Menu);
    void TagMenuItemClick(const QString &Tag, bool Checked);
    void TagsAddMIClick();
    void TagsEditMIClick();
    void TagsRemoveAllMIClick();

    // ---- components
    TAgendaTreeView *TasksVT = nullptr;
    TTreeModel *TasksModel = nullptr;
    TAgendaDelegate *TasksDelegate = nullptr;
    QMenu *TaskPM = nullptr;
    QMenu *WeatherPM = nullptr;
    QTimer *ScrollTimer = nullptr;
    int ScrollTimerTag = 0; // 1 up, 2 down
    // The side bar's list marks the row under the mouse (its host switches it on).
    bool HotTrack = false;
    // Set by a right click on a weather icon: that click opens WeatherPM instead of TaskPM.
    bool FPopupWeather = false;

    // ActionList1
    QAction *Cut = nullptr, *Copy = nullptr, *CopyLink = nullptr, *Paste = nullptr, *SelectAll = nullptr;
    QAction *Delete = nullptr, *SendMail = nullptr, *HideCompl = nullptr, *ShowInSch = nullptr;
    QAction *Print = nullptr, *ReadOnly = nullptr, *SaveNote = nullptr, *AccessToggle = nullptr;
    QAction *AdjustDates = nullptr, *SaveToDo = nullptr;
    // TaskPM's own entries
    QAction *EditMI = nullptr, *AddMI = nullptr, *AddToDoMI = nullptr, *DeleteMI = nullptr;
    QAction *GoToItemMI = nullptr, *PropMI = nullptr;
    QMenu *ConvertToSMI = nullptr, *CalendarMI = nullptr, *PriorityMI = nullptr, *CompletionMI = nullptr;
    QMenu *CategoryMI = nullptr, *TagsMI = nullptr, *StatusMI = nullptr;

    // Tick (ms) of the last check-box change or handled double click, shared by all panes.
    static qint64 LastCheckTick;
    // The host's dirty flags.
    static bool TodayTasksChanged, SideBarTasksChanged, TodayCategoriesChanged, SideBarCategoriesChanged;

    // State the handlers share.
    TDateTime FTaskDate = 0;
    TDateTime FDragDate = 0;
    int mDropTargetNode = -1; // a day row
    bool FShowTargetFrame = false;
    int FArrowNode = -1;
    qint64 FSelectedID = 0;
    TDateTime FLastLoadStartDate = 0, FLastLoadEndDate = 0;

signals:
    // The Today view's pane rebuilt its rows.
    void todayPaneChanged();
    // A merge finished (tests wait for it).
    void dataMerged();

protected:
    bool event(QEvent *Event) override;
    void showEvent(QShowEvent *Event) override;
    void hideEvent(QHideEvent *Event) override;

private:
    friend class TAgendaTreeView;
    friend class TAgendaDelegate;

    void FormCreate();
    void CreateActions();    // tasks_sub_form_commands.cpp
    void CreatePaintState(); // tasks_sub_form_paint.cpp
    void FillList();
    void StartLoad();
    bool &TasksChangedFlag();
    bool &CategoriesChangedFlag();
    QList<Agenda::TAgendaItemFacts> ItemFacts() const;
    void SetTimeColumnWidth(); // tasks_sub_form_paint.cpp
    void UpdateFont();         // tasks_sub_form_paint.cpp

    TDB *FDB = nullptr;
    TAgendaHost FHost;
    std::unique_ptr<TTaskView> FView;
    TDateTime FSideBarDate = 0;
    TUndoStack *FUndoStack = nullptr;
    QPoint Offset;
    Agenda::TAgendaRows FRows;
    // The event list's items in the order the rows were built from (ItemIndex).
    QList<TBaseTask *> FRowItems;
    QHash<const TTreeNode *, int> FRowOfNode;
    std::vector<TTreeNode *> FNodeOfRow;
    Agenda::TAgendaMetrics FMetrics;
    mutable Agenda::TAgendaHeightCache FHeights;
    Agenda::TAgendaWeatherHits FWeatherHits;
    bool FLoadRunning = false;
    QPersistentModelIndex FRightClickIndex;

    // core
    // The rows' tree adapters, one per entry of FRowItems: an item over two days shares one.
    std::vector<std::unique_ptr<TTaskRowItem>> FRowAdapters;
    // The base date FRows were built from.
    TDateTime FRowsBaseDate = 0;

    // input
    // The caption and date rectangles of a day row that open the calendar, in viewport coordinates.
    Agenda::TAgendaDayLinks DayLinks(int Row) const;
    // The link in an item's title under Pos (viewport coordinates); empty when none.
    QString TitleLinkAt(QPoint Pos) const;
    // The rows with Selected taken from the list's selection.
    Agenda::TAgendaRows RowsWithSelection() const;
    QObject *DragSource(const QDropEvent *Event) const;
    // The day row a drop at Pos lands on; -1 for none.
    int DropTargetAt(QPoint Pos) const;
    // Moves (or copies) the selected items to FDragDate in one transaction.
    void DropRows(bool Copy);
};
