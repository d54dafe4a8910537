/*
 * Works the event editor from opening to OK and checks what the store leaves in the Tasks and
 * RepeatInfo tables. The fixture's helpers open an editor, type and pick as a user does, and click
 * OK while a timer answers message boxes; the tests then read the rows back through new lists or
 * plain SQL. A store that succeeds ends with the editor destroyed, a refused one leaves it open
 * with its edits, which is why editors are held by QPointer. Series tests compare rows taken
 * before and after, where Repeating 1 marks a date that follows the rule and 2 a date changed on
 * its own.
 */
#include "tests/common/wait_until.h"
#include "tests/modules/calendar/editor/task_dialog_fixture.h"

#include "modules/calendar/core/repeat_panel.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "db/db_connection.h"
#include "items/core/database_params.h"
#include "items/modules/calendar_list.h"
#include "items/modules/calendars.h"
#include "items/modules/event_series.h"
#include "items/modules/item_texts.h"
#include "ui/common/pop_list_form.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/time_combo.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/common/last_edited_item_link.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include <cmath>

namespace eventstoretest {

namespace {

// A message box the store showed, as the user saw it.
struct StoreShownBox
{
    // Stays 0 when the store went through without a word; the fields below then keep their
    // defaults.
    int Count = 0;
    QString Text;
    QString Caption;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
};

class EventStoreTest : public editortest::TaskDialogTest
{
protected:
    // Editors left open by a failed check go first, one by one: deleting one deletes its own
    // top-level pop-ups, which a list of all top-level widgets taken before would still name.
    void TearDown() override
    {
        // Each entry turns null by itself if its editor is destroyed while another one is being
        // deleted, so the loop below can skip it.
        QList<QPointer<TTaskDialog>> open;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *editor = qobject_cast<TTaskDialog *>(w))
                open << editor;
        for (const QPointer<TTaskDialog> &editor : open)
            if (editor) {
                // The result is set before the editor goes, in the same order as the tests use
                // before close(), so that it does not leave with mrNone and unsaved edits.
                editor->SetModalResult(TTaskDialog::mrOK);
                delete editor.data();
            }
        QApplication::processEvents();
        TaskDialogTest::TearDown();
    }

    // An editor shown and loaded: on a stored event, or (Id 0) a new event over Start..End.
    QPointer<TTaskDialog> openEditor(qint64 Id, bool EditSeries = true, TDateTime Start = 0,
                                     TDateTime End = 0)
    {
        // The caller does not own the editor: it is destroyed after it closes, and TearDown()
        // deletes the ones still open.
        auto *editor = new TTaskDialog;
        // These fields tell the load which event to fetch or what times to give a new one, so they
        // have to be set before show().
        editor->FidItem = Id;
        editor->FEditSeries = EditSeries;
        editor->FStartTime = Start;
        editor->FEndTime = End;
        editor->show();
        // The task appears once the load is done, and nothing in the editor may be touched before
        // that. EXPECT is used because an ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(
            qrvltest::waitUntil([editor] { return editor->isVisible() && editor->Task() != nullptr; }));
        return editor;
    }

    // Replaces the title as the user types it.
    static void typeTitle(TTaskDialog *Editor, const QString &Title)
    {
        Editor->TitleEd->RichViewEdit->setFocus();
        // Selecting everything first makes the keys replace the old title; otherwise they would be
        // added to it.
        Editor->TitleEd->RichViewEdit->selectAll();
        QTest::keyClicks(Editor->TitleEd->RichViewEdit, Title);
    }

    // Picks a combo entry as a user does (the entry, then the activation the handlers listen to).
    static void choose(QComboBox *Combo, int Index)
    {
        // Catches the -1 that findData() gives for an entry that is not in the list. The ASSERT
        // leaves this helper alone, so the calling test goes on with the old choice.
        ASSERT_GE(Index, 0);
        ASSERT_LT(Index, Combo->count());
        // Setting the index from code does not emit activated, so the signal is sent by hand
        // afterwards, when the combo already shows the new entry.
        Combo->setCurrentIndex(Index);
        emit Combo->activated(Index);
    }

    // Clicks OK; each message box on the way is answered with OK and the last one recorded.
    static StoreShownBox clickOK(TTaskDialog *Editor)
    {
        StoreShownBox shown;
        // A message box runs its own event loop inside the click below, which does not return
        // while the box is open. The timer keeps ticking in that loop and is what finds and
        // answers the box.
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&shown] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // Most ticks find no box, or one that is not on screen yet, and simply wait for the
            // next.
            if (!box || !box->isVisible())
                return;
            ++shown.Count;
            shown.Text = box->text();
            shown.Caption = box->windowTitle();
            shown.Icon = box->icon();
            // This relies on the box having an OK button; button() gives null for a box without
            // one.
            box->button(QMessageBox::Ok)->click();
        });
        watch.start();
        QTest::mouseClick(Editor->OKBtn, Qt::LeftButton);
        // The boxes were answered within the click, so the record is complete here, and the timer
        // ends with this function.
        return shown;
    }

    static bool closedAfter(const QPointer<TTaskDialog> &Editor)
    {
        // A QPointer turns null when its object is destroyed, so this waits for the editor to be
        // really gone and not merely hidden.
        return qrvltest::waitUntil([&Editor] { return Editor.isNull(); });
    }

    qint32 addCalendar(const QString &Name)
    {
        // Gives the tests a calendar besides the fixture's own, so they can tell a rule about one
        // calendar from a rule about them all.
        TCalendarList calendars(db.get());
        TCalendar *added = calendars.AddNew();
        added->SetidAccount(LocalCalendarAccount);
        added->SetName(Name);
        added->Store(false);
        return added->idCalendar();
    }

    qint64 storeIn(qint32 Calendar, const QString &Title, TDateTime Start, TDateTime End, bool AllDay,
                   bool Busy, int Index = -1)
    {
        // Writes the event without the editor and therefore without its busy check, so tests can
        // set up events that overlap. An Index of -1 leaves the index a new event has.
        TTaskList list(db.get(), false);
        TTask *event = list.AddNew();
        event->SetTitle(Title);
        event->SetidCalendar(Calendar);
        event->SetAllDay(AllDay);
        event->SetStartTime(Start);
        event->SetEndTime(End);
        event->SetExclusive(Busy);
        if (Index >= 0)
            event->SetIndex(Index);
        event->Store(false);
        return event->idItem();
    }

    // A weekly series of Count dates from Start, its head's reminder Lead minutes before.
    qint64 storeWeeklySeries(const QString &Title, TDateTime Start, TDateTime End, int Count, int Lead = -1)
    {
        TTaskList list(db.get(), false);
        TTask *head = list.AddNew();
        head->SetTitle(Title);
        head->SetidCalendar(calendar);
        head->SetStartTime(Start);
        head->SetEndTime(End);
        // TDateTime counts in days and a day has 1440 minutes, so a Lead of 30 puts the reminder
        // 30 / 1440 of a day before the start. A negative Lead makes no reminder.
        if (Lead >= 0)
            head->Reminders().AddNew()->SetTime(Start - Lead / 1440.0);
        TTaskRepeatInfo &rule = head->RepeatInfo();
        // The floor drops the time and keeps the day. No weekday is named anywhere here although
        // the rule is weekly, so it has to come from the start date, which is set before Reset();
        // the type and the end follow Reset() so that it cannot undo them.
        rule.SetStartDate(std::floor(Start));
        rule.Reset();
        rule.SetRepeatType(rtWeekly);
        rule.SetRepeatEndType(retOccurrence);
        rule.SetOccurCount(Count);
        // The head is not stored separately: storing the rule leaves the head and its further
        // dates in the table, as the row counts checked after this call show.
        rule.Store(*db, false);
        return head->idItem();
    }

    // Holds copies of the values, so rows taken before an edit can still be compared after the
    // list they came from is gone.
    struct SeriesRow
    {
        qint64 Id = 0;
        QString Title;
        // 0 is a single event, 1 a date that follows the rule and 2 a date changed on its own.
        int Repeating = 0;
        TDateTime Start = 0;
        int Reminders = 0;
        // Stays 0 when the row has no reminder, so Reminders has to be looked at first.
        TDateTime FirstReminder = 0;
        QStringList Participants;
    };
    std::vector<SeriesRow> seriesRows(qint64 Head)
    {
        TTaskList list(db.get(), false);
        // The tests rely on the order this gives: the head first, then the dates in turn, so that
        // row i of a weekly series starts 7 * i days after row 0.
        list.LoadSerie(Head);
        std::vector<SeriesRow> rows;
        for (int i = 0; i < list.Count(); ++i) {
            TTask *t = list.Get(i);
            QStringList participants;
            for (int p = 0; p < t->Participants().Count(); ++p)
                participants << t->Participants().Items(p)->Email();
            rows.push_back({t->idItem(), t->Title(), t->Repeating(), t->StartTime(), t->Reminders().Count(),
                            t->Reminders().Count() > 0 ? t->Reminders().Get(0)->Time() : 0, participants});
        }
        return rows;
    }

    // Makes one occurrence of a series a changed one, as an edit of that date alone does.
    void changeOccurrence(qint64 Id, const QString &Title)
    {
        TTaskList list(db.get(), false);
        list.Load(QString::number(Id));
        ASSERT_EQ(list.Count(), 1);
        list.Get(0)->SetTitle(Title);
        // Storing one date by itself is what turns its Repeating from 1 to 2. The check below
        // makes sure of it, because the tests using this depend on the mark.
        list.Get(0)->Store(false);
        ASSERT_EQ(db->ReadFieldAsInteger(QStringLiteral("select Repeating from Tasks where idTask=:P0"), Id),
                  2);
    }

    // Counts the events of every calendar, so a test that uses it has to know what else is in the
    // table.
    int taskRows() { return db->ReadFieldAsInteger(QStringLiteral("select count(*) from Tasks")); }

    // Times are fractions of a day held in a double, and sums such as start + 1.0 / 24 can differ
    // in the last digits. Half a minute absorbs that and still tells neighbouring minutes apart.
    static bool sameMinute(TDateTime A, TDateTime B) { return std::fabs(A - B) < 0.5 / 1440; }
};

TEST_F(EventStoreTest, NewEventStoresItsFieldsAndTakesTheNextIndex)
{
    const TDateTime start = at(2027, 3, 10, 9, 0);
    const TDateTime end = at(2027, 3, 10, 10, 30);
    // The index counts the events of every calendar; the busy check only the event's own.
    const qint32 other = addCalendar(QStringLiteral("Home"));
    // This one shares 9:00 to 9:30 with the new event. It has to be in another calendar, because
    // the new event is busy and a free one in the same calendar would refuse the store.
    storeIn(other, QStringLiteral("Earlier talk"), at(2027, 3, 10, 8, 0), at(2027, 3, 10, 9, 30), false,
            false, 4);
    // The highest index of all, on the next day, so a count that ignored the time would give 10
    // instead of 5.
    storeIn(calendar, QStringLiteral("Elsewhere in time"), at(2027, 3, 11, 8, 0), at(2027, 3, 11, 9, 0),
            false, false, 9);
    int usage = 0;
    QString usageName, usageValue;
    // The hook is shared by all editors and refers to this test's local variables, so it is
    // emptied again right after the click.
    TTaskDialog::UsageEvent() = [&](const QString &Name, const QString &Value) {
        ++usage;
        usageName = Name;
        usageValue = Value;
    };

    QPointer<TTaskDialog> editor = openEditor(0, true, start, end);
    ASSERT_TRUE(editor);
    typeTitle(editor, QStringLiteral("Budget review"));
    choose(editor->PriorityCB, 0);
    editor->ExclusiveCB->setChecked(true);
    // Position 1 stands for 0 percent and each further step adds 25, so position 3 is stored as
    // 50.
    editor->CompletionTB->setValue(3);
    QTest::keyClicks(editor->LocationCB->lineEdit(), QStringLiteral("Room 4"));
    // A new event has its id before it is stored. It is read now because the editor is gone after
    // a successful OK.
    const qint64 id = editor->Task()->idItem();
    // Emptied so that a link found afterwards can have come from this store alone.
    LastEditedItemLink().clear();
    const StoreShownBox shown = clickOK(editor);
    TTaskDialog::UsageEvent() = {};

    EXPECT_EQ(shown.Count, 0) << shown.Text.toStdString();
    ASSERT_TRUE(closedAfter(editor));
    TTaskList stored(db.get(), false);
    stored.Load(QString::number(id));
    ASSERT_EQ(stored.Count(), 1);
    TTask *event = stored.Get(0);
    EXPECT_FALSE(LastEditedItemLink().isEmpty());
    EXPECT_EQ(LastEditedItemLink(), event->Link());
    EXPECT_EQ(event->Title(), QStringLiteral("Budget review"));
    EXPECT_TRUE(sameMinute(event->StartTime(), start));
    EXPECT_TRUE(sameMinute(event->EndTime(), end));
    EXPECT_TRUE(event->Exclusive());
    // The top entry of the list, index 0, is stored as priority 3, so the list order is not the
    // stored number.
    EXPECT_EQ(event->Priority(), 3);
    EXPECT_EQ(event->Completion(), 50);
    EXPECT_EQ(event->idCalendar(), calendar);
    EXPECT_EQ(event->Repeating(), 0);
    EXPECT_EQ(event->Location(), QStringLiteral("Room 4"));
    // A new place heads the remembered ones.
    EXPECT_EQ(ReadDatabaseParam(*db, QStringLiteral("Locations")).split(QLatin1Char('\n')).value(0).trimmed(),
              QStringLiteral("Room 4"));
    // One above the event it shares its time with; the next day's does not count.
    EXPECT_EQ(event->Index(), 5);
    EXPECT_EQ(usage, 1);
    EXPECT_EQ(usageName, QStringLiteral("EventsCompletion"));
    EXPECT_EQ(usageValue, QStringLiteral("50"));
}

// The slider's positions as stored; none stays none and reports nothing.
TEST_F(EventStoreTest, CompletionPositionsAreStoredAsPercentOrNone)
{
    struct Case
    {
        int Position;
        int Stored;
        int Reports;
    };
    // Position 0 stores -1 for "none" and reports nothing, while position 1 stores a real 0
    // percent and does report. The two must not be mixed up, and 5 gives the upper end, 100.
    const Case cases[] = {{0, -1, 0}, {1, 0, 1}, {5, 100, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Position);
        // Each case has a day of its own, 1, 2 and 6 April, so the events do not meet each other.
        const qint64 id =
            storeIn(calendar, QStringLiteral("Task %1").arg(c.Position), at(2027, 4, 1 + c.Position, 9),
                    at(2027, 4, 1 + c.Position, 10), false, false);
        int reports = 0;
        TTaskDialog::UsageEvent() = [&](const QString &, const QString &) { ++reports; };
        QPointer<TTaskDialog> editor = openEditor(id);
        ASSERT_TRUE(editor);
        editor->CompletionTB->setValue(c.Position);
        clickOK(editor);
        TTaskDialog::UsageEvent() = {};
        ASSERT_TRUE(closedAfter(editor));
        EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select Completion from Tasks where idTask=:P0"), id),
                  c.Stored);
        EXPECT_EQ(reports, c.Reports);
    }
}

// A refused store shows why, stores nothing and keeps the window with its edits.
TEST_F(EventStoreTest, BusyTimeRefusesTheStoreAndKeepsTheWindow)
{
    const qint32 other = addCalendar(QStringLiteral("Work"));
    const TDateTime start = at(2027, 5, 4, 14, 0);
    const TDateTime end = at(2027, 5, 4, 15, 0);
    struct Case
    {
        const char *Name;
        // A value of -1 puts the event that is in the way into the second calendar.
        qint32 Calendar; // 0: the default calendar
        TDateTime Start, End;
        bool AllDay, Busy;
        bool EditedBusy;
        bool ChooseOther; // the edited event is moved to the other calendar in the editor
        int Text;         // 0: stored
    };
    // The edited event runs from 14:00 to 15:00. A busy event in the way refuses it with text 890
    // even if the edited one is free; a free one refuses it with 891 when the edited one is busy,
    // but not if the free one lasts all day. An event from 13:00 to 14:00 merely touches and is no
    // conflict, while a busy one without length at 14:00 is.
    const Case cases[] = {
        {"busy event overlaps", 0, at(2027, 5, 4, 14, 30), at(2027, 5, 4, 16, 0), false, true, false, false,
         890},
        {"busy event without length at the start", 0, start, start, false, true, false, false, 890},
        {"busy all-day event over a timed one", 0, at(2027, 5, 4), at(2027, 5, 5), true, true, false, false,
         890},
        {"busy edited event over a free one", 0, at(2027, 5, 4, 13, 0), at(2027, 5, 4, 14, 30), false, false,
         true, false, 891},
        {"free event beside a free edited one", 0, at(2027, 5, 4, 13, 0), at(2027, 5, 4, 14, 30), false,
         false, false, false, 0},
        {"busy edited event over a free all-day one", 0, at(2027, 5, 4), at(2027, 5, 5), true, false, true,
         false, 0},
        {"busy event that ends at the start", 0, at(2027, 5, 4, 13, 0), start, false, true, false, false, 0},
        {"busy event in another calendar", -1, at(2027, 5, 4, 14, 30), at(2027, 5, 4, 16, 0), false, true,
         false, false, 0},
        {"moved into the busy event's calendar", -1, at(2027, 5, 4, 14, 30), at(2027, 5, 4, 16, 0), false,
         true, false, true, 890},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts with an empty table, so the event stored next is the one thing the
        // edited event can run into. The calendars stay, and with them the id in other.
        db->ExecWriteSQL(1, QStringLiteral("delete from Tasks"), false);
        storeIn(c.Calendar == -1 ? other : calendar, QStringLiteral("In the way"), c.Start, c.End, c.AllDay,
                c.Busy);
        // Taken after the blocking event is stored: an accepted event adds one row to this, a
        // refused one adds none.
        const int rowsBefore = taskRows();

        QPointer<TTaskDialog> editor = openEditor(0, true, start, end);
        ASSERT_TRUE(editor);
        typeTitle(editor, QStringLiteral("Planning"));
        editor->ExclusiveCB->setChecked(c.EditedBusy);
        // Moving the event in the editor shows that the check uses the calendar now chosen, not
        // the one the editor opened with.
        if (c.ChooseOther)
            choose(editor->CalendarsCB, editor->CalendarsCB->findData(qint64(other)));
        const qint64 id = editor->Task()->idItem();
        const StoreShownBox shown = clickOK(editor);

        if (c.Text == 0) {
            EXPECT_EQ(shown.Count, 0) << shown.Text.toStdString();
            EXPECT_TRUE(closedAfter(editor));
            EXPECT_EQ(taskRows(), rowsBefore + 1);
            // The editor is gone after a store that went through, so the checks below, which use
            // it, are for refused ones.
            continue;
        }
        EXPECT_EQ(shown.Count, 1);
        EXPECT_EQ(shown.Text, LangText(c.Text));
        EXPECT_EQ(shown.Caption, LangText(80));
        EXPECT_EQ(shown.Icon, QMessageBox::Critical);
        // Everything below reaches into the editor, so the test must stop here if it closed in
        // spite of the refusal.
        ASSERT_TRUE(editor);
        EXPECT_TRUE(editor->isVisible());
        // No result is left behind by the refused OK, so the window can be used and confirmed
        // again.
        EXPECT_EQ(editor->ModalResult(), TTaskDialog::mrNone);
        EXPECT_EQ(taskRows(), rowsBefore);
        EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select count(*) from Tasks where idTask=:P0"), id),
                  0);
        EXPECT_EQ(editor->TitleEd->RichViewEdit->toPlainText(), QStringLiteral("Planning"));
        // The edits are still unsaved, so the result is set before close() to let the editor go
        // without storing them.
        editor->SetModalResult(TTaskDialog::mrOK);
        editor->close();
        EXPECT_TRUE(closedAfter(editor));
    }
}

// The series check skips only the event's own series, also when it is stored already.
TEST_F(EventStoreTest, SeriesCheckSkipsItsOwnRowsOnly)
{
    // The dates are 7, 14, 21 and 28 June from 9:00 to 9:30, so the single event put on the 21st
    // at 9:15 meets the third one and none of the others.
    const qint64 head =
        storeWeeklySeries(QStringLiteral("Stand-up"), at(2027, 6, 7, 9, 0), at(2027, 6, 7, 9, 30), 4);
    // The head's rows never conflict with themselves, even made busy.
    {
        // Marking the series busy makes its stored rows possible conflicts for the same series
        // when it is saved again, and they have to be left out of the check.
        QPointer<TTaskDialog> editor = openEditor(head);
        ASSERT_TRUE(editor);
        editor->ExclusiveCB->setChecked(true);
        const StoreShownBox shown = clickOK(editor);
        EXPECT_EQ(shown.Count, 0) << shown.Text.toStdString();
        ASSERT_TRUE(closedAfter(editor));
    }
    // A busy single event on the third date stops it.
    storeIn(calendar, QStringLiteral("Dentist"), at(2027, 6, 21, 9, 15), at(2027, 6, 21, 10, 0), false, true);
    QPointer<TTaskDialog> editor = openEditor(head);
    ASSERT_TRUE(editor);
    // The title alone is edited here, not the time, and the check still goes over the further
    // dates of the series.
    typeTitle(editor, QStringLiteral("Stand-up moved"));
    const StoreShownBox shown = clickOK(editor);
    EXPECT_EQ(shown.Text, LangText(890));
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->ModalResult(), TTaskDialog::mrNone);
    // The refusal applies to the series as a whole, so even the dates with no conflict keep the
    // old title.
    for (const SeriesRow &row : seriesRows(head))
        EXPECT_EQ(row.Title, QStringLiteral("Stand-up"));
}

TEST_F(EventStoreTest, NewWeeklySeriesStoresHeadAndOccurrences)
{
    const TDateTime start = at(2027, 2, 2, 18, 0);
    QPointer<TTaskDialog> editor = openEditor(0, true, start, at(2027, 2, 2, 19, 0));
    ASSERT_TRUE(editor);
    typeTitle(editor, QStringLiteral("Choir"));
    editor->RepeatCB->click();
    ASSERT_TRUE(editor->RepeatCB->isChecked());
    // RepeatKindEntry() and RepeatEndEntry() turn a kind into its place in the list, so the test
    // does not depend on the order of the entries.
    choose(editor->RepeatTypeCB, CalendarView::RepeatKindEntry(CalendarView::rkWeekly));
    choose(editor->NeverOnAfterCB, CalendarView::RepeatEndEntry(CalendarView::reOccurrence));
    // Set after the end kind, because choosing "after" fills the box with a number of its own.
    editor->OccurEd->setValue(5);
    const qint64 id = editor->Task()->idItem();
    const StoreShownBox shown = clickOK(editor);
    EXPECT_EQ(shown.Count, 0) << shown.Text.toStdString();
    ASSERT_TRUE(closedAfter(editor));

    const std::vector<SeriesRow> rows = seriesRows(id);
    ASSERT_EQ(rows.size(), 5u);
    // The id that the event had in the editor becomes the head of the series.
    EXPECT_EQ(rows[0].Id, id);
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].Title, QStringLiteral("Choir"));
        EXPECT_EQ(rows[i].Repeating, 1);
        // Whole days are added, so each date keeps 18:00.
        EXPECT_TRUE(sameMinute(rows[i].Start, start + 7.0 * double(i)));
    }
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select count(*) from RepeatInfo where idTask=:P0"), id),
              1);
}

// The dates a rule made through the panel gives are the dates the usual recurrence rules give.
TEST_F(EventStoreTest, WeeklyRuleWithEndDateMatchesReferenceDates)
{
    // Every second week from 5 January gives eight dates, the last on 13 April, 98 days later. The
    // end on 20 April is a Tuesday too but falls in a skipped week, so a rule that lost its
    // interval would show at once.
    const QDate first(2027, 1, 5);
    const QDate until(2027, 4, 20);
    QPointer<TTaskDialog> editor =
        openEditor(0, true, at(first.year(), first.month(), first.day(), 7, 30), at(2027, 1, 5, 8, 0));
    ASSERT_TRUE(editor);
    typeTitle(editor, QStringLiteral("Run"));
    editor->RepeatCB->click();
    choose(editor->RepeatTypeCB, CalendarView::RepeatKindEntry(CalendarView::rkWeekly));
    editor->RepeatEd->setValue(2);
    choose(editor->NeverOnAfterCB, CalendarView::RepeatEndEntry(CalendarView::reDate));
    ASSERT_TRUE(editor->ExpiresDTP->isVisibleTo(editor));
    editor->ExpiresDTP->setDate(until);
    const qint64 id = editor->Task()->idItem();
    clickOK(editor);
    ASSERT_TRUE(closedAfter(editor));

    QStringList stored;
    for (const SeriesRow &row : seriesRows(id))
        stored << qrvl::DateTimeToQDateTime(row.Start).date().toString(Qt::ISODate);

    // The same dates come from the rrule of Python's dateutil, so the rule is not checked against
    // its own arithmetic. Both python3 and that module have to be installed, or the test fails.
    QProcess python;
    // The start and the end are passed as arguments. The end is given as 23:59:59 because rrule
    // compares full times: with midnight, a 7:30 date on the last day would be dropped.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, datetime\n"
                                 "from dateutil.rrule import rrule, WEEKLY\n"
                                 "s = datetime.datetime.fromisoformat(sys.argv[1])\n"
                                 "u = datetime.datetime.fromisoformat(sys.argv[2])\n"
                                 "for d in rrule(WEEKLY, interval=2, dtstart=s, until=u):\n"
                                 "    print(d.date().isoformat())\n"),
                  first.toString(Qt::ISODate) + QStringLiteral("T07:30:00"),
                  until.toString(Qt::ISODate) + QStringLiteral("T23:59:59")});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QStringList reference =
        QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Two empty lists would be equal as well, so the reference has to hold some dates before the
    // comparison means anything.
    ASSERT_GE(reference.size(), 2);
    EXPECT_EQ(stored, reference);
}

// A monthly rule on a day some months lack is stored after a word about those months; the end kind
// chosen becomes the default of the next new event.
TEST_F(EventStoreTest, MonthlyRuleOnLateDayTellsAndStores)
{
    // Set to a different kind first, so that retDate found after the store must come from it.
    Settings::Tasks.RepeatEndType = retNoEnd;
    QPointer<TTaskDialog> editor = openEditor(0, true, at(2027, 1, 31, 10, 0), at(2027, 1, 31, 11, 0));
    ASSERT_TRUE(editor);
    typeTitle(editor, QStringLiteral("Rent"));
    editor->RepeatCB->click();
    choose(editor->RepeatTypeCB, CalendarView::RepeatKindEntry(CalendarView::rkMonthly1));
    choose(editor->NeverOnAfterCB, CalendarView::RepeatEndEntry(CalendarView::reDate));
    editor->ExpiresDTP->setDate(QDate(2027, 3, 31));
    const qint64 id = editor->Task()->idItem();
    const StoreShownBox shown = clickOK(editor);

    EXPECT_EQ(shown.Count, 1);
    // The text has a %d for the day, and 31 is the day of the start.
    EXPECT_EQ(shown.Text, LangText(1821).replace(QLatin1String("%d"), QStringLiteral("31")));
    EXPECT_EQ(shown.Caption, LangText(83));
    EXPECT_EQ(shown.Icon, QMessageBox::Information);
    ASSERT_TRUE(closedAfter(editor));
    EXPECT_EQ(Settings::Tasks.RepeatEndType, int(retDate));
    QStringList dates;
    for (const SeriesRow &row : seriesRows(id))
        dates << qrvl::DateTimeToQDateTime(row.Start).date().toString(Qt::ISODate);
    // February has no 31st, so its date falls on the 28th instead of being skipped, and March goes
    // back to the 31st instead of staying on the 28th.
    EXPECT_EQ(dates, QStringList({QStringLiteral("2027-01-31"), QStringLiteral("2027-02-28"),
                                  QStringLiteral("2027-03-31")}));
}

TEST_F(EventStoreTest, TitleEditOfSeriesRenamesUnchangedOccurrencesInPlace)
{
    const qint64 head =
        storeWeeklySeries(QStringLiteral("Yoga"), at(2027, 9, 6, 19, 0), at(2027, 9, 6, 20, 0), 5);
    std::vector<SeriesRow> before = seriesRows(head);
    ASSERT_EQ(before.size(), 5u);
    // Row 2 becomes the date that has to survive the renaming with its own title and without the
    // new participant.
    changeOccurrence(before[2].Id, QStringLiteral("Yoga outdoors"));
    // A participant the series gained on its head alone (the head stays an unchanged date).
    {
        TTaskList list(db.get(), false);
        list.Load(QString::number(head));
        ASSERT_EQ(list.Count(), 1);
        list.Get(0)->Participants().AddNew()->SetEmail(QStringLiteral("coach@example.org"));
        list.Get(0)->Store(false);
        // Storing the head by itself marks it as changed, with Repeating 2, and the renaming would
        // then pass it by. Setting it back to 1 leaves a head that differs from the other dates in
        // its participant alone.
        db->ExecWriteSQL(1, QStringLiteral("update Tasks set Repeating=1 where idTask=:P0"), head, false);
    }

    // Opened from an unchanged occurrence, for the whole series.
    QPointer<TTaskDialog> editor = openEditor(before[3].Id, true);
    ASSERT_TRUE(editor);
    typeTitle(editor, QStringLiteral("Pilates"));
    EXPECT_EQ(clickOK(editor).Count, 0);
    ASSERT_TRUE(closedAfter(editor));

    const std::vector<SeriesRow> after = seriesRows(head);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(i);
        // Renamed where they are: the same rows, the same dates.
        EXPECT_EQ(after[i].Id, before[i].Id);
        // The starts are compared exactly, not to the minute, because a rename has no reason to
        // write them anew.
        EXPECT_EQ(after[i].Start, before[i].Start);
        EXPECT_EQ(after[i].Title, i == 2 ? QStringLiteral("Yoga outdoors") : QStringLiteral("Pilates"));
        EXPECT_EQ(after[i].Repeating, i == 2 ? 2 : 1);
        // The participant was on the head alone before, so finding it on the other unchanged dates
        // shows that the edit copies the head's details along with the title.
        EXPECT_EQ(after[i].Participants,
                  i == 2 ? QStringList() : QStringList({QStringLiteral("coach@example.org")}));
    }
}

TEST_F(EventStoreTest, StartTimeChangeRebuildsTheSeries)
{
    const qint64 head =
        storeWeeklySeries(QStringLiteral("Swim"), at(2027, 9, 7, 7, 0), at(2027, 9, 7, 8, 0), 4);
    const std::vector<SeriesRow> before = seriesRows(head);
    ASSERT_EQ(before.size(), 4u);
    changeOccurrence(before[1].Id, QStringLiteral("Swim at the lake"));

    QPointer<TTaskDialog> editor = openEditor(head);
    ASSERT_TRUE(editor);
    // Half an hour earlier on the same day is enough: a new start time cannot be applied by
    // renaming, so the dates are made again.
    editor->TimeDTP->SetTime(at(2027, 9, 7, 6, 30));
    EXPECT_EQ(clickOK(editor).Count, 0);
    ASSERT_TRUE(closedAfter(editor));

    // The head and a row per further rule date, made again at the new time; the changed date stays.
    const std::vector<SeriesRow> after = seriesRows(head);
    // The changed date is kept apart because it no longer stands for a date of the rule: 14
    // September ends up with both the old changed row at 7:00 and a new one at 6:30, five rows in
    // all.
    std::vector<SeriesRow> generated, changed;
    for (const SeriesRow &row : after)
        (row.Repeating == 2 ? changed : generated).push_back(row);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].Id, before[1].Id);
    EXPECT_EQ(changed[0].Start, before[1].Start);
    EXPECT_EQ(changed[0].Title, QStringLiteral("Swim at the lake"));
    ASSERT_EQ(generated.size(), 4u);
    // The head is rewritten in its own row, so its id stays valid, while the rows after it get ids
    // not seen before.
    EXPECT_EQ(generated[0].Id, head);
    for (size_t i = 0; i < generated.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(sameMinute(generated[i].Start, at(2027, 9, 7, 6, 30) + 7.0 * double(i)));
        if (i > 0)
            EXPECT_TRUE(std::none_of(before.begin(), before.end(), [&](const SeriesRow &old) {
                return old.Id == generated[i].Id;
            })) << "made again from the rule";
    }
}

TEST_F(EventStoreTest, ClearingRepeatTakesTheEventOutOfItsSeries)
{
    const qint64 head =
        storeWeeklySeries(QStringLiteral("Class"), at(2027, 10, 4, 17, 0), at(2027, 10, 4, 18, 0), 4);
    const std::vector<SeriesRow> before = seriesRows(head);
    ASSERT_EQ(before.size(), 4u);
    changeOccurrence(before[2].Id, QStringLiteral("Class with a guest"));

    QPointer<TTaskDialog> editor = openEditor(head);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(editor->RepeatCB->isChecked());
    editor->RepeatCB->click();
    ASSERT_FALSE(editor->RepeatCB->isChecked());
    EXPECT_EQ(clickOK(editor).Count, 0);
    ASSERT_TRUE(closedAfter(editor));

    EXPECT_EQ(
        db->ReadFieldAsInteger(QStringLiteral("select count(*) from RepeatInfo where idTask=:P0"), head), 0);
    // A single event has no parent and Repeating 0; with either left over it would still be taken
    // for part of a series.
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select idParent from Tasks where idTask=:P0"), head), 0);
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select Repeating from Tasks where idTask=:P0"), head),
              0);
    // The unchanged dates went; the changed one stays.
    for (size_t i : {size_t(1), size_t(3)})
        EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select count(*) from Tasks where idTask=:P0"),
                                         before[i].Id),
                  0);
    EXPECT_EQ(
        db->ReadFieldAsInteger(QStringLiteral("select count(*) from Tasks where idTask=:P0"), before[2].Id),
        1);
}

// A series whose first date was changed on its own is edited from another date, which then stands
// for the series: clearing the repeat deletes that date's own row with the other unchanged ones, so
// the event stays on the head's row, with the edit, and nothing of the rule is left.
TEST_F(EventStoreTest, ClearingRepeatFromAnOccurrenceOfAChangedHead)
{
    const qint64 head =
        storeWeeklySeries(QStringLiteral("Tennis"), at(2027, 10, 5, 18, 0), at(2027, 10, 5, 19, 0), 4);
    const std::vector<SeriesRow> before = seriesRows(head);
    ASSERT_EQ(before.size(), 4u);
    // With the head marked as changed, it can no longer speak for the series, and the editor has
    // to work from the date it was opened on.
    changeOccurrence(head, QStringLiteral("Tennis indoors"));

    QPointer<TTaskDialog> editor = openEditor(before[2].Id, true);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(editor->RepeatCB->isChecked());
    typeTitle(editor, QStringLiteral("Squash"));
    editor->RepeatCB->click();
    const StoreShownBox shown = clickOK(editor);
    EXPECT_EQ(shown.Count, 0) << shown.Text.toStdString();
    ASSERT_TRUE(closedAfter(editor));

    EXPECT_EQ(
        db->ReadFieldAsInteger(QStringLiteral("select count(*) from RepeatInfo where idTask=:P0"), head), 0);
    // The whole table is counted, so this also proves that the row the editor was opened on is
    // gone, not just its neighbours.
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select count(*) from Tasks")), 1);
    TTaskList stored(db.get(), false);
    stored.Load(QString::number(head));
    ASSERT_EQ(stored.Count(), 1);
    // The head's own title from its separate change gives way to the one typed in the editor.
    EXPECT_EQ(stored.Get(0)->Title(), QStringLiteral("Squash"));
    EXPECT_EQ(stored.Get(0)->idParent(), 0);
    EXPECT_EQ(stored.Get(0)->Repeating(), 0);
}

TEST_F(EventStoreTest, OccurrencesTakeTheRemindersStillAhead)
{
    // Weekly from three weeks ago: the copies for the dates gone by would ring at once.
    const QDate today = QDate::currentDate();
    // With six weekly dates starting 21 days ago, row 3 falls on today, rows 0 to 2 are past and
    // rows 4 and 5 are still ahead, whatever day the test runs.
    const QDate first = today.addDays(-21);
    const TDateTime start = at(first.year(), first.month(), first.day(), 10, 0);
    const qint64 head = storeWeeklySeries(QStringLiteral("Review"), start, start + 1.0 / 24, 6, 30);
    const std::vector<SeriesRow> before = seriesRows(head);
    ASSERT_EQ(before.size(), 6u);

    QPointer<TTaskDialog> editor = openEditor(before[4].Id, true);
    ASSERT_TRUE(editor);
    typeTitle(editor, QStringLiteral("Weekly review"));
    EXPECT_EQ(clickOK(editor).Count, 0);
    ASSERT_TRUE(closedAfter(editor));

    const TDateTime now = NowDateTime();
    const std::vector<SeriesRow> after = seriesRows(head);
    ASSERT_EQ(after.size(), 6u);
    // Starts at 1 because row 0 is the head, which holds the original reminder and not a copy.
    for (size_t i = 1; i < after.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(after[i].Title, QStringLiteral("Weekly review"));
        // Each copy rings 30 minutes before its own date, so the one for today is due at 9:30.
        // Whether that has passed depends on the hour, which is why each row is compared with the
        // clock and not with a fixed list.
        const TDateTime due = after[i].Start - 30.0 / 1440;
        if (due < now) {
            EXPECT_EQ(after[i].Reminders, 0);
        } else {
            ASSERT_EQ(after[i].Reminders, 1);
            EXPECT_TRUE(sameMinute(after[i].FirstReminder, due));
        }
    }
    // Both kinds were there to see.
    EXPECT_LT(after[1].Start, now);
    EXPECT_GT(after[5].Start, now);
}

// A store that fails halfway leaves nothing half written and no transaction open; the window keeps
// the edits and says why.
TEST_F(EventStoreTest, FailedStoreRollsBackAndKeepsTheWindow)
{
    const qint64 single = storeIn(calendar, QStringLiteral("Lunch"), at(2027, 11, 2, 12, 0),
                                  at(2027, 11, 2, 13, 0), false, false);
    const qint64 head =
        storeWeeklySeries(QStringLiteral("Team"), at(2027, 11, 3, 9, 0), at(2027, 11, 3, 10, 0), 4);
    const std::vector<SeriesRow> series = seriesRows(head);
    ASSERT_EQ(series.size(), 4u);

    struct Case
    {
        const char *Name;
        qint64 Id;
        // With this set, the failure comes in the middle of the work, so there is something to
        // roll back; the single event fails without any such earlier step.
        bool MoveStart; // a new start rebuilds the series: its rows are deleted before the head is written
    };
    const Case cases[] = {{"single event", single, false}, {"series rebuilt", head, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        QPointer<TTaskDialog> editor = openEditor(c.Id);
        ASSERT_TRUE(editor);
        typeTitle(editor, QStringLiteral("Renamed"));
        if (c.MoveStart)
            editor->TimeDTP->SetTime(at(2027, 11, 3, 8, 0));
        // Another user deletes the row meanwhile.
        db->ExecWriteSQL(1, QStringLiteral("delete from Tasks where idTask=:P0"), c.Id, false);

        const StoreShownBox shown = clickOK(editor);
        EXPECT_EQ(shown.Count, 1);
        EXPECT_EQ(shown.Text, LangText(3966));
        EXPECT_EQ(shown.Caption, LangText(80));
        EXPECT_EQ(shown.Icon, QMessageBox::Critical);
        // A transaction left open here would swallow or block whatever the program writes next.
        EXPECT_FALSE(db->InTransaction(1));
        ASSERT_TRUE(editor);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->ModalResult(), TTaskDialog::mrNone);
        EXPECT_EQ(editor->TitleEd->RichViewEdit->toPlainText(), QStringLiteral("Renamed"));
        // The row this editor belongs to no longer exists, so it is closed with a result already
        // set instead of being stored again.
        editor->SetModalResult(TTaskDialog::mrOK);
        editor->close();
        EXPECT_TRUE(closedAfter(editor));
    }
    // The occurrences the rebuild had deleted are back, untouched.
    for (size_t i = 1; i < series.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select count(*) from Tasks where idTask=:P0"),
                                         series[i].Id),
                  1);
    }
    // The connection writes again as usual.
    const qint64 later =
        storeIn(calendar, QStringLiteral("After"), at(2027, 11, 9, 9), at(2027, 11, 9, 10), false, false);
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select count(*) from Tasks where idTask=:P0"), later),
              1);
}

} // namespace

} // namespace eventstoretest
