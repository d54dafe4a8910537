#include "items/core/id_lists.h"

#include <QRegularExpression>

QList<qint64> ParseIDList(const QString &IDs)
{
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    QList<qint64> result;
    for (const QString &entry : IDs.split(separators, Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = entry.toLongLong(&ok);
        if (ok)
            result.append(id);
    }
    return result;
}
