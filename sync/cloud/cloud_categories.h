#pragma once

// The categories of events and to-dos, kept in step with "Categories.csv" of the run's server
// folder ("ID;LastChanged;Name;Color;"). The file holds at most 100 categories with unique names.
// A built-in category (local id 1 to 99) keeps its id on the server; any other gets a random id
// of at least 100 when it is first uploaded. A built-in category never edited (its stamp is
// still the schema's 1 January 2001) goes up with an empty name, so every installation shows it
// in its own language. The events and to-dos workers read this worker's mappings (remote
// database -5) once its local changes are committed.

#include "sync/cloud/cloud_merge.h"
#include "sync/cloud/cloud_sync_thread.h"

class TWDCategory : public TIndexRow
{
public:
    QString Name;
    qint32 Color = 0;
};

// The mappings' remote database of categories.
inline constexpr qint32 CategoriesIDDatabase = -5;

class TCategoriesSyncThread : public TBaseOwnCloudThread
{
public:
    explicit TCategoriesSyncThread(TOwnCloudSyncThread &Owner);
    ~TCategoriesSyncThread() override;

protected:
    void ExecuteSync() override;
};
