// The full-item records of the categories and events: their XML both ways (read back by Python's
// XML reader), the priorities, and the pages and id requests of the test app
// (tests/servers/fake_android.py) over 127.0.0.1.

#include "sync/android/android_qrvl_events.h"
#include "sync/android/android_server_ext.h"

#include "app/core/datetime_zone.h"
#include "items/modules/recurrence.h"
#include "sync/android/android_encoding.h"
#include "tests/app/core/scoped_zone.h"
#include "tests/common/peer_process.h"
#include "tests/common/system_python.h"
#include "tests/common/test_support.h"
#include "tests/sync/android/android_server_rig.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

using androidtest::androidFixture;

// With the default of -1 for both numbers the element carries neither operation nor opNum, which
// is the form the app's own elements have.
QByteArray elementText(TAnSQRVLBaseItem &Record, int Operation = -1, qint64 OpNum = -1)
{
    return androidtest::recordText(Record, Operation, OpNum);
}

// The children of the root (and of its nested elements, as "parent/child") as Python's XML
// reader sees them: a list of [name, text] pairs in document order.
QJsonArray readByPython(const QByteArray &Xml)
{
    // A parser that shares no code with the records reads the XML, so a mistake made alike in
    // writing and reading does not cancel itself out. The root's tag comes first, under the name
    // "<root>", and nesting is followed for one level below the children. Malformed XML makes the
    // script fail, and a timeout or a failed script gives an empty array, which callers can test
    // for.
    QProcess python;
    python.start(SystemPython(),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, json, xml.etree.ElementTree as ET\n"
                                 "root = ET.fromstring(sys.stdin.buffer.read())\n"
                                 "out = [['<root>', root.tag]]\n"
                                 "for c in root:\n"
                                 "    out.append([c.tag, (c.text or '').strip()])\n"
                                 "    for g in c:\n"
                                 "        out.append([c.tag + '/' + g.tag, (g.text or '').strip()])\n"
                                 "print(json.dumps(out))\n")});
    python.write(Xml);
    // The script reads its input to the end, so the channel has to be closed; otherwise Python
    // would keep waiting until the 30 seconds are over.
    python.closeWriteChannel();
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

// Returns the text of the first pair with that name. An absent element gives "<missing>", which
// keeps it apart from an element that is there but empty.
QString pythonValue(const QJsonArray &Pairs, const QString &Name)
{
    for (const QJsonValue &pair : Pairs)
        if (pair.toArray().at(0).toString() == Name)
            return pair.toArray().at(1).toString();
    return QStringLiteral("<missing>");
}

// Order and repeated names are kept, so a test can compare the sequence of the elements or count
// one that occurs several times.
QStringList pythonNames(const QJsonArray &Pairs)
{
    QStringList names;
    for (const QJsonValue &pair : Pairs)
        names << pair.toArray().at(0).toString();
    return names;
}

TEST(AndroidRecordsTest, TheRecordBaseCases)
{
    // A new record already has an id of its own before the phone has seen it, and here it must lie
    // between 0 and 2147483647.
    TAnSFieldType fieldType(nullptr);
    EXPECT_GE(fieldType.ID, 0);
    EXPECT_LT(fieldType.ID, qint64(1) << 31) << "the app keeps field-type ids in 32 bits";
    EXPECT_EQ(fieldType.Section, 4);

    struct TCase
    {
        const char *Name;
        QByteArray Element;
        qint64 ID;
        qint64 ParentID;
    };
    // An id that is absent, empty or not a number reads as -1, and the fields are read
    // independently: the bad id "x1" does not keep parentId 7 from being taken. The search goes
    // down to any depth shown here, so ids inside wrapping elements are found too.
    const TCase cases[] = {
        {"no id", "<type><name>a</name></type>", -1, -1},
        {"id no number", "<type><id>x1</id><parentId>7</parentId></type>", -1, 7},
        {"nested names count", "<type><wrap><id>42</id><deeper><parentId>9</parentId></deeper></wrap></type>",
         42, 9},
        {"empty id", "<type><id/></type>", -1, -1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TAnSFieldType record(nullptr);
        record.SetXML(c.Element);
        EXPECT_EQ(record.ID, c.ID);
        EXPECT_EQ(record.ParentID, c.ParentID);
        // Having been read from XML is enough to count as being on the phone, even where no id
        // could be read.
        EXPECT_TRUE(record.OnPhone);
    }

    // Without operation and opNum the element starts with its id; a parent of 0 is not written.
    fieldType.ID = 77;
    fieldType.ParentID = 0;
    fieldType.Title = QStringLiteral("Birthday");
    fieldType.IsDate = true;
    const QJsonArray bare = readByPython(elementText(fieldType));
    EXPECT_EQ(pythonNames(bare), (QStringList{"<root>", "id", "name", "isDate", "section"}));
    const QJsonArray full = readByPython(elementText(fieldType, 1, 31));
    EXPECT_EQ(pythonNames(full),
              (QStringList{"<root>", "operation", "opNum", "id", "name", "isDate", "section"}));
    EXPECT_EQ(pythonValue(full, "opNum"), "31");
    // After two calls XML() has to give the document of the second one, with its opNum of 5, and
    // not a document kept from the first.
    fieldType.GetXML(-1, -1);
    TXMLDocument *second = fieldType.GetXML(0, 5);
    EXPECT_EQ(fieldType.XML(), second);
    EXPECT_NE(second->GetXML().indexOf("<opNum>5</opNum>"), -1);

    // A deleted record takes no change.
    TAnSQRVLCategory category(nullptr, nullptr);
    // Deleting resets an earlier reply code, so 9 becomes 0. The refused Change() afterwards
    // touches nothing at all, and the 4 set in between stays.
    category.ReplyCode = 9;
    category.Delete(true);
    EXPECT_TRUE(category.Deleted);
    EXPECT_EQ(category.ReplyCode, 0);
    category.ReplyCode = 4;
    category.Change(true);
    EXPECT_FALSE(category.Changed);
    EXPECT_EQ(category.ReplyCode, 4);
    TAnSQRVLEvent event(nullptr, nullptr);
    event.Change(true);
    EXPECT_TRUE(event.Changed);
    EXPECT_EQ(event.RecType, TAnSQRVLEvent::NoRule);
    EXPECT_EQ(event.RecRange, 2);
}

TEST(AndroidRecordsTest, PrioritiesSurviveTheRoundTrip)
{
    // The index is the app's value, 0 to 5, and the entry is the value the record holds for it.
    // Both directions are checked against the one table, so they must be exact inverses on these
    // six values.
    const int recordOfApp[6] = {1, 0, -1, -2, 2, 3};
    for (int app = 0; app < 6; ++app) {
        EXPECT_EQ(AnSPriorityFromApp(app), recordOfApp[app]) << app;
        EXPECT_EQ(AnSPriorityToApp(recordOfApp[app]), app) << app;
    }
    for (const qint64 outside : {qint64(-1), qint64(6), qint64(200)})
        EXPECT_EQ(AnSPriorityFromApp(outside), 0) << outside;
    // Every program priority comes back as itself when the app sends its value back unchanged.
    for (int program = -3; program <= 3; ++program) {
        // There are seven program priorities but only six app values, so at least two of them
        // share one on the phone. The second argument is the priority the event has now; it lets
        // an echoed value be recognised as unchanged and give back the original instead of its
        // neighbour.
        const int echoed = AnSPriorityFromApp(AnSPriorityToApp(AnSPriorityFromProgram(program)));
        EXPECT_EQ(AnSProgramPriorityFromPhone(echoed, program), program) << program;
    }
    // A real change on the phone still comes through, also onto the program's 1.
    EXPECT_EQ(AnSProgramPriorityFromPhone(AnSPriorityFromApp(4), 1), 3);
    // App value 4 is 2 in the record and becomes the program's 3; app value 5 is 3 in the record
    // and becomes the program's -3.
    EXPECT_EQ(AnSProgramPriorityFromPhone(AnSPriorityFromApp(5), 0), -3);
}

TEST(AndroidRecordsTest, EventsWriteAndReadBack)
{
    qrvltest::ScopedZone zone("Europe/Berlin");
    struct TCase
    {
        const char *Name;
        bool AllDay;
        TDateTime Starts, Ends;
        // What the app sees.
        const char *WireStarts, *WireEnds;
        quint8 RecType;
        quint8 RecRange;
    };
    // Timed events go out in UTC, so 10:30 in July becomes 08:30 and 09:00 in January becomes
    // 08:00. All-day events keep their dates unconverted, but the program's end is the day after
    // the last one while the app's is the last day itself: 1 to 4 March is written as 1 to 3
    // March, and a one-day event has the same start and end.
    const TCase cases[] = {
        {"timed in summer", false, EncodeDate(2026, 7, 1) + EncodeTime(10, 30),
         EncodeDate(2026, 7, 1) + EncodeTime(11, 0), "2026-07-01 08:30:00", "2026-07-01 09:00:00",
         TAnSQRVLEvent::NoRule, 2},
        {"all-day three days", true, EncodeDate(2026, 3, 1), EncodeDate(2026, 3, 4), "2026-03-01 00:00:00",
         "2026-03-03 00:00:00", TAnSQRVLEvent::NoRule, 2},
        {"weekly ten times", false, EncodeDate(2026, 1, 5) + EncodeTime(9, 0),
         EncodeDate(2026, 1, 5) + EncodeTime(10, 0), "2026-01-05 08:00:00", "2026-01-05 09:00:00", 1, 0},
        {"monthly until", true, EncodeDate(2026, 2, 10), EncodeDate(2026, 2, 11), "2026-02-10 00:00:00",
         "2026-02-10 00:00:00", 2, 1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TAnSQRVLEvent event(nullptr, nullptr);
        // Too large for 32 bits, so an id cut short anywhere on the way would not come back equal.
        event.ID = 9000000001;
        event.Index = 3;
        event.Title = QStringLiteral("Zoë <&> plan");
        event.Location = QStringLiteral("Room 1");
        event.Notes = QStringLiteral("line one\nline two");
        event.AllDay = c.AllDay;
        event.Starts = c.Starts;
        event.Ends = c.Ends;
        event.CategoryID = 5;
        event.Priority = -2;
        event.Completion = 40;
        event.Exclusive = true;
        event.Tags = QStringLiteral("work,home");
        event.AttachmentIDs = QStringList{"11", "12"};
        event.Reminders.push_back(std::make_unique<TAnSQRVLReminder>(c.Starts - EncodeTime(0, 15)));
        // Subtracting 1 from a TDateTime goes back one day. This reminder is earlier than the
        // first one, and the order of the list is expected to survive the round trip as it is.
        event.Reminders.push_back(std::make_unique<TAnSQRVLReminder>(c.Starts - 1));
        event.RecType = c.RecType;
        event.RecRange = c.RecRange;
        // The rule's details are filled in for each case, also for events without a rule. Only
        // RecType and RecRange may decide what is written.
        event.RecNumber = 2;
        event.RecWeekMask = 5;
        event.RecOccurrences = 10;
        event.RecEndDate = EncodeDate(2026, 12, 31);
        if (c.RecType != TAnSQRVLEvent::NoRule)
            event.idParent = event.ID;

        const QByteArray xml = elementText(event, 0, 12);
        const QJsonArray seen = readByPython(xml);
        ASSERT_FALSE(seen.isEmpty()) << xml.toStdString();
        EXPECT_EQ(pythonValue(seen, "<root>"), "qrvlEvent");
        EXPECT_EQ(pythonValue(seen, "subject"), QString::fromUtf8("Zoë <&> plan"));
        EXPECT_EQ(pythonValue(seen, "starts"), c.WireStarts);
        EXPECT_EQ(pythonValue(seen, "ends"), c.WireEnds);
        EXPECT_EQ(pythonValue(seen, "allDay"), c.AllDay ? "1" : "<missing>");
        // The record's -2 is the app's 3, as in the priority table above.
        EXPECT_EQ(pythonValue(seen, "priority"), "3");
        EXPECT_EQ(pythonValue(seen, "categoryId"), "5");
        EXPECT_EQ(pythonValue(seen, "attachmentIDs"), "11,12");
        EXPECT_EQ(pythonValue(seen, "tags"), "work,home");
        // Range 0 ends a series by count and writes only the number, here 10 for the weekly case;
        // range 1 ends it by date and writes only the end date, here for the monthly case. The
        // value 255 is the same case as NoRule, where neither appears.
        EXPECT_EQ(pythonValue(seen, "recurrence/recOcurrences"),
                  c.RecType != 255 && c.RecRange == 0 ? "10" : "<missing>");
        EXPECT_EQ(pythonValue(seen, "recurrence/recEndDate"),
                  c.RecType != 255 && c.RecRange == 1 ? "2026-12-31" : "<missing>");
        if (c.RecType != TAnSQRVLEvent::NoRule) {
            EXPECT_EQ(pythonValue(seen, "recurrence/recStartDate"),
                      QString::fromLatin1(c.WireStarts).left(10));
            // The test never set this date. Writing the element derives it from Starts and leaves
            // it in the record, so a written series head differs from what it was before.
            EXPECT_EQ(event.RecStartDate, std::floor(c.Starts)) << "the written start date stays";
        } else {
            EXPECT_FALSE(pythonNames(seen).contains("recurrence"));
        }
        // Reminders are repeated elements directly under the root, one for each time, and not a
        // nested list.
        EXPECT_EQ(pythonNames(seen).count("reminderTime"), 2);

        TAnSQRVLEvent back(nullptr, nullptr);
        // Set beforehand to see what reading does with it. An event keeps its flag, whereas a
        // category loses it, as the category test below shows.
        back.Changed = true;
        back.SetXML(xml);
        EXPECT_EQ(back.ID, event.ID);
        EXPECT_EQ(back.Index, 3);
        EXPECT_EQ(back.Title, event.Title);
        EXPECT_EQ(back.Location, event.Location);
        // Line breaks do not come back as they went in: a single line feed is read as carriage
        // return and line feed.
        EXPECT_EQ(back.Notes, QStringLiteral("line one\r\nline two"));
        EXPECT_EQ(back.AllDay, c.AllDay);
        EXPECT_NEAR(back.Starts, c.Starts, 1e-6);
        EXPECT_NEAR(back.Ends, c.Ends, 1e-6);
        EXPECT_EQ(back.CategoryID, 5);
        EXPECT_EQ(back.Priority, -2);
        EXPECT_EQ(back.Completion, 40);
        EXPECT_TRUE(back.Exclusive);
        EXPECT_EQ(back.Tags, event.Tags);
        EXPECT_EQ(back.AttachmentIDs, event.AttachmentIDs);
        ASSERT_EQ(back.Reminders.size(), 2u);
        EXPECT_NEAR(back.Reminders[0]->Time, event.Reminders[0]->Time, 1e-6);
        EXPECT_NEAR(back.Reminders[1]->Time, event.Reminders[1]->Time, 1e-6);
        EXPECT_EQ(back.RecType, c.RecType);
        // Without a rule no recurrence element is written, so reading finds nothing to take over
        // and leaves the default range of 2 and a parent of 0.
        EXPECT_EQ(back.RecRange, c.RecType == 255 ? 2 : c.RecRange);
        EXPECT_EQ(back.idParent, c.RecType == 255 ? 0 : event.ID);
        EXPECT_TRUE(back.OnPhone);
        EXPECT_TRUE(back.Changed) << "reading keeps the desktop's change state";
    }
}

TEST(AndroidRecordsTest, CategoriesWriteAndReadBack)
{
    TAnSQRVLCategory category(nullptr, nullptr);
    category.ID = 5;
    category.Index = 2;
    // XML 1.0 does not allow the character 0x01, and one left in the text would make a reader
    // refuse the whole document. The escape ends before the "r", which is not a hexadecimal digit.
    category.Title = QStringLiteral("Bü\x01ro");
    category.Color = 0x00336699;
    const QByteArray xml = elementText(category, 1, 8);
    const QJsonArray seen = readByPython(xml);
    EXPECT_EQ(pythonNames(seen),
              (QStringList{"<root>", "operation", "opNum", "id", "index", "text", "color"}));
    EXPECT_EQ(pythonValue(seen, "text"), QString::fromUtf8("Bü ro")) << "control characters become blanks";
    // The lowest byte of the colour comes first: 0x99 is 153, 0x66 is 102 and 0x33 is 51.
    EXPECT_EQ(pythonValue(seen, "color"), "153:102:51");
    TAnSQRVLCategory back(nullptr, nullptr);
    // Unlike an event, a category that is read gives up its changed flag, so the value set here
    // must be gone after SetXML().
    back.Changed = true;
    back.SetXML(xml);
    EXPECT_EQ(back.ID, 5);
    EXPECT_EQ(back.Index, 2);
    EXPECT_EQ(back.Title, QString::fromUtf8("Bü ro"));
    EXPECT_EQ(back.Color, 0x00336699u);
    EXPECT_FALSE(back.Changed);
}

TEST(AndroidRecordsTest, ADesktopCategoryDeletedBeforeItWasSentLeavesItsEvents)
{
    // The store keeps working with the server it is given, so the server is declared first and
    // thereby destroyed last.
    TAndroidServerExt server;
    TAnSQRVLEventStore store(server);
    TAnSQRVLCategory *category = store.AddCategory();
    category->ID = 0;
    TAnSQRVLEvent *event = store.AddEvent();
    event->CategoryID = 0;
    TAnSQRVLEvent *other = store.AddEvent();
    other->CategoryID = 3;
    // The store numbers its events in the order they are added, starting at 0.
    EXPECT_EQ(event->Index, 0);
    EXPECT_EQ(other->Index, 1);
    // The category was never on the phone, so there is no deletion to send and it leaves the store
    // at once. Events that pointed at it get -1 while those of other categories stay untouched;
    // the category pointer is not used after this.
    category->Delete(false);
    EXPECT_EQ(store.QRVLCategoryCount(), 0);
    EXPECT_EQ(event->CategoryID, -1);
    EXPECT_EQ(other->CategoryID, 3);
}

TEST(AndroidRecordsTest, FindsByIdTakeTheFirstRecordOfAnId)
{
    TAndroidServerExt server;
    TAnSQRVLEventStore store(server);
    TAnSQRVLEvent *first = store.AddEvent();
    TAnSQRVLEvent *second = store.AddEvent();
    TAnSQRVLEvent *third = store.AddEvent();
    first->ID = 10;
    second->ID = 10;
    third->ID = 11;
    // The ids were written straight into the records after they had been added, so the lookup has
    // to be rebuilt before it can find them.
    store.Reindex();
    EXPECT_EQ(store.FindQRVLEvent(10), first);
    EXPECT_EQ(store.FindQRVLEvent(11), third);
    store.RemoveEvent(first);
    // With the first holder of id 10 gone, the lookup must move on to the next record of the same
    // id instead of reporting it as missing.
    EXPECT_EQ(store.FindQRVLEvent(10), second);
    EXPECT_EQ(store.FindQRVLEvent(12), nullptr);
    // An element whose id is already known renews that record in its place: the count stays at two
    // and position 0 holds the new title. The record is fetched again through the store and not
    // through the older pointer.
    store.ReadEvent("<qrvlEvent><id>10</id><subject>renewed</subject></qrvlEvent>");
    ASSERT_EQ(store.QRVLEventCount(), 2);
    EXPECT_EQ(store.GetQRVLEvents(0)->Title, "renewed");
    EXPECT_EQ(store.FindQRVLEvent(10), store.GetQRVLEvents(0));
}

// The test app with categories and events in its store.
struct TEventApp : androidtest::TFakeApp
{
    TAnSQRVLEventStore Records{Rig.App};
    // Counts the answers with events over the whole life of the app, so a test that waits twice
    // passes 1 and then 2 to Answered(). The name hides the function of the base class, which is
    // why Requests() has to spell out TFakeApp.
    int Received = 0;

    explicit TEventApp(const QJsonObject &Content)
    {
        // The records and the counter are in place before the app is launched, so no answer can
        // arrive unhandled or uncounted.
        Records.Install();
        CountReceived(TAndroidServerExt::kiQRVLEvents, Received);
        Launch(Content);
    }
    bool Answered(int Count) { return Reached(Received, Count); }
    // Messages of type 18 are the desktop's requests for events; its changes travel as type 19,
    // which the sending tests below filter for.
    QList<QJsonObject> Requests() { return TFakeApp::Received(18); }
};

// The times are UTC, as the app sends them: 08:00 on this day in May is 10:00 in Berlin. Tests
// insert further fields or replace these to get the variant they need.
QJsonObject event(qint64 Id, const QString &Subject)
{
    return QJsonObject{{"id", QString::number(Id)},
                       {"subject", Subject},
                       {"starts", "2026-05-04 08:00:00"},
                       {"ends", "2026-05-04 09:30:00"},
                       {"lastModified", "2026-05-01 12:00:00"}};
}

TEST(AndroidRecordsTest, ThePageOfTheAppIsReadAndBrokenRecordsAreDropped)
{
    qrvltest::ScopedZone zone("Europe/Berlin");
    QJsonObject series = event(20, QStringLiteral("Stand-up"));
    // A head names itself as parent and has repeating 1; the moved occurrence below names the
    // head's id 20 and has repeating 2, with no recurrence of its own.
    series.insert("idParent", "20");
    series.insert("repeating", "1");
    series.insert("recurrence", QJsonObject{{"recType", "1"},
                                            {"recStartDate", "2026-05-04"},
                                            {"recNumber", "1"},
                                            {"recWeekMask", "62"},
                                            {"recRange", "0"},
                                            {"recOcurrences", "30"}});
    series.insert("reminderTime", QJsonArray{"2026-05-04 07:50:00", "2026-05-04 07:00:00"});
    QJsonObject moved = event(21, QStringLiteral("Stand-up"));
    moved.insert("idParent", "20");
    moved.insert("repeating", "2");
    QJsonObject allDay = event(22, QStringLiteral("Holiday"));
    allDay.insert("allDay", "1");
    allDay.insert("starts", "2026-08-01 00:00:00");
    allDay.insert("ends", "2026-08-03 00:00:00");
    allDay.insert("categoryId", "5");
    allDay.insert("priority", "9");
    QJsonObject badDate = event(23, QStringLiteral("Broken"));
    badDate.insert("starts", "2026-13-45 99:00:00");
    const QJsonObject noId{{"subject", "No id"}, {"starts", "2026-05-04 08:00:00"}};
    const QJsonObject wordId{{"id", "seven"}, {"subject", "Word id"}};
    // The broken records stand between good ones, so dropping one must not end the reading of the
    // page. Of six events the impossible date, the missing id and the id that is a word go, which
    // leaves three; of two categories the one without an id goes.
    const QJsonObject content{
        {"categories",
         QJsonArray{QJsonObject{{"id", "5"}, {"text", "Urlaub"}, {"color", "10:20:30"}, {"index", "1"}},
                    QJsonObject{{"text", "No id"}}}},
        {"events", QJsonArray{series, badDate, moved, noId, allDay, wordId}}};
    TEventApp run(content);
    ASSERT_TRUE(run.Connect()) << run.App->Errors().toStdString();
    run.Rig.App.RequestAllQRVLEvents();
    ASSERT_TRUE(run.Answered(1));

    ASSERT_EQ(run.Records.QRVLCategoryCount(), 1);
    EXPECT_EQ(run.Records.GetQRVLCategories(0)->Title, "Urlaub");
    // The three numbers fill the colour from the lowest byte upwards, so 10:20:30 is 0x001E140A.
    EXPECT_EQ(run.Records.GetQRVLCategories(0)->Color, 10u | 20u << 8 | 30u << 16);
    EXPECT_TRUE(run.Records.GetQRVLCategories(0)->FromList);
    ASSERT_EQ(run.Records.QRVLEventCount(), 3) << "the broken records are dropped, the others kept";
    const TAnSQRVLEvent *head = run.Records.FindQRVLEvent(20);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->RecType, 1);
    EXPECT_EQ(head->RecWeekMask, 62);
    EXPECT_EQ(head->RecOccurrences, 30);
    EXPECT_EQ(head->RecRange, 0);
    EXPECT_NEAR(head->Starts, EncodeDate(2026, 5, 4) + EncodeTime(10, 0), 1e-6) << "UTC read as local time";
    ASSERT_EQ(head->Reminders.size(), 2u);
    EXPECT_NEAR(head->Reminders[1]->Time, EncodeDate(2026, 5, 4) + EncodeTime(9, 0), 1e-6);
    // The change time gets two corrections: 12:00 UTC becomes 14:00 local time, and the server's
    // clock offset is added on top. The event's own times, such as Starts above, are read without
    // that offset.
    EXPECT_NEAR(head->LastChanged, EncodeDate(2026, 5, 1) + EncodeTime(14, 0) + run.Rig.App.ClockOffset,
                1e-6);
    const TAnSQRVLEvent *occurrence = run.Records.FindQRVLEvent(21);
    ASSERT_NE(occurrence, nullptr);
    EXPECT_EQ(occurrence->idParent, 20);
    EXPECT_EQ(occurrence->RecType, TAnSQRVLEvent::NoRule);
    const TAnSQRVLEvent *holiday = run.Records.FindQRVLEvent(22);
    ASSERT_NE(holiday, nullptr);
    EXPECT_TRUE(holiday->AllDay);
    EXPECT_EQ(holiday->Starts, EncodeDate(2026, 8, 1));
    EXPECT_EQ(holiday->Ends, EncodeDate(2026, 8, 4)) << "the program's end is the day after";
    EXPECT_EQ(holiday->CategoryID, 5);
    // The app's 9 lies outside 0 to 5 and falls back to 0; a bad priority, unlike a bad date, does
    // not cost the event.
    EXPECT_EQ(holiday->Priority, 0) << "an app value outside the table";
    EXPECT_EQ(run.Rig.Logged("Event dropped"), 3);
    EXPECT_EQ(run.Rig.Logged("Category dropped"), 1);
}

TEST(AndroidRecordsTest, TheCategoriesOnlyRequestIsAnsweredByOnePage)
{
    TEventApp run(QJsonObject{{"categories", QJsonArray{QJsonObject{{"id", "5"}, {"text", "Work"}},
                                                        QJsonObject{{"id", "6"}, {"text", "Home"}}}},
                              {"events", QJsonArray{event(1, QStringLiteral("Not asked for"))}}});
    ASSERT_TRUE(run.Connect()) << run.App->Errors().toStdString();
    // This record is there to be cleared. If the request left old events alone, the count of 0
    // below would fail even though the answer brings none.
    TAnSQRVLEvent *old = run.Records.AddEvent();
    old->Title = QStringLiteral("from before");
    run.Rig.App.RequestQRVLEvents(QStringLiteral("none"), true);
    ASSERT_TRUE(run.Answered(1));
    EXPECT_EQ(run.Records.QRVLCategoryCount(), 2);
    EXPECT_EQ(run.Records.QRVLEventCount(), 0) << "the request emptied the records, the answer has no events";
    const QList<QJsonObject> requests = run.Requests();
    ASSERT_EQ(requests.size(), 1);
    // The id in the request tells the app what is wanted: 0 asks for the categories alone, while
    // the request for all events carries 2, as the next test shows.
    EXPECT_EQ(requests[0].value("id").toInt(), 0);
}

TEST(AndroidRecordsTest, RequestsByIdsGoOutAPageAtATime)
{
    QJsonArray events;
    QStringList ids;
    // The ids run from 1001 to 1120, and their order is kept in the list, so the last id of the
    // last page can be predicted.
    for (int i = 1; i <= 120; ++i) {
        events.append(event(1000 + i, QStringLiteral("Event %1").arg(i)));
        ids << QString::number(1000 + i);
    }
    TEventApp run(QJsonObject{{"events", events}});
    ASSERT_TRUE(run.Connect()) << run.App->Errors().toStdString();
    run.Rig.App.RequestAllQRVLEvents();
    ASSERT_TRUE(run.Answered(1));
    ASSERT_EQ(run.Records.QRVLEventCount(), 120);
    TAnSQRVLEvent *changed = run.Records.FindQRVLEvent(1007);
    ASSERT_NE(changed, nullptr);
    // A local edit that is not sent. The answer by ids will overwrite the title, but the changed
    // flag has to outlive it.
    changed->Title = QStringLiteral("edited here");
    changed->Change(true);

    run.Rig.App.RequestQRVLEvents(ids.join(u','), false);
    ASSERT_TRUE(run.Answered(2));
    QList<QJsonObject> requests;
    // The first request asked for everything, and the 120 ids make three more of 50, 50 and 20,
    // which gives four. The lambda assigns to the outer list, so the checks below look at what the
    // last poll found. The answer count alone does not tell that all the requests have been
    // recorded.
    ASSERT_TRUE(run.Rig.ServeUntil([&] { return (requests = run.Requests()).size() >= 4; }));
    ASSERT_EQ(requests.size(), 4);
    EXPECT_EQ(requests[0].value("id").toInt(), 2);
    const int sizes[3] = {50, 50, 20};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(requests[i + 1].value("ids").toArray().size(), sizes[i]) << i;
    EXPECT_EQ(requests[3].value("ids").toArray().last().toString(), "1120");
    EXPECT_EQ(run.Records.QRVLEventCount(), 120) << "an answer by ids renews the records in place";
    TAnSQRVLEvent *renewed = run.Records.FindQRVLEvent(1007);
    ASSERT_NE(renewed, nullptr);
    EXPECT_EQ(renewed->Title, "Event 7");
    EXPECT_TRUE(renewed->Changed) << "the desktop's change flag stays";
    EXPECT_FALSE(renewed->FromList);
}

TEST(AndroidRecordsTest, TheDesktopsChangesGoOutCategoriesFirstAPageAtATime)
{
    struct TCase
    {
        const char *Name;
        int Categories;
        int Events;
        std::vector<int> Pages;
    };
    // A page holds at most 50 operations and never mixes kinds. Three categories therefore fill a
    // page by themselves, and 60 events follow as 50 and 10 instead of filling up the first page.
    const TCase cases[] = {
        {"events only", 0, 120, {50, 50, 20}},
        {"categories before events", 3, 60, {3, 50, 10}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TEventApp run(QJsonObject{});
        ASSERT_TRUE(run.Connect()) << run.App->Errors().toStdString();
        int sent = 0;
        // Counts finished sending cycles: the expected value is 1 however many pages the cycle
        // needs.
        run.Rig.App.Kind(TAndroidServerExt::kiQRVLEvents).OnSent = [&sent](TAndroidServer *) { ++sent; };
        for (int i = 0; i < c.Categories; ++i) {
            TAnSQRVLCategory *category = run.Records.AddCategory();
            category->Title = QStringLiteral("Category %1").arg(i);
            category->Change(true);
        }
        // Made here and deleted before it went out: the app never hears of it.
        TAnSQRVLCategory *never = run.Records.AddCategory();
        never->Change(true);
        never->Delete(true);
        TAnSQRVLEvent *head = nullptr;
        for (int i = 0; i < c.Events; ++i) {
            TAnSQRVLEvent *event = run.Records.AddEvent();
            event->Title = QStringLiteral("Event %1").arg(i);
            event->Starts = EncodeDate(2030, 1, 1) + i;
            event->Ends = event->Starts + EncodeTime(1, 0);
            // Event 0 becomes a daily series by taking its own id as parent, and event 1 joins it.
            // Event 1 is given no repeating value here; the 1 expected on the wire has to be
            // worked out from its head having a rule.
            if (i == 0) {
                head = event;
                event->RecType = rtDaily;
                event->idParent = event->ID;
            } else if (i == 1) {
                event->idParent = head->ID;
            }
            event->Change(true);
        }
        // The call returns only when the cycle is through, confirmations included, so the checks
        // can follow without a wait. Both totals count events alone; categories are not part of
        // them.
        run.Records.SendQRVLEvents(true);
        EXPECT_EQ(sent, 1);
        EXPECT_EQ(run.Records.QRVLEventsTotal, c.Events);
        EXPECT_EQ(run.Records.QRVLEventsDone, c.Events);
        QFile file(run.Store);
        // The app writes what it has received to its store file on this command, so the file may
        // be opened only after the reply.
        ASSERT_TRUE(run.App->Command("dump", "dumped", 10000));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        std::vector<int> pages;
        QStringList firstOps;
        for (const QJsonValue &entry :
             QJsonDocument::fromJson(file.readAll()).object().value("received").toArray()) {
            if (entry.toObject().value("type").toInt() != 19)
                continue;
            const QJsonArray ops = entry.toObject().value("ops").toArray();
            pages.push_back(int(ops.size()));
            for (const QJsonValue &op : ops) {
                const QJsonObject fields = op.toObject().value("fields").toObject();
                EXPECT_EQ(op.toObject().value("operation").toInt(), 0);
                if (fields.value("subject").toString() == "Event 1")
                    EXPECT_EQ(fields.value("repeating").toString(), "1")
                        << "an occurrence of a head with a rule";
                // Only a category has a "text" field, an event has "subject" instead, so the field
                // tells the kind. The operations of the first page are enough to check the order.
                if (pages.size() == 1)
                    firstOps << (fields.contains("text") ? "category" : "event");
            }
        }
        EXPECT_EQ(pages, c.Pages);
        EXPECT_EQ(firstOps.count("event"), c.Categories ? 0 : int(firstOps.size())) << "a page is one kind";
        // Equal to the number made in the loop, so the category that was deleted before sending
        // has left the store as well.
        EXPECT_EQ(run.Records.QRVLCategoryCount(), c.Categories);
        for (int i = 0; i < run.Records.QRVLEventCount(); ++i) {
            EXPECT_TRUE(run.Records.GetQRVLEvents(i)->OnPhone) << i;
            EXPECT_FALSE(run.Records.GetQRVLEvents(i)->Changed) << i;
        }
    }
}

TEST(AndroidRecordsTest, TheAppsAnswersSettleTheRecords)
{
    struct TCase
    {
        const char *Name;
        QByteArray Switches;
        bool Stop;
        // Events still flagged changed after the cycle, and the pages the app got.
        int StillChanged;
        int Pages;
    };
    // The deleted category makes the first page and the three events the second. With
    // "error-first" the app refuses the first operation of each page, so the category stays and
    // one event remains changed. When the connection goes in the middle of the first page nothing
    // is settled, and all three events remain changed. A stop comes after the category page but
    // before the events, so the deletion is settled and the events wait.
    const TCase cases[] = {
        {"all confirmed", "", false, 0, 2},
        {"an error keeps the record out of the cycle", "error-first", false, 1, 2},
        {"gone in the middle of the page", "close-mid-page", false, 3, 1},
        {"stopped before the page", "", true, 3, 1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TEventApp run(QJsonObject{});
        ASSERT_TRUE(run.Connect(c.Switches)) << run.App->Errors().toStdString();
        // On the phone already: the deletion goes out, and its events lose it when it is confirmed.
        TAnSQRVLCategory *gone = run.Records.AddCategory();
        // Set by hand, because only a category the phone already has is kept after Delete(true)
        // until its deletion is confirmed. One that was never sent would simply disappear.
        gone->OnPhone = true;
        gone->Delete(true);
        for (int i = 0; i < 3; ++i) {
            TAnSQRVLEvent *event = run.Records.AddEvent();
            event->CategoryID = gone->ID;
            event->Starts = EncodeDate(2030, 1, 1);
            event->Ends = EncodeDate(2030, 1, 2);
            event->Change(true);
        }
        // The third parameter is an out value: setting it to true ends the cycle before the page
        // of events goes out.
        run.Records.OnQRVLEventsSendProgress = [&c](int, int, bool &Stop) { Stop = c.Stop; };
        run.Records.SendQRVLEvents(true);
        int changed = 0;
        for (int i = 0; i < run.Records.QRVLEventCount(); ++i)
            changed += run.Records.GetQRVLEvents(i)->Changed ? 1 : 0;
        EXPECT_EQ(changed, c.StillChanged);
        const bool categorySettled = c.Switches.isEmpty();
        EXPECT_EQ(run.Records.QRVLCategoryCount(), categorySettled ? 0 : 1);
        // A confirmed deletion sets the events' category to -1. Without a confirmation they must
        // keep the id they had, so the third event still matches the first.
        EXPECT_EQ(run.Records.GetQRVLEvents(2)->CategoryID,
                  categorySettled ? -1 : run.Records.GetQRVLEvents(0)->CategoryID);
        if (c.Switches == "error-first") {
            EXPECT_EQ(run.Records.GetQRVLEvents(0)->ReplyCode, 7);
            // The next cycle tries it again.
            run.Records.SendQRVLEvents(true);
            EXPECT_EQ(run.Records.GetQRVLEvents(0)->ReplyCode, 7) << "the app refuses it again";
        }
        QList<QJsonObject> pages;
        // After "close-mid-page" the app is gone and cannot answer the dump command, so its pages
        // are not looked at in that case.
        if (c.Switches != "close-mid-page") {
            QFile file(run.Store);
            ASSERT_TRUE(run.App->Command("dump", "dumped", 10000));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            for (const QJsonValue &entry :
                 QJsonDocument::fromJson(file.readAll()).object().value("received").toArray())
                if (entry.toObject().value("type").toInt() == 19)
                    pages << entry.toObject();
            // The refused records went out a second time in the extra cycle, again as one page for
            // the category and one for the event, so "error-first" comes to 2 + 2 = 4 pages.
            EXPECT_EQ(int(pages.size()), c.Stop ? 1 : c.Pages + (c.Switches == "error-first" ? 2 : 0));
        }
    }
}

// Name and text of each child, sorted, without the change time (which the desktop never sends).
QStringList sortedChildren(const QJsonArray &Pairs)
{
    // Sorting makes the comparison independent of the order of the elements, while repeated ones
    // such as reminders still have to match in number. The pair with the root's tag stays in, so a
    // different root would be noticed too.
    QStringList out;
    for (const QJsonValue &pair : Pairs)
        if (pair.toArray().at(0).toString() != QLatin1String("lastModified"))
            out << pair.toArray().at(0).toString() + QLatin1Char('=') + pair.toArray().at(1).toString();
    out.sort();
    return out;
}

TEST(AndroidRecordsTest, TheAppsElementsGoBackAsTheyCame)
{
    qrvltest::ScopedZone zone("Europe/Berlin");
    struct TCase
    {
        const char *File;
        qint64 ID;
        QString Title;
    };
    const TCase cases[] = {
        {"category.xml", 5, QStringLiteral("Urlaub & Reisen")},
        {"event_timed.xml", 9000000000001, QStringLiteral("Zahnarzt")},
        {"event_allday.xml", 77, QStringLiteral("Ferien")},
        {"event_series.xml", 500, QStringLiteral("Stand-up")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.File);
        const QByteArray text = androidFixture(QString::fromLatin1(c.File));
        ASSERT_FALSE(text.isEmpty());
        std::unique_ptr<TAnSQRVLBaseItem> record;
        // The kind is chosen by the very first characters, so a category fixture has to begin with
        // its element, without an XML declaration or blank before it; anything else is read as an
        // event.
        if (text.startsWith("<category>"))
            record = std::make_unique<TAnSQRVLCategory>(nullptr, nullptr);
        else
            record = std::make_unique<TAnSQRVLEvent>(nullptr, nullptr);
        record->SetXML(text);
        EXPECT_EQ(record->ID, c.ID);
        EXPECT_EQ(record->Title, c.Title);
        // The two sides must differ, which means LastChanged is 0 exactly when the element has no
        // lastModified.
        EXPECT_NE(record->LastChanged == 0, text.contains("lastModified"));
        const QJsonArray original = readByPython(text);
        ASSERT_FALSE(original.isEmpty());
        // Written without operation and opNum, which the app's elements do not have either.
        // Joining the pairs with line breaks gives one text per side, so a failure shows the
        // elements that differ.
        EXPECT_EQ(sortedChildren(readByPython(elementText(*record))).join(u'\n').toStdString(),
                  sortedChildren(original).join(u'\n').toStdString());
    }
}

} // namespace
