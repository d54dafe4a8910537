// Imports a file of vCards written by python3-vobject against stored contacts, up to the store:
// reading, parsing, mapping into contacts and pairing with the stored ones. Beside it,
// python3-vobject reads the same file touching every field. The whole import with its store is
// timed on a line of its own before the comparison.
// Usage: qrvl_bench_vcard_import [cards] [stored] (default 10000 and 2000).

#include "exchange/importexport/contacts/contact_exchange.h"
#include "exchange/importexport/contacts/vcard_files.h"
#include "exchange/importexport/contacts/vcard_mapping.h"

#include "app/vcard/vcard.h"
#include "bench/common/bench_database.h"
#include "bench/common/paired_contacts.h"
#include "db/db_connection.h"
#include "items/modules/contacts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

QByteArray runScript(const QStringList &args)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{QStringLiteral(QRVL_VCARD_BENCH_SCRIPT)} + args);
    if (!python.waitForFinished(-1) || python.exitCode() != 0) {
        std::fprintf(stderr, "python3-vobject failed: %s\n", python.readAllStandardError().constData());
        std::exit(1);
    }
    return python.readAllStandardOutput();
}

// Read, parse, map and pair: everything the import does before it stores.
struct TPhases
{
    qint64 Read = 0, Parse = 0, Map = 0, Pair = 0;
};

double oursSeconds(TDB &db, const QString &file, int &cards, int &pairs, TPhases &phases)
{
    QElapsedTimer timer;
    timer.start();
    QElapsedTimer phase;
    phase.start();
    TContactList fresh(&db, false, false, false);
    const QString text = DecodeImportText(ReadImportFile(file), false);
    const QStringList texts = SplitVCardFile(text);
    phases.Read = phase.nsecsElapsed();
    for (const QString &cardText : texts) {
        phase.restart();
        TCDContact card;
        card.SetVCardText(cardText);
        phases.Parse += phase.nsecsElapsed();
        phase.restart();
        VCardToContact(card, *fresh.AddNew(), nullptr, stUnknown);
        phases.Map += phase.nsecsElapsed();
    }
    phase.restart();
    TContactList existing(&db, false, false, false);
    existing.LoadAccount(1);
    std::vector<TContact *> a, b;
    for (int i = 0; i < fresh.Count(); ++i)
        a.push_back(fresh.Get(i));
    for (int i = 0; i < existing.Count(); ++i)
        b.push_back(existing.Get(i));
    const TVCardPairs found = PairVCardContacts(a, b);
    phases.Pair = phase.nsecsElapsed();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    cards = fresh.Count();
    pairs = int(found.Equal.size() + found.Similar.size());
    return seconds;
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int stored = argc > 2 ? std::atoi(argv[2]) : 2000;

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("cards.vcf"));
    runScript({QStringLiteral("write"), file, QString::number(count)});

    TBenchDatabase bench;
    TDB &db = bench.DB();
    // The same names as the script's cards 0..1999, so the import finds pairs.
    StorePairedContacts(db, stored);

    int cards = 0;
    int pairs = 0;
    double best = -1;
    TPhases phases;
    for (int run = 0; run < 3; ++run) {
        TPhases these;
        const double s = oursSeconds(db, file, cards, pairs, these);
        if (best < 0 || s < best) {
            best = s;
            phases = these;
        }
    }
    std::printf(
        "read, parse, map, pair: %d cards, %d pairs, %.3f s (read %.3f, parse %.3f, map %.3f, pair %.3f)\n",
        cards, pairs, best, phases.Read / 1e9, phases.Parse / 1e9, phases.Map / 1e9, phases.Pair / 1e9);

    // The whole import with its store, in its own database transaction (duplicates skipped: the
    // hook is not installed, so the preselected choice stands).
    QElapsedTimer timer;
    timer.start();
    const int imported = ImportVCardFiles(db, {file}, 0, 1);
    std::printf("whole import with store: %d contacts stored, %.3f s\n", imported,
                double(timer.nsecsElapsed()) / 1e9);

    double vobjectSeconds = -1;
    for (int run = 0; run < 3; ++run) {
        const QList<QByteArray> out = runScript({QStringLiteral("read"), file}).trimmed().split(' ');
        const double s = out.value(1).toDouble();
        vobjectSeconds = vobjectSeconds < 0 ? s : std::min(vobjectSeconds, s);
    }
    const double ours = cards / best;
    const double theirs = count / vobjectSeconds;
    std::printf("vcard_import: ours %.0f cards/s, vobject %.0f cards/s, ratio %.2f\n", ours, theirs,
                ours / theirs);
    return 0;
}
