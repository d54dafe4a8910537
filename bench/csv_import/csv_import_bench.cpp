// Imports a contact CSV written by Python's csv module against stored contacts, up to the store:
// reading, guessing the delimiter, splitting rows (quoted values, some on several lines), mapping
// the columns into contacts and pairing them with the stored ones. The contacts import runs as the
// dialog's OK runs it; its duplicate question is answered with Cancel, which returns before
// anything is written, so the time ends where the store would begin. Beside it, Python's csv
// module reads the same file touching every field. The whole import with its store is timed once
// on a line of its own before the comparison.
// Usage: qrvl_bench_csv_import [rows] [stored] (default 100000 and 20000).

#include "exchange/importexport/contacts/contact_exchange.h"
#include "exchange/importexport/csv_mailfiles/csv_import.h"
#include "exchange/importexport/csv_mailfiles/csv_reader.h"

#include "app/core/language.h"
#include "bench/common/bench_database.h"
#include "bench/common/paired_contacts.h"
#include "db/database.h"
#include "db/db_connection.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int Columns = 12;
constexpr qint32 PairedFields[] = {1, 2, 21}; // first name, last name, company
constexpr int NotesText = 226;

[[noreturn]] void fail(const char *What)
{
    std::fprintf(stderr, "csv_import: %s\n", What);
    std::exit(1);
}

QByteArray runScript(const QStringList &args)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{QStringLiteral(QRVL_CSV_BENCH_SCRIPT)} + args);
    if (!python.waitForFinished(-1) || python.exitCode() != 0) {
        std::fprintf(stderr, "python csv failed: %s\n", python.readAllStandardError().constData());
        std::exit(1);
    }
    return python.readAllStandardOutput();
}

// Fields whose values are plain text in a CSV cell (no dates, no check marks, no address parts).
bool textual(TFieldType Type)
{
    return Type == ftText || Type == ftPhone || Type == ftInternet;
}

// The file's header: the three paired fields, the notes, eight more text fields of contacts. The
// notes, with the values on several lines, sit inside the row: a multi-line value in the last
// column makes the reader resume inside it and add a column.
QStringList captions(TDB &db)
{
    TContactList list(&db, false, false, false);
    const TBaseFieldList &fields = list.Fields();
    QStringList names;
    for (qint32 id : PairedFields) {
        const TBaseField *field = fields.FindField(id);
        if (!field)
            fail("a paired contact field is missing");
        names << field->Name();
    }
    names << LangText(NotesText);
    for (int i = 0; i < fields.Count() && names.size() < Columns; ++i) {
        const TBaseField *field = fields.Get(i);
        const qint32 id = field->idField();
        if (field->Enabled() > 0 && textual(field->FieldType()) && id < 1000 && id != ContactNotesFieldID &&
            !std::count(std::begin(PairedFields), std::end(PairedFields), id) && !field->Name().isEmpty() &&
            !names.contains(field->Name()))
            names << field->Name();
    }
    if (names.size() != Columns) {
        std::fprintf(stderr, "header: %s\n", qPrintable(names.join(u'|')));
        fail("too few text fields of contacts for the header");
    }
    return names;
}

int storedContacts(TDB &db)
{
    TContactList list(&db, false, false, false);
    list.LoadAll();
    return list.Count();
}

struct TPhases
{
    qint64 Read = 0, Delimiter = 0, Split = 0, MapPair = 0;
};

// Read, guess, split, map and pair: what the import does before it stores.
double oursSeconds(TDB &db, const QString &file, int &rows, QString &question, bool &guessed, TPhases &phases)
{
    QElapsedTimer timer;
    timer.start();
    QElapsedTimer phase;
    phase.start();
    const QStringList lines = ReadCSVLines(file);
    phases.Read = phase.nsecsElapsed();
    phase.restart();
    // The fallback is a semicolon so that a guess that fails shows; the user would then type the
    // comma into the dialog, as the bench does.
    guessed = DetectDelimiter(lines, u';') == u',';
    phases.Delimiter = phase.nsecsElapsed();
    const QChar delimiter = u',';
    phase.restart();
    const TCSVTable table = ParseCSVLines(lines, delimiter, true);
    phases.Split = phase.nsecsElapsed();
    if (table.ColumnCount() != Columns) {
        std::fprintf(stderr, "captions: %s\n", qPrintable(table.Captions.join(u'|')));
        fail("the file did not split into its columns");
    }
    phase.restart();
    int asked = 0;
    ContactExchangeHooks().ChooseRadioOption = [&](const QString &, const QString &Text, const QString &,
                                                   const QStringList &, int &) {
        phases.MapPair = phase.nsecsElapsed();
        question = Text;
        ++asked;
        return false; // Cancel: nothing is stored
    };
    const int stored = ImportContactsFromCSVTable(db, table, 0, 0);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    ContactExchangeHooks().ChooseRadioOption = nullptr;
    if (stored != -1 || asked != 1)
        fail("the duplicate question was not asked once, so the pairing was not measured");
    rows = int(table.Rows.size());
    return seconds;
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int stored = argc > 2 ? std::atoi(argv[2]) : 20000;
    if (count < 1 || stored < 1)
        fail("usage: qrvl_bench_csv_import [rows] [stored]");
    ActivateLanguage(
        RegisterLanguageFile(QStringLiteral(QRVL_SOURCE_DIR "/resources/languages/English.lng")));

    TBenchDatabase bench;
    TDB &db = bench.DB();
    // The owner's right to edit contact fields, which a login reads from the user's row: without it
    // the import finds no field for a column and keeps only the notes.
    ContactFieldsReadOnly = false;
    StorePairedContacts(db, stored);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("contacts.csv"));
    runScript(QStringList{QStringLiteral("write"), file, QString::number(count), QString::number(stored)} +
              captions(db));
    std::printf("file: %d rows, %d columns, %.1f MB\n", count, Columns, double(QFileInfo(file).size()) / 1e6);

    // Ours and Python's runs take turns, so that a stretch of a busy machine slows both sides
    // alike; each side's best run counts.
    int rows = 0;
    double best = -1;
    double pythonSeconds = -1;
    TPhases phases;
    QString question;
    bool guessed = false;
    for (int run = 0; run < 3; ++run) {
        TPhases these;
        const double s = oursSeconds(db, file, rows, question, guessed, these);
        if (best < 0 || s < best) {
            best = s;
            phases = these;
        }
        const QList<QByteArray> out = runScript({QStringLiteral("read"), file}).trimmed().split(' ');
        if (out.value(0).toInt() != count)
            fail("Python's csv module read a different number of rows");
        const double theirs = out.value(1).toDouble();
        pythonSeconds = pythonSeconds < 0 ? theirs : std::min(pythonSeconds, theirs);
    }
    if (rows != count)
        fail("the file did not split into its rows");
    if (storedContacts(db) != stored)
        fail("the cancelled import wrote contacts");
    std::printf(
        "read, split, map, pair: %d rows, %.3f s (read %.3f, delimiter %.3f, split %.3f, map and pair "
        "%.3f)\n",
        rows, best, phases.Read / 1e9, phases.Delimiter / 1e9, phases.Split / 1e9, phases.MapPair / 1e9);
    std::printf("delimiter: %s\n",
                guessed ? "comma guessed" : "not guessed, the comma given as a user would type it");
    std::printf("duplicate question: %s\n", qPrintable(question.simplified()));

    // The whole import with its store, in its own database transaction (the hook is not installed,
    // so the preselected choice stands: the paired rows are skipped).
    QElapsedTimer timer;
    timer.start();
    const TCSVTable table = ParseCSVLines(ReadCSVLines(file), u',', true);
    const int imported = ImportContactsFromCSVTable(db, table, 0, 0);
    const double whole = double(timer.nsecsElapsed()) / 1e9;
    const int expected = count - std::min(count, stored);
    std::printf("whole import with store: %d contacts stored (expected %d), %d in the database, %.3f s\n",
                imported, expected, storedContacts(db), whole);
    if (imported != expected)
        fail("the whole import stored an unexpected number of contacts");

    const double ours = rows / best;
    const double theirs = count / pythonSeconds;
    std::printf("csv_import: ours %.0f rows/s, python-csv %.0f rows/s, ratio %.2f\n", ours, theirs,
                ours / theirs);
    return 0;
}
