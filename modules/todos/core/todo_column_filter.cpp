/*
 * Builds a column's drop-down values from one to-do's texts and dates, and turns a list id into a
 * filter name, working from the arguments alone.
 */
#include "modules/todos/core/todo_column_filter.h"

#include "modules/todos/core/todo_tree_rules.h"

#include <cmath>

namespace ToDos {

QList<TColumnFilterOffer> ColumnFilterOffers(qint32 FieldID, const QString &ColumnText, const QString &Tags,
                                             TDateTime Start, TDateTime Due)
{
    if (FieldID == tfTags) {
        if (!Tags.contains(u','))
            return {{Tags, 0}};
        QList<TColumnFilterOffer> offers;
        // Empty pieces stay as offers: "a, b," gives "a", "b" and an empty text.
        for (const QString &tag : Tags.split(u','))
            offers.append({tag.trimmed(), 0});
        return offers;
    }
    // Rounding absorbs floating-point error: 0.0625 of a day becomes 90 minutes.
    if (FieldID == tfDuration && Start != 0 && Due != 0)
        return {{ColumnText, qint32(std::lround((Due - Start) * 24 * 60))}};
    return {{ColumnText, 0}};
}

QString ColumnFilterTemplateName(qint64 FocusedListID)
{
    return QString::number(FocusedListID > 0 ? FocusedListID : 0);
}

} // namespace ToDos
