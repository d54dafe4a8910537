#pragma once

// The decisions of the calendar, note tree and to-do list properties box without its widgets:
// the colour palette and which cell shows and highlights what, where a custom reminder goes in
// the reminder list, the status entries and when the box locks its fields. Also the program-wide
// status values that every item box with a status list shares.

#include "app/core/colors.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

inline constexpr int CalendarPaletteSize = 16;
// The preset colours of calendars, note trees and to-do lists (red in the low byte).
extern const std::array<TColor, CalendarPaletteSize> CalendarPalette;
inline constexpr TColor CalendarColorNone = 0x1FFFFFFF;

// The colour cells: the chosen colour, the custom colour shown in the last cell (none when that
// cell shows its palette colour) and the cell that has the focus (0-based).
struct TColorCells
{
    TColor Chosen = CalendarColorNone;
    TColor Custom = CalendarColorNone;
    int Focused = 0;
};

// The cells as the box opens on Colour: the matching palette cell focused; a colour outside the
// palette in the last cell as the custom colour; no colour focuses the first cell.
TColorCells ColorCellsFor(TColor Colour);
// The colour a cell gives when picked: the last cell gives the custom colour when there is one.
TColor CellColor(const TColorCells &Cells, int Cell);
// Whether a cell is drawn as the chosen one.
bool CellHighlighted(const TColorCells &Cells, int Cell);
// After the colour dialog: Picked becomes the colour; the custom colour is Picked unless the
// palette has it.
void ApplyPickedColor(TColorCells &Cells, TColor Picked);

// Where a custom reminder lead goes in a reminder list whose last entry is "custom": the index of
// an entry with the same text, else -1 (insert before the last entry).
int ExistingReminderEntry(const QStringList &Entries, const QString &Text);

// The status entries (public, private, custom, then the multi-user extra): custom only when a
// custom access was given before or the item is custom already.
QStringList StatusEntries(const QStringList &Lines, qint64 LastCustomAccess, bool ItemIsCustom, bool MultiUser,
                          bool NetworkReadOnly, const QString &MultiUserExtra);

// Name, colours and status are locked when the read-only box is ticked in a single-user database,
// or the item is read-only for this user on the server.
bool CalendarFieldsLocked(bool ReadOnlyTicked, bool MultiUser, bool NetworkReadOnly);

// Program-wide values of the item boxes with a status list. The options and the database layer
// set them; the defaults fit a single-user database.
struct TItemStatusValues
{
    std::function<bool()> MultiUserMode = [] { return false; };
    // Read-access mask last given to an item in a multi-user database; -1 none yet.
    qint64 LastCustomAccess = -1;
    bool LastReadOnlyChoice = false;
    // The setting "DefaultReminderMinutesBefore" of section "Tasks".
    std::function<int()> DefaultReminderMinutesBefore = [] { return -1; };
};
TItemStatusValues &ItemStatusValues();
