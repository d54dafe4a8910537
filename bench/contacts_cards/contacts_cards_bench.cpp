// How fast the contacts window follows a search typed key by key in its card layout (see
// README.md): the 50,000 contacts of the shared corpus, the preview right of the lists with the
// card and the two-line list, three words typed into the find box a character at a time, each key
// with the list's refilter, a page of two-line entries painted and the focused contact's card
// rebuilt and painted; beside the program's own raw read of the same rows through the engine
// layer (one statement, the values decoded, no items), which is what each key would cost if the
// search went to the database.
// Usage: qrvl_bench_contacts_cards [passes] (default 3).

#include "bench/common/bench_times.h"
#include "bench/common/contacts_corpus.h"
#include "bench/common/window_bench.h"

#include "modules/contacts/contacts_form.h"

#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/data/field_packing.h"
#include "items/modules/contacts.h"
#include "items/views/contact_views.h"
#include "ui/common/search_edit.h"
#include "ui/common/view_load_threads.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <vector>

namespace {

using ContactsCorpus::ContactCount;

// A last name, a city and a kind of company, as the table layout's benchmark types them: ASCII
// letters, so the check over the corpus texts folds case as the window does.
const char *const cardsTypedWords[] = {"kowalczyk", "rotterdam", "robotics"};

const QSize cardsWindowSize(1400, 900);

[[noreturn]] void cardsFail(const QString &What)
{
    std::fprintf(stderr, "contacts_cards: %s\n", qPrintable(What));
    std::exit(1);
}

double cardsTotal(const std::vector<double> &Times)
{
    return std::accumulate(Times.begin(), Times.end(), 0.0);
}

// Every prefix typed, in order, with the number of corpus contacts whose texts hold it (ignoring
// case): worked out from the corpus generator, not from the database or the window.
struct TTypedKey
{
    QString Text;
    int Expected = 0;
};

std::vector<TTypedKey> cardsTypedKeys()
{
    std::vector<QString> texts;
    texts.reserve(ContactCount);
    for (int k = 0; k < ContactCount; ++k)
        texts.push_back(ContactsCorpus::ContactTexts(k).join(u'\n').toLower());
    std::vector<TTypedKey> keys;
    for (const char *word : cardsTypedWords)
        for (int length = 1; word[length - 1]; ++length) {
            TTypedKey key{QString::fromLatin1(word, length), 0};
            for (const QString &text : texts)
                key.Expected += text.contains(key.Text) ? 1 : 0;
            keys.push_back(key);
        }
    return keys;
}

// One pass of the window: its open, then per key the seconds to the painted card and, inside
// them, to the end of the list's refresh.
struct TCardsPass
{
    double OpenSeconds = 0;
    std::vector<double> KeySeconds;
    std::vector<double> RefreshSeconds;
};

// The window under test with the signals a key waits for.
class TCardsWindow
{
public:
    explicit TCardsWindow(TDB &Db) : m_form(std::make_unique<TContactsForm>(&Db))
    {
        QObject::connect(m_form.get(), &TContactsForm::contactsRefreshed, &m_context, [this] {
            ++m_refreshes;
            m_refreshedAt = m_clock.nsecsElapsed();
            m_previewsAtRefresh = m_previews;
        });
        QObject::connect(m_form.get(), &TContactsForm::previewShown, &m_context, [this] {
            ++m_previews;
            TQRVLItem *item = m_form->CurrentItem();
            m_previewID = item ? item->idItem() : 0;
        });
        m_clock.start();
    }

    TContactsForm &Form() { return *m_form; }
    std::unique_ptr<TContactsForm> &Owner() { return m_form; }

    // The preview shows the focused contact (none on an empty list).
    bool PreviewCurrent() const
    {
        TQRVLItem *item = m_form->CurrentItem();
        return m_previews > 0 && m_previewID == (item ? item->idItem() : 0);
    }
    // Before a change of the list: from here on a refresh and the preview after it are waited for.
    void Arm()
    {
        m_refreshesBefore = m_refreshes;
        m_armedAt = m_clock.nsecsElapsed();
    }
    bool Settled() const
    {
        return m_refreshes > m_refreshesBefore && !m_form->Loading() && m_previews > m_previewsAtRefresh &&
               PreviewCurrent();
    }
    double SecondsToRefresh() const { return double(m_refreshedAt - m_armedAt) / 1e9; }
    // What a key shows: a page of two-line entries and the card.
    void Paint()
    {
        QCoreApplication::processEvents();
        m_form->ContactsVT->viewport()->grab();
        m_form->PreviewPnl->grab();
    }
    // The list holds Expected contacts and its first one is focused and shown in the preview.
    void Check(const QString &Typed, int Expected)
    {
        const std::vector<TContact *> shown = m_form->ShownContacts();
        if (m_form->ContactCount() != Expected || int(shown.size()) != Expected)
            cardsFail(QStringLiteral("\"%1\": the window lists %2 contacts (%3 rows), the corpus holds %4")
                          .arg(Typed)
                          .arg(m_form->ContactCount())
                          .arg(shown.size())
                          .arg(Expected));
        const qint64 first = shown.empty() ? 0 : shown.front()->idItem();
        TContact *focused = m_form->FocusedContact();
        TQRVLItem *current = m_form->CurrentItem();
        if ((focused ? focused->idItem() : 0) != first || (current ? current->idItem() : 0) != first ||
            m_previewID != first)
            cardsFail(QStringLiteral("\"%1\": the first listed contact is %2, the focused one %3, the "
                                     "preview shows %4")
                          .arg(Typed)
                          .arg(first)
                          .arg(focused ? focused->idItem() : 0)
                          .arg(m_previewID));
    }

private:
    std::unique_ptr<TContactsForm> m_form;
    QObject m_context; // its end cuts the connections before the counters go
    QElapsedTimer m_clock;
    int m_refreshes = 0, m_refreshesBefore = 0;
    int m_previews = 0, m_previewsAtRefresh = 0;
    qint64 m_previewID = -1;
    qint64 m_refreshedAt = 0, m_armedAt = 0;
};

void cardsWait(TCardsWindow &Window, const QString &What)
{
    if (!WaitUntil([&] { return Window.Settled(); }))
        cardsFail(QStringLiteral("%1: the list and its card did not follow within two minutes").arg(What));
}

// The window's side: opened until all contacts are listed with the first card shown, then the
// words typed; between words the box is emptied and the list's first contact focused again,
// outside the clock, so that every word starts as a new search does.
TCardsPass oursPass(TDB &Db, const std::vector<TTypedKey> &Keys)
{
    TCardsPass pass;
    auto window = std::make_unique<TCardsWindow>(Db);
    TContactsForm &form = window->Form();
    pass.OpenSeconds = SecondsOf([&] {
        if (!ShowLoaded(
                form,
                [&] {
                    return !ViewLoadPending(&form.ContactList()) && form.ContactCount() == ContactCount &&
                           form.FocusedContact() && window->PreviewCurrent();
                },
                cardsWindowSize))
            cardsFail(
                QStringLiteral("the window listed %1 of %2 contacts and showed no card after two minutes")
                    .arg(form.ContactCount())
                    .arg(ContactCount));
        window->Paint();
    });
    if (!form.ContactsVT->isHeaderHidden())
        cardsFail(QStringLiteral("the window shows the table, not the two-line list"));
    if (form.ContactView().SortField() != ContactField::LastName)
        cardsFail(QStringLiteral("the list is sorted by field %1, not by last name")
                      .arg(form.ContactView().SortField()));
    window->Check(QStringLiteral("(open)"), ContactCount);

    size_t key = 0;
    for (const char *word : cardsTypedWords) {
        for (const char *letter = word; *letter; ++letter, ++key) {
            window->Arm();
            pass.KeySeconds.push_back(SecondsOf([&] {
                QTest::keyClick(form.FindCB, *letter);
                cardsWait(*window, Keys[key].Text);
                window->Paint();
            }));
            pass.RefreshSeconds.push_back(window->SecondsToRefresh());
            window->Check(Keys[key].Text, Keys[key].Expected);
        }
        window->Arm();
        form.FindCB->clear();
        cardsWait(*window, QStringLiteral("the emptied find box"));
        const std::vector<TContact *> shown = form.ShownContacts();
        if (int(shown.size()) != ContactCount)
            cardsFail(QStringLiteral("the emptied find box lists %1 of %2 contacts")
                          .arg(shown.size())
                          .arg(ContactCount));
        if (form.FocusedContact() != shown.front()) {
            SelectNodesByIDs(form.ContactsVT, {QString::number(shown.front()->idItem())});
            if (!WaitUntil(
                    [&] { return form.FocusedContact() == shown.front() && window->PreviewCurrent(); }))
                cardsFail(QStringLiteral("the list's first contact was not shown in the preview"));
        }
    }
    if (!CloseWindow(window->Owner()))
        cardsFail(QStringLiteral("a load thread did not end"));
    return pass;
}

// The peer's statement: the columns the list reads for an entry (name and company in the subject
// and the packed values, e-mail and phone among them; tags; whether a photo is there; the avatar
// colour) of the listed contacts, the row filter passed as parameters.
const QString rawReadSQL =
    QStringLiteral("select C.idContact,Subject,FieldsData,FieldsData2,Tags,char_length(Picture),AvaColor "
                   "from ContactEditView C where Status=:P0 and CollAdr=:P1");

// One value of each row as decoded; kept so that no decoding is left out.
struct TRawRow
{
    qint64 ID = 0;
    QString Subject;
    std::vector<TPackedValue> Values;
    QString Tags;
    int PictureLength = 0;
    int AvaColor = 0;
};

// One raw read of all rows through the connection's pooled read statement: the engine's fetch,
// the column cipher where the database has one, the texts decoded from UTF-8 and the packed values
// unpacked; no item objects.
std::vector<TRawRow> rawRead(TDB &Db)
{
    std::vector<TRawRow> rows;
    rows.reserve(ContactCount);
    TSQL *sql = Db.PrepareReadSQL(rawReadSQL);
    sql->Params()[0].SetAsInteger(0);
    sql->Params()[1].SetAsInteger(0);
    sql->ExecQuery();
    while (!sql->Eof()) {
        TRawRow row;
        row.ID = sql->Fields(0).AsInt64();
        row.Subject = sql->Fields(1).AsUTF8String();
        row.Values = UnpackFieldValues(sql->Fields(2).AsRawByteString(), sql->Fields(3).AsRawByteString());
        row.Tags = sql->Fields(4).AsUTF8String();
        row.PictureLength = sql->Fields(5).AsInteger();
        row.AvaColor = sql->Fields(6).AsInteger();
        rows.push_back(std::move(row));
        sql->Next();
    }
    sql->Close();
    return rows;
}

// As many raw reads as the window's pass had keys.
std::vector<double> peerPass(TDB &Db, size_t Reads)
{
    std::vector<double> times;
    for (size_t i = 0; i < Reads; ++i) {
        std::vector<TRawRow> rows;
        times.push_back(SecondsOf([&] { rows = rawRead(Db); }));
        if (int(rows.size()) != ContactCount)
            cardsFail(QStringLiteral("the raw read gave %1 of %2 rows").arg(rows.size()).arg(ContactCount));
    }
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    TWindowBench bench(argc, argv, 3, 1);
    DropSizeHintWarnings();
    TDB &db = bench.DB();
    ContactsCorpus::MakeReported(db, "contacts_cards");

    // The card layout: the preview right of the lists with the card, the two-line list.
    ContactsCorpus::PrepareContactsWindow(db, 3);
    const std::vector<TTypedKey> keys = cardsTypedKeys();

    // Passes side by side, so that both meet the same load of the machine.
    std::vector<TCardsPass> ours;
    std::vector<double> reads;
    for (int round = 0; round < bench.Rounds(); ++round) {
        ours.push_back(oursPass(db, keys));
        const std::vector<double> peer = peerPass(db, keys.size());
        reads.insert(reads.end(), peer.begin(), peer.end());
        std::printf("pass %d: ours open %.0f ms, %zu keys %.0f ms; raw reads %.0f ms\n", round + 1,
                    ours.back().OpenSeconds * 1e3, keys.size(), cardsTotal(ours.back().KeySeconds) * 1e3,
                    cardsTotal(peer) * 1e3);
    }

    QStringList listed;
    for (const TTypedKey &key : keys)
        listed << QStringLiteral("%1 %2").arg(key.Text).arg(key.Expected);
    std::printf("contacts listed after each key: %s\n", qPrintable(listed.join(QStringLiteral(", "))));
    const std::vector<double> opens = EachTime(ours, &TCardsPass::OpenSeconds);
    std::printf("open (load, two-line list, first card, painted): ours median %.0f ms, best %.0f ms; one raw "
                "read of the %d rows: median %.1f ms, best %.1f ms\n",
                Median(opens) * 1e3, Best(opens) * 1e3, ContactCount, Median(reads) * 1e3, Best(reads) * 1e3);
    const std::vector<double> keyTimes = AllTimes(ours, &TCardsPass::KeySeconds);
    const std::vector<double> refreshTimes = AllTimes(ours, &TCardsPass::RefreshSeconds);
    std::printf("keystroke (refilter, page painted, card built and painted): p50 %.1f ms, p95 %.1f ms; of "
                "which to the list's refresh: p50 %.1f ms, p95 %.1f ms\n",
                Median(keyTimes) * 1e3, Percentile(keyTimes, 0.95) * 1e3, Median(refreshTimes) * 1e3,
                Percentile(refreshTimes, 0.95) * 1e3);

    StopViewLoadThreads();
    TContactsForm::FreeContactsUndoStack();

    const double oursRate = double(keyTimes.size()) / cardsTotal(keyTimes);
    const double peerRate = double(reads.size()) / cardsTotal(reads);
    std::printf("contacts_cards: ours %.2f keystrokes/s, raw-read %.2f reads/s, ratio %.2f\n", oursRate,
                peerRate, oursRate / peerRate);
    return 0;
}
