#pragma once

// The field definitions of contacts ("ContFields.csv", mappings -6) or of contact groups
// ("GroupFields.csv", mappings -8), kept in step with a plain index file before the contacts or
// groups worker copies field values into cards. Built-in definitions (ids below 1000) pair by id;
// the user's own pair by type and name, an address head by its address name and an address part
// only once the two heads are paired. The five fields of an address keep their distances on both
// sides: a part's id is its head's id plus 1 to 4.
//
// A file holds at most 200 definitions; the notes field 99 never takes part. Without the right to
// edit field definitions (ContactFieldsReadOnly) no local definition is added, changed or deleted
// (the display order aside); the server side is still brought up to date.

#include "sync/cloud/cloud_sync_thread.h"

#include "app/core/manual_reset_event.h"

#include <QString>

class TCDContField : public TIndexRow
{
public:
    QString Name;
    quint8 FieldType = 0;
    qint32 TaskCategory = 0;
    bool ShowAtBottom = false;
    QString Values;
    qint32 Index = 0;
    qint32 idParent = 0;
};

// The mappings' remote databases of the two kinds of definitions.
inline constexpr qint32 ContFieldsIDDatabase = -6;
inline constexpr qint32 GroupFieldsIDDatabase = -8;

// Made and started by the contacts worker (contact definitions) or the groups worker (group
// definitions), which waits for FieldsReadyEvent (set once the local definitions are committed)
// before it reads Mappings(): the server id of a definition is its idRecord, the local id its
// idLocalRecord. A failed or stopped thread never sets it; the run's stop event ends that wait.
class TContFieldsSyncThread : public TBaseOwnCloudThread
{
public:
    TContFieldsSyncThread(TOwnCloudSyncThread &Run, qint32 idDatabase, bool GroupFields,
                          const QString &IndexFileName, TManualResetEvent &FieldsReadyEvent);
    ~TContFieldsSyncThread() override;

protected:
    void ExecuteSync() override;

private:
    const qint32 FidDatabase;
    const bool FGroupFields;
    const QString FIndexFileName;
    TManualResetEvent &FFieldsReadyEvent;
};
