#pragma once

// The compact to-do pane's rows, decided without a display: a row's text with its period and
// completion, where the text goes, the count badges and the row heights with the tag chips. The
// pane measures text with its font and passes the results in as plain numbers; lengths named
// "at 96 dpi" are scaled by Dpi and rounded. QtCore only.

#include "app/core/datetime.h"
#include "modules/todos/core/todo_pane_rules.h"

#include <QRect>
#include <QString>

namespace ToDos {

int PaneScaled(int Pixels96, int Dpi);

// ---- text

// A whole-day due date is stored as the midnight that ends it; the period shows its own day.
TDateTime PaneShownDue(TDateTime Due);
// The period before the title (empty without dates), written with the given date-time format.
QString PaneRowPeriod(TDateTime Start, TDateTime Due, const QString &DateTimeFormat);
// The title tag text, with an open completion (0 to 99) after it in grey.
QString PaneRowTitle(const QString &TitleTagText, int Completion);
// The period and title on one line; the pane measures it word-wrapped in the row's text
// rectangle.
QString PaneRowOneLine(const QString &Period, const QString &Title);
// The row's text: the title alone without a period; the one line when it is no higher than one
// bold line ("<b>0</b>") in the same rectangle; else the period above the title.
QString PaneRowText(const QString &Period, const QString &Title, int OneLineHeight, int BoldLineHeight);

// ---- the count badges

// Completed sub-rows are counted only where they can show: not in a date mode, not while
// completed to-dos are hidden. -1 for none.
int PaneBadgeDoneCount(int CheckedDescendants, bool DateMode, bool HideCompleted);
// The room the badges take at the right: each is as wide as its number + 6 (at least as wide as
// it is high), with 6 between them and 4 more after the count of all sub-rows. No room without
// descendant rows or with the counts turned off.
struct TPaneBadgeInput
{
    bool ShowSubCount = true;
    int Descendants = 0;   // N
    int Done = -1;         // D, -1 for none
    int DoneTextWidth = 0; // in the badge font
    int CountTextWidth = 0;
    int TextHeight = 0;
};
int PaneBadgesWidth(const TPaneBadgeInput &In);

// ---- colours

// Whose colour a to-do row's text takes; Rgb holds it for the kinds with a fixed colour.
enum class TPaneTextColour { Done, HighlightText, Overdue, Black, White, WindowText };
struct TPaneRowColour
{
    TPaneTextColour Kind = TPaneTextColour::WindowText;
    quint32 Rgb = 0; // 0xRRGGBB for Done and Overdue (and Black and White)
    bool StruckOut = false;
    bool operator==(const TPaneRowColour &) const = default;
};
struct TPaneRowColourInput
{
    bool Completed = false;
    bool DontStrike = false;
    bool SelectedAndFocused = false;
    bool Overdue = false;             // a due date-time that has passed
    bool OverdueColourNone = false;   // "OverdueColor" is none: no overdue colour
    bool OverdueColourDefault = true; // the theme's default overdue colour
    quint32 OverdueRgb = 0;           // else this colour
    bool DarkTheme = false;
    bool CategoryFillsRow = false; // "DisplCat" 0 and the to-do has a category
    double CategoryBrightness = 0; // 0..1
};
// A category colour that fills the row sets the text apart from it: white on dark colours in
// either theme, black on light ones in the dark theme (the light theme's text is dark already).
TPaneRowColour PaneRowColour(const TPaneRowColourInput &In);
// The count badges are green when every sub-row is done, else grey.
quint32 PaneBadgeRgb(bool AllDone, bool DarkTheme);

// ---- where the text goes

struct TPaneTextRectInput
{
    QRect RowRect; // the row's display rectangle
    int ClientWidth = 0;
    bool FirstVisibleRow = false;
    int ViewMode = tpvTree;
    bool DateMode = false;
    int Level = 0;  // 0 for top-level rows
    int Indent = 0; // the tree's indent
    int Margin = 0; // the tree's margin
    bool FollowUp = false;
    int ButtonsImageWidth = 0;
    bool Priority = false;
    bool AccessIcon = false;
    int TableImageWidth = 0;
    bool CategoryBox = false; // a category shown as a box at the right end
    bool Repeating = false;
    int TextTop = 0; // (row height - the height of "0") / 2
    bool AddNewRow = false;
    int BadgesWidth = 0; // PaneBadgesWidth
    int Dpi = 96;
};
// The indent of a row's content: sections are not indented in a date mode, so the levels below
// them move one step left.
int PaneRowIndent(int ViewMode, bool DateMode, int Level, int Indent, int Dpi);
QRect PaneRowTextRect(const TPaneTextRectInput &In);

// ---- boxes a click or the mouse looks at

// A section's fold box, in its row's display rectangle.
QRect PaneFoldBox(const QRect &RowRect, int Dpi);
// The follow-up icon of a follow-up to-do: after the row's indent, one image in size.
QRect PaneFollowUpIconBox(const QRect &RowRect, int RowIndent, int Margin, int TextTop, bool FirstVisibleRow,
                          QSize ImageSize);

// ---- heights

struct TPaneRowHeight
{
    int Height = 0;
    int Alignment = 0; // where the tree line and the fold button sit
    bool ChipsOwnLine = false;
    bool operator==(const TPaneRowHeight &) const = default;
};

struct TPaneToDoHeightInput
{
    TToDoPaneKind Kind = TToDoPaneKind::SideBar;
    int TextHeight = 0; // the row text laid out word-wrapped in its rectangle ("0" when empty)
    int TextTop = 0;    // already in screen pixels
    int DefaultRowHeight = 0;
    bool HasTags = false;
    int ChipsWidth = 0;
    int SingleLineTextWidth = 0;
    int TextRectWidth = 0;
    int ZeroHeight = 0; // the height of "0" in the tree font
    bool FirstVisibleRow = false;
    int Dpi = 96;
};
// The text and its top and bottom air, at least one default row; the tags go after the text
// when they fit there, else on a line of their own.
TPaneRowHeight PaneToDoRowHeight(const TPaneToDoHeightInput &In);
// A section caption row: the main window's normal row height and a little air, more above the
// first section of a level.
TPaneRowHeight PaneSectionRowHeight(int NormalRowHeight, int IndexInLevel);
// The add-new row: hidden (height 0) in the tree, where it only stands for the typing row above;
// in the typing row's own tree it is the first visible row and gets its 2 pixels.
TPaneRowHeight PaneAddNewRowHeight(bool InAddNewTree, int DefaultRowHeight, int Dpi);

} // namespace ToDos
