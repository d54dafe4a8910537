// The client against real CalDAV servers on 127.0.0.1 (radicale with a bcrypt login, xandikos
// without one) and the scripted origin for answers they never give (tests/servers/dav_peers.py):
// discovery, the calendar list, making, renaming, recolouring and deleting calendars, and items
// stored with the entity-tag checks.

#include "sync/dav/caldav/cd_calendar.h"
#include "sync/dav/caldav/cd_event.h"
#include "sync/dav/caldav/cd_lines.h"

#include "app/core/exception.h"
#include "app/utils/internet_http.h"
#include "sync/dav/request/id_webdav.h"
#include "tests/common/peer_process.h"
#include "tests/sync/dav/caldav/cd_peers.h"
#include "tests/sync/dav/caldav/cd_test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace {

// A real server: where its base URL is and whether it asks for the login.
struct CstServer
{
    // Also the key under which the peer process reports its port, so it has to match the name used
    // there.
    const char *name;
    // Whether the server keeps the component set a new calendar asks for (xandikos accepts both
    // kinds in every calendar).
    bool keepsComponentSet;
};
const CstServer cstServers[] = {{"radicale", true}, {"xandikos", false}};

// The peers start once for the whole suite, so calendars on the real servers and the scripted
// origin's log outlive a single test. Tests therefore delete the calendars they make and count log
// entries from where the log stood before.
class CdServer : public CstPeerTest
{
protected:
    static std::unique_ptr<TCDCalendar> client(const QString &url) { return CstClient(url); }
    // The text the server holds at url, read with a client of our own.
    static QString serverText(const QString &url, QString *etag = nullptr)
    {
        THTTPClient http;
        http.ServerLogin = THTTPClient::TServerLogin::Challenge;
        http.Username = QString::fromLatin1(cstUser);
        http.Password = QString::fromLatin1(cstPassword);
        QByteArray body;
        QBuffer buffer(&body);
        buffer.open(QIODevice::WriteOnly);
        // A failed request raises out of this call. The check that a deleted item answers 404
        // depends on that.
        http.Get(url, buffer);
        if (etag)
            *etag = http.ResponseHeader(QStringLiteral("ETag"));
        return QString::fromUtf8(body);
    }
    // The pointer belongs to the calendar's list, and the first match wins. The tests look a name
    // up again after LoadCalendars rather than keep an earlier pointer.
    static const TCDCollection *named(const TCDCalendar &calendar, const QString &name)
    {
        for (const auto &c : calendar.Collections())
            if (c->Name == name)
                return c.get();
        return nullptr;
    }
};

// Lines outside VTIMEZONE blocks, sorted: what a server kept, whatever order it writes them in.
QStringList cstContentLines(const QString &text)
{
    QStringList lines;
    bool zone = false;
    // Unfolding first makes lines comparable even where the server folds at other places than we
    // do.
    for (const QString &line : UnfoldICalLines(text)) {
        // The flag is set before the append and cleared after it, so the BEGIN and END lines of
        // the zone block are left out along with its content.
        if (line == QLatin1StringView("BEGIN:VTIMEZONE"))
            zone = true;
        if (!zone)
            lines.append(line);
        if (line == QLatin1StringView("END:VTIMEZONE"))
            zone = false;
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// A second opinion on our text from a parser that shares no code with the client. An empty result
// means it was accepted; otherwise the result is Python's error output.
QString cstPythonIcalendarProblems(const QString &text)
{
    QProcess python;
    // Parsing alone is not enough: the assertion makes the script fail when the calendar holds
    // neither an event nor a task.
    python.start(SystemPython(),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, icalendar\n"
                                 "cal = icalendar.Calendar.from_ical(sys.stdin.buffer.read())\n"
                                 "assert cal.walk('VEVENT') or cal.walk('VTODO'), 'no component'\n")});
    python.write(text.toUtf8());
    // The script reads its input to the end, so without closing the channel it would wait until
    // the timeout below.
    python.closeWriteChannel();
    if (!python.waitForFinished(60000))
        return QStringLiteral("python3-icalendar did not finish");
    return python.exitCode() == 0 ? QString() : QString::fromUtf8(python.readAllStandardError());
}

// One client lists while a second, opened on the new calendar's own address, changes it. Each
// change is thus confirmed by reloading from the server, not by the state of the object that made
// it.
TEST_F(CdServer, CalendarsFoundMadeRenamedRecolouredDeleted)
{
    for (const CstServer &server : cstServers) {
        SCOPED_TRACE(server.name);
        auto calendar = client(peers->at(server.name, QStringLiteral("/")));
        const QString home = calendar->GetCalendarHomeSet();
        EXPECT_TRUE(home.startsWith(peers->at(server.name, QStringLiteral("/")))) << home.toStdString();

        // The client sends the name in a CDATA section, which ]]> would end early, so the name
        // returns whole only if that sequence is handled. The umlauts check the encoding.
        const QString name = QStringLiteral("Team ]]> Kalender äöü");
        // The second argument chooses the components: 1 events, 2 tasks. The item test passes 0
        // and stores both kinds in one calendar.
        const TCDCollection *made = calendar->CreateCalendar(name, 1, 0x3366CC);
        ASSERT_NE(made, nullptr);
        // Copied as text, so that it does not depend on the collection surviving the reload below.
        const QString href = made->Href;
        EXPECT_TRUE(href.startsWith(home));
        const TCDCollection *tasks = calendar->CreateCalendar(QStringLiteral("Chores"), 2, clNone);
        const QString tasksHref = tasks->Href;

        calendar->LoadCalendars();
        const TCDCollection *listed = named(*calendar, name);
        ASSERT_NE(listed, nullptr) << "the name came back changed";
        EXPECT_EQ(listed->Href, href);
        EXPECT_EQ(listed->Color, TCDColor(0x3366CC));
        EXPECT_TRUE(listed->SupportsEvents);
        // Radicale keeps the events-only request, so tasks are expected to be off there; xandikos
        // reports both kinds, so they are expected on. The Chores calendar is checked the other
        // way round.
        EXPECT_EQ(listed->SupportsTasks, !server.keepsComponentSet);
        EXPECT_FALSE(listed->CTag.isEmpty());
        const TCDCollection *chores = named(*calendar, QStringLiteral("Chores"));
        ASSERT_NE(chores, nullptr);
        EXPECT_TRUE(chores->SupportsTasks);
        EXPECT_EQ(chores->SupportsEvents, !server.keepsComponentSet);
        // Made without a colour, it must come back as clNone and not as black or some default.
        EXPECT_EQ(chores->Color, clNone);

        auto one = client(href);
        EXPECT_TRUE(one->IsCalendar());
        const QString ctag = one->GetCTag();
        EXPECT_FALSE(ctag.isEmpty());
        one->Rename(QStringLiteral("Renamed <&>"));
        one->SetColor(0x00FF00);
        calendar->LoadCalendars();
        const TCDCollection *renamed = named(*calendar, QStringLiteral("Renamed <&>"));
        ASSERT_NE(renamed, nullptr);
        EXPECT_EQ(renamed->Color, TCDColor(0x00FF00));
        // The old name must be gone as well, which shows that the calendar was renamed and not
        // copied.
        EXPECT_EQ(named(*calendar, name), nullptr);

        // The home set is a collection but not a calendar: IsCalendar answers false, while GetCTag
        // raises.
        auto home_ = client(home);
        EXPECT_FALSE(home_->IsCalendar());
        EXPECT_EQ(CstRaised([&] { home_->GetCTag(); }), QStringLiteral("URL is not calendar"));

        // DeleteCalendar acts on the client's own URL, so the task calendar needs a client opened
        // on its address.
        one->DeleteCalendar();
        client(tasksHref)->DeleteCalendar();
        calendar->LoadCalendars();
        EXPECT_EQ(named(*calendar, QStringLiteral("Renamed <&>")), nullptr);
        EXPECT_EQ(named(*calendar, QStringLiteral("Chores")), nullptr);
        // Asking about a calendar that no longer exists answers false and does not raise.
        EXPECT_FALSE(one->IsCalendar());
    }
}

// Three local objects share one server item: event is the first writer, read is an up-to-date copy
// and twin is a copy that believes it is new. Which of them may write depends on the entity tag
// each one holds, so the order of the steps below matters.
TEST_F(CdServer, ItemsRoundTripWithEntityTagChecks)
{
    for (const CstServer &server : cstServers) {
        SCOPED_TRACE(server.name);
        auto base = client(peers->at(server.name, QStringLiteral("/")));
        const QString href = base->CreateCalendar(QStringLiteral("Items"), 0, clNone)->Href;
        auto calendar = client(href);

        TCDEvent *event = calendar->NewEvent();
        // The separators and the backslash need escaping, and sixty é take 120 octets, so the line
        // is sure to be folded too.
        event->SetSummary(QStringLiteral("Review; C:\\drafts, ") + QString(60, QChar(0x00E9)));
        event->SetDescription(QStringLiteral("two\nlines"));
        event->SetRRule(QStringLiteral("FREQ=WEEKLY;COUNT=4"));
        // The rule is weekly, so +7 and +14 days are its second and third occurrences: one is
        // removed, the other gets its own summary. Both count as exceptions, hence the 2 expected
        // after reading back.
        event->AddExceptionDate(event->StartValue + 7);
        event->GetException(event->AddException(event->StartValue + 14))
            ->SetSummary(QStringLiteral("moved one"));
        auto reminder = std::make_unique<TCDReminder>(calendar.get());
        reminder->Count = -10;
        event->AddReminder(std::move(reminder));
        // A property the client does not know has to pass through storing and reading unchanged.
        event->OtherProperties.append(QStringLiteral("X-OTHER-CLIENT:kept as it came"));
        event->Store(false);
        EXPECT_TRUE(event->ExistsOnServer);
        EXPECT_EQ(event->Sequence, 1);
        const QString sent = event->GetICalText();
        EXPECT_EQ(CdtLibicalProblems(sent), QString());
        EXPECT_EQ(cstPythonIcalendarProblems(sent), QString()) << sent.toStdString();

        QString etag;
        const QString held = serverText(event->Href, &etag);
        EXPECT_FALSE(etag.isEmpty());
        // The server keeps our lines; reading its text and composing again changes none of them.
        TCDEvent *read = calendar->NewEvent();
        read->SetICalText(held);
        // Neither the address nor the entity tag is part of the iCalendar text, so both are set by
        // hand to make this copy able to replace the item.
        read->Href = event->Href;
        read->ETag = etag;
        EXPECT_EQ(read->GetExceptionCount(), 2);
        EXPECT_EQ(read->Summary, event->Summary) << held.toStdString();
        // Compared sorted and without zone blocks, because a server may write the same lines in
        // another order.
        EXPECT_EQ(cstContentLines(read->GetICalText()), cstContentLines(held));
        EXPECT_TRUE(UnfoldICalLines(held).contains(QStringLiteral("SEQUENCE:1")));

        // The same new item again: the server has it, so If-None-Match refuses.
        TCDEvent *twin = calendar->NewEvent();
        twin->SetICalText(sent);
        // This flag makes Store send the item as a new one, and with the address already taken the
        // server answers 412.
        twin->ExistsOnServer = false;
        twin->Href = event->Href;
        EXPECT_TRUE(CstRaised([&] { twin->Store(false); }).contains(QLatin1StringView("412")));

        // Another client changes it; our copy with the old entity tag is refused, not written over.
        read->SetSummary(QStringLiteral("changed elsewhere"));
        // This store succeeds because read holds the current tag. It raises the sequence from 1 to
        // 2 and leaves event with an outdated tag, which the next refusal needs.
        read->Store(false);
        EXPECT_EQ(read->Sequence, 2);
        event->SetSummary(QStringLiteral("our stale change"));
        EXPECT_TRUE(CstRaised([&] { event->Store(false); }).contains(QLatin1StringView("412")));
        // The 412 alone does not show that nothing was written, so the stored text is read again:
        // it still has the other client's summary and sequence.
        EXPECT_TRUE(serverText(event->Href).contains(QLatin1StringView("SUMMARY:changed elsewhere")));
        EXPECT_TRUE(UnfoldICalLines(serverText(event->Href)).contains(QStringLiteral("SEQUENCE:2")));

        // The up-to-date copy deletes; a copy of a gone item still leaves its calendar.
        const QString itemHref = read->Href;
        // Delete takes the event out of the calendar's list, so read must not be used afterwards.
        // That is why its address was copied first and the count compares pointers only.
        read->Delete(false);
        EXPECT_EQ(std::count_if(calendar->Events().begin(), calendar->Events().end(),
                                [&](const auto &e) { return e.get() == read; }),
                  0);
        twin->ETag.clear();
        // The item is already gone from the server, and this call must still return normally; an
        // exception here would fail the test.
        twin->Delete(false);
        EXPECT_TRUE(CstRaised([&] { serverText(itemHref); }).contains(QLatin1StringView("404")));

        TCDTask *task = calendar->NewTask();
        task->SetSummary(QStringLiteral("a task"));
        task->SetDue(qrvl::EncodeDate(2026, 3, 1) + qrvl::EncodeTime(9, 30));
        task->SetPriority(3);
        task->SetCompleted(true);
        task->Store(false);
        const QString taskText = task->GetICalText();
        EXPECT_EQ(cstPythonIcalendarProblems(taskText), QString());
        TCDTask *taskRead = calendar->NewTask();
        taskRead->SetICalText(serverText(task->Href));
        EXPECT_TRUE(taskRead->Completed);
        EXPECT_EQ(taskRead->Priority, 3);
        EXPECT_EQ(QString::fromUtf8(taskRead->EndTimeZone.id()), QStringLiteral("Europe/Zurich"));

        calendar->DeleteCalendar();
    }
}

// Only radicale can show this, since xandikos asks for no login.
TEST_F(CdServer, WrongPasswordRaisesTheLoginFailure)
{
    auto calendar = client(peers->at("radicale", QStringLiteral("/")));
    calendar->SetPassword(QStringLiteral("wrong"));
    EXPECT_TRUE(CstRaised([&] { calendar->LoadCalendars(); }).contains(QLatin1StringView("401")));
    EXPECT_TRUE(calendar->Collections().empty());
}

TEST_F(CdServer, ScriptedDiscovery)
{
    struct Case
    {
        QString base, raised, finalURL;
        // A 404 on the base URL sends discovery on to the well-known address, which also becomes
        // the client's URL: two requests. A 401 or 403 ends it after one request and leaves the
        // URL alone.
        int requests;
    } cases[] = {
        {QStringLiteral("/cal404/"), QString(), QStringLiteral("/.well-known/caldav/"), 2},
        {QStringLiteral("/cal401/"), QStringLiteral("401"), QStringLiteral("/cal401/"), 1},
        {QStringLiteral("/cal403/"), QStringLiteral("403"), QStringLiteral("/cal403/"), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.base.toStdString());
        auto calendar = client(script(c.base));
        // The log is shared by the suite, so only its growth counts. The exact numbers work
        // because reading the log does not add to it.
        const int before = int(seen(QString()).size());
        const QString raised = CstRaised([&] { calendar->FindPrincipal(); });
        // Every string contains the empty string, so the first row also needs the comparison of
        // emptiness to prove that nothing was raised.
        EXPECT_EQ(raised.contains(c.raised) && raised.isEmpty() == c.raised.isEmpty(), true)
            << raised.toStdString();
        EXPECT_EQ(calendar->URL(), script(c.finalURL));
        EXPECT_EQ(int(seen(QString()).size()) - before, c.requests);
    }
    EXPECT_EQ(CstRaised([] { TCDCalendar().FindPrincipal(); }), QStringLiteral("Base URL can not be empty"));
}

TEST_F(CdServer, ScriptedCalendarList)
{
    auto calendar = client(script(QStringLiteral("/cal404/")));
    calendar->LoadCalendars();
    QStringList names;
    for (const auto &c : calendar->Collections())
        names.append(c->Name);
    // No home or inbox, no calendar without displayname, none for a response without href; the
    // one whose 200 propstat comes second is found.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Red one"), QStringLiteral("Found late"),
                                  QStringLiteral("Ported"), QStringLiteral("Elsewhere")}));
    const TCDCollection *red = named(*calendar, QStringLiteral("Red one"));
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->Color, TCDColor(0x0000FF));
    EXPECT_TRUE(red->SupportsEvents && red->SupportsTasks);
    EXPECT_EQ(red->CTag, QStringLiteral("ctag-red-1"));
    EXPECT_EQ(red->Href, script(QStringLiteral("/cal-home/red/")));
    const TCDCollection *late = named(*calendar, QStringLiteral("Found late"));
    ASSERT_NE(late, nullptr);
    EXPECT_TRUE(late->SupportsTasks && !late->SupportsEvents);
    EXPECT_EQ(late->Color, clNone);

    // The home set is kept: a second list asks for the list only.
    const int before = int(seen(QStringLiteral("/cal")).size());
    calendar->LoadCalendars();
    const QJsonArray after = seen(QStringLiteral("/cal"));
    EXPECT_EQ(int(after.size()) - before, 1);
    EXPECT_EQ(after.last().toObject().value(QStringLiteral("path")).toString(), QStringLiteral("/cal-home/"));
    EXPECT_EQ(after.last().toObject().value(QStringLiteral("depth")).toString(), QStringLiteral("1"));
}

TEST_F(CdServer, ACalendarListThatIsNoMultistatusFails)
{
    for (const CstListing &c : cstListings) {
        SCOPED_TRACE(c.path);
        auto calendar = client(script(QString::fromLatin1(c.path)));
        // An exception without text is reported as "(empty message)", so an empty result here
        // really means that nothing was raised.
        EXPECT_EQ(CstRaised([&] { calendar->LoadCalendars(); }), QString::fromLatin1(c.raised));
        EXPECT_TRUE(calendar->Collections().empty());
        // The list itself was asked for, after the discovery steps.
        EXPECT_EQ(
            seen(QString::fromLatin1(c.path)).last().toObject().value(QStringLiteral("depth")).toString(),
            QStringLiteral("1"));
    }
}

TEST_F(CdServer, ScriptedICloudLeavesOutTaskCalendars)
{
    auto calendar = std::make_unique<TCDCalendar>();
    // Naming the scripted origin's host and port here makes the client treat it as iCloud, so it
    // has to be set before the first request.
    calendar->ICloudDomain =
        QStringLiteral("127.0.0.1:%1").arg(peers->process->Port(QLatin1StringView("script")));
    calendar->SetUserName(QString::fromLatin1(cstUser));
    calendar->SetPassword(QString::fromLatin1(cstPassword));
    calendar->SetURL(script(QStringLiteral("/cal404/")));
    const int before = int(seen(QString()).size());
    calendar->LoadCalendars();
    // Pre-emptive Basic from the first request on.
    EXPECT_TRUE(seen(QString())[before]
                    .toObject()
                    .value(QStringLiteral("authorization"))
                    .toString()
                    .startsWith(QLatin1StringView("Basic ")));
    QStringList names, hrefs;
    for (const auto &c : calendar->Collections()) {
        names.append(c->Name);
        hrefs.append(c->Href);
    }
    // Both calendars that take to-dos are left out; the port 443 leaves the host.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Ported"), QStringLiteral("Elsewhere")}));
    ASSERT_EQ(hrefs.size(), 2);
    EXPECT_EQ(hrefs[0], QStringLiteral("http://cal.example.com/cal-home/ported/"));

    // The home set found stays for the object's life, so another object makes the calendar.
    auto maker = std::make_unique<TCDCalendar>();
    maker->ICloudDomain = calendar->ICloudDomain;
    maker->SetURL(script(QStringLiteral("/mkrefuse/")));
    const int made = int(seen(QStringLiteral("/mkrefuse/home/")).size());
    ASSERT_NE(maker->CreateCalendar(QStringLiteral("Named"), 1, clNone), nullptr);
    // For iCloud the calendar is made with MKCOL, while the same address gets MKCALENDAR from an
    // ordinary client.
    EXPECT_EQ(
        seen(QStringLiteral("/mkrefuse/home/"))[made].toObject().value(QStringLiteral("method")).toString(),
        QStringLiteral("MKCOL"));
}

TEST_F(CdServer, ScriptedRefusalsStillChangeTheLocalList)
{
    auto calendar = client(script(QStringLiteral("/cal404/")));
    calendar->LoadCalendars();
    const QString red = script(QStringLiteral("/cal-home/red/"));
    // The list loaded before stays in the object when its URL changes, so the calls below act on
    // one calendar and update its entry in that list.
    calendar->SetURL(red);
    // The refused colour is the local one already, as a later sync would send it again.
    EXPECT_TRUE(CstRaised([&] { calendar->SetColor(0x00FF00); }).contains(QLatin1StringView("404")));
    const TCDCollection *listed = named(*calendar, QStringLiteral("Red one"));
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->Color, TCDColor(0x00FF00));
    EXPECT_TRUE(
        CstRaised([&] { calendar->Rename(QStringLiteral("New")); }).contains(QLatin1StringView("404")));
    // Unlike the colour, the name changes locally only when the server accepts it, so the old one
    // is still listed.
    EXPECT_NE(named(*calendar, QStringLiteral("Red one")), nullptr);
    // A refused delete still forgets the calendar here, then raises.
    EXPECT_TRUE(CstRaised([&] { calendar->DeleteCalendar(); }).contains(QLatin1StringView("404")));
    EXPECT_EQ(named(*calendar, QStringLiteral("Red one")), nullptr);
    // Only the entry for the client's URL is forgotten; its neighbours stay.
    EXPECT_NE(named(*calendar, QStringLiteral("Found late")), nullptr);
}

TEST_F(CdServer, ScriptedPrincipalPathWithSpace)
{
    auto calendar = client(script(QStringLiteral("/calspace/")));
    // The space must be percent-encoded in the address the client goes on to use. Discovery that
    // succeeds at the base leaves URL() as it was set.
    EXPECT_EQ(calendar->FindPrincipal(), script(QStringLiteral("/cal%20principal/")));
    EXPECT_EQ(calendar->GetCalendarHomeSet(), script(QStringLiteral("/cal-home/")));
    EXPECT_EQ(calendar->URL(), script(QStringLiteral("/calspace/")));
}

TEST_F(CdServer, ScriptedForeignOriginGetsNoCredentials)
{
    auto calendar = std::make_unique<TCDCalendar>();
    // Pre-emptive Basic, so every request to the base's origin shows the login.
    calendar->CloudServiceHost = QStringLiteral("127.0.0.1");
    calendar->SetUserName(QString::fromLatin1(cstUser));
    calendar->SetPassword(QString::fromLatin1(cstPassword));
    calendar->SetURL(script(QStringLiteral("/calforeign/")));
    const int before = int(seen(QString()).size());
    calendar->LoadCalendars();
    const QJsonArray log = seen(QString());
    // One request each for the principal, the home set and the list; only the first goes to the
    // base's origin.
    ASSERT_EQ(int(log.size()) - before, 3);
    EXPECT_TRUE(log[before]
                    .toObject()
                    .value(QStringLiteral("authorization"))
                    .toString()
                    .startsWith(QLatin1StringView("Basic ")));
    // The principal and the home set it names stand on another origin (localhost).
    for (int i = before + 1; i < log.size(); ++i)
        EXPECT_EQ(log[i].toObject().value(QStringLiteral("authorization")).toString(), QString());
    // The list is still read in full without the login, so the credentials are withheld but the
    // redirection to the other origin is followed.
    EXPECT_EQ(calendar->Collections().size(), 4u);
}

TEST_F(CdServer, ScriptedEarlyCloseRaisesAndKeepsTheList)
{
    auto calendar = client(script(QStringLiteral("/calclose/")));
    // The wording of a broken connection comes from the network layer, so any message will do.
    EXPECT_FALSE(CstRaised([&] { calendar->LoadCalendars(); }).isEmpty());
    EXPECT_TRUE(calendar->Collections().empty());
}

// Four requests are expected in this order: MKCALENDAR with the name, which is refused, MKCALENDAR
// at a fresh path with an empty name, PROPFIND, and PROPPATCH that sets the name on the second
// path.
TEST_F(CdServer, ScriptedRefusedNameIsSetAfterwards)
{
    auto calendar = client(script(QStringLiteral("/mkrefuse/")));
    const int before = int(seen(QStringLiteral("/mkrefuse/home/")).size());
    const TCDCollection *made = calendar->CreateCalendar(QStringLiteral("Named"), 1, clNone);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Name, QStringLiteral("Named"));
    const QJsonArray log = seen(QStringLiteral("/mkrefuse/home/"));
    ASSERT_EQ(int(log.size()) - before, 4);
    const QJsonObject first = log[before].toObject(), second = log[before + 1].toObject();
    EXPECT_EQ(first.value(QStringLiteral("method")).toString(), QStringLiteral("MKCALENDAR"));
    EXPECT_EQ(second.value(QStringLiteral("method")).toString(), QStringLiteral("MKCALENDAR"));
    EXPECT_NE(first.value(QStringLiteral("path")), second.value(QStringLiteral("path")));
    // The log keeps request bodies as hex, so they are decoded before the search.
    EXPECT_TRUE(QByteArray::fromHex(second.value(QStringLiteral("body")).toString().toLatin1())
                    .contains("<D:displayname><![CDATA[]]></D:displayname>"));
    EXPECT_EQ(log[before + 2].toObject().value(QStringLiteral("method")).toString(),
              QStringLiteral("PROPFIND"));
    const QJsonObject patch = log[before + 3].toObject();
    EXPECT_EQ(patch.value(QStringLiteral("method")).toString(), QStringLiteral("PROPPATCH"));
    EXPECT_EQ(patch.value(QStringLiteral("path")), second.value(QStringLiteral("path")));
    EXPECT_TRUE(
        QByteArray::fromHex(patch.value(QStringLiteral("body")).toString().toLatin1()).contains(">Named<"));
    // The collection must carry the address of the second attempt, since the first path was never
    // created.
    EXPECT_EQ(made->Href, script(second.value(QStringLiteral("path")).toString()));
}

} // namespace

// The benchmark's radicale keeps the UIDs of a collection in an index rather than reading every
// item on each upload: it answers every step of uploads, replacements and deletions as radicale
// does without the index, a UID in use refused at another name and free again once its item went.
TEST(CdRadicaleUidIndex, AnswersAsRadicaleDoesWithout)
{
    const struct
    {
        const char *method;
        const char *name;
        // Traced by index: b is refused while a holds u1 (1), and a may be stored again with its
        // own u1 (2). Deleting a (4) frees u1 for c (5), so e is refused (6). Deleting d (7) frees
        // u2 for f (8), and c, which holds u1, may not switch to u2 (9).
        const char *uid;
    } steps[] = {{"PUT", "a", "u1"},  {"PUT", "b", "u1"}, {"PUT", "a", "u1"}, {"PUT", "d", "u2"},
                 {"DELETE", "a", ""}, {"PUT", "c", "u1"}, {"PUT", "e", "u1"}, {"DELETE", "d", ""},
                 {"PUT", "f", "u2"},  {"PUT", "c", "u2"}};
    const auto run = [&](const QStringList &Options) {
        // Each run starts its own peers in a new temporary folder, so both begin with empty
        // storage and the codes can be compared.
        CstPeers peers(Options);
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda returns a
        // list.
        EXPECT_TRUE(peers.process->Started()) << peers.process->Errors().toStdString();
        auto home = CstClient(peers.at("radicale", QStringLiteral("/")));
        const QString calendar = home->CreateCalendar(QStringLiteral("Uids"), 0, clNone)->Href;
        THTTPClient http;
        http.ServerLogin = THTTPClient::TServerLogin::PreemptiveBasic;
        http.Username = QString::fromLatin1(cstUser);
        http.Password = QString::fromLatin1(cstPassword);
        QList<int> codes;
        for (const auto &step : steps) {
            QByteArray text =
                QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//EN\r\nBEGIN:VEVENT\r\n"
                           "UID:") +
                step.uid +
                "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260105T090000Z\r\nSUMMARY:s\r\n"
                "END:VEVENT\r\nEND:VCALENDAR\r\n";
            // The buffer works on text directly, so text has to live until the request has been
            // sent.
            QBuffer body(&text);
            body.open(QIODevice::ReadOnly);
            // Send returns the status instead of raising, so refusals can be collected. The name
            // is appended directly, which relies on the calendar's address ending in a slash, and
            // an empty UID means no body, as for the deletions.
            codes << http.Send(QLatin1String(step.method), calendar + QLatin1String(step.name) + ".ics",
                               *step.uid ? &body : nullptr, QStringLiteral("text/calendar"), nullptr);
        }
        return codes;
    };
    const QList<int> without = run({});
    // Fatal on purpose: the checks below index the list by step number.
    ASSERT_EQ(without.size(), int(std::size(steps)));
    // A UID in use at another name is refused, and so is another UID for a stored item; a UID is
    // free again once its item went.
    for (const int refused : {1, 6, 9})
        EXPECT_EQ(without[refused], 409) << refused;
    for (const int stored : {0, 2, 3, 5, 8})
        EXPECT_LT(without[stored], 300) << stored;
    // The two deletions, steps 4 and 7, are in neither loop above; this comparison holds their
    // codes to those of the run without the index.
    EXPECT_EQ(run({QStringLiteral("--uid-index")}), without);
}
