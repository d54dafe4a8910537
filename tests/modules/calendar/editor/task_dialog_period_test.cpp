// The editor's period controls: start, end, the duration list, all-day and keep-duration moving
// each other as the user changes one of them.

#include "tests/modules/calendar/editor/task_dialog_controls_fixture.h"

#include "app/core/language.h"
#include "app/start/environment.h"
#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "modules/calendar/core/event_dates.h"
#include "items/modules/event_list.h"

#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

using editortest::ControlsTest;

// The program's date and time formats for one test, put back however it ends.
struct TFormatsKept
{
    // The member initialisers copy the two globals when the object is made, so a test declares it
    // before it assigns any format; declared later it would keep the changed ones.
    TDisplayFormats Display = DisplayFormats;
    TDateTimeFormats DateTime = DateTimeFormats;
    // Runs on every way out of the test body, including the early return a failed ASSERT makes, so
    // a failing case cannot leave its formats to the tests after it.
    ~TFormatsKept()
    {
        DisplayFormats = Display;
        DateTimeFormats = DateTime;
    }
};

// Adds real typing to the shared controls fixture. The tests that call the fields' setters do
// without it; those about typed text need typeOver, because only keys pass through the fields' own
// editing.
class TaskDialogPeriod : public ControlsTest
{
protected:
    // The editor active, the focus in Field, Ctrl+A and Text typed over what it shows.
    static void typeOver(TTaskDialog *d, QWidget *Field, const char *Text)
    {
        // Activation and focus are granted by the window system some time after the request, so
        // each is waited for, up to 5 seconds, before a key is sent.
        d->activateWindow();
        // An ASSERT in this helper returns only from the helper. Callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE, otherwise the test would go on with a field that was never
        // typed into.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return QApplication::activeWindow() == d; }, 5000));
        Field->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return Field->hasFocus(); }, 5000));
        // Selecting everything first makes the typed text replace what the field shows instead of
        // being added to it.
        QTest::keyClick(Field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Field, QString::fromLatin1(Text));
    }
};

// Each case gets an event and an editor of its own, makes one change and checks both ends, so no
// case depends on what an earlier one left behind.
TEST_F(TaskDialogPeriod, ChangesMoveTheOtherSideAsKeepDurationSays)
{
    // 18 March 2026, 10:00 to 11:00.
    struct Case
    {
        const char *Name;
        bool Keep;
        // Takes the editor as an argument because the table is built before any editor is open.
        std::function<void(TTaskDialog *)> Act;
        QDateTime Start;
        QDateTime End;
    };
    // The event lasts one hour. With the duration kept, an end of 12:30 puts the start at 12:30
    // less one hour, 11:30. With a free end, 12:30 leaves the start at 10:00 and the event grows
    // to two and a half hours, while 9:00 lies before the start and is held at 10:00, giving zero
    // length. A changed start takes the end along in both modes.
    const Case cases[] = {
        {"start date: the end moves with it", false,
         [](TTaskDialog *d) { d->DateDTP->setDate(QDate(2026, 3, 20)); }, qdt(2026, 3, 20, 10),
         qdt(2026, 3, 20, 11)},
        {"start date, kept duration", true, [](TTaskDialog *d) { d->DateDTP->setDate(QDate(2026, 3, 20)); },
         qdt(2026, 3, 20, 10), qdt(2026, 3, 20, 11)},
        {"start date earlier: the end moves with it", false,
         [](TTaskDialog *d) { d->DateDTP->setDate(QDate(2026, 3, 16)); }, qdt(2026, 3, 16, 10),
         qdt(2026, 3, 16, 11)},
        {"start time after the end: the end moves with it", false,
         [](TTaskDialog *d) { d->TimeDTP->SetTime(timeOfDay(12, 0)); }, qdt(2026, 3, 18, 12),
         qdt(2026, 3, 18, 13)},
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
        // Set before open(), since the button is expected to show the setting as soon as the
        // editor is up.
        Settings::Tasks.KeepDuration = c.Keep;
        const qint64 id = storeEvent(QString::fromLatin1(c.Name), at(2026, 3, 18, 10), at(2026, 3, 18, 11));
        TTaskDialog *d = open(id);
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d->KeepDurationBtn->isChecked(), c.Keep);
        // An editor that already counted as modified would make the check after the change prove
        // nothing.
        ASSERT_FALSE(d->Modified());
        c.Act(d);
        EXPECT_EQ(shownStart(d), c.Start);
        EXPECT_EQ(shownEnd(d), c.End);
        // The fields and the value the editor holds are checked separately; a field can show the
        // new start while the value behind it is still the old one.
        EXPECT_EQ(qrvl::DateTimeToQDateTime(d->StartDateTime()), c.Start);
        EXPECT_TRUE(d->Modified());
        // Without keep-duration the end date cannot be picked before the start date.
        EXPECT_EQ(d->EndDateDTP->minimumDate(), c.Keep ? QDate(1899, 12, 31) : c.Start.date());
        // The event has been changed here, so the result is set to OK before closing. Where
        // nothing was changed, as in OpeningChangesNothing, close() is called alone.
        d->SetModalResult(TTaskDialog::mrOK);
        d->close();
    }
}

// The end lies exactly on a midnight, where the two modes part. With keep-duration the two hours
// fit into 18 March, so that is the last day, and switching back gives that whole day, midnight to
// midnight. With a free end the date of the end, 19 March, becomes the last day, and switching
// back leaves zero length at the first midnight.
TEST_F(TaskDialogPeriod, AllDaySwitchesWithAndWithoutKeepDuration)
{
    // 22:00 to midnight: with keep-duration the all-day event ends on the start day.
    struct Case
    {
        bool Keep;
        // The day the end date field shows, counted as part of the event.
        QDate LastDay;              // all-day on
        // The 22:00 start does not come back: all-day has moved the start to midnight, and
        // switching it off goes on from there.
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
        // A click on the box, not a setter, so the change takes the way a user's would.
        QTest::mouseClick(d->AllDayCB, Qt::LeftButton);
        ASSERT_TRUE(d->AllDayCB->isChecked());
        EXPECT_EQ(d->DateDTP->date(), QDate(2026, 3, 18));
        EXPECT_EQ(d->EndDateDTP->date(), c.LastDay);
        EXPECT_TRUE(d->TimeDTP->currentText().isEmpty()) << "an all-day event shows no times";
        EXPECT_TRUE(d->EndTimeDTP->currentText().isEmpty());
        // The start itself loses its time of day, 22:00 becoming 00:00; it is not just hidden in
        // the field.
        EXPECT_EQ(d->StartDateTime(), at(2026, 3, 18));
        EXPECT_TRUE(d->Modified());

        QTest::mouseClick(d->AllDayCB, Qt::LeftButton);
        ASSERT_FALSE(d->AllDayCB->isChecked());
        EXPECT_EQ(shownStart(d), c.OffStart);
        EXPECT_EQ(shownEnd(d), c.OffEnd);
        // The start is midnight now, and a timed event has to show even that as a time.
        EXPECT_FALSE(d->TimeDTP->currentText().isEmpty());
        d->SetModalResult(TTaskDialog::mrOK);
        d->close();
    }
}

// Setting a time in a field that all-day had emptied is what switches all-day off; the box itself
// is never clicked. The start time drops the two days to zero length at 9:15, whereas the end time
// keeps the first midnight and gives 4 May 00:00 to 5 May 17:00, 41 hours.
TEST_F(TaskDialogPeriod, ChoosingATimeLeavesAllDay)
{
    // 4 and 5 May 2026, all day, without keep-duration.
    struct Case
    {
        const char *Name;
        // True sets the end time to 17:00, false the start time to 9:15.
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
        // An all-day event is stored with the midnight after its last day as its end, so 6 May
        // here means that 5 May is the last day.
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
        // At least, not exactly: a duration that is no preset, as 41 hours may be, adds an entry
        // of its own to the list.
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
        // The count equals the presets exactly, so a duration found among them has not been added
        // a second time.
        ASSERT_EQ(d->DurationCB->count(), presets.size());
        EXPECT_EQ(d->DurationCB->currentIndex(), 0);
        // Durations are in days, so 1 is one whole day.
        EXPECT_EQ(str(d->DurationCB->currentText()), str(DurationToText(1, true)));
        d->close();
    }
    // 1 hour 20 minutes is no preset: its own entry is appended and selected.
    const qint64 id = storeEvent(QStringLiteral("talk"), at(2026, 4, 1, 14), at(2026, 4, 1, 15, 20));
    TTaskDialog *d = open(id);
    ASSERT_NE(d, nullptr);
    const QList<TDateTime> presets = CalendarView::DurationPresets(false);
    // With n presets the added entry has index n, the last one, which the next check expects to be
    // selected.
    ASSERT_EQ(d->DurationCB->count(), presets.size() + 1);
    EXPECT_EQ(d->DurationCB->currentIndex(), presets.size());
    // 80 minutes of the 1440 in a day.
    EXPECT_EQ(str(d->DurationCB->currentText()), str(DurationToText(80.0 / 1440, true)));

    struct Case
    {
        // An index into the timed presets, which are also the first entries of the list.
        int Preset;
        QDateTime End;
    };
    // The picks run one after another in the same editor. The start stays at 14:00 throughout, so
    // each end is 14:00 plus the preset whatever was picked before; the last pick shrinks the
    // event from 8 hours to 15 minutes.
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
        // The entry added for 1 hour 20 minutes goes as soon as a preset is chosen, and the list
        // is one shorter than when the editor opened.
        EXPECT_EQ(d->DurationCB->count(), presets.size()) << "a preset needs no entry of its own";
    }
    EXPECT_TRUE(d->Modified());
}

TEST_F(TaskDialogPeriod, KeepDurationButtonTogglesItsHintAndTheMoves)
{
    // Gives the button a known state to start from; the hints and moves below count on it being
    // up.
    Settings::Tasks.KeepDuration = false;
    const qint64 id = storeEvent(QStringLiteral("review"), at(2026, 3, 18, 10), at(2026, 3, 18, 11));
    TTaskDialog *d = open(id);
    ASSERT_NE(d, nullptr);
    // The hint text has two parts: part 0 while the button is up, part 1 while it is down.
    EXPECT_EQ(str(d->KeepDurationBtn->toolTip()), str(LangTextPart(847, 0)));
    QTest::mouseClick(d->KeepDurationBtn, Qt::LeftButton);
    EXPECT_TRUE(d->KeepDurationBtn->isChecked());
    EXPECT_EQ(str(d->KeepDurationBtn->toolTip()), str(LangTextPart(847, 1)));
    // The steps build on each other. The kept hour turns an end of 15:00 into a start of 14:00;
    // with the button up again, an end of 18:00 makes the event four hours long; moving the start
    // to 15:00 then carries those four hours to 19:00.
    d->EndTimeDTP->SetTime(timeOfDay(15, 0));
    EXPECT_EQ(shownStart(d), qdt(2026, 3, 18, 14)) << "the start follows the end once the duration is kept";
    QTest::mouseClick(d->KeepDurationBtn, Qt::LeftButton);
    EXPECT_FALSE(d->KeepDurationBtn->isChecked());
    EXPECT_EQ(str(d->KeepDurationBtn->toolTip()), str(LangTextPart(847, 0)));
    d->EndTimeDTP->SetTime(timeOfDay(18, 0));
    EXPECT_EQ(shownStart(d), qdt(2026, 3, 18, 14)) << "a free end leaves the start";
    d->TimeDTP->SetTime(timeOfDay(15, 0));
    EXPECT_EQ(shownEnd(d), qdt(2026, 3, 18, 19)) << "the start takes the end along either way";
}

TEST_F(TaskDialogPeriod, OpeningChangesNothing)
{
    // 1 hour 20 minutes needs a list entry of its own, so this also shows that adding and
    // selecting it while loading does not count as a change.
    const qint64 timed = storeEvent(QStringLiteral("a"), at(2026, 3, 18, 10), at(2026, 3, 18, 11, 20));
    const qint64 allDay = storeEvent(QStringLiteral("b"), at(2026, 3, 18), at(2026, 3, 21), true);
    for (const qint64 id : {timed, allDay}) {
        // The all-day event is opened with keep-duration and the timed one without, so both
        // settings are covered.
        Settings::Tasks.KeepDuration = id == allDay;
        TTaskDialog *d = open(id);
        ASSERT_NE(d, nullptr);
        EXPECT_FALSE(d->Modified());
        // Compared as stored values, not as shown text, so a start rounded on its way through the
        // fields would be noticed.
        EXPECT_EQ(d->StartDateTime(), d->Task()->StartTime());
        if (id == allDay)
            EXPECT_EQ(d->EndDateDTP->date(), QDate(2026, 3, 20));
        else
            EXPECT_EQ(shownEnd(d), qdt(2026, 3, 18, 11, 20));
        d->close();
    }
}

// The button sits among the period controls but changes no period. A weekly series is used because
// an unwanted move of the date could show in its rule as well as in its times.
TEST_F(TaskDialogPeriod, KeepDurationSwitchLeavesTheEventAndItsRule)
{
    // A series head on Mondays and Wednesdays, from Monday 16 March 2026.
    const qint64 id = storeSeries(at(2026, 3, 16, 9), at(2026, 3, 16, 10), [](TRepeatInfo &r) {
        // Weekdays are bits of the mask: 1 is Monday and 4 is Wednesday, together 5.
        r.SetRepeatType(rtWeekly);
        r.SetWeekMask(1 | 4);
        r.SetOccurCount(6);
    });
    TTaskDialog *d = open(id);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->Task()->RepeatInfo().WeekMask(), 1 | 4);
    // Two clicks switch the setting over and back, so both directions are checked whichever state
    // the editor opened in.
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
    // The signal is raised by hand so that the editor's handler runs whether or not SetTime
    // reports a time equal to the one already held.
    emit d->TimeDTP->OnChange();
    EXPECT_FALSE(d->Modified());
}

// Hour and minute arrive one by one, so the field passes through 14:00 on its way to 14:30. The
// editor waits until the focus leaves; otherwise the end would be moved for a time nobody chose.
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
    // Any other field would do; what counts is that the time field loses the focus, which makes
    // its time the new start.
    d->DateDTP->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !d->TimeDTP->hasFocus(); }, 5000));
    // The start has gone from 10:00 to 14:30, and the kept hour puts the end at 15:30.
    EXPECT_EQ(shownStart(d), qdt(2026, 3, 18, 14, 30));
    EXPECT_EQ(shownEnd(d), qdt(2026, 3, 18, 15, 30));
    EXPECT_TRUE(d->Modified());
}

// The period typed into its fields with the keys, as a user does: the focus in the field, Ctrl+A,
// the date or time typed over it, then Tab on to the next field.
TEST_F(TaskDialogPeriod, TypedStartMovesTheEndTypedEndMovesOnlyTheEnd)
{
    // Comes before the assignments below, since it copies the formats as they are at this point.
    const TFormatsKept kept;
    // The typed texts are day first with 24-hour times. In a month-first format 20/03/2026 would
    // be no date, so the test cannot rely on the machine's own formats.
    DisplayFormats.UseSystem = false;
    DisplayFormats.ShortDateFormat = QStringLiteral("dd/MM/yyyy");
    DateTimeFormats.ShortTimeFormat = QStringLiteral("HH:mm");
    // Names the field instead of pointing at it, because the editor that owns the field is opened
    // only inside the loop.
    enum TField { StartDate, StartTime, EndDate, EndTime };
    struct Case
    {
        const char *Name;
        bool AllDay;
        bool Keep;
        TField Field;
        const char *Typed;
        QDateTime Start, End; // all-day: the first and the last day
    };
    // A start of 23:30 carries the hour past midnight to 00:30 on 19 March. A lone 4 replaces just
    // the day, so month and year stay at March 2026. The two early ends differ: 9:00 is pulled up
    // to the start, 10:00, while the date 16 March is refused and the end stays at 11:00 on the
    // 18th.
    const Case cases[] = {
        // 18 March 2026, 10:00 to 11:00.
        {"start time", false, false, StartTime, "14:00", qdt(2026, 3, 18, 14), qdt(2026, 3, 18, 15)},
        {"start time earlier", false, false, StartTime, "8:30", qdt(2026, 3, 18, 8, 30),
         qdt(2026, 3, 18, 9, 30)},
        {"start time late in the evening", false, false, StartTime, "23:30", qdt(2026, 3, 18, 23, 30),
         qdt(2026, 3, 19, 0, 30)},
        {"start date", false, false, StartDate, "20/03/2026", qdt(2026, 3, 20, 10), qdt(2026, 3, 20, 11)},
        {"start date earlier", false, false, StartDate, "16/03/2026", qdt(2026, 3, 16, 10),
         qdt(2026, 3, 16, 11)},
        {"start date, day alone", false, false, StartDate, "4", qdt(2026, 3, 4, 10), qdt(2026, 3, 4, 11)},
        {"end time later: only the end", false, false, EndTime, "12:30", qdt(2026, 3, 18, 10),
         qdt(2026, 3, 18, 12, 30)},
        {"end time before the start: held at the start", false, false, EndTime, "9:00", qdt(2026, 3, 18, 10),
         qdt(2026, 3, 18, 10)},
        {"end date later: only the end", false, false, EndDate, "19/03/2026", qdt(2026, 3, 18, 10),
         qdt(2026, 3, 19, 11)},
        {"end date before the start date: refused", false, false, EndDate, "16/03/2026", qdt(2026, 3, 18, 10),
         qdt(2026, 3, 18, 11)},
        {"end time with keep-duration moves the start", false, true, EndTime, "12:30",
         qdt(2026, 3, 18, 11, 30), qdt(2026, 3, 18, 12, 30)},
        // All day on 4 and 5 May 2026.
        {"all-day start date keeps two days", true, false, StartDate, "10/05/2026", qdt(2026, 5, 10),
         qdt(2026, 5, 11)},
        {"all-day last day later: only the end", true, false, EndDate, "08/05/2026", qdt(2026, 5, 4),
         qdt(2026, 5, 8)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Settings::Tasks.KeepDuration = c.Keep;
        const qint64 id =
            c.AllDay ? storeEvent(QString::fromLatin1(c.Name), at(2026, 5, 4), at(2026, 5, 6), true)
                     : storeEvent(QString::fromLatin1(c.Name), at(2026, 3, 18, 10), at(2026, 3, 18, 11));
        TTaskDialog *d = open(id);
        ASSERT_NE(d, nullptr);
        // The fields are of different widget classes, and the casts give the branches of the
        // conditional one common type.
        QWidget *field = c.Field == StartDate   ? static_cast<QWidget *>(d->DateDTP)
                         : c.Field == StartTime ? static_cast<QWidget *>(d->TimeDTP)
                         : c.Field == EndDate   ? static_cast<QWidget *>(d->EndDateDTP)
                                                : static_cast<QWidget *>(d->EndTimeDTP);
        ASSERT_NO_FATAL_FAILURE(typeOver(d, field, c.Typed));
        // Leaving the field ends the edit; the period is checked only after that.
        QTest::keyClick(field, Qt::Key_Tab);
        // An all-day event shows no times, so only its two dates can be compared.
        if (c.AllDay) {
            EXPECT_TRUE(d->AllDayCB->isChecked());
            EXPECT_EQ(d->DateDTP->date(), c.Start.date());
            EXPECT_EQ(d->EndDateDTP->date(), c.End.date());
        } else {
            EXPECT_EQ(shownStart(d), c.Start);
            EXPECT_EQ(shownEnd(d), c.End);
        }
        // Holds for all-day cases too, as their expected start is midnight of the first day.
        EXPECT_EQ(qrvl::DateTimeToQDateTime(d->StartDateTime()), c.Start);
        d->SetModalResult(TTaskDialog::mrOK);
        d->close();
    }
}

// Enter stores while the focus is still in the field typed into: the typed start counts, and the
// end has moved with it.
TEST_F(TaskDialogPeriod, EnterInATypedFieldStoresWhatWasTyped)
{
    const TFormatsKept kept;
    DisplayFormats.UseSystem = false;
    DisplayFormats.ShortDateFormat = QStringLiteral("dd/MM/yyyy");
    struct Case
    {
        const char *Name;
        bool Date;
        const char *Typed; // the last section left open: Enter ends the typing
        QDateTime Start, End;
    };
    // No year is typed, so 20/03 keeps 2026. Both cases keep the hour: 14:05 gives 15:05, and the
    // new date leaves 10:00 to 11:00.
    const Case cases[] = {
        {"start time", false, "14:05", qdt(2026, 3, 18, 14, 5), qdt(2026, 3, 18, 15, 5)},
        {"start date", true, "20/03", qdt(2026, 3, 20, 10), qdt(2026, 3, 20, 11)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const qint64 id = storeEvent(QString::fromLatin1(c.Name), at(2026, 3, 18, 10), at(2026, 3, 18, 11));
        // A QPointer becomes null when the dialog is destroyed; a plain pointer would dangle and
        // could not be waited on.
        QPointer<TTaskDialog> d = open(id);
        ASSERT_TRUE(d);
        QWidget *field = c.Date ? static_cast<QWidget *>(d->DateDTP) : static_cast<QWidget *>(d->TimeDTP);
        ASSERT_NO_FATAL_FAILURE(typeOver(d, field, c.Typed));
        // No Tab comes first, so the field still has the focus and its text has to be taken over
        // by the Enter itself.
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return d.isNull(); }, 5000)) << "Enter stores and closes";
        // Read into a fresh list from the database, so the check sees what was stored and not what
        // the closed editor held.
        TTaskList list(db.get(), false);
        list.Load(QString::number(id));
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(qrvl::DateTimeToQDateTime(list.Get(0)->StartTime()), c.Start);
        EXPECT_EQ(qrvl::DateTimeToQDateTime(list.Get(0)->EndTime()), c.End);
    }
}

} // namespace
