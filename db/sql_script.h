#pragma once

// Splitting an SQL script into the statements the engine runs one at a time.
//
// A statement ends at the current terminator, which starts as ";". A terminator inside a quoted
// literal ('…', with '' for a quote), a quoted name ("…"), a line comment (-- to the line end) or
// a block comment (/* … */) does not end a statement. "SET TERM <new> <current>" switches the
// terminator (procedure and trigger bodies hold ";") and is not a statement itself. Pieces that
// hold nothing but blanks and comments are dropped. Each statement is returned trimmed, without
// its terminator.

#include <QStringList>

QStringList SplitSQLScript(const QString &Script);
