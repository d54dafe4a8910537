// Sorts a contact list by name through the contact view (collation keys computed once per
// contact) and, beside it, the same contacts with std::sort and QString::localeAwareCompare per
// comparison, the plain way; prints both times and their ratio.
// Usage: qrvl_bench_views_contacts [contacts] (default 20000).

#include "items/views/contact_views.h"

#include "items/modules/contacts.h"

#include "db/db_connection.h"
#include "bench/common/bench_database.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const char *const First[] = {"Anna",  "ben", "Çelik", "Dörte", "émile",
                             "Frank", "Gül", "Hana",  "Ivan",  "Jürgen"};
const char *const Last[] = {"Miller",    "smith",  "Novák", "García", "Okafor",
                            "Lindqvist", "Tanaka", "Rossi", "Øberg"};

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 20000;

    SeedRandom64(12345);
    TBenchDatabase bench;
    TDB &db = bench.DB();

    TContactView view(&db, false, false);
    for (int i = 0; i < count; ++i) {
        TContact *c = view.Contacts().AddNew();
        c->SetFieldByID(ContactField::FirstName,
                        QStringLiteral("%1 %2")
                            .arg(QString::fromUtf8(First[RandomBelow(std::size(First))]))
                            .arg(RandomBelow(1000)));
        c->SetFieldByID(ContactField::LastName, QString::fromUtf8(Last[RandomBelow(std::size(Last))]));
        c->SetLastChanged(45000 + double(RandomBelow(100000)) / 1000);
    }
    // The reference sorts the same contacts with the same keys (first name, last name, change time),
    // comparing the texts anew in every comparison. Each side runs on the list in the order it was
    // made, a few times; the best run counts (the first also pays for loading the collation data).
    std::vector<TContact *> made;
    for (int i = 0; i < count; ++i)
        made.push_back(view.Contacts().Get(i));
    QElapsedTimer timer;
    qint64 reference = -1;
    qint64 keyed = -1;
    for (int run = 0; run < 5; ++run) {
        std::vector<TContact *> plain = made;
        timer.start();
        std::sort(plain.begin(), plain.end(), [](TContact *a, TContact *b) {
            int r = a->GetFieldByID(ContactField::FirstName)
                        .localeAwareCompare(b->GetFieldByID(ContactField::FirstName));
            if (r == 0)
                r = a->GetFieldByID(ContactField::LastName)
                        .localeAwareCompare(b->GetFieldByID(ContactField::LastName));
            if (r == 0)
                return a->LastChanged() < b->LastChanged();
            return r < 0;
        });
        const qint64 elapsed = timer.nsecsElapsed();
        reference = reference < 0 ? elapsed : std::min(reference, elapsed);

        // Back to the order the contacts were made in.
        std::vector<int> order(made.size());
        for (int i = 0; i < count; ++i)
            order[size_t(i)] = view.Contacts().IndexOfItem(made[size_t(i)]);
        view.Contacts().Reorder(order);
        view.SortFields().clear();
        timer.restart();
        view.Sort();
        const qint64 elapsedView = timer.nsecsElapsed();
        keyed = keyed < 0 ? elapsedView : std::min(keyed, elapsedView);
    }

    std::printf("sort %d contacts by name (best of 5): view %.1f ms, std::sort with localeAwareCompare "
                "%.1f ms, ratio %.2f\n",
                count, keyed / 1e6, reference / 1e6, double(keyed) / double(reference));
    std::printf("first: %s, last: %s\n", qPrintable(view.Contacts().Get(0)->Subject()),
                qPrintable(view.Contacts().Get(count - 1)->Subject()));
    std::printf("views_contacts: ours %.0f rows/s, localeAwareCompare %.0f rows/s, ratio %.2f\n",
                count * 1e9 / keyed, count * 1e9 / reference, double(reference) / double(keyed));
    return 0;
}
