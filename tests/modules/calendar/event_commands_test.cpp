// The event commands on a real database: priority over a series, the delete with its series
// question, trash and transaction, completion, the busy-time test, the clipboard round trip and
// saving as note or to-do.

#include "modules/calendar/event_commands.h"

#include "tests/modules/calendar/calendar_database.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/clipboard.h"
#include "app/widgets/control_routines.h"
#include "items/core/categories.h"
#include "items/core/item_services.h"
#include "items/core/undo_database.h"
#include "items/modules/event_series.h"
#include "items/modules/event_undo.h"
#include "items/modules/meeting_notices.h"
#include "items/modules/participants.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "modules/calendar/editor/calendar_services.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QMimeData>

#include <cmath>

namespace {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

// 2031-05-12 is a Monday.
TDateTime evCmdDay(int Day, int Hour = 0, int Minute = 0)
{
    // The time is added as a fraction of a day, so evCmdDay(14, 12) is noon on 14 May 2031 and a
    // call with the day alone gives midnight, the form used below for all-day events and target
    // dates.
    return EncodeDate(2031, 5, Day) + EncodeTime(Hour, Minute);
}

// One question a command asked. Message boxes and series questions land in the same vector, so the
// tests can check their number and order together; Preselected stays -1 for a message box.
struct EvCmdPrompt
{
    int TextID = 0; // message box text, 0 for the series question
    bool ApplyToAllShown = false;
    int Preselected = -1;
};

// Answers the commands' questions from prepared values instead of opening dialogs and records what
// was asked. The hooks are global while the answers live in the fixture, so SetUp installs them
// and TearDown must take them away again.
class EventCommandsTest : public ::testing::Test, public calendartest::CalendarDatabase
{
protected:
    void SetUp() override
    {
        // A fatal failure inside the helper would only leave the helper. The wrapper makes SetUp
        // return too, so nothing below runs without a database.
        ASSERT_NO_FATAL_FAILURE(openDatabase(QStringLiteral("commands.qrvl")));
        savedTrash = ItemModelSettings().TrashEnabled;
        ItemModelSettings().TrashEnabled = true;
        // Reads messageAnswer at the moment of the call, so a test may change the answer between
        // two commands without installing the hook again.
        EventCommandPrompts().MessageBox = [this](int TextID, const QString &, const QString &, unsigned) {
            prompts.push_back({TextID, false, -1});
            return messageAnswer;
        };
        // Choice works both ways: on entry it holds the preselected entry, on return the answer.
        // It has to be recorded before it is overwritten.
        EventCommandPrompts().RadioChoice = [this](const QString &, const QString &, const QString &,
                                                   int &Choice, bool ShowApplyToAll) {
            prompts.push_back({0, ShowApplyToAll, Choice});
            // An empty queue plays the user cancelling. The question was recorded just before, so
            // a cancelled one still counts in prompts.
            if (seriesAnswers.empty())
                return false;
            Choice = seriesAnswers.front();
            seriesAnswers.erase(seriesAnswers.begin());
            return true;
        };
    }
    void TearDown() override
    {
        // The lambdas hold this fixture's address, so they must not stay installed once it is
        // destroyed.
        EventCommandPrompts() = {};
        // The service hooks set by tests capture locals of the test body by reference. Those
        // locals are gone by now, and a later test also relies on finding the services unset.
        CalendarServices().CreateNoteFromItem = nullptr;
        CalendarServices().CreateToDoFromItem = nullptr;
        CalendarServices().SetToDosCompletion = nullptr;
        ItemModelSettings().TrashEnabled = savedTrash;
    }

    int field(const QString &Column, qint64 id)
    {
        // A column name cannot be a bound parameter, so it goes into the SQL text while the id is
        // bound. status() relies on a row that does not exist reading as -1.
        return db->ReadFieldAsInteger(
            QStringLiteral("select %1 from TaskEditView where idTask=:P0").arg(Column), id);
    }
    // 0 live, 1 in the trash, -1 gone for good.
    int status(qint64 id) { return field(QStringLiteral("Status"), id); }
    // Keeps the order of the ids, so an expected list can be read date by date along a series.
    QList<int> statuses(const QList<qint64> &ids)
    {
        QList<int> result;
        for (qint64 id : ids)
            result << status(id);
        return result;
    }
    static QString join(const QList<qint64> &ids)
    {
        QStringList parts;
        for (qint64 id : ids)
            parts << QString::number(id);
        return parts.join(u',');
    }

    std::vector<EvCmdPrompt> prompts;
    // Used up from the front, one per series question. 0 stands for this date, 1 for this and the
    // following ones, 2 for the whole series; 100 more means the apply-to-all box is ticked, so
    // 102 is the whole series for every remaining one.
    std::vector<int> seriesAnswers;
    int messageAnswer = IDYES;
    // TearDown runs even when SetUp stopped at the database, before the real value was saved; the
    // setting is then written back as true.
    bool savedTrash = true;
};

// Both passes share one database, and each makes its own series and single event, so the values
// set by the first do not show in the second.
TEST_F(EventCommandsTest, PriorityAndCategoryReachTheUnchangedOccurrences)
{
    struct Case
    {
        const char *Name;
        bool Category;
    };
    for (const Case c : {Case{"priority", false}, Case{"category", true}}) {
        SCOPED_TRACE(c.Name);
        const QList<qint64> series = weeklySeries(QStringLiteral("Standup"), evCmdDay(12, 9), 4);
        // Must be fatal, because series[3] is indexed below.
        ASSERT_EQ(series.size(), 4);
        // The third date was edited on its own.
        db->ExecWriteSQL(1, QStringLiteral("update TaskEditView set Repeating=2 where idTask=:P0"), series[2],
                         false);
        // Loaded in the list beside the selected date but not selected itself: it shows that the
        // command goes by the ids and not by what the list holds.
        const qint64 single = storeEvent(QStringLiteral("Dentist"), evCmdDay(13, 8), evCmdDay(13, 9));
        const qint32 category = 7;
        if (c.Category) {
            TCategoryList categories(db.get());
            categories.Load();
            TCategory *made = categories.AddNew();
            // The id is set by hand, so 7 can serve as the expected value without reading it back
            // after storing.
            made->SetidCategory(category);
            made->SetName(QStringLiteral("Team"));
            categories.Store(false);
        }
        const QString column = c.Category ? QStringLiteral("Category") : QStringLiteral("Priority");
        // The value has to differ from what a new event carries, or the EXPECT_NE checks below
        // would fail before telling anything about the command.
        const int value = c.Category ? category : 2;

        // The window's list holds the second date and the single event only.
        TTaskList list(db.get(), false);
        // The head and the fourth date are left out on purpose of the check: the command has to
        // reach them in the database, not only in the loaded rows.
        list.Load(QStringLiteral("%1,%2").arg(series[1]).arg(single));
        RegisterEventUndoKind();
        TItemUndoStack undo(db.get());
        undo.RegisterList(list);
        if (c.Category)
            SetEventsCategory(QString::number(series[1]), list, category, &undo);
        else
            SetEventsPriority(QString::number(series[1]), list, 2, &undo);

        EXPECT_EQ(field(column, series[0]), value) << "the head is an unchanged occurrence";
        EXPECT_EQ(field(column, series[1]), value);
        EXPECT_NE(field(column, series[2]), value) << "a changed occurrence keeps its own";
        EXPECT_EQ(field(column, series[3]), value);
        EXPECT_NE(field(column, single), value);
        EXPECT_EQ(list.Count(), 2) << "the rows loaded for the command leave the list again";
        // Three rows were changed by one command, yet they make a single undo step.
        EXPECT_EQ(undo.UndoCount(), 1);
        EXPECT_FALSE(db->InTransaction(1));
        // One undo gives every widened row its old value back.
        undo.Undo();
        // Checks that the new value is gone again. The third date never had it and has to stay
        // that way.
        for (qint64 id : series)
            EXPECT_NE(field(column, id), value) << id;
    }
}

// Each case queues answers, deletes one date of each of two series in one call, and compares the
// questions asked and the state of every date.
TEST_F(EventCommandsTest, DeleteWithTheSeriesQuestion)
{
    struct Case
    {
        const char *Name;
        std::vector<int> Answers;
        // Of series A (5 dates) and B (3 dates), the selected: A's third, B's second.
        int WantAsked;
        // One status per date in series order. The command is called with the trash on, so a
        // deleted date is 1 here and never -1.
        QList<int> WantA;
        QList<int> WantB;
        bool WantResult;
    };
    // In "this and the following", answer 1 takes A's third to fifth date and answer 0 only B's
    // second. In "cancel on the second", answer 2 trashes all of A, then B's question finds the
    // queue empty: A's deletion stays, B is untouched and the result is false.
    const Case cases[] = {
        {"two series asked twice", {0, 0}, 2, {0, 0, 1, 0, 0}, {0, 1, 0}, true},
        {"the box answers the second series", {100}, 1, {0, 0, 1, 0, 0}, {0, 1, 0}, true},
        {"whole series with the box", {102}, 1, {1, 1, 1, 1, 1}, {1, 1, 1}, true},
        {"this and the following", {1, 0}, 2, {0, 0, 1, 1, 1}, {0, 1, 0}, true},
        {"cancel on the second keeps the first", {2}, 2, {1, 1, 1, 1, 1}, {0, 0, 0}, false},
        {"cancel on the first deletes nothing", {}, 1, {0, 0, 0, 0, 0}, {0, 0, 0}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // Made anew for each case, because the one before left dates in the trash. A's third date
        // is 26 May, B's second 20 May.
        const QList<qint64> a = weeklySeries(QStringLiteral("Series A"), evCmdDay(12, 9), 5);
        const QList<qint64> b = weeklySeries(QStringLiteral("Series B"), evCmdDay(13, 15), 3);
        ASSERT_EQ(a.size(), 5);
        ASSERT_EQ(b.size(), 3);
        // The command writes the last answer into this setting, so it is put back to 2 each time;
        // otherwise the preselection checked below would depend on the previous case.
        Settings::Tasks.DeleteSeriesMode = 2;
        prompts.clear();
        seriesAnswers = c.Answers;
        // A's date comes first, and the cases count on it: the first queued answer is for A, the
        // second for B.
        const QString ids = QStringLiteral("%1,%2").arg(a[2]).arg(b[1]);
        TTaskList list(db.get(), false);
        list.Load(ids);

        EXPECT_EQ(DeleteSelectedTasks(list, ids, ids, true), c.WantResult);
        // Fatal, because prompts[0] is read below; every case asks at least once.
        ASSERT_EQ(int(prompts.size()), c.WantAsked);
        for (const EvCmdPrompt &p : prompts) {
            EXPECT_EQ(p.TextID, 0) << "no other question for occurrences";
            EXPECT_TRUE(p.ApplyToAllShown) << "two series offer the box";
        }
        EXPECT_EQ(prompts[0].Preselected, 2) << "the last choice is preselected";
        EXPECT_EQ(statuses(a), c.WantA);
        EXPECT_EQ(statuses(b), c.WantB);
        EXPECT_FALSE(db->InTransaction(1)) << "cancel and the end both close the shared transaction";
        if (!c.Answers.empty()) {
            // The box is not remembered, only the choice: 102 leaves 2 and 100 leaves 0. After a
            // cancel on the second series the answer given for the first one counts.
            EXPECT_EQ(Settings::Tasks.DeleteSeriesMode, c.Answers.back() % 100)
                << "the last answer is remembered";
        }
    }
}

TEST_F(EventCommandsTest, ThisAndFollowingEndsTheRuleTheDayBefore)
{
    // The dates are 12, 19 and 26 May, 2 and 9 June; the deletion starts at the third.
    const QList<qint64> series = weeklySeries(QStringLiteral("Review"), evCmdDay(12, 9), 5);
    ASSERT_EQ(series.size(), 5);
    TTaskList list(db.get(), false);
    list.Load(QString::number(series[2]));
    seriesAnswers = {1};
    ASSERT_TRUE(DeleteSelectedTasks(list, QString::number(series[2]), QString::number(series[2]), true));
    EXPECT_EQ(statuses(series), (QList<int>{0, 0, 1, 1, 1}));

    // A fresh list reads the head from the database, so the check sees the stored rule and not
    // rows the command may have changed in memory.
    TTaskList heads(db.get(), false);
    heads.Load(QString::number(series[0]));
    ASSERT_EQ(heads.Count(), 1);
    TTaskRepeatInfo &rule = heads.Get(0)->RepeatInfo();
    rule.Load(*db);
    EXPECT_EQ(rule.RepeatEndType(), retDate);
    EXPECT_EQ(rule.EndDate(), evCmdDay(25)) << "the day before the third date (26 May)";
    // Storing the rule again makes no date from the third on.
    rule.Store(*db, false);
    TTaskList rows(db.get(), false);
    rows.LoadSerie(series[0]);
    // The two left are 12 and 19 May.
    EXPECT_EQ(rows.Count(), 2);
}

TEST_F(EventCommandsTest, TrashShiftReadOnlyAndQuestions)
{
    struct Case
    {
        const char *Name;
        bool ToTrash;
        // Passes an empty list of editable ids while the selection still names the event.
        bool EditableNone;
        int Answer;
        std::vector<int> WantTexts;
        int WantStatus;
        bool WantResult;
    };
    // With the trash off the row itself disappears, which reads as -1. With nothing editable, 840
    // appears and IDYES changes nothing: the event stays and the command reports false.
    const Case cases[] = {
        {"to the trash after 835", true, false, IDYES, {835}, 1, true},
        {"Shift deletes for good", false, false, IDYES, {835}, -1, true},
        {"No to 835 keeps it", true, false, IDNO, {835}, 0, false},
        {"all read-only", true, true, IDYES, {840}, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const qint64 id = storeEvent(QStringLiteral("Lunch"), evCmdDay(14, 12), evCmdDay(14, 13));
        TTaskList list(db.get(), false);
        list.Load(QString::number(id));
        prompts.clear();
        messageAnswer = c.Answer;
        // The second argument names the events that may be deleted, the third the whole selection.
        // The difference between them decides which message appears.
        EXPECT_EQ(DeleteSelectedTasks(list, c.EditableNone ? QString() : QString::number(id),
                                      QString::number(id), c.ToTrash),
                  c.WantResult);
        std::vector<int> texts;
        for (const EvCmdPrompt &p : prompts)
            texts.push_back(p.TextID);
        EXPECT_EQ(texts, c.WantTexts);
        EXPECT_EQ(status(id), c.WantStatus);
    }

    // Some read-only: 245 stands for 835 as well, and only the editable one goes.
    const qint64 mine = storeEvent(QStringLiteral("Mine"), evCmdDay(15, 8), evCmdDay(15, 9));
    const qint64 theirs = storeEvent(QStringLiteral("Theirs"), evCmdDay(15, 10), evCmdDay(15, 11));
    TTaskList list(db.get(), false);
    list.Load(QStringLiteral("%1,%2").arg(mine).arg(theirs));
    prompts.clear();
    messageAnswer = IDYES;
    // Only the first event is passed as editable although both are selected and loaded, so 245 is
    // the single question and the second event has to stay live.
    EXPECT_TRUE(DeleteSelectedTasks(list, QString::number(mine),
                                    QStringLiteral("%1,%2").arg(mine).arg(theirs), true));
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].TextID, 245);
    EXPECT_EQ(status(mine), 1);
    EXPECT_EQ(status(theirs), 0);
}

TEST_F(EventCommandsTest, AnErrorRollsTheSharedDeleteBack)
{
    const qint64 first = storeEvent(QStringLiteral("First"), evCmdDay(14, 8), evCmdDay(14, 9));
    const qint64 second = storeEvent(QStringLiteral("Second"), evCmdDay(14, 10), evCmdDay(14, 11));
    TTaskList list(db.get(), false);
    const QString ids = QStringLiteral("%1,%2").arg(first).arg(second);
    list.Load(ids);
    // A listener that fails on the second event, after the first one's rows went.
    list.OnDelete = [second](TQRVLItem *Item) {
        // Both events are in one call, so by the time this throws the first one has been deleted
        // inside the transaction that is still open.
        if (Item->idItem() == second)
            throw Exception(QStringLiteral("listener failed"));
    };
    // The command must undo its work and still let the exception through; swallowing it would
    // leave the caller believing the events are gone.
    EXPECT_THROW(DeleteSelectedTasks(list, ids, ids, true), Exception);
    EXPECT_FALSE(db->InTransaction(1)) << "the shared transaction is rolled back";
    EXPECT_EQ(status(first), 0) << "the first deletion went back with it";
    EXPECT_EQ(status(second), 0);
    // The connection writes again.
    list.OnDelete = nullptr;
    // The same list is used again after the failure, so its rows must still be usable for a second
    // attempt. The listener has to be removed first or it would throw again.
    EXPECT_TRUE(DeleteSelectedTasks(list, ids, ids, true));
    EXPECT_EQ(statuses({first, second}), (QList<int>{1, 1}));
}

TEST_F(EventCommandsTest, ParticipantsToldAreMailedWhileTheirEventGoes)
{
    QStringList mailed;
    int asked = 0;
    TMeetingNoticeHooks hooks;
    hooks.CanSendMail = [] { return true; };
    // Answers yes and counts, so asked tells how many events led to a question about their
    // participants.
    hooks.AskYesNoCheck = [&](const QString &, bool &) {
        ++asked;
        return true;
    };
    // Records cancellations only; any other mail passes unnoticed.
    hooks.MailCalendarItems = [&](const QString &IDs, const QString &, bool Cancel, const TParticipantList *,
                                  bool, bool) {
        if (Cancel)
            mailed << IDs;
    };
    // These hooks are global and capture locals, and TearDown does not clear them. Nothing between
    // here and their reset may return early, so no ASSERT belongs in that stretch.
    SetMeetingNoticeHooks(hooks);

    TTaskList stored(db.get(), false);
    TTask *meeting = stored.AddNew();
    meeting->SetTitle(QStringLiteral("Budget"));
    meeting->SetidCalendar(calendar);
    meeting->SetStartTime(evCmdDay(14, 10));
    meeting->SetEndTime(evCmdDay(14, 11));
    // A participant who has accepted and was sent an invitation gives the command someone to tell;
    // the second event has no participants and must cause neither question nor mail.
    TParticipant *ann = meeting->Participants().AddNew();
    ann->SetName(QStringLiteral("Ann"));
    ann->SetEmail(QStringLiteral("ann@example.org"));
    ann->SetStatus(tpsAccepted);
    ann->SetInviteSent(true);
    meeting->Store(false);
    const qint64 alone = storeEvent(QStringLiteral("Alone"), evCmdDay(14, 12), evCmdDay(14, 13));
    const QString ids = QStringLiteral("%1,%2").arg(meeting->idItem()).arg(alone);

    TTaskList list(db.get(), false);
    list.Load(ids);
    // The result is kept in a variable so that the hooks are gone before anything is checked.
    const bool done = DeleteSelectedTasks(list, ids, ids, true);
    SetMeetingNoticeHooks({});
    EXPECT_TRUE(done);
    EXPECT_EQ(asked, 1) << "only the meeting has someone to tell";
    EXPECT_EQ(mailed, QStringList{QString::number(meeting->idItem())});
    EXPECT_EQ(statuses({meeting->idItem(), alone}), (QList<int>{1, 1}));
    EXPECT_FALSE(db->InTransaction(1));
    EXPECT_FALSE(bool(list.OnCancel)) << "the mail handler is the command's only while the rows go";
}

TEST_F(EventCommandsTest, CompletionOfEventsAndToDos)
{
    const qint64 event = storeEvent(QStringLiteral("Report"), evCmdDay(14, 8), evCmdDay(14, 9));
    const qint64 todo = storeToDo(QStringLiteral("Slides"), evCmdDay(14, 8), evCmdDay(15, 8), true);
    const QString both = QStringLiteral("%1,%2").arg(event).arg(todo);

    SetEventsCompletion(*db, both, 100);
    EXPECT_EQ(field(QStringLiteral("Completion"), event), 100);
    // The completion date is a number of days, so greater than 0 means that one was written along
    // with the 100.
    EXPECT_GT(
        db->ReadFieldAsDateTime(QStringLiteral("select Completed from TaskEditView where idTask=:P0"), event),
        0);
    TToDoList todos(db.get(), false);
    todos.Load(QString::number(todo));
    ASSERT_EQ(todos.Count(), 1);
    EXPECT_EQ(todos.Get(0)->Completion(), 100) << "without the to-do module the to-do is stored directly";

    SetEventsCompletion(*db, both, -1003);
    EXPECT_EQ(field(QStringLiteral("Completion"), event), -1) << "the no-completion entry's tag";
    SetEventsCompletion(*db, both, 40);
    EXPECT_EQ(field(QStringLiteral("Completion"), event), 40);

    QString handed;
    int handedValue = 0;
    // From here on to-dos go to this hook instead of being stored directly, as they were in the
    // first call above.
    CalendarServices().SetToDosCompletion = [&](TDB &, const QString &IDs, int Value) {
        handed = IDs;
        handedValue = Value;
    };
    SetEventsCompletion(*db, both, 250);
    EXPECT_EQ(handed, QString::number(todo)) << "the to-do module gets the to-dos only";
    // 250 is cut to 100 before it is handed over.
    EXPECT_EQ(handedValue, 100);
}

TEST_F(EventCommandsTest, BusyTimeTest)
{
    // The last argument marks the event as busy. The two events after it are stored without it, so
    // they count only when the checked time is itself busy.
    const qint64 busy =
        storeEvent(QStringLiteral("Busy"), evCmdDay(14, 10), evCmdDay(14, 11), false, nullptr, true);
    storeEvent(QStringLiteral("Free"), evCmdDay(14, 14), evCmdDay(14, 15));
    storeEvent(QStringLiteral("Holiday"), evCmdDay(16), evCmdDay(17), true);
    struct Case
    {
        const char *Name;
        TDateTime Start, End;
        bool Exclusive, AllDay;
        // The event being checked, left out of the search so that it does not collide with itself;
        // 0 when it is not stored yet.
        qint64 Item;
        bool Want;
        int WantText;
    };
    // 10:30 to 12:00 shares half an hour with the busy event and gives 890. 9:00 to 10:00 only
    // touches its start and is free. 891 comes when the checked time is the busy one and meets
    // another event. The refusals hold although the message box is answered with IDYES.
    const Case cases[] = {
        {"overlaps the busy one", evCmdDay(14, 10, 30), evCmdDay(14, 12), false, false, 0, false, 890},
        {"ends where it starts", evCmdDay(14, 9), evCmdDay(14, 10), false, false, 0, true, 0},
        {"the busy one itself", evCmdDay(14, 10), evCmdDay(14, 11), true, false, busy, true, 0},
        {"all-day over the busy day", evCmdDay(14), evCmdDay(15), false, true, 0, true, 0},
        {"busy over a free event", evCmdDay(14, 14, 30), evCmdDay(14, 16), true, false, 0, false, 891},
        {"busy all-day over an all-day", evCmdDay(16), evCmdDay(17), true, true, 0, false, 891},
        {"free over a free event", evCmdDay(14, 14, 30), evCmdDay(14, 16), false, false, 0, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        prompts.clear();
        EXPECT_EQ(CheckTimeSlotFree(*db, c.Start, c.End, c.Exclusive, c.AllDay, c.Item, calendar), c.Want);
        if (c.WantText == 0) {
            EXPECT_TRUE(prompts.empty());
        } else {
            ASSERT_EQ(prompts.size(), 1u);
            EXPECT_EQ(prompts[0].TextID, c.WantText);
        }
    }
    // The same hour would collide in the fixture's calendar, so only the calendar id makes it
    // free.
    EXPECT_TRUE(CheckTimeSlotFree(*db, evCmdDay(14, 10), evCmdDay(14, 11), false, false, 0, calendar + 1000))
        << "another calendar's busy events do not count";
}

TEST_F(EventCommandsTest, ClipboardRoundTripMovesToTheTarget)
{
    const qint64 allDay = storeEvent(QStringLiteral("Conference"), evCmdDay(12), evCmdDay(13), true);
    const qint64 timed = storeEvent(QStringLiteral("Call"), evCmdDay(13, 9), evCmdDay(13, 10));
    const qint64 todo = storeToDo(QStringLiteral("Undated"), 0, 0, false);
    ASSERT_TRUE(CopyEventsToClipboard(*db, QStringLiteral("%1,%2").arg(allDay).arg(timed)));
    EXPECT_TRUE(GetClipboardText().contains(QStringLiteral("Conference")));
    EXPECT_TRUE(GetClipboardText().contains(QStringLiteral("Call")));

    // Thursday with a time of day: the all-day event moves by whole days.
    TTaskList target(db.get(), false);
    TCategoryList categories(db.get());
    const QString pasted =
        PasteEventsFromClipboard(false, evCmdDay(15, 16), false, categories, target, calendar, nullptr);
    // Without SkipEmptyParts an empty result would split into one empty part and be counted as an
    // id.
    const QStringList made = pasted.split(u',', Qt::SkipEmptyParts);
    ASSERT_EQ(made.size(), 2) << pasted.toStdString();
    TTaskList check(db.get(), false);
    check.Load(pasted);
    ASSERT_EQ(check.Count(), 2);
    for (int i = 0; i < check.Count(); ++i) {
        TTask *e = check.Get(i);
        EXPECT_NE(e->idItem(), allDay);
        EXPECT_NE(e->idItem(), timed);
        if (e->Title() == QStringLiteral("Conference")) {
            EXPECT_TRUE(e->AllDay());
            // The 16:00 of the target is dropped here; an all-day event has to start and end at
            // midnight.
            EXPECT_EQ(e->StartTime(), evCmdDay(15)) << "Monday to Thursday";
            EXPECT_EQ(e->EndTime(), evCmdDay(16));
        } else {
            // The earliest copied start (Monday 0:00) lands on Thursday 16:00: Tuesday 9:00 moves
            // by three days and sixteen hours.
            EXPECT_NEAR(e->StartTime(), evCmdDay(17, 1), 1e-6);
            // The end moves by the same amount: Tuesday 10:00 plus three days and sixteen hours is
            // Saturday 2:00. Times are fractions of a day and do not add up exactly; 1e-6 of a day
            // is about 0.09 seconds.
            EXPECT_NEAR(e->EndTime(), evCmdDay(17, 2), 1e-6);
        }
    }
    // Copying leaves the original live; the pasted events are new rows with ids of their own.
    EXPECT_EQ(status(allDay), 0);

    // A to-do without dates pasted into the calendar starts on the target date.
    {
        TToDoList source(db.get(), false);
        source.Load(QString::number(todo));
        ASSERT_EQ(source.Count(), 1);
        QByteArray stream;
        // QBuffer writes straight into the byte array, so stream has to outlive it and holds the
        // data as soon as StoreToStream returns.
        QBuffer buffer(&stream);
        buffer.open(QIODevice::WriteOnly);
        source.StoreToStream(buffer);
        ASSERT_TRUE(PutTextOnClipboard(QStringLiteral("Undated"), true));
        ASSERT_TRUE(PutStreamOnClipboard(stream, ToDoClipboardFormat, false));
    }
    const QString todoIDs =
        PasteEventsFromClipboard(false, evCmdDay(20), false, categories, target, calendar, nullptr);
    ASSERT_EQ(todoIDs.split(u',', Qt::SkipEmptyParts).size(), 1);
    TToDoList pastedToDos(db.get(), false);
    pastedToDos.Load(todoIDs);
    ASSERT_EQ(pastedToDos.Count(), 1);
    EXPECT_NE(pastedToDos.Get(0)->idItem(), todo);
    EXPECT_EQ(pastedToDos.Get(0)->StartTime(), evCmdDay(20));
    EXPECT_TRUE(pastedToDos.Get(0)->ShowInSchedule());
}

TEST_F(EventCommandsTest, PasteSkipsWhatCollidesWithABusyEvent)
{
    storeEvent(QStringLiteral("Busy Thursday"), evCmdDay(15, 10), evCmdDay(15, 11), false, nullptr, true);
    // Monday 10:00 lands on Thursday 10:00, inside the busy hour, while the next event lands at
    // 14:00 and fits.
    const qint64 colliding = storeEvent(QStringLiteral("Colliding"), evCmdDay(12, 10), evCmdDay(12, 11));
    const qint64 fitting = storeEvent(QStringLiteral("Fitting"), evCmdDay(12, 14), evCmdDay(12, 15));
    ASSERT_TRUE(CopyEventsToClipboard(*db, QStringLiteral("%1,%2").arg(colliding).arg(fitting)));
    TTaskList target(db.get(), false);
    TCategoryList categories(db.get());
    prompts.clear();
    const QString pasted =
        PasteEventsFromClipboard(false, evCmdDay(15), false, categories, target, calendar, nullptr);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].TextID, 890);
    TTaskList check(db.get(), false);
    check.Load(pasted);
    ASSERT_EQ(check.Count(), 1) << pasted.toStdString();
    EXPECT_EQ(check.Get(0)->Title(), QStringLiteral("Fitting"));
    // The target has no time of day, so the events move by three whole days and keep their hours.
    // Had the earliest start been put on midnight, this one would begin at 4:00.
    EXPECT_EQ(check.Get(0)->StartTime(), evCmdDay(15, 14));
    EXPECT_FALSE(db->InTransaction(1));
}

TEST_F(EventCommandsTest, CopyLeavesSubscribedCategoriesBehind)
{
    TCategoryList categories(db.get());
    categories.Load();
    TCategory *own = categories.AddNew();
    own->SetName(QStringLiteral("Own"));
    TCategory *subscribed = categories.AddNew();
    subscribed->SetName(QStringLiteral("Feed"));
    subscribed->SetCategoryType(ctSubscriptionCat);
    categories.Store(false);
    // Read after Store, so these are the ids the categories have in the database.
    const qint32 ownID = own->idCategory();
    const qint32 feedID = subscribed->idCategory();

    TTaskList list(db.get(), false);
    for (qint32 category : {ownID, feedID}) {
        TTask *event = list.AddNew();
        // The title carries the category id, so each event can be recognised after the round trip
        // even when its category was dropped.
        event->SetTitle(QString::number(category));
        event->SetidCalendar(calendar);
        event->SetStartTime(evCmdDay(12, 9));
        event->SetEndTime(evCmdDay(12, 10));
        event->Category().SetidCategory(category);
    }
    list.Store(false);
    ASSERT_TRUE(CopyEventsToClipboard(*db, list.GetID()));
    QByteArray stream;
    ASSERT_TRUE(GetClipboardStream(stream, TaskClipboardFormat));
    QBuffer buffer(&stream);
    buffer.open(QIODevice::ReadOnly);
    TTaskList copied(db.get(), false);
    copied.LoadFromStream(buffer);
    ASSERT_EQ(copied.Count(), 2);
    for (int i = 0; i < copied.Count(); ++i) {
        TTask *e = copied.Get(i);
        SCOPED_TRACE(e->Title().toStdString());
        // The event in the subscribed category is still copied, but with category 0.
        EXPECT_EQ(e->Category().idCategory(), e->Title() == QString::number(ownID) ? ownID : 0);
    }
}

TEST_F(EventCommandsTest, BrokenStreamPastesNothing)
{
    const qint64 id = storeEvent(QStringLiteral("Call"), evCmdDay(13, 9), evCmdDay(13, 10));
    ASSERT_TRUE(CopyEventsToClipboard(*db, QString::number(id)));
    QByteArray good;
    ASSERT_TRUE(GetClipboardStream(good, TaskClipboardFormat));
    // Makes sure that half of the stream is neither empty nor the whole of it.
    ASSERT_GT(good.size(), 8);
    const int before = db->ReadFieldAsInteger(QStringLiteral("select count(*) from TaskEditView"));
    struct Case
    {
        const char *Name;
        QByteArray Data;
    };
    // The second case starts with a complete, readable stream: bytes left over at the end are
    // enough to refuse everything, so no event may be pasted before the end has been checked or it
    // must be taken back.
    const Case cases[] = {
        {"cut short", good.left(good.size() / 2)},
        {"trailing bytes", good + QByteArray("xyz")},
        {"garbage", QByteArray("not a stream at all")},
        {"empty", QByteArray()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(PutStreamOnClipboard(c.Data, TaskClipboardFormat, true));
        TTaskList target(db.get(), false);
        TCategoryList categories(db.get());
        EXPECT_TRUE(
            PasteEventsFromClipboard(false, evCmdDay(20), false, categories, target, calendar, nullptr)
                .isEmpty());
        EXPECT_EQ(target.Count(), 0);
        // Neither the list nor the database may keep anything of a refused stream, so rows are
        // counted in both.
        EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select count(*) from TaskEditView")), before);
    }
}

TEST_F(EventCommandsTest, WeekDayPositionFollowsTheFirstDay)
{
    // The setting is global and put back by hand at the end. The checks in between are EXPECTs,
    // which do not return, so that line is reached.
    const int saved = Settings::Tasks.FirstDay;
    const TDateTime sunday = evCmdDay(18);
    // With 6 the week begins on Sunday, which is then position 1. With 0 it begins on Monday, so
    // Sunday becomes 7 and Monday 1.
    Settings::Tasks.FirstDay = 6;
    EXPECT_EQ(WeekDayPosition(sunday), 1);
    Settings::Tasks.FirstDay = 0;
    EXPECT_EQ(WeekDayPosition(sunday), 7);
    EXPECT_EQ(WeekDayPosition(evCmdDay(12)), 1);
    Settings::Tasks.FirstDay = saved;
}

TEST_F(EventCommandsTest, SaveAsNoteAndToDoGoThroughTheServices)
{
    const qint64 id = storeEvent(QStringLiteral("Plan <draft>"), evCmdDay(13, 9), evCmdDay(13, 10));
    TTaskList list(db.get(), false);
    list.Load(QString::number(id));
    ASSERT_EQ(list.Count(), 1);
    // A reference into the list, which must stay alive as long as it is used. The services are
    // later checked for receiving this very object.
    TTask &event = *list.Get(0);
    EXPECT_FALSE(SaveEventAsNoteOffered());
    EXPECT_FALSE(SaveEventAsNote(*db, event, true)) << "not offered until the notes side is there";
    EXPECT_FALSE(SaveEventAsToDo(*db, event, true));

    struct Made
    {
        QString Title;
        TQRVLItem *Source = nullptr;
        bool Silent = false;
        int Calls = 0;
    };
    Made note, todo;
    CalendarServices().CreateNoteFromItem = [&](TDB &, const QString &Title, const QString &,
                                                TAttachmentList *, TQRVLItem *Source, bool Silent) {
        // The right side is built before the assignment, so note.Calls + 1 still reads the old
        // count and a second call would show as 2.
        note = {Title, Source, Silent, note.Calls + 1};
    };
    CalendarServices().CreateToDoFromItem = [&](TDB &, const QString &Title, const QString &,
                                                TAttachmentList *, TQRVLItem *Source, bool Silent) {
        todo = {Title, Source, Silent, todo.Calls + 1};
    };
    EXPECT_TRUE(SaveEventAsNoteOffered());
    EXPECT_TRUE(SaveEventAsNote(*db, event, true));
    EXPECT_TRUE(SaveEventAsToDo(*db, event, false));
    EXPECT_EQ(note.Calls, 1);
    EXPECT_EQ(note.Title,
              QStringLiteral("<a href=\"") + event.Link() + QStringLiteral("\">Plan &lt;draft&gt;</a>"));
    EXPECT_EQ(note.Source, &event);
    EXPECT_TRUE(note.Silent);
    EXPECT_EQ(todo.Calls, 1);
    EXPECT_EQ(todo.Title, note.Title);
    EXPECT_FALSE(todo.Silent);
}

} // namespace
