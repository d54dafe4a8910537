/*
 * Pure integer arithmetic over TSubCalMetrics with no state: columns and rows come from whole
 * divisions of the free space, and SubCalSplitterStop and SubCalStoredRows turn a drag back into a
 * row setting.
 */
#include "modules/calendar/agenda/sub_cal_rules.h"

#include <algorithm>
#include <cmath>

namespace SubCalendar {

int SubCalColumns(int ClientWidth, const TSubCalMetrics &M)
{
    if (M.CalendarWidth <= 0)
        return 0;
    // Whole division drops a partial calendar: with the default metrics 700 wide gives (700 - 28)
    // / 216 = 3.
    return std::max(0, (ClientWidth - M.SideMargins) / M.CalendarWidth);
}

int SubCalRows(int RowsSetting, int ClientHeight, const TSubCalMetrics &M)
{
    if (M.CalendarHeight <= 0)
        return 1;
    const int room = ClientHeight - M.SplitterHeight;
    if (RowsSetting == AutomaticRows)
        return std::max(1, room / M.CalendarHeight);
    return std::max(1, std::min(RowsSetting, (room - M.AgendaRoom) / M.CalendarHeight));
}

int SubCalRowPadding(int ClientWidth, int Columns, const TSubCalMetrics &M)
{
    // For 700 wide and 3 columns that is 14 + (672 - 648) / 2 = 26.
    return M.SideMargins / 2 + (ClientWidth - M.SideMargins - Columns * M.CalendarWidth) / 2;
}

int SubCalPanelHeight(int RowsSetting, int Rows, int ClientHeight, const TSubCalMetrics &M)
{
    if (RowsSetting == AutomaticRows)
        return std::max(0, ClientHeight - M.SplitterHeight);
    return Rows * M.CalendarHeight;
}

int SubCalSplitterStop(int Proposed, int ClientHeight, const TSubCalMetrics &M)
{
    const int bottom = std::max(0, ClientHeight - M.SplitterHeight);
    if (bottom - Proposed < M.BottomSnap || M.CalendarHeight <= 0)
        return bottom;
    // At height 700 a drag to 330 rounds 1.65 to 2 rows and stops at 400; one to 680 leaves 17,
    // below BottomSnap, and stops at 697.
    const int wanted = std::max(1, int(std::lround(double(Proposed) / M.CalendarHeight)));
    const int most = (bottom - M.AgendaRoom) / M.CalendarHeight;
    // A frame too low for one row plus the day list still keeps one row.
    return std::max(1, std::min(wanted, most)) * M.CalendarHeight;
}

int SubCalStoredRows(int SplitterTop, int PanelHeight, int ClientHeight, const TSubCalMetrics &M)
{
    if (SplitterTop >= ClientHeight - M.SplitterHeight || M.CalendarHeight <= 0)
        return AutomaticRows;
    return int(std::lround(double(PanelHeight) / M.CalendarHeight));
}

} // namespace SubCalendar
