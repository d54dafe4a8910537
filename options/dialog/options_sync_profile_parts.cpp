/*
 * Works out the page's visible parts purely from the arguments. A fresh TSyncProfileParts starts
 * with everything hidden; flags are then set from a list of the kinds that have a part or,
 * negated, of the kinds that lack it. A kind added to TSyncType therefore gets the parts with
 * negated lists, such as login, direction and modules, until it is named there. PassPan and
 * Modules read LoginPan and ModPan, so they must stay after them.
 */
#include "options/dialog/options_sync_profile_parts.h"

#include "options/dialog/options_settings.h"
#include "options/setup/sync_wizard_kinds.h"

#include <initializer_list>

namespace {

bool profileKindAmong(TSyncType kind, std::initializer_list<TSyncType> kinds)
{
    for (const TSyncType k : kinds)
        if (k == kind)
            return true;
    return false;
}

} // namespace

TSyncProfileParts SyncProfileParts(TSyncType kind, bool googleSyncCalendars, bool (*enabled)(TItemType))
{
    TSyncProfileParts parts;
    const bool feed = kind == stiCalFeed;
    parts.URLPan = profileKindAmong(kind, {stCalDav, stCardDav, stOwnCloud, stiCalFeed, stQRVLServer});
    parts.SubsPan = feed;
    parts.LoginPan = !profileKindAmong(
        kind, {stOutlook, stGoogle, stiPhone, stAndroid, stiCalFeed, stOutlookCom, stMSToDo});
    parts.PassPan = parts.LoginPan && kind != stQRVLServer;
    parts.IPPan = kind == stAndroid;
    parts.PortPan = IsPhoneSyncType(kind);
    parts.QRVLGB = kind == stQRVLServer;
    parts.OutlPan = kind == stOutlook;
    parts.RunPan = !profileKindAmong(kind, {stiPhone, stAndroid, stiCalFeed});
    parts.DirectionGB = !profileKindAmong(kind, {stQRVLCloud, stiCalFeed});
    parts.CreateCalCB = kind == stiPhone || (kind == stGoogle && googleSyncCalendars);
    parts.ModPan = !profileKindAmong(kind, {stiCalFeed, stMSToDo});
    parts.AndrAttCB = kind == stAndroid;
    parts.MasterPassPan = profileKindAmong(kind, {stGoogle, stiPhone, stAndroid}) && enabled(itPassEntry);
    parts.GoogleCalBtn = kind == stGoogle;
    parts.TasksParamPan = profileKindAmong(
        kind, {stGoogle, stCalDav, stiPhone, stAndroid, stOwnCloud, stOutlookCom, stExchange});
    parts.CalendarsCB = profileKindAmong(kind, {stOutlook, stAndroid});
    const TItemTypes carried = SyncTypeItemTypes(kind);
    // Box i stands for SyncProfileModules[i]; with ModPan hidden every box stays off.
    for (size_t i = 0; i < SyncProfileModules.size(); ++i)
        parts.Modules[i] =
            parts.ModPan && carried.contains(SyncProfileModules[i]) && enabled(SyncProfileModules[i]);
    return parts;
}

int SubsRefreshIndex(int minutes)
{
    return NearestValueIndex(minutes, SubsRefreshMinutes);
}

bool ProfileConsentNeeded(TSyncType kind, TItemTypes oldTypes, TItemTypes newTypes)
{
    // The mask keeps types that are new: {itTask} to {itTask, itNote} leaves itNote, the reverse
    // leaves nothing.
    return (kind == stGoogle || kind == stOutlookCom) && (newTypes.bits() & ~oldTypes.bits()) != 0;
}
