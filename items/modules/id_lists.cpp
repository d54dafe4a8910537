#include "items/modules/id_lists.h"

#include "items/core/item_types.h"

#include "app/core/exception.h"

#include <QStringList>

QString ValidatedIDList(const QString &IDs)
{
    QStringList numbers;
    for (const QString &entry : SplitCommaText(IDs)) {
        bool ok = false;
        const qint64 id = entry.trimmed().toLongLong(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(entry));
        numbers << QString::number(id);
    }
    return numbers.join(u',');
}
