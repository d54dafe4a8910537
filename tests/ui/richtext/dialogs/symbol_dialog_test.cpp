/*
 * Drives the insert-symbol dialog with mouse clicks and direct calls, then reads its widgets. Two
 * tests build and show the dialog themselves to check how blocks, grid cells, zoom and caption
 * follow one another; the last goes through ShowInsertSymbolDialog, where RichDialogShowHook plays
 * the user and its return value becomes the outcome. That route also shares
 * Settings::Notes.SymbolFont, which carries the chosen font from one call to the next.
 */
#include "app/widgets/font_families.h"
#include "ui/richtext/dialogs/dialog_show.h"
#include "ui/richtext/dialogs/symbol_dialog.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "tests/common/screenshot.h"

#include <QCheckBox>
#include <QFontComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Put on the stack at the start of a test, so the hook and the remembered font are cleared even
// when a failed ASSERT returns early and do not reach the next test.
struct Reset
{
    ~Reset()
    {
        RichDialogShowHook() = {};
        Settings::Notes.SymbolFont.clear();
    }
};

// CellRect is used as viewport coordinates, so the click goes to the viewport and not to the grid
// widget around it.
void clickCell(TSymbolGrid &Grid, int Row, int Column)
{
    QTest::mouseClick(Grid.viewport(), Qt::LeftButton, {}, Grid.CellRect(Row, Column).center());
}

} // namespace

TEST(SymbolDialog, BlocksGiveRangesAndCodes)
{
    TfrmRVInsertSymbol d;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_EQ(d.cmbBlock->item(0)->text(), LangText(3670));
    EXPECT_EQ(d.cmbBlock->count(), 20);
    // Before a cell is chosen there is nothing to insert.
    EXPECT_FALSE(d.btnOk->isEnabled());
    EXPECT_EQ(d.Label1->text(), LangText(3664));

    // A cell's code is the block's first code + row * 28 + column. For Arrows, 0x2190 + 1 * 28 + 3
    // = 0x21AF; for All, the 65504 codes from 0x20 to 0xFFFF need 2340 rows, the last one partly
    // filled.
    const struct { int block; int rows; int row, col; int code; } cases[] = {
        {8, 4, 1, 3, 0x21AF},  // Arrows
        {1, 4, 0, 1, 0x21},    // Basic Latin
        {0, 2340, 0, 0, 0x20}, // All
        {13, 2, 1, 3, 0x259F}, // Block Elements: 32 codes, the last one
    };
    for (const auto &c : cases) {
        d.SelectBlock(c.block);
        EXPECT_EQ(d.dg->RowCount(), c.rows) << c.block;
        clickCell(*d.dg, c.row, c.col);
        ASSERT_TRUE(d.btnOk->isEnabled()) << c.block;
        EXPECT_EQ(d.dg->SelectedCode(), c.code);
        if (c.block == 8) {
            EXPECT_EQ(d.Label1->text(), QStringLiteral("Character 8623 (0x21AF)"));
            EXPECT_TRUE(d.Zoom->isVisible());
            EXPECT_EQ(d.Zoom->Text(), QString(QChar(0x21AF)));
            // The zoom covers the chosen cell and 10 pixels more on each side.
            EXPECT_EQ(d.Zoom->geometry(), d.dg->CellRect(1, 3).adjusted(-10, -10, 10, 10));
            qrvltest::saveScreenshot(&d, QStringLiteral("symbol_dialog"));
        }
    }
    // Basic Latin: the last 16 cells are empty and say so.
    d.SelectBlock(1);
    EXPECT_FALSE(d.btnOk->isEnabled()) << "a new block clears the selection";
    // Cell 3 * 28 + 12 = 96 would be 0x20 + 96 = 0x80, one past the block's end at 0x7F; column 11
    // is the last filled one.
    clickCell(*d.dg, 3, 12);
    EXPECT_EQ(d.dg->SelectedCode(), -1);
    EXPECT_EQ(d.Label1->text(), LangText(3664));
    clickCell(*d.dg, 3, 11);
    EXPECT_EQ(d.dg->SelectedCode(), 0x7F);
}

TEST(SymbolDialog, OnlyTheRowsInViewArePainted)
{
    TfrmRVInsertSymbol d;
    d.resize(700, 360);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    d.SelectBlock(0);
    d.dg->verticalScrollBar()->setValue(2000);
    // repaint() paints before it returns, so LastPaintedCells describes the scrolled view and not
    // an earlier paint.
    d.dg->viewport()->repaint();
    // The division drops a partly visible row, so one is added: a height of 300 with cells of 24
    // gives 12 + 1 rows.
    const int rowsInView = d.dg->viewport()->height() / d.dg->CellSize().height() + 1;
    EXPECT_GT(d.dg->LastPaintedCells(), 0);
    EXPECT_LE(d.dg->LastPaintedCells(), rowsInView * TSymbolGrid::Columns);
    // The last row of All can be reached and chosen with the keyboard.
    d.dg->setFocus();
    d.dg->SelectCell(2339, 27);
    EXPECT_EQ(d.dg->SelectedCode(), -1) << "0x20 + 2340 * 28 - 1 lies past U+FFFF";
    // 0x20 + 2339 * 28 + 11 = 65535, the last code there is.
    d.dg->SelectCell(2339, 11);
    EXPECT_EQ(d.dg->SelectedCode(), 0xFFFF);
    EXPECT_EQ(d.dg->verticalScrollBar()->value(), d.dg->verticalScrollBar()->maximum());
}

TEST(SymbolDialog, UserPicksASymbolAndTheFontIsRemembered)
{
    Reset reset;
    // The hook gets the base class; the unchecked cast holds because ShowInsertSymbolDialog is the
    // call that opens a dialog while this hook is set.
    RichDialogShowHook() = [](TParentModalForm &f) {
        auto &d = static_cast<TfrmRVInsertSymbol &>(f);
        d.resize(700, 360);
        d.show();
        EXPECT_EQ(d.btnOk->text(), LangText(23));
        d.SelectBlock(8);
        d.AlwaysFontCB->setChecked(true);
        // The double click both chooses the cell and accepts the dialog, so no click on OK is
        // needed before result() is read.
        QTest::mouseDClick(d.dg->viewport(), Qt::LeftButton, {}, d.dg->CellRect(1, 3).center());
        return d.result();
    };
    QString font = QStringLiteral("No such font at all");
    char16_t ch = 0;
    ASSERT_TRUE(ShowInsertSymbolDialog(nullptr, font, ch));
    EXPECT_EQ(ch, char16_t(0x21AF));
    EXPECT_FALSE(font.isEmpty());
    EXPECT_NE(font, QStringLiteral("No such font at all")) << "an unknown font falls back to the first";
    EXPECT_EQ(Settings::Notes.SymbolFont, font);

    // The remembered font comes first; unchecking the box forgets it even on Cancel.
    RichDialogShowHook() = [&font](TParentModalForm &f) {
        auto &d = static_cast<TfrmRVInsertSymbol &>(f);
        EXPECT_TRUE(d.AlwaysFontCB->isChecked());
        EXPECT_EQ(PlainFontFamily(d.cmbFont->currentText()), font);
        EXPECT_EQ(d.btnOk->text(), LangText(10));
        d.AlwaysFontCB->setChecked(false);
        return int(QDialog::Rejected);
    };
    QString other = QStringLiteral("Other");
    // With the last argument true the OK button carries text 10 instead of 23. The font passed in
    // gives way to the remembered one in the box, yet stays unchanged because the dialog is
    // rejected.
    EXPECT_FALSE(ShowInsertSymbolDialog(nullptr, other, ch, true));
    EXPECT_EQ(other, QStringLiteral("Other"));
    EXPECT_TRUE(Settings::Notes.SymbolFont.isEmpty());
}
