// A contact that 5,000 notes link to, among 200,000 link rows: the References tab loads the
// contact's references (the back links, its own links and the linked notes) and fills its list,
// as it does on every focus change. Beside it, on the same file and in the same run, isql-fb runs
// the two link look-ups of a load (back links by STARTING WITH, the contact's own links by id).
// Usage: qrvl_bench_references [rounds] (default 20).

#include "bench/common/window_bench.h"

#include "modules/crossviews/links_frame.h"

#include "app/start/settings.h"
#include "db/db_connection.h"
#include "items/core/item_types.h"
#include "items/modules/contacts.h"
#include "items/modules/notes.h"

#include <QElapsedTimer>
#include <QVariant>

#include <cstdio>
#include <vector>

namespace {

constexpr int rfbLinkers = 5000;
constexpr int rfbLinkRows = 200000;

} // namespace

int main(int argc, char **argv)
{
    TWindowBench bench(argc, argv, 20, 3);
    DropSizeHintWarnings();
    // The settings' defaults: every module on, in its usual order.
    ResetSettings();
    TDB &db = bench.DB();
    SeedRandom64();

    TContactList contacts(&db, false, false, false);
    TContact *contact = contacts.AddNew();
    contact->SetFieldByID(ContactField::FirstName, QStringLiteral("Anna"));
    contact->SetFieldByID(ContactField::LastName, QStringLiteral("Berg"));
    contacts.Store(false);
    const QString target = QStringLiteral("/contacts/%1").arg(contact->idItem());

    const qint32 tree = TNoteList(&db).DefaultidTree();
    std::vector<qint64> notes;
    RunRowStatement(
        db,
        QStringLiteral("insert into Notes (idNote,ReadAccess,WriteAccess,Status,idNoteTree,Title) "
                       "values(:P0,-1,-1,0,:P1,:P2)"),
        rfbLinkers, [&](int i) {
            notes.push_back(NewItemID(itNote));
            return QVariantList{notes.back(), tree, QStringLiteral("Minutes %1").arg(i)};
        });
    // The other rows link other items to other contacts, whose ids share the target's leading digits.
    RunRowStatement(db,
                    QStringLiteral("insert into Links (idLink,idItem,NonText,Link) values(:P0,:P1,0,:P2)"),
                    rfbLinkRows, [&](int i) {
                        if (i < rfbLinkers)
                            return QVariantList{qint64(i + 1), notes[size_t(i)], target};
                        return QVariantList{qint64(i + 1), NewItemID(itNote),
                                            QStringLiteral("/contacts/%1").arg(NewItemID(itContact))};
                    });

    TLinksFrame frame(db);
    frame.resize(900, 500);
    frame.show();
    frame.Load(contact, QString(), false, false);
    if (!WaitUntil([&] { return !frame.Busy(); })) {
        std::fprintf(stderr, "the References tab did not fill\n");
        return 1;
    }
    std::printf("%d items listed\n", frame.Count(0));
    if (frame.Count(0) != rfbLinkers) {
        std::fprintf(stderr, "expected %d linked items\n", rfbLinkers);
        return 1;
    }

    QElapsedTimer clock;
    qint64 oursNs = 0, loadNs = 0;
    for (int round = 0; round < bench.Rounds(); ++round) {
        clock.start();
        frame.Load(contact, QString(), false, false);
        loadNs += clock.nsecsElapsed();
        if (!WaitUntil([&] { return !frame.Busy(); })) {
            std::fprintf(stderr, "a reload did not end\n");
            return 1;
        }
        oursNs += clock.nsecsElapsed();
    }
    std::printf("load %.1f ms, with the fill %.1f ms\n", loadNs / 1e6 / bench.Rounds(),
                oursNs / 1e6 / bench.Rounds());
    const QString script =
        QStringLiteral("select idItem,NonText,Link from Links where Link starting with '%1';\n"
                       "select Link from Links where idItem=%2 and NonText=0;\n")
            .arg(target)
            .arg(contact->idItem());
    bench.Database().IsqlSeconds(script); // the same warm start as ours
    const double isqlSeconds = bench.Database().IsqlSeconds(script, bench.Rounds());
    const double ours = bench.Rounds() / (oursNs / 1e9);
    const double isql = bench.Rounds() / isqlSeconds;
    std::printf("references: ours %.1f loads/s, isql-fb %.1f loads/s, ratio %.2f\n", ours, isql, ours / isql);
    frame.Done();
    return 0;
}
