/*
 * Drives the go-to dialog with real key presses and clicks, then checks the date, amount, period
 * and direction it shows. The first fixture works on the dialog alone and through AskGoToDate,
 * which hands back a date and a view mode. The second starts from the calendar window's own
 * command and checks the window afterwards. The tests share GoToDateMemory, one value for the
 * whole process, so both fixtures clear it around every test. Where a dialog is modal, its answer
 * is queued with onNextModal before the call that opens it.
 */
#include "modules/calendar/go_to_dialog.h"

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/modules/calendar/calendar_window_fixture.h"
#include "tests/ui/common/modal_helper.h"

#include "app/core/language.h"
#include "app/widgets/window_look.h"
#include "controls/planner/month_planner.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace calendartest {
namespace {

using CalendarView::TGoToMemory;

// Adds the time of day as a fraction to the whole day, so leaving out H and Min gives midnight.
// Tests pass an hour where they check that the time is dropped or kept.
TDateTime goToTestDay(int Y, int M, int D, int H = 0, int Min = 0)
{
    return qrvl::EncodeDate(Y, M, D) + qrvl::EncodeTime(H, Min);
}

QDate goToTestDate(TDateTime D)
{
    return qrvl::DateOf(D);
}

// Types a new amount as the user does: everything selected, then the digits.
void goToTypeAmount(TGoToDialog *D, const QString &Digits)
{
    D->AmmountEd->setFocus();
    D->AmmountEd->selectAll();
    // keyClicks with an empty string would press nothing and leave the old amount, so clearing
    // needs a Backspace on the selection.
    if (Digits.isEmpty())
        QTest::keyClick(D->AmmountEd, Qt::Key_Backspace);
    else
        QTest::keyClicks(D->AmmountEd, Digits);
}

// Picks an entry of a closed drop-down list with the arrow keys.
void goToPickEntry(QComboBox *Combo, int Index)
{
    Combo->setFocus();
    // Each key press moves one entry, so the dialog sees every entry in between. Index must exist
    // in the list: the loops end only when currentIndex reaches it.
    while (Combo->currentIndex() < Index)
        QTest::keyClick(Combo, Qt::Key_Down);
    while (Combo->currentIndex() > Index)
        QTest::keyClick(Combo, Qt::Key_Up);
}

// The remembered move is the program run's: each test starts as the program does.
class GoToDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { GoToDateMemory() = {}; }
    void TearDown() override { GoToDateMemory() = {}; }
};

TEST_F(GoToDialogTest, FirstOpeningShowsTheDayWithNoMove)
{
    const TDateTime now = goToTestDay(2026, 12, 16, 13, 37);
    TGoToDialog d(nullptr, now, TTasksForm::vmWeekAgenda);
    d.show();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return d.isVisible(); }));
    EXPECT_EQ(d.windowTitle(), LangText(829));
    // The origin is the whole day: 13:37 is cut off by the floor.
    EXPECT_EQ(d.OriginDate(), std::floor(now));
    EXPECT_EQ(d.DateDTP->date(), QDate(2026, 12, 16));
    EXPECT_EQ(d.AmmountEd->text(), QStringLiteral("0"));
    EXPECT_EQ(d.PeriodCB->currentIndex(), CalendarView::gpDays);
    EXPECT_EQ(d.DirectionCB->currentIndex(), 0);
    EXPECT_EQ(d.PeriodCB->count(), 4);
    EXPECT_EQ(d.DirectionCB->itemText(1), LangTextPart(985, 1));
    EXPECT_EQ(d.ShowInCB->count(), 6);
    EXPECT_EQ(d.ShowInCB->currentText(), LangTextPart(3809, 2));
    EXPECT_EQ(d.PickedMode(), TTasksForm::vmWeekAgenda);
    EXPECT_EQ(d.DateDTP->minimumDate(), QDate(1899, 12, 31));
    EXPECT_EQ(d.DateDTP->maximumDate(), QDate(2499, 12, 31));
    EXPECT_TRUE(d.DateDTP->calendarPopup());
    EXPECT_EQ(d.AmmountUD->maximum(), 100000);
    EXPECT_TRUE(d.OKBtn->isDefault());
    EXPECT_EQ(d.focusWidget(), d.DateDTP);
    // The casts give the braced list one element type; the loop could not deduce it from different
    // widget pointers.
    for (QWidget *w : {static_cast<QWidget *>(d.DateDTP), static_cast<QWidget *>(d.AmmountUD),
                       static_cast<QWidget *>(d.PeriodCB), static_cast<QWidget *>(d.DirectionCB),
                       static_cast<QWidget *>(d.ShowInCB)})
        EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
    EXPECT_EQ(d.Label1->buddy(), d.DateDTP);
    EXPECT_EQ(d.Label2->buddy(), d.ShowInCB);

    // A date of 0 starts from the first day the picker offers.
    TGoToDialog none(nullptr, 0, TTasksForm::vmDay);
    EXPECT_EQ(none.DateDTP->date(), QDate(1899, 12, 31));
    EXPECT_EQ(none.ShowInCB->currentIndex(), 0);
}

TEST_F(GoToDialogTest, DateAndMoveStayInStep)
{
    // One row: act works on a freshly shown dialog opened at origin, and the last four fields are
    // what the controls must show afterwards. Direction 0 is later, 1 is earlier.
    struct Case
    {
        const char *name;
        TDateTime origin;
        std::function<void(TGoToDialog *)> act;
        QDate date;
        QString amount;
        int period;
        int direction;
    };
    const Case cases[] = {
        {"a picked date is a move in days", goToTestDay(2026, 12, 16, 9, 0),
         [](TGoToDialog *d) {
             // Sets 4 months first, so that picking a date has something to replace. From 16 to 6
             // December is 10 days back, hence amount 10, days, direction 1.
             goToPickEntry(d->PeriodCB, CalendarView::gpMonths);
             goToTypeAmount(d, QStringLiteral("4"));
             d->DateDTP->setFocus();
             d->DateDTP->setDate(QDate(2026, 12, 6));
         },
         QDate(2026, 12, 6), QStringLiteral("10"), CalendarView::gpDays, 1},
        {"a month on from the 31st ends the shorter month", goToTestDay(2027, 1, 31),
         [](TGoToDialog *d) {
             // 31 January plus one month has no 31st to land on, and 2027 is no leap year, so the
             // date stops at 28 February.
             goToPickEntry(d->PeriodCB, CalendarView::gpMonths);
             goToTypeAmount(d, QStringLiteral("1"));
         },
         QDate(2027, 2, 28), QStringLiteral("1"), CalendarView::gpMonths, 0},
        {"weeks earlier", goToTestDay(2026, 12, 16),
         [](TGoToDialog *d) {
             // 3 weeks are 21 days, and 16 December less 21 days is 25 November. The direction is
             // changed last, so the date has to be worked out again from the origin.
             goToPickEntry(d->PeriodCB, CalendarView::gpWeeks);
             goToTypeAmount(d, QStringLiteral("3"));
             goToPickEntry(d->DirectionCB, 1);
         },
         QDate(2026, 11, 25), QStringLiteral("3"), CalendarView::gpWeeks, 1},
        {"years from a leap day", goToTestDay(2028, 2, 29),
         [](TGoToDialog *d) {
             goToPickEntry(d->PeriodCB, CalendarView::gpYears);
             // Steps the spin box from 0 to 1 with the arrow key instead of typing, so this row
             // covers the other way of changing the amount.
             d->AmmountUD->setFocus();
             QTest::keyClick(d->AmmountUD, Qt::Key_Up);
         },
         QDate(2029, 2, 28), QStringLiteral("1"), CalendarView::gpYears, 0},
        {"a cleared amount shows 0 and the origin", goToTestDay(2026, 12, 16),
         [](TGoToDialog *d) {
             // 12 days first move the date to 28 December; emptying the field must then bring it
             // back to the 16th.
             goToTypeAmount(d, QStringLiteral("12"));
             goToTypeAmount(d, QString());
         },
         QDate(2026, 12, 16), QStringLiteral("0"), CalendarView::gpDays, 0},
        {"past the last day the picker offers", goToTestDay(2499, 12, 1),
         [](TGoToDialog *d) {
             // 2499 plus 5 years is beyond the picker's maximum, so the date is held at 31
             // December 2499. The amount must stay 5 and not be recomputed from the limited date.
             goToPickEntry(d->PeriodCB, CalendarView::gpYears);
             goToTypeAmount(d, QStringLiteral("5"));
         },
         QDate(2499, 12, 31), QStringLiteral("5"), CalendarView::gpYears, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TGoToDialog d(nullptr, c.origin, TTasksForm::vmDay);
        d.show();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return d.isVisible(); }));
        c.act(&d);
        EXPECT_EQ(d.DateDTP->date(), c.date);
        EXPECT_EQ(d.AmmountEd->text(), c.amount);
        EXPECT_EQ(d.PeriodCB->currentIndex(), c.period);
        EXPECT_EQ(d.DirectionCB->currentIndex(), c.direction);
        // However the date and move were changed, the origin must stay put, since moves are
        // counted from it.
        EXPECT_EQ(d.OriginDate(), std::floor(c.origin));
    }
}

TEST_F(GoToDialogTest, TheConfirmedMoveIsProposedNextTimeAndCancelForgetsNothing)
{
    TDateTime date = goToTestDay(2026, 12, 16, 10, 30);
    int mode = TTasksForm::vmWeek;
    // Queued before AskGoToDate, which returns only once the dialog is closed. The handler
    // therefore has to end with a click that closes it.
    qrvltest::onNextModal<TGoToDialog>([](TGoToDialog *d) {
        goToPickEntry(d->PeriodCB, CalendarView::gpWeeks);
        goToTypeAmount(d, QStringLiteral("2"));
        QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(AskGoToDate(nullptr, date, mode));
    // 14 days after 16 December, at midnight: the 10:30 passed in does not survive a confirmed
    // move.
    EXPECT_EQ(date, goToTestDay(2026, 12, 30));
    EXPECT_EQ(mode, TTasksForm::vmWeek);
    EXPECT_EQ(GoToDateMemory().Period, CalendarView::gpWeeks);
    EXPECT_EQ(GoToDateMemory().Amount, 2);

    // Opened again later from another day: 2 weeks on from there.
    QDate proposedDate;
    QString proposedAmount;
    // -1 is no valid entry, so a handler that did not run cannot pass for direction 0.
    int proposedPeriod = -1, proposedDirection = -1;
    TDateTime other = goToTestDay(2027, 3, 1, 8, 0);
    int otherMode = TTasksForm::vmYear;
    // The dialog can only be read while it is open, so its values are copied into locals that
    // outlive the call.
    qrvltest::onNextModal<TGoToDialog>([&](TGoToDialog *d) {
        proposedDate = d->DateDTP->date();
        proposedAmount = d->AmmountEd->text();
        proposedPeriod = d->PeriodCB->currentIndex();
        proposedDirection = d->DirectionCB->currentIndex();
        // Changed, then cancelled: nothing of it stays.
        goToPickEntry(d->DirectionCB, 1);
        goToPickEntry(d->ShowInCB, 0);
        QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
    });
    EXPECT_FALSE(AskGoToDate(nullptr, other, otherMode));
    EXPECT_EQ(proposedDate, QDate(2027, 3, 15));
    EXPECT_EQ(proposedAmount, QStringLiteral("2"));
    EXPECT_EQ(proposedPeriod, CalendarView::gpWeeks);
    EXPECT_EQ(proposedDirection, 0);
    // Cancelling leaves both arguments as they were, including the 8:00 that confirming would
    // drop.
    EXPECT_EQ(other, goToTestDay(2027, 3, 1, 8, 0));
    EXPECT_EQ(otherMode, TTasksForm::vmYear);
    EXPECT_EQ(GoToDateMemory().Period, CalendarView::gpWeeks);
    EXPECT_EQ(GoToDateMemory().Amount, 2);

    // An earlier move is remembered negative.
    qrvltest::onNextModal<TGoToDialog>([](TGoToDialog *d) {
        // Only the direction is switched; the 2 weeks come from the remembered move. 1 March less
        // 14 days is 15 February.
        goToPickEntry(d->DirectionCB, 1);
        QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(AskGoToDate(nullptr, other, otherMode));
    EXPECT_EQ(other, goToTestDay(2027, 2, 15));
    EXPECT_EQ(GoToDateMemory().Amount, -2);
}

TEST_F(GoToDialogTest, Screenshots)
{
    // Amount carries the direction in its sign: -3 weeks opens the dialog 21 days before 16
    // December, on 25 November. It must be set before the dialog is built.
    GoToDateMemory() = {CalendarView::gpWeeks, -3};
    for (bool dark : {false, true}) {
        ApplyProgramLook(dark);
        TGoToDialog d(nullptr, goToTestDay(2026, 12, 16), TTasksForm::vmMonth);
        d.show();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return d.isVisible(); }));
        EXPECT_EQ(d.DateDTP->date(), QDate(2026, 11, 25));
        // Every control shows its whole text.
        for (QComboBox *combo : {d.PeriodCB, d.DirectionCB, d.ShowInCB})
            EXPECT_GE(combo->width(), combo->sizeHint().width()) << combo->objectName().toStdString();
        qrvltest::saveScreenshot(&d, dark ? QStringLiteral("calendar_go_to_dialog_dark")
                                          : QStringLiteral("calendar_go_to_dialog"));
    }
    // The look applies to the whole program, so the light one is put back for the tests that
    // follow.
    ApplyProgramLook(false);
}

// The window's go-to command, answered in the dialog.
class GoToWindowTest : public CalendarWindowTest
{
protected:
    void SetUp() override
    {
        CalendarWindowTest::SetUp();
        GoToDateMemory() = {};
        // With this setting Monday is the first column, which the selection check at the end of
        // the test relies on.
        Settings::Tasks.FirstDay = 0;
    }
    void TearDown() override
    {
        GoToDateMemory() = {};
        CalendarWindowTest::TearDown();
    }
};

TEST_F(GoToWindowTest, OKShowsThePickedDayInThePickedView)
{
    const TDateTime start = goToTestDay(2026, 12, 16, 10, 0);
    open(start);
    form->SwitchViewMode(TTasksForm::vmWeek);
    int changes = 0;
    form->FOnCurrentDateChanged = [&changes] { ++changes; };

    // Cancel first: nothing moves.
    qrvltest::onNextModal<TGoToDialog>([](TGoToDialog *d) {
        goToTypeAmount(d, QStringLiteral("5"));
        goToPickEntry(d->ShowInCB, 3);
        QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
    });
    form->DateMIClick();
    EXPECT_EQ(form->ViewMode(), TTasksForm::vmWeek);
    // The comparison includes the 10:00, so a cancelled dialog may not even round the current date
    // to its day.
    EXPECT_EQ(CalendarCurrentDate, start);
    EXPECT_EQ(changes, 0);

    QPoint dialogCentre, windowCentre;
    QDate shownDate;
    int shownEntry = -1;
    qrvltest::onNextModal<TGoToDialog>([&](TGoToDialog *d) {
        shownDate = d->DateDTP->date();
        shownEntry = d->ShowInCB->currentIndex();
        dialogCentre = d->geometry().center();
        windowCentre = form->frameGeometry().center();
        // The cancelled 5 was not remembered, so this starts from 0 days again. 40 days from 16
        // December is 25 January: 15 to the year's end, then 25.
        goToTypeAmount(d, QStringLiteral("40"));
        goToPickEntry(d->ShowInCB, 3);
        QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    });
    form->DateMIClick();
    EXPECT_EQ(shownDate, QDate(2026, 12, 16));
    EXPECT_EQ(shownEntry, 1);
    // Allows 4 pixels of horizontal and vertical offset together between the two centres.
    EXPECT_LE((dialogCentre - windowCentre).manhattanLength(), 4);
    EXPECT_EQ(form->ViewMode(), TTasksForm::vmMonth);
    EXPECT_EQ(CalendarCurrentDate, goToTestDay(2027, 1, 25));
    // Date and view both change, yet the handler must be called just once.
    EXPECT_EQ(changes, 1);
    // The month view shows the picked day selected.
    const TDateTime firstShown = form->MonthViewMP->StartDate();
    EXPECT_LE(firstShown, CalendarCurrentDate);
    // Whole weeks since the first shown day give the row. If the grid began on 28 December, 25
    // January would be 28 days on, in row 4.
    EXPECT_EQ(form->MonthViewMP->Selection().Top, int(CalendarCurrentDate - firstShown) / 7);
    EXPECT_EQ(form->MonthViewMP->Selection().Left, 0); // a Monday
}

} // namespace
} // namespace calendartest
