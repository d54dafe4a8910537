#include "modules/todos/core/todo_preview_rules.h"

#include <algorithm>

namespace ToDos {

TPreviewSplit PreviewSplitterMove(bool Right, int Total, int Wanted, int TreeMin, int FoldBelow)
{
    TPreviewSplit out;
    out.Size = std::max(1, Wanted);
    // A move that would squeeze the tree stops where the tree still has its room.
    if (Total > 0 && Total - out.Size <= TreeMin)
        out.Size = std::max(1, Total - TreeMin - 1);
    if (!Right && out.Size < FoldBelow) {
        out.Size = 1;
        out.Folded = true;
    }
    return out;
}

int PreviewTreeMin(bool Right)
{
    return Right ? 200 : 150;
}

} // namespace ToDos
