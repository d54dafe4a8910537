/*
 * Computes the pixel geometry of the assignee strip from label widths passed in by the caller,
 * with no state kept between calls.
 */
#include "modules/todos/core/assignee_layout.h"

namespace ToDos {

int AssigneeAddButtonWidth(int LabelLeft, int LabelWidth)
{
    return LabelLeft + LabelWidth + assigneeAddTextRight;
}

int AssigneeDeleteLeft(int LabelWidth)
{
    return assigneeChipTextLeft + LabelWidth + assigneeChipTextRight;
}

int AssigneeChipWidth(int LabelWidth, bool WithDelete, int DeleteWidth)
{
    const int width = AssigneeDeleteLeft(LabelWidth);
    return WithDelete ? width + DeleteWidth + assigneeDeleteGap : width;
}

TAssigneeArrangement ArrangeChips(int PanelWidth, int AddWidth, const std::vector<int> &ChipWidths,
                                  int RowHeight)
{
    TAssigneeArrangement result;
    result.Chips.reserve(ChipWidths.size());
    int x = AddWidth;
    for (const int width : ChipWidths) {
        // A chip ending exactly at the panel's edge still fits. With PanelWidth 200, AddWidth 80
        // and chips 70 and 60, the second would reach 149 + 60 = 209, so it opens row two at x 0.
        if (PanelWidth < x + width) {
            ++result.Rows;
            x = 0;
        }
        result.Chips.emplace_back(x, (result.Rows - 1) * RowHeight);
        x += width - 1;
    }
    result.FrameHeight = result.Rows * RowHeight + assigneeMarginTop + assigneeMarginBottom;
    return result;
}

} // namespace ToDos
