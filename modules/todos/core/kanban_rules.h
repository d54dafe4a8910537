#pragma once

// What the to-do board decides without a display: the column a to-do's card goes to, the state a
// to-do takes when its card moves to another column, the columns' captions, widths and running
// order, the card's date text, height and the days it spans. Pixels at 96 dpi unless a dpi is
// given. QtCore only.

#include "app/core/colors.h"
#include "app/core/datetime.h"
#include "modules/todos/core/todo_tree_rules.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace ToDos {

enum class TBoardColumn : int { ToDo = 0, InProgress = 1, Completed = 2 };

// The fields of a to-do that place its card.
struct TBoardFacts
{
    int Completion = -1; // -1 not tracked, else 0..100
    TDateTime StartTime = 0;
    TDateTime EndTime = 0;
    TDateTime Completed = 0;
    bool operator==(const TBoardFacts &) const = default;
};

// Completed at 100; In progress once started, overdue or tracked; To do otherwise.
TBoardColumn BoardColumnOf(const TBoardFacts &Facts, TDateTime Now);
// The state a to-do takes when its card is dropped on (or moved to) Column: To do forgets its
// completion and any start or due already past; In progress tracks from 0 unless it already
// tracks an open value; Completed is 100, stamped now unless it was 100 already.
TBoardFacts BoardStateIn(const TBoardFacts &Facts, TBoardColumn Column, TDateTime Now);
// The column a Right (Step 1) or Left (Step -1) move goes to; false at the board's edge.
bool BoardNeighbour(TBoardColumn From, int Step, TBoardColumn &To);

// The caption: the column's text upper-cased, with a blank and the card count when not empty.
QString BoardCaption(const QString &Text, int Count);
// The columns' id texts joined with commas, empty entries and later repeats of the first dropped.
QString JoinBoardIDTexts(const QStringList &Parts);

// The share-out of a panel's client width among Count controls, each with MarginLeft and
// MarginRight around it: every control but the last gets Width / Count less its margins, the last
// what is left of Width - Count + 1. The widths of the controls, in order.
struct TBoardMargins
{
    int Left = 0;
    int Right = 0;
};
std::vector<int> BoardColumnWidths(int Width, const std::vector<TBoardMargins> &Margins);

// Where each card goes in the running order: the cards of the columns given top to bottom, To do
// first, numbered from 0 without restarting per column.
std::vector<std::vector<int>> BoardRunningIndexes(const std::vector<int> &ColumnCardCounts);

// The card's height: 19 above and below the title, a line for the bottom row when it has one, at
// least 50 (both scaled to Dpi).
int BoardCardHeight(int TitleHeight, bool BottomLine, int LineHeight, int Dpi);
// The card's area in its row: right edge at the tree's client width, 4 down, 12 in from the
// right, 10 up from the bottom, then a pixel lower.
struct TBoardRect
{
    int Left = 0, Top = 0, Right = 0, Bottom = 0; // right and bottom exclusive
    bool operator==(const TBoardRect &) const = default;
};
TBoardRect BoardCardRect(const TBoardRect &Row, int ClientWidth, bool Relative);
// The round rectangle drawn for a card in its cell: 5 in from left and right, 5 up from the
// bottom, then a pixel lower.
TBoardRect BoardCardShape(const TBoardRect &Cell);

// The card's date text from its start S and end E, dates and times written by the formatters:
// "S" or "S – E", a whole-day to-do due on its start day only "S", an end on the start's day only
// its time, a whole-day end as the day before its stored midnight.
struct TBoardDateFormat
{
    std::function<QString(TDateTime)> Date;
    std::function<QString(TDateTime)> Time;
};
QString BoardDateText(TDateTime Start, TDateTime End, const TBoardDateFormat &Format);
// The program's date and time formats.
TBoardDateFormat ProgramBoardDateFormat();

// Days a card spans: from start to completion when completed after its start, else to its end;
// nothing without a start.
double BoardCardDuration(TDateTime Start, TDateTime End, TDateTime Completed);

// The grey completion suffix of a card's title while 0 < Completion < 100, else empty.
QString BoardCompletionSuffix(int Completion);

// The title's look on a card: a checked card grey (struck out unless DontStrike); a selected one
// in the highlight text; an overdue one in the overdue colour (clNone: none; clDefault: the
// theme's red); on a category fill black or white to stay readable; else the window text.
struct TBoardTitleInput
{
    bool Checked = false;
    bool Selected = false;
    bool Overdue = false;
    TColor OverdueColor = clDefault;
    bool DarkTheme = false;
    bool CategoryFill = false; // the card is filled with its category's colour
    float CategoryLuma = 1;
};
TToDoTextLook BoardTitleLook(const TBoardTitleInput &In, bool DontStrike);

// Whether the card has a bottom line (dates, category box, pictures or tags below the title).
struct TBoardBottomFacts
{
    bool HasStart = false;
    bool HasEnd = false;
    bool HasCategory = false;
    int DisplCat = 0; // [ToDos] "DisplCat"
    bool ReadOnlyCategory = false;
    bool HasAccessPicture = false;
    bool Repeats = false;
    bool HasTags = false;
    bool ReminderHasTime = false;
    bool HasAttachments = false;
};
bool BoardCardHasBottomLine(const TBoardBottomFacts &Facts);
// "DisplCat" 1 or 3 draw a category box; 0 fills the card with the category's colour.
bool BoardCategoryBox(int DisplCat);
bool BoardCategoryFill(int DisplCat);

// Whether the cards mark the search box's words: when the title is searched (field 306), or, with
// the board shown, when all fields are (FindField 0) or the chosen menu entry searches the title.
bool BoardMarksSearch(int FindField, qint32 MenuEntryField, bool BoardShown);

// The card's clock for placing cards (the local now).
TDateTime BoardNow();

} // namespace ToDos
