// Fills a database made from the schema script with contacts, notes with pages and anchors, then
// times the link-target suggestions for each keystroke of a few words (the editor asks again on
// every key): the first key of a word, the following keys on the kept rows, and for comparison the
// search that reads the database on every key. Then the caption rewrite after renaming a contact
// that many events link to.
// Usage: qrvl_bench_linksearch [contacts notes anchors linkers] (default 20000 10000 5000 1000).

#include "items/modules/default_calendars.h"
#include "items/modules/link_search.h"
#include "items/modules/notes.h"

#include "items/core/item_references.h"
#include "items/core/item_types.h"
#include "items/core/item_url.h"
#include "items/core/link_captions.h"

#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "bench/common/bench_database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

const char *const Names[] = {"Miller", "Smith", "Novak", "Garcia", "Okafor", "Lindqvist", "Tanaka", "Rossi"};

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    const int contacts = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int notes = argc > 2 ? std::atoi(argv[2]) : 10000;
    const int anchors = argc > 3 ? std::atoi(argv[3]) : 5000;
    const int linkers = argc > 4 ? std::atoi(argv[4]) : 1000;

    SeedRandom64();
    TBenchDatabase bench;
    TDB &db = bench.DB();

    std::vector<qint64> contactIDs;
    RunRowStatement(
        db,
        QStringLiteral("insert into Contacts (idContact,idAccount,ReadAccess,WriteAccess,Status,Subject) "
                       "values(:P0,1,-1,-1,0,:P1)"),
        contacts, [&](int i) {
            contactIDs.push_back(NewItemID(itContact));
            return QVariantList{contactIDs.back(),
                                QStringLiteral("Person%1 %2").arg(i).arg(QLatin1String(Names[i % 8]))};
        });
    const qint32 tree = TNoteList(&db).DefaultidTree();
    std::vector<qint64> pageIDs;
    RunRowStatement(
        db,
        QStringLiteral("insert into Notes (idNote,ReadAccess,WriteAccess,Status,idNoteTree,Title) "
                       "values(:P0,-1,-1,0,:P1,:P2)"),
        notes, [&](int i) {
            const qint64 note = NewItemID(itNote);
            if (i < std::max(1, anchors / 10))
                pageIDs.push_back(note);
            return QVariantList{note, tree,
                                QStringLiteral("Note %1 about %2").arg(i).arg(QLatin1String(Names[i % 8]))};
        });
    // Ten anchors per page; pageIDs holds note ids until the pages are made.
    const std::vector<qint64> noteIDs = pageIDs;
    pageIDs.clear();
    RunRowStatement(
        db,
        QStringLiteral("insert into NoteTabs (idNoteTab,idNote,ReadAccess,WriteAccess,Status,Name) "
                       "values(:P0,:P1,-1,-1,0,'Page')"),
        int(noteIDs.size()), [&](int i) {
            pageIDs.push_back(NewItemID(itNoteTab));
            return QVariantList{pageIDs.back(), noteIDs[size_t(i)]};
        });
    RunRowStatement(
        db, QStringLiteral("insert into Anchors (idAnchor,idParent,Name,ItemNo) values(:P0,:P1,:P2,0)"),
        anchors, [&](int i) {
            return QVariantList{qint32(i + 1), pageIDs[size_t(i) % pageIDs.size()],
                                QStringLiteral("Mark%1").arg(i)};
        });

    // Each word is typed into a new editor: its first key reads the candidate rows, the following
    // keys filter the kept ones. Beside it the search that reads the database on every key.
    const QStringList words{QStringLiteral("person1"), QStringLiteral("smith"), QStringLiteral("note 12"),
                            QStringLiteral("\\mark4"), QStringLiteral("zzz")};
    struct Times
    {
        double total = 0, worst = 0;
        int keys = 0;
        void add(double ms)
        {
            total += ms;
            worst = std::max(worst, ms);
            ++keys;
        }
        double mean() const { return keys ? total / keys : 0; }
    } first, following, uncached;
    // The very first search also prepares the statements and fills the engine's page cache.
    {
        TQRVLSearchInfoList hits;
        QElapsedTimer timer;
        timer.start();
        GlobalItemSearch(db, QStringLiteral("a"), hits);
        std::printf("cold first search %.1f ms\n", timer.nsecsElapsed() / 1e6);
    }
    bool same = true;
    for (const QString &word : words) {
        TLinkTargetSearch search(db);
        for (int length = 1; length <= word.size(); ++length) {
            const QString text = word.left(length);
            TQRVLSearchInfoList hits, fresh;
            QElapsedTimer timer;
            timer.start();
            search.Search(text, hits);
            const double ms = timer.nsecsElapsed() / 1e6;
            (length == 1 ? first : following).add(ms);
            timer.restart();
            GlobalItemSearch(db, text, fresh);
            const double freshMs = timer.nsecsElapsed() / 1e6;
            uncached.add(freshMs);
            same = same && hits.Count() == fresh.Count();
            std::printf("%-10s %6d hits %8.2f ms kept %8.1f ms read again\n", qPrintable(text), hits.Count(),
                        ms, freshMs);
        }
    }
    std::printf("suggestions over %d contacts, %d notes, %d anchors:\n", contacts, notes, anchors);
    std::printf("  first key      mean %7.2f ms, worst %7.2f ms\n", first.mean(), first.worst);
    std::printf("  following keys mean %7.2f ms, worst %7.2f ms\n", following.mean(), following.worst);
    std::printf("  read again     mean %7.2f ms, worst %7.2f ms per key (ratio to following keys %.0f)\n",
                uncached.mean(), uncached.worst, uncached.mean() / std::max(following.mean(), 1e-3));

    // A contact that many events link to by its name.
    const qint64 target = contactIDs.front();
    const QString shortLink =
        u'/' + QLatin1String(ItemTypeURLWords[itContact]) + u'/' + QString::number(target);
    const qint32 calendar = EnsureDefaultCalendar(db, 0, false);
    std::vector<qint64> linkIDs, eventIDs;
    RunRowStatement(db,
                    QStringLiteral("insert into Links (idLink,idItem,NonText,Link) values(:P0,:P1,0,:P2)"),
                    linkers, [&](int) {
                        linkIDs.push_back(NewItemID(itContact) & 0xFFFFFFFFFFFF);
                        eventIDs.push_back(NewItemID(itTask));
                        return QVariantList{linkIDs.back(), eventIDs.back(), shortLink};
                    });
    RunRowStatement(
        db,
        QStringLiteral(
            "insert into Tasks (idTask,ReadAccess,WriteAccess,Calendar,Title) values(:P0,-1,-1,:P1,:P2)"),
        linkers, [&](int i) {
            return QVariantList{
                eventIDs[size_t(i)], calendar,
                QStringLiteral("Call <a href=\"%1\">Person0 Miller</a>").arg(linkIDs[size_t(i)])};
        });
    TLinkCaptionChange change;
    change.URL = StoredToItemLink(shortLink, db.DatabaseName());
    change.OldCaption = QStringLiteral("Person0 Miller");
    change.NewCaption = QStringLiteral("Person0 Miller-Novak");
    QElapsedTimer timer;
    timer.start();
    UpdateReferringLinkTexts(db, itContact, target, change);
    const double ms = timer.nsecsElapsed() / 1e6;
    const int renamed = db.ReadFieldAsInteger(
        QStringLiteral("select count(*) from Tasks where Title containing 'Miller-Novak'"));
    std::printf("rename linked from %d events: %.1f ms, %d rewritten\n", linkers, ms, renamed);
    // Every key of the words, the first ones with the following: the kept search beside reading
    // the database again on each key.
    const double keptMs = first.total + following.total;
    std::printf("linksearch: ours %.0f keys/s, read-again %.0f keys/s, ratio %.2f\n",
                keptMs > 0 ? (first.keys + following.keys) * 1000 / keptMs : 0.0,
                uncached.total > 0 ? uncached.keys * 1000 / uncached.total : 0.0,
                keptMs > 0 ? uncached.total / keptMs : 0.0);
    return renamed == linkers && same ? 0 : 1;
}
