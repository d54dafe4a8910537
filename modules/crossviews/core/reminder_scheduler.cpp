/*
 * Keeps the list of current reminders and shows each one when its time comes, on a database
 * connection of its own. Database events start, stop, pause and resume it. Arming asks the server
 * for the next reminder, handles those already due and sets the timer for the first one still
 * ahead; when the timer fires, that reminder is loaded and the timer armed again. Loading goes
 * through one row reader, which adds the record to the list, sends mail, presents it, marks it
 * shown, plays the sound and starts the program. The window, sounds, clock and mail are reached
 * through replaceable service functions.
 */
#include "modules/crossviews/core/reminder_scheduler.h"

#include "app/core/datetime_zone.h"
#include "app/core/language.h"
#include "app/core/timer_thread.h"
#include "db/db_connection.h"
#include "db/db_events.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/item_services.h"
#include "items/modules/default_calendars.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <set>

namespace RemSched {

namespace {

// At most 49 sounds in one burst: a long absence's catch-up stays quiet after the first ones.
constexpr std::size_t remSchedQuietFrom = 50;

constexpr char remSchedDefaultSound[] = "DefaultSound.wav";

bool remSchedHasTimeOfDay(TDateTime Value)
{
    // The values are day numbers, so half a second is the margin for floating-point residue after
    // midnight.
    return Value - std::floor(Value) > 0.5 / qrvl::SecondsPerDay;
}

} // namespace

TReminderSchedulerServices &ReminderSchedulerServices()
{
    static TReminderSchedulerServices services;
    return services;
}

// The result is empty, or has exactly four numbers, because it serves both as the argument list of
// NextReminder and as an "in" list. A type that is off is filled with -1: the calendar alone gives
// "-1,-1,3,-1". Without the callback each type counts as off, and callers take the empty text as a
// sign to run no query.
QString EnabledReminderItemTypes(const std::function<bool(int)> &ItemTypeEnabled)
{
    const bool contacts = ItemTypeEnabled && ItemTypeEnabled(0);
    const bool calendar = ItemTypeEnabled && ItemTypeEnabled(3);
    const bool todos = ItemTypeEnabled && ItemTypeEnabled(4);
    if (!contacts && !calendar && !todos)
        return {};
    return QStringLiteral("%1,%2,%3")
        .arg(contacts ? QStringLiteral("0,1") : QStringLiteral("-1,-1"),
             calendar ? QStringLiteral("3") : QStringLiteral("-1"),
             todos ? QStringLiteral("4") : QStringLiteral("-1"));
}

// ISO text is tried first, then the short date format of the user's locale. 0 means neither could
// be read, and readOne then falls back to today.
TDateTime ParseAnniversaryDate(const QString &Text)
{
    const TDateTime iso = qrvl::ParseISODateTime(Text);
    if (iso != 0)
        return iso;
    const QDate date = QLocale().toDate(Text, QLocale::ShortFormat);
    return date.isValid() ? qrvl::DateToDateTime(date) : 0;
}

TReminderScheduler::TReminderScheduler(TReminderSchedulerServices &Services) : FServices(Services)
{
}

TReminderScheduler::~TReminderScheduler()
{
    // The timer goes first: its queued callback must not reach a half-destroyed scheduler.
    FReminderTimer.reset();
}

TDateTime TReminderScheduler::now() const
{
    return FServices.Now ? FServices.Now() : qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
}

// Without a main database this returns false and leaves FReminderDB as it was; otherwise the new
// clone replaces it.
bool TReminderScheduler::openOwnConnection()
{
    TDB *main = FServices.MainDatabase ? FServices.MainDatabase() : nullptr;
    if (!main)
        return false;
    FReminderDB = FServices.CloneConnection ? FServices.CloneConnection(*main) : CloneDBConnection(*main);
    return true;
}

void TReminderScheduler::StartReminders()
{
    if (!openOwnConnection())
        return;
    ReloadAllReminders(true);
    // MainDatabase() can be dereferenced here because openOwnConnection has just succeeded, which
    // needs both the function and a database from it. The timer is not armed by this method; that
    // is left to ResumeReminderTimer or the first event.
    if (FServices.AddEventAlert)
        FServices.AddEventAlert(*FServices.MainDatabase(), this, [this] { HandleRemindersDBEvent(); });
}

void TReminderScheduler::StopReminders()
{
    if (FServices.FreeWindow && FServices.WindowVisible) {
        // PauseReminderTimer may have dropped the connection already, so it is opened again to be
        // there while the window is freed. The list and the connection go only after the window.
        if (!FReminderDB)
            openOwnConnection();
        FServices.FreeWindow();
    }
    FReminderList.clear();
    if (FReminderTimer)
        FReminderTimer->SetEnabled(false);
    FNextReminderID = 0;
    FReminderDB.reset();
}

void TReminderScheduler::ResumeReminderTimer()
{
    // A connection that is still open is reused; one dropped by PauseReminderTimer is cloned anew.
    if (!FReminderDB && !openOwnConnection())
        return;
    ArmReminderTimer();
}

void TReminderScheduler::PauseReminderTimer()
{
    // The timer is switched off before the connection goes, as its callback works on that
    // connection. The list stays filled, so a window that is open keeps its records.
    if (FReminderTimer)
        FReminderTimer->SetEnabled(false);
    FReminderDB.reset();
}

void TReminderScheduler::HandleRemindersDBEvent()
{
    // While paused there is no connection, and the event is ignored; resuming arms the timer and
    // so catches up on what fell due.
    if (!FReminderDB)
        return;
    ArmReminderTimer();
    if (FServices.WindowVisible && FServices.WindowVisible()) {
        // The focused id is read before the reload, which destroys the records in the list. The
        // reload runs with Show off because the window is refilled as a whole afterwards.
        const std::int64_t focused = FServices.FocusedReminder ? FServices.FocusedReminder() : 0;
        ReloadAllReminders(false);
        if (FServices.RefillWindow)
            FServices.RefillWindow(focused);
    }
    if (FServices.UpdateStatusPanel)
        FServices.UpdateStatusPanel();
}

void TReminderScheduler::ArmReminderTimer()
{
    if (!FReminderTimer) {
        FReminderTimer = std::make_unique<TTimerThread>();
        FReminderTimer->Synchronized = true;
        FReminderTimer->OnTimer = [this] { ReminderTimerFired(); };
    }
    // Off until a new due time is known, so an early return below leaves no old time running.
    FReminderTimer->SetEnabled(false);
    const QString types = EnabledReminderItemTypes(FServices.ItemTypeEnabled);
    if (types.isEmpty() || !FReminderDB)
        return;
    const QString next = QStringLiteral("select idReminder,ShowTime from NextReminder(%1)").arg(types);
    // A reminder that cannot be set to shown (a write the server refuses, a row another user's
    // rights hide) would come back from NextReminder for ever and hang the window: one pass takes
    // each reminder once, and a pass that meets one again stops and tries again a minute later.
    std::set<std::int64_t> taken;
    TDateTime due = 0;
    // Each round handles one due reminder: ReloadReminder marks it shown, and the next query then
    // yields the one after it. With reminders at 9:00, 9:05 and 10:00 and the clock at 9:10, the
    // first two are loaded in turn and the timer is set for 10:00.
    for (;;) {
        TSQL *sql = FReminderDB->ExecReadSQL(next);
        // Reset in each round, so an empty result or a null id ends the loop and leaves the timer
        // off.
        FNextReminderID = 0;
        if (!sql->Eof() && !sql->Fields(0).IsNull()) {
            FNextReminderID = sql->Fields(0).AsInt64();
            due = sql->Fields(1).AsDateTime();
        }
        sql->Close();
        if (FNextReminderID == 0)
            break;
        const TDateTime current = now();
        if (current < due)
            break;
        if (!taken.insert(FNextReminderID).second) {
            if (FServices.Log)
                FServices.Log(
                    QStringLiteral("Reminder %1 stays due after it was shown; trying again in a minute")
                        .arg(FNextReminderID));
            // FNextReminderID stays set, so the timer below is armed for the same reminder at the
            // later time.
            due = current + RetryAfter;
            break;
        }
        ReloadReminder(FNextReminderID);
    }
    if (FNextReminderID != 0) {
        FReminderTimer->SetDueTime(due);
        FReminderTimer->SetEnabled(true);
    }
}

void TReminderScheduler::ReminderTimerFired()
{
    // The connection may have been dropped or lost between arming and firing.
    if (!FReminderDB || !FReminderDB->Connected())
        return;
    if (FNextReminderID != 0)
        ReloadReminder(FNextReminderID);
    // Picks up others that have fallen due meanwhile and sets the next time.
    ArmReminderTimer();
}

void TReminderScheduler::ReloadAllReminders(bool Show)
{
    FReminderList.clear();
    const QString types = EnabledReminderItemTypes(FServices.ItemTypeEnabled);
    if (types.isEmpty() || !FReminderDB)
        return;
    // readOne and ReadReminderRows read the columns by position, 0 to 11, so this list and the one
    // in ReloadReminder must keep the same order. Status 2 marks a reminder as dismissed for the
    // user, and such rows are left out here.
    TSQL *sql = FReminderDB->ExecReadSQL(
        QStringLiteral(
            "select R.idReminder,idTask,idField,SoundType,SoundFile,MessageType,MessageText,RunProgram,"
            "Status,RemindIn,ItemType,U.ShowTime from ReminderUserDataView U join ReminderEditView R on "
            "R.idReminder=U.idReminder where ItemType in(%1) and Status<>2")
            .arg(types));
    ReadReminderRows(*sql, Show, Show);
}

void TReminderScheduler::ReloadReminder(std::int64_t idReminder)
{
    // Walks backwards and removes each record with this id, so the reload cannot leave a second
    // one. If the query then finds no row, the reminder is simply gone from the list. FReminderDB
    // must be open; ArmReminderTimer and ReminderTimerFired test it before calling.
    for (auto it = FReminderList.end(); it != FReminderList.begin();) {
        --it;
        if ((*it)->idReminder == idReminder)
            it = FReminderList.erase(it);
    }
    TSQL *sql = FReminderDB->PrepareReadSQL(QStringLiteral(
        "select idReminder,idTask,idField,SoundType,SoundFile,MessageType,MessageText,RunProgram,"
        "Status,RemindIn,ItemType,UserShowTime from ReminderFullView where idReminder=:P0"));
    sql->Params()[0].SetAsInt64(idReminder);
    sql->ExecQuery();
    ReadReminderRows(*sql, true, false);
}

// Outside network mode this is false whatever the editor's id. The connection must be open, since
// the current user's id comes from it.
bool TReminderScheduler::actsForOtherUser(std::int64_t idEditor) const
{
    const TItemUserRights &rights = ItemUserRights();
    return rights.NetworkMode && idEditor != FReminderDB->UserID();
}

void TReminderScheduler::dismissForUser(std::int64_t idReminder)
{
    TWriteTransaction tr(*FReminderDB, 1);
    TSQL *upd = FReminderDB->PrepareWriteSQL(
        1, QStringLiteral("update ReminderUserDataView set Status=2 where idReminder=:P0"));
    upd->Params()[0].SetAsInt64(idReminder);
    upd->ExecQuery();
    // No row changed means the user has no row for this reminder yet, so one is inserted in the
    // same transaction.
    if (upd->RowsAffected() == 0) {
        TSQL *ins = FReminderDB->PrepareWriteSQL(
            1, QStringLiteral("insert into ReminderUserDataView (idReminder,Status) values(:P0, 2)"));
        ins->Params()[0].SetAsInt64(idReminder);
        ins->ExecQuery();
    }
    tr.Commit();
}

void TReminderScheduler::setShown(std::int64_t idReminder)
{
    // The program's local now, bound: the server's current_time is a TIME (a timestamp of the
    // wrong day) taken from the server's clock, not this user's.
    const TDateTime shownAt = now();
    TWriteTransaction tr(*FReminderDB, 1);
    // Status 1 is what keeps ReadReminderRows from playing the sound and starting the program
    // again on a later load. Both the update and the insert store the one time taken above.
    TSQL *upd = FReminderDB->PrepareWriteSQL(
        1, QStringLiteral("update ReminderUserDataView set Status=1,ShowTime=:P0 where idReminder=:P1"));
    upd->Params()[0].SetAsDateTime(shownAt);
    upd->Params()[1].SetAsInt64(idReminder);
    upd->ExecQuery();
    if (upd->RowsAffected() == 0) {
        TSQL *ins = FReminderDB->PrepareWriteSQL(
            1, QStringLiteral(
                   "insert into ReminderUserDataView (idReminder,Status,ShowTime) values(:P0,1,:P1)"));
        ins->Params()[0].SetAsInt64(idReminder);
        ins->Params()[1].SetAsDateTime(shownAt);
        ins->ExecQuery();
    }
    tr.Commit();
}

// Fills R from the query's row and its item; false when the record is dropped (Dismissed: the
// event's calendar has reminders off).
bool TReminderScheduler::readOne(TSQL &Query, TReminder &R, bool &Dismissed)
{
    Dismissed = false;
    R.idReminder = Query.Fields(0).AsInt64();
    R.idTask = Query.Fields(1).AsInt64();
    R.idField = Query.Fields(2).IsNull() ? 0 : Query.Fields(2).AsInteger();
    R.SoundType = static_cast<std::uint8_t>(Query.Fields(3).IsNull() ? 0 : Query.Fields(3).AsInteger());
    R.SoundFile = Query.Fields(4).AsString();
    R.MessageType = static_cast<std::uint8_t>(Query.Fields(5).IsNull() ? 0 : Query.Fields(5).AsInteger());
    R.MessageText = Query.Fields(6).AsUTF8String();
    const QString run = Query.Fields(7).AsString();
    // The column holds a program, optionally followed by a tab and mail addresses. "a.exe", a tab
    // and "b" give RunProgram "a.exe" and EmailTo "b"; without a tab the whole text is the
    // program.
    const qsizetype tab = run.indexOf(QLatin1Char('\t'));
    if (tab >= 0) {
        R.RunProgram = run.left(tab);
        R.EmailTo = run.mid(tab + 1);
    } else {
        R.RunProgram = run;
    }
    R.Pending = (Query.Fields(8).IsNull() ? 0 : Query.Fields(8).AsInteger()) == 0;
    R.ShowTime = Query.Fields(11).IsNull() ? 0 : Query.Fields(11).AsDateTime();
    R.ItemType = Query.Fields(10).AsInteger();
    // Carries the editor check out to ReadReminderRows, which copies it straight after this call.
    // It is reset for each row because the branches below set it only when they find the item.
    FForeignEditor = false;

    const TItemUserRights &rights = ItemUserRights();
    // A nonzero write access makes the item writable at once. With 0 it is read-only outside
    // network mode; in network mode it is writable only with a nonzero WriteMask and either full
    // access or the user as its editor. So with editor 7, user 9 and no full access it is
    // read-only.
    auto readOnly = [&](int writeAccess, std::int64_t idEditor) {
        if (writeAccess != 0)
            return false;
        if (!rights.NetworkMode)
            return true;
        return !(rights.WriteMask != 0 && (idEditor == FReminderDB->UserID() || rights.FullAccess));
    };

    if (R.ItemType == 3) {
        // The left join keeps an event whose calendar is not found; its DisableReminders is then
        // null and does not dismiss the reminder.
        TSQL *sql = FReminderDB->PrepareReadSQL(QStringLiteral(
            "select Title,Text,StartTime,EndTime,T.WriteAccess,T.idEditor,DisableReminders from "
            "TaskEditView T left join CalendarFullView on Calendar=idCalendar where idTask=:P0"));
        sql->Params()[0].SetAsInt64(R.idTask);
        sql->ExecQuery();
        if (!sql->Eof()) {
            if (!sql->Fields(6).IsNull() && sql->Fields(6).AsInteger() == 1) {
                sql->Close();
                // Storing the dismissal keeps the reminder out of later full loads. Returning
                // false makes ReadReminderRows skip the row before it is listed, mailed or
                // sounded.
                dismissForUser(R.idReminder);
                Dismissed = true;
                return false;
            }
            // Trimming drops the line break when the title or the text is empty.
            R.DisplayText =
                (sql->Fields(0).AsUTF8String() + QStringLiteral("\r\n") + sql->Fields(1).AsUTF8String())
                    .trimmed();
            R.StartTime = sql->Fields(2).AsDateTime();
            R.EndTime = sql->Fields(3).AsDateTime();
            R.PeriodText = FormatItemPeriod(R.StartTime, R.EndTime);
            const std::int64_t editor = sql->Fields(5).AsInt64();
            R.ItemReadOnly = readOnly(sql->Fields(4).AsInteger(), editor);
            FForeignEditor = actsForOtherUser(editor);
        }
        sql->Close();
        R.ItemKind = 1;
    } else if (R.ItemType == 4) {
        TSQL *sql = FReminderDB->PrepareReadSQL(QStringLiteral(
            "select Title,Text,StartTime,EndTime,WriteAccess,idEditor from ToDoEditView where idToDo=:P0"));
        sql->Params()[0].SetAsInt64(R.idTask);
        sql->ExecQuery();
        if (!sql->Eof()) {
            R.DisplayText =
                (sql->Fields(0).AsUTF8String() + QStringLiteral("\r\n") + sql->Fields(1).AsUTF8String())
                    .trimmed();
            R.StartTime = sql->Fields(2).AsDateTime();
            // An end of 101.0 has no time of day and becomes 100.0, the last day itself, while
            // 100.75 stays. An end of 0 means none and must not become -1.
            R.EndTime = sql->Fields(3).AsDateTime();
            // A whole-day end is stored as the midnight after the last day.
            if (R.EndTime != 0 && !remSchedHasTimeOfDay(R.EndTime))
                R.EndTime -= 1;
            R.PeriodText = FormatItemPeriod(R.StartTime, R.EndTime);
            // Done after the period text is made, so that text still shows the start as missing
            // while the due time counts from the end.
            if (R.StartTime == 0)
                R.StartTime = R.EndTime;
            const std::int64_t editor = sql->Fields(5).AsInt64();
            R.ItemReadOnly = readOnly(sql->Fields(4).AsInteger(), editor);
            FForeignEditor = actsForOtherUser(editor);
        }
        sql->Close();
        R.ItemKind = 2;
    } else {
        TSQL *sql = FReminderDB->PrepareReadSQL(
            QStringLiteral("select Subject,idEditor from ContactEditView where idContact=:P0"));
        sql->Params()[0].SetAsInt64(R.idTask);
        sql->ExecQuery();
        // Kept in a variable because the statement is closed before the answer is used.
        const bool found = !sql->Eof();
        if (found) {
            R.DisplayText = sql->Fields(0).AsUTF8String();
            FForeignEditor = actsForOtherUser(sql->Fields(1).AsInt64());
        }
        sql->Close();
        if (found) {
            // A leading "!" marks an anniversary: the next four characters are its number, padded
            // with blanks, and the date follows from position 5. So "!", "  30" and a date give
            // the number 30.
            if (R.MessageText.startsWith(QLatin1Char('!'))) {
                TSQL *f = FReminderDB->ExecReadSQL(
                    QStringLiteral("select Name from ContactFields where idField=%1").arg(R.idField));
                QString name;
                if (!f->Eof()) {
                    name = f->Fields(0).AsUTF8String();
                    // A field below 100 with an empty stored name takes its name from the language
                    // texts: field 7 uses text 257.
                    if (name.isEmpty() && R.idField < 100)
                        name = LangText(R.idField + 250);
                }
                f->Close();
                const int number = R.MessageText.mid(1, 4).trimmed().toInt();
                R.DisplayText += QStringLiteral("  %1 %2 ").arg(name).arg(number) + LangText(224);
                R.PeriodText = R.MessageText.mid(5);
                // A date that cannot be read leaves PeriodText as stored and sets the start to
                // today's midnight, so a due text can still be made.
                R.StartTime = ParseAnniversaryDate(R.PeriodText);
                if (R.StartTime != 0)
                    R.PeriodText = QLocale().toString(qrvl::DateOf(R.StartTime), QLocale::ShortFormat);
                else
                    R.StartTime = std::floor(now());
            }
            R.ItemKind = 4;
        } else {
            R.ItemKind = 0;
        }
    }
    // Comes last, so a message text of this type replaces whatever the branches above composed.
    if (R.MessageType == 2 && !R.MessageText.isEmpty())
        R.DisplayText = R.MessageText;
    return true;
}

// Reads the query to its end and closes it. Show and Focus govern only the call of
// PresentReminder: a reminder that is due is marked, sounded and started even with Show off.
void TReminderScheduler::ReadReminderRows(TSQL &Query, bool Show, bool Focus)
{
    while (!Query.Eof()) {
        auto record = std::make_unique<TReminder>();
        bool dismissed = false;
        if (!readOne(Query, *record, dismissed)) {
            Query.Next();
            continue;
        }
        const bool foreign = FForeignEditor;
        const int status = Query.Fields(8).IsNull() ? 0 : Query.Fields(8).AsInteger();
        const TDateTime userShow = Query.Fields(11).IsNull() ? 0 : Query.Fields(11).AsDateTime();
        // The reference stays valid after the move, since the list takes over the pointer and the
        // record itself stays in place. Inserting at the front puts the row read last at the head.
        TReminder &r = *record;
        FReminderList.insert(FReminderList.begin(), std::move(record));

        // In a shared database the address and the program may be another user's writing: only
        // the user who edited the item last lets its reminder mail the item or start anything.
        if (!r.EmailTo.isEmpty() && !foreign) {
            if (FServices.MailItems)
                FServices.MailItems(QString::number(r.idTask), r.EmailTo);
            // The address is removed from the record and, by writing back the program alone, from
            // the stored column. The next load then finds no tab and does not mail the item again.
            r.EmailTo.clear();
            TWriteTransaction tr(*FReminderDB, 1);
            TSQL *upd = FReminderDB->PrepareWriteSQL(
                1, QStringLiteral("update ReminderEditView set RunProgram=:P0 where idReminder=:P1"));
            upd->Params()[0].SetAsString(r.RunProgram);
            upd->Params()[1].SetAsInt64(r.idReminder);
            upd->ExecQuery();
            tr.Commit();
        }
        if (Show && FServices.PresentReminder)
            FServices.PresentReminder(r, Focus);

        // A reminder acts once, when it is still pending and its time has come. A pending one with
        // a later time is listed but stays silent.
        if (status == 0 && userShow <= now()) {
            setShown(r.idReminder);
            // The size counts the whole list, including the record just added: with 49 others
            // listed, a single new reminder makes 50 and is not heard.
            if (FReminderList.size() < remSchedQuietFrom && FServices.PlaySound) {
                // Type 2 plays the reminder's own file if it exists. Another nonzero type, or a
                // type 2 file that is missing, falls back to the default sound, and type 0 is
                // silent.
                const bool ownFile = r.SoundType == 2 && !r.SoundFile.isEmpty() &&
                                     (FServices.FileExists ? FServices.FileExists(r.SoundFile)
                                                           : QFileInfo::exists(r.SoundFile));
                if (ownFile)
                    FServices.PlaySound(r.SoundFile);
                else if (r.SoundType != 0)
                    FServices.PlaySound(QString::fromLatin1(remSchedDefaultSound));
            }
            if (!r.RunProgram.isEmpty() && !foreign && FServices.OpenLink)
                FServices.OpenLink(r.RunProgram);
        }
        Query.Next();
    }
    Query.Close();
}

TReminderScheduler &ReminderScheduler()
{
    // Built on the first call. The services are made first, as the constructor's argument, so at
    // program end they are destroyed after the scheduler.
    static TReminderScheduler scheduler(ReminderSchedulerServices());
    return scheduler;
}

void RegisterReminderScheduler()
{
    // Only the address of key matters: it identifies these registrations. The callbacks fetch the
    // scheduler when they run, so registering does not build it.
    static const char key = 0;
    TDBEvents::RegisterEvent(dbeAfterOpen, &key, [] { ReminderScheduler().StartReminders(); });
    TDBEvents::RegisterEvent(dbeBeforeClose, &key, [] { ReminderScheduler().StopReminders(); });
    TDBEvents::RegisterEvent(dbeStartThreads, &key, [] { ReminderScheduler().ResumeReminderTimer(); });
    TDBEvents::RegisterEvent(dbeStopThreads, &key, [] { ReminderScheduler().PauseReminderTimer(); });
}

} // namespace RemSched
