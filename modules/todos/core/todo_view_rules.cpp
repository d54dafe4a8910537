#include "modules/todos/core/todo_view_rules.h"

#include "modules/todos/core/todo_shown_rules.h"

namespace ToDos {

namespace {

// Takes the value of Key's first line out of Lines; false when no line names it.
bool savedViewTakeKey(QStringList &Lines, QLatin1String Key, QString &Value)
{
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        const QString &line = Lines.at(i);
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0 || QStringView(line).left(eq).trimmed().compare(Key, Qt::CaseInsensitive) != 0)
            continue;
        Value = line.mid(eq + 1);
        Lines.removeAt(i);
        return true;
    }
    return false;
}

std::optional<int> savedViewTakeInt(QStringList &Lines, QLatin1String Key)
{
    QString value;
    if (!savedViewTakeKey(Lines, Key, value))
        return std::nullopt;
    bool ok = false;
    const int number = value.trimmed().toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

} // namespace

bool ToDoViewIsCustomized(const TToDoViewState &State)
{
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
    QStringList lines = Text;
    TToDoSavedView v;
    v.HideCompleted = savedViewTakeInt(lines, QLatin1String("HideCompleted")).value_or(0) != 0;
    v.HidePrivate = savedViewTakeInt(lines, QLatin1String("HidePrivate")).value_or(0) != 0;
    QString unused;
    savedViewTakeKey(lines, QLatin1String("HideCategories"), unused);
    savedViewTakeKey(lines, QLatin1String("ShowCategories"), v.ShowCategories);
    savedViewTakeKey(lines, QLatin1String("SortFields"), v.SortFields);
    savedViewTakeKey(lines, QLatin1String("Fields"), v.Fields);
    v.DateMode = savedViewTakeInt(lines, QLatin1String("DateMode"));
    const QString rest = lines.join(u'\n').trimmed();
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
