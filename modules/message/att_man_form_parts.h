#pragma once

// Shared by the attachment manager's own files only.

#include <Qt>

// The row data of the manager's trees: the item pointer or the attachment id.
inline constexpr int AttManRowRole = Qt::UserRole + 1;
// A background reload is due: the "ATTACHMENT" alert came since the last one was taken.
extern bool AttachmentsReloadNeeded;
