#pragma once

// The calendar table's relative period ("the next 30 days") as a loaded range, the captions of
// its bar, and the search's found label and filter indicator. QtCore only; texts come from the
// language tables, so UI thread.

#include "app/core/datetime.h"

#include <QString>

namespace CalendarView {

struct TRelativePeriod
{
    int Direction = 1; // 0 past, 1 future
    int Amount = 30;
    int Units = 0; // 0 days, 1 months, 2 years
};

struct TLoadedRange
{
    TDateTime From = 0;
    TDateTime To = 0;
    bool operator==(const TLoadedRange &) const = default;
};
// The range [From, To) from today's date: the past moves From back, the future moves To on; a
// date that cannot be formed clamps to 1.0 or the last calendar date.
TLoadedRange RelativePeriodRange(const TRelativePeriod &Period, TDateTime Today);
// The amount box's text as an amount: 0 for no number or a negative one.
int RelativePeriodAmount(const QString &Text);

struct TDurationBarTexts
{
    QString Lead;          // the bar's sentence with the direction's place
    QString DirectionLink; // shown over that place
    bool DirectionLinkShown = false;
    QString LeadBeforeLink; // the part of Lead before the link, for its position
    QString Amount;
    QString UnitLink;
    bool operator==(const TDurationBarTexts &) const = default;
};
TDurationBarTexts DurationBarTexts(const TRelativePeriod &Period);

struct TFoundLabel
{
    bool Visible = false;
    bool NothingFound = false; // red when nothing was found, else green
    QString Text;
    bool operator==(const TFoundLabel &) const = default;
};
// Shown while there is a search text, but not while a rebuild runs without items yet.
TFoundLabel FoundLabel(const QString &SearchText, bool Loading, int ShownCount);

struct TFilterIndicator
{
    int ImageIndex = 11;
    QString Caption; // empty: the entry keeps its own caption
    bool operator==(const TFilterIndicator &) const = default;
};
TFilterIndicator FilterIndicator(bool CategoryFilter, bool TagFilter, bool ColumnFilters, bool HideCompleted);

} // namespace CalendarView
