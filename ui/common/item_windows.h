#pragma once

// The windows of single items (editors) the main window keeps one of per item.

#include <QtGlobal>

// Brings the open window of a stored item to the front (restored when minimised); false when
// none is open.
bool RaiseItemWindow(qint64 idItem);
