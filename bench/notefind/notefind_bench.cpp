// Finding a word across the notes of the notes window (see README.md): 1,000 notes with two pages
// of about 20 KB each in a new database. First the first search, which reads the page texts on its
// worker, and a replace all of 1,000 hits; then the measured figure: the run behind the find
// dialog's button collecting every match of a word over all 2,000 pages with the page texts
// loaded, beside grep -c -i counting the word in the same pages exported as text files.
// Usage: qrvl_bench_notefind [rounds] (default 10).

#include "bench/common/bench_times.h"
#include "bench/common/window_bench.h"

#include "modules/notes/notes_form.h"

#include "app/core/language.h"
#include "db/db_connection.h"
#include "items/modules/item_containers.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "ui/common/find_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

const int noteCount = 1000;
const int pagesPerNote = 2;
const int pageCount = noteCount * pagesPerNote;
const int pageCharacters = 20000;
// Every page holds the searched word once, near its end; the first page of 100 notes holds the
// replaced word ten times.
const char *const searchedWord = "zephyr";
const char *const replacedWord = "quokka";
const int replacingNotes = 100;
const int hitsPerReplacingPage = 10;

const char *const fillWords[] = {"harbour", "lantern", "meadow",  "copper", "ribbon", "orchard",
                                 "pebble",  "violet",  "thistle", "canvas", "saddle", "quarry",
                                 "ember",   "willow",  "garnet",  "fable"};

[[noreturn]] void fail(const QString &What)
{
    std::fprintf(stderr, "notefind: %s\n", qPrintable(What));
    std::exit(1);
}

class TFill
{
public:
    QString page(int Note, int Page)
    {
        QString text;
        text.reserve(pageCharacters + 200);
        int line = 0;
        while (text.size() < pageCharacters) {
            m_seed = m_seed * 1664525u + 1013904223u;
            text += QLatin1String(fillWords[(m_seed >> 8) % std::size(fillWords)]);
            text += ++line % 12 == 0 ? u'\n' : u' ';
        }
        if (Page == 0 && Note < replacingNotes)
            for (int i = 0; i < hitsPerReplacingPage; ++i)
                text.insert(int(i * (pageCharacters / hitsPerReplacingPage)),
                            QLatin1String(replacedWord) + u' ');
        text.insert(text.size() - 40, u' ' + QLatin1String(searchedWord) + u' ');
        return text;
    }

private:
    quint32 m_seed = 20261218;
};

// The formatted text the editor reads: the plain text as RTF paragraphs.
QByteArray pageRtf(const QString &Text)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 ";
    rtf += Text.toLatin1().replace("\n", "\\par\n");
    rtf += "\\par\n}";
    return rtf;
}

// Ten notebooks of 100 notes, stored a notebook to a transaction; the pages also go to Export as
// one text file each.
void makeCorpus(TDB &Db, const QString &Export)
{
    TFill fill;
    TNoteTreeInfoList notebooks(&Db);
    std::vector<qint32> books;
    for (int b = 0; b < 10; ++b) {
        TTreeInfo *book = notebooks.AddNew();
        book->SetName(QStringLiteral("Notebook %1").arg(b + 1));
        book->SetidAccount(1);
        book->Store(false);
        books.push_back(qint32(book->idTree()));
    }
    for (int b = 0; b < 10; ++b) {
        TNoteList notes(&Db, false);
        for (int i = 0; i < noteCount / 10; ++i) {
            const int n = b * (noteCount / 10) + i;
            TNote *note = notes.AddNew();
            note->SetidTree(books[size_t(b)]);
            note->SetTitle(QStringLiteral("Note %1").arg(n));
            for (int p = 0; p < pagesPerNote; ++p) {
                const QString text = fill.page(n, p);
                TNoteTab *page = note->Tabs().AddNew();
                page->SetText(text);
                page->SetFormatedText(pageRtf(text));
                QFile file(QStringLiteral("%1/page-%2-%3.txt").arg(Export).arg(n).arg(p));
                if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
                    fail(QStringLiteral("could not write %1").arg(file.fileName()));
            }
        }
        Db.StartTransaction(1);
        notes.Store(true);
        Db.CommitTransaction(1);
    }
}

struct TPress
{
    double Seconds = 0;
    QStringList Asked;
};

// One button of the dialog pressed, until the window answered it.
TPress press(TNotesForm &Form, QPushButton *Button)
{
    TPress result;
    int done = 0;
    QObject counting;
    QObject::connect(&Form, &TNotesForm::findRunDone, &counting, [&done] { ++done; });
    Form.FindMessageHook = [&result](const QString &Text, const QString &, unsigned) {
        result.Asked << Text;
        return 7; // no: a search never wraps around here
    };
    result.Seconds = SecondsOf([&] {
        Button->click();
        if (!WaitUntil([&done] { return done > 0; }))
            fail(QStringLiteral("a find run did not end within two minutes"));
    });
    Form.FindMessageHook = nullptr;
    return result;
}

TFindDialog *openDialog(TNotesForm &Form, int Tab, const QString &Find)
{
    if (Tab == 0)
        Form.FindSBClick();
    else
        Form.RichEditFrame1ReplaceExecute();
    TFindDialog *dialog = NotesFindDialog();
    if (!dialog->isVisible())
        fail(QStringLiteral("the find dialog did not open"));
    dialog->FindCB->setEditText(Find);
    dialog->AllRB->setChecked(true);
    dialog->Options1RB->setChecked(true);
    dialog->MatchCaseCB->setChecked(false);
    dialog->MatchWordCB->setChecked(false);
    return dialog;
}

double grepSeconds(const QString &Export, int &Lines)
{
    QStringList args{QStringLiteral("-c"), QStringLiteral("-i"), QLatin1String(searchedWord)};
    for (const QString &name : QDir(Export).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name))
        args << Export + u'/' + name;
    QString out;
    const double seconds = SecondsOf([&] {
        QProcess grep;
        grep.start(QStringLiteral("grep"), args);
        if (!grep.waitForFinished(120000) || grep.exitStatus() != QProcess::NormalExit)
            fail(QStringLiteral("grep did not run"));
        out = QString::fromUtf8(grep.readAllStandardOutput());
    });
    Lines = 0;
    for (const QString &line : out.split(u'\n', Qt::SkipEmptyParts))
        Lines += line.section(u':', -1).toInt();
    return seconds;
}

} // namespace

int main(int argc, char **argv)
{
    TWindowBench bench(argc, argv);
    const int rounds = bench.Rounds();
    TDB &db = bench.DB();
    if (QStandardPaths::findExecutable(QStringLiteral("grep")).isEmpty())
        fail(QStringLiteral("grep is not installed"));
    QTemporaryDir exportDir;
    const double made = SecondsOf([&] { makeCorpus(db, exportDir.path()); });
    std::printf(
        "database: %d notes, %d pages of about %d characters, made in %.1f s; page size %d, forced "
        "writes %s\n",
        db.ReadFieldAsInteger(QStringLiteral("select count(*) from NoteEditView where Status=0")),
        db.ReadFieldAsInteger(QStringLiteral("select count(*) from NoteTabEditView where Status=0")),
        pageCharacters, made, db.ReadFieldAsInteger(QStringLiteral("select MON$PAGE_SIZE from MON$DATABASE")),
        db.ReadFieldAsInteger(QStringLiteral("select MON$FORCED_WRITES from MON$DATABASE")) ? "on" : "off");

    std::unique_ptr<TNotesForm> form = OpenLoaded<TNotesForm>(db, &TNotesForm::dataMerged);
    if (!form)
        fail(QStringLiteral("the notes window did not load within two minutes"));

    // The first search reads every page's text on the worker before it collects.
    TFindDialog *dialog = openDialog(*form, 0, QLatin1String(searchedWord));
    const TPress first = press(*form, dialog->FindBtn);
    if (form->FindMatches().size() != pageCount)
        fail(QStringLiteral("the first search found %1 matches").arg(form->FindMatches().size()));
    std::printf("first search, page texts read on the worker: %.0f ms for %d matches\n", first.Seconds * 1e3,
                pageCount);
    dialog->hide();

    // Replace all: 1,000 hits in the first pages of 100 notes, each page shown, edited and stored.
    dialog = openDialog(*form, 1, QLatin1String(replacedWord));
    dialog->ReplaceCB->setEditText(QStringLiteral("wombat"));
    const TPress replaced = press(*form, dialog->ReplaceAllBtn);
    const QString expected =
        LangText(512).replace(QLatin1String("%1"), QString::number(replacingNotes * hitsPerReplacingPage));
    if (replaced.Asked != QStringList{expected})
        fail(QStringLiteral("replace all said \"%1\"").arg(replaced.Asked.join(u'|')));
    std::printf("replace all: %d hits in %d pages in %.1f s\n", replacingNotes * hitsPerReplacingPage,
                replacingNotes, replaced.Seconds);
    dialog->hide();

    // The stores above changed notes: one search reads the texts again; then the measured rounds.
    dialog = openDialog(*form, 0, QLatin1String(searchedWord));
    press(*form, dialog->FindBtn);
    if (!form->FindTextsLoaded())
        fail(QStringLiteral("the page texts were not loaded again"));
    std::vector<double> ours;
    for (int round = 0; round < rounds; ++round) {
        ours.push_back(press(*form, dialog->FindBtn).Seconds);
        if (form->FindMatches().size() != pageCount)
            fail(QStringLiteral("a search found %1 matches").arg(form->FindMatches().size()));
    }
    dialog->hide();

    std::vector<double> peer;
    for (int round = 0; round < rounds; ++round) {
        int lines = 0;
        peer.push_back(grepSeconds(exportDir.path(), lines));
        if (lines != pageCount)
            fail(QStringLiteral("grep counted %1 lines").arg(lines));
    }
    const double oursRate = pageCount / Median(ours);
    const double peerRate = pageCount / Median(peer);
    std::printf("search over %d pages with the texts loaded: median %.1f ms, best %.1f ms; grep -c -i over "
                "the exported pages: median %.1f ms\n",
                pageCount, Median(ours) * 1e3, Best(ours) * 1e3, Median(peer) * 1e3);
    form.reset();
    if (!LoadThreadsEnded())
        fail(QStringLiteral("load threads did not end"));
    std::printf("notefind: ours %.0f pages/s, grep %.0f pages/s, ratio %.2f\n", oursRate, peerRate,
                oursRate / peerRate);
    return 0;
}
