#include "ui/richtext/editor/table_commands.h"

#include "ui/richtext/editor/editor_services.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include "ui/richtext/dialogs/table_dialogs.h"
#include "ui/richtext/dialogs/table_sort.h"
#include "ui/richtext/dialogs/table_sort_dialog.h"
#include "ui/richtext/document/rv_document.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/language_form.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QTextTable>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <algorithm>
#include <memory>

namespace {

QTextTable *caretTable(TRichEditFrame &Frame, QTextCursor &Cursor)
{
    Cursor = Frame.ActiveEditor()->textCursor();
    return Cursor.currentTable();
}

// The cells of the selection rectangle that start inside it.
QList<QTextTableCell> cellsInRect(const QTextTable &Table, int R0, int NR, int C0, int NC)
{
    QList<QTextTableCell> cells;
    for (int r = R0; r < R0 + NR; ++r)
        for (int c = C0; c < C0 + NC; ++c) {
            const QTextTableCell cell = Table.cellAt(r, c);
            if (cell.isValid() && cell.row() == r && cell.column() == c)
                cells.append(cell);
        }
    return cells;
}

QList<QTextTableCell> selectedCells(const QTextCursor &Cursor)
{
    int r0 = 0, nr = 0, c0 = 0, nc = 0;
    if (!TableCellSelection(Cursor, r0, nr, c0, nc))
        return {};
    return cellsInRect(*Cursor.currentTable(), r0, nr, c0, nc);
}

int messageBox(QWidget *Owner, const QString &Text, const QString &Caption, unsigned Flags)
{
    const auto &ask = EditorFrameServices().MessageBox;
    return ask ? ask(Owner, Text, Caption, Flags) : ShowWindowMessageBox(Owner, Text, Caption, Flags);
}

// Grows the cells that end in column (Wider) or row Last, outside the band Skip0..Skip1 across,
// by Extra after columns or rows were inserted behind them.
void growCellsEndingAt(QTextTable &Table, int Last, int Extra, int Skip0, int Skip1, bool Wider)
{
    QSet<QPair<int, int>> done;
    const int across = Wider ? Table.rows() : Table.columns();
    for (int i = 0; i < across; ++i) {
        if (i >= Skip0 && i <= Skip1)
            continue;
        const QTextTableCell cell = Wider ? Table.cellAt(i, Last) : Table.cellAt(Last, i);
        const int end = Wider ? cell.column() + cell.columnSpan() - 1 : cell.row() + cell.rowSpan() - 1;
        if (!cell.isValid() || end != Last || done.contains({cell.row(), cell.column()}))
            continue;
        done.insert({cell.row(), cell.column()});
        Table.mergeCells(cell.row(), cell.column(), cell.rowSpan() + (Wider ? 0 : Extra),
                         cell.columnSpan() + (Wider ? Extra : 0));
    }
}

// Sizes of Count groups over Total units, the larger ones first.
QVector<int> groupSizes(int Total, int Count)
{
    QVector<int> sizes;
    for (int i = 0; i < Count; ++i)
        sizes.append(Total / Count + (i < Total % Count ? 1 : 0));
    return sizes;
}

// Rows (or columns) out of a table. The table's own removal leaves a broken grid when a cell spans
// into the removed band, so every cell that touches the band is first split into single cells,
// the band then holds plain cells only, and the cells that reached beyond it are merged again
// over what is left of them.
void removeBand(QTextTable &Table, int First, int Count, bool Rows)
{
    struct TSpan
    {
        int row, col, rows, cols;
    };
    QList<TSpan> spans;
    QSet<QPair<int, int>> seen;
    const int across = Rows ? Table.columns() : Table.rows();
    for (int i = First; i < First + Count; ++i)
        for (int j = 0; j < across; ++j) {
            const QTextTableCell cell = Rows ? Table.cellAt(i, j) : Table.cellAt(j, i);
            if (!cell.isValid() || seen.contains({cell.row(), cell.column()}))
                continue;
            seen.insert({cell.row(), cell.column()});
            if (cell.rowSpan() > 1 || cell.columnSpan() > 1)
                spans.append({cell.row(), cell.column(), cell.rowSpan(), cell.columnSpan()});
        }
    for (const TSpan &s : spans)
        Table.splitCell(s.row, s.col, 1, 1);
    if (Rows)
        Table.removeRows(First, Count);
    else
        Table.removeColumns(First, Count);
    for (const TSpan &s : spans) {
        const int start = Rows ? s.row : s.col;
        const int length = Rows ? s.rows : s.cols;
        const int before = std::max(0, std::min(First, start + length) - start);
        const int after = std::max(0, start + length - (First + Count));
        const int left = before + after;
        if (left == 0)
            continue;
        const int newStart = before > 0 ? start : First;
        if (Rows && (left > 1 || s.cols > 1))
            Table.mergeCells(newStart, s.col, left, s.cols);
        else if (!Rows && (left > 1 || s.rows > 1))
            Table.mergeCells(s.row, newStart, s.rows, left);
    }
}

} // namespace

void SetCellsBackground(QTextTable &Table, int FirstRow, int RowCount, int FirstCol, int ColCount,
                        const QColor &Color)
{
    for (int r = FirstRow; r < FirstRow + RowCount; ++r)
        for (int c = FirstCol; c < FirstCol + ColCount; ++c) {
            QTextTableCell cell = Table.cellAt(r, c);
            if (!cell.isValid() || cell.row() != r || cell.column() != c)
                continue;
            QTextCharFormat f = cell.format();
            if (Color.isValid())
                f.setBackground(Color);
            else
                f.clearBackground();
            cell.setFormat(f);
        }
}

bool TableCellSelection(const QTextCursor &Cursor, int &FirstRow, int &RowCount, int &FirstCol, int &ColCount)
{
    QTextTable *table = Cursor.currentTable();
    if (!table)
        return false;
    if (GetCellSelection(Cursor, FirstRow, RowCount, FirstCol, ColCount))
        return true;
    const QTextTableCell cell = table->cellAt(Cursor);
    if (!cell.isValid())
        return false;
    FirstRow = cell.row();
    RowCount = cell.rowSpan();
    FirstCol = cell.column();
    ColCount = cell.columnSpan();
    return true;
}

QTextTable *InsertNewTable(QTextCursor &Cursor, int Rows, int Cols, int Mode, int Value, int CellWidth)
{
    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderCollapse(true);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderBrush(QColor(Qt::gray));
    format.setCellSpacing(0);
    format.setCellPadding(2);
    format.setMargin(0);
    if (Mode == twmFitWindow)
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    else if (Mode == twmCustom && Value < 0)
        format.setWidth(QTextLength(QTextLength::PercentageLength, -Value));
    else if (Mode == twmCustom && Value > 0)
        CellWidth = Value / Cols;
    if (CellWidth > 0)
        format.setColumnWidthConstraints(
            QList<QTextLength>(Cols, QTextLength(QTextLength::FixedLength, CellWidth)));
    TRVUndoGroup group(Cursor);
    QTextTable *table = Cursor.insertTable(Rows, Cols, format);
    if (table)
        Cursor = table->cellAt(0, 0).firstCursorPosition();
    return table;
}

void TableTPCellClick(TRichEditFrame &Frame, int Column, int Row)
{
    if (Row == 8) {
        TableInsertExecute(Frame);
        return;
    }
    if (Row < 0 || Row > 6 || Column < 0 || Column >= TTablePalette::ColCount)
        return;
    TRVEditor *e = Frame.ActiveEditor();
    if (e->isReadOnly())
        return;
    int cellWidth = 0;
    const int mode = Settings::Notes.TableDefSizeMode;
    if (mode != twmFitWindow && mode != twmCustom) {
        const int w = e->viewport()->width() - 2 * int(e->document()->documentMargin());
        cellWidth = std::max(1, w / (Column + 1) - 20);
    }
    QTextCursor c = e->textCursor();
    if (InsertNewTable(c, Row + 1, Column + 1, mode, Settings::Notes.TableDefSizeValue, cellWidth))
        e->setTextCursor(c);
}

void TableInsertExecute(TRichEditFrame &Frame)
{
    TRVEditor *e = Frame.ActiveEditor();
    if (e->isReadOnly())
        return;
    int rows = Settings::Notes.TableDefRows, cols = Settings::Notes.TableDefCols;
    int mode = Settings::Notes.TableDefSizeMode, value = Settings::Notes.TableDefSizeValue;
    if (!AskRichTableParams(Frame.window(), LangText(550), LangText(551), rows, cols, mode, value))
        return;
    QTextCursor c = e->textCursor();
    if (InsertNewTable(c, rows, cols, mode, value))
        e->setTextCursor(c);
}

void TableModifyExecute(TRichEditFrame &Frame, int Code)
{
    QTextCursor cursor;
    QTextTable *table = caretTable(Frame, cursor);
    int r0 = 0, nr = 0, c0 = 0, nc = 0;
    if (!table || !TableCellSelection(cursor, r0, nr, c0, nc))
        return;
    TRVUndoGroup group(cursor);
    switch (Code) {
    case 151: // all rows gone: so is the table
        if (nr == table->rows())
            table->removeRows(0, nr);
        else
            removeBand(*table, r0, nr, true);
        break;
    case 152:
        if (nc == table->columns())
            table->removeColumns(0, nc);
        else
            removeBand(*table, c0, nc, false);
        break;
    case 561:
        table->insertRows(r0, 1);
        break;
    case 562:
        table->insertRows(r0 + nr, 1);
        break;
    case 563:
        table->insertColumns(c0, 1);
        break;
    case 564:
        table->insertColumns(c0 + nc, 1);
        break;
    default:
        break;
    }
}

bool TableTabExecute(TRichEditFrame &Frame, bool Back)
{
    QTextCursor cursor;
    QTextTable *table = caretTable(Frame, cursor);
    if (!table)
        return false;
    const auto cellIndex = [](const QList<QTextTableCell> &Cells, const QTextTableCell &Cell) {
        for (qsizetype i = 0; i < Cells.size(); ++i)
            if (Cells[i].row() == Cell.row() && Cells[i].column() == Cell.column())
                return int(i);
        return -1;
    };
    QList<QTextTableCell> cells = cellsInRect(*table, 0, table->rows(), 0, table->columns());
    const int at = cellIndex(cells, table->cellAt(cursor));
    if (at < 0)
        return false;
    int next = Back ? std::max(at - 1, 0) : at + 1;
    if (next >= int(cells.size())) {
        // Past the last cell the table grows by a row, as the row-below command adds it.
        cursor.clearSelection();
        Frame.ActiveEditor()->setTextCursor(cursor);
        TableModifyExecute(Frame, 562);
        // The new row's cells follow the last one in reading order.
        cells = cellsInRect(*table, 0, table->rows(), 0, table->columns());
        if (next >= int(cells.size()))
            return true;
    }
    const QTextTableCell target = cells[next];
    cursor.setPosition(target.firstCursorPosition().position());
    cursor.setPosition(target.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    Frame.ActiveEditor()->setTextCursor(cursor);
    Frame.ActiveEditor()->ensureCursorVisible();
    return true;
}

int SelectedCellsVAlign(const QTextCursor &Cursor)
{
    const QList<QTextTableCell> cells = selectedCells(Cursor);
    int code = 0;
    for (const QTextTableCell &cell : cells) {
        const QTextCharFormat f = cell.format();
        if (!f.hasProperty(QTextFormat::TextVerticalAlignment))
            return 0;
        int c = 0;
        switch (f.verticalAlignment()) {
        case QTextCharFormat::AlignTop:
            c = 146;
            break;
        case QTextCharFormat::AlignMiddle:
            c = 147;
            break;
        case QTextCharFormat::AlignBottom:
            c = 148;
            break;
        default:
            return 0;
        }
        if (code && c != code)
            return 0;
        code = c;
    }
    return code;
}

void TableVAlignExecute(TRichEditFrame &Frame, int Code)
{
    QTextCursor cursor;
    if (!caretTable(Frame, cursor))
        return;
    const QTextCharFormat::VerticalAlignment align = Code == 146   ? QTextCharFormat::AlignTop
                                                     : Code == 147 ? QTextCharFormat::AlignMiddle
                                                                   : QTextCharFormat::AlignBottom;
    TRVUndoGroup group(cursor);
    for (QTextTableCell cell : selectedCells(cursor)) {
        QTextCharFormat f = cell.format();
        f.setVerticalAlignment(align);
        cell.setFormat(f);
    }
}

void DeleteEmptyRowsAndColumns(QTextTable &Table)
{
    const auto startsIn = [&Table](int r, int c, bool row) {
        const QTextTableCell cell = Table.cellAt(r, c);
        return row ? cell.row() == r : cell.column() == c;
    };
    for (int r = Table.rows() - 1; r >= 0 && Table.rows() > 1; --r) {
        bool empty = true;
        for (int c = 0; c < Table.columns() && empty; ++c)
            empty = !startsIn(r, c, true);
        if (empty)
            removeBand(Table, r, 1, true);
    }
    for (int c = Table.columns() - 1; c >= 0 && Table.columns() > 1; --c) {
        bool empty = true;
        for (int r = 0; r < Table.rows() && empty; ++r)
            empty = !startsIn(r, c, false);
        if (empty)
            removeBand(Table, c, 1, false);
    }
}

bool TableDelRowUpdate(const QTextCursor &Cursor)
{
    int r0 = 0, nr = 0, c0 = 0, nc = 0;
    return TableCellSelection(Cursor, r0, nr, c0, nc) && c0 == 0 && nc == Cursor.currentTable()->columns();
}

bool TableDelColUpdate(const QTextCursor &Cursor)
{
    int r0 = 0, nr = 0, c0 = 0, nc = 0;
    return TableCellSelection(Cursor, r0, nr, c0, nc) && r0 == 0 && nr == Cursor.currentTable()->rows();
}

bool TableMergeCellsUpdate(const QTextCursor &Cursor)
{
    int r0 = 0, nr = 0, c0 = 0, nc = 0;
    return GetCellSelection(Cursor, r0, nr, c0, nc) && (nr > 1 || nc > 1) &&
           cellsInRect(*Cursor.currentTable(), r0, nr, c0, nc).size() > 1;
}

bool TableSplitCellsVisible(const QTextCursor &Cursor)
{
    int r0 = 0, nr = 0, c0 = 0, nc = 0;
    return TableCellSelection(Cursor, r0, nr, c0, nc) &&
           cellsInRect(*Cursor.currentTable(), r0, nr, c0, nc).size() == 1;
}

void TableMergeCellsExecute(TRichEditFrame &Frame)
{
    QTextCursor cursor;
    QTextTable *table = caretTable(Frame, cursor);
    int r0 = 0, nr = 0, c0 = 0, nc = 0;
    if (!table || !GetCellSelection(cursor, r0, nr, c0, nc))
        return;
    {
        TRVUndoGroup group(cursor);
        table->mergeCells(r0, c0, nr, nc);
        DeleteEmptyRowsAndColumns(*table);
    }
    const QTextTableCell merged = table->cellAt(r0, c0);
    QTextCursor c = merged.firstCursorPosition();
    c.setPosition(merged.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    Frame.ActiveEditor()->setTextCursor(c);
}

void SplitTableCell(QTextTable &Table, int Row, int Column, int Cols, int Rows)
{
    const QTextTableCell cell = Table.cellAt(Row, Column);
    if (!cell.isValid())
        return;
    const int r = cell.row(), c = cell.column();
    const int rs = cell.rowSpan(), cs = cell.columnSpan();
    // Columns first: W pieces of one column each, then grouped into Cols.
    QVector<QPair<int, int>> pieces{{c, cs}}; // start column, width
    int width = cs;
    if (Cols > 1) {
        if (Cols > cs) {
            const int extra = Cols - cs;
            Table.insertColumns(c + cs, extra);
            growCellsEndingAt(Table, c + cs - 1, extra, r, r + rs - 1, true);
        }
        width = std::max(Cols, cs);
        Table.splitCell(r, c, rs, 1);
        if (rs > 1)
            for (int col = c + 1; col < c + width; ++col)
                Table.mergeCells(r, col, rs, 1);
        pieces.clear();
        int start = c;
        for (int w : groupSizes(width, Cols)) {
            if (w > 1)
                Table.mergeCells(r, start, rs, w);
            pieces.append({start, w});
            start += w;
        }
    }
    if (Rows > 1) {
        if (Rows > rs) {
            const int extra = Rows - rs;
            Table.insertRows(r + rs, extra);
            growCellsEndingAt(Table, r + rs - 1, extra, c, c + width - 1, false);
            for (int row = r + rs; row < r + Rows; ++row)
                for (const auto &piece : pieces)
                    if (piece.second > 1)
                        Table.mergeCells(row, piece.first, 1, piece.second);
        }
        const int height = std::max(Rows, rs);
        for (const auto &piece : pieces) {
            Table.splitCell(r, piece.first, 1, piece.second);
            if (piece.second > 1)
                for (int row = r + 1; row < r + rs; ++row)
                    Table.mergeCells(row, piece.first, 1, piece.second);
            int start = r;
            for (int h : groupSizes(height, Rows)) {
                if (h > 1)
                    Table.mergeCells(start, piece.first, h, piece.second);
                start += h;
            }
        }
    }
    DeleteEmptyRowsAndColumns(Table);
}

void TableSplitCellsExecute(TRichEditFrame &Frame)
{
    QTextCursor cursor;
    QTextTable *table = caretTable(Frame, cursor);
    int r0 = 0, nr = 0, c0 = 0, nc = 0;
    if (!table || !TableCellSelection(cursor, r0, nr, c0, nc))
        return;
    const QList<QTextTableCell> cells = cellsInRect(*table, r0, nr, c0, nc);
    if (cells.size() != 1)
        return;
    const QTextTableCell split = cells.first();
    int cols = 2, rows = 2;
    if (!AskCellSplit(Frame.window(), split.rowSpan(), split.columnSpan(), cols, rows))
        return;
    TRVUndoGroup group(cursor);
    table->mergeCells(r0, c0, nr, nc);
    SplitTableCell(*table, r0, c0, cols, rows);
}

QStringList FillSortColumnList(const QTextTable &Table)
{
    QStringList lines;
    for (int c = 0; c < Table.columns(); ++c) {
        QString text = CellPlainText(Table, 0, c);
        const int lineBreak = text.indexOf(QStringLiteral("\r\n"));
        if (lineBreak >= 0)
            text = text.left(lineBreak) + QStringLiteral("...");
        lines << (text.isEmpty() ? QString::number(c + 1)
                                 : QString::number(c + 1) + QStringLiteral(": ") + text);
    }
    return lines;
}

void TableSortExecute(TRichEditFrame &Frame)
{
    QTextCursor cursor;
    QTextTable *table = caretTable(Frame, cursor);
    if (!table)
        return;
    int first = 0, last = 0;
    SortRowRange(cursor, *table, false, true, first, last);
    if (!TableRowsSortable(*table, first, last)) {
        messageBox(&Frame, LangText(3777), LangText(80), MB_OK | MB_ICONERROR);
        return;
    }
    TTableSortChoice choice;
    const QTextTableCell edited = table->cellAt(cursor);
    choice.Column = edited.isValid() ? edited.column() : 0;
    const int heading = table->format().headerRowCount();
    const bool locked = heading > first;
    if (!AskTableSort(Frame.window(), FillSortColumnList(*table), locked ? heading - 1 : first, last, locked,
                      choice))
        return;
    SortTableAtCaret(cursor, *table, choice.Column, choice.Ascending, !choice.CaseSensitive, choice.Heading,
                     choice.DataType);
}

TTablePalette::TTablePalette(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("TableTP"));
    setMouseTracking(true);
}

int TTablePalette::CellSize() const
{
    return ScaleToDPI(24);
}

QSize TTablePalette::sizeHint() const
{
    return {ColCount * CellSize(), RowCount * CellSize() + 2};
}

void TTablePalette::SetHover(int Column, int Row)
{
    if (Column == m_hc && Row == m_hr)
        return;
    m_hc = Column;
    m_hr = Row;
    update();
}

bool TTablePalette::CellHighlighted(int Column, int Row) const
{
    return m_hr >= 0 && m_hr <= 6 && Row <= 6 && Column <= m_hc && Row <= m_hr;
}

QString TTablePalette::CaptionText() const
{
    if (m_hr >= 0 && m_hr <= 6)
        return QStringLiteral("%1 x %2").arg(m_hc + 1).arg(m_hr + 1);
    if (m_hr == 7 || m_hr == 8)
        return LangText(11);
    return {};
}

bool TTablePalette::cellAt(const QPoint &Pos, int &Column, int &Row) const
{
    const int s = CellSize();
    if (Pos.x() < 0 || Pos.y() < 0 || Pos.x() >= ColCount * s || Pos.y() >= RowCount * s + 2)
        return false;
    Column = Pos.x() / s;
    Row = std::min(Pos.y() / s, RowCount - 1);
    return true;
}

void TTablePalette::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette &pal = palette();
    const int s = CellSize();
    p.fillRect(rect(), pal.color(QPalette::Base));
    for (int r = 0; r <= 6; ++r)
        for (int c = 0; c < ColCount; ++c) {
            const QRect cell = QRect(c * s, r * s, s, s).adjusted(1, 1, -2, -2);
            p.fillRect(cell,
                       CellHighlighted(c, r) ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
            p.setPen(QColor(Qt::lightGray));
            p.drawRect(cell);
        }
    const QRect caption(0, 7 * s, ColCount * s, s);
    if (m_hr == 7) {
        p.fillRect(caption, pal.color(QPalette::Highlight));
        p.setPen(pal.color(QPalette::HighlightedText));
    } else {
        p.setPen(pal.color(QPalette::WindowText));
    }
    p.drawText(caption, Qt::AlignCenter | Qt::TextSingleLine, CaptionText());
    const QRect insert(0, 8 * s, ColCount * s, s + 2);
    if (m_hr == 8) {
        p.fillRect(insert, pal.color(QPalette::Highlight));
        p.setPen(pal.color(QPalette::HighlightedText));
    } else {
        p.setPen(pal.color(QPalette::WindowText));
    }
    p.drawText(insert, Qt::AlignCenter | Qt::TextSingleLine, LangText(145));
    p.setPen(QColor(Qt::lightGray));
    p.drawLine(insert.left() + 1, insert.top(), insert.right() - 1, insert.top());
}

void TTablePalette::mouseMoveEvent(QMouseEvent *Event)
{
    int c = -1, r = -1;
    if (!cellAt(Event->position().toPoint(), c, r))
        c = r = -1;
    SetHover(c, r);
}

void TTablePalette::mouseReleaseEvent(QMouseEvent *Event)
{
    int c = -1, r = -1;
    if (Event->button() == Qt::LeftButton && cellAt(Event->position().toPoint(), c, r) && r != 7 &&
        OnCellClick)
        OnCellClick(c, r);
}

void TTablePalette::leaveEvent(QEvent *)
{
    SetHover(-1, -1);
}

void AttachTableCommands(TRichEditFrame &Frame)
{
    TRVEditor *e = Frame.ActiveEditor();
    TRichEditFrame *f = &Frame;
    const auto writable = [e] { return !e->isReadOnly(); };
    const auto inTable = [e] { return !e->isReadOnly() && e->textCursor().currentTable() != nullptr; };
    // Shown or hidden by the rule, enabled while shown.
    const auto shownWhen = [f](const char *name, std::function<bool()> rule) {
        return [f, name, rule] {
            const bool on = rule();
            f->Action(QLatin1String(name))->setVisible(on);
            return on;
        };
    };

    Frame.SetActionHandler(
        QStringLiteral("TableInsert"), [f] { TableInsertExecute(*f); }, writable);
    // Named pairs, not structured bindings: the lambdas capture them (clang 14 refuses bindings).
    for (const auto &command : {std::pair{"TableInsRow", 561}, std::pair{"TableInsRowBelow", 562},
                                std::pair{"TableInsCol", 563}, std::pair{"TableInsColRight", 564}}) {
        const char *name = command.first;
        const int code = command.second;
        Frame.SetActionHandler(
            QLatin1String(name), [f, code] { TableModifyExecute(*f, code); }, shownWhen(name, inTable));
    }
    Frame.SetActionHandler(
        QStringLiteral("TableDelRow"), [f] { TableModifyExecute(*f, 151); },
        shownWhen("TableDelRow", [e, inTable] { return inTable() && TableDelRowUpdate(e->textCursor()); }));
    Frame.SetActionHandler(
        QStringLiteral("TableDelCol"), [f] { TableModifyExecute(*f, 152); },
        shownWhen("TableDelCol", [e, inTable] { return inTable() && TableDelColUpdate(e->textCursor()); }));
    for (const auto &command : {std::pair{"TableAlignTop", 146}, std::pair{"TableAlignCenter", 147},
                                std::pair{"TableAlignBottom", 148}}) {
        const char *name = command.first;
        const int code = command.second;
        Frame.Action(QLatin1String(name))->setCheckable(true);
        Frame.SetActionHandler(
            QLatin1String(name), [f, code] { TableVAlignExecute(*f, code); },
            [f, e, inTable, name, code] {
                const bool on = inTable();
                f->Action(QLatin1String(name))
                    ->setChecked(on && SelectedCellsVAlign(e->textCursor()) == code);
                return on;
            });
    }
    Frame.SetActionHandler(
        QStringLiteral("TableMergeCells"), [f] { TableMergeCellsExecute(*f); },
        shownWhen("TableMergeCells",
                  [e, inTable] { return inTable() && TableMergeCellsUpdate(e->textCursor()); }));
    Frame.SetActionHandler(
        QStringLiteral("TableSplitCells"), [f] { TableSplitCellsExecute(*f); },
        shownWhen("TableSplitCells",
                  [e, inTable] { return inTable() && TableSplitCellsVisible(e->textCursor()); }));
    Frame.SetActionHandler(
        QStringLiteral("TableSort"), [f] { TableSortExecute(*f); }, shownWhen("TableSort", inTable));

    auto *button = new QToolButton(Frame.TBXToolbar1);
    button->setObjectName(QStringLiteral("TableSMI"));
    SetTag(button, -145);
    button->setPopupMode(QToolButton::InstantPopup);
    // Owned by the frame: the overflow layout hides the button (which disables it and its
    // children) while the menu is still reached through the overflow submenu.
    auto *menu = new QMenu(&Frame);
    menu->setObjectName(QStringLiteral("TableSM"));
    auto *paletteAction = new QWidgetAction(menu);
    auto *palette = new TTablePalette(menu);
    palette->OnCellClick = [f, menu](int c, int r) {
        menu->close();
        TableTPCellClick(*f, c, r);
        f->UpdateActions();
    };
    paletteAction->setDefaultWidget(palette);
    menu->addAction(paletteAction);
    menu->addSeparator();
    for (const char *name :
         {"TableInsRow", "TableInsRowBelow", "TableInsCol", "TableInsColRight", "TableDelRow", "TableDelCol"})
        menu->addAction(Frame.Action(QLatin1String(name)));
    menu->addSeparator();
    for (const char *name : {"TableAlignTop", "TableAlignCenter", "TableAlignBottom"})
        menu->addAction(Frame.Action(QLatin1String(name)));
    menu->addSeparator();
    for (const char *name : {"TableMergeCells", "TableSplitCells", "TableSort"})
        menu->addAction(Frame.Action(QLatin1String(name)));
    QObject::connect(menu, &QMenu::aboutToShow, f, [f, palette] {
        palette->SetHover(-1, -1);
        f->UpdateActions();
    });
    button->setMenu(menu);
    button->setText(QStringLiteral("▦"));
    Frame.TBXToolbar1->addWidget(button);
}
