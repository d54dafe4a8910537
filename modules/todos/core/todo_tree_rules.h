#pragma once

// The to-do tree's decisions without a display: which row a to-do's row goes under (sub-to-dos
// kept under their parents in the tree modes), the order of the rows per view mode with the sort
// keys made once per rebuild, the check states of parents and children, what each column's cell
// shows, the title's count badges and the captions of the window's mode entries.
// QtCore only; the texts read the language tables, so UI thread.

#include "app/core/colors.h"
#include "app/core/datetime.h"

#include <QString>
#include <QStringList>

#include <vector>

class TView;

namespace ToDos {

// ---- filling: which row a row goes under

// The sub-to-dos stay under their parents in the tree modes (1 and 2); the table and the board
// are flat.
bool ToDoTreeKeepsHierarchy(int ViewMode);
// Parent[i]: the loaded position of to-do i's parent (-1 none or not loaded); Shown[i]: to-do i
// gets a row. The to-dos come parents first (the fill sorts them by level). The result gives
// each shown to-do the to-do whose row it goes under, -1 for the top level (and for hidden ones).
std::vector<int> ToDoRowParents(int ViewMode, const std::vector<int> &Parent, const std::vector<char> &Shown);

// Tree lines at the top level in the modes that keep a hierarchy (and on the board); none in the
// table.
bool ToDoTreeShowsRootLines(int ViewMode);
// The indent of one level at 96 dpi: none in the table grouped by dates, whose rows stand at one level.
int ToDoTreeIndent(int ViewMode, int DateMode);
// Where the title's text starts in its cell, at 96 dpi, for a row at tree level RowLevel (0 at the
// top; section rows count, they are taken off here in a date mode). Indent: the tree's indent.
int ToDoTitleTextLeft(int ViewMode, int DateMode, int RowLevel, int Indent, bool AddNew);
// A single chosen list needs no list column (field 319).
bool ToDoListColumnDropped(int SelectedListRows, bool FocusedRowIsList);

// ---- order

// One row of the tree in tree order: a row's parent comes before it.
struct TToDoRow
{
    int Parent = -1; // row index, -1 at the top level
    int Kind = 0;    // the row kind (todo_date_sections.h)
    int Item = -1;   // the to-do's position among the keys; -1 for rows without a to-do
};

// The sort key of each item, made once per rebuild. Board (view mode 3): the manual position;
// otherwise the item's place in the view's order of one level (TToDoView::CompareItem with
// OneLevel: the view's sort fields, then its tie-breaks), from one pass over their sort values.
// Items: the view's data items (the loaded to-dos).
std::vector<qint64> ToDoRowKeys(TView &View, int ViewMode, const std::vector<void *> &Items);

// The order of the rows: the quick-add row before every row; section rows keep their order; on
// the board and in the table by the keys; in the tree modes the ancestors at each depth are
// compared from the top (section rows not counted), the first difference deciding, and with all
// equal the shallower row comes first.
class TToDoRowOrder
{
public:
    // Keys by item, as ToDoRowKeys gives them.
    TToDoRowOrder(int ViewMode, const std::vector<TToDoRow> &Rows, std::vector<qint64> Keys);

    // Negative, zero or positive.
    int Compare(int RowA, int RowB) const;
    // The rows in tree order once every row's children are sorted (stable: equal rows keep their
    // order; runs of rows between section rows are sorted apart, the sections staying put).
    std::vector<int> SortedRows() const;

private:
    int keyCompare(int RowA, int RowB) const;

    int m_viewMode;
    std::vector<TToDoRow> m_rows;
    std::vector<qint64> m_keys;
    std::vector<int> m_depth;      // to-do rows above, section rows not counted
    std::vector<int> m_toDoParent; // the nearest to-do row above, -1 none
};

// ---- check states

enum TToDoCheck {
    tcNone, // no box: the row has no to-do
    tcUnchecked,
    tcChecked,
    tcMixed, // open, with a checked or mixed row below
};

struct TToDoCheckRow
{
    int Parent = -1;
    bool HasToDo = true;
    bool Completed = false; // completion 100
    bool ReadOnly = false;
    bool Disabled = false; // the flag the row has now (new rows: false)
};
struct TToDoCheckState
{
    TToDoCheck Check = tcNone;
    bool Disabled = false; // the box is greyed
    bool operator==(const TToDoCheckState &) const = default;
};
// Rows in tree order (parents first). A mixed row keeps the greyed flag it had.
std::vector<TToDoCheckState> ToDoCheckStates(const std::vector<TToDoCheckRow> &Rows);

// ---- cells

// The field ids of the columns.
enum TToDoField : qint32 {
    tfPriority = 302,
    tfCategory = 303,
    tfStart = 304,
    tfDue = 305,
    tfTitle = 306,
    tfCompletion = 307,
    tfAssignees = 308,
    tfAttachments = 309,
    tfAccess = 310,
    tfLocation = 311,
    tfDuration = 312,
    tfCreated = 313,
    tfChanged = 314,
    tfCompleted = 315,
    tfReminder = 316,
    tfRecurrence = 317,
    tfInSchedule = 318,
    tfList = 319,
    tfTags = 320,
    tfFloating = 321,
    tfParticipants = 322,
    tfFollowUp = 397,
    tfPath = 398,
    tfNotes = 399,
    tfFirstCustom = 1000,
};

// The picture a column's header shows instead of its name, -1 for a name.
int ToDoHeaderImage(qint32 Field);
// The columns that show a picture and no text.
bool ToDoCellShowsText(qint32 Field);
// Drawn as tag text (custom text fields, tags, notes) rather than plain text.
bool ToDoCellIsTagText(qint32 Field, bool CustomTextField);
// The completion column: the number and "%" from 0 on, nothing for none.
QString ToDoCompletionText(int Completion);
// The notes column shows the notes on one line.
QString ToDoNotesCellText(const QString &Notes);
// The title column's own text; the title with "ShowSubCount" and on the quick-add row is drawn
// from its tag text after the badges, so the text is a blank then.
QString ToDoTitleCellText(const QString &Title, bool ShowSubCount, bool AddNew);
// The idle quick-add row's prompt.
QString ToDoQuickAddPrompt();
// The follow-up picture: completed to-dos show the done one.
int ToDoFollowUpImage(bool Completed);
// The reminder times joined by ", ": date and time, the time alone for a reminder on the day of
// the one before it.
QString ToDoReminderTimesText(const std::vector<TDateTime> &Times);
// The cell's content width for fitting columns: a fixed 20 for the picture columns.
int ToDoCellContentWidth(qint32 Field, int TextWidth);
// Whether a cell marks the searched words: every field for "FindField" 0, the field itself, or
// (negative) the field of the search menu's entry it selects (MenuEntryField).
bool ToDoCellMarksSearch(int FindField, qint32 Field, qint32 MenuEntryField);

// How a cell's text is painted (the tree's delegate resolves the palette colours).
enum TToDoTextColor {
    ttcWindowText,
    ttcHighlightText,
    ttcFixed, // TToDoTextLook::Color
};
struct TToDoTextLookInput
{
    bool Completed = false;          // checked, and not the main column of the quick-add row
    bool Highlighted = false;        // the tree has the focus and the cell is painted selected
    bool CellSelected = false;       // the cell is painted selected, focus or not
    bool Overdue = false;            // has a due date-time and now is past it
    TColor OverdueColor = clDefault; // [ToDos] "OverdueColor": clNone off, clDefault the theme's red
    bool DarkTheme = false;
    float Luma = 1; // of the row's colour, clNone counting as the window colour
};
struct TToDoTextLook
{
    TToDoTextColor Kind = ttcWindowText;
    TColor Color = clNone;
    bool StruckOut = false;
    bool operator==(const TToDoTextLook &) const = default;
};
// DontStrike: [ToDos] "DontStrike", completed rows only greyed.
TToDoTextLook ToDoTextLook(const TToDoTextLookInput &In, bool DontStrike);

enum TToDoCellFill {
    tcfKeep,      // selection, hot row and alternate lines as painted
    tcfWindow,    // the quick-add row
    tcfItemColor, // the to-do's colour
};
// A selected cell keeps the selection, except the title cell of an unfocused tree, which keeps the
// to-do's colour so the row stays known.
TToDoCellFill ToDoCellFill(bool AddNew, TColor ItemColor, bool CellSelected, bool TitleCell,
                           bool TreeFocused);
// The title of an ancestor shown only as context of search hits, and the idle quick-add prompt.
TColor ToDoSearchContextTitleColor(bool DarkTheme);
inline constexpr TColor ToDoQuickAddPromptColor = 0x999999;

// The creation (313) and change (314) cells: in a database with several users, the stamp is
// followed by "by" and the user's name while the stamp leaves room in the cell (5 pixels more
// than its own width; widths at the screen's scale).
QString ToDoStampCellText(const QString &Stamp, const QString &UserName, bool MultiUser, int CellWidth,
                          int StampWidth);
// The access cell (310): the readers' names follow the access picture in a database with several
// users when the cell is wider than the picture and 10 pixels; they start 25 pixels from the
// cell's left, 6 when the access state has no picture (at 96 dpi).
bool ToDoAccessShowsReaders(bool MultiUser, int CellWidth, int ImageWidth);
int ToDoAccessReadersLeft(bool HasImage);

// ---- the title's badges

struct TToDoBadges
{
    bool Shown = false;
    int Descendants = 0;
    int Completed = -1;    // -1: no completed badge
    TColor Color = clNone; // both badges
    bool operator==(const TToDoBadges &) const = default;
};
// DescendantRows, CheckedRows: the rows of the row's branch, and the checked ones among them.
TToDoBadges ToDoTitleBadges(bool ShowSubCount, int DescendantRows, int CheckedRows, bool DateMode,
                            bool CompletedHidden, bool DarkTheme);

// The rows of each row's branch and the checked ones among them, for the badges, in one pass
// over the rows in tree order (parents first); Parent[i] -1 at the top level.
struct TToDoBranchCount
{
    int Descendants = 0;
    int Checked = 0;
    bool operator==(const TToDoBranchCount &) const = default;
};
std::vector<TToDoBranchCount> ToDoBranchCounts(const std::vector<int> &Parent,
                                               const std::vector<char> &Checked);

// ---- header clicks

// The width of the filter button at a column's right end while column filtering is on.
inline constexpr int ToDoFilterButtonWidth = 17;
// A click on the drop-down's own button closes it; a click that soon after means closing only.
inline constexpr qint64 ToDoFilterReopenGuardMs = 500;

struct TToDoHeaderClickInput
{
    bool LeftButton = true;
    bool ColumnFiltering = false;
    bool ColumnHit = true;
    int ClickX = 0;       // in the header's viewport
    int ScrollOffset = 0; // the header's horizontal offset
    int ColumnRight = 0;  // the column's right edge in the header's content
    qint32 FieldID = 0;   // the clicked column's field
    qint64 NowMs = 0;
    qint64 PopupClosedAtMs = -1; // when the last column filter drop-down closed, -1 never
    qint32 PopupField = 0;       // and the field it filtered
    bool ManualOrder = false;
    int SortField = 0; // the view's first sort field
};
struct TToDoHeaderClick
{
    enum TAction { None, FilterButton, Sort };
    TAction Action = None;
    // A click on the column a manual-order view sorts descending by switches sorting off.
    bool ResetSort = false;
    bool operator==(const TToDoHeaderClick &) const = default;
};
TToDoHeaderClick ToDoHeaderClick(const TToDoHeaderClickInput &In);

// ---- captions

// The view mode's caption (the view mode menu entry), empty for another mode.
QString ToDoViewModeCaption(int ViewMode);
// The group-by button: Caption, ": " and the entry (DateMode + 1) / 2 of Entries (none, by due
// date, by start date).
QString ToDoGroupByCaption(const QString &Caption, const QStringList &Entries, int DateMode);
// The Left and Right actions: their texts on the board (move a card between columns) and in the
// tree (outdent and indent).
struct TToDoSideActions
{
    int LeftTag = 0;
    int RightTag = 0;
    QString LeftCaption, LeftHint, RightCaption, RightHint;
    bool operator==(const TToDoSideActions &) const = default;
};
TToDoSideActions ToDoSideActions(bool Board);
// A column's hint.
QString ToDoColumnHint(const QString &FieldName);

} // namespace ToDos
