#pragma once

// Where the to-do window's preview pane sits against the tree, without widgets. QtCore only.

namespace ToDos {

struct TPreviewSplit
{
    int Size = 0;        // the preview's width (at the right) or height (below)
    bool Folded = false; // below the tree and too low to read: it folds to a line
    bool operator==(const TPreviewSplit &) const = default;
};

// The preview's size once the splitter between it and the tree asks for Wanted. Total is the
// length of both together; the tree keeps more than TreeMin of it. Below the tree, a preview
// lower than FoldBelow folds to a one-pixel line that can be dragged open again. All pixels at
// the screen's resolution.
TPreviewSplit PreviewSplitterMove(bool Right, int Total, int Wanted, int TreeMin, int FoldBelow);

// The tree's room left to it: 200 pixels beside a preview at the right, 150 above one below
// (at 96 dpi).
int PreviewTreeMin(bool Right);

} // namespace ToDos
