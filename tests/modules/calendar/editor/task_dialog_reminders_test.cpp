// The editor's reminder rows: one row per reminder up to five, their lead-time combos, the
// "another time" box, and the reminders following the start and the all-day switch.

#include "tests/modules/calendar/editor/task_dialog_controls_fixture.h"
#include "tests/ui/common/modal_helper.h"

#include "app/core/language.h"
#include "app/utils/date_texts.h"
#include "modules/calendar/editor/rem_adv_dialog.h"
#include "ui/common/rem_before_dialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

namespace {

using editortest::ControlsTest;
using qrvltest::onNextModal;

// Times are counted in days, so one of the 1440 minutes of a day is this fraction. Adding 1 to a
// time moves it by a day, adding 1.0 / 24 by an hour.
const TDateTime remTestMinute = 1.0 / 1440;

class TaskDialogReminders : public ControlsTest
{
protected:
    // The usage handler is global to the editor class, and one test installs a lambda that refers
    // to its own local list. It is removed before the fixture is taken down; left in place, it
    // would write to a list that no longer exists.
    void TearDown() override
    {
        TTaskDialog::UsageEvent() = nullptr;
        ControlsTest::TearDown();
    }

    // The reminders' times in list order.
    static QList<TDateTime> times(const TTaskDialog *d)
    {
        QList<TDateTime> out;
        for (int i = 0; i < d->Task()->Reminders().Count(); ++i)
            out << d->Task()->Reminders().Get(i)->Time();
        return out;
    }
    // A row without a delete button answers with null, so counting the non-null ones gives the
    // buttons on offer.
    static int visibleDeleteButtons(const TTaskDialog *d)
    {
        int n = 0;
        for (int i = 0; i < d->ReminderRowCount(); ++i)
            n += d->ReminderDeleteButton(i) != nullptr;
        return n;
    }
    // Within a tenth of a second. That absorbs the rounding of sums in fractions of a day, yet
    // still tells a time from the same time plus the one second that marks an exact reminder.
    static bool near(TDateTime a, TDateTime b) { return std::abs(a - b) < 0.1 / 86400; }
};

TEST_F(TaskDialogReminders, RowsFollowTheNumberOfReminders)
{
    const TDateTime start = at(2026, 3, 18, 10);
    for (int count = 0; count <= 5; ++count) {
        SCOPED_TRACE(count);
        // The leads are 5, 10, 15 minutes and so on, handed over shortest first, which is the
        // reverse of the time order they are loaded in.
        QList<TDateTime> reminders;
        for (int i = 0; i < count; ++i)
            reminders << start - (5 * (i + 1)) * remTestMinute;
        const qint64 id =
            storeWithReminders(QStringLiteral("r%1").arg(count), start, start + 1.0 / 24, false, reminders);
        TTaskDialog *d = open(id);
        ASSERT_NE(d, nullptr);
        // An event without reminders still shows one row, so there is always a combo to choose
        // from.
        const int rows = qMax(count, 1);
        ASSERT_EQ(d->ReminderRowCount(), rows);
        EXPECT_EQ(d->Task()->Reminders().Count(), rows) << "an event without reminders gets one without time";
        // Delete buttons come with the second reminder; a single row has none.
        EXPECT_EQ(visibleDeleteButtons(d), count > 1 ? rows : 0);
        // isVisibleTo asks whether the button would show if the dialog does, so the answer does
        // not depend on the dialog being on screen.
        EXPECT_EQ(d->ReminderAddBtn->isVisibleTo(d), count < 5);
        if (count == 0) {
            EXPECT_EQ(d->ReminderCombo(0)->currentIndex(), 0);
            // A time of zero stands for no reminder and goes with the first entry of the combo.
            EXPECT_EQ(d->Task()->Reminders().Get(0)->Time(), 0.0);
        }
        // The last reminder on top, the first lowest; each named after its place in the list.
        for (int row = 0; row < rows; ++row) {
            // With three reminders, row 0 shows reminder 2 with a lead of 5 * (3 - 2) = 5 minutes,
            // and row 2 shows reminder 0 with 15 minutes.
            const int reminder = rows - 1 - row;
            EXPECT_EQ(str(d->ReminderCombo(row)->accessibleName()),
                      str(QStringLiteral("Reminder %1").arg(reminder + 1)));
            // Loaded in time order: the list's first reminder has the longest lead.
            if (count > 0)
                EXPECT_EQ(str(d->ReminderCombo(row)->currentText()),
                          str(DurationToText(5 * (count - reminder) * remTestMinute, false)));
        }
        EXPECT_EQ(d->Label12->buddy(), d->ReminderCombo(rows - 1))
            << "the caption focuses the first reminder";
        EXPECT_FALSE(d->RemindersModified());
        d->close();
    }
}

TEST_F(TaskDialogReminders, AddingAndDeletingRows)
{
    const TDateTime start = at(2026, 3, 18, 10);
    const qint64 id = storeWithReminders(QStringLiteral("add"), start, start + 1.0 / 24, false,
                                         {start - 15 * remTestMinute});
    TTaskDialog *d = open(id);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->ReminderRowCount(), 1);
    EXPECT_EQ(visibleDeleteButtons(d), 0);

    QTest::mouseClick(d->ReminderAddBtn, Qt::LeftButton);
    ASSERT_EQ(d->ReminderRowCount(), 2);
    // The new reminder takes row 0 and pushes the existing one down to row 1, so the focus stays
    // with the reminder and not with the row number.
    EXPECT_EQ(d->focusWidget(), d->ReminderCombo(1)) << "adding leaves the focus on the first reminder";
    EXPECT_EQ(visibleDeleteButtons(d), 2) << "a second reminder brings delete buttons on both rows";
    EXPECT_EQ(d->ReminderCombo(0)->currentIndex(), 0) << "the new reminder has no time yet";
    // Rows run against the list: the new reminder is on top but last in the list, and the old one
    // keeps index 0.
    EXPECT_TRUE(near(d->Task()->Reminders().Get(0)->Time(), start - 15 * remTestMinute))
        << "the first one kept";
    for (int i = 2; i < 5; ++i)
        QTest::mouseClick(d->ReminderAddBtn, Qt::LeftButton);
    ASSERT_EQ(d->ReminderRowCount(), 5);
    EXPECT_FALSE(d->ReminderAddBtn->isVisibleTo(d)) << "five is the most";
    // The button is hidden at five, so its handler is called directly to show that it keeps the
    // limit by itself.
    d->ReminderAddClick();
    EXPECT_EQ(d->ReminderRowCount(), 5) << "adding past five does nothing";

    // Delete the top row (the last reminder): the add button comes back.
    QTest::mouseClick(d->ReminderDeleteButton(0), Qt::LeftButton);
    ASSERT_EQ(d->ReminderRowCount(), 4);
    EXPECT_TRUE(d->ReminderAddBtn->isVisibleTo(d));
    EXPECT_TRUE(d->RemindersModified()) << "a deleted reminder is a change";
    // Row 0 is the newest reminder each time, so the original one is the last left. The button is
    // asked for again on every round, because deleting changes the rows.
    while (d->ReminderRowCount() > 1)
        QTest::mouseClick(d->ReminderDeleteButton(0), Qt::LeftButton);
    EXPECT_EQ(visibleDeleteButtons(d), 0) << "the last reminder cannot be deleted";
    EXPECT_EQ(d->Task()->Reminders().Count(), 1);
    // The reminders added in between had no time; the one remaining still has its 15 minutes, so
    // the right ones were deleted.
    EXPECT_TRUE(near(d->Task()->Reminders().Get(0)->Time(), start - 15 * remTestMinute));
    EXPECT_EQ(d->Label12->buddy(), d->ReminderCombo(0));
    EXPECT_EQ(str(d->ReminderCombo(0)->accessibleName()), str(QStringLiteral("Reminder 1")));
}

TEST_F(TaskDialogReminders, ChoosingALeadWritesTheReminderAndReportsIt)
{
    QStringList reported;
    // Installed before the editor opens, so a report made by merely loading the event would also
    // land in the list and upset the counts below. TearDown removes it.
    TTaskDialog::UsageEvent() = [&](const QString &Name, const QString &Value) {
        reported << Name + '=' + Value;
    };
    const TDateTime start = at(2026, 3, 18, 10);
    const qint64 id = storeWithReminders(QStringLiteral("lead"), start, start + 1.0 / 24, false, {});
    TTaskDialog *d = open(id);
    ASSERT_NE(d, nullptr);
    QComboBox *combo = d->ReminderCombo(0);
    const int thirty = combo->findText(DurationToText(30 * remTestMinute, false));
    // findText gives -1 for a text it does not find, and 0 is the entry for no reminder; only a
    // larger index is a real lead.
    ASSERT_GT(thirty, 0);
    pick(combo, thirty);
    EXPECT_TRUE(near(d->Task()->Reminders().Get(0)->Time(), start - 30 * remTestMinute));
    EXPECT_TRUE(d->RemindersModified());
    // Reported in whole minutes before the start, and just once for one choice.
    EXPECT_EQ(reported, QStringList{QStringLiteral("ReminderTime=30")});
    pick(combo, 0);
    EXPECT_EQ(d->Task()->Reminders().Get(0)->Time(), 0.0) << "the first entry is no reminder";
    EXPECT_EQ(reported.size(), 1) << "no reminder is no use of the feature";
}

TEST_F(TaskDialogReminders, AnotherTimeAsksAndKeepsTheTimeOnCancel)
{
    const TDateTime start = at(2026, 3, 18, 10);
    const qint64 id = storeWithReminders(QStringLiteral("ask"), start, start + 1.0 / 24, false,
                                         {start - 15 * remTestMinute});
    TTaskDialog *d = open(id);
    ASSERT_NE(d, nullptr);

    int shown = 0;
    // Set up before the pick, because the box is modal and the pick does not return until it has
    // been closed. The counter is shared with the second box below, which therefore expects 2.
    onNextModal<TRemBeforeDialog>([](TRemBeforeDialog *box) { box->CancelBtn->click(); }, &shown);
    // The entry that asks for another time is the last one, wherever the number of leads puts it.
    pick(d->ReminderCombo(0), d->ReminderCombo(0)->count() - 1);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(near(d->Task()->Reminders().Get(0)->Time(), start - 15 * remTestMinute));
    // The combo stood on the asking entry while the box was open; cancelling has to bring it back
    // to the lead it showed before.
    EXPECT_EQ(str(d->ReminderCombo(0)->currentText()), str(DurationToText(15 * remTestMinute, false)));
    EXPECT_FALSE(d->RemindersModified()) << "a cancelled box changes nothing";

    // An exact date and time: kept to tens of seconds plus the one second that marks it.
    const QDateTime exact(QDate(2026, 3, 17), QTime(8, 0));
    onNextModal<TRemBeforeDialog>(
        [&](TRemBeforeDialog *box) {
            box->ExactRB->click();
            box->ExactDateDTP->setDate(exact.date());
            box->ExactTimeDTP->setTime(exact.time());
            box->OKBtn->click();
        },
        &shown);
    pick(d->ReminderCombo(0), d->ReminderCombo(0)->count() - 1);
    EXPECT_EQ(shown, 2);
    const TDateTime time = d->Task()->Reminders().Get(0)->Time();
    // 08:00 is stored as 08:00:01. The extra second is what later tells an exact time from a lead.
    EXPECT_TRUE(near(time, qrvl::QDateTimeToDateTime(exact) + 1.0 / 86400));
    EXPECT_TRUE(SecondsEndInOne(time));
    // The marking second is left out of the text, which shows the time as it was chosen.
    EXPECT_EQ(str(d->ReminderCombo(0)->currentText()),
              str(FormatDateTimePicture(ProgramShortDateFormat() + u' ' + ProgramShortTimeFormat(),
                                        qrvl::QDateTimeToDateTime(exact))));
    EXPECT_TRUE(d->RemindersModified());
}

TEST_F(TaskDialogReminders, AllDayKeepsTheLeadAsItsOwnEntry)
{
    // 10:00 with a reminder at 9:45 selects 15 minutes; all-day keeps 15 minutes before midnight.
    const TDateTime start = at(2026, 3, 18, 10);
    const qint64 id = storeWithReminders(QStringLiteral("allday"), start, start + 1.0 / 24, false,
                                         {start - 15 * remTestMinute});
    TTaskDialog *d = open(id);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(str(d->ReminderCombo(0)->currentText()), str(DurationToText(15 * remTestMinute, false)));
    QTest::mouseClick(d->AllDayCB, Qt::LeftButton);
    ASSERT_TRUE(d->AllDayCB->isChecked());
    ASSERT_EQ(d->ReminderRowCount(), 1);
    // Fetched after the switch, not before, since a row may be made anew and an older pointer
    // would then be stale.
    QComboBox *combo = d->ReminderCombo(0);
    // The start has become midnight of 18 March, and 15 minutes before that is 23:45 the day
    // before.
    EXPECT_TRUE(near(d->Task()->Reminders().Get(0)->Time(), at(2026, 3, 17, 23, 45)));
    // None, the seven all-day entries, its own entry, another time.
    ASSERT_EQ(combo->count(), 10);
    // Index 0 is none and 1 to 7 are the all-day entries, so its own entry is 8 and another time
    // is 9.
    EXPECT_EQ(combo->currentIndex(), 8);
    EXPECT_EQ(str(combo->currentText()), str(AllDayReminderText(15 * remTestMinute)));
    EXPECT_EQ(str(combo->itemText(9)), str(LangText(1437)));
}

TEST_F(TaskDialogReminders, ExactReminderMovesWithTheStart)
{
    const TDateTime start = at(2026, 3, 18, 10);
    const TDateTime exact = at(2026, 3, 17, 8) + 1.0 / 86400; // 08:00:01, the exact-time mark
    // The exact time lies a day before the lead of 30 minutes, so it comes first in the list and
    // stands in the lower of the two rows, row 1.
    const qint64 id = storeWithReminders(QStringLiteral("exact"), start, start + 1.0 / 24, false,
                                         {exact, start - 30 * remTestMinute});
    TTaskDialog *d = open(id);
    ASSERT_NE(d, nullptr);
    const QString picture = ProgramShortDateFormat() + u' ' + ProgramShortTimeFormat();
    // The first reminder is the lowest row.
    EXPECT_EQ(str(d->ReminderCombo(1)->currentText()),
              str(FormatDateTimePicture(picture, at(2026, 3, 17, 8))));

    d->DateDTP->setDate(QDate(2026, 3, 19));
    const TDateTime moved = d->Task()->Reminders().Get(0)->Time();
    // One day later, with the marking second intact; a tolerance of a tenth of a second would not
    // let its loss pass.
    EXPECT_TRUE(near(moved, exact + 1)) << qrvl::DateTimeToQDateTime(moved).toString().toStdString();
    EXPECT_TRUE(SecondsEndInOne(moved)) << "still an exact time";
    EXPECT_EQ(str(d->ReminderCombo(1)->currentText()),
              str(FormatDateTimePicture(picture, at(2026, 3, 18, 8))));
    // The start is now 19 March 10:00, so the reminder 30 minutes ahead falls at 9:30 that day.
    EXPECT_TRUE(near(d->Task()->Reminders().Get(1)->Time(), at(2026, 3, 19, 9, 30)))
        << "a lead keeps its lead";

    // A start time change moves it too.
    d->TimeDTP->SetTime(qrvl::EncodeTime(12, 0));
    // The start went from 10:00 to 12:00, and the same two hours take 08:00:01 to 10:00:01 on the
    // 18th.
    EXPECT_TRUE(near(d->Task()->Reminders().Get(0)->Time(), at(2026, 3, 18, 10) + 1.0 / 86400));
    EXPECT_EQ(str(d->ReminderCombo(1)->currentText()),
              str(FormatDateTimePicture(picture, at(2026, 3, 18, 10))));
}

TEST_F(TaskDialogReminders, DropDownWidensForLongEntries)
{
    const TDateTime start = at(2026, 3, 18, 10);
    // An exact reminder shows a date and a time, which makes a longer entry than the usual leads.
    const qint64 id = storeWithReminders(QStringLiteral("wide"), start, start + 1.0 / 24, false,
                                         {at(2026, 3, 17, 8) + 1.0 / 86400});
    TTaskDialog *d = open(id);
    ASSERT_NE(d, nullptr);
    QComboBox *combo = d->ReminderCombo(0);
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i)
        widest = qMax(widest, combo->fontMetrics().horizontalAdvance(combo->itemText(i)));
    // The width is read while the list is open, as opening it is what sizes the view.
    combo->showPopup();
    const int width = combo->view()->minimumWidth();
    combo->hidePopup();
    EXPECT_LE(width, 2 * combo->width());
    // Room for the widest text plus 15 pixels, up to twice the combo. For a combo of 100, a text
    // of 130 asks for at least 145, while one of 250 gets no more than 200.
    EXPECT_GE(width, qMin(widest + 15, 2 * combo->width()));
    EXPECT_GE(width, combo->width());
}

TEST_F(TaskDialogReminders, AdvancedSettingsCountAsAChangeOnlyWhenConfirmed)
{
    const TDateTime start = at(2026, 3, 18, 10);
    const qint64 id = storeWithReminders(QStringLiteral("adv"), start, start + 1.0 / 24, false,
                                         {start - 15 * remTestMinute});
    TTaskDialog *d = open(id);
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->ReminderAdvancedButton(0), nullptr);
    EXPECT_EQ(str(d->ReminderAdvancedButton(0)->accessibleName()), "Reminder 1: Advanced reminder");

    int shown = 0;
    // Opening the box and leaving it with Cancel must not mark the reminders as changed; the
    // second round confirms a message to show the opposite.
    onNextModal<TRemAdvDialog>([](TRemAdvDialog *box) { box->CancelBtn->click(); }, &shown);
    QTest::mouseClick(d->ReminderAdvancedButton(0), Qt::LeftButton);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(d->RemindersModified());

    onNextModal<TRemAdvDialog>(
        [](TRemAdvDialog *box) {
            box->MessageTextEd->setText(QStringLiteral("Take the umbrella"));
            box->OKBtn->click();
        },
        &shown);
    QTest::mouseClick(d->ReminderAdvancedButton(0), Qt::LeftButton);
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(d->RemindersModified());
    EXPECT_EQ(str(d->Task()->Reminders().Get(0)->MessageText()), "Take the umbrella");
    // Confirming the message leaves the time alone, so the box writes back no changed lead.
    EXPECT_TRUE(near(d->Task()->Reminders().Get(0)->Time(), start - 15 * remTestMinute));
}

TEST_F(TaskDialogReminders, TabWalksTheRowsWhereTheyStand)
{
    const TDateTime start = at(2026, 3, 18, 10);
    const qint64 id = storeWithReminders(QStringLiteral("tab"), start, start + 1.0 / 24, false,
                                         {start - 15 * remTestMinute, start - 30 * remTestMinute});
    TTaskDialog *d = open(id);
    ASSERT_NE(d, nullptr);
    // Tab order follows creation unless it is set, so rows made after the load would come last in
    // it if the editor did not put them in place.
    QTest::mouseClick(d->ReminderAddBtn, Qt::LeftButton); // rows made again after the load
    ASSERT_EQ(d->ReminderRowCount(), 3);
    d->activateWindow();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return QApplication::activeWindow() == d; }, 5000));
    // Row by row from the top, combo, advanced, delete, and the add button at the end. Three
    // reminders give each row a delete button, so none of the ten stops is null.
    QList<QWidget *> expected;
    for (int row = 0; row < d->ReminderRowCount(); ++row)
        expected << d->ReminderCombo(row) << d->ReminderAdvancedButton(row) << d->ReminderDeleteButton(row);
    expected << d->ReminderAddBtn;
    // The control just ahead of the reminder rows, so the first Tab has to land on the top combo.
    d->CompletionTB->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return d->CompletionTB->hasFocus(); }, 5000));
    for (QWidget *next : expected) {
        SCOPED_TRACE(next->accessibleName().toStdString() + " " + next->objectName().toStdString());
        // The key goes to whatever has the focus now, not to the widget expected, so the walk
        // follows the real tab order.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
}

} // namespace
