#pragma once

// The calendar module window (module slot 1): the events and scheduled to-dos of the loaded date
// range in the day, week, week-agenda, month and year planners, which share one plan-item source,
// or in the event table. One instance, made by the main window on first use and driven through
// the TSyncForm operations.
//
// Data: one event list (the view's), filled for the range the planners ask for by a background
// load on a connection of its own; the result arrives as WM_DATACHANGED and is merged here on the
// user-interface thread. Database alerts "TASK,CATEGORY,REMINDER,CALENDAR" start loads or rebuilds.
//
// The module's current date and the loaded range live beyond the window (a window made later in
// the same run starts from them). User-interface thread only.

#include "app/core/datetime.h"
#include "app/widgets/colors.h"
#include "app/widgets/base_forms.h"
#include "modules/calendar/core/calendar_keys.h"

#include <QEvent>
#include <QHash>
#include <QPair>
#include <QPoint>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class IVTEditLink;
class QAction;
class QComboBox;
class QListWidget;
class QSplitter;
class QKeyEvent;
class QLabel;
class QModelIndex;
class QPainter;
class QMenu;
class QMenuBar;
class QToolBar;
class QTimer;
class QToolButton;
class QWidget;
class TBaseTask;
class TCalendar;
class TCategoryList;
class TDB;
class TMySearchEdit;
class TQRVLItem;
class TSPBasePlanner;
class TSPCustomSource;
class TSPDayPlanner;
class TSPDisplayItem;
class TImageList;
struct TSPMoreRect;
class TWeatherData;
class TSPMonthPlanner;
class TSPPlanItem;
class TSPWeekPlanner;
class TSPYearPlanner;
class TSeriesEndDates;
class TTaskList;
class TTaskView;
class TUndoStack;
class TAccount;
class TAccountList;
class TCalendarFrame;
class TCalendarList;
class TCalendarRowPool;
class TDateTimeFrame;
class TListTreeView;
class TTask;
class TTasksTableView;
class TTaskRowPool;
class TTreeModel;
struct TTreeNode;
namespace qrvl {
class TSearchQuery;
struct TFormatSettings;
} // namespace qrvl
namespace CalendarView {
struct TColumnFilterPlan;
}
struct TTasksFilterPass;
struct TTasksFilterKeys;
struct TTasksFilterVerdicts;
struct TTasksEventFacts;
struct TTasksEventFact;

// The module's state that outlives the window (one copy for the process).
extern TDateTime CalendarCurrentDate; // the current date with time of day; 0 until a database opens
extern TDateTime LoadedFrom;          // the loaded range [LoadedFrom, LoadedTo); 0 and 0 until set
extern TDateTime LoadedTo;
extern bool TasksChanged;      // reload when the window is next shown
extern bool CategoriesChanged; // refresh the items' categories at the next rebuild
extern TUndoStack *CalendarUndoStack;
extern TDateTime PendingPlannerDate; // first visible date for the next positioning; 0 none
extern int SavedPlannerTopRow;       // -1 none
extern QPoint SavedTableOffset;

TDateTime GetCalendarCurrentDate();
// Sets the current date; when the calendar is the main window's active module, its views follow.
// Setting the same date again does nothing.
void SetCalendarCurrentDate(TDateTime D);

// Sent to the window: WM_DATACHANGED (ui/common/view_load_threads.h) merges a finished load;
// these two carry no data either.
inline constexpr QEvent::Type WM_ATTACHMENTSCHANGED_CAL = static_cast<QEvent::Type>(QEvent::User + 201);
inline constexpr QEvent::Type WM_REFRESHVIEW = static_cast<QEvent::Type>(QEvent::User + 202);

class TTasksForm : public TSyncForm
{
    Q_OBJECT
public:
    // View modes (the view actions carry them as their "calendarViewMode" property).
    enum : int { vmDay = 0, vmWeek = 1, vmMonth = 2, vmYear = 3, vmTable = 4, vmWeekAgenda = 10 };

    // DB: the main connection (a TDatabase in the program: it registers the database alerts).
    TTasksForm(TDB *DB, QWidget *Parent = nullptr);
    ~TTasksForm() override;

    // ---- module contract (tasks_form.cpp)
    TUndoStack *UndoStack() override { return CalendarUndoStack; }
    void UpdateData() override;
    void SaveData() override;
    void SelectRecord(qint64 ID, const QString &Params) override;
    QString GetSelection(bool ForEdit) override;
    QString GetDisplayed() override;
    // Runs the Delete command (items dropped on the trash).
    void DropToTrash() override;
    void LanguageChanged() override;

    void SwitchViewMode(int Mode);
    void ActivatePlanner(TSPBasePlanner *P);
    void FormShow();
    void FormHide();
    void UpdateDurationBar();
    void UpdateFoundLabel();
    void HandleCalendarDBEvent(const QString &Name);
    // After the database closed: the undo stack goes with it.
    static void FreeCalendarUndoStack();

    int ViewMode() const { return FTasksViewMode; }
    TSPBasePlanner *ActivePlanner() const { return FActivePlanner; }
    TTaskView &View() const { return *FView; }
    TTaskList &Tasks() const;
    TDB *DB() const { return FDB; }
    bool WholeMonth() const { return FWholeMonth; }
    int NavigationKind() const { return FNavigationKind; }
    int TimeScale(bool WeekView) const { return WeekView ? FTasksWVTimeScale : FTasksTimeScale; }
    bool HideCompleted() const { return FHideCompleted; }

    // ---- loading and plan items (tasks_form_load.cpp)
    void TasksSourceRequestItems(TDateTime StartTime, TDateTime EndTime);
    void ApplyDurationFilter(bool NoLoad);
    void WMDataChanged();
    void RebuildView(bool KeepSelected, bool RebuildColumns, const QString &SelectIDs, bool ForcePreview);
    TSPPlanItem *PlanItemFromEvent(TBaseTask *E, TSPPlanItem *Item);
    // The event or to-do a plan item shows (none for an item the user just drew or one whose
    // object has left the list).
    TBaseTask *PlanItemEvent(const TSPPlanItem *Item) const;
    TBaseTask *CurrentItem() const;
    int SelectedItemCount() const;
    int ShownItemCount(bool SelectedOnly) const;
    qint64 CalendarForNewItem();
    TCalendar *FocusedCalendar() const;
    qint32 FocusedCalendarAccount() const;
    // The filter test of one event; Flags is the field whose column lines are left out (0 none).
    bool EventPassesFilters(TBaseTask *E, const QString &FindText, bool KeepSelected, int Flags);
    // The same test for many events in a row (a rebuild, a pop-up's values): the window's filters
    // and the column lines are read once at the start. Use the pass while the filters stay.
    // Record: the pass notes each event's verdict for keepFilterVerdicts. Facts: a pass over the
    // whole list in order reads the events' facts (made first when stale) instead of the events.
    std::shared_ptr<TTasksFilterPass> StartFilterPass(const QString &FindText, bool KeepSelected,
                                                      qint32 ExceptField, bool Record = false,
                                                      bool Facts = false);
    // Index: E's place in the list, which lets the test read the pass's event facts; -1 unknown.
    bool EventPassesFilters(TTasksFilterPass &Pass, TBaseTask *E, int Index = -1);
    void WMAttachmentsChanged();
    void WMRefreshView();
    // Background loads the window started so far (tests count them).
    int LoadsStarted() const { return FLoadsStarted; }

    // ---- current date and keys (tasks_form_keys.cpp)
    void PositionPlanners();
    // The window's key handler; From the window itself on the first pass, from the main window on
    // the second. True when the key was consumed.
    bool FormKeyDown(QObject *Sender, int Key, Qt::KeyboardModifiers Shift);
    // The month calendars of the left pane follow the current date (tasks_form_layout.cpp).
    void SyncMonthCalendars();
    std::function<void()> FOnCurrentDateChanged;

    // ---- navigation bar (tasks_form_navigation.cpp)
    void UpdateNavigationTexts();
    void PlannerScrollDown(QObject *Sender);
    void PlannerScrollUp(QObject *Sender);
    void TodayBtnClick();
    void NavLeftBtnClick();
    void NavRightBtnClick();
    // The go-to command: asks for a date and a view, then shows them.
    void DateMIClick();

    // Widgets, named as the window's object names.
    QWidget *TopPan = nullptr; // joins the main window's module strip
    QToolBar *TopTB = nullptr;
    TMySearchEdit *FindCB = nullptr;
    QLabel *FindLbl = nullptr;
    QWidget *SearchBar = nullptr;
    QWidget *NavPan = nullptr;
    QWidget *DuraPan = nullptr;
    QLabel *DuraLbl1 = nullptr;
    QLabel *DuraLbl2 = nullptr;
    QLabel *DuraLbl3 = nullptr;
    QComboBox *DuraAmmCB = nullptr; // editable: the amount, with a list of usual amounts
    QWidget *FromPan = nullptr;
    QWidget *ToPan = nullptr;
    QToolButton *TodayBtn = nullptr;
    QToolButton *NavLeftBtn = nullptr;
    QToolButton *NavRightBtn = nullptr;
    QToolButton *GoToBtn = nullptr;
    QLabel *WeekLab = nullptr;
    QWidget *PlannerPan = nullptr; // holds the planners and the table panel
    QWidget *TableSubPan = nullptr;
    TSPDayPlanner *DayViewDP = nullptr;
    TSPMonthPlanner *MonthViewMP = nullptr;
    TSPYearPlanner *YearViewYP = nullptr;
    TSPWeekPlanner *FWeekAgenda = nullptr;
    TSPCustomSource *TasksSource = nullptr;
    QMenuBar *TBXToolbar1 = nullptr; // hidden; the main window merges its View menu
    QMenu *ViewMenu = nullptr;
    QAction *DayView = nullptr;
    QAction *WeekView = nullptr;
    QAction *WeekAgendaView = nullptr;
    QAction *MonthView = nullptr;
    QAction *YearView = nullptr;
    QAction *TableView = nullptr;
    QAction *TodayAction = nullptr;
    QAction *GoToDate = nullptr;

    // ---- editing in the planners (tasks_form_edit.cpp)
    // A plan item moved, resized or drawn: the busy-time test while it happens.
    void TasksSourceItemChange(TSPPlanItem *I);
    // The change of a plan item is stored (a drawn item becomes a new event).
    void TasksSourceItemSave(TSPPlanItem *I);
    // Opens the current item (EditMIClick) or a new event for the selected cells (AddMIClick).
    void TasksViewDblClick(TSPBasePlanner *Sender);
    // Ctrl pressed or released in a running drag: copying leaves a stand-still copy of the dragged
    // item where it was; the drop then makes a new event there instead of moving the dragged one.
    void SetCopyDrag(bool Copy);
    // The selected events to Date, each keeping its time of day and length; one the busy test
    // refuses stays. The view then shows Date.
    void MoveSelectionToDate(TDateTime Date);

    // ---- the mouse in the planners (tasks_form_mouse.cpp)
    // A click: on one cell the current date follows it, over several cells a new event for them.
    void TasksViewClick(TSPBasePlanner *Sender);
    // A released button: a link in the item's text under the mouse opens.
    void TasksViewMouseUp(TSPBasePlanner *Sender, QPoint Pos, Qt::MouseButtons Buttons);
    // The hint for the point: hidden items of a cell, an item's tags, place, link or hint, or the
    // period being selected.
    void TasksViewMouseMove(TSPBasePlanner *Sender, QPoint Pos, Qt::MouseButtons Buttons);
    void DayViewDPStartDrag(TSPBasePlanner *Sender);
    // Accept goes out unchanged: the planner decides where its items may go.
    void DayViewDPDragOver(TSPBasePlanner *Sender, QObject *Source, int X, int Y, bool &Accept);
    void TasksViewDragDrop(TSPBasePlanner *Sender, QObject *Source, int X, int Y);
    void DayViewDPEndDrag(TSPBasePlanner *Sender);
    // Test seam: the hints go here instead of the shared pop-up hint (empty text hides it).
    std::function<void(QPoint Global, const QString &Text, bool Immediately)> PopupHintHook;

    // Test seam: answers the go-to dialog in place of the user (date and mode in and out; true on
    // OK). Unset, the dialog is shown.
    std::function<bool(TDateTime &Date, int &Mode)> AskGoToDateHook;

    // ---- item commands and the item menu (tasks_form_commands.cpp)
    // The window's actions by object name: Add, Edit, Delete, Cut, Copy, Paste, AdjustDates, Undo, Redo,
    // SaveToDo, SaveNote.
    QAction *CommandAction(const char *Name) const;
    // Enables the actions by the focus, the selection and the clipboard (runs after each change).
    void UpdateCommandStates();
    // A new event for the selected cells (the current day without), in the table one without dates.
    void AddMIClick();
    void EditMIClick();
    void DeleteMIClick(QObject *Sender);
    // A time-scale entry of the item menu: the day planner's scale by the entry's tag.
    void TaskScaleMIClick(QAction *Entry);
    void CutMIClick();
    void CopyMIClick();
    void PasteMIClick();
    void AdjustDatesMIClick();
    // The selected items as new to-dos (events only) or notes.
    void SaveAsMIClick(bool AsToDo);
    // The active planner or the table holds the input focus.
    bool ViewFocused() const;
    // Fills TaskPM for a click at Pos in Control (a planner).
    void TaskPMPopup(QWidget *Control, const QPoint &Pos);
    QMenu *TaskPM = nullptr;
    // Test seam: the keyboard state the commands read (Shift deletes for good).
    std::function<Qt::KeyboardModifiers()> CommandModifiers;
    // Collapse or expand every section of the table.
    void GrCollapseMIClick();
    void GrExpandMIClick();
    // The table's focused item in the last planner view.
    void GoToItemMIClick();
    // Asks for a text to find and shows the table of what matches it.
    void FindSBClick();
    QAction *DeleteMI = nullptr; // the item menu's delete entry
    QAction *GrCollapseMI = nullptr;
    QAction *GrExpandMI = nullptr;
    QAction *GoToItemMI = nullptr;
    // Test seams: the section delete's question (true: Yes) and the find dialog (true: OK).
    std::function<bool()> AskDeleteSectionHook;
    std::function<bool(QString &Text)> AskFindTextHook;

    // ---- the event table: rows, columns, sections, status (tasks_form_table.cpp)
    // Row kinds of the table (the tree model's kind byte): event rows, the add-new row idle and
    // active, section rows 100 + section kind.
    TTasksTableView *TasksVT = nullptr;
    TTasksTableView *TasksAddNewVT = nullptr; // one row, laid over the grid's first line
    TTreeModel *TasksModel = nullptr;
    TTreeModel *AddNewModel = nullptr;
    QTimer *ShowTaskTimer = nullptr;   // 100 ms: the preview follows the focused row
    QTimer *EditAddNewTimer = nullptr; // 100 ms: a double click's edit of the add-new row
    void BuildTableColumns();
    // Table mode: the rows of the grid from the event list (reused in order); else the plan items.
    void FillTableRows(bool KeepSelected);
    // Moves every event row under the section row of its date kind (grouping on and more than one
    // row in all); undated open rows stay under the root.
    void GroupTableRowsIntoSections(bool Grouped);
    void UpdateStatusText();
    // The summed lengths of the event rows (inside collapsed sections too), the selected only.
    TDateTime TableRowsDuration(bool SelectedOnly) const;
    // Stores the preview's edited notes of the event it shows (tasks_form_preview.cpp).
    void NotesMemExit(QObject *Sender);
    // The event or to-do a row shows (the add-new event for an add-new row); null for a section.
    TBaseTask *NodeTask(const TTreeNode *Node) const;
    TTreeNode *NodeOf(const TListTreeView *Tree, const QModelIndex &Index) const;
    // The field id of a column of the grid.
    qint32 ColumnField(int Column) const;
    int ColumnOfField(qint32 Field) const;
    // The grid's focused row and its event (none for sections and the add-new placeholder).
    TTreeNode *FocusedRow() const;
    // The status bar text made last.
    QString StatusText() const { return FStatusText; }
    // The section kinds' collapsed bits (Tasks/CollapsedSections).
    static bool SectionKindCollapsed(int Kind);
    static void SetSectionKindCollapsed(int Kind, bool Collapsed);

    // ---- painting the table (tasks_table_delegate.cpp)
    // What the grid draws over its rows: the text of an empty search.
    void TasksVTAfterPaint(QPainter &Painter);

    // ---- mouse, keys, header, focus and selection in the table (tasks_form_table_input.cpp)
    void TasksVTClick(TListTreeView *Tree, QPoint Pos);
    void TasksVTDblClick(TListTreeView *Tree, QPoint Pos);
    void TasksVTMouseMove(TListTreeView *Tree, QPoint Pos);
    // True when the key was taken.
    bool TasksVTKeyDown(QKeyEvent *Key);
    bool TasksVTKeyPress(QKeyEvent *Key);
    void TasksVTHeaderClick(int Column, Qt::KeyboardModifiers Modifiers);
    void TasksVTColumnResize(int Column);
    void TasksVTHeaderDragged();
    void TasksVTFocusChanged(const QModelIndex &Current, const QModelIndex &Previous);
    void TasksVTChange();
    void TasksVTCollapsed(const QModelIndex &Row, bool Expanded);
    void ShowTaskTimerTimer();
    void FieldsPMPopup();
    void FieldsPMClick(QAction *Entry);
    void FieldsResetMIClick();
    void FieldsCustMIClick();
    void FieldsPreventMIClick();
    QMenu *FieldsPM = nullptr;
    // The section row under the mouse when the row menu opened (until the next rebuild).
    TTreeNode *FMenuSectionRow = nullptr;

    // ---- in-place editing, the add-new row and the check boxes (tasks_form_table_edit.cpp)
    bool TasksVTEditing(TListTreeView *Tree, const QModelIndex &Cell);
    IVTEditLink *TasksVTCreateEditor(TListTreeView *Tree, const QModelIndex &Node, int Column);
    void TasksVTEnter();
    void TasksVTResize();
    bool TasksAddNewVTKeyDown(QKeyEvent *Key);
    void TasksAddNewVTChecked(TTreeNode *Node);
    void TasksAddNewVTEdited();
    void AddNewEditCancelled();
    // Stores the typed new event (Cancel: drops it) or turns an untouched add-new row back idle.
    void CommitAddNewRow(bool Cancel);
    // The add-new row becomes active (a click, the focus reaching the placeholder, a double click's
    // timer) and the editor of its focused column opens.
    void ActivateAddNewRow(bool ByFocus);
    void EditAddNewTimerTimer();
    bool TasksVTChecking(TTreeNode &Node, bool Checked);
    void TasksVTChecked(TTreeNode *Node);
    // An editor's new value (int, double date-time or text by field; Category for the category
    // field, null for none) into the item of its tree's row: stored for a grid row, kept in the
    // new event for the add-new row until the row is committed.
    void TasksVTNewData(TListTreeView *Tree, const QVariant &Value, class TCategory *Category = nullptr);
    // The rebuild's reset of the add-new row: a fresh new event with the default template.
    void ResetAddNewEvent();
    TTask *AddNewEvent() const;
    int AddNewColumn() const { return FAddNewColumn; }
    bool AddNewTemplated() const { return FAddNewTemplated; }

    // ---- search box and date bar (tasks_form_search.cpp)
    // One upper-cased search term against the search fields of Item (Tasks/FindField).
    bool EventMatchesSearchTerm(TBaseTask *Item, const QString &Term);
    void FindCBExit();
    void FindFieldsPMPopup();
    void FindPopupClick(QAction *Entry);
    void FromDateDTPChange();
    void ToDateDTPChange();
    void DuraAmmCBDropDown();
    void DuraAmmCBExit();
    bool DuraAmmCBKeyDown(QKeyEvent *Key);
    bool DuraAmmCBKeyPress(QKeyEvent *Key);
    void DuraLbl2Click();
    void DuraLbl3Click();
    void DMI1Click(QAction *Entry);
    void DurationTBMIClick();
    void DateRangeTBMIClick();
    void FilterSelCBChange();
    // The pickers show the loaded range (rebuild of the table).
    void SyncTableDatePickers();
    // The range the pickers show, as export and print take it.
    void TableDates(TDateTime &From, TDateTime &To) const;
    // The texts of the search box, its menus and the date bar (from LanguageChanged).
    void searchLanguageChanged();
    QMenu *FindFieldsPM = nullptr;
    QMenu *RecentSMI = nullptr;
    QAction *AdvSearchMI = nullptr;
    QMenu *DuraPM = nullptr;
    QLabel *FromLbl = nullptr;
    QLabel *ToLbl = nullptr;
    TDateTimeFrame *FromDateDTP = nullptr;
    TDateTimeFrame *ToDateDTP = nullptr;
    QAction *DurationMI = nullptr;
    QAction *DateRangeMI = nullptr;
    // Set while the code moves the pickers: their handlers then do nothing.
    bool FPickersUpdating = false;
    // The pickers' new range: taken, shown and loaded.
    void loadTableRange(TDateTime From, TDateTime To);
    // The View menu's date-bar entries follow the setting.
    void checkFilterTypeEntries();

    // ---- the calendars list of the left pane (tasks_form_calendars.cpp)
    // Rebuilds the list from the database: accounts, their calendars (checked when shown), the
    // add row last. Selection survives by ids.
    void LoadCalendarsTree();
    TListTreeView *CalendarsVT = nullptr;
    TTreeModel *CalendarsModel = nullptr;
    QMenu *CalendarsPM = nullptr;
    QMenu *AddNewCalPM = nullptr;
    QMenu *CalColorMI = nullptr;
    QAction *CalMoveUp = nullptr;
    QAction *CalMoveDown = nullptr;
    QAction *CalDelete = nullptr;
    // The module's calendars: the event list's calendar list.
    TCalendarList &Calendars() const;
    TAccountList &Accounts() const { return *FAccounts; }
    // What a row of the list shows: its calendar, its account (account rows only), the add row.
    TCalendar *NodeCalendar(const TTreeNode *Node) const;
    TAccount *NodeAccount(const TTreeNode *Node) const;
    bool CalendarsRowIsAdd(const TTreeNode *Node) const;
    // The account a row belongs to (an account row's own, a calendar row's parent's).
    qint32 NodeAccountID(const TTreeNode *Node) const;
    TTreeNode *CalendarsFocusedRow() const;
    // The calendars' order among their siblings and the accounts' order into the database.
    void StoreCalendarsOrder();
    void CalendarsVTChecked(TTreeNode *Node);
    void CalendarsVTCollExpanded(const QModelIndex &Row, bool Expanded);
    void CalendarsVTClick(QPoint Pos);
    void CalendarsVTDblClick(QPoint Pos);
    void CalendarsPMPopup();
    void CalAddMIClick();
    void AC2Click();
    void CalRenameMIClick();
    void CalEditMIClick();
    void CalColorMIPopup();
    void CalColorMIClick(QAction *Entry);
    void CalMoveUpDownUpdate();
    void CalMoveUpDownExecute(QAction *Sender);
    void CalDeleteUpdate();
    void CalDeleteMIClick();
    void UpdateColors() override;
    // Test seams: the message boxes of the list (flags and answers as in control_routines.h), the
    // calendar properties dialog (true: OK) and the colour dialog (true: a colour was chosen).
    std::function<int(const QString &Text, const QString &Caption, unsigned Flags)> CalendarsMessageHook;
    std::function<bool(TQRVLItem *Calendar)> CalendarPropertiesHook;
    std::function<bool(TColor &Color)> ChooseColorHook;

    // ---- drops on the calendars list, the calendar submenu (tasks_form_calendar_drops.cpp)
    // Rows of the list moved or copied inside it, events of the views dropped on a calendar.
    void wireCalendarDrops();
    void CalendarMIPopup(QMenu *Menu);
    void CalendarMIClick(QAction *Entry);
    QMenu *CalendarMI = nullptr;    // in the item menu
    QMenu *CalendarTBXMI = nullptr; // in the Edit menu
    QMenu *TaskEditMI = nullptr;    // the window's Edit menu (merged into the main window's bar)
    // Test seam: the keyboard state a drop reads (Ctrl copies).
    std::function<Qt::KeyboardModifiers()> DropModifiers;
    // Test seam: where a drag over the calendars list comes from (the running drag's source when
    // unset; a simulated drag has none).
    std::function<QObject *()> DropSource;

    // ---- side panels, splitters, month calendars, view sizes, toolbar (tasks_form_layout.cpp)
    QSplitter *Splitter2 = nullptr; // the left pane | the main panel
    QWidget *CalendarsPan = nullptr;
    QSplitter *Splitter3 = nullptr; // the calendars list over the month calendars
    QWidget *CalendarPan = nullptr; // holds the month calendars
    QWidget *TablePan = nullptr;    // the navigation bar, the views and the birthdays list
    QTimer *ScrollTimer = nullptr;  // 25 ms while a drag rests near the table's top or bottom edge
    QMenu *WeekSMI = nullptr;
    QMenu *MonthSMI = nullptr;
    QMenu *YearSMI = nullptr;
    QMenu *MonthTodayModeSMI = nullptr;
    QMenu *CustToolbarPM = nullptr;
    QAction *CustToolbarMI = nullptr;
    QAction *RemoveTBItemMI = nullptr;
    // The month calendars in order (frame 0 shows the first month).
    QList<TCalendarFrame *> MonthCalendars() const;
    void BuildMonthCalendars();
    void UpdateMonthCalendars();
    void MonthCalendarDateChanged(TCalendarFrame *Frame);
    void PlaceTodayInMonthView();
    void Splitter2Moved();
    // The wanted height of the month calendars' panel, snapped to whole calendars.
    int Splitter3CanResize(int NewSize) const;
    void Splitter3Moved();
    void WeekSMIPopup(QMenu *Sender);
    void ViewSizeItemClick(QAction *Entry);
    void ScrollTimerTimer();
    void CustToolbarPMPopup(QPoint Pos);
    void CustToolbarMIClick();
    void RemoveTBItemMIClick(QAction *Entry);
    // The month view's today-placement submenu: ticks the setting's entry; an entry sets it.
    void MonthTodayModeSMIPopup();
    void MonthTodayDefMIClick(QAction *Entry);
    // The month calendars' height (200 px scaled).
    int MiniCalendarHeight() const { return FMiniCalendarHeight; }
    // Test seam: the toolbar customizer (true: confirmed).
    std::function<bool(QToolBar *Toolbar, const QString &DefaultLayout, bool &HideText)> CustomizeToolbarHook;

    // ---- view toggles and the birthdays line (tasks_form_options.cpp)
    QListWidget *BirthdayLB = nullptr;
    void UpdateBirthdayList();
    void BirthdayLBDblClick();
    QAction *AllDaySortMI = nullptr; // item menu
    QAction *AutoScaleMI = nullptr;  // item menu, over the day planner's time bar
    QAction *AutoScaleMMI = nullptr; // View menu
    QAction *QuickAddBar = nullptr;
    QAction *InGroups = nullptr;
    QAction *ToDoGridLinesMI = nullptr;
    QAction *ToDoAlternateLinesMI = nullptr;
    QMenu *SplitModeMI = nullptr;  // View menu: the layout submenu
    QMenu *TimeScaleSMI = nullptr; // in SplitModeMI: the day planner's time scales
    // The options' check marks and enabling by the settings and the view (after each rebuild;
    // menus that show these entries call it before they open).
    void UpdateViewOptionStates();
    void createViewOptions();
    void AllDaySortMIClick();
    void AutoScaleExecute();
    void QuickAddBarExecute();
    void QuickAddBarUpdate();
    void InGroupsExecute();
    void InGroupsUpdate();
    void ToDoGridLinesMIClick();
    void ToDoAlternateLinesMIClick();
    void TaskViewMIPopup();
    void SplitModeMIPopup();

    // ---- the table view's preview pane (tasks_form_preview.cpp)
    QWidget *TasksPan = nullptr;    // the table, beside or over the preview
    QSplitter *Splitter1 = nullptr; // TasksPan | PreviewPnl
    QWidget *PreviewPnl = nullptr;
    class QStackedWidget *PageControl1 = nullptr;
    QWidget *NotesTS = nullptr;
    QWidget *AttachmTS = nullptr;
    QWidget *ReferencesTS = nullptr;
    class TTagEditFrame *NotesMem = nullptr;
    class TAttachmFrame2 *AttachmFrame2 = nullptr;
    class TAttachmFilesFrame *AttachmFrame1 = nullptr;
    QWidget *LinksFrame1 = nullptr; // null when the program makes no references list
    QWidget *PrevTabBtnsPnl = nullptr;
    QToolButton *MainTabBtn = nullptr;
    QToolButton *AttachmTabBtn = nullptr;
    QToolButton *ReferencesTabBtn = nullptr;
    QMenu *PreviewSMI = nullptr; // in SplitModeMI
    QAction *PrevBottom = nullptr;
    QAction *PrevRight = nullptr;
    // Refills the pane for the current event when it changed or Force is set (table view only).
    void UpdatePreview(bool Force);
    // Shows or hides the pane and places it by the settings.
    void ArrangePreviewPane();
    void MainTabBtnClick();
    void AttachmTabBtnClick();
    void ReferencesTabBtnClick();
    void PrevBottomExecute();
    void PrevRightExecute();
    void PrevLayoutUpdate();
    void Splitter1Moved(int Pos);
    // The id of the event the pane shows; 0 none.
    qint64 LastPreviewID() const { return FLastPreviewID; }

    // ---- tags: the preview's strip, the item menu, the shortcuts (tasks_form_tags.cpp)
    QWidget *TagsPnl = nullptr;
    QMenu *TagsMI = nullptr; // in the item menu
    void UpdateTagButtons();
    void UpdatePreviewTabButtons();
    void TagButtonClick(const QString &Tag);
    void AddTagButtonClick();
    void TagRemoveClick(const QString &Tag);
    void TagsMIPopup();
    void TagMenuItemClick(QAction *Entry);
    void TagsAddMIClick();
    void TagsEditMIClick();
    void TagsRemoveAllMIClick();
    void AddTag(const QString &TagName) override;
    void NotesTagAdded(const QString &TagName);
    // The event's tag chips (or the tags icon) in the free space of a planner's item box.
    void DayViewDPDrawRestSpace(TSPBasePlanner *Planner, TSPDisplayItem *D, QPainter &Canvas, int X, int Y,
                                int W, int H);
    void wireTagDrawing();

    // ---- weather in the day captions, planner icons and more signs (tasks_form_weather.cpp)
    void DayViewDPDrawDayCaption(TSPBasePlanner *Sender, TDateTime Date, QPainter &Canvas, QRect &R,
                                 QRect &W);
    void DayViewDPDrawIcon(QObject *Sender, TImageList *Images, int Index, QPainter &Canvas, int X, int Y,
                           int Width, int Height);
    void DayViewDPMoreRectClicked(TSPMoreRect *Rect);
    // The completion of a forecast request: hands the forecast over as the current one.
    void WeatherDataReceived(std::shared_ptr<const TWeatherData> Data);
    // Drops the forecast and asks for a new one (another weather place was chosen).
    void ReloadWeather();
    void wireWeather();

    // ---- module commands and file drops (tasks_form_module.cpp)
    // A new to-do for the selected cells (an hour from now in the table).
    void AddToDoMIClick();
    // The privacy toggle: the selection private, or public when the current item is private.
    void AccessToggleExecute();
    void AccessToggleUpdate();
    void ActionsSMIPopup();
    // Move dates: the side-bar pane's own command while its list has the focus.
    void AdjustDatesExecute();
    void PropMIClick();
    // The main window's side-bar to-do pane has its list focused: the commands of the same role
    // act on the pane then, through the pane's actions of the same object name.
    bool ToDoPaneFocused() const;
    // The side bar's to-do pane selects the to-dos among the window's selection.
    void TellToDoPaneSelection();
    // Selects the shown items of the comma list; when none of them is shown nothing changes.
    void SelectItemsByIDs(const QString &IDs);
    // The accounts' order in the calendars list into the database.
    void StoreAccountOrder();
    // Global lies over the search bar or the view of the current mode.
    bool IsOverCalendarView(QPoint Global) const;
    // The iCalendar file the drag in progress would import; empty when a drop is refused.
    QString DropFile() const { return FDropFile; }
    QMenu *ActionsSMI = nullptr; // the window's Actions menu (merged into the main window's bar)
    QMenu *ConvertToASMI = nullptr;
    QAction *AddToDoMI = nullptr;
    QAction *AccessToggle = nullptr; // never shown: its key works
    QAction *PropMI = nullptr;

    // ---- filters (tasks_form_filters.cpp)
    // The text of an event's field that the column filters compare and their pop-up offers.
    QString FilterValueText(TBaseTask *E, qint32 FieldID);
    // Opens the column filter pop-up of a field under its header (the filter row must be on).
    void ShowColumnFilter(qint32 FieldID);
    // The values the pop-up of a field offers (text; the minutes of the duration column, the day
    // of a start or end), in text order. Reuse: take the last rebuild's per-event verdicts when
    // nothing they depend on has changed since; otherwise (and with Reuse false) a pass over
    // every event.
    std::vector<std::pair<QString, qint32>> ColumnFilterValues(qint32 FieldID, bool Reuse);
    // Whether the last ColumnFilterValues took the rebuild's verdicts.
    bool FilterValuesReused() const { return FFilterValuesReused; }
    // The Filter action: the table's filter row on (empty) or off (its stored lines dropped).
    void FilterExecute();
    void FilterUpdate();
    // Something is filtered out that the clear entry undoes (categories, tags, completed, lines).
    bool anyFilterOn() const;
    // The filter menus' entries by the current filters (both menus, before they open).
    void FilterSMIPopup(QMenu *Menu);
    void TagsTBSMIPopup(QMenu *Menu);
    void TagFilterItemClick(QMenu *Menu, QAction *Entry);
    void ClearFilterTBMIClick();
    // The column filter lines again from their stored template (each rebuild).
    void ReloadColumnFilters();
    const QStringList &TagFilter() const { return FTagFilter; }
    void SetTagFilter(const QStringList &Tags);
    bool ColumnFiltersOn() const { return FColumnFilters.has_value(); }
    QStringList ColumnFilterLines() const { return FColumnFilters.value_or(QStringList()); }
    // Puts the filter row on with these lines, stores them as the template "_" and rebuilds.
    void SetColumnFilterLines(const QStringList &Lines);
    int TemplateID() const { return FTemplateID; }
    void SetTemplateID(int ID) { FTemplateID = ID; }
    QWidget *FilterPopup() const { return FFilterPopup; }
    QAction *FilterAction = nullptr;
    QMenu *FilterSMI = nullptr;   // View menu
    QMenu *FilterTBSMI = nullptr; // the module toolbar's filter menu
    QAction *FilterTBI = nullptr; // the module toolbar's button of the Filter action
    // Test seam: the tag selection dialog (true: confirmed).
    std::function<bool(QStringList &Tags)> PickTagsHook;

    // ---- customized views and view templates (tasks_form_views.cpp)
    bool ViewIsCustomized() override;
    void UpdateCustomizedPnl() override;
    void CustomizedLblLinkClick(const QString &Link);
    void CustomizedClearMIClick();
    void CustomizedShowMIClick();
    void CustomizedShowComplMIClick();
    void CustomizedClearFilterMIClick();
    void ViewTemplatesCBChange(int Index);
    // Sender the templates box: loads its selected template; null: the template manager.
    void CustomizedLoadMIClick(QComboBox *Sender);
    void CustomizedPinBtnClick();
    void CustHideBtnClick();
    void CustomizedSaveMIClick();
    QWidget *CustomizedPnl = nullptr;
    QLabel *CustomizedLbl = nullptr;
    QToolButton *CustomizedPinBtn = nullptr;
    QComboBox *ViewTemplatesCB = nullptr;
    QToolButton *CustSaveBtn = nullptr;
    QToolButton *CustHideBtn = nullptr;
    QMenu *CustomizedPM = nullptr;
    QAction *SaveViewMI = nullptr;    // View menu
    QAction *ManageViewsMI = nullptr; // View menu
    // Test seam: the name of a view being saved (true: OK). Unset, the name is asked.
    std::function<bool(QString &Name)> AskViewNameHook;

signals:
    // After every rebuild of the view (planner or table).
    void viewRebuilt();
    // After a background load was merged.
    void dataMerged();

protected:
    bool event(QEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void showEvent(QShowEvent *Event) override;
    void hideEvent(QHideEvent *Event) override;

private:
    friend class TTasksFormAccess; // tests

    // tasks_form.cpp
    void createControls();
    void createPlanners();
    void createNavigationBar();
    void createViewActions();
    void applySettings();
    void registerAlerts();
    void readViewParams(int &Mode);
    void FindCBChange();
    void placeDurationLink(const QString &LeadBeforeLink);
    void namePlanners();
    // The switch itself, without its load.
    void placeViewMode(int Mode);
    bool FFindUpdating = false; // the code clears the search box: no rebuild for that
    // tasks_form_keys.cpp
    CalendarView::TCalendarKeyInput keyInput() const;
    void applyKeyResult(const CalendarView::TCalendarKeyResult &R);
    void moveByPage(int S);
    void moveByRow(int S);
    // Puts the key preview on Root and everything under it (children added later follow).
    void installKeyPreview(QObject *Root);
    // tasks_form_load.cpp
    void fillPlanner(bool KeepSelected);
    void startLoad();
    // The load the shown mode needs: in the table all dates or the relative period by the filter
    // setting, else the loaded range. Unless Again, a load of that range still running is kept.
    void startShownLoad(bool Again = true);
    void startLoadOf(TDateTime From, TDateTime To);
    // The range of the load started last while it runs (0, 0: all dates); a load started before a
    // change it did not hear of does not count.
    bool FLoadRunning = false;
    TDateTime FLoadFrom = 0;
    TDateTime FLoadTo = 0;
    // The range the list holds: that of the last merged load (0, 0: all dates, or none yet).
    TDateTime FListFrom = 0;
    TDateTime FListTo = 0;
    // Set while a view switch places its planner: the ranges asked for meanwhile are loaded once,
    // when the switch ends.
    bool FLoadsHeld = false;
    int FLoadsStarted = 0;
    // The series ends of the rebuild under way.
    TSeriesEndDates *FSeriesEnds = nullptr;

    TDB *FDB;
    int FTasksViewMode = -1;
    TSPBasePlanner *FActivePlanner = nullptr;
    std::unique_ptr<TTaskView> FView;
    std::unique_ptr<TAccountList> FAccounts;
    std::unique_ptr<TCategoryList> FCategories;
    int FTasksTimeScale = 4;
    int FTasksWVTimeScale = 4;
    bool FHideCompleted = false;
    QStringList FSelectedIDs;
    int FNavigationKind = 0;
    bool FWholeMonth = false;
    qint64 FFocusItemID = 0;
    CalendarView::TCalendarKeys FKeys;
    bool FInKeyDown = false;
    // tasks_form_commands.cpp
    void createItemCommands();
    void selectSectionRows(TTreeNode *Section);
    void fillTaskPM();
    QMenu *PriorityMI = nullptr;
    QMenu *CompletionMI = nullptr;
    QMenu *CategoryMI = nullptr;
    QMenu *ConvertToSMI = nullptr;
    // The day planner's time-scale entries (60 down to 5 minutes), shown over its time bar.
    QList<QAction *> FScaleEntries;
    QAction *FScaleSeparator = nullptr;
    QTimer *FCommandUpdateTimer = nullptr;
    // tasks_form_table.cpp
    void createTable();
    void rebuildTable(bool KeepSelected, bool RebuildColumns);
    bool FTableColumnsBuilt = false;
    // The number of event rows and their summed lengths, -1 until counted after the rows changed.
    void tableTotals() const;
    mutable int FTableCount = -1;
    mutable TDateTime FTableDuration = 0;
    bool tableMode() const { return FTasksViewMode == vmTable; }
    std::unique_ptr<TTaskRowPool> FRowPool;
    QString FStatusText;
    // The search of the rebuild under way, split into terms once.
    std::unique_ptr<qrvl::TSearchQuery> FSearchQuery;
    QString FSearchQueryText;
    // tasks_table_delegate.cpp (members of the painting)
    // tasks_form_table_input.cpp
    void wireTableInput();
    // Fits the columns into the grid's width (Options/AutoResizeColumns), the add-new row with them.
    void fitTableColumns();
    // tasks_form_table_edit.cpp
    void wireTableEditing();
    std::unique_ptr<TTaskList> FAddNewList;
    int FAddNewColumn = -1;
    bool FAddNewTemplated = false;
    TDateTime FEditDuration = 0;
    // Tab moves the add-new row's editor on: the value of the column left behind does not commit.
    bool FAddNewTabbing = false;
    // The grid takes the focus back from the add-new row: its placeholder must not activate it.
    bool FAddNewLeaving = false;
    TTreeNode *addNewRow() const;
    // Tab or Shift+Tab in the add-new row: the editor of the next editable column opens.
    void addNewTabStep(bool Backward);
    // The grid's focus after the add-new row: on its first event row, never on the placeholder.
    void addNewFocusGrid();
    void activateAddNew(bool ByFocus, int Column);
    bool FAddNewActivationQueued = false;
    // tasks_form_search.cpp
    void createSearchControls();
    // The search's text of a start or end cell, upper-cased, kept by the cell's date and kind:
    // events share their days and times, and formatting a date for each event at each keystroke
    // was most of a search's time. Emptied when the formats may have changed.
    QString searchDateText(TBaseTask *Item, int Field);
    QHash<QPair<qint64, int>, QString> FSearchDateTexts;
    // tasks_form_calendars.cpp
    void createCalendarsList();
    bool FFillingCalendars = false;
    bool FCalendarsFillQueued = false; // a fill waits for the in-place edit to end
    std::unique_ptr<TCalendarRowPool> FCalendarRows;
    // The menus' texts in the current language.
    void calendarsMenuTexts();
    // An in-place edit of a row ended with a new text.
    void calendarsNewText(TTreeNode *Node, const QString &Text);
    // Focuses the row of a key ("a" or "c" and the account's or calendar's id).
    void calendarsFocus(const QString &Key);
    // tasks_form_layout.cpp
    void createSidePanels();
    void createViewSizeMenus();
    void createToolbarMenu();
    // The size menus go on the view buttons' widgets, which the toolbar makes anew when it moves
    // a button.
    void attachViewSizeMenus();
    // Drags over the table: the edge the drag rests at, where it is, the view's own scrolling.
    void tableDragOver(QEvent *Event);
    // A row of the side bar's to-do pane dragged over the table or dropped on it; true when taken.
    bool tableToDoPaneDrop(QEvent *Event);
    int FMiniCalendarHeight = 200;
    QList<TCalendarFrame *> FMonthCalendars;
    // Set while the window moves its month calendars: their date changes are its own.
    bool FMonthCalendarsUpdating = false;
    int FScrollTag = 0;
    QPoint FScrollPos;
    bool FTableAutoScroll = true;
    // tasks_form_options.cpp
    QStringList FBirthdayIDs;
    QList<QAction *> FViewScaleEntries; // TimeScaleSMI's entries
    // tasks_form_preview.cpp
    void createPreviewPane();
    // The layout entries and the tags submenu, once the menus exist.
    void createPreviewMenus();
    qint64 FLastPreviewID = 0;
    bool FPreviewLoading = false; // the pane is being filled: its editor's signals are not edits
    // tasks_form_tags.cpp
    void createTagsMenu();
    // The selection's events changed tags: stored, then the view repainted.
    void tagsStoreAndRepaint();
    // tasks_form_edit.cpp
    void wireViewEditing();
    void copyDraggedItem(TSPPlanItem *I);
    bool FCopyDrag = false;                 // Ctrl held in the running drag: it copies
    bool FClearSelectionOnEndDrag = false;  // a change passed the busy test during the drag
    TSPPlanItem *FCopyStandStill = nullptr; // the copy SetCopyDrag left in place
    // tasks_form_mouse.cpp
    void wireViewMouse();
    void viewHint(TSPBasePlanner *Sender, QPoint Pos, const QString &Text, bool Immediately);
    // The link of the item's drawn text at Pos; empty when none.
    QString linkAt(TSPBasePlanner *Sender, TSPPlanItem *Item, QPoint Pos) const;
    TDateTime FDragDuration = 0;      // length of the one item a drag started with
    bool FDragAllDay = false;         // that item was all-day
    bool FAllDayOrderChanged = false; // a drop reordered all-day items: stored at the drag's end
    // tasks_form_filters.cpp
    void createFilterControls();
    void fillFilterMenu(QMenu *Menu, const char *Suffix);
    void columnFilterClose(class TFilterForm *Popup);
    // The stored column filter lines ("_") as the list holds them.
    void storeColumnFilterTemplate();
    QStringList FTagFilter;
    std::optional<QStringList> FColumnFilters;
    std::shared_ptr<class TTemplateList> FFilterTemplates;
    int FTemplateID = 0;
    QPointer<QWidget> FFilterPopup;
    qint32 FLastFilterField = 0;
    qint64 FLastFilterClose = -1;
    // Value texts by field and day: events share their dates and formatting one per event was
    // most of a filtered rebuild's time. Kept while the date format stays.
    QHash<QPair<qint32, qint64>, QString> FFilterDayTexts;
    std::shared_ptr<const qrvl::TFormatSettings> FFilterDayFormat;
    // The language's value texts by field and key (kinds, priorities, states): once per rebuild.
    QHash<QPair<qint32, qint64>, QString> FFilterLangTexts;
    // The column filter lines read once (made again when the lines changed).
    std::shared_ptr<const CalendarView::TColumnFilterPlan> FColumnPlan;
    // The verdicts of the plan's day and enumeration fields by key (day verdicts kept with the
    // day texts, the others made again with each rebuild).
    std::shared_ptr<TTasksFilterKeys> FFilterKeys;
    // Per event of the last table rebuild: passed, failed only on one column's lines, or failed
    // elsewhere; with what it was made under. The pop-up uses it instead of a pass of its own.
    std::shared_ptr<TTasksFilterVerdicts> FFilterVerdicts;
    // Bumped by the event list's change, store and delete events and by merges: verdicts made
    // before a change are not reused.
    std::shared_ptr<quint64> FEventChanges = std::make_shared<quint64>(0);
    // What the filter test reads of each event, side by side in list order; made again when the
    // list, its change count or the calendars changed.
    std::shared_ptr<TTasksEventFacts> FEventFacts;
    std::shared_ptr<const TTasksEventFacts> currentEventFacts();
    bool FFilterValuesReused = false;
    // The rebuild's pass ended: keeps its verdicts for the pop-up.
    void keepFilterVerdicts(TTasksFilterPass &Pass);
    // The verdicts of the last rebuild when they still hold for the pop-up of FieldID, else null.
    const TTasksFilterVerdicts *reusableFilterVerdicts(const QString &FindText);
    quint8 filterColumnsRecord(TTasksFilterPass &Pass, TBaseTask *E, const TTasksEventFact *Fact);
    // tasks_form_views.cpp
    void createCustomizedBar();
    void customizedTexts();
    // Shows private items through the main window's command (its password); true when they show.
    bool customizedShowPrivate();
    // The side-bar pane shares the category filter.
    void customizedRefreshSideBar();
    std::shared_ptr<class TTemplateList> FViewTemplates;
    bool FFillingTemplates = false;
    bool FKeepBarVisible = false;
    // tasks_form_module.cpp
    void wireModuleCommands();
    void moduleCommandStates();
    // A drag from outside the program over a view; true when the event was taken.
    bool moduleDragEvent(QWidget *Target, QEvent *Event);
    void storeSelectionStatus(int Status);
    QString FDropFile;
};

// ---- tasks_form_edit.cpp
// Tick (ms, wrapping) of the last handled double click in a planner; 0 none yet.
extern quint32 LastDblClickTick;
// Tick (ms, wrapping) of the last expand, collapse or handled double click in the calendars list.
extern quint32 LastCalendarsToggleTick;
// The series side of moving an event or to-do to NewStart..NewEnd; the caller then sets the
// item's own times. −1 the series question was cancelled; 0 only the item changes (its reminders
// have moved); 1 or 2 the rows of this and the following occurrences or of the whole series moved
// in the database and the item itself must stay as it is. With an undo stack the moved rows are
// one group there.
int MoveTaskTimes(TBaseTask &Item, TDateTime NewStart, TDateTime NewEnd, TUndoStack *UndoStack,
                  bool InTransaction);
