// Fills a database made from the schema script with trashed contacts and password entries, opens
// the trash window on it and types a few words into its search box key by key: every key re-reads
// the trash and refills the list, as the window does. Beside it, on the same file and in the same
// run, isql-fb runs the trash select with the typed text (CONTAINING) once per key.
// Usage: qrvl_bench_trash [rounds [rows]] (default 3 rounds, 50000 rows).

#include "bench/common/window_bench.h"

#include "modules/crossviews/trash_form.h"

#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/item_types.h"
#include "ui/common/search_edit.h"

#include <QElapsedTimer>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

const char *const trbNames[] = {"Miller", "Smith",     "Novak",  "Garcia",
                                "Okafor", "Lindqvist", "Tanaka", "Rossi"};

} // namespace

int main(int argc, char **argv)
{
    TWindowBench bench(argc, argv, 3, 1);
    DropSizeHintWarnings();
    const int rows = argc > 2 ? std::max(1, std::atoi(argv[2])) : 50000;
    TDB &db = bench.DB();
    SeedRandom64();

    // Through the edit views, as the item lists store and trash them: the views set the editor
    // that the trash select filters on.
    const int entries = rows / 5;
    RunRowStatement(
        db,
        QStringLiteral("insert into ContactEditView (idContact,idAccount,ReadAccess,WriteAccess,Created,"
                       "LastChanged,Subject) values(:P0,1,-1,-1,current_timestamp,current_timestamp,:P1)"),
        rows - entries, [](int i) {
            return QVariantList{NewItemID(itContact),
                                QStringLiteral("Person%1 %2").arg(i).arg(QLatin1String(trbNames[i % 8]))};
        });
    RunRowStatement(
        db,
        QStringLiteral(
            "insert into PassEntryEditView (idPassEntry,ReadAccess,WriteAccess,Created,LastChanged,"
            "Subject) values(:P0,-1,-1,current_timestamp,current_timestamp,:P1)"),
        entries, [](int i) {
            return QVariantList{NewItemID(itPassEntry),
                                QStringLiteral("Login %1 %2").arg(i).arg(QLatin1String(trbNames[i % 8]))};
        });
    for (const char *view : {"ContactEditView", "PassEntryEditView"})
        RunRowStatement(
            db,
            QStringLiteral("update %1 set Status=1,Deleted=dateadd(-mod(%2,400) day to current_timestamp),"
                           "Path='Folder'")
                .arg(QLatin1String(view), QLatin1String(view[0] == 'C' ? "idContact" : "idPassEntry")),
            1, [](int) { return QVariantList{}; });
    const int trashed = db.ReadFieldAsInteger(QStringLiteral("select count(*) from TrashView"));
    std::printf("%d rows in the trash\n", trashed);
    if (trashed != rows) {
        std::fprintf(stderr, "expected %d trashed rows\n", rows);
        return 1;
    }

    TTrashForm form(&db);
    form.resize(1200, 800);
    form.show();
    form.UpdateData();
    if (!WaitUntil([&] { return !form.Loading(); })) {
        std::fprintf(stderr, "the trash window did not fill\n");
        return 1;
    }
    std::printf("listed %d entries\n", form.ShownCount());

    const QStringList words{QStringLiteral("person12"), QStringLiteral("smith"), QStringLiteral("login 7")};
    int keys = 0;
    QString script;
    QElapsedTimer clock;
    qint64 oursNs = 0;
    for (int round = 0; round < bench.Rounds(); ++round)
        for (const QString &word : words) {
            for (int length = 1; length <= word.size(); ++length) {
                const QString text = word.left(length);
                clock.start();
                form.FindCB->setText(text);
                if (!WaitUntil([&] { return !form.Loading(); })) {
                    std::fprintf(stderr, "the search did not end\n");
                    return 1;
                }
                oursNs += clock.nsecsElapsed();
                ++keys;
                if (round == 0)
                    script += QStringLiteral("select * from TrashView where Subject containing '%1' or Path "
                                             "containing '%1';\n")
                                  .arg(text);
            }
            form.FindCB->setText(QString());
            WaitUntil([&] { return !form.Loading(); });
        }
    const double ours = keys / (oursNs / 1e9);
    const double isqlSeconds = bench.Database().IsqlSeconds(script, bench.Rounds());
    const double isql = keys / isqlSeconds;
    std::printf("trash: ours %.1f keystrokes/s, isql-fb %.1f keystrokes/s, ratio %.2f\n", ours, isql,
                ours / isql);
    // The window's undo stack outlives the window and refers to the database, which goes first.
    TTrashForm::FreeTrashUndoStack();
    return 0;
}
