#pragma once

// The store pattern of rows whose existence the caller does not track: update, and insert when the
// update changed no row. Both statements take the same parameters in the same positions.

#include <QString>

#include <functional>

class TDB;
class TSQL;

// Runs in write transaction 1, which the caller has started. Bind sets the parameters and leaves
// executing to this function. True when the row was inserted.
bool UpdateElseInsert(TDB &DB, const QString &UpdateSQL, const QString &InsertSQL,
                      const std::function<void(TSQL &)> &Bind);
