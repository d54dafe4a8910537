/*
 * Turns measured widths, flags and colours into toolbar decisions through functions that keep no
 * state between calls.
 */
#include "ui/common/tagedit/tag_toolbar_logic.h"

int ToolbarItemsThatFit(const QVector<int> &ItemWidths, int Spacing, int MoreWidth, int Available)
{
    const int count = int(ItemWidths.size());
    // needed[k]: the room the first k items take, before any overflow button.
    QVector<int> needed(count + 1, 0);
    int shown = 0;
    for (int i = 0; i < count; ++i) {
        const int width = ItemWidths.at(i);
        needed[i + 1] = needed.at(i) + width + (width > 0 && shown > 0 ? Spacing : 0);
        if (width > 0)
            ++shown;
    }
    // Tries the longest run first and drops items from the right. Three widths of 20 with Spacing
    // 2 need 64; with Available 60 and MoreWidth 10, two items need 42 + 10 + 2 = 54, so 2 is
    // returned. The result is 0 even if the overflow button alone does not fit.
    int kept = count;
    while (kept > 0) {
        const int more = kept < count ? MoreWidth + (needed.at(kept) > 0 ? Spacing : 0) : 0;
        if (needed.at(kept) + more <= Available)
            break;
        --kept;
    }
    return kept;
}

TTagToolbarState TagToolbarState(const TTagToolbarInput &Input)
{
    TTagToolbarState state;
    state.ItemsEnabled = Input.HasEditor;
    state.AttachVisible = Input.HasAttachments;
    state.AttachEnabled = Input.HasEditor && Input.HasAttachments && !Input.AttachmentsReadOnly;
    state.AssigneeVisible = Input.HasAssigneeHandler;
    state.AssigneeEnabled = Input.HasEditor && Input.EditorEnabled && !Input.EditorReadOnly;
    return state;
}

bool ColorBarFilled(bool Enabled, const QColor &Color, const QColor &WindowColor)
{
    // rgb() leaves out alpha, so a half-transparent window colour also counts as the window's own.
    return Enabled && Color.isValid() && Color.alpha() > 0 && Color.rgb() != WindowColor.rgb();
}
