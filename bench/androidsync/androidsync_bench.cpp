// qrvl_bench_androidsync [records]: records full contacts with custom fields and as many events
// (10,000 each by default) from the test app over loopback into a fresh database through an
// Android profile's run, then a run with nothing changed and one with 1 % of each changed on the
// app; the peak memory; a loopback echo of the app's whole-list answers; vdirsyncer syncing the
// same records as .vcf and .ics files between two filesystem storages. The last line compares the
// first syncs.

#include "bench/common/bench_database.h"
#include "bench/common/phone_sync_bench.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "db/database.h"
#include "items/core/item_types.h"
#include "items/core/sync_info.h"
#include "items/core/sync_profiles.h"
#include "items/modules/contact_field_ids.h"
#include "items/modules/contacts.h"
#include "sync/android/android_sync.h"
#include "sync/android/android_sync_contacts.h"
#include "sync/android/android_sync_events.h"
#include "sync/android/android_sync_scheme.h"
#include "sync/framework/sync_hooks.h"
#include "app/core/progress_status.h"
#include "sync/framework/sync_thread.h"

#include "tests/common/peer_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Drives a real Android profile against a test app in a separate process and measures three runs
// over one server thread. One index i yields the same names, phone and shoe size for the app's
// JSON store and for the files of the comparison, so both sides handle equal records. main starts
// the thread, waits until it listens, and lets asbRun time each connection. The mapping counts in
// the database, and after the last run the changed names, prove that a run did its work before its
// time is printed. An exception anywhere in the measured part ends the program with exit code 1.
const QString asbUUID = QStringLiteral("A-7F3C");
// The test app's ClientID.
constexpr qint32 asbClient = 4711;

// Gives the wall-clock time of this machine's zone: 10:00 UTC becomes 12:00:00 where the offset is
// two hours. asbUtcNow writes the same pattern in UTC, and neither text names its zone, so the two
// must not be swapped.
QString asbLocalText(const QDateTime &At)
{
    return At.toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}
QString asbUtcNow(int Seconds)
{
    return QDateTime::currentDateTimeUtc().addSecs(Seconds).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}
// Numbers travel as strings in the app's store: type 9001 is written as "9001".
QJsonObject asbEntry(int Type, const QString &Value)
{
    return {{"type", QString::number(Type)}, {"value", Value}};
}
// Pads the index to six digits, so 42 gives +1 555 000042 and the numbers stay distinct up to
// index 999999.
QString asbBoat(int I)
{
    return QStringLiteral("+1 555 %1").arg(I, 6, 10, QLatin1Char('0'));
}
// Cycles through the sizes 36 to 47: index 13 gives 36 + 1 = 37.
QString asbShoe(int I)
{
    return QString::number(36 + I % 12);
}

// The app's custom field types: a phone (Boat) and another field (Shoe size).
constexpr int asbBoatType = 9001;
// Each of these two numbers appears twice in asbAppStore, as the id in fieldTypes and as the type
// of a contact's entry. That match is what ties an entry to its custom field.
constexpr int asbShoeType = 9003;

QJsonObject asbAppStore(int Count)
{
    QJsonArray contacts, events;
    for (int i = 0; i < Count; ++i) {
        // Contact ids start at 1 while the index starts at 0; the events below count from 100000.
        contacts.append(QJsonObject{
            {"id", QString::number(i + 1)},
            {"index", QString::number(i)},
            {"firstName", PhoneBenchFirst(i)},
            {"lastName", PhoneBenchLast(i)},
            {"phones", QJsonObject{{"phone", QJsonArray{asbEntry(asbBoatType, asbBoat(i))}}}},
            {"internetFields",
             QJsonObject{{"internetField", QJsonArray{asbEntry(1, PhoneBenchFirst(i) + "@example.org")}}}},
            {"additionalFields",
             QJsonObject{{"additionalField", QJsonArray{asbEntry(asbShoeType, asbShoe(i))}}}}});
        const TPhoneBenchEvent e = PhoneBenchEvent(i);
        events.append(QJsonObject{{"id", QString::number(100000 + i)},
                                  {"subject", e.Title},
                                  {"starts", asbLocalText(e.Start)},
                                  {"ends", asbLocalText(e.End)}});
    }
    // The two types are declared once for the whole store, which is why main expects two field
    // type mappings whatever the record count.
    const QJsonArray types{
        QJsonObject{
            {"id", QString::number(asbBoatType)}, {"name", "Boat"}, {"section", "1"}, {"isDate", "0"}},
        QJsonObject{
            {"id", QString::number(asbShoeType)}, {"name", "Shoe size"}, {"section", "4"}, {"isDate", "0"}}};
    return {{"fieldTypes", types}, {"qrvlContacts", contacts}, {"events", events}};
}

// The app's whole-list answers (contacts with their types, then events), as the test app writes
// them.
QByteArray asbAppAnswers(const QString &Store, const QString &Folder)
{
    const QString out = Folder + QStringLiteral("/answers.xml");
    QProcess python;
    // With -c, sys.argv[0] is the switch itself, so the script finds the servers folder in
    // argv[1], the store in argv[2] and the output path in argv[3]. It calls the test app's own
    // page writers, so the bytes follow any change made there.
    python.start(
        SystemPython(),
        {QStringLiteral("-c"),
         QStringLiteral("import sys\n"
                        "sys.path.insert(0, sys.argv[1])\n"
                        "import fake_android, fake_android_contacts\n"
                        "a = fake_android.App(sys.argv[2], 0, 50)\n"
                        "c = a.store['qrvlContacts']\n"
                        "docs = [fake_android_contacts._page(a, c, False, len(c)), a.event_page(None)]\n"
                        "open(sys.argv[3], 'wb').write(''.join(docs).encode('utf-8'))\n"),
         QStringLiteral(QRVL_SOURCE_DIR "/tests/servers"), Store, out});
    // There is no time limit here. A Python that cannot start also makes waitForFinished return
    // false and ends in the exception.
    if (!python.waitForFinished(-1) || python.exitCode() != 0)
        throw Exception(QStringLiteral("the app's answers were not written: ") +
                        QString::fromLocal8Bit(python.readAllStandardError()));
    QFile file(out);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("cannot read ") + out);
    return file.readAll();
}

// The caller owns the process. The port must be the one stored in the profile, because the app
// connects to the thread's server there.
std::unique_ptr<TPeerProcess> asbStartApp(const QString &Store, quint16 Port)
{
    auto app = std::make_unique<TPeerProcess>(
        SystemPython(), QStringList{QStringLiteral(QRVL_SOURCE_DIR "/tests/servers/fake_android.py"), Store,
                                    QString::number(Port)});
    if (!app->Started())
        throw Exception(QStringLiteral("the test app did not start: ") + app->Errors());
    return app;
}

// Seconds from the app's connection to the end of its run (the server then waits for the next).
double asbRun(TPeerProcess &App, TSynchrThread &Thread, const char *What)
{
    // The same status object serves every run of the thread, so its Finished flag may still be set
    // from the previous run when this one begins.
    TStatus *status = Thread.GetStatusInfo();
    if (!status)
        throw Exception(QStringLiteral("the profile's run has no status"));
    QElapsedTimer timer;
    timer.start();
    // The timer is already running, so the time to connect counts as part of the run. After this
    // the flag has to be seen cleared and then set again; waiting only for a set flag would take
    // the previous run's end for this one's. A status text also ends the wait, so a failed run
    // does not use up the whole hour.
    if (!App.Command("connect leave-on-end new-contacts", "connected", 10000))
        throw Exception(QStringLiteral("the app did not connect"));
    // A connection clears the end of the one before.
    if (!PhoneBenchWait([&] { return !status->Finished; }, 60000) ||
        !PhoneBenchWait([&] { return status->Finished || !Thread.StatusText().isEmpty(); }, 3600 * 1000))
        throw Exception(QStringLiteral("the %1 did not end").arg(QLatin1String(What)));
    const double seconds = PhoneBenchSeconds(timer);
    // Any status text counts as a failure, even if the run also reports its end.
    if (!Thread.StatusText().isEmpty())
        throw Exception(QStringLiteral("the %1 failed: %2").arg(QLatin1String(What), Thread.StatusText()));
    return seconds;
}

// Reads the mappings afresh from the database for the test app's client and one kind of record.
// The count must match exactly: fewer means records were not taken over, more means some were
// mapped twice.
void asbRequireMappings(TDB &DB, qint32 Database, int Count, const char *What)
{
    TSyncInfoList map(&DB, stAndroid);
    map.Load(asbClient, Database);
    if (map.Count() != Count)
        throw Exception(QStringLiteral("%1 %2 mappings instead of %3")
                            .arg(map.Count())
                            .arg(QLatin1String(What))
                            .arg(Count));
}

// The app's store after a run with every hundredth contact and event changed there since.
QJsonObject asbChanged(const QString &Store, int &Changed)
{
    QFile file(Store);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("cannot read ") + Store);
    // Text that is not valid JSON gives an empty object here, which would leave both lists empty
    // and Changed at 0.
    QJsonObject all = QJsonDocument::fromJson(file.readAll()).object();
    all.remove("received");
    Changed = 0;
    for (const char *key : {"qrvlContacts", "events"}) {
        QJsonArray records = all.value(key).toArray();
        // Takes indexes 0, 100, 200 and so on, so a list of 150 has two changed records and one of
        // 10,000 has 100. Changed adds up both lists, giving 200 for the default size.
        for (int i = 0; i < records.size(); i += 100) {
            QJsonObject record = records[i].toObject();
            if (QLatin1String(key) == QLatin1String("events")) {
                record["subject"] = record.value("subject").toString() + " moved";
                // Two minutes ahead of the clock, so the stamp is later than any time taken from
                // this clock during the earlier runs.
                record["lastModified"] = asbUtcNow(120);
            } else {
                // main counts the last names with exactly this ending to see whether the change
                // arrived.
                record["lastName"] = record.value("lastName").toString() + " changed";
                record["lastChanged"] = asbUtcNow(120);
            }
            // toObject and toArray return copies, so the record has to be put back into the array,
            // and the array into the store below; otherwise the edits would be lost.
            records[i] = record;
            ++Changed;
        }
        all[key] = records;
    }
    return all;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Line buffering shows each result as soon as it is printed, even when the output goes to a
    // pipe or a file.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    // An argument that is not a number reads as 0 and is raised to 1.
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    QTemporaryDir folder(QStringLiteral("/tmp/qrvl-bench-androidsync-XXXXXX"));
    try {
        TBenchDatabase db;
        ActivateLanguage(
            RegisterLanguageFile(QStringLiteral(QRVL_SOURCE_DIR "/resources/languages/English.lng")));
        // The run function and the passes for events and contacts are registered before the thread
        // is created, so its first run already finds them.
        SyncEngineHooks().AndroidSyncRun = AndroidSyncRun;
        InstallAndroidEventPasses();
        InstallAndroidContactPasses();
        // The rights a sign-in reads: this user edits categories and contact fields.
        CategoriesReadOnly = false;
        ContactFieldsReadOnly = false;
        // This one number goes into the profile, to the test app and into the check that the
        // server listens.
        const quint16 port = TClosedPort().Port();
        TThreadParamList profiles(&db.DB());
        TThreadParam *p = profiles.AddNew();
        p->SetSyncType(stAndroid);
        p->SetName(QStringLiteral("Bench Android"));
        p->SetItemTypes({itContact, itTask});
        p->SetDirection(sd2Way);
        p->Params().SetValue(QStringLiteral("DeviceID"), asbUUID);
        p->Params().SetValue(QStringLiteral("Port"), QString::number(port));
        // The thread below receives the profile's id and the database, not this object, so the
        // settings must be stored first.
        p->Store(false);

        const QString store = folder.filePath(QStringLiteral("app.json"));
        PhoneBenchWrite(store, QJsonDocument(asbAppStore(count)).toJson(QJsonDocument::Compact));
        // Written from the untouched store before the app starts. The bytes serve only the size
        // and the loopback figure printed at the end.
        const QByteArray answers = asbAppAnswers(store, folder.path());
        std::unique_ptr<TPeerProcess> phone = asbStartApp(store, port);

        std::unique_ptr<TSynchrThread> thread = NewAndroidSyncThread(p->idThreadParam(), db.DB(), false);
        thread->Start();
        // The hint text names the port once the server is up. Connecting earlier could fail, and
        // the wait would then be counted in the first sync.
        if (!PhoneBenchWait([&] { return thread->HintText().contains(QString::number(port)); }, 30000))
            throw Exception(QStringLiteral("the profile's server did not listen"));
        const double oursFirst = asbRun(*phone, *thread, "first sync");
        asbRequireMappings(db.DB(), AnSMapContacts, count, "contact");
        asbRequireMappings(db.DB(), AnSMapEvents, count, "event");
        asbRequireMappings(db.DB(), AnSMapContactFieldTypes, 2, "field type");
        const double oursAgain = asbRun(*phone, *thread, "sync with no change");
        // Still the same number after a run without changes, so no contact was mapped a second
        // time.
        asbRequireMappings(db.DB(), AnSMapContacts, count, "contact");

        // The app writes its current state to the store file, so the edits below start from what
        // the app holds after two syncs and not from the first file.
        if (!phone->Command("dump", "dumped", 60000))
            throw Exception(QStringLiteral("the app did not write its store"));
        // The old app has to go before the file is rewritten, so that it cannot write over the
        // edited store. The server thread keeps running, and the new app connects to the same
        // port.
        phone.reset();
        int changed = 0;
        PhoneBenchWrite(store, QJsonDocument(asbChanged(store, changed)).toJson(QJsonDocument::Compact));
        phone = asbStartApp(store, port);
        const double oursChanged = asbRun(*phone, *thread, "sync with 1 % changed");
        {
            // A list of its own reads the contacts from the database, so the check sees what was
            // stored and not what the sync thread holds in memory.
            TContactList people(&db.DB(), false, false, false);
            people.LoadAccount(1);
            int taken = 0;
            for (int i = 0; i < people.Count(); ++i)
                taken +=
                    people.Get(i)->GetFieldByID(ContactField::LastName).endsWith(QLatin1String(" changed"));
            // Rounds up in the same way as the steps of 100 in asbChanged: 150 contacts give (150
            // + 99) / 100 = 2. The total must be unchanged too, since a change taken as a new
            // contact would raise it.
            if (people.Count() != count || taken != (count + 99) / 100)
                throw Exception(
                    QStringLiteral("%1 of %2 contacts took the app's change").arg(taken).arg(people.Count()));
        }
        asbRequireMappings(db.DB(), AnSMapContacts, count, "contact");
        asbRequireMappings(db.DB(), AnSMapEvents, count, "event");
        thread->Cancel();
        // The thread must have ended before its object is destroyed, and the memory figure below
        // then covers all three runs in full.
        thread->wait();
        rusage usage{};
        // Linux gives ru_maxrss in kilobytes, hence the division by 1024 below. It is the peak of
        // this process since its start, so it includes the generated store and the answers held
        // here, but not the test app or Python.
        getrusage(RUSAGE_SELF, &usage);
        std::printf("records: %d contacts with custom fields and %d events, %.1f MB of whole-list answers\n",
                    count, count, answers.size() / 1e6);
        std::printf("ours: first sync %.2f s, no change %.2f s, %d changed %.2f s, peak memory %.0f MB\n",
                    oursFirst, oursAgain, changed, oursChanged, usage.ru_maxrss / 1024.0);
        std::printf("loopback echo of the app's answers: %.3f s\n", PhoneBenchEchoSeconds(answers));

        const QString files = folder.filePath(QStringLiteral("vdirsyncer"));
        // The extra vCard lines carry the same phone, address and shoe size as the app's store.
        // Each line needs its own CRLF ending, as vCard requires.
        PhoneBenchWriteFiles(files, count, [](int I) {
            return QStringLiteral("TEL;TYPE=X-BOAT:%1\r\nEMAIL:%2@example.org\r\nX-SHOE-SIZE:%3\r\n")
                .arg(asbBoat(I), PhoneBenchFirst(I), asbShoe(I));
        });
        // Only the first sync is compared; the two later runs are just printed.
        PhoneBenchCompare("androidsync", files, count, oursFirst);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "qrvl_bench_androidsync: %s\n", e.what());
        return 1;
    }
    return 0;
}
