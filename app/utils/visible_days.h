#pragma once

// Which weekdays a planner shows and the mapping between day offsets and visible-day indexes.
// VisibleDays is a bit mask with bit 0 = Monday … bit 6 = Sunday (127 = every day). Plain
// arithmetic, so other code uses it without creating a planner. QtCore only.

#include "app/core/datetime.h"

bool IsDateVisible(int VisibleDays, TDateTime Date);
// The day offset Index from StartDate as an index among visible days: for Index >= 0 the number of
// visible days among offsets 0 .. Index, less one; for Index < 0 minus the number of visible days
// among Index .. -1. A hidden day gives -1 (Index >= 0) or +1 (Index < 0).
int RealToVisible(int VisibleDays, TDateTime StartDate, int Index);
// The inverse: the offset of the (Index + 1)-th visible day from offset 0 upwards, or for a
// negative Index the offset reached after |Index| visible days downwards from -1. The mask must
// hold at least one weekday (the planners refuse 0); with none the answer is 0.
int VisibleToReal(int VisibleDays, TDateTime StartDate, int Index);
