#pragma once

// The calendar window's filter test over the values of one event: private and completed items,
// the category and tag filters, the search, the column filter lines of the table and the
// calendars list's ticks, with the kept selection of a rebuild. QtCore only.

#include "app/core/datetime.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <vector>

namespace CalendarView {

// The tag filter's entry for events without tags.
inline constexpr QLatin1String UntaggedTagKey("_$_untagged_$_");
// The tags column of the table; its lines are tested by the shared tag rule, not line by line.
inline constexpr qint32 FilterTagsField = 218;

// The column filter lines read once for a rebuild: per field the values that fail (without the
// include line) or the only ones that pass, letter case folded (with it).
struct TColumnFilterPlan
{
    struct Field
    {
        qint32 ID = 0;
        bool Include = false;
        QSet<QString> Values;
        // Without the include line: bit (length % 64) of each listed value. A text whose bit is
        // clear equals none of them, which is known without reading its characters.
        quint64 Lengths = 0;
        // Without the include line: CalendarColumnTextHash of each listed value.
        std::vector<quint32> Hashes;
    };
    QList<Field> Fields;  // in the order their first line comes
    bool HasTags = false; // lines of the tags field exist
    QStringList Lines;
};
TColumnFilterPlan CalendarColumnFilterPlan(const QStringList &Lines);
// Whether a field's value text passes that field's lines.
bool CalendarColumnValuePasses(const TColumnFilterPlan::Field &Field, const QString &Text);
// A text's hash for CalendarColumnHashPasses.
inline quint32 CalendarColumnTextHash(const QString &Text)
{
    return quint32(qHash(Text));
}
// True when a text with this hash passes the field's lines: none of its dropped values has it.
// False says nothing; the text decides then.
inline bool CalendarColumnHashPasses(const TColumnFilterPlan::Field &Field, quint32 Hash)
{
    return !Field.Include && std::find(Field.Hashes.begin(), Field.Hashes.end(), Hash) == Field.Hashes.end();
}
// True when any text of this length passes the field's lines: none of its dropped values is as
// long. False says nothing; the text decides then.
inline bool CalendarColumnLengthPasses(const TColumnFilterPlan::Field &Field, qsizetype Length)
{
    return !Field.Include && !(Field.Lengths & (quint64(1) << (Length % 64)));
}

// The verdicts of one field whose value text follows from a whole number alone (a day, a
// priority, a status): each number's text is made and looked up once, then the number decides.
// Valid while the plan and the texts stay.
class TColumnKeyVerdicts
{
public:
    // Text() makes the value text of Key; it is called only for a key not seen before.
    template <class MakeText> bool Passes(const TColumnFilterPlan::Field &Field, qint64 Key, MakeText &&Text)
    {
        const quint64 at = quint64(Key) - quint64(FBase);
        if (at < FNear.size() && FNear[at] != 0)
            return FNear[at] == 1;
        if (const bool *known = Known(Key))
            return *known;
        return remember(Key, CalendarColumnValuePasses(Field, Text()));
    }
    // The verdict of Key when it was made, else null.
    const bool *Known(qint64 Key) const;
    void Clear();

private:
    bool remember(qint64 Key, bool Pass);
    // Keys near the first one (the days of decades, small enumerations) in one array: 0 unknown,
    // 1 passes, 2 fails; keys far from it in a hash.
    qint64 FBase = 0;
    std::vector<quint8> FNear;
    QHash<qint64, bool> FFar;
};
bool CalendarColumnPlanPasses(const TColumnFilterPlan &Plan, qint32 ExceptField,
                              const std::function<QString(qint32 Field)> &ValueText, const QString &Tags);

struct TCalendarFilterState
{
    QStringList ShownCategories; // category ids as decimal text; "0" no category; empty: all
    QStringList TagFilter;       // tags shown (letter case ignored); empty: all
    bool HideCompleted = false;
    bool HidePrivate = false;
    bool HideCompletedToDos = false; // completed to-dos are deleted at once, so never shown
    bool ColumnFiltersOn = false;    // the table's filter row is on
    QStringList ColumnFilters;       // "<field id>=<value>" lines
    // The lines read beforehand (the rebuild's); null: read from ColumnFilters at each test.
    const TColumnFilterPlan *ColumnPlan = nullptr;
};

struct TCalendarFilterEvent
{
    bool Private = false;
    qint32 CategoryID = 0;
    int Completion = -1;
    bool ToDo = false;
    bool HasCalendar = true;
    bool CalendarSelected = true;
    bool KeptSelected = false; // its id is among the ids the rebuild selects again
    QString Tags;              // the stored comma text
};

// The filter test with the search and the column filter test as plain callables (no allocation
// per event): SearchMatches() is asked only when HasSearch, ColumnsPass() only while the filter
// row is on.
template <class Search, class Columns>
bool CalendarEventPasses(const TCalendarFilterState &State, const TCalendarFilterEvent &Event,
                         bool KeepSelected, bool HasSearch, Search &&SearchMatches, Columns &&ColumnsPass);

// SearchMatches is called only when there is a search (null: none); ValueText gives the value
// text of a field and is called only for column filter lines. ExceptField's lines are left out
// (the pop-up that collects that field's values); 0 none.
bool CalendarEventPassesFilters(const TCalendarFilterState &State, const TCalendarFilterEvent &Event,
                                bool KeepSelected, qint32 ExceptField,
                                const std::function<bool()> &SearchMatches,
                                const std::function<QString(qint32 Field)> &ValueText);

// The column filter lines alone (the tags field by the shared tag rule unless it is ExceptField).
bool CalendarColumnFiltersPass(const QStringList &Lines, qint32 ExceptField,
                               const std::function<QString(qint32 Field)> &ValueText, const QString &Tags);

// The tag filter alone: the untagged entry for events without tags, else any of the event's tags.
bool CalendarTagFilterPasses(const QStringList &TagFilter, const QString &Tags);

// The event's tags from the stored comma text: commas and blanks separate, double quotes group.
QStringList CalendarTagList(const QString &Tags);

// The day an end value text shows: for an all-day event, and for a to-do whose end has no time
// part, the stored end is the midnight after the last day. 0 stays 0.
TDateTime CalendarFilterEndDay(TDateTime End, bool AllDay, bool ToDo);

// A tag entry of the filter menus clicked; Checked is its state before the click, OtherChecked
// the keys of the other checked entries, TagCount the number of tags the program knows.
void CalendarTagFilterClick(QStringList &TagFilter, const QString &Key, bool Checked,
                            const QStringList &OtherChecked, int TagCount);

// The filter menus' clear entry: something is filtered that clearing undoes.
bool CalendarFiltersClearable(const TCalendarFilterState &State);

// A set of whole numbers, quick for keys near the first one (as TColumnKeyVerdicts).
class TColumnKeySet
{
public:
    // True when Key was not in the set yet.
    bool Insert(qint64 Key);

private:
    qint64 FBase = 0;
    std::vector<bool> FNear;
    QSet<qint64> FFar;
};

// Whether the category filter (decimal ids, "0" no category) shows CategoryID.
bool CalendarCategoryShown(const QStringList &ShownCategories, qint32 CategoryID);

template <class Search, class Columns>
bool CalendarEventPasses(const TCalendarFilterState &State, const TCalendarFilterEvent &Event,
                         bool KeepSelected, bool HasSearch, Search &&SearchMatches, Columns &&ColumnsPass)
{
    // A hidden private event stays hidden even when the rebuild keeps the selection: showing it
    // again because it was selected would defeat hiding.
    if (State.HidePrivate && Event.Private)
        return false;
    const bool passed = [&] {
        if (!State.ShownCategories.isEmpty() &&
            !CalendarCategoryShown(State.ShownCategories, Event.CategoryID))
            return false;
        if (State.HideCompleted && Event.Completion == 100)
            return false;
        if (State.HideCompletedToDos && Event.ToDo && Event.Completion == 100)
            return false;
        if (HasSearch && !SearchMatches())
            return false;
        if (State.ColumnFiltersOn && !ColumnsPass())
            return false;
        return Event.HasCalendar && Event.CalendarSelected;
    }();
    if (!passed && !(KeepSelected && Event.KeptSelected))
        return false;
    return CalendarTagFilterPasses(State.TagFilter, Event.Tags);
}

} // namespace CalendarView
