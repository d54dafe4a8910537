/*
 * Reads, replaces and applies column filters held as text lines. parseLine is the common gate: a
 * line it refuses is skipped when reading or testing and left in place when a column is replaced.
 * ItemPassesFilterLines first sorts out the lines it must judge, then tests hiding columns, then
 * include columns, and leaves tags to the shared test.
 */
#include "ui/common/filter_lines.h"

#include "app/utils/tag_filter.h"

#include <QHash>

namespace {

struct Line
{
    qint32 field = 0;
    QString value;
};

// Splits at the first "=", so "12=a=b" is field 12 with the value "a=b". "=x", "abc" and "x=1" are
// refused; line is then not to be used.
bool parseLine(const QString &text, Line &line)
{
    const qsizetype eq = text.indexOf(u'=');
    if (eq <= 0)
        return false;
    bool ok = false;
    line.field = text.left(eq).toInt(&ok);
    line.value = text.mid(eq + 1);
    return ok;
}

bool isFlag(const QString &value)
{
    return value == qrvl::TagFilterInclude || value == qrvl::TagFilterAll;
}

} // namespace

TFilterColumnState FilterColumnState(const QStringList &Lines, qint32 FieldID, const QString &EmptyText)
{
    TFilterColumnState state;
    for (const QString &text : Lines) {
        Line line;
        if (!parseLine(text, line) || line.field != FieldID)
            continue;
        if (line.value == qrvl::TagFilterInclude)
            state.Included = true;
        else if (line.value == qrvl::TagFilterAll)
            state.AllOf = true;
        else
            state.Chosen << (line.value.isEmpty() ? EmptyText : line.value);
    }
    return state;
}

void SetFilterColumnLines(QStringList &Lines, qint32 FieldID, const QStringList &Chosen,
                          const QString &EmptyText)
{
    const QString prefix = QString::number(FieldID) + u'=';
    // Other columns' lines keep their order, and the new ones go to the end.
    Lines.removeIf([&](const QString &text) {
        Line line;
        return parseLine(text, line) && line.field == FieldID;
    });
    for (const QString &value : Chosen)
        Lines << prefix + (value == EmptyText ? QString() : value);
}

bool ItemPassesFilterLines(const QStringList &Lines, const std::function<QString(qint32 FieldID)> &FieldText,
                           const QString &ItemTags, qint32 TagsFieldID, qint32 CollectedField,
                           const QList<qint32> &OwnFields)
{
    // Each field's text is asked once; include mode is a property of the whole column.
    QHash<qint32, QString> texts;
    QHash<qint32, bool> included;
    QList<Line> lines;
    for (const QString &text : Lines) {
        Line line;
        // Skipping the collected column lets its value list be built without its own filter
        // narrowing it.
        if (!parseLine(text, line) || line.field == CollectedField || line.field == TagsFieldID ||
            OwnFields.contains(line.field))
            continue;
        if (line.value == qrvl::TagFilterInclude)
            included[line.field] = true;
        lines << line;
    }
    // The returned reference points into texts, so it is to be used before another field is
    // inserted.
    auto textOf = [&](qint32 field) -> const QString & {
        auto it = texts.find(field);
        if (it == texts.end())
            it = texts.insert(field, FieldText(field));
        return *it;
    };
    for (const Line &line : lines) {
        if (isFlag(line.value))
            continue;
        // Hiding needs an exact match, case included; one such line is enough to reject the item.
        if (!included.value(line.field)) {
            if (textOf(line.field) == line.value)
                return false;
        }
    }
    // An include column needs a line naming the item's value (case aside).
    for (auto it = included.cbegin(); it != included.cend(); ++it) {
        // A column with the include flag but no value lines names nothing and so rejects each
        // item.
        const QString &value = textOf(it.key());
        bool named = false;
        for (const Line &line : lines)
            if (line.field == it.key() && !isFlag(line.value) &&
                line.value.compare(value, Qt::CaseInsensitive) == 0) {
                named = true;
                break;
            }
        if (!named)
            return false;
    }
    if (CollectedField == TagsFieldID)
        return true;
    return qrvl::ItemTagsPassFilter(ItemTags, QString::number(TagsFieldID), Lines);
}
