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

#include <functional>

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
    };
    QList<Field> Fields;  // in the order their first line comes
    bool HasTags = false; // lines of the tags field exist
    QStringList Lines;
};
TColumnFilterPlan CalendarColumnFilterPlan(const QStringList &Lines);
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

} // namespace CalendarView
