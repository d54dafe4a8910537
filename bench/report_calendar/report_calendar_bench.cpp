// A year of 10,000 events (a tenth of them all-day or over several days) in a real database,
// printed offscreen to PDF as the year, month, week and list printouts, timed from building the report
// to the closed file. In the same run reportlab draws the same pages from a JSON dump of our
// prepared pages (every box, line and text at its place, the same TrueType font) into a PDF of its
// own; both files' pages are counted by pdfinfo. Usage: qrvl_bench_report_calendar [rounds [layout
// [folder]]]; with a folder (layout "all" for every one) the PDFs are kept there, to compare the pages of two
// builds.

#include "bench/common/bench_database.h"
#include "bench/common/bench_pdf.h"

#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/views/task_view.h"
#include "reports/engine/report_engine.h"
#include "reports/reports_dm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFontInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextDocument>

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

// Times four calendar layouts from building the report to the written PDF, and lets reportlab draw
// the same pages for comparison. The events are stored once and loaded into a view that all
// layouts share. For each layout main repeats build, prepare and export, turns the prepared pages
// into JSON with dumpPages and gives that file to the peer script. The page counts of the prepared
// pages and both PDFs must agree, or benchFail ends the process. The best time of each layout goes
// into the overall rates.
[[noreturn]] void benchFail(const QString &message)
{
    std::fprintf(stderr, "report_calendar: %s\n", qPrintable(message));
    std::exit(1);
}

// Linux reports ru_maxrss in kilobytes, so 204,800 gives 200 MB. It is the highest value since the
// process began and leaves out child processes.
double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Turns the negative failure value into an exit, so callers can compare page counts without
// checking for it.
int pdfPages(const QString &pdf)
{
    const int pages = PdfPageCount(pdf);
    if (pages < 0)
        benchFail(QStringLiteral("pdfinfo cannot read %1").arg(pdf));
    return pages;
}

// The events: one a working hour most days, a tenth all-day or running over several days.
void storeEvents(TDB &db, TTaskView &view)
{
    TTaskList list(&db, false);
    // The fixed seed gives the same events in every run, which comparing the PDFs of two builds
    // depends on. An extra draw anywhere in the loop would shift all events after it.
    QRandomGenerator random(20260101);
    const TDateTime first = qrvl::EncodeDate(2026, 1, 1);
    for (int i = 0; i < 10000; ++i) {
        TTask *task = list.AddNew();
        task->SetTitle(QStringLiteral("Meeting %1 room %2").arg(i).arg(random.bounded(40)));
        const TDateTime day = first + random.bounded(365);
        if (i % 10 == 0) {
            task->SetAllDay(true);
            task->SetStartTime(day);
            // Ends one to four days after the start, because bounded(4) yields 0 to 3.
            task->SetEndTime(day + 1 + random.bounded(4));
        } else {
            // TDateTime counts in days, so hours are divided by 24 and half hours by 48. Draws of
            // 3 and 1 give a meeting from 10:00 to 11:00; starts range from 7:00 to 18:00 and
            // lengths from 30 minutes to two hours.
            const TDateTime start = day + (7 + random.bounded(12)) / 24.0;
            task->SetStartTime(start);
            task->SetEndTime(start + (1 + random.bounded(4)) / 48.0);
        }
    }
    // Stored first, because the view then loads the events from the database rather than from this
    // list.
    list.Store(false);
    view.Tasks().Load(list.GetID());
}

// Writes one object per page, with the items in their prepared order. The short keys are the
// contract with the drawing script, so a renamed key must change there too. Properties that do not
// apply are left out instead of written as zero.
QJsonArray dumpPages(const TPreparedPages &pages)
{
    QJsonArray out;
    for (const TPreparedPage &page : pages) {
        const QSizeF size = page.SizeInUnits();
        QJsonArray items;
        for (const TPreparedItem &item : page.Items) {
            QJsonObject o;
            o[QStringLiteral("r")] =
                QJsonArray{item.Rect.x(), item.Rect.y(), item.Rect.width(), item.Rect.height()};
            // The mask drops the alpha byte, so 0xFF336699 is written as 0x336699. Invalid and
            // fully transparent colours get no fill at all.
            if (item.Color.isValid() && item.Color.alpha() > 0)
                o[QStringLiteral("fill")] = qint64(item.Color.rgb() & 0xFFFFFF);
            if (item.Kind == TObjectKind::Line) {
                o[QStringLiteral("line")] = true;
            } else if (item.Frame.Sides != fsNone) {
                o[QStringLiteral("frame")] = int(item.Frame.Sides);
                o[QStringLiteral("fw")] = item.Frame.Width;
            }
            QStringList lines = item.Lines;
            // Lines already broken by the layout come first; the document's plain text serves only
            // items that have none.
            if (lines.isEmpty() && item.Document)
                lines = item.Document->toPlainText().split(QLatin1Char('\n'));
            // An empty string equals a null QString, so this removes blank lines as well, and an
            // item with nothing else gets no text keys.
            lines.removeAll(QString());
            if (!lines.isEmpty()) {
                o[QStringLiteral("text")] = QJsonArray::fromStringList(lines);
                const QFontInfo info(item.Font);
                // pixelSize() is -1 for a font set in points, which is then converted at 96 dots
                // per inch: 9 pt becomes 12.
                o[QStringLiteral("size")] = item.Font.pixelSize() > 0 ? double(item.Font.pixelSize())
                                                                      : item.Font.pointSizeF() * 96 / 72;
                o[QStringLiteral("bold")] = item.Font.bold();
                o[QStringLiteral("ink")] = qint64(item.FontColor.rgb() & 0xFFFFFF);
                if (item.LineHeight > 0)
                    o[QStringLiteral("lh")] = item.LineHeight;
                o[QStringLiteral("gx")] = item.GapX;
                o[QStringLiteral("gy")] = item.GapY;
                // Alignment is a set of flags, so each is tested by mask; whatever is neither
                // centred nor right, justified text included, is written as left.
                o[QStringLiteral("align")] = item.Alignment & Qt::AlignHCenter ? QStringLiteral("c")
                                             : item.Alignment & Qt::AlignRight ? QStringLiteral("r")
                                                                               : QStringLiteral("l");
            }
            items.append(o);
        }
        out.append(QJsonObject{{QStringLiteral("w"), size.width()},
                               {QStringLiteral("h"), size.height()},
                               {QStringLiteral("items"), items}});
    }
    return out;
}

// The name serves as command-line choice, file name and label in the output; viewMode is passed on
// to BuildCalendarReport.
struct LayoutRun
{
    const char *name;
    int viewMode;
};

} // namespace

int main(int argc, char **argv)
{
    // Declared first so that the folder is removed only after the application and the database are
    // gone.
    QTemporaryDir home;
    PrepareWindowProcess(home.path());
    QApplication app(argc, argv);
    UseEnglishTexts();
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    // Checked before the database is filled, so a missing font stops the run early.
    if (DejaVuFontFiles().isEmpty())
        benchFail(QStringLiteral("the DejaVu fonts are missing (fonts-dejavu-core)"));

    TBenchDatabase bench;
    ResetSettings();
    // These must follow ResetSettings, which would put the defaults back over them.
    Settings::Tasks.PrintEmptyFields = true;
    Settings::Tasks.MonthViewWeeks = 6;
    TTaskView view(&bench.DB());
    for (int id : {204, 205, 206})
        view.Fields().AddNew()->SetidField(id);
    QElapsedTimer made;
    made.start();
    storeEvents(bench.DB(), view);
    std::printf("events: %d stored in %.1f s\n", view.Tasks().Count(), made.elapsed() / 1000.0);

    TReportsDM dm;
    const LayoutRun layouts[] = {{"year", 3}, {"month", 2}, {"week", 1}, {"list", 4}};
    QTemporaryDir out;
    double oursSeconds = 0, peerSeconds = 0;
    int oursPages = 0, peerPages = 0;
    // An empty filter runs every layout, and "all" is turned into that; it is needed to name a
    // folder, which is the third argument.
    QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (only == QLatin1String("all"))
        only.clear();
    // Only our own PDFs go to this folder; the JSON dumps and reportlab's files stay in the
    // temporary one.
    const QString keepIn = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    for (const LayoutRun &layout : layouts) {
        if (!only.isEmpty() && only != QLatin1String(layout.name))
            continue;
        double best = 1e9;
        std::array<double, 3> phases{};
        TPreparedPages kept;
        // Every round writes to the same path, so the file counted afterwards is the one from the
        // last round.
        const QString pdf = (keepIn.isEmpty() ? out.path() : keepIn) + QLatin1Char('/') +
                            QString::fromLatin1(layout.name) + QStringLiteral(".pdf");
        for (int round = 0; round < rounds; ++round) {
            QElapsedTimer timer;
            timer.start();
            // Report and engine are new in each round, so no round profits from pages prepared in
            // an earlier one.
            TReport report;
            dm.BuildCalendarReport(report, &view, qrvl::EncodeDate(2026, 1, 1),
                                   qrvl::EncodeDate(2026, 12, 31), layout.viewMode, -1, -1, 0);
            TReportEngine engine(report);
            const double built = timer.nsecsElapsed() / 1e9;
            engine.Prepare();
            const double prepared = timer.nsecsElapsed() / 1e9;
            if (!ExportPreparedPagesToPdf(engine.Pages(), pdf))
                benchFail(QStringLiteral("cannot write %1").arg(pdf));
            const double total = timer.nsecsElapsed() / 1e9;
            // Has to come before best is lowered, or the test could never be true. The readings
            // are cumulative: 0.2, 1.0 and 1.5 s become phases of 0.2, 0.8 and 0.5 s.
            if (total < best)
                phases = {built, prepared - built, total - prepared};
            best = std::min(best, total);
            // The engine ends with its round, so the last round's pages are copied out for the
            // dump, after the total has been taken.
            if (round == rounds - 1)
                kept = engine.Pages();
        }
        const int pages = pdfPages(pdf);
        if (pages != int(kept.size()))
            benchFail(QStringLiteral("%1: %2 pages prepared, %3 in the PDF")
                          .arg(layout.name)
                          .arg(kept.size())
                          .arg(pages));

        const QString dump = out.filePath(QString::fromLatin1(layout.name) + QStringLiteral(".json"));
        QFile file(dump);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(QJsonDocument(dumpPages(kept)).toJson(QJsonDocument::Compact)) < 0)
            benchFail(QStringLiteral("cannot write %1").arg(dump));
        // Closing flushes the buffered end of the JSON before another process reads it.
        file.close();
        const QString peerPdf =
            out.filePath(QString::fromLatin1(layout.name) + QStringLiteral("-reportlab.pdf"));
        QString error;
        // The peer gets the same number of rounds, and its best one counts too; a negative result
        // means failure, with the reason in error.
        const double peerBest =
            BestReportlabSeconds(QStringLiteral(QRVL_BENCH_SCRIPT), dump, peerPdf, rounds, 600000, error);
        if (peerBest < 0)
            benchFail(error);
        const int peerCount = pdfPages(peerPdf);
        // With equal page counts, the pages per second of both sides describe the same amount of
        // work.
        if (peerCount != pages)
            benchFail(QStringLiteral("%1: reportlab wrote %2 pages, we %3")
                          .arg(layout.name)
                          .arg(peerCount)
                          .arg(pages));
        std::printf("%-6s build %.3f s, lay out %.3f s, write %.3f s\n", layout.name, phases[0], phases[1],
                    phases[2]);
        std::printf("%-6s %4d pages: ours %7.3f s (%7.1f pages/s), reportlab %7.3f s (%7.1f pages/s)\n",
                    layout.name, pages, best, pages / best, peerBest, pages / peerBest);
        // Times and pages are summed before dividing, so slow layouts weigh more: 10 pages in 1 s
        // and 90 in 4 s give 20 pages/s, not the mean of 10 and 22.5.
        oursSeconds += best;
        peerSeconds += peerBest;
        oursPages += pages;
        peerPages += peerCount;
    }
    std::printf("peak RSS %.1f MB\n", peakRssMb());
    const double ours = oursPages / oursSeconds, peer = peerPages / peerSeconds;
    std::printf("report_calendar: ours %.1f pages/s, reportlab %.1f pages/s, ratio %.2f\n", ours, peer,
                ours / peer);
    return 0;
}
