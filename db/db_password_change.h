#pragma once

// Setting, changing or removing the data password of an open database, and changing its cipher.
// Every column of ReencryptTables is read with the old key and written with the new one inside one
// write transaction, with every update trigger of those tables switched off; the new password's digest and
// the cipher are stored last. Any failure or a cancel rolls everything back: the old password stays valid and
// no table is left half converted.
//
// The caller has the database to itself (background threads stopped, no other user connected),
// keeps event alerts from being dispatched while it runs (SetLocked), and rebuilds the file
// afterwards when Rebuild is set.
//
// Threading: the thread that owns the connection.

#include <QString>
#include <QStringList>

#include <functional>

class TDB;

struct TPasswordChangeHooks
{
    std::function<void(bool Locked)> SetLocked;
    // True once the user has cancelled; checked between rows.
    std::function<bool()> Cancelled;
    // One table done (45 and some steps in all); the progress window breathes here too.
    std::function<void()> Step;
    // The rebuild of the file after a change that was not cancelled.
    std::function<void()> Rebuild;

    bool IsCancelled() const { return Cancelled && Cancelled(); }
    void NextStep() const
    {
        if (Step)
            Step();
    }
};

// Raises on failure (after rolling back). NewPassword empty: the data is stored plain.
void ChangePassword(TDB &Db, const QString &NewPassword, int NewCryptoAlg, const TPasswordChangeHooks &Hooks);

// The active triggers that run on an update of a re-enciphered table, by name.
QStringList ActiveUpdateTriggers(TDB &Db);
// Switches the named triggers on or off, in a transaction 1 of their own.
void SetTriggersActive(TDB &Db, const QStringList &Triggers, bool Active);
