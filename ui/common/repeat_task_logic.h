#pragma once

// The decisions of the recurrence box without its widgets, and the working copy it edits.
//
// The box edits a copy of the caller's rule so that it can recompute the dates live while the
// user types, and copies the result into the caller's rule only on OK: Cancel then leaves the rule
// and its owner's change stamp as they were.

#include "items/modules/recurrence.h"

#include <QString>

#include <memory>

// OK needs at least one weekday on a weekly rule and an end after the start (a single occurrence
// is no series).
bool RecurrenceOKEnabled(const TRepeatInfo &Rule);

// The number typed in an interval, day or count edit; anything not a whole number in 0 ... 255
// keeps Current, so stray letters never change the rule.
int RuleNumberFromText(const QString &Text, int Current);

// The notice shown on OK for a monthly rule on a day that shorter months do not have: the day
// number, or 0 when no notice is due.
int MonthDayNoticeDay(const TRepeatInfo &Rule);

// A copy of a rule that recomputes like the original (a to-do rule stays a to-do rule) and reads
// the owner's times, but records its changes instead of stamping the owner.
class TRuleWorkingCopy : private TRepeatInfoOwner
{
public:
    explicit TRuleWorkingCopy(const TRepeatInfo &Original);
    ~TRuleWorkingCopy() override;

    TRepeatInfo &Rule() { return *FCopy; }
    const TRepeatInfo &Rule() const { return *FCopy; }
    bool Changed() const { return FChanged; }
    // Copies every rule field into Target and, when the copy was changed, stamps Target's owner.
    void CopyInto(TRepeatInfo &Target) const;

private:
    qint64 RepeatOwnerId() const override;
    TDateTime RepeatOwnerStartTime() const override;
    TDateTime RepeatOwnerEndTime() const override;
    void RepeatOwnerChanged() override { FChanged = true; }

    TRepeatInfoOwner *FOwner;
    std::unique_ptr<TRepeatInfo> FCopy;
    bool FChanged = false;
};
