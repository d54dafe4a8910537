#pragma once

// What the calendar window's module commands decide without a display: the dates of a new to-do
// from the selected cells, the privacy toggle's state, the convert submenu, which plan items a
// selection by ids picks, and which file a drop from outside imports. QtCore only.

#include "app/core/datetime.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace CalendarView {

struct TToDoRange
{
    TDateTime Start = 0;
    TDateTime Due = 0;
};
// Planner modes take the selected cells; a selection of whole days ends the to-do on its last
// day, not at the midnight after it. The table (no cells) and a planner without selected cells
// give an hour from Now.
TToDoRange NewToDoRange(int Mode, TDateTime SelectionStart, TDateTime SelectionEnd, TDateTime Now);

struct TAccessToggleState
{
    bool Enabled = false;
    bool Checked = false; // the current item is private
};
TAccessToggleState AccessToggleStateOf(bool HasCurrent, bool CurrentReadOnly, int Selected,
                                       bool CurrentPrivate);
// The status the toggle stores: a checked (private) toggle makes the selection public.
int AccessToggleStatus(bool Checked);

struct TConvertMenuInput
{
    bool PaneFocused = false; // the side-bar to-do list has the focus
    bool CalendarEnabled = false;
    bool ToDosEnabled = false;
    bool NotesEnabled = false;
    bool PaneSelection = false; // the pane has selected to-dos
    int Selected = 0;           // the calendar's selected items
};
struct TConvertMenuState
{
    bool Visible = false;
    bool Enabled = false;
};
// Converting needs a module to convert into: the pane's to-dos become events or notes, the
// calendar's items to-dos or notes.
TConvertMenuState ConvertMenuStateOf(const TConvertMenuInput &In);

// The plan items to select for the comma list IDs: for each listed id that is shown, the last plan
// item (in source order) showing it. ShownIDs holds the item id of each plan item in source order
// (0 for items that show none). Empty when no listed id is shown: the selection then stays.
QList<int> PlanItemsForIDs(const QString &IDs, const QList<qint64> &ShownIDs);

// A file name whose extension is one of the iCalendar ones, in any letter case.
bool IsICalendarFileName(const QString &FileName);
// The local file a drop imports: the dragged data must carry exactly one local file and it must
// be an iCalendar file; empty otherwise (the drag is refused). Addresses that are not local files
// are no files of the drop.
QString DroppedICalendarFile(const QList<QUrl> &Urls);

} // namespace CalendarView
