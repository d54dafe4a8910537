// The phone's to-do list and to-do records: each hand-written element of tests/fixtures/iphone is
// read, written and read again to the same record; what the writer sends is read by Python's XML
// parser; broken numbers and dates end the element with a clear error; the change state, the
// deletion of records the phone never had and the order by level.

#include "sync/iphone/iphone_todos.h"
#include "sync/iphone/iphone_xml.h"

#include "tests/app/core/scoped_zone.h"
#include "tests/common/test_support.h"
#include "tests/sync/iphone/xml_facts.h"

#include "app/core/datetime.h"
#include "app/core/exception.h"
#include "app/core/xml_document.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Named: the test files are built together, and their helpers must not meet.
namespace iphone_todo_records {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

// The caller owns the document, and the nodes belong to it. A temporary lasts to the end of the
// full expression, which is enough to pass its root to LoadFromXML, but a root kept for longer
// needs the document in a variable.
std::unique_ptr<TXMLDocument> todoFixture(const QString &Name)
{
    return ParseXML(QString::fromUtf8(qrvltest::readFixture(QStringLiteral("iphone/") + Name)));
}

// Everything the writer sends, so that a round trip compares all of it.
QString sentTaskFields(const TiPSTask &T)
{
    // A missing list or parent is shown as "-", so it differs from a record whose id is empty.
    // Blank notes count as empty because the writer leaves them out. DateModified, Changed and
    // ErrorCode are not compared, as they are not sent.
    return QStringList{T.RecordId,
                       T.Subject,
                       T.List ? T.List->RecordId : QStringLiteral("-"),
                       T.Parent ? T.Parent->RecordId : QStringLiteral("-"),
                       QString::number(T.Expanded),
                       T.DateFrom == 0 ? QStringLiteral("none") : StampText(T.DateFrom),
                       T.DateTo == 0 ? QStringLiteral("none") : StampText(T.DateTo),
                       T.AlertTime == 0 ? QStringLiteral("none") : StampText(T.AlertTime),
                       QString::number(T.Completion),
                       QString::number(T.Priority),
                       T.Notes.trimmed().isEmpty() ? QString() : T.Notes}
        .join(u'|');
}

// The records the fixtures refer to, and a count of the sends the records ask for.
struct PhoneToDos : TiPSToDoStore
{
    // The fixtures name a list and a parent by id, and these are found only among records the
    // store already has. Both take index 0, so the first to-do a test adds has index 1.
    PhoneToDos()
    {
        AddTaskList()->RecordId = QStringLiteral("L-HOME");
        AddTask()->RecordId = QStringLiteral("T-1");
    }
    int sends = 0;
    void SendTaskListsAndTasks(bool First) override
    {
        // Changes and deletions have to ask for an ordinary send; a true for First fails the test.
        EXPECT_FALSE(First);
        ++sends;
    }
};

// Pairs a fixture with the checks for it, so all fixtures share one read, write and read again.
struct TaskCase
{
    const char *file;
    std::function<void(const TiPSTask &)> check;
};

class IPhoneTaskRecords : public ::testing::TestWithParam<TaskCase>
{
};

TEST_P(IPhoneTaskRecords, ReadWriteRead)
{
    // Two hours ahead of UTC in May.
    qrvltest::ScopedZone zone("Europe/Berlin");
    PhoneToDos store;
    // Dates count in days, so 1.0 / 24 is one hour. It only matters for the modification stamp,
    // which is moved from the phone's clock to the local one.
    store.ClockOffset = 1.0 / 24;
    TiPSTask *first = store.AddTask();
    // Set to values other than those of a new record, so the checks after reading would notice a
    // reset.
    first->Changed = true;
    first->ErrorCode = 5;
    first->LoadFromXML(todoFixture(QString::fromLatin1(GetParam().file))->GetDocumentElement());
    EXPECT_TRUE(first->Changed) << "reading keeps the change state";
    EXPECT_EQ(first->ErrorCode, 5);
    GetParam().check(*first);

    // The record was read with CR LF in its notes where the fixture has any, so the check for a
    // carriage return below shows that the writer converts them.
    const QString sent = first->SaveToXML();
    EXPECT_TRUE(sent.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>")))
        << sent.toStdString();
    EXPECT_FALSE(sent.contains(u'\r')) << "the phone reads LF line ends only";
    EXPECT_FALSE(sent.contains(QStringLiteral("updated"))) << "the stamp is the phone's own";
    TiPSTask *second = store.AddTask();
    // The second record belongs to the same store, so its list and parent ids lead to the same
    // records as the first one's. It was added after writing and takes no part in what was sent.
    second->LoadFromXML(ParseXML(sent)->GetDocumentElement());
    EXPECT_EQ(sentTaskFields(*second), sentTaskFields(*first)) << sent.toStdString();
    EXPECT_EQ(store.sends, 0) << "reading and writing send nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, IPhoneTaskRecords,
    ::testing::Values(TaskCase{"task_full.xml",
                               [](const TiPSTask &t) {
                                   EXPECT_EQ(t.RecordId, QStringLiteral("T-2"));
                                   EXPECT_EQ(t.Subject, QStringLiteral("Paint the fence"));
                                   // Guards the next line against a null pointer. A failed ASSERT
                                   // leaves only this lambda; the test body goes on with the write
                                   // and the second read.
                                   ASSERT_NE(t.List, nullptr);
                                   EXPECT_EQ(t.List->RecordId, QStringLiteral("L-HOME"));
                                   ASSERT_NE(t.Parent, nullptr);
                                   EXPECT_EQ(t.Parent->RecordId, QStringLiteral("T-1"));
                                   // The parent T-1 has no parent itself, so its child is at level
                                   // 1.
                                   EXPECT_EQ(t.Level(), 1);
                                   EXPECT_TRUE(t.Expanded);
                                   EXPECT_EQ(StampText(t.DateFrom), QStringLiteral("2030-05-03 00:00:00"));
                                   EXPECT_EQ(StampText(t.DateTo), QStringLiteral("2030-05-10 00:00:00"));
                                   EXPECT_EQ(StampText(t.AlertTime), QStringLiteral("2030-05-03 09:45:30"));
                                   EXPECT_EQ(t.Completion, 50);
                                   EXPECT_EQ(t.Priority, 1);
                                   EXPECT_EQ(t.Notes, QStringLiteral("Buy white paint\r\nTwo coats"));
                                   // 06:30 UTC is 08:30 here, and the phone's clock runs an hour behind.
                                   EXPECT_EQ(StampText(t.DateModified),
                                             QStringLiteral("2030-05-02 09:30:00"));
                               }},
                      TaskCase{"task_collapsed.xml",
                               [](const TiPSTask &t) {
                                   // For this element absence is the information: reading has to
                                   // switch off the true that a new record starts with.
                                   EXPECT_FALSE(t.Expanded) << "no element: collapsed";
                                   EXPECT_EQ(t.List, nullptr);
                                   EXPECT_EQ(t.Parent, nullptr);
                                   EXPECT_EQ(t.Level(), 0);
                                   EXPECT_EQ(t.Completion, 0);
                                   EXPECT_EQ(t.Priority, -1);
                                   EXPECT_EQ(t.DateFrom, 0);
                                   EXPECT_EQ(t.AlertTime, 0);
                               }},
                      TaskCase{"task_expanded_zero.xml", [](const TiPSTask &t) {
                                   EXPECT_TRUE(t.Expanded) << "the element counts, not what it holds";
                                   // An id that leads nowhere is no error; the reader drops the
                                   // reference and goes on with the other elements.
                                   EXPECT_EQ(t.List, nullptr) << "a list id naming no record";
                                   EXPECT_EQ(t.Parent, nullptr) << "a parent not received yet";
                                   EXPECT_EQ(t.Priority, 0);
                               }}));

TEST(IPhoneTaskListRecords, ReadWriteReadAndStamp)
{
    qrvltest::ScopedZone zone("Europe/Berlin");
    PhoneToDos store;
    TiPSTaskList *list = store.AddTaskList();
    list->LoadFromXML(todoFixture(QStringLiteral("tasklist_home.xml"))->GetDocumentElement());
    EXPECT_EQ(list->RecordId, QStringLiteral("L-HOME"));
    EXPECT_EQ(list->Title, QStringLiteral("Home & garden"));
    EXPECT_EQ(StampText(list->DateModified), QStringLiteral("2030-05-02 08:30:15"));
    const QStringList facts = XMLFacts(list->SaveToXML());
    // Compared as a complete list, which also shows that the modification stamp is not sent back.
    EXPECT_EQ(facts, (QStringList{QStringLiteral("taskList/recordId=L-HOME"),
                                  QStringLiteral("taskList/title=Home & garden")}));
    // Never added to the store and never given an id, as a list made on the PC is before the phone
    // has answered.
    TiPSTaskList made(&store);
    made.Title = QStringLiteral("New");
    EXPECT_EQ(XMLFacts(made.SaveToXML()), QStringList{QStringLiteral("taskList/title=New")})
        << "a list made here goes without id";
}

// What Python reads in a to-do made here: every element in the writer's order, the alert in UTC,
// the notes with LF, an empty list id for a to-do without list, no blank notes.
TEST(IPhoneTaskRecords, WriterAsPythonReadsIt)
{
    // Fixed because the expected hour depends on it: 09:15:05 in Berlin on 30 May is 07:15:05 UTC.
    // The due date has no time and is written without any conversion.
    qrvltest::ScopedZone zone("Europe/Berlin");
    PhoneToDos store;
    TiPSTask task(&store);
    EXPECT_TRUE(task.Expanded) << "a to-do made here starts expanded";
    task.Subject = QStringLiteral("Taxes <2030>");
    task.DateTo = EncodeDate(2030, 5, 31);
    task.AlertTime = EncodeDate(2030, 5, 30) + EncodeTime(9, 15, 5);
    task.Completion = 20;
    task.Priority = -1;
    task.Notes = QStringLiteral("one\r\ntwo");
    // Index 0 is T-1 from the constructor of PhoneToDos.
    task.Parent = store.GetTask(0);
    // The exact list also pins down what is missing: no record id for a to-do made here and no
    // dateFrom, because that date was never set. Numbers go without leading zeros, as in month=5.
    EXPECT_EQ(
        XMLFacts(task.SaveToXML()),
        (QStringList{QStringLiteral("task/subject=Taxes <2030>"), QStringLiteral("task/listId="),
                     QStringLiteral("task/parentId=T-1"), QStringLiteral("task/expanded="),
                     QStringLiteral("task/dateTo/year=2030"), QStringLiteral("task/dateTo/month=5"),
                     QStringLiteral("task/dateTo/day=31"), QStringLiteral("task/alertTime/year=2030"),
                     QStringLiteral("task/alertTime/month=5"), QStringLiteral("task/alertTime/day=30"),
                     QStringLiteral("task/alertTime/hour=7"), QStringLiteral("task/alertTime/minute=15"),
                     QStringLiteral("task/alertTime/second=5"), QStringLiteral("task/completion=20"),
                     QStringLiteral("task/priority=-1"), QStringLiteral("task/notes=one\\ntwo")}));
    task.Expanded = false;
    task.Parent = nullptr;
    // Only spaces and a line break, so nothing is left after trimming and the element must be left
    // out altogether.
    task.Notes = QStringLiteral(" \r\n ");
    const QStringList facts = XMLFacts(task.SaveToXML());
    EXPECT_FALSE(facts.join(u' ').contains(QStringLiteral("expanded"))) << facts.join(u' ').toStdString();
    EXPECT_FALSE(facts.join(u' ').contains(QStringLiteral("parentId")));
    EXPECT_FALSE(facts.join(u' ').contains(QStringLiteral("notes"))) << "blank notes stay home";
}

// inMessage is a part of the error text, including its quotes, that tells the user where the
// reading failed.
struct BrokenCase
{
    const char *file;
    const char *inMessage;
};

class IPhoneBrokenToDos : public ::testing::TestWithParam<BrokenCase>
{
};

TEST_P(IPhoneBrokenToDos, EndWithAClearError)
{
    PhoneToDos store;
    // Kept in a variable because root points into the document and is used several times below.
    const auto document = todoFixture(QString::fromLatin1(GetParam().file));
    const TXMLNode *root = document->GetDocumentElement();
    try {
        // Lists and to-dos share one table, so the name of the root element decides which kind of
        // record reads it.
        if (root->GetName() == u"taskList")
            store.AddTaskList()->LoadFromXML(root);
        else
            store.AddTask()->LoadFromXML(root);
        // Reached only if the reader accepts the broken fixture. Another type of exception is not
        // caught here and fails the test as well.
        FAIL() << "read without error";
    } catch (const EiPSXMLError &e) {
        EXPECT_TRUE(e.message().contains(QString::fromLatin1(GetParam().inMessage)))
            << e.message().toStdString();
    }
}

// For the bad priority the message has to quote the value, for the others the name of the element
// at fault, such as the missing second of an alert.
INSTANTIATE_TEST_SUITE_P(Fixtures, IPhoneBrokenToDos,
                         ::testing::Values(BrokenCase{"task_bad_priority.xml", "\"high\""},
                                           BrokenCase{"task_empty_completion.xml", "\"completion\""},
                                           BrokenCase{"task_bad_date.xml", "\"dateTo\""},
                                           BrokenCase{"task_alert_without_second.xml", "\"second\""},
                                           BrokenCase{"tasklist_bad_updated.xml", "\"second\""}));

// GoogleTest lists the parametrised tests under Fixtures/IPhoneBrokenToDos, so this plain test can
// use the same suite name without a clash.
TEST(IPhoneBrokenToDos, KeepWhatWasReadBeforeTheError)
{
    PhoneToDos store;
    TiPSTask *task = store.AddTask();
    EXPECT_THROW(
        task->LoadFromXML(todoFixture(QStringLiteral("task_bad_priority.xml"))->GetDocumentElement()),
        EiPSXMLError);
    // Elements are stored one by one as they are read, and an error undoes nothing. Code that
    // catches the error is left with a partly filled record: the id and subject are there, the
    // later completion is not.
    EXPECT_EQ(task->RecordId, QStringLiteral("T-5"));
    EXPECT_EQ(task->Subject, QStringLiteral("Broken priority"));
    EXPECT_EQ(task->Completion, 0) << "the completion comes after the error";
}

// The argument of SetChanged and Delete means silent: true only marks the record, false also asks
// the store to send. The running count of sends shows which calls did.
TEST(IPhoneToDoChangeState, SetChangedSendsUnlessSilentAndNeverRevivesADeletion)
{
    PhoneToDos store;
    TiPSTask *task = store.GetTask(0);
    // Any change clears an earlier error, so the code is set first to see it go back to 0.
    task->ErrorCode = 7;
    task->SetChanged(true);
    EXPECT_TRUE(task->Changed);
    EXPECT_EQ(task->ErrorCode, 0);
    EXPECT_EQ(store.sends, 0);
    task->SetChanged(false);
    EXPECT_EQ(store.sends, 1);
    task->Changed = false;
    // A silent deletion marks the record but leaves it in the store, because T-1 has an id and the
    // phone still has to be told.
    task->Delete(true);
    EXPECT_TRUE(task->Deleted);
    // On a deleted record the call does nothing at all, so the count stays at 1 even though it is
    // not silent.
    task->SetChanged(false);
    EXPECT_FALSE(task->Changed) << "a deleted record stays deleted";
    EXPECT_EQ(store.sends, 1);
    // Known to the phone: the deletion is sent, the record waits for its status.
    task->Delete(false);
    EXPECT_EQ(store.sends, 2);
    EXPECT_EQ(store.TaskCount(), 1);
    TiPSTaskList *list = store.GetTaskList(0);
    // Lists follow the same rules: one send for the change and one for the deletion take the count
    // from 2 to 4, and L-HOME stays because it has an id.
    list->SetChanged(false);
    list->Delete(false);
    EXPECT_EQ(store.sends, 4);
    EXPECT_EQ(store.TaskListCount(), 1);
}

// A list the phone never had goes at once with exactly its to-dos, which send nothing either.
TEST(IPhoneToDoChangeState, DeletingANeverSentListDropsItsToDos)
{
    // Whether the phone knows a record is decided by its id. With none, the record is removed at
    // once; with one, it has to stay until its deletion is sent.
    PhoneToDos store;
    TiPSTaskList *made = store.AddTaskList();
    TiPSTask *inMade = store.AddTask();
    inMade->List = made;
    TiPSTask *sentInMade = store.AddTask();
    sentInMade->List = made;
    // The id makes this to-do one the phone has, so it must outlive its list, marked as deleted.
    sentInMade->RecordId = QStringLiteral("T-9");
    TiPSTask *other = store.AddTask();
    other->List = store.GetTaskList(0);
    // Not assigned to the list, only to a parent in it. It must survive that parent, which shows
    // that the deletion goes by list and not down the tree of to-dos.
    TiPSTask *child = store.AddTask();
    child->Parent = inMade;
    // Frees the list and inMade, so neither pointer may be used from here on.
    made->Delete(false);
    EXPECT_EQ(store.TaskListCount(), 1);
    EXPECT_EQ(store.GetTaskList(0)->RecordId, QStringLiteral("L-HOME"));
    ASSERT_EQ(store.TaskCount(), 4) << "T-1, the one the phone has, the other list's and the child";
    // The five to-dos were T-1, inMade, sentInMade, other and child. With inMade gone the later
    // ones move up by one and keep their order.
    EXPECT_EQ(store.GetTask(1), sentInMade);
    EXPECT_TRUE(sentInMade->Deleted);
    EXPECT_EQ(sentInMade->List, nullptr) << "no pointer to the freed list";
    EXPECT_EQ(store.GetTask(2), other);
    EXPECT_FALSE(other->Deleted);
    EXPECT_EQ(store.GetTask(3), child);
    EXPECT_EQ(child->Parent, nullptr) << "no pointer to the freed parent";
    EXPECT_EQ(store.sends, 1) << "only the deletion of the to-do the phone has";
}

// Uses the plain store, whose send raises. The flag has to be set first, so that the change is not
// forgotten when no phone is there.
TEST(IPhoneToDoChangeState, WithoutAPhoneTheSendRaises)
{
    TiPSToDoStore store;
    TiPSTask *task = store.AddTask();
    try {
        task->SetChanged(false);
        FAIL() << "sent without a phone";
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("No client connected"));
    }
    EXPECT_TRUE(task->Changed) << "flagged before the send";
}

// The to-dos are added child before parent: c is at level 0, b and d at 1, a at 2. Sorting has to
// give c, b, d, a, with b ahead of d because it was added earlier. A parent that has not been
// received is read as none, which is why parents must come first.
TEST(IPhoneToDoLevels, ParentsComeFirstAndEqualLevelsKeepTheirOrder)
{
    TiPSToDoStore store;
    TiPSTask *a = store.AddTask();
    TiPSTask *b = store.AddTask();
    TiPSTask *c = store.AddTask();
    TiPSTask *d = store.AddTask();
    a->Parent = b;
    b->Parent = c;
    d->Parent = c;
    store.SortTasksByLevel();
    EXPECT_EQ(store.GetTask(0), c);
    EXPECT_EQ(store.GetTask(1), b);
    EXPECT_EQ(store.GetTask(2), d);
    EXPECT_EQ(store.GetTask(3), a);
    EXPECT_EQ(a->Level(), 2);
    // A to-do that names itself is read without parent; a ring the copies made still has a level.
    b->Parent = a;
    // a and b now point at each other, and following the parents would never reach an end. Level
    // has to stop by itself, at the latest after as many steps as there are to-dos, here 4.
    EXPECT_LE(a->Level(), store.TaskCount());
    TiPSTask *self = store.AddTask();
    // The record is already in the store when its parent id is looked up, so the search can find
    // the record itself. That match has to be refused, or it would become a ring of one.
    self->LoadFromXML(ParseXML(QStringLiteral("<task><recordId>S</recordId><parentId>S</parentId></task>"))
                          ->GetDocumentElement());
    EXPECT_EQ(self->Parent, nullptr);
}

} // namespace iphone_todo_records
