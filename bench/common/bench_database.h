#pragma once

// A new database made from the program's schema in a temporary folder, opened by the embedded
// engine on a private engine root: what the benchmarks that read and write items start from.
// Create it once per process, before any other use of the engine.

#include "db/db_connection.h"

#include <QString>
#include <QTemporaryDir>

class TBenchDatabase
{
public:
    TBenchDatabase();
    TDB &DB() { return m_db; }
    QString Path() const { return m_path; }

private:
    QTemporaryDir m_dir; // outlives the connection
    QString m_path;
    TDB m_db;
};
