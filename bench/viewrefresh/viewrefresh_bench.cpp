// Background refreshes of a contact list of 20,000 contacts: unchanged (one stamp query, nothing
// sent) and with 100 contacts changed by another connection (the stamp query plus 100 rows loaded
// and handed to the window). Beside it, isql-fb runs the same stamp query on the same file as often.
// Prints both rates and their ratio. Usage: qrvl_bench_viewrefresh [contacts] [refreshes].

#include "bench/common/bench_database.h"
#include "items/core/item_types.h"
#include "items/modules/contacts.h"
#include "ui/common/view_load_threads.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>
#include <cstdlib>

namespace {

// Takes each result as a module window does and frees its thread.
class TBenchWindow : public QObject
{
public:
    explicit TBenchWindow(TQRVLItemList *List) : list(List) {}
    bool event(QEvent *e) override
    {
        if (e->type() != WM_DATACHANGED)
            return QObject::event(e);
        TQRVLItemList *items = nullptr;
        QStringList *deleted = nullptr;
        if (TakeViewLoadResult(list, items, deleted)) {
            received += items->Count();
            CancelViewLoadThread(list);
        }
        return true;
    }
    TQRVLItemList *list;
    qint64 received = 0;
};

// Refreshes per second over Count refreshes, each waited for and delivered.
double refreshRate(TContactList &List, TBenchWindow &Window, int Count)
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < Count; ++i) {
        StartViewLoadThread(&List, &Window);
        if (!WaitViewLoadThreadsIdle(600000)) {
            std::fprintf(stderr, "a refresh did not end\n");
            std::exit(1);
        }
        QCoreApplication::processEvents();
    }
    return Count * 1e9 / double(clock.nsecsElapsed());
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int refreshes = argc > 2 ? std::atoi(argv[2]) : 20;
    TBenchDatabase bench;
    TDB &db = bench.DB();
    {
        TContactList made(&db, false, false, false);
        for (int i = 0; i < count; ++i) {
            TContact *c = made.AddNew();
            c->SetFieldByID(ContactField::FirstName, QStringLiteral("Contact %1").arg(i));
            c->SetFieldByID(ContactField::LastName, QStringLiteral("Family %1").arg(i % 97));
        }
        db.StartTransaction(1);
        made.Store(true);
        db.CommitTransaction(1);
    }
    TContactList list(&db, false, false, false);
    list.LoadAll();
    std::printf("contacts: %d\n", list.Count());
    TBenchWindow window(&list);

    const double unchanged = refreshRate(list, window, refreshes);
    std::printf("unchanged: %.1f refreshes/s (%lld items received)\n", unchanged,
                static_cast<long long>(window.received));

    // 100 contacts changed by another connection; the window does not merge them, so every refresh
    // finds and loads the same 100.
    {
        TDB other;
        other.SetDBParams({QStringLiteral("user_name=SYSDBA")});
        other.Open(bench.Path());
        other.ExecWriteSQL(1,
                           QStringLiteral("update Contacts set LastChanged=LastChanged+1 where idContact in "
                                          "(select first 100 idContact from Contacts order by idContact)"),
                           false);
    }
    window.received = 0;
    const double changed = refreshRate(list, window, refreshes);
    std::printf("100 changed: %.1f refreshes/s (%lld items received, %d expected)\n", changed,
                static_cast<long long>(window.received), 100 * refreshes);
    StopViewLoadThreads();

    // The same stamp query through isql-fb on the same file. Each refresh attaches anew (its own
    // connection, cold page cache), so the peer runs one isql-fb per query; one session running
    // every query on one attachment is printed beside it.
    const QString query =
        QStringLiteral("select %1,LastChanged%2 from %3 where Status=0 and CollAdr=0;\n")
            .arg(QLatin1String(ItemIDFields[itContact]),
                 *ItemParentFields[itContact] ? u',' + QLatin1String(ItemParentFields[itContact]) : QString(),
                 QLatin1String(ItemInfoViews[itContact]));
    const double perProcess = refreshes / bench.IsqlSeconds(query, 1, refreshes);
    const double oneSession = refreshes / bench.IsqlSeconds(query, refreshes, 1);
    std::printf("isql-fb, one session for all %d queries: %.1f queries/s\n", refreshes, oneSession);
    std::printf("viewrefresh: ours %.1f refreshes/s, isql-fb %.1f queries/s, ratio %.2f\n", unchanged,
                perProcess, unchanged / perProcess);
    return 0;
}
