#pragma once

// The table view's preview pane without widgets: when it refills, which place the two layout
// entries give it, the tag strip of its header and the tags of a planner's item box. QtCore only.

#include <QtGlobal>

#include <vector>

namespace CalendarView {

// Only the table view shows a preview; it refills when the focused event changed (0: none) or the
// caller forces it, so that refocusing the same row keeps the user's unsaved scroll and caret.
bool PreviewMustReload(bool TableMode, qint64 CurrentID, qint64 LastID, bool Force);

// The layout entries "preview below" (Right false) and "preview at the right": the ticked entry
// hides the pane, the other shows it in its place.
struct TPreviewPlacement
{
    bool Show = false;
    bool Vertical = false;
    bool operator==(const TPreviewPlacement &) const = default;
};
TPreviewPlacement PreviewPlacementChosen(bool Right, bool ShowPreview, bool Vertical);
bool PreviewPlacementTicked(bool Right, bool ShowPreview, bool Vertical);

// The header strip's tag buttons, pixels at the screen's resolution. Each tag button follows a
// left margin and is its shortened caption's text width plus the padding plus, unless the event
// is read-only, its delete button; a writable event's strip ends with the add button.
struct TPreviewTagsInput
{
    std::vector<int> TextWidths; // per tag, its shortened caption in the button's font
    bool ReadOnly = false;
    int Padding = 12;
    int DeleteWidth = 15;
    int AddWidth = 0;
    int LeftMargin = 4;   // before each tag button
    int EndWritable = 10; // after the add button
    int EndReadOnly = 15; // after the last tag button
    int Room = 0;         // the header's width right of the page buttons
};

struct TPreviewTagsLayout
{
    bool Visible = false;  // a read-only event without tags shows no strip
    std::vector<int> Left; // per tag button, inside the strip
    std::vector<int> Width;
    int AddLeft = -1; // -1: no add button
    int StripWidth = 0;
    bool Shrunk = false; // the captions were narrowed by one ratio
};
// Buttons that do not fit the room shrink by one ratio of their text widths; the add button and
// the fixed parts keep their widths.
TPreviewTagsLayout LayoutPreviewTags(const TPreviewTagsInput &Input);

// A planner's item box shows its tags as chips only when its free space is high enough and the
// chips fit beside the margin; otherwise the tags icon stands in the box's corner.
bool TagBoxShowsIcon(int FreeHeight, int MinHeight, int ChipsWidth, int FreeWidth, int RightMargin);

} // namespace CalendarView
