#pragma once

// What the start-up asks of subsystems above it, registered by them when they exist. Each hook
// holds the least behaviour until then.

#include <QString>

#include <functional>

// Whether a text is an item URL (the item model): by default, in lower case it begins "qrvl://".
extern std::function<bool(const QString &text)> ItemURLTest;
