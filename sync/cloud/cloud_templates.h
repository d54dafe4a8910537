#pragma once

// The templates of the database (item templates, saved searches, filters and views, CSV import
// mappings, canned responses, newsletter projects: every kind of the template store), kept in
// step with "Templates.csv" of the run's server folder. Every run carries them, whatever item
// kinds its profile syncs; no other worker waits for this one.
//
// The file's header is "ID;LastChanged;Type;Name;Text;Index;Default" with no ";" after the last
// name, while every row ends in one, as other installations write it. A template comes down with
// its own new local id and is always stamped as changed then; a template goes up with a random
// server id of at least 1. Anyone with the account can write the file: what comes down is text
// that the windows read as data, never as SQL.

#include "sync/cloud/cloud_merge.h"
#include "sync/cloud/cloud_sync_thread.h"

class TWDTemplate : public TIndexRow
{
public:
    // The ordinal of the template's kind (TTemplateType).
    qint32 Type = 0;
    QString Name;
    // The lines, each followed by CR LF.
    QString Text;
    qint32 Index = 0;
    bool Default = false;
};

inline constexpr qint32 TemplatesIDDatabase = -18;

class TTemplatesSyncThread : public TBaseOwnCloudThread
{
public:
    explicit TTemplatesSyncThread(TOwnCloudSyncThread &Owner);
    ~TTemplatesSyncThread() override;

protected:
    void ExecuteSync() override;
};
