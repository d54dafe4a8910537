/*
 * Checks the table dialogs for size, cell split and sorting through the Ask functions that callers
 * use. Each test installs a lambda with answer(); the Ask function fills the dialog from its
 * arguments, the lambda inspects and changes the widgets and returns a dialog result, and the test
 * then reads the variables passed by reference. Those variables serve as both starting values and
 * results, and a rejected dialog leaves them alone. The remembered table defaults live in
 * Settings::Notes.
 */
#include "ui/richtext/dialogs/dialog_show.h"
#include "ui/richtext/dialogs/table_dialogs.h"
#include "ui/richtext/dialogs/table_sort_dialog.h"

#include "app/start/settings.h"
#include "tests/common/screenshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The hook is global and its lambdas may refer to a test's locals, so it has to be emptied when
// the test ends, by whatever path.
struct HookReset
{
    ~HookReset() { RichDialogShowHook() = {}; }
};

// Installs Play as the user of the next dialogs. Dialog must be the type the following Ask call
// really opens, since the cast is not checked; Play is captured by copy because the hook outlives
// this call.
template <class Dialog>
void answer(std::function<int(Dialog &)> Play)
{
    RichDialogShowHook() = [Play](TParentModalForm &f) { return Play(static_cast<Dialog &>(f)); };
}

} // namespace

TEST(TableDialogs, TheWidthShowsAsValueAndUnit)
{
    HookReset reset;
    // The sign of the width carries the unit: -100 shows as 100 with unit index 0, 250 as 250 with
    // unit index 1.
    const struct { int width; int shown; int unit; } cases[] = {{-100, 100, 0}, {250, 250, 1}, {-30, 30, 0}};
    for (const auto &c : cases) {
        answer<TTableParamDialog>([&](TTableParamDialog &d) {
            EXPECT_EQ(d.TLWidthUD->value(), c.shown) << c.width;
            EXPECT_EQ(d.TLWidthCB->currentIndex(), c.unit) << c.width;
            // isVisibleTo tells whether the box would appear once the dialog is shown; isVisible
            // would be false here in any case, as this lambda never shows it.
            EXPECT_FALSE(d.WidthUD->isVisibleTo(&d));
            return int(QDialog::Accepted);
        });
        int rows = 3, cols = 3, mode = twmCustom, width = c.width;
        ASSERT_TRUE(AskRichTableParams(nullptr, QStringLiteral("T"), QStringLiteral("G"), rows, cols, mode, width));
        // The way back has to restore the sign: 30 with unit index 0 must become -30 again.
        EXPECT_EQ(width, c.width) << "an unchanged dialog gives the value back";
        EXPECT_EQ(mode, twmCustom);
    }
}

TEST(TableDialogs, UserChoosesACustomWidthAndRemembersIt)
{
    HookReset reset;
    // These defaults differ from all that the user picks below (5, 7, mode 2, 400), so the later
    // checks cannot pass on old values.
    Settings::Notes.TableDefCols = 3;
    Settings::Notes.TableDefRows = 3;
    Settings::Notes.TableDefSizeMode = 0;
    Settings::Notes.TableDefSizeValue = -100;
    answer<TTableParamDialog>([](TTableParamDialog &d) {
        d.show();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Caption"));
        EXPECT_EQ(d.GroupBox1->title(), QStringLiteral("Group"));
        EXPECT_TRUE(d.TLAutosizeRB->isChecked());
        EXPECT_FALSE(d.TLWidthUD->isEnabled());
        qrvltest::saveScreenshot(&d, QStringLiteral("table_param_dialog"));
        // Clicks near the left edge, on the radio button's indicator. The widget can be wider than
        // its text, and a click in its centre might then miss the part that reacts.
        QTest::mouseClick(d.TLCustomSizeRB, Qt::LeftButton, {}, QPoint(4, d.TLCustomSizeRB->height() / 2));
        EXPECT_TRUE(d.TLWidthUD->isEnabled());
        EXPECT_TRUE(d.TLWidthCB->isEnabled());
        d.ColCountUD->setValue(5);
        d.RowCountUD->setValue(7);
        d.TLWidthUD->setValue(400);
        // Unit index 1 is why 400 comes back positive; with index 0 it would be -400.
        d.TLWidthCB->setCurrentIndex(1);
        d.RememberCB->setChecked(true);
        QTest::mouseClick(d.OKBtn, Qt::LeftButton);
        return d.result();
    });
    int rows = 3, cols = 3, mode = 0, width = -100;
    ASSERT_TRUE(AskRichTableParams(nullptr, QStringLiteral("Caption"), QStringLiteral("Group"), rows, cols, mode, width));
    EXPECT_EQ(rows, 7);
    EXPECT_EQ(cols, 5);
    EXPECT_EQ(mode, twmCustom);
    EXPECT_EQ(width, 400);
    EXPECT_EQ(Settings::Notes.TableDefCols, 5);
    EXPECT_EQ(Settings::Notes.TableDefRows, 7);
    EXPECT_EQ(Settings::Notes.TableDefSizeMode, 2);
    EXPECT_EQ(Settings::Notes.TableDefSizeValue, 400);

    // Cancelled: nothing changes and nothing is remembered.
    answer<TTableParamDialog>([](TTableParamDialog &d) {
        // The remember box is ticked here too, so the checks after the call show that rejection
        // outweighs it.
        d.TLFitWindowRB->setChecked(true);
        d.RowCountUD->setValue(2);
        d.RememberCB->setChecked(true);
        return int(QDialog::Rejected);
    });
    // The variables still hold the accepted 7 rows and custom mode, which the rejected dialog must
    // not replace with 2 rows and fit-to-window.
    EXPECT_FALSE(AskRichTableParams(nullptr, QString(), QString(), rows, cols, mode, width));
    EXPECT_EQ(rows, 7);
    EXPECT_EQ(mode, twmCustom);
    EXPECT_EQ(Settings::Notes.TableDefRows, 7);
    EXPECT_EQ(Settings::Notes.TableDefSizeMode, 2);
}

// AskTableParams opens the same dialog class in another form: the sizing group and the remember
// box are hidden and a plain width with its unit is shown. The unit travels as a separate flag
// here, not as the sign of the width: percent true is index 0, false is index 1.
TEST(TableDialogs, TheComposerVariantAsksACellWidthAndUnit)
{
    HookReset reset;
    answer<TTableParamDialog>([](TTableParamDialog &d) {
        EXPECT_FALSE(d.GroupBox2->isVisibleTo(&d));
        EXPECT_FALSE(d.RememberCB->isVisibleTo(&d));
        EXPECT_TRUE(d.WidthUD->isVisibleTo(&d));
        EXPECT_EQ(d.WidthUD->value(), 100);
        EXPECT_EQ(d.WidthCB->currentIndex(), 0);
        d.show();
        qrvltest::saveScreenshot(&d, QStringLiteral("table_param_dialog_composer"));
        d.WidthUD->setValue(80);
        d.WidthCB->setCurrentIndex(1);
        d.ColCountUD->setValue(2);
        return int(QDialog::Accepted);
    });
    int rows = 3, cols = 3, width = 100;
    bool percent = true;
    ASSERT_TRUE(AskTableParams(nullptr, QStringLiteral("T"), QStringLiteral("G"), rows, cols, width, percent));
    EXPECT_EQ(cols, 2);
    // The row count was not touched in the dialog and returns as it went in.
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(width, 80);
    EXPECT_FALSE(percent);
}

TEST(TableDialogs, SplitOffersTheOriginalCellsOnlyForAMergedCell)
{
    HookReset reset;
    // The original cells are on offer when either span exceeds 1. Each direction is ticked by its
    // own span, and the spans come back as counts: a cell 1 row high and 3 columns wide ticks
    // columns alone and gives 3 columns and 1 row.
    const struct { int rowSpan, colSpan; bool orig; bool cols, rows; int outCols, outRows; } cases[] = {
        {1, 1, false, false, false, 0, 0},
        {1, 3, true, true, false, 3, 1},
        {2, 2, true, true, true, 2, 2},
        {4, 1, true, false, true, 1, 4},
    };
    for (const auto &c : cases) {
        answer<TTableSplitDialog>([&](TTableSplitDialog &d) {
            EXPECT_EQ(d.OrigRB->isEnabled(), c.orig) << c.rowSpan << 'x' << c.colSpan;
            EXPECT_TRUE(d.SpecRB->isChecked());
            EXPECT_EQ(d.ColCountUD->value(), 2);
            // A plain cell has no original cells to choose, so this case ends as a cancel and
            // tests that path.
            if (!c.orig)
                return int(QDialog::Rejected);
            // The checks below use isVisible, which needs a dialog that is really on screen.
            d.show();
            EXPECT_TRUE(d.SpecGB->isVisible());
            EXPECT_FALSE(d.OrigGB->isVisible());
            // The two radio buttons swap the group boxes, so one is visible at a time; the click
            // lands on the indicator at the left edge.
            QTest::mouseClick(d.OrigRB, Qt::LeftButton, {}, QPoint(4, d.OrigRB->height() / 2));
            EXPECT_TRUE(d.OrigGB->isVisible());
            EXPECT_FALSE(d.SpecGB->isVisible());
            EXPECT_EQ(d.ColsCB->isChecked(), c.cols);
            EXPECT_EQ(d.RowsCB->isChecked(), c.rows);
            if (c.rowSpan == 2)
                qrvltest::saveScreenshot(&d, QStringLiteral("table_split_dialog"));
            QTest::mouseClick(d.OKBtn, Qt::LeftButton);
            return d.result();
        });
        // Set afresh for each case, so a result from the case before cannot satisfy the checks.
        int cols = 2, rows = 2;
        const bool ok = AskCellSplit(nullptr, c.rowSpan, c.colSpan, cols, rows);
        EXPECT_EQ(ok, c.orig);
        if (c.orig) {
            EXPECT_EQ(cols, c.outCols);
            EXPECT_EQ(rows, c.outRows);
        } else {
            EXPECT_EQ(cols, 2) << "cancel leaves the values";
        }
    }
    // The specified counts come back as typed.
    answer<TTableSplitDialog>([](TTableSplitDialog &d) {
        d.show();
        qrvltest::saveScreenshot(&d, QStringLiteral("table_split_dialog_counts"));
        d.ColCountUD->setValue(3);
        d.RowCountUD->setValue(1);
        QTest::mouseClick(d.OKBtn, Qt::LeftButton);
        return d.result();
    });
    int cols = 2, rows = 2;
    ASSERT_TRUE(AskCellSplit(nullptr, 1, 1, cols, rows));
    EXPECT_EQ(cols, 3);
    EXPECT_EQ(rows, 1);
}

TEST(TableDialogs, SortDialogGivesTheChoiceBack)
{
    HookReset reset;
    answer<TTableSortDialog>([](TTableSortDialog &d) {
        EXPECT_EQ(d.ColumnCB->count(), 3);
        EXPECT_EQ(d.ColumnCB->currentIndex(), 1);
        EXPECT_TRUE(d.HeadingCB->isChecked());
        // The heading box is ticked and locked, so the user cannot clear it and Heading comes back
        // true.
        EXPECT_FALSE(d.HeadingCB->isEnabled());
        // The rows are passed counted from 0, as 0 and 3, and shown counted from 1.
        EXPECT_EQ(d.RowsLbl->text(), QStringLiteral("Rows 1 to 4"));
        d.show();
        qrvltest::saveScreenshot(&d, QStringLiteral("table_sort_dialog"));
        d.ColumnCB->setCurrentIndex(2);
        d.OrderCB->setCurrentIndex(1);
        d.DataTypeCB->setCurrentIndex(1);
        // Data type 1 switches the case option off.
        EXPECT_FALSE(d.CaseCB->isEnabled());
        QTest::mouseClick(d.OKBtn, Qt::LeftButton);
        return d.result();
    });
    TTableSortChoice choice;
    // Columns count from 0, so 1 preselects "2: Age" and the later choice of index 2 means "3".
    choice.Column = 1;
    ASSERT_TRUE(AskTableSort(nullptr, {QStringLiteral("1: Name"), QStringLiteral("2: Age"), QStringLiteral("3")},
                             0, 3, true, choice));
    EXPECT_EQ(choice.Column, 2);
    EXPECT_FALSE(choice.Ascending);
    EXPECT_EQ(choice.DataType, 1);
    EXPECT_TRUE(choice.Heading);
}
