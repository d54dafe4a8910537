#pragma once

// Where the assignee strip puts its parts: the add button's and a chip's width, and the chips
// flowing in rows after the add button, the panel wrapping onto new rows and the frame growing
// by one row height each. Pixels at 96 dpi. QtCore only.

#include <QPoint>

#include <vector>

namespace ToDos {

// Sizes of the strip at 96 dpi.
enum : int {
    assigneeRowHeight = 26,  // the add button's height, one chip row
    assigneeMarginLeft = 10, // the chip panel inside the frame
    assigneeMarginTop = 7,
    assigneeMarginRight = 10,
    assigneeMarginBottom = 7,
    assigneeChipTextLeft = 26, // the name starts after the contact icon
    assigneeChipTextRight = 8, // room after the name
    assigneeChipIconLeft = 6,
    assigneeChipIconSize = 16,
    assigneeDeleteSize = 12,   // the square delete button
    assigneeDeleteGap = 6,     // room after the delete button
    assigneeAddTextRight = 10, // room after the add label
};

// The add button reaches from its left edge to its label's right edge plus a gap.
int AssigneeAddButtonWidth(int LabelLeft, int LabelWidth);
// A chip: icon room, the name, a gap and, on a writable to-do, the delete button and its gap.
int AssigneeChipWidth(int LabelWidth, bool WithDelete, int DeleteWidth = assigneeDeleteSize);
// Where the delete button of a chip of that name width sits (its left edge).
int AssigneeDeleteLeft(int LabelWidth);

struct TAssigneeArrangement
{
    std::vector<QPoint> Chips; // top left of each chip inside the panel, in order
    int Rows = 1;
    int FrameHeight = 0; // the rows and the panel's top and bottom margins
};

// Places the chips after the add button (which stays at the top left of the panel): a chip that
// would reach past the panel's width starts a new row at its left edge; one wider than the panel
// takes a row of its own and is not cut. Neighbouring chips overlap by one pixel, so their
// borders draw as one line.
TAssigneeArrangement ArrangeChips(int PanelWidth, int AddWidth, const std::vector<int> &ChipWidths,
                                  int RowHeight = assigneeRowHeight);

} // namespace ToDos
