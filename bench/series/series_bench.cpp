// Stores a daily event series without end (head, rule row and 3,999 occurrence rows), stores it
// again after a change of the head (generated rows replaced in the same single transaction), and
// reads 1,000 stored rules back to expand them over a year. Prints the times and how many
// transactions wrote the series rows.

#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/event_series.h"
#include "items/modules/recurrence.h"

#include "db/database.h"
#include "db/db_connection.h"
#include "db/engine/gds_library.h"
#include "db/engine/ib_database.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "db/schema/schema_script.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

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

void StoreDailySeries(TDB &DB)
{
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
    std::printf("store a daily series without end (%d dates, %lld rows): %.1f ms, written by %lld "
                "transaction(s)\n",
                rule.DateCount(), static_cast<long long>(SeriesRows(DB, head->idItem())), storeMs,
                static_cast<long long>(WritingTransactions(DB, head->idItem())));

    head->SetTitle(QStringLiteral("Daily stand-up, new room"));
    const double againMs = Milliseconds([&] { rule.Store(DB, false); });
    std::printf("store it again after a change (generated rows replaced, %lld rows): %.1f ms, written by "
                "%lld transaction(s)\n",
                static_cast<long long>(SeriesRows(DB, head->idItem())), againMs,
                static_cast<long long>(WritingTransactions(DB, head->idItem())));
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
    QTemporaryDir dir;
    if (!PrepareEmbeddedEngine(dir.path() + QStringLiteral("/firebird"))) {
        std::fprintf(stderr, "the embedded database engine could not be prepared\n");
        return 1;
    }
    const QString path = dir.path() + QStringLiteral("/series.qrvl");
    {
        TDB creator;
        creator.DB().SetDatabaseName(path);
        creator.DB().SetParams({QStringLiteral("USER 'SYSDBA'"), QStringLiteral("PAGE_SIZE 16384")});
        creator.DB().CreateDatabase();
        creator.ExecSQLStrings(1, schema::newDbScript(), false, false);
        creator.CloseDataBase();
    }
    TDB db;
    db.SetDBParams({QStringLiteral("user_name=SYSDBA")});
    db.Open(path);
    StoreRules(db);
    ExpandStoredRules(db);
    StoreDailySeries(db);
    return 0;
}
