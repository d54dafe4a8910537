/*
 * Keeps calendars and writes their changes back in two independent parts: the calendar record, and
 * the user data such as selection and reminders. Each part has its own modified flag and its own
 * view, so Store writes only what changed. Setters of the record announce the change through
 * DoBeforeChange and Touch, while setters of user data just raise FUserDataModified. Loading fills
 * the fields directly and clears both flags at the end. The list loads replace its content, and
 * its Store puts all calendars into one transaction.
 */
#include "items/modules/calendar_list.h"

#include "items/core/id_lists.h"
#include "items/modules/schedule_settings.h"

#include "items/core/item_types.h"
#include "items/core/row_store.h"

#include "app/core/language.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

// One object for the whole process, built on the first call. It is returned by reference, so a
// changed setting is seen by all callers.
TScheduleSettings &ScheduleSettings()
{
    static TScheduleSettings settings;
    return settings;
}

// A calendar without a list goes to the local account. The reminder default passes through the
// setter, so a default that differs from the field's initial value also marks the user data for
// storing.
TCalendar::TCalendar(TCalendarList *List)
    : TQRVLItem(List, itCalendar), FidAccount(List ? List->DefaultidAccount() : LocalCalendarAccount)
{
    SetReminderMinutesBefore(ScheduleSettings().DefaultReminderMinutesBefore);
}

void TCalendar::SetidAccount(qint32 Value)
{
    if (Value == FidAccount)
        return;
    // Called while the old value is still in place; the setters below keep the same order.
    DoBeforeChange();
    FidAccount = Value;
    Touch();
}

// What is shown is derived from the stored text and the type. Store writes FSubject, not this
// result.
QString TCalendar::Name() const
{
    return CalendarDisplayName(FSubject, FType);
}

void TCalendar::SetName(const QString &Value)
{
    // Compared with the stored text, not with the displayed name. On a network read-only calendar
    // the call is silently ignored.
    if (NetworkReadOnly() || Value == FSubject)
        return;
    DoBeforeChange();
    LoadSubject(Value, QString());
    Touch();
}

void TCalendar::SetColor(qint32 Value)
{
    if (NetworkReadOnly() || Value == FColor)
        return;
    DoBeforeChange();
    FColor = Value;
    Touch();
}

void TCalendar::SetReadOnly(bool Value)
{
    if (Value == FReadOnly)
        return;
    DoBeforeChange();
    FReadOnly = Value;
    Touch();
}

void TCalendar::SetCalendarType(TCalendarType Value)
{
    // Only these two types can be set here; any other value is ignored, so this setter cannot
    // return a calendar to another type.
    if ((Value != ctTasks && Value != ctSubscription) || Value == FType)
        return;
    DoBeforeChange();
    FType = Value;
    Touch();
}

// Selection is user data, so it can change even on a network read-only calendar and leaves the
// calendar record untouched.
void TCalendar::SetSelected(bool Value)
{
    if (Value == FSelected)
        return;
    FSelected = Value;
    FUserDataModified = true;
}

// A value of -1 is kept in the database as NULL; see Store and LoadFromSQL.
void TCalendar::SetReminderMinutesBefore(qint32 Value)
{
    if (Value == FReminderMinutesBefore)
        return;
    FReminderMinutesBefore = Value;
    FUserDataModified = true;
}

void TCalendar::SetDisableReminders(bool Value)
{
    if (Value == FDisableReminders)
        return;
    FDisableReminders = Value;
    FUserDataModified = true;
}

void TCalendar::Assign(TQRVLItem &Item, bool FullCopy)
{
    if (NetworkReadOnly() && !FullCopy)
        return;
    // An item of another class contributes only its base part. FidAccount is not copied, so the
    // copy stays in its own account.
    if (auto *source = dynamic_cast<TCalendar *>(&Item)) {
        LoadSubject(source->Name(), QString());
        SetColor(source->FColor);
        SetReadOnly(source->FReadOnly);
        SetSelected(source->FSelected);
        SetReminderMinutesBefore(source->FReminderMinutesBefore);
        SetDisableReminders(source->FDisableReminders);
        // Set directly, since SetCalendarType would refuse types other than its two.
        FType = source->FType;
    }
    TQRVLItem::Assign(Item, FullCopy);
}

// Fields are read by position, so the numbers must follow the column order of ItemLoadFields for
// calendars.
void TCalendar::LoadFromSQL(TIBSQL &Query)
{
    SetidItem(Query.Fields(0).AsInteger());
    FidAccount = Query.Fields(1).AsInteger();
    FLastChanged = Query.Fields(2).AsDateTime();
    LoadSubject(Query.Fields(3).AsUTF8String(), QString());
    FColor = Query.Fields(4).AsInteger();
    // One column carries both the read-only flag and the type, and its decoding depends on the
    // account, so FidAccount must be read before this.
    DecodeCalendarReadOnly(FidAccount, Query.Fields(5).AsInteger(), FReadOnly, FType);
    FIndex = Query.Fields(6).AsInteger();
    // NULL counts as selected: a calendar without a stored choice is shown.
    FSelected = Query.Fields(7).IsNull() || Query.Fields(7).AsInteger() == 1;
    // Masks are 64-bit: users beyond the 32nd have their bits in the upper half.
    LoadBaseFields(0, quint64(Query.Fields(9).AsInt64()), quint64(Query.Fields(10).AsInt64()),
                   Query.Fields(8).AsInteger());
    // NULL becomes -1, while a stored 0 stays 0.
    FReminderMinutesBefore = Query.Fields(11).IsNull() ? -1 : Query.Fields(11).AsInteger();
    FDisableReminders = Query.Fields(12).AsInteger() == 1;
    // A loaded calendar carries no change, not even the position its constructor gave it.
    FModified = false;
    FUserDataModified = false;
    FIsStored = true;
}

void TCalendar::Store(bool InTransaction)
{
    if (!FModified && !FUserDataModified)
        return;
    TDB *db = FList->DB();
    TWriteTransaction tr(*db, 1, InTransaction);
    if (FModified) {
        // Both statements number their parameters alike, with idCalendar last, so one binding
        // function serves the update and the insert. A new column must take the same number in
        // both.
        UpdateElseInsert(
            *db,
            QStringLiteral("update CalendarEditView set idAccount=:P0,LastChanged=:P1,Name=:P2,Color=:P3,"
                           "ReadOnly=:P4,ReadAccess=:P5,WriteAccess=:P6 where idCalendar=:P7"),
            QStringLiteral("insert into CalendarEditView (idAccount,LastChanged,Name,Color,ReadOnly,"
                           "ReadAccess,WriteAccess,idCalendar) values(:P0,:P1,:P2,:P3,:P4,:P5,:P6,:P7)"),
            [&](TSQL &sql) {
                sql.Params()[0].SetAsInteger(FidAccount);
                sql.Params()[1].SetAsDateTime(FLastChanged);
                sql.Params()[2].SetAsUTF8String(FSubject);
                sql.Params()[3].SetAsInteger(FColor);
                sql.Params()[4].SetAsShort(EncodeCalendarReadOnly(FidAccount, FReadOnly, FType));
                sql.Params()[5].SetAsInt64(qint64(FReadAccess));
                sql.Params()[6].SetAsInt64(qint64(FWriteAccess));
                sql.Params()[7].SetAsInteger(idCalendar());
            });
        FModified = false;
        FIsStored = true;
    }
    // After a mere change of selection only this part runs, and LastChanged in the calendar record
    // stays as it is.
    if (FUserDataModified) {
        UpdateElseInsert(
            *db,
            QStringLiteral("update CalendarUserDataView set CalendarIndex=:P0,Selected=:P1,Reminder=:P2,"
                           "DisableReminders=:P3 where idCalendar=:P4"),
            QStringLiteral("insert into CalendarUserDataView (CalendarIndex,Selected,Reminder,"
                           "DisableReminders,idCalendar) values(:P0,:P1,:P2,:P3,:P4)"),
            [&](TSQL &sql) {
                sql.Params()[0].SetAsShort(qint16(FIndex));
                sql.Params()[1].SetAsShort(FSelected ? 1 : 0);
                // The reverse of the load: -1 is written as NULL, 15 as 15.
                if (FReminderMinutesBefore == -1)
                    sql.Params()[2].SetIsNull(true);
                else
                    sql.Params()[2].SetAsInteger(FReminderMinutesBefore);
                sql.Params()[3].SetAsShort(FDisableReminders ? 1 : 0);
                sql.Params()[4].SetAsInteger(idCalendar());
            });
        FUserDataModified = false;
    }
    tr.Commit();
}

TCalendarList::TCalendarList(TDB *DB) : TQRVLItemList(DB, itCalendar), FNewName(LangText(121) + u' ')
{
    FLoadTable = QLatin1String(ItemFullViews[itCalendar]);
    FLoadFields = QLatin1String(ItemLoadFields[itCalendar]);
    FOrderBy = QStringLiteral("CalendarIndex");
}

TCalendar *TCalendarList::AddNew()
{
    QStringList names;
    for (int i = 0; i < Count(); ++i)
        names << Get(i)->Name();
    // Taken before the new calendar joins the list. If the last one has index 4, the new one gets
    // 5; in an empty list it keeps the position from its constructor.
    const int last = Count() - 1;
    auto calendar = std::make_unique<TCalendar>(this);
    calendar->LoadSubject(NextCalendarName(names, FNewName), QString());
    if (last >= 0)
        calendar->SetIndex(Get(last)->Index() + 1);
    return static_cast<TCalendar *>(Add(std::move(calendar)));
}

void TCalendarList::LoadFromSQL(TIBSQL &Query)
{
    Clear();
    while (!Query.Eof()) {
        // Column 9 is the read mask; a calendar with mask 0 is left out unless LoadPrivate is on.
        if (LoadPrivate() || Query.Fields(9).AsInt64() != 0) {
            auto *calendar = static_cast<TCalendar *>(Add(std::make_unique<TCalendar>(this)));
            calendar->LoadFromSQL(Query);
        }
        Query.Next();
    }
    Query.Close();
}

void TCalendarList::Load(const QString &ID)
{
    const QString ids = ValidatedIDList(ID);
    // An empty "in()" would be invalid SQL. Returning here also leaves the present content alone,
    // whereas a query without rows empties the list.
    if (ids.isEmpty())
        return;
    TSQL *sql = DB()->ExecReadSQL(
        QStringLiteral("select %1 from %2 where idCalendar in(%3)").arg(FLoadFields, FLoadTable, ids));
    LoadFromSQL(*sql);
}

void TCalendarList::LoadAccount(qint32 idAccount)
{
    // Remembered even if the account has no calendars, because the TCalendar constructor takes its
    // account from here when AddNew is called later.
    FDefaultidAccount = idAccount;
    TSQL *sql = DB()->PrepareReadSQL(QStringLiteral("select %1 from %2 where idAccount=:P0 order by %3")
                                         .arg(FLoadFields, FLoadTable, FOrderBy));
    sql->Params()[0].SetAsInteger(idAccount);
    sql->ExecQuery();
    LoadFromSQL(*sql);
}

void TCalendarList::Store(bool InTransaction)
{
    if (Count() == 0)
        return;
    TWriteTransaction tr(*DB(), 1, InTransaction);
    for (int i = 0; i < Count(); ++i)
        Get(i)->Store(true);
    tr.Commit();
}
