/*
 * Sorts a range of table rows by one column and puts the result back in place. SortTableAtCaret
 * drives it: SortRowRange picks the rows, BuildSortedTable reads one key per row and returns the
 * source row for every place, then copyRow takes a copy of the whole range before pasteRow
 * overwrites the rows that change. The table's rows themselves stay where they are; only the
 * spans, formats and contents of their cells travel. That works for cells one row high, so
 * TableRowsSortable can refuse the table before anything is edited.
 */
#include "ui/richtext/dialogs/table_sort.h"

#include "ui/richtext/document/rv_document.h"

#include <QCollator>
#include <QLocale>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextTable>

#include <algorithm>

namespace {

// Reads the key by the number rules of the default locale. The whole trimmed text has to parse:
// under a German locale "1,5" is 1.5, while "12 pcs" and an empty cell both count as 0.
double numberKey(const QString &Key)
{
    bool ok = false;
    const double v = QLocale().toDouble(Key.trimmed(), &ok);
    return ok ? v : 0.0;
}

int compareNumbers(const TCellSortInfo &A, const TCellSortInfo &B)
{
    const double a = numberKey(A.Key), b = numberKey(B.Key);
    return a < b ? -1 : a > b ? 1 : 0;
}

// The collator follows the alphabetical order of the locale; comparing code units instead would
// put "Z" before "a".
int compareText(const TCellSortInfo &A, const TCellSortInfo &B, Qt::CaseSensitivity Case)
{
    QCollator collator;
    collator.setCaseSensitivity(Case);
    return collator.compare(A.Key, B.Key);
}

// cellAt returns the same merged cell for every place it covers, and only the place where it
// starts passes here. For a cell over columns 1 to 3, column 1 passes and columns 2 and 3 do not,
// so a loop over the grid handles it once.
bool isMainCell(const QTextTableCell &Cell, int Row, int Column)
{
    return Cell.isValid() && Cell.row() == Row && Cell.column() == Column;
}

// What a row of the range carries to its new place: each cell that starts in it, with its column
// span, format and content.
struct TRowCopy
{
    struct TCellCopy
    {
        int Column = 0;
        int ColumnSpan = 1;
        QTextCharFormat Format;
        QTextBlockFormat FirstBlock;
        QTextCharFormat FirstBlockChar;
        QTextDocumentFragment Content;
    };
    QVector<TCellCopy> Cells;
};

TRowCopy copyRow(const QTextTable &Table, int Row)
{
    TRowCopy copy;
    for (int c = 0; c < Table.columns(); ++c) {
        const QTextTableCell cell = Table.cellAt(Row, c);
        if (!isMainCell(cell, Row, c))
            continue;
        QTextCursor sel = cell.firstCursorPosition();
        sel.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        const QTextBlock first = cell.firstCursorPosition().block();
        copy.Cells.append({c, cell.columnSpan(), cell.format(), first.blockFormat(), first.charFormat(),
                           sel.selection()});
    }
    return copy;
}

void pasteRow(QTextTable &Table, int Row, const TRowCopy &Copy)
{
    // The row's own merges are undone first, so that the source row's spans can be laid out
    // whatever stood here: a row merged over columns 0 and 1 can receive one merged over 1 and 2.
    for (int c = 0; c < Table.columns(); ++c) {
        const QTextTableCell cell = Table.cellAt(Row, c);
        if (isMainCell(cell, Row, c) && cell.columnSpan() > 1)
            Table.splitCell(Row, c, 1, 1);
    }
    for (const TRowCopy::TCellCopy &source : Copy.Cells) {
        if (source.ColumnSpan > 1)
            Table.mergeCells(Row, source.Column, 1, source.ColumnSpan);
        // Fetched after the merge, so that format and content go to the merged cell. Merging joins
        // the contents of its cells, which is why the old text is removed as a whole afterwards.
        QTextTableCell target = Table.cellAt(Row, source.Column);
        target.setFormat(source.Format);
        QTextCursor c = target.firstCursorPosition();
        c.setPosition(target.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        c.removeSelectedText();
        c.insertFragment(source.Content);
        // The fragment's first paragraph joins the cell's empty one without its own formats.
        QTextCursor head = Table.cellAt(Row, source.Column).firstCursorPosition();
        head.setBlockFormat(source.FirstBlock);
        head.setBlockCharFormat(source.FirstBlockChar);
    }
}

} // namespace

int CompareSortKeysNumAsc(const TCellSortInfo &A, const TCellSortInfo &B)
{
    return compareNumbers(A, B);
}

int CompareSortKeysNumDesc(const TCellSortInfo &A, const TCellSortInfo &B)
{
    // Negating leaves equal keys at 0, so with the stable sort they keep their old order in
    // descending sorts too.
    return -compareNumbers(A, B);
}

int CompareSortKeysTextAsc(const TCellSortInfo &A, const TCellSortInfo &B)
{
    return compareText(A, B, Qt::CaseInsensitive);
}

int CompareSortKeysTextAscCase(const TCellSortInfo &A, const TCellSortInfo &B)
{
    return compareText(A, B, Qt::CaseSensitive);
}

int CompareSortKeysTextDesc(const TCellSortInfo &A, const TCellSortInfo &B)
{
    return -compareText(A, B, Qt::CaseInsensitive);
}

int CompareSortKeysTextDescCase(const TCellSortInfo &A, const TCellSortInfo &B)
{
    return -compareText(A, B, Qt::CaseSensitive);
}

void SortRowRange(const QTextCursor &Cursor, const QTextTable &Table, bool SkipFirstRow, bool KeepHeadingRows,
                  int &FirstRow, int &LastRow)
{
    int r0 = 0, nr = 0, c0 = 0, nc = 0;
    // A selection within one row counts as none. With r0 = 2 and nr = 3 the range is rows 2 to 4,
    // both included.
    if (Cursor.currentTable() == &Table && GetCellSelection(Cursor, r0, nr, c0, nc) && nr > 1) {
        FirstRow = r0;
        LastRow = r0 + nr - 1;
    } else {
        FirstRow = 0;
        LastRow = Table.rows() - 1;
    }
    if (SkipFirstRow)
        ++FirstRow;
    // The larger start wins, the two are not added: for a whole table with two heading rows and
    // SkipFirstRow the range starts at row 2. The start may pass LastRow, which BuildSortedTable
    // answers with an empty order.
    if (!KeepHeadingRows)
        FirstRow = std::max(FirstRow, Table.format().headerRowCount());
}

bool TableRowsSortable(const QTextTable &Table, int FirstRow, int LastRow)
{
    if (LastRow < 0)
        LastRow = Table.rows() - 1;
    for (int r = std::max(FirstRow, 0); r <= LastRow && r < Table.rows(); ++r)
        for (int c = 0; c < Table.columns(); ++c) {
            const QTextTableCell cell = Table.cellAt(r, c);
            if (isMainCell(cell, r, c) && cell.rowSpan() > 1)
                return false;
        }
    // The loop above meets a cell only where it starts, so one that starts higher up and reaches
    // into FirstRow has to be looked for separately.
    if (FirstRow > 0 && FirstRow < Table.rows())
        for (int c = 0; c < Table.columns(); ++c)
            if (Table.cellAt(FirstRow, c).row() < FirstRow)
                return false;
    return true;
}

QString CellPlainText(const QTextTable &Table, int Row, int Column)
{
    const QTextTableCell cell = Table.cellAt(Row, Column);
    // A place covered by a merged cell gives an empty key.
    if (!isMainCell(cell, Row, Column))
        return {};
    QStringList paragraphs;
    for (QTextBlock b = cell.firstCursorPosition().block();
         b.isValid() && b.position() <= cell.lastCursorPosition().position(); b = b.next())
        paragraphs << b.text();
    return paragraphs.join(QStringLiteral("\r\n"));
}

QVector<int> BuildSortedTable(const QTextTable &Table, int Column, bool Ascending, bool IgnoreCase, int DataType,
                              int FirstRow, int LastRow)
{
    if (LastRow < 0)
        LastRow = Table.rows() - 1;
    // The span check starts at row 0, not at FirstRow, so a row span above the range refuses the
    // sort as well.
    if (Column < 0 || Column >= Table.columns() || FirstRow < 0 || FirstRow >= LastRow ||
        LastRow >= Table.rows() || !TableRowsSortable(Table, 0, LastRow))
        return {};
    QVector<TCellSortInfo> entries;
    for (int r = FirstRow; r <= LastRow; ++r)
        entries.append({r, CellPlainText(Table, r, Column)});
    int (*compare)(const TCellSortInfo &, const TCellSortInfo &) = nullptr;
    if (DataType == tstNumbers)
        compare = Ascending ? CompareSortKeysNumAsc : CompareSortKeysNumDesc;
    else if (DataType == tstText)
        compare = Ascending ? (IgnoreCase ? CompareSortKeysTextAsc : CompareSortKeysTextAscCase)
                            : (IgnoreCase ? CompareSortKeysTextDesc : CompareSortKeysTextDescCase);
    if (compare)
        std::stable_sort(entries.begin(), entries.end(),
                         [compare](const TCellSortInfo &a, const TCellSortInfo &b) { return compare(a, b) < 0; });
    QVector<int> order;
    for (const TCellSortInfo &e : entries)
        order.append(e.Row);
    return order;
}

bool SortTableAtCaret(QTextCursor &Cursor, QTextTable &Table, int Column, bool Ascending, bool IgnoreCase,
                      bool Heading, int DataType)
{
    int first = 0, last = 0;
    SortRowRange(Cursor, Table, Heading, false, first, last);
    const QVector<int> order = BuildSortedTable(Table, Column, Ascending, IgnoreCase, DataType, first, last);
    if (order.isEmpty())
        return false;
    // Every row is copied before the first paste, because a paste destroys a row that a later
    // place may need. For rows 1 to 3 with the keys b, c, a the ascending order is 3, 1, 2, so row
    // 1 receives rows[3 - 1], the copy of old row 3.
    QVector<TRowCopy> rows;
    for (int r = first; r <= last; ++r)
        rows.append(copyRow(Table, r));
    QTextCursor edit(Cursor);
    TRVUndoGroup group(edit);
    for (int k = 0; k < order.size(); ++k)
        if (order[k] != first + k)
            pasteRow(Table, first + k, rows[order[k] - first]);
    return true;
}
