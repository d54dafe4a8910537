#pragma once

// The database of a fuzzer whose items read their field definitions from one: made once, in a
// temporary folder with its own embedded engine, and kept for the process. Aborts when it cannot
// be made (a fuzzer cannot report a failed set-up otherwise).

#include "app/core/program_folders.h"
#include "app/start/settings.h"
#include "db/database.h"
#include "db/engine/gds_library.h"

#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

inline TDatabase *OpenFuzzDatabase()
{
    static QTemporaryDir folder;
    if (!folder.isValid() || !PrepareEmbeddedEngine(folder.path() + QStringLiteral("/firebird"))) {
        std::fprintf(stderr, "no embedded database engine\n");
        std::abort();
    }
    ProgramVersionText = QStringLiteral("12.1.0");
    Settings::Options.DBSameUserWarning = false;
    Settings::Files.FileClosed = true;
    Settings::Backup.Error = false;
    DatabaseHooks = {};
    QString path = folder.path() + QStringLiteral("/fuzz.qrvl");
    auto *database = new TDatabase;
    database->CreateDatabase(path);
    if (!database->Connected() && !database->Open(path, QString())) {
        std::fprintf(stderr, "the fuzzer's database does not open\n");
        std::abort();
    }
    return database;
}
