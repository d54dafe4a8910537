// The engine event "NOTETAB" as open editor frames handle it: a database of 100,000 pages (1,000
// notes of 100 pages by default), two frames each showing a note, and the event handler run again
// and again with nothing changed, so each run is the look-up and the comparison alone. Beside it
// isql-fb selects the same page rows (the live pages of the two notes shown), all in one session.
// Prints both rates and their ratio. Usage: qrvl_bench_notetab [notes] [pages per note] [events].

#include "bench/common/bench_database.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "ui/richtext/editor/page_tabs.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int noteCount = argc > 1 ? std::max(2, std::atoi(argv[1])) : 1000;
    const int pagesPerNote = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100;
    const int events = argc > 3 ? std::max(1, std::atoi(argv[3])) : 2000;
    TBenchDatabase bench;
    TDB &db = bench.DB();
    QElapsedTimer made;
    made.start();
    qint64 shown[2] = {0, 0};
    {
        TNoteList notes(&db, false);
        for (int n = 0; n < noteCount; ++n) {
            TNote *note = notes.AddNew();
            note->SetTitle(QStringLiteral("Note %1").arg(n));
            for (int p = 0; p < pagesPerNote; ++p)
                note->Tabs().AddNew()->SetText(QStringLiteral("page %1 of note %2").arg(p).arg(n));
        }
        db.StartTransaction(1);
        notes.Store(true);
        db.CommitTransaction(1);
        shown[0] = notes.Items(0)->idItem();
        shown[1] = notes.Items(noteCount / 2)->idItem();
    }
    std::printf("pages: %d in %d notes, made in %.1f s\n",
                db.ReadFieldAsInteger(QStringLiteral("select count(*) from NoteTabs")), noteCount,
                made.elapsed() / 1000.0);

    TRichEditFrame first;
    TRichEditFrame second;
    TNoteList handed(&db, false);
    handed.Load(QStringLiteral("%1,%2").arg(shown[0]).arg(shown[1]));
    handed.LoadTabs(true);
    first.LoadNote(handed.Items(0));
    second.LoadNote(handed.Items(1));
    TRichEditFrame::HandleNoteTabsDBEvent(); // warms the statement pool
    if (first.TabsTC->Tabs().Count() != pagesPerNote || second.TabsTC->Tabs().Count() != pagesPerNote) {
        std::fprintf(stderr, "the frames do not show their pages\n");
        return 1;
    }
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < events; ++i)
        TRichEditFrame::HandleNoteTabsDBEvent();
    const double ours = events * 1e9 / double(clock.nsecsElapsed());
    std::printf("ours: %d events in %.2f s\n", events, clock.nsecsElapsed() / 1e9);
    first.ReleaseNote();
    second.ReleaseNote();

    const QString query = QStringLiteral("select idNoteTab,LastChanged,idNote from NoteTabEditView "
                                         "where Status=0 and idNote in (%1,%2);\n")
                              .arg(shown[0])
                              .arg(shown[1]);
    const double peer = events / bench.IsqlSeconds(query, events);
    std::printf("notetab: ours %.1f events/s, isql %.1f selects/s, ratio %.2f\n", ours, peer, ours / peer);
    return 0;
}
