/*
 * Turns the head of an event series and its rule into occurrence rows. Both stores begin with
 * beginSeries, which marks the head, deletes old occurrence rows and writes the rule; the
 * occurrences are then built from the head, one for each later rule date. Dates edited on their
 * own go through FExceptions, filled by LoadToExceptions and the two Add methods and written by
 * StoreFromExceptions. The events these entries point to belong to the list behind tasks().
 */
#include "items/modules/event_series.h"

#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/recurrence_series.h"

#include "db/db_connection.h"

TTaskRepeatInfo::TTaskRepeatInfo(TTask *Owner) : TRepeatInfo(Owner), FOwner(Owner)
{
}

TTaskRepeatInfo::~TTaskRepeatInfo() = default;

// Made on first use with the database of the head's list, so the head must be in a list by then.
TTaskList &TTaskRepeatInfo::tasks()
{
    if (!FTasks)
        FTasks = std::make_unique<TTaskList>(FOwner->List()->DB(), false);
    return *FTasks;
}

TTask *TTaskRepeatInfo::buildOccurrence(TTaskList &List, TDateTime Date)
{
    TTask *task = List.AddNew();
    // The copy comes first: the times, parent and mark set below would otherwise be overwritten
    // with the head's.
    task->Assign(*FOwner, false);
    const TOccurrencePeriod period = OccurrencePeriod(Date, FOwner->StartTime(), FOwner->EndTime());
    task->FStartTime = period.StartTime;
    task->FEndTime = period.EndTime;
    // Every reminder keeps its lead time before the occurrence, under an id of its own.
    task->Reminders().ChangeTime(period.StartTime - FOwner->StartTime());
    task->FidParent = FOwner->idItem();
    task->FRepeating = 1;
    task->SetModified(true);
    // A new id has no row: storing inserts without asking the database first (a series without
    // end writes 4,000 of them).
    task->FRowDeleted = true;
    return task;
}

// Runs inside a write transaction that the caller has opened. The head survives both deletions
// because it is its own parent, which idTask<>idParent leaves out.
void TTaskRepeatInfo::beginSeries(TDB &DB, bool KeepChanged)
{
    FOwner->FRepeating = 1;
    SetStartDate(FOwner->StartTime());
    DB.ExecWriteSQL(
        1,
        KeepChanged ? QStringLiteral("delete from TaskEditView where idParent=:P0 and idTask<>idParent and "
                                     "Repeating<>2")
                    : QStringLiteral("delete from TaskEditView where idParent=:P0 and idTask<>idParent"),
        FOwner->idItem(), true);
    if (FOwner->FidParent != FOwner->idItem()) {
        FOwner->FidParent = FOwner->idItem();
        FOwner->SetModified(true);
    }
    FOwner->SetModified(true);
    FOwner->Store(true);
    StoreInfo(DB);
}

void TTaskRepeatInfo::Store(TDB &DB, bool InTransaction)
{
    if (!InTransaction)
        DB.StartTransaction(1);
    try {
        beginSeries(DB, true);
        TTaskList occurrences(&DB, false);
        // Date 0 is the head itself, so a rule with five dates gives four rows here.
        for (int i = 1; i < DateCount(); ++i)
            buildOccurrence(occurrences, Dates(i));
        occurrences.Store(true);
    } catch (...) {
        if (!InTransaction)
            DB.RollbackTransaction(1);
        // With InTransaction the rollback is left to the caller, who learns of the failure from
        // this exception.
        throw;
    }
    if (!InTransaction)
        DB.CommitTransaction(1);
}

void TTaskRepeatInfo::Delete(TDB &DB, bool InTransaction)
{
    // Works from the head or from an occurrence; an event without a parent stands for its own
    // series.
    const qint64 series = FOwner->idParent() != 0 ? FOwner->idParent() : FOwner->idItem();
    TWriteTransaction transaction(DB, 1, InTransaction);
    DB.ExecWriteSQL(1, QStringLiteral("delete from RepeatInfo where idTask=:P0"), series, true);
    DB.ExecWriteSQL(
        1,
        QStringLiteral("delete from TaskEditView where idParent=:P0 and idTask<>idParent and Repeating<>2"),
        series, true);
    transaction.Commit();
    // Comes after the deletions, so an exception in them leaves the rule in memory as it was.
    LoadNoRow();
}

int TTaskRepeatInfo::AddChangingException(TDateTime Date)
{
    FExceptions.push_back({RepeatDateKey(Date), buildOccurrence(tasks(), Date)});
    return int(FExceptions.size()) - 1;
}

void TTaskRepeatInfo::AddDeletedException(TDateTime Date)
{
    FExceptions.push_back({RepeatDateKey(Date), nullptr});
}

void TTaskRepeatInfo::LoadToExceptions()
{
    TTaskList &list = tasks();
    // The list may already hold events of earlier exceptions. Row numbers count from here: with
    // two events present, row 3 is list item 5.
    const int first = list.Count();
    list.LoadSerie(FOwner->idParent() != 0 ? FOwner->idParent() : FOwner->idItem());
    // A start date of 0 means the rule has not been read; the rows can only be matched against a
    // loaded one.
    if (StartDate() == 0)
        Load(*FOwner->List()->DB());
    std::vector<TSeriesRow> rows;
    for (int i = first; i < list.Count(); ++i)
        rows.push_back({list.Get(i)->StartTime(), list.Get(i)->Repeating()});
    for (const TSeriesException &e : MatchSeriesExceptions(*this, rows))
        FExceptions.push_back({e.Key, e.Row < 0 ? nullptr : list.Get(first + e.Row)});
}

// Deletes changed occurrences too, so for a stored series LoadToExceptions must have run before,
// or its changed and deleted dates come back as plain occurrences.
void TTaskRepeatInfo::StoreFromExceptions(bool InTransaction)
{
    TDB &db = *FOwner->List()->DB();
    if (!InTransaction)
        db.StartTransaction(1);
    try {
        beginSeries(db, false);
        for (int i = 1; i < DateCount(); ++i) {
            const QString key = RepeatDateKey(Dates(i));
            // Of two entries for one date the first counts. An entry without a task matches
            // neither branch below: with dates 1, 8 and 15 and the 8th deleted, only the 15th gets
            // a row.
            const auto it = std::find_if(FExceptions.begin(), FExceptions.end(),
                                         [&](const TException &e) { return e.Key == key; });
            if (it == FExceptions.end()) {
                buildOccurrence(tasks(), Dates(i))->Store(true);
            } else if (it->Task) {
                // Its old row went with the others: written anew.
                it->Task->FRowDeleted = true;
                it->Task->SetModified(true);
                it->Task->Store(true);
            }
        }
    } catch (...) {
        if (!InTransaction)
            db.RollbackTransaction(1);
        throw;
    }
    if (!InTransaction)
        db.CommitTransaction(1);
}
