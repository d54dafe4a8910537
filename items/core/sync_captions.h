#pragma once

// The display name of each kind of sync, as profile lists, wizards and the sync-records dialog
// show it.

#include "items/core/sync_info.h"

#include <QString>

// Empty for the kinds that have no name of their own (and for numbers beyond the known kinds).
QString SyncTypeCaption(TSyncType SyncType);
