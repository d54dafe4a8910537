#pragma once

// The to-do module window: the lists pane (accounts and their to-do lists) on the left, the to-do
// tree with the quick-add row laid over its first row on the right and the search box above.
// The to-dos of every list are loaded in the background and merged by id; the tree is rebuilt
// from the to-do core's decisions (which to-dos show, where rows go, date sections, order, check
// states). UI thread only.

#include "app/widgets/base_forms.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QAction;
class QSplitter;
class QToolBar;
class QToolButton;
class QTimer;
class TAccountList;
class TDB;
class TListTreeView;
class TMySearchEdit;
class TToDo;
class TToDoList;
class TToDoListInfoList;
class TToDoView;
class TTreeInfo;
class TTreeModel;
struct TTreeNode;
class TUndoStack;

namespace ToDos {
struct TDeleteQuestionInput;
struct TToDoShownState;
} // namespace ToDos
namespace ToDoListsPane {
struct TListsFill;
struct TListsRow;
} // namespace ToDoListsPane
template <class TItem> class TItemTreeRow;
template <class TRow> class TContainerPaneRowItem;
using TToDoRowItem = TItemTreeRow<TToDo>;
using TListsPaneRowItem = TContainerPaneRowItem<ToDoListsPane::TListsRow>;

// Shared by every to-do window of the program: they outlive the window.
extern TUndoStack *ToDoUndoStack;
extern bool ToDosDirty;
extern bool ToDoFieldsDirty;
extern bool ToDoContactsDirty;
extern bool ToDoCategoriesDirty;
extern int SavedTreeOffset;

class TToDosForm : public TSyncForm
{
    Q_OBJECT
public:
    explicit TToDosForm(TDB *DB, QWidget *Parent = nullptr);
    ~TToDosForm() override;

    QWidget *ListsPan = nullptr;
    TListTreeView *ListsVT = nullptr;
    QWidget *ToDosPan = nullptr;
    TListTreeView *ToDosVT = nullptr;
    TListTreeView *ToDosAddNewVT = nullptr;
    TMySearchEdit *FindCB = nullptr;
    QLabel *FindLbl = nullptr;
    QTimer *ShowToDosTimer = nullptr;
    QSplitter *MainSplitter = nullptr;
    QToolBar *TopTB = nullptr;
    QToolButton *ViewModeMI = nullptr;
    QToolButton *GroupByTBI = nullptr;
    TTreeModel *ListsModel = nullptr;
    TTreeModel *ToDosModel = nullptr;
    TTreeModel *AddNewModel = nullptr;

    TDB *DB() const { return FDB; }
    TToDoView &View() const { return *FView; }
    TToDoList &ToDos() const;
    TToDoListInfoList &Lists() const { return *FLists; }

    // The undo stack all to-do windows share, freed when its database closes (and by tests that
    // drop their database without closing it).
    static void FreeToDoUndoStack();

    // TSyncForm
    TUndoStack *UndoStack() override { return ToDoUndoStack; }
    void UpdateData() override;
    void SaveData() override;
    void SelectRecord(qint64 ID, const QString &Params) override;
    QString GetSelection(bool ForEdit) override;
    QString GetDisplayed() override;
    void LanguageChanged() override;

    void RebuildTree(bool ReloadView, const QString &SelectIDs);
    void LoadListsPane(const QString &ListIDs);
    void HandleToDosDBEvent(const QString &EventName);
    void UpdateStatusCounts();
    // Column filtering: lines "<field id>=<value>" (see ui/common/filter_lines.h), or none while
    // it is off. The tree is rebuilt.
    void SetColumnFilters(std::optional<QStringList> Lines);
    const std::optional<QStringList> &ColumnFilters() const { return FColumnFilters; }
    // Whether the to-do passes every filtered column; SkipField's own lines aside (-1: none).
    bool PassesColumnFilters(TToDo &ToDo, qint32 SkipField) const;
    // Checks the view-mode command of the view's mode; the table only without a quick filter.
    void ViewModeUpdate();
    // The main status bar's item panel text; statusTextChanged tells of every change.
    QString StatusText() const { return FStatusText; }

    // The list a to-do made elsewhere goes to: the focused list unless it is read-only, else the
    // focused account's default list.
    qint32 ListForNewItem();
    qint64 FocusedListID() const;
    qint32 FocusedAccountID() const;
    TTreeInfo *FocusedList() const;
    bool FocusedListReadOnly() const;
    // The focused tree row's to-do (the focused card's while the board shows); null for no row, a
    // section row or the quick-add row.
    TToDo *FocusedToDo() const;
    QString SelectedListIDsText() const;
    int DisplayedToDoCount(bool SelectedOnly) const;
    // The to-do a tree row shows; null for sections and the quick-add row.
    static TToDo *NodeToDo(const TTreeNode *Node);
    // The day a date section row stands for.
    int SectionDay(const TTreeNode *Node) const { return FSectionDays.value(Node, 0); }

    void FormShow();
    void FormHide();

signals:
    void statusTextChanged(const QString &Text);
    // A background result was merged (tests wait for it).
    void dataMerged();
    void treeRebuilt();

protected:
    bool event(QEvent *Event) override;
    void showEvent(QShowEvent *Event) override;
    void hideEvent(QHideEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;

private:
    void createControls();
    void registerAlerts();
    void startLoad();
    void WMDataChanged();
    void WMRefreshView();
    void FillTree();
    // What the visibility test of a to-do needs of the window and its view.
    ToDos::TToDoShownState shownState(int ViewMode) const;
    TToDo *blankToDo() const;
    bool toDoMatchesSearch(TToDo &ToDo, const QString &SearchText) const;
    QVariant toDoCellData(const TTreeNode &Node, int Column, int Role) const;
    void placeAddNewTree();
    void ShowToDosTimerTimer();
    void listsFocusChanged();
    void takeListsChoice();
    void rememberListsChoice();
    // The top tool bar: the view modes and the date grouping (todos_form_toolbar.cpp).
    void setupToolbar();
    void toolbarLanguageChanged();
    void updateToolbar();
    void ViewModeSBClick(QAction *Action);
    std::vector<QAction *> FViewModeActions; // owned by the view-mode menu
    // The tree's header sorts on clicks (todos_form_header.cpp).
    void setupHeader();
    void ToDosVTHeaderClick(int Column, Qt::KeyboardModifiers Modifiers);
public:
    // A column was dragged to another place.
    void ToDosVTHeaderDragged();

private:
    void applySortToHeader();
    // Fits the columns into the tree's width (and the quick-add row's with them).
    void fitToDoColumns();

    TDB *FDB;
    std::unique_ptr<TAccountList> FAccounts;
    std::unique_ptr<TToDoView> FView;
    std::unique_ptr<TToDoListInfoList> FLists;
    std::unique_ptr<TToDoList> FNewToDos;
    std::unique_ptr<ToDoListsPane::TListsFill> FListsFill;
    bool FUpdatingLists = false;
    QStringList FSelectedIDs;
    QStringList FSelectedListIDs;
    QStringList FSelectedAccountIDs;
    QStringList FSearchParents;
    qint64 FAddedToDoID = 0;
    bool FManualOrder = true;
    qint64 FLoadedListID = -1;
    QString FStatusText;
    std::vector<std::unique_ptr<TToDoRowItem>> FRowItems;
    QHash<qint64, TToDoRowItem *> FRowItemByID;
    std::vector<std::unique_ptr<TListsPaneRowItem>> FListsRowItems;
    QHash<const TTreeNode *, int> FSectionDays;
    std::vector<qint32> FColumnFields; // the field of each tree column
    std::optional<QStringList> FColumnFilters;

    // Each concern below keeps its own members; its setup runs at the end of createControls.

    // Painting, row heights and check states (todos_form_paint.cpp, todo_row_delegate.*).
public:
    // The field a tree column shows, 0 past the columns; the column of a field, -1 when none.
    qint32 ColumnField(int Column) const;
    int ColumnOfField(qint32 Field) const;
    // The to-do is shown only as an ancestor of search hits.
    bool IsSearchContextToDo(const TToDo *ToDo) const;
    // The row height of a plain to-do row.
    int DefaultRowHeight() const;
    // Completed to-dos are left out of the tree (the view hides them outside the completed filter).
    bool CompletedHidden() const;
    // The check states of Node's branch (the whole tree for null or the root): a to-do with a
    // checked or mixed row below is mixed while it is open; other to-do rows are checked when
    // completed, their box greyed when read-only; a mixed row keeps its greyed flag.
    static void UpdateToDoCheckStates(TTreeModel *Model, TTreeNode *Node);
    // A new row's state as the rebuild worked it out (Check: the to-do core's TToDoCheck).
    static void SetNodeCheckState(TTreeNode &Node, int Check, bool Disabled);
    // The texts of an empty tree, painted on Surface (laid over the tree's rows).
    void ToDosVTAfterPaint(QWidget *Surface);

private:
    void setupPaint();
    void applyGridLineOptions();
    void applyHeaderImages();
    QWidget *FEmptyTextOverlay = nullptr;
    // --- end of painting

    // Completion toggles, the quick-add row's editing and the date-mode commands (todos_form_input.cpp).
public:
    // The date modes (tags 0, 1, 3, 5); owned by the window, for the main window's menus and bar.
    class QAction *ByNone = nullptr;
    class QAction *ByDueDate = nullptr;
    class QAction *ByStartDate = nullptr;
    class QAction *ByDetailed = nullptr;
    // One shot, 100 ms: a double click on the quick-add row opens its editor through it.
    QTimer *EditAddNewTimer = nullptr;
    // Test seam for the window's questions (flags and answers as in control_routines.h); unset:
    // the real message box.
    std::function<int(const QString &Text, const QString &Caption, unsigned Flags)> ToDosMessageHook;

    void DateModeExecute(class QAction *Action);
    void DateModeUpdate();
    // Asked once before a view option first changes: one set of view options or one per list.
    void AskViewOptionsScope();
    // Ends the quick-add row: stores its typed to-do unless Discard, or shows the prompt again.
    void CommitQuickAdd(bool Discard);
    // The to-do being typed into the quick-add row; null when there is no row.
    TToDo *QuickAddToDo() const { return blankToDo(); }
    // The column whose editor is open in the quick-add row, -1 for none.
    int QuickAddEditColumn() const { return FEditColumn; }

private:
    void setupInput();
    bool ToDosVTChecking(TTreeNode &Node, bool Checked);
    // The completion toggle of a row of ToDosVT or of a card of a board column (Tree).
    void ToDosVTChecked(TListTreeView *Tree, TTreeNode *Node);
    void ToDosAddNewVTChecked(TTreeNode *Node);
    void ToDosAddNewVTEdited();
    bool ToDosAddNewVTKeyDown(class QKeyEvent *Key);
    void QuickAddEditCancelled();
    void EditAddNewTimerTimer();
    void activateQuickAdd(bool ByFocus);
    void quickAddFocusChanged();
    void inputClick(TListTreeView *Tree, class QPoint Pos);
    bool toggleCheckAt(TListTreeView *Tree, const class QModelIndex &Index);
    TTreeNode *quickAddRow() const;
    int askInput(int TextID, int TitleID, unsigned Flags);
    void dropRowsOfFreedToDos();
    // Inside a catch: the failure is reported once the tree has finished its event.
    void raiseCurrentLater();
    // Mails the stored to-do to the invitation recipients as an update.
    void mailUpdate(TToDo &ToDo, const QString &Recipients);
    int FEditColumn = -1;
    qint32 FStoringField = -1;
    bool FQuickAddActivationQueued = false;
    bool FQuickAddLeaving = false;
    // --- end of input

    // The lists pane's commands (todos_form_lists_commands.cpp).
public:
    // Where pane rows dropped on a row land.
    enum class TListsDropAt { Above, On, Below };

    class QMenu *ListPM = nullptr;       // the rows' menu
    class QMenu *AddNewListPM = nullptr; // the add row's menu
    class QMenu *ListColorMI = nullptr;
    class QAction *ListAdd = nullptr;
    class QAction *ListRenameMI = nullptr;
    class QAction *ListDelete = nullptr;
    class QAction *ListMoveUpMI = nullptr;
    class QAction *ListMoveDownMI = nullptr;
    class QAction *ListEditMI = nullptr;
    class QAction *AC1 = nullptr; // the add row's new list
    class QAction *AC2 = nullptr; // the add row's new account

    // The questions the commands ask in windows of their own; tests answer them instead.
    std::function<int(const QString &Text, const QString &Caption, unsigned Flags)> ListsMessageHook;
    std::function<bool(class TQRVLItem *List)> ListPropertiesHook;
    std::function<bool(qint32 &Color)> ListChooseColorHook;
    // The clock that spaces double clicks from folds, in milliseconds; tests set their own.
    std::function<qint64()> ListsClock;

    void ListPMPopup();
    void AddNewListPMPopup();
    void ListAddMIClick();
    void ListRenameMIClick();
    // Shift held deletes for good.
    void ListDeleteMIClick(bool Shift);
    void ListMoveMIClick(int Step);
    void ListEditMIClick();
    void SetListColor(QAction *Entry);
    void AC2Click();
    void StoreAccountOrder();
    // The pane's chosen rows dropped at Target: accounts first, then lists, which take the account
    // they land in; Copy copies the lists instead. False when the drop is refused.
    bool ListsDropRows(TTreeNode *Target, TListsDropAt At, bool Copy);
    // To-dos dropped on a list: moved, or copied with Qt::CopyAction. The ids now in the list.
    QList<qint64> ListsDropToDos(Qt::DropAction Mode, qint64 idList, const QList<qint64> &IDs);

private:
    friend class TListsPaneHost;
    void setupListsCommands();
    void listsMenuTexts();
    void listsNewText(TTreeNode *Node, const QString &Text);
    void reloadListsPaneChoosing(const QList<qint64> &ListIDs, const QList<qint64> &AccountIDs);
    int listsAsk(const QString &Text, const QString &Caption, unsigned Flags);
    // The pane's row painter and the hint over a row's count (todos_form_lists_paint.cpp).
    void setupListsPaint();
    bool listsCountHint(class QHelpEvent *Event);
    class TListsPaneDelegate *FListsDelegate = nullptr;
    // True when a name is being edited in the pane: the refill waits until the edit has ended.
    bool listsFillWaitsForEdit(const QString &ListIDs);
    class TContainersPaneCommands *FListsCommands = nullptr;
    bool FListsFillQueued = false;
    QString FListsFillIDs;
    // --- end of lists commands

    // The search box: its field menu and history (todos_form_search.cpp).
public:
    // The search button's menu: recent searches, the search fields ([ToDos] "FindField"), the
    // with-parents switch and the advanced search.
    QMenu *FindFieldsPM = nullptr;
    QMenu *RecentSMI = nullptr;
    QAction *WithParentsMI = nullptr;
    QAction *AdvSearchMI = nullptr;

    // Whether the to-do's text in the chosen search field (any of them for all fields) holds the
    // upper-cased term; the search query hands each of its terms to it.
    bool ToDoMatchesFind(TToDo &ToDo, const QString &UpperText) const;
    // Searches again with the box's text: the lists pane keeps the lists with hits, the tree its hits.
    void FindCBChange();
    // Leaving the box (or Enter) keeps its text at the top of the history ([ToDos] "ToDoFind").
    void FindCBExit();
    void FindFieldsPMPopup();
    void FindPopupClick(QAction *Entry);
    void WithParentsMIClick();
    void RecentSMIPopup();
    void RecentFindClick(const QString &Text);
    // The search field's prompt, the button's hint and the menu's captions in the current language;
    // a chosen field of the user that the view lost goes back to all fields.
    void searchLanguageChanged();
    // Keeps the box's text in the history.
    void searchSaveData();

private:
    void setupSearch();
    void fillSearchFieldEntries();
    QString searchShortcutText() const;
    // The separator after the search-field entries.
    QAction *FSearchFieldsEnd = nullptr;
    // The fields a search looks in, made again only when the setting or the view's fields change.
    mutable QList<qint32> FSearchedFields;
    mutable QList<qint32> FSearchedViewFields;
    mutable int FSearchedFindField = 0;
    mutable bool FSearchedFieldsMade = false;
    // --- end of search

    // Shared by the tree's and the board's handlers: the clock the click rules read (milliseconds;
    // tests set their own) and when the last completion toggle, fold or handled double click
    // happened. Clicks within 500 ms and double clicks within 1000 ms after it do nothing more.
public:
    std::function<qint64()> InputClock;
    qint64 LastCheckToggleTick = 0;
    qint64 inputNow() const;

    // Editing the tree's rows: clicks on links and toggle columns, double clicks, keys, editors in
    // the cells of every to-do row, folding and the focus (todos_form_edit.cpp).
public:
    // A row's or a card's check box changed (Tree: ToDosVT or a board column): the completion toggle.
    void ToDoCheckToggled(TListTreeView *Tree, TTreeNode *Node);
    // Whether the cell of ToDosVT or of the quick-add row may be edited in place.
    bool ToDosVTEditing(TListTreeView *Tree, const class QModelIndex &Cell) const;
    // The to-do and all its loaded descendants go to the list (not stored).
    void MoveToDoWithChildren(TToDo *ToDo, qint32 ListID);
    // The custom field's type (TFieldType) for the to-do's list, -1 for a built-in or unknown field.
    int CustomFieldType(const TToDo *ToDo, qint32 Field) const;
    // Test seam for the tree's hints (global position, text; an empty text hides the hint); unset:
    // the program's pop-up hint.
    std::function<void(QPoint Global, const QString &Text)> PopupHintHook;

private:
    void setupEdit();
    class IVTEditLink *ToDosVTCreateEditor(TListTreeView *Tree, const class QModelIndex &Node, int Column);
    // Value: the editor's value (priority, completion or list index as int, a date-time as double,
    // text); Category: the chosen category of the category editor (null: none).
    void ToDosVTNewData(TListTreeView *Tree, const QVariant &Value, class TCategory *Category = nullptr);
    void ToDosVTClick(QPoint Pos);
    bool ToDosVTDblClick(TListTreeView *Tree, QPoint Pos);
    void ToDosVTMouseDown(QPoint Pos);
    void ToDosVTMouseMove(QPoint Pos);
    bool ToDosVTKeyDown(class QKeyEvent *Key);
    bool ToDosVTKeyPress(class QKeyEvent *Key);
    // Tab and Shift+Tab in the quick-add row: the editor moves on to the next editable column.
    void quickAddTabStep(bool Backward);
    // The link of the cell's tag text under Pos (the title, a custom text field); empty when none.
    QString linkAt(const class QModelIndex &Cell, QPoint Pos);
    void openLinkAt(TToDo *ToDo, qint32 Field, const QString &Link);
    bool toggleCellValue(TToDo *ToDo, qint32 Field);
    // Stores the edited to-do, asking about invitation updates first when the field calls for it.
    void storeEditedToDo(TToDo *ToDo, qint32 Field);
    void treeHint(QPoint Global, const QString &Text);
    // Days between start and due date when the start editor opened, -1 when the due is not to follow.
    double FEditDuration = -1;
    bool FQuickAddTabbing = false;
    int FLastTreeKey = 0;
    // False once the window's own members are gone: the trees' event filters outlive them while
    // the base class deletes the child widgets, and must then leave the events alone.
    struct TMembersAlive
    {
        std::shared_ptr<bool> Alive = std::make_shared<bool>(true);
        ~TMembersAlive() { *Alive = false; }
    } FMembersAlive;
    // --- end of tree editing

    // Dragging rows inside the tree: move, copy with Ctrl, drops across date sections
    // (todos_form_drag.cpp; the shared routines are in todo_drag.h).
public:
    // Scrolls the tree a row per tick while a drag rests in its top (tag 1) or bottom (tag 2) band.
    QTimer *ScrollTimer = nullptr;
    // Whether a drag from Source may drop at the tree's drop state (dropTarget, dropMode); Ctrl
    // copies. Cursor (when given) gets the program cursor to show. Pos, in the viewport, moves the
    // auto-scroll; a position outside the viewport stops it.
    bool ToDosVTDragOver(const QObject *Source, QPoint Pos, bool Ctrl, int *Cursor = nullptr);
    // Drops the selected rows at the tree's drop state: moves them, or with Ctrl copies them with
    // their sub-to-dos; stores the to-dos and rebuilds the tree. False when the drop is refused.
    bool ToDosVTDragDrop(const QObject *Source, bool Ctrl);
    // The end of every drag, dropped or not: the copy list goes and the scrolling stops.
    void ToDosVTEndDrag();

private:
    friend class TToDosDragInput;
    void setupDrag();
    // The row a drop lands at; null below the rows.
    TTreeNode *dropTargetRow() const;
    bool dropAccepted(const QObject *Source, bool Ctrl);
    void dragAutoScroll(QPoint Pos);
    void ScrollTimerTimer();
    // The dropped rows' to-dos checked against the date sections they ended up in.
    void followDropSections(const std::vector<TTreeNode *> &Rows, TTreeNode *Target);
    std::optional<QStringList> FDragIDs; // the copies of a copy drop
    int FScrollTag = 0;
    bool FTreeAutoScroll = true;
    // --- end of tree dragging

    // The board in view mode 3: filling it, its clicks, focus and drags, its commands
    // (todos_form_board.cpp, kanban_frame.h).
public:
    class TKanbanFrame *KanbanFrame1 = nullptr;
    // The board is shown in place of the tree.
    bool BoardShown() const;
    // Renumbers the cards' to-dos from 0 through the three columns and stores what changed.
    void StoreBoardOrder();
    // The board's move commands (the tool bar's Right, Left, Up and Down while the board shows).
    enum class TBoardMove { Right, Left, Up, Down };
    bool BoardMoveEnabled(TBoardMove Move) const;
    void BoardMoveExecute(TBoardMove Move);
    // The board's drag, as its events run it: the start takes the selected cards; the drag over a
    // column tells whether it may drop there (Source: the tree the drag came from); the drop at a
    // point of a column tree's viewport moves the cards there (Copy: copies them); the end forgets
    // the dragged ids.
    void BoardStartDrag();
    bool BoardDragOver(TListTreeView *Tree, QObject *Source, QPoint Pos);
    void BoardDrop(TListTreeView *Tree, QPoint Pos, bool Copy);
    void BoardEndDrag();
    // The to-do of the board's focused card; null when none or no longer loaded.
    TToDo *BoardFocusedToDo() const;

private:
    void setupBoard();
    // Fills the board with the shown to-dos (the rebuild's board branch).
    void fillBoard(const std::vector<TToDo *> &Shown);
    void showBoard(bool Shown);
    bool boardEvent(TListTreeView *Tree, class QEvent *Event);
    void boardClick(TListTreeView *Tree, QPoint Pos);
    void boardDoubleClick(TListTreeView *Tree, QPoint Pos);
    void boardFocusChanged(TListTreeView *Tree);
    void boardExecDrag(TListTreeView *Tree);
    void boardScroll();
    // The invitation question over the loaded to-dos of IDs; -1 when none asked.
    int boardAskInvites(const QStringList &IDs);
    void boardMailInvites(TToDo &ToDo, int Answer);
    std::optional<QStringList> FKanbanDragIDs;
    std::optional<QStringList> FKanbanDragAllIDs;
    QTimer *FBoardScrollTimer = nullptr;
    TListTreeView *FBoardScrollTree = nullptr;
    int FBoardScrollStep = 0;
    TListTreeView *FBoardPressTree = nullptr;
    QPoint FBoardPressPos;
    // --- end of board

    // The value and view commands: priority, completion, category, status, read-only, show in
    // schedule, expanding, hiding completed, the category filter, the column-header menu, list
    // counts, events made from to-dos, e-mail and print (todos_form_values.cpp, the view commands
    // in todos_form_values_view.cpp). Made before the window's commands, which place them in the
    // menus and the context menu.
public:
    // Submenus (made here, placed by the window's commands in the context menu and the menus).
    QMenu *PriorityMI = nullptr;
    QMenu *CompletionMI = nullptr;
    QMenu *CategoryMI = nullptr;
    QMenu *StatusMI = nullptr;
    QMenu *ShowCatMI = nullptr;
    // The column header's menu.
    QMenu *FieldsPM = nullptr;
    QAction *HideCompl = nullptr;
    QAction *ExpandCollapseAll = nullptr;
    QAction *ShowInSch = nullptr;
    QAction *ReadOnly = nullptr;
    QAction *SaveAsAppointment = nullptr;
    QAction *SendMail = nullptr;
    QAction *Print = nullptr;
    QAction *ShowNumber = nullptr;
    // The column header's entries after the columns.
    QAction *FieldsPreventMI = nullptr;
    QAction *FieldsResetMI = nullptr;
    QAction *FieldsCustMI = nullptr;
    // Sets the enabled, checked and visible states of the value and view commands.
    void UpdateValueCommands();

    // The values set on the writable selection (priority by the entry's index: 0 sets 3, 6 sets -3;
    // completion -1 or 0..100; category id, 0 for none; status 0 public, 1 private, 2 custom).
    void PriorityMIClick(int EntryIndex);
    void CompletionMIClick(int Completion);
    void CategoryMIClick(qint32 idCategory);
    // The categories dialog of the category submenus; its choice goes to the writable selection.
    void EditCategorTBXMIClick();
    void StatusMIClick(int Status);
    void ReadOnlyMIClick();
    void ShowInSchExecute();
    void ExpandCollapseMIClick();
    // Every to-do row of Tree (section rows aside) takes Expanded.
    static void SetAllExpanded(TListTreeView *Tree, bool Expanded);
    void HideComplMIClick();
    // A category filter entry (its tag is the category id).
    void ShowCatMIClick(QAction *Entry);
    void ShowCatSelMIClick();
    void FieldsPMPopup();
    void FieldsPMClick(int Index);
    void FieldsPreventMIClick();
    void FieldsResetMIClick();
    void FieldsCustMIClick();
    void ShowNumberExecute();
    // One event per selected to-do: silently for more than one, with the count reported after.
    void SaveAsAppointmentExecute();
    // A new event made from the to-do, titled with a link to it; Silent stores it at once.
    void ConvertToDoToEvent(TToDo &ToDo, bool Silent);
    // Saves, then runs Convert on each selected to-do in the list's order (silently for more
    // than one) and reports how many were made when more than one.
    void convertSelectedToDos(const std::function<void(TToDo &ToDo, bool Silent)> &Convert);
    void SendMailMIClick();
    void PrintExecute();
    // The categories dialog and the category chooser; tests answer them instead (ids in, chosen
    // id or list out; false for Cancel).
    std::function<bool(qint32 &idCategory)> CategoriesDialogHook;
    std::function<bool(QStringList &Categories)> PickCategoriesHook;
    std::function<bool()> ChooseFieldsHook;

private:
    void setupValueCommands();
    void valuesLanguageChanged();
    void buildValueMenus();
    // The writable selection's loaded to-dos are asked about invitation updates before a change;
    // after it, with yes, the updates go out.
    int askInvitationUpdates(const QString &IDs);
    void sendInvitationUpdates(const QString &IDs, int Answer);
    // Runs Statement (":P0" the id, ":P1" the value, ":P2" the empty date) once per id in one
    // transaction and records one undo group.
    void setSelectionValue(const QString &IDs, const QString &Statement, int Value);
    void recordValueUndo(const QString &IDs);
    // The view options changed: stored, no customized view matches any more, the tree rebuilt.
    void viewOptionChanged(bool ClearTemplate);
    // The board's cards while it shows, else the tree's rows with the focused one first; ForEdit
    // leaves the read-only ones out.
    QString valueSelection(bool ForEdit);
    // The board's focused card's to-do while it shows, else the tree's focused one.
    TToDo *valueFocusedToDo() const;
    void priorityPopup(QMenu *Menu);
    void completionPopup(QMenu *Menu);
    void categoryPopup(QMenu *Menu);
    void statusPopup(QMenu *Menu);
    void showCatPopup(QMenu *Menu);
    int valuesMessage(const QString &Text, int TitleID, unsigned Flags);
    // --- end of value commands

    // The window's commands: adding, editing, deleting, indenting and moving, undo, select all, the
    // context menu, the window's tool bar and menu (todos_form_commands.cpp, what they do in
    // todos_form_commands_run.cpp).
public:
    QMenu *ToDoPM = nullptr;
    // The context menu was opened on this section row (null otherwise); Delete then takes the section.
    TTreeNode *FPopupNode = nullptr;
    QAction *CommandAction(const char *Name) const;
    // Commits the preview's notes of the focused to-do; every command that leaves the to-do runs it.
    void NotesMemExit(QObject *Sender);
    // A new to-do at the top level, or in the board column that Sender (a column tree or its "+"
    // button) names.
    void AddSBClick(QObject *Sender);
    // The selection's editors.
    void EditSBClick();
    // Deletes the selection (to the trash unless Shift is held).
    void DeleteSBClick(QObject *Sender);
    void DropToTrash() override;
    // With the board shown: it has a focused card and a selection; else a focused to-do and a
    // selected row.
    bool SomethingSelected() const;

    // The rows' menu's own entries (the commands' actions are its other entries).
    QAction *PropMI = nullptr;
    QAction *DeleteMI = nullptr;
    QAction *GrCollapseMI = nullptr;
    QAction *GrExpandMI = nullptr;
    QMenu *ConvertToSMI = nullptr;
    // The window's Edit menu, merged into the main window's bar while the to-dos show.
    class QMenuBar *ToDosTBX = nullptr;
    QMenu *ToDoEditMI = nullptr;
    // The keys held when a command runs (Shift deletes for good); tests set their own.
    std::function<Qt::KeyboardModifiers()> CommandModifiers;

    void AddChildSBClick();
    void AddAsSiblingExecute();
    void RightSBClick();
    void LeftSBClick();
    void UpSBClick();
    void DownSBClick();
    void UndoExecute();
    void RedoExecute();
    void SelectAllExecute();
    // Prepares the rows' menu for a popup at Pos of Control (the tree or a board column).
    void ToDoPMPopup(QWidget *Control, const class QPoint &Pos);
    // Sets the enabled state and captions of every command (also run after each change of focus,
    // selection or tree).
    void UpdateCommands();

private:
    void setupCommands();
    void fillToDoPM();
    void fillEditMenu();
    void commandsLanguageChanged();
    bool treeFocused() const;
    bool boardFocused() const;
    int selectedCount() const;
    // The focused to-do of the tree or the board; null for none.
    TToDo *commandFocusedToDo() const;
    void updateDeleteCommands();
    void updateMoveCommands();
    void treeMove(int Move);
    void keepRowsBelowTheFirstRow();
    void dropSortForManualOrder();
    void storeLoadedToDos();
    // Asks the delete's questions (or warns); false when the delete stops there.
    bool deleteQuestionsAnswered(const ToDos::TDeleteQuestionInput &In);
    void deleteFromBoard(bool ToTrash);
    void deleteFromTree(QObject *Sender, bool ToTrash);
    void selectSectionRows(TTreeNode *Section);
    // The loaded to-dos as tree items, for the selection's sub-to-dos.
    std::vector<std::unique_ptr<TToDoRowItem>> loadedToDoItems() const;
    void undoRedo(bool Redo);
    int askCommand(int TextID, int TitleID, unsigned Flags);
    QTimer *FCommandUpdateTimer = nullptr;
    // --- end of commands

    // The quick-filter panel above the lists pane: a heading over the four filters with their
    // counts, its menu, and the view commands that show it or choose a filter
    // (todos_form_filter.cpp).
public:
    QWidget *FilterPan = nullptr;
    TListTreeView *FilterVT = nullptr;
    TTreeModel *FilterModel = nullptr;
    QToolButton *FilterMoreBtn = nullptr;
    QMenu *FiltersPM = nullptr;
    // The menu's entries of the four filters, in kind order (all, important, flagged, completed).
    QAction *FilterAllMI = nullptr;
    QAction *MenuItem12 = nullptr;
    QAction *MenuItem13 = nullptr;
    QAction *MenuItem14 = nullptr;
    QAction *FiltersAutoHideMI = nullptr;
    QAction *SmartCloseMI = nullptr;
    // For the main window's menus: the panel shown, and a filter chosen (shown while the to-dos are).
    QAction *ViewToDosFilter = nullptr;
    QAction *FilterAll = nullptr;
    QAction *FilterImportant = nullptr;
    QAction *FilterFlagged = nullptr;
    QAction *FilterCompleted = nullptr;
    // The window's View menu: the panel, the four filters and column filtering, merged into the
    // main window's View menu.
    QMenu *ToDoViewMI = nullptr;
    // The heading row's kind byte; a filter row's is its kind.
    static constexpr quint8 FilterHeadingKind = 0xFF;

    // Fills the panel again with fresh counts; a Sender (a click on the heading) first folds or
    // unfolds it.
    void FilterBtnClick(QObject *Sender);
    // Shows all to-dos of the kind, across the lists.
    void ActivateQuickFilter(int Kind);
    // The count a filter row shows; -1 while the kind has no row.
    int QuickFilterRowCount(int Kind) const;
    void FilterMoreBtnClick();
    void FiltersPMPopup();
    // Entry: one of the four filters' entries.
    void FilterAllMIClick(QAction *Entry);
    void FiltersAutoHideMIClick();
    void FilterCloseBtnClick();
    void ViewToDosFilterExecute();
    void FilterAllUpdate();

private:
    void setupFilter();
    void fillViewMenu();
    void filterLanguageChanged();
    void FilterVTFocusChanged();
    void FilterVTClick(const class QModelIndex &Index);
    QVariant filterCellData(const TTreeNode &Node, int Role) const;
    QAction *FilterKindActions[4] = {};
    QAction *FilterKindEntries[4] = {};
    int FFilterCounts[4] = {};
    bool FFillingFilter = false;

public:
    // The rows' menu's tags submenu: add a new tag, edit the tags, remove them all, then one entry
    // per known tag, checked when every selected to-do carries it.
    QMenu *TagsMI = nullptr;
    QAction *TagsAddMI = nullptr;
    QAction *TagsEditMI = nullptr;
    QAction *TagsRemoveAllMI = nullptr;
    // The new-tag dialog and the tag picker (at a screen point, given the focused to-do's tags);
    // tests answer them. Unset, their entries are disabled.
    std::function<bool(QString &TagName)> TagsAddHook;
    std::function<bool(const QPoint &At, QStringList &Tags)> TagsChooseHook;
    void TagsMIPopup();
    // A tag's entry: a checked one was just unchecked and leaves the selection, else it joins it.
    void TagMenuItemClick(QAction *Entry);
    void TagsAddMIClick();
    void TagsEditMIClick();
    void TagsRemoveAllMIClick();
    // Adds the tag to the writable selection while a to-do is focused.
    void AddTag(const QString &TagName) override;

private:
    void setupTags();
    void tagsStored();

public:
    // Column filtering: the command that turns it on and off, and the drop-down under a header
    // cell's filter glyph (todos_form_column_filter.cpp). While it is on, each list keeps its
    // lines as a stored filter named by its id.
    QAction *Filter = nullptr;
    class TFilterForm *FFilterPopup = nullptr;
    // Which column's drop-down closed last, and when (InputClock's milliseconds; -1 never).
    qint64 FFilterPopupClosedAt = -1;
    qint32 FFilterPopupField = 0;
    void FilterSBClick();
    void FilterUpdate();
    // Opens the drop-down of the column of FieldID while column filtering is on.
    void ShowColumnFilter(qint32 FieldID);
    QString ColumnFilterValue(TToDo &ToDo, qint32 FieldID) const;

private:
    void setupColumnFilter();
    void columnFilterLanguageChanged();
    void ColumnFilterClosed(class TFilterForm *Popup);
    // The focused list's stored lines (else those of all lists), when filtering is on.
    void loadColumnFilters();
    void storeColumnFilters();
    std::shared_ptr<class TTemplateList> FFilterTemplates;
    // --- end of quick filters

    // The preview pane below the tree (right of it with [ToDos] "SplitVert"): the focused to-do's
    // notes, custom fields, attachments and references on pages chosen by the tab buttons, its
    // assignees under the notes and its tags on the buttons' row (todos_form_preview.cpp).
public:
    QSplitter *Splitter1 = nullptr; // the tree's pane and the preview
    QWidget *PreviewPnl = nullptr;
    QWidget *ToDoTabBtnsPnl = nullptr;
    QToolButton *MainTabBtn = nullptr;
    QToolButton *UserFieldsTabBtn = nullptr;
    QToolButton *AttachmTabBtn = nullptr;
    QToolButton *ReferencesTabBtn = nullptr;
    QWidget *TagsPnl = nullptr;
    class QStackedWidget *PageControl1 = nullptr;
    QWidget *NotesTS = nullptr;
    QWidget *UserFieldsTS = nullptr;
    QWidget *AttachmTS = nullptr;
    QWidget *ReferencesTS = nullptr;
    class TTagEditFrame *NotesMem = nullptr;
    class TTagToolBarFrame *TagToolBarFrame1 = nullptr;
    QAction *AssigneeBtn = nullptr;
    class TAttachmFilesFrame *AttachmFrame1 = nullptr;
    class TAttachmFrame2 *AttachmFrame2 = nullptr;
    class TAssigneeFrame2 *AssigneeFrame2 = nullptr;
    QWidget *LinksFrame1 = nullptr; // null while the program makes no references list
    class TCustomFieldGrid *UserFieldsSG = nullptr;
    // One shot, 200 ms after the focused row changes.
    QTimer *ShowToDoTimer = nullptr;

    // The to-do the pane shows, 0 for none.
    qint64 PreviewToDoID() const { return FPreviewToDoID; }
    // Fills the pane with the focused to-do when it changed, or always with Force.
    void ShowPreview(bool Force);
    // Docks the pane as [ToDos] "SplitVert" says, at its stored size.
    void ApplyPreviewPosition();
    void LayoutTabButtons();
    void BuildTagButtons();
    void Splitter1Moved();
    // A tab button's click: its page shows.
    void PreviewTabBtnClick(QToolButton *Button);
    // Stores the notes typed into the pane on the to-do it shows.
    void PreviewNotesExit();
    void TagAdded(class TTagEditFrame *Frame, const QString &TagName);
    void AssigneesChanged();
    void AddTagBtnClick();
    void TagButtonClick(const QString &Tag);
    void TagRemoveClick(const QString &Tag);

signals:
    // The pane was filled (tests wait for it).
    void previewShown();

private:
    void setupPreview();
    void previewLanguageChanged();
    qint64 FPreviewToDoID = 0;
    bool FPreviewLoading = false;
    // --- end of preview

    // Small commands: properties, save as note, private, float, adjust dates, and the calendar-file
    // drop (todos_form_more.cpp).
public:
    // Made with the window, placed in no bar: the rows' menu takes Save as note into its convert-to
    // submenu; the others answer their keys (private 707, move dates 711).
    QAction *SaveNote = nullptr;
    QAction *AccessToggle = nullptr;
    QAction *AdjustDates = nullptr;
    QAction *Float = nullptr;
    // The properties box of the focused to-do; tests answer it instead. Unset: the real box.
    std::function<void(class TQRVLItem *Item)> ItemPropertiesHook;

    void PropMIClick();
    // One note per selected to-do, titled with a link to it; silently for more than one.
    void SaveNoteExecute();
    // The selection turns public when the focused to-do is private, else private.
    void AccessToggleExecute();
    void AdjustDatesExecute();
    // The selected to-dos with a due date take the opposite of the focused one's floating flag.
    void FloatExecute();
    // Sets the states and captions of these commands, the properties entry and the convert-to
    // submenu of the rows' menu (run with the window's other commands and before the menu shows).
    void UpdateMoreCommands();
    // Files dragged over the tree: true when the drag carries exactly one calendar file, which is
    // remembered for the drop. The drop imports it into the list for new to-dos (queued, so the
    // drag has ended when the import's dialog shows); false when it is refused.
    bool ToDosVTFileDragOver(const class QMimeData *Data);
    bool ToDosVTFileDrop(const class QMimeData *Data);
    QString DropFileName() const { return FDropFileName; }

signals:
    // A dropped calendar file went through the import; Imported when the user confirmed it.
    void calendarFileImported(bool Imported);

private:
    void setupMore();
    QString FDropFileName;
    // --- end of small commands

    // The customized-view bar, saved views and the window's layout commands (todos_form_views.cpp).
public:
    // The bar over the tree (ui/common/customized_view_bar.h makes it and its children).
    QWidget *CustomizedPnl = nullptr;
    QToolButton *CustomizedPinBtn = nullptr;
    QLabel *CustomizedLbl = nullptr;
    class QComboBox *ViewTemplatesCB = nullptr;
    QToolButton *CustHideBtn = nullptr;
    QToolButton *CustSaveBtn = nullptr;
    // The bar's link menu: one entry shows, the one that undoes the clicked reason.
    QMenu *CustomizedPM = nullptr;
    // The preview's place (below, right), from the button at the end of the tab-button row.
    QToolButton *SplitModeBtn = nullptr;
    QMenu *SplitModeMI = nullptr;
    // The column header's "use these columns in": all lists, then one entry per other list.
    QMenu *ApplyColumnsToSMI = nullptr;
    QAction *AllListsMI = nullptr;
    // Shows or hides the quick-add row ([ToDos] "QuickAdd"); for the main window's menus.
    QAction *QuickAddBar = nullptr;
    // The top tool bar's menu: remove the button under the mouse, customize the bar.
    QMenu *CustToolbarPM = nullptr;
    QAction *RemoveTBItemMI = nullptr;
    QAction *CustToolbarMI = nullptr;
    // Test seams and the main window's part; unset: the real dialogs. The name of a saved view
    // (false: cancelled); the tool bar customizer (true on OK); the saved views' manager.
    std::function<bool(QString &Name)> AskViewNameHook;
    std::function<bool(QToolBar *Toolbar, const QString &DefaultLayout, bool &HideText)> CustomizeToolbarHook;
    std::function<void()> ManageViewTemplatesHook;
    // Asks the password and shows the to-do module's private items (true when they show), the
    // main window's side pane to reload, the main window to fit its search box to the tool bar,
    // the usage event of a command. Unset: the main window's services do it.
    std::function<bool()> ShowPrivateItemsHook;
    std::function<void()> ReloadSideBarHook;
    std::function<void()> ToolbarChangedHook;
    std::function<void(const QString &Event)> UsageEventHook;
    // The main window's side pane lists to-dos too: it reads them again after a filter change.
    void ReloadSideBar();

    bool ViewIsCustomized() override;
    void UpdateCustomizedPnl() override;
    void UpdateColors() override;
    void CustomizedLblLinkClick(const QString &Link);
    void CustomizedClearMIClick();
    void CustomizedShowMIClick();
    void CustomizedShowComplMIClick();
    void CustomizedClearFilterMIClick();
    void CustHideBtnClick();
    void CustomizedPinBtnClick();
    void ViewTemplatesCBChange(int Index);
    // Sender: the saved-view list (its chosen view is applied); null opens the manager.
    void CustomizedLoadMIClick(class QComboBox *Sender);
    // Stores the view as shown as a new saved view (one of the same name is replaced).
    void CustomizedSaveMIClick();
    void SplitModeMIPopup();
    void SplitModeClick(QAction *Entry);
    void ApplyColumnsToSMIPopup();
    void ApplyColumnsClick(QAction *Entry);
    void QuickAddBarExecute();
    void CustToolbarPMPopup(class QPoint Pos);
    void CustToolbarMIClick();
    void RemoveTBItemMIClick();

private:
    void setupViews();
    void viewsLanguageChanged();
    bool FApplyingViewTemplate = false;
    bool FFillingTemplates = false;
    std::shared_ptr<class TTemplateList> FViewTemplates;
    // --- end of views

    // The clipboard: copy, cut, paste and copy link (todos_form_clipboard.cpp).
public:
    QAction *Cut = nullptr;
    QAction *Copy = nullptr;
    QAction *Paste = nullptr;
    QAction *CopyLink = nullptr;
    // A focused text field's own command first; else the selection with every sub-to-do.
    void CopyMIClick();
    // Copies, then sends the selection to the trash through Delete (never for good).
    void CutMIClick();
    // Pastes into the list for new items, under the focused to-do, moved to a focused date section.
    void PasteMIClick();
    void CopyLinkExecute();
    void UpdateClipboardCommands();

private:
    void setupClipboard();
    void clipboardLanguageChanged();
    bool copySelectedToDos();
    // --- end of clipboard
};
