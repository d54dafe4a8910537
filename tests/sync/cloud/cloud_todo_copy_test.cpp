// The copies between a to-do and its VTODO: what we write is read back by python3-icalendar,
// another client's to-do comes in, a to-do copied out and back loses nothing, and the reminder,
// placeholder, alarm-kind and list-move rules.

#include "sync/cloud/cloud_todo_copy.h"

#include "sync/cloud/cloud_calendar.h"
#include "sync/cloud/cloud_event_copy.h"
#include "sync/cloud/cloud_fields.h"
#include "sync/cloud/cloud_links.h"

#include "app/core/datetime_zone.h"
#include "app/utils/digests.h"
#include "items/core/categories.h"
#include "items/core/item_url.h"
#include "items/core/item_rows_by_id.h"
#include "items/core/links.h"
#include "items/core/sync_info.h"
#include "items/core/task_fields.h"
#include "items/modules/reminders.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "sync/dav/caldav/cd_calendar.h"
#include "sync/dav/caldav/cd_event.h"
#include "sync/dav/caldav/cd_lines.h"
#include "tests/common/peer_process.h"
#include "tests/items/fresh_database.h"
#include "tests/items/modules/module_database.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <utility>

namespace {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

// Copies to-dos into calendar items and back without a server, and checks the iCalendar text, the
// items and the to-dos that result. The fixture supplies a fresh database, a fixed day, one
// calendar and the mapping lists, which the copies reach through maps. CopyToDoToCDTask turns
// local ids into server ones on the way up, and CopyCDTaskToToDo turns them back on the way down,
// so a test must add its mappings before it copies. Some tests change maps for their own purpose,
// such as adding links, category mappings or a second collection.
const TDateTime Today = EncodeDate(2034, 6, 12);
// Local list ids. LocalList is mapped to RemoteList in SetUp; OtherLocalList gets a mapping only
// in the test that moves a to-do.
constexpr qint32 LocalList = 7, OtherLocalList = 8;
constexpr qint64 RemoteList = 4711, DefaultRemoteList = 1;

class CloudToDoCopy : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base comes first, because the lists below are built on the database it opens.
        FreshDatabaseTest::SetUp();
        m_texts = std::make_unique<ScopedEnglishTexts>();
        m_clock = std::make_unique<ScopedScheduleClock>(Today);
        // A global switch: the old value is kept and put back in TearDown, so other tests in the
        // process find it unchanged. It is off here because a copy may have to add a category.
        m_categoriesReadOnly = std::exchange(CategoriesReadOnly, false);
        listMappings = std::make_unique<TSyncInfoList>(fresh.get(), stOwnCloud);
        // The server's number comes first and the local id second, as in every Add on these lists.
        listMappings->Add(RemoteList, LocalList, QString(), QString());
        // Pairs the default list with local list 1, which is where a to-do without a list property
        // ends up.
        listMappings->Add(DefaultRemoteList, 1, QString(), QString());
        todoMappings = std::make_unique<TSyncInfoList>(fresh.get(), stOwnCloud);
        fieldMappings = std::make_unique<TSyncInfoList>(fresh.get(), stOwnCloud);
        contactMappings = std::make_unique<TSyncInfoList>(fresh.get(), stOwnCloud);
        categories = std::make_unique<TCategoryList>(fresh.get());
        categories->Load(TCategoryTypes{ctCategory});
        // Gives new items a base for their addresses. The tests go no further than the copies, so
        // nothing has to listen there.
        calendar.SetURL(QStringLiteral("http://127.0.0.1:1/dav/calendars/u/chores/"));
        // maps holds plain pointers; the lists stay owned by the fixture and have to live as long
        // as a copy may use them.
        maps.ListMappings = listMappings.get();
        maps.DefaultListRemoteID = DefaultRemoteList;
        maps.ToDoMappings = todoMappings.get();
        maps.FieldMappings = fieldMappings.get();
        maps.ContactMappings = contactMappings.get();
        maps.Categories = categories.get();
    }
    void TearDown() override
    {
        // The lists were built on the database and so are released before the base class takes it
        // down.
        categories.reset();
        contactMappings.reset();
        fieldMappings.reset();
        todoMappings.reset();
        listMappings.reset();
        CategoriesReadOnly = m_categoriesReadOnly;
        m_clock.reset();
        m_texts.reset();
        FreshDatabaseTest::TearDown();
    }

    // A to-do with something in every property the copies carry.
    TToDo *fullToDo(TToDoList &list, qint32 &FieldID)
    {
        // AddField's result serves as the position for Get. The caller receives the id, because
        // the field is read and written by id later.
        FieldID = list.Fields().Get(list.Fields().AddField(QStringLiteral("Room"), 0))->idField();
        // The server's number for the field becomes part of the property name, X-QRVL-HTML-90001.
        fieldMappings->Add(90001, FieldID, QString(), QString());
        TToDo *parent = list.AddNew();
        parent->SetidList(LocalList);
        parent->SetTitle(QStringLiteral("Move office"));
        // Files are mapped by a hash of their name together with the name itself. The child can
        // therefore name its parent as "parent-file" in RELATED-TO.
        todoMappings->Add(TextHashID(QStringLiteral("parent-file")), parent->idItem(),
                          QStringLiteral("parent-file"), QString());
        // Assignees are local contact ids here and card names on the server: "5001" goes up as
        // "jane-card".
        contactMappings->Add(TextHashID(QStringLiteral("jane-card")), 5001, QStringLiteral("jane-card"),
                             QString());
        TToDo *todo = list.AddNew();
        todo->SetidList(LocalList);
        todo->SetidParent(parent->idItem());
        todo->SetTitle(QStringLiteral("Pack boxes, carefully"));
        todo->SetText(QStringLiteral("Books first\r\nthen lamps"));
        todo->SetLocation(QStringLiteral("Room 4"));
        todo->SetStartTime(Today + 1 + EncodeTime(9, 0));
        todo->SetDueDate(Today + 3 + EncodeTime(17, 30));
        // Goes up twice: as PRIORITY 1 on the standard scale and unchanged as X-QRVL-PRIORITY 3.
        todo->SetPriority(3);
        todo->SetCompletion(40);
        todo->SetExpanded(false);
        todo->SetIndex(3);
        todo->SetStatus(isPrivate);
        todo->SetTags(QStringLiteral("office move"));
        todo->Category().SetidCategory(3);
        todo->SetFieldByID(FieldID, QStringLiteral("B 12"));
        todo->SetAssignees({QStringLiteral("5001")});
        TReminder *reminder = todo->Reminders().AddNew();
        // A quarter of an hour before the start at 9:00.
        reminder->SetTime(Today + 1 + EncodeTime(8, 45));
        reminder->SetMessageType(2);
        reminder->SetMessageText(QStringLiteral("Boxes!"));
        return todo;
    }

    std::unique_ptr<ScopedEnglishTexts> m_texts;
    std::unique_ptr<ScopedScheduleClock> m_clock;
    bool m_categoriesReadOnly = true;
    // They share the database and the server kind, but each maps another sort of id, so an id must
    // be looked up in the list meant for it.
    std::unique_ptr<TSyncInfoList> listMappings, todoMappings, fieldMappings, contactMappings;
    std::unique_ptr<TCategoryList> categories;
    TCDCalendar calendar;
    TToDoCopyMaps maps;
};

// What python3-icalendar reads from the first VTODO of a text, as JSON.
QJsonObject ctcOutsideReading(const QString &text)
{
    QProcess python;
    // The script skips a property that occurs more than once, as its value is then a list. The
    // keys come out in capitals whatever the text used, and the actions of the alarms are joined
    // into one extra entry.
    python.start(SystemPython(),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, json, icalendar\n"
                                 "cal = icalendar.Calendar.from_ical(sys.stdin.buffer.read())\n"
                                 "t = cal.walk('VTODO')[0]\n"
                                 "out = {k: str(v) for k, v in t.items() if not isinstance(v, list)}\n"
                                 "out['ALARMS'] = ','.join(str(a.get('ACTION')) for a in t.walk('VALARM'))\n"
                                 "print(json.dumps(out))\n")});
    python.write(text.toUtf8());
    // The script reads its input to the end, so without closing the channel it would wait until
    // the timeout.
    python.closeWriteChannel();
    // A timeout or a failed script comes back as an "error" entry, which callers look for before
    // they trust any other value.
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return QJsonObject{{QStringLiteral("error"), QString::fromUtf8(python.readAllStandardError())}};
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

TEST_F(CloudToDoCopy, WrittenToDoIsReadByAnOutsideReader)
{
    TToDoList list(fresh.get(), false);
    qint32 field = 0;
    TToDo *todo = fullToDo(list, field);
    // Six more reminders, from 7:00 down to 2:00, make seven with the one at 8:45: more than the
    // number of alarms expected below.
    for (int i = 1; i < 7; ++i)
        todo->Reminders().AddNew()->SetTime(Today + 1 + EncodeTime(8, 0) - i * EncodeTime(1, 0));
    TCDTask *item = CopyToDoToCDTask(*todo, calendar.NewTask(), maps);
    EXPECT_TRUE(item->Modified) << "flagged for the batch store";

    const QJsonObject read = ctcOutsideReading(item->GetICalText());
    ASSERT_FALSE(read.contains(QStringLiteral("error")))
        << read.value(QStringLiteral("error")).toString().toStdString();
    // The first reminder's properties carry no number and later ones their index, so REMINDER6 is
    // the seventh. All seven keep their settings although only five alarms are written.
    const struct
    {
        const char *property;
        QString expected;
    } cases[] = {
        {"SUMMARY", QStringLiteral("Pack boxes, carefully")},
        {"RELATED-TO", QStringLiteral("parent-file")},
        {"X-QRVL-IDPARENT", QStringLiteral("parent-file")},
        {"PRIORITY", QStringLiteral("1")},
        {"X-QRVL-PRIORITY", QStringLiteral("3")},
        {"CLASS", QStringLiteral("PRIVATE")},
        {"X-QRVL-IDLIST", QString::number(RemoteList)},
        {"X-QRVL-INDEX", QStringLiteral("3")},
        {"X-QRVL-IDCATEGORY", QStringLiteral("3")},
        {"X-QRVL-COMPLETION", QStringLiteral("40")},
        {"X-QRVL-TAGS", todo->TagsRaw()},
        {"X-QRVL-HTML-90001", QStringLiteral("B 12")},
        {"X-QRVL-ASSIGNEES", QStringLiteral("jane-card")},
        {"X-QRVL-REMINDER-MESSAGETEXT", QStringLiteral("Boxes!")},
        {"X-QRVL-REMINDER6-SOUNDTYPE", QString::number(todo->Reminders().Get(6)->SoundType())},
        {"ALARMS", QStringLiteral("DISPLAY,DISPLAY,DISPLAY,DISPLAY,DISPLAY")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(read.value(QLatin1StringView(c.property)).toString(), c.expected) << c.property;
    // The state is carried by the line being there or not, so a reader takes a missing line as
    // collapsed.
    EXPECT_FALSE(read.contains(QStringLiteral("X-QRVL-EXPANDED"))) << "collapsed writes no line";
    // The value as text: its separators escaped, which the reader above took back.
    EXPECT_TRUE(item->GetICalText().contains(QStringLiteral("\r\nX-QRVL-Tags:") +
                                             ICalTextEscape(todo->TagsRaw()) + QStringLiteral("\r\n")))
        << "to-dos keep the name they have always written";
}

TEST_F(CloudToDoCopy, ForeignToDoComesIn)
{
    QFile file(QStringLiteral(QRVL_SOURCE_DIR "/tests/fixtures/caldav/foreign_todo.ics"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TCDTask *item = calendar.NewTask();
    item->SetICalText(QString::fromUtf8(file.readAll()));
    // The category must be unknown beforehand, or finding it after the copy would prove nothing.
    ASSERT_EQ(categories->IndexOfCategory(QStringLiteral("Errands")), -1);

    TToDoList list(fresh.get(), false);
    TToDo *todo = list.AddNew();
    // List and index start with values the file does not give, so the checks below show that the
    // copy resets them to the default list and to 0.
    todo->SetidList(LocalList);
    todo->SetIndex(9);
    ASSERT_TRUE(CopyCDTaskToToDo(*item, *todo, maps));
    EXPECT_EQ(todo->Title(), QStringLiteral("Renew passport"));
    EXPECT_EQ(todo->Text(), QStringLiteral("Photos first, then the form"));
    EXPECT_EQ(todo->DueDate(), EncodeDate(2034, 6, 20));
    EXPECT_EQ(todo->Priority(), 3) << "PRIORITY 2 is high";
    EXPECT_EQ(todo->idList(), 1) << "without X-QRVL-IDLIST: the default list";
    EXPECT_FALSE(todo->Expanded());
    EXPECT_EQ(todo->Index(), 0);
    EXPECT_EQ(todo->Category().Name(), QStringLiteral("Errands")) << "the first category, added";
    EXPECT_GE(categories->IndexOfCategory(QStringLiteral("Errands")), 0);
    ASSERT_EQ(todo->Reminders().Count(), 1);
    // The alarm's time is in UTC, so the expected value is converted and the test holds in any
    // time zone.
    EXPECT_EQ(todo->Reminders().Get(0)->Time(),
              qrvl::UTCToLocalTime(EncodeDate(2034, 6, 19) + EncodeTime(7, 0)));

    // Written back, the other client's own line goes with it.
    CopyToDoToCDTask(*todo, item, maps);
    EXPECT_TRUE(item->GetICalText().contains(QStringLiteral("X-OTHER-CLIENT:stays as it came")));
}

TEST_F(CloudToDoCopy, CopiedOutAndBackLosesNothing)
{
    TToDoList list(fresh.get(), false);
    qint32 field = 0;
    TToDo *source = fullToDo(list, field);
    TCDTask *written = CopyToDoToCDTask(*source, calendar.NewTask(), maps);

    // A second calendar and the bare text make sure that nothing but what was written can reach
    // the copy.
    TCDCalendar other;
    TCDTask *read = other.NewTask();
    read->SetICalText(written->GetICalText());
    TToDo *copy = list.AddNew();
    ASSERT_TRUE(CopyCDTaskToToDo(*read, *copy, maps));

    EXPECT_EQ(copy->Title(), source->Title());
    EXPECT_EQ(copy->Text(), source->Text());
    EXPECT_EQ(copy->Location(), source->Location());
    EXPECT_EQ(copy->StartTime(), source->StartTime());
    EXPECT_EQ(copy->DueDate(), source->DueDate());
    EXPECT_EQ(copy->Priority(), source->Priority());
    EXPECT_EQ(copy->Completion(), source->Completion());
    EXPECT_EQ(copy->Status(), isPrivate);
    EXPECT_EQ(copy->Expanded(), false);
    EXPECT_EQ(copy->Index(), 3);
    EXPECT_EQ(copy->idList(), LocalList);
    // The parent went out as a file name and is found again through the to-do mappings.
    EXPECT_EQ(copy->idParent(), source->idParent());
    EXPECT_EQ(copy->TagsRaw(), source->TagsRaw());
    EXPECT_EQ(copy->Category().idCategory(), 3);
    EXPECT_EQ(copy->GetFieldByID(field), QStringLiteral("B 12"));
    EXPECT_EQ(copy->Assignees(), QStringList({QStringLiteral("5001")}));
    ASSERT_EQ(copy->Reminders().Count(), 1);
    EXPECT_EQ(copy->Reminders().Get(0)->Time(), source->Reminders().Get(0)->Time());
    EXPECT_EQ(copy->Reminders().Get(0)->MessageText(), QStringLiteral("Boxes!"));
    EXPECT_EQ(copy->Reminders().Get(0)->MessageType(), 2);
    EXPECT_TRUE(SameToDo(*read, *copy, maps));
    // One changed title has to be noticed; otherwise a comparison that always says yes would pass
    // the check above.
    copy->SetTitle(QStringLiteral("Something else"));
    EXPECT_FALSE(SameToDo(*read, *copy, maps));
}

TEST_F(CloudToDoCopy, ItemLinksTravelAsLinkNumbers)
{
    // Only a name to build item addresses from; the links use it to tell which database an address
    // belongs to.
    const QString database = QStringLiteral("/data/Home.qrvl");
    const QString note = MakeItemURL(database, itNote, 5, 0);
    TWDLinkList links(database);
    QStringList copied;
    // Both pointers lead to objects of this test, so maps may be used only while the test body
    // runs.
    maps.Links = &links;
    maps.CopiedIDs = &copied;
    TToDoList list(fresh.get(), false);
    TToDo *todo = list.AddNew();
    todo->SetTitle(QStringLiteral("Read"));
    todo->SetTextHTML(QStringLiteral("See <a href=\"%1\">the plan</a>").arg(note));
    TCDTask *item = CopyToDoToCDTask(*todo, calendar.NewTask(), maps);
    const QString up = item->GetICalText();
    EXPECT_TRUE(up.contains(QStringLiteral("X-QRVL-TEXTHTML:"))) << up.toStdString();
    EXPECT_FALSE(up.contains(note)) << "the server holds numbers, not this database's addresses";
    ASSERT_EQ(links.Count(), 1);
    // A second row for the same file, for a link the text does not contain. It has to come back
    // apart from the text, in NonTextLinks.
    links.AddLink(item->GetFileName(), QStringLiteral("https://example.org/plan"), true);

    TToDo *back = list.AddNew();
    ASSERT_TRUE(CopyCDTaskToToDo(*item, *back, maps));
    ASSERT_EQ(back->NonTextLinks().Count(), 1) << "the other links of the item's file come with it";
    EXPECT_EQ(back->NonTextLinks().Get(0)->Link(), QStringLiteral("https://example.org/plan"));
    // The number written for the server is turned back into this database's full address.
    EXPECT_TRUE(back->TextHTML().contains(note)) << back->TextHTML().toStdString();
    EXPECT_EQ(back->Text(), todo->Text());
    // Only the to-do that came down is recorded; the copy going up adds no id.
    EXPECT_EQ(copied, QStringList({QString::number(back->idItem())}));

    // Written again, the item's rows are made anew: a link taken out of the text leaves no row.
    CopyToDoToCDTask(*todo, item, maps);
    // There were two rows, the note and the address added by hand. The to-do that goes up here has
    // only the note in its text, so one row remains.
    EXPECT_EQ(links.Count(), 1);
    todo->SetTextHTML(QStringLiteral("See <b>the plan</b>"));
    CopyToDoToCDTask(*todo, item, maps);
    EXPECT_EQ(links.Count(), 0);
}

TEST_F(CloudToDoCopy, RepeatRuleBothWays)
{
    const qint32 home = EnsureDefaultToDoList(fresh.get(), 1, false);
    // The list gets a server number of its own, as the fixture maps only LocalList and list 1.
    listMappings->Add(99, home, QString(), QString());
    TToDoList list(fresh.get(), false);
    TToDo *weekly = list.AddNew();
    weekly->SetidList(home);
    weekly->SetTitle(QStringLiteral("Water plants"));
    weekly->SetDueDate(Today + 2);
    weekly->RepeatInfo().SetStartDate(Today + 2);
    weekly->RepeatInfo().SetRepeatType(rtWeekly);
    // ItemHasRecurrence asks the database, so the rule has to be stored before the check.
    list.Store(false);
    ASSERT_TRUE(ItemHasRecurrence(*fresh, weekly->idItem()));
    TCDTask *item = CopyToDoToCDTask(*weekly, calendar.NewTask(), maps);
    EXPECT_TRUE(ctcOutsideReading(item->GetICalText())
                    .value(QStringLiteral("RRULE"))
                    .toString()
                    .contains(QStringLiteral("WEEKLY")));

    // Down into a to-do without a rule: it repeats once stored.
    TToDo *copy = list.AddNew();
    ASSERT_TRUE(CopyCDTaskToToDo(*item, *copy, maps));
    // The copy alone changes the to-do in memory; the rule reaches the database with Store.
    copy->Store(false);
    EXPECT_TRUE(ItemHasRecurrence(*fresh, copy->idItem()));
    // A new list shows what was stored, not what the copied object still remembers. Its rule is
    // loaded by a call of its own.
    TToDoList reread(fresh.get(), false);
    reread.Load(QString::number(copy->idItem()));
    ASSERT_EQ(reread.Count(), 1);
    reread.Get(0)->RepeatInfo().Load(*fresh);
    EXPECT_EQ(reread.Get(0)->RepeatInfo().RepeatType(), rtWeekly);

    // The rule gone from the server: gone here too (here without the worker's transaction).
    maps.InTransaction = false;
    TCDTask *plain = calendar.NewTask();
    // The same to-do is written again and its RRULE line cut out together with the line end, so
    // the rule is the one thing missing from the text.
    plain->SetICalText(CopyToDoToCDTask(*weekly, calendar.NewTask(), maps)
                           ->GetICalText()
                           .remove(QRegularExpression(QStringLiteral("RRULE:[^\\r]*\\r\\n"))));
    // Makes sure the cut worked, since a rule left in the item would turn the last check into a
    // different test.
    ASSERT_TRUE(plain->RRule.isEmpty());
    ASSERT_TRUE(CopyCDTaskToToDo(*plain, *copy, maps));
    copy->Store(false);
    EXPECT_FALSE(ItemHasRecurrence(*fresh, copy->idItem()));
}

TEST_F(CloudToDoCopy, ExpandedAndCollapsedKeepTheirState)
{
    for (const bool expanded : {true, false}) {
        SCOPED_TRACE(expanded);
        TToDoList list(fresh.get(), false);
        TToDo *todo = list.AddNew();
        todo->SetTitle(QStringLiteral("Tree"));
        todo->SetExpanded(expanded);
        TCDTask *item = CopyToDoToCDTask(*todo, calendar.NewTask(), maps);
        TToDo *back = list.AddNew();
        // Starts in the opposite state, so the copy has to set the value in both rounds. For a
        // collapsed to-do it must do so from a missing line.
        back->SetExpanded(!expanded);
        ASSERT_TRUE(CopyCDTaskToToDo(*item, *back, maps));
        EXPECT_EQ(back->Expanded(), expanded);
    }
}

TEST_F(CloudToDoCopy, StartAndDueOfOneValueType)
{
    const TDateTime day = Today + 5, timed = Today + 5 + EncodeTime(14, 30);
    // The start of each line as expected in the text; a null startForm means there must be no
    // DTSTART. The 2 is the first digit of the year and shows that the value follows without a
    // VALUE parameter. If one of the two has a time, both are written with a time.
    const struct
    {
        const char *name;
        TDateTime start, due;
        const char *startForm, *dueForm;
    } cases[] = {
        {"both timed", timed - 1, timed, "DTSTART:2", "DUE:2"},
        {"both dates", day - 1, day, "DTSTART;VALUE=DATE:", "DUE;VALUE=DATE:"},
        {"date and time", day, timed, "DTSTART:2", "DUE:2"},
        {"time and date", timed - 2, day, "DTSTART:2", "DUE:2"},
        {"due only", 0, timed, nullptr, "DUE:2"},
    };
    TToDoList list(fresh.get(), false);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TToDo *todo = list.AddNew();
        todo->SetStartTime(c.start);
        todo->SetDueDate(c.due);
        TCDTask *item = CopyToDoToCDTask(*todo, calendar.NewTask(), maps);
        const QString text = item->GetICalText();
        EXPECT_FALSE(ctcOutsideReading(text).contains(QStringLiteral("error")));
        // The leading line break ties the match to the beginning of a line.
        if (c.startForm)
            EXPECT_TRUE(text.contains(QStringLiteral("\r\n") + QLatin1StringView(c.startForm)))
                << text.toStdString();
        else
            EXPECT_FALSE(text.contains(QStringLiteral("DTSTART")));
        EXPECT_TRUE(text.contains(QStringLiteral("\r\n") + QLatin1StringView(c.dueForm)))
            << text.toStdString();
        TToDo *back = list.AddNew();
        ASSERT_TRUE(CopyCDTaskToToDo(*item, *back, maps));
        // The tolerance is in days, and 2e-8 of a day is about 1.7 milliseconds. A date written
        // with a time has to come back as midnight of the same day.
        EXPECT_NEAR(back->StartTime(), c.start, 2e-8);
        EXPECT_NEAR(back->DueDate(), c.due, 2e-8);
    }
}

TEST_F(CloudToDoCopy, CategoryIdsBothWays)
{
    // Belongs to this test, unlike the fixture's lists; maps only points to it.
    TSyncInfoList categoryMappings(fresh.get(), stOwnCloud);
    categoryMappings.Add(777, 150, QString(), QString());
    maps.CategoryMappings = &categoryMappings;
    // A built-in id is the same on both sides and needs no mapping, while 150 travels as 777. An
    // id without a mapping is left out of the item, so 160 comes back as 0 and not as a number
    // that could mean another category elsewhere.
    const struct
    {
        const char *name;
        qint32 local;
        QString written;
        qint32 back;
    } cases[] = {
        {"built-in", 3, QStringLiteral("3"), 3},
        {"mapped", 150, QStringLiteral("777"), 150},
        {"unmapped", 160, QString(), 0},
        {"none", 0, QString(), 0},
    };
    TToDoList list(fresh.get(), false);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TToDo *todo = list.AddNew();
        todo->Category().SetidCategory(c.local);
        TCDTask *item = CopyToDoToCDTask(*todo, calendar.NewTask(), maps);
        EXPECT_EQ(CloudItemProperty(*item, QStringLiteral("X-QRVL-IDCATEGORY")), c.written);
        TToDo *back = list.AddNew();
        ASSERT_TRUE(CopyCDTaskToToDo(*item, *back, maps));
        EXPECT_EQ(back->Category().idCategory(), c.back);
    }
}

TEST_F(CloudToDoCopy, PrioritiesBothWays)
{
    // On the server 1 is the highest priority, 9 the lowest and 0 means none, so the scale runs
    // the other way from the local one.
    const struct
    {
        int local, server;
    } up[] = {{3, 1}, {2, 3}, {1, 5}, {0, 0}, {-1, 7}, {-2, 9}};
    TToDoList list(fresh.get(), false);
    for (const auto &c : up) {
        SCOPED_TRACE(c.local);
        TToDo *todo = list.AddNew();
        todo->SetPriority(c.local);
        TCDTask *item = CopyToDoToCDTask(*todo, calendar.NewTask(), maps);
        EXPECT_EQ(item->Priority, c.server);
    }
    // Nine server levels fall onto five local ones: 1 and 2 become 3, 6 and 7 become -1. Each
    // number from the table above leads back to its own local value, for instance 2 to 3 and back
    // to 2, so a round trip does not shift a priority.
    const struct
    {
        int server, local;
    } down[] = {{0, 0}, {1, 3}, {2, 3}, {3, 2}, {4, 2}, {5, 1}, {6, -1}, {7, -1}, {8, -2}, {9, -2}};
    for (const auto &c : down) {
        SCOPED_TRACE(c.server);
        TCDTask *item = calendar.NewTask();
        item->SetPriority(c.server);
        TToDo *todo = list.AddNew();
        // A priority already set, so that the server's 0 has to clear it and cannot pass by
        // leaving it alone.
        todo->SetPriority(2);
        ASSERT_TRUE(CopyCDTaskToToDo(*item, *todo, maps));
        EXPECT_EQ(todo->Priority(), c.local);
    }
}

TEST_F(CloudToDoCopy, RemindersAgainstAlarms)
{
    const TDateTime start = Today + 2 + EncodeTime(10, 0);
    TToDoList list(fresh.get(), false);

    // Seven reminders: five alarms, seven groups of settings; read back, the last two stay.
    TToDo *seven = list.AddNew();
    seven->SetStartTime(start);
    for (int i = 0; i < 7; ++i) {
        TReminder *r = seven->Reminders().AddNew();
        // From 9:50 for the first reminder to 8:50 for the seventh, each ten minutes earlier, so
        // every index has its own time.
        r->SetTime(start - (i + 1) * EncodeTime(0, 10));
        r->SetMessageText(QStringLiteral("r%1").arg(i));
    }
    TCDTask *item = CopyToDoToCDTask(*seven, calendar.NewTask(), maps);
    EXPECT_EQ(item->GetReminderCount(), 5);
    EXPECT_TRUE(item->GetICalText().contains(QStringLiteral("X-QRVL-REMINDER6-MESSAGETEXT:r6")));
    // Copied back into the same to-do. The reminders beyond the fifth have no alarm in the item,
    // yet they must not be taken as deleted.
    ASSERT_TRUE(CopyCDTaskToToDo(*item, *seven, maps));
    ASSERT_EQ(seven->Reminders().Count(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(seven->Reminders().Get(i)->Time(), start - (i + 1) * EncodeTime(0, 10)) << i;

    // One reminder against three alarms (relative and absolute): three reminders, one per alarm.
    TCDTask *three = calendar.NewTask();
    three->SetICalText(
        QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTODO\r\nUID:three\r\n"
                       "SUMMARY:Three\r\n"
                       "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n"
                       "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-P1D\r\nEND:VALARM\r\n"
                       "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER;VALUE=DATE-TIME:20340613T060000Z\r\n"
                       "END:VALARM\r\nEND:VTODO\r\nEND:VCALENDAR\r\n"));
    // The text has no DTSTART, but the first two triggers count from the start, so it is set here
    // to 14 June, 10:00. They then fall on 9:45 that day and on 10:00 the day before.
    three->SetStartLocal(start);
    TToDo *one = list.AddNew();
    // Set to the time of the second alarm, not the first. The result still follows the order of
    // the alarms, with 9:45 in front.
    one->Reminders().AddNew()->SetTime(start - 1);
    ASSERT_TRUE(CopyCDTaskToToDo(*three, *one, maps));
    ASSERT_EQ(one->Reminders().Count(), 3);
    EXPECT_EQ(one->Reminders().Get(0)->Time(), start - EncodeTime(0, 15));
    EXPECT_EQ(one->Reminders().Get(1)->Time(), start - 1);
    EXPECT_EQ(one->Reminders().Get(2)->Time(),
              qrvl::UTCToLocalTime(EncodeDate(2034, 6, 13) + EncodeTime(6, 0)));
}

TEST_F(CloudToDoCopy, ProgramsAndSoundFilesDoNotComeDown)
{
    TToDoList list(fresh.get(), false);
    TToDo *todo = list.AddNew();
    todo->SetTitle(QStringLiteral("Call"));
    TReminder *mine = todo->Reminders().AddNew();
    mine->SetTime(Today + 1);
    mine->SetRunProgram(QStringLiteral("/usr/bin/my-own"));
    TCDTask *item = CopyToDoToCDTask(*todo, calendar.NewTask(), maps);
    // Makes the item look as if another installation had written its own program into it.
    item->OtherProperties.replaceInStrings(QStringLiteral("/usr/bin/my-own"), QStringLiteral("/tmp/theirs"));
    item->OtherProperties.append(QStringLiteral("X-QRVL-REMINDER-SOUNDFILE:/tmp/their.wav"));
    ASSERT_TRUE(CopyCDTaskToToDo(*item, *todo, maps));
    // The local program stays as it was and the sound file stays empty: neither path from the item
    // is taken over.
    EXPECT_EQ(todo->Reminders().Get(0)->RunProgram(), QStringLiteral("/usr/bin/my-own"));
    EXPECT_EQ(todo->Reminders().Get(0)->SoundFile(), QString());
}

TEST_F(CloudToDoCopy, AlarmKindByHost)
{
    const struct
    {
        const char *host;
        const char *action;
    } cases[] = {
        {"", "ACTION:DISPLAY"}, {"127.0.0.1", "ACTION:EMAIL"}, {"calendar.example.org", "ACTION:DISPLAY"}};
    TToDoList list(fresh.get(), false);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.host);
        maps.EmailAlarmHost = QString::fromLatin1(c.host);
        TToDo *todo = list.AddNew();
        todo->Reminders().AddNew()->SetTime(Today + 1);
        TCDTask *item = CopyToDoToCDTask(*todo, calendar.NewTask(), maps);
        EXPECT_TRUE(item->Lines.contains(QLatin1StringView(c.action)));
    }
}

TEST_F(CloudToDoCopy, PlaceholderIsNeverCopiedIn)
{
    TCDTask *placeholder = NewToDoPlaceholder(calendar, QStringLiteral("known-file"));
    // Counts as present on the server although it has no content of its own, just the address made
    // from the calendar's URL and the file name.
    EXPECT_TRUE(placeholder->ExistsOnServer);
    EXPECT_TRUE(placeholder->Href.endsWith(QStringLiteral("/known-file.ics")));
    TToDoList list(fresh.get(), false);
    TToDo *todo = list.AddNew();
    todo->SetTitle(QStringLiteral("Keep me"));
    todo->SetPriority(2);
    // False tells the caller that nothing was copied. The to-do must then keep its values, or the
    // placeholder's empty fields would wipe them.
    EXPECT_FALSE(CopyCDTaskToToDo(*placeholder, *todo, maps));
    EXPECT_EQ(todo->Title(), QStringLiteral("Keep me"));
    EXPECT_EQ(todo->Priority(), 2);
}

TEST_F(CloudToDoCopy, MovedListMovesTheItemAndItsMapping)
{
    TCDCalendar home;
    home.SetURL(QStringLiteral("http://127.0.0.1:1/dav/calendars/u/home/"));
    TSyncInfoList collections(fresh.get(), stOwnCloud);
    // Each collection is mapped to one local list by a number made from its URL; this is how a
    // list is found from the calendar an item lies in.
    collections.Add(CollectionID(calendar.URL()), LocalList, QString(), QString());
    collections.Add(CollectionID(home.URL()), OtherLocalList, QString(), QString());
    maps.MultiCollection = true;
    maps.ListCollectionMappings = &collections;
    // Gives null for a list without a collection. It refers to home, a variable of this test, so
    // it must not be called after the test body ends.
    maps.FindCollection = [&](qint64 idList) -> TCDCalendar * {
        return idList == LocalList ? &calendar : idList == OtherLocalList ? &home : nullptr;
    };
    TToDoList list(fresh.get(), false);
    TToDo *todo = list.AddNew();
    todo->SetidList(LocalList);
    todo->SetTitle(QStringLiteral("Travels"));
    TCDTask *first = CopyToDoToCDTask(*todo, calendar.NewTask(), maps);
    const QString firstName = CollectionItemFileName(first->Href);
    TSyncInfoList mappings(fresh.get(), stOwnCloud);
    // The mapping as it stands after a first upload, with the name of the file in the first
    // collection.
    mappings.Add(TextHashID(firstName), todo->idItem(), firstName, QString());

    todo->SetidList(OtherLocalList);
    // The mapping is passed along because a move changes the file's name, and the copy has to
    // write the new one into it.
    TCDTask *moved = CopyToDoToCDTask(*todo, first, maps, mappings.Get(0));
    // The result need not be the item passed in, so a caller has to go on with the returned one.
    ASSERT_NE(moved, first);
    EXPECT_EQ(moved->Calendar, &home);
    // The old item is only marked here; the new one is flagged as modified, so both halves of the
    // move are left for the later store.
    EXPECT_TRUE(first->ToDelete);
    EXPECT_TRUE(moved->Modified);
    const QString movedName = CollectionItemFileName(moved->Href);
    // Number and name have to change together, since the number is the hash of the name.
    EXPECT_EQ(mappings.Get(0)->idRecord(), TextHashID(movedName));
    EXPECT_EQ(mappings.Get(0)->IDStr(), movedName) << "placeholders and link rows name the new file";

    TToDo *back = list.AddNew();
    ASSERT_TRUE(CopyCDTaskToToDo(*moved, *back, maps));
    EXPECT_EQ(back->idList(), OtherLocalList) << "the list of the collection";
    EXPECT_TRUE(SameToDo(*moved, *back, maps));
}

} // namespace
