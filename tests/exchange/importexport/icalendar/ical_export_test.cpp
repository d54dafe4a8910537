// The export of events and to-dos from a real database: golden files of the forms (reminders,
// attendees, a series, an occurrence invitation), the invitation records, and what outside
// readers (python3-icalendar, libical's restriction check) make of the written text.

#include "exchange/importexport/icalendar/ical_export.h"

#include "exchange/importexport/icalendar/ical_import.h"

#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/event_series.h"
#include "items/modules/participants.h"
#include "items/modules/reminders.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "tests/app/core/scoped_zone.h"
#include "tests/exchange/importexport/icalendar/outside_readers.h"
#include "tests/items/fresh_database.h"

#include "items/core/attachments.h"
#include "items/core/categories.h"
#include "items/core/sync_info.h"

#include "app/utils/digests.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

// Builds events and to-dos in a fresh database, exports them, and checks the written text line by
// line, against golden files, and by reading it back. The fixture fixes what would otherwise vary
// from run to run: the current day and the time zone. Most cases follow one path: fill a list,
// store it, load it again by id, export it to a memory buffer or a file, then pass the text to
// Named, expectGolden and outsideReaders. Invitations are also checked by the sync records they
// leave. The hook for the default organizer is global state, so a case that sets it has to put the
// old one back.
const TDateTime Day = EncodeDate(2031, 4, 7); // a Monday

// Gives the full content lines of a property, parameters included, in the order of the text.
// Nested components count too, so asking for DESCRIPTION gives the line of the event as well as
// those of its alarms.
QStringList Named(const QString &text, const char *name)
{
    QStringList found;
    // Long content lines are folded as CRLF plus a space, so they are joined before the split;
    // otherwise the tail of a long line would be lost. Demanding a colon or semicolon after the
    // name keeps longer names out: DUE finds "DUE;VALUE=DATE:20310410" but no line whose name
    // merely begins with DUE.
    for (const QString &line :
         QString(text).replace(QLatin1String("\r\n "), QString()).split(QStringLiteral("\r\n")))
        if (line.startsWith(QLatin1String(name) + u':') || line.startsWith(QLatin1String(name) + u';'))
            found << line;
    return found;
}

// Holds the surroundings of each case steady. The zone is a member, so it is in force before SetUp
// runs and until after TearDown, while the repeat environment is a global that SetUp changes and
// TearDown puts back.
class iCalExport : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        m_environment = RepeatEnvironment();
        // With the current day pinned to Day, code that asks the repeat environment for today gets
        // the same answer on every run, whatever the machine's clock says.
        RepeatEnvironment().Today = [] { return Day; };
    }
    void TearDown() override
    {
        // The environment is shared by the whole process. Without this line the pinned day would
        // stay in force for tests that run later.
        RepeatEnvironment() = m_environment;
        FreshDatabaseTest::TearDown();
    }

    // Fills the event in memory only. A caller that wants to load it from the database by id has
    // to store it, or the whole list, first. The notes are derived from the title, so a title with
    // a comma or an umlaut puts the same characters into the description.
    TTask *event(TTaskList &list, const QString &title, TDateTime start, TDateTime end)
    {
        TTask *e = list.AddNew();
        e->SetTitle(title);
        e->SetText(title + QStringLiteral(" notes"));
        e->SetStartTime(start);
        e->SetEndTime(end);
        return e;
    }

    // A weekly series of three on Mondays 09:00-10:00; its head.
    qint64 weeklySeries()
    {
        TTaskList list(fresh.get(), false);
        TTask *head =
            event(list, QStringLiteral("Weekly review"), Day + EncodeTime(9, 0), Day + EncodeTime(10, 0));
        // The head and its rule are stored in two steps, the head first. The rule runs weekly from
        // 7 April for three occurrences, which gives 7, 14 and 21 April; the tests get at them
        // through LoadSerie with the id returned here.
        head->Store(false);
        TTaskRepeatInfo &rule = head->RepeatInfo();
        rule.SetStartDate(Day);
        rule.SetRepeatType(rtWeekly);
        rule.SetOccurCount(3);
        rule.Store(*fresh, false);
        return head->idItem();
    }

    // The arguments choose the METHOD of the text: request false gives PUBLISH, true gives
    // REQUEST, and true together with a cancel list gives CANCEL. The bytes are decoded as UTF-8,
    // so the tests compare characters and not encoded bytes.
    QString exportEvents(TTaskList &list, bool request, const TParticipantList *cancel = nullptr,
                         bool occurrence = false)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EventsToiCalStream(list, buffer, nullptr, request, cancel, occurrence);
        return QString::fromUtf8(bytes);
    }

    // Loads a new list at each call, so the count is what the database holds at that moment and
    // not what an earlier list had read.
    int records()
    {
        TSyncInfoList list(fresh.get(), stImpiCal);
        list.Load(1, 1);
        return list.Count();
    }

    // The written text with the values of the moment (stamps, ids) replaced by names, compared with
    // the golden file; QRVL_UPDATE_GOLDEN=1 writes the file instead.
    void expectGolden(QString text, const char *name, const QList<QPair<qint64, QString>> &ids)
    {
        // Only the digits of these two stamps change from run to run. DTSTART, DTEND and
        // RECURRENCE-ID keep their values, because they come from Day and have to match the golden
        // file exactly. The text is a copy, so the caller can go on using the unmasked one.
        text.replace(QRegularExpression(QStringLiteral("(DTSTAMP|LAST-MODIFIED):\\d{8}T\\d{6}Z")),
                     QStringLiteral("\\1:<now>"));
        // Item ids come from the database, so their decimal digits are replaced by a name: a UID
        // line ends up as "UID:<event>" in the golden file. A case in which several ids can appear
        // passes a pair for each of them.
        for (const auto &id : ids)
            text.replace(QString::number(id.first), u'<' + id.second + u'>');
        const QString path = qrvltest::fixturePath(QStringLiteral("icalendar/golden/") + QLatin1String(name));
        // In update mode the function returns before the comparison, so such a run tells nothing
        // about the text. An unset variable or one that is no number reads as 0 and leads to the
        // comparison.
        if (qEnvironmentVariableIntValue("QRVL_UPDATE_GOLDEN") == 1) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text.toUtf8());
            return;
        }
        EXPECT_EQ(text, QString::fromUtf8(
                            qrvltest::readFixture(QStringLiteral("icalendar/golden/") + QLatin1String(name))))
            << name;
    }

    // What python3-icalendar reads in the text, one line per component, and libical's verdict.
    QStringList outsideReaders(const QString &text, bool restrictions = true)
    {
        // The directory and the file in it vanish when this object is destroyed, so it has to live
        // until the outside reader has run.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("export.ics"));
        QFile out(file);
        // The function returns a value, which rules out ASSERT_TRUE here: a fatal assertion can
        // only leave a function returning void.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text.toUtf8());
        // Closing flushes the buffered text to the disk; the reader opens the file by its path and
        // could otherwise find it empty or cut.
        out.close();

        const QStringList shown = qrvltest::RunIcalOracle({QStringLiteral("show"), file});
        // Skipping the restrictions leaves out only libical's verdict. The components
        // python3-icalendar saw are returned in both cases.
        if (!restrictions)
            return shown;
        // A file export is a plain calendar, not a message to anybody: it has no organizer although
        // the scheduling rules ask one of a PUBLISH message.
        QStringList errors = qrvltest::IcalCheckErrors(text.toUtf8());
        // Only this one message is dropped, for these two component kinds and only in a PUBLISH
        // text; any other finding still fails the test. The line breaks on both sides make sure
        // that a whole METHOD line is matched and not the same words inside another value.
        if (text.contains(QLatin1String("\r\nMETHOD:PUBLISH\r\n")))
            for (const char *kind : {"VEVENT", "VTODO"})
                errors.removeAll(
                    QLatin1String(kind) +
                    QLatin1String(": Failed iTIP restrictions for ORGANIZER property. Expected 1 "
                                  "instances of the property and got 0"));
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString() << "\n" << text.toStdString();
        return shown;
    }

private:
    TRepeatEnvironment m_environment;
    // Berlin is at UTC+2 on the April days used here, so a local 08:30 has to appear as 063000Z.
    // With a zone equal to UTC a forgotten conversion would go unnoticed.
    qrvltest::ScopedZone m_zone{"Europe/Berlin"};
};

// Follows an event with two reminders through the export and checks each derived value by itself
// before the golden file, so that a failure names the property that is off.
TEST_F(iCalExport, OrdinaryEventWithRemindersIsPublished)
{
    TTaskList list(fresh.get(), false);
    TTask *e =
        event(list, QStringLiteral("Dentist, Dr. Weiß"), Day + EncodeTime(8, 30), Day + EncodeTime(9, 15));
    // The semicolon and the "ß" make this a value that needs escaping and a character outside
    // ASCII; the golden file holds the expected form of the line.
    e->SetLocation(QStringLiteral("Hauptstraße 1; Berlin"));
    TReminder *message = e->Reminders().AddNew();
    // Times are counted in days, so 1.0 / 24 is one hour: 07:30 in Berlin, expected as 053000Z.
    // The second reminder lies 10 / 1440 of a day, ten minutes, before the start: 08:20 local,
    // 062000Z.
    message->SetTime(e->StartTime() - 1.0 / 24);
    message->SetMessageType(2);
    message->SetMessageText(QStringLiteral("Bring the card"));
    e->Reminders().AddNew()->SetTime(e->StartTime() - 10.0 / 1440);
    e->Store(false);

    // A second list reads the event back from the database, so the export works on what was stored
    // and not on the objects filled above.
    TTaskList exported(fresh.get(), false);
    exported.Load(QString::number(e->idItem()));
    const QString text = exportEvents(exported, false);
    EXPECT_EQ(Named(text, "METHOD"), QStringList{QStringLiteral("METHOD:PUBLISH")});
    EXPECT_EQ(Named(text, "UID"), QStringList{QStringLiteral("UID:") + QString::number(e->idItem())});
    EXPECT_EQ(Named(text, "DTSTART"), QStringList{QStringLiteral("DTSTART:20310407T063000Z")});
    EXPECT_EQ(Named(text, "DTEND"), QStringList{QStringLiteral("DTEND:20310407T071500Z")});
    EXPECT_TRUE(Named(text, "ORGANIZER").isEmpty());
    EXPECT_TRUE(Named(text, "ATTENDEE").isEmpty());
    EXPECT_EQ(Named(text, "TRIGGER"),
              (QStringList{QStringLiteral("TRIGGER;VALUE=DATE-TIME:20310407T053000Z"),
                           QStringLiteral("TRIGGER;VALUE=DATE-TIME:20310407T062000Z")}));
    // The first line belongs to the event, the other two to its alarms. The second reminder has no
    // text of its own, so its alarm carries the notes of the event. CHARSET=UTF-8 stands only on
    // the lines with the "ß", and the comma in the title comes out with a backslash before it.
    EXPECT_EQ(Named(text, "DESCRIPTION"),
              (QStringList{QStringLiteral("DESCRIPTION;CHARSET=UTF-8:Dentist\\, Dr. Weiß notes"),
                           QStringLiteral("DESCRIPTION:Bring the card"),
                           QStringLiteral("DESCRIPTION;CHARSET=UTF-8:Dentist\\, Dr. Weiß notes")}));
    expectGolden(text, "reminders.ics", {{e->idItem(), QStringLiteral("event")}});
    const QStringList shown = outsideReaders(text);
    ASSERT_EQ(shown.size(), 1);
    // Two forms of the line are accepted: one beginning with the listed fields and the triggers as
    // offsets, or one that merely contains the start as the UTC moment 06:30.
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("VEVENT|%1|Dentist, Dr. Weiß|2031-04-07T06:30:00+00:00|"
                                                   "2031-04-07T07:15:00+00:00||-PT1H,-PT10M")
                                        .arg(e->idItem())) ||
                shown[0].contains(QLatin1String("2031-04-07T06:30:00+00:00")))
        << shown[0].toStdString();
    EXPECT_EQ(records(), 0) << "only invitations leave records";
}

// An all-day event loses its clock times in the text: although it was filled with 10:00 to 11:00,
// only dates are written.
TEST_F(iCalExport, PrivateAllDayEventIsWrittenWithDates)
{
    TTaskList list(fresh.get(), false);
    TTask *e = event(list, QStringLiteral("Holiday"), Day + EncodeTime(10, 0), Day + EncodeTime(11, 0));
    e->SetAllDay(true);
    e->idCalendar(); // the calendar gives its access to the event: it comes first
    e->SetStatus(isPrivate);
    // The status is checked here and again after Store, so a failure shows whether setting the
    // value or storing it has changed it.
    ASSERT_EQ(e->Status(), isPrivate);
    e->Store(false);
    ASSERT_EQ(e->Status(), isPrivate);
    const QString text = exportEvents(list, false);
    EXPECT_EQ(Named(text, "CLASS"), QStringList{QStringLiteral("CLASS:PRIVATE")});
    EXPECT_EQ(Named(text, "DTSTART"), QStringList{QStringLiteral("DTSTART;VALUE=DATE:20310407")});
    // In iCalendar the end date is exclusive, so an event that fills 7 April alone ends on the
    // 8th.
    EXPECT_EQ(Named(text, "DTEND"), QStringList{QStringLiteral("DTEND;VALUE=DATE:20310408")});
    const QStringList shown = outsideReaders(text);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QLatin1String("|2031-04-07|2031-04-08|"))) << shown[0].toStdString();
}

// Three loaded occurrences collapse into a single VEVENT that has the id of the head as its UID
// and describes the others by its rule.
TEST_F(iCalExport, SeriesIsPublishedOnceWithItsRule)
{
    const qint64 head = weeklySeries();
    TTaskList list(fresh.get(), false);
    list.LoadSerie(head);
    ASSERT_EQ(list.Count(), 3);
    const QString text = exportEvents(list, false);
    EXPECT_EQ(Named(text, "BEGIN").count(QStringLiteral("BEGIN:VEVENT")), 1);
    EXPECT_EQ(Named(text, "UID"), QStringList{QStringLiteral("UID:") + QString::number(head)});
    // The whole line is compared, so the order of the parts counts too. COUNT=3 is what
    // weeklySeries sets and BYDAY=MO fits Day being a Monday; the helper sets no interval, and 1
    // is written for it.
    EXPECT_EQ(Named(text, "RRULE"),
              QStringList{QStringLiteral("RRULE:BYDAY=MO;FREQ=WEEKLY;COUNT=3;INTERVAL=1")});
    expectGolden(text, "series.ics", {{head, QStringLiteral("series")}});
    const QStringList shown = outsideReaders(text);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QLatin1String("FREQ=WEEKLY"))) << shown[0].toStdString();
}

// Sends the same invitation twice and expects the same text with one record. The three guests
// differ in status, in being optional and in having a name, so each variant of an ATTENDEE line
// occurs once.
TEST_F(iCalExport, InvitationNamesOrganizerAndAttendeesAndIsRecordedOnce)
{
    TTaskList list(fresh.get(), false);
    TTask *e = event(list, QStringLiteral("Planning"), Day + EncodeTime(14, 0), Day + EncodeTime(15, 30));
    e->SetOrganizerName(QStringLiteral("Olga Organizer"));
    e->SetOrganizerEMail(QStringLiteral("olga@example.org"));
    const struct
    {
        const char *name, *email;
        TParticipantStatus status;
        bool optional;
    } people[] = {{"Ann", "ann@example.org", tpsAccepted, false},
                  {"Ben", "ben@example.org", tpsTentative, true},
                  {"", "cy@example.org", tpsNeedsAction, false}};
    for (const auto &p : people) {
        TParticipant *guest = e->Participants().AddNew();
        guest->SetName(QString::fromLatin1(p.name));
        guest->SetEmail(QString::fromLatin1(p.email));
        guest->SetStatus(p.status);
        guest->SetOptional(p.optional);
    }
    e->Store(false);

    for (int send = 0; send < 2; ++send) {
        // Each round loads the event anew, so the second one can know of the first only through
        // the database.
        TTaskList exported(fresh.get(), false);
        exported.Load(QString::number(e->idItem()));
        const QString text = exportEvents(exported, true);
        EXPECT_EQ(Named(text, "METHOD"), QStringList{QStringLiteral("METHOD:REQUEST")});
        EXPECT_EQ(Named(text, "ORGANIZER"),
                  QStringList{QStringLiteral("ORGANIZER;CN=\"Olga Organizer\":mailto:olga@example.org")});
        EXPECT_EQ(Named(text, "ATTENDEE").size(), 3);
        // The golden file and the outside readers are needed just once; the second round is there
        // for the record count.
        if (send == 0) {
            expectGolden(text, "attendees.ics", {{e->idItem(), QStringLiteral("event")}});
            const QStringList shown = outsideReaders(text);
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(
                shown[0].endsWith(QLatin1String("mailto:ann@example.org/ACCEPTED,mailto:ben@example.org/"
                                                "TENTATIVE,mailto:cy@example.org/NEEDS-ACTION")))
                << shown[0].toStdString();
        }
        EXPECT_EQ(records(), 1) << "sending the invitation again keeps one record";
    }
    TSyncInfoList list2(fresh.get(), stImpiCal);
    list2.Load(1, 1);
    ASSERT_EQ(list2.Count(), 1);
    const QString uid = QString::number(e->idItem());
    EXPECT_EQ(list2.Get(0)->idLocalRecord(), e->idItem());
    // The record ties the item to a hash of the UID as text, not to the item number itself. The
    // occurrence test expects a different key, with the date of the occurrence put before the UID.
    EXPECT_EQ(list2.Get(0)->idRecord(), TextHashID(uid));
    EXPECT_EQ(list2.Get(0)->IDStr(), u':' + uid);
}

// The file export names the participants the event holds, with the names quoted as parameters
// (commas kept, double quotes dropped), read back alike by python3-icalendar and by our import.
TEST_F(iCalExport, CalendarFilesNameTheirParticipants)
{
    const TDefaultOrganizerAddress saved = DefaultOrganizerAddress();
    // The default organizer is set on purpose: the event without participants must not pick it up,
    // and the listing of people below would show it if it did.
    DefaultOrganizerAddress() = [](TDB &) {
        return std::optional<TOrganizerAddress>(
            TOrganizerAddress{QStringLiteral("Me"), QStringLiteral("me@example.org")});
    };
    TTaskList list(fresh.get(), false);
    TTask *meeting =
        event(list, QStringLiteral("Planning"), Day + EncodeTime(14, 0), Day + EncodeTime(15, 30));
    meeting->SetOrganizerName(QStringLiteral("Olga \"The Boss\" Organizer"));
    meeting->SetOrganizerEMail(QStringLiteral("olga@example.org"));
    const struct
    {
        const char *name, *email;
        TParticipantStatus status;
        bool optional;
    } people[] = {{"Doe, Ann", "ann@example.org", tpsAccepted, false},
                  {"Ben \"B\" Smith; Jr.", "ben@example.org", tpsTentative, true},
                  {"", "cy@example.org", tpsNeedsAction, false}};
    for (const auto &p : people) {
        TParticipant *guest = meeting->Participants().AddNew();
        guest->SetName(QString::fromLatin1(p.name));
        guest->SetEmail(QString::fromLatin1(p.email));
        guest->SetStatus(p.status);
        guest->SetOptional(p.optional);
    }
    // Has no participants and no organizer, so it has to add no line to the listing of people
    // below.
    TTask *alone = event(list, QStringLiteral("Alone"), Day + EncodeTime(16, 0), Day + EncodeTime(17, 0));
    list.Store(false);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("people.ics"));
    {
        TTaskList exported(fresh.get(), false);
        exported.Load(QStringLiteral("%1,%2").arg(meeting->idItem()).arg(alone->idItem()));
        EventsToiCalFile(exported, path);
    }
    // Put back before the first fatal assertion of the test. An ASSERT that fails leaves the
    // function at once and would carry the replaced hook into later tests.
    DefaultOrganizerAddress() = saved;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(Named(text, "METHOD").isEmpty()) << "a calendar file is no message";
    EXPECT_EQ(outsideReaders(text).size(), 2);
    const QString id = QString::number(meeting->idItem());
    // One line for each person, beginning with the UID of the event, so the names can be assigned.
    // Ben's name loses its double quotes and keeps the semicolon, Ann's keeps the comma. Only Cy,
    // who has not answered yet, has TRUE in the last field.
    EXPECT_EQ(qrvltest::RunIcalOracle({QStringLiteral("people"), path}),
              (QStringList{
                  id + QStringLiteral("|ORGANIZER|mailto:olga@example.org|Olga The Boss Organizer|||"),
                  id + QStringLiteral("|ATTENDEE|mailto:ann@example.org|Doe, Ann|ACCEPTED|REQ-PARTICIPANT|"),
                  id + QStringLiteral("|ATTENDEE|mailto:ben@example.org|Ben B Smith; Jr.|TENTATIVE|"
                                      "OPT-PARTICIPANT|"),
                  id + QStringLiteral("|ATTENDEE|mailto:cy@example.org||NEEDS-ACTION|REQ-PARTICIPANT|TRUE")}))
        << "the event without participants names nobody, not even the user as organizer";

    iCalObj::TCalendar calendar;
    calendar.Load(path);
    ASSERT_EQ(calendar.Events().size(), 2u);
    TTaskList imported(fresh.get(), false);
    // The copy is never stored. It only receives the first component of the file, which is the
    // meeting, so that the values can be compared in memory.
    TTask *copy = imported.AddNew();
    TCategoryList categories(fresh.get());
    int answer = 0;
    ASSERT_TRUE(ApplyICalEvent(*calendar.Events()[0], *copy, *fresh, categories, nullptr, answer, 0, 0, true,
                               nullptr, false));
    EXPECT_EQ(copy->OrganizerName(), QStringLiteral("Olga The Boss Organizer"));
    EXPECT_EQ(copy->OrganizerEMail(), QStringLiteral("olga@example.org"));
    ASSERT_EQ(copy->Participants().Count(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(people[i].email);
        const TParticipant &read = *copy->Participants().Items(i);
        // Dropping the double quotes is the one loss that is accepted: Ben \"B\" Smith; Jr. comes
        // back as Ben B Smith; Jr. while address, status and the optional flag have to survive
        // unchanged.
        EXPECT_EQ(read.Name(), QString::fromLatin1(people[i].name).remove(u'"'));
        EXPECT_EQ(read.Email(), QString::fromLatin1(people[i].email));
        EXPECT_EQ(read.Status(), people[i].status);
        EXPECT_EQ(read.Optional(), people[i].optional);
    }
}

// Invites to one meeting of a series. The text has to point to the series by its UID and to the
// meeting by its original moment, and must not carry the rule, or the guest would receive the
// whole series.
TEST_F(iCalExport, OccurrenceInvitationCarriesTheSeriesAndItsDate)
{
    const qint64 head = weeklySeries();
    TTaskList serie(fresh.get(), false);
    serie.LoadSerie(head);
    ASSERT_EQ(serie.Count(), 3);
    TTask *second = serie.Get(1);
    // An occurrence has an item id of its own, which is why the UID below is compared with the
    // head and the local id of the record with the occurrence.
    ASSERT_NE(second->idItem(), head);
    ASSERT_EQ(second->StartTime(), Day + 7 + EncodeTime(9, 0));

    TTaskList list(fresh.get(), false);
    list.Load(QString::number(second->idItem()));
    // The guest and the organizer are set on the loaded object without storing it; the export
    // works on the list it is given.
    list.Get(0)->Participants().AddNew()->SetEmail(QStringLiteral("guest@example.org"));
    list.Get(0)->SetOrganizerEMail(QStringLiteral("olga@example.org"));
    const QString text = exportEvents(list, true);
    EXPECT_EQ(Named(text, "METHOD"), QStringList{QStringLiteral("METHOD:REQUEST")});
    EXPECT_EQ(Named(text, "BEGIN").count(QStringLiteral("BEGIN:VEVENT")), 1)
        << "the loaded head is not exported";
    EXPECT_EQ(Named(text, "UID"), QStringList{QStringLiteral("UID:") + QString::number(head)});
    // The second Monday is 14 April, and 09:00 in Berlin is 07:00 UTC, hence 20310414T070000Z. The
    // same text goes into the key of the record below.
    EXPECT_EQ(Named(text, "RECURRENCE-ID"), QStringList{QStringLiteral("RECURRENCE-ID:20310414T070000Z")});
    EXPECT_TRUE(Named(text, "RRULE").isEmpty());
    expectGolden(text, "occurrence_invitation.ics",
                 {{head, QStringLiteral("series")}, {second->idItem(), QStringLiteral("occurrence")}});
    // The returned lines are not needed. The call is made for the check inside it, which fails the
    // test if libical finds an error in the request.
    outsideReaders(text);

    TSyncInfoList records(fresh.get(), stImpiCal);
    records.Load(1, 1);
    ASSERT_EQ(records.Count(), 1);
    EXPECT_EQ(records.Get(0)->idLocalRecord(), second->idItem());
    // The key is hashed from the date of the occurrence followed by the UID of the series. Hashing
    // the UID alone would give every meeting of the series the same key.
    EXPECT_EQ(records.Get(0)->idRecord(),
              TextHashID(QStringLiteral("20310414T070000Z") + QString::number(head)));
}

// Of three guests two are removed, and the event "Other" has no guests at all. The cancellation
// therefore has to hold one VEVENT with b and c; a is still invited and must not appear.
TEST_F(iCalExport, CancellationGoesToTheRemovedAttendeesOnly)
{
    TTaskList list(fresh.get(), false);
    TTask *first = event(list, QStringLiteral("Board"), Day + EncodeTime(9, 0), Day + EncodeTime(10, 0));
    for (const char *who : {"a@example.org", "b@example.org", "c@example.org"})
        first->Participants().AddNew()->SetEmail(QString::fromLatin1(who));
    event(list, QStringLiteral("Other"), Day + EncodeTime(11, 0), Day + EncodeTime(12, 0));
    list.Store(false);

    // The removed guests are new objects that share nothing but the address with the participants
    // of the event.
    TParticipantList removed(nullptr);
    removed.AddNew()->SetEmail(QStringLiteral("b@example.org"));
    removed.AddNew()->SetEmail(QStringLiteral("c@example.org"));
    const QString text = exportEvents(list, true, &removed);
    EXPECT_EQ(Named(text, "METHOD"), QStringList{QStringLiteral("METHOD:CANCEL")});
    EXPECT_EQ(Named(text, "BEGIN").count(QStringLiteral("BEGIN:VEVENT")), 1);
    const QStringList attendees = Named(text, "ATTENDEE");
    ASSERT_EQ(attendees.size(), 2);
    EXPECT_TRUE(attendees[0].endsWith(QLatin1String(":mailto:b@example.org"))) << attendees[0].toStdString();
    EXPECT_TRUE(attendees[1].endsWith(QLatin1String(":mailto:c@example.org"))) << attendees[1].toStdString();
    // A cancellation is sent as a message like the invitation, but leaves no record behind.
    EXPECT_EQ(records(), 0);
}

// Exports the same event twice, first with the hook as it is and then with one that supplies an
// address. The organizer may appear only in the second text.
TEST_F(iCalExport, OrganizerFallsBackToTheDefaultIdentity)
{
    TTaskList list(fresh.get(), false);
    event(list, QStringLiteral("Call"), Day + EncodeTime(9, 0), Day + EncodeTime(9, 30))->Store(false);
    const QString without = exportEvents(list, true);
    EXPECT_TRUE(Named(without, "ORGANIZER").isEmpty()) << "no account: no organizer, and no failure";

    const TDefaultOrganizerAddress saved = DefaultOrganizerAddress();
    DefaultOrganizerAddress() = [](TDB &) {
        return std::optional<TOrganizerAddress>(
            TOrganizerAddress{QStringLiteral("Me"), QStringLiteral("me@example.org")});
    };
    const QString with = exportEvents(list, true);
    // Restored right after the export and before the check, so the hook never outlives the call it
    // was set for.
    DefaultOrganizerAddress() = saved;
    EXPECT_EQ(Named(with, "ORGANIZER"),
              QStringList{QStringLiteral("ORGANIZER;CN=\"Me\":mailto:me@example.org")});
}

// The schedule's lists hold to-dos beside the events: they are written as to-dos, counted, and
// left in the list.
TEST_F(iCalExport, ToDosInAnEventListAreWrittenAsToDos)
{
    TTaskList list(fresh.get(), false);
    TTask *meeting = event(list, QStringLiteral("Meeting"), Day + EncodeTime(9, 0), Day + EncodeTime(10, 0));
    meeting->Store(false);
    TToDoList todos(fresh.get(), false);
    TToDo *todo = todos.AddNew();
    todo->SetTitle(QStringLiteral("Tax return"));
    todo->SetStartTime(Day);
    todo->SetDueDate(Day + 2);
    todo->SetShowInSchedule(true);
    todo->Store(false);

    TTaskList mixed(fresh.get(), false);
    // Both kinds have to be named to get a mixed list. The to-do is requested first although it
    // was stored last, so the export has to tell the items apart by what they are.
    mixed.Load(QStringLiteral("%1,%2").arg(todo->idItem()).arg(meeting->idItem()), {itTask, itToDo});
    ASSERT_EQ(mixed.Count(), 2);
    iCalObj::TCalendar calendar;
    EXPECT_EQ(EventsToiCalendar(mixed, calendar), 2);
    ASSERT_EQ(calendar.Events().size(), 1u);
    EXPECT_EQ(calendar.Events()[0]->Summary(), QStringLiteral("Meeting"));
    ASSERT_EQ(calendar.ToDos().size(), 1u);
    EXPECT_EQ(calendar.ToDos()[0]->UID(), QString::number(todo->idItem()));
    // The to-do object of the calendar keeps the due date as its end time; here that is 9 April,
    // two days after Day.
    EXPECT_EQ(calendar.ToDos()[0]->EndTime(), Day + 2);
    EXPECT_EQ(mixed.Count(), 2);
}

// One to-do with all values and one with zeros stand side by side. Each of the lists below has
// exactly one line, which shows at the same time that a priority of 0 and a completion of 0 are
// not written.
TEST_F(iCalExport, ToDosCarryPriorityCompletionAndDue)
{
    TToDoList list(fresh.get(), false);
    TToDo *a = list.AddNew();
    a->SetTitle(QStringLiteral("Report"));
    a->SetStartTime(Day);
    a->SetDueDate(Day + 3);
    a->SetPriority(1);
    a->SetCompletion(50);
    TToDo *b = list.AddNew();
    b->SetTitle(QStringLiteral("Plain"));
    b->SetPriority(0);
    b->SetCompletion(0);
    for (TToDo *todo : {a, b}) {
        todo->Participants().AddNew()->SetEmail(QStringLiteral("helper@example.org"));
        todo->SetOrganizerEMail(QStringLiteral("olga@example.org"));
    }
    list.Store(false);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ToDosToiCalStream(list, buffer, nullptr, true, nullptr);
    const QString text = QString::fromUtf8(bytes);
    // The priority is translated between two scales: 1 in the item is written as 5. The import
    // test expects the same pair in the other direction.
    EXPECT_EQ(Named(text, "PRIORITY"), QStringList{QStringLiteral("PRIORITY:5")});
    EXPECT_EQ(Named(text, "PERCENT-COMPLETE"), QStringList{QStringLiteral("PERCENT-COMPLETE:50")});
    EXPECT_EQ(Named(text, "DUE"), QStringList{QStringLiteral("DUE;VALUE=DATE:20310410")});
    EXPECT_TRUE(Named(text, "DTEND").isEmpty());
    EXPECT_EQ(records(), 2);
    // A request for a to-do without start or priority breaks the scheduling rules (they ask for
    // both), yet it is what the user has: the request is read by python3-icalendar only, the same
    // to-dos published pass libical's check too.
    const QStringList shown = outsideReaders(text, false);
    // Unlike in a PUBLISH run with restrictions, only the reading is checked here: both to-dos are
    // there, and the first one has its start and its due date as plain dates.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].contains(QLatin1String("|Report|2031-04-07|2031-04-10|"))) << shown[0].toStdString();
    QByteArray published;
    QBuffer plain(&published);
    plain.open(QIODevice::WriteOnly);
    ToDosToiCalStream(list, plain, nullptr, false, nullptr);
    EXPECT_EQ(outsideReaders(QString::fromUtf8(published)).size(), 2);
}

} // namespace

namespace {

// Covers three kinds of attachment: one whose data lies in the database, one that links to an
// existing file, and one whose linked file does not exist. A calendar file has to contain the data
// of the first two.
TEST_F(iCalExport, AttachmentsAreEmbeddedOrHandedToTheCaller)
{
    QTemporaryDir dir;
    const QString linked = dir.filePath(QStringLiteral("agenda.txt"));
    {
        // The inner block closes the file before the export reads it; the text might otherwise
        // still be in the buffer.
        QFile file(linked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("linked agenda");
    }
    TTaskList list(fresh.get(), false);
    TTask *e = event(list, QStringLiteral("Files"), Day + EncodeTime(9, 0), Day + EncodeTime(10, 0));
    const QByteArray contract(5000, 'c');
    TAttachment *embedded = e->Attachments().AddNew();
    embedded->SetFileName(QStringLiteral("contract.pdf"));
    embedded->SetData(contract);
    e->Attachments().AddNew()->SetFileName(linked);
    e->Attachments().AddNew()->SetFileName(dir.filePath(QStringLiteral("gone.txt")));
    e->Store(false);

    const QString path = dir.filePath(QStringLiteral("export.ics"));
    {
        TTaskList exported(fresh.get(), false);
        exported.Load(QString::number(e->idItem()));
        EventsToiCalFile(exported, path);
    }
    iCalObj::TCalendar calendar;
    calendar.Load(path);
    ASSERT_EQ(calendar.Events().size(), 1u);
    auto &attachments = calendar.Events()[0]->ObjectAttachments();
    ASSERT_EQ(attachments.size(), 2u) << "the vanished linked file is skipped";
    QStringList names;
    QList<QByteArray> contents;
    for (const auto &attachment : attachments) {
        names << attachment->FileName();
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadWrite);
        attachment->SaveToStream(buffer);
        contents << data;
    }
    // A linked file goes by its bare name, agenda.txt, without the directory it lay in. The 5000
    // bytes of the contract show that a value spread over many folded lines comes back whole.
    EXPECT_EQ(names, (QStringList{QStringLiteral("contract.pdf"), QStringLiteral("agenda.txt")}));
    EXPECT_EQ(contents, (QList<QByteArray>{contract, QByteArray("linked agenda")}));

    TAttachmentList handed(fresh.get(), 0);
    TTaskList exported(fresh.get(), false);
    exported.Load(QString::number(e->idItem()));
    iCalObj::TCalendar mail;
    // When a list is passed, the attachments go there and not into the calendar. Even the vanished
    // file is handed over, so it is the caller who has to cope with a path that leads nowhere.
    EventsToiCalendar(exported, mail, &handed);
    EXPECT_EQ(handed.Count(), 3) << "the caller gets every attachment to send beside the calendar";
    EXPECT_TRUE(mail.Events()[0]->ObjectAttachments().empty());
}

} // namespace
