/*
 * Wraps the rebuild of an open database so that each step touching its connection passes through
 * one thread-choosing helper, while the backup and restore stay on the calling thread.
 */
#include "ui/main/db_compress.h"

#include "db/database.h"
#include "db/db_backup.h"
#include "db/db_maint_hooks.h"

bool CompressDatabase(TDatabase &Db, unsigned Options, const TMaintCallbacks &Callbacks,
                      const TOnConnectionThread &OnConnectionThread)
{
    // OnConnectionThread must return only after the step has run: the rebuild relies on the
    // connection being closed, or open again, when the callback comes back.
    const auto onOwner = [&](const std::function<void()> &step) {
        if (OnConnectionThread)
            OnConnectionThread(step);
        else
            step();
    };
    const TServiceTarget target = ServiceTargetOf(Db);
    // A running backup reads the file that the rebuild replaces: it ends first.
    const TMaintConnection connection{[&] {
                                          onOwner([&Db] {
                                              Db.WaitForBackup();
                                              Db.CloseDataBase();
                                          });
                                      },
                                      [&] { onOwner([&Db] { Db.OpenDataBase(); }); },
                                      {},
                                      [&](bool Locked) { onOwner([&Db, Locked] { Db.SetLocked(Locked); }); }};
    return RebuildDatabase(target, target.FilePart, Options, connection, Callbacks);
}
