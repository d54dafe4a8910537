/*
 * Answers the preview pane's and the tag display's questions from plain numbers and flags. The tag
 * strip is laid out at natural widths first; if its last button passes the room, the widths are
 * scaled and placed a second time. Both layout entries use one test for their ticked state, so the
 * tick and the effect of choosing an entry agree.
 */
#include "modules/calendar/core/preview_rules.h"

#include <cmath>

namespace CalendarView {

bool PreviewMustReload(bool TableMode, qint64 CurrentID, qint64 LastID, bool Force)
{
    return TableMode && (Force || CurrentID != LastID);
}

TPreviewPlacement PreviewPlacementChosen(bool Right, bool ShowPreview, bool Vertical)
{
    // Hiding leaves the orientation as it was; showing takes it from the chosen entry.
    if (PreviewPlacementTicked(Right, ShowPreview, Vertical))
        return {false, Vertical};
    return {true, Right};
}

bool PreviewPlacementTicked(bool Right, bool ShowPreview, bool Vertical)
{
    return ShowPreview && Vertical == Right;
}

namespace {

void previewTagsPlace(const TPreviewTagsInput &In, TPreviewTagsLayout &Out)
{
    int right = 0;
    for (std::size_t i = 0; i < Out.Width.size(); ++i) {
        Out.Left[i] = right + In.LeftMargin;
        right = Out.Left[i] + Out.Width[i];
    }
    if (In.ReadOnly) {
        Out.StripWidth = right + In.EndReadOnly;
        return;
    }
    Out.AddLeft = right;
    Out.StripWidth = right + In.AddWidth + In.EndWritable;
}

int previewTagsLastRight(const TPreviewTagsInput &In, const TPreviewTagsLayout &Out)
{
    if (!In.ReadOnly)
        return Out.AddLeft + In.AddWidth;
    return Out.Width.empty() ? 0 : Out.Left.back() + Out.Width.back();
}

} // namespace

TPreviewTagsLayout LayoutPreviewTags(const TPreviewTagsInput &In)
{
    TPreviewTagsLayout out;
    if (In.ReadOnly && In.TextWidths.empty())
        return out;
    out.Visible = true;
    const int fixed = In.Padding + (In.ReadOnly ? 0 : In.DeleteWidth);
    out.Left.resize(In.TextWidths.size());
    for (int w : In.TextWidths)
        out.Width.push_back(w + fixed);
    previewTagsPlace(In, out);
    // The margin after the last button may pass the room here, since just the buttons are
    // measured.
    if (previewTagsLastRight(In, out) <= In.Room || In.TextWidths.empty())
        return out;
    long long sum = 0;
    for (int w : In.TextWidths)
        sum += w;
    // Keeps the division below from dividing by zero.
    if (sum <= 0)
        return out;
    // Everything but the captions' text keeps its width: the ratio shares out what is left.
    const double ratio = double(In.Room - (out.StripWidth - sum)) / double(sum);
    // Texts of 50 and 30 with AddWidth 20 and the default sizes make a writable strip of 172, 92
    // of it fixed. Room 132 gives the ratio 40 / 80 = 0.5, so widths 52 and 42 and a strip of 132.
    // A negative ratio counts as 0 and leaves the fixed widths.
    for (std::size_t i = 0; i < In.TextWidths.size(); ++i)
        out.Width[i] = int(std::floor(std::max(0.0, ratio) * In.TextWidths[i])) + fixed;
    out.Shrunk = true;
    previewTagsPlace(In, out);
    return out;
}

bool TagBoxShowsIcon(int FreeHeight, int MinHeight, int ChipsWidth, int FreeWidth, int RightMargin)
{
    return FreeHeight < MinHeight || ChipsWidth >= FreeWidth - RightMargin;
}

} // namespace CalendarView
