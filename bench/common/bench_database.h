#pragma once

// A new database made from the program's schema in a temporary folder, opened by the embedded
// engine on a private engine root: what the benchmarks that read and write items start from.
// Create the first one before any other use of the engine; later ones in the same process share
// the first one's engine root, so the first must outlive them.

#include "db/db_connection.h"

#include <QString>
#include <QVariantList>
#include <QTemporaryDir>

#include <functional>

// What a benchmark that opens a window does before its QApplication: line-buffered output, a home
// and settings folder of its own (Home) and the offscreen screen unless one is set.
void PrepareWindowProcess(const QString &Home);
// The English texts, after the QApplication exists.
void UseEnglishTexts();

// Runs the write statement Count times in one transaction, binding the values Row gives for each
// run in order: how the benchmarks fill their tables quickly.
void RunRowStatement(TDB &DB, const QString &Text, int Count, const std::function<QVariantList(int)> &Row);

class TBenchDatabase
{
public:
    TBenchDatabase();
    TDB &DB() { return m_db; }
    QString Path() const { return m_path; }
    // Seconds the engine's own tool, isql-fb, takes to run Script Repeats times in each of Sessions
    // sessions on this file, its output to the null device: the peer of the benchmarks that read
    // what the program reads. Each session attaches anew. Ends the program when the tool fails.
    double IsqlSeconds(const QString &Script, int Repeats = 1, int Sessions = 1) const;

private:
    QTemporaryDir m_dir; // outlives the connection
    QString m_path;
    QString m_engineRoot;
    TDB m_db;
};
