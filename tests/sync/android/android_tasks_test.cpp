// The to-do records: their XML both ways (read back by Python's XML reader), the app's own
// elements going back as they came, the pages and id requests of the test app over 127.0.0.1,
// and the desktop's changes in pages with the app's answers settling them.

#include "sync/android/android_tasks.h"

#include "app/core/datetime_zone.h"
#include "tests/app/core/scoped_zone.h"
#include "tests/sync/android/android_todo_rig.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using androidtest::seenPaths;
using androidtest::seenValue;
using androidtest::TToDoApp;
using androidtest::xmlSeenByPython;
using qrvl::EncodeDate;
using qrvl::EncodeTime;

// The tests that pass both numbers expect operation and opNum as the first children of the root.
// The app's own elements are compared through the defaults.
QByteArray taskXml(TAnSQRVLBaseItem &Record, int Operation = -1, qint64 OpNum = -1)
{
    return Record.GetXML(Operation, OpNum)->GetXML().toUtf8();
}

TEST(AndroidTaskRecords, TheAppsTaskElementsRead)
{
    // The expected values are literal local times, so the zone is fixed: Berlin is two hours ahead
    // of UTC in May and one hour ahead in January.
    qrvltest::ScopedZone zone("Europe/Berlin");
    struct TCase
    {
        const char *Name;
        QByteArray Element;
        std::function<void(const TAnSTask &)> Check;
    };
    // A date alone and a full time need different readings. The due date 2024-05-10 becomes
    // midnight at the start of 11 May, the end of its day. The time 2024-05-09 22:00:00 UTC is
    // also a local midnight, but must stay 10 May 00:00 and not be moved on a day as a bare date
    // would be.
    const TCase cases[] = {
        {"a due date alone is the end of that day", "<task><id>1</id><dueTime>2024-05-10</dueTime></task>",
         [](const TAnSTask &T) { EXPECT_EQ(T.DueTime, EncodeDate(2024, 5, 11)); }},
        {"a due time is UTC", "<task><id>1</id><dueTime>2024-05-10 08:00:00</dueTime></task>",
         [](const TAnSTask &T) {
             // 08:00 UTC plus two hours of summer time. The tolerance covers rounding, since the
             // time is a fraction added to the date.
             EXPECT_NEAR(T.DueTime, EncodeDate(2024, 5, 10) + EncodeTime(10, 0), 1e-6);
         }},
        {"a due time on local midnight stays that moment",
         "<task><id>1</id><dueTime>2024-05-09 22:00:00</dueTime></task>",
         [](const TAnSTask &T) { EXPECT_NEAR(T.DueTime, EncodeDate(2024, 5, 10), 1e-6); }},
        {"a start date alone is local", "<task><id>1</id><startTime>2024-05-10</startTime></task>",
         [](const TAnSTask &T) { EXPECT_EQ(T.StartTime, EncodeDate(2024, 5, 10)); }},
        {"a start time is UTC", "<task><id>1</id><startTime>2024-01-10 08:15:00</startTime></task>",
         [](const TAnSTask &T) {
             // 08:15 UTC plus the single hour of winter time, so an offset fixed at the summer
             // value would fail here.
             EXPECT_NEAR(T.StartTime, EncodeDate(2024, 1, 10) + EncodeTime(9, 15), 1e-6);
         }},
        {"expanded true is not 1", "<task><id>1</id><expanded>true</expanded></task>",
         [](const TAnSTask &T) { EXPECT_FALSE(T.Expanded); }},
        {"expanded 1", "<task><id>1</id><expanded>1</expanded><showInCalendar>1</showInCalendar></task>",
         [](const TAnSTask &T) {
             // The digit 1 sets a flag, while the word true in the case before gives false. That
             // false comes from the element, because a new task starts out expanded.
             EXPECT_TRUE(T.Expanded);
             EXPECT_TRUE(T.ShowInCalendar);
         }},
        {"no category", "<task><id>1</id></task>",
         [](const TAnSTask &T) {
             // A new task has category 0, which is a value the app can send. Reading an element
             // without categoryId must therefore set -1, or "none" and "category 0" would look
             // alike.
             EXPECT_EQ(T.CategoryID, -1);
             EXPECT_EQ(T.LastChanged, 0) << "no change time is no change";
             EXPECT_EQ(T.StartTime, 0);
             EXPECT_EQ(T.DueTime, 0);
             EXPECT_FALSE(T.RepeatInfo);
         }},
        {"category 0", "<task><id>1</id><categoryId>0</categoryId></task>",
         [](const TAnSTask &T) { EXPECT_EQ(T.CategoryID, 0); }},
        {"an id inside a custom field",
         "<task><additionalFields><additionalField><id>99</id><type>1001</type><value>Zo\xc3\xab</value>"
         "</additionalField><additionalField><type>1002</type></additionalField></additionalFields>"
         "<id>5</id></task>",
         [](const TAnSTask &T) {
             // The custom field's id 99 comes before the task's own id 5. A search for the first
             // id at any depth would take 99.
             EXPECT_EQ(T.ID, 5);
             // The size is asserted before the indexing below. A failed ASSERT leaves this lambda,
             // not the whole test, so the remaining cases still run.
             ASSERT_EQ(T.AdditionalFields.size(), 2u);
             EXPECT_EQ(T.AdditionalFields[0].TypeID, 1001);
             EXPECT_EQ(T.AdditionalFields[0].Value, QString::fromUtf8("Zoë"));
             EXPECT_EQ(T.AdditionalFields[1].TypeID, 1002);
             // A field without a value element is kept with an empty value, not dropped.
             EXPECT_TRUE(T.AdditionalFields[1].Value.isEmpty());
         }},
        {"the rule's elements only inside the rule",
         "<task><id>1</id><number>9</number><repeatInfo><repeatType>2</repeatType><number>3</number>"
         "<repeatEndType>1</repeatEndType><endTime>2024-12-31 00:00:00</endTime></repeatInfo></task>",
         [](const TAnSTask &T) {
             // The stray number 9 stands outside the rule and ahead of it. It must neither end up
             // in the rule nor hide the 3 inside.
             ASSERT_TRUE(T.RepeatInfo);
             EXPECT_EQ(T.RepeatInfo->RepeatType, 2);
             EXPECT_EQ(T.RepeatInfo->Number, 3);
             EXPECT_EQ(T.RepeatInfo->RepeatEndType, 1);
             // The rule's end is taken as written, without the zone shift the task's own times
             // get: read as UTC it would be 01:00 on 31 December.
             EXPECT_EQ(T.RepeatInfo->EndTime, EncodeDate(2024, 12, 31));
         }},
        {"the change time is UTC", "<task><id>1</id><lastChanged>2024-05-10 08:00:00</lastChanged></task>",
         [](const TAnSTask &T) {
             EXPECT_NEAR(T.LastChanged, EncodeDate(2024, 5, 10) + EncodeTime(10, 0), 1e-6);
         }},
        {"notes take CR LF", "<task><id>1</id><notes>one\ntwo</notes><priority>-2</priority></task>",
         [](const TAnSTask &T) {
             // A bare line feed from the app becomes CR LF in the record, the form that the write
             // test below also starts from.
             EXPECT_EQ(T.Notes, QStringLiteral("one\r\ntwo"));
             EXPECT_EQ(T.Priority, -2);
         }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TAnSTask task(nullptr, nullptr);
        // The defaults are checked before SetXML because several cases depend on them: an element
        // must be able to turn Expanded off, and a missing category must replace the 0.
        EXPECT_TRUE(task.Expanded) << "a new task is expanded";
        EXPECT_EQ(task.CategoryID, 0);
        task.SetXML(c.Element);
        // Whatever is read from the app's XML counts as known to the phone, even when the element
        // holds little more than an id.
        EXPECT_TRUE(task.OnPhone);
        c.Check(task);
    }
}

TEST(AndroidTaskRecords, TasksWriteAndReadBack)
{
    qrvltest::ScopedZone zone("Europe/Berlin");
    struct TCase
    {
        const char *Name;
        bool Full;
        QStringList Paths;
    };
    // The rule is written whole. The test sets just RepeatType and OccurCount, yet all these
    // elements are expected, in this order.
    const QStringList rule{"repeatInfo",
                           "repeatInfo/repeatType",
                           "repeatInfo/repeatEndType",
                           "repeatInfo/occurCount",
                           "repeatInfo/endTime",
                           "repeatInfo/number",
                           "repeatInfo/day",
                           "repeatInfo/weekMask",
                           "repeatInfo/weekNumber",
                           "repeatInfo/weekDay",
                           "repeatInfo/month",
                           "repeatInfo/regenerateCount"};
    // The two cases show which elements depend on their value. With nothing set, times, parent,
    // flags, category, notes and rule are left out, while completion and priority are written even
    // at 0. alertTime is listed twice because each reminder gets its own element.
    const TCase cases[] = {
        {"every field", true,
         QStringList{"<root>", "operation", "opNum", "id", "index", "title", "listId", "parentId", "expanded",
                     "startTime", "dueTime", "showInCalendar", "alertTime", "alertTime", "location",
                     "completion", "priority", "categoryId", "notes"} +
             rule +
             QStringList{"assigneeIDs", "additionalFields", "additionalFields/additionalField",
                         "additionalFields/additionalField/type", "additionalFields/additionalField/value",
                         "attachmentIDs", "tags"}},
        {"the least", false,
         QStringList{"<root>", "operation", "opNum", "id", "index", "title", "listId", "completion",
                     "priority"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TAnSTask task(nullptr, nullptr);
        // This id does not fit in 32 bits, so a narrowing anywhere on the way out or back would
        // change it.
        task.ID = 9000000000007;
        task.Index = 4;
        task.Title = QStringLiteral("Zoë <&> plan");
        task.ListID = 31;
        if (c.Full) {
            task.ParentID = 30;
            task.StartTime = EncodeDate(2024, 5, 10) + EncodeTime(8, 30);
            // Midnight on 11 May stands for the end of 10 May. The writer has to step back a day
            // and send a date without a time.
            task.DueTime = EncodeDate(2024, 5, 11);
            task.ShowInCalendar = true;
            // One reminder falls in summer time and one in winter time. The same local 08:00 must
            // go out as 06:00 UTC in May and 07:00 UTC in January, so the offset has to come from
            // each date.
            task.Reminders.push_back(
                std::make_unique<TAnSQRVLReminder>(EncodeDate(2024, 5, 10) + EncodeTime(8, 0)));
            task.Reminders.push_back(
                std::make_unique<TAnSQRVLReminder>(EncodeDate(2024, 1, 10) + EncodeTime(8, 0)));
            task.Location = QStringLiteral("Hall");
            task.Completion = 40;
            task.Priority = -2;
            task.CategoryID = 0;
            task.Notes = QStringLiteral("one\r\ntwo");
            // The rule is moved into the task, which owns it from here on, so it is filled in
            // through task.RepeatInfo.
            task.SetRepeatInfo(std::make_unique<TAnSRepeatInfo>());
            task.RepeatInfo->RepeatType = 1;
            task.RepeatInfo->OccurCount = 6;
            task.AssigneeIDs = QStringList{"7", "8"};
            task.AddAdditionalField() = TAnSQRVLField{QStringLiteral("Room 3"), 1001};
            task.AttachmentIDs = QStringList{"11", "12"};
            task.Tags = QStringLiteral("work,home");
        } else {
            // The defaults would not give the smallest element: a new task is expanded and has
            // category 0, and both would be written. Notes of nothing but blanks count as no
            // notes.
            task.Expanded = false;
            task.CategoryID = -1;
            task.Notes = QStringLiteral("  ");
        }
        const QByteArray xml = taskXml(task, 1, 12);
        // A reader independent of the program's own parser judges the output, so an error shared
        // by writer and reader cannot hide.
        const QStringList seen = xmlSeenByPython(xml);
        ASSERT_FALSE(seen.isEmpty()) << xml.toStdString();
        EXPECT_EQ(seenPaths(seen), c.Paths);
        EXPECT_EQ(seenValue(seen, "<root>"), "task");
        EXPECT_EQ(seenValue(seen, "title"), QString::fromUtf8("Zoë <&> plan"));
        EXPECT_EQ(seenValue(seen, "priority"), c.Full ? "-2" : "0");
        if (c.Full) {
            EXPECT_EQ(seenValue(seen, "startTime"), "2024-05-10 06:30:00");
            EXPECT_EQ(seenValue(seen, "dueTime"), "2024-05-10") << "the last day itself";
            EXPECT_EQ(seenValue(seen, "alertTime"), "2024-05-10 06:00:00");
            // The lookup by name above yields the first alertTime, so the second is picked out by
            // filtering. value(1) gives an empty string if it is missing, which fails the
            // comparison instead of crashing.
            EXPECT_EQ(seen.filter(QRegularExpression("^alertTime=")).value(1),
                      "alertTime=2024-01-10 07:00:00");
            EXPECT_EQ(seenValue(seen, "categoryId"), "0");
            EXPECT_EQ(seenValue(seen, "assigneeIDs"), "7,8");
            EXPECT_EQ(seenValue(seen, "additionalFields/additionalField/type"), "1001");
            EXPECT_EQ(seenValue(seen, "additionalFields/additionalField/value"), "Room 3");
        }

        TAnSTask back(nullptr, nullptr);
        // Set before the read so that the check below can show SetXML leaves the mark alone.
        // Losing it would mean a local edit is never sent.
        back.Changed = true;
        back.SetXML(xml);
        EXPECT_TRUE(back.Changed) << "reading keeps the desktop's change state";
        EXPECT_EQ(back.ID, task.ID);
        EXPECT_EQ(back.Index, 4);
        EXPECT_EQ(back.Title, task.Title);
        EXPECT_EQ(back.ListID, 31);
        EXPECT_EQ(back.ParentID, task.ParentID);
        EXPECT_EQ(back.Expanded, task.Expanded);
        // The start passes through UTC text and is compared with a tolerance. The due time travels
        // as a plain date and must come back exactly.
        EXPECT_NEAR(back.StartTime, task.StartTime, 1e-6);
        EXPECT_EQ(back.DueTime, task.DueTime);
        EXPECT_EQ(back.ShowInCalendar, task.ShowInCalendar);
        // Asserted first because the loop indexes both vectors with the same number.
        ASSERT_EQ(back.Reminders.size(), task.Reminders.size());
        for (size_t i = 0; i < task.Reminders.size(); ++i)
            EXPECT_NEAR(back.Reminders[i]->Time, task.Reminders[i]->Time, 1e-6) << i;
        EXPECT_EQ(back.Location, task.Location);
        EXPECT_EQ(back.Completion, task.Completion);
        EXPECT_EQ(back.Priority, task.Priority);
        EXPECT_EQ(back.CategoryID, task.CategoryID);
        // Trimming turns the blank notes of the small case into the empty text that comes back. In
        // the full case it changes nothing, and the CR LF inside must survive the trip.
        EXPECT_EQ(back.Notes, task.Notes.trimmed());
        EXPECT_EQ(bool(back.RepeatInfo), bool(task.RepeatInfo));
        if (task.RepeatInfo) {
            EXPECT_EQ(back.RepeatInfo->RepeatType, 1);
            EXPECT_EQ(back.RepeatInfo->OccurCount, 6);
        }
        EXPECT_EQ(back.AssigneeIDs, task.AssigneeIDs);
        ASSERT_EQ(back.AdditionalFields.size(), task.AdditionalFields.size());
        if (!task.AdditionalFields.empty()) {
            EXPECT_EQ(back.AdditionalFields[0].TypeID, 1001);
            EXPECT_EQ(back.AdditionalFields[0].Value, "Room 3");
        }
        EXPECT_EQ(back.AttachmentIDs, task.AttachmentIDs);
        EXPECT_EQ(back.Tags, task.Tags);
    }

    TAnSTaskList list(nullptr, nullptr);
    list.ID = 31;
    list.Index = 2;
    list.Title = QStringLiteral("Büro");
    // A list puts its index after the title, whereas a task puts it before. Operation 0 is a real
    // value and is written too.
    EXPECT_EQ(seenPaths(xmlSeenByPython(taskXml(list, 0, 3))),
              (QStringList{"<root>", "operation", "opNum", "id", "title", "index"}));
}

// Name and text of every element, sorted, without the change time (which the desktop never sends).
QStringList sortedElements(const QStringList &Seen)
{
    // Sorting makes the comparison ignore the order of the elements but still notice a missing,
    // added or repeated one, since duplicates stay in the list.
    QStringList out;
    for (const QString &line : Seen)
        if (!line.startsWith(QLatin1String("lastChanged=")))
            out << line;
    out.sort();
    return out;
}

TEST(AndroidTaskRecords, TheAppsElementsGoBackAsTheyCame)
{
    qrvltest::ScopedZone zone("Europe/Berlin");
    struct TCase
    {
        const char *File;
        qint64 ID;
        QString Title;
    };
    const TCase cases[] = {
        {"task_list.xml", 31, QStringLiteral("Büro & Haus")},
        {"task_field_type.xml", 1001, QStringLiteral("Raum")},
        {"task_full.xml", 9000000000007, QStringLiteral("Steuer")},
        {"task_sub.xml", 42, QStringLiteral("Belege")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.File);
        const QByteArray text = androidtest::androidFixture(QString::fromLatin1(c.File));
        ASSERT_FALSE(text.isEmpty());
        std::unique_ptr<TAnSQRVLBaseItem> record;
        // The opening tag picks the record class, so a fixture has to begin directly with its root
        // element. Anything other than a list or a type is read as a task.
        if (text.startsWith("<taskList>"))
            record = std::make_unique<TAnSTaskList>(nullptr, nullptr);
        else if (text.startsWith("<type>"))
            record = std::make_unique<TAnSTaskFieldType>(nullptr, nullptr);
        else
            record = std::make_unique<TAnSTask>(nullptr, nullptr);
        record->SetXML(text);
        EXPECT_EQ(record->ID, c.ID);
        EXPECT_EQ(record->Title, c.Title);
        // The two conditions must be opposites: LastChanged is 0 exactly when the fixture has no
        // lastChanged element.
        EXPECT_NE(record->LastChanged == 0, text.contains("lastChanged"));
        const QStringList original = xmlSeenByPython(text);
        ASSERT_FALSE(original.isEmpty());
        // Both sides are joined into one text with a line per element, so a failure shows the
        // lines that differ.
        EXPECT_EQ(sortedElements(xmlSeenByPython(taskXml(*record))).join(u'\n').toStdString(),
                  sortedElements(original).join(u'\n').toStdString());
    }
}

TEST(AndroidTaskRecords, ParentLoopsEndAndTheLastTaskOfAnIdIsTheParent)
{
    TAndroidServerExt server;
    // The server is declared first and so outlives the store built on it. The records that AddTask
    // returns belong to the store, which is why nothing here deletes them.
    TAnSTaskStore store(server);
    TAnSTask *loopA = store.AddTask();
    TAnSTask *loopB = store.AddTask();
    TAnSTask *self = store.AddTask();
    TAnSTask *first7 = store.AddTask();
    TAnSTask *second7 = store.AddTask();
    TAnSTask *child = store.AddTask();
    TAnSTask *grandChild = store.AddTask();
    // Tasks 1 and 2 name each other as parent and task 3 names itself. Following parents without a
    // limit would never end on these.
    loopA->ID = 1;
    loopA->ParentID = 2;
    loopB->ID = 2;
    loopB->ParentID = 1;
    self->ID = 3;
    self->ParentID = 3;
    first7->ID = 7;
    second7->ID = 7;
    second7->ParentID = 0;
    child->ID = 8;
    child->ParentID = 7;
    grandChild->ID = 9;
    grandChild->ParentID = 8;
    // Ids and parents were assigned straight to the fields after the records were added, so the
    // store is reindexed before any parent is looked up.
    store.Reindex();
    // With two tasks of id 7, the parent lookup takes the last one while FindTask takes the first.
    // Code that mixes the two can end up with different records for one id.
    EXPECT_EQ(child->Parent(), second7);
    EXPECT_EQ(store.FindTask(7), first7);
    // Task 9 leads to 8 and 8 to 7, which has no parent: two steps, level 2.
    EXPECT_EQ(grandChild->Level(), 2);
    // The exact level inside a loop does not matter, only that the walk stops. The number of tasks
    // is the bound.
    EXPECT_LE(loopA->Level(), store.TaskCount());
    EXPECT_LE(self->Level(), store.TaskCount());
    EXPECT_LT(CompareTasksByLevel(*child, *grandChild), 0);
    store.SortByLevel();
    ASSERT_EQ(store.TaskCount(), 7);
    // Positions are found by pointer, because id 7 alone would not tell the two records apart.
    int childAt = -1, grandChildAt = -1, parentAt = -1;
    for (int i = 0; i < store.TaskCount(); ++i) {
        childAt = store.GetTask(i) == child ? i : childAt;
        grandChildAt = store.GetTask(i) == grandChild ? i : grandChildAt;
        parentAt = store.GetTask(i) == second7 ? i : parentAt;
    }
    EXPECT_LT(parentAt, childAt);
    EXPECT_LT(childAt, grandChildAt);

    // A list goes to the position asked for, within the lists; its deletion takes its tasks.
    TAnSTaskList *a = store.AddTaskList();
    TAnSTaskList *b = store.AddTaskList();
    EXPECT_EQ(b->Index, 1);
    // Positions outside the range are clamped: -4 becomes 0 and moves b to the front, and 9
    // becomes 1, the last place of two lists.
    b->SetIndex(-4);
    EXPECT_EQ(b->Index, 0);
    EXPECT_EQ(store.GetTaskList(0), b);
    a->SetIndex(9);
    EXPECT_EQ(a->Index, 1);
    // Both tasks join list b, so deleting it takes the store from seven tasks to five.
    child->ListID = grandChild->ListID = b->ID;
    b->Delete(true);
    EXPECT_EQ(store.TaskCount(), 5);
    EXPECT_EQ(store.FindTask(8), nullptr);
}

// Builds a task as the test app holds it, with ids as strings. A parent of 0 means none and leaves
// parentId out. The change time is fixed at 12:00 UTC so that tests can work out the local value.
QJsonObject task(qint64 Id, const QString &Title, qint64 Parent = 0)
{
    QJsonObject t{{"id", QString::number(Id)},
                  {"title", Title},
                  {"listId", "31"},
                  {"lastChanged", "2024-05-01 12:00:00"}};
    if (Parent)
        t.insert("parentId", QString::number(Parent));
    return t;
}

TEST(AndroidTaskRecords, ThePagesOfTheAppAreReadAndBrokenRecordsDropped)
{
    qrvltest::ScopedZone zone("Europe/Berlin");
    // Three kinds of broken task follow: a date with month 13, a parent id that is no number, and
    // no id at all. Each must cost its own record and nothing else.
    QJsonObject badDate = task(50, QStringLiteral("Bad date"));
    badDate.insert("dueTime", "2024-13-45");
    QJsonObject badParent = task(51, QStringLiteral("Bad parent"));
    badParent.insert("parentId", "x1");
    const QJsonObject noId{{"title", "No id"}};
    // Child 12 stands before its parent 11 on purpose, so the order checked below has to come from
    // sorting. Of the seven tasks three are broken, and the four left include the loop of 21 and
    // 22.
    const QJsonObject content{
        {"taskLists", QJsonArray{QJsonObject{{"id", "31"}, {"title", "Home"}, {"index", "0"}},
                                 QJsonObject{{"title", "No id"}}}},
        {"taskFieldTypes", QJsonArray{QJsonObject{{"id", "1001"}, {"name", "Room"}}}},
        {"tasks", QJsonArray{task(12, QStringLiteral("Child"), 11), badDate,
                             task(11, QStringLiteral("Parent")), noId, task(21, QStringLiteral("Loop A"), 22),
                             badParent, task(22, QStringLiteral("Loop B"), 21)}}};
    TToDoApp run(content);
    ASSERT_TRUE(run.Connect()) << run.App->Errors().toStdString();
    run.Rig.App.RequestAllTasks();
    ASSERT_TRUE(run.TasksAnswered(1));
    ASSERT_EQ(run.Tasks.TaskListCount(), 1);
    EXPECT_EQ(run.Tasks.GetTaskList(0)->Title, "Home");
    ASSERT_EQ(run.Tasks.TaskFieldTypeCount(), 1);
    // A field type carries its title in name, not in title as lists and tasks do.
    EXPECT_EQ(run.Tasks.GetTaskFieldTypes(0)->Title, "Room");
    ASSERT_EQ(run.Tasks.TaskCount(), 4) << "the broken tasks are dropped, the others kept";
    EXPECT_EQ(run.Rig.Logged("Task dropped"), 3);
    EXPECT_EQ(run.Rig.Logged("Task list dropped"), 1);
    const auto at = [&run](qint64 Id) {
        for (int i = 0; i < run.Tasks.TaskCount(); ++i)
            if (run.Tasks.GetTask(i)->ID == Id)
                return i;
        return -1;
    };
    ASSERT_GE(at(12), 0);
    EXPECT_LT(at(11), at(12)) << "parents before children";
    EXPECT_GE(at(21), 0) << "a loop of parents is kept";
    EXPECT_GE(at(22), 0);
    EXPECT_TRUE(run.Tasks.GetTask(at(11))->FromList);
    // 12:00 UTC is 14:00 in Berlin in May. The clock offset held for the app is added on top, so a
    // change time compares with the desktop's own clock.
    EXPECT_NEAR(run.Tasks.GetTask(at(11))->LastChanged,
                EncodeDate(2024, 5, 1) + EncodeTime(14, 0) + run.Rig.App.ClockOffset, 1e-6);

    // A task asked for by id renews its record, which keeps the desktop's change state.
    TAnSTask *child = run.Tasks.FindTask(12);
    ASSERT_NE(child, nullptr);
    child->Title = QStringLiteral("edited here");
    child->Change(true);
    run.Tasks.RequestTasks(QStringLiteral("12"));
    ASSERT_TRUE(run.TasksAnswered(2));
    EXPECT_EQ(run.Tasks.TaskCount(), 4) << "no second record of the same id";
    // The task is looked up again by id instead of through child, since the answer may have put a
    // new record in its place.
    TAnSTask *renewed = run.Tasks.FindTask(12);
    ASSERT_NE(renewed, nullptr);
    EXPECT_EQ(renewed->Title, "Child");
    EXPECT_TRUE(renewed->Changed);
    // The mark is set for records that come with the full list, as for task 11 above, and not for
    // one asked for by id.
    EXPECT_FALSE(renewed->FromList);
}

TEST(AndroidTaskRecords, ManyTasksComeAndAreAskedForAPageAtATime)
{
    QJsonArray tasks;
    QStringList ids;
    for (int i = 1; i <= 120; ++i) {
        tasks.append(task(1000 + i, QStringLiteral("Task %1").arg(i)));
        ids << QString::number(1000 + i);
    }
    TToDoApp run(QJsonObject{{"tasks", tasks}});
    ASSERT_TRUE(run.Connect()) << run.App->Errors().toStdString();
    run.Tasks.RequestAllTasks();
    ASSERT_TRUE(run.TasksAnswered(1));
    // The wait above was for one answer, although it took three pages: answers are counted per
    // request, not per page.
    EXPECT_EQ(run.Tasks.TaskCount(), 120) << "three pages of the app";
    run.Tasks.RequestTasks(ids.join(u','));
    ASSERT_TRUE(run.TasksAnswered(2));
    const QList<QJsonObject> requests = run.Received(9);
    // Three requests fetched the full list and three more asked for ids. The 120 ids are split by
    // the desktop into 50, 50 and 20.
    ASSERT_EQ(requests.size(), 6);
    EXPECT_EQ(requests[0].value("id").toInt(), 2);
    EXPECT_EQ(requests[1].value("id").toInt(), 1);
    EXPECT_EQ(requests[2].value("id").toInt(), 1);
    const int sizes[3] = {50, 50, 20};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(requests[i + 3].value("ids").toArray().size(), sizes[i]) << i;
    // Renewing all the tasks by id must replace the records, not add a second set.
    EXPECT_EQ(run.Tasks.TaskCount(), 120);
}

// What kind each page of 10 carried, by the fields of its operations.
std::vector<std::pair<QString, int>> pagesSent(TToDoApp &Run)
{
    std::vector<std::pair<QString, int>> pages;
    for (const QJsonObject &entry : Run.Received(10)) {
        const QJsonArray ops = entry.value("ops").toArray();
        QString kind = QStringLiteral("none");
        // The first operation alone decides the kind, which is enough because a page carries one
        // kind. A page without operations stays "none".
        if (!ops.isEmpty()) {
            const QJsonObject fields = ops[0].toObject().value("fields").toObject();
            // A type is known by name and a task by listId. A list has neither, so it is what
            // remains.
            kind = fields.contains("name")     ? QStringLiteral("types")
                   : fields.contains("listId") ? QStringLiteral("tasks")
                                               : QStringLiteral("lists");
        }
        pages.emplace_back(kind, int(ops.size()));
    }
    return pages;
}

TEST(AndroidTaskRecords, TheDesktopsChangesGoOutAPageAtATimeFieldTypesFirst)
{
    struct TCase
    {
        const char *Name;
        int Types, Lists, Tasks;
        std::vector<std::pair<QString, int>> Pages;
    };
    // Different kinds never share a page, even when they would fit: one type and ten tasks make
    // two pages, not one of eleven.
    const TCase cases[] = {
        {"tasks only", 0, 0, 120, {{"tasks", 50}, {"tasks", 50}, {"tasks", 20}}},
        {"a field type alone first", 1, 0, 10, {{"types", 1}, {"tasks", 10}}},
        {"lists before tasks", 0, 2, 3, {{"lists", 2}, {"tasks", 3}}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TToDoApp run(QJsonObject{});
        EXPECT_THROW(run.Tasks.SendTaskChanges(true), Exception) << "no app yet";
        ASSERT_TRUE(run.Connect()) << run.App->Errors().toStdString();
        int sent = 0;
        // Counts the event for the send as a whole. It must fire once even in the first case,
        // which takes three pages.
        run.Rig.App.Kind(TAndroidServerExt::kiTasks).OnSent = [&sent](TAndroidServer *) { ++sent; };
        for (int i = 0; i < c.Types; ++i) {
            TAnSTaskFieldType *type = run.Tasks.AddTaskFieldType();
            type->Title = QStringLiteral("Field %1").arg(i);
            type->Change(true);
        }
        for (int i = 0; i < c.Lists; ++i) {
            TAnSTaskList *list = run.Tasks.AddTaskList();
            list->Title = QStringLiteral("List %1").arg(i);
            list->Change(true);
        }
        // Made here and deleted before it went out: the app never hears of it.
        TAnSTask *never = run.Tasks.AddTask();
        never->Change(true);
        never->Delete(true);
        for (int i = 0; i < c.Tasks; ++i) {
            TAnSTask *t = run.Tasks.AddTask();
            t->Title = QStringLiteral("Task %1").arg(i);
            t->ListID = 31;
            t->Change(true);
        }
        run.Tasks.SendTaskChanges(true);
        EXPECT_EQ(sent, 1);
        // The total covers tasks, not lists or types, and still includes the one deleted before it
        // went out. In the first case that gives 121 in total and 120 done.
        EXPECT_EQ(run.Tasks.TasksTotal, c.Tasks + 1);
        EXPECT_EQ(run.Tasks.TasksDone, c.Tasks);
        EXPECT_EQ(pagesSent(run), c.Pages);
        ASSERT_EQ(run.Tasks.TaskCount(), c.Tasks);
        for (int i = 0; i < run.Tasks.TaskCount(); ++i) {
            // The app's confirmation does both: it marks the task as known to the phone and clears
            // the change, so the next send would not repeat it.
            EXPECT_TRUE(run.Tasks.GetTask(i)->OnPhone) << i;
            EXPECT_FALSE(run.Tasks.GetTask(i)->Changed) << i;
        }
    }
}

TEST(AndroidTaskRecords, TheAppsAnswersSettleTheRecords)
{
    struct TCase
    {
        const char *Name;
        QByteArray Switches;
        bool Stop;
        int StillChanged;
        int ListsLeft;
        int Pages;
    };
    // Each run has one list deletion and three new tasks, so a full send is two pages. With
    // error-first one operation on each page is refused, which leaves the list and one task
    // unsettled. A break in the first page leaves the list and all three tasks. A stop after the
    // first page leaves the tasks, but the list is already settled.
    const TCase cases[] = {
        {"all confirmed", "", false, 0, 0, 2},
        {"an error keeps the record out of the cycle", "error-first", false, 1, 1, 2},
        {"gone in the middle of the page", "close-mid-page", false, 3, 1, 1},
        {"stopped before the tasks", "", true, 3, 0, 1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TToDoApp run(QJsonObject{});
        ASSERT_TRUE(run.Connect(c.Switches)) << run.App->Errors().toStdString();
        // On the phone already: the deletion goes out and is settled by the app's answer.
        TAnSTaskList *gone = run.Tasks.AddTaskList();
        // This makes the deletion an operation the app has to confirm. A record the phone never
        // had would simply vanish, as in the test before.
        gone->OnPhone = true;
        TAnSTask *inGone = run.Tasks.AddTask();
        inGone->ListID = gone->ID;
        gone->Delete(true);
        EXPECT_EQ(run.Tasks.TaskCount(), 0) << "the list's tasks go with it";
        for (int i = 0; i < 3; ++i) {
            TAnSTask *t = run.Tasks.AddTask();
            t->ListID = 31;
            t->Change(true);
        }
        // Stop is passed by reference, so setting it here ends the send between pages. Operations
        // already answered stay settled.
        run.Tasks.OnTasksSendProgress = [&c](int, int, bool &Stop) { Stop = c.Stop; };
        run.Tasks.SendTaskChanges(true);
        int changed = 0;
        for (int i = 0; i < run.Tasks.TaskCount(); ++i)
            changed += run.Tasks.GetTask(i)->Changed ? 1 : 0;
        EXPECT_EQ(changed, c.StillChanged);
        EXPECT_EQ(run.Tasks.TaskListCount(), c.ListsLeft);
        if (c.Switches == "error-first") {
            // The refusal is kept on the record as its reply code, for the list on the first page
            // and for the first task on the second.
            EXPECT_EQ(run.Tasks.GetTaskList(0)->ReplyCode, 7);
            EXPECT_EQ(run.Tasks.GetTask(0)->ReplyCode, 7);
        }
        // When the connection drops in mid-page, the number of pages the app logged is not
        // checked.
        if (c.Switches != "close-mid-page") {
            EXPECT_EQ(int(run.Received(10).size()), c.Pages);
        }
    }
}

TEST(AndroidTaskRecords, ATaskRenewedWhileItsOperationWaitsKeepsThePageWaitingNoLonger)
{
    androidtest::TGreetedApp run;
    TAnSTaskStore store(run.Rig.App);
    // Installed before the greeting, so the store is in place when the connection comes up.
    store.Install();
    ASSERT_TRUE(run.Greet());
    TAnSTask *plan = store.AddTask();
    plan->ID = 41;
    plan->Title = QStringLiteral("plan");
    plan->Change(true);
    // The app's answer is held back, which leaves the operation pending while the same task is
    // read anew.
    run.SendUnanswered([&] { store.SendTaskChanges(true); });
    // A reference to the live collection, not a copy, so the later check sees the entry disappear.
    const auto &pending = run.Rig.App.Kind(TAndroidServerExt::kiTasks).Ops.Pending;
    ASSERT_EQ(pending.size(), 1u);
    // The number is kept now because the entry is gone by the time the late status is played in.
    const qint64 opNum = pending.begin()->first;

    store.ReadTask("<task><id>41</id><title>plan, renewed</title></task>");
    TAnSTask *renewed = store.FindTask(41);
    ASSERT_NE(renewed, nullptr);
    EXPECT_EQ(renewed->Title, "plan, renewed");
    EXPECT_TRUE(renewed->Changed) << "the desktop's change stays for the next page";
    EXPECT_TRUE(pending.empty()) << "no status settles a record the answer replaced";
    // A status arriving for the old number must find nothing to settle. If it reached the new
    // record, the change would be cleared without ever having been sent from it.
    run.Rig.App.HandleTaskStatus(QByteArray::number(opNum));
    EXPECT_TRUE(renewed->Changed);
}

} // namespace
