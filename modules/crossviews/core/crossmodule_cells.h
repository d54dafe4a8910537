#pragma once

// What a mixed list draws and prints in its picture columns, decided without a display: which
// image list and which picture a cell of a row shows (kind, attachment clip, access, priority,
// reminder, recurrence, message state and flag), and the printed list's cell (a picture or the
// cell text). The widget half turns the numbers into pixmaps; the printed list's report turns them
// into its picture tokens.
//
// Same thread as the CrossModuleColumns they read through.

#include <QString>

class CrossModuleColumns;
class TQRVLItem;

// The main window's image lists the printed list takes its pictures from.
enum : int {
    cmlNone = -1,
    cmlPriorities = 2,
    cmlItems = 5,
    cmlMailStates = 6,
};

struct TCrossModulePicture
{
    int List = cmlNone;
    int Index = -1;
    // Drawn over the picture on screen (an enciphered or signed message); -1 for none.
    int Overlay = -1;
    bool Valid() const { return List != cmlNone && Index >= 0; }
    bool operator==(const TCrossModulePicture &) const = default;
};

// Whether the column shows a picture instead of a text.
bool IsPictureColumn(int ColumnID);
// The picture of a picture column for the row; none for a row of another module (the recurrence
// picture excepted: any item may repeat) and for a row without the thing the column shows. The
// printed message state also tells a message that is not fully loaded.
TCrossModulePicture CellPicture(CrossModuleColumns &Columns, TQRVLItem &Item, int ColumnID, bool Printed);

// The printed list's cell: a picture for the picture columns, else the cell text.
struct TCrossModuleReportCell
{
    QString Text;
    TCrossModulePicture Picture;
};
TCrossModuleReportCell ReportCellText(CrossModuleColumns &Columns, TQRVLItem &Item, int ColumnID);

// The printed list's column as the list shows it.
struct TCrossModuleReportColumn
{
    QString Caption; // empty for a picture column
    int Width = 0;   // in screen pixels
    int Image = -1;  // the header's picture among the table icons; -1 for none
};
