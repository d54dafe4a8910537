// The contact table report (four columns) of a real address book to PDF, offscreen, timed from
// building the report to the closed file: first 10,000 contacts, then as many as fill 500 pages.
// In the same run a reportlab script lays the same rows out as a platypus Table with a repeated
// header row into a PDF of its own; both files' pages are counted by pdfinfo.
// Usage: qrvl_bench_report_contacts [rounds]

#include "bench/common/bench_database.h"
#include "bench/common/bench_pdf.h"

#include "app/start/settings.h"
#include "items/modules/contacts.h"
#include "items/views/contact_views.h"
#include "reports/engine/report_engine.h"
#include "reports/reports_dm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Times how fast the program turns stored contacts into a paged PDF table, against a reportlab
// script given the same cell texts. Made-up contacts go into a scratch database, and their ids,
// kept in order, pick the rows of each report. A first build of 10,000 rows shows roughly how many
// rows a page takes; from that the search brackets and bisects to the count that reaches page 500.
// The final build also hands its rows back, and those go to the peer as JSON. Each failed check
// ends the process, so figures printed last come from a run that passed them.
const qint32 kBenchFields[] = {1, 2, 21, 23};

// Being noreturn, it lets callers treat a failed check as the end of their path and carry no error
// result back.
[[noreturn]] void benchFail(const QString &message)
{
    std::fprintf(stderr, "report_contacts: %s\n", qPrintable(message));
    std::exit(1);
}

// A negative count is the helper's sign of failure; it stops the run here, so callers can divide
// by and compare the result without testing it.
int pdfPages(const QString &pdf)
{
    const int pages = PdfPageCount(pdf);
    if (pages < 0)
        benchFail(QStringLiteral("pdfinfo cannot read %1").arg(pdf));
    return pages;
}

// Builds a cell from the contact number alone, so every run stores the same data. Column is the
// position in kBenchFields, not the field id. Contact 9 gives "First000009", "Birchson 9", "Birch
// Works Ltd" and "+44 20 1009 0009". Surnames repeat after 7816 contacts (8 words times 977),
// while the zero-padded first name stays distinct.
QString benchValue(int contact, int column)
{
    static const char *const kWords[] = {"Amber", "Birch", "Cedar", "Delta",
                                         "Ember", "Fjord", "Grove", "Heath"};
    switch (column) {
    case 0:
        return QStringLiteral("First%1").arg(contact, 6, 10, QLatin1Char('0'));
    case 1:
        return QString::fromLatin1(kWords[contact % 8]) + QStringLiteral("son %1").arg(contact % 977);
    case 2:
        return QString::fromLatin1(kWords[(contact / 8) % 8]) + QStringLiteral(" Works Ltd");
    default:
        return QStringLiteral("+44 20 %1 %2")
            .arg(1000 + contact % 9000)
            .arg(contact % 10000, 4, 10, QLatin1Char('0'));
    }
}

// Stores contacts From to To - 1 in batches that commit together; their ids go to Ids.
void storeContacts(TDB &db, int from, int to, QStringList &ids)
{
    // From 10000 to 14500 this makes batches starting at 10000, 12000 and 14000, the last with 500
    // contacts. A new list for each batch keeps the objects held in memory bounded.
    for (int start = from; start < to; start += 2000) {
        TContactList list(&db, false, false, false);
        for (int i = start; i < std::min(to, start + 2000); ++i) {
            TContact *c = list.AddNew();
            for (int k = 0; k < 4; ++k)
                c->SetFieldByID(kBenchFields[k], benchValue(i, k));
            // The id is taken before the batch is stored, so this relies on AddNew having assigned
            // it already. Appending in contact order is what lets a prefix of ids stand for the
            // first N contacts.
            ids << QString::number(c->idItem());
        }
        list.Store(false);
    }
}

struct Run
{
    // Starts far above a real time, so the first round's std::min replaces it.
    double seconds = 1e9;
    int pages = 0;
    int rowsOnFirstPage = 0;
};

// The best of Rounds builds of the table report of the contacts Ids into Pdf.
Run printOurs(TDB &db, TReportsDM &dm, const QStringList &ids, const QString &pdf, int rounds,
              QJsonArray *rows)
{
    // The view is filled once, before the timer starts: loading the contacts from the database is
    // not part of the measured time.
    TContactView view(&db, false, false);
    view.Contacts().Load(ids.join(QLatin1Char(',')));
    for (const qint32 id : kBenchFields)
        view.Fields().AddNew()->SetidField(id);
    Run run;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        // Report and engine are made anew in each round, so no round profits from pages prepared
        // by an earlier one.
        TReport report;
        dm.BuildContactsReport(report, &view, nullptr, 0);
        TReportEngine engine(report);
        engine.Prepare();
        if (!ExportPreparedPagesToPdf(engine.Pages(), pdf))
            benchFail(QStringLiteral("cannot write %1").arg(pdf));
        run.seconds = std::min(run.seconds, timer.nsecsElapsed() / 1e9);
        run.pages = int(engine.Pages().size());
        // Reset in each round, or the count would add up over the rounds. A row is recognised by
        // its first column: an item with exactly one line that starts with the "First" of
        // benchValue.
        run.rowsOnFirstPage = 0;
        for (const TPreparedItem &item : engine.Pages().front().Items)
            run.rowsOnFirstPage +=
                item.Lines.size() == 1 && item.Lines.front().startsWith(QLatin1String("First"));
    }
    // Checked after the last round and outside the timing: the file must hold as many pages as the
    // engine prepared.
    if (pdfPages(pdf) != run.pages)
        benchFail(QStringLiteral("%1 pages prepared, %2 in the PDF").arg(run.pages).arg(pdfPages(pdf)));
    if (rows) {
        // The cells are read back from the loaded contacts in view order, so the peer lays out
        // what the report was given, not a second call of benchValue.
        for (int i = 0; i < view.Contacts().Count(); ++i) {
            QJsonArray row;
            for (const qint32 id : kBenchFields)
                row.append(view.Contacts().Get(i)->GetFieldByID(id));
            rows->append(row);
        }
    }
    return run;
}

// Dumps header and rows to JSON, has the script lay them out, and returns its best time and page
// count. The dump is written before the script is timed; rowsOnFirstPage stays 0 here.
Run printPeer(const QJsonArray &header, const QJsonArray &rows, const QString &dir, const QString &name,
              int rounds)
{
    const QString dump = dir + QLatin1Char('/') + name + QStringLiteral(".json");
    QFile file(dump);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(
            QJsonDocument(QJsonObject{{QStringLiteral("header"), header}, {QStringLiteral("rows"), rows}})
                .toJson(QJsonDocument::Compact)) < 0)
        benchFail(QStringLiteral("cannot write %1").arg(dump));
    // Closing flushes the buffered data; the script opens this file by name and must find it
    // complete.
    file.close();
    const QString pdf = dir + QLatin1Char('/') + name + QStringLiteral("-reportlab.pdf");
    Run run;
    QString error;
    run.seconds = BestReportlabSeconds(QStringLiteral(QRVL_BENCH_SCRIPT), dump, pdf, rounds, 1800000, error);
    // Negative seconds mean the script failed, with the reason in error.
    if (run.seconds < 0)
        benchFail(error);
    run.pages = pdfPages(pdf);
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    // Keep this ahead of QApplication: it prepares the process the application object then starts
    // in.
    PrepareWindowProcess(home.path());
    QApplication app(argc, argv);
    UseEnglishTexts();
    // Two rounds by default; "0" or text that is no number becomes 1, so at least one round fills
    // the Run.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2;
    if (DejaVuFontFiles().isEmpty())
        benchFail(QStringLiteral("the DejaVu fonts are missing (fonts-dejavu-core)"));

    TBenchDatabase bench;
    ResetSettings();
    // Set after ResetSettings, which would otherwise undo these choices.
    Settings::Contacts.PrintEmptyFields = true;
    Settings::Contacts.PrintDate = Settings::Contacts.PrintPageNum = false;
    TReportsDM dm;
    QTemporaryDir out;
    QJsonArray header;
    {
        // Captions are collected in kBenchFields order, the same order as the cells of each row,
        // so header and columns line up for the peer.
        TContactView view(&bench.DB(), false, false);
        for (const qint32 id : kBenchFields)
            header.append(view.GetFieldName(id));
    }

    QElapsedTimer made;
    made.start();
    QStringList ids;
    storeContacts(bench.DB(), 0, 10000, ids);
    std::printf("contacts: 10000 stored in %.1f s\n", made.elapsed() / 1000.0);
    const Run first =
        printOurs(bench.DB(), dm, ids, out.filePath(QStringLiteral("c10000.pdf")), rounds, nullptr);
    std::printf("10000 rows: %d pages in %.3f s (%.1f pages/s), %d rows on the first page\n", first.pages,
                first.seconds, first.pages / first.seconds, first.rowsOnFirstPage);
    // The estimate below divides by pages - 1, so one page must stop here. Leaving out the last,
    // perhaps partly filled page and aiming at 520 makes the estimate generous: 201 pages give
    // 5,200,000 / 200 = 26000 contacts.
    if (first.pages <= 1)
        benchFail(QStringLiteral("10000 rows on one page"));

    // As many as fill 500 pages: from the rows a page of the first run holds, corrected by what
    // the pages of a try hold, until the last row lands on page 500.
    const int enough = 10000 * 520 / (first.pages - 1);
    made.restart();
    storeContacts(bench.DB(), 10000, enough, ids);
    std::printf("contacts: %d stored in %.1f s more\n", enough, made.elapsed() / 1000.0);
    int low = 10000, high = enough; // pages(low) < 500 <= pages(high)
    // Builds the report of the first count contacts once and returns its pages; each try
    // overwrites the same file.
    const auto pagesOf = [&](int count) {
        return printOurs(bench.DB(), dm, ids.mid(0, count), out.filePath(QStringLiteral("try.pdf")), 1,
                         nullptr)
            .pages;
    };
    // Proves the upper bound before the search relies on it.
    if (pagesOf(high) < 500)
        benchFail(QStringLiteral("%1 contacts fill fewer than 500 pages").arg(high));
    // One cheap try just below the target narrows the range: with 201 pages the guess is 4,900,000
    // / 201 = 24378. If it already reaches 500 pages, low stays at 10000.
    if (const int guess = 10000 * 490 / first.pages; pagesOf(guess) < 500)
        low = guess;
    // Bisection keeps high at a count that reached 500 pages. It ends when the two are neighbours,
    // which takes at most 11 builds for the range 24378 to 26000, and it relies on pages never
    // dropping as contacts are added.
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        (pagesOf(middle) >= 500 ? high : low) = middle;
    }
    const int wanted = high;
    QJsonArray rows;
    const Run ours = printOurs(bench.DB(), dm, ids.mid(0, wanted), out.filePath(QStringLiteral("c500.pdf")),
                               rounds, &rows);
    // Reaching at least 500 was all the search asked for; this makes sure the count is exact.
    if (ours.pages != 500)
        benchFail(QStringLiteral("%1 contacts gave %2 pages, not 500").arg(wanted).arg(ours.pages));
    const Run peer = printPeer(header, rows, out.path(), QStringLiteral("c500"), rounds);
    // Linux gives ru_maxrss in kilobytes, hence the 1024. RUSAGE_SELF leaves out child processes
    // and covers the whole run, the tries included.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%d rows: ours %d pages in %.3f s, reportlab %d pages in %.3f s; peak RSS %.1f MB\n", wanted,
                ours.pages, ours.seconds, peer.pages, peer.seconds, usage.ru_maxrss / 1024.0);
    const double oursRate = ours.pages / ours.seconds, peerRate = peer.pages / peer.seconds;
    std::printf("report_contacts: ours %.1f pages/s, reportlab %.1f pages/s, ratio %.2f\n", oursRate,
                peerRate, oursRate / peerRate);
    return 0;
}
