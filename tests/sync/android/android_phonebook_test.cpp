// The phone's own address-book and calendar records: their elements both ways (read back by
// Python's XML reader), the app's pages 1 and 5 and the desktop's lists 3 and 7 against the test
// app (tests/servers/fake_android.py and fake_android_phonebook.py) over 127.0.0.1.

#include "sync/android/android_phonebook.h"
#include "sync/android/android_server_ext.h"

#include "app/core/datetime_zone.h"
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
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

namespace android_phonebook_records {

using androidtest::androidFixture;
using androidtest::seenPaths;
using androidtest::seenValue;
using androidtest::xmlSeenByPython;
using qrvl::EncodeDate;
using qrvl::EncodeTime;

// Calls whose text is read back with SetXML leave both numbers at -1. Calls that check an outgoing
// element pass an operation and a number, which then appear as its operation and opNum children.
QByteArray elementText(TAnSPhoneRecord &Record, int Operation = -1, qint64 OpNum = -1)
{
    return androidtest::recordText(Record, Operation, OpNum);
}

// Both labels hold angle brackets, so writing one as a type also puts the XML escaping to work.
const QString Home = QStringLiteral("_$!<Home>!$_");
const QString Mobile = QStringLiteral("_$!<Mobile>!$_");

// Fills one contact with values that need special handling, then looks at the element three ways:
// as Python's reader sees it, as raw text, and as a second contact reads it. The raw text is
// needed because an XML reader turns CR LF into LF and so hides which line ends were written.
TEST(AndroidPhoneRecordsTest, AContactIsWrittenAsTheAppReadsIt)
{
    TAndroidServer server;
    TAnSPhoneBook store(server);
    // One group has an id and the other keeps 0, as a group does until the phone has confirmed it.
    // Both are put on the contact below to show what each becomes in the element.
    TAnSContGroup *friends = store.AddContGroup();
    friends->ID = 12;
    TAnSContGroup *fresh = store.AddContGroup();

    TAnSContact *contact = store.AddContact();
    contact->ID = 31;
    contact->ContactId = 77;
    // A field of nothing but blanks counts as empty, so the paths expected below hold no
    // firstName.
    contact->FirstName = QStringLiteral("   ");
    // The hex escape ends at the blank after it, so the text holds a control character followed by
    // a blank. With the control character written as a blank, two blanks stand between the words
    // in the element.
    contact->LastName = QStringLiteral("  Lee\x01 ann\nnext");
    contact->Nickname = QStringLiteral("Zo <&>");
    // A lone CR is a line end too and has to come out as CR LF in the raw text.
    contact->Note = QStringLiteral("a\rb");
    // The version and the account are the phone's own values. They are set here so that their
    // absence from the element means something.
    contact->ContactVersion = 4;
    contact->AccountName = QStringLiteral("me@example.org");
    contact->Thumbnail = QByteArray("\x89PNG\r\n\x1a\n", 8);
    // Three addresses cover the choice between the parts and the formatted text. Formatted text
    // alone is written as it stands, with a street present the formatted text is left out, and a
    // blank address still goes as an element with its type. Dropping the blank one would change
    // the count of three expected after reading back.
    TAnSAddress *formattedOnly = contact->AddAddress();
    formattedOnly->Type = Home;
    formattedOnly->Formatted = QStringLiteral("Somewhere 5\r\nOslo");
    TAnSAddress *both = contact->AddAddress();
    both->Type = QStringLiteral("Cabin");
    both->Streets = QStringLiteral("Main St 1");
    both->Formatted = QStringLiteral("Main St 1, Oslo");
    TAnSAddress *blank = contact->AddAddress();
    blank->Formatted = QStringLiteral("  ");
    TAnSPhone *phone = contact->AddPhone();
    phone->Type = Mobile;
    TAnSIM *im = contact->AddIM();
    im->Service = QStringLiteral("Skype");
    im->Username = QStringLiteral("zoe");
    // Four calls leave two groups: the second add of the same group and the null pointer are both
    // ignored, so the element has one groupID for each of the two.
    contact->AddGroup(friends);
    contact->AddGroup(fresh);
    contact->AddGroup(friends);
    contact->AddGroup(nullptr);

    // Operation 1 and number 40 come first in the element, ahead of the record's own fields.
    const QStringList seen = xmlSeenByPython(elementText(*contact, 1, 40));
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seenPaths(seen), (QStringList{"<root>",
                                            "operation",
                                            "opNum",
                                            "id",
                                            "contactId",
                                            "thumbnail",
                                            "lastName",
                                            "nickname",
                                            "note",
                                            "addresses",
                                            "addresses/address",
                                            "addresses/address/type",
                                            "addresses/address/formatted",
                                            "addresses/address",
                                            "addresses/address/type",
                                            "addresses/address/streets",
                                            "addresses/address",
                                            "addresses/address/type",
                                            "phones",
                                            "phones/phone",
                                            "phones/phone/type",
                                            "phones/phone/number",
                                            "IMs",
                                            "IMs/IM",
                                            "IMs/IM/type",
                                            "IMs/IM/service",
                                            "IMs/IM/username",
                                            "groupID",
                                            "groupID"}))
        << "blank-only fields, empty lists, the version and the account stay out";
    EXPECT_EQ(seenValue(seen, "<root>"), "contact");
    EXPECT_EQ(seenValue(seen, "thumbnail"),
              QString::fromLatin1(QByteArray("\x89PNG\r\n\x1a\n", 8).toBase64()));
    EXPECT_EQ(seenValue(seen, "nickname"), "Zo <&>");
    EXPECT_EQ(seen.filter(QRegularExpression("^groupID=")), (QStringList{"groupID=12", "groupID=0"}))
        << "a group the phone has not confirmed yet goes as 0";
    // The CR LF of the formatted address arrives as a single LF, because XML readers normalise
    // line ends.
    EXPECT_EQ(seenValue(seen, "addresses/address/formatted"), "Somewhere 5\nOslo");

    // The leading blanks stay; a control character becomes a blank; lines end in CR LF.
    const QString raw = QString::fromUtf8(elementText(*contact));
    EXPECT_TRUE(raw.contains(QStringLiteral("<lastName>  Lee  ann\r\nnext</lastName>"))) << raw.toStdString();
    EXPECT_TRUE(raw.contains(QStringLiteral("<note>a\r\nb</note>"))) << raw.toStdString();

    // The second contact belongs to the same store, since groupID is looked up there. Reading id
    // 12 therefore has to give the very same group object.
    TAnSContact back(&store);
    // Set before reading, as a fresh record with the flag off could not show whether SetXML leaves
    // it alone.
    back.Changed = true;
    ASSERT_TRUE(back.SetXML(elementText(*contact)));
    EXPECT_EQ(back.ID, 31);
    EXPECT_EQ(back.ContactId, 77);
    EXPECT_EQ(back.LastName, QStringLiteral("  Lee  ann\nnext")) << "an XML reader folds the line ends";
    EXPECT_EQ(back.Thumbnail, contact->Thumbnail);
    ASSERT_EQ(back.AddressCount(), 3);
    // The element's line end reached the reader as LF, and address text gets its CR LF back on
    // reading. The last name above keeps the plain LF.
    EXPECT_EQ(back.GetAddress(0)->Formatted, QStringLiteral("Somewhere 5\r\nOslo"));
    EXPECT_EQ(back.GetAddress(1)->Streets, "Main St 1");
    EXPECT_EQ(back.GetAddress(1)->Formatted, "");
    EXPECT_EQ(back.GetIM(0)->Username, "zoe");
    // The store does hold a group whose id is 0, but a groupID of 0 must not match it. Otherwise a
    // contact would join whichever unconfirmed group came first.
    EXPECT_EQ(back.GroupCount(), 1) << "the group without an id is not found";
    EXPECT_EQ(back.GetGroup(0), friends);
    EXPECT_TRUE(back.Changed) << "reading keeps the desktop's change state";
}

// Feeds hand-written elements to each kind of record: odd nesting, missing or unusable ids,
// numbers that do not fit and dates that do not exist. No app runs here; SetXML's result and the
// fields show what was accepted.
TEST(AndroidPhoneRecordsTest, TheAppsElementsAreRead)
{
    // Berlin is two hours ahead of UTC in July, so a conversion that was left out or done twice
    // shows up in the hours below.
    qrvltest::ScopedZone zone("Europe/Berlin");
    TAndroidServer server;
    TAnSPhoneBook store(server);
    // The group and the calendar must be in the store before any element is read, because
    // references to them are resolved during SetXML.
    TAnSContGroup *group = store.AddContGroup();
    group->ID = 5;
    TAnSCalendar *calendar = store.AddCalendar();
    calendar->ID = QStringLiteral("c1");

    // Sub-records own what stands inside them; "type" goes to the one open.
    TAnSContact contact(&store);
    // The element mixes the cases: a type before and after its value, an empty email, a first name
    // inside an unknown element, and group 5 named twice with the unknown 99 between.
    ASSERT_TRUE(contact.SetXML("<contact><id>8</id><emails><email><type>Boat</type><value>a@b</value></email>"
                               "<email/></emails><wrap><firstName>Ann</firstName></wrap>"
                               "<phones><phone><number>1</number><type>x</type></phone></phones>"
                               "<contactEvents><contactEvent><value>--04-02</value></contactEvent>"
                               "</contactEvents><groupID>5</groupID><groupID>99</groupID><groupID>5</groupID>"
                               "<contactVersion>v2</contactVersion><note>a\nb</note></contact>"));
    EXPECT_EQ(contact.FirstName, "Ann") << "nesting is ignored";
    ASSERT_EQ(contact.EMailCount(), 2);
    EXPECT_EQ(contact.GetEMail(0)->Type, "Boat");
    EXPECT_EQ(contact.GetEMail(0)->Value, "a@b");
    // An empty email element still makes a record, so positions match the element's own list.
    EXPECT_EQ(contact.GetEMail(1)->Value, "");
    EXPECT_EQ(contact.GetPhone(0)->Type, "x");
    EXPECT_EQ(contact.GetEvent(0)->Value, "--04-02");
    EXPECT_EQ(contact.GroupCount(), 1) << "an unknown group is passed over, a repeated one kept once";
    // The text "v2" is no number and reads as 0 without making the contact fail. An unusable id is
    // treated differently, as the cases below show.
    EXPECT_EQ(contact.ContactVersion, 0);
    // A note's bare LF becomes CR LF on reading, the reverse of what the XML reader did to it.
    EXPECT_EQ(contact.Note, QStringLiteral("a\r\nb"));

    struct TIdCase
    {
        const char *Element;
        bool Read;
    };
    // An id has to be a positive number that fits: a missing one, a word, 0, -3 and 99999999999,
    // which is beyond 32 bits, are refused. Blanks around the digits are allowed.
    const TIdCase ids[] = {
        {"<contact><firstName>no id</firstName></contact>", false},
        {"<contact><id>seven</id></contact>", false},
        {"<contact><id>0</id></contact>", false},
        {"<contact><id>-3</id></contact>", false},
        {"<contact><id>99999999999</id></contact>", false},
        {"<contact><id> 12 </id></contact>", true},
    };
    for (const TIdCase &c : ids) {
        SCOPED_TRACE(c.Element);
        TAnSContact record(&store);
        EXPECT_EQ(record.SetXML(c.Element), c.Read);
        TAnSContGroup asGroup(&store);
        QByteArray element(c.Element);
        // The pattern matches the end of both the opening and the closing tag, so the same element
        // becomes a well-formed group and the id rule is checked for both kinds of record.
        element.replace("contact>", "group>");
        EXPECT_EQ(asGroup.SetXML(element), c.Read);
    }

    struct TCalendarCase
    {
        const char *Name;
        QByteArray Element;
        // Red sits in the lowest byte, green in the next and blue in the third.
        quint32 Color;
        bool ReadOnly;
        bool Immutable;
    };
    // A missing permission element means writable, and just an explicit 0 makes the calendar
    // read-only. Colour parts are cut to a byte: a blue of 300 is kept as 300 - 256 = 44.
    const TCalendarCase calendars[] = {
        {"no colour", "<calendar><id>a</id></calendar>", 0, false, false},
        {"colour", "<calendar><id>a</id><color><r>10</r><g>20</g><b>300</b></color></calendar>",
         10u | 20u << 8 | 44u << 16, false, false},
        {"read-only",
         "<calendar><id>a</id><allowsContentModifications>0</allowsContentModifications></calendar>", 0, true,
         false},
        {"writable",
         "<calendar><id>a</id><allowsContentModifications>1</allowsContentModifications>"
         "<immutable>1</immutable></calendar>",
         0, false, true},
    };
    for (const TCalendarCase &c : calendars) {
        SCOPED_TRACE(c.Name);
        TAnSCalendar record(&store);
        // Both flags start on so that the check below proves SetXML clears them. A contact differs
        // here, as it keeps its change state.
        record.Changed = record.Deleted = true;
        ASSERT_TRUE(record.SetXML(c.Element));
        EXPECT_EQ(record.Color, c.Color);
        EXPECT_EQ(record.ReadOnly, c.ReadOnly);
        EXPECT_EQ(record.Immutable, c.Immutable);
        EXPECT_FALSE(record.Changed || record.Deleted) << "the phone's calendar as it is now";
    }
    // The first case above reads as 0 when the element has no colour, so white is the value of a
    // new calendar and not a fallback used in reading.
    EXPECT_EQ(TAnSCalendar(&store).Color, TAnSCalendar::White) << "one made here is white";

    struct TEventCase
    {
        const char *Name;
        QByteArray Element;
        TDateTime Starts;
        quint8 Status;
        quint8 AttendeeStatus;
    };
    // The three cases cover the time rules. A timed event is converted, 8:30 UTC to 10:30 in
    // Berlin; an all-day event keeps its date; a month or day that is no number counts as 1. A
    // status is cut to a byte, so 260 gives 260 - 256 = 4.
    const TEventCase events[] = {
        {"timed, in UTC",
         "<event><id>e</id><starts><year>2026</year><month>7</month><day>1</day><hour>8</hour>"
         "<minute>30</minute></starts><status>1</status><attendee><status>2</status></attendee></event>",
         EncodeDate(2026, 7, 1) + EncodeTime(10, 30), 1, 2},
        {"all-day as it came",
         "<event><id>e</id><allDay>1</allDay><starts><year>2026</year><month>7</month><day>1</day></starts>"
         "<attendee><name>A</name><status>3</status></attendee></event>",
         EncodeDate(2026, 7, 1), 0, 3},
        {"parts that are no numbers",
         "<event><id>e</id><allDay>1</allDay><starts><year>2026</year><month>x</month><day>y</day>"
         "<hour>z</hour></starts><status>260</status></event>",
         EncodeDate(2026, 1, 1), 4, 0},
    };
    for (const TEventCase &c : events) {
        SCOPED_TRACE(c.Name);
        TAnSEvent record(&store);
        ASSERT_TRUE(record.SetXML(c.Element));
        // Times are counted in days, so the tolerance of 1e-6 is just under a tenth of a second.
        EXPECT_NEAR(record.Starts, c.Starts, 1e-6);
        EXPECT_EQ(record.Status, c.Status);
        // The last case has no attendee, and asking for the first one would reach past the list.
        if (record.AttendeeCount() > 0) {
            EXPECT_EQ(record.GetAttendee(0)->Status, c.AttendeeStatus);
        }
    }
    // One event is read twice on purpose: the second element names an unknown calendar, and the
    // pointer set by the first must be cleared instead of staying behind.
    TAnSEvent inCalendar(&store);
    ASSERT_TRUE(inCalendar.SetXML("<event><id>e</id><calendarId>c1</calendarId></event>"));
    EXPECT_EQ(inCalendar.Calendar, calendar);
    ASSERT_TRUE(inCalendar.SetXML("<event><id>e</id><calendarId>nope</calendarId></event>"));
    EXPECT_EQ(inCalendar.Calendar, nullptr);
    // Parts that are numbers but form no real date raise an exception, unlike the non-numbers
    // above. When whole pages are read, such an event is dropped and the rest of the page is kept.
    EXPECT_THROW(inCalendar.SetXML("<event><id>e</id><starts><year>2026</year><month>2</month><day>30</day>"
                                   "</starts></event>"),
                 EConvertError);
    EXPECT_FALSE(TAnSEvent(&store).SetXML("<event><title>no id</title></event>"));
}

// Checks the outgoing direction: what a new calendar leaves out, and which hour goes on the wire
// for events in summer, in winter and lasting all day. Each event is also read back to show that
// the conversion reverses.
TEST(AndroidPhoneRecordsTest, EventsAndCalendarsAreWrittenAsTheAppReadsThem)
{
    qrvltest::ScopedZone zone("Europe/Berlin");
    TAndroidServer server;
    TAnSPhoneBook store(server);
    TAnSCalendar *calendar = store.AddCalendar();
    calendar->Title = QStringLiteral("Mine");
    // The calendar still has no id at this point, and its colour is the white it was made with,
    // which gives 255 for blue.
    const QStringList written = xmlSeenByPython(elementText(*calendar, 0, 3));
    EXPECT_EQ(seenPaths(written), (QStringList{"<root>", "operation", "opNum", "title", "color", "color/r",
                                               "color/g", "color/b"}))
        << "no id before the phone gives one";
    EXPECT_EQ(seenValue(written, "color/b"), "255");
    // The id is set now because the events below name their calendar by it and find it again by it
    // when read back.
    calendar->ID = QStringLiteral("cal-1");

    struct TCase
    {
        const char *Name;
        bool AllDay;
        TDateTime Starts;
        const char *WireHour;
    };
    // Local 10:30 in July is 8:30 UTC and 0:15 in January is 23:15 UTC of the day before, so the
    // winter case also crosses midnight and the year. An all-day start is not converted; shifting
    // it would move the event to the previous day.
    const TCase cases[] = {
        {"timed in summer", false, EncodeDate(2026, 7, 1) + EncodeTime(10, 30, 59), "8"},
        {"timed in winter", false, EncodeDate(2026, 1, 1) + EncodeTime(0, 15), "23"},
        {"all-day", true, EncodeDate(2026, 7, 1), "0"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TAnSEvent event(&store);
        event.Title = QStringLiteral("Plan");
        event.Notes = QStringLiteral(" ");
        event.AllDay = c.AllDay;
        event.Starts = c.Starts;
        event.Ends = c.Starts + EncodeTime(1, 0);
        event.Calendar = calendar;
        event.Status = 2;
        // The organizer is the phone's own value, so it is set here and expected to be missing
        // from the element.
        event.Organizer = QStringLiteral("boss@example.org");
        event.AddAlarm()->Minutes = 15;
        TAnSEAttendee *attendee = event.AddAttendee();
        attendee->Name = QStringLiteral("Ann");
        attendee->Status = 1;
        const QStringList seen = xmlSeenByPython(elementText(event, 0, 4));
        ASSERT_FALSE(seen.isEmpty());
        EXPECT_EQ(seenValue(seen, "starts/hour"), c.WireHour);
        EXPECT_EQ(seenValue(seen, "allDay"), c.AllDay ? "1" : "0");
        EXPECT_EQ(seenValue(seen, "calendarId"), "cal-1");
        EXPECT_EQ(seenValue(seen, "status"), "2");
        EXPECT_EQ(seenValue(seen, "attendee/status"), "1");
        EXPECT_EQ(seenValue(seen, "organizer"), "<missing>");
        EXPECT_EQ(seenValue(seen, "notes"), "<missing>");
        EXPECT_EQ(seenValue(seen, "origId"), "<missing>");
        // SetXML refuses an event without an id, so one is given before the text is written again
        // for reading back.
        event.ID = QStringLiteral("x");
        TAnSEvent back(&store);
        ASSERT_TRUE(back.SetXML(elementText(event)));
        // A day has 1440 minutes, and rounding down to whole minutes turns 10:30:59 into 10:30.
        // The tiny addition keeps a product that lands just below a whole minute from losing that
        // minute.
        EXPECT_NEAR(back.Starts, std::floor(c.Starts * 1440 + 1e-9) / 1440, 1e-6) << "seconds are dropped";
        EXPECT_EQ(back.Calendar, calendar);
    }
}

// Reads each stored element into its record, writes it again and compares the two as Python sees
// them. A field that is lost, added or altered on the way makes the lists differ, apart from those
// named as the phone's own.
TEST(AndroidPhoneRecordsTest, TheAppsElementsGoBackAsTheyCame)
{
    qrvltest::ScopedZone zone("Europe/Berlin");
    TAndroidServer server;
    TAnSPhoneBook store(server);
    // References are looked up in the store while reading, and an unknown id is not kept. Without
    // these two records a groupID or calendarId would vanish from the text written back.
    store.AddContGroup()->ID = 5;
    store.AddCalendar()->ID = QStringLiteral("cal-3");
    struct TCase
    {
        const char *File;
        // What the desktop never writes: the phone's own.
        QStringList ReadOnly;
    };
    const TCase cases[] = {
        {"phone_contact.xml", {"contactVersion", "accountName", "accountType"}},
        {"phone_group.xml", {"systemId", "accountName", "accountType"}},
        {"phone_calendar.xml", {"immutable", "allowsContentModifications", "accountName", "accountType"}},
        {"phone_event_timed.xml", {"organizer", "accountName", "accountType"}},
        {"phone_event_allday.xml", {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.File);
        const QByteArray text = androidFixture(QString::fromLatin1(c.File));
        ASSERT_FALSE(text.isEmpty());
        // Held through the base class so that the single comparison at the end serves all four
        // kinds of record.
        std::unique_ptr<TAnSPhoneRecord> record;
        bool read = false;
        // The root tag decides which kind of record is read. The checks inside each branch cover
        // values that are read but not written again, which the comparison cannot see, along with
        // some converted ones.
        if (text.startsWith("<contact>")) {
            auto contact = std::make_unique<TAnSContact>(&store);
            read = contact->SetXML(text);
            EXPECT_EQ(contact->GetEvent(0)->Value, "--04-02");
            EXPECT_EQ(contact->AccountType, "com.google");
            record = std::move(contact);
        } else if (text.startsWith("<group>")) {
            auto group = std::make_unique<TAnSContGroup>(&store);
            read = group->SetXML(text);
            EXPECT_EQ(group->SystemId, "Contacts");
            record = std::move(group);
        } else if (text.startsWith("<calendar>")) {
            auto calendar = std::make_unique<TAnSCalendar>(&store);
            read = calendar->SetXML(text);
            EXPECT_EQ(calendar->Color, 66u | 133u << 8 | 244u << 16);
            record = std::move(calendar);
        } else {
            auto event = std::make_unique<TAnSEvent>(&store);
            read = event->SetXML(text);
            // The all-day event has none of these values to check and relies on the comparison
            // alone.
            if (!event->AllDay) {
                EXPECT_NEAR(event->Starts, EncodeDate(2026, 3, 9) + EncodeTime(10, 0), 1e-6);
                EXPECT_NEAR(event->OrigTime, EncodeDate(2026, 3, 2) + EncodeTime(10, 0), 1e-6);
                EXPECT_EQ(event->Organizer, "boss@example.org");
                EXPECT_EQ(event->GetAttendee(0)->Status, 3);
                EXPECT_EQ(event->Status, 1);
            }
            record = std::move(event);
        }
        ASSERT_TRUE(read);
        QStringList original = xmlSeenByPython(text);
        ASSERT_FALSE(original.isEmpty());
        // Each entry has the form path=value, and the part before the first equals sign is
        // compared with the whole name. This takes out top-level fields, while a nested field of
        // the same name stays in the comparison.
        original.erase(std::remove_if(original.begin(), original.end(),
                                      [&c](const QString &Entry) {
                                          return c.ReadOnly.contains(Entry.section(u'=', 0, 0));
                                      }),
                       original.end());
        QStringList again = xmlSeenByPython(elementText(*record));
        // Sorting takes the order of the elements out of the comparison, as the desktop may write
        // the fields in another order than the phone.
        original.sort();
        again.sort();
        // Joined into one text each, so a failure prints both elements in full.
        EXPECT_EQ(again.join(u'\n').toStdString(), original.join(u'\n').toStdString());
    }
}

// The test app with the phone's address book and calendar in its store.
struct TPhoneApp : androidtest::TFakeApp
{
    // The rig sits in the base class, so the server exists before this store is tied to it and is
    // destroyed after it. The store can then take its readers out of a server that is still there.
    TAnSPhoneBook Records{Rig.App};
    // These rise when the server reports that a transfer from the phone has arrived. The tests
    // wait on them instead of on a fixed time.
    int ContactsReceived = 0;
    int EventsReceived = 0;

    // The readers and callbacks are in place before the app is launched, so no record can arrive
    // without a reader. PageSize goes to the app as an argument and sets how many records it puts
    // on a page it sends.
    explicit TPhoneApp(const QJsonObject &Content, int PageSize = 50)
    {
        Records.Install();
        Rig.App.OnContactsReceived = [this](TAndroidServer *) { ++ContactsReceived; };
        Rig.App.OnEventsReceived = [this](TAndroidServer *) { ++EventsReceived; };
        // A second of the server's clock for every round of a send's wait: a page the app left
        // unanswered ends the wait at the server's time limit instead of hanging the test.
        Rig.App.OnProcessMessages = [this] {
            Rig.App.Poll(20);
            Rig.Now += 1000;
        };
        Launch(Content, {QString::number(PageSize)});
    }
    // Gives the number of operations on each page of the given list that the app received, in
    // order of arrival: {50, 50, 20} means three pages. An empty result means that no page of that
    // list was sent.
    std::vector<int> PageSizes(int Type)
    {
        std::vector<int> sizes;
        for (const QJsonObject &page : Received(Type))
            sizes.push_back(int(page.value("ops").toArray().size()));
        return sizes;
    }
};

// Makes a list entry with its label. The key differs by list, "value" for emails and "number" for
// phones.
QJsonObject labelled(const char *Type, const char *Key, const QString &Value)
{
    return QJsonObject{{"type", QString::fromLatin1(Type)}, {QString::fromLatin1(Key), Value}};
}

// The two ids have separate jobs: the first identifies the record and must be usable, the second
// is what the store uses to recognise a repeat. They are strings because they become the text of
// XML elements.
QJsonObject phoneContact(int Id, int ContactId, const QString &FirstName)
{
    return QJsonObject{{"fields", QJsonObject{{"id", QString::number(Id)},
                                              {"contactId", QString::number(ContactId)},
                                              {"firstName", FirstName}}}};
}

// The app sends 64 contacts and three groups, a few of them unusable. The good records must
// survive in order, the others leave a line in the log, and none of this counts as an error of the
// connection.
TEST(AndroidPhoneRecordsTest, TheAddressBookPageIsReadAndBrokenRecordsAreDropped)
{
    QJsonObject full = phoneContact(1, 101, QStringLiteral("Zoë"));
    QJsonObject fields = full.value("fields").toObject();
    fields.insert("emails",
                  QJsonObject{{"email", QJsonArray{labelled("_$!<Home>!$_", "value", "z@example.org"),
                                                   labelled("Boat", "value", "z@boat.example")}}});
    fields.insert("phones", QJsonObject{{"phone", QJsonArray{labelled("_$!<Mobile>!$_", "number", "111"),
                                                             labelled("_$!<Mobile>!$_", "number", "222")}}});
    fields.insert(
        "addresses",
        QJsonObject{{"address", QJsonArray{QJsonObject{{"type", "_$!<Home>!$_"}, {"formatted", "Here 1"}}}}});
    fields.insert("groupID", QJsonArray{"7", "8"});
    // QJsonObject hands out copies, so the changed fields have to be put back into the contact.
    full.insert("fields", fields);
    // It has a record id of its own and shares contact id 101, so what drops it is the check for
    // repeats and not the one for ids.
    QJsonObject repeated = phoneContact(2, 101, QStringLiteral("Zoë again"));
    QJsonObject noId{{"fields", QJsonObject{{"contactId", "103"}, {"firstName", "No id"}}}};
    QJsonObject wordId = phoneContact(0, 104, QStringLiteral("Word id"));
    // Replaces the whole fields object, so the id is now a word that reads as no number.
    wordId.insert("fields", QJsonObject{{"id", "seven"}, {"contactId", "104"}});
    QJsonArray contacts{full, repeated, noId, wordId};
    // With the four above this makes 64 contacts, which go as pages of 50 and 14. Kept are the
    // first one and these 60, hence the 61 expected below.
    for (int i = 0; i < 60; ++i)
        contacts.append(phoneContact(200 + i, 300 + i, QStringLiteral("Contact %1").arg(i)));
    const QJsonObject content{
        {"groups",
         QJsonArray{
             QJsonObject{{"fields", QJsonObject{{"id", "7"}, {"name", "Friends"}}}},
             QJsonObject{{"fields", QJsonObject{{"id", "9"}, {"name", "All"}, {"systemId", "Contacts"}}}},
             QJsonObject{{"fields", QJsonObject{{"name", "No id"}}}}}},
        {"contacts", contacts}};
    TPhoneApp run(content);
    ASSERT_TRUE(run.Connect()) << run.App->Errors().toStdString();
    run.Rig.App.RequestPhoneContacts();
    ASSERT_TRUE(run.Rig.ServeUntil([&] { return run.ContactsReceived > 0; }))
        << run.Rig.Lines.join('\n').toStdString();
    EXPECT_TRUE(run.Rig.Errors.isEmpty()) << run.Rig.Errors.join('\n').toStdString();

    ASSERT_EQ(run.Records.ContGroupCount(), 2);
    // The system group is found by its systemId and not by its name. It stands second because the
    // group without an id was never stored.
    EXPECT_EQ(run.Records.FindSystemContactsGroup(), run.Records.GetContGroup(1));
    ASSERT_EQ(run.Records.ContactCount(), 61) << "the repeat and the broken ones are dropped";
    const TAnSContact *first = run.Records.GetContact(0);
    EXPECT_EQ(first->FirstName, QString::fromUtf8("Zoë")) << "the first of a repeated contact id stays";
    ASSERT_EQ(first->EMailCount(), 2);
    EXPECT_EQ(first->GetEMail(1)->Type, "Boat");
    ASSERT_EQ(first->PhoneCount(), 2);
    EXPECT_EQ(first->GetPhone(1)->Number, "222");
    EXPECT_EQ(first->GetAddress(0)->Formatted, "Here 1");
    ASSERT_EQ(first->GroupCount(), 1) << "group 8 is none of the phone's";
    EXPECT_EQ(first->GetGroup(0)->Name, "Friends");
    // The full contact has index 0, so contact number i of the loop has index i + 1 and the last
    // one is at 60.
    EXPECT_EQ(run.Records.GetContact(60)->FirstName, "Contact 59") << "the second page is read too";
    // One contact has no id at all and the other has a word for it; both are logged the same way.
    EXPECT_EQ(run.Rig.Logged("Contact dropped: no id"), 2);
    EXPECT_EQ(run.Rig.Logged("Group dropped: no id"), 1);
    EXPECT_EQ(run.Rig.Logged("came before"), 1);
}

// Seven events at three to a page arrive as e0, bad, e1, then the one without an id, e2, e3, then
// e4. A broken record in the first and second page must stop neither its own page nor those after
// it.
TEST(AndroidPhoneRecordsTest, TheCalendarPagesAreRead)
{
    qrvltest::ScopedZone zone("Europe/Berlin");
    const QJsonObject starts{{"year", "2026"}, {"month", "7"}, {"day", "1"}, {"hour", "8"}, {"minute", "0"}};
    QJsonArray events;
    for (int i = 0; i < 5; ++i)
        events.append(QJsonObject{{"id", QStringLiteral("e%1").arg(i)},
                                  {"title", QStringLiteral("Event %1").arg(i)},
                                  {"calendarId", "c1"},
                                  {"starts", starts},
                                  {"ends", starts}});
    // Month 13 makes the reading of this event raise an exception, while the next one is refused
    // for its missing id. The two ways to fail end alike, with the event dropped and logged.
    events.insert(1, QJsonObject{{"id", "bad"},
                                 {"starts", QJsonObject{{"year", "2026"}, {"month", "13"}, {"day", "1"}}}});
    events.insert(3, QJsonObject{{"title", "no id"}});
    const QJsonObject content{
        {"calendars",
         QJsonArray{QJsonObject{{"id", "c1"}, {"title", "Work"}, {"allowsContentModifications", "0"}},
                    QJsonObject{{"title", "no id"}}}},
        {"phoneEvents", events}};
    TPhoneApp run(content, 3);
    ASSERT_TRUE(run.Connect()) << run.App->Errors().toStdString();
    // The test sends command 6 itself, and the app answers with its calendars and then its events.
    run.Rig.App.SendText(AnSCommandTemplate(6, 0));
    ASSERT_TRUE(run.Rig.ServeUntil([&] { return run.EventsReceived > 0; }))
        << run.Rig.Lines.join('\n').toStdString();
    EXPECT_TRUE(run.Rig.Errors.isEmpty()) << run.Rig.Errors.join('\n').toStdString();
    ASSERT_EQ(run.Records.CalendarCount(), 1);
    EXPECT_TRUE(run.Records.GetCalendar(0)->ReadOnly);
    ASSERT_EQ(run.Records.EventCount(), 5) << "over three pages, the broken ones dropped";
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(run.Records.GetEvent(i)->Title, QStringLiteral("Event %1").arg(i));
        // The calendar has to be stored before the events are read, since each event finds it by
        // id at that moment.
        EXPECT_EQ(run.Records.GetEvent(i)->Calendar, run.Records.GetCalendar(0));
        // The app sent 8:00 in UTC, which is 10:00 in Berlin in July.
        EXPECT_NEAR(run.Records.GetEvent(i)->Starts, EncodeDate(2026, 7, 1) + EncodeTime(10, 0), 1e-6);
    }
    EXPECT_EQ(run.Rig.Logged("Event dropped"), 2);
    EXPECT_EQ(run.Rig.Logged("Calendar dropped"), 1);
}

// Checks how a transfer is cut into pages and what the progress callback is told. Each page holds
// up to 50 records, and the callback hears the running count for each page and the final count
// once more at the end.
TEST(AndroidPhoneRecordsTest, TheDesktopsChangesGoOutAPageAtATime)
{
    struct TCase
    {
        const char *Name;
        int Contacts;
        std::vector<int> Pages;
        std::vector<int> Progress;
    };
    // With 120 contacts the counts are 50, 100 and 120, followed by the closing 120. With nothing
    // to send no page goes out, yet the closing call still comes, with 0.
    const TCase cases[] = {
        {"120 contacts", 120, {50, 50, 20}, {50, 100, 120, 120}},
        {"nothing to send", 0, {}, {0}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TPhoneApp run(QJsonObject{});
        ASSERT_TRUE(run.Connect()) << run.App->Errors().toStdString();
        std::vector<int> progress;
        run.Rig.App.OnContactsSendProgress = [&](int Done, int Total, bool &) {
            progress.push_back(Done);
            // The total covers just the contacts that go out: neither the unchanged one nor the
            // one deleted before it was sent is in it.
            EXPECT_EQ(Total, c.Contacts);
        };
        // On the phone, deleted here; and made here and deleted before it went out.
        TAnSContact *unchanged = run.Records.AddContact();
        unchanged->ID = 3;
        // The phone has never heard of this contact, so there is nothing to delete there, and the
        // transfer simply removes it from the store. The pointer must not be used after that.
        TAnSContact *never = run.Records.AddContact();
        never->Change();
        never->Delete();
        for (int i = 0; i < c.Contacts; ++i)
            run.Records.AddContact()->Change();
        run.Records.SendContacts(true);
        EXPECT_EQ(progress, c.Progress);
        EXPECT_EQ(run.PageSizes(3), c.Pages);
        EXPECT_EQ(run.Records.ContactCount(), c.Contacts + 1) << "the never-sent deletion is gone";
        // Starts at 1 to pass over the unchanged contact, whose id of 3 did not come from a reply.
        // The others began with 0, so their high ids show that the app's answers were stored.
        for (int i = 1; i < run.Records.ContactCount(); ++i) {
            const TAnSContact *contact = run.Records.GetContact(i);
            EXPECT_FALSE(contact->Changed) << i;
            EXPECT_GT(contact->ID, 1000) << i;
            EXPECT_GT(contact->ContactId, 2000) << "the reply's contact id is taken";
        }
        EXPECT_FALSE(run.Rig.App.Waiting);
    }
}

// A contact names its groups by id, so a new group needs its answer from the phone before the
// contact is written. The test sets up a deleted, a new and a refused group and looks at what the
// contacts then say about each.
TEST(AndroidPhoneRecordsTest, GroupsGoBeforeTheirContacts)
{
    TPhoneApp run(QJsonObject{}, 50);
    ASSERT_TRUE(run.Connect("error-first")) << run.App->Errors().toStdString();
    // Its id shows that the phone knows the group, so the deletion has to be sent, as operation 2,
    // and confirmed before the record goes.
    TAnSContGroup *gone = run.Records.AddContGroup();
    gone->ID = 40;
    gone->Delete();
    TAnSContGroup *fresh = run.Records.AddContGroup();
    fresh->Name = QStringLiteral("Fresh");
    fresh->Change();
    // The app's first answer of a page is a refusal: this group's, as the page starts at the end.
    TAnSContGroup *refused = run.Records.AddContGroup();
    refused->Name = QStringLiteral("Refused");
    refused->Change();
    std::vector<TAnSContact *> contacts;
    for (int i = 0; i < 3; ++i) {
        TAnSContact *contact = run.Records.AddContact();
        contact->FirstName = QStringLiteral("C%1").arg(i);
        // Every contact is also in the deleted group, so leaving that group out of the element is
        // checked on each of them.
        contact->AddGroup(gone);
        contact->AddGroup(i == 0 ? refused : fresh);
        contact->Change();
        contacts.push_back(contact);
    }
    run.Records.SendContacts(true);

    const QList<QJsonObject> pages = run.Received(3);
    ASSERT_EQ(pages.size(), 2) << "the groups' page, then the contacts'";
    QStringList firstPage;
    for (const QJsonValue &op : pages[0].value("ops").toArray())
        firstPage << op.toObject().value("fields").toObject().value("name").toString();
    // The deleted group was added first and so comes last, with an empty name because none was
    // set.
    EXPECT_EQ(firstPage, (QStringList{"Refused", "Fresh", ""})) << "from the last to the first";
    EXPECT_EQ(pages[0].value("ops").toArray().at(2).toObject().value("operation").toInt(), 2);
    EXPECT_EQ(refused->ReplyCode, 7);
    EXPECT_EQ(refused->ID, 0);
    // The new group has its id before the contacts' page is written, which is why that page can
    // name it.
    EXPECT_GT(fresh->ID, 1000);
    ASSERT_EQ(run.Records.ContGroupCount(), 2) << "the confirmed deletion leaves the store";
    const QJsonArray second = pages[1].value("ops").toArray();
    ASSERT_EQ(second.size(), 3);
    QStringList groupIds;
    for (const QJsonValue &op : second) {
        const QJsonObject fields = op.toObject().value("fields").toObject();
        // Each contact should be left with a single groupID, read here as a string. Qt gives an
        // empty string for a value of another type, so a list of ids would not match.
        groupIds << fields.value("firstName").toString() + ":" + fields.value("groupID").toString();
    }
    const QString freshId = QString::number(fresh->ID);
    EXPECT_EQ(groupIds, (QStringList{"C2:" + freshId, "C1:" + freshId, "C0:0"}))
        << "the new group's id, 0 for the refused one; the deleted group is left";
    // This page also runs from the last contact to the first, so the last one meets the refusal
    // that comes first on each page. The other two are confirmed.
    EXPECT_EQ(contacts[2]->ReplyCode, 7);
    EXPECT_FALSE(contacts[1]->Changed);
    EXPECT_FALSE(contacts[0]->Changed);
}

// A refused record is left alone for the rest of its transfer, and its reply code is what
// remembers that. The code has to be cleared when a new transfer starts, or the record would never
// go out again.
TEST(AndroidPhoneRecordsTest, ANewTransferTriesEveryRefusedRecordAgain)
{
    TPhoneApp run(QJsonObject{});
    ASSERT_TRUE(run.Connect()) << run.App->Errors().toStdString();
    // Refused in the transfer before; a full page of groups keeps it from being looked at first.
    TAnSContact *refused = run.Records.AddContact();
    refused->Change();
    refused->ReplyCode = 7;
    for (int i = 0; i < 55; ++i)
        run.Records.AddContGroup()->Change();
    run.Records.SendContacts(true);
    // The 55 groups fill pages of 50 and 5, and the contact follows on a page of its own. That
    // third page shows that the old reply code no longer held it back.
    EXPECT_EQ(run.PageSizes(3), (std::vector<int>{50, 5, 1}));
    EXPECT_EQ(refused->ReplyCode, 0);
    EXPECT_FALSE(refused->Changed);
    EXPECT_NE(refused->ID, 0);
}

// Runs the same 60 contacts, two pages of 50 and 10, against an app that confirms, refuses or goes
// away. A contact counts as settled once its own answer has come; everything else must stay
// changed for a later transfer.
TEST(AndroidPhoneRecordsTest, TheAppsAnswersSettleTheTransfer)
{
    struct TCase
    {
        const char *Name;
        QByteArray Switches;
        // Contacts still waiting to go and with an id after the transfer.
        int StillChanged;
        int WithId;
        // Contacts whose add was confirmed without an id. The store marks them with a reply code
        // of its own and treats them as not sent.
        int NoIdReplies;
    };
    // The error and no-id switches hit the first answer of each page, so two pages leave 2
    // contacts open and settle 58. Closing in the middle of the first page settles none of its 50,
    // and closing after one page leaves the 10 of the second.
    const TCase cases[] = {
        {"all confirmed", "", 0, 60, 0},
        {"an error code", "error-first", 2, 58, 0},
        {"an add confirmed without an id", "no-id-first", 2, 58, 2},
        {"gone in the middle of the page", "close-mid-page", 60, 0, 0},
        {"gone in the second page", "close-after-pages=1", 10, 50, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TPhoneApp run(QJsonObject{});
        ASSERT_TRUE(run.Connect(c.Switches)) << run.App->Errors().toStdString();
        for (int i = 0; i < 60; ++i)
            run.Records.AddContact()->Change();
        run.Records.SendContacts(true);
        int changed = 0, withId = 0, noId = 0;
        for (int i = 0; i < run.Records.ContactCount(); ++i) {
            const TAnSContact *contact = run.Records.GetContact(i);
            changed += contact->Changed ? 1 : 0;
            withId += contact->ID != 0 ? 1 : 0;
            noId += contact->ReplyCode == TAnSPhoneBook::NoIdReply ? 1 : 0;
        }
        EXPECT_EQ(changed, c.StillChanged);
        EXPECT_EQ(withId, c.WithId);
        EXPECT_EQ(noId, c.NoIdReplies);
        EXPECT_FALSE(run.Rig.App.Waiting);
        // The log line stands for a wait that ran into the time limit. A lost connection has to
        // end the wait at once, so the line must be missing in the closing cases as well.
        EXPECT_EQ(run.Rig.Logged("sent no replies"), 0) << "no page waits for an answer that never comes";
        const bool gone = c.Switches.startsWith("close-");
        // Operations may remain pending if the app went away before it answered them. In the other
        // cases each one must have been matched with its answer.
        EXPECT_TRUE(run.Rig.App.ContactOps.Pending.empty() || gone);
        if (!gone) {
            // The refused contacts are still marked as changed when the next page is put together,
            // yet the second page holds just the 10 that had not gone.
            EXPECT_EQ(run.PageSizes(3), (std::vector<int>{50, 10}))
                << "no record is sent twice in a transfer";
        }
    }
}

// Calendars go on a page before the events, since an event carries its calendar's id. Both
// outcomes for a new calendar are run, with an id in the answer and without one, and the events
// must go out each time.
TEST(AndroidPhoneRecordsTest, CalendarsAndEventsGoOutAsList7)
{
    qrvltest::ScopedZone zone("Europe/Berlin");
    struct TCase
    {
        const char *Name;
        QByteArray Switches;
        bool CalendarConfirmed;
    };
    const TCase cases[] = {
        {"confirmed", "", true},
        {"the calendar confirmed without an id", "no-id-first", false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TPhoneApp run(QJsonObject{});
        ASSERT_TRUE(run.Connect(c.Switches)) << run.App->Errors().toStdString();
        std::vector<int> progress;
        // The total is not looked at here, just the count of finished records.
        run.Rig.App.OnEventsSendProgress = [&](int Done, int, bool &) { progress.push_back(Done); };
        TAnSCalendar *calendar = run.Records.AddCalendar();
        calendar->Title = QStringLiteral("Made here");
        calendar->Changed = true;
        TAnSEvent *event = run.Records.AddEvent();
        event->Title = QStringLiteral("Plan");
        event->Starts = EncodeDate(2026, 7, 1) + EncodeTime(10, 0);
        event->Ends = event->Starts + EncodeTime(1, 0);
        // The event holds a pointer and not an id, as the calendar has none yet. The id is taken
        // from the calendar when the event is written, after the calendar's answer.
        event->Calendar = calendar;
        event->Changed = true;
        // The phone knows this event, so its deletion is sent. Being added last, it comes first on
        // the page.
        TAnSEvent *gone = run.Records.AddEvent();
        gone->ID = QStringLiteral("e9");
        gone->Deleted = true;
        run.Records.SendCalendars(true);
        const QList<QJsonObject> pages = run.Received(7);
        ASSERT_EQ(pages.size(), 2) << "the events follow either way";
        EXPECT_EQ(pages[0].value("ops").toArray().size(), 1);
        const QJsonArray events = pages[1].value("ops").toArray();
        ASSERT_EQ(events.size(), 2);
        EXPECT_EQ(events.at(0).toObject().value("fields").toObject().value("id").toString(), "e9");
        const QJsonObject written = events.at(1).toObject().value("fields").toObject();
        if (c.CalendarConfirmed) {
            EXPECT_FALSE(calendar->ID.isEmpty());
            EXPECT_FALSE(calendar->Changed);
            EXPECT_EQ(written.value("calendarId").toString(), calendar->ID) << "the calendar's new id";
        } else {
            EXPECT_TRUE(calendar->ID.isEmpty());
            EXPECT_TRUE(calendar->Changed);
            EXPECT_EQ(calendar->ReplyCode, TAnSPhoneBook::NoIdReply);
            EXPECT_FALSE(written.contains("calendarId")) << "no calendar the phone could name";
        }
        EXPECT_EQ(run.Records.EventCount(), 1) << "the confirmed deletion leaves the store";
        // This holds in the no-id case too: the first answer on the events' page belongs to the
        // deletion, which needs no id, so the new event gets a normal one.
        EXPECT_FALSE(event->Changed);
        // The counts cover the two events and not the calendar: one call for their page and the
        // closing one.
        EXPECT_EQ(progress, (std::vector<int>{2, 2}));
        EXPECT_EQ(run.Rig.Logged("sent no replies"), 0);
    }
}

// The progress callback can end a transfer by setting its last argument. It is called before the
// page it reports goes out, so a stop in the second call keeps back the second page and leaves its
// records for another transfer.
TEST(AndroidPhoneRecordsTest, AStopFromTheProgressSendsNoMore)
{
    TPhoneApp run(QJsonObject{});
    ASSERT_TRUE(run.Connect()) << run.App->Errors().toStdString();
    int calls = 0;
    // The comparison is made before the assignment, so Stop is true in the second call and false
    // in any other.
    run.Rig.App.OnContactsSendProgress = [&](int, int, bool &Stop) { Stop = ++calls == 2; };
    for (int i = 0; i < 70; ++i)
        run.Records.AddContact()->Change();
    run.Records.SendContacts(true);
    // The closing call that ends a full transfer does not come after a stop.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(run.PageSizes(3), (std::vector<int>{50})) << "the second page stays unsent";
    int changed = 0;
    for (int i = 0; i < run.Records.ContactCount(); ++i)
        changed += run.Records.GetContact(i)->Changed ? 1 : 0;
    // Of the 70 contacts the first page settled 50, and the other 20 are still to be sent.
    EXPECT_EQ(changed, 20);
    EXPECT_FALSE(run.Rig.App.Waiting);
}

// No app is connected to this server, so both transfers must fail with an exception and leave the
// records as they were.
TEST(AndroidPhoneRecordsTest, SendingNeedsTheApp)
{
    TAndroidServer server;
    TAnSPhoneBook store(server);
    store.AddContact()->Change();
    EXPECT_THROW(store.SendContacts(true), Exception);
    // The store holds no calendar or event, and the call fails all the same: the connection is
    // checked before the store looks for something to send.
    EXPECT_THROW(store.SendCalendars(true), Exception);
    EXPECT_TRUE(store.GetContact(0)->Changed);

    // A store that goes before its server leaves it no reader into itself.
    {
        TAnSPhoneBook gone(server);
        gone.Install();
        // The outer store was not installed, so all four readers belong to the inner one and have
        // to be gone once it is destroyed.
        EXPECT_EQ(server.RecordReaders.size(), 4u);
    }
    EXPECT_TRUE(server.RecordReaders.empty());
}

} // namespace android_phonebook_records
