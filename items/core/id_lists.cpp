#include "items/core/id_lists.h"

#include <QRegularExpression>
#include <QStringList>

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

QList<qint64> ParseIDListStrict(const QString &IDs)
{
    QList<qint64> ids;
    for (const QString &part : IDs.split(u',')) {
        const QString text = part.trimmed();
        if (text.isEmpty())
            continue;
        bool ok = false;
        const qint64 id = text.toLongLong(&ok);
        if (!ok)
            throw EInvalidIDList(QStringLiteral("Not an item id: \"%1\"").arg(text.left(40)));
        ids << id;
    }
    return ids;
}

QString IDListToText(const QList<qint64> &IDs)
{
    QStringList parts;
    parts.reserve(IDs.size());
    for (qint64 id : IDs)
        parts << QString::number(id);
    return parts.join(u',');
}

QString ValidatedIDList(const QString &IDs)
{
    return IDListToText(ParseIDListStrict(IDs));
}
