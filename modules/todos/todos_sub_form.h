#pragma once

// The compact to-do pane that other windows embed: the main window's side bar shows one beside the
// module windows, the Today window another (a subclass with its own visibility test). A caption
// bar with the list picker and the arrange caption (its view menu), an optional search bar, the
// add-new row (side bar only) and the to-do tree, flat, as a tree or over all lists, optionally
// under date sections. The to-dos of the pane's list are loaded in the background and merged by
// id; engine events from other connections make every pane that shows reload. UI thread only.

#include "app/widgets/base_forms.h"
#include "modules/todos/core/todo_pane_rules.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QTimer;
class TDB;
class TListTreeView;
class TMySearchEdit;
class TTemplateList;
class TToDo;
class TToDoList;
class TToDoListInfoList;
class TToDoView;
class TTreeInfo;
class TTreeModel;
struct TTreeNode;
class TUndoStack;
template <class TItem> class TItemTreeRow;
namespace ToDos {
struct TPaneRowHeight;
}
using TToDoRowItem = TItemTreeRow<TToDo>;

// The format of the pane's rows dragged out of it (their ids, a comma list).
inline constexpr const char *ToDoPaneRowsMimeType = "application/x-qrvl-todo-pane-rows";

// Shared by every pane of the process (both kinds); UI thread only.
extern ToDos::TPaneDirtyFlags PaneDirty;
// The tree's scroll offset, kept across rebuilds and across a pane made again.
extern int PaneTreeOffset;

// What the pane asks of the windows around it; program/ fills the members. An empty member: the
// pane does without (no selection feedback, no mail or event drops).
struct TToDoPaneServices
{
    // The selected to-dos' ids (a comma list, the focused first) for the main window's active
    // module window (the calendar selects the same items).
    std::function<void(const QString &IDs)> SelectionChanged;
    // Whether the main window shows (a hidden one reloads its panes when shown again).
    std::function<bool()> MainWindowVisible;
    // The arrange setting of a pane kind, kept with the open database's values; null: the pane
    // keeps its own.
    std::function<int *(ToDos::TToDoPaneKind Kind)> ArrangeSetting;

    // ---- drops (todos_sub_form_drag.cpp)
    // The selection of the main window's active module window (the planner's events).
    std::function<QString()> ActiveModuleSelection;
    // ---- end of drops
};
TToDoPaneServices &ToDoPaneServices();

class TToDosSubForm : public TSyncForm
{
    Q_OBJECT
public:
    TToDosSubForm(TDB *DB, QWidget *Parent = nullptr, ToDos::TToDoPaneKind Kind = ToDos::TToDoPaneKind::SideBar);
    ~TToDosSubForm() override;

    // The caption bar: the list picker on the left, the arrange caption on the right.
    QWidget *ToDosCaptionPan = nullptr;
    QWidget *ListsPB = nullptr;
    QWidget *ToDoViewPB = nullptr;
    QWidget *SearchPan = nullptr;
    TMySearchEdit *SearchCB = nullptr;
    TListTreeView *ToDosAddNewVT = nullptr;
    TListTreeView *ToDosVT = nullptr;
    TTreeModel *ToDosModel = nullptr;
    TTreeModel *AddNewModel = nullptr;
    QMenu *ViewModePM = nullptr;
    QMenu *ListsPM = nullptr;
    QAction *ListAddMI = nullptr;
    QAction *ListManageMI = nullptr;
    // The view menu's entries.
    QAction *TreeMI = nullptr;
    QAction *ConsolidateMI = nullptr;
    QAction *TableMI = nullptr;
    QMenu *GroupBySMI = nullptr;
    QMenu *ArrangeBySMI = nullptr;
    QAction *ShowDateTime = nullptr;
    QAction *GridLinesMI = nullptr;
    QAction *AlternateLinesMI = nullptr;
    QAction *SearchMI = nullptr;
    // The date modes (tags 0, 1, 3, 5).
    QAction *ByNone = nullptr;
    QAction *ByDueDate = nullptr;
    QAction *ByStartDate = nullptr;
    QAction *ByDetailed = nullptr;

    ToDos::TToDoPaneKind Kind() const { return FKind; }
    const ToDos::TToDoPaneSettings &PaneSettings() const { return ToDos::ToDoPaneSettings(FKind); }
    TDB *DB() const { return FDB; }
    TToDoView &View() const { return *FView; }
    TToDoList &ToDos() const;
    TToDoListInfoList &Lists() const { return *FLists; }

    // TSyncForm
    TUndoStack *UndoStack() override { return FUndoStack; }
    void UpdateData() override;
    void SaveData() override;
    QString GetSelection(bool ForEdit) override;
    QString GetDisplayed() override;
    void AddTag(const QString &TagName) override;
    void LanguageChanged() override;

    // Whether the to-do gets a row (SkipFieldID: a column filter field left out, 0 for none). The
    // Today window's pane replaces it; everything of the pane asks through it.
    virtual bool ToDoIsShown(TToDo &ToDo, qint32 ListID, qint32 SkipFieldID);
    // Every refresh goes through it: the tree is made again and the to-dos of the comma list
    // selected (none: the last selection stays). Nothing while a rebuild runs.
    virtual void RebuildTree(const QString &SelectIDs);

    // The host's undo stack records the pane's item edits (null: nothing is recorded).
    void AttachUndoStack(TUndoStack *Stack);
    // Selects exactly the listed rows unless every listed one with a row is selected already.
    // The calendar asks for it by name, as it knows no to-do pane.
    Q_INVOKABLE void SelectRecords(const QString &IDs);
    // The calendar's slot a row was dropped on (Date 0: none) and its planner's scale (-1: none).
    Q_INVOKABLE void MoveFocusedToDate(TDateTime Date, int Scale);

    // The settings of the pane's kind.
    int ViewModeSetting() const;
    void SetViewModeSetting(int Value);
    bool ShowDateTimeSetting() const;
    void SetShowDateTimeSetting(bool Value);
    int ArrangeSetting() const;
    void SetArrangeSetting(int Value);
    bool GridLinesSetting() const;
    void SetGridLinesSetting(bool Value);
    bool AlternateLinesSetting() const;
    void SetAlternateLinesSetting(bool Value);
    bool SearchShownSetting() const;
    void SetSearchShownSetting(bool Value);
    bool SmallFontSetting() const;

    // The pane's list: null when gone; its id 0 over all lists or when gone.
    TTreeInfo *CurrentList() const;
    qint32 CurrentListID() const;
    bool CurrentListReadOnly() const;
    // Where a new to-do goes: the current list when it takes to-dos, else the default list.
    qint32 ListForNewToDo() const;
    // Reloads the lists, fixes the current list and rebuilds.
    void RefreshLists();
    // The pane shows the list's to-dos (leaving the all-lists mode).
    void ListMIClick(qint64 ListID);
    void RememberFocusedToDo();

    // The focused row's to-do: null for no row, a section row or the add-new row.
    TToDo *FocusedToDo() const;
    // The to-do a row shows (null for sections and the add-new row), and its kind.
    static TToDo *NodeToDo(const TTreeNode *Node);
    static ToDos::TPaneRowKind RowKind(const TTreeNode *Node);
    // The day a date section row stands for (whole days), 0 for other rows.
    int SectionDay(const TTreeNode *Node) const { return FSectionDays.value(Node, 0); }
    // The top-level row above a row (the row itself at the top).
    static TTreeNode *TopLevelRow(TTreeNode *Node);
    // The blank to-do of the add-new row, null while there is none.
    TToDo *BlankToDo() const;
    bool NewToDoTemplated() const { return FNewToDoTemplated; }
    // The row height of a one-line row and the text's offset inside it.
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    int TextTop() const { return FTextTop; }
    // The font size and row height of the pane's trees.
    int NormalRowHeight() const;
    bool SearchActive() const;
    QString SearchText() const;

    // The clock the click rules read (milliseconds); tests set their own.
    std::function<qint64()> InputClock;
    ToDos::TPaneClickGate &ClickGate();

    // The questions the pane asks in windows of their own (flags and answers as in
    // control_routines.h); unset: the real message box.
    std::function<int(const QString &Text, const QString &Caption, unsigned Flags)> MessageHook;
    int Ask(int TextID, int TitleID, unsigned Flags);
    std::function<bool(class TQRVLItem *List)> ListPropertiesHook;
    std::function<bool(qint64 &ListID)> ManageListsHook;

signals:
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
    // The to-dos flag of this pane's kind in PaneDirty.
    bool &ownToDosDirty();
    void WMDataChanged();
    void WMRefreshView();
    void FillTree(qint32 ListID);
    void applySearchBar();
    void applyFonts();
    void loadColumnFilters(qint32 ListID);
    bool passesColumnFilters(TToDo &ToDo, qint32 SkipFieldID) const;
    QString columnFilterValue(TToDo &ToDo, qint32 FieldID) const;
    void selectionChanged();
    void updateSearchColour();

    void handleDBEvent(const QString &EventName);

public:
    // The pane rebuilds with its selection once the current event has finished.
    void PostRefreshView();

    // The caption bar and the view menu (todos_sub_form_caption.cpp).
    void ListsPBClick();
    void ListAddMIClick();
    void ListManageMIClick();
    void ViewModePBClick();
    void ViewModePMPopup();
    void ViewModeMIClick(int ViewMode);
    void ArrangeMIClick(int FieldID);
    void DateModeExecute(QAction *Action);
    void DateModeUpdate();
    void ShowDateTimeExecute();
    void GridLinesMIClick();
    void AlternateLinesMIClick();
    void SearchMIClick();
    // The texts the caption bar paints.
    QString ListCaption() const;
    QString ArrangeCaption() const;

private:
    void setupCaption();
    void captionLanguageChanged();
    void fillListsMenu();
    void paintListsPB(QWidget *Box);
    void paintToDoViewPB(QWidget *Box);
    // Gives the list picker and the arrange caption their widths and repaints them.
    void updateCaptionBar();
    std::vector<QAction *> FArrangeEntries;
    // --- end of caption bar

    // Painting and row heights (todo_pane_delegate.*, todos_sub_form_paint.cpp).
public:
    // A row's tag text: a section's caption, or the title with its period and completion.
    QString RowText(const TTreeNode *Node, const TListTreeView *Tree) const;
    // Where a to-do row's text goes, in the tree's viewport coordinates.
    QRect RowTextRect(const TTreeNode *Node, const TListTreeView *Tree) const;
    // The same for the row laid out in RowRect (the whole row, in the viewport), as it is measured
    // before the tree places it.
    QRect RowTextRectIn(const TTreeNode *Node, const TListTreeView *Tree, const QRect &RowRect) const;
    // The whole row in the viewport (empty for a row that is not laid out).
    QRect RowRect(const TTreeNode *Node, const TListTreeView *Tree) const;
    // The tree's own indent of a row (its fold buttons and levels), left of the check box.
    int RowTreeIndent(const TTreeNode *Node, const TListTreeView *Tree) const;
    // The first row of its tree, which keeps 2 pixels of air above it.
    static bool RowIsFirst(const TTreeNode *Node);
    // A row's height, and whether its tags take a line of their own.
    ToDos::TPaneRowHeight RowHeight(const TTreeNode *Node, const TListTreeView *Tree) const;
    // The count badges of a row: its descendant rows and the checked ones among them (-1 where
    // they are not counted); 0 descendants when the badges do not show.
    int BadgeCounts(const TTreeNode *Node, const TListTreeView *Tree, int &Done) const;
    QFont BadgeFont(const TListTreeView *Tree) const;
    // The hints over badges and rows; unset: the shared pop-up hint.
    std::function<void(QPoint Global, const QString &Text)> PopupHintHook;

private:
    void setupPaint();
    void paintLanguageChanged();
    QWidget *FEmptyTextOverlay = nullptr;
    // --- end of painting

    // Clicks, keys, check boxes, folds and the title editor (todos_sub_form_input.cpp).
public:
    QTimer *EditAddNewTimer = nullptr;
    void CommitNewToDo();
    void TitleEdited(TListTreeView *Tree, const QString &Text);
    // Folds (true) or unfolds every top-level section row.
    void CollapseAllSections(bool Collapse);
    // The typing row takes the focus and opens its title editor.
    void ActivateAddNew();
    // The tree's handlers, named as the trees report them.
    void ToDosVTClick(TListTreeView *Tree, QPoint Pos, Qt::KeyboardModifiers Modifiers);
    bool ToDosVTDblClick(TListTreeView *Tree, QPoint Pos);
    void ToDosVTMouseDown(QPoint Pos);
    void ToDosVTMouseMove(QPoint Pos);
    bool ToDosVTKeyDown(class QKeyEvent *Key);
    bool ToDosAddNewVTKeyDown(class QKeyEvent *Key);
    void ToDosVTFocusChanged();
    void ToDosVTEnter();
    bool ToDosVTChecking(TTreeNode &Node, bool Checked);
    void ToDosVTChecked(TListTreeView *Tree, TTreeNode *Node);
    void ToDosVTExpanded(const class QModelIndex &Index, bool Expanded);
    bool ToDosVTEditing(TListTreeView *Tree, const class QModelIndex &Index) const;
    class IVTEditLink *ToDosVTCreateEditor(TListTreeView *Tree, const class QModelIndex &Index);
    void EditAddNewTimerTimer();

private:
    void setupInput();
    // Toggles a row's check box as a click on it does.
    bool toggleCheckAt(TListTreeView *Tree, const QModelIndex &Index);
    // Rows whose to-do left the loaded list lose it, then go.
    void dropRowsOfFreedToDos();
    void openLinkOf(qint64 ToDoID, const QString &Link);
    void removeFollowUp(TTreeNode *Node);
    QString linkAt(TListTreeView *Tree, const TTreeNode *Node, QPoint Pos) const;
    void mailUpdate(qint64 ToDoID, const QString &Recipients);
    // Runs the pane's command of that name ("Edit", "Add") when it is enabled.
    void runCommand(const QString &Name);
    void refreshLater();
    void showHint(QPoint Global, const QString &Text);
    TTreeNode *addNewRow() const;
    bool FActivationQueued = false;
    // --- end of input

    // The rows' menu and the pane's commands (todos_sub_form_commands.cpp; what they do in
    // todos_sub_form_commands_run.cpp). The actions carry the names the hosts look them up by and
    // answer their keys while the focus is inside the pane. Each update handler sets the state of
    // the action it is given, so a host that forwards its own command passes its own action; a
    // command run while its update handler disables it does nothing.
public:
    QMenu *ToDoPM = nullptr;
    QAction *Add = nullptr;
    QAction *AddAsChild = nullptr;
    QAction *AddAsSibling = nullptr;
    QAction *Edit = nullptr;
    QAction *Delete = nullptr;
    QAction *Cut = nullptr;
    QAction *Copy = nullptr;
    QAction *CopyLink = nullptr;
    QAction *Paste = nullptr;
    QAction *ShowInSch = nullptr;
    QAction *ReadOnly = nullptr;
    QAction *HideCompl = nullptr;
    QAction *SendMail = nullptr;
    QAction *SaveAsAppointment = nullptr;
    QAction *SaveNote = nullptr;
    QAction *AdjustDates = nullptr;
    QAction *AccessToggle = nullptr;
    QAction *Print = nullptr;
    // The menu's own entries.
    QAction *GrCollapseMI = nullptr;
    QAction *GrExpandMI = nullptr;
    QAction *DeleteMI = nullptr; // from a section row's menu it deletes the whole section
    QAction *GoToItemMI = nullptr;
    QAction *PropMI = nullptr;
    QAction *AccessToggleMI = nullptr;
    QMenu *ConvertToSMI = nullptr;
    QMenu *PriorityMI = nullptr;
    QMenu *CompletionMI = nullptr;
    QMenu *CategoryMI = nullptr;
    QMenu *TagsMI = nullptr;
    QAction *TagsAddMI = nullptr;
    QAction *TagsEditMI = nullptr;
    QAction *TagsRemoveAllMI = nullptr;
    QMenu *MoveToListMI = nullptr;
    QMenu *CopyToListMI = nullptr;

    // Prepares the menu for a popup at Pos of the tree's viewport.
    void ToDoPMPopup(const QPoint &Pos);
    // The section row the menu was last opened on; null when it was opened elsewhere.
    TTreeNode *PopupNode() const { return FPopupNode; }
    // Every update handler on the pane's own actions.
    void UpdateCommands();
    // The tree itself has the keyboard focus (its title editor does not count).
    bool commandTreeFocused() const;

    void AddAsChildUpdate(QAction *Sender);
    void EditUpdate(QAction *Sender);
    void DeleteUpdate(QAction *Sender);
    // Delete's rule, and the trash switched on: a cut waits in the trash for its paste.
    void CutUpdate(QAction *Sender);
    void CopyUpdate(QAction *Sender);
    void PasteUpdate(QAction *Sender);
    void ShowInSchUpdate(QAction *Sender);
    void ReadOnlyUpdate(QAction *Sender);
    void HideComplUpdate(QAction *Sender);
    void SendMailUpdate(QAction *Sender);
    void SaveNoteUpdate(QAction *Sender);
    void AccessToggleUpdate(QAction *Sender);
    void FloatUpdate(QAction *Sender);

    void AddMIClick();
    void AddChildMIClick();
    void AddAsSiblingExecute();
    void EditMIClick();
    // Sender DeleteMI, with the menu opened on a section row: the whole section.
    void DeleteMIClick(QObject *Sender);
    void CutMIClick();
    void CopyMIClick();
    void CopyLinkMIClick();
    void PasteMIClick();
    void ShowInSchExecute();
    void ReadOnlyMIClick();
    void HideComplExecute();
    void SendMailExecute();
    void SaveAsAppointmentExecute();
    void SaveNoteExecute();
    void AdjustDatesExecute();
    void AccessToggleExecute();
    void PrintExecute();
    void GoToItemMIClick();
    void PropMIClick();
    // A note made from the to-do, titled with a link to it; Silent stores it without its editor.
    void SaveToDoAsNote(TToDo &ToDo, bool Silent);

    // The submenus, built on each popup; the hosts build their own menus through them too.
    void PriorityMIPopup(QMenu *Menu);
    void PriorityMIClick(int EntryIndex);
    void CompletionMIPopup(QMenu *Menu);
    void CompletionMIClick(int Completion);
    void CategoryMIPopup(QMenu *Menu);
    void CategoryMIClick(qint32 idCategory);
    void EditCategorTBXMIClick();
    void EditCategoryMIClick();
    void StatusMIPopup(QMenu *Menu);
    void StatusMIClick(int Status);
    void TagsMIPopup();
    void TagMenuItemClick(QAction *Entry);
    void TagsAddMIClick();
    void TagsEditMIClick();
    void TagsRemoveAllMIClick();
    void ListsMIPopup(QMenu *Menu);
    // An entry of the move or copy submenu (Menu); ListTag 0 or below makes a new list first.
    void MoveListMIClick(QMenu *Menu, qint64 ListTag);

    // Seams the tests set: the keys held when a command runs (Shift deletes for good), the
    // categories dialog, the tag dialogs, the properties window and the event made from a to-do.
    // Unset: the program's own.
    std::function<Qt::KeyboardModifiers()> CommandModifiers;
    std::function<bool(qint32 &idCategory)> CategoriesDialogHook;
    std::function<bool(QString &TagName)> TagsAddHook;
    std::function<bool(const QPoint &At, QStringList &Tags)> TagsChooseHook;
    std::function<void(class TQRVLItem *Item)> ItemPropertiesHook;
    std::function<void(const QString &TitleHTML, TToDo &ToDo, bool Silent)> CreateEventHook;

private:
    void setupCommands();
    void commandsLanguageChanged();
    // The writable selection with its writable sub-to-dos (Mode 2), or everything (0).
    QString selectedIDsWithChildren(int Mode) const;
    void selectSectionRows(TTreeNode *Section);
    bool copySelectedToDos();
    void storeTags();
    void recordUndo(const QString &IDs, int Action);
    // Runs Statement (todo_value_commands.h) once per id and records one undo group.
    void setSelectionValue(const QString &IDs, const QString &Statement, int Value);
    void convertSelectedToDos(const std::function<void(TToDo &ToDo, bool Silent)> &Convert);
    int tell(const QString &Text, int TitleID, unsigned Flags);
    TTreeNode *FPopupNode = nullptr;
    QTimer *FCommandUpdateTimer = nullptr;
    // --- end of commands

    // Dragging inside the pane, and mail and events dropped on it (todos_sub_form_drag.cpp).
public:
    QTimer *ScrollTimer = nullptr;
    // The ids (comma lists) a drag's data names: the mail window's messages, the calendar's event
    // rows. Empty: the mail window says what it drags (ToDoPaneServices), the dragging event tree
    // shows it by its selection.
    struct TDraggedItems
    {
        QString MessageIDs;
        QString EventIDs;
    };
    // A drag hovers at Pos (the tree's viewport) from Source (null: from another program or a
    // control the pane does not know): sets the tree's drop state for the row under Pos, scrolls
    // near the edges and tells whether the drop is taken; Cursor then gets crDrag or crDragCopy.
    bool ToDosVTDragOver(const QObject *Source, QPoint Pos, bool Ctrl, int *Cursor = nullptr,
                         const TDraggedItems &Items = {});
    // The drag left the tree: no scrolling, no drop state.
    void ToDosVTDragLeave();
    // Drops at the tree's drop state; false when the drop is refused.
    bool ToDosVTDragDrop(const QObject *Source, bool Ctrl, const TDraggedItems &Items = {});
    // One scroll step while a drag hovers near an edge.
    void ScrollTimerTimer();
    int ScrollTag() const { return FScrollTag; }
    // Opens a to-do made from dropped mail in its editor; unset: the to-do editor.
    std::function<void(qint64 ID)> OpenDroppedToDoHook;

private:
    void setupDrag();
    ToDos::TPaneDragKind dragKind(const QObject *Source, const TDraggedItems &Items) const;
    QString draggedMessageIDs(const TDraggedItems &Items) const;
    TTreeNode *dropTargetRow() const;
    bool dropAccepted(ToDos::TPaneDragKind Kind, bool Ctrl, ToDos::TPaneDragCursor *Cursor);
    void followDropSections(const std::vector<TTreeNode *> &Rows, TTreeNode *Target);
    // The to-dos one drop makes or copies; only while that drop runs.
    std::optional<QStringList> FDropIDs;
    int FScrollTag = 0;
    QPoint FDragPos;
    bool FDragHovering = false;
    bool FTreeAutoScroll = true;
    // --- end of dragging

private:
    TDB *FDB;
    ToDos::TToDoPaneKind FKind;
    std::unique_ptr<TToDoView> FView;
    std::unique_ptr<TToDoListInfoList> FLists;
    std::unique_ptr<TToDoList> FNewToDos;
    std::unique_ptr<TTemplateList> FFilterTemplates;
    std::optional<QStringList> FColumnFilters;
    bool FNewToDoTemplated = false;
    qint64 FAddedToDoID = 0;
    TUndoStack *FUndoStack = nullptr;
    bool FUndoAttached = false;
    QString FSelectIDs;
    int FTextTop = 0;
    int FDefaultRowHeight = 24;
    std::unique_ptr<ToDos::TPaneClickGate> FClickGate;
    std::vector<std::unique_ptr<TToDoRowItem>> FRowItems;
    QHash<qint64, TToDoRowItem *> FRowItemByID;
    QHash<const TTreeNode *, int> FSectionDays;
    std::unique_ptr<ToDos::TToDoPaneShownRule> FShownRule;
};
