// The period questions of the event export, driven as a user would on a real database: the view
// period dialog's week and month lines, the range dialog's "all", "current" and date choices, the
// calendar choice and the outputs after OK and Cancel, with their screenshots.

#include "exchange/importexport/dialogs/event_period_dialogs.h"

#include "tests/common/screenshot.h"
#include "tests/items/english_texts.h"
#include "tests/items/fresh_database.h"
#include "tests/ui/common/modal_helper.h"

#include "app/utils/date_texts.h"
#include "items/modules/calendar_list.h"
#include "items/modules/default_calendars.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using qrvl::EncodeDate;

namespace {

// Opens the two period questions of the event export through ChooseEventViewPeriod and
// ChooseEventRange and answers them from handlers armed with onNextModal. Each test passes in
// variables with starting values, works the controls, and then compares what the call wrote back.
// The two functions differ on Cancel: the view period still reports its dates and calendar, while
// the range leaves the calendar as it was. The fixture provides a default calendar and a second
// one named Travel, and restores the global first day of the week that one test changes.
class EventPeriodDialogs : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base class goes first because the lines below need its database; TearDown runs in
        // the opposite order.
        FreshDatabaseTest::SetUp();
        m_firstDay = DisplayFormats.FirstDay;
        calendar = EnsureDefaultCalendar(*fresh, 0, false);
        TCalendarList list(fresh.get());
        ::TCalendar *c = list.AddNew();
        c->SetName(QStringLiteral("Travel"));
        c->Store(false);
        // The id is read after Store, when the calendar has been written to the database.
        travel = c->idCalendar();
    }
    void TearDown() override
    {
        DisplayFormats.FirstDay = m_firstDay;
        FreshDatabaseTest::TearDown();
    }
    // Today as a date without a time of day, so it can be compared exactly with the dialogs'
    // results.
    static TDateTime today() { return qrvl::DateToDateTime(QDate::currentDate()); }

    EnglishTexts english;
    qint32 calendar = 0;
    qint32 travel = 0;

private:
    int m_firstDay = 0;
};

TEST_F(EventPeriodDialogs, ViewPeriodLinesGiveTheDayWeekAndMonth)
{
    // The line is the id of the button to press. From Wednesday 14 February the week goes back two
    // days to the 12th when it starts on Monday, and three days to the 11th when it starts on
    // Sunday. The month ends on the 29th because 2024 is a leap year.
    struct Case
    {
        int firstDay;
        int line;
        TDateTime date, from, to;
    } cases[] = {
        // Wednesday 14 February 2024: the week from Monday, or from Sunday.
        {0, 1, EncodeDate(2024, 2, 14), EncodeDate(2024, 2, 12), EncodeDate(2024, 2, 18)},
        {6, 1, EncodeDate(2024, 2, 14), EncodeDate(2024, 2, 11), EncodeDate(2024, 2, 17)},
        {0, 2, EncodeDate(2024, 2, 15), EncodeDate(2024, 2, 1), EncodeDate(2024, 2, 29)},
        {0, 0, EncodeDate(2024, 2, 15), EncodeDate(2024, 2, 15), EncodeDate(2024, 2, 15)},
    };
    for (const Case &k : cases) {
        // Set before the dialog opens, as the week it works out depends on it.
        DisplayFormats.FirstDay = k.firstDay;
        int mode = 0;
        TDateTime date = k.date, end = 0;
        qint32 id = calendar;
        // Starts as true so that the check after the call proves it was cleared.
        bool selected = true;
        qrvltest::onNextModal<TSelTasksDialog2>([&](TSelTasksDialog2 *dialog) {
            dialog->TasksViewModeButtons->button(k.line)->click();
            // The date fields must follow the button at once, before OK is pressed.
            EXPECT_EQ(dialog->FromDateDTP->date(), qrvl::DateOf(k.from));
            EXPECT_EQ(dialog->ToDateDTP->date(), qrvl::DateOf(k.to));
            if (k.line == 1 && k.firstDay == 0)
                qrvltest::saveScreenshot(dialog, QStringLiteral("event_view_period_dialog"));
            QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
        });
        // The date goes both ways: the day to start from goes in, and the first day of the chosen
        // period comes out. For the month case 15 February goes in and 1 February comes back, with
        // the 29th as the end.
        ASSERT_TRUE(ChooseEventViewPeriod(fresh.get(), mode, date, end, nullptr, id, selected));
        EXPECT_EQ(mode, k.line);
        EXPECT_EQ(date, k.from);
        EXPECT_EQ(end, k.to);
        EXPECT_EQ(id, calendar);
        EXPECT_FALSE(selected);
    }
}

TEST_F(EventPeriodDialogs, ViewPeriodShowsItsPresetAndReportsAfterCancelToo)
{
    int mode = 2;
    TDateTime date = EncodeDate(2026, 3, 18), end = 0;
    qint32 id = calendar;
    bool selected = false;
    QStringList categories;
    qrvltest::onNextModal<TSelTasksDialog2>([&](TSelTasksDialog2 *dialog) {
        EXPECT_TRUE(dialog->TasksViewModeButtons->button(2)->isChecked());
        EXPECT_EQ(dialog->TasksViewModeButtons->button(1)->text(), QStringLiteral("A week"));
        // This call passes selected as false and finds the choice disabled; the range tests pass
        // true and find it enabled.
        EXPECT_FALSE(dialog->SelectedRB->isEnabled());
        // A list for the categories is passed here, so the button is offered; RangeChoices passes
        // nullptr and expects it hidden. isVisibleTo() asks about the button itself, whether or
        // not the dialog is on screen.
        EXPECT_TRUE(dialog->CategoriesBtn->isVisibleTo(dialog));
        // Both calendars are offered; the one given is chosen; the other is picked.
        EXPECT_EQ(dialog->CalendarsCB->currentData().toLongLong(), calendar);
        const int index = dialog->CalendarsCB->findText(QStringLiteral("Travel"), Qt::MatchContains);
        ASSERT_GE(index, 0);
        dialog->CalendarsCB->setCurrentIndex(index);
        QTest::mouseClick(dialog->CancelBtn, Qt::LeftButton);
    });
    // Cancel gives false, yet the outputs are filled: 18 March becomes the 1st to the 31st, and
    // the calendar picked in the dialog is returned. A caller must therefore check the result
    // before using them.
    EXPECT_FALSE(ChooseEventViewPeriod(fresh.get(), mode, date, end, &categories, id, selected));
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(date, EncodeDate(2026, 3, 1));
    EXPECT_EQ(end, EncodeDate(2026, 3, 31));
    EXPECT_EQ(id, travel);
}

TEST_F(EventPeriodDialogs, RangeChoices)
{
    const QDate now = QDate::currentDate();
    // Taken from WeekStartDate, so the expected week follows the current first day setting; adding
    // 6 gives its last day, which is included in the range.
    TDateTime weekFrom = WeekStartDate(today());
    struct Case
    {
        const char *choice;
        int currentLine;
        TDateTime from, to;
    } cases[] = {
        {"all", 0, 1, 400000},
        {"current", 0, today(), today()},
        {"current", 1, weekFrom, weekFrom + 6},
        {"current", 2, EncodeDate(now.year(), now.month(), 1),
         EncodeDate(now.year(), now.month(), now.daysInMonth())},
        {"current", 3, EncodeDate(now.year(), 1, 1), EncodeDate(now.year(), 12, 31)},
        {"dates", 0, EncodeDate(2025, 6, 10), EncodeDate(2025, 6, 10)},
    };
    for (const Case &k : cases) {
        TDateTime from = 0, to = 0;
        qint32 id = calendar;
        bool selected = true;
        const QString choice = QString::fromLatin1(k.choice);
        qrvltest::onNextModal<TSelTasksDialog>([&](TSelTasksDialog *dialog) {
            EXPECT_TRUE(dialog->AllRB->isChecked());
            EXPECT_TRUE(dialog->SelectedRB->isEnabled());
            EXPECT_FALSE(dialog->CategoriesBtn->isVisibleTo(dialog));
            EXPECT_EQ(dialog->CurrentCB->count(), 4);
            if (choice == u"current") {
                dialog->CurrentCB->setCurrentIndex(k.currentLine);
                // Changing the index from code does not emit activated(), which Qt keeps for a
                // user's choice, so it is sent by hand. The radio button must then move to
                // "current" by itself.
                emit dialog->CurrentCB->activated(k.currentLine);
                EXPECT_TRUE(dialog->CurrentRB->isChecked());
            } else if (choice == u"dates") {
                // The end follows a start moved past it.
                dialog->FromDateDTP->setDate(QDate(2025, 6, 1));
                dialog->ToDateDTP->setDate(QDate(2025, 6, 5));
                EXPECT_EQ(dialog->ToDateDTP->date(), QDate(2025, 6, 5));
                // With the start on 1 June, the end of 5 June was kept as entered. Moving the
                // start to 10 June passes that end and pulls it along, giving a range of one day;
                // changing a date has also selected the dates option.
                dialog->FromDateDTP->setDate(QDate(2025, 6, 10));
                EXPECT_TRUE(dialog->DateRB->isChecked());
                EXPECT_EQ(dialog->ToDateDTP->date(), QDate(2025, 6, 10));
                qrvltest::saveScreenshot(dialog, QStringLiteral("event_range_dialog"));
            }
            QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
        });
        ASSERT_TRUE(ChooseEventRange(fresh.get(), from, to, nullptr, id, selected)) << k.choice;
        EXPECT_EQ(from, k.from) << k.choice << k.currentLine;
        EXPECT_EQ(to, k.to) << k.choice << k.currentLine;
        // It went in as true, and none of these choices is the selected-items one, so it must come
        // back false.
        EXPECT_FALSE(selected);
    }
}

TEST_F(EventPeriodDialogs, RangeCalendarChangesOnlyWithOK)
{
    for (bool ok : {false, true}) {
        TDateTime from = 0, to = 0;
        qint32 id = calendar;
        bool selected = true;
        QStringList categories;
        qrvltest::onNextModal<TSelTasksDialog>([&](TSelTasksDialog *dialog) {
            EXPECT_TRUE(dialog->CategoriesBtn->isVisibleTo(dialog));
            dialog->CalendarsCB->setCurrentIndex(
                dialog->CalendarsCB->findText(QStringLiteral("Travel"), Qt::MatchContains));
            QTest::mouseClick(dialog->SelectedRB, Qt::LeftButton);
            QTest::mouseClick(ok ? dialog->OKBtn : dialog->CancelBtn, Qt::LeftButton);
        });
        // Travel is picked in both rounds, but its id comes back only after OK; after Cancel the
        // caller keeps the default calendar.
        EXPECT_EQ(ChooseEventRange(fresh.get(), from, to, &categories, id, selected), ok);
        EXPECT_EQ(id, ok ? travel : calendar);
        // True in both rounds, since it went in as true and the matching line was clicked.
        EXPECT_TRUE(selected);
    }
}

} // namespace
