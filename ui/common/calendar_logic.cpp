/*
 * Works on plain values, with no widgets. ColorCellsFor builds a TColorCells, ApplyPickedColor
 * changes it, and CellColor and CellHighlighted read it; a colour that paletteIndex cannot find
 * takes over the last cell. The status functions decide from their arguments alone, while
 * ItemStatusValues hands every caller the same object.
 */
#include "ui/common/calendar_logic.h"

namespace {
constexpr int LastCell = CalendarPaletteSize - 1;
constexpr int CustomStatus = 2;
} // namespace

const std::array<TColor, CalendarPaletteSize> CalendarPalette = {
    0xE6C09A, 0x75D2F3, 0xA0D28A, 0xA6A6F4, 0xD3A6D6, 0xDFD099, 0x7FB8F1, 0xD1A8F2,
    0xE1B29F, 0xDFAFB4, 0x98B2D4, 0x82DAC1, 0x8BD5AB, 0xC2D488, 0xB5B5F1, 0xCFC9C3,
};

namespace {
int paletteIndex(TColor Colour)
{
    for (int i = 0; i < CalendarPaletteSize; ++i)
        if (CalendarPalette[size_t(i)] == Colour)
            return i;
    return -1;
}
} // namespace

TColorCells ColorCellsFor(TColor Colour)
{
    TColorCells cells;
    cells.Chosen = Colour;
    const int index = paletteIndex(Colour);
    // A preset such as 0xA0D28A is found at index 2 and leaves Custom unset; no colour keeps all
    // the defaults.
    if (index >= 0) {
        cells.Focused = index;
    } else if (Colour != CalendarColorNone) {
        cells.Custom = Colour;
        cells.Focused = LastCell;
    }
    return cells;
}

TColor CellColor(const TColorCells &Cells, int Cell)
{
    if (Cell == LastCell && Cells.Custom != CalendarColorNone)
        return Cells.Custom;
    // Clamped, so cell -1 reads entry 0 and cell 20 reads entry 15.
    return CalendarPalette[size_t(qBound(0, Cell, LastCell))];
}

bool CellHighlighted(const TColorCells &Cells, int Cell)
{
    // Compares colours, not positions, so moving Focused leaves the highlight where it is.
    return Cells.Chosen != CalendarColorNone && CellColor(Cells, Cell) == Cells.Chosen;
}

void ApplyPickedColor(TColorCells &Cells, TColor Picked)
{
    Cells.Chosen = Picked;
    Cells.Custom = paletteIndex(Picked) >= 0 ? CalendarColorNone : Picked;
}

int ExistingReminderEntry(const QStringList &Entries, const QString &Text)
{
    return int(Entries.indexOf(Text));
}

QStringList StatusEntries(const QStringList &Lines, qint64 LastCustomAccess, bool ItemIsCustom, bool MultiUser,
                          bool NetworkReadOnly, const QString &MultiUserExtra)
{
    QStringList entries = Lines;
    const bool customGiven = LastCustomAccess != 0 && LastCustomAccess != -1;
    // Removed by position, so Lines must hold the custom entry at index 2; a shorter list stays
    // whole.
    if (!customGiven && !ItemIsCustom && entries.size() > CustomStatus)
        entries.removeAt(CustomStatus);
    if (MultiUser && !NetworkReadOnly)
        entries << MultiUserExtra;
    return entries;
}

bool CalendarFieldsLocked(bool ReadOnlyTicked, bool MultiUser, bool NetworkReadOnly)
{
    return (ReadOnlyTicked && !MultiUser) || NetworkReadOnly;
}

TItemStatusValues &ItemStatusValues()
{
    // Built on the first call, so it is ready even for code that runs during static
    // initialisation.
    static TItemStatusValues values;
    return values;
}
