/*
 * Decides whether OK is allowed, which typed numbers count and when a day notice is due, and keeps
 * an editable copy of a rule. The copy has the working object as its owner, so questions about id
 * and times pass on to the real owner, while reports of a change stop at a flag. CopyInto uses
 * that flag to decide whether the target's owner is told.
 */
#include "ui/common/repeat_task_logic.h"

namespace {
// The last day every month has.
constexpr int ShortestMonthDays = 28;
constexpr int MaxRuleNumber = 255;
} // namespace

bool RecurrenceOKEnabled(const TRepeatInfo &Rule)
{
    if (Rule.RepeatType() == rtWeekly && Rule.WeekMask() == 0)
        return false;
    return Rule.EndDate() > Rule.StartDate();
}

int RuleNumberFromText(const QString &Text, int Current)
{
    bool ok = false;
    const int value = Text.trimmed().toInt(&ok);
    // "12" gives 12; "300", "-1" and an empty edit keep Current.
    return ok && value >= 0 && value <= MaxRuleNumber ? value : Current;
}

int MonthDayNoticeDay(const TRepeatInfo &Rule)
{
    return Rule.RepeatType() == rtMonthly1 && Rule.Day() > ShortestMonthDays ? Rule.Day() : 0;
}

TRuleWorkingCopy::TRuleWorkingCopy(const TRepeatInfo &Original) : FOwner(Original.Parent())
{
    TRepeatInfoOwner *self = this;
    if (dynamic_cast<const TToDoRepeatInfo *>(&Original))
        FCopy = std::make_unique<TToDoRepeatInfo>(self);
    else
        FCopy = std::make_unique<TRepeatInfo>(self);
    FCopy->Assign(Original);
}

TRuleWorkingCopy::~TRuleWorkingCopy() = default;

void TRuleWorkingCopy::CopyInto(TRepeatInfo &Target) const
{
    // The regenerate interval is a plain field that stamps nothing while edited; a changed one is
    // still a change of the item.
    const bool changed = FChanged || Target.Regenerate() != FCopy->Regenerate();
    // The intervals are compared before this, as afterwards they would be equal.
    Target.Assign(*FCopy);
    if (changed && Target.Parent())
        Target.Parent()->RepeatOwnerChanged();
}

qint64 TRuleWorkingCopy::RepeatOwnerId() const
{
    return FOwner ? FOwner->RepeatOwnerId() : 0;
}

TDateTime TRuleWorkingCopy::RepeatOwnerStartTime() const
{
    return FOwner ? FOwner->RepeatOwnerStartTime() : 0;
}

TDateTime TRuleWorkingCopy::RepeatOwnerEndTime() const
{
    return FOwner ? FOwner->RepeatOwnerEndTime() : 0;
}
