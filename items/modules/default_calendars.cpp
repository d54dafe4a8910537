/*
 * Looks up rows that other code relies on, creates those that are missing, and builds short lists
 * and texts from the tables. Both built-in calendars go through ensureBuiltInCalendar and differ
 * only in type and index expression; the default calendar and the account go through their list
 * classes. The routines that walk a read statement close it on the way out, also when reading
 * throws.
 */
#include "items/modules/default_calendars.h"

#include "items/modules/calendar_list.h"
#include "items/core/id_lists.h"

#include "items/core/accounts.h"
#include "items/core/database_params.h"

#include "app/utils/date_texts.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <cmath>

namespace {

// The lookup and the insert in one write transaction: a second call, also one inside the same
// transaction, finds the calendar the first one made.
qint32 ensureBuiltInCalendar(TDB &DB, TCalendarType Type, const QString &IndexSQL, bool InTransaction)
{
    TWriteTransaction transaction(DB, 1, InTransaction);
    TSQL *find = DB.PrepareWriteSQL(1, BuiltInCalendarSQL(Type));
    find->ExecQuery();
    qint32 id = find->Eof() ? 0 : find->Fields(0).AsInteger();
    find->Close();
    if (id <= 0) {
        // The id is drawn before the first insert because two rows need it: the calendar itself
        // and its CalendarUserDataView row with index and selection.
        id = qint32(NewItemID(itCalendar));
        TSQL *calendar = DB.PrepareWriteSQL(
            1, QStringLiteral("insert into CalendarEditView (idAccount,LastChanged,Color,ReadOnly,ReadAccess,"
                              "WriteAccess,idCalendar) values(1,'1.1.1',:P0,:P1,-1,-1,:P2)"));
        calendar->Params()[0].SetAsInteger(CalendarNoColor);
        calendar->Params()[1].SetAsShort(EncodeCalendarReadOnly(LocalCalendarAccount, false, Type));
        calendar->Params()[2].SetAsInteger(id);
        calendar->ExecQuery();
        // IndexSQL becomes part of the statement text, as a subselect cannot be bound as a
        // parameter. It must therefore be a constant of the code, as it is in both callers.
        DB.ExecWriteSQL(1,
                        QStringLiteral("insert into CalendarUserDataView (CalendarIndex,Selected,idCalendar) "
                                       "values(") +
                            IndexSQL + QStringLiteral(",1,:P0)"),
                        id, true);
    }
    transaction.Commit();
    return id;
}

bool hasTimeOfDay(TDateTime Value)
{
    return Value != std::floor(Value);
}

} // namespace

// The first match in list order wins. A new calendar is given idAccount only when that is not 0;
// otherwise it keeps the account it got from AddNew.
qint32 EnsureDefaultCalendar(TDB &DB, qint32 idAccount, bool InTransaction)
{
    TCalendarList list(&DB);
    if (idAccount != 0)
        list.LoadAccount(idAccount);
    else
        list.LoadAll();
    // On a shared database a calendar another user keeps to himself takes no new events of ours:
    // the server would refuse them.
    for (int i = 0; i < list.Count(); ++i)
        if (!list.Get(i)->IsReadOnly() && !list.Get(i)->NetworkReadOnly() &&
            list.Get(i)->CalendarType() == ctTasks)
            return list.Get(i)->idCalendar();
    TCalendar *calendar = list.AddNew();
    if (idAccount != 0)
        calendar->SetidAccount(idAccount);
    list.Store(InTransaction);
    return calendar->idCalendar();
}

// One more than the highest index puts it last, so 4 gives 5. With no rows max is null, and so is
// null + 1, which coalesce turns into 0.
qint32 EnsureBirthdaysCalendar(TDB &DB, bool InTransaction)
{
    // After every calendar of the user; the first one of an empty database.
    return ensureBuiltInCalendar(
        DB, ctBirthdays,
        QStringLiteral("(select coalesce(max(CalendarIndex)+1,0) from CalendarUserDataView)"), InTransaction);
}

qint32 EnsureToDosCalendar(TDB &DB, bool InTransaction)
{
    return ensureBuiltInCalendar(DB, ctToDos, QStringLiteral("99"), InTransaction);
}

// An existing account keeps its name, whatever Name says. A result of -1 is taken as no such row.
qint32 EnsureAccount(TDB &DB, qint32 idAccount, const QString &Name)
{
    if (DB.ReadFieldAsInteger(QStringLiteral("select idAccount from Accounts where idAccount=:P0"),
                              idAccount) == -1) {
        TAccountList list(&DB, itTask);
        TAccount *account = list.AddNew();
        account->SetidAccount(idAccount);
        account->SetName(Name);
        list.Store(false);
    }
    return idAccount;
}

QString AccountName(TDB &DB, qint32 ID, TItemType ItemType)
{
    TAccountList list(&DB, ItemType);
    list.Load();
    const TAccount *account = list.FindAccount(ID);
    return account ? account->Name() : QString();
}

void LoadLocationHistory(TDB &DB, QStringList &Strings)
{
    constexpr int MaxLocations = 20;
    Strings.clear();
    TSQL *sql = DB.ExecReadSQL(QStringLiteral(
        "select Location,LastChanged,Status from (select Location,LastChanged,Status from TaskEditView union "
        "all "
        "select Location,LastChanged,Status from ToDoEditView) where Status=0 and Location<>'' order by "
        "LastChanged desc"));
    try {
        // The limit counts distinct names, not rows, so the query cannot apply it. The newest
        // spelling stays: after "Room 1", an older "room 1" is skipped.
        while (!sql->Eof() && Strings.size() < MaxLocations) {
            const QString location = sql->Fields(0).AsUTF8String();
            if (!Strings.contains(location, Qt::CaseInsensitive))
                Strings << location;
            sql->Next();
        }
    } catch (...) {
        sql->Close();
        throw;
    }
    sql->Close();
}

void SaveLocationList(TDB &DB, const QStringList &Strings)
{
    WriteDatabaseParam(DB, QStringLiteral("Locations"), Strings.join(QStringLiteral("\r\n")));
}

QString SeriesMemberIDs(TDB &DB, const QString &IDs, bool IncludeChanged)
{
    // The ids go into the SQL text, so they have to pass the check first. An empty list returns
    // early, because in() is not valid SQL.
    const QString heads = ValidatedIDList(IDs);
    if (heads.isEmpty())
        return QString();
    QString text = QStringLiteral("select idTask from TaskEditView where idParent in(%1)").arg(heads);
    // Repeating goes from 1 to 2 when an occurrence is edited (TTask::OccurrenceChanged), so this
    // condition leaves the edited ones out.
    if (!IncludeChanged)
        text += QStringLiteral(" and Repeating=1");
    TSQL *sql = DB.ExecReadSQL(text);
    QStringList ids;
    try {
        while (!sql->Eof()) {
            ids << QString::number(sql->Fields(0).AsInt64());
            sql->Next();
        }
    } catch (...) {
        sql->Close();
        throw;
    }
    sql->Close();
    return ids.join(u',');
}

// Zero means a missing time. Midnight on the 10th to midnight on the 11th gives the 10th alone;
// 9:00 to 10:30 gives the date and then the period in the short time format.
QString FormatItemPeriod(TDateTime StartTime, TDateTime EndTime)
{
    if (StartTime != 0 && EndTime != 0) {
        const QString date = FormatDateTimePicture(ProgramShortDateFormat(), StartTime);
        if (!hasTimeOfDay(StartTime) && !hasTimeOfDay(EndTime))
            return date;
        return date + u' ' + FormatPeriod(StartTime, EndTime, ProgramShortTimeFormat());
    }
    return FormatPeriod(StartTime, EndTime, ProgramShortDateFormat() + u' ' + ProgramShortTimeFormat());
}
