#pragma once

// Column filters of the module lists, kept as text lines "<field id>=<value>": the named values of
// one column are hidden, or, with the line "<id>=~INCLUDE~", the only ones shown; "<id>=~AND~"
// (tags column only) asks for every named tag instead of any. A line with nothing after "=" names
// the empty value. A column without lines is not filtered. These routines read one column's lines
// into the filter pop-up's start state, write its result back, and test an item against the lines
// of every column; they need no window.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// What the pop-up starts from for one column.
struct TFilterColumnState
{
    // The named values; the empty value as EmptyText.
    QStringList Chosen;
    // Chosen holds the values to show (else those to hide).
    bool Included = false;
    // All of the chosen tags (entry 1 of the any/all choice).
    bool AllOf = false;
    bool operator==(const TFilterColumnState &) const = default;
};
TFilterColumnState FilterColumnState(const QStringList &Lines, qint32 FieldID, const QString &EmptyText);

// Replaces the column's lines by one line per entry of Chosen (the pop-up's result, flag values
// included); an entry equal to EmptyText becomes a line with nothing after "=". An empty Chosen
// leaves the column without lines.
void SetFilterColumnLines(QStringList &Lines, qint32 FieldID, const QStringList &Chosen,
                          const QString &EmptyText);

// Whether an item passes the lines. FieldText gives the item's text of a field. The tags field is
// tested by the shared tag test unless it is the column being collected; CollectedField's own
// lines are ignored (-1: none). Fields in OwnFields are compared by number and tested by the
// module window itself.
bool ItemPassesFilterLines(const QStringList &Lines, const std::function<QString(qint32 FieldID)> &FieldText,
                           const QString &ItemTags, qint32 TagsFieldID, qint32 CollectedField = -1,
                           const QList<qint32> &OwnFields = {});
