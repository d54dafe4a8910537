#pragma once

// The fixed SQL lists that user administration and the password change run, kept in one place for
// the whole run. Each list is run exactly as stored, one statement (or statement head) per line.

#include <QStringList>

class TDM
{
public:
    TDM();
    // The privilege part of a GRANT statement per line ("ALL ON ACCOUNTS", ...).
    QStringList GrantScript;
    // Statement heads completed by the decimal user id, in the order they run.
    QStringList DelUserScript;
    // Statements with one "%d" (the access bit of a removed user), ReadAccess then WriteAccess per table.
    QStringList ClearAccessScript;
    // The first update trigger of each item table. The password change switches off more than
    // these: every update trigger of the tables it rewrites, as the schema holds them.
    QStringList UpdateTrigers;
};

// The one instance, created on first use.
const TDM &DM();
