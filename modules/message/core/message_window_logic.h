#pragma once

// What the message window decides without a display: the follow-up submenu's tick, whether a
// resized window's bounds are kept for the next one, and the window's font size. Plain functions
// over values, any thread.

#include "app/core/datetime.h"

#include <QRect>
#include <QSize>

#include <vector>

namespace MessageWindowLogic {

// The tag of the follow-up submenu item to tick for the message's follow-up to-do, walking
// MenuTags in menu order and taking the first item whose rule holds; 0 for none (no follow-up, or
// no rule held). Unlike the mail window's ranges, "this week" holds for every due date from the
// day after tomorrow on, so a follow-up due in ten days ticks it: the first match wins. Due 0: no
// due date. Dates are whole days; weeks begin on Monday.
int FollowUpTickedTag(const std::vector<int> &MenuTags, bool HasFollowUp, TDateTime Due, int Completion,
                      TDateTime Today);

// The bounds to remember after the window took NewSize at Position, or an empty rectangle when
// nothing is kept: a hidden window, or one grown more than 6 pixels beyond the screen (it would
// open so again).
QRect MessageWindowBoundsToKeep(bool Visible, const QPoint &Position, const QSize &NewSize,
                                const QSize &Screen);

// The folder type the quick reply and the translation bar judge a message by: a message opened
// from Spam in its own window was chosen to be read, and is answered and translated as one of any
// other folder (the preview of the mail window offers neither there). Other types stay.
int CompanionFolderType(int HighFolderType);

// The window's font size in points from the program's font size setting (0: the default font
// stays), at most 12.
int MessageWindowFontSize(int Setting);

} // namespace MessageWindowLogic
