#pragma once

// What the column chooser decides, apart from its window: moving entries between the hidden and
// the shown list, moving shown entries up and down, which buttons are enabled, and writing the
// chosen columns into a view's column list on OK.
//
// The dialog works on its two lists only; the column list changes once, on OK, so that Cancel
// leaves the view's columns exactly as they were.

#include <QList>
#include <QString>

class TFieldList;

struct TColumnEntry
{
    QString Name;
    qint32 Id = 0;
    bool Selected = false;
    bool operator==(const TColumnEntry &) const = default;
};
using TColumnEntries = QList<TColumnEntry>;

// Splits the columns in their order into the shown and the hidden list, nothing selected.
void FillColumnEntries(const TFieldList &Fields, TColumnEntries &Shown, TColumnEntries &Hidden);

// Appends the selected (or, with All, every) entry of Source to Destination in their order and
// removes them from Source. Source then selects the position of its first selected entry (0 for
// All), clamped; Destination selects only its first moved entry. Nothing happens when nothing is
// to move.
void MoveColumnEntries(TColumnEntries &Source, TColumnEntries &Destination, bool All);

// Moves every selected entry one place up (down), keeping the order of adjacent selected entries;
// an entry at the edge stays.
void MoveColumnEntriesUp(TColumnEntries &Shown);
void MoveColumnEntriesDown(TColumnEntries &Shown);

struct TColumnButtons
{
    bool Include = false, IncludeAll = false, Exclude = false, ExcludeAll = false;
    bool Up = false, Down = false, OK = false;
    bool operator==(const TColumnButtons &) const = default;
};
TColumnButtons ColumnButtonStates(const TColumnEntries &Shown, const TColumnEntries &Hidden);

// The OK step: the shown entries become visible columns at the front in their order, the rest
// hidden behind them; every column is marked modified and gets its position as Index; with
// Defaults (after a reset) each column takes the width of the default column of its id.
void ApplyColumnChoice(TFieldList &Fields, const TColumnEntries &Shown, const TFieldList *Defaults);
