#pragma once

// TTaskRepeatInfo: the rule of an event series together with its rows. The head carries the rule
// row and is its own parent; every rule date after the first is an occurrence row under the head,
// generated (Repeating 1) or changed on its own (Repeating 2). Storing a series replaces the
// generated rows and keeps the changed ones, all in one write transaction, so a failure never
// leaves half a series.

#include "items/modules/recurrence.h"

#include <QString>

#include <memory>
#include <vector>

class TDB;
class TTask;
class TTaskList;

class TTaskRepeatInfo : public TRepeatInfo
{
public:
    // Owner: the head event.
    explicit TTaskRepeatInfo(TTask *Owner);
    ~TTaskRepeatInfo() override;

    // One date of the series that differs from the rule: a changed occurrence (Task) or a deleted
    // one (no Task). Key is the rule date as "yyyymmdd".
    struct TException
    {
        QString Key;
        TTask *Task = nullptr;
    };
    const std::vector<TException> &Exceptions() const { return FExceptions; }

    // The head becomes the first occurrence (Repeating 1, its own parent), the generated rows are
    // made again from the rule and changed ones stay; the head row is written with them.
    void Store(TDB &DB, bool InTransaction) override;
    // Rule row and generated rows go; the head and the changed occurrences stay.
    void Delete(TDB &DB, bool InTransaction) override;
    // An occurrence for Date built from the head, for the caller to change; its exception index.
    int AddChangingException(TDateTime Date);
    // Date's occurrence deleted: StoreFromExceptions writes no row for it.
    void AddDeletedException(TDateTime Date);
    // Reads the series and finds its changed and deleted dates (added to Exceptions).
    void LoadToExceptions();
    // Writes the series anew from the rule and Exceptions: every occurrence row is replaced.
    void StoreFromExceptions(bool InTransaction);

private:
    TTaskList &tasks();
    TTask *buildOccurrence(TTaskList &List, TDateTime Date);
    // The common start of both stores: head marks, generated rows deleted, rule row written.
    void beginSeries(TDB &DB, bool KeepChanged);

    TTask *FOwner;
    std::vector<TException> FExceptions;
    std::unique_ptr<TTaskList> FTasks;
};
