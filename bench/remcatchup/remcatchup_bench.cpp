// The reminder catch-up at open beside isql-fb running the same statements (see README.md).

#include "bench/common/bench_database.h"

#include "modules/crossviews/core/reminder_scheduler.h"

#include "db/db_connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace {

// Measures how fast 1,000 overdue reminders are worked off in a database of 200,000, first by
// isql-fb and then by TReminderScheduler. One script fills the tables, and a second spells out the
// statements of the catch-up for isql-fb. The order matters: the second script ends with a
// rollback, so the scheduler finds the same reminders still overdue. The scheduler gets its clock,
// database and presenter through callbacks, and the run fails unless every overdue reminder was
// presented.
constexpr int remBenchEvents = 20000;
constexpr int remBenchPerEvent = 10;
// Reminders are numbered event by event, so the overdue ones are all those of the first 100
// events.
constexpr int remBenchOverdue = 1000;
// Reminder n has the id 1000000 + n. Both scripts rely on this, the fill to create the rows and
// the peer script to address them.
constexpr qint64 remBenchFirstReminder = 1000000;

// 2030-01-01 plus one minute per overdue reminder; the rest a year later.
QString remBenchFillScript()
{
    // The terminator is switched to ^ because the block itself contains semicolons. Event i = 2
    // with j = 5 gives n = 25: reminder 1000025 of task 3, shown on 2030-01-01 at 00:25.
    return QStringLiteral(
               "insert into Calendars (idCalendar,idAccount,ReadAccess,WriteAccess,idEditor,Name) "
               "values(1,1,-1,-1,1,'Home');\n"
               "set term ^;\n"
               "execute block as declare i integer = 0; declare j integer; declare n integer; begin\n"
               "  while (i < %1) do begin\n"
               "    insert into Tasks "
               "(idTask,ReadAccess,WriteAccess,Title,StartTime,EndTime,Calendar,Status)\n"
               "      values(:i + 1, -1, -1, 'Event ' || :i, timestamp '2030-01-02 09:00',\n"
               "             timestamp '2030-01-02 10:00', 1, 0);\n"
               "    j = 0;\n"
               "    while (j < %2) do begin\n"
               "      n = i * %2 + j;\n"
               "      insert into Reminders (idReminder,idTask,ShowTime,SoundType) values(:n + %4, :i + 1,\n"
               "        case when :n < %3 then dateadd(:n minute to timestamp '2030-01-01 00:00')\n"
               "             else dateadd(:n minute to timestamp '2031-01-01 00:00') end, 0);\n"
               "      j = j + 1;\n"
               "    end\n"
               "    i = i + 1;\n"
               "  end\n"
               "end^\n"
               "set term ;^\n"
               "commit;\n")
        .arg(remBenchEvents)
        .arg(remBenchPerEvent)
        .arg(remBenchOverdue)
        .arg(remBenchFirstReminder);
}

// The statements the catch-up runs, in its order, with the values the program binds; Count
// receives their number.
QString remBenchPeerScript(int &Count)
{
    QStringList s;
    s << QStringLiteral(
        "select R.idReminder,idTask,idField,SoundType,SoundFile,MessageType,MessageText,RunProgram,"
        "Status,RemindIn,ItemType,U.ShowTime from ReminderUserDataView U join ReminderEditView R on "
        "R.idReminder=U.idReminder where ItemType in(0,1,3,4) and Status<>2;");
    for (int n = 0; n < remBenchOverdue; ++n) {
        const qint64 id = remBenchFirstReminder + n;
        // Reverses the numbering of the fill script: n = 25 gives 25 / 10 + 1 = task 3.
        const int task = n / remBenchPerEvent + 1;
        s << QStringLiteral("select idReminder,ShowTime from NextReminder(0,1,3,4);")
          << QStringLiteral(
                 "select idReminder,idTask,idField,SoundType,SoundFile,MessageType,MessageText,RunProgram,"
                 "Status,RemindIn,ItemType,UserShowTime from ReminderFullView where idReminder=%1;")
                 .arg(id)
          << QStringLiteral(
                 "select Title,Text,StartTime,EndTime,T.WriteAccess,T.idEditor,DisableReminders from "
                 "TaskEditView T left join CalendarFullView on Calendar=idCalendar where idTask=%1;")
                 .arg(task)
          << QStringLiteral("update ReminderUserDataView set Status=1,ShowTime='2030-06-01 12:00' "
                            "where idReminder=%1;")
                 .arg(id)
          << QStringLiteral("insert into ReminderUserDataView (idReminder,Status,ShowTime) "
                            "values(%1,1,'2030-06-01 12:00');")
                 .arg(id);
    }
    // The look-up after the last overdue reminder. With the opening query and five statements per
    // reminder, the script holds 1 + 5 * 1000 + 1 = 5,002 statements.
    s << QStringLiteral("select idReminder,ShowTime from NextReminder(0,1,3,4);");
    // Taken before the set and rollback lines are added, so neither is counted.
    Count = static_cast<int>(s.size());
    // The rollback undoes the updates and inserts; without it the scheduler would start from
    // reminders already marked by this script.
    return QStringLiteral("set list on;\n") + s.join(QLatin1Char('\n')) + QStringLiteral("\nrollback;\n");
}

} // namespace

int main(int argc, char **argv)
{
    // Line buffering makes each progress line appear at once, even when the output goes to a pipe
    // or a file.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    TBenchDatabase bench;
    QCoreApplication app(argc, argv);

    const double fill = bench.IsqlSeconds(remBenchFillScript());
    std::printf("filled %d reminders of %d events (%d overdue) in %.1f s\n",
                remBenchEvents * remBenchPerEvent, remBenchEvents, remBenchOverdue, fill);

    int statements = 0;
    const QString peer = remBenchPeerScript(statements);
    const double peerSeconds = bench.IsqlSeconds(peer);
    std::printf("statements: %d in one isql-fb session (%d per overdue reminder)\n", statements, 5);

    RemSched::TReminderSchedulerServices services;
    services.MainDatabase = [&] { return &bench.DB(); };
    // A fixed time after the last overdue reminder (2030-01-01 16:39) and before the first of
    // 2031, so exactly the overdue ones are due. The peer script writes the same moment.
    services.Now = [] { return qrvl::EncodeDate(2030, 6, 1) + qrvl::EncodeTime(12, 0); };
    services.ItemTypeEnabled = [](int) { return true; };
    int presented = 0;
    // Counts instead of opening a window, so nothing waits for a user while the clock runs.
    services.PresentReminder = [&](RemSched::TReminder &, bool) { ++presented; };
    RemSched::TReminderScheduler scheduler(services);
    QElapsedTimer timer;
    timer.start();
    // No event loop runs here, so whatever is to be counted must be presented inside these two
    // calls.
    scheduler.StartReminders();
    scheduler.ResumeReminderTimer();
    const double ours = timer.nsecsElapsed() / 1e9;
    // Checked before any rate is printed, since a rate over 1,000 reminders means nothing if fewer
    // were handled.
    if (presented != remBenchOverdue) {
        std::fprintf(stderr, "remcatchup: %d reminders presented, %d expected\n", presented, remBenchOverdue);
        return EXIT_FAILURE;
    }
    std::printf("ours: %d presented in %.2f s, next reminder %lld; isql-fb: %.2f s\n", presented, ours,
                static_cast<long long>(scheduler.NextReminderID()), peerSeconds);
    const double oursRate = remBenchOverdue / ours;
    const double peerRate = remBenchOverdue / peerSeconds;
    std::printf("remcatchup: ours %.0f reminders/s, isql-fb %.0f reminders/s, ratio %.2f\n", oursRate,
                peerRate, oursRate / peerRate);
    return EXIT_SUCCESS;
}
