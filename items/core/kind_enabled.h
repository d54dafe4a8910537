#pragma once

// Whether the module of an item kind is enabled in the settings. The start-up layer installs the
// real answer; until it does, every kind is enabled. Set before worker threads run.

#include "items/core/item_types.h"

#include <functional>

bool ItemKindEnabled(TItemType ItemType);
void SetItemKindEnabledHook(std::function<bool(TItemType)> Hook);
