#include "sync/framework/sync_hooks.h"

TSyncFrameworkHooks &SyncFrameworkHooks()
{
    static TSyncFrameworkHooks hooks;
    return hooks;
}

TSyncEngineHooks &SyncEngineHooks()
{
    static TSyncEngineHooks hooks;
    return hooks;
}

TSyncPromptHooks &SyncPromptHooks()
{
    static TSyncPromptHooks hooks;
    return hooks;
}

bool SyncKindRuns(TSyncType Kind)
{
    const TSyncEngineHooks &engines = SyncEngineHooks();
    switch (Kind) {
    case stOwnCloud:
    case stQRVLCloud:
        return bool(engines.NewCloudSyncThread);
    case stiPhone:
        return bool(engines.iPhoneSyncRun);
    case stAndroid:
        // Without a thread of its own the phone's commands have nowhere to go.
        return engines.NewAndroidSyncThread && engines.AndroidSyncRun;
    default:
        return false;
    }
}
