#pragma once

// The rebuild of the open database's file by backup and restore ("compress"), as the password
// change and the database manager run it. QtCore only.

#include <functional>

class TDatabase;
struct TMaintCallbacks;

// Runs a step on the thread that owns the connection and returns when it is done. Empty: the
// caller is that thread.
using TOnConnectionThread = std::function<void(const std::function<void()> &Step)>;

// Rebuilds Db's file with the engine's backup options (TBackupOption flags). The connection is
// detached for the work and attached again with its password and cipher. False when nothing
// changed. The backup and restore may run on any thread when OnConnectionThread marshals the
// detach and attach to the connection's own.
bool CompressDatabase(TDatabase &Db, unsigned Options, const TMaintCallbacks &Callbacks,
                      const TOnConnectionThread &OnConnectionThread = {});
