#pragma once

// What the commands on a selection of calendar items decide without a window or a database: the
// confirmation a delete needs, the order it deletes in, the series question's remembered answers,
// where a "this and the following" delete ends the series rule, the statements of the priority,
// category and completion commands, how a paste moves events and to-dos to the target date, and
// the link title of an event saved as a note or to-do. QtCore only.

#include "app/core/datetime.h"

#include <QString>
#include <QStringList>

#include <map>
#include <utility>
#include <vector>

namespace CalendarView {

// ---- deleting

enum TDeleteConfirmation {
    // Everything selected may be deleted: no question yet.
    dcNone,
    // Nothing selected may be deleted: warning 840 and the command ends.
    dcAllReadOnly,
    // Some items are read-only: question 245, whose Yes also stands for question 835.
    dcSomeReadOnly,
};
// EditableIDs and AllIDs as comma lists; compared as sets of ids.
TDeleteConfirmation DeleteConfirmationOf(const QString &EditableIDs, const QString &AllIDs);

// An event of the deletion as the order and the question need it.
struct TDeleteEvent
{
    qint64 idItem = 0;
    qint64 idParent = 0;
};
// Series heads first (in their order), then the others in theirs.
std::vector<TDeleteEvent> DeleteProcessingOrder(const std::vector<TDeleteEvent> &Events);
// Occurrences of more than one series: the question offers its apply-to-all box.
bool DeleteSpansSeveralSeries(const std::vector<TDeleteEvent> &Events);

// The series question's answers of one command: per series the mode, plus 100 when the
// apply-to-all box was ticked. A new command starts empty, so the first series is always asked.
class TSeriesDeleteAnswers
{
public:
    enum TStep {
        // Ask the question (preselect from the remembered setting).
        sdAsk,
        // Delete with Mode without asking.
        sdUse,
        // The whole series already went: nothing left to do for this occurrence.
        sdSkip,
    };
    struct TDecision
    {
        TStep Step = sdAsk;
        int Mode = 0;
    };
    // For an occurrence of the series idSeries.
    TDecision DecisionFor(qint64 idSeries) const;
    // The answer of the question for idSeries (0..2, plus 100 with the box); the mode to use.
    int Record(qint64 idSeries, int Answer);
    // Deleting the whole series was done, so later occurrences of it are skipped.
    void MarkDeleted(qint64 idSeries);

private:
    std::map<qint64, int> FAnswers;
    std::map<qint64, bool> FDeleted;
    int FApplyToAll = -1;
};
// "This and the following" on the head is the whole series.
int EffectiveDeleteMode(int Mode, bool IsHead);

// The series rule, as far as ending it early needs it.
struct TSeriesRuleEnd
{
    // 0 by count, 1 by date, 2 never (the stored end kinds).
    int EndType = 2;
    TDateTime EndDate = 0;
};
// Whether a "this and the following" delete at OccurrenceStart must end the rule: a rule that
// ends by date after the occurrence, or one that would go on (no end, or a count of occurrences
// that the deleted rows would leave to be generated again).
bool SeriesRuleNeedsEnd(const TSeriesRuleEnd &Rule, TDateTime OccurrenceStart);
// The rule then ends by date on the day before the occurrence.
TSeriesRuleEnd EndedSeriesRule(TDateTime OccurrenceStart);

// ---- priority, category, completion

// The event statement and the to-do statement (":P0" the id), value written into the text.
std::pair<QString, QString> PriorityStatements(int Priority);
std::pair<QString, QString> CategoryStatements(qint32 idCategory);
// −1 (no completion) ... 100; the negative tags of the no-completion entries become −1.
int ClampCompletion(int Value);
QString EventCompletionStatement(int Completion);

// ---- pasting

// How far a pasted event moves: whole days from Earliest to AtDate when the event is all-day or
// AtDate carries no time of day, else exactly from Earliest to AtDate.
TDateTime PasteShift(TDateTime Earliest, TDateTime AtDate, bool AllDay);

// A pasted to-do's times in the calendar.
struct TPastedToDoTimes
{
    TDateTime Start = 0;
    TDateTime End = 0;
};
// Start and End as copied (0 for none), CalendarStart/End as the calendar shows them; InTable:
// a table view keeps dated to-dos as they are; AllDayOnly cuts both to whole days.
TPastedToDoTimes PastedToDoTimes(TDateTime Start, TDateTime End, TDateTime CalendarStart,
                                 TDateTime CalendarEnd, TDateTime AtDate, bool InTable, bool AllDayOnly);

// ---- saving as note or to-do

// The title of the saved copy: a link to the event. Both values come from stored items (a
// received invitation's subject among them) and are escaped.
QString SavedItemLinkTitle(const QString &URL, const QString &Subject);

} // namespace CalendarView
