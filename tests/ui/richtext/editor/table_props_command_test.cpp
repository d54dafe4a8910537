/*
 * Checks the table properties command from the menu to the stored page, and the conversion between
 * TTableProps and QTextTableFormat on its own. The fixture starts with a 2 by 3 table and the
 * caret in cell (1, 1). A test sets RichDialogShowHook to read or change the dialog, runs the
 * command, and then inspects the table's format, the cell formats, the undo stack or the page
 * after saving and loading. The last tests need no editor: they run ApplyTableProps and TableProps
 * on bare formats. One further test covers how the number of tab rows is remembered.
 */
#include "editor_fixture.h"

#include "ui/richtext/editor/page_tabs.h"
#include "ui/richtext/editor/table_commands.h"
#include "ui/richtext/editor/table_props_command.h"

#include "ui/richtext/dialogs/dialog_show.h"
#include "ui/richtext/dialogs/table_dialogs.h"
#include "ui/richtext/dialogs/table_props_dialog.h"
#include "tests/common/screenshot.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QSpinBox>
#include <QToolButton>
#include <QAbstractTextDocumentLayout>
#include <QTextTable>

namespace {

// Provides a note with one table, and finds the command by its object name as the menus hold it.
class TablePropsCommandTest : public EditorFrameTest
{
protected:
    void SetUp() override
    {
        EditorFrameTest::SetUp();
        frame->LoadNote(loaded(makeNote(QStringLiteral("Tables"), {QStringLiteral("Before")})));
        QTextCursor c = editor()->textCursor();
        c.movePosition(QTextCursor::End);
        QTextTable *t = InsertNewTable(c, 2, 3, twmAutosize, 0);
        editor()->setTextCursor(t->cellAt(1, 1).firstCursorPosition());
    }
    void TearDown() override
    {
        RichDialogShowHook() = {};
        EditorFrameTest::TearDown();
    }
    TRVEditor *editor() { return frame->ActiveEditor(); }
    // Goes by the document and not by the caret, so it still finds the table after the caret has
    // left it or the page was loaded again. Null when the page has no table.
    QTextTable *table()
    {
        for (const TRVItem &item : frame->Document().Items())
            if (item.Kind == rvikTable)
                return item.Table;
        return nullptr;
    }
    QAction *command() { return frame->findChild<QAction *>(QStringLiteral("TablePropertMI")); }
    // What the user sees: the context menu about to open, then the command if it is shown.
    bool offered()
    {
        // Opening the menu is what brings the command up to date, so the signal is sent by hand
        // before the command is looked at.
        emit frame->EditPM->aboutToShow();
        return command() && command()->isVisible() && frame->EditPM->actions().contains(command());
    }
    QString snapshot() { return frame->Document().Document()->toHtml(); }
};

TEST_F(TablePropsCommandTest, TheDialogChangesTheTableAsOneUndoStep)
{
    const QString before = snapshot();
    // Filled inside the hook with what the dialog showed on opening, and checked after the command
    // has returned.
    TTableProps shown;
    RichDialogShowHook() = [&shown](TParentModalForm &f) {
        auto &d = static_cast<TTablePropsDialog &>(f);
        shown = d.Props();
        // The entries of the box stand in the order of the twk constants, so a constant serves as
        // index.
        d.WidthKindCB->setCurrentIndex(twkPercent);
        d.WidthUD->setValue(60);
        d.BorderUD->setValue(3);
        d.PaddingUD->setValue(5);
        d.SpacingUD->setValue(2);
        d.AlignCB->setCurrentIndex(taCenter);
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(offered());
    command()->trigger();
    // Filled from the table the caret is in (the look of new tables).
    EXPECT_EQ(shown.WidthKind, twkAuto);
    EXPECT_EQ(shown.Border, 1);
    EXPECT_EQ(shown.Padding, 2);
    EXPECT_EQ(shown.Spacing, 0);
    EXPECT_EQ(shown.Align, taLeft);

    const QTextTableFormat f = table()->format();
    EXPECT_EQ(f.width().type(), QTextLength::PercentageLength);
    EXPECT_EQ(f.width().rawValue(), 60);
    EXPECT_EQ(f.border(), 3);
    EXPECT_EQ(f.cellPadding(), 5);
    EXPECT_EQ(f.cellSpacing(), 2);
    EXPECT_EQ(f.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(f.borderBrush().color(), QColor(Qt::gray)) << "what the dialog does not show stays";
    EXPECT_EQ(table()->rows(), 2);
    EXPECT_EQ(table()->columns(), 3);

    const QString after = snapshot();
    // Without a real difference the undo and redo checks below would pass even if nothing had
    // happened.
    ASSERT_NE(after, before);
    frame->Document().Document()->undo();
    EXPECT_EQ(snapshot(), before);
    frame->Document().Document()->redo();
    EXPECT_EQ(snapshot(), after);
}

TEST_F(TablePropsCommandTest, TheChosenCellsTakeTheCellColourAndATableFromThePaletteItsWidth)
{
    // A palette table has columns fixed in pixels; asked for the full width it must take it.
    QTextTableFormat palette = table()->format();
    palette.setColumnWidthConstraints(QList<QTextLength>(3, QTextLength(QTextLength::FixedLength, 60)));
    table()->setFormat(palette);
    // Select the first two cells of the top row.
    QTextCursor c = table()->cellAt(0, 0).firstCursorPosition();
    // The selection reaches into a second cell, so Qt takes both cells as a whole although it ends
    // at the start of (0, 1).
    c.setPosition(table()->cellAt(0, 1).firstCursorPosition().position(), QTextCursor::KeepAnchor);
    editor()->setTextCursor(c);
    const QColor yellow(0xFF, 0xF0, 0x80);
    // Starts as a valid colour, so finding it invalid later proves that the hook ran and that the
    // dialog showed no colour.
    QColor shownCell(Qt::red);
    RichDialogShowHook() = [&](TParentModalForm &f) {
        auto &d = static_cast<TTablePropsDialog &>(f);
        shownCell = d.Props().CellColor;
        d.WidthKindCB->setCurrentIndex(twkPercent);
        d.WidthUD->setValue(100);
        d.SetColor(d.CellColorBtn, yellow);
        d.SetColor(d.BorderColorBtn, QColor(Qt::blue));
        return int(QDialog::Accepted);
    };
    // Taken after the column widths were fixed, so the undo below has to bring the pixel widths
    // back as well.
    const QString before = snapshot();
    command()->trigger();
    EXPECT_FALSE(shownCell.isValid()) << "cells without a colour show none";
    const auto cellColor = [this](int r, int k) {
        // A brush without a style still reports a colour, black by default, so "no colour" has to
        // be told from the style.
        const QBrush b = table()->cellAt(r, k).format().background();
        return b.style() == Qt::NoBrush ? QColor() : b.color();
    };
    EXPECT_EQ(cellColor(0, 0), yellow);
    EXPECT_EQ(cellColor(0, 1), yellow);
    EXPECT_FALSE(cellColor(0, 2).isValid());
    EXPECT_FALSE(cellColor(1, 0).isValid());
    EXPECT_EQ(table()->format().borderBrush().color(), QColor(Qt::blue));
    // The table now spans the editor's width: its columns are shares, not pixels.
    frame->resize(900, 500);
    // Lets the layout follow the new frame size before the table is measured.
    QApplication::processEvents();
    for (const QTextLength &col : table()->format().columnWidthConstraints())
        EXPECT_EQ(col.type(), QTextLength::PercentageLength);
    QAbstractTextDocumentLayout *layout = editor()->document()->documentLayout();
    const QRectF box = layout->frameBoundingRect(table());
    const QRectF page = layout->frameBoundingRect(editor()->document()->rootFrame());
    EXPECT_GT(box.width(), 0.9 * page.width()) << box.width() << " of " << page.width();
    // One undo step takes back colours and width together.
    frame->Document().Document()->undo();
    EXPECT_EQ(snapshot(), before);

    // The colour is shown for the caret's cell and "None" takes it away.
    frame->Document().Document()->redo();
    // Now there is just a caret and no selection, so clearing the colour must affect (0, 1) alone
    // and leave (0, 0) yellow.
    editor()->setTextCursor(table()->cellAt(0, 1).firstCursorPosition());
    RichDialogShowHook() = [&](TParentModalForm &f) {
        auto &d = static_cast<TTablePropsDialog &>(f);
        shownCell = d.Props().CellColor;
        d.SetColor(d.CellColorBtn, QColor());
        return int(QDialog::Accepted);
    };
    command()->trigger();
    EXPECT_EQ(shownCell, yellow);
    EXPECT_FALSE(cellColor(0, 1).isValid());
    EXPECT_EQ(cellColor(0, 0), yellow);
}

TEST_F(TablePropsCommandTest, TheTablesLookIsStoredWithThePage)
{
    // The id is kept because each pass below saves this page, releases it and loads it again.
    const qint64 id = makeNote(QStringLiteral("Stored"), {QStringLiteral("Before")});
    frame->LoadNote(loaded(id));
    QTextCursor c = editor()->textCursor();
    c.movePosition(QTextCursor::End);
    QTextTable *t = InsertNewTable(c, 2, 3, twmAutosize, 0);
    // Columns fixed in pixels, as the palette makes them.
    QTextTableFormat pf = t->format();
    // The widths add up to 200, so as shares of the whole they are 25, 35 and 40 percent.
    pf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 50), QTextLength(QTextLength::FixedLength, 70),
                                  QTextLength(QTextLength::FixedLength, 80)});
    t->setFormat(pf);
    editor()->setTextCursor(t->cellAt(0, 2).firstCursorPosition());
    const QColor cellColor(0xC0, 0xE0, 0xFF), borderColor(0x20, 0x40, 0x80);
    // The passes build on one another: the second gives the cell a colour, and the third has to
    // take it away again from the loaded page.
    const struct { TTableProps props; } cases[] = {
        {{twkAuto, 100, 2, 2, 0, taLeft, QColor(Qt::gray), QColor()}},
        {{twkPercent, 80, 3, 5, 2, taCenter, borderColor, cellColor}},
        {{twkPixels, 420, 0, 0, 0, taRight, borderColor, QColor()}},
    };
    for (const auto &k : cases) {
        RichDialogShowHook() = [&k](TParentModalForm &f) {
            static_cast<TTablePropsDialog &>(f).SetProps(k.props);
            return int(QDialog::Accepted);
        };
        command()->trigger();
        // A cell aligned to the middle keeps that too.
        QTextTableCell middle = table()->cellAt(1, 1);
        QTextCharFormat mf = middle.format();
        mf.setVerticalAlignment(QTextCharFormat::AlignMiddle);
        middle.setFormat(mf);
        // Copied before the page is released, since the table belongs to the loaded document and
        // must not be used after that.
        const QTextTableFormat wrote = table()->format();
        frame->SaveNote();
        frame->ReleaseNote();
        frame->LoadNote(loaded(id));
        ASSERT_NE(table(), nullptr);
        const QTextTableFormat read = table()->format();
        // The table's format knows nothing of cell colours, so that field is filled in by hand
        // from cell (0, 2), the one the caret was in.
        TTableProps back = TableProps(read);
        const QBrush cellBrush = table()->cellAt(0, 2).format().background();
        back.CellColor = cellBrush.style() == Qt::NoBrush ? QColor() : cellBrush.color();
        EXPECT_TRUE(back == k.props) << k.props.WidthKind << ' ' << back.Width << ' ' << back.Border << ' '
                                     << back.Padding << ' ' << back.Spacing << ' ' << back.Align;
        // Just the caret's cell was coloured, and storing the page must not spread the colour.
        EXPECT_EQ(table()->cellAt(0, 0).format().background().style(), Qt::NoBrush);
        EXPECT_EQ(table()->cellAt(1, 1).format().verticalAlignment(), QTextCharFormat::AlignMiddle);
        // Column widths come back (percentages to a fiftieth of a percent).
        const QList<QTextLength> cols = read.columnWidthConstraints(), was = wrote.columnWidthConstraints();
        ASSERT_EQ(cols.size(), was.size());
        for (qsizetype i = 0; i < cols.size(); ++i) {
            EXPECT_EQ(cols[i].type(), was[i].type()) << i;
            // The allowance of 0.02 covers rounding of percentages in the stored form.
            EXPECT_NEAR(cols[i].rawValue(), was[i].rawValue(), 0.02) << i;
        }
        // Loading replaced the document, so the caret has to go back into the coloured cell before
        // the next pass runs the command.
        editor()->setTextCursor(table()->cellAt(0, 2).firstCursorPosition());
    }
}

TEST_F(TablePropsCommandTest, CancelOrNoChangeLeavesTableAndUndoAlone)
{
    // Two ways to change nothing: a new border that is then cancelled, and an accepted dialog left
    // as it was.
    const struct { int result; bool change; } cases[] = {
        {QDialog::Rejected, true}, {QDialog::Accepted, false}};
    for (const auto &c : cases) {
        const QString before = snapshot();
        // An empty undo step would not show in the HTML, so the number of steps is compared too.
        const int steps = frame->Document().Document()->availableUndoSteps();
        RichDialogShowHook() = [&c](TParentModalForm &f) {
            auto &d = static_cast<TTablePropsDialog &>(f);
            if (c.change)
                d.BorderUD->setValue(7);
            return c.result;
        };
        TablePropertMIClick(*frame);
        EXPECT_EQ(snapshot(), before) << c.result;
        EXPECT_EQ(frame->Document().Document()->availableUndoSteps(), steps) << c.result;
    }
}

TEST_F(TablePropsCommandTest, OfferedOnlyInATableOfAWritablePage)
{
    // Counts opened dialogs. The calls below go straight to the command's function, past the
    // hidden menu entry, so the function has to refuse by itself.
    int asked = 0;
    RichDialogShowHook() = [&asked](TParentModalForm &) {
        ++asked;
        return int(QDialog::Rejected);
    };
    EXPECT_TRUE(offered());
    QMenu *tableMenu = frame->findChild<QMenu *>(QStringLiteral("TableSM"));
    ASSERT_NE(tableMenu, nullptr);
    EXPECT_TRUE(tableMenu->actions().contains(command()));

    editor()->setReadOnly(true);
    EXPECT_FALSE(offered());
    TablePropertMIClick(*frame);
    editor()->setReadOnly(false);

    QTextCursor outside = editor()->textCursor();
    // The start of the document lies in the paragraph before the table.
    outside.movePosition(QTextCursor::Start);
    editor()->setTextCursor(outside);
    EXPECT_FALSE(offered());
    TablePropertMIClick(*frame);
    EXPECT_EQ(asked, 0);
}

TEST_F(TablePropsCommandTest, TheDialogScreenshot)
{
    QTextTableFormat format = table()->format();
    // A fixed length on the table stands for the pixel kind, so the dialog should open with
    // "Pixels" and 420.
    format.setWidth(QTextLength(QTextLength::FixedLength, 420));
    table()->setFormat(format);
    // Built directly and without the hook, so the widgets can be examined while the dialog is
    // showing.
    TTablePropsDialog d(frame.get());
    d.SetProps(TableProps(table()->format()));
    d.show();
    qrvltest::saveScreenshot(&d, QStringLiteral("table_properties"));
    EXPECT_EQ(d.WidthKindCB->currentText(), QStringLiteral("Pixels"));
    EXPECT_EQ(d.WidthUD->value(), 420);
    EXPECT_TRUE(d.WidthUD->isEnabled());
    EXPECT_EQ(d.AlignCB->count(), 3);
    EXPECT_EQ(d.BorderColorBtn->text(), QColor(Qt::gray).name()) << "the table's border colour";
    EXPECT_EQ(d.CellColorBtn->text(), QStringLiteral("None"));
    EXPECT_EQ(d.CellColorBtn->menu()->actions().size(), 2) << "none and a colour of one's choice";
    EXPECT_EQ(d.BorderColorBtn->menu()->actions().size(), 1) << "a border always has a colour";
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Table properties"));
}

TEST_F(TablePropsCommandTest, DraggedTabRowsAreRememberedForLaterFrames)
{
    // Sets a known starting value, since the drag below writes to this setting.
    Settings::MainForm.NotesLeafMaxTabLines = 3;
    TQRVLCustomTabControl *strip = frame->TabsTC;
    strip->UpdateLayout();
    const int fd = strip->FixedDimension();
    ASSERT_GT(fd, 0);
    // Room for ten rows, twice the largest number asked for below.
    const int client = 10 * fd;
    strip->resize(strip->width(), client); // room for the rows the drag asks for
    for (int rows : {5, 1, 2}) {
        // The pointer sits half a row inside the wanted row, measured from the far edge. With a
        // row height of 20 the strip is 200 high, and 5 rows give 200 - 100 + 10 = 110: that is 90
        // from the edge, or 4.5 rows, which counts as 5.
        strip->ChangeMaxLineDragOver(client, client - rows * fd + fd / 2);
        EXPECT_EQ(strip->MaxLines(), rows);
        EXPECT_EQ(Settings::MainForm.NotesLeafMaxTabLines, rows);
    }
    // Made after the drags, so it can know the row count just from the setting. The last drag
    // asked for 2, and that is what must come back.
    TRichEditFrame later;
    later.resize(900, 560);
    later.show();
    later.TabsTC->resize(later.TabsTC->width(), client);
    later.LoadNote(loaded(makeNote(QStringLiteral("Later"), {QStringLiteral("x")})));
    EXPECT_EQ(later.TabsTC->MaxLines(), 2);
    // The setting outlives this test, so it is put back to the value set at the start.
    Settings::MainForm.NotesLeafMaxTabLines = 3;
}

} // namespace

TEST(TableProps, FormatRoundTrip)
{
    const TTableProps cases[] = {
        {twkAuto, 100, 0, 0, 0, taLeft},
        {twkPercent, 45, 2, 4, 1, taCenter},
        {twkPixels, 640, 1, 2, 0, taRight},
        {twkPercent, 100, 1, 2, 0, taLeft, QColor(0x33, 0x66, 0x99)},
    };
    for (const TTableProps &p : cases) {
        QTextTableFormat f;
        // Begins with a width and an alignment that differ from most cases, so ApplyTableProps has
        // to replace them. For the automatic kind it must take the 80 percent away again, leaving
        // a variable length.
        f.setWidth(QTextLength(QTextLength::PercentageLength, 80));
        f.setAlignment(Qt::AlignRight | Qt::AlignTop);
        ApplyTableProps(f, p);
        EXPECT_TRUE(TableProps(f) == p) << p.WidthKind << ' ' << p.Width;
        EXPECT_TRUE(f.alignment() & Qt::AlignTop) << "vertical alignment kept";
        EXPECT_EQ(f.width().type() == QTextLength::VariableLength, p.WidthKind == twkAuto);
    }
}

TEST(TableProps, OutOfRangeValuesAreClamped)
{
    QTextTableFormat f;
    // 250 percent comes down to 100, and the negative border, padding and spacing come up to 0.
    ApplyTableProps(f, {twkPercent, 250, -3, -1, -1, taLeft});
    EXPECT_EQ(f.width().rawValue(), 100);
    EXPECT_EQ(f.border(), 0);
    EXPECT_EQ(f.cellPadding(), 0);
    EXPECT_EQ(f.cellSpacing(), 0);
}

TEST(TableProps, AGivenWidthTurnsFixedColumnsIntoShares)
{
    // The fixed columns add up to 400 pixels, which makes them 100 / 400 = 25 and 300 / 400 = 75
    // percent. The variable column has no pixels to convert and stays variable.
    const QList<QTextLength> fixed{QTextLength(QTextLength::FixedLength, 100),
                                   QTextLength(QTextLength::FixedLength, 300),
                                   QTextLength(QTextLength::VariableLength, 0)};
    // In percents -1 stands for a variable column, and an empty list means that the columns must
    // come out unchanged.
    const struct { int kind; QList<qreal> percents; } cases[] = {
        {twkPercent, {25, 75, -1}},
        {twkPixels, {25, 75, -1}},
        {twkAuto, {}}, // an automatic table keeps its fixed columns
    };
    for (const auto &c : cases) {
        QTextTableFormat f;
        f.setColumnWidthConstraints(fixed);
        // The table width of 80 does not enter the shares: they are the same whether it means
        // percent or pixels.
        ApplyTableProps(f, {c.kind, 80, 1, 2, 0, taLeft});
        const QList<QTextLength> cols = f.columnWidthConstraints();
        ASSERT_EQ(cols.size(), 3) << c.kind;
        if (c.percents.isEmpty()) {
            EXPECT_EQ(cols, fixed);
            continue;
        }
        for (int i = 0; i < 3; ++i) {
            if (c.percents[i] < 0) {
                EXPECT_EQ(cols[i].type(), QTextLength::VariableLength) << c.kind << ' ' << i;
                continue;
            }
            EXPECT_EQ(cols[i].type(), QTextLength::PercentageLength) << c.kind << ' ' << i;
            EXPECT_DOUBLE_EQ(cols[i].rawValue(), c.percents[i]) << c.kind << ' ' << i;
        }
    }
}
