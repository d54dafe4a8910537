#pragma once

// Calendar events and to-dos out to one HTML page each, laid out like the calendar's day, week and
// month views or like its table, and like the to-do list (flat or as a tree). Every position is
// computed here, so the page looks the same in any browser that reads nested tables.
//
// Plain texts (titles of all-day rows, cell texts, column captions) are escaped; the tag texts of
// titles and descriptions go in as they are. Icons are written as "img<list><index>.bmp" beside
// the page. UTF-8 with a byte-order mark, CR LF.
//
// User-interface thread; the caller has opened the progress window, whose cancel is polled after
// every page or row.

#include "app/core/colors.h"
#include "app/core/datetime.h"

#include <QString>

class TTaskView;
class TToDoView;

// Layouts of the calendar page.
enum TCalendarHTMLKind { chkDay = 0, chkWeek = 1, chkMonth = 2, chkHeadOnly = 3, chkTable = 4 };

// The events of the view's list between FromDate and ToDate (whole days). UseColors tints the
// event boxes with their category colours. Returns the number of events in the list, or -1 when
// cancelled (nothing written). A file that cannot be written raises.
int ExportCalendarHTML(TTaskView &View, TDateTime FromDate, TDateTime ToDate, const QString &FileName,
                       int ViewKind, bool UseColors);

// The to-dos of the view as one table with its visible columns. The view's list is consumed: each
// written to-do leaves it. Returns the number of to-dos written (completed ones the view hides are
// left out), or -1 when cancelled (nothing written). A file that cannot be written raises.
int ExportToDosHTML(TToDoView &View, const QString &FileName);

// The pieces the two exports share, public for their tests.
// The tag text cut after N visible characters (tags do not count) with "...", no tag left open,
// line breaks as "<br>".
QString TruncateHTMLText(const QString &HTML, int N);
// The hour column's number and its suffix (the AM/PM designator at 7 and 12 on a 12-hour clock,
// else "00"), by the program's short time format.
QString HourLabel(int Hour, QString &Suffix);
// Days per week page: the setting, never below 1.
int WeekPageDays(int Setting);
