#pragma once

// The arithmetic of the side-bar calendar frame: how many month calendars fit in a row, how many
// rows show for the module's row setting, where a row starts so that it is centred, and where the
// splitter under the rows may stop and what it stores. Pixel values are screen pixels (already
// scaled). QtCore only.

namespace SubCalendar {

// The row setting's entry that gives the whole frame to the calendars.
inline constexpr int AutomaticRows = -1;

struct TSubCalMetrics
{
    int CalendarWidth = 216;
    int CalendarHeight = 200;
    int SplitterHeight = 3;
    int SideMargins = 28; // both sides together; a row is centred between them
    int AgendaRoom = 50;  // the least height left to the day list under the rows
    int BottomSnap = 25;  // a splitter stopping closer to the bottom goes all the way down
};

// Calendars per row in a panel ClientWidth wide; 0 when not even one fits.
int SubCalColumns(int ClientWidth, const TSubCalMetrics &M);
// Rows of calendars in a frame ClientHeight high for the module's setting entry (a row count, or
// AutomaticRows); at least one.
int SubCalRows(int RowsSetting, int ClientHeight, const TSubCalMetrics &M);
// The left padding that centres Columns calendars in a row ClientWidth wide.
int SubCalRowPadding(int ClientWidth, int Columns, const TSubCalMetrics &M);
// The height of the calendars' panel: the whole frame but the splitter for AutomaticRows, else
// the rows.
int SubCalPanelHeight(int RowsSetting, int Rows, int ClientHeight, const TSubCalMetrics &M);
// Where a splitter drag proposing the panel height Proposed stops: at the frame's bottom when
// less than BottomSnap would remain under the splitter, else at whole rows that leave AgendaRoom
// to the day list (at least one row).
int SubCalSplitterStop(int Proposed, int ClientHeight, const TSubCalMetrics &M);
// The setting entry a splitter stopped at SplitterTop stores: AutomaticRows at the frame's
// bottom, else the rows the panel PanelHeight holds.
int SubCalStoredRows(int SplitterTop, int PanelHeight, int ClientHeight, const TSubCalMetrics &M);

} // namespace SubCalendar
