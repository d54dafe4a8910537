// Our calendar and address book transfer beside vdirsyncer, against one private radicale:
//  1. storing the events (a tenth weekly with a moved occurrence, all in a named zone): ours by
//     StoreEvents(4) into a new calendar, vdirsyncer uploading the same files into another;
//  2. fetching cards with 50 KB photos: ours by LoadItemList and MultigetContacts(4, 50),
//     vdirsyncer syncing the address book into a fresh folder;
//  3. fetching the calendar: ours by LoadItemList, all flagged, MultigetItems(4, 50) into parsed
//     events, vdirsyncer syncing it into a fresh folder ("discover" untimed, "sync" timed).
// Usage: qrvl_bench_caldav_sync [events [cards]]

#include "bench/common/bench_times.h"
#include "bench/common/bench_vdirsyncer.h"
#include "sync/dav/caldav/cd_calendar.h"
#include "sync/dav/caldav/cd_event.h"
#include "sync/dav/carddav/cdv_addressbook.h"
#include "tests/common/peer_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <stdexcept>

namespace {

// These two go to the peer server at its start, to our clients through cbClient and to each
// vdirsyncer pair, so they have to stay the same for all of them.
const char *const cbUser = "bench-user";
const char *const cbPassword = "B3nch:pa55";

// Builds one whole VCALENDAR for event i. zoneText goes in unchanged, so it must end its own lines
// with CRLF, and zoneId must be the TZID it defines, because DTSTART, DTEND and RECURRENCE-ID
// refer to it. A moved occurrence shares the UID and the object of its series, so each i stays one
// calendar file.
QString cbEventText(int i, const QString &zoneId, const QString &zoneText)
{
    // Days repeat after a year: event 0 falls on 5 January 2026, event 364 on 4 January 2027 and
    // event 365 on 5 January 2026 again. Only the UID tells such events apart.
    const QDate day = QDate(2026, 1, 5).addDays(i % 365);
    const QString start = day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("T090000");
    const QString end = day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("T100000");
    QString text =
        QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//caldav_sync//EN\r\n") + zoneText;
    // The first arg() fills each %1, the call with three strings then fills %2, %3 and %4 in one
    // pass, and the last fills %5, so the order of the calls matters. The escaped backslash puts
    // "\," into the text, which is how iCalendar writes a comma inside a value.
    text += QStringLiteral("BEGIN:VEVENT\r\nUID:bench-event-%1\r\nDTSTAMP:20260101T000000Z\r\n"
                           "DTSTART;TZID=%2:%3\r\nDTEND;TZID=%2:%4\r\nSUMMARY:Event %1\r\n"
                           "DESCRIPTION:Agenda of meeting %1\\, with notes\r\nLOCATION:Room %5\r\n")
                .arg(i)
                .arg(zoneId, start, end)
                .arg(i % 40);
    // Events 0, 10, 20 and so on become series, so the default 5000 events hold 500 of them.
    const bool recurring = i % 10 == 0;
    if (recurring)
        text += QStringLiteral("RRULE:FREQ=WEEKLY;COUNT=20\r\n");
    text += QStringLiteral("END:VEVENT\r\n");
    if (recurring) {
        // The override is for the second weekly occurrence. RECURRENCE-ID must name the original
        // 09:00 start to match the series, while DTSTART moves it to 14:00. For event 0 that is 12
        // January 2026.
        const QString moved = day.addDays(7).toString(QStringLiteral("yyyyMMdd"));
        text += QStringLiteral("BEGIN:VEVENT\r\nUID:bench-event-%1\r\nDTSTAMP:20260101T000000Z\r\n"
                               "RECURRENCE-ID;TZID=%2:%3T090000\r\nDTSTART;TZID=%2:%3T140000\r\n"
                               "DTEND;TZID=%2:%3T150000\r\nSUMMARY:Event %1 (moved)\r\nEND:VEVENT\r\n")
                    .arg(i)
                    .arg(zoneId, moved);
    }
    return text + QStringLiteral("END:VCALENDAR\r\n");
}

// Replaces an existing file. The folder must already exist; a failed open or a short write throws,
// which ends the run through the handlers in main.
void cbWrite(const QString &path, const QByteArray &data)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        throw std::runtime_error(("cannot write " + path).toStdString());
}

// Counts the plain files directly in the folder, without subfolders or hidden files. A missing
// folder gives 0, so the checks in main then fail unless nothing was expected.
int cbFiles(const QString &folder)
{
    return int(QDir(folder).entryList(QDir::Files).size());
}

// Serves both the calendar and the address book client, since it needs just their three setters.
// The url is the server's root for creating a collection, or the collection's own address for
// working in it.
template <class TClient> std::unique_ptr<TClient> cbClient(const QString &url)
{
    auto client = std::make_unique<TClient>();
    client->SetUserName(QString::fromLatin1(cbUser));
    client->SetPassword(QString::fromLatin1(cbPassword));
    client->SetURL(url);
    return client;
}

// Both times are in seconds for the same count. A ratio above 1 means ours was faster: 5000 events
// in 2 s against 8 s print 2500/s, 625/s and 4.00.
void cbLine(const char *name, const char *unit, int count, double ours, double theirs)
{
    std::printf("%s: ours %.0f %s/s, vdirsyncer %.0f %s/s, ratio %.2f\n", name, count / ours, unit,
                count / theirs, unit, theirs / ours);
    std::fflush(stdout);
}

} // namespace

// The stages run in order because the third fetches the calendar that the first one filled. Only
// the work inside SecondsOf is timed. A failure returns 1, and the result lines printed before it
// remain.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int events = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int cards = argc > 2 ? std::atoi(argv[2]) : 5000;
    try {
        // Declared before the peers and the vdirsyncer pairs, so the folder is removed only after
        // those objects are destroyed.
        QTemporaryDir work;
        TPeerProcess peers(SystemPython(),
                           {QStringLiteral(QRVL_SOURCE_DIR "/tests/servers/dav_peers.py"),
                            QStringLiteral("--caldav"), work.filePath(QStringLiteral("peers")),
                            QString::fromLatin1(cbUser), QString::fromLatin1(cbPassword),
                            // The servers' 600 s end of a test came in the middle of a run; and
                            // without the index every upload read the whole collection.
                            QStringLiteral("--lifetime=7200"), QStringLiteral("--uid-index")});
        if (!peers.Started())
            throw std::runtime_error(("peers did not start: " + peers.Errors()).toStdString());
        const QString base =
            QStringLiteral("http://127.0.0.1:%1/").arg(peers.Port(QLatin1StringView("radicale")));

        const QString zoneId = QStringLiteral("Europe/Berlin");
        const QString zoneText = VTimeZoneText(zoneId);
        // Takes the name from the zone text itself, so the events match the definition they carry:
        // from "TZID:Europe/Berlin\r\n" it cuts what lies between the first "TZID:" and the next
        // carriage return.
        const QString tzid = zoneText.section(QStringLiteral("TZID:"), 1).section(u'\r', 0, 0);
        QStringList texts;
        for (int i = 0; i < events; ++i)
            texts << cbEventText(i, tzid, zoneText);

        // 1. Storing the events.
        auto home = cbClient<TCDCalendar>(base);
        // Separate calendars let both sides upload the same UIDs without meeting each other's
        // events.
        const QString ourURL = home->CreateCalendar(QStringLiteral("Ours"), 0, clNone)->Href;
        const QString theirURL = home->CreateCalendar(QStringLiteral("Theirs"), 0, clNone)->Href;
        auto calendar = cbClient<TCDCalendar>(ourURL);
        for (const QString &text : texts) {
            TCDEvent *event = calendar->AddEvent();
            event->SetICalText(text);
            event->Store(true);
        }
        // Adding the events and calling Store(true) on them stays outside the clock.
        const double ourStore = SecondsOf([&] { calendar->StoreEvents(4); });
        TVdirsyncerPair upload(work.filePath(QStringLiteral("upload")), QStringLiteral("caldav"), theirURL,
                               QString::fromLatin1(cbUser), QString::fromLatin1(cbPassword),
                               QStringLiteral(".ics"), true);
        for (int i = 0; i < events; ++i)
            cbWrite(upload.Local() + QStringLiteral("/bench-event-%1.ics").arg(i), texts[i].toUtf8());
        // vdirsyncer will not sync a pair whose collections it has not discovered, so this has to
        // come first.
        upload.Run(QStringLiteral("discover"));
        const double theirStore = SecondsOf([&] { upload.Run(QStringLiteral("sync")); });
        cbLine("store", "events", events, ourStore, theirStore);

        // 2. Fetching cards with photos.
        auto books = cbClient<TCardDAVClient>(base);
        auto book = cbClient<TCardDAVClient>(books->CreateAddressbook(QStringLiteral("Cards")));
        QByteArray photo(50 * 1024, '\0');
        // Random bytes, unlike zeros, cannot be shrunk by compression on the way. bounded(256)
        // yields 0 to 255, and all cards get the same photo.
        for (char &byte : photo)
            byte = char(QRandomGenerator::global()->bounded(256));
        for (int i = 0; i < cards; ++i) {
            TCDContact *card = book->AddContact();
            card->FormattedName = QStringLiteral("Person %1").arg(i);
            card->FamilyName = QStringLiteral("Person");
            card->GivenName = QString::number(i);
            card->Note = QStringLiteral("card %1 of the benchmark").arg(i);
            card->Photo = std::make_unique<TVCardEmbeddedObject>(card);
            card->Photo->ContentType = QStringLiteral("JPEG");
            card->Photo->Data = photo;
            card->Store(true);
        }
        book->StoreContacts(8);
        // A new client starts without the contacts that book holds in memory.
        auto reader = cbClient<TCardDAVClient>(book->GetURL());
        const double ourCards = SecondsOf([&] {
            reader->LoadItemList();
            for (const auto &card : reader->Contacts)
                card->NeedsMultiget = true;
            reader->MultigetContacts(4, 50);
        });
        int withPhoto = 0;
        // Adds 1 for a card whose photo is present and has the full 51200 bytes; the null test
        // must come first. The bytes themselves are not compared.
        for (const auto &card : reader->Contacts)
            withPhoto += card->Photo && card->Photo->Data.size() == photo.size();
        TVdirsyncerPair cardSync(work.filePath(QStringLiteral("cards")), QStringLiteral("carddav"),
                                 book->GetURL(), QString::fromLatin1(cbUser), QString::fromLatin1(cbPassword),
                                 QStringLiteral(".vcf"), false);
        cardSync.Run(QStringLiteral("discover"));
        const double theirCards = SecondsOf([&] { cardSync.Run(QStringLiteral("sync")); });
        // Checked before the result is printed, so an incomplete fetch on either side gives no
        // ratio.
        if (withPhoto != cards || cbFiles(cardSync.Local()) != cards)
            throw std::runtime_error(QStringLiteral("cards fetched: ours %1, vdirsyncer %2 of %3")
                                         .arg(withPhoto)
                                         .arg(cbFiles(cardSync.Local()))
                                         .arg(cards)
                                         .toStdString());
        cbLine("cards", "cards", cards, ourCards, theirCards);

        // 3. Fetching the calendar.
        auto fetcher = cbClient<TCDCalendar>(ourURL);
        const double ourFetch = SecondsOf([&] {
            fetcher->LoadItemList();
            // Flagging needs the loaded list and must precede the multiget; its cost counts in our
            // time.
            for (int i = 0; i < fetcher->GetItemCount(); ++i)
                fetcher->GetItem(i)->NeedsMultiget = true;
            fetcher->MultigetItems(4, 50);
        });
        TVdirsyncerPair fetch(work.filePath(QStringLiteral("fetch")), QStringLiteral("caldav"), ourURL,
                              QString::fromLatin1(cbUser), QString::fromLatin1(cbPassword),
                              QStringLiteral(".ics"), false);
        fetch.Run(QStringLiteral("discover"));
        const double theirFetch = SecondsOf([&] { fetch.Run(QStringLiteral("sync")); });
        // A series and its moved occurrence must count as one event here, as they do in
        // vdirsyncer's files.
        if (fetcher->GetEventCount() != events || cbFiles(fetch.Local()) != events)
            throw std::runtime_error(QStringLiteral("events fetched: ours %1, vdirsyncer %2 of %3")
                                         .arg(fetcher->GetEventCount())
                                         .arg(cbFiles(fetch.Local()))
                                         .arg(events)
                                         .toStdString());
        cbLine("caldav_sync", "events", events, ourFetch, theirFetch);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "caldav_sync: %s\n", e.what());
        return 1;
    } catch (const Exception &e) {
        // The temporary byte array lives until the fprintf call ends, so constData() stays valid
        // for it.
        std::fprintf(stderr, "caldav_sync: %s\n", e.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
