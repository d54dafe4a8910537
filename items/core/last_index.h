#pragma once

// The look-up the owning lists of the kernel share: the last entry that matches wins, as callers
// that append a newer record for the same key expect.

#include <memory>
#include <vector>

template <class T, class Pred> int LastIndexWhere(const std::vector<std::unique_ptr<T>> &Items, Pred Matches)
{
    for (int i = int(Items.size()) - 1; i >= 0; --i)
        if (Matches(*Items[size_t(i)]))
            return i;
    return -1;
}
