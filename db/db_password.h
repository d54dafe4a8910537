#pragma once

// Changing the data password or the cipher: every column that the column cipher writes is read
// with the old key and written back with the new one, table by table, in one write transaction.
//
// The list of those columns must cover every text and blob column that item code writes through
// the cipher: a column left out would hold bytes enciphered with a key nobody has any more.
// Columns the program stores plain (login names the engine compares, trigger-written connection
// rows, the version history) are listed in PlainTextColumns instead, so that a test can hold the
// two lists against the schema.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

struct TReencryptTable
{
    const char *Table;
    // Comma list; identifies one row (for a text key: one distinct stored value).
    const char *KeyColumns;
    const char *Columns;
    const char *Condition;
};

// In processing order.
const std::vector<TReencryptTable> &ReencryptTables();
// "TABLE.COLUMN" (upper case) of text and blob columns that are never enciphered.
const QStringList &PlainTextColumns();

// The statements and exemptions for one table.
struct TReencryptStatements
{
    QString Select;
    QString Update;
    // Column positions (read side) and parameter positions (write side) left as stored: a text key
    // is matched on its stored bytes, and read in that form.
    quint32 NoCryptPositions = 0;
};
TReencryptStatements ReencryptStatements(const TReencryptTable &Table);
