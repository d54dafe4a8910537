// The editor's first show: a stored event in every control, a new event's defaults, an id that
// loads nothing, and the two ways a series is opened from one of its occurrences.

#include "tests/modules/calendar/editor/task_dialog_window_fixture.h"

#include "app/core/datetime.h"
#include "app/core/language.h"
#include "items/core/categories.h"
#include "ui/common/category_dialog.h"
#include "items/core/item_services.h"
#include "items/modules/calendar_list.h"
#include "items/modules/event_series.h"
#include "items/modules/reminders.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/time_combo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <cmath>

namespace {

using editortest::TaskDialogWindowTest;

// Opens the editor on stored, new and missing events and compares its controls with the event
// behind them. The data is written through lists that go out of scope before the editor loads, so
// the controls show what the database holds. For a series, the rows are created by storing its
// rule and then looked up in time order, which lets a test open a chosen occurrence by its
// position. Several tests also check that filling the controls does not count as a change, since a
// change would bring up a question on close.
class TaskDialogLoad : public TaskDialogWindowTest
{
protected:
    TTaskDialog *open(qint64 id, bool EditSeries = true) { return openEditor(id, EditSeries); }

    // Sets how many minutes before the start the default calendar reminds; -1 stands for no
    // reminder. It must run before the editor opens, because a new event takes its default
    // reminder while loading.
    void setCalendarLead(int Minutes)
    {
        TCalendarList calendars(db.get());
        calendars.Load(QString::number(calendar));
        ASSERT_EQ(calendars.Count(), 1);
        calendars.Get(0)->SetReminderMinutesBefore(Minutes);
        calendars.Get(0)->Store(false);
    }

    static QTime timeOf(TDateTime Value) { return qrvl::TimeOf(Value); }

    // A daily series of four at 9:00, from Day.
    qint64 storeSeries(TDateTime Day)
    {
        TTaskList list(db.get(), false);
        TTask *head = list.AddNew();
        head->SetTitle(QStringLiteral("standup"));
        head->SetidCalendar(calendar);
        head->SetStartTime(Day + qrvl::EncodeTime(9, 0));
        head->SetEndTime(Day + qrvl::EncodeTime(9, 30));
        // The completion is there to be dropped: a test checks that editing the series whole shows
        // none, which a head without completion could not prove.
        head->SetCompletion(50);
        TTaskRepeatInfo &rule = head->RepeatInfo();
        rule.SetStartDate(Day);
        rule.SetRepeatType(rtDaily);
        rule.SetOccurCount(4);
        // Storing the rule also writes the head and its occurrences, so there is no separate Store
        // for the event. With a count of 4 the rows lie on Day, Day + 1, Day + 2 and Day + 3, from
        // 9:00 to 9:30.
        rule.Store(*db, false);
        return head->idItem();
    }

    // The ids of the series' rows in time order, the head first.
    QList<qint64> seriesRows(qint64 Head)
    {
        TTaskList serie(db.get(), false);
        serie.LoadSerie(Head);
        QList<qint64> ids;
        for (int i = 0; i < serie.Count(); ++i)
            ids << serie.Get(i)->idItem();
        return ids;
    }
};

// Most values differ from what a new event would have, so a control that was never filled stands
// out.
TEST_F(TaskDialogLoad, StoredEventFillsEveryControl)
{
    qint64 id = 0;
    {
        TTaskList list(db.get(), false);
        TTask *event = list.AddNew();
        event->SetTitle(QStringLiteral("Dentist"));
        event->SetText(QStringLiteral("Bring the card"));
        event->SetidCalendar(calendar);
        event->SetStartTime(at(2026, 3, 10, 9, 30));
        event->SetEndTime(at(2026, 3, 10, 11, 0));
        event->SetLocation(QStringLiteral("Main street 4"));
        event->SetPriority(1);
        event->SetCompletion(50);
        event->SetExclusive(true);
        event->SetStatus(isPrivate);
        event->Store(false);
        // The id is copied while the list is alive; the event pointer is not used after the block.
        id = event->idItem();
    }
    TTaskDialog *dialog = open(id);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->Task(), nullptr);
    EXPECT_EQ(dialog->Task()->idItem(), id);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Dentist"));
    EXPECT_TRUE(dialog->TitleEd->SaveTagText().contains(QStringLiteral("Dentist")));
    EXPECT_TRUE(dialog->TextMem->SaveTagText().contains(QStringLiteral("Bring the card")));
    EXPECT_EQ(dialog->DateDTP->date(), QDate(2026, 3, 10));
    EXPECT_EQ(timeOf(dialog->TimeDTP->Time()), QTime(9, 30));
    EXPECT_EQ(dialog->EndDateDTP->date(), QDate(2026, 3, 10));
    EXPECT_EQ(timeOf(dialog->EndTimeDTP->Time()), QTime(11, 0));
    EXPECT_FALSE(dialog->AllDayCB->isChecked());
    EXPECT_EQ(dialog->LocationCB->currentText(), QStringLiteral("Main street 4"));
    // Seven entries run from the highest priority down: index 0 is priority 3, index 6 is -3, and
    // priority 1 is at 3 - 1 = 2.
    EXPECT_EQ(dialog->PriorityCB->currentIndex(), 2) << "index is 3 - priority";
    EXPECT_EQ(dialog->PriorityCB->count(), 7);
    // A completion of 50 is the slider's fourth stop: none is 0, then 0 percent is 1, 25 is 2 and
    // 50 is 3.
    EXPECT_EQ(dialog->CompletionTB->value(), 3);
    EXPECT_TRUE(dialog->ExclusiveCB->isChecked());
    EXPECT_EQ(dialog->StatusCB->currentIndex(), 1);
    EXPECT_EQ(dialog->StatusCB->count(), 2) << "no custom access before a mask was remembered";
    EXPECT_EQ(dialog->CalendarsCB->currentData().toLongLong(), calendar);
    EXPECT_EQ(dialog->CategoryCB->currentIndex(), 0);
    EXPECT_EQ(dialog->CategoryCB->itemText(0), QStringLiteral("None"));
    EXPECT_EQ(windows.value(id), dialog) << "registered under the event's id";
    // Filling the controls fires their change signals, and none of these may mark the event, its
    // reminders or its rule as changed.
    EXPECT_FALSE(dialog->Modified());
    EXPECT_FALSE(dialog->RemindersModified());
    EXPECT_FALSE(dialog->RepeatModified());
}

TEST_F(TaskDialogLoad, CompletionAndAllDayAsShown)
{
    // Completion -1 (none) and the quarters map to the slider's six stops.
    const struct
    {
        // For quarters the position is Completion / 25 + 1, so 75 gives 4 and 100 gives 5. The
        // value 50 is left to the test above.
        int Completion;
        int Position;
    } cases[] = {{-1, 0}, {0, 1}, {25, 2}, {75, 4}, {100, 5}};
    for (const auto &c : cases) {
        qint64 id = 0;
        {
            TTaskList list(db.get(), false);
            TTask *event = list.AddNew();
            event->SetTitle(QStringLiteral("Holiday %1").arg(c.Completion));
            event->SetidCalendar(calendar);
            event->SetAllDay(true);
            event->SetStartTime(at(2026, 6, 1));
            // The stored end is exclusive: midnight of 2 June closes an event that fills 1 June,
            // and the end control must show 1 June.
            event->SetEndTime(at(2026, 6, 2));
            event->SetCompletion(c.Completion);
            event->Store(false);
            id = event->idItem();
        }
        TTaskDialog *dialog = open(id);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->CompletionTB->value(), c.Position) << c.Completion;
        // An all-day event stored as one day to the next midnight shows that day twice.
        EXPECT_TRUE(dialog->AllDayCB->isChecked());
        EXPECT_EQ(dialog->DateDTP->date(), QDate(2026, 6, 1));
        EXPECT_EQ(dialog->EndDateDTP->date(), QDate(2026, 6, 1));
        EXPECT_FALSE(dialog->Modified()) << c.Completion;
        // The editor is given a result and deleted in each round, so the next round opens its own
        // with no other around.
        dialog->SetModalResult(TTaskDialog::mrOK);
        delete dialog;
    }
}

TEST_F(TaskDialogLoad, NewEventStartsAtTheNextTenMinutesForAnHourWithTheCalendarsReminder)
{
    setCalendarLead(15);
    // The clock is read on both sides of the call, because the moment at which the editor takes
    // its own time is not known. The start is checked against this span.
    const QDateTime before = QDateTime::currentDateTime();
    // Zero for start and end asks for the default times.
    ShowNewTaskEditor(0, 0, false, 0, nullptr);
    const QDateTime after = QDateTime::currentDateTime();
    const QList<TTaskDialog *> editors = openEditors();
    ASSERT_EQ(editors.size(), 1);
    TTaskDialog *dialog = editors.first();
    TTask *event = dialog->Task();
    ASSERT_NE(event, nullptr);
    EXPECT_FALSE(event->IsStored());
    const QDateTime start = qrvl::DateTimeToQDateTime(event->StartTime());
    EXPECT_EQ(start.time().minute() % 10, 0);
    EXPECT_EQ(start.time().second(), 0);
    // A start at the current full minute may lie a little before the first reading: opened at
    // 10:00:30, a start of 10:00:00 still passes, as the limit is 9:59:30. At 10:03 the latest
    // start allowed is 10:14, which takes in the expected 10:10.
    EXPECT_GE(start, before.addSecs(-60));
    EXPECT_LE(start, after.addSecs(11 * 60));
    // Times count in days, so an hour is 1/24. The tolerance of 1e-6 days is just under a tenth of
    // a second.
    EXPECT_NEAR(event->EndTime() - event->StartTime(), 1.0 / 24, 1e-6);
    EXPECT_EQ(dialog->DateDTP->date(), start.date());
    EXPECT_EQ(timeOf(dialog->TimeDTP->Time()), start.time());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("New event"));
    ASSERT_EQ(event->Reminders().Count(), 1);
    // A day has 1440 minutes, so 15.0 / 1440 is the calendar's lead of a quarter of an hour.
    EXPECT_NEAR(event->Reminders().Get(0)->Time(), event->StartTime() - 15.0 / 1440, 1e-6);
    EXPECT_FALSE(dialog->Modified());
    // An event that is not yet stored already has an id, and the editor is registered under it.
    EXPECT_EQ(windows.value(event->idItem()), dialog);
}

TEST_F(TaskDialogLoad, CalendarWithoutLeadGivesNoDefaultReminder)
{
    setCalendarLead(-1);
    // Start and end are given here, so they must appear as they are, without rounding to ten
    // minutes.
    ShowNewTaskEditor(at(2026, 5, 4, 14, 0), at(2026, 5, 4, 15, 0), false, 0, nullptr);
    ASSERT_EQ(openEditors().size(), 1);
    TTaskDialog *dialog = openEditors().first();
    ASSERT_NE(dialog->Task(), nullptr);
    // The reminder rows may keep an empty reminder for their single row; none has a time.
    TReminderList &reminders = dialog->Task()->Reminders();
    for (int i = 0; i < reminders.Count(); ++i)
        EXPECT_EQ(reminders.Get(i)->Time(), 0) << i;
    EXPECT_EQ(dialog->DateDTP->date(), QDate(2026, 5, 4));
    EXPECT_EQ(timeOf(dialog->TimeDTP->Time()), QTime(14, 0));
    EXPECT_EQ(timeOf(dialog->EndTimeDTP->Time()), QTime(15, 0));
}

// An id without a row is no error: the editor falls back to a new event with the default times,
// and keeps the id so that the registry still finds the window under it.
TEST_F(TaskDialogLoad, IdThatLoadsNothingGivesANewEventKeepingTheId)
{
    const qint64 missing = 987654321;
    TTaskDialog *dialog = open(missing);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->Task(), nullptr);
    EXPECT_EQ(dialog->Task()->idItem(), missing);
    EXPECT_FALSE(dialog->Task()->IsStored());
    const QDateTime start = qrvl::DateTimeToQDateTime(dialog->Task()->StartTime());
    EXPECT_EQ(start.time().minute() % 10, 0);
    EXPECT_NEAR(dialog->Task()->EndTime() - dialog->Task()->StartTime(), 1.0 / 24, 1e-6);
    EXPECT_TRUE(dialog->RepeatCB->isEnabled()) << "a new event is always edited as a whole";
    EXPECT_EQ(windows.value(missing), dialog);
}

TEST_F(TaskDialogLoad, SeriesFromAnUnchangedOccurrenceShowsTheHeadWithoutCompletion)
{
    const TDateTime day = at(2026, 4, 6);
    const qint64 head = storeSeries(day);
    const QList<qint64> rows = seriesRows(head);
    ASSERT_EQ(rows.size(), 4);
    ASSERT_EQ(rows.first(), head);

    // The third row is opened with EditSeries left at true. As the head is unchanged, the editor
    // loads the head in place of the row asked for, and shows 6 April instead of 8 April.
    TTaskDialog *dialog = open(rows.at(2));
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->Task(), nullptr);
    EXPECT_EQ(dialog->Task()->idItem(), head);
    // The list behind the editor holds the head alone, not the other rows of the series.
    EXPECT_EQ(dialog->TaskList()->Count(), 1);
    // The head was stored with 50. Completion belongs to a single date, so editing the whole
    // series starts with none, which is -1 and slider position 0.
    EXPECT_EQ(dialog->Task()->Completion(), -1);
    EXPECT_EQ(dialog->CompletionTB->value(), 0);
    EXPECT_EQ(dialog->DateDTP->date(), QDate(2026, 4, 6));
    EXPECT_TRUE(dialog->RepeatCB->isChecked());
    EXPECT_TRUE(dialog->RepeatCB->isEnabled());
}

// With EditSeries false the row itself is loaded: two days after 6 April is 8 April, and the
// repeat box is locked.
TEST_F(TaskDialogLoad, OneOccurrenceAloneKeepsItsOwnDate)
{
    const qint64 head = storeSeries(at(2026, 4, 6));
    const QList<qint64> rows = seriesRows(head);
    ASSERT_EQ(rows.size(), 4);
    TTaskDialog *dialog = open(rows.at(2), false);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Task()->idItem(), rows.at(2));
    EXPECT_EQ(dialog->DateDTP->date(), QDate(2026, 4, 8));
    EXPECT_FALSE(dialog->RepeatCB->isEnabled()) << "one occurrence cannot change the rule";
}

// A head that was changed on its own no longer speaks for the series. The occurrence that was
// opened takes its place, moved to the first date but with the regular time.
TEST_F(TaskDialogLoad, SeriesWhoseHeadChangedKeepsTheOccurrenceMovedToTheHeadsDate)
{
    const TDateTime day = at(2026, 4, 6);
    const qint64 head = storeSeries(day);
    const QList<qint64> rows = seriesRows(head);
    ASSERT_EQ(rows.size(), 4);
    {
        // The head itself moved an hour later: a changed occurrence now.
        TTaskList list(db.get(), false);
        list.Load(QString::number(head));
        ASSERT_EQ(list.Count(), 1);
        TTask *first = list.Get(0);
        // The end is moved first, so that the event never ends before it starts; with the start
        // first it would run from 10:00 to 9:30 in between.
        first->SetEndTime(day + qrvl::EncodeTime(10, 30));
        first->SetStartTime(day + qrvl::EncodeTime(10, 0));
        first->Store(false);
    }
    {
        TTaskList check(db.get(), false);
        // Loads the head again to make sure that the store marked it as changed (Repeating 2).
        // Otherwise the test would go down the path of the unchanged head.
        check.Load(QString::number(head));
        ASSERT_EQ(check.Count(), 1);
        ASSERT_EQ(check.Get(0)->Repeating(), 2) << "fixture: the head should be a changed occurrence";
    }

    TTaskDialog *dialog = open(rows.at(2));
    ASSERT_NE(dialog, nullptr);
    TTask *event = dialog->Task();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->idItem(), rows.at(2)) << "the occurrence stands for the series";
    // The occurrence opened is still a regular one, Repeating 1, unlike the head with 2.
    EXPECT_EQ(event->Repeating(), 1);
    EXPECT_NEAR(event->StartTime(), day + qrvl::EncodeTime(9, 0), 1e-6) << "the head's date, its own time";
    EXPECT_NEAR(event->EndTime(), day + qrvl::EncodeTime(9, 30), 1e-6);
    // FStartTime keeps the occurrence's own start, 8 April at 9:00, while the event now starts on
    // 6 April at 9:00. The difference is the two days it was moved.
    EXPECT_NEAR(dialog->FStartTime, day + 2 + qrvl::EncodeTime(9, 0), 1e-6);
    EXPECT_EQ(dialog->DateDTP->date(), QDate(2026, 4, 6));
    EXPECT_EQ(timeOf(dialog->TimeDTP->Time()), QTime(9, 0));
}

TEST_F(TaskDialogLoad, CategoryComboListsCategoriesAndTheEditEntryUntilALanguageChange)
{
    qint32 idWork = 0;
    {
        TCategoryList categories(db.get());
        categories.Load();
        TCategory *work = categories.AddNew();
        work->SetName(QStringLiteral("Work"));
        work->SetColor(0x0000FF);
        categories.Store(false);
        // The id is read after the store and checked to be above zero before the category is used.
        idWork = work->idCategory();
    }
    ASSERT_GT(idWork, 0);
    const qint64 id = storeEvent(QStringLiteral("Sorted"), at(2026, 3, 11, 9), at(2026, 3, 11, 10));
    TTaskDialog *dialog = open(id);
    ASSERT_NE(dialog, nullptr);
    QComboBox *combo = dialog->CategoryCB;
    const int work = combo->findText(QStringLiteral("Work"));
    // Index 0 is the "None" entry and -1 means not found, so a real category has to be above 0.
    ASSERT_GT(work, 0);
    EXPECT_FALSE(combo->itemIcon(work).isNull()) << "each category shows its colour";
    ASSERT_TRUE(CanEditCategories()) << "a local database user may edit categories";
    EXPECT_EQ(combo->itemText(combo->count() - 1), LangText(2003));

    // Choosing a category is a change of the event.
    combo->setCurrentIndex(work);
    // Qt sends activated() for a choice by the user, not for setCurrentIndex, so the signal is
    // sent by hand to act as a click in the list.
    emit combo->activated(work);
    EXPECT_TRUE(dialog->Modified());

    // The edit entry opens the category editor; cancelling it keeps the chosen category.
    int editors = 0;
    // The category editor is modal, so its rejection is arranged before the entry is chosen. The
    // entry is a command and not a category: after the cancel the combo must go back to "Work".
    qrvltest::onNextModal<TCategoryDialog>([](TCategoryDialog *d) { d->reject(); }, &editors);
    combo->setCurrentIndex(combo->count() - 1);
    emit combo->activated(combo->count() - 1);
    EXPECT_EQ(editors, 1);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Work"));

    // The language change fills the combo again, which replaces its entries; the choice has to be
    // found again in the new ones.
    dialog->LanguageChanged();
    EXPECT_NE(combo->itemText(combo->count() - 1), LangText(2003)) << "refilled without the edit entry";
    EXPECT_EQ(combo->currentText(), QStringLiteral("Work")) << "the chosen category stays selected";
}

TEST_F(TaskDialogLoad, CustomAccessIsOfferedOnceAMaskWasRemembered)
{
    const qint64 id = storeEvent(QStringLiteral("Shared"), at(2026, 3, 12, 9), at(2026, 3, 12, 10));
    // The remembered mask is shared by the program. It has to be set while the editor opens, and
    // it is put back straight after, before an ASSERT can leave the test early.
    const quint64 before = ItemUserRights().NewItemAccess;
    ItemUserRights().NewItemAccess = 6;
    TTaskDialog *dialog = open(id);
    ItemUserRights().NewItemAccess = before;
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->StatusCB->count(), 3);
    EXPECT_EQ(dialog->StatusCB->itemText(2), LangTextPart(239, 2));
    // Offering the third entry must not select it: the event keeps the first.
    EXPECT_EQ(dialog->StatusCB->currentIndex(), 0);
}

TEST_F(TaskDialogLoad, AnOccurrenceShowsTheSeriesReminder)
{
    const TDateTime day = at(2026, 4, 13);
    qint64 head = 0;
    {
        TTaskList list(db.get(), false);
        TTask *first = list.AddNew();
        first->SetTitle(QStringLiteral("remind"));
        first->SetidCalendar(calendar);
        first->SetStartTime(day + qrvl::EncodeTime(9, 0));
        first->SetEndTime(day + qrvl::EncodeTime(10, 0));
        // The reminder is set on the head alone, 20 minutes before 9:00, so at 8:40.
        first->Reminders().AddNew()->SetTime(first->StartTime() - 20.0 / 1440);
        TTaskRepeatInfo &rule = first->RepeatInfo();
        rule.SetStartDate(day);
        rule.SetRepeatType(rtDaily);
        rule.SetOccurCount(3);
        rule.Store(*db, false);
        head = first->idItem();
    }
    TTaskList serie(db.get(), false);
    serie.LoadSerie(head);
    ASSERT_EQ(serie.Count(), 3);
    const qint64 third = serie.Get(2)->idItem();

    // Opened as a single occurrence, the third row lies at day + 2. Its reminder is worked out
    // from the series' lead and its own start, giving 8:40 on that day and not on the head's.
    TTaskDialog *dialog = open(third, false);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->Task()->idItem(), third);
    EXPECT_NEAR(dialog->Task()->Reminder().Time(), day + 2 + qrvl::EncodeTime(8, 40), 1e-6)
        << "the series' lead on this occurrence's start";
    // A reminder derived from the series while loading is not a change by the user.
    EXPECT_FALSE(dialog->RemindersModified());
}

// Screen readers announce the accessible name, so it must equal the visible caption without the
// shortcut mark. A new event is enough, since the names do not depend on the data.
TEST_F(TaskDialogLoad, ControlsCarryTheirLabelsAsAccessibleNames)
{
    TTaskDialog *dialog = open(0);
    ASSERT_NE(dialog, nullptr);
    const struct
    {
        QWidget *Control;
        int Text;
    } named[] = {{dialog->DateDTP, 878},     {dialog->EndDateDTP, 879},    {dialog->DurationCB, 839},
                 {dialog->AllDayCB, 887},    {dialog->CalendarsCB, 121},   {dialog->CategoryCB, 1916},
                 {dialog->LocationCB, 1974}, {dialog->CompletionTB, 1927}, {dialog->RepeatCB, 893},
                 {dialog->PriorityCB, 1915}, {dialog->StatusCB, 19420},    {dialog->ExclusiveCB, 888},
                 {dialog->ReadOnlyCB, 3456}, {dialog->OKBtn, 10},          {dialog->CancelBtn, 11},
                 {dialog->TitleEd, 863},     {dialog->TextMem, 926}};
    for (const auto &n : named) {
        QString expected = LangText(n.Text);
        // Takes out the first &, as in "&Date", where one character is removed at 0 to give
        // "Date". For a text without one the count is 0, so nothing is removed.
        expected.remove(expected.indexOf(QLatin1Char('&')), expected.contains(QLatin1Char('&')) ? 1 : 0);
        EXPECT_EQ(n.Control->accessibleName(), expected) << n.Control->objectName().toStdString();
    }
    // The buddy is the control that gets the focus when the label's shortcut is pressed.
    EXPECT_EQ(dialog->Label1->buddy(), dialog->DateDTP);
    EXPECT_EQ(dialog->windowTitle(), LangText(2220));
}

} // namespace
