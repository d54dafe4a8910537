#pragma once

// Which parts of the sync profile page show for a kind of sync, and the plain conversions the page
// makes between its controls and a profile's values. No widgets, so each decision is checked as a
// table.

#include "items/core/item_types.h"
#include "items/core/sync_info.h"

#include <array>

struct TSyncProfileParts
{
    bool URLPan = false;
    bool SubsPan = false;
    bool LoginPan = false;
    bool PassPan = false;
    bool IPPan = false;
    bool PortPan = false;
    bool QRVLGB = false;
    bool OutlPan = false;
    bool RunPan = false;
    bool DirectionGB = false; // with SyncDelItemsCB
    bool CreateCalCB = false;
    bool ModPan = false;
    bool AndrAttCB = false;
    bool MasterPassPan = false;
    bool GoogleCalBtn = false;
    bool TasksParamPan = false;
    bool CalendarsCB = false;
    // The module boxes in the order itTask, itToDo, itNote, itContact, itPassEntry.
    std::array<bool, 5> Modules{};
};

inline constexpr std::array<TItemType, 5> SyncProfileModules{itTask, itToDo, itNote, itContact, itPassEntry};

// googleSyncCalendars: the Google profile's Params "SyncCalendars" is "1". enabled: whether an
// item kind's module is on.
TSyncProfileParts SyncProfileParts(TSyncType kind, bool googleSyncCalendars, bool (*enabled)(TItemType));

// A subscription's refresh entries: every 5 minutes, hourly, daily.
inline constexpr std::array<int, 3> SubsRefreshMinutes{5, 60, 1440};
// The entry nearest a stored interval.
int SubsRefreshIndex(int minutes);

// Whether storing a profile with newTypes in place of oldTypes needs a new consent of the
// provider: a Google or Microsoft profile that gains an item type (dropping one needs none).
bool ProfileConsentNeeded(TSyncType kind, TItemTypes oldTypes, TItemTypes newTypes);
