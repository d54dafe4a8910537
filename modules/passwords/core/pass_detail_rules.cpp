#include "modules/passwords/core/pass_detail_rules.h"

#include "modules/passwords/core/pass_list_rules.h"

#include <algorithm>
#include <cmath>

namespace Passwords {

QList<qint32> DetailRowFields(const QList<TDetailFieldValue> &Fields)
{
    QList<qint32> rows;
    for (const TDetailFieldValue &field : Fields) {
        if (!field.Enabled || field.Field == pfSecondPassword || field.Field == pfNotes)
            continue;
        if (field.Value.trimmed().isEmpty())
            continue;
        rows << field.Field;
    }
    return rows;
}

unsigned DetailRowButtons(qint32 Field, bool ReadOnly)
{
    if (Field == pfUserName)
        return dbCopy;
    if (Field == pfPassword)
        return dbCopy | dbMask | (ReadOnly ? 0u : unsigned(dbGenerate));
    return dbNone;
}

int DetailRowHeight(int ScaledDefault, int FontSize)
{
    // Halves go to the even neighbour, as the other row heights of the program round.
    const int lines = int(std::nearbyint(FontSize * 2.5));
    return std::max(ScaledDefault, lines);
}

} // namespace Passwords
