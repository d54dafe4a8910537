// The editor's period controls: start, end, the duration list, all-day and keep-duration moving
// each other as the user changes one of them.

#include "tests/modules/calendar/editor/task_dialog_controls_fixture.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "modules/calendar/core/event_dates.h"

#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

using editortest::ControlsTest;

class TaskDialogPeriod : public ControlsTest
{
};

TEST_F(TaskDialogPeriod, ChangesMoveTheOtherSideAsKeepDurationSays)
{
    // 18 March 2026, 10:00 to 11:00.
    struct Case
    {
        const char *Name;
        bool Keep;
        std::function<void(TTaskDialog *)> Act;
        QDateTime Start;
        QDateTime End;
    };
    const Case cases[] = {
        {"start date, free end: zero length at the new start", false,
         [](TTaskDialog *d) { d->DateDTP->setDate(QDate(2026, 3, 20)); }, qdt(2026, 3, 20, 10),
         qdt(2026, 3, 20, 10)},
        {"start date, kept duration", true, [](TTaskDialog *d) { d->DateDTP->setDate(QDate(2026, 3, 20)); },
         qdt(2026, 3, 20, 10), qdt(2026, 3, 20, 11)},
        {"start date earlier, free end stays", false,
         [](TTaskDialog *d) { d->DateDTP->setDate(QDate(2026, 3, 16)); }, qdt(2026, 3, 16, 10),
         qdt(2026, 3, 18, 11)},
        {"start time after the end, free end", false,
         [](TTaskDialog *d) { d->TimeDTP->SetTime(timeOfDay(12, 0)); }, qdt(2026, 3, 18, 12),
         qdt(2026, 3, 18, 12)},
        {"start time, kept duration", true, [](TTaskDialog *d) { d->TimeDTP->SetTime(timeOfDay(12, 0)); },
         qdt(2026, 3, 18, 12), qdt(2026, 3, 18, 13)},
        {"end time, free end", false, [](TTaskDialog *d) { d->EndTimeDTP->SetTime(timeOfDay(12, 30)); },
         qdt(2026, 3, 18, 10), qdt(2026, 3, 18, 12, 30)},
        {"end time before the start is held at the start", false,
         [](TTaskDialog *d) { d->EndTimeDTP->SetTime(timeOfDay(9, 0)); }, qdt(2026, 3, 18, 10),
         qdt(2026, 3, 18, 10)},
        {"end time, kept duration moves the start", true,
         [](TTaskDialog *d) { d->EndTimeDTP->SetTime(timeOfDay(12, 30)); }, qdt(2026, 3, 18, 11, 30),
         qdt(2026, 3, 18, 12, 30)},
        {"end date, kept duration moves the start", true,
         [](TTaskDialog *d) { d->EndDateDTP->setDate(QDate(2026, 3, 25)); }, qdt(2026, 3, 25, 10),
         qdt(2026, 3, 25, 11)},
        {"end date later, free end", false,
         [](TTaskDialog *d) { d->EndDateDTP->setDate(QDate(2026, 3, 19)); }, qdt(2026, 3, 18, 10),
         qdt(2026, 3, 19, 11)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Settings::Tasks.KeepDuration = c.Keep;
        const qint64 id = storeEvent(QString::fromLatin1(c.Name), at(2026, 3, 18, 10), at(2026, 3, 18, 11));
        TTaskDialog *d = open(id);
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d->KeepDurationBtn->isChecked(), c.Keep);
        ASSERT_FALSE(d->Modified());
        c.Act(d);
        EXPECT_EQ(shownStart(d), c.Start);
        EXPECT_EQ(shownEnd(d), c.End);
        EXPECT_EQ(qrvl::DateTimeToQDateTime(d->StartDateTime()), c.Start);
        EXPECT_TRUE(d->Modified());
        // Without keep-duration the end date cannot be picked before the start date.
        EXPECT_EQ(d->EndDateDTP->minimumDate(), c.Keep ? QDate(1899, 12, 31) : c.Start.date());
        d->SetModalResult(TTaskDialog::mrOK);
        d->close();
    }
}

TEST_F(TaskDialogPeriod, AllDaySwitchesWithAndWithoutKeepDuration)
{
    // 22:00 to midnight: with keep-duration the all-day event ends on the start day.
    struct Case
    {
        bool Keep;
        QDate LastDay;              // all-day on
        QDateTime OffStart, OffEnd; // all-day off again
    };
    const Case cases[] = {
        {true, QDate(2026, 3, 18), qdt(2026, 3, 18), qdt(2026, 3, 19)},
        {false, QDate(2026, 3, 19), qdt(2026, 3, 18), qdt(2026, 3, 18)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Keep ? "keep-duration" : "free end");
        Settings::Tasks.KeepDuration = c.Keep;
        const qint64 id = storeEvent(QStringLiteral("late"), at(2026, 3, 18, 22), at(2026, 3, 19));
        TTaskDialog *d = open(id);
        ASSERT_NE(d, nullptr);
        QTest::mouseClick(d->AllDayCB, Qt::LeftButton);
        ASSERT_TRUE(d->AllDayCB->isChecked());
        EXPECT_EQ(d->DateDTP->date(), QDate(2026, 3, 18));
        EXPECT_EQ(d->EndDateDTP->date(), c.LastDay);
        EXPECT_TRUE(d->TimeDTP->currentText().isEmpty()) << "an all-day event shows no times";
        EXPECT_TRUE(d->EndTimeDTP->currentText().isEmpty());
        EXPECT_EQ(d->StartDateTime(), at(2026, 3, 18));
        EXPECT_TRUE(d->Modified());

        QTest::mouseClick(d->AllDayCB, Qt::LeftButton);
        ASSERT_FALSE(d->AllDayCB->isChecked());
        EXPECT_EQ(shownStart(d), c.OffStart);
        EXPECT_EQ(shownEnd(d), c.OffEnd);
        EXPECT_FALSE(d->TimeDTP->currentText().isEmpty());
        d->SetModalResult(TTaskDialog::mrOK);
        d->close();
    }
}

TEST_F(TaskDialogPeriod, ChoosingATimeLeavesAllDay)
{
    // 4 and 5 May 2026, all day, without keep-duration.
    struct Case
    {
        const char *Name;
        bool EndField;
        QDateTime Start, End;
    };
    const Case cases[] = {
        {"start time: zero length at the chosen time", false, qdt(2026, 5, 4, 9, 15), qdt(2026, 5, 4, 9, 15)},
        {"end time: from the first midnight to that time on the last day", true, qdt(2026, 5, 4),
         qdt(2026, 5, 5, 17, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const qint64 id = storeEvent(QString::fromLatin1(c.Name), at(2026, 5, 4), at(2026, 5, 6), true);
        TTaskDialog *d = open(id);
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(d->AllDayCB->isChecked());
        EXPECT_EQ(d->EndDateDTP->date(), QDate(2026, 5, 5)) << "the last day, not the midnight after it";
        if (c.EndField)
            d->EndTimeDTP->SetTime(timeOfDay(17, 0));
        else
            d->TimeDTP->SetTime(timeOfDay(9, 15));
        EXPECT_FALSE(d->AllDayCB->isChecked());
        EXPECT_EQ(shownStart(d), c.Start);
        EXPECT_EQ(shownEnd(d), c.End);
        EXPECT_EQ(qrvl::DateTimeToQDateTime(d->StartDateTime()), c.Start);
        EXPECT_GE(d->DurationCB->count(), CalendarView::DurationPresets(false).size())
            << "the timed presets now";
        d->SetModalResult(TTaskDialog::mrOK);
        d->close();
    }
}

TEST_F(TaskDialogPeriod, DurationListOffersPresetsAndTheCurrentDuration)
{
    // One all-day day selects the first all-day preset.
    {
        const qint64 id = storeEvent(QStringLiteral("day off"), at(2026, 4, 1), at(2026, 4, 2), true);
        TTaskDialog *d = open(id);
        ASSERT_NE(d, nullptr);
        const QList<TDateTime> presets = CalendarView::DurationPresets(true);
        ASSERT_EQ(d->DurationCB->count(), presets.size());
        EXPECT_EQ(d->DurationCB->currentIndex(), 0);
        EXPECT_EQ(str(d->DurationCB->currentText()), str(DurationToText(1, true)));
        d->close();
    }
    // 1 hour 20 minutes is no preset: its own entry is appended and selected.
    const qint64 id = storeEvent(QStringLiteral("talk"), at(2026, 4, 1, 14), at(2026, 4, 1, 15, 20));
    TTaskDialog *d = open(id);
    ASSERT_NE(d, nullptr);
    const QList<TDateTime> presets = CalendarView::DurationPresets(false);
    ASSERT_EQ(d->DurationCB->count(), presets.size() + 1);
    EXPECT_EQ(d->DurationCB->currentIndex(), presets.size());
    EXPECT_EQ(str(d->DurationCB->currentText()), str(DurationToText(80.0 / 1440, true)));

    struct Case
    {
        int Preset;
        QDateTime End;
    };
    const Case cases[] = {
        {0, qdt(2026, 4, 1, 14)},     // the zero preset: the end is the start
        {7, qdt(2026, 4, 1, 16)},     // 2 hours
        {11, qdt(2026, 4, 1, 22)},    // 8 hours
        {3, qdt(2026, 4, 1, 14, 15)}, // 15 minutes
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Preset);
        pick(d->DurationCB, c.Preset);
        EXPECT_EQ(shownStart(d), qdt(2026, 4, 1, 14));
        EXPECT_EQ(shownEnd(d), c.End);
        EXPECT_EQ(d->DurationCB->currentIndex(), c.Preset);
        EXPECT_EQ(d->DurationCB->count(), presets.size()) << "a preset needs no entry of its own";
    }
    EXPECT_TRUE(d->Modified());
}

TEST_F(TaskDialogPeriod, KeepDurationButtonTogglesItsHintAndTheMoves)
{
    Settings::Tasks.KeepDuration = false;
    const qint64 id = storeEvent(QStringLiteral("review"), at(2026, 3, 18, 10), at(2026, 3, 18, 11));
    TTaskDialog *d = open(id);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(str(d->KeepDurationBtn->toolTip()), str(LangTextPart(847, 0)));
    QTest::mouseClick(d->KeepDurationBtn, Qt::LeftButton);
    EXPECT_TRUE(d->KeepDurationBtn->isChecked());
    EXPECT_EQ(str(d->KeepDurationBtn->toolTip()), str(LangTextPart(847, 1)));
    d->TimeDTP->SetTime(timeOfDay(15, 0));
    EXPECT_EQ(shownEnd(d), qdt(2026, 3, 18, 16)) << "the end follows once the duration is kept";
    QTest::mouseClick(d->KeepDurationBtn, Qt::LeftButton);
    EXPECT_FALSE(d->KeepDurationBtn->isChecked());
    EXPECT_EQ(str(d->KeepDurationBtn->toolTip()), str(LangTextPart(847, 0)));
    d->EndTimeDTP->SetTime(timeOfDay(18, 0));
    EXPECT_EQ(shownStart(d), qdt(2026, 3, 18, 15)) << "a free end leaves the start";
}

TEST_F(TaskDialogPeriod, OpeningChangesNothing)
{
    const qint64 timed = storeEvent(QStringLiteral("a"), at(2026, 3, 18, 10), at(2026, 3, 18, 11, 20));
    const qint64 allDay = storeEvent(QStringLiteral("b"), at(2026, 3, 18), at(2026, 3, 21), true);
    for (const qint64 id : {timed, allDay}) {
        Settings::Tasks.KeepDuration = id == allDay;
        TTaskDialog *d = open(id);
        ASSERT_NE(d, nullptr);
        EXPECT_FALSE(d->Modified());
        EXPECT_EQ(d->StartDateTime(), d->Task()->StartTime());
        if (id == allDay)
            EXPECT_EQ(d->EndDateDTP->date(), QDate(2026, 3, 20));
        else
            EXPECT_EQ(shownEnd(d), qdt(2026, 3, 18, 11, 20));
        d->close();
    }
}

TEST_F(TaskDialogPeriod, KeepDurationSwitchLeavesTheEventAndItsRule)
{
    // A series head on Mondays and Wednesdays, from Monday 16 March 2026.
    const qint64 id = storeSeries(at(2026, 3, 16, 9), at(2026, 3, 16, 10), [](TRepeatInfo &r) {
        r.SetRepeatType(rtWeekly);
        r.SetWeekMask(1 | 4);
        r.SetOccurCount(6);
    });
    TTaskDialog *d = open(id);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->Task()->RepeatInfo().WeekMask(), 1 | 4);
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(d->KeepDurationBtn, Qt::LeftButton);
        EXPECT_EQ(d->Task()->RepeatInfo().WeekMask(), 1 | 4) << "the switch moves no date";
        EXPECT_EQ(d->Task()->RepeatInfo().RepeatType(), rtWeekly);
        EXPECT_FALSE(d->Modified()) << "a setting of the editor, not of the event";
        EXPECT_FALSE(d->RepeatModified());
        EXPECT_EQ(shownStart(d), qdt(2026, 3, 16, 9));
        EXPECT_EQ(shownEnd(d), qdt(2026, 3, 16, 10));
    }
    // A time field reporting the time it holds changes nothing either.
    d->TimeDTP->SetTime(at(2026, 3, 16, 9));
    emit d->TimeDTP->OnChange();
    EXPECT_FALSE(d->Modified());
}

TEST_F(TaskDialogPeriod, TimeEditedInItsFieldCountsWhenTheFieldIsLeft)
{
    Settings::Tasks.KeepDuration = true;
    const qint64 id = storeEvent(QStringLiteral("typed"), at(2026, 3, 18, 10), at(2026, 3, 18, 11));
    TTaskDialog *d = open(id);
    ASSERT_NE(d, nullptr);
    d->activateWindow();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return QApplication::activeWindow() == d; }, 5000));
    d->TimeDTP->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return d->TimeDTP->hasFocus(); }, 5000));
    // The drop-down's hour and minute cells set the time section by section, as typing does.
    d->TimeDTP->State().SetHour(14);
    d->TimeDTP->State().SetMinute(30);
    EXPECT_EQ(shownEnd(d), qdt(2026, 3, 18, 11)) << "nothing follows while the field is edited";
    EXPECT_FALSE(d->Modified());
    d->DateDTP->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !d->TimeDTP->hasFocus(); }, 5000));
    EXPECT_EQ(shownStart(d), qdt(2026, 3, 18, 14, 30));
    EXPECT_EQ(shownEnd(d), qdt(2026, 3, 18, 15, 30));
    EXPECT_TRUE(d->Modified());
}

} // namespace
