/*
 * Decides which events a calendar view shows and keeps the tag filter list up to date when its
 * menu is clicked. Column filter lines are parsed into a plan with one entry per field, and an
 * event must pass each entry before its tags go to the shared tag rule. Verdicts and key sets
 * spare repeated text work by remembering results per whole number. An empty filter list means no
 * restriction, a convention the click handling relies on too.
 */
#include "modules/calendar/core/calendar_filters.h"

#include "app/utils/tag_filter.h"

#include <cmath>

namespace CalendarView {

namespace {

const QLatin1String calFilterInclude("~INCLUDE~");
const QLatin1String calFilterAnd("~AND~");

// Splits at the first '=', so the value may itself contain '='. Without '=' or with a non-numeric
// id it returns -1 and leaves Value untouched.
qint32 calFilterLineField(const QString &Line, QString *Value)
{
    const int eq = Line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return -1;
    bool ok = false;
    const qint32 field = QStringView(Line).left(eq).toInt(&ok);
    if (!ok)
        return -1;
    if (Value)
        *Value = Line.mid(eq + 1);
    return field;
}

} // namespace

QStringList CalendarTagList(const QString &Tags)
{
    QStringList result;
    QString current;
    bool quoted = false;
    // Lets an empty quoted pair count as a tag, while separators in a row add nothing.
    bool hadQuote = false;
    auto flush = [&] {
        if (!current.isEmpty() || hadQuote)
            result.append(current);
        current.clear();
        hadQuote = false;
    };
    for (const QChar c : Tags) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            hadQuote = true;
        } else if (!quoted && (c == QLatin1Char(',') || c == QLatin1Char(' '))) {
            flush();
        } else {
            current.append(c);
        }
    }
    // The last tag has no separator after it; an unclosed quote also ends here.
    flush();
    return result;
}

bool CalendarTagFilterPasses(const QStringList &TagFilter, const QString &Tags)
{
    if (TagFilter.isEmpty())
        return true;
    const QStringList tags = CalendarTagList(Tags);
    if (tags.isEmpty())
        return TagFilter.contains(UntaggedTagKey, Qt::CaseInsensitive);
    for (const QString &tag : tags)
        if (TagFilter.contains(tag, Qt::CaseInsensitive))
            return true;
    return false;
}

TColumnFilterPlan CalendarColumnFilterPlan(const QStringList &Lines)
{
    TColumnFilterPlan plan;
    plan.Lines = Lines;
    QHash<qint32, qsizetype> at;
    QSet<qint32> included;
    // The include markers are gathered in a pass of their own, so a marker counts even when it
    // stands after its field's values.
    for (const QString &line : Lines) {
        QString value;
        const qint32 field = calFilterLineField(line, &value);
        if (field == FilterTagsField)
            plan.HasTags = true;
        if (field >= 0 && value == calFilterInclude)
            included.insert(field);
    }
    for (const QString &line : Lines) {
        QString value;
        const qint32 field = calFilterLineField(line, &value);
        if (field < 0 || field == FilterTagsField || value == calFilterInclude || value == calFilterAnd)
            continue;
        auto found = at.constFind(field);
        if (found == at.constEnd()) {
            // The index is taken before the append, so it is the position the new entry gets.
            found = at.insert(field, plan.Fields.size());
            plan.Fields.append({field, included.contains(field), {}, 0, {}});
        }
        TColumnFilterPlan::Field &f = plan.Fields[*found];
        // Include values are stored case folded and must be looked up folded; dropped values match
        // by exact case.
        f.Values.insert(f.Include ? value.toCaseFolded() : value);
        if (!f.Include) {
            // Lengths 3 and 67 share bit 3, so a set bit only means a match is possible, while a
            // clear bit rules it out.
            f.Lengths |= quint64(1) << (value.size() % 64);
            f.Hashes.push_back(CalendarColumnTextHash(value));
        }
    }
    return plan;
}

bool CalendarColumnValuePasses(const TColumnFilterPlan::Field &Field, const QString &Text)
{
    if (Field.Include)
        return Field.Values.contains(Text.toCaseFolded());
    if (CalendarColumnLengthPasses(Field, Text.size()))
        return true;
    return !Field.Values.contains(Text);
}

const bool *TColumnKeyVerdicts::Known(qint64 Key) const
{
    // Static storage keeps the returned pointers valid after later inserts or Clear.
    static const bool verdicts[2] = {false, true};
    // Unsigned subtraction turns a key below FBase into a huge index, so the single size check
    // rejects both sides. It also fails while FNear is empty.
    const quint64 at = quint64(Key) - quint64(FBase);
    if (at < FNear.size())
        return FNear[at] != 0 ? &verdicts[FNear[at] == 1] : nullptr;
    const auto far = FFar.constFind(Key);
    return far != FFar.constEnd() ? &verdicts[*far] : nullptr;
}

// Must run when the plan or the value texts change, as verdicts are not checked again. The next
// key then sets a new base.
void TColumnKeyVerdicts::Clear()
{
    FBase = 0;
    FNear.clear();
    FFar.clear();
}

// Wide enough for the days of several decades around the first key.
constexpr qint64 calKeyNearSpan = 1 << 15;

bool TColumnKeyVerdicts::remember(qint64 Key, bool Pass)
{
    if (FNear.empty()) {
        // The first key lands in the middle of the span: 45000 gives base 28616, covering 28616 to
        // 61383.
        FBase = qint64(quint64(Key) - quint64(calKeyNearSpan / 2));
        FNear.assign(size_t(calKeyNearSpan), 0);
    }
    const quint64 at = quint64(Key) - quint64(FBase);
    if (at < FNear.size())
        FNear[at] = Pass ? 1 : 2;
    else
        FFar.insert(Key, Pass);
    return Pass;
}

bool CalendarColumnPlanPasses(const TColumnFilterPlan &Plan, qint32 ExceptField,
                              const std::function<QString(qint32 Field)> &ValueText, const QString &Tags)
{
    // The tags field never gets an entry in Fields, so ValueText is not asked for it here.
    for (const TColumnFilterPlan::Field &f : Plan.Fields) {
        if (f.ID == ExceptField)
            continue;
        if (!CalendarColumnValuePasses(f, ValueText(f.ID)))
            return false;
    }
    if (ExceptField == FilterTagsField || !Plan.HasTags)
        return true;
    return qrvl::ItemTagsPassFilter(Tags, QString::number(FilterTagsField), Plan.Lines);
}

bool CalendarColumnFiltersPass(const QStringList &Lines, qint32 ExceptField,
                               const std::function<QString(qint32 Field)> &ValueText, const QString &Tags)
{
    return CalendarColumnPlanPasses(CalendarColumnFilterPlan(Lines), ExceptField, ValueText, Tags);
}

bool CalendarEventPassesFilters(const TCalendarFilterState &State, const TCalendarFilterEvent &Event,
                                bool KeepSelected, qint32 ExceptField,
                                const std::function<bool()> &SearchMatches,
                                const std::function<QString(qint32 Field)> &ValueText)
{
    // An empty SearchMatches converts to false and is therefore never called.
    return CalendarEventPasses(State, Event, KeepSelected, bool(SearchMatches), SearchMatches, [&] {
        // Without a prepared plan the lines are parsed again for each event tested.
        return State.ColumnPlan
                   ? CalendarColumnPlanPasses(*State.ColumnPlan, ExceptField, ValueText, Event.Tags)
                   : CalendarColumnFiltersPass(State.ColumnFilters, ExceptField, ValueText, Event.Tags);
    });
}

// An empty list gives false here; CalendarEventPasses asks only when the list has entries.
bool CalendarCategoryShown(const QStringList &ShownCategories, qint32 CategoryID)
{
    return ShownCategories.contains(QString::number(CategoryID));
}

bool TColumnKeySet::Insert(qint64 Key)
{
    if (FNear.empty()) {
        FBase = qint64(quint64(Key) - quint64(calKeyNearSpan / 2));
        FNear.assign(size_t(calKeyNearSpan), false);
    }
    const quint64 at = quint64(Key) - quint64(FBase);
    if (at >= FNear.size()) {
        // The set grows only for a new key, so comparing sizes tells whether it was there.
        const qsizetype before = FFar.size();
        FFar.insert(Key);
        return FFar.size() != before;
    }
    if (FNear[at])
        return false;
    FNear[at] = true;
    return true;
}

TDateTime CalendarFilterEndDay(TDateTime End, bool AllDay, bool ToDo)
{
    if (End == 0)
        return 0;
    const TDateTime day = std::floor(End);
    // An all-day End of 45002 gives 45001, and so does a to-do ending at 45002.0; a to-do ending
    // at 45001.5 keeps day 45001.
    if (AllDay || (ToDo && End == day))
        return day - 1;
    return day;
}

void CalendarTagFilterClick(QStringList &TagFilter, const QString &Key, bool Checked,
                            const QStringList &OtherChecked, int TagCount)
{
    auto add = [&TagFilter](const QString &K) {
        if (!TagFilter.contains(K, Qt::CaseInsensitive))
            TagFilter.append(K);
    };
    if (Checked && !TagFilter.isEmpty()) {
        // Runs backwards so that removing an entry does not shift those still to be visited.
        for (qsizetype i = TagFilter.size() - 1; i >= 0; --i)
            if (TagFilter.at(i).compare(Key, Qt::CaseInsensitive) == 0)
                TagFilter.removeAt(i);
    } else if (Checked) {
        // With an empty filter everything was shown, so unticking one entry means listing the
        // other checked ones.
        for (const QString &k : OtherChecked)
            if (k.compare(Key, Qt::CaseInsensitive) != 0)
                add(k);
    } else {
        add(Key);
        // All known tags plus the untagged entry, 4 entries for 3 tags, equals no filter, so the
        // list returns to its empty form.
        if (TagFilter.size() == TagCount + 1)
            TagFilter.clear();
    }
    TagFilter.sort(Qt::CaseInsensitive);
}

bool CalendarFiltersClearable(const TCalendarFilterState &State)
{
    // Column lines count only while the filter row is on, and the hiding of private events does
    // not count.
    return !State.ShownCategories.isEmpty() || !State.TagFilter.isEmpty() || State.HideCompleted ||
           (State.ColumnFiltersOn && !State.ColumnFilters.isEmpty());
}

} // namespace CalendarView
