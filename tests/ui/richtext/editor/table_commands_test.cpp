/*
 * Drives the table commands of the note editor much as a user would and checks the QTextTable that
 * results. The fixture loads a one-paragraph note and puts the caret at its end; a test then makes
 * a table there, places the caret or a cell selection and runs an action, a mouse click or a key
 * press. Dialogs are answered by a function stored in RichDialogShowHook, which has to be set
 * before the action is triggered. Results are read from the table, from the action states after
 * UpdateActions and from HTML snapshots, which show whether a change forms a single undo step.
 */
#include "editor_fixture.h"

#include "ui/richtext/editor/table_commands.h"

#include "ui/richtext/dialogs/dialog_show.h"
#include "ui/richtext/dialogs/table_dialogs.h"
#include "ui/richtext/dialogs/table_sort_dialog.h"
#include "tests/common/screenshot.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextTable>
#include <QToolBar>
#include <QToolButton>

namespace {

// Adds known table defaults, a note to work in and helpers that address cells by zero-based row
// and column.
class TableCommandsTest : public EditorFrameTest
{
protected:
    void SetUp() override
    {
        EditorFrameTest::SetUp();
        // The insert dialog test relies on these defaults: it finds 3 in the row box and leaves
        // the column box alone, so its tables get 3 columns.
        Settings::Notes.TableDefCols = 3;
        Settings::Notes.TableDefRows = 3;
        Settings::Notes.TableDefSizeMode = 0;
        Settings::Notes.TableDefSizeValue = -100;
        frame->LoadNote(loaded(makeNote(QStringLiteral("Tables"), {QStringLiteral("Before")})));
        QTextCursor c = editor()->textCursor();
        c.movePosition(QTextCursor::End);
        editor()->setTextCursor(c);
    }
    void TearDown() override
    {
        // Many hooks capture locals of their test by reference, so the stored function is dropped
        // before a later dialog could call it with dead references.
        RichDialogShowHook() = {};
        EditorFrameTest::TearDown();
    }
    TRVEditor *editor() { return frame->ActiveEditor(); }
    QTextTable *table() { return editor()->textCursor().currentTable(); }
    // Searches the document's items and not the caret, so it can also tell that no table is left:
    // the result is then null. With several tables it returns the first.
    QTextTable *onlyTable()
    {
        for (const TRVItem &item : frame->Document().Items())
            if (item.Kind == rvikTable)
                return item.Table;
        return nullptr;
    }
    // A table of Rows × Cols filled with "r,c", the caret in (0, 0).
    QTextTable *makeTable(int Rows, int Cols)
    {
        QTextCursor c = editor()->textCursor();
        QTextTable *t = InsertNewTable(c, Rows, Cols, twmAutosize, 0);
        // Each text records where its cell began. When "1,1" is later found at (2, 1), the cell
        // has moved down by one row.
        for (int r = 0; r < Rows; ++r)
            for (int col = 0; col < Cols; ++col)
                t->cellAt(r, col).firstCursorPosition().insertText(QStringLiteral("%1,%2").arg(r).arg(col));
        editor()->setTextCursor(t->cellAt(0, 0).firstCursorPosition());
        return t;
    }
    void selectCells(QTextTable *T, int R0, int C0, int R1, int C1)
    {
        QTextCursor c = T->cellAt(R0, C0).firstCursorPosition();
        // Both ends lie at the start of their cells. With two different cells Qt treats the
        // selection as whole cells, covering the rectangle between them; with the same cell twice
        // anchor and position coincide and just a caret is left.
        c.setPosition(T->cellAt(R1, C1).firstPosition(), QTextCursor::KeepAnchor);
        editor()->setTextCursor(c);
    }
    bool offered(const char *Name)
    {
        // Without this refresh the states could still describe the caret's earlier place.
        frame->UpdateActions();
        QAction *a = frame->Action(QLatin1String(Name));
        return a->isVisible() && a->isEnabled();
    }
    void trigger(const char *Name)
    {
        // A failed ASSERT_TRUE leaves just this helper: the action is not run, but the calling
        // test goes on with its next line.
        ASSERT_TRUE(offered(Name)) << Name;
        frame->Action(QLatin1String(Name))->trigger();
    }
    QString cellText(QTextTable *T, int R, int C)
    {
        const QTextTableCell cell = T->cellAt(R, C);
        QTextCursor c = cell.firstCursorPosition();
        // selectedText gives a paragraph break as U+2029 and not as a newline, so a cell with
        // several paragraphs is best compared by its start.
        c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        return c.selectedText();
    }
    QString snapshot() { return frame->Document().Document()->toHtml(); }
    // One undo step gives Before back; the redo brings the change back.
    void expectOneUndoStep(const QString &Before)
    {
        // Before has to be taken right ahead of the command, since a further edit in between would
        // need a second undo. The document is left in its changed state, so a test can go on from
        // there.
        const QString after = snapshot();
        frame->Document().Document()->undo();
        EXPECT_EQ(snapshot(), Before);
        frame->Document().Document()->redo();
        EXPECT_EQ(snapshot(), after);
    }
    void hover(QWidget *W, QPoint Pos)
    {
        QMouseEvent move(QEvent::MouseMove, Pos, W->mapToGlobal(Pos), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(W, &move);
    }
};

} // namespace

TEST_F(TableCommandsTest, ThePaletteInsertsItsSizeWithFixedCellWidths)
{
    auto *button = frame->findChild<QToolButton *>(QStringLiteral("TableSMI"));
    ASSERT_NE(button, nullptr);
    auto *palette = button->menu()->findChild<TTablePalette *>();
    ASSERT_NE(palette, nullptr);
    palette->resize(palette->sizeHint());
    const int s = palette->CellSize();
    // Aims at the middle of a cell: with a cell size of 20 the point is (110, 70), which is column
    // 5 and row 3 counted from zero. The caption counts from one and names the columns first,
    // hence 6 x 4.
    hover(palette, QPoint(5 * s + s / 2, 3 * s + s / 2));
    EXPECT_EQ(palette->HoverColumn(), 5);
    EXPECT_EQ(palette->HoverRow(), 3);
    EXPECT_EQ(palette->CaptionText(), QStringLiteral("6 x 4"));
    EXPECT_TRUE(palette->CellHighlighted(0, 0));
    EXPECT_TRUE(palette->CellHighlighted(5, 3));
    EXPECT_FALSE(palette->CellHighlighted(6, 3));
    EXPECT_FALSE(palette->CellHighlighted(5, 4));
    qrvltest::saveScreenshot(palette, QStringLiteral("table_palette"));
    const QString before = snapshot();
    QTest::mouseClick(palette, Qt::LeftButton, {}, QPoint(5 * s + s / 2, 3 * s + s / 2));
    QTextTable *t = table();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rows(), 4);
    EXPECT_EQ(t->columns(), 6);
    const QTextTableCell at = t->cellAt(editor()->textCursor());
    EXPECT_EQ(std::pair(at.row(), at.column()), std::pair(0, 0));
    const QList<QTextLength> widths = t->format().columnWidthConstraints();
    ASSERT_EQ(widths.size(), 6);
    EXPECT_EQ(widths[0].type(), QTextLength::FixedLength);
    EXPECT_GT(widths[0].rawValue(), 0);
    // The caption row does nothing.
    const QString inserted = snapshot();
    // Two pixels below the seven rows of cells, 0 to 6, lies the caption.
    hover(palette, QPoint(s, 7 * s + 2));
    EXPECT_EQ(palette->CaptionText(), LangText(11));
    QTest::mouseClick(palette, Qt::LeftButton, {}, QPoint(s, 7 * s + 2));
    EXPECT_EQ(snapshot(), inserted);
    // A single undo reaches back past the caption click, so that click added no step and the table
    // came with its widths as one.
    expectOneUndoStep(before);
}

TEST_F(TableCommandsTest, TheDialogTableSizesItselfByTheAnsweredMode)
{
    // In the custom mode the sign of value picks the unit: -50 is 50 percent, 300 is 300 pixels.
    // Pixels are spread over the columns, so 300 over 3 columns gives fixed cells of 100, and the
    // table itself has no percentage width.
    const struct
    {
        int mode, value;
        bool fixedCells;
        int percent;
    } cases[] = {{twmAutosize, -100, false, 0},
                 {twmFitWindow, -100, false, 100},
                 {twmCustom, -50, false, 50},
                 {twmCustom, 300, true, 0}};
    for (const auto &c : cases) {
        RichDialogShowHook() = [&c](TParentModalForm &f) {
            auto &d = static_cast<TTableParamDialog &>(f);
            // Still 3 on each pass although the pass before answered 2, so an accepted answer does
            // not change the default.
            EXPECT_EQ(d.RowCountUD->value(), 3);
            d.RowCountUD->setValue(2);
            // Indexed by the mode, so the buttons must stand in the order of the twm values.
            QRadioButton *const modes[] = {d.TLAutosizeRB, d.TLFitWindowRB, d.TLCustomSizeRB};
            modes[c.mode]->setChecked(true);
            d.TLWidthUD->setValue(std::abs(c.value));
            d.TLWidthCB->setCurrentIndex(c.value > 0 ? 1 : 0);
            return int(QDialog::Accepted);
        };
        // The pass before left the caret inside its table. Moving to the end of the document puts
        // the next table after that one and not into a cell of it.
        QTextCursor end = editor()->textCursor();
        end.movePosition(QTextCursor::End);
        editor()->setTextCursor(end);
        trigger("TableInsert");
        QTextTable *t = table();
        ASSERT_NE(t, nullptr) << c.mode;
        EXPECT_EQ(t->rows(), 2);
        EXPECT_EQ(t->columns(), 3);
        const QTextTableFormat f = t->format();
        EXPECT_EQ(!f.columnWidthConstraints().isEmpty(), c.fixedCells) << c.mode << ' ' << c.value;
        if (c.fixedCells)
            EXPECT_EQ(f.columnWidthConstraints()[0].rawValue(), 100);
        EXPECT_EQ(f.width().type() == QTextLength::PercentageLength ? int(f.width().rawValue()) : 0,
                  c.percent);
    }
}

TEST_F(TableCommandsTest, RowsAndColumnsInAndOut)
{
    QTextTable *t = makeTable(3, 3);
    selectCells(t, 1, 1, 1, 1);
    editor()->setTextCursor(t->cellAt(1, 1).firstCursorPosition());
    trigger("TableInsRow");
    // The new row goes in above the caret's row, so the text "1,1" moves from row 1 to row 2.
    EXPECT_EQ(t->rows(), 4);
    EXPECT_EQ(cellText(t, 1, 1), QString());
    EXPECT_EQ(cellText(t, 2, 1), QStringLiteral("1,1"));
    trigger("TableInsColRight");
    EXPECT_EQ(t->columns(), 4);
    EXPECT_EQ(cellText(t, 2, 2), QString());
    EXPECT_EQ(cellText(t, 2, 3), QStringLiteral("1,2"));
    // Deleting rows is offered only for whole rows: hidden, not only disabled.
    EXPECT_FALSE(offered("TableDelRow"));
    EXPECT_FALSE(frame->Action(QStringLiteral("TableDelRow"))->isVisible());
    // The table is now 4 by 4, so columns 0 to 3 cover the whole of row 2. The other rows are
    // missing from the selection, so it does not count as whole columns.
    selectCells(t, 2, 0, 2, 3);
    EXPECT_TRUE(offered("TableDelRow"));
    EXPECT_FALSE(offered("TableDelCol"));
    const QString before = snapshot();
    trigger("TableDelRow");
    EXPECT_EQ(t->rows(), 3);
    EXPECT_EQ(cellText(t, 2, 0), QStringLiteral("2,0"));
    expectOneUndoStep(before);
    // Every row selected: the table goes.
    selectCells(t, 0, 0, 2, 3);
    trigger("TableDelRow");
    EXPECT_EQ(onlyTable(), nullptr);
    EXPECT_EQ(editorText(), QStringLiteral("Before"));
    frame->Action(QStringLiteral("Undo"))->trigger();
    ASSERT_NE(onlyTable(), nullptr);
    EXPECT_EQ(onlyTable()->rows(), 3);
    // Every column of a column selection: the table goes too.
    t = onlyTable();
    selectCells(t, 0, 1, 2, 1);
    EXPECT_TRUE(offered("TableDelCol"));
    trigger("TableDelCol");
    EXPECT_EQ(t->columns(), 3);
    // With all nine cells selected no column would remain, so the column command removes the table
    // just as the row command did above.
    selectCells(t, 0, 0, 2, 2);
    trigger("TableDelCol");
    EXPECT_EQ(onlyTable(), nullptr);
}

// Tab goes through the cells in reading order with the next cell's text selected, Shift+Tab back;
// Tab in the last cell adds a row (one undo step), Shift+Tab in the first stays. No tab is typed
// and the focus stays in the page.
TEST_F(TableCommandsTest, TabAndShiftTabMoveBetweenCellsAndTabInTheLastAddsARow)
{
    QTextTable *t = makeTable(2, 3);
    // The first row's last two cells as one, holding "0,1": it is passed as one cell.
    QTextCursor emptied = t->cellAt(0, 2).firstCursorPosition();
    emptied.setPosition(t->cellAt(0, 2).lastCursorPosition().position(), QTextCursor::KeepAnchor);
    emptied.removeSelectedText();
    // mergeCells takes the first cell and then the size: from (0, 1), one row high and two columns
    // wide.
    t->mergeCells(0, 1, 1, 2);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    editor()->setFocus();
    const QString before = snapshot();
    // Each step starts where the one before ended, beginning at (0, 0). From the merged cell Tab
    // goes to (1, 0), since (0, 2) is covered. The tenth step leaves the last cell (1, 2) and
    // raises the row count from 2 to 3; the step after it goes back without removing that row.
    const struct
    {
        Qt::Key Key;
        int Row, Column;
        const char *Selected;
        int Rows;
    } steps[] = {
        {Qt::Key_Tab, 0, 1, "0,1", 2},     {Qt::Key_Tab, 1, 0, "1,0", 2},
        {Qt::Key_Backtab, 0, 1, "0,1", 2}, {Qt::Key_Backtab, 0, 0, "0,0", 2},
        {Qt::Key_Backtab, 0, 0, "0,0", 2}, {Qt::Key_Tab, 0, 1, "0,1", 2},
        {Qt::Key_Tab, 1, 0, "1,0", 2},     {Qt::Key_Tab, 1, 1, "1,1", 2},
        {Qt::Key_Tab, 1, 2, "1,2", 2},     {Qt::Key_Tab, 2, 0, "", 3},
        {Qt::Key_Backtab, 1, 2, "1,2", 3},
    };
    int step = 0;
    for (const auto &s : steps) {
        SCOPED_TRACE(step++);
        QTest::keyClick(editor(), s.Key);
        const QTextCursor caret = editor()->textCursor();
        ASSERT_EQ(caret.currentTable(), t);
        const QTextTableCell cell = t->cellAt(caret);
        EXPECT_EQ(std::pair(cell.row(), cell.column()), std::pair(s.Row, s.Column));
        EXPECT_EQ(caret.selectedText(), QString::fromUtf8(s.Selected));
        EXPECT_EQ(t->rows(), s.Rows);
        EXPECT_TRUE(editor()->hasFocus());
    }
    EXPECT_FALSE(editor()->toPlainText().contains(u'\t'));
    EXPECT_EQ(t->columns(), 3);
    // Of all these key presses just the added row changed the document, so one undo returns to the
    // state before the first Tab.
    expectOneUndoStep(before);
}

TEST_F(TableCommandsTest, VerticalAlignmentOfTheSelectedCells)
{
    QTextTable *t = makeTable(2, 2);
    EXPECT_FALSE(frame->Action(QStringLiteral("TableAlignTop"))->isChecked());
    selectCells(t, 0, 0, 1, 0);
    trigger("TableAlignBottom");
    frame->UpdateActions();
    EXPECT_TRUE(frame->Action(QStringLiteral("TableAlignBottom"))->isChecked());
    EXPECT_FALSE(frame->Action(QStringLiteral("TableAlignTop"))->isChecked());
    EXPECT_EQ(t->cellAt(1, 0).format().verticalAlignment(), QTextCharFormat::AlignBottom);
    // The property must be absent and not merely set to a default, which shows that a cell outside
    // the selection was left alone.
    EXPECT_FALSE(t->cellAt(0, 1).format().hasProperty(QTextFormat::TextVerticalAlignment));
    // Mixed: nothing checked.
    selectCells(t, 0, 0, 0, 1);
    frame->UpdateActions();
    EXPECT_FALSE(frame->Action(QStringLiteral("TableAlignBottom"))->isChecked());
    // Outside a table the commands are off.
    QTextCursor c = editor()->textCursor();
    c.setPosition(0);
    editor()->setTextCursor(c);
    EXPECT_FALSE(offered("TableAlignTop"));
    EXPECT_FALSE(offered("TableInsRow"));
}

TEST_F(TableCommandsTest, MergeLeavesOneSelectedCellAndSplitIsOfferedForOneCell)
{
    QTextTable *t = makeTable(2, 2);
    selectCells(t, 0, 0, 1, 1);
    EXPECT_TRUE(offered("TableMergeCells"));
    EXPECT_FALSE(offered("TableSplitCells")) << "two cells";
    const QString before = snapshot();
    trigger("TableMergeCells");
    // No row or column keeps a cell of its own, so the grid shrinks to 1 by 1 and does not stay 2
    // by 2 under one spanning cell.
    EXPECT_EQ(t->rows(), 1);
    EXPECT_EQ(t->columns(), 1);
    EXPECT_TRUE(editor()->textCursor().hasSelection());
    EXPECT_TRUE(editor()->textCursor().selectedText().startsWith(QStringLiteral("0,0")));
    EXPECT_TRUE(offered("TableSplitCells"));
    EXPECT_FALSE(offered("TableMergeCells"));
    // Each of the four texts has one comma.
    EXPECT_EQ(cellText(t, 0, 0).count(QStringLiteral(",")), 4) << "every cell's text is kept";
    expectOneUndoStep(before);
}

TEST_F(TableCommandsTest, SplitMakesTheAskedPiecesInOneStep)
{
    // The first piece reuses the cell's own row and column, so the grid grows by one less than the
    // number of pieces: 3 columns with a cell split into 3 become 3 + 3 - 1 = 5.
    const struct
    {
        int cols, rows;
        int tableRows, tableCols;
    } cases[] = {{2, 2, 4, 4}, {3, 1, 3, 5}, {1, 3, 5, 3}};
    for (const auto &c : cases) {
        QTextCursor end = editor()->textCursor();
        end.movePosition(QTextCursor::End);
        editor()->setTextCursor(end);
        QTextTable *t = makeTable(3, 3);
        editor()->setTextCursor(t->cellAt(1, 1).firstCursorPosition());
        RichDialogShowHook() = [&c](TParentModalForm &f) {
            auto &d = static_cast<TTableSplitDialog &>(f);
            // A cell that spans nothing has no former cells to go back to.
            EXPECT_FALSE(d.OrigRB->isEnabled());
            d.ColCountUD->setValue(c.cols);
            d.RowCountUD->setValue(c.rows);
            return int(QDialog::Accepted);
        };
        const QString before = snapshot();
        trigger("TableSplitCells");
        EXPECT_EQ(t->rows(), c.tableRows) << c.cols << 'x' << c.rows;
        EXPECT_EQ(t->columns(), c.tableCols);
        // The cells beside the split one grew to keep the grid.
        EXPECT_EQ(t->cellAt(0, 1).columnSpan(), c.cols);
        EXPECT_EQ(t->cellAt(1, 0).rowSpan(), c.rows);
        EXPECT_EQ(cellText(t, 1, 1), QStringLiteral("1,1"));
        EXPECT_EQ(t->cellAt(1, 1).rowSpan(), 1);
        EXPECT_EQ(t->cellAt(1, 1).columnSpan(), 1);
        expectOneUndoStep(before);
    }
}

TEST_F(TableCommandsTest, SplittingAMergedCellBackIntoItsCells)
{
    QTextTable *t = makeTable(2, 3);
    // Merging straight through QTextTable keeps the 2 by 3 grid under the spanning cell, unlike
    // the merge command, which shrinks a fully merged table. That grid is what the dialog can
    // restore.
    t->mergeCells(0, 0, 2, 3);
    editor()->setTextCursor(t->cellAt(0, 0).firstCursorPosition());
    RichDialogShowHook() = [](TParentModalForm &f) {
        auto &d = static_cast<TTableSplitDialog &>(f);
        EXPECT_TRUE(d.OrigRB->isEnabled());
        d.OrigRB->setChecked(true);
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(offered("TableSplitCells"));
    trigger("TableSplitCells");
    EXPECT_EQ(t->rows(), 2);
    EXPECT_EQ(t->columns(), 3);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            // cellAt answers with the cell that covers a place. While the merge stands all six
            // places report (0, 0), so matching numbers prove that separate cells are back.
            EXPECT_EQ(t->cellAt(r, c).row(), r);
            EXPECT_EQ(t->cellAt(r, c).column(), c);
        }
}

TEST_F(TableCommandsTest, SortAsksAndSortsOrRefusesARowSpan)
{
    QTextTable *t = makeTable(3, 2);
    const char *names[] = {"pear", "Apple", "fig"};
    for (int r = 0; r < 3; ++r) {
        QTextCursor c = t->cellAt(r, 1).firstCursorPosition();
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        c.insertText(QLatin1String(names[r]));
    }
    // The newline starts a second paragraph in the cell. The dialog's entry for this column then
    // shows the first paragraph followed by dots.
    t->cellAt(0, 1).lastCursorPosition().insertText(QStringLiteral("\nsecond line"));
    editor()->setTextCursor(t->cellAt(1, 1).firstCursorPosition());
    RichDialogShowHook() = [](TParentModalForm &f) {
        auto &d = static_cast<TTableSortDialog &>(f);
        EXPECT_EQ(d.ColumnCB->itemText(0), QStringLiteral("1: 0,0"));
        EXPECT_EQ(d.ColumnCB->itemText(1), QStringLiteral("2: pear..."));
        EXPECT_EQ(d.ColumnCB->currentIndex(), 1) << "the caret's column";
        return int(QDialog::Accepted);
    };
    const QString unsorted = snapshot();
    trigger("TableSort");
    EXPECT_EQ(cellText(t, 0, 1), QStringLiteral("Apple"));
    EXPECT_EQ(cellText(t, 1, 1), QStringLiteral("fig"));
    EXPECT_TRUE(cellText(t, 2, 1).startsWith(QStringLiteral("pear")));
    // Column 0 was not the sort key, yet its text came along from row 1 with "Apple": whole rows
    // move.
    EXPECT_EQ(cellText(t, 0, 0), QStringLiteral("1,0"));
    expectOneUndoStep(unsorted);
    // A row-spanning cell: the message, no dialog, no change.
    t->mergeCells(0, 0, 2, 1);
    // The caret stands outside the merged cell, so the refusal cannot depend on the caret's own
    // cell.
    editor()->setTextCursor(t->cellAt(2, 1).firstCursorPosition());
    bool asked = false;
    RichDialogShowHook() = [&asked](TParentModalForm &) {
        asked = true;
        return int(QDialog::Accepted);
    };
    const QString before = editorText();
    trigger("TableSort");
    EXPECT_FALSE(asked);
    // Exactly one entry for the whole test, so the first sort raised no message.
    EXPECT_EQ(questions, QStringList{LangText(3777) + u'|' + LangText(80)});
    EXPECT_EQ(editorText(), before);
}

TEST_F(TableCommandsTest, TheTableMenuScreenshot)
{
    makeTable(2, 3);
    frame->UpdateActions();
    qrvltest::saveScreenshot(frame.get(), QStringLiteral("table_in_editor"));
    EXPECT_TRUE(offered("TableInsRow"));
}
