#pragma once

// The SQL log: every connection reports what it prepares and executes, its transaction starts and
// commits, attaches and detaches. The last 20 lines stay in memory for the exception report; while
// full logging is on (Settings::Sync.FullLogs), every line also goes to the log file "SQL".
//
// Lines carry SQL texts and engine messages only: values travel as parameters and are never logged,
// so neither the data password, its digest nor enciphered parameter bytes reach the log.
//
// Any thread may log.

#include <QString>

// Adds one line: "hh:mm:ss.zzz", two blanks, the thread id and two blanks for any thread but the
// user-interface thread, then Text. A line equal to the newest one is not added again.
void SQLLogAdd(const QString &Text);
// The remembered lines, newest first, joined by line breaks and trimmed; empty when nothing was logged.
QString GetRecentSQLLog();
// Closes the log file and forgets the remembered lines (at program end).
void FreeSQLLog();

// An engine message made fit for the log: the values of a violated key that the engine quotes are
// cut off, since they are stored (possibly enciphered) column bytes.
QString SQLLogErrorText(const QString &Message);
