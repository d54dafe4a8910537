#pragma once

// The table commands of the note editor: a new table from the size palette or the insert dialog,
// rows and columns in and out, vertical alignment of cells, merge, split and sort, with the rules
// that decide when each is offered. Every command acts on the table that holds the caret and is
// one undo step. User-interface thread.

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QColor;
class QTextCursor;
class QTextTable;
class TRichEditFrame;

// The cell selection of the table at the cursor, counting the cell being edited as selected
// (with its spans); false when the cursor is not in a table.
bool TableCellSelection(const QTextCursor &Cursor, int &FirstRow, int &RowCount, int &FirstCol,
                        int &ColCount);
// Gives the cells of that range the background Color (none when invalid); a merged cell counts by
// its first row and column.
void SetCellsBackground(QTextTable &Table, int FirstRow, int RowCount, int FirstCol, int ColCount,
                        const QColor &Color);

// Inserts a Rows × Cols table with the look of new tables and puts the caret into its first cell.
// Mode/Value: the width as the insert dialog answers it; CellWidth above 0 gives every cell that
// fixed width instead (the palette's automatic size). One undo step.
QTextTable *InsertNewTable(QTextCursor &Cursor, int Rows, int Cols, int Mode, int Value, int CellWidth = 0);

// Palette cell (Column, Row) of the 8 × 9 grid: rows 0..6 insert a table of Row + 1 rows and
// Column + 1 columns, row 8 opens the insert dialog, row 7 does nothing.
void TableTPCellClick(TRichEditFrame &Frame, int Column, int Row);
void TableInsertExecute(TRichEditFrame &Frame);
// Code: 151 delete rows, 152 delete columns, 561 row above, 562 row below, 563 column left,
// 564 column right.
void TableModifyExecute(TRichEditFrame &Frame, int Code);
// Tab in a table: the caret goes to the next cell in reading order (Back: the previous one) with
// the cell's text selected. Tab in the last cell adds a row below it first (one undo step);
// Shift+Tab in the first cell stays there. False when the caret is in no table.
bool TableTabExecute(TRichEditFrame &Frame, bool Back);
// Code: 146 top, 147 centre, 148 bottom.
void TableVAlignExecute(TRichEditFrame &Frame, int Code);
void TableMergeCellsExecute(TRichEditFrame &Frame);
void TableSplitCellsExecute(TRichEditFrame &Frame);
void TableSortExecute(TRichEditFrame &Frame);

// Whether each command is offered for the cursor.
bool TableDelRowUpdate(const QTextCursor &Cursor);
bool TableDelColUpdate(const QTextCursor &Cursor);
bool TableMergeCellsUpdate(const QTextCursor &Cursor);
// Visible: the selection rectangle holds exactly one cell (a merged one included).
bool TableSplitCellsVisible(const QTextCursor &Cursor);
// The alignment code (146..148) all selected cells share, 0 when mixed or unset.
int SelectedCellsVAlign(const QTextCursor &Cursor);

// Splits the cell at (Row, Column) into Cols × Rows pieces, widening the cells beside it when it
// must grow, then drops rows and columns no cell starts in. No undo bracket of its own.
void SplitTableCell(QTextTable &Table, int Row, int Column, int Cols, int Rows);
// Removes rows and then columns in which no cell starts (left behind by merging).
void DeleteEmptyRowsAndColumns(QTextTable &Table);

// The sort dialog's column list: "n: first row text", cut at its first line break with "...".
QStringList FillSortColumnList(const QTextTable &Table);

// The size palette: hover shows the size, a click reports the cell.
class TTablePalette : public QWidget
{
public:
    explicit TTablePalette(QWidget *Parent = nullptr);
    static constexpr int ColCount = 8;
    static constexpr int RowCount = 9;
    int CellSize() const;
    QSize sizeHint() const override;
    // The hovered cell, (-1, -1) when none.
    void SetHover(int Column, int Row);
    int HoverColumn() const { return m_hc; }
    int HoverRow() const { return m_hr; }
    // Whether a size-grid cell shows highlighted, and what the caption row says.
    bool CellHighlighted(int Column, int Row) const;
    QString CaptionText() const;
    std::function<void(int Column, int Row)> OnCellClick;

protected:
    void paintEvent(QPaintEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void leaveEvent(QEvent *Event) override;

private:
    bool cellAt(const QPoint &Pos, int &Column, int &Row) const;
    int m_hc = -1;
    int m_hr = -1;
};

// Binds the table commands and the table palette button to a new frame.
void AttachTableCommands(TRichEditFrame &Frame);
