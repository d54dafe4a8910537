// How fast the contacts window's list opens on a large address book and follows a search typed
// key by key (see README.md): the 50,000 contacts of the shared corpus, the window in its table
// layout sorted by last name, three words typed into its find box a character at a time, each key
// with the list's refilter and its frame painted; beside the same rows and texts in a
// QStandardItemModel behind a QSortFilterProxyModel (fixed string, any column, case-insensitive)
// shown in a QTreeView, its filter following a QLineEdit typed into alike.
// Usage: qrvl_bench_contacts_list [passes] (default 3).

#include "bench/common/bench_times.h"
#include "bench/common/contacts_corpus.h"
#include "bench/common/window_bench.h"

#include "modules/contacts/contacts_form.h"

#include "app/widgets/tree_view.h"
#include "db/db_connection.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "items/views/contact_views.h"
#include "ui/common/search_edit.h"
#include "ui/common/view_load_threads.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numeric>
#include <vector>

namespace {

using ContactsCorpus::ContactCount;

// The words typed: a last name (its first letters also begin "Kowalski"), a city and a kind of
// company. ASCII letters, which upper-case and fold alike, so both sides must find the same rows.
const char *const typedWords[] = {"kowalczyk", "rotterdam", "robotics"};

[[noreturn]] void fail(const QString &What)
{
    std::fprintf(stderr, "contacts_list: %s\n", qPrintable(What));
    std::exit(1);
}

// One pass of one side: the open, then every key's seconds and the rows listed after it.
struct TPass
{
    double OpenSeconds = 0;
    std::vector<double> KeySeconds;
    std::vector<int> KeyCounts;
    std::vector<double> ClearSeconds;
    double KeysTotal() const { return std::accumulate(KeySeconds.begin(), KeySeconds.end(), 0.0); }
};

// The rows the peer shows: each contact's value of every enabled field, as the window searches
// them, and which of those columns the window's list shows.
struct TPeerRows
{
    QList<qint32> Fields;
    QStringList Captions;
    std::vector<QStringList> Rows;
    int LastNameColumn = -1;
};

TPeerRows peerRows(TDB &Db)
{
    TPeerRows peer;
    TContactList list(&Db, false, false, false);
    list.LoadAll();
    const TContactFieldList &fields = list.Fields();
    for (int i = 0; i < fields.EnabledCount(); ++i) {
        peer.Fields << fields.Get(i)->idField();
        peer.Captions << fields.Get(i)->Name();
        if (fields.Get(i)->idField() == ContactField::LastName)
            peer.LastNameColumn = i;
    }
    peer.Rows.reserve(size_t(list.Count()));
    for (int k = 0; k < list.Count(); ++k) {
        QStringList row;
        for (int i = 0; i < fields.EnabledCount(); ++i)
            row << list.Get(k)->GetField(i);
        peer.Rows.push_back(std::move(row));
    }
    return peer;
}

// Types Word into Box a key at a time; each key counts until Settled holds and Paint has painted
// the list. Arm runs before each key, outside the clock; Count gives the rows listed after it.
struct TTyping
{
    std::function<void()> Arm;
    std::function<bool()> Settled;
    std::function<void()> Paint;
    std::function<int()> Count;
};

void typeWord(TPass &Pass, QWidget *Box, const char *Word, const TTyping &Typing)
{
    for (const char *key = Word; *key; ++key) {
        Typing.Arm();
        Pass.KeySeconds.push_back(SecondsOf([&] {
            QTest::keyClick(Box, *key);
            if (!WaitUntil(Typing.Settled))
                fail(QStringLiteral("the list did not follow the key '%1' within two minutes")
                         .arg(QChar(*key)));
            Typing.Paint();
        }));
        Pass.KeyCounts.push_back(Typing.Count());
    }
}

// The window's side: opened on the database, sorted by last name (the view's stored sort), the
// words typed and cleared. ListSize gets the list's size, for the peer's tree.
TPass oursPass(TDB &Db, QSize &ListSize)
{
    TPass pass;
    std::unique_ptr<TContactsForm> form;
    int refreshes = 0;
    QObject counting;
    pass.OpenSeconds = SecondsOf([&] {
        form = std::make_unique<TContactsForm>(&Db);
        QObject::connect(form.get(), &TContactsForm::contactsRefreshed, &counting,
                         [&refreshes] { ++refreshes; });
        if (!ShowLoaded(*form, [&] {
                return !ViewLoadPending(&form->ContactList()) && form->ContactCount() == ContactCount;
            }))
            fail(QStringLiteral("the window listed %1 of %2 contacts after two minutes")
                     .arg(form->ContactCount())
                     .arg(ContactCount));
        form->ContactsVT->viewport()->grab();
    });
    if (form->ContactsVT->isHeaderHidden())
        fail(QStringLiteral("the window shows the two-line list, not the table"));
    if (form->ContactView().SortField() != ContactField::LastName)
        fail(QStringLiteral("the list is sorted by field %1, not by last name")
                 .arg(form->ContactView().SortField()));
    // The rows must stand in last-name order, in the program's order of texts.
    const std::vector<TContact *> shown = form->ShownContacts();
    QString previous;
    for (size_t i = 0; i < shown.size(); ++i) {
        const QString name = shown[i]->GetFieldByID(ContactField::LastName);
        if (name != previous && i > 0 && TSortValue::Text(previous).Compare(TSortValue::Text(name)) > 0)
            fail(QStringLiteral("row %1 (%2) stands after a row of %3").arg(i + 1).arg(name, previous));
        previous = name;
    }
    ListSize = form->ContactsVT->size();

    // A key counts until the refresh it started has ended and the list is painted.
    int before = 0;
    const TTyping typing{[&] { before = refreshes; }, [&] { return refreshes > before && !form->Loading(); },
                         [&] {
                             QCoreApplication::processEvents();
                             form->ContactsVT->viewport()->grab();
                         },
                         [&] { return form->ContactCount(); }};
    for (const char *word : typedWords) {
        typeWord(pass, form->FindCB, word, typing);
        typing.Arm();
        pass.ClearSeconds.push_back(SecondsOf([&] {
            form->FindCB->clear();
            if (!WaitUntil(typing.Settled))
                fail(QStringLiteral("the emptied find box did not refresh the list"));
            typing.Paint();
        }));
        if (form->ContactCount() != ContactCount)
            fail(QStringLiteral("the emptied find box lists %1 of %2 contacts")
                     .arg(form->ContactCount())
                     .arg(ContactCount));
    }
    if (!CloseWindow(form))
        fail(QStringLiteral("a load thread did not end"));
    return pass;
}

// The peer: the same rows in a QStandardItemModel behind a proxy that filters by a fixed string in
// any column, ignoring case, and sorts by last name as the window does (locale-aware, ignoring
// case), in a QTreeView of the list's size with the window's visible columns; a QLineEdit above it
// sets the filter at every change.
TPass peerPass(const TPeerRows &Peer, const std::vector<bool> &Visible, QSize ListSize)
{
    TPass pass;
    QStandardItemModel model;
    QSortFilterProxyModel proxy; // goes after the tree that shows it
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *box = new QLineEdit(&window);
    auto *tree = new QTreeView(&window);
    layout->addWidget(box);
    layout->addWidget(tree);
    pass.OpenSeconds = SecondsOf([&] {
        model.setColumnCount(int(Peer.Fields.size()));
        model.setHorizontalHeaderLabels(Peer.Captions);
        for (const QStringList &texts : Peer.Rows) {
            QList<QStandardItem *> row;
            row.reserve(texts.size());
            for (const QString &text : texts)
                row << new QStandardItem(text);
            model.appendRow(row);
        }
        proxy.setSourceModel(&model);
        proxy.setFilterKeyColumn(-1);
        proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
        proxy.setSortCaseSensitivity(Qt::CaseInsensitive);
        proxy.setSortLocaleAware(true);
        proxy.sort(Peer.LastNameColumn, Qt::AscendingOrder);
        tree->setRootIsDecorated(false);
        tree->setUniformRowHeights(true);
        tree->setModel(&proxy);
        for (int column = 0; column < int(Visible.size()); ++column)
            tree->setColumnHidden(column, !Visible[size_t(column)]);
        QObject::connect(box, &QLineEdit::textChanged, &proxy, &QSortFilterProxyModel::setFilterFixedString);
        window.resize(ListSize.width(), ListSize.height() + box->sizeHint().height());
        window.show();
        QCoreApplication::processEvents();
        tree->viewport()->grab();
    });
    if (proxy.rowCount() != int(Peer.Rows.size()))
        fail(QStringLiteral("the proxy lists %1 of %2 rows").arg(proxy.rowCount()).arg(Peer.Rows.size()));
    // The proxy filters inside the box's change signal: a key is done once the tree is painted.
    const TTyping typing{[] {}, [] { return true; },
                         [&] {
                             QCoreApplication::processEvents();
                             tree->viewport()->grab();
                         },
                         [&] { return proxy.rowCount(); }};
    for (const char *word : typedWords) {
        typeWord(pass, box, word, typing);
        pass.ClearSeconds.push_back(SecondsOf([&] {
            box->clear();
            typing.Paint();
        }));
    }
    return pass;
}

// Rows filtered per second over the keystrokes of the median pass: every key filters all rows.
double rowsPerSecond(const std::vector<TPass> &Passes)
{
    std::vector<double> totals;
    for (const TPass &pass : Passes)
        totals.push_back(pass.KeysTotal());
    return double(Passes.front().KeySeconds.size()) * ContactCount / Median(totals);
}

// The median milliseconds of each key over the passes.
QString keyMedians(const std::vector<TPass> &Passes)
{
    QStringList keys;
    for (size_t key = 0; key < Passes.front().KeySeconds.size(); ++key) {
        std::vector<double> times;
        for (const TPass &pass : Passes)
            times.push_back(pass.KeySeconds[key]);
        keys << QString::number(Median(times) * 1e3, 'f', 1);
    }
    return keys.join(u' ');
}

} // namespace

int main(int argc, char **argv)
{
    TWindowBench bench(argc, argv, 3);
    DropSizeHintWarnings();
    TDB &db = bench.DB();
    ContactsCorpus::MakeReported(db, "contacts_list");

    // The table layout with the preview below.
    ContactsCorpus::PrepareContactsWindow(db, 0);
    const TPeerRows peer = peerRows(db);
    // The peer shows the columns the window's default layout shows.
    std::vector<bool> visible(size_t(peer.Fields.size()), false);
    {
        TContactView view(&db, false, false);
        view.Load(0);
        for (int i = 0; i < view.Fields().Count(); ++i) {
            const int column = int(peer.Fields.indexOf(view.Fields().Get(i)->idField()));
            if (column >= 0)
                visible[size_t(column)] = view.Fields().Get(i)->Visible();
        }
    }

    // Passes side by side, so that both meet the same load of the machine.
    std::vector<TPass> ours, peers;
    for (int round = 0; round < bench.Rounds(); ++round) {
        QSize listSize;
        ours.push_back(oursPass(db, listSize));
        peers.push_back(peerPass(peer, visible, listSize));
        const TPass &a = ours.back(), &b = peers.back();
        size_t key = 0;
        for (const char *word : typedWords)
            for (int length = 1; word[length - 1]; ++length, ++key)
                if (a.KeyCounts[key] != b.KeyCounts[key])
                    fail(QStringLiteral("pass %1, \"%2\": the window lists %3 contacts, the proxy %4 rows")
                             .arg(round + 1)
                             .arg(QString::fromLatin1(word).left(length))
                             .arg(a.KeyCounts[key])
                             .arg(b.KeyCounts[key]));
        std::printf("pass %d: ours open %.0f ms, %zu keys %.0f ms; QSortFilterProxyModel open %.0f ms, keys "
                    "%.0f ms\n",
                    round + 1, a.OpenSeconds * 1e3, a.KeySeconds.size(), a.KeysTotal() * 1e3,
                    b.OpenSeconds * 1e3, b.KeysTotal() * 1e3);
    }

    QStringList listed;
    size_t key = 0;
    for (const char *word : typedWords)
        for (int length = 1; word[length - 1]; ++length, ++key)
            listed << QStringLiteral("%1 %2")
                          .arg(QString::fromLatin1(word).left(length))
                          .arg(ours.front().KeyCounts[key]);
    std::printf("rows listed after each key: %s\n", qPrintable(listed.join(QStringLiteral(", "))));
    std::printf("median ms per key, ours: %s\n", qPrintable(keyMedians(ours)));
    std::printf("median ms per key, QSortFilterProxyModel: %s\n", qPrintable(keyMedians(peers)));
    std::printf(
        "open (load, fill, sort by last name, first paint): ours median %.0f ms, best %.0f ms; "
        "QSortFilterProxyModel (model built from the texts in memory, sorted, painted) median %.0f ms, "
        "best %.0f ms\n",
        Median(EachTime(ours, &TPass::OpenSeconds)) * 1e3, Best(EachTime(ours, &TPass::OpenSeconds)) * 1e3,
        Median(EachTime(peers, &TPass::OpenSeconds)) * 1e3, Best(EachTime(peers, &TPass::OpenSeconds)) * 1e3);
    std::printf("keystroke p95: ours %.1f ms, QSortFilterProxyModel %.1f ms (median %.1f / %.1f ms); "
                "clearing the box: ours median %.1f ms, QSortFilterProxyModel %.1f ms\n",
                Percentile(AllTimes(ours, &TPass::KeySeconds), 0.95) * 1e3,
                Percentile(AllTimes(peers, &TPass::KeySeconds), 0.95) * 1e3,
                Median(AllTimes(ours, &TPass::KeySeconds)) * 1e3,
                Median(AllTimes(peers, &TPass::KeySeconds)) * 1e3,
                Median(AllTimes(ours, &TPass::ClearSeconds)) * 1e3,
                Median(AllTimes(peers, &TPass::ClearSeconds)) * 1e3);

    StopViewLoadThreads();
    TContactsForm::FreeContactsUndoStack();

    const double oursRate = rowsPerSecond(ours), peerRate = rowsPerSecond(peers);
    std::printf("contacts_list: ours %.0f rows/s, QSortFilterProxyModel %.0f rows/s, ratio %.2f\n", oursRate,
                peerRate, oursRate / peerRate);
    return 0;
}
