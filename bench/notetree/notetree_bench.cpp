// Opening the notes window on a database of 5,000 notes with 20,000 pages in 50 notebooks (see
// README.md): the window made, shown, its notes loaded in the background and merged, a notebook
// chosen, the notebook's remembered note shown with its pages in the editor, and the first paint;
// beside isql-fb running the window's note select and the focused note's page select again and
// again in one session. Before that, the rebuild after another connection changed 100 notes.
// Usage: qrvl_bench_notetree [rounds] (default 10).

#include "bench/common/bench_times.h"
#include "bench/common/window_bench.h"

#include "modules/notes/notes_form.h"

#include "app/start/settings.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "db/db_connection.h"
#include "items/modules/item_containers.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "modules/notes/core/notebooks_rules.h"
#include "ui/common/view_load_threads.h"
#include "ui/richtext/editor/page_tabs.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

const int notebookCount = 50;
const int notesPerNotebook = 100;
const int noteCount = notebookCount * notesPerNotebook;
// In each notebook the first notes stand alone; the rest form families of ten: a note, three
// sub-notes, two below each of those.
const int standaloneNotes = 40;
const int familySize = 10;
// The notebook's remembered note: the first family's first note two levels down.
const int focusedPlace = standaloneNotes + 2;
// The notes another connection changes: two standalone notes of every notebook.
const int movedPlaces[] = {5, 25};
const int changedNotes = notebookCount * int(std::size(movedPlaces));

const char *const Words[] = {"harbour", "lantern", "meadow",  "copper", "ribbon", "orchard",
                             "pebble",  "violet",  "thistle", "canvas", "saddle", "quarry",
                             "ember",   "willow",  "garnet",  "fable",  "marble", "plume",
                             "tundra",  "juniper", "basalt",  "cobalt", "lagoon", "mosaic"};
const int wordCount = int(std::size(Words));

[[noreturn]] void fail(const QString &What)
{
    std::fprintf(stderr, "notetree: %s\n", qPrintable(What));
    std::exit(1);
}

// Runs the event loop until Done holds.
void waitFor(const std::function<bool()> &Done, const char *What)
{
    if (!WaitUntil(Done))
        fail(QStringLiteral("%1 within two minutes").arg(QLatin1String(What)));
}

struct TCorpus
{
    std::vector<qint32> Notebooks;
    // Per notebook: its remembered note, that note's page count and first page's opening words.
    std::vector<qint64> Focused;
    std::vector<int> FocusedPages;
    std::vector<QString> FocusedOpening;
    // Per notebook: the first family's top note, and the notes the other connection moves under it.
    std::vector<qint64> FamilyTop;
    std::vector<std::vector<qint64>> Moved;
    int Pages = 0;
    qint64 PageCharacters = 0;
};

class TWords
{
public:
    int below(int N)
    {
        m_seed = m_seed * 1664525u + 1013904223u;
        return int((m_seed >> 8) % quint32(N));
    }
    QString words(int N)
    {
        QStringList out;
        for (int i = 0; i < N; ++i)
            out << QLatin1String(Words[below(wordCount)]);
        return out.join(u' ');
    }

private:
    quint32 m_seed = 20261217;
};

// The formatted text the editor reads: two paragraphs, one word bold.
QByteArray pageRtf(const QString &Text)
{
    const qsizetype cut = Text.indexOf(u' ', Text.size() / 2);
    const QString first = Text.left(cut), second = Text.mid(cut + 1);
    const qsizetype firstSpace = first.indexOf(u' ');
    return QByteArrayLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 ") +
           QStringLiteral("{\\b %1}%2\\par\n%3\\par\n}")
               .arg(first.left(firstSpace), first.mid(firstSpace), second)
               .toLatin1();
}

// 50 notebooks of 100 notes (40 on their own, six families of ten), 1, 3, 5 or 7 pages a note (four
// on average) of a few hundred characters each, plain and formatted. Ten notebooks' notes are stored
// per transaction; each notebook then remembers a note two levels down as its focused one.
TCorpus makeCorpus(TDB &Db)
{
    TCorpus corpus;
    TWords random;
    TNoteTreeInfoList notebooks(&Db);
    Db.StartTransaction(1);
    for (int b = 0; b < notebookCount; ++b) {
        TTreeInfo *notebook = notebooks.AddNew();
        notebook->SetName(QStringLiteral("Notebook %1").arg(b + 1));
        notebook->SetidAccount(1);
        notebook->Store(true);
        corpus.Notebooks.push_back(qint32(notebook->idTree()));
    }
    Db.CommitTransaction(1);

    corpus.Moved.resize(notebookCount);
    const int perTransaction = 10;
    for (int first = 0; first < notebookCount; first += perTransaction) {
        TNoteList notes(&Db, false);
        for (int b = first; b < first + perTransaction; ++b) {
            TNote *top = nullptr;
            TNote *child = nullptr;
            for (int i = 0; i < notesPerNotebook; ++i) {
                TNote *note = notes.AddNew();
                note->SetidTree(corpus.Notebooks[size_t(b)]);
                note->SetTitle(random.words(1 + random.below(3)) + QStringLiteral(" %1").arg(i));
                if (i >= standaloneNotes) {
                    const int place = (i - standaloneNotes) % familySize;
                    const bool openFamily = ((i - standaloneNotes) / familySize) % 2 == 0;
                    if (place == 0) {
                        top = note;
                        note->SetExpanded(openFamily);
                    } else if (place == 1 || place == 4 || place == 7) {
                        note->SetidParent(top->idItem());
                        note->SetExpanded(openFamily);
                        child = note;
                    } else {
                        note->SetidParent(child->idItem());
                    }
                }
                const int pages = 1 + 2 * ((i + b) % 4);
                for (int p = 0; p < pages; ++p) {
                    const QString text = random.words(40 + random.below(30)) + u'.';
                    TNoteTab *page = note->Tabs().AddNew();
                    page->SetText(text);
                    page->SetFormatedText(pageRtf(text));
                    corpus.Pages += 1;
                    corpus.PageCharacters += text.size();
                }
                if (i == focusedPlace) {
                    corpus.Focused.push_back(note->idItem());
                    corpus.FocusedPages.push_back(pages);
                    corpus.FocusedOpening.push_back(note->Tabs().Items(0)->Text().left(40));
                }
                if (i == standaloneNotes)
                    corpus.FamilyTop.push_back(note->idItem());
                if (std::find(std::begin(movedPlaces), std::end(movedPlaces), i) != std::end(movedPlaces))
                    corpus.Moved[size_t(b)].push_back(note->idItem());
            }
        }
        Db.StartTransaction(1);
        notes.Store(true);
        Db.CommitTransaction(1);
    }

    Db.StartTransaction(1);
    for (int b = 0; b < notebookCount; ++b) {
        notebooks.Items(b)->SetSelectedItem(corpus.Focused[size_t(b)]);
        notebooks.Items(b)->Store(true);
    }
    Db.CommitTransaction(1);
    return corpus;
}

// Seconds from the start of an open to the end of each of its steps.
struct TOpen
{
    std::unique_ptr<TNotesForm> Form;
    double Made = 0, Updated = 0, Showed = 0, Merged = 0, Chosen = 0, Shown = 0, Painted = 0;
};

// The window as the main window opens it, then the notebook Book chosen in its notebooks pane;
// returns once the notebook's remembered note is in the editor and the window was painted.
TOpen openWindow(TDB &Db, const TCorpus &Corpus, int Book)
{
    TOpen open;
    QElapsedTimer clock;
    clock.start();
    open.Form = std::make_unique<TNotesForm>(&Db);
    TNotesForm &form = *open.Form;
    open.Made = clock.nsecsElapsed() / 1e9;
    int merges = 0, rebuilds = 0, shows = 0, rebuildsAtMerge = 0;
    QObject counting; // the counters below are this function's: its end cuts their connections
    QObject::connect(&form, &TNotesForm::dataMerged, &counting, [&] {
        ++merges;
        rebuildsAtMerge = rebuilds;
    });
    QObject::connect(&form, &TNotesForm::treeRebuilt, &counting, [&rebuilds] { ++rebuilds; });
    QObject::connect(&form, &TNotesForm::noteShown, &counting, [&shows] { ++shows; });
    form.resize(1200, 800);
    form.UpdateData();
    open.Updated = clock.nsecsElapsed() / 1e9;
    const int rebuildsBeforeLoad = rebuilds;
    form.show();
    open.Showed = clock.nsecsElapsed() / 1e9;
    waitFor([&] { return merges > 0 && ViewLoadThreadCount() == 0 && !form.Loading(); },
            "the window's load was not merged");
    if (rebuildsAtMerge <= rebuildsBeforeLoad)
        fail(QStringLiteral("the merge of the load did not rebuild the note tree"));
    open.Merged = clock.nsecsElapsed() / 1e9;

    const int rebuildsBefore = rebuilds, showsBefore = shows;
    form.LoadTreesPane(QString::number(Corpus.Notebooks[size_t(Book)]));
    waitFor([&] { return rebuilds > rebuildsBefore; }, "choosing a notebook did not rebuild the note tree");
    open.Chosen = clock.nsecsElapsed() / 1e9;
    const qint64 wanted = Corpus.Focused[size_t(Book)];
    waitFor(
        [&] {
            const TNote *shown = form.RichEditFrame1->Note();
            return shows > showsBefore && shown && shown->idItem() == wanted;
        },
        "the notebook's note was not shown");
    open.Shown = clock.nsecsElapsed() / 1e9;
    form.repaint();
    open.Painted = clock.nsecsElapsed() / 1e9;
    return open;
}

void closeWindow(std::unique_ptr<TNotesForm> &Form)
{
    if (!CloseWindow(Form))
        fail(QStringLiteral("a load thread did not end"));
}

// The tree shows the chosen notebook's notes, each once, sub-notes under their notes two levels
// deep; its remembered note is focused and in the editor with all its pages, the first page's
// text in the editor.
void checkOpen(const TNotesForm &Form, const TCorpus &Corpus, int Book, const char *What)
{
    const auto failed = [What](const QString &Text) {
        fail(QStringLiteral("%1: %2").arg(QLatin1String(What), Text));
    };
    QSet<qint64> seen;
    int deepest = 0;
    for (const TTreeNode *node : Form.NotesModel->allNodes()) {
        const TNote *note = TNotesForm::NodeNote(node);
        if (!note)
            continue;
        if (note->idTree() != Corpus.Notebooks[size_t(Book)])
            failed(QStringLiteral("the tree shows a note of notebook %1").arg(note->idTree()));
        if (seen.contains(note->idItem()))
            failed(QStringLiteral("note %1 shows twice").arg(note->idItem()));
        seen.insert(note->idItem());
        const TNote *above = TNotesForm::NodeNote(node->parent);
        if ((above ? above->idItem() : 0) != note->idParent())
            failed(QStringLiteral("note %1 does not show under its parent").arg(note->idItem()));
        int depth = 0;
        for (const TTreeNode *up = node->parent; TNotesForm::NodeNote(up); up = up->parent)
            ++depth;
        deepest = std::max(deepest, depth);
    }
    if (seen.size() != notesPerNotebook)
        failed(QStringLiteral("the tree shows %1 notes of %2").arg(seen.size()).arg(notesPerNotebook));
    if (deepest != 2)
        failed(QStringLiteral("the deepest note shows %1 levels down, not 2").arg(deepest));
    const TNote *focused = Form.FocusedNote();
    if (!focused || focused->idItem() != Corpus.Focused[size_t(Book)])
        failed(QStringLiteral("the notebook's remembered note is not focused"));
    const TRichEditFrame &editor = *Form.RichEditFrame1;
    if (editor.TabsTC->Tabs().Count() != Corpus.FocusedPages[size_t(Book)])
        failed(QStringLiteral("the editor shows %1 page tabs of %2")
                   .arg(editor.TabsTC->Tabs().Count())
                   .arg(Corpus.FocusedPages[size_t(Book)]));
    if (editor.PageUnreadable() || !editor.PlainText().startsWith(Corpus.FocusedOpening[size_t(Book)]))
        failed(QStringLiteral("the editor does not show the first page's text"));
}

// On the window open at notebook 0: another connection retitles 100 notes and moves them under the
// first family's note (every other round back to the top level); the window hears of it as from
// the engine's change alert. Returns the seconds from the alert to the merged, rebuilt and
// repainted tree, one a round; Stores gets the seconds the other connection took to store them,
// Retitled the seconds of one store that only retitles them.
std::vector<double> changedRebuilds(TDB &Db, const TCorpus &Corpus, int Rounds, std::vector<double> &Stores,
                                    double &Retitled)
{
    TOpen open = openWindow(Db, Corpus, 0);
    TNotesForm &form = *open.Form;
    checkOpen(form, Corpus, 0, "open before the changes");
    int merges = 0, rebuilds = 0;
    QObject counting;
    QObject::connect(&form, &TNotesForm::dataMerged, &counting, [&merges] { ++merges; });
    QObject::connect(&form, &TNotesForm::treeRebuilt, &counting, [&rebuilds] { ++rebuilds; });
    const std::unique_ptr<TDB> other = CloneDBConnection(Db);
    QStringList ids;
    for (const auto &moved : Corpus.Moved)
        for (qint64 id : moved)
            ids << QString::number(id);
    {
        TNoteList notes(other.get(), false);
        notes.Load(ids.join(u','));
        for (int i = 0; i < notes.Count(); ++i)
            notes.Items(i)->SetTitle(QStringLiteral("retitled"));
        QElapsedTimer storing;
        storing.start();
        notes.Store(false);
        Retitled = storing.nsecsElapsed() / 1e9;
    }
    std::vector<double> times;
    for (int round = 0; round < Rounds + 1; ++round) { // the first round warms the statements
        const bool under = round % 2 == 0;
        const QString title = QStringLiteral("changed in round %1").arg(round);
        {
            TNoteList notes(other.get(), false);
            notes.Load(ids.join(u','));
            if (notes.Count() != changedNotes)
                fail(QStringLiteral("the other connection loaded %1 notes of %2")
                         .arg(notes.Count())
                         .arg(changedNotes));
            for (int i = 0; i < notes.Count(); ++i) {
                TNote *note = notes.Items(i);
                note->SetTitle(title);
                note->SetidParent(under ? Corpus.FamilyTop[size_t(i / int(std::size(movedPlaces)))] : 0);
            }
            QElapsedTimer storing;
            storing.start();
            notes.Store(false);
            if (round > 0)
                Stores.push_back(storing.nsecsElapsed() / 1e9);
        }
        const int mergesBefore = merges, rebuildsBefore = rebuilds;
        QElapsedTimer clock;
        clock.start();
        form.HandleNotesDBEvent(QStringLiteral("NOTE"));
        waitFor([&] { return merges > mergesBefore && ViewLoadThreadCount() == 0 && !form.Loading(); },
                "the changed notes were not merged");
        if (rebuilds == rebuildsBefore)
            fail(QStringLiteral("the merge of the moved notes did not rebuild the tree"));
        form.NotesVT->viewport()->repaint();
        if (round > 0)
            times.push_back(clock.nsecsElapsed() / 1e9);

        for (qint64 id : Corpus.Moved[0]) {
            const TTreeNode *row = nullptr;
            for (const TTreeNode *node : form.NotesModel->allNodes())
                if (const TNote *note = TNotesForm::NodeNote(node); note && note->idItem() == id)
                    row = node;
            const TNote *parent = row ? TNotesForm::NodeNote(row->parent) : nullptr;
            if (!row || TNotesForm::NodeNote(row)->Title() != title ||
                (under ? !parent || parent->idItem() != Corpus.FamilyTop[0] : parent != nullptr))
                fail(QStringLiteral("round %1: note %2 does not show retitled %3")
                         .arg(round)
                         .arg(id)
                         .arg(under ? QStringLiteral("under its new parent")
                                    : QStringLiteral("at the top level")));
        }
    }
    closeWindow(open.Form);
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    TWindowBench bench(argc, argv);
    const int rounds = bench.Rounds();
    TDB &db = bench.DB();
    QElapsedTimer making;
    making.start();
    const TCorpus corpus = makeCorpus(db);
    const double made = making.nsecsElapsed() / 1e9;
    const int notes =
        db.ReadFieldAsInteger(QStringLiteral("select count(*) from NoteEditView where Status=0"));
    const int pages =
        db.ReadFieldAsInteger(QStringLiteral("select count(*) from NoteTabEditView where Status=0"));
    std::printf(
        "database: %d notes (%d with sub-notes, %d two levels down) in %d notebooks, %d pages of %lld "
        "characters on average, made in %.1f s; page size %d, forced writes %s\n",
        notes,
        db.ReadFieldAsInteger(QStringLiteral("select count(*) from NoteEditView T where exists "
                                             "(select 1 from NoteEditView C where C.idParent=T.idNote)")),
        db.ReadFieldAsInteger(QStringLiteral("select count(*) from NoteEditView C join NoteEditView P on "
                                             "P.idNote=C.idParent where P.idParent<>0")),
        db.ReadFieldAsInteger(QStringLiteral("select count(*) from NoteTreeEditView")), pages,
        corpus.PageCharacters / std::max(1, corpus.Pages), made,
        db.ReadFieldAsInteger(QStringLiteral("select MON$PAGE_SIZE from MON$DATABASE")),
        db.ReadFieldAsInteger(QStringLiteral("select MON$FORCED_WRITES from MON$DATABASE")) ? "on" : "off");
    if (notes != noteCount || pages != 4 * noteCount)
        fail(QStringLiteral("the database holds %1 notes and %2 pages").arg(notes).arg(pages));

    // The notes of the chosen notebooks, not a quick filter.
    ResetSettings();
    Settings::Notes.FilterType = -1;

    // ---- ours: a rebuild after another connection changed 100 notes
    std::vector<double> stores;
    double retitled = 0;
    const std::vector<double> changed = changedRebuilds(db, corpus, rounds, stores, retitled);
    std::printf(
        "rebuild after another connection changed %d notes (merged, rebuilt, painted): median %.1f ms, "
        "best %.1f ms; their store by the other connection: median %.1f ms (retitling them alone: %.1f ms)\n",
        changedNotes, Median(changed) * 1e3, Best(changed) * 1e3, Median(stores) * 1e3, retitled * 1e3);

    // ---- ours: opening the window, each round on another notebook
    {
        TOpen warm = openWindow(db, corpus, notebookCount - 1); // the engine's pages and statements warmed
        checkOpen(*warm.Form, corpus, notebookCount - 1, "first open");
        closeWindow(warm.Form);
    }
    std::vector<double> opens, constructed, updated, showed, merged, chosen, shown, painted;
    std::vector<int> books;
    for (int round = 0; round < rounds; ++round) {
        const int book = (round * 7 + 3) % notebookCount;
        books.push_back(book);
        TOpen open = openWindow(db, corpus, book);
        opens.push_back(open.Painted);
        constructed.push_back(open.Made);
        updated.push_back(open.Updated - open.Made);
        showed.push_back(open.Showed - open.Updated);
        merged.push_back(open.Merged - open.Showed);
        chosen.push_back(open.Chosen - open.Merged);
        shown.push_back(open.Shown - open.Chosen);
        painted.push_back(open.Painted - open.Shown);
        checkOpen(*open.Form, corpus, book, "open");
        closeWindow(open.Form);
    }

    // Where an open's time goes: the same opens with the notebooks pane's counts off, and one read of
    // the counts as the pane reads them after every rebuild.
    Settings::Notes.ShowCount = false;
    std::vector<double> opensUncounted;
    for (int book : books) {
        TOpen open = openWindow(db, corpus, book);
        opensUncounted.push_back(open.Painted);
        closeWindow(open.Form);
    }
    Settings::Notes.ShowCount = true;
    const auto readCounts = NotebooksPane::TNotebookCounts::DatabaseAllCounter(db);
    std::vector<double> countReads;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer reading;
        reading.start();
        const QHash<NotebooksPane::TRowKey, int> counts = readCounts();
        countReads.push_back(reading.nsecsElapsed() / 1e9);
        const int first =
            counts.value(NotebooksPane::TRowKey{NotebooksPane::TRowKind::Notebook, corpus.Notebooks[0]});
        if (first != notesPerNotebook)
            fail(QStringLiteral("the pane counts %1 notes in the first notebook").arg(first));
    }

    // ---- the peer: the window's note select and the focused note's page select, one isql-fb session
    const QString notesSelect =
        QStringLiteral("select idNote,idParent,idNoteTree,Created,LastChanged,Title,Expanded,"
                       "IconIndex,SelectedTab,NoteIndex,idEditor,ReadAccess,WriteAccess,"
                       "Tags,Favorite,LastViewed from NoteFullView where Status=0;\n");
    const auto pagesSelect = [&corpus](int Book) {
        return QStringLiteral(
                   "select %1 from NoteTabFullView where idNote=%2 and Status=0 order by TabIndex;\n")
            .arg(QLatin1String(NoteTabLoadFields))
            .arg(corpus.Focused[size_t(Book)]);
    };
    bench.Database().IsqlSeconds(notesSelect + pagesSelect(notebookCount - 1)); // the same warm start as ours
    QString script;
    for (int book : books)
        script += notesSelect + pagesSelect(book);
    const double isql = bench.Database().IsqlSeconds(script) / rounds;

    StopViewLoadThreads();
    WaitViewLoadThreadsIdle(60000);
    TNotesForm::FreeNoteUndoStack();

    std::printf(
        "open, medians: made %.1f ms, UpdateData %.1f ms, shown %.1f ms, load merged %.1f ms, notebook "
        "chosen %.1f ms, its note shown %.1f ms, painted %.1f ms\n",
        Median(constructed) * 1e3, Median(updated) * 1e3, Median(showed) * 1e3, Median(merged) * 1e3,
        Median(chosen) * 1e3, Median(shown) * 1e3, Median(painted) * 1e3);
    std::printf("open with the notebooks pane's counts off: median %.1f ms, best %.1f ms; one read of the "
                "counts: median %.1f ms\n",
                Median(opensUncounted) * 1e3, Best(opensUncounted) * 1e3, Median(countReads) * 1e3);
    std::printf(
        "open (load, merge, notebook chosen, note shown, paint): median %.1f ms, best %.1f ms; isql-fb "
        "selects %.1f ms\n",
        Median(opens) * 1e3, Best(opens) * 1e3, isql * 1e3);
    const double ours = 1 / Median(opens), peer = 1 / isql;
    std::printf("notetree: ours %.2f opens/s, isql %.2f selects/s, ratio %.2f\n", ours, peer, ours / peer);
    return 0;
}
