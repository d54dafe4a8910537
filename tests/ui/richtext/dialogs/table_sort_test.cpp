/*
 * Tests table sorting from its parts up to the whole operation: the key comparisons, the choice of
 * rows, the computed row order, and SortTableAtCaret, which changes the document. TableDoc builds
 * a small table from texts, hands out carets and cell selections for it, and reads columns back
 * for comparison. The tests on whole tables also check that a sort is a single undo step, that a
 * refused one leaves no trace, and that cells move with their spans, formats and paragraphs.
 */
#include "ui/richtext/dialogs/table_sort.h"

#include "ui/richtext/document/rv_document.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <gtest/gtest.h>

namespace {

// A document holding one table whose rows are the given cell texts ("" leaves a cell empty).
struct TableDoc
{
    // The first row sets the number of columns, so Rows must not be empty and no later row may be
    // longer.
    explicit TableDoc(const QList<QStringList> &Rows)
    {
        QTextCursor c(doc.Document());
        table = c.insertTable(Rows.size(), Rows.first().size());
        for (int r = 0; r < Rows.size(); ++r)
            for (int col = 0; col < Rows[r].size(); ++col) {
                QTextCursor cell = table->cellAt(r, col).firstCursorPosition();
                cell.insertText(Rows[r][col]);
            }
        // Building the table must not count as undoable, or isUndoAvailable could not tell whether
        // a sort changed the document.
        doc.Document()->clearUndoRedoStacks();
    }
    QStringList column(int Col) const
    {
        QStringList out;
        for (int r = 0; r < table->rows(); ++r)
            out << CellPlainText(*table, r, Col);
        return out;
    }
    QTextCursor caretIn(int Row, int Col) const { return table->cellAt(Row, Col).firstCursorPosition(); }
    // A cell selection from (R0, C0) to (R1, C1).
    QTextCursor cells(int R0, int C0, int R1, int C1) const
    {
        QTextCursor c = caretIn(R0, C0);
        // Anchor and caret in different cells make Qt treat the range as a selection of whole
        // cells, not of text.
        c.setPosition(table->cellAt(R1, C1).firstPosition(), QTextCursor::KeepAnchor);
        return c;
    }
    TRVDocument doc;
    // Belongs to the document, which deletes it; the struct just keeps the pointer.
    QTextTable *table = nullptr;
};

// The first member is the same in every key, so the text alone decides a comparison.
TCellSortInfo key(const char *Text)
{
    return {0, QString::fromUtf8(Text)};
}

} // namespace

TEST(TableSort, Comparisons)
{
    // The sign is the expected direction of the result: 1 when a sorts after b, -1 when before, 0
    // when equal. The Desc functions give the opposite sign for the same pair.
    const struct { int (*compare)(const TCellSortInfo &, const TCellSortInfo &); const char *a, *b; int sign; } cases[] = {
        {CompareSortKeysNumAsc, "10", "9", 1},
        {CompareSortKeysNumAsc, "abc", "-2", 1}, // abc counts as 0
        {CompareSortKeysNumAsc, "abc", "0", 0},
        {CompareSortKeysNumDesc, "10", "9", -1},
        {CompareSortKeysNumAsc, " 2.5 ", "2.5", 0},
        {CompareSortKeysTextAsc, "apple", "Banana", -1},
        {CompareSortKeysTextAsc, "ABC", "abc", 0},
        {CompareSortKeysTextDesc, "apple", "Banana", 1},
    };
    for (const auto &c : cases) {
        const int r = c.compare(key(c.a), key(c.b));
        // Reduces the result to -1, 0 or 1, since a comparison may return any positive or negative
        // number.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
    // Case-sensitive: the two cases differ, in opposite orders for the two directions.
    const int asc = CompareSortKeysTextAscCase(key("ABC"), key("abc"));
    EXPECT_NE(asc, 0);
    const int desc = CompareSortKeysTextDescCase(key("ABC"), key("abc"));
    // The right side is the negated sign of desc: asc = -1 and desc = 1 give -1 on both sides.
    EXPECT_EQ((asc > 0) - (asc < 0), (desc < 0) - (desc > 0));
    EXPECT_LT(CompareSortKeysTextAscCase(key("abc"), key("abd")), 0);
}

TEST(TableSort, RowRangesAndWhatSorts)
{
    TableDoc t({{"h", "x"}, {"3", "a"}, {"1", "b"}, {"2", "c"}, {"0", "d"}});
    QTextTableFormat f = t.table->format();
    // One header row: the fourth argument of SortRowRange decides whether the range starts at it
    // (true gives 0) or after it (false gives 1).
    f.setHeaderRowCount(1);
    t.table->setFormat(f);
    int first = -1, last = -1;
    SortRowRange(t.caretIn(2, 0), *t.table, false, true, first, last);
    EXPECT_EQ(std::pair(first, last), std::pair(0, 4)) << "a caret alone takes the whole table";
    SortRowRange(t.caretIn(2, 0), *t.table, false, false, first, last);
    EXPECT_EQ(first, 1) << "heading rows stay";
    SortRowRange(t.caretIn(2, 0), *t.table, true, false, first, last);
    EXPECT_EQ(first, 1) << "a skipped first row is the heading row here";
    SortRowRange(t.cells(2, 0, 3, 1), *t.table, false, true, first, last);
    EXPECT_EQ(std::pair(first, last), std::pair(2, 3)) << "selected rows";
    SortRowRange(t.cells(2, 0, 2, 1), *t.table, false, true, first, last);
    EXPECT_EQ(std::pair(first, last), std::pair(0, 4)) << "one selected row sorts the table";

    // An empty result means there is nothing to sort, which a range of one row (2 to 2) also is.
    EXPECT_TRUE(BuildSortedTable(*t.table, 0, true, true, tstNumbers, 2, 2).isEmpty()) << "one row";
    EXPECT_TRUE(BuildSortedTable(*t.table, 2, true, true, tstNumbers, 1, 4).isEmpty()) << "no such column";
    // The result lists old row numbers in their new order, and -1 as the last row means the
    // table's end. Rows 1 to 4 hold 3, 1, 2, 0, so ascending order takes row 4 first, then 2, 3
    // and 1.
    EXPECT_EQ(BuildSortedTable(*t.table, 0, true, true, tstNumbers, 1, -1), (QVector<int>{4, 2, 3, 1}));
    EXPECT_EQ(BuildSortedTable(*t.table, 0, true, true, 7, 1, -1), (QVector<int>{1, 2, 3, 4})) << "unknown type";
}

TEST(TableSort, NumbersDescendingWithAWordAmongThem)
{
    TableDoc t({{"-2", "first"}, {"abc", "second"}, {"10", "third"}});
    QTextCursor c = t.caretIn(0, 0);
    // "abc" counts as 0 and so lands between 10 and -2.
    ASSERT_TRUE(SortTableAtCaret(c, *t.table, 0, false, true, false, tstNumbers));
    EXPECT_EQ(t.column(0), (QStringList{"10", "abc", "-2"}));
    EXPECT_EQ(t.column(1), (QStringList{"third", "second", "first"})) << "whole rows move";
    // One undo step gives the old order back.
    t.doc.Document()->undo();
    EXPECT_EQ(t.column(0), (QStringList{"-2", "abc", "10"}));
    // TableDoc cleared the stack, so if one undo empties it, the whole sort was one step.
    EXPECT_FALSE(t.doc.Document()->isUndoAvailable());
}

TEST(TableSort, HeadingRowsAndTheHeadingOptionStayInPlace)
{
    TableDoc t({{"Name", "n"}, {"Sub", "s"}, {"b", "2"}, {"c", "3"}, {"a", "1"}});
    QTextTableFormat f = t.table->format();
    f.setHeaderRowCount(1);
    t.table->setFormat(f);
    QTextCursor c = t.caretIn(3, 0);
    // Two rows stay for different reasons: "Name" is the table's header row and "Sub" is kept by
    // the heading option. The rest, b, c and a, is sorted descending.
    ASSERT_TRUE(SortTableAtCaret(c, *t.table, 0, false, true, true, tstText));
    EXPECT_EQ(t.column(0), (QStringList{"Name", "Sub", "c", "b", "a"}));
}

TEST(TableSort, APartialRowSelectionSortsOnlyThoseRows)
{
    TableDoc t({{"d"}, {"c"}, {"b"}, {"a"}});
    // Rows 1 and 2 are selected, so "c" and "b" change places while "d" and "a" stay, although a
    // full sort would move them.
    QTextCursor c = t.cells(1, 0, 2, 0);
    ASSERT_TRUE(SortTableAtCaret(c, *t.table, 0, true, true, false, tstText));
    EXPECT_EQ(t.column(0), (QStringList{"d", "b", "c", "a"}));
}

TEST(TableSort, ARowSpanningCellRefusesTheSortAndChangesNothing)
{
    TableDoc t({{"b", "x"}, {"a", "y"}, {"c", "z"}});
    // Joins column 1 of rows 0 and 1 into one cell; such rows cannot be moved apart from each
    // other.
    t.table->mergeCells(0, 1, 2, 1);
    // The merge itself must not be left on the undo stack, since the last check expects it to be
    // empty.
    t.doc.Document()->clearUndoRedoStacks();
    EXPECT_FALSE(TableRowsSortable(*t.table, 0, -1));
    // Row 2 lies below the merged cell, so a range starting there can be sorted.
    EXPECT_TRUE(TableRowsSortable(*t.table, 2, -1));
    EXPECT_FALSE(TableRowsSortable(*t.table, 1, -1)) << "the merge reaches into the first row from above";
    const QString before = t.doc.Document()->toPlainText();
    QTextCursor c = t.caretIn(2, 0);
    EXPECT_FALSE(SortTableAtCaret(c, *t.table, 0, true, true, false, tstText));
    EXPECT_EQ(t.doc.Document()->toPlainText(), before);
    EXPECT_FALSE(t.doc.Document()->isUndoAvailable());
}

TEST(TableSort, CellsKeepTheirSpansFormatsAndParagraphs)
{
    TableDoc t({{"b", "", ""}, {"c", "wide", ""}, {"a", "x", "y"}});
    // Adds a paragraph style first, so that number 1 used below has an entry to refer to.
    t.doc.Style().ParaStyles.append(TParaInfo());
    // Makes "wide" span columns 1 and 2 of row 1. A span across columns stays within its row and
    // does not stop the sort.
    t.table->mergeCells(1, 1, 1, 2);
    // Two paragraphs in one cell, the second of paragraph style 1, the cell coloured.
    QTextCursor in = t.table->cellAt(0, 1).firstCursorPosition();
    in.insertText(QStringLiteral("one"));
    t.doc.InsertParagraph(in, 1);
    in.insertText(QStringLiteral("two"));
    QTextTableCell cell = t.table->cellAt(0, 1);
    QTextCharFormat cf = cell.format();
    cf.setBackground(Qt::yellow);
    cell.setFormat(cf);
    QTextCursor c = t.caretIn(0, 0);
    // The old rows 2, 0 and 1 become rows 0, 1 and 2, so the coloured cell is looked for in row 1
    // and the wide one in row 2.
    ASSERT_TRUE(SortTableAtCaret(c, *t.table, 0, true, true, false, tstText));
    EXPECT_EQ(t.column(0), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(t.table->cellAt(2, 1).columnSpan(), 2) << "the wide cell moved with its span";
    EXPECT_EQ(CellPlainText(*t.table, 2, 1), QStringLiteral("wide"));
    // The old wide row must not leave its span behind in the row that is now first.
    EXPECT_EQ(t.table->cellAt(0, 1).columnSpan(), 1);
    EXPECT_EQ(CellPlainText(*t.table, 0, 2), QStringLiteral("y"));
    const QTextTableCell moved = t.table->cellAt(1, 1);
    EXPECT_EQ(CellPlainText(*t.table, 1, 1), QStringLiteral("one\r\ntwo"));
    EXPECT_EQ(moved.format().background().color(), QColor(Qt::yellow));
    // The paragraph style number is stored in the block format, so it has to travel with the
    // second paragraph and not just with the text.
    const QTextBlock second = moved.firstCursorPosition().block().next();
    EXPECT_EQ(second.blockFormat().intProperty(rvpParaNo), 1);
}
