#pragma once

// Sorting the rows of a table by one column. The rows of a range are reordered by the text (or
// the number) of their cells in the sort column, in place, as one undo step; heading rows never
// move, and a table whose rows in the range hold a cell spanning several rows is refused.
// User-interface thread (it edits a document a view may show).

#include <QString>
#include <QVector>

class QTextCursor;
class QTextTable;

// One sort entry: the source row and its key text.
struct TCellSortInfo
{
    int Row = 0;
    QString Key;
};

// Data types of the sort keys.
enum TTableSortType { tstText = 0, tstNumbers = 1 };

// The list sort's comparisons: negative, zero or positive. A key that is no number counts as 0.
int CompareSortKeysNumAsc(const TCellSortInfo &A, const TCellSortInfo &B);
int CompareSortKeysNumDesc(const TCellSortInfo &A, const TCellSortInfo &B);
int CompareSortKeysTextAsc(const TCellSortInfo &A, const TCellSortInfo &B);
int CompareSortKeysTextAscCase(const TCellSortInfo &A, const TCellSortInfo &B);
int CompareSortKeysTextDesc(const TCellSortInfo &A, const TCellSortInfo &B);
int CompareSortKeysTextDescCase(const TCellSortInfo &A, const TCellSortInfo &B);

// The rows to sort: the selected rows when the cell selection spans more than one row, else the
// whole table; SkipFirstRow starts one lower; unless KeepHeadingRows the range starts below the
// table's heading rows.
void SortRowRange(const QTextCursor &Cursor, const QTextTable &Table, bool SkipFirstRow, bool KeepHeadingRows,
                  int &FirstRow, int &LastRow);
// False when a cell of the rows FirstRow..LastRow (LastRow below 0: the table's last) spans rows,
// or when a merged cell reaches into FirstRow from above.
bool TableRowsSortable(const QTextTable &Table, int FirstRow, int LastRow);
// The cell's plain text, its paragraphs joined by CR LF.
QString CellPlainText(const QTextTable &Table, int Row, int Column);
// The new order of the rows FirstRow..LastRow: entry k is the source row of the k-th row of the
// range. Empty when nothing can be sorted (a column outside the table, fewer than two rows, a row
// span in the table).
QVector<int> BuildSortedTable(const QTextTable &Table, int Column, bool Ascending, bool IgnoreCase, int DataType,
                              int FirstRow, int LastRow);
// Reorders the rows of the table at Cursor as one undo step; Heading skips the range's first row.
// True when the table changed.
bool SortTableAtCaret(QTextCursor &Cursor, QTextTable &Table, int Column, bool Ascending, bool IgnoreCase,
                      bool Heading, int DataType);
