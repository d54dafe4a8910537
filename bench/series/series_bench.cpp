// Stores a daily event series without end (head, rule row and 3,999 occurrence rows), stores it
// again after a change of the head (generated rows replaced in the same single transaction), and
// reads 1,000 stored rules back to expand them over a year. Prints the times and how many
// transactions wrote the series rows. Beside the first store, isql-fb inserts the same rows into the
// events table in one transaction: the engine's floor for writing them.

#include "bench/common/bench_database.h"

#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/event_series.h"
#include "items/modules/recurrence.h"

#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int SeriesCount = 1000;
const TDateTime FirstDay = qrvl::EncodeDate(2027, 1, 4);

qint64 SeriesRows(TDB &DB, qint64 idHead)
{
    return DB.ReadFieldAsInt64(QStringLiteral("select count(*) from TaskEditView where idParent=:P0"),
                               idHead);
}

// How many transactions wrote the rows of the series now stored: each row version carries the
// number of the transaction that wrote it.
qint64 WritingTransactions(TDB &DB, qint64 idHead)
{
    return DB.ReadFieldAsInt64(
        QStringLiteral("select count(distinct RDB$RECORD_VERSION) from Tasks where idParent=:P0"), idHead);
}

template <class F> double Milliseconds(F Work)
{
    QElapsedTimer timer;
    timer.start();
    Work();
    return timer.nsecsElapsed() / 1e6;
}

QString sqlTime(TDateTime Value)
{
    return qrvl::DateTimeToQDateTime(Value, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

// The peer's copy of the series rows: new ids under a head id of its own, so that the program's
// later store of the series neither sees nor replaces them.
constexpr qint64 IsqlHead = 900000000000000000;

// The series' rows written again by isql-fb, in one transaction.
QString IsqlInsertsOf(TDB &DB, qint64 idHead)
{
    TSQL *rows = DB.PrepareReadSQL(
        QStringLiteral("select Status,Title,StartTime,EndTime,Repeating,AllDay,Calendar from Tasks "
                       "where idParent=:P0"));
    rows->Params()[0].SetAsInt64(idHead);
    rows->ExecQuery();
    QString script;
    qint64 id = IsqlHead;
    for (; !rows->Eof(); rows->Next())
        script +=
            QStringLiteral("insert into Tasks (idTask,idParent,ReadAccess,WriteAccess,Created,LastChanged,"
                           "idCreator,idEditor,Status,Title,StartTime,EndTime,Repeating,AllDay,Calendar) "
                           "values (%1,%2,-1,-1,current_timestamp,current_timestamp,1,1,%3,'%4','%5','%6',"
                           "%7,%8,%9);\n")
                .arg(++id)
                .arg(IsqlHead)
                .arg(rows->Fields(0).AsInteger())
                .arg(rows->Fields(1).AsString().replace(u'\'', QLatin1String("''")))
                .arg(sqlTime(rows->Fields(2).AsDateTime()), sqlTime(rows->Fields(3).AsDateTime()))
                .arg(rows->Fields(4).AsInteger())
                .arg(rows->Fields(5).AsInteger())
                .arg(rows->Fields(6).AsInteger());
    rows->Close();
    return script + QStringLiteral("commit;\n");
}

void StoreDailySeries(TBenchDatabase &Bench)
{
    TDB &DB = Bench.DB();
    TTaskList list(&DB, false);
    TTask *head = list.AddNew();
    head->SetTitle(QStringLiteral("Daily stand-up"));
    head->SetStartTime(FirstDay + qrvl::EncodeTime(9, 0));
    head->SetEndTime(FirstDay + qrvl::EncodeTime(9, 15));
    head->Reminders().AddNew()->SetTime(head->StartTime() - 5.0 / 1440);
    TTaskRepeatInfo &rule = head->RepeatInfo();
    rule.SetStartDate(FirstDay);
    rule.SetRepeatType(rtDaily);
    rule.SetRepeatEndType(retNoEnd);

    const double storeMs = Milliseconds([&] { rule.Store(DB, false); });
    const qint64 rows = SeriesRows(DB, head->idItem());
    std::printf("store a daily series without end (%d dates, %lld rows): %.1f ms, written by %lld "
                "transaction(s)\n",
                rule.DateCount(), static_cast<long long>(rows), storeMs,
                static_cast<long long>(WritingTransactions(DB, head->idItem())));
    const QString inserts = IsqlInsertsOf(DB, head->idItem());
    const double isqlMs = Bench.IsqlSeconds(inserts) * 1e3;
    if (SeriesRows(DB, IsqlHead) != rows) {
        std::fprintf(stderr, "isql-fb did not write the %lld rows\n", static_cast<long long>(rows));
        std::exit(1);
    }
    std::printf("isql-fb inserting the same %lld rows in one transaction: %.1f ms\n",
                static_cast<long long>(rows), isqlMs);

    head->SetTitle(QStringLiteral("Daily stand-up, new room"));
    const double againMs = Milliseconds([&] { rule.Store(DB, false); });
    std::printf("store it again after a change (generated rows replaced, %lld rows): %.1f ms, written by "
                "%lld transaction(s)\n",
                static_cast<long long>(SeriesRows(DB, head->idItem())), againMs,
                static_cast<long long>(WritingTransactions(DB, head->idItem())));
    std::printf("series: ours %.0f rows/s, isql-fb %.0f rows/s, ratio %.2f\n", rows * 1e3 / storeMs,
                rows * 1e3 / isqlMs, isqlMs / storeMs);
}

// 1,000 heads with their rules, each ending a year after its start, written in one transaction.
void StoreRules(TDB &DB)
{
    const TRepeatType types[] = {rtDaily, rtWeekly, rtMonthly1, rtMonthly2, rtYearly1};
    TTaskList list(&DB, false);
    DB.StartTransaction(1);
    for (int i = 0; i < SeriesCount; ++i) {
        TTask *head = list.AddNew();
        const TDateTime start = FirstDay + i % 365;
        head->SetTitle(QStringLiteral("Series %1").arg(i));
        head->SetStartTime(start + qrvl::EncodeTime(8, 0));
        head->SetEndTime(start + qrvl::EncodeTime(9, 0));
        head->Store(true);
        TTaskRepeatInfo &rule = head->RepeatInfo();
        rule.SetStartDate(start);
        rule.SetRepeatType(types[i % std::size(types)]);
        rule.SetWeekMask(1 | 4 | 16);
        rule.SetEndDate(start + 365);
        rule.StoreInfo(DB);
    }
    DB.CommitTransaction(1);
}

void ExpandStoredRules(TDB &DB)
{
    QElapsedTimer timer;
    timer.start();
    TSQL *select = DB.PrepareReadSQL(
        QStringLiteral("select StartDate,RepeatType,RepeatEndType,OccurCount,EndDate,Number,NDay,WeekMask,"
                       "WeekNumber,NWeekDay,NMonth,Regenerate from RepeatInfo"));
    select->ExecQuery();
    long series = 0;
    long dates = 0;
    TRepeatInfo rule(nullptr);
    for (; !select->Eof(); select->Next()) {
        TRepeatInfo::TRow row;
        row.StartDate = select->Fields(0).AsDateTime();
        row.RepeatType = select->Fields(1).AsInteger();
        row.RepeatEndType = select->Fields(2).AsInteger();
        row.OccurCount = select->Fields(3).AsInteger();
        row.EndDate = select->Fields(4).AsDateTime();
        row.Number = select->Fields(5).AsInteger();
        row.Day = select->Fields(6).AsInteger();
        row.WeekMask = select->Fields(7).AsInteger();
        row.WeekNumber = select->Fields(8).AsInteger();
        row.WeekDay = select->Fields(9).AsInteger();
        row.Month = select->Fields(10).AsInteger();
        row.Regenerate = select->Fields(11).AsInteger();
        rule.LoadFromRow(row);
        ++series;
        dates += rule.DateCount();
    }
    select->Close();
    std::printf("read %ld stored rules and expand them over a year: %.1f ms (%ld dates)\n", series,
                timer.nsecsElapsed() / 1e6, dates);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TBenchDatabase bench;
    StoreRules(bench.DB());
    ExpandStoredRules(bench.DB());
    StoreDailySeries(bench);
    return 0;
}
