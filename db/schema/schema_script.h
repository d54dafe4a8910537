#pragma once

// The "NEWDBSCRIPT" resource: the SQL script that fills a freshly created database file with the
// whole schema (domains, tables, views, exceptions, procedures, triggers, generators, grants) and the
// rows every database starts with. The database-creation code runs it statement by statement on the
// creating connection; the statement terminator convention is described at the top of the script.

#include <QString>

namespace schema {

// Version and sub-version that the script writes into DBPARAMS.
inline constexpr int NewDbScriptVersion = 193;
inline constexpr int NewDbScriptSubVersion = 5;

// The script text exactly as stored (UTF-8 decoded). Never empty in a correctly built program.
QString newDbScript();

} // namespace schema
