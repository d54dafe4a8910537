#pragma once

// The single-instance lock that Options/SingleCopy asks for: a lock file "QRVLLockMutex" in the
// user's hand-over folder, held from start-up until the process ends. A lock left by a process
// that no longer runs is taken over.

#include <QString>

// Takes the lock for this process; false when another running process holds it.
bool AcquireSingleInstanceLock();
// Gives the lock up (shut-down); nothing when this process does not hold it.
void ReleaseSingleInstanceLock();
bool HoldsSingleInstanceLock();
QString SingleInstanceLockPath();
