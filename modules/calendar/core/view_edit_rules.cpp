/*
 * Pure functions that turn a mouse edit in a planner into decisions, queries and texts; times are
 * day counts whose fraction is the time of day. For a changed item, ViewEditTakesSeriesPath tells
 * whether the series question applies, ViewEditSeriesRowsQuery gives the select for the answer,
 * and ViewEditMovedRow works out where a selected row goes. No state is kept between calls, so the
 * values from before the edit have to be passed in beside the new ones.
 */
#include "modules/calendar/core/view_edit_rules.h"

#include "app/utils/text_utils.h"

#include <QStringList>

#include <cmath>

namespace CalendarView {

// The zero test is needed because a first click within a second of the counter's start would
// otherwise pass as a repeat. Example across the wrap: Last 4294967000 and Now 500 give 796, so
// the click is ignored.
bool ViewEditDblClickIgnored(quint32 Now, quint32 Last)
{
    // Unsigned difference: right across the wrap of the tick counter.
    return Last != 0 && quint32(Now - Last) <= ViewEditDblClickPause;
}

TViewEditDblClick ViewEditDblClickAction(int SelectedCount)
{
    if (SelectedCount == 1)
        return vdcEditItem;
    if (SelectedCount <= 0)
        return vdcNewInSlot;
    return vdcNone;
}

bool ViewEditSameTime(TDateTime A, TDateTime B)
{
    // Days times 86400 are seconds: 0.4 s apart is the same time, 0.5 s or more is a change.
    return std::fabs(A - B) * 86400.0 < 0.5;
}

bool ViewEditTakesSeriesPath(int Repeating, TDateTime OldStart, TDateTime OldEnd, TDateTime NewStart,
                             TDateTime NewEnd)
{
    return Repeating == 1 && (!ViewEditSameTime(OldStart, NewStart) || !ViewEditSameTime(OldEnd, NewEnd));
}

TViewEditSeriesRows ViewEditSeriesRowsQuery(TViewEditSeriesScope Scope, bool IsSeriesHead)
{
    TViewEditSeriesRows rows;
    // For the series head, "following" covers the whole series, so it drops to the branch below,
    // which needs no start.
    if (Scope == vssFollowing && !IsSeriesHead) {
        rows.SQL = QStringLiteral("select idTask,StartTime,EndTime from TaskEditView where idParent=:P0 and "
                                  "StartTime>=:P1 and Repeating<>2");
        rows.FromStart = true;
    } else if (Scope != vssOccurrence) {
        rows.SQL = QStringLiteral("select idTask,StartTime,EndTime from TaskEditView where idParent=:P0 and "
                                  "Repeating<>2");
    }
    // For vssOccurrence neither branch has run: SQL is empty and there are no other rows to
    // select.
    return rows;
}

TViewEditPeriod ViewEditMovedRow(TViewEditPeriod Row, TViewEditPeriod ItemBefore, TViewEditPeriod ItemAfter)
{
    // Both edges move by their own difference: an item taken from 9:00-10:00 to 11:00-12:30 turns
    // a row of 9:00-9:30 into 11:00-12:00.
    return {Row.Start + (ItemAfter.Start - ItemBefore.Start), Row.End + (ItemAfter.End - ItemBefore.End)};
}

TDateTime ViewEditRuleStartDate(TDateTime RuleStart, TDateTime HeadBefore, TDateTime HeadAfter)
{
    // Dates are floored before subtracting: a head going from 100.9 to 101.1 shifts the rule by 1
    // day, one going from 100.1 to 100.9 by none.
    return std::floor(RuleStart) + (std::floor(HeadAfter) - std::floor(HeadBefore));
}

TDateTime ViewEditStoredTime(TDateTime PlanTime)
{
    return std::round(PlanTime * 86400.0) / 86400.0;
}

TViewEditPeriod ViewEditPeriodOnDate(TDateTime Date, TViewEditPeriod Item)
{
    // The time of day in Date is dropped: an item of 10.75 to 11.25 put on 20.3 becomes 20.75 to
    // 21.25.
    const TDateTime start = std::floor(Date) + (Item.Start - std::floor(Item.Start));
    return {start, start + (Item.End - Item.Start)};
}

QString ViewEditSeriesQuestion(const QString &Format, const QString &Title)
{
    return Format.arg(EllipsizeText(Title, 30));
}

QString ViewEditMoreItemsHint(const QList<TViewEditHintItem> &Items, const TViewEditHintFormats &Formats,
                              const QString &Footer)
{
    if (Items.isEmpty())
        return QString();
    const TDateTime minute = 1.0 / 1440;
    QStringList lines;
    for (const TViewEditHintItem &item : Items) {
        // Tested before a line is added, so seven items are listed in full and an eighth brings
        // the dots.
        if (lines.size() == ViewEditHintMaxLines) {
            lines << QStringLiteral("...");
            break;
        }
        QString period;
        if (item.AllDay) {
            // An all-day end is the midnight after the last day, so one minute back lands on that
            // day: 10.0 to 11.0 shows one date, 10.0 to 12.0 shows days 10 and 11.
            const TDateTime last = item.End - minute;
            period = std::floor(item.Start) == std::floor(last)
                         ? Formats.Date(item.Start)
                         : Formats.Date(item.Start) + QStringLiteral("\u2013") + Formats.Date(last);
        } else if (std::floor(item.Start) == std::floor(item.End)) {
            period = Formats.Time(item.Start) + QStringLiteral("\u2013") + Formats.Time(item.End);
        } else {
            // An end at exactly midnight already counts as the next date, so an evening item
            // ending then is shown with dates.
            period = Formats.DateTime(item.Start) + QStringLiteral("\u2013") + Formats.DateTime(item.End);
        }
        lines << period + u' ' + item.Title;
    }
    lines << QString() << Footer;
    return lines.join(QStringLiteral("\r\n"));
}

QString ViewEditSelectionHint(TDateTime Start, TDateTime End, bool DatesOnly,
                              const TViewEditHintFormats &Formats)
{
    const QString dash = QStringLiteral(" \u2013 ");
    if (DatesOnly)
        return Formats.Date(Start) + dash + Formats.Date(End - 1);
    if (std::floor(Start) == std::floor(End))
        return Formats.Time(Start) + dash + Formats.Time(End);
    return Formats.DateTime(Start) + dash + Formats.DateTime(End);
}

} // namespace CalendarView
