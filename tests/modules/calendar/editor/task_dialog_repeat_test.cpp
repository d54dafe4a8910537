// The editor's recurrence panel: what it shows of a rule and enables, what its controls write
// into the rule, the summary line and the full recurrence box.

#include "tests/modules/calendar/editor/task_dialog_controls_fixture.h"
#include "tests/ui/common/modal_helper.h"

#include "app/start/settings.h"
#include "app/widgets/window_look.h"
#include "tests/common/screenshot.h"
#include "ui/common/repeat_task_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

namespace {

using editortest::ControlsTest;
using qrvltest::onNextModal;

// The tests store an event or a series, open it in the editor, work the panel's controls and then
// read the rule from the task inside the open dialog, so nothing has to be saved before it can be
// checked.
class TaskDialogRepeat : public ControlsTest
{
protected:
    // This is a reference into the task being edited, so a new call sees what the controls have
    // just written. It must not be kept once the dialog is gone.
    TRepeatInfo &rule(TTaskDialog *d) { return d->Task()->RepeatInfo(); }
};

// The monthly entry at index 2 is still selected, but the simple controls go grey because they
// have no way to say "second Tuesday". The summary text and the button for the full box are what
// remains usable.
TEST_F(TaskDialogRepeat, RuleThePanelCannotShowLeavesOnlyTheFullBox)
{
    // The second Tuesday of every month, from Tuesday 10 March 2026.
    const qint64 id = storeSeries(at(2026, 3, 10, 9), at(2026, 3, 10, 10), [](TRepeatInfo &r) {
        r.SetRepeatType(rtMonthly2);
        r.SetWeekNumber(2);
        // Weekday 2 is Tuesday here, while bit 2 of the week mask used further down is Wednesday;
        // the two count from different bases.
        r.SetWeekDay(2);
        // No end type is set next to the count, yet the panel has to open on the "after" entry
        // with 6 in its box.
        r.SetOccurCount(6);
    });
    TTaskDialog *d = open(id);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->RepeatCB->isChecked());
    EXPECT_TRUE(d->RepeatCB->isEnabled());
    EXPECT_EQ(d->RepeatTypeCB->currentIndex(), 2);
    EXPECT_FALSE(d->RepeatTypeCB->isEnabled());
    EXPECT_FALSE(d->RepeatEd->isEnabled());
    EXPECT_FALSE(d->NeverOnAfterCB->isEnabled());
    EXPECT_FALSE(d->OccurEd->isEnabled());
    EXPECT_TRUE(d->RepeatAdvBtn->isEnabled());
    // isVisibleTo(d) tells whether the panel would show if d were shown, so the check does not
    // depend on the window being on screen.
    EXPECT_TRUE(d->CustomizedPnl->isVisibleTo(d));
    EXPECT_EQ(str(d->CustomizedLbl->text()), str(d->Task()->RepeatInfo().ToString()));
    EXPECT_FALSE(d->CustomizedLbl->text().isEmpty());
    EXPECT_EQ(d->NeverOnAfterCB->currentIndex(), 2);
    EXPECT_EQ(d->OccurEd->value(), 6);
    // Filling the controls changes their values just as a user would, so this catches a load that
    // takes its own filling for an edit.
    EXPECT_FALSE(d->RepeatModified());
    EXPECT_EQ(rule(d).RepeatType(), rtMonthly2) << "showing the rule changes nothing of it";
}

TEST_F(TaskDialogRepeat, OccurrenceEditedAloneDisablesThePanel)
{
    const qint64 head = storeSeries(at(2026, 3, 10, 9), at(2026, 3, 10, 10), [](TRepeatInfo &r) {
        r.SetRepeatType(rtDaily);
        r.SetOccurCount(4);
    });
    TTaskList serie(db.get(), false);
    serie.LoadSerie(head);
    ASSERT_GE(serie.Count(), 2);
    // Row 0 is the head of the series, so the second row is taken to get a date that is not the
    // head.
    const qint64 occurrence = serie.Get(1)->idItem();
    ASSERT_NE(occurrence, head);
    // The false opens this one date instead of the whole series, which is what greys the
    // recurrence controls.
    TTaskDialog *d = open(occurrence, false);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->RepeatCB->isEnabled());
    EXPECT_FALSE(d->RepeatTypeCB->isEnabled());
    EXPECT_FALSE(d->RepeatEd->isEnabled());
    EXPECT_FALSE(d->NeverOnAfterCB->isEnabled());
    EXPECT_FALSE(d->RepeatAdvBtn->isEnabled());
    EXPECT_TRUE(d->RepeatPan->isEnabled()) << "the panel stays, its controls go grey";
    // Its start moved: an occurrence keeps the series' rule.
    d->DateDTP->setDate(QDate(2026, 3, 12));
    // The second daily date is 11 March, so moving it to the 12th is a real change of the start,
    // and the rule must still count as untouched.
    EXPECT_FALSE(d->RepeatModified());
}

TEST_F(TaskDialogRepeat, TickingRepeatMakesADailyRuleFromTheStart)
{
    // Wednesday 18 March 2026.
    const qint64 id = storeEvent(QStringLiteral("gym"), at(2026, 3, 18, 18), at(2026, 3, 18, 19));
    TTaskDialog *d = open(id);
    ASSERT_NE(d, nullptr);
    ASSERT_FALSE(d->RepeatCB->isChecked());
    EXPECT_FALSE(d->RepeatTypeCB->isEnabled());
    EXPECT_FALSE(d->CustomizedPnl->isVisibleTo(d));

    QTest::mouseClick(d->RepeatCB, Qt::LeftButton);
    ASSERT_TRUE(d->RepeatCB->isChecked());
    EXPECT_TRUE(d->RepeatTypeCB->isEnabled());
    EXPECT_TRUE(d->RepeatEd->isEnabled());
    EXPECT_TRUE(d->RepeatAdvBtn->isEnabled());
    EXPECT_EQ(d->RepeatEd->value(), 1);
    // The rule holds the day alone, at midnight; the event's 18:00 is not part of it.
    EXPECT_EQ(rule(d).StartDate(), at(2026, 3, 18));
    EXPECT_TRUE(d->CustomizedPnl->isVisibleTo(d));
    EXPECT_EQ(str(d->CustomizedLbl->text()), str(rule(d).ToString()));
    EXPECT_TRUE(d->Modified());

    // Weekly: on the start's weekday (bit 2, Wednesday).
    pick(d->RepeatTypeCB, 1);
    EXPECT_EQ(rule(d).RepeatType(), rtWeekly);
    // The mask counts from Monday as bit 0, so Wednesday is 1 << 2 = 4 and, after the move to the
    // 19th below, Thursday is 1 << 3 = 8.
    EXPECT_EQ(rule(d).WeekMask(), 1 << 2);
    EXPECT_TRUE(d->RepeatModified());
    EXPECT_EQ(str(d->CustomizedLbl->text()), str(rule(d).ToString()));
    // The box stands at 1, so 3 is a real change and its signal reaches the rule; the summary has
    // to follow in the same step.
    d->RepeatEd->setValue(3);
    EXPECT_EQ(rule(d).Number(), 3);
    EXPECT_EQ(str(d->CustomizedLbl->text()), str(rule(d).ToString()));

    // A new start re-derives the rule of a single event: Thursday now, the interval kept.
    d->DateDTP->setDate(QDate(2026, 3, 19));
    EXPECT_EQ(rule(d).StartDate(), at(2026, 3, 19));
    EXPECT_EQ(rule(d).WeekMask(), 1 << 3);
    EXPECT_EQ(rule(d).Number(), 3);

    QTest::mouseClick(d->RepeatCB, Qt::LeftButton);
    ASSERT_FALSE(d->RepeatCB->isChecked());
    EXPECT_FALSE(d->RepeatTypeCB->isEnabled());
    EXPECT_TRUE(d->RepeatCB->isEnabled());
    // Unticking puts the controls back to the defaults, interval 1 and the first type, so the 3
    // and the weekly entry chosen above do not linger in the greyed panel.
    EXPECT_EQ(d->RepeatEd->value(), 1);
    EXPECT_EQ(d->RepeatTypeCB->currentIndex(), 0);
    EXPECT_FALSE(d->CustomizedPnl->isVisibleTo(d));
}

TEST_F(TaskDialogRepeat, EndChoices)
{
    // The entries of the end list are 0 for never, 1 for on a date and 2 for after a number of
    // times; each shows its own input and hides the other.
    const qint64 id = storeSeries(at(2026, 3, 18, 9), at(2026, 3, 18, 10), [](TRepeatInfo &r) {
        r.SetRepeatType(rtDaily);
        r.SetRepeatEndType(retNoEnd);
    });
    TTaskDialog *d = open(id);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->NeverOnAfterCB->currentIndex(), 0);
    EXPECT_FALSE(d->OccurEd->isVisibleTo(d));
    EXPECT_FALSE(d->ExpiresDTP->isVisibleTo(d));

    // "after": a rule without end starts at ten.
    pick(d->NeverOnAfterCB, 2);
    EXPECT_TRUE(d->OccurEd->isVisibleTo(d));
    EXPECT_TRUE(d->OccurLbl->isVisibleTo(d));
    EXPECT_FALSE(d->ExpiresDTP->isVisibleTo(d));
    EXPECT_EQ(d->OccurEd->value(), 10);
    EXPECT_EQ(rule(d).RepeatEndType(), retOccurrence);
    EXPECT_EQ(rule(d).OccurCount(), 10);
    EXPECT_TRUE(d->RepeatModified());
    d->OccurEd->setValue(4);
    EXPECT_EQ(rule(d).OccurCount(), 4);
    EXPECT_EQ(str(d->CustomizedLbl->text()), str(rule(d).ToString()));

    // "on date": the picker shows the rule's end, never one before its start.
    pick(d->NeverOnAfterCB, 1);
    EXPECT_TRUE(d->ExpiresDTP->isVisibleTo(d));
    EXPECT_FALSE(d->OccurEd->isVisibleTo(d));
    EXPECT_EQ(rule(d).RepeatEndType(), retDate);
    // Choosing the entry must by itself give the rule an end date, since a user may press OK
    // without touching the picker.
    ASSERT_NE(rule(d).EndDate(), 0.0);
    EXPECT_GE(rule(d).EndDate(), at(2026, 3, 18));
    EXPECT_EQ(d->ExpiresDTP->date(), qrvl::DateOf(rule(d).EndDate()));
    d->ExpiresDTP->setDate(QDate(2026, 4, 30));
    EXPECT_EQ(rule(d).EndDate(), at(2026, 4, 30));
    EXPECT_EQ(str(d->CustomizedLbl->text()), str(rule(d).ToString()));

    pick(d->NeverOnAfterCB, 0);
    EXPECT_EQ(rule(d).RepeatEndType(), retNoEnd);
    EXPECT_FALSE(d->ExpiresDTP->isVisibleTo(d));
    EXPECT_FALSE(d->OccurEd->isVisibleTo(d));
}

// Leaving the box after typing too large a number stores the maximum, 250. A stock QSpinBox
// limited to 250 refuses the third digit of 300 and would stay at 30, so the expected 250 shows
// that the text is accepted first and clamped afterwards.
TEST_F(TaskDialogRepeat, TypedNumbersPastTheRangeShowTheMost)
{
    const qint64 id = storeSeries(at(2026, 3, 18, 9), at(2026, 3, 18, 10), [](TRepeatInfo &r) {
        r.SetRepeatType(rtDaily);
        r.SetOccurCount(5);
    });
    TTaskDialog *d = open(id);
    ASSERT_NE(d, nullptr);
    struct Case
    {
        QSpinBox *Spin;
        // Reads the matching value from the live rule, so the box and what it wrote can be
        // compared separately.
        std::function<int()> Stored;
    };
    const Case cases[] = {
        {d->RepeatEd, [&] { return int(rule(d).Number()); }},
        {d->OccurEd, [&] { return int(rule(d).OccurCount()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Spin->objectName().toStdString());
        ASSERT_TRUE(c.Spin->isEnabled());
        c.Spin->setFocus();
        // Without the selection the digits would be added to the number already shown instead of
        // replacing it.
        c.Spin->selectAll();
        QTest::keyClicks(c.Spin, QStringLiteral("300"));
        // Moving the focus away ends the typing, and this is when the number is brought into
        // range.
        d->DateDTP->setFocus();
        EXPECT_EQ(c.Spin->value(), 250);
        EXPECT_EQ(str(c.Spin->text()), str(QStringLiteral("250")));
        EXPECT_EQ(c.Stored(), 250);
    }
}

// The limit of 250 applies to typing, not to loading. If the boxes clamped 255 and 400 on opening,
// the change could run back into the rule and shorten a series the user had merely looked at,
// hence the checks on both the boxes and the rule.
TEST_F(TaskDialogRepeat, RuleValuesBeyondThePanelRangeAreShownWhole)
{
    // Made in the full box: every 255 days, 400 times.
    const qint64 id = storeSeries(at(2026, 3, 18, 9), at(2026, 3, 18, 10), [](TRepeatInfo &r) {
        r.SetRepeatType(rtDaily);
        r.SetNumber(255);
        r.SetOccurCount(400);
    });
    TTaskDialog *d = open(id);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->RepeatEd->value(), 255);
    EXPECT_EQ(d->OccurEd->value(), 400);
    EXPECT_EQ(rule(d).Number(), 255);
    EXPECT_EQ(rule(d).OccurCount(), 400);
}

TEST_F(TaskDialogRepeat, FullBoxMovesTheStartToTheFirstDateKeepingTheWeekdays)
{
    // Monday 16 March 2026; the box makes it weekly on Wednesdays.
    const qint64 id = storeEvent(QStringLiteral("team"), at(2026, 3, 16, 9), at(2026, 3, 16, 10));
    TTaskDialog *d = open(id);
    ASSERT_NE(d, nullptr);
    // The button for the full box is enabled by ticking the repeat box, so this has to come first.
    QTest::mouseClick(d->RepeatCB, Qt::LeftButton);
    ASSERT_TRUE(d->RepeatAdvBtn->isEnabled());
    int shown = 0;
    // The answer is arranged before the click because the box is modal: the click returns after it
    // has closed, and shown is already 1 by then.
    editortest::AnswerWeeklyOn(2, &shown);
    QTest::mouseClick(d->RepeatAdvBtn, Qt::LeftButton);
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(d->DateDTP->date(), QDate(2026, 3, 18));
    // Wednesday the 18th is the first date of the new rule on or after Monday the 16th; the day
    // moves and 9:00 stays.
    EXPECT_EQ(shownStart(d), qdt(2026, 3, 18, 9));
    EXPECT_EQ(rule(d).RepeatType(), rtWeekly);
    EXPECT_EQ(rule(d).WeekMask(), 1 << 2) << "still Wednesdays";
    EXPECT_EQ(rule(d).StartDate(), at(2026, 3, 18));
    EXPECT_TRUE(d->RepeatModified());
    EXPECT_EQ(d->RepeatTypeCB->currentIndex(), 1);
    EXPECT_TRUE(d->RepeatTypeCB->isEnabled()) << "weekly on the start's weekday shows whole";
    EXPECT_EQ(str(d->CustomizedLbl->text()), str(rule(d).ToString()));
}

class TaskDialogControlsLook : public ControlsTest, public ::testing::WithParamInterface<bool>
{
protected:
    void TearDown() override
    {
        // The base class clears up first, then the light look is put back, because the look
        // outlives the dialog and the next test would otherwise start dark.
        ControlsTest::TearDown();
        ApplyProgramLook(false);
    }
};

TEST_P(TaskDialogControlsLook, ReminderRowsAndRecurrencePanel)
{
    const bool dark = GetParam();
    ApplyProgramLook(dark);
    Settings::Options.Theme = dark ? 1 : 0;
    const qint64 id = storeSeries(at(2026, 3, 18, 9), at(2026, 3, 18, 10, 30), [](TRepeatInfo &r) {
        r.SetRepeatType(rtWeekly);
        r.SetNumber(2);
        r.SetOccurCount(8);
    });
    {
        // The reminders are added through a list of their own, which is gone before the editor
        // loads the event from the database.
        TTaskList list(db.get(), false);
        list.Load(QString::number(id));
        ASSERT_EQ(list.Count(), 1);
        TTask *head = list.Get(0);
        head->Reminders().AddNew()->SetTime(at(2026, 3, 18, 8, 45));
        head->Reminders().AddNew()->SetTime(at(2026, 3, 17, 9));
        // TDateTime counts in days, so 1.0 / 86400 is one second. The leads are 15 minutes, 24
        // hours and one second less than 39 hours, so the last row has a time that is no round
        // lead.
        head->Reminders().AddNew()->SetTime(at(2026, 3, 16, 18) + 1.0 / 86400);
        head->Store(false);
    }
    TTaskDialog *d = open(id);
    ASSERT_NE(d, nullptr);
    d->resize(920, 640);
    ASSERT_EQ(d->ReminderRowCount(), 3);
    // Layouts are settled by the event loop, so the geometry below would be stale without this.
    QApplication::processEvents();
    // The rows stack inside the reminder panel without overlapping, each with its buttons.
    for (int row = 0; row < d->ReminderRowCount(); ++row) {
        SCOPED_TRACE(row);
        QWidget *rowWidget = d->ReminderCombo(row)->parentWidget();
        EXPECT_TRUE(d->ReminderPan->rect().contains(rowWidget->geometry()));
        EXPECT_TRUE(d->ReminderCombo(row)->isVisibleTo(d));
        ASSERT_NE(d->ReminderDeleteButton(row), nullptr);
        EXPECT_FALSE(d->ReminderDeleteButton(row)->accessibleName().isEmpty());
        // QRect::bottom() is top + height - 1, so rows stacked flush give a top one above the
        // previous bottom and pass.
        if (row > 0)
            EXPECT_GE(rowWidget->geometry().top(),
                      d->ReminderCombo(row - 1)->parentWidget()->geometry().bottom());
    }
    EXPECT_TRUE(d->OccurEd->isVisibleTo(d));
    EXPECT_TRUE(d->CustomizedPnl->isVisibleTo(d));
    qrvltest::saveScreenshot(d, dark ? QStringLiteral("task_dialog_controls_dark")
                                     : QStringLiteral("task_dialog_controls"));
}

INSTANTIATE_TEST_SUITE_P(Looks, TaskDialogControlsLook, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             // The names replace the default numbering of the cases, so a failing
                             // run says which look it was.
                             return Info.param ? std::string("Dark") : std::string("Light");
                         });

} // namespace
