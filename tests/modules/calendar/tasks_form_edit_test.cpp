// Editing in the planners of the calendar window on a real database: moving and resizing events
// stores their new times, a busy event refuses a move onto it, moving an occurrence asks how much
// of the series moves, and double clicks open the event editor.

#include "tests/modules/calendar/calendar_window_fixture.h"
#include "tests/modules/calendar/editor/event_editor_windows.h"

#include "app/widgets/control_routines.h"
#include "controls/planner/base_planner.h"
#include "controls/planner/day_planner.h"
#include "controls/planner/week_planner.h"
#include "controls/planner/year_planner.h"
#include "items/modules/event_series.h"
#include "items/modules/meeting_notices.h"
#include "items/modules/participants.h"
#include "items/modules/reminders.h"
#include "modules/calendar/editor/task_dialog.h"
#include "modules/calendar/event_commands.h"

#include <QApplication>
#include <QDateTime>
#include <QPointer>

#include <cmath>
#include <vector>

namespace {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

// 2031-05-12 is a Monday.
TDateTime viewEditDay(int Day, int Hour = 0, int Minute = 0)
{
    // Whole days and the fraction of a day are added, so viewEditDay(14, 9, 30) is Wednesday
    // 2031-05-14 at 9:30. With the defaults the result is midnight and serves as a plain date.
    return EncodeDate(2031, 5, Day) + EncodeTime(Hour, Minute);
}

// Replaces the two prompts of the event commands by recorders that answer at once, so an edit runs
// through without a dialog. A test sets scopeAnswer before the edit and reads messages and
// questions after it.
class TasksFormEditTest : public calendartest::CalendarWindowTest
{
protected:
    void SetUp() override
    {
        CalendarWindowTest::SetUp();
        // The tick is global and a double click shortly after a handled one is ignored, so a value
        // left by an earlier test could swallow the first click of this one.
        LastDblClickTick = 0;
        EventCommandPrompts().MessageBox = [this](int TextID, const QString &, const QString &, unsigned) {
            messages.push_back(TextID);
            return IDOK;
        };
        EventCommandPrompts().RadioChoice = [this](const QString &, const QString &Text, const QString &,
                                                   int &Choice, bool) {
            questions << Text;
            // A negative answer stands for a cancelled question: false is returned and Choice
            // stays as the caller set it. Otherwise the answer goes out through Choice.
            if (scopeAnswer < 0)
                return false;
            Choice = scopeAnswer;
            return true;
        };
    }
    void TearDown() override
    {
        closeEditors();
        // Both prompt functions hold this fixture's pointer and would write into a destroyed
        // object if they stayed installed.
        EventCommandPrompts() = {};
        LastDblClickTick = 0;
        CalendarWindowTest::TearDown();
    }

    // The window in the week view of 2031-05-12.
    void openWeek()
    {
        open(viewEditDay(14, 8));
        form->SwitchViewMode(TTasksForm::vmWeek);
        waitIdle();
    }

    // Moves or resizes a plan item as a planner drag does, then stores it: a move shifts both
    // times in one change, a resize sets the edge that moves.
    static void dragTo(TSPPlanItem *Item, TDateTime Start, TDateTime End)
    {
        // Lengths are compared with a tolerance because the times are doubles: an hour from 9 to
        // 10 and an hour from 10 to 11 can differ in the last bits. An exact test could send a
        // plain move into the resize branch and set its edges one after the other. 1e-9 of a day
        // is below a tenth of a millisecond.
        if (std::fabs((End - Start) - Item->Duration()) < 1e-9) {
            Item->MoveBy(Start - Item->StartTime());
        } else {
            // Only an edge that differs is set, so stretching 9:00-10:00 to 9:00-11:30 leaves the
            // start untouched and makes one change.
            if (Start != Item->StartTime())
                Item->SetStartTime(Start);
            if (End != Item->EndTime())
                Item->SetEndTime(End);
        }
        // The outcome is not reported here. Whether the change was stored, refused or cancelled
        // shows only in the item, the database and the recorded prompts afterwards.
        Item->Save();
    }

    TDateTime stored(const char *Column, qint64 ID)
    {
        // A column name cannot be a bound parameter, so it is put into the statement text; the id
        // is bound as P0. Reading the table rather than the plan item keeps a change that exists
        // only on screen from passing as stored.
        return db->ReadFieldAsDateTime(
            QStringLiteral("select %1 from TaskEditView where idTask=:P0").arg(Column), ID);
    }
    int repeating(qint64 ID)
    {
        // In these tests 1 is an occurrence that follows its series and 2 is one that was changed
        // on its own.
        return db->ReadFieldAsInteger(QStringLiteral("select Repeating from TaskEditView where idTask=:P0"),
                                      ID);
    }

    TDateTime ruleStart(qint64 Head)
    {
        // A list of its own loads the head from the database, so the result does not depend on
        // what the open window holds in memory.
        TTaskList list(db.get(), false);
        list.Load(QString::number(Head));
        // The cast gives null both for an id that was not found and for an entry of another type;
        // either way the caller gets -1, which is no date used in these tests.
        auto *head = dynamic_cast<TTask *>(list.FindItem(Head));
        if (!head)
            return -1;
        // The repeat rule is loaded in a step of its own; the start date is read only after that.
        head->RepeatInfo().Load(*db);
        return head->RepeatInfo().StartDate();
    }

    static QList<TTaskDialog *> openEditors() { return editortest::OpenEventEditors(); }
    static void closeEditors() { editortest::FreeEventEditors(); }

    // Text ids of the message boxes in the order they came up. They add up over a whole test, so a
    // test that checks a second edit clears them in between.
    std::vector<int> messages;
    QStringList questions;
    // Answer to the question about the series: -1 cancels, 0 takes this occurrence, 1 this and the
    // following ones, 2 the whole series. The default cancels.
    int scopeAnswer = -1;
};

TEST_F(TasksFormEditTest, MovingAndResizingStoresTheNewTimes)
{
    struct Case
    {
        const char *Name;
        TDateTime Start, End;
    };
    // Each case starts from an event on the 14th from 9:00 to 10:00. The first and the last keep
    // the length of one hour and go through MoveBy; the two between change it and set a single
    // edge.
    const Case cases[] = {
        {"a day and an hour later", viewEditDay(15, 10), viewEditDay(15, 11)},
        {"end resized", viewEditDay(14, 9), viewEditDay(14, 11, 30)},
        {"start resized earlier", viewEditDay(14, 7, 30), viewEditDay(14, 10)},
        {"a day earlier", viewEditDay(13, 9), viewEditDay(13, 10)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const qint64 id = storeEvent(QString::fromLatin1(c.Name), viewEditDay(14, 9), viewEditDay(14, 10));
        ASSERT_NO_FATAL_FAILURE(openWeek());
        TSPPlanItem *item = planItemOf(id);
        ASSERT_NE(item, nullptr);
        dragTo(item, c.Start, c.End);
        // 1e-7 of a day is less than a hundredth of a second: enough for rounding, far too little
        // to hide a wrong minute.
        EXPECT_NEAR(stored("StartTime", id), c.Start, 1e-7);
        EXPECT_NEAR(stored("EndTime", id), c.End, 1e-7);
        // Saving has to keep the plan item object. If the window put a new one in its place, the
        // pointer used in the next checks would no longer be the item on screen.
        ASSERT_EQ(planItemOf(id), item);
        EXPECT_NEAR(item->StartTime(), c.Start, 1e-7) << "the item shows the stored event";
        EXPECT_FALSE(item->Modified());
        EXPECT_TRUE(messages.empty());
        // The next case needs a window that loads its new event. Events of earlier cases stay in
        // the database, which is why the items are looked up by id.
        form.reset();
        waitIdle();
    }
}

TEST_F(TasksFormEditTest, AnEventStartingAtMidnightKeepsItsExactTimes)
{
    // It is drawn a hair later than midnight; that shift must not reach the database.
    const qint64 id = storeEvent(QStringLiteral("Night shift"), viewEditDay(14, 0), viewEditDay(14, 2));
    ASSERT_NO_FATAL_FAILURE(openWeek());
    TSPPlanItem *item = planItemOf(id);
    ASSERT_NE(item, nullptr);
    // The target is computed from the drawn times, so the small drawing shift is part of what the
    // drag hands over, just as with a real drag.
    dragTo(item, item->StartTime() + 1.0 / 24, item->EndTime() + 1.0 / 24);
    // Compared as doubles without the tolerance used for other moves, since a tolerance could let
    // the drawing shift through unnoticed.
    EXPECT_DOUBLE_EQ(stored("StartTime", id), viewEditDay(14, 1));
    EXPECT_DOUBLE_EQ(stored("EndTime", id), viewEditDay(14, 3));
}

TEST_F(TasksFormEditTest, AMoveOntoABusyEventIsRefusedAndTheItemReturns)
{
    // The last argument makes this event a busy one. The event that is moved is stored without it,
    // so the refusal comes from the event at the target.
    storeEvent(QStringLiteral("Busy"), viewEditDay(14, 11), viewEditDay(14, 12), false, nullptr, true);
    const qint64 id = storeEvent(QStringLiteral("Coffee"), viewEditDay(14, 9), viewEditDay(14, 10));
    ASSERT_NO_FATAL_FAILURE(openWeek());
    TSPPlanItem *item = planItemOf(id);
    ASSERT_NE(item, nullptr);
    dragTo(item, viewEditDay(14, 11), viewEditDay(14, 12));
    EXPECT_FALSE(messages.empty()) << "the busy-time message was shown";
    EXPECT_DOUBLE_EQ(stored("StartTime", id), viewEditDay(14, 9));
    EXPECT_DOUBLE_EQ(stored("EndTime", id), viewEditDay(14, 10));
    // Item and database must agree again after a refusal; otherwise the planner would show 11:00
    // for an event still stored at 9:00.
    EXPECT_NEAR(item->StartTime(), viewEditDay(14, 9), 1e-7) << "the item is back at its place";

    // A free place is taken without a message.
    messages.clear();
    dragTo(item, viewEditDay(14, 14), viewEditDay(14, 15));
    EXPECT_TRUE(messages.empty());
    EXPECT_DOUBLE_EQ(stored("StartTime", id), viewEditDay(14, 14));
}

TEST_F(TasksFormEditTest, MovingAnOccurrenceAsksHowMuchOfTheSeriesMoves)
{
    // Four Wednesdays from 2031-05-07 at 9:00; the last one is a changed occurrence.
    struct Case
    {
        const char *Name;
        int Moved;  // index of the occurrence moved (the week view shows the second)
        int Answer; // −1 cancel
        // One flag per row of the series, in order of date. The last is false in every case: the
        // changed occurrence stays where it is even when the whole series moves.
        std::vector<bool> RowMoved;
        int RuleShift; // days
    };
    const Case cases[] = {
        {"cancel", 1, -1, {false, false, false, false}, 0},
        {"this occurrence", 1, 0, {false, true, false, false}, 0},
        {"this and following", 1, 1, {false, true, true, false}, 0},
        {"whole series", 1, 2, {true, true, true, false}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // The rows fall on May 7, 14, 21 and 28. Index 1 is the 14th, which lies in the week that
        // openWeek shows.
        const QList<qint64> series = weeklySeries(QStringLiteral("Standup"), viewEditDay(7, 9), 4);
        ASSERT_EQ(series.size(), 4);
        db->ExecWriteSQL(1, QStringLiteral("update TaskEditView set Repeating=2 where idTask=:P0"), series[3],
                         false);
        const TDateTime rule = ruleStart(series[0]);
        std::vector<TDateTime> starts;
        // The times before the edit are read back from the database, so the later comparison
        // measures just what the edit changed.
        for (qint64 id : series)
            starts.push_back(stored("StartTime", id));
        scopeAnswer = c.Answer;
        questions.clear();
        ASSERT_NO_FATAL_FAILURE(openWeek());
        TSPPlanItem *item = planItemOf(series[c.Moved]);
        ASSERT_NE(item, nullptr);
        const TDateTime shift = 1 + 1.0 / 24; // a day and an hour
        dragTo(item, item->StartTime() + shift, item->EndTime() + shift);
        // Cancelling has to ask as well: the question comes before anything is stored, and exactly
        // one may appear for one drag.
        ASSERT_EQ(questions.size(), 1);
        EXPECT_TRUE(questions.first().contains(QStringLiteral("Standup")));
        for (int i = 0; i < series.size(); ++i) {
            // A moved row is expected 25 hours later, an unmoved one where it was. The length
            // stays one hour, so the end is checked against the same value plus 1/24.
            const TDateTime want = starts[size_t(i)] + (c.RowMoved[size_t(i)] ? shift : 0);
            EXPECT_NEAR(stored("StartTime", series[i]), want, 1e-7) << "row " << i;
            EXPECT_NEAR(stored("EndTime", series[i]), want + 1.0 / 24, 1e-7) << "row " << i;
        }
        EXPECT_EQ(repeating(series[c.Moved]), c.Answer == 0 ? 2 : 1) << "only a lone move changes it";
        // The rule counts in days: moving the whole series by a day and an hour shifts its start
        // date by 1, not by 1 + 1/24. The narrower answers leave the rule alone.
        EXPECT_DOUBLE_EQ(ruleStart(series[0]), rule + c.RuleShift);
        if (c.Answer != 0) {
            // After answers 1 and 2 the database already holds the new time while the item still
            // stands at the old one, so the item's time must not be taken for the stored one until
            // the window has loaded again.
            EXPECT_NEAR(item->StartTime(), starts[size_t(c.Moved)], 1e-7) << "the item waits for the reload";
        }
        form.reset();
        waitIdle();
    }
}

TEST_F(TasksFormEditTest, ThisAndFollowingOnTheSeriesHeadMovesTheWholeSeries)
{
    const QList<qint64> series = weeklySeries(QStringLiteral("Weekly"), viewEditDay(14, 9), 3);
    ASSERT_EQ(series.size(), 3);
    // This and following is chosen on the first row, so no earlier row is left to stay behind and
    // all three have to move.
    scopeAnswer = 1;
    ASSERT_NO_FATAL_FAILURE(openWeek());
    TSPPlanItem *item = planItemOf(series[0]);
    ASSERT_NE(item, nullptr);
    dragTo(item, item->StartTime() + 2.0 / 24, item->EndTime() + 2.0 / 24);
    ASSERT_EQ(questions.size(), 1);
    // The rows start on May 14, 21 and 28, and two hours on from 9:00 gives 11:00 on each of them.
    for (int i = 0; i < series.size(); ++i)
        EXPECT_NEAR(stored("StartTime", series[i]), viewEditDay(14 + 7 * i, 11), 1e-7) << "row " << i;
}

TEST_F(TasksFormEditTest, ADrawnItemBecomesAnEventOfTheCalendarForNewItems)
{
    ASSERT_NO_FATAL_FAILURE(openWeek());
    const int before = form->TasksSource->Count();
    TSPPlanItem *drawn = form->TasksSource->AddItem(QString(), QStringLiteral("Lunch"), QString(), QString(),
                                                    viewEditDay(14, 12), viewEditDay(14, 13), false, false,
                                                    clNone, bsBusy, 0, QString());
    drawn->Save();
    ASSERT_EQ(form->TasksSource->Count(), before + 1);
    // Resource ties a plan item to its event by holding the id as text. It has to be filled before
    // the conversion, because toLongLong turns an empty text into 0.
    ASSERT_FALSE(drawn->Resource().isEmpty());
    const qint64 id = drawn->Resource().toLongLong();
    EXPECT_DOUBLE_EQ(stored("StartTime", id), viewEditDay(14, 12));
    EXPECT_DOUBLE_EQ(stored("EndTime", id), viewEditDay(14, 13));
    EXPECT_EQ(
        db->ReadFieldAsInteger(QStringLiteral("select Calendar from TaskEditView where idTask=:P0"), id),
        form->CalendarForNewItem());
    EXPECT_EQ(form->PlanItemEvent(drawn)->Title(), QStringLiteral("Lunch"));
}

TEST_F(TasksFormEditTest, ADrawnItemOverABusyEventOfItsCalendarIsRemoved)
{
    // The busy event lies in the calendar new items go to, whatever its id.
    storeEvent(QStringLiteral("Busy"), viewEditDay(14, 12), viewEditDay(14, 13), false, nullptr, true);
    ASSERT_NO_FATAL_FAILURE(openWeek());
    ASSERT_EQ(form->CalendarForNewItem(), calendar);
    ASSERT_NE(calendar, 1) << "a fixed calendar 1 would miss the busy event";
    const int before = form->TasksSource->Count();
    // The item runs from 11:00 to 12:00 and the busy event starts at 12:00. Sharing just that
    // moment is no overlap, so the item is accepted at first.
    TSPPlanItem *drawn =
        form->TasksSource->AddItem(QString(), QString(), QString(), QString(), viewEditDay(14, 11),
                                   viewEditDay(14, 12), false, false, clNone, bsBusy, 0, QString());
    ASSERT_EQ(form->TasksSource->Count(), before + 1);
    EXPECT_TRUE(messages.empty()) << "next to the busy event is free";
    // No Save follows: changing the end is enough to run the busy check. The item is taken out of
    // the source by it, so drawn must not be used any more after this line.
    drawn->SetEndTime(viewEditDay(14, 12, 30)); // stretched into it
    EXPECT_FALSE(messages.empty());
    EXPECT_EQ(form->TasksSource->Count(), before) << "the new item is gone";
}

TEST_F(TasksFormEditTest, TheUpdateGoesToTheParticipantsOfTheMovedEvent)
{
    QStringList mailedTo;
    TMeetingNoticeHooks hooks;
    hooks.CanSendMail = [] { return true; };
    hooks.AskYesNoCheck = [](const QString &, bool &) { return true; };
    // Nothing is sent; only the recipients are kept, one entry for each mail the window would
    // send.
    hooks.MailCalendarItems = [&](const QString &, const QString &Recipients, bool, const TParticipantList *,
                                  bool, bool) { mailedTo << Recipients; };
    SetMeetingNoticeHooks(hooks);
    const auto meetingWith = [this](const QString &Title, const QString &Email, int Hour) {
        TTaskList list(db.get(), false);
        TTask *meeting = list.AddNew();
        meeting->SetTitle(Title);
        meeting->SetidCalendar(calendar);
        meeting->SetStartTime(viewEditDay(14, Hour));
        meeting->SetEndTime(viewEditDay(14, Hour + 1));
        TParticipant *guest = meeting->Participants().AddNew();
        guest->SetName(Title + QStringLiteral(" guest"));
        guest->SetEmail(Email);
        guest->SetStatus(tpsAccepted);
        guest->SetInviteSent(true);
        // The id is read after storing, and only the id leaves the lambda, because the list that
        // made the meeting ends with it.
        meeting->Store(false);
        return meeting->idItem();
    };
    const qint64 budget = meetingWith(QStringLiteral("Budget"), QStringLiteral("ann@example.org"), 9);
    const qint64 other = meetingWith(QStringLiteral("Review"), QStringLiteral("bob@example.org"), 14);
    ASSERT_NO_FATAL_FAILURE(openWeek());
    TSPPlanItem *moved = planItemOf(budget);
    TSPPlanItem *selected = planItemOf(other);
    ASSERT_NE(moved, nullptr);
    ASSERT_NE(selected, nullptr);
    // Another meeting is the current item while the budget meeting is dragged.
    form->DayViewDP->AddToSelected(selected);
    ASSERT_EQ(form->PlanItemEvent(selected), form->CurrentItem());
    // Had the notice been built from the current item instead of the dragged one, the mail would
    // go to bob rather than to ann.
    dragTo(moved, viewEditDay(14, 10), viewEditDay(14, 11));
    SetMeetingNoticeHooks({});
    EXPECT_DOUBLE_EQ(stored("StartTime", budget), viewEditDay(14, 10));
    ASSERT_EQ(mailedTo.size(), 1);
    EXPECT_TRUE(mailedTo.first().contains(QStringLiteral("ann@example.org")));
    EXPECT_FALSE(mailedTo.first().contains(QStringLiteral("bob@example.org")));
}

TEST_F(TasksFormEditTest, CtrlDragCopiesTheEventWithItsRemindersAndReleasingCtrlMoves)
{
    struct Case
    {
        const char *Name;
        bool CtrlAtDrop;
    };
    const Case cases[] = {{"copy", true}, {"Ctrl released before the drop", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TTaskList list(db.get(), false);
        TTask *event = list.AddNew();
        event->SetTitle(QString::fromLatin1(c.Name));
        event->SetidCalendar(calendar);
        event->SetStartTime(viewEditDay(14, 9));
        event->SetEndTime(viewEditDay(14, 10));
        // The reminder lies 15 minutes before the start. A copy dropped on the 15th at 11:00 must
        // therefore carry one at 10:45.
        event->Reminders().AddNew()->SetTime(viewEditDay(14, 8, 45));
        event->Store(false);
        const qint64 id = event->idItem();
        ASSERT_NO_FATAL_FAILURE(openWeek());
        TSPPlanItem *item = planItemOf(id);
        ASSERT_NE(item, nullptr);
        // The copy is made of the selected items, so the event has to be selected before the copy
        // drag is switched on.
        form->DayViewDP->AddToSelected(item);
        const int before = form->TasksSource->Count();
        form->SetCopyDrag(true);
        ASSERT_EQ(form->TasksSource->Count(), before + 1) << "a stand-still copy stays in place";
        if (!c.CtrlAtDrop) {
            // Letting go of Ctrl takes the stand-still copy away again, and the drop that follows
            // is an ordinary move.
            form->SetCopyDrag(false);
            EXPECT_EQ(form->TasksSource->Count(), before);
        }
        dragTo(item, viewEditDay(15, 11), viewEditDay(15, 12));

        const TDateTime original = stored("StartTime", id);
        QList<qint64> ids;
        // Items without an event are skipped. The title is the name of the case, so events left
        // over from the other case are not counted.
        for (int i = 0; i < form->TasksSource->Count(); ++i)
            if (TBaseTask *shown = form->PlanItemEvent(form->TasksSource->Items(i)))
                if (shown->Title() == QString::fromLatin1(c.Name))
                    ids << shown->idItem();
        if (c.CtrlAtDrop) {
            EXPECT_DOUBLE_EQ(original, viewEditDay(14, 9)) << "the dragged event stays";
            ASSERT_EQ(ids.size(), 2);
            // The order of the items in the source is not relied on: whichever of the two ids is
            // not the original's is the copy.
            const qint64 copy = ids.first() == id ? ids.last() : ids.first();
            ASSERT_NE(copy, id);
            EXPECT_DOUBLE_EQ(stored("StartTime", copy), viewEditDay(15, 11));
            EXPECT_DOUBLE_EQ(stored("EndTime", copy), viewEditDay(15, 12));
            EXPECT_NEAR(item->StartTime(), viewEditDay(14, 9), 1e-7);
            // The copy is loaded afresh, so the reminder is checked as it was stored and not as
            // the window keeps it.
            TTaskList copies(db.get(), false);
            copies.Load(QString::number(copy));
            ASSERT_EQ(copies.Count(), 1);
            ASSERT_EQ(copies.Get(0)->Reminders().Count(), 1);
            EXPECT_NEAR(copies.Get(0)->Reminders().Get(0)->Time(), viewEditDay(15, 10, 45), 1e-7)
                << "the reminder moved with the copy";
        } else {
            EXPECT_DOUBLE_EQ(original, viewEditDay(15, 11)) << "moved, not copied";
            EXPECT_EQ(ids.size(), 1);
        }
        form.reset();
        waitIdle();
    }
}

TEST_F(TasksFormEditTest, SelectedEventsMoveToADateKeepingTheirTimes)
{
    const qint64 early = storeEvent(QStringLiteral("Early"), viewEditDay(14, 9), viewEditDay(14, 10));
    const qint64 blocked =
        storeEvent(QStringLiteral("Blocked"), viewEditDay(14, 13), viewEditDay(14, 14, 30));
    const qint64 left = storeEvent(QStringLiteral("Not selected"), viewEditDay(14, 16), viewEditDay(14, 17));
    // On the 16th the blocked event would run from 13:00 to 14:30, right across this one from
    // 13:30 to 14:00. The early event, from 9:00 to 10:00, stays clear of it.
    storeEvent(QStringLiteral("Busy"), viewEditDay(16, 13, 30), viewEditDay(16, 14), false, nullptr, true);
    ASSERT_NO_FATAL_FAILURE(openWeek());
    for (qint64 id : {early, blocked}) {
        ASSERT_NE(planItemOf(id), nullptr);
        form->DayViewDP->AddToSelected(planItemOf(id));
    }
    form->MoveSelectionToDate(viewEditDay(16));
    EXPECT_DOUBLE_EQ(stored("StartTime", early), viewEditDay(16, 9));
    EXPECT_DOUBLE_EQ(stored("EndTime", early), viewEditDay(16, 10));
    // A refusal concerns one event only: the other selected event has moved, and a single message
    // came up for the two.
    EXPECT_EQ(messages.size(), 1u) << "the busy event refused one";
    EXPECT_DOUBLE_EQ(stored("StartTime", blocked), viewEditDay(14, 13));
    EXPECT_DOUBLE_EQ(stored("StartTime", left), viewEditDay(14, 16));
    // The current date may carry a time of day, so it is cut to the whole day first. The window
    // goes to the target day although one event stayed behind.
    EXPECT_EQ(std::floor(GetCalendarCurrentDate()), viewEditDay(16));
}

TEST_F(TasksFormEditTest, DoubleClickOpensTheEditorOnceAndAnEmptySlotANewEvent)
{
    const qint64 id = storeEvent(QStringLiteral("Dentist"), viewEditDay(14, 9), viewEditDay(14, 10));
    ASSERT_NO_FATAL_FAILURE(openWeek());
    TSPPlanItem *item = planItemOf(id);
    ASSERT_NE(item, nullptr);
    form->DayViewDP->AddToSelected(item);
    form->TasksViewDblClick(form->DayViewDP);
    // The editor need not be open when the double click returns, so the test waits for it instead
    // of looking once.
    ASSERT_TRUE(qrvltest::waitUntil([] { return openEditors().size() == 1; }));
    ASSERT_NE(openEditors().first()->Task(), nullptr);
    EXPECT_EQ(openEditors().first()->Task()->idItem(), id);
    closeEditors();
    ASSERT_TRUE(openEditors().isEmpty());

    // The handled one was remembered; one straight after a handled one is ignored (the tick is
    // taken afresh so a slow machine cannot stretch the pause).
    EXPECT_NE(LastDblClickTick, 0u);
    LastDblClickTick = quint32(QDateTime::currentMSecsSinceEpoch());
    form->TasksViewDblClick(form->DayViewDP);
    // Lets an editor that was wrongly queued for opening appear before the list is checked;
    // otherwise the check could pass too early.
    QCoreApplication::processEvents();
    EXPECT_TRUE(openEditors().isEmpty());

    // An empty slot: a new event for the selected cells, in the calendar new items go to.
    LastDblClickTick = 0;
    // With the event still selected the double click would open that event again instead of
    // starting a new one.
    form->DayViewDP->ClearSelected();
    form->DayViewDP->SetSelection({2, 14, 2, 15});
    // The times are taken from the planner itself, so the checks do not depend on what time a row
    // stands for. The comparison below rules out an empty range.
    const TDateTime start = form->DayViewDP->SelectionStart();
    const TDateTime end = form->DayViewDP->SelectionEnd();
    ASSERT_LT(start, end);
    form->TasksViewDblClick(form->DayViewDP);
    ASSERT_TRUE(qrvltest::waitUntil([] { return openEditors().size() == 1; }));
    TTaskDialog *editor = openEditors().first();
    // The id 0 shows that the editor holds an event which is not in the database yet.
    EXPECT_EQ(editor->FidItem, 0);
    EXPECT_DOUBLE_EQ(editor->FStartTime, start);
    EXPECT_DOUBLE_EQ(editor->FEndTime, end);
    EXPECT_FALSE(editor->FAllDay);
    EXPECT_EQ(editor->FidCalendar, form->CalendarForNewItem());
}

} // namespace
