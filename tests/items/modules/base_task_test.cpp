// The setters of events and to-dos and their coupling rules, and the short period text.

#include "items/modules/base_task_list.h"
#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/todo.h"
#include "tests/items/schema_database.h"

#include "app/utils/date_texts.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

// Gives each test a fresh list and one to-do in it. The list is created for itTask, but AddNew
// takes the kind per item, so events and to-dos can be mixed.
class BaseTask : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        list = std::make_unique<TBaseTaskList>(db.get(), itTask);
        task = list->AddNew(itToDo);
    }
    void TearDown() override
    {
        // The list was given the raw database pointer, so it goes before the base class tears
        // down.
        list.reset();
        SchemaDatabaseTest::TearDown();
    }

    std::unique_ptr<TBaseTaskList> list;
    TBaseTask *task = nullptr;
};

// Pairs a setter with its getter so that one loop can check different properties.
struct ClampCase
{
    std::function<void(TBaseTask &, int)> set;
    std::function<int(TBaseTask &)> get;
    int given;
    int stored;
};

TEST_F(BaseTask, PriorityAndCompletionAreClamped)
{
    const auto setPriority = [](TBaseTask &t, int v) { t.SetPriority(v); };
    const auto priority = [](TBaseTask &t) { return int(t.Priority()); };
    const auto setCompletion = [](TBaseTask &t, int v) { t.SetCompletion(v); };
    const auto completion = [](TBaseTask &t) { return int(t.Completion()); };
    // Priority runs from -3 to 3 and completion from -1 to 100. The lower bound -1 is a value of
    // its own, which a new event starts with, so -5 becomes -1 and not 0.
    const ClampCase cases[] = {
        {setPriority, priority, 7, 3},       {setPriority, priority, -9, -3},
        {setPriority, priority, 2, 2},       {setCompletion, completion, 150, 100},
        {setCompletion, completion, -5, -1}, {setCompletion, completion, 50, 50},
    };
    for (const ClampCase &c : cases) {
        c.set(*task, c.given);
        EXPECT_EQ(c.get(*task), c.stored) << c.given;
    }
}

TEST_F(BaseTask, CompletionAndCompletedFollowEachOther)
{
    // A nonzero reminder is needed first, or the zero expected below would prove nothing.
    task->Reminder().SetTime(EncodeDate(2030, 1, 1));
    task->SetCompletion(100);
    // Reaching 100 stamps the completion date with the time of the change; falling to 50 clears it
    // again.
    EXPECT_EQ(task->Completed(), task->LastChanged());
    EXPECT_EQ(task->Reminder().Time(), 0) << "a completed item reminds no more";
    task->SetCompletion(50);
    EXPECT_EQ(task->Completed(), 0);

    TBaseTask *other = list->AddNew(itTask);
    ASSERT_EQ(other->Completion(), -1);
    const TDateTime done = EncodeDate(2029, 7, 1) + EncodeTime(8, 0);
    // Reaching 100 would stamp the current change time, so a past date shows whether the given one
    // survives.
    other->SetCompleted(done);
    EXPECT_EQ(other->Completion(), 100);
    EXPECT_EQ(other->Completed(), done) << "the given date wins over the completion stamp";
    other->SetCompleted(0);
    // Clearing the date leaves 0, not the initial -1: the item now counts as not begun rather than
    // as having no completion.
    EXPECT_EQ(other->Completion(), 0);
}

TEST_F(BaseTask, TimeSpanTitleAndDescription)
{
    const TDateTime day = EncodeDate(2030, 3, 10);
    task->SetStartTime(day + EncodeTime(9, 0));
    EXPECT_EQ(task->EndTime(), 0) << "no end is left alone";
    task->SetEndTime(day + EncodeTime(10, 0));
    // Moving the start from 9:00 to 11:00 passes the end at 10:00, which is raised to the new
    // start. The old length of one hour is not kept.
    task->SetStartTime(day + EncodeTime(11, 0));
    EXPECT_EQ(task->EndTime(), day + EncodeTime(11, 0));
    task->SetEndTime(day + EncodeTime(8, 0));
    EXPECT_EQ(task->StartTime(), day + EncodeTime(11, 0)) << "a to-do's end is raised, its start stays";
    EXPECT_EQ(task->EndTime(), day + EncodeTime(11, 0));

    // The title has not been set yet, so it is taken from the first line of the text.
    task->SetText(QStringLiteral("First line\nsecond"));
    EXPECT_EQ(task->Title(), QStringLiteral("First line"));
    task->SetTitle(QStringLiteral("a\tb"));
    EXPECT_EQ(task->Title(), QStringLiteral("a b"));
    // The flag is reset so that only the next call can set it. "a\tb" is cleaned to "a b" before
    // the comparison, equals the stored title and so counts as no change.
    task->SetModified(false);
    task->SetTitle(QStringLiteral("a\tb"));
    EXPECT_FALSE(task->Modified()) << "the cleaned text is unchanged";
}

TEST_F(BaseTask, ToDoTimesAndScheduleFlag)
{
    auto *item = static_cast<TToDo *>(list->AddNew(itToDo));
    item->SetShowInSchedule(true);
    EXPECT_FALSE(item->ShowInSchedule()) << "a to-do without times cannot show in the calendar";
    const TDateTime day = EncodeDate(2030, 3, 10);
    // The end is exclusive: midnight of the following day means due on this day. With no start
    // given, the calendar period still covers the whole due day.
    item->SetEndTime(day + 1);
    EXPECT_EQ(item->DueDate(), day);
    item->SetShowInSchedule(true);
    EXPECT_TRUE(item->ShowInSchedule());
    EXPECT_EQ(item->CalendarStartTime(), day);
    EXPECT_EQ(item->CalendarEndTime(), day + 1);
    EXPECT_TRUE(item->AllDay());
}

TEST(ItemPeriod, DateAloneForWholeDaysElseDateAndTimes)
{
    const TDateTime day = EncodeDate(2030, 3, 10);
    // The expected texts use the program's own formats, so the test does not depend on the date
    // settings in force.
    const QString date = FormatDateTimePicture(ProgramShortDateFormat(), day);
    EXPECT_EQ(FormatItemPeriod(day, day + 1), date);
    EXPECT_EQ(FormatItemPeriod(day + EncodeTime(9, 0), day + EncodeTime(10, 30)),
              date + u' ' +
                  FormatPeriod(day + EncodeTime(9, 0), day + EncodeTime(10, 30), ProgramShortTimeFormat()));
    // For a start without an end, only the presence of the date is required, not the exact
    // wording.
    EXPECT_NE(FormatItemPeriod(day + EncodeTime(9, 0), 0).indexOf(date), -1);
}

} // namespace
