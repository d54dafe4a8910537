// The composer's address suggestions for one- to three-letter prefixes over 20,000 stored contacts
// with addresses, the lists built once from the database as the composer builds them; beside it
// QCompleter matching the same prefixes anywhere (case ignored) over a QStringListModel of the same
// entries, every match read back as the suggestion list is. One run, both sides timed alike.
// Usage: qrvl_bench_addrcomplete [contacts] (default 20000).

#include "modules/message/core/address_complete.h"

#include "bench/common/bench_database.h"
#include "db/db_connection.h"
#include "items/core/item_types.h"
#include "items/modules/contacts.h"

#include <QApplication>
#include <QCompleter>
#include <QElapsedTimer>
#include <QStringListModel>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

const char *const First[] = {"Anna", "Ben",  "Çelik",  "Dörte", "Émile", "Frank", "Gül",
                             "Hana", "Ivan", "Jürgen", "Kofi",  "Lena",  "Marta", "Noor"};
const char *const Last[] = {"Miller", "Smith", "Novák", "García",  "Okafor", "Lindqvist",
                            "Tanaka", "Rossi", "Øberg", "O'Neill", "Weber",  "Yilmaz"};
const char *const Domains[] = {"example.org", "mail.example.com", "corp.example.net", "uni.example.edu"};

void storeContacts(TDB &DB, int Count)
{
    TContactList list(&DB, false, false, false);
    for (int k = 0; k < Count; ++k) {
        const QString first = QString::fromUtf8(First[RandomBelow(std::size(First))]);
        const QString last = QString::fromUtf8(Last[RandomBelow(std::size(Last))]);
        TContact *c = list.AddNew();
        c->SetFieldByID(ContactField::FirstName, first);
        c->SetFieldByID(ContactField::LastName, QStringLiteral("%1 %2").arg(last).arg(k));
        c->SetFieldByID(ContactField::EMail,
                        QStringLiteral("%1.%2%3@%4")
                            .arg(first.toLower(), QString(last).remove(u'\'').toLower())
                            .arg(k)
                            .arg(QString::fromLatin1(Domains[RandomBelow(std::size(Domains))])));
        // Every tenth contact has a work address as well.
        if (k % 10 == 0)
            c->SetFieldByID(ContactField::HomePhone, QStringLiteral("c%1@work.example.com").arg(k));
    }
    list.Store(false);
}

// Prefixes as people type them: every letter, then the starts of names and addresses (two and
// three letters), and some letter runs that begin no word.
QStringList prefixes(const std::vector<ComposerAddresses::TAddressEntry> &Index)
{
    QStringList typed;
    for (char c = 'a'; c <= 'z'; ++c)
        typed << QString(QChar(c));
    for (int i = 0; i < 120; ++i) {
        const QString &text = Index[RandomBelow(Index.size())].Text;
        const qsizetype at = text.indexOf(u'<') + 1;
        typed << text.left(2 + i % 2) << text.mid(at, 2 + i % 2);
    }
    const char *inner[] = {"nn", "ill", "ak", "er", "ith", "rci", "exa", "com", "aka", "ss"};
    for (const char *p : inner)
        typed << QString::fromLatin1(p);
    return typed;
}

struct TAddrRun
{
    double PerSecond = 0;
    double MatchesPerLookup = 0;
};

// Runs every prefix through Lookup, round after round, until at least Seconds have passed.
template <class Lookup> TAddrRun timedLookups(const QStringList &Typed, double Seconds, Lookup lookup)
{
    for (const QString &prefix : Typed) // warm-up: caches, allocator
        lookup(prefix);
    QElapsedTimer timer;
    timer.start();
    qint64 count = 0, found = 0;
    do {
        for (const QString &prefix : Typed) {
            found += lookup(prefix).size();
            ++count;
        }
    } while (timer.nsecsElapsed() < qint64(Seconds * 1e9));
    return {double(count) / (double(timer.nsecsElapsed()) / 1e9), double(found) / double(count)};
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 20000;

    SeedRandom64(4711);
    TBenchDatabase bench;
    TDB &db = bench.DB();
    QElapsedTimer timer;
    timer.start();
    storeContacts(db, count);
    std::printf("stored %d contacts in %.2f s\n", count, double(timer.nsecsElapsed()) / 1e9);

    timer.restart();
    TContactList collected(&db, false, true, false);
    collected.LoadAll();
    QStringList contactAddresses;
    std::vector<ComposerAddresses::TAddressEntry> index;
    ComposerAddresses::BuildAddressLists(db, collected, contactAddresses, index);
    const ComposerAddresses::TAddressSuggester suggester(index, contactAddresses);
    std::printf("lists built once: %lld index entries, %lld contact addresses in %.2f s\n",
                qlonglong(index.size()), qlonglong(contactAddresses.size()),
                double(timer.nsecsElapsed()) / 1e9);

    // The peer gets the same entries: the index and the contact addresses it does not hold.
    QStringList entries;
    for (const auto &entry : index)
        entries << entry.Text;
    for (const QString &text : contactAddresses)
        if (!std::binary_search(entries.cbegin(), entries.cend(), text,
                                [](const QString &a, const QString &b) {
                                    const int folded = a.compare(b, Qt::CaseInsensitive);
                                    return folded != 0 ? folded < 0 : a < b;
                                }))
            entries << text;
    QStringListModel model(entries);
    QCompleter completer;
    completer.setModel(&model);
    completer.setFilterMode(Qt::MatchContains);
    completer.setCaseSensitivity(Qt::CaseInsensitive);
    completer.setModelSorting(QCompleter::UnsortedModel);

    const QStringList typed = prefixes(index);
    // A few collected contacts, so the first stage has members to look for.
    QSet<qint64> members;
    for (size_t i = 0; i < index.size(); i += 50)
        members.insert(index[i].idContact);

    const TAddrRun ours = timedLookups(
        typed, 3.0, [&](const QString &prefix) { return suggester.Suggestions(prefix, members); });
    const TAddrRun peer = timedLookups(typed, 3.0, [&](const QString &prefix) {
        completer.setCompletionPrefix(prefix);
        QAbstractItemModel *found = completer.completionModel();
        const int rows = completer.completionCount();
        QStringList list;
        list.reserve(rows);
        for (int row = 0; row < rows; ++row)
            list << found->index(row, 0).data().toString();
        return list;
    });
    std::printf("%lld prefixes; matches per lookup: ours %.1f (word starts first, anywhere only below "
                "41), qcompleter %.1f (anywhere)\n",
                qlonglong(typed.size()), ours.MatchesPerLookup, peer.MatchesPerLookup);
    std::printf("addrcomplete: ours %.0f lookups/s, qcompleter %.0f lookups/s, ratio %.2f\n", ours.PerSecond,
                peer.PerSecond, ours.PerSecond / peer.PerSecond);
    return 0;
}
