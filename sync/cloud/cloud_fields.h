#pragma once

// The field definitions of one item kind (password entries: "PassFields.csv"; to-dos:
// "TaskFields.csv"), kept in step with a plain index file ("ID;LastChanged;Name;Index;Type;Values;")
// before the kind's worker copies field values. Ids below 1000 are the built-in definitions, which
// every database has under the same ids: they pair by id and keep their ids; any other pairs by
// name and gets an id of its own on each side. A built-in definition never edited (its stamp is
// still the schema's 1 January 2001) goes up without name and values, so every installation shows
// it in its own language.
//
// Without the right to edit field definitions (ContactFieldsReadOnly) no local definition is added,
// changed or deleted; the server side is still brought up to date.

#include "sync/cloud/cloud_sync_thread.h"

#include "app/core/manual_reset_event.h"
#include "items/core/item_types.h"

#include <QString>

// The prefix of the calendar properties of reminder Index (0 the first).
QString ReminderPropertyPrefix(int Index);

class TWDField : public TIndexRow
{
public:
    QString Name;
    qint32 Index = 0;
    quint8 Type = 0;
    QString Values;
};

// The mappings' remote database of the password entries' definitions.
inline constexpr qint32 PassFieldsIDDatabase = -14;

// Made and started by the kind's worker, which waits for FieldsDoneEvent (set once the local
// definitions are committed, or at once when neither side has any) before it reads Mappings():
// the server id of a definition is its idRecord, the local id its idLocalRecord.
class TFieldsSyncThread : public TBaseOwnCloudThread
{
public:
    TFieldsSyncThread(TOwnCloudSyncThread &Run, TItemType ItemType, qint32 MappingNumber,
                      const QString &IndexFileName, TManualResetEvent &FieldsDoneEvent);
    ~TFieldsSyncThread() override;

protected:
    void ExecuteSync() override;

private:
    const TItemType FItemType;
    const qint32 FMappingNumber;
    const QString FIndexFileName;
    TManualResetEvent &FFieldsDoneEvent;
};
