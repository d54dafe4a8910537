/*
 * Drives the filter pop-up through its own widgets and checks the filter lines it leaves behind.
 * The helper open turns a column's lines into ticks and hooks the closing, which writes the new
 * lines back into the same OpenedFilter if the form was accepted. The form goes away by itself
 * some time after closing, so each test waits for its pointer to become null before it ends or
 * reads the lines. Plain values and tags are shown in a list, dates in a tree whose months get
 * their days when opened. Lines for field 5 read "5=value"; without a "5=~INCLUDE~" line they name
 * the values left out.
 */
#include "ui/common/filter_form.h"

#include "app/core/language.h"
#include "tests/common/screenshot.h"
#include "ui/common/filter_lines.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Opens the pop-up for field 5 as a module window does: values, then the column's lines.
struct OpenedFilter
{
    // Becomes null when the form is deleted, which is how the tests see that closing is complete.
    QPointer<TFilterForm> form;
    // Both input and output: a test sets the lines before open, and an accepted form replaces
    // those of its field.
    QStringList lines;
    int closes = 0;
    // Neither QDialog::Accepted nor QDialog::Rejected, so a form that never reported its closing
    // cannot pass for either.
    int result = -1;
};

// The closing handler keeps a reference to o, so o has to outlive the form. Values, chosen values
// and flags are all in place before ShowVariants.
void open(OpenedFilter &o, const QStringList &values, bool dates, bool tags)
{
    auto *form = new TFilterForm;
    o.form = form;
    form->FFieldID = 5;
    form->FDates = dates;
    form->Variants.FShowLogic = tags;
    // An empty value goes in under the text LangText(1981). The same text is passed when the lines
    // are read and written, which lets it come back as "5=" and not as its caption.
    for (const QString &v : values)
        form->Variants.AddValue(v.isEmpty() ? LangText(1981) : v);
    const TFilterColumnState state = FilterColumnState(o.lines, 5, LangText(1981));
    for (const QString &v : state.Chosen)
        form->Variants.AddChosen(v);
    // Tells whether the chosen values are the ones to keep or the ones to leave out: "5=Paris"
    // alone unticks Paris and ticks the others.
    form->Variants.FIncluded = state.Included;
    if (state.AllOf)
        form->LogicCB->setCurrentIndex(1);
    // Runs while the form still exists, so its result can be read here. After a cancel the lines
    // stay as they were.
    form->OnClose = [&o](TFilterForm *f) {
        ++o.closes;
        o.result = f->ModalResult;
        if (f->ModalResult == QDialog::Accepted)
            SetFilterColumnLines(o.lines, f->FFieldID, f->Result(), LangText(1981));
    };
    form->ShowVariants();
    form->show();
    form->activateWindow();
    // The pop-up cancels itself when it loses activation, so it must be active before a test
    // starts to click.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
}

void clickCheck(QListWidget *list, int row)
{
    // The rectangle is in viewport coordinates, so the click goes to the viewport and not to the
    // list. Row 0 is the "(All)" row; the values start at row 1.
    const QRect r = list->visualItemRect(list->item(row));
    // The check box sits at the row's left.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 10, r.center().y()));
}

QStringList rows(QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked            ? "+"
                                        : list->item(i)->checkState() == Qt::PartiallyChecked ? "~"
                                                                                              : "-");
    return out;
}

TEST(FilterForm, TickingValuesWritesIncludeLines)
{
    OpenedFilter o;
    // The line of field 7 belongs to another column and has to survive unchanged.
    o.lines = {"7=Red", "5=Paris"};
    open(o, {"Berlin", "Paris", "", "Rome"}, false, false);
    QListWidget *list = o.form->VariantsLB;
    // The module hands the empty value in under its text, which sorts first.
    EXPECT_EQ(rows(list), QStringList({"(All)~", "(Empty)+", "Berlin+", "Paris-", "Rome+"}));
    EXPECT_TRUE(o.form->OKBtn->isEnabled());
    EXPECT_FALSE(o.form->LogicCB->isVisible());
    qrvltest::saveScreenshot(o.form, QStringLiteral("filter_popup_list"));
    clickCheck(list, 1);
    clickCheck(list, 2);
    EXPECT_EQ(rows(list), QStringList({"(All)~", "(Empty)-", "Berlin-", "Paris-", "Rome+"}));
    // Untick everything: OK goes off; tick all: on again.
    clickCheck(list, 0);
    // The row starts out mixed, so it takes two clicks: the first ticks everything, the second
    // unticks it.
    clickCheck(list, 0);
    EXPECT_EQ(rows(list).first(), QStringLiteral("(All)-"));
    EXPECT_FALSE(o.form->OKBtn->isEnabled());
    // Rows 1 and 4 are the empty value and Rome, which become "5=" and "5=Rome" in the result.
    clickCheck(list, 1);
    clickCheck(list, 4);
    QTest::mouseClick(o.form->OKBtn, Qt::LeftButton);
    // The form is deleted from the event loop, not inside the click, so events have to run before
    // the pointer turns null.
    EXPECT_TRUE(QTest::qWaitFor([&] { return o.form.isNull(); }));
    EXPECT_EQ(o.closes, 1);
    EXPECT_EQ(o.result, QDialog::Accepted);
    EXPECT_EQ(o.lines, QStringList({"7=Red", "5=", "5=Rome", "5=~INCLUDE~"}));
}

TEST(FilterForm, SearchAndAllOfForTags)
{
    OpenedFilter o;
    open(o, {"home", "work", "urgent", "homework"}, false, true);
    EXPECT_TRUE(o.form->LogicCB->isVisible());
    QTest::keyClicks(o.form->SearchEd, QStringLiteral("WORK"));
    // The search ignores case and matches inside a word, so WORK finds homework too. The top row
    // now stands for the found values alone.
    EXPECT_EQ(rows(o.form->VariantsLB), QStringList({"(All found)+", "homework+", "work+"}));
    clickCheck(o.form->VariantsLB, 1);
    o.form->LogicCB->setCurrentIndex(1);
    qrvltest::saveScreenshot(o.form, QStringLiteral("filter_popup_tags"));
    QTest::keyClick(o.form->OKBtn, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return o.form.isNull(); }));
    // home and urgent were hidden by the search, homework unticked.
    EXPECT_EQ(o.lines, QStringList({"5=work", "5=~INCLUDE~", "5=~AND~"}));
}

TEST(FilterForm, DatesShowATreeOfYearsMonthsAndDays)
{
    OpenedFilter o;
    // Without an include line this leaves out the one day of 2023, so that year starts unticked
    // and the root mixed.
    o.lines = {"5=2023-12-31"};
    open(o, {"2024-03-05", "2024-03-07", "2023-12-31", ""}, true, false);
    QTreeWidget *tree = o.form->VariantsVT;
    EXPECT_TRUE(tree->isVisible());
    EXPECT_FALSE(o.form->VariantsLB->isVisible());
    EXPECT_FALSE(o.form->SearchEd->isVisible());
    QTreeWidgetItem *root = tree->topLevelItem(0);
    // The empty value and the two years; the values were handed in unsorted.
    ASSERT_EQ(root->childCount(), 3);
    EXPECT_EQ(root->text(0), QStringLiteral("(All)"));
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("(Empty)"));
    QTreeWidgetItem *y2023 = root->child(1), *y2024 = root->child(2);
    EXPECT_EQ(y2023->text(0), QStringLiteral("2023"));
    EXPECT_EQ(y2023->checkState(0), Qt::Unchecked);
    ASSERT_EQ(y2024->childCount(), 1);
    QTreeWidgetItem *march = y2024->child(0);
    EXPECT_EQ(march->text(0), QLocale().monthName(3));
    EXPECT_EQ(root->checkState(0), Qt::PartiallyChecked);
    // A month's days are there once it is opened.
    y2024->setExpanded(true);
    march->setExpanded(true);
    ASSERT_EQ(march->childCount(), 2);
    EXPECT_EQ(march->child(0)->text(0), QStringLiteral("05"));
    qrvltest::saveScreenshot(o.form, QStringLiteral("filter_popup_dates"));
    // Unticking every day: OK goes off with the root.
    root->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(o.form->OKBtn->isEnabled());
    march->child(1)->setCheckState(0, Qt::Checked);
    // The year's day was never opened, yet ticking the year brings 2023-12-31 into the result.
    y2023->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(o.form->OKBtn->isEnabled());
    QTest::mouseClick(o.form->OKBtn, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return o.form.isNull(); }));
    EXPECT_EQ(o.lines, QStringList({"5=2023-12-31", "5=2024-03-07", "5=~INCLUDE~"}));
}

// "+", "-" or "~" for an item's check state.
QString mark(const QTreeWidgetItem *item)
{
    const Qt::CheckState state = item->checkState(0);
    return state == Qt::Checked     ? QStringLiteral("+")
           : state == Qt::Unchecked ? QStringLiteral("-")
                                    : QStringLiteral("~");
}

// Each child's text and mark.
QStringList children(const QTreeWidgetItem *item)
{
    QStringList out;
    // Sees just the items built so far: a month that has not been opened gives an empty list.
    for (int i = 0; i < item->childCount(); ++i)
        out << item->child(i)->text(0) + mark(item->child(i));
    return out;
}

// Two years, the 20th of January left out: January mixed, December and February all in.
const QStringList mixedDays = {"2023-12-31", "2024-01-10", "2024-01-20", "2024-02-03", "2024-02-14"};

TEST(FilterForm, UnopenedMonthsShowTheMixOfTheirDays)
{
    OpenedFilter o;
    // Of January's two days one is left out, so the month is mixed; both days of February are, so
    // it is unticked. 2023 is not named and stays ticked.
    o.lines = {"5=2024-01-20", "5=2024-02-03", "5=2024-02-14"};
    open(o, mixedDays, true, false);
    QTreeWidgetItem *root = o.form->VariantsVT->topLevelItem(0);
    ASSERT_EQ(children(root), QStringList({"2023+", "2024~"}));
    QTreeWidgetItem *y2024 = root->child(1);
    ASSERT_EQ(children(y2024), QStringList({QLocale().monthName(1) + "~", QLocale().monthName(2) + "-"}));
    QTreeWidgetItem *january = y2024->child(0), *february = y2024->child(1);
    // Not built yet, yet shown as openable.
    EXPECT_EQ(january->childCount(), 0);
    EXPECT_EQ(february->childCount(), 0);
    // Qt draws no expander for an item without children unless told to, and the month could then
    // not be opened by mouse.
    EXPECT_EQ(january->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    EXPECT_EQ(root->checkState(0), Qt::PartiallyChecked);
    EXPECT_TRUE(o.form->OKBtn->isEnabled());

    y2024->setExpanded(true);
    january->setExpanded(true);
    EXPECT_EQ(children(january), QStringList({"10+", "20-"}));
    EXPECT_EQ(mark(january), QStringLiteral("~"));
    // Opening again adds nothing.
    january->setExpanded(false);
    january->setExpanded(true);
    EXPECT_EQ(january->childCount(), 2);
    // A click on an unopened month's box ticks its days.
    QTreeWidget *tree = o.form->VariantsVT;
    // An item under a collapsed parent has no rectangle to click; February has one because its
    // year was expanded above.
    const QRect box = tree->visualItemRect(february);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(box.left() + 10, box.center().y()));
    EXPECT_EQ(mark(february), QStringLiteral("+"));
    // The tick is kept on the month itself and does not build its days. Once opened, they take the
    // state from it.
    EXPECT_EQ(february->childCount(), 0);
    february->setExpanded(true);
    EXPECT_EQ(children(february), QStringList({"03+", "14+"}));
    qrvltest::saveScreenshot(o.form, QStringLiteral("filter_popup_dates_opened"));
    o.form->CancelBtnClick();
    EXPECT_TRUE(QTest::qWaitFor([&] { return o.form.isNull(); }));
}

TEST(FilterForm, TickingAYearOrMonthReachesDaysNeverOpened)
{
    // Says when January's days are built: not at all, before the tick changes, so that existing
    // items must follow it, or after, so that new items must take it over.
    enum Opened { Never, Before, After };
    struct Case
    {
        const char *Name;
        int Year, Month; // the item ticked or unticked: a year's month, or the year with Month 0
        Qt::CheckState State;
        QStringList Lines;
    };
    // Each case starts with just 20 January left out. Ticking January or 2024 brings that day
    // back, every value is then in, and no line is written. "untouched" has Year 0 and changes
    // nothing, but its lines still come back in the include form, naming the four days that stay.
    const Case cases[] = {
        {"month in", 2024, 1, Qt::Checked, {}},
        {"month out",
         2024,
         1,
         Qt::Unchecked,
         {"5=2023-12-31", "5=2024-02-03", "5=2024-02-14", "5=~INCLUDE~"}},
        {"year out", 2024, 0, Qt::Unchecked, {"5=2023-12-31", "5=~INCLUDE~"}},
        {"year in", 2024, 0, Qt::Checked, {}},
        {"other year out",
         2023,
         0,
         Qt::Unchecked,
         {"5=2024-01-10", "5=2024-02-03", "5=2024-02-14", "5=~INCLUDE~"}},
        {"untouched",
         0,
         0,
         Qt::Checked,
         {"5=2023-12-31", "5=2024-01-10", "5=2024-02-03", "5=2024-02-14", "5=~INCLUDE~"}},
    };
    for (const Case &c : cases) {
        for (const Opened opened : {Never, Before, After}) {
            SCOPED_TRACE(std::string(c.Name) + (opened == Never    ? ", never opened"
                                                : opened == Before ? ", opened before"
                                                                   : ", opened after"));
            OpenedFilter o;
            o.lines = {"5=2024-01-20"};
            open(o, mixedDays, true, false);
            QTreeWidgetItem *root = o.form->VariantsVT->topLevelItem(0);
            ASSERT_EQ(root->childCount(), 2);
            QTreeWidgetItem *y2024 = root->child(1), *january = y2024->child(0);
            auto openJanuary = [&] {
                y2024->setExpanded(true);
                january->setExpanded(true);
            };
            if (opened == Before)
                openJanuary();
            if (c.Year) {
                // The dates hold no empty value, so 2023 is child 0 and 2024 child 1. Months are
                // found by number in the same way, as 2024 has January and February without a gap.
                QTreeWidgetItem *year = root->child(c.Year - 2023);
                (c.Month ? year->child(c.Month - 1) : year)->setCheckState(0, c.State);
            }
            if (opened == After) {
                openJanuary();
                // The days show what the result will hold.
                QStringList expected;
                // No lines means no filter, so both days are ticked; otherwise a day is ticked if
                // its line is listed. For "other year out" that gives "10+" and "20-".
                for (const QString day : {"10", "20"})
                    expected << day + (c.Lines.isEmpty() || c.Lines.contains("5=2024-01-" + day) ? "+" : "-");
                EXPECT_EQ(children(january), expected);
            }
            // In the "never" round January is still without children when OK is pressed, so the
            // result cannot come from day items.
            EXPECT_EQ(january->childCount(), opened == Never ? 0 : 2);
            o.form->OKBtnClick();
            ASSERT_TRUE(QTest::qWaitFor([&] { return o.form.isNull(); }));
            EXPECT_EQ(o.result, QDialog::Accepted);
            EXPECT_EQ(o.lines, c.Lines);
        }
    }
}

TEST(FilterForm, EscapeAndLosingActivationCancel)
{
    OpenedFilter escaped;
    escaped.lines = {"5=a"};
    open(escaped, {"a", "b"}, false, false);
    QTest::keyClick(escaped.form, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return escaped.form.isNull(); }));
    EXPECT_EQ(escaped.result, QDialog::Rejected);
    EXPECT_EQ(escaped.lines, QStringList({"5=a"}));

    OpenedFilter left;
    open(left, {"a", "b"}, false, false);
    // Activating another window is enough to cancel the pop-up; no key or button is involved.
    QWidget other;
    other.show();
    other.activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return left.form.isNull(); }));
    // Closing and losing activation may come together, but the handler must run once.
    EXPECT_EQ(left.closes, 1);
    EXPECT_EQ(left.result, QDialog::Rejected);
    EXPECT_TRUE(left.lines.isEmpty());
}

} // namespace
