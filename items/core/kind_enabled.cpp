/*
 * Holds one process-wide hook in a function-local static, built on first use, and forwards each
 * kind query to it.
 */
#include "items/core/kind_enabled.h"

namespace {
std::function<bool(TItemType)> &hook()
{
    static std::function<bool(TItemType)> h;
    return h;
}
} // namespace

bool ItemKindEnabled(TItemType ItemType)
{
    return !hook() || hook()(ItemType);
}

void SetItemKindEnabledHook(std::function<bool(TItemType)> Hook)
{
    hook() = std::move(Hook);
}
