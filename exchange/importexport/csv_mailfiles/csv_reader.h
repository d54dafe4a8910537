#pragma once

// Delimited text files as a table of cells: reading (a byte-order mark decides the encoding, else
// UTF-8, and bytes that are no UTF-8 are read again in the ANSI code page), guessing the delimiter,
// guessing a header row and splitting rows with double-quoted fields that may span lines.

#include <QChar>
#include <QString>
#include <QStringList>

#include <vector>

// One row grows only as far as its last non-empty cell.
struct TCSVTable
{
    QStringList Captions; // one per column; empty: the column is not imported
    std::vector<QStringList> Rows;

    int ColumnCount() const { return int(Captions.size()); }
    QString GetCell(int Row, int Column) const;
    void SetCell(int Row, int Column, QString Value);
};

// The file's lines; EImportFileTooLarge above the import size limit. A UTF-16 mark decides UTF-16;
// else the file is UTF-8 (with or without its mark) unless a byte is no UTF-8 or the file ends
// inside a character, and then the whole file is read in the ANSI code page.
QStringList ReadCSVLines(const QString &FileName);
QStringList SplitCSVText(const QString &Text);

// Occurrences of Ch outside double quotes.
int CountUnquoted(const QString &Line, QChar Ch);
// The candidate that occurs equally often (and at least once) in every record, the most frequent
// winning and the earlier candidate on a tie; ListSeparator when none qualifies. A line break
// inside double quotes does not end a record.
QChar DetectDelimiter(const QStringList &Lines, QChar ListSeparator);
// True when a part of the first line (split at Delimiter, double quotes grouping) is a field name,
// in any letter case.
bool FirstLineNamesField(const QStringList &Lines, QChar Delimiter, const QStringList &FieldNames);
// Blank lines between rows are dropped; quoted fields may span lines (joined with CR LF, blank lines
// inside kept); with FirstRowCaptions the first row becomes the captions. Columns with no value in
// any row are removed.
TCSVTable ParseCSVLines(QStringList Lines, QChar Delimiter, bool FirstRowCaptions);
