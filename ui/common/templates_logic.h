#pragma once

// What the saved-views list decides apart from its window: which buttons work for the rows as
// they stand.

struct TTemplatesButtons
{
    bool Delete = false, MoveUp = false, MoveDown = false;
    bool operator==(const TTemplatesButtons &) const = default;
};
// Current: the current row, -1 for none. FirstRowHasTemplate is false for the one empty row the
// list keeps when no view is left.
TTemplatesButtons TemplatesButtonStates(int Current, int RowCount, bool FirstRowHasTemplate);
