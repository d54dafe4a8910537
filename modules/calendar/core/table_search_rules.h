#pragma once

// What the event table's search box and date bar decide without a window: which fields a search
// term is matched in, the search-field menu's choice and prompt, the amount box of the relative
// period, and how the range pickers change the loaded range. QtCore only; the prompt and the
// period menu read the language tables, so UI thread.

#include "app/core/datetime.h"
#include "modules/calendar/core/table_filter_texts.h"

#include <QChar>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace CalendarView {

// ---- search

// The fields searched with "all fields", in the order of the search-field menu.
QList<int> TableSearchFields();
// The field a stored search-field setting names: 0 for all fields (also for a value no menu entry
// has), else the field of the chosen entry.
int TableSearchField(int FindField);
// The search-field menu: its entries from position 2 ("all fields") to 10; the setting is 2 minus
// the chosen entry's position.
inline constexpr int TableSearchFirstEntry = 2;
inline constexpr int TableSearchLastEntry = 10;
int TableSearchFindFieldOf(int MenuPosition);
// The checked entry for a setting; an unknown setting checks "all fields".
int TableSearchMenuPosition(int FindField);

// Whether an event matches one search term (compared upper-cased): the upper-cased text of any
// searched field, or of the one chosen field, contains it. FieldTexts maps field ids to the texts
// the table shows; a missing field is empty.
bool EventMatchesSearchTerm(const QMap<int, QString> &FieldTexts, int FindField, const QString &Term);

// The search box's grey prompt: "Search" and the chosen field's caption, then "  <shortcut>" when
// the find command has one.
QString TableSearchPrompt(int FindField, const QString &FindShortcut);

// ---- the relative period's amount box

// The drop-down list by units: months and years fixed, days with the week view's day count put in
// its ascending place when it is positive and not already there.
QStringList TableDurationAmounts(int Units, int WeekViewDays);
// Up adds one to the box's number, Down takes one away but not below 0.
QString TableDurationAmountStepped(const QString &Text, bool Up);
enum TTableAmountChar {
    tacRefused, // letters and other printable characters
    tacPasses,  // digits and control characters (Backspace and the like)
    tacApplies, // Enter applies the amount
};
TTableAmountChar TableDurationAmountChar(QChar C);

// The unit (Tag 2) or direction (Tag 1) menu of the duration bar.
struct TTableDurationMenu
{
    QStringList Captions; // the shown entries
    int Checked = 0;
    bool operator==(const TTableDurationMenu &) const = default;
};
TTableDurationMenu TableDurationMenu(int Tag, const TRelativePeriod &Period);

// The bar's entries toggle: choosing the shown kind (1 relative period, 2 date range) switches the
// bar off (0, all dates), else the chosen kind shows.
int TableFilterTypeToggled(int FilterType, int Chosen);

// ---- the range pickers

struct TTableRangeChange
{
    bool Load = false;          // the range changed: load it
    TLoadedRange Range;         // the range after the change
    bool SetToLowest = false;   // the end picker's lowest date becomes Range.From
    bool StoreSettings = false; // with remembered table dates, the range is written
};
// A picker whose box is unticked means no limit on its side, and keeps meaning it however often
// its handler runs; a ticked picker's shown day becomes the limit, not while its calendar is
// dropped down (its close-up follows). The other side moves when the range would be empty.
// The last day the calendar offers bounds the end: without an upper limit the range ends the day
// after it.
TTableRangeChange TableFromPickerChanged(const TLoadedRange &Range, bool Ticked, TDateTime Shown,
                                         bool DroppedDown);
TTableRangeChange TableToPickerChanged(const TLoadedRange &Range, bool Ticked, TDateTime Shown,
                                       bool DroppedDown);

} // namespace CalendarView
