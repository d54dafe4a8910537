/*
 * Makes the pane's decisions from values the caller has read, and returns them for the caller to
 * carry out. State lives in two places: the settings tables, built once per kind, and the time of
 * the last toggle in TPaneClickGate, which the click and double click rules share. PaneEngineEvent
 * names the dirty flags that PaneReloadsOnShow later tests. In a drag, PaneDragKind classifies the
 * source, PaneDragOver judges the target with that kind, and the PaneDrop functions settle what
 * follows the drop.
 */
#include "modules/todos/core/todo_pane_rules.h"

#include "app/core/language.h"
#include "modules/todos/core/todo_input_rules.h"
#include "modules/todos/core/todo_value_rules.h"

#include <QtMath>

#include <cmath>
#include <cstdlib>

namespace ToDos {

// Each table is built on the first call and lives until the program ends, so callers may keep the
// reference. A field not assigned here keeps the default of its declaration, and an empty key
// there means the kind has no such setting.
const TToDoPaneSettings &ToDoPaneSettings(TToDoPaneKind Kind)
{
    static const TToDoPaneSettings sideBar = [] {
        TToDoPaneSettings s;
        s.ViewID = 18;
        s.DateMode = {"Tasks", "ToDosDateMode"};
        s.ViewMode = {"ToDos", "SubViewMode"};
        s.ShowDateTime = {"ToDos", "SubShowDateTime"};
        s.ArrangeParameter = "ToDosSubArrangeBy";
        s.GridLines = {"Options", "TasksToDosShowGridLines"};
        s.AlternateLines = {"Options", "TasksToDosShowAlternateLines"};
        s.SearchShown = {"", "SubFormToDosShowSearch"};
        s.SmallFont = {"", "SubFormSmallFont"};
        s.AddNewRow = true;
        return s;
    }();
    static const TToDoPaneSettings today = [] {
        TToDoPaneSettings s;
        s.ViewID = 19;
        s.DateMode = {"Today", "ToDosDateMode"};
        s.HideCompleted = {"Today", "HideCompl"};
        s.ViewMode = {"Today", "ToDosViewMode"};
        s.ShowDateTime = {"Today", "ToDosShowDateTime"};
        s.ArrangeParameter = "TodayToDosArrangeBy";
        s.GridLines = {"Options", "TodayToDosShowGridLines"};
        s.AlternateLines = {"Options", "TodayToDosShowAlternateLines"};
        s.SearchShown = {"Options", "TodayToDosShowSearch"};
        s.ExtraSpaceOnWrap = true;
        s.TellsHostAfterRebuild = true;
        s.DefaultSmallFont = false;
        return s;
    }();
    return Kind == TToDoPaneKind::Today ? today : sideBar;
}

QString PaneResolutionSection(int DesktopWidth, int DesktopHeight)
{
    // The result names a section of stored settings, such as "MainForm 1920x1080"; with another
    // spelling the values saved under it would no longer be found.
    return QStringLiteral("MainForm %1x%2").arg(DesktopWidth).arg(DesktopHeight);
}

TPaneFont PaneFont(TToDoPaneKind Kind, bool SmallFontSetting, int FontSize, int NormalRowHeight,
                   int SmallRowHeight)
{
    if (Kind == TToDoPaneKind::SideBar && SmallFontSetting)
        return {FontSize - 2, SmallRowHeight};
    return {FontSize, NormalRowHeight};
}

bool PaneShowsRootButtons(int ViewMode)
{
    return ViewMode > tpvFlat;
}

int PaneTreeIndent(int ViewMode, bool DateMode, int Dpi)
{
    // Flat rows under date sections sit one level deep in the tree, and a zero indent keeps them
    // from being pushed right.
    if (DateMode && ViewMode == tpvFlat)
        return 0;
    return qRound(15.0 * Dpi / 96.0);
}

// Only reads the flags; clearing them after the reload is up to the caller.
bool PaneReloadsOnShow(TToDoPaneKind Kind, const TPaneDirtyFlags &Flags)
{
    return Kind == TToDoPaneKind::Today ? Flags.TodayToDos : Flags.SideBarToDos;
}

TPaneEventEffect PaneEngineEvent(const QString &EventName, bool MainWindowVisible)
{
    TPaneEventEffect effect;
    if (EventName == QLatin1String("TODO")) {
        // Both flags are set even while the window is hidden, so PaneReloadsOnShow can catch up on
        // the missed change later.
        effect.Set.SideBarToDos = effect.Set.TodayToDos = true;
        if (MainWindowVisible)
            effect.Action = TPaneEventAction::Reload;
    } else if (EventName == QLatin1String("TODOLIST")) {
        if (MainWindowVisible)
            effect.Action = TPaneEventAction::RefreshLists;
    } else if (EventName == QLatin1String("CATEGORY")) {
        effect.Set.SideBarCategories = effect.Set.TodayCategories = true;
        // Unlike the two events above, a category change asks for its action whether or not the
        // main window is visible.
        effect.Action = TPaneEventAction::Rebuild;
    }
    return effect;
}

bool TToDoPaneShownRule::Shown(const TToDoPaneShownContext &Context, const TToDoShownFacts &ToDo,
                               const QString &Title, const std::function<bool()> &ColumnsPass) const
{
    TToDoShownState state;
    state.HideCompleted = Context.HideCompleted;
    state.DeleteCompletedDaysAfter = Context.DeleteCompletedDaysAfter;
    state.HidePrivate = Context.HidePrivate;
    state.QuickFilter = tqfNone;
    // The pane's modes carry the window's numbers: only the all-lists mode lets other lists in.
    state.ViewMode = Context.ViewMode == tpvAllLists ? tvmAllLists : tvmTree;
    state.FocusedListID = Context.ListID;
    state.ShownCategories = Context.ShownCategories;
    state.ColumnFiltersOn = Context.ColumnFiltersOn;
    const bool search = PaneSearchActive(Context.SearchShown, Context.SearchText);
    return ToDoIsShown(
        state, ToDo, search, [&] { return PaneTitleMatches(Context.SearchText, Title); },
        [&] { return !ColumnsPass || ColumnsPass(); });
}

bool PaneSearchActive(bool SearchShown, const QString &SearchText)
{
    // Text left in a hidden search bar filters nothing.
    return SearchShown && !SearchText.trimmed().isEmpty();
}

bool PaneTitleMatches(const QString &SearchText, const QString &Title)
{
    // A blank search text matches every title, because every string contains the empty one.
    return Title.toLower().contains(SearchText.trimmed().toLower());
}

QString PaneListCaption(int ViewMode, const QString &ListName)
{
    return ViewMode == tpvAllLists ? LangText(PaneAllListsText) : ListName;
}

QString PaneArrangeArrow(int Arrange)
{
    return Arrange > 0 ? QStringLiteral(" \u2191") : QStringLiteral(" \u2193");
}

bool PaneArrangeIsWindowOrder(int Arrange)
{
    return std::abs(Arrange) == PaneArrangeAsWindow;
}

QString PaneArrangeCaption(int Arrange, const QString &FieldCaption)
{
    QString text;
    // Manual and window order are tested before the field case, which would give them an arrow.
    // -300 also ends in the window's caption.
    if (Arrange == PaneArrangeManual)
        text = LangText(PaneArrangeManualText);
    else if (PaneArrangeIsWindowOrder(Arrange))
        text = LangText(PaneArrangeAsWindowText);
    else
        text = FieldCaption + PaneArrangeArrow(Arrange);
    return text + QStringLiteral("  ") + PaneArrangeGlyph;
}

bool PaneArrangeCaptionFits(int BarWidth, int ListPickerWidth, int TextWidth, int Dpi)
{
    // At 96 dpi a bar of 200 with a picker of 120 leaves 80: a text of 76 plus the gap of 4 just
    // fits, 77 does not.
    return BarWidth - ListPickerWidth >= TextWidth + qRound(4.0 * Dpi / 96.0);
}

int PaneArrangeAfterClick(int Arrange, int EntryFieldID)
{
    // With field 5 ascending, a click on 5 gives -5 and the next one 5 again, while a click on 7
    // gives 7. Entries carry positive ids, so the sign of Arrange is dropped for the comparison.
    if (EntryFieldID != PaneArrangeManual && !PaneArrangeIsWindowOrder(EntryFieldID) &&
        std::abs(Arrange) == EntryFieldID)
        return -Arrange;
    return EntryFieldID;
}

bool PaneArrangeEntryChecked(int Arrange, int EntryFieldID)
{
    return std::abs(Arrange) == EntryFieldID;
}

int PaneCompletionEntryChecked(int Completion)
{
    if (Completion < 0)
        return 0;
    // The result is an index into PaneCompletionEntries, where index 0 is "no completion". 60
    // gives 85 / 25 = 3, the 50% entry; the cap at 100 keeps larger values from running past the
    // last index, 5.
    return (qMin(Completion, 100) + 25) / 25;
}

TPaneClickGate::TPaneClickGate(std::function<qint64()> NowMs) : m_now(std::move(NowMs))
{
}

void TPaneClickGate::Toggled()
{
    m_last = m_now();
}

bool TPaneClickGate::ClickActs() const
{
    // The last argument tells a single click (false) from a double click (true), which have
    // different time limits.
    return !ClickSwallowedByToggle(m_now(), m_last, false);
}

bool TPaneClickGate::DoubleClickActs()
{
    // One clock reading serves both the test and the new stamp. A swallowed double click leaves
    // m_last alone, so repeated clicking cannot stretch the waiting time.
    const qint64 now = m_now();
    if (ClickSwallowedByToggle(now, m_last, true))
        return false;
    m_last = now;
    return true;
}

TPaneDblClickAction PaneDblClickAction(TPaneRowKind Row, TPaneClickGate &Gate, bool OnCheckBox,
                                       bool ListReadOnly)
{
    if (Row == TPaneRowKind::AddNew)
        return TPaneDblClickAction::OpenAddNewEditor;
    if (Row == TPaneRowKind::Section)
        return TPaneDblClickAction::Fold;
    // The gate is asked before the check box, and asking has an effect: a double click on the
    // check box that passes the gate still restarts the waiting time. Swapping the two operands
    // would lose that.
    if (!Gate.DoubleClickActs() || OnCheckBox)
        return TPaneDblClickAction::Nothing;
    if (Row == TPaneRowKind::ToDo)
        return TPaneDblClickAction::Edit;
    // What remains is a double click outside the rows, which adds a to-do unless the list is
    // read-only.
    return ListReadOnly ? TPaneDblClickAction::Nothing : TPaneDblClickAction::Add;
}

TPaneClickAction PaneClickAction(const TPaneClickInput &In, const TPaneClickGate &Gate)
{
    // Tested before the gate, so the typing row opens even right after a toggle.
    if (In.OnAddNewRowOfItsTree)
        return TPaneClickAction::ActivateAddNew;
    if (!Gate.ClickActs())
        return TPaneClickAction::CommitOnly;
    // Alt is handled before the row kind is looked at, so the caller gets GoToItem even where no
    // to-do was hit.
    if (In.Alt)
        return TPaneClickAction::GoToItem;
    switch (In.Row) {
    case TPaneRowKind::None:
    case TPaneRowKind::AddNew:
        return TPaneClickAction::Nothing;
    case TPaneRowKind::Section:
        return In.InFoldBox ? TPaneClickAction::Fold : TPaneClickAction::Nothing;
    case TPaneRowKind::ToDo:
        break;
    }
    if (In.FollowUp && In.InFollowUpIcon)
        return TPaneClickAction::RemoveFollowUp;
    return TPaneClickAction::OpenLink;
}

TPaneDragKind PaneDragKind(const TPaneDragSource &Source)
{
    if (Source.FromPaneTree)
        return TPaneDragKind::OwnRows;
    // Without a source control, the drag counts as mail only when the mail window is active and
    // its tree is dragging.
    if (Source.NoSource)
        return Source.MailWindowActive && Source.MailTreeDragging ? TPaneDragKind::Mail : TPaneDragKind::None;
    if (Source.SourceIsPlanner)
        return TPaneDragKind::Planner;
    if (Source.SourceName == EventTableName)
        return TPaneDragKind::EventTable;
    return TPaneDragKind::None;
}

TPaneDragOver PaneDragOver(const TPaneDragOverInput &In)
{
    TPaneDragOver out;
    // A target of None, the empty part of the tree, is not refused here.
    if (In.Kind == TPaneDragKind::None || In.Target == TPaneRowKind::Section ||
        In.Target == TPaneRowKind::AddNew)
        return out;
    // A read-only category refuses a drop onto the to-do, while one above or below it goes on to
    // the remaining tests.
    if (In.Target == TPaneRowKind::ToDo && In.Mode == TPaneDropMode::On && In.TargetCategoryReadOnly)
        return out;
    if (In.Kind == TPaneDragKind::OwnRows) {
        if (In.OwnSelectionEmpty) {
            out.EndDrag = true;
            return out;
        }
        // Moving a row into its own branch would place it below itself. With Ctrl the rows are
        // copied, so the same target is allowed.
        if (!In.Ctrl && In.TargetInDraggedBranch)
            return out;
    }
    out.Accept = true;
    switch (In.Kind) {
    case TPaneDragKind::Mail:
        out.Cursor = TPaneDragCursor::Copy;
        break;
    case TPaneDragKind::Planner:
        // Ctrl keeps a planner drag a copy even on leaving; the event table case below does not
        // look at Ctrl.
        out.Cursor = In.Leaving && !In.Ctrl ? TPaneDragCursor::Move : TPaneDragCursor::Copy;
        break;
    case TPaneDragKind::EventTable:
        out.Cursor = In.Leaving ? TPaneDragCursor::Move : TPaneDragCursor::Copy;
        break;
    case TPaneDragKind::OwnRows:
        out.Cursor = In.Ctrl ? TPaneDragCursor::Copy : TPaneDragCursor::Move;
        break;
    case TPaneDragKind::None:
        break;
    }
    return out;
}

int PaneDragScroll(bool Leaving, int Y, int ClientHeight, int RowHeight)
{
    if (Leaving)
        return 0;
    // The cap at a third leaves a middle zone without scrolling in a low pane: a height of 30 with
    // rows of 20 gives bands of 10, so Y from 11 to 19 returns 0.
    const int band = qMin(RowHeight, ClientHeight / 3);
    if (Y >= ClientHeight - band)
        return 2;
    if (Y <= band)
        return 1;
    return 0;
}

bool PaneDropMakesOrderManual(TPaneDropMode Mode, int SortField, bool CrossesSections)
{
    // A SortField of 0 is manual order already, so nothing has to change.
    return Mode != TPaneDropMode::On && SortField != 0 && !CrossesSections;
}

bool PaneDropSwitchesToTree(TPaneDropMode Mode, int ViewMode)
{
    return Mode == TPaneDropMode::On && ViewMode == tpvFlat;
}

bool PaneDropOpensEditors(bool MailDrop, int NewToDos)
{
    return MailDrop && NewToDos > 0 && NewToDos <= PaneMaxEditorsAfterMailDrop;
}

qint32 PaneCurrentListID(int ViewMode, qint32 SelectedID, const TPaneListFacts &List)
{
    return ViewMode != tpvAllLists && List.Exists ? SelectedID : 0;
}

bool PaneCurrentListReadOnly(const TPaneListFacts &List)
{
    return List.Exists && List.ReadOnly;
}

qint32 PaneListForNewToDo(qint32 SelectedID, const TPaneListFacts &List, qint32 DefaultListID)
{
    // The view mode is not consulted, so in the all-lists mode new to-dos still go to the selected
    // list if it is writable.
    return List.Exists && !List.ReadOnly ? SelectedID : DefaultListID;
}

qint32 PaneSelectedListAfterRefresh(qint32 SelectedID, bool Exists, qint32 FirstListID)
{
    return Exists ? SelectedID : FirstListID;
}

int PaneViewModeAfterListChoice(int ViewMode)
{
    return ViewMode == tpvAllLists ? tpvTree : ViewMode;
}

bool PaneSearchBoxRed(const QString &SearchText, int ToDoRows)
{
    // Trims as PaneSearchActive does, so a box holding only spaces never turns red.
    return !SearchText.trimmed().isEmpty() && ToDoRows == 0;
}

QString PaneDroppedItemTitle(const QString &Link, const QString &Subject)
{
    return EventTitleLinkingTo(Link, Subject);
}

int PaneSlotMinutes(int Scale)
{
    static constexpr int minutes[] = {5, 10, 15, 20, 30};
    return Scale >= 0 && Scale < 5 ? minutes[Scale] : 60;
}

TPaneDateMove PaneMoveToDate(const TPaneToDoDates &ToDo, TDateTime Date, int Scale, TDateTime Today)
{
    // Zero when either date is missing, which the due date step below reads as no duration to
    // keep.
    const TDateTime duration = ToDo.Start == 0 || ToDo.Due == 0 ? 0 : ToDo.Due - ToDo.Start;
    TPaneDateMove out{ToDo.Start, ToDo.Due, 0};
    if (Date != 0) {
        // Reminders can shift only relative to an old start. A start of 100 and a due date of 102
        // dropped on 105.5 give a shift of 5.5, a start of 105.5 and a due date of 107.5.
        if (ToDo.Start != 0)
            out.ReminderShift = Date - ToDo.Start;
        out.Start = Date;
    } else if (ToDo.Start == 0) {
        // Without a slot an existing start stays, and a missing one becomes today's midnight.
        out.Start = std::floor(Today);
    }
    if (ToDo.Due != 0) {
        if (duration != 0)
            out.Due = out.Start + duration;
    } else if (Date != 0) {
        // An all-day to-do is due at the midnight ending its day, the form PaneShownDue expects.
        // Otherwise the slot's minutes become a fraction of a day: scale 2 adds 15 minutes.
        out.Due = ToDo.AllDay ? Date + 1 : out.Start + PaneSlotMinutes(Scale) / qrvl::MinutesPerDay;
    } else {
        // A start of 105.4 gives 106, the midnight that ends day 105.
        out.Due = std::floor(out.Start) + 1;
    }
    return out;
}

} // namespace ToDos
