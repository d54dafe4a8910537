// qrvl_bench_cloud_caldav [events]: events (10,000 by default, a tenth of them weekly series) made
// in a fresh database, synced up by a cloud profile of a self-hosted server (the whole run with only
// the calendar and events workers) into the empty collection of the private radicale behind the
// Apache of tests/servers/dav_peers.py --cloud, then the same profile once more with nothing
// changed. Beside it, in the same run, vdirsyncer syncs the same events, written as .ics files by
// python3-icalendar, from a filesystem storage into a second collection of the same radicale through
// the same Apache, then once more with nothing changed. Both sides' collections are counted on the
// server. The last line compares the first syncs.

#include "bench/common/bench_cloud_run.h"
#include "bench/common/bench_database.h"
#include "bench/common/bench_vdirsyncer.h"

#include "app/core/datetime.h"
#include "app/core/exception.h"
#include "db/database.h"
#include "items/core/item_types.h"
#include "items/core/sync_info.h"
#include "items/core/sync_profiles.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/event_series.h"
#include "sync/cloud/cloud_calendar.h"
#include "sync/dav/caldav/cd_calendar.h"

#include "tests/common/peer_process.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace {

const char *const ccbUser = "bench-user";
const char *const ccbPassword = "Cal;dav-b3nch-19";
// Every tenth event heads a weekly series of this many occurrences.
constexpr int ccbSeriesEvery = 10;
constexpr int ccbOccurrences = 10;

double ccbSeconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// One event of the corpus, the same for both sides.
struct TBenchEvent
{
    QString Title, Text, Location;
    QDateTime Start, End;
    bool Weekly = false;
};

TBenchEvent ccbEvent(int i)
{
    TBenchEvent e;
    e.Weekly = i % ccbSeriesEvery == 0;
    QDate day = QDate::currentDate().addDays(i % 365 - 120);
    // Series start on a Monday, the day their rule names.
    while (e.Weekly && day.dayOfWeek() != 1)
        day = day.addDays(1);
    e.Start = QDateTime(day, QTime(8 + i % 9, (i % 4) * 15));
    e.End = e.Start.addSecs(3600 + (i % 3) * 1800);
    e.Title = QStringLiteral("Event %1").arg(i);
    e.Text = QStringLiteral("Agenda of meeting %1, with notes\r\nsecond line").arg(i);
    e.Location = QStringLiteral("Room %1").arg(i % 40);
    return e;
}

void ccbFill(TDB &db, int count)
{
    TTaskList singles(&db, false);
    const qint32 calendar = singles.DefaultidCalendar();
    auto fill = [&](TTask &task, const TBenchEvent &e) {
        task.SetidCalendar(calendar);
        task.SetTitle(e.Title);
        task.SetText(e.Text);
        task.SetLocation(e.Location);
        task.SetStartTime(qrvl::QDateTimeToDateTime(e.Start));
        task.SetEndTime(qrvl::QDateTimeToDateTime(e.End));
    };
    for (int i = 0; i < count; ++i) {
        const TBenchEvent e = ccbEvent(i);
        if (!e.Weekly) {
            fill(*singles.AddNew(), e);
            continue;
        }
        TTaskList list(&db, false);
        TTask *head = list.AddNew();
        fill(*head, e);
        head->Store(false);
        TTaskRepeatInfo &rule = head->RepeatInfo();
        rule.SetStartDate(qrvl::DateToDateTime(e.Start.date()));
        rule.SetRepeatType(rtWeekly);
        rule.SetNumber(1);
        rule.SetWeekMask(1);
        rule.SetRepeatEndType(retOccurrence);
        rule.SetOccurCount(ccbOccurrences);
        rule.Store(db, false);
    }
    db.StartTransaction(1);
    singles.Store(true);
    db.CommitTransaction(1);
}

// The same events as .ics files, one an event, written by python3-icalendar from a table of them.
void ccbWriteFiles(const QString &folder, const QString &work, int count)
{
    const QString table = work + QStringLiteral("/events.tsv");
    QFile file(table);
    if (!file.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("cannot write ") + table);
    const QString format = QStringLiteral("yyyy-MM-ddTHH:mm:ss");
    for (int i = 0; i < count; ++i) {
        const TBenchEvent e = ccbEvent(i);
        QString text = e.Text;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
        file.write(QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\n")
                       .arg(i)
                       .arg(e.Title, text, e.Location, e.Start.toString(format), e.End.toString(format))
                       .arg(e.Weekly ? ccbOccurrences : 0)
                       .toUtf8());
    }
    file.close();
    QProcess python;
    python.start(
        SystemPython(),
        {QStringLiteral("-c"),
         QStringLiteral("import sys, datetime, icalendar\n"
                        "out = sys.argv[2]\n"
                        "for line in open(sys.argv[1], encoding='utf-8'):\n"
                        "    i, title, text, place, start, end, weekly = line.rstrip('\\n').split('\\t')\n"
                        "    cal = icalendar.Calendar()\n"
                        "    cal.add('prodid', '-//bench//cloud_caldav//EN')\n"
                        "    cal.add('version', '2.0')\n"
                        "    ev = icalendar.Event()\n"
                        "    ev.add('uid', 'bench-event-' + i)\n"
                        "    ev.add('dtstamp', datetime.datetime(2026, 1, 1, tzinfo=datetime.timezone.utc))\n"
                        "    ev.add('dtstart', datetime.datetime.fromisoformat(start))\n"
                        "    ev.add('dtend', datetime.datetime.fromisoformat(end))\n"
                        "    ev.add('summary', title)\n"
                        "    ev.add('description', text.replace('\\\\n', '\\r\\n'))\n"
                        "    ev.add('location', place)\n"
                        "    if int(weekly):\n"
                        "        ev.add('rrule', {'freq': 'weekly', 'count': int(weekly), 'byday': 'MO'})\n"
                        "    cal.add_component(ev)\n"
                        "    open('%s/bench-event-%s.ics' % (out, i), 'wb').write(cal.to_ical())\n"),
         table, folder});
    if (!python.waitForFinished(-1) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        throw Exception(QStringLiteral("python3-icalendar failed: ") +
                        QString::fromLocal8Bit(python.readAllStandardError()));
    const qsizetype written = QDir(folder).entryList(QDir::Files).size();
    if (written != count)
        throw Exception(QStringLiteral("%1 .ics files written instead of %2").arg(written).arg(count));
}

std::unique_ptr<TCDCalendar> ccbClient(const QString &url)
{
    auto client = std::make_unique<TCDCalendar>();
    client->SetUserName(QString::fromLatin1(ccbUser));
    client->SetPassword(QString::fromLatin1(ccbPassword));
    client->SetURL(url);
    return client;
}

// The href of the user's collection of that name; empty when there is none.
QString ccbCollection(const QString &home, const QString &name)
{
    auto client = ccbClient(home);
    for (const auto &collection : client->LoadCalendars())
        if (collection->Name == name)
            return collection->Href;
    return QString();
}

// The server's items of the collection, as a third client lists them.
void ccbRequireItems(const QString &url, int count, const char *who)
{
    auto client = ccbClient(url);
    client->LoadItemList();
    if (client->GetItemCount() != count)
        throw Exception(QStringLiteral("%1: the server holds %2 items instead of %3")
                            .arg(QLatin1String(who))
                            .arg(client->GetItemCount())
                            .arg(count));
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir folder(QStringLiteral("/tmp/qrvl-bench-cloud-caldav-XXXXXX"));
    PrepareWindowProcess(folder.filePath(QStringLiteral("home")));
    QGuiApplication app(argc, argv);
    UseEnglishTexts();
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    try {
        // Run as root, Apache serves as www-data, which must pass through every folder above its
        // files.
        QFile::setPermissions(folder.path(), QFile::permissions(folder.path()) | QFileDevice::ExeOther);
        // Without the UID index every upload reads the whole collection, on both sides alike.
        TPeerProcess peer(SystemPython(), {QStringLiteral(QRVL_SOURCE_DIR "/tests/servers/dav_peers.py"),
                                           QStringLiteral("--cloud"), folder.filePath(QStringLiteral("dav")),
                                           QString::fromLatin1(ccbUser), QString::fromLatin1(ccbPassword),
                                           QStringLiteral("--lifetime=7200"), QStringLiteral("--uid-index")});
        if (!peer.Started())
            throw Exception(QStringLiteral("the peers did not start: ") + peer.Errors());
        const QString server =
            QStringLiteral("http://127.0.0.1:%1/").arg(peer.Port(QStringLiteral("apache")));
        const QString home = server + QStringLiteral("remote.php/dav/") + QString::fromLatin1(ccbUser) + u'/';

        TBenchDatabase db;
        QElapsedTimer made;
        made.start();
        ccbFill(db.DB(), count);
        std::printf("events: %d, %d of them weekly series of %d, made in %.1f s\n", count,
                    (count + ccbSeriesEvery - 1) / ccbSeriesEvery, ccbOccurrences, ccbSeconds(made));

        const qint32 profile =
            BenchCloudProfile(db.DB(), QStringLiteral("Bench calendar"), server, QString::fromLatin1(ccbUser),
                              QString::fromLatin1(ccbPassword), {itTask});
        const double oursFirst = BenchCloudRun(db.DB(), profile, "first sync");
        const QString ours = ccbCollection(home, QStringLiteral("Quorvantelix"));
        if (ours.isEmpty())
            throw Exception(QStringLiteral("the run made no collection"));
        ccbRequireItems(ours, count, "ours");
        TSyncInfoList mappings(&db.DB(), stOwnCloud);
        mappings.Load(profile, CloudEventsIDDatabase);
        if (mappings.Count() != count)
            throw Exception(
                QStringLiteral("%1 mappings stored instead of %2").arg(mappings.Count()).arg(count));
        const double oursAgain = BenchCloudRun(db.DB(), profile, "sync with no change");
        ccbRequireItems(ours, count, "ours after no change");
        std::printf("ours: first sync %.2f s, no change %.2f s\n", oursFirst, oursAgain);

        auto root = ccbClient(home);
        const QString theirs = root->CreateCalendar(QStringLiteral("Second"), 0, clNone)->Href;
        TVdirsyncerPair pair(folder.filePath(QStringLiteral("vdirsyncer")), QStringLiteral("caldav"), theirs,
                             QString::fromLatin1(ccbUser), QString::fromLatin1(ccbPassword),
                             QStringLiteral(".ics"), true);
        ccbWriteFiles(pair.Local(), folder.path(), count);
        pair.Run(QStringLiteral("discover"));
        QElapsedTimer timer;
        timer.start();
        pair.Run(QStringLiteral("sync"));
        const double theirFirst = ccbSeconds(timer);
        ccbRequireItems(theirs, count, "vdirsyncer");
        timer.start();
        pair.Run(QStringLiteral("sync"));
        const double theirAgain = ccbSeconds(timer);
        std::printf("vdirsyncer: first sync %.2f s, no change %.2f s\n", theirFirst, theirAgain);

        const double oursRate = count / oursFirst;
        const double theirRate = count / theirFirst;
        std::printf("cloud_caldav: ours %.0f events/s, vdirsyncer %.0f events/s, ratio %.2f\n", oursRate,
                    theirRate, oursRate / theirRate);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "qrvl_bench_cloud_caldav: %s\n", e.what());
        return 1;
    }
    return 0;
}
