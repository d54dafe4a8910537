#pragma once

#include <QtGlobal>

// The operation a tree node has queued or running; the numbers are those the program always used.
enum class TWDOperation : quint8 { None = 0, Download = 1, Upload = 2, Delete = 3 };
