#pragma once

// What the compact to-do pane decides without a display: the settings each kind of pane reads
// (the side bar's pane and the Today window's pane), which to-dos get a row, the arrange caption
// and its menu, the completion submenu, which drags the tree takes and what they show, the clicks
// a toggle swallows (with an injectable clock), the dates a row dropped on a planner slot gets,
// and the titles of to-dos made from dropped mail or events. Plain values in and out; the pane
// reads its widgets and settings into them. QtCore only; the captions read the language tables,
// so UI thread.
//
// The date-mode commands of the view menu are those of the to-do window (DateModeActionState and
// DateModeAfterAction in todo_date_sections.h); ticking a row off uses CompletionAfterToggle and
// AncestorCompletionAfterReopen of todo_input_rules.h, so reopening a sub-to-do reopens its
// ancestors only while parents do not follow their sub-to-dos anyway.

#include "app/core/datetime.h"
#include "modules/todos/core/todo_shown_rules.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace ToDos {

// ---- the two kinds and their settings

enum class TToDoPaneKind { SideBar, Today };

// The pane's view modes (the same numbers as the window's table, tree and all-lists modes).
enum TToDoPaneViewMode { tpvFlat = 0, tpvTree = 1, tpvAllLists = 2 };

// The arrange setting: 0 manual order, 300 the order of the to-do window for the list, else a
// field id, negative for descending.
inline constexpr int PaneArrangeManual = 0;
inline constexpr int PaneArrangeAsWindow = 300;

struct TPaneSettingKey
{
    const char *Section = ""; // "" for the per-resolution section (PaneResolutionSection)
    const char *Key = "";     // "" when the kind has no such setting
    bool operator==(const TPaneSettingKey &) const = default;
};

struct TToDoPaneSettings
{
    int ViewID = 0; // the stored view of the pane's list, date mode and category filter
    TPaneSettingKey DateMode;
    TPaneSettingKey HideCompleted; // no key: the view's own stored flag
    TPaneSettingKey ViewMode;
    TPaneSettingKey ShowDateTime;
    const char *ArrangeParameter = ""; // a database parameter, not an INI key
    TPaneSettingKey GridLines;
    TPaneSettingKey AlternateLines;
    TPaneSettingKey SearchShown;
    TPaneSettingKey SmallFont; // no key: never a small font
    bool AddNewRow = false;    // the typing row above the tree
    // Rows that wrap get a little more air in the Today window, which has room for it.
    bool ExtraSpaceOnWrap = false;
    bool TellsHostAfterRebuild = false; // the Today window redraws its other panes after a rebuild

    int DefaultViewMode = tpvTree;
    bool DefaultShowDateTime = true;
    int DefaultArrange = PaneArrangeAsWindow;
    bool DefaultGridLines = false;
    bool DefaultAlternateLines = false;
    bool DefaultSearchShown = false;
    bool DefaultSmallFont = true;
};
const TToDoPaneSettings &ToDoPaneSettings(TToDoPaneKind Kind);

// The section of the main window's settings that depend on the desktop's size.
QString PaneResolutionSection(int DesktopWidth, int DesktopHeight);

// Font size and row height: the side bar's pane in its small font uses two points less and the
// small row height; the Today pane never does.
struct TPaneFont
{
    int FontSize = 0;
    int RowHeight = 0;
    bool operator==(const TPaneFont &) const = default;
};
TPaneFont PaneFont(TToDoPaneKind Kind, bool SmallFontSetting, int FontSize, int NormalRowHeight,
                   int SmallRowHeight);

// The tree's look per view mode: fold buttons only in the tree modes; no indent in the flat list
// under date sections, else 15 pixels at 96 dpi.
bool PaneShowsRootButtons(int ViewMode);
int PaneTreeIndent(int ViewMode, bool DateMode, int Dpi);

// ---- reloading

// The flags every pane of the process shares, one pair per kind.
struct TPaneDirtyFlags
{
    bool SideBarToDos = false, TodayToDos = false;
    bool SideBarCategories = false, TodayCategories = false;
    bool operator==(const TPaneDirtyFlags &) const = default;
};
// A pane that shows reloads its to-dos when its own kind is dirty; the other kind's flag is for
// the other pane.
bool PaneReloadsOnShow(TToDoPaneKind Kind, const TPaneDirtyFlags &Flags);
// What an engine event asks of the panes that show.
enum class TPaneEventAction { Nothing, Reload, RefreshLists, Rebuild };
struct TPaneEventEffect
{
    TPaneDirtyFlags Set; // flags set (never cleared) by the event
    TPaneEventAction Action = TPaneEventAction::Nothing;
    bool operator==(const TPaneEventEffect &) const = default;
};
// Reloads and list refreshes wait while the main window is hidden (it reloads when shown).
TPaneEventEffect PaneEngineEvent(const QString &EventName, bool MainWindowVisible);

// ---- which to-dos get a row

// What the pane knows when it rebuilds; read once per rebuild.
struct TToDoPaneShownContext
{
    bool HideCompleted = false;
    int DeleteCompletedDaysAfter = -1;
    bool HidePrivate = false;
    int ViewMode = tpvTree;
    qint32 ListID = 0;            // the pane's list (every list in the all-lists mode)
    QStringList ShownCategories;  // empty: every category
    bool ColumnFiltersOn = false; // the list has saved column filters
    bool SearchShown = false;     // the search bar is shown
    QString SearchText;
};

// The side bar's rule, the to-do window's test narrowed to one list and a title search. The Today
// window's pane derives and replaces Shown with its own rule; the pane calls it only through this
// class, so the one test decides everywhere (rows, counts, the search box's colour).
class TToDoPaneShownRule
{
public:
    virtual ~TToDoPaneShownRule() = default;
    // ColumnsPass() is asked only while column filters are on.
    virtual bool Shown(const TToDoPaneShownContext &Context, const TToDoShownFacts &ToDo,
                       const QString &Title, const std::function<bool()> &ColumnsPass) const;
};

// The search bar's part: a shown bar with a text (trimmed) keeps only titles holding it, in any
// case. The trimmed text is looked for, as the box turns red on the trimmed text too.
bool PaneSearchActive(bool SearchShown, const QString &SearchText);
bool PaneTitleMatches(const QString &SearchText, const QString &Title);

// ---- caption bar

// The list picker's text: the all-lists caption in that mode, else the list's name.
inline constexpr int PaneAllListsText = 538;
QString PaneListCaption(int ViewMode, const QString &ListName);

// The arrange caption: manual order, the window's order, or the field's caption with an arrow
// for its direction, then the menu glyph. FieldCaption is the caption of the field |Arrange|.
inline constexpr int PaneArrangeManualText = 533;
inline constexpr int PaneArrangeAsWindowText = 529;
QString PaneArrangeArrow(int Arrange);
QString PaneArrangeCaption(int Arrange, const QString &FieldCaption);
// Only the glyph is left when the caption does not fit beside the list picker.
inline const QString PaneArrangeGlyph = QStringLiteral("\u2807");
bool PaneArrangeCaptionFits(int BarWidth, int ListPickerWidth, int TextWidth, int Dpi);

// A click on an arrange entry: the entry of the current field turns the direction round, any
// other entry arranges by its field ascending. Manual order and the window's order have no
// direction of their own, so clicking them again changes nothing.
int PaneArrangeAfterClick(int Arrange, int EntryFieldID);
bool PaneArrangeEntryChecked(int Arrange, int EntryFieldID);
// The window's order applies for either sign of 300, as stored by older versions.
bool PaneArrangeIsWindowOrder(int Arrange);

// ---- the completion submenu

struct TPaneCompletionEntry
{
    int Value;  // -1: no completion
    int TextID; // 0: Caption is the text
    const char *Caption;
};
inline constexpr int PaneCompletionNoneText = 899;
inline constexpr TPaneCompletionEntry PaneCompletionEntries[] = {
    {-1, PaneCompletionNoneText, ""},
    {0, 0, "0%"},
    {25, 0, "25%"},
    {50, 0, "50%"},
    {75, 0, "75%"},
    {100, 0, "100%"},
};
// The entry checked for a completion: none, or the highest step not above it.
int PaneCompletionEntryChecked(int Completion);

// ---- clicks after a toggle

// The last completion toggle, fold or handled double click of any pane, on an injected clock, so
// that the clicks that toggle or fold do not act on the row as well: a click less than 500 ms
// after it and a double click up to 1000 ms after it do nothing more.
class TPaneClickGate
{
public:
    explicit TPaneClickGate(std::function<qint64()> NowMs);
    void Toggled();
    bool ClickActs() const;
    // A double click that acts counts as a toggle for the next ones.
    bool DoubleClickActs();

private:
    std::function<qint64()> m_now;
    qint64 m_last = 0;
};

enum class TPaneRowKind { None, ToDo, Section, AddNew };

enum class TPaneDblClickAction { Nothing, OpenAddNewEditor, Fold, Edit, Add };
// OpenAddNewEditor waits for the add-new editor timer; Edit and Add run those commands.
TPaneDblClickAction PaneDblClickAction(TPaneRowKind Row, TPaneClickGate &Gate, bool OnCheckBox,
                                       bool ListReadOnly);

// A single click, after the add-new row's own case and the commit of a typed new to-do that
// every other click runs first.
enum class TPaneClickAction {
    ActivateAddNew, // a click on the typing row opens its editor
    CommitOnly,     // too soon after a toggle: nothing beyond the commit
    GoToItem,       // with Alt: show the to-do in its module window
    Nothing,
    Fold,           // a section's fold box
    RemoveFollowUp, // the follow-up icon: the follow-up to-do goes for good at once
    OpenLink,       // a link under the mouse in the row text, if there is one
};
struct TPaneClickInput
{
    bool OnAddNewRowOfItsTree = false;
    bool Alt = false;
    TPaneRowKind Row = TPaneRowKind::None;
    bool InFoldBox = false;
    bool FollowUp = false;
    bool InFollowUpIcon = false;
};
TPaneClickAction PaneClickAction(const TPaneClickInput &In, const TPaneClickGate &Gate);

// ---- dragging onto the tree

enum class TPaneDragKind { None, OwnRows, Mail, EventTable, Planner };
struct TPaneDragSource
{
    bool FromPaneTree = false;
    bool NoSource = false; // a drag of another process's kind, as the mail tree's
    bool MailWindowActive = false;
    bool MailTreeDragging = false;
    QString SourceName; // the dragging control's object name
    bool SourceIsPlanner = false;
};
inline const QString EventTableName = QStringLiteral("TasksVT");
TPaneDragKind PaneDragKind(const TPaneDragSource &Source);

enum class TPaneDropMode { Nowhere, Above, On, Below };
enum class TPaneDragCursor { None, Copy, Move };
struct TPaneDragOverInput
{
    TPaneDragKind Kind = TPaneDragKind::None;
    TPaneRowKind Target = TPaneRowKind::None;
    TPaneDropMode Mode = TPaneDropMode::Nowhere;
    bool TargetCategoryReadOnly = false;
    bool Ctrl = false;
    bool Leaving = false;               // the drag leaves the tree
    bool OwnSelectionEmpty = false;     // own rows: nothing selected to drag
    bool TargetInDraggedBranch = false; // own rows: the target is a dragged row or below one
};
struct TPaneDragOver
{
    bool Accept = false;
    bool EndDrag = false;
    TPaneDragCursor Cursor = TPaneDragCursor::None;
    bool operator==(const TPaneDragOver &) const = default;
};
TPaneDragOver PaneDragOver(const TPaneDragOverInput &In);

// Scrolling near the edges while dragging: 0 none, 1 up, 2 down.
int PaneDragScroll(bool Leaving, int Y, int ClientHeight, int RowHeight);

// Dropped mail makes at most this many editors open.
inline constexpr int PaneMaxEditorsAfterMailDrop = 4;

// The linked title of a to-do made from a dropped mail message or calendar event: the subject is
// plain text and the link an attribute, so neither can add markup.
QString PaneDroppedItemTitle(const QString &Link, const QString &Subject);

// After a drop: a drop beside rows (not onto one) of an arranged pane within one section makes
// the order manual and stores the rows' places; a drop onto a row of the flat list makes it a
// tree, where the row can hold it.
bool PaneDropMakesOrderManual(TPaneDropMode Mode, int SortField, bool CrossesSections);
bool PaneDropSwitchesToTree(TPaneDropMode Mode, int ViewMode);
// Dropped mail opens its new to-dos in editors when there are few enough.
bool PaneDropOpensEditors(bool MailDrop, int NewToDos);

// ---- the pane's list

struct TPaneListFacts
{
    bool Exists = false; // the view's selected list is among the loaded lists
    bool ReadOnly = false;
};
// The list the rows are filtered by: none (0) in the all-lists mode or when the list is gone.
qint32 PaneCurrentListID(int ViewMode, qint32 SelectedID, const TPaneListFacts &List);
bool PaneCurrentListReadOnly(const TPaneListFacts &List);
// New to-dos go to the current list when it takes them, else to the default list.
qint32 PaneListForNewToDo(qint32 SelectedID, const TPaneListFacts &List, qint32 DefaultListID);
// After the lists are reloaded a list that is gone gives way to the first one (0 when none).
qint32 PaneSelectedListAfterRefresh(qint32 SelectedID, bool Exists, qint32 FirstListID);
// Choosing a list leaves the all-lists mode for the tree.
int PaneViewModeAfterListChoice(int ViewMode);

// The search box turns red when it holds a text and the tree shows no to-do row.
bool PaneSearchBoxRed(const QString &SearchText, int ToDoRows);

// ---- a row dropped on a day or time slot

struct TPaneToDoDates
{
    TDateTime Start = 0;
    TDateTime Due = 0;
    bool AllDay = false;
};
struct TPaneDateMove
{
    TDateTime Start = 0;
    TDateTime Due = 0;
    TDateTime ReminderShift = 0; // how far the reminders move
    bool operator==(const TPaneDateMove &) const = default;
};
// Date: the slot (0 when the drop has none: today). Scale: the planner's time scale (0..4 give
// 5, 10, 15, 20, 30 minutes for a to-do without a due date, anything else an hour). A to-do with
// both dates keeps its duration; a date-only drop is due at the end of its start's day. The
// to-do then shows in the schedule.
TPaneDateMove PaneMoveToDate(const TPaneToDoDates &ToDo, TDateTime Date, int Scale, TDateTime Today);
int PaneSlotMinutes(int Scale);

} // namespace ToDos
