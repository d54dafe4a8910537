#include "modules/todos/core/todo_view_rules.h"

#include "modules/todos/core/todo_shown_rules.h"

#include "app/utils/text_utils.h"

namespace ToDos {

bool ToDoViewIsCustomized(const TToDoViewState &State)
{
    // A TemplateID of -1 does not count by itself; it takes a reason or a saved view's id.
    return !ToDoViewReasons(State).empty() || State.TemplateID >= 1;
}

std::vector<TToDoViewReason> ToDoViewReasons(const TToDoViewState &State)
{
    std::vector<TToDoViewReason> reasons;
    if (State.Filtered)
        reasons.push_back({QStringLiteral("filtered"), 2010});
    if (State.Categories)
        reasons.push_back({QStringLiteral("categories"), 2005});
    if (State.PrivateHidden)
        reasons.push_back({QStringLiteral("private"), 2006});
    if (State.HideCompleted && State.QuickFilter != tqfCompleted)
        reasons.push_back({QStringLiteral("completed"), 2007});
    return reasons;
}

TToDoSavedView ParseToDoSavedView(const QStringList &Text)
{
    // Each key found is removed from this copy, so the lines left over at the end are the filter.
    QStringList lines = Text;
    TToDoSavedView v;
    v.HideCompleted = TakeKeyLineInt(lines, QLatin1String("HideCompleted")).value_or(0) != 0;
    v.HidePrivate = TakeKeyLineInt(lines, QLatin1String("HidePrivate")).value_or(0) != 0;
    QString unused;
    TakeKeyLine(lines, QLatin1String("HideCategories"), unused);
    TakeKeyLine(lines, QLatin1String("ShowCategories"), v.ShowCategories);
    TakeKeyLine(lines, QLatin1String("SortFields"), v.SortFields);
    TakeKeyLine(lines, QLatin1String("Fields"), v.Fields);
    v.DateMode = TakeKeyLineInt(lines, QLatin1String("DateMode"));
    const QString rest = lines.join(u'\n').trimmed();
    // Splitting an empty string would give one empty line instead of no filter lines.
    if (!rest.isEmpty())
        v.FilterLines = rest.split(u'\n');
    return v;
}

QStringList ToDoSavedViewText(const TToDoSavedView &View)
{
    QStringList lines{
        QStringLiteral("HideCompleted=%1").arg(View.HideCompleted ? 1 : 0),
        QStringLiteral("HidePrivate=%1").arg(View.HidePrivate ? 1 : 0),
        QStringLiteral("ShowCategories=") + View.ShowCategories,
        QStringLiteral("SortFields=") + View.SortFields,
        QStringLiteral("Fields=") + View.Fields,
    };
    if (View.DateMode)
        lines << QStringLiteral("DateMode=%1").arg(*View.DateMode);
    // These go last because parsing takes the first line of each key: a filter line that looks
    // like a key already written above cannot win over it.
    lines += View.FilterLines;
    return lines;
}

QList<qint64> ApplyColumnsMenuLists(qint64 FocusedList, const QList<qint64> &Lists)
{
    QList<qint64> others;
    for (qint64 id : Lists)
        if (id != FocusedList && id > 0 && !others.contains(id))
            others << id;
    return others;
}

QList<qint64> ApplyColumnsTargets(int Entry, qint64 FocusedList, const QList<qint64> &Lists)
{
    // With list 7 focused and lists 5, 7, 9, 5 the others are 5, 9: entry 0 gives 0, 5, 9, entry 2
    // gives 9 and entry 3 gives nothing.
    const QList<qint64> others = ApplyColumnsMenuLists(FocusedList, Lists);
    if (Entry == 0) {
        QList<qint64> all{0};
        all += others;
        return all;
    }
    if (Entry < 0 || Entry > others.size())
        return {};
    return {others.at(Entry - 1)};
}

QString ToDosToolbarDefaultLayout()
{
    return QStringLiteral("-132,-3260,-1922,-1923,-1936,-1937,0,-802,0,-527,-1924");
}

bool ToDosToolbarItemRemovable(int Index, bool IsSeparator)
{
    return Index >= 2 && !IsSeparator;
}

} // namespace ToDos
