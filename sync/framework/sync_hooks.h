#pragma once

// What the sync framework needs of the layers above it, filled by program/ at start-up:
// - TSyncFrameworkHooks: the main window's connection, usage events and the status window;
// - TSyncEngineHooks: the engines of the kinds this program syncs (cloud, iPhone, Android), each
//   filled by its engine when that is built;
// - TSyncPromptHooks: the dialogs a sync run asks the user through. They run on the
//   user-interface thread; a sync thread reaches them through TBaseSynchrThread's calls, which end
//   with "cancelled" when the run is stopped first.
// An empty member means "not there": no window, no engine (the kind does not sync), no dialog
// (the question counts as cancelled).

#include "items/core/sync_info.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TBaseSynchrThread;
class TDB;
class TSynchrThread;
class TThreadParam;
class ISyncStatusView;
struct TSyncItems;

struct TSyncFrameworkHooks
{
    // The main window's open database: the connection every sync thread copies. Null while none
    // is open.
    std::function<TDB *()> MainDatabase;
    // An anonymous usage event of that name.
    std::function<void(const QString &Name)> PostUsageEvent;
    // The status window, created hidden; the registry owns it.
    std::function<std::unique_ptr<ISyncStatusView>()> CreateStatusWindow;
};
TSyncFrameworkHooks &SyncFrameworkHooks();

struct TSyncEngineHooks
{
    // The run thread of a cloud profile (kinds 24 and 25), not started yet.
    std::function<std::unique_ptr<TBaseSynchrThread>(qint32 ProfileID, const TDB &Connection,
                                                     bool Background)>
        NewCloudSyncThread;
    // The thread of an Android profile (kind 21), a TSynchrThread whose messages carry the phone's
    // commands; not started yet.
    std::function<std::unique_ptr<TSynchrThread>(qint32 ProfileID, const TDB &Connection, bool Background)>
        NewAndroidSyncThread;
    // One profile's run on its TSynchrThread, with the thread's own connection and the loaded
    // profile: the iPhone sync (kind 20) and the Android sync (kind 21). They return when the
    // thread is cancelled; an exception becomes the thread's failure text.
    std::function<void(TDB &Connection, TThreadParam &Profile, TSynchrThread &Thread)> iPhoneSyncRun;
    std::function<void(TDB &Connection, TThreadParam &Profile, TSynchrThread &Thread)> AndroidSyncRun;
};
TSyncEngineHooks &SyncEngineHooks();

// Whether a profile of that kind has an engine in this program: a start runs a sync rather than a
// thread that ends at once.
bool SyncKindRuns(TSyncType Kind);

struct TSyncPromptHooks
{
    // The user name and password dialog, filled with the given values; true on OK.
    std::function<bool(const QString &Caption, QString &Login, QString &Password, bool &Remember)> AskLogin;
    // The password dialog with Password as its first value; true on OK. A RememberKey whose
    // password is remembered returns it without asking.
    std::function<bool(const QString &Prompt, QString &Password, const QString &Caption,
                       const QString &RememberKey)>
        AskPassword;
    // The same dialog for a key a peer counts in UTF-8 bytes: it refuses an answer of more than
    // MaxBytes of them, and never remembers. True on OK.
    std::function<bool(const QString &Prompt, QString &Password, const QString &Caption, int MaxBytes)>
        AskBoundedPassword;
    // The change list of a phone sync (sync/widgets): true when the user confirmed the decisions
    // written into the items.
    std::function<bool(std::vector<TSyncItems> &Items, const QString &Captions, const QString &Text)>
        ShowSyncChangeList;
    // A message box owned by the application (flags and answer as the program's message boxes).
    std::function<int(const QString &Text, const QString &Caption, unsigned Flags)> MessageBox;
};
TSyncPromptHooks &SyncPromptHooks();
