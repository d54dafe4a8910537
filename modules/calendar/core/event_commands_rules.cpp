/*
 * Rules and SQL texts behind the commands on selected events: delete, priority, category,
 * completion, paste and link. The functions run no statement themselves; they return text with :P0
 * left open for the item's id. For deletes, TSeriesDeleteAnswers carries the only state, the
 * answers given per series and the series already deleted, so that one question can serve several
 * events.
 */
#include "modules/calendar/core/event_commands_rules.h"

#include "modules/calendar/core/calendar_dates.h"

#include <QSet>

#include <algorithm>

namespace CalendarView {

namespace {

// Order, duplicates, spaces, zeros and entries that are not numbers do not count: "7, 5,5,x,0"
// gives the set 5 and 7.
QSet<qint64> evCmdIDSet(const QString &IDs)
{
    QSet<qint64> ids;
    for (const QString &id : IDs.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 value = id.trimmed().toLongLong(&ok);
        if (ok && value != 0)
            ids.insert(value);
    }
    return ids;
}

bool evCmdHasTime(TDateTime D)
{
    return D != WholeDay(D);
}

TDateTime evCmdTimeOfDay(TDateTime D)
{
    return D - WholeDay(D);
}

// The event and the to-do statement that set one column to Value where it differs.
std::pair<QString, QString> evCmdValueStatements(const QString &Column, qint64 Value)
{
    // The value is written into the text as a number and Column as it stands, so callers pass
    // fixed column names.
    const QString set =
        QStringLiteral(" set LastChanged=current_timestamp,%1=%2 where ").arg(Column).arg(Value);
    // Without this condition LastChanged would also move on rows that already hold the value.
    const QString differs = QStringLiteral(" and %1<>%2").arg(Column).arg(Value);
    return {QStringLiteral("update TaskEditView") + set + QStringLiteral("idTask=:P0") + differs,
            QStringLiteral("update ToDoEditView") + set + QStringLiteral("idToDo=:P0") + differs};
}

// The end kinds as the rule stores them.
constexpr int evCmdEndByCount = 0;
constexpr int evCmdEndByDate = 1;

} // namespace

TDeleteConfirmation DeleteConfirmationOf(const QString &EditableIDs, const QString &AllIDs)
{
    const QSet<qint64> editable = evCmdIDSet(EditableIDs);
    // Compared as sets, so two empty lists also need no confirmation.
    if (editable == evCmdIDSet(AllIDs))
        return dcNone;
    return editable.isEmpty() ? dcAllReadOnly : dcSomeReadOnly;
}

std::vector<TDeleteEvent> DeleteProcessingOrder(const std::vector<TDeleteEvent> &Events)
{
    std::vector<TDeleteEvent> result(Events);
    // Puts series heads, whose parent is the item itself, before all other events; the stable
    // variant keeps the given order within both groups.
    std::stable_partition(result.begin(), result.end(), [](const TDeleteEvent &Event) {
        return Event.idParent != 0 && Event.idParent == Event.idItem;
    });
    return result;
}

bool DeleteSpansSeveralSeries(const std::vector<TDeleteEvent> &Events)
{
    QSet<qint64> series;
    // Events with parent 0 belong to no series and are not counted.
    for (const TDeleteEvent &event : Events)
        if (event.idParent != 0)
            series.insert(event.idParent);
    return series.size() > 1;
}

TSeriesDeleteAnswers::TDecision TSeriesDeleteAnswers::DecisionFor(qint64 idSeries) const
{
    // A deleted series comes first, so its remaining events are skipped whatever was answered. An
    // answer for the series itself then wins over the one given for all.
    if (FDeleted.count(idSeries))
        return {sdSkip, 2};
    if (const auto found = FAnswers.find(idSeries); found != FAnswers.end())
        return {sdUse, found->second % 100};
    if (FApplyToAll >= 0)
        return {sdUse, FApplyToAll};
    return {sdAsk, 0};
}

int TSeriesDeleteAnswers::Record(qint64 idSeries, int Answer)
{
    // The last two digits are the mode, and 100 on top means for all series: 101 records mode 1
    // for this series and for every later one without its own answer.
    const int mode = std::clamp(Answer % 100, 0, 2);
    FAnswers[idSeries] = Answer;
    if (Answer >= 100)
        FApplyToAll = mode;
    return mode;
}

void TSeriesDeleteAnswers::MarkDeleted(qint64 idSeries)
{
    FDeleted[idSeries] = true;
}

int EffectiveDeleteMode(int Mode, bool IsHead)
{
    return Mode == 1 && IsHead ? 2 : Mode;
}

bool SeriesRuleNeedsEnd(const TSeriesRuleEnd &Rule, TDateTime OccurrenceStart)
{
    // A rule ending before the occurrence's day needs no change. The rule from EndedSeriesRule
    // meets this for the same occurrence, so it is not ended twice.
    if (Rule.EndType == evCmdEndByDate)
        return Rule.EndDate >= WholeDay(OccurrenceStart);
    // A count or no end at all would make the deleted dates again the next time the rule is
    // stored.
    return true;
}

TSeriesRuleEnd EndedSeriesRule(TDateTime OccurrenceStart)
{
    // The end date counts as part of the series, so it is set to the day before the occurrence.
    return {evCmdEndByDate, WholeDay(OccurrenceStart) - 1};
}

std::pair<QString, QString> PriorityStatements(int Priority)
{
    return evCmdValueStatements(QStringLiteral("Priority"), Priority);
}

std::pair<QString, QString> CategoryStatements(qint32 idCategory)
{
    return evCmdValueStatements(QStringLiteral("Category"), idCategory);
}

int ClampCompletion(int Value)
{
    return std::clamp(Value, -1, 100);
}

QString EventCompletionStatement(int Completion)
{
    const int value = ClampCompletion(Completion);
    // Only full completion stamps Completed as well. The condition on the old value keeps an
    // already finished event's time of completion.
    if (value == 100)
        return QStringLiteral("update TaskEditView set LastChanged=current_timestamp,Completion=100,"
                              "Completed=current_timestamp where idTask=:P0 and Completion<>100");
    return QStringLiteral("update TaskEditView set LastChanged=current_timestamp,Completion=%1 where "
                          "idTask=:P0 and Completion<>%1")
        .arg(value);
}

TDateTime PasteShift(TDateTime Earliest, TDateTime AtDate, bool AllDay)
{
    // Whole days are moved when the target has no time, so events keep their times of day. With
    // the earliest on Monday 9:00, pasting at Thursday shifts by 3 days, at Thursday 14:00 by 3
    // days and 5 hours.
    if (AllDay || !evCmdHasTime(AtDate))
        return WholeDay(AtDate) - WholeDay(Earliest);
    return AtDate - Earliest;
}

TPastedToDoTimes PastedToDoTimes(TDateTime Start, TDateTime End, TDateTime CalendarStart,
                                 TDateTime CalendarEnd, TDateTime AtDate, bool InTable, bool AllDayOnly)
{
    TPastedToDoTimes times{Start, End};
    const bool hasStart = Start != 0;
    const bool hasEnd = End != 0;
    // In the table a to-do with at least one date keeps its dates; one without dates gets a start
    // there.
    if ((!hasStart && !hasEnd) || !InTable) {
        const TDateTime length = CalendarEnd - CalendarStart;
        // A to-do with only an end is skipped here, so it stays without a start and its end is
        // placed on the target date below.
        if (hasStart || !hasEnd)
            times.Start = evCmdHasTime(AtDate) ? AtDate : WholeDay(AtDate) + evCmdTimeOfDay(Start);
        if (hasEnd) {
            // The length comes from the calendar times, not from the to-do's own start and end.
            if (hasStart)
                times.End = times.Start + length;
            else
                times.End = evCmdHasTime(AtDate) ? AtDate : WholeDay(AtDate) + evCmdTimeOfDay(End);
        }
    }
    if (AllDayOnly) {
        // Zero means no date and is left as it is.
        if (times.Start != 0)
            times.Start = WholeDay(times.Start);
        if (times.End != 0)
            times.End = WholeDay(times.End);
    }
    return times;
}

QString SavedItemLinkTitle(const QString &URL, const QString &Subject)
{
    // Both parts are escaped: a quote in the URL cannot end the attribute, and markup in the
    // subject shows as text.
    return QStringLiteral("<a href=\"") + URL.toHtmlEscaped() + QStringLiteral("\">") +
           Subject.toHtmlEscaped() + QStringLiteral("</a>");
}

} // namespace CalendarView
