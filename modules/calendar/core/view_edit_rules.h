#pragma once

// What editing with the mouse in the calendar planners decides without a window or a database:
// which double clicks count, what a double click opens, whether a moved event takes the series
// question, which series rows a scope answer moves and where they go. QtCore only.

#include "app/core/datetime.h"

#include <QList>
#include <QString>

#include <functional>

namespace CalendarView {

// A double click at most this long (ms) after the last handled one is ignored.
inline constexpr quint32 ViewEditDblClickPause = 1000;
// Last: the tick of the last handled double click, 0 for none yet. Ticks wrap around.
bool ViewEditDblClickIgnored(quint32 Now, quint32 Last);

enum TViewEditDblClick {
    vdcNone,      // several items selected: nothing opens
    vdcEditItem,  // the one selected item opens in its editor
    vdcNewInSlot, // nothing selected: a new event for the selected cells
};
TViewEditDblClick ViewEditDblClickAction(int SelectedCount);

// Two times that store as the same second (a drawn item's small shifts and rounding aside).
bool ViewEditSameTime(TDateTime A, TDateTime B);

// Only an unchanged occurrence (repeat kind 1) whose start or end really changes asks whether the
// occurrence, the following ones or the whole series move.
bool ViewEditTakesSeriesPath(int Repeating, TDateTime OldStart, TDateTime OldEnd, TDateTime NewStart,
                             TDateTime NewEnd);

// Answers of the series question (the order of the options).
enum TViewEditSeriesScope { vssOccurrence = 0, vssFollowing = 1, vssSeries = 2 };

// The select of the series rows a scope moves: "this and following" on an occurrence takes the
// rows from its start on (second parameter), on the series head and for the whole series every
// row. Changed occurrences never move.
struct TViewEditSeriesRows
{
    QString SQL;
    bool FromStart = false; // bind the occurrence's start as :P1
};
TViewEditSeriesRows ViewEditSeriesRowsQuery(TViewEditSeriesScope Scope, bool IsSeriesHead);

// A series row moves by the item's start change and ends by its end change (0 for a pure resize
// at the other edge).
struct TViewEditPeriod
{
    TDateTime Start = 0;
    TDateTime End = 0;
};
TViewEditPeriod ViewEditMovedRow(TViewEditPeriod Row, TViewEditPeriod ItemBefore, TViewEditPeriod ItemAfter);

// The series rule's start date after the head moved from HeadBefore to HeadAfter: by whole days,
// as the head's date changed (rule dates carry no time of day).
TDateTime ViewEditRuleStartDate(TDateTime RuleStart, TDateTime HeadBefore, TDateTime HeadAfter);

// A plan item's time as the event stores it: whole seconds, so the small shift a midnight start is
// drawn with never reaches the database (nor makes an unmoved item look moved).
TDateTime ViewEditStoredTime(TDateTime PlanTime);

// An item moved to another day keeps its time of day and its length.
TViewEditPeriod ViewEditPeriodOnDate(TDateTime Date, TViewEditPeriod Item);

// The series question: the title cut to 30 characters as %1 of Format.
QString ViewEditSeriesQuestion(const QString &Format, const QString &Title);

// ---- hover hints

// A hidden item of a cell's more-items mark.
struct TViewEditHintItem
{
    TDateTime Start = 0;
    TDateTime End = 0;
    bool AllDay = false;
    QString Title;
};
// The program's date, time and date-time texts.
struct TViewEditHintFormats
{
    std::function<QString(TDateTime)> Date;
    std::function<QString(TDateTime)> Time;
    std::function<QString(TDateTime)> DateTime;
};
// At most this many hidden items are listed; "..." stands for the rest.
inline constexpr int ViewEditHintMaxLines = 7;
// One "\r\n"-separated line per hidden item (its period, a blank, its title), then an empty line
// and Footer; empty for no items (the hint hides).
QString ViewEditMoreItemsHint(const QList<TViewEditHintItem> &Items, const TViewEditHintFormats &Formats,
                              const QString &Footer);
// The period of a cell range being selected: dates (the end's last day) when DatesOnly, times on
// one date, else date-times, joined by " – ".
QString ViewEditSelectionHint(TDateTime Start, TDateTime End, bool DatesOnly,
                              const TViewEditHintFormats &Formats);

} // namespace CalendarView
